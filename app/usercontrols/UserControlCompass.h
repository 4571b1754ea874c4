// TUserControlCompass ("usercontrol/usercontrolCompass"): the current heading (data field 47)
// as one of three compasses, chosen by the control's size and by the skin's bitmaps: a dial
// turning with the heading, with the letters of north, west, east and south in the language in
// force (N, W, E, S in English) and the direction arrow (field 313);
// a rose turning over a fixed background; or a tape scrolling sideways. Its timer polls the
// heading and redraws only for a turn of more than 5 degrees or after 750 ms, and only while
// its page is the top page.
#pragma once

#include <cstdint>
#include <memory>

#include "Values.h"
#include "elements/ElementUserControl.h"

class TOndrelApp;
class TDibIG;

class TUserControlCompass : public TVOZADEzarerElementUserControl {
 public:
  // Which compass a painting draws.
  enum TStyle : int32_t { kNone = 0, kDial = 1, kRose = 2, kTape = 3 };

  // The dial's placement: its target, the letters' centre, radius and font size, and the
  // circle inside the dial's rim that the letters keep within.
  struct TDialGeometry {
    TRectIG target;
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    int32_t letterSize = 0;
    double ring = 0;
  };
  // A letter's centre at angle (radians, clockwise from the +x axis on the screen).
  struct TLetter {
    DString text;
    double x = 0;
    double y = 0;
    double angle = 0;
  };

  // No bitmaps yet, font size 18 bold, timer every 50 ms. app may be null (the skin compiler).
  explicit TUserControlCompass(TOndrelApp* app);

  // The user control's Create, then the skin's compass bitmaps; the timer starts.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The box, then the compass of the style the size and the bitmaps choose.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Polls field 47; redraws for a turn of more than 5 degrees or after 750 ms; nothing unless
  // the control's page is the top page.
  void OnTimer() override;

  // ---- the arithmetic of a painting (plain functions over plain values) ----
  // Minus the heading in radians, brought into -pi..pi by adding or subtracting 2 pi once.
  static double RotationAngle(double headingDegrees);
  // The style for a control height and width at scale, given which bitmaps exist.
  static TStyle ChooseStyle(int32_t width, int32_t height, float scale, bool hasDial, bool hasRose, bool hasTape);
  // The dial's target for a dial bitmap of dialWidth x dialHeight, and its letters' circle:
  // letters of at most fontSize, a fifth of the dial high, whose square boxes stay inside the
  // rim (the outer tenth of the dial's radius).
  static TDialGeometry DialGeometry(const TRectIG& outer, const TRectIG& inner, int32_t dialWidth, int32_t dialHeight,
                                    float scale, int32_t fontSize);
  // The four letters of north, west, east and south on the dial's circle for a rotation angle:
  // names (four texts in that order) or, when null, N, W, E, S.
  static void Letters(const TDialGeometry& dial, double rotation, TLetter out[4], const DString* names = nullptr);
  // The radius at which letters of halfWidth x halfHeight (half their box) stay inside the
  // dial's ring; negative when they do not fit beside the dial's middle.
  static double LetterRadius(const TDialGeometry& dial, double halfWidth, double halfHeight);
  // wanted when it reads well on face (contrast 7:1 at least); otherwise wanted darkened (on a
  // light face) or lightened (on a dark one) until it does.
  static TColorIG ReadableOn(TColorIG wanted, TColorIG face);
  // The dial's letters of north, west, east and south in the language in force of engine
  // (N, W, E, S without an engine or where the language has none).
  static void DirectionLetters(TVOZADEzarer* engine, DString out[4]);

  TOndrelApp* app;  // not owned
  TDibIG* dial = nullptr;              // "commonCompas"; the bitmaps belong to the resource cache
  TDibIG* tapeBackground = nullptr;    // "commonCompas2Background"
  TDibIG* tapeForeground = nullptr;    // "commonCompas2Foreground"
  TDibIG* tapeForeground2 = nullptr;   // "commonCompas2Foreground2"
  TDibIG* arrow1 = nullptr;            // "commonCompasArrow1" (drawn)
  TDibIG* arrow2 = nullptr;            // "commonCompasArrow2" (loaded, not drawn)
  TDibIG* roseBackground = nullptr;    // "commonCompas3Background"
  TDibIG* roseForeground = nullptr;    // "commonCompas3Foreground"
  int32_t lastHeading = 0;  // whole degrees of the last drawing
  int32_t ticks = 0;        // timer ticks since the last drawing
  TStyle lastStyle = kNone; // the style the last painting drew

  // The turned pictures the paintings keep and blend (null: none kept yet): the dial and the
  // arrow of the dial style, the rose's needle.
  const TDibIG* KeptDial() const { return turnedDial.picture.get(); }
  const TDibIG* KeptArrow() const { return turnedArrow.picture.get(); }
  const TDibIG* KeptRose() const { return turnedRose.picture.get(); }

 private:
  // A bitmap as the last painting drew it turned: while the bitmap, the size and the angle stay
  // the same, the turned picture is blended as it is; for another angle the bitmap scaled to
  // the size (kept while the bitmap and the size stay the same) is turned, which is far cheaper
  // than turning and shrinking the skin's large bitmap at once.
  struct TTurned {
    const TDibIG* source = nullptr;  // not owned; null: nothing kept
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<TDibIG> scaled;  // the bitmap at width x height, straight alpha
    double angle = 0;
    std::shared_ptr<TDibIG> picture;  // scaled turned by angle; null: none yet
  };
  // Draws bitmap turned by angle (radians) into target, through the picture kept in turned.
  static void DrawTurned(IDC* idc, const TRectIG& target, const TDibIG* bitmap, double angle, TTurned& turned);
  TTurned turnedDial, turnedArrow, turnedRose;

  // The colour of the dial's face (white without a dial).
  TColorIG DialFace() const;
  void PaintDial(IDC* idc, const TRectIG& outer, const TRectIG& inner, float scale, double rotation);
  void PaintRose(IDC* idc, const TRectIG& inner, float scale, double heading);
  void PaintTape(IDC* idc, const TRectIG& inner, float scale, double rotation);
};
