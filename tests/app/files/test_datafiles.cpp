// The engine's data commands through the program: "open data file" opens the file chooser on
// the documents folder with the data-file types; the chosen file loads into the data root (a
// broken one is shown in a message box with its file, line and reason, and loads nothing).
// "save as" opens the chooser in save mode on the file's folder; "move to folder" asks for
// the folder with the choice page and reports the move for the tree's animation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestPages.h"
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

// HOME points at a temporary folder for the test (the documents folder lies below it).
class TemporaryHome {
 public:
  explicit TemporaryHome(const std::string& home) {
    const char* old = std::getenv("HOME");
    had_ = old != nullptr;
    old_ = old ? old : "";
    ::setenv("HOME", home.c_str(), 1);
  }
  ~TemporaryHome() {
    if (had_)
      ::setenv("HOME", old_.c_str(), 1);
    else
      ::unsetenv("HOME");
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::string Rows(const TVOZADEzarerElementListBox* list) {
  std::string out;
  for (int32_t i = 0; i < list->items.Count(); i++) {
    if (i > 0) out += ",";
    out += list->items.At(i)->text.c_str();
  }
  return out;
}

void Choose(AppDriver& d, TPageFileOpen* page, const char* row) {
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
  TemporaryHome temporaryHome(home.path());
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(ArchivoDatos::kComandaAbrir);
    d.After(100, [&](AppDriver& dd) {
      auto* page = dynamic_cast<TPageFileOpen*>(dd.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(Rows(page->cbbFileType->listBox), "Tracks and routes,All files");
      EXPECT_EQ(Rows(page->lstElements), "..,broken.json,trip.json");
      Choose(dd, page, "trip.json");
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
        Choose(d3, again, "broken.json");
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
