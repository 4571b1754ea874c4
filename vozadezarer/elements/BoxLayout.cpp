// The box arrangements and measurements over plain values (see BoxLayout.h).
//
// Every pixel quantity is held in a 64-bit integer that is brought back inside the int32 range
// whenever it is stored, multiplied or handed to a child. Each expression adds a handful of
// int32-sized terms, so nothing overflows, and results that fit in 32 bits are exactly those
// of 32-bit arithmetic (divisions truncate toward zero either way).
#include "elements/BoxLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/ElementBox.h"
#include "core/Units.h"

namespace BoxLayout {

namespace {

using Px = int64_t;

constexpr int32_t kStart = 0;
constexpr int32_t kBoxLayoutCenter = 1;
constexpr int32_t kEnd = 2;
constexpr int32_t kStretch = 3;
constexpr int32_t kAuto = 4;
constexpr int32_t kAutoInvert = 5;

// A stored pixel value: held inside the int32 range.
inline Px S(Px value) { return Clamp32(value); }
// The int32 handed to a child.
inline int32_t I(Px value) { return Clamp32(value); }
// A product of two stored values, held inside the int32 range.
inline Px Mul(Px a, Px b) { return S(a * b); }
// A pixel value as the arrangements' fractions see it.
inline float F(Px value) { return static_cast<float>(value); }

// The shared terms of one call, read once from the box.
struct Terms {
  explicit Terms(const Box& box)
      : W(box.width),
        H(box.height),
        b(box.border),
        padL(box.padL),
        padT(box.padT),
        padR(box.padR),
        padB(box.padB),
        padI(box.padI),
        innerW(S(W - 2 * b - padR - padL)),
        innerH(S(H - 2 * b - padB - padT)) {}
  Px W, H, b, padL, padT, padR, padB, padI;
  Px innerW;  // W - 2b - padR - padL
  Px innerH;  // H - 2b - padB - padT
};

int32_t Count(const Children& children) { return static_cast<int32_t>(children.items.size()); }

// Indices of the first, second and last visible child (-1 when missing).
struct VisibleEnds {
  int32_t first = -1, second = -1, last = -1;
  explicit VisibleEnds(const Children& children) {
    for (int32_t i = 0; i < Count(children); i++) {
      if (!children.items[i].visible) continue;
      if (first < 0)
        first = i;
      else if (second < 0)
        second = i;
      last = i;
    }
  }
};

bool IsVertical(int32_t layout) {
  return layout == TVOZADEzarerBoxLayout::Vertical || layout == TVOZADEzarerBoxLayout::VerticalInverted ||
         layout == TVOZADEzarerBoxLayout::VerticalSpaced;
}

bool IsHorizontal(int32_t layout) {
  return layout == TVOZADEzarerBoxLayout::Horizontal || layout == TVOZADEzarerBoxLayout::HorizontalInverted ||
         layout == TVOZADEzarerBoxLayout::HorizontalAutoLeftToRight ||
         layout == TVOZADEzarerBoxLayout::HorizontalSpaced ||
         layout == TVOZADEzarerBoxLayout::HorizontalInvertedSpaced;
}

// Tables need at least one column and one row; anything less arranges and measures nothing.
bool TableUsable(const Box& box) { return box.layoutColumns >= 1 && box.layoutRows >= 1; }

// The Table cell width: the inner width less the gaps, divided in floats, floored.
Px TableCellWidth(const Box& box, Px width) {
  const Px cols = box.layoutColumns;
  const Px inner = S(width - 2 * Px{box.border} - Mul(cols - 1, box.padI) - box.padR - box.padL);
  return Trunc(std::floor(F(inner) / F(cols)));
}

// Mirrors the visible children across a box of width W (a right-to-left language).
void MirrorAcross(std::vector<Child>& items, Px W) {
  for (Child& c : items)
    if (c.visible) c.left = I(W - c.left - c.width);
}

// Clamps the card index to the last child (-1 for an empty box).
void ClampCardIndex(Box& box, const Children& children) {
  if (box.layoutCardIndex > Count(children) - 1) box.layoutCardIndex = Count(children) - 1;
}

// The visible child at the card index, or -1.
int32_t CurrentCard(const Box& box, const Children& children) {
  const int32_t index = box.layoutCardIndex;
  if (index < 0 || index >= Count(children) || !children.items[index].visible) return -1;
  return index;
}

}  // namespace

int32_t Trunc(double value) { return VOZADEzarerTruncInt32(value); }

int32_t Clamp32(int64_t value) { return VOZADEzarerSaturateInt32(value); }

int32_t Children::PlaceBar(int32_t, int32_t, int32_t width, int32_t) { return width; }

void Children::Place(int32_t index, int32_t left, int32_t top, int32_t width, int32_t height) {
  Child& child = items[index];
  int32_t widthOut = width;
  int32_t heightOut = height;
  SetBounds(index, left, top, width, height, widthOut, heightOut);
  child.left = left;
  child.top = top;
  child.width = widthOut;
  child.height = heightOut;
}

// ---- vertical family ----

void ArrangeVertical(int32_t layout, Box& box, Children& children) {
  const Terms k(box);
  std::vector<Child>& items = children.items;
  const int32_t count = Count(children);

  int32_t cross = box.align;
  if (cross == kAuto) cross = box.rightToLeft ? kEnd : kStart;
  // AutoInvert is Auto the other way round. Children left where they stood would take the
  // pack's shift again at every arrangement and drift across the box.
  if (cross == kAutoInvert) cross = box.rightToLeft ? kStart : kEnd;

  Px y = S(k.b + k.padT);
  Px flexSum = 0;
  int32_t n = 0;
  for (int32_t i = 0; i < count; i++) {
    if (!items[i].visible) continue;
    const Child& c = items[i];
    const Px cellW = S(k.innerW - c.mR - c.mL);
    const Px ph = children.PrefH(i, I(cellW));
    switch (cross) {
      case kStretch:
        children.Place(i, I(k.b + k.padL + c.mL), I(y + c.mT), I(cellW), I(ph));
        break;
      case kStart: {
        const Px pw = children.PrefW(i, I(ph));
        children.Place(i, I(k.b + k.padL + c.mL), I(y + c.mT), I(pw), I(ph));
        break;
      }
      case kBoxLayoutCenter: {
        const Px pw = children.PrefW(i, I(ph));
        const Px x = k.b + k.padL + c.mL + k.innerW / 2 - pw / 2;
        children.Place(i, I(x), I(y + c.mT), I(pw), I(ph));
        break;
      }
      case kEnd: {
        const Px pw = children.PrefW(i, I(ph));
        const Px x = k.W - k.b - k.padR - pw + c.mL;  // the far margin is not subtracted
        children.Place(i, I(x), I(y + c.mT), I(pw), I(ph));
        break;
      }
      default:  // values outside the list: left where it is, still counted
        break;
    }
    y = S(y + c.mT + c.mB + c.height + k.padI);
    flexSum = S(flexSum + c.flex);
    n++;
  }

  const Px t = S(k.H + k.padI - k.b - y - k.padB);
  const VisibleEnds ends(children);
  int32_t chosen = -1;
  if (flexSum == 0) {
    if (t < 0) {
      switch (box.overflowY) {
        case TVOZADEzarerBoxFlex::FlexFirstChild: chosen = ends.first; flexSum = 1; break;
        case TVOZADEzarerBoxFlex::FlexSecondChild: chosen = ends.second; flexSum = 1; break;
        case TVOZADEzarerBoxFlex::FlexLastChild: chosen = ends.last; flexSum = 1; break;
        default: break;
      }
    } else if (t > 0) {
      switch (box.underflowY) {
        case TVOZADEzarerBoxFlex::FlexFirstChild: chosen = ends.first; flexSum = 1; break;
        case TVOZADEzarerBoxFlex::FlexLastChild: chosen = ends.last; flexSum = 1; break;
        default: break;
      }
    }
  }

  auto takesShare = [&](int32_t i) { return items[i].visible && (i == chosen || items[i].flex != 0); };
  // Moves every visible non-popup child after index by delta; returns their largest bottom.
  auto moveFollowers = [&](int32_t index, Px delta) {
    Px maxBottom = 0;
    for (int32_t j = count - 1; j > index; j--) {
      Child& later = items[j];
      if (!later.visible || later.popup) continue;
      later.top = I(later.top + delta);
      maxBottom = std::max(maxBottom, S(Px{later.mB} + later.height + later.top));
    }
    return maxBottom;
  };

  // Flex values that cancel out (sum 0) hand out no share.
  if (t != 0 && flexSum != 0) {
    const Px share = t / flexSum;
    int32_t resized = 0;
    Px maxBottom = 0;
    for (int32_t i = 0; i < count; i++) {
      if (!takesShare(i)) continue;
      const Child& c = items[i];
      if (c.minimumHeight > 0 && c.height + share < c.minimumHeight) continue;  // keeps its size
      resized++;
      children.Place(i, c.left, c.top, c.width, I(c.height + share));
      maxBottom = std::max(maxBottom, moveFollowers(i, share));
    }
    if (k.H > 0 && maxBottom > k.H - k.padB && resized > 0) {
      const Px cut = (maxBottom - k.H + k.padB) / resized;
      for (int32_t i = 0; i < count; i++) {
        if (!takesShare(i)) continue;
        const Child& c = items[i];
        if (c.height == c.minimumHeight) continue;
        children.Place(i, c.left, c.top, c.width, I(c.height - cut));
        moveFollowers(i, -cut);
      }
    }
  }

  if (flexSum == 0 && (box.pack == kEnd || box.pack == kBoxLayoutCenter)) {
    const Px delta = box.pack == kEnd ? t : t / 2;
    for (Child& c : items)
      if (c.visible) c.top = I(c.top + delta);
  }

  if (layout == TVOZADEzarerBoxLayout::VerticalSpaced && n > 1 && flexSum == 0) {
    const float gap = t >= 0 ? F(t) / F(n - 1) : F(t) / F(n);
    if (gap >= 0) {
      bool first = true;
      float cursor = 0.0f;
      for (Child& c : items) {
        if (!c.visible) continue;
        if (first) {
          first = false;
          cursor = F(S(Px{c.top} + c.mB + c.height));
        } else {
          c.top = Trunc(F(c.mT) + (cursor + gap));
          cursor = F(S(Px{c.top} + c.height + c.mB));
        }
        if (box.pack == kEnd) c.top = I(c.top - t);
        if (box.pack == kBoxLayoutCenter) c.top = I(c.top - t / 2);
      }
    }
    Child& last = items[ends.last];
    last.top = I(k.H - k.padB - last.height);
  }
}

// ---- horizontal family ----

void ArrangeHorizontal(int32_t layout, Box& box, Children& children) {
  const Terms k(box);
  std::vector<Child>& items = children.items;
  const int32_t count = Count(children);

  int32_t main = box.pack;
  if (main == kAuto) main = box.rightToLeft ? kEnd : kStart;
  // Auto places the children as the vertical family does (End when right to left, else
  // Start): children left where they stood would take the pack's shift again at every
  // arrangement and drift across the box.
  int32_t cross = box.align;
  if (cross == kAuto) cross = box.rightToLeft ? kEnd : kStart;
  if (cross == kAutoInvert) cross = box.rightToLeft ? kStart : kEnd;

  Px x = S(k.b + k.padL);
  const Px y0 = S(k.b + k.padT);
  Px flexSum = 0;
  int32_t n = 0;
  for (int32_t i = 0; i < count; i++) {
    if (!items[i].visible) continue;
    const Child& c = items[i];
    const Px cellH = S(k.innerH - c.mT - c.mB);
    const Px pw = children.PrefW(i, I(cellH));
    switch (cross) {
      case kStretch:
        children.Place(i, I(x + c.mL), I(y0 + c.mT), I(pw), I(cellH));
        break;
      case kStart: {
        const Px ph = children.PrefH(i, I(pw));
        children.Place(i, I(x + c.mL), I(y0 + c.mT), I(pw), I(ph));
        break;
      }
      case kBoxLayoutCenter: {
        const Px ph = children.PrefH(i, I(pw));
        const Px y = y0 + c.mT + k.innerH / 2 - ph / 2;
        children.Place(i, I(x + c.mL), I(y), I(pw), I(ph));
        break;
      }
      case kEnd: {
        const Px ph = children.PrefH(i, I(pw));
        const Px y = k.H - k.b - k.padB - ph + c.mT;  // the far margin is not subtracted
        children.Place(i, I(x + c.mL), I(y), I(pw), I(ph));
        break;
      }
      default:  // values outside the list: left where it is, still counted
        break;
    }
    x = S(x + c.mL + c.mR + c.width + k.padI);
    flexSum = S(flexSum + c.flex);
    n++;
  }

  const Px f = S(k.W + k.padI - x - k.b - k.padR);
  const VisibleEnds ends(children);
  int32_t chosen = -1;
  if (flexSum == 0) {
    const int32_t rule = f < 0 ? box.overflowX : f > 0 ? box.underflowX : TVOZADEzarerBoxFlex::None;
    if (rule == TVOZADEzarerBoxFlex::FlexFirstChild) {
      chosen = ends.first;
      flexSum = 1;
    } else if (rule == TVOZADEzarerBoxFlex::FlexLastChild) {
      chosen = ends.last;
      flexSum = 1;
    }
  }

  // Flex values that cancel out (sum 0) hand out no share.
  if (f != 0 && flexSum != 0) {
    const Px share = f / flexSum;
    for (int32_t i = 0; i < count; i++) {
      const Child& c = items[i];
      if (!c.visible || (i != chosen && c.flex == 0)) continue;
      children.Place(i, c.left, c.top, I(c.width + share), c.height);
      for (int32_t j = i + 1; j < count; j++) items[j].left = I(items[j].left + share);  // hidden ones too
    }
  }

  if (flexSum == 0 && (main == kEnd || main == kBoxLayoutCenter)) {
    const Px delta = main == kEnd ? f : f / 2;
    for (Child& c : items)
      if (c.visible) c.left = I(c.left + delta);
  }

  if (layout == TVOZADEzarerBoxLayout::HorizontalAutoLeftToRight && box.rightToLeft) MirrorAcross(items, k.W);

  const bool spaced = layout == TVOZADEzarerBoxLayout::HorizontalSpaced ||
                      layout == TVOZADEzarerBoxLayout::HorizontalInvertedSpaced;
  if (spaced && n > 1 && flexSum == 0) {
    const float gap = f >= 0 ? F(f) / F(n - 1) : F(f) / F(n);
    const float slot = gap >= 0 ? 0.0f : F(k.innerW) / F(n);
    float cursor = -1.0f;
    int32_t spread = 0;
    for (Child& c : items) {
      if (!c.visible) continue;
      if (c.flex != 0) {
        cursor = F(S(Px{c.left} + c.width + c.mR));
      } else if (slot == 0.0f) {
        if (spread == 0) {
          cursor = F(S(Px{c.left} + c.mR + c.width));
        } else {
          c.left = Trunc(F(c.mL) + (cursor + gap));
          cursor = F(S(Px{c.left} + c.width + c.mR));
        }
        if (main == kEnd) c.left = I(c.left - f);
        if (main == kBoxLayoutCenter) c.left = I(c.left - f / 2);
        spread++;
      } else {
        // The children do not fit: each gets an equal slot of the inner width.
        if (cursor == -1.0f) cursor = F(k.padL);
        c.width = Trunc(slot - F(c.mR) - F(c.mL));
        c.widthWritten = true;
        c.left = Trunc(F(c.mL) + cursor);
        cursor = cursor + slot;
      }
    }
    Child& last = items[ends.last];
    last.left = I(k.W - k.padR - last.width);
  }

  const bool inverted = layout == TVOZADEzarerBoxLayout::HorizontalInverted ||
                        layout == TVOZADEzarerBoxLayout::HorizontalInvertedSpaced;
  if (inverted && n > 1) {
    const Px firstLeft = items[ends.first].left;
    const Px lastRight = Px{items[ends.last].left} + items[ends.last].width;
    for (Child& c : items)
      if (c.visible) c.left = I(firstLeft + lastRight - c.left - c.width);
  }
}

// ---- flow ----

void ArrangeFlow(Box& box, Children& children) {
  const Terms k(box);
  std::vector<Child>& items = children.items;
  const int32_t count = Count(children);

  Px x = k.padL;
  Px y = k.padT;
  Px rowHeight = 0;
  int32_t rowStart = 0;
  // Closes the row of children [rowStart, end): pack shifts it right, align shifts each child
  // down inside the row. xAfter is the position after the row's last child.
  auto closeRow = [&](int32_t end, Px xAfter) {
    if (box.pack == kEnd || box.pack == kBoxLayoutCenter) {
      const Px rest = S(k.W - k.padL - k.padR - xAfter);
      if (rest > 0) {
        const Px delta = box.pack == kEnd ? rest : rest / 2;
        for (int32_t j = rowStart; j < end; j++)
          if (items[j].visible) items[j].left = I(items[j].left + delta);
      }
    }
    if (box.align == kEnd || box.align == kBoxLayoutCenter) {
      for (int32_t j = rowStart; j < end; j++) {
        const Px room = rowHeight - items[j].height;
        items[j].top = I(items[j].top + (box.align == kEnd ? room : room / 2));
      }
    }
  };

  for (int32_t i = 0; i < count; i++) {
    if (!items[i].visible) continue;
    const Child& c = items[i];
    const Px pw = children.PrefW(i, I(k.innerH - c.mT - c.mB));
    const Px ph = children.PrefH(i, I(k.innerW - c.mL - c.mR));
    if (x + c.mL + c.mR + pw >= k.W - k.padR && rowHeight != 0) {
      closeRow(i, x);
      y = S(y + rowHeight + k.padI);
      x = k.padL;
      rowStart = i;
      rowHeight = 0;
      children.Place(i, I(k.padL + c.mL), I(y + c.mT), I(pw), I(ph));
    } else {
      children.Place(i, I(x + c.mL), I(y + c.mT), I(pw), I(ph));
    }
    rowHeight = std::max(rowHeight, S(Px{c.mT} + c.mB + c.height));
    x = S(x + c.mL + c.mR + c.width + k.padI);
  }
  closeRow(count, x);
}

// ---- absolute, stack ----

void ArrangeAbsolute(Box&, Children& children) {
  for (int32_t i = 0; i < Count(children); i++) {
    const Child& c = children.items[i];
    if (c.visible) children.Place(i, c.left, c.top, c.width, c.height);
  }
}

void ArrangeStack(Box& box, Children& children) {
  const Terms k(box);
  for (int32_t i = 0; i < Count(children); i++) {
    const Child& c = children.items[i];
    if (!c.visible) continue;
    children.Place(i, I(k.b + k.padL + c.mL), I(k.b + k.padT + c.mT), I(k.innerW - c.mL - c.mR),
                   I(k.innerH - c.mT - c.mB));
  }
}

// ---- vertical scroll ----

void ArrangeVerticalScroll(Box& box, Children& children) {
  const Terms k(box);
  std::vector<Child>& items = children.items;
  const int32_t count = Count(children);
  ScrollBar& bar = children.bar;

  // One column pass: every visible child at the full inner width less `less`, moved right by
  // `shift`; the child at `grown` gets `extra` added to its preferred height. Returns y after
  // the last child.
  auto column = [&](Px less, int32_t grown, Px extra, Px shift) {
    Px y = S(k.b + k.padT);
    for (int32_t i = 0; i < count; i++) {
      if (!items[i].visible) continue;
      const Child& c = items[i];
      const Px w = S(k.innerW - c.mR - c.mL - less);
      Px ph = children.PrefH(i, I(w));
      if (i == grown) ph = S(ph + extra);
      children.Place(i, I(k.b + k.padL + c.mL + shift), I(y + c.mT), I(w), I(ph));
      y = S(y + c.mT + c.mB + c.height + k.padI);
    }
    return y;
  };

  Px y = column(0, -1, 0, 0);
  if (bar.present) y = std::max(y, Px{bar.minimumContentHeight});
  if (y > k.H && bar.present) {
    // A right-to-left language reads from the right: the bar stands at the left edge (its
    // margin toward the edge mirrored with it), and the content beside it at the right.
    const Px barLeft = box.rightToLeft ? S(Px{box.borderLeft} + bar.mR)
                                       : S(k.W - bar.minimumWidth - box.borderRight - bar.mR);
    const Px barTop = Px{box.borderTop} + bar.mT;
    const Px barHeight = k.H - box.borderTop - box.borderBottom - bar.mT - bar.mB;
    const Px barWidth = children.PlaceBar(I(barLeft), I(barTop), bar.minimumWidth, I(barHeight));
    bar.changed = true;
    bar.contentHeight = I(y - k.padI - k.padT);
    bar.viewHeight = I(k.innerH);
    bar.lineStep = 10;
    bar.visible = true;
    bar.isFocusable = bar.simpleMode && count <= 1;
    if (!box.overlayScrollBar) {
      const Px y2 = column(barWidth, -1, 0, box.rightToLeft ? barWidth : 0);
      bar.contentHeight = I(std::max(y2, Px{bar.minimumContentHeight}) - k.padI - k.padT);
      bar.viewHeight = I(k.innerH);
    }
    return;
  }
  if (bar.present) bar.visible = false;

  const VisibleEnds ends(children);
  const int32_t grown = box.underflowY == TVOZADEzarerBoxFlex::FlexFirstChild  ? ends.first
                        : box.underflowY == TVOZADEzarerBoxFlex::FlexLastChild ? ends.last
                                                                              : -1;
  if (grown >= 0) column(0, grown, S(k.H - k.b - y - k.padB), 0);
}

// ---- table ----

void ArrangeTable(Box& box, Children& children) {
  if (!TableUsable(box)) return;
  const Terms k(box);
  std::vector<Child>& items = children.items;
  const int32_t count = Count(children);
  const Px cols = box.layoutColumns;
  const Px rows = box.layoutRows;
  const bool resize = box.layoutTableOnCellOverflowYResizeCell;

  const Px cellW = TableCellWidth(box, k.W);
  const Px innerH = S(k.H - 2 * k.b - Mul(rows - 1, k.padI) - k.padB - k.padT);
  const float cellH = F(innerH) / F(rows);
  const float firstRowH = cellH + (F(innerH) - F(rows) * cellH);  // the first row takes the remainder

  const Px left0 = S(k.b + k.padL);
  Px x = left0;
  float y = F(S(k.b + k.padT));
  Px col = 0;
  Px row = 0;
  float rowMax = 0.0f;
  if (box.layoutTableSkipCells > 0) {
    row = box.layoutTableSkipCells / cols;
    col = box.layoutTableSkipCells % cols;
    x = S(x + Mul(S(cellW + k.padI), col));
    y = y + (cellH + F(k.padI)) * F(row);
  }

  for (int32_t i = 0; i < count; i++) {
    if (!items[i].visible) continue;
    const Child& c = items[i];
    float h = row == 0 ? firstRowH : cellH;
    if (resize) {
      const Px ph = children.PrefH(i, I(Mul(cellW, c.colspan) - c.mL - c.mR));
      h = F(std::max(ph, Px{Trunc(h)}));
      rowMax = std::max(rowMax, h);
    }
    const Px width = S(Mul(c.colspan, cellW) - c.mL - c.mR);
    const float height = F(Mul(c.rowspan - Px{1}, k.padI)) + F(c.rowspan) * h - F(c.mT) - F(c.mB);
    children.Place(i, I(x + c.mL), Trunc(F(c.mT) + y), I(width), Trunc(height));
    x = S(x + Mul(c.colspan, cellW) + k.padI);
    col = S(col + c.colspan);
    if (col >= cols) {
      // The child that ends the row decides how many rows it covers.
      x = left0;
      y = y + F(c.rowspan) * (resize ? rowMax : h) + F(Mul(c.rowspan, k.padI));
      row = S(row + c.rowspan);
      col = 0;
      rowMax = 0.0f;
    }
  }

  if (row == 0 && col < cols && (box.align == kBoxLayoutCenter || box.align == kEnd)) {
    const Px room = Mul(cols - col, cellW);
    const Px delta = box.align == kEnd ? room : room / 2;
    for (Child& c : items)
      if (c.visible) c.left = I(c.left + delta);
  }

  // A right-to-left language reads a grid from its right: the first cell of each row at the
  // right edge, as the horizontal boxes that mirror.
  if (box.rightToLeft) MirrorAcross(items, k.W);
}

// ---- cards ----

void ArrangeCardVertical(Box& box, Children& children) {
  ClampCardIndex(box, children);
  const Terms k(box);
  for (int32_t i = 0; i < Count(children); i++) {
    const Child& c = children.items[i];
    if (!c.visible) continue;
    const Px innerH = S(k.innerH - c.mT - c.mB);
    const Px fullW = S(k.innerW - c.mL - c.mR);
    const Px w = c.flex != 0 ? fullW : Px{children.PrefW(i, I(innerH))};
    children.Place(i, I(k.b + k.padL + c.mL), I(k.b + k.padT + c.mT), I(w), I(innerH));
    if (box.pack == kEnd || box.pack == kBoxLayoutCenter) {
      const Px room = S(fullW - w);
      Child& placed = children.items[i];
      placed.left = I(placed.left + (box.pack == kEnd ? room : room / 2));
    }
  }
}

void ArrangeCardHorizontal(Box& box, Children& children) {
  ClampCardIndex(box, children);
  const int32_t i = CurrentCard(box, children);
  if (i < 0) return;
  const Terms k(box);
  const Child& c = children.items[i];
  const Px w = S(k.innerW - c.mL - c.mR);
  const Px fullH = S(k.innerH - c.mT - c.mB);
  const Px h = c.flex != 0 ? fullH : Px{children.PrefH(i, I(w))};
  const Px x = k.b + k.padL + c.mL;
  switch (box.align) {
    case kStretch: children.Place(i, I(x), I(k.b + k.padT + c.mT), I(w), I(fullH)); break;
    case kStart: children.Place(i, I(x), I(k.b + k.padT + c.mT), I(w), I(h)); break;
    case kBoxLayoutCenter: children.Place(i, I(x), I(k.b + k.padT + c.mT + k.innerH / 2 - h / 2), I(w), I(h)); break;
    case kEnd: children.Place(i, I(x), I(k.H - k.b - h - k.padB - c.mT), I(w), I(h)); break;
    default: break;  // Auto and AutoInvert leave it where it is
  }
}

// ---- auto grid ----

void AutoGrid(int32_t n, int32_t& columns, int32_t& rows) {
  if (n == 1) {
    columns = 1, rows = 1;
  } else if (n == 2) {
    columns = 1, rows = 2;
  } else if (n == 3 || n == 4) {
    columns = 2, rows = 2;
  } else if (n == 5 || n == 6) {
    columns = 2, rows = 3;
  } else {
    columns = 3, rows = 3;
  }
}

void ArrangeAuto(Box& box, Children& children) {
  const Terms k(box);
  const int32_t count = Count(children);
  AutoGrid(count, box.layoutColumns, box.layoutRows);
  const Px cols = box.layoutColumns;
  const Px rows = box.layoutRows;
  const double cellW = static_cast<double>(S(k.W - 2 * k.b - (cols - 1) * k.padI - k.padR - k.padL)) / cols;
  const double cellH = static_cast<double>(S(k.H - 2 * k.b - (rows - 1) * k.padI - k.padB - k.padT)) / rows;
  const double left0 = static_cast<double>(S(k.b + k.padL));
  double x = left0;
  double y = static_cast<double>(S(k.b + k.padT));
  Px col = 0;
  for (int32_t i = 0; i < count; i++) {
    const Child& c = children.items[i];
    if (!c.visible) continue;
    if (i == count - 1) {
      // The last child takes the rest of its row, margins included.
      children.Place(i, Trunc(c.mL + x), Trunc(c.mT + y), Trunc(static_cast<double>(k.W - 2 * k.b - k.padL) - x),
                     Trunc(cellH - c.mT - c.mB));
      continue;
    }
    children.Place(i, Trunc(c.mL + x), Trunc(c.mT + y), Trunc(cellW - c.mL - c.mR), Trunc(cellH - c.mT - c.mB));
    col++;
    x = x + cellW + static_cast<double>(k.padI);
    if (col == cols) {
      col = 0;
      x = left0;
      y = y + cellH + static_cast<double>(k.padI);
    }
  }
}

// ---- dispatch ----

void Arrange(int32_t layout, Box& box, Children& children) {
  if (IsVertical(layout)) return ArrangeVertical(layout, box, children);
  if (IsHorizontal(layout)) return ArrangeHorizontal(layout, box, children);
  switch (layout) {
    case TVOZADEzarerBoxLayout::Flow: return ArrangeFlow(box, children);
    case TVOZADEzarerBoxLayout::Absolute: return ArrangeAbsolute(box, children);
    case TVOZADEzarerBoxLayout::Stack:
    case TVOZADEzarerBoxLayout::StackInverted: return ArrangeStack(box, children);
    case TVOZADEzarerBoxLayout::VerticalScroll: return ArrangeVerticalScroll(box, children);
    case TVOZADEzarerBoxLayout::Table: return ArrangeTable(box, children);
    case TVOZADEzarerBoxLayout::CardVertical: return ArrangeCardVertical(box, children);
    case TVOZADEzarerBoxLayout::CardHorizontal: return ArrangeCardHorizontal(box, children);
    case TVOZADEzarerBoxLayout::Auto: return ArrangeAuto(box, children);
    default: return;
  }
}

// ---- measurement ----

int32_t ContentHeight(int32_t layout, const Box& box, Children& children, int32_t forWidth) {
  const Px b = box.border;
  const int32_t count = Count(children);
  const std::vector<Child>& items = children.items;

  if (IsVertical(layout)) {
    Px d = 0;
    for (int32_t i = 0; i < count; i++) {
      const Child& c = items[i];
      if (!c.visible) continue;
      const Px ph = children.PrefH(i, I(Px{forWidth} - c.mL - c.mR - box.padL - box.padR));
      d = S(d + ph + c.mT + c.mB + box.padI);  // the gap counts after the last child too
    }
    return I(d);
  }
  if (IsHorizontal(layout)) {
    // Every child is measured as if it received all the slack of the row.
    std::vector<Px> own(items.size(), 0);
    Px slack = S(Px{forWidth} - 2 * b - box.padL - box.padR);
    for (int32_t i = 0; i < count; i++) {
      const Child& c = items[i];
      if (!c.visible) continue;
      own[i] = c.minimumWidth > 0 ? Px{c.minimumWidth} : Px{children.PrefW(i, 99999)};
      slack = S(slack - own[i]);
    }
    Px d = 0;
    for (int32_t i = 0; i < count; i++) {
      const Child& c = items[i];
      if (!c.visible) continue;
      d = std::max(d, S(Px{children.PrefH(i, I(slack + own[i]))} + c.mT + c.mB));
    }
    return I(d);
  }
  switch (layout) {
    case TVOZADEzarerBoxLayout::Flow: {
      Px y = box.padT;
      Px x = box.padL;
      Px rowHeight = 0;
      for (int32_t i = 0; i < count; i++) {
        const Child& c = items[i];
        if (!c.visible) continue;
        const Px cw = children.PrefW(i, I(Px{box.currentHeight} - 2 * b - box.padT - box.padB - c.mT - c.mB));
        const Px ch = children.PrefH(i, I(Px{forWidth} - 2 * b - box.padL - box.padR - c.mL - c.mR));
        if (cw + c.mL + c.mR + x >= Px{forWidth} - box.padR && rowHeight != 0) {
          y = S(y + rowHeight + box.padI);
          x = box.padL;
          rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, S(ch + c.mT + c.mB));
        x = S(x + c.mL + c.mR + box.padI + cw);
      }
      return I(rowHeight + y - box.padT);
    }
    case TVOZADEzarerBoxLayout::Table: {
      if (!TableUsable(box) || !box.layoutTableOnCellOverflowYResizeCell) return 0;
      const Px cols = box.layoutColumns;
      const Px cellW = TableCellWidth(box, forWidth);
      Px col = box.layoutTableSkipCells > 0 ? box.layoutTableSkipCells % cols : 0;
      Px rowHeight = 0;
      Px sum = 0;
      for (int32_t i = 0; i < count; i++) {
        const Child& c = items[i];
        if (!c.visible) continue;
        rowHeight = std::max(rowHeight, Px{children.PrefH(i, I(Mul(cellW, c.colspan) - c.mL - c.mR))});
        col = S(col + c.colspan);
        if (col >= cols) {
          sum = S(sum + Mul(S(rowHeight + box.padI), c.rowspan));
          col = 0;
          rowHeight = 0;
        }
      }
      return I(rowHeight > 0 ? rowHeight + sum : sum - box.padI);
    }
    case TVOZADEzarerBoxLayout::CardVertical: {
      const int32_t i = CurrentCard(box, children);
      if (i < 0) return 0;
      return I(Px{children.PrefH(i, box.currentWidth)} + items[i].mT + items[i].mB);
    }
    case TVOZADEzarerBoxLayout::CardHorizontal: {
      const int32_t i = CurrentCard(box, children);
      if (i < 0) return 0;
      return I(Px{children.PrefH(i, forWidth)} + items[i].mT + items[i].mB);
    }
    default:
      return 0;
  }
}

int32_t ContentWidth(int32_t layout, const Box& box, Children& children, int32_t forHeight) {
  const int32_t count = Count(children);
  const std::vector<Child>& items = children.items;
  // The sum over visible children of mL + mR + padI + PrefW(child, forHeight).
  auto rowSum = [&]() {
    Px d = 0;
    for (int32_t i = 0; i < count; i++) {
      const Child& c = items[i];
      if (c.visible) d = S(d + c.mL + c.mR + box.padI + children.PrefW(i, forHeight));
    }
    return I(d);
  };

  if (IsVertical(layout)) {
    Px d = 0;
    for (int32_t i = 0; i < count; i++) {
      const Child& c = items[i];
      if (c.visible) d = std::max(d, S(Px{c.mL} + c.mR + children.PrefW(i, forHeight)));
    }
    return I(d);
  }
  if (IsHorizontal(layout)) return rowSum();
  switch (layout) {
    case TVOZADEzarerBoxLayout::CardVertical: {
      const int32_t i = CurrentCard(box, children);
      if (i < 0) return 0;
      return I(Px{items[i].mL} + items[i].mR + children.PrefW(i, forHeight));
    }
    case TVOZADEzarerBoxLayout::CardHorizontal:
      return rowSum();
    default:
      return 0;
  }
}

}  // namespace BoxLayout
