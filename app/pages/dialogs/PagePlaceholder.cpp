#include "PagePlaceholder.h"

#include <cstdio>
#include <utility>

#include "OndrelApp.h"
#include "engine/Journal.h"
#include "window/VOZADEzarerWinCE.h"

namespace {
std::string Pointer(const void* p) {
  if (!p) return "null";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%p", p);
  return buffer;
}
std::string Quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }
}  // namespace

TPagePlaceholder::TPagePlaceholder(TOndrelApp* app_, const char* className_, std::vector<std::string> arguments_)
    : TVOZADEzarerElementPage(app_->UI(), "pagePlaceholder"),
      app(app_),
      className(className_ ? className_ : ""),
      arguments(std::move(arguments_)) {
  TEngineJournal::Global().Add(("app placeholder page " + Describe()).c_str());
}

std::string TPagePlaceholder::Describe() const {
  std::string text = className + "(";
  for (size_t i = 0; i < arguments.size(); i++) text += (i ? ", " : "") + arguments[i];
  return text + ")";
}

void TPagePlaceholder::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pagePlaceholder");
  if (TVOZADEzarerElement* title = FindById("lblClass", true)) title->label = className.c_str();
  if (TVOZADEzarerElement* args = FindById("lblArguments", true)) {
    std::string text;
    for (size_t i = 0; i < arguments.size(); i++) text += (i ? "\n" : "") + arguments[i];
    args->label = text.c_str();
  }
}

void TPagePlaceholder::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "ok") {
    ClosePage(true);
  } else if (command.name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

TPageArbolDeDatos::TPageArbolDeDatos(TOndrelApp* app_, TElementoGPS* element_, int32_t kind, const char* parameter,
                                     int32_t flags, const char* title, int32_t single)
    : TPagePlaceholder(app_, "TPageArbolDeDatos",
                       {Pointer(element_), std::to_string(kind), parameter ? Quoted(parameter) : "null",
                        std::to_string(flags), Quoted(title), std::to_string(single)}),
      element(element_) {}

int32_t TPageArbolDeDatos::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  const auto* other = dynamic_cast<const TPageArbolDeDatos*>(&newer);
  return other && other->element == element ? kSingleInstanceRefuseNew : kSingleInstanceUnrelated;
}

TPageInitialSteps::TPageInitialSteps(TOndrelApp* app_, const char* steps)
    : TPagePlaceholder(app_, "TPageInitialSteps", {Quoted(steps)}) {}
