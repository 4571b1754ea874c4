// TPageMenuPOIS ("pageMenuPOIS"): the points of interest of one category around a reference
// place, nearest first (the engine's order), with their distance and detail; returns the
// chosen one by search mode (see PoiRows.h). Outside search mode 4 the page opens by asking
// for the reference (location chooser), then for the category (data tree); cancelling either
// of those opening choices closes the page. In search mode 4 the categories are a
// comma-separated list of numbers and the search runs at once around the current position
// (else the map centre).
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

class TPageMenuPOIS : public TVOZADEzarerElementPage {
 public:
  // categoryText is handed to every engine search; categoryList: the numbers of search mode 4.
  TPageMenuPOIS(TOndrelApp* app, const char* title, int32_t searchMode, const char* categoryText,
                const char* categoryList);
  ~TPageMenuPOIS() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnRebuilt() override;
  // Down (40) and Up (38) on the list (or with nothing focused) move the selection by one
  // row, wrapping at both ends; other keys (and the arrows on the buttons) are the page's:
  // Tab and the arrows walk the controls.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Lays the page out; in a low window, where the places would show fewer than kRowsShown
  // rows, the count line, then the title band go, and then the rows shrink to their text.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  // The rows of places the page keeps in sight wherever the window lets it.
  static constexpr int32_t kRowsShown = 3;

  // The reference as a button text: its city, else street, else label, else the name of its
  // kind (current position, home, map centre, waypoint); other kinds: text unchanged.
  void FormatReference(const TGeoCode& place, DString& text);
  // Runs the search around the reference and lists what it finds.
  void RunSearch();

  TOndrelApp* app;  // not owned
  DString title;
  int32_t searchMode;
  DString categoryList;
  DString categoryText;
  TElementoGPS* categoryRoot = nullptr;  // the engine's
  TElementoGPS* category = nullptr;      // the engine's; chosen in the data tree
  TGeoCode reference;
  VectorP<TGeoCode> found{10, 10, true};               // row i shows entry i
  VectorP<TElementoGPS> elements{10, 10, false};       // filled by the engine, not used
  TGeoCode place;  // the chosen place
  bool firstChoice = false;
  bool firstLoadDone = false;

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* boxBodyHeader = nullptr;
  TVOZADEzarerElement* btnReference = nullptr;
  TVOZADEzarerElement* btnCategory = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblFooter = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnDetails = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TEngineAnswer engineAnswer;

 private:
  void Raise(const char* name);
  // The category button names the categories of the list the page was opened with.
  void ShowCategoryListLabel();
  // Whether the list's height holds kRowsShown rows.
  bool RowsFit();
  // The skin's row height and visibilities, restored at each layout.
  int32_t skinItemHeight = -1;
  bool footerShown = true;
  bool headerShown = true;

};
