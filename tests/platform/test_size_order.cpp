// Which size the window ends at when it leaves full screen and the user gives it a size too:
// a small window system applies the program's asks in order, the user's and the window
// manager's sizes where each case puts them, and reports every change back.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "SizeOrder.h"

namespace {

constexpr TWinSize kNormal{800, 480};
constexpr TWinSize kFull{1920, 1080};
constexpr TWinSize kUser{480, 800};
constexpr TWinSize kMove{-1, -1};

enum class Act {
  Enlarge,  // the program takes the window to full screen (asks for kFull)
  Key,      // the message that will make the program leave is queued (F11)
  Leave,    // the program handles it: it leaves full screen, asks for its place and a size
  Server,   // the server applies the program's oldest ask
  Other,    // the server applies a size someone else gave (the user, the window manager)
  Wait,     // time passes (ms in size.width)
};

struct Step {
  Act act;
  TWinSize size{};
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  TWinSize end;
};

TEST(SizeOrderTest, TheLastSizeAskedForWins) {
  const Step enlarge{Act::Enlarge}, key{Act::Key}, leave{Act::Leave}, server{Act::Server};
  const Step user{Act::Other, kUser}, wmFull{Act::Other, kFull};
  const Case cases[] = {
      {"no other size: the earlier size comes back", {enlarge, server, key, leave, server}, kNormal},
      {"the user's size after the restore landed", {enlarge, server, key, leave, server, user}, kUser},
      {"the user's size between the leave and the restore",
       {enlarge, server, key, leave, user, server},
       kUser},
      {"the user's size reported before the program handles the key",
       {enlarge, server, key, user, leave, server},
       kUser},
      {"a window manager puts back its own size first",
       {enlarge, server, key, leave, wmFull, user, server},
       kUser},
      {"a window manager's size after the user's",
       {enlarge, server, key, leave, user, wmFull, server},
       kUser},
      {"the user's size during full screen is older than the leave",
       {enlarge, server, user, key, leave, server},
       kNormal},
      {"a window manager's own version of full screen is not the user's",
       {enlarge, {Act::Other, {1920, 1050}}, server, key, leave, {Act::Other, {1920, 1050}}, server},
       kNormal},
      {"full screen and back many times, then the user's size",
       {enlarge, key, leave, enlarge, key, leave, enlarge, server, server, key, leave, server, user,
        server, server, server},
       kUser},
      {"full screen and back many times without the user",
       {enlarge, key, leave, enlarge, key, leave, server, server, server, server},
       kNormal},
      {"a drag through several sizes ends where the user let go",
       {enlarge, server, key, leave, {Act::Other, {600, 500}}, {Act::Other, {550, 600}}, user, server},
       kUser},
      {"an answer that never comes: a later drag to the full size stands",
       {enlarge, server, key, {Act::Other, kNormal}, leave, server, {Act::Wait, {3000, 0}}, user, wmFull},
       kFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWindowSizeOrder order;
    TWinSize window = kNormal;
    std::deque<TWinSize> asks;  // the program's asks, not applied yet (kMove: its place)
    uint64_t posted = 0, keyNumber = 0;
    double now = 0;
    auto apply = [&](TWinSize size) {
      if (size == kMove) {
        size = window;  // a move is reported with the size the window has
      } else if (size == window) {
        return;  // the server reports no change
      }
      window = size;
      const TWinSize again = order.Applied(size, posted, now);
      posted++;  // the size message the report turns into
      if (!again.Empty()) asks.push_back(again);
    };
    for (const Step& s : c.steps) {
      now += 10;
      switch (s.act) {
        case Act::Enlarge:
          order.Enlarge(kNormal, kFull);
          asks.push_back(kFull);
          break;
        case Act::Key:
          keyNumber = ++posted;
          break;
        case Act::Leave:
          asks.push_back(kMove);
          asks.push_back(order.Restore(keyNumber, now));
          break;
        case Act::Server:  // the program's next ask, its place first
          ASSERT_FALSE(asks.empty());
          if (asks.front() == kMove) {
            apply(asks.front());
            asks.pop_front();
          }
          ASSERT_FALSE(asks.empty());
          apply(asks.front());
          asks.pop_front();
          break;
        case Act::Other:
          apply(s.size);
          break;
        case Act::Wait:
          now += s.size.width;
          break;
      }
    }
    while (!asks.empty()) {
      apply(asks.front());
      asks.pop_front();
    }
    EXPECT_EQ(window.width, c.end.width);
    EXPECT_EQ(window.height, c.end.height);
  }
}

}  // namespace
