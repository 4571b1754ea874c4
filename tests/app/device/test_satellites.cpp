// The GPS status page through the application driver with scripted skies and field values:
// the signal bars (half scale, colours by constellation, missing satellites, damaged
// signals), the receiver's state in texts and images, the precision, the battery and the
// other engine values, the receiver connected step by step, and the Tovark skins' 24 bars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "FramePicture.h"
#include "FixtureSkins.h"
#include "StripControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementButton.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementProgressBar.h"
#include "elements/ElementBox.h"
#include "engine/Settings.h"
#include "engine/Units.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetMapaSatelites.h"
#include "pages/device/PageSatellites.h"


namespace {

// Runs command 232 and takes whatever page is on top afterwards. The cast gives null when that
// page is not the satellites page, so the callers assert the result before they touch it.
TPageSatellites* OpenSatellites(AppDriver& d) {
  d.App()->ExecuteCommandNumber(232);
  return dynamic_cast<TPageSatellites*>(d.UI()->GetTopPage());
}

// Sets the number, the signal, the use flag and the system. The position in the sky is left as the
// struct makes it, so a caller that needs azimuth and elevation has to set them itself.
TInfoSatelite Satellite(int32_t number, float signal, bool inUse = true, int32_t system = 0) {
  TInfoSatelite s;
  s.numero = number;
  s.senyal = signal;
  s.enUso = inUse;
  s.tipo = system;
  return s;
}

TVisor_VelmoraTarvo* Viewer(AppDriver& d) { return d.App()->Engine().Visor(); }

// At gives a pointer to the stored element pointer, hence the extra dereference. The index has to
// lie below the page's bar count.
std::string Label(TPageSatellites* page, int32_t i) { return (*page->barLabels.At(i))->label.c_str(); }
TVOZADEzarerElementProgressBar* Bar(TPageSatellites* page, int32_t i) { return *page->bars.At(i); }

}  // namespace

TEST(AppSatellites, HalfScaleBarsAndLabelsAndMissingSatellites) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    ASSERT_NE(Viewer(d), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bar shows half the signal (kept within its range once painted); the label under it
    // still names the satellite, as at full scale.
    struct Row {
      // The columns are the raw signal, what HalfScale returns and what the bar holds after its
      // own clamp. They differ for -10: HalfScale gives -5, and the bar stops at 0.
      float signal;
      int32_t half;
      // 120 and 1e30 both end at 50, so the top is held before the result becomes an integer, and
      // NaN gives 0. 99 gives 49 and 1 gives 0, so an exact half goes down, yet 99.9 gives 50, so
      // the fraction is not simply cut off.
      int32_t bar;
    } rows[] = {{120, 50, 50}, {99.9f, 50, 50}, {99, 49, 49}, {50.6f, 25, 25},
                {1, 0, 0},     {-10, -5, 0},    {nan, 0, 0},   {1e30f, 50, 50}};
    std::vector<TInfoSatelite> sky;
    // The size is read before the push, so the satellites are numbered from 1 and the label of bar
    // i has to be i + 1.
    for (const Row& row : rows) sky.push_back(Satellite(static_cast<int32_t>(sky.size()) + 1, row.signal));
    Viewer(d)->SetCieloGuion(sky, 1, true);
    d.App()->Engine().Config().satelitesMediaEscala.SetValor(true);
    TPageSatellites* page = OpenSatellites(d);
    // A failed ASSERT returns from this lambda only. The steps after it, the clean-up at the end
    // included, are then skipped, while the driver's Run goes on.
    ASSERT_NE(page, nullptr);
    // The checks below index bars 0 to 19, so a different count has to stop here before an index
    // runs past the list.
    ASSERT_EQ(page->barCount, 20);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
      EXPECT_EQ(Bar(page, static_cast<int32_t>(i))->value, rows[i].bar) << i;
      EXPECT_EQ(TPageSatellites::HalfScale(rows[i].signal), rows[i].half) << i;
      EXPECT_EQ(Label(page, static_cast<int32_t>(i)), std::to_string(i + 1)) << i;
    }
    // The bars beyond the satellites: 0 and no label, also after a sky that had more.
    std::vector<TInfoSatelite> many;
    // Thirty satellites meet twenty bars, so ten of them get none. The last bar reading "20" shows
    // that the list is cut at the end and its order kept.
    for (int32_t i = 0; i < 30; i++) many.push_back(Satellite(i + 1, 40));
    Viewer(d)->SetCieloGuion(many, 1, true);
    page->Refresh();
    EXPECT_EQ(Label(page, 19), "20");
    // One satellite follows thirty. Its bar shows 80 / 2 = 40, and bars 1 to 19, which held 40 / 2
    // = 20 before, must be cleared by the refresh and not keep their old values and labels.
    Viewer(d)->SetCieloGuion({Satellite(7, 80)}, 1, true);
    page->Refresh();
    EXPECT_EQ(Bar(page, 0)->value, 40);
    for (int32_t i = 1; i < 20; i++) {
      EXPECT_EQ(Bar(page, i)->value, 0) << i;
      EXPECT_EQ(Label(page, i), "") << i;
    }
    Viewer(d)->SetCieloGuion({}, 1, true);
    page->Refresh();
    EXPECT_EQ(Bar(page, 0)->value, 0);
    EXPECT_EQ(Label(page, 0), "");
    Viewer(d)->QuitaCieloGuion();
    DropTop(d);
  });
}

// Half scale is not switched on here, so the bars show the signal itself and the colour depends on
// the system and the use flag.
TEST(AppSatellites, FullScaleBarsTakeTheSystemColourAndTheSatelliteNumber) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Row {
      // Systems 0 to 4 have a colour of their own in use, and the unknown values 9 and -1 share
      // one. Out of use the bar turns white, except for system 3, which keeps its colour.
      int32_t system;
      bool inUse;
      uint32_t colour;
    } rows[] = {{0, true, 0x787878},  {1, true, 0xC7992B},  {2, true, 0x54C72A}, {3, true, 0x2B66C7},
                {4, true, 0x6D2BC7},  {9, true, 0xB3574B},  {-1, true, 0xB3574B}, {0, false, 0xFFFFFF},
                {1, false, 0xFFFFFF}, {3, false, 0x2B66C7}, {9, false, 0xFFFFFF}};
    std::vector<TInfoSatelite> sky;
    for (const Row& row : rows)
      sky.push_back(Satellite(static_cast<int32_t>(sky.size()) + 60, 70.7f, row.inUse, row.system));
    Viewer(d)->SetCieloGuion(sky, 1, true);
    TPageSatellites* page = OpenSatellites(d);
    ASSERT_NE(page, nullptr);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
      TVOZADEzarerElementProgressBar* bar = Bar(page, static_cast<int32_t>(i));
      EXPECT_EQ(bar->foregrounds[TVOZADEzarerElement::kStateNormal], TColorIG(rows[i].colour)) << i;
      // 70.7 is shown as 70: at full scale the fraction is cut, not rounded.
      EXPECT_EQ(bar->value, 70) << i;
      // Numbering from 60 sets the satellite's number apart from the bar's position. With numbers
      // from 1, a label that showed the position would pass as well.
      EXPECT_EQ(Label(page, static_cast<int32_t>(i)), std::to_string(60 + i)) << i;
    }
    // The sky plot draws the page's satellites inside the sky box, which gave it its image.
    ASSERT_NE(page->sky, nullptr);
    EXPECT_EQ(page->sky->parent, page->boxSky);
    // The plot holds the address of the page's own list, not a copy, so a refresh of that list
    // reaches the plot without another assignment.
    EXPECT_EQ(page->sky->satellites, &page->satelliteMap.satelites);
    EXPECT_EQ(page->sky->image, "pageSatellitesSky");
    EXPECT_EQ(page->boxSky->image, "");
    EXPECT_EQ(page->boxSky->padding.GetLeft(), 0);
    EXPECT_TRUE(page->boxSkyContainer->visible);
    // The satellites stay the same and only the last argument changes, so the sky box is hidden by
    // that flag and not by an empty list.
    Viewer(d)->SetCieloGuion(sky, 1, false);
    page->Refresh();
    EXPECT_FALSE(page->boxSkyContainer->visible);
    Viewer(d)->QuitaCieloGuion();
    DropTop(d);
  });
}

TEST(AppSatellites, ReceiverStatesInTextsImagesAndTheConnectButton) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Viewer(d)->SetCieloGuion({Satellite(5, 40)}, 2.4, true);
    TPageSatellites* page = OpenSatellites(d);
    ASSERT_NE(page, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
      // States 0 to 6 have a text and a frame; others keep the text and the button as they were
      // and show no frame. The first image list shows 5 in state 5 and 7 otherwise. The second
      // takes the state as its index, held within the integer range: -3 and NaN give 0, 1e12 gives
      // INT32_MAX.
      double state;
      const char* text;  // a key, or null: the text of the state before
      int32_t status1;
      int32_t status2;
      bool frame;
      int32_t pressed;  // -1: as before
      const char* precision;
    } rows[] = {
        {0, "{E225}", 7, 0, true, 0, ""},       {1, "{E225}", 7, 1, true, 0, ""},
        {2, "{E221}", 7, 2, true, 1, ""},       {3, "{E219}", 7, 3, true, 1, ""},
        {4, "{R61}", 7, 4, true, 1, ""},        {5, "{Q3}", 5, 5, true, 1, "\xC2\xB1 7m"},
        {6, "{R193}", 7, 6, true, 1, ""},       {9, nullptr, 7, 9, false, -1, ""},
        {1, "{E225}", 7, 1, true, 0, ""},       {-3, nullptr, 7, 0, false, -1, ""},
        {nan, nullptr, 7, 0, false, -1, ""},    {1e12, nullptr, 7, INT32_MAX, false, -1, ""},
    };
    // These carry the expectation from row to row. State 9 comes after 6, so it expects the text
    // {R193} and a pressed button; the row with state 1 then resets both, so -3, NaN and 1e12
    // expect {E225} and 0. The first row names both values, so the starting ones are not used.
    std::string lastText;
    int32_t lastPressed = 0;
    for (const Row& row : rows) {
      stripkit::SetField(d, 330, row.state);
      page->Refresh();
      const std::string text = row.text ? d.UI()->Translate(row.text).c_str() : lastText;
      const int32_t pressed = row.pressed >= 0 ? row.pressed : lastPressed;
      EXPECT_EQ(page->lblStatusConnected->label.c_str(), text) << row.state;
      EXPECT_EQ(page->btnConnectGPS->showPressed, pressed) << row.state;
      EXPECT_EQ(page->imlSatelliteStatus1->selectedIndex, row.status1) << row.state;
      EXPECT_EQ(page->imlSatelliteStatus2->selectedIndex, row.status2) << row.state;
      EXPECT_EQ(page->imgStatusSatellite->imageBitmap != nullptr, row.frame) << row.state;
      EXPECT_EQ(page->lblStatusPrecisionValue->label.c_str(), std::string(row.precision)) << row.state;
      lastText = text;
      lastPressed = pressed;
    }
    // Each state has its own frame of the strip.
    stripkit::SetField(d, 330, 2);
    page->Refresh();
    // Only the address is kept, to compare with the frame of state 5. The bitmap itself is not
    // read after the next refresh.
    const TDibIG* connecting = page->imgStatusSatellite->imageBitmap;
    stripkit::SetField(d, 330, 5);
    page->Refresh();
    EXPECT_NE(page->imgStatusSatellite->imageBitmap, connecting);
    Viewer(d)->QuitaCieloGuion();
    DropTop(d);
  });
}

TEST(AppSatellites, BatteryPositionAltitudeClockAndSwitches) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Each field carries a number and a text. The page shows the text as it stands: the clock and
    // the date have the number 0 and still read "12:34" and "2026-12-15".
    stripkit::SetField(d, 363, 64, "64 %");
    // The unit goes with the field, and the page shows it in a label of its own, as "m" next to
    // "123".
    stripkit::SetField(d, 41, 123, "123", TUnidades::kMetros);
    stripkit::SetField(d, 366, 0, "12:34");
    stripkit::SetField(d, 349, 0, "2026-12-15");
    struct Row {
      // Zero or a negative level means external power: the AC image replaces the bar and the
      // label. Both are still filled from the size of the value: -55.5 gives 55 on the bar, with
      // the fraction cut, and "55.5%" in the label. At 255 the bar stops at 100 while the label
      // reads "255.0%".
      double battery;
      int32_t bar;
      const char* label;
      bool external;
    } rows[] = {{80, 80, "80.0%", false}, {-55.5, 55, "55.5%", true}, {0, 0, "0.0%", true}, {255, 100, "255.0%", false}};  // the bar holds its range
    for (const Row& row : rows) {
      // The level is set before the page opens, and no refresh follows, so this also checks that
      // opening fills the page. The page is dropped at the end of each round so that the next one
      // starts anew.
      stripkit::SetField(d, 98, row.battery);
      TPageSatellites* page = OpenSatellites(d);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->pgbBatteryProgressBar->value, row.bar) << row.battery;
      EXPECT_STREQ(page->lblBattery->label.c_str(), row.label) << row.battery;
      EXPECT_EQ(page->imgBatteryAC->visible, row.external) << row.battery;
      EXPECT_EQ(page->pgbBatteryProgressBar->visible, !row.external) << row.battery;
      EXPECT_EQ(page->lblBattery->visible, !row.external) << row.battery;
      EXPECT_TRUE(page->boxBattery->visible);
      EXPECT_TRUE(page->btnSettingsGPS->visible);
      EXPECT_FALSE(page->boxRds->visible);
      EXPECT_STREQ(page->lblSatellitePercentage->label.c_str(), "64 %");
      EXPECT_STREQ(page->lblAltitudeValue->label.c_str(), "123");
      EXPECT_STREQ(page->lblAltitudeUnits->label.c_str(), "m");
      EXPECT_STREQ(page->lblDateHour->label.c_str(), "12:34");
      EXPECT_STREQ(page->lblDateDay->label.c_str(), "2026-12-15");
      DString name1, value1, name2, value2;
      // The expected names and values come from the engine, so the check holds in whatever
      // coordinate format it uses. The page adds only the colon after the name.
      d.App()->Engine().GetStringCoords(name1, value1, name2, value2);
      EXPECT_STREQ(page->lblPositionVariable1Name->label.c_str(), (name1 + ":").c_str());
      EXPECT_STREQ(page->lblPositionVariable2Name->label.c_str(), (name2 + ":").c_str());
      EXPECT_STREQ(page->lblPositionVariable1Value->label.c_str(), value1.c_str());
      EXPECT_STREQ(page->lblPositionVariable2Value->label.c_str(), value2.c_str());
      DropTop(d);
    }
    // Both settings are made before the page opens, as it is on opening that the boxes are
    // expected to be hidden. The settings command below still works although its button is hidden.
    d.App()->Engine().Config().ocultarBateria.SetValor(true);
    d.App()->Engine().Config().ocultarAjustesGPS.SetValor(true);
    TPageSatellites* page = OpenSatellites(d);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->boxBattery->visible);
    EXPECT_FALSE(page->btnSettingsGPS->visible);
    // Settings and the ways out.
    EXPECT_TRUE(d.Command("settingsGPS"));
    EXPECT_TRUE(d.JournalHas("call GetConfigManager(1013, \"\") -> 3 settings"));
    DropTop(d);
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_TRUE(d.Command("gotoMap"));
    // The command only marks the page as closed, so it can still be read here. The check 100 ms
    // later finds it gone, with a single page left.
    EXPECT_TRUE(page->closed);
    d.After(100, [](AppDriver& d2) {
      EXPECT_EQ(d2.UI()->pages.Count(), 1);
      TPageSatellites* again = OpenSatellites(d2);
      ASSERT_NE(again, nullptr);
      EXPECT_FALSE(d2.Command("unknownCommand"));
      EXPECT_TRUE(d2.Command("cancel"));
      EXPECT_TRUE(again->closed);
    });
  });
}

// With the drive held, "connectGPS" connects the receiver once; the page follows it through
// connecting and searching to the fix, with the sky and the precision.
TEST(AppSatellites, ConnectGpsStepsThroughTheReceiverStates) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    ASSERT_NE(Viewer(d), nullptr);
    Viewer(d)->RetenerSimulacion(true);
    d.After(400, [](AppDriver& d2) {
      TPageSatellites* page = OpenSatellites(d2);
      ASSERT_NE(page, nullptr);
      // These delays count from the start of the run, not from one another, so the three callbacks
      // see the receiver at 400, 3600 and 6000 ms.
      EXPECT_EQ(page->lblStatusConnected->label, d2.UI()->Translate("{E225}"));
      EXPECT_EQ(page->btnConnectGPS->showPressed, 0);
      EXPECT_FALSE(page->boxSkyContainer->visible);
      EXPECT_TRUE(d2.Command("connectGPS"));
      EXPECT_EQ(JournalCountStarting(d2, "command 201 "), 1);
      // No refresh is called between the command and this check, so the command itself has to
      // bring the text and the button up to date.
      EXPECT_EQ(page->lblStatusConnected->label, d2.UI()->Translate("{E221}"));
      EXPECT_EQ(page->btnConnectGPS->showPressed, 1);
      EXPECT_TRUE(d2.Command("connectGPS"));  // pressed: already connecting
      // The second press is accepted, as the command returns true, but the count stays at 1: the
      // receiver is not told to connect again.
      EXPECT_EQ(JournalCountStarting(d2, "command 201 "), 1);
    });
    // Connected at 400 ms: searching from 2.4 s, fixed from 4.4 s (the page reads once a second).
    d.After(3600, [](AppDriver& d2) {
      // 3600 ms is 1.2 s after searching starts and 6000 ms is 1.6 s after the fix. Both margins
      // exceed the page's one-second reading interval, so the page has seen the new state by then.
      auto* page = dynamic_cast<TPageSatellites*>(d2.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->lblStatusConnected->label, d2.UI()->Translate("{E219}"));
      EXPECT_TRUE(page->boxSkyContainer->visible);
      EXPECT_EQ(page->lblStatusPrecisionValue->label, "");
    });
    d.After(6000, [](AppDriver& d2) {
      auto* page = dynamic_cast<TPageSatellites*>(d2.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->lblStatusConnected->label, d2.UI()->Translate("{Q3}"));
      EXPECT_EQ(page->lblStatusPrecisionValue->label.strstr("\xC2\xB1 "), 0);
      EXPECT_STRNE(Label(page, 0).c_str(), "");
      DropTop(d2);
    });
  });
}

TEST(AppSatellites, TovarkSkinsBindTwentyFourBars) {
  // Declared before the driver and so destroyed after it, which keeps the skin files in place for
  // as long as the application runs.
  FixtureSkins skins;
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    ASSERT_TRUE(skins.Use(d, "tovarkbars"));
    TPageSatellites* page = OpenSatellites(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->barCount, 24);
    // The list's length is checked apart from barCount because the loop below indexes the list
    // itself.
    ASSERT_EQ(page->bars.Count(), 24);
    for (int32_t i = 0; i < 24; i++) {
      EXPECT_NE(Bar(page, i), nullptr) << i;
      EXPECT_NE(*page->barLabels.At(i), nullptr) << i;
    }
    DropTop(d);
  });
  EXPECT_TRUE(driver.ErrorBoxes().empty());
}

TEST(AppSatellites, ATovarkSkinWithoutTheLastBarReportsIt) {
  FixtureSkins skins;
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    ASSERT_TRUE(skins.Use(d, "tovarknobar23"));
    // The command is given directly because no page is expected: an element missing from the skin
    // makes the interface ask to terminate.
    d.App()->ExecuteCommandNumber(232);
    EXPECT_TRUE(d.UI()->terminateRequested);
  });
  ASSERT_FALSE(driver.ErrorBoxes().empty());
  EXPECT_EQ(driver.ErrorBoxes()[0].second, "Element 'pgbLevel23' not found in xml.");
  // The closing quote is part of the search, so a box passes only if it names an element ending in
  // Level23. That allows a second report for another element of the same column but none about a
  // different one.
  for (const auto& box : driver.ErrorBoxes()) EXPECT_NE(box.second.find("Level23'"), std::string::npos) << box.second;
}

// The mean signal in the title bar says what it is: "Signal", the value, "%", side by side
// after the title and inside the window at both window shapes.
TEST(AppSatellites, TheSignalInTheTitleBarIsNamed) {
  AtEachWindowSize({{480, 800}, {1024, 600}}, [](AppDriver& d, const WindowSize& size) {
    TPageSatellites* page = OpenSatellites(d);
    ASSERT_NE(page, nullptr);
    d.After(1500, [page, &size](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/satellites_" + size.Name() + ".png");
      TVOZADEzarerElement* title = page->FindById("lblTitle", false);
      TVOZADEzarerElement* caption = page->FindById("lblSatellitePercentageTitle", false);
      TVOZADEzarerElement* units = page->FindById("lblSatellitePercentageUnits", false);
      ASSERT_NE(caption, nullptr);
      ASSERT_NE(units, nullptr);
      EXPECT_EQ(caption->label, d2.UI()->Translate("{H2041}"));
      EXPECT_STREQ(units->label.c_str(), "%");
      EXPECT_FALSE(page->lblSatellitePercentage->label.IsEmpty());
      // Title, caption, value and unit are compared edge to edge from left to right. Rectangles
      // that touch are accepted, so this shows that nothing overlaps, not that there is a space
      // between them.
      TVOZADEzarerRect t, c, v, u;
      title->GetAbsoluteRect(t);
      caption->GetAbsoluteRect(c);
      page->lblSatellitePercentage->GetAbsoluteRect(v);
      units->GetAbsoluteRect(u);
      EXPECT_LE(t.right, c.left);
      EXPECT_LE(c.right, v.left);
      EXPECT_LE(v.right, u.left);
      EXPECT_LE(u.right, size.width);
      // An element squeezed to no width would still pass the order checks above, so the caption's
      // width is checked by itself.
      EXPECT_GT(c.right - c.left, 20) << "the caption has room for its word";
      DropTop(d2);
    });
  });
}

// The word "Signal" and the value stand apart by a space in the title bar, whichever way the
// language writes: in Hebrew the value stands to the word's left.
TEST(AppSatellites, TheSignalWordAndItsValueStandApartInBothDirections) {
  for (const int32_t language : {0, 2}) {
    SCOPED_TRACE(language);
    AppDriver driver;
    driver.SetWindowSize(480, 800);
    // The language is added to the configuration file before Run, so that the application finds it
    // when it starts. Language 0 writes nothing and keeps the default.
    if (language) std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=" << language << "\n";
    driver.Run("", [language](AppDriver& d) {
      // Confirms that the language was taken up; otherwise the gap below would be measured on the
      // wrong side.
      ASSERT_EQ(d.UI()->configuration.rightToLeft, language == 2);
      stripkit::SetField(d, 363, 72, "72");
      TPageSatellites* page = OpenSatellites(d);
      ASSERT_NE(page, nullptr);
      d.After(1500, [page, language](AppDriver& d2) {
        TVOZADEzarerElement* caption = page->FindById("lblSatellitePercentageTitle", false);
        ASSERT_NE(caption, nullptr);
        ASSERT_STREQ(page->lblSatellitePercentage->label.c_str(), "72");
        // The columns of light text over the green bar inside an element's rectangle.
        const auto ink = [&d2](TVOZADEzarerElement* e, int32_t& first, int32_t& last) {
          // The text's pixels are measured because an element's rectangle can be wider than its
          // text. Each column is searched downwards until one pixel whose colour sum exceeds 450,
          // which is enough to count it; first keeps the leftmost such column and last the
          // rightmost. Both stay -1 when no light pixel is found.
          TVOZADEzarerRect r;
          e->GetAbsoluteRect(r);
          first = -1;
          last = -1;
          for (int32_t x = r.left; x < r.right; x++)
            for (int32_t y = r.top; y < r.bottom; y++)
              if (RgbSum(FrameRgb(*d2.Offscreen(), x, y)) > 450) {
                if (first < 0) first = x;
                last = x;
                break;
              }
        };
        int32_t wordFirst, wordLast, valueFirst, valueLast;
        ink(caption, wordFirst, wordLast);
        ink(page->lblSatellitePercentage, valueFirst, valueLast);
        ASSERT_GE(wordFirst, 0);
        ASSERT_GE(valueFirst, 0);
        // Counts the empty columns between the two texts. A word ending at column 100 and a value
        // starting at 104 give 104 - 100 - 1 = 3, just enough. From right to left the value comes
        // first, so the two change places. Texts that overlap give a negative gap and fail.
        const int32_t gap = language == 2 ? wordFirst - valueLast - 1 : valueFirst - wordLast - 1;
        EXPECT_GE(gap, 3) << "word " << wordFirst << "-" << wordLast << ", value " << valueFirst << "-" << valueLast;
        DropTop(d2);
      });
    });
  }
}

// The sky plot is drawn only where it is large enough to keep the satellite numbers apart;
// where the window leaves it no room (320x240, 240x320) the page shows the information column
// alone, inside the window, and the plot comes back on a larger window. In a low window the
// signal bars are lowered so that the column keeps three rows in sight.
TEST(AppSatellites, TheSkyPlotIsReadableOrLeftOut) {
  struct Case {
    WindowSize size;
    bool plot;
  } cases[] = {{{320, 240}, false}, {{240, 320}, false}, {{800, 480}, true}, {{480, 800}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.Name());
    AppDriver driver;
    // The size has to be set before Run, so each case gets a driver of its own.
    driver.SetWindowSize(c.size.width, c.size.height);
    driver.Run("", [&c](AppDriver& d) {
      std::vector<TInfoSatelite> sky;
      for (int32_t i = 0; i < 8; i++) {
        TInfoSatelite s = Satellite(i + 3, 60);
        // The eight satellites stand 45 degrees apart, from 0 to 315, and climb from 10 to 66
        // degrees, so the plot has something to draw on all sides.
        s.azimut = i * 45;
        s.elevacion = 10 + i * 8;
        sky.push_back(s);
      }
      Viewer(d)->SetCieloGuion(sky, 1, true);
      TPageSatellites* page = OpenSatellites(d);
      ASSERT_NE(page, nullptr);
      d.After(1500, [page, &c](AppDriver& d2) {
        if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
          d2.SaveFramePng(std::string(folder) + "/satellites_sky_" + c.size.Name() + ".png");
        ASSERT_NE(page->sky, nullptr);
        // The plot exists at each size, even where it is left out, so the page has to hide it and
        // not drop it.
        EXPECT_EQ(page->sky->IsShown(), c.plot);
        if (page->sky->IsShown()) {
          // The smaller side counts: a plot that is wide but very low would be no more readable
          // than a small one.
          EXPECT_GE(std::min(page->sky->width, page->sky->height), 100);
        }
        TVOZADEzarerElement* info = page->FindById("boxInfo", false);
        ASSERT_NE(info, nullptr);
        TVOZADEzarerRect r;
        info->GetAbsoluteRect(r);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, c.size.width);
        // The column shows the receiver's state and two values at least: in a low window the
        // signal bars give up height for them, and stay above the buttons.
        EXPECT_GE(r.bottom - r.top, TPageSatellites::kInfoLowest);
        TVOZADEzarerElement* levels = page->FindById("boxLevels", false);
        ASSERT_NE(levels, nullptr);
        TVOZADEzarerRect bars, cancel;
        levels->GetAbsoluteRect(bars);
        page->btnCancel->GetAbsoluteRect(cancel);
        EXPECT_GE(bars.bottom - bars.top, TPageSatellites::kLevelsLowest);
        // The cancel button's top edge stands for the row of buttons. The bars may touch it but
        // not reach below it.
        EXPECT_LE(bars.bottom, cancel.top);
        Viewer(d2)->QuitaCieloGuion();
        DropTop(d2);
      });
    });
  }
}
