// Build tool: packs files into the program's resource pack (the skin archive format under
// the name "res.res"). Each file becomes a member under its own file name.
//   pack_res <archive> <file>...
#include <cstdio>

#include "Archive.h"
#include "DString.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pack_res <archive> <file>...\n");
    return 2;
  }
  TArchivoMultipleWrite archive;
  DString error;
  if (!archive.Create(argv[1], &error)) {
    std::fprintf(stderr, "pack_res: %s\n", error.c_str());
    return 1;
  }
  for (int i = 2; i < argc; i++) {
    if (!archive.AddFile(argv[i], nullptr, &error)) {
      std::fprintf(stderr, "pack_res: %s\n", error.c_str());
      return 1;
    }
  }
  if (!archive.CloseCreate(&error)) {
    std::fprintf(stderr, "pack_res: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
