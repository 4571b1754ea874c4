// The data-field gadget: content by field, progress row, position regrouping, alert colours,
// units and the track chart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UserControlKit.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementLabel.h"
#include "controls/ElementProgressBar.h"
#include "engine/Facade.h"
#include "engine/drawing/Graficas.h"
#include "map/GadgetPolivalentDataItem.h"
#include "gadgets/GadgetArrowGoto.h"
#include "gadgets/GadgetNextManuobre.h"
#include "usercontrols/UserControlCompass.h"
#include "usercontrols/UserControlMapInfo.h"
#include "usercontrols/UserControlVelocity.h"

namespace {

// A gadget of field in a row box of its own on the page, sized width x height.
TGadgetPolivalentDataItem* AddGadget(AppDriver& d, TVOZADEzarerElementBox* page, int32_t field, int32_t width,
                                     int32_t height, bool big = false, TVOZADEzarerElementBox** rowOut = nullptr) {
  // A row box for each gadget keeps its neighbours apart: a units label added to this row later is
  // found by this gadget and not by the others on the page.
  auto* row = new TVOZADEzarerElementBox();
  page->AddChild(row, nullptr, nullptr);
  row->SetBounds(0, 0, width, height);
  auto* gadget = new TGadgetPolivalentDataItem(d.App(), field, big, nullptr);
  // An unusual colour that the tests can recognise as the normal one. It is set before the gadget
  // joins the row, and the compass test finds it on the child without a paint in between.
  gadget->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(10, 20, 30);
  row->AddChild(gadget, nullptr, nullptr);
  gadget->SetBounds(0, 0, width, height);
  if (rowOut) *rowOut = row;
  return gadget;
}

// Gives null for a gadget without content. A dynamic_cast of null is null again, so the type
// checks then fail as expectations instead of crashing.
TVOZADEzarerElement* First(TGadgetPolivalentDataItem* gadget) {
  return gadget->childElements.Count() > 0 ? gadget->childElements.Get(0) : nullptr;
}

// The gadget's mapChart hook is a plain function pointer and cannot carry a captured chart, so the
// chart travels through this variable. It must be set while the hook is in place and cleared
// before the chart goes away.
TGraficas_2011B* testChart = nullptr;
TGraficas_2011B* TestChart(TOndrelApp*) { return testChart; }

}  // namespace

// Looks at the child that a gadget creates for its field number. The child already exists when
// AddGadget returns, so no paint is needed until the unknown fields at the end, whose text is
// filled in by painting.
TEST(DataGadget, ContentByField) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    EXPECT_NE(dynamic_cast<TUserControlVelocity*>(First(AddGadget(d, page, 21, 100, 60))), nullptr);
    // The same field number gives another control when the gadget is big, so the number and the
    // flag choose the content together. Field 98 below works the same way: the battery control
    // when big, a plain label otherwise.
    EXPECT_NE(dynamic_cast<TUserControlVelocityBig*>(First(AddGadget(d, page, 21, 100, 60, true))), nullptr);
    auto* compass = First(AddGadget(d, page, 47, 100, 60));
    ASSERT_NE(dynamic_cast<TUserControlCompass*>(compass), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(compass->foregrounds[0]), static_cast<uint32_t>(TColorIG(10, 20, 30)));
    EXPECT_EQ(compass->flex, 1);  // it fills the item: a compass without room draws no heading
    auto* limit = dynamic_cast<TUserControlMaxVelocity*>(First(AddGadget(d, page, 352, 100, 60)));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->field, 352);
    auto* battery = First(AddGadget(d, page, 98, 100, 60, true));
    ASSERT_NE(battery, nullptr);
    EXPECT_STREQ(battery->tag.c_str(), "usercontrol/usercontrolBattery");
    EXPECT_STREQ(battery->name.c_str(), "usercontrolBattery");
    EXPECT_EQ(battery->maximumHeight, 99999);
    EXPECT_NE(dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(First(AddGadget(d, page, 98, 100, 60))), nullptr);
    EXPECT_STREQ(First(AddGadget(d, page, 379, 100, 60))->name.c_str(), "usercontrolSatellites");
    EXPECT_EQ(First(AddGadget(d, page, 1502, 100, 60))->flex, 0);
    EXPECT_STREQ(First(AddGadget(d, page, 339, 100, 60))->tag.c_str(), "usercontrol/usercontrolGraficas_2011B");
    EXPECT_NE(dynamic_cast<TGadgetArrowGoto*>(First(AddGadget(d, page, 313, 100, 60))), nullptr);
    EXPECT_NE(dynamic_cast<TGadgetNextManuobre*>(First(AddGadget(d, page, 372, 100, 60))), nullptr);
    auto* holder = dynamic_cast<TVOZADEzarerElementBox*>(First(AddGadget(d, page, 318, 100, 60)));
    ASSERT_NE(holder, nullptr);
    // The next-point control is wrapped in a scrolling box, so the type check has to go one level
    // deeper than for the other fields.
    EXPECT_EQ(holder->layout, TVOZADEzarerBoxLayout::VerticalScroll);
    auto* next = holder->childElements.Count() > 0 ? dynamic_cast<TUserControlMapInfoNext*>(holder->childElements.Get(0)) : nullptr;
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->inlineMode);

    TGadgetPolivalentDataItem* position = AddGadget(d, page, 19, 100, 60);
    auto* positionLabel = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(First(position));
    ASSERT_NE(positionLabel, nullptr);
    // The position may break over two lines, while an ordinary value such as field 300 is held to
    // one.
    EXPECT_EQ(positionLabel->maxLines, 2);
    auto* plainLabel = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(First(AddGadget(d, page, 300, 100, 60)));
    ASSERT_NE(plainLabel, nullptr);
    EXPECT_EQ(plainLabel->maxLines, 1);
    EXPECT_EQ(position->borders[0].width, 1);

    // Unknown fields get the text row and paint an empty text.
    for (int32_t field : {99999, -5, 0}) {
      // These fields stay blank after the paint. A known field whose text is empty shows the
      // dashes of the unknown value instead, so the two cases must not be merged.
      TGadgetPolivalentDataItem* unknown = AddGadget(d, page, field, 100, 60);
      ASSERT_EQ(unknown->childElements.Count(), 1) << field;
      PaintElement(unknown, 100, 60);
      EXPECT_STREQ(First(unknown)->label.c_str(), "") << field;
    }
    DropPage(d, page);
  });
}

// The progress row appears only if the gadget is at least 32 high and the value counts as present.
// 31 and 32 test the height with the same value of 40; 0.5 is refused, so being above zero is not
// enough, and NaN is refused as well.
TEST(DataGadget, DownloadRowNeedsThirtyTwoPixelsAndAValue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    struct Case {
      int32_t height;
      double value;
      bool shown;
    } cases[] = {{31, 40, false}, {32, 40, true}, {32, 0, false}, {60, 0.5, false}, {60, std::nan(""), false},
                 {60, 99.9, true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.value));
      // A new gadget for each case, so a bar shown by one case cannot stay visible in the next.
      TGadgetPolivalentDataItem* gadget = AddGadget(d, page, 2103, 120, c.height);
      EXPECT_EQ(gadget->layout, TVOZADEzarerBoxLayout::Table);
      EXPECT_EQ(gadget->margin.left, 0);
      // The bar is a child from the start and paint only switches its visibility, so there are two
      // children even where the row is not shown.
      ASSERT_EQ(gadget->childElements.Count(), 2);
      SetField(d, 2103, c.value, "12 MB");
      PaintElement(gadget, 120, c.height);
      auto* bar = dynamic_cast<TVOZADEzarerElementProgressBar*>(gadget->childElements.Get(1));
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->visible, c.shown);
      // The row count must follow the visibility: a hidden bar that still counted would keep its
      // share of the height from the text.
      EXPECT_EQ(gadget->layoutRows, c.shown ? 2 : 1);
      EXPECT_STREQ(First(gadget)->label.c_str(), "12 MB");
    }
    DropPage(d, page);
  });
}

// Regrouping cuts by position and not by meaning, into groups of 3, 2, 5 and the rest.
// N4012345W00312 becomes N40, 12, 345W0 and 0312. A space is put in only when more text follows,
// so ABC and the ten-letter case end without one.
TEST(DataGadget, PositionRegroupedInCoordinateFormat32) {
  struct Case {
    const char* text;
    const char* grouped;
  } cases[] = {{"N4012345W00312", "N40 12 345W0 0312"},
               {"ABCDEFGHIJKLMNO", "ABC DE FGHIJ KLMNO"},
               {"ABCD", "ABC D"},
               {"ABC", "ABC"},
               {"ABCDEFGHIJ", "ABC DE FGHIJ"},
               {"", ""}};
  for (const Case& c : cases)
    EXPECT_STREQ(TGadgetPolivalentDataItem::RegroupCoordinates(c.text).c_str(), c.grouped) << c.text;

  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    TGadgetPolivalentDataItem* gadget = AddGadget(d, page, 19, 200, 60);
    // The last argument is the warning 1, which turns field 300 red in the next test. The position
    // has to ignore it.
    SetField(d, 19, 0, "ABCDEFGHIJKLMNO", 1);
    // The format is changed after the gadget was built, so it has to be read during the paint.
    d.App()->Engine().Config().formatoCoordenadas.SetValor(32);
    PaintElement(gadget, 200, 60);
    EXPECT_STREQ(First(gadget)->label.c_str(), "ABC DE FGHIJ KLMNO");
    // No colour change for the position, even with a warning.
    EXPECT_EQ(static_cast<uint32_t>(First(gadget)->foregrounds[0]), static_cast<uint32_t>(TColorIG(10, 20, 30)));
    // The field's text is not set again. The plain form coming back shows that regrouping works on
    // the way to the label and leaves the engine's value as it was.
    d.App()->Engine().Config().formatoCoordenadas.SetValor(0);
    PaintElement(gadget, 200, 60);
    EXPECT_STREQ(First(gadget)->label.c_str(), "ABCDEFGHIJKLMNO");
    DropPage(d, page);
  });
}

TEST(DataGadget, AlertColoursAndUnits) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    TGadgetPolivalentDataItem* alone = AddGadget(d, page, 300, 200, 60);
    // Only 1 and -1 change the colour; 2 is treated like 0. The cases share one gadget, so the
    // third also shows that the normal colour returns after a blue paint. With no units label in
    // the row, the unit is added to the text after a space.
    struct Case {
      int32_t warning;
      int32_t unit;
      TColorIG colour;
      const char* text;
    } cases[] = {{1, TUnidades::kKm, TColoresIG::F_LtRed, "1.5 km"},
                 {-1, TUnidades::kKm, TColoresIG::F_LtBlue, "1.5 km"},
                 {0, TUnidades::kNinguna, TColorIG(10, 20, 30), "1.5"},
                 {2, TUnidades::kNinguna, TColorIG(10, 20, 30), "1.5"}};
    for (const Case& c : cases) {
      SetField(d, 300, 1.5, "1.5", c.warning, c.unit);
      PaintElement(alone, 200, 60);
      EXPECT_STREQ(First(alone)->label.c_str(), c.text) << c.warning;
      EXPECT_EQ(static_cast<uint32_t>(First(alone)->foregrounds[0]), static_cast<uint32_t>(c.colour)) << c.warning;
    }
    // With a units label beside it the unit goes there, and only a change relays out.
    TVOZADEzarerElementBox* row = nullptr;
    TGadgetPolivalentDataItem* withUnits = AddGadget(d, page, 300, 200, 60, false, &row);
    auto* units = new TVOZADEzarerElementLabel();
    units->id = "lblUnits";
    // The label joins the row after the gadget was built, so the gadget cannot have looked it up
    // in its constructor. It is recognised by its id.
    row->AddChild(units, nullptr, nullptr);
    SetField(d, 300, 1.5, "1.5", 0, TUnidades::kKm);
    PaintElement(withUnits, 200, 60);
    // The value and unit are those of the first case above, which read 1.5 km. Now the unit must
    // appear in the label alone and not in both places.
    EXPECT_STREQ(First(withUnits)->label.c_str(), "1.5");
    EXPECT_STREQ(units->label.c_str(), TUnidades::Nombre_Unidad(TUnidades::kKm, 0).c_str());
    DropPage(d, page);
  });
}

// A value the engine does not know reads as two dashes whatever form the engine gave it (two
// en dashes, which an auto-fit label draws), and its unit goes; real values (negative ones
// too) stay as they are.
TEST(DataGadget, AnUnknownValueReadsTwoDashesWithoutAUnit) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    TVOZADEzarerElementBox* row = nullptr;
    TGadgetPolivalentDataItem* gadget = AddGadget(d, page, 300, 200, 60, false, &row);
    auto* units = new TVOZADEzarerElementLabel();
    units->id = "lblUnits";
    row->AddChild(units, nullptr, nullptr);
    const char* const kDashes = TGadgetPolivalentDataItem::kUnknownValue;
    // Taken from the same function that names the units, so the test does not fix the wording of
    // the unit.
    const std::string metres = TUnidades::Nombre_Unidad(TUnidades::kMetros, 0).c_str();
    // In these cases the texts without a digit count as unknown, whatever separators they hold. A
    // minus sign alone does not make a value unknown, as -5 shows. The order also matters: 120
    // follows a case that blanked the unit, so the unit must come back.
    struct Case {
      const char* text;
      const char* shown;
      std::string unit;
    } cases[] = {{"", kDashes, ""},           {"--", kDashes, ""},      {"--:--", kDashes, ""},
                 {"-.-", kDashes, ""},        {"120", "120", metres}, {"-5", "-5", metres},
                 {"0:05", "0:05", metres}};
    for (const Case& c : cases) {
      // The number stays 0 throughout, so the text alone decides whether the value is known.
      SetField(d, 300, 0, c.text, 0, TUnidades::kMetros);
      PaintElement(gadget, 200, 60);
      EXPECT_STREQ(First(gadget)->label.c_str(), c.shown) << c.text;
      EXPECT_EQ(units->label.c_str(), c.unit) << c.text;
    }
    // An empty position stays blank.
    TGadgetPolivalentDataItem* empty = AddGadget(d, page, -1, 200, 60);
    // Field -1 has no value to be unknown, so the label must stay empty instead of showing the
    // dashes.
    PaintElement(empty, 200, 60);
    EXPECT_STREQ(First(empty)->label.c_str(), "");
    DropPage(d, page);
  });
}

// The gadget asks mapChart for the chart when it builds its content, so the tracks are changed
// before each AddGadget and a new gadget is made each time.
TEST(DataGadget, TrackChartOnlyWithAnAcceptedTrackOfTheMapChart) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    TGraficas_2011B chart;
    testChart = &chart;
    // The hook is static and shared by the gadgets of the whole program. It is kept here and put
    // back at the end, since it would otherwise lead to a chart that no longer exists.
    auto* const original = TGadgetPolivalentDataItem::mapChart;
    TGadgetPolivalentDataItem::mapChart = &TestChart;
    // A track that belongs to no data tree; the town's track below is the engine's own. The
    // difference between them is what decides whether a track is accepted.
    TTrack stranger("not in the data");
    TTrackRutaBase* town = d.App()->Engine().Pueblo().Track();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(AddGadget(d, page, 373, 200, 80)->childElements.Count(), 0);  // no track
    chart.tracks = {&stranger};
    EXPECT_EQ(AddGadget(d, page, 373, 200, 80)->childElements.Count(), 0);  // not accepted
    // One accepted track is enough, even with a refused one beside it.
    chart.tracks = {town, &stranger};
    TGadgetPolivalentDataItem* gadget = AddGadget(d, page, 373, 200, 80);
    ASSERT_EQ(gadget->childElements.Count(), 1);
    EXPECT_STREQ(First(gadget)->tag.c_str(), "usercontrol/usercontrolGraficas_2011B");
    // The chart takes the text and colour as the other fields' labels do.
    SetField(d, 373, 0, "Track 1", 1);
    // Without a units label the text is shown as given, and the warning 1 colours the chart's text
    // red just as it does for a plain label.
    PaintElement(gadget, 200, 80);
    EXPECT_STREQ(First(gadget)->label.c_str(), "Track 1");
    EXPECT_EQ(static_cast<uint32_t>(First(gadget)->foregrounds[0]), static_cast<uint32_t>(TColoresIG::F_LtRed));
    // Without content the gadget paints and is hit itself.
    chart.tracks.clear();
    TGadgetPolivalentDataItem* empty = AddGadget(d, page, 373, 200, 80);
    PaintElement(empty, 200, 80);
    // With no child to take the hit, the gadget must answer for itself, so a tap on an empty cell
    // still reaches it.
    EXPECT_EQ(empty->HitTest(10, 10), empty);
    TGadgetPolivalentDataItem::mapChart = original;
    testChart = nullptr;
    DropPage(d, page);
  });
}

// The same gadget gets the context menu event twice. Without a command it raises nothing; once
// onContextMenuCommand is filled in, it raises the command and reports the event as handled to the
// caller.
TEST(DataGadget, ContextCommandRaisedOnlyWhenTheGadgetCarriesOne) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    TGadgetPolivalentDataItem* gadget = AddGadget(d, page, 300, 200, 60);
    bool handled = false;
    gadget->OnContextMenu(5, 5, handled);
    EXPECT_FALSE(gadget->contextRaised);
    gadget->onContextMenuCommand = "showSomething";
    gadget->OnContextMenu(5, 5, handled);
    EXPECT_TRUE(gadget->contextRaised);
    EXPECT_TRUE(handled);
    DropPage(d, page);
  });
}

// The unknown value in a big cell (the landscape page's "Next" cell) is drawn at the size a
// four-digit value gets there, as the small cells show it, not as two slabs filling the box;
// a known value fits the box again.
TEST(DataGadget, AnUnknownValueInABigCellKeepsTheSizeOfAValue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    struct Size {
      // The first two sizes are about square, so the width limits a four-digit text. The third is
      // wide and low, so the height limits it.
      int32_t width, height;
    } sizes[] = {{180, 170}, {120, 120}, {200, 60}};
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
      TGadgetPolivalentDataItem* gadget = AddGadget(d, page, 300, size.width, size.height);
      auto* label = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(First(gadget));
      ASSERT_NE(label, nullptr);
      // The label gets the full size of the gadget, so the font sizes compared below are fitted to
      // a known box.
      label->SetBounds(0, 0, size.width, size.height);
      SetField(d, 300, 8888, "8888");
      PaintElement(gadget, size.width, size.height);
      // The size fitted for four digits is the upper limit for the dashes. Two short dashes fitted
      // freely would grow far beyond it.
      const int32_t digits = label->font.size;
      SetField(d, 300, 0, "--");
      PaintElement(gadget, size.width, size.height);
      EXPECT_STREQ(label->label.c_str(), TGadgetPolivalentDataItem::kUnknownValue);
      EXPECT_LE(label->font.size, digits);
      // Goes back to a known value on the same label, to show that the limit set for the dashes is
      // lifted again.
      SetField(d, 300, 5, "5");
      PaintElement(gadget, size.width, size.height);
      // 180 by 170 and 120 by 120 pass this test, and there one digit has room to grow larger than
      // four. At 200 by 60 the width exceeds 120, the height may already limit both texts, and
      // equal sizes are allowed.
      if (size.width <= size.height * 2)
        EXPECT_GT(label->font.size, digits);  // one digit is fitted to the box, not held
      else
        EXPECT_GE(label->font.size, digits);
    }
    DropPage(d, page);
  });
}
