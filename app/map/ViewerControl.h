// The few ways the show-in-map forms drive the engine's map viewer: its interaction mode,
// running one of its commands for an object, and the on and enabled states of a command.
// Each does nothing (or answers 0 / false) while the engine has no viewer yet.
#pragma once

#include <cstdint>

class TOndrelApp;
class TElementoGPS;

namespace viewercontrol {

// The viewer's interaction mode: 20 while a show-in-map form is open, 0 normal.
void SetMode(TOndrelApp* app, int32_t mode);
// Runs a viewer command with its object (null: the viewer's selected one) and parameter
// text; the viewer's answer (0 without a viewer).
int32_t Run(TOndrelApp* app, int32_t command, TElementoGPS* object = nullptr, const char* parameter = "");
// The on/off state and the enabled state of a viewer command.
bool IsOn(TOndrelApp* app, int32_t command);
bool IsEnabled(TOndrelApp* app, int32_t command);
// Focuses the viewer on its last press point (without centring) and answers the element it
// then holds (null for none).
TElementoGPS* FocusLastPress(TOndrelApp* app);
// Whether the viewer shows the object at the centre of its view.
bool IsCentered(TOndrelApp* app, const TElementoGPS* object);

}  // namespace viewercontrol
