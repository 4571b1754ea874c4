// The user's changes to their data across a restart, the whole program as a user drives it: a
// change made on a properties page, leaving through the quit question and the save page (yes
// saves what stays checked, no saves nothing, cancel stays), and the next start showing what
// was saved and only that. A copy that cannot be written says so and the program goes on.
// Hiding in the data tree and deleting are changes too; a data file with changes is not
// unloaded unasked; every quit the user chooses asks, while the battery's quits leave at once
// without a half-written file; Cancel on the properties page leaves the mark as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PropertiesKit.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/ArchivoDatos.h"
#include "engine/CopiasSinGuardar.h"
#include "engine/ElementosDatos.h"
#include "engine/Propiedades.h"
#include "engine/TestDriver.h"
#include "engine/Town.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"

using namespace props;

namespace {

TTrack* DemoTrack(AppDriver& d) { return d.App()->Engine().Pueblo().Track(); }
TElementoGPS* FirstWaypoint(AppDriver& d) { return d.App()->Engine().Pueblo().Balizas()->Hijo(0); }

std::string DataSavedShown(TElementoGPS* e, TEnumCampo field) {
  TValCampo v;
  e->ValorCampo(field, v, true);
  return v.texto.c_str();
}

// Chooses a row of a drop-down of an open properties page, as the user does.
void Pick(TPageProperties3* page, const char* combo, int32_t row) {
  auto* box = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, combo));
  ASSERT_NE(box, nullptr) << combo;
  ASSERT_TRUE(Raise(box, "fillElementFieldOptionsCombo"));
  box->listBox->selectedIndex = row;
  Raise(box, "comboBoxValueChanged");
}

// Chooses a row of a drop-down of the properties page, as the user does, and leaves the page
// through its "<".
void DataSavedChoose(AppDriver& d, TElementoGPS* element, const char* combo, int32_t row) {
  TPageProperties3* page = Open(d, element);
  Pick(page, combo, row);
  d.Command("ok");
  d.UI()->CloseMarkedPages(false);
}

// The save page's rows: (label, check box).
std::vector<std::pair<std::string, TVOZADEzarerElementCheckBox*>> DataSavedRows(TPageInputSaveFiles* page) {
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
  d.After(100, [answer](AppDriver& dd) { answer(dd, Top<TPageInputSaveFiles>(dd)); });
}

int32_t Pending(AppDriver& d) {
  VectorP<TElementoGPS> pending(0, 10, false);
  d.App()->Engine().Datos().GetElemParaGuardar(pending);
  return pending.Count();
}

// The data tree on the engine's data root, opened down to element and with its row selected.
TPageArbolDeDatos* TreeAt(AppDriver& d, TElementoGPS* element) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  std::string path;
  for (TElementoGPS* e = element; e && e != root; e = e->GetPadre())
    path = std::string(e->GetNombre().c_str()) + (path.empty() ? "" : "/") + path;
  auto* page = new TPageArbolDeDatos(d.App(), root, 0, nullptr, false, path.c_str(), false);
  d.UI()->ShowPage(page);
  page->lstItems->selectedIndex = page->RowOf(element);
  Send(page, "listboxSelectedIndexChanged");
  return page;
}

// Taps the check box of the tree's selected row.
void TapCheck(TPageArbolDeDatos* page) { Send(page, "listBoxElementCheckedUnchecked"); }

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
    EXPECT_EQ(DataSavedShown(DemoTrack(d), kPropCampoColor), "Blue");
    DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
    EXPECT_EQ(DataSavedShown(DemoTrack(d), kPropCampoColor), "Red");
    Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
      ASSERT_NE(save, nullptr) << "a modified file asks before the program ends";
      const auto rows = DataSavedRows(save);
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
    EXPECT_EQ(DataSavedShown(DemoTrack(d), kPropCampoColor), "Red");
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
      DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
      DataSavedChoose(d, FirstWaypoint(d), "combobox:922", 2);
      EXPECT_EQ(DataSavedShown(FirstWaypoint(d), kPropCampoIcono), "Star");
      Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
        ASSERT_NE(save, nullptr);
        const auto rows = DataSavedRows(save);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].first, FirstWaypoint(dd)->GetPadre()->GetNombre().c_str());
        if (c.uncheckWaypoints) rows[0].second->checked = false;
        dd.Command(c.answer);
        exited = dd.UI()->exiting;
        dd.After(100, [&](AppDriver& d3) {
          stillChanged = DataSavedShown(DemoTrack(d3), kPropCampoColor) == "Red" && DemoTrack(d3)->GetModificado() &&
                         DataSavedShown(FirstWaypoint(d3), kPropCampoIcono) == "Star";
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
      EXPECT_EQ(DataSavedShown(DemoTrack(d), kPropCampoColor), c.colourAfter);
      EXPECT_EQ(DataSavedShown(FirstWaypoint(d), kPropCampoIcono), c.symbolAfter);
    });
  }
}

TEST(AppDataSaved, TheWindowsCloseButtonAsksTheSameQuestions) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
    d.Message(0x10);  // the platform's close message
    auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->style, 5);
    d.Command("yes");
    d.After(100, [](AppDriver& dd) {
      ASSERT_NE(Top<TPageInputSaveFiles>(dd), nullptr);
      EXPECT_EQ(DataSavedRows(Top<TPageInputSaveFiles>(dd)).size(), 1u);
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
    DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
    Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
      ASSERT_NE(save, nullptr);
      dd.Command("yes");
      auto* error = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->style, 2);
      EXPECT_NE(std::string(error->text.c_str()).find("town_tracks.json"), std::string::npos) << error->text.c_str();
      dd.Command("yes");
      dd.After(100, [&](AppDriver& d3) {
        running = !d3.UI()->exiting && Top<TPageInputSaveFiles>(d3) != nullptr;
        marked = DemoTrack(d3)->GetModificado() && DataSavedShown(DemoTrack(d3), kPropCampoColor) == "Red";
        d3.Command("cancel");
      });
    });
  });
  EXPECT_TRUE(running);
  EXPECT_TRUE(marked);
}

// Hiding a track or a route with its check box in the data tree is a change of it: the save
// page offers its folder, and after a restart it is still hidden.
TEST(AppDataSaved, ALineHiddenInTheTreeIsOfferedAndStaysHiddenAfterARestart) {
  struct Case {
    const char* what;
    TTrackRutaBase* (*line)(AppDriver&);
    const char* copy;
  };
  const Case cases[] = {
      {"route", [](AppDriver& d) -> TTrackRutaBase* { return d.App()->Engine().Pueblo().Ruta(); }, "town_routes.json"},
      {"track", [](AppDriver& d) -> TTrackRutaBase* { return DemoTrack(d); }, "town_tracks.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver first;
    bool offered = false, exited = false;
    first.Run("", [&](AppDriver& d) {
      TTrackRutaBase* line = c.line(d);
      ASSERT_TRUE(line->GetCheck()) << "shown from the start";
      TPageArbolDeDatos* tree = TreeAt(d, line);
      ASSERT_GE(tree->RowOf(line), 0);
      TapCheck(tree);
      EXPECT_FALSE(line->GetCheck());
      EXPECT_EQ(Pending(d), 1);
      Quit(d, [&, line](AppDriver& dd, TPageInputSaveFiles* save) {
        ASSERT_NE(save, nullptr) << "hiding is a change that asks before the program ends";
        const auto rows = DataSavedRows(save);
        ASSERT_EQ(rows.size(), 1u);
        offered = rows[0].first == line->GetPadre()->GetNombre().c_str() && rows[0].second->checked;
        dd.Command("yes");
        exited = dd.UI()->exiting;
      });
    });
    EXPECT_TRUE(offered);
    EXPECT_TRUE(exited);
    EXPECT_TRUE(std::filesystem::exists(first.AppData() + "/data/" + c.copy));

    AppDriver again;
    CarryOver(first, again);
    again.Run("", [&](AppDriver& d) {
      EXPECT_FALSE(c.line(d)->GetCheck()) << "still hidden";
      EXPECT_EQ(Pending(d), 0);
      // DataSavedShown again, it is a change again.
      TapCheck(TreeAt(d, c.line(d)));
      EXPECT_TRUE(c.line(d)->GetCheck());
      EXPECT_EQ(Pending(d), 1);
    });
  }
}

// Unticking a loaded data file with changes asks first: yes saves and unloads, no unloads and
// drops the changes, cancel keeps the file loaded with them.
TEST(AppDataSaved, UntickingADataFileWithChangesAsksBeforeItIsUnloaded) {
  struct Case {
    const char* answer;
    bool loadedAfter;
    bool savedOnDisk;
  };
  for (const Case& c : {Case{"yes", false, true}, Case{"no", false, false}, Case{"cancel", true, false}}) {
    SCOPED_TRACE(c.answer);
    TempFolder folder("walks");
    const std::string path = folder / "walks.json";
    std::ofstream(path) << R"({"name": "Walks",
                               "items": [{"kind": "waypoint", "name": "Gate", "point": [-28.0, 46.0]}]})";
    AppDriver driver;
    bool asked = false, loaded = false, marked = false;
    driver.Run("", [&](AppDriver& d) {
      DString error;
      TManagerFiles* file = d.App()->Engine().CargaArchivoDatos(TStringNomFitx(path.c_str()), error);
      ASSERT_NE(file, nullptr) << error.c_str();
      ASSERT_EQ(file->NumHijos(), 1);
      DataSavedChoose(d, file->Hijo(0), "combobox:922", 2);  // the symbol: star
      ASSERT_EQ(Pending(d), 1);
      TPageArbolDeDatos* tree = TreeAt(d, file);
      TapCheck(tree);
      auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
      ASSERT_NE(question, nullptr) << "the file is not unloaded unasked";
      asked = question->style == 4 && file->Cargado() &&
              std::string(question->text.c_str()).find("Walks") != std::string::npos;
      d.Command(c.answer);
      d.After(100, [&, file](AppDriver& dd) {
        loaded = file->Cargado() && file->GetCheck() && file->NumHijos() == 1;
        marked = Pending(dd) == 1;
      });
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(loaded, c.loadedAfter);
    EXPECT_EQ(marked, c.loadedAfter) << "kept loaded, the change still awaits a save";
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("\"symbol\"") != std::string::npos, c.savedOnDisk) << text;
  }
}

// A waypoint of the demo town deleted and saved on quitting stays deleted after a restart.
TEST(AppDataSaved, ADemoWaypointDeletedAndSavedIsGoneAfterARestart) {
  AppDriver first;
  std::string name;
  int32_t before = 0;
  bool exited = false;
  first.Run("", [&](AppDriver& d) {
    TElementoGPS* waypoints = d.App()->Engine().Pueblo().Balizas();
    before = waypoints->NumHijos();
    name = FirstWaypoint(d)->GetNombre().c_str();
    ASSERT_TRUE(d.App()->Engine().EliminaElemento(FirstWaypoint(d)));
    Quit(d, [&](AppDriver& dd, TPageInputSaveFiles* save) {
      ASSERT_NE(save, nullptr) << "a deletion is a change to save";
      const auto rows = DataSavedRows(save);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].first, dd.App()->Engine().Pueblo().Balizas()->GetNombre().c_str());
      dd.Command("yes");
      exited = dd.UI()->exiting;
    });
  });
  EXPECT_TRUE(exited);

  AppDriver again;
  CarryOver(first, again);
  again.Run("", [&](AppDriver& d) {
    TElementoGPS* waypoints = d.App()->Engine().Pueblo().Balizas();
    EXPECT_EQ(waypoints->NumHijos(), before - 1);
    for (int32_t i = 0; i < waypoints->NumHijos(); i++) EXPECT_NE(name, waypoints->Hijo(i)->GetNombre().c_str());
    EXPECT_EQ(Pending(d), 0);
  });
}

// Every quit the user chooses leaves through the save page: the engine's own quit request, the
// forced close of the window and the sign-in box closed from outside. Cancel stays.
TEST(AppDataSaved, EveryQuitAsksAboutUnsavedChanges) {
  struct Case {
    const char* what;
    void (*quit)(AppDriver&);
  };
  const Case cases[] = {
      {"engine", [](AppDriver& d) { TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Quit, TArgsCallback()); }},
      {"forced close",
       [](AppDriver& d) {
         TVOZADEzarerCommand close(nullptr, "WM_CLOSE_FORCE");
         d.App()->MainPage()->mapPage->OnCommand(close);
       }},
      {"sign-in box",
       [](AppDriver& d) {
         // Closed by someone else than its own buttons (as the engine's close request does).
         d.App()->ExecuteCommandNumber(545);
         d.UI()->GetTopPage()->ClosePage(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver;
    bool asked = false, stayed = false;
    driver.Run("", [&](AppDriver& d) {
      DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
      c.quit(d);
      d.After(100, [&](AppDriver& dd) {
        TPageInputSaveFiles* save = Top<TPageInputSaveFiles>(dd);
        asked = !dd.UI()->exiting && save && DataSavedRows(save).size() == 1u;
        if (!save) return;
        dd.Command("cancel");
        dd.After(100, [&](AppDriver& d3) { stayed = !d3.UI()->exiting && Pending(d3) == 1; });
      });
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stayed);
  }
  // With nothing to save the engine's quit ends the program at once.
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) { TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Quit, TArgsCallback()); });
  EXPECT_TRUE(driver.JournalHas("viewer: exit request(true) -> true"));
  EXPECT_FALSE(driver.closeIgnored) << "the program ended by itself";
}

// The battery and power-loss warnings leave at once when their box closes (the battery nearly
// empty: any answer or the count-down; critically low: the same unless power returns; power
// lost: a cancel or the half-hour count-down): no question, nothing of the data written, and
// no temporary left beside a file.
TEST(AppDataSaved, TheBatteryQuitsLeaveAtOnceWithoutAHalfWrittenFile) {
  for (int32_t command : {673, 674}) {
    SCOPED_TRACE(command);
    AppDriver driver;
    driver.Run("", [&](AppDriver& d) {
      DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
      d.App()->ExecuteCommandNumber(command);
      ASSERT_NE(dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage()), nullptr);
      d.After(11000, [](AppDriver&) {});  // past the box's count-down
    });
    EXPECT_TRUE(driver.JournalHas("viewer: exit request(true) -> true"));
    EXPECT_FALSE(driver.closeIgnored) << "the program ended by itself";
    EXPECT_FALSE(driver.JournalHas("app ExecuteCommand 502")) << "no question";
    EXPECT_FALSE(std::filesystem::exists(driver.AppData() + "/data/town_tracks.json"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(driver.AppData()))
      EXPECT_EQ(entry.path().string().find(".$$$"), std::string::npos) << entry.path();
  }
}

// Cancel on the properties page leaves the element as it was, its mark included: a colour
// changed and changed back is no change to save.
TEST(AppDataSaved, CancelOnThePropertiesPageLeavesTheMarkAsItWas) {
  AppDriver driver;
  bool unmarked = false, stillMarked = false;
  driver.Run("", [&](AppDriver& d) {
    TPageProperties3* page = Open(d, DemoTrack(d));
    Pick(page, "combobox:940", 1);
    Pick(page, "combobox:940", 0);
    EXPECT_EQ(DataSavedShown(DemoTrack(d), kPropCampoColor), "Blue");
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);
    unmarked = !DemoTrack(d)->GetModificado() && Pending(d) == 0;
    // An element marked before the page opened stays marked.
    DataSavedChoose(d, DemoTrack(d), "combobox:940", 1);
    page = Open(d, DemoTrack(d));
    Pick(page, "combobox:940", 2);
    Pick(page, "combobox:940", 1);
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);
    stillMarked = DemoTrack(d)->GetModificado() && Pending(d) == 1;
  });
  EXPECT_TRUE(unmarked);
  EXPECT_TRUE(stillMarked);
}

// A data file changed and not saved when the program is killed (one the user opened, or the
// demo's own loaded from the tree) is loaded again at the next start with the change, still
// to be saved; the file itself is as it was until the save page's yes writes it.
TEST(AppDataSaved, AChangedDataFileComesBackLoadedWithItsChangeAfterAKill) {
  namespace fs = std::filesystem;
  TempFolder folder("walks");
  const std::string path = folder / "walks.json";
  struct Case {
    const char* what;
    TManagerFiles* (*load)(AppDriver&, const std::string&);
    TElementoGPS* (*changed)(TManagerFiles*);
    const char* written;  // where the save writes, in the application-data folder ("": path)
  };
  const Case cases[] = {
      {"the user's file",
       [](AppDriver& d, const std::string& file) {
         DString error;
         return d.App()->Engine().CargaArchivoDatos(TStringNomFitx(file.c_str()), error);
       },
       [](TManagerFiles* f) { return f->Hijo(0); }, ""},
      {"the demo's file",
       [](AppDriver& d, const std::string&) -> TManagerFiles* {
         TElementoGPS* root = d.App()->Engine().GetRaizDatos();
         for (int32_t i = 0; i < root->NumHijos(); i++)
           if (auto* f = dynamic_cast<TManagerFiles*>(root->Hijo(i)))
             if (std::string(f->GetRuta().nom_fitx_ext()) == "harbour_walks.json") return f->Activa() ? f : nullptr;
         return nullptr;
       },
       [](TManagerFiles* f) { return f->Hijo(0) ? f->Hijo(0)->Hijo(0) : nullptr; }, "/data/harbour_walks.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path) << R"({"name": "Walks", "items": [{"kind": "waypoint", "name": "Gate", "point": [-28.0, 46.0]}]})";
    TempFolder left("killed");
    std::string file;
    AppDriver first;
    first.Run("", [&](AppDriver& d) {
      TManagerFiles* loaded = c.load(d, path);
      ASSERT_NE(loaded, nullptr);
      file = loaded->GetRuta().c_str();
      TElementoGPS* element = c.changed(loaded);
      ASSERT_NE(element, nullptr);
      TPageProperties3* page = Open(d, element);
      auto* name = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:700"));
      ASSERT_NE(name, nullptr);
      name->value = "Renamed walk";
      Raise(name, "textBoxValueChanged");
      d.Command("ok");
      d.UI()->CloseMarkedPages(false);
      d.After(3000, [&](AppDriver& d2) {
        d2.App()->Engine().CopiasSinGuardar().Espera();
        // What a kill leaves behind.
        if (fs::exists(d2.AppData() + "/data"))
          fs::copy(d2.AppData() + "/data", left.path() + "/data", fs::copy_options::recursive);
      });
    });
    AppDriver again;
    if (fs::exists(left.path() + "/data"))
      fs::copy(left.path() + "/data", again.AppData() + "/data", fs::copy_options::recursive);
    bool exited = false;
    again.Run("", [&](AppDriver& d) {
      TManagerFiles* back = nullptr;
      TElementoGPS* root = d.App()->Engine().GetRaizDatos();
      for (int32_t i = 0; i < root->NumHijos(); i++)
        if (auto* f = dynamic_cast<TManagerFiles*>(root->Hijo(i)))
          if (file == f->GetRuta().c_str()) back = f;
      ASSERT_NE(back, nullptr) << "opened again";
      EXPECT_TRUE(back->Cargado() && back->GetCheck());
      TElementoGPS* element = c.changed(back);
      ASSERT_NE(element, nullptr);
      EXPECT_STREQ(element->GetNombre().c_str(), "Renamed walk");
      EXPECT_EQ(Pending(d), 1);
      const std::string where = c.written[0] ? d.AppData() + c.written : path;
      std::ifstream in(where);
      const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(before.find("Renamed walk"), std::string::npos) << "not saved yet";
      const std::string title = back->GetNombre().c_str();
      d.After(500, [&, title](AppDriver& d2) {
        auto* notice = Top<TPageMessageBox>(d2);
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(std::string(notice->text.c_str()).find("\"" + title + "\" were recovered"), std::string::npos)
            << notice->text.c_str();
        DropAll(d2);
        Quit(d2, [&](AppDriver& dd, TPageInputSaveFiles* save) {
          ASSERT_NE(save, nullptr);
          ASSERT_EQ(DataSavedRows(save).size(), 1u);
          dd.Command("yes");
          exited = dd.UI()->exiting;
        });
      });
    });
    EXPECT_TRUE(exited);
    std::ifstream in(c.written[0] ? again.AppData() + c.written : path);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("Renamed walk"), std::string::npos) << saved;
    const std::string copies = again.AppData() + "/data/unsaved";
    EXPECT_TRUE(!fs::exists(copies) || fs::is_empty(copies)) << "no copy is left";
  }
}
