// The profile chart control on a page of the running program: its zoom operations and
// buttons, the pointer in the three view modes, the track it takes from the engine, its cursor
// and caption, its state and the map page that shows it only while it has data.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UserControlKit.h"
#include "controls/ElementLabel.h"
#include "engine/Elements.h"
#include "engine/drawing/DatosVelmora.h"
#include "map/GadgetPolivalentDataItem.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "usercontrols/UserControlGraficas.h"

namespace {

// A track of n points northwards, about 111 m apart, climbing and falling.
std::unique_ptr<TTrack> MakeTrack(const char* name, int32_t n, double firstTime = 1.7e9) {
  // The points lie 0.001 degrees of latitude and 30 seconds apart, so 40 points make about 4.3 km
  // and 19.5 minutes. The altitude swings between 60 and 140 and takes about 21 points for one
  // full wave.
  auto track = std::make_unique<TTrack>(name);
  std::vector<TPuntoTrack> points;
  for (int32_t i = 0; i < n; i++) {
    TPuntoTrack p;
    p.punto = TPuntoCoord(-8.6, 41.1 + i * 0.001);
    p.altitud = 100 + 40 * std::sin(i * 0.3);
    p.tiempo = firstTime + i * 30;
    points.push_back(p);
  }
  track->SetPuntos(points);
  return track;
}

// A chart made as the track-graph and data-field pages make it, on page, width x height.
TUserControlGraficas_2011B* AddChart(TVOZADEzarerElementBox* page, TOndrelApp* app, TTrackRutaBase* track,
                                     int32_t viewMode, int32_t width, int32_t height, int32_t caption = 0,
                                     TGraficas_2011B* shared = nullptr) {
  // The track goes in as a raw pointer while the tests keep it in their own smart pointer. A null
  // track makes the chart take its track from the engine, caption is the uniqueId of the label
  // that gets the axes' text, and shared is another control's chart object to draw on.
  auto* chart = new TUserControlGraficas_2011B(app, track, viewMode, caption, shared);
  page->AddChild(chart, nullptr, nullptr);
  chart->SetBounds(0, 0, width, height);
  return chart;
}

// A field that holds an engine object (or, with null, none), as the scenario sets it.
void SetObjectField(AppDriver& d, int32_t field, TElementoGPS* object) {
  // The flag is set apart from the pointer, so that a null object reads as an empty field and not
  // as a field holding null.
  TValCampo v;
  v.objeto = object;
  v.tieneObjeto = object != nullptr;
  d.App()->Engine().Valores().SetEscenario(field, v);
}

// No track comes from the engine: no animation, fields 355 and 356 empty.
void NoEngineTrack(AppDriver& d) {
  // The animation has to stop as well as the fields be emptied, because a running animation wins
  // over both of them. GetDatos is checked for null before its use.
  if (TDatos_Velmora* data = d.App()->Engine().GetDatos()) data->StopAnimation();
  SetObjectField(d, 355, nullptr);
  SetObjectField(d, 356, nullptr);
}

// Each operation is checked by the call it leaves in the journal. The journal keeps growing, so a
// count is taken before the operation and compared with the one after it.
TEST(UserControlChart, ZoomOperationsByTheAxesAndTheirButtons) {
  AppDriver driver(R"({"settings": {"chart.zoomAxes": 1}})");
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TControlsPage* page = ShowControlsPage(d);
    auto track = MakeTrack("Climb", 40);
    auto* chart = AddChart(page, d.App(), track.get(), 2, 400, 200);
    ASSERT_NE(chart->btnGraficasZoomReset, nullptr);
    // The 2 given to AddChart is the control's view mode and has nothing to do with the axes,
    // which come from the setting. SetViewMode below, despite its name, changes the axes and the
    // chart's zoom mode.
    EXPECT_EQ(chart->zoomAxes, 1);  // the setting at construction
    PaintElement(chart, 400, 200);
    EXPECT_FALSE(chart->IsChartEmpty());
    EXPECT_TRUE(chart->btnGraficasZoomIn->visible);
    EXPECT_FALSE(chart->btnGraficasZoomReset->visible);
    // Axes 0 zooms both ways, 1 along the distance and 2 along the altitude. Zooming in is
    // negative and out positive. In the 400 x 200 chart the step for both axes is 5 across and 2.5
    // up, in the proportion of width to height. The rows build on each other: the single zoomOut
    // comes after two zoomIns, so the reset button is still expected to show, and the two resets
    // then hide it.
    struct Case {
      int32_t axes;
      const char* command;
      const char* call;
      bool resetShown;
    } cases[] = {
        {1, "zoomIn", "chart: setZoom(-5, 0, false, -1, -1)", true},
        {0, "zoomIn", "chart: setZoom(-5, -2.5, false, -1, -1)", true},
        {0, "zoomOut", "chart: setZoom(5, 2.5, false, -1, -1)", true},
        {2, "zoomIn", "chart: setZoom(0, -5, false, -1, -1)", true},
        {2, "zoomReset", "chart: resetZoom(false)", false},
        {2, "zoomFull", "chart: resetZoom(true)", false},
    };
    for (const Case& c : cases) {
      chart->SetViewMode(c.axes);
      const int32_t before = JournalCount(d, c.call);
      TVOZADEzarerCommand command(nullptr, c.command);
      chart->OnCommand(command);
      EXPECT_EQ(JournalCount(d, c.call), before + 1) << c.command << " " << c.axes;
      EXPECT_EQ(chart->btnGraficasZoomReset->visible, c.resetShown) << c.command;
    }
    // The buttons' own commands reach the chart.
    const int32_t before = JournalCount(d, "chart: setZoom(");
    // This goes through the button and not straight into OnCommand, so it fails if the button's
    // command no longer finds its way to the chart.
    chart->btnGraficasZoomIn->RaiseCommand("zoomIn", 0, 0, false);
    EXPECT_EQ(JournalCount(d, "chart: setZoom("), before + 1);
    EXPECT_EQ(chart->btnGraficasZoomIn->timerInterval, 20u);
    // View modes 3 to 5 are the chart's zoom modes; others change nothing.
    chart->SetViewMode(3);
    EXPECT_EQ(chart->Chart()->getZoomMode(), 3);
    chart->SetViewMode(5);
    EXPECT_EQ(chart->Chart()->getZoomMode(), 5);
    chart->SetViewMode(9);
    EXPECT_EQ(chart->Chart()->getZoomMode(), 5);
    // The 2 is left from the last row of the table: neither the zoom modes 3 and 5 nor the unknown
    // 9 touch the axes.
    EXPECT_EQ(chart->zoomAxes, 2);
    // A chart without size zooms across only and has nothing to draw.
    chart->SetViewMode(0);
    chart->SetBounds(0, 0, 0, 0);
    // The first row of the table has already logged this same call, so the count does not start at
    // zero.
    const int32_t across = JournalCount(d, "chart: setZoom(-5, 0, false");
    chart->ZoomIn();
    EXPECT_EQ(JournalCount(d, "chart: setZoom(-5, 0, false"), across + 1);
    PaintElement(chart, 10, 10);
    EXPECT_TRUE(chart->IsChartEmpty());
    // The page goes before the local track does, as the chart on it still points to that track.
    DropPage(d, page);
  });
}

// The handlers are called directly with the button's number: 0 is left, 1 right, 15 middle and -1
// none. Steps share one chart, so each starts from the zoom, pivot and hint that the step before
// it left.
TEST(UserControlChart, PointerPanZoomSelectionAndPivot) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TControlsPage* page = ShowControlsPage(d);
    auto track = MakeTrack("Hills", 60);
    auto* chart = AddChart(page, d.App(), track.get(), 2, 400, 200);
    PaintElement(chart, 400, 200);
    ASSERT_FALSE(chart->IsChartEmpty());
    TGraficas_2011B& graph = *chart->Chart();
    bool handled = false;
    // A left click that moves 9 pixels sets the pivot; 10 pixels do not.
    for (int32_t distance : {9, 10}) {
      const int32_t before = JournalCount(d, "chart: activaPivot(");
      chart->OnMouseDown(150, 100, 0, 0);
      EXPECT_TRUE(graph.isHintActivo());
      chart->OnMouseMove(150 + distance, 100, 0, handled, 0);
      // The flag is cleared so that the check after the release sees what OnMouseUp sets and not
      // what the move left there.
      handled = false;
      chart->OnMouseUp(150 + distance, 100, 0, handled);
      EXPECT_TRUE(handled);
      // With 9 the release counts as a click and adds one activaPivot call; with 10 it is a drag
      // and adds none.
      EXPECT_EQ(JournalCount(d, "chart: activaPivot("), before + (distance < 10 ? 1 : 0)) << distance;
      // The chart is panned in both passes: a movement too short to be a drag still moves the
      // chart by its 9 pixels before the release sets the pivot.
      EXPECT_TRUE(JournalCount(d, "chart: setMove(" + std::to_string(distance) + ", 0)") > 0);
    }
    // The pivot of the first pass is still there, as the drag of 10 pixels in the second pass did
    // not remove it.
    EXPECT_TRUE(graph.isPivotActivo());
    // A middle click without moving resets the zoom; a middle drag zooms to the selection.
    chart->ZoomIn();
    // The chart must be zoomed beforehand, or the middle click's reset would have nothing to undo
    // and the check after it would prove nothing.
    EXPECT_TRUE(graph.isZoomed());
    const int32_t resets = JournalCount(d, "chart: resetZoom(false)");
    chart->OnMouseDown(120, 80, 15, 0);
    chart->OnMouseUp(120, 80, 15, handled);
    EXPECT_EQ(JournalCount(d, "chart: resetZoom(false)"), resets + 1);
    EXPECT_FALSE(graph.isZoomed());
    EXPECT_FALSE(chart->btnGraficasZoomReset->visible);
    // The selection runs from the press at (100, 40) to the release at (220, 150); the move
    // through (160, 90) does not show up in the logged call.
    chart->OnMouseDown(100, 40, 15, 0);
    chart->OnMouseMove(160, 90, 15, handled, 0);
    chart->OnMouseUp(220, 150, 15, handled);
    EXPECT_EQ(JournalCount(d, "chart: zoomToSelection(100, 40, 220, 150)"), 1);
    EXPECT_TRUE(graph.isZoomed());
    // A right drag zooms by the movement.
    chart->OnMouseDown(200, 100, 1, 0);
    // From (200, 100) to (190, 110) is 10 to the left and 10 down, and both arrive as +10: across,
    // the sign is turned round, and downwards it is kept. Positive is the direction of the zoomOut
    // command.
    chart->OnMouseMove(190, 110, 1, handled, 0);
    EXPECT_EQ(JournalCount(d, "chart: setZoom(10, 10, false, -1, -1)"), 1);
    chart->OnMouseUp(190, 110, 1, handled);
    // The release must set this back to no button, or later moves would still be taken for a drag.
    EXPECT_EQ(chart->pressedButton, -1);
    // Hover: the ball marker follows; leaving turns the hint off.
    chart->OnMouseEnter(50, 50, 0);
    chart->OnMouseMove(60, 50, -1, handled, 0);
    EXPECT_TRUE(chart->hovering);
    // The press turns the hint on again, so the leave that follows, with the button still down,
    // has something to turn off.
    chart->OnMouseDown(150, 100, 0, 0);
    chart->OnMouseLeave(500, 50, 0);
    EXPECT_FALSE(graph.isHintActivo());
    // The button is released after the pointer has left, so that the press does not stay open for
    // the steps below.
    chart->OnMouseUp(150, 100, 0, handled);
    // Positions reach the chart offset by where the control was last drawn.
    chart->SetBounds(30, 20, 400, 200);
    PaintElement(chart, 500, 300);
    EXPECT_EQ(chart->lastRect, TRectIG(0, 0, 400, 200));  // PaintElement draws it at (0, 0)
    DropPage(d, page);
  });
}

// In view mode 0 the chart must take the pointer events as handled and yet do nothing with them.
// The state and the journal are recorded before a full drag with each of the three buttons and
// compared afterwards.
TEST(UserControlChart, StaticViewTakesNoPointerInput) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TControlsPage* page = ShowControlsPage(d);
    auto track = MakeTrack("Flat", 30);
    auto* chart = AddChart(page, d.App(), track.get(), 0, 400, 200);
    PaintElement(chart, 400, 200);
    for (TVOZADEzarerElement* button : {chart->btnGraficasZoomIn, chart->btnGraficasZoomOut, chart->btnGraficasZoomReset})
      EXPECT_FALSE(button->visible);
    GraficasState before;
    chart->GetChartState(before);
    // The bare prefix counts every chart call in the journal, so a pan, zoom, reset or pivot would
    // each show as a difference.
    const int32_t lines = JournalCount(d, "chart: ");
    for (int32_t button : {0, 1, 15}) {
      bool handled = false;
      chart->OnMouseDown(100, 100, button, 0);
      chart->OnMouseMove(180, 150, button, handled, 0);
      // The event is reported as handled although nothing moves, for the move as well as for the
      // release below.
      EXPECT_TRUE(handled);
      handled = false;
      chart->OnMouseUp(180, 150, button, handled);
      EXPECT_TRUE(handled);
    }
    EXPECT_EQ(JournalCount(d, "chart: "), lines);
    EXPECT_FALSE(chart->Chart()->isHintActivo());
    GraficasState after;
    chart->GetChartState(after);
    EXPECT_EQ(after.distanciaIni, before.distanciaIni);
    EXPECT_EQ(after.distanciaFin, before.distanciaFin);
    EXPECT_FALSE(after.zoomed);
    EXPECT_FALSE(after.pivotActivo);
    DropPage(d, page);
  });
}

// Here the events enter at the backend and pass through the UI engine, which must find the chart
// under the pointer and translate the button. The test above skips that path by calling the
// handlers itself.
TEST(UserControlChart, RealPointerButtonsAsTheUiEngineDeliversThem) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TControlsPage* page = ShowControlsPage(d);
    // The track is shared because the callback below runs after this function has returned. Its
    // captured copy keeps the track alive until the page is dropped there; a unique_ptr local to
    // this function would leave the chart pointing to a deleted track.
    std::shared_ptr<TTrack> track = MakeTrack("Ridge", 50);
    auto* chart = AddChart(page, d.App(), track.get(), 2, 400, 200);
    PaintElement(chart, 400, 200);
    TRectIG r;
    // Injected positions are relative to the screen, so the chart's own place on it is added to
    // each of them.
    chart->GetScreenRect(r);
    TOffscreenBackend& input = *d.Offscreen();
    input.InjectMouseMove(r.left + 100, r.top + 60);
    input.InjectMouseButton(TOffscreenBackend::TMouseButton::Middle, true, r.left + 100, r.top + 60);
    input.InjectMouseMove(r.left + 250, r.top + 150);
    input.InjectMouseButton(TOffscreenBackend::TMouseButton::Middle, false, r.left + 250, r.top + 150);
    // The checks wait until the UI engine has had time to deliver the injected events; the page is
    // dropped in here for the same reason.
    d.After(100, [chart, page, track](AppDriver& dd) {
      EXPECT_EQ(JournalCount(dd, "chart: zoomToSelection("), 1);
      EXPECT_TRUE(chart->Chart()->isZoomed());
      DropPage(dd, page);
    });
  });
}

TEST(UserControlChart, NoTrackShowsNoDataOnTheThemesBackground) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TControlsPage* page = ShowControlsPage(d);
    // The control is made from its registered name, without the arguments AddChart passes, and so
    // starts in view mode 0 with no track.
    auto* chart = AddControl<TUserControlGraficas_2011B>(d, page, "usercontrolGraficas_2011B", 300, 120);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->viewMode, 0);
    TColorIG themed;
    ASSERT_TRUE(d.UI()->configuration.theme.GetStockColor("chart.background", themed));
    EXPECT_EQ(chart->backgrounds[TVOZADEzarerElement::kStateNormal].colour, themed);
    auto painting = PaintElement(chart, 300, 120);
    EXPECT_EQ(chart->ShownTrack(), nullptr);
    EXPECT_TRUE(chart->IsChartEmpty());
    // The control has 300 x 120 = 36000 pixels, so more than half must have the theme's colour,
    // which leaves room for the text and the buttons.
    EXPECT_GT(painting->Count(themed, 2), 20000);
    EXPECT_GT(painting->Count(TColorIG(0, 0, 0), 90), 30);  // "No data"
    EXPECT_STREQ(d.UI()->Translate(DString("{H865}")).c_str(), "No data");
    // A track of one point has nothing to draw either.
    auto lone = MakeTrack("Lone", 1);
    SetObjectField(d, 355, lone.get());
    bool isValue = false;
    double time = -1, value = -1;
    chart->LoadGraphData(isValue, time, value);
    // Having a track and having something to draw are separate: the one-point track is taken as
    // the shown one, while the painting reports nothing to paint and the chart stays empty.
    EXPECT_EQ(chart->ShownTrack(), lone.get());
    PaintElement(chart, 300, 120);
    EXPECT_EQ(chart->lastResult, TGraficas_2011B::kNadaQuePintar);
    EXPECT_TRUE(chart->IsChartEmpty());
    DropPage(d, page);
  });
}

// The chart is made without a track, so LoadGraphData looks for one at each call. The sources are
// added from the weakest to the strongest and stay set, so each step shows the new one winning
// over those before it.
TEST(UserControlChart, TrackFromTheAnimationOrFields355And356) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TDatos_Velmora* data = d.App()->Engine().GetDatos();
    ASSERT_NE(data, nullptr);
    TControlsPage* page = ShowControlsPage(d);
    auto animated = MakeTrack("Animated", 20);
    auto recorded = MakeTrack("Recorded", 25);
    auto route = MakeTrack("Route", 30);
    auto* chart = AddChart(page, d.App(), nullptr, 1, 400, 200);
    bool isValue = false;
    double time = -1, value = -1;
    // The outputs are reset before each call, so a result left from the previous one cannot pass
    // for a new one. A value still at -1 afterwards means that no cursor value was given.
    auto load = [&]() {
      isValue = false;
      time = value = -1;
      chart->LoadGraphData(isValue, time, value);
    };
    // Field 356 alone; when it grows, the shown route is read again.
    SetObjectField(d, 356, route.get());
    load();
    EXPECT_EQ(chart->ShownTrack(), route.get());
    EXPECT_EQ(chart->Chart()->tracks, std::vector<TTrackRutaBase*>{route.get()});
    // The same track object gets one more point, a copy of its last moved 0.001 degrees north. The
    // pointer stays equal, so the chart has to notice the change in the track itself: 30 points
    // become 31.
    std::vector<TPuntoTrack> longer = route->Puntos();
    longer.push_back(longer.back());
    longer.back().punto.y += 0.001;
    route->SetPuntos(longer);
    load();
    PaintElement(chart, 400, 200);
    EXPECT_EQ(chart->Chart()->NumPuntosLeidos(), 31);
    // Field 355 wins over 356; a running animation wins over both.
    SetObjectField(d, 355, recorded.get());
    load();
    EXPECT_EQ(chart->ShownTrack(), recorded.get());
    SetField(d, 309, std::nan(""));  // the demo's cursor is not wanted here
    // The animation starts 90 seconds into the track, which is the time of its fourth point (3 x
    // 30).
    data->StartAnimation(animated.get(), TTemps64_UTC::DeSegs1970(1.7e9 + 90));
    data->SetAnimationRunning(true);
    load();
    EXPECT_EQ(chart->ShownTrack(), animated.get());
    EXPECT_FALSE(isValue);
    // Without a value in field 309 the cursor is a time, and it is the animation's time turned
    // from UTC to local before it becomes seconds.
    EXPECT_EQ(time, data->GetAnimationTime().ALocal().Segs1970());
    // Field 309 gives the cursor as a value; one that is not a number gives none.
    SetField(d, 309, 250);
    // The animation is still running, so this also shows that a number in field 309 replaces the
    // animation's time as the cursor.
    load();
    EXPECT_TRUE(isValue);
    EXPECT_EQ(value, 250);
    PaintElement(chart, 400, 200);
    EXPECT_DOUBLE_EQ(chart->Chart()->getDeslizador(), 250);
    SetField(d, 309, std::nan(""));
    load();
    EXPECT_FALSE(isValue);
    EXPECT_EQ(value, -1);
    // While the UI engine paints, and on a chart with a fixed track, the track stays.
    data->StopAnimation();
    // With the animation stopped, a load would now move on to the recorded track in field 355. The
    // flag holds that back, and it is cleared straight after so that later loads are not blocked.
    d.UI()->paintingNow = true;
    load();
    d.UI()->paintingNow = false;
    EXPECT_EQ(chart->ShownTrack(), animated.get());
    // Field 355 still holds the recorded track, yet the chart that was given a track when it was
    // made keeps its own.
    auto* fixed = AddChart(page, d.App(), route.get(), 2, 400, 200);
    fixed->LoadGraphData(isValue, time, value);
    EXPECT_EQ(fixed->ShownTrack(), route.get());
    DropPage(d, page);
  });
}

TEST(UserControlChart, CaptionStateRoundTripAndTheSharedChart) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TControlsPage* page = ShowControlsPage(d);
    auto* label = new TVOZADEzarerElementLabel();
    page->AddChild(label, nullptr, nullptr);
    auto track = MakeTrack("Loop", 50);
    // The label has to exist before the chart, which knows it by its id alone and writes the axes'
    // text to it.
    auto* owner = AddChart(page, d.App(), track.get(), 2, 400, 200, label->uniqueId);
    PaintElement(owner, 400, 200);
    EXPECT_STREQ(label->label.c_str(), "Altitude(m)/Distance(km)");
    EXPECT_STREQ(TUserControlGraficas_2011B::AxesCaption().c_str(), "Altitude(m)/Distance(km)");
    // The view state goes to another chart of the same track and back.
    owner->ZoomIn();
    owner->ZoomIn();
    GraficasState state;
    owner->GetChartState(state);
    EXPECT_TRUE(state.valido && state.zoomed);
    auto* copy = AddChart(page, d.App(), track.get(), 2, 400, 200);
    PaintElement(copy, 400, 200);
    copy->SetChartState(state);
    GraficasState again;
    copy->GetChartState(again);
    EXPECT_TRUE(again.zoomed);
    EXPECT_DOUBLE_EQ(again.distanciaIni, state.distanciaIni);
    EXPECT_DOUBLE_EQ(again.distanciaFin, state.distanciaFin);
    GraficasState none;  // a state of a chart without a track changes nothing
    copy->SetChartState(none);
    copy->GetChartState(again);
    EXPECT_TRUE(again.zoomed);
    // A control on the owner's chart (view mode 1) hands it back unzoomed.
    auto* sharer = AddChart(page, d.App(), nullptr, 1, 200, 100, 0, owner->Chart());
    EXPECT_EQ(sharer->Chart(), owner->Chart());
    bool isValue = false;
    double time = -1, value = -1;
    sharer->LoadGraphData(isValue, time, value);
    // The zoom is checked after the load and before the removal, which proves that it is the
    // removal that resets it and not the sharing or the load.
    EXPECT_TRUE(owner->Chart()->isZoomed());
    page->RemoveChild(sharer);
    EXPECT_FALSE(owner->Chart()->isZoomed());
    // Handing the chart back undoes the zoom but leaves the owner its track.
    EXPECT_EQ(owner->ShownTrack(), track.get());
    DropPage(d, page);
  });
}

TEST(UserControlChart, TovarkLandscapeMarginsOnTheDataFieldPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    NoEngineTrack(d);
    TVOZADEzarerWinCE& ui = *d.UI();
    const DString skin = ui.configuration.skinName;
    const bool landscape = ui.configuration.landscape;
    // The margin is negative, which moves the buttons up, and the cast cuts the fraction: a scale
    // of 1.5 gives -24 and one of 1.3 gives -20.
    const int32_t up = static_cast<int32_t>(-16 * ui.configuration.skinScale);
    // The margins move when all three conditions hold: the data-field page in any case of its
    // name, a skin whose name begins with tovark, and landscape. The first row meets them with
    // mixed case and a longer skin name; each of the others misses one, in the order landscape,
    // skin, page.
    struct Case {
      const char* page;
      const char* skin;
      bool landscape;
      bool moved;
    } cases[] = {
        {"PagePolivalentData", "tovark2", true, true},
        {"pagepolivalentdata", "tovark", false, false},
        {"pagepolivalentdata", "default", true, false},
        {"pageTrackGraph", "tovark", true, false},
    };
    for (const Case& c : cases) {
      // The skin and orientation are set before the chart is made, as the margins are checked
      // right after its construction, with no painting in between.
      ui.configuration.skinName = c.skin;
      ui.configuration.landscape = c.landscape;
      TControlsPage* page = ShowControlsPage(d, c.page);
      auto* chart = AddChart(page, d.App(), nullptr, 2, 400, 200);
      EXPECT_EQ(chart->btnGraficasZoomIn->margin.top, c.moved ? up : 0) << c.page << " " << c.skin;
      EXPECT_EQ(chart->btnGraficasZoomOut->margin.top, c.moved ? up : 0) << c.page << " " << c.skin;
      EXPECT_EQ(chart->btnGraficasZoomOut->parent->margin.bottom, c.moved ? up : 0) << c.page << " " << c.skin;
      DropPage(d, page);
    }
    // The configuration belongs to the running program, so the values saved at the start are put
    // back.
    ui.configuration.skinName = skin;
    ui.configuration.landscape = landscape;
  });
}

TEST(UserControlChart, MapPageShowsTheRecordedTracksProfile) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = d.App()->MainPage()->mapPage;
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->chart, nullptr);
    // The command must be accepted here, but its effect is checked later, once the map page has
    // had time to take the track and show the chart.
    EXPECT_TRUE(d.Command("zarnEngine_loadGraphData"));
    d.After(500, [](AppDriver& dd) {
      TPageMap* page = dd.App()->MainPage()->mapPage;
      EXPECT_NE(page->chart->ShownTrack(), nullptr);
      EXPECT_FALSE(page->chart->IsChartEmpty());
      EXPECT_TRUE(page->chart->visible);
      EXPECT_GT(page->chart->GetHeight(), 50);
      // The data-field gadget's track chart shares this chart object.
      EXPECT_EQ(TGadgetPolivalentDataItem::mapChart(dd.App()), page->chart->Chart());
      // This stops the test on an empty list, where front() would be undefined.
      ASSERT_FALSE(page->chart->Chart()->tracks.empty());
      EXPECT_EQ(page->chart->Chart()->tracks.front(), page->chart->ShownTrack());
    });
  });
}

}  // namespace
