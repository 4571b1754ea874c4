// Fuzz target: the data-field layout string on arbitrary text: read whole, written back in page
// use and read again (the same items), and edited by the single-field chooser's replacement
// and the field-removal command.
#include <cstddef>
#include <cstdint>
#include <string>

#include "map/PolivalentLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::vector<TLayoutItem> items = ReadLayout(value);
  for (const TLayoutItem& item : items) {
    GetTemplateFieldCount(item.templateNumber);
    GetTemplateImportantPosition(item.templateNumber);
    GetTemplateLayout(item.templateNumber);
  }
  // Written back, the items read the same: no item joins or splits another.
  const std::vector<TLayoutItem> again = ReadLayout(WriteLayoutPages(items));
  if (!items.empty()) {
    if (again.size() != items.size()) __builtin_trap();
    for (size_t i = 0; i < items.size(); i++)
      if (again[i].head != items[i].head || again[i].ids != items[i].ids) __builtin_trap();
  }
  WriteLayoutSingle(items);
  bool replaced = false;
  const int32_t code = size > 1 ? MakeLayoutPosition(data[0] % 12, data[1] % 10) : 0;
  const std::string edited = ReplaceLayoutField(value, code, 86, 21, &replaced);
  if (!replaced && edited != value) __builtin_trap();
  ReadLayout(edited);
  ReadLayout(RemoveLayoutField(value, 86));
  return 0;
}
