// The save page through the dispatcher's save commands: what it offers, what it saves, its
// closing step, and a failing save that keeps it open.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyCodes.h"
#include "KeyWalkKit.h"
#include "controls/ElementCheckBox.h"
#include "elements/ElementBox.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

// The first two elements of the data, marked as changed.
void MarkTwo(AppDriver& d, std::string& first, std::string& second) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  ASSERT_NE(root, nullptr);
  ASSERT_GE(root->NumHijos(), 2);
  root->Hijo(0)->SetModificado(true);
  root->Hijo(1)->SetModificado(true);
  first = root->Hijo(0)->GetNombre().c_str();
  second = root->Hijo(1)->GetNombre().c_str();
}

TVOZADEzarerElementCheckBox* Box(TPageInputSaveFiles* page, int32_t i) {
  return dynamic_cast<TVOZADEzarerElementCheckBox*>(page->boxOptions->childElements.At(i + 1));  // after the template
}

}  // namespace

TEST(AppSaveFiles, NothingToSaveTakesTheClosingStepAtOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(502, nullptr, -1, "saveAndQuit");
    d.After(200, [](AppDriver& dd) { EXPECT_TRUE(dd.UI()->exiting); });
  });
  EXPECT_TRUE(driver.JournalHas("datos Guarda_Elementos_autoguardar"));
  EXPECT_TRUE(driver.JournalHas("app ExecuteCommand 675"));
  EXPECT_FALSE(driver.JournalHas("datos Guarda_Elementos "));
}

TEST(AppSaveFiles, SavesExactlyTheCheckedElements) {
  AppDriver driver;
  std::string first, second;
  driver.Run("", [&](AppDriver& d) {
    MarkTwo(d, first, second);
    d.App()->ExecuteCommandNumber(503);  // save and close: runs 2613 afterwards
    d.After(100, [&](AppDriver& dd) {
      TPageInputSaveFiles* page = Top<TPageInputSaveFiles>(dd);
      ASSERT_NE(page, nullptr);
      EXPECT_FALSE(page->btnCancel->visible);  // only when leaving the program
      ASSERT_EQ(page->elements.Count(), 2);
      EXPECT_STREQ(Box(page, 0)->label.c_str(), first.c_str());
      EXPECT_TRUE(Box(page, 0)->checked);
      EXPECT_TRUE(Box(page, 1)->checked);
      Box(page, 0)->checked = false;
      dd.Command("yes");
      EXPECT_FALSE(dd.App()->Engine().GetRaizDatos()->Hijo(1)->GetModificado());
      EXPECT_TRUE(dd.App()->Engine().GetRaizDatos()->Hijo(0)->GetModificado());
    });
  });
  EXPECT_TRUE(driver.JournalHas("datos Guarda_Elementos " + second));
  EXPECT_FALSE(driver.JournalHas("datos Guarda_Elementos " + first));
  EXPECT_TRUE(driver.JournalHas("app ExecuteCommand 2613"));
  EXPECT_FALSE(driver.JournalHas("app ExecuteCommand 675"));
}

TEST(AppSaveFiles, AFailingSaveShowsTheErrorAndStays) {
  AppDriver driver(R"({"save": {"fails": "The card is full."}})");
  std::string first, second;
  driver.Run("", [&](AppDriver& d) {
    MarkTwo(d, first, second);
    d.App()->ExecuteCommandNumber(502, nullptr, -1, "saveAndQuit");
    d.After(100, [](AppDriver& dd) {
      ASSERT_NE(Top<TPageInputSaveFiles>(dd), nullptr);
      EXPECT_TRUE(Top<TPageInputSaveFiles>(dd)->btnCancel->visible);
      dd.Command("yes");
      auto* error = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(error, nullptr);
      EXPECT_STREQ(error->text.c_str(), "The card is full.");
      EXPECT_EQ(error->style, 2);
      dd.Command("yes");
      dd.After(100, [](AppDriver& d3) {
        ASSERT_NE(Top<TPageInputSaveFiles>(d3), nullptr);  // still there, nothing left unsaved
        EXPECT_FALSE(d3.UI()->exiting);
        d3.Command("cancel");
      });
    });
  });
  EXPECT_TRUE(driver.JournalHas("failed: The card is full."));
  EXPECT_FALSE(driver.JournalHas("app ExecuteCommand 675"));
}

// Saving at quit by keys alone: the page opens on its first row; Down from the last row goes to
// Save (not "Don't save"), and Return there saves and leaves; at 800x480 in English and at
// 480x800 in right-to-left Hebrew. Save is the page's default: Space on a row unticks it, and
// Return on a row saves what stays ticked.
TEST(AppSaveFiles, ByKeysDownFromTheListReachesSaveAndReturnSaves) {
  struct Case {
    bool hebrew;
    bool fromRow;  // Return on the first row (after Space unticked it), not on Save
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.hebrew ? "Hebrew" : "English") + (c.fromRow ? ", Return on a row" : ", Down to Save"));
    AppDriver driver;
    if (c.hebrew) {
      driver.SetWindowSize(480, 800);
      std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=2\n";
    } else {
      driver.SetWindowSize(800, 480);
    }
    std::string first, second;
    bool reached = false;
    driver.Run("", [&](AppDriver& d) {
      MarkTwo(d, first, second);
      d.App()->ExecuteCommandNumber(502, nullptr, -1, "saveAndQuit");
      d.After(300, [&](AppDriver& d1) {
        TPageInputSaveFiles* page = Top<TPageInputSaveFiles>(d1);
        ASSERT_NE(page, nullptr) << d1.PageStack();
        EXPECT_EQ(keywalk::Focused(d1), Box(page, 0));
        std::vector<keywalk::Key> keys = {{VK_DOWN}, {VK_DOWN}};
        if (c.fromRow) keys = {{VK_SPACE}};
        keywalk::Press(d1, keys, [&, page](AppDriver& d2) {
          if (c.fromRow) {
            EXPECT_FALSE(Box(page, 0)->checked);
            EXPECT_EQ(keywalk::Focused(d2), Box(page, 0));
          } else {
            EXPECT_EQ(keywalk::Focused(d2), page->btnYes) << "the first button under the list is Save";
          }
          reached = true;
          // Saved and left: the program ends.
          keywalk::Press(d2, {{VK_RETURN}}, [](AppDriver& d3) { ADD_FAILURE() << d3.PageStack(); });
        });
      });
    });
    EXPECT_TRUE(reached);
    EXPECT_TRUE(driver.JournalHas("datos Guarda_Elementos " + (c.fromRow ? second : first + "," + second)));
    EXPECT_TRUE(driver.JournalHas("app ExecuteCommand 675"));
  }
}
