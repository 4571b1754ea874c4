// The image and text viewers, the UI engine status page and the weather page through the
// application driver.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "DibIG.h"
#include "ViewerFiles.h"
#include "common/TempFolder.h"
#include "controls/ElementImageZoomeableBox.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/viewers/PageImageViewer.h"
#include "pages/viewers/PageTextViewer.h"
#include "pages/device/PageUIEngineStatus.h"
#include "pages/viewers/PageWeather.h"
#include "usercontrols/UserControlLanes.h"

// Each test starts an AppDriver and does its work in the callback given to Run, where it opens a
// page, reads the controls of the top page and closes it again. State is checked through the page
// objects, the journal of calls and the offscreen frames. DropTop takes a page off before the next
// one is opened, since most lookups start from GetTopPage. Steps that need the page stack or the
// screen to settle are put off with After, which nests when one wait must follow another. Results
// that outlive Run are kept in variables of the test body.
TEST(AppImageViewer, DrawingsInThePlainBoxPicturesZoomableTitleFallsBack) {
  TempFolder temp("imageviewer");
  ASSERT_TRUE(WritePng(temp / "photo.png", 3000, 1000));
  WriteBytes(temp / "drawing.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\"><rect width=\"60\" height=\"30\" "
             "fill=\"#00ff00\"/></svg>");
  // Well-formed markup like the drawing above, but its path holds an arc command; the table
  // expects the error picture for it, so a drawing can fail without being malformed.
  WriteBytes(temp / "refused.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><path d=\"M1,1 A5,5 0 0 1 9,9\"/></svg>");
  AppDriver driver;
  driver.Run("", [&temp](AppDriver& d) {
    // One showing: the title passed in, the title expected on the label, the box expected (svg
    // picks the plain one), and whether that box holds the error picture.
    struct Row {
      std::string file;
      const char* title;
      const char* shownTitle;
      bool svg;
      bool error;
    };
    // An empty title falls back to the file name without its folder, so temp/drawing.svg reads
    // "drawing.svg", while a given title stays even when the picture fails. The box follows the
    // kind of file and not the outcome: the missing .jpg puts its error picture in the zoomable
    // box.
    const Row rows[] = {
        {temp / "drawing.svg", "", "drawing.svg", true, false},
        {temp / "refused.svg", "Map", "Map", true, true},
        {temp / "photo.png", "Photo", "Photo", false, false},
        {temp / "missing.jpg", "", "missing.jpg", false, true},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.file);
      d.App()->ShowPhotoViews(row.file.c_str(), row.title, 3);
      auto* v = dynamic_cast<TPageImageViewer*>(d.UI()->GetTopPage());
      ASSERT_NE(v, nullptr);
      EXPECT_STREQ(v->lblTitle->label.c_str(), row.shownTitle);
      EXPECT_EQ(v->imgImageBox->visible, row.svg);
      EXPECT_EQ(v->imgImageZoomable->visible, !row.svg);
      TVOZADEzarerElement* shown = row.svg ? v->imgImageBox : v->imgImageZoomable;
      ASSERT_NE(shown->imageBitmap, nullptr);
      // Compared by address: a failed load shows the very bitmap the page's resource manager holds
      // under this name, not a copy of it.
      EXPECT_EQ(shown->imageBitmap == v->resourceManager.GetBitmap("commonError"), row.error);
      // The drawing keeps its own width of 60, and the photo's 3000 pixels come down to 2048. The
      // error picture's size says nothing about the file, so those rows skip the check.
      if (!row.error) {
        EXPECT_EQ(shown->imageBitmap->GetWidth(), row.svg ? 60 : 2048);
      }
      DropTop(d);
    }
    // A gesture on a zoom button does not zoom; elsewhere it turns the wheel.
    d.App()->ShowPhotoViews((temp / "photo.png").c_str(), "", 3);
    auto* v = dynamic_cast<TPageImageViewer*>(d.UI()->GetTopPage());
    ASSERT_NE(v, nullptr);
    // The rectangles read below are used as gesture positions, so the controls are laid out first.
    v->Layout();
    ASSERT_TRUE(v->btnZoomIn->IsShown());
    TRectIG r;
    v->btnZoomIn->GetScreenRect(r);
    const double before = v->imgImageZoomable->zoom;
    // The centre of the button's screen rectangle, so the point surely falls on the button and the
    // zoom must stay exactly as it was.
    v->OnGesture((r.left + r.right) / 2, (r.top + r.bottom) / 2, 120);
    EXPECT_EQ(v->imgImageZoomable->zoom, before);
    v->imgImageZoomable->GetScreenRect(r);
    v->OnGesture((r.left + r.right) / 2, (r.top + r.bottom) / 2, 120);
    EXPECT_NE(v->imgImageZoomable->zoom, before);
    d.Command("markPoint");
    EXPECT_TRUE(v->imgImageZoomable->markMode);
    d.Command("viewFull");
    d.Command("refreshControls");
    EXPECT_NE(std::string(v->lblZoom->label.c_str()).find(" %"), std::string::npos);
    // The context menu opens over the viewer for the viewer's object list.
    EXPECT_TRUE(d.Command("showContextMenu"));
    EXPECT_TRUE(d.JournalHas("call GetContextMenuMapa(4096, null) -> "));
    auto* menu = dynamic_cast<TPageContextMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->contextFlags, 4096);
    // The menu reports back to the viewer under this event name, so both sender and name must be
    // set when it opens.
    EXPECT_EQ(menu->resultEvent.sender, v);
    EXPECT_STREQ(menu->resultEvent.name.c_str(), "showToolsMenuEnd");
    DropTop(d);
    // The menu was dropped first, so the command reaches the viewer. The page object is still
    // readable after it closes, which the next two checks rely on.
    d.Command("cancel");
    EXPECT_TRUE(v->closed);
    EXPECT_FALSE(v->result);
  });
}

TEST(AppTextViewer, SignpostSwitchAndTheRequestKinds) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Both controls exist in either mode; the flag decides which one is visible and receives the
    // text.
    for (bool signpost : {true, false}) {
      auto* v = new TPageTextViewer(d.App(), "Title", "A1 Orrin", signpost);
      d.UI()->ShowPage(v);
      EXPECT_STREQ(v->lblTitle->label.c_str(), "Title");
      EXPECT_EQ(v->usercontrolSignpost->visible, signpost);
      EXPECT_EQ(v->lblText->visible, !signpost);
      EXPECT_STREQ((signpost ? v->usercontrolSignpost : v->lblText)->label.c_str(), "A1 Orrin");
      DropTop(d);
    }
    // Kind 1 shows one, kind 0 closes every text viewer with false.
    d.App()->ShowTextViews("one", "T1", 1);
    d.App()->ShowTextViews("two", "T2", 2);
    // The description lists the title before the text, whereas ShowTextViews takes the text first.
    EXPECT_EQ(TopPage(d), "TPageTextViewer(\"T2\", \"two\", false)");
    // Held before kind 0 is sent, because the result has to be read from this page once it is
    // closed.
    auto* second = d.UI()->GetTopPage();
    d.App()->ShowTextViews("", "", 0);
    EXPECT_TRUE(second->closed);
    EXPECT_FALSE(second->result);
    // Closing marks the pages at once, but the stack is counted only after a wait; a count of 1
    // leaves just the main page, so "one" is gone as well as "two".
    d.After(100, [](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->pages.Count(), 1);
      // Kind 4 is modal: it returns once the viewer closed.
      dd.After(100, [](AppDriver& d3) {
        // Queued before the modal call below, because that call does not return until its viewer
        // closes; this step runs inside it and does the closing.
        auto* top = dynamic_cast<TPageTextViewer*>(d3.UI()->GetTopPage());
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->modal);
        d3.Command("cancel");
      });
      // A cancelled modal viewer returns 0, and by then its page has already left the stack.
      EXPECT_EQ(dd.App()->ShowTextViews("modal", "M", 4), 0);
      EXPECT_EQ(dd.UI()->pages.Count(), 1);
    });
  });
}

TEST(AppUIEngineStatus, SectionsInOrderAndEveryPageOfTheStack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // A picture held by the map page counts for the main page.
    ASSERT_NE(d.App()->MainPage()->mapPage, nullptr);
    const std::string picture =
        std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/engine/bitmaps/adjuntoMirador.png";
    ASSERT_NE(d.App()->MainPage()->mapPage->resourceManager.GetBitmap(picture.c_str(), true), nullptr);
    // Puts a page between the main page and the status page, so the listing has three entries
    // whose order can be checked.
    d.App()->ShowTextViews("a", "first", 1);
    d.App()->ExecuteCommandNumber(577);
    auto* page = dynamic_cast<TPageUIEngineStatus*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(d.UI()->pages.Count(), 3);
    TVOZADEzarerWinCE& e = *d.UI();
    const TVOZADEzarerConfiguration& c = e.configuration;
    const std::string text = page->lblMessage->label.c_str();
    // The golden text from the test engine's values (the memory counts are checked apart).
    const std::string head = "VOZADEzarer\n* GetDebugMemoryUsed: ";
    // A search limited to position 0 is a prefix test. The number after this head varies from run
    // to run, so the comparison resumes at the next line.
    ASSERT_EQ(text.rfind(head, 0), 0u);
    const size_t afterMemory = text.find("\n* shutingDown: ");
    ASSERT_NE(afterMemory, std::string::npos);
    const std::string scale = c.skinScale == 1.0f ? "1.00" : "";
    std::string golden = "\n* shutingDown: 0\n* windowStatus: " + std::to_string(e.windowMode) +
#ifdef NDEBUG
                         "\n* debug: 0"
#else
                         "\n* debug: 1"
#endif
                         "\n* width: " + std::to_string(c.screenWidth) +
                         "\n* height: " + std::to_string(c.screenHeight) + "\n* scale: " + scale +
                         "\n* idLang: " + std::to_string(c.language) + "\n* bpp: 32\n* ppi: 96.00\n* ppiDefault: 96.00" +
                         "\n* autoScalePPI: " + (c.scaleByDpi ? "1" : "0") +
                         "\n* autoScaleRes: " + (c.scaleByScreenSize ? "1" : "0") +
                         "\n* landscape: " + (c.landscape ? "1" : "0") + "\n* rtl: 0" +
                         "\n* rotation: 0\n* fontManager Memory used: ";
    // Only as many characters as the golden text has are compared; it stops just before the font
    // manager's memory figure, which varies.
    EXPECT_EQ(text.substr(afterMemory, golden.size()), golden);
    const size_t pages = text.find("\n\nPAGES\n* resources: ");
    ASSERT_NE(pages, std::string::npos);
    std::string skin = std::string("\n\nSKIN\n* name: ") + c.skinName.c_str() + "\n* theme: " + c.themeName.c_str() +
                       "\n* theme2: " + c.secondThemeName.c_str() + "\n* version: " + std::to_string(c.skinVersion) +
                       "\n* title: " + c.title.c_str() + "\n* author: " + c.author.c_str() +
                       "\n* bitmapExtension: " + c.bitmapExtension.c_str() + "\n* defaultSkinName: " +
                       c.defaultSkinName.c_str() + "\n* defaultSkinTheme: " +
                       "\n* embeddedFontNames: LiberationSans-Regular.ttf\n* fontName: Liberation Sans" +
                       "\n* fontSizeIncrement: 0\n* fontSizeIncrementRTL: 0\n* requiredVersion: " +
                       std::to_string(c.requiredSkinVersion) +
                       "\n\nCAPABILITIES\n* HasHardwareKeyboard: " + (e.HasHardwareKeyboard() ? "1" : "0") +
                       "\n* HasHardwareKeyboardMultiplexed: " + (e.HasHardwareKeyboardMultiplexed() ? "1" : "0") +
                       "\n* HasHardwareMouse: 1\n* HasHardwareMouseTouchScreen: 0" +
                       "\n* HasHardwareMouseTouchScreenDouble: " + (e.HasHardwareMouseTouchScreenDouble() ? "1" : "0") +
                       "\n* IsOpenGlRequired: 0\n* CanCalibrateTouchScreen: " + (e.CanCalibrateTouchScreen() ? "1" : "0") +
                       "\n\nPATHS\n* skinsPath: " + e.skinsPath.c_str() + "\n* soundsPath: " + e.soundsPath.c_str() +
                       "\n* tempPath: " + e.tempPath.c_str() + "\n";
    const size_t skinAt = text.find("\n\nSKIN\n");
    ASSERT_NE(skinAt, std::string::npos);
    // The tail is taken without a length, so anything written after the tempPath line fails here.
    EXPECT_EQ(text.substr(skinAt), skin);
    // The stack, bottom first, each with its resources; the main page counts its map page's.
    const std::string stack = text.substr(pages, skinAt - pages);
    // The two groups capture the main page's resource count and bytes; the other figures need only
    // be digits. The match must cover the whole slice, so an extra, absent or misplaced page
    // fails.
    const std::regex lines(
        "\n\nPAGES\n\\* resources: [0-9]+ res \\([0-9]+ bytes\\)\n\\* pageMain: ([0-9]+) res \\(([0-9]+) bytes\\)\n"
        "\\* pageTextViewer: [0-9]+ res \\([0-9]+ bytes\\)\n\\* pageUIEngineStatus: [0-9]+ res \\([0-9]+ bytes\\)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(stack, m, lines)) << stack;
    TPageMain* main = d.App()->MainPage();
    ASSERT_NE(main->mapPage, nullptr);
    // The map page is not listed on its own, so the main page's figure must be the sum of both
    // resource managers.
    EXPECT_EQ(std::stoi(m[1]), main->resourceManager.resources.Count() + main->mapPage->resourceManager.resources.Count());
    EXPECT_GE(std::stoi(m[1]), 1);
    // A floor of 460800 bytes, 480 by 320 at three bytes a pixel, which the picture loaded into
    // the map page has to account for.
    EXPECT_GE(std::stoi(m[2]), 480 * 320 * 3);
  });
}

TEST(AppWeather, RequestsGoStraightToTheViewerAndTheForecastOpens) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The counts and absences checked below are meant for this page alone, so entries left from
    // the start are dropped.
    TEngineJournal::Global().Clear();
    auto* page = new TPageWeather(d.App());
    // Showing the page already sends the request: with no wait in between, the forecast is on top
    // when this returns.
    d.UI()->ShowPage(page);
    EXPECT_FALSE(page->btnOk->enabled);
    EXPECT_EQ(page->focusedElement, page->btnCancel);
    EXPECT_EQ(d.JournalIndex("app ExecuteCommand"), -1);  // the dispatcher sees nothing
    EXPECT_TRUE(d.JournalHas("command 174 \"\" -> 1"));
    // The stand-in answers with its forecast in a text view.
    auto* forecast = dynamic_cast<TPageTextViewer*>(d.UI()->GetTopPage());
    ASSERT_NE(forecast, nullptr);
    EXPECT_STREQ(forecast->title.c_str(), "Weather");
    TPuntoCoord point;
    // The expected text is rebuilt from the current position, or from the centre of the view when
    // there is none; a different point would give a different forecast.
    if (!d.App()->Engine().GetPosicionActual(point)) point = d.App()->Engine().Visor()->GetCentroVista();
    const DString expected = TVisor_Velmora_Comun::PronosticoTiempo(point, std::time(nullptr) / 86400);
    EXPECT_STREQ(forecast->text.c_str(), expected.c_str());
    EXPECT_EQ(std::string(expected.c_str()).rfind("Forecast for ", 0), 0u);
    // In another language the forecast reads in it: its title, days, skies and winds.
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(1));
    // Days count from 1 January 1970, a Thursday, so day 4 is Monday the 5th and the text must
    // hold "lunes".
    const std::string spanish = TVisor_Velmora_Comun::PronosticoTiempo(point, 4).c_str();  // a Monday
    // Switched back before the text is examined, so the pages opened later run in the first
    // language again.
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(0));
    EXPECT_EQ(spanish.rfind("Previsi\xC3\xB3n para ", 0), 0u) << spanish;
    EXPECT_NE(spanish.find("\nlunes: "), std::string::npos) << spanish;
    for (const char* english : {"Forecast", "sunny", "cloudy", "rain", "showers", "fog", "wind", " to ", "Monday"})
      EXPECT_EQ(spanish.find(english), std::string::npos) << english << " in " << spanish;
    // "ok" asks again and keeps the page (the second forecast over the first).
    EXPECT_TRUE(Send(page, "ok"));
    EXPECT_EQ(TEngineJournal::Global().Count("command 174 \"\" -> 1"), 2);
    EXPECT_FALSE(page->closed);
    // Closing the forecast ends the weather with false: one step back to where it was asked.
    DropTop(d);
    // Two forecasts are stacked now. Dropping the upper one leaves the weather page open; only
    // when the last one goes does it close.
    EXPECT_FALSE(page->closed);
    DropTop(d);
    // The closed page is still the top of the stack at this moment, so being closed and having
    // left the stack are separate states.
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    // "cancel" closes it with false too.
    auto* again = new TPageWeather(d.App());
    d.UI()->ShowPage(again);
    EXPECT_TRUE(Send(again, "cancel"));
    EXPECT_TRUE(again->closed);
    EXPECT_FALSE(again->result);
    EXPECT_EQ(d.JournalIndex("app ExecuteCommand"), -1);
  });
  // The forecast is the same for the same point and day, and differs between days.
  const TPuntoCoord p(-27.99, 46.0);
  EXPECT_STREQ(TVisor_Velmora_Comun::PronosticoTiempo(p, 20000).c_str(),
               TVisor_Velmora_Comun::PronosticoTiempo(p, 20000).c_str());
  EXPECT_STRNE(TVisor_Velmora_Comun::PronosticoTiempo(p, 20000).c_str(),
               TVisor_Velmora_Comun::PronosticoTiempo(p, 20001).c_str());
}

TEST(AppTextViewer, TheSignpostControlDrawsTheText) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* v = new TPageTextViewer(d.App(), "Sign", "A1 Orrin", true);
    d.UI()->ShowPage(v);
    ASSERT_NE(dynamic_cast<TUserControlSignpost*>(v->usercontrolSignpost), nullptr);
    // Taken before the wait, so a higher count later proves that a frame was presented with the
    // page on screen.
    const int32_t frames = d.Offscreen()->PresentCount();
    d.After(200, [v, frames](AppDriver& dd) {
      ASSERT_GT(dd.Offscreen()->PresentCount(), frames);
      TRectIG r;
      v->usercontrolSignpost->GetScreenRect(r);
      ASSERT_GT(r.right - r.left, 0);
      ASSERT_GT(r.bottom - r.top, 0);
      // The sign's own colours within the control, on the page's white.
      int32_t coloured = 0;
      // The mask drops the top byte, so a pixel counts as coloured when its red, green or blue
      // differs from white.
      for (int32_t y = r.top; y < r.bottom; y++)
        for (int32_t x = r.left; x < r.right; x++)
          if ((dd.Offscreen()->FramePixel(x, y) & 0xFFFFFF) != 0xFFFFFF) coloured++;
      EXPECT_GT(coloured, 100);
    });
  });
}

// The weather page is shown under the forecast, which covers the screen. When the forecast
// closes, the frame is the weather card over the map, as a full repaint draws it, not the card
// over what the forecast left in the window.
TEST(AppWeather, ClosingTheForecastShowsTheCardOverTheMap) {
  AppDriver driver;
  driver.SetWindowSize(480, 800);
  std::vector<uint8_t> afterClose, repainted;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(174);
    d.After(500, [&](AppDriver& d2) {
      EXPECT_NE(d2.PageStack().find("TPageTextViewer"), std::string::npos) << d2.PageStack();
      d2.Offscreen()->InjectKeyPress(0x1B);
      d2.After(500, [&](AppDriver& d3) {
        EXPECT_EQ(d3.PageStack().find("TPageTextViewer"), std::string::npos) << d3.PageStack();
        // Copied before the repaint is asked for; the other order would compare two full repaints
        // and hide anything stale.
        afterClose = d3.Offscreen()->FramePixels();
        d3.UI()->Invalidate(1);
        // Read right after Invalidate with no wait, so the repaint has to be finished when that
        // call returns.
        repainted = d3.Offscreen()->FramePixels();
      });
    });
  });
  // Stays empty if the innermost step never ran, which would otherwise let the comparison pass on
  // two empty frames.
  ASSERT_FALSE(afterClose.empty());
  ASSERT_EQ(afterClose.size(), repainted.size());
  size_t differing = 0;
  // Four bytes a pixel, of which the first three are compared.
  for (size_t i = 0; i < afterClose.size(); i += 4)
    if (afterClose[i] != repainted[i] || afterClose[i + 1] != repainted[i + 1] || afterClose[i + 2] != repainted[i + 2])
      differing++;
  // The clock may tick between the two frames; a stale forecast differs over most of the map.
  EXPECT_LT(differing, afterClose.size() / 4 / 50);
}
