// TPageMenuPOISByName ("pageMenuPOISByName"): finds a point of interest by typing its name
// on the on-screen keyboard, inside a category chosen in the data tree (asked for first;
// cancelling that closes the page) and the engine's current country. Every change of the
// name runs one search of at most 10 places, and the keyboard then offers only the
// characters that can follow. A name that several places share opens the same-name page
// (TPageMenuPOISByNameDetails) to pick one. The chosen place is handed on by search mode
// (PoiRows.h); openers that pick read `place`.
//
// TPageMenuPOISBdQuorv (PageMenuPOISBdQuorv.h) is the same search for the place-name
// database, without category and country.
//
// In search mode 1 the page answers the engine's place request exactly once, whatever closes
// it ("not accepted" when it goes unanswered).
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/places/GeoCode.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TElementoGPS;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementKeyboardBox;
class TVOZADEzarerElementTextBox;

class TPageMenuPOISByName : public TVOZADEzarerElementPage {
 public:
  // source: the map or database searched (its name is sent as the query's source text).
  TPageMenuPOISByName(TOndrelApp* app, const char* title, int32_t searchMode, const char* source);
  ~TPageMenuPOISByName() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnRebuilt() override;
  // Backspace goes to the name's key-down handling, every other character to the name.
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) override;

  // Searches the typed name and lists what the engine finds.
  void RunSearch();
  // Replaces place by the engine's full record of it, when the engine has one.
  void RefreshPlace(TGeoCode& where);
  // A row's description: the distance (above -1), the detail, then "(count)" for a name
  // that more than one place shares, joined by ", ".
  static DString RowDescription(const TGeoCode& place);

  TOndrelApp* app;  // not owned
  DString title;
  int32_t searchMode;
  DString source;
  TElementoGPS* categoryRoot = nullptr;  // the engine's
  TElementoGPS* category = nullptr;      // the engine's; chosen in the data tree
  VectorP<TGeoCode> found{10, 10, true};          // row i shows entry i
  VectorP<TElementoGPS> elements{10, 10, false};  // filled by the engine, not used
  TGeoCode place;                                 // the selected, then the chosen place
  bool firstChoiceOver = false;

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* btnCountry = nullptr;
  TVOZADEzarerElement* boxCountry = nullptr;
  TVOZADEzarerElement* btnCategory = nullptr;
  TVOZADEzarerElementTextBox* txtName = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblFooter = nullptr;
  TVOZADEzarerElementKeyboardBox* kbbKeyboardBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnDetails = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TEngineAnswer engineAnswer;

 protected:
  // The place-name database's page: another description, no category or country.
  TPageMenuPOISByName(TOndrelApp* app, const char* title, int32_t searchMode, const char* source, bool placeNames);

 private:
  void Raise(const char* name);
  void Type(int32_t character);
  void Backspace();
  bool placeNames;
};
