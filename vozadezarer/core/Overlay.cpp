// TVOZADEzarerOverlay: classifying the two pictures of the layers into spans, and laying the
// spans over a frame.
#include "core/Overlay.h"

#include <algorithm>
#include <cstring>

#include "IDC.h"

namespace {

constexpr uint32_t kOverBlack = 0x00000000u;
constexpr uint32_t kOverWhite = 0xFFFFFFFFu;

// x / 255 rounded, for x up to 255 x 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// What the veil alone makes of the black and of the white canvas.
void VeilOverCanvases(const TVOZADEzarerOverlay::Veil& veil, uint32_t& overBlack, uint32_t& overWhite) {
  TDibIG two;
  overBlack = kOverBlack;
  overWhite = kOverWhite;
  if (!two.Create(2, -1, 32)) return;
  two.SetPixelBGRA(0, 0, kOverBlack);
  two.SetPixelBGRA(1, 0, kOverWhite);
  IDCdir dc;
  dc.fAncho = 2;
  dc.fAlto = 1;
  if (!dc.BeginPaintDBuffer(&two)) return;
  dc.SetBrush(TColorIG(veil.colour));
  dc.RectangleA(TRectIG(0, 0, 2, 1), veil.alpha);
  dc.EndPaintDBuffer();
  overBlack = two.GetPixelBGRA(0, 0);
  overWhite = two.GetPixelBGRA(1, 0);
}

}  // namespace

void TVOZADEzarerOverlay::Clear() {
  valid_ = false;
  hasMixed_ = false;
  colour_.Destroy();
  transmit_.Destroy();
  spans_.clear();
  bands_.clear();
  seeThrough_ = TRectIG();
}

bool TVOZADEzarerOverlay::Build(TDibIG& overBlack, TDibIG& overWhite, const Veil& veil) {
  Clear();
  const int32_t width = overBlack.GetWidth(), height = overBlack.GetAbsHeight();
  if (!overBlack.IsValid() || !overWhite.IsValid() || overBlack.GetBits() != 32 || overWhite.GetBits() != 32 ||
      overWhite.GetWidth() != width || overWhite.GetAbsHeight() != height)
    return false;
  veil_ = veil;
  uint32_t veilBlack = kOverBlack, veilWhite = kOverWhite;
  if (veil.present) VeilOverCanvases(veil, veilBlack, veilWhite);

  int32_t seeLeft = width, seeTop = height, seeRight = 0, seeBottom = 0;
  std::vector<Span> row;
  for (int32_t y = 0; y < height; y++) {
    const auto* black = reinterpret_cast<const uint32_t*>(overBlack.GetRow(y));
    const auto* white = reinterpret_cast<const uint32_t*>(overWhite.GetRow(y));
    row.clear();
    for (int32_t x = 0; x < width;) {
      // The kind of pixel x, then the run of pixels of the same kind.
      auto kindAt = [&](int32_t i) {
        const uint32_t k = black[i], w = white[i];
        if (k == w) return kOpaque;
        if (k == kOverBlack && w == kOverWhite) return kClear;
        if (veil.present && k == veilBlack && w == veilWhite) return kVeil;
        return kMixed;
      };
      const Kind kind = kindAt(x);
      int32_t end = x + 1;
      while (end < width && kindAt(end) == kind) end++;
      row.push_back(Span{x, end, kind});
      if (kind != kOpaque) {
        seeLeft = std::min(seeLeft, x);
        seeRight = std::max(seeRight, end);
        seeTop = std::min(seeTop, y);
        seeBottom = y + 1;
      }
      if (kind == kMixed) hasMixed_ = true;
      x = end;
    }
    // A row with the spans of the band above joins it.
    if (!bands_.empty()) {
      Band& last = bands_.back();
      const size_t count = last.last - last.first;
      bool same = count == row.size();
      for (size_t i = 0; same && i < count; i++) {
        const Span& a = spans_[last.first + i];
        same = a.left == row[i].left && a.right == row[i].right && a.kind == row[i].kind;
      }
      if (same) {
        last.bottom = y + 1;
        continue;
      }
    }
    // (Clear spans are kept, so that rows compare whole; Apply skips them.)
    const size_t first = spans_.size();
    spans_.insert(spans_.end(), row.begin(), row.end());
    bands_.push_back(Band{y, y + 1, first, spans_.size()});
  }
  if (seeRight > seeLeft) seeThrough_ = TRectIG(seeLeft, seeTop, seeRight, seeBottom);

  if (hasMixed_) {
    // The share of what lies under: over white minus over black, per byte (never below 0 for
    // the blends of the drawing context; clamped all the same).
    for (int32_t y = 0; y < height; y++) {
      const uint8_t* black = overBlack.GetRow(y);
      uint8_t* white = overWhite.GetRow(y);
      for (int32_t i = 0; i < width * 4; i++) white[i] = static_cast<uint8_t>(white[i] > black[i] ? white[i] - black[i] : 0);
    }
    transmit_.Swap(overWhite);
  }
  colour_.Swap(overBlack);
  valid_ = true;
  return true;
}

bool TVOZADEzarerOverlay::Apply(IDC& dc, const TRectIG& limit) const {
  TDibIG* target = dc.GetTarget();
  if (!valid_ || !target || !target->IsValid() || target->GetBits() != 32 || target->GetWidth() != colour_.GetWidth() ||
      target->GetAbsHeight() != colour_.GetAbsHeight())
    return false;
  if (veil_.present) dc.SetBrush(TColorIG(veil_.colour));
  // A band of whole rows is one block in both bitmaps when they store their rows alike.
  const bool sameOrder = target->IsTopDown() == colour_.IsTopDown();
  const int32_t width = colour_.GetWidth();
  for (const Band& band : bands_) {
    const int32_t top = std::max(band.top, limit.top), bottom = std::min(band.bottom, limit.bottom);
    if (top >= bottom) continue;
    for (size_t s = band.first; s < band.last; s++) {
      const Span& span = spans_[s];
      const int32_t left = std::max(span.left, limit.left), right = std::min(span.right, limit.right);
      if (left >= right) continue;
      const size_t bytes = static_cast<size_t>(right - left) * 4;
      switch (span.kind) {
        case kClear:
          break;
        case kVeil:
          dc.RectangleA(TRectIG(left, top, right, bottom), veil_.alpha);
          break;
        case kOpaque:
          if (left == 0 && right == width && sameOrder) {
            // One copy of the whole band, which the C library makes with its fastest stores.
            const int32_t first = colour_.IsTopDown() ? top : bottom - 1;
            std::memcpy(target->GetRow(first), colour_.GetRow(first), bytes * static_cast<size_t>(bottom - top));
            break;
          }
          for (int32_t y = top; y < bottom; y++)
            std::memcpy(target->GetRow(y) + left * 4, colour_.GetRow(y) + left * 4, bytes);
          break;
        case kMixed:
          for (int32_t y = top; y < bottom; y++) {
            uint8_t* d = target->GetRow(y) + left * 4;
            const uint8_t* k = colour_.GetRow(y) + left * 4;
            const uint8_t* t = transmit_.GetRow(y) + left * 4;
            for (size_t i = 0; i < bytes; i++) d[i] = static_cast<uint8_t>(k[i] + Div255(d[i] * t[i]));
          }
          break;
      }
    }
  }
  return true;
}

void TVOZADEzarerOverlay::CountSpans(int32_t counts[4]) const {
  for (int32_t i = 0; i < 4; i++) counts[i] = 0;
  for (const Band& band : bands_)
    for (size_t s = band.first; s < band.last; s++) counts[spans_[s].kind] += band.bottom - band.top;
}
