// Build tool: renders the skins' SVG images to PNG with the program's own SVG reader.
//
//   svg_to_png [--cbmp | --bmp] <plug-in folder> <output folder> <file.svg>...
//
// Every file.svg becomes <output folder>/file.png (with --cbmp: the compiled bitmap
// file.cbmp; with --bmp: the bitmap file.bmp) at the picture's own size, 32 bits with alpha. The SVG plug-in module is loaded from the plug-in folder. Exit code 0 when every
// picture was written, 1 otherwise (the reason goes to standard error).
#include <cstdio>
#include <cstring>

#include "DString.h"
#include "DibIGformat.h"
#include "NomFitx.h"

int main(int argc, char** argv) {
  const char* extension = "png";
  if (argc > 1 && (std::strcmp(argv[1], "--cbmp") == 0 || std::strcmp(argv[1], "--bmp") == 0)) {
    extension = argv[1] + 2;
    argv++;
    argc--;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s [--cbmp | --bmp] <plug-in folder> <output folder> <file.svg>...\n", argv[0]);
    return 1;
  }
  TDibIGformat::SetPlugInFolder(argv[1]);
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    TStringNomFitx source(argv[i]);
    TDibIGformat picture;
    DString error;
    if (!picture.Lee(source, &error)) {
      std::fprintf(stderr, "svg_to_png: %s: %s\n", argv[i], error.c_str());
      ++failures;
      continue;
    }
    TStringNomFitx target;
    target.Set_Path_y_Fitx(argv[2], source.nom_fitx_ext());
    target.Cambia_Ext(extension);
    if (!picture.Guarda(target, &error)) {
      std::fprintf(stderr, "svg_to_png: %s: %s\n", target.c_str(), error.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
