// The running program's main page, its map gadget, its themes and its language, through the
// application driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "elements/ElementIFrame.h"
#include "elements/ElementListBox.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/map/PageMain.h"
#include "engine/viewer/Visor.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

TPageMain* Main(AppDriver& d) { return d.App()->MainPage(); }

// The shown titles of the main page's data-field bar as built (after its hidden template).
std::vector<std::string> BarTitles(AppDriver& d) {
  std::vector<std::string> titles;
  TVOZADEzarerElementBox* outer = MapPage(d)->boxPolivalentDataTemplate;
  for (int32_t i = 1; i < outer->childElements.Count(); i++) {
    VectorP<TVOZADEzarerElement> all(5, 5, false);
    outer->childElements.At(i)->CollectDescendants(all, false);
    for (int32_t k = 0; k < all.Count(); k++)
      if (all.At(k)->id == "lblPolivalentDataItemTitle" && all.At(k)->visible) titles.push_back(all.At(k)->label.c_str());
  }
  return titles;
}

}  // namespace

// ---- Main page ----------------------------------------------------------------------------

TEST(AppMainPage, FramesTheMapPageInItsFramesOrientation) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMain* main = Main(d);
    ASSERT_EQ(main->frames.Count(), 1);
    TVOZADEzarerElementIFrame* frame = *main->frames.At(0);
    EXPECT_STREQ(frame->id.c_str(), "pageMap");
    ASSERT_NE(main->mapPage, nullptr);
    EXPECT_EQ(frame->innerPage, main->mapPage);
    EXPECT_TRUE(main->mapPage->landscapeOnly);  // the 800 x 600 window
    EXPECT_FALSE(main->mapPage->portraitOnly);
    EXPECT_NE(d.Find("pageMap"), nullptr);
    EXPECT_NE(main->FindById("gadgetVisor2D", false), nullptr);
    EXPECT_EQ(main->chainEnds, 1);
  });
  EXPECT_TRUE(driver.mainPageReached);
}

TEST(AppMainPage, StartUpChainWithAndWithoutInitialSteps) {
  {
    AppDriver driver(R"({"settings": {"startup.initialSteps": "stepShowSplash"}})");
    std::string stack;
    int32_t whileOpen = -1, after = -1;
    EXPECT_EQ(driver.Run("",
                         [&](AppDriver& d) {
                           stack = d.PageStack();
                           whileOpen = Main(d)->chainEnds;
                           d.Command("cancel");  // the about page: the last step is done
                           d.After(300, [&](AppDriver& dd) { after = Main(dd)->chainEnds; });
                         }),
              0);
    EXPECT_EQ(stack,
              "TPageMain pagemain 0\nTPageInitialSteps pageinitialsteps 0\nTPageHelpAbout pagehelpabout 0\n");
    EXPECT_EQ(whileOpen, 0);
    EXPECT_EQ(after, 1);
  }
  {
    AppDriver driver;
    int32_t ends = -1;
    driver.Run("", [&](AppDriver& d) { ends = Main(d)->chainEnds; });
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(driver.JournalHas("TPageInitialSteps"));
  }
}

TEST(AppMainPage, RefreshWhileShuttingDownClosesTheMainPage) {
  AppDriver driver;
  bool closed = false;
  EXPECT_EQ(driver.Run("",
                       [&](AppDriver& d) {
                         EXPECT_FALSE(d.Command("refresh") && d.UI()->exiting);  // forwarded while running
                         d.UI()->shuttingDown = true;
                         d.Command("refresh");
                         closed = Main(d)->closed && Main(d)->result;
                       }),
            0);
  EXPECT_TRUE(closed);
}

TEST(AppMainPage, ReloadsAFramedPageOncePerOrientationCrossing) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMain* main = Main(d);
    TVOZADEzarerElementIFrame* frame = *main->frames.At(0);
    const int32_t created = MapPage(d)->creations;
    // Taller than wide: the map page is reloaded in portrait, once.
    frame->width = 300;
    frame->height = 500;
    d.Command("splitterMoved");
    EXPECT_EQ(MapPage(d)->creations, created + 1);
    EXPECT_TRUE(MapPage(d)->portraitOnly);
    EXPECT_FALSE(MapPage(d)->landscapeOnly);
    EXPECT_EQ(MapPage(d)->parent, frame);
    frame->height = 600;
    d.Command("pageSizeChanged");
    EXPECT_EQ(MapPage(d)->creations, created + 1);
    // With a dialog above the main page nothing is reloaded; after it closed, the next change is.
    auto* dialog = new TTestPage(d.App(), "TPageTest", {});
    d.UI()->ShowPage(dialog);
    frame->width = 900;
    frame->height = 400;
    TVOZADEzarerCommand sized(main, "pageSizeChanged");
    main->OnCommand(sized);
    EXPECT_EQ(MapPage(d)->creations, created + 1);
    dialog->ClosePage(false);
    d.After(200, [frame, created](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->pages.Count(), 1);
      TVOZADEzarerCommand command(Main(dd), "pageSizeChanged");
      Main(dd)->OnCommand(command);
      EXPECT_EQ(MapPage(dd)->creations, created + 2);
      EXPECT_TRUE(MapPage(dd)->landscapeOnly);
      (void)frame;
    });
  });
}

TEST(AppMainPage, ForwardsUnknownCommandsAndRegisteredMessagesToTheMapPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    EXPECT_FALSE(d.Command("notAMapCommand"));
    d.Message(0x1452);  // WM_POSTIEMPOREAL
    const std::vector<std::string>& seen = MapPage(d)->received;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "notAMapCommand");
    EXPECT_EQ(seen.back(), "WM_POSTIEMPOREAL");
    EXPECT_EQ(d.UI()->NativeMessageCount(), 7);
  });
}

// ---- Map gadget ---------------------------------------------------------------------------

TEST(AppMapGadget, MarkerPointFromTheCarPositionSetting) {
  const TRectIG screen(100, 50, 500, 450);  // 400 x 400
  struct Case {
    const char* setting;
    bool landscape;
    bool rightToLeft;
    int32_t x, y;
  };
  const Case cases[] = {
      {"50;80;40;75", false, false, 300, 370}, {"50;80;40;75", true, false, 260, 350},
      {"50;80", false, false, 0, 0},           {"", false, false, 0, 0},
      {"1;2;3;4;5", true, false, 0, 0},
      // Right to left: mirrored inside the gadget's own box, not across the screen.
      {"50;80;40;75", false, true, 300, 370},  {"50;80;40;75", true, true, 340, 350},
      {"50;80", false, true, 0, 0},
  };
  for (const Case& c : cases) {
    const TPointIG p = TGadgetVisor2D::MarkerPoint(screen, c.setting, c.landscape, c.rightToLeft);
    EXPECT_EQ(p.x, c.x) << c.setting << " " << c.rightToLeft;
    EXPECT_EQ(p.y, c.y) << c.setting << " " << c.rightToLeft;
  }
}

// A right-to-left layout mirrors the map's box across the page after the gadget was placed:
// the marker, the painted map and the pointer all follow the box where it ends up.
TEST(AppMapGadget, InARightToLeftLayoutTheMarkerAndThePointerFollowTheMapsBox) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TGadgetVisor2D* g = MapPage(d)->gadget;
    TRectIG leftToRight;
    g->GetScreenRect(leftToRight);
    d.UI()->configuration.rightToLeft = true;
    Main(d)->Relayout();
    Main(d)->Invalidate();
    d.After(300, [leftToRight](AppDriver& d2) {
      TGadgetVisor2D* gadget = MapPage(d2)->gadget;
      TMapViewerLink* viewer = d2.App()->MapViewer();
      TRectIG now;
      gadget->GetScreenRect(now);
      ASSERT_NE(now.left, leftToRight.left);  // the map's box moved to the other side
      EXPECT_EQ(gadget->screenRect, now);
      EXPECT_EQ(viewer->markerPoint, TGadgetVisor2D::MarkerPoint(now, d2.UI()->configuration.carMapPosition.c_str(),
                                                                 d2.UI()->configuration.landscape, true));
      EXPECT_GT(viewer->markerPoint.x, now.left);
      EXPECT_LT(viewer->markerPoint.x, now.right);
      EXPECT_EQ(d2.App()->Engine().Visor()->GetPixelPosMobile(), viewer->markerPoint);
      // A press 10 pixels into the gadget is 10 pixels into its box on the screen.
      gadget->OnMouseDown(10, 20, 0, 0);
      EXPECT_EQ(viewer->LastPressX(), now.left + 10);
      EXPECT_EQ(viewer->LastPressY(), now.top + 20);
      bool handled = false;
      gadget->OnMouseUp(10, 20, 0, handled);
      d2.UI()->configuration.rightToLeft = false;
    });
  });
}

TEST(AppMapGadget, MarkerFollowsThe3DAndFullScreenSettings) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TCommandVelmoraadv view3D(269);  // the viewer's 3-D view
    d.App()->Engine().Visor()->EjecutaComanda(view3D);
    TGadgetVisor2D* g = MapPage(d)->gadget;
    TMapViewerLink* viewer = d.App()->MapViewer();
    const TVOZADEzarerConfiguration& config = d.UI()->configuration;
    g->fullScreen = 0;
    g->SetBounds(g->left, g->top, g->width, g->height);
    const TRectIG& r = g->screenRect;
    EXPECT_EQ(viewer->markerPoint, TGadgetVisor2D::MarkerPoint(r, config.carMapPosition3D.c_str(), true));
    EXPECT_EQ(viewer->middlePoint, TPointIG(viewer->markerPoint.x, (r.bottom - r.top) / 2 + r.top));
    g->fullScreen = 1;
    g->SetBounds(g->left, g->top, g->width, g->height);
    EXPECT_EQ(viewer->markerPoint, TGadgetVisor2D::MarkerPoint(r, config.carMapPosition3DFullScreen.c_str(), true));
    EXPECT_NE(config.carMapPosition3D, config.carMapPosition3DFullScreen);
  });
}

TEST(AppMapGadget, TapsToolModeAndInteractionModes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TGadgetVisor2D* g = MapPage(d)->gadget;
    // Without the double tap a tap raises its command at once (with it, see
    // AppMapOptions.ADoubleTapZoomsInAndATapActsOnceNoSecondTapCame).
    d.App()->Engine().Config().dobleClick.SetValor(false);
    TMapViewerLink* viewer = d.App()->MapViewer();
    const int32_t tolerance = d.App()->Engine().Config().toleranciaToque.GetValor();
    const int32_t X = g->screenRect.left, Y = g->screenRect.top;
    struct Case {
      int32_t dx;
      bool toolMode;
      int32_t mode;
      bool command;         // "switchMapView" raised
      const char* release;  // the viewer's release, or "" for none
    };
    const Case cases[] = {
        {2 * tolerance - 1, false, 0, true, "MouseUp %d,%d button 1"},
        {2 * tolerance, false, 0, false, "MouseUp %d,%d button 1"},
        {0, true, 0, false, "MouseUp %d,%d button 1"},
        {40, false, 19, true, ""},
        {0, false, 26, false, "MouseUp %d,%d button 1"},
    };
    for (const Case& c : cases) {
      d.UI()->toolMode = c.toolMode;
      d.App()->Engine().Visor()->modoInteraccion = c.mode;
      viewer->calls.clear();
      MapPage(d)->received.clear();
      g->OnMouseDown(20, 30, 0, 0);
      bool handled = false;
      g->OnMouseUp(20 + c.dx, 30, 0, handled);
      const std::vector<std::string>& seen = MapPage(d)->received;
      const bool raised = std::find(seen.begin(), seen.end(), "switchMapView") != seen.end();
      EXPECT_EQ(raised, c.command) << c.dx << " " << c.mode;
      char release[64] = "";
      if (*c.release) std::snprintf(release, sizeof(release), c.release, X + 20 + c.dx, Y + 30);
      bool found = false;
      for (const std::string& call : viewer->calls) found = found || (*release && call == release);
      EXPECT_EQ(found, *c.release != '\0') << c.dx << " " << c.mode;
      EXPECT_EQ(viewer->calls.back(), "NotifyRelease 1");
      EXPECT_EQ(viewer->LastPressX(), X + 20 + c.dx);
    }
    d.UI()->toolMode = false;
    d.App()->Engine().Visor()->modoInteraccion = 0;
  });
}

TEST(AppMapGadget, WheelDoubleTapContextMenuAndDrops) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TGadgetVisor2D* g = MapPage(d)->gadget;
    TMapViewerLink* viewer = d.App()->MapViewer();
    const TRectIG r = g->screenRect;
    char line[96];
    // Wheel: the point in screen coordinates; below the gadget, its middle.
    g->OnMouseWheel(10, 20, 120);
    std::snprintf(line, sizeof(line), "ZoomWheel -120 at %d,%d", r.left + 10, r.top + 20);
    EXPECT_EQ(viewer->calls.back(), line);
    g->OnMouseWheel(10, r.bottom - r.top + 5, -120);
    std::snprintf(line, sizeof(line), "ZoomWheel 120 at %d,%d", r.left + 10, r.top + (r.bottom - r.top) / 2);
    EXPECT_EQ(viewer->calls.back(), line);
    // Double tap, with the setting on and off.
    g->OnGesture(5, 6, 1.0);
    std::snprintf(line, sizeof(line), "MouseDblClick %d,%d", r.left + 5, r.top + 6);
    EXPECT_EQ(viewer->calls.back(), line);
    d.App()->Engine().Config().dobleClick.SetValor(false);
    const size_t calls = viewer->calls.size();
    g->OnGesture(5, 6, 1.0);
    EXPECT_EQ(viewer->calls.size(), calls);
    // Context menu: the press position changes except at the screen's corner (0, 0).
    viewer->SetLastPress(7, 8);
    viewer->SetPressOpensContext(1);
    bool handled = false;
    g->OnContextMenu(-r.left, -r.top, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(viewer->LastPressX(), 7);
    EXPECT_EQ(viewer->LastPressY(), 8);
    EXPECT_EQ(viewer->PressOpensContext(), 1);
    EXPECT_EQ(TopPage(d), "TPageContextMenu");  // the engine's context menu over the map
    DropTop(d);
    g->OnContextMenu(3, 4, handled);
    DropTop(d);
    EXPECT_EQ(viewer->LastPressX(), r.left + 3);
    EXPECT_EQ(viewer->PressOpensContext(), 0);
    // Drops: a query answers yes, no files answer no, files are opened at the drop point.
    VectorS<TStringNomFitx> none;
    VectorS<TStringNomFitx> files;
    files.Add(TStringNomFitx("/tmp/a.gpx"), -1);
    const size_t before = viewer->calls.size();
    EXPECT_TRUE(g->OnDragDrop(1, 2, &files, DString(), false));
    EXPECT_EQ(viewer->calls.size(), before);
    EXPECT_FALSE(g->OnDragDrop(1, 2, &none, DString(), true));
    EXPECT_FALSE(g->OnDragDrop(1, 2, nullptr, DString(), true));
    EXPECT_TRUE(g->OnDragDrop(1, 2, &files, DString(), true));
    std::snprintf(line, sizeof(line), "Abre_Archivos at %d,%d flags 0 /tmp/a.gpx", r.left + 1, r.top + 2);
    EXPECT_EQ(viewer->calls.back(), line);
  });
}

// ---- Themes and language -----------------------------------------------------------------

TEST(AppTheme, ThemeTable) {
  struct Case {
    const char* themeName;  // the application's
    int32_t onRoad;
    int32_t night;
    const char* first;
    const char* second;
    const char* exempt;  // the first of the four exempt names
  };
  const Case cases[] = {
      {"", 0, 0, "green", "gray", "pagemenuheaderon"},
      {"", 1, 0, "gray", "green", "pagemenuheaderoff"},
      // At night both themes are the night variants ("dark" appended), never the fallback.
      {"", 0, 1, "greendark", "graydark", "pagemenuheaderon"},
      {"gray", 0, 1, "graydark", "graydark", "pagemenuheaderoff"},
      // A theme the skin lacks: the fallback ("gray" for a named theme) stands in.
      {"blue", 0, 0, "gray", "gray", "pagemenuheaderoff"},
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    TVOZADEzarerConfiguration& ui = d.UI()->configuration;
    for (const Case& c : cases) {
      d.App()->themeName = c.themeName;
      config.modoOnRoad.SetValor(c.onRoad);
      config.modoNoche.SetValor(c.night);
      Main(d)->reloadMark = false;
      EXPECT_TRUE(d.App()->ApplyUITheme()) << c.themeName << c.onRoad << c.night;
      EXPECT_STREQ(ui.themeName.c_str(), c.first) << c.themeName << c.onRoad << c.night;
      EXPECT_STREQ(ui.secondThemeName.c_str(), c.second) << c.themeName << c.onRoad << c.night;
      ASSERT_GE(ui.theme.excludedImages.Count(), 4);
      EXPECT_STREQ(ui.theme.excludedImages.At(0)->c_str(), c.exempt);
      EXPECT_TRUE(Main(d)->reloadMark);
    }
    // A skin that fails: logged, shown, the top page still marked.
    d.App()->themeName = "";
    config.modoNoche.SetValor(0);
    const DString skins = d.UI()->skinsPath;
    d.UI()->skinsPath = "/nonexistent/skins";
    Main(d)->reloadMark = false;
    EXPECT_FALSE(d.App()->ApplyUITheme());
    EXPECT_TRUE(Main(d)->reloadMark);
    d.UI()->skinsPath = skins;
    EXPECT_TRUE(d.App()->ApplyUITheme());
  });
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].first, "Ondrel");
  EXPECT_TRUE(driver.LogHas(driver.ErrorBoxes()[0].second));
}

TEST(AppTheme, ChangeUIThemePostsTheThemeCommand) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const int32_t queued = d.UI()->GetPostedEventCount();
    EXPECT_TRUE(d.App()->ChangeUITheme("gray"));
    EXPECT_STREQ(d.App()->themeName.c_str(), "gray");
    EXPECT_EQ(d.UI()->GetPostedEventCount(), queued + 1);
    // Applied when the posted command is handled.
    EXPECT_STRNE(d.UI()->configuration.themeName.c_str(), "gray");
    d.After(300, [](AppDriver& dd) { EXPECT_STREQ(dd.UI()->configuration.themeName.c_str(), "gray"); });
  });
}

TEST(AppLanguage, MissingLanguageFontAtStartUpFallsBackToEnglish) {
  AppDriver driver(R"({"settings": {"language": 2}})");
  int32_t language = -1;
  bool faceFound = true;
  EXPECT_EQ(driver.Run("",
                       [&](AppDriver& d) {
                         language = d.App()->Engine().Config().idioma.GetValor();
                         faceFound = d.UI()->fontManager.SetDefaultFace(d.App()->Engine().ExtraFontsName(2).c_str());
                       }),
            0);
  if (faceFound) {
    EXPECT_EQ(language, 2);  // the language's font exists: nothing to fall back from
    EXPECT_TRUE(driver.ErrorBoxes().empty());
  } else {
    EXPECT_EQ(language, 0);
    ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
    EXPECT_EQ(driver.ErrorBoxes()[0].second,
              "Font file for the selected language has not been found. Application will run in english.");
  }
}

TEST(AppLanguage, FontRuleOfTheLanguageChange) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerConfiguration& ui = d.UI()->configuration;
    // A language without a font of its own: the first renderer's face, no message.
    d.App()->Engine().CambiaIdioma(1);
    d.App()->OnLanguageChanged();
    EXPECT_EQ(ui.language, 1);
    EXPECT_TRUE(ui.extraFontName.IsEmpty());
    // A language whose font is missing, once the engine runs: the engine is asked to switch
    // back to the language before (command 1517 with its number).
    d.UI()->fontManager.UseFirstRendererAsDefault();
    ui.extraFontName = "";
    d.App()->Engine().CambiaIdioma(2);
    d.App()->OnLanguageChanged();
    EXPECT_TRUE(ui.rightToLeft);
    if (!d.UI()->fontManager.SetDefaultFace(ui.extraFontName.c_str())) {
      EXPECT_TRUE(d.JournalHas("app ExecuteCommand 1517"));
    }
  });
}

TEST(AppLanguage, TheDataFieldsAreNamedInTheLanguageInForce) {
  AppDriver driver(R"({"settings": {"language": 1, "dataFields.layout": "Bar:21,47,300"}})");
  std::vector<std::string> spanish, english;
  driver.Run("", [&](AppDriver& d) {
    spanish = BarTitles(d);
    // The user switches to English on the language page: the bar follows at the map's next
    // refresh (the engine asks for one whenever its state changes).
    d.App()->ExecuteCommandNumber(199);
    auto* page = dynamic_cast<TPageChooseLanguage*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    page->lstItems->selectedIndex = 0;
    d.Command("listBoxElementSelectedIndexChanged");
    d.Command("ok");
    d.After(300, [&](AppDriver& d2) {
      Main(d2)->RefreshMap();
      english = BarTitles(d2);
    });
  });
  EXPECT_EQ(spanish, (std::vector<std::string>{"Vel.", "Pr\xC3\xB3xima"}));
  EXPECT_EQ(english, (std::vector<std::string>{"Speed", "Next"}));
}

// ---- Host hooks ----------------------------------------------------------------------------

TEST(AppHooks, HooksForwardToTheEngine) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerWinCE& ui = *d.UI();
    void* user = ui.callbackUserData;
    EXPECT_EQ(user, d.App());
    DString text("{E1}");
    ui.callbackTranslate(user, text);
    EXPECT_STREQ(text.c_str(), d.App()->Engine().Get_Idioma_GPS(1).c_str());
    ui.callbackSetSoundVolume(user, 33);
    EXPECT_EQ(ui.callbackGetSoundVolume(user), 33);
    ui.callbackSetSoundMute(user, 1);
    EXPECT_TRUE(ui.callbackGetSoundMute(user));
    ui.callbackSetBrightness(user, 44);
    EXPECT_EQ(ui.callbackGetBrightness(user), 44);
    EXPECT_FALSE(ui.callbackWakeUpClick(user));
    ui.callbackWindowPlacement(user, 1, 10, 20, 640, 480);
    EXPECT_STREQ(d.App()->Engine().Config().colocacionVentana.GetValor().c_str(), "1,10,20,640,480");
    TVOZADEzarerElement* control = ui.callbackCreateElement(user, DString("usercontrol/usercontrolVelocity"));
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->tag.c_str(), "usercontrol/usercontrolVelocity");
    delete control;
    EXPECT_EQ(ui.callbackCreateElement(user, DString("usercontrol/usercontrolSpeed")), nullptr);
    // Posted texts that nobody takes are left.
    bool handled = true;
    ui.callbackCommand(user, DString("notAPostedText"), DString(), 0, &handled, nullptr);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(ui.keysEnabled);
  });
  EXPECT_TRUE(driver.JournalHas("call SetSoundVolume(33)"));
}

TEST(AppMainPage, ReloadBuildsTheFramesAgainInPlace) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageMain* main = Main(d);
    const int32_t l = main->left, t = main->top, w = main->width, h = main->height;
    TPageMap* before = main->mapPage;
    ASSERT_NE(before, nullptr);
    const int32_t creations = before->creations;
    main->Reload();
    EXPECT_EQ(main->frames.Count(), 1);
    ASSERT_NE(main->mapPage, nullptr);
    EXPECT_EQ((*main->frames.At(0))->innerPage, main->mapPage);
    // The same map page, built once more in the new frame (what the user did there goes with it).
    EXPECT_EQ(main->mapPage, before);
    EXPECT_EQ(main->mapPage->creations, creations + 1);
    EXPECT_EQ(main->left, l);
    EXPECT_EQ(main->top, t);
    EXPECT_EQ(main->width, w);
    EXPECT_EQ(main->height, h);
    VectorP<TVOZADEzarerElement> all(5, 5, false);
    main->CollectDescendants(all, false);
    int32_t gadgets = 0;
    for (int32_t i = 0; i < all.Count(); i++) gadgets += all.At(i)->id == "gadgetVisor2D" ? 1 : 0;
    EXPECT_EQ(gadgets, 1);
  });
}

TEST(AppMapGadget, WheelAndDragThroughTheWindowReachTheViewer) {
  AppDriver driver;
  std::vector<std::string> calls;
  int32_t x = 0, y = 0;  // the map gadget's top left corner in the window
  driver.Run("", [&](AppDriver& d) {
    d.App()->MapViewer()->calls.clear();
    x = MapPage(d)->gadget->screenRect.left;
    y = MapPage(d)->gadget->screenRect.top;
    TOffscreenBackend* off = d.Offscreen();
    off->InjectWheel(x + 200, y + 200, 1);
    off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, x + 100, y + 100);
    off->InjectMouseMove(x + 140, y + 130);
    off->InjectMouseMove(x + 180, y + 160);
    off->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, x + 180, y + 160);
    d.After(300, [&](AppDriver& dd) { calls = dd.App()->MapViewer()->calls; });
  });
  auto at = [&](const char* what, int32_t dx, int32_t dy) {
    return std::string(what) + " " + std::to_string(x + dx) + "," + std::to_string(y + dy);
  };
  auto has = [&](const std::string& prefix) {
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  };
  // A notch away from the user: the elements' wheel is turned (-120) and the gadget hands the
  // viewer its opposite, at the point in screen coordinates.
  EXPECT_TRUE(has(at("ZoomWheel 120 at", 200, 200))) << ::testing::PrintToString(calls);
  EXPECT_TRUE(has(at("MouseDown", 100, 100) + " button 1")) << ::testing::PrintToString(calls);
  EXPECT_TRUE(has(at("MouseMove", 180, 160) + " button 1")) << ::testing::PrintToString(calls);
  EXPECT_TRUE(has(at("MouseUp", 180, 160) + " button 1")) << ::testing::PrintToString(calls);
}

TEST(AppMainPage, KeysReachTheMapPageWithoutLooping) {
  AppDriver driver;
  bool reached = false;
  EXPECT_EQ(driver.Run("",
                       [&](AppDriver& d) {
                         TOffscreenBackend* off = d.Offscreen();
                         for (int32_t key : {int32_t('A'), VK_LEFT, VK_DOWN, VK_TAB, VK_RETURN, VK_F1 + 4})
                           off->InjectKeyPress(key);
                         d.After(300, [&](AppDriver&) { reached = true; });
                       }),
            0);
  EXPECT_TRUE(reached);
}

TEST(AppMapPage, ZoomButtonsAndATapThroughTheWindow) {
  AppDriver driver;
  std::vector<std::string> unhandled;
  driver.Run("", [&](AppDriver& d) {
    TVOZADEzarerElement* plus = Main(d)->FindById("btnZoomIn", false);
    ASSERT_NE(plus, nullptr);
    TRectIG r;
    plus->GetScreenRect(r);
    d.App()->MapViewer()->calls.clear();
    d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    d.Offscreen()->InjectClick(200, 200);  // a tap on the map (acting once no second tap came)
    d.After(700, [&](AppDriver& dd) { unhandled = MapPage(dd)->received; });
  });
  // The zoom button runs the engine's zoom-in command through the dispatcher.
  EXPECT_TRUE(driver.JournalHas("app ExecuteCommand 101"));
  EXPECT_NE(std::find(unhandled.begin(), unhandled.end(), "zoomIn"), unhandled.end());
  EXPECT_NE(std::find(unhandled.begin(), unhandled.end(), "switchMapView"), unhandled.end());
}
