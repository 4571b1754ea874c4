// The element factory and the engine operations that only forward to a host hook.
#include <cstring>

#include "controls/ElementAnchor.h"
#include "controls/ElementAutoFitLabel.h"
#include "elements/ElementAutoHideBox.h"
#include "elements/ElementBox.h"
#include "controls/ElementButton.h"
#include "controls/ElementCanvas.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementRadioButton.h"
#include "elements/ElementIFrame.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementImageZoomeableBox.h"
#include "controls/ElementLabel.h"
#include "elements/ElementListBox.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementRepeater.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "controls/ElementSeparator.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementSliderLabel.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTabBox.h"
#include "controls/ElementSplitter.h"
#include "elements/ElementToolBar.h"
#include "controls/ElementTrackBar.h"
#include "elements/ElementVScrollBar.h"
#include "NomFitx.h"
#include "core/VOZADEzarer.h"

namespace {

// Gives each element class a plain function of the same type, so that kFactory can hold them all
// as pointers. The class needs a constructor without arguments, and the caller owns the new
// object.
template <class T>
TVOZADEzarerElement* Make() {
  return new T();
}

// The tag table, compared exactly and in this order. A null maker stands for an element
// class that the engine does not have yet: its tag creates nothing until the class exists.
struct TFactoryEntry {
  const char* tag;
  // May be null; CreateElement tests it before calling.
  TVOZADEzarerElement* (*make)();
};

// Searched from the top until a tag matches, so a second entry with the same tag would never be
// reached.
const TFactoryEntry kFactory[] = {
    {"box", &Make<TVOZADEzarerElementBox>},
    {"label", &Make<TVOZADEzarerElementLabel>},
    {"button", &Make<TVOZADEzarerElementButton>},
    {"checkbox", &Make<TVOZADEzarerElementCheckBox>},
    {"radiobutton", &Make<TVOZADEzarerElementRadioButton>},
    {"separator", &Make<TVOZADEzarerElementSeparator>},
    {"progressbar", &Make<TVOZADEzarerElementProgressBar>},
    {"trackbar", &Make<TVOZADEzarerElementTrackBar>},
    {"canvas", &Make<TVOZADEzarerElementCanvas>},
    {"toolbar", &Make<TVOZADEzarerElementToolBar>},
    {"menu", &Make<TVOZADEzarerElementMenu>},
    {"menuitem", &Make<TVOZADEzarerElementMenuItem>},
    {"imagebox", &Make<TVOZADEzarerElementImageBox>},
    {"imagezoomeablebox", &Make<TVOZADEzarerElementImageZoomeableBox>},
    {"imagelist", &Make<TVOZADEzarerElementImageList>},
    {"listbox", &Make<TVOZADEzarerElementListBox>},
    {"repeater", &Make<TVOZADEzarerElementRepeater>},
    {"repeateritem", &Make<TVOZADEzarerElementRepeaterItem>},
    {"vscrollbar", &Make<TVOZADEzarerElementVScrollBar>},
    {"textbox", &Make<TVOZADEzarerElementTextBox>},
    {"combobox", &Make<TVOZADEzarerElementComboBox>},
    {"imageanimatedbox", &Make<TVOZADEzarerElementImageAnimatedBox>},
    {"autohidebox", &Make<TVOZADEzarerElementAutoHideBox>},
    {"keyboardbox", &Make<TVOZADEzarerElementKeyboardBox>},
    {"sliderbox", &Make<TVOZADEzarerElementSliderBox>},
    {"sliderlabel", &Make<TVOZADEzarerElementSliderLabel>},
    {"autofitlabel", &Make<TVOZADEzarerElementAutoFitLabel>},
    {"iframe", &Make<TVOZADEzarerElementIFrame>},
    {"tabbox", &Make<TVOZADEzarerElementTabBox>},
    {"tabboxbuttons", &Make<TVOZADEzarerElementTabBoxButtons>},
    {"tabboxbutton", &Make<TVOZADEzarerElementTabBoxButton>},
    {"tabboxpages", &Make<TVOZADEzarerElementTabBoxPages>},
    {"tabboxpage", &Make<TVOZADEzarerElementTabBoxPage>},
    {"splitter", &Make<TVOZADEzarerElementSplitter>},
    {"anchor", &Make<TVOZADEzarerElementAnchor>},
};

}  // namespace

// Looks the tag up in kFactory and, only when it is not listed there, offers it to the host's
// hook. The result is null for an unknown tag, and the caller must allow for that.
TVOZADEzarerElement* TVOZADEzarer::CreateElement(const DString& tag) {
  TVOZADEzarerElement* element = nullptr;
  // Kept apart from element, because a listed tag with a null maker also leaves element null and
  // must still not be passed on to the host.
  bool known = false;
  for (const TFactoryEntry& entry : kFactory) {
    if (tag == entry.tag) {
      known = true;
      if (entry.make) element = entry.make();
      break;
    }
  }
  // Position 0 means that the tag begins with the word: "usercontrolClock" goes to the host,
  // "myusercontrol" does not.
  if (!known && tag.strstr("usercontrol") == 0 && callbackCreateElement)
    element = callbackCreateElement(callbackUserData, tag);
  // Appends the tag and the next number to the id the element already has. With the counter at 41,
  // a new "label" with an empty id becomes "label42". All tags share the counter, and a failed
  // creation uses up no number.
  if (element) element->id << tag << ++elementCounter;
  return element;
}

// ---- Sounds ----

int32_t TVOZADEzarer::GetSoundVolume() { return callbackGetSoundVolume ? callbackGetSoundVolume(callbackUserData) : 0; }

// The volume is passed on without a range check and is not stored here; GetSoundVolume asks the
// host again.
void TVOZADEzarer::SetSoundVolume(int32_t volume) {
  if (callbackSetSoundVolume) callbackSetSoundVolume(callbackUserData, volume);
}

// Without a hook the sound counts as not muted, so PlaySound goes on to its other tests.
bool TVOZADEzarer::GetSoundMute() { return callbackGetSoundMute ? callbackGetSoundMute(callbackUserData) : false; }

void TVOZADEzarer::SetSoundMute(bool mute) {
  if (callbackSetSoundMute) callbackSetSoundMute(callbackUserData, mute ? 1 : 0);
}

// Answers 1 only when the sound is muted. The 0 covers everything else: an empty name, interface
// sounds switched off, no hook, and a sound handed to the host.
int32_t TVOZADEzarer::PlaySound(const DString& name, int32_t flags) {
  if (name.IsEmpty()) return 0;
  // The skin's interface sounds are named "sound..." and obey the UI-sounds switch.
  const bool play = name.strstr("sound") == 0 ? uiSoundsEnabled : true;
  // Asked before the switch and the hook are tested, so a muted engine answers 1 even for a sound
  // that it would not have played anyway.
  const bool mute = GetSoundMute();
  if (mute) return 1;
  if (!play || !callbackPlaySound) return 0;
  TStringNomFitx file(name.c_str());
  // The name is first tried as a file path of its own. Only when no such file exists is it looked
  // for in soundsPath with the configured extension; that second path goes to the host without
  // another existence test.
  if (!TFitxUtils::Verifica_Existencia_Archivo(file)) {
    file.Set_Path_y_Fitx(soundsPath.c_str(), name.c_str());
    file.Cambia_Ext(configuration.soundExtension.c_str());
  }
  callbackPlaySound(callbackUserData, file, flags);
  return 0;
}

// ---- Host menu, rotation, brightness, placement ----

bool TVOZADEzarer::ShowMenuByHost(TVOZADEzarerElement* element, int32_t x, int32_t y) {
  return callbackNotify3 ? callbackNotify3(callbackUserData, element, x, y) : false;
}

bool TVOZADEzarer::SetScreenRotation(int32_t degrees) {
  if (callbackScreenRotation) callbackScreenRotation(callbackUserData, degrees);
  return false;
}

int32_t TVOZADEzarer::GetBrightness() { return callbackGetBrightness ? callbackGetBrightness(callbackUserData) : 0; }

void TVOZADEzarer::SetBrightness(int32_t level) {
  if (callbackSetBrightness) callbackSetBrightness(callbackUserData, level);
}

// Mode 3 is full screen. Leaving it goes back to the remembered mode, and entering it remembers
// the current one first.
void TVOZADEzarer::ToggleFullScreen() {
  if (windowMode == 3) {
    SetWindowMode(modeBeforeFullScreen, false);
    return;
  }
  // Only modes 1, 2 and 5 are remembered. Entering from mode 2 returns to 2; entering from mode 4
  // leaves the earlier memory, so the way back leads to the mode stored before.
  if (windowMode == 1 || windowMode == 2 || windowMode == 5) modeBeforeFullScreen = windowMode;
  SetWindowMode(3, false);
}

// Reports the members as they stand, so the mode and the configuration must be updated before this
// is called.
void TVOZADEzarer::OnWindowPlacementChanged() {
  if (callbackWindowPlacement)
    callbackWindowPlacement(callbackUserData, windowMode, configuration.windowX, configuration.windowY,
                            configuration.screenWidth, configuration.screenHeight);
}

// ---- Translation ----

DString TVOZADEzarer::Translate(const DString& text) {
  // Works on a copy, so the caller's text keeps its language keys. Without a hook the copy comes
  // back unchanged.
  DString copy(text);
  TranslateInPlace(copy);
  return copy;
}

void TVOZADEzarer::TranslateInPlace(DString& text) {
  if (callbackTranslate) callbackTranslate(callbackUserData, text);
}
