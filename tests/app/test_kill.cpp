// A run that ends without its quit path (a kill, a power cut in a car) at several moments: the
// application-data folder is taken as it is at that moment and the next start runs on it.
// Every setting the user confirmed (a settings page left, the key map's OK, full screen, an
// option tile, a mode tab), every change of their data (a track renamed, a waypoint's symbol)
// and every recording, to within ten seconds, is there; a setting or a name a properties page
// still holds (its Cancel could put it back) is not; the start tells of the recording and the
// data it read back, and the data still await the user's save or no, as before the kill.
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
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "engine/CopiasSinGuardar.h"
#include "engine/GrabadorTrack.h"
#include "engine/Propiedades.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "pages/device/PageKeysSelector.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"

using namespace props;

namespace {

namespace fs = std::filesystem;

// What a kill leaves behind: the application-data folder's files as they are now (a
// temporary a writer was filling included), kept in folder under name.
void KillLeaves(AppDriver& d, const TempFolder& folder, const std::string& name) {
  CopyAppDataFiles(d.AppData(), (fs::path(folder.path()) / name).string());
}

// The next start on what a kill left.
void StartOn(const TempFolder& folder, const std::string& name, AppDriver& next) {
  fs::copy(fs::path(folder.path()) / name, next.AppData(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Settles the settings writer and the copier of unsaved data, as the seconds after a change do
// on a real disk.
void SettingsWritten(AppDriver& d) {
  d.App()->Engine().GuardaAjustes().Espera();
  d.App()->Engine().CopiasSinGuardar().Espera();
}

// The copies of unsaved data there are.
int32_t KillUnsavedCopies() {
  int32_t n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(TCopiasSinGuardar::Carpeta().c_str(), ec))
    n += entry.is_regular_file() ? 1 : 0;
  return n;
}

// A row of a drop-down of an open properties page chosen as the user does; the page, or null
// when it has no such drop-down.
TPageProperties3* KillPick(TPageProperties3* page, const char* name, int32_t row) {
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, name));
  if (!combo) return nullptr;
  Raise(combo, "fillElementFieldOptionsCombo");
  combo->listBox->selectedIndex = row;
  Raise(combo, "comboBoxValueChanged");
  return page;
}

// The units page's system chosen (0 metric, 1 imperial, 2 nautical), the page left open.
TPageProperties3* KillChooseUnits(AppDriver& d, int32_t system) {
  d.App()->ExecuteCommandNumber(501, nullptr, -1, "units");
  return KillPick(OpenTop<TPageProperties3>(d), "combobox:978", system);
}

// Leaves a properties page as the user does with its back button (the changes stay); a page
// that is not there fails the test.
void KillLeaveByBack(AppDriver& d, TPageProperties3* page) {
  if (!page || !page->editor) {
    ADD_FAILURE() << "no properties page to leave";
    return;
  }
  Raise(page->editor->btnTitleOk, page->editor->btnTitleOk->onCommand.c_str());
  d.UI()->CloseMarkedPages(false);
}

// The demo track renamed on its properties page, the page left open.
TPageProperties3* KillRenameTrack(AppDriver& d, const char* name) {
  TPageProperties3* page = Open(d, d.App()->Engine().Pueblo().Track());
  auto* box = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:700"));
  if (!box) return nullptr;
  box->value = name;
  Raise(box, "textBoxValueChanged");
  return page;
}

// The first demo waypoint's symbol chosen on its properties page (1 pin, 2 star...), the page
// left open.
TPageProperties3* KillChooseSymbol(AppDriver& d, int32_t symbol) {
  return KillPick(Open(d, d.App()->Engine().Pueblo().Balizas()->Hijo(0)), "combobox:922", symbol);
}

// The labels of the save page's rows.
std::vector<std::string> KillSaveRows(TPageInputSaveFiles* page) {
  std::vector<std::string> rows;
  for (int32_t i = 0; page && i < page->boxOptions->childElements.Count(); i++) {
    auto* box = dynamic_cast<TVOZADEzarerElementCheckBox*>(page->boxOptions->childElements.At(i));
    if (box && box != page->chkTemplate) rows.push_back(box->label.c_str());
  }
  return rows;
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

// The settings and data a sweep changes, as a run holds them: the demo track's name, the first
// demo waypoint's symbol and the count of wholes the save page offers.
struct KillSettings {
  int32_t units = -1, windowMode = -1, night = -1, onRoad = -1, view3D = -1;
  bool headingUp = false;
  std::string firstKey;
  std::string track, symbol;
  int32_t unsaved = -1;
  bool operator==(const KillSettings& o) const {
    return units == o.units && windowMode == o.windowMode && night == o.night && onRoad == o.onRoad &&
           view3D == o.view3D && headingUp == o.headingUp && firstKey == o.firstKey && track == o.track && symbol == o.symbol && unsaved == o.unsaved;
  }
};

KillSettings KillHeld(AppDriver& d) {
  TConfig& config = d.App()->Engine().Config();
  const TPueblo& town = d.App()->Engine().Pueblo();
  KillSettings s;
  s.track = town.Track()->GetNombre().c_str();
  TValCampo symbol;
  town.Balizas()->Hijo(0)->ValorCampo(kPropCampoIcono, symbol, true);
  s.symbol = symbol.texto.c_str();
  VectorP<TElementoGPS> pending(0, 10, false);
  d.App()->Engine().Datos().GetElemParaGuardar(pending);
  s.unsaved = pending.Count();
  s.units = config.sistemaUnidades.GetValor();
  s.windowMode = config.modoVentana.GetValor();
  s.night = config.modoNoche.GetValor();
  s.onRoad = config.modoOnRoad.GetValor();
  s.view3D = d.App()->Engine().Get3DMode();
  s.headingUp = d.App()->Engine().Visor() && d.App()->Engine().Visor()->GetRumboArriba();
  s.firstKey = KillFirstEditableKey(d);
  return s;
}

std::ostream& operator<<(std::ostream& out, const KillSettings& s) {
  return out << "units " << s.units << ", window " << s.windowMode << ", night " << s.night << ", on road "
             << s.onRoad << ", 3-D " << s.view3D << ", heading up " << s.headingUp << ", first key " << s.firstKey
             << ", track " << s.track << ", symbol " << s.symbol << ", unsaved " << s.unsaved;
}

// The top page, a properties page with a change it has not taken, is killed a few seconds
// later: the kill, named name, leaves what the one named before left. Then Cancel, and yes to
// the question, puts the change back, and then runs.
void KillWhileHeld(AppDriver& d, const TempFolder& kills, std::map<std::string, KillSettings>& expected,
                   const std::string& name, const std::string& before, AppDriver::Step then) {
  const TempFolder* folder = &kills;
  std::map<std::string, KillSettings>* states = &expected;
  d.After(3000, [folder, states, name, before, then](AppDriver& d2) {
    SettingsWritten(d2);
    (*states)[name] = (*states)[before];
    KillLeaves(d2, *folder, name);
    TPageProperties3* open = OpenTop<TPageProperties3>(d2);
    ASSERT_NE(open, nullptr);
    Raise(open->editor->btnCancel, open->editor->btnCancel->onCommand.c_str());
    d2.Command("yes");
    d2.After(100, then);
  });
}

}  // namespace

// One run confirms changes one after another the ways a user does and is "killed" after each
// (its folder taken as it is a few seconds later); a settings page and a track's properties
// page with a change they have not taken are killed too, and a recording after half a minute.
// Each next start holds exactly what was confirmed up to its kill, the recording to within ten
// seconds, and tells of what it read back; the data still await a save: the save page offers
// them, yes saves them and no lets them go, and either takes their copies away.
TEST(AppKill, EveryConfirmedChangeAndRecordingIsThereAfterAKillAtAnyMoment) {
  TempFolder kills("kills");
  std::map<std::string, KillSettings> expected;
  size_t recordedAtKill = 0, recordedTenSecondsBefore = 0;
  std::string recording, tracks, waypoints, demoTrack;
  AppDriver first;
  first.SetWindowSize(800, 480);
  first.Run("", [&](AppDriver& d) {
    const KillSettings atStart = KillHeld(d);
    ASSERT_EQ(atStart.units, 0);
    ASSERT_EQ(atStart.night, 0);
    ASSERT_EQ(atStart.onRoad, 0);
    ASSERT_EQ(atStart.view3D, 0);
    ASSERT_FALSE(atStart.headingUp);
    ASSERT_EQ(atStart.unsaved, 0);
    demoTrack = atStart.track;
    tracks = d.App()->Engine().Pueblo().Track()->GetPadre()->GetNombre().c_str();
    waypoints = d.App()->Engine().Pueblo().Balizas()->GetNombre().c_str();
    // 1. The units page left by its back button.
    KillLeaveByBack(d, KillChooseUnits(d, 1));
    d.After(1000, [&](AppDriver& d2) {
      SettingsWritten(d2);
      expected["units"] = KillHeld(d2);
      ASSERT_EQ(expected["units"].units, 1);
      KillLeaves(d2, kills, "units");
      // 2. The key map's OK, full screen (F11's command), option tiles (night mode, the 3-D
      // view, heading up) and a tab of the menu (on-road mode), each as its control runs it.
      EXPECT_NE(KillReassignFirstKey(d2), atStart.firstKey);
      d2.App()->ExecuteCommandNumber(128);
      d2.App()->ExecuteCommandNumber(129);
      d2.App()->ExecuteCommandNumber(269);
      d2.App()->ExecuteCommandNumber(142);
      d2.App()->ExecuteCommandNumber(276);
      d2.After(1000, [&](AppDriver& d3) {
        SettingsWritten(d3);
        expected["options"] = KillHeld(d3);
        EXPECT_EQ(expected["options"].windowMode, 3);
        EXPECT_EQ(expected["options"].night, 1);
        EXPECT_EQ(expected["options"].onRoad, 1);
        EXPECT_EQ(expected["options"].view3D, 1);
        EXPECT_TRUE(expected["options"].headingUp);
        KillLeaves(d3, kills, "options");
        // 3. A settings page with a change it has not taken yet: its Cancel could still drop it.
        ASSERT_NE(KillChooseUnits(d3, 2), nullptr);
        ASSERT_EQ(d3.App()->Engine().Config().sistemaUnidades.GetValor(), 2);
        KillWhileHeld(d3, kills, expected, "open page", "options", [&](AppDriver& d5) {
          EXPECT_EQ(d5.App()->Engine().Config().sistemaUnidades.GetValor(), 1);
          DropAll(d5);
          // 4. The demo track renamed and a waypoint's symbol changed on their properties
          // pages, each left by its back button; killed a few seconds later.
          KillLeaveByBack(d5, KillRenameTrack(d5, "Evening ride"));
          KillLeaveByBack(d5, KillChooseSymbol(d5, 2));
          d5.After(3000, [&](AppDriver& d6) {
            SettingsWritten(d6);
            expected["data"] = KillHeld(d6);
            EXPECT_EQ(expected["data"].track, "Evening ride");
            EXPECT_EQ(expected["data"].symbol, "Star");
            EXPECT_EQ(expected["data"].unsaved, 2);
            KillLeaves(d6, kills, "data");
            // 5. The track's page with another name it has not taken yet.
            ASSERT_NE(KillRenameTrack(d6, "Night ride"), nullptr);
            KillWhileHeld(d6, kills, expected, "open data page", "data", [&](AppDriver& d7) {
              EXPECT_STREQ(d7.App()->Engine().Pueblo().Track()->GetNombre().c_str(), "Evening ride");
              DropAll(d7);
              // 6. A recording started from the menu's "Record a track", killed after half a
              // minute.
              d7.App()->ExecuteCommandNumber(202);
              d7.After(20000, [&](AppDriver& d8) {
                ASSERT_EQ(Recordings(d8).size(), 1u);
                recordedTenSecondsBefore = Recordings(d8)[0]->Puntos().size();
                d8.After(10000, [&](AppDriver& d9) {
                  recording = Recordings(d9)[0]->GetNombre().c_str();
                  recordedAtKill = Recordings(d9)[0]->Puntos().size();
                  d9.App()->Engine().Grabador().EsperaEscrituras();
                  SettingsWritten(d9);
                  expected["recording"] = KillHeld(d9);
                  KillLeaves(d9, kills, "recording");
                });
              });
            });
          });
        });
      });
    });
  });
  ASSERT_EQ(expected.size(), 6u);
  ASSERT_GT(recordedTenSecondsBefore, 0u);
  for (const auto& kill : expected) {
    SCOPED_TRACE(kill.first);
    const bool data = kill.second.unsaved > 0;
    AppDriver next;
    StartOn(kills, kill.first, next);
    std::string told;
    std::vector<std::string> offered;
    int32_t copiesLeft = -1;
    next.Run("", [&](AppDriver& d) {
      EXPECT_EQ(KillHeld(d), kill.second);
      EXPECT_FALSE(d.LogHas("Configuration not read"));
      const std::vector<TTrack*> recs = Recordings(d);
      if (kill.first != "recording") {
        EXPECT_TRUE(recs.empty());
      } else {
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0]->GetNombre().c_str(), recording);
        EXPECT_GE(recs[0]->Puntos().size(), recordedTenSecondsBefore) << "at most ten seconds are lost";
        EXPECT_LE(recs[0]->Puntos().size(), recordedAtKill);
        EXPECT_TRUE(recs[0]->GetModificado()) << "still to be saved";
      }
      d.After(500, [&](AppDriver& d2) {
        if (auto* notice = Top<TPageMessageBox>(d2)) told = notice->text.c_str();
        if (!data) return;
        // The save page offers the data read back; yes saves them, and their copies go.
        DropAll(d2);
        d2.App()->ExecuteCommandNumber(502);
        auto* save = Top<TPageInputSaveFiles>(d2);
        ASSERT_NE(save, nullptr);
        offered = KillSaveRows(save);
        d2.Command(kill.first == "data" ? "yes" : "no");
        d2.After(500, [&](AppDriver& d3) {
          d3.App()->Engine().CopiasSinGuardar().Espera();
          copiesLeft = KillUnsavedCopies();
        });
      });
    });
    if (!data) {
      EXPECT_TRUE(told.empty()) << told;
      continue;
    }
    EXPECT_NE(told.find("Changes to"), std::string::npos) << told;
    EXPECT_NE(told.find("\"" + tracks + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("\"" + waypoints + "\""), std::string::npos) << told;
    if (kill.first == "recording") {
      EXPECT_NE(told.find(recording), std::string::npos) << told;
      EXPECT_NE(told.find("save it or delete it"), std::string::npos) << told;
      EXPECT_EQ(offered.size(), 3u);
    } else {
      EXPECT_EQ(offered, (std::vector<std::string>{waypoints, tracks}));
    }
    if (kill.first == "data") {
      EXPECT_EQ(copiesLeft, 0) << "saved: no copy is left";
    }
    // The program that read the data back ends cleanly: with the save page's yes or its no,
    // nothing is read back again.
    AppDriver after;
    KillLeaves(next, kills, kill.first + " then quit");
    StartOn(kills, kill.first + " then quit", after);
    after.Run("", [&](AppDriver& d) {
      EXPECT_EQ(KillHeld(d).track, kill.first == "data" ? "Evening ride" : demoTrack);
      d.After(500, [&](AppDriver& d2) { EXPECT_EQ(Top<TPageMessageBox>(d2), nullptr) << "nothing to tell"; });
    });
  }
}
