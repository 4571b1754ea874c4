// Listing a folder of 10,000 files in the file chooser: the page's "load" (the folder read
// through the file layer, the type's patterns, one row per entry, the layout), beside a plain
// directory read (readdir) and a sort of the names without regard to ASCII case. Prints the
// ratio chooser / plain read.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "../BenchRatio.h"
#include "common/TempFolder.h"
#include "elements/ElementListBox.h"
#include "engine/TestDriver.h"
#include "pages/files/PageFileOpen.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int kFiles = 10000;

// The folder, made once: 10,000 track files (names in no particular order on disk).
const TempFolder& Folder() {
  static TempFolder folder("bench_fileopen");
  static bool made = false;
  if (!made) {
    for (int i = 0; i < kFiles; i++) {
      char name[32];
      std::snprintf(name, sizeof name, "Track%05d.gpx", (i * 7919) % kFiles);
      std::ofstream(folder / name) << "x";
    }
    made = true;
  }
  return folder;
}

void BM_FileChooserListing(benchmark::State& state) {
  const std::string folder = Folder().path();
  AppDriver driver;
  bool ran = false;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn request;
    request.filtro = "Tracks|*.gpx|All|*.*";
    request.carpeta = folder.c_str();
    TArgsCallback args;
    args.archivo = &request;
    TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::FileOpen, args);
    auto* page = dynamic_cast<TPageFileOpen*>(d.UI()->GetTopPage());
    if (!page) return;
    for (auto _ : state) {
      TVOZADEzarerCommand load(nullptr, "load");
      page->OnCommand(load);
      benchmark::DoNotOptimize(page->lstElements->items.Count());
    }
    ran = page->lstElements->items.Count() == kFiles + 1;
    d.Command("cancel");
  });
  if (!ran) state.SkipWithError("the chooser did not list the folder");
}

void BM_PlainDirectoryReadAndSort(benchmark::State& state) {
  const std::string folder = Folder().path();
  for (auto _ : state) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    benchmark::DoNotOptimize(names.data());
  }
}

BENCHMARK(BM_FileChooserListing)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDirectoryReadAndSort)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv,
                                     {{"BM_FileChooserListing/iterations:20", "BM_PlainDirectoryReadAndSort"}});
}
