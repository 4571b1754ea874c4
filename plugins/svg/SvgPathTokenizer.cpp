/*
 * Cuts path text into command letters and numbers by testing each character against 256-bit sets.
 * The last letter is kept between calls, so numbers that follow without a letter belong to it
 * again. Call set_path_str first, then next() until it returns false.
 */
#include "SvgPathTokenizer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SvgException.h"

namespace agg {
namespace svg {

namespace {
// The signs are listed so that a signed number may start a token; next() does not store them as
// the command.
const char kCommands[] = "+-MmZzLlHhVvCcSsQqTtAaFfPp";
const char kNumeric[] = ".Ee0123456789";
const char kSeparators[] = " ,\t\n\r";
}  // namespace

double parse_double(const char* str) {
  while (*str == ' ') ++str;
  double v = std::atof(str);
  // Infinite or undefined values would poison every later computation (bounds,
  // sizes, rasterising), so they end the load here.
  if (!std::isfinite(v)) throw exception("parse_number: Invalid number '%.64s'", str);
  return v;
}

path_tokenizer::path_tokenizer() : m_path(nullptr), m_last_number(0.0), m_last_command(0) {
  init_char_mask(m_commands_mask, kCommands);
  init_char_mask(m_numeric_mask, kNumeric);
  init_char_mask(m_separators_mask, kSeparators);
}

void path_tokenizer::init_char_mask(unsigned char* mask, const char* chars) {
  std::memset(mask, 0, 256 / 8);
  for (; *chars; ++chars) {
    unsigned c = static_cast<unsigned char>(*chars);
    // One bit per character: 'M' is 77 and sets bit 5 (77 & 7) of byte 9 (77 >> 3).
    mask[c >> 3] |= static_cast<unsigned char>(1 << (c & 7));
  }
}

void path_tokenizer::set_path_str(const char* str) {
  // Only the pointer is kept, so the text must stay alive until reading ends.
  m_path = str;
  m_last_command = 0;
  m_last_number = 0.0;
  m_command_given = false;
}

bool path_tokenizer::next() {
  m_command_given = false;
  if (m_path == nullptr) return false;
  while (*m_path && is_separator(static_cast<unsigned char>(*m_path))) ++m_path;
  if (*m_path == 0) return false;

  unsigned c = static_cast<unsigned char>(*m_path);
  if (is_command(c)) {
    if (c != '+' && c != '-') {
      m_last_command = static_cast<char>(c);
      m_command_given = true;
      ++m_path;
      while (*m_path && is_separator(static_cast<unsigned char>(*m_path))) ++m_path;
      if (*m_path == 0) return true;
    }
  } else if (!is_numeric(c)) {
    throw exception("path_tokenizer::next : Invalid Character %c", static_cast<char>(c));
  }
  // When another letter follows at once, as in "z M", no character is consumed and the number is
  // 0.
  return parse_number();
}

double path_tokenizer::next(char cmd) {
  if (!next()) throw exception("parse_path: Unexpected end of path");
  if (last_command() != cmd) throw exception("parse_path: Command %c: bad or missing parameters", cmd);
  return last_number();
}

bool path_tokenizer::parse_number() {
  char buf[256];
  char* p = buf;
  char* end = buf + 255;
  while (p < end && (*m_path == '-' || *m_path == '+')) *p++ = *m_path++;
  while (p < end && *m_path && is_numeric(static_cast<unsigned char>(*m_path))) *p++ = *m_path++;
  *p = 0;
  // A sign is not in the numeric set, so "10-5" gives 10 now and -5 on the next call.
  double v = std::atof(buf);
  if (!std::isfinite(v)) throw exception("parse_number: Invalid number '%s'", buf);
  m_last_number = v;
  return true;
}

}  // namespace svg
}  // namespace agg
