// TPageStatus ("pageStatus"): the device at a glance on skins other than "darkness": battery,
// volume, brightness, satellite signal and the track-recording controls, each opening its own
// page, read once on Create and then every second. The page below it on the stack decides
// whether the map and back buttons show.
//
// Ownership: every pointer is an element of the page's tree.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "pages/TrackControls.h"

class TOndrelApp;
class TVOZADEzarerElementProgressBar;

class TPageStatus : public TVOZADEzarerElementPage {
 public:
  explicit TPageStatus(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnTimer() override { Refresh(); }
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Reads every value into its elements; relayout and repaint.
  void Refresh();

  TOndrelApp* app;
  TTrackControls track;  // keeps the pause button's pressed look while paused

  TVOZADEzarerElement* boxBattery = nullptr;
  TVOZADEzarerElementProgressBar* pgbBattery = nullptr;
  TVOZADEzarerElement* lblBattery = nullptr;
  TVOZADEzarerElementProgressBar* pgbVolume = nullptr;
  TVOZADEzarerElement* lblVolume = nullptr;
  TVOZADEzarerElement* imgVolumeMuted = nullptr;
  TVOZADEzarerElement* boxBrightness = nullptr;
  TVOZADEzarerElementProgressBar* pgbBrightness = nullptr;
  TVOZADEzarerElement* lblBrightness = nullptr;
  TVOZADEzarerElementProgressBar* pgbSatellite = nullptr;
  TVOZADEzarerElement* lblSatellite = nullptr;
  TVOZADEzarerElement* btnSatellite = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* btnMap = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void RefreshBattery();
  void RefreshBrightness();
  // Runs number with a result event named "refresh" to this page.
  void RunForRefresh(int32_t number);
};
