// TPageContextMenu ("pageContextMenu"): the engine's commands for the selected element, or
// for a data field, as a two-level menu over the page below it: the commands on panel 0 of
// the slider box and, for a command with sub-commands, its sub-commands on panel 1. A choice
// runs the command through the dispatcher; the command's result comes back to this page,
// closes it when the command succeeded and goes on to the page below.
//
// Openers name their return command in resultEvent before showing the page:
//   auto* menu = new TPageContextMenu(app, nullptr, 1, -1, 0);   // element menu
//   menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
//   ui->ShowPage(menu);
// A data-field menu passes the field number instead of -1; commands 230 and 240 never show
// there. A list without commands closes the page at once with 0.
//
// The page owns its (never shown) menu element, whose items point into the page's command
// list; both live as long as the page.
#pragma once

#include <cstdint>

#include "pages/menus/PageCommandMenu.h"

class TOndrelApp;

class TPageContextMenu : public TPageCommandMenu {
 public:
  // unused: kept for the openers' sake (the engine's selected object is used); contextFlags:
  // the engine's context-menu flags of an element menu (0x800 clears the selection first);
  // dataField: the field of a data-field menu, -1 for an element menu; commandParameter: the
  // first integer handed to command 2464.
  TPageContextMenu(TOndrelApp* app, void* unused, int32_t contextFlags, int32_t dataField, int32_t commandParameter);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Both lists lose their rows, then the page's Detach.
  void Detach() override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Lays the card out; the element's name gives way only while a command's sub-commands are
  // in sight.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  // The rows of commands the card keeps in sight wherever the window lets it.
  static constexpr int32_t kRowsShown = 3;

  int32_t contextFlags;
  int32_t dataField;
  int32_t commandParameter;

 protected:
  // A check box for the on/off commands (kind 1).
  bool ShowsCheck(int32_t kind) const override { return kind == 1; }
  // A choice on the sub-list hides the page at once; command 2464 takes the command parameter.
  void ChosenItem(TVOZADEzarerElementMenuItem* item, TItemComanda* entry, bool subList) override;
  // Runs the entry through the dispatcher; its result comes back as "toolsMenuItemClickedEnd".
  void RunEntry(TVOZADEzarerElementMenuItem* item, TItemComanda* entry) override;

 private:
  // The height the list of the panel in sight misses for kRowsShown rows.
  int32_t RowsMissing();
};
