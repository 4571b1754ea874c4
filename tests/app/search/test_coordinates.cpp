// The coordinate input box through the application driver: the format each text opens in,
// its fields and direction, the range errors in the title, the composed text re-opening in
// its own format, "ok" with an error and the moves between fields.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "KeyboardTapKit.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/search/PageCoordinatesInputBox.h"

namespace {

TPageCoordinatesInputBox* CoordinatesOpen(AppDriver& d, const char* value) {
  auto* page = new TPageCoordinatesInputBox(d.App(), "Latitude", value);
  page->openerOwned = true;
  d.UI()->ShowPage(page);
  return page;
}

std::string CoordinatesFields(TPageCoordinatesInputBox* page) {
  std::string s;
  for (int32_t i = 0; i < 4; i++)
    if (page->txtValue[i]->visible) s += (s.empty() ? "" : "|") + std::string(page->txtValue[i]->value.c_str());
  return s;
}

void CoordinatesClose(AppDriver& d, TPageCoordinatesInputBox* page) {
  DropTop(d);
  delete page;
}

}  // namespace

TEST(AppCoordinates, EachTextOpensInItsFormatWithItsFieldsAndErrors) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Case {
      const char* value;
      int32_t format;
      const char* fields;
      const char* direction;  // "" hidden
      const char* title;
    };
    const Case cases[] = {
        {"41\xC2\xBA 23.456' N", 1, "41|23|456", "N", "Latitude"},
        {"41\xC2\xBA 75.456' N", 1, "41|75|456", "N", "Latitude(error in minutes)"},
        {"181\xC2\xBA 10.5' E", 1, "181|10|500", "E", "Latitude(error in coordinates (longitud))"},
        {"91\xC2\xBA 10.5' S", 1, "91|10|500", "S", "Latitude(error in coordinates (latitud))"},
        {"2.5\xC2\xBA W", 0, "002|5000000", "W", "Latitude"},
        {"41\xC2\xBA 23' 45.6'' N", 2, "41|23|45|6", "N", "Latitude"},
        {"41\xC2\xBA 23' 75.6\" N", 2, "41|23|75|6", "N", "Latitude(error in seconds)"},
        {"45.5gr N", 3, "45|5000000", "N", "Latitude"},
        {"123", 4, "0000123", "", "Latitude"},
        {"12345678901", 4, "1234567", "", "Latitude"},
        {"", 4, "0000000", "", "Latitude"},
        // Words that do not fit the format leave the fields empty: zeros.
        {"41\xC2\xBA N", 0, "00|0000000", "N", "Latitude"},
        // A "-" before the degrees stays first and out of range, as the text says.
        {"-5\xC2\xBA 10.5' E", 1, "-05|10|500", "E", "Latitude(error in coordinates (longitud))"},
        // Another character that holds the byte 0xBA is no degree mark.
        {"41\xE2\x80\xBA 3 N", 4, "0000041", "", "Latitude"},
    };
    for (const Case& c : cases) {
      TPageCoordinatesInputBox* page = CoordinatesOpen(d, c.value);
      EXPECT_EQ(page->format, c.format) << c.value;
      EXPECT_EQ(CoordinatesFields(page), c.fields) << c.value;
      EXPECT_EQ(page->cbbDirection->visible, c.direction[0] != '\0') << c.value;
      if (c.direction[0]) { EXPECT_STREQ(page->cbbDirection->value.c_str(), c.direction) << c.value; }
      EXPECT_STREQ(page->lblTitle->label.c_str(), c.title) << c.value;
      EXPECT_EQ(page->btnOk->enabled, page->errorText.IsEmpty()) << c.value;
      CoordinatesClose(d, page);
    }
  });
}

TEST(AppCoordinates, ComposedTextReopensInItsOwnFormat) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    for (const char* value : {"41\xC2\xBA 23' 45.6'' N", "41\xC2\xBA 23.456' S", "002.5000000\xC2\xBA W", "45.5000000gr N",
                              "0000123"}) {
      TPageCoordinatesInputBox* page = CoordinatesOpen(d, value);
      const std::string fields = CoordinatesFields(page);
      const int32_t format = page->format;
      const std::string composed = page->resultText.c_str();
      EXPECT_EQ(composed, value);
      CoordinatesClose(d, page);
      TPageCoordinatesInputBox* again = CoordinatesOpen(d, composed.c_str());
      EXPECT_EQ(again->format, format) << composed;
      EXPECT_EQ(CoordinatesFields(again), fields) << composed;
      CoordinatesClose(d, again);
    }
  });
}

TEST(AppCoordinates, KeysMoveBetweenFieldsAndOkWithAnErrorShowsIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageCoordinatesInputBox* page = CoordinatesOpen(d, "41\xC2\xBA 23.456' N");
    EXPECT_EQ(page->focusedElement, page->txtValue[0]);
    EXPECT_FALSE(page->kbbKeyboardBox->leftKey->enabled);
    // Typing over the last figure of the degrees goes on in the minutes.
    d.Command("key51");
    d.Command("key57");
    EXPECT_EQ(CoordinatesFields(page), "39|23|456");
    EXPECT_EQ(page->focusedElement, page->txtValue[1]);
    EXPECT_EQ(page->txtValue[1]->cursorPos, 0);
    EXPECT_TRUE(page->kbbKeyboardBox->leftKey->enabled);
    // "left" from the first figure goes back to the last figure of the previous field.
    d.Command("left");
    EXPECT_EQ(page->focusedElement, page->txtValue[0]);
    EXPECT_EQ(page->txtValue[0]->cursorPos, 1);
    // "right" from the last figure goes on to the next field.
    d.Command("right");
    EXPECT_EQ(page->focusedElement, page->txtValue[1]);
    d.Command("right");
    d.Command("right");
    EXPECT_EQ(page->focusedElement, page->txtValue[2]);
    d.Command("right");
    d.Command("right");
    EXPECT_EQ(page->txtValue[2]->cursorPos, 2);
    EXPECT_FALSE(page->kbbKeyboardBox->rightKey->enabled);  // the last figure of the last field
    // The Left key of a later field goes to the previous one.
    bool handled = false, handled2 = false;
    page->OnKeyDown(37, handled, handled2);
    EXPECT_TRUE(handled);
    EXPECT_EQ(page->focusedElement, page->txtValue[1]);
    // "back" on an empty later field goes to the previous one.
    page->txtValue[1]->value = "";
    d.Command("back");
    EXPECT_EQ(page->focusedElement, page->txtValue[0]);

    // Minutes 75: the title tells, OK is off, a forced "ok" shows the error and stays.
    page->txtValue[1]->value = "75";
    d.Command("refreshButtons");
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Latitude(error in minutes)");
    EXPECT_FALSE(page->btnOk->enabled);
    d.Command("ok");
    auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text.c_str(), "error in minutes");
    DropTop(d);
    // The direction changed to "S" composes with it.
    page->txtValue[1]->value = "05";
    page->cbbDirection->listBox->selectedIndex = 1;
    d.Command("directionChanged");
    EXPECT_STREQ(page->resultText.c_str(), "39\xC2\xBA 05.456' S");
    d.Command("ok");
    d.After(100, [page](AppDriver& dd) {
      EXPECT_TRUE(page->result);
      EXPECT_EQ(dynamic_cast<TPageCoordinatesInputBox*>(dd.UI()->GetTopPage()), nullptr);
      delete page;
    });
  });
}

// Taps on the on-screen keys type into the current field, and the window's keyboard keeps
// typing there after a tap.
TEST(AppCoordinates, TappedKeysAndWindowKeysBothTypeIntoTheField) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageCoordinatesInputBox* page = CoordinatesOpen(d, "41\xC2\xBA 23.456' N");
    page->kbbKeyboardBox->visible = true;
    page->Relayout();
    d.After(100, [page](AppDriver& dd) { TapKey(dd, page->kbbKeyboardBox, "key55"); });
    d.After(300, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "71|23|456");
      dd.Offscreen()->InjectKeyPress('8', "8");
    });
    d.After(500, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "78|23|456");
      EXPECT_EQ(page->focusedElement, page->txtValue[0]);
      CoordinatesClose(dd, page);
    });
  });
}
