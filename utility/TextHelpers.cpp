/*
 * Trims, splits, joins, searches and lower-cases text for both std::string and DString. All the
 * split functions run through one template that finds the part boundaries and leaves cutting to a
 * callback, so both string types follow the same rules. Full lower-casing is delegated to DString,
 * with single UTF-16 units making a round trip through it, while the ASCII variants work byte by
 * byte.
 */
#include "TextHelpers.h"

#include <cstring>

#include "CodePages.h"

namespace {

bool TextHelpersIsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSurrogateUnit(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The parts of text between separators, the empty ones only when dropEmpty is off; cut(from,
// to) makes the part of the bytes [from, to).
template <typename Text, typename Cut>
std::vector<Text> SplitParts(const char* s, int32_t length, char separator, bool dropEmpty, Cut cut) {
  std::vector<Text> parts;
  int32_t start = 0;
  // i runs one past the last byte so that the end closes the final part like a separator. "a,,b"
  // gives "a", "" and "b", or just "a" and "b" with dropEmpty.
  for (int32_t i = 0; i <= length; i++) {
    if (i < length && s[i] != separator) continue;
    if (!dropEmpty || i > start) parts.push_back(cut(start, i));
    start = i + 1;
  }
  return parts;
}

std::vector<std::string> StringParts(const std::string& text, char separator, bool dropEmpty) {
  return SplitParts<std::string>(text.data(), static_cast<int32_t>(text.size()), separator, dropEmpty,
                                 [&](int32_t from, int32_t to) { return text.substr(from, to - from); });
}

std::vector<DString> DStringParts(const DString& text, char separator, bool dropEmpty) {
  return SplitParts<DString>(text.c_str(), text.Strlen(), separator, dropEmpty,
                             [&](int32_t from, int32_t to) { return text.SubString(from, to); });
}

}  // namespace

DString Trimmed(const DString& text) {
  const char* s = text.c_str();
  int32_t begin = 0, end = text.Strlen();
  while (begin < end && TextHelpersIsBlank(s[begin])) begin++;
  while (end > begin && TextHelpersIsBlank(s[end - 1])) end--;
  if (begin == 0 && end == text.Strlen()) return text;
  return text.SubString(begin, end);
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  // A non-blank exists here, so the second search cannot fail: "  ab " has first 2 and last 3,
  // hence length 2.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) { return StringParts(text, separator, false); }

std::vector<DString> Split(const DString& text, char separator) { return DStringParts(text, separator, false); }

std::vector<std::string> SplitDroppingEmpty(const std::string& text, char separator) {
  return StringParts(text, separator, true);
}

std::vector<DString> SplitDroppingEmpty(const DString& text, char separator) { return DStringParts(text, separator, true); }

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); i++) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

void AppendPart(DString& text, const DString& part, const char* separator) {
  if (part.IsEmpty()) return;
  if (!text.IsEmpty()) text << separator;
  text << part;
}

// Null arguments are read as empty texts, so a null part is found in everything.
bool Contains(const char* text, const char* part) { return std::strstr(text ? text : "", part ? part : "") != nullptr; }

// strchr would match the terminator when asked for NUL, hence the explicit test.
bool Contains(const char* text, char c) { return c != '\0' && text && std::strchr(text, c) != nullptr; }

DString Lower(const DString& text) {
  DString lower(text);
  lower.A_Minusculas(true);
  return lower;
}

char16_t Lower(char16_t unit) {
  // Half of a surrogate pair is no character by itself and cannot be converted alone.
  if (IsSurrogateUnit(unit)) return unit;
  DString text;
  text.Lee_Unicode(&unit, 1);
  text.A_Minusculas(true);
  char16_t lowered[4] = {};
  const int n = Utf8ToWide(text.c_str(), text.Strlen(), lowered, 4);
  // Anything but exactly one unit, a failed conversion included, returns the original, so a text
  // lowered unit by unit keeps its length.
  return n == 1 ? lowered[0] : unit;
}

std::u16string Lower(std::u16string units) {
  for (char16_t& c : units) c = Lower(c);
  return units;
}

// Bytes of multi-byte UTF-8 characters lie outside A-Z, so they pass through intact.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

DString LowerAscii(const DString& text) {
  DString lower(text);
  const int32_t n = lower.Strlen();
  for (int32_t i = 0; i < n; i++) {
    const char c = text[i];
    if (LowerAscii(c) != c) lower[i] = LowerAscii(c);
  }
  return lower;
}
