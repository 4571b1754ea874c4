// The device status page through the application driver: battery (unknown, external power,
// levels), volume, brightness (none, a level, hidden), satellite signal, the track controls
// with the kept paused look and the title, the buttons the page below decides, and the
// page's commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "FramePicture.h"
#include "StripControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementButton.h"
#include "controls/ElementProgressBar.h"
#include "engine/Settings.h"
#include "pages/map/PageMain.h"
#include "pages/device/PageStatus.h"
#include "pages/datafields/PageRadars.h"


namespace {

TPageStatus* StatusPageOpenStatus(AppDriver& d) {
  d.App()->ExecuteCommandNumber(615);
  return OpenTop<TPageStatus>(d);
}

// The brightness the device reports in these tests (-1: none).
int32_t gBrightness = -1;
int32_t TestBrightness(void*) { return gBrightness; }

}  // namespace

TEST(AppStatusPage, BatteryLevelsUnknownAndExternalPower) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->pgbBattery, nullptr);
    const struct {
      double value;
      const char* label;
      int32_t bar;  // -1: the bar keeps its value and animates
    } rows[] = {{30, "30 %", 30}, {255, "", 255},  {10.5, "10 %", 10}, {-3, "3 %", 3},     {5, "5 %", 5},
                {0, "0 %", 0},    {10, "10 %", 10}, {-100, "100 %", 100}, {-255, "", -1}};
    // On external power (0 or below) the bar still shows the charge its label names; only an
    // unknown charge there animates.
    for (const auto& row : rows) {
      const int32_t before = page->pgbBattery->value;
      stripkit::SetField(d, 98, row.value);
      page->OnTimer();
      EXPECT_TRUE(page->boxBattery->visible) << row.value;
      EXPECT_STREQ(page->lblBattery->label.c_str(), row.label) << row.value;
      EXPECT_EQ(page->pgbBattery->timerRegistered, row.bar < 0) << row.value;
      EXPECT_EQ(page->pgbBattery->value, row.bar < 0 ? before : row.bar) << row.value;
    }
    // The running animation steps the bar on its own.
    stripkit::SetField(d, 98, -255);
    page->OnTimer();
    const int32_t start = page->pgbBattery->value;
    d.After(500, [page, start](AppDriver& d2) {
      ASSERT_EQ(OpenTop<TPageStatus>(d2), page);
      EXPECT_NE(page->pgbBattery->value, start);
      d2.App()->Engine().Config().ocultarBateria.SetValor(true);
      page->OnTimer();
      EXPECT_FALSE(page->boxBattery->visible);
      d2.App()->Engine().Config().ocultarBateria.SetValor(false);
    });
  });
}

TEST(AppStatusPage, VolumeBrightnessAndSignal) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerHookGetBrightness original = d.UI()->callbackGetBrightness;
    d.UI()->callbackGetBrightness = &TestBrightness;
    TConfig& config = d.App()->Engine().Config();
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    const struct {
      int32_t brightness;
      int32_t hidden;  // the brightness switch
      int32_t bar;
      const char* label;
      bool shown;
    } brightness[] = {{40, 0, 40, "40 %", true}, {-1, 0, 0, "", true}, {0, 0, 0, "0 %", true}, {70, 1, 0, "0 %", false},
                      {100, 0, 100, "100 %", true}};
    for (const auto& row : brightness) {
      gBrightness = row.brightness;
      config.sinBrillo.SetValor(row.hidden);
      page->OnTimer();
      EXPECT_EQ(page->boxBrightness->visible, row.shown) << row.brightness;
      EXPECT_EQ(page->pgbBrightness->value, row.bar) << row.brightness;
      EXPECT_STREQ(page->lblBrightness->label.c_str(), row.label) << row.brightness;
    }
    config.sinBrillo.SetValor(0);
    d.UI()->callbackGetBrightness = original;
    for (bool mute : {false, true}) {
      d.UI()->SetSoundVolume(35);
      d.UI()->SetSoundMute(mute);
      page->OnTimer();
      EXPECT_EQ(page->pgbVolume->value, 35);
      EXPECT_STREQ(page->lblVolume->label.c_str(), "35 %");
      EXPECT_EQ(page->imgVolumeMuted->visible, mute);
    }
    d.UI()->SetSoundMute(false);
    const struct {
      double signal;
      int32_t value;
    } signals[] = {{57.9, 57}, {130, 100}, {-8, 0}, {0, 0}, {100, 100}};
    for (const auto& row : signals) {
      stripkit::SetField(d, 363, row.signal);
      page->OnTimer();
      EXPECT_EQ(page->pgbSatellite->value, row.value) << row.signal;
      EXPECT_EQ(page->lblSatellite->label.c_str(), std::to_string(row.value) + " %") << row.signal;
    }
    DropTop(d);
  });
}

// The title names the receiver's state, whatever the recording does (its own label tells that).
TEST(AppStatusPage, TitleNamesTheReceiversState) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    const struct {
      double state;
      int32_t recording;
      const char* title;
    } rows[] = {{6, 0, "GPS - Simulating"}, {6, 1, "GPS - Simulating"}, {5, -1, "GPS - 3D fix"},
                {2, 0, "GPS - Searching"},  {0, 0, "GPS - No GPS"},     {9, 0, "GPS"}};
    for (const auto& row : rows) {
      stripkit::SetField(d, 330, row.state);
      d.App()->Engine().Config().estadoGrabacionTrack.SetValor(row.recording);
      page->OnTimer();
      EXPECT_STREQ(page->lblTitle->label.c_str(), row.title) << row.state << " " << row.recording;
    }
    d.App()->Engine().Config().estadoGrabacionTrack.SetValor(0);
    DropTop(d);
  });
}

TEST(AppStatusPage, TrackControlsKeepThePausedLook) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    config.estadoGrabacionTrack.SetValor(0);
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    const struct {
      int32_t state;
      int32_t setting;
      bool hide;
      const char* status;  // the status label's text
      int32_t pressed;
      bool allowed;
    } rows[] = {
        {0, 0, false, "{H1110}", 0, true},
        {1, 0, false, "{H1108}", 0, true},
        {-1, 0, false, "{H1109}", 0, true},  // the pressed look stays as it was
        {-1, 3, false, "{H1109}", 0, false},
        {1, 3, false, "{H1108}", 0, false},
        {0, 0, true, "{H1108}", 0, false},  // hidden: the controls keep what they showed
    };
    for (const auto& row : rows) {
      config.estadoGrabacionTrack.SetValor(row.state);
      config.ajusteTrack.SetValor(row.setting);
      config.ocultarControlesTrack.SetValor(row.hide);
      page->OnTimer();
      const std::string label = std::to_string(row.state) + " " + std::to_string(row.setting) + (row.hide ? " hidden" : "");
      EXPECT_EQ(page->track.boxTrack->visible, !row.hide) << label;
      EXPECT_EQ(page->track.btnTrackPause->showPressed, row.pressed) << label;
      EXPECT_EQ(page->track.btnTrackRecord->enabled, row.allowed) << label;
      EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate(row.status)) << label;
    }
    config.ocultarControlesTrack.SetValor(false);
    config.ajusteTrack.SetValor(0);
    // A paused look set from elsewhere is kept too.
    page->track.btnTrackPause->showPressed = 1;
    config.estadoGrabacionTrack.SetValor(-1);
    page->OnTimer();
    EXPECT_EQ(page->track.btnTrackPause->showPressed, 1);
    config.estadoGrabacionTrack.SetValor(0);
    page->OnTimer();
    EXPECT_EQ(page->track.btnTrackPause->showPressed, 0);
    // The track commands, each followed by a refresh.
    SendAsItself(page, "trackRecord");
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), 1);
    EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate("{H1108}"));
    const int32_t records = d.JournalIndex("app ExecuteCommand 290");
    SendAsItself(page, "trackRecord");  // checked now: nothing runs
    EXPECT_EQ(d.JournalIndex("app ExecuteCommand 290"), records);
    SendAsItself(page, "trackPause");
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), -1);
    SendAsItself(page, "trackStop");
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), 0);
    EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate("{H1110}"));
    // Stopped, the pause button reads "Start" and starts recording.
    EXPECT_STREQ(page->track.btnTrackPause->label.c_str(), "Start");
    SendAsItself(page, "trackPause");
    EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), 1);
    EXPECT_EQ(page->track.lblTrackStatus->label, d.UI()->Translate("{H1108}"));
    SendAsItself(page, "trackStop");
    DropTop(d);
  });
}

TEST(AppStatusPage, ButtonsDependOnThePageBelow) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    ASSERT_NE(dynamic_cast<TPageMain*>(d.UI()->GetTopPage()), nullptr);
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->btnMap->visible);
    EXPECT_FALSE(page->btnCancel->visible);
    DropTop(d);
    d.UI()->ShowPage(new TPageRadars(d.App()));
    page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->btnMap->visible);
    EXPECT_FALSE(page->btnCancel->visible);
    DropTop(d);
    DropTop(d);
    d.App()->ExecuteCommandNumber(232);  // the satellites page
    ASSERT_GT(d.UI()->pages.Count(), 1);
    page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->btnMap->visible);
    EXPECT_TRUE(page->btnCancel->visible);
    DropTop(d);
    DropTop(d);
  });
}

TEST(AppStatusPage, Commands) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    // The device pages open with a "refresh" answer to this page.
    const struct {
      const char* command;
      int32_t number;
    } opens[] = {{"showPageBattery", 596}, {"showPageVolume", 562}, {"showPageBrightness", 187}, {"showPageSatellites", 232}};
    for (const auto& row : opens) {
      SendAsItself(page, row.command);
      EXPECT_TRUE(d.JournalHas("app ExecuteCommand " + std::to_string(row.number))) << row.command;
      TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
      if (top != page) {
        EXPECT_STREQ(top->resultEvent.name.c_str(), "refresh") << row.command;
      }
      while (d.UI()->GetTopPage() != page && d.UI()->pages.Count() > 2) DropTop(d);
    }
    SendAsItself(page, "showToolsMenu");
    EXPECT_EQ(TopPage(d), "TPageToolsMenu(null, 32768)");
    DropTop(d);
    bool handled = true;
    handled = SendAsItself(page, "noSuchCommand");
    EXPECT_FALSE(handled);
    handled = SendAsItself(page, "load");
    EXPECT_TRUE(handled);
    // "gotoMap" forces the main page's map into tool mode and closes with true.
    d.UI()->toolMode = false;
    SendAsItself(page, "gotoMap");
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_TRUE(d.UI()->toolMode);
    DropTop(d);
    page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    // The data pages open over the status page, which stays for Escape to lead back to.
    SendAsItself(page, "showDataPage");
    EXPECT_FALSE(page->closed);
    EXPECT_EQ(TopPage(d), "TPagePolivalentData(true, false)");
    DropTop(d);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    DropTop(d);
    page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    SendAsItself(page, "cancel");
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
  });
}

// The track row at the sizes a user meets: the status ("Recording") ends clear of the buttons
// beside it.
TEST(AppStatusPage, TheTrackStatusStandsClearOfItsButtons) {
  AtEachWindowSize({{480, 800}, {800, 480}, {800, 600}, {320, 240}, {240, 320}},
                   [](AppDriver& d, const WindowSize& size) {
    d.App()->Engine().Config().estadoGrabacionTrack.SetValor(1);
    TPageStatus* page = StatusPageOpenStatus(d);
    ASSERT_NE(page, nullptr);
    page->OnTimer();
    page->track.boxTrack->ScrollIntoView();  // below the fold on a small screen
    d.After(300, [&, page](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/status_" + size.Name() + ".png");
      TVOZADEzarerElement* label = page->track.lblTrackStatus;
      ASSERT_EQ(label->label, d2.UI()->Translate("{H1108}"));
      TRectIG l, b;
      label->GetScreenRect(l);
      page->track.btnTrackRecord->GetScreenRect(b);
      // No ink of the status in the six columns before the first button.
      bool ink = false;
      for (int32_t x = b.left - 6; x < b.left; x++)
        for (int32_t y = l.top; y < l.bottom; y++) ink |= RgbSum(FrameRgb(*d2.Offscreen(), x, y)) < 450;
      EXPECT_FALSE(ink) << "the status touches its buttons: label [" << l.left << "," << l.right << "] button at "
                        << b.left;
      EXPECT_LE(l.right, b.left);
      DropTop(d2);
    });
  });
}
