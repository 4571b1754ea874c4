#include "EngineCalls.h"

#include "engine/Journal.h"
#include "engine/viewer/Visor.h"

namespace EngineCalls {
namespace {
void Note(const char* call) {
  DString line("engine-placeholder ");
  line << call;
  TEngineJournal::Global().Add(line.c_str());
}
}  // namespace

bool HasViewer(TVelmoraEngineInterface& engine) { return engine.Iniciado(); }

bool PreCommandLog(TVelmoraEngineInterface& engine, const TCommandVelmoraadv& command) {
  return engine.PreCommandLog(command);
}

int32_t RunCommand(TVelmoraEngineInterface& engine, TCommandVelmoraadv& command) {
  // The viewer runs the record, so that its own commands (zoom, cursor, show object...)
  // take effect on the view.
  if (TVisor_VelmoraTarvo* viewer = engine.Visor()) return viewer->EjecutaComanda(command);
  return engine.EjecutaComanda(command);
}

TElementoGPS* SelectedElement(TVelmoraEngineInterface& engine) {
  return engine.Visor() ? engine.Visor()->GetObjetoSeleccionado() : nullptr;
}

bool AcceptsElement(TVelmoraEngineInterface&, TElementoGPS* element) { return element != nullptr; }

TElementoGPS* RootElement(TVelmoraEngineInterface& engine) { return engine.GetRaizDatos(); }

bool ExitRequest(TVelmoraEngineInterface&, bool) {
  Note("ExitRequest");
  return true;
}

void EndImagePicker(TVelmoraEngineInterface&, const char* text) {
  DString line("EndImagePicker ");
  line << (text ? text : "");
  Note(line.c_str());
}

bool CursorPosition(TVelmoraEngineInterface&, TPuntoCoord&) { return false; }

bool Actu_Pantalla(TVelmoraEngineInterface&) {
  Note("Actu_Pantalla");
  return true;
}
void Comprobar_Alarmas(TVelmoraEngineInterface& engine) { engine.Comprobar_Alarmas(); }
void OnTimerBeat(TVelmoraEngineInterface& engine) { engine.OnTimerBeat(); }
void SD_Changed(TVelmoraEngineInterface& engine, bool removed) { engine.SD_Changed(removed); }
void ClearRasterCache(TVelmoraEngineInterface&) { Note("ClearRasterCache"); }
void SaveGPSParams(TVelmoraEngineInterface&) { Note("SaveGPSParams"); }
bool Carga_Mapa_Vectorial_Routing(TVelmoraEngineInterface&, int32_t kind, const char*) {
  DString line("Carga_Mapa_Vectorial_Routing ");
  line << kind;
  Note(line.c_str());
  return true;
}
void PrepareItinerary(TVelmoraEngineInterface&) { Note("PrepareItinerary"); }
void ViewerMode(TVelmoraEngineInterface&, int32_t mode, bool flag) {
  DString line("ViewerMode ");
  line << mode << "," << (flag ? "true" : "false");
  Note(line.c_str());
}

}  // namespace EngineCalls
