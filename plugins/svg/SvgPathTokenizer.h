// Splits SVG path data and point lists into command letters and numbers.
#pragma once

namespace agg {
namespace svg {

class path_tokenizer {
 public:
  path_tokenizer();

  void set_path_str(const char* str);
  // Reads the next command and/or number. Returns false at the end of the text;
  // raises exception on a character that belongs to no set.
  bool next();
  // Reads the next number of command `cmd`: the text must not end and the
  // command must not change.
  double next(char cmd);

  char last_command() const { return m_last_command; }
  // True when the last next() read a command letter; false when it read a number that
  // repeats the previous command (as "M 0 0 10 10" repeats M).
  bool command_given() const { return m_command_given; }
  double last_number() const { return m_last_number; }

 private:
  static void init_char_mask(unsigned char* mask, const char* chars);
  bool contains(const unsigned char* mask, unsigned c) const { return (mask[(c >> 3) & 31] & (1 << (c & 7))) != 0; }
  bool is_command(unsigned c) const { return contains(m_commands_mask, c); }
  bool is_numeric(unsigned c) const { return contains(m_numeric_mask, c); }
  bool is_separator(unsigned c) const { return contains(m_separators_mask, c); }
  bool parse_number();

  unsigned char m_separators_mask[256 / 8];
  unsigned char m_commands_mask[256 / 8];
  unsigned char m_numeric_mask[256 / 8];

  const char* m_path;
  double m_last_number;
  char m_last_command;
  bool m_command_given = false;
};

// Reads a decimal number the way attribute values are read (leading spaces
// skipped, standard conversion); raises exception when the value is not finite.
double parse_double(const char* str);

}  // namespace svg
}  // namespace agg
