// The idle map's CPU beside a plain SDL window: OndrelApp starts with its main page (the map,
// the position driving along the demo route) in an 800 x 600 window on an SDL video driver
// without a screen (dummy by default), and the CPU time the whole process spends over a run of
// frames it shows is measured; then a plain SDL window of the same size shows the same number
// of frames at the same rate, through the same window surface calls, and is measured the same
// way. Both are measured by idle_probe (loaded with LD_PRELOAD), which counts the frames at
// SDL_UpdateWindowSurface. Prints each run, the medians and the ratio program / plain window
// against its goal (at most 1.5).
//
//   bench_idle [--runs N] [--frames N] [--skip-ms N] [--width N] [--height N] [--driver NAME]
//              [--app PATH]
//
// --app measures another build of the program (its skins and plug-ins beside it), so that two
// builds compare against the same plain window.
//
// The driver decides much of the plain window's cost. Under dummy, SDL waits for events by
// polling every millisecond: that polling dominates both sides and follows the machine's load,
// so the ratio is steady only on a quiet machine. Under Xvfb (DISPLAY set, --driver x11) SDL
// shows the window surface through OpenGL where it finds it (software GL under Xvfb, as a
// machine without a graphics driver has it); with SDL_FRAMEBUFFER_ACCELERATION=0 it shows it
// through X11 shared memory, the cheapest plain window, against which the program's own work
// weighs most.
//
// Run it pinned to one core (taskset -c 7 build/bench/bin/bench_idle): both sides then share
// one core as they would on a small device.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Measure {
  long frames = 0;
  double cpu = 0;   // seconds of CPU over the frames
  double wall = 0;  // seconds of wall time over the frames
  bool ok = false;
};

// Runs argv with the probe's settings and waits (two minutes at most) for its report.
Measure RunProbed(const std::vector<std::string>& argv, const fs::path& report) {
  Measure m;
  fs::remove(report);
  const pid_t pid = fork();
  if (pid < 0) return m;
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return m;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      std::fprintf(stderr, "%s: no report within two minutes\n", argv[0].c_str());
      return m;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ifstream in(report);
  m.ok = static_cast<bool>(in >> m.frames >> m.cpu >> m.wall) && m.frames > 0 && m.wall > 0;
  if (!m.ok) std::fprintf(stderr, "%s: ended (status %d) without a report\n", argv[0].c_str(), status);
  return m;
}

// The plain window: shows frames of width x height at fps through the window surface, the way
// the program's SDL backend shows its frames, until the probe ends the process.
int PlainWindow(int width, int height, double fps) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  if (!window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return 1;
  }
  // Two frames made beforehand, shown in turn.
  std::vector<uint32_t> frames[2];
  for (int f = 0; f < 2; f++) {
    frames[f].resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        frames[f][static_cast<size_t>(y) * width + x] = 0xFF000000u | static_cast<uint32_t>(((x + y + f * 16) >> 4) * 0x030507);
  }
  const auto period = std::chrono::duration<double>(1.0 / fps);
  auto next = std::chrono::steady_clock::now();
  for (long n = 0;; n++) {
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
      SDL_Event ev;
      if (left.count() <= 0) {
        while (SDL_PollEvent(&ev)) {
        }
        break;
      }
      if (SDL_WaitEventTimeout(&ev, static_cast<int>(left.count())) && ev.type == SDL_QUIT) return 0;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frames[n % 2].data(), width, height, 32, width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!target || !source) return 1;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3, width = 800, height = 600;
  long frames = 100, skipMs = 4000;
  std::string driver = "dummy", appPath;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--plain-window" && i + 3 < argc)
      return PlainWindow(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atof(argv[i + 3]));
    auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--runs") runs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--frames") frames = std::max(10L, std::atol(value().c_str()));
    else if (a == "--skip-ms") skipMs = std::max(0L, std::atol(value().c_str()));
    else if (a == "--width") width = std::atoi(value().c_str());
    else if (a == "--height") height = std::atoi(value().c_str());
    else if (a == "--driver") driver = value();
    else if (a == "--app") appPath = value();
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--frames N] [--skip-ms N] [--width N] [--height N] [--driver NAME] "
                   "[--app PATH]\n",
                   argv[0]);
      return 2;
    }
  }
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const fs::path app = appPath.empty() ? bin / "OndrelApp" : fs::path(appPath), probe = bin / "idle_probe.so";
  if (!fs::exists(app) || !fs::exists(probe)) {
    std::fprintf(stderr, "%s and %s must exist\n", app.c_str(), probe.c_str());
    return 1;
  }
  char pattern[] = "/tmp/ondrel_idle_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path temp = pattern;
  // The settings of an earlier start: a normal window of the size asked for.
  fs::create_directories(temp / "ondrel");
  std::ofstream(temp / "ondrel" / "brevane.cfg") << "window.mode=1\nwindow.width=" << width
                                                 << "\nwindow.height=" << height << "\n";
  const fs::path report = temp / "report";
  setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
  setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  setenv("LD_PRELOAD", probe.c_str(), 1);
  setenv("ONDREL_IDLE_REPORT", report.c_str(), 1);
  setenv("ONDREL_IDLE_FRAMES", std::to_string(frames).c_str(), 1);

  std::printf("Idle map of %s at %d x %d (SDL video driver %s), %ld frames per run after %ld ms:\n", app.c_str(),
              width, height, driver.c_str(), frames, skipMs);
  std::vector<double> appPerFrame, plainPerFrame, ratios, rates;
  for (int r = 0; r < runs; r++) {
    setenv("ONDREL_IDLE_SKIP_MS", std::to_string(skipMs).c_str(), 1);
    const Measure ours = RunProbed({app.string()}, report);
    if (!ours.ok) return 1;
    const double fps = static_cast<double>(ours.frames) / ours.wall;
    setenv("ONDREL_IDLE_SKIP_MS", "1000", 1);
    const Measure plain = RunProbed({(bin / "bench_idle").string(), "--plain-window", std::to_string(width),
                                     std::to_string(height), std::to_string(fps)},
                                    report);
    if (!plain.ok) return 1;
    const double a = ours.cpu / static_cast<double>(ours.frames), p = plain.cpu / static_cast<double>(plain.frames);
    std::printf("  run %d: program %.2f frames/s, %.3f ms CPU a frame; plain window %.2f frames/s, %.3f ms CPU a frame; "
                "ratio %.3f\n",
                r + 1, fps, a * 1e3, static_cast<double>(plain.frames) / plain.wall, p * 1e3, a / p);
    std::fflush(stdout);
    appPerFrame.push_back(a);
    plainPerFrame.push_back(p);
    ratios.push_back(a / p);
    rates.push_back(fps);
  }
  fs::remove_all(temp);
  const double ratio = Median(ratios);
  std::printf("\nMedians: program %.3f ms CPU a frame at %.2f frames/s, plain window %.3f ms CPU a frame "
              "(the program's own work: %.3f ms a frame)\n",
              Median(appPerFrame) * 1e3, Median(rates), Median(plainPerFrame) * 1e3,
              (Median(appPerFrame) - Median(plainPerFrame)) * 1e3);
  std::printf("Ratio program / plain window (CPU a frame) = %.3f; goal: at most 1.5x the plain window "
              "(ratio <= 1.500): %s\n",
              ratio, ratio <= 1.5 ? "met" : "NOT met");
  return 0;
}
