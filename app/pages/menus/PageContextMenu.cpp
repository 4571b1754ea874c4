#include "pages/menus/PageContextMenu.h"

#include "OndrelApp.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

TPageContextMenu::TPageContextMenu(TOndrelApp* app_, void*, int32_t contextFlags_, int32_t dataField_,
                                   int32_t commandParameter_)
    : TPageCommandMenu(app_, "pageContextMenu"),
      contextFlags(contextFlags_),
      dataField(dataField_),
      commandParameter(commandParameter_) {
  menu.reset(new TVOZADEzarerElementMenu());
  // An overlay: the pages below stay drawn (the description's margins keep it so).
  coversScreen = false;
}

void TPageContextMenu::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageContextMenu");
  NewMenu(engine_);

  TVelmoraEngineInterface& engineFacade = app->Engine();
  TVisor_VelmoraTarvo* viewer = engineFacade.Visor();
  if (dataField == -1) {
    if ((contextFlags & 0x800) && viewer) viewer->SetObjetoSeleccionado(nullptr, -1, true);
    engineFacade.GetContextMenuMapa(commands, contextFlags, viewer ? viewer->GetObjetoSeleccionado() : nullptr);
    menu->RemoveAllChildren();
  } else {
    engineFacade.GetContextMenuPolivData(commands, dataField);
    // The data-field page offers its layout and the removal itself.
    for (int32_t i = commands.Count() - 1; i >= 0; i--) {
      if (!commands.IsValid(i)) continue;
      const int32_t n = commands.At(i)->comanda;
      if (n == kCommandFieldLayout || n == kCommandRemoveField) commands.RemoveAndDelete(i);
    }
  }
  // The data field travels as the items' second integer (the dispatcher reads it there).
  app->FillMenuFromCommands(menu.get(), nullptr, &commands, 0, "toolsMenuItemClicked", 0, dataField, 0, false, false);
  if (commands.Count() == 0) ClosePage(false);

  if (!BindElements()) return;  // reported; the engine is ending
  // In a low window, where the commands would show fewer than kRowsShown rows, the card first
  // takes the window's whole height, then drops the "Options" heading above the element's
  // name, and last, while a command's sub-commands are in sight, the element's name above
  // their title bar.
  roomMissing = [this] { return parent || !engine ? 0 : RowsMissing(); };
  giveWay = {{0, TVOZADEzarerGiveWay::kMargins}};
  lblTitle->giveWay = {{1, TVOZADEzarerGiveWay::kHidden}};
  ShowMenu();
}

int32_t TPageContextMenu::RowsMissing() {
  // The panel in sight: the commands, or a command's sub-commands under its title bar.
  TVOZADEzarerElementListBox* list = Panel() == 1 && lstSubItems ? lstSubItems : lstItems;
  return list ? list->RowsMissing(kRowsShown) : 0;
}

void TPageContextMenu::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  if (lblElementTitle) lblElementTitle->giveWay.assign(Panel() == 1 ? 1 : 0, TVOZADEzarerGiveWay{2});
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageContextMenu::Detach() {
  ForgetElements();
  TVOZADEzarerElementPage::Detach();
}

void TPageContextMenu::ChosenItem(TVOZADEzarerElementMenuItem* item, TItemComanda* entry, bool subList) {
  if (subList) visible = false;
  if (entry && entry->comanda == kCommandChooseField) item->commandData1 = commandParameter;
}

void TPageContextMenu::RunEntry(TVOZADEzarerElementMenuItem* item, TItemComanda* entry) {
  TVOZADEzarerCommand end(this, "toolsMenuItemClickedEnd", static_cast<void*>(entry));
  app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str(), TExtraArg(item->commandData1),
                            TExtraArg(item->commandData2), nullptr, TExtraArg(item->commandData3));
}

void TPageContextMenu::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    // Showing the page steps the focus on from where Create put it: put it back.
    if (lstItems && focusToFirstVisibleElementOnLoad && lstItems->selectedIndex >= 0) SetFocusedElement(lstItems);
    return;
  }
  if (name == "zarnEngine_datosModificados") return;
  if (!lstItems) {
    command.handled = false;
    return;
  }
  DispatchMenuCommand(command, false);
}
