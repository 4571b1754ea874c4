/*
 * Fills a popup menu from a command list and turns the user's choice into a numbered command run
 * by the app. Create builds the menu from the page resource; OnCommand then receives its clicks by
 * name. A click starts the command with a second, end command attached, and handling that end
 * command refreshes the menu and closes the popup. Commands with unknown names go to the page
 * below if they carry an object, and are left unhandled otherwise.
 */
#include "pages/map/PageMapToolbar.h"

#include "OndrelApp.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

TItemComanda* EntryOf(void* object) {
  // The cast from void* is unchecked, so the object must have been stored as a
  // TVOZADEzarerElementMenuItem pointer, as the click branch does.
  auto* item = static_cast<TVOZADEzarerElementMenuItem*>(object);
  return item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
}

}  // namespace

TPageMapToolbar::TPageMapToolbar(TOndrelApp* app_, TVectorComandas* commands_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMapToolbar"), app(app_), commands(commands_) {}

void TPageMapToolbar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMapToolbar");
  lblTitle = FindById("lblTitle", true);
  mnuMenu = dynamic_cast<TVOZADEzarerElementMenu*>(FindById("mnuMenu", true));
  btnCancel = FindById("btnCancel", true);
  // Without a menu element or a list, the page still opens, but nothing is filled in.
  if (mnuMenu && commands)
    app->FillMenuFromCommands(mnuMenu, nullptr, commands, 0, "menuItemClicked", 0, 0, 0, true, false);
}

void TPageMapToolbar::PassDown(TVOZADEzarerCommand& command) {
  TVOZADEzarerElementPage* below = nullptr;
  // With pages A, B and this one at index 2, the result is B. At index 0 there is none, yet the
  // command still ends up handled.
  for (int32_t i = engine->pages.Count() - 1; i > 0; i--)
    if (engine->pages.At(i) == this) below = engine->pages.At(i - 1);
  if (below && below != this) below->OnCommand(command);
  command.handled = true;
}

void TPageMapToolbar::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    if (mnuMenu) SetFocusedElement(mnuMenu);
  } else if (name == "menuItemClicked") {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
    TItemComanda* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    // An item with no command entry does nothing, and the popup stays open.
    if (!entry) return;
    TVOZADEzarerCommand end(this, "menuItemClickedEnd", static_cast<void*>(item));
    app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str(), item->commandData1,
                              item->commandData2, nullptr, item->commandData3);
  } else if (name == "menuItemClickedEnd") {
    TVOZADEzarerCommand refresh(this, "refreshMenuItems");
    // Runs at once by direct recursion, so the items are refreshed before the page closes.
    OnCommand(refresh);
    if (command.object && command.handled) {
      Relayout();
      Invalidate();
    }
    ClosePage(true);
  } else if (name == "refreshMenuItems") {
    bool changed = false;
    if (mnuMenu) app->RefreshMenuItems(mnuMenu, &changed);
    if (changed) {
      Relayout();
      Invalidate();
    }
  } else if (name == "zarnEngine_datosModificados") {
    ClosePage(true);
  } else if (name == "cancel") {
    ClosePage(false);
  } else if (!command.object) {
    command.handled = false;
  } else if (command.handled) {
    TItemComanda* entry = EntryOf(command.object);
    // If the user declines to quit, the popup stays open; other entries, or an engine already
    // shutting down, close it. Either way the command is then passed down.
    if (!engine->shuttingDown && entry && entry->comanda == kCommandQuit) {
      TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor();
      if (viewer && viewer->ConfirmaSalida(1)) {
        app->Engine().RegistraGPS2("----> SHUTDOWN TPageContextMenu::OnLoad", true);
        engine->Exit();
        ClosePage(true);
      }
    } else {
      ClosePage(true);
    }
    PassDown(command);
  } else {
    PassDown(command);
  }
}
