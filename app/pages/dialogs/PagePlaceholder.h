// TPagePlaceholder: the recording stand-in for a page that is not built yet. It keeps the
// real page's class name and its constructor arguments as text, shows both on the
// description "pagePlaceholder", and closes with 1 on "ok" and 0 on "cancel". Each stand-in
// class below is replaced by the real page when that page is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "elements/ElementPage.h"
#include "pages/dialogs/PageArbolDeDatos.h"

class TOndrelApp;
class TElementoGPS;

class TPagePlaceholder : public TVOZADEzarerElementPage {
 public:
  // className: the real page's class; arguments: its constructor arguments, one text each.
  TPagePlaceholder(TOndrelApp* app, const char* className, std::vector<std::string> arguments);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // "TClass(arg1, arg2, ...)".
  std::string Describe() const;

  TOndrelApp* app;
  std::string className;
  std::vector<std::string> arguments;
};
