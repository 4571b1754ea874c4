// The alarm popup and the download question through the application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestPages.h"
#include "engine/TestDriver.h"
#include "pages/dialogs/PageAlert.h"

namespace {
TPageAlertPopup* TopAlert(AppDriver& d) { return dynamic_cast<TPageAlertPopup*>(d.UI()->GetTopPage()); }
}  // namespace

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
      TPageAlertPopup* alert = TopAlert(d);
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
    TPageAlertPopup* alert = TopAlert(d);
    bool handled = true, handled2 = false;
    alert->OnKeyDown(13, handled, handled2);
    EXPECT_FALSE(handled);
    // Closes after the 10 seconds of the setting.
    d.After(9000, [](AppDriver& dd) { EXPECT_NE(TopAlert(dd), nullptr); });
    d.After(10600, [](AppDriver& dd) { EXPECT_EQ(TopAlert(dd), nullptr) << dd.PageStack(); });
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
      ASSERT_NE(TopAlert(dd), nullptr);
      dd.Command("cancelTouch");
      dd.After(100, [](AppDriver& d3) { EXPECT_EQ(TopAlert(d3), nullptr); });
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
    TPageAlertPopup* alert = TopAlert(d);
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
    EXPECT_EQ(TopAlert(d), alert);  // the popup stays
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
