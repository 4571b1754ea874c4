/*
 * Lists folders in two ways: an iterator over the entries of one folder that match a wildcard
 * pattern, and a recursive search for files by extension. Both read folders through the same
 * helper, which resolves symbolic links and works on system paths, while results are built from
 * the program's own paths. Everything is read and sorted before the caller sees the first result,
 * so later changes on disk do not affect a listing already made.
 */
#include "FileWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "TextHelpers.h"

namespace {

bool FileWalkEsSeparador(char c) { return c == '/' || c == '\\'; }

// Compares as file names rather than plain strings, so both kinds of listing follow the ordering
// of TStringNomFitx.
bool MenorNombre(const DString& a, const DString& b) { return TStringNomFitx(a) < TStringNomFitx(b); }

// Position of the last separator of text, -1 when there is none.
int UltimoSeparador(const char* text) {
  // Either kind of slash counts: "a/b\c" gives 3.
  int last = -1;
  for (int i = 0; text[i]; i++)
    if (FileWalkEsSeparador(text[i])) last = i;
  return last;
}

TStringNomFitx Une(const char* folder, const char* name) {
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder, name);
  return path;
}

// Entries of a folder (given as a system path), "." and ".." left out.
struct TEntradaDir {
  std::string nombre;
  bool carpeta = false;
  bool enlaceCarpeta = false;  // a symbolic link that leads to a folder
  int64_t tamanyo = 0;
};

// Appends the entries in the order the system returns them, which is unspecified, so callers sort.
// False only when the folder cannot be opened.
bool LeeCarpeta(const std::string& systemFolder, std::vector<TEntradaDir>& out) {
  DIR* dir = ::opendir(systemFolder.empty() ? "." : systemFolder.c_str());
  if (!dir) return false;
  // Avoids doubling the slash of "/". For an empty folder the names stay bare and resolve against
  // the current directory, matching the "." opened above.
  const std::string base = systemFolder.empty() ? std::string() : systemFolder + (systemFolder.back() == '/' ? "" : "/");
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    TEntradaDir entrada;
    entrada.nombre = e->d_name;
    const std::string full = base + e->d_name;
    struct stat st;
    // An entry can vanish between readdir and lstat; it is skipped without failing the listing.
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      struct stat target;
      if (::stat(full.c_str(), &target) != 0) continue;  // a dangling link is no entry
      entrada.carpeta = S_ISDIR(target.st_mode);
      entrada.enlaceCarpeta = entrada.carpeta;
      // From here the link is described by what it leads to, so the size is the target's and not
      // the link's.
      st = target;
    } else {
      entrada.carpeta = S_ISDIR(st.st_mode);
    }
    entrada.tamanyo = entrada.carpeta ? 0 : static_cast<int64_t>(st.st_size);
    out.push_back(std::move(entrada));
  }
  ::closedir(dir);
  return true;
}

// Carries two parallel paths down the tree: systemFolder to open folders and folder to build the
// results. The result of the recursive calls is ignored, so an unreadable subfolder is skipped and
// only the starting folder can make the search fail.
bool BuscaRec(const std::string& systemFolder, const DString& folder, const DString& ext, bool all,
              std::vector<DString>& found, int depth) {
  std::vector<TEntradaDir> entradas;
  if (!LeeCarpeta(systemFolder, entradas)) return false;
  for (const TEntradaDir& e : entradas) {
    const TStringNomFitx path = Une(folder, e.nombre.c_str());
    if (e.carpeta) {
      // Links to folders could lead back up the tree; depth bounds what remains.
      if (!e.enlaceCarpeta && depth < 64)
        BuscaRec(systemFolder.empty() ? e.nombre : systemFolder + "/" + e.nombre, path, ext, all, found, depth + 1);
      // Folders are never results themselves, even when their name ends in the extension.
      continue;
    }
    if (all || path.es_extension(ext)) found.push_back(path);
  }
  return true;
}

}  // namespace

// '*' stands for any run of characters, an empty one included, and '?' for exactly one byte. ASCII
// case is ignored.
bool Coincide_Patron_Fitx(const char* name, const char* pattern) {
  if (!name || !pattern) return false;
  // Matches names without a dot as well, such as "README", which the general loop would refuse.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  // Greedy match with one backtrack point (the last '*'), linear in practice.
  const char* n = name;
  const char* p = pattern;
  const char* star = nullptr;
  const char* retry = nullptr;
  while (*n) {
    if (*p == '*') {
      // The star first matches nothing; retry remembers where its run would begin to grow.
      star = p++;
      retry = n;
    } else if (*p == '?' || (*p && LowerAscii(*p) == LowerAscii(*n))) {
      p++;
      n++;
    } else if (star) {
      // After a mismatch the last star takes one more character and matching resumes behind it.
      // With "a*c" and "abcc" it grows over "b", then over the first "c", so that the pattern's
      // "c" meets the end of the name.
      p = star + 1;
      n = ++retry;
    } else {
      return false;
    }
  }
  while (*p == '*') p++;
  // Any pattern left over apart from stars means the name was too short.
  return *p == 0;
}

bool TIteradorFitx::Inicia(const TStringNomFitx& pattern) {
  entradas.clear();
  // Before the first entry: Siguiente must be called once to reach it.
  actual = -1;
  const int sep = UltimoSeparador(pattern.c_str());
  DString namePattern;
  if (sep < 0) {
    carpeta = "";
    namePattern = pattern;
  } else {
    // The root keeps its separator: "/*" lists "/".
    carpeta = pattern.SubString(0, sep == 0 ? 1 : sep);
    namePattern = pattern.SubString(sep + 1);
  }
  std::vector<TEntradaDir> leidas;
  const std::string systemFolder = carpeta.IsEmpty() ? std::string() : std::string(Path_Sistema(carpeta).c_str());
  if (!LeeCarpeta(systemFolder, leidas)) return false;
  for (const TEntradaDir& e : leidas) {
    if (!Coincide_Patron_Fitx(e.nombre.c_str(), namePattern)) continue;
    Entrada entrada;
    entrada.nombre = e.nombre.c_str();
    entrada.carpeta = e.carpeta;
    entrada.tamanyo = e.tamanyo;
    entradas.push_back(entrada);
  }
  std::sort(entradas.begin(), entradas.end(),
            [](const Entrada& a, const Entrada& b) { return MenorNombre(a.nombre, b.nombre); });
  return true;
}

bool TIteradorFitx::Siguiente() {
  if (actual + 1 >= static_cast<int32_t>(entradas.size())) {
    // Parks just past the end, so the accessors report no entry and further calls keep returning
    // false.
    actual = static_cast<int32_t>(entradas.size());
    return false;
  }
  actual++;
  return true;
}

// The reference points into the entry list and is valid until the next Inicia. Off an entry it
// refers to a shared empty string.
const DString& TIteradorFitx::Nombre() const {
  static const DString vacio;
  if (actual < 0 || actual >= static_cast<int32_t>(entradas.size())) return vacio;
  return entradas[static_cast<size_t>(actual)].nombre;
}

TStringNomFitx TIteradorFitx::Path() const { return Une(carpeta, Nombre()); }

bool TIteradorFitx::EsCarpeta() const {
  return actual >= 0 && actual < static_cast<int32_t>(entradas.size()) && entradas[static_cast<size_t>(actual)].carpeta;
}

// Gives 0 for a folder as well as off an entry, so EsCarpeta is needed to tell these from an empty
// file.
int64_t TIteradorFitx::Tamanyo() const {
  if (actual < 0 || actual >= static_cast<int32_t>(entradas.size())) return 0;
  return entradas[static_cast<size_t>(actual)].tamanyo;
}

// Appends to files without clearing it, and adds nothing on failure. ext may be "png", ".png" or
// "*.png". Null, "", "*" and "*.*" select every file, the last because stripping "*" and "."
// leaves "*".
bool Find_ExtFiles_Rec(const TStringNomFitx& folder, const char* ext, VectorS<TStringNomFitx>& files) {
  DString extension(ext ? ext : "");
  const char* e = extension.c_str();
  if (e[0] == '*') e++;
  if (e[0] == '.') e++;
  const DString clean(e);
  const bool all = clean.IsEmpty() || clean == "*";
  std::vector<DString> found;
  const std::string systemFolder = folder.IsEmpty() ? std::string() : std::string(Path_Sistema(folder).c_str());
  if (!BuscaRec(systemFolder, folder, clean, all, found, 0)) return false;
  // Sorts the whole result by full path, since the recursion gathers it in directory order.
  std::sort(found.begin(), found.end(), MenorNombre);
  for (const DString& path : found) files.Add(TStringNomFitx(path));
  return true;
}
