// TUserControlCompass: the dial, rose and tape compasses.
#include "usercontrols/UserControlCompass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DibIG.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "usercontrols/UserControlCommon.h"

using namespace usercontrol;

namespace {

constexpr double kUserControlCompassPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = 0.017453292;
constexpr int32_t kHeadingField = 47;
constexpr int32_t kArrowField = 313;
constexpr TColorIG kLetterBorder = TColorIG(16777215u);  // white
constexpr TColorIG kNorth = TColorIG(255u);              // red
// The contrast the letters keep with the dial's face: well above the 4.5:1 that text needs, so
// that the smoothed edges of small letters read too.
constexpr double kUserControlCompassContrast = 7;
// A letter's box: half as high as the font and 0.6 of the font wide on either side of its
// middle (a bold "W" with its edge).
constexpr double kUserControlCompassLetterWidth = 0.6;
// The circle inside the dial's rim, as a share of the dial's radius.
constexpr double kUserControlCompassRing = 0.9;
// The dial's letters of north, west, east and south where no language gives its own.
constexpr const char* kLettersEnglish[4] = {"N", "W", "E", "S"};

TColorIG TransparentKey(TVOZADEzarer* engine) {
  return engine ? engine->configuration.transparentColour : TColorIG(0xFF00FFu);
}

// A rectangle of width x height centred on (cx, cy), halves truncated.
TRectIG CentredOn(int32_t cx, int32_t cy, int32_t width, int32_t height) {
  const int32_t left = cx - width / 2;
  const int32_t top = cy - height / 2;
  return TRectIG(left, top, left + width, top + height);
}

void Rotated(IDC* idc, const TRectIG& target, const TDibIG* bitmap, double angle) {
  const TRectIG source(0, 0, bitmap->GetWidth(), bitmap->GetAbsHeight());
  const TMatriz3RodAdv matrix(target, source, angle);
  TAdvStetchDIBitsData data;
  data.mode = ADV_STRETCH_ROTATE;
  data.opacity = 255;
  data.matriz = &matrix;
  idc->StretchDIBits_Adv(target, source, bitmap, data);
}

}  // namespace

namespace {

// A picture of width x height drawn by draw over clear black, made straight-alpha: null when it
// cannot be made.
template <typename Draw>
std::shared_ptr<TDibIG> Drawn(int32_t width, int32_t height, Draw draw) {
  auto picture = std::make_shared<TDibIG>();
  IDCdir dc;
  dc.fAncho = static_cast<float>(width);
  dc.fAlto = static_cast<float>(height);
  if (!picture->Create(width, -height, 32) || !dc.BeginPaintDBuffer(picture.get())) return nullptr;
  draw(dc);
  dc.EndPaintDBuffer();
  // Drawn over clear black, each pixel holds its colour times its alpha.
  picture->SetPreMultiplied(true);
  picture->Cancel_PreMultiplied();
  return picture;
}

}  // namespace

void TUserControlCompass::DrawTurned(IDC* idc, const TRectIG& target, const TDibIG* bitmap, double angle,
                                     TTurned& turned) {
  const int32_t w = target.Width(), h = target.Height();
  const TRectIG whole(0, 0, w, h);
  if (!turned.scaled || turned.source != bitmap || turned.width != w || turned.height != h) {
    turned = TTurned();
    turned.scaled = Drawn(w, h, [&](IDC& dc) { Rotated(&dc, whole, bitmap, 0.0); });
    if (!turned.scaled) {
      Rotated(idc, target, bitmap, angle);
      return;
    }
    turned.source = bitmap;
    turned.width = w;
    turned.height = h;
  }
  // Turned in steps of a quarter degree (an eighth of a pixel at the rim of a dial of 60
  // pixels' radius): a heading that creeps on between frames mostly keeps its picture.
  constexpr double kStep = kUserControlCompassPi / 720;
  angle = std::round(angle / kStep) * kStep;
  if (!turned.picture || turned.angle != angle) {
    turned.picture = Drawn(w, h, [&](IDC& dc) { Rotated(&dc, whole, turned.scaled.get(), angle); });
    turned.angle = angle;
    if (!turned.picture) {
      Rotated(idc, target, bitmap, angle);
      return;
    }
  }
  idc->StretchDIBits_Transparent(target, whole, turned.picture.get());
}

TUserControlCompass::TUserControlCompass(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolCompass";
  font.size = 18;
  font.bold = true;
  timerInterval = 50;
}

void TUserControlCompass::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  turnedDial = turnedArrow = turnedRose = TTurned();  // the skin's bitmaps may be others now
  dial = SkinBitmap(*this, "commonCompas");
  tapeBackground = SkinBitmap(*this, "commonCompas2Background");
  tapeForeground = SkinBitmap(*this, "commonCompas2Foreground");
  tapeForeground2 = SkinBitmap(*this, "commonCompas2Foreground2");
  arrow1 = SkinBitmap(*this, "commonCompasArrow1");
  arrow2 = SkinBitmap(*this, "commonCompasArrow2");
  roseBackground = SkinBitmap(*this, "commonCompas3Background");
  roseForeground = SkinBitmap(*this, "commonCompas3Foreground");
  // The description's attributes may have cleared the constructor's interval.
  if (timerInterval == 0) timerInterval = 50;
  if (engine_ && engine_->skinCompilerDepth == 0) StartTimer();
}

double TUserControlCompass::RotationAngle(double headingDegrees) {
  if (!std::isfinite(headingDegrees)) return 0;
  // Headings are 0 to 360; one turn more or less is brought back below, anything beyond
  // that (an absurd value) first loses its whole turns.
  if (std::fabs(headingDegrees) > 720) headingDegrees = std::fmod(headingDegrees, 360.0);
  double angle = -headingDegrees * kDegreesToRadians;
  if (angle < -kUserControlCompassPi)
    angle += 2 * kUserControlCompassPi;
  else if (angle > kUserControlCompassPi)
    angle -= 2 * kUserControlCompassPi;
  return angle;
}

TUserControlCompass::TStyle TUserControlCompass::ChooseStyle(int32_t width, int32_t height, float scale, bool hasDial,
                                                            bool hasRose, bool hasTape) {
  if (height > 64 * scale && hasDial) return kDial;
  if (hasRose && (height > 37 * scale || width < 100 * scale)) return kRose;
  if (hasTape) return kTape;
  return kNone;
}

TUserControlCompass::TDialGeometry TUserControlCompass::DialGeometry(const TRectIG& outer, const TRectIG& inner,
                                                                    int32_t dialWidth, int32_t dialHeight, float scale,
                                                                    int32_t fontSize) {
  TDialGeometry g;
  int32_t w = Scaled(dialWidth, scale);
  int32_t h = Scaled(dialHeight, scale);
  TRectIG room = inner;
  const int32_t margin = Scaled(2, scale);
  room.Inflate(-margin, -margin);
  if (h > room.Height()) w = h = std::max(0, room.Height());
  if (w > room.Width()) w = h = std::max(0, room.Width());
  g.target = CentredOn(outer.left + outer.Width() / 2, outer.top + outer.Height() / 2, w, h);
  g.centreX = g.target.left + w / 2.0;
  g.centreY = g.target.top + h / 2.0;
  const double half = std::min(w, h) / 2.0;
  if (half > 24) g.centreY += 1;
  // The rim takes the outer tenth of the radius; the letters' boxes stay inside it.
  g.ring = half * kUserControlCompassRing;
  g.letterSize = std::max(1, std::min(fontSize, static_cast<int32_t>(std::lround(half * 2 / 5))));
  g.radius = std::max(0.0, LetterRadius(g, g.letterSize * kUserControlCompassLetterWidth, g.letterSize / 2.0));
  return g;
}

double TUserControlCompass::LetterRadius(const TDialGeometry& dial, double halfWidth, double halfHeight) {
  // The box's far corner touches the ring; a box that would then cover the dial's middle
  // (where the arrow turns) does not fit.
  const double radius = dial.ring - std::hypot(halfWidth, halfHeight);
  return radius < dial.ring * 0.35 ? -1 : radius;
}

TColorIG TUserControlCompass::ReadableOn(TColorIG wanted, TColorIG face) {
  // Towards black on a face lighter than middle grey, towards white on a darker one, a tenth
  // of the way at a time: the colour keeps its hue as long as it can.
  const bool lightFace = RelativeLuminance(face) > 0.18;
  TColorIG colour = wanted;
  for (int step = 1; step <= 10 && ContrastRatio(colour, face) < kUserControlCompassContrast; step++) {
    const double keep = 1 - step / 10.0;
    auto mix = [&](uint8_t v) {
      return static_cast<uint8_t>(std::lround(lightFace ? v * keep : 255 - (255 - v) * keep));
    };
    colour = TColorIG(mix(wanted.GetR()), mix(wanted.GetG()), mix(wanted.GetB()));
  }
  return colour;
}

void TUserControlCompass::DirectionLetters(TVOZADEzarer* engine, DString out[4]) {
  // One or two letters each, short enough for the dial's rim: the language's own abbreviations
  // (Spanish "O" for Oeste, Hebrew initials), not the heading texts, which are whole words in
  // some languages.
  static const char* const kKeys[4] = {"{H2310}", "{H2311}", "{H2312}", "{H2313}"};
  for (int i = 0; i < 4; i++) {
    out[i] = engine ? engine->Translate(kKeys[i]) : DString();
    if (out[i].IsEmpty() || out[i] == kKeys[i]) out[i] = kLettersEnglish[i];
  }
}

void TUserControlCompass::Letters(const TDialGeometry& dial, double rotation, TLetter out[4], const DString* names) {
  const double angles[4] = {rotation - kUserControlCompassPi / 2, rotation - kUserControlCompassPi, rotation, rotation + kUserControlCompassPi / 2};
  for (int i = 0; i < 4; i++) {
    out[i].text = names ? names[i] : DString(kLettersEnglish[i]);
    out[i].angle = angles[i];
    out[i].x = dial.centreX + std::cos(angles[i]) * dial.radius;
    out[i].y = dial.centreY + std::sin(angles[i]) * dial.radius;
  }
}

void TUserControlCompass::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
  if (!idc) return;
  const TRectIG outer = OuterRect(*this, originX, originY);
  const TRectIG inner = InnerRect(*this, originX, originY);
  const float scale = SkinScale();
  TValCampo heading;
  ReadField(app, kHeadingField, heading);
  const double degrees = std::isfinite(heading.numero) ? heading.numero : 0;
  lastHeading = Whole(degrees);
  ticks = 0;
  const double rotation = RotationAngle(degrees);
  lastStyle = ChooseStyle(outer.Width(), outer.Height(), scale, dial != nullptr,
                          roseBackground && roseForeground, tapeBackground != nullptr);
  switch (lastStyle) {
    case kDial: PaintDial(idc, outer, inner, scale, rotation); break;
    case kRose: PaintRose(idc, inner, scale, degrees); break;
    case kTape: PaintTape(idc, inner, scale, rotation); break;
    case kNone: break;
  }
}

TColorIG TUserControlCompass::DialFace() const {
  // Half way from the middle to the rim, below the middle: the face, clear of the marks.
  if (!dial || dial->GetWidth() <= 0 || dial->GetAbsHeight() <= 0) return TColorIG(255, 255, 255);
  const TColorIG pixel = dial->GetPixel(dial->GetWidth() / 2, dial->GetAbsHeight() * 3 / 4);
  return pixel.GetAlpha() < 128 ? TColorIG(255, 255, 255) : TColorIG(pixel.GetR(), pixel.GetG(), pixel.GetB());
}

void TUserControlCompass::PaintDial(IDC* idc, const TRectIG& outer, const TRectIG& inner, float scale,
                                   double rotation) {
  const TDialGeometry g = DialGeometry(outer, inner, dial->GetWidth(), dial->GetAbsHeight(), scale, font.size);
  if (!g.target.IsEmpty()) DrawTurned(idc, g.target, dial, rotation, turnedDial);
  if (engine) {
    DString names[4];
    DirectionLetters(engine, names);
    // The letters' size and circle: the widest of the four (a two-letter name) keeps inside the
    // ring; when it does not fit beside the middle, the letters get smaller.
    TDialGeometry placed = g;
    TVOZADEzarerFontStyle style = font;
    style.size = std::max(1, g.letterSize);
    // A name no wider than a letter's box keeps the dial's circle, so that every language
    // with one-letter names places them alike.
    for (;;) {
      double halfWidth = style.size * kUserControlCompassLetterWidth;
      for (const DString& name : names) {
        style.bordered = true;
        TVOZADEzarerTextSize measured;
        engine->MeasureText(measured, style, name, -1, 0);
        halfWidth = std::max(halfWidth, measured.width / 2.0);
      }
      placed.radius = LetterRadius(g, halfWidth, style.size / 2.0);
      if (placed.radius >= 0 || style.size <= 6) break;
      style.size--;
    }
    placed.radius = std::max(0.0, placed.radius);
    TLetter letters[4];
    Letters(placed, rotation, letters, names);
    // The letters read on the dial's face whatever colour the page gives its values.
    const TColorIG face = DialFace();
    const TColorIG ink = ReadableOn(foregrounds[kStateNormal], face);
    auto draw = [&](const TLetter& letter, bool bordered, TColorIG colour) {
      style.bordered = bordered;
      TVOZADEzarerTextSize measured;
      const DString& text = letter.text;
      engine->MeasureText(measured, style, text, -1, 0);
      const int32_t left = Whole(letter.x - measured.width / 2.0);
      const int32_t top = Whole(letter.y - style.size / 2.0);
      TRectIG rect(left, top, left + measured.width, top + std::max(measured.height, style.size));
      engine->DrawText(idc, style, colour, nullptr, text, rect, 0, 1);
    };
    draw(letters[0], true, kLetterBorder);
    draw(letters[0], false, ReadableOn(kNorth, face));
    for (int i = 1; i < 4; i++) draw(letters[i], true, ink);
  }
  if (arrow1) {
    int32_t w = Scaled(arrow1->GetWidth(), scale);
    int32_t h = Scaled(arrow1->GetAbsHeight(), scale);
    if (h > inner.Height()) w = h = std::max(0, inner.Height());
    const TRectIG target = CentredOn(outer.left + outer.Width() / 2, outer.top + outer.Height() / 2, w, h);
    TValCampo arrow;
    ReadField(app, kArrowField, arrow);
    // Values below -360 mean no arrow; an absurd angle draws none either.
    if (arrow.numero >= -360 && arrow.numero <= 1e6 && !target.IsEmpty())
      DrawTurned(idc, target, arrow1, arrow.numero * (3.141592653589793 / 180), turnedArrow);
  }
}

void TUserControlCompass::PaintRose(IDC* idc, const TRectIG& inner, float scale, double heading) {
  const int32_t w = Scaled(roseBackground->GetWidth(), scale);
  const int32_t h = Scaled(roseBackground->GetAbsHeight(), scale);
  TRectIG target = CentredOn(inner.left + inner.Width() / 2, inner.top + inner.Height() / 2, w, h);
  if (h > inner.Height()) {
    // Too tall: the excess comes off, half on each side, so the rose fits the height.
    const int32_t excess = h - inner.Height();
    target.Inflate(-(excess / 2), -(excess / 2));
    target.bottom -= excess % 2;
    target.right -= excess % 2;
  }
  if (target.IsEmpty()) return;
  idc->StretchDIBits_Transparent(target, TRectIG(0, 0, roseBackground->GetWidth(), roseBackground->GetAbsHeight()),
                                 roseBackground, TransparentKey(engine));
  DrawTurned(idc, target, roseForeground, -heading * kDegreesToRadians, turnedRose);
}

void TUserControlCompass::PaintTape(IDC* idc, const TRectIG& inner, float scale, double rotation) {
  const float uiScale = UiScale(engine);
  const int32_t tapeWidth = Scaled(360, scale);
  const int32_t tapeHeight = Scaled(32, scale);
  if (tapeWidth <= 0 || tapeHeight <= 0) return;
  const int32_t realHeight = Scaled(tapeBackground->GetAbsHeight(), scale);
  const int32_t top = inner.top + (inner.Height() - realHeight) / 2;
  const int32_t centreX = inner.left + inner.Width() / 2;
  const int32_t unshiftedLeft = centreX - tapeWidth / 2;
  const int32_t shift = Whole(rotation * tapeWidth / (2 * kUserControlCompassPi));
  const TRectIG tape(unshiftedLeft + shift, top, unshiftedLeft + shift + tapeWidth, top + tapeHeight);
  TRectIG window(unshiftedLeft, top, unshiftedLeft + tapeWidth, top + tapeHeight);
  window.left = std::max(window.left, inner.left);
  window.right = std::min(window.right, inner.right);
  window.top = std::max(window.top, inner.top);
  window.bottom = std::min(window.bottom, inner.bottom);
  if (window.IsEmpty()) return;
  const TColorIG key = TransparentKey(engine);
  const int32_t sourceHeight = tapeBackground->GetAbsHeight();
  // The tape cut to the window; the source loses the cut pixels at the tape's scale.
  TRectIG dst = tape;
  TRectIG src(0, 0, 360, sourceHeight);
  if (dst.left < window.left) {
    src.left += Scaled(window.left - dst.left, 1.0 / scale);
    dst.left = window.left;
  }
  if (dst.right > window.right) {
    src.right -= Scaled(dst.right - window.right, 1.0 / scale);
    dst.right = window.right;
  }
  if (dst.top < window.top) {
    src.top += Scaled(window.top - dst.top, 1.0 / scale);
    dst.top = window.top;
  }
  if (dst.bottom > window.bottom) {
    src.bottom -= Scaled(dst.bottom - window.bottom, 1.0 / scale);
    dst.bottom = window.bottom;
  }
  if (!dst.IsEmpty() && !src.IsEmpty()) idc->StretchDIBits_Transparent(dst, src, tapeBackground, key);
  // The wrap-around: the tape's beginning after its end, its end before its beginning.
  if (tape.right < window.right) {
    const int32_t gap = window.right - tape.right;
    const TRectIG gapDst(tape.right, dst.top, window.right, dst.bottom);
    const TRectIG gapSrc(0, src.top, std::min(360, Scaled(gap, 1.0 / uiScale)), src.bottom);
    if (!gapDst.IsEmpty() && !gapSrc.IsEmpty()) idc->StretchDIBits_Transparent(gapDst, gapSrc, tapeBackground, key);
  }
  if (tape.left > window.left) {
    const int32_t gap = tape.left - window.left;
    const TRectIG gapDst(window.left, dst.top, tape.left, dst.bottom);
    const TRectIG gapSrc(std::max(0, 360 - Scaled(gap, 1.0 / uiScale)), src.top, 360, src.bottom);
    if (!gapDst.IsEmpty() && !gapSrc.IsEmpty()) idc->StretchDIBits_Transparent(gapDst, gapSrc, tapeBackground, key);
  }
  if (tapeForeground) {
    const int32_t windowCentre = window.left + window.Width() / 2;
    const TRectIG target(windowCentre - tapeWidth / 2, top, windowCentre - tapeWidth / 2 + tapeWidth, top + tapeHeight);
    idc->StretchDIBits_Transparent(target, TRectIG(0, 0, tapeForeground->GetWidth(), tapeForeground->GetAbsHeight()),
                                   tapeForeground, key);
  }
  if (tapeForeground2 && inner.Width() > tapeWidth) {
    const int32_t left = inner.left + (inner.Width() - tapeWidth) / 2;
    const TRectIG target(left, inner.top + 1, left + tapeWidth, inner.top + 1 + inner.Height());
    idc->StretchDIBits_Transparent(target, TRectIG(0, 0, tapeForeground2->GetWidth(), tapeForeground2->GetAbsHeight()),
                                   tapeForeground2, key);
  }
}

void TUserControlCompass::OnTimer() {
  if (!engine || GetPage() != engine->GetTopPage()) return;
  TValCampo heading;
  ReadField(app, kHeadingField, heading);
  ticks++;
  const int64_t turn = std::llabs(static_cast<int64_t>(Whole(heading.numero)) - lastHeading);
  if (turn > 5 || static_cast<int64_t>(ticks) * timerInterval > 750) Invalidate();
}
