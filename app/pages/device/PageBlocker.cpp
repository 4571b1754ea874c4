/*
 * Switches the screen lock as the page opens and shows the change for about a second. Create does
 * the work: by mode it picks the texts, writes inputLocked and screenOff on the UI engine, turns
 * the display power on or off and starts the timer whose first tick closes the page. Those flags
 * outlive the page, and the static PressUnlocks and UnlockKeyHint read them without needing one.
 * The hint names one key from the key map, spelled by KeyName.
 */
#include "pages/device/PageBlocker.h"

#include "OndrelApp.h"
#include "input/KeysManager.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {
// The opener may pass null for a text. It is stored as empty, which textOr in Create takes as a
// request for the default string.
const char* Text(const char* text) { return text ? text : ""; }
}  // namespace

bool TPageBlocker::PressUnlocks(TVOZADEzarer* ui) {
  if (!ui || !ui->inputLocked || !ui->lockedPressDown) return false;
  // Exactly 2000 ms is enough: a press begun at tick 5000 unlocks at 7000 but not at 6999.
  return ui->GetTicks() - ui->lockedPressTime >= kUnlockHoldMs;
}

DString TPageBlocker::KeyName(int32_t key) {
  DString name;
  if (key >= VK_F1 && key <= VK_F24) {
    // The function keys have consecutive codes, so VK_F1 + 11 gives "F12".
    name << "F" << static_cast<int>(key - VK_F1 + 1);
  } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    // Virtual-key codes of letters and digits equal their ASCII codes, so the code itself is the
    // character; the 0 ends the string.
    const char text[2] = {static_cast<char>(key), 0};
    name = text;
  } else {
    static const struct {
      int32_t key;
      const char* name;
    } kNames[] = {{VK_BACK, "Backspace"}, {VK_TAB, "Tab"},        {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
                  {VK_SPACE, "Space"},    {VK_PRIOR, "Page Up"},  {VK_NEXT, "Page Down"}, {VK_END, "End"},
                  {VK_HOME, "Home"},      {VK_LEFT, "Left"},      {VK_UP, "Up"},          {VK_RIGHT, "Right"},
                  {VK_DOWN, "Down"},      {VK_INSERT, "Insert"},  {VK_DELETE, "Delete"}};
    for (const auto& entry : kNames)
      if (entry.key == key) name = entry.name;
    // Still empty means that no table entry matched, so the bare number is shown.
    if (name.IsEmpty()) name << "Key " << static_cast<int>(key);
  }
  return name;
}

DString TPageBlocker::UnlockKeyHint(TVOZADEzarer* ui) {
  if (!ui) return DString();
  const char* command = ui->screenOff ? "ZarnEngCommand:549" : "ZarnEngCommand:551";
  const TVOZADEzarerKeysManager& keys = ui->keysManager;
  // The first definition that fits is the one named, so the key map's order decides when several
  // keys unlock.
  for (int32_t i = 0; i < keys.keyDefinitions.Count(); i++) {
    const TVOZADEzarerKeysManager::TKeyDefinition* d = keys.keyDefinitions.At(i);
    // A two-key press or a definition of particular pages is not one key that always unlocks.
    if (d->command != command || d->onlyInPages != "*" || d->when == TVOZADEzarerKeysManager::kTwoKeysPress)
      continue;
    const bool held = d->when == TVOZADEzarerKeysManager::kLongPressed;
    DString hint = ui->Translate(DString(held ? "{H2401}" : "{H2402}"));
    hint.Sustituye("%s", KeyName(d->key).c_str());
    return hint;
  }
  return DString();
}

TPageBlocker::TPageBlocker(TOndrelApp* app_, int32_t mode_, const char* lockText_, const char* noticeText_,
                           const char* unlockText_, const char* fourthText_)
    : TVOZADEzarerElementPage(app_->UI(), "pageBlocker"),
      app(app_),
      mode(mode_),
      lockText(Text(lockText_)),
      noticeText(Text(noticeText_)),
      unlockText(Text(unlockText_)),
      fourthText(Text(fourthText_)) {}

void TPageBlocker::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageBlocker");
  lblTitle = FindById("lblTitle", true);
  imgLock = FindById("imgLock", true);
  lblText = FindById("lblText", true);
  lblSubtext = FindById("lblSubtext", true);
  TVOZADEzarer* ui = engine;
  // This return comes before the lock flags and the timer are touched, so an incomplete layout
  // leaves the lock as it was.
  if (!lblTitle || !imgLock || !lblText || !lblSubtext || !ui) return;  // reported; the engine is ending
  if (lblTitle->label.IsEmpty()) lblTitle->label = ui->configuration.productName;
  const auto textOr = [ui](const DString& given, const char* key) {
    return given.IsEmpty() ? ui->Translate(DString(key)) : given;
  };
  switch (mode) {
    case 0:
    case 1:
      lblText->label = textOr(lockText, "{R205}");
      lblSubtext->label = "";
      ui->inputLocked = true;
      // Written in both modes: a plain lock also clears a screenOff left from before, and
      // UnlockKeyHint then looks for 551.
      ui->screenOff = mode == 1;
      if (mode == 1) app->Engine().SetVideoPower(false, true);
      break;
    case 2: {
      // The notice names the ways that unlock: the long press, and the key under it. A notice
      // of the locker's own (why the input is locked) comes first, and the ways below it.
      const DString hint = UnlockKeyHint(ui);
      lblText->label = textOr(noticeText, "{H2300}");
      // Without a notice the main label already holds {H2300}, so only the key hint goes below it.
      // With one, {H2300} moves down to the subtext and the hint follows on a new line.
      if (noticeText.IsEmpty()) {
        lblSubtext->label = hint;
      } else {
        DString ways = ui->Translate(DString("{H2300}"));
        if (!hint.IsEmpty()) ways << "\n" << hint;
        lblSubtext->label = ways;
      }
      break;
    }
    case 3:
    case 4:
      lblText->label = textOr(unlockText, "{R214}");
      lblSubtext->label = "";
      if (mode == 4) Relayout();
      ui->inputLocked = false;
      ui->screenOff = false;
      if (mode == 4) {
        ui->Invalidate(1);
        app->Engine().SetVideoPower(true, false);
      }
      break;
    default:
      break;
  }
  // Outside the switch on purpose: a mode that no case knows changes nothing, yet its page still
  // closes by itself.
  timerInterval = 1000;
  StartTimer();
}

void TPageBlocker::OnTimer() {
  // Stopped first, so that no further tick can close the page a second time.
  StopTimer();
  ClosePage(true);
}

void TPageBlocker::OnCommand(TVOZADEzarerCommand& command) {
  // "load" needs no work, since Create has done it all, but it must count as handled; other
  // commands are passed on.
  if (command.name != "load") command.handled = false;
}
