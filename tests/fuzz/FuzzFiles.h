// Helpers of the fuzz targets whose readers take a path: one scratch folder per fuzzing
// process (under $TMPDIR, removed when the process ends normally) and the input written to
// a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/TempFolder.h"

namespace fuzzfiles {

// The folder of this process, created on first use.
inline const TempFolder& Scratch() {
  static const TempFolder folder("fuzz");
  return folder;
}

// Removes the file at path, if any. A file replaced by a new one rather than truncated or
// renamed over spares the file system's flush of the old one's data (ext4 flushes both), which
// would slow each run down to a few hundred inputs a second.
inline void Remove(const std::string& path) { std::remove(path.c_str()); }

// Writes size bytes to path (replacing the file); false when the file cannot be written.
inline bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  Remove(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

inline bool WriteText(const std::string& path, const char* text) {
  return WriteBytes(path, reinterpret_cast<const uint8_t*>(text), std::char_traits<char>::length(text));
}

}  // namespace fuzzfiles
