// The pages that the program's lower rooms (map gadgets and helpers, user controls) open or
// reach. Pages include those rooms, so the rooms never include a page header: they call these
// functions, whose bodies (PageOpeners.cpp) sit above both.
#pragma once

class TElementoGPS;
class TGraficas_2011B;
class TOndrelApp;
class TVOZADEzarer;
class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

namespace pageopeners {

// The map's context menu for object (null: the point under the press), shown on ui; its end
// ("showToolsMenuEnd") goes to returnTo.
void ShowMapContextMenu(TOndrelApp* app, TVOZADEzarer* ui, TVOZADEzarerElement* returnTo, TElementoGPS* object);

// The text viewer with a title and a text (UTF-8), shown on ui; signpost draws the signpost frame.
void ShowTextViewer(TOndrelApp* app, TVOZADEzarer* ui, const char* title, const char* text, bool signpost);

// A new speed-alert page, not shown yet: the caller owns it until it shows it.
TVOZADEzarerElementPage* NewSpeedAlertPage(TOndrelApp* app);

// A new property-editor user control with no element (mode -1); null when out of memory.
TVOZADEzarerElement* NewPropertiesControl(TOndrelApp* app);

// The main page's map page; null before the main page has one.
TVOZADEzarerElementPage* MapPage(TOndrelApp* app);

// The chart object of the map page's chart control; null without a main page, map or chart.
TGraficas_2011B* MapPageChart(TOndrelApp* app);

}  // namespace pageopeners
