// The slow-process page through the application's slow-process request, and the stand-in's
// "scan maps" process that drives it from a worker thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "SysUtils.h"
#include "controls/ElementProgressBar.h"
#include "engine/Facade.h"
#include "pages/device/PageLoading.h"

// The fraction is cut off, not rounded, so 42.9 gives 42, and values past either end stop at 0 or
// 100. NaN and both infinities give 0, so an endless value does not show as a full bar. They must
// be caught before the cast, since converting them to an integer is undefined in C++.
TEST(AppLoading, BarValueHoldsPercentagesInsideTheBar) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float percent;
    int32_t value;
  } rows[] = {{-5.0f, 0}, {0.0f, 0}, {42.9f, 42}, {100.0f, 100}, {150.0f, 100},
              {std::nanf(""), 0}, {inf, 0}, {-inf, 0}};
  for (const auto& row : rows) EXPECT_EQ(TPageLoading::BarValue(row.percent, 0, 100), row.value) << row.percent;
  // A total of zero or less yields 0 without dividing; 3 of 4 then yields 75.
  TMonitorProc monitor;
  EXPECT_EQ(monitor.Porcentaje(), 0.0f);  // no total yet
  monitor.done = 3;
  monitor.total = -1;
  EXPECT_EQ(monitor.Porcentaje(), 0.0f);
  monitor.total = 4;
  EXPECT_EQ(monitor.Porcentaje(), 75.0f);
}

TEST(AppLoading, CountersDecideTheBarAndCancel) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The monitor is shared because the page keeps pointing to it after this function has
    // returned; the last callback holds a copy to keep it alive until the page is closed.
    auto held = std::make_shared<TMonitorProc>();
    TMonitorProc& monitor = *held;
    monitor.text = "  \tReading maps \t";
    monitor.total = 100;
    // The modeless kind returns at once, with false, and leaves the page open, so the test can go
    // on driving the counters itself.
    EXPECT_FALSE(d.App()->ShowSlowProcess(&monitor, "Please wait", "", nullptr, kProcesoNoModal, false));
    TPageLoading* page = OpenTop<TPageLoading>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->lblTitle->label.c_str(), d.UI()->configuration.productName.c_str());
    EXPECT_STREQ(page->lblMessage->label.c_str(), "Please wait");
    EXPECT_STREQ(page->lblMessageVariable->label.c_str(), "Reading maps");
    EXPECT_TRUE(page->boxMessageVariable->visible);
    EXPECT_TRUE(page->imgLoading->visible);
    // A total of -1 means no bar, and done then decides about Cancel: -1 hides it, -2 shows it.
    // With a total of 0 or more both are shown and the value is held in range, so 150 of 100 gives
    // 100, -30 gives 0 and 5 of 0 gives 0.
    const struct {
      int32_t done, total;
      bool bar;
      int32_t value;
      bool cancel;
    } rows[] = {{-1, -1, false, 0, false}, {-2, -1, false, 0, true}, {50, 100, true, 50, true},
                {150, 100, true, 100, true}, {-30, 100, true, 0, true}, {5, 0, true, 0, true}};
    for (const auto& row : rows) {
      monitor.done = row.done;
      monitor.total = row.total;
      // A step request passes no monitor: the open page reads again the one it was opened with.
      d.App()->ShowSlowProcess(nullptr, "", "", nullptr, kProcesoPaso, false);
      EXPECT_EQ(page->pgbProgressBar->visible, row.bar) << row.done << "," << row.total;
      if (row.bar) {
        EXPECT_EQ(page->pgbProgressBar->value, row.value) << row.done << "," << row.total;
      }
      EXPECT_EQ(page->btnCancel->visible, row.cancel) << row.done << "," << row.total;
    }
    // Cancel asks the process to stop, hides the button and leaves the page open; the
    // (-2, -1) state shows the button again at the next refresh.
    monitor.text = "";
    d.Command("cancel");
    EXPECT_TRUE(monitor.HayStop());
    EXPECT_FALSE(page->btnCancel->visible);
    EXPECT_EQ(OpenTop<TPageLoading>(d), page);
    d.App()->ShowSlowProcess(nullptr, "", "", nullptr, kProcesoPaso, false);
    // The counters are still 5 of 0, which showed the button in the table above; after a cancel
    // they no longer bring it back.
    EXPECT_FALSE(page->btnCancel->visible);
    EXPECT_FALSE(page->boxMessageVariable->visible);
    monitor.done = -2;
    monitor.total = -1;
    d.App()->ShowSlowProcess(nullptr, "", "", nullptr, kProcesoPaso, false);
    EXPECT_TRUE(page->btnCancel->visible);
    // A modeless page stays when the process finishes, until the close request.
    monitor.finished = true;
    d.After(1500, [held](AppDriver& dd) {
      ASSERT_NE(OpenTop<TPageLoading>(dd), nullptr);
      // The finished flag alone did not close the page within 1500 ms, so the explicit close
      // request has to do it, and it takes effect before the call returns.
      dd.App()->ShowSlowProcess(held.get(), "", "", nullptr, kProcesoCierra, false);
      EXPECT_EQ(OpenTop<TPageLoading>(dd), nullptr);
    });
  });
}

TEST(AppLoading, ModalPageClosesWhenTheProcessFinishes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto monitor = std::make_shared<TMonitorProc>();
    monitor->done = -2;
    monitor->total = -1;
    monitor->noAnimation = true;
    // This check is scheduled before the blocking call is made. The modal call at 50 ms keeps the
    // program's loop running, so this callback fires inside it and ends the process; without it
    // the call would not return.
    d.After(1500, [monitor](AppDriver& dd) {
      TPageLoading* page = OpenTop<TPageLoading>(dd);
      ASSERT_NE(page, nullptr);
      EXPECT_TRUE(page->autoClose);
      EXPECT_FALSE(page->imgLoading->visible);
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Title");
      EXPECT_FALSE(page->pgbProgressBar->visible);
      EXPECT_TRUE(page->btnCancel->visible);
      monitor->done = -1;  // finishes between two refreshes
      monitor->finished = true;
    });
    d.After(50, [monitor](AppDriver& dd) {
      // Blocks until the next refresh after the process finished closes the page.
      EXPECT_TRUE(dd.App()->ShowSlowProcess(monitor.get(), "Loading", "Title", nullptr, kProcesoModal, false));
      EXPECT_EQ(OpenTop<TPageLoading>(dd), nullptr);
    });
  });
}

TEST(AppLoading, ScanMapsRunsToTheEndOrStopsOnCancel) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    ASSERT_TRUE(engine.EscaneaMapas(5, 1));
    ASSERT_NE(OpenTop<TPageLoading>(d), nullptr);
    EXPECT_EQ(OpenTop<TPageLoading>(d)->monitor, engine.MonitorEscaneo());
    // This waits for the scan itself, while the page is closed from the program's loop, which
    // needs the further 200 ms before the check.
    engine.EsperaEscaneo();
    d.After(200, [](AppDriver& dd) {
      EXPECT_EQ(OpenTop<TPageLoading>(dd), nullptr) << dd.PageStack();
      EXPECT_TRUE(dd.JournalHas("scan maps: done after 5 steps"));
      EXPECT_TRUE(dd.JournalHas("kind 1"));
      EXPECT_TRUE(dd.JournalHas("kind 2"));
      EXPECT_TRUE(dd.JournalHas("kind 3"));
      TVelmoraEngineInterface& e = dd.App()->Engine();
      // A long scan that the page cancels ends early and closes the page.
      ASSERT_TRUE(e.EscaneaMapas(1000000, 2));
      EXPECT_FALSE(e.EscaneaMapas(5, 1));  // one at a time
      dd.After(100, [](AppDriver& d3) {
        ASSERT_NE(OpenTop<TPageLoading>(d3), nullptr);
        d3.Command("cancel");
        // The wait must come after the cancel, or it would last for the whole of the long scan.
        d3.App()->Engine().EsperaEscaneo();
        d3.After(200, [](AppDriver& d4) {
          EXPECT_EQ(OpenTop<TPageLoading>(d4), nullptr) << d4.PageStack();
          EXPECT_TRUE(d4.JournalHas("scan maps: cancelled"));
        });
      });
    });
  });
}
