// Fuzz target: the reader of the command lists that GuardaXML stores, on arbitrary bytes. A
// list either reads or fails with a message (and is then left as it was); what it read,
// stored again and read back, is stored the same (the stored form is stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzFiles.h"
#include "SysUtils.h"
#include "engine/Commands.h"
#include "engine/Journal.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a list and of its sub-lists, with the names the menus show.
int32_t Recorre(const TVectorComandas& list) {
  int32_t n = 0;
  for (int32_t i = 0; i < list.Count(); i++) {
    if (!list.IsValid(i)) __builtin_trap();  // a read list has no empty slots
    const TItemComanda* e = list.At(i);
    e->Nombre();
    e->GetId2();
    n++;
    if (e->subLista) n += Recorre(*e->subLista);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // GuardaXML stores into the application-data folder: keep that inside the scratch folder.
  setenv("XDG_CONFIG_HOME", fuzzfiles::Scratch().path().c_str(), 1);
  TThreadUMB::SetMainThreadNow();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = fuzzfiles::Scratch() / "input.xml";
  if (!fuzzfiles::WriteBytes(input, data, size)) return 0;
  const TStringNomFitx inputPath(input.c_str());

  TVectorComandas list("fuzzed");
  list.Anyade_Comanda(101, false, "", "kept", "", -1, false);
  DString error;
  if (!list.LeeXML(inputPath, error)) {
    // Refused with a message, the list untouched.
    if (error.IsEmpty() || list.Count() != 1 || list.At(0)->parametro != "kept") __builtin_trap();
    list.LiberaRetirados();
    TEngineJournal::Global().Clear();
    return 0;
  }
  const int32_t entries = Recorre(list);

  // Stored, read back and stored again: the same file with the same entries.
  DString storeError;
  const std::string stored = list.RutaXML().c_str();
  fuzzfiles::Remove(stored);
  if (!list.GuardaXML(&storeError)) __builtin_trap();
  const std::string first = Slurp(stored);
  TVectorComandas again("fuzzed");
  if (!again.LeeXML(list.RutaXML(), error)) __builtin_trap();
  if (Recorre(again) != entries || again.texto != list.texto) __builtin_trap();
  fuzzfiles::Remove(stored);
  if (!again.GuardaXML(&storeError)) __builtin_trap();
  if (Slurp(stored) != first) __builtin_trap();
  list.LiberaRetirados();
  TEngineJournal::Global().Clear();  // the unknown commands' names are journaled
  return 0;
}
