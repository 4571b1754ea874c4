// Small types shared by the navigation engine's headers: command and data-field numbers, a
// geographic point, and the request records the engine hands to the program with its
// callbacks (message box, file request, slow process, tools).
#pragma once

#include <cstdint>

#include "DString.h"

class TElementoGPS;

// An engine command number (the numbers the menus, tool bars, keys and pages run).
using TComandasVelmora = int32_t;
// A data-field number (speed, heading, trip values...).
using TEnumCampo = int32_t;

// A geographic point: longitude (x) and latitude (y) in degrees (WGS 84).
struct TPuntoCoord {
  double x = 0;
  double y = 0;

  constexpr TPuntoCoord() = default;
  constexpr TPuntoCoord(double lon, double lat) : x(lon), y(lat) {}
  bool operator==(const TPuntoCoord& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPuntoCoord& o) const { return !(*this == o); }

  // The "none" point: no position at all (0, 2147483647), outside any map.
  static constexpr TPuntoCoord Ninguno() { return TPuntoCoord(0, 2147483647.0); }
  bool EsNinguno() const { return x == 0 && y == 2147483647.0; }
  // Degrees and decimal minutes with the degree mark: "46\u00BA00.120'N 28\u00BA00.000'W";
  // "" for the none point or coordinates out of range.
  DString Coord_a_String() const;
};

// The slow-process callback's kinds: 0 a modal progress page, 1 a modeless one, 2 a progress
// step of the open page, 3 close it, 4 only wake the program's loop.
enum EModoProcesosLentos : int32_t {
  kProcesoModal = 0,
  kProcesoNoModal = 1,
  kProcesoPaso = 2,
  kProcesoCierra = 3,
  kProcesoDespierta = 4,
};

// Flags of a tools request (which tools an element offers); the pages pass 0, 1024, 8192 or
// 32768, the engine its own value.
enum EFlagsTools : int32_t {
  kToolsNinguno = 0,
  kToolsDatos = 1024,
  kToolsEstado = 8192,
  kToolsGrafica = 32768,
};

// Flags of an element context menu (0x800: clear the selection first).
using EFlagsContextMenuElemGPS = int32_t;

// The record handed with a message-box request: five pointer-sized words. Words 0 to 3 are
// values the engine gets back untouched; word 4 is a function the engine may install, which
// the box calls with the record and its result when it closes (null: none). A function needs
// a whole pointer here, hence pointer-sized words throughout.
struct TCallbackZarn {
  intptr_t palabra[4] = {0, 0, 0, 0};
  void (*funcion)(const TCallbackZarn* record, int32_t result) = nullptr;
};

// The file request: whether the page is modal, whether the user accepted, the chosen file and
// filter index (answers), and what the request asks (filter "Text|*.txt|All|*.*", title,
// start folder, flags).
struct TOpenFileNameZarn {
  uint8_t modal = 0;
  uint8_t aceptado = 0;
  DString archivo;
  int32_t indiceFiltro = 1;
  DString filtro;
  DString titulo;
  DString carpeta;
  int32_t flags = 0;
};
