// Writes a frame read back from a backend (B, G, R, A bytes, top row first) as an opaque
// picture, for a person to look at beside the test; reads one pixel of it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DibIGformat.h"
#include "offscreen/OffscreenBackend.h"

// False when the frame is empty.
inline bool SaveFramePicture(const std::string& file, const std::vector<uint8_t>& frame, int32_t width,
                             int32_t height) {
  TDibIGformat picture;
  if (width <= 0 || height <= 0 || !picture.Create(width, -height, 32)) return false;
  for (int32_t y = 0; y < height; y++)
    std::memcpy(picture.GetPixels() + static_cast<size_t>(y) * picture.GetRowSize(),
                &frame[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4);
  for (int32_t i = 0; i < width * height; i++) picture.GetPixels()[i * 4 + 3] = 255;
  picture.Guarda(TStringNomFitx(file.c_str()));
  return true;
}

// The offscreen backend's last frame.
inline bool SaveFramePicture(const std::string& file, const TOffscreenBackend& off) {
  return SaveFramePicture(file, off.FramePixels(), off.FrameWidth(), off.FrameHeight());
}

// The colour (0xRRGGBB) of the offscreen backend's last frame at x, y; 0 outside the frame.
inline uint32_t FrameRgb(const TOffscreenBackend& off, int32_t x, int32_t y) {
  const std::vector<uint8_t>& px = off.FramePixels();
  if (x < 0 || y < 0 || x >= off.FrameWidth() || y >= off.FrameHeight()) return 0;
  const size_t at = (static_cast<size_t>(y) * off.FrameWidth() + x) * 4;
  if (at + 2 >= px.size()) return 0;
  return (static_cast<uint32_t>(px[at + 2]) << 16) | (static_cast<uint32_t>(px[at + 1]) << 8) | px[at];
}

// The colours of the offscreen backend's last frame, row by row from the top.
inline std::vector<uint32_t> FrameColours(const TOffscreenBackend& off) {
  std::vector<uint32_t> colours;
  for (int32_t y = 0; y < off.FrameHeight(); y++)
    for (int32_t x = 0; x < off.FrameWidth(); x++) colours.push_back(FrameRgb(off, x, y));
  return colours;
}

// The sum of the red, green and blue of a colour (0 black, 765 white).
inline int32_t RgbSum(uint32_t rgb) { return static_cast<int32_t>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)); }
