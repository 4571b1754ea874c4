/*
 * Shows the engine's command lists in two forms: a paged tile menu with a bar of top-level
 * buttons, and a plain list box that opens one page per sub-list. In the tile menu, a bar button
 * clears the level stack and goes through the shared menu command handling as if it were a tile.
 * ShowLevel then rebuilds the tiles from the list it is given, one page at a time. Bar buttons,
 * tiles and list rows carry bare pointers to the engine's entries, which must outlive them. The
 * tile menu keeps its levels when it is created again, while the list box is refilled whenever the
 * engine reports changed data.
 */
#include "pages/menus/PageMenuFarlund.h"

#include <string>
#include <vector>

#include "OndrelApp.h"
#include "controls/ElementButton.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/Commands.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

// Gathers the valid entries in list order; a null list gives an empty result. Entries marked
// "hidden" stay in, so callers that must not show them test for that themselves, and page
// arithmetic counts them.
std::vector<TItemComanda*> PageMenuFarlundEntries(TVectorComandas* list) {
  std::vector<TItemComanda*> out;
  if (!list) return out;
  for (int32_t i = 0; i < list->Count(); i++)
    if (list->IsValid(i)) out.push_back(list->At(i));
  return out;
}

// The picture name of an entry with a suffix ("Small", "OffRoad", ...).
DString IconWith(const TItemComanda* entry, const char* suffix) { return TPageMenu::IconName(entry) + suffix; }

}  // namespace

// ---- TPageMenuFarlund -----------------------------------------------------------------------

TPageMenuFarlund::TPageMenuFarlund(TOndrelApp* app_, int32_t startEntry_)
    : TPageMenu(app_, startEntry_, "pageMenuFarlund") {}

// Points at a list inside the engine, so the caller must not free it. Only the on-road and
// off-road lists are considered here.
TVectorComandas* TPageMenuFarlund::ModeList() {
  TVelmoraEngineInterface& engine_ = app->Engine();
  return OnRoad() ? &engine_.comandasMenuOnRoad : &engine_.comandasMenuOffRoad;
}

// Off-road, the name with "OffRoad" added is tried first and the plain name is the fallback. The
// name is changed only when the off-road picture exists, so afterwards it matches the bitmap
// returned and can be stored beside it. The result is null when the plain picture is missing too.
TDibIG* TPageMenuFarlund::ModeBitmap(DString& name) {
  if (!OnRoad()) {
    const DString offRoad = name + "OffRoad";
    if (TDibIG* bitmap = resourceManager.GetBitmap(offRoad.c_str())) {
      name = offRoad;
      return bitmap;
    }
  }
  return resourceManager.GetBitmap(name.c_str());
}

void TPageMenuFarlund::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  // Runs again on a reload, so every element pointer is looked up afresh; pointers from the
  // earlier build must not be used past this point.
  creations++;
  LoadFromFile(engine_, page_, parent_, "pageMenuFarlund");
  lblTitle = FindById("lblTitle", true);
  boxMenuItems = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxMenuItems", true));
  boxMenuItemTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxMenuItemTemplate", true));
  btnMenuItemNextTemplate = FindById("btnMenuItemNextTemplate", true);
  btnMenuItemBottomTemplate = FindById("btnMenuItemBottomTemplate", true);
  boxButtons = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxButtons", true));
  boxBack = FindById("boxBack", true);
  // ShowLevel uses these elements without testing them, so the build stops before any level is
  // shown. The title, the back box and the next-page template may be missing and are tested where
  // they are used.
  if (!boxMenuItems || !boxMenuItemTemplate || !btnMenuItemBottomTemplate || !boxButtons) return;
  // The template stays in the page only to be cloned, which is why each clone is made visible
  // explicitly.
  boxMenuItemTemplate->visible = false;
  // A table of 3 columns and 2 rows gives 6 cells, the same as the fallback for any other layout.
  itemsPerPage = boxMenuItems->layout == TVOZADEzarerBoxLayout::Table
                     ? boxMenuItems->layoutColumns * boxMenuItems->layoutRows
                     : 6;
  // The bottom bar: one button per top-level entry (of the start entry's sub-list when set).
  boxButtons->RemoveAllChildren();
  if (boxBack) boxBack->visible = false;
  // A reload needs both an earlier full build and a level to return to; otherwise the menu starts
  // afresh below.
  const bool reload = loaded && levels.Count() > 0;
  TVectorComandas* barList = ModeList();
  if (startEntry != -1 && !reload) {
    for (TItemComanda* entry : PageMenuFarlundEntries(barList))
      if (entry->comanda == startEntry && entry->TieneSubLista()) {
        // From here the bar offers the children of the start entry instead of the mode's top
        // level. Without a match that has a sub-list, the mode's list stays.
        barList = entry->subLista;
        break;
      }
  }
  for (TItemComanda* entry : PageMenuFarlundEntries(barList)) {
    if (entry->visibilidad == "hidden") continue;
    TVOZADEzarerElement* button = btnMenuItemBottomTemplate->Clone();
    if (!button) continue;
    button->visible = true;
    button->image = IconWith(entry, "Small");
    button->imageBitmap = resourceManager.GetBitmap(button->image.c_str());
    if (auto* asButton = dynamic_cast<TVOZADEzarerElementButton*>(button)) {
      asButton->imagePressed = button->image + "Pressed";
      asButton->pressedBitmap = resourceManager.GetBitmap(asButton->imagePressed.c_str());
    }
    button->label = BoxLabel(entry->Nombre());
    // The entry travels in tagValue: the reload below reads it back to find the pressed button.
    button->tagValue = reinterpret_cast<intptr_t>(entry);
    button->onCommand = "menuItemBottomClicked";
    boxButtons->AddChild(button, nullptr, nullptr);
  }
  if (reload) {
    for (int32_t i = 0; i < boxButtons->childElements.Count(); i++) {
      TVOZADEzarerElement* button = boxButtons->childElements.At(i);
      auto* entry = reinterpret_cast<TItemComanda*>(button->tagValue);
      // The new buttons have lost their pressed state, so the one whose entry bears the first
      // level's title gets it back.
      button->pressed = entry && titles.Count() > 0 && entry->Nombre() == *titles.At(0) ? 1 : 0;
    }
    // The deepest level is shown again; levels, titles and path are left as they were.
    ShowLevel(levels.At(levels.Count() - 1), nullptr);
    return;
  }
  loaded = true;
  levels.Clear(false);
  titles.Clear(true);
  path.Clear(false);
  // A fresh menu opens on the second bar button (index 1). With fewer than two buttons no level is
  // opened.
  if (boxButtons->childElements.Count() > 1) BottomClicked(boxButtons->childElements.At(1));
}

void TPageMenuFarlund::FillItemBox(const DString& label, const DString& icon, const DString& checkedIcon,
                                   const char* commandName, TItemComanda* entry, TVOZADEzarerElementBox* box) {
  TVOZADEzarerElement* check = box->FindById("imgImageCheck", false);
  TVOZADEzarerElement* uncheck = box->FindById("imgImageUncheck", false);
  TVOZADEzarerElement* image = box->FindById("imgImage", false);
  TVOZADEzarerElement* text = box->FindById("lblLabel", false);
  if (text) text->label = BoxLabel(label);
  box->tagValue = reinterpret_cast<intptr_t>(entry);
  box->onCommand = commandName;
  // On-road, a bitmap the cloned box already has is kept; off-road the lookup is always made,
  // since the off-road form may differ.
  if (image && (!OnRoad() || !image->imageBitmap)) {
    DString name = icon;
    image->imageBitmap = ModeBitmap(name);
    image->image = name;
  }
  // Set before ApplyEntryState, which then has the last word on whether the box is shown and
  // enabled.
  box->visible = true;
  box->isFocusable = true;
  int32_t kind = 0, on = 0;
  ApplyEntryState(entry, box, kind, on);
  // The tick or the empty box says on or off even beside an icon with an "on" form.
  if (check) check->visible = on != 0;
  if (uncheck) uncheck->visible = kind == 1 && on == 0;
  // The checked picture replaces the plain one only if it exists. Off-road, the icon "X" is looked
  // up as "XCheckedOffRoad", then "XChecked"; if both are missing the plain icon stays and the
  // tick alone shows the state.
  if (kind == 1 && on && image) {
    DString checkedName = checkedIcon;
    if (TDibIG* checked = ModeBitmap(checkedName)) {
      image->image = checkedName;
      image->imageBitmap = checked;
    }
  }
}

void TPageMenuFarlund::ShowLevel(TVectorComandas* list, TItemComanda* remembered) {
  // The focus is dropped first because the focused element may be one of the tiles removed below.
  SetFocusedElement(nullptr);
  const std::vector<TItemComanda*> entries = PageMenuFarlundEntries(list);
  pageCount = PageCountFor(static_cast<int32_t>(entries.size()), itemsPerPage);
  // This also makes "next page" go round: on the last of 3 pages the index rises from 2 to 3, is
  // out of range and becomes 0.
  if (pageIndex == -1 || pageIndex >= pageCount) pageIndex = 0;
  // With several pages one cell is kept for the next-page tile. With 6 cells the step is 5, so
  // page index 1 covers entries 5 to 9; the last page runs to the end of the list, and a single
  // page takes every entry.
  const int32_t step = itemsPerPage - 1 > 0 ? itemsPerPage - 1 : 1;
  const size_t begin = static_cast<size_t>(step) * static_cast<size_t>(pageIndex);
  const bool last = pageIndex == pageCount - 1;
  const size_t end = last ? entries.size() : begin + static_cast<size_t>(step);
  std::pair<DString, DString> pointerTargets;
  SavePointerTargets(pointerTargets);
  boxMenuItems->RemoveAllChildren();
  TVOZADEzarerElement* target = nullptr;
  for (size_t i = begin; i < end && i < entries.size(); i++) {
    TItemComanda* entry = entries[i];
    // A hidden entry still uses up its place in the page's range, so a page can show fewer tiles
    // than the step; the fillers below make up for it.
    if (entry->visibilidad == "hidden") continue;
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(boxMenuItemTemplate->Clone());
    if (!box) continue;
    box->visible = true;
    FillItemBox(entry->Nombre(), IconName(entry), IconName(entry) + "Checked", "menuItemClicked", entry, box);
    boxMenuItems->AddChild(box, nullptr, nullptr);
    if (entry == remembered) target = box;
  }
  // With 6 cells and 3 shown tiles, two empty boxes are added and the next-page tile lands in the
  // sixth cell. The loop relies on a new box starting out visible.
  if (pageCount > 1 && btnMenuItemNextTemplate) {
    // Only shown boxes take cells: the fillers count those, so "next" takes the last cell.
    const auto shownBoxes = [this] {
      int32_t n = 0;
      for (int32_t k = 0; k < boxMenuItems->childElements.Count(); k++)
        if (boxMenuItems->childElements.At(k)->visible) n++;
      return n;
    };
    while (shownBoxes() < itemsPerPage - 1) boxMenuItems->AddChild(new TVOZADEzarerElementBox(), nullptr, nullptr);
    if (TVOZADEzarerElement* next = btnMenuItemNextTemplate->Clone()) {
      next->visible = true;
      next->label = engine->Translate("{B9}");
      next->onCommand = "showNextPage";
      boxMenuItems->AddChild(next, nullptr, nullptr);
    }
  }
  if (lblTitle) {
    RetitleLevels();
    DString title = titles.Count() > 0 ? engine->Translate(*titles.At(titles.Count() - 1)) : DString("");
    if (pageCount > 1)
      title += (" " + std::to_string(pageIndex + 1) + "/" + std::to_string(pageCount) + " ").c_str();
    lblTitle->label = title;
  }
  // The bar belongs to the first level; from the second level on the back box takes its place.
  boxButtons->visible = titles.Count() < 2;
  if (boxBack) boxBack->visible = titles.Count() >= 2;
  // Layout comes before the focus and scrolling, which need the new tiles in their final places.
  Relayout();
  if (!engine->HasHardwareMouse() && target) {
    SetFocusedElement(target);
    target->ScrollIntoView();
  }
  RestorePointerTargets(pointerTargets);
  Invalidate();
}

// Emptying the three stacks first makes the tap count as a choice from the top, whatever depth was
// shown. The button itself is passed as sender, so its tagValue supplies the entry.
void TPageMenuFarlund::BottomClicked(TVOZADEzarerElement* button) {
  levels.Clear(false);
  titles.Clear(true);
  path.Clear(false);
  for (int32_t i = 0; i < boxButtons->childElements.Count(); i++)
    boxButtons->childElements.At(i)->pressed = boxButtons->childElements.At(i) == button ? 1 : 0;
  TVOZADEzarerCommand clicked(button, "menuItemClicked");
  HandleMenuCommand(clicked);
}

void TPageMenuFarlund::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "menuItemBottomClicked") {
    if (command.sender) BottomClicked(command.sender);
    return;
  }
  if (name == "menuItemClickedEnd") {
    auto* entry = static_cast<TItemComanda*>(command.object);
    // Worked out before the shared handling, which may change the path or close the page; the
    // reload afterwards is skipped on a closed page.
    const bool status = path.Count() > 0 && entry && entry->comanda == kCommandStatusPage;
    HandleMenuCommand(command);
    if (status && !closed) Reload();
    return;
  }
  if (name == "setModeOnRoad" || name == "setModeOffRoad") {
    const bool wanted = name == "setModeOnRoad";
    // One command number serves both names, so it runs only when the mode in force differs from
    // the one asked for.
    if (OnRoad() != wanted) app->ExecuteCommandNumber(kCommandOnOffRoad);
    if (levels.Count() == 1) {
      levels.Clear(false);
      levels.Add(ModeList());
    }
    if (levels.Count() > 0) ShowLevel(levels.At(levels.Count() - 1), nullptr);
    return;
  }
  if (name == "showNextPage") {
    // No upper check is needed: ShowLevel brings an index past the end back to the first page.
    pageIndex++;
    if (levels.Count() > 0) ShowLevel(levels.At(levels.Count() - 1), nullptr);
    return;
  }
  if (HandleMenuCommand(command)) return;
  // Neither this page nor the shared menu rules know the command, so it is reported as not
  // handled.
  command.result = false;
  command.handled = false;
}

// ---- TPageMenuRaw ---------------------------------------------------------------------------

TPageMenuRaw::TPageMenuRaw(TOndrelApp* app_, TItemComanda* entry_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuRaw"), app(app_), entry(entry_) {}

void TPageMenuRaw::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuRaw");
  lblTitle = FindById("lblTitle", true);
  boxCaption = FindById("boxCaption", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  FillList();
}

// Rebuilds all rows from the entry's sub-list, or from the engine's root menu when the page has no
// entry. The selection is reset, so after a data change the user has to select again.
void TPageMenuRaw::FillList() {
  DString title;
  if (entry) {
    list = entry->subLista;
    title = engine->Translate(entry->Nombre());
  } else {
    list = &app->Engine().ListaMenu();
    title = engine->Translate("{G86}");
  }
  if (lblTitle) lblTitle->label = title;
  if (!lstItems) return;
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  for (TItemComanda* row : PageMenuFarlundEntries(list)) {
    // The row keeps its entry as ownerData, which "ok" reads back; the entry remains the engine's.
    auto* item = new TVOZADEzarerElementListBox::ListBoxItem(row);
    DString text = row->Nombre();
    app->Engine().Sustituye_Id_Idioma(text);
    text.Sustituye('>', ' ');
    text.Saca_Espacios_AntesDespues();
    item->text = text;
    int32_t kind = 0, on = 0;
    uint8_t shown = 0, enabled = 0;
    app->CommandState(row->comanda, row->parametro.c_str(), &kind, &on, &shown, &enabled);
    item->visible = shown != 0;
    item->enabled = enabled != 0;
    item->showCheck = kind == 1;
    // An inverted entry shows its tick while its command is off: on = 0 gives a tick, on = 1 none.
    item->checked = (row->invertido ? on == 0 : on != 0);
    DString icon = TPageMenu::IconName(row);
    // The 3D view has more than two states, so its icon follows the mode: 1 adds "Checked", 2 adds
    // "Checked2", any other keeps the plain icon.
    if (row->comanda == kCommand3DView) {
      const int32_t mode = app->Get3DMode();
      if (mode == 1 || mode == 2) icon = icon + (mode == 1 ? "Checked" : "Checked2");
    }
    item->image = resourceManager.GetBitmap(icon.c_str());
    // Rows carry no description: the list shows the entry's name alone.
    item->description = "";
    lstItems->items.Add(item);
  }
  // Row sizes worked out for the old items no longer apply, so they are dropped before the new
  // layout.
  lstItems->ClearSizeCache();
  Relayout();
  Invalidate();
}

void TPageMenuRaw::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  // "okEnd" is the result event of a command started below; taking it without action leaves the
  // list open after the command has run.
  if (name == "load" || name == "okEnd") return;
  if (name == "zarnEngine_datosModificados") {
    FillList();
    return;
  }
  if (name == "ok") {
    // Without a selection the index is -1, as after each refill, and "ok" does nothing.
    if (!lstItems || lstItems->selectedIndex < 0 || lstItems->selectedIndex >= lstItems->items.Count()) return;
    auto* row = static_cast<TItemComanda*>(lstItems->items.At(lstItems->selectedIndex)->ownerData);
    if (!row) return;
    if (row->TieneSubLista()) {
      // Each sub-list opens as a further page above this one, so "cancel" goes back one level
      // while "returnToMap" closes the whole pile.
      engine->ShowPage(new TPageMenuRaw(app, row));
    } else {
      TVOZADEzarerCommand end(this, "okEnd", static_cast<void*>(row));
      app->ExecuteCommandNumber(row->comanda, &end, -1, TPageMenu::EntryParameter(app, row).c_str());
    }
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  if (name == "returnToMap") {
    engine->ClosePagesUntilFirst(0);
    return;
  }
  command.result = false;
  command.handled = false;
}
