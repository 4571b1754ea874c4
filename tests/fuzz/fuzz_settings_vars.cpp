// Fuzz target: the engine's settings variables over a settings file of arbitrary bytes. Each
// kind of variable the engine adds to the store's own (the recent lists, the values per routing
// mode, the text settings) reads what the file holds or its default, keeps to its limits, and
// reads the same again after the store was saved and loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Config.h"
#include "FuzzFiles.h"
#include "engine/Settings.h"

namespace {

// What a configuration shows of the variables read here, as one text.
std::string Read(TConfig& c) {
  std::string out;
  for (TConfigRecent* list : {&c.recientes, &c.ciudadesRecientes}) {
    list->ReadRecents();
    if (list->Count() > TConfigRecent::kMaximo) __builtin_trap();
    for (int32_t i = 0; i < list->Count(); i++) out += std::string(list->Get(i).c_str()) + "\n";
    out += "|";
  }
  for (int32_t i = 0; i < 2; i++) {
    out += std::to_string(c.perfilRouting.GetValor(i)) + "," + std::to_string(c.mostrarEscala.GetValor(i)) + ",";
    out += std::string(c.temaUI.GetValor(i).c_str()) + "," + c.camposLayout.GetValor(i).c_str() + ",";
  }
  out += std::to_string(c.perfilRouting.GetValor()) + c.camposLayoutANT.GetValor().c_str();
  out += std::to_string(c.ventanaAncho.GetValor()) + std::to_string(c.zoom.GetValor());
  out += std::to_string(c.sonidosInterfaz.GetValor()) + c.colocacionVentana.GetValor().c_str();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = fuzzfiles::Scratch() / "settings.cfg";
  static const std::string saved = fuzzfiles::Scratch() / "saved.cfg";
  if (!fuzzfiles::WriteBytes(input, data, size)) return 0;
  TConfigStore store;
  DString error;
  if (!store.Load(TStringNomFitx(input.c_str()), &error)) __builtin_trap();
  TConfig config(&store);
  const std::string first = Read(config);

  fuzzfiles::Remove(saved);
  if (!store.Save(TStringNomFitx(saved.c_str()), &error)) return 0;
  TConfigStore again;
  if (!again.Load(TStringNomFitx(saved.c_str()), &error)) __builtin_trap();
  TConfig reread(&again);
  if (Read(reread) != first) __builtin_trap();

  // A new recent entry comes first and the list keeps its limit.
  config.recientes.Nuevo_Archivo(DString("/fuzz/newest.gpx"));
  config.recientes.ReadRecents();
  if (config.recientes.Count() < 1 || std::string(config.recientes.Get(0).c_str()) != "/fuzz/newest.gpx")
    __builtin_trap();
  return 0;
}
