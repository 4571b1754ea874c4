// TTrackControls: the track-recording controls that the dashboard and the status pages share:
// the box "boxTrack" with the record, pause and stop buttons and the status label.
//
// Refresh applies the rules every one of those pages follows:
// - the engine's hide switch hides the box and nothing else changes;
// - the stop button is enabled exactly while the viewer reports command 291 (parameter "0")
//   unchecked, that is while something is being recorded;
// - by the recording state (0 stopped, -1 paused, 1 recording) the status text, the pause
//   button's text, its four backgrounds (green while stopped, yellow otherwise) and its
//   pressed look (on while paused); the pause button shows no icon; other states leave the
//   texts and images as they are;
// - record and pause are disabled while the engine's track setting holds 3.
// A page that keeps the pause button's pressed look as it is in the paused state sets
// keepPausedLook (the status page does).
//
// The element pointers belong to the page's element tree; Bind takes them from the page.
#pragma once

#include "DString.h"

class TOndrelApp;
class TVOZADEzarerElement;
class TVOZADEzarerElementButton;
class TVOZADEzarerElementPage;

class TTrackControls {
 public:
  // Binds the five elements of page by id (a missing one is reported as the page reports it).
  void Bind(TVOZADEzarerElementPage* page);
  // Applies the rules above with page's resources for the backgrounds.
  void Refresh(TOndrelApp* app, TVOZADEzarerElementPage* page);
  // "trackRecord" and "trackStop" run commands 290 and 291 when the viewer reports them
  // unchecked; "trackPause" runs 292, or while nothing is recorded (its "Start") starts
  // recording as "trackRecord" does. False (nothing run) for any other name.
  static bool Run(TOndrelApp* app, const DString& name);

  // The status text of the last refresh that set one (translated; empty before).
  DString statusText;
  bool keepPausedLook = false;

  TVOZADEzarerElement* boxTrack = nullptr;
  TVOZADEzarerElement* btnTrackRecord = nullptr;
  TVOZADEzarerElementButton* btnTrackPause = nullptr;
  TVOZADEzarerElement* btnTrackStop = nullptr;
  TVOZADEzarerElement* lblTrackStatus = nullptr;
};
