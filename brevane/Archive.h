// The skin archive ".cskin": a flat archive of named members, its writer, its reader, and
// the container handler that lets the file object open a member as if the archive were a
// folder ("SKINS/x.cskin/skin.xml" or "SKINS/x.cskin!\skin.xml").
//
// Byte layout (little-endian, fixed widths, written through the file object's binary
// operators):
//
//   offset 0   4 bytes   magic "CSKN"
//          4   uint32    version (1)
//          8   uint32    member count N (at most TArchivoCSkin::MaxMiembros)
//         12   N directory entries, each:
//                int32   name length L (1..255)
//                L bytes member name (UTF-8): a plain file name, no separator, '!', NUL, "."
//                        or ".."
//                int64   data offset from the start of the file
//                int64   data size in bytes
//              then the member data.
//
// The reader checks every count, length, offset and size against the file size: data lies
// after the directory and inside the file, and no two members share a byte; names are valid
// and unique without regard to ASCII case. Any other file is refused as not an archive or as
// a broken one. Reading the directory takes time in proportion to the member count.
//
// Member lookups use the file name of the asked path only and ignore ASCII case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DString.h"
#include "FicheroUMB.h"
#include "NomFitx.h"
#include "Vectors.h"

class TMonitorProc;

// One member of the directory.
struct TMiembroCSkin {
  DString nombre;
  int64_t offset = 0;
  int64_t size = 0;
};

// Reads the directory of an archive.
class TArchivoCSkin {
 public:
  static constexpr uint32_t Version = 1;
  // Far above any skin (a few hundred files), low enough that a hostile directory stays small.
  static constexpr uint32_t MaxMiembros = 100000;
  static constexpr int32_t MaxNombre = 255;

  // Whether name may be a member name: 1..255 bytes, no '/', '\', '!' or NUL, not "." or
  // "..". ('!' separates an archive from its member in file paths, so a member named with
  // it could never be opened.)
  static bool NombreValido(const char* name);

  // Reads the directory of the archive at path (any separators; the file object resolves the
  // case of the path). False with the reason in error when the file cannot be opened, is not
  // an archive or is broken.
  bool Abre(const TStringNomFitx& path, DString* error);
  // Reads the directory from a file opened for binary reading at any position (a container
  // opened by the file object for a member); size is the file's size.
  bool LeeDirectorio(TFicheroUMB& file, int64_t size, DString* error);

  int32_t Count() const { return static_cast<int32_t>(miembros.size()); }
  const TMiembroCSkin& Miembro(int32_t i) const { return miembros[static_cast<size_t>(i)]; }
  // The member whose name equals the file name of memberPath (the text after its last
  // separator) without regard to ASCII case; null when there is none.
  const TMiembroCSkin* Busca(const char* memberPath) const;

 private:
  std::vector<TMiembroCSkin> miembros;
  std::unordered_map<std::string, int32_t> indice;  // lower-case name -> member
};

// Writes an archive: Create, AddFile per member, CloseCreate. Members are collected in a
// temporary file beside the archive; CloseCreate writes the archive itself (through a
// safe save, so an older archive of that name is replaced only when the new one is complete)
// and removes the temporary. An object destroyed before CloseCreate leaves no archive and no
// temporary behind.
class TArchivoMultipleWrite {
 public:
  TArchivoMultipleWrite() = default;
  ~TArchivoMultipleWrite();
  TArchivoMultipleWrite(const TArchivoMultipleWrite&) = delete;
  TArchivoMultipleWrite& operator=(const TArchivoMultipleWrite&) = delete;

  // Starts an archive at path. False with the reason in error when a previous archive is
  // still open or the folder cannot be written.
  bool Create(const TStringNomFitx& path, DString* error = nullptr);
  // Adds the content of file under memberName (null or empty: the file's own name with its
  // extension). A member added again under the same name (ASCII case ignored) replaces the
  // earlier one. False, the archive unchanged, when the name is not a valid member name,
  // the file cannot be read or the temporary cannot be written.
  bool AddFile(const TStringNomFitx& file, const char* memberName = nullptr, DString* error = nullptr);
  // Writes the archive and ends this object's work with it. False when nothing was created,
  // or when the archive cannot be written (then no archive of that name is left, or the
  // old one stays).
  bool CloseCreate(DString* error = nullptr);
  // Removes the temporary; no archive is written. Called by the destructor.
  void Abandona();

  bool Abierto() const { return abierto; }
  int32_t Count() const { return static_cast<int32_t>(miembros.size()); }

 private:
  bool abierto = false;
  TStringNomFitx archivo;
  TStringNomFitx temporal;
  TFicheroUMB datos;  // the temporary holding the members' bytes, in order of addition
  int64_t tamDatos = 0;
  std::vector<TMiembroCSkin> miembros;  // offsets into the temporary
  std::unordered_map<std::string, size_t> indice;  // lower-case name -> member
};

// The container handler for ".cskin" archives. A path is recognised when its container half
// (TStringNomFitx::npath_contenedor) names an existing regular file with the extension
// "cskin" (case ignored), or the program's resource pack "res.res" (same format). Members are served through the file object's own window on the
// archive file. Parsed directories are kept per file (one read per archive, however many
// members are opened) and read again when the file changes.
//
// A held archive (HoldContainer: the skin shown holds its archive) is mapped into memory and
// its directory read when the hold is taken; until the last hold of it is released its
// members open from memory and a missing member is refused from the directory, with no call
// to the file system (TFitxUtils::Verifica_Existencia_Archivo still looks once at the
// archive file for a member it finds). A change of the file on disk is seen at the next hold
// (the next skin load), not in between: the mapping keeps the file that was held, whatever
// is renamed over it. Archives larger than MaxRetenido are not held.
class TManejadorCSkin : public TContainerHandlerUMB {
 public:
  bool Recognise(const char* containerPath) override;
  bool OpenMember(const char* containerPath, const char* memberPath, TFicheroUMB& file, bool& refused,
                  bool& isMember, DString* error) override;
  bool LocateMember(TFicheroUMB& file, const char* containerPath, const char* memberPath, int64_t& start,
                    int64_t& length, bool& isMember, DString* error) override;
  void CloseMember(const char*) override {}
  bool MemberExists(const char* path) override;
  bool ListMembers(const char* containerPath, VectorS<DString>& members, DString* error) override;
  // Refuses names that are not plain member names (separators, ".."); a partly written
  // target is removed on failure or cancel.
  bool ExtractMember(const char* containerPath, const char* memberName, const char* targetFile, DString* error,
                     TMonitorProc* monitor) override;

  // Directory of the archive at containerPath (from the cache when the file is unchanged).
  bool Directorio(const char* containerPath, TArchivoCSkin& out, DString* error);
  // The same without a copy: the cached directory, shared (null with the reason in error).
  std::shared_ptr<const TArchivoCSkin> DirectorioCompartido(const char* containerPath, DString* error);
  // How many times a directory was read from an archive file since the start (tests).
  static int64_t LecturasDirectorio();
  // Forgets every cached directory (held archives stay held).
  static void VaciaCache();

  // Holds the archive at containerPath: maps it and reads its directory (checking the file on
  // disk again) unless the file is the one already held. Each hold is ended by one release. False with
  // the reason in error when the archive cannot be read, is broken or is too large; nothing
  // is held then and members open the ordinary way.
  bool HoldContainer(const char* containerPath, DString* error);
  void ReleaseContainer(const char* containerPath);
  // Whether containerPath (as written; separators of either kind) is held.
  bool IsHeld(const char* containerPath);
  // Far above a skin (a few megabytes); an archive beyond it is read member by member.
  static constexpr int64_t MaxRetenido = int64_t{256} << 20;
};

// The archive an owner (a UI engine) holds for the skin it shows, through the installed
// handler: holds containerPath for owner and releases what owner held before. False when the
// archive could not be held (owner then holds nothing).
bool RetieneArchivoCSkin(const void* owner, const char* containerPath, DString* error = nullptr);
// Releases what owner holds (nothing when it holds nothing).
void LiberaArchivoCSkin(const void* owner);

// Installs the one process-wide .cskin handler into the file object (idempotent). The
// engine library calls it at start-up; tests call it before opening members.
void InstalaManejadorCSkin();
// Removes it again (when it is the installed handler).
void DesinstalaManejadorCSkin();
