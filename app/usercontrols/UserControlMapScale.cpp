/*
 * Draws the map's scale bar, builds a status text with a level, and decides on each paint which of
 * the two a slider box shows. The combined control drives the work: its Paint calls the status
 * control's Update, moves the slider according to the result, and only then paints the children.
 * The scale control keeps no measurement between paints, asking the engine for the bar's ends and
 * text each time. Create has to run before the status and slider children can be used, since it
 * binds them; until then both controls take their null paths.
 */
#include "usercontrols/UserControlMapScale.h"

#include <algorithm>
#include <cmath>

#include "IDC.h"
#include "OndrelApp.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementSliderBox.h"
#include "core/VOZADEzarer.h"
#include "gadgets/GadgetPaint.h"
#include "text/FontManager.h"
#include "text/FontRenderer.h"

namespace {

constexpr TEnumCampo kFieldStatusFlags = 2205;
constexpr TEnumCampo kFieldStatusText = 2206;
constexpr TEnumCampo kFieldProgress = 2103;

// Without an app the value comes back as TValCampo's constructor leaves it, so callers need no
// null check of their own.
TValCampo UserControlMapScaleField(TOndrelApp* app, TEnumCampo field) {
  TValCampo value;
  if (app) app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
  return value;
}

// A number held to the int32 range (0 for what is no number).
int32_t UserControlMapScaleWhole(double value) {
  // Infinities end here as 0 too, so only finite numbers reach the two clamps below. The clamps
  // are needed because casting a double outside the int32 range is undefined.
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

// Takes 64 bits so that a sum of sizes can be clamped before it is narrowed. The lower bound is
// applied last and wins if the bounds are ever reversed.
int32_t UserControlMapScaleHeld(int64_t value, int32_t low, int32_t high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return static_cast<int32_t>(value);
}

}  // namespace

// ---- TUserControlMapScale -------------------------------------------------------------------

TUserControlMapScale::TUserControlMapScale(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolMapScale";
  minimumWidth = 60;
}

TUserControlMapScale::~TUserControlMapScale() = default;

int32_t TUserControlMapScale::GetPreferredHeight(int32_t) {
  TVOZADEzarerTextSize size;
  // The "A" gives an empty label the height of a line of text.
  if (engine) engine->MeasureText(size, font, label.IsEmpty() ? DString("A") : label, 1024, 0);
  // Only the text part is truncated: with borders of 1, no padding and a text height of 15, this
  // is 2 + 22 = 24.
  const int64_t height = 2 * int64_t{borders[kStateNormal].width} + padding.GetTop() + padding.GetBottom() +
                         static_cast<int64_t>(1.5 * size.height);
  // A maximumHeight below minimumHeight is raised to it, so the minimum then decides the result.
  return UserControlMapScaleHeld(height, minimumHeight, std::max(minimumHeight, maximumHeight));
}

int32_t TUserControlMapScale::GetPreferredWidth(int32_t) {
  TVOZADEzarerTextSize size;
  if (engine && !label.IsEmpty()) engine->MeasureText(size, font, label, -1, kTextSingleLine);
  const int64_t width =
      int64_t{padding.GetLeft()} + padding.GetRight() + 2 * int64_t{borders[kStateNormal].width} + size.width;
  return UserControlMapScaleHeld(width, minimumWidth, std::max(minimumWidth, maximumWidth));
}

void TUserControlMapScale::PaintBar(IDC& idc, const TRectIG& bar, TColorIG foreground) {
  if (bar.right <= bar.left || bar.bottom <= bar.top) return;
  idc.SetBrush(TColoresIG::F_Black);
  idc.Rectangle(bar);
  const int32_t w = bar.Width(), h = bar.Height();
  // The rows overlap by a pixel so that halving an odd height leaves no gap. For a bar 102 wide
  // and 9 high, quarter is 25 and rowHeight 5: the rows cover 0 to 5 and 4 to 9.
  const int32_t quarter = w / 4, rowHeight = h / 2 + 1;
  for (int32_t row = 0; row < 2; row++) {
    const int32_t top = bar.top + row * (h / 2);
    const int32_t bottom = std::min(top + rowHeight, bar.bottom + 1);
    for (int32_t i = 0; i < 4; i++) {
      const int32_t left = bar.left + i * quarter;
      // The last segment takes the remainder of the division: at width 102 it runs from 75 to 102,
      // not to 100.
      const int32_t right = i == 3 ? bar.right : left + quarter;
      const bool grey = (i + row) % 2 == 0;
      idc.SetBrush(grey ? TColorIG(kDarkGrey) : foreground);
      idc.Rectangle(left, top, right, bottom);
    }
  }
  idc.SetPen(TColorIG(kDarkGrey), 1);
  idc.Rectangle_Vacio(bar);
}

void TUserControlMapScale::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc || !app || app->Engine().Config().mostrarEscala.GetValor() == 0) return;
  const TRectIG outer = GadgetPaintFrame(*this, idc, originX, originY);
  const TRectIG inner = GadgetInnerRect(*this, outer);
  const int32_t fontSize = font.size;
  TPointIG first(inner.left, outer.top + fontSize), second(inner.right, outer.bottom);
  DString text;
  double metres = 0;
  // The frame is already painted by now, so a failure here leaves the frame without bar or text.
  if (!app->Engine().DatosEscala(first, second, text, metres)) return;
  // Uses the points as they stand after DatosEscala. Points 120 apart with a maximumWidth of 100
  // give 100, and points in reverse order give 0, which PaintBar declines to draw.
  const int32_t barWidth = std::min(std::max(second.x - first.x, 0), std::max(maximumWidth, 0));
  // The bar is anchored to the right edge, so a change of scale moves its left end; the strip of
  // one font size above it is left for the text.
  TRectIG bar(inner.right - barWidth, inner.top + fontSize, inner.right, second.y - 1);
  if (!text.IsEmpty() && engine) {
    TRectIG band(bar.left, inner.top, bar.right, inner.top + fontSize);
    engine->DrawText(idc, font, foregrounds[kStateNormal].Negative(), nullptr, text, band,
                     kTextCenter | kTextSingleLine, 1);
  }
  PaintBar(*idc, bar, foregrounds[kStateNormal]);
}

// ---- TUserControlMapStatus ------------------------------------------------------------------

TUserControlMapStatus::TUserControlMapStatus(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolMapStatus"; }

TUserControlMapStatus::~TUserControlMapStatus() = default;

void TUserControlMapStatus::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                   TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblValue = FindById("lblValue", true);
  // Null when the element is missing or is no progress bar; Update then reports no status.
  pgbProgressBar = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbProgressBar", true));
}

// Works in steps of rising priority, each overwriting label and bar: the flags or the status text
// first, then a running progress.
bool TUserControlMapStatus::Update() {
  if (!lblValue || !pgbProgressBar) return false;
  const TValCampo flags = UserControlMapScaleField(app, kFieldStatusFlags);
  // All three bits (2, 4 and 16) must be set: 23 passes, 20 does not.
  if ((UserControlMapScaleWhole(flags.numero) & 0x16) == 0x16) {
    lblValue->label = engine ? engine->Translate("{J27}") : DString("{J27}");
    pgbProgressBar->value = 25;
  } else {
    const TValCampo status = UserControlMapScaleField(app, kFieldStatusText);
    lblValue->label = status.texto;
    pgbProgressBar->value = status.texto.IsEmpty() ? 0 : 25;
  }
  TValCampo progress = UserControlMapScaleField(app, kFieldProgress);
  // 0 and 100 both count as no running progress, and the number of the status text field is tried
  // instead. If that is 0 or 100 as well, the label and bar set above stay.
  if (progress.numero == 0 || progress.numero == 100) progress = UserControlMapScaleField(app, kFieldStatusText);
  if (progress.numero != 0 && progress.numero != 100) {
    lblValue->label = progress.texto;
    pgbProgressBar->value = UserControlMapScaleWhole(progress.numero);
  }
  // Judged by the final label, so a progress of 40 with an empty text still reports no status.
  return !lblValue->label.IsEmpty();
}

// ---- TUserControlMapScaleOrStatus -----------------------------------------------------------

TUserControlMapScaleOrStatus::TUserControlMapScaleOrStatus(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolMapScaleOrStatus";
}

TUserControlMapScaleOrStatus::~TUserControlMapScaleOrStatus() = default;

void TUserControlMapScaleOrStatus::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                          TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  boxSliderBox = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("boxSliderBox", true));
  usercontrolMapScale = FindById("usercontrolMapScale", true);
  usercontrolMapStatus = FindById("usercontrolMapStatus", true);
}

void TUserControlMapScaleOrStatus::Paint(IDC* idc, int32_t originX, int32_t originY) {
  auto* status = dynamic_cast<TUserControlMapStatus*>(usercontrolMapStatus);
  if (boxSliderBox && status) {
    // Update runs before the base Paint so that the children are painted with the values just
    // read.
    const bool hasStatus = status->Update();
    // Card 0 is the scale and card 1 the status. Checking the current index makes the move happen
    // once per change, not again on every paint.
    if (hasStatus && boxSliderBox->layoutCardIndex == 0)
      boxSliderBox->Next();
    else if (!hasStatus && boxSliderBox->layoutCardIndex == 1)
      boxSliderBox->Previous();
  }
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}
