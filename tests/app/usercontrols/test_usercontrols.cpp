// The user-control factory and the compass, speed, speed-limit, camera, lanes and signpost
// controls, on a page of the running program with field values set as the engine's scenario
// sets them; checked through the recording context and the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UserControlKit.h"
#include "controls/ElementLabel.h"
#include "controls/ElementProgressBar.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "pages/device/PageDevice.h"
#include "pages/properties/UserControlProperties.h"
#include "usercontrols/UserControlCompass.h"
#include "usercontrols/UserControlLanes.h"
#include "usercontrols/UserControlMapInfo.h"
#include "usercontrols/UserControlMapScale.h"
#include "usercontrols/UserControlPolivalentDataItem.h"
#include "usercontrols/UserControlRadar.h"
#include "usercontrols/UserControlVelocity.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the factory ----------------------------------------------------------------------------

TEST(UserControlFactory, MakesEveryNameInItsOrderAndNothingElse) {
  const char* const names[] = {
      "MapScale",    "MaxVelocity", "MapInfoNext",        "Compass",       "Friends",       "MapInfoCurrent",
      "PolivalentDataItem", "Satellites", "Battery",      "Graficas_2011B", "DistNextRadar", "FriendChat",
      "Velocity",    "VelocityBig", "MapStatus",          "MapScaleOrStatus", "Lanes",      "RadarBar",
      "Signpost",    "ShowInMap",   "OndrelAds",          "Properties"};
  ASSERT_EQ(UserControlNameCount(), 22);
  for (int32_t i = 0; i < 22; i++) {
    const std::string tag = std::string("usercontrol/usercontrol") + names[i];
    EXPECT_EQ(tag, UserControlName(i));
    TVOZADEzarerElement* made = CreateUserControl(nullptr, DString(tag.c_str()));
    ASSERT_NE(made, nullptr) << tag;
    EXPECT_EQ(made->tag.c_str(), tag);
    EXPECT_NE(dynamic_cast<TVOZADEzarerElementUserControl*>(made), nullptr) << tag;
    delete made;
  }
  // The built controls are themselves; the others honest placeholders naming their class.
  struct Built {
    const char* tag;
    bool (*is)(TVOZADEzarerElement*);
  } built[] = {
      {"usercontrol/usercontrolCompass", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlCompass*>(e); }},
      {"usercontrol/usercontrolMaxVelocity", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlMaxVelocity*>(e); }},
      {"usercontrol/usercontrolVelocity", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlVelocity*>(e); }},
      {"usercontrol/usercontrolVelocityBig", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlVelocityBig*>(e); }},
      {"usercontrol/usercontrolDistNextRadar", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlDistNextRadar*>(e); }},
      {"usercontrol/usercontrolRadarBar", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlRadarBar*>(e); }},
      {"usercontrol/usercontrolLanes", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlLanes*>(e); }},
      {"usercontrol/usercontrolSignpost", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlSignpost*>(e); }},
      {"usercontrol/usercontrolMapScale", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlMapScale*>(e); }},
      {"usercontrol/usercontrolMapInfoNext", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlMapInfoNext*>(e); }},
      {"usercontrol/usercontrolMapInfoCurrent", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlMapInfoCurrent*>(e); }},
      {"usercontrol/usercontrolPolivalentDataItem", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlPolivalentDataItem*>(e); }},
      {"usercontrol/usercontrolMapStatus", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlMapStatus*>(e); }},
      {"usercontrol/usercontrolMapScaleOrStatus", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlMapScaleOrStatus*>(e); }},
  };
  for (const Built& b : built) {
    TVOZADEzarerElement* made = CreateUserControl(nullptr, DString(b.tag));
    EXPECT_TRUE(b.is(made)) << b.tag;
    delete made;
  }
  TVOZADEzarerElement* both = CreateUserControl(nullptr, DString("usercontrol/usercontrolMapScaleOrStatus"));
  EXPECT_EQ(dynamic_cast<TUserControlMapScale*>(both), nullptr) << "the whole name decides";
  delete both;
  // The property editor from the factory has no element and mode -1.
  TVOZADEzarerElement* editor = CreateUserControl(nullptr, DString("usercontrol/usercontrolProperties"));
  auto* properties = dynamic_cast<TUserControlProperties*>(editor);
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->currentElement, nullptr);
  EXPECT_EQ(properties->mode, -1);
  delete editor;
  // Whole, case-sensitive names only.
  for (const char* tag : {"usercontrol/usercontrolcompass", "usercontrolCompass", "usercontrol/usercontrolCompass2",
                          "usercontrol/usercontrolMapScaleOr", "usercontrol/", "", "usercontrol/usercontrolSpeed"})
    EXPECT_EQ(CreateUserControl(nullptr, DString(tag)), nullptr) << tag;
}

TEST(UserControlFactory, ADescriptionWithoutABoundIdStopsTheProgramNamingIt) {
  struct Case {
    const char* name;
    const char* xml;
    const char* missing;
  } cases[] = {
      {"usercontrolVelocity", "<usercontrol usercontrolexpanded=\"true\"><label id=\"lblOther\" /></usercontrol>",
       "lblValue"},
      {"usercontrolVelocityBig", "<usercontrol usercontrolexpanded=\"true\" />", "lblValue"},
      {"usercontrolMaxVelocity",
       "<usercontrol usercontrolexpanded=\"true\"><label id=\"lblMaxVelocityValue\" /></usercontrol>",
       "lblMaxVelocityBigValue"},
      {"usercontrolDistNextRadar",
       "<usercontrol usercontrolexpanded=\"true\"><label id=\"lblTitle\" /><progressbar id=\"pgbProgressBar\" /></usercontrol>",
       "pgbProgressbar"},
      {"usercontrolDistNextRadar", "<usercontrol usercontrolexpanded=\"true\"><progressbar id=\"pgbProgressbar\" /></usercontrol>",
       "lblTitle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppDriver driver;
    driver.Run("", [&](AppDriver& d) {
      TControlsPage* page = ShowControlsPage(d);
      AddControl<TVOZADEzarerElementUserControl>(d, page, c.name, 80, 60, c.xml);
      EXPECT_TRUE(d.UI()->exiting);
      DropPage(d, page);
    });
    const std::string message = std::string("Element '") + c.missing + "' not found in xml.";
    bool found = false;
    for (const auto& box : driver.ErrorBoxes()) found = found || box.second == message;
    EXPECT_TRUE(found) << message;
  }
}

// ---- the compass ----------------------------------------------------------------------------

TEST(UserControlCompass, StyleByHeightWidthAndBitmaps) {
  struct Case {
    int32_t width, height;
    bool dial, rose, tape;
    TUserControlCompass::TStyle style;
  } cases[] = {
      {60, 60, true, true, true, TUserControlCompass::kRose},   // 64 is the dial's threshold
      {60, 60, true, false, false, TUserControlCompass::kNone},
      {65, 65, true, true, true, TUserControlCompass::kDial},
      {65, 65, false, true, true, TUserControlCompass::kRose},
      {200, 30, true, true, true, TUserControlCompass::kTape},  // low and wide: the tape
      {90, 30, false, true, true, TUserControlCompass::kRose},  // narrow: the rose again
      {200, 30, false, false, false, TUserControlCompass::kNone},
      {0, 0, true, true, true, TUserControlCompass::kRose},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TUserControlCompass::ChooseStyle(c.width, c.height, 1.0f, c.dial, c.rose, c.tape), c.style)
        << c.width << "x" << c.height;
  EXPECT_NEAR(TUserControlCompass::RotationAngle(90), -kPi / 2, 1e-6);
  EXPECT_NEAR(TUserControlCompass::RotationAngle(270), 1.571, 1e-3);
  EXPECT_NEAR(TUserControlCompass::RotationAngle(-200), -2.793, 1e-3);
  EXPECT_EQ(TUserControlCompass::RotationAngle(std::nan("")), 0);
  EXPECT_LE(std::fabs(TUserControlCompass::RotationAngle(1e300)), kPi);  // an absurd heading stays a turn
  EXPECT_NEAR(TUserControlCompass::RotationAngle(3690), TUserControlCompass::RotationAngle(90), 1e-9);
}

TEST(UserControlCompass, DialLettersTurnWithTheHeading) {
  // Heading 90: north on the left, east at the top.
  const TRectIG rect(0, 0, 100, 100);
  const auto dial = TUserControlCompass::DialGeometry(rect, rect, 96, 96, 1.0f, 18);
  EXPECT_EQ(dial.target, TRectIG(2, 2, 98, 98));  // fits the inner rectangle less 2 a side
  // The letters' boxes (0.6 of the font wide either side, half of it high) reach the circle
  // inside the rim, 0.9 of the dial's radius.
  EXPECT_NEAR(dial.ring, 48 * 0.9, 1e-9);
  EXPECT_NEAR(dial.radius, 48 * 0.9 - std::hypot(18 * 0.6, 9), 1e-9);
  EXPECT_NEAR(dial.centreY, 51, 1e-9);  // a large dial's centre is 1 pixel lower
  EXPECT_EQ(dial.letterSize, 18);
  TUserControlCompass::TLetter letters[4];
  TUserControlCompass::Letters(dial, TUserControlCompass::RotationAngle(90), letters);
  EXPECT_STREQ(letters[0].text, "N");
  EXPECT_LT(letters[0].x, dial.centreX - 25);
  EXPECT_NEAR(letters[0].y, dial.centreY, 1e-4);
  EXPECT_STREQ(letters[2].text, "E");
  EXPECT_LT(letters[2].y, dial.centreY - 25);
  EXPECT_NEAR(letters[2].x, dial.centreX, 1e-4);
  // A dial 40 pixels across: letters a fifth of it high (8 points, not 18), inside its rim.
  const auto small = TUserControlCompass::DialGeometry(rect, rect, 40, 40, 1.0f, 18);
  EXPECT_EQ(small.target.Width(), 40);
  EXPECT_EQ(small.letterSize, 8);
  EXPECT_NEAR(small.radius, 20 * 0.9 - std::hypot(8 * 0.6, 4), 1e-9);
  // A target larger than the room becomes a square of the room's height.
  const TRectIG low(0, 0, 200, 50);
  EXPECT_EQ(TUserControlCompass::DialGeometry(low, low, 96, 96, 1.0f, 18).target, TRectIG(77, 2, 123, 48));
}

// The dial's letters are the language's in force: Spanish west is "O" (Oeste), Hebrew has its
// own short forms; the dial drawn in Spanish differs from the English one at the west letter
// only.
TEST(UserControlCompass, DialLettersAreTheLanguagesInForce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* compass = AddControl<TUserControlCompass>(d, page, "usercontrolCompass", 80, 80);
    ASSERT_NE(compass, nullptr);
    SetField(d, 47, 0);
    SetField(d, 313, -400);
    const struct {
      int32_t language;
      const char* letters[4];  // north, west, east, south
    } cases[] = {
        {0, {"N", "W", "E", "S"}},
        {1, {"N", "O", "E", "S"}},
        {2, {"\xD7\xA6", "\xD7\x9E\xD7\xA2", "\xD7\x9E\xD7\x96", "\xD7\x93"}},
    };
    std::unique_ptr<TPainting> english;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.language);
      ASSERT_TRUE(d.App()->Engine().CambiaIdioma(c.language));
      DString names[4];
      TUserControlCompass::DirectionLetters(d.UI(), names);
      const TRectIG rect(0, 0, 80, 80);
      TUserControlCompass::TLetter letters[4];
      TUserControlCompass::Letters(TUserControlCompass::DialGeometry(rect, rect, 96, 96, 1.0f, 18), 0, letters, names);
      for (int i = 0; i < 4; i++) EXPECT_STREQ(letters[i].text, c.letters[i]) << i;
      auto p = PaintElement(compass, 80, 80);
      ASSERT_EQ(compass->lastStyle, TUserControlCompass::kDial);
      if (c.language == 0) {
        english = std::move(p);
        continue;
      }
      // Heading 0: west is the letter at the left edge, halfway down.
      auto differs = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int n = 0;
        for (int32_t y = y0; y < y1; y++)
          for (int32_t x = x0; x < x1; x++) n += p->Pixel(x, y) != english->Pixel(x, y);
        return n;
      };
      if (c.language == 1) {
        EXPECT_GT(differs(0, 30, 25, 50), 5) << "the west letter";
        EXPECT_EQ(differs(25, 0, 80, 80), 0) << "north, east and south are the same letters";
      }
    }
    DropPage(d, page);
  });
}

// Where a picture shows pixels of a colour (opaque at least half) farthest from a centre: the
// direction in radians clockwise from straight up on the screen, and the distance. Without such
// pixels the distance is negative.
struct TFarthest {
  double direction = 0;
  double distance = -1;
};
TFarthest Farthest(const TDibIG& picture, double centreX, double centreY, bool (*is)(TColorIG)) {
  TFarthest out;
  for (int32_t y = 0; y < picture.GetAbsHeight(); y++)
    for (int32_t x = 0; x < picture.GetWidth(); x++) {
      const TColorIG p = picture.GetPixel(x, y);
      if (p.GetAlpha() < 128 || !is(p)) continue;
      const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
      const double distance = std::hypot(dx, dy);
      if (distance > out.distance) out = {std::atan2(dx, -dy), distance};
    }
  return out;
}
// The turn from a to b in radians, brought into -pi..pi.
double Turn(double a, double b) { return std::remainder(b - a, 2 * kPi); }
bool Red(TColorIG p) { return p.GetR() > 150 && p.GetG() < 90 && p.GetB() < 90; }
bool Green(TColorIG p) { return p.GetG() > p.GetR() + 40 && p.GetG() > p.GetB() + 20; }

// A kept picture shows the skin bitmap's mark (its colour farthest from the middle: the dial's
// north mark, the arrow's tip, the needle's north end) turned to direction, at distance
// (a fraction of the picture's width) from the middle.
void ExpectMarkAt(const TDibIG* picture, bool (*is)(TColorIG), double directionDegrees, double distance) {
  ASSERT_NE(picture, nullptr);
  const int32_t w = picture->GetWidth();
  const TFarthest mark = Farthest(*picture, w / 2.0, picture->GetAbsHeight() / 2.0, is);
  EXPECT_NEAR(Turn(mark.direction, directionDegrees * kPi / 180), 0, 0.12) << directionDegrees;
  EXPECT_NEAR(mark.distance / w, distance, 0.05) << directionDegrees;
}

TEST(UserControlCompass, PaintsTheSkinsStylesAndTheArrow) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* compass = AddControl<TUserControlCompass>(d, page, "usercontrolCompass", 80, 80);
    ASSERT_NE(compass, nullptr);
    ASSERT_NE(compass->dial, nullptr);
    ASSERT_NE(compass->roseBackground, nullptr);
    ASSERT_NE(compass->tapeBackground, nullptr);
    // The skin's pictures: the dial's red north mark 42 of its 96 pixels above the middle, the
    // arrow's green tip 26 of 96 above, the rose needle's red end 18 of 48 above (its last 3
    // pixels too thin to be half covered).
    constexpr double kDialMark = 42.0 / 96, kArrowTip = 26.0 / 96, kRoseEnd = 15.0 / 48;
    struct Case {
      double heading, arrow;
      bool arrowDrawn;  // below -360, or not a number: no arrow
    } cases[] = {
        {90, -400, false}, {270, -400, false}, {0, -360, true}, {0, 90, true}, {30, std::nan(""), false}, {200, 45, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.heading << " " << c.arrow);
      SetField(d, 47, c.heading);
      SetField(d, 313, c.arrow);
      auto p = PaintElement(compass, 80, 80);
      EXPECT_EQ(compass->lastStyle, TUserControlCompass::kDial);
      EXPECT_EQ(compass->lastHeading, static_cast<int32_t>(c.heading));
      // The dial turned by minus the heading, the arrow by its own angle, each blended once.
      ExpectMarkAt(compass->KeptDial(), Red, -c.heading, kDialMark);
      if (c.arrowDrawn) ExpectMarkAt(compass->KeptArrow(), Green, c.arrow, kArrowTip);
      EXPECT_EQ(p->Calls("StretchDIBits_Transparent(").size(), c.arrowDrawn ? 2u : 1u);
      // The frame: the dial's light face fills the middle, and the red north (the mark and the
      // letter N over it) lies towards minus the heading from the middle.
      EXPECT_GT(p->Count(TColorIG(0xF5, 0xFA, 0xF4), 6), 1000);
      const TFarthest north = Farthest(p->bitmap, 40, 40, Red);
      EXPECT_NEAR(Turn(north.direction, -c.heading * kPi / 180), 0, 0.2);
      EXPECT_GT(north.distance, 25);
    }
    // The same heading again blends the kept picture; another heading turns a new one.
    SetField(d, 47, 0);
    PaintElement(compass, 80, 80);
    const TDibIG* kept = compass->KeptDial();
    PaintElement(compass, 80, 80);
    EXPECT_EQ(compass->KeptDial(), kept);
    SetField(d, 47, 135);
    auto turned = PaintElement(compass, 80, 80);
    EXPECT_NE(compass->KeptDial(), kept);
    ExpectMarkAt(compass->KeptDial(), Red, -135, kDialMark);
    EXPECT_NEAR(Turn(Farthest(turned->bitmap, 40, 40, Red).direction, -135 * kPi / 180), 0, 0.2);
    // 60 pixels high: the rose, its needle turned by minus the heading.
    compass->SetBounds(0, 0, 60, 60);
    SetField(d, 47, 270);
    auto rose = PaintElement(compass, 60, 60);
    EXPECT_EQ(compass->lastStyle, TUserControlCompass::kRose);
    ExpectMarkAt(compass->KeptRose(), Red, -270, kRoseEnd);
    EXPECT_NEAR(Turn(Farthest(rose->bitmap, 30, 30, Red).direction, kPi / 2), 0, 0.2);
    // Low and wide: the tape, turned 90 degrees: the tape moves a quarter of 360 to the left (89
    // pixels: the degree constant is a hair below pi / 180) and its beginning fills the gap on
    // the right.
    compass->SetBounds(0, 0, 400, 32);
    SetField(d, 47, 90);
    auto tape = PaintElement(compass, 400, 32);
    EXPECT_EQ(compass->lastStyle, TUserControlCompass::kTape);
    const auto blits = tape->Calls("StretchDIBits_Transparent((");
    ASSERT_GE(blits.size(), 2u);
    EXPECT_EQ(blits[0].substr(0, blits[0].find("),(") + 1), "StretchDIBits_Transparent((20,0,291,32)");
    EXPECT_NE(blits[0].find("(89,0,360,32)"), std::string::npos) << blits[0];
    EXPECT_NE(blits[1].find("(291,0,380,32),(0,0,89,32)"), std::string::npos) << blits[1];
    // A zero-size compass draws nothing of its own and does not fail.
    compass->SetBounds(0, 0, 0, 0);
    auto none = PaintElement(compass, 10, 10);
    EXPECT_TRUE(none->Calls("StretchDIBits").empty());
    DropPage(d, page);
  });
}

// The dial's letters are readable inside its ring at any size and in any language: on a
// dashboard whose values are white, over the dial's light face, each of the four letters has
// pixels that contrast with the face at least 4.5:1, and none of the letters' pixels reaches
// the rim (the two-letter Hebrew names included).
TEST(UserControlCompass, DialLettersAreReadableInsideTheRing) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* compass = AddControl<TUserControlCompass>(d, page, "usercontrolCompass", 80, 80);
    ASSERT_NE(compass, nullptr);
    compass->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(255, 255, 255);  // the dashboards' values
    SetField(d, 47, 0);
    SetField(d, 313, -400);
    const struct {
      int32_t language;
      int32_t size;
    } cases[] = {{0, 70}, {0, 100}, {0, 160}, {1, 120}, {2, 70}, {2, 100}, {2, 160}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "language " << c.language << ", " << c.size << " px");
      ASSERT_TRUE(d.App()->Engine().CambiaIdioma(c.language));
      compass->SetBounds(0, 0, c.size, c.size);
      auto p = PaintElement(compass, c.size, c.size);
      ASSERT_EQ(compass->lastStyle, TUserControlCompass::kDial);
      const TDibIG* dial = compass->KeptDial();
      ASSERT_NE(dial, nullptr);
      // The dial alone, as the painting blends it: what differs from it are the letters.
      const int32_t w = dial->GetWidth(), h = dial->GetAbsHeight();
      const TRectIG target(c.size / 2 - w / 2, c.size / 2 - h / 2, c.size / 2 - w / 2 + w, c.size / 2 - h / 2 + h);
      TPainting bare;
      bare.bitmap.Create(c.size, -c.size, 32);
      bare.dc.BeginPaintDBuffer(&bare.bitmap);
      bare.dc.SetBrush(TColorIG(255, 255, 255));
      bare.dc.Rectangle(0, 0, c.size, c.size);
      bare.dc.StretchDIBits_Transparent(target, TRectIG(0, 0, w, h), dial);
      bare.dc.EndPaintDBuffer();
      const double cx = target.left + w / 2.0, cy = target.top + h / 2.0;
      // The face half way from the middle to the south tick; the rim's inner edge lies at 44.5
      // of the picture's 48 pixels of radius.
      const TColorIG face = bare.Pixel(static_cast<int32_t>(cx), static_cast<int32_t>(cy + w / 4.0));
      const double ring = w / 2.0 * 44.5 / 48;
      // The letters' pixels: those the painting changed. Each letter is drawn with a thin edge
      // round it, so its own colour shows in the pixels whose four neighbours changed too.
      auto changed = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= c.size || y >= c.size) return false;
        const TColorIG a = p->Pixel(x, y), b = bare.Pixel(x, y);
        return std::abs(a.GetR() - b.GetR()) + std::abs(a.GetG() - b.GetG()) + std::abs(a.GetB() - b.GetB()) >= 8;
      };
      int32_t inside[4] = {0, 0, 0, 0}, readable[4] = {0, 0, 0, 0}, pale[4] = {0, 0, 0, 0};  // N, W, E, S
      int32_t outside = 0;
      for (int32_t y = 0; y < c.size; y++)
        for (int32_t x = 0; x < c.size; x++) {
          if (!changed(x, y)) continue;
          const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
          const TColorIG a = p->Pixel(x, y);
          if (std::hypot(dx, dy) > ring && ContrastRatio(a, bare.Pixel(x, y)) > 1.5) outside++;
          if (!changed(x - 1, y) || !changed(x + 1, y) || !changed(x, y - 1) || !changed(x, y + 1)) continue;
          const int quarter = std::fabs(dy) >= std::fabs(dx) ? (dy < 0 ? 0 : 3) : (dx < 0 ? 1 : 2);
          inside[quarter]++;
          if (ContrastRatio(a, face) >= 4.5) readable[quarter]++;
          if (ContrastRatio(a, face) < 1.25) pale[quarter]++;
        }
      EXPECT_EQ(outside, 0) << "letter pixels on or beyond the rim";
      for (int i = 0; i < 4; i++) {
        EXPECT_GE(inside[i], 4) << "letter " << i;
        // Its own colour, not the face's, fills the letter.
        EXPECT_GT(readable[i], 2 * pale[i]) << "letter " << i << " on the face " << std::hex << face.GetRGB() << std::dec
                                            << ": " << readable[i] << " readable, " << pale[i] << " pale of " << inside[i];
      }
    }
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(0));
    DropPage(d, page);
  });
}

TEST(UserControlCompass, TimerRedrawsOnlyOnTheTopPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* compass = AddControl<TUserControlCompass>(d, page, "usercontrolCompass", 80, 80);
    ASSERT_NE(compass, nullptr);
    EXPECT_EQ(compass->timerInterval, 50u);
    SetField(d, 47, 10);
    PaintElement(compass, 80, 80);
    EXPECT_EQ(compass->ticks, 0);
    compass->OnTimer();
    EXPECT_EQ(compass->ticks, 1);
    // Under another page the timer does nothing at all.
    TControlsPage* cover = ShowControlsPage(d, "pageCover");
    SetField(d, 47, 200);
    compass->OnTimer();
    compass->OnTimer();
    EXPECT_EQ(compass->ticks, 1);
    DropPage(d, cover);
    compass->OnTimer();
    EXPECT_EQ(compass->ticks, 2);
    // On the top page: a redraw for a turn of more than 5 degrees, or once the ticks reach
    // beyond 750 ms (the 16th tick of 50 ms); a smaller turn alone waits.
    TVOZADEzarerWinCE& ui = *d.UI();
    ui.paintSuspended = true;  // redraw requests are only noted
    auto redrawn = [&](double heading) {
      SetField(d, 47, heading);
      ui.repaintRequested = false;
      compass->OnTimer();
      return ui.repaintRequested;
    };
    PaintElement(compass, 80, 80);  // last heading 200, ticks 0
    EXPECT_FALSE(redrawn(205));
    EXPECT_TRUE(redrawn(206));
    EXPECT_TRUE(redrawn(194));
    PaintElement(compass, 80, 80);  // last heading 194
    for (int tick = 1; tick <= 15; tick++) EXPECT_FALSE(redrawn(194)) << tick;
    EXPECT_TRUE(redrawn(194));
    ui.paintSuspended = false;
    DropPage(d, page);
  });
}

// ---- speed and speed limit ------------------------------------------------------------------

TEST(UserControlMaxVelocity, SignRoundsTheLimitAndMarksTheExcess) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* sign = AddControl<TUserControlMaxVelocity>(d, page, "usercontrolMaxVelocity", 64, 64);
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->lblMaxVelocityValue->visible);  // big sign off
    EXPECT_FALSE(sign->lblMaxVelocityBigValue->visible);
    TConfig& config = d.App()->Engine().Config();
    struct Case {
      int32_t mode;
      double limit, speed;
      const char* text;
      bool shown, over, enabled;
    } cases[] = {
        {1, 49.6, 50.9, "50", true, false, true},  // 50 is not less than 50
        {1, 49.6, 51.0, "50", true, true, true},
        {2, 49.6, 51.0, "50", true, true, false},  // modes 2 and 3 disable the labels
        {3, 49.6, 60.0, "50", true, true, false},
        {3, 49.6, 50.2, "50", true, false, true},
        {0, 49.6, 90.0, "50", false, false, true},  // mode 0: hidden
        {1, 0.6, 90.0, "1", false, false, true},    // a limit below 1 shows no sign
        {1, 0.4, 90.0, "", false, false, true},
        {1, std::nan(""), 90.0, "", false, false, true},
        {2, 1e300, 1e300, "2147483647", true, false, true},
        {2, 30, std::nan(""), "30", true, false, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.limit) + " " + std::to_string(c.speed));
      config.modoAlertaVelocidad.SetValor(c.mode);
      SetField(d, 99, c.limit);
      SetField(d, 21, c.speed);
      auto p = PaintElement(sign, 64, 64);
      EXPECT_EQ(sign->shown, c.shown);
      EXPECT_EQ(sign->over, c.over);
      EXPECT_STREQ(sign->lblMaxVelocityValue->label.c_str(), c.text);
      EXPECT_STREQ(sign->lblMaxVelocityBigValue->label.c_str(), c.text);
      EXPECT_EQ(sign->lblMaxVelocityValue->enabled, c.enabled);
      // Hidden: nothing painted and no hit, so taps reach what lies below.
      EXPECT_EQ(p->drawn.empty(), !c.shown);
      EXPECT_EQ(sign->HitTest(30, 30) != nullptr, c.shown);
    }
    DropPage(d, page);
  });
}

TEST(UserControlMaxVelocity, AlertPageOpensAndClosesWithTheExcess) {
  AppDriver driver(R"({"settings": {"speed.alertMode": 4}})");
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* sign = AddControl<TUserControlMaxVelocity>(d, page, "usercontrolMaxVelocity", 64, 64);
    ASSERT_NE(sign, nullptr);
    SetField(d, 99, 50);
    SetField(d, 21, 72);
    PaintElement(sign, 64, 64);
    ASSERT_NE(sign->alertPage, nullptr);
    EXPECT_EQ(sign->timerInterval, 1u);
    EXPECT_TRUE(sign->timerRegistered);
    sign->OnTimer();  // shows it
    EXPECT_EQ(sign->timerInterval, 250u);
    EXPECT_EQ(d.UI()->GetTopPage(), sign->alertPage);
    auto* alert = dynamic_cast<TPageSpeedAlert*>(sign->alertPage);
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->imbImage, nullptr);
    SetField(d, 21, 40);
    sign->OnTimer();  // within the limit again: closed with 1 and forgotten
    EXPECT_EQ(sign->alertPage, nullptr);
    EXPECT_TRUE(alert->closed);
    EXPECT_EQ(alert->result, 1);
    EXPECT_FALSE(sign->timerRegistered);
    d.After(200, [page](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->GetTopPage(), page) << dd.PageStack();
      auto* sign2 = dynamic_cast<TUserControlMaxVelocity*>(page->childElements.At(0));
      // The user closes a second alert while still too fast: it is not opened again until
      // the speed has been within the limit.
      SetField(dd, 21, 72);
      PaintElement(sign2, 64, 64);
      sign2->OnTimer();
      ASSERT_NE(sign2->alertPage, nullptr);
      dd.Command("close");
      dd.After(200, [page](AppDriver& d3) {
        auto* sign3 = dynamic_cast<TUserControlMaxVelocity*>(page->childElements.At(0));
        sign3->OnTimer();
        EXPECT_EQ(sign3->alertPage, nullptr);
        EXPECT_TRUE(sign3->alertDismissed);
        PaintElement(sign3, 64, 64);
        EXPECT_EQ(sign3->alertPage, nullptr);
        SetField(d3, 21, 40);
        PaintElement(sign3, 64, 64);
        SetField(d3, 21, 72);
        PaintElement(sign3, 64, 64);
        EXPECT_NE(sign3->alertPage, nullptr);  // a new excess: a new alert
        // Destroyed before the page was shown: the control deletes it (the leak check runs).
        DropPage(d3, page);
      });
    });
  });
}

TEST(UserControlVelocity, SpeedInRedWhenTooFast) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* box = new TVOZADEzarerElementBox();
    page->AddChild(box, nullptr, nullptr);
    box->SetBounds(0, 0, 120, 100);
    auto* speed = AddControl<TUserControlVelocity>(d, box, "usercontrolVelocity", 120, 80);
    auto* big = AddControl<TUserControlVelocityBig>(d, page, "usercontrolVelocityBig", 120, 80);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(big, nullptr);
    auto* units = new TVOZADEzarerElementLabel();
    units->id = "lblUnits";
    box->AddChild(units, nullptr, nullptr);
    const TColorIG red(253, 2, 20);
    const TColorIG blue(0, 0, 255);
    struct Case {
      double speed, excess;
      int32_t warning;
      bool plainRed, plainBlue, bigRed;
    } cases[] = {
        {80, 0, 0, false, false, false},
        {80, 5, 0, true, false, true},    // 352 above 0 and below the speed
        {80, 90, 0, true, false, false},  // the big one wants 352 below the speed
        {80, 0, 1, true, false, true},
        {80, 0, -1, false, true, true},   // another warning: blue; the big one: red
        {std::nan(""), std::nan(""), 0, false, false, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.excess) + " " + std::to_string(c.warning));
      SetField(d, 21, c.speed, "88", c.warning, 1);
      SetField(d, 352, c.excess);
      auto p = PaintElement(speed, 120, 80);
      EXPECT_STREQ(speed->lblValue->label.c_str(), "88");
      EXPECT_EQ(p->Count(red, 40) > 20, c.plainRed);
      EXPECT_EQ(p->Count(blue, 40) > 20, c.plainBlue);
      EXPECT_STREQ(units->label.c_str(), "km/h");
      EXPECT_EQ(static_cast<uint32_t>(speed->lblValue->foregrounds[0]), 0x00202A1Au);  // restored
      auto q = PaintElement(big, 120, 80);
      EXPECT_EQ(q->Count(red, 40) > 20, c.bigRed);
      EXPECT_FALSE(big->lblValue->font.bordered);  // restored
    }
    DropPage(d, page);
  });
}

TEST(UserControlVelocity, DataFieldPageValueIsNotBold) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    for (const char* name : {"pagePolivalentData", "pageUserControlTest"}) {
      TControlsPage* page = ShowControlsPage(d, name);
      auto* speed = AddControl<TUserControlVelocity>(d, page, "usercontrolVelocity", 120, 80);
      ASSERT_NE(speed, nullptr);
      EXPECT_EQ(speed->lblValue->font.bold, std::string(name) != "pagePolivalentData") << name;
      DropPage(d, page);
    }
  });
}

// ---- speed cameras --------------------------------------------------------------------------

TEST(UserControlRadar, CameraDistanceBar) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* control = AddControl<TUserControlDistNextRadar>(d, page, "usercontrolDistNextRadar", 120, 50);
    ASSERT_NE(control, nullptr);
    TVOZADEzarerElementProgressBar* bar = control->pgbProgressbar;
    ASSERT_NE(bar, nullptr);
    struct Case {
      double metres;
      int32_t value;
      TColorIG colour;
      bool painted;
    } cases[] = {
        {150, 850, TColorIG(253, 2, 20), true},   {199, 801, TColorIG(253, 2, 20), true},
        {200, 800, TColorIG(253, 226, 0), true},  {499, 501, TColorIG(253, 226, 0), true},
        {500, 500, TColorIG(5, 253, 6), true},    {1200, 0, TColorIG(5, 253, 6), true},
        {0, 1000, TColorIG(253, 2, 20), true},    {-1, 1000, TColorIG(0u), false},
        {std::nan(""), 0, TColorIG(0u), false},   {1e300, 0, TColorIG(5, 253, 6), true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.metres);
      SetField(d, 351, c.metres, "150 m");
      auto p = PaintElement(control, 120, 50);
      EXPECT_EQ(bar->minimumValue, 0);
      EXPECT_EQ(bar->maximumValue, 1000);
      EXPECT_EQ(bar->value, c.value);
      EXPECT_STREQ(control->lblTitle->label.c_str(), "150 m");
      EXPECT_EQ(!p->drawn.empty(), c.painted);
      if (!c.painted) continue;
      EXPECT_EQ(static_cast<uint32_t>(bar->foregrounds[0]), static_cast<uint32_t>(c.colour));
      if (c.value > 100) {
        EXPECT_GT(p->Count(c.colour, 2), 20);
      }
    }
    DropPage(d, page);
  });
}

// Drives on (a second at a time, up to left seconds) until a camera lies within 500 m, then
// paints the radar bar with values of the test's own.
void RadarBarOnceACameraIsNear(AppDriver& dd, TControlsPage* page, int left) {
  if (!dd.App()->Engine().SpeedRadarBar_Visible() && left > 0) {
    dd.After(1000, [page, left](AppDriver& d3) { RadarBarOnceACameraIsNear(d3, page, left - 1); });
    return;
  }
  ASSERT_TRUE(dd.App()->Engine().SpeedRadarBar_Visible());
  auto* bar = dynamic_cast<TUserControlRadarBar*>(page->childElements.At(0));
  TRadarBarVisor& values = dd.App()->MapViewer()->Visor()->radarBar;
  values.referencia = 50;
  values.actual = 70;
  values.camara = 50;
  values.texto = "50";
  auto p = PaintElement(bar, 64, 216);
  // The inner bar runs from 8 to 208: 2 pixels a unit; 20 above the reference is 40 up
  // from the middle (108), with the second pointer.
  EXPECT_EQ(bar->barTop, 8);
  EXPECT_EQ(bar->barBottom, 208);
  EXPECT_EQ(bar->Position(70), 68);
  const auto blits = p->Calls("StretchDIBits_Transparent(");
  ASSERT_GE(blits.size(), 2u);
  EXPECT_EQ(blits[0], "StretchDIBits_Transparent((2,60,32,76),(0,0,24,16),24x-16x32,0x00FF00FF)");
  EXPECT_GT(p->Count(TColorIG(0xD4, 0x20, 0x20), 8), 30);  // the red pointer
  EXPECT_GT(p->Count(TColorIG(0x3D, 0xAA, 0x55), 8), 500);  // the base's lower half
  // The camera mark at the reference, its right edge 16 right of the bar's left edge.
  EXPECT_EQ(blits[1], "StretchDIBits_Transparent((8,100,24,116),(0,0,16,16),16x-16x32,0x00FF00FF)");
  // Values far outside are held to the bar's ends; not a number goes to the top.
  EXPECT_EQ(bar->Position(1e300), 8);
  EXPECT_EQ(bar->Position(-1e300), 208);
  EXPECT_EQ(bar->Position(std::nan("")), 8);
  values.actual = 40;
  auto q = PaintElement(bar, 64, 216);
  EXPECT_EQ(q->Calls("StretchDIBits_Transparent(")[0].substr(0, 38), "StretchDIBits_Transparent((2,120,32,13");
  DropPage(dd, page);
}

TEST(UserControlRadar, BarPlacesTheSpeedAgainstTheReference) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* control = AddControl<TUserControlRadarBar>(d, page, "usercontrolRadarBar", 64, 216);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->ready);
    // Nothing while the engine does not show the bar (no camera ahead).
    if (!d.App()->Engine().SpeedRadarBar_Visible()) {
      EXPECT_TRUE(PaintElement(control, 64, 216)->drawn.empty());
    }
    d.After(10, [page](AppDriver& dd) { RadarBarOnceACameraIsNear(dd, page, 400); });
  });
}

// ---- lanes and signposts --------------------------------------------------------------------

TEST(UserControlLanes, ShorteningAndCellWidths) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1Aaaaaaaa1Ba", "1Aaaaaaaa1B)"},  // starts 1 and 10: kept to 10, ")" at 11
      {"aaaaaaa1A1B", "(a1A1B"},          // starts 8 and 10: "(" at 5, 0 to 4 gone
      {"aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa"},  // no lane start: unchanged
      {"A1B", "A1B"},                     // short: unchanged
      {"A1aaaaaaaaaaaaaaaaa", "A1aaaaa)"},  // the cut is at 7 at least
      {"aaA1aaaaaaaa", "aaA1aaaaaaaa"},   // first 2 is not below 12 - 2, and 2 - 3 is not above 0
  };
  for (const Case& c : cases) EXPECT_EQ(TUserControlLanes::Shorten(c.in), c.out) << c.in;
  EXPECT_EQ(TUserControlLanes::CellsWidth("A1B", 32, 4), 68);
  EXPECT_EQ(TUserControlLanes::CellsWidth("AB", 32, 4), 32);
  EXPECT_EQ(TUserControlLanes::CellsWidth("", 32, 4), 0);
  EXPECT_EQ(TUserControlLanes::CellsWidth("(A)", 32, 4), 40);
  EXPECT_EQ(TUserControlLanes::CellsWidth("\xC3\xA9" "1", 32, 4), 36);  // any other byte is wide
}

TEST(UserControlLanes, DrawnNearTheManoeuvreOnly) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* lanes = AddControl<TUserControlLanes>(d, page, "usercontrolLanes", 200, 30);
    ASSERT_NE(lanes, nullptr);
    SetField(d, 364, 0, "#A1B");
    struct Case {
      double distance;
      bool shown;
    } distances[] = {{0, false}, {0.0001, true}, {1000, true}, {1000.5, false}, {-5, false}, {std::nan(""), false},
                     {1e300, false}};
    for (const auto& c : distances) {
      SetField(d, 300, c.distance);
      lanes->SetBounds(0, 0, 200, 30);
      auto p = PaintElement(lanes, 200, 60);
      EXPECT_EQ(lanes->shown, c.shown) << c.distance;
      EXPECT_EQ(lanes->HitTest(10, 10) != nullptr, c.shown) << c.distance;
      EXPECT_EQ(p->drawn.empty(), !c.shown) << c.distance;
    }
    // "#A1B": three cells (wide, narrow, wide) on a background 32 + 4 + 32 + 8 wide, as high
    // as 40 for this painting; the control then takes 32.
    SetField(d, 300, 500);
    lanes->SetBounds(0, 0, 200, 30);
    auto p = PaintElement(lanes, 200, 60);
    EXPECT_EQ(lanes->height, 32);
    EXPECT_EQ(p->Pixel(74, 20), TColorIG(0x34, 0x40, 0x3A));
    EXPECT_EQ(p->Pixel(75, 20), TColorIG(0x1C, 0x24, 0x1F));  // the border's right edge at 76
    EXPECT_EQ(p->Pixel(76, 20), TColorIG(255, 255, 255));
    EXPECT_EQ(p->Pixel(40, 39), TColorIG(0x1C, 0x24, 0x1F));  // the border's bottom at 40
    const auto glyphs = p->Calls("StretchDIBits_Transparent(");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].substr(0, 41), "StretchDIBits_Transparent((5,5,37,29),(0,");
    EXPECT_EQ(glyphs[1].substr(0, 41), "StretchDIBits_Transparent((37,5,41,29),(0");
    EXPECT_EQ(glyphs[2].substr(0, 41), "StretchDIBits_Transparent((41,5,73,29),(0");
    // Two letters in a row share one cell, 32 wide: drawn on top of each other.
    SetField(d, 364, 0, "AB");
    auto q = PaintElement(lanes, 200, 60);
    const auto stacked = q->Calls("StretchDIBits_Transparent(");
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[0].substr(0, 41), stacked[1].substr(0, 41));
    EXPECT_EQ(q->Pixel(39, 20), TColorIG(0x1C, 0x24, 0x1F));  // 32 + 8 wide
    EXPECT_EQ(q->Pixel(40, 20), TColorIG(255, 255, 255));
    // Characters without a glyph are skipped; strings of any length and content are drawn
    // without failing; an empty string or a lone "#" hides the control.
    for (const char* text : {"Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9Z9", "\xE2\x86\x90\xE2\x86\x92", "#", "", "((((((((((((("}) {
      SetField(d, 364, 0, text);
      lanes->SetBounds(0, 0, 200, 30);
      PaintElement(lanes, 400, 60);
      EXPECT_EQ(lanes->shown, text[0] != 0) << text;
    }
    // Lane guidance off: nothing.
    d.App()->Engine().Config().guiaCarriles.SetValor(false);
    SetField(d, 364, 0, "A1B");
    EXPECT_TRUE(PaintElement(lanes, 200, 60)->drawn.empty());
    EXPECT_EQ(lanes->HitTest(10, 10), nullptr);
    DropPage(d, page);
  });
}

// The sign's panel in a painting: its top, bottom, left and right (bottom below top when none).
struct TSignpostPanel {
  int32_t top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};
TSignpostPanel SignpostPanel(const TPainting& p, int32_t width, int32_t height) {
  TSignpostPanel panel;
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      const TColorIG c = p.Pixel(x, y);
      if (std::abs(c.GetR() - TSignPostPaint::kColorPanel.GetR()) > 2 ||
          std::abs(c.GetG() - TSignPostPaint::kColorPanel.GetG()) > 2 ||
          std::abs(c.GetB() - TSignPostPaint::kColorPanel.GetB()) > 2)
        continue;
      panel.top = std::min(panel.top, y);
      panel.bottom = std::max(panel.bottom, y);
      panel.left = std::min(panel.left, x);
      panel.right = std::max(panel.right, x);
    }
  return panel;
}

// The sign takes the room its control has, whatever the screen's scale: a sign of two lines in
// a control as high as two lines fills most of that height; in a taller control (a banner) it
// grows to fill most of it and stands in its middle; in a narrow one it grows only as far as
// the width allows.
TEST(UserControlSignpost, TheSignFillsTheRoomItsControlHas) {
  for (const auto& size : {std::make_pair(800, 480), std::make_pair(1280, 720), std::make_pair(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
    AppDriver driver;
    driver.SetWindowSize(size.first, size.second);
    driver.Run("", [](AppDriver& d) {
      TControlsPage* page = ShowControlsPage(d);
      auto* sign = AddControl<TUserControlSignpost>(d, page, "usercontrolSignpost", 600, 80);
      ASSERT_NE(sign, nullptr);
      sign->maxLines = 2;
      const int32_t lines = sign->GetPreferredHeight(600);
      sign->label = "[A7] Porto|Centre";
      const struct {
        int32_t width, height;
      } rooms[] = {{600, lines}, {600, 3 * lines}, {200, 3 * lines}};
      for (const auto& room : rooms) {
        SCOPED_TRACE(testing::Message() << room.width << "x" << room.height << " (scale "
                                        << d.UI()->configuration.skinScale << ")");
        sign->SetBounds(0, 0, room.width, room.height);
        auto p = PaintElement(sign, room.width, room.height);
        const TSignpostPanel panel = SignpostPanel(*p, room.width, room.height);
        ASSERT_GE(panel.bottom, panel.top) << "a panel is painted";
        EXPECT_LE(panel.right, room.width - 1);
        if (room.width == 600) {
          EXPECT_GE(panel.bottom - panel.top + 1, room.height * 8 / 10) << "the sign's height";
          EXPECT_NEAR(panel.top, room.height - 1 - panel.bottom, 2) << "in the middle of the height";
        } else {
          EXPECT_GE(panel.right - panel.left + 1, room.width * 8 / 10) << "as wide as the width allows";
        }
      }
      DropPage(d, page);
    });
  }
}

TEST(UserControlSignpost, EmptyLabelKeepsTheLastSign) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* sign = AddControl<TUserControlSignpost>(d, page, "usercontrolSignpost", 240, 80);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->padding.GetInner(), 2);
    EXPECT_EQ(sign->maxLines, 5);
    EXPECT_GE(sign->GetPreferredHeight(240), 5 * 16);
    sign->label = "[A7] Porto|Centre";
    auto first = PaintElement(sign, 240, 80);
    EXPECT_EQ(sign->painter.GetNumLineas(), 2);
    const int32_t panel = first->Count(TSignPostPaint::kColorPanel, 2);
    EXPECT_GT(panel, 200);
    EXPECT_GT(first->Count(TSignPostPaint::kColorAutopista, 2), 20);  // the motorway shield
    sign->label = "";
    auto second = PaintElement(sign, 240, 80);
    EXPECT_STREQ(sign->painter.GetTexto().c_str(), "[A7] Porto|Centre");
    EXPECT_EQ(second->Count(TSignPostPaint::kColorPanel, 2), panel);
    // A sign of one line less when the maximum shrinks; none at 0.
    sign->maxLines = 0;
    auto none = PaintElement(sign, 240, 80);
    EXPECT_EQ(none->Count(TSignPostPaint::kColorPanel, 2), 0);
    DropPage(d, page);
  });
}

}  // namespace

namespace {

TEST(UserControlRadar, BarHiddenWithoutACameraAhead) {
  // The drive held far from both cameras: the engine shows no bar, so nothing is drawn.
  AppDriver driver(R"({"simulation": {"hold": true, "position": [-27.9, 46.05], "heading": 0}})");
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* control = AddControl<TUserControlRadarBar>(d, page, "usercontrolRadarBar", 64, 216);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(d.App()->Engine().SpeedRadarBar_Visible());
    EXPECT_TRUE(PaintElement(control, 64, 216)->drawn.empty());
    DropPage(d, page);
  });
}

TEST(UserControls, AnySizeAndAnyValuePaintsWithoutFailing) {
  AppDriver driver(R"({"settings": {"speed.alertMode": 2}})");
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    std::vector<TVOZADEzarerElement*> controls;
    for (const char* name : {"usercontrolCompass", "usercontrolVelocity", "usercontrolVelocityBig",
                             "usercontrolMaxVelocity", "usercontrolDistNextRadar", "usercontrolRadarBar",
                             "usercontrolLanes", "usercontrolSignpost"})
      controls.push_back(AddControl<TVOZADEzarerElement>(d, page, name, 10, 10));
    const double values[] = {0, -1, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 2147483648.0};
    const int32_t sizes[][2] = {{0, 0}, {1, 1}, {-5, -5}, {3, 200}, {5000, 4}};
    for (double v : values) {
      for (int32_t field : {21, 47, 99, 300, 313, 351, 352}) SetField(d, field, v, "");
      SetField(d, 364, 0, v == 0 ? "#" : "(((1)))9A9a9#");
      for (const auto& size : sizes)
        for (TVOZADEzarerElement* control : controls) {
          ASSERT_NE(control, nullptr);
          control->SetBounds(0, 0, size[0], size[1]);
          control->label = "";
          PaintElement(control, 64, 64);
          control->HitTest(1, 1);
          control->OnTimer();
        }
    }
    DropPage(d, page);
  });
}

}  // namespace
