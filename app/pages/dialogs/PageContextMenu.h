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
#include <memory>

#include "DString.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"

class TOndrelApp;
class TElementoGPS;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementMenu;
class TVOZADEzarerElementSliderBox;

class TPageContextMenu : public TVOZADEzarerElementPage {
 public:
  // unused: kept for the openers' sake (the engine's selected object is used); contextFlags:
  // the engine's context-menu flags of an element menu (0x800 clears the selection first);
  // dataField: the field of a data-field menu, -1 for an element menu; commandParameter: the
  // first integer handed to command 2464.
  TPageContextMenu(TOndrelApp* app, void* unused, int32_t contextFlags, int32_t dataField, int32_t commandParameter);
  ~TPageContextMenu() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Both lists lose their rows, then the page's Detach.
  void Detach() override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Fills a list with one row per shown command (or command-less item with a command) of a
  // menu element; no row selected, unless the page focuses its first element on load.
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
  TVectorComandas commands{""};
  int32_t contextFlags;
  int32_t dataField;
  int32_t commandParameter;

 private:
  // A row's menu item, or null.
  static TVOZADEzarerElement* RowItem(TVOZADEzarerElementListBox* list);
  void Choose();
};
