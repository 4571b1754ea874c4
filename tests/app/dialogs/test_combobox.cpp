// The full-page combo choice through the application's combo input: multiple choice read
// from and written to the combo's selected numbers, single choice, owner-drawn rows, and the
// accepted choice reaching the combo's page as the combo's own command. The drop-down list of
// a page's combo, as drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "FramePicture.h"
#include "OwnerDrawnRows.h"
#include "DibIGformat.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageInputComboBox.h"

namespace {

// The combo's page: keeps "name|sender is the combo|result" of every command it gets.
class TComboOpener : public TRecorderPage {
 public:
  explicit TComboOpener(TOndrelApp* app) : TRecorderPage(app, "pageComboOpener") {}
  void OnCommand(TVOZADEzarerCommand& command) override {
    if (command.name == "load") return;
    events.push_back(std::string(command.name.c_str()) + (command.sender == combo ? "|combo" : "|other") +
                     (command.result ? "|1" : "|0"));
  }
  TVOZADEzarerElement* combo = nullptr;
  std::vector<std::string> events;
};

// A combo that draws its own rows.
class TOwnerDrawnCombo : public TVOZADEzarerElementComboBox, public IOwnerDrawnRows {
 public:
  void DrawListItem(IDC*, int32_t, int32_t, int32_t, int32_t, int32_t index, bool, bool) override {
    drawn.push_back(index);
  }
  std::vector<int32_t> drawn;
};

void FillRows(TVOZADEzarerElementComboBox& combo, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    DString text("Row ");
    text << (i + 1);
    combo.listBox->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(text, nullptr, i));
  }
  combo.onCommand = "comboChosen";
}

std::string Checked(TPageInputComboBox* page) {
  std::string rows;
  for (int32_t i = 0; i < page->lstItems->items.Count(); i++)
    if (page->lstItems->items.At(i)->checked) rows += (rows.empty() ? "" : ",") + std::to_string(i + 1);
  return rows;
}

}  // namespace

TEST(AppComboBox, MultipleChoiceReadsAndWritesRowNumbers) {
  AppDriver driver;
  TComboOpener* opener = nullptr;
  TVOZADEzarerElementComboBox combo;
  FillRows(combo, 5);
  combo.multiSelect = true;
  driver.Run("", [&](AppDriver& d) {
    opener = new TComboOpener(d.App());
    opener->combo = &combo;
    d.UI()->ShowPage(opener);
    for (const char* value : {"2,9", "2,x,,9,-1,0", " 2"}) {
      SCOPED_TRACE(value);
      combo.selectedItems = value;
      d.App()->ShowInputComboBox("Pick", &combo);
      TPageInputComboBox* page = Top<TPageInputComboBox>(d);
      ASSERT_NE(page, nullptr);
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Pick");
      EXPECT_TRUE(page->lstItems->showCheckBox);
      EXPECT_TRUE(page->btnOk->enabled);
      EXPECT_EQ(Checked(page), std::string(value) == " 2" ? "" : "2");
      DropTop(d);
    }
    combo.selectedItems = "2,9";
    d.App()->ShowInputComboBox("", &combo);
    TPageInputComboBox* page = Top<TPageInputComboBox>(d);
    page->lstItems->selectedIndex = 1;
    d.Command("checkuncheck");  // 2 off
    page->lstItems->selectedIndex = 0;
    d.Command("check");
    page->lstItems->selectedIndex = 2;
    d.Command("checkuncheck");
    EXPECT_EQ(Checked(page), "1,3");
    d.Command("ok");
    EXPECT_STREQ(combo.selectedItems.c_str(), "1,3");
    d.After(100, [&](AppDriver& dd) {
      EXPECT_EQ(opener->events, (std::vector<std::string>{"comboChosen|combo|0", "comboChosen|combo|0",
                                                          "comboChosen|combo|0", "comboChosen|combo|1"}));
      dd.UI()->ClosePage(opener, false);
      delete opener;
    });
  });
}

TEST(AppComboBox, SingleChoiceAndOwnerDrawnRows) {
  AppDriver driver;
  TComboOpener* opener = nullptr;
  TOwnerDrawnCombo combo;
  FillRows(combo, 4);
  driver.Run("", [&](AppDriver& d) {
    opener = new TComboOpener(d.App());
    opener->combo = &combo;
    d.UI()->ShowPage(opener);
    d.App()->ShowInputComboBox("", &combo);
    TPageInputComboBox* page = Top<TPageInputComboBox>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->lstItems->showCheckBox);
    EXPECT_EQ(page->lstItems->selectedIndex, -1);
    EXPECT_FALSE(page->btnOk->enabled);  // nothing chosen yet
    EXPECT_TRUE(page->lstItems->customDraw);
    d.After(200, [&](AppDriver& dd) {
      EXPECT_FALSE(combo.drawn.empty());  // the rows went through the combo
      // A row tapped in the list: chosen at once.
      Top<TPageInputComboBox>(dd)->lstItems->selectedIndex = 2;
      dd.Command("rowTapped");
      EXPECT_EQ(combo.GetSelectedIndex(), 2);
      dd.After(100, [&](AppDriver& d3) {
        EXPECT_EQ(opener->events, std::vector<std::string>{"comboChosen|combo|1"});
        // Opened again: the combo's row is selected and "ok" is possible.
        d3.App()->ShowInputComboBox("", &combo);
        EXPECT_EQ(Top<TPageInputComboBox>(d3)->lstItems->selectedIndex, 2);
        EXPECT_TRUE(Top<TPageInputComboBox>(d3)->btnOk->enabled);
        d3.Command("cancel");
        d3.After(100, [&](AppDriver& d4) {
          EXPECT_EQ(opener->events.back(), "comboChosen|combo|0");
          d4.UI()->ClosePage(opener, false);
          delete opener;
        });
      });
    });
  });
}

namespace {

// The first visible combo of a kind in a box's rows (the page's hidden row template is not
// one of them).
TVOZADEzarerElementComboBox* FirstShownCombo(TVOZADEzarerElement* element) {
  if (!element || !element->visible) return nullptr;
  if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(element)) return combo;
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element))
    for (int32_t i = 0; i < box->childElements.Count(); i++)
      if (TVOZADEzarerElementComboBox* combo = FirstShownCombo(box->childElements.At(i))) return combo;
  return nullptr;
}

}  // namespace

// The combos of the keys page open their list under them on the list's light background,
// with the rows' texts drawn dark on it.
TEST(AppComboBox, DropDownListShowsDarkRowsOnALightBackground) {
  AppDriver driver;
  std::string failure = "not run";
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(546);  // Options > Keys
    d.After(300, [&](AppDriver& d2) {
      TVOZADEzarerElementComboBox* combo = nullptr;
      for (int32_t i = d2.UI()->pages.Count() - 1; i >= 0 && !combo; i--)
        combo = FirstShownCombo(d2.UI()->pages.At(i));
      if (!combo) {
        failure = "no combo shown:\n" + d2.PageStack();
        return;
      }
      ASSERT_GT(combo->listBox->items.Count(), 1);
      combo->ShowList();
      d2.After(300, [&, combo](AppDriver& d3) {
        d3.UI()->Invalidate(1);
        TOffscreenBackend& off = *d3.Offscreen();
        TRectIG list;
        combo->listBox->GetScreenRect(list);
        int32_t light = 0, dark = 0, all = 0;
        for (int32_t y = list.top + 2; y < list.bottom - 2; y++)
          for (int32_t x = list.left + 2; x < list.right - 2; x++) {
            const uint32_t p = off.FramePixel(x, y);
            const int32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            all++;
            light += r > 200 && g > 200 && b > 200;
            dark += r < 90 && g < 90 && b < 90;
          }
        failure.clear();
        if (list.right - list.left < 50 || list.bottom - list.top < 30) failure = "the list has no size";
        if (light < all / 2) failure += " the background is not light (" + std::to_string(light) + " of " + std::to_string(all) + ")";
        if (dark < 50) failure += " no row text is drawn (" + std::to_string(dark) + " dark pixels)";
        if (!failure.empty()) SaveFramePicture("combobox_dropdown_actual.png", off);
      });
    });
  });
  EXPECT_EQ(failure, "");
}
