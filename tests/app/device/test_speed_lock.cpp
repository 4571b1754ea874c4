// The speed lock as a driver meets it: setting the limit while driving above it does not lock
// the user out of the page that sets it; once it locks, the notice names the ways out, and
// both (a held press, the unlocking key held) open the lock for as long as the car stays above
// the limit; below it the lock is armed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "FramePicture.h"
#include "PropertiesKit.h"
#include "controls/ElementTextBox.h"
#include "pages/device/PageBlocker.h"
#include "pages/device/PageLockSign.h"
#include "pages/properties/PageProperties3.h"
#include "KeyCodes.h"

namespace {

void SpeedLockDrive(AppDriver& d, double kmh) {
  TValCampo speed;
  speed.numero = kmh;
  d.App()->Engine().Valores().SetEscenario(21, speed);
}

bool SpeedLocked(AppDriver& d) { return d.UI()->inputLocked && d.UI()->lockText == d.UI()->Translate("{H301}"); }

// A press held on the locked screen for the unlocking time, then let go.
void SpeedLockHold(AppDriver& d, AppDriver::Step after) {
  d.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, 300, 200);
  d.After(TPageBlocker::kUnlockHoldMs + 100, [after](AppDriver& d2) {
    d2.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, 300, 200);
    d2.After(300, after);
  });
}

}  // namespace

TEST(AppSpeedLock, TheLockNeverTrapsTheUserOnThePageThatSetsItAndItsWaysOutWork) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    SpeedLockDrive(d, 50);
    // Speed alerts > "Lock the input above (km/h)": 0 -> 10, taken as the field's OK takes it.
    d.App()->ExecuteCommandNumber(501, nullptr, -1, "speed");
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr) << d.PageStack();
    auto* limit = dynamic_cast<TVOZADEzarerElementTextBox*>(props::Editor(page, "textbox:983"));
    ASSERT_NE(limit, nullptr);
    limit->value = "10";
    props::Raise(limit, "textBoxValueChanged");
    ASSERT_EQ(d.App()->Engine().Config().limiteBloqueoVelocidad.GetValor(), 10.0);
    d.After(5000, [page](AppDriver& d2) {
      EXPECT_FALSE(d2.UI()->inputLocked) << "locked out of the page that sets the lock";
      EXPECT_EQ(OpenTop<TPageProperties3>(d2), page) << d2.PageStack();
      // Back from the page: the lock closes at the map's next look at the speed.
      d2.Offscreen()->InjectKeyPress(VK_ESCAPE);
      d2.After(5000, [](AppDriver& d3) {
        ASSERT_TRUE(SpeedLocked(d3)) << d3.PageStack();
        // A tap: the notice says why, and names the ways out.
        d3.Offscreen()->InjectClick(300, 200);
        d3.After(100, [](AppDriver& d4) {
          TPageBlocker* notice = OpenTop<TPageBlocker>(d4);
          ASSERT_NE(notice, nullptr) << d4.PageStack();
          EXPECT_EQ(notice->lblText->label, d4.UI()->Translate("{H301}"));
          const std::string ways = notice->lblSubtext->label.c_str();
          EXPECT_NE(ways.find("Touch and hold the screen for 2 seconds to unlock"), std::string::npos) << ways;
          EXPECT_NE(ways.find("Or hold F12"), std::string::npos) << ways;
          // The first way: a held press. The lock stays open while the car goes on at 50.
          d4.After(1500, [](AppDriver& d5) {
            SpeedLockHold(d5, [](AppDriver& d6) {
              EXPECT_FALSE(d6.UI()->inputLocked);
              d6.After(8000, [](AppDriver& d7) {
                EXPECT_FALSE(d7.UI()->inputLocked) << "locked again at once";
                // Below the limit the lock is armed again; above it, it closes.
                SpeedLockDrive(d7, 5);
                d7.After(3000, [](AppDriver& d8) {
                  EXPECT_FALSE(d8.UI()->inputLocked);
                  SpeedLockDrive(d8, 50);
                  d8.After(3000, [](AppDriver& d9) {
                    ASSERT_TRUE(SpeedLocked(d9));
                    // The second way: the unlocking key held.
                    d9.Offscreen()->InjectKeyDown(VK_F12);
                    d9.After(1000, [](AppDriver& d10) {
                      d10.Offscreen()->InjectKeyUp(VK_F12);
                      d10.After(8000, [](AppDriver& d11) {
                        EXPECT_FALSE(d11.UI()->inputLocked) << "the key held did not open the lock for good";
                        // Back at the page that sets it, the user can set it back.
                        d11.App()->ExecuteCommandNumber(501, nullptr, -1, "speed");
                        EXPECT_NE(OpenTop<TPageProperties3>(d11), nullptr) << d11.PageStack();
                      });
                    });
                  });
                });
              });
            });
          });
        });
      });
    });
  });
}

// A lock the rule set is released when the limit goes (set to 0 elsewhere), as when the car
// slows down; a lock of the user's own (the key) is never released by the rule.
TEST(AppSpeedLock, NoLimitReleasesOnlyTheSpeedLock) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SpeedLockDrive(d, 50);
    d.App()->Engine().Config().limiteBloqueoVelocidad.SetValor(30.0);
    d.After(3000, [](AppDriver& d2) {
      ASSERT_TRUE(SpeedLocked(d2));
      d2.App()->Engine().Config().limiteBloqueoVelocidad.SetValor(0.0);
      d2.After(3000, [](AppDriver& d3) {
        EXPECT_FALSE(d3.UI()->inputLocked);
        d3.App()->ExecuteCommandNumber(551);  // the user's own lock
        ASSERT_TRUE(d3.UI()->inputLocked);
        d3.After(5000, [](AppDriver& d4) { EXPECT_TRUE(d4.UI()->inputLocked) << "the user's lock was released"; });
      });
    });
  });
}

// The pixels of a rectangle of the last frame.
std::vector<uint32_t> SpeedLockPixels(AppDriver& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint32_t> out;
  for (int32_t j = y; j < y + h; j++)
    for (int32_t i = x; i < x + w; i++) out.push_back(FrameRgb(*d.Offscreen(), i, j));
  return out;
}

// Driving above the limit the input stays locked for minutes: a sign stays on screen all that
// time (the one-second notices come and go, the map moves under it) and names the ways out;
// once the car is below the limit the lock opens and the sign goes. Landscape and portrait.
TEST(AppSpeedLock, ASignStaysWhileTheInputIsLockedAndNamesTheWayOut) {
  for (const auto& size : {std::make_pair(800, 480), std::make_pair(480, 800)}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    AppDriver driver(R"({"settings": {"mode.onRoad": 1, "safety.speedLockLimit": 20}})");
    driver.SetWindowSize(size.first, size.second);
    std::string text, ways;
    std::vector<uint32_t> locked, later, unlocked;
    driver.Run("", [&](AppDriver& d) {
      SpeedLockDrive(d, 50);
      d.After(8000, [&](AppDriver& d2) {
        ASSERT_TRUE(SpeedLocked(d2));
        EXPECT_EQ(OpenTop<TPageBlocker>(d2), nullptr) << "the notice went: " << d2.PageStack();
        TPageLockSign* sign = d2.App()->lockSign;
        ASSERT_NE(sign, nullptr);
        ASSERT_EQ(d2.UI()->lockSign, sign);
        text = sign->lblText->label.c_str();
        ways = sign->lblSubtext->label.c_str();
        // Inside the window, at its foot.
        EXPECT_GE(sign->left, 0);
        EXPECT_LE(sign->left + sign->width, size.first);
        EXPECT_LE(sign->top + sign->height, size.second);
        EXPECT_GT(sign->top, size.second / 2);
        const int32_t x = sign->left, y = sign->top, w = sign->width, h = sign->height;
        locked = SpeedLockPixels(d2, x, y, w, h);
        // A tap: the notice comes and goes, the sign stays.
        d2.Offscreen()->InjectClick(size.first / 2, size.second / 3);
        d2.After(20000, [&, x, y, w, h](AppDriver& d3) {
          later = SpeedLockPixels(d3, x, y, w, h);
          SpeedLockDrive(d3, 5);
          d3.After(4000, [&, x, y, w, h](AppDriver& d4) {
            EXPECT_FALSE(d4.UI()->inputLocked);
            EXPECT_EQ(d4.App()->lockSign, nullptr);
            unlocked = SpeedLockPixels(d4, x, y, w, h);
          });
        });
      });
    });
    EXPECT_EQ(text, "Driving: the screen is locked");
    EXPECT_NE(ways.find("Touch and hold the screen for 2 seconds to unlock"), std::string::npos) << ways;
    EXPECT_NE(ways.find("Or hold F12"), std::string::npos) << ways;
    // On screen: a white card, the same 20 seconds later over the moving map, gone with the lock.
    ASSERT_FALSE(locked.empty());
    EXPECT_GT(std::count(locked.begin(), locked.end(), 0xFFFFFFu), static_cast<long>(locked.size() / 2));
    EXPECT_TRUE(later == locked) << "the sign stays";
    EXPECT_FALSE(unlocked == locked) << "the sign goes with the lock";
  }
}
