// The small status icons of the main and map pages:
//   TUserControlBattery     the battery level (data field 98) as a bar, or the external-power
//                           image while the number is negative; a "darkness" skin shows one
//                           image per level band instead;
//   TUserControlSatellites  the GPS state (field 330) as a cell of an image strip;
//   TUserControlFriends     the friends icon (field 391) with a badge of new messages
//                           (field 394); a tap opens the friends (command 3203).
#pragma once

#include <cstdint>

#include "elements/ElementUserControl.h"

class TOndrelApp;
class TVOZADEzarerElementImageList;
class TVOZADEzarerElementProgressBar;

class TUserControlBattery : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlBattery(TOndrelApp* app);
  // Binds "imgBatteryAC" and "pgbLevelBattery"; the image is hidden, except in a "darkness"
  // skin, where the image shows and the bar is hidden.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "darkness": the band's bitmap on the image (BandBitmap). Other skins: nothing at all with
  // the hide-battery setting on; else the external-power image below 0, the bar above, holding
  // the number's absolute value.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  // The "darkness" bitmap of a battery number: each bound belongs to the band below it;
  // null for a number that is not a number.
  static const char* BandBitmap(double level);

  TOndrelApp* app;                                            // not owned
  TVOZADEzarerElement* imgBatteryAC = nullptr;                // owned by the box
  TVOZADEzarerElementProgressBar* pgbLevelBattery = nullptr;  // owned by the box
  bool darkness = false;                                      // the skin at Create
};

class TUserControlSatellites : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlSatellites(TOndrelApp* app);
  // Binds "imlSatellite".
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The strip's cell of the GPS state; with the satellite-overlay setting at 1 and state 5,
  // the strip's tenth cell (x 288 to 320) stretched over the whole control on top.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;                                      // not owned
  TVOZADEzarerElementImageList* imlSatellite = nullptr;  // owned by the box
  bool overlaid = false;                                // the last painting drew the overlay
};

class TUserControlFriends : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlFriends(TOndrelApp* app);
  // Binds "imlFriends".
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Field 391 not 0: the strip's cell 391 and, with new messages (field 394 above 0), their
  // number on a light red badge in the control's top-right quarter. 0: the strip is hidden.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Field 391 not 0: runs command 3203 (the friends); otherwise the release goes on as usual.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;

  TOndrelApp* app;                                     // not owned
  TVOZADEzarerElementImageList* imlFriends = nullptr;  // owned by the box
  bool badgeDrawn = false;                             // the last painting drew the badge
};
