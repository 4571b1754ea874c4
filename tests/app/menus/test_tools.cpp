// The tools menu (an element's tools as a list with a sliding sub-list, the chosen tool posted
// to the engine, command results handed to the page below, the quit confirmation) and the
// tool-bar buttons selector (rows in tool-bar order, hidden rows of commands no longer offered,
// checks, moves, keys, storing, the cancel question, the order read back at the next start).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "KeyCodes.h"
#include "AppTestPages.h"
#include "DibIGformat.h"
#include "FramePicture.h"
#include "WindowSizes.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "engine/Commands.h"
#include "engine/Elements.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/menus/PageMenu.h"
#include "pages/menus/PageToolbarButtonsSelector.h"
#include "pages/menus/PageToolsMenu.h"

namespace {

using Row = TVOZADEzarerElementListBox::ListBoxItem;

std::string ToolsName(int32_t n) {
  DString name;
  NomComanda(n, name);
  name.Primera_Letra_Mayusculas();
  return name.c_str();
}

// A recording page that the UI engine deletes, with the tools menu opened over it.
struct ToolsOverRecorder {
  TRecorderPage* below;
  TPageToolsMenu* tools;
};
ToolsOverRecorder OpenOverRecorder(AppDriver& d, TElementoGPS* element, int32_t flags = 0) {
  auto* below = new TRecorderPage(d.App(), "pageBelow");
  below->openerOwned = false;
  d.UI()->ShowPage(below);
  auto* tools = new TPageToolsMenu(d.App(), element, flags);
  d.UI()->ShowPage(tools);
  return {below, tools};
}

// The posted texts waiting in the UI engine's queue, posted again in order.
std::vector<std::string> PostedTexts(AppDriver& d) {
  std::vector<TVOZADEzarerCommand> records;
  TVOZADEzarerCommand record;
  while (d.UI()->PopPostedEvent(record)) records.push_back(record);
  std::vector<std::string> out;
  for (const auto& r : records) {
    out.push_back(r.name.c_str());
    d.UI()->PostEvent(r);
  }
  return out;
}

}  // namespace

// ---- Tools menu -------------------------------------------------------------------------------

TEST(AppToolsMenu, AnElementWithoutToolsClosesAtOnceWithFalse) {
  AppDriver driver;
  TElementoGPS settings(TElementoGPS::kTipoConfig, "Settings");
  driver.Run("", [&](AppDriver& d) {
    auto pages = OpenOverRecorder(d, &settings);
    pages.tools->resultEvent.name = "showToolsMenuEnd";
    EXPECT_TRUE(pages.tools->closed);
    EXPECT_FALSE(pages.tools->result);
    EXPECT_TRUE(d.JournalHas("call GetTools(Settings, 0) -> 0 entries"));
    TRecorderPage* below = pages.below;
    d.After(100, [below](AppDriver& dd) {
      EXPECT_EQ(TopPage(dd), "TRecorderPage()");
      EXPECT_EQ(below->received, (std::vector<std::string>{"showToolsMenuEnd||0|null"}));
    });
  });
}

TEST(AppToolsMenu, RowsSubListAndBackThenTheChosenToolIsPosted) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TTrack* track = d.App()->Engine().Pueblo().Track();
    SetCommandState(d, 123, 0, 0, true, false);  // a disabled tool
    auto pages = OpenOverRecorder(d, track, 1024);
    TPageToolsMenu* tools = pages.tools;
    ASSERT_FALSE(tools->closed);
    EXPECT_TRUE(d.JournalHas("call GetTools(Morning ride to the lighthouse, 1024) -> 6 entries"));
    EXPECT_STREQ(tools->lblElementTitle->label.c_str(), "Morning ride to the lighthouse");
    // The separator gives no row; the sub-list's entry ends in an arrow; nothing is selected.
    // While nothing is recorded the track's recording entry only starts a new track (no stop
    // of this track, which is not being recorded).
    TVOZADEzarerElementListBox* items = tools->lstItems;
    EXPECT_EQ(RowTexts(items),
              (std::vector<std::string>{ToolsName(755), ToolsName(123), ToolsName(151), "Recording: new track",
                                        "Delete"}));
    EXPECT_TRUE(items->items.At(3)->moreItems);
    EXPECT_FALSE(items->items.At(0)->moreItems);
    EXPECT_FALSE(items->items.At(1)->enabled);
    EXPECT_EQ(tools->Panel(), 0);
    // The page focuses its first element on load: the first enabled row is chosen, where
    // Return acts at once. Filled again without that, nothing is chosen.
    EXPECT_EQ(items->selectedIndex, 0);
    EXPECT_EQ(tools->focusedElement, items);
    tools->focusToFirstVisibleElementOnLoad = false;
    tools->FillRows(items, tools->menu.get());
    EXPECT_EQ(items->selectedIndex, -1);
    tools->focusToFirstVisibleElementOnLoad = true;
    tools->FillRows(items, tools->menu.get());
    EXPECT_EQ(items->selectedIndex, 0);
    // Down goes to the list of the panel shown, from wherever the focus is.
    bool handled = false, handled2 = false;
    tools->SetFocusedElement(tools->btnCancel);
    tools->OnKeyDown(40, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_EQ(items->selectedIndex, 2);  // the disabled row is passed over
    // The entry with a sub-list slides its rows in.
    items->selectedIndex = 3;
    d.Command("menuItemClicked");
    EXPECT_EQ(tools->Panel(), 1);
    TVOZADEzarerElementListBox* sub = tools->lstSubItems;
    EXPECT_EQ(RowTexts(sub), (std::vector<std::string>{ToolsName(290)}));
    // The viewer's state while nothing records: start is an on/off command that is off.
    EXPECT_TRUE(sub->items.At(0)->showCheck);
    EXPECT_FALSE(sub->items.At(0)->checked);
    EXPECT_TRUE(sub->items.At(0)->enabled);
    EXPECT_STREQ(tools->lblSubItemsTitle->label.c_str(), "Recording: new track");
    EXPECT_EQ(tools->focusedElement, sub);
    // "cancel" in the sub-list goes back to the main list.
    d.Command("cancel");
    EXPECT_FALSE(tools->closed);
    EXPECT_EQ(tools->Panel(), 0);
    EXPECT_EQ(tools->focusedElement, items);
    // Choosing a sub-command posts it; the page waits for it to run and then, as it opened
    // no page, closes with true.
    tools->openerOwned = true;  // kept, to be read once it has closed
    d.Command("menuItemClicked");
    sub->selectedIndex = 0;
    d.Command("menuItemClicked");
    EXPECT_FALSE(tools->closed);
    EXPECT_EQ(PostedTexts(d), (std::vector<std::string>{"ZarnEngCommand:290", "toolRan"}));
    d.After(100, [tools](AppDriver& dd) {
      EXPECT_TRUE(dd.JournalHas("app ExecuteCommand 290"));
      EXPECT_EQ(TopPage(dd), "TRecorderPage()");
      EXPECT_TRUE(tools->closed);
      EXPECT_TRUE(tools->result);
      delete tools;
    });
  });
}

TEST(AppToolsMenu, ThePostedToolCarriesItsParameterAndCancelClosesWithFalse) {
  AppDriver driver;
  TElementoGPS poi(TElementoGPS::kTipoPOI, "Harbour caf\xC3\xA9");
  driver.Run("", [&](AppDriver& d) {
    auto pages = OpenOverRecorder(d, &poi);
    TPageToolsMenu* tools = pages.tools;
    const int32_t row = RowWithText(tools->lstItems, ToolsName(150));
    ASSERT_GE(row, 0);
    tools->lstItems->selectedIndex = row;
    tools->openerOwned = true;  // kept, to be read once it has closed
    d.Command("menuItemClicked");
    EXPECT_EQ(PostedTexts(d), (std::vector<std::string>{"ZarnEngCommand:150,-2", "toolRan"}));
    d.After(100, [&poi, tools](AppDriver& dd) {
      EXPECT_TRUE(dd.JournalHas("app ExecuteCommand 150"));
      EXPECT_TRUE(tools->closed);
      EXPECT_TRUE(tools->result);
      delete tools;
      // "cancel" on the main list closes with false and posts nothing.
      auto* again = new TPageToolsMenu(dd.App(), &poi, 0);
      dd.UI()->ShowPage(again);
      dd.Command("cancel");
      EXPECT_TRUE(again->closed);
      EXPECT_FALSE(again->result);
      EXPECT_EQ(dd.UI()->GetPostedEventCount(), 0);
    });
  });
}

TEST(AppToolsMenu, AHostThatTakesTheToolKeepsItFromTheEngine) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    for (bool hostTakes : {true, false}) {
      auto* host = new TRecorderPage(d.App(), "pageHost");
      host->openerOwned = false;
      host->handles = hostTakes;
      d.UI()->ShowPage(host);
      auto* frame = new TVOZADEzarerElementBox();
      host->AddChild(frame, nullptr, nullptr);
      auto* tools = new TPageToolsMenu(d.App(), d.App()->Engine().Pueblo().Track(), 0);
      d.UI()->ShowPage(tools, frame);
      tools->lstItems->selectedIndex = 0;  // the track graph
      TVOZADEzarerCommand choose(nullptr, "menuItemClicked");
      tools->OnCommand(choose);
      ASSERT_FALSE(host->received.empty()) << hostTakes;
      // The tool chosen (a run selects the track, which the pages hear of after it).
      EXPECT_NE(std::find(host->received.begin(), host->received.end(), "toolsMenuItemClicked||0|null"),
                host->received.end())
          << hostTakes;
      EXPECT_EQ(PostedTexts(d), hostTakes ? std::vector<std::string>{}
                                          : std::vector<std::string>{"ZarnEngCommand:755"})
          << hostTakes;
      d.UI()->ClosePage(host, true);
    }
  });
}

TEST(AppToolsMenu, ResultsReachThePageBelowAndQuitAsksTheViewer) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto pages = OpenOverRecorder(d, d.App()->Engine().Pueblo().Track());
    TPageToolsMenu* tools = pages.tools;
    TRecorderPage* below = pages.below;
    // Without a command record: not taken, and nobody else hears it.
    TVOZADEzarerCommand plain(nullptr, "somethingElse");
    tools->OnCommand(plain);
    EXPECT_FALSE(plain.handled);
    EXPECT_TRUE(below->received.empty());
    // A command that did not succeed keeps the page; the page below hears it.
    TItemComanda properties(151), quit(506);
    TVOZADEzarerCommand failed(tools, "toolsMenuItemClickedEnd", &properties);
    failed.handled = false;
    tools->OnCommand(failed);
    EXPECT_TRUE(failed.handled);
    EXPECT_FALSE(tools->closed);
    EXPECT_EQ(below->received, (std::vector<std::string>{"toolsMenuItemClickedEnd||0|object"}));
    // Quit refused by the viewer: the page stays, nothing is logged.
    d.App()->MapViewer()->Visor()->FijaConfirmaSalida(false);
    TVOZADEzarerCommand refused(tools, "toolsMenuItemClickedEnd", &quit);
    tools->OnCommand(refused);
    EXPECT_TRUE(d.JournalHas("viewer: confirm exit(1) -> false"));
    EXPECT_FALSE(tools->closed);
    EXPECT_FALSE(d.UI()->exiting);
    EXPECT_EQ(below->received.size(), 2u);
    // Quit agreed: logged, the UI engine exits and the page closes with true.
    d.App()->MapViewer()->Visor()->FijaConfirmaSalida(true);
    TVOZADEzarerCommand agreed(tools, "toolsMenuItemClickedEnd", &quit);
    tools->OnCommand(agreed);
    EXPECT_TRUE(d.UI()->exiting);
    EXPECT_TRUE(tools->closed);
    EXPECT_TRUE(tools->result);
    EXPECT_EQ(below->received.size(), 3u);
  });
  EXPECT_TRUE(driver.LogHas("----> SHUTDOWN TPageContextMenu::OnLoad"));
}

TEST(AppToolsMenu, AnyOtherSucceededCommandClosesWithTrue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // In a right-to-left language the sub-list's title runs from the right.
    d.UI()->configuration.rightToLeft = true;
    auto pages = OpenOverRecorder(d, d.App()->Engine().Pueblo().Track());
    d.UI()->configuration.rightToLeft = false;
    EXPECT_EQ(pages.tools->boxSubItemsTitle->layout, TVOZADEzarerBoxLayout::HorizontalInverted);
    TItemComanda properties(151);
    TVOZADEzarerCommand done(pages.tools, "toolsMenuItemClickedEnd", &properties);
    pages.tools->OnCommand(done);
    EXPECT_TRUE(pages.tools->closed);
    EXPECT_TRUE(pages.tools->result);
    EXPECT_EQ(pages.below->received, (std::vector<std::string>{"toolsMenuItemClickedEnd||0|object"}));
    EXPECT_FALSE(d.LogHas("SHUTDOWN"));
    // Another answered event with an object closes the page too; its object is not read as a
    // command entry.
    auto* again = new TPageToolsMenu(d.App(), d.App()->Engine().Pueblo().Track(), 0);
    d.UI()->ShowPage(again);
    TVOZADEzarerCommand other(nullptr, "someResult", d.App()->Engine().Pueblo().Track());
    again->OnCommand(other);
    EXPECT_TRUE(again->closed);
    EXPECT_TRUE(again->result);
    EXPECT_TRUE(other.handled);
  });
}

TEST(AppToolsMenu, BadToolListsGiveTheirDefinedResults) {
  // Kind 26 (a category) gets tools of its own here: a command without a name, an entry whose
  // sub-command has a sub-list of its own, and tools the state query hides.
  TVectorComandas odd;
  odd.Add(new TItemComanda(99999));
  auto* nested = new TItemComanda(3104);
  nested->subLista = new TVectorComandas();
  auto* inner = new TItemComanda(202);
  inner->subLista = new TVectorComandas();
  inner->subLista->Add(new TItemComanda(290));
  nested->subLista->Add(inner);
  nested->subLista->Add(new TItemComanda(1504));
  odd.Add(nested);
  odd.Add(new TItemComanda(10));
  odd.Add(new TItemComanda(3103));
  TElementoGPS unnamed(TElementoGPS::kTipoCategoria, "");
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TCatalogoComandas::Global().PonHerramientas("26", odd);
    SetCommandState(d, 3103, 0, 0, false, true);
    auto pages = OpenOverRecorder(d, &unnamed);
    TPageToolsMenu* tools = pages.tools;
    ASSERT_FALSE(tools->closed);
    EXPECT_STREQ(tools->lblElementTitle->label.c_str(), "");
    // The nameless command shows the engine's stand-in name; the hidden one gives no row.
    EXPECT_EQ(RowTexts(tools->lstItems), (std::vector<std::string>{"Command 99999", ToolsName(3104)}));
    // A sub-command with its own sub-list cannot be chosen: nothing happens.
    tools->lstItems->selectedIndex = 1;
    d.Command("menuItemClicked");
    ASSERT_EQ(tools->Panel(), 1);
    EXPECT_EQ(RowTexts(tools->lstSubItems), (std::vector<std::string>{ToolsName(202), ToolsName(1504)}));
    EXPECT_TRUE(tools->lstSubItems->items.At(0)->moreItems);
    // The arrow keys go to the sub-list now, wherever the focus is.
    tools->lstSubItems->selectedIndex = 0;
    tools->SetFocusedElement(tools->btnCancel);
    bool handled = false, handled2 = false;
    tools->OnKeyDown(40, handled, handled2);
    EXPECT_EQ(tools->lstSubItems->selectedIndex, 1);
    EXPECT_EQ(tools->lstItems->selectedIndex, 1);
    tools->lstSubItems->selectedIndex = 0;
    d.Command("menuItemClicked");
    EXPECT_FALSE(tools->closed);
    EXPECT_EQ(d.UI()->GetPostedEventCount(), 0);
    // No row selected: nothing either.
    tools->lstSubItems->selectedIndex = -1;
    d.Command("menuItemClicked");
    EXPECT_FALSE(tools->closed);
    // Every tool hidden: an empty list that still hands the arrow keys back without looping.
    d.Command("cancel");
    SetCommandState(d, 99999, 0, 0, false, true);
    SetCommandState(d, 3104, 0, 0, false, true);
    tools->Reload();
    EXPECT_EQ(tools->lstItems->items.Count(), 0);
    tools->OnKeyDown(38, handled, handled2);
    tools->lstItems->selectedIndex = -1;
    d.Command("menuItemClicked");
    EXPECT_FALSE(tools->closed);
  });
}

// ---- Tool-bar buttons selector ----------------------------------------------------------------

namespace {

// What a row shows: "<command> <checked|unchecked> [hidden] [up] [down]".
std::string ToolsRowText(TVOZADEzarerElement* row) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(row);
  auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(box->FindById("chkElement", false));
  std::string out = std::to_string(row->tagValue) + (check->checked ? " checked" : " unchecked");
  if (!row->visible) out += " hidden";
  if (box->FindById("btnMoveUp", false)->visible) out += " up";
  if (box->FindById("btnMoveDown", false)->visible) out += " down";
  return out;
}

std::vector<std::string> ToolsRows(TPageToolbarButtonsSelector* page) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < page->boxElements->childElements.Count(); i++)
    out.push_back(ToolsRowText(page->boxElements->childElements.At(i)));
  return out;
}

std::vector<int32_t> Chosen(TPageToolbarButtonsSelector* page) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < page->chosenCommands.Count(); i++) out.push_back(*page->chosenCommands.At(i));
  return out;
}

std::vector<int32_t> ToolBar(AppDriver& d) {
  std::vector<int32_t> out;
  TVectorComandas& list = d.App()->Engine().ListaToolbar();
  for (int32_t i = 0; i < list.Count(); i++) out.push_back(list.At(i)->comanda);
  return out;
}

// The commands of the map page's tool-bar buttons as the bar shows them, left to right.
std::vector<int32_t> MapBar(AppDriver& d) {
  std::vector<int32_t> out;
  TVOZADEzarerElementBox* bar = d.App()->MainPage()->mapPage->tlbMainToolBar;
  for (int32_t i = 0; i < bar->childElements.Count(); i++)
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(bar->childElements.At(i)))
      if (item->commandItem) out.push_back(static_cast<TItemComanda*>(item->commandItem)->comanda);
  return out;
}

TVOZADEzarerElement* ToolsRowPart(TPageToolbarButtonsSelector* page, int32_t row, const char* id) {
  return dynamic_cast<TVOZADEzarerElementBox*>(page->boxElements->childElements.At(row))->FindById(id, false);
}

TPageToolbarButtonsSelector* OpenSelector(AppDriver& d) {
  auto* page = new TPageToolbarButtonsSelector(d.App());
  d.UI()->ShowPage(page);
  return page;
}

// Runs the program in a window of width x height, opens the selector and, once it is laid
// out, runs step on it.
void WithSelectorShown(int32_t width, int32_t height,
                       const std::function<void(AppDriver&, TPageToolbarButtonsSelector*)>& step) {
  AppDriver driver;
  driver.SetWindowSize(width, height);
  driver.Run("", [&step](AppDriver& d) {
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    d.After(200, [page, &step](AppDriver& dd) { step(dd, page); });
  });
}

}  // namespace

// The rows run as the map's bar shows its buttons, left to right (the bar shows its list from
// the last entry on the left), and the title names the mode whose bar they are. Every button of
// the shipped on-road bar has its row (Stop navigation too), so each can be removed or moved.
TEST(AppToolbarSelector, RowsFollowTheBarFromLeftToRightAndHideWhatIsNoLongerOffered) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.Run("", [](AppDriver& d) {
    EXPECT_EQ(ToolBar(d), (std::vector<int32_t>{101, 102, 2512, 269, 276, 235, 12}));
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{12, 235, 276, 269, 2512, 102, 101}));
    EXPECT_EQ(Chosen(page), MapBar(d));
    EXPECT_STREQ(page->FindById("lblTitle", true)->label.c_str(), "Tool-bar buttons: On road");
    VectorS<TComandasVelmora> offered;
    Set_Comandas_Disponibles_ToolBar_Ondrel_2(offered);
    std::vector<std::string> expected{"12 checked down",     "235 checked up down",  "276 checked up down",
                                      "269 checked up down", "2512 checked up down", "102 checked up down",
                                      "101 checked up"};
    for (int32_t i = 0; i < offered.Count(); i++) {
      const int32_t n = *offered.At(i);
      if (n != 101 && n != 102 && n != 2512 && n != 269 && n != 276 && n != 235 && n != 12)
        expected.push_back(std::to_string(n) + " unchecked");
    }
    EXPECT_EQ(ToolsRows(page), expected);
    // Labels are the commands' names; the check boxes' commands follow their state.
    auto* first = dynamic_cast<TVOZADEzarerElementCheckBox*>(ToolsRowPart(page, 0, "chkElement"));
    DString name;
    NomComanda(12, name);
    EXPECT_STREQ(first->label.c_str(), name.c_str());
    EXPECT_STREQ(first->onCommand.c_str(), "fieldUnchecked");
    EXPECT_STREQ(ToolsRowPart(page, 7, "chkElement")->onCommand.c_str(), "fieldChecked");
    EXPECT_EQ(ToolsRowPart(page, 0, "btnMoveDown")->tagValue, 12);
    EXPECT_FALSE(page->boxElementTemplate->visible);
    // Stop navigation leaves the bar like any other button.
    Send(page, "fieldUnchecked", "", ToolsRowPart(page, 1, "chkElement"));
    d.Command("ok");
    EXPECT_EQ(ToolBar(d), (std::vector<int32_t>{101, 102, 2512, 269, 276, 12}));
  });
  // A chosen command the engine no longer offers (Properties) keeps its place, hidden, also
  // when another one moves past it.
  AppDriver again;
  again.Run("", [](AppDriver& d) {
    TVectorComandas& list = d.App()->Engine().ListaToolbar();
    list.Vacia();
    for (int32_t n : {101, 151, 12}) list.Anyade_Comanda(n, false, nullptr, nullptr, nullptr, -1, false);
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    const std::vector<std::string> rows = ToolsRows(page);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
              (std::vector<std::string>{"12 checked down", "151 checked hidden", "101 checked up"}));
    Send(page, "moveDown", "", ToolsRowPart(page, 0, "btnMoveDown"));
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{101, 151, 12}));
    EXPECT_TRUE(page->modified);
  });
}

TEST(AppToolbarSelector, ChecksMovesAndKeys) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // A tool-bar list holding one command twice (the bar shows it from the right end).
    TVectorComandas& list = d.App()->Engine().ListaToolbar();
    list.Vacia();
    for (int32_t n : {269, 101, 102, 101}) list.Anyade_Comanda(n, false, nullptr, nullptr, nullptr, -1, false);
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    EXPECT_FALSE(page->modified);
    EXPECT_EQ(ToolsRows(page)[2], "101 checked up down");
    // Unchecking either row takes both off the bar; both rows stay where they are, and so
    // does the focus.
    Send(page, "fieldUnchecked", "", ToolsRowPart(page, 2, "chkElement"));
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 269}));
    EXPECT_TRUE(page->modified);
    EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 2, "chkElement"));
    const std::vector<std::string> rows = ToolsRows(page);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"101 unchecked", "102 checked down", "101 unchecked", "269 checked up"}));
    // Up on the first and down on the last change nothing.
    Send(page, "moveUp", "", ToolsRowPart(page, 1, "btnMoveUp"));
    Send(page, "moveDown", "", ToolsRowPart(page, 3, "btnMoveDown"));
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 269}));
    // Checking a row puts its command on the bar at the row's place among the chosen rows; a
    // row below them all comes last.
    Send(page, "fieldChecked", "", ToolsRowPart(page, 2, "chkElement"));
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 101, 269}));
    EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 2, "chkElement"));
    int32_t row193 = -1;
    for (int32_t i = 0; i < page->boxElements->childElements.Count(); i++)
      if (page->boxElements->childElements.At(i)->tagValue == 193) row193 = i;
    ASSERT_GE(row193, 4);
    Send(page, "fieldChecked", "", ToolsRowPart(page, row193, "chkElement"));
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 101, 269, 193}));
    Send(page, "fieldUnchecked", "", ToolsRowPart(page, row193, "chkElement"));
    page->SetFocusedElement(ToolsRowPart(page, 2, "chkElement"), true);
    // The arrows move the focus, never a row: Right from a focused check box goes to its row's
    // move buttons, Left back to it.
    bool handled = false, handled2 = false;
    page->OnKeyDown(39, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 101, 269}));
    EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 2, "btnMoveUp"));
    page->OnKeyDown(37, handled, handled2);
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 101, 269}));
    EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 2, "chkElement"));
    page->OnKeyDown(37, handled, handled2);
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 101, 269}));
    // The move buttons move the row past the next chosen row; the focus follows it onto the
    // arrow that moved it, or, the row first or last of the chosen now, onto its other arrow.
    Send(page, "moveUp", "", ToolsRowPart(page, 2, "btnMoveUp"));
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{101, 102, 269}));
    EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 1, "btnMoveDown"));
    Send(page, "moveDown", "", ToolsRowPart(page, 1, "btnMoveDown"));
    Send(page, "moveDown", "", ToolsRowPart(page, 2, "btnMoveDown"));  // and on to the last place
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{102, 269, 101}));
    EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 3, "btnMoveUp"));
    // Nothing was stored yet.
    EXPECT_EQ(ToolBar(d), (std::vector<int32_t>{269, 101, 102, 101}));
  });
}

// "Reset" asks whether the tool bar should get the buttons Ondrel ships with; "yes" shows them
// (ticked, in the shipped order), "no" keeps the rows; only "ok" stores.
TEST(AppToolbarSelector, ResetPutsTheShippedButtonsIntoTheRows) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    static const std::vector<int32_t> shipped{101, 102, 2512, 269, 129, 193, 202, 12};
    static const std::vector<int32_t> shippedRows(shipped.rbegin(), shipped.rend());
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    page->openerOwned = true;
    ASSERT_EQ(Chosen(page), shippedRows);
    Send(page, "fieldUnchecked", "", ToolsRowPart(page, 0, "chkElement"));  // the leftmost
    Send(page, "moveUp", "", ToolsRowPart(page, 2, "btnMoveUp"));
    const std::vector<int32_t> changed = Chosen(page);
    // Asks, in words about the tool bar; answered with the button.
    const auto ask = [](AppDriver& dd, const char* answer) {
      dd.Command("reset");
      auto* box = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->text.c_str(), dd.UI()->Translate("{H2040}").c_str());
      EXPECT_EQ(box->style, 3);
      dd.Command(answer);
    };
    ask(d, "no");
    d.After(50, [page, changed, ask](AppDriver& d2) {
      EXPECT_EQ(Chosen(page), changed);
      ask(d2, "yes");
      d2.After(50, [page](AppDriver& d3) {
        EXPECT_EQ(Chosen(page), shippedRows);
        EXPECT_EQ(ToolsRows(page)[0], "12 checked down");
        EXPECT_TRUE(page->modified);
        EXPECT_FALSE(d3.JournalHas("app ExecuteCommand 612"));
        EXPECT_EQ(ToolBar(d3), shipped);  // the stored list is untouched until "ok"
        Send(page, "fieldUnchecked", "", ToolsRowPart(page, 7, "chkElement"));  // the rightmost
        d3.Command("ok");
        EXPECT_EQ(ToolBar(d3), std::vector<int32_t>(shipped.begin() + 1, shipped.end()));
        d3.After(50, [page](AppDriver&) { delete page; });
      });
    });
  });
}

TEST(AppToolbarSelector, OkStoresBroadcastsAndTheOrderSurvivesARestart) {
  std::string stored;
  {
    AppDriver driver;
    driver.Run("", [&](AppDriver& d) {
      auto* below = new TRecorderPage(d.App(), "pageBelow");
      below->openerOwned = false;
      d.UI()->ShowPage(below);
      TPageToolbarButtonsSelector* page = OpenSelector(d);
      EXPECT_EQ(Chosen(page), (std::vector<int32_t>{12, 202, 193, 129, 269, 2512, 102, 101}));
      Send(page, "moveUp", "", ToolsRowPart(page, 7, "btnMoveUp"));
      Send(page, "fieldUnchecked", "", ToolsRowPart(page, 0, "chkElement"));
      d.Command("ok");
      EXPECT_TRUE(page->closed);
      EXPECT_TRUE(page->result);
      EXPECT_EQ(ToolBar(d), (std::vector<int32_t>{102, 101, 2512, 269, 129, 193, 202}));
      EXPECT_EQ(below->received, (std::vector<std::string>{"zarnEngine_datosModificados||0|null"}));
    });
    std::ifstream file(driver.AppData() + "/toolbarOffRoad.xml");
    std::stringstream text;
    text << file.rdbuf();
    stored = text.str();
    ASSERT_FALSE(stored.empty());
  }
  // The next start reads the stored order back.
  AppDriver again;
  std::ofstream(again.AppData() + "/toolbarOffRoad.xml") << stored;
  again.Run("", [](AppDriver& d) {
    EXPECT_EQ(ToolBar(d), (std::vector<int32_t>{102, 101, 2512, 269, 129, 193, 202}));
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    EXPECT_EQ(Chosen(page), (std::vector<int32_t>{202, 193, 129, 269, 2512, 101, 102}));
  });
}

// Each mode keeps its bar: the map's bar shows the buttons of the mode in force at once after
// every switch from the menu's tabs, before and after a restart, without the selector's OK.
TEST(AppToolbarSelector, TheMapsBarIsTheModesOwnAfterEverySwitchAndARestart) {
  namespace fs = std::filesystem;
  const std::vector<int32_t> onRoadShipped{12, 235, 276, 269, 2512, 102, 101};
  std::vector<int32_t> offRoadChosen;
  AppDriver first;
  first.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(508);
    auto* page = dynamic_cast<TPageToolbarButtonsSelector*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr) << d.PageStack();
    EXPECT_STREQ(page->FindById("lblTitle", true)->label.c_str(), "Tool-bar buttons: Off road");
    for (int32_t row = 0; row < page->boxElements->childElements.Count(); row++)
      if (page->boxElements->childElements.At(row)->tagValue == 193) {
        Send(page, "fieldUnchecked", "", ToolsRowPart(page, row, "chkElement"));  // Data pages
        break;
      }
    for (int32_t row = 0; row < page->boxElements->childElements.Count(); row++)
      if (page->boxElements->childElements.At(row)->tagValue == 129) {
        Send(page, "moveUp", "", ToolsRowPart(page, row, "btnMoveUp"));  // Night mode
        break;
      }
    offRoadChosen = Chosen(page);
    d.Command("ok");
    d.After(100, [&](AppDriver& dd) {
      EXPECT_EQ(MapBar(dd), offRoadChosen);
      auto* menu = new TPageMenu(dd.App(), -1);
      dd.UI()->ShowPage(menu);
      dd.Command("setModeOnRoad");
      dd.After(100, [&](AppDriver& d3) {
        EXPECT_EQ(MapBar(d3), onRoadShipped);
        d3.Command("setModeOffRoad");
        d3.After(100, [&](AppDriver& d4) {
          EXPECT_EQ(MapBar(d4), offRoadChosen);
          d4.Command("setModeOnRoad");
        });
      });
    });
  });
  ASSERT_FALSE(offRoadChosen.empty());
  AppDriver again;
  for (const char* file : {"brevane.cfg", "toolbarOffRoad.xml"})
    fs::copy_file(first.AppData() + "/" + file, again.AppData() + "/" + file, fs::copy_options::overwrite_existing);
  again.Run("", [&](AppDriver& d) {
    ASSERT_EQ(d.App()->Engine().Config().modoOnRoad.GetValor(), 1);
    EXPECT_EQ(MapBar(d), onRoadShipped);
    auto* menu = new TPageMenu(d.App(), -1);
    d.UI()->ShowPage(menu);
    d.Command("setModeOffRoad");
    d.After(100, [&](AppDriver& dd) {
      EXPECT_EQ(MapBar(dd), offRoadChosen) << "the off-road bar, without the selector's OK";
      d.App()->ExecuteCommandNumber(508);
      auto* page = dynamic_cast<TPageToolbarButtonsSelector*>(dd.UI()->GetTopPage());
      ASSERT_NE(page, nullptr) << dd.PageStack();
      EXPECT_EQ(Chosen(page), offRoadChosen);
      EXPECT_STREQ(page->FindById("lblTitle", true)->label.c_str(), "Tool-bar buttons: Off road");
    });
  });
}

TEST(AppToolbarSelector, CancelAsksOnlyAfterAChange) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // No change: closes at once with false.
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    d.Command("cancel");
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    d.After(50, [](AppDriver& dd) {
      auto* changed = new TPageToolbarButtonsSelector(dd.App());
      changed->openerOwned = true;  // kept after it closes, to read its result
      dd.UI()->ShowPage(changed);
      Send(changed, "moveUp", "", ToolsRowPart(changed, 1, "btnMoveUp"));
      // After a change the question comes first; "no" keeps the selector.
      dd.Command("cancel");
      EXPECT_FALSE(changed->closed);
      auto* box = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->text.c_str(), dd.UI()->Translate("{E318}").c_str());
      EXPECT_EQ(box->style, 3);
      EXPECT_FALSE(box->answerThroughEngine);
      dd.Command("no");
      dd.After(50, [changed](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), changed);
        EXPECT_FALSE(changed->closed);
        d3.Command("cancel");
        d3.Command("yes");
        d3.After(50, [changed](AppDriver& d4) {
          EXPECT_TRUE(changed->closed);
          EXPECT_FALSE(changed->result);
          EXPECT_EQ(d4.UI()->pages.Count(), 1);
          delete changed;
          // The stored list is untouched.
          EXPECT_EQ(ToolBar(d4), (std::vector<int32_t>{101, 102, 2512, 269, 129, 193, 202, 12}));
        });
      });
    });
  });
  // The question is the program's own: the engine hears no answer.
  EXPECT_FALSE(driver.JournalHas("EndMessageBox("));
}

// ---- Real taps and keys -----------------------------------------------------------------------

namespace {

void TapCentre(AppDriver& d, TVOZADEzarerElement* element) {
  TRectIG r;
  element->GetScreenRect(r);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

TEST(AppToolsMenu, TapsOnTheRowsSlideTheSubListAndRunTheTool) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* tools = new TPageToolsMenu(d.App(), d.App()->Engine().Pueblo().Track(), 0);
    d.UI()->ShowPage(tools);
    d.After(200, [tools](AppDriver& dd) {
      ClickRow(dd, tools->lstItems, 3);  // "Recording"
      dd.After(600, [tools](AppDriver& d3) {
        EXPECT_EQ(tools->Panel(), 1);
        TapCentre(d3, tools->btnCancel);
        d3.After(600, [tools](AppDriver& d4) {
          EXPECT_EQ(tools->Panel(), 0);
          EXPECT_FALSE(tools->closed);
          ClickRow(d4, tools->lstItems, 0);  // the track graph
          d4.After(200, [](AppDriver& d5) {
            EXPECT_TRUE(d5.JournalHas("app ExecuteCommand 755"));
            EXPECT_EQ(TopPage(d5), "TPageTrackGraph(" + PointerText(d5.App()->Engine().Pueblo().Track()) + ")")
                << "the graph of the track whose tools these were";
          });
        });
      });
    });
  });
}

// The engine's own request for the track's tools: the tools act on the viewer's selected
// element, so whatever the viewer held before, the track's graph and properties open. Only a
// chosen tool selects the track: looking at the tools leaves the selection as it was.
TEST(AppToolsMenu, TheEnginesTrackToolsActOnTheTrack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* track = d.App()->Engine().Pueblo().Track();
    d.App()->Engine().Visor()->SetObjetoSeleccionado(d.App()->Engine().Pueblo().Balizas(), -1, true);
    const auto choose = [track](AppDriver& dd, int32_t tool, AppDriver::Step then) {
      TElementoGPS* before = dd.App()->Engine().Visor()->GetObjetoSeleccionado();
      dd.App()->ExecuteCommandNumber(3102);
      dd.After(100, [track, tool, then, before](AppDriver& d2) {
        auto* tools = dynamic_cast<TPageToolsMenu*>(d2.UI()->GetTopPage());
        ASSERT_NE(tools, nullptr) << TopPage(d2);
        EXPECT_EQ(tools->element, track);
        EXPECT_EQ(d2.App()->Engine().Visor()->GetObjetoSeleccionado(), before);
        tools->lstItems->selectedIndex = RowWithText(tools->lstItems, ToolsName(tool));
        ASSERT_GE(tools->lstItems->selectedIndex, 0) << ToolsName(tool);
        d2.Command("menuItemClicked");
        d2.After(200, then);
      });
    };
    choose(d, 755, [track, choose](AppDriver& d2) {
      EXPECT_EQ(TopPage(d2), "TPageTrackGraph(" + PointerText(track) + ")");
      DropAll(d2);
      choose(d2, 151, [track](AppDriver& d3) {
        EXPECT_EQ(TopPage(d3), "TPageProperties3(" + PointerText(track) + ", 0)");
      });
    });
  });
}

TEST(AppToolbarSelector, TapsAndKeysOnTheRows) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageToolbarButtonsSelector* page = OpenSelector(d);
    d.After(200, [page](AppDriver& dd) {
      TapCentre(dd, ToolsRowPart(page, 2, "btnMoveUp"));
      dd.After(200, [page](AppDriver& d3) {
        EXPECT_EQ(Chosen(page), (std::vector<int32_t>{12, 193, 202, 129, 269, 2512, 102, 101}));
        TRectIG box;
        ToolsRowPart(page, 0, "chkElement")->GetScreenRect(box);
        d3.Offscreen()->InjectClick(box.left + 12, (box.top + box.bottom) / 2);
        d3.After(200, [page](AppDriver& d4) {
          // Unticked, the row stays where it is with the focus, off the bar: Right moves nothing.
          EXPECT_EQ(Chosen(page), (std::vector<int32_t>{193, 202, 129, 269, 2512, 102, 101}));
          EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 0, "chkElement"));
          EXPECT_EQ(ToolsRowText(page->boxElements->childElements.At(0)), "12 unchecked");
          d4.Offscreen()->InjectKeyPress(39);
          d4.After(200, [page](AppDriver& d5) {
            EXPECT_EQ(Chosen(page), (std::vector<int32_t>{193, 202, 129, 269, 2512, 102, 101}));
            // The next tap on an arrow moves the row the user sees there.
            TapCentre(d5, ToolsRowPart(page, 1, "btnMoveDown"));
            d5.After(200, [page](AppDriver& d6) {
              EXPECT_EQ(Chosen(page), (std::vector<int32_t>{202, 193, 129, 269, 2512, 102, 101}));
              // The focus stays on the arrow that moved the row: Return moves it again, and
              // again, never unticking it.
              EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 2, "btnMoveDown"));
              d6.Offscreen()->InjectKeyPress(13, "\r");
              d6.After(200, [page](AppDriver& d65) {
                EXPECT_EQ(Chosen(page), (std::vector<int32_t>{202, 129, 193, 269, 2512, 102, 101}));
                EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 3, "btnMoveDown"));
                d65.Offscreen()->InjectKeyPress(13, "\r");
              });
              d6.After(400, [page](AppDriver& d7) {
                EXPECT_EQ(Chosen(page), (std::vector<int32_t>{202, 129, 269, 193, 2512, 102, 101}));
                EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 4, "btnMoveDown"));
                // Left, Left: to the row's tick, the row staying where it is.
                d7.Offscreen()->InjectKeyPress(37);
                d7.Offscreen()->InjectKeyPress(37);
                d7.After(200, [page](AppDriver& d75) {
                  EXPECT_EQ(Chosen(page), (std::vector<int32_t>{202, 129, 269, 193, 2512, 102, 101}));
                  EXPECT_EQ(page->focusedElement, ToolsRowPart(page, 4, "chkElement"));
                  d75.Offscreen()->InjectKeyPress(32, " ");  // Space unchecks the focused row
                });
                d7.After(400, [page](AppDriver&) {
                  EXPECT_EQ(Chosen(page), (std::vector<int32_t>{202, 129, 269, 2512, 102, 101}));
                });
              });
            });
          });
        });
      });
    });
  });
}

// 800x480: the list scrolled down to its last rows, a row low in the list is ticked where the
// user sees it: the list stays where it was scrolled and every row keeps its place, so the next
// tap (the row above) changes the row seen there.
TEST(AppToolbarSelector, TickingARowLowInTheListLeavesTheListWhereItWas) {
  WithSelectorShown(800, 480, [](AppDriver& dd, TPageToolbarButtonsSelector* page) {
    TRectIG list;
    page->boxElements->GetScreenRect(list);
    const int32_t x = (list.left + list.right) / 2, y = (list.top + list.bottom) / 2;
    for (int32_t i = 0; i < 12; i++) dd.Offscreen()->InjectWheel(x, y, -3);
    dd.After(400, [page, list](AppDriver& d3) {
      ASSERT_NE(page->boxElements->scrollBar, nullptr);
      const float scrolled = page->boxElements->scrollBar->scrollOffset;
      ASSERT_GT(scrolled, 0.0f) << "the rows run below the page";
      const int32_t last = page->boxElements->childElements.Count() - 1;
      ASSERT_NE(ToolsRowText(page->boxElements->childElements.At(last)).find(" unchecked"), std::string::npos);
      TRectIG before;
      page->boxElements->childElements.At(last)->GetScreenRect(before);
      TRectIG box;
      ToolsRowPart(page, last, "chkElement")->GetScreenRect(box);
      ASSERT_LE(box.bottom, list.bottom) << "the last row is in sight";
      d3.Offscreen()->InjectClick(box.left + 12, (box.top + box.bottom) / 2);
      d3.After(300, [page, last, scrolled, before](AppDriver& d4) {
        EXPECT_EQ(page->boxElements->scrollBar->scrollOffset, scrolled) << "the list went back up";
        TRectIG after;
        page->boxElements->childElements.At(last)->GetScreenRect(after);
        EXPECT_EQ(after.top, before.top);
        const int32_t command = static_cast<int32_t>(page->boxElements->childElements.At(last)->tagValue);
        EXPECT_EQ(ToolsRowText(page->boxElements->childElements.At(last)), std::to_string(command) + " checked up");
        EXPECT_EQ(Chosen(page).back(), command) << "on the bar's right end";
        // The next tap, on the row above: that row is ticked.
        TRectIG above;
        ToolsRowPart(page, last - 1, "chkElement")->GetScreenRect(above);
        d4.Offscreen()->InjectClick(above.left + 12, (above.top + above.bottom) / 2);
        d4.After(300, [page, last, command](AppDriver&) {
          const int32_t other = static_cast<int32_t>(page->boxElements->childElements.At(last - 1)->tagValue);
          const std::vector<int32_t> chosen = Chosen(page);
          ASSERT_GE(chosen.size(), 2u);
          EXPECT_EQ(chosen[chosen.size() - 2], other);
          EXPECT_EQ(chosen.back(), command);
        });
      });
    });
  });
}

// The arrows keep their columns on every row: the last chosen row's up arrow stands under the
// others', and taps where the missing arrows would be (its down arrow, the first row's up
// arrow, both on an offered row) change nothing.
TEST(AppToolbarSelector, TheArrowsKeepTheirColumns) {
  WithSelectorShown(480, 800, [](AppDriver& dd, TPageToolbarButtonsSelector* page) {
    const std::vector<int32_t> before = Chosen(page);
    const int32_t last = static_cast<int32_t>(before.size()) - 1;
    TRectIG up, lastUp, down;
    ToolsRowPart(page, 1, "btnMoveUp")->GetScreenRect(up);
    ToolsRowPart(page, 1, "btnMoveDown")->GetScreenRect(down);
    ToolsRowPart(page, last, "btnMoveUp")->GetScreenRect(lastUp);
    EXPECT_EQ(lastUp.left, up.left);
    EXPECT_EQ(lastUp.right, up.right);
    // Taps in the empty places: the last row's down column, the first row's up column and
    // both columns of the first offered row.
    std::vector<std::pair<int32_t, int32_t>> taps;
    const auto at = [&](int32_t row, const TRectIG& column) {
      TRectIG r;
      page->boxElements->childElements.At(row)->GetScreenRect(r);
      taps.emplace_back((column.left + column.right) / 2, (r.top + r.bottom) / 2);
    };
    at(last, down);
    at(0, up);
    at(last + 1, up);
    at(last + 1, down);
    for (const auto& [x, y] : taps) dd.Offscreen()->InjectClick(x, y);
    dd.After(300, [page, before](AppDriver&) {
      EXPECT_EQ(Chosen(page), before);
      EXPECT_FALSE(page->modified);
    });
  });
}

// Escape answers the questions of the selector as "no": the question goes, the selector
// stays with its changes; a further Escape asks again.
TEST(AppToolbarSelector, EscapeAnswersItsQuestions) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(508);
    auto* page = dynamic_cast<TPageToolbarButtonsSelector*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr) << d.PageStack();
    page->openerOwned = true;
    d.After(200, [page](AppDriver& dd) {
      Send(page, "moveUp", "", ToolsRowPart(page, 1, "btnMoveUp"));
      const std::vector<int32_t> changed = Chosen(page);
      dd.Command("cancel");
      ASSERT_NE(dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage()), nullptr);
      dd.Offscreen()->InjectKeyPress(27);
      dd.After(200, [page, changed](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), page) << d3.PageStack();
        EXPECT_FALSE(page->closed);
        EXPECT_EQ(Chosen(page), changed);
        d3.Command("reset");
        ASSERT_NE(dynamic_cast<TPageMessageBox*>(d3.UI()->GetTopPage()), nullptr);
        d3.Offscreen()->InjectKeyPress(27);
        d3.After(200, [page, changed](AppDriver& d4) {
          EXPECT_EQ(d4.UI()->GetTopPage(), page) << d4.PageStack();
          EXPECT_EQ(Chosen(page), changed);
          d4.Offscreen()->InjectKeyPress(27);  // the selector's own Escape: the question again
          d4.After(200, [page](AppDriver& d5) {
            EXPECT_NE(dynamic_cast<TPageMessageBox*>(d5.UI()->GetTopPage()), nullptr) << d5.PageStack();
            DropAll(d5);
            d5.After(50, [page](AppDriver&) { delete page; });
          });
        });
      });
    });
  });
}

// ---- Row drawing ------------------------------------------------------------------------------

namespace {

// Whether the last frame has dark ink in columns [from, to) between the rows top and bottom
// (the row's own borders left out).
bool InkIn(AppDriver& d, int32_t from, int32_t to, const int32_t* cell) {
  for (int32_t x = from; x < to; x++)
    for (int32_t y = cell[1] + 3; y < cell[3] - 3; y++)
      if (RgbSum(FrameRgb(*d.Offscreen(), x, y)) < 560) return true;  // the disabled rows' grey too
  return false;
}

// Each shown row of the list: the four columns after its check box and after its icon (on the
// text's side) carry no ink, so the text starts clear of both.
void CheckRowsClear(AppDriver& d, TVOZADEzarerElementListBox* list, bool rtl, const std::string& what) {
  const float scale = d.UI()->configuration.skinScale;
  TRectIG own;
  list->GetScreenRect(own);
  const int32_t gap = 4;
  for (int32_t i = 0; i < list->items.Count(); i++) {
    const Row* row = list->items.At(i);
    const int32_t* cell = row->cellRect;
    if (cell[1] < own.top || cell[3] > own.bottom || cell[3] <= cell[1]) continue;  // not in view
    const std::string name = what + " row \"" + row->text.c_str() + "\"";
    if (row->showCheck && list->checkBoxBitmap) {
      const int32_t w = static_cast<int32_t>(list->checkBoxBitmap->GetWidth() * scale);
      if (!rtl) {
        const int32_t right = cell[0] + list->paddingItem.GetLeft() + w;
        EXPECT_FALSE(InkIn(d, right, right + gap, cell)) << name << ": text against its check box";
      } else {
        const int32_t left = cell[2] - list->paddingItem.GetRight() - w;
        EXPECT_FALSE(InkIn(d, left - gap, left, cell)) << name << ": text against its check box";
      }
    }
    if (row->image && row->imageRect.right > row->imageRect.left) {
      const int32_t l = own.left + row->imageRect.left, r = own.left + row->imageRect.right;
      if (!rtl) {
        EXPECT_FALSE(InkIn(d, r, r + gap, cell)) << name << ": text against its icon";
      } else {
        EXPECT_FALSE(InkIn(d, l - gap, l, cell)) << name << ": text against its icon";
      }
    }
  }
}

}  // namespace

// The track's tools and the sub-list of "Recording" at the sizes a user meets, and in Hebrew:
// every row's text stands clear of its check box and icon, and the row with a sub-list shows
// its arrow at the end the text runs towards (the left one, right to left).
TEST(AppMenuRows, TextsStandClearOfCheckBoxesAndIconsAndTheSubListArrowShows) {
  struct Case {
    int32_t w, h, language;
  } cases[] = {{480, 800, 0}, {800, 480, 0}, {800, 600, 0}, {320, 240, 0}, {480, 800, 2}, {800, 480, 2}};
  TCatalogoComandas& catalogue = TCatalogoComandas::Global();
  const std::string category = std::to_string(TElementoGPS::kTipoCategoria);
  TVectorComandas categoryTools;  // what a category had before (the catalogue loads with the engine)
  bool saved = false;
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.language ? "_he" : "");
    SCOPED_TRACE(name);
    AppDriver driver;
    driver.SetWindowSize(c.w, c.h);
    if (c.language) std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=" << c.language << "\n";
    TElementoGPS element(TElementoGPS::kTipoCategoria, "Morning ride to the lighthouse");
    driver.Run("", [&](AppDriver& d) {
      const bool rtl = d.UI()->configuration.rightToLeft;
      EXPECT_EQ(rtl, c.language == 2);
      // A track's tools with the recording entry of all three commands (one checked), as the
      // track being recorded has them: on an element of a kind of its own, here a category.
      if (!saved) categoryTools.CopiaDe(*catalogue.Herramientas(TElementoGPS::kTipoCategoria));
      saved = true;
      catalogue.PonHerramientas(category.c_str(), *catalogue.Herramientas(TElementoGPS::kTipoTrack));
      auto* tools = new TPageToolsMenu(d.App(), &element, 0);
      d.UI()->ShowPage(tools);
      HideFocusMark(d);  // the mark on the chosen row is no ink of the rows
      d.After(300, [&, tools, rtl](AppDriver& d2) {
        TVOZADEzarerElementListBox* items = tools->lstItems;
        CheckRowsClear(d2, items, rtl, "tools");
        int32_t recording = -1;  // "Recording", in any language: the row with a sub-list
        for (int32_t i = 0; i < items->items.Count() && recording < 0; i++)
          if (items->items.At(i)->moreItems) recording = i;
        ASSERT_GE(recording, 0);
        // A low window shows the row once the list is scrolled to it.
        items->EnsureItemVisible(recording);
        d2.After(300, [&, tools, rtl, items, recording](AppDriver& d4) {
          // The arrow: dark ink at the row's far end from its icon, inside the row's padding.
          const int32_t* cell = items->items.At(recording)->cellRect;
          const int32_t arrow = static_cast<int32_t>(16 * d4.UI()->configuration.skinScale);
          const int32_t from = rtl ? cell[0] + items->paddingItem.GetLeft() : cell[2] - items->paddingItem.GetRight() - arrow;
          EXPECT_TRUE(InkIn(d4, from, from + arrow, cell)) << "no sub-list arrow on the recording row";
          items->selectedIndex = recording;
          d4.Command("menuItemClicked");
          d4.After(600, [&, tools, rtl](AppDriver& d3) {
            ASSERT_EQ(tools->Panel(), 1);
            if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
              d3.SaveFramePng(std::string(folder) + "/recording_" + name + ".png");
            TVOZADEzarerElementListBox* sub = tools->lstSubItems;
            ASSERT_GE(sub->items.Count(), 3);
            bool checked = false;  // the check mark drawn over its box is one of the cases
            for (int32_t i = 0; i < sub->items.Count(); i++) checked |= sub->items.At(i)->checked;
            EXPECT_TRUE(checked);
            CheckRowsClear(d3, sub, rtl, "recording");
          });
        });
      });
    });
  }
  if (saved) catalogue.PonHerramientas(category.c_str(), categoryTools);
}

// A track's tools and the sub-list of "Recording" show three whole rows or more at every
// window size, the list inside the card above its button.
TEST(AppToolsMenu, BothPanelsShowThreeRowsAtEverySize) {
  const auto holdsThree = [](TPageToolsMenu* tools, TVOZADEzarerElementListBox* list, const WindowSize& size) {
    const int32_t row = list->GetItemHeight() + list->padding.GetInner();
    EXPECT_GE(list->height, 3 * row) << "row " << row;
    TVOZADEzarerRect rows, cancel;
    list->GetAbsoluteRect(rows);
    tools->btnCancel->GetAbsoluteRect(cancel);
    EXPECT_LE(rows.bottom, cancel.top);
    EXPECT_LE(cancel.bottom, size.height);
    EXPECT_GE(cancel.bottom - cancel.top, 32) << "the button keeps a height a finger can use";
  };
  AtEachWindowSize({{320, 240}, {480, 272}, {240, 320}, {800, 480}, {1920, 1080}},
                   [&](AppDriver& d, const WindowSize& size) {
    auto* tools = new TPageToolsMenu(d.App(), d.App()->Engine().Pueblo().Track(), 0);
    d.UI()->ShowPage(tools);
    d.After(300, [&, tools](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/tools_rows_" + size.Name() + ".png");
      TVOZADEzarerElementListBox* items = tools->lstItems;
      holdsThree(tools, items, size);
      int32_t recording = -1;
      for (int32_t i = 0; i < items->items.Count() && recording < 0; i++)
        if (items->items.At(i)->moreItems) recording = i;
      ASSERT_GE(recording, 0);
      items->selectedIndex = recording;
      d2.Command("menuItemClicked");
      d2.After(600, [&, tools](AppDriver&) {
        ASSERT_EQ(tools->Panel(), 1);
        tools->Layout();
        holdsThree(tools, tools->lstSubItems, size);
      });
    });
  });
}

// The commands of a track's tools and of the tool bars each have a picture of their own, so a
// picture says one thing: recording is not drawn as the data pages' chart, and the track's
// graph is a chart. Pictures as the build rendered them into the default skin.
TEST(AppToolsMenu, EveryToolHasAPictureOfItsOwn) {
  std::vector<int32_t> numbers = {755, 123, 151, 708};
  VectorS<TComandasVelmora> bar;
  AppDriver driver;
  driver.Run("", [&](AppDriver&) { Set_Comandas_Disponibles_ToolBar_Ondrel_2(bar); });
  for (int32_t i = 0; i < bar.Count(); i++) numbers.push_back(*bar.At(i));
  std::map<std::vector<uint32_t>, int32_t> pictures;
  int32_t read = 0;
  for (const int32_t n : numbers) {
    const std::string file = std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/skins/default/commonCommand" +
                             std::to_string(n) + ".png";
    TDibIGformat picture;
    if (!picture.Lee(TStringNomFitx(file.c_str()))) continue;
    read++;
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < picture.GetAbsHeight(); y++)
      for (int32_t x = 0; x < picture.GetWidth(); x++) pixels.push_back(picture.GetPixelBGRA(x, y));
    auto [at, fresh] = pictures.emplace(pixels, n);
    if (!fresh && at->second != n) ADD_FAILURE() << "commands " << at->second << " and " << n << " share a picture";
  }
  EXPECT_GE(read, 10);
}

namespace {

// The relative luminance of a straight-alpha BGRA pixel laid over white.
double ToolsLuminanceOverWhite(uint32_t bgra) {
  const double alpha = ((bgra >> 24) & 0xFF) / 255.0;
  double c[3];
  for (int32_t i = 0; i < 3; i++) {
    const double v = (((bgra >> (8 * (2 - i))) & 0xFF) / 255.0) * alpha + (1.0 - alpha);
    c[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The strongest contrast in a picture between its tile (the colour a little inside its left
// edge, halfway down) and any other of its pixels.
double ToolsSymbolContrast(const TDibIG* picture) {
  const double tile = ToolsLuminanceOverWhite(picture->GetPixelBGRA(3, picture->GetAbsHeight() / 2));
  double best = 1.0;
  for (int32_t y = 0; y < picture->GetAbsHeight(); y++)
    for (int32_t x = 0; x < picture->GetWidth(); x++) {
      const double l = ToolsLuminanceOverWhite(picture->GetPixelBGRA(x, y));
      best = std::max(best, (std::max(l, tile) + 0.05) / (std::min(l, tile) + 0.05));
    }
  return best;
}

}  // namespace

// Every button the tool bar may get (Interface > Tool-bar buttons) is drawn at the size of the
// others, its symbol readable whether it can be used or not: North up and Heading up are not
// half-size strip frames, and Pause recording while nothing is recorded is no blank tile.
TEST(AppToolsMenu, EveryToolBarButtonIsWholeAndReadableAlsoWhenItCannotBeUsed) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    VectorS<TComandasVelmora> offered;
    Set_Comandas_Disponibles_ToolBar_Ondrel_2(offered);
    TVectorComandas& list = d.App()->Engine().ListaToolbar();
    list.Vacia();
    for (int32_t i = 0; i < offered.Count(); i++)
      list.Anyade_Comanda(*offered.At(i), false, nullptr, nullptr, nullptr, -1, false);
    TPageMap* map = d.App()->MainPage()->mapPage;
    SendAsItself(map, "loadToolbarButtons");
    int32_t items = 0;
    // The bar's buttons and those of its overflow menu.
    VectorP<TVOZADEzarerElement> all(20, 20, false);
    map->tlbMainToolBar->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++) {
      auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(all.At(i));
      if (!item || !item->commandItem) continue;
      const int32_t n = static_cast<TItemComanda*>(item->commandItem)->comanda;
      SCOPED_TRACE(n);
      items++;
      ASSERT_NE(item->imageBitmap, nullptr);
      EXPECT_EQ(item->imageBitmap->GetWidth(), 32) << "a half-size picture";
      EXPECT_EQ(item->imageBitmap->GetAbsHeight(), 32);
      ASSERT_NE(item->imageDisabled, nullptr) << "no picture for the button that cannot be used";
      EXPECT_GE(ToolsSymbolContrast(item->imageDisabled), 3.0) << "the symbol fades into its tile";
    }
    all.Clear(false);
    EXPECT_EQ(items, offered.Count());
  });
}

// More > Track tools with a track of the user's selected: its tools, headed by its name.
// Looking at the tools and going back leaves no selection behind (no circle on the map).
TEST(AppToolsMenu, TheTrackToolsAreTheSelectedTracksAndLeaveNoSelectionBehind) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    auto* mine = new TTrack("Evening loop");
    d.App()->Engine().Pueblo().CarpetaTracks()->AnyadeHijo(mine);
    viewer->SetObjetoSeleccionado(mine, -1, true);
    d.App()->ExecuteCommandNumber(3102);
    d.After(100, [mine, viewer](AppDriver& d2) {
      auto* tools = dynamic_cast<TPageToolsMenu*>(d2.UI()->GetTopPage());
      ASSERT_NE(tools, nullptr) << TopPage(d2);
      EXPECT_EQ(tools->element, mine);
      EXPECT_STREQ(tools->commands.texto.c_str(), "Evening loop");
      d2.Command("cancel");
      viewer->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, true);
      d2.After(100, [viewer](AppDriver& d3) {
        d3.App()->ExecuteCommandNumber(3102);
        d3.After(100, [viewer](AppDriver& d4) {
          auto* tools = dynamic_cast<TPageToolsMenu*>(d4.UI()->GetTopPage());
          ASSERT_NE(tools, nullptr) << TopPage(d4);
          EXPECT_EQ(tools->element, d4.App()->Engine().Pueblo().Track()) << "nothing selected: the demo's track";
          d4.Command("cancel");
          d4.After(100, [viewer](AppDriver&) { EXPECT_EQ(viewer->GetObjetoSeleccionado(), nullptr); });
        });
      });
    });
  });
}

// More > Track tools > Delete > Yes takes the track away for good: the track tools then offer
// a track that is there (another of the user's), and with none left they say so instead of
// showing the tools of a track that is gone.
TEST(AppToolsMenu, TheTrackToolsNeverOfferADeletedTrack) {
  for (const bool another : {true, false}) {
    SCOPED_TRACE(another ? "another track" : "no track left");
    AppDriver driver;
    driver.Run("", [another](AppDriver& d) {
      TElementoGPS* demo = d.App()->Engine().Pueblo().Track();
      TTrack* mine = nullptr;
      if (another) {
        mine = new TTrack("Evening loop");
        d.App()->Engine().Pueblo().CarpetaTracks()->AnyadeHijo(mine);
      }
      d.App()->ExecuteCommandNumber(3102);
      d.After(100, [=](AppDriver& d2) {
        auto* tools = Top<TPageToolsMenu>(d2);
        ASSERT_NE(tools, nullptr) << TopPage(d2);
        ASSERT_EQ(tools->element, demo);
        const int32_t row = RowWithText(tools->lstItems, "Delete");
        ASSERT_GE(row, 0);
        ChooseMenuRow(d2, tools->lstItems, row);
        d2.After(200, [=](AppDriver& d3) {
          ASSERT_NE(Top<TPageMessageBox>(d3), nullptr) << TopPage(d3);
          d3.Command("yes");
          d3.After(200, [=](AppDriver& d4) {
            ASSERT_FALSE(TElementoGPS::EsValido(demo));
            ASSERT_EQ(d4.UI()->pages.Count(), 1) << TopPage(d4);
            d4.App()->ExecuteCommandNumber(3102);
            d4.After(200, [=](AppDriver& d5) {
              if (another) {
                auto* again = Top<TPageToolsMenu>(d5);
                ASSERT_NE(again, nullptr) << TopPage(d5);
                EXPECT_EQ(again->element, mine);
              } else {
                auto* box = Top<TPageMessageBox>(d5);
                ASSERT_NE(box, nullptr) << TopPage(d5);
                EXPECT_STREQ(box->text.c_str(), "There is no track.");
              }
            });
          });
        });
      });
    });
  }
}

// "Stop the track" shows a stop square, not the track graph's bars: white at the square's
// corner where the bars leave the tile red, red at the foot of the first bar.
TEST(AppToolsMenu, StopTheTrackHasAStopPicture) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TDibIG* stop = d.UI()->GetTopPage()->resourceManager.GetBitmap("commonCommand708");
    ASSERT_NE(stop, nullptr);
    ASSERT_EQ(stop->GetWidth(), 32);
    const auto rgb = [stop](int32_t x, int32_t y) { return stop->GetPixelBGRA(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(rgb(11, 11), 0xFFFFFFu) << std::hex << rgb(11, 11);
    EXPECT_NE(rgb(8, 24), 0xFFFFFFu) << std::hex << rgb(8, 24);
    EXPECT_EQ(rgb(16, 16), 0xFFFFFFu);
  });
}

namespace {

// Presses Down (at most twenty times) on the tools until the shown panel's list selects the
// row of that text, then runs then.
void DownToTool(AppDriver& d, TPageToolsMenu* tools, const std::string& text, AppDriver::Step then,
                int32_t presses = 20) {
  TVOZADEzarerElementListBox* list = tools->Panel() == 0 ? tools->lstItems : tools->lstSubItems;
  const int32_t at = list->selectedIndex;
  if (list->items.IsValid(at) && list->items.At(at)->text == text.c_str()) {
    then(d);
    return;
  }
  if (presses <= 0) {
    ADD_FAILURE() << "Down never selected " << text << " in " << JoinedRowTexts(list, "|");
    return;
  }
  d.Offscreen()->InjectKeyPress(VK_DOWN);
  d.After(100, [tools, text, then, presses](AppDriver& d2) { DownToTool(d2, tools, text, then, presses - 1); });
}

}  // namespace

// The track's tools by keys alone: Return on a tool with sub-commands (the recording's) slides
// them in, the first that can run selected, and Return runs the one selected ("Start
// recording"); Return on "Properties" (of the recording, whose tools these are now) opens them.
TEST(AppToolsMenu, ReturnRunsTheSelectedToolAndOpensASubList) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* track = d.App()->Engine().Pueblo().Track();
    d.App()->ExecuteCommandNumber(kCommandTrackTools);
    d.After(200, [track](AppDriver& d1) {
      auto* tools = dynamic_cast<TPageToolsMenu*>(d1.UI()->GetTopPage());
      ASSERT_NE(tools, nullptr) << TopPage(d1);
      EXPECT_EQ(tools->element, track);
      DownToTool(d1, tools, "Recording: new track", [tools](AppDriver& d2) {
        d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
        d2.After(600, [tools](AppDriver& d3) {
          ASSERT_EQ(tools->Panel(), 1);
          DownToTool(d3, tools, ToolsName(kCommandStartRecording), [](AppDriver& d4) {
            d4.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
            d4.After(300, [](AppDriver& d5) {
              EXPECT_TRUE(d5.JournalHas("app ExecuteCommand 290"));
              d5.App()->ExecuteCommandNumber(kCommandTrackTools);
              d5.After(200, [](AppDriver& d6) {
                auto* again = dynamic_cast<TPageToolsMenu*>(d6.UI()->GetTopPage());
                ASSERT_NE(again, nullptr) << TopPage(d6);
                // The tools of the recording now.
                TElementoGPS* recording = again->element;
                DownToTool(d6, again, ToolsName(151), [recording](AppDriver& d7) {
                  d7.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
                  d7.After(300, [recording](AppDriver& d8) {
                    EXPECT_EQ(TopPage(d8), "TPageProperties3(" + PointerText(recording) + ", 0)");
                  });
                });
              });
            });
          });
        });
      });
    });
  });
}
