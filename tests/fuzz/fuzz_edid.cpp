// Fuzz target: the EDID parser on arbitrary bytes, directly and as the "edid" file of a
// connected connector in a folder laid out like the kernel's DRM class folder.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Edid.h"
#include "FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string drm = fuzzfiles::Scratch() / "drm";
  mkdir(drm.c_str(), 0700);
  mkdir((drm + "/card0-DP-1").c_str(), 0700);
  fuzzfiles::WriteText(drm + "/card0-DP-1/status", "connected\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string drm = fuzzfiles::Scratch() / "drm";
  int32_t width = -1, height = -1;
  const bool parsed = ParseEdidImageSizeMm(data, size, width, height);
  // Twelve bits each.
  if (parsed && (width < 0 || width > 4095 || height < 0 || height > 4095)) __builtin_trap();
  if (parsed) {
    const int32_t dpi = PhysicalDpiFromMm(size > 0 ? data[0] * 16 : 0, width);
    if (dpi < -1) __builtin_trap();
  }

  if (!fuzzfiles::WriteBytes(drm + "/card0-DP-1/edid", data, size)) return 0;
  int32_t fileWidth = -1, fileHeight = -1;
  const bool read = ReadMonitorSizeFromDrm(drm.c_str(), fileWidth, fileHeight);
  if (read != parsed) __builtin_trap();  // the file gives what the bytes give
  if (read && (fileWidth != width || fileHeight != height)) __builtin_trap();
  return 0;
}
