// The screen-lock notice and the device pages (low battery, shutdown, volume overlay, speed
// warning) through the dispatcher's commands.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "engine/Facade.h"
#include "pages/dialogs/PageBlocker.h"

namespace {
// Drives the lock notice through command 549 and by constructing TPageBlocker directly, then reads
// its labels and the UI's inputLocked and screenOff flags. Top yields the uppermost page only if
// it has the wanted type and is not closed, so null means the notice is gone or another page
// covers it. The first test depends on order: the second 549 unlocks because the first one locked,
// and it runs from a step queued with After.
template <typename T>
T* Top(AppDriver& d) {
  auto* page = dynamic_cast<T*>(d.UI()->GetTopPage());
  return page && !page->closed ? page : nullptr;
}
}  // namespace

TEST(AppDevicePages, ScreenLockWithTheScreenOffAndBack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(549);
    TPageBlocker* notice = Top<TPageBlocker>(d);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mode, 1);
    EXPECT_TRUE(d.JournalHas("call SetVideoPower(false, true)"));
    EXPECT_TRUE(d.UI()->inputLocked);
    EXPECT_TRUE(d.UI()->screenOff);
    EXPECT_STREQ(notice->lblText->label.c_str(), "Locked");
    EXPECT_TRUE(notice->lblSubtext->label.IsEmpty());
    EXPECT_FALSE(notice->lblTitle->label.IsEmpty());
    EXPECT_EQ(notice->NeedsTicks(), -1);
    EXPECT_FALSE(d.Command("ok"));
    d.After(900, [](AppDriver& dd) { EXPECT_NE(Top<TPageBlocker>(dd), nullptr); });
    // Together with the check at 900 this brackets the notice's life: still on top at 900, gone by
    // 1200.
    d.After(1200, [](AppDriver& dd) {
      EXPECT_EQ(Top<TPageBlocker>(dd), nullptr) << dd.PageStack();
      dd.App()->ExecuteCommandNumber(549);
      TPageBlocker* unlock = Top<TPageBlocker>(dd);
      ASSERT_NE(unlock, nullptr);
      EXPECT_EQ(unlock->mode, 4);
      EXPECT_TRUE(dd.JournalHas("call SetVideoPower(true, false)"));
      EXPECT_FALSE(dd.UI()->inputLocked);
      EXPECT_FALSE(dd.UI()->screenOff);
      EXPECT_STREQ(unlock->lblText->label.c_str(), "Unlocked");
      dd.After(1200, [](AppDriver& d3) { EXPECT_EQ(Top<TPageBlocker>(d3), nullptr); });
    });
  });
}

TEST(AppDevicePages, LockNoticeTexts) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const struct {
      int32_t mode;
      const char *lock, *notice, *unlock;
      const char* text;
      bool subtextKept;
    } rows[] = {
        {0, "Hands off", "", "", "Hands off", false},
        {2, "", "", "", "Touch to unlock", true},
        {2, "", "Parked", "", "Parked", false},
        {3, "", "", "", "Unlocked", false},
        {3, "", "", "Free", "Free", false},
    };
    for (const auto& row : rows) {
      // Every row passes "kept" as the subtext, yet only mode 2 with an empty notice text still
      // shows it; the row with "Parked" must come out with an empty subtext.
      auto* page = new TPageBlocker(d.App(), row.mode, row.lock, row.notice, row.unlock, "kept");
      d.UI()->ShowPage(page);
      EXPECT_STREQ(page->lblText->label.c_str(), row.text) << row.mode;
      EXPECT_EQ(!page->lblSubtext->label.IsEmpty(), row.subtextKept) << row.mode << " " << row.notice;
      EXPECT_EQ(d.UI()->inputLocked, row.mode < 3) << row.mode;
      EXPECT_FALSE(d.UI()->screenOff);
      DropTop(d);
    }
    EXPECT_FALSE(d.JournalHas("call SetVideoPower"));  // modes 0, 2 and 3 leave the display alone
  });
}
