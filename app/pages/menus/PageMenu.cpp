#include "pages/menus/PageMenu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "OndrelApp.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMain.h"
#include "controls/ElementSliderBox.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementVScrollBar.h"
#include "elements/UserState.h"
#include "engine/Commands.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {

constexpr const char* kRoutingMenuParameter = "Windows|WindowsMenus_Rtng";

TVOZADEzarerElementBox* PageMenuAsBox(TVOZADEzarerElement* element) { return dynamic_cast<TVOZADEzarerElementBox*>(element); }

// The entries of a list, null slots left out.
std::vector<TItemComanda*> Entries(TVectorComandas* list) {
  std::vector<TItemComanda*> out;
  if (!list) return out;
  for (int32_t i = 0; i < list->Count(); i++)
    if (list->IsValid(i)) out.push_back(list->At(i));
  return out;
}

bool HiddenByText(const TItemComanda* entry) { return entry->visibilidad == "hidden"; }

}  // namespace

// ---- TPageMenu ------------------------------------------------------------------------------

TPageMenu::TPageMenu(TOndrelApp* app_, int32_t startEntry_) : TPageMenu(app_, startEntry_, "pageMenu") {}

TPageMenu::TPageMenu(TOndrelApp* app_, int32_t startEntry_, const char* description)
    : TVOZADEzarerElementPage(app_->UI(), description),
      app(app_),
      startEntry(startEntry_),
      levels(5, 5, false),
      titles(5, 5),
      path(5, 5, false) {}

TPageMenu::~TPageMenu() = default;

bool TPageMenu::OnRoad() { return app->Engine().Config().modoOnRoad.GetValor() == 1; }

TVectorComandas* TPageMenu::RootList() { return &app->Engine().ListaMenu(); }

int32_t TPageMenu::PageCountFor(int32_t n, int32_t perPage) {
  if (n <= perPage) return 1;
  if (n < 2 * perPage - 1) return 2;
  if (n < 3 * perPage - 2) return 3;
  return 4;
}

DString TPageMenu::IconName(const TItemComanda* entry) {
  if (!entry->icono.IsEmpty()) return entry->icono;
  DString name("pageMenuIcon");
  name += std::to_string(entry->comanda).c_str();
  return name;
}

DString TPageMenu::BoxLabel(const DString& text) {
  DString label = text;
  app->Engine().Sustituye_Id_Idioma(label);
  label.Sustituye('>', ' ');
  // Accelerator marks go; "&&" stays as one '&' ("Tracks && Routes" reads "Tracks & Routes").
  label.Elimina_Umpersand();
  label.Saca_Espacios_AntesDespues();
  return label;
}

bool TPageMenu::EntryShown(TItemComanda* entry) {
  uint8_t shown = 0;
  app->CommandState(entry->comanda, entry->parametro.c_str(), nullptr, nullptr, &shown, nullptr);
  return shown != 0;
}

void TPageMenu::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                       TVOZADEzarerXml*, TFicheroUMB*) {
  creations++;
  LoadFromFile(engine_, page_, parent_, "pageMenu");
  lblTitle = FindById("lblTitle", true);
  boxCaption = FindById("boxCaption", true);
  boxHeader = PageMenuAsBox(FindById("boxHeader", true));
  boxHeaderBackgroundOn = FindById("boxHeaderBackgroundOn", true);
  boxHeaderBackgroundOff = FindById("boxHeaderBackgroundOff", true);
  boxHeaderBackground = FindById("boxHeaderBackground", true);
  btnOnRoad = FindById("btnOnRoad", true);
  btnOffRoad = FindById("btnOffRoad", true);
  btnQuit = FindById("btnQuit", true);
  boxMenuItems = PageMenuAsBox(FindById("boxMenuItems", true));
  boxMenuItemTemplate = PageMenuAsBox(FindById("boxMenuItemTemplate", true));
  boxMenuItemMainTemplate = PageMenuAsBox(FindById("boxMenuItemMainTemplate", true));
  boxSubMenuItems = PageMenuAsBox(FindById("boxSubMenuItems", true));
  boxSubMenuItemTemplate = PageMenuAsBox(FindById("boxSubMenuItemTemplate", true));
  btnCancel = FindById("btnCancel", true);
  btnMap = FindById("btnMap", true);
  boxButtons = PageMenuAsBox(FindById("boxButtons", true));
  sliderMenu = FindById("sliderMenu", true);
  if (!boxMenuItems || !boxMenuItemTemplate || !boxMenuItemMainTemplate || !boxSubMenuItems ||
      !boxSubMenuItemTemplate || !boxHeader)
    return;
  boxMenuItemTemplate->visible = false;
  boxMenuItemMainTemplate->visible = false;
  itemsPerPage = boxMenuItems->layout == TVOZADEzarerBoxLayout::Table
                     ? boxMenuItems->layoutColumns * boxMenuItems->layoutRows
                     : 6;
  TConfig& config = app->Engine().Config();
  subMenuStyle = config.estiloSubmenu.GetValor() == 1;

  TVectorComandas* root = RootList();
  if (loaded && levels.Count() > 0 && root == shownList) {
    // A reload (theme, language or screen change) keeps the user's level and breadcrumb.
    ShowLevel(levels.At(levels.Count() - 1), nullptr);
    FocusKeptTab();
    return;
  }
  loaded = true;
  if (engine->configuration.screenWidth == 240 && engine->configuration.screenHeight == 240 &&
      std::string(engine->configuration.skinName.c_str()).find("lumeth") != std::string::npos) {
    if (TVOZADEzarerElement* image = boxMenuItemTemplate->FindById("imgImage", false)) image->visible = false;
    for (auto& background : boxMenuItemTemplate->backgrounds) background.kind = 2;
  }
  StartLevels(root);
  if (btnQuit && config.ocultarSalir.GetValor()) btnQuit->visible = false;
  FocusKeptTab();
}

void TPageMenu::FocusKeptTab() {
  if (!rebuilding || !keptState) return;
  for (TVOZADEzarerElement* tab : {btnOnRoad, btnOffRoad})
    if (tab && tab->IsShown() && keptState->focus == std::string("#") + tab->id.c_str()) SetFocusedElement(tab);
}

void TPageMenu::ApplyEntryState(TItemComanda* entry, TVOZADEzarerElementBox* box, int32_t& kind, int32_t& on) {
  kind = 0;
  on = 0;
  if (!entry) return;
  uint8_t shown = 0, enabled = 0;
  app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabled);
  box->visible = shown != 0;
  box->enabled = enabled != 0;
  if (entry->invertido) on = on ? 0 : 1;
}

void TPageMenu::ShowMainMenu() {
  startEntry = -1;
  pageIndex = 0;
  StartLevels(RootList());
}

void TPageMenu::StartLevels(TVectorComandas* root) {
  levels.Clear(false);
  titles.Clear(true);
  path.Clear(false);
  shownList = root;
  DString title = engine->Translate("{H163}");
  TVectorComandas* first = root;
  if (startEntry != -1) {
    for (TItemComanda* entry : Entries(root)) {
      if (entry->comanda == startEntry && entry->TieneSubLista()) {
        title = engine->Translate(entry->Nombre());
        first = entry->subLista;
        break;
      }
    }
  }
  levels.Add(first);
  titles.Add(title);
  ShowLevel(first, nullptr);
}

void TPageMenu::FillItemBox(const DString& label, const DString& icon, const DString& checkedIcon,
                            const char* commandName, TItemComanda* entry, TVOZADEzarerElementBox* box) {
  const DString shownLabel = BoxLabel(label);
  if (entry) {
    box->id = DString("eBox:") + entry->GetId2() + "-" + shownLabel;
  } else {
    box->id = box->id + "-" + shownLabel;
  }
  TVOZADEzarerElement* check = box->FindById("imgImageCheck", false);
  TVOZADEzarerElement* uncheck = box->FindById("imgImageUncheck", false);
  TVOZADEzarerElement* image = box->FindById("imgImage", false);
  TVOZADEzarerElement* text = box->FindById("lblLabel", false);
  if (text) text->label = shownLabel;
  box->tagValue = reinterpret_cast<intptr_t>(entry);
  box->onCommand = commandName;
  if (image) {
    image->image = icon;
    image->imageBitmap = resourceManager.GetBitmap(icon.c_str());
  }
  box->visible = true;
  box->isFocusable = true;
  int32_t kind = 0, on = 0;
  ApplyEntryState(entry, box, kind, on);
  // The tick or the empty box says on or off even where the icon has an "on" form of its own:
  // that form alone does not tell a user which of the two they are looking at.
  if (check) check->visible = on != 0;
  if (uncheck) uncheck->visible = kind == 1 && on == 0;
  if (kind == 1 && on && image && image->visible) {
    if (TDibIG* checked = resourceManager.GetBitmap(checkedIcon.c_str())) {
      image->image = checkedIcon;
      image->imageBitmap = checked;
    }
  }
  if (entry && entry->comanda == kCommand3DView && image) {
    const int32_t mode = app->Get3DMode();
    if (mode == 1 || mode == 2) {
      image->image = icon + (mode == 1 ? "Checked" : "Checked2");
      image->imageBitmap = resourceManager.GetBitmap(image->image.c_str());
    }
  }
  // The state backgrounds look their images up again (the clone shares the template's names).
  for (int32_t state : {kStatePressed, kStateDisabled, kStateFocus}) {
    TVOZADEzarerBackground& background = box->backgrounds[state];
    if (!background.imageName.IsEmpty()) background.bitmap = resourceManager.GetBitmap(background.imageName.c_str());
  }
}

void TPageMenu::RetitleLevels() {
  for (int32_t i = 0; i < levels.Count() && i < titles.Count(); i++) {
    TVectorComandas* list = levels.At(i);
    if (i == 0 && startEntry == -1 && list == shownList) {
      *titles.At(0) = engine->Translate("{H163}");
      continue;
    }
    // A level whose entry is not found (the lists were read again) keeps its name.
    for (TItemComanda* entry : Entries(i == 0 ? shownList : levels.At(i - 1))) {
      if (entry->subLista == list) {
        *titles.At(i) = entry->Nombre();
        break;
      }
    }
  }
}

void TPageMenu::SetTitle() {
  if (!lblTitle) return;
  RetitleLevels();
  std::vector<DString> crumbs;
  const int32_t from = startEntry != -1 ? 0 : 1;
  for (int32_t i = from; i < titles.Count() && i <= 5; i++) {
    DString level = engine->Translate(*titles.At(i));
    level.Elimina_Umpersand();
    crumbs.push_back(level);
  }
  DString pages;
  if (pageCount > 1) pages = (" " + std::to_string(pageIndex + 1) + "/" + std::to_string(pageCount) + " ").c_str();
  // The breadcrumb keeps its last levels and the page count: where it is wider than the
  // caption (a narrow screen, a deep level), the first levels give way to an ellipsis.
  int32_t room = engine->configuration.screenWidth - lblTitle->padding.GetLeft() - lblTitle->padding.GetRight();
  if (boxCaption) room -= boxCaption->padding.GetLeft() + boxCaption->padding.GetRight();
  DString title;
  for (size_t first = 0; first < std::max<size_t>(crumbs.size(), 1); first++) {
    title = first > 0 ? "\xE2\x80\xA6" : "";
    for (size_t i = first; i < crumbs.size(); i++) {
      if (!title.IsEmpty()) title += " > ";
      title += crumbs[i];
    }
    title += pages;
    TVOZADEzarerTextSize size;
    engine->MeasureText(size, lblTitle->font, title, -1, 0);
    if (size.width <= room) break;
  }
  lblTitle->label = title;
}

void TPageMenu::FocusAfterBuild(TVOZADEzarerElement* target) {
  // The new boxes are placed first: scrolling one into view needs its place. With a mouse
  // too, a level shows where the keys act and Return runs its entry at once.
  Layout();
  // An entry the engine hides keeps its box, hidden: the first tile shown stands for it.
  if (target && !(target->visible && target->enabled)) {
    TVOZADEzarerElement* first = FirstTile();
    if (first) target = first;
  }
  if (target && target->visible) {
    SetFocusedElement(target);
    target->ScrollIntoView();
  }
  shownState = LevelState();
}

std::string TPageMenu::LevelState() {
  std::string state;
  if (levels.Count() == 0) return state;
  for (TItemComanda* entry : Entries(levels.At(levels.Count() - 1))) {
    int32_t kind = 0, on = 0;
    uint8_t shown = 0, enabled = 0;
    app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabled);
    state += BoxLabel(entry->Nombre()).c_str();
    state += '\t' + std::to_string(kind) + std::to_string(on) + std::to_string(shown) + std::to_string(enabled) +
             (HiddenByText(entry) ? "h" : "") + '\n';
  }
  return state + std::to_string(app->Get3DMode()) + (OnRoad() ? "r" : "");
}

void TPageMenu::RefreshLevel() {
  if (levels.Count() == 0 || LevelState() == shownState) return;
  TVOZADEzarerElement* focus = focusedElement;
  const bool onTile = focus && focus->onCommand == "menuItemClicked";
  const bool onNextPage = focus && focus->onCommand == "showNextPage";
  auto* entry = onTile ? reinterpret_cast<TItemComanda*>(focus->tagValue) : nullptr;
  // A button of the page (Map, Quit, a mode tab) outlives the tiles made again.
  TVOZADEzarerElement* button = focus && !onTile && !onNextPage ? focus : nullptr;
  ShowLevel(levels.At(levels.Count() - 1), entry);
  if (button && button->visible && button->enabled && button->isFocusable) {
    SetFocusedElement(button);
  } else if (onNextPage) {
    VectorP<TVOZADEzarerElement> all(5, 5, false);
    CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++)
      if (all.At(i)->onCommand == "showNextPage" && all.At(i)->IsShown()) {
        SetFocusedElement(all.At(i));
        break;
      }
    all.Clear(false);
  }
}

std::vector<size_t> TPageMenu::PageStarts(const std::vector<TItemComanda*>& entries) {
  int32_t n = 0;
  for (TItemComanda* entry : entries)
    if (EntryShown(entry)) n++;
  const int32_t count = PageCountFor(n, itemsPerPage);
  // With more than one page, a page starts at every (itemsPerPage - 1)-th visible entry; only
  // the first count starts count, so the last page runs to the end.
  std::vector<size_t> starts{0};
  if (count > 1) {
    // A box of fewer than two slots (a table of 0 columns) starts a page at every entry.
    const int32_t step = itemsPerPage - 1 > 0 ? itemsPerPage - 1 : 1;
    starts.clear();
    int32_t visibleIndex = 0;
    for (size_t i = 0; i < entries.size(); i++) {
      if (!EntryShown(entries[i])) continue;
      if (visibleIndex % step == 0 && static_cast<int32_t>(starts.size()) < count) starts.push_back(i);
      visibleIndex++;
    }
    if (starts.empty()) starts.push_back(0);
  }
  return starts;
}

int32_t TPageMenu::PageOfEntry(TVectorComandas* list, const TItemComanda* entry) {
  const std::vector<TItemComanda*> entries = Entries(list);
  const auto at = std::find(entries.begin(), entries.end(), entry);
  if (at == entries.end()) return 0;
  const size_t index = static_cast<size_t>(at - entries.begin());
  const std::vector<size_t> starts = PageStarts(entries);
  int32_t page = 0;
  for (size_t k = 0; k < starts.size(); k++)
    if (starts[k] <= index) page = static_cast<int32_t>(k);
  return page;
}

void TPageMenu::ShowLevel(TVectorComandas* list, TItemComanda* remembered) {
  SetFocusedElement(nullptr);
  const std::vector<TItemComanda*> entries = Entries(list);
  TVOZADEzarerElement* target = nullptr;
  std::pair<DString, DString> pointerTargets;
  if (subMenuStyle && levels.Count() > 1) {
    boxMenuItemMainTemplate->visible = false;
    boxMenuItems->visible = false;
    boxSubMenuItems->visible = true;
    boxSubMenuItems->RemoveAllChildren();
    for (TItemComanda* entry : entries) {
      auto* box = PageMenuAsBox(boxSubMenuItemTemplate->Clone());
      if (!box) continue;
      box->visible = true;
      FillItemBox(entry->Nombre(), IconName(entry), IconName(entry) + "Checked", "menuItemClicked", entry, box);
      boxSubMenuItems->AddChild(box, nullptr, nullptr);
      if (entry == remembered && box->enabled) target = box;
    }
    // A level opens on its first entry that runs: one the engine disables (Pause with nothing
    // recorded) is passed over for the next, rather than for Map, which leaves the menu.
    if (!target) target = FirstTile();
    if (!target) target = btnMap;
  } else {
    const std::vector<size_t> starts = PageStarts(entries);
    pageCount = static_cast<int32_t>(starts.size());
    if (pageIndex == -1 || pageIndex >= pageCount) pageIndex = 0;
    const size_t begin = static_cast<size_t>(pageIndex) < starts.size() ? starts[static_cast<size_t>(pageIndex)] : 0;
    const size_t end = static_cast<size_t>(pageIndex) + 1 < starts.size() ? starts[static_cast<size_t>(pageIndex) + 1]
                                                                          : entries.size();
    boxMenuItems->visible = true;
    boxSubMenuItems->visible = false;
    SavePointerTargets(pointerTargets);
    boxMenuItems->RemoveAllChildren();
    const bool rootTop = startEntry == -1 && levels.Count() == 1;
    for (size_t i = begin; i < end && i < entries.size(); i++) {
      TItemComanda* entry = entries[i];
      if (HiddenByText(entry)) continue;
      TVOZADEzarerElementBox* source = rootTop && i == 0 ? boxMenuItemMainTemplate : boxMenuItemTemplate;
      auto* box = PageMenuAsBox(source->Clone());
      if (!box) continue;
      box->visible = true;
      FillItemBox(entry->Nombre(), IconName(entry), IconName(entry) + "Checked", "menuItemClicked", entry, box);
      boxMenuItems->AddChild(box, nullptr, nullptr);
      if (entry == remembered && box->enabled) target = box;
    }
    TVOZADEzarerElement* nextBox = nullptr;
    if (pageCount > 1) {
      // The table places only the shown boxes (an entry the engine hides leaves its box out of
      // the grid), so the fillers count shown boxes: the next-page box then always takes the
      // last cell.
      const auto shownBoxes = [this] {
        int32_t n = 0;
        for (int32_t k = 0; k < boxMenuItems->childElements.Count(); k++)
          if (boxMenuItems->childElements.At(k)->visible) n++;
        return n;
      };
      while (shownBoxes() < itemsPerPage - 1) {
        auto* filler = new TVOZADEzarerElementBox();
        boxMenuItems->AddChild(filler, nullptr, nullptr);
      }
      if (auto* box = PageMenuAsBox(boxMenuItemTemplate->Clone())) {
        box->visible = true;
        // Forward is to the left in a right-to-left menu, where the skin has that picture.
        const bool inverse = engine->configuration.rightToLeft && resourceManager.GetBitmap("pageMenuIcon-2Inverse");
        FillItemBox(engine->Translate("{B9}"), inverse ? "pageMenuIcon-2Inverse" : "pageMenuIcon-2",
                    inverse ? "pageMenuIcon-2InversePressed" : "pageMenuIcon-2Pressed", "showNextPage", nullptr, box);
        boxMenuItems->AddChild(box, nullptr, nullptr);
        nextBox = box;
      }
    }
    if (!target) target = FirstTile();
    if (!target) target = nextBox;
    if (!target) target = btnMap;
  }
  SetTitle();
  // Header and buttons.
  const bool rootTop = levels.Count() == 1 && startEntry == -1;
  const bool onRoad = OnRoad();
  if (rootTop) {
    boxHeader->visible = true;
    if (boxCaption) boxCaption->visible = false;
    if (btnCancel) btnCancel->visible = false;
    const bool onRoadMaps = app->Engine().HayMapasRutablesOnRoad();
    if (boxHeaderBackgroundOn) boxHeaderBackgroundOn->enabled = onRoadMaps;
    if (boxHeaderBackgroundOff) boxHeaderBackgroundOff->enabled = true;
    if (btnOnRoad) btnOnRoad->enabled = onRoadMaps;
    if (btnOffRoad) btnOffRoad->enabled = true;
  } else {
    boxHeader->visible = false;
    if (boxCaption) boxCaption->visible = true;
    if (btnCancel) btnCancel->visible = true;
  }
  if (btnMap) btnMap->visible = startEntry == -1;
  TVOZADEzarerElement* current = onRoad ? btnOnRoad : btnOffRoad;
  TVOZADEzarerElement* other = onRoad ? btnOffRoad : btnOnRoad;
  if (current) {
    current->pressed = 1;
    current->isFocusable = false;
  }
  if (other) other->pressed = 0;
  // The tabs keep their places: the pressed one (filled, in the page file) is the mode in
  // force; a tab that changed sides with the mode would leave the user reading the other one
  // as chosen.
  FocusAfterBuild(target);
  RestorePointerTargets(pointerTargets);
  Invalidate();
}

TVOZADEzarerElement* TPageMenu::FirstTile() {
  TVOZADEzarerElementBox* tiles = boxSubMenuItems && boxSubMenuItems->visible ? boxSubMenuItems : boxMenuItems;
  if (!tiles || !tiles->visible) return nullptr;
  for (int32_t i = 0; i < tiles->childElements.Count(); i++) {
    TVOZADEzarerElement* tile = tiles->childElements.At(i);
    if (tile->visible && tile->enabled && tile->isFocusable) return tile;
  }
  return nullptr;
}

void TPageMenu::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (key >= VK_LEFT && key <= VK_DOWN && !focusedElement && !avoidChangeFocus) {
    // Nothing focused yet (a pointer opened the menu): the first arrow starts on the first
    // tile, where the user looks, rather than on a button at either end of the page.
    if (TVOZADEzarerElement* tile = FirstTile()) {
      SetFocusedElement(tile);
      handled = handled2 = true;
      return;
    }
  }
  if (key == VK_RETURN || key == VK_SPACE) {
    TVOZADEzarerElement* focus = focusedElement;
    if (focus && !focus->onCommand.IsEmpty()) {
      focus->RaiseCommand(focus->onCommand.c_str(), 0, 0, false);
      handled = true;
      return;
    }
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageMenu::RunEntry(TItemComanda* entry) {
  TVOZADEzarerCommand end(this, "menuItemClickedEnd", static_cast<void*>(entry));
  const int32_t pagesBefore = engine->pages.Count();
  pageOpened = false;
  noticeOpened = false;
  app->ExecuteCommandNumber(entry->comanda, &end, -1, EntryParameter(app, entry).c_str());
  pageOpened = !closed && engine->pages.Count() > pagesBefore && engine->GetTopPage() != this;
  // A notice with its one OK button (information, a warning, an error) answers nothing the
  // user chose: once read, the user is back where the entry was.
  if (pageOpened) {
    const auto* box = dynamic_cast<const TPageMessageBox*>(engine->GetTopPage());
    noticeOpened = box && box->style >= 0 && box->style <= 2;
  }
}

DString TPageMenu::EntryParameter(TOndrelApp* app, const TItemComanda* entry) {
  // The 3D view tile is ticked while the map is in 3D (either of its two 3D views): a tap turns
  // the 3D view off or on, as the tick says, where the map's button steps through 2D, 3D and
  // 3D with buildings.
  if (entry->comanda == kCommand3DView && entry->parametro.IsEmpty()) return DString(app->Get3DMode() != 0 ? "0" : "1");
  return entry->parametro;
}

void TPageMenu::Rule3006() {
  if (path.Count() == 0) return;
  TItemComanda* last = path.At(path.Count() - 1);
  if (last->comanda == kCommandNavigationMenu && returnedFromCommand) app->ExecuteCommandNumber(kCommandReturnToMap);
}

bool TPageMenu::HandleMenuCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return true;
  if (name == "menuItemClicked") {
    TVOZADEzarerElement* sender = command.sender;
    auto* entry = sender ? reinterpret_cast<TItemComanda*>(sender->tagValue) : nullptr;
    if (!entry) return true;
    SetFocusedElement(sender);
    path.Add(entry);
    if (entry->TieneSubLista()) {
      levels.Add(entry->subLista);
      titles.Add(entry->Nombre());
      pageIndex = 0;
      ShowLevel(entry->subLista, nullptr);
    } else {
      RunEntry(entry);
    }
    return true;
  }
  if (name == "menuItemClickedEnd") {
    if (path.Count() == 0) return true;
    TItemComanda* remembered = path.At(path.Count() - 1);
    path.Remove(path.Count() - 1);
    auto* entry = static_cast<TItemComanda*>(command.object);
    // A page the entry opened and the user left without a choice (Escape, Cancel: closed with
    // result 0) leads back to the level it was opened from, as any back step does.
    const bool leftWithoutChoice = pageOpened && (command.result == 0 || noticeOpened);
    pageOpened = false;
    noticeOpened = false;
    if (command.handled && entry && !leftWithoutChoice) {
      const int32_t n = entry->comanda;
      if (n == kCommandNightMode || n == kCommandOnOffRoad || n == kCommandResetSettings ||
          (n == kCommandMenus && entry->parametro == kRoutingMenuParameter))
        Reload();
      if (ComandaCierraMenu(n)) {
        ClosePage(true);
        return true;
      }
    }
    if (levels.Count() > 0) ShowLevel(levels.At(levels.Count() - 1), remembered);
    returnedFromCommand = true;
    return true;
  }
  if (name == "setModeOnRoad" || name == "setModeOffRoad") {
    const bool wanted = name == "setModeOnRoad";
    // Where the user left the focus: a tile (by the command it runs, which the other mode's
    // menu may run too) or a button of the page (the tab pressed by keys). The switch rebuilds
    // the page, so by ids, not by the elements.
    const TVOZADEzarerElement* focus = focusedElement;
    const bool onTile = focus && focus->onCommand == "menuItemClicked" && focus->tagValue != 0;
    const DString tileCommand = onTile ? reinterpret_cast<TItemComanda*>(focus->tagValue)->GetId2() : DString();
    const DString buttonId = focus && !onTile && focus->onCommand != "showNextPage" ? focus->id : DString();
    if (OnRoad() != wanted) app->ExecuteCommandNumber(kCommandOnOffRoad);
    // At the top level the tiles become the menu of the mode now set, and the header shows
    // that mode as the current one.
    if (levels.Count() == 1 && startEntry == -1) {
      pageIndex = 0;
      StartLevels(RootList());
      // The focus stays where the user put it: on the tile of the same command when the new
      // menu has one (on the page of the menu that shows it), on the same button otherwise.
      TItemComanda* same = nullptr;
      for (TItemComanda* entry : Entries(levels.At(0)))
        if (!same && !tileCommand.IsEmpty() && entry->GetId2() == tileCommand && EntryShown(entry)) same = entry;
      TVOZADEzarerElement* button = buttonId.IsEmpty() ? nullptr : FindById(buttonId.c_str(), true);
      if (same) {
        pageIndex = PageOfEntry(levels.At(0), same);
        ShowLevel(levels.At(0), same);
      } else if (button && button->IsShown()) {
        // The tab pressed is the mode in force now: the focus stays on it all the same.
        SetFocusedElement(button);
      }
    }
    return true;
  }
  if (name == "zarnEngine_datosModificados") {
    RefreshLevel();
    return true;
  }
  if (name == "cancel") {
    if (levels.Count() > 0) {
      levels.Remove(levels.Count() - 1);
      titles.RemoveAndDelete(titles.Count() - 1);
    }
    Rule3006();
    if (levels.Count() > 0) {
      TItemComanda* popped = nullptr;
      if (path.Count() > 0) {
        popped = path.At(path.Count() - 1);
        path.Remove(path.Count() - 1);
      }
      // Back on the page of the level that holds the entry the user came down by (Back from a
      // level opened on the second page of its parent leads to that second page).
      pageIndex = PageOfEntry(levels.At(levels.Count() - 1), popped);
      ShowLevel(levels.At(levels.Count() - 1), popped);
    } else {
      ClosePage(false);
    }
    return true;
  }
  if (name == "showPageRadarsEnd") {
    ClosePage(true);
    if (TPageMain* main = app->MainPage()) {
      TVOZADEzarerCommand forward(this, "showPageRadarsEnd");
      main->OnCommand(forward);
    }
    return true;
  }
  if (name == "quit") {
    app->ExecuteCommandNumber(kCommandQuit);
    return true;
  }
  if (name == "returnToMap") {
    Rule3006();
    ClosePage(false);
    return true;
  }
  return false;
}

void TPageMenu::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "showNextPage") {
    pageIndex++;
    if (auto* slider = dynamic_cast<TVOZADEzarerElementSliderBox*>(sliderMenu)) {
      slider->forceSlideSamePage = true;
      slider->SetCurrentIndex(0);
    }
    if (levels.Count() > 0) ShowLevel(levels.At(levels.Count() - 1), nullptr);
    return;
  }
  if (command.name == "pageSizeChanged") {
    if (btnQuit && app->Engine().Config().ocultarSalir.GetValor()) btnQuit->visible = false;
    return;
  }
  if (HandleMenuCommand(command)) return;
  command.result = false;
  command.handled = false;
}

// ---- TPageMenu3 -----------------------------------------------------------------------------

TPageMenu3::TPageMenu3(TOndrelApp* app_, int32_t startEntry_) : TPageMenu(app_, startEntry_, "pageMenu3") {}

void TPageMenu3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                        TVOZADEzarerXml*, TFicheroUMB*) {
  creations++;
  LoadFromFile(engine_, page_, parent_, "pageMenu3");
  lblTitle = FindById("lblTitle", true);
  boxCaption = FindById("boxCaption", true);
  boxContainer = PageMenuAsBox(FindById("boxContainer", true));
  boxMenuItems = PageMenuAsBox(FindById("boxMenuItems", true));
  boxMenuItemTemplate = PageMenuAsBox(FindById("boxMenuItemTemplate", true));
  boxMenuItemTemplateLevel3 = PageMenuAsBox(FindById("boxMenuItemTemplateLevel3", true));
  btnCancel = FindById("btnCancel", true);
  btnMap = FindById("btnMap", true);
  btnDown = FindById("btnDown", true);
  btnUp = FindById("btnUp", true);
  boxButtons = PageMenuAsBox(FindById("boxButtons", true));
  if (!boxMenuItems || !boxMenuItemTemplate || !boxMenuItemTemplateLevel3) return;
  boxMenuItemTemplate->visible = false;
  boxMenuItemTemplateLevel3->visible = false;
  if (boxContainer && boxContainer->scrollBar) boxContainer->scrollBar->showTrackBar = false;
  pageCount = 1;
  TVectorComandas* root = RootList();
  if (loaded && levels.Count() > 0 && root == shownList) {
    ShowLevel(levels.At(levels.Count() - 1), nullptr);
    return;
  }
  loaded = true;
  StartLevels(root);
}

void TPageMenu3::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "scrollUp" || command.name == "scrollDown") {
    // The buttons stand in for the scroll bar's arrows, whose own bar is hidden.
    if (boxContainer && boxContainer->scrollBar) {
      bool handled = false, handled2 = false;
      boxContainer->scrollBar->OnKeyDown(command.name == "scrollUp" ? VK_UP : VK_DOWN, handled, handled2);
      if (handled) boxContainer->Invalidate();
    }
    return;
  }
  TPageMenu::OnCommand(command);
}

void TPageMenu3::FillItemBox(const DString& label, const DString& icon, const DString& checkedIcon,
                             const char* commandName, TItemComanda* entry, TVOZADEzarerElementBox* box) {
  const DString shownLabel = BoxLabel(label);
  box->id = entry ? DString("eBox:") + entry->GetId2() + "-" + shownLabel : box->id + "-" + shownLabel;
  TVOZADEzarerElement* image = box->FindById("imgImage", false);
  TVOZADEzarerElement* text = box->FindById("lblLabel", false);
  if (text) text->label = shownLabel;
  box->tagValue = reinterpret_cast<intptr_t>(entry);
  box->onCommand = commandName;
  if (image) {
    image->image = icon;
    image->imageBitmap = resourceManager.GetBitmap(icon.c_str());
  }
  box->visible = true;
  box->isFocusable = true;
  if (!entry) return;
  int32_t kind = 0, on = 0;
  ApplyEntryState(entry, box, kind, on);
  if (kind == 1 && on && image && image->visible) {
    if (TDibIG* checked = resourceManager.GetBitmap(checkedIcon.c_str())) {
      image->image = checkedIcon;
      image->imageBitmap = checked;
    }
  }
  if (entry->comanda == kCommand3DView && image) {
    const int32_t mode = app->Get3DMode();
    if (mode == 1 || mode == 2) {
      image->image = icon + (mode == 1 ? "Checked" : "Checked2");
      image->imageBitmap = resourceManager.GetBitmap(image->image.c_str());
    }
  }
}

void TPageMenu3::ShowLevel(TVectorComandas* list, TItemComanda* remembered) {
  SetFocusedElement(nullptr);
  pageCount = 1;
  pageIndex = 0;
  std::pair<DString, DString> pointerTargets;
  SavePointerTargets(pointerTargets);
  boxMenuItems->RemoveAllChildren();
  const bool grid = levels.Count() < 3;
  boxMenuItems->layout = grid ? TVOZADEzarerBoxLayout::Flow : TVOZADEzarerBoxLayout::Vertical;
  TVOZADEzarerElementBox* source = grid ? boxMenuItemTemplate : boxMenuItemTemplateLevel3;
  TVOZADEzarerElement* target = nullptr;
  for (TItemComanda* entry : Entries(list)) {
    if (HiddenByText(entry)) continue;
    auto* box = PageMenuAsBox(source->Clone());
    if (!box) continue;
    box->visible = true;
    FillItemBox(entry->Nombre(), IconName(entry), IconName(entry) + "Checked", "menuItemClicked", entry, box);
    boxMenuItems->AddChild(box, nullptr, nullptr);
    if (entry == remembered && box->enabled) target = box;
  }
  if (grid) {
    // Full rows: 3 across in landscape, 2 in portrait.
    const bool landscape = engine->configuration.screenWidth >= engine->configuration.screenHeight;
    const int32_t count = boxMenuItems->childElements.Count();
    int32_t fillers = 0;
    if (landscape)
      fillers = count % 3 == 2 ? 1 : count % 3 == 1 ? 2 : 0;
    else
      fillers = count % 2;
    for (int32_t i = 0; i < fillers; i++) {
      auto* filler = PageMenuAsBox(boxMenuItemTemplate->Clone());
      if (!filler) break;
      filler->RemoveAllChildren();
      filler->visible = true;
      filler->id = "boxMenuItemFiller";
      filler->onCommand = "";
      filler->isFocusable = false;
      boxMenuItems->AddChild(filler, nullptr, nullptr);
    }
  }
  if (!target) target = FirstTile();
  if (!target) target = btnMap;
  SetTitle();
  if (btnCancel) btnCancel->visible = true;
  if (boxCaption) boxCaption->visible = true;
  if (boxButtons) boxButtons->visible = true;
  if (btnMap) btnMap->visible = startEntry == -1;
  if (boxButtons && btnMap && !btnMap->visible) boxButtons->align = kEnd;
  FocusAfterBuild(target);
  RestorePointerTargets(pointerTargets);
  Invalidate();
}
