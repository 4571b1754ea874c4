// Picture and text files the viewer tests write: PNGs of a size, hostile files of each kind.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "DibIGformat.h"
#include "NomFitx.h"

// A PNG of width x height (24 bits, a two-colour pattern) at path; true when written.
inline bool WritePng(const std::string& path, int32_t width, int32_t height, int32_t bits = 24) {
  TDibIGformat picture;
  if (!picture.Create(width, height, bits)) return false;
  for (int32_t y = 0; y < height && y < 64; y++)
    for (int32_t x = 0; x < width && x < 64; x++) picture.SetPixel(x, y, (x + y) % 2 ? 0x0000FF : 0xFF0000);
  return picture.Guarda(TStringNomFitx(path.c_str()));
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
