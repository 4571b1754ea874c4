/*
 * Formats drawing calls as text, appends them to calls_ and forwards them to the base class. The
 * overrides share one path: an Args builder collects arguments, Line() yields the finished text,
 * Log stores it, and the same method of IDC runs. Storing comes first, so a call is in the log
 * even when the base returns false; that result goes back to the caller unchanged. The explicit
 * IDC:: matters: an unqualified call would dispatch to the override again and recurse without end.
 * Count, CallsStartingWith and Dump read the stored lines back.
 */
#include "RecordingDC.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds one log line: Args(name) << a << b ... .Text() gives "name(a,b,...)".
class Args {
 public:
  // The opening bracket is written here and the closing one only in Line(), so a call without
  // arguments still comes out complete, as "PopClipRect()".
  explicit Args(const char* name) : text_(name) { text_ += '('; }
  Args& Int(int64_t v) {
    Sep();
    text_ += std::to_string(v);
    return *this;
  }
  Args& Colour(TColorIG c) {
    char buf[16];
    // %X requires an unsigned int, hence the cast. Padding to eight digits keeps a zero high byte
    // visible: the value 255 becomes 0x000000FF, ten characters plus the terminator, which fits
    // buf.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(c.value));
    Sep();
    text_ += buf;
    return *this;
  }
  Args& Bool(bool b) {
    Sep();
    text_ += b ? "true" : "false";
    return *this;
  }
  // The inner commas are written directly and not through Sep, because the whole rectangle counts
  // as one argument.
  Args& Rect(const TRectIG& r) {
    Sep();
    text_ += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return *this;
  }
  // Logs size and depth only, not the pixels. The height keeps the sign GetHeight gives it, so -16
  // appears as 16x-16x32.
  Args& Bitmap(const TDibIG* b) {
    Sep();
    if (!b)
      text_ += "null";
    else
      text_ += std::to_string(b->GetWidth()) + "x" + std::to_string(b->GetHeight()) + "x" + std::to_string(b->GetBits());
    return *this;
  }
  Args& Text(const char* t) {
    Sep();
    text_ += '"';
    // A null text is logged as an empty one, since appending a null char pointer to a std::string
    // is undefined.
    text_ += t ? t : "";
    text_ += '"';
    return *this;
  }
  // Adds text that is already formatted, without quotes. A missing value passed here as null
  // therefore stays distinct from a text "null", which Text() would put in quotes.
  Args& Raw(const std::string& s) {
    Sep();
    text_ += s;
    return *this;
  }
  // Closes a copy and leaves text_ open, so the builder can still take arguments afterwards.
  // Returning by value lets the line outlive the temporary Args used in most callers.
  std::string Line() const { return text_ + ")"; }

 private:
  // Every adder must call this once, before its own text: first_ suppresses the comma for the
  // first argument only.
  void Sep() {
    if (!first_) text_ += ',';
    first_ = false;
  }
  std::string text_;
  bool first_ = true;
};

}  // namespace

int RecordingDC::Count(const char* name) const {
  const size_t n = std::strlen(name);
  int count = 0;
  // The bracket after the name makes the match exact: Count("Rectangle") skips
  // "Rectangle_Vacio(1,2,3,4)", whose character 9 is '_'. Overloads logged under one name are
  // counted together.
  for (const std::string& c : calls_)
    if (c.size() > n && c.compare(0, n, name) == 0 && c[n] == '(') ++count;
  return count;
}

std::vector<std::string> RecordingDC::CallsStartingWith(const char* prefix) const {
  std::vector<std::string> out;
  const size_t n = std::strlen(prefix);
  // Unlike Count, this is a plain prefix match: "Rectangle" also returns the Rectangle_Vacio and
  // RectangleA lines, while "Rectangle(" does not. A line shorter than the prefix compares
  // unequal, and an empty prefix returns the whole log.
  for (const std::string& c : calls_)
    if (c.compare(0, n, prefix) == 0) out.push_back(c);
  return out;
}

std::string RecordingDC::Dump() const {
  std::string out;
  for (const std::string& c : calls_) out += c + "\n";
  return out;
}

void RecordingDC::SetPen(TColorIG colour, int32_t width, int32_t style, const int32_t* pattern, int32_t patternCount) {
  // The pattern and its count are forwarded but not logged, so two pens that differ only in their
  // pattern give the same line.
  Log(Args("SetPen").Colour(colour).Int(width).Int(style).Line());
  IDC::SetPen(colour, width, style, pattern, patternCount);
}

void RecordingDC::SetBrush(TColorIG colour) {
  Log(Args("SetBrush").Colour(colour).Line());
  IDC::SetBrush(colour);
}

bool RecordingDC::SetHatchBrush(TColorIG colour, int32_t style) {
  Log(Args("SetHatchBrush").Colour(colour).Int(style).Line());
  return IDC::SetHatchBrush(colour, style);
}

bool RecordingDC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Log(Args("Rectangle").Int(left).Int(top).Int(right).Int(bottom).Line());
  return IDC::Rectangle(left, top, right, bottom);
}

bool RecordingDC::Rectangle_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Log(Args("Rectangle_Vacio").Int(left).Int(top).Int(right).Int(bottom).Line());
  return IDC::Rectangle_Vacio(left, top, right, bottom);
}

bool RecordingDC::RectangleA(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t alpha) {
  Log(Args("RectangleA").Int(left).Int(top).Int(right).Int(bottom).Int(alpha).Line());
  return IDC::RectangleA(left, top, right, bottom, alpha);
}

bool RecordingDC::RectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorIG colour1,
                                    TColorIG colour2, bool horizontal) {
  Log(Args("RectangleGradient").Int(left).Int(top).Int(right).Int(bottom).Colour(colour1).Colour(colour2)
          .Bool(horizontal).Line());
  return IDC::RectangleGradient(left, top, right, bottom, colour1, colour2, horizontal);
}

bool RecordingDC::Rectangle_Arrodonit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius) {
  Log(Args("Rectangle_Arrodonit").Int(left).Int(top).Int(right).Int(bottom).Int(radius).Line());
  return IDC::Rectangle_Arrodonit(left, top, right, bottom, radius);
}

bool RecordingDC::Rectangle_Arrodonit_Vacio(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            int32_t radius) {
  Log(Args("Rectangle_Arrodonit_Vacio").Int(left).Int(top).Int(right).Int(bottom).Int(radius).Line());
  return IDC::Rectangle_Arrodonit_Vacio(left, top, right, bottom, radius);
}

bool RecordingDC::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Log(Args("Line").Int(x1).Int(y1).Int(x2).Int(y2).Line());
  return IDC::Line(x1, y1, x2, y2);
}

bool RecordingDC::Circle(int32_t x, int32_t y, int32_t radius) {
  Log(Args("Circle").Int(x).Int(y).Int(radius).Line());
  return IDC::Circle(x, y, radius);
}

bool RecordingDC::CircleSolid(int32_t x, int32_t y, int32_t radius) {
  Log(Args("CircleSolid").Int(x).Int(y).Int(radius).Line());
  return IDC::CircleSolid(x, y, radius);
}

bool RecordingDC::Flecha(int32_t x, int32_t y, double halfLength, double angleDegrees, int32_t headLength,
                         int32_t headWidth, int32_t lineWidth, double factor) {
  // %g drops trailing zeros, so 15.0 is logged as 15 where std::to_string would give 15.000000.
  // The reals are formatted first and added with Raw, which keeps them in signature order among
  // the integers.
  char reals[3][32];
  std::snprintf(reals[0], sizeof reals[0], "%g", halfLength);
  std::snprintf(reals[1], sizeof reals[1], "%g", angleDegrees);
  std::snprintf(reals[2], sizeof reals[2], "%g", factor);
  Log(Args("Flecha").Int(x).Int(y).Raw(reals[0]).Raw(reals[1]).Int(headLength).Int(headWidth).Int(lineWidth)
          .Raw(reals[2]).Line());
  return IDC::Flecha(x, y, halfLength, angleDegrees, headLength, headWidth, lineWidth, factor);
}

bool RecordingDC::Polygon(const TPointIG* points, int32_t count) {
  std::string list = "[";
  // A null points or a count of zero or less logs "[]"; the arguments still go to the base as they
  // came. Two points (1,2) and (3,4) give "[(1,2),(3,4)]", added as a single argument.
  for (int32_t i = 0; points && i < count; ++i) {
    if (i) list += ',';
    list += "(" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
  }
  list += "]";
  Log(Args("Polygon").Raw(list).Line());
  return IDC::Polygon(points, count);
}

bool RecordingDC::SetPixel(int32_t x, int32_t y, TColorIG colour, int32_t alpha) {
  Log(Args("SetPixel").Int(x).Int(y).Colour(colour).Int(alpha).Line());
  return IDC::SetPixel(x, y, colour, alpha);
}

void RecordingDC::PushClipRect(const TRectIG& r) {
  Log(Args("PushClipRect").Rect(r).Line());
  IDC::PushClipRect(r);
}

void RecordingDC::PopClipRect() {
  Log(Args("PopClipRect").Line());
  IDC::PopClipRect();
}

void RecordingDC::ClearClipRect() {
  Log(Args("ClearClipRect").Line());
  IDC::ClearClipRect();
}

bool RecordingDC::StretchDIBits(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, uint32_t rop) {
  char ropText[16];
  // Same eight-digit form as Colour, built by hand because rop is a plain integer and not a
  // TColorIG.
  std::snprintf(ropText, sizeof ropText, "0x%08X", static_cast<unsigned>(rop));
  Log(Args("StretchDIBits").Rect(dst).Rect(src).Bitmap(bmp).Raw(ropText).Line());
  return IDC::StretchDIBits(dst, src, bmp, rop);
}

bool RecordingDC::StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp, TColorIG key) {
  Log(Args("StretchDIBits_Transparent").Rect(dst).Rect(src).Bitmap(bmp).Colour(key).Line());
  return IDC::StretchDIBits_Transparent(dst, src, bmp, key);
}

bool RecordingDC::StretchDIBits_Transparent(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp) {
  // Shares its name with the overload that takes a key; in the log, only the missing last argument
  // tells them apart.
  Log(Args("StretchDIBits_Transparent").Rect(dst).Rect(src).Bitmap(bmp).Line());
  return IDC::StretchDIBits_Transparent(dst, src, bmp);
}

bool RecordingDC::StretchDIBits_Adv(const TRectIG& dst, const TRectIG& src, const TDibIG* bmp,
                                    const TAdvStetchDIBitsData& data) {
  Args args("StretchDIBits_Adv");
  args.Rect(dst).Rect(src).Bitmap(bmp).Int(data.mode).Colour(data.colorKey).Colour(data.maskColor).Int(data.opacity);
  // matriz is optional. Without it the angle is left out altogether, with no "null" in its place,
  // so the line ends at the opacity. An angle of 1.5708 is logged as angle=1.571.
  if (data.matriz) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "angle=%.3f", data.matriz->angle);
    args.Raw(angle);
  }
  Log(args.Line());
  return IDC::StretchDIBits_Adv(dst, src, bmp, data);
}

bool RecordingDC::BeginPaintDBuffer(IDCWindowSurface* surface, void* window, int32_t mode, int32_t flags) {
  // Only the presence of the surface is logged, and window not at all: addresses change from run
  // to run and would make lines impossible to compare with fixed text.
  Log(Args("BeginPaintDBuffer").Raw(surface ? "surface" : "null").Int(mode).Int(flags).Line());
  return IDC::BeginPaintDBuffer(surface, window, mode, flags);
}

bool RecordingDC::BeginPaintDBuffer(TDibIG* bitmap) {
  Log(Args("BeginPaintDBuffer").Bitmap(bitmap).Line());
  return IDC::BeginPaintDBuffer(bitmap);
}

bool RecordingDC::EndPaintDBuffer(const TRectIG& rect) {
  Log(Args("EndPaintDBuffer").Rect(rect).Line());
  return IDC::EndPaintDBuffer(rect);
}

bool RecordingDC::SavePaintDBuffer(TDibIG* out, bool as24Bits, int32_t source) {
  // out is not part of the line; it receives its content, if any, from the base call that follows.
  Log(Args("SavePaintDBuffer").Bool(as24Bits).Int(source).Line());
  return IDC::SavePaintDBuffer(out, as24Bits, source);
}

void RecordingDC::RestoreFont() {
  Log(Args("RestoreFont").Line());
  IDC::RestoreFont();
}

bool RecordingDC::DrawText(const DString& text, const TRectIG& rect, int32_t flags, TColorIG colour,
                           const TColorIG* background, int32_t size, int32_t orientation, bool bold) {
  Args args("DrawText");
  args.Text(text.c_str()).Rect(rect).Int(flags).Colour(colour);
  // background is a pointer so that it can be absent; its place in the line is filled either way,
  // which keeps size, orientation and bold at fixed positions after it.
  if (background)
    args.Colour(*background);
  else
    args.Raw("null");
  args.Int(size).Int(orientation).Bool(bold);
  Log(args.Line());
  return IDC::DrawText(text, rect, flags, colour, background, size, orientation, bold);
}
