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
  // Lays the page out; when the sky plot would be too small to read beside the information
  // column, the plot is left out and the column takes the row (and comes back when it fits).
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  // The smallest side, in pixels at skin scale 1, at which the sky plot keeps its satellite
  // numbers apart.
  static constexpr int32_t kSkyMinimumSide = 110;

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
  bool skyHasRoom = true;                // the row beside the information column fits the plot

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
  TVOZADEzarerElement* boxMain = nullptr;
  TVOZADEzarerElement* boxInfo = nullptr;
  TVOZADEzarerElement* boxLevels = nullptr;

  // The information column's rows kept in sight in a low window (the state and two values):
  // the signal bars give up height for them, down to kLevelsLowest.
  static constexpr int32_t kInfoLowest = 84;
  static constexpr int32_t kLevelsLowest = 56;

 private:
  bool SkyFits();
  // The height the information column misses for kInfoLowest (the page's roomMissing).
  int32_t InfoMissing();
  void ShowSky();
  // The information column's width and flex of the skin, kept while the plot is out.
  int32_t infoMinimumWidth = 0;
  int32_t infoMaximumWidth = 0;
  int32_t infoFlex = 0;
  void RefreshBattery();
  void RefreshBars();
  void RefreshState(int32_t state);
};
