// AtEachWindowSize: runs the program once per window size, each run a fresh AppDriver whose
// window's client area has that size, with the size's name ("480x800") traced on every
// failure inside the run.
//
//   AtEachWindowSize({{320, 240}, {480, 800}}, [](AppDriver& d, const WindowSize& size) {
//     EXPECT_LE(On(button).r, size.width);             // once the main page is up
//   });
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "AppDriver.h"

struct WindowSize {
  int32_t width;
  int32_t height;
  // "<width>x<height>", for traces and file names.
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// For each size: a new driver in a window of that size, its name traced, then Run with
// onMainPage (the size it runs at handed along).
inline void AtEachWindowSize(std::initializer_list<WindowSize> sizes,
                             const std::function<void(AppDriver&, const WindowSize&)>& onMainPage) {
  for (const WindowSize& size : sizes) {
    SCOPED_TRACE(size.Name());
    AppDriver driver;
    driver.SetWindowSize(size.width, size.height);
    driver.Run("", [&](AppDriver& d) { onMainPage(d, size); });
  }
}
