/*
 * Builds a menu of commands for the map or for one data field and shows it as rows in two sliding
 * panels, the second for a sub-menu. The command list holds the entries, the menu items point at
 * them, and the rows point at the items, so they must be torn down in the reverse order. A chosen
 * row goes through Choose to its item, whose command comes back to OnCommand and is executed. The
 * result arrives there as a further command, which may close the page and is passed to the page
 * below.
 */
#include "PageContextMenu.h"

#include "OndrelApp.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int32_t kSeparator = 10;
constexpr int32_t kCommandQuit = 506;
constexpr int32_t kCommandFieldLayout = 230;
constexpr int32_t kCommandRemoveField = 240;
constexpr int32_t kCommandChooseField = 2464;

// The item's sub-menu (its first child, when that is a menu), or null.
TVOZADEzarerElementMenu* SubMenuOf(TVOZADEzarerElement* item) {
  // The casts give null for a null item or another type, so callers need no check of their own.
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(item);
  if (!box || box->childElements.Count() == 0) return nullptr;
  return dynamic_cast<TVOZADEzarerElementMenu*>(box->childElements.At(0));
}

bool HasSubCommands(TVOZADEzarerElement* item) {
  auto* menuItem = dynamic_cast<TVOZADEzarerElementMenuItem*>(item);
  auto* entry = menuItem ? static_cast<TItemComanda*>(menuItem->commandItem) : nullptr;
  // Both tests are needed: the entry must announce a sub-list and the menu for it must really have
  // been built, since Choose fills the second panel from that menu.
  return entry && entry->TieneSubLista() && SubMenuOf(item);
}

}  // namespace

TPageContextMenu::TPageContextMenu(TOndrelApp* app_, void*, int32_t contextFlags_, int32_t dataField_,
                                   int32_t commandParameter_)
    : TVOZADEzarerElementPage(app_->UI(), "pageContextMenu"),
      app(app_),
      menu(new TVOZADEzarerElementMenu()),
      contextFlags(contextFlags_),
      dataField(dataField_),
      commandParameter(commandParameter_) {
  // An overlay: the pages below stay drawn (the description's margins keep it so).
  coversScreen = false;
}

TPageContextMenu::~TPageContextMenu() {
  // The items point into the command list and at this page: they go first.
  menu.reset();
}

void TPageContextMenu::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageContextMenu");
  // A reload builds the menu again from a fresh list.
  menu.reset(new TVOZADEzarerElementMenu());
  menu->Create(engine_, this, this, nullptr, nullptr);
  // The old menu is already gone at this point, so none of its items still points at an entry when
  // the list is emptied.
  commands.Vacia();

  TVelmoraEngineInterface& engineFacade = app->Engine();
  TVisor_VelmoraTarvo* viewer = engineFacade.Visor();
  if (dataField == -1) {
    // With this flag the selection is cleared before the list is requested, so the menu is made
    // for no selected object.
    if ((contextFlags & 0x800) && viewer) viewer->SetObjetoSeleccionado(nullptr, -1, true);
    engineFacade.GetContextMenuMapa(commands, contextFlags, viewer ? viewer->GetObjetoSeleccionado() : nullptr);
    menu->RemoveAllChildren();
  } else {
    engineFacade.GetContextMenuPolivData(commands, dataField);
    // The data-field page offers its layout and the removal itself.
    for (int32_t i = commands.Count() - 1; i >= 0; i--) {
      if (!commands.IsValid(i)) continue;
      const int32_t n = commands.At(i)->comanda;
      // Walking from the end keeps the indexes still to come valid: of entries 0 to 4, removing 3
      // moves just entry 4, which was already visited.
      if (n == kCommandFieldLayout || n == kCommandRemoveField) commands.RemoveAndDelete(i);
    }
  }
  // The data field travels as the items' second integer (the dispatcher reads it there).
  app->FillMenuFromCommands(menu.get(), nullptr, &commands, 0, "toolsMenuItemClicked", 0, dataField, 0, false, false);
  if (commands.Count() == 0) ClosePage(false);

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
  if (!lblTitle || !lblElementTitle || !slbSliderBox || !boxItems || !boxSubItems || !boxSubItemsTitle || !lstItems ||
      !lstSubItems || !imgSubItemsTitle || !lblSubItemsTitle || !btnCancel)
    return;  // reported; the engine is ending

  DString title = menu->label;
  engineFacade.Sustituye_Id_Idioma(title);
  lblElementTitle->label = title;
  FillRows(lstItems, menu.get());
  slbSliderBox->SetCurrentIndex(0);
  if (engine_ && engine_->configuration.rightToLeft) boxSubItemsTitle->layout = TVOZADEzarerBoxLayout::HorizontalInverted;
  Relayout();
}

// Empties the rows while the lists can still be reached, then clears the pointers before the base
// class detaches the page. OnCommand and Panel test for null and so can still be called
// afterwards. The menu and the command list stay, since they belong to this object and not to the
// tree.
void TPageContextMenu::Detach() {
  if (lstItems) lstItems->items.Clear(true);
  if (lstSubItems) lstSubItems->items.Clear(true);
  lblTitle = lblElementTitle = boxItems = boxSubItems = imgSubItemsTitle = lblSubItemsTitle = btnCancel = nullptr;
  slbSliderBox = nullptr;
  boxSubItemsTitle = nullptr;
  lstItems = lstSubItems = nullptr;
  TVOZADEzarerElementPage::Detach();
}

// 0 is the main list, 1 the sub-menu; without a slider it counts as the main list.
int32_t TPageContextMenu::Panel() const { return slbSliderBox ? slbSliderBox->layoutCardIndex : 0; }

// Rebuilds a list from the children of a menu. Separators and hidden entries get no row, so row
// and child numbers differ: for A, a separator and B, B is child 2 but row 1. That is why each row
// keeps its item in ownerData, which RowItem reads back.
void TPageContextMenu::FillRows(TVOZADEzarerElementListBox* list, TVOZADEzarerElementBox* fromMenu) {
  if (!list) return;
  list->items.Clear(true);
  list->selectedIndex = -1;
  list->scrollBar.scrollOffset = 0;
  if (!fromMenu) return;
  TVelmoraEngineInterface& engineFacade = app->Engine();
  for (int32_t i = 0; i < fromMenu->childElements.Count(); i++) {
    TVOZADEzarerElement* child = fromMenu->childElements.At(i);
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(child);
    auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    if (entry) {
      if (entry->comanda == kSeparator) continue;
      // Preset to zero, so an entry whose state is not filled in counts as hidden.
      int32_t kind = 0, on = 0;
      uint8_t shown = 0, enabled = 0;
      app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabled);
      if (!shown) continue;  // the command stays in the menu, without a row
      DString text = entry->Nombre();
      engineFacade.Sustituye_Id_Idioma(text);
      text.Elimina_Umpersand();
      text.Primera_Letra_Mayusculas();
      auto* row = new TVOZADEzarerElementListBox::ListBoxItem(text, item->imageBitmap, 0);
      row->ownerData = item;
      row->showCheck = kind == 1;
      row->checked = on != 0;
      row->enabled = enabled != 0;
      row->moreItems = HasSubCommands(item);
      // Children without a command entry get a row below if they raise a command of their own;
      // they use their own label, visibility and enabled state.
      list->items.Add(row);
    } else if (child && !child->onCommand.IsEmpty()) {
      if (!child->visible) continue;
      DString text = child->label;
      text.Primera_Letra_Mayusculas();
      auto* row = new TVOZADEzarerElementListBox::ListBoxItem(text, child->imageBitmap, 0);
      row->ownerData = child;
      if (item) {
        row->checked = item->checked != 0;
        row->showCheck = item->showcheck;
      }
      row->enabled = child->enabled;
      list->items.Add(row);
    }
  }
  // Selects the first enabled row: with row 0 disabled and row 1 enabled, that is 1. If none is
  // enabled, the selection stays at -1 and Choose does nothing.
  if (focusToFirstVisibleElementOnLoad) {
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

TVOZADEzarerElement* TPageContextMenu::RowItem(TVOZADEzarerElementListBox* list) {
  if (!list || !list->items.IsValid(list->selectedIndex)) return nullptr;
  return static_cast<TVOZADEzarerElement*>(list->items.At(list->selectedIndex)->ownerData);
}

// Acts on the selected row of the panel in view. In the main list, a row with a sub-menu fills the
// second panel and slides to it, and the page stays open; other rows run their command and close
// the page.
void TPageContextMenu::Choose() {
  TVOZADEzarerElement* item = nullptr;
  if (Panel() == 0) {
    item = RowItem(lstItems);
    if (!item) return;
    if (HasSubCommands(item)) {
      const TVOZADEzarerElementListBox::ListBoxItem* row = lstItems->items.At(lstItems->selectedIndex);
      FillRows(lstSubItems, SubMenuOf(item));
      lblSubItemsTitle->label = row->text;
      imgSubItemsTitle->imageBitmap = row->image;
      slbSliderBox->SetCurrentIndex(1);
      SetFocusedElement(lstSubItems);
      Relayout();
      Invalidate();
      return;
    }
  } else {
    item = RowItem(lstSubItems);
    if (!item) return;
    if (HasSubCommands(item)) return;  // two levels only
    // Hides the menu before the command of a sub-item runs.
    visible = false;
  }
  auto* menuItem = dynamic_cast<TVOZADEzarerElementMenuItem*>(item);
  auto* entry = menuItem ? static_cast<TItemComanda*>(menuItem->commandItem) : nullptr;
  // This command needs the parameter the page was opened with. It travels in the item's first
  // integer, which OnCommand passes on as the first extra argument.
  if (entry && entry->comanda == kCommandChooseField) menuItem->commandData1 = commandParameter;
  // The item's release raises its command ("toolsMenuItemClicked") as a tap on it would.
  bool handled = false;
  // Raised before ClosePage, so the command is handled while the page is still open.
  item->OnMouseUp(0, 0, 0, handled);
  ClosePage(true);
}

void TPageContextMenu::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    // Showing the page steps the focus on from where Create put it: put it back.
    if (lstItems && focusToFirstVisibleElementOnLoad && lstItems->selectedIndex >= 0) SetFocusedElement(lstItems);
    return;
  }
  if (name == "zarnEngine_datosModificados") return;
  // The lists are missing before Create has found them and after Detach; nothing below could work
  // without them.
  if (!lstItems) {
    command.handled = false;
    return;
  }
  if (name == "menuItemClicked") {
    Choose();
    return;
  }
  if (name == "toolsMenuItemClicked") {
    if (parent) {
      // Hosted in another element: that element may take the choice itself.
      parent->OnCommand(command);
      if (command.handled) return;
      // The parent's refusal left the flag false; it is set back because the page now handles the
      // choice itself.
      command.handled = true;
    }
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
    auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    if (!entry) return;
    // The result event carries the entry as its object, so that the branch at the end can tell
    // which command finished. The entry belongs to the command list, which must not be emptied
    // before then.
    TVOZADEzarerCommand end(this, "toolsMenuItemClickedEnd", static_cast<void*>(entry));
    app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str(), TExtraArg(item->commandData1),
                              TExtraArg(item->commandData2), nullptr, TExtraArg(item->commandData3));
    return;
  }
  if (name == "cancel") {
    // From the sub-menu, cancel goes one step back to the main list, whose rows were not touched;
    // from the main list it closes the page.
    if (Panel() == 1) {
      slbSliderBox->SetCurrentIndex(0);
      SetFocusedElement(lstItems);
      Relayout();
      Invalidate();
    } else {
      ClosePage(false);
    }
    return;
  }
  // A command without an object is taken to be no result, and is given back as unhandled.
  if (!command.object) {
    command.handled = false;
    return;
  }
  // A command's result: it closes the menu when the command succeeded, and the page below
  // hears of it in any case.
  if (command.handled) {
    // The object is read as an entry just under this event name, because the cast is unchecked and
    // another result may carry a different type.
    const auto* entry = name == "toolsMenuItemClickedEnd" ? static_cast<const TItemComanda*>(command.object) : nullptr;
    if (entry && entry->comanda == kCommandQuit) {
      TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
      // Quitting asks for confirmation first. If it is refused, this branch leaves both the engine
      // and the page as they are.
      if (engine && !engine->exiting && viewer && viewer->ConfirmaSalida(1)) {
        app->Engine().RegistraGPS2("----> SHUTDOWN TPageContextMenu::OnLoad", true);
        engine->Exit();
        ClosePage(true);
      }
    } else {
      ClosePage(true);
    }
  }
  if (engine) {
    TVOZADEzarerElementPage* below = nullptr;
    // Stops above index 0, since the bottom page has none below it. With the map at 0 and this
    // menu at 1, the result goes to page 0.
    for (int32_t i = engine->pages.Count() - 1; i > 0; i--)
      if (engine->pages.At(i) == this) below = engine->pages.At(i - 1);
    if (below && below != this) below->OnCommand(command);
  }
  // Set again because the page below was given the same command and may have marked it unhandled.
  command.handled = true;
}
