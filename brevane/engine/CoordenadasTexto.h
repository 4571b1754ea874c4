// One coordinate (a latitude or a longitude) as the text the property rows show and the
// coordinate box edits.
//
// Written as degrees and decimal minutes with the direction letter: "41º 23.456' N",
// "2º 10.500' E" (the degree mark is U+00BA in UTF-8). Read in any of the forms the
// coordinate box writes back:
//   decimal degrees         "41.3909333º N"
//   degrees, decimal minutes "41º 23.456' N"
//   degrees, minutes, seconds and tenths "41º 23' 27.3'' N" (or with a double quote)
//   grads                   "45.9899259gr N"      (400 grads make a full turn)
//   a plain signed number of degrees "-3.5", "0000123" (negative: south or west)
// The direction letter must belong to the coordinate (N or S for a latitude, E or W for a
// longitude); with a direction the figures carry no sign. Minutes and seconds are below 60,
// a latitude within 90 and a longitude within 180 degrees.
#pragma once

#include <cstdint>

#include "DString.h"

// The text of a coordinate in degrees (north and east positive), in degrees and decimal
// minutes.
DString EscribeCoordenada(double grados, bool latitud);

// The coordinate formats of the units settings ("units.coordinateFormat").
constexpr int32_t kFormatoGrados = 0;           // decimal degrees
constexpr int32_t kFormatoGradosMinutos = 32;   // degrees and decimal minutes

// The same in a format of the units settings: degrees and minutes as above, or decimal
// degrees with five decimals, the degree mark and the direction letter ("46.00580º N",
// "27.99766º W"), as precise as a position in a list row and a form the coordinate box edits.
DString EscribeCoordenada(double grados, bool latitud, int32_t formato);

// The format the engine's configuration has in force (decimal degrees without one).
int32_t FormatoPosicion();
// A position as the user reads it wherever a place has no other name (a point picked on the
// map, a place without an address, the position field): in decimal degrees "46.00045,
// -28.00000" (latitude first), or in degrees and minutes, each coordinate as EscribeCoordenada
// writes it, joined by ", ".
DString EscribePosicion(double latitud, double longitud, int32_t formato);
DString EscribePosicion(double latitud, double longitud);

// Reads texto into grados (north and east positive). On failure, returns false with a text
// for the user in error and leaves grados alone.
bool LeeCoordenada(const char* texto, bool latitud, double& grados, DString& error);
