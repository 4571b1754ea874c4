// Small pages about the device itself:
//   TPageBatteryLow ("pageBatteryLow"): the low-battery warning, with a critical look at 5 %
//     and below; it closes itself once the charge is back above 10 %.
//   TPageShutdown ("pageShutdown"): switch off, lock, and the display brightness. One at a
//     time: a new one closes the open one.
//   TPageVolume ("pageVolume"): the volume overlay of the volume keys; the auto-closing one
//     goes a second after the last key.
//   TPageSpeedAlert ("pageSpeedAlert"): the speed warning with the picture of the resource
//     pack (none when the pack lacks it).
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementProgressBar;
class TVOZADEzarerElementTrackBar;
class TVOZADEzarerElementButton;

class TPageBatteryLow : public TVOZADEzarerElementPage {
 public:
  explicit TPageBatteryLow(TOndrelApp* app);
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnTimer() override { Refresh(); }
  void Refresh();

  TOndrelApp* app;
  bool shown = false;  // its "load" has run
  bool critical = false;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* imgImageLow = nullptr;
  TVOZADEzarerElement* imgImageCritical = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElement* lblSubMessageLow = nullptr;
  TVOZADEzarerElement* lblSubMessageCritical = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
};

class TPageShutdown : public TVOZADEzarerElementPage {
 public:
  explicit TPageShutdown(TOndrelApp* app);
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const override;

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementTrackBar* tkbBrightness = nullptr;
};

class TPageVolume : public TVOZADEzarerElementPage {
 public:
  // autoClose: no Cancel button; closes a second after the last key.
  TPageVolume(TOndrelApp* app, bool autoClose);
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnTimer() override;
  void Refresh();
  // The volume keys: the page's own "volumeUp" and "volumeDown".
  void VolumeUp();
  void VolumeDown();

  TOndrelApp* app;
  bool autoClose;
  uint32_t lastKey = 0;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* btnVolumeUp = nullptr;
  TVOZADEzarerElement* btnVolumeDown = nullptr;
  TVOZADEzarerElementButton* btnVolumeIcon = nullptr;
  TVOZADEzarerElementProgressBar* pgbVolumne = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void Step(int32_t sign);
};

class TPageSpeedAlert : public TVOZADEzarerElementPage {
 public:
  explicit TPageSpeedAlert(TOndrelApp* app);
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  TVOZADEzarerElement* imbImage = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
};
