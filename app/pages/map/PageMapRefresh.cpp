// TPageMap::Refresh, the data-field bars and the view memory.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementSliderBox.h"
#include "elements/BoxLayout.h"
#include "elements/ElementBox.h"
#include "elements/ElementToolBar.h"
#include "engine/Fields.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetPolivalentDataItem.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "map/PolivalentLayout.h"
#include "usercontrols/UserControlLanes.h"
#include "usercontrols/UserControlVelocity.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kFieldHeading = 47;
constexpr int32_t kPageMapRefreshFieldTime = 86;
constexpr int32_t kFieldFriends = 391;

// A page transition runs while a page on the stack holds its transition picture.
bool TransitionRunning(TVOZADEzarer* ui) {
  for (int32_t i = 0; i < ui->pages.Count(); i++)
    if (ui->pages.At(i)->transitionImage) return true;
  return false;
}

bool CurrentIsVisible(TVOZADEzarerElementBox* slider, int32_t index) {
  return index >= 0 && index < slider->childElements.Count() && slider->childElements.At(index)->visible;
}

}  // namespace

void TPageMap::Refresh() {
  refreshes++;
  if (!engine) return;
  if (TransitionRunning(engine)) {
    app->AppTimerBeat();
    return;
  }
  TVelmoraEngineInterface& e = app->Engine();
  TConfig& config = e.Config();
  TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor();
  if (viewer && viewer->ModoHerramientas() && !engine->toolMode) {
    RunOnSelf("switchMapView");
    return;
  }
  // The mini tool bar setting changed on its page: the tool bars are built again for it.
  if (tlbInferiorToolBar && (config.miniToolbar.GetValor() != 0) != tlbInferiorToolBar->visible)
    RunOnSelf("loadToolbarButtons");
  const bool landscape = engine->configuration.landscape;
  const float scale = TVOZADEzarerElement::SkinScale();
  bool changed = false;
  // 3
  const bool fleet = e.Navegacion_Activada() && e.ControlFlota_EsActivo();
  // The navigation bars (the next manoeuvre, its distance and its lanes) while a route is
  // navigated: after arrival or "Stop navigation" there is no manoeuvre to show, and the
  // bars would only hold a default arrow and "0 m".
  const bool navigationBars = config.barrasNavegacion.GetValor() && e.Navegacion_Activada();
  // 4
  const bool repeat = config.zoomRepetido.GetValor();
  uint8_t enabledIn = 0, enabledOut = 0;
  app->CommandState(101, "", nullptr, nullptr, nullptr, &enabledIn);
  app->CommandState(102, "", nullptr, nullptr, nullptr, &enabledOut);
  if (btnZoomIn) {
    btnZoomIn->SetAttribute("raiseMultipleCommandsWhenPressed", repeat ? "true" : "false");
    btnZoomIn->enabled = enabledIn != 0;
  }
  if (btnZoomOut) {
    btnZoomOut->SetAttribute("raiseMultipleCommandsWhenPressed", repeat ? "true" : "false");
    btnZoomOut->enabled = enabledOut != 0;
  }
  // 5, 6
  changed |= SetShown(btnShowPageRadars, false);
  const int32_t mode = app->Get3DMode();
  if (mode >= 0 && mode <= 2) {
    changed |= SetShown(btn2D, mode == 0);
    changed |= SetShown(btn3D, mode == 1);
    changed |= SetShown(btn3DPlus, mode == 2);
  }
  // 7
  if (btnAutoCenter) {
    if (engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen()) {
      int32_t on = 0;
      uint8_t shown = 0, enabled = 0;
      app->CommandState(2512, "", nullptr, &on, &shown, &enabled);
      btnAutoCenter->pressed = on ? 1 : 0;
      changed |= SetShown(btnAutoCenter, shown != 0);
      btnAutoCenter->enabled = enabled != 0;
    } else {
      changed |= SetShown(btnAutoCenter, false);
    }
  }
  // 8: the speed lock.
  app->ApplySpeedLock();
  // 9: the next distance and the next road while there is a route to show them of.
  const bool route = navigationBars || fleet;
  changed |= SetShown(boxNavigationNextDistance, route);
  changed |= SetShown(usercontrolMapInfoNext, route);
  // 10-12
  if (!(hostPage && hostPage->avoidReload)) {
    // The landscape data column starts under the next distance while that shows; anywhere
    // else (portrait too: a page over the map may have seen the window turn and back) the
    // fields start at the top of their bar.
    if (boxPolivalentDataContainer) {
      const bool distanceShown = boxNavigationNextDistance && boxNavigationNextDistance->visible;
      const int32_t margin = static_cast<int32_t>(89 * scale);
      if (landscape && distanceShown && !engine->toolMode) {
        if (boxPolivalentDataContainer->margin.top != margin) {
          boxPolivalentDataContainer->margin.top = margin;
          RunOnSelf("loadPolivalentDataFields");
          Layout();
        }
      } else if (boxPolivalentDataContainer->margin.top != 0) {
        boxPolivalentDataContainer->margin.top = 0;
        if (boxPolivalentDataTemplate) boxPolivalentDataTemplate->margin.top = 0;
        RunOnSelf("loadPolivalentDataFields");
        Layout();
      }
    }
    if ((landscape ? 1 : 0) != rememberedLandscape) {
      RunOnSelf("loadPolivalentDataFields");
      RunOnSelf("loadPolivalentDataFieldsSuperior");
      rememberedLandscape = landscape ? 1 : 0;
      changed = true;
    }
    // The bars' titles are field names: after a change of language they are written again.
    // The layout in force may change without news to the page (the mode or the ANT+ switch
    // picks another one): the bars follow the one the editors show.
    if (app->Engine().Config().idioma.GetValor() != barLanguage ||
        app->Engine().LayoutCampos().GetValor().c_str() != barLayout) {
      RunOnSelf("loadPolivalentDataFields");
      RunOnSelf("loadPolivalentDataFieldsSuperior");
      changed = true;
    }
  }
  // 13
  const bool manoeuvre = route;
  changed |= SetShown(boxNextManuobre, manoeuvre);
  SetShown(boxNextManuobreContainer, manoeuvre);
  SetShown(boxNextManuobreContainerHead, manoeuvre && dataTemplate);
  // 14: the view-slider rule, only when a target view is shown.
  if (sliderBox) {
    const int32_t rule = config.reglaSlider.GetValor();
    if (rule == 1 && (CurrentIsVisible(sliderBox, 1) || CurrentIsVisible(sliderBox, 2))) {
      for (int32_t i = 0; i < sliderBox->childElements.Count() && sliderBox->layoutCardIndex != 1 &&
                          sliderBox->layoutCardIndex != 2;
           i++)
        sliderBox->Next();
    } else if (rule == 2 && CurrentIsVisible(sliderBox, 1)) {
      for (int32_t i = 0; i < sliderBox->childElements.Count() && sliderBox->layoutCardIndex != 1; i++)
        sliderBox->Next();
    }
    // 15
    if (landscape) {
      const int32_t index = sliderBox->layoutCardIndex;
      TVOZADEzarerElement* current =
          index >= 0 && index < sliderBox->childElements.Count() ? sliderBox->childElements.At(index) : nullptr;
      dataTemplate = !(current && current->id == "boxHidePolivalentDataTemplateContainer");
    }
  }
  // The view that hides the data fields has nothing to hide in portrait, where the fields
  // stay: it is left out of the round there instead of showing an empty strip.
  if (sliderBox) {
    if (TVOZADEzarerElement* hideView = sliderBox->FindById("boxHidePolivalentDataTemplateContainer", false)) {
      SetShown(hideView, landscape);
      const int32_t index = sliderBox->layoutCardIndex;
      if (!landscape && index >= 0 && index < sliderBox->childElements.Count() &&
          sliderBox->childElements.At(index) == hideView)
        sliderBox->Next();
    }
  }
  // 16
  if (imlFriends) {
    TValCampo friends;
    const bool shown = e.Retorna_Val_Campo_Global(kFieldFriends, friends) && friends.numero != 0;
    changed |= SetShown(imlFriends, shown);
  }
  // 17-20
  changed |= SetShown(boxPolivalentDataTemplate, true);
  SetShown(boxPolivalentDataTemplateContainer, dataTemplate != 0);
  changed |= SetShown(btnTMCEventsOn, false);
  changed |= SetShown(btnTMCEventsOff, false);
  TValCampo time;
  if (e.Retorna_Val_Campo_Global(kPageMapRefreshFieldTime, time)) {
    if (lblTime) lblTime->label = time.texto;
    if (lblMapCornerTime) lblMapCornerTime->label = time.texto;
  }
  SetShown(btnMute, true);
  // The sound settings as they are now (the Sound page may have changed them): the mute
  // button shows the engine's state, the taps' sounds follow their switch.
  if (btnMute) btnMute->pressed = engine->GetSoundMute() ? 1 : 0;
  engine->uiSoundsEnabled = config.sonidosInterfaz.GetValor();
  // 21
  if (btnChangeView) btnChangeView->label = ViewCounter(sliderBox);
  // 22, 23: full screen is the window's (the page takes the whole screen's size) and leaves
  // every panel in place.
  {
    SetShown(btnChangeView, true);
    changed |= SetShown(boxNavigation, true);
    // One menu button on the bar: the picture, or the plain one where a setting hides the
    // picture, so that the bar keeps a way to the menu.
    const bool menuHidden = config.menuNavegacionOculto.GetValor();
    changed |= SetShown(btnNavigationMenu, !menuHidden);
    changed |= SetShown(boxMenu, menuHidden);
  }
  // 23: the small tool bar (the lower one, loadToolbarButtons) comes in addition to the bars
  // above; they keep what they show.
  // The banner shows while it has the route's next manoeuvre to show, or tool mode its tool
  // bar; otherwise its room goes to the map, and its clock and menu button stand over the
  // map's corner.
  const bool banner = manoeuvre || engine->toolMode || !boxMapCorner;
  changed |= SetShown(sliderTop, banner);
  changed |= SetShown(boxMapCorner, !banner);
  // 24: the marker takes the skin's full-screen place while the window is full screen.
  fullScreen = engine->windowMode == 3 ? 1 : 0;
  if (gadget) gadget->SetFullScreen(fullScreen);
  // 25: the data-bar list. What it leaves out gives its room to the map: a change lays the
  // page out again.
  bool panel[7] = {};
  for (const std::string& item : Split(std::string(config.barrasDatos.GetValor().c_str()), ',')) {
    const int32_t number = DString(item.c_str()).atoi();
    if (number >= 500 && number <= 506) panel[number - 500] = true;
  }
  changed |= Want(boxDatabar, panel[0]);
  changed |= Want(sliderBox, panel[0]);
  changed |= Want(boxChangeView, panel[0] && !engine->toolMode);
  changed |= Want(boxInfocurrent, panel[1]);
  // The next road's box holds nothing while there is no next road to show.
  changed |= Want(boxInfoNext, panel[2] && usercontrolMapInfoNext && usercontrolMapInfoNext->visible);
  changed |= Want(boxNextEvent, panel[3]);
  // While the slider shows its scale view, that view is the map's scale: the foot's scale bar
  // steps aside, so that one scale shows at a time.
  bool scaleInSlider = false;
  if (sliderBox && panel[0]) {
    const int32_t index = sliderBox->layoutCardIndex;
    TVOZADEzarerElement* current =
        index >= 0 && index < sliderBox->childElements.Count() ? sliderBox->childElements.At(index) : nullptr;
    scaleInSlider = current && current->id == "boxViewScaleStatus";
  }
  changed |= Want(boxScalebar, panel[4] && !scaleInSlider);
  changed |= Want(btnZoomIn, panel[5]);
  changed |= Want(btnZoomOut, panel[5]);
  changed |= Want(boxBottomBar, panel[6]);
  // The speed-limit sign takes its place in the bottom bar while it has a limit to show (the
  // speed alert on, a limit known); otherwise the street name has the room.
  if (auto* sign = dynamic_cast<TUserControlMaxVelocity*>(Optional("usercontrolMaxVelocity"))) {
    sign->Update();
    changed |= Want(sign, sign->shown);
  }
  // The bottom band holds the bottom bar, or in tool mode the track buttons: without either it
  // leaves the map its room.
  changed |= SetShown(sliderBottom, panel[6] || engine->toolMode);
  // 26
  if (boxChangeView) {
    int32_t bottom = boxInfocurrent && boxInfocurrent->visible
                               ? static_cast<int32_t>((Contains(engine->configuration.skinName, "brisca") ? 37 : 25) * scale)
                               : 0;
    // The lift leaves the button its least height: a short data bar (the portrait page's) has
    // no room to lift it by the whole step.
    TVOZADEzarerElement* row = boxChangeView->parent;
    if (bottom > 0 && btnChangeView && row && row->maximumHeight > 0) {
      const int32_t room = row->maximumHeight - boxChangeView->padding.GetTop() - boxChangeView->padding.GetBottom() -
                           btnChangeView->minimumHeight - 2;  // the row's top border
      bottom = std::max(0, std::min(bottom, room));
    }
    boxChangeView->margin.bottom = bottom;
  }
  // 27
  SetShown(usercontrolGraficas_2011B, ChartHasData());
  // 28
  const int32_t track = config.estadoGrabacionTrack.GetValor();
  if (btnTrackPause) {
    int32_t on = 0;
    app->CommandState(292, "0", nullptr, &on, nullptr, nullptr);
    btnTrackPause->pressed = on ? 1 : 0;
    const char* image = track != 0 ? "pageStatusTrackPause" : "commonCommand453";
    if (btnTrackPause->image != image) {
      btnTrackPause->image = image;
      btnTrackPause->imageBitmap = resourceManager.GetBitmap(image);
    }
  }
  // 29
  if (Contains(engine->configuration.skinName, "darkness")) {
    TValCampo hour;
    if (lblStatusHour && e.Retorna_Val_Campo_Global(kPageMapRefreshFieldTime, hour)) lblStatusHour->label = hour.texto;
    const char* key = nullptr;
    const char* icon = nullptr;
    if (track == 0) {
      key = "{H1110}";
      icon = "Triplog_Status/stop";
    } else if (track == -1) {
      key = "{H1109}";
      icon = "Triplog_Status/pause";
    } else if (track == 1) {
      key = "{H1108}";
      icon = "Triplog_Status/rec";
    }
    if (key && lblStatusTriplog) lblStatusTriplog->label = engine->Translate(key);
    if (icon && imgStatusItemIcon && imgStatusItemIcon->image != icon) {
      imgStatusItemIcon->image = icon;
      imgStatusItemIcon->imageBitmap = resourceManager.GetBitmap(icon);
    }
  }
  // 30
  app->AppTimerBeat();
  if (!engine) return;  // the beat may have closed the program
  // 31
  const bool mainBar = !config.toolbarOculta.GetValor();
  SetShown(tlbMainToolBar, mainBar);
  SetShown(btnChangeViewButtons, mainBar);
  // 32
  bool barChanged = false;
  if (tlbMainToolBar) {
    app->RefreshMenuItems(tlbMainToolBar, &barChanged);
    if (barChanged) {
      tlbMainToolBar->Relayout();
      changed = true;
    }
  }
  bool lowerChanged = false;
  if (tlbInferiorToolBar) app->RefreshMenuItems(tlbInferiorToolBar, &lowerChanged);
  if (FitIsStale()) changed = true;
  if (lowerChanged || changed) Layout();
  // 33
  if (e.IsOkToRepaint()) Invalidate();
}

bool TPageMap::Want(TVOZADEzarerElement* element, bool shown) {
  if (!element) return false;
  const auto fit = std::find(fitHidden.begin(), fitHidden.end(), element);
  if (fit != fitHidden.end()) {
    // The fit hides it for the window's size: it stays so while wanted, and the fit no longer
    // brings it back once a setting hides it.
    if (!shown) fitHidden.erase(fit);
    return false;
  }
  return SetShown(element, shown);
}

// ---- Data-field bars -------------------------------------------------------------------------

void TPageMap::LoadDataFields(bool superior) {
  barBuilds++;
  barLanguage = app->Engine().Config().idioma.GetValor();
  barLayout = app->Engine().LayoutCampos().GetValor().c_str();
  TVOZADEzarerElementBox* outer = superior ? boxPolivalentDataTemplateSuperior : boxPolivalentDataTemplate;
  if (!outer) return;
  const std::string suffix = superior ? "Superior" : "";
  // Item 0 of the layout string: the ids after its head.
  const std::vector<std::string> items = SplitLayoutValue(app->Engine().LayoutCampos().GetValor().c_str());
  if (items.empty()) return;
  const std::vector<int32_t> fields = LayoutIds(LayoutItemIdList(items[0]));
  // Id 0 gives no field: "-" and "" give a bar without fields.
  std::vector<int32_t> kept;
  for (int32_t f : fields)
    if (f != kLayoutIgnoredField) kept.push_back(f);
  const int32_t n = static_cast<int32_t>(fields.size());
  while (outer->childElements.Count() > 1) {
    TVOZADEzarerElement* old = outer->childElements.At(outer->childElements.Count() - 1);
    outer->RemoveChild(old);  // deletes it
  }
  auto* containerTemplate =
      dynamic_cast<TVOZADEzarerElementBox*>(outer->FindById(("boxPolivalentDataContainer" + suffix).c_str(), false));
  if (!containerTemplate) return;
  auto* clone = dynamic_cast<TVOZADEzarerElementBox*>(containerTemplate->Clone());
  if (!clone) return;
  auto* itemTemplate = clone->FindById("boxPolivalentDataItemTemplate", false);
  outer->AddChild(clone, nullptr, nullptr);
  containerTemplate->visible = false;
  clone->visible = true;
  clone->layout = TVOZADEzarerBoxLayout::Table;
  const bool landscape = engine->configuration.landscape;
  clone->layoutColumns = landscape ? 1 : static_cast<int32_t>(kept.size());
  clone->layoutRows = landscape ? static_cast<int32_t>(kept.size()) : 1;
  if (itemTemplate) {
    for (int32_t field : kept) {
      auto* copy = dynamic_cast<TVOZADEzarerElementBox*>(itemTemplate->Clone());
      if (!copy) continue;
      copy->visible = true;
      TVOZADEzarerElement* title = copy->FindById(("lblPolivalentDataItemTitle" + suffix).c_str(), false);
      TVOZADEzarerElement* units = copy->FindById(("lblUnits" + suffix).c_str(), false);
      TVOZADEzarerElement* value = copy->FindById(("boxPolivalentDataItemValue" + suffix).c_str(), false);
      if (title) {
        DString text;
        Nombre_Campo(field, text, n < 3 ? 1 : 2);
        title->label = text;
      }
      auto* g = new TGadgetPolivalentDataItem(app, field, false, nullptr);
      if (value) {
        g->borders[kStateNormal] = value->borders[kStateNormal];
        g->backgrounds[kStateNormal] = value->backgrounds[kStateNormal];
        g->foregrounds[kStateNormal] = value->foregrounds[kStateNormal];
        g->flex = value->flex;
        g->font = value->font;
      }
      if (field == kFieldHeading) {
        g->margin.Clear();
        g->margin.left = 2;
        g->margin.top = 3;
        if (title) title->visible = false;
        if (units) units->visible = false;
      } else if (value) {
        g->margin = value->margin;
      }
      auto* holder = value ? dynamic_cast<TVOZADEzarerElementBox*>(value->parent) : nullptr;
      if (holder) {
        int32_t index = 0;
        for (int32_t i = 0; i < holder->childElements.Count(); i++)
          if (holder->childElements.At(i) == value) index = i;
        holder->InsertChild(g, index, nullptr, nullptr);
        holder->RemoveChild(value);  // deletes it
      } else {
        copy->AddChild(g, nullptr, nullptr);
      }
      copy->onContextMenuCommand = "showGadgetPolivalentDataFieldContextMenu";
      clone->AddChild(copy, nullptr, nullptr);
    }
    clone->RemoveChild(itemTemplate);  // deletes it
  }
  Relayout();
  Invalidate();
}

// ---- View memory -----------------------------------------------------------------------------

void TPageMap::SaveViewIndices() {
  if (!sliderBox || !sliderBoxButtons) return;
  char text[32];
  std::snprintf(text, sizeof(text), "%d|%d", static_cast<int>(sliderBox->layoutCardIndex),
                static_cast<int>(sliderBoxButtons->layoutCardIndex));
  app->Engine().Config().indicesVistas.SetValorTexto(text);
}

void TPageMap::RestoreViewIndices() {
  const std::string saved = app->Engine().Config().indicesVistas.GetValor().c_str();
  if (!saved.empty()) {
    const std::vector<std::string> parts = Split(saved, '|');
    // A negative index leaves the skin's initial view.
    if (sliderBox && !parts.empty()) {
      const int32_t index = DString(parts[0].c_str()).atoi();
      if (index >= 0) sliderBox->layoutCardIndex = index;
    }
    if (sliderBoxButtons && parts.size() > 1) {
      const int32_t index = DString(parts[1].c_str()).atoi();
      if (index >= 0) sliderBoxButtons->layoutCardIndex = index;
    }
  }
  if (sliderBox) {
    const int32_t count = sliderBox->childElements.Count();
    if (count > 0 && sliderBox->layoutCardIndex >= count) sliderBox->layoutCardIndex = count - 1;
    const int32_t index = sliderBox->layoutCardIndex;
    if (index > 0 && index < count) {
      TVOZADEzarerElement* child = sliderBox->childElements.At(index);
      if (child == usercontrolGraficas_2011B && !child->IsSelectable()) sliderBox->Next();
    }
  }
  if (sliderBoxButtons) {
    const int32_t count = sliderBoxButtons->childElements.Count();
    if (count > 0 && sliderBoxButtons->layoutCardIndex >= count) sliderBoxButtons->layoutCardIndex = count - 1;
  }
  if (sliderBox && Contains(engine->configuration.title, "Wiskel")) sliderBox->layoutCardIndex = 1;
  if (engine->configuration.landscape && sliderBox) {
    const int32_t index = sliderBox->layoutCardIndex;
    TVOZADEzarerElement* current =
        index >= 0 && index < sliderBox->childElements.Count() ? sliderBox->childElements.At(index) : nullptr;
    dataTemplate = !(current && current->id == "boxHidePolivalentDataTemplateContainer");
  } else {
    dataTemplate = 1;
  }
}

// ---- Fitting to the window ---------------------------------------------------------------------

namespace {

// The height a vertical run of children asks for: the fixed heights of the shown ones.
int32_t ShownHeights(TVOZADEzarerElementBox* box) {
  int32_t sum = 0;
  if (!box) return 0;
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* child = box->childElements.At(i);
    if (child->visible) sum += std::max(0, child->minimumHeight);
  }
  return sum;
}

}  // namespace

void TPageMap::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  FitToSize(width_, height_);
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
  // The bottom bar and the button column are judged by the room the layout gave them.
  const size_t hidden = fitHidden.size();
  TVOZADEzarerElementBox* strip = dynamic_cast<TVOZADEzarerElementBox*>(Optional("boxStrip"));
  auto hide = [this](TVOZADEzarerElement* e) {
    if (!e || !e->visible) return;
    e->visible = false;
    fitHidden.push_back(e);
  };
  const float scale = SkinScale();
  if (strip && strip->IsShown() && strip->GetWidth() > 0) {
    // The street name keeps at least this much of the bar.
    const int32_t nameRoom = static_cast<int32_t>(150 * scale);
    int32_t need = 0;
    for (int32_t i = 0; i < strip->childElements.Count(); i++) {
      TVOZADEzarerElement* child = strip->childElements.At(i);
      if (child->visible) need += child == boxInfocurrent ? nameRoom : std::max(0, child->minimumWidth);
    }
    const int32_t room = strip->GetWidth() - strip->padding.GetLeft() - strip->padding.GetRight();
    // The speed-limit sign goes last: near a turn the lanes give way to it, not it to them.
    for (TVOZADEzarerElement* spare : {boxNextEvent, strip->FindById("usercontrolCompass", false), boxScalebar,
                                       strip->FindById("usercontrolLanes", false),
                                       strip->FindById("usercontrolMaxVelocity", false)}) {
      if (need <= room) break;
      if (!spare || !spare->visible) continue;
      need -= std::max(0, spare->minimumWidth);
      hide(spare);
    }
  }
  auto* column = dynamic_cast<TVOZADEzarerElementBox*>(boxContainerZooms);
  if (column && column->IsShown() && column->GetHeight() > 0 && sliderBoxButtons) {
    const int32_t index = sliderBoxButtons->layoutCardIndex;
    auto* card = index >= 0 && index < sliderBoxButtons->childElements.Count()
                     ? dynamic_cast<TVOZADEzarerElementBox*>(sliderBoxButtons->childElements.At(index))
                     : nullptr;
    auto needed = [&]() {
      return column->padding.GetTop() + column->padding.GetBottom() + ShownHeights(column) + ShownHeights(card);
    };
    for (TVOZADEzarerElement* spare : {Optional("usercontrolBattery"), Optional("usercontrolSatellites"),
                                       Optional("boxColumnGap"), btnChangeViewButtons, btnAutoCenter,
                                       Optional("boxZoomGap2"), Optional("boxZoomGap")}) {
      if (needed() <= column->GetHeight()) break;
      hide(spare);
    }
  }
  if (fitHidden.size() != hidden) TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageMap::Detach() {
  fitHidden.clear();
  TVOZADEzarerElementPage::Detach();
}

void TPageMap::FitToSize(int32_t width_, int32_t height_) {
  (void)height_;
  for (TVOZADEzarerElement* e : fitHidden) e->visible = true;
  fitHidden.clear();
  if (auto* lanes = dynamic_cast<TUserControlLanes*>(Optional("usercontrolLanes"))) {
    const int32_t wanted = lanes->WantedWidth();
    lanes->minimumWidth = lanes->maximumWidth = wanted;
    lanes->visible = wanted > 0;
  }
  if (!engine) return;
  const float scale = SkinScale();
  int32_t columnWidth = width_;
  // The landscape data column leaves the map and its bars at least this much of the width.
  if (engine->configuration.landscape && boxDatabar && boxDatabar->visible) {
    if (width_ - boxDatabar->minimumWidth < static_cast<int32_t>(420 * scale)) {
      boxDatabar->visible = false;
      fitHidden.push_back(boxDatabar);
    } else {
      columnWidth -= boxDatabar->minimumWidth;
    }
  }
  for (TVOZADEzarerElement* clock : {lblTime, lblMapCornerTime}) {
    if (clock && clock->visible && columnWidth < static_cast<int32_t>(400 * scale)) {
      clock->visible = false;
      fitHidden.push_back(clock);
    }
  }
}

bool TPageMap::FitIsStale() {
  for (TVOZADEzarerElement* e : fitHidden)
    if (e->visible) return true;
  auto* lanes = dynamic_cast<TUserControlLanes*>(Optional("usercontrolLanes"));
  return lanes && lanes->WantedWidth() != (lanes->visible ? lanes->minimumWidth : 0);
}
