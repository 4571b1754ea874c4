// The text input box through the application: numeric keys offered by the cursor, the
// cancel question, the clipboard, a rebuild, the title of mode 3, the keyboard rule and the
// three ways of answering (the engine's text request once, an edit element with its
// value-changed and own commands, a return command).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyboardTapKit.h"
#include "EngineRequests.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementLabel.h"
#include "controls/ElementTextBox.h"
#include "engine/TestDriver.h"
#include "pages/dialogs/PageInputBox.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/places/PageRouteSimulator.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"

namespace {

using P = TVelmoraEngineInterface::EPeticion;

std::string Allowed(TPageInputBox* box) { return box->kbbKeyboardBox->allowedCharacters.c_str(); }

// The engine's text request (title, message, value, units, mode, close-to-first).
void RequestText(AppDriver& d, const char* value, int32_t mode, bool closeToFirst = false) {
  TArgsCallback a;
  a.texto1 = "Name";
  a.texto2 = "Type a name";
  a.texto3 = value;
  a.entero1 = mode;
  a.flag = closeToFirst;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::InputText, a);
}

// A page below that keeps the return commands it gets with their result byte.
class TOpenerPage : public TRecorderPage {
 public:
  explicit TOpenerPage(TOndrelApp* app) : TRecorderPage(app, "pageOpener") {}
  void OnCommand(TVOZADEzarerCommand& command) override {
    // The box's question about a text before it hands it over is not an answer.
    if (command.name == "load" || command.name == "checkTypedText") return;
    events.push_back(std::string(command.name.c_str()) + (command.result ? "|1" : "|0"));
  }
  std::vector<std::string> events;
};

}  // namespace

TEST(AppInputBox, NumericModeOffersSignAndSeparatorOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ShowInputText("Value", "", "", "", 1, false);
    TPageInputBox* box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->txtValue->onlyAcceptKeyCharNumbers);
    // The on-screen keyboard shows the symbols view of the engine's layouts: digits, sign and
    // separators.
    const TVOZADEzarerElementKeyboardBox* keyboard = box->kbbKeyboardBox;
    ASSERT_LT(keyboard->currentView, keyboard->views.Count());
    EXPECT_EQ(std::string(keyboard->views.At(keyboard->currentView)->c_str()).rfind("!0123456789-.,", 0), 0u);
    EXPECT_EQ(Allowed(box), "1234567890-");  // cursor 0, no sign yet
    d.Command("key45");
    EXPECT_EQ(Allowed(box), "1234567890.,");  // after the sign
    d.Command("key49");
    d.Command("key44");
    EXPECT_STREQ(box->txtValue->value.c_str(), "-1,");
    EXPECT_EQ(Allowed(box), "1234567890");  // a separator is there
    d.Command("left");
    d.Command("left");
    d.Command("left");
    EXPECT_EQ(box->txtValue->cursorPos, 0);
    EXPECT_EQ(Allowed(box), "1234567890");  // the sign is there already
    EXPECT_FALSE(box->kbbKeyboardBox->backKey->enabled);
    EXPECT_FALSE(box->kbbKeyboardBox->leftKey->enabled);
    EXPECT_TRUE(box->kbbKeyboardBox->rightKey->enabled);
    d.Command("ok");
  });
  EXPECT_EQ(JournalCount(driver, "EndInputText(true, \"-1,\")"), 1);
}

TEST(AppInputBox, CancelAfterTypingAsksFirst) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    RequestText(d, "", 0);
    ASSERT_NE(Top<TPageInputBox>(d), nullptr);
    d.Command("key97");
    d.Command("key98");
    d.Command("cancel");
    auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->text.c_str(), d.UI()->Translate("{E318}").c_str());
    EXPECT_EQ(question->style, 3);
    d.Command("no");
    d.After(100, [](AppDriver& dd) {
      ASSERT_NE(Top<TPageInputBox>(dd), nullptr);  // "no" keeps the box
      EXPECT_TRUE(dd.App()->Engine().Pendiente(P::InputText));
      dd.Command("cancel");
      dd.Command("yes");
      dd.After(100, [](AppDriver& d3) { EXPECT_EQ(d3.UI()->pages.Count(), 1) << d3.PageStack(); });
    });
  });
  EXPECT_EQ(JournalCount(driver, "EndInputText(false, \"ab\")"), 1);
  EXPECT_EQ(JournalCount(driver, "EndInputText("), 1);
  EXPECT_EQ(JournalCount(driver, "EndMessageBox("), 0);  // the question is the box's own
}

TEST(AppInputBox, ClipboardReloadTitleAndKeyboard) {
  AppDriver driver(R"({"settings": {"input.clipboardButtons": true}})");
  driver.Run("", [](AppDriver& d) {
    d.App()->ShowInputBox("Title", "", "hello", "", 0, nullptr, true);
    TPageInputBox* box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->btnCopy->visible);
    EXPECT_TRUE(box->btnPaste->visible);
    EXPECT_FALSE(box->imgIcon->visible);
    EXPECT_FALSE(box->lblMessage->visible);  // no message
    EXPECT_EQ(box->kbbKeyboardBox->visible, !d.UI()->HasHardwareKeyboard());
    d.Command("copy");
    EXPECT_STREQ(d.UI()->GetClipboardText().c_str(), "hello");
    d.UI()->SetClipboardText("xy");
    d.Command("paste");  // over the selection
    EXPECT_STREQ(box->txtValue->value.c_str(), "xy");
    d.Command("key122");
    d.Command("left");
    // A rebuild keeps the edited text and the cursor.
    box->Reload();
    EXPECT_STREQ(box->txtValue->value.c_str(), "xyz");
    EXPECT_EQ(box->txtValue->cursorPos, 2);
    EXPECT_EQ(box->txtValue->selectionStart, -1);
    DropTop(d);
    // Mode 3: the message is the title, large figures, units shown.
    d.App()->ShowInputBox("Title", "Speed", "50", "km/h", 3, nullptr, true);
    box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->lblTitle->label.c_str(), "Speed");
    EXPECT_FALSE(box->lblMessage->visible);
    EXPECT_EQ(box->txtValue->font.size, 42);
    EXPECT_EQ(box->lblUnits->font.size, 38);
    EXPECT_TRUE(box->lblUnits->visible);
    EXPECT_STREQ(box->lblUnits->label.c_str(), "km/h");
    EXPECT_EQ(Allowed(box), "1234567890.");
    DropTop(d);
  });
  EXPECT_EQ(JournalCount(driver, "EndInputText("), 0);
}

TEST(AppInputBox, AnswersItsOpenerOnly) {
  AppDriver driver;
  TOpenerPage* opener = nullptr;
  TVOZADEzarerElementTextBox* edit = nullptr;
  driver.Run("", [&](AppDriver& d) {
    opener = new TOpenerPage(d.App());
    d.UI()->ShowPage(opener);
    // A return command: the opener gets it once with result 1.
    TVOZADEzarerCommand event(opener, "valueTaken");
    d.App()->ShowInputBox("T", "", "", "", 0, &event, true);
    d.Command("key55");
    d.Command("ok");
    // An edit element of the opener: its text and its command; the engine hears nothing.
    edit = new TVOZADEzarerElementTextBox();
    edit->onCommand = "edited";
    edit->onCommandValueChanged = "changed";
    opener->AddChild(edit, nullptr, nullptr);
    edit->value = "1";
    d.After(100, [&](AppDriver& dd) {
      EXPECT_EQ(opener->events, std::vector<std::string>{"valueTaken|1"});
      dd.App()->ShowInputBoxForElement("", "", "", edit, 2, false);
      dd.Command("key50");
      dd.Command("ok");
      EXPECT_STREQ(edit->value.c_str(), "2");
      // The owner hears the changed text as if typed there, then the element's own command.
      ASSERT_EQ(opener->events.size(), 3u);
      EXPECT_EQ(opener->events[1], "changed|0");
      EXPECT_EQ(opener->events[2], "edited|0");
      // The same text again is no change.
      dd.App()->ShowInputBoxForElement("", "", "", edit, 2, false);
      dd.Command("ok");
      ASSERT_EQ(opener->events.size(), 4u);
      EXPECT_EQ(opener->events[3], "edited|0");
      // The edit element goes while the box is open (its page rebuilt it): nobody hears the text.
      dd.App()->ShowInputBoxForElement("", "", "", edit, 2, false);
      opener->RemoveChild(edit);
      edit = nullptr;
      dd.Command("key53");
      dd.Command("ok");
      EXPECT_EQ(opener->events.size(), 4u);
      // The engine's request with close-to-first closes every page above the first.
      RequestText(dd, "v", 0, true);
      dd.Command("ok");
      dd.After(100, [&](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->pages.Count(), 1) << d3.PageStack();
        delete opener;
      });
    });
  });
  EXPECT_EQ(JournalCount(driver, "EndInputText(true, \"v\")"), 1);
  EXPECT_EQ(JournalCount(driver, "EndInputText("), 1);
}

// The on-screen keys are drawn as keys: every one of them (character keys in their rows and
// the bottom row) carries a filled background from the skin, while the keyboard box itself
// stays transparent behind them.
TEST(AppInputBox, KeyboardKeysHaveTheSkinsKeyLook) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    RequestText(d, "", 0);
    TPageInputBox* box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    const TVOZADEzarerElementKeyboardBox* keyboard = box->kbbKeyboardBox;
    ASSERT_NE(keyboard->keysBox, nullptr);
    EXPECT_EQ(keyboard->backgrounds[TVOZADEzarerElement::kStateNormal].kind, TVOZADEzarerBackground::None);
    std::vector<const TVOZADEzarerElement*> keys;
    std::vector<const TVOZADEzarerElementBox*> boxes{keyboard->keysBox};
    while (!boxes.empty()) {
      const TVOZADEzarerElementBox* parent = boxes.back();
      boxes.pop_back();
      for (int32_t i = 0; i < parent->childElements.Count(); i++) {
        const TVOZADEzarerElement* child = parent->childElements.At(i);
        if (const auto* inner = dynamic_cast<const TVOZADEzarerElementBox*>(child)) boxes.push_back(inner);
        else if (std::string(child->onCommand.c_str()).rfind("key", 0) == 0) keys.push_back(child);
      }
    }
    EXPECT_GE(keys.size(), 26u);
    for (const TVOZADEzarerElement* key : {static_cast<const TVOZADEzarerElement*>(keyboard->spaceKey),
                                           static_cast<const TVOZADEzarerElement*>(keyboard->backKey),
                                           static_cast<const TVOZADEzarerElement*>(keyboard->leftKey)})
      keys.push_back(key);
    for (const TVOZADEzarerElement* key : keys) {
      ASSERT_NE(key, nullptr);
      EXPECT_NE(key->backgrounds[TVOZADEzarerElement::kStateNormal].kind, TVOZADEzarerBackground::None)
          << key->onCommand.c_str();
    }
    d.Command("cancel");
  });
}

// The title says what the box asks for: the opener's title, the caption of the field the box
// edits (a label naming it in "for", else the label before it in its row), the opener's
// caption-like message (then not repeated below), and only without any of them the
// program's name.
TEST(AppInputBox, TitleSaysWhatTheBoxAsksFor) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const struct {
      const char* title;
      const char* message;
      const char* shown;
      bool messageShown;
    } boxes[] = {
        {"", "Page name:", "Page name", false},
        {"", "Start (hh:mm) :", "Start (hh:mm)", false},
        {"", "", "Ondrel", false},
        {"Folder", "Type a name:", "Folder", true},
    };
    for (const auto& row : boxes) {
      d.App()->ShowInputBox(row.title, row.message, "", "", 0, nullptr, true);
      TPageInputBox* box = Top<TPageInputBox>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->lblTitle->label.c_str(), row.shown) << row.message;
      EXPECT_EQ(box->lblMessage->visible, row.messageShown) << row.message;
      DropTop(d);
    }

    // The fields of the bearing-and-distance page, as a tap on them opens the box.
    d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), 1));
    for (const auto& field : {std::make_pair("txtBearing", "Bearing (0-359)"), std::make_pair("txtDistance", "Distance (m)")}) {
      TVOZADEzarerElement* edit = d.Find(field.first);
      ASSERT_NE(edit, nullptr);
      HostShowKeyboardInput(d.App(), edit);
      TPageInputBox* box = Top<TPageInputBox>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->lblTitle->label.c_str(), field.second);
      DropTop(d);
    }
    DropTop(d);

    // Fields of a page without "for": the label before the field in its row, or before the
    // row that holds it; a field with no label before it gets the program's name.
    auto* opener = new TOpenerPage(d.App());
    opener->openerOwned = false;  // deleted with its fields when it is dropped
    d.UI()->ShowPage(opener);
    const auto row = [opener](const char* caption) {
      auto* box = new TVOZADEzarerElementBox();
      opener->AddChild(box, nullptr, nullptr);
      if (caption) {
        auto* label = new TVOZADEzarerElementLabel();
        box->AddChild(label, nullptr, nullptr);
        label->label = caption;
      }
      return box;
    };
    auto* named = new TVOZADEzarerElementTextBox();
    row("Folder name:")->AddChild(named, nullptr, nullptr);
    TVOZADEzarerElementBox* outer = row("Surname");
    auto* inner = new TVOZADEzarerElementBox();
    outer->AddChild(inner, nullptr, nullptr);
    auto* nested = new TVOZADEzarerElementTextBox();
    inner->AddChild(nested, nullptr, nullptr);
    auto* bare = new TVOZADEzarerElementTextBox();
    row(nullptr)->AddChild(bare, nullptr, nullptr);
    for (const auto& field : {std::make_pair(static_cast<TVOZADEzarerElement*>(named), "Folder name"),
                              std::make_pair(static_cast<TVOZADEzarerElement*>(nested), "Surname"),
                              std::make_pair(static_cast<TVOZADEzarerElement*>(bare), "Ondrel")}) {
      d.App()->ShowInputBoxForElement("", "", "", field.first, 0, false);
      TPageInputBox* box = Top<TPageInputBox>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->lblTitle->label.c_str(), field.second);
      DropTop(d);
    }
    DropTop(d);  // deletes the opener with its fields
  });
}

// A tap on an on-screen key leaves the field taking the window's keyboard: both keyboards
// type into it in any order, and the on-screen cursor keys work where the cursor stands.
TEST(AppInputBox, OnScreenAndWindowKeysBothReachTheField) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ShowInputBox("Bearing", "", "", "", 2, nullptr, true);
    TPageInputBox* box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    box->kbbKeyboardBox->visible = true;
    box->Relayout();
    const auto tap = [&d, box](const char* command) { TapKey(d, box->kbbKeyboardBox, command); };
    d.After(100, [tap](AppDriver&) { tap("key53"); });  // on-screen 5
    d.After(300, [](AppDriver& dd) { dd.Offscreen()->InjectKeyPress('7', "7"); });
    d.After(500, [tap, box](AppDriver&) {
      EXPECT_STREQ(box->txtValue->value.c_str(), "57");
      tap("left");
    });
    d.After(700, [](AppDriver& dd) { dd.Offscreen()->InjectKeyPress('3', "3"); });
    d.After(900, [tap, box](AppDriver&) {
      EXPECT_STREQ(box->txtValue->value.c_str(), "537");
      tap("key49");  // on-screen 1, where the cursor stands
    });
    d.After(1100, [](AppDriver& dd) { dd.Offscreen()->InjectKeyPress(8); });
    d.After(1300, [box](AppDriver& dd) {
      EXPECT_STREQ(box->txtValue->value.c_str(), "537");
      EXPECT_EQ(box->focusedElement, box->txtValue);
      DropTop(dd);
    });
  });
}

// On a window without a keyboard of its own, Enter on the keyboard pages (the letters and the
// number pad) takes OK as on any other: the text reaches the field the box was opened for.
TEST(AppInputBox, EnterTakesOkOnTheKeyboardPages) {
  struct Case {
    const char* field;  // of the bearing page
    const char* typed;
  };
  const Case cases[] = {{"txtBearing", "74"}, {"txtDistance", "5000"}};
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [c](AppDriver& d) {
      d.UI()->keyboardKind = 1;  // no keyboard beside the screen
      ASSERT_FALSE(d.UI()->HasHardwareKeyboard());
      d.UI()->ShowPage(new TPageMenuGotoByCourseAndDistance(d.App(), 1));
      auto* edit = dynamic_cast<TVOZADEzarerElementTextBox*>(d.Find(c.field));
      ASSERT_NE(edit, nullptr);
      d.UI()->ShowKeyboardInput(edit);
      TPageInputBox* box = Top<TPageInputBox>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->kbbKeyboardBox->visible);
      d.After(50, [c](AppDriver& d2) { d2.Offscreen()->InjectText(c.typed); });
      d.After(150, [](AppDriver& d2) { d2.Offscreen()->InjectKeyPress(13); });
      d.After(400, [c, edit](AppDriver& d2) {
        // Closed, and not opened again by the field below.
        EXPECT_EQ(Top<TPageInputBox>(d2), nullptr) << d2.PageStack();
        EXPECT_STREQ(edit->value.c_str(), c.typed);
        DropAll(d2);
      });
    });
  }
  // The letters: a text box of the engine's text request.
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.UI()->keyboardKind = 1;
    RequestText(d, "", 0);
    TPageInputBox* box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    d.After(50, [](AppDriver& d2) { d2.Offscreen()->InjectText("Quay"); });
    d.After(150, [](AppDriver& d2) { d2.Offscreen()->InjectKeyPress(13); });
    d.After(400, [](AppDriver& d2) {
      EXPECT_EQ(Top<TPageInputBox>(d2), nullptr) << d2.PageStack();
      EXPECT_TRUE(d2.JournalHas("EndInputText(true, \"Quay\")")) << ::testing::PrintToString(d2.Journal());
      DropAll(d2);
    });
  });
}

// A number setting (the speed alerts' alert margin) is typed on the number pad; a text is
// typed on the letters.
TEST(AppInputBox, ANumberSettingGetsTheNumberPad) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(501, nullptr, -1, "speed");
    auto* page = dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    auto* margin = dynamic_cast<TVOZADEzarerElementTextBox*>(page->editor->boxFields->FindByName("textbox:982"));
    ASSERT_NE(margin, nullptr);
    EXPECT_TRUE(margin->onlyAcceptKeyCharNumbers);
    d.UI()->ShowKeyboardInput(margin);
    TPageInputBox* box = Top<TPageInputBox>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mode, 2);
    EXPECT_TRUE(box->txtValue->onlyAcceptKeyCharNumbers);
    const TVOZADEzarerElementKeyboardBox* keyboard = box->kbbKeyboardBox;
    ASSERT_LT(keyboard->currentView, keyboard->views.Count());
    EXPECT_EQ(keyboard->views.At(keyboard->currentView)->c_str()[0], '#');  // the number pad
    DropAll(d);
  });
}

// Every page says what it is: the keyboard of the file chooser's folder, the full-page choice
// of a combo (the route simulator's "To"), the home shown on the map and "Where am I?".
TEST(AppInputBox, PagesOpenedForAFieldOrFromTheMenuSayWhatTheyAre) {
  struct Case {
    const char* what;
    std::function<void(AppDriver&)> open;
    const char* title;
  };
  const Case cases[] = {
      {"folder keyboard",
       [](AppDriver& d) {
         TOpenFileNameZarn request;
         request.filtro = "All|*.*";
         request.carpeta = d.AppData().c_str();
         request.titulo = "Pick";
         TArgsCallback a;
         a.archivo = &request;
         TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::FileOpen, a);
         TVOZADEzarerElement* folder = d.Find("txtFolder");
         ASSERT_NE(folder, nullptr);
         HostShowKeyboardInput(d.App(), folder);
       },
       "Folder"},
      {"route simulator's To",
       [](AppDriver& d) {
         auto* simulator = new TPageRouteSimulator(d.App());
         d.UI()->ShowPage(simulator);
         ASSERT_NE(simulator->cbbTo, nullptr);
         d.UI()->ShowComboInput(simulator->cbbTo);
       },
       "To"},
      {"show home",
       [](AppDriver& d) {
         TGeoCode here;
         ASSERT_TRUE(d.App()->Engine().GetGeocode(here, 0));
         ASSERT_TRUE(d.App()->Engine().SetHomePosition(here, true));
         d.App()->ExecuteCommandNumber(185);
       },
       "Show home"},
      {"where am I", [](AppDriver& d) { d.App()->ExecuteCommandNumber(188); }, "Where am I?"},
  };
  for (const Case& c : cases) {
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      SCOPED_TRACE(c.what);
      c.open(d);
      d.After(100, [&c](AppDriver& d2) {
        TVOZADEzarerElementPage* top = d2.UI()->GetTopPage();
        ASSERT_NE(top, nullptr);
        TVOZADEzarerElement* title = d2.Find("lblTitle");
        ASSERT_NE(title, nullptr) << c.what << ": " << d2.PageStack();
        EXPECT_TRUE(title->IsShown()) << c.what;
        EXPECT_STREQ(title->label.c_str(), c.title) << c.what << ": " << d2.PageStack();
        DropAll(d2);
      });
    });
  }
}
