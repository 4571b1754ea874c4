/*
 * Keeps a page's track recording controls in step with the engine's configuration and turns their
 * command names into recording commands. Bind looks the elements up and must come before Refresh,
 * which copies the recording state into texts, images and enabled flags. Run sends commands but
 * does not redraw, so the page calls Refresh afterwards to show the new state.
 */
#include "pages/TrackControls.h"

#include "OndrelApp.h"
#include "controls/ElementButton.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "engine/Settings.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kTrackSettingNoRecording = 3;

struct TStateLook {
  int32_t state;
  const char* status;
  const char* pauseText;
  const char* backgrounds;  // the image family: normal, "Focused", "Pressed", "Disabled"
  bool pressed;
};

// Keyed by the recording state: 0 takes the green family, while -1 and 1 share the yellow one and
// differ in texts and pressed look. A state must stand in one row, as Refresh does not stop at the
// first match.
constexpr TStateLook kLooks[] = {
    {0, "{H1110}", "{H1014}", "commonButtonGreen", false},
    {-1, "{H1109}", "{H1218}", "commonButtonYellow", true},
    {1, "{H1108}", "{H9}", "commonButtonYellow", false},
};

// True when the command's state reads 0, which is also the result if the call leaves it unwritten.
bool Unchecked(TOndrelApp* app, int32_t number) {
  int32_t on = 0;
  app->CommandState(number, "0", nullptr, &on, nullptr, nullptr);
  return on == 0;
}

void SetBackground(TVOZADEzarerElement* element, int32_t state, const DString& name,
                   TVOZADEzarerElementPage* page) {
  TVOZADEzarerBackground& background = element->backgrounds[state];
  background.kind = TVOZADEzarerBackground::Bitmap;
  background.imageName = name;
  // Without a page there is no resource manager to ask, so just the image name is set.
  background.bitmap = page ? page->resourceManager.GetBitmap(name.c_str()) : nullptr;
}

}  // namespace

void TTrackControls::Bind(TVOZADEzarerElementPage* page) {
  // The page keeps ownership of what is found. An id the page lacks gives null, which Refresh
  // tests for, so a page may carry some of the controls; Bind again if its elements are rebuilt.
  boxTrack = page->FindById("boxTrack", true);
  btnTrackRecord = page->FindById("btnTrackRecord", true);
  btnTrackPause = dynamic_cast<TVOZADEzarerElementButton*>(page->FindById("btnTrackPause", true));
  btnTrackStop = page->FindById("btnTrackStop", true);
  lblTrackStatus = page->FindById("lblTrackStatus", true);
}

void TTrackControls::Refresh(TOndrelApp* app, TVOZADEzarerElementPage* page) {
  TConfig& config = app->Engine().Config();
  if (config.ocultarControlesTrack.GetValor()) {
    if (boxTrack) boxTrack->visible = false;
    // Hidden controls are left as they were, statusText included, until a Refresh finds the
    // setting off.
    return;
  }
  if (boxTrack) boxTrack->visible = true;
  if (btnTrackStop) btnTrackStop->enabled = Unchecked(app, kCommandStopRecording);
  if (btnTrackPause) {
    btnTrackPause->image = "";
    btnTrackPause->imageBitmap = nullptr;
  }
  const int32_t state = config.estadoGrabacionTrack.GetValor();
  // A state without a row changes neither texts nor backgrounds; the enabled flags below are still
  // set.
  for (const TStateLook& look : kLooks) {
    if (look.state != state) continue;
    TVOZADEzarer* ui = app->UI();
    statusText = ui ? ui->Translate(look.status) : DString(look.status);
    if (lblTrackStatus) lblTrackStatus->label = statusText;
    if (btnTrackPause) {
      btnTrackPause->label = ui ? ui->Translate(look.pauseText) : DString(look.pauseText);
      const DString family(look.backgrounds);
      SetBackground(btnTrackPause, TVOZADEzarerElement::kStateNormal, family, page);
      SetBackground(btnTrackPause, TVOZADEzarerElement::kStateFocus, family + "Focused", page);
      SetBackground(btnTrackPause, TVOZADEzarerElement::kStateHover, family + "Focused", page);
      SetBackground(btnTrackPause, TVOZADEzarerElement::kStatePressed, family + "Pressed", page);
      SetBackground(btnTrackPause, TVOZADEzarerElement::kStateDisabled, family + "Disabled", page);
      // With keepPausedLook set, the -1 row leaves showPressed as it stands; otherwise -1 gives 1.
      // States 0 and 1 give 0 either way.
      if (!(look.pressed && keepPausedLook)) btnTrackPause->showPressed = look.pressed ? 1 : 0;
    }
  }
  // Blocks record and pause alike; stop is left out because it follows its own command state
  // above.
  const bool allowed = config.ajusteTrack.GetValor() != kTrackSettingNoRecording;
  if (btnTrackRecord) btnTrackRecord->enabled = allowed;
  if (btnTrackPause) btnTrackPause->enabled = allowed;
}

bool TTrackControls::Run(TOndrelApp* app, const DString& name) {
  if (name == "trackRecord" || name == "trackStop") {
    const int32_t number = name == "trackRecord" ? kCommandStartRecording : kCommandStopRecording;
    // Skipped when the command already reads as on, yet the name still counts as handled.
    if (Unchecked(app, number)) app->ExecuteCommandNumber(number);
    return true;
  }
  if (name == "trackPause") {
    // While nothing is recorded the pause button reads "Start": it starts recording as the
    // record button does (pausing has nothing to pause then).
    if (app->Engine().Config().estadoGrabacionTrack.GetValor() == 0) {
      if (Unchecked(app, kCommandStartRecording)) app->ExecuteCommandNumber(kCommandStartRecording);
      return true;
    }
    // Sent for any state but 0, without the on-state test that start and stop go through.
    app->ExecuteCommandNumber(kCommandPauseRecording);
    return true;
  }
  return false;
}
