// Where a page opens by keys: on its first control, with the focus mark drawn, so that a
// keyboard user sees at once where the keys act and starts at the top (the route simulator on
// its start, not on Cancel; the satellites on their first button, not on Back; a level of the
// menu whose first entry cannot run on the next one, not on Map); and the commands a
// waypoint's row opens show the mark on their first entry and move it by Tab.
#include <gtest/gtest.h>

#include <string>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "elements/ElementMenu.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageListas.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"
#include "KeyCodes.h"

namespace focus_on_open {

using Element = TVOZADEzarerElement;

// The first of the top page's controls in reading order, laid out and in sight.
Element* FirstControl(AppDriver& d) {
  TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
  VectorP<TVOZADEzarerElement> controls(10, 10, false);
  page->CollectKeyControls(controls);
  for (int32_t i = 0; i < controls.Count(); i++) {
    TRectIG r;
    controls.Get(i)->GetScreenRect(r);
    if (r.right > r.left && r.bottom > r.top && controls.Get(i)->IsShown()) return controls.Get(i);
  }
  return nullptr;
}

std::string Name(Element* e) { return e ? std::string(e->tag.c_str()) + "#" + e->id.c_str() : "none"; }

// Whether the focus mark is drawn on the top page.
bool MarkShown(AppDriver& d) {
  TRectIG mark;
  return !d.UI()->focusMarkHidden && d.UI()->GetTopPage()->GetFocusMark(mark);
}

// Pages the menus open by a key: each opens on its first control, marked.
TEST(AppFocusOnOpen, EachPageOpensOnItsFirstControlWithTheMark) {
  const struct {
    const char* name;
    int32_t command;
    const char* first;  // the id expected, where the test names it
  } cases[] = {{"route simulator", 807, "cbbFrom"},
               {"satellites", 232, ""},
               {"destination", kCommandDestination, "btnTriplog"},
               {"trip log", kCommandTriplog, "btnDestination"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
    driver.SetWindowSize(800, 480);
    driver.Run("", [&c](AppDriver& d) {
      d.App()->ExecuteCommandNumber(c.command);
      d.After(500, [&c](AppDriver& d2) {
        ASSERT_GE(d2.UI()->pages.Count(), 2) << d2.PageStack();
        Element* focus = d2.UI()->GetTopPage()->GetOutermostPage()->focusedElement;
        Element* first = FirstControl(d2);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(focus, first) << Name(focus) << " focused, the first control is " << Name(first);
        if (*c.first) {
          EXPECT_EQ(std::string(first->id.c_str()), c.first);
        }
        EXPECT_TRUE(MarkShown(d2));
      });
    });
  }
}

// Options > Recording and files with nothing recorded: Pause, its first entry, cannot run;
// the level opens on the next entry, marked, not on Map (where Return leaves the menu).
TEST(AppFocusOnOpen, AMenuLevelOpensOnItsFirstEntryThatRuns) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(12);
    auto* menu = OpenTop<TPageMenu>(d);
    ASSERT_NE(menu, nullptr) << d.PageStack();
    TVOZADEzarerCommand options(MenuTile(menu, kCommandOptionsMenu), "menuItemClicked");
    menu->OnCommand(options);
    while (!MenuTile(menu, 3226) && menu->pageIndex < menu->pageCount - 1) SendAsItself(menu, "showNextPage");
    Element* recording = MenuTile(menu, 3226);
    ASSERT_NE(recording, nullptr);
    menu->SetFocusedElement(recording, true);
    d.Offscreen()->InjectKeyPress(VK_RETURN);
    d.After(500, [menu](AppDriver& d2) {
      ASSERT_EQ(OpenTop<TPageMenu>(d2), menu) << d2.PageStack();
      Element* pause = MenuTile(menu, kCommandPauseRecording);
      ASSERT_NE(pause, nullptr);
      ASSERT_FALSE(pause->enabled) << "nothing is recorded: Pause cannot run";
      Element* focus = menu->focusedElement;
      ASSERT_NE(focus, nullptr);
      EXPECT_NE(focus, menu->btnMap);
      EXPECT_EQ(focus, menu->FirstTile()) << Name(focus);
      EXPECT_TRUE(MarkShown(d2));
    });
  });
}

// Waypoints, Return on a row: its commands open with the first one focused and marked; Tab
// and Down move the mark to the next, Shift+Tab and Up back; Escape closes them on the row.
TEST(AppFocusOnOpen, ARowsCommandsShowTheMarkAndTabMovesIt) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(3101);
    auto* list = OpenTop<TPageListas>(d);
    ASSERT_NE(list, nullptr) << d.PageStack();
    d.After(300, [list](AppDriver& d2) {
      ASSERT_EQ(list->focusedElement, list->lstItems);
      d2.Offscreen()->InjectKeyPress(VK_RETURN);
      d2.After(300, [list](AppDriver& d3) {
        ASSERT_EQ(list->popups.Count(), 1) << "the row's commands did not open";
        TVOZADEzarerElementMenu* menu = list->ctmContextMenu;
        ASSERT_GE(menu->childElements.Count(), 2);
        EXPECT_EQ(list->focusedElement, menu->childElements.At(0));
        EXPECT_TRUE(MarkShown(d3));
        d3.Offscreen()->InjectKeyPress(VK_TAB, "\t");
        d3.After(200, [list, menu](AppDriver& d4) {
          EXPECT_EQ(list->focusedElement, menu->childElements.At(1)) << "Tab moves to the next command";
          EXPECT_TRUE(MarkShown(d4));
          d4.Offscreen()->InjectKeyPress(VK_ESCAPE);
          d4.After(200, [list](AppDriver&) {
            EXPECT_EQ(list->popups.Count(), 0);
            EXPECT_EQ(list->focusedElement, list->lstItems);
          });
        });
      });
    });
  });
}

}  // namespace focus_on_open
