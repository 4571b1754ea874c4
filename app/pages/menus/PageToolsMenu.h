// TPageToolsMenu ("pageToolsMenu"): the tools the engine offers for one data element (a
// waypoint, a track, the map...) as a list; an entry with sub-commands slides in a second
// list. The chosen tool is posted to the engine as "ZarnEngCommand:<n>,<parameter>" and the
// page closes with true once the tool has run; when the tool opened a page (the track's
// graph), the tools stay under it and are there again when the user leaves it without a
// choice (Escape, Back). An element without tools closes the page at once with result false.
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

#include "pages/menus/PageCommandMenu.h"

class TOndrelApp;
class TElementoGPS;

class TPageToolsMenu : public TPageCommandMenu {
 public:
  // element: the element whose tools are shown, or none; toolsFlags: the opener's tool flags.
  TPageToolsMenu(TOndrelApp* app, TElementoGPS* element, int32_t toolsFlags);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Up and Down go to the list of the panel shown, which takes the focus (Return and Space
  // too while nothing has it): Return then runs the selected tool as a tap does. Other keys:
  // the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Both lists lose their rows, then the page detaches.
  void Detach() override;

  TElementoGPS* element;
  int32_t toolsFlags;
  // A chosen tool is posted and the page waits for it to run ("toolRan").
  bool toolPending = false;

 protected:
  // A check box for every command kind but the plain one (0).
  bool ShowsCheck(int32_t kind) const override { return kind != 0; }
  void ChosenItem(TVOZADEzarerElementMenuItem*, TItemComanda*, bool) override {}
  // Posts the entry to the engine as "ZarnEngCommand:<n>,<parameter>", then "toolRan" to
  // this page.
  void RunEntry(TVOZADEzarerElementMenuItem* item, TItemComanda* entry) override;
  // "toolRan": without a page the tool opened over this one, the page closes with true;
  // with one, that page reports "toolPageEnd" here when it closes.
  void ToolRan();
  // "toolPageEnd": the tool's page closed; chosen (its result) closes these tools with true,
  // otherwise they show again, brought up to date, their list focused.
  void ToolPageEnd(bool chosen);

 private:
  bool routingKey = false;  // a key handed to a list that gave it back to the page
};
