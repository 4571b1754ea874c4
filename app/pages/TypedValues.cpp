/*
 * Turns typed text into a number, a time of day or a date by the same steps: clear the refusal,
 * trim the blanks, check the form, check the ranges, and only then write the outputs. A failed
 * check leaves through Refuse, so the caller's outputs keep their former values. The time and date
 * readers share the splitting into groups of figures. The refusal carries a language key and up to
 * three values, which become a sentence only when Text is called.
 */
#include "pages/TypedValues.h"

#include <cmath>
#include <cstdlib>

#include "CommandArgs.h"
#include "core/VOZADEzarer.h"

namespace {

// The reasons (translated when shown).
const char* const kTypedNotANumber = "{H3025}";
const char* const kTypedNoSign = "{H3026}";
const char* const kTypedTimeForm = "{H3023}";
const char* const kTypedHours = "{H3024}";
const char* const kTypedMinutes = "{H2363}";
const char* const kTypedSeconds = "{H2364}";
const char* const kTypedDateForm = "{H3020}";
const char* const kTypedMonths = "{H3021}";
const char* const kTypedDays = "{H3022}";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsFigure(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks around it.
std::string TypedTrimmed(const char* text) {
  std::string s = text ? text : "";
  size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) first++;
  while (last > first && IsBlank(s[last - 1])) last--;
  return s.substr(first, last - first);
}

// Splits s at each separator into parts of figures only, each of 1 to maxFigures[i] figures;
// false for any other character, another count of parts or a part of no figure.
bool FigureParts(const std::string& s, char separator, int32_t count, const int32_t* maxFigures, int32_t* parts) {
  int32_t index = 0;
  size_t at = 0;
  while (index < count) {
    size_t end = at;
    while (end < s.size() && IsFigure(s[end])) end++;
    const size_t length = end - at;
    // The limit on the length also keeps atoi within range, as no caller here allows more than
    // four figures. An empty part, as in "12::30", has length 0 and fails too.
    if (length == 0 || length > static_cast<size_t>(maxFigures[index])) return false;
    parts[index] = std::atoi(s.substr(at, length).c_str());
    index++;
    // The text ends here, which is right only after the last part: "12:30" read with count 3 stops
    // at index 2 and is refused.
    if (end == s.size()) return index == count;
    // More text after the last part is refused, so "12:30:15" fails with count 2.
    if (s[end] != separator || index == count) return false;
    at = end + 1;
  }
  return false;
}

// Returns false in every case, so that a reader can refuse in one return statement. Only the key's
// pointer is kept, so the key must outlive the refusal; the constants above do.
bool Refuse(TTypedRefusal& why, const char* key, std::string a = std::string(), std::string b = std::string(),
            std::string c = std::string()) {
  why.key = key;
  why.values[0] = std::move(a);
  why.values[1] = std::move(b);
  why.values[2] = std::move(c);
  return false;
}

}  // namespace

DString TTypedRefusal::Text(TVOZADEzarer* ui) const {
  if (!key) return DString();
  const DString format = ui ? ui->Translate(DString(key)) : DString(key);
  return FormatTranslated(format.c_str(), {TExtraArg(values[0].c_str()), TExtraArg(values[1].c_str()),
                                           TExtraArg(values[2].c_str())});
}

bool ReadTypedNumber(const char* text, bool withSign, double& value, TTypedRefusal& why) {
  why = TTypedRefusal();
  std::string s = TypedTrimmed(text);
  size_t at = 0;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    if (!withSign) return Refuse(why, kTypedNoSign);
    negative = s[0] == '-';
    at = 1;
  }
  // Figures, one decimal mark, figures: at least one figure in all.
  std::string plain;
  bool mark = false;
  int32_t figures = 0;
  for (; at < s.size(); at++) {
    const char c = s[at];
    if (IsFigure(c)) {
      plain += c;
      figures++;
    } else if ((c == '.' || c == ',') && !mark) {
      // Both marks are stored as a point: "1,5" becomes "1.5". A second mark is refused, so
      // "1,234.5" is not taken as a number with a thousands separator.
      plain += '.';
      mark = true;
    } else {
      return Refuse(why, kTypedNotANumber);
    }
  }
  // Refuses empty text, a lone sign and a lone mark, while "5." and ".5" pass with one figure
  // each.
  if (figures == 0) return Refuse(why, kTypedNotANumber);
  const double read = std::strtod(plain.c_str(), nullptr);
  // A run of figures too long for a double reads as infinity and is refused here.
  if (!std::isfinite(read)) return Refuse(why, kTypedNotANumber);
  value = negative ? -read : read;
  return true;
}

bool ReadTypedTime(const char* text, int32_t& hours, int32_t& minutes, int32_t& seconds, TTypedRefusal& why) {
  why = TTypedRefusal();
  const std::string s = TypedTrimmed(text);
  static const int32_t kTwo[3] = {2, 2, 2};
  int32_t parts[3] = {0, 0, 0};
  // Three parts are tried before two. For "8:05" the first try fills parts 0 and 1 and fails, the
  // second succeeds, and the seconds stay at 0.
  if (!FigureParts(s, ':', 3, kTwo, parts) && !FigureParts(s, ':', 2, kTwo, parts)) return Refuse(why, kTypedTimeForm);
  if (parts[0] > 23) return Refuse(why, kTypedHours);
  if (parts[1] > 59) return Refuse(why, kTypedMinutes);
  if (parts[2] > 59) return Refuse(why, kTypedSeconds);
  hours = parts[0];
  minutes = parts[1];
  seconds = parts[2];
  return true;
}

bool ReadTypedDate(const char* text, int32_t& day, int32_t& month, int32_t& year, TTypedRefusal& why) {
  why = TTypedRefusal();
  const std::string s = TypedTrimmed(text);
  static const int32_t kFigures[3] = {2, 2, 4};
  int32_t parts[3] = {0, 0, 0};
  bool read = false;
  size_t yearAt = std::string::npos;
  // One separator must serve the whole date: "1/2-2026" fails with each of the three.
  for (char separator : {'/', '-', '.'})
    if (!read && FigureParts(s, separator, 3, kFigures, parts)) {
      read = true;
      yearAt = s.rfind(separator) + 1;
    }
  // The year in four figures: "26" would be a year long ago, not this one.
  if (!read || s.size() - yearAt != 4 || parts[2] < 1) return Refuse(why, kTypedDateForm);
  // Must come before the day check, which uses the month as an index into kDays.
  if (parts[1] < 1 || parts[1] > 12) return Refuse(why, kTypedMonths);
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int32_t y = parts[2];
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int32_t days = kDays[parts[1] - 1] + (parts[1] == 2 && leap ? 1 : 0);
  // The reason names the month, the year and the month's length: 30/2/2023 gives "2", "2023" and
  // "28".
  if (parts[0] < 1 || parts[0] > days)
    return Refuse(why, kTypedDays, std::to_string(parts[1]), std::to_string(y), std::to_string(days));
  day = parts[0];
  month = parts[1];
  year = y;
  return true;
}
