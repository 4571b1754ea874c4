#include "pages/device/PageInitialSteps.h"

#include <string>

#include "CommandArgs.h"
#include "NomFitx.h"
#include "OndrelApp.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageAdvice.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

const char* const kContinueQuestion = "stepShowContinueOrNewNavigation";

// The text after prefix when name begins with it; null otherwise.
const char* After(const DString& name, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  return name.strncmp(prefix, static_cast<int>(n)) == 0 ? name.c_str() + n : nullptr;
}

// The part of a step before its first ':'.
std::string StepName(const char* step) {
  const std::string text(step ? step : "");
  return text.substr(0, text.find(':'));
}

}  // namespace

TPageInitialSteps::TPageInitialSteps(TOndrelApp* app_, const char* text)
    : TVOZADEzarerElementPage(app_->UI(), "pageInitialSteps"), app(app_) {
  // Every comma separates two steps: empty entries are kept, so the list is written back as
  // it was read.
  const std::string all(text ? text : "");
  size_t start = 0;
  while (true) {
    const size_t comma = all.find(',', start);
    steps.Add(DString(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  app->Engine().Config().preguntaContinuarNavegacion.SetValor(all.find(kContinueQuestion) != std::string::npos);
}

void TPageInitialSteps::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageInitialSteps");
  lblTitle = FindById("lblTitle", true);
}

const DString* TPageInitialSteps::StepAt(int32_t at) const {
  return at >= 0 && at < steps.Count() ? steps.At(at) : nullptr;
}

DString TPageInitialSteps::JoinedSteps() const {
  DString text;
  for (int32_t i = 0; i < steps.Count(); i++) {
    if (i) text << ",";
    text << *steps.At(i);
  }
  return text;
}

bool TPageInitialSteps::Send(const char* name, TVOZADEzarerElement* sender) {
  TVOZADEzarerCommand command(sender, name);
  OnCommand(command);
  return command.handled;
}

void TPageInitialSteps::NextStep() {
  if (finished_) return;
  if (stepping_) {
    // A step moved on while it ran: the loop below takes the next one, so a long list of
    // steps that move on at once does not nest one call per step.
    nextPending_ = true;
    return;
  }
  stepping_ = true;
  stepsInARow_ = 0;
  const int32_t limit = 2 * steps.Count() + 16;
  do {
    nextPending_ = false;
    index = index < 0 ? 0 : index + 1;
    if (index >= steps.Count()) {
      Finish();
      break;
    }
    if (++stepsInARow_ > limit) {
      app->Engine().Log("Start-up steps: the steps keep going back without showing anything; the start-up steps end", true);
      Finish();
      break;
    }
    const DString step = *StepAt(index);  // a copy: the step may change the list
    if (!Send(step.c_str())) nextPending_ = true;  // unknown steps are skipped
  } while (nextPending_ && !finished_);
  stepping_ = false;
}

void TPageInitialSteps::PreviousStep() {
  if (finished_) return;
  index = index - 1 < 0 ? 0 : index - 1;
  const DString* step = StepAt(index);
  // A video is never played again on the way back.
  if (step && After(*step, "stepShowVideo:")) {
    index = index - 1 < 0 ? 0 : index - 1;
    step = StepAt(index);
  }
  if (step && Send(DString(*step).c_str())) return;
  index = 1000;
  NextStep();
}

void TPageInitialSteps::Finish() {
  finished_ = true;
  app->Engine().Config().pasosIniciales.SetValor(JoinedSteps());
  ClosePage(true);
}

void TPageInitialSteps::StepWithPage(TVOZADEzarerElementPage* page, const char* returnCommand) {
  page->resultEvent.name = returnCommand;
  engine->ShowPage(page);
}

void TPageInitialSteps::AskContinueOrNew() {
  TVelmoraEngineInterface& motor = app->Engine();
  const DString last = motor.Config().ultimaNavegacion.GetValor();
  if (last.IsEmpty()) {
    NextStep();
    return;
  }
  DString name;
  if (last == "#HISTORIC") {
    TGeoCode place;
    if (motor.GetGeocode(place, 4)) name = place.A_StrCurt();
  } else {
    DString rest = last;
    for (const char* marker : {"N>", "W>", "T>", "R>"}) rest.Sustituye(marker, "");
    const std::string text(rest.c_str());
    const TStringNomFitx first(text.substr(0, text.find('>')).c_str());
    name = first.nom_fitx_ext();
  }
  // The translation is a format of its own: stray codes in it are shown as they stand.
  const DString question = FormatTranslated(engine->Translate("{R197}").c_str(), {TExtraArg(name)});
  app->ShowMessageBox(question.c_str(), "", 0x1001, 0, nullptr, "stepShowContinueOrNewNavigationEnd");
}

void TPageInitialSteps::WaitForPageAbove(const char* endName) {
  TVOZADEzarerElementPage* top = engine->GetTopPage();
  if (!top || top == this) {
    NextStep();  // nothing shown: on at once
  } else if (top->resultEvent.name.IsEmpty()) {
    top->resultEvent = TVOZADEzarerCommand(nullptr, endName);  // an error box, say
  } else if (top->resultEvent.name != endName) {
    // A page with a return command of its own (the sign-in page), which it may also drop
    // when cancelled: the steps go on once this page is on top again.
    waitingFor_ = top;
    timerInterval = 100;
    StartTimer();
  }
}

void TPageInitialSteps::OnTimer() {
  if (!waitingFor_ || !engine || engine->GetTopPage() != this) return;
  waitingFor_ = nullptr;
  StopTimer();
  NextStep();
}

void TPageInitialSteps::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (waitingFor_ && command.sender == waitingFor_) {
    // The return command of the page shown over the steps goes on to the program; the
    // timer moves on.
    command.handled = false;
    return;
  }
  TVelmoraEngineInterface& motor = app->Engine();
  TConfig& config = motor.Config();
  TVisor_VelmoraTarvo* viewer = motor.Visor();
  const char* argument = nullptr;
  if (name == "load") {
    visible = false;
    if (index == -1) NextStep();
  } else if (name == "nextStep") {
    NextStep();
  } else if (name == "previousStep") {
    PreviousStep();
  } else if ((argument = After(name, "gotoStep:"))) {
    const std::string target(argument);
    const std::string wanted = StepName(argument);
    for (int32_t i = 0; i < steps.Count(); i++) {
      if (StepName(steps.At(i)->c_str()) == wanted) {
        index = i;
        break;
      }
    }
    // A target no handler knows leaves this step unhandled too, so that the list moves on.
    command.handled = Send(target.c_str());
  } else if (name == "stepShowPageAdvice") {
    if (config.consejoAlInicio.GetValor())
      StepWithPage(new TPageAdvice(app), "stepShowPageAdviceEnd");
    else
      Send("stepShowPageAdviceEnd");
  } else if (name == "stepShowPageAdviceEnd") {
    const auto* advice = dynamic_cast<TPageAdvice*>(command.sender);
    if (advice && advice->answer == "cancel" && engine && !engine->exiting) {
      // Cancel on the tip (Escape, say) means not to start: the user is asked first, as the
      // Quit command asks, so that one key does not end the program unasked.
      auto* question = new TPageMessageBox(app, 0);
      question->style = 3;  // yes, no
      question->title = motor.Get_Idioma_GPS(1);
      question->text = motor.Get_Idioma_GPS(2);
      StepWithPage(question, "stepShowPageAdviceQuit");
      return;
    }
    NextStep();
  } else if (name == "stepShowPageAdviceQuit") {
    if (command.result && engine && !engine->exiting && viewer && viewer->ConfirmaSalida(1)) {
      motor.RegistraGPS2("----> SHUTDOWN TPageMain::OnCommand showPageAdviceEnd", true);
      engine->Exit();
      finished_ = true;  // the list is not written back
      ClosePage(true);
      return;
    }
    // The quit refused, the wizard goes on: stopping here would leave this invisible page on
    // top and the program looking frozen.
    NextStep();
  } else if ((argument = After(name, "stepShowVideo:"))) {
    // Received files are never run: the engine's player journals the request and answers false.
    DString output;
    if (viewer) viewer->Ejecuta_Adjunto(nullptr, argument, &output, false, 0, nullptr, nullptr);
    NextStep();
  } else if (name == "stepShowSplash") {
    StepWithPage(new TPageHelpAbout(app, true), "stepShowSplashEnd");
  } else if (name == "stepShowSplashEnd") {
    NextStep();
  } else if ((argument = After(name, "stepShowPageIdiomaEnd:"))) {
    const DString mode(argument);
    if (mode == "first" && index >= 0 && index < steps.Count()) {
      *steps.At(index) = "stepShowPageIdioma:never";
    } else if (mode == "always") {
      config.idiomaElegido.SetValor(config.idioma.GetValor());
    }
    NextStep();
  } else if ((argument = After(name, "stepShowPageIdioma:"))) {
    if (DString(argument) == "never") {
      NextStep();
    } else {
      DString end("stepShowPageIdiomaEnd:");
      end << argument;
      StepWithPage(new TPageChooseLanguage(app), end.c_str());
    }
  } else if (name == kContinueQuestion) {
    AskContinueOrNew();
  } else if (name == "stepShowContinueOrNewNavigationEnd") {
    const auto* sender = dynamic_cast<TVOZADEzarerElementPage*>(command.sender);
    if (sender && sender->result) {
      Send("gotoStep:stepNavigateTo:previous");
    } else {
      config.ultimaNavegacion.SetValor(DString(""));
      NextStep();
    }
  } else if (name == "stepLoginMyOndrel") {
    if (config.loginAlInicio.GetValor() && viewer && !viewer->IsPushStart()) {
      app->ExecuteCommandNumber(kCommandSignIn, nullptr, -1);
      WaitForPageAbove("stepLoginMyOndrelEnd");
    } else {
      NextStep();
    }
  } else if (name == "stepLoginMyOndrelEnd") {
    NextStep();
  } else if (name == "stepWaitForDefaultData") {
    if (viewer) viewer->WaitForRemoteDataDownloaded();
    NextStep();
  } else if (name == "stepShowSelectCategoriesFilter") {
    TVOZADEzarerCommand end(nullptr, "stepShowSelectCategoriesFilterEnd");
    app->ExecuteCommandNumber(kCommandMapSettings, &end, -1, "catfilters");
    WaitForPageAbove(end.name.c_str());
  } else if (name == "stepShowSelectCategoriesFilterEnd") {
    NextStep();
  } else if ((argument = After(name, "stepNavigateTo:"))) {
    const DString target =
        DString(argument) == "previous" ? config.ultimaNavegacion.GetValor() : config.navegacionInicio.GetValor();
    if (target.IsEmpty()) {
      NextStep();
    } else {
      TVOZADEzarerCommand end(this, "stepNavigateToEnd");
      app->ExecuteCommandNumber(kCommandStart, &end, -1, target.c_str());
    }
  } else if (name == "stepNavigateToEnd") {
    const auto* tree = dynamic_cast<TPageArbolDeDatos*>(command.sender);
    if (tree && !tree->result)
      PreviousStep();
    else
      NextStep();
  } else {
    command.handled = false;
  }
}
