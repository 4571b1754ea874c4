// TUserControlOndrelAds: the banner area. It shows the skin's default banner ("defaultBanner")
// in its slider box and hides itself one hour (of the UI engine's clock) after it showed it.
#pragma once

#include <cstdint>

#include "elements/ElementUserControl.h"

class TOndrelApp;
class TVOZADEzarerElementSliderBox;

class TUserControlOndrelAds : public TVOZADEzarerElementUserControl {
 public:
  // How long the banner stays, in milliseconds.
  static constexpr uint32_t kShownMs = 3600000;

  explicit TUserControlOndrelAds(TOndrelApp* app);
  // Binds "imgbTemplate" and "sliderBoxContainer", then shows the default banner.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // A press on the banner does nothing.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // The hour is up: the timer stops and the control hides (it and its page laid out again).
  void OnTimer() override;
  // Stops the timer, then the box's Detach.
  void Detach() override;

  // Empties the slider box, puts an image box of "defaultBanner" into it (flex 1, keeping its
  // aspect and filling the room, centred), shows it and starts the hour.
  void ShowDefaultBanner();

  TOndrelApp* app;                                           // not owned
  TVOZADEzarerElement* imgbTemplate = nullptr;               // owned by the box; not used by the default banner
  TVOZADEzarerElementSliderBox* sliderBoxContainer = nullptr;  // owned by the box
};
