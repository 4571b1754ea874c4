// Units and magnitudes of the engine's data fields: names, default units by the unit system
// (metric, imperial, nautical) and the conversion of a distance to a suitable unit.
//
// Unit numbers: 0 none; speed 1 km/h, 2 mph, 3 kn, 4 m/s; length 10 m, 11 km, 12 ft, 13 mi,
// 14 nmi; time 20 s, 21 min, 22 h, 23 a clock text; 30 percent; 40 degrees; 41 m/s vertical,
// 42 ft/min vertical. Magnitudes: see EMagnitud.
#pragma once

#include <cstdint>

#include "Config.h"
#include "DString.h"

enum EMagnitud : int32_t {
  kMagNinguna = 0,
  kMagVelocidad = 1,
  kMagDistancia = 2,
  kMagAltitud = 3,
  kMagTiempo = 4,
  kMagAngulo = 5,
  kMagPorcentaje = 6,
  kMagVelocidadVertical = 7,
  kMagTexto = 8,
  kMagSimbolo = 14,  // a symbol: the value's number picks it (-1: none); the element draws it
  kMagBitmap = 19,         // an image chosen by name: option rows show their bitmaps
  kMagIdioma = 50,         // a language: the value's number is the language
  kMagTransparencia = 52,  // a transparency 0-255 that editors show as opacity (255 minus it)
};

class TUnidades {
 public:
  enum : int32_t {
    kNinguna = 0,
    kKmh = 1, kMph = 2, kNudos = 3, kMs = 4,
    kMetros = 10, kKm = 11, kPies = 12, kMillas = 13, kMillasNauticas = 14,
    kSegundos = 20, kMinutos = 21, kHoras = 22, kReloj = 23,
    kPorcentaje = 30,
    kGrados = 40,
    kMsVertical = 41, kPiesMinuto = 42,
  };

  // The unit system in force is read from this setting (0 metric, 1 imperial, 2 nautical);
  // null: metric. The variable is not owned.
  static void SetSistema(TvarConfigInt* sistema);
  static int32_t Sistema();

  // The unit's name: form 0 the symbol ("km/h"), form 1 the long name ("kilometres per hour").
  // Empty for unit 0 and unknown units.
  static DString Nombre_Unidad(int32_t unidad, int32_t forma);
  // The unit of a magnitude in the unit system in force.
  static int32_t Unidad_Por_Defecto(int32_t magnitud);
  // The magnitude's name ("Altitude") in the language in force; empty for none and unknown
  // ones.
  static DString Nombre_Mag(int32_t magnitud);
  // The name of the magnitude's default unit (form as Nombre_Unidad).
  static DString Nombre_Unidad_Mag(int32_t magnitud, int32_t forma = 0);
  // A value in the magnitude's base unit (km/h, metres, seconds, degrees, m/s) converted to
  // the given unit.
  static double Convierte(double base, int32_t unidad);
  // A distance in metres in a suitable unit of the unit system: metric below 1000 m in whole
  // metres, else km with decimals; imperial below 0.1 mi in feet, else miles; nautical in
  // nautical miles (below 0.1 nmi in metres). Returns the number; unidad and texto (with the
  // unit's symbol after a blank when conUnidad) are filled. A non-finite distance gives 0
  // and an empty text.
  static double Convierte_a_Longitud_Oportuna(double metros, int32_t& unidad, DString& texto, bool conUnidad,
                                              int32_t decimales, bool redondea);
  // How far a speed is over its limit, the one rule every "too fast" follows: the speed as
  // shown (whole units) above the limit as shown plus the margin. All three are in the unit
  // of speeds in force; 0 within the limit, without a limit (0 or less) or for a value that
  // is no number. ExcesoVelocidadBase takes them in km/h and answers in the unit in force.
  static double ExcesoVelocidad(double velocidad, double limite, double margen);
  static double ExcesoVelocidadBase(double velocidadKmh, double limiteKmh, double margenKmh);
};
