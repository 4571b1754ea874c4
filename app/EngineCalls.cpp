/*
 * Passes each call on to the engine, or to the viewer that the engine hands out through Visor().
 * The viewer pointer is fetched again on every call and never kept here, so a viewer created later
 * is used from the next call on. While it is null, each viewer call has its own fallback: a
 * neutral answer, the engine's counterpart, or nothing at all.
 */
#include "EngineCalls.h"

#include "engine/viewer/Visor.h"

namespace EngineCalls {

// Asks Iniciado(), whereas the viewer calls below test the Visor() pointer themselves and don't
// depend on this answer.
bool HasViewer(TVelmoraEngineInterface& engine) { return engine.Iniciado(); }

bool PreCommandLog(TVelmoraEngineInterface& engine, const TCommandVelmoraadv& command) {
  return engine.PreCommandLog(command);
}

int32_t RunCommand(TVelmoraEngineInterface& engine, TCommandVelmoraadv& command) {
  // The viewer runs the record, so that its own commands (zoom, cursor, show object...)
  // take effect on the view.
  if (TVisor_VelmoraTarvo* viewer = engine.Visor()) return viewer->EjecutaComanda(command);
  // Without a viewer the engine itself runs the same record, so the command isn't dropped.
  return engine.EjecutaComanda(command);
}

TElementoGPS* SelectedElement(TVelmoraEngineInterface& engine) {
  return engine.Visor() ? engine.Visor()->GetObjetoSeleccionado() : nullptr;
}

bool AcceptsElement(TVelmoraEngineInterface& engine, TElementoGPS* element) {
  return engine.Visor() && engine.Visor()->AceptaElemento(element);
}

// Unlike SelectedElement, falls back to the engine's data root instead of null.
TElementoGPS* RootElement(TVelmoraEngineInterface& engine) {
  return engine.Visor() ? engine.Visor()->GetRaiz() : engine.GetRaizDatos();
}

bool ExitRequest(TVelmoraEngineInterface& engine, bool ask) {
  // Without a viewer, ask has no effect.
  return engine.Visor() ? engine.Visor()->PideSalida(ask) : true;
}

void EndImagePicker(TVelmoraEngineInterface& engine, const char* text) {
  if (engine.Visor()) engine.Visor()->EndImagePicker(text);
}

// Without a viewer, point is left untouched, so read it only after true.
bool CursorPosition(TVelmoraEngineInterface& engine, TPuntoCoord& point) {
  return engine.Visor() && engine.Visor()->GetCursorPos(point);
}

bool Actu_Pantalla(TVelmoraEngineInterface& engine) { return engine.Actu_Pantalla(); }
void Comprobar_Alarmas(TVelmoraEngineInterface& engine) { engine.Comprobar_Alarmas(); }
void OnTimerBeat(TVelmoraEngineInterface& engine) { engine.OnTimerBeat(); }
void SD_Changed(TVelmoraEngineInterface& engine, bool removed) { engine.SD_Changed(removed); }
void ClearRasterCache(TVelmoraEngineInterface& engine) { engine.ClearRasterCache(); }
void SaveGPSParams(TVelmoraEngineInterface& engine) { engine.SaveGPSParams(); }
bool Carga_Mapa_Vectorial_Routing(TVelmoraEngineInterface& engine, int32_t kind, const char* parameter) {
  return engine.Carga_Mapa_Vectorial_Routing(kind, parameter);
}
void PrepareItinerary(TVelmoraEngineInterface& engine) { engine.PrepareItinerary(); }
// Without a viewer the mode is dropped, not stored for later.
void ViewerMode(TVelmoraEngineInterface& engine, int32_t mode, bool flag) {
  if (engine.Visor()) engine.Visor()->SetModo(mode, flag);
}

}  // namespace EngineCalls
