/*
 * Turns a short skin text into a way of filling a rectangle, paints it, and saves or loads it as a
 * binary record. The parser picks the kind from marks in the text and then sets the fields that
 * kind uses, so what the region, edge and colour fields mean depends on the kind. Painting deals
 * first with the kinds made of colours alone; the others need a valid bitmap and draw nothing
 * without one. The bitmap pointer is not part of the record: loading clears it, and it has to be
 * fetched again by name before a bitmap kind shows.
 */
#include "records/Background.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "records/MarginPadding.h"
#include "skin/ResourceManager.h"
#include "TextHelpers.h"
#include "Vectors.h"

namespace {

// Holds the value at the ends of the byte range instead of letting it wrap: 300 is stored as 255,
// where a plain cast would give 44.
unsigned char ToByte(int32_t v) { return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The numbers of a "(...)" list: the text between the first "(" and the following ")", split
// at blanks into at most five parts. False when there is no ")".
bool ReadNumberList(const DString& text, int32_t* numbers, int32_t& count) {
  // The caller's array must have room for five numbers. count is 0 whenever the result is false,
  // and an entry beyond the fifth is never stored.
  count = 0;
  const int open = text.strchr(0, '(');
  if (open < 0) return false;
  const int close = text.strchr(open + 1, ')');
  if (close < 0) return false;
  const DString inner = text.SubString(open + 1, close);
  VectorS<DString> words(5, 5);
  inner.Separa_En_Palabras(" ", words, 5);
  for (int i = 0; i < words.Count() && i < 5; i++) numbers[count++] = words.slots[i]->atoi();
  return true;
}

// A rectangle from 64-bit coordinates, each held inside the int32 range.
TRectIG Rect64(int64_t l, int64_t t, int64_t r, int64_t b) {
  // Callers add in 64 bits and narrow here: x = 2000000000 with w = 1000000000 gives a right side
  // of 3000000000, held at 2147483647, where a 32-bit sum would overflow.
  auto c = [](int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
  return TRectIG(c(l), c(t), c(r), c(b));
}

// The text from position from up to the first "(" (or its end).
DString NameUpToParen(const DString& text, int from) {
  const int open = text.strchr(from, '(');
  return open < 0 ? text.SubString(from) : text.SubString(from, open);
}

}  // namespace

// A new background has kind None, so Paint draws nothing until Parse or Read sets another kind.
TVOZADEzarerBackground::TVOZADEzarerBackground()
    : kind(None),
      colour(TColoresIG::F_White),
      bitmap(nullptr),
      alpha(255),
      x(0),
      y(0),
      w(0),
      h(0),
      edge(0),
      paintOffsetX(0),
      paintOffsetY(0),
      colour2(0u),
      colour3(0u),
      percent(0) {}

// Fields that the new text does not set keep their earlier values, and an empty text changes
// nothing at all. The kind is set before the rest is checked, so a text with a malformed list or
// colour part still changes the kind.
void TVOZADEzarerBackground::Parse(const char* text, TVOZADEzarerResourceManager* resources) {
  const DString t(text);
  if (t.IsEmpty()) return;
  if (t == "None") {
    kind = None;
    return;
  }

  // The image name and where it starts, by the kind.
  int nameFrom = -1;
  const char c0 = t[0];
  const char c1 = t[1];
  // The order of these tests decides the kind. Leading marks come first, the doubled ones before
  // their single forms, or "%%" would be taken as "%". Marks found anywhere follow: '=' is tried
  // before '(' because a nine-slice text may carry a list too, and '(' before '_' so that
  // "a_b.bmp(0 0 8 8)" is a region and not a vertical three-slice.
  if (c0 == '#') {
    kind = Colour;
  } else if (c0 == '!') {
    kind = Tiled, nameFrom = 1;
  } else if (c0 == '%' && c1 == '%') {
    kind = ScaledTopLeft, nameFrom = 2;
  } else if (c0 == '%') {
    kind = NaturalTopLeft, nameFrom = 1;
  } else if (c0 == '$') {
    kind = ScaledCentred, nameFrom = 1;
  } else if (c0 == '?' && c1 == '?') {
    kind = ScaledBottomLeft, nameFrom = 2;
  } else if (c0 == '?') {
    kind = NaturalBottomLeft, nameFrom = 1;
  } else if (c0 == '\\') {
    kind = StretchEdges, nameFrom = 1;
  } else if (c0 == '-') {
    kind = ThreeSliceH, nameFrom = 1;
  } else if (t.strchr(0, '=') >= 0) {
    kind = NineSlice, nameFrom = 1;
  } else if (t.strchr(0, '(') >= 0) {
    kind = BitmapRegion, nameFrom = 0;
  } else if (t.strchr(0, '_') >= 0) {
    kind = ThreeSliceV, nameFrom = 1;
  } else if (t.strchr(0, '*') >= 0) {
    kind = Gradient;
  } else if (t.strchr(0, '@') >= 0) {
    kind = LevelBand;
  } else {
    kind = Bitmap, nameFrom = 0;
  }

  if (kind == Colour) {
    colour.DecodeFromString(t.c_str(), &alpha);
    return;
  }

  if (kind == Gradient || kind == LevelBand) {
    const char mark = kind == Gradient ? '*' : '@';
    const int first = t.strchr(0, mark);
    // For a gradient "*A*B", the text after the first mark is "A*B", which splits into the two
    // colours. A level band "@A@B@25" gives three parts, the last being the percentage.
    if (t.strchr(first + 1, mark) < 0) return;  // a single mark: nothing more to read
    const std::vector<DString> parts = Split(t.SubString(first + 1), mark);
    if (parts.size() != (kind == Gradient ? 2u : 3u)) return;
    // Each colour keeps the alpha that its own text gives.
    if (colour2.DecodeFromString(parts[0].c_str(), &alpha)) colour2.SetAlpha(alpha);
    // The alpha member is only the carrier from each decode to its colour. Painting a level band
    // takes the opacity from colour2 and colour3, not from alpha.
    if (colour3.DecodeFromString(parts[1].c_str(), &alpha)) colour3.SetAlpha(alpha);
    if (kind == LevelBand) percent = parts[2].atoi();
    return;
  }

  // A bitmap kind: the name is cut, and its bitmap fetched anew (a pointer from an earlier
  // text would show the wrong image).
  imageName = (kind == NineSlice || kind == ThreeSliceH || kind == BitmapRegion) ? NameUpToParen(t, nameFrom)
                                                                                  : t.SubString(nameFrom);
  bitmap = nullptr;
  // Without a resource manager the bitmap stays null. The name is still kept, so the bitmap can be
  // fetched later.
  if (resources && !imageName.IsEmpty()) bitmap = resources->GetBitmap(imageName.c_str());

  int32_t numbers[5] = {0, 0, 0, 0, 0};
  int32_t count = 0;
  // The list is read from the whole text, not from the cut name: "-bar.bmp(0 0 40 20 6)" gives the
  // name "bar.bmp" and the numbers 0, 0, 40, 20 and 6.
  const bool hasList = ReadNumberList(t, numbers, count);
  switch (kind) {
    case Bitmap:
      if (bitmap) {
        x = y = 0;
        w = bitmap->GetWidth();
        h = bitmap->GetAbsHeight();
      }
      break;
    case BitmapRegion:
      // Exactly four numbers are needed; with any other count the region stays as it was.
      if (hasList && count == 4) x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
      break;
    case NineSlice:
      if (!bitmap) break;
      if (!hasList) {
        x = y = 0;
        // For a nine-slice, w and h are the size of a corner, not of a region; 16 by 16 is used
        // when the text has no list.
        w = h = 16;
      } else if (count == 4) {
        x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
      }
      break;
    case ThreeSliceH:
      if (!hasList) {
        if (bitmap) {
          x = y = 0;
          w = bitmap->GetWidth();
          h = bitmap->GetAbsHeight();
          // Without a list the whole bitmap is the region and the edge is 16. With a list the edge
          // is its fifth number, or 8 when only four are given.
          edge = 16;
        }
      } else if (count >= 4) {
        x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
        edge = count >= 5 ? numbers[4] : 8;
      }
      break;
    default:
      break;
  }
}

// alphaArg affects only the nine-slice kind, where a negative value means no extra opacity. The
// other kinds ignore it.
void TVOZADEzarerBackground::Paint(IDC* idc, const TRectIG& rect, int32_t alphaArg) const {
  if (!idc || rect.Width() < 1 || rect.Height() < 1) return;
  const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const int32_t W = rect.Width(), H = rect.Height();

  switch (kind) {
    case Colour:
      idc->SetPen(colour, 1, 0, nullptr, 0);
      idc->SetBrush(colour);
      if (alpha == 255)
        idc->Rectangle(rect);
      else
        idc->RectangleA(rect, alpha);
      return;
    // The kind decides: a bitmap still set from an earlier bitmap text (a state copied from
    // a bitmap background, then given a gradient) is not drawn and does not hide the colours.
    case Gradient:
      idc->RectangleGradient(rect, colour2, colour3, false);
      return;
    case LevelBand: {
      // A share outside 0-100 fills the whole rectangle with one colour, never beyond it.
      double upper = (100.0 - percent) / 100.0 * H;
      if (upper < 0) upper = 0;
      if (upper > H) upper = H;
      // percent is the share of the lower band. With percent 25, T 10 and H 200, upper is 150 and
      // split is 160: colour2 fills the top 150 rows and colour3 the last 50. An empty band is
      // skipped by the tests below.
      const int32_t split = T + static_cast<int32_t>(upper);
      idc->SetBrush(colour2);
      if (split > T) idc->RectangleA(L, T, R, split, colour2.GetAlpha());
      idc->SetBrush(colour3);
      if (B > split) idc->RectangleA(L, split, R, B, colour3.GetAlpha());
      return;
    }
    case None:
      return;
    default:
      break;
  }

  // From here on each kind reads the bitmap, and PaintNineSlice and PaintTiled rely on this check
  // and on the size test below. PaintTiled divides by the bitmap's width and height, so neither
  // may be zero.
  if (!bitmap || !bitmap->IsValid()) return;
  const int32_t bw = bitmap->GetWidth();
  const int32_t bh = bitmap->GetAbsHeight();
  if (bw < 1 || bh < 1) return;
  const TVOZADEzarerConfiguration& config = VOZADEzarerRecordsConfiguration();
  const TColorIG key = config.transparentColour;
  const float s = config.skinScale;
  auto blit = [&](const TRectIG& dst, const TRectIG& src) { idc->StretchDIBits_Transparent(dst, src, bitmap, key); };
  auto sc = [&](int32_t v) { return VOZADEzarerScaleTrunc(v, s); };

  switch (kind) {
    case Bitmap:
      blit(rect, TRectIG(0, 0, bw, bh));
      break;
    case BitmapRegion:
      blit(rect, Rect64(x, y, int64_t{x} + w, int64_t{y} + h));
      break;
    case NineSlice:
      PaintNineSlice(idc, rect, alphaArg);
      break;
    case ThreeSliceH: {
      // 64-bit: the region and the edge come from skin text or a compiled page unchecked.
      const int64_t e = edge, sx = x, sy = y, sw = w, sh = h;
      const int64_t hs = VOZADEzarerScaleTrunc(static_cast<double>(sh), s);
      const int64_t leftEnd = L + int64_t{VOZADEzarerScaleTrunc(static_cast<double>(sw - e), s)};
      // The source region is cut by the edge width. For sx 0, sw 40 and e 8, the left part takes
      // columns 0 to 32, the middle stretches columns 24 to 32, and the right end takes columns 32
      // to 40. The left part's width and the height of all three follow the skin scale, while the
      // right end stays e pixels wide.
      blit(Rect64(L, T, leftEnd, T + hs), Rect64(sx, sy, sx + sw - e, sy + sh));
      if ((R - e - 1) - (leftEnd + 1) > 0)
        blit(Rect64(leftEnd + 1, T, R - e - 1, T + hs), Rect64(sx + sw - 2 * e, sy, sx + sw - e, sy + sh));
      blit(Rect64(R - e, T, R, T + hs), Rect64(sx + sw - e, sy, sx + sw, sy + sh));
      break;
    }
    case Tiled:
      PaintTiled(idc, rect);
      break;
    case NaturalTopLeft:
      blit(TRectIG(L, T, L + bw, T + bh), TRectIG(0, 0, bw, bh));
      break;
    case ScaledTopLeft:
      blit(TRectIG(L, T, L + sc(bw), T + sc(bh)), TRectIG(0, 0, bw, bh));
      break;
    case ScaledCentred: {
      TRectIG dst(L, T, L + sc(bw), T + sc(bh));
      // Half of the free space goes on each side: W 100, bw 40 and scale 1.5 leave 40 pixels, so
      // the image moves right by 20. An image larger than the rectangle gives a negative shift and
      // hangs over both sides.
      dst.Mueve(static_cast<int32_t>((W - bw * static_cast<double>(s)) * 0.5),
                static_cast<int32_t>((H - bh * static_cast<double>(s)) * 0.5));
      blit(dst, TRectIG(0, 0, bw, bh));
      break;
    }
    case NaturalBottomLeft: {
      TRectIG dst(L, B - bh, L + bw, B);
      TRectIG src(0, 0, bw, bh);
      // The bottom stays fixed and the excess is cut off the top. For a bitmap 50 high in a
      // rectangle 20 high, src.top becomes 30 and the last 20 rows are shown at natural size.
      if (dst.top < T) {
        src.top = T + bh - B;
        dst.top = T;
      }
      blit(dst, src);
      break;
    }
    case ScaledBottomLeft: {
      TRectIG dst(L, B - sc(bh), L + sc(bw), B);
      TRectIG src(0, 0, bw, bh);
      if (dst.top < T) {
        // The cut is measured in screen pixels and must be divided by the scale to get bitmap
        // rows. With scale 2, bh 50 and a height of 60, the image is 100 high, 40 pixels are cut
        // and src.top is 20; the remaining 30 rows fill the 60 pixels.
        src.top = s > 0 ? static_cast<int32_t>((T - dst.top) / s) : 0;
        dst.top = T;
      }
      blit(dst, src);
      break;
    }
    case StretchEdges: {
      const int32_t r = bw < W ? L + bw : R;  // min(left + bw, right)
      const int32_t b = bh < H ? T + bh : B;  // min(top + bh, bottom)
      const int32_t cw = r - L, ch = b - T;
      // The bitmap is drawn unscaled, cropped to the rectangle. Space left over is filled by
      // stretching its last column to the right, its last row downwards and its bottom-right pixel
      // over the remaining corner. With bw 100 and W 300, column 99 covers the last 200 pixels.
      blit(TRectIG(L, T, r, b), TRectIG(0, 0, cw, ch));
      if (r < R) blit(TRectIG(r, T, R, b), TRectIG(bw - 1, 0, bw, ch));
      if (b < B) blit(TRectIG(L, b, r, B), TRectIG(0, bh - 1, cw, bh));
      if (r < R && b < B) blit(TRectIG(r, b, R, B), TRectIG(bw - 1, bh - 1, bw, bh));
      break;
    }
    case ThreeSliceV: {
      // Leaves two or three middle rows to stretch: bh 20 gives r 9 and m 2, so rows 9 to 11 fill
      // the space between the two ends. The width stays that of the bitmap.
      const int32_t r = bh / 2 - 1;
      const int32_t m = bh - 2 * r > 1 ? bh - 2 * r : 1;
      blit(TRectIG(L, T, L + bw, T + r), TRectIG(0, 0, bw, r));
      blit(TRectIG(L, T + r, L + bw, B - r), TRectIG(0, r, bw, r + m));
      blit(TRectIG(L, B - r, L + bw, B), TRectIG(0, bh - r, bw, bh));
      break;
    }
    default:
      break;  // an unknown kind (from a damaged compiled page) paints nothing
  }
}

void TVOZADEzarerBackground::PaintNineSlice(IDC* idc, const TRectIG& rect, int32_t alphaArg) const {
  const int32_t bw = bitmap->GetWidth();
  const int32_t bh = bitmap->GetAbsHeight();
  int64_t cw = w, ch = h;
  // Two default corners of 16 use up 32 pixels, so a bitmap of 32 or less in either direction
  // would have no centre left; it gets corners of 10 instead.
  if (bw < 33 || bh <= 32) cw = ch = 10;
  // Keeps opposite corners from overlapping in a small rectangle. A height of 24 with corners of
  // 16 gives 11, which leaves two rows between them. This must follow the bitmap test above, which
  // may have just set the size to 10.
  if (rect.Height() / 2 < ch) ch = rect.Height() / 2 - 1;
  if (rect.Width() / 2 < cw) cw = rect.Width() / 2 - 1;

  // The rectangle moved by the paint offset (the caller's rectangle itself is not touched).
  const int64_t L = int64_t{rect.left} + paintOffsetX, R = int64_t{rect.right} + paintOffsetX;
  const int64_t T = int64_t{rect.top} + paintOffsetY, B = int64_t{rect.bottom} + paintOffsetY;

  TAdvStetchDIBitsData options;
  options.colorKey = VOZADEzarerRecordsConfiguration().transparentColour;
  if (alphaArg >= 0) {
    options.mode = ADV_STRETCH_COLORKEY_ALPHA;
    options.opacity = alphaArg > 255 ? 255 : alphaArg;
  } else {
    options.mode = ADV_STRETCH_COLORKEY;
  }
  // The corner sizes come from skin text or a compiled page unchecked: 64-bit arithmetic.
  auto part = [&](TRectIG src, TRectIG dst) { idc->StretchDIBits_Adv(dst, src, bitmap, options); };
  part(Rect64(cw, 0, bw - cw, ch), Rect64(L + cw, T, R - cw, T + ch));                 // top edge
  part(Rect64(cw, bh - ch, bw - cw, bh), Rect64(L + cw, B - ch, R - cw, B));           // bottom edge
  // The left edge stops one pixel higher than the right one, and the bottom-left corner starts at
  // that same row, so the two still meet. Change both together.
  part(Rect64(0, ch, cw, bh - ch), Rect64(L, T + ch, L + cw, B - ch - 1));             // left edge
  part(Rect64(bw - cw, ch, bw, bh - ch), Rect64(R - cw, T + ch, R, B - ch));           // right edge
  part(Rect64(0, 0, cw, ch), Rect64(L, T, L + cw, T + ch));                            // top-left
  part(Rect64(bw - cw, 0, bw, ch), Rect64(R - cw, T, R, T + ch));                      // top-right
  part(Rect64(0, bh - ch, cw, bh), Rect64(L, B - ch - 1, L + cw, B));                  // bottom-left
  part(Rect64(bw - cw, bh - ch, bw, bh), Rect64(R - cw, B - ch, R, B));                // bottom-right
  part(Rect64(cw, ch, bw - cw, bh - ch), Rect64(L + cw, T + ch, R - cw, B - ch));      // centre
}

void TVOZADEzarerBackground::PaintTiled(IDC* idc, const TRectIG& rect) const {
  const int32_t bw = bitmap->GetWidth();
  const int32_t bh = bitmap->GetAbsHeight();
  const TColorIG key = VOZADEzarerRecordsConfiguration().transparentColour;
  const int32_t W = rect.Width(), H = rect.Height();
  // A single tile covers the rectangle, so its top-left part is copied at natural size and no
  // clipping is needed.
  if (bw >= W && bh > H) {
    idc->StretchDIBits_Transparent(rect, TRectIG(0, 0, W, H), bitmap, key);
    return;
  }
  // Tiles at the right and bottom may reach past the rectangle, and this clip cuts them. It must
  // be matched by the PopClipRect at the end, so do not return in between.
  idc->PushClipRect(rect);
  // Only the tiles that can show are drawn: those meeting the clip and the drawing target.
  // The picture is the same as drawing every tile of the rectangle, and a huge rectangle
  // does not cost a huge number of calls.
  TRectIG area;
  idc->GetClipRect(area);
  TDibIG* target = idc->GetTarget();
  TRectIG targetArea = target && target->IsValid() ? TRectIG(0, 0, target->GetWidth(), target->GetAbsHeight())
                                                   : idc->GetClientRect();
  if (area.Intersecta(targetArea)) {
    const int64_t tileW = bw < W ? bw : W;
    // Skips the whole tiles above the visible area. With rect.top -100, bh 30 and area.top 0,
    // firstRow is 3 and drawing starts at -10, so the pattern stays anchored to the rectangle and
    // not to the clip.
    const int64_t firstRow = (static_cast<int64_t>(area.top) - rect.top) / bh;
    const int64_t firstCol = bw < W ? (static_cast<int64_t>(area.left) - rect.left) / bw : 0;
    for (int64_t ty = rect.top + firstRow * bh; ty < area.bottom; ty += bh) {
      if (bw < W) {
        for (int64_t tx = rect.left + firstCol * bw; tx < area.right; tx += bw)
          idc->StretchDIBits_Transparent(Rect64(tx, ty, tx + bw, ty + bh), TRectIG(0, 0, bw, bh), bitmap, key);
      } else {
        // The bitmap is at least as wide as the rectangle, so each row is one tile cut to the
        // rectangle's width.
        idc->StretchDIBits_Transparent(Rect64(rect.left, ty, rect.right, ty + bh),
                                       TRectIG(0, 0, static_cast<int32_t>(tileW), bh), bitmap, key);
      }
    }
  }
  idc->PopClipRect();
}

void TVOZADEzarerBackground::Write(TFicheroUMB& file) const {
  // The extension is replaced in a copy, so the name in memory still refers to the .bmp while the
  // record refers to the .cbmp.
  DString name(imageName);
  name.Sustituye(".bmp", ".cbmp");
  // Read takes the fields back in this same order and with these same types. Any change here must
  // be made there too, and it makes records already written unreadable.
  file << ToByte(kind) << static_cast<unsigned int>(colour.value) << name << ToByte(alpha) << static_cast<int>(x)
       << static_cast<int>(y) << static_cast<int>(w) << static_cast<int>(h) << static_cast<int>(edge)
       << static_cast<unsigned int>(colour2.value) << static_cast<unsigned int>(colour3.value);
}

void TVOZADEzarerBackground::Read(TFicheroUMB& file) {
  unsigned char k = 0, a = 0;
  unsigned int c = 0, c2 = 0, c3 = 0;
  int rx = 0, ry = 0, rw = 0, rh = 0, re = 0;
  file >> k >> c >> imageName >> a >> rx >> ry >> rw >> rh >> re >> c2 >> c3;
  // The kind byte is taken unchecked; Paint draws nothing for a value it does not know.
  kind = k;
  colour = TColorIG(static_cast<uint32_t>(c));
  alpha = a;
  x = rx, y = ry, w = rw, h = rh, edge = re;
  colour2 = TColorIG(static_cast<uint32_t>(c2));
  colour3 = TColorIG(static_cast<uint32_t>(c3));
  bitmap = nullptr;  // the element fetches it by name
}
