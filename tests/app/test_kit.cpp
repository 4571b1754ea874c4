// The shared helpers of the application tests, where the copies they replace differed: the top
// page with or without a closed one, the rows of a missing list, empty row texts and the
// sender a command arrives with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "core/Command.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMain.h"

namespace {

// Keeps the sender and argument of the last command; handles only "known".
class KitSenderPage : public TTestPage {
 public:
  explicit KitSenderPage(TOndrelApp* app) : TTestPage(app, "KitSenderPage", {}) { openerOwned = true; }
  void OnCommand(TVOZADEzarerCommand& command) override {
    sender = command.sender;
    argument = command.argument.c_str();
    command.handled = command.name == "known";
  }
  TVOZADEzarerElement* sender = reinterpret_cast<TVOZADEzarerElement*>(1);
  std::string argument;
};

}  // namespace

TEST(AppTestKit, RowsOfAListBox) {
  TVOZADEzarerElementListBox filled;
  for (const char* text : {"", "Mill", "Quay", "Mill"})
    filled.items.Add(new TVOZADEzarerElementListBox::ListBoxItem(DString(text), nullptr, 0));
  TVOZADEzarerElementListBox empty;
  const struct {
    const char* what;
    const TVOZADEzarerElementListBox* list;
    std::vector<std::string> texts;
    const char* joined;
    int32_t mill;
    int32_t blank;
  } cases[] = {
      // An empty text keeps its place; the first of two equal rows is the one found.
      {"filled", &filled, {"", "Mill", "Quay", "Mill"}, "|Mill|Quay|Mill", 1, 0},
      {"no rows", &empty, {}, "", -1, -1},
      {"no list", nullptr, {}, "", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowTexts(c.list), c.texts) << c.what;
    EXPECT_EQ(JoinedRowTexts(c.list, "|"), c.joined) << c.what;
    EXPECT_EQ(RowWithText(c.list, "Mill"), c.mill) << c.what;
    EXPECT_EQ(RowWithText(c.list, ""), c.blank) << c.what;
    EXPECT_EQ(RowWithText(c.list, "mill"), -1) << c.what << ": the case counts";
  }
}

// Top returns a closed page still on the stack, OpenTop does not; neither returns a page of
// another class.
TEST(AppTestKit, TopAndOpenTop) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* page = new KitSenderPage(d.App());
    d.UI()->ShowPage(page);
    const struct {
      const char* what;
      bool close;
      TVOZADEzarerElementPage* top;
      TVOZADEzarerElementPage* openTop;
      TVOZADEzarerElementPage* otherClass;
    } cases[] = {
        {"open", false, page, page, nullptr},
        {"closed, still on the stack", true, page, nullptr, nullptr},
    };
    for (const auto& c : cases) {
      if (c.close) page->ClosePage(true);
      ASSERT_EQ(d.UI()->GetTopPage(), page) << c.what;
      EXPECT_EQ(Top<KitSenderPage>(d), c.top) << c.what;
      EXPECT_EQ(OpenTop<KitSenderPage>(d), c.openTop) << c.what;
      EXPECT_EQ(Top<TPageMessageBox>(d), c.otherClass) << c.what;
      EXPECT_EQ(OpenTop<TPageMessageBox>(d), c.otherClass) << c.what;
    }
    DropTop(d);
    delete page;
  });
}

// Send raises a command by no element unless a sender is given; SendAsItself by the target.
TEST(AppTestKit, SendersOfACommand) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* page = new KitSenderPage(d.App());
    d.UI()->ShowPage(page);
    TVOZADEzarerElement* other = d.App()->MainPage();
    // Who raises each command: no element, another element (both through Send) or the page
    // itself (SendAsItself); the page sees that sender, the argument, and answers "known" only.
    enum By { kNobody, kOther, kItself };
    const struct {
      const char* name;
      const char* argument;
      By by;
    } cases[] = {
        {"known", "", kNobody}, {"unknown", "forceToolMode", kNobody}, {"known", "", kOther},
        {"unknown", "", kItself}, {"known", "x", kItself},
    };
    for (const auto& c : cases) {
      const std::string what = std::string(c.name) + " " + c.argument + " " + std::to_string(c.by);
      TVOZADEzarerElement* sender = c.by == kNobody ? nullptr : c.by == kOther ? other : page;
      const bool handled =
          c.by == kItself ? SendAsItself(page, c.name, c.argument) : Send(page, c.name, c.argument, sender);
      EXPECT_EQ(handled, std::string(c.name) == "known") << what;
      EXPECT_EQ(page->sender, sender) << what;
      EXPECT_EQ(page->argument, c.argument) << what;
    }
    DropTop(d);
    delete page;
  });
}

// The map page is the one framed in the main page; while no program runs there is none.
TEST(AppTestKit, MapPageOnlyWhileTheProgramRuns) {
  AppDriver driver;
  EXPECT_EQ(MapPage(driver), nullptr);
  TPageMap* seen = nullptr;
  driver.Run("", [&](AppDriver& d) {
    seen = MapPage(d);
    EXPECT_EQ(seen, d.App()->MainPage()->mapPage);
  });
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(MapPage(driver), nullptr);
}
