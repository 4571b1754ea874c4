// The speed-camera distance bar and the radar bar.
#include "usercontrols/UserControlRadar.h"

#include <algorithm>
#include <cmath>

#include "DibIG.h"
#include "IDC.h"
#include "OndrelApp.h"
#include "controls/ElementProgressBar.h"
#include "core/VOZADEzarer.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "text/FontRenderer.h"
#include "usercontrols/UserControlCommon.h"

using namespace usercontrol;

namespace {
constexpr int32_t kCameraDistanceField = 351;
}  // namespace

// ---- TUserControlDistNextRadar --------------------------------------------------------------

TUserControlDistNextRadar::TUserControlDistNextRadar(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolDistNextRadar";
}

// The base Create has to run first, because the two lookups search the children it builds. Either
// may come back null, so Paint tests both before use.
void TUserControlDistNextRadar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                       TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblTitle = FindById("lblTitle", true);
  // An element of that id that is not a bar leaves the control without one.
  pgbProgressbar = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbProgressbar", true));
}

// The bar fills as the camera gets nearer: at 300 m it stands at 1000 - 300 = 700 in yellow, and
// at 1500 m the result of -500 is held to 0, in green.
void TUserControlDistNextRadar::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TValCampo distance;
  ReadField(app, kCameraDistanceField, distance, false, true);
  const double metres = distance.numero;
  if (pgbProgressbar) {
    pgbProgressbar->minimumValue = 0;
    pgbProgressbar->maximumValue = 1000;
    double value = 1000 - metres;
    if (!(value >= 0)) value = 0;  // also a distance that is not a number
    if (value > 1000) value = 1000;
    pgbProgressbar->value = Whole(value);
  }
  if (lblTitle) lblTitle->label = distance.texto;
  // The negated test also catches a distance that is not a number. Returning before the base Paint
  // leaves the control undrawn, although the label and the bar's value have already been updated.
  if (!(metres >= 0)) return;
  // Both bounds are strict, so exactly 200 m is yellow and exactly 500 m is green. The colour
  // stays in the bar and is chosen again at the next painting that gets here.
  if (pgbProgressbar)
    pgbProgressbar->foregrounds[kStateNormal] = metres < 200 ? kRed : (metres < 500 ? kYellow : kGreen);
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}

// ---- TUserControlRadarBar -------------------------------------------------------------------

TUserControlRadarBar::TUserControlRadarBar(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolRadarBar"; }

void TUserControlRadarBar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                  TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  base = SkinBitmap(*this, "userControlRadaBarBase");
  dist = SkinBitmap(*this, "userControlRadaBarDist");
  pointer1 = SkinBitmap(*this, "userControlRadaBarPointer1");
  pointer2 = SkinBitmap(*this, "userControlRadaBarPointer2");
  radar = SkinBitmap(*this, "userControlRadaBarRadar");
  // One missing bitmap blocks the whole bar, which is why Paint can use the bitmaps without
  // testing each for null.
  ready = base && dist && pointer1 && pointer2 && radar;
}

// Relies on the geometry and reference stored by Paint. Screen y grows downwards, so larger values
// lie higher: with a bar from 0 to 200 and a reference of 50, a value of 70 gives 100 - 20 * 2 =
// 60, and 120 gives -40, held to 0.
int32_t TUserControlRadarBar::Position(double value) const {
  double y = barMiddle - (value - reference) * pixelsPerUnit;
  if (!(y >= barTop)) y = barTop;  // not a number goes to the top as well
  if (y > barBottom) y = barBottom;
  return Whole(y);
}

void TUserControlRadarBar::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc || !ready || !app || !app->Engine().SpeedRadarBar_Visible()) return;
  TVisor_VelmoraTarvo* viewer = app->MapViewer() ? app->MapViewer()->Visor() : nullptr;
  if (!viewer) return;
  // The later steps all read this one copy, so the pointer, the reference and the camera's mark
  // come from the same set of values.
  const TRadarBarVisor values = viewer->radarBar;
  const TRectIG inner = InnerRect(*this, originX, originY);
  barTop = inner.top;
  barBottom = inner.bottom;
  barMiddle = (barTop + barBottom) / 2;
  // A reference that is not finite would push every value to an end of the bar, so 0 stands in for
  // it.
  reference = std::isfinite(values.referencia) ? values.referencia : 0;
  // The bar's height covers 100 units, 50 on each side of the reference. These fields must be set
  // before the calls to Position below.
  pixelsPerUnit = (barBottom - barTop) / 100.0;
  // The base bitmap as the control's background, from the inner left edge, as wide as it is.
  TVOZADEzarerBackground& background = backgrounds[kStateNormal];
  background.kind = TVOZADEzarerBackground::NineSlice;
  background.bitmap = base;
  background.Paint(idc, TRectIG(inner.left, barTop, inner.left + base->GetWidth(), barBottom));
  // The pointer at the current value.
  TDibIG* pointer = values.actual > values.referencia ? pointer2 : pointer1;
  // Pixels of this colour are left out of the pointer and the mark; magenta serves when there is
  // no engine.
  const TColorIG key = engine ? engine->configuration.transparentColour : TColorIG(0xFF00FFu);
  const int32_t current = Position(values.actual);
  const int32_t ph = pointer->GetAbsHeight();
  // The target is 6 pixels wider than the bitmap, so the pointer is stretched sideways and
  // overhangs the bar's left edge. Vertically it is centred on the value.
  idc->StretchDIBits_Transparent(TRectIG(inner.left - 6, current - ph / 2, inner.left + pointer->GetWidth(),
                                         current - ph / 2 + ph),
                                 TRectIG(0, 0, pointer->GetWidth(), ph), pointer, key);
  // The camera's mark, its right edge 16 pixels right of the bar's left edge, and its text.
  const int32_t camera = Position(values.camara);
  const int32_t rh = radar->GetAbsHeight();
  // Only the centre is held to the bar, so at either end half of the mark reaches past it.
  const int32_t markTop = camera - rh / 2;
  idc->StretchDIBits_Transparent(TRectIG(inner.left + 16 - radar->GetWidth(), markTop, inner.left + 16, markTop + rh),
                                 TRectIG(0, 0, radar->GetWidth(), rh), radar, key);
  if (engine && !values.texto.IsEmpty()) {
    // The text begins at the mark's right edge and top, in a box 40 pixels wide and high.
    TRectIG box(inner.left + 16, markTop, inner.left + 56, markTop + 40);
    const TColorIG yellow = TColoresIG::F_Yellow;
    engine->DrawText(idc, font, foregrounds[kStateNormal], &yellow, values.texto, box, kTextWordBreak, -1);
  }
}
