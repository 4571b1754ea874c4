// The data tree's rows: building, the children query, search, collapse, the path of the
// selected row and the refresh after a data change.
#include <cstring>

#include "OndrelApp.h"
#include "Services.h"
#include "SysUtils.h"
#include "TextHelpers.h"
#include "elements/ElementBox.h"
#include "engine/ElementosDatos.h"
#include "engine/Elements.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"
#include "pages/ItemCount.h"
#include "pages/files/PageArbolDeDatos.h"
#include "CommandArgs.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int32_t kIconSize = 32;
const char* const kIconStrip = "elements32_od";

}  // namespace

// ---- TTreeItem -----------------------------------------------------------------------------

TTreeItem::TTreeItem(TPageArbolDeDatos* page_, TElementoGPS* element) : ListBoxItem(element), page(page_) {
  userValue = reinterpret_cast<intptr_t>(element);
}

// Runs its body once per row; later calls return at once unless force is set. The flag goes up
// before the element is checked, so a row whose element the page does not know keeps no image
// until a forced call.
void TTreeItem::EnsureLoaded(bool force) {
  if (loadedFlag && !force) return;
  loadedFlag = true;
  TElementoGPS* element = Element();
  if (!page || !page->Knows(element)) return;
  // The element's own bitmap wins, then a frame of the icon strip for an icon index of 0 or more,
  // and last the bitmap looked up by name.
  if (const TDibIG* own = element->GetBitmapFila())
    image = const_cast<TDibIG*>(own);
  else if (element->GetIcono() >= 0)
    image = page->resourceManager.GetImageListFrame(kIconStrip, element->GetIcono(), kIconSize, kIconSize, false);
  else
    image = page->resourceManager.GetBitmap(element->GetNombreBitmap().c_str());
  treeNode = element->TieneHijos();
}

// ---- queries -------------------------------------------------------------------------------

TTreeItem* TPageArbolDeDatos::Row(int32_t index) const {
  // An index out of range, including the -1 that RowOf gives, yields nullptr, so
  // Row(RowOf(element)) needs no check in between.
  if (!lstItems || !lstItems->items.IsValid(index)) return nullptr;
  return static_cast<TTreeItem*>(lstItems->items.At(index));
}

TTreeItem* TPageArbolDeDatos::SelectedRow() const { return lstItems ? Row(lstItems->selectedIndex) : nullptr; }

int32_t TPageArbolDeDatos::RowOf(const TElementoGPS* element) const {
  // Only pointers are compared and the element is never read, so the lookup itself does not need a
  // live element.
  if (!lstItems || !element) return -1;
  for (int32_t i = 0; i < lstItems->items.Count(); i++)
    if (lstItems->items.At(i)->ownerData == element) return i;
  return -1;
}

// Call this before using a stored element pointer: the viewer decides when there is one, otherwise
// the element class's own check does.
bool TPageArbolDeDatos::Knows(const TElementoGPS* element) const {
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  return viewer ? viewer->AceptaElemento(element) : TElementoGPS::EsValido(element);
}

bool TPageArbolDeDatos::KindAllowed(const TElementoGPS* element) const {
  if (!element) return false;
  // Without a filter every non-null element passes; with a filter set but no kinds in it, none
  // does.
  if (!hasTypeFilter) return true;
  for (int32_t kind : typeFilter)
    if (kind == element->GetTipo()) return true;
  return false;
}

// ---- building ------------------------------------------------------------------------------

TTreeItem* TPageArbolDeDatos::MakeRow(TElementoGPS* child, int32_t level) {
  auto* row = new TTreeItem(this, child);
  // The trimmed name is the text that the search, OpenPath and RefreshPath all work with.
  row->text = Trimmed(child->GetNombre());
  row->level = level;
  row->hasDescription = child->GetDescripcionFila(row->description);
  if (mode != 1 && child->TieneCheck()) {
    row->showCheck = true;
    row->checked = child->GetCheck();
  }
  // A hidden element still gets a row, so list indexes count rows that are not shown.
  row->visible = !child->GetOculto();
  return row;
}

void TPageArbolDeDatos::AddRootRow() {
  if (!lstItems || !root || !Knows(root)) return;
  TTreeItem* row = MakeRow(root, 0);
  row->expanded = root->GetExpandido();
  lstItems->items.Add(row);
}

void TPageArbolDeDatos::UndoExpandedSet() {
  // Goes backwards because an element can be recorded twice by successive searches. With entries
  // closed, then open, the older one is written last and the element ends closed, as before the
  // first search.
  for (int32_t i = expandedSet.Count() - 1; i >= 0; i--) {
    const ElemExpandido* e = expandedSet.Get(i);
    if (e && Knows(e->element)) e->element->SetExpandido(e->expanded);
  }
  expandedSet.Clear(true);
}

// Inserts the children depth first from index at and returns the index after the last row added,
// which the caller uses as its next position. anyVisible tells the parent level whether any direct
// child row ended up visible.
int32_t TPageArbolDeDatos::InsertChildren(TElementoGPS* element, int32_t at, int32_t level, bool callback,
                                          bool& anyVisible) {
  anyVisible = false;
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (!viewer || !lstItems) return at;
  const bool search = !searchText.IsEmpty();
  VectorP<TElementoGPS> children(64, 1024, false);
  TObtenHijosParams params;
  params.conOcultos = queryOption ? 1 : 0;
  TConfig& config = app->Engine().Config();
  // The context flag forces 1; otherwise compact lists force 0, and only then does the expanded
  // lists setting count.
  params.expandirListas = (contextFlags & 0x08) ? 1 : config.listasCompactas.GetValor() ? 0
                                                   : (config.listasExpandidas.GetValor() ? 1 : 0);
  hasChildrenAnswer = viewer->Tree_Obten_Hijos(element, children, params, callback ? &ChildrenChanged : nullptr, this);
  if (engine) engine->WakeIfAnimating();
  if (level >= 0 && level < 10) levelValues[level] = params.valorNivel;
  // Must come before the loop, which reads GetExpandido: with the search text gone, the tree opens
  // by the states it had before searching.
  if (!search) UndoExpandedSet();

  DString upper;
  BMString pattern;
  if (search) {
    upper = searchText;
    upper.A_Mayusculas(true);
    pattern.Init(upper.c_str());
  }
  const bool parentIsFile = element->GetTipo() == TElementoGPS::kTipoArchivoDatos;
  int32_t index = at;
  for (int32_t i = 0; i < children.Count(); i++) {
    TElementoGPS* child = children.At(i);
    if (!child) continue;
    TTreeItem* row = MakeRow(child, level);
    lstItems->items.Add(row, index);
    index++;
    if (search) {
      DString name = row->text;
      name.A_Mayusculas(true);
      // Both sides are upper case, so case does not matter: "map" is found in "Roadmap" at
      // position 4. Position 0 is a match too.
      const bool match = name.search(pattern) >= 0;
      if (!match) row->visible = false;
      const auto remember = [&] {
        ElemExpandido e;
        // The state has to be recorded before SetExpandido changes it, or the undo would bring
        // back the search's own value.
        e.element = child;
        e.expanded = child->GetExpandido();
        expandedSet.Add(e);
      };
      if (child->GetCheck()) {
        remember();
        child->SetExpandido(true);
      }
      if (parentIsFile) row->visible = true;
      // A data file whose name does not match is closed, so the recursion below skips its
      // contents. If it is checked, its original state was already recorded above.
      if (child->GetTipo() == TElementoGPS::kTipoArchivoDatos && !match && child->GetExpandido()) {
        if (!child->GetCheck()) remember();
        child->SetExpandido(false);
      }
    }
    if (child->GetExpandido()) {
      row->expanded = true;
      bool below = false;
      index = InsertChildren(child, index, level + 1, callback, below);
      // A row that does not match is shown when something beneath it is, so a match three levels
      // down keeps its chain of parents.
      if (search && !row->visible && below) row->visible = true;
    }
    // Tested after the recursion, so that a row made visible by its descendants also counts for
    // the level above.
    if (row->visible) anyVisible = true;
  }
  return index;
}

// Only inserts rows and never removes old ones, so the element's child rows must be gone
// beforehand, or they would appear twice. An element without a row gets its children at the end of
// the list, at level 0.
void TPageArbolDeDatos::LoadChildren(TElementoGPS* element, bool callback) {
  if (!lstItems || !element || !Knows(element)) return;
  element->SetExpandido(true);
  const int32_t rowIndex = RowOf(element);
  int32_t at = lstItems->items.Count(), level = 0;
  if (TTreeItem* row = Row(rowIndex)) {
    at = rowIndex + 1;
    level = row->level + 1;
    row->expanded = true;
  }
  const int32_t selected = lstItems->selectedIndex;
  bool anyVisible = false;
  const int32_t end = InsertChildren(element, at, level, callback, anyVisible);
  // Keeps the same row selected: with row 7 selected and 4 rows inserted at 3, the selection
  // becomes 11.
  if (selected >= at) lstItems->selectedIndex = selected + (end - at);
  // OpenPath calls back into this method for each node it opens; openingPath_ stops it from
  // starting again inside itself.
  if (searchText.IsEmpty() && !pathText.IsEmpty() && lstItems->items.Count() > 0 && !openingPath_) OpenPath();
  UpdateInfo();
  Relayout();
  Invalidate();
}

void TPageArbolDeDatos::OpenPath() {
  openingPath_ = true;
  VectorS<DString> parts(5, 5);
  const char* text = pathText.c_str();
  if (*text == '/') text++;
  DString rest(text);
  int32_t from = 0, match = -1;
  // Split at "/" by hand: an empty part (from "//") matches no row.
  const char* s = rest.c_str();
  const char* start = s;
  // The terminating zero also closes a part, so the last name is handled before the loop ends.
  for (const char* p = s;; p++) {
    if (*p != '/' && *p) continue;
    DString part = rest.SubString(static_cast<int>(start - s), static_cast<int>(p - s));
    int32_t found = -1;
    for (int32_t i = from; i < lstItems->items.Count(); i++)
      if (lstItems->items.At(i)->text == part) {
        found = i;
        break;
      }
    if (found < 0) break;
    match = found;
    // New children are inserted directly after their parent, so the next part is looked for from
    // there on.
    from = found + 1;
    if (!*p) break;
    // An intermediate node opens.
    TTreeItem* row = Row(found);
    if (row && !row->expanded && Knows(row->Element())) {
      TRelojTierra busyClock(true);
      LoadChildren(row->Element(), true);
    }
    start = p + 1;
  }
  // Selects the deepest row reached: for "/A/B/C" without a C, that is B. With noReselect the
  // nodes are still opened but the selection stays.
  if (match >= 0 && !noReselect) {
    lstItems->selectedIndex = match;
    lstItems->EnsureItemVisible(match);
  }
  openingPath_ = false;
}

void TPageArbolDeDatos::Collapse(TElementoGPS* element) {
  if (!lstItems) return;
  if (element && Knows(element)) element->SetExpandido(false);
  const int32_t rowIndex = RowOf(element);
  int32_t first = 0, last = lstItems->items.Count();
  if (TTreeItem* row = Row(rowIndex)) {
    first = rowIndex + 1;
    // The rows beneath a node are the run after it with a greater level. For levels 1, 2, 3, 1
    // starting at the first row, the two middle rows go and the last stays.
    last = first;
    while (last < lstItems->items.Count() && lstItems->items.At(last)->level > row->level) last++;
    row->expanded = false;
  } else if (rootRow && element == root && lstItems->items.Count() > 0) {
    first = 1;
  }
  const int32_t selected = lstItems->selectedIndex;
  // Removing from the end keeps the remaining indexes valid.
  for (int32_t i = last - 1; i >= first; i--) lstItems->items.RemoveAndDelete(i);
  // A selection below the removed block moves up by its size; one inside it moves to the row just
  // above, or to -1 when the block began at 0.
  if (selected >= last)
    lstItems->selectedIndex = selected - (last - first);
  else if (selected >= first)
    lstItems->selectedIndex = first > 0 ? first - 1 : -1;
  UpdateInfo();
  Relayout();
  Invalidate();
}

void TPageArbolDeDatos::LoadRootChildren() {
  if (!root) return;
  TRelojTierra busyClock(true);
  LoadChildren(root, true);
}

void TPageArbolDeDatos::UpdateInfo() {
  if (!lblInfo || !lstItems) return;
  lblInfo->label = ItemCountInBrackets(engine, lstItems->GetVisibleItemCount());
}

void TPageArbolDeDatos::RefreshPath() {
  // Cleared first, so without a usable selection the path stays empty and LoadChildren opens
  // nothing.
  pathText = "";
  TTreeItem* row = SelectedRow();
  if (!row || !Knows(row->Element())) return;
  // The rows' texts (the names trimmed), so that the path opens the same rows again.
  DString path = "/";
  path << row->text;
  int32_t level = row->level;
  // Climbs by taking the nearest row above with a smaller level. For A (0), B (1), C (2), D (2)
  // with D selected, C is skipped and the path becomes "/A/B/D".
  for (int32_t i = lstItems->selectedIndex - 1; i >= 0 && level > 0; i--) {
    TTreeItem* above = Row(i);
    if (!above || above->level >= level) continue;
    level = above->level;
    DString front = "/";
    front << above->text << path;
    path = front;
  }
  pathText = path;
}

void TPageArbolDeDatos::ShowTitle() {
  if (!lblTitle) return;
  DString shown = title;
  if (scanning && app->Engine().IsScanningMaps()) {
    DString notice = "{H530}";
    app->Engine().Sustituye_Id_Idioma(notice);
    shown << " (" << notice << ")";
  }
  lblTitle->label = shown;
}

void TPageArbolDeDatos::Refresh(const DString& argument, int32_t value, TElementoGPS* element) {
  if (argument == "DM_loadAnim" && element && app->Engine().Config().animacionMover.GetValor() != 0) {
    TElementoGPS* old = TTablaLinksElemGPS::GetOtro(element);
    // If the move does not start, control falls through to the ordinary rebuild.
    if (old && StartMove(element, old, value)) return;
  }
  // During a move the rows are left alone and only the root is told of the change.
  if (move.running) {
    if (root && Knows(root)) root->ElementoCambiado(element);
    return;
  }
  if (busy || !lstItems) return;
  const bool hosted = parent != nullptr;
  // Without a known root a standalone page closes, while a hosted one goes on and ends up with an
  // empty list.
  if (!(root && Knows(root)) && !hosted) {
    ClosePage(false);
    return;
  }
  ShowTitle();
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  move.Reset();
  if (rootRow) AddRootRow();
  const bool restore = keepScroll || justUnchecked || (value & 0x200);
  // Read before the reset and written back after loading, so it overrides any scrolling OpenPath
  // did to show the selected row.
  const float offset = lstItems->scrollBar.scrollOffset;
  lstItems->scrollBar.scrollOffset = 0;
  LoadRootChildren();
  if (restore) lstItems->scrollBar.scrollOffset = offset;
  TVOZADEzarerCommand selected(nullptr, "zarnEngine_cambiadoObjetoSeleccionado");
  OnCommand(selected);
  if (buttonsFlag) SelectionChanged();
  Relayout();
}

void TPageArbolDeDatos::ChildrenChanged(void* view, TElementoGPS* element) {
  auto* page = static_cast<TPageArbolDeDatos*>(view);
  if (!page || !page->lstItems || page->closed || !page->Knows(element)) return;
  // An element without a row (the root) is listed from the start again, its own row kept.
  const int32_t row = page->RowOf(element);
  if (row < 0) {
    page->lstItems->items.Clear(true);
    page->lstItems->selectedIndex = -1;
    if (page->rootRow) page->AddRootRow();
  } else {
    // The old child rows must go first because LoadChildren only adds; it also marks the element
    // expanded again.
    page->Collapse(element);
  }
  {
    TRelojTierra busyClock(true);
    page->LoadChildren(element, true);
  }
  if (page->engine) page->engine->Wake();
}
