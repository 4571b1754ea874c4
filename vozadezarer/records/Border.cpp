/*
 * Decodes a border from text or compiled bytes into a style, width, colours and radius, then draws
 * that style from the rectangle's edges inwards. The four side-width getters say which sides a
 * style occupies and InsetRect builds on them, so a style added to Paint also needs its cases
 * there. The width is held in scaled pixels, which is why parsing and reading multiply by the skin
 * scale and writing divides by it.
 */
#include "records/Border.h"

#include <algorithm>
#include <cstring>

#include "FicheroUMB.h"
#include "IDC.h"
#include "records/MarginPadding.h"
#include "Vectors.h"

namespace {

// StyleFromName returns the index itself as the style, so the order must match the Style enum:
// "Round" at index 2 gives Round = 2. A new style needs its name at the position of its value.
const char* const kStyleNames[] = {"None",   "Solid", "Round", "Outset",       "Dotted",          "Groove",
                                   "Top",    "Left",  "Right", "Bottom",       "BottomOutset",    "LeftRightBottom",
                                   "LeftRightTop", "RightBottom", "LeftBottom", "LeftTop"};
constexpr int32_t kStyleCount = static_cast<int32_t>(sizeof(kStyleNames) / sizeof(kStyleNames[0]));

// No drawing target is larger than this on either side, so no more lines than this can ever
// show; it keeps an absurd width from a hand-written skin from looping for minutes.
constexpr int32_t kMaxLines = 32768;

// Saturates instead of wrapping: 300 is stored as 255 and -4 as 0, where a plain cast would give
// 44 and 252.
unsigned char BorderToByte(int32_t v) { return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

TVOZADEzarerBorder::TVOZADEzarerBorder()
    : width(0), style(None), colour(TColoresIG::F_Black), colour2(0u), alpha(255), radius(8) {}

// A null name gives -1 just as an unknown one does. Parse turns that -1 into Solid, so the result
// has to be checked before it is used as a style.
int32_t TVOZADEzarerBorder::StyleFromName(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < kStyleCount; i++)
    if (std::strcmp(name, kStyleNames[i]) == 0) return i;
  return -1;
}

void TVOZADEzarerBorder::Parse(const char* text) {
  const DString t(text);
  if (t.IsEmpty()) return;
  // Tested before the text is split, since a single word matches neither of the word counts
  // handled below.
  if (t == "None") {
    style = None;
    return;
  }
  VectorS<DString> words(4, 4);
  t.Separa_En_Palabras(" ", words);
  const int32_t n = words.Count();
  const float scale = VOZADEzarerSkinScale();
  // At skin scale 1.5, "Round 2 COLOUR 12" gives width 3. The fourth word is read as colour 2 and,
  // for Round, again as the radius: 12 x 1.5 = 18. With three words the radius keeps its earlier
  // value.
  if (n > 2) {
    const int32_t s = StyleFromName(words.slots[0]->c_str());
    style = s < 0 ? Solid : s;
    width = VOZADEzarerScaleTrunc(words.slots[1]->atoi(), scale);
    colour.DecodeFromString(words.slots[2]->c_str(), &alpha);
    if (n > 3) {
      colour2.DecodeFromString(words.slots[3]->c_str());
      if (style == Round) radius = VOZADEzarerScaleTrunc(words.slots[3]->atoi(), scale);
    } else {
      // Must follow the decoding of the main colour, from which it is derived. It also replaces a
      // second colour left by an earlier Parse.
      colour2 = colour.Negative();
    }
  } else if (n == 2 && *words.slots[0] == "Radius") {
    radius = VOZADEzarerScaleTrunc(words.slots[1]->atoi(), scale);
  }
}

// Together the four getters form the table of sides per style. None and unknown styles fall to the
// default and take no space, whatever the width holds. LeftTop with width 3 gives 3 for top and
// left, 0 for right and bottom.
int32_t TVOZADEzarerBorder::GetTopWidth() const {
  switch (style) {
    case Solid: case Round: case Outset: case Dotted: case Groove: case Top: case LeftRightTop: case LeftTop:
      return width;
    default:
      return 0;
  }
}

int32_t TVOZADEzarerBorder::GetBottomWidth() const {
  switch (style) {
    case Solid: case Round: case Outset: case Dotted: case Groove: case Bottom: case LeftRightBottom:
    case RightBottom: case LeftBottom:
      return width;
    // Width 1 is drawn as two rows, one in each colour, so the bottom then takes 2.
    case BottomOutset:
      return width * 2;
    default:
      return 0;
  }
}

int32_t TVOZADEzarerBorder::GetLeftWidth() const {
  switch (style) {
    case Solid: case Round: case Outset: case Dotted: case Groove: case Left: case LeftRightBottom:
    case LeftRightTop: case LeftBottom: case LeftTop:
      return width;
    default:
      return 0;
  }
}

int32_t TVOZADEzarerBorder::GetRightWidth() const {
  switch (style) {
    case Solid: case Round: case Outset: case Dotted: case Groove: case Right: case LeftRightBottom:
    case LeftRightTop: case RightBottom:
      return width;
    default:
      return 0;
  }
}

void TVOZADEzarerBorder::Paint(IDC* idc, const TRectIG& rect) const {
  if (!idc || style == None) return;
  const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  // Only the loop count is held to the limit; the member keeps its value. A zero or negative width
  // leaves on the next line.
  const int32_t n = width > kMaxLines ? kMaxLines : width;
  if (n <= 0) return;  // every style draws one line per pixel of width
  switch (style) {
    case Solid:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      // The far corner is passed as the last column and row inside the rectangle. For a rectangle
      // 0, 0, 10, 10 and width 2 the frames run from 0 to 9 and from 1 to 8.
      for (int32_t i = 0; i < n; i++) idc->Rectangle_Vacio(L + i, T + i, R - i - 1, B - i - 1);
      break;
    case Round:
      // The two-pixel pen is centred on the outline: the outline runs one pixel in from the
      // edges so that the pen's outer half still falls inside the rectangle.
      idc->SetPen(colour, 2, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) {
        // Stops once the outline would turn inside out. In a rectangle 0, 0, 10, 10 the outline
        // runs from 1 + i to 8 - i, so i = 3 still draws (4 to 5) and i = 4 ends the loop (5 to
        // 4). The radius shrinks with i to keep the nested corners in step.
        if (R - 2 - i < L + 1 + i || B - 2 - i < T + 1 + i) break;
        idc->Rectangle_Arrodonit_Vacio(L + 1 + i, T + 1 + i, R - 2 - i, B - 2 - i, radius - i);
      }
      break;
    case Outset:
      // Each ring is drawn in two halves, so the pen changes twice per pass: the left and top
      // sides in the main colour, then the right and bottom sides in colour 2.
      for (int32_t i = 0; i < n; i++) {
        idc->SetPen(colour, 1, 0, nullptr, 0);
        idc->Line(L + i, B - i - 1, L + i, T + i);
        idc->Line(L + i, T + i, R - i - 1, T + i);
        idc->SetPen(colour2, 1, 0, nullptr, 0);
        idc->Line(R - i - 1, T + i, R - i - 1, B - i - 1);
        idc->Line(R - i - 1, B - i - 1, L + i, B - i - 1);
      }
      break;
    case Dotted:
      // The outline stays inside the element, as the Solid frame's outer line does.
      idc->SetBrush(colour);
      idc->SetPen(colour, 1, 0, nullptr, 0);
      idc->SetHatchBrush(colour, IDC_HS_FDIAGONAL);
      idc->Rectangle_Vacio(L, T, R - 1, B - 1);
      break;
    case Groove:
      for (int32_t i = 0; i < n; i++) {
        // The outer half of the rings takes the main colour and the inner half colour 2. The
        // halving rounds down, so width 3 gives one outer ring and two inner ones, and width 1
        // shows colour 2 alone.
        idc->SetPen(i < n / 2 ? colour : colour2, 1, 0, nullptr, 0);
        idc->Rectangle_Vacio(L + i, T + i, R - i - 1, B - i - 1);
      }
      break;
    case Top:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) idc->Line(L, T + i, R, T + i);
      break;
    case Left:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) idc->Line(L + i, T, L + i, B);
      break;
    // Right and bottom lines start at the last column and row inside the rectangle (its right
    // and bottom are excluded), as the hollow rectangles of Solid do.
    case Right:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) idc->Line(R - 1 - i, T, R - 1 - i, B);
      break;
    case Bottom:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) idc->Line(L, B - 1 - i, R, B - 1 - i);
      break;
    case BottomOutset:
      // With width 1 and a rectangle bottom of 20, the main colour takes row 19 and colour 2 takes
      // row 18 above it.
      for (int32_t i = 0; i < n; i++) {
        idc->SetPen(colour, 1, 0, nullptr, 0);
        idc->Line(L, B - i - 1, R, B - i - 1);
        idc->SetPen(colour2, 1, 0, nullptr, 0);
        idc->Line(L, B - i - 2, R, B - i - 2);
      }
      break;
    case LeftRightBottom:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      // Each pass draws one line per side at the same depth, so the three sides reach the same
      // thickness.
      for (int32_t i = 0; i < n; i++) {
        idc->Line(L + i, T, L + i, B);
        idc->Line(R - 1 - i, T, R - 1 - i, B);
        idc->Line(L, B - 1 - i, R, B - 1 - i);
      }
      break;
    case LeftRightTop:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) {
        idc->Line(L + i, T, L + i, B);
        idc->Line(R - 1 - i, T, R - 1 - i, B);
        idc->Line(L, T + i, R, T + i);
      }
      break;
    case RightBottom:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) {
        idc->Line(R - 1 - i, T, R - 1 - i, B);
        idc->Line(L, B - 1 - i, R - 1, B - 1 - i);
      }
      break;
    case LeftBottom:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) {
        idc->Line(L + i, T, L + i, B);
        idc->Line(L, B - 1 - i, R - 1, B - 1 - i);
      }
      break;
    case LeftTop:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      for (int32_t i = 0; i < n; i++) {
        idc->Line(L + i, T, L + i, B);
        idc->Line(L, T + i, R - 1, T + i);
      }
      break;
    default:
      break;  // an unknown style (from a damaged compiled page) draws nothing
  }
}

namespace {

// The inset for a side drawn this many pixels thick.
int32_t InsetFor(int32_t thickness) {
  // From thickness 2 to 6 the inset is smaller than the side, so a background painted in the
  // shrunk rectangle reaches under the inner lines: a side of 4 moves in by 2, leaving 2 pixels
  // overlapped. An undrawn side has thickness 0 and falls to the default, as does 7 or more.
  switch (thickness) {
    case 1: case 2: return 1;
    case 3: case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
  }
}

}  // namespace

// Changes rect in place. BottomOutset with width 3 has a bottom width of 6, so the bottom alone
// moves, by 4, and 4 is returned. Solid with width 3 moves each side by 2 and returns 2.
int32_t TVOZADEzarerBorder::InsetRect(TRectIG& rect, const TVOZADEzarerBorder& border) {
  // Every side the style draws moves in, and only those: the side widths say which.
  const int32_t left = InsetFor(border.GetLeftWidth());
  const int32_t top = InsetFor(border.GetTopWidth());
  const int32_t right = InsetFor(border.GetRightWidth());
  const int32_t bottom = InsetFor(border.GetBottomWidth());
  rect.left += left;
  rect.top += top;
  rect.right -= right;
  rect.bottom -= bottom;
  return std::max(std::max(left, top), std::max(right, bottom));
}

void TVOZADEzarerBorder::Write(TFicheroUMB& file) const {
  // Read takes the fields in this order and with these sizes, so the two must change together. The
  // width is stored without the skin scale, so a page can be loaded under a different one: 6
  // pixels at scale 2 are stored as 3.
  file << BorderToByte(VOZADEzarerUnscaleTrunc(width, VOZADEzarerSkinScale())) << BorderToByte(style)
       << static_cast<unsigned int>(colour.value) << static_cast<unsigned int>(colour2.value) << BorderToByte(alpha)
       << BorderToByte(radius);
}

void TVOZADEzarerBorder::Read(TFicheroUMB& file) {
  // The locals have the types Write streams, because the type selects how a field is read; the
  // wider members are filled from them afterwards.
  unsigned char w = 0, s = 0, a = 0, r = 0;
  unsigned int c1 = 0, c2 = 0;
  file >> w >> s >> c1 >> c2 >> a >> r;
  width = VOZADEzarerScaleTrunc(w, VOZADEzarerSkinScale());
  // The byte is taken as it comes, so it may lie beyond LeftTop; the side widths are then 0 and
  // Paint draws nothing.
  style = s;
  colour = TColorIG(static_cast<uint32_t>(c1));
  colour2 = TColorIG(static_cast<uint32_t>(c2));
  alpha = a;
  radius = r;
}
