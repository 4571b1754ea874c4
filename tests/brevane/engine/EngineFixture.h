// A started engine for tests: the application-data folder in a temporary folder, the demo
// data from the source tree, the test thread as the user-interface thread, a clean journal
// and configuration store.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../common/TempFolder.h"
#include "Config.h"
#include "Services.h"
#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/Journal.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldXdg_ = old ? old : "";
    hadXdg_ = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    TThreadUMB::SetMainThreadNow();
    TConfigStore::Global().Clear();
    TEngineJournal::Global().Clear();
    TEngineJournal::Global().SetDetail(0);
    engine_.reset(new TVelmoraEngineInterface());
    engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  }
  void TearDown() override {
    engine_.reset();
    // Notices the engine posted for the next beat (an arrival, a refused place) die with it.
    TBasePostExecute::DropPending();
    if (hadXdg_)
      ::setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }

  // Inicializa0, 1 and 2 on the demo data; fails the test when one fails.
  void Arranca() {
    engine_->Inicializa0();
    DString error;
    ASSERT_TRUE(engine_->Inicializa1(error)) << error.c_str();
    ASSERT_TRUE(engine_->Inicializa2(error)) << error.c_str();
  }

  // The application-data folder ("<temp>/ondrel").
  std::string AppData() const { return home_.path() + "/ondrel"; }

  // A copy of the demo data in a temporary folder, for tests that break a file.
  std::string CopiaDatos(TempFolder& folder) const {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(ONDREL_ENGINE_DATA))
      if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(folder.path()) / e.path().filename());
    return folder.path();
  }
  static void Escribe(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
  }
  static bool Journal(const char* text) { return TEngineJournal::Global().Contains(text); }

  TempFolder home_{"engine"};
  std::unique_ptr<TVelmoraEngineInterface> engine_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};
