// The data-field pages and the trip-log dashboard through the application driver: the pages
// built from the layout, the title, paging, the stored page index, rebuilding on data changes,
// the training page, the darkness exits and command 193.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "UserControlKit.h"
#include "DibIG.h"
#include "FixtureSkins.h"
#include "FramePicture.h"
#include "WindowSizes.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementBox.h"
#include "engine/Journal.h"
#include "map/GadgetPolivalentDataItem.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "map/PolivalentLayout.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "engine/Elements.h"
#include "engine/drawing/DatosVelmora.h"
#include "pages/datafields/DataFieldsPage.h"
#include "pages/menus/PageContextMenu.h"
#include "usercontrols/UserControlGraficas.h"
#include "pages/datafields/PagePolivalentData.h"
#include "pages/datafields/PagePolivalentDataSelectorField.h"
#include "pages/datafields/PageTriplog3.h"
#include "pages/menus/PageToolsMenu.h"
#include "elements/ElementListBox.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// A null layout leaves the layout variable as it stands, so a test can reopen the page on the text
// it set before. The flags ask the page to open on its first or last page. The result is null when
// something other than the data page ends up on top, which is why callers assert it.
TPagePolivalentData* ShowData(AppDriver& d, const char* layout, bool first = false, bool last = false) {
  if (layout) d.App()->Engine().LayoutCampos().SetValorTexto(layout);
  d.UI()->ShowPage(new TPagePolivalentData(d.App(), first, last));
  return dynamic_cast<TPagePolivalentData*>(d.UI()->GetTopPage());
}

// A built page as its positions' fields: "<field>" per filled position ("-" for an empty
// field without title and units), "" for a free one.
std::string PageFields(TVOZADEzarerElement* built) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(built);
  if (!box) return "none";
  std::string text;
  // The comma goes in before the check for a free position, so a free position at the end still
  // shows as a trailing comma: five filled positions and a free sixth read "4,7,9,-,-,". A free
  // first position adds nothing, because the text is still empty at that point.
  for (TVOZADEzarerElementBox* position : DataFieldPositions(box)) {
    if (!text.empty()) text += ",";
    if (position->childElements.Count() == 0) continue;
    auto* field = position->childElements.At(0);
    TVOZADEzarerElement* title = dynamic_cast<TVOZADEzarerElementBox*>(field)->FindById("lblTitle", false);
    // An empty field whose title still shows comes out as "-1" instead of "-", so a title left
    // visible by mistake makes the comparison with the expected text fail.
    text += field->tagValue == -1 && title && !title->visible ? "-" : std::to_string(field->tagValue);
  }
  return text;
}

// One text for each child of the slider, in slider order, so index i here is the page that
// layoutCardIndex i shows. The map's bar, item 0 of the layout, has no page and so no entry.
std::vector<std::string> Pages(TPagePolivalentData* page) {
  std::vector<std::string> pages;
  for (int32_t i = 0; i < page->boxSlider->childElements.Count(); i++)
    pages.push_back(PageFields(page->boxSlider->childElements.At(i)));
  return pages;
}

std::string Title(TPagePolivalentData* page) { return page->lblTitle->label.c_str(); }

// The index counts from 0 over the built pages, like layoutCardIndex, and not over the layout's
// items: page 0 is item 1, because item 0 is the map's bar.
int32_t StoredIndex(AppDriver& d) { return d.App()->Engine().Config().paginaDatos.GetValor(); }

}  // namespace

TEST(AppPolivalentData, PagesAndTitleFollowTheLayout) {
  // The title is the item's name, the page number counted from 1 and the number of pages. With
  // "bar:5,6;Trip_9:1,2,3;P_3:0,4,0,5" two items follow the bar, so the first page reads "Trip
  // 1/2".
  struct Case {
    const char* layout;
    std::vector<std::string> pages;
    std::string title;
    bool arrows;
  };
  // One bar and eleven pages. The table below keeps a pointer into this string, so the string has
  // to outlive the table and the run that reads it.
  const std::string twelve = "bar:1;a:1;b:2;c:3;d:4;e:5;f:6;g:7;h:8;i:9;j:10;k:11";
  // The number after "_" picks the template and with it the number of positions: "Trip_9" has six,
  // so three ids leave three "-". "P_2" has one position, so of 3,4,5 just the 3 shows. Template 1
  // has eight, so a single id 7 is followed by seven "-".
  const Case cases[] = {
      // Template 9 with three fields and three empty positions; template 3 skips the zeros.
      {"bar:5,6;Trip_9:1,2,3;P_3:0,4,0,5", {"1,2,3,-,-,-", "4,5"}, "Trip 1/2", true},
      // A language key as the name is shown translated; without "_" the template is 1.
      {"bar:1;{H166}:7", {"7,-,-,-,-,-,-,-"}, "Page 1/1", true},
      // Ids beyond the template's positions are not shown; an unknown template is laid out
      // with template 0 and reads eight ids.
      {"bar:1;P_2:3,4,5;Q_77:1,2,3,4,5,6", {"3", "1,2,3,4"}, "P 1/2", true},
      // Only the map's bar: no pages, no arrows, the title of an unnamed page.
      {"bar:5,6", {}, "Page 1/0", false},
      {"-", {}, "Page 1/0", false},
      {twelve.c_str(), std::vector<std::string>(11, "x"), "a 1/11", true},
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.layout);
      // The cases share one configuration and the title depends on the page shown, so each case
      // starts again from the first page.
      d.App()->Engine().Config().paginaDatos.SetValor(0);
      TPagePolivalentData* page = ShowData(d, c.layout);
      ASSERT_NE(page, nullptr);
      std::vector<std::string> pages = Pages(page);
      // The mark "x" stands for pages whose content is not compared; for the eleven-page layout
      // the number of pages is enough.
      if (!c.pages.empty() && c.pages[0] == "x") {
        EXPECT_EQ(pages.size(), c.pages.size());
      } else {
        EXPECT_EQ(pages, c.pages);
      }
      EXPECT_EQ(Title(page), c.title);
      // The arrows depend on there being a page at all, not on there being several: the single
      // page of the second case still shows them, and the layouts holding just the bar hide them.
      EXPECT_EQ(page->btnPrevious->visible, c.arrows);
      EXPECT_EQ(page->btnNext->visible, c.arrows);
      EXPECT_FALSE(page->btnMap->visible);
      // The pages in the slider are built beside the templates, so the templates themselves have
      // to stay hidden or they would appear next to the finished pages.
      for (TVOZADEzarerElementBox* source : page->boxPageTemplates) EXPECT_FALSE(source->visible);
      EXPECT_FALSE(page->boxFieldTemplate->visible);
      DropTop(d);
    }
  });
}

TEST(AppPolivalentData, FieldBoxesOfThePages) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Template 11 has eight positions. The -1 is written into the layout here, to show that a
    // given empty field is treated like one that comes from the padding.
    TPagePolivalentData* page = ShowData(d, "bar:1;P_11:7,47,346,-1");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->boxSlider->childElements.Count(), 1);
    auto* built = dynamic_cast<TVOZADEzarerElementBox*>(page->boxSlider->childElements.At(0));
    EXPECT_TRUE(built->visible);
    EXPECT_EQ(built->flex, 1);
    const std::vector<TVOZADEzarerElementBox*> positions = DataFieldPositions(built);
    ASSERT_EQ(positions.size(), 8u);
    // Reads the first child of a position, so it is meant for positions that hold a field; the
    // checks below use it for the four ids named in the layout.
    auto box = [&](size_t i) { return dynamic_cast<TVOZADEzarerElementBox*>(positions[i]->childElements.At(0)); };
    auto shown = [&](size_t i, const char* id) { return box(i)->FindById(id, false)->visible; };
    // 7: title and units; 47: neither, and the nearly transparent background; 346: no units;
    // -1: neither.
    const bool expected[4][2] = {{true, true}, {false, false}, {true, false}, {false, false}};
    for (size_t i = 0; i < 4; i++) {
      EXPECT_EQ(shown(i, "lblTitle"), expected[i][0]) << i;
      EXPECT_EQ(shown(i, "lblUnits"), expected[i][1]) << i;
    }
    // Position 1 holds field 47. These pages give it a background of its own, while the
    // dashboards' builder keeps the field template's, so the two expectations differ on purpose
    // and cannot be merged.
    const TVOZADEzarerBackground& bg = box(1)->backgrounds[TVOZADEzarerElement::kStateNormal];
    EXPECT_EQ(bg.kind, TVOZADEzarerBackground::Colour);
    EXPECT_EQ(bg.colour.GetRGB(), 0xFFFFu);
    EXPECT_EQ(bg.alpha, 1);
    DString abbreviation;
    Abreviacion_Campo(7, abbreviation);
    // The title is the bare abbreviation here. Under a darkness skin the units follow it in
    // parentheses, which the test for those skins checks.
    EXPECT_STREQ(box(0)->FindById("lblTitle", false)->label.c_str(), abbreviation.c_str());
    DropTop(d);
  });
}

// On a small screen as on a large one, each field's value is drawn whole inside its box: no
// ink of it on the box's top or bottom row, where a value too large for the box is cut.
TEST(AppPolivalentData, EveryValueFitsItsBoxAtEverySize) {
  AtEachWindowSize({{320, 240}, {480, 800}, {800, 480}},
                   [](AppDriver& d, const WindowSize&) {
    // No layout is set, so the pages come from the one the engine starts with. The check therefore
    // covers the fields of that layout and not every field there is.
    auto* page = new TPagePolivalentData(d.App());
    d.UI()->ShowPage(page);
    // The check reads pixels of the drawn frame, so it waits 300 ms after the page is shown
    // instead of reading at once.
    d.After(300, [page](AppDriver& d2) {
      std::vector<TVOZADEzarerElementAutoFitLabel*> values;
      // A std::function, because the lambda calls itself for the children. It turns back at an
      // element that is not shown, so labels inside hidden templates are not collected and
      // measured.
      std::function<void(TVOZADEzarerElement*)> collect = [&](TVOZADEzarerElement* e) {
        if (!e->IsShown()) return;
        if (auto* label = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(e)) values.push_back(label);
        if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(e))
          for (int32_t i = 0; i < box->childElements.Count(); i++) collect(box->childElements.At(i));
      };
      collect(page);
      ASSERT_FALSE(values.empty());
      const int32_t width = d2.Offscreen()->FrameWidth();
      // The label's rectangle may reach past the frame on either side while it belongs to a page
      // of the slider, so x is held between 0 and the frame's width before a pixel is read.
      const auto inkOnRow = [&](int32_t y, const TVOZADEzarerRect& r) {
        for (int32_t x = std::max(r.left, 0); x < r.right && x < width; x++)
          if (RgbSum(FrameRgb(*d2.Offscreen(), x, y)) > 600) return true;  // the white value
        return false;
      };
      for (TVOZADEzarerElementAutoFitLabel* value : values) {
        TVOZADEzarerRect r;
        value->GetAbsoluteRect(r);
        if (r.right <= 0 || r.left >= width) continue;  // another page of the slider
        // The bottom edge lies just outside the rectangle, so its last row is bottom - 1: a label
        // from 10 to 50 is checked on rows 10 and 49. A value that fits leaves both rows without
        // ink.
        EXPECT_FALSE(inkOnRow(r.top, r) || inkOnRow(r.bottom - 1, r)) << value->label.c_str() << " is cut";
      }
      DropTop(d2);
    });
  });
}

TEST(AppPolivalentData, EveryTemplateHasItsPicture) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The layout does not matter here; the page is opened to reach its resource manager and its
    // templates.
    TPagePolivalentData* page = ShowData(d, "bar:1");
    ASSERT_NE(page, nullptr);
    // Templates 0 to 12. The bound is a plain number, so a template added after 12 is not checked
    // until it is raised. For each number the picture, the positions in the description and
    // GetTemplateFieldCount have to agree.
    for (int32_t n = 0; n < 13; n++) {
      const std::string name = "pagePolivalentDataTemplate" + std::to_string(n);
      TDibIG* picture = page->resourceManager.GetBitmap(name.c_str());
      ASSERT_NE(picture, nullptr) << name;
      EXPECT_EQ(picture->GetWidth(), 48) << name;
      // Each template's positions in the description: as many as its field count.
      EXPECT_EQ(static_cast<int32_t>(DataFieldPositions(page->boxPageTemplates[n]).size()),
                GetTemplateFieldCount(n))
          << n;
    }
    DropTop(d);
  });
}

TEST(AppPolivalentData, PagingAndTheStoredIndex) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const char* three = "bar:1;A:1;B:2;C:3";
    // A stored index beyond the pages shows the first page and stores 0.
    d.App()->Engine().Config().paginaDatos.SetValor(7);
    TPagePolivalentData* page = ShowData(d, three);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->boxSlider->layoutCardIndex, 0);
    EXPECT_EQ(StoredIndex(d), 0);
    EXPECT_EQ(Title(page), "A 1/3");
    // Next and previous wrap around; every change is stored.
    const struct {
      const char* command;
      int32_t index;
      const char* title;
    } steps[] = {{"next", 1, "B 2/3"}, {"next", 2, "C 3/3"}, {"next", 0, "A 1/3"},
                 {"previous", 2, "C 3/3"}, {"previous", 1, "B 2/3"}};
    // The steps build on each other, each starting where the one before ended: 0, 1, 2, back to 0,
    // then 2 and 1. Reordering the rows changes the expected indexes.
    for (const auto& step : steps) {
      EXPECT_TRUE(SendAsItself(page, step.command));
      EXPECT_EQ(page->boxSlider->layoutCardIndex, step.index) << step.command;
      EXPECT_EQ(StoredIndex(d), step.index) << step.command;
      EXPECT_EQ(Title(page), step.title) << step.command;
    }
    DropTop(d);
    // The stored index is where the next opening starts; the open flags override it.
    const struct {
      bool first, last;
      int32_t index;
    } opens[] = {{false, false, 1}, {true, false, 0}, {false, true, 2}, {true, true, 2}};
    // With three pages and a stored index of 1, no flag gives 1, the first flag gives 0 and the
    // last flag gives 2. When both are set, the last flag wins.
    for (const auto& open : opens) {
      // Set again for every row, because showing another page may store its index and the next row
      // would then start from that. Index 1 also differs from what either flag gives, so the rows
      // can be told apart.
      d.App()->Engine().Config().paginaDatos.SetValor(1);
      page = ShowData(d, nullptr, open.first, open.last);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->boxSlider->layoutCardIndex, open.index) << open.first << open.last;
      DropTop(d);
    }
    // An unknown command is reported as not handled. The null layout keeps the three pages set at
    // the start.
    EXPECT_FALSE(SendAsItself(ShowData(d, nullptr), "noSuchCommand"));
    DropTop(d);
  });
}

TEST(AppPolivalentData, PressedPagingWaitsASecond) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The three callbacks are scheduled together, so their times count from the same start: the
    // second press comes 600 ms after the first and the third 1200 ms after it. Changing one of
    // the times changes which press falls inside the second.
    d.After(1500, [](AppDriver& d2) {
      d2.App()->Engine().Config().paginaDatos.SetValor(0);
      TPagePolivalentData* page = ShowData(d2, "bar:1;A:1;B:2;C:3");
      ASSERT_NE(page, nullptr);
      SendAsItself(page, "nextPressed");
      EXPECT_EQ(page->boxSlider->layoutCardIndex, 1);
      EXPECT_EQ(Title(page), "B 2/3");
    });
    d.After(2100, [](AppDriver& d2) {
      auto* page = dynamic_cast<TPagePolivalentData*>(d2.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      // This refused press must not start the wait anew. If it did, the press at 2700 would come
      // just 600 ms after it and be refused too, and the last part of the test would fail.
      SendAsItself(page, "nextPressed");  // 600 ms later: no change
      EXPECT_EQ(page->boxSlider->layoutCardIndex, 1);
    });
    d.After(2700, [](AppDriver& d2) {
      auto* page = dynamic_cast<TPagePolivalentData*>(d2.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      SendAsItself(page, "previousPressed");  // 1200 ms after the change
      EXPECT_EQ(page->boxSlider->layoutCardIndex, 0);
      EXPECT_EQ(StoredIndex(d2), 0);
      DropTop(d2);
    });
  });
}

TEST(AppPolivalentData, DataChangesRebuildThePages) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPagePolivalentData* page = ShowData(d, "bar:1;A:1;B:2");
    ASSERT_NE(page, nullptr);
    // Moves to page B first, so that the rebuild below has a page other than the first to keep.
    SendAsItself(page, "next");
    d.App()->Engine().LayoutCampos().SetValorTexto("bar:1;A:1;B_3:9,8;C:3");
    // Setting the layout text does not by itself count as a rebuild here; the notification is what
    // the test relies on. The shown index 1 survives it, and the title's total follows the new
    // page count, from two to three.
    d.App()->NotifyDataModified(nullptr, 0);
    EXPECT_EQ(Pages(page), (std::vector<std::string>{"1,-,-,-,-,-,-,-", "9,8", "3,-,-,-,-,-,-,-"}));
    EXPECT_EQ(Title(page), "B 2/3");
    // The other layout variable takes over while ANT+ is on.
    d.App()->Engine().Config().antPlus.SetValor(true);
    // LayoutCampos() gives the other variable once ANT+ is on, so this has to come after the
    // switch; before it, the text would land in the ordinary layout. The new layout has one page,
    // so the shown index falls from 1 back to 0.
    d.App()->Engine().LayoutCampos().SetValorTexto("bar:1;Ant_2:21");
    d.App()->NotifyDataModified(nullptr, 0);
    EXPECT_EQ(Pages(page), (std::vector<std::string>{"21"}));
    EXPECT_EQ(Title(page), "Ant 1/1");
    d.App()->Engine().Config().antPlus.SetValor(false);
    DropTop(d);
  });
}

TEST(AppPolivalentData, TrainingPageComesLastWithoutContextMenu) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Set before the page opens, so that the first build already includes the training page. With
    // one page in the layout it becomes the second, and the last flag opens straight on it: "Train
    // 2/2".
    d.App()->Engine().SetTrainingConfig("Train_3:7,9");
    TPagePolivalentData* page = ShowData(d, "bar:1;A:1", false, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Pages(page), (std::vector<std::string>{"1,-,-,-,-,-,-,-", "7,9"}));
    EXPECT_EQ(Title(page), "Train 2/2");
    EXPECT_TRUE(page->ShowingTrainingPage());
    auto fields = page->ShownFields();
    ASSERT_FALSE(fields.empty());
    bool handled = false;
    // The request for a menu opens nothing on the training page, so the data page has to be still
    // on top.
    fields[0]->OnContextMenu(1, 1, handled);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    // The stored layout is left alone.
    EXPECT_STREQ(d.App()->Engine().LayoutCampos().GetValor().c_str(), "bar:1;A:1");
    // The training text is kept apart from the layout variable, so setting another layout would
    // not remove it; it is cleared here by itself.
    d.App()->Engine().SetTrainingConfig(nullptr);
    DropTop(d);
  });
}

TEST(AppPolivalentData, DarknessSkinsLeaveAtTheEnds) {
  RunOnFixtureSkin("fielddarkness", [](AppDriver& d) {
    auto* main = dynamic_cast<TPageMain*>(d.UI()->pages.At(0));
    ASSERT_TRUE(main && main->mapPage && main->mapPage->sliderTop);
    // Put at 0 first, so that the 1 found after "next" is proof that the command moved it.
    main->mapPage->sliderTop->layoutCardIndex = 0;
    // "next" on the last page: the main page's map view goes to its tool mode.
    TPagePolivalentData* page = ShowData(d, "bar:1;A:7;B:3", false, true);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->id.c_str(), "pagePolivalentData3");
    // Under other skins "next" on the last page wraps to the first. Here it closes the page with a
    // true result.
    SendAsItself(page, "next");
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_EQ(main->mapPage->sliderTop->layoutCardIndex, 1);
    DropTop(d);
    // "previous" on the first page: the main page opens the control page.
    page = ShowData(d, nullptr, true, false);
    ASSERT_NE(page, nullptr);
    // Units follow the title in parentheses.
    DString abbreviation, units;
    Abreviacion_Campo(7, abbreviation);
    Str_Unidad_Campo(7, units);
    auto* built = dynamic_cast<TVOZADEzarerElementBox*>(page->boxSlider->childElements.At(0));
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(DataFieldPositions(built)[0]->childElements.At(0));
    EXPECT_EQ(std::string(box->FindById("lblTitle", false)->label.c_str()),
              std::string(abbreviation.c_str()) + " (" + units.c_str() + ")");
    SendAsItself(page, "previous");
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 615"));
    EXPECT_EQ(TopPage(d), "TPageControl3()");
    // Two pages to take off: the control page that command 615 opened, then the closed data page,
    // which is still on the stack below it.
    DropTop(d);
    DropTop(d);
  });
}

TEST(AppPolivalentData, Command193WalksThePagesThenCloses) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->Engine().Config().paginaDatos.SetValor(0);
    d.App()->Engine().LayoutCampos().SetValorTexto("bar:1;A:1;B:2;C:3");
    // The same command opens the page and then walks it. With three pages and index 0 stored, the
    // first call opens page 0, the next two show 1 and 2, and the fourth closes the page, where
    // "next" would wrap to the start.
    EXPECT_TRUE(d.App()->ExecuteCommandNumber(193));
    auto* page = dynamic_cast<TPagePolivalentData*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    for (int32_t index : {1, 2}) {
      EXPECT_TRUE(d.App()->ExecuteCommandNumber(193));
      EXPECT_EQ(d.UI()->GetTopPage(), page);
      EXPECT_EQ(page->boxSlider->layoutCardIndex, index);
      EXPECT_FALSE(page->closed);
    }
    d.App()->ExecuteCommandNumber(193);
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
  });
}

TEST(AppTriplog3, OneDashboardPageAndItsCommands) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // This dashboard shows item 0, the bar that the data pages leave out; the item after it plays
    // no part.
    d.App()->Engine().LayoutCampos().SetValorTexto("bar:5,0,6;A:1");
    d.App()->ExecuteCommandNumber(616);
    auto* page = dynamic_cast<TPageTriplog3*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->boxSlider->childElements.Count(), 1);
    // The bar's fields, then the engine's trip fields in every position left: no blank box.
    EXPECT_EQ(PageFields(page->boxSlider->childElements.At(0)), "5,6,2,3,4,7");
    EXPECT_FALSE(page->boxPageTemplate->visible);
    EXPECT_EQ(page->timerInterval + 1, 1000u);
    const struct {
      const char* command;
      bool handled, closed, result;
    } rows[] = {{"load", true, false, false},          {"noSuchCommand", false, false, false},
                {"goToTriplogPage", true, true, true}, {"cancel", true, true, false}};
    for (const auto& row : rows) {
      // All the rows use the same page, and a row that closes it leaves both marks set, so they
      // are cleared before each command.
      page->closed = false;
      page->result = false;
      TVOZADEzarerCommand command(page, row.command);
      page->OnCommand(command);
      EXPECT_EQ(command.handled, row.handled) << row.command;
      EXPECT_EQ(page->closed, row.closed) << row.command;
      EXPECT_EQ(page->result, row.result) << row.command;
    }
    page->closed = false;
    TVOZADEzarerCommand back(page, "returnToMap");
    page->OnCommand(back);
    EXPECT_TRUE(page->closed);
    // The page above was closed and reopened by hand, so the stack is emptied and the second part
    // starts with a fresh trip log.
    DropAll(d);
    // The "Destination" button opens the destination dashboard over the trip log, which stays
    // below it for Escape to lead back to; its "Trip log" button then leads back there.
    d.App()->ExecuteCommandNumber(616);
    auto* triplog = dynamic_cast<TPageTriplog3*>(d.UI()->GetTopPage());
    ASSERT_NE(triplog, nullptr);
    TVOZADEzarerCommand destination(triplog, "goToDestinationPage");
    triplog->OnCommand(destination);
    EXPECT_FALSE(triplog->closed);
    // The trip log must stay open after the command; the new page on top is looked for 100 ms
    // later.
    d.After(100, [triplog](AppDriver& d2) {
      EXPECT_EQ(TopPage(d2), "TPageDestination3()");
      // The three pages are the bottom one, the trip log at index 1 and the destination dashboard.
      // Going back has to leave two: a third dashboard opened on top would make the stack grow
      // with every change between them.
      ASSERT_EQ(d2.UI()->pages.Count(), 3);
      EXPECT_EQ(d2.UI()->pages.At(1), triplog);
      SendAsItself(d2.UI()->GetTopPage(), "goToTriplogPage");
      d2.After(100, [triplog](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), triplog);
        EXPECT_EQ(d3.UI()->pages.Count(), 2) << "no third dashboard: back to the trip log";
      });
    });
  });
}

// ---- The context menu of a field ------------------------------------------------------------

namespace {

// A menu item of the field menu: the command entry, the count and the field number.
struct FieldMenuItem {
  // The item points at the entry inside the same object, so the object must stay where it is while
  // a command uses it: a copy's item would still point at the first object's entry. The field
  // number travels in commandData2.
  FieldMenuItem(int32_t command, int32_t field) : entry(command) {
    item.commandItem = &entry;
    item.commandData2 = field;
  }
  TItemComanda entry;
  TVOZADEzarerElementMenuItem item;
};

// Sends what the menu would send on a choice, with the item as the sender, straight to the page
// and without a menu on screen. The page reads the command and the field from that sender.
bool Click(TPagePolivalentData* page, FieldMenuItem& menuItem) {
  TVOZADEzarerCommand command(&menuItem.item, "menuItemClicked");
  page->OnCommand(command);
  return command.handled;
}

}  // namespace

TEST(AppPolivalentDataMenu, FieldMenuCarriesThePositionCode) {
  // The code is the layout item times 256 plus the position counted from 1. Stored index 1 is page
  // B, item 2, and field 7 is its second field, so 2 * 256 + 2 = 514. A position of 0, as in 512,
  // means that the field was not marked.
  struct Case {
    const char* raisedBy;  // "gadget", "box" or "title" of the field at index 1
    bool allowed;
    int32_t expectedCode;  // -1: no menu
  };
  // Page B (item 2) shows 4, 7, 9: field 7 is its second field.
  const Case cases[] = {
      {"gadget", true, 2 * 256 + 2},
      {"box", true, 2 * 256 + 0},  // no field marked: position unknown
      {"gadget", false, -1},       // the engine offers no context menus
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.raisedBy) + (c.allowed ? "" : " not allowed"));
      d.App()->Engine().SetCanShowContextMenu(c.allowed);
      d.App()->Engine().Config().paginaDatos.SetValor(1);
      // The leading 0 takes no position and is not counted: field 7 is the third id in the text
      // but the second field shown, and the code carries the second.
      TPagePolivalentData* page = ShowData(d, "bar:1;A:1;B_9:0,4,7,9");
      ASSERT_NE(page, nullptr);
      std::vector<TGadgetPolivalentDataItem*> fields = page->ShownFields();
      ASSERT_GE(fields.size(), 2u);
      ASSERT_EQ(fields[1]->field, 7);
      bool handled = false;
      // Raised on the gadget, the request marks that gadget, which gives the position. Raised on
      // the box around it, no gadget is marked, so the menu still knows the field but not where it
      // stands.
      if (std::string(c.raisedBy) == "gadget")
        fields[1]->OnContextMenu(1, 1, handled);
      else
        fields[1]->parent->OnContextMenu(1, 1, handled);  // the field box
      if (c.allowed) {
        EXPECT_FALSE(fields[1]->contextRaised);  // the mark is taken
      }
      auto* menu = dynamic_cast<TPageContextMenu*>(d.UI()->GetTopPage());
      if (c.expectedCode < 0) {
        EXPECT_EQ(menu, nullptr);
      } else {
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->dataField, 7);
        EXPECT_EQ(menu->commandParameter, c.expectedCode);
        EXPECT_EQ(menu->contextFlags, 1);
        EXPECT_STREQ(menu->resultEvent.name.c_str(), "showToolsMenuEnd");
        EXPECT_EQ(menu->resultEvent.sender, page);
        // The page keeps the code after the menu is gone, because the command to change a field
        // arrives later and carries just the field number.
        EXPECT_EQ(page->contextPosition, c.expectedCode);
        DropTop(d);
      }
      DropTop(d);
    }
    // The last case switched the context menus off, so they are put back.
    d.App()->Engine().SetCanShowContextMenu(true);
  });
}

TEST(AppPolivalentDataMenu, EditPageAndChangeFieldOpenTheEditorsOnThisPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->Engine().Config().paginaDatos.SetValor(1);
    TPagePolivalentData* page = ShowData(d, "bar:1;A:1;B_9:0,4,7,9");
    ASSERT_NE(page, nullptr);
    // Edit this page: the item index as the count and as the parameter.
    FieldMenuItem edit(230, 7);
    EXPECT_TRUE(Click(page, edit));
    // The page writes the item index into the clicked item: stored index 1 is layout item 2, since
    // the bar is item 0. The selector opens on that same number.
    EXPECT_EQ(edit.item.commandData1, 2);
    EXPECT_EQ(TopPage(d), "TPagePolivalentDataSelector(page 2)");
    EXPECT_STREQ(d.UI()->GetTopPage()->resultEvent.name.c_str(), "menuItemClickedEnd");
    DropTop(d);
    // Change this field: the position code of the field whose menu opened.
    bool handled = false;
    // Index 2 is field 9, the third one shown, which gives 2 * 256 + 3 = 515. Taking the menu off
    // afterwards does not lose the code.
    page->ShownFields()[2]->OnContextMenu(1, 1, handled);
    DropTop(d);  // the context menu
    FieldMenuItem change(2464, 9);
    EXPECT_TRUE(Click(page, change));
    EXPECT_EQ(TopPage(d), "TPagePolivalentDataSelectorField(" + std::to_string(2 * 256 + 3) + ", 9)");
    DropTop(d);
    // A successful command rebuilds the pages from the layout as it now stands.
    d.App()->Engine().LayoutCampos().SetValorTexto("bar:1;A:1;B_3:5,6");
    TVOZADEzarerCommand failed(page, "menuItemClickedEnd");
    // A command counts as handled when it is made, as `done` below relies on, so a failure has to
    // be set by hand.
    failed.handled = false;
    page->OnCommand(failed);
    // Six ids are laid out, 0, 4, 7, 9 and two of -1. The 0 takes no position, so five of the six
    // are filled and the last stays free, which is the trailing comma.
    EXPECT_EQ(PageFields(page->boxSlider->childElements.At(1)), "4,7,9,-,-,");  // the 0 counted in the padding
    TVOZADEzarerCommand done(page, "menuItemClickedEnd");
    page->OnCommand(done);
    EXPECT_EQ(PageFields(page->boxSlider->childElements.At(1)), "5,6");
    DropTop(d);
  });
}

TEST(AppPolivalentDataMenu, ChartCommandsSetTheAxisMode) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->Engine().Config().paginaDatos.SetValor(0);
    TPagePolivalentData* page = ShowData(d, "bar:1;C_3:66,7");
    ASSERT_NE(page, nullptr);
    std::vector<TGadgetPolivalentDataItem*> fields = page->ShownFields();
    ASSERT_EQ(fields.size(), 2u);
    ASSERT_GT(fields[0]->childElements.Count(), 0);
    // Field 66 is shown by a chart, which is the first child of its gadget.
    auto* chart = dynamic_cast<TUserControlGraficas_2011B*>(fields[0]->childElements.At(0));
    ASSERT_NE(chart, nullptr);
    const struct {
      int32_t command, field, axes;
    } rows[] = {{3501, 66, 1}, {3502, 66, 2}, {3500, 7, 2} /* not the chart's field */, {3500, 66, 0}};
    // The order matters. The third row names field 7 and must leave the chart as it is, which
    // shows because the row before set 2; the fourth then proves that the same command does set 0
    // for field 66.
    for (const auto& row : rows) {
      FieldMenuItem item(row.command, row.field);
      EXPECT_TRUE(Click(page, item));
      EXPECT_EQ(chart->zoomAxes, row.axes) << row.command << " " << row.field;
      EXPECT_EQ(d.App()->Engine().Config().ejesGrafica.GetValor(), row.axes) << row.command << " " << row.field;
      EXPECT_EQ(d.UI()->GetTopPage(), page);
    }
    DropTop(d);
  });
}

TEST(AppPolivalentDataMenu, RebuildKeepsTheChartView) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The chart shows a track of the engine's: field 356's, nothing animated.
    if (TDatos_Velmora* data = d.App()->Engine().GetDatos()) data->StopAnimation();
    auto track = std::make_unique<TTrack>("Hills");
    std::vector<TPuntoTrack> points;
    // Forty points with altitudes from 100 to 217 and 30 between their times, so the chart has a
    // range that can be zoomed.
    for (int32_t i = 0; i < 40; i++) {
      TPuntoTrack p;
      p.punto = TPuntoCoord(-8.6, 41.1 + i * 0.001);
      p.altitud = 100 + 3 * i;
      p.tiempo = 1.7e9 + i * 30;
      points.push_back(p);
    }
    track->SetPuntos(points);
    TValCampo none, value;
    value.objeto = track.get();
    value.tieneObjeto = true;
    // Field 355 is emptied, so that of the two fields just 356 holds a track. The value takes a
    // plain pointer, and `track` stays the owner.
    d.App()->Engine().Valores().SetEscenario(355, none);
    d.App()->Engine().Valores().SetEscenario(356, value);
    d.App()->Engine().Config().paginaDatos.SetValor(0);
    TPagePolivalentData* page = ShowData(d, "bar:1;C_3:66,7");
    ASSERT_NE(page, nullptr);
    // Looks the chart up through the page each time, because a rebuild makes new gadgets and a
    // pointer kept from before would no longer be the chart shown.
    auto chartOf = [page]() -> TUserControlGraficas_2011B* {
      std::vector<TGadgetPolivalentDataItem*> fields = page->ShownFields();
      if (fields.empty() || fields[0]->childElements.Count() == 0) return nullptr;
      return dynamic_cast<TUserControlGraficas_2011B*>(fields[0]->childElements.At(0));
    };
    TUserControlGraficas_2011B* chart = chartOf();
    ASSERT_NE(chart, nullptr);
    bool isValue = false;
    double time = -1, cursor = -1;
    chart->LoadGraphData(isValue, time, cursor);
    PaintElement(chart, 400, 200);
    chart->ZoomIn();
    chart->ZoomIn();
    GraficasState before;
    chart->GetChartState(before);
    // Without this the comparison at the end could pass on a chart that was not zoomed in the
    // first place.
    ASSERT_TRUE(before.valido && before.zoomed);
    d.App()->NotifyDataModified(nullptr, 0);
    TUserControlGraficas_2011B* rebuilt = chartOf();
    ASSERT_NE(rebuilt, nullptr);
    // A different object shows that the chart was made anew, so the equal distances below were
    // carried over and not simply left alone. The old pointer is compared here and not used.
    ASSERT_NE(rebuilt, chart);
    GraficasState after;
    rebuilt->GetChartState(after);
    EXPECT_TRUE(after.zoomed);
    EXPECT_DOUBLE_EQ(after.distanciaIni, before.distanciaIni);
    EXPECT_DOUBLE_EQ(after.distanciaFin, before.distanciaFin);
    DropTop(d);
  });
}

TEST(AppPolivalentDataMenu, AFieldChangedThroughItsMenuShowsAtOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->Engine().Config().paginaDatos.SetValor(1);
    TPagePolivalentData* page = ShowData(d, "bar:1;A:1;B_9:4,7,9");
    ASSERT_NE(page, nullptr);
    bool handled = false;
    // Field 7 is the second field of item 2, so the page remembers 2 * 256 + 2 = 514, the place
    // where the new field has to go.
    page->ShownFields()[1]->OnContextMenu(1, 1, handled);
    DropTop(d);  // the context menu; its choice arrives as the item below
    FieldMenuItem change(2464, 7);
    Click(page, change);
    auto* chooser = dynamic_cast<TPagePolivalentDataSelectorField*>(d.UI()->GetTopPage());
    ASSERT_NE(chooser, nullptr);
    // Field 21 from its group, opened by tapping the group's header.
    auto rowOf = [chooser](int32_t field, int32_t group) {
      for (int32_t i = 0; i < chooser->lstItems->items.Count(); i++) {
        const auto* row = chooser->lstItems->items.At(i);
        if (row->userValue == field && (field != 0 || row->spare1 == group)) return i;
      }
      return -1;
    };
    // The chooser reads the row from the list's selection, so the index is set before the command
    // is sent.
    auto tap = [chooser](int32_t row) {
      chooser->lstItems->selectedIndex = row;
      TVOZADEzarerCommand selected(chooser->lstItems, "listBoxElementImageSelected");
      chooser->OnCommand(selected);
    };
    // The rows of a closed group are not in the list, so the header is tapped when field 21 is
    // missing, and then the row is looked for again.
    if (rowOf(21, 0) < 0) tap(rowOf(0, Grupo_Campo(21)));
    ASSERT_GE(rowOf(21, 0), 0);
    tap(rowOf(21, 0));
    TVOZADEzarerCommand ok(chooser, "ok");
    chooser->OnCommand(ok);
    // One id is replaced in place: 4,7,9 becomes 4,21,9, and the names, the template and the other
    // pages stay as they were. No notification is sent by the test, so the page shows the new
    // field through the chooser's result alone.
    EXPECT_STREQ(d.App()->Engine().LayoutCampos().GetValor().c_str(), "bar:1;A:1;B_9:4,21,9");
    EXPECT_EQ(PageFields(page->boxSlider->childElements.At(1)), "4,21,9,-,-,-");
    EXPECT_EQ(page->boxSlider->layoutCardIndex, 1);
    // The chooser is still on the stack after its "ok", so there are two pages to take off.
    DropTop(d);
    DropTop(d);
  });
}

TEST(AppPolivalentDataMenu, TheToolsMenuOffersTheDataPagesOwnTools) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // An element selected earlier elsewhere must not become the subject of these tools.
    d.App()->Engine().Visor()->SetObjetoSeleccionado(d.App()->Engine().Pueblo().Track(), -1, true);
    TPagePolivalentData* page = ShowData(d, "bar:1;A:1;B:2");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(SendAsItself(page, "showToolsMenu"));
    auto* tools = dynamic_cast<TPageToolsMenu*>(d.UI()->GetTopPage());
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->lstItems->items.Count(), 2);
    DString layout, choose;
    NomComanda(230, layout);
    NomComanda(401, choose);
    // The texts are compared without regard to case, so the menu may show a command's name in
    // other capitals. The list has exactly these two tools, whatever the selected track would
    // offer.
    EXPECT_STRCASEEQ(tools->lstItems->items.At(0)->text.c_str(), layout.c_str());
    EXPECT_STRCASEEQ(tools->lstItems->items.At(1)->text.c_str(), choose.c_str());
    EXPECT_STREQ(tools->lblElementTitle->label.c_str(), "Data pages");
    tools->lstItems->selectedIndex = 0;
    d.Command("menuItemClicked");
    // The tools menu opens the selector for page 0, not for the item shown, unlike the field's
    // menu, which passes the item index.
    d.After(200, [](AppDriver& dd) { EXPECT_EQ(TopPage(dd), "TPagePolivalentDataSelector(page 0)"); });
  });
}

// An eight-field page: the fields of a column share their edges from row to row whatever they
// show, and the values stay while the page's tools menu lies over it.
TEST(AppPolivalentData, CellsLineUpAndValuesStayWhileTheToolsMenuIsOpen) {
  AtEachWindowSize({{480, 800}, {1024, 600}}, [](AppDriver& d, const WindowSize& size) {
    TPagePolivalentData* page = ShowData(d, "bar:1;Trip_11:2,3,9,10,13,41,7,8");
    ASSERT_NE(page, nullptr);
    d.After(1500, [page, &size](AppDriver& d2) {
      const std::vector<TGadgetPolivalentDataItem*> before = page->ShownFields();
      ASSERT_EQ(before.size(), 8u);
      // Template 11 lays its eight fields out four to a row, so field i stands below field i - 4:
      // the fifth is compared with the first and the eighth with the fourth.
      for (size_t i = 4; i < before.size(); i++) {
        TVOZADEzarerRect upper, lower;
        before[i - 4]->GetAbsoluteRect(upper);
        before[i]->GetAbsoluteRect(lower);
        EXPECT_EQ(lower.left, upper.left) << "field " << i;
        EXPECT_EQ(lower.right, upper.right) << "field " << i;
      }
      // The pictures are for looking at by eye and are written when the variable names a folder;
      // the checks do not depend on them.
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/databefore_" + size.Name() + ".png");
      SendAsItself(page, "showToolsMenu");
      d2.After(1500, [page, before, &size](AppDriver& d3) {
        if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
          d3.SaveFramePng(std::string(folder) + "/datatools_" + size.Name() + ".png");
        EXPECT_NE(d3.UI()->GetTopPage(), page);
        for (TGadgetPolivalentDataItem* field : page->ShownFields()) {
          TVOZADEzarerElement* value = field->childElements.Count() > 0 ? field->childElements.Get(0) : nullptr;
          // A field with a control of its own, such as a chart, has no text in its first child, so
          // its empty label would say nothing about whether the value is still there.
          if (!value || TGadgetPolivalentDataItem::HasDedicatedControl(field->field, false)) continue;
          EXPECT_FALSE(value->label.IsEmpty()) << field->field;
        }
        DropAll(d3);
      });
    });
  });
}
