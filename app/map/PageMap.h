// TPageMap: PLACEHOLDER of the map page until the real one is built. It loads "pageMap", puts
// the map gadget into "boxGadgetVisor2D", passes its zoom buttons to the viewer, repaints on
// its element timer (the map and the user-control strip below it), opens the engine's context
// menu on a long press and ends the program when the window is closed ("WM_CLOSE"). Its
// profile chart shows only while it has something to draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementPage.h"

class TOndrelApp;
class TGadgetVisor2D;
class TUserControlGraficas_2011B;

class TPageMap : public TVOZADEzarerElementPage {
 public:
  explicit TPageMap(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnTimer() override;
  // The wheel goes to the map gadget as it came (none while a popup is open), then a refresh.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // The page; then the chart is shown exactly while it has something to draw (a hidden chart
  // is drawn with everything clipped away to find out), and a change lays the page out again.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The engine's context menu (TPageContextMenu) over the map, for the point the viewer
  // focuses at the last press; only with the map-interaction setting on.
  void ShowContextMenu();
  // Repaints the map; every kBeatMs it runs the application beat.
  void Refresh();

  static constexpr uint32_t kRefreshMs = 200;  // the GPS simulation moves the position as often

  TOndrelApp* app;
  TGadgetVisor2D* gadget = nullptr;  // owned by its box
  TVOZADEzarerElement* strip = nullptr;  // the user-control strip "boxStrip" (optional), owned by the page
  TUserControlGraficas_2011B* chart = nullptr;  // "usercontrolGraficas_2011B" (optional), owned by the page
  int32_t graphDataLoads = 0;        // "zarnEngine_loadGraphData" commands taken
  int32_t refreshes = 0;
  uint32_t lastBeatTick = 0;         // the application beat runs every kBeatMs
  static constexpr uint32_t kBeatMs = 2000;
  int32_t creations = 0;             // Create calls (a reload builds the page again)
  std::vector<std::string> unhandled;  // commands this placeholder does not take yet
};
