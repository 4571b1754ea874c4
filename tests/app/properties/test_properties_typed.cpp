// What a user types into a field is taken whole or refused with the reason, and the refused
// text stays to correct: the properties rows of every kind (a date, a time, a length, a whole
// number, a number with its unit) through the keyboard page that edits them and typed into the
// row itself, the engine's number requests and its time request.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "AppTestKit.h"
#include "PropertiesKit.h"
#include "controls/ElementTextBox.h"
#include "engine/TestDriver.h"
#include "engine/Town.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/dialogs/PageTimeInputBox.h"
#include "pages/properties/PageProperties3.h"

using namespace props;

namespace {

// The demo's waypoint of that name.
TElementoGPS* DemoWaypoint(AppDriver& d, const char* name) {
  TElementoGPS* folder = d.App()->Engine().Pueblo().Balizas();
  for (int32_t i = 0; folder && i < folder->NumHijos(); i++)
    if (folder->Hijo(i)->GetNombre() == name) return folder->Hijo(i);
  return nullptr;
}

// Where a typed text goes: a row of a properties page (Lookout's, a settings group's) through
// the keyboard page the row opens, or a box the engine asks for (a number, a duration).
enum class ETypedWhere { kLookout, kMapSettings, kSpeedSettings, kNumberRequest, kPlainNumberRequest, kTimeRequest };

struct TTypedCase {
  ETypedWhere where;
  const char* row;    // the row's editor ("textbox:921"), or the time box's field (0-2) as text
  const char* typed;  // on the window's keyboard, over what the box held
  const char* taken;  // what the row shows once taken (the engine's answer for a request); null: refused
  const char* reason;  // the reason shown when refused
};

// Opens where the case types; the page whose rows it edits (null for a request).
TPageProperties3* TypedOpen(AppDriver& d, const TTypedCase& c) {
  switch (c.where) {
    case ETypedWhere::kLookout:
      return Open(d, DemoWaypoint(d, "Lookout"));
    case ETypedWhere::kMapSettings:
    case ETypedWhere::kSpeedSettings:
      d.App()->ExecuteCommandNumber(501, nullptr, -1, c.where == ETypedWhere::kMapSettings ? "map" : "speed");
      return Top<TPageProperties3>(d);
    case ETypedWhere::kNumberRequest:
    case ETypedWhere::kPlainNumberRequest:
      d.App()->ShowInputText("Value", "", "", "", c.where == ETypedWhere::kNumberRequest ? 1 : 3, false);
      return nullptr;
    case ETypedWhere::kTimeRequest: {
      TArgsCallback a;
      a.texto2 = "Duration";
      a.texto3 = "1:00:00";
      TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::InputTime, a);
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

// Waypoints > Lookout > Properties, the settings and the engine's boxes: every text typed is
// taken whole or refused with the reason, the box keeping the text; nothing is written for a
// refused text, and no character is dropped to make another value.
TEST(AppTypedValues, EveryFieldTakesWhatIsTypedWholeOrRefusesItWithTheReason) {
  const char* const dateForm = "Type the date as day/month/year, for example 25/12/2026.";
  const char* const notANumber = "Not a number: type figures, with a point or a comma before the decimals.";
  const TTypedCase cases[] = {
      {ETypedWhere::kLookout, "textbox:921", "2026-13-45", nullptr, dateForm},
      {ETypedWhere::kLookout, "textbox:921", "99/99/9999", nullptr, "Months 1 to 12"},
      {ETypedWhere::kLookout, "textbox:921", "31/02/2026", nullptr, "Month 2 of 2026 has 28 days"},
      {ETypedWhere::kLookout, "textbox:921", "26/12/26", nullptr, dateForm},
      {ETypedWhere::kLookout, "textbox:921", "29/02/2028", "29-02-2028", nullptr},
      {ETypedWhere::kLookout, "textbox:920", "25:99", nullptr, "Hours 0 to 23"},
      {ETypedWhere::kLookout, "textbox:920", "99:99", nullptr, "Hours 0 to 23"},
      {ETypedWhere::kLookout, "textbox:920", "12:75", nullptr, "Minutes 0 to 59"},
      {ETypedWhere::kLookout, "textbox:920", "1230", nullptr, "Type the time as hours:minutes, for example 14:30."},
      {ETypedWhere::kLookout, "textbox:920", "7:05", "07:05", nullptr},
      // A length in metres: figures only, within the element's range.
      {ETypedWhere::kLookout, "textbox:41", "\xE6\xBC\xA2\xE5\xAD\x97" "3.5e9", nullptr, notANumber},
      {ETypedWhere::kLookout, "textbox:41", "3.5e9", nullptr, notANumber},
      {ETypedWhere::kLookout, "textbox:41", "12 m", nullptr, notANumber},
      {ETypedWhere::kLookout, "textbox:41", "99999", nullptr, "The value must be between -500 and 9000."},
      {ETypedWhere::kLookout, "textbox:41", "-120", "-120", nullptr},
      // A whole number is not rounded to another one.
      {ETypedWhere::kMapSettings, "textbox:970", "3.5", nullptr, "The value must be a whole number between 1 and 50."},
      {ETypedWhere::kMapSettings, "textbox:970", "7", "7", nullptr},
      // A number with its unit (km/h).
      {ETypedWhere::kSpeedSettings, "textbox:982", "12,5", "12.5", nullptr},
      {ETypedWhere::kSpeedSettings, "textbox:982", "abc", nullptr, notANumber},
      // The engine asks for a number, then for one without a sign, then for a duration.
      {ETypedWhere::kNumberRequest, "", "\xE6\xBC\xA2\xE5\xAD\x97" "3.5e9", nullptr, notANumber},
      {ETypedWhere::kNumberRequest, "", "-3,5", "-3,5", nullptr},
      {ETypedWhere::kPlainNumberRequest, "", "-5", nullptr, "Type a number without a sign."},
      {ETypedWhere::kTimeRequest, "1", "7a", nullptr, "Minutes 0 to 59"},
      {ETypedWhere::kTimeRequest, "0", "x", nullptr, "Hours in figures, with a minus in front for a time before"},
      {ETypedWhere::kTimeRequest, "2", "45", "1:00:45", nullptr},
  };
  AppDriver driver;
  driver.SetScreen(1280, 720);
  int32_t answers[std::size(cases)] = {};  // the engine's "taken" answers before each case
  driver.Run("", [&cases, &answers](AppDriver& d) {
    double at = 100;
    for (size_t i = 0; i < std::size(cases); i++) {
      const TTypedCase& c = cases[i];
      int32_t* answersBefore = &answers[i];
      const std::string trace = std::string(c.row) + " \"" + c.typed + "\"";
      d.After(at, [c, answersBefore](AppDriver& dd) {
        *answersBefore = JournalCount(dd, "EndInputText(true");
        TPageProperties3* page = TypedOpen(dd, c);
        if (page) {
          TVOZADEzarerElement* row = Editor(page, c.row);
          ASSERT_NE(row, nullptr) << c.row;
          dd.UI()->ShowKeyboardInput(row);  // a tap on the row
        } else if (auto* time = Top<TPageTimeInputBox>(dd)) {
          const int32_t field = std::atoi(c.row);
          // Typed over the field's figures from its first one.
          time->SetFocusedElement(time->txtValue[field], true);
          time->txtValue[field]->cursorPos = 0;
          time->txtValue[field]->selectionStart = -1;
        }
        dd.Offscreen()->InjectText(c.typed);
      });
      d.After(at + 100, [](AppDriver& dd) { dd.Offscreen()->InjectKeyPress(13); });
      d.After(at + 300, [c, trace, answersBefore](AppDriver& dd) {
        SCOPED_TRACE(trace);
        auto* box = Top<TPageInputBox>(dd);
        auto* time = Top<TPageTimeInputBox>(dd);
        auto* notice = Top<TPageMessageBox>(dd);
        if (c.taken) {
          EXPECT_EQ(box, nullptr) << "the box took it and closed";
          EXPECT_EQ(time, nullptr);
          if (auto* page = Top<TPageProperties3>(dd)) {
            auto* row = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, c.row));
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->value.c_str(), c.taken);
            EXPECT_FALSE(row->showError);
          } else {
            EXPECT_TRUE(dd.JournalHas(std::string("EndInputText(true, \"") + c.taken + "\")"));
          }
        } else if (notice) {
          // The element itself refused it (its range): its reason over the box, which stays.
          EXPECT_STREQ(notice->text.c_str(), c.reason);
          ASSERT_EQ(dd.UI()->pages.Count() >= 2, true);
          auto* under = dynamic_cast<TPageInputBox*>(dd.UI()->pages.At(dd.UI()->pages.Count() - 2));
          ASSERT_NE(under, nullptr) << dd.PageStack();
          EXPECT_FALSE(under->closed);
          EXPECT_STREQ(under->txtValue->value.c_str(), c.typed);
          // Given up, the row shows what the element holds again.
          TPageProperties3* page = nullptr;
          for (int32_t i = 0; i < dd.UI()->pages.Count(); i++)
            if (auto* p = dynamic_cast<TPageProperties3*>(dd.UI()->pages.At(i))) page = p;
          ASSERT_NE(page, nullptr);
          EXPECT_TRUE(dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, c.row))->showError);
          DropTop(dd);
          TVOZADEzarerCommand cancel(under, "cancel");
          under->OnCommand(cancel);
          dd.Command("yes");  // "Discard your changes?"
          dd.UI()->CloseMarkedPages(false);
          dd.UI()->DispatchPostedEvents();
          auto* row = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, c.row));
          ASSERT_NE(row, nullptr);
          EXPECT_FALSE(row->showError);
          EXPECT_STRNE(row->value.c_str(), c.typed);
        } else if (time) {
          EXPECT_EQ(std::string(time->lblTitle->label.c_str()), std::string("Duration (") + c.reason + ")");
          EXPECT_FALSE(time->btnOk->enabled);
        } else {
          ASSERT_NE(box, nullptr) << "the box stays: " << dd.PageStack();
          EXPECT_STREQ(box->txtValue->value.c_str(), c.typed) << "the text stays whole to correct";
          ASSERT_NE(box->lblError, nullptr);
          EXPECT_TRUE(box->lblError->visible);
          EXPECT_STREQ(box->lblError->label.c_str(), c.reason);
        }
        if (!c.taken) {
          EXPECT_EQ(JournalCount(dd, "EndInputText(true"), *answersBefore) << "nothing answered for a refused text";
        }
        DropAll(dd);
      });
      at += 500;
    }
  });
}

// A date typed straight into Lookout's row (a keyboard at the window): refused, the row keeps
// it marked through a rebuild and says why; OK on the page says it again and stays; the date
// corrected is taken and the mark goes; Cancel with a refused text asks first.
TEST(AppTypedValues, ARowKeepsARefusedTextUntilItIsCorrected) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* lookout = DemoWaypoint(d, "Lookout");
    ASSERT_NE(lookout, nullptr);
    TPageProperties3* page = Open(d, lookout);
    auto row = [page]() { return dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:921")); };
    ASSERT_NE(row(), nullptr);
    const int32_t writes = Count(d, "Modifica_Campo_Global3");
    row()->value = "31/02/2026";
    Raise(row(), "textBoxValueChanged");
    EXPECT_EQ(Count(d, "Modifica_Campo_Global3"), writes) << "nothing written";
    auto* notice = Top<TPageMessageBox>(d);
    ASSERT_NE(notice, nullptr);
    EXPECT_STREQ(notice->text.c_str(), "Month 2 of 2026 has 28 days");
    DropTop(d);
    // Another field's change rebuilds the rows: the refused date stays, marked.
    auto* altitude = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:41"));
    altitude->value = "40";
    Raise(altitude, "textBoxValueChanged");
    ASSERT_NE(row(), nullptr);
    EXPECT_STREQ(row()->value.c_str(), "31/02/2026");
    EXPECT_TRUE(row()->showError);
    // OK says why again, with the focus on the row, and the page stays.
    TVOZADEzarerCommand ok(page->editor->btnOk, "ok");
    page->OnCommand(ok);
    ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
    EXPECT_STREQ(Top<TPageMessageBox>(d)->text.c_str(), "Month 2 of 2026 has 28 days");
    DropTop(d);
    EXPECT_FALSE(page->closed);
    EXPECT_EQ(page->focusedElement, row());
    // Cancel asks before the text goes.
    TVOZADEzarerCommand cancel(page->editor->btnCancel, "cancel");
    page->OnCommand(cancel);
    ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
    EXPECT_STREQ(Top<TPageMessageBox>(d)->text.c_str(), "Discard the changes to \"Lookout\"?");
    DropTop(d);
    // Corrected, the date is taken and the mark goes.
    row()->value = "28/02/2026";
    Raise(row(), "textBoxValueChanged");
    EXPECT_TRUE(d.JournalHas("Modifica_Campo_Global3(Lookout, 921, "));
    ASSERT_NE(row(), nullptr);
    EXPECT_STREQ(row()->value.c_str(), "28-02-2026");
    EXPECT_FALSE(row()->showError);
    page->OnCommand(ok);
    EXPECT_TRUE(page->closed);
  });
}
