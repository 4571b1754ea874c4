/*
 * Fills a list with the engine's languages, keeps one row ticked and hands that row's index to the
 * engine on OK. The index of a row is the number of its language throughout, so selected needs no
 * conversion. Create sets selected first, and each change in the list moves it together with the
 * ticks and the state of the OK button. Enter ends in the same "ok" command as the button.
 */
#include "pages/device/PageChooseLanguage.h"

#include "OndrelApp.h"
#include "elements/ElementListBox.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
const char* const kFlagStrip = "languageFlags";
const int32_t kFlagSize = 32;
}  // namespace

TPageChooseLanguage::TPageChooseLanguage(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageChooseLanguage"), app(app_) {}

void TPageChooseLanguage::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageChooseLanguage");
  // The cast gives null for a missing element and for one of another type, so the check below
  // covers both.
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  // Rebuilt (a new window size or look) before OK: the language chosen stays the one ticked.
  const int32_t kept = rebuilding ? selected : -1;
  selected = -1;
  if (!lstItems || !btnOk || !btnCancel) return;  // reported; the engine is ending
  TVelmoraEngineInterface& engine = app->Engine();
  // A kept choice counts only while it is inside the engine's list: with 4 kept and 3 languages
  // left, the configured one is ticked instead.
  const int32_t current = kept >= 0 && kept < engine.GetIdioma_Count() ? kept : engine.Config().idioma.GetValor();
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  // The count is asked again for every row: the engine's list is the authority.
  for (int32_t i = 0; i < engine.GetIdioma_Count(); i++) {
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem();
    row->text = engine.GetIdioma_Name(i);
    row->image = resourceManager.GetImageListFrame(kFlagStrip, i, kFlagSize, kFlagSize, false);
    // Hidden, not left out: if language 1 of 0, 1 and 2 has no name, the third row still has index
    // 2.
    row->visible = !row->text.IsEmpty();
    row->checked = i == current;
    if (row->checked) {
      lstItems->selectedIndex = i;
      selected = i;
    }
    lstItems->items.Add(row);
  }
  // When the configured number matches no row, nothing is ticked and OK waits for a choice.
  btnOk->enabled = selected >= 0;
  Relayout();
  if (selected >= 0) lstItems->EnsureItemVisible(selected);
  // Compares the 21 characters before the ':' alone, so the name matches whether "first" or
  // "always" follows.
  if (resultEvent.name.strncmp("stepShowPageIdiomaEnd", 21) == 0) btnCancel->visible = false;
}

void TPageChooseLanguage::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    if (lstItems && selected >= 0) lstItems->EnsureItemVisible(selected);
    Invalidate();
  } else if (command.name == "listBoxElementSelectedIndexChanged") {
    if (!lstItems || !btnOk) return;
    const int32_t index = lstItems->selectedIndex;
    // An index outside the list becomes -1, which clears every tick below and disables OK.
    selected = index >= 0 && index < lstItems->items.Count() ? index : -1;
    btnOk->enabled = selected >= 0;
    for (int32_t i = 0; i < lstItems->items.Count(); i++) lstItems->items.At(i)->checked = i == selected;
    Invalidate();
  } else if (command.name == "ok") {
    // Enter gets here without passing through the button, so a disabled OK alone would not stop an
    // empty choice.
    if (selected < 0) return;
    app->Engine().CambiaIdioma(selected);
    ClosePage(true);
  } else if (command.name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

void TPageChooseLanguage::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (enter_.Down(key, handled)) return;
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageChooseLanguage::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enter_.Up(key, handled)) {
    // Sent through OnCommand so that Enter obeys the same check and closes the page in the same
    // way as the button.
    TVOZADEzarerCommand ok(this, "ok");
    OnCommand(ok);
    return;
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}
