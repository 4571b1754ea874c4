/*
 * Lists the offered page templates with a picture and a field count, and keeps the number of the
 * one confirmed. Create fills the list once and sets the first selection, OnCommand keeps OK in
 * step with the selection, and "ok" stores the row's userValue before closing. After a cancel
 * chosenTemplate is still -1.
 */
#include "pages/datafields/PagePolivalentDataSelectorTemplate.h"

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementListBox.h"
#include "map/PolivalentLayout.h"
#include "window/VOZADEzarerWinCE.h"

TPagePolivalentDataSelectorTemplate::TPagePolivalentDataSelectorTemplate(TOndrelApp* app_, int32_t initial)
    : TVOZADEzarerElementPage(app_->UI(), "pagePolivalentDataSelectorTemplate"), app(app_), initialSelection(initial) {}

void TPagePolivalentDataSelectorTemplate::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                                 TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pagePolivalentDataSelectorTemplate");
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  if (!lstItems) return;
  lstItems->items.Clear(true);
  // Without an engine the untranslated token itself serves as the label.
  const DString fields = engine ? engine->Translate("{H165}") : DString("{H165}");
  const DString field = engine ? engine->Translate("{H1880}") : DString("{H1880}");
  for (int32_t templateNumber : GetOfferedTemplates()) {
    const int32_t count = GetTemplateFieldCount(templateNumber);
    DString text;
    text << count << " " << (count == 1 ? field : fields);
    // The picture's name ends in the template number: template 3 uses
    // "pagePolivalentDataTemplate3".
    DString bitmap("pagePolivalentDataTemplate");
    bitmap << templateNumber;
    lstItems->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(text, resourceManager.GetBitmap(bitmap.c_str()),
                                                                     templateNumber));
  }
  // Turns the 1-based row into an index: 3 selects index 2, while 0 or a number past the last row
  // selects nothing and leaves OK disabled.
  const int32_t initial = initialSelection - 1;
  lstItems->selectedIndex = initial >= 0 && initial < lstItems->items.Count() ? initial : -1;
  if (btnOk) btnOk->enabled = lstItems->selectedIndex >= 0;
}

void TPagePolivalentDataSelectorTemplate::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "listboxSelectedIndexChanged") {
    if (btnOk && lstItems) btnOk->enabled = lstItems->selectedIndex >= 0;
    Invalidate();
    return;
  }
  if (name == "ok") {
    const int32_t s = lstItems ? lstItems->selectedIndex : -1;
    // Without a valid selection the page stays open, so a close with true implies that
    // chosenTemplate was set.
    if (s < 0 || s >= lstItems->items.Count()) return;
    chosenTemplate = static_cast<int32_t>(lstItems->items.At(s)->userValue);
    ClosePage(true);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
