// The lanes and signpost controls.
#include "usercontrols/UserControlLanes.h"

#include <algorithm>
#include <cmath>

#include "DibIG.h"
#include "IDC.h"
#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "usercontrols/UserControlCommon.h"

using namespace usercontrol;

namespace {

constexpr int32_t kManoeuvreDistanceField = 300;
constexpr int32_t kLanesField = 364;

// A letter that follows another letter, a bracket or "#" starts no lane: in "AB1C" the starts are
// A and C, but not B.
bool IsLaneStart(const std::string& s, size_t i) {
  if (s[i] < 'A' || s[i] > 'Z') return false;
  return i == 0 || (s[i - 1] >= '1' && s[i - 1] <= '9');
}

}  // namespace

// ---- TUserControlLanes ----------------------------------------------------------------------

TUserControlLanes::TUserControlLanes(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolLanes"; }

bool TUserControlLanes::IsNarrow(char c) { return (c >= '1' && c <= '9') || c == '(' || c == ')'; }

// Finds the first and last lane start, then cuts only one end, the one that reaches farther beyond
// the lanes, and leaves a bracket at the cut. The result is not bound to 10 characters: a string
// with lane starts at both ends comes back whole.
std::string TUserControlLanes::Shorten(const std::string& lanes) {
  std::string s = lanes;
  const size_t length = s.size();
  if (length <= 10) return s;
  size_t first = length, last = 0;
  bool any = false;
  for (size_t i = 0; i < length; i++) {
    if (!IsLaneStart(s, i)) continue;
    if (!any) first = i;
    last = i;
    any = true;
  }
  if (!any) return s;
  // The tail from the last start is longer than the part before the first one, so the tail is cut.
  // In "A1B123456789" first is 0, last is 2 and cut is 7, which leaves "A1B1234)".
  if (first < length - last) {
    const size_t cut = std::max<size_t>(last + 1, 7);
    if (cut < length) {
      s[cut] = ')';
      s.resize(cut + 1);
    }
  } else if (first > 3) {
    // Two characters before the first start survive, with the bracket in front of them: in
    // "abcdef1A1B1C" first is 7 and the result is "(f1A1B1C". The bracket is written before the
    // erase, which shifts the indices.
    s[first - 3] = '(';
    s.erase(0, first - 3);
  }
  return s;
}

// The characters of one run share a single cell, because Paint draws them over each other. With
// wide 32 and narrow 4, "A1B12" takes 32 + 4 + 32 + 4 = 72. The sum is capped so that callers can
// add their margins without overflow.
int32_t TUserControlLanes::CellsWidth(const std::string& lanes, int32_t wide, int32_t narrow) {
  int64_t width = 0;
  for (size_t i = 0; i < lanes.size(); i++) {
    const bool narrowNow = IsNarrow(lanes[i]);
    if (i == 0 || narrowNow != IsNarrow(lanes[i - 1])) width += narrowNow ? narrow : wide;
  }
  return static_cast<int32_t>(std::min<int64_t>(width, 1 << 28));
}

// Each refusal leaves lanes empty, and the setting is tested before the engine's fields are read.
bool TUserControlLanes::CurrentLanes(std::string& lanes) const {
  lanes.clear();
  if (!app || !app->Engine().Config().guiaCarriles.GetValor()) return false;
  TValCampo distance;
  ReadField(app, kManoeuvreDistanceField, distance, true);
  // Written as a negated range so that a NaN distance also counts as no manoeuvre.
  if (!(distance.numero >= 0.0001 && distance.numero <= 1000)) return false;
  TValCampo lanesValue;
  ReadField(app, kLanesField, lanesValue);
  lanes = lanesValue.texto.c_str();
  if (lanes.empty()) return false;
  // The "#" must go before the shortening: with it in front, a leading letter would not stand at
  // index 0 and would not count as a lane start.
  if (lanes[0] == '#') lanes.erase(0, 1);
  lanes = Shorten(lanes);
  return true;
}

// Uses the same cell sizes and the same margin of 8 as the area in Paint. The two must change
// together, or the room given will not match what is drawn.
int32_t TUserControlLanes::WantedWidth() const {
  std::string lanes;
  if (!CurrentLanes(lanes)) return 0;
  const float scale = UiScale(engine);
  return CellsWidth(lanes, Scaled(32, scale), Scaled(4, scale)) + Scaled(8, scale);
}

// The flag is cleared first, so that an early return leaves nothing to hit. The width painted
// comes from the lane string, not from the control's own width.
void TUserControlLanes::Paint(IDC* idc, int32_t originX, int32_t originY) {
  shown = false;
  std::string lanes;
  if (!idc || !CurrentLanes(lanes)) return;
  const float scale = UiScale(engine);
  const int32_t lowest = Scaled(40, scale);
  const int32_t paintHeight = std::max(GetHeight(), lowest);
  const int32_t cells = CellsWidth(lanes, Scaled(32, scale), Scaled(4, scale));
  const int32_t x = originX + left;
  const int32_t y = originY + top;
  const TRectIG area(x, y, x + cells + Scaled(8, scale), y + paintHeight);
  backgrounds[kStateNormal].Paint(idc, area);
  borders[kStateNormal].Paint(idc, area);
  height = Scaled(32, scale);
  const int32_t border = borders[kStateNormal].width;
  int32_t glyphX = x + border + padding.GetLeft();
  const int32_t glyphY = y + border + padding.GetTop() + Scaled(4, scale);
  int32_t lastWidth = 0;
  for (size_t i = 0; i < lanes.size(); i++) {
    const char c = lanes[i];
    // Only ASCII characters have glyphs; the bytes of other characters are skipped.
    const TDibIG* glyph = static_cast<unsigned char>(c) < 0x80 ? app->Engine().GetDibLaneInfoChar(char16_t(c)) : nullptr;
    if (!glyph) continue;
    const int32_t w = Scaled(glyph->GetWidth(), scale);
    const int32_t h = Scaled(glyph->GetAbsHeight(), scale);
    // The position moves on only where the class changes, by the width of the last glyph drawn, so
    // glyphs of one run lie on top of each other. CellsWidth counts by the same rule.
    if (i > 0 && IsNarrow(c) != IsNarrow(lanes[i - 1])) glyphX += lastWidth;
    idc->StretchDIBits_Transparent(TRectIG(glyphX, glyphY, glyphX + w, glyphY + h),
                                   TRectIG(0, 0, glyph->GetWidth(), glyph->GetAbsHeight()), glyph);
    lastWidth = w;
  }
  shown = true;
}

// Goes by the last painting and not by the engine's present state, so a control not yet painted
// takes no hit.
TVOZADEzarerElement* TUserControlLanes::HitTest(int32_t x, int32_t y) {
  if (!shown) return nullptr;
  return TVOZADEzarerElementUserControl::HitTest(x, y);
}

// ---- TUserControlSignpost -------------------------------------------------------------------

TUserControlSignpost::TUserControlSignpost(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolSignpost";
  padding.Clear();
  // The inner padding is the gap between the sign's lines, which Paint hands to the painter as
  // spacing.
  padding.values[TVOZADEzarerPadding::Inner] = 2;
  padding.rawValues[TVOZADEzarerPadding::Inner] = 2;
}

// Measures a dummy text with one "*" per line, so the height follows maxLines and not the lines
// the sign really has. A change of maxLines therefore needs a new layout to take effect.
int32_t TUserControlSignpost::GetPreferredHeight(int32_t forWidth) {
  if (!engine) return TVOZADEzarerElementUserControl::GetPreferredHeight(forWidth);
  DString lines;
  for (int32_t i = 0; i < std::max(1, std::min(maxLines, 100)); i++) {
    if (i > 0) lines << "\n";
    lines << "*";
  }
  const int32_t width = std::max(0, forWidth - padding.GetLeft() - padding.GetRight());
  const int64_t h = static_cast<int64_t>(engine->GetTextHeight(font, lines, -1, width)) + padding.GetInner() +
                    padding.GetTop() + padding.GetBottom();
  return std::max<int32_t>(minimumHeight, static_cast<int32_t>(std::min<int64_t>(h, 1 << 28)));
}

// A first layout at the font's own size gives the line count. From that the largest size for the
// height is worked out, narrowed until the width fits, and the sign is drawn centred and clipped.
void TUserControlSignpost::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG inner = InnerRect(*this, originX, originY);
  font.CreateStockFont(idc);
  // The font is already at the screen's scale, as the height the control asks for is: the sign
  // is never smaller than it.
  const int32_t least = std::max(1, font.size);
  const TColorIG colour = foregrounds[kStateNormal];
  const int32_t spacing = padding.GetInner();
  // The sign (the label's, else the one the banner built) is laid out for the control's
  // width, so a line too long for it ends in an ellipsis instead of running under what
  // stands beside it.
  const DString text = label.IsEmpty() ? painter.GetTexto() : label;
  const int32_t room = std::max(1, inner.Width());
  if (!text.IsEmpty()) painter.NewSignPost(*idc, text, nullptr, least, font.bold, colour, room, spacing);
  // The sign takes the room its control has: its lines as high as the height allows, as long as
  // the sign stays within the width, and it stands in the middle of the height.
  const int32_t shown = std::min(maxLines, painter.GetNumLineas());
  int32_t size = least;
  if (shown > 0 && !text.IsEmpty()) {
    // The gaps come off before the division: a height of 100 with two lines and spacing 2 gives 98
    // / 2 = 49.
    const int64_t high = static_cast<int64_t>(inner.Height()) - static_cast<int64_t>(shown - 1) * spacing;
    size = std::max<int32_t>(least, static_cast<int32_t>(std::min<int64_t>(high / shown, 1000)));
    // The trial gets almost unlimited room, since a layout for the real width would be cut short
    // and hide how wide the sign wants to be.
    TSignPostPaint trial;
    while (size > least) {
      trial.NewSignPost(*idc, text, nullptr, size, font.bold, colour, 1 << 20, spacing);
      if (trial.GetWidth() <= inner.Width()) break;
      // Shrinks in proportion to the excess: size 49 with a width of 400 in a room of 200 gives
      // 24. The limit of size - 1 makes each round smaller, so the loop ends at least at the
      // latest.
      const int32_t narrower = static_cast<int32_t>(static_cast<int64_t>(size) * inner.Width() / trial.GetWidth());
      size = std::max(least, std::min(size - 1, narrower));
    }
    // The painter still holds the layout for least, because the trial was a separate object; only
    // another size needs a rebuild.
    if (size != least) painter.NewSignPost(*idc, text, nullptr, size, font.bold, colour, room, spacing);
  }
  const int32_t signHeight = shown > 0 ? shown * size + (shown - 1) * spacing : 0;
  // Two lines of 24 with spacing 2 are 50 high and start 25 down in a height of 100. A sign higher
  // than the control starts at its top, and the clip cuts the rest.
  const int32_t top = inner.top + std::max(0, (inner.Height() - signHeight) / 2);
  const TVOZADEzarerBackground& background = backgrounds[kStateNormal];
  const bool hasBackground = background.kind != TVOZADEzarerBackground::None && background.alpha != 0;
  idc->PushClipRect(inner);
  painter.Pinta(*idc, TPointIG(inner.left, top), hasBackground, false, size, font.bold, colour, maxLines, spacing);
  idc->PopClipRect();
}
