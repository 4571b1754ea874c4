// Fuzz target: the engine's generic JSON reader on arbitrary bytes. A text is parsed or refused
// with "<name>, line <n>: <reason>" (a text nested deeper than the data files' limit is refused
// before parsing); every member of what was read is then asked for through each typed getter,
// which answers or fails with a reason, and a whole number it accepts lies within int32_t.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/JsonReader.h"

namespace {

void AskEveryWay(TJsonReader& r, const TJson& obj) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string key = it.key();
    int32_t i = 0;
    double d = 0;
    DString t;
    bool b = false;
    const bool intRead = r.Int(obj, key.c_str(), i);
    if (intRead && !(it->is_number_integer())) __builtin_trap();
    if (!intRead && r.Error().IsEmpty()) __builtin_trap();
    r.Num(obj, key.c_str(), d);
    r.Text(obj, key.c_str(), t);
    r.Bool(obj, key.c_str(), b);
    r.Array(obj, key.c_str());
    if (const TJson* inner = r.Object(obj, key.c_str())) AskEveryWay(r, *inner);
    double lon = 0, lat = 0;
    if (r.Point(*it, lon, lat) && (lon < -180 || lon > 180 || lat < -90 || lat > 90)) __builtin_trap();
    r.Line(*it);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TJsonReader r;
  if (!r.Parse(text, "fuzz.json")) {
    if (std::string(r.Error().c_str()).rfind("fuzz.json, line ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (r.Root().is_object()) AskEveryWay(r, r.Root());
  if (r.Root().is_array())
    for (const TJson& item : r.Root())
      if (item.is_object()) AskEveryWay(r, item);
  return 0;
}
