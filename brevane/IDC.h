// IDC: the engine library's drawing context, and IDCdir, the window-bound context that the UI
// engine keeps as its back buffer.
//
// A context draws into one 32-bit BGRA TDibIG (straight alpha), its target: either its own back
// buffer (sized from fAncho x fAlto when a window frame begins) or a 32-bit bitmap handed to
// BeginPaintDBuffer. While the back buffer is still empty every primitive does nothing.
//
// Pixel conventions (GDI's; every pixel test of the program relies on them):
//   - Coordinates are integers, (0, 0) the top-left pixel of the target, y growing downwards.
//   - Filled rectangles (Rectangle, RectangleA, RectangleGradient, Rectangle_Arrodonit) cover
//     left <= x < right and top <= y < bottom: the right and bottom edges are excluded.
//   - A line covers its start point and not its end point; a line from a point to itself
//     draws nothing.
//   - A hollow rectangle (Rectangle_Vacio, Rectangle_Arrodonit_Vacio) passes through both
//     corners it is given: (left, top) and (right, bottom) are drawn.
//   - RectangleGradient runs from colour 1 to colour 2 top to bottom when its flag is false,
//     left to right when it is true; the first row (column) is exactly colour 1, the last
//     exactly colour 2.
//   - A pen of width w draws, across the line, the w pixels from w / 2 before the line on.
//   - Rectangles, lines, pixels and unscaled blits are exact (no smoothing). Circles, rounded
//     corners, polygons and the rotated and smooth blits are anti-aliased (AGG).
//   - An inverted rectangle (right < left or bottom < top; for filled shapes also an empty
//     one) draws nothing and the call answers false, with the reason in GetLastError.
//
// Colours: TColorIG 0xTTBBGGRR; the pen and brush colours are drawn at their own alpha (255
// minus the high byte), so plain literals are opaque. RectangleA and SetPixel take an explicit
// alpha that replaces the colour's own. Blending treats the target's colour as opaque (as a
// screen is): colour = destination + (source - destination) x a, and the target's alpha
// becomes a + alpha x (1 - a). An opaque draw therefore leaves alpha 255.
//
// Clipping: every primitive and every blit is cut to the target bitmap and to the clip
// rectangle on top of the clip stack; nothing is ever read outside the source bitmap or
// written outside the target, whatever rectangles are given.
//
// Threads: a context is used by one thread at a time. The stock-font store is process-wide and
// locked; the text callbacks are process-wide and are set on the user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "DibIG.h"
#include "Values.h"

class IDC;

// The raster operation of a plain copy (the only one StretchDIBits distinguishes).
constexpr uint32_t IDC_SRCCOPY = 0x00CC0020u;
// Hatch style of SetHatchBrush: lines from top-left to bottom-right every 8 pixels.
constexpr int32_t IDC_HS_FDIAGONAL = 2;

// The boundary to the platform layer: a window that shows the frames of a context. The
// platform layer implements it for its window (and keeps the last frame in tests).
class IDCWindowSurface {
 public:
  virtual ~IDCWindowSurface() = default;
  // Shows the part rect of frame on the window. frame is a 32-bit BGRA bitmap with straight
  // alpha (alpha 255 wherever something opaque was drawn); rect lies inside it. Called by
  // IDC::EndPaintDBuffer on the context's thread; the frame stays valid only for the call.
  virtual void PresentFrame(const TDibIG& frame, const TRectIG& rect) = 0;
};

// The "device context" a text renderer that draws by itself takes from Obten_hdc: the context
// to draw into, the selected font and the text settings. Owned by the IDC.
struct IDCDeviceContext {
  IDC* idc = nullptr;               // the owning context; draw through it
  const TFontIG* font = nullptr;    // the selected font; null = the context's default font
  TColorIG textColor = TColorIG(0u);
  bool transparentBackground = true;
};

// Text callbacks (SetFontFunctionCallbacks). The engine library draws and measures text only
// through them; each gets the user data given with them first.
//   draw:    (user, context, colour, background colour or null, text, rectangle, format flags,
//             size (0 or less: the caller's default), orientation (degrees), two reserved
//             values, bold) -> true when the text was drawn.
//   measure: (user, out width, out height, text, reserved, size, reserved, bold).
//   store:   (user, property, value) -> 0: a text setting for the following draws (the UI
//             engine keeps the value as the underline flag).
//   glyph:   (user, face, character code, size, out source rectangle, out advance, out top
//             offset) -> the glyph's coverage bitmap (owned by the renderer) or null.
using IDCDrawTextCallback = bool (*)(void* user, IDC* dc, TColorIG colour, const TColorIG* background,
                                     const DString& text, const TRectIG& rect, int32_t flags, int32_t size,
                                     int32_t orientation, int32_t reserved1, int32_t reserved2, bool bold);
using IDCMeasureTextCallback = void (*)(void* user, int32_t* width, int32_t* height, const DString& text,
                                        int32_t reserved1, int32_t size, int32_t reserved2, bool bold);
using IDCStoreTextCallback = int32_t (*)(void* user, int32_t property, int32_t value);
using IDCGlyphCallback = TDibIG* (*)(void* user, const char* face, uint32_t code, int32_t size, TRectIG* rect,
                                     int32_t* advance, int32_t* top);

class IDC {
 public:
  IDC();
  IDC(const IDC&) = delete;
  IDC& operator=(const IDC&) = delete;
  virtual ~IDC();

  // The size of the drawing area in pixels: the window's (set before each window frame) or
  // the bitmap's that a frame paints into. GetClientRect is (0, 0, fAncho, fAlto), truncated.
  float fAncho = 0.0f;
  float fAlto = 0.0f;
  virtual TRectIG GetClientRect() const;
  // Whether the context renders through a graphics-card surface: never here.
  virtual bool IsOpenGL() const { return false; }

  // ---- Pen and brush ----

  // The pen of lines and outlines: colour and width (1 at least). style, pattern and
  // patternCount are the design's pen style and dash pattern (callers pass 0, null, 0); every
  // pen is drawn solid.
  virtual void SetPen(TColorIG colour, int32_t width = 1, int32_t style = 0, const int32_t* pattern = nullptr,
                      int32_t patternCount = 0);
  // A solid brush for fills; ends a hatch brush.
  virtual void SetBrush(TColorIG colour);
  // A hatch brush: fills paint only the hatch lines, in colour, and leave the rest. Only
  // IDC_HS_FDIAGONAL (2) exists: pixels with (x - y) a multiple of 8. Another style is refused
  // (false) and the brush is left as it was.
  virtual bool SetHatchBrush(TColorIG colour, int32_t style);
  TColorIG GetPenColor() const { return penColor_; }
  int32_t GetPenWidth() const { return penWidth_; }
  TColorIG GetBrushColor() const { return brushColor_; }
  bool IsHatchBrush() const { return hatch_; }

  // ---- Shapes (conventions above; false for an inverted rectangle or bad arguments) ----

  // Filled with the brush (no outline).
  virtual bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool Rectangle(const TRectIG& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  // Outline in the pen through both corners.
  virtual bool Rectangle_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool Rectangle_Vacio(const TRectIG& r) { return Rectangle_Vacio(r.left, r.top, r.right, r.bottom); }
  // Filled in the brush's colour at alpha (0-255, clamped), which replaces the colour's own.
  virtual bool RectangleA(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t alpha);
  bool RectangleA(const TRectIG& r, int32_t alpha) { return RectangleA(r.left, r.top, r.right, r.bottom, alpha); }
  // Two-colour gradient (each colour with its alpha); horizontal false: top to bottom.
  virtual bool RectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorIG colour1,
                                 TColorIG colour2, bool horizontal);
  bool RectangleGradient(const TRectIG& r, TColorIG colour1, TColorIG colour2, bool horizontal) {
    return RectangleGradient(r.left, r.top, r.right, r.bottom, colour1, colour2, horizontal);
  }
  // Rounded rectangle filled with the brush and outlined in the pen inside its edges; corner
  // radius in pixels (limited to half the smaller side; 0 or less: square corners).
  virtual bool Rectangle_Arrodonit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius);
  bool Rectangle_Arrodonit(const TRectIG& r, int32_t radius) {
    return Rectangle_Arrodonit(r.left, r.top, r.right, r.bottom, radius);
  }
  // Rounded outline in the pen through both corners.
  virtual bool Rectangle_Arrodonit_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius);
  bool Rectangle_Arrodonit_Vacio(const TRectIG& r, int32_t radius) {
    return Rectangle_Arrodonit_Vacio(r.left, r.top, r.right, r.bottom, radius);
  }
  // Line in the pen from (x1, y1) up to, not including, (x2, y2).
  virtual bool Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Circle outline in the pen, centred on pixel (x, y); radius 1 at least.
  virtual bool Circle(int32_t x, int32_t y, int32_t radius);
  // Disc filled with the brush, centred on pixel (x, y); radius 1 at least.
  virtual bool CircleSolid(int32_t x, int32_t y, int32_t radius);
  // Polygon through the pixel centres of the points (closed), filled with the brush (non-zero
  // winding) and outlined in the pen; 3 points at least.
  virtual bool Polygon(const TPointIG* points, int32_t count);
  // An arrow in the pen's colour through the centre pixel (x, y), halfLength pixels from the
  // centre to either end. The tail lies at angleDegrees from the centre (measured clockwise
  // from the +x axis, screen y growing downwards) and the tip opposite it: at 90 the tail is
  // below the centre and the arrow points up, at 180 it points right. The head is headLength
  // long from the tip and headWidth across its back; its back is notched towards the tip by
  // factor x headLength on the shaft (0: a plain triangle; limited to 0-0.9). The shaft is
  // lineWidth wide (1 at least) from the tail to the head. Anti-aliased; the pen keeps its
  // width. False for non-finite or absurd values or a half-length not above 0.
  virtual bool Flecha(int32_t x, int32_t y, double halfLength, double angleDegrees, int32_t headLength,
                      int32_t headWidth, int32_t lineWidth, double factor);
  // One pixel in colour at alpha (0-255, replacing the colour's own alpha).
  virtual bool SetPixel(int32_t x, int32_t y, TColorIG colour, int32_t alpha = 255);

  // ---- Clip rectangle stack ----

  // Pushes the intersection of r with the current clip (an empty intersection clips
  // everything away until it is popped).
  virtual void PushClipRect(const TRectIG& r);
  // Removes the top clip; nothing when the stack is empty.
  virtual void PopClipRect();
  // Empties the stack: drawing is cut to the target only.
  virtual void ClearClipRect();
  // The current clip: true and the top of the stack when one is set, else false and the
  // client rectangle.
  bool GetClipRect(TRectIG& r) const;
  int32_t GetClipDepth() const { return static_cast<int32_t>(clips_.size()); }

  // ---- Blits (dst and src have exclusive right and bottom edges; src in image coordinates,
  //      y = 0 the top row whatever the bitmap's row order; scaled blits pick the nearest
  //      source pixel; false for a null or empty bitmap, an empty or inverted rectangle) ----

  // rop IDC_SRCCOPY copies the source pixels (alpha included; 24-bit and grey sources give
  // alpha 255); any other rop blends them by their own alpha.
  virtual bool StretchDIBits(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, uint32_t rop = IDC_SRCCOPY);
  // Blends by the source's alpha, leaving out the pixels whose red, green and blue equal key.
  virtual bool StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, TColorIG key);
  // The same without a colour key: only the source's own alpha.
  virtual bool StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp);
  // The options record's modes (see TAdvStetchDIBitsData): 1 colour key; 2 constant alpha;
  // 3 both; 33 drawn through data.matriz (source-bitmap to target coordinates; without one the
  // source rectangle is mapped onto dst), smoothed, by the source's alpha and the opacity;
  // 64 the source read as a grey coverage mask (255 - grey) drawn in data.maskColor at the
  // opacity; 128 smooth (filtered) stretch by the source's alpha and the opacity. The
  // transform is used by mode 33 only. Another mode: false.
  virtual bool StretchDIBits_Adv(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp,
                                 const TAdvStetchDIBitsData& data);

  // ---- Frames ----

  // Starts a window frame: the back buffer becomes a 32-bit top-down bitmap of fAncho x fAlto
  // (kept with its picture while that size stays the same; a new one is black and clear) and
  // the target of every primitive. surface receives the frame at EndPaintDBuffer (null: the
  // frame is only kept). window, mode (the back-buffer mode of the configuration) and flags
  // are recorded (GetBackBufferMode); the back buffer is 32 bits whatever the mode. False, with
  // no frame begun, when the size is below 1 x 1 or too large.
  virtual bool BeginPaintDBuffer(IDCWindowSurface* surface, void* window, int32_t mode, int32_t flags);
  // Starts a frame painted straight into bitmap (32 bits, not owned, kept alive by the caller
  // until EndPaintDBuffer), keeping its picture. False for another depth or an empty bitmap.
  virtual bool BeginPaintDBuffer(TDibIG* bitmap);
  // Ends the frame: a window frame is presented on its surface, cut to rect and the back
  // buffer; a bitmap frame hands the bitmap back (rect unused) and the back buffer becomes the
  // target again. False when no frame was begun.
  virtual bool EndPaintDBuffer(const TRectIG& rect);
  bool EndPaintDBuffer() { return EndPaintDBuffer(GetClientRect()); }
  bool IsPainting() const { return frame_ != FrameKind::None; }
  int32_t GetBackBufferMode() const { return backBufferMode_; }

  // Copies the current picture (the frame's bitmap during a bitmap frame, else the back
  // buffer) into out: 24 bits when as24Bits, else 32 bits with its alpha. source names where
  // the design took the picture from (-1 the buffer, 1 re-rendered, 2 the graphics card); the
  // buffer is the only source here. False when there is no picture.
  virtual bool SavePaintDBuffer(TDibIG* out, bool as24Bits, int32_t source);
  // Writes the current picture (32 bits) to a bitmap file, the format by its extension.
  bool SavePaintDBuffer(const char* fileName, DString* error = nullptr);

  // The bitmap primitives draw into now (the back buffer, possibly still empty, outside a
  // bitmap frame), and the back buffer.
  TDibIG* GetTarget() { return target_; }
  const TDibIG& GetBackBuffer() const { return backBuffer_; }

  // ---- Fonts and text ----

  // Stock fonts: one record per (face, size x scale, bold), the face compared without regard
  // to ASCII case; created without a context and kept for the life of the process. flags is
  // reserved (0). Returns the record's index (0 or more); -1 for an empty face.
  static int32_t CreateStockFont(const char* face, int32_t size, int32_t flags, bool bold, float scale);
  // The record of an index (stable for the life of the process), null for an unknown index.
  static TFontIG* GetStockFont(int32_t index);
  static int32_t GetStockFontCount();
  // Deselects any font: the device context's font becomes the default again.
  virtual void RestoreFont();
  // The device context for a renderer that draws by itself (owned by this context).
  IDCDeviceContext* Obten_hdc() { return &hdc_; }
  // The font size factor for a skin scale: the scale itself, so that compiled and XML pages
  // get the same font sizes.
  static float GetFontScreenScale(float scale) { return scale; }

  // Installs the process-wide text callbacks (null ones disable that service).
  static void SetFontFunctionCallbacks(IDCDrawTextCallback draw, IDCMeasureTextCallback measure,
                                       IDCStoreTextCallback store, IDCGlyphCallback glyph, void* user);
  // The user data installed with the text callbacks (null when none are installed), so that
  // an owner can take its callbacks back before it goes away.
  static void* GetFontFunctionCallbacksUser();
  // Text through the callbacks: false (nothing drawn) without a draw callback.
  virtual bool DrawText(const DString& text, const TRectIG& rect, int32_t flags, TColorIG colour,
                        const TColorIG* background, int32_t size, int32_t orientation, bool bold);
  // False, and 0 x 0, without a measure callback.
  bool MeasureText(const DString& text, int32_t size, bool bold, int32_t& width, int32_t& height);
  // 0 without a store callback.
  int32_t SetTextProperty(int32_t property, int32_t value);
  // Null without a glyph callback.
  TDibIG* GetGlyphBitmap(const char* face, uint32_t code, int32_t size, TRectIG& rect, int32_t& advance,
                         int32_t& top);

  // ---- Graphics-card and stereo modes: none here ----
  bool BeginOpenGL() { return false; }
  bool IsStereo3DDouble() const { return false; }
  void Stereo3DPrepareLeft() {}
  void Stereo3DPrepareRight() {}

  // The reason of the last call that answered false.
  const char* GetLastError() const { return lastError_.c_str(); }

 protected:
  // Records the reason of a failure and returns false.
  bool Fail(const char* reason);
  // The rectangle drawing is cut to: the target's rectangle and the clip; empty without target.
  TRectIG DrawArea() const;

 private:
  enum class FrameKind { None, Window, Bitmap };

  bool FillRect(const TRectIG& r, uint32_t bgra, uint32_t alpha, bool useHatch);
  bool DrawPenLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  bool BlitNearest(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, int32_t kind, uint32_t key,
                   int32_t opacity, TColorIG maskColour);
  bool BlitFiltered(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, const TMatriz3RodAdv& m,
                    int32_t opacity, bool nearestFallback);

  TColorIG penColor_ = TColorIG(0u);
  int32_t penWidth_ = 1;
  TColorIG brushColor_ = TColoresIG::F_White;
  bool hatch_ = false;

  std::vector<TRectIG> clips_;

  TDibIG backBuffer_;
  TDibIG* target_;  // &backBuffer_, or the bitmap of a bitmap frame (not owned)
  FrameKind frame_ = FrameKind::None;
  IDCWindowSurface* surface_ = nullptr;  // not owned
  void* window_ = nullptr;               // not owned
  int32_t backBufferMode_ = -1;
  int32_t frameFlags_ = 0;

  IDCDeviceContext hdc_;
  DString lastError_;
};

// The UI engine's back buffer: a context bound to the program's window. Its size floats start
// at 100 x 100 until the window layer sets them.
class IDCdir : public IDC {
 public:
  IDCdir();
  ~IDCdir() override;
  TRectIG GetClientRect() const override;
  bool IsOpenGL() const override { return false; }
};
