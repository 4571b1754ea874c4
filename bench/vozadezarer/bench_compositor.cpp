// Composing the page stack the way the engine shows a dialog over two pages, at 800 x 480 and
// at 1920 x 1080: a screen page with a full-screen picture, over it a full-size page whose
// picture has a see-through band (so the page under it is painted too), the dimming veil, and
// on top a dialog page with its own picture. Each page paints its background the way a skin
// does (a bitmap drawn with the skin's transparent colour as key). Beside it, the plain memcpy
// of one frame into the back buffer. Reports frames per second and the time ratio compositor /
// memcpy at each size, with the goal: at most two memcpy of the frame, both for the kept
// picture of the pages below the dialog and when the bottom page changes every frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../BenchRatio.h"
#include "BenchEngine.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"

namespace {

void SetScreen(BenchEngine& engine, int32_t width, int32_t height) {
  engine.configuration.screenWidth = width;
  engine.configuration.screenHeight = height;
  engine.backBuffer.fAncho = static_cast<float>(width);
  engine.backBuffer.fAlto = static_cast<float>(height);
}

// A 32-bit picture of a page: a diagonal pattern of colours, opaque; with a band of the
// transparent colour across the middle third when seeThrough is set.
std::unique_ptr<TDibIG> Picture(int32_t width, int32_t height, uint32_t tint, bool seeThrough, uint32_t key) {
  auto picture = std::make_unique<TDibIG>();
  picture->Create(width, -height, 32);
  for (int32_t y = 0; y < height; y++) {
    auto* row = reinterpret_cast<uint32_t*>(picture->GetRow(y));
    const bool band = seeThrough && y >= height / 3 && y < 2 * height / 3;
    for (int32_t x = 0; x < width; x++) {
      const uint32_t c = tint ^ static_cast<uint32_t>(((x + y) >> 4) * 0x030507);
      row[x] = band ? key : (c & 0x00FFFFFFu) | 0xFF000000u;
    }
  }
  return picture;
}

struct Stack {
  BenchEngine engine;
  std::vector<std::unique_ptr<TDibIG>> pictures;
  std::vector<TVOZADEzarerElementPage*> pages;

  Stack(int32_t width, int32_t height) {
    SetScreen(engine, width, height);
    engine.paintSuspended = false;
    const uint32_t key = engine.configuration.transparentColour.ToBGRA() & 0x00FFFFFFu;
    // The screen page, the full-size page over it and the dialog (two thirds by a half).
    struct Layer {
      int32_t w, h;
      uint32_t tint;
      bool seeThrough;
      bool covers;
    } layers[] = {{width, height, 0x204060u, false, true},
                  {width, height, 0x604020u, true, false},
                  {width * 2 / 3, height / 2, 0x406020u, false, false}};
    for (const Layer& layer : layers) {
      pictures.push_back(Picture(layer.w, layer.h, layer.tint, layer.seeThrough, key));
      auto* page = new TVOZADEzarerElementPage(&engine, "benchPage");
      page->Create(&engine, page, nullptr, nullptr, nullptr);
      page->loaded = true;
      page->visible = true;
      page->loadScreenWidth = width;
      page->loadScreenHeight = height;
      page->loadTheme = engine.configuration.themeName;
      page->loadLanguage = engine.configuration.language;
      page->loadSkinScale = engine.configuration.skinScale;
      const DString name = engine.resourceManager.RegisterMemoryBitmap(pictures.back().get());
      for (TVOZADEzarerBackground& background : page->backgrounds) background.Parse(name.c_str(), &engine.resourceManager);
      page->Layout();
      page->SetBounds((width - layer.w) / 2, (height - layer.h) / 2, layer.w, layer.h);
      page->coversScreen = layer.covers;
      pages.push_back(page);
      engine.pages.Add(page);
    }
  }
  ~Stack() {
    engine.pages.Clear(false);
    for (TVOZADEzarerElementPage* page : pages) delete page;
    for (auto& picture : pictures) engine.resourceManager.UnregisterMemoryBitmap(picture.get());
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  void Frame() {
    engine.backBuffer.BeginPaintDBuffer(nullptr, nullptr, -1, 0);
    engine.Paint();
    engine.backBuffer.EndPaintDBuffer();
  }
};

// state.range(2): which page changes before every frame (0 none, 1 the bottom screen page, as
// a map under a dialog does, 2 the full-size page), so that each frame composes the pages
// again from the changed one up.
void BM_Compositor(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  const int64_t changing = state.range(2);
  Stack stack(width, height);
  stack.Frame();
  for (auto _ : state) {
    if (changing > 0) stack.pages[static_cast<size_t>(changing - 1)]->Invalidate();
    stack.Frame();
  }
  // The frame must show all three pages: the dialog and the full-size page as they are, and
  // through the band the screen page under the veil (the engine lays it over the lowest
  // page painted).
  const TDibIG& frame = stack.engine.backBuffer.GetBackBuffer();
  const uint32_t dialog = frame.GetPixelBGRA(width / 2, height / 2) & 0xFFFFFF;
  const uint32_t band = frame.GetPixelBGRA(2, height / 2) & 0xFFFFFF;
  const uint32_t over = frame.GetPixelBGRA(2, 2) & 0xFFFFFF;
  const uint32_t screen = stack.pictures[0]->GetPixelBGRA(2, height / 2) & 0xFFFFFF;
  if (stack.engine.frameCount < state.iterations() ||
      dialog != (stack.pictures[2]->GetPixelBGRA(width / 3, height / 4) & 0xFFFFFF) ||
      over != (stack.pictures[1]->GetPixelBGRA(2, 2) & 0xFFFFFF) || band == screen ||
      (band & 0xFF) != (((screen & 0xFF) * 127 + 10 * 128 + 127) / 255))
    state.SkipWithError("frames were not composed as a dialog over two pages");
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameMemcpy(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  BenchEngine engine;
  SetScreen(engine, width, height);
  std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF808080u);
  for (auto _ : state) {
    engine.backBuffer.BeginPaintDBuffer(nullptr, nullptr, -1, 0);
    TDibIG* target = engine.backBuffer.GetTarget();
    std::memcpy(target->GetPixels(), frame.data(), frame.size() * 4);
    benchmark::ClobberMemory();
    engine.backBuffer.EndPaintDBuffer();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Compositor)
    ->Args({800, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({800, 480, 1})
    ->Args({1920, 1080, 1})
    ->Args({800, 480, 2})
    ->Args({1920, 1080, 2})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemcpy)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithGoals(
      argc, argv,
      {{"BM_Compositor/800/480/0", "BM_FrameMemcpy/800/480", 2.0, "at most 2x a memcpy of the frame"},
       {"BM_Compositor/1920/1080/0", "BM_FrameMemcpy/1920/1080", 2.0, "at most 2x a memcpy of the frame"},
       {"BM_Compositor/800/480/1", "BM_FrameMemcpy/800/480", 2.0, "bottom page changing: at most 2x a memcpy"},
       {"BM_Compositor/1920/1080/1", "BM_FrameMemcpy/1920/1080", 2.0, "bottom page changing: at most 2x a memcpy"},
       {"BM_Compositor/800/480/2", "BM_FrameMemcpy/800/480", 0.0, "full-size page changing (for information)"},
       {"BM_Compositor/1920/1080/2", "BM_FrameMemcpy/1920/1080", 0.0, "full-size page changing (for information)"}});
}
