// Small types shared by the navigation engine's headers: command and data-field numbers, a
// geographic point, and the request records the engine hands to the program with its
// callbacks (message box, file request, slow process, tools).
#pragma once

#include <cstdint>

#include "DString.h"

class TElementoGPS;
class TStringNomFitx;
template <class T>
class VectorS;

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
  // The point as the user reads it, in the coordinate format of the units settings
  // ("units.coordinateFormat"): decimal degrees, latitude first, "46.00200, -28.00000"; or
  // degrees and decimal minutes with the degree mark, "46\u00BA00.120'N 028\u00BA00.000'W".
  // "" for the none point or coordinates out of range.
  DString Coord_a_String() const;
  // The same in a format given (0 decimal degrees, 32 degrees and minutes).
  DString Coord_a_String(int32_t formato) const;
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
  kToolsTracks = 0x10000,  // the main menu's track tools: the other tracks' tools as a sub-list
  kToolsBotonesArbol = INT32_MIN,  // 0x80000000: the data tree's command buttons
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

// The file request's listing callback: called with the entries (full paths, in path order)
// of every folder the chooser lists, before its rows are made; it may change them.
using TCallbackListadoFitx = void (*)(void* user, VectorS<TStringNomFitx>* entries);

// The file request: what the request asks and, for a modal request, the answer written back.
//   modal            1: the request waits for the page; 0: the page answers through EndFileOpen
//   aceptado         written back after a modal page: the page's result byte
//   modo             0 open, 3 save (with the overwrite question); 1 and 2 show the file-name
//                    box like save but keep "ok" for browsing
//   archivo          in: the proposed file; out: the chosen full path
//   titulo           the page's title
//   carpeta          ";"-separated start folders; empty: the program's folder
//   filtro           "|"-separated pairs of a type name and its ";"-separated patterns
//                    ("*.*" or "*." and an extension): "GPX|*.gpx|All|*.*"
//   carpetasPorTipo  "|"-separated, one ";"-separated folder list per type
//   indiceFiltro     in: the type to preselect; out: the chosen type (0 is the first)
//   callbackListado  with userData: see TCallbackListadoFitx (null: none)
//   restringirCarpetas  1: going up never leaves the request's folders
struct TOpenFileNameZarn {
  uint8_t modal = 0;
  uint8_t aceptado = 0;
  int32_t modo = 0;
  DString archivo;
  DString titulo;
  DString carpeta;
  DString filtro;
  DString carpetasPorTipo;
  int32_t indiceFiltro = 0;
  TCallbackListadoFitx callbackListado = nullptr;
  void* userData = nullptr;
  uint8_t restringirCarpetas = 1;
};
