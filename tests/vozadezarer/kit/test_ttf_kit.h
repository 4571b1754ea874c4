// Shared by the TrueType renderer tests: the fonts folder beside the test program, a scratch
// folder of font files, and a white bitmap to draw into with its ink measured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "DibIG.h"
#include "DibIGformat.h"
#include "text/FontRendererTTF.h"
#include "IDC.h"
#include "NomFitx.h"

namespace ttf_kit {

inline std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  const std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// The extra fonts folder the build assembles beside the program.
inline std::string FontsFolder() { return ProgramFolder() + "/fonts"; }
inline std::string SansRegular() { return FontsFolder() + "/LiberationSans-Regular.ttf"; }

// A scratch folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("ondrel_ttf_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Path(const std::string& relative = "") const { return (root_ / relative).string(); }
  // Copies a file of the fonts folder into the scratch folder under another name.
  void CopyFont(const std::string& from, const std::string& to) const {
    std::filesystem::create_directories((root_ / to).parent_path());
    std::filesystem::copy_file(FontsFolder() + "/" + from, root_ / to,
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path root_;
};

// A 32-bit white canvas with a drawing context painting into it.
class Canvas {
 public:
  Canvas(int32_t width, int32_t height) {
    bitmap.Create(width, -height, 32);
    bitmap.Fill(TColoresIG::F_White, 255);
    dc.BeginPaintDBuffer(&bitmap);
  }
  ~Canvas() { dc.EndPaintDBuffer(); }

  bool IsInk(int32_t x, int32_t y) const { return (bitmap.GetPixelBGRA(x, y) & 0xFFFFFF) != 0xFFFFFF; }
  // The bounding box of every non-white pixel (empty when none).
  TRectIG InkBox() const { return InkBoxIn(TRectIG(0, 0, bitmap.GetWidth(), bitmap.GetAbsHeight())); }
  TRectIG InkBoxIn(const TRectIG& area) const {
    TRectIG box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int32_t y = area.top; y < area.bottom; y++)
      for (int32_t x = area.left; x < area.right; x++)
        if (IsInk(x, y)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box.left == INT32_MAX ? TRectIG() : box;
  }
  int32_t CountPixels(uint32_t rgb) const {
    int32_t n = 0;
    for (int32_t y = 0; y < bitmap.GetAbsHeight(); y++)
      for (int32_t x = 0; x < bitmap.GetWidth(); x++)
        if ((bitmap.GetPixelBGRA(x, y) & 0xFFFFFF) == rgb) n++;
    return n;
  }
  // For a failing pixel test: the picture beside the test output.
  void Save(const std::string& name) {
    bitmap.Guarda(TStringNomFitx((::testing::TempDir() + name + ".png").c_str()));
  }

  TDibIGformat bitmap;
  IDC dc;
};

}  // namespace ttf_kit
