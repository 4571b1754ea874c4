/*
 * Plays a route as a timed drive. Arranca works out once the metres and seconds from the start to
 * each point and pins the cameras to metres along the route. Estado then only reads the clock and
 * interpolates between two points, so nothing has to be ticked forward. EstadoRadar expects the
 * metres that Estado reports as recorrido. Cameras are matched inside Arranca, so a SetRadares
 * call counts from the next Arranca on.
 */
#include "engine/places/Simulacion.h"

#include <algorithm>
#include <cmath>

#include "SysUtils.h"
#include "engine/Elements.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

// Degrees of longitude shrink with the cosine of the latitude. With east as atan2's first argument
// 0 is north and 90 east; a negative angle wraps, -90 becoming 270.
double Rumbo(const TPuntoCoord& a, const TPuntoCoord& b) {
  const double dx = (b.x - a.x) * std::cos(a.y * kRad), dy = b.y - a.y;
  double r = std::atan2(dx, dy) / kRad;
  if (r < 0) r += 360;
  return r;
}

}  // namespace

void TSimuladorRuta::Arranca(const std::vector<TRouter::TTramo>& ruta) {
  Para();
  if (ruta.size() < 2) return;
  ruta_ = ruta;
  acumulado_.assign(ruta_.size(), 0);
  tiempo_.assign(ruta_.size(), 0);
  for (size_t i = 1; i < ruta_.size(); i++) {
    const double m = DistanciaMetros(ruta_[i - 1].punto, ruta_[i].punto);
    // The floor of 5 km/h keeps the division by v finite. At 36 km/h, 100 m add 10 s.
    const double v = std::max(ruta_[i].velocidad, 5.0) / 3.6;
    acumulado_[i] = acumulado_[i - 1] + m;
    tiempo_[i] = tiempo_[i - 1] + m / v;
  }
  // Each camera joins the route where the route passes within 30 m of it.
  for (const TRadar& r : radares_) {
    for (size_t i = 1; i < ruta_.size(); i++) {
      const TPuntoCoord& a = ruta_[i - 1].punto;
      const TPuntoCoord& b = ruta_[i].punto;
      const double len = acumulado_[i] - acumulado_[i - 1];
      if (len <= 0) continue;
      // Nearest point of the stretch by sampling at metre steps is plenty for a town.
      const int steps = static_cast<int>(std::min(len, 5000.0));
      double best = 1e18, at = 0;
      for (int s = 0; s <= steps; s++) {
        const double t = steps ? static_cast<double>(s) / steps : 0;
        const TPuntoCoord p(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        const double d = DistanciaMetros(p, r.punto);
        if (d < best) {
          best = d;
          at = acumulado_[i - 1] + t * len;
        }
      }
      // The first stretch within reach wins, even if a later one passes closer, so a camera is
      // listed at most once.
      if (best <= 30) {
        radaresRuta_.emplace_back(at, r.limite);
        break;
      }
    }
  }
  std::sort(radaresRuta_.begin(), radaresRuta_.end());
  inicioMs_ = GetTickCountAdvD();
}

void TSimuladorRuta::Para() {
  ruta_.clear();
  acumulado_.clear();
  tiempo_.clear();
  radaresRuta_.clear();
}

TSimuladorRuta::TEstado TSimuladorRuta::Estado() const {
  TEstado e;
  if (ruta_.empty()) return e;
  e.activo = true;
  const double t = std::max(0.0, (GetTickCountAdvD() - inicioMs_) / 1000.0);
  if (t >= tiempo_.back()) {
    e.punto = ruta_.back().punto;
    // Arranca keeps no route of fewer than two points, so size() - 2 is a valid index.
    e.rumbo = Rumbo(ruta_[ruta_.size() - 2].punto, ruta_.back().punto);
    e.recorrido = acumulado_.back();
    e.llegado = true;
    return e;
  }
  // t is below the last time here, so the scan ends inside the vector; starting at 1 keeps i - 1
  // valid.
  size_t i = 1;
  while (i < tiempo_.size() && tiempo_[i] < t) i++;
  const double span = tiempo_[i] - tiempo_[i - 1];
  const double f = span > 0 ? (t - tiempo_[i - 1]) / span : 0;
  const TPuntoCoord& a = ruta_[i - 1].punto;
  const TPuntoCoord& b = ruta_[i].punto;
  e.punto = TPuntoCoord(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
  e.rumbo = Rumbo(a, b);
  e.velocidad = ruta_[i].velocidad;
  e.recorrido = acumulado_[i - 1] + f * (acumulado_[i] - acumulado_[i - 1]);
  return e;
}

TSimuladorRuta::TRadarDelante TSimuladorRuta::EstadoRadar(double recorrido) const {
  TRadarDelante r;
  // The list is sorted by metres, so the first camera not behind is the nearest; one exactly at
  // recorrido still counts as ahead.
  for (const auto& c : radaresRuta_)
    if (c.first >= recorrido) {
      r.distancia = c.first - recorrido;
      r.limite = c.second;
      break;
    }
  return r;
}
