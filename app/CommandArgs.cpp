/*
 * Turns a command's extra argument into a number or a text whatever kind it holds, and fills a
 * translated text's specifiers with such values.
 */
#include "CommandArgs.h"

#include <cstdlib>
#include <vector>

intptr_t TExtraArg::Integer() const {
  if (kind_ == EKind::Integer) return integer_;
  if (kind_ == EKind::Text) {
    char* end = nullptr;
    // Digits are read up to the first other character, so "12 km" gives 12 and "km" gives 0.
    const long long value = std::strtoll(text_.c_str(), &end, 10);
    return end == text_.c_str() ? 0 : static_cast<intptr_t>(value);
  }
  return 0;
}

std::string TExtraArg::Text() const {
  if (kind_ == EKind::Text) return text_;
  if (kind_ == EKind::Integer) return std::to_string(static_cast<long long>(integer_));
  return std::string();
}

DString FormatTranslated(const char* format, std::initializer_list<TExtraArg> values) {
  const std::vector<TExtraArg> args(values);
  std::string out;
  size_t next = 0;
  for (const char* p = format ? format : ""; *p; p++) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      if (next < args.size()) out += args[next].Text();
      next++;
      p++;
      continue;
    }
    out += *p;
  }
  return DString(out.c_str());
}
