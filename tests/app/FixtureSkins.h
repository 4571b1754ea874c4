// The skins of tests/fixtures/app/skins for the application tests. A private skins folder
// links the program's base and default skins and every fixture skin; Use switches the running
// program to one of them as a theme change does (the skin is loaded again, the top page
// reloads).
//
//   FixtureSkins skins;
//   driver.Run("", [&skins](AppDriver& d) {
//     ASSERT_TRUE(skins.Use(d, "nightdarkness"));
//     ...
//   });
//
// or, for a test that runs on one fixture skin from the start:
//
//   RunOnFixtureSkin("nightdarkness", [](AppDriver& d) { ... });
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "AppDriver.h"
#include "OndrelAppWinCE.h"
#include "common/TempFolder.h"
#include "window/VOZADEzarerWinCE.h"

class FixtureSkins {
 public:
  FixtureSkins() {
    const std::string program = std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/skins/";
    for (const char* skin : {"base", "default"}) Link(program + skin, skin);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ONDREL_FIXTURES) + "/app/skins", error))
      if (entry.is_directory()) Link(entry.path().string(), entry.path().filename().string());
  }

  // Loads the skin named skin from the private folder; whether it loaded.
  bool Use(AppDriver& d, const char* skin) {
    d.UI()->skinsPath = folder_.path().c_str();
    d.UI()->configuration.skinName = skin;
    return d.App()->ApplyUITheme() && d.UI()->configuration.skinName == skin;
  }

 private:
  void Link(const std::string& target, const std::string& name) {
    if (::symlink(target.c_str(), (folder_ / name).c_str()) != 0) ADD_FAILURE() << "cannot link " << target;
  }
  TempFolder folder_{"skins"};
};

// Runs body once the main page is up and the fixture skin named skin is loaded.
inline void RunOnFixtureSkin(const char* skin, const std::function<void(AppDriver&)>& body) {
  FixtureSkins skins;
  AppDriver driver;
  driver.Run("", [&skins, skin, &body](AppDriver& d) {
    ASSERT_TRUE(skins.Use(d, skin));
    body(d);
  });
}
