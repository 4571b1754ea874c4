// TPageHelpAbout ("pageHelpAbout"): version, build and the engine's extra version text over
// the splash picture (kept in its proportions), the two detail pictures and the licences of
// the resource pack. Any key released closes it. Shown as the start-up's splash it also goes
// by itself after kSplashMs, unless the user has turned to its details or credits.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TDibIG;

class TPageHelpAbout : public TVOZADEzarerElementPage {
 public:
  // splash: the start-up's splash, which closes by itself.
  explicit TPageHelpAbout(TOndrelApp* app, bool splash = false);

  static constexpr uint32_t kSplashMs = 3000;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The splash's time is up.
  void OnTimer() override;
  // The picture keeps its aspect ratio within the page.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // boxImage shows bitmap (the page's resources', named name) whole.
  void ShowPicture(TDibIG* bitmap, const DString& name);

  TOndrelApp* app;
  bool splash;
  TDibIG* picture = nullptr;  // the page's resources'
  TVOZADEzarerElement* lblVersion = nullptr;
  TVOZADEzarerElement* lblIBoot = nullptr;
  TVOZADEzarerElement* lblExtraData = nullptr;
  TVOZADEzarerElement* lblBuildNumber = nullptr;
  TVOZADEzarerElement* boxImage = nullptr;
};
