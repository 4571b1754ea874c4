// The monitor's physical size from its EDID, and the physical resolution that follows.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the image size (mm) from the first detailed timing descriptor of an EDID block:
// width = ((byte 68 AND 0xF0) << 4) + byte 66, height = ((byte 68 AND 0x0F) << 8) + byte 67.
// False when the data is too short to hold those bytes. 0 mm means the monitor does not say.
bool ParseEdidImageSizeMm(const uint8_t* data, size_t size, int32_t& widthMm,
                          int32_t& heightMm);
// Physical dots per inch: pixels / mm * 25.4 in real arithmetic, truncated at the end;
// -1 (unknown) when mm or pixels are not positive.
int32_t PhysicalDpiFromMm(int32_t pixels, int32_t mm);
// Searches the connectors under drmRoot (the kernel's /sys/class/drm layout: one folder per
// connector holding "status" and "edid") in name order; the first connected one whose EDID
// parses gives the size. False when none does.
bool ReadMonitorSizeFromDrm(const char* drmRoot, int32_t& widthMm, int32_t& heightMm);
