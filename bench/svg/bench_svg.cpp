// Renders SVG files through ZarnPlugIn_SVG (loaded by file name from beside this program, as
// the engine loads it) and through librsvg in the same process, on the same files at the same
// output size, asked for the same way: each iteration reads the file and renders the whole
// document into a new image of width x height pixels (for librsvg a cairo image surface with
// a viewport of exactly that size, which librsvg fits the document into; for the plug-in its
// "/x=" width parameter). Prints the time ratio (medians of the repetitions, CPU time) per
// case with its goal: map files (thousands of paths) at least 3x faster, the town map at 800
// and 1920 pixels wide faster, no file slower.
//
// Besides the test fixtures and the town map, a map file is generated at start: a few
// thousand roads (stroked polylines, cased), land areas (some translucent) and building
// blocks over a background, as a map tile drawn in SVG has them.
//
// As a side note only, rsvg-convert is timed as a process on the map file (its start, the
// PNG encoding and the shell included), with its start-up alone.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZarnPlugIn.h"

namespace {

constexpr int kOutputWidth = 1024;  // the generated map and the fixtures are rendered this wide
const char* kFixtures[] = {"shapes.svg", "gradients.svg", "blur.svg", "paths.svg", "path256.svg"};

struct Exports {
  PFN_ZarnPlugIn_Abre_Raster open = nullptr;
  PFN_ZarnPlugIn_Abre_Zona zone = nullptr;
  PFN_ZarnPlugIn_Cierra_Raster close = nullptr;
} g_svg;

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

// A map tile of 2000 x 2000 user units: background, land areas, building blocks and cased
// roads, from a fixed pseudo-random sequence (the same file on every run).
std::string MapFile(const std::filesystem::path& folder) {
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"2000\">\n"
      "<rect x=\"0\" y=\"0\" width=\"2000\" height=\"2000\" fill=\"#f2efe9\"/>\n";
  const char* areaColours[] = {"#c8facc", "#aad3df", "#e0dfdf", "#f5dcba", "#d6d99f"};
  for (int i = 0; i < 400; i++) {  // land areas: irregular polygons, a third translucent
    const int cx = next(2000), cy = next(2000), r = 20 + next(120);
    svg += "<path fill=\"" + std::string(areaColours[i % 5]) + "\"" + (i % 3 == 0 ? " fill-opacity=\"0.6\"" : "") +
           " d=\"M";
    for (int k = 0; k < 8; k++) {
      const double a = k * 0.785398, rr = r * (0.6 + next(40) / 100.0);
      svg += std::to_string(static_cast<int>(cx + rr * std::cos(a))) + " " +
             std::to_string(static_cast<int>(cy + rr * std::sin(a))) + (k == 0 ? " L" : " ");
    }
    svg += "Z\"/>\n";
  }
  for (int i = 0; i < 1200; i++) {  // building blocks
    const int x = next(1980), y = next(1980), w = 6 + next(30), h = 6 + next(30);
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" fill=\"#d9d0c9\" stroke=\"#c4b6ab\" stroke-width=\"0.8\"/>\n";
  }
  std::string roads;
  for (int i = 0; i < 900; i++) {  // roads: polylines, drawn twice (casing, then the road)
    std::string d = "M" + std::to_string(next(2000)) + " " + std::to_string(next(2000));
    const int points = 3 + next(8);
    int x = next(2000), y = next(2000);
    for (int k = 0; k < points; k++) {
      x += next(160) - 80;
      y += next(160) - 80;
      d += " L" + std::to_string(x) + " " + std::to_string(y);
    }
    const int width = 2 + next(10);
    svg += "<path fill=\"none\" stroke=\"#b0a89a\" stroke-linejoin=\"round\" stroke-linecap=\"round\" stroke-width=\"" +
           std::to_string(width + 2) + "\" d=\"" + d + "\"/>\n";
    roads += "<path fill=\"none\" stroke=\"" + std::string(i % 4 == 0 ? "#f7fabf" : "#ffffff") +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\" stroke-width=\"" + std::to_string(width) +
             "\" d=\"" + d + "\"/>\n";
  }
  svg += roads + "</svg>\n";
  const std::filesystem::path file = folder / "map.svg";
  std::ofstream(file, std::ios::binary) << svg;
  return file.string();
}

struct Pixels {
  TBufferBits bits;
  std::unique_ptr<unsigned char[]> memory;
};

// The host's image for the plug-in: not cleared here, as the plug-in clears every pixel
// itself (librsvg's surface is cleared once by cairo; each side pays for one clearing).
void Allocate(TBufferBits* b) {
  Pixels* p = reinterpret_cast<Pixels*>(b);
  const int32_t h = b->height < 0 ? -b->height : b->height;
  p->memory.reset(new unsigned char[static_cast<size_t>(b->width) * 4 * static_cast<size_t>(h)]);
  b->bits = p->memory.get();
  b->stride = b->width * 4;
}

void PrintError(TCallbackTexto*, const char* text) { std::fprintf(stderr, "bench_svg: %s\n", text); }

// Opens, renders and closes one file through the plug-in at the output width; returns the
// height (-1 on failure).
int RenderPlugIn(const std::string& path, int width) {
  const std::string params = "/x=" + std::to_string(width);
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
  benchmark::DoNotOptimize(pixels.memory.get());
  g_svg.close(&info);
  return height;
}

// Reads the file with librsvg and renders the whole document into a new cairo image surface
// of width x height through a viewport of that size (librsvg fits the document into it, as
// the plug-in fits it to its width). False on failure.
bool RenderLibrsvg(const std::string& path, int width, int height) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport = {0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

void BM_PlugIn(benchmark::State& state, const std::string& path, int width) {
  for (auto _ : state)
    if (RenderPlugIn(path, width) < 0) {
      state.SkipWithError("plug-in failed");
      return;
    }
}

void BM_Librsvg(benchmark::State& state, const std::string& path, int width, int height) {
  for (auto _ : state)
    if (!RenderLibrsvg(path, width, height)) {
      state.SkipWithError("librsvg failed");
      return;
    }
}

// The CPU time of each case: the median of the repetitions when there are several, else the
// single run.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration && median_.count(r.run_name.str()) == 0)
        single_[r.run_name.str()] = r.GetAdjustedCPUTime();
      else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median_[r.run_name.str()] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Cpu(const std::string& name) const {
    auto m = median_.find(name);
    if (m != median_.end()) return m->second;
    auto s = single_.find(name);
    return s != single_.end() ? s->second : 0.0;
  }

 private:
  std::map<std::string, double> median_, single_;
};

// Side note: rsvg-convert as a process on a file, and its start-up alone (empty file name).
void BM_RsvgConvertProcess(benchmark::State& state, const std::string& path) {
  const std::string cmd = path.empty() ? std::string(RSVG_CONVERT) + " --version > /dev/null"
                                       : std::string(RSVG_CONVERT) + " -w " + std::to_string(kOutputWidth) + " '" +
                                             path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("rsvg-convert failed");
      return;
    }
}

struct Case {
  std::string name;  // as printed: file and width
  std::string path;
  int width;
  double maxRatio;
  const char* goal;
};

}  // namespace

int main(int argc, char** argv) {
  if (!LoadPlugIn()) return 1;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ondrel_bench_svg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string map = MapFile(folder);
  const std::string town = std::string(ONDREL_ENGINE_DATA) + "/town.svg";
  std::vector<Case> cases = {
      {"map.svg@1024", map, kOutputWidth, 1.0 / 3.0, "a map file at least 3x faster than librsvg"},
      {"town.svg@800", town, 800, 1.0, "the town map faster than librsvg"},
      {"town.svg@1920", town, 1920, 1.0, "the town map faster than librsvg"}};
  for (const char* name : kFixtures)
    cases.push_back({std::string(name) + "@1024", std::string(ONDREL_SVG_FIXTURES) + "/" + name, kOutputWidth, 1.0,
                     "no slower than librsvg"});

  std::vector<const Case*> run;
  for (const Case& c : cases) {
    const int height = RenderPlugIn(c.path, c.width);
    if (height <= 0) {
      std::fprintf(stderr, "bench_svg: %s does not render\n", c.name.c_str());
      continue;
    }
    // Process CPU time on both sides: any worker thread of either renderer is counted.
    benchmark::RegisterBenchmark(("PlugIn/" + c.name).c_str(), BM_PlugIn, c.path, c.width)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(("Librsvg/" + c.name).c_str(), BM_Librsvg, c.path, c.width, height)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    run.push_back(&c);
  }
  const bool haveConvert = std::strlen(RSVG_CONVERT) > 0 && std::strstr(RSVG_CONVERT, "NOTFOUND") == nullptr;
  if (haveConvert) {
    benchmark::RegisterBenchmark("SideNote/RsvgConvertProcess/map.svg", BM_RsvgConvertProcess, map)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SideNote/RsvgConvertStartUp", BM_RsvgConvertProcess, std::string())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (CPU time of the plug-in / CPU time of librsvg, medians when repeated; below 1 means the "
              "plug-in is faster):\n");
  for (const Case* c : run) {
    const double ours = reporter.Cpu("PlugIn/" + c->name + "/process_time");
    const double ref = reporter.Cpu("Librsvg/" + c->name + "/process_time");
    if (ours <= 0 || ref <= 0) continue;
    const double ratio = ours / ref;
    std::printf("  %-22s = %.3f (%.2fx faster); goal: %s (ratio <= %.3f): %s\n", c->name.c_str(), ratio,
                1.0 / ratio, c->goal, c->maxRatio, ratio <= c->maxRatio ? "met" : "NOT met");
  }
  std::printf("(Side note: rsvg-convert as a process, above, includes its start-up, a shell and PNG encoding;\n"
              " it is not a reference for the goals.)\n");
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
