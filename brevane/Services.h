// Small services of the engine library: the busy clock, the beat, random file-name texts,
// memory-to-memory decompression, the text cursor's glyph boxes, the photo mark and the
// clipboard text.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "Values.h"

class IDC;
class TDibIG;

// ---- Busy clock ----------------------------------------------------------------------------
// A guard that shows the busy clock while slow work runs. The clock is on while at least one
// active guard exists in the process; the installed callback is told when it turns on (true)
// and off (false), on the thread whose guard changed it. Guards nest.
class TRelojTierra {
 public:
  using TCallback = void (*)(void* user, bool on);

  // An active guard counts from its construction; an inactive one only after Activa(true).
  explicit TRelojTierra(bool activa = true);
  ~TRelojTierra();
  TRelojTierra(const TRelojTierra&) = delete;
  TRelojTierra& operator=(const TRelojTierra&) = delete;

  // Makes this guard count (true) or not (false); repeated calls change nothing.
  void Activa(bool activa);
  bool EstaActiva() const { return activa_; }

  // Installs the callback and its user data (null: none). Replaces the previous one.
  static void SetCallbackRelojTierra(TCallback callback, void* user);
  // Whether the clock is on now.
  static bool RelojVisible();

 private:
  bool activa_ = false;
};

// ---- Beat ----------------------------------------------------------------------------------
// Work that another thread hands to the user-interface thread: derive, implement Execute,
// and Post an object made with new. BeatTimer, called by the UI engine on every tick on the
// user-interface thread, runs the posted work in order and deletes each object after it ran.
class TBasePostExecute {
 public:
  virtual ~TBasePostExecute() = default;
  virtual void Execute() = 0;

  // Queues work (takes ownership; null is ignored). Any thread.
  static void Post(TBasePostExecute* work);
  // Runs the work posted before this call (work posted while it runs waits for the next
  // beat). User-interface thread only.
  static void BeatTimer();
  // Periodic work on the beat: fn(user) runs at the end of every BeatTimer, on the
  // user-interface thread, until removed. Returns the hook's id (above 0). The engine's own
  // timers (the position simulation) hang here; each decides itself how often it acts.
  using THookBeat = void (*)(void* user);
  static int32_t AddBeatHook(THookBeat fn, void* user);
  static void RemoveBeatHook(int32_t id);
  // Deletes queued work without running it (shutdown).
  static void DropPending();
  static int32_t PendingCount();
};

// ---- Random texts --------------------------------------------------------------------------
class Rand {
 public:
  // count random characters from 'a'-'z' and '0'-'9': safe in any file name, and unique
  // without regard to case (paths are resolved case-insensitively). Empty for count <= 0.
  static DString RandomText(int32_t count);
};

// ---- Decompression -------------------------------------------------------------------------
// Decompresses a zlib (or gzip) stream of inputSize bytes into output, which holds
// expectedSize bytes. True only when the stream is complete and valid and inflates to exactly
// expectedSize bytes; otherwise false (the output's content is then undefined).
bool Desenzipa_MEM_MEM(const void* input, int32_t inputSize, void* output, int32_t expectedSize);

// ---- Text cursor ---------------------------------------------------------------------------
// The glyph boxes of the last text drawn with the "report glyph boxes" flag, for text
// editors that place a cursor or a selection. Process-wide; the text renderers fill it.
class TCursorTTF {
 public:
  struct Caja {
    int32_t indice = 0;    // character index in the text as the caller gave it
    uint32_t caracter = 0;  // the character (0 for the closing entry at the pen)
    TRectIG caja;          // its box in target coordinates (empty for the closing entry)
    int32_t avance = 0;    // the pen's advance in pixels
    bool resaltado = false;
  };

  // Forgets the boxes of the previous text.
  static void InitCalcCursor();
  // Records the box of one character (or the closing entry after the last one).
  static void CalcCursor(int32_t indice, uint32_t caracter, const TRectIG& caja, int32_t avance, bool resaltado);
  // The boxes recorded since the last InitCalcCursor, in order.
  static std::vector<Caja> Cajas();
};

// ---- Photo mark ----------------------------------------------------------------------------
// Draws the mark point that a bitmap stores (TDibIG::SetMarkPoint_Exif) over the bitmap where
// it was drawn: a red disc with a white ring, 7 pixels in radius.
class TFotoMark {
 public:
  // The bitmap whose mark is drawn (not owned; null: nothing is drawn).
  void SetImage(const TDibIG* bmp) { bmp_ = bmp; }
  // target: where the whole bitmap was drawn. The mark point (x, y) in bitmap pixels is
  // placed at target.left + x * target width / bitmap width, and likewise for y. Returns
  // false (drawing nothing) without a bitmap, a mark or a usable target. The pen and brush of
  // dc are restored afterwards.
  bool Pinta_Marca_Foto(IDC& dc, const TRectIG& target) const;

 private:
  const TDibIG* bmp_ = nullptr;
};

// ---- Clipboard -----------------------------------------------------------------------------
// The clipboard text: a process-wide buffer (UTF-8), or the platform's clipboard once the
// platform layer routes it there.
bool Clipboard_SetTextBuf(const char* text);
bool Clipboard_GetTextBuf(DString& text);

// The platform layer's clipboard: set(user, text) and get(user, text out). Null functions
// put the process-wide buffer back in place.
using TClipboardSetFn = bool (*)(void* user, const char* text);
using TClipboardGetFn = bool (*)(void* user, DString& text);
void Clipboard_SetRoute(TClipboardSetFn set, TClipboardGetFn get, void* user);
