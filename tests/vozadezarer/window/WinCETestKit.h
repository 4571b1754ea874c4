// WinCETestKit: the desktop-window engine on the offscreen backend, for tests.
//
//   WinCETest fixture: starts the offscreen backend (1920 x 1080 screen, virtual clock at 0)
//   in SetUp and shuts it down in TearDown; Make() builds the engine with the constructor's
//   arguments (defaults: mode 1, zoom 1, nothing fixed, no placement, no splash).
//
//   WinCEEngine counts its ticks; RecordingPage (a TestPage) records drops and answers them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "kit/TestEngine.h"
#include "window/VOZADEzarerWinCE.h"
#include "offscreen/OffscreenBackend.h"

class WinCEEngine : public TVOZADEzarerWinCE {
 public:
  using TVOZADEzarerWinCE::TVOZADEzarerWinCE;
  void OnTimer() override {
    ticks++;
    TVOZADEzarerWinCE::OnTimer();
  }
  int32_t ticks = 0;
};

// A page that records what is dragged over or dropped on it and accepts it when told to.
class RecordingPage : public TestPage {
 public:
  struct Drop {
    int32_t x;
    int32_t y;
    std::vector<std::string> files;
    std::string text;
    bool isDrop;
  };
  RecordingPage(TVOZADEzarer* engine_, const char* name_) : TestPage(engine_, name_) {}
  bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                  bool isDrop) override {
    Drop drop{x, y, {}, text.c_str(), isDrop};
    if (files)
      for (int32_t i = 0; i < files->Count(); i++) drop.files.push_back(files->At(i)->c_str());
    drops.push_back(drop);
    return accept;
  }
  std::vector<Drop> drops;
  bool accept = true;
};

struct WinCEArgs {
  int32_t mode = 1;
  float zoom = 1.0f;
  int32_t fixedWidth = 0;
  int32_t fixedHeight = 0;
  int32_t x = -1;
  int32_t y = -1;
  int32_t keyboardKind = 0;
  std::string placement;
  std::string splash;
};

class WinCETest : public ::testing::Test {
 protected:
  void SetUp() override {
    off = PlatformStartOffscreen();
    ASSERT_NE(off, nullptr);
  }
  void TearDown() override {
    if (engine) engine->pages.Clear(false);
    pages.clear();
    engine.reset();
    PlatformShutdown();
  }

  WinCEEngine& Make(const WinCEArgs& args = WinCEArgs()) {
    engine = std::make_unique<WinCEEngine>(nullptr, "ZARNTARVOMAINW", "Ondrel", args.mode, args.zoom,
                                           args.fixedWidth, args.fixedHeight, args.x, args.y, args.keyboardKind,
                                           args.placement.c_str(), args.splash.c_str());
    return *engine;
  }

  // Takes and dispatches every message that is waiting now (the clock does not move).
  void Pump() {
    TMsg msg;
    while (PeekMessage(msg, true) && msg.message != WM_QUIT) DispatchMessage(msg);
  }

  // A page shown without waiting; the fixture deletes it after the engine.
  RecordingPage* Show(const char* name) {
    pages.push_back(std::make_unique<RecordingPage>(engine.get(), name));
    RecordingPage* page = pages.back().get();
    page->openerOwned = true;
    engine->ShowPage(page);
    return page;
  }

  TOffscreenBackend* off = nullptr;
  std::vector<std::unique_ptr<RecordingPage>> pages;  // destroyed after the engine (declared first)
  std::unique_ptr<WinCEEngine> engine;
};
