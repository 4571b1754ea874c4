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

#include "DString.h"

// The text of a coordinate in degrees (north and east positive).
DString EscribeCoordenada(double grados, bool latitud);

// Reads texto into grados (north and east positive). On failure, returns false with a text
// for the user in error and leaves grados alone.
bool LeeCoordenada(const char* texto, bool latitud, double& grados, DString& error);
