#include "pages/properties/PageProperties3.h"

#include <cmath>
#include <cstring>

#include "CommandArgs.h"
#include "EngineCalls.h"
#include "OndrelApp.h"
#include "engine/Elements.h"
#include "engine/Settings.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/properties/UserControlProperties.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

TPageProperties3::TPageProperties3(TOndrelApp* app_, TElementoGPS* element_, int32_t mode_)
    : TVOZADEzarerElementPage(app_ ? app_->UI() : nullptr, "pageProperties3"),
      app(app_),
      element(element_),
      mode(mode_) {
  openingMarks.Toma(element_);
  if (element_) openingName = element_->GetNombre();
}

TPageProperties3::~TPageProperties3() {
  // A page that goes without having answered the engine's request answers "not accepted".
  if (!answered) engineAnswer.CancelIfOwed();
}

void TPageProperties3::AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element_) {
  if (app) engineAnswer.Arm(&app->Engine(), kind, element_);
}

bool TPageProperties3::Answer(TElementoGPS* answered_element, int32_t result_) {
  if (answered || !app) return false;
  answered = true;
  engineAnswer.Take();
  // Cancel: an element that holds what it held at opening is not a change to save.
  if (result_ == 0) openingMarks.Restaura();
  app->Engine().EndProperties(answered_element, result_);
  return true;
}

int32_t TPageProperties3::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  const auto* other = dynamic_cast<const TPageProperties3*>(&newer);
  return other && other->element == element ? kSingleInstanceCloseOlder : kSingleInstanceUnrelated;
}

void TPageProperties3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageProperties3");
  lblTitle = FindById("lblTitle", true);
  lblCurrentElement = FindById("lblCurrentElement", true);
  btnTitleOk = FindById("btnTitleOk", true);
  editor = nullptr;
  if (!lblTitle || !lblCurrentElement || !btnTitleOk) return;  // reported; the engine is ending
  editor = new TUserControlProperties(app, element, mode);
  if (reloadPending) {
    editor->currentElement = savedElement;
    editor->recordStack.Clear(true);
    for (int32_t i = 0; i < savedStack.Count(); i++) editor->recordStack.Add(*savedStack.Get(i));
    editor->fieldRecord = savedRecord;
    reloadPending = false;
  }
  AddChild(editor, nullptr, nullptr);
  editor->flex = 1;
  TakeOpeningValues();
  // The editor joins after the page's own texts were translated: its buttons' keys too.
  editor->TranslateLabel();
}

void TPageProperties3::Detach() {
  if (editor) {
    savedElement = editor->currentElement;
    savedStack.Clear(true);
    for (int32_t i = 0; i < editor->recordStack.Count(); i++) savedStack.Add(*editor->recordStack.Get(i));
    savedRecord = editor->fieldRecord;
  }
  editor = nullptr;  // the box deletes it
  TVOZADEzarerElementPage::Detach();
  reloadPending = true;
}

void TPageProperties3::RefreshProperties() {
  refreshes++;
  if (editor) editor->BuildRows(-1);
}

DString TPageProperties3::CurrentElementLine(TVOZADEzarer* ui, const DString& name) {
  return FormatTranslated(ui ? ui->Translate("{E977}").c_str() : "Element: %s", {TExtraArg(name)});
}

void TPageProperties3::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    if (element && lblCurrentElement) lblCurrentElement->label = CurrentElementLine(engine, element->GetNombre());
    Relayout();
    Invalidate();
    return;
  }
  if (editor && !editor->forwarding) {
    // The back button names the list the element lies in; over the map (opened from the
    // track tools or the map's menu) there is no such list below, so closing opens it.
    TElementoGPS* backList = command.name == "ok" && btnTitleOk && command.sender == btnTitleOk ? BackList() : nullptr;
    editor->HandleCommand(command);
    if (backList && closed) {
      OpenBackList(backList);
    } else if (closed && command.name == "ok" && resultEvent.name == "toolPageEnd") {
      // Opened by a tool: its back (Escape, the title's button) leads back to the tools, which
      // take a true result as a choice finished there and close.
      result = false;
    }
    if (command.handled) return;
    // An engine command of a key (the main menu key) is the program's: it goes on to the
    // dispatcher instead of ending here.
    if (command.name.strncmp("ZarnEngCommand:", 15) == 0) {
      command.handled = false;
      return;
    }
    command.handled = true;
  }
  if (command.name == "ok") {
    ClosePage(true);
    return;
  }
  TVOZADEzarerElementPage::OnCommand(command);
}

TElementoGPS* TPageProperties3::BackList() const {
  if (!app || !engine || !editor || editor->currentElement != element || editor->nested ||
      !TElementoGPS::EsValido(element))
    return nullptr;
  TElementoGPS* parent = element->GetPadre();
  if (!TElementoGPS::EsValido(parent)) return nullptr;
  // Only a list of the data tree (settings and the like have none).
  const TElementoGPS* root = EngineCalls::RootElement(app->Engine());
  const TElementoGPS* up = parent;
  while (up && up != root) up = up->GetPadre();
  if (!up) return nullptr;
  DString named("< ");
  named << parent->GetNombre();
  if (btnTitleOk->label != named) return nullptr;
  // Only a page right over the main page leaves the user on the map; so does one over the
  // tools whose tool opened it, which go when it closes with OK ("toolPageEnd" is the event
  // by which they hear of it).
  const int32_t at = engine->pages.Find(const_cast<TPageProperties3*>(this));
  const bool overTools = at == 2 && resultEvent.name == "toolPageEnd";
  return at == 1 || overTools ? parent : nullptr;
}

void TPageProperties3::OpenBackList(TElementoGPS* parent) {
  // The list opens with the element chosen (a name with a "/" would read as a path: none then).
  const DString name = element->GetNombre();
  const bool path = strchr(name.c_str(), '/') == nullptr;
  auto* list = new TPageArbolDeDatos(app, parent, 0, nullptr, false, path ? name.c_str() : "", false);
  list->title = parent->GetNombre();
  engine->ShowPage(list);
}

void TPageProperties3::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (key != VK_ESCAPE) {
    TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
    return;
  }
  TVOZADEzarerCommand back(btnTitleOk ? btnTitleOk : this, "ok");
  OnCommand(back);
  handled = true;
}

// ---- the values at opening --------------------------------------------------------------------

namespace {

// Kinds whose row runs something or leads somewhere rather than holding a value of the element.
bool HoldsNoValue(int32_t kind) {
  return kind == kPropComanda || kind == kPropRegistro || kind == kPropHijo || kind == kPropGeocode ||
         kind == kPropEtiqueta || kind == kPropEtiquetaValor || kind == kPropOculto;
}

bool SameValue(const TValCampo& a, const TValCampo& b) {
  const bool sameNumber = a.numero == b.numero || (std::isnan(a.numero) && std::isnan(b.numero));
  return sameNumber && a.texto == b.texto && a.texto2 == b.texto2;
}

}  // namespace

void TPageProperties3::TakeOpeningValues() {
  if (openingTaken || !element) return;
  openingTaken = true;
  openingValues.clear();
  TCampos top(10, 10);
  element->GetCamposPropiedades(top);
  std::vector<TEnumCampo> fields;
  std::vector<const TCampos*> lists{&top};
  // The nested records' fields too (a record may hold further records; a field is taken once).
  for (size_t l = 0; l < lists.size() && l < 32; l++) {
    const TCampos& list = *lists[l];
    for (int32_t i = 0; i < list.Count(); i++) {
      const TEnumCampo field = *list.At(i);
      bool seen = false;
      for (TEnumCampo f : fields) seen = seen || f == field;
      if (seen) continue;
      fields.push_back(field);
      TDatosCampo record;
      if (element->GetDatosCampo(field, record) && record.campos) lists.push_back(record.campos);
    }
  }
  for (TEnumCampo field : fields) {
    if (!element->AplicaCampo(field) || element->EditableCampo(field) == 0) continue;
    TOpeningValue v;
    v.field = field;
    v.kind = element->TipoCampo(field);
    if (HoldsNoValue(v.kind)) continue;
    TvarConfig* variable = nullptr;
    if (element->SeleccionCampoDatos(field, &v.setting, &variable) && v.setting) {
      // The chooser writes the setting itself; the field only describes it.
      v.settingText = v.setting->GetValor();
    } else {
      v.setting = nullptr;
      if (!element->ValorCampo(field, v.value, true)) continue;
    }
    openingValues.push_back(v);
  }
}

bool TPageProperties3::OpeningValueChanged(const TOpeningValue& v) const {
  if (v.setting) return v.setting->GetValor() != v.settingText;
  TValCampo now;
  return !(element && element->ValorCampo(v.field, now, true) && SameValue(now, v.value));
}

bool TPageProperties3::HoldsChanges() const {
  if (!element) return false;
  for (const TOpeningValue& v : openingValues)
    if (OpeningValueChanged(v)) return true;
  return false;
}

int32_t TPageProperties3::RestoreOpeningValues(bool& themeChanged) {
  themeChanged = false;
  int32_t written = 0;
  if (!element) return 0;
  for (const TOpeningValue& v : openingValues) {
    if (!OpeningValueChanged(v)) continue;
    if (v.setting) {
      v.setting->SetValorTexto(v.settingText.c_str());
      written++;
      continue;
    }
    TValCampo old = v.value;
    old.valido = true;
    DString error;
    if (!element->SetValorCampo(v.field, old, error)) continue;
    written++;
    if (v.kind == kPropTemaUI) themeChanged = true;
  }
  return written;
}
