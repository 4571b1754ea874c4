// A probe loaded into a program with LD_PRELOAD: it counts the frames the program shows through
// SDL's window surface and measures the CPU time the whole process (every thread, user and
// system) spends over a run of them. bench_idle loads it into the program and into a plain SDL
// window alike, so both are measured the same way.
//
// Set by the one who starts the program:
//   ONDREL_IDLE_REPORT   the file the result goes to: "frames cpu_seconds wall_seconds"
//   ONDREL_IDLE_SKIP_MS  milliseconds after the first frame that are not measured (start-up)
//   ONDREL_IDLE_FRAMES   the frames measured; after the last one the process ends (exit code 0)
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct Probe {
  double first = -1;       // wall time of the first frame
  long counted = -1;       // frames measured so far; -1 while skipping
  double cpuStart = 0, wallStart = 0;

  void Frame() {
    const double now = Now();
    if (first < 0) first = now;
    if (counted < 0) {
      if ((now - first) * 1000.0 < static_cast<double>(EnvNumber("ONDREL_IDLE_SKIP_MS", 3000))) return;
      counted = 0;
      cpuStart = CpuSeconds();
      wallStart = now;
      return;
    }
    if (++counted < EnvNumber("ONDREL_IDLE_FRAMES", 100)) return;
    const double cpu = CpuSeconds() - cpuStart;
    const char* report = std::getenv("ONDREL_IDLE_REPORT");
    if (FILE* f = report ? std::fopen(report, "w") : nullptr) {
      std::fprintf(f, "%ld %.6f %.6f\n", counted, cpu, now - wallStart);
      std::fclose(f);
    }
    _exit(0);
  }
};

Probe probe;

}  // namespace

// SDL's own function, found behind this one.
extern "C" int SDL_UpdateWindowSurface(void* window) {
  using Update = int (*)(void*);
  static const Update next = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  const int result = next ? next(window) : -1;
  probe.Frame();
  return result;
}
