// Fuzz target: the coordinate reader on arbitrary text, as a latitude and as a longitude. A
// text it accepts lies within range; written again and read back it gives the same
// coordinate within the written precision.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/CoordenadasTexto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool latitude : {true, false}) {
    double degrees = 1234.5;
    DString error;
    if (!LeeCoordenada(text.c_str(), latitude, degrees, error)) {
      if (error.IsEmpty() || degrees != 1234.5) __builtin_trap();
      continue;
    }
    const double limit = latitude ? 90 : 180;
    if (!std::isfinite(degrees) || degrees < -limit || degrees > limit) __builtin_trap();
    const DString written = EscribeCoordenada(degrees, latitude);
    double again = 0;
    if (!LeeCoordenada(written.c_str(), latitude, again, error)) __builtin_trap();
    if (std::fabs(again - degrees) > 1e-4) __builtin_trap();
  }
  return 0;
}
