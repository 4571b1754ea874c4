// TDibIGformat: a TDibIG that reads and writes bitmap files, the format chosen by the file's
// extension (ASCII case ignored):
//   png          read: any PNG (palette, grey, 16-bit channels, interlace) as 32 bits when it
//                has transparency, else 24 bits; write: 8 bits as grey, 24 as RGB, 16 and 32
//                as RGBA (a premultiplied bitmap is written un-premultiplied).
//   jpg, jpeg    read: as 24 bits (grey pictures too); write: 24-bit quality 90, alpha dropped.
//   bmp          read: uncompressed 24 and 32 bits, 8 bits with a palette (as 24 bits), either
//                row order; write: 24 bits, or 32 bits for 32 and 16-bit bitmaps.
//   cbmp         the compiled bitmap of the skins, see below; written 32-bit BGRA.
//   svg          read only, rendered by the SVG plug-in ZarnPlugIn_SVG.so from the program's
//                folder at the picture's own size, as 32 bits.
// Files are read and written through the file object, so members of ".cskin" archives read
// like files.
//
// The compiled bitmap ".cbmp" (little-endian):
//   offset 0  4 bytes  magic "CBMP"
//          4  uint16   version (1)
//          6  uint16   bits per pixel (32)
//          8  int32    width (1 or more)
//         12  int32    height (1 or more, absolute)
//         16  uint8    row direction: 0 top-down, 1 bottom-up
//         17  3 bytes  0
//         20           width x height x 4 bytes: B, G, R, A straight alpha, rows in the
//                      stated direction
// The reader checks every field and that the file holds exactly the pixel bytes announced.
#pragma once

#include <cstdint>

#include "DString.h"
#include "DibIG.h"
#include "NomFitx.h"

class TMonitorProc;

class TDibIGformat : public TDibIG {
 public:
  TDibIGformat() = default;
  ~TDibIGformat() override = default;

  // Reads the file into this bitmap (any previous picture is replaced; on failure the bitmap
  // is left empty). False with a reason in error: the file cannot be opened, is corrupt or
  // truncated, has absurd dimensions, or its extension is unknown ("Unknown bitmap file
  // extension: " and the extension).
  bool Lee(const TStringNomFitx& file, DString* error = nullptr, TMonitorProc* monitor = nullptr);
  // Writes this bitmap to the file in the format of its extension (svg is not written).
  // The file is written through a temporary and replaces the old one only when complete.
  bool Guarda(const TStringNomFitx& file, DString* error = nullptr, TMonitorProc* monitor = nullptr) const;
  // Reads the picture from memory; ext names the format as a file extension would.
  bool LeeMemoria(const uint8_t* data, int64_t size, const char* ext, DString* error = nullptr);

  // Reads only the header of a png, jpg, bmp or cbmp file (svg: its size attributes): width,
  // signed height as the reader would store it and bits per pixel (null to skip). On failure
  // the outputs are left as they were and false is returned.
  static bool Lee_Cabecera_File(const TStringNomFitx& file, int32_t& width, int32_t& height,
                                int32_t* bits = nullptr, DString* error = nullptr);

  // File name of the SVG plug-in module, looked up beside the running program.
  static constexpr const char* kSvgPlugInName = "ZarnPlugIn_SVG.so";
  // The folder where the SVG plug-in is looked up (empty: the program's folder). Tests point
  // it elsewhere to check the behaviour without the module.
  static void SetPlugInFolder(const char* folder);
};

// The compiled bitmap's header size and version.
constexpr int32_t CBMP_HEADER_SIZE = 20;
constexpr uint16_t CBMP_VERSION = 1;
