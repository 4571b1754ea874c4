// The keys on a page through the page driver: a page opens with a control focused; an arrow
// goes to the nearest control that way on the screen (mirrored with a right-to-left layout),
// also out of a list at its ends; Return acts on a focused picture with a command; and the
// focus mark reads at 3:1 or more against whatever lies under it, on the focused control
// alone, hidden after a tap until the next key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "kit/PageDriver.h"

namespace {

using Element = TVOZADEzarerElement;

constexpr int32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kReturn = 13;

class KeysPage : public ::testing::Test {
 protected:
  DriverPage* Open(bool rightToLeft) {
    driver.engine.configuration.rightToLeft = rightToLeft;
    driver.SetScreen(240, 320, 1.0f);
    driver.Show("pageSimple");  // the main page under it: it keeps its keys to itself
    page = driver.Show("pageKeys");
    auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(driver.Find("list"));
    for (int32_t i = 0; i < 3; i++) list->items.Add(new TVOZADEzarerElementListBox::ListBoxItem("row", nullptr, i));
    driver.Layout();
    driver.Paint();
    return page;
  }
  std::string Focus() {
    Element* focus = page->focusedElement;
    return focus ? focus->id.c_str() : "none";
  }
  PageDriver driver;
  DriverPage* page = nullptr;
};

// A page whose own code chooses where its focus starts (a Cancel button, a list's row).
class ChoosingPage : public DriverPage {
 public:
  ChoosingPage(TVOZADEzarer* engine_, const char* chosen_) : DriverPage(engine_, "pageKeys"), chosen(chosen_) {}
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override {
    DriverPage::Create(engine_, page_, parent_, node, stream);
    SetFocusedElement(FindById(chosen, false));
  }
  const char* chosen;
};

// The page's first control has the focus as soon as it opens, and Return acts on it at once;
// a page that chose its own start keeps it; the first page of the stack (the map under every
// other page) opens without a focus.
TEST_F(KeysPage, APageOpensWithItsFirstControlFocused) {
  Open(false);
  EXPECT_EQ(driver.engine.pages.At(0)->focusedElement, nullptr);
  EXPECT_EQ(Focus(), "btnLeft");
  page->received.clear();
  EXPECT_TRUE(driver.Key(kReturn));
  EXPECT_EQ(page->Names(), std::vector<std::string>{"left"});

  ChoosingPage chooser(&driver.engine, "btnQuit");
  chooser.openerOwned = true;
  driver.engine.ShowPage(&chooser);
  EXPECT_EQ(chooser.focusedElement, chooser.FindById("btnQuit", false));
  chooser.ClosePage(false);
  driver.engine.CloseMarkedPages(false);
}

struct Move {
  const char* from;
  int32_t key;
  const char* to;
};

// Up from a button of the bar goes to the tile above it, not to its neighbour; the header's
// buttons lead down to the tiles under them; a tile's row neighbours are left and right; the
// list is left by Up at its first row and by Right beside its chosen row.
TEST_F(KeysPage, ArrowsGoToTheNearestControlOnTheScreen) {
  Open(false);
  auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(driver.Find("list"));
  const Move moves[] = {
      {"btnQuit", kUp, "tile5"}, {"btnMap", kUp, "tile3"},   {"tile5", kDown, "btnQuit"},
      {"btnRight", kDown, "tile2"}, {"tile0", kRight, "tile1"}, {"tile1", kLeft, "tile0"},
      {"btnQuit", kLeft, "btnMap"}, {"btnMap", kDown, "list"},  {"btnUp", kDown, "btnDown"},
      {"btnDown", kDown, "picture"}, {"btnUp", kLeft, "list"},
  };
  for (const Move& m : moves) {
    page->SetFocusedElement(driver.Find(m.from), true);
    list->selectedIndex = 0;
    driver.Key(m.key);
    EXPECT_EQ(Focus(), m.to) << m.from << " key " << m.key;
  }
  // In the list the arrows choose rows; past the first row Up leaves it for the bar above.
  page->SetFocusedElement(list, true);
  list->selectedIndex = 1;
  driver.Key(kUp);
  EXPECT_EQ(list->selectedIndex, 0);
  EXPECT_EQ(Focus(), "list");
  driver.Key(kUp);
  EXPECT_EQ(Focus(), "btnMap");
  page->SetFocusedElement(list, true);
  driver.Key(kRight);
  EXPECT_EQ(Focus(), "btnUp");
}

// A right-to-left layout mirrors the grid and the bars: the arrows follow the screen, so Left
// leads from the first tile (at the right edge) to the second, and Right from it goes nowhere.
TEST_F(KeysPage, ARightToLeftLayoutSwapsWhatLeftAndRightReach) {
  Open(true);
  const Move moves[] = {
      {"tile0", kLeft, "tile1"}, {"tile0", kRight, "tile0"}, {"tile1", kRight, "tile0"},
      {"btnMap", kLeft, "btnQuit"}, {"btnQuit", kUp, "tile5"}, {"btnLeft", kDown, "tile0"},
  };
  for (const Move& m : moves) {
    page->SetFocusedElement(driver.Find(m.from), true);
    driver.Key(m.key);
    EXPECT_EQ(Focus(), m.to) << m.from << " key " << m.key;
  }
  // Tab keeps the reading order.
  page->SetFocusedElement(driver.Find("tile0"), true);
  driver.Key(9);
  EXPECT_EQ(Focus(), "tile1");
}

// A focused picture with a command runs it on Return, as a tap does.
TEST_F(KeysPage, ReturnRunsTheCommandOfAFocusedPicture) {
  Open(false);
  page->SetFocusedElement(driver.Find("picture"), true);
  page->received.clear();
  EXPECT_TRUE(driver.Key(kReturn));
  EXPECT_EQ(page->Names(), std::vector<std::string>{"picture"});
  EXPECT_EQ(driver.Find("picture")->pressed, 0);
}

// ---- the focus mark ----

double Channel(uint32_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb) {
  return 0.2126 * Channel(rgb & 0xFF) + 0.7152 * Channel((rgb >> 8) & 0xFF) + 0.0722 * Channel((rgb >> 16) & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Frame = std::vector<uint32_t>;

class MarksPage : public ::testing::Test {
 protected:
  MarksPage() {
    driver.SetScreen(240, 160, 1.0f);
    page = driver.Show("pageMarks");
    auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(driver.Find("list"));
    for (int32_t i = 0; i < 3; i++) list->items.Add(new TVOZADEzarerElementListBox::ListBoxItem("row", nullptr, i));
    list->selectedIndex = 1;
    driver.Layout();
  }
  Frame Paint() {
    driver.Paint();
    Frame f;
    const TDibIG& bits = driver.engine.backBuffer.GetBackBuffer();
    for (int32_t y = 0; y < 160; y++)
      for (int32_t x = 0; x < 240; x++) f.push_back(bits.GetPixel(x, y).value & 0xFFFFFFu);
    return f;
  }
  // The frame with element focused (null: none).
  Frame With(Element* element) {
    page->SetFocusedElement(element, true);
    return Paint();
  }
  PageDriver driver{};
  DriverPage* page = nullptr;
};

// The rectangle the mark takes round a control: two bands of two pixels outside its edge,
// cut by the view the control is seen through.
TRectIG RoundControl(const TRectIG& control, const TRectIG& view) {
  return TRectIG(std::max(control.left - 4, view.left), std::max(control.top - 4, view.top),
                 std::min(control.right + 4, view.right), std::min(control.bottom + 4, view.bottom));
}

const TRectIG kScreen(0, 0, 240, 160);

// Across each side of the mark's rectangle, from its edge inwards: the first pixels whose
// colour changed with the focus must stand 3:1 or more from what they were, two pixels deep;
// and nothing outside the rectangle changed.
void ExpectMarkAround(const Frame& plain, const Frame& focused, const TRectIG& r, const std::string& what) {
  auto at = [](const Frame& f, int32_t x, int32_t y) { return f[static_cast<size_t>(y * 240 + x)]; };
  const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  struct Side {
    const char* name;
    int32_t x, y, dx, dy;
  } sides[] = {{"top", mx, r.top, 0, 1},
               {"bottom", mx, r.bottom - 1, 0, -1},
               {"left", r.left, my, 1, 0},
               {"right", r.right - 1, my, -1, 0}};
  for (const Side& s : sides) {
    int32_t strong = 0;
    for (int32_t k = 0; k < 6; k++) {
      const int32_t x = s.x + k * s.dx, y = s.y + k * s.dy;
      if (Contrast(at(plain, x, y), at(focused, x, y)) >= 3.0) strong++;
    }
    EXPECT_GE(strong, 2) << what << ": the " << s.name << " side of the mark";
  }
  int32_t outside = 0;
  for (int32_t y = 0; y < 160; y++)
    for (int32_t x = 0; x < 240; x++)
      if (at(plain, x, y) != at(focused, x, y) && (x < r.left || x >= r.right || y < r.top || y >= r.bottom)) outside++;
  EXPECT_EQ(outside, 0) << what << ": pixels changed outside the focused control";
}

TEST_F(MarksPage, TheMarkStandsOutFromEveryColourAndOnlyOnTheFocusedControl) {
  const Frame plain = With(nullptr);
  for (const char* id : {"white", "black", "grey", "green", "night", "yellow"}) {
    Element* box = driver.Find(id);
    const Frame focused = With(box);
    TRectIG r;
    box->GetScreenRect(r);
    ExpectMarkAround(plain, focused, RoundControl(r, kScreen), id);
  }
}

// A focused list carries the mark on its chosen row, where the keys act, inside the list's
// frame where the row reaches it.
TEST_F(MarksPage, AFocusedListIsMarkedOnItsChosenRow) {
  auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(driver.Find("list"));
  const Frame plain = With(nullptr);
  const Frame focused = With(list);
  const auto* row = list->items.At(1);
  const TRectIG r(row->cellRect[0], row->cellRect[1], row->cellRect[2], row->cellRect[3]);
  ASSERT_LT(r.left, r.right);
  TRectIG frame;
  list->GetScreenRect(frame);
  ExpectMarkAround(plain, focused, RoundControl(r, frame), "row");
}

// A tap places the focus without the mark (the pointer shows where it is); the next key shows it.
TEST_F(MarksPage, AfterATapTheMarkWaitsForAKey) {
  const Frame plain = With(nullptr);
  Element* box = driver.Find("grey");
  TRectIG r;
  box->GetScreenRect(r);
  driver.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(page->focusedElement, box);
  EXPECT_EQ(Paint(), plain);
  driver.engine.keysEnabled = true;
  driver.Key(65);  // any key the page does not use
  EXPECT_EQ(page->focusedElement, box);
  ExpectMarkAround(plain, Paint(), RoundControl(r, kScreen), "after a key");
}

}  // namespace
