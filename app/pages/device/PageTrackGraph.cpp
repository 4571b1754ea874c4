#include "pages/device/PageTrackGraph.h"

#include <utility>

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "engine/Elements.h"
#include "engine/Settings.h"
#include "map/ViewerControl.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageToolsMenu.h"
#include "usercontrols/UserControlGraficas.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kViewModeInteractive = 2;
constexpr int32_t kToolsFlags = 0x2000;
constexpr int32_t kPageTrackGraphContextFlags = 0x800;

// A menu page opened over the track graph that lets the graph take its chosen entries first
// (the graph is the menu's parent in that sense): the entries the graph does not know go on
// as the menu handles them.
template <class Menu>
class TGraphMenu : public Menu {
 public:
  template <class... Args>
  TGraphMenu(TPageTrackGraph* owner, Args&&... args) : Menu(std::forward<Args>(args)...), owner_(owner) {}

  void OnCommand(TVOZADEzarerCommand& command) override {
    if (command.name == "toolsMenuItemClicked" && owner_ && this->engine && this->engine->pages.Find(owner_) >= 0) {
      owner_->OnCommand(command);
      if (command.handled) return;
      command.handled = true;
    }
    Menu::OnCommand(command);
  }

 private:
  TPageTrackGraph* owner_;  // not owned; asked only while it is on the page stack
};

}  // namespace

TPageTrackGraph::TPageTrackGraph(TOndrelApp* app_, TElementoGPS* element_)
    : TVOZADEzarerElementPage(app_->UI(), "pageTrackGraph"), app(app_), element(element_) {}

TPageTrackGraph::~TPageTrackGraph() { viewercontrol::ForgetToolSelection(app, element); }

void TPageTrackGraph::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageTrackGraph");
  lblTitle = FindById("lblTitle", true);
  boxContainer = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxContainer", true));
  ctmContextMenu = FindById("ctmContextMenu", true);
  onContextMenuCommand = "showContextMenu";
  auto* track = dynamic_cast<TTrackRutaBase*>(element);
  chart = new TUserControlGraficas_2011B(app, track, kViewModeInteractive, 0, nullptr);
  // Without a track of its own the chart would follow the engine's current track; this page
  // charts the element it was opened for, so it charts nothing then.
  if (!track) chart->fixedTrack = true;
  if (boxContainer) {
    boxContainer->AddChild(chart, nullptr, nullptr);
    chart->flex = 1;
  } else {
    delete chart;
    chart = nullptr;
  }
  if (lblTitle) {
    DString title = engine->Translate("{I41}");
    title << " " << TUserControlGraficas_2011B::AxesCaption();
    lblTitle->label = title;
    // Each drawing of the chart names the unit its distance axis is labelled in.
    if (chart) {
      chart->captionLabel = lblTitle->uniqueId;
      chart->captionPrefix = engine->Translate("{I41}") + " ";
    }
  }
  Relayout();
}

bool TPageTrackGraph::ChartCommand(int32_t number) {
  switch (number) {
    case kCommandZoomBothAxes:
    case kCommandZoomDistanceAxis:
    case kCommandZoomAltitudeAxis: {
      const int32_t axis = number - kCommandZoomBothAxes;
      app->Engine().Config().ejesGrafica.SetValor(axis);
      if (chart) chart->SetViewMode(axis);
      return true;
    }
    case kCommandWholeTrack:
      if (chart) chart->ZoomReset();
      return true;
    default:
      return false;
  }
}

void TPageTrackGraph::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  if (name == "showToolsMenu") {
    engine->ShowPage(new TGraphMenu<TPageToolsMenu>(this, app, nullptr, kToolsFlags));
    return;
  }
  if (name == "showContextMenu") {
    if (!app->Engine().CanShowContextMenu()) return;
    auto* menu = new TGraphMenu<TPageContextMenu>(this, app, nullptr, kPageTrackGraphContextFlags, -1, 0);
    menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
    engine->ShowPage(menu);
    return;
  }
  if (name == "menuItemClicked" || name == "toolsMenuItemClicked") {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
    const auto* entry = item ? static_cast<const TItemComanda*>(item->commandItem) : nullptr;
    if (!entry || !ChartCommand(entry->comanda)) command.handled = false;
    if (command.handled) Invalidate();
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.handled = false;
}
