// The drawing context's state: pen and brush, clip stack, frames, stock fonts and the text
// callbacks. Shapes are in IDCShapes.cpp, blits in IDCBlit.cpp.
#include "IDC.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "DibIGformat.h"

namespace {

// The process-wide text callbacks.
struct TextCallbacks {
  IDCDrawTextCallback draw = nullptr;
  IDCMeasureTextCallback measure = nullptr;
  IDCStoreTextCallback store = nullptr;
  IDCGlyphCallback glyph = nullptr;
  void* user = nullptr;
};
// The table is built on first use, and every drawing context shares it, so installing callbacks
// through one changes text for all.
TextCallbacks& Callbacks() {
  static TextCallbacks callbacks;
  return callbacks;
}

// The stock-font store. Records are never removed, so the pointers handed out stay valid for
// the life of the process (a deque keeps its elements in place as it grows).
struct StockFonts {
  std::mutex lock;
  std::deque<TFontIG> fonts;
};
StockFonts& Stock() {
  static StockFonts* stock = new StockFonts;  // never destroyed: fonts may be read at exit
  return *stock;
}

// Compares byte by byte until either name ends; the last test is true only when both ended
// together, so "Arial" does not match "Arial Black".
bool SameFaceIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

}  // namespace

// The target starts at the context's own back buffer, so the drawing code can test
// target_->IsValid() without a null check first.
IDC::IDC() : target_(&backBuffer_) { hdc_.idc = this; }

IDC::~IDC() = default;

TRectIG IDC::GetClientRect() const {
  return TRectIG(0, 0, static_cast<int32_t>(fAncho), static_cast<int32_t>(fAlto));
}

// Returns false so that a caller can record the reason and leave in one statement.
bool IDC::Fail(const char* reason) {
  lastError_ = reason;
  return false;
}

// Only 32-bit targets can be drawn on; anything else gives an empty area. Testing the top clip is
// enough, because PushClipRect has already cut it to the clips below.
TRectIG IDC::DrawArea() const {
  if (!target_->IsValid() || target_->GetBits() != 32) return TRectIG();
  TRectIG area(0, 0, target_->GetWidth(), target_->GetAbsHeight());
  if (!clips_.empty() && !area.Intersecta(clips_.back())) return TRectIG();
  return area;
}

// ---- Pen and brush ----

void IDC::SetPen(TColorIG colour, int32_t width, int32_t style, const int32_t* pattern, int32_t patternCount) {
  (void)style;
  (void)pattern;
  (void)patternCount;
  penColor_ = colour;
  penWidth_ = std::max<int32_t>(width, 1);
}

void IDC::SetBrush(TColorIG colour) {
  brushColor_ = colour;
  hatch_ = false;
}

bool IDC::SetHatchBrush(TColorIG colour, int32_t style) {
  if (style != IDC_HS_FDIAGONAL) return Fail("SetHatchBrush: only the forward-diagonal hatch (2) exists");
  // Reached only for the accepted style, so a refused call leaves the previous brush in force.
  brushColor_ = colour;
  hatch_ = true;
  return true;
}

// ---- Clip stack ----

void IDC::PushClipRect(const TRectIG& r) {
  // A clip that does not meet the current one (or an inverted one) leaves nothing drawable
  // until it is popped, which is what the caller asked for.
  TRectIG clip = r;
  // Each entry is stored already cut to the one below: with x from 0 to 50 on top, pushing 40 to
  // 100 stores 40 to 50. An empty result is pushed too, so that every push still has its matching
  // pop.
  if (clip.IsEmpty() || (!clips_.empty() && !clip.Intersecta(clips_.back()))) clip = TRectIG();
  clips_.push_back(clip);
}

void IDC::PopClipRect() {
  if (!clips_.empty()) clips_.pop_back();
}

void IDC::ClearClipRect() { clips_.clear(); }

// With no clip set, r receives the whole client area and the result is false; true means that r is
// a real clip.
bool IDC::GetClipRect(TRectIG& r) const {
  if (clips_.empty()) {
    r = GetClientRect();
    return false;
  }
  r = clips_.back();
  return true;
}

// ---- Frames ----

bool IDC::BeginPaintDBuffer(IDCWindowSurface* surface, void* window, int32_t mode, int32_t flags) {
  // Frames do not nest: a window or bitmap frame must be ended before another begins.
  if (frame_ != FrameKind::None) return Fail("BeginPaintDBuffer: a frame is already being painted");
  const TRectIG client = GetClientRect();
  const int32_t w = client.Width(), h = client.Height();
  if (w < 1 || h < 1 || w > DIBIG_MAX_SIDE || h > DIBIG_MAX_SIDE)
    return Fail("BeginPaintDBuffer: the drawing area is empty or too large");
  // The buffer is kept from frame to frame and remade only when size or depth differs. Its height
  // is held negative (top-down rows), so a 640 by 480 area needs a height of -480.
  if (!backBuffer_.IsValid() || backBuffer_.GetWidth() != w || backBuffer_.GetHeight() != -h ||
      backBuffer_.GetBits() != 32) {
    DString error;
    if (!backBuffer_.Create(w, -h, 32, &error)) return Fail("BeginPaintDBuffer: the back buffer cannot be made");
  }
  // State changes only after every check has passed, so a failed begin leaves no frame open.
  surface_ = surface;
  window_ = window;
  backBufferMode_ = mode;
  frameFlags_ = flags;
  target_ = &backBuffer_;
  frame_ = FrameKind::Window;
  return true;
}

bool IDC::BeginPaintDBuffer(TDibIG* bitmap) {
  if (frame_ != FrameKind::None) return Fail("BeginPaintDBuffer: a frame is already being painted");
  if (!bitmap || !bitmap->IsValid() || bitmap->GetBits() != 32)
    return Fail("BeginPaintDBuffer: the bitmap must be a 32-bit bitmap");
  // Drawing goes straight into the caller's bitmap, which must stay alive until EndPaintDBuffer
  // lets go of it.
  target_ = bitmap;
  frame_ = FrameKind::Bitmap;
  return true;
}

bool IDC::EndPaintDBuffer(const TRectIG& rect) {
  if (frame_ == FrameKind::None) return Fail("EndPaintDBuffer: no frame was begun");
  if (frame_ == FrameKind::Window && surface_) {
    TRectIG shown = rect;
    // Only the part of rect inside the buffer is presented. When nothing overlaps, nothing is
    // shown, but the frame still ends.
    if (shown.Intersecta(TRectIG(0, 0, backBuffer_.GetWidth(), backBuffer_.GetAbsHeight())))
      surface_->PresentFrame(backBuffer_, shown);
  }
  frame_ = FrameKind::None;
  // Drops the pointer to a caller's bitmap. After a window frame the back buffer keeps its
  // picture, so SavePaintDBuffer still works.
  target_ = &backBuffer_;
  return true;
}

bool IDC::SavePaintDBuffer(TDibIG* out, bool as24Bits, int32_t source) {
  (void)source;
  if (!out) return Fail("SavePaintDBuffer: no bitmap given");
  if (!target_->IsValid()) return Fail("SavePaintDBuffer: nothing has been painted");
  DString error;
  if (!out->CopyFrom(*target_, &error)) return Fail("SavePaintDBuffer: the picture cannot be copied");
  // Converts the copy, never the target, which must stay at 32 bits to be drawable.
  if (as24Bits && !out->ConvertDIB_Bits(24)) return Fail("SavePaintDBuffer: the picture cannot be converted");
  return true;
}

bool IDC::SavePaintDBuffer(const char* fileName, DString* error) {
  TDibIGformat picture;
  if (!SavePaintDBuffer(&picture, false, -1)) {
    if (error) *error = lastError_;
    return false;
  }
  DString reason;
  if (!picture.Guarda(TStringNomFitx(fileName), &reason)) {
    lastError_ = reason;
    if (error) *error = reason;
    return false;
  }
  return true;
}

// ---- Fonts ----

int32_t IDC::CreateStockFont(const char* face, int32_t size, int32_t flags, bool bold, float scale) {
  (void)flags;
  if (!face || !face[0]) return -1;
  // Written as a negated test so that NaN also falls back to 1.
  if (!(scale > 0.0f)) scale = 1.0f;
  float scaled = static_cast<float>(size) * scale;
  // Size 12 at scale 1.5 gives 18 pixels, and size 0 gives 1. Both bounds keep the conversion to
  // an integer within range.
  if (!(scaled >= 1.0f)) scaled = 1.0f;
  if (scaled > 1.0e6f) scaled = 1.0e6f;
  const int32_t pixels = static_cast<int32_t>(scaled);
  StockFonts& stock = Stock();
  // Held over both the search and the addition, so two threads asking for the same font cannot add
  // it twice.
  std::lock_guard<std::mutex> guard(stock.lock);
  for (size_t i = 0; i < stock.fonts.size(); ++i) {
    const TFontIG& f = stock.fonts[i];
    if (f.size == pixels && f.bold == bold && SameFaceIgnoringCase(f.face.c_str(), face))
      return static_cast<int32_t>(i);
  }
  stock.fonts.emplace_back();
  // The scale is already included in pixels, so 1 is passed here to avoid applying it twice.
  stock.fonts.back().Create(face, pixels, 0, bold, 1.0f);
  return static_cast<int32_t>(stock.fonts.size() - 1);
}

// The lock covers only the lookup; the pointer outlives it because records stay in place.
TFontIG* IDC::GetStockFont(int32_t index) {
  StockFonts& stock = Stock();
  std::lock_guard<std::mutex> guard(stock.lock);
  if (index < 0 || static_cast<size_t>(index) >= stock.fonts.size()) return nullptr;
  return &stock.fonts[static_cast<size_t>(index)];
}

int32_t IDC::GetStockFontCount() {
  StockFonts& stock = Stock();
  std::lock_guard<std::mutex> guard(stock.lock);
  return static_cast<int32_t>(stock.fonts.size());
}

void IDC::RestoreFont() { hdc_.font = nullptr; }

// ---- Text through the callbacks ----

void IDC::SetFontFunctionCallbacks(IDCDrawTextCallback draw, IDCMeasureTextCallback measure,
                                   IDCStoreTextCallback store, IDCGlyphCallback glyph, void* user) {
  // Neither this nor the readers take a lock, so install the callbacks before other threads use
  // text.
  TextCallbacks& c = Callbacks();
  c.draw = draw;
  c.measure = measure;
  c.store = store;
  c.glyph = glyph;
  c.user = user;
}

void* IDC::GetFontFunctionCallbacksUser() { return Callbacks().user; }

bool IDC::DrawText(const DString& text, const TRectIG& rect, int32_t flags, TColorIG colour,
                   const TColorIG* background, int32_t size, int32_t orientation, bool bold) {
  const TextCallbacks& c = Callbacks();
  if (!c.draw) return Fail("DrawText: no text renderer is installed");
  return c.draw(c.user, this, colour, background, text, rect, flags, size, orientation, 0, 0, bold);
}

bool IDC::MeasureText(const DString& text, int32_t size, bool bold, int32_t& width, int32_t& height) {
  // Cleared first, so a caller that ignores the result reads a size of 0 by 0 when no renderer is
  // installed.
  width = 0;
  height = 0;
  const TextCallbacks& c = Callbacks();
  if (!c.measure) return Fail("MeasureText: no text renderer is installed");
  c.measure(c.user, &width, &height, text, 0, size, 0, bold);
  return true;
}

int32_t IDC::SetTextProperty(int32_t property, int32_t value) {
  const TextCallbacks& c = Callbacks();
  // A result of 0 can mean that no callback is installed or that the callback itself returned 0.
  return c.store ? c.store(c.user, property, value) : 0;
}

TDibIG* IDC::GetGlyphBitmap(const char* face, uint32_t code, int32_t size, TRectIG& rect, int32_t& advance,
                            int32_t& top) {
  const TextCallbacks& c = Callbacks();
  // On this path rect, advance and top keep whatever the caller had in them.
  if (!c.glyph) return nullptr;
  return c.glyph(c.user, face, code, size, &rect, &advance, &top);
}

// ---- IDCdir ----

IDCdir::IDCdir() {
  // Gives a non-empty client area from the start, so BeginPaintDBuffer does not refuse it for
  // being empty.
  fAncho = 100.0f;
  fAlto = 100.0f;
}

IDCdir::~IDCdir() = default;

TRectIG IDCdir::GetClientRect() const { return IDC::GetClientRect(); }
