// Colour keywords of SVG 1.1 for the reader.
#pragma once

#include "agg_color_rgba.h"

namespace agg {
namespace svg {

// Looks `name` up exactly (case-sensitive, untrimmed). Returns false when it is
// not a keyword. "none" is (0, 0, 0, 0).
bool find_named_color(const char* name, rgba8* color);

}  // namespace svg
}  // namespace agg
