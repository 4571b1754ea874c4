/*
 * Builds pages and controls for callers that cannot include their headers, and looks up the live
 * map page and its chart; the chart lookup goes through MapPage, so both give null until the main
 * page has a map.
 */
#include "PageOpeners.h"

#include <new>

#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "pages/device/PageDevice.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/properties/UserControlProperties.h"
#include "pages/viewers/PageTextViewer.h"
#include "usercontrols/UserControlGraficas.h"

namespace pageopeners {

void ShowMapContextMenu(TOndrelApp* app, TVOZADEzarer* ui, TVOZADEzarerElement* returnTo, TElementoGPS* object) {
  auto* menu = new TPageContextMenu(app, object, 1, -1, 0);
  // Set before ShowPage, so the end command is in place however soon the menu closes.
  menu->resultEvent = TVOZADEzarerCommand(returnTo, "showToolsMenuEnd");
  ui->ShowPage(menu);
}

void ShowTextViewer(TOndrelApp* app, TVOZADEzarer* ui, const char* title, const char* text, bool signpost) {
  ui->ShowPage(new TPageTextViewer(app, title, text, signpost));
}

TVOZADEzarerElementPage* NewSpeedAlertPage(TOndrelApp* app) { return new TPageSpeedAlert(app); }

TVOZADEzarerElement* NewPropertiesControl(TOndrelApp* app) {
  return new (std::nothrow) TUserControlProperties(app, nullptr, -1);
}

TVOZADEzarerElementPage* MapPage(TOndrelApp* app) {
  TPageMain* main = app ? app->MainPage() : nullptr;
  return main ? main->mapPage : nullptr;
}

TGraficas_2011B* MapPageChart(TOndrelApp* app) {
  // The cast is unchecked: mapPage has to be a TPageMap. Null passes through and is caught below.
  auto* map = static_cast<TPageMap*>(MapPage(app));
  return map && map->chart ? map->chart->Chart() : nullptr;
}

}  // namespace pageopeners
