// The message box through the application: styles from the request flags, the three ways
// of answering (result, engine end call, callback record), the count-down on the virtual
// clock and the quit question's way to the save page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "engine/TestDriver.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/search/PageCoordinatesInputBox.h"

namespace {

using P = TVelmoraEngineInterface::EPeticion;

std::string Buttons(TPageMessageBox* box) {
  std::string text;
  for (TVOZADEzarerElement* button : {box->btnYes, box->btnNo, box->btnCancel})
    if (button->visible) text += (text.empty() ? "" : ",") + std::string(button->id.c_str());
  return text;
}

// A callback record's function: counts its calls and keeps the last result and word 0.
int recordCalls = 0;
int32_t recordResult = -1;
intptr_t recordWord0 = -1;
void CountRecord(const TCallbackZarn* record, int32_t result) {
  recordCalls++;
  recordResult = result;
  recordWord0 = record->palabra[0];
}
TCallbackZarn CountingRecord() {
  recordCalls = 0;
  recordResult = recordWord0 = -1;
  TCallbackZarn record;
  record.funcion = &CountRecord;
  return record;
}

}  // namespace

TEST(AppMessageBox, RequestFlagsPickStyleIconAndButtons) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Row {
      int32_t flags;
      int32_t style;
      const char* icon;
      const char* buttons;
    };
    // Shown modeless (0x1000 added) so that each can be looked at and dropped.
    const Row rows[] = {
        {0x0, 0, "commonInformation", "btnYes"},    {0x1, 3, "commonQuestion", "btnYes,btnNo"},
        {0x3, 4, "commonQuestion", "btnYes,btnNo,btnCancel"}, {0x6, 0, "commonInformation", "btnYes"},
        {0x2003, 2, "commonError", "btnYes"},      {0x1003, 4, "commonQuestion", "btnYes,btnNo,btnCancel"},
        {0x4000, 0, "commonInformation", "btnYes"},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.flags);
      EXPECT_EQ(d.App()->ShowMessageBox("Text", "", row.flags | 0x1000, 0, nullptr), 0);
      TPageMessageBox* box = Top<TPageMessageBox>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->style, row.style);
      EXPECT_STREQ(box->imgIcon->image.c_str(), row.icon);
      EXPECT_NE(box->imgIcon->imageBitmap, nullptr);
      EXPECT_EQ(Buttons(box), row.buttons);
      EXPECT_STREQ(box->lblText->label.c_str(), "Text");
      EXPECT_STREQ(box->lblTitle->label.c_str(), d.UI()->Translate("{E1}").c_str());  // empty title
      EXPECT_FALSE(box->lblSubText->visible);
      EXPECT_FALSE(box->lblSeconds->visible);
      EXPECT_EQ(box->closeOnExternalPower, (row.flags & 0x4000) != 0);
      DropTop(d);
    }
    // A style outside 0-6 leaves the page as its description has it.
    auto* odd = new TPageMessageBox(d.App(), 0);
    odd->style = 9;
    odd->title = "Mine";
    d.UI()->ShowPage(odd);
    EXPECT_EQ(Buttons(odd), "btnYes,btnNo,btnCancel");
    EXPECT_STREQ(odd->lblTitle->label.c_str(), "");
    DropTop(d);
    // 0x2003 from the engine: modal, error style, only "btnYes"; "yes" returns 6 and the
    // engine hears nothing more (a modal box answers through its return value).
    d.After(200, [](AppDriver& dd) {
      TPageMessageBox* box = Top<TPageMessageBox>(dd);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(Buttons(box), "btnYes");
      dd.Command("yes");
    });
    TArgsCallback a;
    a.texto1 = "Broken";
    a.entero1 = 0x2003;
    EXPECT_EQ(TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::MessageBox, a), 6);
  });
  EXPECT_EQ(JournalCount(driver, "EndMessageBox("), 0);
}

TEST(AppMessageBox, OnlyTheEnginesModelessRequestAnswersTheEngineOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TArgsCallback a;
    a.texto1 = "Go?";
    a.entero1 = 0x1001;
    EXPECT_EQ(TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::MessageBox, a), 0);
    ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
    EXPECT_TRUE(d.App()->Engine().Pendiente(P::MessageBox));
    d.Command("no");
    EXPECT_EQ(d.App()->Engine().UltimaRespuesta(P::MessageBox).valor, 7);
    DropTop(d);  // gone: no second answer
    // The same flags from the application answer nobody, whatever closes the box.
    d.App()->ShowMessageBox("Mine", "", 0x1001, 0, nullptr);
    d.Command("no");
    d.App()->ShowMessageBox("Mine", "", 0x1001, 0, nullptr);
    DropTop(d);
    // An engine request whose box goes unanswered answers "cancelled" once.
    TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::MessageBox, a);
    DropTop(d);
    EXPECT_EQ(d.App()->Engine().UltimaRespuesta(P::MessageBox).valor, 2);
  });
  EXPECT_EQ(JournalCount(driver, "EndMessageBox(7)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndMessageBox(2)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndMessageBox("), 2);
  EXPECT_EQ(driver.JournalIndex("EndMessageBox: duplicate"), -1);
  EXPECT_EQ(driver.JournalIndex("EndMessageBox: unsolicited"), -1);
}

TEST(AppMessageBox, CountDownClosesAndOffersTheCancelCommand) {
  AppDriver driver;
  TRecorderPage* below = nullptr;
  driver.Run("", [&below](AppDriver& d) {
    below = new TRecorderPage(d.App(), "pageBelow");
    d.UI()->ShowPage(below);
    TCallbackZarn record = CountingRecord();
    d.App()->ShowMessageBox("Closing soon", "", 0x1000, 5, &record, "", "", "", "timeUp", "arg");
    TPageMessageBox* box = Top<TPageMessageBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Buttons(box), "");  // 1 to 5 seconds: no button
    EXPECT_TRUE(box->lblSeconds->visible);
    d.After(4500, [](AppDriver& dd) { EXPECT_NE(Top<TPageMessageBox>(dd), nullptr); });
    d.After(5600, [&below](AppDriver& dd) {
      EXPECT_EQ(Top<TPageMessageBox>(dd), nullptr) << dd.PageStack();
      ASSERT_EQ(below->received.size(), 1u);
      EXPECT_EQ(below->received[0], "timeUp|arg|0|null");
      EXPECT_EQ(recordCalls, 0);  // an expired count-down calls no record
      // 3 seconds: the label stays hidden, the box still closes.
      dd.App()->ShowMessageBox("Short", "", 0x1000, 3, nullptr);
      EXPECT_FALSE(Top<TPageMessageBox>(dd)->lblSeconds->visible);
      dd.After(3600, [&below](AppDriver& d3) {
        EXPECT_EQ(Top<TPageMessageBox>(d3), nullptr);
        // 65 seconds: the label counts down in the engine's form and the box keeps "btnYes".
        d3.App()->ShowMessageBox("Long", "", 0x1000, 65, nullptr);
        EXPECT_EQ(Buttons(Top<TPageMessageBox>(d3)), "btnYes");
        d3.After(1100, [](AppDriver& d4) { EXPECT_STREQ(Top<TPageMessageBox>(d4)->lblSeconds->label.c_str(), "1:04 min"); });
        d3.After(20100, [&below](AppDriver& d4) {
          // Under a minute: seconds alone.
          EXPECT_LT(Top<TPageMessageBox>(d4)->seconds, 60);
          EXPECT_EQ(std::string(Top<TPageMessageBox>(d4)->lblSeconds->label.c_str()), std::to_string(Top<TPageMessageBox>(d4)->seconds) + " s");
          DropTop(d4);
          d4.UI()->ClosePage(below, false);
          delete below;
        });
      });
    });
  });
}

TEST(AppMessageBox, ExternalPowerClosesAModalBoxWithTheInitialResult) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->externalPower = true;
    // Without 0x4000 external power changes nothing; with it the first tick closes the box.
    EXPECT_EQ(d.App()->ShowMessageBox("Power", "", 0x4000, 30, nullptr), 2);
    EXPECT_EQ(d.UI()->pages.Count(), 1);
    d.App()->ShowMessageBox("Stays", "", 0x1000, 30, nullptr);
    d.After(2500, [](AppDriver& dd) {
      EXPECT_NE(Top<TPageMessageBox>(dd), nullptr);
      DropTop(dd);
    });
  });
}

TEST(AppMessageBox, AnswersOfTheButtons) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Style 1 "yes": result byte 0, the command number is not run, the record is called.
    auto* warning = new TPageMessageBox(d.App(), 0);
    warning->style = 1;
    warning->commandNumber = 183;
    warning->openerOwned = true;
    TCallbackZarn record = CountingRecord();
    warning->record = record;
    d.UI()->ShowPage(warning);
    d.Command("yes");
    EXPECT_FALSE(warning->result);
    EXPECT_EQ(warning->answer, 6);
    EXPECT_EQ(recordCalls, 1);
    EXPECT_EQ(recordWord0, 6);
    d.UI()->ClosePage(warning, false);
    delete warning;
    EXPECT_FALSE(d.JournalHas("app ExecuteCommand 183"));
    // "cancel" calls the record's function once with 2; Escape is the same answer.
    d.App()->ShowMessageBox("Q", "", 0x1003, 0, &record);
    CountingRecord();
    d.Command("cancel");
    EXPECT_EQ(recordCalls, 1);
    EXPECT_EQ(recordResult, 2);
    EXPECT_EQ(recordWord0, 2);
    // Style 5: "yes" opens the save page in its save-and-quit mode; its end closes the box
    // with 1; the engine is never answered, even by a box marked as answering it.
    auto* quit = new TPageMessageBox(d.App(), 0);
    quit->style = 5;
    quit->openerOwned = true;
    quit->AnswersEngine();
    d.UI()->ShowPage(quit);
    MarkFirstElementModified(d);  // the save page stays open
    d.Command("yes");
    EXPECT_EQ(TopPage(d), "TPageInputSaveFiles(2)");
    d.Command("cancel");  // whatever the save page answered
    d.After(100, [quit](AppDriver& dd) {
      EXPECT_TRUE(quit->closed);
      EXPECT_TRUE(quit->result);
      dd.UI()->ClosePage(quit, false);
      delete quit;
    });
  });
  EXPECT_EQ(JournalCount(driver, "EndMessageBox("), 0);
}

// Enter presses the default button, as on any desktop: OK or yes where shown, else the only
// button there is.
TEST(AppMessageBox, EnterPressesTheDefaultButton) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TCallbackZarn record = CountingRecord();
    d.App()->ShowMessageBox("Q", "", 0x1004, 0, &record);  // yes and no
    ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
    d.Offscreen()->InjectKeyPress(0x0D);
    d.After(300, [record](AppDriver& d2) {
      EXPECT_EQ(recordCalls, 1);
      EXPECT_EQ(recordResult, 6) << "yes";
      EXPECT_EQ(d2.UI()->pages.Count(), 1) << d2.PageStack();
      TCallbackZarn again = CountingRecord();
      d2.App()->ShowMessageBox("Note", "", 0x1000, 0, &again);  // one button
      d2.Offscreen()->InjectKeyPress(0x0D);
      d2.After(300, [](AppDriver& d3) {
        EXPECT_EQ(recordCalls, 1);
        EXPECT_EQ(d3.UI()->pages.Count(), 1) << d3.PageStack();
      });
    });
  });
}

// A message box takes the height its text needs, centred: the quit question on a tall screen
// is a small card, and a long message grows the card so that all of it shows.
TEST(AppMessageBox, TheCardTakesTheHeightItsTextNeeds) {
  AppDriver driver;
  driver.SetWindowSize(480, 800);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(506);
    TPageMessageBox* quit = Top<TPageMessageBox>(d);
    ASSERT_NE(quit, nullptr);
    EXPECT_LT(quit->height, 800 * 30 / 100) << "two lines and the buttons";
    EXPECT_STREQ(quit->btnYes->label.c_str(), "Yes") << "a question is answered yes or no";
    EXPECT_STREQ(quit->btnNo->label.c_str(), "No");
    EXPECT_NEAR(quit->top + quit->height / 2, 400, 2) << "centred";
    TVOZADEzarerCommand no(nullptr, "no");
    quit->OnCommand(no);
    const int32_t quitHeight = quit->height;
    std::string text;
    for (int32_t i = 0; i < 12; i++) text += "A sentence of a long message. ";
    d.App()->ShowMessageBox(text.c_str(), "", 0x1003, 0, nullptr);
    TPageMessageBox* box = Top<TPageMessageBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->height, quitHeight);
    EXPECT_GE(box->lblText->parent->height, box->lblText->GetPreferredHeight(box->lblText->width)) << "not cut";
  });
}

// A notice that comes while the user types in an editor waits: the editor keeps its keys and
// stays on top; once it is done the notice shows for its whole time.
TEST(AppMessageBox, ANoticeWaitsWhileTheUserTypes) {
  AppDriver driver;
  driver.SetWindowSize(1024, 600);
  driver.Run("", [](AppDriver& d) {
    auto* editor = new TPageCoordinatesInputBox(d.App(), "Latitude", "41\xC2\xBA 23' 45.6'' N");
    d.UI()->ShowPage(editor);
    ShowArrivalNotice(d);
    EXPECT_EQ(d.UI()->GetTopPage(), editor) << d.PageStack();
    d.After(9000, [editor](AppDriver& d2) {
      EXPECT_EQ(d2.UI()->GetTopPage(), editor) << d2.PageStack();
      EXPECT_EQ(d2.PageStack().find("TPageMessageBox"), std::string::npos) << d2.PageStack();
      DropTop(d2);  // the editor is done
      d2.After(500, [](AppDriver& d3) {
        TPageMessageBox* box = Top<TPageMessageBox>(d3);
        ASSERT_NE(box, nullptr) << d3.PageStack();
        EXPECT_EQ(std::string(box->text.c_str()), "You have arrived at The Salted Gull.");
        d3.After(5000, [](AppDriver& d4) { EXPECT_NE(Top<TPageMessageBox>(d4), nullptr) << "shown for its whole time"; });
        d3.After(9000, [](AppDriver& d4) { EXPECT_EQ(Top<TPageMessageBox>(d4), nullptr); });
      });
    });
  });
}

// The notice closes itself as the user reaches for its OK: that tap does nothing on the map
// below (its tool bar stays closed); the next one is the map's again.
TEST(AppMessageBox, ATapMeantForANoticeThatClosedItselfDoesNothingBelow) {
  AppDriver driver;
  driver.SetWindowSize(1280, 720);
  driver.Run("", [](AppDriver& d) {
    ShowArrivalNotice(d);
    ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
    d.After(300, [](AppDriver& d2) {
      TPageMessageBox* shown = Top<TPageMessageBox>(d2);
      ASSERT_NE(shown, nullptr);
      TRectIG r;
      shown->btnYes->GetScreenRect(r);
      const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      d2.After(8700, [x, y](AppDriver& d3) {
        ASSERT_EQ(Top<TPageMessageBox>(d3), nullptr) << "closed by its count-down";
        ASSERT_FALSE(d3.UI()->toolMode);
        d3.Offscreen()->InjectClick(x, y);
        d3.After(600, [x, y](AppDriver& d4) {
          EXPECT_FALSE(d4.UI()->toolMode) << "the late OK opened the map's tool bar";
          EXPECT_EQ(d4.UI()->pages.Count(), 1) << d4.PageStack();
          d4.After(2000, [x, y](AppDriver& d5) {
            d5.Offscreen()->InjectClick(x, y);
            d5.After(600, [](AppDriver& d6) { EXPECT_TRUE(d6.UI()->toolMode) << "a later tap is the map's"; });
          });
        });
      });
    });
  });
}
