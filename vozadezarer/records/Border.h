// TVOZADEzarerBorder: the frame drawn around an element in one state (a style, a width, two
// colours, an alpha and a corner radius). Elements hold five, one per state; boxes and
// controls paint them and use their side widths when they place content.
//
// Text form (attribute "border"): "STYLE WIDTH COLOUR [COLOUR2]" with the style names below
// (an unknown name counts as Solid), the width in design pixels and colours in the engine
// library's colour syntax; "Radius N" sets the corner radius alone; "None" turns the border
// off.
#pragma once

#include <cstdint>

#include "Values.h"

class IDC;
class TFicheroUMB;

class TVOZADEzarerBorder {
 public:
  // Styles, with the names skins write.
  enum Style : int32_t {
    None = 0,
    Solid = 1,
    Round = 2,
    Outset = 3,
    Dotted = 4,
    Groove = 5,
    Top = 6,
    Left = 7,
    Right = 8,
    Bottom = 9,
    BottomOutset = 10,
    LeftRightBottom = 11,
    LeftRightTop = 12,
    RightBottom = 13,
    LeftBottom = 14,
    LeftTop = 15
  };

  // Width 0, style None, colour black, colour 2 0, alpha 255, radius 8.
  TVOZADEzarerBorder();
  TVOZADEzarerBorder(const TVOZADEzarerBorder& other) = default;
  TVOZADEzarerBorder& operator=(const TVOZADEzarerBorder& other) = default;

  // The style of a name ("Solid" ... "LeftTop", exact case); -1 for an unknown name.
  static int32_t StyleFromName(const char* name);

  // Parses the text form. An empty text changes nothing; "None" sets the style to None and
  // leaves the rest. With three or more words: style, width x skin scale (truncated), colour
  // and alpha, and colour 2 from the fourth word or else the colour's negative; a Round
  // border also takes its radius from the fourth word (x skin scale). "Radius N" sets only
  // the radius (x skin scale). Any other word count changes nothing.
  void Parse(const char* text);

  // Draws the border on rect (left, top, right, bottom; right and bottom excluded) with
  // one-pixel pens; lines are drawn inwards from the rectangle's edges, one per pixel of
  // width, and every style stays inside the rectangle.
  void Paint(IDC* idc, const TRectIG& rect) const;

  // The width when the style draws that side, else 0 (BottomOutset's bottom is twice the
  // width).
  int32_t GetTopWidth() const;
  int32_t GetBottomWidth() const;
  int32_t GetLeftWidth() const;
  int32_t GetRightWidth() const;

  // Shrinks rect by the thickness that border covers, before a background is painted inside
  // it. Each side the style draws (the sides whose Get...Width is not 0) moves in by
  // d = 1 for a side 1-2 pixels thick, 2 for 3-4, 3 for 5, 4 for 6, else 0; the sides the
  // style does not draw stay. Returns the largest d applied (0 when nothing moved).
  static int32_t InsetRect(TRectIG& rect, const TVOZADEzarerBorder& border);

  // Compiled form, 12 bytes: width / skin scale (truncated, held to 0-255), style, colour,
  // colour 2 (32 bits each), alpha and radius (as held, 0-255) as bytes.
  void Write(TFicheroUMB& file) const;
  // Reads the compiled form; the width is multiplied by the skin scale (truncated).
  void Read(TFicheroUMB& file);

  int32_t width;      // pixels, already scaled
  int32_t style;      // Style
  TColorIG colour;    // main colour
  TColorIG colour2;   // second colour of Outset, Groove and BottomOutset
  int32_t alpha;      // 0-255
  int32_t radius;     // corner radius of Round, pixels
};
