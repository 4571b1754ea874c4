// The engine calls of the request slots, the dispatcher and the beat, in one place: each
// forwards to the engine's facade or, where the operation is the map viewer's, to the viewer
// (answering as an engine without a viewer would before the viewer exists).
#pragma once

#include <cstdint>

#include "DString.h"
#include "engine/Facade.h"

namespace EngineCalls {

// Whether the engine's viewer exists: it is made by the engine start-up (Inicializa2).
bool HasViewer(TVelmoraEngineInterface& engine);
// The viewer's pre-run check: false drops the command.
bool PreCommandLog(TVelmoraEngineInterface& engine, const TCommandVelmoraadv& command);
// The viewer runs the command: non-zero on success.
int32_t RunCommand(TVelmoraEngineInterface& engine, TCommandVelmoraadv& command);
// The viewer's selected element (none until the viewer exists).
TElementoGPS* SelectedElement(TVelmoraEngineInterface& engine);
// Whether the viewer still accepts the element (its validity test); false without a viewer.
bool AcceptsElement(TVelmoraEngineInterface& engine, TElementoGPS* element);
// The viewer's own root element for the data tree (the demo data's root).
TElementoGPS* RootElement(TVelmoraEngineInterface& engine);
// The viewer's exit request: true lets the program end (also without a viewer).
bool ExitRequest(TVelmoraEngineInterface& engine, bool ask);
// The image picker's end with the captured image's text (the viewer's).
void EndImagePicker(TVelmoraEngineInterface& engine, const char* text);
// The viewer's map position of the cursor; false without a viewer or a view.
bool CursorPosition(TVelmoraEngineInterface& engine, TPuntoCoord& point);

// ---- facade operations ----
// Lets the engine refresh the screen; true when the screen needed refreshing (the position
// moved).
bool Actu_Pantalla(TVelmoraEngineInterface& engine);
void Comprobar_Alarmas(TVelmoraEngineInterface& engine);
void OnTimerBeat(TVelmoraEngineInterface& engine);
void SD_Changed(TVelmoraEngineInterface& engine, bool removed);
void ClearRasterCache(TVelmoraEngineInterface& engine);
void SaveGPSParams(TVelmoraEngineInterface& engine);
// Loads a vector map for routing or searching (kind 0 to 4); false when it cannot be
// loaded (a scenario can make a kind fail).
bool Carga_Mapa_Vectorial_Routing(TVelmoraEngineInterface& engine, int32_t kind, const char* parameter = "");
void PrepareItinerary(TVelmoraEngineInterface& engine);
// The viewer's mode operation (2486).
void ViewerMode(TVelmoraEngineInterface& engine, int32_t mode, bool flag);

}  // namespace EngineCalls
