// One typed key through the address search on a gazetteer of 1,000 cities and 100,000
// streets (100 per city): the street step's key (the geocoder asked for ten places, the
// result list rebuilt, the keyboard's keys enabled by the characters that follow) beside the
// geocoder call alone on the same query. Prints the ratio page / geocoder: the page's own
// share of a key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppDriver.h"
#include "../BenchRatio.h"
#include "common/TempFolder.h"
#include "controls/ElementTextBox.h"
#include "engine/Town.h"
#include "engine/places/Lugares.h"
#include "pages/search/PageMenuAddress.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

const char* const kSyllables[] = {"ba", "ker", "lo", "mar", "nes", "ol", "pra", "qui", "ros", "sel",
                                  "tor", "ul", "val", "wen", "xa", "yar", "zel", "an", "dun", "fen"};
constexpr uint32_t kSyllableCount = sizeof kSyllables / sizeof *kSyllables;

// A made-up name for a number: three syllables, capitalised, and a suffix.
std::string Name(uint32_t n, const char* suffix) {
  std::string s;
  for (int i = 0; i < 3; i++) {
    s += kSyllables[n % kSyllableCount];
    n /= kSyllableCount;
  }
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s + " " + suffix + (n ? " " + std::to_string(n) : std::string());
}

// The town data, written once: 1,000 cities on a grid, 100 streets each.
const TempFolder& Gazetteer() {
  static TempFolder folder("bench_address");
  static bool made = false;
  if (!made) {
    std::ofstream out(folder / "town.json");
    out << "{\"countries\": [{\"id\": 1, \"name\": \"Velmaria\", \"map\": \"Velmaria roads\"}],\n\"cities\": [";
    for (int c = 0; c < 1000; c++) {
      out << (c ? ",\n" : "") << "{\"id\": " << c + 1 << ", \"name\": \"" << Name(static_cast<uint32_t>(c) * 7u, "town")
          << "\", \"country\": 1, \"centre\": [" << -30.0 + (c % 40) * 0.05 << ", " << 44.0 + (c / 40) * 0.05 << "]}";
    }
    out << "],\n\"streets\": [";
    uint32_t state = 12345;
    for (int c = 0; c < 1000; c++) {
      const double cx = -30.0 + (c % 40) * 0.05, cy = 44.0 + (c / 40) * 0.05;
      for (int s = 0; s < 100; s++) {
        state = state * 1664525u + 1013904223u;
        const double x = cx + (s % 10) * 0.004 - 0.02, y = cy + (s / 10) * 0.004 - 0.02;
        out << (c || s ? ",\n" : "") << "{\"id\": " << c * 100 + s + 1 << ", \"name\": \""
            << Name((state >> 8) % 8000, s % 2 ? "Street" : "Road") << "\", \"city\": " << c + 1 << ", \"points\": [["
            << x << ", " << y << "], [" << x + 0.0035 << ", " << y + 0.001 << "]], \"numbers\": [1, 99]}";
      }
    }
    out << "],\n\"categories\": [], \"pois\": []}\n";
    made = true;
  }
  return folder;
}

// Loads the gazetteer into the running program's engine and answers the query of the street
// step: the streets of the 500th city beginning with the first letter of one of its streets.
bool LoadGazetteer(AppDriver& d, TPueblo& town, TGeoCode& city, DString& letter, DString& error) {
  const TStringNomFitx folder(Gazetteer().path().c_str());
  TVelmoraEngineInterface& e = d.App()->Engine();
  // The demo's other data (tracks, route...) beside the generated town.
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::directory_entry& f : fs::directory_iterator(e.CarpetaDatos().c_str(), ec)) {
    const std::string name = f.path().filename().string();
    if (f.is_regular_file() && name != "town.json" && name != "places.json")
      fs::copy_file(f.path(), Gazetteer().path() + "/" + name, fs::copy_options::skip_existing, ec);
  }
  if (!town.Carga(folder, error) || !e.Lugares().Carga(town, folder, error)) return false;
  const TCiudad* c = town.Ciudad(500);
  if (!c) return (error = "no city 500", false);
  city.tipo = 1;
  city.pais = "Velmaria";
  city.ciudad = c->nombre;
  city.idCiudad = c->id;
  for (const auto& s : town.Calles())
    if (s.ciudad == c->id) {
      letter = DString(std::string(1, s.nombre.c_str()[0]).c_str());
      return true;
    }
  error = "the city has no street";
  return false;
}

void BM_AddressPageKey(benchmark::State& state) {
  AppDriver driver;
  bool ran = false;
  DString error("the program did not start");
  driver.Run("", [&](AppDriver& d) {
    TPueblo town;
    TGeoCode city;
    DString letter;
    error = "";
    if (!LoadGazetteer(d, town, city, letter, error)) return;
    auto* page = new TPageMenuAddress(d.App(), "", 3);
    d.UI()->ShowPage(page);
    if (!page->txtValue) return;
    page->place = city;
    page->searchStep = 1;
    d.Command("refreshSearchType");
    for (auto _ : state) {
      page->txtValue->value = "";
      page->OnKeyTyped(letter);
      benchmark::DoNotOptimize(page->results.Count());
    }
    ran = page->results.Count() > 0;
    d.Command("cancel");
    d.Command("cancel");
  });
  if (!ran) state.SkipWithError(error.IsEmpty() ? "the page found no street" : error.c_str());
}

void BM_GeocoderAlone(benchmark::State& state) {
  AppDriver driver;
  bool ran = false;
  DString error("the program did not start");
  driver.Run("", [&](AppDriver& d) {
    TPueblo town;
    TGeoCode city;
    DString letter;
    error = "";
    if (!LoadGazetteer(d, town, city, letter, error)) return;
    TVelmoraEngineInterface& e = d.App()->Engine();
    int32_t total = 0;
    for (auto _ : state) {
      TGeoCode query = city;
      query.calle = letter;
      TListaGeoCodes found;
      DString allowed;
      total = e.Geocode_a_Coords(query, found, 0, 10, allowed);
      benchmark::DoNotOptimize(found.Count());
    }
    ran = total > 0;
  });
  if (!ran) state.SkipWithError(error.IsEmpty() ? "the geocoder found no street" : error.c_str());
}

}  // namespace

BENCHMARK(BM_AddressPageKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeocoderAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv, {{"BM_AddressPageKey", "BM_GeocoderAlone"}});
}
