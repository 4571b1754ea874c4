// TPagePolivalentData ("pagePolivalentData", "pagePolivalentData3" in darkness skins): the
// data pages of the data-field layout, one at a time in a slider. Each item of the layout from
// item 1 on (item 0 is the map page's data bar), plus the training configuration's item when
// the engine has one, becomes a clone of the page template its head names, whose field
// positions hold clones of the field box template with the fields' gadgets. Previous and next
// page through them (the index shown is kept in the engine's configuration); a field offers
// its context menu (change the field, edit the page, chart commands); the menus and the tools
// menu open from here. The page rebuilds itself whenever the engine's data change, keeping the
// chart's view.
//
// Command 193 opens the page; on an open data page it calls ChangeView, so that repeating it
// walks through the pages and then closes them.
//
// Ownership: the bound elements and the built pages belong to the page's tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementSliderBox;
class TGadgetPolivalentDataItem;

class TPagePolivalentData : public TVOZADEzarerElementPage {
 public:
  // The open flags: show the first (the last) page after the first build; with both, the last.
  TPagePolivalentData(TOndrelApp* app, bool firstPage = false, bool lastPage = false);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Repaints, so that the fields show fresh values.
  void OnTimer() override;
  // "showContextMenu" to the page itself.
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;

  // The next page; when that brings back the first page, the page closes (result 0).
  void ChangeView();
  // Builds one slider child per layout item from item 1 on (see the header comment).
  void BuildPages();

  // The layout items the pages are built from: the layout variable the ANT+ switch chooses,
  // then the training configuration's item when there is one. Item 0 included.
  std::vector<std::string> LayoutItems();
  // The data-field gadgets of the page shown, in tree order.
  std::vector<TGadgetPolivalentDataItem*> ShownFields();
  // Whether the page shown is the training configuration's.
  bool ShowingTrainingPage();

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementSliderBox* boxSlider = nullptr;
  TVOZADEzarerElementBox* boxPageTemplates[13] = {};
  TVOZADEzarerElementBox* boxFieldTemplate = nullptr;
  TVOZADEzarerElement* btnPrevious = nullptr;
  TVOZADEzarerElement* btnNext = nullptr;
  TVOZADEzarerElement* btnMap = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  bool firstBuild = true;
  uint32_t lastPressTime = 0;  // UI-engine ticks of the last "previousPressed"/"nextPressed" change
  bool openAtFirstPage;
  bool openAtLastPage;
  // The position code of the field whose context menu opened last (page index + 1) x 256 +
  // the field's position on the page, 0 as position when it is not known.
  int32_t contextPosition = 0;

 private:
  void RefreshButtons();
  void StoreIndex();
  void ShowContextMenu(TVOZADEzarerCommand& command);
  void MenuItemClicked(TVOZADEzarerCommand& command);
  // The chart controls of the shown page's fields of that number (all fields for -1).
  std::vector<class TUserControlGraficas_2011B*> ShownCharts(int32_t field);
  int32_t CurrentIndex() const;
};
