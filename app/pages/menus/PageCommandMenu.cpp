/*
 * Turns a menu element's tree of engine commands into rows on two list boxes and runs the one
 * chosen. A derived page calls NewMenu, fills the menu from commands, then calls BindElements and
 * ShowMenu. After that DispatchMenuCommand routes the events: Choose slides a sub-list in or
 * releases the menu item, whose command comes back through OnItemCommand to RunEntry, and
 * OnCommandResult ends the page. Rows point at menu children and menu items at command entries, so
 * each layer must go before the one it points into. subListOf_ holds copies instead, because it
 * has to outlive a rebuild.
 */
#include "pages/menus/PageCommandMenu.h"

#include "OndrelApp.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr const char* kShutdownLogLine = "----> SHUTDOWN TPageContextMenu::OnLoad";
constexpr const char* kResultEvent = "toolsMenuItemClickedEnd";

using ListBoxItem = TVOZADEzarerElementListBox::ListBoxItem;

// Null for an element that is no menu item and for an item without an entry; a null element is
// accepted too, so callers need not test first.
TItemComanda* PageCommandMenuEntryOf(TVOZADEzarerElement* element) {
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(element);
  return item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
}

// The item's sub-menu (its first child, when that is a menu), or null.
TVOZADEzarerElementMenu* SubMenuOf(TVOZADEzarerElement* item) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(item);
  if (!box || box->childElements.Count() == 0) return nullptr;
  return dynamic_cast<TVOZADEzarerElementMenu*>(box->childElements.At(0));
}

bool HasSubCommands(TVOZADEzarerElement* item) {
  TItemComanda* entry = PageCommandMenuEntryOf(item);
  // Both must agree: an entry that announces a sub-list but whose item has no menu as first child
  // counts as a plain command and is run, not opened.
  return entry && entry->TieneSubLista() && SubMenuOf(item);
}

// The selected row's menu item (or plain child), or null.
TVOZADEzarerElement* RowItem(TVOZADEzarerElementListBox* list) {
  // FillRows leaves selectedIndex at -1 when it selects nothing, and IsValid turns that into null
  // here.
  if (!list || !list->items.IsValid(list->selectedIndex)) return nullptr;
  // ownerData was stored from a TVOZADEzarerElement pointer and must be cast back to exactly that
  // type; narrower types are reached by dynamic_cast afterwards.
  return static_cast<TVOZADEzarerElement*>(list->items.At(list->selectedIndex)->ownerData);
}

}  // namespace

TPageCommandMenu::TPageCommandMenu(TOndrelApp* app_, const char* pageName)
    : TVOZADEzarerElementPage(app_->UI(), pageName), app(app_) {}

TPageCommandMenu::~TPageCommandMenu() {
  // The items point into the command list and at this page: they go first.
  menu.reset();
}

void TPageCommandMenu::NewMenu(TVOZADEzarer* engine_) {
  menu = std::make_unique<TVOZADEzarerElementMenu>();
  menu->Create(engine_, this, this, nullptr, nullptr);
  // Emptied only after the assignment above has destroyed the previous menu, whose items pointed
  // at these entries.
  commands.Vacia();
}

// All lookups run before the verdict, so one missing element does not hide another. An element of
// the wrong type fails its dynamic_cast and counts as missing.
bool TPageCommandMenu::BindElements() {
  lblTitle = FindById("lblTitle", true);
  lblElementTitle = FindById("lblElementTitle", true);
  slbSliderBox = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("slbSliderBox", true));
  boxItems = FindById("boxItems", true);
  boxSubItems = FindById("boxSubItems", true);
  boxSubItemsTitle = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxSubItemsTitle", true));
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lstSubItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstSubItems", true));
  imgSubItemsTitle = FindById("imgSubItemsTitle", true);
  lblSubItemsTitle = FindById("lblSubItemsTitle", true);
  btnCancel = FindById("btnCancel", true);
  // The commands are read row by row: the last one in sight is shown whole, never cut.
  for (TVOZADEzarerElementListBox* list : {lstItems, lstSubItems})
    if (list) list->wholeRows = true;
  return lblTitle && lblElementTitle && slbSliderBox && boxItems && boxSubItems && boxSubItemsTitle && lstItems &&
         lstSubItems && imgSubItemsTitle && lblSubItemsTitle && btnCancel;
}

void TPageCommandMenu::ShowMenu() {
  if (lblElementTitle) {
    DString title = menu->label;
    app->Engine().Sustituye_Id_Idioma(title);
    lblElementTitle->label = title;
  }
  FillRows(lstItems, menu.get());
  if (slbSliderBox) slbSliderBox->SetCurrentIndex(0);
  if (boxSubItemsTitle && engine && engine->configuration.rightToLeft)
    boxSubItemsTitle->layout = TVOZADEzarerBoxLayout::HorizontalInverted;
  // Needs the rows filled above, since ReopenSubList searches them. On a first show the record is
  // dropped, so nothing stale is reopened later.
  if (rebuilding && subListOf_.open)
    ReopenSubList();
  else
    subListOf_.open = false;
  Relayout();
}

void TPageCommandMenu::OnRebuilt() {
  // An open record means ReopenSubList has already put panel 1 back; only a slider still on panel
  // 1 without one needs resetting.
  if (subListOf_.open || !slbSliderBox || slbSliderBox->layoutCardIndex == 0) return;
  slbSliderBox->layoutCardIndex = 0;
  slbSliderBox->Relayout();
  if (lstItems) SetFocusedElement(lstItems);
}

// row must be a valid index of lstItems and item that row's element with sub-commands; both
// callers check this. shown belongs to lstItems, so it stays valid while lstSubItems is refilled.
void TPageCommandMenu::SlideIn(int32_t row, TVOZADEzarerElement* item, bool slide) {
  const ListBoxItem* shown = lstItems->items.At(row);
  if (TItemComanda* entry = PageCommandMenuEntryOf(item)) {
    subListOf_.open = true;
    subListOf_.command = entry->comanda;
    subListOf_.parameter = entry->parametro;
    subListOf_.text = shown->text;
  }
  FillRows(lstSubItems, SubMenuOf(item));
  if (lblSubItemsTitle) lblSubItemsTitle->label = shown->text;
  if (imgSubItemsTitle) imgSubItemsTitle->imageBitmap = shown->image;
  if (!slbSliderBox) return;
  if (slide) {
    slbSliderBox->SetCurrentIndex(1);
  } else {
    // Rebuilt: the panel is there at once, as it was.
    slbSliderBox->layoutCardIndex = 1;
    slbSliderBox->Relayout();
  }
}

void TPageCommandMenu::ReopenSubList() {
  int32_t found = -1;
  for (int32_t i = 0; lstItems && i < lstItems->items.Count(); i++) {
    auto* item = static_cast<TVOZADEzarerElement*>(lstItems->items.At(i)->ownerData);
    if (!HasSubCommands(item)) continue;
    const TItemComanda* entry = PageCommandMenuEntryOf(item);
    if (entry->comanda == subListOf_.command && entry->parametro == subListOf_.parameter) {
      found = i;
      break;
    }
    // A text match is only a fallback and does not end the search: with the same text on row 1 and
    // the same number and parameter on row 3, found goes from 1 to 3.
    if (found < 0 && lstItems->items.At(i)->text == subListOf_.text) found = i;
  }
  if (found < 0) {
    subListOf_.open = false;
    return;
  }
  lstItems->selectedIndex = found;
  SlideIn(found, static_cast<TVOZADEzarerElement*>(lstItems->items.At(found)->ownerData), false);
}

void TPageCommandMenu::ForgetElements() {
  // The rows go first, while the list pointers are still there; once these are null, Panel answers
  // 0 and FillRows does nothing.
  if (lstItems) lstItems->items.Clear(true);
  if (lstSubItems) lstSubItems->items.Clear(true);
  lblTitle = lblElementTitle = boxItems = boxSubItems = imgSubItemsTitle = lblSubItemsTitle = btnCancel = nullptr;
  slbSliderBox = nullptr;
  boxSubItemsTitle = nullptr;
  lstItems = lstSubItems = nullptr;
}

int32_t TPageCommandMenu::Panel() const { return slbSliderBox ? slbSliderBox->layoutCardIndex : 0; }

void TPageCommandMenu::FillRows(TVOZADEzarerElementListBox* list, TVOZADEzarerElementBox* fromMenu) {
  if (!list) return;
  list->items.Clear(true);
  list->selectedIndex = -1;
  list->scrollBar.scrollOffset = 0;
  if (fromMenu) {
    TVelmoraEngineInterface& engineFacade = app->Engine();
    // Rows and children do not share indexes: with a separator, a hidden command and a shown one,
    // the third child becomes row 0. That is why each row carries its child in ownerData.
    for (int32_t i = 0; i < fromMenu->childElements.Count(); i++) {
      TVOZADEzarerElement* child = fromMenu->childElements.At(i);
      if (!child) continue;
      auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(child);
      if (TItemComanda* entry = PageCommandMenuEntryOf(child)) {
        if (entry->comanda == kCommandSeparator) continue;
        int32_t kind = 0, on = 0;
        uint8_t shown = 0, enabled = 0;
        // For an entry, the engine's state decides visibility, check and enabling; the item's own
        // fields count only in the branch for children without an entry.
        app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabled);
        if (!shown) continue;  // the command stays in the menu, without a row
        DString text = entry->Nombre();
        // The language ids are resolved before the ampersand and the capitals are dealt with, so
        // that those steps work on the final text.
        engineFacade.Sustituye_Id_Idioma(text);
        text.Elimina_Umpersand();
        text.Primera_Letra_Mayusculas();
        auto* row = new ListBoxItem(text, child->imageBitmap, 0);
        row->ownerData = child;
        row->showCheck = ShowsCheck(kind);
        row->checked = on != 0;
        row->enabled = enabled != 0;
        row->moreItems = HasSubCommands(child);
        list->items.Add(row);
      } else if (!child->onCommand.IsEmpty()) {
        if (!child->visible) continue;
        DString text = child->label;
        text.Primera_Letra_Mayusculas();
        auto* row = new ListBoxItem(text, child->imageBitmap, 0);
        row->ownerData = child;
        if (item) {
          row->checked = item->checked != 0;
          row->showCheck = item->showcheck;
        }
        row->enabled = child->enabled;
        list->items.Add(row);
      }
    }
  }
  list->ClearSizeCache();
  if (focusToFirstVisibleElementOnLoad) {
    // The first enabled row is selected; when every row is disabled, or there are none, the
    // selection stays at -1 and the focus does not move.
    for (int32_t i = 0; i < list->items.Count(); i++) {
      if (!list->items.At(i)->enabled) continue;
      list->selectedIndex = i;
      SetFocusedElement(list);
      break;
    }
  }
  list->Relayout();
  list->Invalidate();
}

void TPageCommandMenu::Choose() {
  const bool subList = Panel() == 1;
  TVOZADEzarerElementListBox* list = subList ? lstSubItems : lstItems;
  TVOZADEzarerElement* item = RowItem(list);
  if (!item) return;
  if (HasSubCommands(item)) {
    if (subList) return;  // two levels only
    SlideIn(list->selectedIndex, item, true);
    SetFocusedElement(lstSubItems);
    Relayout();
    Invalidate();
    return;
  }
  // Runs before the release so that an override can still change the data the item's command will
  // use. Either pointer may be null: a plain child is no menu item, and an item may lack an entry.
  ChosenItem(dynamic_cast<TVOZADEzarerElementMenuItem*>(item), PageCommandMenuEntryOf(item), subList);
  // The item's release raises its command ("toolsMenuItemClicked") as a tap on it would; the
  // item may not be touched after.
  bool handled = false;
  // Cleared before the release because RunEntry may set it inside that call; cleared afterwards,
  // the page would close at once.
  closesAfterRun = false;
  item->OnMouseUp(0, 0, 0, handled);
  if (!closesAfterRun) ClosePage(true);
}

void TPageCommandMenu::DispatchMenuCommand(TVOZADEzarerCommand& command, bool recordlessFails) {
  const DString& name = command.name;
  if (name == "menuItemClicked") {
    Choose();
  } else if (name == "toolsMenuItemClicked") {
    OnItemCommand(command);
  } else if (name == "cancel") {
    Cancel();
  } else {
    if (recordlessFails && !command.object) command.result = false;
    OnCommandResult(command);
  }
}

void TPageCommandMenu::OnItemCommand(TVOZADEzarerCommand& command) {
  if (parent) {
    // Hosted in another element: that element may take the choice itself.
    parent->OnCommand(command);
    // A host that leaves handled set has taken the choice; it must clear the flag for the entry to
    // run here.
    if (command.handled) return;
    command.handled = true;
  }
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
  if (TItemComanda* entry = PageCommandMenuEntryOf(item)) RunEntry(item, entry);
}

void TPageCommandMenu::Cancel() {
  if (Panel() == 1) {
    // Without this a later rebuild would slide the abandoned sub-list in again.
    subListOf_.open = false;
    if (slbSliderBox) slbSliderBox->SetCurrentIndex(0);
    SetFocusedElement(lstItems);
    Relayout();
    Invalidate();
  } else {
    ClosePage(false);
  }
}

void TPageCommandMenu::OnCommandResult(TVOZADEzarerCommand& command) {
  if (!command.object) {
    command.handled = false;
    return;
  }
  // A result that is not handled leaves the page open, and so does a quit that fails a condition
  // below.
  if (command.handled) {
    // Only a command's own result event is known to carry its entry.
    const auto* entry = command.name == kResultEvent ? static_cast<const TItemComanda*>(command.object) : nullptr;
    if (entry && entry->comanda == kCommandQuit) {
      // Without a viewer nobody can agree to leave.
      TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
      if (engine && !engine->exiting && viewer && viewer->ConfirmaSalida(1)) {
        app->Engine().RegistraGPS2(kShutdownLogLine, true);
        engine->Exit();
        ClosePage(true);
      }
    } else {
      ClosePage(true);
    }
  }
  // The page below this one hears the result too.
  if (engine) {
    TVOZADEzarerElementPage* below = nullptr;
    // Looks for this page from the top of the stack: at index 2 it finds page 1. At index 0, or
    // when it is not in the stack, below stays null and the result goes no further.
    for (int32_t i = engine->pages.Count() - 1; i > 0; i--)
      if (engine->pages.At(i) == this) below = engine->pages.At(i - 1);
    if (below && below != this) below->OnCommand(command);
  }
  // Set again last, because the page below may have cleared it on the same command object.
  command.handled = true;
}
