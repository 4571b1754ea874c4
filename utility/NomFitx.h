// File paths and file-system operations.
//
// TStringNomFitx is a DString holding a path, with the operations to take it apart and put it
// together: folder, file name, extension, relative moves and the two halves of a path that
// names a member inside a container file ("x.cskin!\member" or "x.cskin\member").
// TFitxUtils gathers the static file-system operations (exists, read-only, delete, move, copy,
// unpack a container).
//
// Separators: '\' and '/' are both accepted everywhere; paths composed here use '/'. A path
// that begins with '/' or '\' (or with a drive such as "c:") is absolute; drive paths simply do
// not exist on this system. Every path reaches the operating system through Path_Sistema,
// which maps '\' to '/' and, when the path does not exist as written, matches it component by
// component without regard to case.
#pragma once

#include <cstdint>
#include <string>

#include "DString.h"
#include "Vectors.h"

class TMonitorProc;

class TStringNomFitx : public DString {
 public:
  TStringNomFitx() = default;
  TStringNomFitx(const char* text) : DString(text) {}  // NOLINT: paths are passed as texts everywhere
  TStringNomFitx(const DString& text) : DString(text) {}  // NOLINT
  TStringNomFitx(const CDString& text) : DString(text) {}  // NOLINT
  TStringNomFitx(const TStringNomFitx& other) : DString(other) {}
  ~TStringNomFitx() = default;

  using DString::operator=;
  TStringNomFitx& operator=(const TStringNomFitx& other) {
    DString::operator=(other);
    return *this;
  }

  // ---- Taking the path apart (never fail; an empty path gives empty parts) ----

  // The folder: the text before the last separator, empty when there is none. A file right
  // under the root ("/a.txt") has the folder "/".
  DString npath() const;
  // The text before the first '!' when there is one, else npath().
  DString npath_contenedor() const;
  // The file name with its extension: the text after the last separator (pointer into this
  // string, valid until it changes); the whole text when there is no separator.
  const char* nom_fitx_ext() const;
  // With a '!', the text after the first separator that follows it; otherwise (or when no
  // separator follows the '!') nom_fitx_ext().
  const char* nom_fitx_en_contenedor() const;
  // The file name without its extension (the text before the last '.' of the name).
  DString nom_fitx_sinext() const;
  // The extension without its '.' (pointer into this string); "" when the name has none.
  const char* extension() const;
  // Whether the extension equals ext (ASCII case ignored; a leading '.' in ext is allowed).
  bool es_extension(const char* ext) const;
  // Number of non-empty components ("/a/b/c.txt" has 3, "c:\a" has 2).
  int GetDepthLevel() const;
  // Begins with '/' or '\', or with a drive letter and ':'.
  bool Path_Absoluto() const;

  // ---- Changing it ----

  // Replaces the extension (a '.' inside a folder name is not an extension); an empty ext
  // removes it. A '.' is added unless ext is empty or already starts with one.
  void Cambia_Ext(const char* ext);
  // Appends ext (as Cambia_Ext) only when the name has no extension.
  void Anyade_Ext_sinohay(const char* ext);
  // The text becomes folder, a '/' unless the folder is empty or already ends in a separator,
  // and the file name.
  void Set_Path_y_Fitx(const char* folder, const char* file);
  // Replaces the folder, keeping the file name.
  void Set_Path(const char* folder);
  // Takes the folder of another path, keeping this file name.
  void Set_Path_del_Fitx(const TStringNomFitx& other);
  // Replaces the file name with extension, keeping the folder.
  void Set_nom_fitx_ext(const char* name);
  // Replaces the file name, keeping the folder and the extension.
  void Set_nom_fitx_sinext(const char* name);
  // Makes a non-empty text end in a separator (an empty text stays empty, not the root).
  void Set_Final_Slash();
  // Applies a relative folder path ("..", names, several steps joined by either separator) to
  // the folder. conFichero: the last component of the text is a file name, which is kept
  // after the new folder; false: the whole text is a folder. An absolute argument replaces
  // the folder.
  TStringNomFitx& cd(const char* relative, bool conFichero);
  // Removes a leading folder (whole components, separators alike, ASCII case ignored) and the
  // separator after it; false, text unchanged, when the path does not start with it.
  bool Resta_Path(const char* folder);
  // Whether this path is the folder parent or lies below it; depth: components below it
  // (0 for the folder itself).
  bool Es_Archivo_Hijo(const TStringNomFitx& parent, int& depth) const;

  // Folders of this system: the program file (/proc/self/exe), the application data
  // ($XDG_CONFIG_HOME/ondrel, else ~/.config/ondrel; created when missing). Both replace the
  // folder and keep the current file name; on an empty text Set_Path_Exe gives the program's
  // own file path and Set_Path_AppData the folder followed by '/'.
  bool Set_Path_Exe();
  bool Set_Path_AppData();

  // User-relative forms: a path inside the home folder is written "%USER%/rest", one inside
  // the documents folder "%MYDOCS%/rest"; ExpandePathUser turns both back into full paths.
  // The flag is accepted for the callers' sake and has no effect. True when the text changed.
  bool ReducePathUser(bool flag);
  bool ReducePathMyDocs(bool flag);
  bool ExpandePathUser(bool flag);

  // Whether the folder exists: the folder of the text when conFichero, else the whole text.
  bool Verifica_Existencia_Carpeta(bool conFichero) const;

  // Path equality: '\' and '/' count as the same byte, everything else is compared exactly.
  bool operator==(const TStringNomFitx& other) const;
  bool operator!=(const TStringNomFitx& other) const { return !(*this == other); }
  // Order of the sorted file lists: ASCII letters compared without case (separators alike);
  // names that differ only in case are then ordered by their bytes. Consistent with ==.
  bool operator<(const TStringNomFitx& other) const;

  // The drive roots: here the single root "/".
  static bool GetDrives(VectorS<DString>& drives);
  // The documents folder (~/Documents) and its display name ("Documents"); the home folder
  // and its name where the home has no documents folder; false when the home is unknown.
  static bool GetMyDocsPath(DString& path, DString& displayName);
};

// name after folder, with '/' between them unless folder is empty or already ends with a
// separator ('/' or '\\'). Nothing is resolved or checked.
DString JoinPath(const DString& folder, const DString& name);
std::string JoinPath(const std::string& folder, const std::string& name);

// The one function at the boundary to the operating system: converts the path to UTF-8 when
// it is tagged with another code page, maps '\' to '/' and, when the path does not exist as
// written, replaces each component that does not exist by an existing entry of its folder
// with the same name without regard to case (the first such entry in byte order). Components
// with no match, and everything after them, stay as written (so a new file can be created in
// an existing folder spelled in another case).
DString Path_Sistema(const CDString& path);

// With an error string: replaces its text with "Error writing %s file." (forWriting) or
// "Error: %s File not found" formatted with the path, then appends " " and extra when extra is
// not empty, and " File is ReadOnly" when the file is read-only.
void Error_Abre_Fichero(DString* error, bool forWriting, const char* path, const char* extra);

class TFitxUtils {
 public:
  // The file exists and has no owner write permission.
  static bool Es_Solo_Lectura(const TStringNomFitx& path);
  // The path exists on disk and is not a folder.
  static bool Existe_Archivo_Disco(const TStringNomFitx& path);
  // An existing file that is not a folder; otherwise, with a container handler installed and
  // the container half of the path existing on disk, the handler's answer for the member.
  static bool Verifica_Existencia_Archivo(const TStringNomFitx& path);
  // A file named path plus any extension ("path.*") exists in its folder (case ignored).
  static bool Verifica_Existencia_Archivo_Sin_Extension(const TStringNomFitx& path);
  // The folder exists: the folder of path when conFichero, else path itself.
  static bool Verifica_Existencia_Carpeta(const TStringNomFitx& path, bool conFichero);
  // true on success.
  static bool Delete_File(const TStringNomFitx& path);
  // Moves or renames a file; fails when the target exists. Moves across file systems copy.
  static bool Move_File(const TStringNomFitx& from, const TStringNomFitx& to);
  // Copies source to target (see the source for the steps). An existing target without
  // overwrite: true, nothing copied. False, with the reason in error, when the source is
  // missing or cannot be opened, the target cannot be written, or the monitor cancelled;
  // a partly written target is then removed.
  static bool Copy_File(const TStringNomFitx& source, const TStringNomFitx& target, DString& error,
                        bool overwrite, TMonitorProc* monitor);
  // Free bytes for unprivileged users on the volume holding path (or its folder), or the
  // answer of the installed replacement source.
  static bool Disk_Free(const TStringNomFitx& path, int64_t& bytes);
  // Replaces the source of Disk_Free, as the clock's source can be replaced: fn(user, path,
  // bytes out) answers instead of the file system. Null restores the file system.
  using TDiskFreeFn = bool (*)(void* user, const char* path, int64_t& bytes);
  static void SetDiskFreeSource(TDiskFreeFn fn, void* user);
  // The extension (without '.') of the index-th entry (1-based, as the file dialogs number
  // them) of a filter "Text (*.txt)|*.txt|All (*.*)|*.*"; entries may also be separated by
  // NULs. Empty for "*.*", a missing entry or a pattern without extension.
  static void GetExtensionFromFilter(DString filter, int index, DString& extension);
  // Unpacks every member of a container file into targetFolder through the container
  // handler (members with sub-folders get them created). overwrite: replace existing files;
  // without it existing files are kept. Members whose names would leave the folder ("..",
  // absolute names) are refused.
  static bool SplitFile(const TStringNomFitx& container, const TStringNomFitx& targetFolder, bool overwrite,
                        DString& error, TMonitorProc* monitor);

  // Temporaries that carry the process id, so that a process killed half-way leaves names
  // the next one can recognise as abandoned.
  // The name path + "." + this process's id + suffix ("doc.txt" -> "doc.txt.4711.$$$").
  static TStringNomFitx Nombre_Temporal_Proceso(const TStringNomFitx& path, const char* suffix);
  // Removes from folder the files and folders (with their content) named prefix, a process
  // id, then exactly suffix (with anyTail: suffix and then anything), whose process no longer
  // runs. Entries of running processes, of this process and every other name stay. Returns
  // how many entries were removed.
  static int32_t Borra_Temporales_Huerfanos(const TStringNomFitx& folder, const char* prefix, const char* suffix,
                                            bool anyTail = false);
};
