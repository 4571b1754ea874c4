// The start-up steps: the language and about steps writing the list back, bad step lists,
// going back and jumping, the tip's cancel with the quit agreed or refused, the continue
// question with its navigation and the data tree cancelled there, the steps that only call
// the engine, and the very first start with its default list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "common/TempFolder.h"
#include "elements/ElementListBox.h"
#include "offscreen/OffscreenBackend.h"
#include "engine/Languages.h"
#include "pages/map/PageMain.h"
#include "pages/dialogs/PageAdvice.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/device/PageInitialSteps.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

std::string WizardScenario(const std::string& steps, const std::string& more = "") {
  return R"({"settings": {"startup.initialSteps": ")" + steps + "\"" + more + "}}";
}

TPageInitialSteps* Wizard(AppDriver& d) {
  for (int32_t i = d.UI()->pages.Count() - 1; i >= 0; i--)
    if (auto* wizard = dynamic_cast<TPageInitialSteps*>(d.UI()->pages.At(i))) return wizard;
  return nullptr;
}

std::string Setting(AppDriver& d) { return d.App()->Engine().Config().pasosIniciales.GetValor().c_str(); }

int32_t LogCount(AppDriver& d, const std::string& text) {
  int32_t n = 0;
  for (const std::string& line : d.EngineLog()) n += line.find(text) != std::string::npos;
  return n;
}

// A value of the configuration file the program saved when it ended ("" when none).
std::string SavedSetting(AppDriver& driver, const std::string& name) {
  std::ifstream file(driver.AppData() + "/brevane.cfg");
  std::string line;
  while (std::getline(file, line))
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

// Shows a wizard of its own over whatever is open (the main page's own run has ended).
TPageInitialSteps* ShowWizard(AppDriver& d, const char* steps) {
  auto* wizard = new TPageInitialSteps(d.App(), steps);
  wizard->resultEvent.name = "wizardDone";
  d.UI()->ShowPage(wizard);
  return wizard;
}

// Removes every page above the main page at once, without their return commands.
void ClearAbove(AppDriver& d) {
  while (d.UI()->pages.Count() > 1) {
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    top->resultEvent.name = "";
    if (!top->closed) top->ClosePage(false);
    d.UI()->ClosePage(top, !top->openerOwned);
  }
}

}  // namespace

TEST(AppWizard, LanguageAndAboutStepsWriteTheListBack) {
  AppDriver driver(WizardScenario("stepShowPageIdioma:first,stepShowSplash"));
  std::string language, about, done;
  bool cancelShown = true, cancelShownFor199 = false;
  int32_t chainEnds = -1;
  driver.Run("", [&](AppDriver& d) {
    language = TopPage(d);
    auto* page = dynamic_cast<TPageChooseLanguage*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    cancelShown = page->btnCancel->visible;
    EXPECT_FALSE(Wizard(d)->visible);
    EXPECT_FALSE(d.App()->Engine().Config().preguntaContinuarNavegacion.GetValor());
    page->lstItems->selectedIndex = 1;
    d.Command("listBoxElementSelectedIndexChanged");
    d.Command("ok");
    d.After(200, [&](AppDriver& d2) {
      about = TopPage(d2);
      EXPECT_EQ(Setting(d2), "stepShowPageIdioma:first,stepShowSplash");  // written only at the end
      d2.Command("cancel");
      d2.After(200, [&](AppDriver& d3) {
        done = d3.PageStack();
        chainEnds = static_cast<TPageMain*>(d3.UI()->pages.At(0))->chainEnds;
        d3.App()->Engine().CambiaIdioma(0);
        // Opened by its command, the language page offers Cancel.
        d3.App()->ExecuteCommandNumber(199);
        auto* own = dynamic_cast<TPageChooseLanguage*>(d3.UI()->GetTopPage());
        cancelShownFor199 = own && own->btnCancel->visible;
        DropTop(d3);
      });
    });
  });
  EXPECT_EQ(language, "TPageChooseLanguage()");
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(cancelShownFor199);
  EXPECT_TRUE(driver.JournalHas("call CambiaIdioma(1) -> true"));
  EXPECT_EQ(about, "TPageHelpAbout");
  EXPECT_EQ(done, "TPageMain pagemain 0\n");
  EXPECT_EQ(chainEnds, 1);
  EXPECT_EQ(SavedSetting(driver, "startup.initialSteps"), "stepShowPageIdioma:never,stepShowSplash");
}

// The about page as the start-up's splash goes by itself; turned to its details it stays, and
// opened by its command it never goes by itself.
TEST(AppWizard, TheSplashGoesByItself) {
  for (const bool reading : {false, true}) {
    AppDriver driver(WizardScenario("stepShowSplash"));
    driver.Run("", [reading](AppDriver& d) {
      ASSERT_NE(dynamic_cast<TPageHelpAbout*>(d.UI()->GetTopPage()), nullptr) << d.PageStack();
      if (reading) d.Command("showDetail1");
      d.After(TPageHelpAbout::kSplashMs - 500, [](AppDriver& d2) {
        EXPECT_NE(dynamic_cast<TPageHelpAbout*>(d2.UI()->GetTopPage()), nullptr) << d2.PageStack();
      });
      d.After(TPageHelpAbout::kSplashMs + 500, [reading](AppDriver& d2) {
        if (reading) {
          EXPECT_NE(dynamic_cast<TPageHelpAbout*>(d2.UI()->GetTopPage()), nullptr) << d2.PageStack();
          d2.Command("cancel");
          return;
        }
        EXPECT_EQ(d2.PageStack(), "TPageMain pagemain 0\n");
        d2.App()->ExecuteCommandNumber(1504);
        ASSERT_NE(d2.Find("lblBuildNumber"), nullptr) << d2.PageStack();
        d2.After(TPageHelpAbout::kSplashMs + 500, [](AppDriver& d3) {
          EXPECT_NE(d3.Find("lblBuildNumber"), nullptr) << d3.PageStack();
        });
      });
    });
  }
  // A key pressed on the splash (the menu key, as an impatient user does) does not keep it.
  AppDriver driver(WizardScenario("stepShowSplash"));
  driver.Run("", [](AppDriver& d) {
    ASSERT_NE(dynamic_cast<TPageHelpAbout*>(d.UI()->GetTopPage()), nullptr) << d.PageStack();
    d.Offscreen()->InjectKeyPress(0x71);  // F2
    d.After(TPageHelpAbout::kSplashMs + 500, [](AppDriver& d2) {
      EXPECT_EQ(d2.Find("lblBuildNumber"), nullptr) << d2.PageStack();
    });
  });
}

TEST(AppWizard, StepListsRunToTheirEnd) {
  const std::string thousand = [] {
    std::string text;
    for (int i = 0; i < 1000; i++) text += i ? ",x" + std::to_string(i) : "x0";
    return text;
  }();
  struct Case {
    std::string steps;
    std::string top;       // the page the steps stop at ("" when they ran to the end)
    bool logsTheLoop;      // the list kept jumping back without showing anything
  };
  const std::vector<Case> cases = {
      {",,", "", false},
      {"gotoStep:", "", false},
      {"gotoStep:nothere", "", false},
      {"gotoStep:nothere,stepShowSplash", "TPageHelpAbout", false},
      {"unknownStep,nextStep,stepShowPageIdioma:never,stepShowSplash", "TPageHelpAbout", false},
      {"stepShowPageIdioma:", "TPageChooseLanguage()", false},
      {"stepShowVideo:intro.avi,stepWaitForDefaultData,stepLoginMyOndrel", "", false},
      {"gotoStep:stepShowSplash,stepShowPageIdioma:never,stepShowSplash", "TPageHelpAbout", false},
      {thousand, "", false},
      {"stepShowPageIdioma:never,gotoStep:stepShowPageIdioma", "", true},
      {"a,gotoStep:a", "", true},
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.steps.substr(0, 60));
      const int32_t loopLines = LogCount(d, "keep going back");
      TPageInitialSteps* wizard = ShowWizard(d, c.steps.c_str());
      if (c.top.empty()) {
        EXPECT_TRUE(wizard->closed);
        EXPECT_TRUE(wizard->result);
        EXPECT_EQ(Setting(d), c.steps);  // written back exactly as it was
      } else {
        EXPECT_EQ(TopPage(d), c.top);
        EXPECT_FALSE(wizard->closed);
      }
      EXPECT_EQ(LogCount(d, "keep going back") - loopLines, c.logsTheLoop ? 1 : 0);
      ClearAbove(d);
    }
    EXPECT_TRUE(d.JournalHas("call Ejecuta_Adjunto(\"intro.avi\") -> false"));
    EXPECT_TRUE(d.JournalHas("viewer: wait for remote default data -> true"));
    EXPECT_FALSE(d.JournalHas("app ExecuteCommand 200"));  // the sign-in switch is off
  });
  EXPECT_TRUE(driver.mainPageReached);
}

TEST(AppWizard, GoingBackAndJumping) {
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // Leaves the top about page without its return command, then moves the wizard.
    const auto move = [&](TPageInitialSteps* wizard, const char* command) {
      TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
      top->resultEvent.name = "";
      d.UI()->ClosePage(top, true);
      TVOZADEzarerCommand c(nullptr, command);
      wizard->OnCommand(c);
      return c.handled;
    };
    struct Case {
      const char* steps;
      int32_t startAt;  // steps the about pages are left with "cancel" first
      const char* command;
      int32_t index;    // where the wizard stands afterwards
      bool closed;
      bool handled;     // false: nothing was run, the wizard waits on top
      const char* top;
    };
    const std::vector<Case> cases = {
        {"stepShowSplash,stepShowSplash", 0, "previousStep", 0, false, true, "TPageHelpAbout"},  // replays
        {"stepShowSplash,stepShowVideo:a.avi,stepShowSplash", 1, "previousStep", 0, false, true,
         "TPageHelpAbout"},  // no video on the way back
        {"unknown,stepShowSplash", 0, "previousStep", 1001, true, true, "TPageMain"},  // 1000, past the end
        {"stepShowSplash,stepShowSplash,stepShowPageIdioma:x", 0, "gotoStep:stepShowPageIdioma:always", 2, false,
         true, "TPageChooseLanguage()"},
        {"stepShowSplash,stepShowSplash", 1, "gotoStep:stepShowSplash", 0, false, true,
         "TPageHelpAbout"},  // the first of that name
        {"stepShowSplash,stepShowSplash", 1, "gotoStep:nothere", 1, false, false,
         "TPageInitialSteps"},  // the index stays
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.steps) + " " + c.command);
      TPageInitialSteps* wizard = ShowWizard(d, c.steps);
      for (int32_t i = 0; i < c.startAt; i++) {
        d.UI()->GetTopPage()->ClosePage(true);
        d.UI()->CloseMarkedPages(false);
      }
      const int32_t videos = JournalCount(d, "call Ejecuta_Adjunto");
      EXPECT_EQ(move(wizard, c.command), c.handled);
      EXPECT_EQ(wizard->index, c.index);
      EXPECT_EQ(wizard->closed, c.closed);
      EXPECT_EQ(JournalCount(d, "call Ejecuta_Adjunto"), videos);
      d.UI()->CloseMarkedPages(false);
      EXPECT_EQ(TopPage(d), c.top);
      ClearAbove(d);
    }
  });
  EXPECT_TRUE(driver.mainPageReached);
}

TEST(AppWizard, TipCancelAsksAndQuitsOnlyWhenTheUserAndTheViewerAgree) {
  const struct {
    const char* answer;  // to the quit question
    bool agrees;         // the viewer
    bool quits;
  } cases[] = {{"yes", true, true}, {"yes", false, false}, {"no", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.agrees ? ", agrees" : ", refuses"));
    AppDriver driver(WizardScenario("stepShowPageIdioma:first,stepShowPageAdvice,stepShowSplash",
                              std::string("}, \"startup\": {\"confirmExit\": ") + (c.agrees ? "true" : "false")));
    std::string question, afterTip = "ended";
    driver.Run("", [&](AppDriver& d) {
      d.Command("ok");  // the language in force stays
      d.After(200, [&](AppDriver& d2) {
        EXPECT_EQ(TopPage(d2), "TPageAdvice");
        d2.Command("cancel");
        d2.After(200, [&](AppDriver& d3) {
          // One key on the tip never ends the program unasked.
          EXPECT_FALSE(d3.UI()->exiting);
          auto* box = dynamic_cast<TPageMessageBox*>(d3.UI()->GetTopPage());
          ASSERT_NE(box, nullptr) << TopPage(d3);
          question = box->text.c_str();
          d3.Command(c.answer);
          d3.After(200, [&](AppDriver& d4) {
            afterTip = d4.UI()->exiting ? "ended" : TopPage(d4);
            if (!d4.UI()->exiting) d4.Command("cancel");
          });
        });
      });
    });
    EXPECT_EQ(question, "Do you want to quit Ondrel?");
    EXPECT_EQ(driver.JournalHas("viewer: confirm exit(1) -> "), std::string(c.answer) == "yes");
    EXPECT_EQ(driver.LogHas("----> SHUTDOWN TPageMain::OnCommand showPageAdviceEnd"), c.quits);
    EXPECT_EQ(afterTip, c.quits ? "ended" : "TPageHelpAbout");
    // The quit leaves the list as it was; going on writes it back at the end.
    EXPECT_EQ(SavedSetting(driver, "startup.initialSteps"),
              c.quits ? "stepShowPageIdioma:first,stepShowPageAdvice,stepShowSplash"
                      : "stepShowPageIdioma:never,stepShowPageAdvice,stepShowSplash");
  }
}

namespace {

// One language whose continue question is a hostile format.
void WriteHostileLanguage(TempFolder& folder) {
  std::ofstream(folder.path() + "/languages.json") << R"({"languages": ["lang0.json"]})";
  std::ofstream(folder.path() + "/lang0.json")
      << R"({"name": "Hostile", "short": "hx", "texts": {"R197": "Go on to %s? %n%x %s%d %"}})";
}

}  // namespace

TEST(AppWizard, ContinueQuestionNavigatesAndACancelledTreeStepsBack) {
  const char* const steps = "stepShowContinueOrNewNavigation,stepShowSplash,stepNavigateTo:previous,stepShowSplash";
  TempFolder folder("languages");
  WriteHostileLanguage(folder);
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    AppDriver driver(WizardScenario(steps, R"(, "navigation.last": "N>/maps/town/Harbour.json>R>3")"));
    std::string question;
    driver.Run("", [&](AppDriver& d) {
      TVelmoraEngineInterface& engine = d.App()->Engine();
      EXPECT_TRUE(engine.Config().preguntaContinuarNavegacion.GetValor());
      auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      question = box->text.c_str();
      d.Command(yes ? "yes" : "no");
      d.After(200, [&, yes](AppDriver& d2) {
        TPageInitialSteps* wizard = Wizard(d2);
        ASSERT_NE(wizard, nullptr);
        if (!yes) {
          // A new navigation: the last one is forgotten and the steps go on in order.
          EXPECT_EQ(wizard->index, 1);
          EXPECT_STREQ(engine.Config().ultimaNavegacion.GetValor().c_str(), "");
          return;
        }
        // The jump ran the navigation, which came back at once: the next about page is up.
        EXPECT_EQ(wizard->index, 3);
        EXPECT_EQ(JournalCount(d2, "command 2480 \"N>/maps/town/Harbour.json>R>3\""), 1);
        // The data tree that navigation opens is cancelled: back to the step before it.
        auto* tree = new TPageArbolDeDatos(d2.App(), nullptr, 0, nullptr, false, "", false);
        tree->result = false;
        TVOZADEzarerCommand end(tree, "stepNavigateToEnd");
        wizard->OnCommand(end);
        EXPECT_EQ(wizard->index, 3);  // the navigation ran again and came back
        EXPECT_EQ(JournalCount(d2, "command 2480 "), 2);
        delete tree;
      });
    });
    EXPECT_EQ(question.find("Harbour.json"), std::string("Continue the navigation to ").size()) << question;
  }
  // A hostile translation shows its stray codes as they stand; the history names the place.
  AppDriver driver(WizardScenario(steps, R"(, "navigation.last": "#HISTORIC")"));
  std::string question;
  driver.Run("", [&](AppDriver& d) {
    DString error;
    ASSERT_TRUE(TIdiomas::Global().Carga(TStringNomFitx(folder.path().c_str()), error)) << error.c_str();
    d.App()->Engine().CambiaIdioma(0);
    ClearAbove(d);
    ShowWizard(d, "stepShowContinueOrNewNavigation");
    question = static_cast<TPageMessageBox*>(d.UI()->GetTopPage())->text.c_str();
    ASSERT_TRUE(TIdiomas::Global().Carga(d.App()->Engine().CarpetaDatos(), error)) << error.c_str();
    d.App()->Engine().CambiaIdioma(0);
  });
  const std::vector<std::string> journal = driver.Journal();
  std::string place;
  for (const std::string& line : journal)
    if (line.rfind("call GetGeocode(4) -> ", 0) == 0) place = line.substr(22);
  EXPECT_FALSE(place.empty());
  EXPECT_EQ(question.rfind("Go on to ", 0), 0u) << question;
  EXPECT_NE(question.find("? %n%x "), std::string::npos) << question;
  EXPECT_EQ(question.substr(question.size() - 2), " %") << question;
}

TEST(AppWizard, StepsThatCallTheEngine) {
  AppDriver driver(R"({"settings": {"startup.signIn": true, "language": 1, "advice.atStart": false}})");
  std::string signIn, afterSignIn;
  driver.Run("", [&](AppDriver& d) {
    TPageInitialSteps* wizard = ShowWizard(d, "stepLoginMyOndrel,stepShowPageAdvice,stepShowPageIdioma:always");
    EXPECT_TRUE(d.JournalHas("viewer: push start -> false"));
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 200"));
    // Without a stored account the sign-in page comes up; the steps wait for it.
    signIn = TopPage(d);
    EXPECT_EQ(wizard->index, 0);
    d.Command("cancel");
    d.After(300, [&, wizard](AppDriver& d2) {
      afterSignIn = TopPage(d2);
      EXPECT_EQ(wizard->index, 2);  // no tip: the switch is off
      d2.UI()->GetTopPage()->ClosePage(false);  // the language page, cancelled
      d2.UI()->CloseMarkedPages(false);         // ... and the wizard that ended with it
      EXPECT_EQ(d2.App()->Engine().Config().idiomaElegido.GetValor(), 1);
      EXPECT_EQ(d2.PageStack(), "TPageMain pagemain 0\n");
      EXPECT_EQ(Setting(d2), "stepLoginMyOndrel,stepShowPageAdvice,stepShowPageIdioma:always");
      d2.App()->Engine().CambiaIdioma(0);
      // The category filter: the engine has no such settings, so 561 shows its error alone;
      // closing the box moves on to the next step.
      ShowWizard(d2, "stepShowSelectCategoriesFilter,stepShowSplash");
      EXPECT_TRUE(d2.JournalHas("app ExecuteCommand 561"));
      EXPECT_EQ(TopPage(d2), "TPageMessageBox");
      d2.Command("yes");
      d2.After(200, [](AppDriver& d3) { EXPECT_EQ(TopPage(d3), "TPageHelpAbout"); });
    });
  });
  EXPECT_EQ(signIn.rfind("TPageLoginPasswordInputBox(", 0), 0u) << signIn;
  EXPECT_EQ(afterSignIn, "TPageChooseLanguage()");
  EXPECT_TRUE(driver.mainPageReached);
}

// The splash shows once, on the start-up page before the first step: after the language and
// the tip the main page follows, with no second splash, at the first start and after it.
TEST(AppWizard, TheVeryFirstStartRunsTheDefaultSteps) {
  AppDriver driver;
  std::remove((driver.AppData() + "/brevane.cfg").c_str());
  std::vector<std::string> shown;
  driver.Run("", [&](AppDriver& d) {
    EXPECT_TRUE(d.App()->Engine().Config().preguntaContinuarNavegacion.GetValor());
    shown.push_back(TopPage(d));
    d.Command("ok");
    d.After(200, [&](AppDriver& d2) {
      shown.push_back(TopPage(d2));
      d2.Command("ok");
      d2.After(200, [&](AppDriver& d3) { shown.push_back(TopPage(d3)); });  // no last navigation
    });
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"TPageChooseLanguage()", "TPageAdvice", "TPageMain"}));
  EXPECT_EQ(SavedSetting(driver, "startup.initialSteps"),
            "stepShowPageIdioma:never,stepShowPageAdvice,stepShowContinueOrNewNavigation");
}

// On the language page a tap on a row only chooses it; Enter takes the chosen language, as OK
// does, whether the list has the focus or nothing has.
TEST(AppWizard, EnterOnTheLanguagePageTakesTheLanguage) {
  for (const bool listFocused : {true, false}) {
    SCOPED_TRACE(listFocused);
    AppDriver driver;
    std::string stack;
    int32_t language = -1;
    driver.Run("", [&](AppDriver& d) {
      auto* page = new TPageChooseLanguage(d.App());
      d.UI()->ShowPage(page);
      ASSERT_NE(page->lstItems, nullptr);
      TRectIG r;
      page->lstItems->GetScreenRect(r);
      d.Offscreen()->InjectClick(r.left + 40, r.top + 10);  // the first row
      d.After(300, [&, page, listFocused](AppDriver& d2) {
        ASSERT_NE(d2.PageStack().find("TPageChooseLanguage"), std::string::npos) << "a tap only chooses";
        page->lstItems->selectedIndex = 1;
        TVOZADEzarerCommand changed(page->lstItems, "listBoxElementSelectedIndexChanged");
        page->OnCommand(changed);
        page->SetFocusedElement(listFocused ? page->lstItems : nullptr);
        d2.Offscreen()->InjectKeyPress(0x0D);
        d2.After(300, [&](AppDriver& d3) {
          stack = d3.PageStack();
          language = d3.App()->Engine().Config().idioma.GetValor();
        });
      });
    });
    EXPECT_EQ(stack.find("TPageChooseLanguage"), std::string::npos) << stack;
    EXPECT_EQ(language, 1);
  }
}
