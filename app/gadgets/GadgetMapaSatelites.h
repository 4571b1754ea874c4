// TGadgetMapaSatelites: the sky plot of the satellites page. The element's image is the sky
// background; each satellite is a box with its two-digit number at its place in the sky (the
// centre straight up, the rim the horizon, north up), filled by constellation when in use, with
// the satellite picture against the box's left side.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/ElementCanvas.h"
#include "engine/sim/SimulacionGPS.h"

class TOndrelApp;

class TGadgetMapaSatelites : public TVOZADEzarerElementCanvas {
 public:
  explicit TGadgetMapaSatelites(TOndrelApp* app);
  ~TGadgetMapaSatelites() override;

  // The canvas's Create; the satellite image is the page's "pageSatellitesSkySatellite".
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  // Where a satellite stands: centre (cx, cy), plot radius, azimuth and elevation in degrees.
  static TPointIG SkyPosition(int32_t cx, int32_t cy, double radius, double azimuth, double elevation);
  // Where the satellite picture (width x height) is drawn beside a label box: against its left
  // side, centred on its height, outside it.
  static TRectIG SatelliteMarkerRect(const TRectIG& labelBox, int32_t width, int32_t height);
  // The label of a satellite number: two digits at least ("07").
  static DString Label(int32_t number);
  // The box colour of a satellite (a TColorIG number) and of its label.
  static TColorIG BoxColour(const TInfoSatelite& satellite);
  static TColorIG LabelColour(const TInfoSatelite& satellite);

  TOndrelApp* app;                                       // not owned
  const std::vector<TInfoSatelite>* satellites = nullptr;  // the page's; not owned
  TDibIG* satelliteImage = nullptr;                      // the page's resource cache's
};
