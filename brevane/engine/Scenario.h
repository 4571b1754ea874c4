// An engine scenario: a JSON text that overlays the engine's answers for a test or a
// demonstration run. Everything is optional:
//   {"settings": {"<setting name>": text, number or boolean},
//    "fields": {"<field>": {"value", "text", "unit", "warning", "object": "home"|"track"|"route"}},
//    "commands": {"<command>": {"answer": int, "refuse": bool,
//                               "state": {"param", "kind", "on", "shown", "enabled"}}},
//    "compat": {"datos", "visor", "engineinterface", "tempsUtc", "config", "mask", "version", "build"},
//    "startup": {"cmdLine": bool, "inicializa1": "failure text", "inicializa2": "failure text",
//                "confirmExit": bool (false: the viewer refuses to let the program quit)},
//    "diskFree": {"<folder>" or "*": free bytes},
//    "simulation": {"hold": bool, "position": [lon, lat], "heading": degrees},
//    "places": {...},   (what the place calls make fail: places/Lugares.h)
//    "save": {"fails": "error text"},
//    "attachments": [{"source": "<waypoint name>" or "" (none), "file", "text", "type" (-1
//                     removes the source's; "" every source's), "replace": bool}]}
// The environment variable ONDREL_ENGINE_SCENARIO names a scenario file for the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DString.h"
#include "engine/Commands.h"
#include "engine/Fields.h"

class TEscenario {
 public:
  // Parses and checks a scenario; false with "<name>, line <n>: <reason>" in error.
  bool Lee(const std::string& text, const char* name, DString& error);

  struct TCampoEscenario {
    TEnumCampo campo = 0;
    TValCampo valor;
    DString objeto;  // "home", "track", "route" or empty
  };
  struct TEstadoEscenario {
    TComandasVelmora comanda = 0;
    DString parametro;
    TEstadoComanda estado;
  };

  std::vector<std::pair<std::string, std::string>> ajustes;
  std::vector<TCampoEscenario> campos;
  std::map<TComandasVelmora, int32_t> respuestas;
  std::map<TComandasVelmora, bool> rechazos;
  std::vector<TEstadoEscenario> estados;
  // Compatibility values: -1 (or empty texts) where the scenario sets none.
  int32_t sizes[5] = {-1, -1, -1, -1, -1};
  int32_t mask = -1;
  DString version;
  DString build;
  bool cmdLine = true;
  bool confirmaSalida = true;
  DString fallaGuardado;  // every save of data elements fails with this text
  DString fallaInicializa1;
  DString fallaInicializa2;
  std::vector<std::pair<std::string, int64_t>> discos;  // folder ("*": any) and free bytes
  // The GPS simulation: held, and moved to a point with a heading (the drive holds there).
  bool retenerSimulacion = false;
  bool hayPosicionSimulacion = false;
  TPuntoCoord posicionSimulacion;
  double rumboSimulacion = 0;
  std::string lugares;  // the "places" section as JSON text ("" none)
  struct TAdjuntoEscenario {
    DString fuente;  // a waypoint's name; empty: no source
    DString archivo;
    DString texto;
    int32_t tipo = 0;
    bool reemplaza = false;
  };
  std::vector<TAdjuntoEscenario> adjuntos;

  // The Disk_Free source a scenario installs (user: the scenario).
  static bool DiskFree(void* user, const char* path, int64_t& bytes);
};
