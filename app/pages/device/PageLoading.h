// TPageLoading ("pageLoading"): the progress of one of the engine's slow processes, opened by
// the application's slow-process request. It shows the title, the message, the process's own
// text and a progress bar, and offers Cancel, which only asks the process to stop. It refreshes
// once a second (and when the engine asks). A modal page closes itself when the process
// reports it has finished; a modeless one stays until the engine closes it.
//
// The monitor belongs to the engine and is written by its worker thread; the page reads it on
// the user-interface thread and its only write is the cancel request. A page without a monitor
// shows the texts alone.
#pragma once

#include <cstdint>

#include "DString.h"
#include "controls/ElementProgressBar.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TMonitorProc;

class TPageLoading : public TVOZADEzarerElementPage {
 public:
  // modal: opened with ShowModal, closes itself when the process has finished.
  // fullScreen: fills the screen but for a small margin.
  TPageLoading(TOndrelApp* app, bool modal, bool fullScreen);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The skin's margins leave the card too low for its lines on a small screen: it grows,
  // centred, to the height they need (at most the screen's).
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // The once-a-second refresh.
  void OnTimer() override { Refresh(); }
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The refresh the engine's step request runs.
  void TimerStep() { Refresh(); }
  void Refresh();

  // The bar's value for a percentage: truncated, held between the bar's limits; a percentage
  // that is not a finite number shows the minimum.
  static int32_t BarValue(float percent, int32_t minimum, int32_t maximum);

  TOndrelApp* app;
  TMonitorProc* monitor = nullptr;  // not owned
  DString text1;                    // the message
  DString text2;                    // the title; empty: the product name
  bool* out = nullptr;              // the requester's answer slot, kept as given
  bool autoClose;
  bool fullScreen;
  bool cancelled = false;

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElement* lblMessageVariable = nullptr;
  TVOZADEzarerElement* boxMessageVariable = nullptr;
  TVOZADEzarerElementProgressBar* pgbProgressBar = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* imgLoading = nullptr;
};
