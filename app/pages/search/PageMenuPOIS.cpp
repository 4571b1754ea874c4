/*
 * Lists the points of interest around a reference place and passes on the one the user takes.
 * OnCommand is the hub: the place chooser and the category tree open as pages of their own and
 * report back through the "End" command set as their resultEvent. A completed choice leads to
 * RunSearch, which refills the found places and their rows, and the selection then decides whether
 * OK and Details are enabled. Outside search mode 4 the page opens by asking for the place, then
 * the category. SetBounds gives up other parts of the page when the list is too low for its rows.
 */
#include "pages/search/PageMenuPOIS.h"

#include <algorithm>
#include <string>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementListBox.h"
#include "engine/Elements.h"
#include "pages/ListKeys.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/search/PageMenuPOIDetail.h"
#include "pages/ItemCount.h"
#include "pages/search/PoiRows.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {
constexpr int32_t kSearchCategory = 4;
constexpr int32_t kSearchCategoryRoot = 20;
constexpr int32_t kPlaceOfInterest = 3;
constexpr int32_t kTreePick = 1;

}  // namespace

TPageMenuPOIS::TPageMenuPOIS(TOndrelApp* app_, const char* title_, int32_t searchMode_, const char* categoryText_,
                             const char* categoryList_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuPOIS"),
      app(app_),
      title(title_ ? title_ : ""),
      searchMode(searchMode_),
      categoryList(categoryList_ ? categoryList_ : ""),
      categoryText(categoryText_ ? categoryText_ : "") {
  // In mode 1 the answer is armed from construction on, so the destructor also covers a page that
  // goes away with neither "ok" nor "cancel" having run.
  if (searchMode == 1) engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::AskGeoCode);
  categoryRoot = poirows::CategoryRoot(app, kSearchCategoryRoot, categoryText, elements);
}

TPageMenuPOIS::~TPageMenuPOIS() { engineAnswer.CancelIfOwed(); }

// A row takes its item height plus the inner padding, so 40 and 2 need 42 for each of the
// kRowsShown rows. A missing list or a row height of 0 or less counts as fitting, which stops
// SetBounds from trimming.
bool TPageMenuPOIS::RowsFit() {
  if (!lstItems) return true;
  const int32_t row = lstItems->GetItemHeight() + lstItems->padding.GetInner();
  return row <= 0 || lstItems->height >= kRowsShown * row;
}

void TPageMenuPOIS::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElement* boxHeader = lblTitle ? lblTitle->parent : nullptr;
  // A title placed directly on the page has the page itself as its parent, and that must not be
  // hidden.
  if (boxHeader == this) boxHeader = nullptr;
  // Each layout first restores what an earlier one hid or shrank, so a page that grows gets its
  // count line, title band and row height back.
  if (lblFooter) lblFooter->visible = footerShown;
  if (boxHeader) boxHeader->visible = headerShown;
  if (lstItems && skinItemHeight >= 0) lstItems->minimumItemHeight = skinItemHeight;
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
  // The list's room is taken from the least needed first: the count line (the list shows the
  // places themselves), the title band (the reference and category buttons say what is
  // listed), then the rows' spare height.
  for (TVOZADEzarerElement* spare : {lblFooter, boxHeader}) {
    // The test comes before each hiding, so the title band goes only when hiding the count line
    // was not enough.
    if (RowsFit()) return;
    if (!spare || !spare->visible) continue;
    spare->visible = false;
    // The cached sizes are dropped before the layout is repeated, so that it measures with the
    // changed visibility.
    ClearSizeCache();
    TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
  }
  if (RowsFit() || !lstItems) return;
  // The last resort shares the list's height among the rows. If kRowsShown were 5, a list 200 high
  // with padding 2 would give 200 / 5 - 2 = 38; the division rounds down so the rows do not
  // overshoot, and the result is held at 0 or more.
  lstItems->minimumItemHeight = std::max(0, lstItems->height / kRowsShown - lstItems->padding.GetInner());
  ClearSizeCache();
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageMenuPOIS::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  const bool reload = rebuilding;
  LoadFromFile(engine_, page_, parent_, "pageMenuPOIS");
  lblTitle = FindById("lblTitle", true);
  boxBodyHeader = FindById("boxBodyHeader", true);
  btnReference = FindById("btnReference", true);
  btnCategory = FindById("btnCategory", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblFooter = FindById("lblFooter", true);
  btnOk = FindById("btnOk", true);
  btnDetails = FindById("btnDetails", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !boxBodyHeader || !btnReference || !btnCategory || !lstItems || !lblFooter || !btnOk ||
      !btnDetails || !btnCancel)
    return;  // reported; the UI engine is ending
  // The layout's own row height and visibilities are noted here, before SetBounds alters them,
  // because it restores from these values.
  skinItemHeight = lstItems->minimumItemHeight;
  lstItems->wholeRows = true;
  footerShown = lblFooter->visible;
  headerShown = lblTitle->parent && lblTitle->parent->visible;
  if (!title.IsEmpty()) lblTitle->label = title;
  boxBodyHeader->visible = true;
  if (reload) {
    // Rebuilt (a new window size, language or look): the place and category chosen stay,
    // and the places they find are listed again.
    if (category)
      btnCategory->label = category->GetNombre();
    else
      ShowCategoryListLabel();
    FormatReference(reference, btnReference->label);
    RunSearch();
    return;
  }
  // Nothing is listed yet on a first opening, so OK waits for the selection handler to enable it.
  btnOk->enabled = false;
  if (app->Engine().GetGeocode(reference, 0)) FormatReference(reference, btnReference->label);
}

// The first text that is not empty wins, in the order city, street, label. When all three are
// empty the kind of place picks a translated text, and a kind without one leaves the caller's text
// unchanged.
void TPageMenuPOIS::FormatReference(const TGeoCode& where, DString& text) {
  if (!where.ciudad.IsEmpty()) {
    text = where.ciudad;
  } else if (!where.calle.IsEmpty()) {
    text = where.calle;
  } else if (!where.etiqueta.IsEmpty()) {
    text = where.etiqueta;
  } else {
    const char* key = nullptr;
    switch (where.tipo) {
      case 0: key = "{J41}"; break;
      case 5: key = "{R109}"; break;
      case 6: key = "{E235}"; break;
      case 7: key = "{L2}"; break;
      default: break;
    }
    if (key) text = engine ? engine->Translate(key) : DString(key);
  }
}

void TPageMenuPOIS::RunSearch() {
  if (!lstItems) return;
  // The rows are given pointers to the places in found, so both are emptied together before a new
  // search.
  poirows::Clear(lstItems, found);
  const int32_t nearFlag = reference.tipo == 0 ? 0 : reference.tipo == 6 ? 1 : 2;
  TVelmoraEngineInterface& motor = app->Engine();
  // The list of category numbers stands until the user chooses a category of their own in
  // the tree; from then on the search is of that category, as the category button says.
  if (searchMode == 4 && !category) {
    // Each number in the list is searched separately and the places are gathered in found, so
    // "4619,4620" makes two searches.
    VectorS<DString> numbers;
    categoryList.Separa_En_Palabras(",", numbers, -1, false, 0);
    for (int32_t i = 0; i < numbers.Count(); i++) {
      VectorP<TGeoCode> places(10, 10, true);
      motor.GetProximityPOIS(kSearchCategory, numbers.At(i)->atoi(), nearFlag, reference, categoryText, elements,
                             places);
      // The places are copied because the list they come from lasts for only one round of the
      // loop.
      for (int32_t k = 0; k < places.Count(); k++)
        if (places.IsValid(k)) found.Add(new TGeoCode(*places.At(k)));
      elements.Clear(false);
    }
  } else {
    motor.GetProximityPOIS(kSearchCategory, category, nearFlag, reference, categoryText, elements, found);
  }
  // Sorting comes before the rows are made, so the rows follow the distance order and places from
  // several categories are mixed by nearness.
  poirows::NearestFirst(found, reference.punto);
  for (int32_t i = 0; i < found.Count(); i++) {
    if (!found.IsValid(i)) continue;
    TGeoCode* g = found.At(i);
    poirows::AddRow(*this, lstItems, g, g->nombre, poirows::Description(*g, -1));
  }
  if (lblFooter) lblFooter->label = ItemCountInBrackets(engine, lstItems->items.Count());
  poirows::SelectFirst(*this, lstItems, btnCancel);
  // The selection was set from code, so the handler is run by hand; with no place selected it also
  // switches OK and Details off.
  Raise("listboxSelectedIndexChanged");
  Relayout();
  Invalidate();
}

void TPageMenuPOIS::ShowCategoryListLabel() {
  if (!btnCategory) return;
  // These two numbers are tested first, so a list that also holds 4613 still gets this caption. A
  // list with none of the three leaves the button's text alone.
  if (Contains(categoryList, "4619") || Contains(categoryList, "4620"))
    btnCategory->label = engine->Translate("{R217}");
  else if (Contains(categoryList, "4613"))
    btnCategory->label = engine->Translate("{U85}");
}

void TPageMenuPOIS::OnRebuilt() {
  // The place chosen is back: OK and Details follow it.
  Raise("listboxSelectedIndexChanged");
}

// The command runs at once, as a direct call, so its effects are complete when Raise returns.
void TPageMenuPOIS::Raise(const char* name) {
  TVOZADEzarerCommand own(this, name);
  OnCommand(own);
}

void TPageMenuPOIS::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVelmoraEngineInterface& motor = app->Engine();
  if (name == "load") {
    // A later "load" does nothing, so the choosers are not opened a second time.
    if (firstLoadDone) return;
    firstLoadDone = true;
    if (searchMode != 4) {
      // Marks the opening sequence of place and then category. While it is set, cancelling either
      // chooser closes the page; afterwards a cancelled chooser just leaves the earlier choice in
      // force.
      firstChoice = true;
      Raise("changeReference");
    } else if (motor.GetGeocode(reference, 0) || motor.GetGeocode(reference, 6)) {
      RunSearch();
    } else {
      Raise("changeReference");
    }
    ShowCategoryListLabel();
    return;
  }
  if (name == "changeReference") {
    // Titled by what the place is for: the search of points of interest around it.
    DString chooserTitle = engine->Translate("{E223}");
    chooserTitle << " / " << engine->Translate("{Y9}");
    auto* chooser = new TPageChooseLocation(app, chooserTitle.c_str(), 0, 0);
    chooser->resultEvent = TVOZADEzarerCommand(nullptr, "changeReferenceEnd");
    engine->ShowPage(chooser);
    return;
  }
  if (name == "changeReferenceEnd") {
    // A sender of another type gives null here and is treated like a cancelled choice.
    auto* chooser = dynamic_cast<TPageChooseLocation*>(command.sender);
    if (command.result && chooser) {
      reference = chooser->place;
      if (btnReference) FormatReference(reference, btnReference->label);
      if (firstChoice)
        Raise("changeCategory");
      else
        RunSearch();
    } else if (firstChoice) {
      ClosePage(false);
    }
    return;
  }
  if (name == "changeCategory") {
    if (!categoryRoot) return;
    auto* tree = new TPageArbolDeDatos(app, categoryRoot, kTreePick, nullptr, true, "", false);
    tree->resultEvent = TVOZADEzarerCommand(nullptr, "changeCategoryEnd");
    engine->ShowPage(tree);
    return;
  }
  if (name == "changeCategoryEnd") {
    auto* tree = dynamic_cast<TPageArbolDeDatos*>(command.sender);
    // The flag is cleared whatever the outcome, so its old value is kept to decide whether a
    // cancelled tree closes the page.
    const bool wasFirst = firstChoice;
    firstChoice = false;
    if (command.result && tree && tree->chosen) {
      category = tree->chosen;
      if (btnCategory) btnCategory->label = category->GetNombre();
      RunSearch();
    } else if (wasFirst) {
      ClosePage(false);
    }
    return;
  }
  if (name == "listBoxElementSelected") {
    // A tap only selects the place; Return (or Space) on the list takes it, as OK does.
    if (ListCommandByKey(*this, lstItems)) Raise("ok");
    return;
  }
  if (name == "listboxSelectedIndexChanged") {
    const bool selected = poirows::Selected(lstItems) != nullptr;
    if (btnOk) btnOk->enabled = selected;
    if (btnDetails) btnDetails->enabled = selected;
    Invalidate();
    return;
  }
  if (name == "showDetails") {
    if (TGeoCode* selected = poirows::Selected(lstItems)) engine->ShowPage(new TPageMenuPOIDetail(app, *selected, reference, true));
    return;
  }
  if (name == "ok") {
    TGeoCode* selected = poirows::Selected(lstItems);
    if (!selected) return;
    // The kind is changed on a copy, so the listed place keeps its own.
    place = *selected;
    place.tipo = kPlaceOfInterest;
    // A placeholder row cannot be taken: the command ends here and the page stays open.
    if (poirows::IsPlaceholder(place)) return;
    poirows::Finish(app, *this, searchMode, place, engineAnswer);
    return;
  }
  if (name == "cancel") {
    place.tipo = kPlaceOfInterest;
    poirows::Cancel(app, *this, searchMode, engineAnswer);
    return;
  }
  command.handled = false;
}

void TPageMenuPOIS::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // Up and Down move the places' selection where the list has the focus (or nothing has);
  // from the buttons they move the focus, like every other key the page's own handling takes.
  const bool toList = !focusedElement || focusedElement == lstItems;
  if ((key == VK_DOWN || key == VK_UP) && lstItems && toList) {
    const int32_t count = lstItems->items.Count();
    if (count > 0) {
      // The selection wraps round. With 5 rows, Down goes from 4 to 0 and Up from 0 to 4; with
      // nothing selected (-1), Down picks 0 and Up picks 4.
      int32_t index = lstItems->selectedIndex;
      if (key == VK_DOWN)
        index = index < 0 || index >= count - 1 ? 0 : index + 1;
      else
        index = index <= 0 || index >= count ? count - 1 : index - 1;
      lstItems->selectedIndex = index;
      lstItems->EnsureItemVisible(index);
      // When nothing had the focus, the first arrow key gives it to the list.
      if (!focusedElement) SetFocusedElement(lstItems);
      Raise("listboxSelectedIndexChanged");
    }
    // The key counts as handled even when the list is empty, so it is not passed on to the page's
    // own handling.
    handled = true;
    Invalidate();
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
