// The data-field layout string: which data fields the map page's data bar and the data-field
// pages show, and in which page template. Plain functions over texts; no engine needed.
//
// Grammar: a value is "-" (the stored empty layout) or items separated by ";"; an item is
// [head ":"] id list; a head is name ["_" template]; an id list is ids separated by ",".
// Splitting drops empty items and ids (";;" is one separator, a leading or trailing one is
// dropped too) and never splits between two double quotes (a quote without a partner, the last
// of an odd count, is an ordinary character); ids and templates read as the utility's DString::atoi does ("0x" hexadecimal, else
// the leading decimal digits, 0 without digits). Item 0 is the map page's data bar, items 1,
// 2, ... the data-field pages. Faulty text is read without complaint and never repaired.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The ids with a meaning of their own.
constexpr int32_t kLayoutEmptyField = -1;    // a field position that shows nothing
constexpr int32_t kLayoutIgnoredField = 0;   // takes no position
constexpr int32_t kLayoutDefaultField = 86;  // the single field of a page the editor creates
constexpr int32_t kLayoutHiddenField = 506;  // shown by pages, not listed by the editor
// The stored form of an empty layout.
constexpr const char* kLayoutEmptyValue = "-";
// The number of items the editors read.
constexpr int32_t kLayoutEditorItems = 10;

// One item split into its parts. head and idList are the texts around the first ":" (head
// empty without ":"); name and templateNumber come from the head; ids are the id list read.
struct TLayoutItem {
  std::string head;
  std::string idList;
  std::string name;
  int32_t templateNumber = 1;
  std::vector<int32_t> ids;
};

// The items of a value, in order. "" gives none; "-" gives the one item "-".
std::vector<std::string> SplitLayoutValue(const std::string& value);
// The items of a value read whole (see TLayoutItem).
std::vector<TLayoutItem> ReadLayout(const std::string& value);

// The parts of one item.
TLayoutItem ReadLayoutItem(const std::string& item);
std::string LayoutItemHead(const std::string& item);
std::string LayoutItemIdList(const std::string& item);
// The name of a head: the text before its first "_" (the whole head without one).
std::string LayoutHeadName(const std::string& head);
// The template of a head: atoi of the text after its first "_"; 1 without "_".
int32_t LayoutHeadTemplate(const std::string& head);
// The id texts of an id list (empty ids dropped) and their numbers.
std::vector<std::string> LayoutIdTexts(const std::string& idList);
std::vector<int32_t> LayoutIds(const std::string& idList);
// An integer of the layout text as the utility reads it.
int32_t LayoutAtoi(const std::string& text);

// Templates. The number of ids a page of the template holds (8 for numbers outside 0-12).
int32_t GetTemplateFieldCount(int32_t templateNumber);
// The 1-based field position the editor marks important, 0 for none.
int32_t GetTemplateImportantPosition(int32_t templateNumber);
// The template whose page layout ("boxPageTemplate<n>") shows the template: the number
// itself for 1-12, else 0.
int32_t GetTemplateLayout(int32_t templateNumber);
// The templates the template chooser offers, in its order.
const std::vector<int32_t>& GetOfferedTemplates();

// Position codes: item index x 256 + the 1-based position of the field on its page; a low
// byte of 0 means no position is known.
int32_t MakeLayoutPosition(int32_t itemIndex, int32_t position);
int32_t LayoutPositionItem(int32_t code);
int32_t LayoutPositionField(int32_t code);

// Writing in page use: every item as head ":" id list (":" even for an empty head), items
// joined by ";"; an empty result is "-". previous and itemsRead keep what the writer was not
// asked to change: the items of previous from index itemsRead on follow unchanged (itemsRead
// < 0 keeps none).
std::string WriteLayoutPages(const std::vector<TLayoutItem>& items, const std::string& previous = "",
                             int32_t itemsRead = -1);
// Writing in single-variable use: the id lists alone joined by ";"; one item whose list is
// exactly "86" is written as empty; an empty result is "-".
std::string WriteLayoutSingle(const std::vector<TLayoutItem>& items);

// The single-field chooser's replacement: with a position code whose low byte is not 0 (and
// not negative), the id at that position of that item becomes newField (positions count the
// ids that take one, every id but 0; the list padded with -1 up to it; a list "-" counts as
// empty); otherwise the first id equal to oldField, in
// item order. Items are written back as head ":" ids when the head is not empty, else ids
// alone; every item is kept. replaced tells whether a replacement was made; without one the
// result is value unchanged.
std::string ReplaceLayoutField(const std::string& value, int32_t positionCode, int32_t oldField, int32_t newField,
                               bool* replaced = nullptr);

// The field-removal command: value without field wherever it stands as a whole id of an id
// list (heads are left alone). A comma-separated neighbour goes with it; an item left without
// ids keeps its place, and the ";;" this leaves (anywhere in the text) becomes ";86;".
std::string RemoveLayoutField(const std::string& value, int32_t field);
