// Folder walks: the entries of a folder that match a pattern (TIteradorFitx), and a
// recursive search for files of one extension (Find_ExtFiles_Rec).
//
// Both return their entries sorted by name (TStringNomFitx's order: ASCII case ignored,
// then bytes), so that results never depend on the order of the file system. Folder and
// name matching follow the Windows habit: the folder is resolved without regard to case,
// and patterns match names without regard to ASCII case.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"

// Whether name matches a pattern of '*' (any run of characters) and '?' (one byte), ASCII
// case ignored. "*.*" matches every name, also names without a '.'.
bool Coincide_Patron_Fitx(const char* name, const char* pattern);

// The entries of one folder that match a pattern, one at a time:
//
//   TIteradorFitx it;
//   if (it.Inicia("SKINS\\*"))
//     while (it.Siguiente()) { it.Nombre(); it.Path(); it.EsCarpeta(); }
//
// The pattern is a folder, a separator and a name pattern ("folder/tempuiedm*",
// "folder\*.cskin"); without a separator the current folder is read. "." and ".." are never
// listed. Inicia reads the whole folder at once; later changes to the folder are not seen.
class TIteradorFitx {
 public:
  TIteradorFitx() = default;
  explicit TIteradorFitx(const TStringNomFitx& pattern) { Inicia(pattern); }

  // Reads the folder of pattern; false when the folder cannot be read (then there are no
  // entries). The position is before the first entry.
  bool Inicia(const TStringNomFitx& pattern);
  // Moves to the next entry; false after the last one.
  bool Siguiente();

  // The current entry (valid after Siguiente returned true).
  const DString& Nombre() const;     // the name with its extension
  TStringNomFitx Path() const;       // the folder as given in the pattern, '/', the name
  bool EsCarpeta() const;
  int64_t Tamanyo() const;           // bytes (0 for folders)

  int32_t Count() const { return static_cast<int32_t>(entradas.size()); }

 private:
  struct Entrada {
    DString nombre;
    bool carpeta = false;
    int64_t tamanyo = 0;
  };
  DString carpeta;  // as written in the pattern
  std::vector<Entrada> entradas;
  int32_t actual = -1;
};

// Adds to files the path of every file below folder (recursively, sub-folders included at
// any depth) whose extension is ext ("bmp", ".bmp" or "*.bmp"; ASCII case ignored; an empty
// ext or "*" takes every file). Paths are folder, '/', and the relative path. The added
// entries are sorted by path. Symbolic links to folders are not followed. False when folder
// cannot be read.
bool Find_ExtFiles_Rec(const TStringNomFitx& folder, const char* ext, VectorS<TStringNomFitx>& files);
