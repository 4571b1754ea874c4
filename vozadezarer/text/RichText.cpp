/*
 * Turns the backslash codes of UTF-16 label texts into TRichCode records and applies font-size
 * codes to a running size. ParseRichCode finds where a code ends, converts the text between the
 * backslash and the ';' to UTF-8, and compares it with the fixed names before it tries the
 * prefixes that carry a value. Nothing but constant tables outlives a call, so a caller walks a
 * text by adding code.length to its own position. ApplyRichFontSize then works on the parsed
 * record, without the text.
 */
#include "text/RichText.h"

#include <cstdlib>
#include <cstring>

#include "CodePages.h"

namespace {

// The code text (between the backslash and the ';') as UTF-8.
std::string RichTextToUtf8(const char16_t* text, int32_t count) {
  // The bare code "\;" arrives here with count 0; its empty name matches nothing and ends up as
  // Ignored.
  if (count <= 0) return std::string();
  const int bytes = WideToUtf8(text, count, nullptr, 0);
  std::string out(static_cast<size_t>(bytes) + 1, '\0');
  WideToUtf8(text, count, &out[0], bytes + 1);
  // Cuts the string at its terminator. The comparisons with == in ParseRichCode need the exact
  // size, without spare zero bytes.
  out.resize(std::strlen(out.c_str()));
  return out;
}

// compare clips to the text's end, so a text shorter than the prefix is simply unequal.
bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// C atoi, held inside the int32 range.
int32_t RichTextReadInt(const std::string& text) {
  // strtoll stops at its own limits on overflow, so "99999999999" comes out as 2147483647. A text
  // without a leading number gives 0.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

void ParseImage(const std::string& fields, TRichCode& code) {
  std::string parts[7];
  int32_t count = 0;
  size_t start = 0;
  // With "pic|32||left" count becomes 4: width 32, height 0 from the empty field, floating left,
  // and the spacing and angle keep their defaults. An eighth field is dropped.
  while (count < 7) {
    const size_t bar = fields.find('|', start);
    parts[count++] = fields.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  code.kind = TRichCodeKind::Image;
  code.imageName = parts[0];
  if (count > 1) code.imageWidth = RichTextReadInt(parts[1]);
  if (count > 2) code.imageHeight = RichTextReadInt(parts[2]);
  if (count > 3) code.imageFloatLeft = parts[3] == "left";
  if (count > 4 && !parts[4].empty()) code.imageHSpace = RichTextReadInt(parts[4]);
  if (count > 5 && !parts[5].empty()) code.imageVSpace = RichTextReadInt(parts[5]);
  if (count > 6 && !parts[6].empty()) code.imageAngle = RichTextReadInt(parts[6]);
}

}  // namespace

bool ParseRichCode(const char16_t* text, int32_t length, int32_t pos, TRichCode& code) {
  // Reset first, so that a false return leaves a default record with length 0.
  code = TRichCode();
  if (!text || pos < 0 || pos >= length || text[pos] != u'\\') return false;
  // Tested before the search for ';', which a doubled backslash does not need.
  if (pos + 1 < length && text[pos + 1] == u'\\') {
    code.kind = TRichCodeKind::Character;
    code.character = u'\\';
    code.length = 2;
    return true;
  }
  int32_t end = pos + 1;
  while (end < length && text[end] != u';') end++;
  if (end >= length) return false;
  // For "\b;" at pos 4, end is 6, length 3 and the name one unit long.
  code.length = end - pos + 1;
  const std::string name = RichTextToUtf8(text + pos + 1, end - pos - 1);

  static const struct {
    const char* name;
    TRichCodeKind kind;
  } kPlain[] = {
      {"b", TRichCodeKind::Bold},           {"-b", TRichCodeKind::BoldOff},
      {"i", TRichCodeKind::Italic},         {"-i", TRichCodeKind::ItalicOff},
      {"u", TRichCodeKind::Underline},      {"-u", TRichCodeKind::UnderlineOff},
      {"fontsize:reset", TRichCodeKind::FontSizeReset}, {"color:reset", TRichCodeKind::ColorReset},
      {"bgcolor:reset", TRichCodeKind::BgColorReset},
  };
  // The fixed names go first; otherwise "color:reset" would be taken for a colour value.
  for (const auto& entry : kPlain)
    if (name == entry.name) {
      code.kind = entry.kind;
      return true;
    }
  if (name == "n" || name == "t") {
    code.kind = TRichCodeKind::Character;
    code.character = name == "n" ? u'\n' : u'\t';
    return true;
  }
  static const struct {
    const char* name;
    TRichAlign align;
  } kAlign[] = {{"left", TRichAlign::Left}, {"right", TRichAlign::Right}, {"center", TRichAlign::Center},
                {"justify", TRichAlign::Justify}};
  for (const auto& entry : kAlign)
    if (name == entry.name) {
      code.kind = TRichCodeKind::Align;
      code.align = entry.align;
      return true;
    }
  if (StartsWith(name, "fontsize:")) {
    // At most 50 characters of the value count.
    const std::string value = name.substr(9, 50);
    code.kind = TRichCodeKind::FontSize;
    // A relative value counts by its length: "+++" gives 3, "--" gives -2.
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
      code.sizeRelative = true;
      const int32_t steps = static_cast<int32_t>(value.size());
      code.sizeValue = value[0] == '+' ? steps : -steps;
    } else {
      code.sizeValue = RichTextReadInt(value);
    }
    return true;
  }
  if (StartsWith(name, "bgcolor:") || StartsWith(name, "color:")) {
    const bool background = name[0] == 'b';
    code.kind = background ? TRichCodeKind::BgColor : TRichCodeKind::Color;
    const std::string value = name.substr(background ? 8 : 6);
    TColorIG colour;
    code.colourValid = colour.DecodeFromString(value.c_str());
    if (code.colourValid) code.colour = colour;
    return true;
  }
  if (StartsWith(name, "image:")) {
    ParseImage(name.substr(6), code);
    return true;
  }
  // Still true, so that the caller skips the code's length.
  code.kind = TRichCodeKind::Ignored;
  return true;
}

int32_t ApplyRichFontSize(const TRichCode& code, int32_t current, int32_t styleSize) {
  // 64 bits wide, so that adding a relative step cannot overflow.
  int64_t next = current;
  if (code.kind == TRichCodeKind::FontSizeReset) {
    if (styleSize < 1) return current;
    next = styleSize;
  } else if (code.kind == TRichCodeKind::FontSize) {
    next = code.sizeRelative ? int64_t(current) + code.sizeValue : int64_t(code.sizeValue);
  } else {
    return current;
  }
  // Size 3 with five minus signs would give -2, so 3 stays.
  if (next <= 0) return current;
  if (next > kRichTextMaxFontSize) next = kRichTextMaxFontSize;
  return static_cast<int32_t>(next);
}

bool BeginsWithRichTextMarker(const char16_t* text, int32_t length) {
  if (!text || length < kRichTextMarkerLength) return false;
  for (int32_t i = 0; i < kRichTextMarkerLength; i++)
    if (text[i] != static_cast<char16_t>(kRichTextMarker[i])) return false;
  return true;
}
