// The engine's data commands through the program: "open data file" opens the file chooser on
// the documents folder with the data-file types; the chosen file loads into the data root (a
// broken one is shown in a message box with its file, line and reason, and loads nothing).
// "save as" opens the chooser in save mode on the file's folder; "move to folder" asks for
// the folder with the choice page and reports the move for the tree's animation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "common/ScopedEnvironment.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/viewer/Visor.h"
#include "pages/files/PageFileOpen.h"
#include "pages/dialogs/PageInputOptionsBox.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

void DatafilesChoose(AppDriver& d, TPageFileOpen* page, const char* row) {
  for (int32_t i = 0; i < page->lstElements->items.Count(); i++)
    if (page->lstElements->items.At(i)->text == row) page->lstElements->selectedIndex = i;
  d.Command("ok");
}

TManagerFiles* LastFile(AppDriver& d) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  TElementoGPS* last = root && root->NumHijos() ? root->Hijo(root->NumHijos() - 1) : nullptr;
  return dynamic_cast<TManagerFiles*>(last);
}

}  // namespace

TEST(AppDataFiles, OpenDataFileLoadsTheChosenFileIntoTheDataRoot) {
  TempFolder home("home");
  const std::string docs = home / "Documents";
  std::filesystem::create_directory(docs);
  std::ofstream(docs + "/trip.json") << R"({"name": "Trip", "items": [{"kind": "waypoint", "name": "Gate",
                                           "point": [-28.0, 46.0]}]})";
  std::ofstream(docs + "/broken.json") << "{\"items\": [\n{\"kind\": \"track\", \"name\": 7}]}";
  std::ofstream(docs + "/notes.txt") << "x";
  ScopedEnvironment temporaryHome("HOME", home.path());
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(ArchivoDatos::kComandaAbrir);
    d.After(100, [&](AppDriver& dd) {
      auto* page = dynamic_cast<TPageFileOpen*>(dd.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(JoinedRowTexts(page->cbbFileType->listBox, ","), "Tracks and routes,All files");
      EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,broken.json,trip.json");
      DatafilesChoose(dd, page, "trip.json");
      TManagerFiles* file = LastFile(dd);
      ASSERT_NE(file, nullptr);
      EXPECT_STREQ(file->GetNombre().c_str(), "Trip");
      EXPECT_TRUE(file->GetCheck());
      ASSERT_EQ(file->NumHijos(), 1);
      EXPECT_STREQ(file->Hijo(0)->GetNombre().c_str(), "Gate");
      // A broken file: its file, line and reason in a message box; nothing loads.
      dd.App()->ExecuteCommandNumber(ArchivoDatos::kComandaAbrir);
      dd.After(100, [&](AppDriver& d3) {
        auto* again = dynamic_cast<TPageFileOpen*>(d3.UI()->GetTopPage());
        ASSERT_NE(again, nullptr);
        DatafilesChoose(d3, again, "broken.json");
        d3.After(100, [&](AppDriver& d4) {
          auto* box = dynamic_cast<TPageMessageBox*>(d4.UI()->GetTopPage());
          ASSERT_NE(box, nullptr);
          EXPECT_NE(std::string(box->text.c_str()).find("broken.json, line 2: \"name\" must be a text"),
                    std::string::npos)
              << box->text.c_str();
          EXPECT_STREQ(LastFile(d4)->GetNombre().c_str(), "Trip");
          reached = true;
        });
      });
    });
  });
  EXPECT_TRUE(reached);
  EXPECT_TRUE(driver.JournalHas("EndFileOpen(true, \"" + docs + "/trip.json\", 0)"));
  EXPECT_TRUE(driver.JournalHas("loaded as Trip: 1 items"));
  EXPECT_TRUE(driver.JournalHas("callback DatosModif(Trip, 4)"));
  EXPECT_TRUE(driver.JournalHas("refused: " + docs + "/broken.json, line 2"));
}

TEST(AppDataFiles, SaveAsAndMoveToFolderGoThroughTheChooserAndTheChoicePage) {
  TempFolder folder("data");
  const std::string path = folder / "walks.json";
  std::ofstream(path) << R"({"items": [{"kind": "folder", "name": "Done", "items": []},
                           {"kind": "waypoint", "name": "Gate", "point": [-28.0, 46.0]}]})";
  bool reached = false;
  TManagerFiles* file = nullptr;  // the steps below run after this lambda returned
  TElementoGPS* gate = nullptr;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    DString error;
    file = d.App()->Engine().CargaArchivoDatos(TStringNomFitx(path.c_str()), error);
    ASSERT_NE(file, nullptr) << error.c_str();
    gate = file->Hijo(1);
    d.App()->Engine().Visor()->SetObjetoSeleccionado(gate, -1, true);
    d.App()->ExecuteCommandNumber(ArchivoDatos::kComandaGuardarComo);
    d.After(100, [&](AppDriver& dd) {
      auto* page = dynamic_cast<TPageFileOpen*>(dd.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_TRUE(page->boxFile->visible);
      EXPECT_STREQ(page->txtFile->value.c_str(), "walks");
      page->txtFile->value = "copy";
      dd.Command("ok2");  // the type's extension is added
      EXPECT_STREQ(file->GetRuta().c_str(), (folder / "copy.json").c_str());
      EXPECT_TRUE(std::filesystem::exists(folder / "copy.json"));
      // Move the waypoint into the folder: the choice page lists where it may go.
      dd.App()->ExecuteCommandNumber(ArchivoDatos::kComandaMoverACarpeta);
      dd.After(100, [&](AppDriver& d3) {
        auto* choice = dynamic_cast<TPageInputOptionsBox*>(d3.UI()->GetTopPage());
        ASSERT_NE(choice, nullptr);
        auto* first = dynamic_cast<TVOZADEzarerElementRadioButton*>(choice->boxOptions->childElements.At(1));
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->label.c_str(), "copy/Done");  // the file took its new name
        first->Select();
        d3.Command("ok");
        TElementoGPS* done = file->Hijo(0);
        ASSERT_EQ(done->NumHijos(), 1);
        EXPECT_STREQ(done->Hijo(0)->GetNombre().c_str(), "Gate");
        EXPECT_EQ(TTablaLinksElemGPS::GetOtro(done->Hijo(0)), gate);
        EXPECT_TRUE(gate->EstaMuerto());
        reached = true;
      });
    });
  });
  EXPECT_TRUE(reached);
  EXPECT_TRUE(driver.JournalHas("EndFileOpen(true, \"" + (folder / "copy.json") + "\", 0)"));
  EXPECT_TRUE(driver.JournalHas("EndAskRadio(true, 0)"));
  EXPECT_TRUE(driver.JournalHas("moved Gate into Done"));
  EXPECT_TRUE(driver.JournalHas("callback DatosModif(Gate, 16)"));
}

// The main menu's "Open a file": a data file opens, draws and goes first in the recent files;
// a file the data tree holds already (however its path is written) is the tree's entry, loaded
// when it was not, never a second entry, and said to be open when it was; a map says why it
// does not open.
TEST(AppDataFiles, OpenAFileOpensADataFileOnceAndSaysWhyNot) {
  TempFolder home("home");
  const std::string docs = home / "Documents";
  std::filesystem::create_directory(docs);
  std::ofstream(docs + "/trip.json") << R"({"name": "Trip", "items": [{"kind": "waypoint", "name": "Gate",
                                           "point": [-28.0, 46.0]}]})";
  std::ofstream(docs + "/harbour.svg") << "<svg width=\"10\" height=\"10\"/>";
  ScopedEnvironment temporaryHome("HOME", home.path());
  struct Case {
    const char* row;
    int32_t moreFiles;    // data files in the data root after it, beyond those at the start
    const char* message;  // in the box that comes (null: none)
    const char* recent;   // first of the recent files after it
  };
  const std::vector<Case> cases = {
      {"trip.json", 1, nullptr, "trip.json"},
      {"walks.json", 1, nullptr, "harbour_walks.json"},
      {"walks.json", 1, "walks.json is open already", "harbour_walks.json"},
      // A map opens as a map (Data > Maps), not as a data file.
      {"harbour.svg", 1, nullptr, "harbour_walks.json"},
  };
  AppDriver driver;
  size_t done = 0;
  TManagerFiles* shipped = nullptr;
  int32_t before = 0;
  const auto files = [&driver]() {
    TElementoGPS* root = driver.App()->Engine().GetRaizDatos();
    int32_t n = 0;
    for (int32_t i = 0; i < root->NumHijos(); i++) n += dynamic_cast<TManagerFiles*>(root->Hijo(i)) ? 1 : 0;
    return n;
  };
  // Opens the file of case i through the menu's command and the file page, checks it, then
  // the next case.
  std::function<void(AppDriver&, size_t)> step = [&](AppDriver& d, size_t i) {
    if (i == cases.size()) {
      EXPECT_TRUE(shipped->GetActivo()) << "the tree's own entry is loaded and drawn";
      EXPECT_EQ(d.App()->Engine().Visor()->GetObjetoSeleccionado(), shipped);
      return;
    }
    d.App()->ExecuteCommandNumber(554);
    d.After(100, [&, i](AppDriver& d2) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.row);
      auto* page = dynamic_cast<TPageFileOpen*>(d2.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      DatafilesChoose(d2, page, c.row);
      d2.After(100, [&, i](AppDriver& d3) {
        const Case& c3 = cases[i];
        SCOPED_TRACE(c3.row);
        EXPECT_EQ(files(), before + c3.moreFiles);
        auto* box = dynamic_cast<TPageMessageBox*>(d3.UI()->GetTopPage());
        if (c3.message) {
          ASSERT_NE(box, nullptr);
          EXPECT_NE(std::string(box->text.c_str()).find(c3.message), std::string::npos) << box->text.c_str();
          DropTop(d3);
        } else {
          EXPECT_EQ(box, nullptr) << (box ? box->text.c_str() : "");
        }
        TConfigRecent& recent = d3.App()->Engine().Config().recientes;
        recent.ReadRecents();
        EXPECT_STREQ(TStringNomFitx(recent.Get(0).c_str()).nom_fitx_ext(), c3.recent);
        done++;
        step(d3, i + 1);
      });
    });
  };
  driver.Run("", [&](AppDriver& d) {
    TElementoGPS* root = d.App()->Engine().GetRaizDatos();
    for (int32_t i = 0; i < root->NumHijos(); i++)
      if (auto* f = dynamic_cast<TManagerFiles*>(root->Hijo(i)))
        if (std::string(f->GetRuta().nom_fitx_ext()) == "harbour_walks.json") shipped = f;
    ASSERT_NE(shipped, nullptr);
    ASSERT_FALSE(shipped->GetActivo());
    // The shipped file reached through another path (a link in the documents folder).
    std::filesystem::create_symlink(shipped->GetRuta().c_str(), docs + "/walks.json");
    before = files();
    d.App()->Engine().Config().recientes.SetRecents({});
    step(d, 0);
  });
  EXPECT_EQ(done, cases.size());
}
