// The data-item user control on the running program: the child it builds for its field, the
// value, level bar and units it shows, and its compiled record.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "FicheroUMB.h"
#include "FicheroUMBdatos.h"
#include "StripControlKit.h"
#include "common/TempFolder.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementLabel.h"
#include "controls/ElementProgressBar.h"
#include "gadgets/GadgetArrowGoto.h"
#include "gadgets/GadgetNextManuobre.h"
#include "skin/VOZADEzarerXml.h"


namespace {

// The field numbers the value tests write with SetField and name in campo. A control built for 98
// gets a label and a level bar, one built for 21 a single label that also carries the unit.
constexpr TEnumCampo kBattery = 98;
constexpr TEnumCampo kSpeed = 21;

// A data item made from a description node with the given attributes.
TUserControlPolivalentDataItem* ItemFromNode(AppDriver& d, TVOZADEzarerElementBox* host, const std::string& attributes,
                                             int32_t width, int32_t height) {
  TVOZADEzarerXml node;
  // Parse is given a writable pointer into the text, so the markup is built in a named string
  // instead of being passed as a temporary or a literal.
  std::string text = "<usercontrol type=\"usercontrolPolivalentDataItem\" " + attributes + " />";
  node.Parse(&text[0]);
  auto* item = new TUserControlPolivalentDataItem(d.App());
  // The description goes in as the second argument. The item reads campo from it and builds its
  // children inside this call, so callers can look at them as soon as the helper returns. A
  // compiled record would go in the third argument instead.
  host->AddChild(item, &node, nullptr);
  item->SetBounds(0, 0, width, height);
  return item;
}

// Returns null when there are fewer than i + 1 children, so a missing child shows up as a failed
// ASSERT or a null dynamic_cast and not as a read past the list.
TVOZADEzarerElement* Child(TUserControlPolivalentDataItem* item, int32_t i) {
  return item->childElements.Count() > i ? item->childElements.Get(i) : nullptr;
}

// Painting is what makes an item read its field again and redo its text, rows and colours, so the
// tests call this after a SetField or SetBounds and before they check. The canvas is at least 1 by
// 1, even for an item without a size.
void PaintItem(TUserControlPolivalentDataItem* item) {
  stripkit::TestCanvas canvas(item->GetWidth() > 0 ? item->GetWidth() : 1, item->GetHeight() > 0 ? item->GetHeight() : 1);
  item->Paint(&canvas.dc, 0, 0);
}

}  // namespace

// Covers two steps of building an item: campo is parsed to a field number, and that number picks
// the child. The tables give the expected result for each input.
TEST(AppDataItem, FieldFromCampoAndTheChildItBuilds) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    // The attribute has to be a whole integer, with blanks around it allowed: " 805 " gives 805,
    // while "12abc" is refused outright and not read as 12. 99999999999999 does not fit an int32
    // and falls back to -1 too. A negative number such as -5 is kept as written.
    const struct {
      const char* attributes;
      int32_t field;
    } campos[] = {{"", -1},
                  {"campo=\"2103\"", 2103},
                  {"campo=\" 805 \"", 805},
                  {"campo=\"abc\"", -1},
                  {"campo=\"12abc\"", -1},
                  {"campo=\"\"", -1},
                  {"campo=\"99999999999999\"", -1},
                  {"campo=\"-5\"", -5}};
    for (const auto& c : campos) {
      auto* item = ItemFromNode(d, page, c.attributes, 100, 40);
      EXPECT_EQ(item->field, c.field) << c.attributes;
      EXPECT_EQ(item->borders[TVOZADEzarerElement::kStateNormal].width, 0);
    }
    // Without "campo": field -1, an empty auto-fit label with the engine's text for -1.
    auto* plain = ItemFromNode(d, page, "", 100, 40);
    auto* label = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(Child(plain, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumFontSize, plain->font.size);
    PaintItem(plain);
    EXPECT_STREQ(label->label.c_str(), "");
    // The children by field.
    const struct {
      int32_t field;
      const char* kind;
    } kinds[] = {{313, "arrow"}, {314, "icon"}, {319, "icon"}, {372, "icon"}, {318, "next"}, {805, "scale"},
                 {1502, "scale"}, {66, "label"}, {339, "label"}, {19, "label"}, {98, "level"}, {2103, "level"}};
    for (const auto& k : kinds) {
      // Names the field in a failure message, since the checks below are shared by the whole
      // table. A failed ASSERT leaves the step, so the remaining fields are then not tried.
      SCOPED_TRACE(k.field);
      auto* item = ItemFromNode(d, page, "campo=\"" + std::to_string(k.field) + "\"", 100, 40);
      TVOZADEzarerElement* child = Child(item, 0);
      ASSERT_NE(child, nullptr);
      const std::string kind = k.kind;
      if (kind == "arrow") {
        EXPECT_NE(dynamic_cast<TGadgetArrowGoto*>(child), nullptr);
      }
      if (kind == "icon") {
        auto* icon = dynamic_cast<TGadgetNextManuobre*>(child);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->field, k.field);
        EXPECT_EQ(icon->flex, 1);
      }
      if (kind == "next") {
        auto* next = dynamic_cast<TUserControlMapInfoNext*>(child);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->inlineMode);
        // The expected size is made by passing "16" through SetProperty, so the comparison holds
        // whatever number the font style stores for that text.
        TVOZADEzarerFontStyle sixteen;
        sixteen.SetProperty("Size", "16");
        EXPECT_EQ(next->font.size, sixteen.size);
        EXPECT_EQ(next->flex, 1);
        EXPECT_TRUE(next->font.bold);
      }
      if (kind == "scale") {
        auto* scale = dynamic_cast<TUserControlMapScale*>(child);
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->flex, 0);
      }
      if (kind == "label") {
        EXPECT_NE(dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(child), nullptr);
        PaintItem(item);
        // For 19 just the label's type is checked. Its painted text is left open, while 66 and 339
        // must stay empty.
        if (k.field != 19) {
          EXPECT_STREQ(child->label.c_str(), "") << "painted by nobody";
        }
      }
      if (kind == "level") {
        EXPECT_EQ(item->layout, TVOZADEzarerBoxLayout::Table);
        EXPECT_EQ(item->layoutColumns, 1);
        ASSERT_NE(dynamic_cast<TVOZADEzarerElementProgressBar*>(Child(item, 1)), nullptr);
        // The item has not been painted here, so 50 is the value the bar is built with and not a
        // reading of the field.
        EXPECT_EQ(dynamic_cast<TVOZADEzarerElementProgressBar*>(Child(item, 1))->value, 50);
      }
    }
    DropTop(d);
  });
}

TEST(AppDataItem, BatteryLevelBarByHeightAndValue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    stripkit::SetField(d, kBattery, 75, "75", TUnidades::kPorcentaje);
    // At height 30 the item has room for one row and hides the bar. At 40, further down, the same
    // item switches to two rows and shows it.
    auto* item = ItemFromNode(d, page, "campo=\"98\"", 120, 30);
    auto* bar = dynamic_cast<TVOZADEzarerElementProgressBar*>(Child(item, 1));
    ASSERT_NE(bar, nullptr);
    PaintItem(item);
    EXPECT_STREQ(Child(item, 0)->label.c_str(), "75") << "no unit beside the level";
    EXPECT_EQ(item->layoutRows, 1);
    EXPECT_FALSE(bar->visible);
    item->SetBounds(0, 0, 120, 40);
    PaintItem(item);
    EXPECT_EQ(item->layoutRows, 2);
    EXPECT_TRUE(bar->visible);
    EXPECT_EQ(bar->value, 75);
    EXPECT_GT(bar->top, Child(item, 0)->top) << "the value above the bar";
    // The height is still 40, so it is the value alone that hides the bar here. NaN needs its own
    // case because it compares false with everything: a check written as value <= 0 would let it
    // through.
    for (double empty : {0.0, -100.0, std::numeric_limits<double>::quiet_NaN()}) {
      stripkit::SetField(d, kBattery, empty, "AC");
      PaintItem(item);
      EXPECT_EQ(item->layoutRows, 1) << empty;
      EXPECT_FALSE(bar->visible) << empty;
    }
    // 1e300 is far outside the range of an int32, and converting such a double directly is
    // undefined in C++. The bar must still end up visible with a positive value; the exact number
    // is left open.
    stripkit::SetField(d, kBattery, 1e300, "full");
    PaintItem(item);
    EXPECT_GT(bar->value, 0);
    EXPECT_TRUE(bar->visible);
    DropTop(d);
  });
}

TEST(AppDataItem, UnitsLabelAndWarningColour) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    stripkit::SetField(d, kSpeed, 50, "50", TUnidades::kKmh);
    // Without any units label: the unit after a blank.
    auto* alone = ItemFromNode(d, page, "campo=\"21\"", 120, 40);
    PaintItem(alone);
    EXPECT_STREQ(Child(alone, 0)->label.c_str(), "50 km/h");
    // With a sibling "lblUnits": the unit goes there.
    auto* row = new TVOZADEzarerElementBox();
    page->AddChild(row, nullptr, nullptr);
    auto* units = new TVOZADEzarerElementLabel();
    row->AddChild(units, nullptr, nullptr);
    // The label is found by its id, so this is set before the item is painted. The extra box keeps
    // it a sibling of the new item only; the item made earlier sits directly on the page and goes
    // on showing its unit itself.
    units->id = "lblUnits";
    auto* item = ItemFromNode(d, row, "campo=\"21\"", 120, 40);
    PaintItem(item);
    EXPECT_STREQ(Child(item, 0)->label.c_str(), "50");
    EXPECT_STREQ(units->label.c_str(), "km/h");
    EXPECT_EQ(TUserControlPolivalentDataItem::FindUnitsLabel(item), units);
    // An empty unit name appends nothing.
    stripkit::SetField(d, kSpeed, 50, "50", 0);
    PaintItem(alone);
    // The blank belongs to the unit: with no unit name the text is "50", without a trailing space.
    EXPECT_STREQ(Child(alone, 0)->label.c_str(), "50");
    // A value the engine does not know reads as two dashes without a unit, in either place.
    for (const char* unknown : {"--", "--:--", ""}) {
      // The unit passed is still km/h, so an empty units label proves that the item drops the unit
      // for an unknown value. The bytes expected in the value label are two en dashes in UTF-8.
      stripkit::SetField(d, kSpeed, 0, unknown, TUnidades::kKmh);
      PaintItem(alone);
      PaintItem(item);
      EXPECT_STREQ(Child(alone, 0)->label.c_str(), "\xE2\x80\x93\xE2\x80\x93") << unknown;
      EXPECT_STREQ(Child(item, 0)->label.c_str(), "\xE2\x80\x93\xE2\x80\x93") << unknown;
      EXPECT_STREQ(units->label.c_str(), "") << unknown;
    }
    // A warning either way is light red; otherwise the item's own colour.
    alone->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x123456u);
    // Zero comes last on purpose: the label is red by then, so the check shows that the item's own
    // colour is put back.
    for (int32_t warning : {1, -1, 0}) {
      stripkit::SetField(d, kSpeed, 50, "50", 0, warning);
      PaintItem(alone);
      EXPECT_EQ(Child(alone, 0)->foregrounds[TVOZADEzarerElement::kStateNormal],
                warning ? TColoresIG::F_LtRed : TColorIG(0x123456u))
          << warning;
    }
    // The context menu command at the pointer in screen coordinates.
    bool handled = false;
    // Without a command the item leaves handled as it was, so the click stays free for others.
    // Once onContextMenuCommand is set, it raises that command and marks the click as handled.
    alone->OnContextMenu(3, 4, handled);
    EXPECT_FALSE(handled);
    alone->onContextMenuCommand = "itemMenu";
    alone->OnContextMenu(3, 4, handled);
    EXPECT_TRUE(handled);
    // rfind from position 0 matches at the start only, so this checks the command's name and not
    // the coordinates that follow the bar.
    EXPECT_EQ(page->received.back().rfind("itemMenu|", 0), 0u);
    DropTop(d);
  });
}

// Follows one field through the whole round trip: built from a description, saved to a file,
// copied into memory and loaded by a new item.
TEST(AppDataItem, CompiledRecordKeepsTheField) {
  TempFolder temp("dataitem");
  AppDriver driver;
  driver.Run("", [&temp](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    const std::string path = temp / "item.bin";
    // Saved while the engine compiles skins: nothing built, the field after the record.
    d.UI()->skinCompilerDepth = 1;
    auto* compiled = ItemFromNode(d, page, "campo=\"2103\"", 100, 40);
    // Back to 0 before loading, as the item read from the record further down has to build its
    // children.
    d.UI()->skinCompilerDepth = 0;
    EXPECT_EQ(compiled->childElements.Count(), 0);
    {
      TFicheroUMB file;
      ASSERT_TRUE(file.Abre(TStringNomFitx(path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
      compiled->Save(file);
      // Closed before the same path is opened again for reading, so the complete record is in the
      // file by then.
      file.CierraEx();
    }
    TFicheroUMB file;
    ASSERT_TRUE(file.Abre(TStringNomFitx(path.c_str()), FICHUMB_READ | FICHUMB_BINARY));
    TFicheroUMBdatos memory;
    ASSERT_TRUE(memory.AbreCopia(file));
    file.CierraEx();
    // The last four bytes: 2103 as a little-endian int32.
    {
      FILE* raw = std::fopen(path.c_str(), "rb");
      ASSERT_NE(raw, nullptr);
      std::fseek(raw, -4, SEEK_END);
      unsigned char bytes[4] = {};
      ASSERT_EQ(std::fread(bytes, 1, 4, raw), 4u);
      std::fclose(raw);
      // 0x37 is 55 and 0x08 stands for 8 * 256 = 2048; together they make 2103.
      EXPECT_EQ(bytes[0], 0x37);
      EXPECT_EQ(bytes[1], 0x08);
      EXPECT_EQ(bytes[2], 0x00);
      EXPECT_EQ(bytes[3], 0x00);
    }
    // Read back: the field returns and the child is built once.
    char marker = 0;
    DString tag;
    // The marker and the tag stand before the item's own data. They are consumed here so that
    // AddChild finds the stream at the point where the item starts to read.
    memory >> marker >> tag;
    EXPECT_STREQ(tag.c_str(), "usercontrol/usercontrolPolivalentDataItem");
    auto* loaded = new TUserControlPolivalentDataItem(d.App());
    page->AddChild(loaded, nullptr, &memory);
    EXPECT_EQ(loaded->field, 2103);
    // Two means the value label and the bar. Building once from the record and once more
    // afterwards would give a higher count.
    EXPECT_EQ(loaded->childElements.Count(), 2);
    EXPECT_NE(dynamic_cast<TVOZADEzarerElementProgressBar*>(Child(loaded, 1)), nullptr);
    memory.CierraEx();
    // A record cut before the field: -1 is kept as the engine's "no field".
    TFicheroUMBdatos cut;
    const char nothing[1] = {0};
    // The length is 0, so the first read already meets the end of the data. The one-byte array
    // only supplies a pointer that is not null.
    ASSERT_TRUE(cut.Abre(static_cast<const void*>(nothing), int64_t{0}));
    auto* broken = new TUserControlPolivalentDataItem(d.App());
    page->AddChild(broken, nullptr, &cut);
    EXPECT_EQ(broken->field, -1);
    cut.CierraEx();
    DropTop(d);
  });
}
