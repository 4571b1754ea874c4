// The map page at the window sizes a user meets: every shown part inside the window, the bottom
// bar's parts side by side with room for the street name, the lanes taking room only while
// there are lanes, the button column within its box, the data fields shown once and each value
// clear of its box's sides.
// Also the night mode's tool-bar picture. With ONDREL_MAP_FRAMES naming a folder each case
// writes its frame there for a person to see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "DibIGformat.h"
#include "FramePicture.h"
#include "UserControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementAutoFitLabel.h"
#include "elements/ElementBox.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "usercontrols/UserControlLanes.h"
#include "usercontrols/UserControlMapInfo.h"
#include "engine/Elements.h"
#include "engine/viewer/Visor.h"

namespace {

struct MapPanelsBox {
  int32_t l, t, r, b;
  bool Empty() const { return r <= l || b <= t; }
};

MapPanelsBox On(TVOZADEzarerElement* e) {
  TVOZADEzarerRect r;
  e->GetAbsoluteRect(r);
  return {r.left, r.top, r.right, r.bottom};
}

bool Overlap(const MapPanelsBox& a, const MapPanelsBox& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

std::string Name(TVOZADEzarerElement* e) {
  const MapPanelsBox r = On(e);
  return std::string(e->id.IsEmpty() ? e->tag.c_str() : e->id.c_str()) + " [" + std::to_string(r.l) + "," +
         std::to_string(r.t) + "," + std::to_string(r.r) + "," + std::to_string(r.b) + "]";
}

// Shown elements of the tree under e that have a size.
void Collect(TVOZADEzarerElement* e, std::vector<TVOZADEzarerElement*>& out) {
  if (!e->IsShown()) return;
  if (!On(e).Empty()) out.push_back(e);
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(e))
    for (int32_t i = 0; i < box->childElements.Count(); i++) Collect(box->childElements.At(i), out);
}

bool Within(TVOZADEzarerElement* e, TVOZADEzarerElement* ancestor) {
  for (TVOZADEzarerElement* p = e->parent; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

std::vector<TVOZADEzarerElement*> ShownChildren(TVOZADEzarerElement* e) {
  std::vector<TVOZADEzarerElement*> out;
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(e);
  for (int32_t i = 0; box && i < box->childElements.Count(); i++)
    if (box->childElements.At(i)->IsShown() && !On(box->childElements.At(i)).Empty()) out.push_back(box->childElements.At(i));
  return out;
}

void SaveFrame(AppDriver& d, const std::string& name) {
  const char* folder = std::getenv("ONDREL_MAP_FRAMES");
  if (!folder) return;
  d.SaveFramePng(std::string(folder) + "/" + name + ".png");
}

// The checks of one size on the map page as it stands.
void CheckMapPage(AppDriver& d, int32_t width, int32_t height) {
  TPageMap* map = MapPage(d);
  ASSERT_NE(map, nullptr);
  std::vector<TVOZADEzarerElement*> shown;
  Collect(map, shown);
  for (TVOZADEzarerElement* e : shown) {
    const MapPanelsBox r = On(e);
    EXPECT_TRUE(r.l >= 0 && r.t >= 0 && r.r <= width && r.b <= height) << Name(e) << " leaves the window";
  }
  // The bottom bar: its parts side by side, the street name with room to be read.
  TVOZADEzarerElement* strip = map->FindById("boxStrip", false);
  ASSERT_NE(strip, nullptr);
  const std::vector<TVOZADEzarerElement*> parts = ShownChildren(strip);
  for (size_t i = 0; i < parts.size(); i++) {
    const MapPanelsBox r = On(parts[i]);
    EXPECT_TRUE(r.l >= On(strip).l && r.r <= On(strip).r) << Name(parts[i]) << " leaves the bar";
    for (size_t j = i + 1; j < parts.size(); j++)
      EXPECT_FALSE(Overlap(r, On(parts[j]))) << Name(parts[i]) << " overlaps " << Name(parts[j]);
  }
  ASSERT_TRUE(map->boxInfocurrent->IsShown());
  EXPECT_GE(On(map->boxInfocurrent).r - On(map->boxInfocurrent).l, 150) << Name(map->boxInfocurrent);
  // The button column: every button within the column and clear of the others.
  const MapPanelsBox column = On(map->boxContainerZooms);
  std::vector<TVOZADEzarerElement*> buttons;
  for (TVOZADEzarerElement* e : shown)
    if (e->tag == "button" && Within(e, map->boxContainerZooms)) buttons.push_back(e);
  for (size_t i = 0; i < buttons.size(); i++) {
    EXPECT_LE(On(buttons[i]).b, column.b) << Name(buttons[i]) << " below its column";
    for (size_t j = i + 1; j < buttons.size(); j++)
      EXPECT_FALSE(Overlap(On(buttons[i]), On(buttons[j]))) << Name(buttons[i]) << " overlaps " << Name(buttons[j]);
  }
  // The data fields show once: the second bar, built from the same fields, stays out of sight
  // while the data bar shows them.
  if (map->boxPolivalentDataTemplate && map->boxPolivalentDataTemplate->IsShown() &&
      map->boxPolivalentDataTemplateSuperior) {
    EXPECT_FALSE(map->boxPolivalentDataTemplateSuperior->IsShown()) << "the same data fields twice";
  }
  // A value fitted to its field's box leaves the box's sides clear: no dark ink in the three
  // columns at each side of the value.
  const auto inkIn = [&](int32_t x, const MapPanelsBox& r) {
    for (int32_t y = std::max(r.t, 0); y < r.b && y < height; y++)
      if (RgbSum(FrameRgb(*d.Offscreen(), x, y)) < 300) return true;
    return false;
  };
  for (TVOZADEzarerElement* e : shown) {
    if (!dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(e) || !Within(e, map->boxPolivalentDataTemplate)) continue;
    const MapPanelsBox r = On(e);
    for (int32_t i = 0; i < 3; i++) {
      EXPECT_FALSE(inkIn(r.l + i, r)) << Name(e) << ": the value touches its left side";
      EXPECT_FALSE(inkIn(r.r - 1 - i, r)) << Name(e) << ": the value touches its right side";
    }
  }
}

}  // namespace

TEST(AppMapPanels, TheMapPageFitsEveryWindowSize) {
  AtEachWindowSize({{320, 240}, {480, 800}, {800, 480}, {800, 600}, {1280, 720}},
                   [](AppDriver& d, const WindowSize& size) {
    d.After(500, [&size](AppDriver& d2) {
      SaveFrame(d2, "map_" + size.Name());
      CheckMapPage(d2, size.width, size.height);
    });
  });
}

// The user makes the window small and large again: what the small window hid comes back.
TEST(AppMapPanels, PartsComeBackWhenTheWindowGrows) {
  AppDriver driver;
  driver.SetWindowSize(1280, 720);
  driver.Run("", [](AppDriver& d) {
    auto resize = [](AppDriver& dd, int32_t w, int32_t h) {
      TOffscreenBackend* off = dd.Offscreen();
      const TWinRect frame = off->FrameExtents();
      off->MoveOuter(TWinRect{0, 0, frame.left + w + frame.right, frame.top + h + frame.bottom});
    };
    resize(d, 320, 240);
    d.After(300, [resize](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      ASSERT_NE(map, nullptr);
      EXPECT_FALSE(map->boxDatabar->IsShown());
      EXPECT_FALSE(map->FindById("usercontrolBattery", false)->IsShown());
      CheckMapPage(d2, 320, 240);
      resize(d2, 1280, 720);
      d2.After(300, [](AppDriver& d3) {
        TPageMap* map3 = MapPage(d3);
        EXPECT_TRUE(map3->boxDatabar->IsShown());
        EXPECT_TRUE(map3->FindById("usercontrolBattery", false)->IsShown());
        auto* strip = dynamic_cast<TVOZADEzarerElementBox*>(map3->FindById("boxStrip", false));
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->FindById("usercontrolCompass", false)->IsShown());
        CheckMapPage(d3, 1280, 720);
      });
    });
  });
}

// The lanes take room in the bottom bar while there are lanes to show, and only then.
TEST(AppMapPanels, LanesTakeRoomOnlyWhileThereAreLanes) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.After(300, [](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      ASSERT_NE(map, nullptr);
      auto* lanes = dynamic_cast<TUserControlLanes*>(map->FindById("usercontrolLanes", false));
      ASSERT_NE(lanes, nullptr);
      SetField(d2, 364, 0, "");
      map->Refresh();
      const int32_t wide = On(map->boxInfocurrent).r - On(map->boxInfocurrent).l;
      EXPECT_FALSE(lanes->IsShown());
      SetField(d2, 300, 200);
      SetField(d2, 364, 0, "#A1B");
      map->Refresh();
      ASSERT_TRUE(lanes->IsShown());
      EXPECT_EQ(On(lanes).r - On(lanes).l, 32 + 4 + 32 + 8);
      EXPECT_EQ(On(map->boxInfocurrent).r - On(map->boxInfocurrent).l, wide - (32 + 4 + 32 + 8));
      CheckMapPage(d2, 800, 480);
      SetField(d2, 300, 5000);
      map->Refresh();
      EXPECT_FALSE(lanes->IsShown());
      EXPECT_EQ(On(map->boxInfocurrent).r - On(map->boxInfocurrent).l, wide);
    });
  });
}

// On a narrow screen near a turn the speed-limit sign keeps its place in the bottom bar: the
// lanes give way to it where the bar has no room for both.
TEST(AppMapPanels, TheSpeedLimitSignKeepsItsPlaceBesideTheLanes) {
  AppDriver driver;
  driver.SetWindowSize(320, 240);
  driver.Run("", [](AppDriver& d) {
    d.After(300, [](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      ASSERT_NE(map, nullptr);
      TVOZADEzarerElement* sign = map->FindById("usercontrolMaxVelocity", false);
      ASSERT_NE(sign, nullptr);
      SetField(d2, 99, 50);
      SetField(d2, 300, 200);
      SetField(d2, 364, 0, "#A1B");
      map->Refresh();
      d2.UI()->Invalidate(1);
      EXPECT_TRUE(sign->IsShown());
      EXPECT_GT(On(sign).r - On(sign).l, 0);
      CheckMapPage(d2, 320, 240);
    });
  });
}

namespace {

// The pixels of a picture the build rendered into the default skin; empty when unreadable.
std::vector<uint32_t> SkinPicture(const char* name, int32_t& width, int32_t& height) {
  const std::string file = std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/skins/default/" + name + ".png";
  TDibIGformat picture;
  std::vector<uint32_t> pixels;
  width = height = 0;
  if (!picture.Lee(TStringNomFitx(file.c_str()))) return pixels;
  width = picture.GetWidth();
  height = picture.GetAbsHeight();
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) pixels.push_back(picture.GetPixelBGRA(x, y));
  return pixels;
}

}  // namespace

// Night mode shows its moon wherever its command is drawn: on the tool bar (plain, pressed)
// as on the bar buttons, and not the folded map of the map choices.
TEST(AppMapPanels, NightModeShowsItsMoonOnTheToolBar) {
  struct Pair {
    const char* toolBar;
    const char* bar;
  };
  for (const Pair& p : {Pair{"commonCommand129", "pageMenuIcon129Small"},
                        Pair{"commonCommand129Pressed", "pageMenuIcon129SmallPressed"}}) {
    int32_t w1, h1, w2, h2, w3, h3;
    const std::vector<uint32_t> toolBar = SkinPicture(p.toolBar, w1, h1);
    const std::vector<uint32_t> bar = SkinPicture(p.bar, w2, h2);
    const std::vector<uint32_t> map = SkinPicture("pageMenuIcon275Small", w3, h3);
    ASSERT_FALSE(toolBar.empty()) << p.toolBar;
    ASSERT_FALSE(bar.empty()) << p.bar;
    ASSERT_EQ(w1, w3);
    // The symbol, whatever the background: a pixel is "ink" where it is white.
    auto ink = [](const std::vector<uint32_t>& pixels) {
      std::vector<bool> out;
      for (uint32_t px : pixels) out.push_back((px & 0xFFFFFFu) == 0xFFFFFFu && (px >> 24) > 128);
      return out;
    };
    EXPECT_EQ(ink(toolBar), ink(bar)) << p.toolBar;
    EXPECT_NE(ink(toolBar), ink(map)) << p.toolBar;
  }
}

// The street line after a settings page: the page selected its settings group while it
// edited it; the line goes on naming the street, during the page and after it closed.
TEST(AppMapPanels, TheStreetLineKeepsNoSettingsTitle) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto line = [](AppDriver& dd) {
      auto* info = dynamic_cast<TUserControlMapInfoCurrent*>(MapPage(dd)->usercontrolMapInfoCurrent);
      info->Refresh();
      return std::string(info->lblValue->label.c_str());
    };
    const std::string street = line(d);
    ASSERT_FALSE(street.empty());
    for (const char* group : {"map", "general"}) {
      d.App()->ExecuteCommandNumber(501, nullptr, -1, group);
      EXPECT_EQ(TopPage(d).rfind("TPageProperties3", 0), 0u) << group;
      EXPECT_EQ(line(d), street) << group;
      DropAll(d);
      EXPECT_EQ(line(d), street) << group;
    }
    // A place selected on the map is still named.
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    ASSERT_NE(viewer, nullptr);
    // (Shown on the map by the viewer's command 123, as a tap on it would pick it.)
    auto pick = [viewer](TElementoGPS* element) {
      TCommandVelmoraadv show(123, nullptr, element);
      viewer->EjecutaComanda(show);
    };
    TElementoPunto mill(TElementoGPS::kTipoBaliza, "Mill", TPuntoCoord(-28.0, 46.0));
    pick(&mill);
    EXPECT_EQ(line(d), "Mill");
    // A long name beside the button that opens the object: the button keeps its width and the
    // name ends before it.
    TElementoPunto ride(TElementoGPS::kTipoBaliza, "Morning ride to the lighthouse and back along the harbour",
                        TPuntoCoord(-28.0, 46.0));
    pick(&ride);
    line(d);
    auto* info = dynamic_cast<TUserControlMapInfoCurrent*>(MapPage(d)->usercontrolMapInfoCurrent);
    MapPage(d)->Layout();
    if (info->btnMore->IsShown()) {
      EXPECT_GE(On(info->btnMore).r - On(info->btnMore).l, 40) << Name(info->btnMore);
      EXPECT_LE(On(info->lblValue).r, On(info->btnMore).l) << Name(info->lblValue);
    }
    viewer->SetObjetoSeleccionado(nullptr, -1, true);
  });
}

// The lookout's photos in a small and a large window: the viewer's buttons share one row
// inside the window, side by side, each wide enough for a finger.
TEST(AppMapPanels, TheViewersButtonsShareTheirRowAtEverySize) {
  AtEachWindowSize({{320, 240}, {480, 800}, {1280, 720}},
                   [](AppDriver& d, const WindowSize& size) {
    d.App()->ExecuteCommandNumber(3105);
    TVOZADEzarerElementPage* viewer = d.UI()->GetTopPage();
    ASSERT_EQ(TopPage(d).rfind("TPageAttachmentViewer", 0), 0u) << TopPage(d);
    viewer->Layout();
    SaveFrame(d, "viewer_" + size.Name());
    const std::vector<TVOZADEzarerElement*> row = ShownChildren(viewer->FindById("boxButtons", false));
    ASSERT_GE(row.size(), 5u);
    for (size_t i = 0; i < row.size(); i++) {
      const MapPanelsBox r = On(row[i]);
      EXPECT_TRUE(r.l >= 0 && r.r <= size.width && r.b <= size.height) << Name(row[i]) << " leaves the window";
      if (row[i]->tag == "button") {
        EXPECT_GE(r.r - r.l, 36) << Name(row[i]);
      }
      for (size_t j = i + 1; j < row.size(); j++)
        EXPECT_FALSE(Overlap(r, On(row[j]))) << Name(row[i]) << " overlaps " << Name(row[j]);
    }
    DropAll(d);
  });
}

// Escape on the map that no longer follows the position turns following on and says so: the notice lies over the
// top of the map and moves nothing, so a tap aimed at "-" while it shows still zooms out.
TEST(AppMapPanels, TheNoticeLiesOverTheMapAndMovesNothing) {
  AtEachWindowSize({{800, 480}, {480, 800}},
                   [](AppDriver& d, const WindowSize& size) {
    d.After(300, [&](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      ASSERT_NE(map, nullptr);
      ASSERT_FALSE(map->boxAutoHideMessage->IsShown());
      const MapPanelsBox plus = On(map->btnZoomIn), minus = On(map->btnZoomOut), gadget = On(map->boxGadgetVisor2D);
      d2.App()->ExecuteCommandNumber(2512);  // following off, as a drag of the map leaves it
      d2.Offscreen()->InjectKeyPress(27);
      d2.After(300, [&, plus, minus, gadget](AppDriver& d3) {
        TPageMap* m = MapPage(d3);
        ASSERT_TRUE(m->boxAutoHideMessage->IsShown());
        EXPECT_STREQ(m->lblAutoHideMessage->label.c_str(), "Auto-centre on");
        SaveFrame(d3, "notice_" + size.Name());
        const MapPanelsBox notice = On(m->boxAutoHideMessage);
        EXPECT_TRUE(notice.l >= gadget.l && notice.r <= gadget.r && notice.t == gadget.t && notice.b < gadget.b)
            << Name(m->boxAutoHideMessage) << " is not over the map " << Name(m->boxGadgetVisor2D);
        for (auto [e, before] : {std::pair{m->btnZoomIn, plus}, {m->btnZoomOut, minus}, {m->boxGadgetVisor2D, gadget}}) {
          const MapPanelsBox now = On(e);
          EXPECT_TRUE(now.l == before.l && now.t == before.t && now.r == before.r && now.b == before.b)
              << Name(e) << " moved while the notice shows";
        }
        m->received.clear();
        d3.Offscreen()->InjectClick((minus.l + minus.r) / 2, (minus.t + minus.b) / 2);
        d3.After(100, [](AppDriver& d4) {
          const std::vector<std::string>& got = MapPage(d4)->received;
          EXPECT_NE(std::find(got.begin(), got.end(), "zoomOut"), got.end());
          EXPECT_EQ(std::find(got.begin(), got.end(), "zoomIn"), got.end());
        });
      });
    });
  });
}

// The track chosen on the map names itself at the map's foot: at every size a long name ends
// inside its box, before the scale beside it, shortened with an ellipsis.
TEST(AppMapPanels, ALongNameAtTheFootEndsBeforeTheScale) {
  AtEachWindowSize({{480, 800}, {800, 480}, {800, 600}, {320, 240}, {1280, 720}},
                   [](AppDriver& d, const WindowSize& size) {
    TCommandVelmoraadv show(123, nullptr, d.App()->Engine().Pueblo().Track());
    d.App()->Engine().Visor()->EjecutaComanda(show);
    auto* info = dynamic_cast<TUserControlMapInfoCurrent*>(MapPage(d)->usercontrolMapInfoCurrent);
    ASSERT_NE(info, nullptr);
    info->Refresh();
    MapPage(d)->Refresh();
    d.After(300, [&, info](AppDriver& d2) {
      SaveFrame(d2, "foot_" + size.Name());
      ASSERT_EQ(std::string(info->lblValue->label.c_str()).rfind("Morning ride", 0), 0u) << info->lblValue->label.c_str();
      TPageMap* map = MapPage(d2);
      // The name ends inside its own box, shortened there rather than cut off by its edge:
      // no ink in the box's last four columns.
      const MapPanelsBox text = On(info->lblValue);
      bool ink = false;
      EXPECT_LE(text.r, size.width) << Name(info->lblValue);
      for (int32_t x = text.r - 4; x < std::min(text.r, size.width); x++)
        for (int32_t y = text.t; y < text.b; y++) ink |= RgbSum(FrameRgb(*d2.Offscreen(), x, y)) < 450;
      EXPECT_FALSE(ink) << Name(info->lblValue) << ": the name runs on past its box";
      if (map->boxScalebar->IsShown()) {
        EXPECT_LE(text.r, On(map->boxScalebar).l) << Name(info->lblValue) << " runs under " << Name(map->boxScalebar);
      }
    });
  });
}
