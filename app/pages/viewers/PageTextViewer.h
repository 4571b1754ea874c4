// TPageTextViewer ("pageTextViewer"): a title and a text, or the text drawn as a signpost
// (the signpost user control). Lives until "cancel" (result false).
#pragma once

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;

class TPageTextViewer : public TVOZADEzarerElementPage {
 public:
  TPageTextViewer(TOndrelApp* app, const char* title, const char* text, bool signpost);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;

  TOndrelApp* app;
  DString title;
  DString text;
  bool signpost;
  TVOZADEzarerElement* boxContainer = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblText = nullptr;
  TVOZADEzarerElement* usercontrolSignpost = nullptr;
};
