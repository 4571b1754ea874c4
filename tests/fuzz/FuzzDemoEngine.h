// The started engine of the fuzz targets that read through it: the facade on a data folder,
// its configuration read from (and never saved to) the process's scratch folder, without a
// scenario or a journal of the environment's.
#pragma once

#include <cstdlib>

#include "DString.h"
#include "FuzzFiles.h"
#include "SysUtils.h"
#include "engine/Facade.h"

namespace fuzzfiles {

// Runs the engine's three start-up steps on dataFolder; null when one of them fails.
inline TVelmoraEngineInterface* StartEngine(const char* dataFolder) {
  setenv("XDG_CONFIG_HOME", Scratch().path().c_str(), 1);
  unsetenv("ONDREL_ENGINE_SCENARIO");
  unsetenv("ONDREL_ENGINE_JOURNAL");
  TThreadUMB::SetMainThreadNow();
  auto* engine = new TVelmoraEngineInterface();
  engine->SetCarpetaDatos(dataFolder);
  engine->Inicializa0();
  DString error;
  if (!engine->Inicializa1(error) || !engine->Inicializa2(error)) return nullptr;
  return engine;
}

}  // namespace fuzzfiles
