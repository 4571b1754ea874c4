/*
 * Holds the state of a track replay and saves the modified elements of a tree. The replay's track
 * pointer governs the rest of that state: without a track neither the time nor the running flag
 * can be set. Saving takes two steps: GetElemParaGuardar gathers the wholes that carry a modified
 * mark, and Guarda_Elementos writes those it is given and clears their marks.
 */
#include "engine/drawing/DatosVelmora.h"

#include "engine/Elements.h"
#include "engine/Journal.h"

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

void TDatos_Velmora::Guarda_Elementos_autoguardar() { TEngineJournal::Global().Add("datos Guarda_Elementos_autoguardar"); }

namespace {
void Modificados(TElementoGPS* elemento, const TGuardadoDatos& guardado, VectorP<TElementoGPS>& out) {
  if (!elemento) return;
  if (elemento->GetModificado()) {
    // A whole that would write nothing (a recording without a point yet) is not offered.
    TElementoGPS* unidad = guardado.Unidad(elemento);
    // Several marked elements can share one whole, so out is searched before adding.
    if (out.Find(unidad) < 0 && !guardado.NadaQueGuardar(unidad)) out.Add(unidad);
  }
  // Children are visited even below a marked element, because each marked one is asked for its own
  // whole.
  for (int32_t i = 0; i < elemento->NumHijos(); i++) Modificados(elemento->Hijo(i), guardado, out);
}

void Desmarca(TElementoGPS* elemento) {
  elemento->SetModificado(false);
  for (int32_t i = 0; i < elemento->NumHijos(); i++)
    if (elemento->Hijo(i)) Desmarca(elemento->Hijo(i));
}
}  // namespace

void TDatos_Velmora::GetElemParaGuardar(VectorP<TElementoGPS>& out) const {
  out.Clear(false);
  Modificados(raiz_, guardado_, out);
}

bool TDatos_Velmora::Guarda_Elementos(const VectorP<TElementoGPS>& elements, bool, DString& error) {
  DString line("datos Guarda_Elementos ");
  for (int32_t i = 0; i < elements.Count(); i++) {
    if (i) line << ",";
    if (elements.IsValid(i)) line << elements.At(i)->GetNombre();
  }
  // A set failure text ends the save before anything is written, so every mark stays.
  if (!falloGuardado_.IsEmpty()) {
    error = falloGuardado_;
    line << " failed: " << falloGuardado_;
    TEngineJournal::Global().Add(line.c_str());
    return false;
  }
  error = "";
  for (int32_t i = 0; i < elements.Count(); i++) {
    TElementoGPS* e = elements.IsValid(i) ? elements.At(i) : nullptr;
    if (!TElementoGPS::EsValido(e)) continue;
    // Stops at the first failure: if the second of three fails, the first stays written and
    // unmarked.
    if (!guardado_.Guarda(e, error)) {
      line << " failed: " << error;
      TEngineJournal::Global().Add(line.c_str());
      return false;
    }
    // The whole is written: nothing in it awaits a save any more.
    Desmarca(e);
  }
  TEngineJournal::Global().Add(line.c_str());
  return true;
}
