// Fuzz target: the rich-text code parser on arbitrary bytes read as UTF-8, walked as the
// TrueType layout walks a rich text (each code is skipped whole, a backslash that starts no
// code is a character).
#include <cstddef>
#include <cstdint>
#include <string>

#include "CodePages.h"
#include "text/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const int count = static_cast<int>(size);
  const int units = Utf8ToWide(bytes, count, nullptr, 0);
  std::u16string text(static_cast<size_t>(units) + 1, u'\0');
  Utf8ToWide(bytes, count, &text[0], units + 1);
  text.resize(static_cast<size_t>(units));
  const int32_t length = static_cast<int32_t>(text.size());
  BeginsWithRichTextMarker(text.data(), length);
  int32_t fontSize = 12;
  for (int32_t i = 0; i < length;) {
    if (text[static_cast<size_t>(i)] != u'\\') {
      i++;
      continue;
    }
    TRichCode code;
    if (!ParseRichCode(text.data(), length, i, code)) {
      i++;
      continue;
    }
    if (code.length < 2 || code.length > length - i) __builtin_trap();  // a code lies inside the text
    fontSize = ApplyRichFontSize(code, fontSize, 12);
    if (fontSize < 1 || fontSize > kRichTextMaxFontSize) __builtin_trap();
    i += code.length;
  }
  return 0;
}
