/*
 * Works out a monitor's physical size from the EDID files the kernel exposes, and a resolution
 * from a size. The search loads each connector's small files into memory and leaves it to the
 * parser to judge whether the EDID bytes suffice.
 */
#include "Edid.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

bool ParseEdidImageSizeMm(const uint8_t* data, size_t size, int32_t& widthMm,
                          int32_t& heightMm) {
  if (data == nullptr || size < 69) return false;
  // Byte 68 holds the top four bits of both sizes: 0x21, with 0x09 in byte 66 and 0x25 in byte 67,
  // gives 512 + 9 = 521 mm by 256 + 37 = 293 mm.
  widthMm = ((data[68] & 0xF0) << 4) + data[66];
  heightMm = ((data[68] & 0x0F) << 8) + data[67];
  return true;
}

int32_t PhysicalDpiFromMm(int32_t pixels, int32_t mm) {
  if (pixels <= 0 || mm <= 0) return -1;
  // 1920 pixels over 521 mm give 93.6, so 93.
  return static_cast<int32_t>(static_cast<double>(pixels) / mm * 25.4);
}

namespace {

// Reads at most limit bytes of a file (sysfs files report no size in advance).
std::vector<uint8_t> ReadSmallFile(const std::string& path, size_t limit) {
  std::vector<uint8_t> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return data;
  uint8_t buffer[512];
  size_t n;
  while (data.size() < limit && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    data.insert(data.end(), buffer, buffer + std::min(n, limit - data.size()));
  }
  std::fclose(f);
  return data;
}

}  // namespace

bool ReadMonitorSizeFromDrm(const char* drmRoot, int32_t& widthMm, int32_t& heightMm) {
  if (drmRoot == nullptr) return false;
  DIR* dir = opendir(drmRoot);
  if (!dir) return false;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // readdir promises no order; sorting makes the choice repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string folder = std::string(drmRoot) + "/" + name;
    const std::vector<uint8_t> status = ReadSmallFile(folder + "/status", 64);
    const std::string statusText(status.begin(), status.end());
    // Comparing nine characters ignores a trailing newline and still rejects "disconnected".
    if (statusText.compare(0, 9, "connected") != 0) continue;
    const std::vector<uint8_t> edid = ReadSmallFile(folder + "/edid", 32768);
    if (ParseEdidImageSizeMm(edid.data(), edid.size(), widthMm, heightMm)) return true;
  }
  return false;
}
