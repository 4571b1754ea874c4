// Small values handed along with a command: the dispatcher's extra arguments (TExtraArg) and
// the formatter of translated texts (FormatTranslated).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "DString.h"

// An extra argument of the dispatcher: none, a pointer-sized integer or a text. "Present"
// means not none. Commands read the kind they expect: an integer read from a text is its
// decimal value (0 when it is not a number), a text read from an integer is its decimal form.
class TExtraArg {
 public:
  enum class EKind { None, Integer, Text };

  TExtraArg() = default;
  TExtraArg(int32_t value) : kind_(EKind::Integer), integer_(value) {}  // NOLINT: implicit on purpose
  TExtraArg(intptr_t value, bool) : kind_(EKind::Integer), integer_(value) {}
  TExtraArg(const char* text) : kind_(text ? EKind::Text : EKind::None), text_(text ? text : "") {}  // NOLINT
  TExtraArg(const DString& text) : kind_(EKind::Text), text_(text.c_str()) {}  // NOLINT

  EKind Kind() const { return kind_; }
  bool Present() const { return kind_ != EKind::None; }
  intptr_t Integer() const;
  std::string Text() const;

 private:
  EKind kind_ = EKind::None;
  intptr_t integer_ = 0;
  std::string text_;
};

// A translated text used as a format: the values, in order, take the places of the text's
// "%s" and "%d" specifiers (an integer prints in decimal, a text as it is, a missing value as
// nothing); every other '%' is printed as written. The text is never handed to printf, so a
// translation with a stray '%' cannot read beyond the values.
DString FormatTranslated(const char* format, std::initializer_list<TExtraArg> values);
