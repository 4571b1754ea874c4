// A test fixture with the offscreen backend started and the main window created; the window
// procedure records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform.h"
#include "PlatformBackend.h"
#include "offscreen/OffscreenBackend.h"

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    off = PlatformStartOffscreen();
    ASSERT_NE(off, nullptr);
    ASSERT_EQ(CreateMainWindow("ZARNTARVOMAINW", "Ondrel", &OffscreenTest::Proc, this),
              kMainWindow);
  }
  void TearDown() override { PlatformShutdown(); }

  // Takes every message waiting now, without moving the clock.
  std::vector<TMsg> Drain() {
    std::vector<TMsg> out;
    TMsg msg;
    while (PeekMessage(msg, true)) out.push_back(msg);
    return out;
  }
  // The ids of the waiting messages, taken off the queue.
  std::vector<uint32_t> DrainIds() {
    std::vector<uint32_t> ids;
    for (const TMsg& m : Drain()) ids.push_back(m.message);
    return ids;
  }

  static intptr_t Proc(void* user, THandleWnd window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
    auto* self = static_cast<OffscreenTest*>(user);
    TMsg m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    self->dispatched.push_back(m);
    return 7;
  }

  TOffscreenBackend* off = nullptr;
  std::vector<TMsg> dispatched;
};
