// Fuzz target: the online map's definition-file readers (the KEY=VALUE definition and the
// calibration text after "[IMP]") on arbitrary bytes. A definition that reads must name a
// tile format that is a plain file name, since it becomes part of a file path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "MapaRemoto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfiles::Scratch() / "map.rmtx";
  if (!fuzzfiles::WriteBytes(path, data, size)) return 0;
  TMapaRemoto map;
  DString error;
  if (LeeDefinicionMapa(path.c_str(), map, error)) {
    if (!EsNombreSimple(map.formato.c_str())) __builtin_trap();
  } else if (error.IsEmpty()) {
    __builtin_trap();  // a refusal says why
  }
  DString calibration;
  LeeTextoCalibracion(path.c_str(), calibration);
  return 0;
}
