// The program's window: the size it opens with (a first start maximised; a saved normal
// window at its size unless its saved state is maximised) and every page of the stack taking
// the window's new size at once when the window is resized or made full screen (F11) and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "elements/ElementListBox.h"
#include "pages/files/PageArbolDeDatos.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr uint32_t kWindowSizeVkF2 = 0x71;
constexpr uint32_t kVkF11 = 0x7A;

// Every page of the stack: a page covering the screen has the window's client size, any other
// lies inside it. Lists the pages that do not.
std::string PagesNotFitting(AppDriver& d, int32_t width, int32_t height) {
  std::string wrong;
  TVOZADEzarerWinCE* ui = d.UI();
  for (int32_t i = 0; i < ui->pages.Count(); i++) {
    TVOZADEzarerElementPage* page = ui->pages.At(i);
    if (page->closed || page->parent) continue;
    const bool fits = page->coversScreen ? page->left == 0 && page->top == 0 && page->width == width &&
                                               page->height == height
                                         : page->left >= 0 && page->top >= 0 && page->left + page->width <= width &&
                                               page->top + page->height <= height;
    if (!fits)
      wrong += DemangledName(typeid(*page)) + " " + std::to_string(page->left) + "," + std::to_string(page->top) + " " +
               std::to_string(page->width) + "x" + std::to_string(page->height) + "\n";
  }
  return wrong;
}

}  // namespace

TEST(AppWindowSize, StartsMaximisedUnlessASavedNormalWindowSaysOtherwise) {
  struct Case {
    const char* settings;
    int32_t width, height;  // the client area on the 1920 x 1080 screen (work area 1040 high)
  };
  const Case cases[] = {
      {R"("window.mode": 2)", 1920, 1040 - 31},                     // the first start's default
      {R"("window.mode": 0)", 1920, 1040 - 31},                     // 0 counts as maximised
      {R"("window.mode": 1, "window.state": 0)", 1920, 1040 - 31},  // a maximised state
      {R"("window.mode": 1, "window.state": 2)", 1920, 1040 - 31},
      {R"("window.mode": 1, "window.state": 1)", 800, 600},         // the saved normal size
      {R"("window.mode": 2, "window.width": 480, "window.height": 800)", 1920, 1040 - 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    AppDriver driver(std::string(R"({"settings": {)") + c.settings + "}}");
    std::string wrong = "not run";
    driver.Run("", [&](AppDriver& d) {
      const TWinRect client = d.Offscreen()->ClientOnScreen();
      EXPECT_EQ(client.Width(), c.width);
      EXPECT_EQ(client.Height(), c.height);
      wrong = PagesNotFitting(d, c.width, c.height);
    });
    EXPECT_EQ(wrong, "");
  }
}

TEST(AppWindowSize, EveryPageOfTheStackTakesTheNewSizeAtOnce) {
  AppDriver driver;
  std::vector<std::string> wrong;
  driver.Run("", [&](AppDriver& d) {
    d.Offscreen()->InjectKeyPress(kWindowSizeVkF2);  // the main menu over the main page
    d.After(300, [&](AppDriver& d2) {
      TOffscreenBackend* off = d2.Offscreen();
      EXPECT_GE(d2.UI()->pages.Count(), 2);
      // The user drags the window to 640 x 400.
      const TWinRect frame = off->FrameExtents();
      off->MoveOuter(TWinRect{50, 50, 50 + frame.left + 640 + frame.right, 50 + frame.top + 400 + frame.bottom});
      d2.After(200, [&](AppDriver& d3) {
        wrong.push_back("640x400: " + PagesNotFitting(d3, 640, 400));
        d3.Offscreen()->InjectKeyPress(kVkF11);  // full screen
        d3.After(200, [&](AppDriver& d4) {
          wrong.push_back("full screen: " + PagesNotFitting(d4, 1920, 1080));
          d4.Offscreen()->InjectKeyPress(kVkF11);  // and back to the normal window
          d4.After(200, [&](AppDriver& d5) {
            const TWinRect client = d5.Offscreen()->ClientOnScreen();
            EXPECT_EQ(client.Width(), 640);
            EXPECT_EQ(client.Height(), 400);
            wrong.push_back("back: " + PagesNotFitting(d5, 640, 400));
          });
        });
      });
    });
  });
  EXPECT_EQ(wrong, (std::vector<std::string>{"640x400: ", "full screen: ", "back: "}));
}

// F11 makes the window full screen whatever window it was, and F11 again brings back that
// window at its size and place. The settings keep the pages' size as it is and the full-screen
// state, for the next start.
TEST(AppWindowSize, F11GoesToFullScreenAndBackToTheWindowItLeft) {
  struct Case {
    const char* settings;
    int32_t mode;  // the window's mode before and after
  };
  for (const Case& c : {Case{R"("window.mode": 2)", 2}, Case{R"("window.mode": 1, "window.state": 1)", 1}}) {
    SCOPED_TRACE(c.settings);
    AppDriver driver(std::string(R"({"settings": {)") + c.settings + "}}");
    std::vector<std::string> wrong;
    driver.Run("", [&](AppDriver& d) {
      TConfig& config = d.App()->Engine().Config();
      const TWinRect before = d.Offscreen()->ClientOnScreen();
      ASSERT_EQ(d.UI()->windowMode, c.mode);
      EXPECT_EQ(config.pantallaAncho.GetValor(), before.Width()) << "the settings hold the pages' size";
      EXPECT_EQ(config.pantallaAlto.GetValor(), before.Height());
      d.Offscreen()->InjectKeyPress(kVkF11);
      d.After(200, [&, before](AppDriver& d2) {
        const TWinRect full = d2.Offscreen()->ClientOnScreen();
        EXPECT_EQ(d2.UI()->windowMode, 3);
        EXPECT_EQ(full.left, 0);
        EXPECT_EQ(full.top, 0);
        EXPECT_EQ(full.Width(), 1920);
        EXPECT_EQ(full.Height(), 1080);
        wrong.push_back("full screen: " + PagesNotFitting(d2, 1920, 1080));
        EXPECT_EQ(config.modoVentana.GetValor(), 3) << "the next start opens in full screen";
        EXPECT_EQ(config.pantallaAncho.GetValor(), 1920);
        EXPECT_EQ(config.pantallaAlto.GetValor(), 1080);
        d2.Offscreen()->InjectKeyPress(kVkF11);
        d2.After(200, [&, before](AppDriver& d3) {
          const TWinRect back = d3.Offscreen()->ClientOnScreen();
          EXPECT_EQ(d3.UI()->windowMode, c.mode) << "the window it left";
          EXPECT_EQ(back.left, before.left);
          EXPECT_EQ(back.top, before.top);
          EXPECT_EQ(back.Width(), before.Width());
          EXPECT_EQ(back.Height(), before.Height());
          wrong.push_back("back: " + PagesNotFitting(d3, before.Width(), before.Height()));
          EXPECT_EQ(config.modoVentana.GetValor(), c.mode);
          EXPECT_EQ(config.pantallaAncho.GetValor(), before.Width());
        });
      });
    });
    EXPECT_EQ(wrong, (std::vector<std::string>{"full screen: ", "back: "}));
  }
}

// A page open while the window changes size stays the page it was, with what it showed (the
// satellites go on refreshing their bars, which the page finds again when it is rebuilt at the
// new size), and no page opens by itself. Grown by F11 and back, then dragged smaller.
TEST(AppWindowSize, AnOpenPageKeepsWhatItShowsThroughEveryChangeOfSize) {
  struct Case {
    const char* what;
    int32_t command;
  };
  const Case cases[] = {{"satellites", 232}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"settings": {"window.mode": 1, "window.state": 1, "window.width": 320, "window.height": 240}})");
    driver.Run("", [&c](AppDriver& d) {
      d.App()->ExecuteCommandNumber(c.command);
      d.After(500, [&c](AppDriver& d1) {
        const std::string stack = d1.PageStack();
        ASSERT_GE(d1.UI()->pages.Count(), 2) << stack;
        const auto rows = [](AppDriver& dd) {
          auto* tree = dynamic_cast<TPageArbolDeDatos*>(dd.UI()->GetTopPage());
          return tree && tree->lstItems ? JoinedRowTexts(tree->lstItems, "|") : std::string();
        };
        const std::string shown = rows(d1);
        d1.Offscreen()->InjectKeyPress(0x7A);  // F11: full screen
        d1.After(3000, [stack, shown, rows](AppDriver& d2) {
          EXPECT_EQ(d2.PageStack(), stack) << "full screen";
          EXPECT_EQ(rows(d2), shown) << "full screen";
          d2.Offscreen()->InjectKeyPress(0x7A);  // and back
          d2.After(3000, [stack, shown, rows](AppDriver& d3) {
            EXPECT_EQ(d3.PageStack(), stack) << "back";
            EXPECT_EQ(rows(d3), shown) << "back";
            TOffscreenBackend* off = d3.Offscreen();
            const TWinRect frame = off->FrameExtents();
            off->MoveOuter(TWinRect{0, 0, frame.left + 300 + frame.right, frame.top + 220 + frame.bottom});
            d3.After(3000, [stack, shown, rows](AppDriver& d4) {
              EXPECT_EQ(d4.PageStack(), stack) << "smaller";
              EXPECT_EQ(rows(d4), shown) << "smaller";
            });
          });
        });
      });
    });
  }
}
