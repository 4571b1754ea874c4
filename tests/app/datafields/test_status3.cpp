// The status page of darkness skins through the application driver: its rows and their
// values, the buttons that depend on the page below, and its commands.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "FixtureSkins.h"
#include "StripControlKit.h"
#include "DibIG.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementProgressBar.h"
#include "elements/ElementBox.h"
#include "engine/Settings.h"
#include "pages/map/PageMain.h"
#include "pages/datafields/PageRadars.h"
#include "pages/datafields/PageStatus3.h"
#include "window/VOZADEzarerWinCE.h"
#include "pages/account/PageAdviceFriends.h"
#include "pages/menus/PageToolsMenu.h"


namespace {

// Opens the page through application command 600, the same one the radars page runs, and returns
// null when another type of page ends up on top.
TPageStatus3* OpenStatus(AppDriver& d) {
  d.App()->ExecuteCommandNumber(600);
  return dynamic_cast<TPageStatus3*>(d.UI()->GetTopPage());
}

// Finds a row by the field number in its tag. The template is a child of the same box as the rows,
// so it is skipped explicitly. The first match wins, and null means there is no such row.
TVOZADEzarerElementBox* RowOf(TPageStatus3* page, int32_t field) {
  for (int32_t i = 0; i < page->boxStatusItems->childElements.Count(); i++) {
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(page->boxStatusItems->childElements.At(i));
    if (row && row != page->boxStatusItemTemplate && row->tagValue == field) return row;
  }
  return nullptr;
}

// The defaults stand for parts the row lacks: a bar of -1 means no progress bar, and the three
// flags stay true. An expected false therefore passes only when the element exists and is hidden.
struct RowView {
  std::string value;
  int32_t bar = -1;
  std::string icon;
  std::string command;
  bool statusShown = true;
  bool iconShown = true;
  bool valueShown = true;
};

// Copies what a row shows into plain strings and numbers, so the result can still be read after
// the page is closed.
RowView View(TPageStatus3* page, int32_t field) {
  RowView view;
  TVOZADEzarerElementBox* row = RowOf(page, field);
  if (!row) {
    // Records the failure without stopping the test. The caller goes on with the default values.
    ADD_FAILURE() << "no row for " << field;
    return view;
  }
  view.command = row->onCommand.c_str();
  if (auto* value = row->FindById("lblStatusItemValue", false)) {
    view.value = value->label.c_str();
    view.valueShown = value->visible;
  }
  if (auto* bar = dynamic_cast<TVOZADEzarerElementProgressBar*>(row->FindById("pgbStatus", false))) view.bar = bar->value;
  if (auto* icon = row->FindById("imgStatusItemIcon", false)) {
    view.icon = icon->image.c_str();
    view.iconShown = icon->visible;
  }
  if (auto* status = row->FindById("boxStatus", false)) view.statusShown = status->visible;
  return view;
}

// Drops the page only while it is on top, so a page that has already gone, or is covered, doesn't
// cost another page its place. The pointer is only compared, never followed.
void Close(AppDriver& d, TPageStatus3* page) {
  if (d.UI()->GetTopPage() == page) DropTop(d);
}

}  // namespace

TEST(AppStatus3, RowsShowTheStatusItems) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    stripkit::SetField(d, 363, 130);
    stripkit::SetField(d, 391, 3, "3");
    stripkit::SetField(d, 394, 2, "2");
    // The bar holds its value to its range, 0 to 100.
    struct Battery {
      // The text and the bar treat the value differently: -40 reads "40 %", without its sign,
      // while the bar stops at 0. Both 255 and -255 give an empty text, with the bar at 100 and at
      // 0.
      double value;
      const char* text;
      int32_t bar;
    } batteries[] = {{255, "", 100}, {80, "80 %", 80}, {-40, "40 %", 0}, {0, "0 %", 0}, {-255, "", 0}};
    for (const Battery& battery : batteries) {
      // The value is set before the page opens, and the page is opened anew for each value, so the
      // row is read as it was first filled.
      stripkit::SetField(d, 98, battery.value);
      TPageStatus3* page = OpenStatus(d);
      ASSERT_NE(page, nullptr);
      const RowView row = View(page, 98);
      EXPECT_EQ(row.value, battery.text) << battery.value;
      EXPECT_EQ(row.bar, battery.bar) << battery.value;
      EXPECT_EQ(row.icon, "buttons_campos/buttonsCampos98");
      EXPECT_EQ(row.command, "showPageBattery");
      Close(d, page);
    }
    TPageStatus3* page = OpenStatus(d);
    ASSERT_NE(page, nullptr);
    // Seven fields give seven rows; the box below counts eight children because the template stays
    // among them.
    ASSERT_EQ(page->statusFields.Count(), 7);
    EXPECT_EQ(page->boxStatusItems->childElements.Count(), 8);  // the template and seven rows
    const RowView satellites = View(page, 363);
    // Field 363 was set to 130, and here the text is capped along with the bar, unlike the battery
    // row.
    EXPECT_EQ(satellites.value, "100 %");
    EXPECT_EQ(satellites.bar, 100);
    EXPECT_EQ(satellites.command, "showPageSatellites");
    const RowView friends = View(page, 391);
    // One row combines two fields: the 3 is the text of field 391 and the 2 that of field 394. Its
    // status box and icon are hidden, leaving just the text.
    EXPECT_EQ(friends.value, "Friends 3 2");
    EXPECT_FALSE(friends.statusShown);
    EXPECT_FALSE(friends.iconShown);
    const RowView power = View(page, 551);
    EXPECT_EQ(power.icon, "Start");
    EXPECT_FALSE(power.statusShown);
    EXPECT_FALSE(power.valueShown);
    EXPECT_EQ(power.command, "showPagePower");
    const RowView brightness = View(page, 552);
    // Brightness and volume are written without a space before the percent sign, while the battery
    // and satellite rows have one. The expected numbers come from the UI, so the test doesn't
    // depend on their current settings.
    EXPECT_EQ(brightness.value, std::to_string(d.UI()->GetBrightness()) + "%");
    EXPECT_EQ(brightness.bar, d.UI()->GetBrightness());
    const RowView volume = View(page, 553);
    EXPECT_EQ(volume.value, std::to_string(d.UI()->GetSoundVolume()) + "%");
    EXPECT_EQ(volume.bar, d.UI()->GetSoundVolume());
    DString title;
    Nombre_Campo(363, title, 1);
    EXPECT_STREQ(RowOf(page, 363)->FindById("lblStatusItemTitle", false)->label.c_str(), title.c_str());
    Close(d, page);
  });
}

TEST(AppStatus3, TrackRecordingRowFollowsTheState) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    TPageStatus3* plain = OpenStatus(d);
    ASSERT_NE(plain, nullptr);
    // The template's own text is what a row keeps when the state is unknown, so it is read first,
    // from a page opened for this purpose, and copied before that page closes.
    const std::string templateText = plain->boxStatusItemTemplate->FindById("lblStatusItemValue", false)->label.c_str();
    Close(d, plain);
    struct State {
      int32_t state;
      std::string text;
      std::string icon;
    } states[] = {
        {0, d.UI()->Translate("{H1110}").c_str(), "Triplog_Status/stop"},
        {-1, d.UI()->Translate("{H1109}").c_str(), "Triplog_Status/pause"},
        {1, d.UI()->Translate("{H1108}").c_str(), "Triplog_Status/rec"},
        {7, templateText, "buttons_campos/buttonsCampos550"},  // unknown: nothing changes
    };
    for (const State& state : states) {
      // Set before the page opens, since the row is read straight after opening. State -1, for
      // example, must give the text of {H1109} and the pause icon.
      d.App()->Engine().Config().estadoGrabacionTrack.SetValor(state.state);
      TPageStatus3* page = OpenStatus(d);
      ASSERT_NE(page, nullptr);
      const RowView row = View(page, 550);
      EXPECT_EQ(row.value, state.text) << state.state;
      EXPECT_EQ(row.icon, state.icon) << state.state;
      EXPECT_FALSE(row.statusShown);
      EXPECT_EQ(row.command, "showPageControl");
      Close(d, page);
    }
  });
}

TEST(AppStatus3, MapButtonDependsOnThePageBelow) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    // Opened straight over the start page, the status page offers both buttons.
    TPageStatus3* page = OpenStatus(d);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->btnMap->visible);
    EXPECT_TRUE(page->btnCancel->visible);
    Close(d, page);
    d.UI()->ShowPage(new TPageRadars(d.App()));
    auto* radars = dynamic_cast<TPageRadars*>(d.UI()->GetTopPage());
    ASSERT_NE(radars, nullptr);
    TVOZADEzarerCommand status(radars, "showStatusPage");
    // Opened from the radars page, the status page loses its map button but keeps cancel. The end
    // event given by the radars page is in place as well.
    radars->OnCommand(status);
    page = dynamic_cast<TPageStatus3*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->btnMap->visible);
    EXPECT_TRUE(page->btnCancel->visible);
    EXPECT_STREQ(page->resultEvent.name.c_str(), "showStatusPageEnd");
    // The status page lies over the radars page, so it has to go first.
    Close(d, page);
    DropTop(d);
  });
}

TEST(AppStatus3, Commands) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    TPageStatus3* page = OpenStatus(d);
    ASSERT_NE(page, nullptr);
    // Pairs each page command with the application command it must run, such as showPageBattery
    // with 596. After each row the pages it opened are dropped until the status page is on top
    // again. The limit of two keeps that loop from dropping the start page and the status page
    // themselves.
    const struct {
      const char* command;
      int32_t number;
    } rows[] = {{"showPageBattery", 596},    {"showPageSatellites", 232}, {"showPageControl", 615},    {"showPageBrightness", 187}, {"showPageVolume", 562},
                {"trackPause", 292}};
    for (const auto& row : rows) {
      TVOZADEzarerCommand command(page, row.command);
      page->OnCommand(command);
      EXPECT_TRUE(d.JournalHas("app ExecuteCommand " + std::to_string(row.number))) << row.command;
      while (d.UI()->GetTopPage() != page && d.UI()->pages.Count() > 2) DropTop(d);
    }
    // The friends row: 3204 first shows the friends notice, a modal page; accepted, the
    // command goes on.
    std::string notice;
    // Has to be scheduled before OnCommand, because the modal notice holds that call until it is
    // answered. The answer ticks the check box, then sends ok. The captured string is filled
    // during that wait and is read after OnCommand returns.
    d.After(300, [&notice](AppDriver& d2) {
      notice = TopPage(d2);
      if (auto* advice = dynamic_cast<TPageAdviceFriends*>(d2.UI()->GetTopPage())) advice->chkCheckBox->checked = true;
      d2.Command("ok");
    });
    TVOZADEzarerCommand friends(page, "showPageAmigos");
    page->OnCommand(friends);
    // Tests only that the text starts with the class name, because TopPage may add arguments after
    // it.
    EXPECT_EQ(notice.rfind("TPageAdviceFriends", 0), 0u) << notice;
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 3204"));
    EXPECT_TRUE(d.JournalHas("viewer: friends operation 2 (client started, chats opened)"));
    while (d.UI()->GetTopPage() != page && d.UI()->pages.Count() > 2) DropTop(d);  // the friends' chats
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    // Recording starts only while the command is not checked.
    int32_t on = -1;
    // Command 292 has already run in the table above, so the recording state is asked for rather
    // than assumed. The check then works both ways: 290 must be in the journal when it was
    // unchecked and absent otherwise.
    d.App()->CommandState(290, "0", nullptr, &on, nullptr, nullptr);
    TVOZADEzarerCommand record(page, "trackRecord");
    page->OnCommand(record);
    EXPECT_EQ(d.JournalHas("app ExecuteCommand 290"), on == 0);
    while (d.UI()->GetTopPage() != page && d.UI()->pages.Count() > 2) DropTop(d);
    TVOZADEzarerCommand tools(page, "showToolsMenu");
    page->OnCommand(tools);
    EXPECT_EQ(TopPage(d), "TPageToolsMenu(null, 32768)");
    DropTop(d);
    TVOZADEzarerCommand other(page, "noSuchCommand");
    page->OnCommand(other);
    EXPECT_FALSE(other.result);
    TVOZADEzarerCommand back(page, "returnToMap");
    page->OnCommand(back);
    // The return to the map is checked after a delay, when just one page, the start page, may
    // remain.
    d.After(100, [](AppDriver& d2) { EXPECT_EQ(d2.UI()->pages.Count(), 1); });
  });
}

TEST(AppStatus3, TrackButtonsRunOnlyWhatTheRecordingStateAllows) {
  RunOnFixtureSkin("nightdarkness", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    TPageStatus3* page = OpenStatus(d);
    ASSERT_NE(page, nullptr);
    // 290 is checked while recording, 291 while stopped: a checked command does not run.
    const struct {
      // Each row gives the state beforehand, the command number, whether it runs, and the state
      // afterwards. From paused, -1, both buttons run: trackRecord leads to 1 and trackStop to 0.
      // From 0, trackStop is checked, doesn't run, and leaves 0.
      const char* command;
      int32_t state;
      int32_t number;
      bool runs;
      int32_t after;
    } rows[] = {{"trackRecord", 0, 290, true, 1},   {"trackRecord", 1, 290, false, 1}, {"trackRecord", -1, 290, true, 1},
                {"trackStop", 0, 291, false, 0},    {"trackStop", 1, 291, true, 0},    {"trackStop", -1, 291, true, 0}};
    for (const auto& row : rows) {
      // Every row sets its own starting state, because the command of the row before may have
      // changed it.
      config.estadoGrabacionTrack.SetValor(row.state);
      // Start values that no row expects, so an output CommandState doesn't fill makes the checks
      // fail.
      int32_t kind = 0, on = -1;
      d.App()->CommandState(row.number, "0", &kind, &on, nullptr, nullptr);
      const std::string label = std::string(row.command) + " from " + std::to_string(row.state);
      EXPECT_EQ(kind, 1) << label;
      // Checked is the exact opposite of runs. It is asked before OnCommand, which may change the
      // state.
      EXPECT_EQ(on, row.runs ? 0 : 1) << label;
      const std::string line = "app ExecuteCommand " + std::to_string(row.number);
      // The journal keeps the lines of earlier rows, so finding the line would prove nothing. In
      // the second row 290 is already there once from the first; the count must stay at one, a
      // difference of 0.
      int32_t before = 0;
      for (const std::string& l : d.Journal()) before += l == line;
      TVOZADEzarerCommand command(page, row.command);
      page->OnCommand(command);
      int32_t after = 0;
      for (const std::string& l : d.Journal()) after += l == line;
      EXPECT_EQ(after - before, row.runs ? 1 : 0) << label;
      EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), row.after) << label;
    }
    Close(d, page);
  });
}

TEST(AppStatus3, TheDefaultSkinHasEveryRowIcon) {
  // The rows' pictures come from the default skin folder, which every darkness skin falls
  // back to. (A compiled archive holds only the files of the skin folders themselves, so
  // pictures named with a folder stay out of it.)
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The skin is chosen and applied before the page is created, so the page looks up its pictures
    // under the default skin.
    d.UI()->configuration.skinName = "default";
    ASSERT_TRUE(d.App()->ApplyUITheme());
    // Created directly instead of through command 600, so the test gets this page class whatever
    // that command would open under the default skin.
    auto* page = new TPageStatus3(d.App());
    d.UI()->ShowPage(page);
    for (const char* name :
         {"buttons_campos/buttonsCampos98", "buttons_campos/buttonsCampos363", "buttons_campos/buttonsCampos391",
          "buttons_campos/buttonsCampos550", "buttons_campos/buttonsCampos551", "buttons_campos/buttonsCampos552",
          "buttons_campos/buttonsCampos553", "Triplog_Status/stop", "Triplog_Status/pause", "Triplog_Status/rec",
          "Start"}) {
      TDibIG* picture = page->resourceManager.GetBitmap(name);
      // Stops at the first missing picture, because the width is read through the pointer next. A
      // wrong width is only recorded, and the remaining names are still checked.
      ASSERT_NE(picture, nullptr) << name;
      EXPECT_EQ(picture->GetWidth(), 40) << name;
    }
    DropTop(d);
  });
}
