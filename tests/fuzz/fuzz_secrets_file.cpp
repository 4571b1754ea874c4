// Fuzz target: the secrets file's reader on arbitrary bytes (an owner-only file in the scratch
// folder). Whatever it holds, a secret set is read back after the file is read again, and the
// secrets that were read before stay as they were.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "engine/Propiedades.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfiles::Scratch() / "secrets.cfg";
  if (!fuzzfiles::WriteBytes(path, data, size) || ::chmod(path.c_str(), 0600) != 0) return 0;
  TSecretos& secrets = TSecretos::Global();
  secrets.SetArchivo(TStringNomFitx(path.c_str()));
  // The names the seeds use.
  const char* const names[] = {"account.MyOndrel.login", "account.MyOndrel.token", "tiles.key", "a"};
  std::string before[4];
  for (int i = 0; i < 4; i++) before[i] = secrets.Get(names[i]).c_str();
  DString error;
  if (!secrets.Set("fuzz.secret", "value=with=equals", error)) __builtin_trap();  // an owner-only file
  secrets.Olvida();
  if (std::string(secrets.Get("fuzz.secret").c_str()) != "value=with=equals") __builtin_trap();
  for (int i = 0; i < 4; i++)
    if (std::string(secrets.Get(names[i]).c_str()) != before[i]) __builtin_trap();
  return 0;
}
