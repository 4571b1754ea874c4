// Composing a stack of three full-screen pages (the lower two seen through the upper ones, so
// all three are painted and the dimming veil is laid once) into the engine's back buffer, at
// 800 x 480 and at 1920 x 1080, beside the plain copy of a whole frame into the same back
// buffer (the drawing context's unscaled StretchDIBits). Reports frames per second and the
// time ratio compositor / frame copy at each size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../BenchRatio.h"
#include "BenchEngine.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"

namespace {

// A screen-sized page ready to paint; only the bottom one covers the screen, so the pages
// above it do not hide it.
TVOZADEzarerElementPage* MakePage(BenchEngine& engine, int32_t width, int32_t height, bool covers) {
  auto* page = new TVOZADEzarerElementPage(&engine, "benchPage");
  page->Create(&engine, page, nullptr, nullptr, nullptr);
  page->coversScreen = covers;
  page->loaded = true;
  page->loadScreenWidth = width;
  page->loadScreenHeight = height;
  page->loadTheme = engine.configuration.themeName;
  page->loadLanguage = engine.configuration.language;
  page->loadSkinScale = engine.configuration.skinScale;
  page->Layout();
  return page;
}

void SetScreen(BenchEngine& engine, int32_t width, int32_t height) {
  engine.configuration.screenWidth = width;
  engine.configuration.screenHeight = height;
  engine.backBuffer.fAncho = static_cast<float>(width);
  engine.backBuffer.fAlto = static_cast<float>(height);
}

void BM_Compositor(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  BenchEngine engine;
  SetScreen(engine, width, height);
  std::vector<TVOZADEzarerElementPage*> pages;
  for (int32_t i = 0; i < 3; i++) {
    pages.push_back(MakePage(engine, width, height, i == 0));
    engine.pages.Add(pages.back());
  }
  for (auto _ : state) {
    engine.backBuffer.BeginPaintDBuffer(nullptr, nullptr, -1, 0);
    engine.Paint();
    engine.backBuffer.EndPaintDBuffer();
  }
  // The frame must show the pages (their plain background under the veil), not an empty buffer.
  const TColorIG centre = engine.backBuffer.GetBackBuffer().GetPixel(width / 2, height / 2);
  if (engine.frameCount < state.iterations() || (centre.value & 0xFFFFFF) == 0)
    state.SkipWithError("frames were not composed");
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  engine.pages.Clear(false);
  for (TVOZADEzarerElementPage* page : pages) delete page;
}

void BM_FrameCopy(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  BenchEngine engine;
  SetScreen(engine, width, height);
  TDibIG frame;
  if (!frame.Create(width, height, 32)) {
    state.SkipWithError("no frame bitmap");
    return;
  }
  frame.Fill(TColorIG(0x808080u), 255);
  const TRectIG rect(0, 0, width, height);
  for (auto _ : state) {
    engine.backBuffer.BeginPaintDBuffer(nullptr, nullptr, -1, 0);
    engine.backBuffer.StretchDIBits(rect, rect, &frame, IDC_SRCCOPY);
    engine.backBuffer.EndPaintDBuffer();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Compositor)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopy)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv,
                                     {{"BM_Compositor/800/480", "BM_FrameCopy/800/480"},
                                      {"BM_Compositor/1920/1080", "BM_FrameCopy/1920/1080"}});
}
