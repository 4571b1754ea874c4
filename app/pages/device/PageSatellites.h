// TPageSatellites ("pageSatellites"): the GPS status page. A signal bar per satellite (20, or
// 24 on the "Tovark" skins), coloured by constellation and labelled with the satellite's
// number; the sky plot; the receiver's state as text and images; the precision, the position,
// the altitude, date and time; the battery; buttons that connect the receiver and open its
// settings. The page reads the engine once on Create and then once a second.
//
// Ownership: the satellite map is the page's own; the sky-plot gadget belongs to the element
// tree (it reads the map's list); every other pointer is an element of the page.
#pragma once

#include <cstdint>

#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/viewer/MapaSatelites.h"

class TOndrelApp;
class TGadgetMapaSatelites;
class TVOZADEzarerElementButton;
class TVOZADEzarerElementImageList;
class TVOZADEzarerElementProgressBar;

class TPageSatellites : public TVOZADEzarerElementPage {
 public:
  explicit TPageSatellites(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnTimer() override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Reads the engine into every element (see the page's rules in the source).
  void Refresh();

  // The bar colour of a satellite (a TColorIG value): by its constellation when in use; white
  // when not, except the augmentation satellites, which keep their colour.
  static uint32_t BarColour(int32_t system, bool inUse);
  // The bar value with the half-scale switch: half the signal, 50 above 99.
  static int32_t HalfScale(double signal);
  // The precision text of state 5: "± " and the precision times 3 without its decimals, "m".
  static DString PrecisionText(double precision);
  // The language key that names the receiver's state (data field 330: 0 and 1 no receiver, 2
  // searching, 3 2D fix, 4 DGPS, 5 3D fix, 6 simulating); null for any other value.
  static const char* GpsStateKey(int32_t state);

  TOndrelApp* app;
  TMapaSatelites satelliteMap;
  int32_t barCount = 20;
  VectorS<TVOZADEzarerElementProgressBar*> bars{20, 4};
  VectorS<TVOZADEzarerElement*> barLabels{20, 4};
  TGadgetMapaSatelites* sky = nullptr;  // owned by boxSky

  TVOZADEzarerElement* boxBattery = nullptr;
  TVOZADEzarerElementProgressBar* pgbBatteryProgressBar = nullptr;
  TVOZADEzarerElement* lblBattery = nullptr;
  TVOZADEzarerElement* imgBatteryAC = nullptr;
  TVOZADEzarerElement* boxRds = nullptr;
  TVOZADEzarerElement* lblRdsStatus = nullptr;
  TVOZADEzarerElement* lblSatellitePercentage = nullptr;
  TVOZADEzarerElement* boxSkyContainer = nullptr;
  TVOZADEzarerElementBox* boxSky = nullptr;
  TVOZADEzarerElement* imgStatusSatellite = nullptr;
  TVOZADEzarerElementImageList* imlSatelliteStatus1 = nullptr;
  TVOZADEzarerElementImageList* imlSatelliteStatus2 = nullptr;
  TVOZADEzarerElement* lblStatusConnected = nullptr;
  TVOZADEzarerElement* lblStatusPrecision = nullptr;
  TVOZADEzarerElement* lblStatusPrecisionValue = nullptr;
  TVOZADEzarerElement* lblPositionVariable1Name = nullptr;
  TVOZADEzarerElement* lblPositionVariable1Value = nullptr;
  TVOZADEzarerElement* lblPositionVariable2Name = nullptr;
  TVOZADEzarerElement* lblPositionVariable2Value = nullptr;
  TVOZADEzarerElement* lblDateHour = nullptr;
  TVOZADEzarerElement* lblDateDay = nullptr;
  TVOZADEzarerElement* lblAltitudeValue = nullptr;
  TVOZADEzarerElement* lblAltitudeUnits = nullptr;
  TVOZADEzarerElementButton* btnConnectGPS = nullptr;
  TVOZADEzarerElement* btnSettingsGPS = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void RefreshBattery();
  void RefreshBars();
  void RefreshState(int32_t state);
};
