/*
 * Finds the shortest way, by length, between two points over the gazetteer's streets. Construye
 * first turns street points into nodes and stretches into two-way edges; it keeps a pointer to the
 * gazetteer, which must outlive the router and keep its streets unchanged, since node lists are
 * matched to them by index. Calcula then joins both ends to their nearest streets through
 * Engancha, runs Dijkstra's algorithm and walks the result back into points, metres and seconds.
 * When an end finds no street, or no path links the two, it answers with a straight line.
 */
#include "engine/places/Routing.h"

#include <cmath>
#include <limits>
#include <queue>

#include "engine/Elements.h"

namespace {

// The point of the stretch a-b nearest to p, with longitudes scaled by k (the cosine of the
// latitude) so that both axes measure alike.
TPuntoCoord ProyectaEnTramo(const TPuntoCoord& p, const TPuntoCoord& a, const TPuntoCoord& b, double k) {
  const double dx = (b.x - a.x) * k, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A stretch of zero length projects to its start instead of dividing by zero.
  double t = len2 > 0 ? ((p.x - a.x) * k * dx + (p.y - a.y) * dy) / len2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  // The scale k matters only for measuring; t is a plain fraction, so it applies to the unscaled
  // degrees.
  return TPuntoCoord(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

}  // namespace

double TRouter::Velocidad(int32_t clase) {
  switch (clase) {
    case 2: return 90.0;
    case 1: return 50.0;
    // Class 0 and any unlisted class count as residential.
    default: return 30.0;
  }
}

void TRouter::Construye(const TNomenclator& n) {
  nom_ = &n;
  nodos_.clear();
  aristas_.clear();
  nodosCalle_.clear();
  std::map<std::pair<long long, long long>, int32_t> ids;
  auto nodo = [&](const TPuntoCoord& p) {
    // Points closer than about a centimetre are one node.
    const auto key = std::make_pair(std::llround(p.x * 1e7), std::llround(p.y * 1e7));
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    const int32_t id = static_cast<int32_t>(nodos_.size());
    ids[key] = id;
    // The first point seen gives the node its coordinates; later ones with the same rounded key
    // reuse them.
    nodos_.push_back(p);
    // Grows in step with nodos_, so a node's id is valid in both.
    aristas_.emplace_back();
    return id;
  };
  for (const TCalleN& c : n.calles) {
    const int32_t calle = static_cast<int32_t>(nodosCalle_.size());
    const double v = Velocidad(c.clase);
    std::vector<int32_t> ns;
    // One entry per point, repeats included, so that entry i belongs to puntos[i]; Engancha relies
    // on this.
    for (const TPuntoCoord& p : c.puntos) ns.push_back(nodo(p));
    for (size_t i = 1; i < ns.size(); i++) {
      const int32_t a = ns[i - 1], b = ns[i];
      // Neighbouring points rounded to one node would make an edge from the node to itself.
      if (a == b) continue;
      const double m = DistanciaMetros(c.puntos[i - 1], c.puntos[i]);
      aristas_[static_cast<size_t>(a)].push_back({b, m, v, calle});
      aristas_[static_cast<size_t>(b)].push_back({a, m, v, calle});
    }
    nodosCalle_.push_back(std::move(ns));
  }
  for (size_t i = 0; i < nodos_.size(); i++) {
    const TPuntoCoord& p = nodos_[i];
    // The first node resets the box, so nothing of an earlier build remains in it.
    if (i == 0 || p.x < minX_) minX_ = p.x;
    if (i == 0 || p.x > maxX_) maxX_ = p.x;
    if (i == 0 || p.y < minY_) minY_ = p.y;
    if (i == 0 || p.y > maxY_) maxY_ = p.y;
  }
}

bool TRouter::DentroDelMapa(const TPuntoCoord& p) const {
  if (nodos_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || p.EsNinguno()) return false;
  // 5 km is about 0.045 degrees of latitude. In longitude it takes more, about 0.09 at 60 degrees,
  // hence the division by the cosine of the box's middle latitude, with a floor near the poles.
  const double my = 5000.0 / 111195.0;
  const double mx = my / std::max(std::cos((minY_ + maxY_) / 2 * 3.14159265358979323846 / 180.0), 0.01);
  return p.x >= minX_ - mx && p.x <= maxX_ + mx && p.y >= minY_ - my && p.y <= maxY_ + my;
}

bool TRouter::PuntoCalleCercano(const TPuntoCoord& p, TPuntoCoord& out) const {
  if (!nom_ || nodos_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const double k = std::cos(p.y * 3.14159265358979323846 / 180.0);
  // Stays at this value, and out stays unwritten, when no street has two points.
  double best = 1e300;
  for (const TCalleN& c : nom_->calles)
    for (size_t i = 1; i < c.puntos.size(); i++) {
      const TPuntoCoord& a = c.puntos[i - 1];
      const TPuntoCoord& b = c.puntos[i];
      const TPuntoCoord q = ProyectaEnTramo(p, a, b, k);
      const double d = DistanciaMetros(p, q);
      if (d < best) {
        best = d;
        out = q;
      }
    }
  return best < 1e300;
}

TRouter::TEnganche TRouter::Engancha(const TPuntoCoord& p) const {
  TEnganche e;
  if (!nom_) return e;
  // The gazetteer names only the street, so the loop below looks for its nearest stretch again to
  // learn the two nodes.
  const int32_t s = nom_->CalleCercana(p, 300, nullptr, nullptr);
  if (s < 0) return e;
  const TCalleN& c = nom_->calles[static_cast<size_t>(s)];
  const double k = std::cos(p.y * 3.14159265358979323846 / 180.0);
  double best = 1e300;
  for (size_t i = 1; i < c.puntos.size(); i++) {
    const TPuntoCoord& a = c.puntos[i - 1];
    const TPuntoCoord& b = c.puntos[i];
    const TPuntoCoord q = ProyectaEnTramo(p, a, b, k);
    const double d = DistanciaMetros(p, q);
    if (d < best) {
      best = d;
      e.ok = true;
      e.u = nodosCalle_[static_cast<size_t>(s)][i - 1];
      e.v = nodosCalle_[static_cast<size_t>(s)][i];
      e.punto = q;
      // For a point that joins 30 m into a 100 m stretch, mu is 30 and mv 70: the costs of the
      // links to the two nodes.
      e.mu = DistanciaMetros(q, a);
      e.mv = DistanciaMetros(q, b);
      e.velocidad = Velocidad(c.clase);
      e.calle = s;
    }
  }
  return e;
}

TRouter::TCamino TRouter::Calcula(const TPuntoCoord& a, const TPuntoCoord& b) const {
  TCamino c;
  if (!DentroDelMapa(a) || !DentroDelMapa(b)) return c;  // -2
  const TEnganche ea = Engancha(a), eb = Engancha(b);
  if (!ea.ok || !eb.ok) {
    c.estado = -1;
    c.metros = DistanciaMetros(a, b);
    // km/h divided by 3.6 gives m/s: 1000 m at 30 km/h take 120 s.
    c.segundos = c.metros / (Velocidad(0) / 3.6);
    c.puntos = {{a, 0}, {b, Velocidad(0)}};
    return c;
  }
  // Two extra nodes where the ends join the streets.
  const int32_t n = static_cast<int32_t>(nodos_.size());
  // The two ends get ids just past the real nodes and live only in this call, so the shared graph
  // stays unchanged.
  const int32_t sa = n, sb = n + 1;
  std::vector<std::vector<TArista>> extra(2);
  extra[0] = {{ea.u, ea.mu, ea.velocidad, ea.calle}, {ea.v, ea.mv, ea.velocidad, ea.calle}};
  // Both ends on one stretch need a direct link. Joined at 30 m and 50 m they are 20 m apart, but
  // by way of node u the path would measure 80 m.
  if (ea.u == eb.u && ea.v == eb.v)
    extra[0].push_back({sb, DistanciaMetros(ea.punto, eb.punto), ea.velocidad, ea.calle});
  auto vecinos = [&](int32_t u, std::vector<TArista>& out) {
    out.clear();
    if (u >= n) {
      out = extra[static_cast<size_t>(u - n)];
      return;
    }
    // Works on a copy, because the links to the destination belong to this search alone.
    out = aristas_[static_cast<size_t>(u)];
    if (u == eb.u) out.push_back({sb, eb.mu, eb.velocidad, eb.calle});
    if (u == eb.v) out.push_back({sb, eb.mv, eb.velocidad, eb.calle});
  };
  std::vector<double> dist(nodos_.size() + 2, std::numeric_limits<double>::infinity());
  std::vector<int32_t> prev(nodos_.size() + 2, -1);
  std::vector<double> vel(nodos_.size() + 2, 0);
  std::vector<int32_t> calles(nodos_.size() + 2, -1);
  using Q = std::pair<double, int32_t>;
  std::priority_queue<Q, std::vector<Q>, std::greater<Q>> q;
  dist[static_cast<size_t>(sa)] = 0;
  q.push({0, sa});
  std::vector<TArista> around;
  while (!q.empty()) {
    const auto [d, u] = q.top();
    q.pop();
    // A node is queued again whenever its distance improves; older entries are recognised by their
    // larger distance and dropped.
    if (d > dist[static_cast<size_t>(u)]) continue;
    // Once the destination leaves the queue its distance is final.
    if (u == sb) break;
    vecinos(u, around);
    for (const TArista& e : around) {
      // Length decides, not time: 1000 m of residential street (120 s) win over 1100 m of trunk
      // road (44 s).
      const double nd = d + e.metros;
      if (nd < dist[static_cast<size_t>(e.destino)]) {
        dist[static_cast<size_t>(e.destino)] = nd;
        prev[static_cast<size_t>(e.destino)] = u;
        vel[static_cast<size_t>(e.destino)] = e.velocidad;
        calles[static_cast<size_t>(e.destino)] = e.calle;
        q.push({nd, e.destino});
      }
    }
  }
  if (!std::isfinite(dist[static_cast<size_t>(sb)])) {
    c.estado = -1;
    c.metros = DistanciaMetros(a, b);
    c.segundos = c.metros / (Velocidad(0) / 3.6);
    c.puntos = {{a, 0}, {b, Velocidad(0)}};
    return c;
  }
  std::vector<int32_t> path;
  // Runs from the destination back to sa, whose prev is still -1; the points are therefore added
  // in reverse below.
  for (int32_t u = sb; u >= 0; u = prev[static_cast<size_t>(u)]) path.push_back(u);
  c.estado = 0;
  c.metros = 0;
  c.segundos = 0;
  c.puntos.push_back({a, 0});
  auto add = [&](const TPuntoCoord& p, double v, int32_t calle) {
    const double m = DistanciaMetros(c.puntos.back().punto, p);
    // Skips steps of no length, such as when a lies exactly on its street.
    if (m <= 0) return;
    c.metros += m;
    c.segundos += m / (std::max(v, 1.0) / 3.6);
    c.puntos.push_back({p, v, calle});
  };
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const TPuntoCoord& p = *it == sa ? ea.punto : *it == sb ? eb.punto : nodos_[static_cast<size_t>(*it)];
    // The way from a to its street counts at residential speed and without a street; other points
    // carry the speed and street of the edge that reached them.
    add(p, *it == sa ? Velocidad(0) : vel[static_cast<size_t>(*it)], *it == sa ? -1 : calles[static_cast<size_t>(*it)]);
  }
  add(b, Velocidad(0), -1);
  return c;
}
