// RecordingDC: a drawing context for tests that logs every drawing call with its arguments
// and then performs it like the raster context, so a test can check either the calls or the
// pixels (begin a bitmap frame to get pixels; without one only the log is kept).
//
// Each call is logged as one line: the operation's name, then its arguments in parentheses,
// separated by commas, in the order of the operation's signature:
//   integers in decimal, colours as 0xTTBBGGRR (eight hex digits), booleans as true/false,
//   rectangles as (left,top,right,bottom), bitmaps as WxHxBITS (null: "null"),
//   texts in double quotes, point lists as [(x,y),(x,y),...].
// Examples: "SetPen(0x000000FF,2,0)" (colour, width, style), "Rectangle(10,20,30,40)",
//           "StretchDIBits_Transparent((0,0,16,16),(0,0,16,16),16x-16x32,0x00FF00FF)".
// Flecha logs its real numbers with up to six significant digits:
//           "Flecha(20,20,15,90,10,10,1,0.25)".
// StretchDIBits_Adv logs mode, key, mask colour and opacity, and the transform's angle when
// it has one: "StretchDIBits_Adv((...),(...),WxHxB,33,0x00FF00FF,0x00000000,255,angle=1.571)".
#pragma once

#include <string>
#include <vector>

#include "IDC.h"

class RecordingDC : public IDC {
 public:
  RecordingDC() = default;
  ~RecordingDC() override = default;

  // The calls so far, oldest first.
  const std::vector<std::string>& Calls() const { return calls_; }
  // How many calls had that operation name.
  int Count(const char* name) const;
  // The calls whose line begins with prefix (an operation name, or a name and "(" and more).
  std::vector<std::string> CallsStartingWith(const char* prefix) const;
  // Every call on its own line.
  std::string Dump() const;
  void ClearCalls() { calls_.clear(); }

  using IDC::Rectangle;
  using IDC::Rectangle_Vacio;
  using IDC::RectangleA;
  using IDC::RectangleGradient;
  using IDC::Rectangle_Arrodonit;
  using IDC::Rectangle_Arrodonit_Vacio;
  using IDC::BeginPaintDBuffer;
  using IDC::EndPaintDBuffer;
  using IDC::SavePaintDBuffer;
  using IDC::StretchDIBits_Transparent;

  void SetPen(TColorIG colour, int32_t width = 1, int32_t style = 0, const int32_t* pattern = nullptr,
              int32_t patternCount = 0) override;
  void SetBrush(TColorIG colour) override;
  bool SetHatchBrush(TColorIG colour, int32_t style) override;
  bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  bool Rectangle_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  bool RectangleA(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t alpha) override;
  bool RectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorIG colour1,
                         TColorIG colour2, bool horizontal) override;
  bool Rectangle_Arrodonit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius) override;
  bool Rectangle_Arrodonit_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius) override;
  bool Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  bool Circle(int32_t x, int32_t y, int32_t radius) override;
  bool CircleSolid(int32_t x, int32_t y, int32_t radius) override;
  bool Polygon(const TPointIG* points, int32_t count) override;
  bool Flecha(int32_t x, int32_t y, double halfLength, double angleDegrees, int32_t headLength, int32_t headWidth,
              int32_t lineWidth, double factor) override;
  bool SetPixel(int32_t x, int32_t y, TColorIG colour, int32_t alpha = 255) override;
  void PushClipRect(const TRectIG& r) override;
  void PopClipRect() override;
  void ClearClipRect() override;
  bool StretchDIBits(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, uint32_t rop = IDC_SRCCOPY) override;
  bool StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, TColorIG key) override;
  bool StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp) override;
  bool StretchDIBits_Adv(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp,
                         const TAdvStetchDIBitsData& data) override;
  bool BeginPaintDBuffer(IDCWindowSurface* surface, void* window, int32_t mode, int32_t flags) override;
  bool BeginPaintDBuffer(TDibIG* bitmap) override;
  bool EndPaintDBuffer(const TRectIG& rect) override;
  bool SavePaintDBuffer(TDibIG* out, bool as24Bits, int32_t source) override;
  void RestoreFont() override;
  bool DrawText(const DString& text, const TRectIG& rect, int32_t flags, TColorIG colour, const TColorIG* background,
                int32_t size, int32_t orientation, bool bold) override;

 private:
  void Log(const std::string& line) { calls_.push_back(line); }
  std::vector<std::string> calls_;
};
