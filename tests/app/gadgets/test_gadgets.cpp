// The small gadgets on the running program: the go-to arrow, the next-manoeuvre icon, the
// satellite sky and the field-value combo (also drawn row by row by the full-page choice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "StripControlKit.h"
#include "elements/ElementListBox.h"
#include "engine/Journal.h"
#include "gadgets/GadgetArrowGoto.h"
#include "gadgets/GadgetElementoGPSAutoPintable.h"
#include "gadgets/GadgetMapaSatelites.h"
#include "gadgets/GadgetNextManuobre.h"
#include "pages/dialogs/PageInputComboBox.h"


namespace {

// Field numbers the tests write into the engine before a paint. The arrow reads kDirection in
// degrees and kOffRoute as a distance that turns it red above 50; the manoeuvre gadget takes both
// the number and the bitmap of kManoeuvre.
constexpr TEnumCampo kDirection = 313;
constexpr TEnumCampo kOffRoute = 317;
constexpr TEnumCampo kManoeuvre = 314;

// A 32-bit square icon in one colour; with alpha, one corner pixel is clear.
void MakeIcon(TDibIG& icon, int32_t side, bool withAlpha) {
  // The height is negative, which in the Windows bitmap convention means rows stored from the top
  // down.
  icon.Create(side, -side, 32);
  icon.Fill(TColorIG(0xC04000u), 255);
  // At side 48 this one clear pixel is all that separates the icon with alpha from the one
  // without, yet the two are expected at different targets. The drawing code must therefore look
  // at the alpha of the pixels and not only at the bit depth.
  if (withAlpha) icon.SetPixel(0, 0, TColorIG(0xC04000u), 0);
}

}  // namespace

// One arrow gadget is painted again and again while the fields and its bounds change, so the steps
// depend on their order: direction, off-route distance and padding stay as the step before left
// them. The bitmap is taken away last, because the steps before it need it.
TEST(AppGadgets, ArrowGotoFollowsTheDirectionAndTurnsRedOffRoute) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    auto* arrow = stripkit::Place(page, new TGadgetArrowGoto(d.App()), 64, 64);
    ASSERT_NE(arrow->arrow, nullptr) << "the skin has the go-to arrow";
    // The starting padding is the skin scale cut to a whole number, so a scale of 1.5 would give
    // 1.
    EXPECT_EQ(arrow->padding.GetLeft(), static_cast<int32_t>(TVOZADEzarerElement::SkinScale()));
    stripkit::SetField(d, kOffRoute, 0);
    // No target: nothing but the frame, whatever the arrow.
    for (double none : {-361.0, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
      // -361 lies just below -360, which is still drawn further down, so the pair pins the limit.
      // NaN is listed apart because comparisons such as less-than are false for it, and a plain
      // range check can let it through.
      stripkit::SetField(d, kDirection, none, "", TUnidades::kGrados);
      stripkit::TestCanvas canvas(64, 64);
      arrow->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(canvas.dc.Count("StretchDIBits_Adv"), 0) << none;
      EXPECT_EQ(stripkit::CountNonWhite(canvas.bitmap, TRectIG(0, 0, 64, 64)), 0) << none;
    }
    // Turned by the direction (degrees become radians), green on the route.
    stripkit::SetField(d, kDirection, 90, "90", TUnidades::kGrados);
    {
      // A fresh canvas for each paint keeps the recorded calls and the counted pixels of one step
      // out of the next.
      stripkit::TestCanvas canvas(64, 64);
      arrow->Paint(&canvas.dc, 0, 0);
      const auto blits = canvas.dc.CallsStartingWith("StretchDIBits_Adv((0,0,64,64),");
      ASSERT_EQ(blits.size(), 1u) << canvas.dc.Dump();
      EXPECT_NE(blits[0].find(",33,"), std::string::npos) << blits[0];
      // 90 degrees is 90 * pi / 180 = 1.5708 radians, which the recorder writes with three
      // decimals as 1.571.
      EXPECT_NE(blits[0].find("angle=1.571"), std::string::npos) << blits[0];
      // The recorded call alone would not show that the picture arrived, so pixels are counted
      // too: more than 200 of the 4096 must be coloured. The reddish count of zero is the
      // reference for the off-route step below.
      EXPECT_GT(stripkit::CountNonWhite(canvas.bitmap, TRectIG(0, 0, 64, 64)), 200);
      EXPECT_EQ(stripkit::CountReddish(canvas.bitmap, TRectIG(0, 0, 64, 64)), 0);
    }
    // -360 is still a direction.
    stripkit::SetField(d, kDirection, -360, "", TUnidades::kGrados);
    {
      stripkit::TestCanvas canvas(64, 64);
      arrow->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(canvas.dc.Count("StretchDIBits_Adv"), 1);
    }
    // More than 50 off the route: the red copy.
    stripkit::SetField(d, kOffRoute, 50.5);
    {
      // The direction is still -360 from the step before, so the off-route distance is the only
      // thing that changed and must be what brings in the red copy.
      stripkit::TestCanvas canvas(64, 64);
      arrow->Paint(&canvas.dc, 0, 0);
      EXPECT_GT(stripkit::CountReddish(canvas.bitmap, TRectIG(0, 0, 64, 64)), 200);
    }
    // Wider than tall: drawn in the centred square; the half difference becomes the padding.
    arrow->SetBounds(0, 0, 100, 60);
    {
      stripkit::TestCanvas canvas(100, 60);
      arrow->Paint(&canvas.dc, 0, 0);
      // The bounds are 100 by 60, so 40 pixels of width are left over. Half of that, 20, goes on
      // either side and the square runs from x = 20 to x = 80 over the full height.
      EXPECT_EQ(canvas.dc.CallsStartingWith("StretchDIBits_Adv((20,0,80,60),").size(), 1u) << canvas.dc.Dump();
      // Paint itself writes this padding into the gadget, so it outlives the paint and has to be
      // cleared by hand before the next shape is tried.
      EXPECT_EQ(arrow->padding.GetLeft(), 20);
      EXPECT_EQ(arrow->padding.GetRight(), 20);
    }
    // Without the bitmap: an arrow through the middle at the direction plus 90 degrees.
    arrow->arrow = nullptr;
    // Clears the 20 pixels that the wide paint left on the left and right, so the 48 by 48 case
    // starts from its plain bounds.
    arrow->padding.values[0] = arrow->padding.values[1] = arrow->padding.values[2] = arrow->padding.values[3] = 0;
    arrow->SetBounds(0, 0, 48, 48);
    stripkit::SetField(d, kDirection, 30, "", TUnidades::kGrados);
    {
      stripkit::TestCanvas canvas(48, 48);
      arrow->Paint(&canvas.dc, 0, 0);
      // The middle of 48 by 48 is (24,24), and the direction of 30 plus 90 gives the angle 120.
      // Here the angle is passed in degrees, unlike the radians of the bitmap call.
      EXPECT_EQ(canvas.dc.CallsStartingWith("Flecha(24,24,20,120,10,10,1,0.25)").size(), 1u) << canvas.dc.Dump();
    }
    // A zero-size arrow draws nothing and does not fail.
    arrow->SetBounds(0, 0, 0, 0);
    {
      // The bitmap is still null here, so Flecha is the call that would show up if the empty
      // bounds were not caught.
      stripkit::TestCanvas canvas(8, 8);
      arrow->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(canvas.dc.Count("Flecha"), 0);
    }
    DropTop(d);
  });
}

TEST(AppGadgets, NextManoeuvreIconSmallOnlyOffRoadOrNarrow) {
  // The road mode is set in the start settings because the visibility of the inner arrow is
  // checked right after the gadget is placed, before any paint. With the default settings, as in
  // the next test, the arrow is visible.
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    auto* gadget = stripkit::Place(page, new TGadgetNextManuobre(d.App(), kManoeuvre), 96, 96);
    EXPECT_EQ(gadget->minimumWidth, 64);
    EXPECT_FALSE(gadget->arrowGoto.visible) << "the arrow stays hidden on the road";
    TDibIG narrow, wide, opaque;
    // 47 and 48 stand on either side of the width limit. Field values refer to the icons by
    // pointer, so the icons are declared outside the loop and outlive the paints that use them.
    MakeIcon(narrow, 47, true);
    MakeIcon(wide, 48, true);
    MakeIcon(opaque, 48, false);
    // Targets in the 96 by 96 gadget. Small: a third is 32, so x runs from 64 to 96 at the top.
    // Own size: (96 - 48) / 2 = 24, giving 24 to 72; for 47 the half of 49 is cut to 24, giving 24
    // to 71. Without alpha: 4 in on each side leaves 40 of 48, so the top is 24 + 4 = 28 and the
    // left 24 + 4 + 3 = 31, ending at 71 and 68.
    const struct {
      const char* name;
      const TDibIG* icon;
      double value;
      int32_t onRoad;
      const char* target;
    } rows[] = {
        {"47 wide off the road: small, top-right third", &narrow, 100, 0, "(64,0,96,32)"},
        {"47 wide on the road: own size", &narrow, 100, 1, "(24,24,71,71)"},
        {"48 wide on the road: own size, centred", &wide, 100, 1, "(24,24,72,72)"},
        {"48 wide off the road: own size", &wide, 100, 0, "(24,24,72,72)"},
        {"no manoeuvre value: small", &wide, -1, 1, "(64,0,96,32)"},
        {"without alpha: 4 in and 3 to the right", &opaque, 100, 1, "(31,28,71,68)"},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      // The mode changes while the gadget already exists, so the choice between small and own size
      // has to be made at paint time and not kept from construction.
      d.App()->Engine().Config().modoOnRoad.SetValor(row.onRoad);
      TValCampo value;
      value.numero = row.value;
      value.bitmap = row.icon;
      stripkit::SetFieldValue(d, kManoeuvre, value);
      stripkit::TestCanvas canvas(96, 96);
      gadget->Paint(&canvas.dc, 0, 0);
      // Only the target rectangle at the head of the call is compared; the remaining arguments are
      // left open.
      EXPECT_EQ(canvas.dc.CallsStartingWith((std::string("StretchDIBits_Transparent(") + row.target).c_str()).size(), 1u)
          << canvas.dc.Dump();
    }
    // Another pack fills a centred square of a wide gadget.
    d.App()->Engine().Config().modoOnRoad.SetValor(1);
    TValCampo value;
    value.numero = 5;
    value.bitmap = &wide;
    stripkit::SetFieldValue(d, kManoeuvre, value);
    gadget->pack = TVOZADEzarerElement::kStart;
    gadget->SetBounds(0, 0, 120, 60);
    {
      stripkit::TestCanvas canvas(120, 60);
      gadget->Paint(&canvas.dc, 0, 0);
      // The square has the gadget's height of 60 and starts at (120 - 60) / 2 = 30. The 48 pixel
      // icon is thus stretched to 60 instead of keeping its own size.
      EXPECT_EQ(canvas.dc.CallsStartingWith("StretchDIBits_Transparent((30,0,90,60)").size(), 1u) << canvas.dc.Dump();
    }
    // No bitmap at all and a tiny gadget: nothing drawn, no failure.
    stripkit::SetFieldValue(d, kManoeuvre, TValCampo());
    // The empty value set just before also takes away the pointer to the local icon, so the
    // zero-size paint runs with neither a bitmap nor any room.
    gadget->SetBounds(0, 0, 0, 0);
    {
      stripkit::TestCanvas canvas(8, 8);
      gadget->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(canvas.dc.Count("StretchDIBits_Transparent"), 0);
    }
    DropTop(d);
  });
}

// Default settings leave the road mode off, and then the gadget shows its inner go-to arrow. The
// arrow takes the gadget's full width and reads the direction field by itself.
TEST(AppGadgets, NextManoeuvreShowsTheArrowOffRoad) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    auto* gadget = stripkit::Place(page, new TGadgetNextManuobre(d.App(), kManoeuvre), 64, 64);
    EXPECT_TRUE(gadget->arrowGoto.visible);
    EXPECT_EQ(gadget->arrowGoto.GetWidth(), 64);
    stripkit::SetField(d, kDirection, 0, "", TUnidades::kGrados);
    // With an empty manoeuvre value there is no icon to draw. The icon would go through
    // StretchDIBits_Transparent anyway, so the one StretchDIBits_Adv call below belongs to the
    // arrow.
    stripkit::SetFieldValue(d, kManoeuvre, TValCampo());
    stripkit::TestCanvas canvas(64, 64);
    gadget->Paint(&canvas.dc, 0, 0);
    EXPECT_EQ(canvas.dc.Count("StretchDIBits_Adv"), 1) << "the arrow paints itself";
    DropTop(d);
  });
}

// Checks the static helpers with plain numbers, without a running program. The arguments of
// SkyPosition are the centre x and y, the radius, the azimuth and the elevation, both angles in
// degrees.
TEST(AppGadgets, SatellitePositionsAndLabels) {
  // Straight up is the centre; the horizon at azimuth 90 is R to the right; north is up.
  const TPointIG zenith = TGadgetMapaSatelites::SkyPosition(100, 100, 93, 40, 90);
  EXPECT_EQ(zenith.x, 100);
  EXPECT_EQ(zenith.y, 100);
  // At elevation 0 the full radius is used, so x is 100 + 93 = 193.
  const TPointIG east = TGadgetMapaSatelites::SkyPosition(100, 100, 93, 90, 0);
  EXPECT_EQ(east.x, 193);
  EXPECT_EQ(east.y, 100);
  // The distance from the centre falls linearly with the elevation: 93 * (90 - 45) / 90 = 46.5,
  // which puts y at 53.5, expected as 54. A cosine projection would give about 34 instead. Screen
  // y grows downwards, so north is subtracted.
  const TPointIG north = TGadgetMapaSatelites::SkyPosition(100, 100, 93, 0, 45);
  EXPECT_EQ(north.x, 100);
  EXPECT_EQ(north.y, 54);
  // Damaged values stay on the plot.
  const TPointIG bad = TGadgetMapaSatelites::SkyPosition(100, 100, 93, std::numeric_limits<double>::infinity(), 1e300);
  // The sine of infinity is NaN, and turning NaN into an integer is undefined in C++, so such
  // input must be caught before the conversion. The result is then the centre.
  EXPECT_EQ(bad.x, 100);
  EXPECT_EQ(bad.y, 100);
  // Numbers below ten are padded to two digits, while longer ones are kept whole and not cut.
  EXPECT_STREQ(TGadgetMapaSatelites::Label(7).c_str(), "07");
  EXPECT_STREQ(TGadgetMapaSatelites::Label(31).c_str(), "31");
  EXPECT_STREQ(TGadgetMapaSatelites::Label(132).c_str(), "132");
  // Colours by constellation when in use; white (blue for kind 3) otherwise.
  const struct {
    int32_t kind;
    bool inUse;
    uint32_t box;
    uint32_t label;
  } colours[] = {{0, true, 0x787878, 0xFFFFFF}, {1, true, 0xC7992B, 0xFFFFFF}, {2, true, 0x54C72A, 0xFFFFFF},
                 {3, true, 0x2B66C7, 0xFFFFFF}, {4, true, 0x6D2BC7, 0xFFFFFF}, {9, true, 0xB3574B, 0xFFFFFF},
                 {0, false, 0xFFFFFF, 0x000000}, {3, false, 0x2B66C7, 0x000000}};
  for (const auto& c : colours) {
    TInfoSatelite s;
    s.tipo = c.kind;
    s.enUso = c.inUse;
    EXPECT_EQ(TGadgetMapaSatelites::BoxColour(s).GetRGB(), c.box) << c.kind << c.inUse;
    EXPECT_EQ(TGadgetMapaSatelites::LabelColour(s).GetRGB(), c.label) << c.kind << c.inUse;
  }
}

TEST(AppGadgets, SatelliteSkyPaintsEachSatelliteAtItsPlace) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    auto* sky = stripkit::Place(page, new TGadgetMapaSatelites(d.App()), 200, 200);
    EXPECT_NE(sky->satelliteImage, nullptr);
    // The first satellite sits on the horizon at azimuth 90, the second at the zenith. The second
    // leaves enUso at its default, which does not matter for its box because kind 3 is blue in
    // both states.
    std::vector<TInfoSatelite> satellites(2);
    satellites[0].numero = 7;
    satellites[0].azimut = 90;
    satellites[0].elevacion = 0;
    satellites[0].enUso = true;
    satellites[1].numero = 22;
    satellites[1].elevacion = 90;
    satellites[1].tipo = 3;
    // The gadget is given a pointer to the local list, so the list must stay alive for as long as
    // the gadget may paint.
    sky->satellites = &satellites;
    stripkit::TestCanvas canvas(200, 200);
    sky->Paint(&canvas.dc, 0, 0);
    const auto boxes = canvas.dc.CallsStartingWith("Rectangle(");
    // The boxes are read by position below: the first recorded rectangle is taken as satellite 7
    // and the second as satellite 22, so the gadget has to paint in list order.
    ASSERT_EQ(boxes.size(), 2u) << canvas.dc.Dump();
    int32_t l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(std::sscanf(boxes[0].c_str(), "Rectangle(%d,%d,%d,%d)", &l, &t, &r, &b), 4);
    // The plot is 200 wide with its centre at 100, and the expected 193 means a radius of 93. One
    // pixel of slack covers boxes whose width cannot be halved evenly.
    EXPECT_NEAR((l + r) / 2.0, 193, 1.0) << boxes[0];
    EXPECT_NEAR((t + b) / 2.0, 100, 1.0) << boxes[0];
    EXPECT_GT(r - l, 3);
    ASSERT_EQ(std::sscanf(boxes[1].c_str(), "Rectangle(%d,%d,%d,%d)", &l, &t, &r, &b), 4);
    EXPECT_NEAR((l + r) / 2.0, 100, 1.0) << boxes[1];
    EXPECT_NEAR((t + b) / 2.0, 100, 1.0) << boxes[1];
    EXPECT_EQ(canvas.dc.CallsStartingWith("SetBrush(0x00787878)").size(), 1u);
    EXPECT_EQ(canvas.dc.CallsStartingWith("SetBrush(0x002B66C7)").size(), 1u);
    // The satellite picture (its dark outline) stands beside the label box, never over the
    // digits: inside the grey box of satellite 7 nothing is darker than the box.
    ASSERT_EQ(std::sscanf(boxes[0].c_str(), "Rectangle(%d,%d,%d,%d)", &l, &t, &r, &b), 4);
    // Counts dark pixels in a rectangle whose right and bottom edges are excluded. The limits are
    // clamped to the canvas because a box centred at x = 193 can reach past its edge at 200.
    const auto darkIn = [&canvas](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      int32_t n = 0;
      for (int32_t x = std::max(x0, 0); x < std::min(x1, 200); x++)
        for (int32_t y = std::max(y0, 0); y < std::min(y1, 200); y++) {
          const uint32_t c = canvas.At(x, y).GetRGB();
          // A pixel is dark when its three channels add up to less than 3 * 0x60 = 288. The grey
          // of the box gives 3 * 0x78 = 360 and white digits give more, so neither is counted.
          n += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 0x60 ? 1 : 0;
        }
      return n;
    };
    // One pixel is left out on each side so that the box's own outline is not counted.
    EXPECT_EQ(darkIn(l + 1, t + 1, r - 1, b - 1), 0) << boxes[0];
    EXPECT_GT(darkIn(l - 9, t, l, b), 0) << "no satellite picture beside " << boxes[0];
    // No list, an empty list, a zero-size plot: only the frame.
    std::vector<TInfoSatelite> none;
    const std::vector<TInfoSatelite>* lists[] = {nullptr, &none};
    for (const std::vector<TInfoSatelite>* list : lists) {
      sky->satellites = list;
      stripkit::TestCanvas empty(200, 200);
      sky->Paint(&empty.dc, 0, 0);
      EXPECT_EQ(empty.dc.CallsStartingWith("Rectangle(").size(), 0u);
    }
    sky->satellites = &satellites;
    sky->SetBounds(0, 0, 0, 0);
    // Nothing is compared after this paint: the test only needs it to return with a filled list
    // and no room to plot it.
    stripkit::TestCanvas tiny(8, 8);
    sky->Paint(&tiny.dc, 0, 0);
    DropTop(d);
  });
}

TEST(AppGadgets, FieldValueComboDrawsItsRowsOnTheChoicePage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TEngineJournal::Global().SetDetail(TEngineJournal::kPintado);
    TRecorderPage* page = stripkit::HostPage(d);
    // The combo receives the address of this local element, so the element has to outlive the page
    // that holds the combo.
    TElementoPunto element(TElementoGPS::kTipoBaliza, "Old mill", TPuntoCoord());
    element.SetIcono(4);
    auto* combo = stripkit::Place(page, new TGadgetElementoGPSAutoPintable(page, &element, kCampoNombre), 300, 40);
    EXPECT_NE(dynamic_cast<IOwnerDrawnRows*>(combo), nullptr);
    for (const char* text : {"Alpha", "Beta", "Gamma"}) {
      // Items and values are two lists filled in step. The list box needs the items for its rows,
      // while DrawListItem finds what to draw under the same index in values.
      combo->listBox->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(DString(text), nullptr, 0));
      auto* value = new TValCampo();
      value->texto = text;
      combo->values.Add(value);
    }
    // Its own list draws each row through the gadget.
    EXPECT_TRUE(combo->listBox->customDraw);
    EXPECT_NE(combo->listBox->itemPaintCallback, nullptr);
    // The combo itself: the element's own value of the field, never the value text.
    combo->value = "not drawn";
    {
      stripkit::TestCanvas canvas(300, 40);
      combo->Paint(&canvas.dc, 0, 0);
      // The text comes from the element's name field at paint time. The combo's own value must
      // neither appear nor be changed by the paint.
      EXPECT_EQ(canvas.dc.CallsStartingWith("DrawText(\"Old mill\"").size(), 1u) << canvas.dc.Dump();
      EXPECT_EQ(canvas.dc.CallsStartingWith("DrawText(\"not drawn\"").size(), 0u);
      EXPECT_STREQ(combo->value.c_str(), "not drawn");
    }
    // The full-page choice draws the rows through the gadget, selected in pressed colours.
    d.App()->ShowInputComboBox("Pick", combo);
    auto* choice = dynamic_cast<TPageInputComboBox*>(d.UI()->GetTopPage());
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->lstItems->customDraw);
    {
      // The canvas is as large as the page, and each text must be drawn exactly once: if the list
      // also drew its own item text, the count would be two.
      stripkit::TestCanvas canvas(choice->GetWidth(), choice->GetHeight());
      choice->Paint(&canvas.dc, 0, 0);
      for (const char* text : {"Alpha", "Beta", "Gamma"})
        EXPECT_EQ(canvas.dc.CallsStartingWith((std::string("DrawText(\"") + text + "\"").c_str()).size(), 1u)
            << text << "\n" << canvas.dc.Dump();
    }
    // Rows beyond the values, negative rows: nothing.
    {
      stripkit::TestCanvas canvas(300, 40);
      // There are three values, so 3 is the first index past the end. Both calls must check the
      // index before they touch the list.
      combo->DrawListItem(&canvas.dc, 0, 0, 300, 40, 3, false, true);
      combo->DrawListItem(&canvas.dc, 0, 0, 300, 40, -1, true, true);
      EXPECT_EQ(canvas.dc.Count("DrawText"), 0);
    }
    // Two pages are open by now: the choice page goes first, because it works on the combo that
    // lives on the host page below it.
    DropTop(d);
    DropTop(d);
  });
}

TEST(AppGadgets, FieldValueComboOfSymbols) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    TElementoPunto element(TElementoGPS::kTipoBaliza, "Well", TPuntoCoord());
    auto* combo = stripkit::Place(page, new TGadgetElementoGPSAutoPintable(page, &element, kCampoSimbolo), 300, 40);
    // The field's magnitude is what sends the combo down its symbol path, so the rest of the test
    // means nothing if this does not hold.
    ASSERT_EQ(Magnitud_Campo(kCampoSimbolo), TGadgetElementoGPSAutoPintable::kMagnitudeSymbol);
    // Rows: inset 40 across and 5 down, the element draws the symbol on the row's background.
    combo->backgrounds[TVOZADEzarerElement::kStatePressed].colour = TColorIG(0x00FF00u);
    // Only values are added and no list items, which is enough because DrawListItem is called
    // directly and looks the row up there.
    for (double symbol : {3.0, -1.0}) {
      auto* value = new TValCampo();
      value->numero = symbol;
      value->texto = symbol < 0 ? "" : "Symbol 3";
      combo->values.Add(value);
    }
    {
      stripkit::TestCanvas canvas(300, 40);
      combo->DrawListItem(&canvas.dc, 0, 0, 300, 40, 0, true, true);
      EXPECT_EQ(canvas.dc.CallsStartingWith("SetBrush(0x0000FF00)").size(), 1u) << canvas.dc.Dump();
      // The inset turns the 300 by 40 row into 0 + 40, 0 + 5, 300 - 40 and 40 - 5. The green brush
      // shows that the selected row takes the pressed background.
      EXPECT_EQ(canvas.dc.CallsStartingWith("Rectangle(40,5,260,35)").size(), 1u) << canvas.dc.Dump();
      EXPECT_EQ(canvas.dc.CallsStartingWith("DrawText(\"Symbol 3\"").size(), 1u);
    }
    {
      stripkit::TestCanvas canvas(300, 40);
      combo->DrawListItem(&canvas.dc, 0, 0, 300, 40, 1, false, true);
      EXPECT_EQ(canvas.dc.Count("DrawText"), 0) << "symbol -1: only the row background";
    }
    // The combo's own symbol: -1 shows the "none" text instead of a drawing by the element.
    element.SetIcono(-1);
    element.SetNombreBitmap("custom");
    {
      stripkit::TestCanvas canvas(300, 40);
      combo->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(canvas.dc.Count("DrawText"), 0) << canvas.dc.Dump();
    }
    element.SetIcono(5);
    {
      stripkit::TestCanvas canvas(300, 40);
      combo->Paint(&canvas.dc, 0, 0);
      // The icon was changed on the element alone, so the combo must read it afresh on each paint.
      EXPECT_EQ(canvas.dc.CallsStartingWith("DrawText(\"Symbol 5\"").size(), 1u) << canvas.dc.Dump();
    }
    // Without an element nothing is drawn by it.
    combo->element = nullptr;
    // Values still holds its two rows, but there is no element to draw a symbol with. Both calls
    // below only have to return; nothing is compared.
    stripkit::TestCanvas canvas(300, 40);
    combo->Paint(&canvas.dc, 0, 0);
    combo->DrawListItem(&canvas.dc, 0, 0, 300, 40, 0, false, true);
    DropTop(d);
  });
}
