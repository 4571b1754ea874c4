// The property editor's command table: every editor's change written back to the element, the
// option lists, the choosers (file, folder, data field, coordinates) and their answers.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "NomFitx.h"
#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTrackBar.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "engine/Elements.h"
#include "engine/Facade.h"
#include "Services.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetElementoGPSAutoPintable.h"
#include "pages/properties/PageProperties3.h"
#include "pages/files/PageFileOpen.h"
#include "pages/files/PageFolderOpen.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageInputComboBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/search/PageCoordinatesInputBox.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/TypedValues.h"
#include "pages/properties/PropertiesValues.h"
#include "pages/properties/UserControlProperties.h"
#include "pages/menus/PageToolsMenu.h"
#include "skin/Configuration.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kFlagStripSize = 32;
constexpr int32_t kLanguageItemHeight = 140;

// The combo row's text of an icon option: trimmed, cut after its last separator, with a
// leading blank, lower-cased.
DString IconKey(const DString& text) {
  // Used on both sides of a comparison in FillOptions, so a difference in folder, case or outer
  // blanks does not stop an option from matching the shown value.
  const TStringNomFitx path(Trimmed(text));
  DString key(" ");
  key << path.nom_fitx_ext();
  return LowerAscii(key);
}

// The decimal number a text begins with (0 when it begins with none), read without the
// locale: a coordinate text such as "51.50000, -0.12000" gives its first number.
double LeadingNumber(const DString& text) {
  // from_chars skips no leading blanks itself, so they are stepped over first; otherwise " 12"
  // would read as 0.
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') s++;
  double value = 0;
  const char* end = s + std::strlen(s);
  const auto r = std::from_chars(s, end, value);
  // from_chars also accepts "inf" and "nan", which the finite test turns into 0, as it does a text
  // that begins with no number or one out of range.
  return r.ec == std::errc() && std::isfinite(value) ? value : 0;
}

}  // namespace

// Other senders keep different things in tagValue: a command button holds its TItemComanda, a
// chooser page the address of chooserRecord. The tag is therefore only compared as an address with
// the records in rowRecords and never read through until one matches. A chooser's answer gets null
// here, which is why the "...End" commands use chooserRecord instead.
const TDatosCampo* TUserControlProperties::SenderRecord(const TVOZADEzarerCommand& command) const {
  if (!command.sender) return nullptr;
  const auto* record = reinterpret_cast<const TDatosCampo*>(command.sender->tagValue);
  for (const auto& owned : rowRecords)
    if (owned.get() == record) return record;
  return nullptr;
}

// An empty text shows nothing, so callers may pass on whatever error text they received without
// testing it first.
void TUserControlProperties::ShowError(const DString& error) {
  if (error.IsEmpty() || !app || !engine) return;
  auto* box = new TPageMessageBox(app, 0);
  box->style = 1;
  box->text = error;
  engine->ShowPage(box);
}

void TUserControlProperties::Refuse(TVOZADEzarerElementTextBox* box, TEnumCampo field, const DString& reason) {
  // Refused texts are kept for one element at a time. Fields are only numbers, so without this a
  // text refused on one element could turn up in the same field of another.
  if (currentElement != refusedOn) refusedTexts.clear();
  refusedOn = currentElement;
  // A second refusal of the same field replaces the first, so the row keeps the latest text and
  // its reason.
  refusedTexts[field] = {box->value, reason};
  box->showError = true;
  box->Invalidate();
  ShowError(reason);
}

bool TUserControlProperties::ShowFirstRefusal() {
  // Texts refused on another element do not hold up OK here; they stay in the map until the next
  // Refuse clears them.
  if (refusedTexts.empty() || refusedOn != currentElement) return false;
  const auto first = refusedTexts.begin();
  // Rows are found by name: a refusal on field 12 looks for "textbox:12". This has to match the
  // name given to the text box when the rows are built, or the refusal would be dropped as if its
  // row were gone.
  DString name("textbox:");
  name << static_cast<int>(first->first);
  TVOZADEzarerElement* editor = boxFields ? boxFields->FindByName(name.c_str()) : nullptr;
  // A row no longer shown (the field went away) holds nothing to correct.
  if (!editor) {
    // The recursion ends because each round removes one entry, and an empty map returns false at
    // the top.
    refusedTexts.erase(first);
    return ShowFirstRefusal();
  }
  if (page) page->SetFocusedElement(editor);
  ShowError(first->second.reason);
  return true;
}

// Writes straight to the element and leaves rebuilding the rows to the caller. The error box is
// shown here, so a caller that gets false has nothing more to report.
bool TUserControlProperties::SetField(TEnumCampo field, const TValCampo& value) {
  if (!currentElement) return false;
  DString error;
  TValCampo v = value;
  // Callers fill in the text, the number or neither, and do not set the flag themselves. Setting
  // it on a copy marks even the empty value written by "eliminaPropiedad" as valid and leaves the
  // caller's value as it was.
  v.valido = true;
  const bool ok = currentElement->SetValorCampo(field, v, error);
  if (!ok) ShowError(error);
  return ok;
}

// Callers that change a value run this after SetField, so the command finds the new value already
// in the element.
void TUserControlProperties::RunFieldCommand(TEnumCampo field) {
  if (!currentElement || !app) return;
  DString parameter;
  const int32_t command = currentElement->ComandaCampo(field, parameter);
  if (command != -1) app->ExecuteCommandNumber(command, nullptr, -1, parameter.c_str());
}

// DataModified puts off its rebuild while this is true, and TextChanged skips its own. A rebuild
// replaces the row editors, so doing it now would lose the typed text.
bool TUserControlProperties::EditInProgress() const {
  if (!page) return false;
  const auto* text = dynamic_cast<const TVOZADEzarerElementTextBox*>(page->focusedElement);
  if (text && text->modified) return true;
  // An open list of choices takes the focus from its drop field; a rebuild would take the list
  // away under the user's finger, and the tap meant for a choice would land on the row below.
  return page->GetOutermostPage()->popups.Count() > 0;
}

bool TUserControlProperties::EditedFromAbove() const {
  if (!page || !engine) return false;
  TVOZADEzarerElementPage* top = engine->GetTopPage();
  // With the editor's own page on top, nothing can be editing a row from above it.
  if (!top || top == page->GetOutermostPage()) return false;
  const TVOZADEzarerElement* edited = nullptr;
  // The id is taken along with the pointer because the target row may have been removed since the
  // box opened.
  int32_t editedId = 0;
  if (const auto* box = dynamic_cast<const TPageInputBox*>(top)) {
    edited = box->target;
    editedId = box->targetId;
  } else if (const auto* choices = dynamic_cast<const TPageInputComboBox*>(top)) {
    edited = choices->comboBox;
    editedId = choices->comboBoxId;
  }
  // The page looks the element up by id and only the addresses are compared, so an edited pointer
  // that no longer belongs to this page is never read through. Both must agree before the box
  // counts as editing one of these rows.
  return edited && page->FindByUniqueId(editedId) == edited;
}

void TUserControlProperties::OnCommand(TVOZADEzarerCommand& command) {
  HandleCommand(command);
  // HandleCommand clears the flag only for what it does not take, so a command it took stops here
  // and never reaches the page.
  if (command.handled || !parent) return;
  // Not the editor's: the page treats it (and does not hand it back).
  forwarding = true;
  // HandleCommand has just cleared the flag. It is set again so that the page starts from the same
  // convention: handled unless whoever receives the command clears it.
  command.handled = true;
  parent->OnCommand(command);
  forwarding = false;
}

void TUserControlProperties::HandleCommand(TVOZADEzarerCommand& command) {
  const DString name = command.name;
  // Handled is the starting assumption, so the early returns below, such as the one for a missing
  // row record, still count as taken and are not passed on to the page. Only the last branch and
  // the unbound case clear it.
  command.handled = true;
  // These two are taken even before the editor is bound, so they never go on to the page from
  // here.
  if (name == "load" || name == "pageSizeChanged") return;
  if (!bound || !app) {
    command.handled = false;
    return;
  }
  TVelmoraEngineInterface& eng = app->Engine();
  // From here on this pointer only answers whether the command came from a row. BuildRows replaces
  // the records, so the branches work with the copy made next, which outlives any rebuild.
  const TDatosCampo* senderRecord = SenderRecord(command);
  const TDatosCampo record = senderRecord ? *senderRecord : TDatosCampo();
  const TEnumCampo field = record.campo;

  if (name == "showElementPrevious" || name == "showElementNext") {
    const bool forward = name == "showElementNext";
    // With no neighbour in that direction the result is null, and the editor stays on the current
    // element without a rebuild.
    if (TElementoGPS* other = eng.ElementoGPS_Siguiente_Elem(currentElement, forward ? 1 : -1)) {
      currentElement = other;
      BuildRows(-1);
      TVOZADEzarerElement* button = forward ? btnElementNext : btnElementPrevious;
      // The visibility is tested after the rebuild, so the focus does not go to a button that no
      // longer shows.
      if (page && button->visible) page->SetFocusedElement(button);
    }
  } else if (name == "showElementParent") {
    if (currentElement && currentElement->EsHijo() && currentElement->GetPadre()) {
      currentElement = currentElement->GetPadre();
      BuildRows(-1);
    }
  } else if (name == "showElement") {
    if (senderRecord) ShowElement(record);
  } else if (name == "eliminaPropiedad") {
    // Clearing a property is writing an empty value through SetField. The rows are rebuilt whether
    // or not the element took it, so they show what it really holds.
    if (!senderRecord) return;
    TValCampo empty;
    SetField(field, empty);
    BuildRows(-1);
  } else if (name == "ejecutaAccion") {
    if (!senderRecord || !currentElement) return;
    DString parameter;
    const int32_t number = currentElement->ComandaCampo(field, parameter);
    // The command is posted as text instead of being run at once as RunFieldCommand does, so it
    // runs after this handler has rebuilt the rows. Number 57 with parameter "abc" becomes
    // "ZarnEngCommand:57,abc", and without a parameter the comma is left out.
    DString text("ZarnEngCommand:");
    text << static_cast<int>(number);
    if (!parameter.IsEmpty()) text << "," << parameter;
    if (engine) engine->PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
    BuildRows(-1);
  } else if (name == "showEjecutaDialogPropiedad") {
    if (senderRecord) RunFieldCommand(field);
    command.result = false;
  } else if (name == "showFileOpen") {
    if (senderRecord) OpenFileChooser(record);
    command.result = false;
  } else if (name == "showFileOpenEnd") {
    // The sender is now the chooser page and not a row, so the field comes from chooserRecord, set
    // when the page was opened. All choosers share that one record, so opening another one before
    // this answer arrives would redirect it.
    auto* chooser = dynamic_cast<TPageFileOpen*>(command.sender);
    if (command.result && chooser) {
      TValCampo v;
      v.texto = chooser->request.archivo;
      SetField(chooserRecord.campo, v);
      BuildRows(-1);
    }
  } else if (name == "showFolderOpen") {
    if (senderRecord) OpenFolderChooser(command, record);
    command.result = false;
  } else if (name == "showFolderOpenEnd") {
    auto* chooser = dynamic_cast<TPageFolderOpen*>(command.sender);
    if (command.result && chooser) {
      TValCampo v;
      v.texto = chooser->currentFolder;
      SetField(chooserRecord.campo, v);
      BuildRows(-1);
    }
  } else if (name == "dragDrop") {
    // The control has already taken the dropped text as its value, so it is read from there: from
    // a combo box or a text box, whichever sent the command.
    if (!senderRecord) return;
    TValCampo v;
    if (const auto* combo = dynamic_cast<const TVOZADEzarerElementComboBox*>(command.sender))
      v.texto = combo->value;
    else if (const auto* text = dynamic_cast<const TVOZADEzarerElementTextBox*>(command.sender))
      v.texto = text->value;
    SetField(field, v);
    BuildRows(-1);
  } else if (name == "showDataFieldChooser") {
    if (senderRecord) OpenDataFieldChooser(command, record);
    command.result = false;
  } else if (name == "showDataFieldChooserEnd" || name == "showDataFieldChooser1End") {
    // The answer carries no value to write here. The chooser was given its target when it opened,
    // and the rows only need to show the result.
    if (command.result) BuildRows(-1);
  } else if (name == "showCoordinatesInputBox") {
    if (senderRecord && engine) {
      DString fieldName;
      Nombre_Campo(field, fieldName, 0);
      DString value;
      // A sender that is not a combo box leaves this empty, and the box opens without a starting
      // value.
      if (const auto* combo = dynamic_cast<const TVOZADEzarerElementComboBox*>(command.sender)) value = combo->value;
      chooserRecord = record;
      auto* box = new TPageCoordinatesInputBox(app, fieldName.c_str(), value.c_str());
      box->resultEvent = TVOZADEzarerCommand(nullptr, "showCoordinatesInputBoxEnd");
      // The tag points at the member and not at the local record, because the page stays open
      // after this function returns.
      box->tagValue = reinterpret_cast<intptr_t>(&chooserRecord);
      engine->ShowPage(box);
    }
    command.result = false;
  } else if (name == "showCoordinatesInputBoxEnd") {
    auto* box = dynamic_cast<TPageCoordinatesInputBox*>(command.sender);
    // An OK with an empty text changes nothing, unlike "eliminaPropiedad", which does write an
    // empty value.
    if (command.result && box && !box->resultText.IsEmpty()) {
      TValCampo v;
      v.texto = box->resultText;
      v.numero = LeadingNumber(box->resultText);
      SetField(chooserRecord.campo, v);
      BuildRows(-1);
    }
  } else if (name == "fillElementFieldOptionsCombo") {
    if (senderRecord) FillOptions(command, record, false);
    // The plain list always reports true, even with no options, while the self-drawn one reports
    // whether it has any items.
    command.result = true;
  } else if (name == "fillElementFieldOptionsComboAutoPintable") {
    if (senderRecord) FillOptions(command, record, true);
  } else if (name == "comboBoxValueChanged") {
    if (senderRecord) OptionChosen(command, record);
  } else if (name == "comboBoxValueUIThemeChanged") {
    if (senderRecord) ThemeChosen(command, record);
  } else if (name == "checkBoxValueChanged") {
    const auto* check = dynamic_cast<const TVOZADEzarerElementCheckBox*>(command.sender);
    if (!senderRecord || !check) return;
    TValCampo v;
    v.numero = check->checked ? 1 : 0;
    // The order matters: the value is written, then the field's command runs on it, then the rows
    // are read back. The reload test comes last because the change may have been to something the
    // page itself depends on.
    SetField(field, v);
    RunFieldCommand(field);
    BuildRows(-1);
    if (page && page->NeedsReload()) page->MarkForReload();
  } else if (name == "trackBarValueChanged") {
    const auto* bar = dynamic_cast<const TVOZADEzarerElementTrackBar*>(command.sender);
    if (!senderRecord || !bar) return;
    TValCampo v;
    // Transparency runs against the bar: with a maximum of 100 and the bar at 30, the field gets
    // 70. Whatever sets the bar from the field has to turn the value round in the same way. No
    // rebuild follows, so the bar that sent the command stays in place.
    v.numero = Magnitud_Campo(field) == kMagTransparencia ? bar->maximumValue - bar->value : bar->value;
    SetField(field, v);
    RunFieldCommand(field);
  } else if (name == "textBoxValueChanged") {
    if (senderRecord) TextChanged(command, record);
  } else if (name == "typedTextDropped") {
    // The user gave up a refused text in the keyboard page: the row shows the value again.
    if (!senderRecord) return;
    // The entry has to go before the rebuild, or the refused text would still be on record for the
    // row being rebuilt.
    refusedTexts.erase(field);
    BuildRows(-1);
  } else if (name == "checkTypedText") {
    // An input box asks before it hands its text to a row: why the row would refuse it (an
    // empty argument when it would read it).
    if (!senderRecord || !currentElement) return;
    // Only the reason is used; the value is thrown away and nothing is written. The kind is found
    // the same way as in TextChanged, so the box and the row agree on what can be read. A value
    // that reads well but that the element itself rejects is not caught here, only later in
    // TextChanged.
    TValCampo value;
    TTypedRefusal why;
    ReadPropertyText(currentElement->TipoCampo(field), command.argument.c_str(), value, &why);
    command.argument = why.Text(engine);
    command.result = true;
  } else if (name == "showStringEncriptValue") {
    if (!senderRecord || !currentElement || !engine) return;
    // A secret is changed in an input box that masks it (and never copies it out); the box
    // starts with the value selected, so that OK keeps it and typing replaces it.
    TValCampo v;
    // The current value is read from the element, since the sender of this command need not show
    // it in full.
    currentElement->ValorCampo(field, v, true);
    DString fieldName;
    Nombre_Campo(field, fieldName, 0);
    chooserRecord = record;
    auto* box = new TPageInputBox(app, TPageInputBox::Caption(fieldName).c_str(), "", v.texto.c_str(), "", 0, nullptr,
                                  true, false);
    box->maskText = true;
    box->resultEvent = TVOZADEzarerCommand(nullptr, "showStringEncriptValueEnd");
    engine->ShowPage(box);
    command.result = false;
  } else if (name == "showStringEncriptValueEnd") {
    auto* box = dynamic_cast<TPageInputBox*>(command.sender);
    // A field of -1 means that no record was stored, so there is nowhere to write the answer.
    if (command.result && box && chooserRecord.campo != -1) {
      TValCampo v;
      v.texto = box->resultText;
      SetField(chooserRecord.campo, v);
      BuildRows(-1);
    }
  } else if (name == "showContextMenuAsButtons") {
    ShowContextMenuAsButtons();
  } else if (name == "menuItemClicked") {
    // The button's tag should be an entry of commandList, but that list is emptied and filled
    // again by ShowContextMenuAsButtons. The address is looked up in the list before anything is
    // read through it.
    auto* entry = command.sender ? reinterpret_cast<TItemComanda*>(command.sender->tagValue) : nullptr;
    bool known = false;
    for (int32_t i = 0; entry && i < commandList.Count(); i++) known = known || commandList.At(i) == entry;
    if (!known) return;
    // The entry travels with the end command so that CommandEnded can tell which command finished.
    // It looks the entry up again there, since running the command may have rebuilt the list.
    TVOZADEzarerCommand end(page, "menuItemClickedEnd", static_cast<void*>(entry));
    command.result = app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str());
  } else if (name == "menuItemClickedEnd") {
    CommandEnded(command);
  } else if (name == "zoomto") {
    // The element is kept in a local because answering the engine comes first and the selection
    // must still be the element shown at the click. The selection has to precede the zoom command,
    // which works on whatever is selected.
    TElementoGPS* element = currentElement;
    AnswerEngine(1);
    if (TVisor_VelmoraTarvo* viewer = eng.Visor()) viewer->SetObjetoSeleccionado(element, -1, true);
    app->ExecuteCommandNumber(kCommandZoomToSelected);
  } else if (name == "zarnEngine_datosModificados") {
    DataModified();
  } else if (name == "ok" || name == "cancel") {
    OkOrCancel(name == "ok");
  } else if (name == "cancelDiscardEnd") {
    DiscardAnswered(command);
  } else if (name == "cancelDiscarded") {
    CancelDiscarded();
  } else if (name == "okEndAndClosePageUntilFirst") {
    // OkOrCancel also sends this command directly, with the editor as sender, when no question is
    // needed. Such a call is not from a message box, so it skips this test and closes the pages.
    if (dynamic_cast<TPageMessageBox*>(command.sender) && !command.result) {
      // The user would rather keep the pages: only this one closes, as OK asked.
      ClosePageWith(1);
      return;
    }
    // The notice goes out while the pages still exist. The menu reload comes after the closing and
    // uses the local eng, so no member of the editor is read once its page may be closed.
    app->NotifyDataModified(nullptr, 0);
    if (engine) engine->ClosePagesUntilFirst(0);
    eng.ReloadMenus();
  } else if (name == "showToolsMenu") {
    if (engine) engine->ShowPage(new TPageToolsMenu(app, currentElement, 0));
  } else {
    command.handled = false;
  }
}

// ---- write-back -----------------------------------------------------------------------------

bool TUserControlProperties::TextChanged(TVOZADEzarerCommand& command, const TDatosCampo& record) {
  // A text passes two tests: ReadPropertyText checks its form for the field's kind, then the
  // element checks the value. Either failure goes to Refuse, which keeps the text, and the rows
  // are not rebuilt, so the user can go on correcting it.
  auto* text = dynamic_cast<TVOZADEzarerElementTextBox*>(command.sender);
  if (!text || !currentElement) return false;
  const int32_t kind = currentElement->TipoCampo(record.campo);
  TValCampo value;
  TTypedRefusal why;
  if (!ReadPropertyText(kind, text->value.c_str(), value, &why)) {
    // Not a value of the field's kind: nothing is written; the row keeps what was typed, for
    // the user to correct, and says why.
    Refuse(text, record.campo, why.Text(engine));
    return false;
  }
  DString error;
  // SetField is not used here because it would show the error itself, and Refuse then shows it a
  // second time.
  const bool ok = app->Engine().Modifica_Campo_Global3(currentElement, record.campo, value, error);
  if (!ok) {
    // The element does not take it (out of its range): the same.
    Refuse(text, record.campo, error);
    return false;
  }
  // Accepting the text ends an earlier refusal of this field, so OK is no longer held back by it.
  refusedTexts.erase(record.campo);
  text->showError = false;
  // When the text box still has the focus with changes in it, or a list is open, the rows stay as
  // they are and a rebuild that was waiting goes on waiting.
  if (!EditInProgress()) {
    deferredRebuild = false;  // the rebuild below shows the data change that waited
    BuildRows(-1);
  }
  return ok;
}

void TUserControlProperties::FillOptions(TVOZADEzarerCommand& command, const TDatosCampo& record, bool selfDrawn) {
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(command.sender);
  // A missing list or element leaves the command's result as the caller set it.
  if (!combo || !combo->listBox || !currentElement) return;
  TVOZADEzarerElementListBox* list = combo->listBox;
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;
  if (selfDrawn) {
    auto* gadget = dynamic_cast<TGadgetElementoGPSAutoPintable*>(combo);
    // The self-drawn list is filled only once for each combo box; opening it again keeps its
    // items. New options therefore show only after a rebuild has made a new combo box.
    if (list->items.Count() == 0) {
      VectorP<TValCampo> options(10, 10, true);
      currentElement->OpcionesCampo(record.campo, &options);
      for (int32_t i = 0; i < options.Count(); i++) {
        const TValCampo* o = options.At(i);
        TDibIG* image = nullptr;
        if (record.campo == kPropCampoIdioma && resources)
          image = resources->GetImageListFrame("languageFlags", static_cast<int32_t>(o->numero), kFlagStripSize,
                                               kFlagStripSize, false);
        list->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(o->texto, image, static_cast<intptr_t>(o->numero)));
        // The gadget gets its own copy, because options is local to this block. One value is added
        // for each list item, so the same index finds both.
        if (gadget) gadget->values.Add(new TValCampo(*o));
        if (o->texto == combo->value) list->selectedIndex = i;
      }
    }
    command.result = list->items.Count() > 0;
    return;
  }
  list->items.Clear(true);
  // The reset is needed for the loop below, which stops looking for the shown value once an index
  // is set. With duplicate texts the first one is selected.
  list->selectedIndex = -1;
  VectorP<TValCampo> options(10, 10, true);
  const int32_t magnitude = Magnitud_Campo(record.campo);
  if (magnitude == kMagBitmap) {
    // The earth clock stays quiet while the options (and their pictures) are gathered.
    TRelojTierra clock;
    clock.Activa(false);
    currentElement->OpcionesCampo(record.campo, &options);
  } else {
    currentElement->OpcionesCampo(record.campo, &options);
  }
  const DString shownKey = magnitude == kMagBitmap ? IconKey(combo->value) : DString();
  for (int32_t i = 0; i < options.Count(); i++) {
    const TValCampo* o = options.At(i);
    TDibIG* image = nullptr;
    if (magnitude == kMagBitmap) {
      // An option's own picture comes first; without one its text is taken as the name of a bitmap
      // in the page's resources. With neither, the item has no picture.
      image = o->bitmap ? const_cast<TDibIG*>(o->bitmap) : resources ? resources->GetBitmap(o->texto.c_str()) : nullptr;
    } else if (magnitude == kMagIdioma && resources) {
      image = resources->GetImageListFrame("languageFlags", static_cast<int32_t>(o->numero), kFlagStripSize,
                                           kFlagStripSize, false);
    }
    // The item holds the number cut to a whole one, so 2.75 is kept as 2. OptionChosen therefore
    // reads the number from the element's options again and not from the item.
    list->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(o->texto, image, static_cast<intptr_t>(o->numero)));
    if (list->selectedIndex >= 0) continue;
    if (magnitude == kMagBitmap ? IconKey(o->texto) == shownKey : o->texto == combo->value) list->selectedIndex = i;
  }
  // Both heights are set together, so a language row is neither drawn lower than this nor shrunk
  // below it.
  if (magnitude == kMagIdioma) list->itemHeight = list->minimumItemHeight = kLanguageItemHeight;
}

void TUserControlProperties::OptionChosen(TVOZADEzarerCommand& command, const TDatosCampo& record) {
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(command.sender);
  // The element may have been removed or locked while the list was open, so the right to edit is
  // checked again before anything is written.
  if (combo && currentElement && MayEdit()) {
    const int32_t kind = currentElement->TipoCampo(record.campo);
    // This kind is written as the combo box's selected items in one text. The other kinds are
    // written by the index of a single option.
    if (kind == kPropOpcionDoble) {
      TValCampo v;
      v.texto = combo->selectedItems;
      if (SetField(record.campo, v)) {
        RunFieldCommand(record.campo);
        BuildRows(-1);
      }
    } else {
      VectorP<TValCampo> options(10, 10, true);
      // The options are asked for again, and the chosen index is applied to this fresh list. This
      // holds only while the element gives them in the same order as when FillOptions built the
      // rows of the list.
      currentElement->OpcionesCampo(record.campo, &options);
      const int32_t index = combo->GetSelectedIndex();
      // An index of -1, for no selection, or one past a list that has since become shorter writes
      // nothing.
      if (index >= 0 && index < options.Count()) {
        TValCampo v;
        v.numero = options.At(index)->numero;
        // The text is the one the user saw in the list; the option's own text stands in when the
        // list has no item at that index.
        v.texto = combo->listBox && combo->listBox->items.IsValid(index) ? combo->listBox->items.At(index)->text
                                                                         : options.At(index)->texto;
        // On a refusal SetField has shown the reason and the rows stay. After a successful write
        // the rebuild may remove the combo box, so it is not used again below.
        if (SetField(record.campo, v)) {
          RunFieldCommand(record.campo);
          BuildRows(-1);
        }
      }
    }
  }
  // The choice ends the edit: a data change that waited for it is handled now.
  if (deferredRebuild) {
    // Cleared before the command is sent, because DataModified may have to set it again if another
    // edit is still open. This runs even when no value was written, since closing the list is what
    // the change waited for.
    deferredRebuild = false;
    TVOZADEzarerCommand changed(this, "zarnEngine_datosModificados");
    HandleCommand(changed);
  }
}

void TUserControlProperties::ThemeChosen(TVOZADEzarerCommand& command, const TDatosCampo& record) {
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(command.sender);
  if (!combo || !engine || !currentElement) return;
  // The combo box gives only a position, so the theme's name is looked up in the configured list.
  // Without a selection the index is -1, which matches no entry, and the function returns without
  // a change.
  const int32_t index = combo->GetSelectedIndex();
  const DString list = engine->configuration.themeList;
  int32_t start = 0, at = 0;
  DString entry;
  bool found = false;
  // Walks the entries between ";" and counts only those that are not empty. In "a=A;;b=B;c" index
  // 1 is "b=B", found from 5 to 8, because the empty piece at 4 is skipped without raising the
  // count. The rows of the combo box must be counted the same way, or another theme would be
  // chosen.
  while (start <= list.Strlen() && !found) {
    int32_t end = list.strchr(start, ';');
    if (end < 0) end = list.Strlen();
    // An empty list, or one that ends in ";", leaves an empty piece at the very end, and the walk
    // stops there.
    if (end == start && end == list.Strlen()) break;
    const DString piece = list.SubString(start, end);
    start = end + 1;
    if (piece.IsEmpty()) continue;
    if (at == index) {
      entry = piece;
      found = true;
    }
    at++;
  }
  if (!found) return;
  const int32_t eq = entry.strchr(0, '=');
  // The part before "=" is what the field stores: "b=B" gives "b", and an entry without "=" is
  // used whole.
  const DString themeName = eq < 0 ? entry : entry.SubString(0, eq);
  TValCampo current;
  currentElement->ValorCampo(record.campo, current, true);
  // Choosing the theme already in use neither writes the field nor applies the theme again.
  if (current.texto == themeName) return;
  TValCampo v;
  v.numero = index;
  v.texto = themeName;
  // A refused write leaves the running theme alone. Otherwise the theme is applied last, when the
  // element already holds the new name.
  if (!SetField(record.campo, v)) return;
  BuildRows(-1);
  app->ApplyUITheme();
}

// ---- choosers -------------------------------------------------------------------------------

void TUserControlProperties::OpenFileChooser(const TDatosCampo& record) {
  if (!engine || !currentElement) return;
  TOpenFileNameZarn request;
  // These defaults are set before the engine gets the request, so it can replace them for the
  // field. The title and the folder of the current value are set after the call and win over
  // anything it put there.
  request.filtro = "*.*|*.*";
  request.modal = 1;
  app->Engine().GetOpenDataCampo(currentElement, record.campo, request);
  DString fieldName;
  Nombre_Campo(record.campo, fieldName, 0);
  request.titulo = fieldName;
  TValCampo value;
  currentElement->ValorCampo(record.campo, value, true);
  // An empty value leaves the starting folder as the engine call left it.
  if (!value.texto.IsEmpty()) request.carpeta = TStringNomFitx(value.texto).npath();
  chooserRecord = record;
  auto* chooser = new TPageFileOpen(app, &request);
  chooser->resultEvent = TVOZADEzarerCommand(nullptr, "showFileOpenEnd");
  chooser->tagValue = reinterpret_cast<intptr_t>(&chooserRecord);
  engine->ShowPage(chooser);
}

void TUserControlProperties::OpenFolderChooser(TVOZADEzarerCommand& command, const TDatosCampo& record) {
  if (!engine) return;
  DString start;
  if (const auto* combo = dynamic_cast<const TVOZADEzarerElementComboBox*>(command.sender)) start = combo->value;
  // Stored before the page is shown, because "showFolderOpenEnd" finds the field to write only
  // through this record.
  chooserRecord = record;
  auto* chooser =
      new TPageFolderOpen(app, start.c_str(), app->Engine().Config().carpetasRaiz.GetValor().c_str());
  chooser->resultEvent = TVOZADEzarerCommand(nullptr, "showFolderOpenEnd");
  chooser->tagValue = reinterpret_cast<intptr_t>(&chooserRecord);
  engine->ShowPage(chooser);
}

void TUserControlProperties::OpenDataFieldChooser(TVOZADEzarerCommand&, const TDatosCampo& record) {
  if (!engine || !currentElement) return;
  TstringConfigRtng* setting = nullptr;
  TvarConfig* variable = nullptr;
  // Both pointers start as null, so a field for which the call sets nothing goes on with a null
  // setting, and the layout test below allows for that.
  currentElement->SeleccionCampoDatos(record.campo, &setting, &variable);
  TVelmoraEngineInterface& eng = app->Engine();
  TConfig& config = eng.Config();
  // The fields offered are those of the engine's data-field selection.
  const TCampos* offered = nullptr;
  TstringConfig* selectionSetting = nullptr;
  eng.GetSeleccionCampos(401, -1, &offered, &selectionSetting);
  // This compares addresses, not contents: the field counts as the layout only when its setting is
  // one of these two objects of the configuration, even if another setting holds the same text.
  const bool layout = setting && (setting == &config.camposLayout || setting == &config.camposLayoutANT);
  chooserRecord = record;
  TVOZADEzarerElementPage* chooser = nullptr;
  if (layout) {
    // The layout holds the map's data bar and the data pages, as the row's text says: it is
    // edited whole, by the editor of the data pages, starting at the data bar.
    chooser = new TPagePolivalentDataSelector(app, 0);
    chooser->resultEvent = TVOZADEzarerCommand(nullptr, "showDataFieldChooser1End");
  } else {
    // Any other field gets the fields on offer and its own setting as the target, so the chooser
    // knows where its result belongs.
    chooser = new TPagePolivalentDataSelector(app, offered, TDataFieldsTarget(setting));
    chooser->resultEvent = TVOZADEzarerCommand(nullptr, "showDataFieldChooserEnd");
  }
  chooser->tagValue = reinterpret_cast<intptr_t>(&chooserRecord);
  engine->ShowPage(chooser);
}
