// Full-frame work of the drawing context on an 800 x 480 frame: the SRCCOPY StretchDIBits of
// a whole frame (the background snapshot, every frame) and the alpha-blended rectangle over
// the whole frame (the dimming below a popup), beside a plain memcpy of the same bytes.
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "DibIG.h"
#include "IDC.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;

struct Frame {
  Frame() {
    source.Create(kWidth, -kHeight, 32);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) source.SetPixelBGRA(x, y, 0xFF000000u | uint32_t(x * 7 + y * 13));
    screen.Create(kWidth, -kHeight, 32);
    screen.Fill(TColorIG(0xFFFFFFu), 255);
    dc.fAncho = kWidth;
    dc.fAlto = kHeight;
    dc.BeginPaintDBuffer(&screen);
  }
  ~Frame() { dc.EndPaintDBuffer(); }
  TDibIG source;
  TDibIG screen;
  IDCdir dc;
};

void BM_FrameCopy_StretchDIBits(benchmark::State& state) {
  Frame f;
  const TRectIG all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    f.dc.StretchDIBits(all, all, &f.source, IDC_SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_FrameCopy_StretchDIBits);

void BM_FrameDim_RectangleA(benchmark::State& state) {
  Frame f;
  f.dc.SetBrush(0x0A0A0Au);
  for (auto _ : state) {
    f.dc.RectangleA(0, 0, kWidth, kHeight, 128);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_FrameDim_RectangleA);

void BM_FrameBytes_Memcpy(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    std::memcpy(f.screen.GetPixels(), f.source.GetPixels(), size_t(kWidth) * kHeight * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_FrameBytes_Memcpy);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv,
                                     {{"BM_FrameCopy_StretchDIBits", "BM_FrameBytes_Memcpy"},
                                      {"BM_FrameDim_RectangleA", "BM_FrameBytes_Memcpy"}});
}
