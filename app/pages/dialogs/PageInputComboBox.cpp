/*
 * Copies the rows of a combo's list into a full-page list and writes the user's choice back to the
 * combo. Create loads the page, copies the rows, marks the current choice and hooks up row
 * painting; from then on OnCommand drives the page. The combo's choice changes only when the page
 * is accepted. Rows are matched by position alone, so the copy has to keep the source's order.
 */
#include "pages/dialogs/PageInputComboBox.h"

#include "OndrelApp.h"
#include "OwnerDrawnRows.h"
#include "Vectors.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementListBox.h"
#include "pages/dialogs/PageInputBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

// The rows of an owner-drawn combo: the combo draws each one in the page list's colours.
bool DrawComboRow(void* data, IDC* idc, const TRectIG& rect, int32_t kind, int32_t index, bool selected,
                  bool showLabel) {
  auto* page = static_cast<TPageInputComboBox*>(data);
  // Returns false, drawing nothing, for a kind other than 0, a negative index or a page without a
  // combo.
  if (kind != 0 || index < 0 || !page->comboBox) return false;
  if (page->comboBox->listBox)
    page->comboBox->listBox->foregroundItem =
        selected ? page->lstItems->foregroundItemFocus : page->lstItems->foregroundItem;
  page->comboBox->DrawListItem(idc, rect.left, rect.top, rect.right, rect.bottom, index, selected, showLabel);
  return true;
}

}  // namespace

TPageInputComboBox::TPageInputComboBox(TOndrelApp* app_, const char* title_, TVOZADEzarerElementComboBox* comboBox_)
    : TVOZADEzarerElementPage(app_->UI(), "pageInputComboBox"),
      app(app_),
      title(title_ ? title_ : ""),
      comboBox(comboBox_),
      comboBoxId(comboBox_ ? comboBox_->uniqueId : 0) {}

bool TPageInputComboBox::MultipleChoice() const { return comboBox && comboBox->multiSelect; }

void TPageInputComboBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageInputComboBox");
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !lstItems || !btnOk || !btnCancel) return;  // reported; the engine is ending
  // The page says what is chosen: the opener's title, else the combo's caption on its page.
  if (!title.IsEmpty()) lblTitle->label = title;
  else if (comboBox) lblTitle->label = TPageInputBox::CaptionOf(comboBox);
  // Without a source list the page's list gets no rows, and OK keeps the state the skin gave it.
  if (!comboBox || !comboBox->listBox) return;

  TVOZADEzarerElementListBox* source = comboBox->listBox;
  for (int32_t i = 0; i < source->items.Count(); i++) {
    const TVOZADEzarerElementListBox::ListBoxItem* from = source->items.At(i);
    if (!from) continue;
    // The new row shares the source row's ownerData but has its own checked flag, so ticking here
    // leaves the combo's rows alone.
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem(from->ownerData);
    row->checked = from->checked;
    row->image = from->image;
    row->spare1 = from->spare1;
    row->imageRect = from->imageRect;
    for (int32_t k = 0; k < 4; k++) row->cellRect[k] = from->cellRect[k];
    row->text = from->text;
    row->description = from->description;
    row->userValue = from->userValue;
    row->spare2 = from->spare2;
    row->level = from->level;
    row->height = from->height;
    row->enabled = from->enabled;
    row->visible = from->visible;
    row->expanded = from->expanded;
    row->treeNode = from->treeNode;
    row->showCheck = from->showCheck;
    row->hasDescription = from->hasDescription;
    row->moreItems = from->moreItems;
    row->drawContent = from->drawContent;
    row->textAlign = from->textAlign;
    lstItems->items.Add(row);
  }
  lstItems->showImage = source->showImage;
  lstItems->showLabel = source->showLabel;
  const float scale = engine ? engine->configuration.skinScale : 1.0f;
  // Scaled by the skin and cut to a whole number: 75 at a scale of 1.5 gives 112.
  lstItems->minimumItemWidth = static_cast<int32_t>(static_cast<float>(source->minimumItemWidth) * scale);

  if (MultipleChoice()) {
    lstItems->showCheckBox = true;
    // The copied ticks are dropped, because selectedItems alone decides what starts checked.
    for (int32_t i = 0; i < lstItems->items.Count(); i++) lstItems->items.At(i)->checked = false;
    // The chosen rows: 1-based numbers; anything else in the list is ignored.
    VectorS<DString> numbers(4, 4);
    comboBox->selectedItems.Separa_En_Palabras(",", numbers);
    for (int32_t i = 0; i < numbers.Count(); i++) {
      const DString& word = *numbers.Get(i);
      bool digits = !word.IsEmpty();
      // With five rows, "1,3,x,9" ticks rows 0 and 2: x is not all digits and 9 is past the end.
      // An empty word or 0 is passed over too.
      for (const char* p = word.c_str(); *p; p++) digits = digits && *p >= '0' && *p <= '9';
      const int32_t n = digits ? word.atoi() : 0;
      if (n > 0 && n <= lstItems->items.Count()) lstItems->items.At(n - 1)->checked = true;
    }
    // This command and "check" below have branches in OnCommand that keep the page open; a name
    // without one would end in its last branch and close the page.
    lstItems->onSelectedCheckedUncheckedCommand = "checkuncheck";
    lstItems->raiseCommandOnMouseDown = true;
    lstItems->onCommand = "check";
  } else {
    // An index of -1, nothing chosen, leaves OK disabled in the refresh below.
    lstItems->selectedIndex = comboBox->GetSelectedIndex();
  }
  TVOZADEzarerCommand refresh(this, "refreshbuttons");
  OnCommand(refresh);
  Relayout();
  if (lstItems->selectedIndex >= 0) lstItems->EnsureItemVisible(lstItems->selectedIndex);

  // Succeeds only for a combo that implements IOwnerDrawnRows; for others no paint callback is
  // set. callbackData brings this page back to DrawComboRow as data.
  if (dynamic_cast<IOwnerDrawnRows*>(comboBox)) {
    lstItems->customDraw = true;
    lstItems->itemPaintCallback = &DrawComboRow;
    lstItems->callbackData = this;
  }
}

void TPageInputComboBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // Taken before the base page sees them, whatever element has the focus.
  if ((key == VK_UP || key == VK_DOWN) && lstItems) {
    lstItems->OnKeyDown(key, handled, handled2);
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageInputComboBox::OnCommand(TVOZADEzarerCommand& command) {
  if (!lstItems) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  const int32_t selected = lstItems->selectedIndex;
  const bool rowSelected = selected >= 0 && selected < lstItems->items.Count();
  // These need no work but must be caught here, since a name without a branch is taken as a chosen
  // row and closes the page.
  if (name == "load" || name == "zarnEngine_datosModificados") {
  } else if (name == "refreshbuttons") {
    // With multiple choice, no ticks at all is a valid answer and gives an empty selectedItems.
    btnOk->enabled = MultipleChoice() || rowSelected;
  } else if (name == "check") {
    if (rowSelected) lstItems->items.At(selected)->checked = true;
    lstItems->Invalidate();
  } else if (name == "checkuncheck") {
    if (rowSelected) lstItems->items.At(selected)->checked = !lstItems->items.At(selected)->checked;
    lstItems->Invalidate();
  } else if (name == "ok") {
    if (comboBox) {
      if (MultipleChoice()) {
        DString numbers;
        // Writes the form that Create reads: rows 0 and 2 ticked give "1,3".
        for (int32_t i = 0; i < lstItems->items.Count(); i++) {
          if (!lstItems->items.At(i)->checked) continue;
          if (!numbers.IsEmpty()) numbers << ",";
          numbers << (i + 1);
        }
        comboBox->selectedItems = numbers;
      } else {
        comboBox->SetSelectedIndex(selected);
      }
    }
    ClosePage(true);
  } else if (name == "cancel") {
    // The ticks were on copies, so the combo keeps its earlier choice.
    ClosePage(false);
  } else if (name == "pageSizeChanged") {
    TVOZADEzarerElementPage::OnCommand(command);
  } else {
    // A row chosen in the list.
    if (comboBox) comboBox->SetSelectedIndex(selected);
    ClosePage(true);
  }
}
