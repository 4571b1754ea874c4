// The data tree over a root of 100,000 children beside the list box with the same 100,000
// plain rows, inside the running program (offscreen backend): loading the rows, searching
// for "ab" (the plain list hides the rows whose text lacks it), and one frame of scrolling by
// one row (the offset moves, the window repaints). Prints the ratios tree / list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AppDriver.h"
#include "../BenchRatio.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "engine/Elements.h"
#include "pages/files/PageArbolDeDatos.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int32_t kRows = 100000;

// The i-th name: every seventh one holds "ab" somewhere.
std::string Name(int32_t i) {
  char text[40];
  std::snprintf(text, sizeof text, i % 7 == 0 ? "Cabin %06d" : "Track %06d", static_cast<int>(i));
  return text;
}

// Runs body inside the program with a root of kRows children under the engine's data root
// and a tree page on it (shown, loaded).
template <class Body>
void WithTree(benchmark::State& state, Body body) {
  AppDriver driver;
  const int32_t code = driver.Run("", [&](AppDriver& d) {
    auto* root = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Bench");
    for (int32_t i = 0; i < kRows; i++) root->AnyadeHijo(new TTrack(Name(i).c_str()));
    d.App()->Engine().GetRaizDatos()->AnyadeHijo(root);
    auto* page = new TPageArbolDeDatos(d.App(), root, 0, nullptr, false, "", false);
    d.UI()->ShowPage(page);
    body(d, page, root);
    page->ClosePage(false);
    d.UI()->CloseMarkedPages(false);
  });
  if (code != 0) state.SkipWithError("the program did not run");
}

// The same page's list box with kRows plain rows (the tree's hooks off).
void FillPlain(TPageArbolDeDatos* page) {
  TVOZADEzarerElementListBox* list = page->lstItems;
  list->items.Clear(true);
  list->customDraw = false;
  list->itemPaintCallback = nullptr;
  list->afterPaintCallback = nullptr;
  for (int32_t i = 0; i < kRows; i++)
    list->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(DString(Name(i).c_str()), nullptr, i));
  page->Relayout();
}

void BM_TreeLoad(benchmark::State& state) {
  WithTree(state, [&](AppDriver&, TPageArbolDeDatos* page, TElementoGPS* root) {
    for (auto _ : state) {
      page->lstItems->items.Clear(true);
      page->LoadChildren(root, true);
      benchmark::DoNotOptimize(page->lstItems->items.Count());
    }
  });
}

void BM_ListFill(benchmark::State& state) {
  WithTree(state, [&](AppDriver&, TPageArbolDeDatos* page, TElementoGPS*) {
    for (auto _ : state) {
      FillPlain(page);
      benchmark::DoNotOptimize(page->lstItems->items.Count());
    }
  });
}

void BM_TreeSearch(benchmark::State& state) {
  WithTree(state, [&](AppDriver&, TPageArbolDeDatos* page, TElementoGPS*) {
    auto* find = dynamic_cast<TVOZADEzarerElementTextBox*>(page->txtFind);
    if (!find) return state.SkipWithError("no search box");
    find->value = "ab";
    for (auto _ : state) {
      TVOZADEzarerCommand changed(nullptr, "textFinderChanged");
      page->OnCommand(changed);
      benchmark::DoNotOptimize(page->lstItems->GetVisibleItemCount());
    }
  });
}

void BM_ListSearch(benchmark::State& state) {
  WithTree(state, [&](AppDriver&, TPageArbolDeDatos* page, TElementoGPS*) {
    for (auto _ : state) {
      FillPlain(page);
      TVOZADEzarerElementListBox* list = page->lstItems;
      for (int32_t i = 0; i < list->items.Count(); i++) {
        DString upper = list->items.At(i)->text;
        upper.A_Mayusculas(true);
        list->items.At(i)->visible = std::strstr(upper.c_str(), "AB") != nullptr;
      }
      page->Relayout();
      benchmark::DoNotOptimize(list->GetVisibleItemCount());
    }
  });
}

// One frame: the offset moves by one row and the window repaints.
void Scroll(benchmark::State& state, AppDriver& d, TPageArbolDeDatos* page) {
  TVOZADEzarerElementListBox* list = page->lstItems;
  const float step = static_cast<float>(list->GetItemHeight());
  float offset = 0;
  for (auto _ : state) {
    offset += step;
    if (offset > step * (kRows - 50)) offset = 0;
    list->scrollBar.scrollOffset = offset;
    d.UI()->Invalidate(1);
  }
}

void BM_TreeScrollFrame(benchmark::State& state) {
  WithTree(state, [&](AppDriver& d, TPageArbolDeDatos* page, TElementoGPS*) { Scroll(state, d, page); });
}

void BM_ListScrollFrame(benchmark::State& state) {
  WithTree(state, [&](AppDriver& d, TPageArbolDeDatos* page, TElementoGPS*) {
    FillPlain(page);
    Scroll(state, d, page);
  });
}

BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = ondrel_bench::RunWithRatios(
      argc, argv,
      {{"BM_TreeLoad", "BM_ListFill"}, {"BM_TreeSearch", "BM_ListSearch"}, {"BM_TreeScrollFrame", "BM_ListScrollFrame"}});
  std::printf("Goal: the tree within a few times the plain list box for loading and searching, and a scroll frame "
              "as fast as the plain list's (only the rows in view are drawn).\n");
  return result;
}
