/*
 * Supplies the clock, locking, UTF-16 text, debugger and main-thread services. Tick readers load
 * one atomic pointer to a source record and fall back to the steady clock when it is null; a
 * virtual clock installs a record pointing at itself and puts the former one back on destruction.
 * Progress texts are assigned and copied under one shared recursive lock, while the wide string
 * owns a calloc buffer that its assignments replace and its index operator grows. Main-thread
 * checks compare against an id that is set explicitly or claimed by the first caller.
 */
#include "SysUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "CodePages.h"

// ---- Clock ---------------------------------------------------------------------------------

namespace {

// Function and argument travel as one record, so swapping a single pointer can never pair one
// source's fn with another's user.
struct TickSource {
  TTickSourceFn fn;
  void* user;
};

// The installed replacement source; null means the real clock. Records are never freed
// (a reader may still hold the previous one while another thread swaps it), and an equal
// (fn, user) pair reuses its record, so their number stays small.
std::atomic<const TickSource*> g_tickSource{nullptr};

const TickSource* InternTickSource(TTickSourceFn fn, void* user) {
  // Mutex and list are heap objects that are never deleted, so they still work while static
  // destructors run.
  static std::mutex* mutex = new std::mutex();
  static auto* records = new std::vector<std::unique_ptr<TickSource>>();
  std::lock_guard<std::mutex> lock(*mutex);
  for (const auto& r : *records)
    if (r->fn == fn && r->user == user) return r.get();
  // The list holds pointers, so its growth leaves the addresses of records already handed out
  // unchanged.
  records->push_back(std::unique_ptr<TickSource>(new TickSource{fn, user}));
  return records->back().get();
}

double RealClockMs() {
  using Clock = std::chrono::steady_clock;
  // Only the call that initialises start runs the lambda and sets first, so it returns exactly 0
  // instead of a tiny elapsed time.
  bool first = false;
  static const Clock::time_point start = [&first] {
    first = true;
    return Clock::now();
  }();
  if (first) return 0.0;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

double GetTickCountAdvD() {
  // The acquire pairs with the release stores, so the record's fields are visible once its pointer
  // is.
  const TickSource* source = g_tickSource.load(std::memory_order_acquire);
  if (source) return source->fn(source->user);
  return RealClockMs();
}

uint32_t GetTickCountAdv() {
  const double ms = GetTickCountAdvD();
  // Converting a double outside the integer range is undefined: such values (only a
  // replacement source can produce them) read as 0. Negative values wrap like the counter.
  if (!(ms > -9.0e18 && ms < 9.0e18)) return 0;
  // Going through int64_t makes the wrap well defined: -1.0 becomes 4294967295 and 4294967297.5
  // becomes 1.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(ms)));
}

void SetTickCountSource(TTickSourceFn fn, void* user) {
  g_tickSource.store(fn ? InternTickSource(fn, user) : nullptr, std::memory_order_release);
}

// previous_ is read before this clock installs itself. Nested clocks must be destroyed in reverse
// order, or a destructor would reinstall the record of a clock that is already gone.
TVirtualClock::TVirtualClock(double startMs)
    : now_(startMs), previous_(g_tickSource.load(std::memory_order_acquire)) {
  SetTickCountSource(&TVirtualClock::Read, this);
}

TVirtualClock::~TVirtualClock() {
  g_tickSource.store(static_cast<const TickSource*>(previous_), std::memory_order_release);
}

void TVirtualClock::Advance(double ms) {
  // A failed exchange reloads current, so concurrent advances add up: two of 5 ms from 100 end at
  // 110.
  double current = now_.load();
  while (!now_.compare_exchange_weak(current, current + ms)) {
  }
}

void TVirtualClock::Set(double ms) { now_.store(ms); }

double TVirtualClock::Now() const { return now_.load(); }

double TVirtualClock::Read(void* self) { return static_cast<TVirtualClock*>(self)->Now(); }

// ---- Critical section ----------------------------------------------------------------------

TCriticalSectionUMBEntra::TCriticalSectionUMBEntra(const TCriticalSectionUMB& section, bool enter,
                                                   TMonitorProc* /*monitor*/)
    : section_(&section), entered_(enter) {
  if (entered_) section_->Enter();
}

TCriticalSectionUMBEntra::~TCriticalSectionUMBEntra() {
  if (entered_) section_->Leave();
}

float TMonitorProc::Porcentaje() const {
  // total is read once, so the zero test and the division use the same value even while a worker
  // changes it. The result is not clipped: 5 of 4 gives 125.
  const int32_t t = total;
  if (t <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(done.load()) * 100.0 / t);
}

DString TMonitorProc::Texto_Proceso(bool variable) const {
  // The returned DString is built before this guard is destroyed, so the text is read under the
  // lock.
  TCriticalSectionUMBEntra lock(DStringMPcs::LibraryLock());
  return DString(variable ? text : title);
}

TCriticalSectionUMB& DStringMPcs::LibraryLock() {
  static TCriticalSectionUMB* lock = new TCriticalSectionUMB();  // usable until the very end
  return *lock;
}

// The base starts empty and is assigned in the body, because a base initialiser would read other
// before the lock is held.
DStringMPcs::DStringMPcs(const DStringMPcs& other) : DString() {
  TCriticalSectionUMBEntra guard(LibraryLock());
  DString::operator=(static_cast<const DString&>(other));
}

DStringMPcs& DStringMPcs::operator=(const DStringMPcs& other) {
  return *this = static_cast<const DString&>(other);
}

DStringMPcs& DStringMPcs::operator=(const DString& other) {
  TCriticalSectionUMBEntra guard(LibraryLock());
  if (&other != this) DString::operator=(other);
  return *this;
}

DStringMPcs& DStringMPcs::operator=(const char* text) {
  TCriticalSectionUMBEntra guard(LibraryLock());
  DString::operator=(text);
  return *this;
}

// ---- Wide string ---------------------------------------------------------------------------

int Dwcslen(const char16_t* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n]) n++;
  return n;
}

namespace {

// Zero filling means that units not yet written already act as the terminator.
char16_t* AllocUnits(int n) { return static_cast<char16_t*>(std::calloc(static_cast<size_t>(n), sizeof(char16_t))); }

bool IsHebrew(char16_t c) { return c >= 0x0590 && c <= 0x05FF; }

}  // namespace

// The member initialisers have made text null by now, so the free inside Asigna has nothing to
// release.
DUString::DUString(const char* source, int length, int codePage) { Asigna(source, length, codePage); }

DUString::DUString(int capacity_) {
  if (capacity_ <= 0) return;
  text = AllocUnits(capacity_);
  capacity = capacity_;
}

DUString::DUString(const DUString& other) { Asigna(other.text); }

DUString& DUString::operator=(const DUString& other) {
  if (&other != this) Asigna(other.text);
  return *this;
}

DUString::~DUString() { std::free(text); }

DUString& DUString::operator=(const char* source) {
  Asigna(source, -1, 0);
  return *this;
}

void DUString::Asigna(const char16_t* source) {
  // The new buffer is filled before the old one is freed: the source may lie inside it.
  char16_t* fresh = nullptr;
  // A 5-unit source gets capacity 15. A null source leaves text null with capacity 0, while an
  // empty one still gets a 10-unit buffer.
  int n = 0;
  if (source) {
    n = Dwcslen(source);
    fresh = AllocUnits(n + 10);
    std::memcpy(fresh, source, static_cast<size_t>(n) * sizeof(char16_t));
  }
  std::free(text);
  text = fresh;
  capacity = source ? n + 10 : 0;
}

// Outside code page 1200 the old text is freed before source is read, so source must not point
// into this object's buffer.
void DUString::Asigna(const char* source, int length, int codePage) {
  if (codePage == 0 || codePage == 2 || codePage < 0) codePage = CODEPAGE_DEFAULT_ZARN;
  if (codePage == 1200) {
    // The bytes already are UTF-16 (little-endian); read unit by unit, as the bytes need
    // not be aligned for char16_t.
    std::vector<char16_t> units;
    if (source) {
      const auto* b = reinterpret_cast<const unsigned char*>(source);
      // A negative length reads until a NUL unit, which must then exist. An odd last byte is
      // ignored: length 5 reads the units at bytes 0 and 2.
      for (int i = 0; length < 0 || i + 1 < length; i += 2) {
        const char16_t u = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
        if (!u) break;
        units.push_back(u);
      }
    }
    units.push_back(0);
    Asigna(units.size() > 1 ? units.data() : nullptr);
    return;
  }
  std::free(text);
  text = nullptr;
  capacity = 0;
  if (!source) return;
  if (length < 0) length = static_cast<int>(std::strlen(source));
  if (length == 0) return;
  const int size = length + 20;
  char16_t* buffer = AllocUnits(size);
  const int r = ListaCodePagesZarn.MultiByteToWide(codePage, source, length, buffer, size);
  // Guarantees a terminator even if the conversion filled the whole buffer.
  buffer[size - 1] = 0;
  if (r == 0 || buffer[0] == 0) {
    std::free(buffer);
    return;
  }
  text = buffer;
  capacity = size;
}

const char16_t* DUString::c_str() const { return text ? text : u""; }

int DUString::strlen() const { return Dwcslen(text); }

// The reference points into the buffer and dies with the next growth or assignment.
char16_t& DUString::operator[](int pos) {
  if (pos < 0) throw "Error DString n<0";
  // Two units are needed, for pos and the NUL after it: with capacity 15, pos 13 fits and pos 14
  // grows the buffer to 32.
  if (pos + 2 > capacity) {
    const int fresh = pos + 2 + 16;
    char16_t* grown = AllocUnits(fresh);
    // Copies the whole capacity, not just up to the NUL, so units already written beyond it
    // survive.
    if (text) std::memcpy(grown, text, static_cast<size_t>(capacity) * sizeof(char16_t));
    std::free(text);
    text = grown;
    capacity = fresh;
  }
  return text[pos];
}

int DUString::strchr(int start, char16_t c) const {
  const int n = strlen();
  for (int i = start < 0 ? 0 : start; i < n; i++)
    if (text[i] == c) return i;
  return -1;
}

int DUString::IndexOf(char16_t c, int start) const { return strchr(start, c); }

void DUString::insertAt(int pos, char16_t c) {
  const int n = strlen();
  if (pos < 0) pos = 0;
  if (pos > n) pos = n;
  (*this)[n + 1] = 0;  // room for one more unit and the NUL
  // text is read again here because the indexing above may have moved the buffer. Inserting x at 1
  // in "abc" shifts "bc" and gives "axbc".
  std::memmove(text + pos + 1, text + pos, static_cast<size_t>(n - pos) * sizeof(char16_t));
  text[pos] = c;
  text[n + 1] = 0;
}

void DUString::ReverseFrase() { ReverseFrase(0, strlen()); }

// The range is half-open: 1 to 3 turns "abcd" into "acbd". An empty or inverted range changes
// nothing.
void DUString::ReverseFrase(int from, int to) {
  const int n = strlen();
  if (from < 0) from = 0;
  if (to > n) to = n;
  for (int a = from, b = to - 1; a < b; a++, b--) {
    const char16_t t = text[a];
    text[a] = text[b];
    text[b] = t;
  }
}

// With H1 to H4 standing for Hebrew letters, "a H1H2 H3H4 b" becomes "a H4H3 H2H1 b".
void DUString::HebrewizeTextWhenLeftToRight() {
  const int n = strlen();
  int i = 0;
  while (i < n) {
    if (!IsHebrew(text[i])) {
      i++;
      continue;
    }
    // The run ends after its last Hebrew character; spaces count only between two of them.
    int end = i + 1;
    for (int j = i + 1; j < n; j++) {
      if (IsHebrew(text[j]))
        end = j + 1;
      else if (text[j] != u' ')
        break;
    }
    ReverseFrase(i, end);
    i = end;
  }
}

// ---- Debugger and threads ------------------------------------------------------------------

namespace {

// The kernel reports the tracing process's id here, 0 when there is none. An unreadable file
// counts as not traced.
bool ReadTracerPid() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      traced = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return traced;
}

// A default id belongs to no running thread and so means that no main thread is recorded yet.
std::atomic<std::thread::id> g_mainThread{std::thread::id()};

}  // namespace

// The answer is kept for good, so a debugger attached or detached after the first call goes
// unnoticed.
bool IsDebuggerPresentAdv() {
  // -1: not computed yet. Two threads racing on the first call compute the same answer.
  static std::atomic<int> answer{-1};
  int a = answer.load(std::memory_order_acquire);
  if (a < 0) {
    a = ReadTracerPid() ? 1 : 0;
    answer.store(a, std::memory_order_release);
  }
  return a == 1;
}

void TThreadUMB::SetMainThreadNow() { g_mainThread.store(std::this_thread::get_id()); }

bool TThreadUMB::InMainThreadNow() {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id expected{};
  if (g_mainThread.compare_exchange_strong(expected, self)) return true;  // the first to ask
  // The failed exchange has loaded the recorded id into expected.
  return expected == self;
}

bool TThreadUMB::VerifyInMainThreadNow() { return InMainThreadNow(); }
