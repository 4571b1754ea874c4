/*
 * Loads the page layout, fills its list box with the engine's country names and turns list and
 * button commands into a page result. Create stores the starting row in initialIndex, and
 * OnCommand measures later selections against it. The choice leaves through chosenCountry and is
 * not applied here.
 */
#include "pages/search/PageChooseCountry.h"

#include "OndrelApp.h"
#include "elements/ElementListBox.h"
#include "window/VOZADEzarerWinCE.h"

TPageChooseCountry::TPageChooseCountry(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageChooseCountry"), app(app_) {}

void TPageChooseCountry::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageChooseCountry");
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lstItems || !btnOk || !btnCancel) return;  // reported; the engine is ending
  TVelmoraEngineInterface& e = app->Engine();
  e.GetAdvGeocodingCaps();
  VectorS<DString> names(10, 10);
  int32_t current = -1;
  e.GetCountryList(names, current);
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  // An index outside the list becomes -1: with 5 names, a current of 5 leaves no row checked or
  // selected.
  initialIndex = current >= 0 && current < names.Count() ? current : -1;
  for (int32_t i = 0; i < names.Count(); i++) {
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem(*names.At(i), nullptr, i);
    row->checked = i == initialIndex;
    lstItems->items.Add(row);
  }
  lstItems->selectedIndex = initialIndex;
  btnOk->enabled = false;
  Relayout();
  if (initialIndex >= 0) lstItems->EnsureItemVisible(initialIndex);
}

void TPageChooseCountry::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  // Create returns early when an element is not found, so these pointers can still be null here.
  if (!lstItems || !btnOk) {
    command.handled = false;
    return;
  }
  const int32_t selected = lstItems->selectedIndex;
  const bool valid = selected >= 0 && selected < lstItems->items.Count();
  if (name == "load") {
    if (valid) lstItems->EnsureItemVisible(selected);
    Invalidate();
  } else if (name == "listBoxElementSelectedIndexChanged") {
    // With initialIndex 2, row 4 enables OK and going back to row 2 disables it; with -1, any
    // valid row enables it.
    btnOk->enabled = valid && selected != initialIndex;
    for (int32_t i = 0; i < lstItems->items.Count(); i++) lstItems->items.At(i)->checked = i == selected;
    Invalidate();
  } else if (name == "ok") {
    // Without a valid row the page stays open and chosenCountry is unchanged.
    if (!valid) return;
    chosenCountry = lstItems->items.At(selected)->text;
    ClosePage(true);
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
