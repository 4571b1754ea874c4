// The image box, the animated image box and the image list, through a page loaded by the page
// driver: preferred sizes, where the bitmap is drawn (recorded calls), frames on the virtual
// clock, the shown cell, commands on release, attributes and the compiled records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DibIG.h"
#include "controls/ElementImageBox.h"
#include "kit/PageDriver.h"
#include "kit/RecordedBlits.h"
#include "RecordingDC.h"

namespace {

const std::string kImageboxSkins = std::string(ONDREL_FIXTURES) + "/controls/comboskins";

class ImagePage : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageImages");
    ASSERT_NE(page, nullptr);
    page->received.clear();  // the page's "load"
    plain = dynamic_cast<TVOZADEzarerElementImageBox*>(driver.Find("plain"));
    aspect = dynamic_cast<TVOZADEzarerElementImageBox*>(driver.Find("aspect"));
    spinner = dynamic_cast<TVOZADEzarerElementImageAnimatedBox*>(driver.Find("spinner"));
    cells = dynamic_cast<TVOZADEzarerElementImageList*>(driver.Find("cells"));
    ASSERT_TRUE(plain && aspect && spinner && cells);
  }
  static void MakeBitmap(TDibIG& bitmap, int32_t w, int32_t h) {
    bitmap.Create(w, h, 32);
    bitmap.Fill(TColorIG(0x0000FF), 255);
  }
  // Paints one element alone (its parent's origin is the page's, 0 0) and returns the blits.
  static std::vector<std::string> PaintBlits(TVOZADEzarerElement& element) {
    RecordingDC dc;
    element.Paint(&dc, 0, 0);
    return RecordedBlits(dc);
  }

  PageDriver driver{kImageboxSkins};
  DriverPage* page = nullptr;
  TVOZADEzarerElementImageBox* plain = nullptr;
  TVOZADEzarerElementImageBox* aspect = nullptr;
  TVOZADEzarerElementImageAnimatedBox* spinner = nullptr;
  TVOZADEzarerElementImageList* cells = nullptr;
};

// ---- sizes ----

TEST_F(ImagePage, PreferredSizesFollowTheBitmapThePaddingAndTheLimits) {
  TDibIG wide;
  MakeBitmap(wide, 200, 100);
  TVOZADEzarerElementImageBox box;
  box.Create(&driver.engine, page, page, nullptr, nullptr);
  box.padding.values[TVOZADEzarerPadding::Left] = 3;
  box.padding.values[TVOZADEzarerPadding::Right] = 5;
  box.padding.values[TVOZADEzarerPadding::Top] = 2;
  box.padding.values[TVOZADEzarerPadding::Bottom] = 4;
  box.borders[TVOZADEzarerElement::kStateNormal].width = 1;
  const struct {
    const char* what;
    bool bitmap, avoid, maintain, maximize;
    float scale;
    int32_t minimum, maximum;
    int32_t forWidth, height, forHeight, width;
  } cases[] = {
      // Without a bitmap: padding plus twice the border, then the limits.
      {"no bitmap", false, false, false, false, 0.0f, 0, 5000, 50, 8, 50, 10},
      {"no bitmap, minimum", false, false, false, false, 0.0f, 30, 5000, 50, 30, 50, 30},
      // The bitmap scaled (0.5 applies, it is above 0.1) plus padding and borders.
      {"scaled", true, false, false, false, 0.5f, 0, 5000, 300, 58, 300, 110},
      {"maximum", true, false, false, false, 1.0f, 0, 60, 300, 60, 300, 60},
      // Only the minimum counts.
      {"avoid", true, true, false, false, 1.0f, 12, 5000, 300, 12, 300, 12},
      // Inner width 90 < 200: height 90 / 2 = 45; inner height 32 < 100: width 2 x 32 = 64.
      {"aspect", true, false, true, true, 1.0f, 0, 5000, 100, 45 + 8, 40, 64 + 10},
      // Enough room across: the plain bitmap size.
      {"aspect with room", true, false, true, true, 1.0f, 0, 5000, 400, 108, 400, 210},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box.imageBitmap = c.bitmap ? &wide : nullptr;
    box.avoidAutoCalculateMinimumSize = c.avoid;
    box.maintainAspect = c.maintain;
    box.maximizeImageSize = c.maximize;
    box.imageScale = c.scale;
    box.minimumHeight = box.minimumWidth = c.minimum;
    box.maximumHeight = box.maximumWidth = c.maximum;
    EXPECT_EQ(box.GetPreferredHeight(c.forWidth), c.height);
    EXPECT_EQ(box.GetPreferredWidth(c.forHeight), c.width);
  }
  box.imageBitmap = nullptr;
  box.Detach();
}

TEST_F(ImagePage, StripsPreferTheirSquareFrameAtTheirOwnScale) {
  TDibIG strip;
  MakeBitmap(strip, 60, 20);
  spinner->imageBitmap = &strip;
  cells->imageBitmap = &strip;
  // The list's own scale 1.5 (from its page) applies to both directions: 20 x 1.5 = 30.
  EXPECT_EQ(cells->GetPreferredHeight(-1), 30);
  EXPECT_EQ(cells->GetPreferredWidth(-1), 30);
  // The animated box has no scale of its own: the skin scale 1.
  EXPECT_EQ(spinner->GetPreferredWidth(-1), 20);
  spinner->maximumWidth = 12;
  EXPECT_EQ(spinner->GetPreferredWidth(-1), 12);
  spinner->imageBitmap = nullptr;
  cells->imageBitmap = nullptr;
  EXPECT_EQ(spinner->GetPreferredHeight(-1), 0);
}

// ---- painting ----

TEST_F(ImagePage, WithoutABitmapOnlyTheFrameIsPainted) {
  plain->backgrounds[TVOZADEzarerElement::kStateNormal].kind = TVOZADEzarerBackground::Colour;
  RecordingDC dc;
  plain->Paint(&dc, 0, 0);
  EXPECT_EQ(dc.Count("StretchDIBits_Transparent"), 0);
  EXPECT_GT(dc.Calls().size(), 0u);
}

TEST_F(ImagePage, PlacementByAlignPackAndAspect) {
  TDibIG wide;
  MakeBitmap(wide, 200, 100);
  TDibIG small;
  MakeBitmap(small, 20, 10);
  const struct {
    const char* what;
    TDibIG* bitmap;
    bool maintain, maximize;
    int32_t align, pack;
    const char* blit;  // plain stands at (10, 10), 100 x 100, no padding or border
  } cases[] = {
      // Cut to the content width with the proportions kept, centred across, at the top.
      {"aspect stretch", &wide, true, false, 3, 3, "10,10,110,60 <- 0,0,200,100"},
      // Without maintainAspect both sides are cut to the content box.
      {"cut", &wide, false, false, 3, 3, "10,10,110,110 <- 0,0,200,100"},
      // Natural size, bottom on the content bottom.
      {"end", &small, false, false, 0, 2, "10,100,30,110 <- 0,0,20,10"},
      {"right centre", &small, false, false, 2, 1, "90,55,110,65 <- 0,0,20,10"},
      {"centre start", &small, false, false, 1, 0, "50,10,70,20 <- 0,0,20,10"},
      // Maximized: the height of the box, the width cut to the box and the height following.
      {"maximize", &small, false, true, 0, 0, "10,10,110,60 <- 0,0,20,10"},
      {"maximize end", &small, false, true, 2, 2, "10,60,110,110 <- 0,0,20,10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plain->imageBitmap = c.bitmap;
    plain->maintainAspect = c.maintain;
    plain->maximizeImageSize = c.maximize;
    plain->align = c.align;
    plain->pack = c.pack;
    EXPECT_EQ(PaintBlits(*plain), std::vector<std::string>{c.blit});
  }
  plain->imageBitmap = nullptr;
}

TEST_F(ImagePage, ImageScaleAppliesOnlyAboveATenth) {
  TDibIG small;
  MakeBitmap(small, 20, 10);
  aspect->imageBitmap = &small;
  aspect->maintainAspect = false;
  aspect->align = aspect->pack = TVOZADEzarerElement::kStart;
  // 0.2 from the page applies: 4 x 2 at (120, 10).
  EXPECT_EQ(aspect->GetAttribute("imageScale"), "0.2");
  EXPECT_EQ(PaintBlits(*aspect), std::vector<std::string>{"120,10,124,12 <- 0,0,20,10"});
  // 0.05 is ignored: the skin scale 1.
  aspect->SetAttribute("imageScale", "0.05");
  EXPECT_EQ(PaintBlits(*aspect), std::vector<std::string>{"120,10,140,20 <- 0,0,20,10"});
  EXPECT_EQ(aspect->GetPreferredHeight(100), 10);
  aspect->imageBitmap = nullptr;
}

TEST_F(ImagePage, AnimatedBoxStepsThroughItsFramesOnTheClock) {
  TDibIG strip;
  MakeBitmap(strip, 30, 10);
  spinner->imageBitmap = &strip;
  EXPECT_EQ(spinner->frames, 3);
  EXPECT_TRUE(spinner->repeat);
  // Painting starts the timer (50 ms by default) when it is not running.
  spinner->StopTimer();
  spinner->currentFrame = 0;
  RecordingDC first;
  spinner->Paint(&first, 0, 0);
  EXPECT_TRUE(spinner->timerRegistered);
  // Content 40 x 40 at (10, 120), narrowed to 10 wide and centred, moved by (-1, -1).
  EXPECT_EQ(RecordedBlits(first), std::vector<std::string>{"24,119,34,159 <- 1,0,11,10"});
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 4; i++) {
    driver.engine.Tick(51);
    seen.push_back(spinner->currentFrame);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(PaintBlits(*spinner), std::vector<std::string>{"24,119,34,159 <- 11,0,21,10"});
  // A frame count of 0 or 1 holds the first frame instead of running off the strip.
  spinner->frames = 0;
  spinner->OnTimer();
  EXPECT_EQ(spinner->currentFrame, 0);
  spinner->OnTimer();
  EXPECT_EQ(spinner->currentFrame, 0);
  spinner->imageBitmap = nullptr;
}

TEST_F(ImagePage, ImageListShowsTheSelectedCellAndRepaintsOnlyOnChange) {
  TDibIG strip;
  MakeBitmap(strip, 40, 10);
  cells->imageBitmap = &strip;
  // Cell 2 at scale 1.5: 15 x 15 centred in the 40 x 40 box at (60, 120).
  EXPECT_EQ(PaintBlits(*cells), std::vector<std::string>{"72,132,87,147 <- 20,0,30,10"});
  const int32_t before = driver.engine.elementInvalidations;
  cells->SetSelectedIndex(2);
  EXPECT_EQ(driver.engine.elementInvalidations, before);
  cells->SetSelectedIndex(-5);
  EXPECT_EQ(cells->selectedIndex, 0);
  EXPECT_EQ(driver.engine.elementInvalidations, before + 1);
  EXPECT_EQ(PaintBlits(*cells), std::vector<std::string>{"72,132,87,147 <- 0,0,10,10"});
  cells->imageBitmap = nullptr;
}

// ---- pointer ----

TEST_F(ImagePage, ReleaseRaisesTheCommandWhereverItHappens) {
  driver.PointerDown(50, 50);
  EXPECT_EQ(plain->pressed, 1);
  driver.PointerUp(300, 230);
  EXPECT_EQ(plain->pressed, 0);
  EXPECT_EQ(page->Names(), std::vector<std::string>{"imageTapped"});
  // Disabled: no command.
  page->received.clear();
  plain->enabled = false;
  driver.PointerDown(50, 50);
  driver.PointerUp(50, 50);
  EXPECT_EQ(plain->pressed, 0);
  EXPECT_TRUE(page->Names().empty());
}

TEST_F(ImagePage, BoxWithoutCommandIsPressedButRaisesNothing) {
  TVOZADEzarerElement* quiet = driver.Find("quiet");
  driver.PointerDown(240, 20);
  EXPECT_EQ(quiet->pressed, 1);
  driver.PointerUp(240, 20);
  EXPECT_EQ(quiet->pressed, 0);
  EXPECT_TRUE(page->Names().empty());
}

// ---- attributes, copies and records ----

TEST_F(ImagePage, AttributesReadBack) {
  const struct {
    const char* id;
    const char* name;
    const char* set;
    const char* get;
  } cases[] = {
      {"plain", "maintainAspect", "true", "true"},       {"plain", "maintainAspect", "yes", "false"},
      {"plain", "maximizeImageSize", "true", "true"},    {"plain", "avoidAutoCalculateMinimumSize", "true", "true"},
      {"plain", "imageScale", "1.5", "1.5"},             {"spinner", "frames", "7", "7"},
      {"spinner", "repeat", "false", "false"},           {"spinner", "imageScale", "2", "2.0"},
      {"cells", "selectedIndex", "-3", "-3"},            {"cells", "imageScale", "0.5", "0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "." + c.name + "=" + c.set);
    TVOZADEzarerElement* element = driver.Find(c.id);
    element->SetAttribute(c.name, c.set);
    EXPECT_EQ(element->GetAttribute(c.name), c.get);
  }
  // The strips keep their own scale apart from the image box's.
  EXPECT_FLOAT_EQ(spinner->imageScale, 2.0f);
  EXPECT_FLOAT_EQ(static_cast<TVOZADEzarerElementImageBox*>(spinner)->imageScale, 0.0f);
}

TEST_F(ImagePage, CompiledPageAndCopiesKeepEveryField) {
  plain->maximizeImageSize = true;
  plain->avoidAutoCalculateMinimumSize = true;
  static_cast<TVOZADEzarerElementImageBox*>(cells)->imageScale = 0.75f;
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageImages", &bytes);
  ASSERT_NE(again, nullptr);
  const char* fields[] = {"maintainAspect", "maximizeImageSize", "avoidAutoCalculateMinimumSize", "imageScale",
                          "frames", "repeat", "selectedIndex", "onCommand", "width", "height"};
  for (const char* id : {"plain", "aspect", "spinner", "cells"}) {
    TVOZADEzarerElement* original = page->FindById(id, false);
    TVOZADEzarerElement* copy = again->FindById(id, false);
    ASSERT_TRUE(original && copy) << id;
    EXPECT_EQ(copy->tag, original->tag) << id;
    for (const char* name : fields) EXPECT_EQ(copy->GetAttribute(name), original->GetAttribute(name)) << id << name;
  }
  auto* cellsAgain = dynamic_cast<TVOZADEzarerElementImageList*>(again->FindById("cells", false));
  ASSERT_NE(cellsAgain, nullptr);
  EXPECT_FLOAT_EQ(static_cast<TVOZADEzarerElementImageBox*>(cellsAgain)->imageScale, 0.75f);
  EXPECT_FLOAT_EQ(cellsAgain->imageScale, 1.5f);

  TVOZADEzarerElementImageAnimatedBox clone;
  clone.CopyFrom(spinner);
  EXPECT_EQ(clone.frames, 3);
  EXPECT_TRUE(clone.repeat);
  TVOZADEzarerElementImageList list;
  list.CopyFrom(cells);
  EXPECT_EQ(list.selectedIndex, 2);
  EXPECT_FLOAT_EQ(list.imageScale, 1.5f);
}

}  // namespace
