/*
 * Gives placeholder pages the identity and duties of the page they stand for: its name as their
 * id, an engine request to answer, and journal notes of the operations called on them.
 * AnswersEngine arms the answer and the destructor cancels it if it is still owed, so the engine
 * is not left waiting when the page goes. The two text helpers turn constructor arguments into the
 * strings that the base class shows and journals.
 */
#include "Placeholders.h"

#include <strings.h>

#include <cstdio>
#include <utility>

#include "OndrelApp.h"
#include "engine/Journal.h"
#include "window/VOZADEzarerWinCE.h"

// A null text and an empty one both come out as a pair of quotes.
std::string PlaceholderText(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

std::string PlaceholderPointer(const void* pointer) {
  // Handled apart because what "%p" prints for a null pointer depends on the C library.
  if (!pointer) return "null";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%p", pointer);
  return buffer;
}

// ---- TPageStandIn ---------------------------------------------------------------------------

TPageStandIn::TPageStandIn(TOndrelApp* app_, const char* className_, const char* pageName_,
                           std::vector<std::string> arguments_)
    : TPagePlaceholder(app_, className_, std::move(arguments_)), pageName(pageName_) {
  // The base constructor was given the placeholder's own name, so the id is replaced at once and
  // is right even before Create runs.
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

// ---- Data pages -----------------------------------------------------------------------------


// ---- Destinations and routes ----------------------------------------------------------------


// ---- Skins, status and viewers --------------------------------------------------------------


// ---- Start-up, keys, lock and device pages --------------------------------------------------


// ---- Online account and chat ----------------------------------------------------------------

