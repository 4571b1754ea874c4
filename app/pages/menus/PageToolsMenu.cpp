#include "pages/menus/PageToolsMenu.h"

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "engine/viewer/Visor.h"
#include "map/ViewerControl.h"
#include "pages/ListKeys.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kPageToolsMenuRowsShown = 3;
// The page's own events: the chosen tool has run (posted after it); a page it opened closed.
constexpr const char* kToolRan = "toolRan";
constexpr const char* kToolPageEnd = "toolPageEnd";

}  // namespace

TPageToolsMenu::TPageToolsMenu(TOndrelApp* app_, TElementoGPS* element_, int32_t toolsFlags_)
    : TPageCommandMenu(app_, "pageToolsMenu"), element(element_), toolsFlags(toolsFlags_) {}

void TPageToolsMenu::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                            TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageToolsMenu");
  lstItems = nullptr;
  lstSubItems = nullptr;
  NewMenu(engine_);
  app->Engine().GetTools(commands, element, static_cast<EFlagsTools>(toolsFlags));
  menu->RemoveAllChildren();
  app->FillMenuFromCommands(menu.get(), nullptr, &commands, 0, "toolsMenuItemClicked", 0, 0, 0, false, false);
  if (commands.Count() == 0) {
    ClosePage(false);
    return;
  }
  BindElements();
  // In a window too low for three rows of the panel in sight, the caption and the button bar
  // grow lower, then (for the sub-commands under their title bar) the caption gives way.
  roomMissing = [this] {
    TVOZADEzarerElementListBox* list = Panel() == 1 && lstSubItems ? lstSubItems : lstItems;
    return list ? list->RowsMissing(kPageToolsMenuRowsShown) : 0;
  };
  FindById("boxCaption", true)->giveWay = {{0, 44}, {1, TVOZADEzarerGiveWay::kHidden}};
  FindById("boxButtons", true)->giveWay = {{0, 40}};
  ShowMenu();
}

void TPageToolsMenu::Detach() {
  // The elements go with the page's tree.
  ForgetElements();
  TVOZADEzarerElementPage::Detach();
  if (menu) {
    menu->Detach();
    menu.reset();
  }
}

void TPageToolsMenu::RunEntry(TVOZADEzarerElementMenuItem*, TItemComanda* entry) {
  // The engine runs a tool on its selected element: the element whose tools these are becomes
  // it now that one is chosen (only then: looking at the tools leaves the map as it was). The
  // recording commands are about the recorder, not about the element.
  // Another track's tools (the main menu's track tools) are not about this element either.
  const int32_t n = entry->comanda;
  const bool recorder = n == kCommandStartRecording || n == kCommandStopRecording || n == kCommandPauseRecording;
  const bool otherTrack = n == kCommandTrackTools;
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (!recorder && !otherTrack && element && viewer && viewer->AceptaElemento(element) &&
      viewer->GetObjetoSeleccionado() != element)
    viewercontrol::SelectForTool(app, element);
  app->PostCommand(TCommandVelmoraadv(entry->comanda, entry->parametro.c_str()));
  // The page waits for the tool to run: a page the tool opens (the track's graph, its
  // properties) leads back here when the user leaves it without a choice, as Escape leads
  // back from any page to the one it was opened from. Another track's tools take the place
  // of these.
  if (engine && !parent && !otherTrack) {
    engine->PostEvent(TVOZADEzarerCommand(this, kToolRan));
    closesAfterRun = true;
    toolPending = true;
  }
}

void TPageToolsMenu::ToolRan() {
  toolPending = false;
  TVOZADEzarerElementPage* top = engine ? engine->GetTopPage() : nullptr;
  const int32_t at = engine ? engine->pages.Find(this) : -1;
  if (closed || !top || top == this || top->closed || at < 0 || engine->pages.Find(top) < at) {
    if (!closed) ClosePage(true);
    return;
  }
  // The tool opened a page over this one: it reports back when it closes.
  if (top->resultEvent.name.IsEmpty()) top->resultEvent = TVOZADEzarerCommand(this, kToolPageEnd);
}

void TPageToolsMenu::ToolPageEnd(bool chosen) {
  if (chosen) {
    // The user finished something there (Yes, OK): the tool has done its work.
    ClosePage(true);
    return;
  }
  // Back on the tools: their states may have changed meanwhile (a recording started).
  TVOZADEzarerElementListBox* list = Panel() == 1 ? lstSubItems : lstItems;
  if (!list) return;
  const int32_t row = list->selectedIndex;
  if (list == lstItems) FillRows(lstItems, menu.get());
  if (list->items.IsValid(row) && list->items.At(row)->enabled) list->selectedIndex = row;
  SetFocusedElement(list);
  Relayout();
  Invalidate();
}

void TPageToolsMenu::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || name == "zarnEngine_datosModificados") return;
  if (name == kToolRan) {
    ToolRan();
    return;
  }
  if (name == kToolPageEnd) {
    ToolPageEnd(command.result);
    return;
  }
  const bool byKey = name == "menuItemClicked" && ListCommandByKey(*this, lstItems);
  // An event without a command record goes back unhandled, marked failed.
  DispatchMenuCommand(command, true);
  // Slid in by a key, the sub-commands start on the first that can run, where Return runs it.
  if (byKey && !closed && Panel() == 1 && lstSubItems && lstSubItems->selectedIndex < 0)
    for (int32_t i = 0; i < lstSubItems->items.Count(); i++)
      if (lstSubItems->items.At(i)->enabled && lstSubItems->items.At(i)->visible) {
        lstSubItems->selectedIndex = i;
        break;
      }
}

void TPageToolsMenu::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  TVOZADEzarerElementListBox* list = Panel() == 0 ? lstItems : lstSubItems;
  const bool choosing = (key == VK_RETURN || key == VK_SPACE) && !focusedElement;
  if ((key == VK_UP || key == VK_DOWN || choosing) && list && !routingKey) {
    // A list that cannot use the key hands it back up to this page: the page's own
    // handling takes it then. The list takes the focus, so that Return runs its row.
    routingKey = true;
    if (focusedElement != list) SetFocusedElement(list);
    list->OnKeyDown(key, handled, handled2);
    routingKey = false;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
