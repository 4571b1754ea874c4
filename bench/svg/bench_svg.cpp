// Renders the SVG fixtures through ZarnPlugIn_SVG (loaded by file name from
// beside this program, as the engine loads it) and through rsvg-convert at the
// same output size, then prints the time ratio per file.
//
// rsvg-convert runs as a process and writes a PNG, so its time includes process
// start and PNG encoding; the table shows that start-up cost separately
// (rsvg-convert --version) so the ratio can be read both ways.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ZarnPlugIn.h"

namespace {

const char* kFiles[] = {"shapes.svg", "gradients.svg", "blur.svg", "paths.svg"};
constexpr int kOutputWidth = 1024;  // every file is rendered this wide

struct Exports {
  PFN_ZarnPlugIn_Abre_Raster open = nullptr;
  PFN_ZarnPlugIn_Abre_Zona zone = nullptr;
  PFN_ZarnPlugIn_Cierra_Raster close = nullptr;
} g_svg;

std::map<std::string, double> g_seconds;  // per benchmark name: seconds per iteration

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string path(buf);
  return path.substr(0, path.rfind('/'));
}

bool LoadPlugIn() {
  const std::string path = ProgramFolder() + "/ZarnPlugIn_SVG.so";
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    std::fprintf(stderr, "bench_svg: %s\n", dlerror());
    return false;
  }
  g_svg.open = reinterpret_cast<PFN_ZarnPlugIn_Abre_Raster>(dlsym(h, "ZarnPlugIn_Abre_Raster"));
  g_svg.zone = reinterpret_cast<PFN_ZarnPlugIn_Abre_Zona>(dlsym(h, "ZarnPlugIn_Abre_Zona"));
  g_svg.close = reinterpret_cast<PFN_ZarnPlugIn_Cierra_Raster>(dlsym(h, "ZarnPlugIn_Cierra_Raster"));
  return g_svg.open && g_svg.zone && g_svg.close;
}

struct Pixels {
  TBufferBits bits;
  std::vector<unsigned char> memory;
};

void Allocate(TBufferBits* b) {
  Pixels* p = reinterpret_cast<Pixels*>(b);
  const int32_t h = b->height < 0 ? -b->height : b->height;
  p->memory.assign(static_cast<size_t>(b->width) * 4 * static_cast<size_t>(h), 0);
  b->bits = p->memory.data();
  b->stride = b->width * 4;
}

void PrintError(TCallbackTexto*, const char* text) { std::fprintf(stderr, "bench_svg: %s\n", text); }

// Opens, renders and closes one file at the output width; returns the height.
int RenderOnce(const std::string& path, const std::string& params) {
  TCallbackTexto errors{&PrintError};
  TInfoRaster info;
  std::memset(&info, 0, sizeof info);
  info.size = sizeof info;
  info.params = params.c_str();
  if (!g_svg.open(path.c_str(), &info, &errors)) return -1;
  Pixels pixels;
  std::memset(&pixels.bits, 0, sizeof pixels.bits);
  pixels.bits.version = 556;
  pixels.bits.alloc = &Allocate;
  int32_t height = -info.height;
  if (g_svg.zone(&info, 0, info.width, 0, height, 0, 0, &pixels.bits, &errors, nullptr) != 1) height = -1;
  benchmark::DoNotOptimize(pixels.memory.data());
  g_svg.close(&info);
  return height;
}

void Record(benchmark::State& state, const std::string& key, double seconds) {
  if (state.iterations() > 0) g_seconds[key] = seconds / static_cast<double>(state.iterations());
}

void BM_PlugIn(benchmark::State& state, const std::string& file) {
  const std::string path = std::string(ONDREL_SVG_FIXTURES) + "/" + file;
  const std::string params = "/x=" + std::to_string(kOutputWidth);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (RenderOnce(path, params) < 0) {
      state.SkipWithError("plug-in failed");
      return;
    }
  }
  Record(state, "PlugIn/" + file, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void BM_Rsvg(benchmark::State& state, const std::string& file) {
  const std::string path = std::string(ONDREL_SVG_FIXTURES) + "/" + file;
  const std::string cmd = std::string(RSVG_CONVERT) + " -w " + std::to_string(kOutputWidth) + " '" +
                          path + "' > /dev/null";
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("rsvg-convert failed");
      return;
    }
  }
  Record(state, "Rsvg/" + file, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void BM_RsvgStartup(benchmark::State& state) {
  const std::string cmd = std::string(RSVG_CONVERT) + " --version > /dev/null";
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("rsvg-convert failed");
      return;
    }
  }
  Record(state, "RsvgStartup", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

int main(int argc, char** argv) {
  if (!LoadPlugIn()) return 1;
  const bool haveRsvg = std::strlen(RSVG_CONVERT) > 0 && std::strstr(RSVG_CONVERT, "NOTFOUND") == nullptr;
  for (const char* file : kFiles) {
    benchmark::RegisterBenchmark((std::string("PlugIn/") + file).c_str(), BM_PlugIn, std::string(file))
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    if (haveRsvg) {
      benchmark::RegisterBenchmark((std::string("Rsvg/") + file).c_str(), BM_Rsvg, std::string(file))
          ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
  if (haveRsvg) benchmark::RegisterBenchmark("RsvgStartup", BM_RsvgStartup)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (!haveRsvg) {
    std::printf("rsvg-convert not found: no ratio\n");
    return 0;
  }
  const double startup = g_seconds.count("RsvgStartup") ? g_seconds["RsvgStartup"] : 0.0;
  std::printf("\n%-16s %12s %12s %10s %18s\n", "file", "plug-in ms", "rsvg ms", "rsvg/ours", "(rsvg-start)/ours");
  for (const char* file : kFiles) {
    const std::string f(file);
    auto ours = g_seconds.find("PlugIn/" + f), theirs = g_seconds.find("Rsvg/" + f);
    if (ours == g_seconds.end() || theirs == g_seconds.end() || ours->second <= 0.0) continue;
    std::printf("%-16s %12.3f %12.3f %10.2f %18.2f\n", file, ours->second * 1e3, theirs->second * 1e3,
                theirs->second / ours->second, (theirs->second - startup) / ours->second);
  }
  std::printf("rsvg-convert start-up alone: %.3f ms\n", startup * 1e3);
  return 0;
}
