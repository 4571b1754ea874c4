// Command menus through the application driver: menus and tool bars filled from command lists
// (separators, order, labels, images by skin, sub-menus, the final pass) and refreshed from
// the engine (states, inverted entries, recent files, 3-D and track images); the main menu
// page (paging, ids, labels, levels, breadcrumb, header, commands and closing).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "controls/ElementSeparator.h"
#include "controls/ElementImageBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "engine/Commands.h"
#include "map/MapViewerLink.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageMenu.h"
#include "pages/menus/PageMenuFarlund.h"
#include "pages/dialogs/PageMessageBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementVScrollBar.h"

namespace {

TItemComanda* AddEntry(TVectorComandas& list, int32_t n, const char* name = "", const char* parameter = "") {
  auto* entry = new TItemComanda(n, parameter);
  entry->nombre = name;
  list.Add(entry);
  return entry;
}

// A page holding a fresh menu (or tool bar) on top of the stack.
template <class TMenu = TVOZADEzarerElementMenu>
TMenu* MenuOnPage(AppDriver& d) {
  auto* page = new TRecorderPage(d.App(), "pageMenuHost");
  page->openerOwned = false;  // the UI engine deletes it
  d.UI()->ShowPage(page);
  auto* menu = new TMenu();
  page->AddChild(menu, nullptr, nullptr);
  return menu;
}

TVOZADEzarerElementMenuItem* Item(TVOZADEzarerElementBox* menu, int32_t index) {
  return dynamic_cast<TVOZADEzarerElementMenuItem*>(menu->childElements.At(index));
}

int32_t Number(TVOZADEzarerElement* element) {
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(element);
  return item && item->commandItem ? static_cast<TItemComanda*>(item->commandItem)->comanda : -1;
}

}  // namespace

TEST(AppCommandMenus, SeparatorsOrderLabelsAndTheFinalPass) {
  TVectorComandas separators, bar, labels, empty;
  for (int32_t n : {10, 10, 101, 10}) AddEntry(separators, n);
  for (int32_t n : {101, 102, 12}) AddEntry(bar, n);
  AddEntry(labels, 101, "&zoom {H163}");
  AddEntry(labels, 99999);
  AddEntry(labels, 102, "1 a.gpx");
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // A leading separator stays visible; doubled and trailing ones are hidden.
    auto* menu = MenuOnPage(d);
    EXPECT_EQ(d.App()->FillMenuFromCommands(menu, nullptr, &separators, 0, "cmd", 1, 2, 3, false, false), 3);
    ASSERT_EQ(menu->childElements.Count(), 4);
    const bool visible[] = {true, false, true, false};
    for (int32_t i = 0; i < 4; i++) EXPECT_EQ(menu->childElements.At(i)->visible, visible[i]) << i;
    EXPECT_NE(dynamic_cast<TVOZADEzarerElementSeparator*>(menu->childElements.At(0)), nullptr);
    EXPECT_EQ(Item(menu, 2)->onCommand, "cmd");
    EXPECT_EQ(Item(menu, 2)->commandData3, 3);
    EXPECT_TRUE(Item(menu, 2)->raiseMultipleCommandsWhenPressed);  // zoom repeats while held
    // A tool bar gets its buttons in reverse order.
    auto* toolBar = MenuOnPage<TVOZADEzarerElementToolBar>(d);
    EXPECT_EQ(d.App()->FillMenuFromCommands(toolBar, nullptr, &bar, 0, "tool", 0, 0, 0, true, false), 3);
    EXPECT_EQ(Number(toolBar->childElements.At(0)), 12);
    EXPECT_EQ(Number(toolBar->childElements.At(1)), 102);
    EXPECT_EQ(Number(toolBar->childElements.At(2)), 101);
    // Labels: language keys, no '&', the first character upper-cased; unknown commands named.
    auto* named = MenuOnPage(d);
    EXPECT_EQ(d.App()->FillMenuFromCommands(named, nullptr, &labels, 0, "cmd", 0, 0, 0, false, false), 3);
    EXPECT_EQ(Item(named, 0)->label, (std::string("Zoom ") + d.App()->Engine().Get_Idioma_Menu(163).c_str()).c_str());
    EXPECT_EQ(Item(named, 1)->label, "Command 99999");
    EXPECT_EQ(Item(named, 2)->label, "1 a.gpx");
    // An empty list gives nothing.
    auto* nothing = MenuOnPage(d);
    EXPECT_EQ(d.App()->FillMenuFromCommands(nothing, nullptr, &empty, 0, "cmd", 0, 0, 0, false, false), 0);
    EXPECT_EQ(nothing->childElements.Count(), 0);
  });
}

TEST(AppCommandMenus, ImagesBySkinAndTheirFallbacks) {
  TVectorComandas list;
  AddEntry(list, 101);                                // its own picture with both forms
  AddEntry(list, 105);                                // the tool-bar strip's frame
  AddEntry(list, 3015);                               // beyond the strip: the small check box
  AddEntry(list, 2465);                               // no picture, no strip index
  AddEntry(list, 101, "AAA");                         // the overflow label gets none
  AddEntry(list, 2465)->icono = "commonCommand102";   // an icon name of its own
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    auto* menu = MenuOnPage(d);
    d.App()->FillMenuFromCommands(menu, nullptr, &list, 0, "cmd", 0, 0, 0, false, false);
    ASSERT_EQ(menu->childElements.Count(), 6);
    EXPECT_EQ(Item(menu, 0)->image, "commonCommand101");
    EXPECT_NE(Item(menu, 0)->imageBitmap, nullptr);
    EXPECT_EQ(Item(menu, 0)->imagePressedName, "commonCommand101Pressed");
    EXPECT_NE(Item(menu, 0)->imagePressed, nullptr);
    EXPECT_EQ(Item(menu, 0)->imageDisabledName, "commonCommand101Disabled");
    EXPECT_NE(Item(menu, 0)->imageDisabled, nullptr);
    EXPECT_NE(Item(menu, 1)->imageBitmap, nullptr);
    EXPECT_EQ(Item(menu, 2)->image, "commonCheckBoxSmall");
    EXPECT_NE(Item(menu, 2)->imageBitmap, nullptr);
    EXPECT_EQ(Item(menu, 3)->imageBitmap, nullptr);
    EXPECT_EQ(Item(menu, 4)->imageBitmap, nullptr);
    EXPECT_EQ(Item(menu, 5)->image, "commonCommand102");
    EXPECT_NE(Item(menu, 5)->imageBitmap, nullptr);
    // With the no-icons flag no item gets a picture.
    auto* plain = MenuOnPage(d);
    d.App()->FillMenuFromCommands(plain, nullptr, &list, 0, "cmd", 0, 0, 0, false, true);
    for (int32_t i = 0; i < plain->childElements.Count(); i++) EXPECT_EQ(Item(plain, i)->imageBitmap, nullptr) << i;
    // A "darkness" skin looks in its tools folder and falls back to the attachments picture.
    const DString skin = d.UI()->configuration.skinName;
    d.UI()->configuration.skinName = "nightdarkness";
    auto* dark = MenuOnPage(d);
    d.App()->FillMenuFromCommands(dark, nullptr, &list, 0, "cmd", 0, 0, 0, false, false);
    EXPECT_EQ(Item(dark, 0)->image, "tools/commonAttachments");
    EXPECT_EQ(Item(dark, 3)->image, "tools/commonAttachments");
    d.UI()->configuration.skinName = skin;
  });
}

TEST(AppCommandMenus, SubMenusDebugColoursAndEmptySubLists) {
  TVectorComandas list;
  TItemComanda* debug = AddEntry(list, 3015, "Debug");
  debug->subLista = new TVectorComandas();
  AddEntry(*debug->subLista, 101);
  TItemComanda* separatorsOnly = AddEntry(list, 3006);
  separatorsOnly->subLista = new TVectorComandas();
  AddEntry(*separatorsOnly->subLista, 10);
  AddEntry(*separatorsOnly->subLista, 10);
  TItemComanda* nothingShown = AddEntry(list, 3101);
  nothingShown->subLista = new TVectorComandas();
  AddEntry(*nothingShown->subLista, 4321);
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    SetCommandState(d, 4321, 0, 0, false);
    auto* menu = MenuOnPage(d);
    EXPECT_EQ(d.App()->FillMenuFromCommands(menu, nullptr, &list, 0, "cmd", 0, 0, 0, false, false), 2);
    ASSERT_EQ(menu->childElements.Count(), 2);  // the sub-list showing nothing took its item along
    auto* sub = dynamic_cast<TVOZADEzarerElementMenu*>(Item(menu, 0)->childElements.At(0));
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->visible);
    EXPECT_EQ(sub->backgrounds[TVOZADEzarerElement::kStateNormal].colour.value, 0x7D7D7Du);
    EXPECT_EQ(sub->backgrounds[TVOZADEzarerElement::kStateFocus].colour.value, 0x323232u);
    EXPECT_EQ(sub->foregrounds[TVOZADEzarerElement::kStateDisabled].value, 0xC8C8C8u);
    EXPECT_EQ(sub->borders[TVOZADEzarerElement::kStateNormal].width, 1);
    EXPECT_EQ(Item(sub, 0)->imageBitmap, nullptr);  // sub-menus never get pictures
    EXPECT_EQ(Number(menu->childElements.At(1)), 3006);
  });
}

TEST(AppCommandMenus, RefreshStatesInvertedRecentFiles3DAndTrackImages) {
  TVectorComandas list;
  AddEntry(list, 105)->invertido = true;
  AddEntry(list, 3101);  // a demo command: its state comes from the state table alone
  AddEntry(list, 509);
  AddEntry(list, 269);
  AddEntry(list, 292);
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    SetCommandState(d, 105, 1, 1);
    auto* menu = MenuOnPage(d);
    d.App()->FillMenuFromCommands(menu, nullptr, &list, 0, "cmd", 0, 0, 0, false, false);
    d.App()->Engine().Config().recientes.SetRecents({DString("/maps/one.gpx"), DString(""), DString("/x/three.kml")});
    d.App()->Engine().Visor()->Set3DMode(1);
    d.App()->Engine().Config().estadoGrabacionTrack.SetValor(0);
    bool changed = false;
    d.App()->RefreshMenuItems(menu, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Item(menu, 0)->checked, 0);  // on, shown inverted
    // Recent files: numbered by their slot, an empty path leaves its number unused.
    auto* recent = dynamic_cast<TVOZADEzarerElementBox*>(Item(menu, 2)->childElements.At(0));
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->childElements.Count(), 2);
    EXPECT_EQ(Item(recent, 0)->label, "1 one.gpx");
    EXPECT_EQ(Item(recent, 0)->onCommand, "openRecentFile0");
    EXPECT_EQ(Item(recent, 1)->label, "3 three.kml");
    EXPECT_EQ(Item(recent, 1)->onCommand, "openRecentFile2");
    EXPECT_EQ(Item(recent, 1)->commandItem, nullptr);
    EXPECT_EQ(Item(menu, 3)->imagePressedName, "commonCommand269Pressed");
    EXPECT_EQ(Item(menu, 4)->image, "commonCommand292Pressed2");
    d.App()->Engine().Visor()->Set3DMode(2);
    d.App()->Engine().Config().estadoGrabacionTrack.SetValor(1);
    // Checked or enabled changes leave the flag alone; a visibility change sets it.
    SetCommandState(d, 3101, 1, 1, true, false);
    d.App()->RefreshMenuItems(menu, &changed);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(Item(menu, 1)->enabled);
    EXPECT_EQ(Item(menu, 3)->imagePressedName, "commonCommand269Pressed2");
    EXPECT_EQ(Item(menu, 4)->image, "commonCommand292");
    SetCommandState(d, 3101, 0, 0, false);
    d.App()->RefreshMenuItems(menu, &changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(Item(menu, 1)->visible);
  });
}

// ---- The main menu page ----

namespace {

// The off-road menu list replaced by n plain entries 5000, 5001, ...
void PlainRootList(AppDriver& d, int32_t n) {
  TVectorComandas& list = d.App()->Engine().comandasMenuOffRoad;
  list.Vacia();
  for (int32_t i = 0; i < n; i++) list.Anyade_Comanda(5000 + i, false, "", "", "", -1, false);
}

// Two nested groups at the end of the options of the off-road menu: "Tracks & Routes" holding
// "Choose a place", which holds "Open a file" and "About Ondrel" (levels 3 and 4 of the menu).
void NestedGroupsInOptions(AppDriver& d) {
  TVectorComandas& root = d.App()->Engine().comandasMenuOffRoad;
  for (int32_t i = 0; i < root.Count(); i++) {
    if (root.At(i)->comanda != 3015 || !root.At(i)->TieneSubLista()) continue;
    TVectorComandas& options = *root.At(i)->subLista;
    TItemComanda* tracks = options.At(options.Anyade_Comanda(5100, false, "", "", "tracksAndRoutes", -1, true));
    tracks->nombre = "Tracks && Routes";
    TItemComanda* place = tracks->subLista->At(tracks->subLista->Anyade_Comanda(5101, false, "", "", "", -1, true));
    place->nombre = "Choose a place";
    place->subLista->Anyade_Comanda(554, false, "", "", "", -1, false);
    place->subLista->Anyade_Comanda(1504, false, "", "", "", -1, false);
    return;
  }
  ADD_FAILURE() << "the off-road menu has no options";
}

TPageMenu* OpenMenu(AppDriver& d, int32_t start = -1) {
  auto* menu = new TPageMenu(d.App(), start);
  d.UI()->ShowPage(menu);
  return menu;
}

// The item boxes shown: "<number>" per entry box, "next" for the next-page box, "-" for a
// filler.
std::string MenusShown(TPageMenu* menu) {
  std::string out;
  for (int32_t i = 0; i < menu->boxMenuItems->childElements.Count(); i++) {
    TVOZADEzarerElement* box = menu->boxMenuItems->childElements.At(i);
    auto* entry = reinterpret_cast<TItemComanda*>(box->tagValue);
    if (!out.empty()) out += " ";
    if (entry)
      out += std::to_string(entry->comanda);
    else
      out += box->onCommand == "showNextPage" ? "next" : "-";
  }
  return out;
}

TVOZADEzarerElement* BoxOf(TPageMenu* menu, int32_t n) {
  TVOZADEzarerElementBox* boxes[] = {menu->boxMenuItems, menu->boxSubMenuItems};
  for (TVOZADEzarerElementBox* container : boxes)
    if (container)
      for (int32_t i = 0; i < container->childElements.Count(); i++) {
      TVOZADEzarerElement* box = container->childElements.At(i);
      auto* entry = reinterpret_cast<TItemComanda*>(box->tagValue);
      if (entry && entry->comanda == n) return box;
    }
  return nullptr;
}

}  // namespace

TEST(AppPageMenu, PagesOfSixSlotsWithTheNextPageBox) {
  struct Row {
    int32_t entries;
    int32_t pages;
    std::vector<std::string> shown;  // page by page
  };
  const Row rows[] = {
      {6, 1, {"5000 5001 5002 5003 5004 5005"}},
      {7, 2, {"5000 5001 5002 5003 5004 next", "5005 5006 - - - next"}},
      {11, 3, {"5000 5001 5002 5003 5004 next", "5005 5006 5007 5008 5009 next", "5010 - - - - next"}},
      {23, 4,
       {"5000 5001 5002 5003 5004 next", "5005 5006 5007 5008 5009 next", "5010 5011 5012 5013 5014 next",
        "5015 5016 5017 5018 5019 5020 5021 5022 next"}},
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (const Row& row : rows) {
      PlainRootList(d, row.entries);
      TPageMenu* menu = OpenMenu(d);
      EXPECT_EQ(menu->itemsPerPage, 6);
      EXPECT_EQ(menu->pageCount, row.pages) << row.entries;
      for (size_t p = 0; p < row.shown.size(); p++) {
        EXPECT_EQ(MenusShown(menu), row.shown[p]) << row.entries << " page " << p;
        if (row.pages > 1) {
          EXPECT_EQ(menu->lblTitle->label,
                    (" " + std::to_string(p + 1) + "/" + std::to_string(row.pages) + " ").c_str());
        }
        Send(menu, "showNextPage");
      }
      EXPECT_EQ(menu->pageIndex, 0) << "wraps after the last page";
      DropTop(d);
    }
    // An entry hidden by its text keeps its slot in the page arithmetic.
    PlainRootList(d, 7);
    d.App()->Engine().comandasMenuOffRoad.At(1)->visibilidad = "hidden";
    TPageMenu* menu = OpenMenu(d);
    EXPECT_EQ(menu->pageCount, 2);
    EXPECT_EQ(MenusShown(menu), "5000 5002 5003 5004 - next");
    DropTop(d);
    // An entry the engine does not show (a separator) takes no cell of the grid: the fillers
    // make up for it, so that "next" still takes the last cell.
    PlainRootList(d, 7);
    d.App()->Engine().comandasMenuOffRoad.Anyade_Comanda(10, false, "", "", "", 6, false);
    menu = OpenMenu(d);
    Send(menu, "showNextPage");
    EXPECT_EQ(MenusShown(menu), "5005 10 5006 - - - next");
    int32_t cells = 0;
    for (int32_t i = 0; i < menu->boxMenuItems->childElements.Count(); i++)
      if (menu->boxMenuItems->childElements.At(i)->visible) cells++;
    EXPECT_EQ(cells, menu->itemsPerPage);
    DropTop(d);
  });
}

// An entry that only shows a notice (the recent files before any file was opened) leads back
// to its level once the notice is read; an entry whose command ran closes the menu.
TEST(AppPageMenu, ANoticeReadLeadsBackToTheLevel) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    d.App()->Engine().Config().recientes.SetRecents({});
    TPageMenu* menu = OpenMenu(d, 3015);
    while (!BoxOf(menu, 3226) && menu->pageIndex + 1 < menu->pageCount) Send(menu, "showNextPage");
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3226));
    ASSERT_NE(BoxOf(menu, 509), nullptr);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 509));
    auto* notice = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(std::string(notice->text.c_str()).find("No data file has been opened yet"), std::string::npos);
    TVOZADEzarerCommand ok(nullptr, "yes");
    notice->OnCommand(ok);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(d.UI()->GetTopPage(), menu);
    EXPECT_FALSE(menu->closed);
    EXPECT_EQ(menu->levels.Count(), 2);
    EXPECT_NE(BoxOf(menu, 509), nullptr);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 616));  // the trip log: a page of its own
    EXPECT_NE(d.UI()->GetTopPage(), menu);
    DropAll(d);
  });
}

TEST(AppPageMenu, BreadcrumbOnANarrowScreenKeepsItsLastLevels) {
  AppDriver driver;
  driver.SetWindowSize(320, 240);
  driver.Run("", [&](AppDriver& d) {
    NestedGroupsInOptions(d);
    TPageMenu* menu = OpenMenu(d);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3015));
    while (!BoxOf(menu, 5100) && menu->pageIndex + 1 < menu->pageCount) Send(menu, "showNextPage");
    ASSERT_NE(BoxOf(menu, 5100), nullptr);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 5100));
    Send(menu, "menuItemClicked", "", BoxOf(menu, 5101));
    // "Options > Tracks & Routes > Choose a place" is wider than the caption: the first level
    // gives way, the one the user stands on stays whole.
    const std::string crumb = menu->lblTitle->label.c_str();
    EXPECT_EQ(crumb, "\xE2\x80\xA6 > Tracks & Routes > Choose a place") << crumb;
    menu->Layout();
    TVOZADEzarerTextSize size;
    d.UI()->MeasureText(size, menu->lblTitle->font, menu->lblTitle->label, -1, 0);
    EXPECT_LE(size.width, menu->lblTitle->width);
    // One level up it fits whole again.
    Send(menu, "cancel");
    EXPECT_EQ(std::string(menu->lblTitle->label.c_str()).rfind("Options > Tracks & Routes", 0), 0u)
        << menu->lblTitle->label.c_str();
  });
}

// A language chosen while the menu is open: once the menu is built again (it is, when it is
// shown in the new language), the breadcrumb reads in that language, and back again.
TEST(AppPageMenu, TheBreadcrumbFollowsAChangeOfLanguage) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TPageMenu* menu = OpenMenu(d);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3015));
    ASSERT_EQ(std::string(menu->lblTitle->label.c_str()).rfind("Options", 0), 0u) << menu->lblTitle->label.c_str();
    const struct {
      int32_t language;
      const char* starts;
    } steps[] = {{1, "Opciones"}, {0, "Options"}};
    for (const auto& step : steps) {
      ASSERT_TRUE(d.App()->Engine().CambiaIdioma(step.language));
      d.App()->OnLanguageChanged();
      ASSERT_TRUE(menu->NeedsReload());
      menu->Reload();
      EXPECT_EQ(std::string(menu->lblTitle->label.c_str()).rfind(step.starts, 0), 0u) << menu->lblTitle->label.c_str();
    }
  });
}

TEST(AppPageMenu, IdsLabelsLevelsBreadcrumbAndHeader) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    NestedGroupsInOptions(d);
    TPageMenu* menu = OpenMenu(d);
    EXPECT_TRUE(menu->boxHeader->visible);
    EXPECT_FALSE(menu->boxCaption->visible);
    EXPECT_TRUE(menu->btnMap->visible);
    TVOZADEzarerElement* navigation = BoxOf(menu, 3006);
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->id, "eBox:cmd3006-Navigation");
    EXPECT_EQ(navigation->FindByTag("imagebox") != nullptr, true);
    // The first entry of the root's top level uses the main template.
    EXPECT_EQ(menu->boxMenuItems->childElements.At(0), navigation);
    // Into the options: '>' shows as a blank, the hidden entry has no box.
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3015));
    EXPECT_EQ(menu->levels.Count(), 2);
    EXPECT_FALSE(menu->boxHeader->visible);
    EXPECT_TRUE(menu->boxCaption->visible);
    EXPECT_TRUE(std::string(menu->lblTitle->label.c_str()).find("Options") == 0) << menu->lblTitle->label.c_str();
    EXPECT_EQ(BoxOf(menu, 130), nullptr);
    while (!BoxOf(menu, 5100) && menu->pageIndex + 1 < menu->pageCount) Send(menu, "showNextPage");
    TVOZADEzarerElement* tracks = BoxOf(menu, 5100);
    ASSERT_NE(tracks, nullptr);
    EXPECT_EQ(tracks->id, "eBox:tracksAndRoutes-Tracks & Routes");
    // Two levels down, a reload keeps the level and the breadcrumb.
    Send(menu, "menuItemClicked", "", tracks);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 5101));
    EXPECT_EQ(menu->levels.Count(), 4);
    const DString crumb = menu->lblTitle->label;
    EXPECT_NE(std::string(crumb.c_str()).find(" > "), std::string::npos);
    menu->Reload();
    EXPECT_EQ(menu->levels.Count(), 4);
    EXPECT_EQ(menu->lblTitle->label, crumb);
    EXPECT_NE(BoxOf(menu, 554), nullptr);
    // Escape's "cancel" climbs back one level at a time and then closes the page.
    for (int32_t i = 0; i < 3; i++) Send(menu, "cancel");
    EXPECT_EQ(menu->levels.Count(), 1);
    EXPECT_TRUE(menu->boxHeader->visible);
    Send(menu, "cancel");
    EXPECT_TRUE(menu->closed);
  });
}

TEST(AppPageMenu, EntriesRunTheirCommandsAndTheMenuClosesWhenTheEngineSays) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // A command the engine runs and that closes its menu; one that keeps it open.
    TVectorComandas& list = d.App()->Engine().comandasMenuOffRoad;
    list.Vacia();
    list.Anyade_Comanda(2512, false, "", "", "", -1, false);
    list.Anyade_Comanda(101, false, "", "", "", -1, false);
    TPageMenu* menu = OpenMenu(d);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 101));
    EXPECT_TRUE(d.JournalHas("command 101"));
    EXPECT_FALSE(menu->closed);
    EXPECT_TRUE(menu->returnedFromCommand);
    EXPECT_EQ(menu->path.Count(), 0);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 2512));
    EXPECT_TRUE(d.JournalHas("command 2512"));
    EXPECT_TRUE(menu->closed);
    EXPECT_TRUE(menu->result);
    DropTop(d);
    // The mode buttons run the on/off-road toggle only when the mode must change.
    menu = OpenMenu(d);
    const int32_t before = d.JournalIndex("command 276");
    Send(menu, "setModeOffRoad");
    EXPECT_EQ(d.JournalIndex("command 276"), before);
    Send(menu, "setModeOnRoad");
    EXPECT_TRUE(d.JournalHas("command 276"));
    // "returnToMap" closes with false; unknown commands are not taken.
    TVOZADEzarerCommand other(nullptr, "somethingElse");
    menu->OnCommand(other);
    EXPECT_FALSE(other.handled);
    Send(menu, "returnToMap");
    EXPECT_TRUE(menu->closed);
    EXPECT_FALSE(menu->result);
  });
}

// The header's mode buttons change the mode and, at the top level, the tiles with it: the
// new mode's menu shows and its button is the pressed one. The tabs keep their places.
TEST(AppPageMenu, TheModeButtonsShowTheMenuOfTheModeChosen) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    auto& engine = d.App()->Engine();
    engine.comandasMenuOffRoad.Vacia();
    engine.comandasMenuOffRoad.Anyade_Comanda(101, false, "", "", "", -1, false);
    engine.comandasMenuOnRoad.Vacia();
    engine.comandasMenuOnRoad.Anyade_Comanda(2512, false, "", "", "", -1, false);
    engine.comandasMenuOnRoad.Anyade_Comanda(101, false, "", "", "", -1, false);
    ASSERT_EQ(engine.Config().modoOnRoad.GetValor(), 0);
    TPageMenu* menu = OpenMenu(d);
    EXPECT_EQ(MenusShown(menu), "101");
    EXPECT_EQ(menu->btnOffRoad->pressed, 1);
    const auto inPlace = [menu]() {
      menu->Layout();
      TRectIG on, off;
      menu->btnOnRoad->GetScreenRect(on);
      menu->btnOffRoad->GetScreenRect(off);
      EXPECT_LT(on.right, off.left) << "On road stays the left tab";
      EXPECT_EQ(menu->boxHeader->childElements.At(0), menu->boxHeaderBackgroundOn);
    };
    inPlace();
    for (int32_t round = 0; round < 2; round++) {
      SCOPED_TRACE(round);
      Send(menu, "setModeOnRoad", "", menu->btnOnRoad);
      inPlace();
      EXPECT_EQ(engine.Config().modoOnRoad.GetValor(), 1);
      EXPECT_EQ(MenusShown(menu), "2512 101");
      EXPECT_EQ(menu->btnOnRoad->pressed, 1);
      EXPECT_EQ(menu->btnOffRoad->pressed, 0);
      Send(menu, "setModeOffRoad", "", menu->btnOffRoad);
      EXPECT_EQ(engine.Config().modoOnRoad.GetValor(), 0);
      EXPECT_EQ(MenusShown(menu), "101");
      EXPECT_EQ(menu->btnOffRoad->pressed, 1);
      EXPECT_EQ(menu->btnOnRoad->pressed, 0);
      inPlace();
    }
  });
}

namespace {

int32_t Lightness(TColorIG colour) {
  const uint32_t v = colour.value;
  return static_cast<int32_t>((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF));
}

// Whether the element looks otherwise when it has the focus: another background or a border
// of its own.
bool ShowsFocus(const TVOZADEzarerElement* e) {
  using E = TVOZADEzarerElement;
  const TVOZADEzarerBackground& normal = e->backgrounds[E::kStateNormal];
  const TVOZADEzarerBackground& focus = e->backgrounds[E::kStateFocus];
  const bool background = focus.kind != TVOZADEzarerBackground::None &&
                          (focus.kind != normal.kind || focus.colour.value != normal.colour.value ||
                           focus.imageName != normal.imageName);
  const TVOZADEzarerBorder& border = e->borders[E::kStateFocus];
  return background || (border.style != TVOZADEzarerBorder::None && border.width > 0);
}

}  // namespace

// The header's tab of the mode in force is the chosen tab of a folder: open onto the page (in
// the page's own colour) with a bar along its top, where the other is dark and set back
// (users read a dark tab as the one not chosen); both read. Every button of the menu shows
// when it has the focus.
TEST(AppPageMenu, TheModeInForceIsTheTabOpenOntoThePageAndFocusedButtonsShowIt) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TPageMenu* menu = OpenMenu(d);
    using E = TVOZADEzarerElement;
    for (E* tab : {menu->btnOnRoad, menu->btnOffRoad}) {
      ASSERT_NE(tab, nullptr);
      SCOPED_TRACE(tab->id.c_str());
      const TColorIG inForce = tab->backgrounds[E::kStatePressed].colour;
      const TColorIG other = tab->backgrounds[E::kStateNormal].colour;
      EXPECT_GT(Lightness(inForce), Lightness(other) + 200);
      EXPECT_EQ(inForce.value & 0xFFFFFF, menu->backgrounds[E::kStateNormal].colour.value & 0xFFFFFF)
          << "the chosen tab is open onto the page";
      const TVOZADEzarerBorder& mark = tab->borders[E::kStatePressed];
      EXPECT_TRUE(mark.style != TVOZADEzarerBorder::None && mark.GetTopWidth() > 0) << "a bar along its top";
      EXPECT_GE(ContrastRatio(tab->foregrounds[E::kStatePressed], inForce), 4.5);
      EXPECT_GE(ContrastRatio(tab->foregrounds[E::kStateNormal], other), 4.5);
    }
    for (TVOZADEzarerElement* button :
         {menu->btnOnRoad, menu->btnOffRoad, menu->btnMap, menu->btnQuit, menu->btnCancel}) {
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(ShowsFocus(button)) << button->id.c_str();
    }
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3015));
    EXPECT_TRUE(ShowsFocus(BoxOf(menu, 129)));
  });
}

// The main menu opened at the page of an on/off entry (202, switched on), laid out: that
// entry's tile, null when no page shows it.
TVOZADEzarerElementBox* OnOffTile(AppDriver& d) {
  SetCommandState(d, 202, 1, 0);
  TPageMenu* menu = OpenMenu(d);
  while (!BoxOf(menu, 202) && menu->pageIndex + 1 < menu->pageCount) Send(menu, "showNextPage");
  auto* tile = dynamic_cast<TVOZADEzarerElementBox*>(BoxOf(menu, 202));
  if (tile) menu->Layout();
  return tile;
}

// On the smallest screens the check mark of an on/off tile stays in the icon's row, clear of
// the tile's label.
TEST(AppPageMenu, ATilesCheckBoxKeepsClearOfItsLabel) {
  for (const auto& size : {std::pair<int32_t, int32_t>{320, 240}, {240, 320}, {800, 480}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    AppDriver driver;
    driver.SetWindowSize(size.first, size.second);
    driver.Run("", [&](AppDriver& d) {
      TVOZADEzarerElementBox* tile = OnOffTile(d);
      ASSERT_NE(tile, nullptr);
      TVOZADEzarerElement* box = tile->FindById("imgImageUncheck", true);
      TVOZADEzarerElement* label = tile->FindById("lblLabel", true);
      ASSERT_TRUE(box && label);
      ASSERT_TRUE(box->visible);
      auto* picture = dynamic_cast<TVOZADEzarerElementImageBox*>(box);
      ASSERT_TRUE(picture && picture->imageBitmap);
      TRectIG r, l;
      box->GetScreenRect(r);  // the mark's box has no padding: its picture is placed in it
      label->GetScreenRect(l);
      const TRectIG b = picture->ImageTarget(r);
      EXPECT_GE(b.Height(), 12) << "a mark to be seen";
      EXPECT_LE(b.bottom, l.top) << "check box drawn " << b.top << "-" << b.bottom << ", label from " << l.top;
    });
  }
}

// What a tile of the main menu measures at one window size: the tile, its label's font and
// its check box (the picture drawn, on an on/off entry).
struct TileMeasure {
  int32_t tileWidth = 0, tileHeight = 0, fontSize = 0, checkBox = 0;
};

TileMeasure MeasureTile(int32_t width, int32_t height) {
  TileMeasure m;
  AppDriver driver;
  driver.SetWindowSize(width, height);
  driver.Run("", [&](AppDriver& d) {
    TVOZADEzarerElementBox* tile = OnOffTile(d);
    ASSERT_NE(tile, nullptr);
    auto* box = dynamic_cast<TVOZADEzarerElementImageBox*>(tile->FindById("imgImageUncheck", true));
    TVOZADEzarerElement* label = tile->FindById("lblLabel", true);
    ASSERT_TRUE(box && label && box->visible && box->imageBitmap);
    TRectIG t, r;
    tile->GetScreenRect(t);
    box->GetScreenRect(r);
    m.tileWidth = t.Width();
    m.tileHeight = t.Height();
    m.fontSize = label->font.size;
    m.checkBox = box->ImageTarget(r).Height();
  });
  return m;
}

// Up to the skin's design size the menu keeps the skin's text and check boxes; a larger screen
// grows them with its tiles (a label and a check box take about the share of a tile they take
// at the design size), up to two and a half times.
TEST(AppPageMenu, TextAndCheckBoxesGrowWithTheTilesOfALargeScreen) {
  const TileMeasure design = MeasureTile(800, 480);
  const TileMeasure designPortrait = MeasureTile(480, 800);
  for (const TileMeasure* m : {&design, &designPortrait}) {
    ASSERT_GT(m->tileHeight, 0);
    EXPECT_EQ(m->fontSize, 14);
    EXPECT_EQ(m->checkBox, 20);
  }
  for (const auto& size : {std::pair<int32_t, int32_t>{320, 240}, {240, 320}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const TileMeasure m = MeasureTile(size.first, size.second);
    EXPECT_EQ(m.fontSize, design.fontSize);
    EXPECT_LE(m.checkBox, design.checkBox);
  }
  for (const auto& size : {std::pair<int32_t, int32_t>{1280, 720}, {1920, 1080}, {1080, 1920}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const TileMeasure m = MeasureTile(size.first, size.second);
    const TileMeasure& d = size.first > size.second ? design : designPortrait;
    EXPECT_GT(m.fontSize, d.fontSize);
    // Against the tile: at least three quarters of the share the design size gives.
    EXPECT_GE(m.fontSize * d.tileHeight * 4, d.fontSize * m.tileHeight * 3)
        << "font " << m.fontSize << " in a tile " << m.tileWidth << "x" << m.tileHeight;
    EXPECT_GE(m.checkBox * d.tileHeight * 4, d.checkBox * m.tileHeight * 3)
        << "check box " << m.checkBox << " in a tile " << m.tileWidth << "x" << m.tileHeight;
  }
  // A very large screen stops growing at two and a half times.
  const TileMeasure huge = MeasureTile(3840, 2160);
  EXPECT_EQ(huge.fontSize, design.fontSize * 5 / 2);
  EXPECT_EQ(huge.checkBox, design.checkBox * 5 / 2);
}

// With nothing focused (the menu opened by a pointer), any arrow key starts on the first tile;
// the next arrows move between tiles.
TEST(AppPageMenu, TheFirstArrowFocusesTheFirstTile) {
  struct Key {
    int32_t key;
    const char* name;
  };
  const Key keys[] = {{37, "left"}, {38, "up"}, {39, "right"}, {40, "down"}};
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (int32_t grid = 0; grid < 2; grid++) {
      for (const Key& k : keys) {
        SCOPED_TRACE(std::string(k.name) + (grid ? " grid menu" : " menu"));
        TPageMenu* menu = grid ? new TPageMenu3(d.App(), -1) : new TPageMenu(d.App(), -1);
        d.UI()->ShowPage(menu);
        menu->SetFocusedElement(nullptr);
        bool handled = false, handled2 = false;
        menu->OnKeyDown(k.key, handled, handled2);
        EXPECT_TRUE(handled);
        EXPECT_EQ(menu->focusedElement, menu->boxMenuItems->childElements.At(0));
        handled = false;
        menu->OnKeyDown(39, handled, handled2);
        EXPECT_EQ(menu->focusedElement, menu->boxMenuItems->childElements.At(1));
        DropTop(d);
      }
    }
  });
}

// A page an entry opened and the user left by Escape leads back to the menu's level; the same
// page ended by a choice (OK) closes the menu as the engine says. Saved destinations (274),
// recent destinations (273) and a point on the map (275) each open such a page.
TEST(AppPageMenu, EscapeFromAPageAnEntryOpenedGoesBackToTheMenu) {
  for (const int32_t command : {274, 273, 275}) {
    AppDriver driver;
    driver.Run("", [command](AppDriver& d) {
      TVectorComandas& list = d.App()->Engine().comandasMenuOffRoad;
      list.Vacia();
      list.Anyade_Comanda(command, false, "", "", "", -1, false);
      TPageMenu* menu = OpenMenu(d);
      Send(menu, "menuItemClicked", "", BoxOf(menu, command));
      ASSERT_NE(d.UI()->GetTopPage(), menu) << command;
      d.Offscreen()->InjectKeyPress(27);
      d.After(300, [menu, command](AppDriver& dd) {
        EXPECT_EQ(dd.UI()->GetTopPage(), menu) << command;
        EXPECT_FALSE(menu->closed) << command;
        EXPECT_TRUE(menu->returnedFromCommand) << command;
        if (command != 274) return;
        // Chosen with OK: the menu goes with the page.
        Send(menu, "menuItemClicked", "", BoxOf(menu, command));
        dd.Command("ok");
        dd.After(300, [](AppDriver& d3) { EXPECT_EQ(DemangledName(typeid(*d3.UI()->GetTopPage())), "TPageMain"); });
      });
    });
  }
}

TEST(AppPageMenu, Command12OpensTheMainMenuOverTheMap) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(12);
    EXPECT_EQ(TopPage(d), "TPageMenu(-1)");
    auto* menu = dynamic_cast<TPageMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->boxMenuItems->childElements.Count(), 6);
  });
}

TEST(AppPageMenu, CommandEndsReloadCloseOrReturnToTheLevel) {
  TItemComanda layers(129), routing(566, "Windows|WindowsMenus_Rtng"), otherRouting(566, "Other"), zoom(101);
  struct Row {
    TItemComanda* entry;
    bool handled;
    bool reloads;
    bool closes;
  };
  const Row rows[] = {
      {&layers, true, true, true},         {&routing, true, true, true}, {&otherRouting, true, false, true},
      {&zoom, true, false, false},         // the engine keeps the menu open after a zoom
      {&layers, false, false, false},      // not handled: neither reload nor close
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (const Row& row : rows) {
      TPageMenu* menu = OpenMenu(d);
      const int32_t creations = menu->creations;
      menu->path.Add(row.entry);
      TVOZADEzarerCommand end(menu, "menuItemClickedEnd", static_cast<void*>(row.entry));
      end.handled = row.handled;
      menu->OnCommand(end);
      EXPECT_EQ(menu->creations, creations + (row.reloads ? 1 : 0)) << row.entry->comanda;
      EXPECT_EQ(menu->closed, row.closes) << row.entry->comanda;
      EXPECT_EQ(menu->returnedFromCommand, !row.closes) << row.entry->comanda;
      EXPECT_EQ(menu->path.Count(), 0);
      DropTop(d);
    }
    // Without a chosen entry the end changes nothing.
    TPageMenu* menu = OpenMenu(d);
    TVOZADEzarerCommand end(menu, "menuItemClickedEnd", static_cast<void*>(&layers));
    menu->OnCommand(end);
    EXPECT_FALSE(menu->closed);
    EXPECT_FALSE(menu->returnedFromCommand);
    DropTop(d);
  });
}

TEST(AppPageMenu, NavigationRuleRadarsQuitKeysAndBadBoxes) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // Leaving the navigation level after one of its commands ran: command 2462.
    TPageMenu* menu = OpenMenu(d);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3006));
    menu->returnedFromCommand = true;
    Send(menu, "cancel");
    EXPECT_TRUE(d.JournalHas("command 2462"));
    EXPECT_EQ(menu->levels.Count(), 1);
    DropTop(d);
    // Without a command run, "returnToMap" just closes.
    menu = OpenMenu(d);
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3006));
    const int32_t before = d.JournalIndex("command 2462");
    Send(menu, "returnToMap");
    EXPECT_TRUE(menu->closed);
    EXPECT_EQ(d.JournalIndex("command 2462"), before);
    DropTop(d);
    // The radars page's end closes the menu with true.
    menu = OpenMenu(d);
    Send(menu, "showPageRadarsEnd");
    EXPECT_TRUE(menu->closed);
    EXPECT_TRUE(menu->result);
    DropTop(d);
    // The menu opens with its first tile focused, also under a desktop's mouse; Enter on the
    // focused box raises its command.
    menu = OpenMenu(d);
    EXPECT_EQ(menu->focusedElement, menu->FirstTile());
    menu->SetFocusedElement(BoxOf(menu, 3006));
    bool handled = false, handled2 = false;
    menu->OnKeyDown(13, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_EQ(menu->levels.Count(), 2);
    // The main menu opened on an entry: its sub-list first, its name in the breadcrumb, no map
    // button.
    DropTop(d);
    menu = OpenMenu(d, 3015);
    EXPECT_EQ(menu->levels.Count(), 1);
    EXPECT_NE(BoxOf(menu, 129), nullptr);
    EXPECT_EQ(std::string(menu->lblTitle->label.c_str()).find("Options"), 0u);
    EXPECT_FALSE(menu->btnMap->visible);
    EXPECT_FALSE(menu->boxHeader->visible);
    // Slot counts that are no table of six: 0 columns start a page at each entry; 1 slot too.
    for (int32_t slots : {0, 1}) {
      PlainRootList(d, 7);
      menu->itemsPerPage = slots;
      menu->pageIndex = 3;
      menu->ShowLevel(&d.App()->Engine().comandasMenuOffRoad, nullptr);
      EXPECT_EQ(menu->pageCount, 4);
      EXPECT_EQ(MenusShown(menu), "5003 5004 5005 5006 next") << slots;
    }
    DropTop(d);
  });
}

TEST(AppPageMenu, TheGridMenuFillsRowsAndListsFromLevelThree) {
  for (const bool portrait : {false, true}) {
    AppDriver driver;
    driver.Run("", [&](AppDriver& d) {
      // The page reads the shape of the UI engine's screen (the desktop window's client).
      if (portrait) {
        d.UI()->configuration.screenWidth = 600;
        d.UI()->configuration.screenHeight = 1000;
      }
      for (int32_t n : {4, 5, 6, 30}) {
        PlainRootList(d, n);
        auto* menu = new TPageMenu3(d.App(), -1);
        d.UI()->ShowPage(menu);
        const int32_t count = menu->boxMenuItems->childElements.Count();
        const int32_t across = portrait ? 2 : 3;
        EXPECT_EQ(count % across, 0) << n << (portrait ? " portrait" : " landscape");
        EXPECT_LT(count - n, across) << n;
        EXPECT_EQ(menu->pageCount, 1);
        EXPECT_EQ(menu->boxMenuItems->layout, TVOZADEzarerBoxLayout::Flow);
        for (int32_t i = 0; i < count; i++)
          EXPECT_NE(menu->boxMenuItems->childElements.At(i)->onCommand, "showNextPage");
        DropTop(d);
      }
      // A two-level entry of the options: a grid on level 2, a list on level 3.
      d.App()->Engine().ReloadMenus();
      NestedGroupsInOptions(d);
      auto* menu = new TPageMenu3(d.App(), 3015);
      d.UI()->ShowPage(menu);
      EXPECT_FALSE(menu->btnMap->visible);
      EXPECT_EQ(menu->boxButtons->align, TVOZADEzarerElement::kEnd);
      Send(menu, "menuItemClicked", "", BoxOf(menu, 5100));
      EXPECT_EQ(menu->boxMenuItems->layout, TVOZADEzarerBoxLayout::Flow);
      Send(menu, "menuItemClicked", "", BoxOf(menu, 5101));
      EXPECT_EQ(menu->boxMenuItems->layout, TVOZADEzarerBoxLayout::Vertical);
      EXPECT_EQ(menu->boxMenuItems->childElements.Count(), 2);
      EXPECT_NE(BoxOf(menu, 1504), nullptr);
      DropTop(d);
    });
  }
}

TEST(AppPageMenu, TheGridMenuButtonsScrollItsList) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    PlainRootList(d, 30);
    auto* menu = new TPageMenu3(d.App(), -1);
    d.UI()->ShowPage(menu);
    menu->Layout();
    TVOZADEzarerElementVScrollBar* bar = menu->boxContainer->scrollBar;
    ASSERT_NE(bar, nullptr);
    const float step = static_cast<float>(bar->lineStep);
    ASSERT_GT(static_cast<float>(bar->GetRange()), 2 * step);  // thirty icons do not fit
    const auto firstTop = [menu]() {
      TRectIG r;
      menu->boxMenuItems->childElements.At(0)->GetScreenRect(r);
      return r.top;
    };
    // The menu opened scrolled to show its focused first tile whole: from the top here.
    bar->scrollOffset = 0.0f;
    const int32_t top = firstTop();
    // Down twice, then up: one step per command; the list moves with the offset.
    for (const char* name : {"scrollDown", "scrollDown", "scrollUp"}) {
      TVOZADEzarerCommand command(menu->btnDown, name);
      menu->OnCommand(command);
      EXPECT_TRUE(command.handled) << name;
    }
    EXPECT_FLOAT_EQ(bar->scrollOffset, step);
    EXPECT_EQ(firstTop(), top - static_cast<int32_t>(step));
    // Held at both ends.
    Send(menu, "scrollUp");
    Send(menu, "scrollUp");
    EXPECT_FLOAT_EQ(bar->scrollOffset, 0.0f);
    for (int32_t i = 0; i < bar->GetRange() / bar->lineStep + 3; i++) Send(menu, "scrollDown");
    EXPECT_FLOAT_EQ(bar->scrollOffset, static_cast<float>(bar->GetRange()));
    // A tap on the page's up button raises its command through the page.
    TRectIG up;
    menu->btnUp->GetScreenRect(up);
    d.Offscreen()->InjectClick((up.left + up.right) / 2, (up.top + up.bottom) / 2);
    d.After(200, [bar, step](AppDriver&) { EXPECT_FLOAT_EQ(bar->scrollOffset, static_cast<float>(bar->GetRange()) - step); });
  });
}

// An on/off entry shows its state as the "Record a track" tile does, with a tick or an empty
// box, whatever its icon looks like when on.
TEST(AppPageMenu, OnOffEntriesShowTheirStateBesideTheirCheckedIconsAnd3DModes) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TVectorComandas& list = d.App()->Engine().comandasMenuOffRoad;
    list.Vacia();
    list.Anyade_Comanda(129, false, "", "", "", -1, false);  // on/off, with a checked icon
    list.Anyade_Comanda(105, true, "", "", "", -1, false);   // on, shown inverted
    list.Anyade_Comanda(269, false, "", "", "", -1, false);
    list.Anyade_Comanda(187, false, "", "", "", -1, false);  // plain, no check marks
    d.App()->Engine().Config().modoNoche.SetValor(1);  // night mode on: the viewer answers 129 as on
    d.App()->Engine().Visor()->Set3DMode(2);
    TPageMenu* menu = OpenMenu(d, 12345);  // no such entry: the root list
    const auto image = [&](int32_t n, const char* id) { return dynamic_cast<TVOZADEzarerElementBox*>(BoxOf(menu, n))->FindById(id, false); };
    EXPECT_EQ(image(129, "imgImage")->image, "pageMenuIcon129Checked");
    EXPECT_TRUE(image(129, "imgImageCheck")->visible);
    EXPECT_FALSE(image(129, "imgImageUncheck")->visible);
    EXPECT_EQ(image(105, "imgImage")->image, "pageMenuIcon105");  // off once inverted
    EXPECT_FALSE(image(105, "imgImageCheck")->visible);
    EXPECT_TRUE(image(105, "imgImageUncheck")->visible);
    EXPECT_EQ(image(269, "imgImage")->image, "pageMenuIcon269Checked2");
    EXPECT_TRUE(image(269, "imgImageCheck")->visible);
    EXPECT_FALSE(image(187, "imgImageCheck")->visible);
    EXPECT_FALSE(image(187, "imgImageUncheck")->visible);
    DropTop(d);
  });
}

// Options 1/2: Night mode, On-road mode, 3D view, Auto-centre and Heading up each show whether
// they are on or off, as the engine says, before and after the switches change.
TEST(AppPageMenu, TheOptionsShowWhetherEachIsOnOrOff) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (int32_t round = 0; round < 2; round++) {
      SCOPED_TRACE(round);
      if (round == 1) {
        d.App()->Engine().Config().modoNoche.SetValor(1);
        d.App()->Engine().Visor()->Set3DMode(1);
        d.App()->Engine().Visor()->SetAutoCentro(false);
      }
      TPageMenu* menu = OpenMenu(d, 3015);
      int32_t ticks = 0, boxes = 0;
      for (int32_t n : {129, 276, 269, 2512, 105}) {
        SCOPED_TRACE(n);
        auto* tile = dynamic_cast<TVOZADEzarerElementBox*>(BoxOf(menu, n));
        ASSERT_NE(tile, nullptr) << MenusShown(menu);
        auto* entry = reinterpret_cast<TItemComanda*>(tile->tagValue);
        int32_t kind = 0, on = 0;
        d.App()->CommandState(n, entry->parametro.c_str(), &kind, &on, nullptr, nullptr);
        ASSERT_EQ(kind, 1);
        const bool shownOn = entry->invertido ? on == 0 : on != 0;
        EXPECT_EQ(tile->FindById("imgImageCheck", false)->visible, shownOn);
        EXPECT_EQ(tile->FindById("imgImageUncheck", false)->visible, !shownOn);
        (shownOn ? ticks : boxes)++;
      }
      EXPECT_GT(ticks, 0);
      EXPECT_GT(boxes, 0);
      DropTop(d);
    }
  });
}

// ---- The edition menu and the list menu ----

TEST(AppPageMenuFarlund, TheBarWaitsWithOneEntryAndOpensTheSecondOfMore) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TVectorComandas& list = d.App()->Engine().comandasMenuOffRoad;
    list.Vacia();
    list.Anyade_Comanda(3006, false, "", "", "", -1, true);
    list.At(0)->subLista->Anyade_Comanda(185, false, "", "", "", -1, false);
    auto* menu = new TPageMenuFarlund(d.App(), -1);
    d.UI()->ShowPage(menu);
    EXPECT_EQ(menu->boxButtons->childElements.Count(), 1);
    EXPECT_EQ(menu->levels.Count(), 0);
    EXPECT_EQ(menu->boxMenuItems->childElements.Count(), 0);
    EXPECT_EQ(menu->boxButtons->childElements.At(0)->image, "pageMenuIcon3006Small");
    // A tap on the bar button opens its entry's sub-list.
    Send(menu, "menuItemBottomClicked", "", menu->boxButtons->childElements.At(0));
    EXPECT_EQ(menu->levels.Count(), 1);
    EXPECT_EQ(menu->boxButtons->childElements.At(0)->pressed, 1);
    EXPECT_NE(BoxOf(menu, 185), nullptr);
    DropTop(d);
    // The demo list: the second bar button is tapped at once (its entry has no sub-list, so
    // its command runs); off road the pictures take their "OffRoad" forms; the page
    // arithmetic counts every entry.
    d.App()->Engine().ReloadMenus();
    menu = new TPageMenuFarlund(d.App(), -1);
    d.UI()->ShowPage(menu);
    EXPECT_EQ(menu->levels.Count(), 0);
    EXPECT_EQ(menu->path.Count(), 1);  // 2508 went to the dispatcher, the answer still to come
    EXPECT_EQ(menu->boxButtons->childElements.At(1)->pressed, 1);
    DropTop(d);
    menu = new TPageMenuFarlund(d.App(), -1);
    d.UI()->ShowPage(menu);
    Send(menu, "menuItemBottomClicked", "", menu->boxButtons->childElements.At(3));  // the options
    EXPECT_EQ(menu->pageCount, 3);  // 11 entries, the separator and the hidden one included
    TVOZADEzarerElement* layers = BoxOf(menu, 129);
    ASSERT_NE(layers, nullptr);
    auto* image = dynamic_cast<TVOZADEzarerElementBox*>(layers)->FindById("imgImage", false);
    EXPECT_EQ(image->image, "pageMenuIcon129OffRoad");
    // Beside its picture the on/off entry shows its state, an empty box while off, as the main
    // menu's tiles do.
    EXPECT_TRUE(dynamic_cast<TVOZADEzarerElementBox*>(layers)->FindById("imgImageUncheck", false)->visible);
    EXPECT_FALSE(dynamic_cast<TVOZADEzarerElementBox*>(layers)->FindById("imgImageCheck", false)->visible);
    // Deeper levels trade the bar for the back bar.
    while (!BoxOf(menu, 3224) && menu->pageIndex + 1 < menu->pageCount) Send(menu, "showNextPage");
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3224));
    EXPECT_FALSE(menu->boxButtons->visible);
    EXPECT_TRUE(menu->boxBack->visible);
    Send(menu, "cancel");
    EXPECT_TRUE(menu->boxButtons->visible);
    DropTop(d);
  });
}

TEST(AppPageMenuRaw, RowsOpenFurtherListsOrRunTheirCommands) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    auto* page = new TPageMenuRaw(d.App(), nullptr);
    d.UI()->ShowPage(page);
    TVectorComandas& demo = d.App()->Engine().comandasMenuOffRoad;
    ASSERT_EQ(page->lstItems->items.Count(), demo.Count());
    EXPECT_EQ(page->lstItems->items.At(0)->text, "Navigation");
    EXPECT_TRUE(page->lstItems->items.At(0)->description.IsEmpty());
    // Nothing selected: "ok" does nothing.
    TVOZADEzarerCommand ok(nullptr, "ok");
    page->OnCommand(ok);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    // A row with a sub-list opens another list page on top.
    page->lstItems->selectedIndex = 0;
    page->OnCommand(ok);
    auto* sub = dynamic_cast<TPageMenuRaw*>(d.UI()->GetTopPage());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub, page);
    EXPECT_EQ(sub->entry, demo.At(0));
    // The options' inverted entry shows its check box unchecked while the command is on.
    DropTop(d);
    page->lstItems->selectedIndex = 3;
    page->OnCommand(ok);
    sub = dynamic_cast<TPageMenuRaw*>(d.UI()->GetTopPage());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->lstItems->items.At(4)->showCheck);
    EXPECT_FALSE(sub->lstItems->items.At(4)->checked);
    EXPECT_FALSE(sub->lstItems->items.At(6)->visible);  // the separator is not shown
    // A row without a sub-list runs its command.
    sub->lstItems->selectedIndex = 3;  // 2512
    sub->OnCommand(ok);
    EXPECT_TRUE(d.JournalHas("command 2512"));
    TVOZADEzarerCommand toMap(nullptr, "returnToMap");
    sub->OnCommand(toMap);
    EXPECT_TRUE(sub->closed);
    EXPECT_TRUE(page->closed);
  });
}

TEST(AppPageMenu, F2InTheDefaultKeyMapOpensTheMainMenu) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const auto& definitions = d.UI()->keysManager.keyDefinitions;
    bool found = false;
    for (int32_t i = 0; i < definitions.Count(); i++)
      if (definitions.At(i)->key == 113 && definitions.At(i)->command == "ZarnEngCommand:12") found = true;
    EXPECT_TRUE(found);
    // The command it posts opens the main menu over the main page.
    d.UI()->PostEvent(TVOZADEzarerCommand(nullptr, "ZarnEngCommand:12"));
    d.After(200, [](AppDriver& dd) { EXPECT_EQ(TopPage(dd), "TPageMenu(-1)"); });
  });
}

TEST(AppPageMenu, SmallLumethScreensHideTheIconsAndQuitAsksTheEngine) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerConfiguration& config = d.UI()->configuration;
    const DString skin = config.skinName;
    const int32_t w = config.screenWidth, h = config.screenHeight;
    config.skinName = "lumethsmall";
    config.screenWidth = config.screenHeight = 240;
    TPageMenu* menu = OpenMenu(d);
    EXPECT_FALSE(menu->boxMenuItemTemplate->FindById("imgImage", false)->visible);
    EXPECT_EQ(menu->boxMenuItemTemplate->backgrounds[TVOZADEzarerElement::kStatePressed].kind, 2);
    config.skinName = skin;
    config.screenWidth = w;
    config.screenHeight = h;
    DropTop(d);
    menu = OpenMenu(d);
    EXPECT_TRUE(menu->boxMenuItemTemplate->FindById("imgImage", false)->visible);
    Send(menu, "quit");
    EXPECT_NE(d.UI()->GetTopPage(), menu);  // the quit question (command 506) on top
    EXPECT_FALSE(menu->closed);
  });
}

TEST(AppPageMenu, TheSubMenuStyleListsDeeperLevelsWhole) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->Engine().Config().estiloSubmenu.SetValor(1);
    TPageMenu* menu = OpenMenu(d);
    EXPECT_TRUE(menu->subMenuStyle);
    EXPECT_TRUE(menu->boxMenuItems->visible);  // the top level stays paged
    Send(menu, "menuItemClicked", "", BoxOf(menu, 3015));
    EXPECT_FALSE(menu->boxMenuItems->visible);
    EXPECT_TRUE(menu->boxSubMenuItems->visible);
    // Every entry gets a box, the hidden one included; no next-page box.
    EXPECT_EQ(menu->boxSubMenuItems->childElements.Count(), menu->levels.At(1)->Count());
    Send(menu, "cancel");
    EXPECT_TRUE(menu->boxMenuItems->visible);
    EXPECT_FALSE(menu->boxSubMenuItems->visible);
  });
}

// Every settings page a menu entry opens leads back to the menu with its "<" (its "ok": the
// settings are stored as they change), as with Escape.
TEST(AppPageMenu, TheBackButtonOfEverySettingsPageLeadsBackToTheMenu) {
  const std::pair<int32_t, const char*> entries[] = {{187, ""}, {562, ""}, {596, ""}, {501, "general"}, {561, "map"}};
  for (const auto& [command, parameter] : entries) {
    AppDriver driver;
    driver.Run("", [command = command, parameter = parameter](AppDriver& d) {
      TVectorComandas& list = d.App()->Engine().comandasMenuOffRoad;
      list.Vacia();
      list.Anyade_Comanda(command, false, "", parameter, "", -1, false);
      TPageMenu* menu = OpenMenu(d);
      Send(menu, "menuItemClicked", "", BoxOf(menu, command));
      ASSERT_NE(d.UI()->GetTopPage(), menu) << command;
      d.Command("ok");
      d.After(300, [menu, command](AppDriver& dd) {
        EXPECT_EQ(dd.UI()->GetTopPage(), menu) << command;
        EXPECT_FALSE(menu->closed) << command;
      });
    });
  }
}
