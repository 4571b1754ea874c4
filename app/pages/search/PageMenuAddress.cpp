#include "pages/search/PageMenuAddress.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CodePages.h"
#include "OndrelApp.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "engine/viewer/Visor.h"
#include "pages/search/PageChooseCountry.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {

const char* const kPlaceholderText = "...";
// The engine's "no house number" (a place without one, or a number step left empty).
const int32_t kNoNumber = -1;

// The most figures of a house number on a street whose highest number is not known.
const int32_t kPageMenuAddressMaxDigits = 6;

// A message box that only tells: it does not wait for an answer.
constexpr int32_t kPageMenuAddressNoticeFlags = 0x1000;

bool IsPlaceholder(const TGeoCode& g) {
  return g.ciudad == kPlaceholderText || g.calle == kPlaceholderText || g.calleCruce == kPlaceholderText;
}

// The text of a UTF-16 unit, upper-cased with its accents; empty for a surrogate.
DString KeyText(int32_t code) {
  DString key;
  if (code <= 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return key;
  key += static_cast<char16_t>(code);
  key.A_Mayusculas(true);
  return key;
}

}  // namespace

TPageMenuAddress::TPageMenuAddress(TOndrelApp* app_, const char* title_, int32_t searchMode_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuAddress"),
      app(app_),
      searchMode(searchMode_),
      title(title_ ? title_ : "") {}

TPageMenuAddress::~TPageMenuAddress() { engineAnswer.CancelIfOwed(); }

void TPageMenuAddress::AnswersEngine() {
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::AskGeoCode);
}

bool TPageMenuAddress::Bound() const {
  return lblTitle && lblSubTitle && lblStreet && boxStreet && lblValueTitle && txtValue && lblValueDomain &&
         boxChooseIntersection && ltbResult && lblResultCount && kbdKeyboardBox && btnOk && btnCancel &&
         btnChooseCountry && imgChooseCountry;
}

DString TPageMenuAddress::WithoutLastCharacter(const DString& text) {
  const std::string s = text.c_str();
  if (s.empty()) return DString();
  size_t end = s.size() - 1;
  // Back over the continuation bytes to the lead byte of the last character.
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) end--;
  return DString(s.substr(0, end).c_str());
}

bool TPageMenuAddress::NumberInRange(const TGeoCode& g) {
  // As the range is shown: a street has one when either end is not 0; the engine gives -1
  // for an end it does not know, which bounds nothing.
  if (g.numero == kNoNumber || (g.numeroBajo <= 0 && g.numeroAlto <= 0)) return true;
  if (g.numeroBajo >= 0 && g.numero < g.numeroBajo) return false;
  return g.numeroAlto < 0 || g.numero <= g.numeroAlto;
}

int32_t TPageMenuAddress::NumberOfField(const DString& digits) {
  // Read by hand: atoi on a run of digits longer than an int32_t gives any value, -1 (no
  // number) among them.
  const char* s = digits.c_str();
  if (!s || !*s) return kNoNumber;
  int64_t value = 0;
  for (; *s >= '0' && *s <= '9'; s++) {
    value = value * 10 + (*s - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

int32_t TPageMenuAddress::MaxNumberDigits(const TGeoCode& g) {
  if (g.numeroAlto <= 0) return kPageMenuAddressMaxDigits;
  return static_cast<int32_t>(std::to_string(g.numeroAlto).size());
}

void TPageMenuAddress::ShowNumberLimit() {
  DString text;
  if (place.numeroAlto > 0)
    text.Dsprintf(app->UI()->Translate("{H2301}").c_str(), place.calle.c_str(), static_cast<int>(place.numeroBajo),
                  static_cast<int>(place.numeroAlto));
  else
    text.Dsprintf(app->UI()->Translate("{H2365}").c_str(), static_cast<int>(kPageMenuAddressMaxDigits));
  app->ShowMessageBox(text.c_str(), "", kPageMenuAddressNoticeFlags, 0, nullptr);
  SetFocusedElement(txtValue);
}

DString TPageMenuAddress::RecentEntry(const TGeoCode& g) {
  if (g.pais.IsEmpty()) return g.ciudad;
  DString entry;
  DString id;
  id.Dsprintf("%d", static_cast<int>(g.idCiudad));
  entry << g.pais << "\\" << g.ciudad << "\\" << id << "\\" << g.region << "\\" << g.calificadorCiudad << "\\" << g.ciudadExtra;
  return entry;
}

void TPageMenuAddress::ReadRecentEntry(const DString& entry, TGeoCode& g) {
  // Only "\" separates the parts; any other character (a "/" too) is part of the text.
  std::vector<std::string> parts;
  const std::string s = entry.c_str();
  size_t start = 0;
  while (true) {
    const size_t end = s.find('\\', start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (parts.size() == 1) {
    g.ciudad = parts[0].c_str();
    return;
  }
  DString* texts[] = {&g.pais, &g.ciudad, nullptr, &g.region, &g.calificadorCiudad, &g.ciudadExtra};
  for (size_t i = 0; i < parts.size() && i < 6; i++) {
    if (texts[i]) *texts[i] = parts[i].c_str();
    else g.idCiudad = std::atoi(parts[i].c_str());
  }
}

DString TPageMenuAddress::Caption(const char* key) const {
  DString text = engine ? engine->Translate(DString(key)) : DString(key);
  text << ":";
  return text;
}

void TPageMenuAddress::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuAddress");
  lblTitle = FindById("lblTitle", true);
  lblSubTitle = FindById("lblSubTitle", true);
  lblStreet = FindById("lblStreet", true);
  boxStreet = FindById("boxStreet", true);
  lblValueTitle = FindById("lblValueTitle", true);
  txtValue = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtValue", true));
  lblValueDomain = FindById("lblValueDomain", true);
  boxChooseIntersection = FindById("boxChooseIntersection", true);
  ltbResult = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("ltbResult", true));
  lblResultCount = FindById("lblResultCount", true);
  kbdKeyboardBox = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbdKeyboardBox", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  btnChooseCountry = FindById("btnChooseCountry", true);
  imgChooseCountry = FindById("imgChooseCountry", true);
  if (!Bound()) return;  // reported; the engine is ending

  TVelmoraEngineInterface& e = app->Engine();
  txtValue->noCommandOnFocusLoss = true;
  // The page's own keyboard types into the field: Enter never opens the host's input box.
  txtValue->showVirtualKeyboard = false;
  // Text typed straight into the field (a hardware keyboard) is searched like a key.
  txtValue->onCommandValueChanged = "refreshEnabledKeys";
  e.ClearRasterCache();
  if (!title.IsEmpty()) lblTitle->label = title;

  DString views;
  const std::u16string keyboard = e.GetCountryMapKeyboard();
  views.Lee_Unicode(keyboard.c_str(), static_cast<int>(keyboard.size()));
  kbdKeyboardBox->SetViews(views);
  kbdKeyboardBox->Refresh();
  if (kbdKeyboardBox->capitalKey) kbdKeyboardBox->capitalKey->visible = false;

  if (e.GetAdvGeocodingCaps() & 2) {
    VectorS<DString> names(10, 10);
    int32_t current = -1;
    e.GetCountryList(names, current);
    if (names.Count() > 0) {
      if (current < 0 || current >= names.Count()) current = 0;
      place.pais = *names.At(current);
    }
    btnChooseCountry->visible = true;
  } else {
    btnChooseCountry->visible = false;
  }
  imgChooseCountry->visible = btnChooseCountry->visible;

  if (rebuilding) {
    // Rebuilt (a new window size, language or look): the step the user is on stays; what is
    // typed in it comes back in "load".
    RefreshSearchType();
    return;
  }
  searchStep = 0;
  RefreshSearchType();
  ShowStartingCities();
  SetFocusedElement(txtValue);
}

void TPageMenuAddress::OnRebuilt() {
  // The place chosen in the list is back: OK follows it on the city step.
  if (searchStep == 0) btnOk->enabled = ltbResult->selectedIndex >= 0;
  BackKeyFollowsField();
}

void TPageMenuAddress::Detach() {
  ClearResults();
  TVOZADEzarerElementPage::Detach();
  app->Engine().ClearGeocodeCache();
}

// ---- keys and results ----------------------------------------------------------------------

void TPageMenuAddress::AllKeys() { kbdKeyboardBox->SetAllowedCharacters(DString("*")); }

void TPageMenuAddress::BackKeyFollowsField() {
  if (kbdKeyboardBox->backKey) kbdKeyboardBox->backKey->enabled = !txtValue->value.IsEmpty();
}

void TPageMenuAddress::LettersView() {
  kbdKeyboardBox->ShowLettersView();
  if (kbdKeyboardBox->capitalKey) kbdKeyboardBox->capitalKey->visible = false;
}

void TPageMenuAddress::DigitsView() {
  kbdKeyboardBox->ShowDigitsView();
  if (kbdKeyboardBox->capitalKey) kbdKeyboardBox->capitalKey->visible = false;
}

void TPageMenuAddress::ClearResults() { results.Clear(true); }

void TPageMenuAddress::TakeResults(VectorP<TGeoCode>& found) {
  ClearResults();
  for (int32_t i = 0; i < found.Count(); i++) results.Add(found.At(i));
  found.Clear(false);  // the places belong to results now
}

TGeoCode TPageMenuAddress::StreetQuery() const {
  TGeoCode query;
  query.tipo = 1;
  query.pais = place.pais;
  query.ciudad = place.ciudad;
  query.idCiudad = place.idCiudad;
  query.calificadorCiudad = place.calificadorCiudad;
  return query;
}

void TPageMenuAddress::OfferStreetKeys() {
  TGeoCode query = StreetQuery();
  TListaGeoCodes found;
  DString allowed;
  const int32_t total = app->Engine().Geocode_a_Coords(query, found, 0, 10, allowed);
  kbdKeyboardBox->SetAllowedCharacters(allowed);
  lblResultCount->label = total < 1 && engine ? engine->Translate("{H1884}") : DString();
}

void TPageMenuAddress::ShowCount(int32_t shown, int32_t total) {
  DString text;
  text.Dsprintf("(%d/%d)", static_cast<int>(shown), static_cast<int>(total));
  lblResultCount->label = text;
}

void TPageMenuAddress::OnKeyTyped(const DString& typed) {
  if (typed == "<") TypeKey(DString(), true);
  else TypeKey(typed, false);
}

void TPageMenuAddress::TypeKey(const DString& typed, bool erase) {
  if (!Bound()) return;
  // A refused character leaves the list as it was, its count too.
  const DString countBefore = lblResultCount->label;
  lblResultCount->label = "";
  DString key = typed == "_" ? DString(" ") : typed;
  key.A_Mayusculas(true);
  const DString field = txtValue->value;
  DString text = erase ? WithoutLastCharacter(field) : DString(field) << key;
  TVelmoraEngineInterface& e = app->Engine();
  TListaGeoCodes found;
  DString allowed;

  const auto setField = [this](const DString& value) {
    txtValue->value = value;
    txtValue->cursorPos = value.Strlen();
    txtValue->selectionStart = -1;
  };

  switch (searchStep) {
    case 0: {
      TGeoCode query;
      query.tipo = 1;
      query.pais = place.pais;
      query.ciudad = text;
      const int32_t total = e.Geocode_a_Coords(query, found, 0, 10, allowed);
      const bool emptied = erase && text.IsEmpty();
      if (total < 1) {
        if (erase) setField(text);  // a typed character is refused; a deletion stays
        else lblResultCount->label = countBefore;
        if (emptied) {
          AllKeys();
          btnOk->enabled = false;
          if (kbdKeyboardBox->backKey) kbdKeyboardBox->backKey->enabled = false;
          ShowRecentCities();
        }
      } else {
        TakeResults(found);
        ShowCount(results.Count(), total);
        FillResultList();
        setField(text);
        // An emptied field offers the keys it offered before anything was typed: the letters
        // a city begins with.
        kbdKeyboardBox->SetAllowedCharacters(allowed);
        btnOk->enabled = ltbResult->selectedIndex >= 0;
        BackKeyFollowsField();
        // Back at the start: the recent cities when there are some, else the places just
        // found for the empty field, the list the page began with.
        if (emptied && HasRecentCities()) ShowRecentCities();
      }
      lastCityText = txtValue->value;
      break;
    }
    case 1: {
      TGeoCode query = StreetQuery();
      query.calle = text;
      const int32_t total = e.Geocode_a_Coords(query, found, 0, 10, allowed);
      if (total < 1) {
        ClearResults();
        ltbResult->items.Clear(true);
        ltbResult->selectedIndex = -1;
        if (erase) setField(text);
        if (erase && text.IsEmpty()) {
          // Back at the start: the letters that begin a street, none when there is no street.
          OfferStreetKeys();
          btnOk->enabled = true;
        }
      } else {
        TakeResults(found);
        ShowCount(results.Count(), total);
        FillResultList();
        setField(text);
        // The engine's letters, also for an emptied field: a letter no street begins with is
        // greyed as in the city step.
        kbdKeyboardBox->SetAllowedCharacters(allowed);
        btnOk->enabled = ltbResult->selectedIndex >= 0;
      }
      BackKeyFollowsField();
      lastStreetText = txtValue->value;
      break;
    }
    case 2: {
      if (erase) {
        setField(text);
      } else if (key.Strlen() == 1 && key.c_str()[0] >= '0' && key.c_str()[0] <= '9') {
        // The field takes no more figures than the street's numbers have, so that it always
        // shows the whole number; a figure more is refused and the page says why.
        if (text.Strlen() <= MaxNumberDigits(place)) setField(text);
        else ShowNumberLimit();
      }
      AllKeys();
      BackKeyFollowsField();
      btnOk->enabled = true;
      place.numero = NumberOfField(txtValue->value);
      break;
    }
    case 3: {
      TGeoCode query = StreetQuery();
      query.calle = place.calle;
      query.calleCruce = erase && text.IsEmpty() ? DString(" ") : text;
      const int32_t total = e.Geocode_a_Coords(query, found, 0, 10, allowed);
      if (total >= 1) {
        TakeResults(found);
        ShowCount(results.Count(), total);
        FillResultList();
        setField(text);
        if (erase && text.IsEmpty()) AllKeys();
        else kbdKeyboardBox->SetAllowedCharacters(allowed);
        btnOk->enabled = true;
        BackKeyFollowsField();
      } else {
        lblResultCount->label = countBefore;
      }
      break;
    }
    default:
      break;
  }
}

void TPageMenuAddress::FillResultList() {
  if (!Bound()) return;
  recentCitiesShown = false;
  ltbResult->items.Clear(true);
  ltbResult->selectedIndex = -1;
  TDibIG* cityImage = resourceManager.GetBitmap("commonCity");
  TDibIG* streetImage = resourceManager.GetBitmap("commonStreet");
  for (int32_t i = 0; i < results.Count(); i++) {
    const TGeoCode& g = *results.At(i);
    DString text;
    if (searchStep == 0) {
      if (!g.calificadorCiudad.IsEmpty()) {
        text << g.calificadorCiudad << " (" << g.ciudad;
        if (!g.region.IsEmpty()) text << ", " << g.region;
        text << ")";
      } else {
        text << g.ciudad;
        if (!g.region.IsEmpty()) text << " (" << g.region << ")";
      }
    } else if (searchStep == 3 && !g.calleCruce.IsEmpty()) {
      // Every crossing row names the same street: the crossing one tells them apart.
      text = g.calleCruce;
    } else {
      text = g.calle;
    }
    ltbResult->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(text, searchStep == 0 ? cityImage : streetImage, i));
  }
  ltbResult->scrollBar.scrollOffset = 0.0f;
  if (searchStep != 3 && results.Count() > 0) {
    ltbResult->selectedIndex = 0;
    place = *results.At(0);
  }
  btnOk->enabled = ltbResult->selectedIndex >= 0;
  ltbResult->Invalidate();
}

bool TPageMenuAddress::HasRecentCities() {
  TConfigRecent& recent = app->Engine().Config().ciudadesRecientes;
  recent.ReadRecents();
  for (int32_t i = 0; i < recent.Count(); i++)
    if (!recent.Get(i).IsEmpty()) return true;
  return false;
}

void TPageMenuAddress::ShowRecentCities() {
  if (!Bound()) return;
  ClearResults();
  TConfigRecent& recent = app->Engine().Config().ciudadesRecientes;
  recent.ReadRecents();
  for (int32_t i = 0; i < recent.Count(); i++) {
    const DString entry = recent.Get(i);
    if (entry.IsEmpty()) continue;
    auto* g = new TGeoCode();
    g->tipo = 1;
    ReadRecentEntry(entry, *g);
    results.Add(g);
  }
  FillResultList();
  recentCitiesShown = true;
}

void TPageMenuAddress::ShowStartingCities() {
  if (recentCitiesShown && HasRecentCities()) {
    ShowRecentCities();
    return;
  }
  OnKeyTyped(DString());
  if (ltbResult->items.Count() == 0) ShowRecentCities();
}

// ---- steps ---------------------------------------------------------------------------------

void TPageMenuAddress::RetypeLast(const DString& text) {
  const DString head = WithoutLastCharacter(text);
  const DString last = DString(std::string(text.c_str()).substr(static_cast<size_t>(head.Strlen())).c_str());
  txtValue->value = head;
  txtValue->cursorPos = head.Strlen();
  txtValue->selectionStart = -1;
  TypeKey(last, false);
}

void TPageMenuAddress::TypedIntoField() {
  const DString text = txtValue->value;
  if (text.IsEmpty()) {
    // Emptied by Backspace: as the keyboard's back key leaves an emptied field.
    TypeKey(DString(), true);
    return;
  }
  // A character the keyboard offers no key for is refused as its key is, before the engine
  // is asked: the field goes back to the text before it.
  const DString head = WithoutLastCharacter(text);
  const DString last = DString(std::string(text.c_str()).substr(static_cast<size_t>(head.Strlen())).c_str());
  std::u16string units(8, u'\0');
  const int n = Utf8ToWide(last.c_str(), -1, &units[0], static_cast<int>(units.size()));
  // While every key is offered the engine alone decides; a character outside the basic plane
  // has no key otherwise.
  const DString& allowed = kbdKeyboardBox->allowedCharacters;
  if (!(allowed == "*") && (n != 1 || !TVOZADEzarerElementKeyboardBox::IsAllowed(allowed, units[0]))) {
    txtValue->value = head;
    txtValue->cursorPos = head.Strlen();
    txtValue->selectionStart = -1;
    return;
  }
  RetypeLast(text);
}

void TPageMenuAddress::RefreshSearchType() {
  if (!Bound()) return;
  DString sub;
  sub << place.ciudad;
  if (!place.calificadorCiudad.IsEmpty()) sub << " > " << place.calificadorCiudad;
  DString subWithStreet = sub;
  subWithStreet << " / " << place.calle;
  const auto emptyField = [this]() {
    txtValue->value = "";
    txtValue->cursorPos = 0;
    txtValue->selectionStart = -1;
  };
  // How the steps that type a value begin: caption, empty field, subtitle, no street box and
  // an empty result count.
  const auto beginTypedStep = [&](const char* captionKey, const DString& subtitle) {
    lblValueTitle->label = Caption(captionKey);
    emptyField();
    lblSubTitle->label = subtitle;
    boxStreet->visible = false;
    lblResultCount->visible = true;
    lblResultCount->label = "";
  };
  // The street and intersection steps then show the letter keys and the result list, with no
  // number chosen and OK available.
  const auto showNameList = [&]() {
    LettersView();
    ltbResult->visible = true;
    lblValueDomain->visible = false;
    place.numero = kNoNumber;
    btnOk->enabled = true;
  };
  switch (searchStep) {
    case 0:
      beginTypedStep("{E279}", DString());
      place.numero = kNoNumber;
      place.calle = "";
      lblValueDomain->visible = false;
      LettersView();
      btnOk->enabled = ltbResult->selectedIndex >= 0;
      btnChooseCountry->label = place.pais;
      btnChooseCountry->enabled = true;
      boxChooseIntersection->visible = false;
      txtValue->onlyAcceptKeyCharNumbers = false;
      lblTitle->visible = true;
      lastStreetText = "";
      if (!lastCityText.IsEmpty()) RetypeLast(lastCityText);
      break;
    case 1:
      beginTypedStep("{U65}", sub);
      showNameList();
      btnChooseCountry->label = place.pais;
      btnChooseCountry->enabled = false;
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      lblTitle->visible = false;
      boxChooseIntersection->visible = false;
      BackKeyFollowsField();
      ClearResults();
      if (!lastStreetText.IsEmpty()) RetypeLast(lastStreetText);
      else OfferStreetKeys();
      break;
    case 2: {
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      ClearResults();
      lblSubTitle->label = subWithStreet;
      lblValueTitle->label = Caption("{E273}");
      // The engine gives -1 for an end it does not know.
      if (place.numeroBajo > 0 || place.numeroAlto > 0) {
        DString domain;
        domain.Dsprintf("[%d..%d]", static_cast<int>(place.numeroBajo), static_cast<int>(place.numeroAlto));
        lblValueDomain->label = domain;
        lblValueDomain->visible = true;
      } else {
        lblValueDomain->visible = false;
      }
      ltbResult->visible = true;
      emptyField();
      // The digits, and the country named, also when the step is shown again by a rebuild.
      AllKeys();
      DigitsView();
      btnChooseCountry->label = place.pais;
      txtValue->onlyAcceptKeyCharNumbers = true;
      boxStreet->visible = false;
      lblStreet->label = place.calle;
      lblResultCount->visible = true;
      lblResultCount->label = "";
      lblTitle->visible = false;
      btnOk->enabled = true;
      btnChooseCountry->enabled = false;
      boxChooseIntersection->visible = true;
      BackKeyFollowsField();
      break;
    }
    case 3:
      beginTypedStep("{R216}", subWithStreet);
      showNameList();
      btnChooseCountry->enabled = false;
      txtValue->onlyAcceptKeyCharNumbers = false;
      boxChooseIntersection->visible = false;
      lblTitle->visible = false;
      BackKeyFollowsField();
      ClearResults();
      break;
    default:
      break;
  }
  SetFocusedElement(txtValue);
  Relayout();
}

void TPageMenuAddress::SelectResult() {
  const int32_t row = ltbResult->selectedIndex;
  if (row < 0 || row >= results.Count()) return;
  const TGeoCode& chosen = *results.At(row);
  TVelmoraEngineInterface& e = app->Engine();
  switch (searchStep) {
    case 0: {
      if (chosen.ciudad == kPlaceholderText) return;
      place = chosen;
      if (!place.pais.IsEmpty()) e.ReCalcula_Coord_Geocode(place);
      e.Config().ciudadesRecientes.Nuevo_Archivo(RecentEntry(place));
      searchStep = 1;
      ClearResults();
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      AllKeys();
      e.SetDefaultCountry(place.pais.c_str());
      RefreshSearchType();
      break;
    }
    case 1:
      if (chosen.ciudad == kPlaceholderText || chosen.calle == kPlaceholderText) return;
      place = chosen;
      ClearResults();
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      AllKeys();
      searchStep = 2;
      DigitsView();
      RefreshSearchType();
      break;
    case 3: {
      if (IsPlaceholder(chosen)) return;
      place = chosen;
      Accept();
      break;
    }
    default:
      break;
  }
}

void TPageMenuAddress::Accept() {
  if (ltbResult->visible && ltbResult->selectedIndex >= 0 && ltbResult->items.Count() > 0) {
    if (searchStep != 3) {
      SelectResult();
      return;
    }
    const int32_t row = ltbResult->selectedIndex;
    if (row < results.Count() && !IsPlaceholder(*results.At(row))) place = *results.At(row);
  }
  // A number the street does not have would be looked for elsewhere on it (or not at all):
  // the page says which numbers there are and stays on the number.
  if (searchStep == 2 && !NumberInRange(place)) {
    ShowNumberLimit();
    return;
  }
  place.tipo = 1;
  TVelmoraEngineInterface& e = app->Engine();
  switch (searchMode) {
    case 0:
      e.Moving_Map_Goto_Geocode(place);
      if (e.Config().direccionAbierta.GetValor() == 0) ClosePage(true);
      break;
    case 1:
      e.SetHomePosition(place, true);
      ClosePage(true);
      break;
    case 2:
      if (engineAnswer.Take()) e.EndAskGeoCode(true, &place);
      ClosePage(true);
      break;
    case 3:
      ClosePage(true);
      break;
    case 5:
      if (searchStep != 3) e.ReCalcula_Coord_Geocode(place);
      if (TVisor_VelmoraTarvo* viewer = e.Visor()) viewer->SetObjetoSeleccionado(place, -1, true);
      app->ExecuteCommandNumber(kCommandZoomToSelected);
      ClosePage(true);
      break;
    default:
      ClosePage(true);
      break;
  }
}

void TPageMenuAddress::Cancel() {
  switch (searchStep) {
    case 0:
      ClearResults();
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      AllKeys();
      // Only the engine's own request hears about it; a page that opened the search reads
      // the result byte.
      if (engineAnswer.Take()) app->Engine().EndAskGeoCode(false, &place);
      ClosePage(false);
      break;
    case 1:
      ClearResults();
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      AllKeys();
      searchStep = 0;
      ShowRecentCities();
      RefreshSearchType();
      break;
    case 2:
      searchStep = 1;
      RefreshSearchType();
      break;
    case 3:
      ClearResults();
      ltbResult->items.Clear(true);
      ltbResult->selectedIndex = -1;
      AllKeys();
      searchStep = 1;
      RefreshSearchType();
      break;
    default:
      break;
  }
  SetFocusedElement(txtValue);
}

void TPageMenuAddress::OnCommand(TVOZADEzarerCommand& command) {
  if (!Bound()) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  TVelmoraEngineInterface& e = app->Engine();
  if (name == "load") {
    // Rebuilt: the text typed at this step is back in the field; what it finds is listed.
    if (rebuilding && !txtValue->value.IsEmpty()) RetypeLast(txtValue->value);
    // Nothing typed on the city step: the list it began with, whose rows and place come back.
    else if (rebuilding && searchStep == 0) ShowStartingCities();
    for (TVOZADEzarerElement* key : {static_cast<TVOZADEzarerElement*>(kbdKeyboardBox->spaceKey),
                                     static_cast<TVOZADEzarerElement*>(kbdKeyboardBox->backKey),
                                     static_cast<TVOZADEzarerElement*>(kbdKeyboardBox->leftKey),
                                     static_cast<TVOZADEzarerElement*>(kbdKeyboardBox->rightKey)})
      if (key) key->enabled = false;
  } else if (name == "refreshSearchType") {
    RefreshSearchType();
  } else if (name == "zarnEngine_datosModificados") {
    kbdKeyboardBox->Refresh();
    if (kbdKeyboardBox->capitalKey) kbdKeyboardBox->capitalKey->visible = false;
  } else if (name == "chooseCountry") {
    auto* chooser = new TPageChooseCountry(app);
    chooser->resultEvent.name = "chooseCountryEnd";
    if (engine) engine->ShowPage(chooser);
  } else if (name == "chooseCountryEnd") {
    auto* chooser = dynamic_cast<TPageChooseCountry*>(command.sender);
    if (!chooser || !command.result || !e.SetDefaultCountry(chooser->chosenCountry.c_str())) return;
    place.Reset();
    place.pais = chooser->chosenCountry;
    searchStep = 0;
    LettersView();
    AllKeys();
    ClearResults();
    ltbResult->items.Clear(true);
    ltbResult->selectedIndex = -1;
    place.ciudad = "";
    place.calle = "";
    place.numero = kNoNumber;
    lastCityText = "";
    lastStreetText = "";
    RefreshSearchType();
    OnKeyTyped(DString());
    if (ltbResult->items.Count() == 0) ShowRecentCities();
  } else if (name == "chooseIntersection") {
    searchStep = 3;
    RefreshSearchType();
    place.calleCruce = "*";
    TListaGeoCodes found;
    DString allowed;
    const int32_t total = e.Geocode_a_Coords(place, found, 0, 10, allowed);
    if (total >= 1) {
      TakeResults(found);
      ShowCount(results.Count(), total);
      FillResultList();
      if (kbdKeyboardBox->backKey) kbdKeyboardBox->backKey->enabled = false;
    }
    SetFocusedElement(txtValue);
  } else if (name == "resultListElementSelected") {
    SelectResult();
  } else if (name == "refreshEnabledKeys") {
    TypedIntoField();
  } else if (name == "space" || name == "back") {
    OnKeyTyped(DString(name == "space" ? " " : "<"));
    Invalidate();
  } else if (name.strncmp("key", 3) == 0 && name.Strlen() > 3) {
    // A key types its character: "<" here is a character, never the back key.
    const DString key = KeyText(std::atoi(name.c_str() + 3));
    if (!key.IsEmpty()) TypeKey(key, false);
    Invalidate();
  } else if (name == "ok") {
    Accept();
  } else if (name == "cancel") {
    Cancel();
  } else {
    command.handled = false;
  }
}

void TPageMenuAddress::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!Bound()) {
    TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
    return;
  }
  const int32_t count = ltbResult->items.Count();
  if ((key == VK_DOWN || key == VK_UP) && searchStep != 2 && count > 0 &&
      (!focusedElement || focusedElement == txtValue)) {
    // The field keeps the focus (the next character still types), and the arrows go through
    // the places found, which Return then takes.
    const int32_t at = ltbResult->selectedIndex;
    const int32_t index = key == VK_DOWN ? std::min(at + 1, count - 1) : std::max(at - 1, 0);
    ltbResult->selectedIndex = index;
    ltbResult->EnsureItemVisible(index);
    if (index < results.Count()) place = *results.At(index);
    btnOk->enabled = true;
    ltbResult->Invalidate();
    handled = true;
  } else if (key == VK_RETURN && (searchStep == 0 || searchStep == 1) && count > 0) {
    if (ltbResult->selectedIndex < 0) ltbResult->selectedIndex = 0;
    ltbResult->RaiseCommand(ltbResult->onCommand.c_str(), 0, 0, true);
    handled = true;
  } else if (key == VK_RETURN && searchStep == 2) {
    // The number's Return takes the address at its release: taking it closes the page, and the
    // release must not go on to a control of the page that comes back (an opener's "Add").
    enterTakesOk_.Down(key, handled);
  } else if (key == VK_BACK) {
    txtValue->OnKeyDown(key, handled, handled2);
  } else {
    TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
  }
}

void TPageMenuAddress::OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) {
  if (txtValue) txtValue->OnChar(character, handled, handled2, extra);
}

void TPageMenuAddress::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enterTakesOk_.Up(key, handled)) {
    TVOZADEzarerCommand ok(this, "ok");
    OnCommand(ok);
    return;
  }
  if (key == VK_ESCAPE && Bound()) {
    TVOZADEzarerCommand cancel(this, "cancel");
    OnCommand(cancel);
    handled = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyUp(key, handled, heldMs);
}
