// Box arrangements through real elements: boxes read from XML by the engine's factory, laid
// out by their SetBounds and measured by their preferred sizes, at skin scales 1, 1.5 and 2
// and on a landscape screen. Lengths in the XML are design pixels (multiplied by the skin
// scale and truncated as they are read); "%w" and "%h" lengths follow the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "kit/TestEngine.h"
#include "skin/VOZADEzarerXml.h"

namespace {

struct Screen {
  const char* name;
  float scale;
  int32_t width, height;
  bool landscape;
};

// The four screens every table runs on, in this order.
const Screen kScreens[4] = {
    {"scale 1", 1.0f, 240, 320, false},
    {"scale 1.5", 1.5f, 360, 480, false},
    {"scale 2", 2.0f, 480, 640, false},
    {"landscape", 1.0f, 320, 240, true},
};

// One engine and page on a given screen, with boxes made from XML.
class Scene {
 public:
  explicit Scene(const Screen& screen) {
    engine.configuration.skinScale = screen.scale;
    engine.configuration.screenWidth = screen.width;
    engine.configuration.screenHeight = screen.height;
    engine.configuration.landscape = screen.landscape;
    page->Create(&engine, nullptr, nullptr, nullptr, nullptr);
  }
  ~Scene() { delete page; }

  // A box made by the factory from an XML text and added to the page.
  TVOZADEzarerElementBox* Load(const char* text) {
    std::string copy(text);
    TVOZADEzarerXml node;
    EXPECT_TRUE(node.Parse(&copy[0]));
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(engine.CreateElement(node.tag));
    EXPECT_NE(box, nullptr);
    page->AddChild(box, &node, nullptr);
    return box;
  }
  // Design pixels at this screen's scale.
  int32_t Px(int32_t design) const {
    return static_cast<int32_t>(design * engine.configuration.skinScale);
  }

  TestEngine engine;
  TestPage* page = new TestPage(&engine, "arrange");
};

// "id left top width height" for every child of box, separated by " | ".
std::string Dump(const TVOZADEzarerElementBox& box) {
  std::string out;
  for (int32_t i = 0; i < box.childElements.Count(); i++) {
    const TVOZADEzarerElement* e = box.childElements.Get(i);
    if (i) out += " | ";
    out += std::string(e->id.c_str()) + " " + std::to_string(e->left) + " " + std::to_string(e->top) + " " +
           std::to_string(e->width) + " " + std::to_string(e->height);
  }
  return out;
}

TEST(BoxArrangement, VerticalWithFlexBorderPaddingMarginsAndAScreenHeightChild) {
  // Border 1, padding 3, inner padding 2; b flexible with a top margin 5; c 10% of the screen
  // height. The box is 100 x 120 design pixels.
  const char* xml =
      "<box padding=\"3\" paddingInner=\"2\" border=\"Solid 1 #000000\">"
      "<box id=\"a\" minimumHeight=\"20\"/>"
      "<box id=\"b\" flex=\"1\" minimumHeight=\"10\" marginTop=\"5\"/>"
      "<box id=\"c\" height=\"10%h\"/>"
      "</box>";
  const char* expected[4] = {
      // b 1, pad 3, gap 2: a at 4; b at 26 + 5; c (32) at 43; t = 122 - 1 - 77 - 3 = 41.
      "a 4 4 92 20 | b 4 31 92 51 | c 4 84 92 32",
      // b 1, pad 4, gap 3, margin 7; c 48: t = 183 - 1 - 114 - 4 = 64.
      "a 5 5 140 30 | b 5 45 140 79 | c 5 127 140 48",
      // b 2, pad 6, gap 4, margin 10; c 64: t = 244 - 2 - 154 - 6 = 82.
      "a 8 8 184 40 | b 8 62 184 102 | c 8 168 184 64",
      // As scale 1 with c 24 high: t = 49.
      "a 4 4 92 20 | b 4 31 92 59 | c 4 92 92 24",
  };
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    box->SetBounds(0, 0, scene.Px(100), scene.Px(120));
    EXPECT_EQ(Dump(*box), expected[s]);
  }
}

TEST(BoxArrangement, HorizontalCentredBothWaysWithAScreenWidthChild) {
  const char* xml =
      "<box layout=\"Horizontal\" pack=\"Center\" align=\"Center\" padding=\"2\">"
      "<box id=\"a\" minimumWidth=\"20\" minimumHeight=\"10\"/>"
      "<box id=\"b\" width=\"10%w\" minimumHeight=\"16\" marginLeft=\"4\"/>"
      "</box>";
  // "padding" sets the inner padding too.
  const char* expected[4] = {
      // b 24 wide: x runs 2, 24, 54; f = 100 + 2 - 54 - 2 = 46, moved right by 23.
      "a 25 10 20 10 | b 51 7 24 16",
      // pad 3, b 36 wide with margin 6: x 3, 36, 81; f = 153 - 81 - 3 = 69.
      "a 37 15 30 15 | b 76 10 36 24",
      // pad 4, b 48 wide with margin 8: x 4, 48, 108; f = 204 - 108 - 4 = 92.
      "a 50 20 40 20 | b 102 14 48 32",
      // b 32 wide: x 2, 24, 62; f = 102 - 62 - 2 = 38.
      "a 21 10 20 10 | b 47 7 32 16",
  };
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    box->SetBounds(0, 0, scene.Px(100), scene.Px(30));
    EXPECT_EQ(Dump(*box), expected[s]);
  }
}

TEST(BoxArrangement, HorizontalAutoAlignedEndPackedRowStaysPutOverRelayouts) {
  Scene scene(kScreens[0]);
  TVOZADEzarerElementBox* box = scene.Load(
      "<box layout=\"Horizontal\" align=\"Auto\" pack=\"End\">"
      "<box id=\"a\" minimumWidth=\"20\" minimumHeight=\"10\"/>"
      "<box id=\"b\" minimumWidth=\"30\" minimumHeight=\"12\"/>"
      "</box>");
  // Auto is Start across the row; the row of 50 pixels is packed against the right edge.
  for (int32_t pass = 0; pass < 3; pass++) {
    box->SetBounds(0, 0, 200, 30);
    EXPECT_EQ(Dump(*box), "a 150 0 20 10 | b 170 0 30 12") << pass;
  }
}

TEST(BoxArrangement, AutoInvertAlignedRowsStayPutOverRelayouts) {
  // AutoInvert is End across the box (Start when right to left), and the children stay where
  // the pack puts them however often the box is laid out.
  Scene scene(kScreens[0]);
  TVOZADEzarerElementBox* row = scene.Load(
      "<box layout=\"Horizontal\" align=\"AutoInvert\" pack=\"End\">"
      "<box id=\"a\" minimumWidth=\"20\" minimumHeight=\"10\"/>"
      "<box id=\"b\" minimumWidth=\"30\" minimumHeight=\"12\"/>"
      "</box>");
  for (int32_t pass = 0; pass < 3; pass++) {
    row->SetBounds(0, 0, 200, 30);
    EXPECT_EQ(Dump(*row), "a 150 20 20 10 | b 170 18 30 12") << pass;
  }
  Scene columnScene(kScreens[0]);
  TVOZADEzarerElementBox* column = columnScene.Load(
      "<box layout=\"Vertical\" align=\"AutoInvert\" pack=\"End\">"
      "<box id=\"a\" minimumWidth=\"20\" minimumHeight=\"10\"/>"
      "<box id=\"b\" minimumWidth=\"30\" minimumHeight=\"12\"/>"
      "</box>");
  for (int32_t pass = 0; pass < 3; pass++) {
    column->SetBounds(0, 0, 100, 200);
    EXPECT_EQ(Dump(*column), "a 80 178 20 10 | b 70 188 30 12") << pass;
  }
}

TEST(BoxArrangement, TableWithSpansMarginsAndAScreenWidthChild) {
  const char* xml =
      "<box layout=\"Table\" layoutColumns=\"3\" layoutRows=\"2\" padding=\"2\" paddingInner=\"3\">"
      "<box id=\"a\" colspan=\"2\"/>"
      "<box id=\"b\" rowspan=\"2\"/>"
      "<box id=\"c\" marginLeft=\"1\" width=\"10%w\"/>"
      "</box>";
  const char* expected[4] = {
      // cellW floor(90 / 3) = 30, cellH 54 / 2 = 27; b covers two rows and the gap between
      // them; c starts the third row at 2 + 2 * 27 + 2 * 3 = 62 and keeps its own width.
      "a 2 2 60 27 | b 65 2 30 57 | c 3 62 24 27",
      // W 150, H 91, pad 3, gap 4: cellW floor(136 / 3) = 45, cellH 81 / 2 = 40.5.
      "a 3 3 90 40 | b 97 3 45 85 | c 4 92 36 40",
      // W 200, H 122, pad 4, gap 6: cellW 60, cellH 54.
      "a 4 4 120 54 | b 130 4 60 114 | c 6 124 48 54",
      "a 2 2 60 27 | b 65 2 30 57 | c 3 62 32 27",
  };
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    box->SetBounds(0, 0, scene.Px(100), scene.Px(61));
    EXPECT_EQ(Dump(*box), expected[s]);
  }
}

TEST(BoxArrangement, TableRowsGrowToTheTallestCellAndTheBoxMeasuresThem) {
  const char* xml =
      "<box layout=\"Table\" layoutColumns=\"2\" layoutRows=\"2\" paddingInner=\"4\""
      " layoutTableOnCellOverflowYResizeCell=\"true\">"
      "<box id=\"a\" minimumHeight=\"10\"/>"
      "<box id=\"b\" minimumHeight=\"35\"/>"
      "<box id=\"c\" minimumHeight=\"10\"/>"
      "</box>";
  const char* expected[4] = {
      // cellW 28, cellH 18: the first row is 35 high, the second starts at 39.
      "a 0 0 28 18 | b 32 0 28 35 | c 0 39 28 18",
      // gap 6: cellW 42, cellH 27; b 52 high; second row at 58.
      "a 0 0 42 27 | b 48 0 42 52 | c 0 58 42 27",
      // gap 8: cellW 56, cellH 36; b 70 high; second row at 78.
      "a 0 0 56 36 | b 64 0 56 70 | c 0 78 56 36",
      "a 0 0 28 18 | b 32 0 28 35 | c 0 39 28 18",
  };
  const int32_t measured[4] = {35 + 4 + 10, 52 + 6 + 15, 70 + 8 + 20, 49};
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    box->SetBounds(0, 0, scene.Px(60), scene.Px(40));
    EXPECT_EQ(Dump(*box), expected[s]);
    EXPECT_EQ(box->GetPreferredHeight(scene.Px(60)), measured[s]);
  }
}

TEST(BoxArrangement, NestedBoxesMeasureThenArrange) {
  // A screen-sized column: a header row as high as its tallest child (plus padding), a body
  // that takes the rest, and a footer of fixed height. The header's "padding" is also its
  // inner gap.
  const char* xml =
      "<box>"
      "<box id=\"header\" layout=\"Horizontal\" padding=\"2\">"
      "<box id=\"left\" minimumWidth=\"40\" minimumHeight=\"20\"/>"
      "<box id=\"title\" flex=\"1\" minimumHeight=\"26\"/>"
      "</box>"
      "<box id=\"body\" flex=\"1\"/>"
      "<box id=\"footer\" minimumHeight=\"30\"/>"
      "</box>";
  struct Expected {
    const char* outer;
    const char* header;
  };
  const Expected expected[4] = {
      {"header 0 0 240 30 | body 0 30 240 260 | footer 0 290 240 30", "left 2 2 40 26 | title 44 2 194 26"},
      {"header 0 0 360 45 | body 0 45 360 390 | footer 0 435 360 45", "left 3 3 60 39 | title 66 3 291 39"},
      {"header 0 0 480 60 | body 0 60 480 520 | footer 0 580 480 60", "left 4 4 80 52 | title 88 4 388 52"},
      {"header 0 0 320 30 | body 0 30 320 180 | footer 0 210 320 30", "left 2 2 40 26 | title 44 2 274 26"},
  };
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    box->SetBounds(0, 0, kScreens[s].width, kScreens[s].height);
    EXPECT_EQ(Dump(*box), expected[s].outer);
    EXPECT_EQ(Dump(*static_cast<TVOZADEzarerElementBox*>(box->FindById("header", false))), expected[s].header);
  }
}

TEST(BoxArrangement, FlowWrapsAndMeasuresAtEveryScale) {
  const char* xml =
      "<box layout=\"Flow\" pack=\"Center\">"
      "<box id=\"a\" minimumWidth=\"40\" minimumHeight=\"20\"/>"
      "<box id=\"b\" minimumWidth=\"40\" minimumHeight=\"20\"/>"
      "<box id=\"c\" minimumWidth=\"40\" minimumHeight=\"20\"/>"
      "</box>";
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    const int32_t w = scene.Px(40), h = scene.Px(20), rest = scene.Px(100) - 2 * w;
    box->SetBounds(0, 0, scene.Px(100), scene.Px(100));
    const std::string expected = "a " + std::to_string(rest / 2) + " 0 " + std::to_string(w) + " " +
                                 std::to_string(h) + " | b " + std::to_string(rest / 2 + w) + " 0 " +
                                 std::to_string(w) + " " + std::to_string(h) + " | c " +
                                 std::to_string((scene.Px(100) - w) / 2) + " " + std::to_string(h) + " " +
                                 std::to_string(w) + " " + std::to_string(h);
    EXPECT_EQ(Dump(*box), expected);
    EXPECT_EQ(box->GetPreferredHeight(scene.Px(100)), 2 * h);
  }
}

TEST(BoxArrangement, VerticalScrollShowsItsBarAndNarrowsTheChildren) {
  const char* xml =
      "<box layout=\"VerticalScroll\">"
      "<box minimumHeight=\"30\"/><box minimumHeight=\"30\"/><box minimumHeight=\"30\"/>"
      "<box minimumHeight=\"30\"/><box minimumHeight=\"30\"/>"
      "</box>";
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    ASSERT_NE(box->scrollBar, nullptr);
    TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
    const int32_t W = scene.Px(100), H = scene.Px(100);
    box->SetBounds(0, 0, W, H);
    EXPECT_TRUE(bar->visible);
    EXPECT_EQ(bar->left, W - bar->minimumWidth);
    EXPECT_EQ(bar->top, 0);
    EXPECT_EQ(bar->height, H);
    EXPECT_EQ(bar->contentHeight, 5 * scene.Px(30));
    EXPECT_EQ(bar->viewHeight, H);
    EXPECT_EQ(bar->lineStep, 10);
    for (int32_t i = 0; i < 5; i++) {
      const TVOZADEzarerElement* child = box->childElements.Get(i);
      EXPECT_EQ(child->width, W - bar->width) << i;
      EXPECT_EQ(child->top, i * scene.Px(30)) << i;
    }
    // Taller: everything fits, the bar goes and the children get the full width back.
    box->SetBounds(0, 0, W, 5 * scene.Px(30));
    EXPECT_FALSE(bar->visible);
    EXPECT_EQ(box->childElements.Get(4)->width, W);
  }
}

// The wheel over a scrolling box moves it by its rows, as a list's wheel moves its own: two
// rows a notch (three in the touch styles), whichever child the pointer is over.
TEST(BoxArrangement, TheWheelScrollsABoxByItsRows) {
  const char* xml =
      "<box layout=\"VerticalScroll\">"
      "<box minimumHeight=\"40\"/><box minimumHeight=\"40\"/><box minimumHeight=\"40\"/>"
      "<box minimumHeight=\"40\"/><box minimumHeight=\"40\"/><box minimumHeight=\"40\"/>"
      "<box minimumHeight=\"40\"/><box minimumHeight=\"40\"/><box minimumHeight=\"40\"/>"
      "<box minimumHeight=\"40\"/></box>";
  for (int32_t s = 0; s < 4; s++) {
    SCOPED_TRACE(kScreens[s].name);
    Scene scene(kScreens[s]);
    TVOZADEzarerElementBox* box = scene.Load(xml);
    ASSERT_NE(box->scrollBar, nullptr);
    TVOZADEzarerElementVScrollBar* bar = box->scrollBar;
    box->SetBounds(0, 0, scene.Px(100), scene.Px(100));
    ASSERT_TRUE(bar->visible);
    const bool touch = bar->resolvedMode == TVOZADEzarerElementVScrollBar::kModeIScroll ||
                       bar->resolvedMode == TVOZADEzarerElementVScrollBar::kModeIScroll3;
    const float row = static_cast<float>(scene.Px(40));
    box->childElements.Get(1)->OnMouseWheel(5, 5, 120);  // a notch down, over a row
    EXPECT_FLOAT_EQ(bar->scrollOffset, (touch ? 3 : 2) * row);
    box->OnMouseWheel(5, 5, -120);
    EXPECT_FLOAT_EQ(bar->scrollOffset, 0.0f);
    // The arrow keys still step by the bar's line.
    bool handled = false, handled2 = false;
    bar->OnKeyDown(40, handled, handled2);
    EXPECT_FLOAT_EQ(bar->scrollOffset, static_cast<float>(bar->lineStep));
  }
}

TEST(BoxArrangement, CardsAndAutoGridWriteTheirFieldsBack) {
  Scene scene(kScreens[0]);
  TVOZADEzarerElementBox* cards = scene.Load(
      "<box layout=\"CardHorizontal\" layoutCardIndex=\"7\">"
      "<box id=\"a\"/><box id=\"b\"/><box id=\"c\"/></box>");
  cards->SetBounds(0, 0, 100, 50);
  EXPECT_EQ(cards->layoutCardIndex, 2);
  EXPECT_EQ(Dump(*cards), "a 0 0 0 0 | b 0 0 0 0 | c 0 0 100 50");
  EXPECT_STREQ(cards->GetAttribute("layoutCardIndex").c_str(), "2");

  TVOZADEzarerElementBox* grid = scene.Load(
      "<box layout=\"Auto\" layoutColumns=\"9\" layoutRows=\"9\">"
      "<box id=\"a\"/><box id=\"b\"/><box id=\"c\"/><box id=\"d\"/><box id=\"e\"/></box>");
  grid->SetBounds(0, 0, 100, 90);
  EXPECT_EQ(grid->layoutColumns, 2);
  EXPECT_EQ(grid->layoutRows, 3);
  EXPECT_EQ(Dump(*grid), "a 0 0 50 30 | b 50 0 50 30 | c 0 30 50 30 | d 50 30 50 30 | e 0 60 100 30");
}

TEST(BoxArrangement, RightToLeftComesFromTheSkinConfiguration) {
  Scene scene(kScreens[3]);
  scene.engine.configuration.rightToLeft = true;
  TVOZADEzarerElementBox* box = scene.Load(
      "<box layout=\"HorizontalAutoLeftToRight\">"
      "<box id=\"a\" minimumWidth=\"30\"/><box id=\"b\" minimumWidth=\"50\"/></box>");
  box->SetBounds(0, 0, 200, 10);
  EXPECT_EQ(Dump(*box), "a 170 0 30 10 | b 120 0 50 10");
}

TEST(BoxArrangement, SpacedChildrenThatDoNotFitGetTheirWidthWrittenDirectly) {
  Scene scene(kScreens[0]);
  TVOZADEzarerElementBox* box = scene.Load(
      "<box layout=\"HorizontalSpaced\">"
      "<box id=\"a\" minimumWidth=\"50\"/><box id=\"b\" minimumWidth=\"50\"/><box id=\"c\" minimumWidth=\"50\"/>"
      "</box>");
  box->SetBounds(0, 0, 99, 10);
  EXPECT_EQ(Dump(*box), "a 0 0 33 10 | b 33 0 33 10 | c 66 0 33 10");
}

TEST(BoxArrangement, TablesWithoutColumnsOrRowsLeaveTheirChildrenAlone) {
  Scene scene(kScreens[0]);
  for (const char* grid : {"layoutColumns=\"0\"", "layoutRows=\"-2\""}) {
    SCOPED_TRACE(grid);
    const std::string xml = std::string("<box layout=\"Table\" layoutTableSkipCells=\"5\" "
                                        "layoutTableOnCellOverflowYResizeCell=\"true\" ") +
                            grid + "><box id=\"a\" minimumHeight=\"10\"/></box>";
    TVOZADEzarerElementBox* box = scene.Load(xml.c_str());
    box->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(Dump(*box), "a 0 0 0 0");
    EXPECT_EQ(box->GetPreferredHeight(100), 0);
  }
}

}  // namespace
