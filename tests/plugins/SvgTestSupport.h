// Fixture for tests of ZarnPlugIn_SVG through the test host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "PlugInHost.h"

namespace ondrel_test {

using Bgra = std::array<int, 4>;

constexpr Bgra kClear{255, 255, 255, 0};  // pixels no shape touches

// The host records are packed, so their fields may be misaligned: assertions
// take copies instead of binding references to them.
template <class T>
T Val(T value) {
  return value;
}

class SvgPlugInTest : public ::testing::Test {
 protected:
  static PlugInModule& Module() {
    static PlugInModule module("ZarnPlugIn_SVG.so");
    return module;
  }
  const PlugInExports& X() { return Module().Exports(); }

  void SetUp() override { ASSERT_TRUE(Module().Loaded()) << Module().Error(); }

  void TearDown() override {
    if (HasFailure() && m_buffer && m_buffer->Width() > 0) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->test_suite_name()) + "_" + info->name() + ".pam";
      for (char& c : name) {
        if (c == '/') c = '_';
      }
      m_buffer->SaveAsPam(name);
    }
    if (m_info.handle != nullptr) X().Cierra_Raster(&m_info);
  }

  static std::string RmapOf(const std::string& block) {
    return "rmap:" + std::to_string(reinterpret_cast<uintptr_t>(block.data())) + "," +
           std::to_string(block.size());
  }

  // Opens `svg` from memory through "rmap:".
  bool Open(const std::string& svg, const char* params = nullptr) {
    m_svg = svg;
    return OpenSource(RmapOf(m_svg), params);
  }

  bool OpenSource(const std::string& source, const char* params = nullptr) {
    if (m_info.handle != nullptr) X().Cierra_Raster(&m_info);
    m_source = source;
    m_params = params != nullptr ? params : "";
    m_info = MakeInfoRaster(params != nullptr ? m_params.c_str() : nullptr);
    return X().Abre_Raster(m_source.c_str(), &m_info, m_errors.Callback());
  }

  int Zone(BitBuffer& buffer) {
    return X().Abre_Zona(&m_info, 0, m_info.width, 0, -m_info.height, 0, 0, buffer.Record(),
                         m_errors.Callback(), nullptr);
  }

  // Opens and renders `svg` into a fresh buffer; the result stays in Buffer().
  void Render(const std::string& svg, bool negativeStride = false, int32_t padding = 0) {
    ASSERT_TRUE(Open(svg)) << m_errors.Joined();
    m_buffer = std::make_unique<BitBuffer>(negativeStride, padding);
    ASSERT_EQ(Zone(*m_buffer), 1) << m_errors.Joined();
  }

  BitBuffer& Buffer() { return *m_buffer; }

  Bgra At(int32_t x, int32_t y) const {
    const uint8_t* p = m_buffer->Pixel(x, y);
    return Bgra{p[0], p[1], p[2], p[3]};
  }

  std::string m_svg;
  std::string m_source;
  std::string m_params;
  TInfoRaster m_info{};
  TextSink m_errors;
  std::unique_ptr<BitBuffer> m_buffer;
};

// An SVG document of the given size around `body`.
inline std::string Svg(int w, int h, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\">" + body + "</svg>";
}

}  // namespace ondrel_test
