// Recording a track as a user does, the whole program: the track tools start, pause, resume
// and stop it and say which of these it is doing; the recording is a track of the data tree
// from its start; the quit's save page offers it, and the next start has it with its length.
// A program that ends without its quit path leaves at most its last seconds unrecorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "elements/ElementListBox.h"
#include "engine/CopiasSinGuardar.h"
#include "engine/GrabadorTrack.h"
#include "engine/Propiedades.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/menus/PageToolsMenu.h"
#include "pages/TrackControls.h"

namespace {

constexpr int32_t kTrackTools = 3102;

TGrabadorTrack& Recorder(AppDriver& d) { return d.App()->Engine().Grabador(); }

// What the track tools show of recording: the recording entry's text and check, and each
// recording command's text and check ("Start recording+" for a checked one).
struct ToolsView {
  std::string entry;
  bool entryChecked = false;
  std::vector<std::string> commands;
};

// Opens the track tools (More > Track tools) and the recording entry's sub-list.
TPageToolsMenu* OpenRecordingTools(AppDriver& d) {
  d.App()->ExecuteCommandNumber(kTrackTools);
  auto* tools = dynamic_cast<TPageToolsMenu*>(d.UI()->GetTopPage());
  if (!tools) return nullptr;
  TVOZADEzarerElementListBox* items = tools->lstItems;
  int32_t row = -1;
  for (int32_t i = 0; items && i < items->items.Count(); i++)
    if (items->items.At(i)->moreItems && std::string(items->items.At(i)->text.c_str()).rfind("Recording", 0) == 0)
      row = i;
  if (row < 0) return nullptr;
  items->selectedIndex = row;
  d.Command("menuItemClicked");
  return tools->Panel() == 1 ? tools : nullptr;
}

ToolsView Look(AppDriver& d) {
  ToolsView view;
  TPageToolsMenu* tools = OpenRecordingTools(d);
  if (!tools) return view;
  for (int32_t i = 0; i < tools->lstItems->items.Count(); i++)
    if (tools->lstItems->items.At(i)->moreItems &&
        std::string(tools->lstItems->items.At(i)->text.c_str()).rfind("Recording", 0) == 0) {
      view.entry = tools->lstItems->items.At(i)->text.c_str();
      view.entryChecked = tools->lstItems->items.At(i)->checked;
    }
  for (int32_t i = 0; i < tools->lstSubItems->items.Count(); i++) {
    const auto* row = tools->lstSubItems->items.At(i);
    view.commands.push_back(std::string(row->text.c_str()) + (row->checked ? "+" : ""));
  }
  d.Command("cancel");
  d.Command("cancel");
  d.UI()->CloseMarkedPages(false);
  return view;
}

// Chooses a recording command in the track tools, as the user taps it: whether the tools took
// it (the command is posted; the page closes once it has run).
bool RecordingChoose(AppDriver& d, const char* command) {
  TPageToolsMenu* tools = OpenRecordingTools(d);
  if (!tools) return false;
  const int32_t row = RowWithText(tools->lstSubItems, command);
  if (row < 0) return false;
  ChooseMenuRow(d, tools->lstSubItems, row);
  return tools->closed || tools->toolPending;
}

std::vector<std::string> SaveRows(TPageInputSaveFiles* page) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < page->boxOptions->childElements.Count(); i++) {
    TVOZADEzarerElement* box = page->boxOptions->childElements.At(i);
    if (box != static_cast<TVOZADEzarerElement*>(page->chkTemplate)) rows.push_back(box->label.c_str());
  }
  return rows;
}

void RecordingCarryOver(const AppDriver& from, const AppDriver& to) {
  namespace fs = std::filesystem;
  if (fs::exists(from.AppData() + "/data"))
    fs::copy(from.AppData() + "/data", to.AppData() + "/data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

bool RecordingHasRow(TVOZADEzarerElementListBox* list, const std::string& start) {
  for (const std::string& text : RowTexts(list))
    if (text.rfind(start, 0) == 0) return true;
  return false;
}

// Chooses a row of the tools page's list shown (the main list, or the sub-list slid in).
bool RecordingChooseRow(AppDriver& d, TVOZADEzarerElementListBox* list, const std::string& text) {
  const int32_t row = RowWithText(list, text);
  if (row < 0) return false;
  ChooseMenuRow(d, list, row);
  return true;
}

// What a kill leaves of a run: its data folder, copied into the folder left once the writers
// have done what the seconds before the kill handed them.
void RecordingKilled(AppDriver& d, const std::string& left) {
  namespace fs = std::filesystem;
  Recorder(d).EsperaEscrituras();
  d.App()->Engine().CopiasSinGuardar().Espera();
  if (fs::exists(d.AppData() + "/data"))
    fs::copy(d.AppData() + "/data", left + "/data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The one recording renamed and coloured red on its properties page, which is left by its back
// button; the run is killed four seconds later (its data folder kept in left).
void RecordingRenamedThenKilled(AppDriver& d, const std::string& left) {
  const std::vector<TTrack*> recs = Recordings(d);
  ASSERT_EQ(recs.size(), 1u);
  TPageProperties3* page = props::Open(d, recs[0]);
  auto* name = dynamic_cast<TVOZADEzarerElementTextBox*>(props::Editor(page, "textbox:700"));
  ASSERT_NE(name, nullptr);
  name->value = "Morning commute";
  props::Raise(name, "textBoxValueChanged");
  // The rows are made again after a change: the colour's editor is looked up after it.
  auto* colour = dynamic_cast<TVOZADEzarerElementComboBox*>(props::Editor(page, "combobox:940"));
  ASSERT_NE(colour, nullptr);
  ASSERT_TRUE(props::Raise(colour, "fillElementFieldOptionsCombo"));
  colour->listBox->selectedIndex = 1;
  props::Raise(colour, "comboBoxValueChanged");
  props::Raise(page->editor->btnTitleOk, page->editor->btnTitleOk->onCommand.c_str());
  d.UI()->CloseMarkedPages(false);
  d.After(4000, [left](AppDriver& d2) { RecordingKilled(d2, left); });
}

}  // namespace

// More > Track tools > Track graph > Back leads back to the tools, and their Back to the map,
// which is as it was, without a selection (the red circle) that the tool needed.
TEST(AppRecording, ATrackToolLeavesNoSelectionOnTheMap) {
  for (const auto& size : {std::pair<int32_t, int32_t>{1280, 720}, {480, 800}}) {
    SCOPED_TRACE(size.first);
    AppDriver driver;
    driver.SetWindowSize(size.first, size.second);
    driver.Run("", [](AppDriver& d) {
      TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
      ASSERT_EQ(viewer->GetObjetoSeleccionado(), nullptr);
      d.App()->ExecuteCommandNumber(kTrackTools);
      TPageToolsMenu* tools = Top<TPageToolsMenu>(d);
      ASSERT_NE(tools, nullptr);
      ASSERT_TRUE(RecordingChooseRow(d, tools->lstItems, "Track graph"));
      d.After(300, [viewer](AppDriver& d2) {
        ASSERT_EQ(TopPage(d2).rfind("TPageTrackGraph", 0), 0u) << TopPage(d2);
        d2.Command("cancel");  // Back
        d2.After(300, [viewer](AppDriver& d3) {
          ASSERT_NE(OpenTop<TPageToolsMenu>(d3), nullptr) << TopPage(d3);
          d3.Command("cancel");  // Back
          d3.After(300, [viewer](AppDriver& d4) {
            EXPECT_EQ(d4.UI()->pages.Count(), 1) << TopPage(d4);
            EXPECT_EQ(viewer->GetObjetoSeleccionado(), nullptr) << "no selection left on the map";
          });
        });
      });
    });
  }
}

// While a track is recorded, the main menu's track tools are all about the track they name:
// with the recording selected in Data and the tree left with Cancel they are the recording's
// (its name, its Properties, its recording commands); the demo's track, reached through their
// "Tracks" entry, has no recording commands, and its own "Tracks" entry leads back.
TEST(AppRecording, TheTrackToolsActOnTheTrackTheyNameAndReachEveryTrack) {
  AppDriver driver;
  driver.SetWindowSize(1280, 720);
  driver.Run("", [](AppDriver& d) {
    ASSERT_TRUE(RecordingChoose(d, "Start recording"));
    d.After(2000, [](AppDriver& d2) {
      ASSERT_EQ(Recordings(d2).size(), 1u);
      TTrack* recording = Recordings(d2)[0];
      TElementoGPS* demo = d2.App()->Engine().Pueblo().Track();
      // Data > Tracks > the recording, then Cancel.
      auto* tree = new TPageArbolDeDatos(d2.App(), d2.App()->Engine().Pueblo().CarpetaTracks(), 0, nullptr, false,
                                         recording->GetNombre().c_str(), false);
      d2.UI()->ShowPage(tree);
      ASSERT_EQ(tree->SelectedRow()->Element(), recording);
      d2.Command("cancel");
      d2.UI()->CloseMarkedPages(false);
      d2.App()->ExecuteCommandNumber(kTrackTools);
      TPageToolsMenu* tools = Top<TPageToolsMenu>(d2);
      ASSERT_NE(tools, nullptr);
      EXPECT_EQ(tools->element, recording);
      EXPECT_STREQ(tools->commands.texto.c_str(), recording->GetNombre().c_str());
      EXPECT_TRUE(RecordingHasRow(tools->lstItems, "Recording: on"));
      EXPECT_TRUE(RecordingHasRow(tools->lstItems, "Stop the track"));
      EXPECT_TRUE(RecordingHasRow(tools->lstItems, "Properties"));
      ASSERT_TRUE(RecordingChooseRow(d2, tools->lstItems, "Tracks"));
      ASSERT_EQ(tools->Panel(), 1);
      const std::vector<std::string> others = RowTexts(tools->lstSubItems);
      EXPECT_EQ(others, (std::vector<std::string>{demo->GetNombre().c_str()}));
      ASSERT_TRUE(RecordingChooseRow(d2, tools->lstSubItems, demo->GetNombre().c_str()));
      d2.After(200, [recording, demo](AppDriver& d3) {
        TPageToolsMenu* demoTools = Top<TPageToolsMenu>(d3);
        ASSERT_NE(demoTools, nullptr) << TopPage(d3);
        EXPECT_EQ(demoTools->element, demo);
        EXPECT_EQ(d3.UI()->pages.Count(), 2) << "the recording's tools made way for the demo's";
        EXPECT_EQ(d3.App()->Engine().Visor()->GetObjetoSeleccionado(), nullptr);
        EXPECT_TRUE(RecordingHasRow(demoTools->lstItems, "Properties"));
        EXPECT_FALSE(RecordingHasRow(demoTools->lstItems, "Recording")) << "the recording is another track";
        EXPECT_FALSE(RecordingHasRow(demoTools->lstItems, "Stop the track"));
        ASSERT_TRUE(RecordingChooseRow(d3, demoTools->lstItems, "Tracks"));
        EXPECT_EQ(RowTexts(demoTools->lstSubItems),
                  (std::vector<std::string>{recording->GetNombre().c_str()}));
        d3.Command("cancel");
        d3.Command("cancel");
      });
    });
  });
}

TEST(AppRecording, ATrackRecordedThroughTheToolsIsOfferedOnQuitAndInTheTreeAfterARestart) {
  AppDriver first;
  first.SetWindowSize(1024, 600);
  std::string name;
  double length = 0;
  size_t points = 0;
  bool exited = false;
  first.Run("", [&](AppDriver& d) {
    // Nothing recorded: the track's recording entry only starts a new track, and says so (no
    // pause or stop that would read as this track being recorded).
    const ToolsView stopped = Look(d);
    EXPECT_EQ(stopped.entry, "Recording: new track");
    EXPECT_EQ(stopped.commands, (std::vector<std::string>{"Start recording"}));
    ASSERT_TRUE(RecordingChoose(d, "Start recording"));
    d.After(100, [&](AppDriver& d2) {
      ASSERT_EQ(Recordings(d2).size(), 1u) << "listed in the tree as soon as it starts";
      name = Recordings(d2)[0]->GetNombre().c_str();
      const ToolsView on = Look(d2);
      EXPECT_EQ(on.entry, "Recording: on");
      EXPECT_TRUE(on.entryChecked);
      EXPECT_EQ(on.commands, (std::vector<std::string>{"Start recording+", "Pause recording", "Stop recording"}));
      d2.After(40000, [&](AppDriver& d3) {
        ASSERT_TRUE(RecordingChoose(d3, "Pause recording"));
        d3.After(100, [&](AppDriver& d4) {
          const ToolsView paused = Look(d4);
          EXPECT_EQ(paused.entry, "Recording: paused");
          EXPECT_FALSE(paused.entryChecked);
          EXPECT_EQ(paused.commands,
                    (std::vector<std::string>{"Start recording", "Pause recording+", "Stop recording"}));
          ASSERT_TRUE(RecordingChoose(d4, "Pause recording"));
          d4.After(40000, [&](AppDriver& d5) {
            ASSERT_TRUE(RecordingChoose(d5, "Stop recording"));
            d5.After(100, [&](AppDriver& d6) {
              ASSERT_EQ(Recordings(d6).size(), 1u);
              TTrack* t = Recordings(d6)[0];
              points = t->Puntos().size();
              length = t->Longitud();
              EXPECT_GT(points, 100u);
              EXPECT_GT(length, 100.0);
              d6.App()->ExecuteCommandNumber(506);
              ASSERT_NE(dynamic_cast<TPageMessageBox*>(d6.UI()->GetTopPage()), nullptr);
              d6.Command("yes");
              d6.After(100, [&](AppDriver& d7) {
                TPageInputSaveFiles* save = Top<TPageInputSaveFiles>(d7);
                ASSERT_NE(save, nullptr) << "the recording awaits a save";
                EXPECT_EQ(SaveRows(save), (std::vector<std::string>{name}));
                d7.Command("yes");
                exited = d7.UI()->exiting;
              });
            });
          });
        });
      });
    });
  });
  EXPECT_TRUE(exited);
  EXPECT_FALSE(name.empty());

  AppDriver again;
  RecordingCarryOver(first, again);
  again.Run("", [&](AppDriver& d) {
    const std::vector<TTrack*> recs = Recordings(d);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]->GetNombre().c_str(), name);
    EXPECT_EQ(recs[0]->Puntos().size(), points);
    EXPECT_NEAR(recs[0]->Longitud(), length, 0.01);
    TValCampo shown;
    ASSERT_TRUE(recs[0]->ValorCampo(kCampoLongitud, shown, true));
    EXPECT_FALSE(shown.texto.IsEmpty());
    EXPECT_FALSE(recs[0]->GetModificado()) << "saved: nothing to ask at the next quit";
    size_t segments = 0;
    for (const TPuntoTrack& p : recs[0]->Puntos()) segments += p.tramo ? 1 : 0;
    EXPECT_GE(segments, 1u) << "the pause began a new segment";
  });
}

// Quit while a recording is still going on: what the save page lists is what it saves. A
// recording that has points is listed, saved and back after a restart; one that has no point yet
// has nothing to keep and is not offered (the quit then asks nothing more).
TEST(AppRecording, QuitWhileRecordingSavesEveryRecordingTheSavePageLists) {
  struct Case {
    const char* what;
    double recordMs;  // how long it records before the quit
    bool offered;
  };
  for (const Case& c : {Case{"no point yet", 1, false}, Case{"points", 30000, true}}) {
    SCOPED_TRACE(c.what);
    AppDriver first;
    first.SetWindowSize(1024, 600);
    std::string name;
    size_t points = 0;
    std::vector<std::string> listed;
    bool exited = false;
    first.Run("", [&](AppDriver& d) {
      ASSERT_TRUE(RecordingChoose(d, "Start recording"));
      d.After(c.recordMs, [&](AppDriver& d2) {
        ASSERT_EQ(Recordings(d2).size(), 1u);
        ASSERT_EQ(Recorder(d2).Estado(), 1) << "still recording at the quit";
        name = Recordings(d2)[0]->GetNombre().c_str();
        points = Recordings(d2)[0]->Puntos().size();
        ASSERT_EQ(points > 0, c.offered);
        d2.App()->ExecuteCommandNumber(506);
        d2.Command("yes");
        exited = d2.UI()->exiting;  // nothing to save: the program ends at once
        if (exited) return;
        d2.After(100, [&](AppDriver& d3) {
          if (TPageInputSaveFiles* save = Top<TPageInputSaveFiles>(d3)) {
            listed = SaveRows(save);
            d3.Command("yes");
          }
          exited = d3.UI()->exiting;
        });
      });
    });
    EXPECT_TRUE(exited);
    EXPECT_EQ(listed, c.offered ? std::vector<std::string>{name} : std::vector<std::string>{});
    AppDriver again;
    RecordingCarryOver(first, again);
    again.Run("", [&](AppDriver& d) {
      const std::vector<TTrack*> recs = Recordings(d);
      if (!c.offered) {
        EXPECT_TRUE(recs.empty());
        return;
      }
      ASSERT_EQ(recs.size(), 1u) << "the recording ticked on the save page is kept";
      EXPECT_EQ(recs[0]->GetNombre().c_str(), name);
      EXPECT_GE(recs[0]->Puntos().size(), points);
      EXPECT_FALSE(recs[0]->GetModificado());
    });
  }
}

// The program dropped while recording (the application-data folder taken as it is then, the
// quit path never run): the next start has the recording up to its last minute, still to be
// saved.
TEST(AppRecording, AProgramDroppedWhileRecordingKeepsAllButTheLastMinute) {
  namespace fs = std::filesystem;
  TempFolder left("killed");
  AppDriver first;
  size_t recorded = 0;
  std::string name;
  first.Run("", [&](AppDriver& d) {
    ASSERT_TRUE(RecordingChoose(d, "Start recording"));
    d.After(150000, [&](AppDriver& d2) {
      ASSERT_EQ(Recordings(d2).size(), 1u);
      name = Recordings(d2)[0]->GetNombre().c_str();
      recorded = Recordings(d2)[0]->Puntos().size();
      Recorder(d2).EsperaEscrituras();
      // What a kill leaves behind.
      fs::copy(d2.AppData() + "/data", left.path() + "/data", fs::copy_options::recursive);
    });
  });
  ASSERT_GT(recorded, 0u);
  AppDriver again;
  fs::copy(left.path() + "/data", again.AppData() + "/data", fs::copy_options::recursive);
  again.Run("", [&](AppDriver& d) {
    const std::vector<TTrack*> recs = Recordings(d);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]->GetNombre().c_str(), name);
    EXPECT_GT(recs[0]->Puntos().size(), 0u);
    EXPECT_LE(recs[0]->Puntos().size(), recorded);
    EXPECT_LE(recorded - recs[0]->Puntos().size(), 300u) << "at most a minute of points (5 a second) is lost";
    EXPECT_TRUE(recs[0]->GetModificado());
    VectorP<TElementoGPS> pending(0, 10, false);
    d.App()->Engine().Datos().GetElemParaGuardar(pending);
    EXPECT_GE(pending.Find(recs[0]), 0) << "offered on the save page";
    EXPECT_EQ(d.App()->Engine().Config().estadoGrabacionTrack.GetValor(), 0);
  });
}

// However a recording is started (the menu's "Record a track", the track tools, the recording
// controls of the data and status pages, a key the user bound to "Start recording"), a run
// killed after about half a minute (its folder taken as it is) leaves the recording to within
// ten seconds, and its first copy is written within seconds of the start: the next start has
// it, still to be saved, and says so once.
TEST(AppRecording, EveryWayOfStartingARecordingKeepsAllButItsLastSecondsThroughAKill) {
  namespace fs = std::filesystem;
  struct Case {
    const char* entry;
    void (*start)(AppDriver&);
  };
  const Case cases[] = {
      {"menu", [](AppDriver& d) { d.App()->ExecuteCommandNumber(202); }},
      {"track tools", [](AppDriver& d) { ASSERT_TRUE(RecordingChoose(d, "Start recording")); }},
      {"recording controls", [](AppDriver& d) { TTrackControls::Run(d.App(), "trackRecord"); }},
      {"key", [](AppDriver& d) { d.Offscreen()->InjectKeyPress(0x78); }},  // F9, bound below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TempFolder left("killed");
    AppDriver first;
    // The user's key map: F9 starts recording.
    {
      std::ifstream in(std::string(ONDREL_SOURCE_DIR) + "/symbols/keys/OlKeys_D.cxml");
      std::stringstream text;
      text << in.rdbuf();
      std::string keys = text.str();
      const std::string f2 = "key=\"113\"";
      const size_t at = keys.find("<keyDefinition " + f2);
      ASSERT_NE(at, std::string::npos);
      keys.insert(at, "<keyDefinition key=\"120\" key2=\"0\" when=\"press\" onlyInPages=\"*\" break=\"false\" "
                      "command=\"ZarnEngCommand:290\" comments=\"\" editable=\"true\" title=\"\" commandAux=\"\" />\n");
      std::ofstream(first.AppData() + "/OlKeys.cxml") << keys;
    }
    size_t early = 0, tenSecondsBefore = 0, atKill = 0;
    std::string name;
    first.Run("", [&](AppDriver& d) {
      c.start(d);
      d.After(3000, [&](AppDriver& d2) {
        ASSERT_EQ(Recordings(d2).size(), 1u) << "started";
        Recorder(d2).EsperaEscrituras();
        // The first seconds are already on disk.
        if (fs::exists(TGrabadorTrack::CarpetaCopias().c_str()))
          for (const auto& entry : fs::directory_iterator(TGrabadorTrack::CarpetaCopias().c_str()))
            early += entry.is_regular_file() ? 1 : 0;
        d2.After(20000, [&](AppDriver& d3) {
          tenSecondsBefore = Recordings(d3)[0]->Puntos().size();
          d3.After(10000, [&](AppDriver& d4) {
            name = Recordings(d4)[0]->GetNombre().c_str();
            atKill = Recordings(d4)[0]->Puntos().size();
            Recorder(d4).EsperaEscrituras();
            if (fs::exists(d4.AppData() + "/data"))
              fs::copy(d4.AppData() + "/data", left.path() + "/data", fs::copy_options::recursive);
          });
        });
      });
    });
    EXPECT_EQ(early, 1u) << "a copy within seconds of the start";
    ASSERT_GT(tenSecondsBefore, 0u);
    AppDriver again;
    if (fs::exists(left.path() + "/data"))
      fs::copy(left.path() + "/data", again.AppData() + "/data", fs::copy_options::recursive);
    std::vector<std::string> notices;
    again.Run("", [&](AppDriver& d) {
      const std::vector<TTrack*> recs = Recordings(d);
      ASSERT_EQ(recs.size(), 1u);
      EXPECT_EQ(recs[0]->GetNombre().c_str(), name);
      EXPECT_GE(recs[0]->Puntos().size(), tenSecondsBefore) << "at most ten seconds lost";
      EXPECT_LE(recs[0]->Puntos().size(), atKill);
      EXPECT_TRUE(recs[0]->GetModificado());
      d.After(500, [&](AppDriver& d2) {
        for (int32_t i = 0; i < d2.UI()->pages.Count(); i++)
          if (auto* box = dynamic_cast<TPageMessageBox*>(d2.UI()->pages.At(i))) notices.push_back(box->text.c_str());
      });
    });
    ASSERT_EQ(notices.size(), 1u) << "told once";
    EXPECT_EQ(notices[0], "Recording \"" + name +
                              "\" was recovered after the program ended without quitting: save it or delete it "
                              "(Data > Tracks).");
  }
}

// A recording renamed and recoloured on its properties page keeps its new name and colour
// through a kill a few seconds later, whether it was read back after an earlier kill or
// recorded and stopped in this run: the next start has it so, still to be saved.
TEST(AppRecording, ARecordingRenamedAndRecolouredKeepsBothThroughAKill) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool killedFirst;  // recorded, killed and read back before the edit; else stopped in the run
  };
  for (const Case& c : {Case{"read back after a kill", true}, Case{"stopped", false}}) {
    SCOPED_TRACE(c.what);
    TempFolder recorded("recorded"), edited("edited");
    AppDriver first;
    first.Run("", [&](AppDriver& d) {
      d.App()->ExecuteCommandNumber(202);
      d.After(10000, [&](AppDriver& d2) {
        if (c.killedFirst) {
          RecordingKilled(d2, recorded.path());
          return;
        }
        d2.App()->ExecuteCommandNumber(291);
        RecordingRenamedThenKilled(d2, edited.path());
      });
    });
    if (c.killedFirst) {
      AppDriver second;
      fs::copy(recorded.path() + "/data", second.AppData() + "/data", fs::copy_options::recursive);
      second.Run("", [&](AppDriver& d) {
        ASSERT_EQ(Recordings(d).size(), 1u) << "read back";
        RecordingRenamedThenKilled(d, edited.path());
      });
    }
    AppDriver next;
    ASSERT_TRUE(fs::exists(edited.path() + "/data"));
    fs::copy(edited.path() + "/data", next.AppData() + "/data", fs::copy_options::recursive);
    next.Run("", [&](AppDriver& d) {
      const std::vector<TTrack*> recs = Recordings(d);
      ASSERT_EQ(recs.size(), 1u);
      EXPECT_EQ(std::string(recs[0]->GetNombre().c_str()), "Morning commute");
      TValCampo colour;
      recs[0]->ValorCampo(kPropCampoColor, colour, true);
      EXPECT_EQ(std::string(colour.texto.c_str()), "Red");
      EXPECT_GT(recs[0]->Puntos().size(), 0u);
      VectorP<TElementoGPS> pending(0, 10, false);
      d.App()->Engine().Datos().GetElemParaGuardar(pending);
      EXPECT_GE(pending.Find(recs[0]), 0) << "still offered on the save page";
    });
  }
}

// A recording started while standing still has no point when it is stopped: it is taken out,
// and the user is told so (a recording with points is stopped without a word).
TEST(AppRecording, ARecordingOfNoPointSaysSoAtItsStop) {
  for (const double recordMs : {1.0, 5000.0}) {
    SCOPED_TRACE(recordMs);
    AppDriver driver;
    std::string told;
    size_t kept = 0;
    driver.Run("", [&](AppDriver& d) {
      d.App()->ExecuteCommandNumber(202);
      d.After(recordMs, [&](AppDriver& d2) {
        d2.App()->ExecuteCommandNumber(291);
        d2.After(300, [&](AppDriver& d3) {
          kept = Recordings(d3).size();
          if (auto* box = Top<TPageMessageBox>(d3)) told = box->text.c_str();
        });
      });
    });
    if (recordMs < 10) {
      EXPECT_EQ(kept, 0u);
      EXPECT_EQ(told, "Nothing was recorded: the position did not change while recording, so no track was kept.");
    } else {
      EXPECT_EQ(kept, 1u);
      EXPECT_EQ(told, "");
    }
  }
}

// The start with a recording read back from a run that ended without quitting and the tip of
// the start-up steps: one box at a time, the tip first and the recovery notice once the tip is
// closed.
TEST(AppRecording, TheRecoveryNoticeAndTheTipAreShownOneBoxAtATime) {
  namespace fs = std::filesystem;
  AppDriver driver(R"({"settings": {"startup.initialSteps": "stepShowPageAdvice", "advice.atStart": "true"}})");
  fs::create_directories(driver.AppData() + "/data/recording");
  std::ofstream(driver.AppData() + "/data/recording/track-20260101-120000.json")
      << R"({"name": "Morning drive", "items": [{"kind": "track", "name": "Morning drive", "colour": "#20A040",)"
      << R"( "points": [[-28.0, 46.0], [-28.001, 46.001], [-28.002, 46.002]]}]})";
  std::vector<std::string> atStart, afterTip;
  driver.Run("", [&](AppDriver& d) {
    d.After(1000, [&](AppDriver& d2) {
      for (int32_t i = 0; i < d2.UI()->pages.Count(); i++) {
        TVOZADEzarerElementPage* p = d2.UI()->pages.At(i);
        if (!p->closed && (dynamic_cast<TPageMessageBox*>(p) || DemangledName(typeid(*p)) == "TPageAdvice"))
          atStart.push_back(DemangledName(typeid(*p)));
      }
      d2.Command("ok");  // the tip's OK
      d2.After(1000, [&](AppDriver& d3) {
        for (int32_t i = 0; i < d3.UI()->pages.Count(); i++) {
          TVOZADEzarerElementPage* p = d3.UI()->pages.At(i);
          if (p->closed) continue;
          if (auto* box = dynamic_cast<TPageMessageBox*>(p))
            afterTip.push_back(box->text.c_str());
          else if (DemangledName(typeid(*p)) == "TPageAdvice")
            afterTip.push_back("TPageAdvice");
        }
      });
    });
  });
  ASSERT_EQ(atStart, std::vector<std::string>{"TPageAdvice"}) << "the tip alone";
  ASSERT_EQ(afterTip.size(), 1u);
  EXPECT_EQ(afterTip[0], "Recording \"Morning drive\" was recovered after the program ended without quitting: save it "
                         "or delete it (Data > Tracks).");
}
