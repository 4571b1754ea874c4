// ZarnPlugIn_SVG: SVG images as 32-bit raster map sources.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "../ZarnPlugIn.h"
#include "SvgDocument.h"
#include "SvgException.h"

using agg::svg::svg_document;

namespace {

const char kNullHandle[] = "Err, datos = NULL";
const char kOutOfMemory[] = "Out of memory creating bit bufffer for SVG";

// Largest raster side: the row stride of 32-bit pixels must fit in an int32.
constexpr double kMaxWidth = 536870911.0;   // (2^31 - 1) / 4
constexpr double kMaxHeight = 2147483647.0;

// ceil(v * scale) as a raster size, or -1 when it does not fit.
int32_t raster_size(double v, double scale, double limit) {
  double s = std::fabs(std::ceil(v * scale));
  if (!std::isfinite(s) || s > limit) return -1;
  return static_cast<int32_t>(s);
}

}  // namespace

ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_Version() { return kZarnPlugInInterfaceVersion; }

ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Init() { return true; }

ZARN_PLUGIN_EXPORT void ZarnPlugIn_Close() {}

ZARN_PLUGIN_EXPORT const char* ZarnPlugIn_GetTipoArchivos() { return "1|SVG Images|SVG|"; }

ZARN_PLUGIN_EXPORT const char* ZarnPlugIn_VersionStr() { return "Velmora SVG Plug-In, version 1.00"; }

ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_GetCodepage() { return kZarnPlugInCodepage; }

ZARN_PLUGIN_EXPORT bool ZarnPlugIn_Abre_Raster(const char* path, TInfoRaster* info, TCallbackTexto* error) {
  if (info == nullptr) {
    ZarnSendText(error, kNullHandle);
    return false;
  }
  try {
    auto doc = std::make_unique<svg_document>();
    doc->Load(path != nullptr ? path : "");
    doc->ApplyParameters(info->params);
    const int32_t width = raster_size(doc->x2(), doc->Scale(), kMaxWidth);
    const int32_t height = raster_size(doc->y2(), doc->Scale(), kMaxHeight);
    if (width < 0 || height < 0) {
      ZarnSendText(error, "SVG image size out of range");
      return false;
    }
    info->width = width;
    info->height = -height;
    info->flag = 1;
    info->bitsPerPixel = 32;
    info->handle = doc.release();
    return true;
  } catch (const agg::svg::exception& e) {
    ZarnSendText(error, e.msg());
  } catch (const std::bad_alloc&) {
    ZarnSendText(error, "Out of memory reading SVG");
  } catch (...) {
    ZarnSendText(error, "Unexpected error reading SVG");
  }
  return false;
}

// A zone that lies inside the raster and leaves part of it out is rendered alone, into a
// buffer of the zone's size (its top-left pixel is the raster's (x1, y1)): a host that shows
// a part of a large drawing pays for that part only. Any other zone (the whole raster, an
// empty, inverted or overlapping one) renders the whole image.
ZARN_PLUGIN_EXPORT int32_t ZarnPlugIn_Abre_Zona(TInfoRaster* info, int32_t x1, int32_t x2, int32_t y1, int32_t y2,
                                                int32_t, int32_t, TBufferBits* buffer,
                                                TCallbackTexto* error, void*) {
  if (info == nullptr || info->handle == nullptr || buffer == nullptr) {
    ZarnSendText(error, kNullHandle);
    return 0;
  }
  try {
    auto* doc = static_cast<svg_document*>(info->handle);
    int32_t width = info->width;
    int32_t height = info->height < 0 ? -info->height : info->height;
    int32_t left = 0, top = 0;
    const bool part = x1 >= 0 && y1 >= 0 && x1 < x2 && y1 < y2 && x2 <= width && y2 <= height &&
                      (x1 > 0 || y1 > 0 || x2 < width || y2 < height);
    if (part) {
      left = x1;
      top = y1;
      width = x2 - x1;
      height = y2 - y1;
    }
    buffer->width = width;
    buffer->height = -height;
    buffer->bitsPerPixel = 32;
    buffer->bits = nullptr;
    if (buffer->alloc != nullptr) buffer->alloc(buffer);
    if (buffer->bits == nullptr) {
      ZarnSendText(error, kOutOfMemory);
      return 0;
    }
    const int32_t stride = buffer->stride;
    const long long row = 4LL * width;
    const long long abs_stride = stride < 0 ? -static_cast<long long>(stride) : stride;
    if (height > 0 && abs_stride < row) {
      // Rows narrower than the image would be written past their end.
      ZarnSendText(error, kOutOfMemory);
      return 0;
    }
    doc->Render(static_cast<uint8_t*>(buffer->bits), width, height, stride, left, top);
    return 1;
  } catch (const std::bad_alloc&) {
    ZarnSendText(error, kOutOfMemory);
  } catch (...) {
    ZarnSendText(error, "Unexpected error rendering SVG");
  }
  return 0;
}

ZARN_PLUGIN_EXPORT void ZarnPlugIn_Cierra_Raster(TInfoRaster* info) {
  if (info == nullptr || info->handle == nullptr) return;
  delete static_cast<svg_document*>(info->handle);
  info->handle = nullptr;
}
