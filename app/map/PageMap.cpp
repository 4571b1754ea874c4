#include "PageMap.h"

#include "OndrelApp.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageContextMenu.h"
#include "usercontrols/UserControlGraficas.h"
#include "window/VOZADEzarerWinCE.h"

TPageMap::TPageMap(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageMap"), app(app_) {}

void TPageMap::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                      TVOZADEzarerXml*, TFicheroUMB*) {
  gadget = nullptr;
  strip = nullptr;
  chart = nullptr;
  creations++;
  LoadFromFile(engine_, page_, parent_, "pageMap");
  strip = FindById("boxStrip", false);
  chart = dynamic_cast<TUserControlGraficas_2011B*>(FindById("usercontrolGraficas_2011B", false));
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxGadgetVisor2D", true));
  if (!box) return;
  gadget = new TGadgetVisor2D(app);
  gadget->id = "gadgetVisor2D";
  gadget->flex = 1;
  gadget->onCommand = "switchMapView";
  gadget->onContextMenuCommand = "showGadgetVisor2DContextMenu";
  box->AddChild(gadget, nullptr, nullptr);
  timerInterval = kRefreshMs;
}

void TPageMap::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    StartTimer();
    return;
  }
  if (command.name == "zarnEngine_loadGraphData") {
    graphDataLoads++;
    // Ignored while a page transition runs (a page then holds the transition's picture).
    bool transition = false;
    for (int32_t i = 0; i < engine->pages.Count(); i++)
      transition = transition || (engine->pages.Get(i) && engine->pages.Get(i)->transitionImage);
    if (chart && !transition) {
      bool cursorIsValue = false;
      double time = -1.0, value = -1.0;
      chart->LoadGraphData(cursorIsValue, time, value);
    }
    return;
  }
  if (command.name == "WM_CLOSE") {
    // Closing the window: the real page asks the dispatcher's quit question (command 506);
    // until it exists the program ends at once.
    engine->Exit();
    return;
  }
  if (command.name == "showGadgetVisor2DContextMenu" || command.name == "showContextMenu") {
    ShowContextMenu();
    return;
  }
  if ((command.name == "zoomIn" || command.name == "zoomOut") && gadget) {
    const TRectIG& r = gadget->screenRect;
    const TPointIG middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    app->MapViewer()->ZoomWheel(command.name == "zoomIn" ? -120 : 120, middle);
    gadget->Invalidate();
    return;
  }
  unhandled.push_back(command.name.c_str());
  command.handled = false;
}

void TPageMap::ShowContextMenu() {
  if (!app->Engine().Config().interaccionMapa.GetValor()) return;
  TElementoGPS* held = nullptr;
  if (TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor()) {
    viewer->SetFocus_Objeto_Coords(TPointIG(viewer->ultimaPulsacionX, viewer->ultimaPulsacionY), false);
    held = viewer->GetElementoRetenido();
  }
  auto* menu = new TPageContextMenu(app, held, 1, -1, 0);
  menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
  engine->ShowPage(menu);
}

void TPageMap::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
  if (!chart || !idc) return;
  if (!chart->visible) {
    TRectIG screen;
    chart->GetScreenRect(screen);
    idc->PushClipRect(TRectIG(0, 0, 0, 0));
    chart->Paint(idc, screen.left - chart->left, screen.top - chart->top);
    idc->PopClipRect();
  }
  const bool shown = !chart->IsChartEmpty();
  if (shown == chart->visible) return;
  chart->visible = shown;
  Relayout();
}

void TPageMap::OnTimer() { Refresh(); }

void TPageMap::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (popups.Count() > 0 || !gadget) return;
  gadget->OnMouseWheel(x, y, delta);
  Refresh();
}

void TPageMap::Refresh() {
  refreshes++;
  if (gadget) gadget->Invalidate();
  if (strip) strip->Invalidate();
  if (engine && engine->GetTicks() - lastBeatTick >= kBeatMs) {
    lastBeatTick = engine->GetTicks();
    app->AppTimerBeat();
  }
}
