// The engine's text services: forwarders to the font manager, the bitmap lookup for images in
// rich text, and the text callbacks through which the drawing context draws and measures the
// text of maps and charts in the top page's font.
#include "elements/ElementPage.h"
#include "text/FontRenderer.h"
#include "records/FontStyle.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"

namespace {

// The last value given to the store callback; the draw callback takes it as the underline
// flag. One value for the process, as the drawing context's callbacks are process-wide.
int32_t storedTextProperty = 0;

bool DrawTextCallback(void* user, IDC* dc, TColorIG colour, const TColorIG* background, const DString& text,
                      const TRectIG& rect, int32_t flags, int32_t size, int32_t orientation, int32_t, int32_t,
                      bool bold) {
  TVOZADEzarer* engine = static_cast<TVOZADEzarer*>(user);
  TVOZADEzarerElementPage* top = engine ? engine->GetTopPage() : nullptr;
  if (!top) return false;
  TVOZADEzarerFontStyle style = top->font;
  if (size > 0) style.size = size;
  style.bold = bold;
  style.underline = storedTextProperty != 0;
  style.orientation = static_cast<int16_t>(orientation);
  TRectIG target = rect;
  engine->DrawText(dc, style, colour, background, text, target, flags, -1);
  return true;
}

void MeasureTextCallback(void* user, int32_t* width, int32_t* height, const DString& text, int32_t, int32_t size,
                         int32_t, bool bold) {
  TVOZADEzarer* engine = static_cast<TVOZADEzarer*>(user);
  TVOZADEzarerElementPage* top = engine ? engine->GetTopPage() : nullptr;
  TVOZADEzarerTextSize measured;
  if (!top) {
    measured.width = -1;
    measured.height = 0;
  } else {
    TVOZADEzarerFontStyle style = top->font;
    if (size > 0) style.size = size;
    style.bold = bold;
    engine->MeasureText(measured, style, text, -1, 0);
  }
  if (width) *width = measured.width;
  if (height) *height = measured.height;
}

int32_t StoreTextCallback(void*, int32_t, int32_t value) {
  storedTextProperty = value;
  return 0;
}

TDibIG* GlyphCallback(void* user, const char* face, uint32_t code, int32_t size, TRectIG* rect, int32_t* advance,
                      int32_t* top) {
  TVOZADEzarer* engine = static_cast<TVOZADEzarer*>(user);
  if (!engine) return nullptr;
  TRectIG r;
  int32_t a = 0;
  int32_t t = 0;
  TDibIG* glyph = engine->GetGlyphBitmap(face, code, size, r, a, t);
  if (rect) *rect = r;
  if (advance) *advance = a;
  if (top) *top = t;
  return glyph;
}

}  // namespace

bool TVOZADEzarer::LoadFontFile(const char* file) { return fontManager.AddFont(file, tempPath.c_str(), ""); }

int32_t TVOZADEzarer::SnapFontSize(TVOZADEzarerFontStyle& style) {
  fontManager.SnapFontSize(style);
  return style.size;
}

void TVOZADEzarer::MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style, const DString& text,
                               int32_t maxWidth, int32_t flags) {
  fontManager.MeasureText(size, style, text, maxWidth, flags);
}

int32_t TVOZADEzarer::FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text, const TRectIG& rect,
                                  int32_t flags, int32_t maxLines) {
  return fontManager.FitFontSize(style, text, rect, flags, maxLines);
}

bool TVOZADEzarer::DrawText(IDC* dc, const TVOZADEzarerFontStyle& style, TColorIG colour, const TColorIG* background,
                            const DString& text, TRectIG& rect, int32_t flags, int32_t maxLines) {
  return fontManager.DrawText(dc, style, colour, background, text, rect, flags, maxLines);
}

int32_t TVOZADEzarer::GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text, int32_t lines,
                                    int32_t width) {
  return fontManager.GetTextHeight(style, text, lines, width);
}

TDibIG* TVOZADEzarer::GetGlyphBitmap(const char* face, uint32_t code, int32_t size, TRectIG& rect, int32_t& advance,
                                     int32_t& top) {
  return fontManager.GetGlyphBitmap(face, code, size, rect, advance, top);
}

void TVOZADEzarer::ReleaseFonts() { fontManager.Clear(); }

void TVOZADEzarer::SetTextCallbacks(bool on) {
  if (on)
    IDC::SetFontFunctionCallbacks(&DrawTextCallback, &MeasureTextCallback, &StoreTextCallback, &GlyphCallback, this);
  else
    IDC::SetFontFunctionCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TDibIG* TVOZADEzarer::FindBitmapCallback(void* engine, const char* imageName) {
  TVOZADEzarer* self = static_cast<TVOZADEzarer*>(engine);
  if (!self || !imageName) return nullptr;
  if (TVOZADEzarerElementPage* top = self->GetTopPage())
    if (TDibIG* bitmap = top->resourceManager.GetBitmap(imageName)) return bitmap;
  return self->resourceManager.GetBitmap(imageName);
}
