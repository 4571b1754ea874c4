// Maps the user opens: More > More > "Open a file" ("Open a map, track or route", type "Maps
// and tracks") opens a map file chosen there as a map through its plug-in: a hand-written SVG
// map and an online map's definition (".rmtx") are listed under Data > Maps, ticked and drawn
// (the same file twice is one entry), a map file the plug-in refuses is said with the
// plug-in's reason and listed nowhere, and the next start lists the opened maps again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "FramePicture.h"
#include "common/ScopedEnvironment.h"
#include "elements/ElementListBox.h"
#include "engine/ElementosDatos.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/files/PageFileOpen.h"

namespace {

// The data tree's Maps folder: the folder that holds the town's map.
TElementoGPS* MapsFolder(AppDriver& d) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  for (int32_t i = 0; root && i < root->NumHijos(); i++) {
    TElementoGPS* f = root->Hijo(i);
    for (int32_t k = 0; f && f->GetTipo() == TElementoGPS::kTipoCarpeta && k < f->NumHijos(); k++)
      if (dynamic_cast<TMapaElemento*>(f->Hijo(k))) return f;
  }
  return nullptr;
}

// The maps listed there: "name" or "name (ticked)".
std::vector<std::string> ListedMaps(AppDriver& d) {
  std::vector<std::string> out;
  TElementoGPS* maps = MapsFolder(d);
  for (int32_t i = 0; maps && i < maps->NumHijos(); i++)
    if (auto* m = dynamic_cast<TMapaElemento*>(maps->Hijo(i)))
      if (TElementoGPS::EsValido(m))
        out.push_back(std::string(m->GetNombre().c_str()) + (m->GetActivo() ? " (ticked)" : ""));
  return out;
}

std::string OpenMapsJoined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// The pixels of the last frame near a colour (0xRRGGBB).
int32_t PixelsOf(AppDriver& d, uint32_t rgb) {
  const TOffscreenBackend& off = *d.Offscreen();
  int32_t n = 0;
  for (int32_t y = 0; y < off.FrameHeight(); y++)
    for (int32_t x = 0; x < off.FrameWidth(); x++) {
      const uint32_t c = FrameRgb(off, x, y);
      int32_t diff = 0;
      for (int shift : {0, 8, 16}) diff += std::abs(static_cast<int32_t>((c >> shift) & 0xFF) - static_cast<int32_t>((rgb >> shift) & 0xFF));
      n += diff <= 12;
    }
  return n;
}

// More > More > "Open a file", then the row chosen and taken.
void OpenThroughTheMenu(AppDriver& d, const char* row, AppDriver::Step then) {
  d.App()->ExecuteCommandNumber(554);
  d.After(100, [row, then](AppDriver& d2) {
    auto* page = dynamic_cast<TPageFileOpen*>(d2.UI()->GetTopPage());
    ASSERT_NE(page, nullptr) << d2.PageStack();
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Open a map, track or route");
    EXPECT_GE(RowWithText(page->lstElements, row), 0) << row << " in " << JoinedRowTexts(page->lstElements, ", ");
    page->lstElements->selectedIndex = RowWithText(page->lstElements, row);
    d2.Command("ok");
    d2.After(300, then);
  });
}

}  // namespace

TEST(AppOpenMaps, AMapChosenInOpenAFileIsListedUnderMapsAndDrawnOrItsPlugInsReasonIsSaid) {
  namespace fs = std::filesystem;
  TempFolder home("home");
  const std::string docs = home / "Documents";
  fs::create_directories(docs + "/tiles");
  // A map written by hand: the town's size, one green field with a road across it.
  std::ofstream(docs + "/mymap.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3061\" height=\"2003\">\n"
                                        "<rect x=\"0\" y=\"0\" width=\"3061\" height=\"2003\" fill=\"#3C8C3C\"/>\n"
                                        "<path d=\"M 0 1000 L 3061 1000\" stroke=\"#FFFFFF\" stroke-width=\"20\"/>\n"
                                        "</svg>\n";
  std::ofstream(docs + "/broken.svg") << "<svg width=\"10\" height=\"10\"><rect";
  // An online map whose tiles lie in a local folder; one whose definition is broken.
  std::ofstream(docs + "/local.rmtx") << "TIPO=0\nPIXWIDTH=33554432\nPIXHEIGHT=33554432\nCACHEDX=256\nCACHEDY=256\n"
                                         "FORMAT=png\nSERVIDOR_PRINCIPAL=file://" << docs << "/tiles/\n"
                                      << "SERVIDOR_SECUNDARI=file://" << docs << "/tiles/\n[IMP]\nRemote=1\n";
  std::ofstream(docs + "/bad.rmtx") << "a comment without an equals sign\n[IMP]\nRemote=1\n";
  ScopedEnvironment temporaryHome("HOME", home.path());

  AppDriver driver;
  std::vector<std::string> listed, after;
  std::string refusedSvg, refusedRmtx;
  int32_t greenBefore = -1, greenAfter = -1;
  std::string drawn;
  driver.Run("", [&](AppDriver& d) {
    greenBefore = PixelsOf(d, 0x3C8C3C);
    OpenThroughTheMenu(d, "mymap.svg", [&](AppDriver& d2) {
      EXPECT_EQ(Top<TPageMessageBox>(d2), nullptr) << d2.PageStack();
      d2.After(1500, [&](AppDriver& d3) {
        greenAfter = PixelsOf(d3, 0x3C8C3C);
        drawn = TStringNomFitx(d3.App()->Engine().Visor()->Fuente().Archivo().c_str()).nom_fitx_ext();
        // The same file again: the one entry, still drawn.
        OpenThroughTheMenu(d3, "mymap.svg", [&](AppDriver& d4) {
          OpenThroughTheMenu(d4, "broken.svg", [&](AppDriver& d5) {
            if (auto* box = Top<TPageMessageBox>(d5)) {
              refusedSvg = box->text.c_str();
              DropTop(d5);
            }
            OpenThroughTheMenu(d5, "bad.rmtx", [&](AppDriver& d6) {
              if (auto* box = Top<TPageMessageBox>(d6)) {
                refusedRmtx = box->text.c_str();
                DropTop(d6);
              }
              OpenThroughTheMenu(d6, "local.rmtx", [&](AppDriver& d7) {
                d7.After(500, [&](AppDriver& d8) {
                  listed = ListedMaps(d8);
                  EXPECT_EQ(d8.App()->Engine().Visor()->Fuente().Tipo(), TFuenteMapa::ETipo::Teselas);
                  // Data > Maps shows them.
                  auto* tree = new TPageArbolDeDatos(d8.App(), d8.App()->Engine().GetRaizDatos(), 0, nullptr, false,
                                                     MapsFolder(d8)->GetNombre().c_str(), false);
                  d8.UI()->ShowPage(tree);
                  // Its Maps row opened, as a tap on its expander opens it.
                  tree->lstItems->selectedIndex = tree->RowOf(MapsFolder(d8));
                  Send(tree, "listBoxElementImageSelected");
                  EXPECT_GE(RowWithText(tree->lstItems, "mymap"), 0) << JoinedRowTexts(tree->lstItems, ", ");
                  EXPECT_GE(RowWithText(tree->lstItems, "local"), 0) << JoinedRowTexts(tree->lstItems, ", ");
                  tree->ClosePage(false);
                });
              });
            });
          });
        });
      });
    });
  });
  EXPECT_EQ(greenBefore, 0);
  EXPECT_GT(greenAfter, 1000) << "the map is drawn";
  EXPECT_EQ(drawn, "mymap.svg");
  EXPECT_EQ(OpenMapsJoined(listed), "Kestrelhaven (ticked), mymap (ticked), local (ticked)");
  EXPECT_EQ(refusedSvg.rfind("The map broken.svg cannot be opened: ", 0), 0u) << refusedSvg;
  EXPECT_GT(refusedSvg.size(), std::string("The map broken.svg cannot be opened: ").size()) << "with the plug-in's reason";
  EXPECT_EQ(refusedRmtx, "The map bad.rmtx cannot be opened: Error in file map");

  // The next start lists them again, the town's map drawn.
  AppDriver next;
  fs::remove(next.AppData() + "/brevane.cfg");
  fs::copy_file(driver.AppData() + "/brevane.cfg", next.AppData() + "/brevane.cfg");
  next.Run("", [&](AppDriver& d) { after = ListedMaps(d); });
  EXPECT_EQ(OpenMapsJoined(after), "Kestrelhaven (ticked), mymap, local");
}
