// The set-up of the map viewer's benchmarks: the navigation engine started on the data beside
// the program (ONDREL_ENGINE_DATA) with the town's SVG map open in its viewer, the simulated
// position held at a fixed point of the town. Its application-data folder is a fresh one in
// the temporary folder, removed at the end.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Config.h"
#include "engine/Facade.h"
#include "engine/viewer/Visor.h"

namespace ondrel_bench {

struct TownEngine {
  // name: the benchmark's name, part of the application-data folder's name.
  explicit TownEngine(const char* name) {
    home = (std::filesystem::temp_directory_path() /
            ("ondrel_bench_" + std::string(name) + "_" + std::to_string(::getpid())))
               .string();
    std::filesystem::create_directories(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    engine.SetCarpetaDatos(ONDREL_ENGINE_DATA);
    engine.Inicializa0();
    DString error;
    ok = engine.Inicializa1(error) && engine.Inicializa2(error) && engine.Visor() &&
         engine.Visor()->AbreMapaPueblo(error);
    if (!ok) {
      std::fprintf(stderr, "engine start-up failed: %s\n", error.c_str());
      return;
    }
    TVisor_VelmoraTarvo* v = engine.Visor();
    v->IniciaSimulacion();
    v->RetenerSimulacion(true);
    v->SetCentro(TPuntoCoord(-28.0, 46.0));
  }
  ~TownEngine() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  TownEngine(const TownEngine&) = delete;
  TownEngine& operator=(const TownEngine&) = delete;

  std::string home;
  TVelmoraEngineInterface engine;
  bool ok = false;
};

}  // namespace ondrel_bench
