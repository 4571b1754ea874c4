// Encoders and decoders of the bitmap file formats, on memory buffers. Internal to the bitmap
// file reader (DibIGformat.cpp); every decoder checks each size against the buffer and the
// bitmap limits and fails with a reason instead of reading out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DString.h"
#include "DibIG.h"

namespace bitmapcodecs {

// Picture size and depth as the decoder would create it (height negative for top-down).
struct Cabecera {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
};

bool DecodePng(const uint8_t* data, size_t size, TDibIG& out, DString* error);
bool EncodePng(const TDibIG& dib, std::vector<uint8_t>& out, DString* error);
bool HeaderPng(const uint8_t* data, size_t size, Cabecera& header, DString* error);

bool DecodeJpeg(const uint8_t* data, size_t size, TDibIG& out, DString* error);
bool EncodeJpeg(const TDibIG& dib, int quality, std::vector<uint8_t>& out, DString* error);
// Reads the markers up to the first scan with the decoder's own parser and applies the
// decoder's checks (size limits, pixels the file size can carry, colour space), so that a
// header accepted here is one the decoder starts on.
bool HeaderJpeg(const uint8_t* data, size_t size, Cabecera& header, DString* error);
// Reads more of the file into buffer (at most capacity bytes); 0 at the end or on failure.
typedef size_t (*JpegReader)(void* context, uint8_t* buffer, size_t capacity);
// The same from a file read in chunks; fileSize is the whole file's size.
bool HeaderJpegStream(JpegReader read, void* context, uint64_t fileSize, Cabecera& header, DString* error);

bool DecodeBmp(const uint8_t* data, size_t size, TDibIG& out, DString* error);
bool EncodeBmp(const TDibIG& dib, std::vector<uint8_t>& out, DString* error);
bool HeaderBmp(const uint8_t* data, size_t size, Cabecera& header, DString* error);

bool DecodeCbmp(const uint8_t* data, size_t size, TDibIG& out, DString* error);
bool EncodeCbmp(const TDibIG& dib, std::vector<uint8_t>& out, DString* error);
bool HeaderCbmp(const uint8_t* data, size_t size, Cabecera& header, DString* error);

}  // namespace bitmapcodecs
