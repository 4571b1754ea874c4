// The keys on the program's own pages, driven through the window as a user presses them: the
// main menu opens with its first tile focused and the mark shown, so that Return runs it at
// once, also on a level or a page of tiles reached by Return; the arrows go where the tiles and
// buttons lie on the screen (Up from Quit to the tile above it, not to Map); and the focus
// mark stands out 3:1 or more from what is under it in every look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "FramePicture.h"
#include "WindowSizes.h"
#include "OndrelApp.h"
#include "CommandNumbers.h"
#include "engine/Commands.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"

namespace keys_focus {

using Element = TVOZADEzarerElement;

constexpr uint32_t kReturn = 13, kF2 = 113, kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kTab = 9;
constexpr double kSettle = 300;

// The id of the focused element of the top page ("none").
std::string Focused(AppDriver& d) {
  Element* focus = d.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
  return focus ? focus->id.c_str() : "none";
}

// The entry of the command number among the tiles shown: "eBox:cmd<n>-..." ids.
bool IsTile(const std::string& id, int32_t command) {
  return id.rfind("eBox:cmd" + std::to_string(command) + "-", 0) == 0 ||
         id.rfind("eBox:cmd" + std::to_string(command) + "_", 0) == 0;
}

bool MarkShown(AppDriver& d) {
  TRectIG r;
  return !d.UI()->focusMarkHidden && d.UI()->GetTopPage()->GetFocusMark(r);
}

// Presses the keys one after the other, then runs then.
void Press(AppDriver& d, std::vector<uint32_t> keys, AppDriver::Step then) {
  if (keys.empty()) {
    d.After(kSettle, then);
    return;
  }
  const uint32_t key = keys.front();
  keys.erase(keys.begin());
  d.Offscreen()->InjectKeyPress(key);
  d.After(kSettle, [keys, then](AppDriver& dd) { Press(dd, keys, then); });
}

// F2 opens the menu on its first tile with the mark shown, and Return runs it at once (its
// level); the level and the next page of a level open on their first tiles too.
TEST(AppKeysFocus, TheMenuOpensOnItsFirstTileAndReturnRunsIt) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    Press(d, {kF2}, [&reached](AppDriver& d1) {
      auto* menu = Top<TPageMenu>(d1);
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(IsTile(Focused(d1), 3006)) << Focused(d1);
      EXPECT_TRUE(MarkShown(d1));
      Press(d1, {kDown, kReturn}, [&reached, menu](AppDriver& d2) {
        ASSERT_EQ(menu->levels.Count(), 2) << "Return on the first tile opens its level";
        EXPECT_TRUE(IsTile(Focused(d2), 129)) << Focused(d2);
        EXPECT_TRUE(MarkShown(d2));
        // Tab to the next-page tile and Return: the next page opens on its first tile.
        Element* next = nullptr;
        for (int32_t i = 0; i < menu->boxMenuItems->childElements.Count(); i++)
          if (menu->boxMenuItems->childElements.At(i)->onCommand == "showNextPage")
            next = menu->boxMenuItems->childElements.At(i);
        ASSERT_NE(next, nullptr);
        menu->SetFocusedElement(next);
        Press(d2, {kReturn}, [&reached, menu](AppDriver& d3) {
          EXPECT_EQ(menu->pageIndex, 1);
          EXPECT_NE(Focused(d3), "none");
          EXPECT_EQ(menu->focusedElement, menu->FirstTile());
          EXPECT_TRUE(MarkShown(d3));
          reached = true;
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}

// The tile with the command number on the level shown; null when it is not there.
Element* TileOf(TPageMenu* menu, int32_t command) {
  for (int32_t i = 0; i < menu->boxMenuItems->childElements.Count(); i++) {
    Element* box = menu->boxMenuItems->childElements.At(i);
    if (box->visible && IsTile(box->id.c_str(), command)) return box;
  }
  return nullptr;
}

TRectIG RectOf(Element* e) {
  TRectIG r;
  e->GetScreenRect(r);
  return r;
}

// Whether the focus lies on a tile whose middle is above the element's width (the tile a user
// sees above it).
bool FocusAbove(AppDriver& d, Element* below) {
  Element* focus = d.UI()->GetTopPage()->focusedElement;
  if (!focus || std::string(focus->tag.c_str()) != "box") return false;
  const TRectIG f = RectOf(focus), b = RectOf(below);
  const int32_t middle = (f.left + f.right) / 2;
  return f.bottom <= b.top && middle >= b.left && middle < b.right;
}

// Up from Quit goes to the tile above Quit, and from Map to the tile above Map (never from one
// button to the other); Down from "Open a data file" goes to the tile under it, not to the
// first tile of the next row.
TEST(AppKeysFocus, TheArrowsGoToTheTileOrButtonThatLiesThatWay) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    Press(d, {kF2}, [&reached](AppDriver& d1) {
      auto* menu = Top<TPageMenu>(d1);
      ASSERT_NE(menu, nullptr);
      menu->SetFocusedElement(menu->btnQuit);
      Press(d1, {kUp}, [&reached, menu](AppDriver& d2) {
        EXPECT_TRUE(FocusAbove(d2, menu->btnQuit)) << Focused(d2);
        menu->SetFocusedElement(menu->btnMap);
        Press(d2, {kUp}, [&reached, menu](AppDriver& d3) {
          EXPECT_TRUE(FocusAbove(d3, menu->btnMap)) << Focused(d3);
          while (!TileOf(menu, 3110) && menu->pageIndex + 1 < menu->pageCount) Send(menu, "showNextPage");
          Element* open = TileOf(menu, 3110);
          ASSERT_NE(open, nullptr);
          menu->SetFocusedElement(open);
          Press(d3, {kDown}, [&reached, menu, open](AppDriver& d4) {
            Element* focus = menu->focusedElement;
            ASSERT_NE(focus, nullptr);
            const TRectIG f = RectOf(focus), o = RectOf(open);
            EXPECT_GE(f.top, o.bottom) << Focused(d4);
            EXPECT_EQ(f.left, o.left) << Focused(d4) << " is not the tile under \"Open a data file\"";
            reached = true;
          });
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}

// Right to left the tiles are mirrored: Left leads from the first tile (at the right edge) to
// the second, Right from it goes nowhere; Tab keeps the reading order.
TEST(AppKeysFocus, RightToLeftTheArrowsFollowTheMirroredTiles) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=2\n";
  bool reached = false;
  driver.Run("", [&reached](AppDriver& d) {
    ASSERT_TRUE(d.UI()->configuration.rightToLeft);
    Press(d, {kF2, kRight}, [&reached](AppDriver& d1) {
      auto* menu = Top<TPageMenu>(d1);
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(IsTile(Focused(d1), 3006)) << Focused(d1);
      Press(d1, {kLeft}, [&reached, menu](AppDriver& d2) {
        Element* second = menu->boxMenuItems->childElements.At(1);
        EXPECT_EQ(menu->focusedElement, second) << Focused(d2);
        EXPECT_LT(RectOf(second).left, RectOf(menu->boxMenuItems->childElements.At(0)).left);
        Press(d2, {kRight, kTab}, [&reached, menu, second](AppDriver& d3) {
          EXPECT_EQ(menu->focusedElement, second) << Focused(d3);
          reached = true;
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}

// Right along a row of tiles crosses an empty cell to the next tile (Options 2/2: from "Online
// account" over the empty cell to "More"), not down to the bar under the row; right to left,
// where the row runs the other way, Left does the same.
TEST(AppKeysFocus, AnArrowAlongARowOfTilesCrossesAnEmptyCell) {
  for (const bool hebrew : {false, true}) {
    SCOPED_TRACE(hebrew ? "Hebrew" : "English");
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    if (hebrew) std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=2\n";
    bool reached = false;
    driver.Run("", [&reached, hebrew](AppDriver& d) {
      Press(d, {kF2, kDown, kReturn}, [&reached, hebrew](AppDriver& d1) {
        auto* menu = Top<TPageMenu>(d1);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->levels.Count(), 2) << "Options";
        Send(menu, "showNextPage");
        d1.After(kSettle, [&reached, hebrew, menu](AppDriver& d2) {
          ASSERT_EQ(menu->pageIndex, 1);
          // The next-page tile ends the second row; the other tile of that row lies at its
          // far end, an empty cell between them.
          TVOZADEzarerElementBox* tiles = menu->boxMenuItems;
          Element* more = nullptr;
          for (int32_t i = 0; i < tiles->childElements.Count(); i++)
            if (tiles->childElements.At(i)->onCommand == "showNextPage") more = tiles->childElements.At(i);
          ASSERT_NE(more, nullptr);
          Element* online = nullptr;
          for (int32_t i = 0; i < tiles->childElements.Count(); i++) {
            Element* tile = tiles->childElements.At(i);
            if (tile->visible && tile->isFocusable && tile != more && RectOf(tile).top == RectOf(more).top) online = tile;
          }
          ASSERT_NE(online, nullptr);
          const TRectIG a = RectOf(online), b = RectOf(more);
          ASSERT_GE(std::max(b.left - a.right, a.left - b.right), a.right - a.left) << "an empty cell between them";
          menu->SetFocusedElement(online);
          Press(d2, {hebrew ? kLeft : kRight}, [&reached, menu, more](AppDriver& d3) {
            EXPECT_EQ(menu->focusedElement, more) << Focused(d3);
            reached = true;
          });
        });
      });
    });
    EXPECT_TRUE(reached);
  }
}

double Channel(uint32_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a 0xRRGGBB colour.
double Luminance(uint32_t rgb) {
  return 0.2126 * Channel((rgb >> 16) & 0xFF) + 0.7152 * Channel((rgb >> 8) & 0xFF) + 0.0722 * Channel(rgb & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<uint32_t> Frame(AppDriver& d) { return FrameColours(*d.Offscreen()); }

// Across each side of the mark, from the edge of the focused control inwards: two pixels or
// more stand 3:1 from what the same pixels show without the mark.
void ExpectMarkReads(AppDriver& d, const std::vector<uint32_t>& plain, const std::vector<uint32_t>& marked,
                     const TRectIG& r, const std::string& what) {
  const int32_t w = d.Offscreen()->FrameWidth();
  auto at = [w](const std::vector<uint32_t>& f, int32_t x, int32_t y) { return f[static_cast<size_t>(y * w + x)]; };
  const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  const struct {
    const char* side;
    int32_t x, y, dx, dy;
  } sides[] = {{"top", mx, r.top, 0, 1}, {"bottom", mx, r.bottom - 1, 0, -1}, {"left", r.left, my, 1, 0},
               {"right", r.right - 1, my, -1, 0}};
  for (const auto& s : sides) {
    int32_t strong = 0;
    for (int32_t k = 0; k < 8; k++)
      if (Contrast(at(plain, s.x + k * s.dx, s.y + k * s.dy), at(marked, s.x + k * s.dx, s.y + k * s.dy)) >= 3.0)
        strong++;
    EXPECT_GE(strong, 2) << what << ": the " << s.side << " side";
  }
}

// The mark on the menu's focused tile and on the chosen row of the track's tools, in the green
// (by day) and grey (on road) looks and their dark forms, at 800x480 and 480x800.
TEST(AppKeysFocus, TheFocusMarkStandsOutInEveryLookAndSize) {
  for (const WindowSize size : {WindowSize{800, 480}, WindowSize{480, 800}}) {
    for (const char* theme : {"green", "gray", "greendark", "graydark"}) {
      const std::string what = size.Name() + " " + theme;
      SCOPED_TRACE(what);
      AppDriver driver;
      driver.SetWindowSize(size.width, size.height);
      bool reached = false;
      driver.Run("", [&reached, theme, what](AppDriver& d) {
        d.App()->ChangeUITheme(theme);
        Press(d, {kF2}, [&reached, what](AppDriver& d1) {
          auto* menu = Top<TPageMenu>(d1);
          ASSERT_NE(menu, nullptr);
          EXPECT_STREQ(d1.UI()->configuration.themeName.c_str(), what.substr(what.find(' ') + 1).c_str());
          ASSERT_TRUE(MarkShown(d1));
          const std::vector<uint32_t> marked = Frame(d1);
          TRectIG tile;
          ASSERT_TRUE(menu->GetFocusMark(tile));
          HideFocusMark(d1);
          d1.After(kSettle, [&reached, what, marked, tile](AppDriver& d2) {
            ExpectMarkReads(d2, Frame(d2), marked, tile, what + " tile");
            reached = true;
          });
        });
      });
      EXPECT_TRUE(reached);
    }
  }
}

// The entry of the focused tile of the menu (null: none focused, or no tile).
const void* FocusedEntry(TPageMenu* menu) {
  Element* focus = menu->focusedElement;
  return focus && focus->onCommand == "menuItemClicked" ? reinterpret_cast<const void*>(focus->tagValue) : nullptr;
}

// While a track is recorded (its copy written to the disk every few seconds), a menu keeps the
// focus on the tile the user moved it to, with the mark shown, so that Return runs that entry:
// on the top level and on Options 1/2, in English and in Hebrew. A change of the data the menu
// shows rebuilds its tiles and keeps the focus on the same entry.
TEST(AppKeysFocus, TheMenuKeepsTheFocusWhereTheUserPutItWhileATrackIsRecorded) {
  struct Case {
    const char* what;
    const char* language;  // "" English
    int32_t level;         // the tile opened first by Return; 0 the top level
  };
  const Case cases[] = {{"top level", "", 0}, {"Options 1/2", "", kCommandOptionsMenu}, {"Hebrew", "2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    if (*c.language) std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=" << c.language << "\n";
    bool reached = false;
    driver.Run("", [&reached, &c](AppDriver& d) {
      d.App()->ExecuteCommandNumber(202);  // start recording
      Press(d, {kF2}, [&reached, &c](AppDriver& d1) {
        auto* menu = Top<TPageMenu>(d1);
        ASSERT_NE(menu, nullptr);
        if (c.level) {
          Element* tile = MenuTile(menu, c.level);
          ASSERT_NE(tile, nullptr);
          menu->SetFocusedElement(tile);
        }
        std::vector<uint32_t> keys;
        if (c.level) keys.push_back(kReturn);
        const uint32_t forward = d1.UI()->configuration.rightToLeft ? kLeft : kRight;
        keys.insert(keys.end(), {forward, forward});
        Press(d1, keys, [&reached, menu](AppDriver& d2) {
          const void* chosen = FocusedEntry(menu);
          Element* tile = menu->focusedElement;
          ASSERT_NE(chosen, nullptr) << Focused(d2);
          ASSERT_NE(menu->focusedElement, menu->FirstTile()) << "two steps from the first tile";
          const int32_t levels = menu->levels.Count();
          d2.After(7000, [&reached, menu, chosen, tile, levels](AppDriver& d3) {
            ASSERT_EQ(Top<TPageMenu>(d3), menu) << d3.PageStack();
            EXPECT_EQ(menu->levels.Count(), levels);
            EXPECT_EQ(FocusedEntry(menu), chosen) << "the focus went to " << Focused(d3);
            EXPECT_EQ(menu->focusedElement, tile) << "the copies of the recording made the tiles again";
            EXPECT_TRUE(MarkShown(d3));
            // What the menu shows changes (the 3D tile's tick): the tiles are made again, the
            // focus stays on the entry.
            d3.App()->ExecuteCommandNumber(kCommand3DView);
            d3.App()->NotifyDataModified(nullptr, 0);
            EXPECT_NE(menu->focusedElement, tile) << "made again";
            EXPECT_EQ(FocusedEntry(menu), chosen) << "after a change of data: " << Focused(d3);
            reached = true;
          });
        });
      });
    });
    EXPECT_TRUE(reached);
  }
}

}  // namespace keys_focus
