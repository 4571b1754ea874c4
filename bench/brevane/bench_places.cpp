// The place searches on a generated gazetteer of 1,000 cities, 100,000 streets and 100,000
// points of interest: a typed character of an address (the streets of a city) and of a place
// name (the points of interest), and a named point (the nearest street), each beside a plain
// linear scan of the same data that gives the same answer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "engine/places/Nomenclator.h"
#include "engine/places/TextoLugares.h"

namespace {

// Builds one shared gazetteer on first use, proves on its 64 stored queries that the indexed
// searches agree with the plain scans, then times each pair. G() holds the only copy, so the check
// and the benchmarks see the same data and walk the same queries from the first one. The main
// function touches G() before anything is timed, which keeps generation and indexing out of the
// measurements, and it stops before the timings when an answer differs.
const char* const kSilabas[] = {"ba", "ker", "lo", "mar", "nes", "ol", "pra", "qui", "ros", "sel",
                                "tor", "ul", "val", "wen", "xa", "yar", "zel", "an", "dun", "\xC3\xA9l"};
constexpr size_t kNumSilabas = sizeof kSilabas / sizeof *kSilabas;

// A made-up name for a number: three syllables and a suffix, different for every number.
std::string Nombre(uint32_t n, const char* suffix) {
  // The number is read as base-20 digits, lowest first: 7 gives "qui", "ba", "ba", so "Quibaba
  // town". What is left after three digits is appended, so names only carry a number from 8000 on:
  // 8000 gives "Bababa Street 1".
  std::string s;
  for (int i = 0; i < 3; i++) {
    s += kSilabas[n % kNumSilabas];
    n /= kNumSilabas;
  }
  // The cast matters for the last syllable, whose first byte may be a negative char, a value
  // toupper must not be given. In the default C locale that byte stays as it is.
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + " " + suffix + (n ? " " + std::to_string(n) : std::string());
}

struct Gazetteer {
  TNomenclator n;
  std::vector<std::string> claveCalle, clavePOI;  // upper-cased names for the linear scans
  // The query lists run in parallel: entry q of each belongs to query q, and the check walks them
  // all with one counter, so they must keep the same length.
  std::vector<std::string> prefijosCalle, prefijosPOI;
  std::vector<int32_t> ciudadConsulta;
  std::vector<TPuntoCoord> puntos;

  Gazetteer() {
    n.paises.push_back({1, DString("Velmaria"), DString("Velmaria roads")});
    // 1,000 cities on a 40 x 25 grid of 0.05 degrees; 100 streets each, on a small grid of
    // 0.004 degrees around the centre; 100 points of interest each.
    uint32_t state = 12345;
    // A linear congruential generator with a fixed start; the low 8 bits are dropped because they
    // repeat with short periods. Each draw depends on the ones before, so one more call shifts all
    // the data that follows.
    auto rnd = [&]() {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    };
    for (int32_t c = 0; c < 1000; c++) {
      TCiudadN city;
      city.id = c + 1;
      city.nombre = Nombre(static_cast<uint32_t>(c) * 7u, "town").c_str();
      city.pais = 1;
      city.centro = TPuntoCoord(-30.0 + (c % 40) * 0.05, 44.0 + (c / 40) * 0.05);
      n.ciudades.push_back(city);
      for (int32_t s = 0; s < 100; s++) {
        TCalleN street;
        street.id = c * 100 + s + 1;
        // 8,000 numbers and two suffixes allow at most 16,000 names for 100,000 streets, so
        // duplicates are certain and the order of equal names matters to the check.
        street.nombre = Nombre(rnd() % 8000, s % 2 ? "Street" : "Road").c_str();
        street.ciudad = city.id;
        // Street 37 sits in column 7, row 3: 0.008 right of the centre and 0.008 below it. A
        // city's streets stay within 0.02 of its centre, so cities 0.05 apart do not overlap.
        const double x = city.centro.x + (s % 10) * 0.004 - 0.02, y = city.centro.y + (s / 10) * 0.004 - 0.02;
        street.puntos = {TPuntoCoord(x, y), TPuntoCoord(x + 0.0035, y + 0.001), TPuntoCoord(x + 0.004, y + 0.0035)};
        street.numeroInicio = 1;
        street.numeroFin = 99;
        n.calles.push_back(street);
        TPOIN poi;
        poi.nombre = Nombre(rnd() % 60000, "Inn").c_str();
        poi.categoria = 4613;
        poi.punto = TPuntoCoord(x + 0.001, y + 0.002);
        n.pois.push_back(poi);
      }
    }
    n.Indexa();
    // Position i here is position i in n.calles; the scans and the check rely on that, so neither
    // table may be reordered alone.
    for (const auto& s : n.calles) claveCalle.push_back(lugares::Clave(s.nombre));
    for (const auto& p : n.pois) clavePOI.push_back(lugares::Clave(p.nombre));
    // Queries: the prefixes of real names, one to six characters, as a user types them.
    for (int i = 0; i < 64; i++) {
      const size_t s = rnd() % n.calles.size();
      const size_t len = 1 + i % 6;
      prefijosCalle.push_back(claveCalle[s].substr(0, len));
      // The city comes from the same street as the prefix, so every address query has at least one
      // match.
      ciudadConsulta.push_back(n.calles[s].ciudad);
      prefijosPOI.push_back(clavePOI[rnd() % clavePOI.size()].substr(0, len));
      puntos.push_back(TPuntoCoord(-30.0 + (rnd() % 200000) / 100000.0, 44.0 + (rnd() % 125000) / 100000.0));
    }
  }
};

Gazetteer& G() {
  static Gazetteer g;
  return g;
}

// The linear answer: total, the first max in order, the following characters.
struct Lineal {
  int32_t total = 0;
  std::vector<std::pair<std::string, int32_t>> primeros;
  std::set<std::string> permitidos;
};
template <class Accept>
Lineal Escanea(const std::vector<std::string>& keys, const std::string& prefix, size_t max, Accept accept) {
  Lineal r;
  for (size_t i = 0; i < keys.size(); i++) {
    // The filter runs first because it is cheap: for a city it spares the string comparison for
    // 99,900 of the 100,000 streets. A key shorter than the prefix compares unequal and is
    // skipped.
    if (!accept(i) || keys[i].compare(0, prefix.size(), prefix) != 0) continue;
    r.total++;
    r.primeros.emplace_back(keys[i], static_cast<int32_t>(i));
    // A key equal to the prefix counts as a match but has no following character to offer.
    // Characters are gathered from all matches, not just those kept below.
    if (keys[i].size() > prefix.size()) r.permitidos.insert(lugares::PrimerCaracter(keys[i], prefix.size()));
  }
  const size_t keep = std::min(max, r.primeros.size());
  // Pairs sort by name, then by position, so equal names have one definite order. With 250 matches
  // and a max of 10, only the first 10 are sorted and kept, while total stays 250.
  std::partial_sort(r.primeros.begin(), r.primeros.begin() + static_cast<long>(keep), r.primeros.end());
  r.primeros.resize(keep);
  return r;
}

void BM_AddressCharacter_Index(benchmark::State& state) {
  Gazetteer& g = G();
  size_t q = 0;
  for (auto _ : state) {
    const auto r = g.n.BuscaCalles(g.prefijosCalle[q], g.ciudadConsulta[q], 10);
    benchmark::DoNotOptimize(r.total);
    q = (q + 1) % g.prefijosCalle.size();
  }
}
BENCHMARK(BM_AddressCharacter_Index);

void BM_AddressCharacter_Linear(benchmark::State& state) {
  Gazetteer& g = G();
  size_t q = 0;
  for (auto _ : state) {
    const int32_t city = g.ciudadConsulta[q];
    const auto r = Escanea(g.claveCalle, g.prefijosCalle[q], 10, [&](size_t i) { return g.n.calles[i].ciudad == city; });
    benchmark::DoNotOptimize(r.total);
    q = (q + 1) % g.prefijosCalle.size();
  }
}
BENCHMARK(BM_AddressCharacter_Linear);

void BM_PlaceNameCharacter_Index(benchmark::State& state) {
  Gazetteer& g = G();
  size_t q = 0;
  for (auto _ : state) {
    // The two zeros have to mean no restriction, as the scan it is compared with accepts every
    // point.
    const auto r = g.n.BuscaPOIs(g.prefijosPOI[q], 0, 0, 10);
    benchmark::DoNotOptimize(r.total);
    q = (q + 1) % g.prefijosPOI.size();
  }
}
BENCHMARK(BM_PlaceNameCharacter_Index);

void BM_PlaceNameCharacter_Linear(benchmark::State& state) {
  Gazetteer& g = G();
  size_t q = 0;
  for (auto _ : state) {
    const auto r = Escanea(g.clavePOI, g.prefijosPOI[q], 10, [](size_t) { return true; });
    benchmark::DoNotOptimize(r.total);
    q = (q + 1) % g.prefijosPOI.size();
  }
}
BENCHMARK(BM_PlaceNameCharacter_Linear);

void BM_NamedPoint_Grid(benchmark::State& state) {
  Gazetteer& g = G();
  size_t q = 0;
  for (auto _ : state) {
    double d = 0, f = 0;
    benchmark::DoNotOptimize(g.n.CalleCercana(g.puntos[q], 250, &d, &f));
    q = (q + 1) % g.puntos.size();
  }
}
BENCHMARK(BM_NamedPoint_Grid);

void BM_NamedPoint_Linear(benchmark::State& state) {
  Gazetteer& g = G();
  size_t q = 0;
  for (auto _ : state) {
    double d = 0, f = 0;
    benchmark::DoNotOptimize(g.n.CalleCercanaLineal(g.puntos[q], 250, &d, &f));
    q = (q + 1) % g.puntos.size();
  }
}
BENCHMARK(BM_NamedPoint_Linear);

// The indexed answers are the linear ones (checked once before timing).
bool MismasRespuestas() {
  Gazetteer& g = G();
  for (size_t q = 0; q < g.prefijosCalle.size(); q++) {
    const int32_t city = g.ciudadConsulta[q];
    const auto a = g.n.BuscaCalles(g.prefijosCalle[q], city, 10);
    const auto b = Escanea(g.claveCalle, g.prefijosCalle[q], 10, [&](size_t i) { return g.n.calles[i].ciudad == city; });
    if (a.total != b.total || a.indices.size() != b.primeros.size()) return false;
    for (size_t i = 0; i < a.indices.size(); i++)
      if (a.indices[i] != b.primeros[i].second) return false;
    std::set<std::string> allowed;
    for (size_t i = 0; i < a.permitidos.size();) {
      // The index returns its following characters joined in one string, cut here character by
      // character; the loop advances only if each piece has at least one byte. Comparing sets
      // ignores their order.
      const std::string ch = lugares::PrimerCaracter(a.permitidos, i);
      allowed.insert(ch);
      i += ch.size();
    }
    if (allowed != b.permitidos) return false;
    const auto c = g.n.BuscaPOIs(g.prefijosPOI[q], 0, 0, 10);
    const auto e = Escanea(g.clavePOI, g.prefijosPOI[q], 10, [](size_t) { return true; });
    if (c.total != e.total) return false;
    double d1 = 0, d2 = 0, f = 0;
    // Both searches must name the same street under the same limit of 250; the distances they
    // write are not compared.
    if (g.n.CalleCercana(g.puntos[q], 250, &d1, &f) != g.n.CalleCercanaLineal(g.puntos[q], 250, &d2, &f)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("Gazetteer: %zu cities, %zu streets, %zu points of interest\n", G().n.ciudades.size(), G().n.calles.size(),
              G().n.pois.size());
  if (!MismasRespuestas()) {
    std::fprintf(stderr, "The indexed searches differ from the linear scans\n");
    return 1;
  }
  // The ratios are reported for information (no goal is set for them).
  const char* goal = "for information";
  // The pairs are given by name, so renaming a benchmark function means changing its string here
  // too.
  return ondrel_bench::RunWithGoals(argc, argv,
                                    {{"BM_AddressCharacter_Index", "BM_AddressCharacter_Linear", 0.0, goal},
                                     {"BM_PlaceNameCharacter_Index", "BM_PlaceNameCharacter_Linear", 0.0, goal},
                                     {"BM_NamedPoint_Grid", "BM_NamedPoint_Linear", 0.0, goal}});
}
