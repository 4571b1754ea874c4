// TPageHelpAbout ("pageHelpAbout"): version, build and the engine's extra version text over
// the splash picture (kept in its proportions), the two detail pictures and the licences of
// the resource pack. Any key released closes it.
#pragma once

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TDibIG;

class TPageHelpAbout : public TVOZADEzarerElementPage {
 public:
  explicit TPageHelpAbout(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The picture keeps its aspect ratio within the page.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  TOndrelApp* app;
  TDibIG* picture = nullptr;  // the page's resources'
  TVOZADEzarerElement* lblVersion = nullptr;
  TVOZADEzarerElement* lblIBoot = nullptr;
  TVOZADEzarerElement* lblExtraData = nullptr;
  TVOZADEzarerElement* lblBuildNumber = nullptr;
  TVOZADEzarerElement* boxImage = nullptr;
};
