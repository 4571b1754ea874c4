// The one error type of the SVG reader and document: a formatted message text.
#pragma once

#include <string>

namespace agg {
namespace svg {

class exception {
 public:
  // Formats the message printf-style; the text is cut at 4095 bytes.
  explicit exception(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  const char* msg() const { return m_msg.c_str(); }

 private:
  std::string m_msg;
};

}  // namespace svg
}  // namespace agg
