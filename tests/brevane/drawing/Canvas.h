// A drawing context painting into a bitmap filled with one colour, for the pixel tests of the
// drawing context and of the drawing objects; a failing test leaves the picture as
// <test name>_actual.png in the working folder. Also a text measure of fixed metrics (each
// character 0.5 x size wide, a line size high) and a draw callback that records the texts,
// installed for a test's life.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DibIGformat.h"
#include "IDC.h"

namespace drawing_test {

constexpr uint32_t kBlackBGRA = 0xFF000000u;

// The colour part (B, G, R) of a pixel word.
inline uint32_t Rgb(uint32_t bgra) { return bgra & 0x00FFFFFFu; }
// A TColorIG's pixel word with full alpha.
inline uint32_t Word(TColorIG c) { return c.ToBGRA() | 0xFF000000u; }

struct DrawnText {
  std::string text;
  TRectIG rect;
  int32_t flags;
  TColorIG colour;
  int32_t size;
  bool bold;
};

// Texts drawn while a TextCapture lives (process-wide, as the callbacks are).
inline std::vector<DrawnText>& Drawn() {
  static std::vector<DrawnText> drawn;
  return drawn;
}

class TextCapture {
 public:
  TextCapture() {
    Drawn().clear();
    IDC::SetFontFunctionCallbacks(&Draw, &Measure, nullptr, nullptr, this);
  }
  ~TextCapture() { IDC::SetFontFunctionCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr); }
  TextCapture(const TextCapture&) = delete;
  TextCapture& operator=(const TextCapture&) = delete;

  // The texts drawn so far, in order.
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const DrawnText& t : Drawn()) out.push_back(t.text);
    return out;
  }

 private:
  static bool Draw(void*, IDC*, TColorIG colour, const TColorIG*, const DString& text, const TRectIG& rect,
                   int32_t flags, int32_t size, int32_t, int32_t, int32_t, bool bold) {
    Drawn().push_back({text.c_str(), rect, flags, colour, size, bold});
    return true;
  }
  static void Measure(void*, int32_t* width, int32_t* height, const DString& text, int32_t, int32_t size, int32_t,
                      bool) {
    *width = static_cast<int32_t>(std::string(text.c_str()).size()) * size / 2;
    *height = size;
  }
};

class Canvas : public ::testing::Test {
 protected:
  void Start(int32_t w, int32_t h, TColorIG background = TColorIG(0u)) {
    if (dc.IsPainting()) dc.EndPaintDBuffer();
    ASSERT_TRUE(bmp.Create(w, -h, 32));
    bmp.Fill(background, 255);
    dc.fAncho = static_cast<float>(w);
    dc.fAlto = static_cast<float>(h);
    ASSERT_TRUE(dc.BeginPaintDBuffer(&bmp));
  }
  void SetUp() override { Start(64, 64); }
  void TearDown() override {
    if (dc.IsPainting()) dc.EndPaintDBuffer();
    if (HasFailure()) {
      const std::string name =
          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_actual.png";
      bmp.Guarda(TStringNomFitx(name.c_str()));
    }
  }
  uint32_t At(int32_t x, int32_t y) const { return bmp.GetPixelBGRA(x, y); }
  // The red channel of a pixel (tests draw in pure colours).
  int Red(int32_t x, int32_t y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
  // Pixels whose colour differs from the background word.
  int CountNot(uint32_t word, const TRectIG& r) const {
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (At(x, y) != word) ++n;
    return n;
  }

  TDibIGformat bmp;
  IDC dc;
};

}  // namespace drawing_test
