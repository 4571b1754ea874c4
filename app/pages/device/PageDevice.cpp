/*
 * Implements four pages that work independently but start alike: Create loads the layout, binds
 * the elements by id and gives up if one is missing. The battery warning reads the level on each
 * timer tick and may close itself. The shutdown page applies a brightness change at once and
 * stores it in the configuration. The volume overlay reads its state back from the UI engine after
 * a change, and its timer only measures the time since the last key. The speed alert sizes itself
 * once from the screen's height and then waits to be closed.
 */
#include "pages/device/PageDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "OndrelApp.h"
#include "pages/ResourcePack.h"
#include "controls/ElementButton.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementTrackBar.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {
// The battery level in percent (field 98): 0 or below on external power, 255 unknown. A value
// the engine cannot give reads as unknown.
double BatteryLevel(TOndrelApp* app) {
  TValCampo value;
  // A NaN would fail every comparison in Refresh. As 255 it has a definite outcome there: not
  // critical, and above 10.
  if (!app->Engine().Retorna_Val_Campo_Global(98, value, false, false) || !std::isfinite(value.numero)) return 255;
  return value.numero;
}
}  // namespace

// ---- TPageBatteryLow ------------------------------------------------------------------------

TPageBatteryLow::TPageBatteryLow(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageBatteryLow"), app(app_) {}

void TPageBatteryLow::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageBatteryLow");
  lblTitle = FindById("lblTitle", true);
  imgImageLow = FindById("imgImageLow", true);
  imgImageCritical = FindById("imgImageCritical", true);
  lblMessage = FindById("lblMessage", true);
  lblSubMessageLow = FindById("lblSubMessageLow", true);
  lblSubMessageCritical = FindById("lblSubMessageCritical", true);
  btnOk = FindById("btnOk", true);
  if (!lblTitle || !imgImageLow || !imgImageCritical || !lblMessage || !lblSubMessageLow || !lblSubMessageCritical ||
      !btnOk || !engine)
    return;  // reported; the engine is ending
  if (lblTitle->label.IsEmpty()) lblTitle->label = engine->configuration.productName;
  // Run before the timer starts, so the right picture is there from the beginning. shown is still
  // false, so this call cannot close the page while it is being created.
  Refresh();
  timerInterval = 1000;
  StartTimer();
}

void TPageBatteryLow::Refresh() {
  // A tick that arrives after the page has closed must not lay it out or close it again.
  if (closed || !imgImageLow) return;
  const double v = BatteryLevel(app);
  // At 5 the critical picture and text show, at 5.5 the ordinary ones. The two pairs get opposite
  // values, so exactly one of them is visible.
  critical = v >= 0 && v <= 5;
  imgImageCritical->visible = lblSubMessageCritical->visible = critical;
  imgImageLow->visible = lblSubMessageLow->visible = !critical;
  Relayout();
  Invalidate();
  // Charged again: the warning goes, but never before it has been shown.
  if (v > 10 && shown) ClosePage(true);
}

void TPageBatteryLow::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    // From here on Refresh may close the page: a level of 10 keeps it open, 10.5 closes it at the
    // next tick.
    shown = true;
  } else if (command.name == "ok") {
    ClosePage(true);
  } else if (command.name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}

// ---- TPageShutdown --------------------------------------------------------------------------

TPageShutdown::TPageShutdown(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageShutdown"), app(app_) {}

// The type alone decides: another shutdown page replaces this one, and any other kind of page
// leaves it open.
int32_t TPageShutdown::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  return dynamic_cast<const TPageShutdown*>(&newer) ? kSingleInstanceCloseOlder : kSingleInstanceUnrelated;
}

void TPageShutdown::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageShutdown");
  lblTitle = FindById("lblTitle", true);
  tkbBrightness = dynamic_cast<TVOZADEzarerElementTrackBar*>(FindById("tkbBrightness", true));
  if (!lblTitle || !tkbBrightness || !engine) return;  // reported; the engine is ending
  // With sinBrillo set, the display is not asked for its level and the bar keeps the value it had
  // after loading.
  if (app->Engine().Config().sinBrillo.GetValor() == 0) {
    const int32_t level = engine->GetBrightness();
    // A negative reading is shown as 0.
    tkbBrightness->value = level < 0 ? 0 : level;
  }
}

void TPageShutdown::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  // The empty branch is needed: without it "load" would fall through to the last one and be
  // reported as unhandled.
  if (name == "load") {
  } else if (name == "ok") {
    ClosePage(true);
  } else if (name == "cancel") {
    ClosePage(false);
  } else if (name == "block") {
    app->ExecuteCommandNumber(kCommandScreenOff);
  } else if (name == "brightnessChanged") {
    if (!tkbBrightness || !engine) return;
    const int32_t level = tkbBrightness->value;
    engine->SetBrightness(level);
    TConfig& config = app->Engine().Config();
    // Only the level of the mode in force is stored. Setting 30 while modoNoche is on leaves a
    // brilloDia of 80 as it was.
    if (config.modoNoche.GetValor() != 0)
      config.brilloNoche.SetValor(level);
    else
      config.brilloDia.SetValor(level);
    Invalidate();
  } else if (name == "shutdown") {
    app->ExecuteCommandNumber(kCommandQuit);
  } else {
    command.handled = false;
  }
}

// ---- TPageVolume ----------------------------------------------------------------------------

TPageVolume::TPageVolume(TOndrelApp* app_, bool autoClose_)
    : TVOZADEzarerElementPage(app_->UI(), "pageVolume"), app(app_), autoClose(autoClose_) {}

void TPageVolume::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                         TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageVolume");
  lblTitle = FindById("lblTitle", true);
  btnVolumeUp = FindById("btnVolumeUp", true);
  btnVolumeDown = FindById("btnVolumeDown", true);
  btnVolumeIcon = dynamic_cast<TVOZADEzarerElementButton*>(FindById("btnVolumeIcon", true));
  pgbVolumne = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbVolumne", true));
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !btnVolumeUp || !btnVolumeDown || !btnVolumeIcon || !pgbVolumne || !btnCancel || !engine)
    return;  // reported; the engine is ending
  Refresh();
  // Step takes this as the size of one key press, in percent.
  pgbVolumne->increment = 5;
  // Much shorter than the second that OnTimer measures, so the page goes soon after that second is
  // up.
  timerInterval = 25;
  // Must be set before the timer starts: measured from the initial 0, the second could already be
  // over at the first tick.
  lastKey = engine->GetTicks();
  btnCancel->visible = !autoClose;
  // Otherwise the timer never runs, and the Cancel button shown above is the way to close the
  // page.
  if (autoClose) StartTimer();
}

void TPageVolume::OnTimer() {
  // Strictly more than a second: with the last key at tick 4000 the page is still open at 5000 and
  // closes from 5001 on.
  if (engine && engine->GetTicks() - lastKey > 1000) {
    StopTimer();
    ClosePage(true);
  }
}

void TPageVolume::Refresh() {
  if (!pgbVolumne || !engine) return;
  // Both values are read from the engine and not remembered here, so the page shows what is really
  // in force.
  const int32_t volume = engine->GetSoundVolume();
  const bool muted = engine->GetSoundMute();
  pgbVolumne->value = volume;
  btnVolumeIcon->showPressed = muted ? 1 : 0;
  if (muted) {
    btnVolumeIcon->label = engine->Translate(DString("{G156}"));
  } else {
    DString text;
    text << static_cast<int>(volume) << " %";
    btnVolumeIcon->label = text;
  }
  // At 100 only "up" is disabled, at 0 only "down"; while muted both are, in line with Step, which
  // changes nothing then.
  btnVolumeUp->enabled = !muted && volume <= 99;
  btnVolumeDown->enabled = !muted && volume >= 1;
  Invalidate();
}

void TPageVolume::Step(int32_t sign) {
  if (!engine || !pgbVolumne) return;
  // Noted before the mute check, so a volume key pressed while muted still keeps the auto-closing
  // page open.
  lastKey = engine->GetTicks();
  if (engine->GetSoundMute()) return;
  int32_t volume = engine->GetSoundVolume() + sign * pgbVolumne->increment;
  // Keeps the result within 0 to 100: 98 + 5 gives 100, and 3 - 5 gives 0.
  volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  engine->SetSoundVolume(volume);
  Refresh();
  // Played after the new volume is set, so that the user hears the click at that level.
  engine->PlaySound(engine->configuration.soundButton);
}

void TPageVolume::VolumeUp() {
  // No element was pressed, so the command has no sender; from here a key takes the same route as
  // the button.
  TVOZADEzarerCommand command(nullptr, "volumeUp");
  OnCommand(command);
}

void TPageVolume::VolumeDown() {
  TVOZADEzarerCommand command(nullptr, "volumeDown");
  OnCommand(command);
}

void TPageVolume::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
  } else if (name == "mute") {
    // Muting leaves lastKey alone, so it does not give an auto-closing page another second.
    if (engine) engine->SetSoundMute(!engine->GetSoundMute());
    Refresh();
  } else if (name == "volumeUp") {
    Step(1);
  } else if (name == "volumeDown") {
    Step(-1);
  } else if (name == "cancel") {
    ClosePage(true);
  } else {
    command.handled = false;
  }
}

// ---- TPageSpeedAlert ------------------------------------------------------------------------

TPageSpeedAlert::TPageSpeedAlert(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageSpeedAlert"), app(app_) {}

void TPageSpeedAlert::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageSpeedAlert");
  imbImage = FindById("imbImage", true);
  lblMessage = FindById("lblMessage", true);
  btnCancel = FindById("btnCancel", true);
  if (!imbImage || !lblMessage || !btnCancel) return;  // reported; the engine is ending
  // The card, the advice and the button are shares of the screen's height, the button's word a share of
  // the button's, never below the sizes the description gives.
  if (engine_) {
    // For a screen height of 480 the card is at most 360 high, the button 72 unless its own
    // minimum is larger, the message font 24 and the button's font 72 * 2 / 5 = 28, cut to a whole
    // number.
    const int32_t screen = engine_->configuration.screenHeight;
    // A card of three quarters of the screen's height, centred on it.
    maximumHeight = screen * 3 / 4;
    const int32_t height = std::max(btnCancel->minimumHeight, screen * 15 / 100);
    // Equal limits fix the height, so the layout can neither shrink nor stretch the button.
    btnCancel->minimumHeight = btnCancel->maximumHeight = height;
    const std::pair<TVOZADEzarerElement*, int32_t> grown[] = {{lblMessage, screen * 5 / 100},
                                                               {btnCancel, height * 2 / 5}};
    for (const auto& [element, size] : grown) {
      // Fonts only grow: one that is already as large as its share, or larger, stays untouched.
      if (size <= element->font.size) continue;
      element->font.size = size;
      // Comes after the new size is set, so that the font is made with it.
      element->font.CreateStockFont(nullptr);
    }
  }
  DString path = ResourcePackPath();
  path << "/pageSpeedAlertImage.png";
  // Missing from the pack: the box stays empty.
  if (TDibIG* bitmap = resourceManager.GetBitmap(path.c_str(), true)) imbImage->imageBitmap = bitmap;
}

void TPageSpeedAlert::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
  } else if (command.name == "close") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
