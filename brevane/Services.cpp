/*
 * Gathers small services used across the program: a counted busy state, a queue of work run on a
 * beat, random texts, zlib decompression, a record of cursor boxes, a mark drawn over a photo, and
 * a clipboard that can be rerouted. The busy state, queue, cursor boxes and clipboard each live in
 * a function-local static with its own mutex, created on first use. Callbacks, posted work and
 * clipboard routes run after that mutex is released, because std::mutex is not recursive and they
 * may call back into the same service.
 */
#include "Services.h"

#include <zlib.h>

#include <climits>
#include <cstddef>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

#include "DibIG.h"
#include "IDC.h"

// ---- Busy clock ----------------------------------------------------------------------------

namespace {

// activas is the number of guards now switched on. Only its steps from 0 to 1 and from 1 to 0 are
// reported; all fields are read and written under mutex.
struct TEstadoReloj {
  std::mutex mutex;
  int32_t activas = 0;
  TRelojTierra::TCallback callback = nullptr;
  void* user = nullptr;
};

TEstadoReloj& Reloj() {
  static TEstadoReloj estado;
  return estado;
}

// Counts one guard in or out; tells the callback about a change of state. The callback runs
// outside the lock so that it may itself create guards.
void CuentaGuarda(bool entra) {
  TEstadoReloj& r = Reloj();
  TRelojTierra::TCallback callback = nullptr;
  void* user = nullptr;
  bool on = false;
  {
    std::lock_guard<std::mutex> g(r.mutex);
    if (entra) {
      // With two guards, the first takes the count to 1 and reports true; the second takes it to 2
      // and returns here.
      if (++r.activas != 1) return;
      on = true;
    } else {
      // The test for zero comes first so that the count cannot go negative; only the last guard to
      // leave goes on to report false.
      if (r.activas <= 0 || --r.activas != 0) return;
      on = false;
    }
    // Both are copied under the lock, so the callback is called with the user pointer it was
    // registered with.
    callback = r.callback;
    user = r.user;
  }
  if (callback) callback(user, on);
}

}  // namespace

TRelojTierra::TRelojTierra(bool activa) { Activa(activa); }

// Gives back the guard's share of the count; if it was already switched off, Activa returns at
// once and nothing is counted twice.
TRelojTierra::~TRelojTierra() { Activa(false); }

void TRelojTierra::Activa(bool activa) {
  // Repeating the current state does nothing, so one guard adds at most 1 to the count however
  // often it is switched on.
  if (activa == activa_) return;
  activa_ = activa;
  CuentaGuarda(activa);
}

// The new callback is not told the present state: set while guards are active, it hears only the
// next change. RelojVisible gives the state at that moment. A null callback also clears user.
void TRelojTierra::SetCallbackRelojTierra(TCallback callback, void* user) {
  TEstadoReloj& r = Reloj();
  std::lock_guard<std::mutex> g(r.mutex);
  r.callback = callback;
  r.user = callback ? user : nullptr;
}

bool TRelojTierra::RelojVisible() {
  TEstadoReloj& r = Reloj();
  std::lock_guard<std::mutex> g(r.mutex);
  return r.activas > 0;
}

// ---- Beat ----------------------------------------------------------------------------------

namespace {

// Owns the posted objects through raw pointers: whoever takes one out of cola must delete it.
// Hooks are identified by id, so the same fn and user can be registered twice and removed
// separately.
struct TColaPost {
  std::mutex mutex;
  std::deque<TBasePostExecute*> cola;
  struct Hook {
    int32_t id;
    TBasePostExecute::THookBeat fn;
    void* user;
  };
  std::vector<Hook> hooks;
  int32_t ultimoHook = 0;
  // Work a worker thread posted after the last beat (a tile that arrived while the program
  // was ending) is deleted with the queue; every worker has ended by then.
  ~TColaPost() {
    for (TBasePostExecute* work : cola) delete work;
  }
};

TColaPost& ColaPost() {
  static TColaPost cola;
  return cola;
}

}  // namespace

// Takes ownership of work, which must come from new. The caller must not touch it afterwards, as a
// beat on another thread may already have run and deleted it.
void TBasePostExecute::Post(TBasePostExecute* work) {
  if (!work) return;
  TColaPost& c = ColaPost();
  std::lock_guard<std::mutex> g(c.mutex);
  c.cola.push_back(work);
}

void TBasePostExecute::BeatTimer() {
  std::deque<TBasePostExecute*> ahora;
  {
    TColaPost& c = ColaPost();
    std::lock_guard<std::mutex> g(c.mutex);
    // Taking the whole queue in one swap lets Execute post without deadlock. Work posted meanwhile
    // waits for the next beat, so work that posts a successor cannot keep this loop going forever.
    ahora.swap(c.cola);
  }
  while (!ahora.empty()) {
    TBasePostExecute* work = ahora.front();
    ahora.pop_front();
    // Runs in posting order. Execute must not post its own object again, because it is deleted on
    // the next line.
    work->Execute();
    delete work;
  }
  // The hooks of this moment; one removed by an earlier hook of the same beat still runs
  // only when it is still registered.
  std::vector<TColaPost::Hook> hooks;
  {
    TColaPost& c = ColaPost();
    std::lock_guard<std::mutex> g(c.mutex);
    // Iterating over a copy allows hooks to add or remove hooks. One added during this beat is not
    // in the copy and first runs on the next.
    hooks = c.hooks;
  }
  for (const TColaPost::Hook& h : hooks) {
    bool vivo = false;
    {
      TColaPost& c = ColaPost();
      std::lock_guard<std::mutex> g(c.mutex);
      // If hook 1 removes hook 2, the copy still holds 2, but its id is no longer found here and
      // it is skipped.
      for (const TColaPost::Hook& x : c.hooks) vivo = vivo || x.id == h.id;
    }
    if (vivo) h.fn(h.user);
  }
}

int32_t TBasePostExecute::AddBeatHook(THookBeat fn, void* user) {
  if (!fn) return 0;
  TColaPost& c = ColaPost();
  std::lock_guard<std::mutex> g(c.mutex);
  // Ids start at 1 and go back to 1 after INT32_MAX, avoiding signed overflow. 0 is never given
  // out, as it means that a null fn was refused.
  c.ultimoHook = c.ultimoHook == INT32_MAX ? 1 : c.ultimoHook + 1;
  c.hooks.push_back({c.ultimoHook, fn, user});
  return c.ultimoHook;
}

void TBasePostExecute::RemoveBeatHook(int32_t id) {
  TColaPost& c = ColaPost();
  std::lock_guard<std::mutex> g(c.mutex);
  for (size_t i = 0; i < c.hooks.size(); i++)
    if (c.hooks[i].id == id) {
      c.hooks.erase(c.hooks.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// Deletes waiting work without executing it; hooks stay registered. The swap makes the destructors
// run outside the lock.
void TBasePostExecute::DropPending() {
  std::deque<TBasePostExecute*> fuera;
  {
    TColaPost& c = ColaPost();
    std::lock_guard<std::mutex> g(c.mutex);
    fuera.swap(c.cola);
  }
  for (TBasePostExecute* work : fuera) delete work;
}

// Work that a running beat has already taken from the queue is not included.
int32_t TBasePostExecute::PendingCount() {
  TColaPost& c = ColaPost();
  std::lock_guard<std::mutex> g(c.mutex);
  return static_cast<int32_t>(c.cola.size());
}

// ---- Random texts --------------------------------------------------------------------------

DString Rand::RandomText(int32_t count) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // One engine per thread needs no lock; it is seeded once, on the thread's first call.
  thread_local std::mt19937_64 engine{[] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }()};
  DString text;
  if (count <= 0) return text;
  // Both bounds are inclusive. sizeof counts 36 characters plus the terminator, 37, so the last
  // valid index is 35.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  char* p = text.Reserva(count + 1, false);
  if (!p) return text;
  for (int32_t i = 0; i < count; i++) p[i] = kChars[pick(engine)];
  p[count] = 0;
  return text;
}

// ---- Decompression -------------------------------------------------------------------------

bool Desenzipa_MEM_MEM(const void* input, int32_t inputSize, void* output, int32_t expectedSize) {
  // A null output is accepted only when nothing is expected.
  if (!input || inputSize <= 0 || expectedSize < 0 || (!output && expectedSize > 0)) return false;
  // Zeroing matters: inflateInit2 reads the allocator fields, and null there selects zlib's own
  // allocator.
  z_stream z{};
  // 15 + 32: a zlib or a gzip header, detected from the data.
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
  unsigned char spare = 0;
  z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(input));
  z.avail_in = static_cast<uInt>(inputSize);
  // inflate rejects a null next_out even with no room to fill, so an expected size of 0 points it
  // at spare.
  z.next_out = expectedSize > 0 ? static_cast<Bytef*>(output) : &spare;
  z.avail_out = static_cast<uInt>(expectedSize);
  int rc = inflate(&z, Z_FINISH);
  // The size must match exactly: with 100 bytes expected, a stream that ends after 80 fails.
  bool ok = rc == Z_STREAM_END && z.total_out == static_cast<uLong>(expectedSize);
  if (rc == Z_BUF_ERROR && z.avail_out == 0) {
    // The buffer is full: the stream must end right here, not produce more.
    z.next_out = &spare;
    // One spare byte tells the cases apart. With 100 expected, a stream that has only its end left
    // finishes with total_out still 100; one with more data writes byte 101 and fails. The
    // caller's buffer is not overrun.
    z.avail_out = 1;
    rc = inflate(&z, Z_FINISH);
    ok = rc == Z_STREAM_END && z.total_out == static_cast<uLong>(expectedSize);
  }
  inflateEnd(&z);
  return ok;
}

// ---- Text cursor ---------------------------------------------------------------------------

namespace {

struct TEstadoCursor {
  std::mutex mutex;
  std::vector<TCursorTTF::Caja> cajas;
};

TEstadoCursor& Cursor() {
  static TEstadoCursor estado;
  return estado;
}

}  // namespace

// Starts a new set of boxes; CalcCursor then appends to it in call order, and Cajas returns what
// has gathered since.
void TCursorTTF::InitCalcCursor() {
  TEstadoCursor& c = Cursor();
  std::lock_guard<std::mutex> g(c.mutex);
  c.cajas.clear();
}

void TCursorTTF::CalcCursor(int32_t indice, uint32_t caracter, const TRectIG& caja, int32_t avance, bool resaltado) {
  TEstadoCursor& c = Cursor();
  std::lock_guard<std::mutex> g(c.mutex);
  Caja e;
  e.indice = indice;
  e.caracter = caracter;
  e.caja = caja;
  e.avance = avance;
  e.resaltado = resaltado;
  c.cajas.push_back(e);
}

std::vector<TCursorTTF::Caja> TCursorTTF::Cajas() {
  TEstadoCursor& c = Cursor();
  std::lock_guard<std::mutex> g(c.mutex);
  // The copy is made before the lock is released, so the caller can walk it while other threads
  // add boxes.
  return c.cajas;
}

// ---- Photo mark ----------------------------------------------------------------------------

bool TFotoMark::Pinta_Marca_Foto(IDC& dc, const TRectIG& target) const {
  if (!bmp_ || bmp_->GetWidth() <= 0 || bmp_->GetAbsHeight() <= 0) return false;
  int32_t mx = 0, my = 0;
  if (!bmp_->GetMarkPoint_Exif(mx, my)) return false;
  const int64_t tw = static_cast<int64_t>(target.right) - target.left;
  const int64_t th = static_cast<int64_t>(target.bottom) - target.top;
  if (tw <= 0 || th <= 0) return false;
  const int64_t bw = bmp_->GetWidth();
  const int64_t bh = bmp_->GetAbsHeight();
  // Scales the mark from bitmap to target pixels. For a 400x300 bitmap with its mark at (100,150)
  // and target (10,20,210,170), x = 10 + 100*200/400 = 60 and y = 20 + 150*150/300 = 95. The
  // arithmetic is in 64 bits because the products can exceed 32.
  const int64_t x = target.left + static_cast<int64_t>(mx) * tw / bw;
  const int64_t y = target.top + static_cast<int64_t>(my) * th / bh;
  // Staying within half the 32-bit range makes the casts below exact and leaves room to add the
  // radius to the centre.
  if (x < INT32_MIN / 2 || x > INT32_MAX / 2 || y < INT32_MIN / 2 || y > INT32_MAX / 2) return false;

  // Read before drawing, since the mark replaces the caller's pen and brush.
  const TColorIG pen = dc.GetPenColor();
  const int32_t penWidth = dc.GetPenWidth();
  const TColorIG brush = dc.GetBrushColor();
  const bool hatch = dc.IsHatchBrush();
  dc.SetBrush(TColorIG(255, 0, 0));
  dc.CircleSolid(static_cast<int32_t>(x), static_cast<int32_t>(y), 6);
  dc.SetPen(TColorIG(255, 255, 255), 2);
  // Drawn after the disc, so the white ring lies over its edge.
  dc.Circle(static_cast<int32_t>(x), static_cast<int32_t>(y), 7);
  dc.SetPen(pen, penWidth);
  if (hatch)
    dc.SetHatchBrush(brush, IDC_HS_FDIAGONAL);
  else
    dc.SetBrush(brush);
  return true;
}

// ---- Clipboard -----------------------------------------------------------------------------

namespace {

// texto serves a direction only while it has no route. With just set routed, reading still returns
// texto, which routed writes do not change.
struct TEstadoClipboard {
  std::mutex mutex;
  DString texto;
  TClipboardSetFn set = nullptr;
  TClipboardGetFn get = nullptr;
  void* user = nullptr;
};

TEstadoClipboard& Clipboard() {
  static TEstadoClipboard estado;
  return estado;
}

}  // namespace

bool Clipboard_SetTextBuf(const char* text) {
  TEstadoClipboard& c = Clipboard();
  std::unique_lock<std::mutex> g(c.mutex);
  if (c.set) {
    TClipboardSetFn set = c.set;
    void* user = c.user;
    // unique_lock is used because it can be released early, before the route runs.
    g.unlock();
    return set(user, text ? text : "");
  }
  c.texto = text ? text : "";
  return true;
}

bool Clipboard_GetTextBuf(DString& text) {
  TEstadoClipboard& c = Clipboard();
  std::unique_lock<std::mutex> g(c.mutex);
  if (c.get) {
    TClipboardGetFn get = c.get;
    void* user = c.user;
    g.unlock();
    return get(user, text);
  }
  text = c.texto;
  // An empty stored text is reported as false, though text has been overwritten with it.
  return !text.IsEmpty();
}

// Null for both functions returns to the internal text, which still holds whatever was stored
// before the route was set.
void Clipboard_SetRoute(TClipboardSetFn set, TClipboardGetFn get, void* user) {
  TEstadoClipboard& c = Clipboard();
  std::lock_guard<std::mutex> g(c.mutex);
  c.set = set;
  c.get = get;
  c.user = (set || get) ? user : nullptr;
}
