// The profile chart control.
#include "usercontrols/UserControlGraficas.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "IDC.h"
#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "elements/UserState.h"
#include "engine/Elements.h"
#include "engine/Units.h"
#include "engine/drawing/DatosVelmora.h"
#include "engine/viewer/PerfilTrack.h"
#include "text/FontRenderer.h"
#include "usercontrols/UserControlCommon.h"

using namespace usercontrol;

namespace {

constexpr int32_t kCursorField = 309;
constexpr int32_t kSecondCursorField = 324;
constexpr int32_t kTrackField = 355;
constexpr int32_t kRouteField = 356;
constexpr int32_t kCaptionFirstField = 14;
constexpr int32_t kCaptionSecondField = 6;
constexpr int32_t kPivotTolerance = 10;  // a release nearer than this to the press sets the pivot
// ZoomIn passes this negated and ZoomOut as it is, so a negative step zooms in.
constexpr double kZoomStep = 5;
constexpr TColorIG kSecondCursorColour = TColorIG(65280u);  // green

// ---- Profiles shared per track ----

struct TKnownProfile {
  // Used as a key and compared by address; the lookup never reads through it.
  const TTrackRutaBase* track;
  // Weak, so this list does not keep a profile alive: it goes when the last control holding it
  // lets go.
  std::weak_ptr<TPerfilVector> profile;
};

std::vector<TKnownProfile>& KnownProfiles() {
  static std::vector<TKnownProfile> known;
  return known;
}

// Refills the vector in place. The TPerfilVector object keeps its address, so a chart that points
// at it stays valid while its points are replaced.
void ReadPoints(const TTrackRutaBase& track, TPerfilVector& out) {
  const TPerfilTrack points(&track);
  std::vector<TPuntoPerfil>& list = out.Puntos();
  list.clear();
  // A negative count would turn into a huge size_t in the cast, so it is raised to 0 first.
  list.reserve(static_cast<size_t>(std::max<int32_t>(points.NumPuntosPerfil(), 0)));
  for (int32_t i = 0; i < points.NumPuntosPerfil(); i++) list.push_back(points.PuntoPerfil(i));
}

// The one profile of track while any control holds it (UI thread only).
std::shared_ptr<TPerfilVector> ProfileOf(const TTrackRutaBase* track) {
  std::vector<TKnownProfile>& known = KnownProfiles();
  // Expired entries go before the search. Otherwise the list would grow with each track shown, and
  // dead entries would pile up for addresses that later tracks may reuse.
  known.erase(std::remove_if(known.begin(), known.end(), [](const TKnownProfile& k) { return k.profile.expired(); }),
              known.end());
  for (const TKnownProfile& k : known)
    if (k.track == track)
      if (std::shared_ptr<TPerfilVector> profile = k.profile.lock()) return profile;
  auto profile = std::make_shared<TPerfilVector>();
  // The track is read through here, so callers must pass one that is not null.
  ReadPoints(*track, *profile);
  // The list takes a weak copy; the returned pointer is the only owner until the caller stores it.
  known.push_back({track, profile});
  return profile;
}

// The track an engine value holds, or null.
TTrackRutaBase* TrackOf(const TValCampo& value) {
  // The cast also gives null for an object of another class, so callers need a single null test.
  return value.tieneObjeto ? dynamic_cast<TTrackRutaBase*>(value.objeto) : nullptr;
}

bool OnDataFieldPage(TVOZADEzarerElement& control) {
  TVOZADEzarerElementPage* page = control.GetPage();
  if (!page) return false;
  // Either name may identify the page, and case does not matter.
  return strcasecmp(page->lowerName.c_str(), "pagepolivalentdata") == 0 ||
         strcasecmp(page->id.c_str(), "pagepolivalentdata") == 0;
}

// One axis of the caption: the field's magnitude with the axis's unit in parentheses.
DString AxisCaption(int32_t field, int32_t unit) {
  DString text = TUnidades::Nombre_Mag(Magnitud_Campo(field));
  text << "(" << TUnidades::Nombre_Unidad(unit, 0) << ")";
  return text;
}

}  // namespace

TUserControlGraficas_2011B::TUserControlGraficas_2011B(TOndrelApp* app_, TTrackRutaBase* track, int32_t viewMode_,
                                                       int32_t captionLabel_, TGraficas_2011B* sharedChart)
    : app(app_), viewMode(viewMode_), captionLabel(captionLabel_) {
  tag = "usercontrol/usercontrolGraficas_2011B";
  font.size = 18;
  font.bold = true;
  isFocusable = true;
  // Zoom reads this as 1 for the first axis only, 2 for the second only and anything else for
  // both. Without an application both axes zoom.
  zoomAxes = app ? app->Engine().Config().ejesGrafica.GetValor() : 0;
  if (sharedChart) {
    // A shared chart belongs to another control; the flag keeps the destructor from deleting it.
    chart = sharedChart;
    shared = true;
  } else {
    chart = new TGraficas_2011B(viewMode);
    chart->setViewMode(viewMode);
  }
  if (track) {
    // Stops LoadGraphData from replacing this track with the animation's, the track field's or the
    // route field's.
    fixedTrack = true;
    shownTrack = track;
    // This only holds the profile. A chart of the control's own receives it later, in Create.
    profile = ProfileOf(track);
  }
}

TUserControlGraficas_2011B::~TUserControlGraficas_2011B() {
  if (!shared) {
    delete chart;
  } else if (chart) {
    // The owner shows its chart unzoomed again.
    if (viewMode == 1) chart->resetZoom(false);
    // A profile that dies with this control must not stay on the other control's chart.
    if (profile && profile.use_count() == 1 && chart->getActualTrack() == profile.get()) {
      // A use count of 1 means no other control holds the profile. The profile member is released
      // after this body ends, so the chart lets go while the profile still exists.
      chart->setActualTrack(nullptr);
      chart->tracks.clear();
    }
  }
  chart = nullptr;
}

// ---- Create ---------------------------------------------------------------------------------

void TUserControlGraficas_2011B::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  TVOZADEzarerBackground& background = backgrounds[kStateNormal];
  TColorIG themed;
  // A theme colour replaces the skin's. A background of kind None is switched to Colour as well,
  // so that the themed colour is used.
  if (engine && engine->configuration.theme.GetStockColor("chart.background", themed)) {
    background.colour = themed;
    if (background.kind == TVOZADEzarerBackground::None) background.kind = TVOZADEzarerBackground::Colour;
  }
  chart->setBGColor(background.colour);
  btnGraficasZoomIn = FindById("btnGraficasZoomIn", true);
  btnGraficasZoomOut = FindById("btnGraficasZoomOut", true);
  btnGraficasZoomReset = FindById("btnGraficasZoomReset", true);
  const DString face = TVOZADEzarerFontStyle::DefaultFace();
  smallFont.Create(face.c_str(), 12, 0, false);
  largeFont.Create(face.c_str(), 14, 0, true);
  // Passes the chart the addresses of both fonts, so they are created first.
  ApplyLooks();
  // Applies to the control's own chart only; a shared chart keeps whatever track it is showing.
  if (fixedTrack && !shared && profile) {
    chart->addVuelo(profile.get(), {}, {}, false);
    chart->tracks = {shownTrack};
  }
  if (btnGraficasZoomReset) btnGraficasZoomReset->visible = false;
  if (viewMode == 0)
    for (TVOZADEzarerElement* button : {btnGraficasZoomIn, btnGraficasZoomOut, btnGraficasZoomReset})
      if (button) button->visible = false;
  bool cursorIsValue = false;
  double animationTime = -1, cursorValue = -1;
  // Called here to choose the track; the cursor results are dropped, and Paint reads them afresh.
  LoadGraphData(cursorIsValue, animationTime, cursorValue);
  // strstr answers a position, so a match at the very start, 0, counts as found.
  if (engine && OnDataFieldPage(*this) && engine->configuration.skinName.strstr("tovark") >= 0 &&
      engine->configuration.landscape) {
    const int32_t up = Scaled(-16, SkinScale());
    if (btnGraficasZoomIn) btnGraficasZoomIn->margin.top = up;
    if (btnGraficasZoomOut) {
      btnGraficasZoomOut->margin.top = up;
      if (btnGraficasZoomOut->parent) btnGraficasZoomOut->parent->margin.bottom = up;
    }
  }
  if (btnGraficasZoomIn) btnGraficasZoomIn->timerInterval = 20;
  if (btnGraficasZoomOut) btnGraficasZoomOut->timerInterval = 20;
}

// Runs in Create and again after each change of track, so the chart has this control's fonts,
// colour and view mode in both cases.
void TUserControlGraficas_2011B::ApplyLooks() {
  chart->setFont(&smallFont, &largeFont);
  chart->setBGColor(backgrounds[kStateNormal].colour);
  chart->setViewMode(viewMode);
}

// ---- Engine data ----------------------------------------------------------------------------

TTrackRutaBase* TUserControlGraficas_2011B::ShownTrack() const {
  // Having a track is not enough: the chart must still point at this control's profile. If another
  // control has switched a shared chart, the answer is null, and LoadGraphData can then show the
  // track again.
  return shownTrack && profile && chart && chart->getActualTrack() == profile.get() ? shownTrack : nullptr;
}

void TUserControlGraficas_2011B::ShowTrack(TTrackRutaBase* track) {
  // The new profile first: the chart never points at a profile that is gone.
  std::shared_ptr<TPerfilVector> next = ProfileOf(track);
  chart->setActualTrack(next.get());
  chart->tracks = {track};  // the engine track the chart shows, for the track-chart data field
  // The old profile may be freed by this assignment, which is why the chart was moved to the new
  // one beforehand.
  profile = std::move(next);
  shownTrack = track;
  ApplyLooks();
}

// Reads the cursor, then picks the track: the animation's first, then the track field's, then the
// route field's. Without engine data the arguments keep the caller's values, so callers set them
// to -1 and false beforehand.
void TUserControlGraficas_2011B::LoadGraphData(bool& cursorIsValue, double& animationTime, double& cursorValue) {
  TDatos_Velmora* data = app ? app->Engine().GetDatos() : nullptr;
  if (!data) return;
  const bool animating = data->IsAnimationRunning() && data->GetAnimationTrack();
  if (animating) {
    animationTime = data->GetAnimationTime().ALocal().Segs1970();
    cursorIsValue = false;
  }
  cursorValue = -1;
  TValCampo cursor;
  // A finite cursor field wins over a running animation by setting cursorIsValue back to true. A
  // NaN or infinite one leaves cursorValue at -1.
  if (ReadField(app, kCursorField, cursor) && std::isfinite(cursor.numero)) {
    cursorValue = cursor.numero;
    cursorIsValue = true;
  }
  // The cursor results are already filled in at this point. Only the choice of track is skipped,
  // so the chart's track and points do not change in the middle of an engine paint.
  if ((engine && engine->paintingNow) || fixedTrack) return;
  TTrackRutaBase* shown = ShownTrack();
  if (animating) {
    // ShowTrack runs only on a change, and the return keeps the two fields from overriding the
    // animation's track.
    if (data->GetAnimationTrack() != shown) ShowTrack(data->GetAnimationTrack());
    return;
  }
  TValCampo value;
  ReadField(app, kTrackField, value);
  if (TTrackRutaBase* track = TrackOf(value)) {
    if (track != shown) ShowTrack(track);
    return;
  }
  ReadField(app, kRouteField, value);
  if (TTrackRutaBase* route = TrackOf(value)) {
    if (route != shown) {
      ShowTrack(route);
    } else {
      // The same route object may hold new points, so they are read again into the existing
      // profile and the chart is told. The profile cannot be null here, because ShownTrack gives a
      // track only when there is one. Controls sharing the profile get the new points too.
      ReadPoints(*route, *profile);
      chart->updateTrackData();
    }
  }
}

// Despite its name this leaves the viewMode member alone: 0 to 2 choose the axes that the zoom
// commands act on, 3 zooms to full and then sets the chart's zoom mode, 4 and 5 only set that
// mode, and other values are ignored.
void TUserControlGraficas_2011B::SetViewMode(int32_t n) {
  if (n >= 0 && n <= 2) {
    zoomAxes = n;
  } else if (n == 3) {
    ZoomFull();
    chart->setZoomMode(3);
  } else if (n == 4 || n == 5) {
    chart->setZoomMode(n);
  }
}

void TUserControlGraficas_2011B::GetChartState(GraficasState& state) const { chart->getState(state); }

void TUserControlGraficas_2011B::SetChartState(const GraficasState& state) { chart->setState(state); }

bool TUserControlGraficas_2011B::IsChartEmpty() const {
  // A result equal to kPintaOtraVez only asks for another paint and does not count as empty;
  // results above it do.
  return lastResult > TGraficas_2011B::kPintaOtraVez || !ShownTrack();
}

DString TUserControlGraficas_2011B::AxesCaption(int32_t distanceUnit) {
  // A negative unit stands for the default one; Paint passes -1 until the chart has read points.
  if (distanceUnit < 0) distanceUnit = TUnidades::Unidad_Por_Defecto(kMagDistancia);
  DString text = AxisCaption(kCaptionFirstField, TUnidades::Unidad_Por_Defecto(kMagAltitud));
  text << "/" << AxisCaption(kCaptionSecondField, distanceUnit);
  return text;
}

TVOZADEzarerElement* TUserControlGraficas_2011B::CaptionLabel() {
  // 0 means that no label was given.
  if (captionLabel == 0) return nullptr;
  TVOZADEzarerElementPage* owner = GetPage();
  return owner ? owner->FindByUniqueId(captionLabel) : nullptr;
}

// ---- Paint ----------------------------------------------------------------------------------

void TUserControlGraficas_2011B::Paint(IDC* idc, int32_t originX, int32_t originY) {
  lastRect = OuterRect(*this, originX, originY);
  const TRectIG inner = InnerRect(*this, originX, originY);
  // The caption names the units the axes are labelled in (before the chart has read a track,
  // the larger distance unit).
  auto showCaption = [this]() {
    TVOZADEzarerElement* caption = CaptionLabel();
    if (!caption) return;
    const DString text = captionPrefix + AxesCaption(chart->NumPuntosLeidos() == 0 ? -1 : chart->UnidadDistancia());
    // Without this test each paint would invalidate the label again, even with nothing new to
    // show.
    if (caption->label == text) return;
    caption->label = text;
    caption->Invalidate();
  };
  showCaption();
  if (viewMode == 0)
    for (TVOZADEzarerElement* button : {btnGraficasZoomIn, btnGraficasZoomOut, btnGraficasZoomReset})
      if (button) button->visible = false;
  // The caption and the buttons are brought up to date even without a drawing context.
  if (!idc) return;
  // The frame of the paint state.
  const int32_t state = GetPaintState();
  if (state == kStateNormal) {
    // In the normal state the background stops at the inner edge of the border; in the other
    // states it fills the whole outer rectangle.
    TRectIG back = lastRect;
    TVOZADEzarerBorder::InsetRect(back, borders[kStateNormal]);
    backgrounds[kStateNormal].Paint(idc, back);
  } else {
    backgrounds[state].Paint(idc, lastRect);
  }
  borders[state].Paint(idc, lastRect);

  bool cursorIsValue = false;
  double animationTime = -1, cursorValue = -1;
  LoadGraphData(cursorIsValue, animationTime, cursorValue);
  if (!ShownTrack()) {
    // The brush colour is saved and put back, so that later drawing on this context is not
    // affected.
    const TColorIG brush = idc->GetBrushColor();
    idc->SetBrush(backgrounds[kStateNormal].colour);
    if (!inner.IsEmpty()) idc->Rectangle(inner);
    idc->SetBrush(brush);
    TRectIG box = inner;
    if (engine && !inner.IsEmpty())
      engine->DrawText(idc, font, foregrounds[kStateNormal], nullptr, engine->Translate(DString("{H865}")), box,
                       kTextCenter | kTextVCenter | kTextWordBreak, -1);
    return;
  }
  // The last argument tells the chart which kind of number it gets. A cursor field of 3.5 goes in
  // as (3.5, false); without one the animation time goes in with true, or -1 when no animation
  // runs.
  chart->setDeslizador(profile.get(), cursorIsValue ? cursorValue : animationTime, !cursorIsValue);
  TValCampo second;
  ReadField(app, kSecondCursorField, second);
  chart->updateAdditionalDeslizador(true, second.numero, second.tieneObjeto ? 24 : -1, kSecondCursorColour);
  // Set on each paint, since a shared chart may have been given another mode in the meantime.
  chart->setViewMode(viewMode);
  lastResult = chart->Pinta(*idc, inner);
  if (lastResult == TGraficas_2011B::kPintaOtraVez) Invalidate();
  // Repeated after Pinta, because the points read and the distance unit may have changed during
  // the drawing.
  showCaption();
  if (Interactive()) {
    // The frame and the chart are already drawn, so the base class is asked for the children
    // alone, which puts the buttons on top. The flag is cleared straight after.
    paintChildrenOnly = true;
    TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
    paintChildrenOnly = false;
  }
}

// ---- Pointer --------------------------------------------------------------------------------

void TUserControlGraficas_2011B::OnMouseEnter(int32_t x, int32_t y, int32_t buttons) {
  hovering = true;
  TVOZADEzarerElementUserControl::OnMouseEnter(x, y, buttons);
}

void TUserControlGraficas_2011B::OnMouseLeave(int32_t x, int32_t y, int32_t buttons) {
  hovering = false;
  chart->mouseLeave();
  TVOZADEzarerElementUserControl::OnMouseLeave(x, y, buttons);
  Invalidate();
}

void TUserControlGraficas_2011B::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) {
  if (!Interactive()) return;
  if (button == 0) {
    const TPuntoGraf point = chart->findPuntoCoords(ChartX(x), ChartY(y), true);
    // A press that finds no valid point passes false, which turns the hint off.
    chart->activaHint(point, point.EsValido());
  } else if (button == 15) {
    // Both ends start at the press, so the selection is empty until the pointer moves.
    chart->setSelIniPos(ChartX(x), ChartY(y));
    chart->setSelFinPos(ChartX(x), ChartY(y));
    chart->setPintaSelect(true);
  }
  // The press position stays fixed for the tests in OnMouseUp, while lastX and lastY follow the
  // drag.
  pressX = lastX = x;
  pressY = lastY = y;
  pressedButton = button;
  moved = false;
  Invalidate();
}

void TUserControlGraficas_2011B::OnMouseMove(int32_t x, int32_t y, int32_t, bool& handled, uint32_t) {
  handled = true;
  if (!Interactive()) return;
  if (hovering) {
    chart->setPintaBolita(true);
    chart->setActualCoords(ChartX(x), ChartY(y));
    chart->resaltaWP(true);
  }
  // Each move passes on only the distance since the previous one: from x = 100 to 130 and then
  // 135, the chart gets 30 and then 5. With button 1 the horizontal sign is turned, so dragging
  // right by 30 gives -30, the sign ZoomIn uses.
  if (pressedButton == 0 || pressedButton == 1) {
    if (pressedButton == 0)
      chart->setMove(x - lastX, y - lastY);
    else
      chart->setZoom(lastX - x, y - lastY, false, -1, -1);
    ShowReset(true);
    lastX = x;
    lastY = y;
  } else if (pressedButton == 15) {
    chart->setSelFinPos(ChartX(x), ChartY(y));
  }
  moved = true;
  Invalidate();
}

void TUserControlGraficas_2011B::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  if (!Interactive()) {
    handled = true;
    return;
  }
  if (button == 0 && pressedButton == 0) {
    // Both distances must be below 10: a release 9 across and 9 down sets the pivot, while 10
    // across does not and counts as a drag.
    if (std::abs(x - pressX) < kPivotTolerance && std::abs(y - pressY) < kPivotTolerance) {
      const TPuntoGraf point = chart->findPuntoCoords(ChartX(x), ChartY(y), true);
      chart->activaPivot(point, point.EsValido());
    }
    chart->setPintaBolita(false);
    handled = true;
  } else if (button == 15 && pressedButton == 15) {
    // A release exactly on the press point is a click and resets the zoom; any other distance
    // zooms to the selected range.
    if (x == pressX && y == pressY) {
      chart->resetZoom(false);
      ShowReset(false);
    } else {
      chart->setSelFinPos(ChartX(x), ChartY(y));
      chart->setPintaSelect(false);
      chart->zoomToSelection();
      // The chart is asked, because a selection need not end in a zoomed view.
      ShowReset(chart->isZoomed());
    }
  }
  // -1 stands for no button, so later moves neither pan, zoom nor select.
  pressedButton = -1;
  moved = false;
  Invalidate();
}

// ---- Zoom -----------------------------------------------------------------------------------

void TUserControlGraficas_2011B::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "zoomIn")
    ZoomIn();
  else if (command.name == "zoomOut")
    ZoomOut();
  else if (command.name == "zoomReset")
    ZoomReset();
  else if (command.name == "zoomFull")
    ZoomFull();
  else
    TVOZADEzarerElementUserControl::OnCommand(command);
}

void TUserControlGraficas_2011B::Zoom(double step) {
  if (zoomAxes == 1) {
    chart->setZoom(step, 0, false, -1, -1);
  } else if (zoomAxes == 2) {
    chart->setZoom(0, step, false, -1, -1);
  } else {
    // The vertical step follows the chart's proportions; a chart without width zooms across only.
    const int32_t w = GetWidth(), h = GetHeight();
    // On a chart 400 wide and 200 high, a step of 5 gives 5 across and 2.5 down.
    chart->setZoom(step, w > 0 ? step * h / w : 0, false, -1, -1);
  }
  ShowReset(true);
}

void TUserControlGraficas_2011B::ZoomIn() { Zoom(-kZoomStep); }

void TUserControlGraficas_2011B::ZoomOut() { Zoom(kZoomStep); }

void TUserControlGraficas_2011B::ZoomReset() {
  chart->resetZoom(false);
  ShowReset(false);
}

void TUserControlGraficas_2011B::ZoomFull() {
  chart->resetZoom(true);
  ShowReset(false);
}

// Returns early when nothing changes, which spares a layout on each move of a drag.
void TUserControlGraficas_2011B::ShowReset(bool shown) {
  // The buttons stay hidden in the static view.
  if (!btnGraficasZoomReset || viewMode == 0 || btnGraficasZoomReset->visible == shown) return;
  btnGraficasZoomReset->visible = shown;
  Relayout();
}

// ---- kept through a rebuild of the page ----

namespace {

// 17 significant digits are enough to get the same double back from its text, and the longest such
// text fits well within 40 characters.
DString GraficasNumberText(double value) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.17g", value);
  return DString(text);
}

double GraficasTextNumber(const DString& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

// The order of the numbers and texts is the storage format: RestoreUserState reads them by index,
// so the two methods must change together. The texts are appended, so the list must be empty on
// entry.
bool TUserControlGraficas_2011B::SaveUserState(TVOZADEzarerUserState& state) {
  if (!chart || !Interactive()) return false;
  GraficasState chartState;
  GetChartState(chartState);
  if (!chartState.valido) return false;
  state.numbers = {chartState.zoomed ? 1 : 0, chartState.zoomMode,         chartState.viewMode,
                   chartState.pivotActivo ? 1 : 0, chartState.pivot.indice, chartState.pivot.x,
                   chartState.pivot.y,        chartState.hintActivo ? 1 : 0, chartState.hint.indice,
                   chartState.hint.x,         chartState.hint.y};
  // Texts 0 to 3 hold the visible range, 4 to 6 the pivot and 7 to 9 the hint.
  for (double value : {chartState.distanciaIni, chartState.distanciaFin, chartState.altitudMin, chartState.altitudMax,
                       chartState.pivot.distancia, chartState.pivot.altitud, chartState.pivot.tiempo,
                       chartState.hint.distancia, chartState.hint.altitud, chartState.hint.tiempo})
    state.texts.push_back(GraficasNumberText(value));
  return true;
}

// The work is done in the call with laidOut false; the later one has nothing left to do. A false
// result means that nothing was restored.
bool TUserControlGraficas_2011B::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  if (laidOut) return true;
  if (!chart || !Interactive()) return false;
  GraficasState chartState;
  // Starts from the chart's present state, so a field that is not saved keeps its current value.
  GetChartState(chartState);
  if (!chartState.valido) return false;  // no track yet
  chartState.zoomed = state.Number(0) != 0;
  chartState.zoomMode = state.Number(1);
  chartState.viewMode = state.Number(2);
  chartState.pivotActivo = state.Number(3) != 0;
  // Index and coordinates fall back to -1 when the saved state has no such number.
  chartState.pivot.indice = state.Number(4, -1);
  chartState.pivot.x = state.Number(5, -1);
  chartState.pivot.y = state.Number(6, -1);
  chartState.distanciaIni = GraficasTextNumber(state.Text(0));
  chartState.distanciaFin = GraficasTextNumber(state.Text(1));
  chartState.altitudMin = GraficasTextNumber(state.Text(2));
  chartState.altitudMax = GraficasTextNumber(state.Text(3));
  chartState.pivot.distancia = GraficasTextNumber(state.Text(4));
  chartState.pivot.altitud = GraficasTextNumber(state.Text(5));
  chartState.pivot.tiempo = GraficasTextNumber(state.Text(6));
  // The readout of the point last touched stays up as it was.
  chartState.hintActivo = state.Number(7) != 0;
  chartState.hint.indice = state.Number(8, -1);
  chartState.hint.x = state.Number(9, -1);
  chartState.hint.y = state.Number(10, -1);
  // With the hint off the distance is forced to -1, whatever was saved.
  chartState.hint.distancia = chartState.hintActivo ? GraficasTextNumber(state.Text(7)) : -1;
  chartState.hint.altitud = GraficasTextNumber(state.Text(8));
  chartState.hint.tiempo = GraficasTextNumber(state.Text(9));
  SetChartState(chartState);
  // The reset button is not part of the chart's state, so it is matched to the restored zoom here.
  ShowReset(chartState.zoomed);
  Invalidate();
  return true;
}
