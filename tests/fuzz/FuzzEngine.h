// The UI engine of the fuzz targets that need one: every host hook does nothing.
#pragma once

#include "core/VOZADEzarer.h"

class FuzzEngine : public TVOZADEzarer {
 public:
  void RunMessageLoop(int32_t) override {}
  void ShowErrorMessage(const char*, const char*) override {}
  void Invalidate(int32_t) override {}
  void InvalidateElement(TVOZADEzarerElement*) override {}
  void WriteDebugText(const char*, int32_t) override {}
  bool HasHardwareKeyboard() override { return true; }
  bool HasHardwareKeyboardMultiplexed() override { return false; }
  bool HasNativeKeyboard() override { return false; }
  bool HasHardwareMouse() override { return true; }
  bool HasHardwareMouseTouchScreen() override { return false; }
  bool HasHardwareMouseTouchScreenDouble() override { return false; }
  void SetWindowMode(int32_t, bool) override {}
};
