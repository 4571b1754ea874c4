/*
 * Shows the tools for one element as list rows that stand in for the items of a menu that is built
 * but serves only as their source. Create fetches the commands, turns them into menu items and
 * copies those into the first list; a row with a sub-list fills the second list and slides its
 * panel in. Choosing any other row releases its menu item, whose event comes back through
 * OnCommand and is posted to the application. Rows point at menu items and those at entries of
 * toolCommands, so the rows have to go before the menu, and the commands have to outlast both.
 */
#include "PageToolsMenu.h"

#include "OndrelApp.h"
#include "controls/ElementSliderBox.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kCommandSeparator = 10;
constexpr int32_t kCommandQuit = 506;
constexpr const char* kShutdownLogLine = "----> SHUTDOWN TPageContextMenu::OnLoad";
constexpr const char* kResultEvent = "toolsMenuItemClickedEnd";

using ListBoxItem = TVOZADEzarerElementListBox::ListBoxItem;

// Null both for an element that is not a menu item and for an item without an entry, so callers
// need just one test.
TItemComanda* EntryOf(TVOZADEzarerElement* element) {
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(element);
  return item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
}

// The sub-menu of a menu item: its first child, when that is a menu.
TVOZADEzarerElementMenu* SubMenuOf(TVOZADEzarerElement* element) {
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(element);
  if (!item || item->childElements.Count() == 0) return nullptr;
  return dynamic_cast<TVOZADEzarerElementMenu*>(item->childElements.At(0));
}

}  // namespace

TPageToolsMenu::TPageToolsMenu(TOndrelApp* app_, TElementoGPS* element_, int32_t toolsFlags_)
    : TVOZADEzarerElementPage(app_->UI(), "pageToolsMenu"), app(app_), element(element_), toolsFlags(toolsFlags_) {}

TPageToolsMenu::~TPageToolsMenu() = default;

void TPageToolsMenu::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                            TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageToolsMenu");
  // Cleared before the early return below: a page that closes for want of tools leaves no list
  // pointer for Detach or OnKeyDown to follow.
  lstItems = nullptr;
  lstSubItems = nullptr;
  menu = std::make_unique<TVOZADEzarerElementMenu>();
  menu->Create(engine_, this, this, nullptr, nullptr);
  toolCommands.Vacia();
  app->Engine().GetTools(toolCommands, element, static_cast<EFlagsTools>(toolsFlags));
  menu->RemoveAllChildren();
  app->FillMenuFromCommands(menu.get(), nullptr, &toolCommands, 0, "toolsMenuItemClicked", 0, 0, 0, false, false);
  // The test counts commands, not rows: if there are commands but CommandState hides them all, the
  // page stays open with an empty list.
  if (toolCommands.Count() == 0) {
    ClosePage(false);
    return;
  }
  lblTitle = FindById("lblTitle", true);
  lblElementTitle = FindById("lblElementTitle", true);
  slbSliderBox = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("slbSliderBox", true));
  boxItems = FindById("boxItems", true);
  boxSubItems = FindById("boxSubItems", true);
  boxSubItemsTitle = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxSubItemsTitle", true));
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lstSubItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstSubItems", true));
  lblSubItemsTitle = FindById("lblSubItemsTitle", true);
  imgSubItemsTitle = FindById("imgSubItemsTitle", true);
  btnCancel = FindById("btnCancel", true);
  if (lblElementTitle) {
    DString title = menu->label;
    app->Engine().Sustituye_Id_Idioma(title);
    lblElementTitle->label = title;
  }
  FillList(lstItems, menu.get());
  ShowPanel(0);
  if (boxSubItemsTitle && engine->configuration.rightToLeft)
    boxSubItemsTitle->layout = TVOZADEzarerBoxLayout::HorizontalInverted;
  Relayout();
}

void TPageToolsMenu::Detach() {
  // Each row holds a pointer to a menu item, so both lists are emptied while the menu still
  // exists.
  if (lstItems) lstItems->items.Clear(true);
  if (lstSubItems) lstSubItems->items.Clear(true);
  TVOZADEzarerElementPage::Detach();
  if (menu) {
    menu->Detach();
    menu.reset();
  }
  // The elements went with the page's tree.
  lblTitle = lblElementTitle = boxItems = boxSubItems = lblSubItemsTitle = imgSubItemsTitle = btnCancel = nullptr;
  slbSliderBox = nullptr;
  boxSubItemsTitle = nullptr;
  lstItems = lstSubItems = nullptr;
}

// Without a slider box the answer is 0, so keys, choices and cancel all work on the first list.
int32_t TPageToolsMenu::ShownPanel() const { return slbSliderBox ? slbSliderBox->layoutCardIndex : 0; }

void TPageToolsMenu::ShowPanel(int32_t index) {
  if (slbSliderBox) slbSliderBox->SetCurrentIndex(index);
}

// Makes rows from two kinds of children: items with a command entry, whose state comes from
// CommandState, and items with only an event name, whose state is their own. A child with neither
// gets no row. The state is read once, so a later change shows only after another fill.
void TPageToolsMenu::FillList(TVOZADEzarerElementListBox* list, TVOZADEzarerElementBox* source) {
  if (!list) return;
  list->items.Clear(true);
  // The old index and scroll offset belong to the former rows; -1 makes ChooseRow do nothing until
  // a row is selected.
  list->selectedIndex = -1;
  list->scrollBar.scrollOffset = 0.0f;
  if (source) {
    for (int32_t i = 0; i < source->childElements.Count(); i++) {
      TVOZADEzarerElement* child = source->childElements.At(i);
      if (!child) continue;
      if (TItemComanda* entry = EntryOf(child)) {
        if (entry->comanda == kCommandSeparator) continue;
        DString text = entry->Nombre();
        app->Engine().Sustituye_Id_Idioma(text);
        text.Elimina_Umpersand();
        text.Primera_Letra_Mayusculas();
        // The zeros count as the answer wherever CommandState writes nothing: such a command is
        // not shown.
        int32_t kind = 0, on = 0;
        uint8_t shown = 0, enabled = 0;
        app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabled);
        if (!shown) continue;
        // The row keeps the menu item rather than its entry, because ChooseRow needs the item to
        // release it and to find its sub-menu.
        auto* row = new ListBoxItem(child);
        row->text = text;
        row->image = child->imageBitmap;
        row->checked = on != 0;
        row->showCheck = kind != 0;
        row->enabled = enabled != 0;
        row->moreItems = entry->TieneSubLista();
        list->items.Add(row);
      } else if (!child->onCommand.IsEmpty()) {
        if (!child->visible) continue;
        DString text = child->label;
        text.Primera_Letra_Mayusculas();
        auto* row = new ListBoxItem(child);
        row->text = text;
        row->image = child->imageBitmap;
        if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(child)) {
          row->checked = item->checked != 0;
          row->showCheck = item->showcheck;
        }
        row->enabled = child->enabled;
        list->items.Add(row);
      }
    }
  }
  list->ClearSizeCache();
  // Selects the first row that can run: with rows disabled, enabled, enabled the index becomes 1.
  // If none is enabled it stays -1 and the focus does not move.
  if (focusToFirstVisibleElementOnLoad) {
    for (int32_t i = 0; i < list->items.Count(); i++) {
      if (!list->items.At(i)->enabled) continue;
      list->selectedIndex = i;
      SetFocusedElement(list);
      break;
    }
  }
  list->Invalidate();
}

void TPageToolsMenu::ChooseRow(TVOZADEzarerElementListBox* list, bool subList) {
  if (!list || list->selectedIndex < 0 || list->selectedIndex >= list->items.Count()) return;
  ListBoxItem* row = list->items.At(list->selectedIndex);
  auto* chosen = static_cast<TVOZADEzarerElement*>(row->ownerData);
  if (!chosen) return;
  TItemComanda* entry = EntryOf(chosen);
  const bool hasSubList = entry && entry->TieneSubLista();
  if (hasSubList && subList) return;  // two levels only
  if (hasSubList) {
    TVOZADEzarerElementMenu* subMenu = SubMenuOf(chosen);
    // An entry may claim a sub-list while its item has no menu as first child; the choice then
    // does nothing and the page stays open.
    if (!subMenu) return;
    // Refilling the second list leaves row valid for the title and picture below, since a row that
    // gets this far came from the first list.
    FillList(lstSubItems, subMenu);
    if (lblSubItemsTitle) lblSubItemsTitle->label = row->text;
    if (imgSubItemsTitle) imgSubItemsTitle->imageBitmap = row->image;
    ShowPanel(1);
    SetFocusedElement(lstSubItems);
    Relayout();
    Invalidate();
    return;
  }
  // Released as a tap would: the item raises its command (the item may not be touched after).
  bool handled = false;
  chosen->OnMouseUp(0, 0, 0, handled);
  // Closing comes after the release because Detach destroys the menu that owns the chosen item.
  ClosePage(true);
}

void TPageToolsMenu::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || name == "zarnEngine_datosModificados") return;
  if (name == "menuItemClicked") {
    // The panel in view, not the sender, decides which list's selection is meant.
    if (ShownPanel() == 0)
      ChooseRow(lstItems, false);
    else
      ChooseRow(lstSubItems, true);
    return;
  }
  if (name == "toolsMenuItemClicked") {
    // An embedding parent gets the event first and can keep it by setting handled; otherwise it is
    // marked handled and the command is posted from here.
    if (parent) {
      parent->OnCommand(command);
      if (command.handled) return;
      command.handled = true;
    }
    if (TItemComanda* entry = EntryOf(command.sender))
      app->PostCommand(TCommandVelmoraadv(entry->comanda, entry->parametro.c_str()));
    return;
  }
  if (name == "cancel") {
    // Cancel goes back one level at a time: from the sub-commands to the first list, and from
    // there out of the page with false.
    if (ShownPanel() == 1) {
      ShowPanel(0);
      SetFocusedElement(lstItems);
      Relayout();
      Invalidate();
    } else {
      ClosePage(false);
    }
    return;
  }
  OnCommandResult(command);
}

void TPageToolsMenu::OnCommandResult(TVOZADEzarerCommand& command) {
  // Without an object this is no command result, so it is reported as failed and unhandled and
  // goes no further.
  if (!command.object) {
    command.result = false;
    command.handled = false;
    return;
  }
  if (command.handled) {
    // Only a command's own result event is known to carry its entry.
    const auto* entry =
        command.name == kResultEvent ? static_cast<const TItemComanda*>(command.object) : nullptr;
    if (entry && entry->comanda == kCommandQuit) {
      // Without a viewer nobody can agree to leave.
      TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
      // The viewer is asked last, only when no exit is under way. If it refuses, the page stays
      // open, yet the result still goes to the page below.
      if (!engine->exiting && viewer && viewer->ConfirmaSalida(1)) {
        app->Engine().RegistraGPS2(kShutdownLogLine, true);
        engine->Exit();
        ClosePage(true);
      }
    } else {
      ClosePage(true);
    }
  }
  // The page below this one hears the result too.
  TVOZADEzarerElementPage* below = nullptr;
  // Starts at 1 because the bottom page has nothing under it: at index 2 this page passes the
  // result to index 1, at index 0 to nobody.
  for (int32_t i = 1; i < engine->pages.Count(); i++)
    if (engine->pages.At(i) == this) below = engine->pages.At(i - 1);
  if (below) below->OnCommand(command);
  // Set after the call, so it overrides whatever the page below left in the flag.
  command.handled = true;
}

void TPageToolsMenu::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  TVOZADEzarerElementListBox* list = ShownPanel() == 0 ? lstItems : lstSubItems;
  // While routingKey is set, a key handed back by the list skips this branch; without the flag,
  // page and list would pass it to each other endlessly.
  if ((key == kKeyUp || key == kKeyDown) && list && !routingKey) {
    // A list that cannot use the key hands it back up to this page: the page's own
    // handling takes it then.
    routingKey = true;
    list->OnKeyDown(key, handled, handled2);
    routingKey = false;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
