/*
 * Plots satellites by azimuth and elevation over a sky picture. Paint draws the canvas, then the
 * sky, then for each satellite its box, its picture and its number, so a later satellite covers an
 * earlier one where they overlap. Positions, colours and labels come from static functions that
 * depend on their arguments alone. The satellite list is read through a pointer that must stay
 * valid while painting; with a null pointer the sky is drawn alone.
 */
#include "gadgets/GadgetMapaSatelites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "IDC.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "gadgets/GadgetPaint.h"
#include "text/FontManager.h"
#include "text/FontRenderer.h"

namespace {
constexpr double kGadgetMapaSatelitesPi = 3.14159265358979323846;
}  // namespace

TGadgetMapaSatelites::TGadgetMapaSatelites(TOndrelApp* app_) : app(app_) { tag = "gadgetMapaSatelites"; }

TGadgetMapaSatelites::~TGadgetMapaSatelites() = default;

void TGadgetMapaSatelites::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                  TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementCanvas::Create(engine_, page_, parent_, node, stream);
  satelliteImage = page_ ? page_->resourceManager.GetBitmap("pageSatellitesSkySatellite") : nullptr;
}

TPointIG TGadgetMapaSatelites::SkyPosition(int32_t cx, int32_t cy, double radius, double azimuth, double elevation) {
  // Azimuth runs clockwise from north while cos and sin expect an angle counter-clockwise from
  // east, hence 90 - azimuth. With centre (100, 100), radius 90, azimuth 90 and elevation 30, the
  // angle is 0 and r is 60, which gives (160, 100): due east.
  const double angle = (90.0 - azimuth) * kGadgetMapaSatelitesPi / 180.0;
  // Linear in elevation: 90 gives 0 and 0 gives the full radius. Nothing is clamped, so a
  // satellite below the horizon lands outside the rim: -10 gives r = 100 for a radius of 90.
  const double r = (90.0 - elevation) * radius / 90.0;
  double x = cx + r * std::cos(angle);
  // Subtracted because screen y grows downwards and north has to be up.
  double y = cy - r * std::sin(angle);
  // Damaged values land on the centre instead of anywhere.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
    // The 1e6 bound also keeps the conversion to int32_t below within range.
    x = cx;
    y = cy;
  }
  return TPointIG(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
}

TRectIG TGadgetMapaSatelites::SatelliteMarkerRect(const TRectIG& labelBox, int32_t width, int32_t height) {
  // Also works for a picture taller than the box: with a box from 10 to 30, a height of 16 gives
  // top 12 and a height of 24 gives top 8, sticking out equally above and below.
  const int32_t top = labelBox.top + (labelBox.bottom - labelBox.top - height) / 2;
  return TRectIG(labelBox.left - width, top, labelBox.left, top + height);
}

DString TGadgetMapaSatelites::Label(int32_t number) {
  // Room for any int32_t: the longest, with its sign, takes 11 characters and the closing zero.
  char text[16];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(number));
  return DString(text);
}

TColorIG TGadgetMapaSatelites::BoxColour(const TInfoSatelite& satellite) {
  const int32_t kind = satellite.GetTipoSatelite();
  // Kind 3 has the same fill whether in use or not, so there the label colour alone tells the two
  // apart.
  if (!satellite.enUso) return kind == 3 ? TColorIG(0x2B66C7u) : TColoresIG::F_White;
  switch (kind) {
    case 0: return TColorIG(0x787878u);
    case 1: return TColorIG(0xC7992Bu);
    case 2: return TColorIG(0x54C72Au);
    case 3: return TColorIG(0x2B66C7u);
    case 4: return TColorIG(0x6D2BC7u);
    default: return TColorIG(0xB3574Bu);
  }
}

TColorIG TGadgetMapaSatelites::LabelColour(const TInfoSatelite& satellite) {
  return satellite.enUso ? TColoresIG::F_White : TColoresIG::F_Black;
}

void TGadgetMapaSatelites::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  TVOZADEzarerElementCanvas::Paint(idc, originX, originY);
  const TRectIG outer = GadgetOuterRect(*this, originX, originY);
  const TRectIG inner = GadgetInnerRect(*this, outer);
  if (imageBitmap && imageBitmap->IsValid()) {
    // The sky at the skin's scale, kept in proportion and centred.
    const float scale = SkinScale();
    const int32_t iw = static_cast<int32_t>(imageBitmap->GetWidth() * scale);
    const int32_t ih = static_cast<int32_t>(imageBitmap->GetAbsHeight() * scale);
    // Fitted into the outer rectangle, whose middle is also the centre of the plot below, so
    // picture and satellites stay aligned.
    const TRectIG sky = GadgetFitCentred(outer, iw, ih);
    idc->StretchDIBits_Transparent(sky, TRectIG(0, 0, imageBitmap->GetWidth(), imageBitmap->GetAbsHeight()),
                                   imageBitmap, GadgetTransparentColour(*this));
  }
  if (!satellites) return;
  // The 7 pixels keep boxes at the horizon nearer the inside: an inner area of 200 x 180 gives 90
  // - 7 = 83.
  const double radius = std::min(inner.Width(), inner.Height()) / 2.0 - 7;
  const int32_t cx = (outer.left + outer.right) / 2, cy = (outer.top + outer.bottom) / 2;
  for (const TInfoSatelite& satellite : *satellites) {
    const TPointIG at = SkyPosition(cx, cy, radius, satellite.azimut, satellite.elevacion);
    const DString text = Label(satellite.numero);
    TVOZADEzarerTextSize size;
    if (engine) engine->MeasureText(size, font, text, -1, 0);
    const int32_t w = size.width + 3, h = size.height;
    // Right and bottom are counted from left and top, so an odd size loses no pixel to the
    // halving: w = 23 runs from at.x - 11 to at.x + 12.
    TRectIG box(at.x - w / 2, at.y - h / 2, at.x - w / 2 + w, at.y - h / 2 + h);
    idc->SetBrush(BoxColour(satellite));
    idc->Rectangle(box);
    if (satelliteImage && satelliteImage->IsValid()) {
      // The marker stands against the box's left side, so the label's digits stay clear.
      const int32_t sw = satelliteImage->GetWidth(), sh = satelliteImage->GetAbsHeight();
      const TRectIG marker = SatelliteMarkerRect(box, sw, sh);
      idc->StretchDIBits_Transparent(marker, TRectIG(0, 0, sw, sh), satelliteImage, GadgetTransparentColour(*this));
    }
    if (engine)
      engine->DrawText(idc, font, LabelColour(satellite), nullptr, text, box, kTextCenter | kTextVCenter | kTextSingleLine,
                       1);
  }
}
