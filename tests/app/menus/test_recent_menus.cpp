// Two entries of the Options menu: "Recent files" says why it offers nothing before any data
// file was opened, then offers the files opened (newest first) and opens the one chosen, or
// says why it cannot; "Menus" switches the routing menus on and off, and the menu shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "common/TempFolder.h"
#include "controls/ElementRadioButton.h"
#include "elements/ElementBox.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "pages/dialogs/PageInputOptionsBox.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

// Falls back to a placeholder when the top page is no message box, so a search for the expected
// words fails and the assertion prints the reason instead of dereferencing null.
std::string TopMessage(AppDriver& d) {
  auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
  return box ? box->text.c_str() : "<no message box>";
}

// The data files loaded under the data root, by title.
std::vector<std::string> OpenFiles(AppDriver& d) {
  std::vector<std::string> names;
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  // A null root gives an empty list. Only direct children that are TManagerFiles count, in child
  // order, so the expected vectors below also fix the order of opening.
  for (int32_t i = 0; root && i < root->NumHijos(); i++)
    if (dynamic_cast<TManagerFiles*>(root->Hijo(i))) names.push_back(root->Hijo(i)->GetNombre().c_str());
  return names;
}

}  // namespace

// Each step runs inside the After callback of the one before, so the checks follow one another in
// time. The strings and the flag are captured by reference and must outlive Run.
TEST(AppRecentFiles, SaysWhyItIsEmptyThenOpensTheFileChosenOrSaysWhyNot) {
  TempFolder folder("recent");
  const std::string north = folder / "north.json";
  const std::string south = folder / "south.json";
  // The title inside the file differs from the file name, so a row label ("south.json") can't be
  // mistaken for the title of a loaded file ("South"). The temporary stream closes at the end of
  // the statement, which completes the file before it is opened.
  std::ofstream(north) << R"({"name": "North", "items": [{"kind": "waypoint", "name": "Cairn", "point": [-28.0, 46.0]}]})";
  std::ofstream(south) << R"({"name": "South", "items": [{"kind": "waypoint", "name": "Weir", "point": [-28.0, 45.9]}]})";
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TConfigRecent& recent = d.App()->Engine().Config().recientes;
    recent.SetRecents({});
    d.App()->ExecuteCommandNumber(ArchivoDatos::kComandaRecientes);
    d.After(100, [&](AppDriver& d2) {
      EXPECT_NE(TopMessage(d2).find("No data file has been opened yet"), std::string::npos) << TopMessage(d2);
      DropAll(d2);
      // South is put second, so choosing it must visibly reorder the list.
      recent.SetRecents({DString(north.c_str()), DString(south.c_str())});
      d2.App()->ExecuteCommandNumber(ArchivoDatos::kComandaRecientes);
      d2.After(100, [&](AppDriver& d3) {
        auto* choice = dynamic_cast<TPageInputOptionsBox*>(d3.UI()->GetTopPage());
        // A failed ASSERT leaves only this lambda; the later steps are then never scheduled and
        // reached stays false.
        ASSERT_NE(choice, nullptr);
        std::vector<std::string> labels;
        TVOZADEzarerElementRadioButton* southRow = nullptr;
        for (int32_t i = 0; i < choice->boxOptions->childElements.Count(); i++) {
          auto* row = dynamic_cast<TVOZADEzarerElementRadioButton*>(choice->boxOptions->childElements.At(i));
          // Children that are no radio buttons, or are hidden, are left out, so labels holds just
          // the rows on view.
          if (!row || !row->visible) continue;
          labels.push_back(row->label.c_str());
          if (row->label == "south.json") southRow = row;
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"north.json", "south.json"}));
        ASSERT_NE(southRow, nullptr);
        southRow->Select();
        d3.Command("ok");
        d3.After(100, [&](AppDriver& d4) {
          EXPECT_EQ(OpenFiles(d4), (std::vector<std::string>{"harbour_walks", "South"}));
          EXPECT_STREQ(recent.Get(0).c_str(), south.c_str()) << "the file opened goes first";
          // The menus' "open recent file n" opens the n-th of the list; an open file is said so.
          d4.App()->ExecuteCommandNumber(ArchivoDatos::kComandaReciente + 1);
          // The offset counts from zero: with the list now south, north, offset 1 is north. It is
          // checked without a wait, so the file must be loaded when the command returns.
          EXPECT_EQ(OpenFiles(d4), (std::vector<std::string>{"harbour_walks", "South", "North"}));
          // Opening north moved it to the front, so the same offset 1 now means south, which is
          // already loaded.
          d4.App()->ExecuteCommandNumber(ArchivoDatos::kComandaReciente + 1);
          d4.After(100, [&](AppDriver& d5) {
            EXPECT_NE(TopMessage(d5).find("south.json is open already"), std::string::npos) << TopMessage(d5);
            DropAll(d5);
            // Offset 5 is past the two entries; the message counts from one and so says 6.
            d5.App()->ExecuteCommandNumber(ArchivoDatos::kComandaReciente + 5);
            d5.After(100, [&](AppDriver& d6) {
              EXPECT_NE(TopMessage(d6).find("There is no recent file number 6."), std::string::npos)
                  << TopMessage(d6);
              EXPECT_EQ(OpenFiles(d6).size(), 3u);
              reached = true;
            });
          });
        });
      });
    });
  });
  // Catches a run that ended before the innermost step.
  EXPECT_TRUE(reached);
}

TEST(AppMenusEntry, SwitchesTheRoutingMenusOnAndOffExceptOnRoad) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    const char* routing = "Windows|WindowsMenus_Rtng";
    int32_t kind = 0, on = 0;
    uint8_t shown = 0, enabled = 0;
    d.App()->CommandState(566, routing, &kind, &on, &shown, &enabled);
    EXPECT_EQ(kind, 1) << "an on/off entry";
    EXPECT_EQ(on, 0);
    // Compares addresses, not contents: ListaMenu must return that very list of the engine.
    EXPECT_EQ(&engine.ListaMenu(), &engine.comandasMenuOffRoad);
    d.App()->ExecuteCommandNumber(566, nullptr, -1, routing);
    // The locals are a snapshot, so the state has to be queried again after each command.
    d.App()->CommandState(566, routing, &kind, &on, &shown, &enabled);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(&engine.ListaMenu(), &engine.comandasMenuRouting3);
    EXPECT_EQ(&engine.ListaToolbar(), &engine.comandasToolbarRouting3);
    // The same command with the same parameter switches back, so the off-road list must return.
    d.App()->ExecuteCommandNumber(566, nullptr, -1, routing);
    EXPECT_EQ(&engine.ListaMenu(), &engine.comandasMenuOffRoad);
    // On road the menus are the on-road mode's own: the entry is disabled.
    engine.Config().modoOnRoad.SetValor(1);
    d.App()->CommandState(566, routing, &kind, &on, &shown, &enabled);
    EXPECT_EQ(enabled, 0);
    engine.Config().modoOnRoad.SetValor(0);
  });
}
