// TPageControl3 ("pageControl3"): the control dashboard of "darkness" skins. The destination,
// three field texts, the vehicle profile and the track-recording controls, read from the
// engine once on Create and then every second; buttons to the trip-log and destination
// dashboards, the profile choice, the menu, the data pages and back to the map.
//
// Ownership: every pointer is an element of the page's tree.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "pages/TrackControls.h"

class TOndrelApp;

class TPageControl3 : public TVOZADEzarerElementPage {
 public:
  explicit TPageControl3(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnTimer() override { Refresh(); }
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Destination, field texts, track controls and profile from the engine; relayout and repaint.
  void Refresh();

  // The destination text: the name of the element field 355 carries, else the one field 356
  // carries, else "SIN NAVEGAR".
  static DString DestinationText(TOndrelApp* app);

  TOndrelApp* app;
  TTrackControls track;

  TVOZADEzarerElement* lblProfile = nullptr;
  TVOZADEzarerElement* lblMainField = nullptr;
  TVOZADEzarerElement* lblSecondField1 = nullptr;
  TVOZADEzarerElement* lblSecondField2 = nullptr;
  TVOZADEzarerElement* lblDestination = nullptr;
  TVOZADEzarerElement* lblTitleDestination = nullptr;
  TVOZADEzarerElement* lblTitleTriplog = nullptr;

 private:
  // Runs number with this page's own result event.
  void RunWithOwnResult(int32_t number, const char* parameter = "");
};
