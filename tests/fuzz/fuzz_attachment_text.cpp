// Fuzz target: the reader of an attachment's text file on arbitrary bytes, through the started
// engine's map viewer. Whatever the file holds, the result is one rich text without a line
// break of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzDemoEngine.h"
#include "FuzzFiles.h"
#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"

namespace {

TVelmoraEngineInterface* g_engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_engine = fuzzfiles::StartEngine(ONDREL_ENGINE_DATA);
  if (!g_engine || !g_engine->Visor()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfiles::Scratch() / "attachment.txt";
  if (!fuzzfiles::WriteBytes(path, data, size)) return 0;
  const DString rich = g_engine->Visor()->Convierte_Texto_Enriquecido(path.c_str());
  const std::string text = rich.c_str();
  if (text.rfind("\\zarnrichtext;", 0) != 0) __builtin_trap();
  if (text.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  return 0;
}
