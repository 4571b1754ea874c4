// Helpers of the list-box tests: the list fixture skin behind a page driver, rows added by
// code as application pages add them, and the commands a page received with their values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Command.h"
#include "elements/ElementListBox.h"
#include "kit/PageDriver.h"

using ListBox = TVOZADEzarerElementListBox;
using Row = TVOZADEzarerElementListBox::ListBoxItem;

// A command as the page received it.
struct SeenCommand {
  std::string name;
  int32_t x;
  int32_t y;
};

class ListFixture : public ::testing::Test {
 protected:
  ListFixture() : driver(std::string(ONDREL_FIXTURES) + "/lists/skins") {}

  // Shows the page at 240 x 320 (scale 1) and returns its list box with that id; records the
  // commands that reach the page.
  ListBox* Show(const char* pageName, const char* listId, float scale = 1.0f) {
    driver.SetScreen(240, 320, scale);
    page = driver.Show(pageName);
    page->onCommand = [this](TestPage&, TVOZADEzarerCommand& command) {
      // Pointer-raised commands carry y first, then x.
      seen.push_back({command.name.c_str(), command.secondValue, command.firstValue});
    };
    auto* list = dynamic_cast<ListBox*>(driver.Find(listId));
    EXPECT_NE(list, nullptr) << listId;
    return list;
  }

  // Appends count rows "row0", "row1", ... and lays the page out again.
  static void AddRows(ListBox* list, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
      DString text("row");
      text << i;
      list->items.Add(new Row(text, nullptr, i));
    }
  }
  void Relayout() { driver.Layout(); }

  // The names of the commands seen, then forgets them.
  std::vector<std::string> TakeNames() {
    std::vector<std::string> names;
    for (const SeenCommand& c : seen) names.push_back(c.name);
    seen.clear();
    return names;
  }

  static std::string Cell(const Row* row) {
    return std::to_string(row->cellRect[0]) + " " + std::to_string(row->cellRect[1]) + " " +
           std::to_string(row->cellRect[2]) + " " + std::to_string(row->cellRect[3]);
  }

  PageDriver driver;
  DriverPage* page = nullptr;
  std::vector<SeenCommand> seen;
};
