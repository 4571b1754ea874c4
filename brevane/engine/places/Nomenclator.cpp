/*
 * Answers name-prefix and nearness queries over the gazetteer's public vectors. Indexa derives the
 * private structures from them: lists of (key, vector index) pairs sorted by key, one per scope,
 * maps from id to index, and a grid of cells for street segments and points of interest. The name
 * searches choose the list of their scope and leave the work to Busca, while the nearness queries
 * visit the cells around a point. The structures hold positions in the vectors, so after a change
 * to a vector Indexa has to run again before the next query.
 */
#include "engine/places/Nomenclator.h"

#include <algorithm>
#include <cmath>

#include "engine/places/TextoLugares.h"

namespace {

constexpr double kNomenclatorRad = 3.14159265358979323846 / 180.0;
// About 111195 m: the length of one degree of latitude on a sphere of radius 6371 km.
constexpr double kNomenclatorMetrosPorGrado = 6371000.0 * kNomenclatorRad;

struct TXY {
  double x, y;
};
// Metres east and north of ref on a flat approximation, fit for short distances. Longitude shrinks
// with the cosine of ref's latitude: at 60 degrees, one degree of longitude gives about 55.6 km.
TXY NomenclatorLocal(const TPuntoCoord& p, const TPuntoCoord& ref) {
  return {(p.x - ref.x) * kNomenclatorMetrosPorGrado * std::cos(ref.y * kNomenclatorRad), (p.y - ref.y) * kNomenclatorMetrosPorGrado};
}

// Pairs compare by key and then by index, so entries with equal names stand in the order of their
// vector.
void Ordena(std::vector<std::pair<std::string, int32_t>>& ix) { std::sort(ix.begin(), ix.end()); }

}  // namespace

void TNomenclator::Indexa() {
  todasCiudades_.clear();
  ciudadesPorPais_.clear();
  callesPorCiudad_.clear();
  poisPorFuente_.clear();
  poisPorCapa_.clear();
  segmentos_.clear();
  celdasPOI_.clear();
  indiceCiudad_.clear();
  indicePais_.clear();
  indiceCalle_.clear();
  // With a repeated id the later entry wins, here and in the other id maps.
  for (size_t i = 0; i < paises.size(); i++) indicePais_[paises[i].id] = static_cast<int32_t>(i);
  for (size_t i = 0; i < ciudades.size(); i++) {
    const int32_t k = static_cast<int32_t>(i);
    indiceCiudad_[ciudades[i].id] = k;
    // The searches compare bytes, so a query only matches if it was folded the way Clave folds the
    // names here.
    std::string key = lugares::Clave(ciudades[i].nombre);
    todasCiudades_.emplace_back(key, k);
    ciudadesPorPais_[ciudades[i].pais].emplace_back(std::move(key), k);
  }
  for (size_t i = 0; i < calles.size(); i++) {
    const int32_t k = static_cast<int32_t>(i);
    const TCalleN& c = calles[i];
    indiceCalle_[c.id] = k;
    callesPorCiudad_[c.ciudad].emplace_back(lugares::Clave(c.nombre), k);
    // A street with fewer than two points yields no segment: it can be found by name but not by
    // nearness.
    for (size_t s = 1; s < c.puntos.size(); s++) {
      const TPuntoCoord& a = c.puntos[s - 1];
      const TPuntoCoord& b = c.puntos[s];
      // The segment is filed under each cell of its bounding box, not just those it crosses: a
      // diagonal spanning 3 by 3 cells goes into all 9. That is more than needed, but no crossed
      // cell is missed.
      const int32_t x0 = CX(std::min(a.x, b.x)), x1 = CX(std::max(a.x, b.x));
      const int32_t y0 = CY(std::min(a.y, b.y)), y1 = CY(std::max(a.y, b.y));
      if (static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > 10000) continue;  // absurd segment: left out of the grid
      for (int32_t x = x0; x <= x1; x++)
        for (int32_t y = y0; y <= y1; y++) segmentos_[Celda(x, y)].emplace_back(k, static_cast<int32_t>(s - 1));
    }
  }
  for (size_t i = 0; i < pois.size(); i++) {
    const int32_t k = static_cast<int32_t>(i);
    std::string key = lugares::Clave(pois[i].nombre);
    poisPorFuente_[pois[i].fuente].emplace_back(key, k);
    // Layer 0 gets no list of its own, which is why BuscaPOIs sends it to the list of the whole
    // source.
    if (pois[i].capa > 0) poisPorCapa_[{pois[i].fuente, pois[i].capa}].emplace_back(std::move(key), k);
    celdasPOI_[Celda(CX(pois[i].punto.x), CY(pois[i].punto.y))].push_back(k);
  }
  // Sorting waits until the lists are full. The binary searches in Busca and ConNombre depend on
  // this order.
  Ordena(todasCiudades_);
  for (auto& e : ciudadesPorPais_) Ordena(e.second);
  for (auto& e : callesPorCiudad_) Ordena(e.second);
  for (auto& e : poisPorFuente_) Ordena(e.second);
  for (auto& e : poisPorCapa_) Ordena(e.second);
}

// Two binary searches bound the run of keys that start with clave; an empty clave takes the whole
// list. max limits only the indices returned, while total and permitidos cover the whole run.
TNomenclator::TResultado TNomenclator::Busca(const TIndice& ix, const std::string& clave, int32_t max) {
  TResultado r;
  auto cmp = [](const std::pair<std::string, int32_t>& e, const std::string& k) { return e.first < k; };
  const auto lo = std::lower_bound(ix.begin(), ix.end(), clave, cmp);
  // No UTF-8 text holds the byte 0xFF: every key with the prefix sorts below prefix + 0xFF.
  const auto hi = std::lower_bound(lo, ix.end(), clave + '\xFF', cmp);
  r.total = static_cast<int32_t>(hi - lo);
  for (auto it = lo; it != hi && static_cast<int32_t>(r.indices.size()) < max; ++it) r.indices.push_back(it->second);
  // The characters that follow: one step per different character.
  auto it = lo;
  while (it != hi) {
    // A key equal to the prefix has no following character to offer.
    if (it->first.size() == clave.size()) {
      ++it;
      continue;
    }
    // With prefix C and keys CASA, CASO, CERRO: the first key gives A, the search jumps past CA +
    // 0xFF to CERRO, that gives E, and permitidos ends as AE after two steps instead of three.
    const std::string next = lugares::PrimerCaracter(it->first, clave.size());
    r.permitidos += next;
    it = std::lower_bound(it, hi, clave + next + '\xFF', cmp);
  }
  return r;
}

TNomenclator::TResultado TNomenclator::BuscaCiudades(const std::string& clave, int32_t pais, int32_t max) const {
  if (pais == 0) return Busca(todasCiudades_, clave, max);
  auto it = ciudadesPorPais_.find(pais);
  return it == ciudadesPorPais_.end() ? TResultado() : Busca(it->second, clave, max);
}

TNomenclator::TResultado TNomenclator::BuscaCalles(const std::string& clave, int32_t ciudad, int32_t max) const {
  auto it = callesPorCiudad_.find(ciudad);
  return it == callesPorCiudad_.end() ? TResultado() : Busca(it->second, clave, max);
}

TNomenclator::TResultado TNomenclator::BuscaPOIs(const std::string& clave, int32_t fuente, int32_t capa, int32_t max) const {
  if (capa == 0) {
    auto it = poisPorFuente_.find(fuente);
    return it == poisPorFuente_.end() ? TResultado() : Busca(it->second, clave, max);
  }
  auto it = poisPorCapa_.find({fuente, capa});
  return it == poisPorCapa_.end() ? TResultado() : Busca(it->second, clave, max);
}

TNomenclator::TResultado TNomenclator::BuscaPOIsDe(const std::string& clave, int32_t fuente,
                                                  const std::set<int32_t>& categorias, int32_t max) const {
  auto it = poisPorFuente_.find(fuente);
  // An empty category set matches nothing; it does not mean "any category".
  if (it == poisPorFuente_.end() || categorias.empty()) return TResultado();
  // The source's index keeps its order, so the filtered one is sorted as well.
  TIndice ix;
  for (const auto& e : it->second)
    if (categorias.count(pois[static_cast<size_t>(e.second)].categoria)) ix.push_back(e);
  return Busca(ix, clave, max);
}

std::vector<int32_t> TNomenclator::ConNombre(const std::string& clave, int32_t fuente) const {
  std::vector<int32_t> out;
  auto f = poisPorFuente_.find(fuente);
  if (f == poisPorFuente_.end()) return out;
  // The comparison looks at the key alone, so INT32_MIN is mere filler and the range takes in each
  // entry with that name.
  const auto range = std::equal_range(f->second.begin(), f->second.end(), std::make_pair(clave, INT32_MIN),
                                      [](const std::pair<std::string, int32_t>& a, const std::pair<std::string, int32_t>& b) {
                                        return a.first < b.first;
                                      });
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

int32_t TNomenclator::MismoNombre(const std::string& clave, int32_t fuente) const {
  return static_cast<int32_t>(ConNombre(clave, fuente).size());
}

// p is the origin of the local frame, so the nearest point is the origin's projection on a-b. With
// a = (-30, 40) and b = (70, 40), u = 3000 / 10000 = 0.3, the nearest point is (0, 40) and the
// distance 40 m. Requires s + 1 to be a valid point index.
double TNomenclator::DistanciaCalle(const TCalleN& c, const TPuntoCoord& p, size_t s, double* t) const {
  const TXY a = NomenclatorLocal(c.puntos[s], p), b = NomenclatorLocal(c.puntos[s + 1], p);
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A segment of zero length would divide by zero; its start point is measured instead.
  double u = len2 > 0 ? -(a.x * dx + a.y * dy) / len2 : 0;
  u = u < 0 ? 0 : u > 1 ? 1 : u;
  if (t) *t = u;
  return std::hypot(a.x + u * dx, a.y + u * dy);
}

namespace {

// The fraction of a street's length at (segment s, t along it).
double Fraccion(const TCalleN& c, size_t s, double t, const TPuntoCoord& ref) {
  double total = 0, along = 0;
  for (size_t i = 1; i < c.puntos.size(); i++) {
    const TXY a = NomenclatorLocal(c.puntos[i - 1], ref), b = NomenclatorLocal(c.puntos[i], ref);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Whole segments before s count in full, segment s by its part t. With lengths 100, 50, 50 and
    // s = 1, t = 0.5 the result is 125 / 200 = 0.625.
    if (i - 1 < s) along += len;
    if (i - 1 == s) along += t * len;
    total += len;
  }
  return total > 0 ? along / total : 0;
}

// Has to come before CX and CY: converting NaN or a huge value to int32_t is undefined.
bool Valido(const TPuntoCoord& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 180 && std::fabs(p.y) <= 90;
}

}  // namespace

int32_t TNomenclator::CalleCercana(const TPuntoCoord& p, double maxMetros, double* distancia, double* fraccion) const {
  // Written as a negation so that a NaN limit is refused too.
  if (!Valido(p) || !(maxMetros > 0)) return -1;
  const double cellLat = kCelda * kNomenclatorMetrosPorGrado;
  // Cells are about 1112 m tall but narrow towards the poles: at 80 degrees they are some 193 m
  // wide, so a 300 m limit needs rx = 2 with ry = 1. The floor of 1 m keeps the division below
  // sound at the poles, and 36000 columns already make a full turn.
  const double cellLon = std::max(cellLat * std::cos(p.y * kNomenclatorRad), 1.0);
  const int32_t ry = static_cast<int32_t>(std::ceil(maxMetros / cellLat));
  const int32_t rx = std::min<int32_t>(static_cast<int32_t>(std::ceil(maxMetros / cellLon)), 36000);
  const int32_t cx = CX(p.x), cy = CY(p.y);
  int32_t best = -1;
  size_t bestSeg = 0;
  // Starting at the limit with a strict comparison leaves out a street at exactly maxMetros.
  double bestD = maxMetros, bestT = 0;
  for (int32_t x = cx - rx; x <= cx + rx; x++)
    for (int32_t y = cy - ry; y <= cy + ry; y++) {
      auto it = segmentos_.find(Celda(x, y));
      if (it == segmentos_.end()) continue;
      for (const auto& e : it->second) {
        double t = 0;
        const double d = DistanciaCalle(calles[static_cast<size_t>(e.first)], p, static_cast<size_t>(e.second), &t);
        // Cells are not visited in street order, so ties go to the lower street index, as they do
        // in the linear scan. A segment met again in another cell changes nothing.
        if (d < bestD || (d == bestD && best >= 0 && e.first < best)) {
          bestD = d;
          best = e.first;
          bestSeg = static_cast<size_t>(e.second);
          bestT = t;
        }
      }
    }
  // On failure the output parameters are left untouched.
  if (best < 0) return -1;
  if (distancia) *distancia = bestD;
  if (fraccion) *fraccion = Fraccion(calles[static_cast<size_t>(best)], bestSeg, bestT, p);
  return best;
}

int32_t TNomenclator::CalleCercanaLineal(const TPuntoCoord& p, double maxMetros, double* distancia, double* fraccion) const {
  if (!Valido(p)) return -1;
  int32_t best = -1;
  size_t bestSeg = 0;
  double bestD = maxMetros, bestT = 0;
  // Streets are visited in index order, so the strict comparison below keeps the lowest index on a
  // tie.
  for (size_t i = 0; i < calles.size(); i++)
    for (size_t s = 0; s + 1 < calles[i].puntos.size(); s++) {
      double t = 0;
      const double d = DistanciaCalle(calles[i], p, s, &t);
      if (d < bestD) {
        bestD = d;
        best = static_cast<int32_t>(i);
        bestSeg = s;
        bestT = t;
      }
    }
  if (best < 0) return -1;
  if (distancia) *distancia = bestD;
  if (fraccion) *fraccion = Fraccion(calles[static_cast<size_t>(best)], bestSeg, bestT, p);
  return best;
}

std::vector<int32_t> TNomenclator::POIsCerca(const TPuntoCoord& p, double radio) const {
  std::vector<int32_t> out;
  if (!Valido(p) || !(radio > 0)) return out;
  const double cellLat = kCelda * kNomenclatorMetrosPorGrado;
  const double cellLon = std::max(cellLat * std::cos(p.y * kNomenclatorRad), 1.0);
  const int32_t ry = static_cast<int32_t>(std::ceil(radio / cellLat));
  const int32_t rx = std::min<int32_t>(static_cast<int32_t>(std::ceil(radio / cellLon)), 36000);
  const int32_t cx = CX(p.x), cy = CY(p.y);
  for (int32_t x = cx - rx; x <= cx + rx; x++)
    for (int32_t y = cy - ry; y <= cy + ry; y++) {
      auto it = celdasPOI_.find(Celda(x, y));
      if (it == celdasPOI_.end()) continue;
      // The answer is made of whole cells, in grid order. Each point of interest is filed under
      // one cell, so no index comes twice.
      for (int32_t k : it->second) out.push_back(k);
    }
  return out;
}

// The pointer leads into the ciudades vector and lasts only until that vector reallocates; an
// unknown id gives null. Pais works alike.
const TCiudadN* TNomenclator::Ciudad(int32_t id) const {
  auto it = indiceCiudad_.find(id);
  return it == indiceCiudad_.end() ? nullptr : &ciudades[static_cast<size_t>(it->second)];
}
const TPaisN* TNomenclator::Pais(int32_t id) const {
  auto it = indicePais_.find(id);
  return it == indicePais_.end() ? nullptr : &paises[static_cast<size_t>(it->second)];
}
int32_t TNomenclator::IndiceCalle(int32_t id) const {
  auto it = indiceCalle_.find(id);
  return it == indiceCalle_.end() ? -1 : it->second;
}
