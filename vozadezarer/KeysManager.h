// TVOZADEzarerKeysManager, PLACEHOLDER: the engine's keyboard front end as far as the engine
// core needs it now: the link to its engine, the public modifier states that pages and text
// boxes read, the two timing thresholds, and the operations that the engine calls (the key
// events and the evaluation that every tick runs).
//
// PLACEHOLDER. No key map is loaded and no key definition fires yet: the key operations only
// keep the Ctrl, Alt and Shift states (keys 17, 18 and 16) and report the key as not
// handled, and EvaluateDefinitions fires nothing. The key-map file, the held-key records,
// replacements, screen rotation and the delivery to the focused element replace this when
// the keys manager is built; the member names below are theirs already.
#pragma once

#include <cstdint>

class TVOZADEzarer;

class TVOZADEzarerKeysManager {
 public:
  // engine: the embedding engine (non-owning link).
  explicit TVOZADEzarerKeysManager(TVOZADEzarer* engine_);
  ~TVOZADEzarerKeysManager();
  TVOZADEzarerKeysManager(const TVOZADEzarerKeysManager&) = delete;
  TVOZADEzarerKeysManager& operator=(const TVOZADEzarerKeysManager&) = delete;

  // Key events from the engine (window key codes and characters; the value may be rewritten
  // in place by the key map). False: not handled. While the engine's keysEnabled is false
  // they return false at once and change nothing.
  bool OnKeyDown(int32_t& key);
  bool OnChar(int32_t& character);
  bool OnKeyUp(int32_t& key);
  // Fires the definitions whose conditions hold now (release: 1 during a key up, else 0);
  // true when one fired. The engine's tick calls it with 0. Counts its calls.
  bool EvaluateDefinitions(int32_t release);

  TVOZADEzarer* engine;              // non-owning
  bool ctrlHeld = false;             // key 17 is down
  bool altHeld = false;              // key 18 is down
  bool shiftHeld = false;            // key 16 is down
  int32_t pressedTicksUmbral = 150;  // ms a key is held before a "pressed" definition repeats
  int32_t shortLongTicksUmbral = 650;  // ms between a short and a long press
  int32_t evaluationCount = 0;       // EvaluateDefinitions calls so far (placeholder's trace)

 private:
  void SetModifier(int32_t key, bool down);
};
