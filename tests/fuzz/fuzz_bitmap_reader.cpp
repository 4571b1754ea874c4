// Fuzz target: the bitmap readers (png, jpg, bmp and the skins' compiled cbmp) on arbitrary
// bytes through TDibIGformat's memory reader, the format chosen by the file's signature (by
// the input's length when it has none, so that every decoder also sees foreign bytes). The
// header reader must agree with the decoder on the size it announces, and every picture
// read must write and read back as a compiled bitmap of the same size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BitmapCodecs.h"
#include "DibIGformat.h"

namespace {

enum Format { kPng, kJpg, kBmp, kCbmp };

Format Detect(const uint8_t* data, size_t size) {
  static const uint8_t kPngMark[4] = {0x89, 'P', 'N', 'G'};
  if (size >= 4 && std::memcmp(data, kPngMark, 4) == 0) return kPng;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return kJpg;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return kBmp;
  if (size >= 4 && std::memcmp(data, "CBMP", 4) == 0) return kCbmp;
  return static_cast<Format>(size % 4);
}

bool Header(Format f, const uint8_t* data, size_t size, bitmapcodecs::Cabecera& header) {
  DString error;
  switch (f) {
    case kPng: return bitmapcodecs::HeaderPng(data, size, header, &error);
    case kJpg: return bitmapcodecs::HeaderJpeg(data, size, header, &error);
    case kBmp: return bitmapcodecs::HeaderBmp(data, size, header, &error);
    case kCbmp: return bitmapcodecs::HeaderCbmp(data, size, header, &error);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kExtensions[4] = {"png", "jpg", "bmp", "cbmp"};
  const Format f = Detect(data, size);
  TDibIGformat dib;
  DString error;
  const bool read = dib.LeeMemoria(data, static_cast<int64_t>(size), kExtensions[f], &error);
  bitmapcodecs::Cabecera header;
  const bool headed = Header(f, data, size, header);
  if (!read) return 0;
  if (!dib.IsValid() || dib.GetWidth() < 1 || dib.GetAbsHeight() < 1) __builtin_trap();
  if (headed && (header.width != dib.GetWidth() || header.height != dib.GetHeight())) __builtin_trap();

  std::vector<uint8_t> compiled;
  if (!bitmapcodecs::EncodeCbmp(dib, compiled, &error)) return 0;
  TDibIG again;
  if (!bitmapcodecs::DecodeCbmp(compiled.data(), compiled.size(), again, &error)) __builtin_trap();
  if (again.GetWidth() != dib.GetWidth() || again.GetAbsHeight() != dib.GetAbsHeight()) __builtin_trap();
  return 0;
}
