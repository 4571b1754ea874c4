/*
 * Follows Ctrl, Alt and Shift through key-down and key-up events while the engine has keys
 * enabled; every handler returns false.
 */
#include "KeysManager.h"

#include "VOZADEzarer.h"

TVOZADEzarerKeysManager::TVOZADEzarerKeysManager(TVOZADEzarer* engine_) : engine(engine_) {}

TVOZADEzarerKeysManager::~TVOZADEzarerKeysManager() { engine = nullptr; }

// Key 17 with down true sets ctrlHeld alone; codes other than 16, 17 and 18 change nothing.
void TVOZADEzarerKeysManager::SetModifier(int32_t key, bool down) {
  if (key == 17) ctrlHeld = down;
  if (key == 18) altHeld = down;
  if (key == 16) shiftHeld = down;
}

bool TVOZADEzarerKeysManager::OnKeyDown(int32_t& key) {
  if (!engine || !engine->keysEnabled) return false;
  SetModifier(key, true);
  return false;
}

bool TVOZADEzarerKeysManager::OnChar(int32_t&) { return false; }

bool TVOZADEzarerKeysManager::OnKeyUp(int32_t& key) {
  if (!engine || !engine->keysEnabled) return false;
  SetModifier(key, false);
  return false;
}

bool TVOZADEzarerKeysManager::EvaluateDefinitions(int32_t) {
  evaluationCount++;
  return false;
}
