// TDatos_Velmora: the engine's data object. This part holds the track animation: the track
// being replayed, whether the replay runs, and the moment it has reached, which the chart
// controls read to place their cursor. (The element store of the engine joins it in the
// engine's own folder.)
//
// Threads: the user-interface thread only.
#pragma once

#include "DString.h"
#include "Vectors.h"
#include "engine/ElementosDatos.h"
#include "engine/drawing/Temps.h"

class TElementoGPS;
class TTrackRutaBase;
class TElementoGPS;

class TDatos_Velmora {
 public:
  // Starts replaying track from a moment; a null track stops any replay instead.
  void StartAnimation(TTrackRutaBase* track, TTemps64_UTC start);
  // Moves the replay to a moment (nothing without a track).
  void SetAnimationTime(TTemps64_UTC time);
  // Pauses (false) or resumes (true) the replay; resuming needs a track.
  void SetAnimationRunning(bool running);
  // Ends the replay and forgets its track.
  void StopAnimation();

  // The track being replayed (not owned; null without one).
  TTrackRutaBase* GetAnimationTrack() const { return track_; }
  bool IsAnimationRunning() const { return running_; }
  TTemps64_UTC GetAnimationTime() const { return time_; }

  // A new element of a kind, owned by the caller: 2 a waypoint (TBaliza) at no position;
  // null for other kinds.
  static TElementoGPS* CreaElementoGPS(int32_t kind);

  // ---- Saving data elements ----
  // The tree whose elements are saved (not owned; null: nothing to save) and the text every
  // save fails with (empty: saves succeed).
  void SetRaiz(TElementoGPS* raiz) { raiz_ = raiz; }
  void SetFalloGuardado(const DString& error) { falloGuardado_ = error; }
  // Saves the elements that save themselves automatically (here: none are; journaled).
  void Guarda_Elementos_autoguardar();
  // What awaits a save, in tree order (out is emptied first; not owning): for every element
  // with a modified mark, the whole it is saved with (TGuardadoDatos::Unidad), once; not a
  // whole that would write nothing (TGuardadoDatos::NadaQueGuardar).
  void GetElemParaGuardar(VectorP<TElementoGPS>& out) const;
  // Saves the given wholes (their data files, TGuardadoDatos) and clears the marks in each
  // one saved; false with the reason in error when a save fails (the marks of that one and
  // those after it stay). Journaled with the elements' names.
  bool Guarda_Elementos(const VectorP<TElementoGPS>& elements, bool preguntar, DString& error);
  // Where the wholes are written.
  TGuardadoDatos& Guardado() { return guardado_; }

 private:
  TElementoGPS* raiz_ = nullptr;
  DString falloGuardado_;
  TGuardadoDatos guardado_;
  TTrackRutaBase* track_ = nullptr;
  bool running_ = false;
  TTemps64_UTC time_;
};
