// The numbers of the navigation engine's commands that the application runs, offers or
// recognises by number, each named after what the command does. Menus, tool bars and the
// key map carry the same numbers; the engine's command list gives their texts and icons.
#pragma once

#include <cstdint>

constexpr int32_t kCommandSeparator = 10;  // a menu's separator line, never run
constexpr int32_t kCommandZoomIn = 101;
constexpr int32_t kCommandZoomOut = 102;
constexpr int32_t kCommandShowOnMap = 123;  // shows its object on the map
constexpr int32_t kCommandNightMode = 129;
constexpr int32_t kCommandMapCursor = 130;  // switches the map's cursor on and off
constexpr int32_t kCommandZoomToSelected = 157;  // shows the map's selected object, zoomed to it
constexpr int32_t kCommandDataPages = 193;  // opens the data pages, or moves an open one on
constexpr int32_t kCommandSignIn = 200;  // signs in to the online account
constexpr int32_t kCommandConnectGps = 201;
constexpr int32_t kCommandFieldLayout = 230;  // edits the layout of a data page
constexpr int32_t kCommandRemoveField = 240;
constexpr int32_t kCommand3DView = 269;
constexpr int32_t kCommandOnOffRoad = 276;  // switches between on-road and off-road mode
constexpr int32_t kCommandStartRecording = 290;
constexpr int32_t kCommandStopRecording = 291;
constexpr int32_t kCommandPauseRecording = 292;
constexpr int32_t kCommandWaypoints = 405;  // the waypoints' tree
constexpr int32_t kCommandSaveFiles = 502;  // asks which changed data to save
constexpr int32_t kCommandQuit = 506;
constexpr int32_t kCommandRecentFiles = 509;
constexpr int32_t kCommandWakeUp = 547;
constexpr int32_t kCommandScreenOff = 549;  // locks the input as with the screen off, or unlocks
constexpr int32_t kCommandLockInput = 551;  // locks the input with the screen on, or unlocks
constexpr int32_t kCommandMapSettings = 561;
constexpr int32_t kCommandMenus = 566;  // opens the menu its parameter names
constexpr int32_t kCommandResetSettings = 595;
constexpr int32_t kCommandStatusPage = 600;
constexpr int32_t kCommandTriplog = 616;
constexpr int32_t kCommandDestination = 617;
constexpr int32_t kCommandBatteryLow = 671;
constexpr int32_t kCommandExternalPowerLost = 672;
constexpr int32_t kCommandLeaveProgram = 675;
constexpr int32_t kCommandLowDiskSpace = 680;
constexpr int32_t kCommandCentred = 684;  // its button on a properties page is centred
constexpr int32_t kCommandClosesToFirstPage = 758;  // on success the properties page closes down to the first
constexpr int32_t kCommandSettings = 1013;
constexpr int32_t kCommandReturnToMap = 2462;
constexpr int32_t kCommandChooseField = 2464;  // replaces one field of a layout by a chosen one
constexpr int32_t kCommandStart = 2480;  // starts towards the target its parameter names
constexpr int32_t kCommandAutoCentre = 2512;
constexpr int32_t kCommandDestinations = 2519;  // manages the saved destinations
constexpr int32_t kCommandStorageChanged = 2611;
constexpr int32_t kCommandAfterSaveAndClose = 2613;  // run by the save page once it saved and closes
constexpr int32_t kCommandNavigationMenu = 3006;
constexpr int32_t kCommandOptionsMenu = 3015;
constexpr int32_t kCommandSpeedCameras = 3059;  // the speed cameras' entry of the menu
constexpr int32_t kCommandTrackTools = 3102;
constexpr int32_t kCommandDelete = 3113;  // deletes an element, asking first
constexpr int32_t kCommandFriendChat = 3203;  // opens a friend's chat
// The track chart's zoom: both axes, the distance only, the altitude only (in this order),
// the whole track, and the chart's zoom modes 4 and 5.
constexpr int32_t kCommandZoomBothAxes = 3500;
constexpr int32_t kCommandZoomDistanceAxis = 3501;
constexpr int32_t kCommandZoomAltitudeAxis = 3502;
constexpr int32_t kCommandWholeTrack = 3504;
constexpr int32_t kCommandChartZoomMode4 = 3505;
constexpr int32_t kCommandChartZoomMode5 = 3506;
