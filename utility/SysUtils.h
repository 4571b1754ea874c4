// Small services: the millisecond clock (replaceable by a virtual clock in tests), the
// recursive critical section with its scoped guard, the UTF-16 string handed to the system,
// the debugger query, the main-thread check and the progress monitor.
#pragma once

#include <cstdint>
#include <atomic>
#include <mutex>

#include "DString.h"

// ---- Clock ---------------------------------------------------------------------------------
// Milliseconds since the first call (the first call returns 0), from the monotonic clock or
// from the installed replacement source.
double GetTickCountAdvD();
// The same truncated to an unsigned 32-bit count (wraps after 2^32 ms).
uint32_t GetTickCountAdv();

// Replaces the clock source: fn(user) returns milliseconds. Null restores the real clock.
// Everything that waits or animates reads the tick through GetTickCountAdv, so tests can
// run on virtual time.
using TTickSourceFn = double (*)(void* user);
void SetTickCountSource(TTickSourceFn fn, void* user);

// A virtual clock for tests: installed for its lifetime, starts at startMs, moves only when
// told to.
class TVirtualClock {
 public:
  explicit TVirtualClock(double startMs = 0);
  ~TVirtualClock();
  TVirtualClock(const TVirtualClock&) = delete;
  TVirtualClock& operator=(const TVirtualClock&) = delete;
  void Advance(double ms);
  void Set(double ms);
  double Now() const;

 private:
  static double Read(void* self);
  double now_;
};

// ---- Critical section ----------------------------------------------------------------------
class TMonitorProc;

// Recursive for one thread.
class TCriticalSectionUMB {
 public:
  TCriticalSectionUMB() = default;
  TCriticalSectionUMB(const TCriticalSectionUMB&) = delete;
  TCriticalSectionUMB& operator=(const TCriticalSectionUMB&) = delete;
  void Enter() const { mutex_.lock(); }
  void Leave() const { mutex_.unlock(); }

 private:
  mutable std::recursive_mutex mutex_;
};

// Scoped guard: enters the section when enter is set and leaves it on destruction only
// when it entered.
class TCriticalSectionUMBEntra {
 public:
  explicit TCriticalSectionUMBEntra(const TCriticalSectionUMB& section, bool enter = true,
                                    TMonitorProc* monitor = nullptr);
  ~TCriticalSectionUMBEntra();
  TCriticalSectionUMBEntra(const TCriticalSectionUMBEntra&) = delete;
  TCriticalSectionUMBEntra& operator=(const TCriticalSectionUMBEntra&) = delete;

 private:
  const TCriticalSectionUMB* section_;
  bool entered_;
};

// A DString whose assignments run under the one library-wide lock (texts that another
// thread reads, such as progress texts).
class DStringMPcs : public DString {
 public:
  DStringMPcs() = default;
  DStringMPcs& operator=(const DString& other);
  DStringMPcs& operator=(const char* text);
  // The library-wide lock, created on first use (thread-safe).
  static TCriticalSectionUMB& LibraryLock();
};

// ---- Wide string ---------------------------------------------------------------------------
int Dwcslen(const char16_t* text);

// UTF-16 text handed to the system (null when empty).
class DUString {
 public:
  DUString() = default;
  // 8-bit text of the given length (negative: up to NUL) in a code page (0: default;
  // 1200: the bytes already are UTF-16 and are copied as such).
  DUString(const char* text, int length = -1, int codePage = 0);
  explicit DUString(int capacity);
  DUString(const DUString& other);
  DUString& operator=(const DUString& other);
  ~DUString();

  void Asigna(const char* text, int length = -1, int codePage = 0);
  void Asigna(const char16_t* text);
  DUString& operator=(const char* text);

  const char16_t* c_str() const;  // never null
  int strlen() const;
  char16_t& operator[](int pos);
  int strchr(int start, char16_t c) const;
  int IndexOf(char16_t c, int start = 0) const;
  void insertAt(int pos, char16_t c);
  void ReverseFrase();
  void ReverseFrase(int from, int to);
  void HebrewizeTextWhenLeftToRight();

  char16_t* text = nullptr;
  int32_t capacity = 0;
};

// ---- Debugger and threads ------------------------------------------------------------------
// Whether a debugger is attached (cached after the first call).
bool IsDebuggerPresentAdv();

class TThreadUMB {
 public:
  // Records the calling thread as the user-interface thread. Called once at start-up;
  // until then the first thread that asks counts as the main thread.
  static void SetMainThreadNow();
  static bool InMainThreadNow();
  // The same test as a diagnostic; callers ignore the result.
  static bool VerifyInMainThreadNow();
};

// ---- Progress monitor ----------------------------------------------------------------------
// Progress of a long file operation: the worker updates done and checks cancel; a drawing
// thread reads the texts (hence DStringMPcs).
class TMonitorProc {
 public:
  int32_t done = 0;
  int32_t total = 0;
  std::atomic<bool> cancel{false};
  DStringMPcs title;
  DStringMPcs text;
};
