/*
 * Keeps a page's class name and argument texts, journals them on construction, writes them into
 * two labels once the description is loaded, and closes with the answer of the command that ends
 * it.
 */
#include "PagePlaceholder.h"

#include <cstdio>
#include <utility>

#include "OndrelApp.h"
#include "engine/Journal.h"
#include "window/VOZADEzarerWinCE.h"

TPagePlaceholder::TPagePlaceholder(TOndrelApp* app_, const char* className_, std::vector<std::string> arguments_)
    : TVOZADEzarerElementPage(app_->UI(), "pagePlaceholder"),
      app(app_),
      className(className_ ? className_ : ""),
      arguments(std::move(arguments_)) {
  // Describe reads the members, which are filled by now; arguments_ has been moved from and must
  // not be read here.
  TEngineJournal::Global().Add(("app placeholder page " + Describe()).c_str());
}

// With className "TClass" and the arguments "1" and "null" this gives "TClass(1, null)"; without
// arguments, "TClass()".
std::string TPagePlaceholder::Describe() const {
  std::string text = className + "(";
  for (size_t i = 0; i < arguments.size(); i++) text += (i ? ", " : "") + arguments[i];
  return text + ")";
}

void TPagePlaceholder::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pagePlaceholder");
  // Either label may be missing from the description; its text is then left out.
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
