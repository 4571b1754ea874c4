// Fuzz target: the engine's scenario reader on arbitrary bytes, through the facade on the
// real demo data. A scenario is either applied or refused whole with a message; an applied
// one is then asked about the way the program asks: the compatibility values, the fields and
// command states it sets, and the free space it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Config.h"
#include "FuzzDemoEngine.h"
#include "FuzzFiles.h"
#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Scenario.h"

namespace {

TVelmoraEngineInterface* g_engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_engine = fuzzfiles::StartEngine(ONDREL_ENGINE_DATA);
  if (!g_engine) std::abort();  // the demo data is broken
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The reader alone: refused with a message, or read.
  TEscenario scenario;
  DString error;
  const bool read = scenario.Lee(text, "scenario", error);
  if (!read && error.IsEmpty()) __builtin_trap();

  // The same through the facade.
  DString applyError;
  const bool applied = g_engine->AplicaEscenario(text, applyError);
  if (applied != read || (!applied && applyError.IsEmpty())) __builtin_trap();
  if (applied) {
    g_engine->GetSizeofDatos();
    g_engine->CalcMaskDefineC();
    g_engine->GetVersionAppDll();
    for (const auto& c : scenario.campos) {
      TValCampo value;
      g_engine->Retorna_Val_Campo_Global(c.campo, value);
    }
    for (const auto& s : scenario.estados) {
      TCommandVelmoraadv command(s.comanda, s.parametro.c_str());
      int32_t kind = 0, on = 0;
      uint8_t shown = 0, enabled = 0;
      g_engine->EstadoComanda(command, &kind, &on, &shown, &enabled);
    }
    int64_t bytes = 0;
    TFitxUtils::Disk_Free(TStringNomFitx(fuzzfiles::Scratch().path().c_str()), bytes);
    for (const auto& d : scenario.discos) TFitxUtils::Disk_Free(TStringNomFitx(d.first.c_str()), bytes);
  }
  // Settings and journal lines of one input do not pile up over the run.
  TConfigStore::Global().Clear();
  TEngineJournal::Global().Clear();
  return 0;
}
