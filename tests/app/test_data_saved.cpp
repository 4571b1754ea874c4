// The user's changes to their data across a restart, the whole program as a user drives it: a
// change made on a properties page, leaving through the quit question and the save page (yes
// saves what stays checked, no saves nothing, cancel stays), and the next start showing what
// was saved and only that. A copy that cannot be written says so and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AppTestPages.h"
#include "PropertiesKit.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/Propiedades.h"
#include "engine/Town.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"

using namespace props;

namespace {

TTrack* DemoTrack(AppDriver& d) { return d.App()->Engine().Pueblo().Track(); }
TElementoGPS* FirstWaypoint(AppDriver& d) { return d.App()->Engine().Pueblo().Balizas()->Hijo(0); }

std::string Shown(TElementoGPS* e, TEnumCampo field) {
  TValCampo v;
  e->ValorCampo(field, v, true);
  return v.texto.c_str();
}

// Chooses a row of a drop-down of the properties page, as the user does, and leaves the page
// through its "<".
void Choose(AppDriver& d, TElementoGPS* element, const char* combo, int32_t row) {
  TPageProperties3* page = Open(d, element);
  auto* box = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, combo));
  ASSERT_NE(box, nullptr) << combo;
  ASSERT_TRUE(Raise(box, "fillElementFieldOptionsCombo"));
  box->listBox->selectedIndex = row;
  Raise(box, "comboBoxValueChanged");
  d.Command("ok");
  d.UI()->CloseMarkedPages(false);
}

TPageInputSaveFiles* TopSave(AppDriver& d) { return dynamic_cast<TPageInputSaveFiles*>(d.UI()->GetTopPage()); }

// The save page's rows: (label, check box).
std::vector<std::pair<std::string, TVOZADEzarerElementCheckBox*>> Rows(TPageInputSaveFiles* page) {
  std::vector<std::pair<std::string, TVOZADEzarerElementCheckBox*>> rows;
  for (int32_t i = 0; i < page->boxOptions->childElements.Count(); i++) {
    auto* box = dynamic_cast<TVOZADEzarerElementCheckBox*>(page->boxOptions->childElements.At(i));
    if (box && box != page->chkTemplate) rows.emplace_back(box->label.c_str(), box);
  }
  return rows;
}

// Quits through the main menu's Quit: the quit question, "yes", then the save page, where
// answer runs (with the page, or null when no save page came).
void Quit(AppDriver& d, std::function<void(AppDriver&, TPageInputSaveFiles*)> answer) {
  d.App()->ExecuteCommandNumber(506);
  auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->style, 5);
  d.Command("yes");
  d.After(100, [answer](AppDriver& dd) { answer(dd, TopSave(dd)); });
}

// The application-data copies of a run, for the next one.
void CarryOver(const AppDriver& from, const AppDriver& to) {
  namespace fs = std::filesystem;
  if (fs::exists(from.AppData() + "/data"))
    fs::copy(from.AppData() + "/data", to.AppData() + "/data", fs::copy_options::recursive);
}

}  // namespace

TEST(AppDataSaved, ATrackColourChangedAndSavedOnQuitIsRedAfterARestart) {
  AppDriver first;
  bool exited = false;
  first.Run("", [&](AppDriver& d) {
    EXPECT_EQ(Shown(DemoTrack(d), kPropCampoColor), "Blue");
    Choose(d, DemoTrack(d), "combobox:940", 1);
    EXPECT_EQ(Shown(DemoTrack(d), kPropCampoColor), "Red");
    Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
      ASSERT_NE(save, nullptr) << "a modified file asks before the program ends";
      const auto rows = Rows(save);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].first, DemoTrack(dd)->GetPadre()->GetNombre().c_str());
      EXPECT_TRUE(rows[0].second->checked);
      dd.Command("yes");
      exited = dd.UI()->exiting;
    });
  });
  EXPECT_TRUE(exited) << "saved, the program ends";
  EXPECT_FALSE(first.closeIgnored);
  EXPECT_TRUE(std::filesystem::exists(first.AppData() + "/data/town_tracks.json"));

  AppDriver again;
  CarryOver(first, again);
  again.Run("", [](AppDriver& d) {
    EXPECT_EQ(Shown(DemoTrack(d), kPropCampoColor), "Red");
    EXPECT_FALSE(DemoTrack(d)->GetModificado());
    // Nothing awaits a save: quitting asks only the quit question.
    VectorP<TElementoGPS> pending(0, 10, false);
    d.App()->Engine().Datos().GetElemParaGuardar(pending);
    EXPECT_EQ(pending.Count(), 0);
  });
}

// Two changes in two wholes: "yes" with one unchecked keeps the other; "no" keeps neither;
// "cancel" leaves the program running with both changes.
TEST(AppDataSaved, QuittingWithChangesAsksAndNoLosesOnlyWhatTheUserLetGo) {
  struct Case {
    const char* answer;
    bool uncheckWaypoints;
    const char* colourAfter;
    const char* symbolAfter;
  };
  for (const Case& c : {Case{"yes", true, "Red", "Flag"}, Case{"no", false, "Blue", "Flag"},
                        Case{"cancel", false, "Blue", "Flag"}}) {
    SCOPED_TRACE(c.answer);
    AppDriver first;
    bool exited = false, stillChanged = false;
    first.Run("", [&](AppDriver& d) {
      Choose(d, DemoTrack(d), "combobox:940", 1);
      Choose(d, FirstWaypoint(d), "combobox:922", 2);
      EXPECT_EQ(Shown(FirstWaypoint(d), kPropCampoIcono), "Star");
      Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
        ASSERT_NE(save, nullptr);
        const auto rows = Rows(save);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].first, FirstWaypoint(dd)->GetPadre()->GetNombre().c_str());
        if (c.uncheckWaypoints) rows[0].second->checked = false;
        dd.Command(c.answer);
        exited = dd.UI()->exiting;
        dd.After(100, [&](AppDriver& d3) {
          stillChanged = Shown(DemoTrack(d3), kPropCampoColor) == "Red" && DemoTrack(d3)->GetModificado() &&
                         Shown(FirstWaypoint(d3), kPropCampoIcono) == "Star";
        });
      });
    });
    if (std::string(c.answer) == "cancel") {
      EXPECT_FALSE(exited) << "cancel stays";
      EXPECT_TRUE(stillChanged) << "with the changes, still to be saved";
    } else {
      EXPECT_TRUE(exited);
      EXPECT_FALSE(first.closeIgnored);
    }
    EXPECT_EQ(std::filesystem::exists(first.AppData() + "/data/town_waypoints.json"), false)
        << "an unchecked or unsaved whole is not written";

    AppDriver again;
    CarryOver(first, again);
    again.Run("", [&](AppDriver& d) {
      EXPECT_EQ(Shown(DemoTrack(d), kPropCampoColor), c.colourAfter);
      EXPECT_EQ(Shown(FirstWaypoint(d), kPropCampoIcono), c.symbolAfter);
    });
  }
}

TEST(AppDataSaved, TheWindowsCloseButtonAsksTheSameQuestions) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Choose(d, DemoTrack(d), "combobox:940", 1);
    d.Message(0x10);  // the platform's close message
    auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->style, 5);
    d.Command("yes");
    d.After(100, [](AppDriver& dd) {
      ASSERT_NE(TopSave(dd), nullptr);
      EXPECT_EQ(Rows(TopSave(dd)).size(), 1u);
      dd.Command("cancel");
    });
  });
  EXPECT_TRUE(driver.JournalHas("app ExecuteCommand 506"));
}

// The copy cannot be written (a file stands where its folder goes): an error box names it, the
// program keeps running with the change still marked, and a later quit asks again.
TEST(AppDataSaved, ACopyThatCannotBeWrittenSaysSoAndTheProgramGoesOn) {
  AppDriver driver;
  std::ofstream(driver.AppData() + "/data") << "in the way";
  bool running = false, marked = false;
  driver.Run("", [&](AppDriver& d) {
    Choose(d, DemoTrack(d), "combobox:940", 1);
    Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
      ASSERT_NE(save, nullptr);
      dd.Command("yes");
      auto* error = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->style, 2);
      EXPECT_NE(std::string(error->text.c_str()).find("town_tracks.json"), std::string::npos) << error->text.c_str();
      dd.Command("yes");
      dd.After(100, [&](AppDriver& d3) {
        running = !d3.UI()->exiting && TopSave(d3) != nullptr;
        marked = DemoTrack(d3)->GetModificado() && Shown(DemoTrack(d3), kPropCampoColor) == "Red";
        d3.Command("cancel");
      });
    });
  });
  EXPECT_TRUE(running);
  EXPECT_TRUE(marked);
}
