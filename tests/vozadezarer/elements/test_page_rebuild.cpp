// A page's rebuild keeps what the user did: what the user set on the controls (a text, its
// caret and selection, ticks, a radio choice, a chosen row of a list the page fills in "load",
// a scrolled box) and the focus come back on the new elements of the same place, also when
// the new description nests them otherwise; a control the user left as the page built it
// follows what the page builds now; the page knows its "load" is a rebuild's and is told when
// the user's state is back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ElementCheckBox.h"
#include "controls/ElementRadioButton.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "elements/UserState.h"
#include "kit/PageDriver.h"

namespace {

// The page of pageRebuild(.xml / Landscape.xml): fills its list of places in "load" (from
// rows, which the test may rename as a change of language does) and ticks its first check box
// from a setting; notes what it learns of rebuilds.
class RebuildPage : public DriverPage {
 public:
  explicit RebuildPage(TVOZADEzarer* engine_) : DriverPage(engine_, "pageRebuild") {}

  void OnCommand(TVOZADEzarerCommand& command) override {
    DriverPage::OnCommand(command);
    if (command.name != "load") return;
    loads.push_back(rebuilding);
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("places", true))) {
      for (const std::string& row : rows) list->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(row.c_str(), nullptr, 0));
      list->selectedIndex = 0;
      if (list->items.IsValid(tickedRow)) list->items.At(tickedRow)->checked = true;
    }
    if (TVOZADEzarerElementCheckBox* first = Check(0)) first->checked = setting;
  }
  void OnRebuilt() override {
    rebuiltCalls++;
    // The user's state is back by now.
    auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("places", true));
    chosenWhenRebuilt = list ? list->selectedIndex : -2;
  }

  TVOZADEzarerElementCheckBox* Check(int32_t index) {
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++)
      if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(all.Get(i)))
        if (index-- == 0) return check;
    return nullptr;
  }

  std::vector<std::string> rows{"Harbour", "Mill", "Chapel", "Quay"};
  bool setting = false;
  int32_t tickedRow = -1;  // the row the page ticks from a setting (the one in force)
  std::vector<bool> loads;  // rebuilding, at each "load"
  int32_t rebuiltCalls = 0;
  int32_t chosenWhenRebuilt = -1;
};

class PageRebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.SetScreen(240, 320, 1.0f);
    page = std::make_unique<RebuildPage>(&driver.engine);
    page->openerOwned = true;
    driver.engine.ShowPage(page.get());
    page->Layout();
  }
  // The window turns: a landscape screen twice the size, where the description nests the
  // controls otherwise; the page is rebuilt and laid out.
  void Turn() {
    driver.SetScreen(640, 480, 2.0f);
    ASSERT_TRUE(page->NeedsReload());
    page->Reload();
    page->Layout();
  }
  template <class T>
  T* Find(const char* id) {
    return dynamic_cast<T*>(page->FindById(id, true));
  }
  TVOZADEzarerElementListBox* Places() { return Find<TVOZADEzarerElementListBox>("places"); }
  TVOZADEzarerElementBox* Scroller() { return Find<TVOZADEzarerElementBox>("scroller"); }

  PageDriver driver;
  std::unique_ptr<RebuildPage> page;
};

TEST_F(PageRebuild, WhatTheUserSetComesBackOnTheNewElementsOfTheSamePlace) {
  auto* name = Find<TVOZADEzarerElementTextBox>("name");
  ASSERT_NE(name, nullptr);
  name->value = "Harbour Street";
  name->cursorPos = 7;
  name->selectionStart = 3;
  name->modified = true;
  page->Check(1)->checked = true;
  Find<TVOZADEzarerElementRadioButton>("far")->checked = true;
  Places()->selectedIndex = 2;
  TVOZADEzarerElementBox* scroller = Scroller();
  ASSERT_NE(scroller->scrollBar, nullptr);
  scroller->scrollBar->scrollOffset = 60.0f;  // row1 half scrolled past
  page->SetFocusedElement(name, true);
  name->cursorPos = 7;  // taking the focus put the caret at the end

  Turn();
  EXPECT_EQ(page->FindById("left", true) != nullptr, true) << "the landscape description";
  name = Find<TVOZADEzarerElementTextBox>("name");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->value.c_str(), "Harbour Street");
  EXPECT_EQ(name->cursorPos, 7);
  EXPECT_EQ(name->selectionStart, 3);
  EXPECT_TRUE(name->modified) << "typed and not yet taken";
  EXPECT_TRUE(page->Check(1)->checked);
  EXPECT_FALSE(Find<TVOZADEzarerElementRadioButton>("near")->checked);
  EXPECT_TRUE(Find<TVOZADEzarerElementRadioButton>("far")->checked);
  EXPECT_EQ(Places()->selectedIndex, 2) << "a list filled in \"load\" gets its row back after it";
  EXPECT_EQ(page->focusedElement, name);
  // The same child half scrolled past, at twice the scale: the offset follows the new layout.
  scroller = Scroller();
  TVOZADEzarerElement* row1 = page->FindById("row1", true);
  EXPECT_FLOAT_EQ(scroller->scrollBar->scrollOffset,
                  static_cast<float>(row1->top - scroller->padding.GetTop()) + row1->height / 2.0f);
  EXPECT_EQ(page->rebuilds, 1);
}

TEST_F(PageRebuild, TheLoadOfARebuildIsKnownAndThePageIsToldOnceTheStateIsBack) {
  Places()->selectedIndex = 3;
  Turn();
  EXPECT_EQ(page->loads, (std::vector<bool>{false, true}));
  EXPECT_FALSE(page->rebuilding);
  EXPECT_EQ(page->rebuiltCalls, 1);
  EXPECT_EQ(page->chosenWhenRebuilt, 3);
}

TEST_F(PageRebuild, AControlLeftAsBuiltFollowsThePageAndOneTheUserChangedKeepsTheChange) {
  // The setting behind the first box changes meanwhile (night mode at dusk): the box the user
  // left alone shows it; the second box, which the user ticked, stays ticked.
  page->Check(1)->checked = true;
  page->setting = true;
  Turn();
  EXPECT_TRUE(page->Check(0)->checked);
  EXPECT_TRUE(page->Check(1)->checked);
  // A second rebuild tells the user's changes from what the page built after the first.
  page->setting = false;
  driver.SetScreen(240, 320, 1.0f);
  page->Reload();
  EXPECT_FALSE(page->Check(0)->checked);
  EXPECT_TRUE(page->Check(1)->checked);
  EXPECT_EQ(page->rebuilds, 2);
}

TEST_F(PageRebuild, ARowChosenStaysAndTheTickFollowsTheSettingTheChoiceChanged) {
  // The list ticks the row in force; the user chooses another, which puts it in force and
  // rebuilds the page (a skin, a language): the new row is ticked, the old one no longer.
  page->tickedRow = 0;
  Turn();
  ASSERT_TRUE(Places()->items.At(0)->checked);
  Places()->selectedIndex = 2;
  page->tickedRow = 2;
  driver.SetScreen(240, 320, 1.0f);
  page->Reload();
  EXPECT_EQ(Places()->selectedIndex, 2);
  EXPECT_FALSE(Places()->items.At(0)->checked);
  EXPECT_TRUE(Places()->items.At(2)->checked);
}

TEST_F(PageRebuild, RenamedRowsKeepTheChosenRowAndTheTicksGoWithTheirTexts) {
  TVOZADEzarerElementListBox* places = Places();
  places->selectedIndex = 1;
  places->items.At(2)->checked = true;
  // Another language: the same rows in other words; then one row fewer.
  page->rows = {"Puerto", "Molino", "Capilla", "Muelle"};
  driver.engine.configuration.language = 1;
  page->Reload();
  EXPECT_EQ(Places()->selectedIndex, 1);
  EXPECT_TRUE(Places()->items.At(2)->checked) << "the same rows: the same ticks";
  page->rows = {"Puerto", "Capilla", "Muelle"};
  driver.engine.configuration.language = 2;
  page->Reload();
  EXPECT_STREQ(Places()->items.At(Places()->selectedIndex)->text.c_str(), "Puerto")
      << "the chosen row gone: the page's own choice";
  EXPECT_TRUE(Places()->items.At(1)->checked) << "the tick went with \"Capilla\"";
}

}  // namespace
