// The data-field layout string: reading, templates, position codes and writing.
#include "map/PolivalentLayout.h"

#include "DString.h"
#include "TextHelpers.h"

namespace {

// The words of text split at separator: empty words are dropped (a leading or trailing
// separator too), and a separator between two double quotes does not split. A quote without
// a partner (the last one of an odd count) is an ordinary character, so that one stray quote
// cannot join the rest of the text into a single word.
std::vector<std::string> LayoutWords(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t quotes = 0;
  for (char c : text) quotes += c == '"';
  const size_t pairedQuotes = quotes & ~static_cast<size_t>(1);
  size_t seen = 0;
  bool inQuotes = false;
  std::string word;
  for (char c : text) {
    if (c == '"' && seen < pairedQuotes) {
      seen++;
      inQuotes = !inQuotes;
    } else if (c == separator && !inQuotes) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

}  // namespace

int32_t LayoutAtoi(const std::string& text) { return DString(text.c_str()).atoi(); }

std::vector<std::string> SplitLayoutValue(const std::string& value) { return LayoutWords(value, ';'); }

std::string LayoutItemHead(const std::string& item) {
  const size_t colon = item.find(':');
  return colon == std::string::npos ? std::string() : item.substr(0, colon);
}

std::string LayoutItemIdList(const std::string& item) {
  const size_t colon = item.find(':');
  return colon == std::string::npos ? item : item.substr(colon + 1);
}

std::string LayoutHeadName(const std::string& head) {
  const size_t underscore = head.find('_');
  return underscore == std::string::npos ? head : head.substr(0, underscore);
}

int32_t LayoutHeadTemplate(const std::string& head) {
  const size_t underscore = head.find('_');
  return underscore == std::string::npos ? 1 : LayoutAtoi(head.substr(underscore + 1));
}

std::vector<std::string> LayoutIdTexts(const std::string& idList) { return LayoutWords(idList, ','); }

std::vector<int32_t> LayoutIds(const std::string& idList) {
  std::vector<int32_t> ids;
  for (const std::string& id : LayoutIdTexts(idList)) ids.push_back(LayoutAtoi(id));
  return ids;
}

TLayoutItem ReadLayoutItem(const std::string& item) {
  TLayoutItem out;
  out.head = LayoutItemHead(item);
  out.idList = LayoutItemIdList(item);
  out.name = LayoutHeadName(out.head);
  out.templateNumber = LayoutHeadTemplate(out.head);
  out.ids = LayoutIds(out.idList);
  return out;
}

std::vector<TLayoutItem> ReadLayout(const std::string& value) {
  std::vector<TLayoutItem> items;
  for (const std::string& item : SplitLayoutValue(value)) items.push_back(ReadLayoutItem(item));
  return items;
}

int32_t GetTemplateFieldCount(int32_t templateNumber) {
  static const int32_t kCounts[13] = {4, 8, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 3};
  return templateNumber >= 0 && templateNumber <= 12 ? kCounts[templateNumber] : 8;
}

int32_t GetTemplateImportantPosition(int32_t templateNumber) {
  switch (templateNumber) {
    case 5:
    case 8:
    case 12:
      return 3;
    case 7:
      return 4;
    case 10:
      return 6;
    default:
      return 0;
  }
}

int32_t GetTemplateLayout(int32_t templateNumber) {
  return templateNumber >= 1 && templateNumber <= 12 ? templateNumber : 0;
}

const std::vector<int32_t>& GetOfferedTemplates() {
  static const std::vector<int32_t> kOffered = {2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11};
  return kOffered;
}

int32_t MakeLayoutPosition(int32_t itemIndex, int32_t position) { return itemIndex * 256 + (position & 0xFF); }
int32_t LayoutPositionItem(int32_t code) { return code / 256; }
int32_t LayoutPositionField(int32_t code) { return code & 0xFF; }

std::string WriteLayoutPages(const std::vector<TLayoutItem>& items, const std::string& previous, int32_t itemsRead) {
  std::vector<std::string> parts;
  for (const TLayoutItem& item : items) parts.push_back(item.head + ":" + item.idList);
  if (itemsRead >= 0) {
    const std::vector<std::string> old = SplitLayoutValue(previous);
    for (size_t i = static_cast<size_t>(itemsRead); i < old.size(); i++) parts.push_back(old[i]);
  }
  const std::string out = Join(parts, ';');
  return out.empty() ? kLayoutEmptyValue : out;
}

std::string WriteLayoutSingle(const std::vector<TLayoutItem>& items) {
  std::vector<std::string> parts;
  for (const TLayoutItem& item : items) parts.push_back(item.idList);
  if (parts.size() == 1 && parts[0] == "86") parts[0].clear();
  const std::string out = Join(parts, ';');
  return out.empty() ? kLayoutEmptyValue : out;
}

std::string ReplaceLayoutField(const std::string& value, int32_t positionCode, int32_t oldField, int32_t newField,
                               bool* replaced) {
  std::vector<std::string> items = SplitLayoutValue(value);
  const bool byPosition = positionCode >= 0 && LayoutPositionField(positionCode) != 0;
  bool done = false;
  for (size_t i = 0; i < items.size() && !done; i++) {
    const std::string head = LayoutItemHead(items[i]);
    const std::string list = LayoutItemIdList(items[i]);
    std::vector<std::string> ids = list == kLayoutEmptyValue ? std::vector<std::string>() : LayoutIdTexts(list);
    if (byPosition) {
      if (static_cast<int32_t>(i) != LayoutPositionItem(positionCode)) continue;
      // Positions count the ids that take one (every id but 0), as the pages place them.
      const int32_t position = LayoutPositionField(positionCode);
      int32_t counted = 0;
      size_t at = ids.size();
      for (size_t k = 0; k < ids.size() && at == ids.size(); k++)
        if (LayoutAtoi(ids[k]) != kLayoutIgnoredField && ++counted == position) at = k;
      for (; counted < position; counted++) {
        ids.push_back("-1");
        at = ids.size() - 1;
      }
      ids[at] = std::to_string(newField);
      done = true;
    } else {
      for (std::string& id : ids) {
        if (LayoutAtoi(id) != oldField) continue;
        id = std::to_string(newField);
        done = true;
        break;
      }
    }
    if (done) items[i] = head.empty() ? Join(ids, ',') : head + ":" + Join(ids, ',');
  }
  if (replaced) *replaced = done;
  return done ? Join(items, ';') : value;
}

std::string RemoveLayoutField(const std::string& value, int32_t field) {
  const std::string id = std::to_string(field);
  std::vector<std::string> items = Split(value, ';');
  for (std::string& item : items) {
    const size_t colon = item.find(':');
    const std::string head = colon == std::string::npos ? std::string() : item.substr(0, colon + 1);
    std::vector<std::string> ids = Split(colon == std::string::npos ? item : item.substr(colon + 1), ',');
    std::vector<std::string> kept;
    for (const std::string& each : ids)
      if (each != id) kept.push_back(each);
    if (kept.size() != ids.size()) item = head + Join(kept, ',');
  }
  std::string out = Join(items, ';');
  // A list left empty shows the default field.
  for (size_t at = out.find(";;"); at != std::string::npos; at = out.find(";;", at + 2)) out.replace(at, 2, ";86;");
  return out;
}
