// The ways the show-in-map forms (the page and the user control) drive the engine's map
// viewer: its interaction mode, running one of its commands for an object, the on and enabled
// states of a command, and what both forms share: their map gadget, the start of the showing,
// the zoom buttons and commands, and the run of the context menu's chosen item. Each does
// nothing (or answers 0 / false) while the engine has no viewer yet.
#pragma once

#include <cstdint>

#include "CommandNumbers.h"

class TOndrelApp;
class TElementoGPS;
class TExtraArg;
class TGadgetVisor2D;
class TVOZADEzarer;
class TVOZADEzarerCommand;
class TVOZADEzarerElement;
class TVOZADEzarerElementBox;

namespace viewercontrol {

constexpr int32_t kModeShowObject = 20;  // the interaction mode while a form is shown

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

// A map gadget ("gadgetVisor2D", the context menu on "showContextMenu", flex 1) added to box;
// the box owns it.
TGadgetVisor2D* AddMapGadget(TOndrelApp* app, TVOZADEzarerElementBox* box);
// The start of a showing: the viewer in mode 20 shows the object (command 123); without a
// mouse its cursor (130) goes on too, unless cursorUnlessOn finds it on already.
void StartShowing(TOndrelApp* app, TVOZADEzarer* ui, TElementoGPS* object, bool cursorUnlessOn);
// The zoom buttons enabled as the viewer's commands 101 and 102.
void UpdateZoomButtons(TOndrelApp* app, TVOZADEzarerElement* zoomIn, TVOZADEzarerElement* zoomOut);
// "zoomIn" and "zoomOut" run the viewer's 101 or 102 (with the press time); false for any
// other command.
bool Zoom(TOndrelApp* app, const TVOZADEzarerCommand& command);
// The zoom keys of the key map ("ZarnEngCommand:101" and "ZarnEngCommand:102", which F7 and F8
// send on every page and + and - on the maps) run 101 or 102 the same way, so that a page
// showing a map can redraw it at once; false for any other command.
bool ZoomKey(TOndrelApp* app, const TVOZADEzarerCommand& command);
// "menuItemClicked" from a menu item: its command runs with its parameter text and integers
// (and third), the result coming back to returnTo as "menuItemClickedEnd".
void RunMenuItem(TOndrelApp* app, const TVOZADEzarerCommand& command, TVOZADEzarerElement* returnTo,
                 const TExtraArg& third);
// The viewer's selected object, null for none (or without a viewer).
TElementoGPS* Selection(TOndrelApp* app);
// A page that put its object or point into the viewer's selection (the red circle on every
// map) takes it away when it closes: the selection is cleared when it is still that one.
// Only the address is compared; the object may be gone.
void ForgetSelection(TOndrelApp* app, const TElementoGPS* setByPage);
// A tool chosen in a tools list runs on the viewer's selection, so the list selects its
// element first; that selection is the tool's, not the user's. The page the tool opened
// (the track graph) takes it away when it closes: ForgetToolSelection clears the selection
// when it is still the one SelectForTool made for that element.
void SelectForTool(TOndrelApp* app, TElementoGPS* element);
void ForgetToolSelection(TOndrelApp* app, const TElementoGPS* element);
// "cancel": the engine hears EndProperties with 0 when the end-properties-on-cancel setting
// is on.
void EndPropertiesOnCancel(TOndrelApp* app, TElementoGPS* object);

}  // namespace viewercontrol
