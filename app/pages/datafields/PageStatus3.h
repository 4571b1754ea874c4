// TPageStatus3 ("pageStatus3"): the status page of "darkness" skins. One row per status item
// of the device (battery, satellites, friends, track recording, power, brightness, volume),
// each with its title, icon, value and bar, opening the item's own page; buttons that start,
// pause and stop track recording, open the tools menu and go back to the map.
//
// Rows are clones of the hidden "boxStatusItemTemplate"; a row's command opens its item.
#pragma once

#include <cstdint>

#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/Fields.h"

class TOndrelApp;
class TVOZADEzarerElementBox;

class TPageStatus3 : public TVOZADEzarerElementPage {
 public:
  explicit TPageStatus3(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // The status items' numbers.
  static constexpr int32_t kBattery = 98;
  static constexpr int32_t kSatellites = 363;
  static constexpr int32_t kFriends = 391;
  static constexpr int32_t kTrackRecording = 550;
  static constexpr int32_t kPower = 551;
  static constexpr int32_t kBrightness = 552;
  static constexpr int32_t kVolume = 553;

  TOndrelApp* app;
  TCampos statusFields;  // in row order

  TVOZADEzarerElementBox* boxContainer = nullptr;
  TVOZADEzarerElementBox* boxStatusItems = nullptr;
  TVOZADEzarerElementBox* boxStatusItemTemplate = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnMap = nullptr;
  TVOZADEzarerElement* btnDown = nullptr;
  TVOZADEzarerElement* btnUp = nullptr;
  TVOZADEzarerElementBox* boxButtons = nullptr;

 private:
  // A visible row for field, cloned from the template; null without a template.
  TVOZADEzarerElementBox* BuildRow(TEnumCampo field);
  // Runs command number with a result event of the given name to this page (empty: this
  // page's own result event).
  void Run(int32_t number, const char* resultName);
  // Runs number when the command-state query for it (parameter "0") reports it unchecked.
  void RunWhenUnchecked(int32_t number);
};
