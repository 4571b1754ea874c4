/*
 * Turns values held in base units (km/h, metres, seconds, m/s for vertical speed) into the units
 * people read, and supplies the names of units and magnitudes. One table, searched by unit number,
 * gives each symbol, long name and factor. The default units depend on the system setting, which
 * is read afresh on each request, so a changed setting takes effect at the next call without any
 * refresh. The distance and speeding functions build on the same table and defaults.
 */
#include "engine/Units.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/Languages.h"

namespace {

// The atomic covers only the pointer: the variable behind it must stay alive as long as units are
// asked for.
std::atomic<TvarConfigInt*> g_sistema{nullptr};

struct TUnidadInfo {
  int32_t numero;
  const char* simbolo;
  const char* nombre;
  // A base value is multiplied by this: 100 km/h * (1 / 1.609344) is 62.1 mph, and 1 m/s of climb
  // * (60 / 0.3048) is 196.9 ft/min.
  double porBase;  // units per base unit
};

// Row order is free, since lookups compare numero. The clock unit has factor 1, so its value stays
// in seconds.
constexpr TUnidadInfo kUnidades[] = {
    {TUnidades::kKmh, "km/h", "kilometres per hour", 1.0},
    {TUnidades::kMph, "mph", "miles per hour", 1.0 / 1.609344},
    {TUnidades::kNudos, "kn", "knots", 1.0 / 1.852},
    {TUnidades::kMs, "m/s", "metres per second", 1.0 / 3.6},
    {TUnidades::kMetros, "m", "metres", 1.0},
    {TUnidades::kKm, "km", "kilometres", 0.001},
    {TUnidades::kPies, "ft", "feet", 1.0 / 0.3048},
    {TUnidades::kMillas, "mi", "miles", 1.0 / 1609.344},
    {TUnidades::kMillasNauticas, "nmi", "nautical miles", 1.0 / 1852.0},
    {TUnidades::kSegundos, "s", "seconds", 1.0},
    {TUnidades::kMinutos, "min", "minutes", 1.0 / 60.0},
    {TUnidades::kHoras, "h", "hours", 1.0 / 3600.0},
    {TUnidades::kReloj, "h:mm", "hours and minutes", 1.0},
    {TUnidades::kPorcentaje, "%", "percent", 1.0},
    {TUnidades::kGrados, "\xC2\xBA", "degrees", 1.0},
    {TUnidades::kMsVertical, "m/s", "metres per second", 1.0},
    {TUnidades::kPiesMinuto, "ft/min", "feet per minute", 60.0 / 0.3048},
};

// Null for kNinguna and unknown numbers. The distance function uses the result for metres, feet,
// miles and nautical miles unchecked, so those rows must stay.
const TUnidadInfo* Info(int32_t unidad) {
  for (const auto& u : kUnidades)
    if (u.numero == unidad) return &u;
  return nullptr;
}

}  // namespace

void TUnidades::SetSistema(TvarConfigInt* sistema) { g_sistema.store(sistema); }

int32_t TUnidades::Sistema() {
  // Loaded once, so the null test and the read use the same pointer even if SetSistema runs in
  // between.
  TvarConfigInt* v = g_sistema.load();
  const int32_t s = v ? v->GetValor() : 0;
  return s >= 0 && s <= 2 ? s : 0;
}

DString TUnidades::Nombre_Unidad(int32_t unidad, int32_t forma) {
  const TUnidadInfo* u = Info(unidad);
  if (!u) return DString();
  return DString(forma == 1 ? u->nombre : u->simbolo);
}

// The nautical system changes only speed and distance; altitude and vertical speed stay metric
// there. Magnitudes without a unit, such as kMagTexto, give kNinguna, which has an empty name and
// leaves values unconverted.
int32_t TUnidades::Unidad_Por_Defecto(int32_t magnitud) {
  const int32_t s = Sistema();
  switch (magnitud) {
    case kMagVelocidad: return s == 1 ? kMph : s == 2 ? kNudos : kKmh;
    case kMagDistancia: return s == 1 ? kMillas : s == 2 ? kMillasNauticas : kKm;
    case kMagAltitud: return s == 1 ? kPies : kMetros;
    case kMagTiempo: return kReloj;
    case kMagAngulo: return kGrados;
    case kMagPorcentaje: return kPorcentaje;
    case kMagVelocidadVertical: return s == 1 ? kPiesMinuto : kMsVertical;
    default: return kNinguna;
  }
}

DString TUnidades::Nombre_Mag(int32_t magnitud) {
  // The language text of each name, and the name itself while no language is read.
  static const struct {
    int32_t magnitud;
    char grupo;
    int32_t texto;
    const char* nombre;
  } kNombres[] = {{kMagVelocidad, 'H', 1609, "Speed"},         {kMagDistancia, 'E', 7, "Distance"},
                  {kMagAltitud, 'H', 1610, "Altitude"},        {kMagTiempo, 'H', 1611, "Time"},
                  {kMagAngulo, 'H', 1612, "Angle"},            {kMagPorcentaje, 'H', 1613, "Percentage"},
                  {kMagVelocidadVertical, 'H', 1614, "Vertical speed"}};
  for (const auto& n : kNombres)
    if (n.magnitud == magnitud) return TIdiomas::TextoActual(n.grupo, n.texto, n.nombre);
  return DString();
}

DString TUnidades::Nombre_Unidad_Mag(int32_t magnitud, int32_t forma) {
  return Nombre_Unidad(Unidad_Por_Defecto(magnitud), forma);
}

double TUnidades::Convierte(double base, int32_t unidad) {
  const TUnidadInfo* u = Info(unidad);
  return u ? base * u->porBase : base;
}

// With limit 50 and margin 0, a speed of 50.4 rounds to 50 and gives 0, while 50.6 rounds to 51
// and gives 1. The margin itself is not rounded.
double TUnidades::ExcesoVelocidad(double velocidad, double limite, double margen) {
  if (!std::isfinite(velocidad) || !std::isfinite(limite) || !(limite > 0)) return 0;
  if (!std::isfinite(margen) || margen < 0) margen = 0;
  // Rounded as the texts are ("%.0f"): a speed shown as the limit is not over it.
  const double exceso = std::nearbyint(velocidad) - (std::nearbyint(limite) + margen);
  return exceso > 0 ? exceso : 0;
}

// Conversion comes before rounding, so the comparison is made on displayed figures: in mph, 81
// km/h (50.3) against a limit of 80 km/h (49.7) is 50 against 50, hence no excess.
double TUnidades::ExcesoVelocidadBase(double velocidadKmh, double limiteKmh, double margenKmh) {
  const int32_t unidad = Unidad_Por_Defecto(kMagVelocidad);
  return ExcesoVelocidad(Convierte(velocidadKmh, unidad), Convierte(limiteKmh, unidad), Convierte(margenKmh, unidad));
}

double TUnidades::Convierte_a_Longitud_Oportuna(double metros, int32_t& unidad, DString& texto, bool conUnidad,
                                                int32_t decimales, bool redondea) {
  texto = "";
  unidad = kNinguna;
  if (!std::isfinite(metros)) return 0;
  if (decimales < 0) decimales = 0;
  if (decimales > 6) decimales = 6;
  const int32_t s = Sistema();
  // The unit is chosen by size alone, so a negative distance gets the same unit as its positive
  // twin and keeps its sign.
  const double abs = std::fabs(metros);
  if (s == 1)
    unidad = abs * Info(kMillas)->porBase < 0.1 ? kPies : kMillas;
  else if (s == 2)
    unidad = abs * Info(kMillasNauticas)->porBase < 0.1 ? kMetros : kMillasNauticas;
  else
    unidad = abs < 1000 ? kMetros : kKm;
  double valor = Convierte(metros, unidad);
  bool entero = unidad == kMetros || unidad == kPies;
  int32_t d = entero ? 0 : decimales;
  if (redondea) {
    const double f = std::pow(10.0, d);
    // Rounds the returned number too; without redondea only the text is rounded, by its format.
    valor = std::round(valor * f) / f;
    // A distance just below the step that rounds up to it ("1000 m") is told in the larger
    // unit, as the distances beyond the step are ("1.0 km").
    const int32_t mayor = s == 1 ? kMillas : s == 2 ? kMillasNauticas : kKm;
    // 999.7 m rounds to 1000 m, which is 1.0 km, so it moves up; 160.8 m rounds to 528 ft, which
    // is 0.1 mi, and does too. Dividing by porBase leads back to metres, and 1e-9 absorbs binary
    // error at the step.
    if (entero && unidad != mayor && std::fabs(Convierte(valor / Info(unidad)->porBase, mayor)) >= (s == 0 ? 1.0 : 0.1) - 1e-9) {
      unidad = mayor;
      entero = false;
      d = decimales;
      const double g = std::pow(10.0, d);
      // Starts again from metros, so the first rounding does not carry into the larger unit.
      valor = std::round(Convierte(metros, unidad) * g) / g;
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(d), valor);
  texto = buf;
  if (conUnidad) texto << " " << Nombre_Unidad(unidad, 0);
  return valor;
}
