// TPageSplash: the start-up page ("pageSplash"): the splash picture, the version, the build and
// a status line. Its timer runs the engine start-up, the hardware settings and the opening of
// the documents named on the command line, then closes the page.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementImageBox;
class TVOZADEzarerElementLabel;

class TPageSplash : public TVOZADEzarerElementPage {
 public:
  explicit TPageSplash(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // The start-up state machine: 0 engine start-up, 1 a tick during it (the program ends),
  // 2 hardware settings and documents, 3 and 33 done.
  void OnTimer() override;

  TOndrelApp* app;
  TVOZADEzarerElement* imageBox = nullptr;
  TVOZADEzarerElement* versionLabel = nullptr;
  TVOZADEzarerElement* buildLabel = nullptr;
  TVOZADEzarerElement* statusLabel = nullptr;
  int32_t state = 0;
};
