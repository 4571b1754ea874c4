#include "engine/drawing/DatosVelmora.h"

void TDatos_Velmora::StartAnimation(TTrackRutaBase* track, TTemps64_UTC start) {
  if (!track) {
    StopAnimation();
    return;
  }
  track_ = track;
  time_ = start;
  running_ = true;
}

void TDatos_Velmora::SetAnimationTime(TTemps64_UTC time) {
  if (track_) time_ = time;
}

void TDatos_Velmora::SetAnimationRunning(bool running) { running_ = running && track_; }

void TDatos_Velmora::StopAnimation() {
  track_ = nullptr;
  running_ = false;
  time_ = TTemps64_UTC();
}
