// The engine calls of the request slots, the dispatcher and the beat that the engine's facade
// does not offer yet (the map viewer's operations and a few facade operations). Each is a
// PLACEHOLDER that journals "engine-placeholder <call>" and answers as an engine without that
// part would; they give way to the facade's and the viewer's own calls once those exist.
// The others forward to what the facade has (PreCommandLog, EjecutaComanda).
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
// PLACEHOLDER: whether the viewer still knows the element (any non-null element).
bool AcceptsElement(TVelmoraEngineInterface& engine, TElementoGPS* element);
// PLACEHOLDER: the viewer's own root element for the data tree (the demo data's root).
TElementoGPS* RootElement(TVelmoraEngineInterface& engine);
// PLACEHOLDER: the viewer's exit request; true (the program may end).
bool ExitRequest(TVelmoraEngineInterface& engine, bool ask);
// PLACEHOLDER: the image picker's end with the captured image's text.
void EndImagePicker(TVelmoraEngineInterface& engine, const char* text);
// PLACEHOLDER: the viewer's map position of the cursor; false (no cursor).
bool CursorPosition(TVelmoraEngineInterface& engine, TPuntoCoord& point);

// ---- facade operations (PLACEHOLDERS) ----
// Lets the engine refresh the screen; true when it did (always, until the viewer exists).
bool Actu_Pantalla(TVelmoraEngineInterface& engine);
void Comprobar_Alarmas(TVelmoraEngineInterface& engine);
void OnTimerBeat(TVelmoraEngineInterface& engine);
void SD_Changed(TVelmoraEngineInterface& engine, bool removed);
void ClearRasterCache(TVelmoraEngineInterface& engine);
void SaveGPSParams(TVelmoraEngineInterface& engine);
// Loads a vector map for routing or searching (kind 0 to 4); true (the demo data is loaded).
bool Carga_Mapa_Vectorial_Routing(TVelmoraEngineInterface& engine, int32_t kind, const char* parameter = "");
void PrepareItinerary(TVelmoraEngineInterface& engine);
// The viewer's mode operation (2486).
void ViewerMode(TVelmoraEngineInterface& engine, int32_t mode, bool flag);

}  // namespace EngineCalls
