// Fuzz target: the ".cskin" archive reader on arbitrary bytes. The directory is read from
// memory, then from a file through the container handler, and every member it lists (up to
// a bound) is opened through the file object and read whole, so that a directory the reader
// let through with a member outside the file shows as a failed or out-of-bounds read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Archive.h"
#include "FicheroUMB.h"
#include "FicheroUMBdatos.h"
#include "FuzzFiles.h"
#include "NomFitx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    TFicheroUMBdatos memory;
    if (!memory.Abre(data, static_cast<int64_t>(size))) return 0;
    TArchivoCSkin dir;
    DString error;
    if (dir.LeeDirectorio(memory, static_cast<int64_t>(size), &error)) {
      for (int32_t i = 0; i < dir.Count(); i++) {
        const TMiembroCSkin& m = dir.Miembro(i);
        // What the reader promises: a valid name found again by its own lookup, and data
        // inside the file.
        if (!TArchivoCSkin::NombreValido(m.nombre.c_str())) __builtin_trap();
        if (m.offset < 0 || m.size < 0 || m.offset > static_cast<int64_t>(size) - m.size) __builtin_trap();
        if (dir.Busca(m.nombre.c_str()) == nullptr) __builtin_trap();
      }
    }
  }

  static const std::string archive = fuzzfiles::Scratch() / "fuzz.cskin";
  if (!fuzzfiles::WriteBytes(archive, data, size)) return 0;
  InstalaManejadorCSkin();
  // Each input is its own archive: the directories cached for earlier ones are dropped.
  TManejadorCSkin::VaciaCache();
  TManejadorCSkin handler;
  VectorS<DString> members(10, 10);
  DString error;
  if (!handler.ListMembers(archive.c_str(), members, &error)) return 0;
  const int32_t count = members.Count() < 64 ? members.Count() : 64;
  std::vector<char> buffer;
  for (int32_t i = 0; i < count; i++) {
    const DString path = DString(archive.c_str()) + "/" + *members.At(i);
    if (!handler.MemberExists(path.c_str())) __builtin_trap();  // a listed member exists
    TFicheroUMB file;
    if (!file.Abre(TStringNomFitx(path.c_str()), FICHUMB_READ | FICHUMB_BINARY)) continue;
    const int64_t length = file.FileSize64();
    if (length < 0 || length > static_cast<int64_t>(size)) __builtin_trap();
    buffer.resize(static_cast<size_t>(length));
    if (!file.Lee(buffer.data(), length)) __builtin_trap();  // the window lies inside the file
    file.CierraEx(false);
  }
  return 0;
}
