#include "engine/places/Routing.h"

#include <cmath>
#include <limits>
#include <queue>

#include "engine/Elements.h"

double TRouter::Velocidad(int32_t clase) {
  switch (clase) {
    case 2: return 90.0;
    case 1: return 50.0;
    default: return 30.0;
  }
}

void TRouter::Construye(const TNomenclator& n) {
  nodos_.clear();
  aristas_.clear();
  std::map<std::pair<long long, long long>, int32_t> ids;
  auto nodo = [&](const TPuntoCoord& p) {
    // Points closer than about a centimetre are one node.
    const auto key = std::make_pair(std::llround(p.x * 1e7), std::llround(p.y * 1e7));
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    const int32_t id = static_cast<int32_t>(nodos_.size());
    ids[key] = id;
    nodos_.push_back(p);
    aristas_.emplace_back();
    return id;
  };
  for (const TCalleN& c : n.calles) {
    const double v = Velocidad(c.clase);
    for (size_t i = 1; i < c.puntos.size(); i++) {
      const int32_t a = nodo(c.puntos[i - 1]), b = nodo(c.puntos[i]);
      if (a == b) continue;
      const double m = DistanciaMetros(c.puntos[i - 1], c.puntos[i]);
      aristas_[static_cast<size_t>(a)].push_back({b, m, v});
      aristas_[static_cast<size_t>(b)].push_back({a, m, v});
    }
  }
  for (size_t i = 0; i < nodos_.size(); i++) {
    const TPuntoCoord& p = nodos_[i];
    if (i == 0 || p.x < minX_) minX_ = p.x;
    if (i == 0 || p.x > maxX_) maxX_ = p.x;
    if (i == 0 || p.y < minY_) minY_ = p.y;
    if (i == 0 || p.y > maxY_) maxY_ = p.y;
  }
}

bool TRouter::DentroDelMapa(const TPuntoCoord& p) const {
  if (nodos_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || p.EsNinguno()) return false;
  const double my = 5000.0 / 111195.0;
  const double mx = my / std::max(std::cos((minY_ + maxY_) / 2 * 3.14159265358979323846 / 180.0), 0.01);
  return p.x >= minX_ - mx && p.x <= maxX_ + mx && p.y >= minY_ - my && p.y <= maxY_ + my;
}

int32_t TRouter::NodoCercano(const TPuntoCoord& p, double maxMetros) const {
  int32_t best = -1;
  double bestD = maxMetros;
  for (size_t i = 0; i < nodos_.size(); i++) {
    const double d = DistanciaMetros(p, nodos_[i]);
    if (d <= bestD) {
      bestD = d;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

TRouter::TCamino TRouter::Calcula(const TPuntoCoord& a, const TPuntoCoord& b) const {
  TCamino c;
  if (!DentroDelMapa(a) || !DentroDelMapa(b)) return c;  // -2
  const int32_t na = NodoCercano(a, 300), nb = NodoCercano(b, 300);
  std::vector<double> dist(nodos_.size(), std::numeric_limits<double>::infinity());
  std::vector<int32_t> prev(nodos_.size(), -1);
  if (na >= 0 && nb >= 0) {
    using Q = std::pair<double, int32_t>;
    std::priority_queue<Q, std::vector<Q>, std::greater<Q>> q;
    dist[static_cast<size_t>(na)] = 0;
    q.push({0, na});
    while (!q.empty()) {
      const auto [d, u] = q.top();
      q.pop();
      if (d > dist[static_cast<size_t>(u)]) continue;
      if (u == nb) break;
      for (const TArista& e : aristas_[static_cast<size_t>(u)]) {
        const double nd = d + e.metros;
        if (nd < dist[static_cast<size_t>(e.destino)]) {
          dist[static_cast<size_t>(e.destino)] = nd;
          prev[static_cast<size_t>(e.destino)] = u;
          q.push({nd, e.destino});
        }
      }
    }
  }
  if (na < 0 || nb < 0 || !std::isfinite(dist[static_cast<size_t>(nb)])) {
    c.estado = -1;
    c.metros = DistanciaMetros(a, b);
    c.segundos = c.metros / (Velocidad(0) / 3.6);
    c.puntos = {{a, 0}, {b, Velocidad(0)}};
    return c;
  }
  std::vector<int32_t> path;
  for (int32_t u = nb; u >= 0; u = prev[static_cast<size_t>(u)]) path.push_back(u);
  c.estado = 0;
  c.puntos.push_back({a, 0});
  c.metros = 0;
  c.segundos = 0;
  auto add = [&](const TPuntoCoord& p, double v) {
    const double m = DistanciaMetros(c.puntos.back().punto, p);
    if (m <= 0) return;
    c.metros += m;
    c.segundos += m / (v / 3.6);
    c.puntos.push_back({p, v});
  };
  int32_t last = -1;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    double v = Velocidad(0);
    if (last >= 0)
      for (const TArista& e : aristas_[static_cast<size_t>(last)])
        if (e.destino == *it) v = e.velocidad;
    add(nodos_[static_cast<size_t>(*it)], v);
    last = *it;
  }
  add(b, Velocidad(0));
  return c;
}
