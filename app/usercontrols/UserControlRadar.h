// The speed-camera controls: TUserControlDistNextRadar (the distance to the next camera,
// data field 351, as a coloured bar) and TUserControlRadarBar (a vertical bar placing the
// speed against the reference and the camera's mark, from the map viewer's four radar-bar
// values).
#pragma once

#include <cstdint>

#include "elements/ElementUserControl.h"

class TOndrelApp;
class TDibIG;
class TVOZADEzarerElementProgressBar;

class TUserControlDistNextRadar : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlDistNextRadar(TOndrelApp* app);
  // Binds "lblTitle" and "pgbProgressbar".
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Field 351: the bar at 1000 minus the distance (0 to 1000), red below 200 m, yellow below
  // 500 m, else green; nothing at all for a negative distance (no camera).
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;                                          // not owned
  TVOZADEzarerElement* lblTitle = nullptr;                  // owned by the box
  TVOZADEzarerElementProgressBar* pgbProgressbar = nullptr;  // owned by the box
};

class TUserControlRadarBar : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlRadarBar(TOndrelApp* app);
  // The user control's Create, then the five bitmaps.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Only while the engine shows the bar and the five bitmaps exist: the base, the pointer at
  // the current value, the camera mark and its text.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  // The position of a value on the bar of the last painting (held to the bar's ends).
  int32_t Position(double value) const;

  TOndrelApp* app;  // not owned
  TDibIG* base = nullptr;      // "userControlRadaBarBase"; the bitmaps belong to the cache
  TDibIG* dist = nullptr;      // "userControlRadaBarDist" (required, not drawn)
  TDibIG* pointer1 = nullptr;  // "userControlRadaBarPointer1": at or below the reference
  TDibIG* pointer2 = nullptr;  // "userControlRadaBarPointer2": above the reference
  TDibIG* radar = nullptr;     // "userControlRadaBarRadar"
  bool ready = false;          // all five exist
  int32_t barTop = 0, barBottom = 0, barMiddle = 0;
  double reference = 0;
  double pixelsPerUnit = 0;
};
