// The properties page's head and navigation: titles and the way back, the bottom buttons by
// mode and skin, neighbours, nested records and child elements, the answers of OK, and keys.
#include <gtest/gtest.h>

#include <string>

#include "AppTestKit.h"
#include "PropertiesKit.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "engine/Propiedades.h"
#include "engine/Town.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/menus/PageToolsMenu.h"
#include "window/VOZADEzarerWinCE.h"

using namespace props;

// Drives the head, the navigation and the answers of the properties page, and reads the outcome
// from its widgets and from the journal. The tests run their bodies as AppDriver steps: elements
// are put into the data tree first, then Open shows a page in a given mode, then commands, raised
// events or key calls act on it. Journal counts add up over a whole test, so the expected numbers
// depend on the order of the commands before them. OK and Cancel only mark a page closed; its
// closed and result fields are read before CloseMarkedPages takes it away.
TEST(AppPropertiesHead, TitlesAndTheWayBack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Case {
      const char* parent;
      const char* name;
      int32_t mode;
      const char* pageTitle;
      const char* back;
    };
    // The back label is a bare "<" under "Velmora Ondrel" and in mode 7; under the other parents
    // in mode 1 it adds the parent's name. The title is cut at "|" only when text stands on both
    // sides: "ab|cd" gives "ab", while "ab|" and "|" stay whole.
    const Case cases[] = {
        {"Velmora Ondrel", "Dock", 1, "Dock", "<"},
        {"Quays", "Dock", 1, "Dock", "< Quays"},
        {"Quays", "Dock", 7, "Dock", "<"},
        {"Velmora Ondrel", "ab|cd", 1, "ab", "<"},
        {"Velmora Ondrel", "ab|", 1, "ab|", "<"},
        {"Velmora Ondrel", "|", 1, "|", "<"},
        {"Velmora Ondrel", ">", 1, ">", "<"},
        // A ">" inside a name belongs to the name: only the one between parent and name splits.
        {"Velmora Ondrel", "a > b", 1, "a > b", "<"},
        {"Waypoints", "Lookout <>&\"'%s{}\\\xE2\x82\xAC\xE6\xBC\xA2\xE5\xAD\x97", 1,
         "Lookout <>&\"'%s{}\\\xE2\x82\xAC\xE6\xBC\xA2\xE5\xAD\x97", "< Waypoints"},
        {"Quays > North", "Dock >", 1, "Dock >", "< Quays > North"},
        {"Quays", "> Dock", 1, "> Dock", "< Quays"},
    };
    // Every case runs twice, with the element alone in its folder and with a sibling after it, so
    // titles and back labels are shown not to depend on neighbours.
    for (const bool withNeighbour : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " / " + c.name + " mode " + std::to_string(c.mode) +
                     (withNeighbour ? " with a neighbour" : ""));
        // Each pass gets a folder of its own. Earlier folders stay in the tree, often under the
        // same name, but their children do not count as neighbours of this pass's element.
        auto* folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, c.parent);
        auto* dock = new Probe(c.name);
        folder->AnyadeHijo(dock);
        if (withNeighbour) folder->AnyadeHijo(new Probe("Slip"));
        d.App()->Engine().GetRaizDatos()->AnyadeHijo(folder);
        TPageProperties3* page = Open(d, dock, c.mode);
        EXPECT_STREQ(page->lblTitle->label.c_str(), c.pageTitle);
        EXPECT_STREQ(page->btnTitleOk->label.c_str(), c.back);
        // The element is the first child, yet its Previous button must show once a sibling exists.
        // Having any sibling decides visibility; the position among them decides whether the
        // button is enabled, as the walk from Harbour to Mill below checks.
        EXPECT_EQ(page->editor->btnElementPrevious->visible, withNeighbour);
        if (std::string(c.name).find('|') == std::string::npos) {
          // The selector between the neighbour buttons and the element line show the name whole.
          EXPECT_STREQ(page->editor->lblElementTitle->label.c_str(), c.name);
          EXPECT_NE(std::string(page->lblCurrentElement->label.c_str()).find(c.name), std::string::npos)
              << page->lblCurrentElement->label.c_str();
        }
        DropTop(d);
      }
    }
  });
}

TEST(AppPropertiesHead, ButtonsByModeAndSkin) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    // OK, Cancel, zoom-to and the buttons box: "-" hidden, "E" shown and enabled, "D" shown
    // and disabled; one line per mode 0-8.
    struct Skin {
      const char* name;
      const char* modes[9];
    };
    // Read each string as OK, Cancel, zoom-to, box. "farlund" differs from "default" in mode 0
    // alone, where Cancel is shown but disabled. "tovark" hides all four in modes 0, 2, 5 and 7,
    // and in mode 4 leaves only zoom-to ("--E-").
    const Skin skins[] = {
        {"default", {"-E-E", "EE-E", "-E-E", "EE-E", "-EEE", "EE-E", "EE-E", "-E-E", "EE-E"}},
        {"farlund", {"-D-E", "EE-E", "-E-E", "EE-E", "-EEE", "EE-E", "EE-E", "-E-E", "EE-E"}},
        {"tovark", {"----", "EE-E", "----", "EE-E", "--E-", "----", "EE-E", "----", "EE-E"}},
    };
    // The skin name belongs to the UI configuration, not to a page, so it is kept as a copy here
    // and put back after the loops.
    const DString skinBefore = d.UI()->configuration.skinName;
    // Visibility is tested first, so a hidden button reads "-" whether or not it is enabled.
    auto state = [](TVOZADEzarerElement* e) { return !e->visible ? '-' : e->enabled ? 'E' : 'D'; };
    for (const Skin& s : skins) {
      // The skin has to be set before Open, since the page is built under the skin named at that
      // time.
      d.UI()->configuration.skinName = s.name;
      for (int32_t mode = 0; mode <= 8; mode++) {
        TPageProperties3* page = Open(d, w.harbour, mode);
        TUserControlProperties* e = page->editor;
        // The braces build a string of exactly four characters in the table's order. The fourth
        // tells only whether the box is visible, so it is never "D".
        const std::string got{state(e->btnOk), state(e->btnCancel), state(e->btnZoomTo),
                              e->boxButtons->visible ? 'E' : '-'};
        EXPECT_EQ(got, s.modes[mode]) << s.name << " mode " << mode;
        DropTop(d);
      }
    }
    d.UI()->configuration.skinName = skinBefore;
  });
}

// Pier lies between Harbour and Mill, so one folder covers both ends of the row. The first page
// walks the siblings and gives up at Mill; the second enters two nested levels from Harbour and
// then answers.
TEST(AppPropertiesNavigation, NeighboursNestedRecordsAndChildren) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.pier, 1);
    TUserControlProperties* e = page->editor;
    EXPECT_TRUE(e->btnElementPrevious->visible && e->btnElementPrevious->enabled);
    EXPECT_TRUE(e->btnElementNext->visible && e->btnElementNext->enabled);
    EXPECT_STREQ(page->btnTitleOk->label.c_str(), "< Walks");
    d.Command("showElementNext");
    EXPECT_EQ(e->currentElement, w.mill);
    EXPECT_FALSE(e->btnElementNext->enabled) << "the last sibling";
    // The focus stays on the button that made the move even though that button has just been
    // disabled at the end of the row.
    EXPECT_EQ(page->focusedElement, e->btnElementNext);
    d.Command("showElementNext");
    EXPECT_EQ(e->currentElement, w.mill) << "nothing after the last";
    d.Command("showElementPrevious");
    // Two steps lead from Mill over Pier to Harbour, because the refused step past the end did not
    // count as a move.
    d.Command("showElementPrevious");
    EXPECT_EQ(e->currentElement, w.harbour);
    EXPECT_FALSE(e->btnElementPrevious->enabled);
    EXPECT_FALSE(e->btnOk->visible) << "mode 1: OK only at the opening element";
    d.Command("showElementNext");
    EXPECT_TRUE(e->btnOk->visible);
    // Ends the walk on Mill, away from the opening Pier, so the next OK is given at an element the
    // page was not opened for.
    d.Command("showElementNext");

    // After a neighbour move OK gives up: (element, 0), result 0.
    d.Command("ok");
    EXPECT_EQ(Count(d, "EndProperties(Mill, 0)"), 1);
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    d.UI()->CloseMarkedPages(false);

    // A nested record slides in; OK there goes back one level without answering.
    page = Open(d, w.harbour, 1);
    e = page->editor;
    // Entering the record pushes one level on recordStack and replaces the rows: textbox:927
    // appears and Harbour's textbox:700 is gone.
    Raise(Editor(page, "button:926"), "showElement");
    EXPECT_EQ(e->recordStack.Count(), 1);
    EXPECT_EQ(e->sliderProperties->direction, TVOZADEzarerElementSliderBox::kForward);
    ASSERT_NE(Editor(page, "textbox:927"), nullptr) << "the record's own fields";
    EXPECT_EQ(Editor(page, "textbox:700"), nullptr);
    EXPECT_EQ(page->savedStack.Count(), 1) << "the page keeps the stack for a reload";
    // The child element of a field is entered the same way.
    d.Command("ok");
    EXPECT_EQ(e->recordStack.Count(), 0);
    EXPECT_EQ(e->sliderProperties->direction, TVOZADEzarerElementSliderBox::kBackward);
    // The button is looked up after the return to Harbour, because a change of level replaces the
    // rows and an editor found earlier may no longer belong to the page.
    Raise(Editor(page, "button:929"), "showElement");
    EXPECT_STREQ(e->currentElement->GetNombre().c_str(), "Address");
    d.Command("ok");
    EXPECT_EQ(e->currentElement, w.harbour);
    EXPECT_FALSE(page->closed);
    // The text stops before the result, so it would match an answer of either 0 or 1 for Harbour.
    // None may exist yet, after two OKs that only went back a level.
    EXPECT_EQ(Count(d, "EndProperties(Harbour"), 0);
    // At the top OK answers (element, 1) once and closes with 1.
    d.Command("ok");
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(Count(d, "EndProperties(Harbour, 1)"), 1);
    // The two are Mill with 0 from the first page and Harbour with 1 from the second; the nested
    // OKs added nothing.
    EXPECT_EQ(Count(d, "EndProperties("), 2);
  });
}

// OK has two meanings here: with a modified text box in focus it writes the text and keeps the
// page open, and only the next OK answers and closes.
TEST(AppPropertiesNavigation, TheFirstOkDuringAnEditEndsTheEdit) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.pier, 1);
    auto* name = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:700"));
    ASSERT_NE(name, nullptr);
    page->SetFocusedElement(name);
    name->value = "Long pier";
    // The value is set directly, without typing, so the focus and this flag together are what make
    // the box count as being edited.
    name->modified = true;
    d.Command("ok");
    EXPECT_FALSE(page->closed);
    EXPECT_STREQ(w.pier->GetNombre().c_str(), "Long pier") << "ending the edit wrote it";
    EXPECT_EQ(Count(d, "EndProperties("), 0);
    d.Command("ok");
    EXPECT_TRUE(page->closed);
    // The journal names the element by its new name, which shows that the edit was written before
    // the answer was given.
    EXPECT_EQ(Count(d, "EndProperties(Long pier, 1)"), 1);
  });
}

TEST(AppPropertiesNavigation, KeysMoveTheFocusAndArrowsStayWithTheNeighbours) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    auto* folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Alone");
    auto* only = new TBaliza("Only", TPuntoCoord(), 0);
    folder->AnyadeHijo(only);
    d.App()->Engine().GetRaizDatos()->AnyadeHijo(folder);
    struct Case {
      TElementoGPS* element;
      int32_t key;
      bool swallowed;
    };
    // Pier has a sibling on both sides, so Left (37) and Right (39) are taken by the neighbours
    // and the focus must not move. "Only" has none, and for it the loop goes straight on to Down
    // and Up.
    const Case cases[] = {{w.pier, 37, true}, {w.pier, 39, true}, {only, 37, false}, {only, 39, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.element->GetNombre().c_str()) + " key " + std::to_string(c.key));
      TPageProperties3* page = Open(d, c.element, 1);
      TVOZADEzarerElement* first = Editor(page, "textbox:700");
      page->SetFocusedElement(first);
      bool handled = false, handled2 = false;
      page->editor->OnKeyDown(c.key, handled, handled2);
      if (c.swallowed) {
        EXPECT_TRUE(handled);
        EXPECT_EQ(page->focusedElement, first);
      }
      page->SetFocusedElement(first);
      // The flag is passed by reference and may still be true from the arrow key. Without the
      // reset the check after Down could pass on the old value.
      handled = false;
      page->editor->OnKeyDown(40, handled, handled2);  // Down
      EXPECT_TRUE(handled);
      EXPECT_NE(page->focusedElement, first);
      handled = false;
      page->editor->OnKeyDown(38, handled, handled2);  // Up
      EXPECT_EQ(page->focusedElement, first);
      DropTop(d);
    }
  });
}

// The suppression lasts as long as the page's editor: off before Open, on while the alarm is
// shown, and off again only after the closed page has been removed.
TEST(AppPropertiesNavigation, AnAlarmSuspendsTheAlarmChecksWhileItIsShown) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    auto* alarm = new TAlarmaCampo(kCampoAltitud, 120, true);
    w.folder->AnyadeHijo(alarm);
    EXPECT_FALSE(d.App()->alarmCheckSuppressed);
    TPageProperties3* page = Open(d, alarm, 6);
    EXPECT_TRUE(d.App()->alarmCheckSuppressed);
    // An alarm's heading is a translated text looked up by key, not the name of the element.
    EXPECT_STREQ(page->editor->lblElementTitle->label.c_str(), d.UI()->Translate("{G210}").c_str());
    EXPECT_NE(Editor(page, "combobox:961"), nullptr) << "the watched field's choices";
    d.Command("ok");
    d.UI()->CloseMarkedPages(false);
    EXPECT_FALSE(d.App()->alarmCheckSuppressed) << "given back when the editor goes";
  });
}

// In mode 5 both commands close the page and differ only in its result, true for OK and false for
// Cancel. The journal is counted after both passes, so neither may have left an answer.
TEST(AppPropertiesNavigation, ThePickersOwnWaypointClosesWithoutAnswering) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    for (const char* command : {"ok", "cancel"}) {
      SCOPED_TRACE(command);
      TPageProperties3* page = Open(d, w.pier, 5);
      d.Command(command);
      EXPECT_TRUE(page->closed);
      EXPECT_EQ(page->result, std::string(command) == "ok");
      d.UI()->CloseMarkedPages(false);
    }
    EXPECT_EQ(Count(d, "EndProperties("), 0);
  });
}

// The back button names the list the element lies in, and leads there whatever opened the
// page: from the track tools over the map ("< Tracks") it opens the tracks with the track
// chosen; from that list it goes back to it.
TEST(AppPropertiesNavigation, TheBackButtonLeadsToTheListItNames) {
  AppDriver driver;
  driver.SetWindowSize(320, 240);
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* track = d.App()->Engine().Pueblo().Track();
    TElementoGPS* tracks = d.App()->Engine().Pueblo().CarpetaTracks();
    d.App()->ExecuteCommandNumber(3102);  // More > Track tools
    // The steps below run after this function has returned, so they capture the pointers by value;
    // a reference to a local would dangle by then.
    d.After(100, [=](AppDriver& d2) {
      auto* tools = Top<TPageToolsMenu>(d2);
      ASSERT_NE(tools, nullptr) << TopPage(d2);
      const int32_t row = RowWithText(tools->lstItems, "Properties");
      ASSERT_GE(row, 0);
      ChooseMenuRow(d2, tools->lstItems, row);
      d2.After(300, [=](AppDriver& d3) {
        auto* page = Top<TPageProperties3>(d3);
        ASSERT_NE(page, nullptr) << TopPage(d3);
        EXPECT_STREQ(page->btnTitleOk->label.c_str(), "< Tracks");
        Raise(page->btnTitleOk, "ok");
        d3.After(300, [=](AppDriver& d4) {
          auto* list = Top<TPageArbolDeDatos>(d4);
          ASSERT_NE(list, nullptr) << TopPage(d4);
          EXPECT_EQ(list->root, tracks);
          ASSERT_NE(list->SelectedRow(), nullptr);
          EXPECT_EQ(list->SelectedRow()->Element(), track);
          // The list's own Properties, then back: the same list, no second one.
          const int32_t pages = d4.UI()->pages.Count();
          d4.UI()->ShowPage(new TPageProperties3(d4.App(), track, 0));
          auto* again = Top<TPageProperties3>(d4);
          ASSERT_NE(again, nullptr) << TopPage(d4);
          Raise(again->btnTitleOk, "ok");
          d4.After(300, [=](AppDriver& d5) {
            EXPECT_EQ(Top<TPageArbolDeDatos>(d5), list) << TopPage(d5);
            EXPECT_EQ(d5.UI()->pages.Count(), pages);
          });
        });
      });
    });
  });
}
