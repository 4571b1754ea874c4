// A run that ends without its quit path (a kill, a power cut in a car) at several moments: the
// application-data folder is taken as it is at that moment and the next start runs on it.
// Every setting the user confirmed (a settings page left, the key map's OK, full screen, an
// option tile, a mode tab) and every recording, to within ten seconds, is there; a setting a
// settings page still holds (its Cancel could put it back) is not; the start tells of the
// recording it read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PropertiesKit.h"
#include "RecordingsKit.h"
#include "common/TempFolder.h"
#include "controls/ElementComboBox.h"
#include "engine/GrabadorTrack.h"
#include "pages/device/PageKeysSelector.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"

using namespace props;

namespace {

namespace fs = std::filesystem;

// What a kill leaves behind: the application-data folder's files as they are now (a
// temporary a writer was filling included), kept in folder under name.
void KillLeaves(AppDriver& d, const TempFolder& folder, const std::string& name) {
  const fs::path from = d.AppData();
  const fs::path to = fs::path(folder.path()) / name;
  fs::create_directories(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory())
      fs::create_directories(target);
    else if (entry.is_regular_file() && entry.path().filename() != "engine.log")
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
  }
}

// The next start on what a kill left.
void StartOn(const TempFolder& folder, const std::string& name, AppDriver& next) {
  fs::copy(fs::path(folder.path()) / name, next.AppData(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Settles the settings writer, as the second after a change does on a real disk.
void SettingsWritten(AppDriver& d) { d.App()->Engine().GuardaAjustes().Espera(); }

// The units page's system chosen (0 metric, 1 imperial, 2 nautical), the page left open.
TPageProperties3* KillChooseUnits(AppDriver& d, int32_t system) {
  d.App()->ExecuteCommandNumber(501, nullptr, -1, "units");
  TPageProperties3* page = OpenTop<TPageProperties3>(d);
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:978"));
  if (!combo) return nullptr;
  Raise(combo, "fillElementFieldOptionsCombo");
  combo->listBox->selectedIndex = system;
  Raise(combo, "comboBoxValueChanged");
  return page;
}

// Leaves a settings page as the user does with its back button (the changes stay).
void KillLeaveByBack(AppDriver& d, TPageProperties3* page) {
  Raise(page->editor->btnTitleOk, page->editor->btnTitleOk->onCommand.c_str());
  d.UI()->CloseMarkedPages(false);
}

// The command of the first key the user may reassign, as the key map holds it.
std::string KillFirstEditableKey(AppDriver& d) {
  const VectorS<TVOZADEzarerKeysManager::TKeyDefinition>& all = d.UI()->keysManager.keyDefinitions;
  for (int32_t i = 0; i < all.Count(); i++)
    if (all.At(i)->editable) return all.At(i)->command.c_str();
  return "no editable key";
}

// The key map page: the first key given the command of the second row, then OK; the
// command the first key has now.
std::string KillReassignFirstKey(AppDriver& d) {
  d.App()->ExecuteCommandNumber(546);
  auto* keys = OpenTop<TPageKeysSelector>(d);
  if (!keys) return "no keys page";
  std::vector<TVOZADEzarerElementComboBox*> combos = keys->Combos();
  if (combos.empty()) return "no key rows";
  TVOZADEzarerElementComboBox* combo = combos.front();
  Raise(combo, "fillElementFieldOptionsCombo");
  if (combo->listBox->items.Count() < 3) return "no commands";
  combo->listBox->selectedIndex = combo->GetSelectedIndex() == 2 ? 1 : 2;
  Send(keys, "comboBoxValueChanged", "", combo);
  Send(keys, "ok");
  d.UI()->CloseMarkedPages(false);
  return KillFirstEditableKey(d);
}

// The settings a sweep changes, as a run holds them.
struct KillSettings {
  int32_t units = -1, windowMode = -1, night = -1, onRoad = -1;
  std::string firstKey;
  bool operator==(const KillSettings& o) const {
    return units == o.units && windowMode == o.windowMode && night == o.night && onRoad == o.onRoad &&
           firstKey == o.firstKey;
  }
};

KillSettings KillHeld(AppDriver& d) {
  TConfig& config = d.App()->Engine().Config();
  KillSettings s;
  s.units = config.sistemaUnidades.GetValor();
  s.windowMode = config.modoVentana.GetValor();
  s.night = config.modoNoche.GetValor();
  s.onRoad = config.modoOnRoad.GetValor();
  s.firstKey = KillFirstEditableKey(d);
  return s;
}

std::ostream& operator<<(std::ostream& out, const KillSettings& s) {
  return out << "units " << s.units << ", window " << s.windowMode << ", night " << s.night << ", on road "
             << s.onRoad << ", first key " << s.firstKey;
}

}  // namespace

// One run confirms changes one after another the ways a user does and is "killed" after each
// (its folder taken as it is a second later); a settings page with a change it has not taken
// is killed too, and a recording after half a minute. Each next start holds exactly what was
// confirmed up to its kill, and the recording to within ten seconds.
TEST(AppKill, EveryConfirmedChangeAndRecordingIsThereAfterAKillAtAnyMoment) {
  TempFolder kills("kills");
  std::map<std::string, KillSettings> expected;
  size_t recordedAtKill = 0, recordedTenSecondsBefore = 0;
  std::string recording;
  AppDriver first;
  first.SetWindowSize(800, 480);
  first.Run("", [&](AppDriver& d) {
    const KillSettings atStart = KillHeld(d);
    ASSERT_EQ(atStart.units, 0);
    ASSERT_EQ(atStart.night, 0);
    ASSERT_EQ(atStart.onRoad, 0);
    // 1. The units page left by its back button.
    TPageProperties3* units = KillChooseUnits(d, 1);
    ASSERT_NE(units, nullptr);
    KillLeaveByBack(d, units);
    d.After(1000, [&](AppDriver& d2) {
      SettingsWritten(d2);
      expected["units"] = KillHeld(d2);
      ASSERT_EQ(expected["units"].units, 1);
      KillLeaves(d2, kills, "units");
      // 2. The key map's OK, full screen (F11's command), an option tile (night mode) and a
      // tab of the menu (on-road mode), each as its control runs it.
      EXPECT_NE(KillReassignFirstKey(d2), atStart.firstKey);
      d2.App()->ExecuteCommandNumber(128);
      d2.App()->ExecuteCommandNumber(129);
      d2.App()->ExecuteCommandNumber(276);
      d2.After(1000, [&](AppDriver& d3) {
        SettingsWritten(d3);
        expected["options"] = KillHeld(d3);
        EXPECT_EQ(expected["options"].windowMode, 3);
        EXPECT_EQ(expected["options"].night, 1);
        EXPECT_EQ(expected["options"].onRoad, 1);
        KillLeaves(d3, kills, "options");
        // 3. A settings page with a change it has not taken yet: its Cancel could still drop it.
        ASSERT_NE(KillChooseUnits(d3, 2), nullptr);
        ASSERT_EQ(d3.App()->Engine().Config().sistemaUnidades.GetValor(), 2);
        d3.After(2000, [&](AppDriver& d4) {
          SettingsWritten(d4);
          expected["open page"] = expected["options"];
          KillLeaves(d4, kills, "open page");
          // Cancel, and yes to the question, drops it.
          TPageProperties3* open = OpenTop<TPageProperties3>(d4);
          ASSERT_NE(open, nullptr);
          Raise(open->editor->btnCancel, open->editor->btnCancel->onCommand.c_str());
          d4.Command("yes");
          d4.After(100, [&](AppDriver& d5) {
            EXPECT_EQ(d5.App()->Engine().Config().sistemaUnidades.GetValor(), 1);
            DropAll(d5);
            // 4. A recording started from the menu's "Record a track", killed after half a minute.
            d5.App()->ExecuteCommandNumber(202);
            d5.After(20000, [&](AppDriver& d6) {
              ASSERT_EQ(Recordings(d6).size(), 1u);
              recordedTenSecondsBefore = Recordings(d6)[0]->Puntos().size();
              d6.After(10000, [&](AppDriver& d7) {
                recording = Recordings(d7)[0]->GetNombre().c_str();
                recordedAtKill = Recordings(d7)[0]->Puntos().size();
                d7.App()->Engine().Grabador().EsperaEscrituras();
                SettingsWritten(d7);
                expected["recording"] = KillHeld(d7);
                KillLeaves(d7, kills, "recording");
              });
            });
          });
        });
      });
    });
  });
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_GT(recordedTenSecondsBefore, 0u);
  for (const auto& kill : expected) {
    SCOPED_TRACE(kill.first);
    AppDriver next;
    StartOn(kills, kill.first, next);
    std::string told;
    next.Run("", [&](AppDriver& d) {
      EXPECT_EQ(KillHeld(d), kill.second);
      EXPECT_FALSE(d.LogHas("Configuration not read"));
      const std::vector<TTrack*> recs = Recordings(d);
      if (kill.first != "recording") {
        EXPECT_TRUE(recs.empty());
        return;
      }
      ASSERT_EQ(recs.size(), 1u);
      EXPECT_EQ(recs[0]->GetNombre().c_str(), recording);
      EXPECT_GE(recs[0]->Puntos().size(), recordedTenSecondsBefore) << "at most ten seconds are lost";
      EXPECT_LE(recs[0]->Puntos().size(), recordedAtKill);
      EXPECT_TRUE(recs[0]->GetModificado()) << "still to be saved";
      d.After(500, [&](AppDriver& d2) {
        if (auto* notice = Top<TPageMessageBox>(d2)) told = notice->text.c_str();
      });
    });
    if (kill.first == "recording") {
      EXPECT_NE(told.find(recording), std::string::npos) << told;
      EXPECT_NE(told.find("save it or delete it"), std::string::npos) << told;
    }
  }
}
