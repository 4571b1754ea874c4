// Counting every allocation of a benchmark program, for benchmarks of memory: the bytes
// allocated now and the most allocated since the count was rebased. The C library's allocation
// functions are replaced by counting ones (operator new and every library allocate through
// them), so include this in exactly one source of the program.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ondrel_bench {

// Bytes allocated now and the most allocated since the last Rebase.
inline std::atomic<int64_t> g_vivos{0};
inline std::atomic<int64_t> g_pico{0};

inline void Cuenta(void* p) {
  if (!p) return;
  const int64_t n = g_vivos.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                    static_cast<int64_t>(malloc_usable_size(p));
  int64_t pico = g_pico.load();
  while (n > pico && !g_pico.compare_exchange_weak(pico, n)) {
  }
}

inline void Descuenta(void* p) {
  if (p) g_vivos.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}

// Bytes allocated now.
inline int64_t Vivos() { return g_vivos.load(); }
// The most allocated since the last Rebase.
inline int64_t Pico() { return g_pico.load(); }
// Starts a new peak from what is allocated now; returns that.
inline int64_t Rebase() {
  const int64_t n = g_vivos.load();
  g_pico.store(n);
  return n;
}

}  // namespace ondrel_bench

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) noexcept {
  void* p = __libc_malloc(n);
  ondrel_bench::Cuenta(p);
  return p;
}
void* calloc(size_t n, size_t m) noexcept {
  void* p = __libc_calloc(n, m);
  ondrel_bench::Cuenta(p);
  return p;
}
void* realloc(void* old, size_t n) noexcept {
  ondrel_bench::Descuenta(old);
  void* p = __libc_realloc(old, n);
  // A failed realloc leaves the old block where it was.
  ondrel_bench::Cuenta(p ? p : (n ? old : nullptr));
  return p;
}
void free(void* p) noexcept {
  ondrel_bench::Descuenta(p);
  __libc_free(p);
}
void* memalign(size_t a, size_t n) noexcept {
  void* p = __libc_memalign(a, n);
  ondrel_bench::Cuenta(p);
  return p;
}
void* aligned_alloc(size_t a, size_t n) noexcept { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) noexcept {
  void* p = memalign(a, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
