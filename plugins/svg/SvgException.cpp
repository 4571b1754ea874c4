/*
 * Builds the message in a fixed stack buffer, then keeps its own string copy.
 */
#include "SvgException.h"

#include <cstdarg>
#include <cstdio>

namespace agg {
namespace svg {

exception::exception(const char* fmt, ...) {
  char buf[4096];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  m_msg = buf;
}

}  // namespace svg
}  // namespace agg
