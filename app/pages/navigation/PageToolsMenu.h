// TPageToolsMenu ("pageToolsMenu"): the tools the engine offers for one data element (a
// waypoint, a track, the map...) as a list; an entry with sub-commands slides in a second
// list. The chosen tool is posted to the engine as "ZarnEngCommand:<n>,<parameter>" and the
// page closes. An element without tools closes the page at once with result false.
//
// The page builds a menu element from the engine's tool list (FillMenuFromCommands) and never
// shows it: each list row points at one of its menu items, and a choice releases that item as
// a tap would, so that the item raises "toolsMenuItemClicked" like any menu. The menu's items
// point into toolCommands: both live as long as the page (the page owns them).
//
// A command's result that comes back to this page (an event with an object; the result event
// "toolsMenuItemClickedEnd" carries the command's TItemComanda) closes it when the command
// succeeded and goes on to the page below; 506 (quit) asks the map viewer first.
#pragma once

#include <cstdint>
#include <memory>

#include "elements/ElementPage.h"
#include "engine/Commands.h"

class TOndrelApp;
class TElementoGPS;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementMenu;
class TVOZADEzarerElementSliderBox;

class TPageToolsMenu : public TVOZADEzarerElementPage {
 public:
  // element: the element whose tools are shown, or none; toolsFlags: the opener's tool flags.
  TPageToolsMenu(TOndrelApp* app, TElementoGPS* element, int32_t toolsFlags);
  ~TPageToolsMenu() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Up and Down go to the list of the panel shown; other keys: the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Both lists lose their rows, then the page detaches.
  void Detach() override;

  // Fills list with one row per shown entry of menu (separators skipped); each row keeps its
  // menu item (or the plain child it came from) in ownerData. Nothing is selected unless the
  // page focuses its first element on load.
  void FillList(TVOZADEzarerElementListBox* list, TVOZADEzarerElementBox* menu);
  // 0 the main list, 1 the sub-list.
  int32_t ShownPanel() const;

  TOndrelApp* app;
  TElementoGPS* element;
  int32_t toolsFlags;
  TVectorComandas toolCommands;                 // owned; the menu's items point into it
  std::unique_ptr<TVOZADEzarerElementMenu> menu;  // owned, never shown

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblElementTitle = nullptr;
  TVOZADEzarerElementSliderBox* slbSliderBox = nullptr;
  TVOZADEzarerElement* boxItems = nullptr;
  TVOZADEzarerElement* boxSubItems = nullptr;
  TVOZADEzarerElementBox* boxSubItemsTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElementListBox* lstSubItems = nullptr;
  TVOZADEzarerElement* lblSubItemsTitle = nullptr;
  TVOZADEzarerElement* imgSubItemsTitle = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  // The chosen row's menu item: a sub-list slides in, anything else is released and the
  // page closes with true.
  void ChooseRow(TVOZADEzarerElementListBox* list, bool subList);
  // A command's result: the quit confirmation or the close, then the page below hears it.
  void OnCommandResult(TVOZADEzarerCommand& command);
  void ShowPanel(int32_t index);
  bool routingKey = false;  // a key handed to a list that gave it back to the page
};
