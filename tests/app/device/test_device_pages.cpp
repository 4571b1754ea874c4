// The screen-lock notice and the device pages (low battery, shutdown, volume overlay, speed
// warning) through the dispatcher's commands.
#include <gtest/gtest.h>

#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "engine/Facade.h"
#include "pages/device/PageBlocker.h"
#include "pages/device/PageDevice.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"
#include "engine/Propiedades.h"
#include "pages/ResourcePack.h"
#include "DibIG.h"
#include "engine/Fields.h"
#include "controls/ElementButton.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementTrackBar.h"
#include "offscreen/OffscreenBackend.h"

// Command 549 works as a toggle: the first run locks and opens a notice with mode 1, the second
// unlocks and opens one with mode 4. The second is sent after the first notice has gone, so the
// page found then is surely the new one.
TEST(AppDevicePages, ScreenLockWithTheScreenOffAndBack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(549);
    TPageBlocker* notice = OpenTop<TPageBlocker>(d);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mode, 1);
    EXPECT_TRUE(d.JournalHas("call SetVideoPower(false, true)"));
    EXPECT_TRUE(d.UI()->inputLocked);
    EXPECT_TRUE(d.UI()->screenOff);
    EXPECT_STREQ(notice->lblText->label.c_str(), "Locked");
    EXPECT_TRUE(notice->lblSubtext->label.IsEmpty());
    EXPECT_FALSE(notice->lblTitle->label.IsEmpty());
    EXPECT_EQ(notice->NeedsTicks(), -1);
    // The notice does not take "ok", so the user cannot dismiss it that way and its own timer has
    // to close it.
    EXPECT_FALSE(d.Command("ok"));
    // Both delays count from the same moment and bracket the notice's life: still open at 900 ms,
    // gone by 1200 ms.
    d.After(900, [](AppDriver& dd) { EXPECT_NE(OpenTop<TPageBlocker>(dd), nullptr); });
    d.After(1200, [](AppDriver& dd) {
      EXPECT_EQ(OpenTop<TPageBlocker>(dd), nullptr) << dd.PageStack();
      dd.App()->ExecuteCommandNumber(549);
      TPageBlocker* unlock = OpenTop<TPageBlocker>(dd);
      ASSERT_NE(unlock, nullptr);
      EXPECT_EQ(unlock->mode, 4);
      EXPECT_TRUE(dd.JournalHas("call SetVideoPower(true, false)"));
      EXPECT_FALSE(dd.UI()->inputLocked);
      EXPECT_FALSE(dd.UI()->screenOff);
      EXPECT_STREQ(unlock->lblText->label.c_str(), "Unlocked");
      dd.After(1200, [](AppDriver& d3) { EXPECT_EQ(OpenTop<TPageBlocker>(d3), nullptr); });
    });
  });
}

TEST(AppDevicePages, LockNoticeTexts) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The mode picks which of the three texts is shown: 0 takes the lock text, 2 the notice text
    // and 3 the unlock text. Modes 2 and 3 fall back to a standard sentence when they are given
    // none, so mode 2 shows the touch-and-hold hint in one row and "Parked" in the next.
    const struct {
      int32_t mode;
      const char *lock, *notice, *unlock;
      const char* text;
      bool subtextKept;
    } rows[] = {
        {0, "Hands off", "", "", "Hands off", false},
        {2, "", "", "", "Touch and hold the screen for 2 seconds to unlock", true},
        {2, "", "Parked", "", "Parked", true},  // the locker's reason, then the ways out
        {3, "", "", "", "Unlocked", false},
        {3, "", "", "Free", "Free", false},
    };
    for (const auto& row : rows) {
      // The same subtext goes to every page, and mode 2 is the one that keeps it; the others must
      // clear it.
      auto* page = new TPageBlocker(d.App(), row.mode, row.lock, row.notice, row.unlock, "kept");
      d.UI()->ShowPage(page);
      EXPECT_STREQ(page->lblText->label.c_str(), row.text) << row.mode;
      EXPECT_EQ(!page->lblSubtext->label.IsEmpty(), row.subtextKept) << row.mode << " " << row.notice;
      // Showing the page is what sets the lock, so the check follows ShowPage: modes 0 and 2 leave
      // input locked, mode 3 releases it. The rows end with mode 3 and so leave the program
      // unlocked.
      EXPECT_EQ(d.UI()->inputLocked, row.mode < 3) << row.mode;
      EXPECT_FALSE(d.UI()->screenOff);
      DropTop(d);
    }
    EXPECT_FALSE(d.JournalHas("call SetVideoPower"));  // modes 0, 2 and 3 leave the display alone
  });
}

// The locked screen as a pointer user meets it: a tap shows how to unlock (the long press and
// the key map's unlocking key by its name), a press held two seconds unlocks. (With the screen
// off, a touch wakes and unlocks at once.)
TEST(AppDevicePages, LongPressUnlocksTheLockedScreen) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(551);
    ASSERT_TRUE(d.UI()->inputLocked);
    // The notice from locking must be gone before the tap, or the page found after it could be the
    // old one. The steps are nested because each delay has to start when the step before it has
    // run.
    d.After(1200, [](AppDriver& d2) {
      ASSERT_EQ(OpenTop<TPageBlocker>(d2), nullptr) << d2.PageStack();
      d2.Offscreen()->InjectClick(200, 200);
      // Injected input is handled by the program's loop, so its effect is looked at in a later
      // callback rather than straight after the call.
      d2.After(50, [](AppDriver& d3) {
        TPageBlocker* notice = OpenTop<TPageBlocker>(d3);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->mode, 2);
        EXPECT_STREQ(notice->lblText->label.c_str(), "Touch and hold the screen for 2 seconds to unlock");
        EXPECT_STREQ(notice->lblSubtext->label.c_str(), "Or hold F12");  // the default key map's
        EXPECT_TRUE(d3.UI()->inputLocked);
        // A press of a second and a half is still a tap.
        d3.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 200, 200);
        d3.After(1500, [](AppDriver& d4) {
          d4.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 200, 200);
          d4.After(50, [](AppDriver& d5) {
            EXPECT_TRUE(d5.UI()->inputLocked);
            d5.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 200, 200);
            // The hold time comes from the page's own constant, with 100 ms to spare, so the test
            // follows if that constant changes. The short press before it lasted 1500 ms and had
            // to leave the lock on.
            d5.After(TPageBlocker::kUnlockHoldMs + 100, [](AppDriver& d6) {
              d6.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 200, 200);
              d6.After(50, [](AppDriver& d7) {
                EXPECT_FALSE(d7.UI()->inputLocked);
                TPageBlocker* unlocked = OpenTop<TPageBlocker>(d7);
                ASSERT_NE(unlocked, nullptr);
                // A long press ends in mode 3, not in the mode 4 that command 549 gives when it
                // also turns the screen back on.
                EXPECT_EQ(unlocked->mode, 3);
                EXPECT_STREQ(unlocked->lblText->label.c_str(), "Unlocked");
                // Unlocked, the map takes taps again.
                d7.After(1200, [](AppDriver& d8) { EXPECT_EQ(OpenTop<TPageBlocker>(d8), nullptr); });
              });
            });
          });
        });
      });
    });
  });
}

// Unlocked by a long press, the program takes the menu key at once: F2 while the "Unlocked"
// notice still shows opens the menu.
TEST(AppDevicePages, TheMenuKeyWorksRightAfterALongPressUnlocked) {
  AppDriver driver;
  // The flag lives outside the run so that it can be checked after it. If an assertion stops one
  // of the nested steps, the ones inside it are not scheduled, and the flag stays false.
  bool menuOpened = false;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(551);
    ASSERT_TRUE(d.UI()->inputLocked);
    d.After(1200, [&](AppDriver& d2) {
      d2.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 200, 200);
      d2.After(TPageBlocker::kUnlockHoldMs + 100, [&](AppDriver& d3) {
        d3.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 200, 200);
        // The pause must stay short, because the key has to arrive while the notice is still up;
        // 300 ms is well inside the notice's life of about a second.
        d3.After(300, [&](AppDriver& d4) {
          ASSERT_FALSE(d4.UI()->inputLocked);
          d4.Offscreen()->InjectKeyPress(0x71);  // F2
          d4.After(500, [&](AppDriver& d5) {
            // The menu page is recognised by its class name in the page stack's text, so renaming
            // that class would break this check.
            menuOpened = d5.PageStack().find("TPageMenu") != std::string::npos;
            EXPECT_TRUE(menuOpened) << d5.PageStack();
          });
        });
      });
    });
  });
  EXPECT_TRUE(menuOpened);
}

// Function keys count up from 112 for F1, so F12 is 112 + 11 = 123. Letters and digits have their
// character codes, as 65 for A, and a code without a name of its own falls back to "Key" and the
// number.
TEST(AppDevicePages, UnlockKeyNames) {
  const struct {
    int32_t key;
    const char* name;
  } rows[] = {{123, "F12"}, {112, "F1"}, {65, "A"}, {48, "0"}, {34, "Page Down"}, {27, "Esc"}, {200, "Key 200"}};
  for (const auto& row : rows) EXPECT_STREQ(TPageBlocker::KeyName(row.key).c_str(), row.name) << row.key;
}

namespace {
// Puts the route where the program reads the navigated one, scenario value 356. A null route is
// stored with tieneObjeto false, which stands for no navigation. The value holds a plain pointer,
// so the caller keeps the route alive.
void SetRoute(AppDriver& d, TElementoGPS* route) {
  TValCampo v;
  v.objeto = route;
  v.tieneObjeto = route != nullptr;
  d.App()->Engine().Valores().SetEscenario(356, v);
}
}  // namespace

// Settings > Alarms: the navigated route's alarm in the property editor (its fields, none of
// the route's own); with no route, a box that says why there is nothing.
TEST(AppDevicePages, AlarmsAreTheNavigatedRoutes) {
  // The route outlives the program's run, as the navigator's does (the map keeps its alarm as
  // the selected element).
  auto route = std::make_unique<TRuta>("Harbour loop");
  // Declared after the route on purpose: locals are destroyed in reverse order, so the driver goes
  // first and cannot outlive an object it still points to.
  AppDriver driver;
  driver.Run("", [&route](AppDriver& d) {
    SetRoute(d, nullptr);
    d.App()->ExecuteCommandNumber(2443);
    auto* box = OpenTop<TPageMessageBox>(d);
    ASSERT_NE(box, nullptr) << d.PageStack();
    EXPECT_STREQ(box->title.c_str(), "Alarms");
    // A search with rfind limited to position 0 is a test for how the text starts, so the rest of
    // the message may change freely.
    EXPECT_EQ(std::string(box->text.c_str()).rfind("No route is being navigated.", 0), 0u) << box->text.c_str();
    DropTop(d);
    SetRoute(d, route.get());
    d.App()->ExecuteCommandNumber(2443);
    auto* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr) << d.PageStack();
    // The editor must work on the route's own alarm object, not on a copy, or the edits would not
    // reach the route.
    EXPECT_EQ(page->element, AlarmaDeRuta(*route));
    ASSERT_NE(dynamic_cast<TAlarmaCampo*>(page->element), nullptr);
    ASSERT_NE(page->editor, nullptr);
    const TCampos& fields = page->editor->fieldList;
    // The list holds pointers to field ids, so each entry is dereferenced before the comparison.
    const auto has = [&fields](TEnumCampo f) {
      for (int32_t i = 0; i < fields.Count(); i++)
        if (*fields.At(i) == f) return true;
      return false;
    };
    for (TEnumCampo f : std::initializer_list<TEnumCampo>{kPropCampoAlarmaCampo, kPropCampoAlarmaLimite, kPropCampoAlarmaActiva})
      EXPECT_TRUE(has(f)) << f;
    for (TEnumCampo f : std::initializer_list<TEnumCampo>{kCampoNombre, kPropCampoColor, kPropCampoAncho})
      EXPECT_FALSE(has(f)) << f;
    DropTop(d);
    // A waypoint has no alarm of its own.
    TElementoGPS point(TElementoGPS::kTipoBaliza, "Lookout");
    EXPECT_EQ(AlarmaDeRuta(point), nullptr);
    SetRoute(d, nullptr);
  });
}

namespace {
// Sets the battery level the page reads, scenario value 98. It has to be called before the page is
// created, as the loop in the test below does.
void SetBattery(AppDriver& d, double level) {
  TValCampo v;
  v.numero = level;
  d.App()->Engine().Valores().SetEscenario(98, v);
}
}  // namespace

TEST(AppDevicePages, LowBatteryLooks) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Critical means from 0 up to but not including 10: 5 is critical, 10 is not. Values outside a
    // real percentage, such as 255 and -3, must not count as critical, although -3 is below the
    // limit.
    const struct {
      double level;
      bool critical;
    } rows[] = {{255, false}, {-3, false}, {0, true}, {5, true}, {10, false}, {10.5, false}, {30, false}};
    for (const auto& row : rows) {
      SetBattery(d, row.level);
      auto* page = new TPageBatteryLow(d.App());
      d.UI()->ShowPage(page);
      EXPECT_FALSE(page->closed) << row.level;  // never during Create
      EXPECT_EQ(page->critical, row.critical) << row.level;
      EXPECT_EQ(page->imgImageCritical->visible, row.critical) << row.level;
      EXPECT_EQ(page->lblSubMessageLow->visible, !row.critical) << row.level;
      EXPECT_FALSE(page->lblTitle->label.IsEmpty());
      DropTop(d);
    }
    // At 30 % the warning goes at its first tick after it was shown; at 10 % it stays.
    SetBattery(d, 30);
    d.App()->ExecuteCommandNumber(671);
    ASSERT_NE(OpenTop<TPageBatteryLow>(d), nullptr);
    d.After(1300, [](AppDriver& dd) {
      EXPECT_EQ(OpenTop<TPageBatteryLow>(dd), nullptr) << dd.PageStack();
      SetBattery(dd, 10);
      dd.App()->ExecuteCommandNumber(671);
      // The wait is longer than the 1300 ms in which the 30 % page went away, so a page still open
      // here has had its ticks and chose to stay.
      dd.After(2500, [](AppDriver& d3) {
        ASSERT_NE(OpenTop<TPageBatteryLow>(d3), nullptr);
        d3.Command("ok");
        // A closed page may still be on the stack for a moment or may already be gone, so either
        // outcome is accepted.
        EXPECT_TRUE(d3.UI()->GetTopPage()->closed || !OpenTop<TPageBatteryLow>(d3));
      });
    });
  });
}

TEST(AppDevicePages, ShutdownStoresTheBrightnessOfDayOrNight) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    for (int32_t night : {0, 1}) {
      // The night mode decides which of the two settings the slider writes to, so it is set before
      // the page opens.
      config.modoNoche.SetValor(night);
      d.App()->ExecuteCommandNumber(2439);
      d.App()->ExecuteCommandNumber(2439);  // the second closes the first
      int32_t open = 0;
      // The whole stack is counted, because a second shutdown page lying under the top one would
      // not show up in OpenTop. Closed pages can still be in the list and are left out.
      for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
        if (dynamic_cast<TPageShutdown*>(d.UI()->pages.At(i)) && !d.UI()->pages.At(i)->closed) open++;
      EXPECT_EQ(open, 1);
      TPageShutdown* page = OpenTop<TPageShutdown>(d);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->tkbBrightness->value, d.UI()->GetBrightness());
      // Setting the value does not send the slider's command, so the test sends it itself. The two
      // passes use 40 and 41, which makes the final comparison show that the night pass did not
      // overwrite the day's setting.
      page->tkbBrightness->value = 40 + night;
      d.Command("brightnessChanged");
      EXPECT_EQ(d.UI()->GetBrightness(), 40 + night);
      EXPECT_EQ((night ? config.brilloNoche : config.brilloDia).GetValor(), 40 + night);
      d.Command("cancel");
    }
    EXPECT_NE(config.brilloDia.GetValor(), config.brilloNoche.GetValor());
  });
}

TEST(AppDevicePages, VolumeOverlayStepsAndClosesASecondAfterTheLastKey) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.UI()->SetSoundMute(false);
    // A step is 5, as the move from 0 further down shows, so 98 would go to 103; the volume must
    // stop at 100 and the up button go disabled.
    d.UI()->SetSoundVolume(98);
    // The command both opens the overlay and makes the first step, so the volume has already
    // changed when the page is found.
    d.App()->ExecuteCommandNumber(2434);
    TPageVolume* page = OpenTop<TPageVolume>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(d.UI()->GetSoundVolume(), 100);
    EXPECT_FALSE(page->btnVolumeUp->enabled);
    EXPECT_TRUE(page->btnVolumeDown->enabled);
    EXPECT_STREQ(page->btnVolumeIcon->label.c_str(), "100 %");
    EXPECT_FALSE(page->btnCancel->visible);
    EXPECT_NE(page->FindById("pgbVolumne", false), nullptr);
    // The three delays count from the same start. The key at 700 ms must restart the second: the
    // overlay is still open at 1500 ms, 800 ms after that key, and gone at 1900 ms, 1200 ms after
    // it. Counted from opening, it would already be closed at 1500 ms.
    d.After(700, [](AppDriver& dd) {
      // Muted: the key changes nothing but keeps the overlay.
      dd.Command("mute");
      dd.App()->ExecuteCommandNumber(2435);
      EXPECT_EQ(dd.UI()->GetSoundVolume(), 100);
      TPageVolume* p = OpenTop<TPageVolume>(dd);
      ASSERT_NE(p, nullptr);
      EXPECT_FALSE(p->btnVolumeDown->enabled);
      EXPECT_STREQ(p->btnVolumeIcon->label.c_str(), "Sound off");
    });
    d.After(1500, [](AppDriver& dd) { EXPECT_NE(OpenTop<TPageVolume>(dd), nullptr); });
    d.After(1900, [](AppDriver& dd) {
      EXPECT_EQ(OpenTop<TPageVolume>(dd), nullptr);
      dd.UI()->SetSoundMute(false);
      dd.UI()->SetSoundVolume(0);
      // With false the page is opened by hand rather than by a volume key: it has a cancel button
      // and stays until it is closed.
      auto* manual = new TPageVolume(dd.App(), false);
      dd.UI()->ShowPage(manual);
      EXPECT_TRUE(manual->btnCancel->visible);
      EXPECT_FALSE(manual->btnVolumeDown->enabled);
      // Calls the method directly, since the disabled button would not; the method itself must
      // stop at 0 and not go below.
      manual->VolumeDown();
      EXPECT_EQ(dd.UI()->GetSoundVolume(), 0);
      manual->VolumeUp();
      EXPECT_EQ(dd.UI()->GetSoundVolume(), 5);
      dd.After(3000, [](AppDriver& d3) { EXPECT_NE(OpenTop<TPageVolume>(d3), nullptr); });  // no timer
    });
  });
}

TEST(AppDevicePages, SpeedWarningPictureFromThePack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* alert = new TPageSpeedAlert(d.App());
    d.UI()->ShowPage(alert);
    ASSERT_NE(alert->imbImage, nullptr);
    ASSERT_NE(alert->imbImage->imageBitmap, nullptr);
    EXPECT_GT(alert->imbImage->imageBitmap->GetWidth(), 0);
    EXPECT_FALSE(alert->lblMessage->label.IsEmpty());
    EXPECT_FALSE(d.Command("ok"));
    d.Command("close");
    EXPECT_TRUE(alert->closed);
    EXPECT_FALSE(alert->result);
    // A pack without the picture leaves the box empty.
    SetResourcePackPath("/nonexistent/res.res");
    auto* bare = new TPageSpeedAlert(d.App());
    d.UI()->ShowPage(bare);
    // The path is shared by the whole program, so it is put back at once; left as it was, later
    // pages would lack their pictures too.
    SetResourcePackPath("");
    EXPECT_EQ(bare->imbImage->imageBitmap, nullptr);
    DropTop(d);
  });
}
