// The property editor's rows: binding its description, one row per field with the editor its
// kind asks for, the head with the neighbour buttons and the title, the bottom buttons by mode,
// the landscape relayout of the buttons and the keys.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "NomFitx.h"
#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementLabel.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTrackBar.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "engine/Elements.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetElementoGPSAutoPintable.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/PropertiesLayout.h"
#include "pages/properties/UserControlProperties.h"
#include "skin/Configuration.h"
#include "usercontrols/UserControlCommon.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {

// The text up to its first c (all of it without one).
DString UpTo(const DString& text, char c) {
  const int32_t at = text.strchr(0, c);
  return at < 0 ? text : text.SubString(0, at);
}

// The length test comes first because empty text has no last character to read, so empty text
// gives false.
bool EndsWith(const DString& text, char c) {
  const int32_t n = text.Strlen();
  return n > 0 && text.c_str()[n - 1] == c;
}

// A theme whose name contains "dark" may replace the stock colour "white". With no engine, another
// theme or no replacement, the result is plain 0xFFFFFF.
TColorIG White(TVOZADEzarer* engine) {
  TColorIG white = TColorIG(0xFFFFFFu);
  if (!engine) return white;
  const TVOZADEzarerConfiguration& c = engine->configuration;
  if (c.themeName.strstr("dark") >= 0) {
    TColorIG replaced;
    if (c.theme.GetStockColor("white", replaced)) return replaced;
  }
  return white;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TUserControlProperties::TUserControlProperties(TOndrelApp* app_, TElementoGPS* element, int32_t mode_)
    : app(app_), currentElement(element), openingElement(element), mode(mode_) {
  tag = "usercontrol/usercontrolProperties";
}

// BuildRows suspends the application's alarm check when the element shown is an alarm field, and
// the suspension outlasts the rows. Destroying the control ends it, and only if this control was
// the one that set it.
TUserControlProperties::~TUserControlProperties() {
  if (alarmsSuspended && app) app->alarmCheckSuppressed = false;
}

// The result is null when there is no page or when the page is of another class, so callers must
// test it before use.
TPageProperties3* TUserControlProperties::PropertiesPage() const {
  return dynamic_cast<TPageProperties3*>(page);
}

// Finds the skin's elements by id and sets bound only when the whole set is there with the right
// types. The templates are later cloned without further null checks on them, so BuildRows and
// SetBounds test bound first.
void TUserControlProperties::Bind() {
  // Cleared before the lookups so that the early returns below leave the control unbound.
  bound = false;
  lblTitle = FindById("lblTitle", true);
  boxHead = FindById("boxHead", true);
  btnElementPrevious = FindById("btnElementPrevious", true);
  btnElementNext = FindById("btnElementNext", true);
  lblElementTitle = FindById("lblElementTitle", true);
  boxFields = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxFields", true));
  boxFieldTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxFieldTemplate", true));
  btnZoomTo = FindById("btnZoomTo", true);
  btnCancel = FindById("btnCancel", true);
  btnOk = FindById("btnOk", true);
  btnTitleOk = FindById("btnTitleOk", true);
  boxButtons = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxButtons", true));
  btnItemButtonTemplate = FindById("btnItemButtonTemplate", true);
  btnTemplate = FindById("btnTemplate", true);
  cbbTemplate = FindById("cbbTemplate", true);
  cbbTemplateAutoPintable = FindById("cbbTemplateAutoPintable", true);
  cbbTemplateIconized = FindById("cbbTemplateIconized", true);
  lblTemplate = FindById("lblTemplate", true);
  txtTemplate = FindById("txtTemplate", true);
  chkTemplate = FindById("chkTemplate", true);
  tkbTrackBar = FindById("tkbTrackBar", true);
  tkbTrackBarVolume = FindById("tkbTrackBarVolume", true);
  btnStringEncryptTemplate = FindById("btnStringEncryptTemplate", true);
  imgTemplate = FindById("imgTemplate", true);
  boxImgLabelTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxImgLabelTemplate", true));
  sliderProperties = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("sliderProperties", true));
  btnToolsMenu = FindById("btnToolsMenu", true);
  // The parts inside the row template are checked once here, because BuildRows looks the same ids
  // up again in its clones.
  if (boxFieldTemplate) {
    for (const char* id : {"boxFieldValue", "lblFieldTitle", "lblFieldUnits", "btnFieldRemove"})
      if (!boxFieldTemplate->FindById(id, true)) return;
    // This is the title width the skin asks for, read from the template. SizeTitleColumn changes
    // only the clones in the form, so it can start from this same value at each layout.
    titleSkinWidth = boxFieldTemplate->FindById("lblFieldTitle", true)->minimumWidth;
  }
  if (boxImgLabelTemplate && !boxImgLabelTemplate->FindById("image", true)) return;
  bound = lblTitle && boxHead && btnElementPrevious && btnElementNext && lblElementTitle && boxFields &&
          boxFieldTemplate && btnZoomTo && btnCancel && btnOk && btnTitleOk && boxButtons && btnItemButtonTemplate &&
          btnTemplate && cbbTemplate && cbbTemplateAutoPintable && cbbTemplateIconized && lblTemplate && txtTemplate &&
          chkTemplate && tkbTrackBar && tkbTrackBarVolume && btnStringEncryptTemplate && imgTemplate &&
          boxImgLabelTemplate && sliderProperties && btnToolsMenu;
}

// The base class runs first, because Bind looks up elements that exist only once the description
// is built. The rows come after that, and the focus last, when there is an editor to receive it.
void TUserControlProperties::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                    TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  Bind();
  // Without the application (the skin compiler) or a complete description only the
  // description is built; a missing element has been reported and the engine is ending.
  if (!bound || !app) return;
  // A place being made (the location chooser's own waypoint) is in no list the viewer knows:
  // a data change elsewhere does not end its page.
  if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor())
    if (!unlistedElement && TElementoGPS::EsValido(currentElement) && !viewer->AceptaElemento(currentElement))
      unlistedElement = currentElement;
  // The tools menu shows only when there is an element and GetTools answers yes for it. The list
  // argument is null, as only the answer is wanted here.
  btnToolsMenu->visible = currentElement && app->Engine().GetTools(nullptr, currentElement, kToolsNinguno);
  // When the control is opened on a field that is itself a child element, the form edits that
  // child. openingElement keeps the element given to the constructor, so ApplyButtonsByMode will
  // not take the child for the opening element.
  if (!fieldRecord.campos && currentElement && fieldRecord.campo != -1) {
    if (TElementoGPS* child = currentElement->HijoCampo(fieldRecord.campo)) {
      currentElement = child;
      SaveStateToPage();
    }
  }
  BuildRows(-1);
  btnItemButtonTemplate->visible = false;
  if (page_ && page_->focusToFirstVisibleElementOnLoad) {
    // MakeEditor left here the first place in the rows that can take the focus. Without one, the
    // focus goes through the field box.
    if (focusCandidate)
      page_->SetFocusedElement(focusCandidate);
    else
      FocusFields();
  }
  sampledSetting = CambiosConfigPropiedades();
}

// Puts the focus on the box itself and then moves it down, so that the search for a focusable
// element starts from the box.
void TUserControlProperties::FocusFields() {
  if (!page || !boxFields) return;
  page->SetFocusedElement(boxFields);
  page->FocusDown();
}

// ---- rows -----------------------------------------------------------------------------------

void TUserControlProperties::BuildRows(int32_t) {
  // Rebuilds the whole form from currentElement and recordStack. The unnamed argument is ignored.
  // The order matters: scroll and focus are noted first, the old rows go, the new ones are made,
  // then the head and buttons, and only then are focus and scroll put back.
  if (!bound || !app) return;
  TVelmoraEngineInterface& eng = app->Engine();
  // Read before the children are removed, and put back after the new rows have been laid out.
  const float scroll = boxFields->scrollBar ? boxFields->scrollBar->scrollOffset : 0.0f;
  // The focus is remembered by name because the focused editor is about to be destroyed.
  // MakeEditor builds names from the editor's type and the field number, so the new editor for the
  // same field has the same name.
  if (page) page->SaveFocusName();
  // Refused texts belong to the element they were typed for.
  if (currentElement != refusedOn) refusedTexts.clear();
  // The old editors go before the records, since their tagValue holds plain pointers into
  // rowRecords.
  boxFields->RemoveAllChildren();
  rowRecords.clear();
  focusCandidate = nullptr;
  groupName = "";

  // The icon table must be the first child of boxFields: MakeEditor fetches it as child 0 when a
  // field is shown as an icon cell. It is added even if it stays empty, and is then hidden at the
  // end.
  auto* icons = new TVOZADEzarerElementBox();
  boxFields->AddChild(icons, nullptr, nullptr);
  icons->id = "boxIconTable";
  icons->layout = TVOZADEzarerBoxLayout::Table;
  icons->layoutColumns = 2;
  icons->layoutRows = 4;
  icons->flex = 1;
  icons->isFocusable = false;

  TElementoGPS* element = currentElement;
  DString position;
  bool previous = false, next = false;
  // Without an element this is false, and both flags keep their false. The two buttons show
  // together, and each is enabled only if there is an element on its side.
  neighbours = element && eng.ElementoGPS_Siguientes_Info(element, position, previous, next);
  btnElementPrevious->visible = btnElementNext->visible = neighbours;
  btnElementPrevious->enabled = previous;
  btnElementNext->enabled = next;

  DString name;
  // An alarm field takes a fixed language text as its name instead of its own. The cast gives null
  // for a null element, so that case passes both branches and leaves the name empty.
  if (dynamic_cast<TAlarmaCampo*>(element)) {
    name = engine ? engine->Translate("{G210}") : DString("{G210}");
    // The flag makes the suspension happen once however often the rows are rebuilt, and tells the
    // destructor that there is something to undo.
    if (!alarmsSuspended) {
      app->alarmCheckSuppressed = true;
      alarmsSuspended = true;
    }
  } else if (element) {
    name = element->GetNombre();
  }
  // PropertiesTitle puts here the position of the ">" it joined two names with, and -1 means there
  // is none. ShowHead relies on this position rather than searching the title itself.
  titleArrow = -1;
  title = element ? PropertiesTitle(*element, name.c_str(), mode, &titleArrow) : name;
  lblTitle->label = PropertiesTitleShown(title);

  fieldList.Clear(true);
  // At the top level the fields come from the element. Inside a nested record they come from the
  // record on top of the stack, though their values are still asked of the same element. A record
  // without fields leaves the list empty.
  if (recordStack.Count() == 0) {
    if (element) element->GetCamposPropiedades(fieldList);
  } else if (const TDatosCampo* inner = recordStack.Get(recordStack.Count() - 1)) {
    if (inner->campos)
      for (int32_t i = 0; i < inner->campos->Count(); i++) fieldList.Add(*inner->campos->At(i));
  }
  nested = recordStack.Count() > 0;

  int32_t editorIndex = 0;
  bool first = true;
  for (int32_t i = 0; element && i < fieldList.Count(); i++) {
    const TEnumCampo field = *fieldList.At(i);
    if (!element->AplicaCampo(field)) continue;
    const int32_t kind = element->TipoCampo(field);
    DString fieldName;
    Nombre_Campo(field, fieldName, 0);
    TValCampo value;
    element->ValorCampo(field, value, true);
    int32_t editable = element->EditableCampo(field);
    if (first) {
      // The group name is the first applicable field's name up to its colon: "Colour: line" gives
      // "Colour". It is taken before the tests below, so a field that gets no row can still supply
      // it. ShowHead blanks an element title that would only repeat it.
      groupName = UpTo(fieldName, ':');
      first = false;
    }
    const bool hasValue = value.valido && !value.texto.IsEmpty();
    // A label or label value with nothing to say gets no row, so no empty line is left in the
    // form.
    if ((kind == kPropEtiqueta || kind == kPropEtiquetaValor) && !hasValue) continue;
    if (kind == kPropOculto) continue;
    bool commandOn = false;
    if (kind == kPropComanda) {
      int32_t commandKind = 0, on = 0;
      uint8_t shown = 0, enabledState = 0;
      // The application decides how a command appears: one not shown gets no row, a disabled one
      // becomes read-only whatever the element said, and one that is on gets the check picture
      // further down.
      app->CommandState(GetCommandCampoReg(field), "", &commandKind, &on, &shown, &enabledState);
      if (!shown) continue;
      if (!enabledState) editable = 0;
      commandOn = on != 0;
    }
    // Only the local copy of the value is shortened for display; the path the element holds is not
    // changed by this.
    if (kind == kPropArchivo) {
      const TStringNomFitx path(value.texto);
      value.texto = path.nom_fitx_ext();
    } else if (kind == kPropCarpeta) {
      // A stored user-relative form ("%USER%/...") shows as the folder it names.
      TStringNomFitx path(value.texto);
      path.ExpandePathUser(false);
      value.texto = path;
    }

    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxFieldTemplate->Clone());
    if (!row) continue;
    row->visible = true;
    row->enabled = true;
    auto* valueBox = dynamic_cast<TVOZADEzarerElementBox*>(row->FindById("boxFieldValue", false));
    auto* fieldTitle = dynamic_cast<TVOZADEzarerElementLabel*>(row->FindById("lblFieldTitle", false));
    TVOZADEzarerElement* units = row->FindById("lblFieldUnits", false);
    TVOZADEzarerElement* remove = row->FindById("btnFieldRemove", false);
    // Bind checked that these ids exist in the template, but not that the value box is a box and
    // the title a label. The clone has no parent yet, so it has to be deleted here.
    if (!valueBox || !fieldTitle || !units || !remove) {
      delete row;
      continue;
    }
    boxFields->AddChild(row, nullptr, nullptr);
    // A clone carries the template's id, so it is cleared and a new one is made. The parts inside
    // the row keep their ids, since SizeTitleColumn finds the titles by theirs.
    row->id = "";
    row->EnsureId();
    units->visible = false;
    remove->visible = false;

    if (field == kCampoSeparador) {
      fieldTitle->visible = false;
      row->minimumHeight = row->maximumHeight = 3;
      row->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Colour;
      row->backgrounds[kStateNormal].colour = usercontrol::kGrey;
      valueBox->visible = false;
      continue;
    }

    // The title ends in a colon whether or not the name has one: " Width " becomes "Width:", and
    // "Width:" stays as it is.
    DString label = Trimmed(fieldName);
    if (!EndsWith(label, ':')) label << ":";
    fieldTitle->label = label;
    // The device's identifier is long, and a narrow screen leaves the editors no room beside
    // the titles: such a row puts the value under the title.
    const bool narrow = engine && engine->configuration.screenWidth > 0 && engine->configuration.screenWidth < 400;
    const bool sideBySide = row->layout == TVOZADEzarerBoxLayout::Horizontal ||
                            row->layout == TVOZADEzarerBoxLayout::HorizontalAutoLeftToRight;
    // On a screen 360 wide the side-by-side rows are stacked, while on one 400 wide only the
    // DeviceID row is. A width of 0 does not count as narrow. Rows the skin already stacks are
    // left alone.
    if ((fieldName == "DeviceID" || narrow) && sideBySide) {
      row->layout = TVOZADEzarerBoxLayout::Vertical;
      fieldTitle->maximumWidth = row->maximumWidth;  // the title takes the row's width above its value
    }

    // Each record is allocated on its own so that its address stays the same when the vector
    // grows. The editor and the remove button keep that address in tagValue, and it is valid until
    // the next BuildRows.
    auto record = std::make_unique<TDatosCampo>();
    element->GetDatosCampo(field, *record);
    // Set after GetDatosCampo so that the record names this field whatever that call wrote into
    // it. MakeEditor reads the field from here.
    record->campo = field;
    TDatosCampo* rec = record.get();
    rowRecords.push_back(std::move(record));

    TVOZADEzarerElement* editor = MakeEditor(row, valueBox, rec, kind, value, editable, editorIndex);
    // A label pair: the title shows the label's value, the label the value of a following
    // kind-105 field, which the pair consumes.
    if (kind == kPropEtiqueta && editor) {
      fieldTitle->label = value.texto;
      // The title has just taken the label's value, so the label is emptied to avoid showing it
      // twice. It is filled again only if the very next field is a label value with text;
      // otherwise that field is left to the loop.
      editor->label = "";
      if (i + 1 < fieldList.Count()) {
        const TEnumCampo nextField = *fieldList.At(i + 1);
        TValCampo nextValue;
        if (element->AplicaCampo(nextField) && element->TipoCampo(nextField) == kPropEtiquetaValor &&
            element->ValorCampo(nextField, nextValue, true) && nextValue.valido && !nextValue.texto.IsEmpty()) {
          editor->label = nextValue.texto;
          i++;
        }
      }
    }
    // This runs after MakeEditor has styled the button, so these pictures replace the one given
    // there. The check mark of a command that is on wins over the command's own bitmap.
    if (editor && kind == kPropComanda) {
      if (commandOn) {
        editor->image = "commonOk";
        editor->imageBitmap = page ? page->resourceManager.GetBitmap("commonOk") : nullptr;
      } else if (value.bitmap) {
        editor->imageBitmap = const_cast<TDibIG*>(value.bitmap);
      }
    }
    // Button editors carry the caption themselves and empty the title, which is then hidden so
    // that it takes no room.
    if (fieldTitle->label.IsEmpty()) fieldTitle->visible = false;
    // The clone's id is replaced by one of its own before the title refers to it; with the
    // template's id, forId could not tell one row's editor from another's.
    if (editor) {
      editor->id = "";
      editor->EnsureId();
      fieldTitle->forId = editor->id;
    }
    if (element->EliminableCampo(field)) {
      remove->visible = true;
      remove->onCommand = "eliminaPropiedad";
      remove->tagValue = reinterpret_cast<intptr_t>(rec);
    }
  }
  // Icon cells were added while the rows were made, so only now is it known whether the table has
  // any content.
  icons->visible = icons->childElements.Count() > 0;
  // A count of 1 means that only the icon table is there. Rows hidden in favour of an icon cell
  // still count as children, so a form made only of icons does not get the message.
  if (boxFields->childElements.Count() == 1 && icons->childElements.Count() == 0) ShowNoFields();

  if (PropertiesTitleShown(lblElementTitle->label) == groupName) lblElementTitle->label = "";
  // The mode rules come before the head because ShowHead decides on the button box from the
  // visibility of OK and Cancel.
  ApplyButtonsByMode();
  ShowHead();

  // The command is given directly to this control's own handler, before the focus is restored and
  // the layout is done, so that both work on its result.
  TVOZADEzarerCommand buttons(this, "showContextMenuAsButtons");
  OnCommand(buttons);
  if (page) page->RestoreFocusByName();
  Relayout();
  // The old offset is restored after the layout. Scrolling to the focused element comes next and
  // may move it again, so a visible focus wins over the old position.
  if (boxFields->scrollBar) boxFields->scrollBar->scrollOffset = scroll;
  if (page && page->focusedElement) page->focusedElement->ScrollIntoView();
  if (page) page->Relayout();
  Invalidate();
}

// An element with no field to show (a folder, a category) says so in a row of its own, the
// width of the form, rather than leaving the form empty.
void TUserControlProperties::ShowNoFields() {
  // The message borrows an ordinary row: its parts are hidden one by one, then the title label
  // alone is shown again and widened. The row needs no record, as there is nothing to edit.
  auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxFieldTemplate->Clone());
  if (!row) return;
  auto* message = dynamic_cast<TVOZADEzarerElementLabel*>(row->FindById("lblFieldTitle", false));
  if (!message) {
    delete row;
    return;
  }
  row->visible = true;
  row->enabled = true;
  boxFields->AddChild(row, nullptr, nullptr);
  row->id = "boxNoFields";
  for (int32_t i = 0; i < row->childElements.Count(); i++) row->childElements.At(i)->visible = false;
  message->visible = true;
  // The new id and the zero minimum width both keep this label out of SizeTitleColumn, which would
  // otherwise shrink it to the width of the title column.
  message->id = "lblNoFields";
  message->minimumWidth = 0;
  message->maximumWidth = row->maximumWidth;
  message->flex = 1;
  message->label = engine ? engine->Translate("{E321}") : DString("{E321}");
}

// Chooses a template by the field's kind, clones and fills it, and places it in the value box with
// its record attached. The order of the tests is the rule: particular kinds come first, then
// self-drawn fields and fields with options, then a text box if editable, and a plain label for
// the rest. Null means the clone failed, and the row stays without an editor.
TVOZADEzarerElement* TUserControlProperties::MakeEditor(TVOZADEzarerElementBox* row,
                                                        TVOZADEzarerElementBox* valueBox, TDatosCampo* record,
                                                        int32_t kind, const TValCampo& value, int32_t editable,
                                                        int32_t& index) {
  TElementoGPS* element = currentElement;
  const TEnumCampo field = record->campo;
  // A nested record turns most kinds into a button that opens it. Choosers and level bars are
  // tested earlier and keep their editors, while bitmap and check fields with a nested record fall
  // through to the later, general branches.
  const bool hasNested = record->campos != nullptr;
  TstringConfigRtng* selection = nullptr;
  TvarConfig* variable = nullptr;
  const bool dataSelection = element->SeleccionCampoDatos(field, &selection, &variable);
  const bool selfDrawn = element->AutoPintableCampo(field);
  // With a null list this only asks whether the field has options; the list itself is filled when
  // the combo box opens.
  const bool options = element->OpcionesCampo(field, nullptr);
  auto* fieldTitle = dynamic_cast<TVOZADEzarerElementLabel*>(row->FindById("lblFieldTitle", false));
  TVOZADEzarerElement* units = row->FindById("lblFieldUnits", false);
  DString unitName;
  Str_Unidad_Valor_Campo(field, value, unitName);

  TVOZADEzarerElement* editor = nullptr;
  // The prefix of the editor's name, changed by whichever branch makes something other than a
  // label. A text box for a field numbered 12 is named "textbox:12", and that name is what brings
  // the focus back after a rebuild.
  const char* word = "label:";
  // The null is cast so that both returns have the same type, which the lambda's deduced result
  // needs. The prefix changes only if the clone succeeded.
  auto combo = [&](const char* listCommand, const char* changeCommand) {
    auto* c = dynamic_cast<TVOZADEzarerElementComboBox*>(cbbTemplate->Clone());
    if (!c) return static_cast<TVOZADEzarerElementComboBox*>(nullptr);
    c->beforeShowListCommand = listCommand;
    c->onCommand = changeCommand ? changeCommand : "";
    word = "combobox:";
    return c;
  };
  // The field's name moves from the row's title onto the button. The title is emptied only once
  // the clone exists, so a failed clone still leaves a titled row.
  auto button = [&](const char* command) {
    TVOZADEzarerElement* b = btnTemplate->Clone();
    if (!b) return b;
    DString caption;
    Nombre_Campo(field, caption, 0);
    b->label = Trimmed(caption);
    b->onCommand = command;
    b->flex = 1;
    if (fieldTitle) fieldTitle->label = "";
    word = "button:";
    return b;
  };
  TVOZADEzarerElementComboBox* c = nullptr;
  const bool chooserKind = kind == kPropSeleccionCampo || kind == kPropDialogo || kind == kPropCarpeta ||
                           kind == kPropArchivo || kind == kPropArchivo2 || kind == kPropCoordenadas ||
                           kind == kPropCoordenadas2 || kind == kPropBarra || kind == kPropBarra255 ||
                           kind == kPropTransparencia;

  // A field that selects data gets the data chooser unless its kind already has a chooser or bar
  // of its own: a folder field stays a folder chooser even if SeleccionCampoDatos says yes.
  if (kind == kPropSeleccionCampo || kind == kPropDialogo || (dataSelection && !chooserKind)) {
    c = combo(dataSelection ? "showDataFieldChooser" : "showEjecutaDialogPropiedad", nullptr);
    if (c) {
      c->value = value.texto;
      // A data selection not yet made shows a language text instead of an empty box.
      if (dataSelection && value.texto.IsEmpty()) c->value = engine ? engine->Translate("{E174}") : DString("{E174}");
    }
    editor = c;
  } else if (kind == kPropCarpeta) {
    c = combo("showFolderOpen", nullptr);
    if (c) c->value = value.texto;
    editor = c;
  } else if (kind == kPropArchivo || kind == kPropArchivo2) {
    c = combo("showFileOpen", nullptr);
    if (c) c->value = value.texto;
    editor = c;
  } else if (kind == kPropCoordenadas || kind == kPropCoordenadas2) {
    c = combo("showCoordinatesInputBox", nullptr);
    if (c) c->value = value.texto;
    editor = c;
  } else if (kind == kPropBarra || kind == kPropBarra255 || kind == kPropTransparencia) {
    // Every level (volume, brightness, a line's width, its opacity) shows its value above the
    // bar, so the user sees the value being set: a share of the range, but a line's width as
    // the width itself.
    auto* t = dynamic_cast<TVOZADEzarerElementTrackBar*>(tkbTrackBarVolume->Clone());
    if (t) {
      const int32_t v = usercontrol::Whole(value.numero);
      // The maximum is set before the value, because a transparency is turned round against it: a
      // stored 55 stands at 255 - 55 = 200 on the bar. A plain bar keeps the template's maximum.
      if (kind == kPropBarra255 || kind == kPropTransparencia) t->maximumValue = 255;
      t->value = kind == kPropTransparencia ? t->maximumValue - v : v;
      t->valueAsPercentage = field != kPropCampoAncho;
      t->onCommand = "trackBarValueChanged";
      word = "trackbar:";
    }
    editor = t;
  } else if (kind == kPropBitmap && !hasNested) {
    c = dynamic_cast<TVOZADEzarerElementComboBox*>(cbbTemplateIconized->Clone());
    if (c) {
      TStringNomFitx file(Trimmed(value.texto));
      DString shown(" ");
      shown << Trimmed(file.nom_fitx_sinext());
      c->value = shown;
      // A bitmap that comes with the value is preferred; otherwise the text is used as a resource
      // name, which needs a page to look it up in.
      if (value.bitmap)
        c->imageBitmap = const_cast<TDibIG*>(value.bitmap);
      else if (page)
        c->imageBitmap = page->resourceManager.GetBitmap(value.texto.c_str());
      if (c->listBox) c->listBox->minimumItemHeight = usercontrol::Scaled(40, engine ? usercontrol::UiScale(engine) : 1);
      c->beforeShowListCommand = "fillElementFieldOptionsCombo";
      c->onCommand = "comboBoxValueChanged";
      word = "combobox:";
    }
    editor = c;
  } else if (kind == kPropCheck && !hasNested) {
    auto* k = dynamic_cast<TVOZADEzarerElementCheckBox*>(chkTemplate->Clone());
    if (k) {
      k->checked = value.numero != 0;
      k->onCommand = "checkBoxValueChanged";
      word = "checkbox:";
    }
    editor = k;
  } else if ((kind == kPropComanda || kind == kPropGeocode) && !hasNested) {
    editor = button(kind == kPropGeocode ? "editGeocode" : "ejecutaAccion");
    // The same display mode 1 means different looks for the two kinds of button: for a command it
    // becomes 3, the skin's button pictures, and for a child element below it becomes 2, the
    // picture of more items. Other modes pass through unchanged.
    if (editor && kind == kPropComanda) StyleButton(editor, field, record->modo == 1 ? 3 : record->modo, editable == 0);
  } else if (kind == kPropRegistro || kind == kPropHijo || (hasNested && kind != kPropBitmap && kind != kPropCheck)) {
    editor = button("showElement");
    if (editor && kind == kPropHijo) StyleButton(editor, field, record->modo == 1 ? 2 : record->modo, editable == 0);
  } else if (selfDrawn) {
    // This editor is constructed rather than cloned, since it needs the element and the field in
    // order to draw itself. The template is copied first, and the value and commands are set over
    // it.
    auto* g = new TGadgetElementoGPSAutoPintable(this, element, field);
    g->CopyFrom(cbbTemplateAutoPintable);
    g->value = Trimmed(value.texto);
    g->beforeShowListCommand = "fillElementFieldOptionsComboAutoPintable";
    g->onCommand = "comboBoxValueChanged";
    word = "combobox:";
    editor = g;
  } else if (kind == kPropTemaUI) {
    c = combo("", "comboBoxValueUIThemeChanged");
    if (c && c->listBox && engine) {
      // The list holds entries split by ";", each a name with an optional "=title". From
      // "day=Day;dark=Night" the first ";" is at 7, giving "day" with the title "Day"; the next
      // search finds none, so the end is the length, 18, and the entry is "dark=Night". An entry
      // without "=" serves as both name and title.
      const DString list = engine->configuration.themeList;
      int32_t start = 0;
      int32_t row_ = 0;
      while (start < list.Strlen()) {
        int32_t end = list.strchr(start, ';');
        if (end < 0) end = list.Strlen();
        const DString entry = list.SubString(start, end);
        start = end + 1;
        if (entry.IsEmpty()) continue;
        const int32_t eq = entry.strchr(0, '=');
        const DString themeName = eq < 0 ? entry : entry.SubString(0, eq);
        // A skin may name its themes by language texts.
        const DString themeTitle = engine->Translate(eq < 0 ? entry : entry.SubString(eq + 1));
        auto* item = new TVOZADEzarerElementListBox::ListBoxItem(themeTitle, nullptr, row_);
        // Entries containing "dark" are hidden but still added and counted, so the row number goes
        // on matching the item's place in the list. Such an entry can still be the selected one,
        // and its title is then shown.
        item->visible = entry.strstr("dark") < 0;
        c->listBox->items.Add(item);
        // The stored value is compared with the theme's name, not with its translated title, so
        // the match does not depend on the language.
        if (themeName == value.texto) {
          c->listBox->selectedIndex = row_;
          c->value = themeTitle;
        }
        row_++;
      }
    }
    editor = c;
  } else if (options) {
    c = combo("fillElementFieldOptionsCombo", "comboBoxValueChanged");
    if (c) {
      c->value = value.texto;
      // A double option field carries a second text, which goes in as the selected items beside
      // the value shown.
      if (kind == kPropOpcionDoble) c->selectedItems = value.texto2;
    }
    editor = c;
  } else if (kind == kPropSecreto) {
    // The row offers a button with a fixed language text; the field's value is not placed in the
    // form here.
    TVOZADEzarerElement* b = btnStringEncryptTemplate->Clone();
    if (b) {
      b->label = engine ? engine->Translate("{R239}") : DString("{R239}");
      b->onCommand = "showStringEncriptValue";
      b->flex = 1;
      word = "button:";
    }
    editor = b;
  } else if (kind == kPropEtiqueta) {
    editor = lblTemplate->Clone();
  } else if (editable != 0) {
    auto* t = dynamic_cast<TVOZADEzarerElementTextBox*>(txtTemplate->Clone());
    if (t) {
      t->value = value.texto;
      t->onCommand = "textBoxValueChanged";
      const bool text = kind == kPropTexto || kind == kPropTextoLibre || kind == kPropTextoLargo;
      // A number is typed as one (and its keyboard is the number pad); every other kind is text.
      // Whatever is typed goes in whole: the row takes it or refuses it with the reason.
      t->onlyAcceptKeyCharNumbers = kind == kPropNumero;
      t->takesEveryCharacter = true;
      // A text refused before stays, marked, until the user corrects it.
      const auto refused = refusedTexts.find(field);
      // The refused text takes the place of the stored value set just above. BuildRows empties
      // this map when the element changes, so a text can only return to the element it was typed
      // for.
      if (refused != refusedTexts.end()) {
        t->value = refused->second.text;
        t->showError = true;
      }
      // Units stand in their own label beside the box, so that the typed text holds the number
      // alone. The text kinds have none.
      if (!text) {
        units->label = unitName;
        units->visible = !unitName.IsEmpty();
      }
      word = "textbox:";
    }
    editor = t;
  } else {
    TVOZADEzarerElement* l = lblTemplate->Clone();
    if (l) {
      // A read-only value and its unit share one label: "12" with the unit "km" reads "12 km".
      DString shown = value.texto;
      if (kind != kPropTexto && !unitName.IsEmpty()) shown << " " << unitName;
      l->label = shown;
      if (record->modo == 4) {
        // An icon cell: the value under its icon in the icon table; the row goes.
        auto* cell = dynamic_cast<TVOZADEzarerElementBox*>(boxImgLabelTemplate->Clone());
        // Child 0 is the icon table that BuildRows added before the rows.
        auto* icons = dynamic_cast<TVOZADEzarerElementBox*>(boxFields->childElements.Get(0));
        if (cell && icons) {
          cell->visible = true;
          icons->AddChild(cell, nullptr, nullptr);
          if (TVOZADEzarerElement* image = cell->FindById("image", false))
            image->imageBitmap = page ? page->resourceManager.GetImageListFrame("buttonsCampos24", IDicon_Campo(field),
                                                                                 24, 24, false)
                                      : nullptr;
          if (TVOZADEzarerElement* text = cell->FindByClass("label")) text->label = shown;
          row->visible = false;
        } else {
          // A cell that found no table has no parent to own it and is deleted here; deleting null
          // does nothing. The ordinary row then stays visible.
          delete cell;
        }
      }
    }
    editor = l;
  }
  if (!editor) return nullptr;
  DString editorName(word);
  editorName << static_cast<int>(field);
  valueBox->AddChild(editor, nullptr, nullptr);
  editor->visible = true;
  editor->name = editorName;
  // The plain pointer leads a command back to its field. rowRecords owns the record, so the editor
  // must not outlive the next rebuild.
  editor->tagValue = reinterpret_cast<intptr_t>(record);
  editor->enabled = editable != 0;
  // For a read-only label the value box around it takes the focus in its place, so that the row
  // can still be reached by key. The first candidate found is kept. Other read-only editors are
  // disabled and are not considered.
  if (editable == 0 && dynamic_cast<TVOZADEzarerElementLabel*>(editor)) {
    valueBox->isFocusable = true;
    if (!focusCandidate) focusCandidate = valueBox;
  } else if (editable != 0 && !focusCandidate) {
    focusCandidate = editor;
  }
  index++;
  return editor;
}

void TUserControlProperties::StyleButton(TVOZADEzarerElement* button, TEnumCampo field, int32_t displayMode,
                                         bool readOnly) {
  // Mode 2 adds the more-items picture and mode 3 gives the button a skin picture for each state;
  // other modes keep the template's look. Without a page the picture names are still set, but the
  // bitmaps are null.
  if (!button) return;
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;
  auto set = [&](int32_t state, const char* image) {
    button->backgrounds[state].imageName = image;
    button->backgrounds[state].kind = TVOZADEzarerBackground::Bitmap;
    button->backgrounds[state].bitmap = resources ? resources->GetBitmap(image) : nullptr;
  };
  if (displayMode == 2) {
    button->image = "commonMoreItems3";
    button->imageBitmap = resources ? resources->GetBitmap("commonMoreItems3") : nullptr;
    for (int32_t s = 0; s < kStateCount; s++) button->foregrounds[s] = TColorIG(0u);
  } else if (displayMode == 3) {
    set(kStateNormal, "commonButton");
    set(kStateFocus, "commonButtonFocused");
    set(kStateHover, "commonButtonFocused");
    set(kStatePressed, "commonButtonPressed");
    set(kStateDisabled, "commonButtonDisabled");
    button->margin.right = 0;
    const TColorIG white = White(engine);
    for (int32_t s = 0; s < kStateCount; s++) button->foregrounds[s] = white;
  }
  DString parameter;
  const int32_t command = currentElement ? currentElement->ComandaCampo(field, parameter) : -1;
  if (command == kCommandCentred) {
    button->align = kCenter;
    if (button->parent) {
      const int32_t pad = usercontrol::Scaled(15, usercontrol::SkinScale());
      for (int32_t side = TVOZADEzarerPadding::Left; side <= TVOZADEzarerPadding::Bottom; side++) {
        button->parent->padding.values[side] = button->parent->padding.rawValues[side] = pad;
        button->parent->padding.units[side] = 0;
      }
    }
  }
  // This comes last so that the grey replaces the backgrounds set above, in whichever state the
  // button is drawn.
  if (readOnly) {
    for (int32_t s = 0; s < kStateCount; s++) {
      button->backgrounds[s].kind = TVOZADEzarerBackground::Colour;
      button->backgrounds[s].colour = usercontrol::kGrey;
    }
  }
}

// ---- head and buttons -----------------------------------------------------------------------

void TUserControlProperties::ApplyButtonsByMode() {
  // The buttons' present state is collected, passed through PropertiesButtonsForMode with the mode
  // and the skin's name, and written back. The rule is told whether the form shows the opening
  // element's own fields; a child element or a nested record makes that false.
  TPropertiesButtons current;
  current.okVisible = btnOk->visible;
  current.okEnabled = btnOk->enabled;
  current.cancelVisible = btnCancel->visible;
  current.cancelEnabled = btnCancel->enabled;
  current.zoomVisible = btnZoomTo->visible;
  current.buttonsVisible = boxButtons->visible;
  const char* skin = engine ? engine->configuration.skinName.c_str() : "";
  const TPropertiesButtons b =
      PropertiesButtonsForMode(mode, skin, currentElement == openingElement && !nested, current);
  btnOk->visible = b.okVisible;
  btnOk->enabled = b.okEnabled;
  btnCancel->visible = b.cancelVisible;
  btnCancel->enabled = b.cancelEnabled;
  btnZoomTo->visible = b.zoomVisible;
  if (b.cancelTakesOkKey) btnCancel->shortcut = btnOk->shortcut;
  // In modes 6 and 8 the box shows whatever the rule says, and ShowHead makes the same exception
  // when it hides the box.
  boxButtons->visible = b.buttonsVisible || mode == 6 || mode == 8;
}

void TUserControlProperties::ShowHead() {
  // Distributes the title over the control's labels and then copies the result to the owning page.
  // back holds the name to return to, and stays empty unless the title is split or a nested record
  // is open.
  DString back;
  btnTitleOk->label = "<";
  // The title is split only at the ">" that joined the parent's name to the element's: a ">"
  // inside either name is part of that name.
  const int32_t last = titleArrow;
  const bool startsWithArrow = last == 0;
  // For the title "Route > Point 1" the arrow is at 6: the text after it gives the element title
  // "Point 1", the text before it gives "Route", and the back button reads "< Route".
  auto split = [&]() {
    DString after = title.SubString(last + 1);
    DString before = title.SubString(0, last);
    lblElementTitle->label = Trimmed(after);
    back = Trimmed(before);
    btnTitleOk->label = DString("< ") << back;
    DString shown = title.SubString(last + 1);
    if (shown.Strlen() > 0 && shown.c_str()[0] == ' ') shown = shown.SubString(1);
    lblTitle->label = PropertiesTitleShown(shown);
  };
  // Without neighbours, an arrow at the very start does not split and the whole title goes to the
  // element. With neighbours, such a title leaves the element's label as it was.
  if (!neighbours) {
    if (last > 0) {
      split();
      lblTitle->visible = true;
    } else {
      lblElementTitle->label = title;
    }
  } else if (!startsWithArrow) {
    if (last >= 0) {
      split();
    } else {
      // Without a ">" the whole title is the element's; the back button shows "<" alone.
      lblElementTitle->label = title;
    }
  }
  // A nested record goes over what was set above: the title becomes the name of the record's
  // field, and the title just displaced becomes the way back. It must therefore be read before it
  // is overwritten.
  if (nested) {
    if (const TDatosCampo* inner = recordStack.Get(recordStack.Count() - 1)) {
      back = lblTitle->label;
      DString innerName;
      Nombre_Campo(inner->campo, innerName, 0);
      lblTitle->label = innerName;
      btnTitleOk->label = DString("< ") << back;
    }
  }
  // BuildRows made this test before the head was filled; it is repeated because the branches above
  // have set the label anew.
  if (PropertiesTitleShown(lblElementTitle->label) == groupName) lblElementTitle->label = "";
  // A settings group has no neighbours: its head row would only repeat the page's title.
  if (TVOZADEzarerElement* navigation = lblElementTitle->parent) {
    const bool settings = currentElement && currentElement->GetTipo() == TElementoGPS::kTipoConfig;
    navigation->visible = !(settings && !neighbours && !nested && lblElementTitle->label == lblTitle->label);
  }
  if (TPageProperties3* owner = PropertiesPage()) {
    // A title override on the page wins over the one worked out here.
    if (owner->lblTitle) owner->lblTitle->label = owner->titleOverride.IsEmpty() ? lblTitle->label : owner->titleOverride;
    if (owner->lblCurrentElement)
      owner->lblCurrentElement->label = TPageProperties3::CurrentElementLine(engine, lblElementTitle->label);
    if (owner->btnTitleOk) owner->btnTitleOk->label = back.IsEmpty() ? btnTitleOk->label : DString("< ") << back;
  }
  // The control's own head stays hidden. Its labels are still filled, since the page's title,
  // element line and back button are copied from them above.
  boxHead->visible = false;
  // Together these two lines mean that outside modes 6 and 8 the box shows exactly when OK or
  // Cancel does. In those two modes it keeps the visibility that ApplyButtonsByMode gave it.
  boxButtons->visible = boxButtons->visible || btnOk->visible || btnCancel->visible;
  if (!btnOk->visible && !btnCancel->visible && mode != 6 && mode != 8) boxButtons->visible = false;
}

// ---- layout and keys ------------------------------------------------------------------------

void TUserControlProperties::Relayout() {
  TVOZADEzarerElementUserControl::Relayout();
  if (page) page->Layout();
}

// The title column is sized before the base class arranges the children, so that the rows are laid
// out with the new width. The buttons are shared out afterwards, because that needs the height the
// layout has just given their box.
void TUserControlProperties::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  if (bound && engine) SizeTitleColumn(width_);
  TVOZADEzarerElementUserControl::SetBounds(left_, top_, width_, height_);
  if (bound && engine) ShareButtonColumn();
}

void TUserControlProperties::SizeTitleColumn(int32_t formWidth) {
  // The column's titles: those of side-by-side rows, which the template gives a fixed width
  // (a row that puts its value under the title, or the no-fields message, has its own).
  std::vector<TVOZADEzarerElementLabel*> titles;
  int32_t widest = 0;
  for (int32_t i = 0; i < boxFields->childElements.Count(); i++) {
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxFields->childElements.Get(i));
    if (!row || row->layout == TVOZADEzarerBoxLayout::Vertical) continue;
    auto* title = dynamic_cast<TVOZADEzarerElementLabel*>(row->FindById("lblFieldTitle", false));
    // A fixed width, with minimum equal to maximum, marks a title of the column. The width set
    // below keeps them equal, so the same titles are found again at the next layout.
    if (!title || title->minimumWidth <= 0 || title->minimumWidth != title->maximumWidth) continue;
    titles.push_back(title);
    // A hidden title follows the column's width but does not help to decide it.
    if (!title->visible) continue;
    TVOZADEzarerTextSize measured;
    // The need is the text plus borders and padding: a text 80 wide with a border of 1 and a
    // padding of 4 on each side asks for 80 + 1 + 2 + 8 = 91.
    engine->MeasureText(measured, title->font, title->GetDisplayText(), -1, 0);
    // One pixel over the measure, so that a wrapped layout of the same text keeps one line.
    widest = std::max(widest, measured.width + 1 + 2 * title->borders[kStateNormal].width +
                                  title->padding.GetLeft() + title->padding.GetRight());
  }
  // Starts from the skin's width and not from the titles' present one, so that repeated layouts do
  // not build on each other's result.
  const int32_t column = PropertiesTitleColumnWidth(titleSkinWidth, widest, formWidth);
  for (TVOZADEzarerElementLabel* title : titles) {
    // Titles already at this width keep their cached sizes. For the others the parent's cache goes
    // too, since it was worked out with the old width.
    if (title->minimumWidth == column) continue;
    title->minimumWidth = title->maximumWidth = column;
    title->ClearSizeCache();
    if (title->parent) title->parent->ClearSizeCache();
  }
  boxFields->ClearSizeCache();
}

namespace {

// The least height at which a button holds its label or picture whole.
int32_t UserControlPropertiesRowsContentHeight(TVOZADEzarerElement* button) {
  // The minimum is lifted for the measurement, as it could otherwise hide how little the content
  // needs, and is put back afterwards. The cache is cleared both times so that neither size is
  // taken for the other. The width must already be set by a layout. Margins are included, as they
  // are in the shares that this is compared with.
  const int32_t own = button->minimumHeight;
  button->minimumHeight = 0;
  button->ClearSizeCache();
  const int32_t height = button->GetPreferredHeight(button->width) + button->margin.top + button->margin.bottom;
  button->minimumHeight = own;
  button->ClearSizeCache();
  return height;
}

}  // namespace

void TUserControlProperties::ShareButtonColumn() {
  // On a landscape screen the buttons stand in a column: when they do not fit, each visible
  // one gets an equal share of the column's inner height, but never less than the tallest
  // label or picture among them needs. When even that does not fit, the column scrolls (by
  // the wheel, a drag, or the focus moved onto a button out of sight): every command stays
  // whole and at hand. Each layout starts again from the buttons' own sizes and the commands
  // shown, so that a column that grows gives them their room back.
  for (int32_t i = 0; i < boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* child = boxButtons->childElements.Get(i);
    auto own = ownButtonHeights.find(child);
    if (!child || own == ownButtonHeights.end()) continue;
    child->minimumHeight = own->second.first;
    child->maximumHeight = own->second.second;
    child->ClearSizeCache();
  }
  const TVOZADEzarerConfiguration& c = engine->configuration;
  // Portrait and square screens, a hidden box and a box without height keep the buttons' own
  // sizes, which were restored just above.
  if (c.screenWidth <= c.screenHeight || !boxButtons->visible || boxButtons->height <= 0) return;
  boxButtons->ClearSizeCache();
  // Laid out once with the restored sizes, so that the widths used for measuring below belong to
  // this layout and not to the previous one.
  boxButtons->SetBounds(boxButtons->left, boxButtons->top, boxButtons->width, boxButtons->height);
  const int32_t inner = boxButtons->height - boxButtons->padding.GetTop() - boxButtons->padding.GetBottom();
  int32_t visibleCount = 0, total = 0;
  for (int32_t i = 0; i < boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* child = boxButtons->childElements.Get(i);
    if (!child || !child->visible) continue;
    // The gap is added from the second visible button on, so n buttons count n - 1 gaps, the same
    // as spacing below.
    total += (visibleCount ? boxButtons->padding.GetInner() : 0) + child->GetPreferredHeight(child->width) +
             child->margin.top + child->margin.bottom;
    visibleCount++;
  }
  // When the buttons fit, they stay as the skin made them.
  if (visibleCount == 0 || total <= inner) return;
  const int32_t spacing = boxButtons->padding.GetInner() * (visibleCount - 1);
  int32_t least = 0;
  for (int32_t i = 0; i < boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* child = boxButtons->childElements.Get(i);
    if (child && child->visible) least = std::max(least, UserControlPropertiesRowsContentHeight(child));
  }
  for (int32_t i = 0; i < boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* child = boxButtons->childElements.Get(i);
    if (!child || !child->visible) continue;
    // The sizes are stored before they are overwritten, and emplace keeps an entry that already
    // exists. The loop at the top of the method reads them back at the next layout.
    ownButtonHeights.emplace(child, std::make_pair(child->minimumHeight, child->maximumHeight));
    // With an inner height of 200, four buttons and gaps of 8, the share is (200 - 24) / 4 = 44;
    // margins of 2 above and below leave a button 40 high. If the tallest content needs 50, each
    // takes 50 and the column becomes 4 * 50 + 24 = 224, more than the 200 there is, so it
    // scrolls.
    const int32_t share = (inner - spacing) / visibleCount;
    int32_t h = std::max(share, least) - child->margin.top - child->margin.bottom;
    // Margins larger than the share would give zero or less, so the height is kept at 1 or more.
    if (h < 1) h = 1;
    child->minimumHeight = child->maximumHeight = h;
    child->ClearSizeCache();
  }
  boxButtons->ClearSizeCache();
  // The qualified call sets the bounds through the base element and passes over the box's own
  // override; the children are then arranged explicitly with their new heights.
  boxButtons->TVOZADEzarerElement::SetBounds(boxButtons->left, boxButtons->top, boxButtons->width, boxButtons->height);
  boxButtons->ArrangeChildren(boxButtons->width, boxButtons->height);
}

// Up, Down and Tab move the focus through the page and are finished here. Keys not dealt with go
// on to the base class, as do all keys when there is no page to move the focus in.
void TUserControlProperties::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!page) {
    TVOZADEzarerElementUserControl::OnKeyDown(key, handled, handled2);
    return;
  }
  switch (key) {
    case VK_UP:
      page->FocusUp();
      handled = true;
      return;
    case VK_DOWN:
      page->FocusDown();
      handled = true;
      return;
    case VK_TAB:
      // Shift reverses the direction of Tab. Its state comes from the engine, so without one Tab
      // goes forward.
      if (engine && engine->keysManager.shiftHeld)
        page->FocusPrevious();
      else
        page->FocusNext();
      handled = true;
      return;
    // While the matching neighbour button is visible, even if disabled, Left and Right are marked
    // as handled and do not reach the base class. Otherwise they are passed on to it.
    case VK_LEFT:
      if (btnElementPrevious && btnElementPrevious->visible) {
        handled = true;
        return;
      }
      break;
    case VK_RIGHT:
      if (btnElementNext && btnElementNext->visible) {
        handled = true;
        return;
      }
      break;
    default:
      break;
  }
  TVOZADEzarerElementUserControl::OnKeyDown(key, handled, handled2);
}
