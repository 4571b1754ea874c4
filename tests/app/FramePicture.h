// Writes a frame read back from a backend (B, G, R, A bytes, top row first) as an opaque
// picture, for a person to look at beside the test.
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
