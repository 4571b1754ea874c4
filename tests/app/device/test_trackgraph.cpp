// The track graph page through the application driver: opened for the selected track, its
// title, the chart of a track with points, one point or none, the tools menu's zoom-axis
// commands and zoom reset, and the context menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "UserControlKit.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "engine/Settings.h"
#include "engine/viewer/Visor.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/device/PageTrackGraph.h"
#include "usercontrols/UserControlGraficas.h"

namespace {

TPageTrackGraph* ShowGraph(AppDriver& d, TElementoGPS* element) {
  d.UI()->ShowPage(new TPageTrackGraph(d.App(), element));
  return dynamic_cast<TPageTrackGraph*>(d.UI()->GetTopPage());
}

// The tools menu's item for a command number (null when the menu has none).
TVOZADEzarerElementMenuItem* ToolsItem(TPageToolsMenu* tools, int32_t number) {
  for (int32_t i = 0; tools && tools->menu && i < tools->menu->childElements.Count(); i++) {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(tools->menu->childElements.At(i));
    auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    if (entry && entry->comanda == number) return item;
  }
  return nullptr;
}

}  // namespace

TEST(AppTrackGraph, OpensForTheSelectedTrackWithTheAxesInItsTitle) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* track = d.App()->Engine().Pueblo().Track();
    ASSERT_NE(track, nullptr);
    d.App()->Engine().Visor()->SetObjetoSeleccionado(track, -1, true);
    d.App()->ExecuteCommandNumber(755);
    EXPECT_EQ(TopPage(d), "TPageTrackGraph(" + PointerText(track) + ")");
    auto* page = dynamic_cast<TPageTrackGraph*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Chart Altitude(m)/Distance(km)");
    EXPECT_STREQ(page->onContextMenuCommand.c_str(), "showContextMenu");
    ASSERT_NE(page->chart, nullptr);
    EXPECT_EQ(page->chart->parent, page->boxContainer);
    EXPECT_EQ(page->chart->viewMode, 2);
    EXPECT_TRUE(page->chart->fixedTrack);
    EXPECT_TRUE(d.Command("load"));
    EXPECT_FALSE(d.Command("showToolsMenuEnd"));  // the context menu's answer: not the page's
    EXPECT_TRUE(d.Command("cancel"));
    EXPECT_TRUE(page->closed);
  });
}

TEST(AppTrackGraph, ChartsATrackOfPointsAndNothingForOnePointOrNoTrack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto lone = std::make_unique<TTrack>("Lone");
    TPuntoTrack point;
    point.punto = TPuntoCoord(-8.6, 41.1);
    point.altitud = 120;
    lone->SetPuntos({point});
    auto none = std::make_unique<TTrack>("Empty");
    struct Row {
      TElementoGPS* element;
      bool empty;
    } rows[] = {{d.App()->Engine().Pueblo().Track(), false}, {lone.get(), true}, {none.get(), true}, {nullptr, true}};
    for (const Row& row : rows) {
      TPageTrackGraph* page = ShowGraph(d, row.element);
      ASSERT_NE(page, nullptr);
      PaintElement(page->chart, 400, 200);
      EXPECT_EQ(page->chart->IsChartEmpty(), row.empty) << PointerText(row.element);
      DropTop(d);
    }
  });
}

// The title names the unit the distance axis is labelled in: metres for a short track,
// kilometres for a long one, in the language in force.
TEST(AppTrackGraph, TheTitleNamesTheDistanceAxisUnit) {
  auto makeTrack = [](int32_t n) {
    auto track = std::make_unique<TTrack>("Walk");
    std::vector<TPuntoTrack> points;
    for (int32_t i = 0; i < n; i++) {
      TPuntoTrack p;
      p.punto = TPuntoCoord(-8.6, 41.1 + i * 0.001);  // about 111 m apart
      p.altitud = 100 + i;
      p.tiempo = 1.7e9 + i * 30;
      points.push_back(p);
    }
    track->SetPuntos(points);
    return track;
  };
  AppDriver driver;
  driver.Run("", [&makeTrack](AppDriver& d) {
    const struct {
      int32_t points;
      const char* title;
    } cases[] = {{5, "Chart Altitude(m)/Distance(m)"}, {50, "Chart Altitude(m)/Distance(km)"}, {3, "Chart Altitude(m)/Distance(m)"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.points);
      auto track = makeTrack(c.points);
      TPageTrackGraph* page = ShowGraph(d, track.get());
      ASSERT_NE(page, nullptr);
      PaintElement(page->chart, 400, 200);
      EXPECT_STREQ(page->lblTitle->label.c_str(), c.title);
      EXPECT_EQ(page->chart->Chart()->DistanciaEnKm(), std::string(c.title).find("(km)") != std::string::npos);
      DropTop(d);
    }
  });
}

TEST(AppTrackGraph, ToolsMenuSetsTheZoomAxesAndResetsTheZoom) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageTrackGraph* page = ShowGraph(d, d.App()->Engine().Pueblo().Track());
    ASSERT_NE(page, nullptr);
    PaintElement(page->chart, 400, 200);
    struct Row {
      int32_t command;
      int32_t axes;
    } rows[] = {{3502, 2}, {3501, 1}, {3500, 0}, {3502, 2}};
    for (const Row& row : rows) {
      EXPECT_TRUE(d.Command("showToolsMenu"));
      auto* tools = dynamic_cast<TPageToolsMenu*>(d.UI()->GetTopPage());
      ASSERT_NE(tools, nullptr);
      EXPECT_EQ(tools->toolsFlags, 0x2000);
      for (int32_t n : {3500, 3501, 3502, 3504}) EXPECT_NE(ToolsItem(tools, n), nullptr) << n;
      TVOZADEzarerCommand chosen(ToolsItem(tools, row.command), "toolsMenuItemClicked");
      tools->OnCommand(chosen);
      EXPECT_EQ(d.App()->Engine().Config().ejesGrafica.GetValor(), row.axes) << row.command;
      EXPECT_EQ(page->chart->zoomAxes, row.axes) << row.command;
      DropTop(d);
    }
    // The engine never hears the chart's own commands.
    EXPECT_FALSE(d.JournalHas("command 3500"));
    EXPECT_FALSE(d.JournalHas("command 3502"));
    // Zoomed in, the reset button shows; 3504 takes the chart back to the whole track.
    page->chart->ZoomIn();
    EXPECT_TRUE(page->chart->btnGraficasZoomReset->visible);
    EXPECT_TRUE(d.Command("showToolsMenu"));
    auto* tools = dynamic_cast<TPageToolsMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(tools, nullptr);
    TVOZADEzarerCommand reset(ToolsItem(tools, 3504), "toolsMenuItemClicked");
    tools->OnCommand(reset);
    EXPECT_FALSE(page->chart->btnGraficasZoomReset->visible);
    DropTop(d);
    // A chosen entry that is not the chart's is not the page's either: the menu runs it.
    EXPECT_TRUE(d.Command("showToolsMenu"));
    tools = dynamic_cast<TPageToolsMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(tools, nullptr);
    TVOZADEzarerCommand noEntry(page, "toolsMenuItemClicked");
    page->OnCommand(noEntry);
    EXPECT_FALSE(noEntry.handled);
    DropTop(d);
    // The long press opens the context menu of the viewer's objects, answered to the page.
    EXPECT_TRUE(d.Command("showContextMenu"));
    auto* context = dynamic_cast<TPageContextMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->contextFlags, 0x800);
    EXPECT_EQ(context->resultEvent.sender, page);
    EXPECT_STREQ(context->resultEvent.name.c_str(), "showToolsMenuEnd");
    DropTop(d);
    DropTop(d);
  });
}
