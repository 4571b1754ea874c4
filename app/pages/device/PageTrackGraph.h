// TPageTrackGraph ("pageTrackGraph"): the profile chart of one track, in the interactive view
// mode, titled with the chart's axes. Its tools menu offers the chart's zoom axes (commands
// 3500, 3501 and 3502, stored in the engine's chart-axis setting) and the zoom reset (3504);
// a long press opens the context menu of the viewer's objects.
//
// Ownership: the chart control belongs to the element tree; the track to the engine.
#pragma once

#include <cstdint>

#include "elements/ElementPage.h"
#include "CommandNumbers.h"

class TElementoGPS;
class TOndrelApp;
class TUserControlGraficas_2011B;

class TPageTrackGraph : public TVOZADEzarerElementPage {
 public:
  // element: the track (or route) to chart; anything else charts nothing.
  TPageTrackGraph(TOndrelApp* app, TElementoGPS* element);
  // The selection a tools list made for opening this page goes with it (no red circle is
  // left on the maps for a chart that is closed).
  ~TPageTrackGraph() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  TElementoGPS* element;  // the engine's
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementBox* boxContainer = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  TUserControlGraficas_2011B* chart = nullptr;  // owned by boxContainer

 private:
  // The chart's answer to a chosen menu entry; false for numbers that are not the chart's.
  bool ChartCommand(int32_t number);
};
