// Fuzz target: the battery state reader over a power-supply folder made from arbitrary bytes.
// The input is cut at '|' into the files of two supplies (type, online, capacity and status of
// each). The state read is a capacity from 0 to 100, negated on mains, or -100 without a
// battery.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "engine/sim/SimulacionGPS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const std::string folder = fuzzfiles::Scratch() / "power_supply";
  static const char* const kSupplies[] = {"AC", "BAT0"};
  static const char* const kFiles[] = {"type", "online", "capacity", "status"};
  const std::string input(reinterpret_cast<const char*>(data), size);
  static const bool made = [] {
    std::error_code ignored;
    for (const char* supply : kSupplies) fs::create_directories(folder + "/" + supply, ignored);
    return true;
  }();
  (void)made;
  size_t from = 0;
  for (const char* supply : kSupplies) {
    const std::string dir = folder + "/" + supply;
    for (const char* file : kFiles) {
      if (from > input.size()) {  // a file the input does not reach is missing
        fuzzfiles::Remove(dir + "/" + file);
        continue;
      }
      size_t bar = input.find('|', from);
      if (bar == std::string::npos) bar = input.size();
      const std::string part = input.substr(from, bar - from);
      from = bar + 1;
      if (!fuzzfiles::WriteBytes(dir + "/" + file, reinterpret_cast<const uint8_t*>(part.data()), part.size()))
        return 0;
    }
  }
  const int32_t state = LeeBateria(folder.c_str());
  if (state < -100 || state > 100) __builtin_trap();
  return 0;
}
