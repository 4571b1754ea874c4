// The track-recording controls shared by the dashboard and status pages, on a small page of
// their five elements: every recording state with the track setting and the hide switch, the
// status page's paused-look exception, and the three commands.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "UserControlKit.h"
#include "controls/ElementButton.h"
#include "elements/ElementBox.h"
#include "engine/Settings.h"
#include "pages/TrackControls.h"

namespace {

// The ids are the names of the five members that Bind fills in. The status text "as described" and
// the Pause button's image are there to be changed: the first shows whether Refresh wrote a
// status, the second lets the test see that Refresh takes the icon away.
const char* const kControls = R"(<box id="boxTrack" layout="Horizontal">
  <label id="lblTrackStatus" label="as described" />
  <button id="btnTrackRecord" label="Record" onCommand="trackRecord" />
  <button id="btnTrackPause" label="Pause" image="pageStatusTrackPause" onCommand="trackPause" />
  <button id="btnTrackStop" label="Stop" onCommand="trackStop" />
</box>)";

// A controls page holding the five elements, bound.
TControlsPage* ShowControls(AppDriver& d, TTrackControls& controls) {
  TControlsPage* page = ShowControlsPage(d, "pageTrackControlsTest");
  // Parse is given a pointer to writable characters, so the constant markup is copied into a local
  // string first.
  std::string text = kControls;
  TVOZADEzarerXml node;
  node.Parse(&text[0]);
  page->AddChild(new TVOZADEzarerElementBox(), &node, nullptr);
  // Bind comes after AddChild, because the elements must already be on the page to be found by it.
  // The bound pointers belong to the page's elements, so they are good for use just as long as the
  // page lives.
  controls.Bind(page);
  return page;
}

}  // namespace

TEST(TrackControls, EachRecordingStateWithTheTrackSettingAndTheHideSwitch) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TTrackControls controls;
    TControlsPage* page = ShowControls(d, controls);
    ASSERT_NE(controls.btnTrackPause, nullptr);
    ASSERT_NE(controls.boxTrack, nullptr);
    TConfig& config = d.App()->Engine().Config();
    // The rows are cumulative and their order matters: a null or -1 expects the value left by the
    // rows before. State 7 follows a recording row, so it expects the recording status and the
    // yellow look to stay while Stop goes disabled, as for state 0.
    struct Row {
      int32_t state;
      int32_t setting;
      bool hide;
      bool keepPausedLook;
      const char* status;     // null: as before
      const char* pauseText;  // null: as before
      const char* family;     // null: as before
      int32_t pressed;        // -1: as before
      bool allowed;
      bool stopEnabled;
    } rows[] = {
        {0, 0, false, false, "{H1110}", "{H1014}", "commonButtonGreen", 0, true, false},
        {1, 0, false, false, "{H1108}", "{H9}", "commonButtonYellow", 0, true, true},
        {-1, 0, false, false, "{H1109}", "{H1218}", "commonButtonYellow", 1, true, true},
        {-1, 3, false, false, "{H1109}", "{H1218}", "commonButtonYellow", 1, false, true},
        {0, 3, false, false, "{H1110}", "{H1014}", "commonButtonGreen", 0, false, false},
        {1, 2, false, false, "{H1108}", "{H9}", "commonButtonYellow", 0, true, true},
        {7, 0, false, false, nullptr, nullptr, nullptr, -1, true, false},  // the engine reads it as stopped
        {-1, 0, false, true, "{H1109}", "{H1218}", "commonButtonYellow", -1, true, true},
        {0, 3, true, false, nullptr, nullptr, nullptr, -1, true, true},
    };
    // The expectations start from the markup's own texts and states, so a first row that left
    // something alone would still be checked against a known value.
    std::string status = "as described", pauseText = "Pause", family;
    int32_t pressed = 0;
    bool allowed = true, stopEnabled = true;
    for (const Row& row : rows) {
      config.estadoGrabacionTrack.SetValor(row.state);
      config.ajusteTrack.SetValor(row.setting);
      config.ocultarControlesTrack.SetValor(row.hide);
      // With the flag set, state -1 must not press the button. That row expects the 0 carried over
      // from the state 1 row, where the same state without the flag gives 1.
      controls.keepPausedLook = row.keepPausedLook;
      controls.Refresh(d.App(), page);
      const std::string label = "state " + std::to_string(row.state) + " setting " + std::to_string(row.setting) +
                                (row.hide ? " hidden" : "") + (row.keepPausedLook ? " kept" : "");
      EXPECT_EQ(controls.boxTrack->visible, !row.hide) << label;
      if (row.status) status = d.UI()->Translate(row.status).c_str();
      if (row.pauseText) pauseText = d.UI()->Translate(row.pauseText).c_str();
      if (row.family) family = row.family;
      if (row.pressed >= 0) pressed = row.pressed;
      // While the controls are hidden, Refresh is expected to leave the buttons as they were, so
      // the row's last two columns are not read. The hidden row has state 0 and setting 3, which
      // disabled all three buttons in the fifth row, yet here they must stay enabled from the row
      // before.
      if (!row.hide) {
        allowed = row.allowed;
        stopEnabled = row.stopEnabled;
      }
      TVOZADEzarerElementButton* pause = controls.btnTrackPause;
      EXPECT_EQ(controls.lblTrackStatus->label.c_str(), status) << label;
      EXPECT_EQ(pause->label.c_str(), pauseText) << label;
      EXPECT_EQ(pause->showPressed, pressed) << label;
      EXPECT_EQ(controls.btnTrackRecord->enabled, allowed) << label;
      EXPECT_EQ(pause->enabled, allowed) << label;
      EXPECT_EQ(controls.btnTrackStop->enabled, stopEnabled) << label;
      if (row.hide) continue;
      EXPECT_EQ(pause->image, "") << label;  // the pause button shows no icon
      EXPECT_EQ(pause->imageBitmap, nullptr) << label;
      if (family.empty()) continue;
      // Each look is the family name plus a suffix, with focus and hover sharing one picture:
      // commonButtonGreen gives commonButtonGreenFocused for both and commonButtonGreenPressed for
      // the pressed state.
      const struct {
        int32_t state;
        std::string name;
      } looks[] = {{TVOZADEzarerElement::kStateNormal, family},
                   {TVOZADEzarerElement::kStateFocus, family + "Focused"},
                   {TVOZADEzarerElement::kStateHover, family + "Focused"},
                   {TVOZADEzarerElement::kStatePressed, family + "Pressed"},
                   {TVOZADEzarerElement::kStateDisabled, family + "Disabled"}};
      for (const auto& look : looks) {
        EXPECT_EQ(pause->backgrounds[look.state].imageName.c_str(), look.name) << label;
        // A right name alone could still point at a picture that does not load, so the bitmap is
        // checked as well.
        EXPECT_NE(pause->backgrounds[look.state].bitmap, nullptr) << label << " " << look.name;
      }
    }
    // The status page's exception keeps whatever look the pause button had.
    controls.keepPausedLook = true;
    // The last row left the controls hidden, and a hidden refresh changes nothing on the buttons,
    // so the switch must be off again for this check to mean anything.
    config.ocultarControlesTrack.SetValor(false);
    config.estadoGrabacionTrack.SetValor(-1);
    // The pressed state is set by hand to the opposite of what state -1 normally gives, so a 0
    // after Refresh shows that the look was left alone. The status text must still move on to the
    // paused one.
    controls.btnTrackPause->showPressed = 0;
    controls.Refresh(d.App(), page);
    EXPECT_EQ(controls.btnTrackPause->showPressed, 0);
    EXPECT_EQ(controls.statusText, d.UI()->Translate("{H1109}"));
    DropPage(d, page);
  });
}

TEST(TrackControls, RecordAndStopRunOnlyWhenUncheckedAndPauseStartsWhileStopped) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    // State 0 is stopped, 1 recording and -1 paused. Pause is a toggle with a third case: from 1
    // it runs 292 and ends at -1, from -1 it runs 292 again and ends at 1, and from 0 it runs
    // Record's 290.
    struct Row {
      const char* name;
      int32_t before;
      const char* command;  // the command that must run, null: none
      int32_t after;
    } rows[] = {
        {"trackRecord", 0, "command 290 ", 1}, {"trackRecord", 1, nullptr, 1},  {"trackRecord", -1, "command 290 ", 1},
        {"trackStop", 0, nullptr, 0},          {"trackStop", 1, "command 291 ", 0}, {"trackStop", -1, "command 291 ", 0},
        {"trackPause", 1, "command 292 ", -1}, {"trackPause", -1, "command 292 ", 1}, {"trackPause", 0, "command 290 ", 1},  // "Start" while stopped
    };
    for (const Row& row : rows) {
      config.estadoGrabacionTrack.SetValor(row.before);
      // The prefix covers 290, 291 and 292 together, so the difference also catches a second
      // command or a wrong one. The journal keeps growing from row to row, hence the count taken
      // before each run.
      const int32_t runs = JournalCountStarting(d, "command 29");
      // Run returns true for a name it knows even when it issues no command, as with trackRecord
      // while already recording.
      EXPECT_TRUE(TTrackControls::Run(d.App(), row.name));
      const std::string label = std::string(row.name) + " from " + std::to_string(row.before);
      EXPECT_EQ(JournalCountStarting(d, "command 29") - runs, row.command ? 1 : 0) << label;
      if (row.command) {
        EXPECT_GE(d.JournalIndex(row.command), 0) << label;
      }
      EXPECT_EQ(config.estadoGrabacionTrack.GetValor(), row.after) << label;
    }
    EXPECT_FALSE(TTrackControls::Run(d.App(), "trackRewind"));
  });
}
