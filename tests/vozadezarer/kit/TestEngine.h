// TestEngine: a UI engine that runs without a window, for tests.
//
// It installs its own virtual clock before the engine is built (so GetTicks starts at 0 and
// moves only when the test says), answers the platform slots, records what a window would
// show (error boxes, debug texts, sounds) and lets a test drive the modal loop:
//
//   TestEngine engine;                 // virtual clock at 1000 ms, engine ticks at 0
//   engine.Tick(100);                  // clock +100 ms, then OnTimer
//   engine.onLoopPass = [&](TestEngine& e) { page->ClosePage(true); };
//   engine.ShowModal(page);            // each loop pass: onLoopPass, clock +loopStepMs, OnTimer
//
// Repaints: Invalidate(1) and Invalidate(2) paint a frame into the back buffer (outside a
// running frame) and advance the clock by frameStepMs, so the page transitions end on
// virtual time; each such repaint is recorded with the transition state of the two top pages.
//
// TestPage: a page that records the commands it receives (name, sender, result, handled),
// can refuse names (it clears handled for them), counts its deletion, and answers the
// single-instance question by a kind and a key of its own (standing for the application's
// alert popups, data-tree pages and so on).
//
// Several engines: each owns a clock that puts back the previous one when destroyed, so
// engines must be destroyed in the reverse order of their construction (nested scopes).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElementPage.h"
#include "SysUtils.h"
#include "core/VOZADEzarer.h"

// Holds the clock so that it exists before the engine base is constructed.
struct TestEngineClock {
  explicit TestEngineClock(double startMs) : clock(startMs) {}
  TVirtualClock clock;
};

class TestEngine : private TestEngineClock, public TVOZADEzarer {
 public:
  // One repaint at virtual time `ticks`: the transition state of the top page and of the
  // page below it (alpha -1 when that page had no transition image).
  struct Frame {
    uint32_t ticks = 0;
    TRectIG topTarget;
    int32_t topAlpha = -1;
    TRectIG belowTarget;
    int32_t belowAlpha = -1;
  };

  explicit TestEngine(double clockStartMs = 1000.0) : TestEngineClock(clockStartMs) {}

  // ---- driving -------------------------------------------------------------------------

  TVirtualClock& Clock() { return clock; }
  // Moves the clock by ms and runs the tick.
  void Tick(double ms) {
    clock.Advance(ms);
    OnTimer();
  }

  // Called once per pass of the modal loop, before the clock moves and the tick runs.
  std::function<void(TestEngine&)> onLoopPass;
  double loopStepMs = 100.0;    // clock step of one loop pass (the window's timer period)
  int32_t maxLoopPasses = 1000;  // a loop still running after this many passes is a failure
  double frameStepMs = 16.0;    // clock step of one immediate repaint

  // ---- what the engine showed --------------------------------------------------------------

  std::vector<std::pair<std::string, std::string>> errorMessages;  // (text, title)
  std::vector<std::pair<std::string, int32_t>> sounds;             // PlaySound (name, flags)
  std::vector<std::string> debugTexts;
  std::vector<Frame> frames;                                        // immediate repaints
  int32_t invalidateCalls[3] = {0, 0, 0};                           // Invalidate(0), (1), (2)
  // Wake may come from any thread (a worker's PostEvent), so its count is atomic.
  std::atomic<int32_t> wakeCalls{0};
  int32_t loopPasses = 0;
  int32_t elementInvalidations = 0;
  bool loopOverran = false;  // a modal loop hit maxLoopPasses

  // ---- platform slots ------------------------------------------------------------------------

  void RunMessageLoop(int32_t depth) override {
    int32_t passes = 0;
    do {
      if (++passes > maxLoopPasses) {
        loopOverran = true;
        errorMessages.emplace_back("modal loop did not end", "TestEngine");
        return;
      }
      loopPasses++;
      if (onLoopPass) onLoopPass(*this);
      clock.Advance(loopStepMs);
      OnTimer();
    } while (!ModalLoopDone(depth));
  }

  void ShowErrorMessage(const char* text, const char* title) override {
    errorMessages.emplace_back(text ? text : "", title ? title : "");
  }

  void Invalidate(int32_t mode) override {
    if (mode >= 0 && mode <= 2) invalidateCalls[mode]++;
    if (paintSuspended) return;
    if ((mode == 1 || mode == 2) && !paintingNow) {
      backBuffer.fAncho = static_cast<float>(configuration.screenWidth);
      backBuffer.fAlto = static_cast<float>(configuration.screenHeight);
      const bool began = backBuffer.BeginPaintDBuffer(nullptr, nullptr, backBufferMode, 0);
      Paint();
      if (began) backBuffer.EndPaintDBuffer();
      RecordFrame();
      clock.Advance(frameStepMs);
    }
  }

  void Wake() override { wakeCalls++; }
  void InvalidateElement(TVOZADEzarerElement*) override { elementInvalidations++; }
  void WriteDebugText(const char* text, int32_t) override { debugTexts.emplace_back(text ? text : ""); }
  bool HasHardwareKeyboard() override { return hardwareKeyboard; }
  bool HasHardwareKeyboardMultiplexed() override { return false; }
  bool HasNativeKeyboard() override { return nativeKeyboard; }
  bool HasHardwareMouse() override { return true; }
  bool HasHardwareMouseTouchScreen() override { return false; }
  bool HasHardwareMouseTouchScreenDouble() override { return false; }
  void SetWindowMode(int32_t mode, bool) override { windowMode = mode; }

  int32_t PlaySound(const DString& name, int32_t flags) override {
    sounds.emplace_back(name.c_str(), flags);
    return TVOZADEzarer::PlaySound(name, flags);
  }

  // The clipboard a window would hold (the base engine keeps none).
  void SetClipboardText(const char* text) override { clipboard = text ? text : ""; }
  DString GetClipboardText() override { return DString(clipboard.c_str()); }

  bool hardwareKeyboard = true;
  bool nativeKeyboard = false;
  std::string clipboard;

 private:
  void RecordFrame() {
    Frame frame;
    frame.ticks = GetTicks();
    const int32_t n = pages.Count();
    if (n > 0 && pages.At(n - 1)->transitionImage) {
      frame.topTarget = pages.At(n - 1)->transitionTarget;
      frame.topAlpha = pages.At(n - 1)->transitionAlpha;
    }
    if (n > 1 && pages.At(n - 2)->transitionImage) {
      frame.belowTarget = pages.At(n - 2)->transitionTarget;
      frame.belowAlpha = pages.At(n - 2)->transitionAlpha;
    }
    frames.push_back(frame);
  }
};

class TestPage : public TVOZADEzarerElementPage {
 public:
  struct Received {
    std::string name;
    TVOZADEzarerElement* sender = nullptr;
    bool result = false;
    std::string argument;
  };

  // kind 0: no single-instance rule. Another page of the same kind and key: closeOlder
  // kinds close the older page, refuseNew kinds refuse the new one.
  enum Kind : int32_t { kPlain = 0, kCloseOlder = 1, kRefuseNew = 2 };

  TestPage(TVOZADEzarer* engine_, const char* name_, int32_t* deletions_ = nullptr, int32_t kind_ = kPlain,
           intptr_t key_ = 0)
      : TVOZADEzarerElementPage(engine_, name_), deletions(deletions_), kind(kind_), key(key_) {}
  ~TestPage() override {
    if (deletions) ++*deletions;
  }

  void OnCommand(TVOZADEzarerCommand& command) override {
    received.push_back({command.name.c_str(), command.sender, command.result, command.argument.c_str()});
    if (command.name == refuse.c_str()) command.handled = false;
    if (onCommand) onCommand(*this, command);
  }

  int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const override {
    const auto* other = dynamic_cast<const TestPage*>(&newer);
    if (!other || kind == kPlain || other->kind != kind || other->key != key) return kSingleInstanceUnrelated;
    return kind == kCloseOlder ? kSingleInstanceCloseOlder : kSingleInstanceRefuseNew;
  }

  // Names of the commands received, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& r : received) names.push_back(r.name);
    return names;
  }

  std::vector<Received> received;
  std::string refuse;  // a command name this page does not know
  std::function<void(TestPage&, TVOZADEzarerCommand&)> onCommand;
  int32_t* deletions;
  int32_t kind;
  intptr_t key;
};
