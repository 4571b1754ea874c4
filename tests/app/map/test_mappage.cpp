// The map page through the application driver: its commands, tool mode, the tool bars, the
// refresh, the data-field bars, the view memory and the tool-bar popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "WindowSizes.h"
#include "FixtureSkins.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "engine/Fields.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetPolivalentDataItem.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/map/PageMapToolbar.h"
#include "offscreen/OffscreenBackend.h"
#include "usercontrols/UserControlGraficas.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

TConfig& Config(AppDriver& d) { return d.App()->Engine().Config(); }

bool MappageHas(const std::vector<std::string>& list, const char* text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The gadgets of the normal bar's current build (the clone after the hidden template).
std::vector<TGadgetPolivalentDataItem*> BarGadgets(TPageMap* map, int32_t* clones = nullptr) {
  std::vector<TGadgetPolivalentDataItem*> found;
  TVOZADEzarerElementBox* outer = map->boxPolivalentDataTemplate;
  if (clones) *clones = outer->childElements.Count() - 1;
  for (int32_t i = 1; i < outer->childElements.Count(); i++) {
    VectorP<TVOZADEzarerElement> all(5, 5, false);
    outer->childElements.At(i)->CollectDescendants(all, false);
    for (int32_t k = 0; k < all.Count(); k++)
      if (auto* g = dynamic_cast<TGadgetPolivalentDataItem*>(all.At(k))) found.push_back(g);
  }
  return found;
}

// The chart view decides its visibility from its data at every refresh and paint; the view
// cases set it themselves: the page forgets the chart while they run.
struct ChartViewHeld {
  explicit ChartViewHeld(TPageMap* map_, bool shown) : map(map_), view(map_->usercontrolGraficas_2011B), chart(map_->chart) {
    map->usercontrolGraficas_2011B = nullptr;
    map->chart = nullptr;
    view->visible = shown;
  }
  ~ChartViewHeld() {
    map->usercontrolGraficas_2011B = view;
    map->chart = chart;
  }
  TPageMap* map;
  TVOZADEzarerElement* view;
  TUserControlGraficas_2011B* chart;
};

void SetSpeed(AppDriver& d, double value) {
  TValCampo speed;
  speed.numero = value;
  d.App()->Engine().Valores().SetEscenario(21, speed);
}

}  // namespace

// ---- Page and commands ---------------------------------------------------------------------

TEST(AppMapPage, CreateBuildsTheGadgetsBarsAndToolBar) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    ASSERT_NE(map->gadget, nullptr);
    EXPECT_EQ(map->gadget->parent, map->boxGadgetVisor2D);
    EXPECT_EQ(map->gadget->onCommand, "switchMapView");
    ASSERT_NE(map->nextManoeuvre, nullptr);
    EXPECT_EQ(map->nextManoeuvre->parent, map->boxNextManuobre);
    ASSERT_NE(map->nextDistance, nullptr);
    ASSERT_NE(dynamic_cast<TGadgetPolivalentDataItem*>(map->nextDistance), nullptr);
    EXPECT_EQ(static_cast<TGadgetPolivalentDataItem*>(map->nextDistance)->field, 300);
    EXPECT_EQ(map->timerInterval, 2000u);
    EXPECT_FALSE(map->boxOndrelAds->visible);
    EXPECT_FALSE(map->ctmContextMenu->visible);
    // The off-road tool-bar list fills the main tool bar (items are inserted before the
    // overflow button).
    const int32_t commands = d.App()->Engine().comandasToolbarOffRoad.Count();
    ASSERT_GT(commands, 0);
    int32_t items = 0;
    for (int32_t i = 0; i < map->tlbMainToolBar->childElements.Count(); i++) {
      auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(map->tlbMainToolBar->childElements.At(i));
      if (item && item->commandItem) items++;
    }
    EXPECT_GT(items, 0);
    EXPECT_TRUE(map->btnChangeViewButtons->visible);
    EXPECT_EQ(map->btnNavigationMenu->image, "pageMainButtonMenuIcon2");
    EXPECT_NE(map->btnNavigationMenu->imageBitmap, nullptr);
    // The default layout's bar: speed, heading, next distance.
    std::vector<int32_t> fields;
    for (TGadgetPolivalentDataItem* g : BarGadgets(map)) fields.push_back(g->field);
    EXPECT_EQ(fields, (std::vector<int32_t>{21, 47, 300}));
  });
}

TEST(AppMapPage, RecentFilesRunTheirCommandAndRegisteredMessagesRunTheirs) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    SendAsItself(map, "openRecentFile3");
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 513"));
    SendAsItself(map, "openRecentFile");
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 510"));
    SendAsItself(map, "WM_SD_CHANGED");
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 2611"));
    SendAsItself(map, "bluetoothOn");
    EXPECT_TRUE(map->unhandled.empty() || map->unhandled.back() != "bluetoothOn");
    SendAsItself(map, "noSuchCommand");
    EXPECT_EQ(map->unhandled.back(), "noSuchCommand");
    // The API message goes to the viewer with its two integers.
    d.Message(0x4522, 7, 9);
    EXPECT_TRUE(d.JournalHas("viewer: Ejec_Velmora_API(7, 9) -> 0"));
  });
}

TEST(AppMapPage, ClosingTheWindowAsksTheQuitCommand) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerCommand close(nullptr, "WM_CLOSE");
    MapPage(d)->OnCommand(close);
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 506"));
    d.UI()->Exit();
  });
}

TEST(AppMapPage, SwitchMapViewToggleAndForceToolMode) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    SendAsItself(map, "switchMapView", "forceToolMode");
    SendAsItself(map, "switchMapView", "forceToolMode");
    EXPECT_TRUE(d.UI()->toolMode);
    EXPECT_EQ(map->sliderTop->layoutCardIndex, 1);
    EXPECT_EQ(map->sliderTop->sliderKind, TVOZADEzarerElementSliderBox::kVerticalShowHideInverted);
    EXPECT_EQ(map->sliderBottom->sliderKind, TVOZADEzarerElementSliderBox::kVerticalShowHide);
    SendAsItself(map, "switchMapView");
    EXPECT_FALSE(d.UI()->toolMode);
    const int32_t before = map->sliderTop->layoutCardIndex;
    SendAsItself(map, "switchMapView");
    SendAsItself(map, "switchMapView");
    EXPECT_FALSE(d.UI()->toolMode);
    EXPECT_EQ(map->sliderTop->layoutCardIndex, before);
    // Without map interaction nothing changes.
    Config(d).interaccionMapa.SetValor(false);
    SendAsItself(map, "switchMapView");
    EXPECT_FALSE(d.UI()->toolMode);
  });
}

// Holding the map opens its context menu and nothing else: the release that ends the long press
// does not also bring the tool bars out, as a tap does.
TEST(AppMapPage, HoldingTheMapOpensOnlyTheContextMenu) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRectIG g;
    MapPage(d)->gadget->GetScreenRect(g);
    const int32_t x = (g.left + g.right) / 2, y = (g.top + g.bottom) / 2;
    ASSERT_FALSE(d.UI()->toolMode);
    using Button = TOffscreenBackend::TMouseButton;
    d.Offscreen()->InjectMouseButton(Button::Left, true, x, y);
    d.After(900, [x, y](AppDriver& dd) {
      dd.Offscreen()->InjectMouseButton(Button::Left, false, x, y);
      dd.After(300, [x, y](AppDriver& d3) {
        EXPECT_NE(d3.PageStack().find("TPageContextMenu"), std::string::npos) << d3.PageStack();
        EXPECT_FALSE(d3.UI()->toolMode) << "the tool bars stayed away";
        DropAll(d3);
        // A tap still brings them out (once no second tap made it a double tap).
        d3.After(300, [x, y](AppDriver& d4) {
          d4.Offscreen()->InjectClick(x, y);
          d4.After(700, [](AppDriver& d5) { EXPECT_TRUE(d5.UI()->toolMode) << d5.PageStack(); });
        });
      });
    });
  });
}

// Stop navigation gives the banner's room to the map at once: no empty manoeuvre banner waits
// for the map's next refresh, and the banner's clock and menu button stand over the map.
TEST(AppMapPage, StopNavigationShowsThePlainBarAtOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    map->Refresh();
    ASSERT_TRUE(d.App()->Engine().Navegacion_Activada());
    ASSERT_TRUE(map->boxNavigationNextDistance->visible);
    d.App()->ExecuteCommandNumber(235);
    EXPECT_FALSE(d.App()->Engine().Navegacion_Activada());
    EXPECT_FALSE(map->boxNavigationNextDistance->visible) << "the banner of no manoeuvre";
    EXPECT_FALSE(map->sliderTop->visible);
    EXPECT_TRUE(map->boxMapCorner->visible);
    EXPECT_TRUE(map->btnMapCornerMenu->visible);
  });
}

TEST(AppMapPage, EscapePutsTheToolBarsAwayAndLeavesFollowingOn) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SendAsItself(MapPage(d), "switchMapView", "forceToolMode");
    ASSERT_TRUE(d.UI()->toolMode);
    d.Offscreen()->InjectKeyPress(27);
    d.After(300, [](AppDriver& d2) {
      EXPECT_FALSE(d2.UI()->toolMode);
      EXPECT_FALSE(d2.JournalHas("app ExecuteCommand 2512"));
      // Following the position is on: Escape leaves it on.
      d2.Offscreen()->InjectKeyPress(27);
      d2.After(300, [](AppDriver& d3) {
        EXPECT_FALSE(d3.UI()->toolMode);
        EXPECT_FALSE(d3.JournalHas("app ExecuteCommand 2512"));
      });
    });
  });
}

TEST(AppMapPage, ToolModeEndsAfterThreeIdleSecondsOnly) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVOZADEzarerWinCE* ui = d.UI();
    SendAsItself(map, "switchMapView", "forceToolMode");
    const uint32_t now = ui->GetTicks();
    struct Case {
      uint32_t sinceSwitch, sinceInput;
      bool overflowOpen;
      bool stays;
    };
    const Case cases[] = {
        {3500, 100, false, true},    // the user keeps touching the screen
        {1000, 5000, false, true},   // switched a moment ago
        {3500, 5000, true, true},    // the overflow menu is open
        {3500, 5000, false, false},  // idle: back to the normal bars
    };
    for (const Case& c : cases) {
      ui->toolMode = true;
      map->lastToolModeSwitch = now - c.sinceSwitch;
      ui->lastInputTime = now - c.sinceInput;
      if (c.overflowOpen) {
        TVOZADEzarerElementMenuItem* more = map->tlbMainToolBar->moreButton;
        ASSERT_NE(more, nullptr);
        ASSERT_GT(more->childElements.Count(), 0);
        map->ShowPopup(more->childElements.At(0));
      }
      const bool open = map->tlbMainToolBar->IsOverflowMenuOpen();
      map->OnTimer();
      EXPECT_EQ(ui->toolMode, c.stays) << c.sinceSwitch << " " << c.sinceInput << " open " << open;
      if (c.overflowOpen) map->CloseAllPopups();
    }
  });
}

TEST(AppMapPage, MuteTwiceRestoresTheSoundAndShowsBothMessages) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    const bool muted = d.UI()->GetSoundMute();
    SendAsItself(map, "muteOnOff");
    EXPECT_NE(d.UI()->GetSoundMute(), muted);
    EXPECT_EQ(map->lblAutoHideMessage->label, d.UI()->Translate(muted ? "{G157}" : "{G156}"));
    EXPECT_TRUE(map->boxAutoHideMessage->visible);
    SendAsItself(map, "muteOnOff");
    EXPECT_EQ(d.UI()->GetSoundMute(), muted);
    EXPECT_EQ(map->btnMute->pressed, muted ? 1 : 0);
    EXPECT_EQ(map->lblAutoHideMessage->label, d.UI()->Translate(muted ? "{G156}" : "{G157}"));
  });
}

TEST(AppMapPage, ContextRequestsAndTheWheel) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    // A data-field request from a box without a gadget opens nothing.
    Send(map, "showGadgetPolivalentDataFieldContextMenu", "", map->boxMenu);
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    // From a bar item: the menu of its field.
    TGadgetPolivalentDataItem* first = BarGadgets(map).at(0);
    Send(map, "showGadgetPolivalentDataFieldContextMenu", "", first->parent);
    ASSERT_EQ(d.UI()->pages.Count(), 2);
    d.UI()->GetTopPage()->ClosePage(false);
    // The wheel at a page point reaches the viewer at the same window point.
    TRectIG page;
    map->GetScreenRect(page);
    const TRectIG g = map->gadget->screenRect;
    d.App()->MapViewer()->calls.clear();
    map->OnMouseWheel(g.left - page.left + 30, g.top - page.top + 40, 120);
    char line[64];
    std::snprintf(line, sizeof(line), "ZoomWheel -120 at %d,%d", g.left + 30, g.top + 40);
    ASSERT_FALSE(d.App()->MapViewer()->calls.empty());
    EXPECT_EQ(d.App()->MapViewer()->calls.back(), line);
  });
}

TEST(AppMapPage, ToolBarListBySettingsAndTheMiniToolBar) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVelmoraEngineInterface& e = d.App()->Engine();
    EXPECT_EQ(map->ToolbarCommands(), &e.comandasToolbarOffRoad);
    Config(d).perfilRouting.SetValor(0, 3);
    EXPECT_EQ(map->ToolbarCommands(), &e.comandasToolbarRouting3);
    Config(d).modoOnRoad.SetValor(1);
    EXPECT_EQ(map->ToolbarCommands(), &e.comandasToolbarOnRoad);
    Config(d).modoOnRoad.SetValor(0);
    Config(d).perfilRouting.SetValor(0, 0);
    // The mini tool bar: five fixed commands, each with its picture; the navigation box and the
    // data bar stay.
    Config(d).miniToolbar.SetValor(true);
    SendAsItself(map, "loadToolbarButtons");
    EXPECT_TRUE(map->tlbInferiorToolBar->visible);
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < map->tlbInferiorToolBar->childElements.Count(); i++)
      if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(map->tlbInferiorToolBar->childElements.At(i)))
        if (item->commandItem) numbers.push_back(static_cast<TItemComanda*>(item->commandItem)->comanda);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int32_t>{12, 193, 202, 2480, 3007}));
    for (int32_t i = 0; i < map->tlbInferiorToolBar->childElements.Count(); i++) {
      auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(map->tlbInferiorToolBar->childElements.At(i));
      if (item && item->commandItem) {
        EXPECT_NE(item->imageBitmap, nullptr) << item->label.c_str();
      }
    }
    map->Refresh();
    EXPECT_TRUE(map->boxNavigation->visible);
    EXPECT_TRUE(map->boxPolivalentDataTemplate->visible);
    EXPECT_TRUE(map->btnChangeView->visible);
    Config(d).miniToolbar.SetValor(false);
    SendAsItself(map, "loadToolbarButtons");
    EXPECT_FALSE(map->tlbInferiorToolBar->visible);
    // An empty tool-bar list: no items, no view-buttons switch.
    TVectorComandas& off = e.comandasToolbarOffRoad;
    TVectorComandas saved("saved");
    saved.CopiaDe(off);
    off.Vacia();
    SendAsItself(map, "loadToolbarButtons");
    EXPECT_FALSE(map->btnChangeViewButtons->visible);
    off.CopiaDe(saved);
    SendAsItself(map, "loadToolbarButtons");
    EXPECT_TRUE(map->btnChangeViewButtons->visible);
  });
}

TEST(AppMapPage, DarknessSkinRunsTheControlPageOnTheFirstLoadOnly) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    d.After(200, [](AppDriver& dd) {
      TPageMap* map = MapPage(dd);
      ASSERT_NE(map, nullptr);
      EXPECT_TRUE(MappageHas(map->received, "load"));
      EXPECT_FALSE(MappageHas(map->received, "showControlPage"));  // a later reload
      dd.App()->MainPage()->loaded = false;                  // as on the first load
      SendAsItself(map, "load");
      EXPECT_TRUE(MappageHas(map->received, "showControlPage"));
      EXPECT_TRUE(dd.JournalHas("app ExecuteCommand 615"));
      // The status texts of darkness skins follow the track state; another state leaves them.
      ASSERT_NE(map->imgStatusItemIcon, nullptr);
      ASSERT_NE(map->lblStatusTriplog, nullptr);
      struct Case {
        int32_t state;
        const char* key;
        const char* icon;
      };
      const Case cases[] = {{1, "{H1108}", "Triplog_Status/rec"},
                            {-1, "{H1109}", "Triplog_Status/pause"},
                            {0, "{H1110}", "Triplog_Status/stop"},
                            {7, "{H1110}", "Triplog_Status/stop"}};
      for (const Case& c : cases) {
        Config(dd).estadoGrabacionTrack.SetValor(c.state);
        map->Refresh();
        EXPECT_EQ(map->lblStatusTriplog->label, dd.UI()->Translate(c.key)) << c.state;
        EXPECT_EQ(map->imgStatusItemIcon->image, c.icon) << c.state;
        EXPECT_NE(map->imgStatusItemIcon->imageBitmap, nullptr) << c.state;
      }
      EXPECT_FALSE(map->lblStatusHour->label.IsEmpty());
      // The track button shows the pause picture while a track records, else the record one.
      Config(dd).estadoGrabacionTrack.SetValor(0);
      map->Refresh();
      EXPECT_EQ(map->btnTrackPause->image, "commonCommand453");
      Config(dd).estadoGrabacionTrack.SetValor(1);
      map->Refresh();
      EXPECT_EQ(map->btnTrackPause->image, "pageStatusTrackPause");
      EXPECT_NE(map->btnTrackPause->imageBitmap, nullptr);
    });
  });
}

// ---- Refresh -------------------------------------------------------------------------------

TEST(AppMapPageRefresh, DataBarList) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    struct Case {
      const char* list;
      bool databar, zooms, infoCurrent, bottom;
    };
    const Case cases[] = {
        {"505", false, true, false, false},
        {"", false, false, false, false},
        {"abc,,501,9999,0x1F6", false, false, true, false},  // 0x1F6 is 502
        {"500,506", true, false, false, true},
    };
    for (const Case& c : cases) {
      Config(d).barrasDatos.SetValor(DString(c.list));
      map->Refresh();
      EXPECT_EQ(map->boxDatabar->visible, c.databar) << c.list;
      EXPECT_EQ(map->sliderBox->visible, c.databar) << c.list;
      EXPECT_EQ(map->btnZoomIn->visible, c.zooms) << c.list;
      EXPECT_EQ(map->btnZoomOut->visible, c.zooms) << c.list;
      EXPECT_EQ(map->boxInfocurrent->visible, c.infoCurrent) << c.list;
      EXPECT_EQ(map->boxBottomBar->visible, c.bottom) << c.list;
      EXPECT_EQ(map->boxChangeView->visible, c.databar && !d.UI()->toolMode) << c.list;
    }
    EXPECT_TRUE(map->boxInfoNext->visible == false);
  });
}

TEST(AppMapPageRefresh, SpeedLock) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVOZADEzarerWinCE* ui = d.UI();
    const DString lock = ui->Translate("{H301}");
    auto runs551 = [&d]() {
      int32_t n = 0;
      for (const std::string& line : d.Journal()) n += line == "app ExecuteCommand 551";
      return n;
    };
    auto runs547 = [&d]() {
      int32_t n = 0;
      for (const std::string& line : d.Journal()) n += line == "app ExecuteCommand 547";
      return n;
    };
    // Limit 0: never.
    SetSpeed(d, 120);
    map->Refresh();
    EXPECT_EQ(runs551(), 0);
    Config(d).limiteBloqueoVelocidad.SetValor(50.0);
    SetSpeed(d, 49.9);
    map->Refresh();
    EXPECT_EQ(runs551(), 0);
    SetSpeed(d, 50);
    ui->inputLocked = false;
    map->Refresh();
    EXPECT_EQ(runs551(), 1);
    EXPECT_EQ(ui->lockText, lock);
    // Below the limit again: this rule's lock is released.
    ui->inputLocked = true;
    SetSpeed(d, 10);
    const int32_t released = runs547();
    map->Refresh();
    EXPECT_EQ(runs547(), released + 1);
    // A lock of another part of the system stays.
    ui->inputLocked = true;
    ui->lockText = "another lock";
    map->Refresh();
    EXPECT_EQ(runs547(), released + 1);
    ui->inputLocked = false;
  });
}

TEST(AppMapPageRefresh, OneRebuildPerRotationAndTheViewCounter) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVOZADEzarerConfiguration& config = d.UI()->configuration;
    map->Refresh();
    const int32_t builds = map->barBuilds;
    config.landscape = !config.landscape;
    map->Refresh();
    const int32_t afterTurn = map->barBuilds;
    EXPECT_GE(afterTurn - builds, 2);  // both bars
    map->Refresh();
    EXPECT_EQ(map->barBuilds, afterTurn);
    config.landscape = !config.landscape;
    map->Refresh();
    // The view counter: with the chart hidden two views remain (the trip data, the scale).
    ChartViewHeld held(map, false);
    map->sliderBox->layoutCardIndex = 0;
    map->Refresh();
    EXPECT_EQ(map->btnChangeView->label, "1/2");
    SendAsItself(map, "changeView");
    EXPECT_EQ(map->btnChangeView->label, "2/2");
    EXPECT_EQ(Config(d).indicesVistas.GetValor(), "2|0");
    SendAsItself(map, "chageViewButtons");
    EXPECT_EQ(Config(d).indicesVistas.GetValor(), "2|1");
  });
}

// The data views never repeat the foot nor show an empty strip: while the scale view shows,
// the foot's scale bar steps aside; no view of the shipped skin leaves the data column empty.
// A skin that has the view hiding the data fields keeps it in landscape only: in portrait the
// fields always stay, so the view would be an empty strip (the counter leaves it out and a
// stored index on it moves on).
TEST(AppMapPageRefresh, DataViewsRepeatNothingAndShowSomething) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVOZADEzarerConfiguration& config = d.UI()->configuration;
    ChartViewHeld held(map, false);
    TVOZADEzarerElement* scaleView = map->sliderBox->FindById("boxViewScaleStatus", false);
    ASSERT_NE(scaleView, nullptr);
    EXPECT_EQ(map->sliderBox->FindById("boxHidePolivalentDataTemplateContainer", false), nullptr);
    const int32_t scaleIndex = map->sliderBox->childElements.Find(scaleView);
    for (bool landscape : {false, true}) {
      SCOPED_TRACE(landscape);
      config.landscape = landscape;
      map->sliderBox->layoutCardIndex = 0;
      map->Refresh();
      ASSERT_TRUE(map->boxScalebar->visible);
      EXPECT_EQ(map->btnChangeView->label, "1/2");
      map->sliderBox->layoutCardIndex = scaleIndex;
      map->Refresh();
      EXPECT_FALSE(map->boxScalebar->visible) << "two scale bars";
      EXPECT_EQ(map->btnChangeView->label, "2/2");
    }
  });
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    d.After(200, [](AppDriver& dd) {
      TPageMap* map = MapPage(dd);
      ASSERT_NE(map, nullptr);
      TVOZADEzarerElement* hideView = map->sliderBox->FindById("boxHidePolivalentDataTemplateContainer", false);
      ASSERT_NE(hideView, nullptr);
      const int32_t hideIndex = map->sliderBox->childElements.Find(hideView);
      for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        dd.UI()->configuration.landscape = landscape;
        map->sliderBox->layoutCardIndex = hideIndex;
        map->Refresh();
        EXPECT_EQ(map->sliderBox->layoutCardIndex == hideIndex, landscape);
        EXPECT_EQ(hideView->visible, landscape);
      }
    });
  });
}

TEST(AppMapPageRefresh, ViewSliderRuleWithShownAndHiddenTargets) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVOZADEzarerElementSliderBox* s = map->sliderBox;
    ChartViewHeld held(map, false);
    // Rule 2's only target, view 1, is the chart, hidden here: the slider stays.
    Config(d).reglaSlider.SetValor(2);
    s->layoutCardIndex = 2;
    map->Refresh();
    ASSERT_FALSE(s->childElements.At(1)->visible);
    EXPECT_EQ(s->layoutCardIndex, 2);
    // Rule 1 with both targets hidden: the slider stays where it is.
    Config(d).reglaSlider.SetValor(1);
    s->childElements.At(2)->visible = false;  // view 1 (the chart) is hidden already
    s->layoutCardIndex = 0;
    map->Refresh();
    EXPECT_EQ(s->layoutCardIndex, 0);
    // Rule 1 with view 2 shown: the slider goes to it.
    s->childElements.At(2)->visible = true;
    map->Refresh();
    EXPECT_EQ(s->layoutCardIndex, 2);
    // Rule 2 with view 1 shown: the slider goes to view 1.
    s->childElements.At(1)->visible = true;
    Config(d).reglaSlider.SetValor(2);
    s->layoutCardIndex = 0;
    map->Refresh();
    EXPECT_EQ(s->layoutCardIndex, 1);
  });
}

// ---- Data-field bars and view memory -------------------------------------------------------

TEST(AppMapPageBars, LayoutItemsBuildTheirGadgets) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    d.UI()->configuration.landscape = false;
    struct Case {
      const char* layout;
      std::vector<int32_t> fields;
    };
    const Case cases[] = {
        {"Bar_2:21,47;Trip:2,3", {21, 47}},
        {"21,47,300", {21, 47, 300}},
        {":21,300", {21, 300}},
        {"-", {}},
        {"", {}},
        {"x:21,junk,-1,0x0A", {21, -1, 10}},
    };
    for (const Case& c : cases) {
      Config(d).camposLayout.SetValor(0, DString(c.layout));
      SendAsItself(map, "loadPolivalentDataFields");
      int32_t clones = 0;
      std::vector<int32_t> fields;
      for (TGadgetPolivalentDataItem* g : BarGadgets(map, &clones)) fields.push_back(g->field);
      EXPECT_EQ(fields, c.fields) << c.layout;
      EXPECT_LE(clones, 1) << c.layout;
    }
    // Fields 21 and 47 in portrait: one row of two; the heading has no title or units and
    // margins 2, 3, 0, 0; titles in the long form.
    Config(d).camposLayout.SetValor(0, DString("Bar_2:21,47"));
    SendAsItself(map, "loadPolivalentDataFields");
    SendAsItself(map, "loadPolivalentDataFields");
    int32_t clones = 0;
    std::vector<TGadgetPolivalentDataItem*> gadgets = BarGadgets(map, &clones);
    EXPECT_EQ(clones, 1);
    ASSERT_EQ(gadgets.size(), 2u);
    auto* container = static_cast<TVOZADEzarerElementBox*>(map->boxPolivalentDataTemplate->childElements.At(1));
    EXPECT_EQ(container->layoutColumns, 2);
    EXPECT_EQ(container->layoutRows, 1);
    TVOZADEzarerElement* heading = gadgets[1];
    EXPECT_EQ(heading->margin.left, 2);
    EXPECT_EQ(heading->margin.top, 3);
    EXPECT_EQ(heading->margin.right, 0);
    EXPECT_EQ(heading->margin.bottom, 0);
    auto* headingItem = static_cast<TVOZADEzarerElementBox*>(heading->parent);
    EXPECT_FALSE(headingItem->FindById("lblPolivalentDataItemTitle", false)->visible);
    EXPECT_FALSE(headingItem->FindById("lblUnits", false)->visible);
    EXPECT_EQ(headingItem->onContextMenuCommand, "showGadgetPolivalentDataFieldContextMenu");
    DString longName;
    Nombre_Campo(21, longName, 1);
    auto* speedItem = static_cast<TVOZADEzarerElementBox*>(gadgets[0]->parent);
    EXPECT_EQ(speedItem->FindById("lblPolivalentDataItemTitle", false)->label, longName);
    // Three fields without a head: short titles.
    Config(d).camposLayout.SetValor(0, DString("21,47,300"));
    SendAsItself(map, "loadPolivalentDataFields");
    DString shortName;
    Nombre_Campo(21, shortName, 2);
    speedItem = static_cast<TVOZADEzarerElementBox*>(BarGadgets(map).at(0)->parent);
    EXPECT_EQ(speedItem->FindById("lblPolivalentDataItemTitle", false)->label, shortName);
    // A bar whose item template is gone builds an empty container and does not stop.
    auto* containerTemplate = static_cast<TVOZADEzarerElementBox*>(map->boxPolivalentDataTemplate->childElements.At(0));
    containerTemplate->RemoveAllChildren();
    SendAsItself(map, "loadPolivalentDataFields");
    EXPECT_TRUE(BarGadgets(map, &clones).empty());
    EXPECT_EQ(clones, 1);
  });
}

// Each routing mode and the ANT+ switch keep a layout of their own; whichever is in force, the
// bar shows it at the next refresh, also when the switch came without news to the page (the
// menu's mode buttons, a setting written elsewhere), and after switching back.
TEST(AppMapPageBars, TheBarFollowsTheLayoutInForce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TConfig& config = Config(d);
    config.modoOnRoad.SetValor(0);
    config.antPlus.SetValor(false);
    config.camposLayout.SetValor(0, DString("Bar:21,300,41"));
    config.camposLayout.SetValor(1, DString("Bar:21,47,300"));
    config.camposLayoutANT.SetValor(0, DString("Bar:23"));
    map->Refresh();
    auto fields = [map]() {
      std::vector<int32_t> out;
      for (TGadgetPolivalentDataItem* g : BarGadgets(map)) out.push_back(g->field);
      return out;
    };
    struct Step {
      int32_t onRoad;
      bool antPlus;
      std::vector<int32_t> shown;
    };
    const Step steps[] = {{1, false, {21, 47, 300}}, {0, false, {21, 300, 41}}, {0, true, {23}},
                          {0, false, {21, 300, 41}}};
    for (const Step& step : steps) {
      config.modoOnRoad.SetValor(step.onRoad);
      config.antPlus.SetValor(step.antPlus);
      map->Refresh();
      EXPECT_EQ(fields(), step.shown) << step.onRoad << " " << step.antPlus;
      EXPECT_STREQ(d.App()->Engine().LayoutCampos().GetValor().c_str(),
                   step.antPlus ? "Bar:23" : step.onRoad ? "Bar:21,47,300" : "Bar:21,300,41");
    }
    // Nothing changed: no further build.
    const int32_t builds = map->barBuilds;
    map->Refresh();
    EXPECT_EQ(map->barBuilds, builds);
  });
}

TEST(AppMapPageBars, RestoringTheViewIndices) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    const int32_t last = map->sliderBox->childElements.Count() - 1;
    const int32_t lastButtons = map->sliderBoxButtons->childElements.Count() - 1;
    struct Case {
      const char* saved;
      int32_t box, buttons;
    };
    const Case cases[] = {
        {"2|1", 2, 1}, {"a|b", 0, 0}, {"-3|0", 0, 0}, {"99|99", last, lastButtons}, {"5|0", last, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
      map->sliderBox->layoutCardIndex = 0;
      map->sliderBoxButtons->layoutCardIndex = 0;
      Config(d).indicesVistas.SetValorTexto(c.saved);
      map->RestoreViewIndices();
      EXPECT_EQ(map->sliderBox->layoutCardIndex, c.box) << c.saved;
      EXPECT_EQ(map->sliderBoxButtons->layoutCardIndex, c.buttons) << c.saved;
    }
  });
}

// A skin whose slider has the view that hides the data fields: in landscape, restoring onto
// it clears the data-template flag.
TEST(AppMapPageBars, RestoringOntoTheHideViewInLandscape) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    d.After(200, [](AppDriver& dd) {
      TPageMap* map = MapPage(dd);
      ASSERT_NE(map, nullptr);
      const int32_t last = map->sliderBox->childElements.Count() - 1;
      dd.UI()->configuration.landscape = true;
      Config(dd).indicesVistas.SetValorTexto((std::to_string(last) + "|0").c_str());
      map->RestoreViewIndices();
      EXPECT_EQ(map->sliderBox->childElements.At(last)->id, "boxHidePolivalentDataTemplateContainer");
      EXPECT_EQ(map->dataTemplate, 0);
      Config(dd).indicesVistas.SetValorTexto("0|0");
      map->RestoreViewIndices();
      EXPECT_EQ(map->dataTemplate, 1);
    });
  });
}

TEST(AppMapPage, PhotoView) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    auto* box = static_cast<TVOZADEzarerElementBox*>(map->boxMainFotoView);
    map->ShowMainPhotoView("/nowhere/a.png", "line one\nline two", 1, false);
    EXPECT_TRUE(box->visible);
    EXPECT_EQ(box->childElements.Count(), 2);  // the label and the image
    EXPECT_EQ(d.App()->MainPage()->photoShown, 1);
    map->ShowMainPhotoView("/nowhere/a.png", "big", 2, true);
    EXPECT_EQ(box->childElements.Count(), 4);  // two spacers around the label and the image
    map->ShowMainPhotoView("/nowhere/a.png", "", 1, false);
    EXPECT_EQ(box->childElements.Count(), 1);
    SendAsItself(map, "hideMainFotoView");
    EXPECT_FALSE(box->visible);
    EXPECT_EQ(box->childElements.Count(), 0);
    EXPECT_EQ(d.App()->MainPage()->photoShown, 0);
  });
}

// ---- Tool-bar popup ------------------------------------------------------------------------

TEST(AppMapToolbar, ClosingResultsAndAnUnconfirmedExit) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& e = d.App()->Engine();
    auto* popup = new TPageMapToolbar(d.App(), MapPage(d)->ToolbarCommands());
    d.UI()->ShowPage(popup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->commands, &e.comandasToolbarOffRoad);
    EXPECT_GT(popup->mnuMenu->childElements.Count(), 0);
    d.Command("cancel");
    EXPECT_TRUE(popup->closed);
    EXPECT_FALSE(popup->result);
    d.After(100, [](AppDriver& dd) {
      TVelmoraEngineInterface& e2 = dd.App()->Engine();
      auto* again = new TPageMapToolbar(dd.App(), &e2.comandasToolbarOffRoad);
      dd.UI()->ShowPage(again);
      dd.Command("zarnEngine_datosModificados");
      EXPECT_TRUE(again->closed);
      EXPECT_TRUE(again->result);
      dd.After(100, [](AppDriver& d3) {
        TVelmoraEngineInterface& e3 = d3.App()->Engine();
        auto* third = new TPageMapToolbar(d3.App(), &e3.comandasToolbarOffRoad);
        d3.UI()->ShowPage(third);
        // An exit the viewer does not confirm: the popup stays, the page below hears it.
        e3.Visor()->FijaConfirmaSalida(false);
        TItemComanda quit(506);
        TVOZADEzarerElementMenuItem item;
        item.commandItem = &quit;
        TVOZADEzarerCommand end(nullptr, "someCommandEnd", static_cast<void*>(&item));
        MapPage(d3)->received.clear();
        third->OnCommand(end);
        EXPECT_FALSE(third->closed);
        EXPECT_TRUE(end.handled);
        EXPECT_TRUE(MappageHas(MapPage(d3)->received, "someCommandEnd"));
        // Any other command with an object closes it with 1.
        TItemComanda other(12);
        item.commandItem = &other;
        TVOZADEzarerCommand end2(nullptr, "someCommandEnd", static_cast<void*>(&item));
        third->OnCommand(end2);
        EXPECT_TRUE(third->closed);
        EXPECT_TRUE(third->result);
        item.commandItem = nullptr;
      });
    });
  });
}

TEST(AppMapPage, MenuButtonAndTheViewMessages) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    // The menu button opens the main menu, which returns "refresh" to the map page.
    SendAsItself(map, "showMenu");
    TVOZADEzarerElementPage* menu = d.UI()->GetTopPage();
    ASSERT_NE(menu, map->GetPage());
    EXPECT_EQ(menu->resultEvent.name, "refresh");
    EXPECT_EQ(menu->resultEvent.sender, map);
    menu->ClosePage(false);
    // The 3-D switch names the mode it reached; auto-centre has its own message.
    SendAsItself(map, "change3Dmode");
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 269"));
    const bool threeD = map->btn3D->visible || map->btn3DPlus->visible;
    EXPECT_NE(threeD, map->btn2D->visible);
    EXPECT_EQ(map->lblAutoHideMessage->label, d.UI()->Translate(threeD ? "{R156}" : "{G134}"));
    // Auto-centre says which way it went, each time.
    for (int i = 0; i < 2; i++) {
      SendAsItself(map, "changeAutoCenter");
      EXPECT_TRUE(d.JournalHas("app ExecuteCommand 2512"));
      const bool on = d.App()->Engine().Visor()->GetAutoCentro();
      EXPECT_EQ(map->lblAutoHideMessage->label, d.UI()->Translate(on ? "{H1940}" : "{H1941}")) << i;
      EXPECT_NE(map->lblAutoHideMessage->label, d.UI()->Translate("{R153}"));
    }
  });
}

// The menu buttons a user sees on the top bar: shown themselves and every box around them.
std::vector<std::string> ShownMenuButtons(TPageMap* map) {
  std::vector<std::string> shown;
  TVOZADEzarerElement* bar = map->GetPage()->FindById("boxTopNavigation", true);
  if (!bar) return {"no top bar"};
  VectorP<TVOZADEzarerElement> all(5, 5, false);
  bar->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* e = all.At(i);
    if (e->onCommand != "showMenu") continue;
    bool seen = true;
    for (TVOZADEzarerElement* up = e; up && up != bar->parent; up = up->parent) seen = seen && up->visible;
    if (seen) shown.push_back(e->id.c_str());
  }
  return shown;
}

// The top bar holds one menu button at a time, with and without the navigation's bars and in
// the full-screen map.
TEST(AppMapPage, TheTopBarShowsOneMenuButton) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    d.Offscreen()->Clock().Advance(1000);
    d.App()->Engine().Visor()->Pulso();
    map->Refresh();
    ASSERT_TRUE(map->boxNavigationNextDistance->visible) << "the demo drive is guided";
    EXPECT_EQ(ShownMenuButtons(map), std::vector<std::string>{"btnNavigationMenu"}) << "navigating";
    d.App()->ExecuteCommandNumber(235);  // stop navigation: the plain bar
    d.Offscreen()->Clock().Advance(1000);
    d.App()->Engine().Visor()->Pulso();
    map->Refresh();
    ASSERT_FALSE(map->boxNavigationNextDistance->visible);
    EXPECT_EQ(ShownMenuButtons(map).size(), 1u) << "plain bar";
    SendAsItself(map, "showFullScreenSoft");
    map->Refresh();
    EXPECT_EQ(ShownMenuButtons(map).size(), 1u) << "plain bar, full-screen map";
    SendAsItself(map, "showFullScreenSoft");
    map->Refresh();
    EXPECT_EQ(ShownMenuButtons(map).size(), 1u) << "plain bar again";
  });
}

// The elements the map's context menus were asked for, in order (a place's is the viewer's
// point record).
static std::string MapMenus(AppDriver& d) {
  std::string out;
  const std::string head = "call GetContextMenuMapa(";
  for (const std::string& line : d.Journal()) {
    if (line.rfind(head, 0) != 0) continue;
    const size_t comma = line.find(", ", head.size());
    const size_t close = line.find(") -> ", comma);
    if (comma == std::string::npos || close == std::string::npos) continue;
    out += (out.empty() ? "" : ",") + line.substr(comma + 2, close - comma - 2);
  }
  return out;
}

// A right click on the map shows the menu of what lies under the pointer: an element's own
// menu on the element, the map's menu for a place elsewhere, whatever was selected before
// (a settings group, a track far away).
TEST(AppMapPage, TheRightClickMenuIsAboutWhatLiesUnderThePointer) {
  AppDriver driver;
  std::vector<std::string> journals;
  driver.Run("", [&](AppDriver& d) {
    TPageMap* map = MapPage(d);
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    ASSERT_NE(viewer, nullptr);
    const TRectIG g = map->gadget->screenRect;
    // A point over an element and one over nothing, from a grid over the map.
    TPointIG onElement(-1, -1), onPlace(-1, -1);
    TElementoGPS* element = nullptr;
    // Clear of the button columns at the sides.
    for (int32_t y = g.top + 60; y < g.bottom - 60 && !(element && onPlace.x >= 0); y += 6)
      for (int32_t x = g.left + 80; x < g.right - 100; x += 6) {
        viewer->SetFocus_Objeto_Coords(TPointIG(x, y), false);  // holds what lies there
        TElementoGPS* e = viewer->GetElementoRetenido();
        if (e == viewer->GetPuntoRegistro()) e = nullptr;
        if (e && !element && e->TienePunto()) element = e, onElement = TPointIG(x, y);
        if (!e && onPlace.x < 0) onPlace = TPointIG(x, y);
      }
    ASSERT_NE(element, nullptr);
    ASSERT_GE(onPlace.x, 0);
    const std::string name = element->GetNombre().c_str();
    viewer->SetObjetoSeleccionado(element, -1, false);  // selected before: the element
    d.Offscreen()->InjectMouseMove(onPlace.x, onPlace.y);
    d.Offscreen()->InjectClick(onPlace.x, onPlace.y, TOffscreenBackend::TMouseButton::Right);
    d.After(400, [&, onElement, name](AppDriver& d2) {
      const std::string place = d2.App()->Engine().Visor()->GetPuntoRegistro()->GetNombre().c_str();
      EXPECT_EQ(MapMenus(d2), place) << "a place: the map's menu";
      d2.UI()->GetTopPage()->ClosePage(false);
      d2.After(300, [&, onElement, name](AppDriver& d3) {
        d3.Offscreen()->InjectMouseMove(onElement.x, onElement.y);
        d3.Offscreen()->InjectClick(onElement.x, onElement.y, TOffscreenBackend::TMouseButton::Right);
        d3.After(400, [&, name](AppDriver& d4) {
          const std::string menus = MapMenus(d4);
          EXPECT_EQ(menus.substr(menus.rfind(',') + 1), name);
          EXPECT_NE(d4.PageStack().find("TPageContextMenu"), std::string::npos) << d4.PageStack();
        });
      });
    });
  });
}

// The tool bar's overflow list is a white card whatever the buttons it holds: its rows (which
// paint no background of their own) never show the map through them.
TEST(AppMapPage, TheOverflowListOfTheToolBarHasABackground) {
  AppDriver driver;
  driver.SetWindowSize(320, 240);
  driver.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    SendAsItself(map, "switchMapView", "forceToolMode");
    map->Layout();
    TVOZADEzarerElementMenuItem* more = map->tlbMainToolBar->moreButton;
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->visible) << "the bar overflows at this size";
    ASSERT_GT(more->childElements.Count(), 0);
    auto* list = dynamic_cast<TVOZADEzarerElementMenu*>(more->childElements.At(0));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->childElements.Count(), 0);
    const TVOZADEzarerBackground& card = list->backgrounds[TVOZADEzarerElement::kStateNormal];
    EXPECT_EQ(card.kind, TVOZADEzarerBackground::Colour);
    EXPECT_EQ(card.colour.value & 0xFFFFFFu, 0xFFFFFFu);
  });
}

// The view counter counts the same views whatever the bar holds: a fourth field on the bar,
// or the bar built again after a change of language, leaves the chart view in the round.
TEST(AppMapPageRefresh, TheViewCountStaysWhenTheBarChanges) {
  AtEachWindowSize({{480, 800}, {1024, 600}}, [](AppDriver& d, const WindowSize&) {
    d.After(3000, [](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      const std::string before = map->btnChangeView->label.c_str();
      d2.App()->Engine().LayoutCampos().SetValorTexto("Bar:21,47,300,41");
      d2.App()->NotifyDataModified(nullptr, 0);
      d2.After(1500, [before](AppDriver& d3) {
        TPageMap* m = MapPage(d3);
        EXPECT_EQ(BarGadgets(m).size(), 4u);
        EXPECT_EQ(std::string(m->btnChangeView->label.c_str()), before);
        d3.App()->Engine().Config().idioma.SetValor(1);
        d3.After(1500, [before](AppDriver& d4) {
          EXPECT_EQ(std::string(MapPage(d4)->btnChangeView->label.c_str()), before);
        });
      });
    });
  });
}

namespace {

// The map page's panels that full screen must leave whole: the left panel's data cells, the
// view button ("1/3"), the top bar with its arrow, distance, next road, clock and menu button.
// Each listed as "<id> <width>x<height>" when shown with a size inside the page, else "<id>
// hidden" or "<id> outside".
std::string FullScreenPanels(TPageMap* map) {
  std::string out;
  TVOZADEzarerElementPage* page = map->GetPage();
  for (const char* id : {"boxPolivalentDataTemplate", "btnChangeView", "boxNavigation", "boxNextManuobre",
                         "boxNavigationNextDistance", "usercontrolMapInfoNext", "lblTime", "btnNavigationMenu"}) {
    TVOZADEzarerElement* e = map->FindById(id, true);
    out += id;
    if (!e || !e->IsShown()) {
      out += " hidden\n";
      continue;
    }
    TRectIG r;
    e->GetScreenRect(r);
    const bool inside = r.left >= 0 && r.top >= 0 && r.right <= page->width && r.bottom <= page->height &&
                        r.right > r.left && r.bottom > r.top;
    out += inside ? " shown\n" : " outside\n";
  }
  return out;
}

// Taps the element's centre (the tap arrives with the driver's next events).
void FullScreenTap(AppDriver& d, TVOZADEzarerElement* e) {
  TRectIG r;
  e->GetScreenRect(r);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

constexpr const char* kFullScreenAllShown =
    "boxPolivalentDataTemplate shown\nbtnChangeView shown\nboxNavigation shown\nboxNextManuobre shown\n"
    "boxNavigationNextDistance shown\nusercontrolMapInfoNext shown\nlblTime shown\nbtnNavigationMenu shown\n";

}  // namespace

// The tool bar's full-screen button (on road, navigating, 1280 x 720, a maximised window) is
// F11's full screen: the window covers the screen, the page and its map grow to it and every
// panel stays whole. The next start opens in full screen, whole; the button then brings back
// the maximised window.
TEST(AppMapPage, TheFullScreenButtonIsTheWindowsFullScreenWithEveryPanelWhole) {
  const char* settings = "window.mode=2\nmode.onRoad=1\n";
  std::string saved;
  {
    AppDriver first;
    first.SetScreen(1280, 720);
    std::ofstream(first.AppData() + "/brevane.cfg") << settings;
    first.Run("", [](AppDriver& d) {
      TPageMap* map = MapPage(d);
      d.Offscreen()->Clock().Advance(1000);
      d.App()->Engine().Visor()->Pulso();
      map->Refresh();
      ASSERT_TRUE(map->boxNavigationNextDistance->visible) << "the demo drive is guided";
      EXPECT_EQ(FullScreenPanels(map), kFullScreenAllShown) << "maximised";
      const int32_t mapHeight = map->gadget->height;
      FullScreenTap(d, map->gadget);  // the tool bars come, once no second tap came
      d.After(700, [mapHeight](AppDriver& d2) {
        TPageMap* map = MapPage(d2);
        ASSERT_TRUE(d2.UI()->toolMode);
        TVOZADEzarerElement* button = map->FindById("btnFullScreen", true);
        ASSERT_TRUE(button && button->IsShown());
        FullScreenTap(d2, button);
        d2.After(5000, [mapHeight](AppDriver& d3) {  // the tool bars have gone again
          TPageMap* map = MapPage(d3);  // the page is built again for the new size
          const TWinRect client = d3.Offscreen()->ClientOnScreen();
          EXPECT_EQ(d3.UI()->windowMode, 3);
          EXPECT_EQ(client.Width(), 1280);
          EXPECT_EQ(client.Height(), 720);
          TVOZADEzarerElementPage* page = map->GetPage();
          EXPECT_EQ(page->width, 1280);
          EXPECT_EQ(page->height, 720);
          EXPECT_GT(map->gadget->height, mapHeight) << "the map grows";
          EXPECT_EQ(FullScreenPanels(map), kFullScreenAllShown) << "full screen";
        });
      });
    });
    std::ifstream in(first.AppData() + "/brevane.cfg");
    saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(saved.find("window.mode=3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("screen.width=1280"), std::string::npos) << saved;
  EXPECT_NE(saved.find("screen.height=720"), std::string::npos) << saved;
  // The next start.
  AppDriver second;
  second.SetScreen(1280, 720);
  std::ofstream(second.AppData() + "/brevane.cfg") << saved;
  second.Run("", [](AppDriver& d) {
    TPageMap* map = MapPage(d);
    d.Offscreen()->Clock().Advance(1000);
    d.App()->Engine().Visor()->Pulso();
    map->Refresh();
    EXPECT_EQ(d.UI()->windowMode, 3);
    EXPECT_EQ(d.Offscreen()->ClientOnScreen().Width(), 1280);
    EXPECT_EQ(d.Offscreen()->ClientOnScreen().Height(), 720);
    EXPECT_EQ(FullScreenPanels(map), kFullScreenAllShown) << "after the restart";
    FullScreenTap(d, map->gadget);
    d.After(700, [](AppDriver& d2) {
      TPageMap* map = MapPage(d2);
      TVOZADEzarerElement* button = map->FindById("btnFullScreen", true);
      ASSERT_TRUE(button && button->IsShown());
      FullScreenTap(d2, button);
      d2.After(5000, [](AppDriver& d3) {
        TPageMap* map = MapPage(d3);
        EXPECT_EQ(d3.UI()->windowMode, 2) << "back to the maximised window";
        EXPECT_LT(d3.Offscreen()->ClientOnScreen().Height(), 720);
        EXPECT_EQ(FullScreenPanels(map), kFullScreenAllShown) << "maximised again";
      });
    });
  });
}

// F11 on a window that covers its screen already changes no size, yet the marker takes its
// full-screen place as after the tool bar's button, and its own place again after F11.
TEST(AppMapPage, TheMarkerTakesItsFullScreenPlaceWhenNoSizeChanges) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    TGadgetVisor2D* g = MapPage(d)->gadget;
    const TVOZADEzarerConfiguration& config = d.UI()->configuration;
    ASSERT_NE(config.carMapPosition, config.carMapPositionFullScreen);
    EXPECT_EQ(d.App()->MapViewer()->markerPoint,
              TGadgetVisor2D::MarkerPoint(g->screenRect, config.carMapPosition.c_str(), true));
    d.Offscreen()->InjectKeyPress(0x7A);  // F11
    d.After(1500, [](AppDriver& d2) {
      MapPage(d2)->Refresh();  // as at the engine's next news of the drive
      TGadgetVisor2D* full = MapPage(d2)->gadget;
      const TVOZADEzarerConfiguration& c2 = d2.UI()->configuration;
      EXPECT_EQ(d2.UI()->windowMode, 3);
      EXPECT_EQ(d2.Offscreen()->ClientOnScreen().Width(), 800);
      EXPECT_EQ(d2.App()->MapViewer()->markerPoint,
                TGadgetVisor2D::MarkerPoint(full->screenRect, c2.carMapPositionFullScreen.c_str(), true))
          << "full screen";
      d2.Offscreen()->InjectKeyPress(0x7A);
      d2.After(1500, [](AppDriver& d3) {
        MapPage(d3)->Refresh();
        TGadgetVisor2D* back = MapPage(d3)->gadget;
        EXPECT_EQ(d3.UI()->windowMode, 1);
        EXPECT_EQ(d3.App()->MapViewer()->markerPoint,
                  TGadgetVisor2D::MarkerPoint(back->screenRect, d3.UI()->configuration.carMapPosition.c_str(), true))
            << "the normal window";
      });
    });
  });
}
