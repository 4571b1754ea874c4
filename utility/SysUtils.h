// Small services: the millisecond clock (replaceable by a virtual clock in tests), the
// recursive critical section with its scoped guard, the UTF-16 string handed to the system,
// the debugger query, the main-thread check and the progress monitor.
#pragma once

#include <atomic>
#include <cstdint>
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

// A virtual clock for tests: installed for its lifetime (GetTickCountAdvD then returns its
// value), starts at startMs, moves only when told to. The destructor puts back the source
// that was installed before it. Any thread may read it while one thread moves it.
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
  std::atomic<double> now_;
  const void* previous_;  // the source record installed before this clock (null: real clock)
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
  DStringMPcs(const DStringMPcs& other);
  DStringMPcs& operator=(const DStringMPcs& other);
  DStringMPcs& operator=(const DString& other);
  DStringMPcs& operator=(const char* text);
    // The library-wide lock, created on first use (thread-safe). A reader on another thread
  // takes it too while it copies the text.
  static TCriticalSectionUMB& LibraryLock();
};

// ---- Wide string ---------------------------------------------------------------------------
// Length of a UTF-16 text (0 for null).
int Dwcslen(const char16_t* text);

// UTF-16 text handed to the system: `text` is null when empty, `capacity` counts characters
// (the NUL included). Positions are UTF-16 units.
class DUString {
 public:
  DUString() = default;
  // 8-bit text of the given length (negative: up to NUL) in a code page (0, negative or 2:
  // the library default; 1200: the bytes already are UTF-16 little-endian and are copied
  // as such, length then counting bytes, up to the first NUL unit). A text converted from
  // an 8-bit code page gets a buffer of length + 20 characters.
  DUString(const char* text, int length = -1, int codePage = 0);
  // An empty text with room for capacity characters (none when capacity <= 0).
  explicit DUString(int capacity);
  DUString(const DUString& other);
  DUString& operator=(const DUString& other);
  ~DUString();

  void Asigna(const char* text, int length = -1, int codePage = 0);
  // Copies a UTF-16 text up to its NUL into a buffer of length + 10 characters; null: empty.
  void Asigna(const char16_t* text);
  DUString& operator=(const char* text);

  const char16_t* c_str() const;  // never null
  int strlen() const;
  // Writable unit; the buffer grows (zero-filled) to hold pos + 1 units and a NUL. A
  // negative pos throws "Error DString n<0", as DString does.
  char16_t& operator[](int pos);
  // First position of c at or after start (a negative start counts as 0), -1 when absent.
  int strchr(int start, char16_t c) const;
  int IndexOf(char16_t c, int start = 0) const;
  // Inserts c before pos (clipped to 0..length).
  void insertAt(int pos, char16_t c);
  // Reverses the whole text, or the units from `from` up to, not including, `to` (clipped
  // to the text), for right-to-left display.
  void ReverseFrase();
  void ReverseFrase(int from, int to);
  // For a left-to-right text containing Hebrew: each run of Hebrew characters
  // (U+0590..U+05FF), with the spaces between them, is reversed in place, so that drawn
  // left to right it reads in Hebrew order. Spaces around a run and everything outside the
  // runs (Latin words, digits, punctuation) stay where they are.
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
// Progress of a long operation: a worker thread updates the counters, the texts and the
// finished flag and checks cancel; the user-interface thread reads them (the counters and
// flags are atomics, the texts are copied under the library-wide lock).
// Marker counter values a progress page knows: (-2, -1) a process without a measure that can
// be cancelled, (-1, -1) one that can neither be measured nor cancelled.
class TMonitorProc {
 public:
  std::atomic<int32_t> done{0};
  std::atomic<int32_t> total{0};
  std::atomic<bool> finished{false};     // the process has ended
  std::atomic<bool> noAnimation{false};  // the progress page shows no busy animation
  std::atomic<bool> cancel{false};
  DStringMPcs title;
  DStringMPcs text;

  // done x 100 / total; 0 while total <= 0.
  float Porcentaje() const;
  // A copy of the process text (variable true) or of its title (false).
  DString Texto_Proceso(bool variable) const;
  // Asks the worker to stop.
  void Cancelar() { cancel = true; }
  // Whether a stop has been asked.
  bool HayStop() const { return cancel; }
};
