// The time input box through the engine's time request: filling the fields from the value,
// validation of minutes and seconds, focus moves at the field ends and the single answer.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "KeyboardTapKit.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "engine/TestDriver.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/dialogs/PageTimeInputBox.h"

namespace {

// Fires the engine's input-time callback, with the question in texto1, the title in texto2 and the
// start value in texto3, then takes whatever page is on top. The cast gives null when that page is
// not a time box, so callers check the result before using it.
TPageTimeInputBox* RequestTime(AppDriver& d, const char* value) {
  TArgsCallback a;
  a.texto1 = "How long?";
  a.texto2 = "Duration";
  a.texto3 = value;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::InputTime, a);
  return dynamic_cast<TPageTimeInputBox*>(d.UI()->GetTopPage());
}

// Joins hours, minutes and seconds with bars, so one comparison also shows in which field a
// character landed.
std::string Fields(TPageTimeInputBox* box) {
  return std::string(box->txtValue[0]->value.c_str()) + "|" + box->txtValue[1]->value.c_str() + "|" +
         box->txtValue[2]->value.c_str();
}

// Compares pointers and returns 0 for hours, 1 for minutes, 2 for seconds, or -1 when the focus is
// on none of them.
int32_t Focused(TPageTimeInputBox* box) {
  for (int32_t i = 0; i < 3; i++)
    if (box->focusedElement == box->txtValue[i]) return i;
  return -1;
}

}  // namespace

TEST(AppTimeBox, FieldsFromTheValue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Minutes and seconds are padded to two digits, hours are not: "-5:3:7" gives "-5|03|07". A
    // value without exactly three numeric parts is dropped whole, so "1:2" leaves the default
    // texts instead of filling two fields.
    const struct {
      const char* value;
      const char* fields;
    } rows[] = {
        {"-5:3:7", "-5|03|07"},   {"1:2:3", "1|02|03"},  {"12:05:09", "12|05|09"},
        {"123:456:789", "12|45|78"},  // cut to the fields' length
        {"1:2", "0|00|00"},       {"::", "0|00|00"},     {"a:b:c", "0|00|00"},  // the skin's texts
        {"", "0|00|00"},          {"1:2:3:4", "0|00|00"},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.value);
      TPageTimeInputBox* box = RequestTime(d, row.value);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(Fields(box), row.fields);
      EXPECT_STREQ(box->lblMessage->label.c_str(), "How long?");
      DropTop(d);
    }
    // The nine rows above each opened a box; this tenth one is the only one accepted.
    TPageTimeInputBox* box = RequestTime(d, "-5:3:7");
    EXPECT_STREQ(box->lblTitle->label.c_str(), "Duration");
    EXPECT_TRUE(box->btnOk->enabled);
    d.Command("ok");
  });
  // The answer is built from the padded fields, so "-5:3:7" comes back as "-5:03:07".
  EXPECT_EQ(JournalCount(driver, "EndInputText(true, \"-5:03:07\")"), 1);
  // Each dropped box answered "cancelled" once, the last one its value.
  EXPECT_EQ(JournalCount(driver, "EndInputText("), 10);
  EXPECT_EQ(driver.JournalIndex("EndInputText: duplicate"), -1);
}

TEST(AppTimeBox, MinutesOrSecondsAbove59AreRefused) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The 75 stays in the field unclamped; only the title and the OK button report it.
    TPageTimeInputBox* box = RequestTime(d, "1:75:00");
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->lblTitle->label.c_str(), "Duration (Minutes 0 to 59)");
    EXPECT_FALSE(box->btnOk->enabled);
    // The command reaches the page although its button is disabled, so the handler has to validate
    // by itself.
    d.Command("ok");  // the error, the box stays
    auto* error = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->text.c_str(), "Minutes 0 to 59");
    DropTop(d);
    // Minutes are still 75, so both fields are now out of range. The value is written directly,
    // and the refresh command makes the page validate again.
    box->txtValue[2]->value = "99";
    d.Command("refreshButtons");
    EXPECT_STREQ(box->lblTitle->label.c_str(), "Duration (Seconds 0 to 59)");  // seconds win
    d.Command("cancel");
    // A repeated cancel must not produce a second answer; the count below stays at 1.
    d.Command("cancel");
  });
  // A cancelled box still hands back its texts, even out of range.
  EXPECT_EQ(JournalCount(driver, "EndInputText(false, \"1:75:99\")"), 1);
  EXPECT_EQ(JournalCount(driver, "EndInputText("), 1);
  // The error box belongs to the page, not to an engine request, so the engine gets no message-box
  // answer.
  EXPECT_EQ(JournalCount(driver, "EndMessageBox("), 0);
}

TEST(AppTimeBox, FocusMovesAtTheFieldEnds) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageTimeInputBox* box = RequestTime(d, "1:02:03");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Focused(box), 0);
    // Each row sets the focus and cursor anew, but the texts carry over, so the typing rows depend
    // on their order. Typing replaces the character at the cursor: "4" (key52) at position 0 turns
    // "02" into "42", then "1" (key49) at position 1 gives "41" and moves on to the seconds.
    const struct {
      int32_t field, cursor;
      const char* command;
      int32_t toField, toCursor;
      const char* fields;
    } rows[] = {
        {0, 0, "right", 0, 1, "1|02|03"},  {0, 1, "right", 1, 0, "1|02|03"},
        {1, 0, "left", 0, 1, "1|02|03"},   {0, 0, "left", 0, 0, "1|02|03"},
        {2, 1, "right", 2, 1, "1|02|03"},  {1, 1, "right", 2, 0, "1|02|03"},
        {0, 1, "key53", 1, 0, "15|02|03"}, {1, 0, "key52", 1, 1, "15|42|03"},
        {1, 1, "key49", 2, 0, "15|41|03"}, {2, 0, "key40", 2, 1, "15|41|(3"},
        {2, 0, "left", 1, 1, "15|41|(3"},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.command) + " at " + std::to_string(row.field) + "," + std::to_string(row.cursor));
      box->SetFocusedElement(box->txtValue[row.field], true);
      // Set after the focus, so that a position chosen by the focus change cannot replace the
      // row's.
      box->txtValue[row.field]->cursorPos = row.cursor;
      d.Command(row.command);
      EXPECT_EQ(Focused(box), row.toField);
      EXPECT_EQ(box->txtValue[row.toField]->cursorPos, row.toCursor);
      EXPECT_EQ(Fields(box), row.fields);
    }
    // Delete in an empty field goes back; the Left key in a later field too.
    box->txtValue[2]->value = "";
    box->SetFocusedElement(box->txtValue[2], true);
    d.Command("back");
    EXPECT_EQ(Focused(box), 1);
    EXPECT_EQ(box->txtValue[1]->cursorPos, 1);
    bool handled = false, handled2 = false;
    // The cursor is at 1, not at the field's start, yet this key goes straight to the previous
    // field, unlike the "left" command's step within a field.
    box->OnKeyDown(37, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Focused(box), 0);
    // The keys: nothing before the first field's start, nothing after the last one's end.
    box->txtValue[0]->cursorPos = 0;
    d.Command("refreshButtons");
    EXPECT_FALSE(box->kbbKeyboardBox->leftKey->enabled);
    EXPECT_TRUE(box->kbbKeyboardBox->rightKey->enabled);
    box->SetFocusedElement(box->txtValue[2], true);
    // Position 1 is the last one in the last field, so there is nowhere further right to go.
    box->txtValue[2]->cursorPos = 1;
    d.Command("refreshButtons");
    EXPECT_TRUE(box->kbbKeyboardBox->leftKey->enabled);
    EXPECT_FALSE(box->kbbKeyboardBox->rightKey->enabled);
    DropTop(d);
  });
  // None of the moves or typing answered the engine; only the closing did.
  EXPECT_EQ(JournalCount(driver, "EndInputText(false"), 1);
}

// Taps on the on-screen keys type into the field, and the window's keyboard keeps typing
// there after a tap.
TEST(AppTimeBox, TappedKeysAndWindowKeysBothTypeIntoTheField) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageTimeInputBox* box = RequestTime(d, "0:00:00");
    ASSERT_NE(box, nullptr);
    box->kbbKeyboardBox->visible = true;
    // The keys need their places on the screen before a tap can hit them.
    box->Relayout();
    const auto tap = [&d, box](const char* command) { TapKey(d, box->kbbKeyboardBox, command); };
    // "7" replaces the initial "0" and "4" is added after it, which makes the two characters that
    // fill the hours. The steps are spaced out so that each tap is handled before the next.
    d.After(100, [tap](AppDriver&) { tap("key55"); });
    d.After(300, [tap](AppDriver&) { tap("key52"); });
    d.After(500, [box](AppDriver&) {
      // The hours filled, the focus went on to the minutes.
      EXPECT_EQ(Fields(box), "74|00|00");
      EXPECT_EQ(Focused(box), 1);
    });
    // Goes through the window instead of the on-screen keys; it replaces the first "0" of the
    // minutes, giving "30", only if the taps left the focus on that field.
    d.After(600, [](AppDriver& dd) { dd.Offscreen()->InjectKeyPress('3', "3"); });
    d.After(800, [box](AppDriver& dd) {
      EXPECT_EQ(Fields(box), "74|30|00");
      DropTop(dd);
    });
  });
}
