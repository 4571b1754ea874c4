// TPageMenuMyDestinationsManager ("pageMenuMyDestinationsManager"): adds (through the location
// chooser and the naming page), renames, deletes and goes to saved destinations (mode 0), or
// sets the home destination (mode 1: the chooser opens at once and its place becomes home).
// Every change is stored at once; a storing error is shown and the list is not filled again.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementTextBox;

class TPageMenuMyDestinationsManager : public TVOZADEzarerElementPage {
 public:
  enum : int32_t { kModeManage = 0, kModeSetHome = 1 };

  TPageMenuMyDestinationsManager(TOndrelApp* app, int32_t mode);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The place chosen is back: the buttons follow it.
  void OnRebuilt() override;
  // In the filter, Down (40) and Up (38) move the selection, wrapping at both ends.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  int32_t listKind = 0;  // the engine's list of saved destinations
  TOndrelApp* app;       // not owned
  int32_t mode;
  TGeoCode chosenPlace;  // the chooser's place while the naming page is open
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementTextBox* txtFilter = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblInfo = nullptr;
  TVOZADEzarerElement* btnAdd = nullptr;
  TVOZADEzarerElement* btnGo = nullptr;
  TVOZADEzarerElement* btnDelete = nullptr;
  TVOZADEzarerElement* btnRename = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  // Fills the rows (each carries its place's index in the engine's list) and selects the row
  // of select (when given), else the row at index, else the last row when an index was asked
  // for, else the first row.
  void Fill(const TGeoCode* select, int32_t index);
  void RefreshButtons();
  // The engine's list index of the selected row; -1 none.
  int32_t SelectedPlace();
  // Stores the list; false after showing the error.
  bool Save();
  void Raise(const char* name);
  int32_t pendingIndex_ = -1;  // the place a delete or rename question is about
};
