// TVOZADEzarerOverlay: the layers the compositor lays over the bottom page of the stack (the
// pages above it up to the top page, and the dimming veil), kept as one picture while the
// bottom page changes frame after frame under them (a moving map under a dialog). A frame is
// then the bottom page, painted only where the overlay lets it show, and one pass of the
// overlay over it.
//
// The overlay is made from two pictures of the same layers, one painted over a black and clear
// canvas (0x00000000) and one over a white opaque one (0xFFFFFFFF). Where they agree the layers
// are opaque; where they are the canvases themselves nothing was drawn; where they are the
// veil over black and over white only the veil lies there; anywhere else the layers are partly
// see-through, and a pixel p under them becomes black + p x (white - black) / 255, channel by
// channel (exact for the blends the drawing context makes, up to their rounding). The pixels
// of each kind are kept as spans, grouped into bands of rows with the same spans.
#pragma once

#include <cstdint>
#include <vector>

#include "DibIG.h"
#include "Values.h"

class IDC;

class TVOZADEzarerOverlay {
 public:
  // The veil the layers may hold: drawn with RectangleA in colour at alpha.
  struct Veil {
    bool present = false;
    uint32_t colour = 0;  // 0x00BBGGRR
    int32_t alpha = 0;
  };

  // Makes the overlay from the layers painted over black (overBlack) and over white
  // (overWhite): two 32-bit pictures of the same size, both taken over by the overlay (their
  // pixels are kept or reused). False, and no overlay, for pictures that do not match.
  bool Build(TDibIG& overBlack, TDibIG& overWhite, const Veil& veil);
  // Forgets the overlay (its pictures are freed).
  void Clear();
  bool IsValid() const { return valid_; }

  // The rectangle where what lies under the overlay shows (the bounds of every pixel that is
  // not opaque); empty when the overlay covers everything.
  TRectIG SeeThrough() const { return seeThrough_; }

  // Lays the overlay over the target of dc (the same size as the overlay), inside limit only:
  // opaque pixels are copied, the veil is drawn through dc itself (so it gives what the veil
  // gives on the page below), see-through pixels blended. False, with nothing drawn, when the
  // target does not have the overlay's size.
  bool Apply(IDC& dc, const TRectIG& limit) const;

  // The count of spans of each kind (for tests): clear, veil, opaque, mixed.
  void CountSpans(int32_t counts[4]) const;

 private:
  enum Kind : uint8_t { kClear = 0, kVeil = 1, kOpaque = 2, kMixed = 3 };
  struct Span {
    int32_t left;
    int32_t right;  // excluded
    Kind kind;
  };
  // Rows top..bottom - 1 with the spans spans[first..last - 1].
  struct Band {
    int32_t top;
    int32_t bottom;
    size_t first;
    size_t last;
  };

  bool valid_ = false;
  Veil veil_;
  TDibIG colour_;    // the layers over black: the colour the layers add
  TDibIG transmit_;  // over white minus over black: the share of what lies under, per channel
  bool hasMixed_ = false;
  std::vector<Span> spans_;
  std::vector<Band> bands_;
  TRectIG seeThrough_;
};
