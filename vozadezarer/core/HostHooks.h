// The host hooks: the plain function pointers through which the UI engine reaches the
// application that hosts it (user controls, commands no page handles, sounds, brightness,
// translations, keyboards, window placement).
//
// The engine keeps one user-data pointer and nineteen hooks as members, in this order:
//
//   void*                                 callbackUserData;   // the application object
//   TVOZADEzarerHookTranslate             callbackTranslate;
//   TVOZADEzarerHookPlaySound             callbackPlaySound;
//   TVOZADEzarerHookSetSoundVolume        callbackSetSoundVolume;
//   TVOZADEzarerHookGetSoundVolume        callbackGetSoundVolume;
//   TVOZADEzarerHookGetSoundMute          callbackGetSoundMute;
//   TVOZADEzarerHookSetSoundMute          callbackSetSoundMute;
//   TVOZADEzarerHookSkinChanged           callbackSkinChanged;
//   TVOZADEzarerHookWakeUpClick           callbackWakeUpClick;
//   TVOZADEzarerHookExitModal             callbackExitModal;
//   TVOZADEzarerHookShowKeyboardInput     callbackShowKeyboardInput;
//   TVOZADEzarerHookShowComboInput        callbackShowComboInput;
//   TVOZADEzarerHookNotify3               callbackNotify3;
//   TVOZADEzarerHookSetBrightness         callbackSetBrightness;
//   TVOZADEzarerHookGetBrightness         callbackGetBrightness;
//   TVOZADEzarerHookCreateElement         callbackCreateElement;
//   TVOZADEzarerHookCommand               callbackCommand;
//   TVOZADEzarerHookInputLocked           callbackInputLocked;
//   TVOZADEzarerHookWindowPlacement       callbackWindowPlacement;
//   TVOZADEzarerHookScreenRotation        callbackScreenRotation;
//
// Every hook is null until the application sets it (right after constructing the engine and
// before loading a skin); every hook receives callbackUserData first. A null hook makes the
// engine operation that forwards to it do nothing and answer 0 or false. Hooks are called on
// the user-interface thread only.
#pragma once

#include <cstdint>

#include "DString.h"

class TVOZADEzarerElement;
class TVOZADEzarerElementComboBox;

// Replaces the language keys of text ("{E35}", "{H1147}", "{R212}") by their text, in place.
using TVOZADEzarerHookTranslate = void (*)(void* user, DString& text);
// Plays the sound file fileName (full path); flags as PlaySound received them.
using TVOZADEzarerHookPlaySound = void (*)(void* user, const DString& fileName, int32_t flags);
using TVOZADEzarerHookSetSoundVolume = void (*)(void* user, int32_t volume);
using TVOZADEzarerHookGetSoundVolume = int32_t (*)(void* user);
using TVOZADEzarerHookGetSoundMute = bool (*)(void* user);
using TVOZADEzarerHookSetSoundMute = void (*)(void* user, int32_t mute);
// The application's own skin-change handling; the engine never calls it.
using TVOZADEzarerHookSkinChanged = void (*)(void* user);
// True when the key or click only woke the device and must be swallowed.
using TVOZADEzarerHookWakeUpClick = bool (*)(void* user);
// Called by a modal loop that ends because the engine exits.
using TVOZADEzarerHookExitModal = void (*)(void* user);
// Shows the host's text input for the element (a text element to edit).
using TVOZADEzarerHookShowKeyboardInput = bool (*)(void* user, TVOZADEzarerElement* element);
// Shows the host's list input for a combo box.
using TVOZADEzarerHookShowComboInput = bool (*)(void* user, TVOZADEzarerElementComboBox* comboBox);
// Three values: an element and two integers (a menu in its window mode passes itself and
// its position).
using TVOZADEzarerHookNotify3 = bool (*)(void* user, TVOZADEzarerElement* element, int32_t x, int32_t y);
using TVOZADEzarerHookSetBrightness = void (*)(void* user, int32_t level);
using TVOZADEzarerHookGetBrightness = int32_t (*)(void* user);
// Creates the user control of a tag beginning with "usercontrol"; the new element (owned by
// the caller of CreateElement) or null.
using TVOZADEzarerHookCreateElement = TVOZADEzarerElement* (*)(void* user, const DString& tag);
// A command that no page took: name, argument text, milliseconds since the sender's previous
// command, out handled flag (the hook clears it when it does not know the name), object.
using TVOZADEzarerHookCommand = void (*)(void* user, const DString& name, const DString& argument, int32_t elapsed,
                                         bool* handled, void* object);
// Input arrived while input is locked; true when the host took it.
using TVOZADEzarerHookInputLocked = bool (*)(void* user);
// The window's mode and placement changed.
using TVOZADEzarerHookWindowPlacement = void (*)(void* user, int32_t windowMode, int32_t x, int32_t y, int32_t width,
                                                 int32_t height);
using TVOZADEzarerHookScreenRotation = void (*)(void* user, int32_t degrees);
