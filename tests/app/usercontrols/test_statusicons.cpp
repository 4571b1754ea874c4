// The battery, satellite and friends icons, the chat list and the banner, on a page of the
// running program with field values set as the engine's scenario sets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "UserControlKit.h"
#include "common/TempFolder.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementVScrollBar.h"
#include "engine/drawing/FriendChat.h"
#include "offscreen/OffscreenBackend.h"
#include "usercontrols/UserControlFriendChat.h"
#include "usercontrols/UserControlOndrelAds.h"
#include "usercontrols/UserControlStatusIcons.h"

namespace {

// A controls page that keeps the names of the commands that reach it.
class TRecordingPage : public TControlsPage {
 public:
  using TControlsPage::TControlsPage;
  // Does not call the base handler, so a command that gets here ends here. The name is copied into
  // a std::string and stays readable after the command is gone.
  void OnCommand(TVOZADEzarerCommand& command) override { seen.push_back(command.name.c_str()); }
  // Names in order of arrival, repeats included, so a test can count how often a command came
  // through.
  std::vector<std::string> seen;
};

// ---- the factory ----------------------------------------------------------------------------

TEST(UserControlFactory, MakesTheStatusChatBannerAndChartControls) {
  // Pairs a tag with a check for the concrete class. The lambdas capture nothing, which is what
  // lets them convert to the plain function pointer.
  struct Built {
    const char* tag;
    bool (*is)(TVOZADEzarerElement*);
  } built[] = {
      {"usercontrol/usercontrolBattery", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlBattery*>(e); }},
      {"usercontrol/usercontrolSatellites",
       [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlSatellites*>(e); }},
      {"usercontrol/usercontrolFriends", [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlFriends*>(e); }},
      {"usercontrol/usercontrolFriendChat",
       [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlFriendChat*>(e); }},
      {"usercontrol/usercontrolOndrelAds",
       [](TVOZADEzarerElement* e) { return !!dynamic_cast<TUserControlOndrelAds*>(e); }},
  };
  for (const Built& b : built) {
    // The factory is called without a running program (null first argument), and the test deletes
    // what it gets.
    TVOZADEzarerElement* made = CreateUserControl(nullptr, DString(b.tag));
    EXPECT_TRUE(b.is(made)) << b.tag;
    // The null test keeps a failed creation from crashing here: the tag is then compared with ""
    // and the expectation fails normally. The cast above also takes null and gives false.
    EXPECT_EQ(made ? std::string(made->tag.c_str()) : "", b.tag);
    delete made;
  }
}

// ---- battery --------------------------------------------------------------------------------

TEST(UserControlBattery, DarknessSkinShowsTheBandsImage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // A skins folder holding the built default skin and the "darkness" test skin.
    TVOZADEzarerWinCE& ui = *d.UI();
    TempFolder skins("darkness_skins");
    std::error_code error;
    // The default skin's entries are linked beside the test skin because skinsPath names one
    // folder, and both skins must be found under it.
    for (const char* name : {"default", "default.cskin", "base"}) {
      // The overload with an error_code reports a failed link through the assertion below instead
      // of throwing out of the body.
      std::filesystem::create_symlink(std::string(ui.skinsPath.c_str()) + "/" + name, skins / name, error);
      ASSERT_FALSE(error) << error.message();
    }
    std::filesystem::create_directory_symlink(ONDREL_SOURCE_DIR "/tests/fixtures/usercontrols/skins/darkness",
                                              skins / "darkness", error);
    ASSERT_FALSE(error) << error.message();
    // Copies of the settings as they were before the test. Both are changed before the page and
    // control are made, so the control is built under the darkness skin.
    const DString savedPath = ui.skinsPath;
    const DString savedSkin = ui.configuration.skinName;
    ui.skinsPath = skins.path().c_str();
    ui.configuration.skinName = "darkness";
    TControlsPage* page = ShowControlsPage(d);
    auto* battery = AddControl<TUserControlBattery>(d, page, "usercontrolBattery", 48, 32);
    ASSERT_NE(battery, nullptr);
    ASSERT_NE(battery->imgBatteryAC, nullptr);
    ASSERT_NE(battery->pgbLevelBattery, nullptr);
    // Under this skin the image, not the bar, is showing before any painting. With the default
    // skin the next test finds the image hidden at the same point.
    EXPECT_TRUE(battery->imgBatteryAC->visible);
    EXPECT_FALSE(battery->pgbLevelBattery->visible);
    // The rows use one control in turn, so their order counts. A band includes its upper edge: 10
    // is still Empty and 10.5 is already 25percent; 95 is still 100percent and 95.5 is Charged. A
    // negative level means charging. The last row expects the picture left by the level 0 before
    // it, so it must stay behind a row that shows Empty.
    struct Case {
      double level;
      const char* image;
      TColorIG colour;
    } cases[] = {
        {20, "pageMainBatteryLevel25percent", TColorIG(0xE0, 0x70, 0x20)},
        {95, "pageMainBatteryLevel100percent", TColorIG(0x2E, 0x9E, 0x4F)},
        {95.5, "pageMainBatteryLevelCharged", TColorIG(0x10, 0x60, 0x2A)},
        {-1, "pageMainBatteryLevelCharging", TColorIG(0x1F, 0x6F, 0xB2)},
        {10, "pageMainBatteryLevelEmpty", TColorIG(0xD4, 0x20, 0x20)},
        {10.5, "pageMainBatteryLevel25percent", TColorIG(0xE0, 0x70, 0x20)},
        {40, "pageMainBatteryLevel50percent", TColorIG(0xD9, 0xA2, 0x1B)},
        {70.01, "pageMainBatteryLevel100percent", TColorIG(0x2E, 0x9E, 0x4F)},
        {0, "pageMainBatteryLevelEmpty", TColorIG(0xD4, 0x20, 0x20)},
        // Not a number: the last image stays.
        {std::nan(""), "pageMainBatteryLevelEmpty", TColorIG(0xD4, 0x20, 0x20)},
    };
    for (const Case& c : cases) {
      // Field 98 carries the battery level. It is set before the painting because the checks below
      // read what that painting chose.
      SetField(d, 98, c.level);
      auto painting = PaintElement(battery, 48, 32);
      EXPECT_STREQ(battery->imgBatteryAC->image.c_str(), c.image) << c.level;
      EXPECT_NE(battery->imgBatteryAC->imageBitmap, nullptr) << c.level;
      // Looks for the picture's own colour in the frame, so a correct name whose bitmap is not
      // painted still fails.
      EXPECT_GT(painting->Count(c.colour, 4), 20) << c.level;
    }
    // The page goes while the darkness skin is still in force; the saved path and name are put
    // back after it.
    DropPage(d, page);
    ui.skinsPath = savedPath;
    ui.configuration.skinName = savedSkin;
  });
}

TEST(UserControlBattery, ExternalPowerImageOrTheLevelBar) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* battery = AddControl<TUserControlBattery>(d, page, "usercontrolBattery", 56, 40);
    ASSERT_NE(battery, nullptr);
    ASSERT_NE(battery->pgbLevelBattery, nullptr);
    EXPECT_FALSE(battery->imgBatteryAC->visible);
    const TColorIG fill(0x2E, 0x9E, 0x4F);
    // The sign tells the power source and the magnitude is the level: -80 is 80 percent on
    // external power.
    SetField(d, 98, -80);
    auto onPower = PaintElement(battery, 56, 40);
    EXPECT_TRUE(battery->imgBatteryAC->visible);
    EXPECT_FALSE(battery->pgbLevelBattery->visible);
    // The bar takes the level even while it is hidden: -80 becomes 80.
    EXPECT_EQ(battery->pgbLevelBattery->value, 80);
    EXPECT_NE(battery->imgBatteryAC->imageBitmap, nullptr);
    EXPECT_GT(onPower->Count(fill, 6), 20);  // the plug
    SetField(d, 98, 55.7);
    auto level = PaintElement(battery, 56, 40);
    EXPECT_FALSE(battery->imgBatteryAC->visible);
    EXPECT_TRUE(battery->pgbLevelBattery->visible);
    // The fraction is cut off, not rounded: 55.7 gives 55, where rounding would give 56.
    EXPECT_EQ(battery->pgbLevelBattery->value, 55);
    // The filled pixels at level 55 serve as the measure for level 100 below, so the test needs no
    // exact bar geometry.
    const int32_t half = level->Count(fill, 6);
    EXPECT_GT(half, 20);
    SetField(d, 98, 100);
    EXPECT_GT(PaintElement(battery, 56, 40)->Count(fill, 6), half);
    // A level that is not a number shows an empty bar.
    SetField(d, 98, std::nan(""));
    // Converting a NaN to an integer is undefined in C++, so the control has to catch it before
    // setting the bar's value; 0 is the agreed result.
    PaintElement(battery, 56, 40);
    EXPECT_EQ(battery->pgbLevelBattery->value, 0);
    DropPage(d, page);
  });
}

TEST(UserControlBattery, HideSettingPaintsNothing) {
  AppDriver driver(R"({"settings": {"ui.hideBattery": true}})");
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* battery = AddControl<TUserControlBattery>(d, page, "usercontrolBattery", 56, 40);
    ASSERT_NE(battery, nullptr);
    // One level for each way of drawing: -80 would show the external power image and 50 the bar.
    // The setting must silence both.
    for (double level : {-80.0, 50.0}) {
      SetField(d, 98, level);
      EXPECT_TRUE(PaintElement(battery, 56, 40)->drawn.empty()) << level;
    }
    DropPage(d, page);
  });
}

// ---- satellites -----------------------------------------------------------------------------

TEST(UserControlSatellites, CellOfTheStateAndTheOverlayAtState5) {
  for (int overlay : {0, 1}) {
    SCOPED_TRACE(overlay);
    // The overlay setting goes in with the driver, so each of its two values needs a program run
    // of its own.
    AppDriver driver(overlay ? R"({"settings": {"gps.satelliteOverlay": 1}})" : "");
    driver.Run("", [overlay](AppDriver& d) {
      TControlsPage* page = ShowControlsPage(d);
      auto* icon = AddControl<TUserControlSatellites>(d, page, "usercontrolSatellites", 40, 40);
      ASSERT_NE(icon, nullptr);
      ASSERT_NE(icon->imlSatellite, nullptr);
      ASSERT_NE(icon->imlSatellite->imageBitmap, nullptr);
      // The overlay is taken from x 288 to 320, which is cell 288 / 32 = 9, the tenth. The strip
      // must therefore be at least 320 wide, or that source rectangle would reach past its edge.
      EXPECT_GE(icon->imlSatellite->imageBitmap->GetWidth(), 320);
      EXPECT_EQ(icon->imlSatellite->imageBitmap->GetAbsHeight(), 32);
      const TColorIG mark(0xD4, 0x20, 0x20);
      // States 4 and 6 stand on either side of 5 and show that the overlay belongs to 5 alone, not
      // to a range.
      for (int32_t state : {0, 3, 4, 5, 6}) {
        SetField(d, 330, state);
        auto painting = PaintElement(icon, 40, 40);
        EXPECT_EQ(icon->imlSatellite->selectedIndex, state);
        const bool expected = overlay == 1 && state == 5;
        EXPECT_EQ(icon->overlaid, expected) << state;
        // Set once a recorded call stretches cell 9 over the whole 40 by 40 control. The search is
        // for part of the call's text, since the other arguments do not matter here.
        bool stretched = false;
        for (const std::string& call : painting->Calls("StretchDIBits_Transparent("))
          stretched = stretched || call.find("(0,0,40,40),(288,0,320,32)") != std::string::npos;
        EXPECT_EQ(stretched, expected) << state;
        // The pixel check works both ways: the mark's red must be there at state 5 with the
        // overlay on, and absent in the other combinations.
        EXPECT_EQ(painting->Count(mark, 8) > 0, expected) << state;
      }
      // A state that is not a number shows the first cell.
      SetField(d, 330, std::nan(""));
      PaintElement(icon, 40, 40);
      EXPECT_EQ(icon->imlSatellite->selectedIndex, 0);
      DropPage(d, page);
    });
  }
}

// ---- friends --------------------------------------------------------------------------------

TEST(UserControlFriends, CellBadgeAndTheTapOpeningTheFriends) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* friends = AddControl<TUserControlFriends>(d, page, "usercontrolFriends", 64, 64);
    ASSERT_NE(friends, nullptr);
    ASSERT_NE(friends->imlFriends, nullptr);
    const TColorIG red = TColoresIG::F_LtRed;
    // Counts clearly red pixels in one quarter of the 64 by 64 frame: x 32 to 63 and y 0 to 31 for
    // the top right, x 0 to 31 and y 32 to 63 for the bottom left.
    auto inQuarter = [&](TPainting& p, bool topRight) {
      int32_t n = 0;
      for (int32_t y = topRight ? 0 : 32; y < (topRight ? 32 : 64); y++)
        for (int32_t x = topRight ? 32 : 0; x < (topRight ? 64 : 32); x++) {
          const TColorIG c = p.Pixel(x, y);
          n += c.GetR() > 200 && c.GetG() < 60 && c.GetB() < 60 ? 1 : 0;
        }
      return n;
    };
    // Field 391 selects the cell and field 394 decides on the badge, so 2 and 0 give cell 2
    // without a badge.
    SetField(d, 391, 2);
    SetField(d, 394, 0);
    auto noBadge = PaintElement(friends, 64, 64);
    EXPECT_TRUE(friends->imlFriends->visible);
    EXPECT_EQ(friends->imlFriends->selectedIndex, 2);
    EXPECT_FALSE(friends->badgeDrawn);
    EXPECT_EQ(noBadge->Count(red, 40), 0);
    SetField(d, 394, 3);
    auto badge = PaintElement(friends, 64, 64);
    EXPECT_TRUE(friends->badgeDrawn);
    EXPECT_GT(inQuarter(*badge, true), 50);
    // The opposite quarter stays free of red, so the red counted above comes from a badge in the
    // corner and not from the cell's picture.
    EXPECT_EQ(inQuarter(*badge, false), 0);
    // Nothing of the friends: the strip hides and a tap runs nothing.
    SetField(d, 391, 0);
    PaintElement(friends, 64, 64);
    EXPECT_FALSE(friends->imlFriends->visible);
    EXPECT_FALSE(friends->badgeDrawn);
    // The journal is compared with an earlier count because the run may already have logged this
    // command.
    const int32_t before = JournalCount(d, "command 3203 \"");
    bool handled = false;
    friends->OnMouseUp(10, 10, 0, handled);
    EXPECT_EQ(JournalCount(d, "command 3203 \""), before);
    // A real tap anywhere on the icon while friends are there runs command 3203.
    SetField(d, 391, 1);
    // The icon was hidden by its last painting, so it is painted again with friends present before
    // the click is sent.
    PaintElement(friends, 64, 64);
    TRectIG r;
    friends->GetScreenRect(r);
    // Four pixels in from the bottom left corner, well away from the badge, to show that the tap
    // area is the whole icon.
    d.Offscreen()->InjectClick(r.left + 4, r.bottom - 4);
    // The injected click is checked 100 ms later, when the outer body has returned; hence the
    // captures by value. The page is dropped in here because the click still needs it on the
    // screen.
    d.After(100, [page, before](AppDriver& dd) {
      EXPECT_EQ(JournalCount(dd, "command 3203 \""), before + 1);
      DropPage(dd, page);
    });
  });
}

// ---- chat -----------------------------------------------------------------------------------

TEST(UserControlFriendChat, RowsHeightsAttachmentsAndCommands) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* page = new TRecordingPage(d.UI(), "pageChatTest");
    d.UI()->ShowPage(page);
    auto* control = AddControl<TUserControlFriendChat>(d, page, "usercontrolFriendChat", 320, 400);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->rptRepeater, nullptr);
    ASSERT_NE(control->rpiRepeaterItem, nullptr);
    TVOZADEzarerElementRepeater& rows = *control->rptRepeater;
    // No messages, no chat: no rows.
    TFriendChat empty("Nobody");
    control->SetChat(&empty);
    EXPECT_EQ(rows.childElements.Count(), 0);
    control->SetChat(nullptr);
    EXPECT_EQ(rows.childElements.Count(), 0);
    EXPECT_EQ(control->MessageOfRow(0), nullptr);
    // Three messages: a short one, a very long one and one of ours with two attachments.
    TFriendChat chat("Ana");
    chat.AnyadeMensaje("Hola", false);
    // 400 times 8 characters makes 3200, enough to wrap over many lines at the row width of 300
    // measured below.
    std::string longText;
    for (int i = 0; i < 400; i++) longText += "palabra ";
    chat.AnyadeMensaje(longText.c_str(), false);
    TFrMessage* withPhotos = chat.AnyadeMensaje("Fotos", true);
    withPhotos->AnyadeAdjunto("photo1");
    withPhotos->AnyadeAdjunto("photo2");
    control->SetChat(&chat);
    ASSERT_EQ(rows.childElements.Count(), 3);
    EXPECT_EQ(control->rpiRepeaterItem->parent, control);  // the template stays outside the list
    IDC measuring;
    for (int32_t i = 0; i < 3; i++) {
      auto* row = dynamic_cast<TVOZADEzarerElementRepeaterItem*>(rows.childElements.Get(i));
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(row->visible);
      // The same pointers, not equal copies: a row refers to the chat's own message, so the chat
      // must outlive its time in the control.
      EXPECT_EQ(control->MessageOfRow(i), chat.getMessage(i));
      EXPECT_STREQ(row->label.c_str(), chat.getMessage(i)->GetTexto().c_str());
      // The expected height comes from the bubble routine itself at the same width, so a row must
      // reserve exactly the height its message takes.
      const int32_t expected = chat.getMessage(i)->PintaGloboChat(measuring, TRectIG(0, 0, 300, 0), false, &chat, true);
      EXPECT_EQ(row->GetPreferredHeight(300), expected) << i;
    }
    EXPECT_GT(rows.childElements.Get(1)->GetPreferredHeight(300), 10 * rows.childElements.Get(0)->GetPreferredHeight(300));
    // Laid out and painted (the list scrolled to its end): the attachments' tiles have their
    // places on the screen.
    control->SetBounds(0, 0, 320, 400);
    PaintElement(control, 320, 400);
    const TRectIG first = withPhotos->GetRectAdjunto(0);
    const TRectIG second = withPhotos->GetRectAdjunto(1);
    // These assertions stop the test early because the table of hits below is computed from both
    // rectangles.
    ASSERT_GT(first.left, 0);
    ASSERT_GT(second.left, first.right);
    // A left edge of 0 or less is how a tile without a place is recognised; asking for an index
    // past the last attachment must be harmless.
    EXPECT_LE(withPhotos->GetRectAdjunto(2).left, 0);  // no third attachment
    const char* opened = "Click_Command_Friends_DownloadAtach(message)";
    // A point in the coordinates of the painted tiles, and by how much the journal's count must
    // grow: 1 inside a tile, 0 elsewhere. Tiles are half open, so with left 20 and right 60 the
    // points 20 to 59 hit and 60 does not.
    struct Hit {
      int32_t x, y;
      int32_t opens;
    } hits[] = {
        {first.left, first.top, 1},            // left and top edges belong to the tile
        {first.right - 1, first.bottom - 1, 1},
        {first.right, first.top, 0},           // the right edge does not
        {first.left, first.bottom, 0},         // nor the bottom edge
        {first.left - 1, first.top, 0},
        {second.left, second.top + 1, 1},
        {0, 0, 0},                             // where no tile is
        {-5, first.top, 0},
    };
    for (const Hit& h : hits) {
      const int32_t before = JournalCount(d, opened);
      control->OnRowClick(2, h.x, h.y);
      EXPECT_EQ(JournalCount(d, opened), before + h.opens) << h.x << "," << h.y;
    }
    // Rows of messages without attachments, and rows that are not there, open nothing.
    const int32_t before = JournalCount(d, opened);
    // The point is the one that opened a photo in row 2, so the row alone makes the difference.
    // Rows 7 and -1 lie past either end of the three rows.
    control->OnRowClick(0, first.left, first.top);
    control->OnRowClick(7, first.left, first.top);
    control->OnRowClick(-1, first.left, first.top);
    EXPECT_EQ(JournalCount(d, opened), before);
    // The repeater's own release reaches the row tap with the selected row.
    rows.SetSelectedIndex(2);
    bool handled = false;
    // The repeater may have no scroll bar, and then nothing is scrolled.
    const double offset = rows.scrollBar ? rows.scrollBar->scrollOffset : 0.0;
    // Turns a painted position back into the repeater's own: the scroll offset is added, and the
    // painted top and the repeater's top are taken off. The 1 added to x and y puts the release
    // just inside the first tile, away from its edges.
    rows.OnMouseUp(first.left + 1, static_cast<int32_t>(first.top + 1 + offset) - rows.lastPaintTop - rows.top, 0,
                   handled);
    EXPECT_EQ(JournalCount(d, opened), before + 1);
    // "loquesea2" stops at the control; other commands go on to the page.
    TVOZADEzarerCommand swallowed(nullptr, "loquesea2");
    control->OnCommand(swallowed);
    TVOZADEzarerCommand other(nullptr, "loquesea3");
    control->OnCommand(other);
    EXPECT_EQ(std::count(page->seen.begin(), page->seen.end(), "loquesea2"), 0);
    EXPECT_EQ(std::count(page->seen.begin(), page->seen.end(), "loquesea3"), 1);
    // While skins are compiled the chat is not taken.
    d.UI()->fixedScale = true;
    // The empty chat is the telling choice here: had it been taken, the row count would drop from
    // 3 to 0.
    control->SetChat(&empty);
    d.UI()->fixedScale = false;
    EXPECT_EQ(rows.childElements.Count(), 3);
    // Detaches the control before the local chats are destroyed at the end of this body, since its
    // rows point at their messages.
    control->SetChat(nullptr);
    DropPage(d, page);
  });
}

// ---- banner ---------------------------------------------------------------------------------

TEST(UserControlOndrelAds, DefaultBannerHiddenAfterAnHourAndTimerStoppedWhenDetached) {
  AppDriver driver;
  // Raises the backend's time limit to ten hours, 36000000 ms, before the run starts, so that
  // moving the clock on by an hour further down stays well within it.
  driver.onBackend = [](TOffscreenBackend& backend) { backend.SetTimeLimit(10 * 3600000.0); };
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    auto* banner = AddControl<TUserControlOndrelAds>(d, page, "usercontrolOndrelAds", 320, 50);
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->sliderBoxContainer, nullptr);
    ASSERT_NE(banner->imgbTemplate, nullptr);
    // The one child is the default banner; the cast below relies on it being an image box.
    ASSERT_EQ(banner->sliderBoxContainer->childElements.Count(), 1);
    auto* image = dynamic_cast<TVOZADEzarerElementImageBox*>(banner->sliderBoxContainer->childElements.Get(0));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->image.c_str(), "defaultBanner");
    EXPECT_NE(image->imageBitmap, nullptr);
    EXPECT_TRUE(image->maintainAspect && image->maximizeImageSize);
    EXPECT_EQ(image->flex, 1);
    EXPECT_EQ(banner->timerInterval, 3600000u);
    EXPECT_TRUE(banner->timerRegistered);
    // A press does nothing.
    banner->OnMouseDown(10, 10, 0, 0);
    EXPECT_TRUE(banner->visible);
    EXPECT_GT(PaintElement(banner, 320, 50)->Count(TColorIG(0x2E, 0x9E, 0x4F), 6), 1000);
    // Another banner, taken off the page before its hour: its timer goes with it.
    auto* second = AddControl<TUserControlOndrelAds>(d, page, "usercontrolOndrelAds", 320, 50);
    ASSERT_NE(second, nullptr);
    // Read before the removal, so that the check below does not have to touch the detached
    // element.
    const int32_t secondId = second->uniqueId;
    page->RemoveChild(second);
    for (int32_t i = 0; i < page->timerElementIds.Count(); i++) EXPECT_NE(*page->timerElementIds.At(i), secondId);
    // The engine's clock: an hour after the banner showed it is still there; just after, gone.
    TVirtualClock& clock = d.Offscreen()->Clock();
    // The limit itself still counts as showing: the banner stays at kShownMs and hides with the 20
    // ms added below. OnTimer is called by hand after each move of the clock.
    clock.Advance(TUserControlOndrelAds::kShownMs);
    d.UI()->OnTimer();
    EXPECT_TRUE(banner->visible);
    clock.Advance(20);
    d.UI()->OnTimer();
    EXPECT_FALSE(banner->visible);
    // Hiding also ends the banner's timer, so it does not go on firing for something no longer
    // seen.
    EXPECT_FALSE(banner->timerRegistered);
    DropPage(d, page);
  });
}

// ---- any size, any value ---------------------------------------------------------------------

TEST(UserControls, StatusChatBannerAndChartPaintAtAnySizeAndValue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d);
    std::vector<TVOZADEzarerElement*> controls;
    for (const char* name : {"usercontrolBattery", "usercontrolSatellites", "usercontrolFriends", "usercontrolFriendChat",
                             "usercontrolOndrelAds", "usercontrolGraficas_2011B"})
      controls.push_back(AddControl<TVOZADEzarerElement>(d, page, name, 10, 10));
    // Besides NaN, the infinities and huge numbers, 2147483648 is one more than a 32-bit integer
    // can take. 9 is the last 32-pixel cell of a strip 320 wide, and 10 is one past it.
    const double values[] = {0, -1, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 2147483648.0, 9, 10};
    // No area, a single pixel, negative sides, and two extreme shapes, one narrow and one wide and
    // low.
    const int32_t sizes[][2] = {{0, 0}, {1, 1}, {-5, -5}, {3, 200}, {5000, 4}};
    for (double v : values) {
      // All six fields get the same value and an empty text, so the controls meet it together
      // whichever field they read.
      for (int32_t field : {98, 309, 324, 330, 391, 394}) SetField(d, field, v, "");
      for (const auto& size : sizes)
        for (TVOZADEzarerElement* control : controls) {
          ASSERT_NE(control, nullptr);
          control->SetBounds(0, 0, size[0], size[1]);
          // The frame stays 64 by 64 whatever the control's size, so the 5000 wide control reaches
          // far beyond it.
          PaintElement(control, 64, 64);
          control->HitTest(1, 1);
          bool handled = false;
          // Press, move and release follow in the order of a real gesture. Their results are not
          // checked: the test passes when no call fails.
          control->OnMouseDown(1, 1, 0, 0);
          control->OnMouseMove(2, 2, 0, handled, 0);
          control->OnMouseUp(2, 2, 0, handled);
        }
    }
    DropPage(d, page);
  });
}

}  // namespace
