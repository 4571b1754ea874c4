// Fuzz target: the key-map reader of the keys manager on arbitrary bytes, then the map
// applied to every key code, written out by the manager's own writer and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "input/KeysManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The writer saves into the application-data folder: keep it inside the scratch folder.
  setenv("XDG_CONFIG_HOME", fuzzfiles::Scratch().path().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfiles::Scratch() / "keys.xml";
  if (!fuzzfiles::WriteBytes(path, data, size)) return 0;
  TVOZADEzarerKeysManager keys(nullptr);
  if (!keys.Load(path.c_str())) __builtin_trap();  // the file exists: it always loads
  for (int32_t code = 0; code < 256; code++) {
    int32_t key = code;
    keys.MapKey(key);
  }
  // Written under the same file name into the application-data folder, then read again.
  static const std::string saved = fuzzfiles::Scratch() / "ondrel/saved.xml";
  fuzzfiles::Remove(saved);
  if (!keys.Save("saved.xml")) return 0;
  TVOZADEzarerKeysManager again(nullptr);
  if (!again.Load(saved.c_str())) __builtin_trap();
  return 0;
}
