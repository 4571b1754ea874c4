// A UI engine for the benchmarks: no window, no message loop; error texts go to stderr so a
// benchmark that fails to load its page says why.
#pragma once

#include <cstdio>

#include "core/VOZADEzarer.h"

class BenchEngine : public TVOZADEzarer {
 public:
  void RunMessageLoop(int32_t) override {}
  void ShowErrorMessage(const char* text, const char*) override { std::fprintf(stderr, "error: %s\n", text); }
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
