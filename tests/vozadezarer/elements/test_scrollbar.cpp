// Scroll bar: thumb geometry, styles and their skin images, attributes, the standalone record,
// arrows, thumb drags, wheel and keys, arrow auto-scrolling and iscroll drags and flings on the
// virtual clock, what each style draws, and hostile geometry.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DibIG.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "kit/ElementTestKit.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "NomFitx.h"
#include "RecordingDC.h"
#include "kit/TestEngine.h"
#include "common/TempFolder.h"

namespace {

using Bar = TVOZADEzarerElementVScrollBar;

// An engine without a pointing device, as on a touch-only device.
class TouchEngine : public TestEngine {
 public:
  bool HasHardwareMouse() override { return false; }
};

// A bar whose parent is a box on a page of a window-free engine. Skin images are memory
// bitmaps of distinct sizes (so a drawing log tells them apart) named in the skin settings.
class ScrollBarTest : public ::testing::Test {
 protected:
  ScrollBarTest() { box.Create(&engine, &page, nullptr, nullptr, nullptr); }
  ~ScrollBarTest() override {
    bar.reset();
    for (auto& bitmap : bitmaps) engine.resourceManager.UnregisterMemoryBitmap(bitmap.get());
  }

  // A w x h image named in the skin setting.
  void Image(DString& setting, int32_t w, int32_t h) {
    auto bitmap = std::make_unique<TDibIG>();
    ASSERT_TRUE(bitmap->Create(w, -h, 32));
    bitmap->Fill(TColorIG(0x00336699));
    setting = engine.resourceManager.RegisterMemoryBitmap(bitmap.get());
    bitmaps.push_back(std::move(bitmap));
  }
  // The images of the arrow styles: up 16x16, up pressed 16x15, down 16x14, down pressed
  // 16x13; thumb header 16x3, footer 16x4, back 16x1, grip 8x8; inner 16x2.
  void ArrowImages() {
    TVOZADEzarerConfiguration& c = engine.configuration;
    Image(c.commonScrollUp, 16, 16);
    Image(c.commonScrollUpPressed, 16, 15);
    Image(c.commonScrollDown, 16, 14);
    Image(c.commonScrollDownPressed, 16, 13);
    Image(c.commonScrollTrackHeader, 16, 3);
    Image(c.commonScrollTrackFooter, 16, 4);
    Image(c.commonScrollTrackBack, 16, 1);
    Image(c.commonScrollTrack, 8, 8);
    Image(c.commonScrollInner, 16, 2);
  }

  // A new bar of the named style (null: auto), created under the box, w x h at (left, 0).
  Bar& Make(const char* mode, int32_t w, int32_t h, int32_t left = 0) {
    bar = std::make_unique<Bar>();
    if (mode) bar->SetAttribute("scrollmode", mode);
    bar->Create(&engine, &page, &box, nullptr, nullptr);
    bar->SetBounds(left, 0, w, h);
    return *bar;
  }
  // Sets the heights and the offset.
  static void Content(Bar& b, int32_t content, int32_t view, float offset) {
    b.contentHeight = content;
    b.viewHeight = view;
    b.scrollOffset = offset;
  }
  void Advance(double ms) { engine.Clock().Advance(ms); }
  // The engine holds the pointer from the press to the release, as its input routing does.
  void Down(int32_t x, int32_t y) {
    engine.pressed = true;
    bar->OnMouseDown(x, y, 0, 0);
  }
  bool Move(int32_t x, int32_t y) {
    bool handled = false;
    bar->OnMouseMove(x, y, 0, handled, 0);
    return handled;
  }
  void Up(int32_t x, int32_t y) {
    engine.pressed = false;
    bool handled = false;
    bar->OnMouseUp(x, y, 0, handled);
  }
  // Runs the per-frame step every 16 ms until the motion stops (at most 1000 frames).
  int32_t RunFrames() {
    int32_t frames = 0;
    while (bar->animating && frames < 1000) {
      Advance(16);
      bar->UpdateScrollPosition();
      frames++;
    }
    return frames;
  }
  // The drawing calls of one paint at origin (0, 0).
  std::vector<std::string> PaintCalls() {
    RecordingDC dc;
    bar->Paint(&dc, 0, 0);
    return dc.Calls();
  }
  static bool HasCallStartingWith(const std::vector<std::string>& calls, const std::string& prefix) {
    for (const std::string& call : calls)
      if (call.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
  // "StretchDIBits_Transparent((dst),(src),"
  static std::string Blit(const char* dst, const char* src) {
    return std::string("StretchDIBits_Transparent(") + dst + "," + src + ",";
  }

  TestEngine engine;
  TestPage page{&engine, "scroll"};
  std::vector<std::unique_ptr<TDibIG>> bitmaps;
  TVOZADEzarerElementBox box;
  std::unique_ptr<Bar> bar;
};

// ---- thumb geometry ---------------------------------------------------------------------------

TEST(ScrollThumb, LengthHasAScaledMinimumAndTheTopFollowsThePercent) {
  struct Case {
    int32_t track, view, content;
    float offset, scale;
    bool iscroll;
    int32_t length, top;
  } cases[] = {
      {200, 200, 1000, 400.0f, 1.0f, false, 40, 79},    // (200 - 40 - 1) x 50 / 100
      {200, 200, 1000, 400.0f, 1.0f, true, 40, 80},     // iscroll: no -1
      {200, 200, 1000, 800.0f, 1.0f, false, 40, 159},   // at the end
      {200, 200, 1000, 799.9f, 1.0f, false, 40, 157},   // percent 99 (truncated)
      {200, 200, 210, 0.0f, 1.0f, false, 190, 0},       // the minimum does not apply
      {200, 200, 10000, 0.0f, 1.0f, false, 20, 0},      // 4 is below the minimum 20
      {200, 200, 10000, 0.0f, 1.5f, false, 30, 0},
      {200, 200, 10000, 9800.0f, 2.0f, false, 40, 159},
      {200, 300, 200, 0.0f, 1.0f, false, 300, 0},       // content shorter than the view: percent 0
      {200, 200, 0, 0.0f, 1.0f, false, 0, 0},           // no content
      {10, 200, 1000, 400.0f, 1.0f, false, 20, -5},     // thumb longer than its track
  };
  for (const Case& c : cases) {
    const TVOZADEzarerScrollThumb thumb =
        VOZADEzarerScrollThumb(c.track, c.view, c.content, c.offset, c.scale, c.iscroll);
    EXPECT_EQ(thumb.length, c.length) << c.track << " " << c.content << " " << c.offset;
    EXPECT_EQ(thumb.top, c.top) << c.track << " " << c.content << " " << c.offset;
  }
}

// ---- styles and images ------------------------------------------------------------------------

TEST_F(ScrollBarTest, EachStyleTakesItsImagesBackgroundWidthAndFocusability) {
  TVOZADEzarerConfiguration& c = engine.configuration;
  ArrowImages();
  Image(c.commonScrollUpLarge, 20, 24);
  Image(c.commonScrollUpLargePressed, 20, 23);
  Image(c.commonScrollDownLarge, 22, 10);
  Image(c.commonScrollDownLargePressed, 22, 9);
  Image(c.commonScrollTrackSimple, 5, 9);
  Image(c.commonScrollTransparentVerticalBorder, 8, 20);
  Image(c.commonScrollBackground, 4, 4);

  struct Case {
    const char* mode;
    float scale;
    int32_t resolved;
    int32_t backgroundKind;
    int32_t minimumWidth;
    bool focusable;
    uint32_t timer;
    const char* images;  // which of the fifteen images are loaded, in member order
  } cases[] = {
      // up upP upL upLP down downP downL downLP inner header track footer back simple shadow
      {nullptr, 1.0f, Bar::kModeDefault, TVOZADEzarerBackground::Tiled, 16, false, 40, "110011001111100"},
      {"default", 2.0f, Bar::kModeDefault, TVOZADEzarerBackground::Tiled, 32, false, 40, "110011001111100"},
      {"simple", 1.0f, Bar::kModeSimple, TVOZADEzarerBackground::Tiled, 16, true, 40, "000000000111100"},
      {"simpleupdown", 1.0f, Bar::kModeSimpleUpDown, TVOZADEzarerBackground::Tiled, 27, true, 40,
       "111111110111110"},
      {"simpleupdown", 1.5f, Bar::kModeSimpleUpDown, TVOZADEzarerBackground::Tiled, 38, true, 40,
       "111111110111110"},
      {"iscroll", 2.0f, Bar::kModeIScroll, TVOZADEzarerBackground::None, 8, true, 50, "001100110010101"},
      {"iscroll3", 1.0f, Bar::kModeIScroll3, TVOZADEzarerBackground::None, 8, true, 50, "001100110010101"},
      {"images", 1.0f, Bar::kModeImages, TVOZADEzarerBackground::NineSlice, 16, false, 40, "001100110000000"},
      {"defaultSimpleTrackBar", 1.0f, Bar::kModeDefaultSimpleTrackBar, TVOZADEzarerBackground::Tiled, 16, false,
       40, "110011001111100"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode ? k.mode : "auto");
    engine.configuration.skinScale = k.scale;
    Bar& b = Make(k.mode, 16, 200);
    EXPECT_EQ(b.resolvedMode, k.resolved);
    EXPECT_EQ(b.backgrounds[Bar::kStateNormal].kind, k.backgroundKind);
    EXPECT_EQ(b.minimumWidth, k.minimumWidth);
    EXPECT_EQ(b.isFocusable, k.focusable);
    EXPECT_EQ(b.timerInterval, k.timer);
    const TDibIG* images[] = {b.upImage,        b.upPressedImage,   b.upLargeImage,   b.upLargePressedImage,
                              b.downImage,      b.downPressedImage, b.downLargeImage, b.downLargePressedImage,
                              b.innerImage,     b.trackHeaderImage, b.trackImage,     b.trackFooterImage,
                              b.trackBackImage, b.trackSimpleImage, b.shadowImage};
    std::string loaded;
    for (const TDibIG* image : images) loaded += image ? '1' : '0';
    EXPECT_EQ(loaded, k.images);
  }
}

TEST_F(ScrollBarTest, AutoStyleIsSimpleWithoutAPointingDeviceAndMissingImagesLeaveTheWidth) {
  // No skin images at all: the widths stay, nothing is loaded.
  Bar& b = Make(nullptr, 16, 200);
  EXPECT_EQ(b.resolvedMode, Bar::kModeDefault);
  EXPECT_EQ(b.minimumWidth, 16);
  EXPECT_EQ(b.upImage, nullptr);

  bar.reset();
  TouchEngine touch;
  Bar touchBar;
  touchBar.Create(&touch, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(touchBar.resolvedMode, Bar::kModeSimple);
  EXPECT_EQ(touchBar.scrollmode, Bar::kModeAuto);
}

TEST_F(ScrollBarTest, IscrollMinimumWidthIsTheTrackImageWidthAndOnePixelMeansNone) {
  Image(engine.configuration.commonScrollTrack, 1, 20);
  EXPECT_EQ(Make("iscroll", 16, 200).minimumWidth, 0);
}

// ---- attributes -------------------------------------------------------------------------------

TEST_F(ScrollBarTest, AttributesSetAndReadBack) {
  engine.configuration.skinScale = 2.0f;
  Bar b;
  struct Case {
    const char* name;
    const char* value;
    const char* readName;  // null: not read back
    const char* readBack;
  } cases[] = {
      {"showTrackBar", "false", "showTrackBar", "false"},
      {"scrollTrackVisible", "true", "showTrackBar", "true"},
      {"autoScroll", "true", "autoScroll", "true"},
      {"autoScroll", "TRUE", "autoScroll", "false"},
      {"forId", "list1", "forId", "list1"},
      {"autoScrollPixelsPerSecond", "120", "autoScrollPixelsPerSecond", "120"},
      {"iscrollShadowMode", "white", "iscrollShadowMode", "white"},
      {"iscrollShadowMode", "grey", "iscrollShadowMode", "white"},  // unknown: unchanged
      {"scrollShowFloating", "true", "showFloating", "true"},
      {"scrollAvoidMarginRescale", "true", "scrollAvoidMarginRescale", "true"},
      {"scrollForeground", "#0000FF", "scrollForeground", "16711680"},  // 0x00FF0000
      {"scrollBackground", "#00FF00", "scrollBackground", ""},
      {"scrollmode", "images", "scrollmode", "auto"},  // "auto" until Create resolves the style
  };
  for (const Case& c : cases) {
    b.SetAttribute(c.name, c.value);
    if (c.readName) {
      EXPECT_EQ(b.GetAttribute(c.readName), c.readBack) << c.name << "=" << c.value;
    }
  }
  EXPECT_EQ(b.scrollmode, Bar::kModeImages);
  b.SetAttribute("scrollmode", "image");  // the read-back name is not accepted
  EXPECT_EQ(b.scrollmode, Bar::kModeImages);
  b.SetAttribute("smothScroll", "false");
  EXPECT_FALSE(b.smothScroll);
  b.SetAttribute("scrollTimeout", "25");
  EXPECT_EQ(b.timerInterval, 25u);
  b.SetAttribute("scrollMargin", "3");
  EXPECT_EQ(b.margin.left, 6);
  EXPECT_EQ(b.margin.bottom, 6);
  b.SetAttribute("scrollMarginTop", "5");
  b.SetAttribute("scrollMarginRight", "1");
  EXPECT_EQ(b.margin.top, 10);
  EXPECT_EQ(b.margin.right, 2);
  EXPECT_EQ(b.margin.left, 6);
  EXPECT_EQ(b.backgrounds[Bar::kStateNormal].kind, TVOZADEzarerBackground::Colour);
  b.SetAttribute("label", "passed on");  // not the bar's: the element takes it
  EXPECT_EQ(b.label, "passed on");

  b.Create(&engine, &page, &box, nullptr, nullptr);
  EXPECT_EQ(b.GetAttribute("scrollmode"), "image");
  Bar automatic;
  automatic.Create(&engine, &page, &box, nullptr, nullptr);
  EXPECT_EQ(automatic.GetAttribute("scrollmode"), "");  // auto, resolved
}

// ---- standalone record ------------------------------------------------------------------------

struct ScrollbarTempFile {
  TempFolder folder{"scrollbar_record"};
  std::string path = folder / "scrollbar_record.bin";
};

TEST_F(ScrollBarTest, StandaloneRecordReadsBackEveryField) {
  ScrollbarTempFile temp;
  {
    Bar& b = Make("iscroll3", 16, 200);
    b.id = "bar";
    b.SetAttribute("showTrackBar", "false");
    b.SetAttribute("smothScroll", "false");
    b.SetAttribute("autoScroll", "true");
    b.SetAttribute("forId", "list1");
    b.SetAttribute("autoScrollPixelsPerSecond", "90");
    b.SetAttribute("scrollAvoidMarginRescale", "true");
    b.SetAttribute("iscrollShadowMode", "black");
    b.SetAttribute("scrollShowFloating", "true");
    b.SetAttribute("scrollForeground", "#102030");
    b.SetAttribute("scrollBackground", "#405060");
    TFicheroUMB file;
    ASSERT_TRUE(file.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
    b.Save(file);
    file.CierraEx();
  }
  TFicheroUMB file;
  ASSERT_TRUE(file.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_READ | FICHUMB_BINARY));
  char marker = 0;
  DString tag;
  file >> marker >> tag;
  EXPECT_EQ(tag, "vscrollbar");
  Bar b;
  b.Create(&engine, &page, &box, nullptr, &file);
  EXPECT_FALSE(file.Fallo());
  EXPECT_EQ(static_cast<uint32_t>(file.PosActual()), file.FileSize());
  EXPECT_EQ(b.id, "bar");
  EXPECT_FALSE(b.showTrackBar);
  EXPECT_FALSE(b.smothScroll);
  EXPECT_TRUE(b.autoScroll);
  EXPECT_EQ(b.scrollmode, Bar::kModeIScroll3);
  EXPECT_EQ(b.resolvedMode, Bar::kModeIScroll3);
  EXPECT_EQ(b.forId, "list1");
  EXPECT_EQ(b.autoScrollPixelsPerSecond, 90);
  EXPECT_TRUE(b.avoidMarginRescale);
  EXPECT_EQ(b.iscrollShadowMode, 1);
  EXPECT_TRUE(b.scrollShowFloating);
  EXPECT_EQ(b.foregrounds[Bar::kStateNormal].GetRGB(), 0x302010u);
  // The iscroll styles paint no background but keep its colour for the indicator column.
  EXPECT_EQ(b.backgrounds[Bar::kStateNormal].kind, TVOZADEzarerBackground::None);
  EXPECT_EQ(b.backgrounds[Bar::kStateNormal].colour.GetRGB(), 0x605040u);
  EXPECT_EQ(b.timerInterval, 50u);  // the iscroll styles' interval
}

TEST_F(ScrollBarTest, DamagedRecordsReadWithoutHarm) {
  ScrollbarTempFile temp;
  {
    Bar& b = Make("simple", 16, 200);
    b.scrollmode = 99;  // no such style
    TFicheroUMB file;
    ASSERT_TRUE(file.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
    b.Save(file);
    file.CierraEx();
  }
  {
    TFicheroUMB file;
    ASSERT_TRUE(file.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_READ | FICHUMB_BINARY));
    char marker = 0;
    DString tag;
    file >> marker >> tag;
    Bar b;
    b.Create(&engine, &page, &box, nullptr, &file);
    EXPECT_EQ(b.scrollmode, Bar::kModeAuto);
    EXPECT_EQ(b.resolvedMode, Bar::kModeDefault);
  }
  // Every shorter prefix of the record: the reader stops at the end and flags the failure.
  TFicheroUMB whole;
  ASSERT_TRUE(whole.Abre(TStringNomFitx(temp.path.c_str()), FICHUMB_READ | FICHUMB_BINARY));
  const uint32_t size = whole.FileSize();
  std::vector<char> bytes(size);
  ASSERT_TRUE(whole.Lee(bytes.data(), size));
  whole.CierraEx();
  const std::string cut = temp.path + ".cut";
  for (uint32_t length = size - 40; length < size; length += 3) {
    {
      TFicheroUMB out;
      ASSERT_TRUE(out.Abre(TStringNomFitx(cut.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
      out.Escribe(bytes.data(), length);
      out.CierraEx();
    }
    TFicheroUMB in;
    ASSERT_TRUE(in.Abre(TStringNomFitx(cut.c_str()), FICHUMB_READ | FICHUMB_BINARY));
    char marker = 0;
    DString tag;
    in >> marker >> tag;
    Bar b;
    b.Create(&engine, &page, &box, nullptr, &in);
    EXPECT_TRUE(in.Fallo()) << length;
    EXPECT_GE(b.resolvedMode, Bar::kModeDefault);
  }
  std::remove(cut.c_str());
}

// ---- arrows, thumb, wheel and keys ------------------------------------------------------------

TEST_F(ScrollBarTest, DefaultArrowsStepByLineAndTheThumbDragsAlongItsTrack) {
  ArrowImages();
  Bar& b = Make("default", 16, 232);
  Content(b, 1000, 200, 100.0f);
  const size_t sounds = engine.sounds.size();

  Down(8, 230);  // below 232 - width
  EXPECT_TRUE(b.downPressed);
  EXPECT_FLOAT_EQ(b.scrollOffset, 110.0f);
  EXPECT_EQ(b.startOffset, 100);
  EXPECT_EQ(engine.sounds.size(), sounds + 1);
  Up(8, 230);
  EXPECT_FALSE(b.downPressed);

  Down(8, 5);
  EXPECT_TRUE(b.upPressed);
  EXPECT_FLOAT_EQ(b.scrollOffset, 100.0f);
  Up(8, 5);

  // Track 232 - 2 x 16 = 200, thumb 40, room 160: 40 pixels of travel are a quarter.
  Down(8, 100);
  EXPECT_TRUE(b.trackPressed);
  EXPECT_EQ(b.dragOrigin, 84);
  EXPECT_FLOAT_EQ(b.scrollOffset, 100.0f);
  EXPECT_TRUE(Move(8, 140));
  EXPECT_FLOAT_EQ(b.scrollOffset, 300.0f);  // 25 x 800 / 100 + 100
  Move(8, 1000);
  EXPECT_FLOAT_EQ(b.scrollOffset, 800.0f);  // clamped to the range
  Move(8, -1000);
  EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);
  Up(8, 0);
  EXPECT_FALSE(b.trackPressed);
  EXPECT_EQ(b.dragOrigin, 0);
  EXPECT_FALSE(Move(8, 140));  // no longer held

  // Nothing to scroll: a press does nothing.
  Content(b, 150, 200, 0.0f);
  Down(8, 230);
  EXPECT_FALSE(b.downPressed);
  EXPECT_EQ(engine.sounds.size(), sounds + 2);
}

TEST_F(ScrollBarTest, FixedThumbStyleMeasuresItsArrowsByTheirHeights) {
  TVOZADEzarerConfiguration& c = engine.configuration;
  Image(c.commonScrollUp, 16, 20);
  Image(c.commonScrollDown, 16, 20);
  Image(c.commonScrollTrack, 8, 8);
  Image(c.commonScrollTrackBack, 16, 30);
  Bar& b = Make("defaultSimpleTrackBar", 16, 232);
  Content(b, 1000, 200, 100.0f);
  Down(8, 18);  // inside the 20-pixel up image, beyond the bar width
  EXPECT_TRUE(b.upPressed);
  EXPECT_FLOAT_EQ(b.scrollOffset, 90.0f);
  Up(8, 18);
  // Track 232 - 20 - 20 = 192, thumb fixed at 30: room 162; 81 pixels are half of it.
  Down(8, 100);
  EXPECT_EQ(b.dragOrigin, 80);
  Move(8, 181);
  EXPECT_FLOAT_EQ(b.scrollOffset, 490.0f);  // 50 x 800 / 100 + 90
}

TEST_F(ScrollBarTest, WithoutSmoothScrollingArrowsAndThumbStopAtChildren) {
  ArrowImages();
  box.padding.values[TVOZADEzarerPadding::Top] = 10;
  for (int32_t i = 0; i < 5; i++) AddTo<LeafElement>(box)->SetBounds(0, 10 + 50 * i, 100, 50);
  box.childElements.Get(4)->visible = false;  // hidden children are not stops
  Bar& b = Make("default", 16, 232);
  b.smothScroll = false;
  Content(b, 250, 100, 50.0f);

  struct Case {
    float from;
    int32_t y;  // 230: down arrow, 5: up arrow
    float to;
  } cases[] = {
      {50.0f, 230, 100.0f},  // the child at the offset, then the next one
      {60.0f, 230, 150.0f},  // the first child below the offset is skipped to its successor
      {150.0f, 230, 150.0f},  // the last visible child has no successor
      {100.0f, 5, 50.0f},
      {60.0f, 5, 50.0f},
      {0.0f, 5, 0.0f},        // the first child has no predecessor
      {150.0f, 5, 100.0f},
  };
  for (const Case& c : cases) {
    b.scrollOffset = c.from;
    Down(8, c.y);
    Up(8, c.y);
    EXPECT_FLOAT_EQ(b.scrollOffset, c.to) << c.from << " " << c.y;
  }

  // Thumb: track 200, thumb 80, room 120; 30 pixels ask for 37, the next stop is 50.
  b.scrollOffset = 0.0f;
  Down(8, 100);
  Move(8, 130);
  EXPECT_FLOAT_EQ(b.scrollOffset, 50.0f);
  Move(8, 1000);  // past the last stop: the end of the range
  EXPECT_FLOAT_EQ(b.scrollOffset, 150.0f);
  Up(8, 1000);
}

TEST_F(ScrollBarTest, HalvesStepInSimpleUpDownAndImagesStyles) {
  for (const char* mode : {"simpleupdown", "images"}) {
    Bar& b = Make(mode, 16, 200);
    Content(b, 1000, 200, 100.0f);
    Down(8, 99);
    EXPECT_TRUE(b.upPressed) << mode;
    EXPECT_FLOAT_EQ(b.scrollOffset, 90.0f) << mode;
    Up(8, 99);
    EXPECT_FALSE(b.upPressed);
    Down(8, 100);  // exactly the middle: nothing
    EXPECT_FALSE(b.upPressed || b.downPressed);
    Down(8, 101);
    EXPECT_TRUE(b.downPressed);
    EXPECT_FLOAT_EQ(b.scrollOffset, 100.0f) << mode;
    Up(8, 101);
  }
  Bar& simple = Make("simple", 16, 200);
  Content(simple, 1000, 200, 100.0f);
  Down(8, 5);
  EXPECT_FALSE(simple.upPressed);
  EXPECT_FLOAT_EQ(simple.scrollOffset, 100.0f);
}

TEST_F(ScrollBarTest, WheelMovesByStyleSteps) {
  struct Case {
    const char* mode;
    int32_t delta;
    bool visible;
    int32_t content;
    float to;
  } cases[] = {
      {"default", -120, true, 1000, 80.0f},  // up by 2 x lineStep
      {"default", 120, true, 1000, 120.0f},
      {"default", 0, true, 1000, 120.0f},    // 0 counts as down
      {"images", -120, true, 1000, 80.0f},
      {"defaultSimpleTrackBar", -120, true, 1000, 80.0f},
      {"iscroll", -120, true, 1000, 70.0f},  // 3 x lineStep
      {"simple", -120, true, 1000, 80.0f},  // every style scrolls by the wheel
      {"simpleupdown", 120, true, 1000, 120.0f},
      {"iscroll3", -120, true, 1000, 70.0f},
      {"default", -120, false, 1000, 100.0f},  // hidden
      {"default", -120, true, 200, 100.0f},    // view not below content
  };
  for (const Case& c : cases) {
    Bar& b = Make(c.mode, 16, 200);
    Content(b, c.content, 200, 100.0f);
    b.visible = c.visible;
    b.OnMouseWheel(0, 0, c.delta);
    EXPECT_FLOAT_EQ(b.scrollOffset, c.to) << c.mode << " " << c.delta;
  }
  Bar& b = Make("default", 16, 200);
  Content(b, 1000, 200, 5.0f);
  b.OnMouseWheel(0, 0, -120);
  EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);
}

TEST_F(ScrollBarTest, ArrowKeysMoveAnEnabledBar) {
  Bar& b = Make("simple", 16, 200);
  Content(b, 1000, 200, 100.0f);
  bool handled = false, handled2 = false;
  b.OnKeyDown(38, handled, handled2);
  EXPECT_TRUE(handled && handled2);
  EXPECT_FLOAT_EQ(b.scrollOffset, 90.0f);
  handled = handled2 = false;
  b.OnKeyDown(40, handled, handled2);
  EXPECT_FLOAT_EQ(b.scrollOffset, 100.0f);
  handled = handled2 = false;
  b.OnKeyDown(37, handled, handled2);  // not the bar's key
  EXPECT_FALSE(handled);
  b.enabled = false;
  b.OnKeyDown(40, handled, handled2);
  EXPECT_FALSE(handled);
  EXPECT_FLOAT_EQ(b.scrollOffset, 100.0f);
  // At an end: a bar driven by its page's buttons takes the key; a bar with the focus lets it
  // go on, so that the page moves the focus on from it.
  b.enabled = true;
  b.scrollOffset = 0.0f;
  handled = handled2 = false;
  b.OnKeyDown(38, handled, handled2);
  EXPECT_TRUE(handled);
  page.focusedElement = &b;
  handled = handled2 = false;
  b.OnKeyDown(38, handled, handled2);
  EXPECT_FALSE(handled);
  EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);
  handled = handled2 = false;
  b.OnKeyDown(40, handled, handled2);
  EXPECT_TRUE(handled);
  EXPECT_FLOAT_EQ(b.scrollOffset, 10.0f);
  page.focusedElement = nullptr;
}

// A held arrow whose release went elsewhere (a page opened over the list meanwhile) lets go at
// the next frame: the offset stays and the bar stops asking for frames.
TEST_F(ScrollBarTest, AHeldArrowWhoseReleaseWentElsewhereLetsGo) {
  ArrowImages();
  Bar& b = Make("default", 16, 232);
  b.autoScroll = true;
  Content(b, 1000, 200, 100.0f);
  Down(8, 230);
  Advance(500);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 130.0f);
  engine.pressed = false;  // released over another page
  Advance(500);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 130.0f);
  EXPECT_FALSE(b.upPressed || b.downPressed);
}

// A bar that does not glide, on a page where something else animates, asks for no frame when
// its position is brought up to date (as each paint of its box does): it is where it should be,
// and a frame asked at every frame would keep the window painting with no time to move on.
TEST_F(ScrollBarTest, AStillBarOnAnAnimatingPageAsksForNoFrame) {
  for (const char* mode : {"iscroll", "iscroll3"}) {
    SCOPED_TRACE(mode);
    Bar& b = Make(mode, 16, 232);
    page.pageAnimating = true;
    for (const int32_t content : {1000, 100}) {  // at its top, and with nothing to scroll
      Content(b, content, 200, 0.0f);
      const int32_t before = engine.elementInvalidations;
      b.UpdateScrollPosition();
      Advance(16);
      b.UpdateScrollPosition();
      EXPECT_EQ(engine.elementInvalidations, before) << content;
      EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);
    }
    page.pageAnimating = false;
  }
}

TEST_F(ScrollBarTest, HeldArrowsAutoScrollOnTheVirtualClock) {
  ArrowImages();
  struct Case {
    const char* mode;
    float scale;
    bool upArrow;
    double ms;
    float to;
  } cases[] = {
      {"default", 1.0f, false, 500, 130.0f},  // 60 px/s for half a second
      {"default", 2.0f, false, 500, 160.0f},  // x skin scale
      {"default", 1.0f, true, 500, 70.0f},
      {"default", 1.0f, true, 5000, 0.0f},     // held at the top
      {"default", 1.0f, false, 60000, 800.0f},  // held at the end
  };
  for (const Case& c : cases) {
    engine.configuration.skinScale = c.scale;
    Bar& b = Make(c.mode, 16, 232);
    b.autoScroll = true;
    Content(b, 1000, 200, 100.0f);
    Down(8, c.upArrow ? 5 : 230);
    EXPECT_FLOAT_EQ(b.scrollOffset, 100.0f);  // autoScroll: no single step
    Advance(c.ms);
    b.UpdateScrollPosition();
    EXPECT_FLOAT_EQ(b.scrollOffset, c.to) << c.scale << " " << c.ms;
    Up(8, 0);
    Advance(1000);
    b.UpdateScrollPosition();
    EXPECT_FLOAT_EQ(b.scrollOffset, c.to);  // released: it stays
  }
  // The fixed-thumb style runs the same step inside its paint.
  engine.configuration.skinScale = 1.0f;
  Bar& b = Make("defaultSimpleTrackBar", 16, 232);
  b.autoScroll = true;
  Content(b, 1000, 200, 100.0f);
  Down(8, 230);
  Advance(500);
  PaintCalls();
  EXPECT_FLOAT_EQ(b.scrollOffset, 130.0f);
}

// ---- iscroll drags and flings -----------------------------------------------------------------

TEST_F(ScrollBarTest, IscrollDragScrollsOnlyPastItsThreshold) {
  Bar& b = Make("iscroll", 16, 300, 284);
  Content(b, 1000, 300, 0.0f);
  Down(-100, 200);  // a press on the content, handed over by the engine
  EXPECT_EQ(b.pressed, 1);
  for (int32_t y = 199; y >= 190; y--) EXPECT_TRUE(Move(-100, y));
  EXPECT_FALSE(b.dragging);
  EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);
  for (int32_t y = 189; y >= 160; y--) Move(-100, y);
  EXPECT_TRUE(b.dragging);
  EXPECT_FLOAT_EQ(b.scrollOffset, 24.0f);  // 40 pixels less the 16 that reached the threshold
  for (int32_t y = 161; y <= 195; y++) Move(-100, y);  // back within 15 pixels of the press
  EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);
  Up(20, 195);  // released over the bar column: no fling
  EXPECT_FALSE(b.dragging);
  EXPECT_EQ(b.pressed, 0);
  EXPECT_FALSE(b.animating);
}

TEST_F(ScrollBarTest, IscrollReleasesFlingByDistanceSpeedAndTiming) {
  struct Case {
    const char* what;
    float scale;
    float start;
    int32_t pressY, moveY;
    double pressToMove, moveToRelease;
    int32_t releaseX;
    int32_t kind;
    float velocity;
    int32_t target;
    float end;  // offset when the motion has stopped
  } cases[] = {
      {"long flick up", 1.0f, 0.0f, 400, 100, 180, 20, -100, Bar::kFlingToEnd, 15000.0f, 700, 700.0f},
      {"short flick up", 1.0f, 0.0f, 400, 300, 130, 20, -100, Bar::kFlingPage, 6666.667f, 240, 250.0f},
      {"short flick down", 1.0f, 500.0f, 300, 400, 130, 20, -100, Bar::kFlingPage, -6666.667f, 260, 250.0f},
      {"short at scale 2", 2.0f, 0.0f, 400, 250, 130, 20, -100, Bar::kFlingPage, 10000.0f, 240, 256.0f},
      {"slower long flick", 1.0f, 0.0f, 400, 100, 400, 100, -100, Bar::kFlingToEnd, 10000.0f, 700, 700.0f},
      {"idle before release", 1.0f, 0.0f, 400, 300, 100, 300, -100, Bar::kFlingSettle, 0.0f, 300, 0.0f},
      {"released late", 1.0f, 0.0f, 400, 300, 300, 301, -100, Bar::kFlingNone, 0.0f, 0, 0.0f},
      {"released on the bar", 1.0f, 0.0f, 400, 100, 180, 20, 5, Bar::kFlingNone, 0.0f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.configuration.skinScale = c.scale;
    Bar& b = Make("iscroll", 16, 300, 284);
    Content(b, 1000, 300, c.start);
    Down(-100, c.pressY);
    Advance(c.pressToMove);
    Move(-100, c.moveY);  // one move past the threshold: it only records where the drag starts
    EXPECT_TRUE(b.dragging);
    Advance(c.moveToRelease);
    Up(c.releaseX, c.moveY);
    EXPECT_EQ(b.flingKind, c.kind);
    EXPECT_FALSE(b.dragging);
    EXPECT_EQ(b.animating, c.kind != Bar::kFlingNone);
    if (c.kind != Bar::kFlingNone) {
      EXPECT_NEAR(b.velocity, c.velocity, 0.01f);
      EXPECT_EQ(b.target, c.target);
    }
    EXPECT_LT(RunFrames(), 1000);
    EXPECT_FALSE(b.animating);
    EXPECT_FLOAT_EQ(b.scrollOffset, c.end);
  }
}

TEST_F(ScrollBarTest, IscrollSettleInABoxMovesAtTheLastMovesSpeed) {
  Bar& b = Make("iscroll", 16, 300, 284);
  Content(b, 1000, 300, 0.0f);
  Down(-100, 400);
  Advance(100);
  Move(-100, 300);  // starts the drag
  Advance(100);
  Move(-100, 280);  // 20 pixels in 100 ms
  EXPECT_FLOAT_EQ(b.scrollOffset, 20.0f);
  Advance(260);  // idle too long for a page fling
  Up(-100, 280);
  ASSERT_EQ(b.flingKind, Bar::kFlingSettle);
  EXPECT_EQ(b.target, 300);
  EXPECT_NEAR(b.velocity, 2000.0f, 0.01f);  // 0.2 pixels per ms
  Advance(16);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 23.0f);  // 3.2 pixels in the first frame
  EXPECT_TRUE(b.animating);
  EXPECT_LT(RunFrames(), 1000);
  EXPECT_FLOAT_EQ(b.scrollOffset, 302.0f);  // stops on the frame that passes the target
}

TEST_F(ScrollBarTest, IscrollArrowsRepeatFasterTheLongerTheyAreHeld) {
  Image(engine.configuration.commonScrollUpLarge, 30, 30);  // wider than the bar
  Bar& b = Make("iscroll", 16, 300, 284);
  Content(b, 1000, 300, 500.0f);
  Down(-5, 10);  // over the up arrow that reaches out of the bar
  EXPECT_TRUE(b.upPressed);
  EXPECT_TRUE(b.animating);
  Advance(300);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 480.0f);  // one lineStep per 150 ms
  Advance(1800);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 240.0f);  // past 2 s: twice as fast
  Advance(3000);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 0.0f);  // held at the top
  Up(-5, 10);
  EXPECT_FALSE(b.upPressed);
  EXPECT_FALSE(b.animating);

  Down(-5, 290);  // the down arrow takes the up arrow's size
  EXPECT_TRUE(b.downPressed);
  Advance(150);
  b.UpdateScrollPosition();
  EXPECT_FLOAT_EQ(b.scrollOffset, 10.0f);
  Up(-5, 290);
}

TEST_F(ScrollBarTest, IscrollPressOnTheColumnMovesTheThumb) {
  Bar& b = Make("iscroll", 16, 300, 284);
  Content(b, 1000, 300, 0.0f);
  // Track 300, thumb 90, room 210: e = (121 - 16) x 100 / 210 = 50.
  Down(8, 121);
  EXPECT_TRUE(b.thumbDragging);
  EXPECT_FLOAT_EQ(b.scrollOffset, 350.0f);
  EXPECT_TRUE(Move(8, 226));  // e = 100
  EXPECT_FLOAT_EQ(b.scrollOffset, 700.0f);
  Up(8, 226);
  EXPECT_FALSE(b.thumbDragging);
  EXPECT_EQ(b.pressed, 0);
}

// ---- hit zones, screen rectangle, copies and linked lists --------------------------------------

TEST_F(ScrollBarTest, PointsOnTheBarDependOnTheStyle) {
  Bar& d = Make("default", 16, 200);
  EXPECT_TRUE(d.IsPointOnBar(0, 0));
  EXPECT_TRUE(d.IsPointOnBar(15, 199));
  EXPECT_FALSE(d.IsPointOnBar(16, 0));
  EXPECT_FALSE(d.IsPointOnBar(-1, 5));
  d.visible = false;
  EXPECT_FALSE(d.IsPointOnBar(5, 5));

  EXPECT_FALSE(Make("iscroll", 16, 300).IsPointOnBar(8, 8));  // no large up image
  EXPECT_FALSE(Make("iscroll3", 16, 300).IsPointOnBar(8, 8));
  Image(engine.configuration.commonScrollUpLarge, 30, 30);
  Bar& i = Make("iscroll", 16, 300);
  struct Case {
    int32_t x, y;
    bool on;
  } cases[] = {{16, 150, true}, {0, 150, true},  {-5, 10, true},   {-5, 150, false},
               {-5, 290, true}, {-14, 10, false}, {17, 150, false}};
  for (const Case& c : cases) EXPECT_EQ(i.IsPointOnBar(c.x, c.y), c.on) << c.x << "," << c.y;
  engine.configuration.rightToLeft = true;
  EXPECT_FALSE(i.IsPointOnBar(-5, 10));
  EXPECT_TRUE(i.IsPointOnBar(0, 150));
}

TEST_F(ScrollBarTest, ScreenRectangleCancelsTheScrollShiftAndContextMenusAreRefused) {
  box.SetBounds(0, 0, 300, 300);
  Bar& b = Make("iscroll", 16, 300, 284);
  Content(b, 1000, 300, 37.6f);
  TRectIG screen;
  b.GetScreenRect(screen);
  EXPECT_EQ(screen, TRectIG(284, 37, 300, 337));
  bool handled = true;
  b.OnContextMenu(0, 0, handled);
  EXPECT_FALSE(handled);
}

TEST_F(ScrollBarTest, CopyTakesStateAndTheResolvedStyle) {
  ArrowImages();
  Bar& source = Make("default", 16, 200);
  Content(source, 900, 300, 42.0f);
  source.downPressed = true;
  source.lineStep = 7;
  source.smothScroll = false;
  source.forId = "list";
  Bar copy;
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.upImage, source.upImage);
  EXPECT_EQ(copy.trackImage, source.trackImage);
  EXPECT_EQ(copy.trackHeaderImage, nullptr);  // not among the copied images
  EXPECT_TRUE(copy.downPressed);
  EXPECT_EQ(copy.contentHeight, 900);
  EXPECT_EQ(copy.viewHeight, 300);
  EXPECT_FLOAT_EQ(copy.scrollOffset, 42.0f);
  EXPECT_EQ(copy.lineStep, 7);
  EXPECT_FALSE(copy.smothScroll);
  EXPECT_EQ(copy.resolvedMode, Bar::kModeDefault);
  EXPECT_EQ(copy.scrollmode, Bar::kModeDefault);
  EXPECT_EQ(copy.forId, "list");
}

TEST_F(ScrollBarTest, LinkedListBoxStateIsMirroredBothWays) {
  auto* list = AddTo<TVOZADEzarerElementListBox>(page);
  list->id = "list";
  Content(list->scrollBar, 2000, 400, 300.0f);
  Bar& b = Make("default", 16, 200);
  b.forId = "list";
  b.PullFromLinkedList();
  EXPECT_EQ(b.contentHeight, 2000);
  EXPECT_EQ(b.viewHeight, 400);
  EXPECT_FLOAT_EQ(b.scrollOffset, 300.0f);
  b.OnMouseWheel(0, 0, 120);
  EXPECT_FLOAT_EQ(list->scrollBar.scrollOffset, 320.0f);  // pushed after the change

  list->scrollBar.visible = false;  // a hidden list bar is not pulled
  list->scrollBar.scrollOffset = 0.0f;
  b.PullFromLinkedList();
  EXPECT_FLOAT_EQ(b.scrollOffset, 320.0f);

  b.forId = "nothing";  // no such list box: ignored
  b.PushToLinkedList();
  b.PullFromLinkedList();
  EXPECT_FLOAT_EQ(b.scrollOffset, 320.0f);
}

// ---- painting ---------------------------------------------------------------------------------

TEST_F(ScrollBarTest, DefaultStyleDrawsArrowsAndAThumbFromItsParts) {
  ArrowImages();
  Bar& b = Make("default", 16, 232);
  Content(b, 1000, 200, 400.0f);
  b.upPressed = true;
  const std::vector<std::string> calls = PaintCalls();
  // Track 16..216 (200 long): thumb 40 long, 79 below the track top.
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,0,16,16)", "(0,0,16,15)")));     // up, pressed
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,216,16,232)", "(0,0,16,14)")));  // down
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,95,16,98)", "(0,0,16,3)")));     // header
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,131,16,135)", "(0,0,16,4)")));   // footer
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,98,16,131)", "(0,0,16,1)")));    // back
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(4,110,12,118)", "(0,0,8,8)")));    // grip, centred

  engine.configuration.skinScale = 2.0f;
  const std::vector<std::string> scaled = PaintCalls();
  EXPECT_TRUE(HasCallStartingWith(scaled, Blit("(0,106,16,122)", "(0,0,8,8)")));  // grip x 2

  Content(b, 150, 200, 0.0f);  // nothing to scroll: no arrows, no thumb
  const std::vector<std::string> idle = PaintCalls();
  EXPECT_FALSE(HasCallStartingWith(idle, Blit("(0,216,16,232)", "(0,0,16,14)")));
  EXPECT_FALSE(HasCallStartingWith(idle, Blit("(0,0,16,16)", "(0,0,16,15)")));
}

TEST_F(ScrollBarTest, DefaultThumbWithoutAGripImageIsAnOutlinedRectangle) {
  TVOZADEzarerConfiguration& c = engine.configuration;
  Image(c.commonScrollUp, 16, 16);
  Image(c.commonScrollDown, 16, 14);
  Bar& b = Make("default", 16, 232);
  Content(b, 1000, 200, 400.0f);
  const std::vector<std::string> calls = PaintCalls();
  EXPECT_TRUE(HasCallStartingWith(calls, "Rectangle(0,95,16,135)"));
  EXPECT_TRUE(HasCallStartingWith(calls, "Rectangle_Vacio(0,95,15,134)"));
}

TEST_F(ScrollBarTest, OtherStylesDrawTheirOwnParts) {
  TVOZADEzarerConfiguration& c = engine.configuration;
  Image(c.commonScrollUpLarge, 12, 14);
  Image(c.commonScrollDownLarge, 11, 8);
  Image(c.commonScrollTrackSimple, 5, 9);
  Image(c.commonScrollTrack, 6, 20);
  Image(c.commonScrollTrackBack, 6, 1);
  Image(c.commonScrollTransparentVerticalBorder, 8, 20);
  box.SetBounds(0, 0, 300, 300);

  // simpleupdown: a 5-pixel strip with the thumb, the large arrows in the halves beside it.
  Bar& s = Make("simpleupdown", 16, 200);
  Content(s, 1000, 200, 400.0f);
  std::vector<std::string> calls = PaintCalls();
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(5,0,16,100)", "(0,0,12,14)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(5,100,16,200)", "(0,0,11,8)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,79,5,119)", "(0,0,5,9)")));

  // images: the arrows at their size, the down arrow sized as the up arrow.
  Bar& im = Make("images", 16, 300);
  Content(im, 1000, 300, 0.0f);
  calls = PaintCalls();
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,0,12,14)", "(0,0,12,14)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,286,12,300)", "(0,0,11,8)")));

  // iscroll at the top: the lower shadow band across the box, the indicator column with a
  // capped thumb (300 track, 90 thumb), and only the down arrow.
  Bar& is = Make("iscroll", 16, 300, 284);
  is.iscrollShadowMode = 1;
  Content(is, 1000, 300, 0.0f);
  calls = PaintCalls();
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,290,300,300)", "(0,10,4,20)")));  // black half
  EXPECT_FALSE(HasCallStartingWith(calls, Blit("(0,0,300,10)", "(0,0,4,10)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(294,0,300,300)", "(0,0,6,1)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(294,0,300,6)", "(0,0,6,6)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(294,6,300,84)", "(0,6,6,14)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(294,84,300,90)", "(0,14,6,20)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(288,286,300,300)", "(0,0,11,8)")));
  EXPECT_FALSE(HasCallStartingWith(calls, Blit("(288,0,300,14)", "(0,0,12,14)")));
  // Further down: the upper band (white half) and the up arrow appear, the lower band stays.
  is.iscrollShadowMode = 2;
  is.scrollOffset = 700.0f;
  calls = PaintCalls();
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(0,0,300,10)", "(4,0,8,10)")));
  EXPECT_FALSE(HasCallStartingWith(calls, Blit("(0,290,300,300)", "(4,10,8,20)")));
  EXPECT_TRUE(HasCallStartingWith(calls, Blit("(288,0,300,14)", "(0,0,12,14)")));

  // iscroll3: a column one eighth of a touch unit wide (254 dpi: 70 pixels, column 8) in the
  // background colour and a thumb in the foreground colour.
  engine.physicalDpiX = engine.physicalDpiY = 254;
  Bar& i3 = Make("iscroll3", 16, 300);
  i3.SetAttribute("scrollBackground", "#FF0000");
  i3.SetAttribute("scrollForeground", "#0000FF");
  Content(i3, 1000, 300, 0.0f);
  calls = PaintCalls();
  const std::vector<std::string> expected = {"SetBrush(0x000000FF)", "Rectangle(8,0,16,300)", "SetBrush(0x00FF0000)",
                                             "Rectangle(8,0,16,8)",  "Rectangle(8,8,16,82)",  "Rectangle(8,82,16,90)"};
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(expected.size()), calls.end()),
            expected);
}

// ---- hostile geometry -------------------------------------------------------------------------

TEST_F(ScrollBarTest, DegenerateAndExtremeGeometryIsHarmless) {
  ArrowImages();
  Image(engine.configuration.commonScrollUpLarge, 30, 30);
  Image(engine.configuration.commonScrollTrackSimple, 5, 9);
  struct Geometry {
    int32_t w, h, content, view;
    float offset;
  } geometries[] = {
      {0, 0, 0, 0, 0.0f},
      {16, 200, 0, 0, 5.0f},
      {16, 200, INT32_MAX, 0, 3.0e9f},
      {16, 200, INT32_MAX, INT32_MIN, 1.0e30f},
      {16, 200, -50, 100, -7.0f},
      {16, 5, 1000, 200, 400.0f},
      {-10, -10, 1000, 200, 400.0f},
  };
  for (int32_t mode = 1; mode < Bar::kModeCount; mode++) {
    for (const Geometry& g : geometries) {
      SCOPED_TRACE(Bar::kModeNames[mode]);
      Bar& b = Make(Bar::kModeNames[mode], g.w, g.h, 284);
      Content(b, g.content, g.view, g.offset);
      b.autoScroll = true;
      PaintCalls();
      for (int32_t x : {-100, -5, 8}) {
        Down(x, 100);
        Move(x, 40);
        Move(x, -1000000);
        Advance(10);
        b.UpdateScrollPosition();
        Up(x, 2000000);
        b.OnMouseWheel(0, 0, -120);
        PaintCalls();
      }
      RunFrames();
      EXPECT_GE(b.scrollOffset, 0.0f);
      EXPECT_FALSE(std::isnan(b.scrollOffset));
    }
  }
}

}  // namespace
