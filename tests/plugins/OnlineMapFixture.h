// The common ground of the online-map tests: a fresh ZarnPlugIn_Google for every test (its
// URL templates are process-wide state), a scratch folder that is the tile folder and the
// application-data folder, and one opened map.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PlugInHost.h"
#include "common/TempFolder.h"

class OnlineMapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVariables) {
      const char* value = std::getenv(v);
      saved_.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
      unsetenv(v);
    }
    ASSERT_FALSE(temp_.path().empty());
    folder_ = temp_.path();
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    // The URL templates are process-wide state of the module, and the dynamic loader does not
    // always unload a module on dlclose; so every test loads its own copy of the file (a new
    // file is a new instance), which is removed again once it is loaded.
    static int copies = 0;
    const std::string copy = "ZarnPlugIn_Google.test" + std::to_string(getpid()) + "_" + std::to_string(++copies) + ".so";
    const std::string bin = ondrel_test::ProgramFolder() + "/";
    std::error_code ec;
    std::filesystem::copy_file(bin + "ZarnPlugIn_Google.so", bin + copy,
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    module_ = std::make_unique<ondrel_test::PlugInModule>(copy);
    std::filesystem::remove(bin + copy, ec);
    ASSERT_TRUE(module_->Loaded()) << module_->Error();
    Exports().SetTempFolder(folder_.c_str());
  }

  void TearDown() override {
    CloseMap();
    module_.reset();
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].first) setenv(kVariables[i], saved_[i].second.c_str(), 1);
      else unsetenv(kVariables[i]);
    }
  }

  const ondrel_test::PlugInExports& Exports() const { return module_->Exports(); }
  const std::string& Folder() const { return folder_; }
  TInfoRaster* Info() { return &info_; }
  void* Progress() { return &progress_; }

  // Writes a file under the scratch folder (sub-folders made as needed); returns its path.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // Number of files in folder whose name starts with prefix.
  static int FilesIn(const std::string& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }

  // Opens the map file with the given HTTP service (closing the one open before).
  void OpenMap(const std::string& path, TServicioDescarga* http) {
    CloseMap();
    info_ = ondrel_test::MakeInfoRaster();
    info_.http = http;
    ondrel_test::TextSink error;
    ASSERT_TRUE(Exports().Abre_Raster(path.c_str(), &info_, error.Callback())) << error.Joined();
  }

  void CloseMap() {
    if (module_ && info_.handle) Exports().Cierra_Raster(&info_);
  }

  // Asks the open map for the zone x1..x2 starting at row y1; progress is handed through to
  // the HTTP service (by default a dummy that only the fake service sees).
  int32_t Zone(int32_t x1, int32_t x2, int32_t y1, ondrel_test::BitBuffer& buffer, ondrel_test::TextSink& error,
               void* progress = nullptr) {
    return Exports().Abre_Zona(&info_, x1, x2, y1, y1 + 256, 0, 0, buffer.Record(), error.Callback(),
                               progress ? progress : Progress());
  }

 private:
  static constexpr const char* kVariables[] = {"ONDREL_MAP_TEMPLATE_HOST", "ONDREL_MAP_DOWNLOAD_HOST", "TMPDIR",
                                               "XDG_CONFIG_HOME"};
  std::vector<std::pair<bool, std::string>> saved_;
  TempFolder temp_{"onlinemap"};
  std::string folder_;
  std::unique_ptr<ondrel_test::PlugInModule> module_;
  TInfoRaster info_ = ondrel_test::MakeInfoRaster();
  int progress_ = 0;
};
