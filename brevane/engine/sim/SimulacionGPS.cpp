/*
 * Replays a drive along a line of points as a function of time. SetRecorrido cleans the route and
 * works out a profile: samples kPaso metres apart, each with a speed, an arrival and a departure
 * time. Estado turns a clock reading into distance and speed through that profile, while EstadoEn
 * starts from a distance; both get the rest of the state from EstadoEnDistancia. Callers pass the
 * time in, so Reinicia, Retener and Estado need readings of the same clock. RecorridoDemo prepares
 * a route for SetRecorrido; the battery and satellite functions stand on their own.
 */
#include "engine/sim/SimulacionGPS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "NomFitx.h"
#include "engine/Elements.h"
#include "engine/JsonReader.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// How far beyond the drive's end a manoeuvre may lie and still be its end (metres).
constexpr double kHolguraFinal = 0.5;

// Comparisons include the limits, so the poles and the 180th meridian pass. Route points and
// cameras that fail are dropped, and Proyecta refuses such a position.
bool Finito(const TPuntoCoord& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= -180 && p.x <= 180 && p.y >= -90 && p.y <= 90;
}

}  // namespace

// Works in a fixed order: points first, then lengths, then whatever is placed by distance, and the
// profile last, as each step needs the one before. A route with fewer than two usable points
// leaves the vectors empty, which the other methods take as no drive. r is read after r_ is
// emptied, so it must not be r_ itself.
void TSimulacionGPS::SetRecorrido(const TRecorridoSim& r) {
  r_ = TRecorridoSim();
  acum_.clear();
  dist_.clear();
  vel_.clear();
  tiempos_.clear();
  salidas_.clear();
  // Points: finite, without repeats.
  std::vector<size_t> origen;
  for (size_t i = 0; i < r.puntos.size(); i++) {
    if (!Finito(r.puntos[i])) continue;
    // Points under 1 cm from the last one kept count as repeats. Dropping them gives each
    // remaining stretch a length, so acum_ rises from point to point.
    if (!r_.puntos.empty() && DistanciaMetros(r_.puntos.back(), r.puntos[i]) < 0.01) continue;
    r_.puntos.push_back(r.puntos[i]);
    // Limits and streets are indexed by the points of r, so each kept point remembers its old
    // index for the lookup below.
    origen.push_back(i);
  }
  if (r_.puntos.size() < 2) {
    r_.puntos.clear();
    return;
  }
  r_.nombre = r.nombre;
  r_.unaVez = r.unaVez;
  r_.guiada = r.guiada;
  const size_t n = r_.puntos.size();
  acum_.assign(n, 0);
  for (size_t i = 1; i < n; i++) acum_[i] = acum_[i - 1] + DistanciaMetros(r_.puntos[i - 1], r_.puntos[i]);
  const double L = acum_.back();
  for (size_t i = 0; i + 1 < n; i++) {
    const size_t k = origen[i];
    double lim = k < r.limites.size() ? r.limites[k] : 50;
    // Written as a negated range so that NaN fails it as well. A limit of 0 would otherwise bring
    // the whole stretch to a standstill.
    if (!(lim >= 5 && lim <= 300)) lim = 50;
    r_.limites.push_back(lim);
    r_.calles.push_back(k < r.calles.size() ? r.calles[k] : DString());
  }
  // Items off the route are left out rather than moved to its ends, where they would show up at
  // the wrong place.
  auto dentro = [&](double d) { return std::isfinite(d) && d >= 0 && d <= L; };
  // The route measured its manoeuvres along its own points; repeats left out here and sums in
  // another order may put one a hair beyond the end (the arrival): it is at the end.
  for (TManiobraSim m : r.maniobras) {
    if (std::isfinite(m.distancia) && m.distancia > L && m.distancia <= L + kHolguraFinal) m.distancia = L;
    if (dentro(m.distancia)) r_.maniobras.push_back(m);
  }
  // Manoeuvres at one distance keep the route's order.
  std::stable_sort(r_.maniobras.begin(), r_.maniobras.end(),
                   [](const TManiobraSim& a, const TManiobraSim& b) { return a.distancia < b.distancia; });
  for (const TParadaSim& p : r.paradas)
    if (dentro(p.distancia) && std::isfinite(p.segundos) && p.segundos >= 0 && p.segundos <= 600) r_.paradas.push_back(p);
  for (const TCarrilesSim& c : r.carriles)
    if (dentro(c.distancia)) r_.carriles.push_back(c);
  for (const TSenyalSim& s : r.senyales)
    if (dentro(s.distancia)) r_.senyales.push_back(s);
  // A camera belongs to the route at its nearest point along it (within 50 m).
  for (TCamaraSim c : r.camaras) {
    if (!Finito(c.punto)) continue;
    // Each stretch is tried at 51 points, ends included, so a 200 m stretch is sampled every 4 m.
    // The whole route is compared, and the strict test below keeps the earlier place when two are
    // equally near.
    double mejor = 1e18, en = 0;
    for (size_t i = 0; i + 1 < n; i++) {
      const double segL = acum_[i + 1] - acum_[i];
      for (int k = 0; k <= 50; k++) {
        const double f = k / 50.0;
        const TPuntoCoord p(r_.puntos[i].x + (r_.puntos[i + 1].x - r_.puntos[i].x) * f,
                            r_.puntos[i].y + (r_.puntos[i + 1].y - r_.puntos[i].y) * f);
        const double d = DistanciaMetros(p, c.punto);
        if (d < mejor) {
          mejor = d;
          en = acum_[i] + segL * f;
        }
      }
    }
    if (mejor > 50) continue;
    c.distancia = en;
    r_.camaras.push_back(c);
  }
  std::sort(r_.camaras.begin(), r_.camaras.end(),
            [](const TCamaraSim& a, const TCamaraSim& b) { return a.distancia < b.distancia; });

  // The profile: the limit of each sample, slower through turns, 0 at stops and both ends;
  // then the speeds the car can reach accelerating and braking.
  const size_t m = static_cast<size_t>(std::ceil(L / kPaso)) + 1;
  dist_.resize(m);
  std::vector<double> vmax(m);
  // Samples go forward only, so the stretch index never has to move back. A sample exactly on a
  // point takes the limit of the stretch that begins there.
  size_t tramo = 0;
  for (size_t i = 0; i < m; i++) {
    const double s = std::min(L, i * kPaso);
    dist_[i] = s;
    while (tramo + 2 < n && acum_[tramo + 1] <= s) tramo++;
    vmax[i] = r_.limites[tramo] / 3.6;
  }
  // Caps only lower a speed, so overlapping caps and the road's limit can be applied in whatever
  // order.
  auto limita = [&](double d, double v, double radio) {
    for (size_t i = 0; i < m; i++)
      if (std::fabs(dist_[i] - d) <= radio) vmax[i] = std::min(vmax[i], v);
  };
  for (const TManiobraSim& mn : r_.maniobras)
    if (mn.tipo >= 1 && mn.tipo <= 5) limita(mn.distancia, kVelocidadGiro / 3.6, 10);
  std::vector<double> espera(m, 0);
  for (const TParadaSim& p : r_.paradas) {
    // A stop is moved to the nearest sample, since only samples can hold a wait; the clamp keeps
    // rounding within the last index. Waits that fall on one sample add up.
    const size_t i = static_cast<size_t>(std::llround(p.distancia / kPaso));
    const size_t j = std::min(i, m - 1);
    vmax[j] = 0;
    espera[j] += p.segundos;
  }
  vmax[0] = 0;
  vmax[m - 1] = 0;
  vel_ = vmax;
  // Forward pass, v² = u² + 2as: the speed at a sample is bounded by what can be reached from the
  // one before, so the order must be ascending. From a standstill, d metres allow at most the root
  // of 2 · kAceleracion · d.
  for (size_t i = 1; i < m; i++)
    vel_[i] = std::min(vel_[i], std::sqrt(vel_[i - 1] * vel_[i - 1] + 2 * kAceleracion * (dist_[i] - dist_[i - 1])));
  // Backward pass for braking, from the last sample but one down to 0; the test decrements an
  // unsigned index without wrapping inside the loop. It lowers a speed no further than that of the
  // next sample, so the acceleration bound from the first pass still holds.
  for (size_t i = m - 1; i-- > 0;)
    vel_[i] = std::min(vel_[i], std::sqrt(vel_[i + 1] * vel_[i + 1] + 2 * kFrenada * (dist_[i + 1] - dist_[i])));
  tiempos_.assign(m, 0);
  salidas_.assign(m, 0);
  // tiempos_ is the arrival at a sample and salidas_ the departure; they differ only where there
  // is a wait.
  salidas_[0] = espera[0];
  for (size_t i = 1; i < m; i++) {
    const double ds = dist_[i] - dist_[i - 1];
    // An interval is timed at the mean of its two end speeds. The floor of 0.5 m/s matters when
    // both ends are standing, as with stops on neighbouring samples, where the division would be
    // by zero.
    const double v = std::max((vel_[i] + vel_[i - 1]) / 2, 0.5);
    tiempos_[i] = salidas_[i - 1] + ds / v;
    salidas_[i] = tiempos_[i] + espera[i];
  }
}

// SetRecorrido does not touch the clock, so a replaced route goes on at the old elapsed time, or
// stays held, until this is called.
void TSimulacionGPS::Reinicia(double ms) {
  inicioMs_ = ms;
  retenida_ = false;
}

// Holding stores the elapsed seconds; releasing shifts the start so that the drive resumes from
// them. Started at 1000 ms and held at 5000, it keeps 4 s; released at 9000, the start becomes
// 5000 and the elapsed time is again 4 s. Repeating the current state must do nothing, or a second
// hold would move the frozen time.
void TSimulacionGPS::Retener(bool hold, double ms) {
  if (hold == retenida_) return;
  if (hold) {
    retenidaEn_ = (ms - inicioMs_) / 1000.0;
    retenida_ = true;
  } else {
    inicioMs_ = ms - retenidaEn_ * 1000.0;
    retenida_ = false;
  }
}

bool TSimulacionGPS::PuntoEn(double s, TPuntoCoord& p, double& rumbo) const {
  if (acum_.size() < 2 || !std::isfinite(s)) return false;
  // Distances outside the route are pulled to its nearer end, so a caller gets the first or last
  // point instead of a failure.
  s = std::max(0.0, std::min(s, acum_.back()));
  // At a distance exactly on a point the earlier stretch is chosen, so the heading is still the
  // one the car arrived with. EstadoEnDistancia scans the same way, which keeps street and heading
  // on the same stretch.
  size_t i = 0;
  while (i + 2 < acum_.size() && acum_[i + 1] < s) i++;
  const double segL = acum_[i + 1] - acum_[i];
  const double f = segL > 0 ? (s - acum_[i]) / segL : 0;
  const TPuntoCoord& a = r_.puntos[i];
  const TPuntoCoord& b = r_.puntos[i + 1];
  p = TPuntoCoord(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
  rumbo = Rumbo(a, b);
  return true;
}

TEstadoSim TSimulacionGPS::Estado(double ms) const {
  TEstadoSim e;
  if (tiempos_.empty()) return e;
  const double total = Duracion();
  double t = retenida_ ? retenidaEn_ : (ms - inicioMs_) / 1000.0;
  if (!std::isfinite(t) || t < 0) t = 0;
  const size_t m = tiempos_.size();
  // Unless it runs only once, the drive starts over at its end: with a total of 100 s, 250 s give
  // lap 2 and 50 s into it. The cap keeps the quotient within int32_t.
  const int32_t vuelta = total > 0 && !r_.unaVez ? static_cast<int32_t>(std::min(t / total, 1e9)) : 0;
  t -= vuelta * total;
  // A single drive stays at its end, with no seconds left, however late it is asked.
  if (r_.unaVez) t = std::min(t, salidas_[m - 1]);
  double s, v;
  if (t >= salidas_[m - 1]) {
    s = dist_[m - 1];
    v = 0;
  } else {
    // The sample the drive left last: salidas_[i] <= t < tiempos_[i + 1], or standing at i.
    size_t lo = 0, hi = m - 1;
    // Bisection over the arrival times; tiempos_[0] is 0, and lo only moves to samples already
    // reached.
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      if (tiempos_[mid] <= t)
        lo = mid;
      else
        hi = mid;
    }
    // With arrival at 10 s, departure at 14 s and the next sample at 16 s, t = 12 is standing
    // here, while t = 15 is halfway to the next sample.
    if (t <= salidas_[lo]) {
      s = dist_[lo];
      v = t < salidas_[lo] && salidas_[lo] > tiempos_[lo] ? 0 : vel_[lo];
    } else {
      const double dt = tiempos_[lo + 1] - salidas_[lo];
      const double f = dt > 0 ? (t - salidas_[lo]) / dt : 1;
      s = dist_[lo] + (dist_[lo + 1] - dist_[lo]) * f;
      v = vel_[lo] + (vel_[lo + 1] - vel_[lo]) * f;
    }
  }
  // This replaces the whole state, so lap and remaining time have to be set after it.
  e = EstadoEnDistancia(s, v);
  e.vuelta = vuelta;
  e.segundosRestantes = std::max(0.0, salidas_[m - 1] - t);
  return e;
}

// Finds the point of the route nearest to p by projecting it on each stretch. distancia and fuera
// are written only on success.
bool TSimulacionGPS::Proyecta(const TPuntoCoord& p, double desde, double& distancia, double& fuera) const {
  if (acum_.size() < 2 || !Finito(p)) return false;
  // Scales longitude to the length of a degree of latitude, or the projection would lean
  // east-west; at 60 degrees north the factor is 0.5. It serves only to find the fraction t, the
  // metres come from DistanciaMetros.
  const double k = std::cos(p.y * kPi / 180);
  auto busca = [&](double minimo, double& mejorS, double& mejorD) {
    mejorD = 1e300;
    for (size_t i = 0; i + 1 < r_.puntos.size(); i++) {
      // Skips stretches that end before minimo. The one containing it is searched whole, so the
      // result may lie slightly behind desde.
      if (acum_[i + 1] < minimo) continue;
      const TPuntoCoord& a = r_.puntos[i];
      const TPuntoCoord& b = r_.puntos[i + 1];
      const double dx = (b.x - a.x) * k, dy = b.y - a.y;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((p.x - a.x) * k * dx + (p.y - a.y) * dy) / len2 : 0;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const double d = DistanciaMetros(p, TPuntoCoord(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
      if (d < mejorD) {
        mejorD = d;
        mejorS = acum_[i] + t * (acum_[i + 1] - acum_[i]);
      }
    }
  };
  double s = 0, d = 1e300;
  busca(std::isfinite(desde) ? desde : 0, s, d);
  // Looking ahead of desde first keeps the match from jumping back to an earlier pass where a
  // route crosses itself. Over 30 m away, or with desde beyond the end, the whole route is tried
  // and taken only if nearer.
  if (d > 30) {
    double s2 = 0, d2 = 1e300;
    busca(0, s2, d2);
    if (d2 < d) s = s2, d = d2;
  }
  if (!(d < 1e300)) return false;
  distancia = s;
  fuera = d;
  return true;
}

TEstadoSim TSimulacionGPS::EstadoEn(double s) const {
  TEstadoSim e;
  if (tiempos_.empty() || !std::isfinite(s)) return e;
  s = std::max(0.0, std::min(s, acum_.back()));
  // A bare distance has no speed, so the state reports the car as standing.
  e = EstadoEnDistancia(s, 0);
  // The time at s between the profile's samples.
  const size_t m = dist_.size();
  // Samples lie kPaso apart, so a division finds the one at or before s without a search; the
  // minimum covers the shorter last interval.
  size_t i = std::min(m - 1, static_cast<size_t>(s / kPaso));
  // Counting from the departure means that a wait at this sample is taken as over.
  double t = salidas_[i];
  if (i + 1 < m && dist_[i + 1] > dist_[i]) {
    const double f = (s - dist_[i]) / (dist_[i + 1] - dist_[i]);
    t = salidas_[i] + (tiempos_[i + 1] - salidas_[i]) * std::max(0.0, std::min(1.0, f));
  }
  e.segundosRestantes = std::max(0.0, salidas_[m - 1] - t);
  return e;
}

// Expects metres and metres per second and derives what depends on the place alone. Lap and
// remaining time are left to the callers, which know the time.
TEstadoSim TSimulacionGPS::EstadoEnDistancia(double s, double v) const {
  TEstadoSim e;
  if (!PuntoEn(s, e.punto, e.rumbo)) return e;
  e.valido = true;
  e.distancia = s;
  e.restante = acum_.back() - s;
  e.velocidad = v * 3.6;
  e.parado = v < 0.05;
  size_t i = 0;
  while (i + 2 < acum_.size() && acum_[i + 1] < s) i++;
  e.limite = i < r_.limites.size() ? r_.limites[i] : 0;
  e.calle = i < r_.calles.size() ? r_.calles[i] : DString();
  // A manoeuvre gives way to the next one 0.5 m before its point, but the last is kept until it is
  // passed. With manoeuvres at 100 and 200 m, 99.7 m already reports the one at 200, and 199.9 m
  // still does. The search relies on the sorting in SetRecorrido.
  for (size_t k = 0; k < r_.maniobras.size(); k++)
    if (r_.maniobras[k].distancia > s + 0.5 || (k + 1 == r_.maniobras.size() && r_.maniobras[k].distancia >= s)) {
      e.maniobra = static_cast<int32_t>(k);
      e.distManiobra = r_.maniobras[k].distancia - s;
      break;
    }
  for (size_t k = 0; k < r_.camaras.size(); k++)
    if (r_.camaras[k].distancia >= s) {
      e.camara = static_cast<int32_t>(k);
      e.distCamara = r_.camaras[k].distancia - s;
      break;
    }
  // A camera enforces its own limit over the 500 m before it where that is below the road's,
  // so a drive at the road's speed runs over the limit there (the speed-excess field).
  if (e.camara >= 0 && e.distCamara <= 500) {
    // On a road of 90, a camera of 70 that is 400 m ahead makes the limit 70; a camera of 120
    // changes nothing.
    const double camara = r_.camaras[static_cast<size_t>(e.camara)].limite;
    if (camara > 0 && (e.limite <= 0 || camara < e.limite)) e.limite = camara;
  }
  // Lanes and a sign belong to the manoeuvre at their point: they are those of the next
  // manoeuvre, over the 300 m before it, and none while the next manoeuvre has none.
  if (e.maniobra >= 0 && e.distManiobra <= kCarrilesAntes) {
    const double en = r_.maniobras[static_cast<size_t>(e.maniobra)].distancia;
    for (const TCarrilesSim& c : r_.carriles)
      if (std::fabs(c.distancia - en) < 1) {
        e.carriles = c.carriles;
        break;
      }
    for (const TSenyalSim& g : r_.senyales)
      if (std::fabs(g.distancia - en) < 1) {
        e.senyal = g.texto;
        break;
      }
  }
  return e;
}

// ---- The demo drive ------------------------------------------------------------------------

bool RecorridoDemo(const TRuta* ruta, const char* rutaJson, TRecorridoSim& out, DString& error) {
  // Points, manoeuvres and streets come from the route; the optional JSON adds the rest by point
  // index. A false return may leave out partly filled, so it is not to be driven then.
  out = TRecorridoSim();
  if (!ruta || ruta->Puntos().size() < 2) {
    error = "The demo route has no points to drive along";
    return false;
  }
  out.nombre = ruta->GetNombre();
  for (const TPuntoTrack& p : ruta->Puntos()) out.puntos.push_back(p.punto);
  std::vector<double> acum(out.puntos.size(), 0);
  for (size_t i = 1; i < out.puntos.size(); i++) acum[i] = acum[i - 1] + DistanciaMetros(out.puntos[i - 1], out.puntos[i]);
  // An index outside the route gives -1, which the callers below can test since real distances
  // start at 0.
  auto distPunto = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < acum.size() ? acum[static_cast<size_t>(i)] : -1.0; };
  for (const TManiobra& m : ruta->Maniobras()) {
    TManiobraSim s;
    s.distancia = distPunto(m.indicePunto);
    if (s.distancia < 0) continue;
    s.punto = out.puntos[static_cast<size_t>(m.indicePunto)];
    s.tipo = m.tipo;
    s.texto = m.texto;
    s.calle = m.calle;
    out.maniobras.push_back(s);
  }
  // The street of each stretch: the street of the last manoeuvre at or before it.
  for (size_t i = 0; i + 1 < out.puntos.size(); i++) {
    // The last match in list order wins, so manoeuvres need to be in point order: with some at
    // points 0, 5 and 9, stretch 6 gets the street of the one at 5. Stretches before the first
    // manoeuvre have no name.
    DString calle;
    for (const TManiobra& m : ruta->Maniobras())
      if (m.indicePunto >= 0 && static_cast<size_t>(m.indicePunto) <= i) calle = m.calle;
    out.calles.push_back(calle);
  }
  // The route alone is enough for a drive; with no limits given, SetRecorrido uses 50 for each
  // stretch.
  if (!rutaJson || !rutaJson[0]) return true;
  TJsonReader r;
  if (!r.Load(TStringNomFitx(rutaJson))) {
    error = r.Error();
    return false;
  }
  const TJson* sim = r.Object(r.Root(), "simulation", false);
  if (!sim) return true;
  // An entry that is not a number still takes its place as 50, so the later limits stay with their
  // own stretches.
  if (const TJson* lim = r.Array(*sim, "limits", false))
    for (const TJson& v : *lim) out.limites.push_back(v.is_number() ? v.get<double>() : 50.0);
  if (const TJson* a = r.Array(*sim, "stops", false))
    for (const TJson& o : *a) {
      TParadaSim p;
      int32_t at = -1;
      if (!r.Int(o, "at", at) || !r.Num(o, "seconds", p.segundos)) return (error = r.Error(), false);
      double extra = 0;
      r.Num(o, "metres", extra, false);
      p.distancia = distPunto(at) + extra;
      out.paradas.push_back(p);
    }
  if (const TJson* a = r.Array(*sim, "cameras", false))
    for (const TJson& o : *a) {
      TCamaraSim c;
      const TJson* pt = r.Array(o, "p");
      if (!pt || !r.Point(*pt, c.punto.x, c.punto.y) || !r.Num(o, "limit", c.limite)) return (error = r.Error(), false);
      out.camaras.push_back(c);
    }
  if (const TJson* a = r.Array(*sim, "lanes", false))
    for (const TJson& o : *a) {
      TCarrilesSim c;
      int32_t at = -1;
      if (!r.Int(o, "at", at) || !r.Text(o, "lanes", c.carriles)) return (error = r.Error(), false);
      c.distancia = distPunto(at);
      if (c.distancia >= 0) out.carriles.push_back(c);
    }
  if (const TJson* a = r.Array(*sim, "signs", false))
    for (const TJson& o : *a) {
      TSenyalSim g;
      int32_t at = -1;
      if (!r.Int(o, "at", at) || !r.Text(o, "text", g.texto)) return (error = r.Error(), false);
      g.distancia = distPunto(at);
      if (g.distancia >= 0) out.senyales.push_back(g);
    }
  return true;
}

// ---- Battery and sky -----------------------------------------------------------------------

int32_t LeeBateria(const char* carpeta) {
  namespace fs = std::filesystem;
  // The error_code overloads report a missing or unreadable folder without throwing; the list then
  // stays short or empty.
  std::error_code ec;
  std::vector<fs::path> fuentes;
  for (fs::directory_iterator it(carpeta ? carpeta : "", ec), end; !ec && it != end; it.increment(ec))
    fuentes.push_back(it->path());
  // Folder order is unspecified, so sorting makes the choice between two batteries the same on
  // each call.
  std::sort(fuentes.begin(), fuentes.end());
  auto lee = [](const fs::path& p) {
    std::ifstream f(p);
    std::string s;
    std::getline(f, s);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
  };
  bool red = false;
  int32_t capacidad = -1;
  for (const fs::path& p : fuentes) {
    const std::string tipo = lee(p / "type");
    if (tipo == "Mains" && lee(p / "online") == "1") red = true;
    // The first battery with a usable reading counts; one whose capacity does not read leaves the
    // place to the next.
    if (tipo == "Battery" && capacidad < 0) {
      const std::string c = lee(p / "capacity");
      char* fin = nullptr;
      const long v = c.empty() ? -1 : std::strtol(c.c_str(), &fin, 10);
      // The whole text must be a number: 85 passes, 85% stops at the sign and is refused. fin
      // stays null for an empty text, hence the first test.
      if (fin && *fin == 0 && v >= 0 && v <= 100) {
        capacidad = static_cast<int32_t>(v);
        const std::string st = lee(p / "status");
        if (st == "Charging" || st == "Full" || st == "Not charging") red = true;
      }
    }
  }
  // The sign carries the power source: 80 is on battery, -80 on external power. No readable
  // battery gives -100, the same as a full one on external power.
  if (capacidad < 0) return -100;
  return red ? -capacidad : capacidad;
}

std::vector<TInfoSatelite> SatelitesSimulados(double ms) {
  static const int32_t kNumeros[] = {3, 7, 11, 14, 19, 22, 27, 46, 65, 71};
  static const int32_t kTipos[] = {0, 0, 0, 0, 2, 2, 4, 3, 1, 1};
  std::vector<TInfoSatelite> out;
  // The list depends on ms alone, so equal times give equal skies. At 60000 ms the turn is 1
  // degree, which puts the first satellite at azimuth 18.
  const double giro = std::fmod(ms / 1000.0 / 60.0, 360.0);  // a degree a minute
  for (int i = 0; i < 10; i++) {
    TInfoSatelite s;
    s.numero = kNumeros[i];
    s.azimut = static_cast<int32_t>(std::fmod(i * 36.0 + 17 + giro, 360.0));
    // The remainder spreads the heights between 10 and 84 degrees: for i = 4, 92 leaves 17, so 27.
    s.elevacion = 10 + (i * 23) % 75;
    // Higher satellites come through stronger; each one wavers by a few dB-Hz.
    s.senyal = static_cast<float>(18 + s.elevacion * 0.4 + 3 * std::sin(ms / 4000.0 + i));
    s.enUso = i < 8;
    s.tipo = kTipos[i];
    out.push_back(s);
  }
  return out;
}

// Swings between 0.8 and 1.6, one full wave taking about 69 seconds.
double PrecisionSimulada(double ms) { return 1.2 + 0.4 * std::sin(ms / 11000.0); }
