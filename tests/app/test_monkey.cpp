// The monkey: the whole program on the offscreen backend under seeded random input (taps,
// long presses, some of them on the map's data fields, right clicks, drags, wheel turns, pointer
// moves and the keys Escape, F2, arrows, Enter, letters and Backspace) for thousands of events,
// the pointer travelling to each place in a few moves with no button held, as a mouse does
// (so elements are hovered), checking that nothing crashes and that the
// sanitizers stay silent. When the program ends itself (a menu's exit, a close), it starts
// again and the same random sequence goes on.
//
// A few short seeds run with the other tests. A long run is a command of its own:
//   ONDREL_MONKEY_SEEDS=1-50 ONDREL_MONKEY_EVENTS=20000 app_tests --gtest_filter='Monkey.Long'
// (tools/monkey wraps it). A failure prints the seed and the last events; the same seed and
// event count reproduce it. The faults it found are kept below as small tests of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestPages.h"
#include "controls/ElementLabel.h"
#include "elements/ElementBox.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

using Button = TOffscreenBackend::TMouseButton;

constexpr uint32_t kVkBackspace = 0x08;
constexpr uint32_t kVkEnter = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kMonkeyVkF2 = 0x71;
constexpr size_t kKeptEvents = 40;

// The monkey's state; one at a time (the sanitizer's death callback reads it).
struct Monkey {
  uint32_t seed = 0;
  int32_t total = 0;     // events wanted
  int32_t done = 0;      // events sent so far
  int32_t starts = 0;    // program starts
  std::mt19937 random;
  std::vector<std::string> last;  // the last events, oldest first
  std::string stack;              // the page stack before the last event
  int32_t pointerX = 0;           // where the pointer rests
  int32_t pointerY = 0;
  // The first-start language step: shown, then left; shown again after it was left.
  bool languageShown = false;
  bool languageLeft = false;
  std::string languageAgain;  // the report of the event after which it came back

  explicit Monkey(uint32_t s, int32_t events) : seed(s), total(events), random(s) {}

  int32_t Below(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }

  void Note(const std::string& event) {
    if (last.size() == kKeptEvents) last.erase(last.begin());
    last.push_back(std::to_string(done) + ": " + event);
  }

  std::string Report() const {
    std::string text = "monkey seed " + std::to_string(seed) + ", event " + std::to_string(done) + " of " +
                       std::to_string(total) + ", program start " + std::to_string(starts) + "\n";
    text += "page stack before the last event:\n" + stack + "last events:\n";
    for (const std::string& e : last) text += "  " + e + "\n";
    text += "reproduce: ONDREL_MONKEY_SEEDS=" + std::to_string(seed) + " ONDREL_MONKEY_EVENTS=" +
            std::to_string(done + 1) + " app_tests --gtest_filter='Monkey.Long'\n";
    return text;
  }
};

Monkey* current = nullptr;

#if defined(__SANITIZE_ADDRESS__)
void OnSanitizerDeath() {
  if (current) std::fputs(current->Report().c_str(), stderr);
}
#endif

// The centre of a data field of the map's data bars, when the main page is on top and shows
// one (a long press there opens the field's menu, the way to the field chooser).
bool DataFieldSpot(Monkey& m, AppDriver& d, int32_t& x, int32_t& y) {
  TPageMain* main = d.App() ? d.App()->MainPage() : nullptr;
  if (!main || !main->mapPage || d.UI()->GetTopPage() != main) return false;
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  main->mapPage->CollectDescendants(all, false);
  std::vector<TVOZADEzarerElement*> fields;
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* e = all.At(i);
    if (e->onContextMenuCommand == "showGadgetPolivalentDataFieldContextMenu" && e->IsShown()) fields.push_back(e);
  }
  if (fields.empty()) return false;
  TRectIG rect;
  fields[static_cast<size_t>(m.Below(static_cast<int32_t>(fields.size())))]->GetScreenRect(rect);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  x = (rect.left + rect.right) / 2;
  y = (rect.top + rect.bottom) / 2;
  return true;
}

// Moves the pointer to (x, y) in a few steps with no button held, as a mouse travels; answers
// the virtual milliseconds the moves take.
double Approach(Monkey& m, TOffscreenBackend* off, int32_t x, int32_t y) {
  const int32_t steps = 2 + m.Below(3);
  const int32_t fromX = m.pointerX, fromY = m.pointerY;
  for (int32_t i = 1; i <= steps; i++) {
    const int32_t mx = fromX + (x - fromX) * i / steps, my = fromY + (y - fromY) * i / steps;
    off->After(8.0 * i, [off, mx, my]() { off->InjectMouseMove(mx, my); });
  }
  m.pointerX = x;
  m.pointerY = y;
  return 8.0 * (steps + 1);
}

// Sends one random event (and schedules its parts spread over virtual time); answers the
// virtual milliseconds to wait before the next one.
double SendOne(Monkey& m, AppDriver& d) {
  TOffscreenBackend* off = d.Offscreen();
  const TWinRect client = off->ClientOnScreen();
  const int32_t w = std::max(client.Width(), 1), h = std::max(client.Height(), 1);
  int32_t x = m.Below(w), y = m.Below(h);
  const int32_t kind = m.Below(100);
  char line[96];
  if (kind < 30) {
    m.Note("tap " + std::to_string(x) + "," + std::to_string(y));
    const double t = Approach(m, off, x, y);
    off->After(t, [off, x, y]() { off->InjectClick(x, y); });
    return t + 40;
  }
  if (kind < 40) {
    const bool onField = kind >= 35 && DataFieldSpot(m, d, x, y);
    m.Note(std::string(onField ? "long press on a data field " : "long press ") + std::to_string(x) + "," +
           std::to_string(y));
    const double t = Approach(m, off, x, y);
    off->After(t, [off, x, y]() { off->InjectMouseButton(Button::Left, true, x, y); });
    off->After(t + 900, [off, x, y]() { off->InjectMouseButton(Button::Left, false, x, y); });
    return t + 1000;
  }
  const std::string at = " " + std::to_string(x) + "," + std::to_string(y);
  if (kind < 44) {
    m.Note("right click" + at);
    const double t = Approach(m, off, x, y);
    off->After(t, [off, x, y]() { off->InjectClick(x, y, Button::Right); });
    return t + 60;
  }
  if (kind < 52) {
    const int32_t tx = m.Below(w), ty = m.Below(h);
    std::snprintf(line, sizeof line, "drag%s to %d,%d", at.c_str(), static_cast<int>(tx), static_cast<int>(ty));
    m.Note(line);
    const double t = Approach(m, off, x, y);
    off->After(t, [off, x, y]() { off->InjectMouseButton(Button::Left, true, x, y); });
    for (int32_t i = 1; i <= 4; i++) {
      const int32_t mx = x + (tx - x) * i / 4, my = y + (ty - y) * i / 4;
      off->After(t + 20.0 * i, [off, mx, my]() { off->InjectMouseMove(mx, my); });
    }
    off->After(t + 100, [off, tx, ty]() { off->InjectMouseButton(Button::Left, false, tx, ty); });
    m.pointerX = tx;
    m.pointerY = ty;
    return t + 160;
  }
  if (kind < 58) {
    const int32_t notches = m.Below(2) ? 1 + m.Below(2) : -1 - m.Below(2);
    m.Note("wheel " + std::to_string(notches) + at);
    const double t = Approach(m, off, x, y);
    off->After(t, [off, x, y, notches]() { off->InjectWheel(x, y, notches); });
    return t + 40;
  }
  if (kind < 68) {
    // The pointer alone: it crosses and rests on elements, which hover.
    m.Note("move" + at);
    return Approach(m, off, x, y) + 40;
  }
  // Keys.
  const int32_t key = m.Below(100);
  if (key < 14) {
    m.Note("Escape");
    off->InjectKeyPress(kVkEscape);
  } else if (key < 22) {
    m.Note("F2");
    off->InjectKeyPress(kMonkeyVkF2);
  } else if (key < 46) {
    const uint32_t vk = kVkLeft + static_cast<uint32_t>(m.Below(4));
    static const char* const kNames[] = {"Left", "Up", "Right", "Down"};
    m.Note(kNames[vk - kVkLeft]);
    off->InjectKeyPress(vk);
  } else if (key < 62) {
    m.Note("Enter");
    off->InjectKeyPress(kVkEnter);
  } else if (key < 70) {
    m.Note("Backspace");
    off->InjectKeyPress(kVkBackspace);
  } else {
    const char letter = static_cast<char>('a' + m.Below(26));
    const char text[2] = {letter, 0};
    m.Note(std::string("letter ") + letter);
    off->InjectKeyPress(static_cast<uint32_t>(letter - 'a' + 'A'), text);
  }
  return 40;
}

// Whether the start-up steps' language page is on the stack (the page that ends the step).
bool WizardLanguageShown(AppDriver& d) {
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++) {
    TVOZADEzarerElementPage* page = d.UI()->pages.At(i);
    if (dynamic_cast<TPageChooseLanguage*>(page) && page->resultEvent.name.strncmp("stepShowPageIdiomaEnd", 21) == 0)
      return true;
  }
  return false;
}

void WatchWizardLanguage(Monkey& m, AppDriver& d) {
  const bool shown = WizardLanguageShown(d);
  if (shown && m.languageLeft && m.languageAgain.empty()) m.languageAgain = m.Report();
  if (m.languageShown && !shown) m.languageLeft = true;
  m.languageShown = m.languageShown || shown;
}

void MonkeyStep(Monkey& m, AppDriver& d) {
  if (m.done >= m.total) return;
  WatchWizardLanguage(m, d);
  m.stack = d.PageStack();
  const double wait = SendOne(m, d);
  m.done++;
  // Now and then the program is left alone long enough for its ticks and animations.
  const double pause = m.Below(20) == 0 ? 600 : 0;
  if (m.done < m.total) d.After(wait + pause, [&m](AppDriver& dd) { MonkeyStep(m, dd); });
  else d.After(wait + 500, [](AppDriver&) {});
}

// Runs one seed for events events at a screen size; restarts the program when it ended
// before the events were sent. Failures carry the monkey's report.
// What the wizard's watch saw during a run.
struct WizardWatch {
  bool languageShown = false;
  std::string languageAgain;
};

void RunSeed(uint32_t seed, int32_t events, int32_t width, int32_t height, const std::string& settings = "",
             WizardWatch* watch = nullptr) {
  Monkey m(seed, events);
  current = &m;
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(&OnSanitizerDeath);
#endif
  while (m.done < m.total) {
    const int32_t before = m.done;
    m.starts++;
    // Settings given for the first start only: a restart finds what the run left.
    AppDriver driver("{\"settings\": {\"window.width\": " + std::to_string(width) +
                     ", \"window.height\": " + std::to_string(height) +
                     (m.starts == 1 && !settings.empty() ? ", " + settings : std::string()) + "}}");
    driver.onBackend = [](TOffscreenBackend& off) { off.SetTimeLimit(1e12); };
    const int32_t code = driver.Run("", [&m](AppDriver& d) { MonkeyStep(m, d); });
    ASSERT_TRUE(driver.mainPageReached) << m.Report();
    EXPECT_EQ(code, 0) << m.Report();
    // A start that took no event ends the run rather than looping.
    ASSERT_GT(m.done, before) << m.Report();
  }
  current = nullptr;
  if (watch) {
    watch->languageShown = m.languageShown;
    watch->languageAgain = m.languageAgain;
  }
}

// "3", "1-20" or "4,9,12" into seeds.
std::vector<uint32_t> ParseSeeds(const char* text) {
  std::vector<uint32_t> seeds;
  std::string s = text ? text : "";
  size_t pos = 0;
  while (pos < s.size()) {
    size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    const std::string part = s.substr(pos, comma - pos);
    const size_t dash = part.find('-');
    const unsigned long first = std::strtoul(part.c_str(), nullptr, 10);
    const unsigned long last = dash == std::string::npos ? first : std::strtoul(part.c_str() + dash + 1, nullptr, 10);
    for (unsigned long v = first; v <= last && seeds.size() < 100000; v++) seeds.push_back(static_cast<uint32_t>(v));
    pos = comma + 1;
  }
  return seeds;
}

struct ShortRun {
  uint32_t seed;
  int32_t width, height;
};

class MonkeyShort : public ::testing::TestWithParam<ShortRun> {};

TEST_P(MonkeyShort, RandomInputLeavesTheProgramAlive) {
  const ShortRun& r = GetParam();
  RunSeed(r.seed, 400, r.width, r.height);
}

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeyShort,
                         ::testing::Values(ShortRun{7, 800, 600}, ShortRun{21, 480, 800}, ShortRun{33, 800, 480}),
                         [](const ::testing::TestParamInfo<ShortRun>& info) {
                           return "seed" + std::to_string(info.param.seed) + "_" + std::to_string(info.param.width) +
                                  "x" + std::to_string(info.param.height);
                         });

// The first-start steps under random input, the pointer moving: the language step runs
// once (its page never comes back once left), and the program keeps answering.
// ONDREL_WIZARD_SEEDS (as ONDREL_MONKEY_SEEDS) runs other seeds.
TEST(MonkeyWizard, TheFirstStartLanguageStepRunsOnce) {
  const char* chosen = std::getenv("ONDREL_WIZARD_SEEDS");
  const std::vector<uint32_t> seeds = chosen && *chosen ? ParseSeeds(chosen) : std::vector<uint32_t>{3, 5, 8, 13};
  for (uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    WizardWatch watch;
    RunSeed(seed, 150, 800, 480,
            "\"startup.initialSteps\": "
            "\"stepShowPageIdioma:first,stepShowPageAdvice,stepShowSplash,stepShowContinueOrNewNavigation\"",
            &watch);
    EXPECT_TRUE(watch.languageShown);
    EXPECT_EQ(watch.languageAgain, "") << "the language step came back";
  }
}

// The long run: ONDREL_MONKEY_SEEDS (a seed, a range "a-b" or a list), ONDREL_MONKEY_EVENTS
// (20000 by default), ONDREL_MONKEY_SIZE ("800x600" by default).
TEST(Monkey, Long) {
  const char* seeds = std::getenv("ONDREL_MONKEY_SEEDS");
  if (!seeds || !*seeds) GTEST_SKIP() << "set ONDREL_MONKEY_SEEDS to run the long monkey";
  const char* events = std::getenv("ONDREL_MONKEY_EVENTS");
  const int32_t count = events && *events ? std::atoi(events) : 20000;
  int32_t width = 800, height = 600;
  if (const char* size = std::getenv("ONDREL_MONKEY_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
  }
  for (uint32_t seed : ParseSeeds(seeds)) {
    std::fprintf(stderr, "monkey seed %u, %d events, %dx%d\n", seed, count, width, height);
    RunSeed(seed, count, width, height);
    if (HasFailure()) break;
  }
}

}  // namespace

// ---- Faults the monkey found, each kept as a small test ----

namespace {

// An element whose losing the focus removes the rows beside it, as a settings row that
// stores its edited text rebuilds the rows.
class TRowRebuilder : public TVOZADEzarerElementLabel {
 public:
  TVOZADEzarerElementBox* rows = nullptr;
  void OnLostFocus(TVOZADEzarerElement* next) override {
    TVOZADEzarerElementLabel::OnLostFocus(next);
    if (rows) rows->RemoveAllChildren();
  }
};

}  // namespace

TEST(MonkeyFound, FocusMovingToARowTheOldFocusRemovesEndsWithoutFocus) {
  AppDriver driver;
  bool ran = false;
  driver.Run("", [&](AppDriver& d) {
    auto* page = new TRecorderPage(d.App(), "pageRows");
    d.UI()->ShowPage(page);
    auto* editor = new TRowRebuilder();
    editor->isFocusable = true;
    page->AddChild(editor, nullptr, nullptr);
    auto* rows = new TVOZADEzarerElementBox();
    page->AddChild(rows, nullptr, nullptr);
    auto* row = new TVOZADEzarerElementLabel();
    row->isFocusable = true;
    rows->AddChild(row, nullptr, nullptr);
    editor->rows = rows;
    page->SetFocusedElement(editor);
    ASSERT_EQ(page->focusedElement, editor);
    page->SetFocusedElement(row);  // the row goes while the editor loses the focus
    EXPECT_EQ(page->focusedElement, nullptr);
    EXPECT_EQ(rows->childElements.Count(), 0);
    d.UI()->ClosePage(page, false);
    delete page;
    ran = true;
  });
  EXPECT_TRUE(ran);
}
