// The data-field pages over a layout of ten pages of eight fields each: rebuilding every page
// (what a change of the engine's data costs the open page) beside loading the page's
// description alone, inside the running program (offscreen backend). Prints the ratio
// rebuild / load.
#include <benchmark/benchmark.h>

#include <string>

#include "AppDriver.h"
#include "../BenchRatio.h"
#include "controls/ElementSliderBox.h"
#include "pages/datafields/PagePolivalentData.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The map's bar, then ten pages in the eight-field template of ordinary text fields.
std::string TenPages() {
  std::string layout = "Bar:21,47,300";
  int32_t field = 1;
  for (int32_t page = 1; page <= 10; page++) {
    layout += ";Page" + std::to_string(page) + "_11:";
    for (int32_t i = 0; i < 8; i++) {
      if (i) layout += ",";
      layout += std::to_string(field);
      field = field % 14 + 1;
    }
  }
  return layout;
}

// Runs body inside the program with the data-field pages shown over that layout.
template <class Body>
void WithPages(benchmark::State& state, Body body) {
  AppDriver driver;
  const int32_t code = driver.Run("", [&](AppDriver& d) {
    d.App()->Engine().LayoutCampos().SetValorTexto(TenPages().c_str());
    auto* page = new TPagePolivalentData(d.App());
    d.UI()->ShowPage(page);
    if (!page->boxSlider || page->boxSlider->childElements.Count() != 10)
      state.SkipWithError("the ten pages were not built");
    else
      body(d, page);
    page->ClosePage(false);
    d.UI()->CloseMarkedPages(false);
  });
  if (code != 0) state.SkipWithError("the program did not run");
}

void BM_RebuildTenPages(benchmark::State& state) {
  WithPages(state, [&](AppDriver&, TPagePolivalentData* page) {
    for (auto _ : state) {
      page->BuildPages();
      benchmark::DoNotOptimize(page->boxSlider->childElements.Count());
    }
  });
}

void BM_LoadDescription(benchmark::State& state) {
  WithPages(state, [&](AppDriver& d, TPagePolivalentData*) {
    for (auto _ : state) {
      auto* bare = new TVOZADEzarerElementPage(d.UI(), "pageBench");
      bare->LoadFromFile(d.UI(), bare, nullptr, "pagePolivalentData");
      benchmark::DoNotOptimize(bare->childElements.Count());
      bare->Detach();
      delete bare;
    }
  });
}

BENCHMARK(BM_RebuildTenPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDescription)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithGoals(
      argc, argv,
      {{"BM_RebuildTenPages", "BM_LoadDescription", 5.0,
        "rebuilding ten pages of eighty fields within five loads of the description (its thirteen templates)"}});
}
