/*
 * Shows a list of data fields and writes the picked one over a field in a stored text. Create
 * binds the list and the OK button, then calls Fill, which rebuilds the rows from the offered
 * fields. List events come back through OnCommand, which flips a group's open state and refills,
 * or switches OK on and off; "ok" hands the row's number to Replace. Fill and OnCommand share
 * groupExpanded, indexed by a group's place in the offer, so both must compute the offer from the
 * same inputs.
 */
#include "pages/datafields/PagePolivalentDataSelectorField.h"

#include <string>

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementListBox.h"
#include "elements/ElementVScrollBar.h"
#include "engine/Propiedades.h"
#include "map/PolivalentLayout.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

constexpr int32_t kTovarkKeyUp = 194;
constexpr int32_t kTovarkKeyDown = 195;

using Row = TVOZADEzarerElementListBox::ListBoxItem;

}  // namespace

TPagePolivalentDataSelectorField::TPagePolivalentDataSelectorField(TOndrelApp* app_, int32_t position, int32_t field)
    : TVOZADEzarerElementPage(app_->UI(), "pagePolivalentDataSelectorField"),
      app(app_),
      positionCode(position),
      fieldNumber(field),
      groupExpanded(8, 8),
      pageUse_(true) {}

// The supplier's fields are taken once, here; later fills read that stored list and do not ask the
// supplier again.
TPagePolivalentDataSelectorField::TPagePolivalentDataSelectorField(TOndrelApp* app_, int32_t field,
                                                                   const TCampos* supplier, TDataFieldsTarget target_)
    : TVOZADEzarerElementPage(app_->UI(), "pagePolivalentDataSelectorField"),
      app(app_),
      positionCode(-1),
      fieldNumber(field),
      groupExpanded(8, 8),
      fieldSupplier(supplier),
      target(target_),
      pageUse_(false),
      supplied_(SuppliedDataFields(supplier)) {}

void TPagePolivalentDataSelectorField::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                              TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pagePolivalentDataSelectorField");
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  // OK stays disabled until a list event enables it, so a description without lstItems gives a
  // page that cannot confirm.
  if (btnOk) btnOk->enabled = false;
  if (!lstItems) return;
  lstItems->onCommand = "listBoxElementImageSelected";
  Fill();
  if (lstItems->selectedIndex < 0) Fill();
  SetFocusedElement(lstItems, true);
}

void TPagePolivalentDataSelectorField::Fill() {
  if (!lstItems) return;
  const std::vector<TOfferedDataField> offered = OfferedDataFields(pageUse_, supplied_);
  // The first fill adds one closed entry per group, so page use starts with headers only; later
  // fills keep the states. In single-variable use the vector stays empty and the bounds check
  // below makes expanded false.
  if (firstFill) {
    firstFill = false;
    groupExpanded.Clear(true);
    if (pageUse_)
      for (int32_t i = CountDataFieldGroups(offered); i > 0; i--) groupExpanded.Add(false);
  }
  // The selected row's number must be read before the rows are cleared. With no valid selection,
  // fieldNumber is preselected instead; a selected header yields 0, so the toggle in OnCommand
  // restores its own selection.
  const int32_t s = lstItems->selectedIndex;
  const int32_t preselect =
      s >= 0 && s < lstItems->items.Count() ? static_cast<int32_t>(lstItems->items.At(s)->userValue) : fieldNumber;
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;

  bool underHeader = false;
  for (size_t i = 0; i < offered.size(); i++) {
    const TOfferedDataField& entry = offered[i];
    const int32_t place = DataFieldGroupPlace(offered, entry.group);
    const bool expanded = place >= 0 && place < groupExpanded.Count() && *groupExpanded.At(place);
    // A header is added wherever the group differs from the previous entry's, so the offer has to
    // list its fields group by group; a group split into two runs would get two headers.
    if (pageUse_ && (i == 0 || entry.group != offered[i - 1].group)) {
      auto* header = new Row(TDatosCampo::GetDescripcionGrupo(entry.group), DataFieldGroupImage(resourceManager, expanded), 0);
      header->spare1 = entry.group;
      header->spare2 = 0;
      lstItems->items.Add(header);
      underHeader = true;
    }
    // The pageUse_ test is needed because expanded is false for all rows in single-variable use,
    // which would otherwise list nothing.
    if (pageUse_ && !expanded) continue;
    DString name;
    Nombre_Campo(entry.field, name, 1);
    auto* row = new Row(name, nullptr, entry.field);
    row->spare1 = entry.group;
    row->spare2 = underHeader ? 1 : 0;
    lstItems->items.Add(row);
    // The row was just added, so its index is Count() - 1. When a field is offered twice, the
    // first row keeps the selection.
    if (entry.field == preselect && lstItems->selectedIndex < 0) lstItems->selectedIndex = lstItems->items.Count() - 1;
  }
  Relayout();
  if (lstItems->selectedIndex >= 0) lstItems->EnsureItemVisible(lstItems->selectedIndex);
}

bool TPagePolivalentDataSelectorField::Replace(TEnumCampo chosen) {
  const std::string text = (pageUse_ ? app->Engine().LayoutCampos().GetValor() : target.Get()).c_str();
  bool replaced = false;
  const std::string written = ReplaceLayoutField(text, positionCode, fieldNumber, chosen, &replaced);
  // Without a match the setting is left unwritten and no page is notified; "ok" then closes with
  // false.
  if (!replaced) return false;
  if (pageUse_)
    app->Engine().LayoutCampos().SetValorTexto(written.c_str());
  else
    target.Set(written.c_str());
  app->NotifyDataModified(nullptr, 0);
  return true;
}

void TPagePolivalentDataSelectorField::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  const int32_t s = lstItems ? lstItems->selectedIndex : -1;
  Row* row = s >= 0 && s < lstItems->items.Count() ? lstItems->items.At(s) : nullptr;
  const bool header = row && row->userValue == 0;
  if (name == "load") return;
  if (name == "showHideall") {
    Fill();
    Invalidate();
    return;
  }
  if (name == "listBoxElementImageSelected") {
    if ((row && !header) || command.firstValue == -1) {
      if (btnOk) btnOk->enabled = true;
    } else if (header) {
      // The offer is computed again because rows carry the group's number, while groupExpanded
      // needs its place.
      const std::vector<TOfferedDataField> offered = OfferedDataFields(pageUse_, supplied_);
      const int32_t place = DataFieldGroupPlace(offered, row->spare1);
      if (place >= 0 && place < groupExpanded.Count()) *groupExpanded.At(place) = !*groupExpanded.At(place);
      // Fill may scroll, so the offset is saved and put back, then clamped because closing a group
      // shortens the list. Index s still names the same header, since the rows that come and go
      // lie after it: with closed headers at 0, 1 and 2, opening header 1 with four fields puts
      // them at 2 to 5 and moves only the last header, to 6. Fill empties the list, so row must
      // not be read after it.
      const float offset = lstItems->scrollBar.scrollOffset;
      Fill();
      if (s < lstItems->items.Count()) lstItems->selectedIndex = s;
      lstItems->scrollBar.scrollOffset = offset;
      lstItems->scrollBar.ClampOffset();
      if (btnOk) btnOk->enabled = false;
    }
    Invalidate();
    return;
  }
  // Only rows with spare2 1 enable OK here. A single-variable row has 0, so a change to it leaves
  // the button alone unless firstValue is -1, which disables it.
  if (name == "listboxSelectedIndexChanged") {
    if (header && command.firstValue != -1) {
      if (btnOk) btnOk->enabled = false;
    } else if (row && !header && row->spare2 == 1) {
      if (btnOk) btnOk->enabled = true;
    } else if (command.firstValue == -1) {
      if (btnOk) btnOk->enabled = false;
    }
    Invalidate();
    return;
  }
  if (name == "ok") {
    bool replaced = false;
    if (row && !header) replaced = Replace(static_cast<TEnumCampo>(row->userValue));
    ClosePage(replaced);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}

void TPagePolivalentDataSelectorField::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // A skin name that starts with the word matches at position 0, hence the test for >= 0.
  const bool tovark = engine && DString(engine->configuration.skinName).search("tovark") >= 0;
  if (tovark && lstItems && (key == kTovarkKeyDown || key == kTovarkKeyUp)) {
    // The key goes straight to the list as an ordinary arrow key, whichever element has the focus.
    lstItems->OnKeyDown(key == kTovarkKeyDown ? VK_DOWN : VK_UP, handled, handled2);
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
