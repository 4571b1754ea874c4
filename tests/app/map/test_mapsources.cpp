// The map drawn is the one ticked in the data tree: the online map ticked where its tiles cannot
// be fetched (no network, no template service) says so once and shows no other map under its
// missing tiles; unticked maps are not drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "AppTestPages.h"
#include "elements/ElementListBox.h"
#include "engine/ElementosDatos.h"
#include "engine/Elements.h"
#include "engine/viewer/Visor.h"
#include "pages/files/PageArbolDeDatos.h"

namespace {

// The data tree's maps: the town's (a file) and the provider's online map (no file).
TMapaElemento* TreeMap(TElementoGPS* e, bool online) {
  for (int32_t i = 0; e && i < e->NumHijos(); i++) {
    TElementoGPS* h = e->Hijo(i);
    if (auto* m = dynamic_cast<TMapaElemento*>(h))
      if (m->GetRuta().IsEmpty() == online) return m;
    if (h && h->GetTipo() != TElementoGPS::kTipoArchivoDatos)
      if (TMapaElemento* m = TreeMap(h, online)) return m;
  }
  return nullptr;
}

// Ticks or unticks a map's row on the data tree page opened at path, then leaves the page.
void TickInTree(AppDriver& d, const char* path, TElementoGPS* map) {
  auto* page = new TPageArbolDeDatos(d.App(), d.App()->Engine().GetRaizDatos(), 0, nullptr, false, path, false);
  d.UI()->ShowPage(page);
  page->lstItems->selectedIndex = page->RowOf(map);
  ASSERT_GE(page->lstItems->selectedIndex, 0) << path;
  TVOZADEzarerCommand select(nullptr, "listboxSelectedIndexChanged");
  page->OnCommand(select);
  TVOZADEzarerCommand tick(nullptr, "listBoxElementCheckedUnchecked");
  page->OnCommand(tick);
  page->ClosePage(false);
}

int Notices(AppDriver& d) {
  int n = 0;
  for (const std::string& line : d.EngineLog())
    n += line.rfind("ShowMessageBox The online map Kestrelhaven streets (online) cannot be reached. The offline map "
                    "is still there: untick the online map to see it. ",
                    0) == 0;
  return n;
}

// The log's lines that give the reason the tiles failed; no message box shows that reason.
int Reasons(AppDriver& d) {
  int n = 0;
  for (const std::string& line : d.EngineLog()) {
    EXPECT_FALSE(line.rfind("ShowMessageBox", 0) == 0 && line.find("ONDREL_MAP_TEMPLATE_HOST") != std::string::npos)
        << line;
    n += line.find("The tiles of the online map Kestrelhaven streets (online) cannot be fetched: No map template "
                   "service") != std::string::npos;
  }
  return n;
}

// Runs the program's beat (virtual time) while the tile worker (real time) fails its tiles:
// then runs step.
void AfterTheTiles(AppDriver& d, AppDriver::Step step, int rounds = 40) {
  d.After(100, [step, rounds](AppDriver& d2) {
    TVisor_VelmoraTarvo* viewer = d2.App()->Engine().Visor();
    if (rounds > 0 && viewer && viewer->Fuente().TeselasPendientes() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      AfterTheTiles(d2, step, rounds - 1);
      return;
    }
    d2.After(300, step);
  });
}

class TemplateHostUnset {
 public:
  TemplateHostUnset() {
    const char* v = std::getenv("ONDREL_MAP_TEMPLATE_HOST");
    had_ = v != nullptr;
    if (v) old_ = v;
    ::unsetenv("ONDREL_MAP_TEMPLATE_HOST");
  }
  ~TemplateHostUnset() {
    if (had_) ::setenv("ONDREL_MAP_TEMPLATE_HOST", old_.c_str(), 1);
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(AppMapSources, TheOnlineMapTickedWithoutTilesSaysSoOnceAndOnlyTickedMapsAreDrawn) {
  TemplateHostUnset noTemplates;  // and no network is needed: nothing is asked of one
  AppDriver driver;
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    ASSERT_NE(viewer, nullptr);
    TMapaElemento* town = TreeMap(d.App()->Engine().GetRaizDatos(), false);
    TMapaElemento* online = TreeMap(d.App()->Engine().GetRaizDatos(), true);
    ASSERT_NE(town, nullptr);
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(viewer->Fuente().Tipo(), TFuenteMapa::ETipo::Svg);
    TickInTree(d, "Ondrel online maps/Street maps/Kestrelhaven streets (online)", online);
    EXPECT_TRUE(online->GetActivo());
    AfterTheTiles(d, [&reached, town, online](AppDriver& d2) {
      TVisor_VelmoraTarvo* v = d2.App()->Engine().Visor();
      EXPECT_EQ(v->Fuente().Tipo(), TFuenteMapa::ETipo::Teselas) << "the ticked online map is the one drawn";
      EXPECT_GT(v->Fuente().TeselasEnMemoria(), 1) << "several tiles were asked for";
      EXPECT_EQ(Notices(d2), 1);
      EXPECT_GE(Reasons(d2), 1) << "the technical reason is in the log";
      // More tiles (another scale) fail too: nothing more is said.
      TCommandVelmoraadv zoomOut(102);
      v->EjecutaComanda(zoomOut);
      d2.UI()->GetTopPage()->Invalidate();
      AfterTheTiles(d2, [&reached, town, online](AppDriver& d3) {
        EXPECT_EQ(Notices(d3), 1);
        // Unticked, the town map is not drawn under the online map; the online map unticked
        // too, no map is drawn at all.
        TickInTree(d3, "Maps/Kestrelhaven", town);
        EXPECT_FALSE(town->GetActivo());
        TickInTree(d3, "Ondrel online maps/Street maps/Kestrelhaven streets (online)", online);
        EXPECT_FALSE(online->GetActivo());
        d3.After(300, [&reached](AppDriver& d4) {
          EXPECT_EQ(d4.App()->Engine().Visor()->Fuente().Tipo(), TFuenteMapa::ETipo::Ninguno);
          EXPECT_EQ(Notices(d4), 1);
          reached = true;
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}
