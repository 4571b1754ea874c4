#include "Placeholders.h"

#include <strings.h>

#include <cstdio>
#include <utility>

#include "OndrelApp.h"
#include "engine/Journal.h"
#include "window/VOZADEzarerWinCE.h"

std::string PlaceholderText(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

std::string PlaceholderPointer(const void* pointer) {
  if (!pointer) return "null";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%p", pointer);
  return buffer;
}

namespace {
std::string Int(intptr_t value) { return std::to_string(static_cast<long long>(value)); }
using Q = std::string;
Q T(const char* text) { return PlaceholderText(text); }
Q P(const void* pointer) { return PlaceholderPointer(pointer); }
}  // namespace

// ---- TPageStandIn ---------------------------------------------------------------------------

TPageStandIn::TPageStandIn(TOndrelApp* app_, const char* className_, const char* pageName_,
                           std::vector<std::string> arguments_)
    : TPagePlaceholder(app_, className_, std::move(arguments_)), pageName(pageName_) {
  id = pageName.c_str();
}

TPageStandIn::~TPageStandIn() { engineAnswer.CancelIfOwed(); }

void TPageStandIn::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TPagePlaceholder::Create(engine_, page_, parent_, node, stream);
  // The description is the placeholder's; the id stays the real page's name.
  id = pageName.c_str();
}

void TPageStandIn::AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element) {
  engineAnswer.Arm(&app->Engine(), kind, element);
}

void TPageStandIn::Note(const char* operation) const {
  TEngineJournal::Global().Add(("app placeholder " + className + "::" + operation).c_str());
}

// ---- Other dialogs --------------------------------------------------------------------------

// ---- Properties and files -------------------------------------------------------------------

// ---- Places ---------------------------------------------------------------------------------

TPageMenuPOIS::TPageMenuPOIS(TOndrelApp* a, const char* title, int32_t mode, const char* category,
                             const char* categoryList)
    : TPageStandIn(a, "TPageMenuPOIS", "pageMenuPOIS", {T(title), Int(mode), T(category), T(categoryList)}) {}
TPageMenuPOISByName::TPageMenuPOISByName(TOndrelApp* a, const char* title, int32_t mode, const char* category)
    : TPageStandIn(a, "TPageMenuPOISByName", "pageMenuPOISByName", {T(title), Int(mode), T(category)}) {}
TPageMenuPOISBdQuorv::TPageMenuPOISBdQuorv(TOndrelApp* a, const char* title, int32_t mode, const char* category)
    : TPageStandIn(a, "TPageMenuPOISBdQuorv", "pageMenuPOISBdQuorv", {T(title), Int(mode), T(category)}) {}

// ---- Data pages -----------------------------------------------------------------------------


// ---- Destinations and routes ----------------------------------------------------------------

TPageMenuHistoric::TPageMenuHistoric(TOndrelApp* a, TVOZADEzarerElementPage* opener)
    : TPageStandIn(a, "TPageMenuHistoric", "pageMenuHistoric", {P(opener)}) {}
TPageMenuMyDestinations::TPageMenuMyDestinations(TOndrelApp* a, TVOZADEzarerElementPage* opener)
    : TPageStandIn(a, "TPageMenuMyDestinations", "pageMenuMyDestinations", {P(opener)}) {}
TPageMenuMyDestinationsManager::TPageMenuMyDestinationsManager(TOndrelApp* a, int32_t mode)
    : TPageStandIn(a, "TPageMenuMyDestinationsManager", "pageMenuMyDestinationsManager", {Int(mode)}) {}
TPageMenuMyDestinationsManagerNew::TPageMenuMyDestinationsManagerNew(TOndrelApp* a, const TGeoCode& place,
                                                                     int32_t mode)
    : TPageStandIn(a, "TPageMenuMyDestinationsManagerNew", "pageMenuMyDestinationsManagerNew",
                   {"place kind " + Int(place.tipo), Int(mode)}) {}
TPageMenuItinerary::TPageMenuItinerary(TOndrelApp* a) : TPageStandIn(a, "TPageMenuItinerary", "pageMenuItinerary", {}) {}
TPageRouteSimulator::TPageRouteSimulator(TOndrelApp* a)
    : TPageStandIn(a, "TPageRouteSimulator", "pageRouteSimulator", {}) {}

// ---- Skins, status and viewers --------------------------------------------------------------


// ---- Start-up, keys, lock and device pages --------------------------------------------------


// ---- Online account and chat ----------------------------------------------------------------

