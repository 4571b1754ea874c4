// TVOZADEzarerBackground: how the area of an element is filled in one state: nothing, a
// colour, a bitmap drawn in one of thirteen ways, a two-colour gradient or a two-colour level
// band. Elements hold five, one per state.
//
// Text forms (attribute "background"), by their first characters, then by characters
// anywhere in the text:
//   "None"                       Kind None
//   "#" colour                   Colour (the colour text of the engine library, with alpha)
//   "!" name                     Tiled: repeated from the top-left corner, or cropped
//   "%%" name                    ScaledTopLeft: the bitmap at its scaled size, top-left
//   "%" name                     NaturalTopLeft: the bitmap at its own size, top-left
//   "$" name                     ScaledCentred
//   "??" name                    ScaledBottomLeft
//   "?" name                     NaturalBottomLeft
//   "\" name                     StretchEdges: last column and row stretched over the rest
//   "-" name [(x y w h [edge])]  ThreeSliceH: horizontal ends and a stretched middle
//   ... "=" ...                  NineSlice: "=name(x y w h)", corners of w x h
//   ... "(" ...                  BitmapRegion: "name(x y w h)", that region stretched
//   ... "_" ...                  ThreeSliceV: the name from the second character on
//   ... "*" ...                  Gradient: "*colour*colour", top to bottom
//   ... "@" ...                  LevelBand: "@upper@lower@percent", lower share in percent
//   anything else                Bitmap: the whole bitmap stretched
// Bitmaps come from a resource manager and stay its property; they are drawn with the skin's
// transparent colour as the colour key.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Values.h"

class IDC;
class TDibIG;
class TFicheroUMB;
class TVOZADEzarerResourceManager;

class TVOZADEzarerBackground {
 public:
  enum Kind : int32_t {
    None = 0,
    Colour = 1,
    Bitmap = 2,
    BitmapRegion = 3,
    NineSlice = 4,
    ThreeSliceH = 5,
    Tiled = 6,
    NaturalTopLeft = 7,
    ScaledTopLeft = 8,
    ScaledCentred = 9,
    NaturalBottomLeft = 10,
    ScaledBottomLeft = 11,
    StretchEdges = 12,
    ThreeSliceV = 13,
    Gradient = 14,
    LevelBand = 15
  };

  // Kind None, colour white, no image, alpha 255, every other number 0.
  TVOZADEzarerBackground();
  // Copies every field (the bitmap pointer too: both records then point to the manager's
  // bitmap).
  TVOZADEzarerBackground(const TVOZADEzarerBackground& other) = default;
  TVOZADEzarerBackground& operator=(const TVOZADEzarerBackground& other) = default;

  // Parses a text form (see above). An empty text changes nothing. For the bitmap kinds the
  // bitmap is fetched from resources when it is given and the name is not empty; a bitmap that
  // cannot be found leaves the bitmap null. Number lists of the wrong count leave the region
  // as it was; colour lists of the wrong count leave the colours as they were.
  void Parse(const char* text, TVOZADEzarerResourceManager* resources);

  // Fills rect (right and bottom excluded) by the kind. alpha 0-255 draws a nine-slice at that
  // opacity (-1: colour key only). Nothing for an empty rectangle or a bitmap kind without a
  // bitmap.
  void Paint(IDC* idc, const TRectIG& rect, int32_t alpha = -1) const;

  // Compiled form: kind (byte), colour (32 bits), image name (every ".bmp" written as
  // ".cbmp"), alpha (byte), x, y, w, h, edge (ints), colour 2, colour 3 (32 bits). The bitmap
  // and the percent are not stored; the element fetches the bitmap by name after reading.
  void Write(TFicheroUMB& file) const;
  void Read(TFicheroUMB& file);

  int32_t kind;          // Kind
  TColorIG colour;       // Colour's colour
  DString imageName;     // bitmap name of the bitmap kinds
  TDibIG* bitmap;        // owned by the resource manager's cache, never deleted here
  int32_t alpha;         // 0-255, Colour's alpha
  int32_t x, y, w, h;    // source region (BitmapRegion, ThreeSliceH) or corner size (NineSlice)
  int32_t edge;          // end width of ThreeSliceH
  int32_t paintOffsetX;  // added to the destination while a nine-slice is drawn (tool bar);
  int32_t paintOffsetY;  // neither parsed nor stored
  TColorIG colour2;      // Gradient's top colour, LevelBand's upper colour
  TColorIG colour3;      // Gradient's bottom colour, LevelBand's lower colour
  int32_t percent;       // LevelBand's lower share; not stored

 private:
  void PaintNineSlice(IDC* idc, const TRectIG& rect, int32_t alphaArg) const;
  void PaintTiled(IDC* idc, const TRectIG& rect) const;
};
