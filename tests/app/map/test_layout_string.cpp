// The data-field layout string read and written as plain text (no engine).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/PolivalentLayout.h"

namespace {

// An item as the tests describe it: head, name, template and ids.
struct TItemCase {
  const char* head;
  const char* name;
  int32_t templateNumber;
  std::vector<int32_t> ids;
};

std::vector<int32_t> Shown(const TLayoutItem& item) {
  std::vector<int32_t> out;
  for (int32_t id : item.ids)
    if (id != kLayoutIgnoredField) out.push_back(id);
  if (out.size() > static_cast<size_t>(GetTemplateFieldCount(item.templateNumber)))
    out.resize(static_cast<size_t>(GetTemplateFieldCount(item.templateNumber)));
  return out;
}

std::string LayoutStringTwelve() {
  std::string value = "bar:21,47";
  for (int i = 1; i <= 11; i++) value += ";P" + std::to_string(i) + "_2:" + std::to_string(i);
  return value;
}

}  // namespace

TEST(LayoutString, ReadsEveryFormIncludingFaultyOnes) {
  struct Case {
    const char* value;
    std::vector<TItemCase> items;
  };
  const Case cases[] = {
      {"", {}},
      {"-", {{"", "", 1, {0}}}},
      {"bar:5,6;Trip_9:1,2,3", {{"bar", "bar", 1, {5, 6}}, {"Trip_9", "Trip", 9, {1, 2, 3}}}},
      {"7,8;9", {{"", "", 1, {7, 8}}, {"", "", 1, {9}}}},
      {"a;;b", {{"", "", 1, {0}}, {"", "", 1, {0}}}},
      {"5;;;6,,7", {{"", "", 1, {5}}, {"", "", 1, {6, 7}}}},
      {":3,4", {{"", "", 1, {3, 4}}}},
      {";7,8", {{"", "", 1, {7, 8}}}},
      {";", {}},
      {";;;", {}},
      {",5,;", {{"", "", 1, {5}}}},
      {"P_0x0A:1", {{"P_0x0A", "P", 10, {1}}}},
      {"P_x:1", {{"P_x", "P", 0, {1}}}},                     // a template without digits
      {"P:1", {{"P", "P", 1, {1}}}},                         // no "_"
      {"P_2_3:1", {{"P_2_3", "P", 2, {1}}}},                 // the first "_" separates
      {"P_99999999999:1", {{"P_99999999999", "P", 2147483647, {1}}}},
      {"P_-4:a:1", {{"P_-4", "P", -4, {0}}}},                // the first ":" separates
      {"T_5:-1,0x0A,12ab,,x", {{"T_5", "T", 5, {-1, 10, 12, 0}}}},
      {"\"a;b\":1,\"2,3\",4", {{"\"a;b\"", "\"a;b\"", 1, {1, 0, 4}}}},  // quotes do not split
      // A lone quote groups nothing: the pages after it stay pages.
      {"Say \"hi_2:86;Second page_2:86;Third_2:86",
       {{"Say \"hi_2", "Say \"hi", 2, {86}}, {"Second page_2", "Second page", 2, {86}}, {"Third_2", "Third", 2, {86}}}},
      {"\"a;b\":1;c\";d", {{"\"a;b\"", "\"a;b\"", 1, {1}}, {"", "", 1, {0}}, {"", "", 1, {0}}}},
      {"{H12}_4:21", {{"{H12}_4", "{H12}", 4, {21}}}},
  };
  for (const Case& c : cases) {
    const std::vector<TLayoutItem> items = ReadLayout(c.value);
    ASSERT_EQ(items.size(), c.items.size()) << c.value;
    for (size_t i = 0; i < items.size(); i++) {
      EXPECT_EQ(items[i].head, c.items[i].head) << c.value;
      EXPECT_EQ(items[i].name, c.items[i].name) << c.value;
      EXPECT_EQ(items[i].templateNumber, c.items[i].templateNumber) << c.value;
      EXPECT_EQ(items[i].ids, c.items[i].ids) << c.value;
    }
  }
  EXPECT_EQ(SplitLayoutValue(LayoutStringTwelve()).size(), 12u);
}

TEST(LayoutString, PagesShowWhatTheirTemplatesHold) {
  // template 9: six positions for three fields; template 1: eight for one.
  EXPECT_EQ(GetTemplateFieldCount(ReadLayout("bar:5,6;Trip_9:1,2,3")[1].templateNumber), 6);
  EXPECT_EQ(GetTemplateFieldCount(ReadLayout("7,8;9")[1].templateNumber), 8);
  EXPECT_EQ(Shown(ReadLayoutItem("P_2:3,4,5")), (std::vector<int32_t>{3}));
  EXPECT_EQ(Shown(ReadLayoutItem("P_3:0,4,0,5")), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(Shown(ReadLayoutItem("-")), (std::vector<int32_t>{}));

  const int32_t counts[] = {4, 8, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 3};
  const int32_t important[] = {0, 0, 0, 0, 0, 3, 0, 4, 3, 0, 6, 0, 3};
  for (int32_t t = 0; t <= 12; t++) {
    EXPECT_EQ(GetTemplateFieldCount(t), counts[t]) << t;
    EXPECT_EQ(GetTemplateImportantPosition(t), important[t]) << t;
    EXPECT_EQ(GetTemplateLayout(t), t == 0 ? 0 : t) << t;
  }
  for (int32_t t : {-1, 13, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(GetTemplateFieldCount(t), 8) << t;
    EXPECT_EQ(GetTemplateImportantPosition(t), 0) << t;
    EXPECT_EQ(GetTemplateLayout(t), 0) << t;
  }
  EXPECT_EQ(GetOfferedTemplates(), (std::vector<int32_t>{2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11}));

  EXPECT_EQ(MakeLayoutPosition(2, 3), 515);
  EXPECT_EQ(LayoutPositionItem(515), 2);
  EXPECT_EQ(LayoutPositionField(515), 3);
  EXPECT_EQ(LayoutPositionField(MakeLayoutPosition(4, 0)), 0);  // no position known
}

TEST(LayoutString, WritersKeepWhatTheyAreNotAskedToChange) {
  std::vector<TLayoutItem> items = ReadLayout("bar:5,6;7,8");
  EXPECT_EQ(WriteLayoutPages(items), "bar:5,6;:7,8");  // ":" even for an empty head
  EXPECT_EQ(WriteLayoutPages({}), "-");
  EXPECT_EQ(WriteLayoutSingle(ReadLayout("1,2")), "1,2");
  EXPECT_EQ(WriteLayoutSingle(ReadLayout("86")), "-");
  EXPECT_EQ(WriteLayoutSingle(ReadLayout("86,1")), "86,1");
  EXPECT_EQ(WriteLayoutSingle({}), "-");

  // An editor reads ten of twelve items, changes the second and removes the third: the
  // eleventh and twelfth follow unchanged.
  const std::string twelve = LayoutStringTwelve();
  std::vector<TLayoutItem> read = ReadLayout(twelve);
  read.resize(kLayoutEditorItems);
  read[1].idList = "99";
  read.erase(read.begin() + 2);
  const std::string written = WriteLayoutPages(read, twelve, kLayoutEditorItems);
  const std::vector<std::string> after = SplitLayoutValue(written);
  ASSERT_EQ(after.size(), 11u);
  EXPECT_EQ(after[1], "P1_2:99");
  EXPECT_EQ(after[2], "P3_2:3");
  EXPECT_EQ(after[9], "P10_2:10");
  EXPECT_EQ(after[10], "P11_2:11");
}

TEST(LayoutString, SingleFieldReplacement) {
  struct Case {
    const char* value;
    int32_t code;
    int32_t oldField;
    int32_t newField;
    const char* expected;  // null: nothing replaced
  };
  const Case cases[] = {
      {"bar:5,6;Trip_9:1,2,3", 256 + 5, -1, 47, "bar:5,6;Trip_9:1,2,3,-1,47"},  // padded with -1
      {"bar:5,6;Trip_9:1,2,3", 1, -1, 21, "bar:21,6;Trip_9:1,2,3"},
      {"bar:5,6;Trip_9:1,2,3", 0, 6, 47, "bar:5,47;Trip_9:1,2,3"},  // low byte 0: by the old field
      {"bar:5,6;Trip_9:1,2,3", -1, 2, 47, "bar:5,6;Trip_9:1,47,3"},
      {"7,8;9", 256 + 1, -1, 4, "7,8;4"},                            // no head: the ids alone
      {"-", 2, -1, 21, "-1,21"},                                       // "-" counts as empty
      {"bar:5,6", 0, 9, 47, nullptr},
      {"bar:5,6", 3 * 256 + 1, -1, 47, nullptr},                       // no such item
      {"a;;b", 256 + 1, -1, 3, "a;b,3"},  // "b" reads 0: it holds no position
      {"bar:1;P_3:0,4,0,5", 256 + 2, -1, 9, "bar:1;P_3:0,4,0,9"},  // a 0 takes no position
      {"bar:1;P_3:0,4,0", 256 + 3, -1, 9, "bar:1;P_3:0,4,0,-1,9"},
  };
  for (const Case& c : cases) {
    bool replaced = true;
    const std::string out = ReplaceLayoutField(c.value, c.code, c.oldField, c.newField, &replaced);
    EXPECT_EQ(replaced, c.expected != nullptr) << c.value << " " << c.code;
    EXPECT_EQ(out, c.expected ? c.expected : c.value) << c.value << " " << c.code;
  }
  // Items after the tenth survive a replacement, and can be replaced themselves.
  const std::string twelve = LayoutStringTwelve();
  EXPECT_EQ(SplitLayoutValue(ReplaceLayoutField(twelve, 256 + 1, -1, 5)).size(), 12u);
  EXPECT_EQ(SplitLayoutValue(ReplaceLayoutField(twelve, 11 * 256 + 1, -1, 5))[11], "P11_2:5");
}

TEST(LayoutString, FieldRemoval) {
  struct Case {
    const char* value;
    int32_t field;
    const char* expected;
  };
  const Case cases[] = {
      {"7,8;9,7", 7, "8;9"},
      {"5;7;9", 7, "5;86;9"},
      {"12,21,2;2,3", 2, "12,21;3"},
      {"1:7,8;2:9,7", 7, "1:8;2:9"},
      {"7:8,7", 7, "7:8"},        // a head is no id
      {"a:7;b:8", 7, "a:;b:8"},   // the item keeps its head
      {"7,7,8", 7, "8"},
      {"3,4", 9, "3,4"},
      {"", 7, ""},
      {"-", 0, "-"},
      {"a;;b", 5, "a;86;b"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveLayoutField(c.value, c.field), c.expected) << c.value;
}
