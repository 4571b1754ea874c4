// TPageCommandMenu: the common part of the two engine-command menus (the context menu and the
// tools menu). Both show a never-shown menu element, built from an engine command list, as two
// lists on the panels of a slider box: panel 0 the commands, panel 1 the sub-commands of the
// command chosen on panel 0. The base binds the eleven elements both descriptions share
// ("lblTitle", "lblElementTitle", "slbSliderBox", "boxItems", "boxSubItems",
// "boxSubItemsTitle", "lstItems", "lstSubItems", "imgSubItemsTitle", "lblSubItemsTitle",
// "btnCancel"), fills the lists, slides the sub-list in and out, releases the chosen item and
// answers a command's result; each page gathers its own commands and runs a chosen entry its
// own way (ChosenItem, RunEntry).
//
// The page owns its menu element and its command list; the menu's items point into the list
// and the list rows point at the items, so all of them live as long as the page.
#pragma once

#include <cstdint>
#include <memory>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementMenu;
class TVOZADEzarerElementMenuItem;
class TVOZADEzarerElementSliderBox;

class TPageCommandMenu : public TVOZADEzarerElementPage {
 public:
  ~TPageCommandMenu() override;

  // Fills a list with one row per shown command (or command-less item with a command) of a
  // menu element; each row keeps its menu item (or the plain child it came from) in ownerData.
  // No row is selected, unless the page focuses its first element on load.
  void FillRows(TVOZADEzarerElementListBox* list, TVOZADEzarerElementBox* fromMenu);
  // The panel the slider shows: 0 the commands, 1 the sub-commands.
  int32_t Panel() const;

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblElementTitle = nullptr;
  TVOZADEzarerElementSliderBox* slbSliderBox = nullptr;
  TVOZADEzarerElement* boxItems = nullptr;
  TVOZADEzarerElement* boxSubItems = nullptr;
  TVOZADEzarerElementBox* boxSubItemsTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElementListBox* lstSubItems = nullptr;
  TVOZADEzarerElement* imgSubItemsTitle = nullptr;
  TVOZADEzarerElement* lblSubItemsTitle = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  std::unique_ptr<TVOZADEzarerElementMenu> menu;  // owned; never shown
  TVectorComandas commands{""};                   // owned; the menu's items point into it

 protected:
  TPageCommandMenu(TOndrelApp* app, const char* pageName);

  // A new, empty menu element for this page (a reload builds the menu again), and an empty
  // command list.
  void NewMenu(TVOZADEzarer* engine_);
  // Binds the eleven elements; false when one is missing (reported by the lookup).
  bool BindElements();
  // Shows the menu: the element title is the menu's label with the language ids resolved,
  // the commands fill "lstItems", the slider shows panel 0, and a right-to-left language
  // turns the sub-list's title round.
  void ShowMenu();
  // Both lists lose their rows and the bound elements are forgotten (before or after the
  // page's Detach, as each page's tree needs).
  void ForgetElements();
  // A rebuild whose sub-commands are no longer offered shows the commands (panel 0), not an
  // empty panel 1.
  void OnRebuilt() override;

  // The events both menus answer alike: "menuItemClicked" (Choose), "toolsMenuItemClicked"
  // (OnItemCommand), "cancel" (Cancel); any other is a command's result (OnCommandResult),
  // marked failed first when recordlessFails is set and it carries no command record.
  void DispatchMenuCommand(TVOZADEzarerCommand& command, bool recordlessFails);

  // "menuItemClicked": the row chosen on the panel shown. A command with sub-commands slides
  // them in (on panel 0; nothing on panel 1, two levels only); anything else goes through
  // ChosenItem, is released as a tap on it would be (so that it raises
  // "toolsMenuItemClicked") and the page closes with true, unless RunEntry left it to wait
  // for the entry's command (closesAfterRun).
  void Choose();
  // "toolsMenuItemClicked": a hosting element takes the choice first; otherwise RunEntry.
  void OnItemCommand(TVOZADEzarerCommand& command);
  // "cancel": panel 1 slides back to panel 0; panel 0 closes the page with false.
  void Cancel();
  // Any other event: with a command record (a command's result), a handled command closes
  // the page (506, quit, only when the map viewer agrees to leave, and the program exits);
  // the page below hears of the result in any case. Without a record it stays unhandled.
  void OnCommandResult(TVOZADEzarerCommand& command);

  // Whether a command's state kind shows a check box on its row.
  virtual bool ShowsCheck(int32_t kind) const = 0;
  // The item about to be released; on the sub-list or not.
  virtual void ChosenItem(TVOZADEzarerElementMenuItem* item, TItemComanda* entry, bool subList) = 0;
  // Runs a chosen item's command.
  virtual void RunEntry(TVOZADEzarerElementMenuItem* item, TItemComanda* entry) = 0;

  // Set by a RunEntry that closes the page itself once the entry's command has run.
  bool closesAfterRun = false;

 private:
  // Slides in the sub-commands of the command on row of "lstItems" (its menu item item):
  // the sub-list filled, titled with the row; slid (or, in a rebuild, put) on panel 1.
  void SlideIn(int32_t row, TVOZADEzarerElement* item, bool slide);
  // In a rebuild: the command whose sub-commands were in sight slides them in again, found
  // among the new rows by its number and parameter (else by its row's text). Panel 0 stays
  // when it is offered no more.
  void ReopenSubList();

  // The command whose sub-commands panel 1 shows, by what names it across a rebuild (the
  // menu, its items and the rows are built anew): its number, parameter and row text.
  struct SubListOf {
    bool open = false;
    int32_t command = 0;
    DString parameter;
    DString text;
  } subListOf_;
};
