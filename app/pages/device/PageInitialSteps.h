// TPageInitialSteps ("pageInitialSteps", never seen): the start-up steps of one program start.
// The step list is the comma-separated text of the initial-steps setting; each step is a
// command name, optionally with ":" and one argument. The page sends each step to its own
// OnCommand; a step that opens a page or asks a question waits for that page's return
// command, every other step moves on at once, and a step this page does not know is skipped.
// Past the last step the list (the language step may have changed itself to "never") is
// written back to the setting and the page closes with true.
//
// Steps: "stepShowPageIdioma:<first|always|never|...>", "stepShowPageAdvice",
// "stepShowVideo:<file>", "stepShowSplash", "stepShowContinueOrNewNavigation",
// "stepLoginMyOndrel", "stepWaitForDefaultData", "stepShowSelectCategoriesFilter",
// "stepNavigateTo:<previous|...>" and "gotoStep:<step>" (jumps to the first entry of that
// name and runs the text given). "nextStep" and "previousStep" move through the list.
//
// The sign-in and category-filter steps wait for a page that their command shows over this
// one (the sign-in page, the filter page, an error box) and go on when it closes; with
// nothing shown they go on at once.
//
// A list whose steps keep jumping back without ever showing a page would hold the program
// on an invisible page: after more steps in a row than the list can take without a jump, the
// run ends as past the last step, with a log line.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"

class TOndrelApp;

class TPageInitialSteps : public TVOZADEzarerElementPage {
 public:
  // steps: the text of the initial-steps setting. Sets the continue-or-new-navigation switch
  // by whether the list holds that question.
  TPageInitialSteps(TOndrelApp* app, const char* steps);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // While a page shown over the steps is open: moves on once this page is on top again.
  void OnTimer() override;

  // The list joined with "," as it is written back.
  DString JoinedSteps() const;

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;  // bound, not filled
  VectorS<DString> steps{10, 10};
  int32_t index = -1;  // the current step, -1 before the first

 private:
  // Sends a fresh command of that name to this page; its handled byte.
  bool Send(const char* name, TVOZADEzarerElement* sender = nullptr);
  void NextStep();
  void PreviousStep();
  void Finish();
  void StepWithPage(TVOZADEzarerElementPage* page, const char* returnCommand);
  void AskContinueOrNew();
  // After a step's command: waits for the page the command showed over this one (the page
  // takes endName as its return command when it has none), or goes on when none was shown.
  void WaitForPageAbove(const char* endName);
  const DString* StepAt(int32_t at) const;

  bool stepping_ = false;      // NextStep's loop is running
  bool nextPending_ = false;   // a "nextStep" arrived while it ran
  bool finished_ = false;
  int32_t stepsInARow_ = 0;
  const TVOZADEzarerElementPage* waitingFor_ = nullptr;  // not owned; compared, never followed
};
