// Fuzz target: the SVG reader on arbitrary bytes handed over as an "rmap:" block,
// then measuring and rendering the result into a small image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "SvgDocument.h"
#include "SvgException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kEmpty = 0;
  if (data == nullptr) data = &kEmpty;
  const std::string source =
      "rmap:" + std::to_string(reinterpret_cast<uintptr_t>(data)) + "," + std::to_string(size);
  try {
    agg::svg::svg_document doc;
    doc.Load(source.c_str());
    // Fit the image into at most 64 x 64 pixels so that every input renders quickly.
    const double w = std::fabs(doc.x2()), h = std::fabs(doc.y2());
    const double biggest = w > h ? w : h;
    char params[32] = "";
    if (std::isfinite(biggest) && biggest > 64.0) {
      std::snprintf(params, sizeof params, "/s=%d", static_cast<int>(6400.0 / biggest) + 1);
    }
    doc.ApplyParameters(params);
    const double sw = std::ceil(w * doc.Scale()), sh = std::ceil(h * doc.Scale());
    if (!(sw >= 0 && sw <= 128 && sh >= 0 && sh <= 128)) return 0;
    const int32_t iw = static_cast<int32_t>(sw), ih = static_cast<int32_t>(sh);
    if (iw == 0 || ih == 0) return 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(iw) * static_cast<size_t>(ih) * 4);
    // Alternate the row order so both stride directions are exercised.
    const int32_t stride = (size & 1) ? -iw * 4 : iw * 4;
    doc.Render(pixels.data(), iw, ih, stride);
  } catch (const agg::svg::exception&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
