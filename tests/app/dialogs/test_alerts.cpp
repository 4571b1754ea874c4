// The alarm popup and the download question through the application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "FramePicture.h"
#include "UserControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementLabel.h"
#include "engine/TestDriver.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/device/PageDevice.h"
#include "pages/dialogs/PageAlert.h"
#include "window/VOZADEzarerWinCE.h"

TEST(AppAlerts, PopupTextColoursAndDuration) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const struct {
      int32_t kind;
      const char* rich;
      uint32_t colour;
    } rows[] = {
        {0, "\\zarnrichtext;\\b;\\color:#0000FF;120\\color:reset;\\fontsize:-----------------------------------------------; km/h", 0xFF0000},
        {1, "\\zarnrichtext;\\b;\\color:#FF0000;120\\color:reset;\\fontsize:-----------------------------------------------; km/h", 255},
        {2, "\\zarnrichtext;\\b;\\color:#000000;120\\color:reset;\\fontsize:-----------------------------------------------; km/h", 0},
    };
    for (const auto& row : rows) {
      d.App()->ShowAlertBox("Speed", "120", "km/h", row.kind);
      TPageAlertPopup* alert = Top<TPageAlertPopup>(d);
      ASSERT_NE(alert, nullptr);
      int32_t open = 0;  // a new popup closes the old one
      for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
        if (dynamic_cast<TPageAlertPopup*>(d.UI()->pages.At(i)) && !d.UI()->pages.At(i)->closed) open++;
      EXPECT_EQ(open, 1);
      EXPECT_STREQ(alert->lblMessage->label.c_str(), row.rich) << row.kind;
      EXPECT_EQ(static_cast<uint32_t>(alert->lblValor->foregrounds[TVOZADEzarerElement::kStateNormal]), row.colour);
      EXPECT_STREQ(alert->lblTitulo->label.c_str(), "Speed");
      EXPECT_FALSE(alert->coversScreen);
      EXPECT_EQ(alert->NeedsTicks(), 1);
    }
    // Keys go on to the pages below.
    TPageAlertPopup* alert = Top<TPageAlertPopup>(d);
    bool handled = true, handled2 = false;
    alert->OnKeyDown(13, handled, handled2);
    EXPECT_FALSE(handled);
    // Closes after the 10 seconds of the setting.
    d.After(9000, [](AppDriver& dd) { EXPECT_NE(Top<TPageAlertPopup>(dd), nullptr); });
    d.After(10600, [](AppDriver& dd) { EXPECT_EQ(Top<TPageAlertPopup>(dd), nullptr) << dd.PageStack(); });
  });
}

TEST(AppAlerts, NegativeDurationStaysUntilTouched) {
  AppDriver driver(R"({"settings": {"alert.seconds": -1}})");
  driver.Run("", [](AppDriver& d) {
    d.App()->ShowAlertBox("Speed", "50", "km/h", 0);
    // Commands the popup passes to the page below (which opens nothing for them) leave it.
    d.Command("showToolsMenuEnd");
    d.Command("viewRDSTuner");
    d.After(60000, [](AppDriver& dd) {
      ASSERT_NE(Top<TPageAlertPopup>(dd), nullptr);
      dd.Command("cancelTouch");
      dd.After(100, [](AppDriver& d3) { EXPECT_EQ(Top<TPageAlertPopup>(d3), nullptr); });
    });
  });
}

TEST(AppAlerts, PopupPassesItsTwoCommandsToTheBottomPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // A recorder stands in for the main page at the bottom; another lies right below the popup.
    auto* bottom = new TRecorderPage(d.App(), "pageBottom");
    d.UI()->pages.Insert(bottom, 0);
    auto* below = new TRecorderPage(d.App(), "pageBelow");
    d.UI()->ShowPage(below);
    d.App()->ShowAlertBox("Speed", "50", "km/h", 0);
    TPageAlertPopup* alert = Top<TPageAlertPopup>(d);
    ASSERT_NE(alert, nullptr);
    const struct {
      const char* name;
      bool handled;
    } rows[] = {{"showToolsMenu", true}, {"centerOrShowDataPage", true}, {"zoomIn", false}};
    for (const auto& row : rows) {
      TVOZADEzarerCommand command(nullptr, row.name);
      command.argument = "arg";
      alert->OnCommand(command);
      EXPECT_EQ(command.handled, row.handled) << row.name;
    }
    EXPECT_EQ(bottom->received, (std::vector<std::string>{"showToolsMenu|arg|0|null", "centerOrShowDataPage|arg|0|null"}));
    EXPECT_TRUE(below->received.empty());
    EXPECT_EQ(Top<TPageAlertPopup>(d), alert);  // the popup stays
    DropTop(d);
    d.UI()->ClosePage(below, false);
    delete below;
    d.UI()->pages.Remove(d.UI()->pages.Find(bottom));
    delete bottom;
  });
}

TEST(AppAlerts, DownloadQuestionHidesAnEmptySize) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    for (const char* size : {"12 MB", ""}) {
      auto* page = new TPageAlertDownload(d.App(), "Alps map", size);
      d.UI()->ShowPage(page);
      EXPECT_STREQ(page->lblName->label.c_str(), "Alps map");
      EXPECT_EQ(page->lblSize->visible, size[0] != 0);
      EXPECT_EQ(page->lblSizeTitle->visible, size[0] != 0);
      DropTop(d);
    }
  });
}

// The speed warning on the smallest and the largest screen and one between: the card, its
// advice and its button lie inside the card's frame, the advice shows whole, and its words and
// the button's grow with the card instead of keeping one small size on a large screen.
TEST(AppSpeedAlert, FitsItsCardAndItsTextGrowsWithIt) {
  AtEachWindowSize({{320, 240}, {800, 480}, {1920, 1080}}, [](AppDriver& d, const WindowSize& size) {
    d.UI()->ShowPage(new TPageSpeedAlert(d.App()));
    auto* alert = dynamic_cast<TPageSpeedAlert*>(d.UI()->GetTopPage());
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->btnCancel, nullptr);
    d.UI()->Invalidate(1);
    TRectIG card, inside;
    alert->GetScreenRect(card);
    EXPECT_FALSE(alert->coversScreen);
    EXPECT_TRUE(card.left >= 0 && card.top >= 0 && card.right <= size.width && card.bottom <= size.height);
    const int32_t frame = alert->borders[TVOZADEzarerElement::kStateNormal].width;
    inside = TRectIG(card.left + frame, card.top + frame, card.right - frame, card.bottom - frame);
    for (TVOZADEzarerElement* e : {alert->imbImage, alert->lblMessage, alert->btnCancel}) {
      TRectIG r;
      e->GetScreenRect(r);
      SCOPED_TRACE(e->id.c_str());
      EXPECT_GE(r.left, inside.left);
      EXPECT_GE(r.top, inside.top);
      EXPECT_LE(r.right, inside.right);
      EXPECT_LE(r.bottom, inside.bottom);
    }
    auto* message = dynamic_cast<TVOZADEzarerElementLabel*>(alert->lblMessage);
    ASSERT_NE(message, nullptr);
    TVOZADEzarerFontStyle font = message->font;
    if (message->fittedFontSize) font.size = message->fittedFontSize;
    TVOZADEzarerTextSize text;
    const int32_t width = message->width - message->padding.GetLeft() - message->padding.GetRight();
    d.UI()->MeasureText(text, font, message->GetDisplayText(), width, kTextWordBreak);
    EXPECT_LE(text.width, width);
    EXPECT_LE(text.height, message->height);
    // A line of the advice is at least a twentieth of the card's height; the button's word
    // at least a quarter of the button's.
    EXPECT_GE(font.size * 20, card.bottom - card.top) << font.size;
    EXPECT_GE(alert->btnCancel->font.size * 4, alert->btnCancel->height) << alert->btnCancel->font.size;
    if (std::getenv("ONDREL_ALERT_FRAMES"))
      SaveFramePicture(std::string(std::getenv("ONDREL_ALERT_FRAMES")) + "/speedalert_" + size.Name() + ".png",
                       *d.Offscreen());
    DropTop(d);
  });
}

// The map and its values keep running under the speed warning: the engine's repaint request
// paints the main page under it again, so that a new value shows beside the card.
TEST(AppSpeedAlert, TheValuesBehindItKeepChanging) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.UI()->ShowPage(new TPageSpeedAlert(d.App()));
    TArgsCallback now;
    now.flag = true;
    TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Invalidate, now);
    TPageSpeedAlert* alert = dynamic_cast<TPageSpeedAlert*>(d.UI()->GetTopPage());
    ASSERT_NE(alert, nullptr);
    TRectIG card;
    alert->GetScreenRect(card);
    // What the frame shows outside the card.
    auto around = [&d, card]() {
      std::vector<uint32_t> pixels;
      const int32_t w = d.Offscreen()->FrameWidth(), h = d.Offscreen()->FrameHeight();
      for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
          if (x < card.left || x >= card.right || y < card.top || y >= card.bottom)
            pixels.push_back(d.Offscreen()->FramePixel(x, y));
      return pixels;
    };
    const std::vector<uint32_t> before = around();
    for (int32_t field : {21, 2, 15, 300, 306}) SetField(d, field, 987, "987");
    TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Invalidate, now);
    EXPECT_NE(around(), before);
    DropTop(d);
  });
}
