/*
 * Turns a typed name into a short list of places and hands the picked one on. Key commands from
 * the touch keyboard and characters from OnChar both end in the text box; the searchElements
 * command then has RunSearch query the engine, refill the list and narrow the keyboard. A
 * selection change copies the row into place, which the details and closing steps work on. Pages
 * opened from here report back through their resultEvent, so the flow resumes in OnCommand. Create
 * has to run first, as it fills the control pointers.
 */
#include "pages/search/PageMenuPOISByName.h"

#include <cstdlib>

#include "OndrelApp.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementListBox.h"
#include "engine/Elements.h"
#include "engine/places/ElementosLugares.h"
#include "pages/ListKeys.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/search/PageChooseCountry.h"
#include "pages/search/PageMenuPOIDetail.h"
#include "pages/search/PageMenuPOISByNameDetails.h"
#include "pages/ItemCount.h"
#include "pages/search/PoiRows.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {
constexpr int32_t kSearchNameCategoryRoot = 52;
constexpr int32_t kPageMenuPOISByNamePlaceOfInterest = 3;
constexpr int32_t kPageMenuPOISByNameTreePick = 1;
constexpr int32_t kMaxPlaces = 10;
constexpr int32_t kOptionSearch = 0;
constexpr int32_t kPageMenuPOISByNameOptionFullRecord = 1;
constexpr int32_t kPoisByNameRowsShown = 3;
}  // namespace

TPageMenuPOISByName::TPageMenuPOISByName(TOndrelApp* app_, const char* title_, int32_t searchMode_,
                                         const char* source_)
    : TPageMenuPOISByName(app_, title_, searchMode_, source_, false) {}

// Null texts become empty strings. placeNames is fixed here for the page's life and decides which
// controls and commands exist.
TPageMenuPOISByName::TPageMenuPOISByName(TOndrelApp* app_, const char* title_, int32_t searchMode_,
                                         const char* source_, bool placeNames_)
    : TVOZADEzarerElementPage(app_->UI(), placeNames_ ? "pageMenuPOISBdQuorv" : "pageMenuPOISByName"),
      app(app_),
      title(title_ ? title_ : ""),
      searchMode(searchMode_),
      source(source_ ? source_ : ""),
      placeNames(placeNames_) {
  // Armed while the page is being built, so that the destructor can still answer if the page
  // closes early.
  if (searchMode == 1) engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::AskGeoCode);
  if (placeNames) return;
  // May come back null; changeCategory then ends the opening choice without showing a tree.
  categoryRoot = poirows::CategoryRoot(app, kSearchNameCategoryRoot, source, elements);
}

// Covers the ways out that pass through neither Finish nor Cancel, such as ClosePage(false) after
// a cancelled opening choice.
TPageMenuPOISByName::~TPageMenuPOISByName() { engineAnswer.CancelIfOwed(); }

void TPageMenuPOISByName::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                 TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  // Must come before the FindById calls, which look among the elements loaded here.
  LoadFromFile(engine_, page_, parent_, placeNames ? "pageMenuPOISBdQuorv" : "pageMenuPOISByName");
  lblTitle = FindById("lblTitle", true);
  // These three stay null on the place-name page, so code shared by both modes tests them before
  // use.
  if (!placeNames) {
    btnCountry = FindById("btnCountry", true);
    boxCountry = FindById("boxCountry", true);
    btnCategory = FindById("btnCategory", true);
  }
  txtName = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtName", true));
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblFooter = FindById("lblFooter", true);
  kbbKeyboardBox = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(FindById("kbbKeyboardBox", true));
  btnOk = FindById("btnOk", true);
  btnDetails = FindById("btnDetails", true);
  btnCancel = FindById("btnCancel", true);
  // Leaving here skips the layout rules below. Controls that were not found stay null, hence the
  // null tests in the later methods.
  if (!lblTitle || !txtName || !lstItems || !lblFooter || !kbbKeyboardBox || !btnOk || !btnDetails || !btnCancel ||
      (!placeNames && (!btnCountry || !boxCountry || !btnCategory)))
    return;  // reported; the UI engine is ending
  // In a window too low for three rows of places beside the keyboard, the bars grow lower
  // (the title band only where it holds the title alone: beside the category it keeps the
  // height a finger needs), then the keyboard to its least. The title and the keyboard
  // stay: the page says what it searches, and the name takes letters by keys and by touch
  // alike; the list shows the whole rows left between them.
  roomMissing = [this] { return lstItems ? lstItems->RowsMissing(kPoisByNameRowsShown) : 0; };
  TVOZADEzarerElement* header = FindById("boxHeader", true);
  TVOZADEzarerElement* choices = FindById("boxChoices", false);
  if (!choices || choices->parent != header) header->giveWay = {{0, 28}};
  // The first number ranks the turn: the bars carry 0 and the keyboard 1, so the keyboard shrinks
  // after them. The second is the height kept.
  FindById("boxName", true)->giveWay = {{0, 30}};
  FindById("boxButtons", true)->giveWay = {{0, 32}};
  kbbKeyboardBox->giveWay = {{1, kbbKeyboardBox->minimumHeight}};  // the rest of the room to the list
  lstItems->wholeRows = true;
  if (placeNames) {
    // Only the starting state: listboxSelectedIndexChanged sets the button again from the selected
    // row.
    btnDetails->enabled = false;
  } else {
    boxCountry->visible = false;
    // An empty title keeps the label that came with the layout.
    if (!title.IsEmpty()) lblTitle->label = title;
  }
}

void TPageMenuPOISByName::OnRebuilt() {
  // The row chosen is back: OK, Details and the place follow it.
  Raise("listboxSelectedIndexChanged");
}

// Runs the command at once, before returning, with this page as its sender. A raised okEnd
// therefore fails the cast to the same-name page and goes on with the place already chosen.
void TPageMenuPOISByName::Raise(const char* name) {
  TVOZADEzarerCommand own(this, name);
  OnCommand(own);
}

void TPageMenuPOISByName::Type(int32_t character) {
  if (!txtName) return;
  bool handled = false, handled2 = false;
  txtName->OnChar(character, handled, handled2, 0);
}

// Sends key-down and key-up as a pair, so the text box sees a whole keystroke.
void TPageMenuPOISByName::Backspace() {
  if (!txtName) return;
  bool handled = false, handled2 = false;
  txtName->OnKeyDown(VK_BACK, handled, handled2);
  txtName->OnKeyUp(VK_BACK, handled, 0);
}

void TPageMenuPOISByName::OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) {
  if (!txtName) return;
  // VK_BACK has the value 8, the same as the backspace character, so a character can be compared
  // with it.
  if (character == VK_BACK)
    txtName->OnKeyDown(VK_BACK, handled, handled2);
  else
    txtName->OnChar(character, handled, handled2, extra);
}

DString TPageMenuPOISByName::RowDescription(const TGeoCode& where) {
  DString text = poirows::Description(where, -1);
  // With a count of 3, the text "Hotel" becomes "Hotel, (3)" and an empty text becomes "(3)"; a
  // count of 1 adds nothing.
  if (where.mismoNombre > 1) {
    if (!text.IsEmpty()) text << ", ";
    text << "(" << static_cast<int>(where.mismoNombre) << ")";
  }
  return text;
}

void TPageMenuPOISByName::RunSearch() {
  if (!lstItems || !txtName || !kbbKeyboardBox) return;
  // The rows are built from the entries of found, so both are cleared together before the engine
  // fills it again.
  poirows::Clear(lstItems, found);
  TGeoCode query;
  query.ciudad = DString();
  query.nombre = txtName->value;
  query.fuente = source;
  // A layer names itself; a group of categories has no layer, so its category number goes
  // along, else the engine could not tell it from "no category" and would search them all.
  if (auto* layer = dynamic_cast<TCapaPolilineas*>(category)) {
    query.capa = layer->GetNumeroCapa();
    query.categoria = layer->GetCategoria();
  } else if (auto* group = dynamic_cast<TGrupoCategorias*>(category)) {
    // A null category fails both casts, and the query then keeps the layer and category it was
    // constructed with.
    query.categoria = group->GetCategoria();
  }
  DString allowed;
  // A result of 0 overwrites whatever the engine put in allowed, so the keyboard gets a fresh
  // value after each search.
  if (app->Engine().Geocode_a_Coords(query, found, kOptionSearch, kMaxPlaces, allowed) == 0) allowed = "*";
  kbbKeyboardBox->SetAllowedCharacters(allowed);
  for (int32_t i = 0; i < found.Count(); i++) {
    if (!found.IsValid(i)) continue;
    TGeoCode* g = found.At(i);
    if (placeNames) g->capa = query.capa;
    poirows::AddRow(*this, lstItems, g, g->nombre, RowDescription(*g));
  }
  // Counts the rows rather than found, so entries skipped as invalid are left out.
  if (lblFooter) lblFooter->label = ItemCountText(engine, lstItems->items.Count());
  if (kbbKeyboardBox->backKey) kbbKeyboardBox->backKey->enabled = !txtName->value.IsEmpty();
  poirows::SelectFirst(*this, lstItems, btnCancel);
  // Must follow SelectFirst: the handler reads the selection, and after an empty result it
  // disables OK and Details.
  Raise("listboxSelectedIndexChanged");
  Relayout();
  Invalidate();
}

// Uses where as both query and target. The answers go to a local list, and where is overwritten
// only after the call; without a valid first answer it stays as it was. The returned text is
// dropped.
void TPageMenuPOISByName::RefreshPlace(TGeoCode& where) {
  VectorP<TGeoCode> places(10, 10, true);
  DString text;
  app->Engine().Geocode_a_Coords(where, places, kPageMenuPOISByNameOptionFullRecord, kMaxPlaces, text);
  if (places.Count() > 0 && places.IsValid(0)) where = *places.At(0);
}

// Names that match no branch reach the last line and are marked unhandled. On the place-name page
// this includes the country and category commands, whose tests require !placeNames.
void TPageMenuPOISByName::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVelmoraEngineInterface& motor = app->Engine();
  if (name == "load") {
    if (rebuilding) {
      // Rebuilt (a new window size, language or look): the category chosen and the name typed
      // stay; the places they find are listed again. The category is asked for only once.
      if (btnCategory && category) btnCategory->label = category->GetNombre();
      // An empty name can have places listed too, because choosing a category searches at once;
      // hence the test on found.
      if (found.Count() > 0 || (txtName && !txtName->value.IsEmpty())) RunSearch();
    } else if (!placeNames) {
      Raise("changeCategory");
    }
    if (kbbKeyboardBox) {
      for (TVOZADEzarerElement* key : {static_cast<TVOZADEzarerElement*>(kbbKeyboardBox->leftKey),
                                       static_cast<TVOZADEzarerElement*>(kbbKeyboardBox->rightKey),
                                       static_cast<TVOZADEzarerElement*>(kbbKeyboardBox->backKey)})
        if (key) key->enabled = false;
    }
    // This mode has no opening choice to wait for; the other one focuses the name in
    // changeCategoryEnd.
    if (placeNames && txtName) SetFocusedElement(txtName);
    return;
  }
  if (name == "changeCountry" && !placeNames) {
    auto* chooser = new TPageChooseCountry(app);
    // When the chooser closes, this command comes back with the chooser as its sender, which is
    // how the result is read.
    chooser->resultEvent = TVOZADEzarerCommand(nullptr, "changeCountryEnd");
    engine->ShowPage(chooser);
    return;
  }
  if (name == "changeCountryEnd" && !placeNames) {
    auto* chooser = dynamic_cast<TPageChooseCountry*>(command.sender);
    if (!command.result || !chooser) return;
    // The country is set in the engine and is not part of the query, so this must precede
    // RunSearch.
    motor.SetDefaultCountry(chooser->chosenCountry.c_str());
    if (btnCountry) btnCountry->label = chooser->chosenCountry;
    RunSearch();
    if (txtName) SetFocusedElement(txtName);
    return;
  }
  if (name == "changeCategory" && !placeNames) {
    if (!categoryRoot) {
      // Nothing to choose from: the opening choice is over without a category.
      firstChoiceOver = true;
      return;
    }
    auto* tree = new TPageArbolDeDatos(app, categoryRoot, kPageMenuPOISByNameTreePick, nullptr, true,
                                       lblTitle ? lblTitle->label.c_str() : "", false);
    tree->resultEvent = TVOZADEzarerCommand(nullptr, "changeCategoryEnd");
    engine->ShowPage(tree);
    return;
  }
  if (name == "changeCategoryEnd" && !placeNames) {
    auto* tree = dynamic_cast<TPageArbolDeDatos*>(command.sender);
    // Read before the flag is set, so only the first answer counts as the opening choice. A later
    // cancel keeps the category and the list and just returns the focus.
    const bool opening = !firstChoiceOver;
    firstChoiceOver = true;
    if (command.result && tree && tree->chosen) {
      category = tree->chosen;
      if (btnCategory) btnCategory->label = category->GetNombre();
      RunSearch();
    } else if (opening) {
      ClosePage(false);
      return;
    }
    if (txtName) SetFocusedElement(txtName);
    return;
  }
  if (name == "space") {
    Type(' ');
    return;
  }
  if (name == "back") {
    Backspace();
    return;
  }
  // The rest of the name is a decimal character code: "key65" types 'A'. The length test keeps a
  // bare "key" out.
  if (name.strncmp("key", 3) == 0 && name.Strlen() > 3) {
    Type(std::atoi(name.c_str() + 3));
    return;
  }
  if (name == "searchElements") {
    RunSearch();
    return;
  }
  if (name == "listBoxElementSelected") {
    // A tap only selects the place; Return (or Space) on the list takes it, as OK does.
    if (ListCommandByKey(*this, lstItems)) Raise("ok");
    return;
  }
  if (name == "listboxSelectedIndexChanged") {
    TGeoCode* selected = poirows::Selected(lstItems);
    // Without a selection place keeps its last value, so the buttons, not place, tell whether a
    // row is chosen.
    if (selected) place = *selected;
    if (btnOk) btnOk->enabled = selected != nullptr;
    // A name shared by several places has no single record to show yet.
    if (btnDetails) btnDetails->enabled = selected && selected->mismoNombre == 1;
    Invalidate();
    return;
  }
  if (name == "showDetails") {
    engine->ShowPage(new TPageMenuPOIDetail(app, place, TGeoCode(), false));
    return;
  }
  if (name == "zarnEngine_datosModificados") {
    if (kbbKeyboardBox) kbbKeyboardBox->Invalidate();
    return;
  }
  if (name == "ok") {
    // Read from the list again, since place may still hold an earlier selection.
    TGeoCode* selected = poirows::Selected(lstItems);
    if (!selected) return;
    place = *selected;
    if (placeNames) place.tipo = kPageMenuPOISByNamePlaceOfInterest;
    if (poirows::IsPlaceholder(place)) return;
    // A count of 1 finishes directly; a count of 3, say, goes through the same-name page, whose
    // closing brings okEnd.
    if (place.mismoNombre == 1) {
      Raise("okEnd");
      return;
    }
    auto* sameName = new TPageMenuPOISByNameDetails(app, place);
    sameName->resultEvent = TVOZADEzarerCommand(nullptr, "okEnd");
    engine->ShowPage(sameName);
    return;
  }
  if (name == "okEnd") {
    // The same-name page is read here, before the UI engine deletes it.
    if (auto* sameName = dynamic_cast<TPageMenuPOISByNameDetails*>(command.sender)) {
      if (!command.result) return;
      place = sameName->place;
    }
    RefreshPlace(place);
    // Set after the refresh, which may replace the whole record including tipo.
    place.tipo = kPageMenuPOISByNamePlaceOfInterest;
    poirows::Finish(app, *this, searchMode, place, engineAnswer);
    return;
  }
  if (name == "cancel") {
    place.tipo = kPageMenuPOISByNamePlaceOfInterest;
    poirows::Cancel(app, *this, searchMode, engineAnswer);
    return;
  }
  command.handled = false;
}
