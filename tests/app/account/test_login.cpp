// The sign-in page, the accounts page and the account client of the stand-in, driven through
// the page driver, the engine's journal and a loopback account server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "EngineRequests.h"
#include "common/LoopbackHttpServer.h"
#include "common/TempFolder.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "engine/Credentials.h"
#include "engine/MyOndrelClient.h"
#include "engine/Propiedades.h"
#include "pages/account/PageCredentials.h"
#include "pages/device/PageLoading.h"
#include "pages/account/PageLoginPasswordInputBox.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

using TLogin = TPageLoginPasswordInputBox;
// The number after each colon is the command that form posts: with /showNewRegister:3181 a
// registration posts 3181. The closing space matters, both because a test appends a further
// parameter and because another compares the whole text.
const char kAsk[] = "/service=MyOndrel /command=3180 /showNewRegister:3181 /showRememberPassword:3182 ";

// A page marked closed but still on the stack counts as gone, so null after "ok" or "cancel" means
// the sign-in has left the screen.
TLogin* Login(AppDriver& d) {
  auto* page = dynamic_cast<TLogin*>(d.UI()->GetTopPage());
  return page && !page->closed ? page : nullptr;
}

// Command 545 opens the sign-in page with parameter as its text; the result is null when that page
// is not on top afterwards.
TLogin* OpenLogin(AppDriver& d, const char* parameter) {
  d.App()->ExecuteCommandNumber(545, nullptr, -1, parameter);
  return Login(d);
}

// Types text into box through the page's key commands, as the on-screen keyboard does.
void Type(TLogin* page, TVOZADEzarerElementTextBox* box, const std::string& text) {
  // The key commands go to the page and not to a box, so the focus has to be on the box first. It
  // stays there afterwards, which the tests of the error labels rely on.
  page->SetFocusedElement(box);
  // The unsigned type keeps bytes above 127 positive: the byte 0xC3 becomes "key195" and not
  // "key-61".
  for (unsigned char c : text) Send(page, ("key" + std::to_string(c)).c_str());
}

// Sets a box's text as the user's edit.
void Edit(TVOZADEzarerElementTextBox* box, const char* text) {
  box->value = text;
  // Writing value directly is not typing, so the mark of a user's edit is set by hand.
  box->userEdited = true;
}

// The engine command texts waiting in the queue (posted again, in order).
std::vector<std::string> EngineTexts(AppDriver& d, bool repost = true) {
  // The queue is emptied into records before anything is posted again; reposting inside the pop
  // loop would keep it from ever running dry.
  std::vector<TVOZADEzarerCommand> records;
  TVOZADEzarerCommand record;
  while (d.UI()->PopPostedEvent(record)) records.push_back(record);
  std::vector<std::string> out;
  for (const auto& r : records) {
    if (std::string(r.name.c_str()).rfind("ZarnEngCommand:", 0) == 0) out.push_back(r.name.c_str());
    // Records of other kinds go back too, so the program carries on as if nobody had looked. With
    // repost false they are all dropped: the commands never run, and the next call starts from an
    // empty queue.
    if (repost) d.UI()->PostEvent(r);
  }
  return out;
}

// Cuts out the value after "/pwd=", up to the next space. In "/pwd=slot1 /remember=1" the mark is
// at 0 and the space at 10, so 10 - 0 - 5 = 5 characters, "slot1", are taken. Without a space the
// length becomes huge and substr stops at the end of the text.
std::string Reference(const std::string& text) {
  const size_t at = text.find("/pwd=");
  if (at == std::string::npos) return "";
  return text.substr(at + 5, text.find(' ', at) - at - 5);
}

// Every place a password could leak to: the journal, the engine log and every file of the
// application-data folder, as one text.
std::string Everything(AppDriver& d) {
  std::string all;
  for (const auto& line : d.Journal()) all += line + "\n";
  for (const auto& line : d.App()->Engine().LineasLog()) all += line + "\n";
  // With an error code a missing folder gives no entries instead of throwing.
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(d.AppData(), error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream f(entry.path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    all += s.str();
  }
  return all;
}

// Runs step once the account client's request has ended and its result has been delivered.
void AfterRequest(AppDriver& d, AppDriver::Step step) {
  // Works in three stages: 100 ms for the posted command to be dispatched and start its request,
  // the wait until that request ends, then 300 ms for the result to reach the pages. Waiting at
  // once could find no request yet.
  d.After(100, [step](AppDriver& dd) {
    dd.App()->Engine().ClienteCuenta()->EsperaPeticion();
    dd.After(300, step);
  });
}

// Expected labels go through the same translation as the page's own, so the checks do not depend
// on the language in use.
std::string Translated(AppDriver& d, const char* key) { return d.UI()->Translate(key).c_str(); }

// The settings hold the address the loopback server is listening on, so the server has to be
// created before the driver.
std::string Scenario(const TLoopbackHttpServer& server) {
  return R"({"settings": {"account.server": ")" + server.Base() + R"("}})";
}

TLoopbackHttpServer::Respuesta Reply(const std::string& body) {
  TLoopbackHttpServer::Respuesta r;
  r.cuerpo = body;
  return r;
}

// After a successful sign-in: what is kept where, the accounts page, and signing out.
void SignedIn(AppDriver& d, TLoopbackHttpServer& server) {
  EXPECT_EQ(Login(d), nullptr);
  EXPECT_TRUE(Credentials("MyOndrel").IsLogIn());
  // The first body is the refused attempt with the wrong password, the second the accepted one.
  // Its "@" arrives as %40.
  ASSERT_EQ(server.Cuerpos().size(), 2u);
  EXPECT_EQ(server.Cuerpos()[1], "login=a%40b.cd&password=secret1");
  // Only the token is kept, in the owner-only secrets file.
  EXPECT_EQ(Credentials("MyOndrel").GetToken(), "tok-7");
  struct stat st {};
  ASSERT_EQ(::stat((d.AppData() + "/secrets.cfg").c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also holds, leaving the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  DString error;
  // Settings still in memory are written out first, so that a password kept among them would turn
  // up in the files Everything reads.
  ASSERT_TRUE(TConfigStore::Global().SaveDefault(&error)) << error.c_str();
  const std::string everything = Everything(d);
  EXPECT_EQ(everything.find("secret1"), std::string::npos);
  EXPECT_EQ(everything.find("wrong-pw"), std::string::npos);
  // The accounts page shows the login and signs out.
  d.App()->ExecuteCommandNumber(4500);
  auto* accounts = dynamic_cast<TPageCredentials*>(d.UI()->GetTopPage());
  ASSERT_NE(accounts, nullptr);
  ASSERT_EQ(accounts->boxListCredentials->childElements.Count(), 2);
  // Looks the row up again at each call, because the list may be rebuilt when the credentials
  // change. accounts is captured by value, as the delayed step uses this lambda after the function
  // has returned.
  const auto row = [accounts](int32_t i, const char* id) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(accounts->boxListCredentials->childElements.At(i));
    return box ? box->FindById(id, false) : nullptr;
  };
  EXPECT_STREQ(row(0, "lblService")->label.c_str(), "MyOndrel");
  EXPECT_STREQ(row(0, "lblLogin")->label.c_str(), "a@b.cd");
  EXPECT_TRUE(row(0, "btnLogout")->visible);
  EXPECT_STREQ(row(0, "btnLogout")->onCommand.c_str(), "logout:MyOndrel");
  EXPECT_STREQ(row(1, "lblService")->label.c_str(), "Trailnet");
  EXPECT_FALSE(row(1, "btnLogout")->visible);
  Send(accounts, "logout:MyOndrel");
  // EngineTexts posts the command again after reading it, so 3067 still runs and the step below
  // finds the account signed out.
  EXPECT_EQ(EngineTexts(d), (std::vector<std::string>{"ZarnEngCommand:3067,MyOndrel"}));
  d.After(300, [row](AppDriver& dd) {
    EXPECT_FALSE(Credentials("MyOndrel").IsLogIn());
    EXPECT_TRUE(Credentials("MyOndrel").GetToken().IsEmpty());
    // The page followed the data change.
    EXPECT_EQ(std::string(row(0, "lblLogin")->label.c_str()), Translated(dd, "{H980}"));
    EXPECT_FALSE(row(0, "btnLogout")->visible);
  });
}

}  // namespace

TEST(AppLogin, AnswerCarriesAReferenceAndThePasswordStaysOutOfEveryText) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TLogin* page = OpenLogin(d, "/service=MyOndrel /command=777 /fitx=f!@ /providerId=p!@");
    ASSERT_NE(page, nullptr);
    Send(page, "userAlready");
    Type(page, page->txtLogin, "a@b.cd");
    Type(page, page->txtPassword, "secret1");
    page->chkRemember->checked = true;
    // Makes the page work out its buttons now instead of at its next timer tick.
    Send(page, "refreshButtons");
    EXPECT_TRUE(page->btnOk->enabled);
    Send(page, "ok");
    EXPECT_TRUE(page->closed);
    // An answer that goes to the engine as a command leaves the page's own result event empty; the
    // /UICommand case further down takes the other way.
    EXPECT_TRUE(page->resultEvent.name.IsEmpty());
    // The texts go back into the queue, so command 777 runs after this step and the delayed one
    // can look for its journal line.
    const std::vector<std::string> posted = EngineTexts(d);
    ASSERT_EQ(posted.size(), 1u);
    const std::string reference = Reference(posted[0]);
    ASSERT_FALSE(reference.empty());
    // The whole text is compared, so a parameter lost or added shows up. The reference alone is
    // taken from the text itself, as its value is not fixed, and the fitx and providerId values
    // come back with their "!@" ends intact.
    EXPECT_EQ(posted[0], "ZarnEngCommand:777,/pwd=" + reference +
                             " /remember=1 /fitx=f!@ /providerId=p!@ /formats= /provider= /providerName=@ /credentials=");
    EXPECT_TRUE(d.JournalHas("SetLogin(\"a@b.cd\")"));
    d.After(200, [](AppDriver& dd) {
      // The dispatcher has run 777: its journal line shows the reference hidden.
      EXPECT_TRUE(dd.JournalHas("call PreCommandLog(777, \"/pwd=*** /remember=1"));
      EXPECT_EQ(Everything(dd).find("secret1"), std::string::npos);
    });
  });
}

TEST(AppLogin, SignInThroughTheAccountServer) {
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion& p) {
    // The accepting answer ends its lines with CR LF, the refusal with LF alone. SignedIn compares
    // the token with exactly "tok-7", so a carriage return left on it would fail there.
    if (p.destino == "/account/login" && p.cuerpo == "login=a%40b.cd&password=secret1")
      return Reply("STATUS=OK\r\nTOKEN=tok-7\r\n");
    return Reply("STATUS=ERR\n");
  });
  ASSERT_TRUE(server.Activo());
  AppDriver driver(Scenario(server));
  driver.Run("", [&server](AppDriver& d) {
    d.App()->ExecuteCommandNumber(200);
    TLogin* page = Login(d);
    ASSERT_NE(page, nullptr);
    // The comparison covers the whole text, so kAsk has to follow any change in what command 200
    // asks with.
    EXPECT_EQ(page->parameter, kAsk);
    Send(page, "userAlready");
    Type(page, page->txtLogin, "a@b.cd");
    Type(page, page->txtPassword, "wrong-pw");
    Send(page, "ok");
    AfterRequest(d, [&server](AppDriver& dd) {
      // Refused: asked again, in the sign-in form, with the message and the login kept.
      TLogin* again = Login(dd);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(again->lblMessage->visible);
      EXPECT_EQ(std::string(again->lblMessage->label.c_str()), Translated(dd, "{E971}"));
      EXPECT_EQ(again->form, TLogin::kSignIn);
      // Card 0 is the opening panel and card 1 the one with the fields; the user is returned
      // straight to the fields.
      EXPECT_EQ(again->sliderMain->layoutCardIndex, 1);
      EXPECT_STREQ(again->txtLogin->value.c_str(), "a@b.cd");
      // The login came back with the page, so the password is all that is typed. Remains of the
      // refused one would show in the second body that SignedIn compares.
      Type(again, again->txtPassword, "secret1");
      again->chkRemember->checked = true;
      Send(again, "ok");
      AfterRequest(dd, [&server](AppDriver& d3) { SignedIn(d3, server); });
    });
  });
}

TEST(AppLogin, HostilePasswordAndSurnameReachTheServerIntact) {
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion&) { return Reply("STATUS=OK\nTOKEN=t\n"); });
  ASSERT_TRUE(server.Activo());
  AppDriver driver(Scenario(server));
  driver.Run("", [&server](AppDriver& d) {
    // kAsk ends in a space, so the added parameter starts cleanly.
    TLogin* page = OpenLogin(d, (std::string(kAsk) + "/providerId=p!@ ").c_str());
    ASSERT_NE(page, nullptr);
    Send(page, "newRegister");
    Edit(page->txtLogin, "a@b.cd");
    // This password looks like a second providerId and holds commas, the sign that parts a
    // command's number from its text. It travels as a reference, so providerId must still read "p"
    // below.
    Edit(page->txtPassword, " /providerId=x!@,,a b");
    Edit(page->txtName, "Ann");
    Edit(page->txtSurname, "a,,b /name=x");
    // Without this the page would answer "ok" with a message box and post nothing.
    page->chkAccepted->checked = true;
    Send(page, "ok");
    const std::vector<std::string> posted = EngineTexts(d);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].rfind("ZarnEngCommand:3181,", 0), 0u) << posted[0];
    const DString text(posted[0].c_str());
    EXPECT_STREQ(text.GetParam("/providerId=", "!@").c_str(), "p");
    EXPECT_STREQ(text.GetParam("/name=", "!@").c_str(), "Ann");
    // The surname is percent-encoded inside the command text: each comma becomes %2C, the space
    // %20, the slash %2F and the equals sign %3D. Its "/name=" can then no longer be taken for the
    // parameter, so the line above still finds "Ann".
    EXPECT_STREQ(text.GetParam("/surname=", "!@").c_str(), "a%2C%2Cb%20%2Fname%3Dx");
    EXPECT_EQ(posted[0].find(','), posted[0].rfind(','));  // the only "," follows the number
    // Both steps are timed from here: the first waits for the request to end, and the second, 100
    // ms later, checks what came of it.
    d.After(100, [](AppDriver& dd) { dd.App()->Engine().ClienteCuenta()->EsperaPeticion(); });
    d.After(200, [&server](AppDriver&) {
      ASSERT_EQ(server.Registro(), (std::vector<std::string>{"/account/register"}));
      // The server gets the password itself and not the reference, encoded once. newsletter=1
      // comes from a box that is ticked when the page opens and is not touched here.
      EXPECT_EQ(server.Cuerpos()[0], "login=a%40b.cd&password=" + CodificaPorcentaje(" /providerId=x!@,,a b") +
                                         "&name=Ann&surname=" + CodificaPorcentaje("a,,b /name=x") + "&newsletter=1");
      EXPECT_TRUE(Credentials("MyOndrel").IsLogIn());
    });
  });
}

TEST(AppLogin, WithoutAServerThePageSaysNoneIsConfigured) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(200);
    TLogin* page = Login(d);
    ASSERT_NE(page, nullptr);
    Send(page, "userAlready");
    Type(page, page->txtLogin, "a@b.cd");
    Type(page, page->txtPassword, "secret1");
    Send(page, "ok");
    d.After(300, [](AppDriver& dd) {
      TLogin* again = Login(dd);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(std::string(again->lblMessage->label.c_str()), Translated(dd, "{E970}"));
      EXPECT_TRUE(dd.LogHas("no account server is configured"));
      // The password put aside for the command must have been taken out even though there was no
      // server to send it to; a count above 0 would mean it is still held in memory.
      EXPECT_EQ(Credentials::SecretosPendientes(), 0);
      // The page asked again stays usable: a password typed again lets Sign in be tried.
      Type(again, again->txtPassword, "secret2");
      dd.After(1000, [again](AppDriver& d3) {
        // The pointers are compared before again is used: had the page been replaced meanwhile,
        // the test would stop here and not read a deleted object.
        ASSERT_EQ(Login(d3), again);
        EXPECT_TRUE(again->btnOk->enabled) << again->txtLogin->value.c_str();
        Send(again, "cancel");
      });
    });
  });
}

TEST(AppLogin, EmailPasswordAndFormCompleteness) {
  const struct {
    const char* text;
    bool email;
  } emails[] = {{"a@b.cd", true}, {"ab@c", false}, {"@b.cd", false}, {"a@.cd", false}, {"a@bcd.", false},
                {"", false},      {"@", false},    {"#@#", false},   {"a@b.c.de", true}};
  for (const auto& row : emails) EXPECT_EQ(TLogin::IsEmail(row.text), row.email) << row.text;
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The rows fix the limits of each form. Signing in needs a valid address and six characters of
    // password, so "12345" fails and "123456" passes. The reminder needs the address alone.
    // Registering also needs a name and a surname; "A" is too short a name, "Al" long enough.
    const struct {
      const char* form;  // the command that shows it
      const char* login;
      const char* password;
      const char* name;
      const char* surname;
      bool complete;
    } rows[] = {
        {"userAlready", "a@b.cd", "12345", "", "", false},
        {"userAlready", "a@b.cd", "123456", "", "", true},
        {"userAlready", "ab@c", "123456", "", "", false},
        {"userAlready", "a@b.cd", "\xC3\xA9\xC3\xA9\xC3\xA9", "", "", false},  // six bytes, three characters
        {"forgotPassword", "a@b.cd", "", "", "", true},
        {"forgotPassword", "a@bcd.", "", "", "", false},
        {"newRegister", "a@b.cd", "123456", "Al", "Bo", true},
        {"newRegister", "a@b.cd", "123456", "A", "Bo", false},
        {"newRegister", "a@b.cd", "123456", "Al", "", false},
    };
    for (const auto& row : rows) {
      // Each row gets a page of its own, dropped at the end of the loop, so that no text or form
      // carries over from the row before.
      TLogin* page = OpenLogin(d, kAsk);
      ASSERT_NE(page, nullptr);
      Send(page, row.form);
      page->txtLogin->value = row.login;
      page->txtPassword->value = row.password;
      page->txtName->value = row.name;
      page->txtSurname->value = row.surname;
      Send(page, "refreshButtons");
      EXPECT_EQ(page->btnOk->enabled, row.complete) << row.form << " " << row.login << " " << row.password;
      DropTop(d);
    }
    // Error labels: edited boxes that lost the focus only, on the page's timer.
    TLogin* page = OpenLogin(d, kAsk);
    Send(page, "newRegister");
    // Typing the password next takes the focus off the login box. The login is then edited and
    // unfocused, which shows its error, while the password is edited but still has the focus.
    Type(page, page->txtLogin, "ab");
    Type(page, page->txtPassword, "123");
    // Enabled by hand although the form is incomplete, so that finding it disabled later proves
    // the timer did it.
    page->btnOk->enabled = true;
    d.After(600, [page](AppDriver& dd) {
      EXPECT_FALSE(page->btnOk->enabled);  // the timer follows the form too
      EXPECT_TRUE(page->lblLoginError->visible);
      EXPECT_TRUE(page->txtLogin->showError);
      EXPECT_FALSE(page->lblPasswordError->visible);  // focused
      EXPECT_FALSE(page->lblNameError->visible);      // never edited
      // Moving the focus back swaps the two: the login's error goes and the password's appears at
      // the next tick.
      page->SetFocusedElement(page->txtLogin);
      dd.After(600, [page](AppDriver&) {
        EXPECT_FALSE(page->lblLoginError->visible);
        EXPECT_FALSE(page->txtLogin->showError);
        EXPECT_TRUE(page->lblPasswordError->visible);
      });
    });
  });
}

TEST(AppLogin, FormsPanelsAndCancel) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TLogin* page = OpenLogin(d, "/service=MyOndrel /command=777 /showNewRegister:778 /showRememberPassword:779 ");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->txtPassword->showAsteriscs);
    EXPECT_TRUE(page->boxRemember->visible);
    EXPECT_TRUE(page->btnNewRegister->visible);
    EXPECT_TRUE(page->boxForgotPassword->visible);
    EXPECT_FALSE(page->kbbKeyboardBox->visible);
    EXPECT_TRUE(page->chkNewsletter->checked);
    EXPECT_EQ(page->sliderMain->layoutCardIndex, 0);
    EXPECT_EQ(std::string(page->lblExplanation->label.c_str()), Translated(d, "{H973}"));

    Send(page, "newRegister");
    EXPECT_EQ(page->sliderMain->layoutCardIndex, 1);
    EXPECT_FALSE(page->boxForgotPassword->visible);
    EXPECT_FALSE(page->boxRemember->visible);
    EXPECT_TRUE(page->boxConditions->visible);
    EXPECT_TRUE(page->boxNewRegister->visible);
    EXPECT_EQ(std::string(page->lblExplanation->label.c_str()), Translated(d, "{H974}"));
    EXPECT_EQ(std::string(page->btnOk->label.c_str()), Translated(d, "{H1094}"));
    // Enter moves along the registration chain.
    page->SetFocusedElement(page->txtPassword);
    bool handled = false;
    // The page acts on Enter when the key is released, whereas the chat page sends when it is
    // pressed.
    page->OnKeyUp(13, handled, 0);
    EXPECT_EQ(page->focusedElement, page->txtName);
    // Conditions not accepted: a message box, the page stays.
    Send(page, "ok");
    EXPECT_FALSE(page->closed);
    EXPECT_NE(dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage()), nullptr);
    // Removes the message box so that the sign-in page is on top again.
    DropTop(d);
    // Cancel in the registration form: back to the sign-in form on the first panel.
    Send(page, "cancel");
    EXPECT_EQ(page->form, TLogin::kSignIn);
    EXPECT_EQ(page->sliderMain->layoutCardIndex, 0);
    EXPECT_FALSE(page->closed);

    Send(page, "userAlready");
    Send(page, "forgotPassword");
    for (TVOZADEzarerElement* hidden : {page->boxForgotPassword, page->boxRemember, page->boxConditions,
                                        page->boxPassword, page->lblMessage, page->boxNewRegister})
      EXPECT_FALSE(hidden->visible) << hidden->id.c_str();
    EXPECT_EQ(std::string(page->btnOk->label.c_str()), Translated(d, "{H1095}"));
    // The reminder goes with its own command.
    page->txtLogin->value = "a@b.cd";
    Send(page, "ok");
    // The queue is not refilled here: command 779 never runs, and the texts read later in this
    // test hold nothing from this step.
    std::vector<std::string> posted = EngineTexts(d, false);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].rfind("ZarnEngCommand:779,/pwd=", 0), 0u);

    // Sign-in form: cancel on panel 1 goes back, on panel 0 closes.
    page = OpenLogin(d, "/service=MyOndrel /command=777 ");
    Send(page, "userAlready");
    EXPECT_EQ(std::string(page->btnOk->label.c_str()), Translated(d, "{H1096}"));
    Send(page, "cancel");
    EXPECT_EQ(page->sliderMain->layoutCardIndex, 0);
    EXPECT_FALSE(page->closed);
    Send(page, "cancel");
    EXPECT_TRUE(page->closed);
    // Closed without the /sendUserCancelled flag, the page gives no answer at all.
    EXPECT_TRUE(page->resultEvent.name.IsEmpty());

    // Cancel reported to the engine.
    page = OpenLogin(d, "/service=MyOndrel /command=777 /sendUserCancelled");
    Send(page, "cancel");
    EXPECT_TRUE(page->closed);
    posted = EngineTexts(d);
    // The answer is the page's command with " /userCancelled " in place of the parameters, the
    // same text that cancels a running request when it is sent with command 3180.
    EXPECT_EQ(posted, (std::vector<std::string>{"ZarnEngCommand:777, /userCancelled "}));
    // At the very beginning the flag does not count.
    page = OpenLogin(d, "/sendUserCancelled /service=MyOndrel /command=777 ");
    EXPECT_FALSE(page->params.sendUserCancelled);
    DropTop(d);

    // Another provider starts in the sign-in form and never offers a reminder.
    page = OpenLogin(d, "/service=Trailnet /command=777 /showRememberPassword:779 /hideRememberButton");
    // A page for MyOndrel opens on card 0 instead, as the start of this test shows.
    EXPECT_EQ(page->form, TLogin::kSignIn);
    EXPECT_EQ(page->sliderMain->layoutCardIndex, 1);
    // Hidden although the text names command 779 for the reminder; the first page of this test
    // shows it with the same parameter.
    EXPECT_FALSE(page->boxForgotPassword->visible);
    EXPECT_FALSE(page->boxRemember->visible);
    DropTop(d);
  });
}

TEST(AppLogin, PageCommandAnswerReloadAndMaskedPassword) {
  // A skins folder without compiled pages, so that the fixture skin's own description is read.
  TempFolder folder("skins");
  const std::string program = std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/skins/base";
  const std::string plain = std::string(ONDREL_FIXTURES) + "/app/skins/plainlogin";
  const std::string source = std::string(ONDREL_SOURCE_DIR) + "/symbols/skins/default";
  // The skins path is a single folder, so the three skins from different places are linked into
  // one.
  for (const auto& link : {std::make_pair(program, "base"), std::make_pair(source, "default"),
                           std::make_pair(plain, "plainlogin")})
    ASSERT_EQ(::symlink(link.first.c_str(), (folder.path() + "/" + link.second).c_str()), 0);
  AppDriver driver;
  driver.Run("", [&folder](AppDriver& d) {
    // This page stays under the sign-in page and records the events it is handed, which makes an
    // answer sent to the page below visible.
    auto* below = new TRecorderPage(d.App(), "pageBelow");
    below->openerOwned = false;  // the stack deletes it
    d.UI()->ShowPage(below);
    // With /command=0 and a /UICommand the answer goes to the page below and not to the engine.
    // "#@#" ends the command's name, so the event starts "loginDone/pwd=".
    TLogin* page = OpenLogin(d, "/service=Trailnet /command=0 /UICommand=loginDone#@# /providerName=N@");
    ASSERT_NE(page, nullptr);
    Edit(page->txtLogin, "a@b.cd");
    Edit(page->txtPassword, "secret1");
    Send(page, "ok");
    EXPECT_TRUE(EngineTexts(d).empty());
    ASSERT_EQ(below->received.size(), 1u);
    // event refers to a string inside the recorder page, so its checks all come before DropTop.
    const std::string& event = below->received[0];
    EXPECT_EQ(event.rfind("loginDone/pwd=slot", 0), 0u) << event;
    EXPECT_NE(event.find(" /providerName=N@ /credentials="), std::string::npos) << event;
    EXPECT_EQ(event.find("secret1"), std::string::npos);
    DropTop(d);

    // The four texts survive a rebuild; the password stays masked in a skin that does not ask.
    page = OpenLogin(d, "/service=MyOndrel /command=777 ");
    Edit(page->txtLogin, "kept@b.cd");
    Edit(page->txtPassword, "pw1234");
    Edit(page->txtName, "Ann");
    Edit(page->txtSurname, "Lee");
    // The folder and the skin's name both have to be in place before ApplyUITheme, which rebuilds
    // the open pages from them.
    d.UI()->skinsPath = folder.path().c_str();
    d.UI()->configuration.skinName = "plainlogin";
    ASSERT_TRUE(d.App()->ApplyUITheme());
    d.After(100, [](AppDriver& dd) {
      // Fetched anew instead of through page, since the theme change has rebuilt the page.
      TLogin* rebuilt = Login(dd);
      ASSERT_NE(rebuilt, nullptr);
      EXPECT_STREQ(rebuilt->loadedFileName.c_str(), "pageLoginPasswordInputBox.xml");  // the skin's own
      EXPECT_STREQ(rebuilt->txtLogin->value.c_str(), "kept@b.cd");
      EXPECT_STREQ(rebuilt->txtPassword->value.c_str(), "pw1234");
      EXPECT_STREQ(rebuilt->txtName->value.c_str(), "Ann");
      EXPECT_STREQ(rebuilt->txtSurname->value.c_str(), "Lee");
      EXPECT_TRUE(rebuilt->txtPassword->showAsteriscs);
    });
  });
}

TEST(AppLogin, BadParameterTextsOpenAPageThatPostsNothingWrong) {
  const std::string longText(10000, 'x');
  // A command of 0 means there is none. A number with letters after it ("12ab") or one too large
  // for 32 bits (99999999999) gives 0. The first of two equal parameters wins, so 5 and "A" are
  // kept. A /fitx value without its end mark, or 10000 stray characters, must not hide the
  // /command behind it.
  const struct {
    std::string text;
    int32_t command;
    std::string service;
  } rows[] = {{"", 0, ""},
              {"/service=", 0, ""},
              {"/service=MyOndrel /command=12ab ", 0, "MyOndrel"},
              {"/command=5 /command=6 /service=A /service=B", 5, "A"},
              {"/fitx=unterminated /command=9", 9, ""},
              {"/command=99999999999 ", 0, ""},
              {longText + " /command=3 ", 3, ""}};
  for (const auto& row : rows) {
    const TLogin::TParametros p = TLogin::ReadParameter(DString(row.text.c_str()), nullptr);
    EXPECT_EQ(p.command, row.command) << row.text.substr(0, 60);
    EXPECT_STREQ(p.service.c_str(), row.service.c_str()) << row.text.substr(0, 60);
  }
  AppDriver driver;
  driver.Run("", [&rows](AppDriver& d) {
    for (const auto& row : rows) {
      TLogin* page = OpenLogin(d, row.text.c_str());
      ASSERT_NE(page, nullptr);
      Edit(page->txtLogin, "a@b.cd");
      // The password is left empty: whether a command is posted here depends on the parameter
      // text, not on a complete form.
      Send(page, "ok");
      // A blank text is the menu's "Sign in": the program's own account answers with its command.
      const bool posts = row.command >= 1 || row.text.empty();
      // The texts are not posted again, so these commands never run and the next row counts from
      // an empty queue.
      EXPECT_EQ(EngineTexts(d, false).size(), posts ? 1u : 0u) << row.text.substr(0, 60);
    }
  });
}

TEST(AppLogin, LoadingPageClosesOnTheClientsCancel) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The page is given the bare pointer, so monitor has to live until the page has closed, which
    // happens within this step.
    auto monitor = std::make_shared<TMonitorProc>();
    monitor->total = 10;
    d.App()->ShowSlowProcess(monitor.get(), "Signing in", "", nullptr, kProcesoNoModal, false);
    auto* loading = dynamic_cast<TPageLoading*>(d.UI()->GetTopPage());
    ASSERT_NE(loading, nullptr);
    // Another element's data change leaves it.
    d.App()->NotifyDataModified(nullptr, 0);
    EXPECT_FALSE(loading->closed);
    // The text is the one a cancelled sign-in page posts. The client notes the cancel, the monitor
    // is told to stop and the page closes, all before the call returns.
    d.App()->ExecuteCommandNumber(3180, nullptr, -1, " /userCancelled ");
    EXPECT_TRUE(d.App()->Engine().ClienteCuenta()->userHasCancelled);
    EXPECT_TRUE(monitor->HayStop());
    EXPECT_TRUE(loading->closed);
  });
}

// The menu's "Sign in" (no parameter text) opens the page of the program's own account: a
// title, a caption over every field, a password that no keyboard page shows, and a server
// that cannot be reached said in a message on the page asked again.
TEST(AppLogin, MenuSignInShowsCaptionsMasksThePasswordAndTellsOfAnUnreachableServer) {
  // Nothing normally listens on port 1 of the local machine, so the connection fails quickly
  // without a network.
  AppDriver driver(R"({"settings": {"account.server": "http://127.0.0.1:1"}})");
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(545);
    TLogin* page = Login(d);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->lblTitle->label.c_str(), "MyOndrel");
    for (const auto& field : {std::make_pair(page->txtLogin, "{H1881}"), std::make_pair(page->txtPassword, "{H1882}"),
                              std::make_pair(page->txtName, "{B19}"), std::make_pair(page->txtSurname, "{H1883}")})
      EXPECT_EQ(std::string(TPageInputBox::CaptionOf(field.first).c_str()), Translated(d, field.second));
    Send(page, "userAlready");
    Type(page, page->txtLogin, "a@b.cd");

    // A tap on the password field: the keyboard page is titled and masked, and copies nothing.
    HostShowKeyboardInput(d.App(), page->txtPassword);
    auto* box = dynamic_cast<TPageInputBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->lblTitle->label.c_str()), Translated(d, "{H1882}"));
    EXPECT_TRUE(box->txtValue->showAsteriscs);
    // The key numbers are character codes: 115, 101, 99, 114, 101, 116 and 49 spell "secret1".
    for (const char* key : {"key115", "key101", "key99", "key114", "key101", "key116", "key49"}) d.Command(key);
    // Copy is judged with all the text selected, so it is the masking that keeps it off and not an
    // empty selection.
    box->txtValue->SelectAll();
    d.Command("refreshkeys");
    EXPECT_FALSE(box->btnCopy->enabled);
    // A known text goes into the clipboard first, so a copy command that worked in spite of the
    // disabled button would be noticed.
    d.UI()->SetClipboardText("clip");
    d.Command("copy");
    EXPECT_STREQ(d.UI()->GetClipboardText().c_str(), "clip");
    d.Command("ok");
    EXPECT_STREQ(page->txtPassword->value.c_str(), "secret1");
    // 7 is the length of "secret1": the cursor stands behind the last character.
    EXPECT_EQ(page->txtPassword->cursorPos, 7);  // typing on goes after it
    EXPECT_TRUE(page->txtPassword->showAsteriscs);

    d.After(100, [page](AppDriver& dd) {
      ASSERT_EQ(Login(dd), page);
      Send(page, "ok");
      AfterRequest(dd, [](AppDriver& d3) {
        TLogin* again = Login(d3);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->lblMessage->visible);
        // Three failures have three messages: E970 with no server configured, E971 for a refused
        // login and E972 for a server that does not answer.
        EXPECT_EQ(std::string(again->lblMessage->label.c_str()), Translated(d3, "{E972}"));
        EXPECT_EQ(again->form, TLogin::kSignIn);
        EXPECT_STREQ(again->txtLogin->value.c_str(), "a@b.cd");
        // The page stays usable: a password typed again completes the form.
        Type(again, again->txtPassword, "secret1");
        // FormComplete looks at the boxes at the moment it is called, whereas btnOk follows at the
        // page's timer, hence the second's wait before the button is checked.
        EXPECT_TRUE(again->FormComplete());
        EXPECT_FALSE(Credentials("MyOndrel").IsLogIn());
        d3.After(1000, [again](AppDriver& d4) {
          ASSERT_EQ(Login(d4), again);
          EXPECT_TRUE(again->btnOk->enabled) << "Sign in can be tried again";
          Send(again, "cancel");
        });
      });
    });
  });
}
