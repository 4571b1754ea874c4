// The data-field layout editors through the application driver: the page editor's rows, its
// checks, moves and refusals, adding and removing pages, cancelling, the items after the
// tenth, the layout the ANT+ state selects, single-variable use; the field chooser's
// replacement by position or by field, its groups and keys; the template chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/Propiedades.h"
#include "map/PolivalentLayout.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/datafields/PagePolivalentDataSelectorField.h"
#include "pages/datafields/PagePolivalentDataSelectorTemplate.h"

namespace {

using ListRow = TVOZADEzarerElementListBox::ListBoxItem;

// Writes to the layout that LayoutCampos() hands out at the moment of the call. The ANT+ state
// decides which one that is, so a test that switches config.antPlus has to do so before it calls
// this helper or Layout.
void SetLayout(AppDriver& d, const char* text) { d.App()->Engine().LayoutCampos().SetValorTexto(text); }
std::string Layout(AppDriver& d) { return d.App()->Engine().LayoutCampos().GetValor().c_str(); }

// A page below the editors that keeps the layout as it was when the data-modified news came.
class TLayoutWatcher : public TRecorderPage {
 public:
  // With openerOwned false no test deletes a watcher, unlike the pages that come from Open, which
  // their tests must delete.
  explicit TLayoutWatcher(TOndrelApp* app_) : TRecorderPage(app_, "pageBelow"), owner(app_) { openerOwned = false; }
  void OnCommand(TVOZADEzarerCommand& command) override {
    // The text is copied while the news is being handled, not read afterwards. An entry that holds
    // the new layout therefore proves that the editor stored it before it told the pages below.
    if (command.name == "zarnEngine_datosModificados") seen.push_back(owner->Engine().LayoutCampos().GetValor().c_str());
    TRecorderPage::OnCommand(command);
  }
  TOndrelApp* owner;
  // One entry for each news, in order of arrival. Tests compare the whole vector or its size, so a
  // second news for the same change makes them fail, and an empty vector means that nothing was
  // announced.
  std::vector<std::string> seen;
};

// Call this before Open: the watcher has to lie below the editor on the page stack to be told
// about its changes.
TLayoutWatcher* Watch(AppDriver& d) {
  auto* watcher = new TLayoutWatcher(d.App());
  d.UI()->ShowPage(watcher);
  return watcher;
}

template <class Page>
Page* Open(AppDriver& d, Page* page) {
  // The test that opens a page this way also deletes it, once the page is closed. Until then its
  // closed, result and modified members can still be read.
  page->openerOwned = true;  // kept after it closes, to read it
  d.UI()->ShowPage(page);
  return page;
}

// The cast gives null for a child that is not an ElementBox, and RowPart uses the result
// unchecked. So row must be a valid index of a real row, not the -1 that RowWithId returns for an
// absent id.
TVOZADEzarerElementBox* RowBox(TPagePolivalentDataSelector* page, int32_t row) {
  return dynamic_cast<TVOZADEzarerElementBox*>(page->boxElements->childElements.At(row));
}
TVOZADEzarerElement* RowPart(TPagePolivalentDataSelector* page, int32_t row, const char* id) {
  return RowBox(page, row)->FindById(id, false);
}
// Ids are built from the field or group number, for example "boxElement21", "boxElement-1" or
// "boxGroup2". The result is good until the rows change: opening a group shifts those below it, so
// tests look a row up again after a command.
int32_t RowWithId(TPagePolivalentDataSelector* page, const std::string& id) {
  for (int32_t i = 0; i < page->boxElements->childElements.Count(); i++)
    if (id == page->boxElements->childElements.At(i)->id.c_str()) return i;
  return -1;
}

// A row as "<id> <x checked | o unchecked>", then for visible move buttons "U"/"u" and "D"/"d"
// (enabled / disabled), " !" for the important mark and " >" for an indented check box.
std::string RowText(TPagePolivalentDataSelector* page, int32_t row) {
  auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(RowPart(page, row, "chkElement"));
  std::string out = std::string(RowBox(page, row)->id.c_str()) + (check->checked ? " x" : " o");
  TVOZADEzarerElement* up = RowPart(page, row, "btnMoveUp");
  TVOZADEzarerElement* down = RowPart(page, row, "btnMoveDown");
  // The visibility of the up button stands for the pair, and the state of the down button is read
  // only then. A first row of several gives " uD", a last one " Ud", and a field alone on its page
  // " ud".
  if (up->visible) out += std::string(" ") + (up->enabled ? "U" : "u") + (down->enabled ? "D" : "d");
  if (RowPart(page, row, "imgImportant")->visible) out += " !";
  if (check->margin.left > 0) out += " >";
  return out;
}
std::vector<std::string> Rows(TPagePolivalentDataSelector* page) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < page->boxElements->childElements.Count(); i++) out.push_back(RowText(page, i));
  return out;
}

// Opens every collapsed group of the editor.
void ExpandAll(TPagePolivalentDataSelector* page) {
  // The row is looked up anew for each group because opening the one before has inserted rows
  // above the next header. A group without a header, as when the editor is used without groups, is
  // skipped.
  for (int32_t group = 1; group <= 4; group++) {
    const int32_t row = RowWithId(page, "boxGroup" + std::to_string(group));
    if (row >= 0) Send(page, "groupChecked", "", RowPart(page, row, "chkElement"));
  }
}

void ShowItem(TPagePolivalentDataSelector* page, int32_t item) {
  // The selection is set first, so that it is already in place when the page handles panelChanged
  // and rebuilds its rows.
  page->cbbPanels->SetSelectedIndex(item);
  Send(page, "panelChanged", "", page->cbbPanels);
}

// These are the texts as displayed: the template suffix is gone and a text key is translated, so
// "Trip_5" reads "Trip" and "{H165}" reads as its translation.
std::vector<std::string> ComboTexts(TPagePolivalentDataSelector* page) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < page->cbbPanels->listBox->items.Count(); i++)
    out.push_back(page->cbbPanels->listBox->items.At(i)->text.c_str());
  return out;
}

// Gives "bar:1;P1_2:1;P2_2:2" and so on up to "P11_2:11". Item 0 is the bar and item i is page Pi
// with template 2 and the single field i, so a wrong index shows at once in the stored text. Items
// 10 and 11 lie beyond the ten that the editor shows.
std::string Twelve() {
  std::string text = "bar:1";
  for (int32_t i = 1; i <= 11; i++) text += ";P" + std::to_string(i) + "_2:" + std::to_string(i);
  return text;
}

}  // namespace

// ---- The page editor ----------------------------------------------------------------------------

TEST(AppDataFieldEditor, RowsShowThePageThenTheOfferInGroups) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Item 1 has five positions but gives three field rows: 1, the empty position -1, and 2. The
    // third item has a text key as its name, to show that the combo box translates it.
    SetLayout(d, "bar:5,6;Trip_5:1,0,-1,506,2;{H165}_3:4");
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 1));
    EXPECT_EQ(ComboTexts(page), (std::vector<std::string>{"bar", "Trip", d.UI()->Translate("{H165}").c_str()}));
    EXPECT_EQ(page->cbbPanels->GetSelectedIndex(), 1);
    EXPECT_TRUE(page->cbbPanels->visible);
    EXPECT_EQ(page->idsOnShownPage, 5);  // 0 and 506 count, without rows
    // The page's fields (the third position of template 5 marked), then four closed groups.
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"boxElement1 x uD", "boxElement-1 x UD !", "boxElement2 x Ud",
                                                    "boxGroup1 o", "boxGroup2 o", "boxGroup3 o", "boxGroup4 o"}));
    auto* header = dynamic_cast<TVOZADEzarerElementCheckBox*>(RowPart(page, 3, "chkElement"));
    EXPECT_EQ(header->label, TDatosCampo::GetDescripcionGrupo(1));
    EXPECT_EQ(header->imageBitmap, page->resourceManager.GetImageListFrame("elements32_od", 9, 32, 32, false));
    DString name;
    Nombre_Campo(1, name, 1);
    EXPECT_EQ(dynamic_cast<TVOZADEzarerElementCheckBox*>(RowPart(page, 0, "chkElement"))->label, name);
    EXPECT_EQ(d.UI()->GetTopPage()->focusedElement, RowPart(page, 0, "chkElement"));
    // Opening group 1: its fields not on the page, indented; the header shows the open frame.
    Send(page, "groupChecked", "", header);
    const std::vector<std::string> rows = Rows(page);
    // Group 1 has nine fields, and 1 and 2 are already on the page, which leaves 3 to 9. With the
    // header at row 3 they fill rows 4 to 10, hence the end at 11. The header stays unticked when
    // open; its image tells the state.
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.begin() + 11),
              (std::vector<std::string>{"boxGroup1 o", "boxElement3 o >", "boxElement4 o >", "boxElement5 o >",
                                        "boxElement6 o >", "boxElement7 o >", "boxElement8 o >", "boxElement9 o >"}));
    EXPECT_EQ(dynamic_cast<TVOZADEzarerElementCheckBox*>(RowPart(page, 3, "chkElement"))->imageBitmap,
              page->resourceManager.GetImageListFrame("elements32_od", 63, 32, 32, false));
    // Without this check the comparison before it would also pass if the frame did not exist and
    // both sides were null.
    EXPECT_NE(page->resourceManager.GetImageListFrame("elements32_od", 63, 32, 32, false), nullptr);
    // Template 1 (the bar) shows no move buttons; removing the bar is never offered.
    EXPECT_TRUE(page->btnRemovePage->enabled);
    ShowItem(page, 0);
    EXPECT_EQ(Rows(page)[0], "boxElement5 x");
    EXPECT_FALSE(page->btnRemovePage->enabled);
    EXPECT_TRUE(page->btnAddPage->enabled);
    EXPECT_FALSE(page->modified);
    // The page is taken off the UI first and deleted after that, because the UI still refers to it
    // while it is shown.
    d.UI()->ClosePage(page, false);
    delete page;
  });
}

TEST(AppDataFieldEditor, ChecksMovesAndRefusals) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The field number is used twice: to find the row that gets the command and, in some cases, to
    // pick the extra checks further down. The item is the index of the layout entry that the
    // editor opens on.
    struct Case {
      const char* layout;
      int32_t item;
      const char* command;
      int32_t field;
      const char* stored;  // after "ok"
    };
    // A checked field goes to the end, so 1,2,3 and 21 give 1,2,3,21. Unchecking closes the gap,
    // and a move swaps two neighbours, so moving 1 down gives 2,1,3. The "-" of the last case
    // counts as a layout without fields, and checking 21 leaves a single item with an empty head,
    // ":21".
    const Case cases[] = {
        {"bar:5;T_9:1,2,3", 1, "moveUp", 1, "bar:5;T_9:1,2,3"},  // nothing before the first
        {"bar:5;T_9:1,2,3", 1, "moveDown", 3, "bar:5;T_9:1,2,3"},  // nothing after the last
        {"bar:5;T_9:1,2,3", 1, "moveDown", 1, "bar:5;T_9:2,1,3"},
        {"bar:5;T_9:1,2,3", 1, "moveUp", 3, "bar:5;T_9:1,3,2"},
        {"bar:5;T_9:1,2,3", 1, "fieldUnchecked", 2, "bar:5;T_9:1,3"},
        {"bar:5;T_9:1,2,3", 1, "fieldChecked", 21, "bar:5;T_9:1,2,3,21"},
        {"bar:5;T_9:-1,4", 1, "fieldUnchecked", -1, "bar:5;T_9:-1,4"},  // an empty position stays
        {"bar:5;T_9:-1,4", 1, "moveDown", -1, "bar:5;T_9:-1,4"},
        {"bar:5;One_2:7", 1, "fieldChecked", 21, "bar:5;One_2:7"},  // template 2 holds one field
        {"5,6;x", 0, "fieldChecked", 7, ":5,6,7;:x"},                // heads are written even when empty
        {"-", 0, "fieldChecked", 21, ":21"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.layout) + " " + c.command + " " + std::to_string(c.field));
      SetLayout(d, c.layout);
      auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), c.item));
      // A field that is not on the page, such as 21, has no row while its group is closed, so the
      // lookup by id would fail for the fieldChecked cases.
      ExpandAll(page);
      const int32_t row = RowWithId(page, "boxElement" + std::to_string(c.field));
      ASSERT_GE(row, 0);
      // The command has to come from the element that would raise it: one of the two buttons for a
      // name that starts with "move", the check box for the others.
      const char* part = std::string(c.command).rfind("move", 0) == 0
                             ? (std::string(c.command) == "moveUp" ? "btnMoveUp" : "btnMoveDown")
                             : "chkElement";
      Send(page, c.command, "", RowPart(page, row, part));
      // This holds for all cases, including the moves at either end and the refused check. The
      // flag tells that an editing command arrived, not that the layout differs from the stored
      // one.
      EXPECT_TRUE(page->modified);
      if (std::string(c.stored) == "bar:5;One_2:7") {
        // Refused with the message naming the field count; the rows are unchanged.
        auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
        ASSERT_NE(box, nullptr);
        DString text = d.UI()->Translate("{R160}");
        // The translated message names the number 3, and the page puts in the count of the
        // template, which is 1 for template 2. The search for '1' below catches a translation
        // without a 3, where both texts would match although no count is named.
        text.Sustituye("3", "1");
        EXPECT_EQ(box->text, text);
        EXPECT_NE(std::string(box->text.c_str()).find('1'), std::string::npos);
        d.UI()->ClosePage(box, true);
        EXPECT_EQ(Rows(page)[0], "boxElement7 x ud");
        EXPECT_EQ(RowText(page, RowWithId(page, "boxElement21")), "boxElement21 o >");
      }
      if (c.field == -1) {
        // The row is searched again because the command may have rebuilt the list. The empty
        // position must still be there and ticked, whether it was unchecked or moved.
        const int32_t again = RowWithId(page, "boxElement-1");
        EXPECT_TRUE(dynamic_cast<TVOZADEzarerElementCheckBox*>(RowPart(page, again, "chkElement"))->checked);
      }
      if (std::string(c.command) == "moveDown" && c.field == 1) {
        // The moved field keeps the focus.
        EXPECT_EQ(page->focusedElement, RowPart(page, RowWithId(page, "boxElement1"), "chkElement"));
      }
      Send(page, "ok");
      EXPECT_TRUE(page->closed);
      EXPECT_TRUE(page->result);
      EXPECT_EQ(Layout(d), c.stored);
      d.UI()->ClosePage(page, false);
      delete page;
    }
  });
}

// Follows the whole chain: the name from the input box, then the template from its chooser, then a
// new last entry that becomes the selected one. Each dialog is answered in a step of its own, so
// the editor has time to take the result and open the next one.
TEST(AppDataFieldEditor, AddsAPageWithANameAndATemplate) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetLayout(d, "bar:5;Trip_9:1,2");
    TLayoutWatcher* watcher = Watch(d);
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 1));
    d.Command("addPage");
    auto* input = dynamic_cast<TPageInputBox*>(d.UI()->GetTopPage());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->message, d.UI()->Translate("{R227}:"));
    // Blanks at the ends are dropped, and ':' and '_' turn into blanks because they separate the
    // name, the template number and the fields in a layout entry. The result is "My page 1".
    input->txtValue->value = "  My:page_1  ";
    d.Command("ok");
    // The pointers are captured by value because this step runs after the enclosing function has
    // returned, when its local variables are gone.
    d.After(50, [page, watcher](AppDriver& dd) {
      auto* chooser = dynamic_cast<TPagePolivalentDataSelectorTemplate*>(dd.UI()->GetTopPage());
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(chooser->lstItems->selectedIndex, -1);
      chooser->lstItems->selectedIndex = 3;  // the fourth offered: template 5
      dd.Command("listboxSelectedIndexChanged");
      dd.Command("ok");
      dd.After(50, [page, watcher](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), page);
        EXPECT_EQ(ComboTexts(page).back(), "My page 1");
        EXPECT_EQ(page->cbbPanels->GetSelectedIndex(), 2);
        // A new page starts with field 86 alone, even with template 5, and is stored that way as
        // "My page 1_5:86". Being the sole row, it can be moved neither up nor down.
        EXPECT_EQ(Rows(page)[0], "boxElement86 x ud");
        EXPECT_TRUE(page->btnRemovePage->enabled);
        d3.Command("ok");
        EXPECT_EQ(Layout(d3), "bar:5;Trip_9:1,2;My page 1_5:86");
        EXPECT_EQ(watcher->seen, (std::vector<std::string>{"bar:5;Trip_9:1,2;My page 1_5:86"}));
        // The deletion gets a later step, so that the UI has finished with the page that the ok
        // command closed.
        d3.After(50, [page](AppDriver&) { delete page; });
      });
    });
  });
}

// The refusal comes right after the input box, so no template chooser opens and no entry is added.
// The layout has a page name with a blank in it to show that such a name is stored back unchanged.
TEST(AppDataFieldEditor, ANameWithADoubleQuoteIsRefusedWhereItIsTyped) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetLayout(d, "bar:5;Second page_2:86;Third_2:86");
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 1));
    d.Command("addPage");
    dynamic_cast<TPageInputBox*>(d.UI()->GetTopPage())->txtValue->value = "Say \"hi";
    d.Command("ok");
    d.After(50, [page](AppDriver& dd) {
      auto* box = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(box, nullptr) << "the name goes no further than the input box";
      EXPECT_EQ(box->style, 2);
      EXPECT_STREQ(box->text.c_str(), kPageNameQuoteRefusal);
      dd.Command("yes");
      dd.After(50, [page](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), page);
        EXPECT_EQ(ComboTexts(page), (std::vector<std::string>{"bar", "Second page", "Third"}));
        d3.Command("ok");
        EXPECT_EQ(Layout(d3), "bar:5;Second page_2:86;Third_2:86");
        d3.After(50, [page](AppDriver&) { delete page; });
      });
    });
  });
}

// Three attempts run on the same editor, one inside the other, each ending at a different point of
// the chain. The modified flag is checked after the two cancelled ones, and the stored layout at
// the very end.
TEST(AppDataFieldEditor, AddingCancelledOrWithoutANameChangesNothing) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetLayout(d, "bar:5;Trip_9:1,2");
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 1));
    // The name cancelled.
    d.Command("addPage");
    d.Command("cancel");
    d.After(50, [page](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->GetTopPage(), page);
      // A name, then the template cancelled.
      dd.Command("addPage");
      dynamic_cast<TPageInputBox*>(dd.UI()->GetTopPage())->txtValue->value = "Spare";
      dd.Command("ok");
      dd.After(50, [page](AppDriver& d3) {
        ASSERT_NE(dynamic_cast<TPagePolivalentDataSelectorTemplate*>(d3.UI()->GetTopPage()), nullptr);
        d3.Command("cancel");
        d3.After(50, [page](AppDriver& d4) {
          EXPECT_EQ(d4.UI()->GetTopPage(), page);
          EXPECT_FALSE(page->modified);
          // Only blanks and separators: nothing is added.
          d4.Command("addPage");
          // Once the separators have become blanks and the ends are trimmed, nothing is left of
          // this name.
          dynamic_cast<TPageInputBox*>(d4.UI()->GetTopPage())->txtValue->value = " \t:;_, ";
          d4.Command("ok");
          d4.After(50, [page](AppDriver& d5) {
            // The chooser opens even for a name that comes to nothing. The empty name has its
            // effect only after a template is chosen, when no entry is added.
            auto* chooser = dynamic_cast<TPagePolivalentDataSelectorTemplate*>(d5.UI()->GetTopPage());
            ASSERT_NE(chooser, nullptr);
            chooser->lstItems->selectedIndex = 0;
            d5.Command("ok");
            d5.After(50, [page](AppDriver& d6) {
              EXPECT_EQ(d6.UI()->GetTopPage(), page);
              EXPECT_EQ(ComboTexts(page).size(), 2u);
              d6.Command("ok");
              EXPECT_EQ(Layout(d6), "bar:5;Trip_9:1,2");
              d6.After(50, [page](AppDriver&) { delete page; });
            });
          });
        });
      });
    });
  });
}

// The question is answered with no and then with yes, on the same editor. After the no, all three
// entries are there and modified is still false, so asking alone does not count as a change.
TEST(AppDataFieldEditor, RemovesAPageOnlyAfterYes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetLayout(d, "bar:5;A_2:1;B_2:2");
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 2));
    EXPECT_TRUE(page->btnRemovePage->enabled);
    d.Command("removePage");
    auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->style, 3);
    EXPECT_EQ(box->text, d.UI()->Translate("{H247}"));
    d.Command("no");
    d.After(50, [page](AppDriver& dd) {
      EXPECT_EQ(ComboTexts(page).size(), 3u);
      EXPECT_FALSE(page->modified);
      dd.Command("removePage");
      dd.Command("yes");
      dd.After(50, [page](AppDriver& d3) {
        // The last entry went: the selection is the new last one; two entries left.
        EXPECT_EQ(ComboTexts(page), (std::vector<std::string>{"bar", "A"}));
        // Entry 2 was selected and removed, so the index falls back to 1. Removal is then disabled
        // although a page is shown, because the bar and one page are the least the editor leaves.
        EXPECT_EQ(page->cbbPanels->GetSelectedIndex(), 1);
        EXPECT_EQ(Rows(page)[0], "boxElement1 x ud");
        EXPECT_FALSE(page->btnRemovePage->enabled);
        d3.Command("ok");
        EXPECT_EQ(Layout(d3), "bar:5;A_2:1");
        d3.After(50, [page](AppDriver&) { delete page; });
      });
    });
  });
}

// An unchanged editor closes at once with a false result. After a move the first cancel opens a
// question instead: no leads back to the editor, and yes drops the change. The stored layout is
// untouched because the editor works on its own copy until ok.
TEST(AppDataFieldEditor, CancelAsksOnlyAfterAChange) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetLayout(d, "bar:5;T_9:1,2");
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 1));
    d.Command("cancel");
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    d.After(50, [page](AppDriver& dd) {
      delete page;
      auto* changed = Open(dd, new TPagePolivalentDataSelector(dd.App(), 1));
      Send(changed, "moveDown", "", RowPart(changed, 0, "btnMoveDown"));
      dd.Command("cancel");
      EXPECT_FALSE(changed->closed);
      auto* box = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text, dd.UI()->Translate("{E318}"));
      dd.Command("no");
      dd.After(50, [changed](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), changed);
        d3.Command("cancel");
        d3.Command("yes");
        d3.After(50, [changed](AppDriver& d4) {
          EXPECT_TRUE(changed->closed);
          EXPECT_FALSE(changed->result);
          EXPECT_EQ(Layout(d4), "bar:5;T_9:1,2");
          delete changed;
        });
      });
    });
  });
}

TEST(AppDataFieldEditor, TenItemsShownAllKeptAndTheAntPlusLayout) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    config.camposLayout.SetValorTexto("bar:7");
    // The flag must be set before SetLayout. Otherwise the twelve items would overwrite the
    // "bar:7" in camposLayout, which serves at the end as proof that the other layout was left
    // alone.
    config.antPlus.SetValor(true);
    SetLayout(d, Twelve().c_str());  // the ANT+ layout
    TLayoutWatcher* watcher = Watch(d);
    // A stored index beyond the items shown opens the first one.
    auto* page = Open(d, new TPagePolivalentDataSelector(d.App(), 11));
    EXPECT_EQ(ComboTexts(page).size(), 10u);
    EXPECT_EQ(page->cbbPanels->GetSelectedIndex(), 0);
    ShowItem(page, 3);
    Send(page, "fieldUnchecked", "", RowPart(page, 0, "chkElement"));
    d.Command("ok");
    std::vector<std::string> items = SplitLayoutValue(Layout(d));
    // Twelve items must come back although ten were shown: those past the tenth are written back
    // as they were. P3 lost its one field but keeps its head, "P3_2:", so the items after it do
    // not move up.
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[3], "P3_2:");
    EXPECT_EQ(items[10], "P10_2:10");
    EXPECT_EQ(items[11], "P11_2:11");
    EXPECT_EQ(watcher->seen.size(), 1u);
    EXPECT_STREQ(config.camposLayout.GetValor().c_str(), "bar:7");  // the other layout untouched
    d.After(50, [page](AppDriver&) { delete page; });
  });
}

TEST(AppDataFieldEditor, SingleVariableUse) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TConfig& config = engine.Config();
    // Command 401: the map's data bar (item 0 of the layout in force), every field the bar may
    // hold without groups, no page controls.
    SetLayout(d, "Bar:366,23,300;Trip_6:2,3");
    d.App()->ExecuteCommandNumber(401);
    auto* page = dynamic_cast<TPagePolivalentDataSelector*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    const TCampos* offered = nullptr;
    // The engine returns the fields on offer and the setting to edit through the two pointers, and
    // null is passed for the one not wanted. The page must hold this same list, not an equal copy,
    // since the pointers are compared.
    engine.GetSeleccionCampos(401, -1, &offered, nullptr);
    EXPECT_EQ(page->fieldSupplier, offered);
    EXPECT_FALSE(page->pageUse);
    EXPECT_EQ(page->targetPageIndex, -1);
    EXPECT_FALSE(page->boxType->visible);
    std::vector<std::string> rows = Rows(page);
    ASSERT_GE(rows.size(), 5u);
    // The fields in use come first, ticked and in stored order, and the rest follow unticked. The
    // texts have no button letters because this use shows no move buttons.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"boxElement366 x", "boxElement23 x", "boxElement300 x", "boxElement1 o"}));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "boxElement21 o"), 1);  // offered once, unticked
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "boxElement366 o"), 0);
    // Row 2 is field 300. With it gone and 16 ticked, the bar reads 366,23,16: the new field goes
    // to the end and does not take the freed place.
    Send(page, "fieldUnchecked", "", RowPart(page, 2, "chkElement"));
    Send(page, "fieldChecked", "", RowPart(page, RowWithId(page, "boxElement16"), "chkElement"));
    d.Command("ok");
    EXPECT_EQ(Layout(d), "Bar:366,23,16;Trip_6:2,3");  // the pages kept
    // A bar of the default field alone keeps it; an emptied bar stays the first item.
    SetLayout(d, "86,300;P:1");
    d.App()->ExecuteCommandNumber(401);
    page = dynamic_cast<TPagePolivalentDataSelector*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    Send(page, "fieldUnchecked", "", RowPart(page, 1, "chkElement"));
    d.Command("ok");
    EXPECT_EQ(Layout(d), ":86;P:1");
    d.App()->ExecuteCommandNumber(401);
    page = dynamic_cast<TPagePolivalentDataSelector*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    Send(page, "fieldUnchecked", "", RowPart(page, 0, "chkElement"));
    d.Command("ok");
    // The lone colon keeps the bar as item 0. Without it the page P would become the first item
    // and be taken for the bar.
    EXPECT_EQ(Layout(d), ":;P:1");
    // A list that is exactly "86" is stored empty; an empty setting starts with no field.
    struct Case {
      const char* before;
      const char* uncheck;
      const char* check;
      const char* stored;
    };
    // Null means that the step is left out. Checking 86 in an empty setting and unchecking 47 in
    // "86,47" both leave the list "86", which reads back as "-". In "21;7,8" just the part before
    // the semicolon is edited, and "7,8" is kept.
    const Case cases[] = {{"", nullptr, "boxElement86", "-"}, {"86,47", "boxElement47", nullptr, "-"},
                          {"21;7,8", "boxElement21", "boxElement99", "99;7,8"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.before);
      config.camposElementoOtros.SetValorTexto(c.before);
      auto* single = Open(d, new TPagePolivalentDataSelector(d.App(), offered, &config.camposElementoOtros));
      if (c.uncheck) Send(single, "fieldUnchecked", "", RowPart(single, RowWithId(single, c.uncheck), "chkElement"));
      if (c.check) Send(single, "fieldChecked", "", RowPart(single, RowWithId(single, c.check), "chkElement"));
      Send(single, "ok");
      EXPECT_STREQ(config.camposElementoOtros.GetValor().c_str(), c.stored);
      d.UI()->ClosePage(single, false);
      delete single;
    }
    // Command 2634 picks the pair by the element kind.
    for (int32_t kind : {0, 26, 17, 5}) {
      d.App()->ExecuteCommandNumber(2634, nullptr, -1, std::to_string(kind).c_str());
      auto* byKind = dynamic_cast<TPagePolivalentDataSelector*>(d.UI()->GetTopPage());
      ASSERT_NE(byKind, nullptr);
      const TCampos* fields = nullptr;
      TstringConfig* setting = nullptr;
      engine.GetSeleccionCampos(2634, kind, &fields, &setting);
      EXPECT_EQ(byKind->fieldSupplier, fields) << kind;
      EXPECT_EQ(byKind->target.Text(), setting) << kind;
      DropTop(d);
    }
  });
}

// ---- The field chooser ----------------------------------------------------------------------------

namespace {

// A field row carries its field number in userValue, while a group header carries 0. The result is
// -1 if the field is not offered or its group is closed.
int32_t ListRowOf(TPagePolivalentDataSelectorField* page, int32_t field) {
  for (int32_t i = 0; i < page->lstItems->items.Count(); i++)
    if (page->lstItems->items.At(i)->userValue == field) return i;
  return -1;
}

// Opens the group holding field (tapping its header) and chooses the field.
void Choose(TPagePolivalentDataSelectorField* page, int32_t field) {
  if (ListRowOf(page, field) < 0) {
    const int32_t group = Grupo_Campo(field);
    for (int32_t i = 0; i < page->lstItems->items.Count(); i++) {
      ListRow* row = page->lstItems->items.At(i);
      // Headers are told from fields by userValue 0 and from each other by the group number in
      // spare1. The loop stops after the tap because the list has been rebuilt by then.
      if (row->userValue != 0 || row->spare1 != group) continue;
      page->lstItems->selectedIndex = i;
      Send(page, "listBoxElementImageSelected", "", page->lstItems);
      break;
    }
  }
  // The row is looked up after the group was opened, since the field had no row before. A list
  // without groups already shows the field, so the search for a header is skipped.
  page->lstItems->selectedIndex = ListRowOf(page, field);
  Send(page, "listBoxElementImageSelected", "", page->lstItems);
}

}  // namespace

TEST(AppDataFieldChooser, ReplacesByPositionOrByField) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Case {
      const char* layout;
      int32_t position;
      int32_t field;
      const char* stored;  // null: nothing replaced
    };
    // A position code is the item index times 256 plus the position counted from 1, so 2 * 256 + 5
    // is the fifth position of the third item. That page holds two fields, so positions 3 and 4
    // are filled with -1. Zeros are not shown and not counted: in 0,4,0,5 the second position is
    // the 5.
    const Case cases[] = {
        {"bar:5;Q:3;P_9:1,2", 2 * 256 + 5, -1, "bar:5;Q:3;P_9:1,2,-1,-1,21"},
        {"bar:5;Q:3;P_3:0,4,0,5", 2 * 256 + 2, 5, "bar:5;Q:3;P_3:0,4,0,21"},  // the second shown is 5
        {"bar:5,6;Q:6", 0, 6, "bar:5,21;Q:6"},  // no position: the first 6
        {"bar:5,6", 0, 9, nullptr},
        {"twelve items", 11 * 256 + 1, 11, "the twelfth replaced"},  // made below
    };
    for (const Case& c : cases) {
      std::string layout = c.layout;
      std::string stored = c.stored ? c.stored : "";
      if (c.position == 11 * 256 + 1) {
        layout = Twelve();
        stored = layout.substr(0, layout.size() - 2) + "21";  // "P11_2:11" becomes "P11_2:21"
      }
      SCOPED_TRACE(layout + " " + std::to_string(c.position));
      SetLayout(d, layout.c_str());
      TLayoutWatcher* watcher = Watch(d);
      auto* page = Open(d, new TPagePolivalentDataSelectorField(d.App(), c.position, c.field));
      EXPECT_FALSE(page->btnOk->enabled);
      Choose(page, 21);
      EXPECT_TRUE(page->btnOk->enabled);
      Send(page, "ok");
      EXPECT_TRUE(page->closed);
      // The page closes in all cases, but the result is true only if a field was replaced. When 9
      // is not found in the bar, the layout stays as it was and no news is sent.
      EXPECT_EQ(page->result, !stored.empty());
      EXPECT_EQ(Layout(d), stored.empty() ? layout : stored);
      EXPECT_EQ(watcher->seen, stored.empty() ? std::vector<std::string>{} : std::vector<std::string>{stored});
      d.UI()->ClosePage(page, false);
      delete page;
      d.UI()->ClosePage(watcher, true);
    }
  });
}

TEST(AppDataFieldChooser, GroupsOpenAndCloseAndTheOkButtonFollows) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* page = Open(d, new TPagePolivalentDataSelectorField(d.App(), 256 + 1, 7));
    TVOZADEzarerElementListBox* list = page->lstItems;
    // Every group starts closed: four headers, nothing selected.
    ASSERT_EQ(list->items.Count(), 4);
    EXPECT_EQ(list->selectedIndex, -1);
    EXPECT_EQ(list->items.At(0)->image, page->resourceManager.GetImageListFrame("elements32_od", 9, 32, 32, false));
    EXPECT_EQ(list->items.At(1)->text, TDatosCampo::GetDescripcionGrupo(2));
    list->selectedIndex = 0;
    Send(page, "listBoxElementImageSelected", "", list);
    EXPECT_EQ(list->items.Count(), 13);  // the header and nine trip fields, three more headers
    EXPECT_EQ(list->items.At(0)->image, page->resourceManager.GetImageListFrame("elements32_od", 63, 32, 32, false));
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_FALSE(page->btnOk->enabled);
    const ListRow* field = list->items.At(7);
    EXPECT_EQ(field->userValue, 7);
    EXPECT_EQ(field->spare1, 1);
    EXPECT_EQ(field->spare2, 1);
    // A field row chosen by key enables ok; a header by key disables it; -1 disables it.
    struct Step {
      int32_t row;
      int32_t firstValue;
      bool okAfter;
    };
    // The kind of the selected row decides: 7 and 3 are fields of the open group, 0 and 10 are
    // headers, as the nine fields fill rows 1 to 9. Row 3 enables ok with a firstValue of 0 as
    // well as of -1.
    const Step steps[] = {{7, 0, true}, {0, 0, false}, {3, 0, true}, {3, -1, true}, {10, -1, false}};
    for (const Step& s : steps) {
      list->selectedIndex = s.row;
      TVOZADEzarerCommand changed(list, "listboxSelectedIndexChanged", 0, s.firstValue);
      page->OnCommand(changed);
      EXPECT_EQ(page->btnOk->enabled, s.okAfter) << s.row << " " << s.firstValue;
    }
    // Closing the group keeps the selected row index.
    list->selectedIndex = 0;
    Send(page, "listBoxElementImageSelected", "", list);
    EXPECT_EQ(list->items.Count(), 4);
    EXPECT_EQ(list->selectedIndex, 0);
    // Reopened, the field the page was opened for is no longer chosen: the selected row is.
    Send(page, "listBoxElementImageSelected", "", list);
    EXPECT_EQ(list->selectedIndex, 0);
    d.Command("cancel");
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    d.After(50, [page](AppDriver&) { delete page; });
  });
}

TEST(AppDataFieldChooser, SingleVariableUseAndTovarkKeys) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TConfig& config = engine.Config();
    // The properties page's use: the layout setting itself, the first field replaced.
    config.camposLayout.SetValorTexto("bar:5,700;P_2:700");
    const TCampos* offered = nullptr;
    engine.GetSeleccionCampos(401, -1, &offered, nullptr);
    auto* page = Open(d, new TPagePolivalentDataSelectorField(d.App(), 700, offered, &config.camposLayout));
    EXPECT_EQ(page->positionCode, -1);
    // No groups: the supplied fields, the one opened for chosen.
    ASSERT_EQ(page->lstItems->items.Count(), offered->Count());
    EXPECT_EQ(page->lstItems->selectedIndex, -1);  // 700 is not offered
    // With a "tovark" skin 195 and 194 move the list down and up.
    const DString skin = d.UI()->configuration.skinName;
    d.UI()->configuration.skinName = "tovarkfixture";
    page->lstItems->selectedIndex = 2;
    struct Key {
      int32_t code;
      int32_t selected;
    };
    // Starting from row 2, key 195 leads to 3 and then 4, and 194 back to 3. The skin name is put
    // back afterwards, and 195 must then leave the selection at 3.
    for (const Key& k : {Key{195, 3}, Key{195, 4}, Key{194, 3}}) {
      bool handled = false;
      bool handled2 = false;
      page->OnKeyDown(k.code, handled, handled2);
      EXPECT_EQ(page->lstItems->selectedIndex, k.selected) << k.code;
    }
    d.UI()->configuration.skinName = skin;
    bool handled = false;
    bool handled2 = false;
    page->OnKeyDown(195, handled, handled2);
    EXPECT_EQ(page->lstItems->selectedIndex, 3);  // other skins: not a key of this page
    Choose(page, 99);
    Send(page, "ok");
    EXPECT_TRUE(page->result);
    EXPECT_STREQ(config.camposLayout.GetValor().c_str(), "bar:5,99;P_2:700");
    d.After(50, [page](AppDriver&) { delete page; });
  });
}

// ---- The template chooser ---------------------------------------------------------------------------

TEST(AppDataFieldTemplateChooser, OffersTheTemplatesInOrder) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Case {
      int32_t initial;
      int32_t selected;
    };
    // The three cases fit a row counted from 1: 3 selects index 2, 0 selects nothing, and 12 lies
    // past the eleven rows. The number is not matched with the template of a row, since template
    // 12 is offered at index 4 and still nothing is selected.
    for (const Case& c : {Case{0, -1}, Case{3, 2}, Case{12, -1}}) {
      auto* page = Open(d, new TPagePolivalentDataSelectorTemplate(d.App(), c.initial));
      ASSERT_EQ(page->lstItems->items.Count(), 11);
      EXPECT_EQ(page->lstItems->selectedIndex, c.selected) << c.initial;
      EXPECT_EQ(page->btnOk->enabled, c.selected >= 0) << c.initial;
      d.UI()->ClosePage(page, false);
      delete page;
    }
    auto* page = Open(d, new TPagePolivalentDataSelectorTemplate(d.App(), 0));
    std::vector<int32_t> templates;
    for (int32_t i = 0; i < page->lstItems->items.Count(); i++)
      templates.push_back(static_cast<int32_t>(page->lstItems->items.At(i)->userValue));
    // Template 12 stands between 5 and 6, so a row index cannot be turned into a template number
    // by adding to it. The number has to be read from userValue, and index 4 gives 12 at the end
    // of this test.
    EXPECT_EQ(templates, (std::vector<int32_t>{2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11}));
    std::string fields = " ";
    fields += d.UI()->Translate("{H165}").c_str();
    // One field is "1 field", in the singular.
    EXPECT_EQ(std::string(page->lstItems->items.At(0)->text.c_str()), "1 " + std::string(d.UI()->Translate("{H1880}").c_str()));
    // The line before builds its expectation from the translation and would accept a wrong text
    // there. This one pins the words themselves.
    EXPECT_EQ(std::string(page->lstItems->items.At(0)->text.c_str()), "1 field");
    EXPECT_EQ(std::string(page->lstItems->items.At(10)->text.c_str()), "8" + fields);
    page->lstItems->selectedIndex = 4;
    d.Command("listboxSelectedIndexChanged");
    EXPECT_TRUE(page->btnOk->enabled);
    d.Command("ok");
    EXPECT_TRUE(page->result);
    EXPECT_EQ(page->chosenTemplate, 12);
    d.After(50, [page](AppDriver&) { delete page; });
  });
}
