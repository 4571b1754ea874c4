// The coordinate input box through the application driver: the format each text opens in,
// its fields and direction, the reason a value out of range is refused (under the fields, or
// beside the title on a landscape screen, the title staying the title, the keys keeping their
// height), the composed text re-opening in its own format, "ok" with an
// error, the moves between fields and typing on the window's keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "AppTestPages.h"
#include "KeyboardTapKit.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/search/PageCoordinatesInputBox.h"
#include "text/FontManager.h"
#include "text/FontRenderer.h"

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

// Clicks field's figure at index through the window, as a finger does.
void CoordinatesClickFigure(AppDriver& d, TVOZADEzarerElementTextBox* field, int32_t index) {
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < field->GetWidth(); x++)
    if (field->CharIndexAt(x) == index) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0) << index;
  TRectIG r;
  field->GetScreenRect(r);
  d.Offscreen()->InjectClick(r.left + (first + last) / 2, (r.top + r.bottom) / 2);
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
      const char* reason;     // "" taken
    };
    const char* const latitude = "Latitude 0 to 90\xC2\xB0";
    const char* const longitude = "Longitude 0 to 180\xC2\xB0";
    const char* const minutes = "Minutes 0 to 59";
    const Case cases[] = {
        {"41\xC2\xBA 23.456' N", 1, "41|23|456", "N", ""},
        {"41\xC2\xBA 75.456' N", 1, "41|75|456", "N", minutes},
        {"44\xC2\xBA 60.050' N", 1, "44|60|050", "N", minutes},
        {"181\xC2\xBA 10.5' E", 1, "181|10|500", "E", longitude},
        {"91\xC2\xBA 10.5' S", 1, "91|10|500", "S", latitude},
        // The whole value counts: a minute past 90 degrees is past 90 degrees.
        {"90\xC2\xBA 00.001' N", 1, "90|00|001", "N", latitude},
        {"90\xC2\xBA 00.000' S", 1, "90|00|000", "S", ""},
        {"180\xC2\xBA 00.000' W", 1, "180|00|000", "W", ""},
        {"2.5\xC2\xBA W", 0, "002|5000000", "W", ""},
        {"180.5\xC2\xBA W", 0, "180|5000000", "W", longitude},
        {"41\xC2\xBA 23' 45.6'' N", 2, "41|23|45|6", "N", ""},
        {"41\xC2\xBA 23' 75.6\" N", 2, "41|23|75|6", "N", "Seconds 0 to 59"},
        {"45.5gr N", 3, "45|5000000", "N", ""},
        {"123", 4, "0000123", "", ""},
        {"12345678901", 4, "1234567", "", ""},
        {"", 4, "0000000", "", ""},
        // Words that do not fit the format leave the fields empty: zeros.
        {"41\xC2\xBA N", 0, "00|0000000", "N", ""},
        // A "-" before the degrees stays first and out of range, as the text says.
        {"-5\xC2\xBA 10.5' E", 1, "-05|10|500", "E", longitude},
        // Another character that holds the byte 0xBA is no degree mark.
        {"41\xE2\x80\xBA 3 N", 4, "0000041", "", ""},
    };
    for (const Case& c : cases) {
      TPageCoordinatesInputBox* page = CoordinatesOpen(d, c.value);
      EXPECT_EQ(page->format, c.format) << c.value;
      EXPECT_EQ(CoordinatesFields(page), c.fields) << c.value;
      EXPECT_EQ(page->cbbDirection->visible, c.direction[0] != '\0') << c.value;
      if (c.direction[0]) { EXPECT_STREQ(page->cbbDirection->value.c_str(), c.direction) << c.value; }
      // The title stays the title; the reason stands under the fields.
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Latitude") << c.value;
      EXPECT_STREQ(page->errorText.c_str(), c.reason) << c.value;
      ASSERT_NE(page->lblError, nullptr);
      EXPECT_EQ(page->lblError->visible, c.reason[0] != '\0') << c.value;
      EXPECT_STREQ(page->lblError->label.c_str(), c.reason) << c.value;
      EXPECT_EQ(page->btnOk->enabled, c.reason[0] == '\0') << c.value;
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

    // Minutes 75: the reason is shown, OK is off, a forced "ok" shows the reason and stays.
    page->txtValue[1]->value = "75";
    d.Command("refreshButtons");
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Latitude");
    EXPECT_STREQ(page->lblError->label.c_str(), "Minutes 0 to 59");
    EXPECT_FALSE(page->btnOk->enabled);
    d.Command("ok");
    auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text.c_str(), "Minutes 0 to 59");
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
      // Typed over the last figure of the degrees: the typing goes on in the minutes.
      EXPECT_EQ(page->focusedElement, page->txtValue[1]);
      EXPECT_EQ(page->txtValue[1]->cursorPos, 0);
      CoordinatesClose(dd, page);
    });
  });
}

// Figures typed on the window's keyboard go on from one field to the next as the on-screen
// keys do; a click puts the cursor on the figure clicked; a refused value says why under the
// fields and a good one typed over it brings OK back, the title unchanged; Enter takes OK.
TEST(AppCoordinates, TheWindowsKeyboardTypesOnAcrossTheFieldsAndEnterTakesAGoodValue) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageCoordinatesInputBox* page = CoordinatesOpen(d, "41\xC2\xBA 23.456' N");
    page->kbbKeyboardBox->visible = true;
    page->Relayout();
    // A decimal mark has no place in a field of figures.
    d.After(100, [](AppDriver& dd) { dd.Offscreen()->InjectText("46.,00500"); });
    d.After(300, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "46|00|500");
      EXPECT_EQ(page->focusedElement, page->txtValue[2]);
      EXPECT_EQ(page->txtValue[2]->cursorPos, 2);  // on the last figure, typed over next
      EXPECT_TRUE(page->btnOk->enabled);
      CoordinatesClickFigure(dd, page->txtValue[0], 1);
    });
    d.After(400, [page](AppDriver& dd) {
      EXPECT_EQ(page->focusedElement, page->txtValue[0]);
      EXPECT_EQ(page->txtValue[0]->cursorPos, 1);
      EXPECT_TRUE(page->kbbKeyboardBox->leftKey->enabled);
      EXPECT_TRUE(page->kbbKeyboardBox->rightKey->enabled);
      // The on-screen keys work where the click put the cursor.
      TapKey(dd, page->kbbKeyboardBox, "left");
    });
    d.After(500, [page](AppDriver& dd) {
      EXPECT_EQ(page->focusedElement, page->txtValue[0]);
      EXPECT_EQ(page->txtValue[0]->cursorPos, 0);
      EXPECT_EQ(page->txtValue[2]->cursorPos, 2);
      EXPECT_FALSE(page->kbbKeyboardBox->leftKey->enabled);
      dd.Offscreen()->InjectText("95");
    });
    d.After(700, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "95|00|500");
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Latitude");
      EXPECT_TRUE(page->lblError->visible);
      EXPECT_STREQ(page->lblError->label.c_str(), "Latitude 0 to 90\xC2\xB0");
      EXPECT_FALSE(page->btnOk->enabled);
      // Enter with a refused value leaves the page open.
      dd.Offscreen()->InjectKeyPress(13);
    });
    d.After(800, [page](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->GetTopPage(), page);
      // The back key at the start of the minutes goes back to the last figure of the degrees.
      EXPECT_EQ(page->focusedElement, page->txtValue[1]);
      EXPECT_EQ(page->txtValue[1]->cursorPos, 0);
      TapKey(dd, page->kbbKeyboardBox, "back");
    });
    d.After(850, [page](AppDriver& dd) {
      EXPECT_EQ(page->focusedElement, page->txtValue[0]);
      EXPECT_EQ(page->txtValue[0]->cursorPos, 1);
      EXPECT_EQ(CoordinatesFields(page), "95|00|500");
      CoordinatesClickFigure(dd, page->txtValue[0], 0);
    });
    d.After(900, [](AppDriver& dd) { dd.Offscreen()->InjectText("4630001"); });
    d.After(1100, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "46|30|001");
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Latitude");
      EXPECT_FALSE(page->lblError->visible);
      EXPECT_TRUE(page->btnOk->enabled);
      dd.Offscreen()->InjectKeyPress(13);
    });
    d.After(1300, [page](AppDriver& dd) {
      EXPECT_NE(dd.UI()->GetTopPage(), page);
      EXPECT_TRUE(page->result);
      EXPECT_STREQ(page->resultText.c_str(), "46\xC2\xBA 30.001' N");
      delete page;
    });
  });
}

// In a right-to-left language the fields still hold their figures in the order they are
// read: figures typed on the window's keyboard or tapped go in where the cursor stands and
// move on across the fields, the back key takes away the figure before the cursor, and a
// value out of range is refused with its reason, as in English.
TEST(AppCoordinates, FiguresGoInInTheirOrderInARightToLeftLanguage) {
  AppDriver driver(R"({"settings": {"language": 2}})");
  driver.Run("", [](AppDriver& d) {
    ASSERT_TRUE(d.UI()->configuration.rightToLeft);
    TPageCoordinatesInputBox* page = CoordinatesOpen(d, "46\xC2\xBA 00.115' N");
    page->kbbKeyboardBox->visible = true;
    page->Relayout();
    EXPECT_EQ(CoordinatesFields(page), "46|00|115");
    d.After(100, [](AppDriver& dd) { dd.Offscreen()->InjectText("95"); });
    d.After(300, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "95|00|115");
      EXPECT_EQ(page->focusedElement, page->txtValue[1]);
      EXPECT_EQ(page->txtValue[1]->cursorPos, 0);
      EXPECT_TRUE(page->lblError->visible);
      EXPECT_STREQ(page->lblError->label.c_str(), dd.UI()->Translate(DString("{H2361}")).c_str());
      EXPECT_FALSE(page->btnOk->enabled);
      TapKey(dd, page->kbbKeyboardBox, "key51");
      TapKey(dd, page->kbbKeyboardBox, "key48");
    });
    d.After(400, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "95|30|115");
      EXPECT_EQ(page->focusedElement, page->txtValue[2]);
      // Back at the start of a field goes to the last figure of the one before; back there
      // takes away the figure before the cursor.
      TapKey(dd, page->kbbKeyboardBox, "back");
      TapKey(dd, page->kbbKeyboardBox, "back");
    });
    d.After(500, [page](AppDriver& dd) {
      EXPECT_EQ(page->focusedElement, page->txtValue[1]);
      EXPECT_EQ(CoordinatesFields(page), "95|0|115");
      EXPECT_EQ(page->txtValue[1]->cursorPos, 0);
      CoordinatesClickFigure(dd, page->txtValue[0], 0);
    });
    d.After(600, [](AppDriver& dd) { dd.Offscreen()->InjectText("47"); });
    d.After(800, [page](AppDriver& dd) {
      EXPECT_EQ(CoordinatesFields(page), "47|0|115");
      EXPECT_FALSE(page->lblError->visible);
      EXPECT_TRUE(page->btnOk->enabled);
      dd.Offscreen()->InjectKeyPress(13);
    });
    d.After(1000, [page](AppDriver& dd) {
      EXPECT_NE(dd.UI()->GetTopPage(), page);
      EXPECT_TRUE(page->result);
      delete page;
    });
  });
}

// The reason is given in the language in force.
TEST(AppCoordinates, TheReasonIsInTheLanguageInForce) {
  AppDriver driver(R"({"settings": {"language": 1}})");
  driver.Run("", [](AppDriver& d) {
    struct Case {
      const char* value;
      const char* reason;
    };
    const Case cases[] = {
        {"95\xC2\xBA 00.000' N", "Latitud de 0 a 90\xC2\xB0"},
        {"195\xC2\xBA 00.000' E", "Longitud de 0 a 180\xC2\xB0"},
        {"45\xC2\xBA 60.000' N", "Minutos de 0 a 59"},
        {"41\xC2\xBA 23' 65.6'' N", "Segundos de 0 a 59"},
    };
    for (const Case& c : cases) {
      TPageCoordinatesInputBox* page = CoordinatesOpen(d, c.value);
      EXPECT_STREQ(page->lblError->label.c_str(), c.reason) << c.value;
      EXPECT_STREQ(page->lblTitle->label.c_str(), "Latitude") << c.value;
      CoordinatesClose(d, page);
    }
  });
}

// Showing the reason leaves the digit keys as high as their text (on a landscape screen as high
// as they were), and the reason is whole on the screen, on small screens of both shapes.
TEST(AppCoordinates, TheReasonLeavesTheKeysTheirHeight) {
  const std::pair<int32_t, int32_t> windows[] = {{320, 240}, {240, 320}, {800, 480}};
  for (const auto& window : windows) {
    AppDriver driver(R"({"settings": {"language": 1, "window.width": )" + std::to_string(window.first) +
                     R"(, "window.height": )" + std::to_string(window.second) + "}}");
    driver.Run("", [&window](AppDriver& d) {
      const std::string size = std::to_string(window.first) + "x" + std::to_string(window.second);
      const auto textSize = [&d](TVOZADEzarerElement* e, int32_t width, int32_t flags) {
        TVOZADEzarerTextSize text;
        d.UI()->MeasureText(text, e->font, e->label, width, flags);
        return text;
      };
      // The lowest key, after checking each is as high as its text.
      const auto lowestKey = [&](TPageCoordinatesInputBox* page) {
        int32_t lowest = 1 << 20;
        for (TVOZADEzarerElementBox* row : {page->kbbKeyboardBox->keysBox, page->kbbKeyboardBox->bottomRow})
          for (int32_t i = 0; i < row->childElements.Count(); i++) {
            TVOZADEzarerElement* key = row->childElements.At(i);
            if (!key->visible || key->label.IsEmpty()) continue;
            EXPECT_GE(key->GetHeight(), textSize(key, -1, kTextSingleLine).height)
                << size << " key '" << key->label.c_str() << "'";
            lowest = std::min(lowest, key->GetHeight());
          }
        return lowest;
      };
      TPageCoordinatesInputBox* page = CoordinatesOpen(d, "41\xC2\xBA 23.456' N");
      d.UI()->Invalidate(1);
      ASSERT_FALSE(page->lblError->visible);
      const int32_t without = lowestKey(page);
      CoordinatesClose(d, page);

      page = CoordinatesOpen(d, "95\xC2\xBA 00.000' N");
      d.UI()->Invalidate(1);
      ASSERT_TRUE(page->lblError->visible);
      EXPECT_STREQ(page->lblError->label.c_str(), "Latitud de 0 a 90\xC2\xB0");
      // On a landscape screen the reason shares the title's row; a portrait one has height to
      // spare for a row of its own.
      const int32_t with = lowestKey(page);
      if (window.first > window.second) {
        EXPECT_GE(with, without - 1) << size;
      }
      TRectIG r;
      page->lblError->GetScreenRect(r);
      EXPECT_GE(r.top, 0) << size;
      EXPECT_LE(r.bottom, window.second) << size;
      EXPECT_GE(r.bottom - r.top, textSize(page->lblError, r.right - r.left, kTextWordBreak).height) << size;
      CoordinatesClose(d, page);
    });
  }
}

// In English the reason takes a row of its own at 320x240: the digit keys grow lower, and their
// text follows them down instead of being cut at the top and the bottom.
TEST(AppCoordinates, LowKeysKeepTheirTextWhole) {
  AppDriver driver(R"({"settings": {"window.width": 320, "window.height": 240}})");
  driver.Run("", [](AppDriver& d) {
    for (const char* value : {"41\xC2\xBA 23.456' N", "95\xC2\xBA 00.000' N"}) {
      TPageCoordinatesInputBox* page = CoordinatesOpen(d, value);
      d.UI()->Invalidate(1);
      for (TVOZADEzarerElementBox* row : {page->kbbKeyboardBox->keysBox, page->kbbKeyboardBox->bottomRow})
        for (int32_t i = 0; i < row->childElements.Count(); i++) {
          TVOZADEzarerElement* key = row->childElements.At(i);
          if (!key->visible || key->label.IsEmpty()) continue;
          TVOZADEzarerTextSize text;
          d.UI()->MeasureText(text, key->font, key->label, -1, kTextSingleLine);
          const int32_t room = key->GetHeight() - key->padding.GetTop() - key->padding.GetBottom() -
                               2 * key->borders[TVOZADEzarerElement::kStateNormal].width;
          EXPECT_GE(room, text.height) << value << " key '" << key->label.c_str() << "' " << key->GetHeight();
        }
      CoordinatesClose(d, page);
    }
  });
}

// Whatever is pressed, a field keeps the caret and the next figure typed goes into it: the
// arrows at either end of the fields, Up and Down, a tap on a greyed key, Tab onto the
// direction box.
TEST(AppCoordinates, TheCaretStaysInAFieldWhateverIsPressed) {
  AppDriver driver;
  driver.SetScreen(1920, 1080);
  driver.Run("", [](AppDriver& d) {
    TPageCoordinatesInputBox* page = CoordinatesOpen(d, "41\xC2\xBA 23.456' N");
    page->kbbKeyboardBox->visible = true;
    page->Relayout();
    struct Press {
      const char* what;
      int32_t field, cursor;  // where the caret starts (-1: the direction box, after the degrees)
      uint32_t key;           // a key of the window's keyboard; 0: a tap on the greyed key
      const char* fields;     // after "7" is typed
    };
    const Press presses[] = {
        {"Left at the first figure", 0, 0, 37, "71|23|456"},
        {"the greyed < tapped", 0, 0, 0, "71|23|456"},
        {"the greyed < tapped from the direction box", -1, 0, 0, "71|23|456"},
        {"Up", 1, 1, 38, "41|27|456"},
        {"Down", 1, 1, 40, "41|27|456"},
        {"Right at the last figure", 2, 2, 39, "41|23|457"},
        {"Tab", 2, 2, 9, "41|23|457"},
    };
    for (size_t i = 0; i < std::size(presses); i++) {
      const Press p = presses[i];
      const double at = 100 + 300.0 * static_cast<double>(i);
      d.After(at, [page, p](AppDriver& dd) {
        page->txtValue[0]->value = "41";
        page->txtValue[1]->value = "23";
        page->txtValue[2]->value = "456";
        TVOZADEzarerElementTextBox* field = page->txtValue[std::max(p.field, 0)];
        page->SetFocusedElement(field, true);
        field->cursorPos = p.cursor;
        field->selectionStart = -1;
        if (p.field < 0) page->SetFocusedElement(page->cbbDirection, true);
        dd.Command("refreshButtons");
        if (p.key) {
          dd.Offscreen()->InjectKeyPress(p.key);
        } else {
          ASSERT_FALSE(page->kbbKeyboardBox->leftKey->enabled);
          TapKey(dd, page->kbbKeyboardBox, "left");
        }
      });
      d.After(at + 100, [](AppDriver& dd) { dd.Offscreen()->InjectKeyPress('7', "7"); });
      d.After(at + 200, [page, p](AppDriver&) {
        SCOPED_TRACE(p.what);
        bool inField = false;
        for (TVOZADEzarerElementTextBox* field : page->txtValue) inField = inField || page->focusedElement == field;
        EXPECT_TRUE(inField) << "a field has the caret";
        EXPECT_EQ(CoordinatesFields(page), p.fields);
      });
    }
    d.After(100 + 300.0 * std::size(presses), [page](AppDriver& dd) { CoordinatesClose(dd, page); });
  });
}
