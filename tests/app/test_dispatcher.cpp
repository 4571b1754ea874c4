// The command dispatcher through the application driver: the page of each command, its
// arguments, frame or stack, the copied result event and the result; the engine's commands,
// their result routing, refusals and the commands with rules of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "Dispatcher.h"
#include "offscreen/OffscreenBackend.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/Journal.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/map/PageShowInMap.h"
#include "pages/map/PageWhereIAm.h"
#include "pages/device/PageBlocker.h"
#include "pages/account/PageCredentials.h"
#include "pages/datafields/PageDestination3.h"
#include "pages/device/PageDevice.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/account/PageLoginPasswordInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/device/PageSatellites.h"
#include "pages/device/PageStatus.h"
#include "pages/device/PageUIEngineStatus.h"
#include "pages/viewers/PageWeather.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/menus/PageMenu.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"
#include "pages/places/PageMenuHistoric.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/places/PageMenuMyDestinationsManager.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISBdQuorv.h"
#include "pages/device/PageMenuSkinManager.h"
#include "pages/datafields/PagePolivalentData.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/datafields/PagePolivalentDataSelectorField.h"
#include "pages/places/PageRouteSimulator.h"
#include "pages/menus/PageToolbarButtonsSelector.h"
#include "pages/datafields/PageTriplog3.h"

namespace {
TElementoGPS* EngineCallsRoot(TOndrelApp* app) { return app->Engine().GetRaizDatos(); }
}  // namespace

TEST(AppDispatcher, CommandsOpenTheirPages) {
  // The engine answers no weather here, so the weather page stays the top page.
  AppDriver driver(R"({"commands": {"174": {"answer": 0}}})");
  driver.Run("", [](AppDriver& d) {
    struct Row {
      int32_t command;
      const char* parameter;
      std::string page;
      bool result;
    };
    DString chooseName, homeName;
    NomComanda(275, chooseName);
    NomComanda(279, homeName);
    const Row rows[] = {
        {147, "", "TPageMenuSkinManager", false},
        {174, "", "TPageWeather()", false},
        {188, "", "TPageWhereIAm", false},
        {193, "", "TPagePolivalentData(false, false)", true},
        {199, "", "TPageChooseLanguage()", false},
        {230, "3", "TPagePolivalentDataSelector(page 3)", false},
        {232, "", "TPageSatellites()", false},
        {272, "", "TPageMenuAddress(\"\", 0)", false},
        {278, "", "TPageMenuAddress(\"\", 1)", false},
        {273, "", "TPageMenuHistoric(0)", false},
        {274, "", "TPageMenuMyDestinations(0)", false},
        {275, "", std::string("TPageMenuChooseWithMap(\"") + chooseName.c_str() + "\", 0)", false},
        {279, "", std::string("TPageMenuChooseWithMap(\"") + homeName.c_str() + "\", 1)", false},
        {367, "", "TPageChooseLocation(\"\", 0, 0)", false},  // the set-home manager asks for the place at once
        {2519, "", "TPageMenuMyDestinationsManager(0)", false},
        {502, "saveAndQuit", "TPageInputSaveFiles(2)", false},
        {502, "saveAndClose", "TPageInputSaveFiles(1)", false},
        {503, "", "TPageInputSaveFiles(1)", false},
        {508, "", "TPageToolbarButtonsSelector", false},
        {546, "", "TPageKeysSelector()", false},
        {577, "", "TPageUIEngineStatus()", false},
        {600, "", "TPageStatus()", false},
        {615, "", "TPageStatus()", false},
        {616, "", "TPageTriplog3()", false},
        {617, "", "TPageDestination3()", false},
        {807, "", "TPageRouteSimulator()", true},
        {1504, "", "TPageHelpAbout", false},
        {2463, "cats", "TPageMenuPOIS(\"\", 4, \"\", \"cats\")", false},
        {2470, "", "TPageMenuGotoByCourseAndDistance(0)", false},
        {4500, "", "TPageCredentials()", false},
        {3001, "", "TPageMenu(3001)", false},
        {12, "", "TPageMenu(-1)", true},
        {3007, "", "TPageMenu(3007)", true},
    };
    MarkFirstElementModified(d);  // the save page stays open
    for (const Row& row : rows) {
      TVOZADEzarerCommand event(d.App()->MainPage(), "answer");
      EXPECT_EQ(d.App()->ExecuteCommandNumber(row.command, &event, -1, row.parameter), row.result) << row.command;
      EXPECT_EQ(TopPage(d), row.page) << row.command;
      if (row.command == 367) {
        auto* manager = dynamic_cast<TPageMenuMyDestinationsManager*>(d.UI()->pages.At(1));
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->mode, 1);
        EXPECT_STREQ(manager->resultEvent.name.c_str(), "answer");
        d.UI()->GetTopPage()->resultEvent = TVOZADEzarerCommand();  // the manager hears nothing of it
        DropTop(d);
        DropTop(d);
        EXPECT_EQ(d.UI()->pages.Count(), 1);
        continue;
      }
      TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
      if (row.command != 199 && row.command != 4500) {
        EXPECT_STREQ(top->resultEvent.name.c_str(), "answer") << row.command;
      }
      DropTop(d);
      EXPECT_EQ(d.UI()->pages.Count(), 1) << row.command;
    }
    // The extra arguments: 193's flags by presence, 2464's integers.
    d.App()->ExecuteCommandNumber(193, nullptr, -1, "", TExtraArg(0), TExtraArg("x"));
    EXPECT_EQ(TopPage(d), "TPagePolivalentData(true, true)");
    auto* data = dynamic_cast<TPagePolivalentData*>(d.UI()->GetTopPage());
    ASSERT_NE(data, nullptr);
    data->boxSlider->layoutCardIndex = 0;
    d.App()->ExecuteCommandNumber(193);  // on top: the view changes
    EXPECT_EQ(data->boxSlider->layoutCardIndex, 1);
    EXPECT_FALSE(data->closed);
    DropTop(d);
    d.App()->ExecuteCommandNumber(2464, nullptr, -1, "", TExtraArg(2), TExtraArg(7));
    EXPECT_EQ(TopPage(d), "TPagePolivalentDataSelectorField(2, 7)");
    DropTop(d);
    // In the frame: the page becomes the frame's child, not a stack page.
    auto* frame = new TVOZADEzarerElementBox();
    d.App()->MainPage()->AddChild(frame, nullptr, nullptr);
    d.App()->ExecuteCommandNumber(174, nullptr, -1, "", TExtraArg(), TExtraArg(), frame);
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    EXPECT_EQ(frame->childElements.Count(), 1);
    // The volume page takes the key.
    d.App()->ExecuteCommandNumber(2434);
    d.App()->ExecuteCommandNumber(2435);
    auto* volume = dynamic_cast<TPageVolume*>(d.UI()->GetTopPage());
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->autoClose);
    EXPECT_GE(d.JournalIndex("call SetSoundVolume("), 0);  // each key changed the volume
    EXPECT_EQ(d.UI()->pages.Count(), 2);
    DropTop(d);
    // Nothing at all for these numbers; the engine is not asked.
    for (int32_t n : {2522, 2540, 2541, 4523, 4524, 4525, 4526}) {
      EXPECT_FALSE(d.App()->ExecuteCommandNumber(n));
      EXPECT_FALSE(d.JournalHas("call PreCommandLog(" + std::to_string(n) + ", \"\") -> true\ncommand"));
    }
  });
}

TEST(AppDispatcher, ScreenLockCommands) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerWinCE* ui = d.UI();
    EXPECT_FALSE(d.App()->ExecuteCommandNumber(548));  // unlocked: no notice
    EXPECT_EQ(ui->pages.Count(), 1);
    d.App()->ExecuteCommandNumber(551, nullptr, -1, "", TExtraArg("Locked by the driver"));
    EXPECT_EQ(TopPage(d), "TPageBlocker(0, \"\", \"Locked by the driver\", \"\", \"\")");
    EXPECT_TRUE(ui->inputLocked);
    EXPECT_STREQ(ui->lockText.c_str(), "Locked by the driver");
    d.App()->ExecuteCommandNumber(548);  // a notice is already on top
    EXPECT_EQ(ui->pages.Count(), 2);
    d.After(1500, [](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->pages.Count(), 1);  // the notice closed itself
      dd.App()->ExecuteCommandNumber(548);
      EXPECT_EQ(TopPage(dd), "TPageBlocker(2, \"\", \"Locked by the driver\", \"\", \"\")");
      dd.App()->ExecuteCommandNumber(549);  // locked with the screen on: nothing
      EXPECT_FALSE(dd.UI()->screenOff);
      DropTop(dd);
      dd.App()->ExecuteCommandNumber(551);
      EXPECT_FALSE(dd.UI()->inputLocked);
      EXPECT_TRUE(dd.UI()->lockText.IsEmpty());
      DropTop(dd);
      dd.App()->ExecuteCommandNumber(549);
      EXPECT_TRUE(dd.UI()->screenOff);
      EXPECT_TRUE(dd.UI()->inputLocked);
      dd.App()->ExecuteCommandNumber(551);  // the screen is off: nothing
      EXPECT_EQ(dd.UI()->pages.Count(), 2);
      // 547 wakes: with the screen off it runs 549, which unlocks and lights the screen.
      dd.App()->ExecuteCommandNumber(547);
      EXPECT_FALSE(dd.UI()->screenOff);
      EXPECT_FALSE(dd.UI()->inputLocked);
    });
  });
}

TEST(AppDispatcher, MenuAndContextRulesOfCommand12) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* show = new TPageShowInMap(d.App(), static_cast<TElementoGPS*>(nullptr));
    d.UI()->ShowPage(show);
    EXPECT_TRUE(d.App()->ExecuteCommandNumber(12));
    EXPECT_TRUE(show->closed);  // "ok" closed it with its result
    EXPECT_TRUE(show->result);
    EXPECT_EQ(d.UI()->pages.Count(), 2);  // no menu
    // 3001 opens the menu over any stack whose bottom is the main page.
    EXPECT_FALSE(d.App()->ExecuteCommandNumber(3001));
    EXPECT_EQ(TopPage(d), "TPageMenu(3001)");
    DropTop(d);
    DropTop(d);
    // 11 cancels the top page.
    d.UI()->ShowPage(new TPageUIEngineStatus(d.App()));
    EXPECT_TRUE(d.App()->ExecuteCommandNumber(11));
    EXPECT_TRUE(d.UI()->GetTopPage()->closed);
  });
}

TEST(AppDispatcher, EngineCommandsResultRoutingAndRefusal) {
  AppDriver driver(R"({"commands": {"4242": {"answer": 1}, "4243": {"answer": 0}, "4244": {"refuse": true}}})");
  driver.Run("", [](AppDriver& d) {
    auto* sender = new TRecorderPage(d.App(), "pageSender");
    d.UI()->ShowPage(sender);
    // The sender on top: the answer reaches it at once.
    TVOZADEzarerCommand event(sender, "done");
    EXPECT_TRUE(d.App()->ExecuteCommandNumber(4242, &event));
    EXPECT_FALSE(d.App()->ExecuteCommandNumber(4243, &event));
    EXPECT_EQ(sender->received, (std::vector<std::string>{"done||0|null", "done||0|null"}));
    EXPECT_FALSE(event.handled);
    // The sender second from the top, under a page without return command: the answer
    // waits until that page closes.
    auto* upper = new TPageUIEngineStatus(d.App());
    d.UI()->ShowPage(upper);
    EXPECT_TRUE(d.App()->ExecuteCommandNumber(4242, &event));
    EXPECT_EQ(sender->received.size(), 2u);
    EXPECT_STREQ(upper->resultEvent.name.c_str(), "done");
    upper->ClosePage(true);
    d.After(200, [sender](AppDriver& dd) {
      EXPECT_EQ(sender->received.size(), 3u);
      // Refused by the engine's check: nothing runs.
      EXPECT_FALSE(dd.App()->ExecuteCommandNumber(4244));
      EXPECT_TRUE(dd.JournalHas("call PreCommandLog(4244, \"\") -> false"));
      // No viewer yet (before the engine start-up): the check is not asked, nothing runs.
      dd.App()->Engine().Config().listo = false;
      EXPECT_FALSE(dd.App()->ExecuteCommandNumber(4245));
      dd.App()->Engine().Config().listo = true;
      EXPECT_FALSE(dd.JournalHas("call PreCommandLog(4245"));
      dd.UI()->ClosePage(sender, false);
      delete sender;
    });
  });
}

TEST(AppDispatcher, LayoutFieldRemovalStorageAndSdCard) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->Engine().LayoutCampos().SetValorTexto("7,8;9,7");
    auto* sender = new TRecorderPage(d.App(), "pageSender");
    d.UI()->ShowPage(sender);
    TVOZADEzarerCommand event(sender, "removed");
    EXPECT_TRUE(d.App()->ExecuteCommandNumber(240, &event, -1, "", TExtraArg(), TExtraArg(7)));
    EXPECT_STREQ(d.App()->Engine().LayoutCampos().GetValor().c_str(), "8;9");
    // Every page heard of the change, then the sender got its answer.
    EXPECT_EQ(sender->received, (std::vector<std::string>{"zarnEngine_datosModificados||0|null", "removed||0|null"}));
    d.App()->ExecuteCommandNumber(2611, nullptr, -1, "", TExtraArg(0x8004));
    d.App()->ExecuteCommandNumber(2611, nullptr, -1, "", TExtraArg(0x8000));
    EXPECT_TRUE(d.JournalHas("call SD_Changed(true)"));
    EXPECT_TRUE(d.JournalHas("call SD_Changed(false)"));
    d.UI()->ClosePage(sender, false);
    delete sender;
  });
}

TEST(AppDispatcher, NoticesWaitNoticeScreenshotsAndQuit) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // 129: the wait notice is closed and deleted once the engine ran the command.
    TVOZADEzarerCommand event(d.App()->MainPage(), "night");
    d.App()->ExecuteCommandNumber(129, &event, -1, "1");
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 129"));
    EXPECT_TRUE(d.JournalHas("call ClearRasterCache"));
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    // 205: the translation is a format only for its "%s" or "%d".
    d.App()->ExecuteCommandNumber(205, nullptr, -1, "50%");
    auto* shared = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared->text.c_str(),
                 FormatTranslated(d.UI()->Translate("{R212}").c_str(), {"50%"}).c_str());
    DropTop(d);
    // 550: the first free name in the user files folder.
    const std::string folder = d.App()->Engine().Config().Carpetas()[0].c_str();
    std::ofstream(folder + "/screenshot-1.png") << "taken";
    d.App()->ExecuteCommandNumber(550);
    std::ifstream second(folder + "/screenshot-2.png");
    EXPECT_TRUE(second.good());
    EXPECT_TRUE(d.LogHas("ShowMessageBox "));
    DropTop(d);
    // 680: the low-space message with the parameter as text.
    d.App()->ExecuteCommandNumber(680, nullptr, -1, "Disk nearly full");
    auto* low = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(low, nullptr);
    EXPECT_STREQ(low->text.c_str(), "Disk nearly full");
    EXPECT_FALSE(low->answerThroughEngine);
    DropTop(d);
    // 183 without "force" asks; the yes command comes back with "force".
    d.App()->ExecuteCommandNumber(183);
    auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->style, 3);
    EXPECT_STREQ(question->yesCommand.c_str(), "ZarnEngCommand:183");
    EXPECT_STREQ(question->yesArgument.c_str(), "force");
    DropTop(d);
    // 506: the quit question (style 5); "yes" opens the save page in its save-and-quit mode,
    // whose end closes the question.
    d.App()->ExecuteCommandNumber(506);
    auto* quit = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->style, 5);
    d.App()->ExecuteCommandNumber(506);  // not twice
    EXPECT_EQ(d.UI()->pages.Count(), 2);
    MarkFirstElementModified(d);  // the save page stays open
    d.Command("yes");
    EXPECT_EQ(TopPage(d), "TPageInputSaveFiles(2)");
    d.Command("cancel");
    d.After(100, [](AppDriver& dd) { EXPECT_EQ(dd.UI()->pages.Count(), 1) << dd.PageStack(); });
  });
}

TEST(AppDispatcher, MoreRowsOfTheTable) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TOndrelApp* app = d.App();
    const std::string root = PointerText(EngineCallsRoot(app));
    struct Row {
      int32_t command;
      const char* parameter;
      std::string page;
    };
    const Row rows[] = {
        {126, "", "TPageArbolDeDatos(" + root + ", 0, null, 0, \"Data\", 1)"},
        {545, "p", "TPageLoginPasswordInputBox(\"p\")"},
        {671, "", "TPageBatteryLow()"},
        {2439, "", "TPageShutdown()"},
        {2634, "17", "TPagePolivalentDataSelector(single \"dataFields.elementTrack\")"},
        {2634, "26", "TPagePolivalentDataSelector(single \"dataFields.element\")"},
        {2634, "3", "TPagePolivalentDataSelector(single \"dataFields.elementOther\")"},
        {2465, "", "TPageMenuItinerary(list 1)"},
        {2528, "Noms de lieux IGN.vmap", "TPageMenuPOISBdQuorv(\"\", 0, \"Noms de lieux IGN.vmap\")"},
        {401, "", "TPagePolivalentDataSelector(single bar)"},
    };
    for (const Row& row : rows) {
      d.App()->ExecuteCommandNumber(row.command, nullptr, -1, row.parameter);
      EXPECT_EQ(TopPage(d), row.page) << row.command;
      if (row.command == 545) {
        // Closed from outside, the sign-in box leaves through the save page.
        EXPECT_STREQ(d.UI()->GetTopPage()->resultEvent.name.c_str(), "ZarnEngCommand:502,saveAndQuit");
      }
      DropTop(d);
    }
    EXPECT_LE(app->Engine().GetBrightness(), 50);  // 671 dims the screen
    EXPECT_TRUE(d.JournalHas("call PrepareItinerary"));
    // 2439 twice: the shutdown page is open once.
    d.App()->ExecuteCommandNumber(2439);
    d.App()->ExecuteCommandNumber(2439);
    d.After(200, [](AppDriver& dd) {
      EXPECT_EQ(dd.PageStack(), "TPageMain pagemain 0\nTPageShutdown pageshutdown 0\n");
      DropTop(dd);
      // 673: a ten-second notice whose answer leaves the program; 2445 asks the top page.
      dd.App()->ExecuteCommandNumber(673);
      auto* box = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->resultEvent.name.c_str(), "ZarnEngCommand:675");
      EXPECT_TRUE(dd.LogHas("seconds 10 flags 4096"));
      DropTop(dd);
      auto* page = new TRecorderPage(dd.App(), "pageRecorder");
      dd.UI()->ShowPage(page);
      dd.App()->ExecuteCommandNumber(2445);
      dd.App()->ExecuteCommandNumber(2447);
      EXPECT_EQ(page->received,
                (std::vector<std::string>{"showToolsMenu||0|null", "centerOrShowDataPage||0|null"}));
      dd.UI()->ClosePage(page, false);
      delete page;
      // 128 switches to full screen and back to the window it left, and the setting follows.
      TConfig& config = dd.App()->Engine().Config();
      const int32_t mode = dd.UI()->windowMode;
      EXPECT_NE(mode, 3);
      dd.App()->ExecuteCommandNumber(128);
      EXPECT_EQ(config.modoVentana.GetValor(), 3);
      EXPECT_EQ(dd.UI()->windowMode, 3);
      dd.App()->ExecuteCommandNumber(128);
      EXPECT_EQ(config.modoVentana.GetValor(), mode);
      EXPECT_EQ(dd.UI()->windowMode, mode);
      // 4700 blocks until its page answers; its result is the command's.
      dd.After(300, [](AppDriver& d3) { d3.Command("ok"); });
      EXPECT_TRUE(dd.App()->ExecuteCommandNumber(4700));
      // 3204: the friends notice refused ends the command.
      dd.After(300, [](AppDriver& d3) { d3.Command("cancel"); });
      dd.App()->ExecuteCommandNumber(3204, nullptr, -1, "1");
      EXPECT_FALSE(dd.JournalHas("viewer: friends operation"));
    });
  });
}

// The tree commands each open the engine's tree of their kind of element, titled with the
// command's name: the demo's waypoints, tracks, routes and points of interest (category folders
// that hold them), the whole data tree, and the photo set (the pictures of the waypoints). A tree whose folder was deleted opens empty.
TEST(AppDispatcher, TreeCommandsOpenTheirOwnTrees) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const TPueblo& town = d.App()->Engine().Pueblo();
    TElementoGPS* root = d.App()->Engine().GetRaizDatos();
    // The elements of the visible first-level rows of the tree on top.
    const auto firstLevel = [&d](TPageArbolDeDatos*& tree) {
      tree = dynamic_cast<TPageArbolDeDatos*>(d.UI()->GetTopPage());
      std::vector<TElementoGPS*> out;
      if (!tree) return out;
      for (int32_t i = 0; i < tree->lstItems->items.Count(); i++) {
        auto* row = static_cast<TTreeItem*>(tree->lstItems->items.At(i));
        if (row->visible && row->level == 0) out.push_back(row->Element());
      }
      return out;
    };
    struct Row {
      int32_t command;
      const char* title;
      TElementoGPS* folder;
      int32_t kind;  // of every first-level row; -1: the rows are the data root's children
    };
    const Row rows[] = {
        {405, "Waypoints tree", town.Balizas(), TElementoGPS::kTipoBaliza},
        {578, "Tracks tree", town.CarpetaTracks(), TElementoGPS::kTipoTrack},
        {702, "Routes tree", town.CarpetaRutas(), TElementoGPS::kTipoRuta},
        {2438, "Points of interest tree", town.POIs(), TElementoGPS::kTipoCategoria},
        {802, "Data tree", root, -1},
        {2302, "Photos", town.Fotos(), TElementoGPS::kTipoGenerico},
    };
    for (const Row& row : rows) {
      TVOZADEzarerCommand event(d.App()->MainPage(), "answer");
      EXPECT_FALSE(d.App()->ExecuteCommandNumber(row.command, &event));
      TPageArbolDeDatos* tree = nullptr;
      const std::vector<TElementoGPS*> elements = firstLevel(tree);
      ASSERT_NE(tree, nullptr) << row.command;
      EXPECT_EQ(TopPage(d), "TPageArbolDeDatos(" + PointerText(row.folder) + ", 0, null, 0, \"" + row.title + "\", 0)");
      EXPECT_STREQ(tree->resultEvent.name.c_str(), "answer") << row.command;
      EXPECT_STREQ(tree->lblTitle->label.c_str(), row.title);
      ASSERT_FALSE(elements.empty()) << row.command;
      if (row.kind >= 0) {
        EXPECT_EQ(static_cast<int32_t>(elements.size()), row.folder->NumHijos()) << row.command;
        for (TElementoGPS* e : elements) EXPECT_EQ(e->GetTipo(), row.kind) << row.command << " " << e->GetNombre().c_str();
      } else {
        std::vector<TElementoGPS*> children;
        for (int32_t i = 0; i < root->NumHijos(); i++) children.push_back(root->Hijo(i));
        EXPECT_EQ(elements, children);
        for (TElementoGPS* folder : {town.Balizas(), town.POIs(), town.CarpetaTracks(), town.CarpetaRutas()})
          EXPECT_NE(std::find(elements.begin(), elements.end(), folder), elements.end()) << folder->GetNombre().c_str();
      }
      if (row.command == 2302) {
        // The photo set is the engine's: a data change refreshes the tree, which stays open.
        TVOZADEzarerCommand changed(nullptr, "zarnEngine_datosModificados");
        tree->OnCommand(changed);
        EXPECT_FALSE(tree->closed);
        EXPECT_EQ(tree->lstItems->items.Count(), row.folder->NumHijos());
        EXPECT_STREQ(elements[0]->GetDescripcion().c_str(), "Lookout");
      }
      if (row.command == 2438) {
        // A category opens on its points of interest.
        tree->lstItems->selectedIndex = 0;
        TVOZADEzarerCommand expand(nullptr, "listBoxElementImageSelected");
        tree->OnCommand(expand);
        ASSERT_GT(tree->lstItems->items.Count(), static_cast<int32_t>(elements.size()));
        auto* poi = static_cast<TTreeItem*>(tree->lstItems->items.At(1));
        EXPECT_EQ(poi->level, 1);
        EXPECT_EQ(poi->Element()->GetTipo(), TElementoGPS::kTipoPOI);
      }
      DropTop(d);
    }
    // The routes folder deleted: its tree opens without rows (and without the folder).
    ASSERT_TRUE(d.App()->Engine().EliminaElemento(town.CarpetaRutas()));
    d.App()->ExecuteCommandNumber(702);
    TPageArbolDeDatos* tree = nullptr;
    EXPECT_TRUE(firstLevel(tree).empty());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root, nullptr);
    EXPECT_STREQ(tree->lblTitle->label.c_str(), "Routes tree");
    DropTop(d);
  });
}

// The screen-off lock has a way back on a desktop: the first click or key while the screen is
// off only wakes it (swallowed) and ends the lock; the next input works as usual.
TEST(AppScreenLock, AClickOrAKeyWakesTheScreenAndTheMenuOpensAfterIt) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "click");
    AppDriver driver;
    bool menuOpened = false;
    driver.Run("", [&](AppDriver& d) {
      d.App()->ExecuteCommandNumber(549);
      ASSERT_TRUE(d.UI()->screenOff);
      d.After(1500, [&](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->pages.Count(), 1) << d3.PageStack();
        if (byKey) {
          d3.Offscreen()->InjectKeyPress(0x71);  // F2 only wakes: no menu
        } else {
          d3.Offscreen()->InjectMouseMove(100, 100);
          d3.Offscreen()->InjectClick(100, 100);
        }
        d3.After(300, [&](AppDriver& d4) {
          EXPECT_FALSE(d4.UI()->screenOff);
          EXPECT_FALSE(d4.UI()->inputLocked);
          EXPECT_EQ(d4.PageStack().find("TPageMenu"), std::string::npos) << d4.PageStack();
          d4.After(1500, [&](AppDriver& d5) {  // the unlock notice has gone
            d5.Offscreen()->InjectKeyPress(0x71);
            d5.After(500, [&](AppDriver& d6) {
              menuOpened = d6.PageStack().find("TPageMenu") != std::string::npos;
              EXPECT_TRUE(menuOpened) << d6.PageStack();
            });
          });
        });
      });
    });
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(driver.JournalHas("call WakeUpClick -> true"));
  }
}
