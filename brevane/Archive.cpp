#include "Archive.h"

#include <strings.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FicheroUMBdatos.h"
#include "Services.h"
#include "SysUtils.h"
#include "TextHelpers.h"

namespace {

constexpr char kMagic[4] = {'C', 'S', 'K', 'N'};
constexpr int64_t kCabecera = 12;                 // magic, version, count
constexpr int64_t kEntradaMinima = 4 + 1 + 8 + 8;  // one entry with a one-byte name

bool EsSeparador(char c) { return c == '/' || c == '\\'; }

// The file name of a member path: the text after its last separator.
const char* NombreDeRuta(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (EsSeparador(*p)) name = p + 1;
  return name;
}

// The key under which a name is unique: ASCII letters lower-cased.
std::string Clave(const char* name) {
  return LowerAscii(std::string(name));
}

void PonError(DString* error, const char* text, const char* path) {
  if (!error) return;
  *error = text;
  *error << path;
}

// Identity of a file on disk, to tell when a cached directory is stale.
struct TIdentidad {
  bool existe = false;
  bool regular = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const TIdentidad& o) const {
    return existe == o.existe && regular == o.regular && dev == o.dev && ino == o.ino && size == o.size &&
           mtimeNs == o.mtimeNs;
  }
};

TIdentidad IdentidadDe(const struct stat& st) {
  TIdentidad id;
  id.existe = true;
  id.regular = S_ISREG(st.st_mode);
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

TIdentidad Identidad(const std::string& systemPath) {
  struct stat st;
  if (systemPath.empty() || ::stat(systemPath.c_str(), &st) != 0) return TIdentidad();
  return IdentidadDe(st);
}

// Identity of the file an object has open (the container of a member being opened).
TIdentidad IdentidadAbierto(const TFicheroUMB& file) {
  struct stat st;
  const int fd = file.Descriptor();
  if (fd < 0 || ::fstat(fd, &st) != 0) return TIdentidad();
  return IdentidadDe(st);
}

std::string RutaSistema(const char* path) { return Path_Sistema(DString(path)).c_str(); }

struct TEntradaCache {
  TIdentidad id;
  std::shared_ptr<const TArchivoCSkin> dir;
};

std::atomic<int64_t> g_lecturas{0};

std::mutex g_cacheMutex;
std::map<std::string, TEntradaCache>& Cache() {
  static std::map<std::string, TEntradaCache> cache;
  return cache;
}

TManejadorCSkin g_manejador;

// The bytes of a held archive: the file mapped read-only, unmapped with the last user.
struct TBytesArchivo {
  TBytesArchivo(const char* d, size_t n) : data(d), size(n) {}
  ~TBytesArchivo() { ::munmap(const_cast<char*>(data), size); }
  TBytesArchivo(const TBytesArchivo&) = delete;
  TBytesArchivo& operator=(const TBytesArchivo&) = delete;
  const char* data;
  size_t size;
};

// A member of a held archive served as a read-only file straight from the archive's bytes in
// memory; it keeps those bytes alive until the file closes.
class TMiembroEnMemoria : public TBytesBackEnd {
 public:
  TMiembroEnMemoria(std::shared_ptr<const TBytesArchivo> archivo, int64_t offset, int64_t size)
      : TBytesBackEnd(archivo->data + offset, size, " archive member"), archivo_(std::move(archivo)) {}

 private:
  std::shared_ptr<const TBytesArchivo> archivo_;
};

// An archive held in memory: its bytes, its directory and how many holds keep it.
struct TRetenido {
  TIdentidad id;
  std::shared_ptr<const TBytesArchivo> datos;
  std::shared_ptr<const TArchivoCSkin> dir;
  int32_t usos = 0;
};

// Held archives by their path as the program writes it (see ClaveRuta): looked up on every
// member open, so a plain text key and no file-system call.
std::map<std::string, TRetenido>& Retenidos() {
  static std::map<std::string, TRetenido> held;
  return held;
}

// The key of a container path: separators as '/', no doubled or trailing ones. Two spellings
// of one path that differ otherwise (case, "..") are different keys: such a path simply
// opens its members the ordinary way.
std::string ClaveRuta(const char* path) {
  std::string key;
  for (const char* p = path; *p; p++) {
    const char c = EsSeparador(*p) ? '/' : *p;
    if (c == '/' && !key.empty() && key.back() == '/') continue;
    key += c;
  }
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// The held archive of containerPath (under g_cacheMutex), or null.
const TRetenido* RetenidoDe(const char* containerPath) {
  if (!containerPath || Retenidos().empty()) return nullptr;
  auto it = Retenidos().find(ClaveRuta(containerPath));
  return it == Retenidos().end() ? nullptr : &it->second;
}

// Keeps a directory read from the file with this identity (bounded: a handful of skins).
void Guarda(const std::string& key, const TIdentidad& id, std::shared_ptr<const TArchivoCSkin> dir) {
  std::lock_guard<std::mutex> g(g_cacheMutex);
  if (Cache().size() > 64) Cache().clear();
  TEntradaCache& e = Cache()[key];
  e.id = id;
  e.dir = std::move(dir);
}

// The cached directory of the file with this identity, or null.
std::shared_ptr<const TArchivoCSkin> Cached(const std::string& key, const TIdentidad& id) {
  if (!id.existe) return nullptr;
  std::lock_guard<std::mutex> g(g_cacheMutex);
  auto it = Cache().find(key);
  if (it != Cache().end() && it->second.id == id) return it->second.dir;
  return nullptr;
}

}  // namespace

// ---- Reader --------------------------------------------------------------------------------

bool TArchivoCSkin::NombreValido(const char* name) {
  if (!name || !name[0]) return false;
  const size_t n = std::strlen(name);
  if (n > static_cast<size_t>(MaxNombre)) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (size_t i = 0; i < n; i++)
    if (EsSeparador(name[i]) || name[i] == '!') return false;
  return true;
}

bool TArchivoCSkin::Abre(const TStringNomFitx& path, DString* error) {
  miembros.clear();
  TFicheroUMB file;
  if (!file.Abre(path, FICHUMB_READ | FICHUMB_BINARY | FICHUMB_CACHE, error)) return false;
  const bool ok = LeeDirectorio(file, file.FileSize64(), error);
  if (!ok && error) *error << " " << path;
  file.CierraEx(false, nullptr);
  return ok;
}

bool TArchivoCSkin::LeeDirectorio(TFicheroUMB& file, int64_t size, DString* error) {
  miembros.clear();
  indice.clear();
  g_lecturas++;
  auto roto = [&](const char* why) {
    miembros.clear();
    indice.clear();
    if (error) {
      *error = "Broken cskin archive: ";
      *error << why;
    }
    return false;
  };
  if (size < kCabecera || !file.Posicionate64(0)) return roto("too short");
  char magic[4];
  if (!file.Lee(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
    if (error) *error = "Not a cskin archive:";
    return false;
  }
  file.LimpiaFallo();
  unsigned int version = 0, count = 0;
  file >> version >> count;
  if (file.Fallo()) return roto("truncated header");
  if (version != Version) return roto("unknown version");
  if (static_cast<int64_t>(count) > (size - kCabecera) / kEntradaMinima)
    return roto("member count larger than the file");
  if (count > MaxMiembros) return roto("too many members");

  miembros.reserve(count);
  indice.reserve(count);
  int64_t pos = kCabecera;
  for (uint32_t i = 0; i < count; i++) {
    int nameLength = 0;
    file >> nameLength;
    if (file.Fallo()) return roto("truncated directory");
    pos += 4;
    if (nameLength < 1 || nameLength > MaxNombre || nameLength + 16 > size - pos) return roto("bad name length");
    char name[MaxNombre + 1];
    if (!file.Lee(name, nameLength)) return roto("truncated directory");
    name[nameLength] = 0;
    pos += nameLength;
    int64_t offset = 0, length = 0;
    file >> offset >> length;
    if (file.Fallo()) return roto("truncated directory");
    pos += 16;
    if (static_cast<int32_t>(std::strlen(name)) != nameLength || !NombreValido(name)) return roto("bad member name");
    if (offset < 0 || length < 0 || offset > size || length > size - offset) return roto("member outside the file");
    if (!indice.emplace(Clave(name), static_cast<int32_t>(miembros.size())).second)
      return roto("duplicate member name");
    miembros.push_back(TMiembroCSkin{DString(name), offset, length});
  }
  // Data lies after the whole directory, and each byte belongs to one member at most (else
  // a small archive could unpack to any size).
  std::vector<std::pair<int64_t, int64_t>> tramos;
  tramos.reserve(miembros.size());
  for (const TMiembroCSkin& m : miembros) {
    if (m.size == 0) continue;
    if (m.offset < pos) return roto("member inside the directory");
    tramos.emplace_back(m.offset, m.size);
  }
  std::sort(tramos.begin(), tramos.end());
  for (size_t i = 1; i < tramos.size(); i++)
    if (tramos[i].first < tramos[i - 1].first + tramos[i - 1].second) return roto("members sharing data");
  return true;
}

const TMiembroCSkin* TArchivoCSkin::Busca(const char* memberPath) const {
  if (!memberPath) return nullptr;
  const char* name = NombreDeRuta(memberPath);
  if (!name[0]) return nullptr;
  auto it = indice.find(Clave(name));
  return it == indice.end() ? nullptr : &miembros[static_cast<size_t>(it->second)];
}

// ---- Writer --------------------------------------------------------------------------------

TArchivoMultipleWrite::~TArchivoMultipleWrite() { Abandona(); }

void TArchivoMultipleWrite::Abandona() {
  if (!abierto) return;
  abierto = false;
  datos.CierraEx(false, nullptr);
  TFitxUtils::Delete_File(temporal);
  miembros.clear();
  indice.clear();
  tamDatos = 0;
}

bool TArchivoMultipleWrite::Create(const TStringNomFitx& path, DString* error) {
  if (abierto) {
    PonError(error, "Archive already being created ", archivo);
    return false;
  }
  if (path.IsEmpty() || !TArchivoCSkin::NombreValido(path.nom_fitx_ext())) {
    PonError(error, "Bad archive name ", path);
    return false;
  }
  archivo = path;
  // A random name beside the archive: never an existing file, and on the same file system.
  temporal = path;
  temporal << ".~" << Rand::RandomText(8);
  miembros.clear();
  indice.clear();
  tamDatos = 0;
  if (!datos.Abre(temporal, FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_PLUS, error)) return false;
  abierto = true;
  return true;
}

bool TArchivoMultipleWrite::AddFile(const TStringNomFitx& file, const char* memberName, DString* error) {
  if (!abierto) {
    PonError(error, "No archive being created for ", file);
    return false;
  }
  const DString name(memberName && memberName[0] ? memberName : file.nom_fitx_ext());
  if (!TArchivoCSkin::NombreValido(name)) {
    PonError(error, "Bad member name ", name);
    return false;
  }
  TFicheroUMB source;
  if (!source.Abre(file, FICHUMB_READ | FICHUMB_BINARY, error)) return false;
  const int64_t size = source.FileSize64();
  if (size < 0 || !datos.Posicionate64(tamDatos)) {
    PonError(error, "Can't read ", file);
    return false;
  }
  if (!source.Copia_Datos(datos, size, nullptr, size > 1000000)) {
    // The temporary's tail may hold part of the file; the next member overwrites it.
    datos.Posicionate64(tamDatos);
    PonError(error, "Error writing the archive's temporary file for ", file);
    return false;
  }
  auto slot = indice.emplace(Clave(name), miembros.size());
  if (slot.second) miembros.push_back(TMiembroCSkin());
  TMiembroCSkin* m = &miembros[slot.first->second];
  m->nombre = name;
  m->offset = tamDatos;
  m->size = size;
  tamDatos += size;
  return true;
}

bool TArchivoMultipleWrite::CloseCreate(DString* error) {
  if (!abierto) {
    if (error) *error = "No archive being created";
    return false;
  }
  int64_t directorio = kCabecera;
  for (const TMiembroCSkin& m : miembros) directorio += 4 + m.nombre.Strlen() + 16;

  TFicheroUMB out;
  bool ok = out.Abre(archivo, FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP, error);
  if (ok) {
    ok = out.Escribe(kMagic, 4);
    out << static_cast<unsigned int>(TArchivoCSkin::Version) << static_cast<unsigned int>(miembros.size());
    int64_t offset = directorio;
    for (const TMiembroCSkin& m : miembros) {
      out << static_cast<int>(m.nombre.Strlen());
      ok = out.Escribe(m.nombre.c_str(), m.nombre.Strlen()) && ok;
      out << offset << m.size;
      offset += m.size;
    }
    for (size_t i = 0; i < miembros.size() && ok; i++) {
      const TMiembroCSkin& m = miembros[i];
      ok = datos.Posicionate64(m.offset) && datos.Copia_Datos(out, m.size, nullptr, m.size > 1000000);
    }
    ok = ok && out.PosActual64() == offset;
    if (!ok && error) {
      *error = "Error writing the archive ";
      *error << archivo;
    }
    DString closeError;
    const bool closed = out.CierraEx(ok, &closeError);
    if (ok && !closed) {
      ok = false;
      if (error) *error = closeError;
    }
  }
  Abandona();
  return ok;
}

// ---- Container handler ---------------------------------------------------------------------

bool TManejadorCSkin::Recognise(const char* containerPath) {
  if (!containerPath || !containerPath[0]) return false;
  const TStringNomFitx path(containerPath);
  // The program's resource pack "res.res" is a .cskin archive under its own name.
  if (!path.es_extension("cskin") && strcasecmp(path.nom_fitx_ext(), "res.res") != 0) return false;
  if (IsHeld(containerPath)) return true;
  const TIdentidad id = Identidad(RutaSistema(containerPath));
  return id.existe && id.regular;
}

bool TManejadorCSkin::OpenMember(const char* containerPath, const char* memberPath, TFicheroUMB& file, bool& refused,
                                 bool& isMember, DString* error) {
  refused = false;
  isMember = false;
  {
    std::lock_guard<std::mutex> g(g_cacheMutex);
    const TRetenido* held = RetenidoDe(containerPath);
    // Not held: the file object opens the archive itself and asks LocateMember for the window.
    if (!held) return false;
    // The file keeps the bytes it reads alive, whatever happens to the hold meanwhile.
    if (const TMiembroCSkin* m = held->dir->Busca(memberPath)) {
      auto* backEnd = new TMiembroEnMemoria(held->datos, m->offset, m->size);
      if (file.SetBackEnd(backEnd)) return true;
      delete backEnd;
      return false;
    }
  }
  refused = true;
  // The text the file object gives a file not found, without its look at the disk for a
  // read-only file (a member is none).
  if (error) {
    *error = "Error: ";
    *error << containerPath << "\\" << memberPath << " File not found";
  }
  return false;
}

bool TManejadorCSkin::LocateMember(TFicheroUMB& file, const char* containerPath, const char* memberPath,
                                   int64_t& start, int64_t& length, bool& isMember, DString* error) {
  isMember = false;
  // The directory must describe the very file that is open (the archive may have been
  // replaced since it was cached): the cache is asked with the open file's own identity,
  // and on a miss the directory is read through the open file.
  const std::string key = RutaSistema(containerPath);
  const TIdentidad id = IdentidadAbierto(file);
  std::shared_ptr<const TArchivoCSkin> dir = Cached(key, id);
  if (!dir) {
    auto read = std::make_shared<TArchivoCSkin>();
    // The cache window keeps the directory's small reads cheap.
    file.SetCache(true);
    DString why;
    const bool ok = read->LeeDirectorio(file, file.FileSize64(), &why);
    file.SetCache(false);
    if (!ok) {
      if (error) {
        *error = why;
        *error << " " << containerPath;
      }
      return false;
    }
    if (id.existe && IdentidadAbierto(file) == id) Guarda(key, id, read);
    dir = read;
  }
  const TMiembroCSkin* m = dir->Busca(memberPath);
  if (!m) {
    DString full(containerPath);
    full << "\\" << memberPath;
    Error_Abre_Fichero(error, false, full, nullptr);
    return false;
  }
  start = m->offset;
  length = m->size;
  return true;
}

bool TManejadorCSkin::Directorio(const char* containerPath, TArchivoCSkin& out, DString* error) {
  std::shared_ptr<const TArchivoCSkin> dir = DirectorioCompartido(containerPath, error);
  if (!dir) return false;
  out = *dir;
  return true;
}

std::shared_ptr<const TArchivoCSkin> TManejadorCSkin::DirectorioCompartido(const char* containerPath,
                                                                          DString* error) {
  const std::string key = RutaSistema(containerPath);
  const TIdentidad id = Identidad(key);
  if (!id.existe || !id.regular) {
    Error_Abre_Fichero(error, false, containerPath, nullptr);
    return nullptr;
  }
  if (std::shared_ptr<const TArchivoCSkin> cached = Cached(key, id)) return cached;
  auto dir = std::make_shared<TArchivoCSkin>();
  if (!dir->Abre(TStringNomFitx(containerPath), error)) return nullptr;
  // Only an archive that did not change while it was read is kept.
  if (Identidad(key) == id) Guarda(key, id, dir);
  return dir;
}

int64_t TManejadorCSkin::LecturasDirectorio() { return g_lecturas.load(); }

void TManejadorCSkin::VaciaCache() {
  std::lock_guard<std::mutex> g(g_cacheMutex);
  Cache().clear();
}

bool TManejadorCSkin::MemberExists(const char* path) {
  if (!path) return false;
  const TStringNomFitx full(path);
  const DString container = full.npath_contenedor();
  {
    std::lock_guard<std::mutex> g(g_cacheMutex);
    if (const TRetenido* held = RetenidoDe(container.c_str()))
      return held->dir->Busca(full.nom_fitx_en_contenedor()) != nullptr;
  }
  if (!Recognise(container)) return false;
  std::shared_ptr<const TArchivoCSkin> dir = DirectorioCompartido(container, nullptr);
  return dir && dir->Busca(full.nom_fitx_en_contenedor()) != nullptr;
}

bool TManejadorCSkin::ListMembers(const char* containerPath, VectorS<DString>& members, DString* error) {
  std::shared_ptr<const TArchivoCSkin> dir = DirectorioCompartido(containerPath, error);
  if (!dir) return false;
  for (int32_t i = 0; i < dir->Count(); i++) members.Add(dir->Miembro(i).nombre);
  return true;
}

bool TManejadorCSkin::ExtractMember(const char* containerPath, const char* memberName, const char* targetFile,
                                    DString* error, TMonitorProc* monitor) {
  if (!TArchivoCSkin::NombreValido(memberName)) {
    PonError(error, "Bad member name ", memberName ? memberName : "");
    return false;
  }
  std::shared_ptr<const TArchivoCSkin> dir = DirectorioCompartido(containerPath, error);
  if (!dir) return false;
  const TMiembroCSkin* m = dir->Busca(memberName);
  if (!m) {
    DString full(containerPath);
    full << "\\" << memberName;
    Error_Abre_Fichero(error, false, full, nullptr);
    return false;
  }
  TFicheroUMB source;
  if (!source.Abre(TStringNomFitx(containerPath), FICHUMB_READ | FICHUMB_BINARY, error)) return false;
  // The directory read above must still describe the file now open.
  if (source.FileSize64() < m->offset + m->size || !source.Posicionate64(m->offset)) {
    PonError(error, "Archive changed while reading ", containerPath);
    return false;
  }
  TFicheroUMB target;
  if (!target.Abre(TStringNomFitx(targetFile), FICHUMB_WRITE | FICHUMB_BINARY, error)) return false;
  bool ok = source.Copia_Datos(target, m->size, monitor, m->size > 1000000);
  if (monitor && monitor->cancel) ok = false;
  if (!target.CierraEx(true, nullptr)) ok = false;
  if (!ok) {
    TFitxUtils::Delete_File(TStringNomFitx(targetFile));
    if (error && error->IsEmpty()) PonError(error, "Error writing file ", targetFile);
  }
  return ok;
}

bool TManejadorCSkin::HoldContainer(const char* containerPath, DString* error) {
  if (!containerPath || !containerPath[0]) return false;
  const std::string key = ClaveRuta(containerPath);
  const std::string sistema = RutaSistema(containerPath);
  const TIdentidad id = Identidad(sistema);
  {
    std::lock_guard<std::mutex> g(g_cacheMutex);
    auto it = Retenidos().find(key);
    if (it != Retenidos().end() && id.existe && it->second.id == id) {
      it->second.usos++;
      return true;
    }
  }
  if (!id.existe || !id.regular) {
    Error_Abre_Fichero(error, false, containerPath, nullptr);
    return false;
  }
  if (id.size > MaxRetenido) {
    PonError(error, "Archive too large to hold in memory ", containerPath);
    return false;
  }
  // The file mapped into memory (its pages read as members are used), and the directory
  // parsed from those very bytes: what the members are served from is what the directory
  // describes. The mapping keeps the file that was open, whatever replaces it on disk later
  // (the archive writer replaces a file by renaming a new one over it).
  const int fd = ::open(sistema.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kCabecera ||
      st.st_size > MaxRetenido) {
    if (fd >= 0) ::close(fd);
    PonError(error, fd < 0 ? "Error reading the archive " : "Broken cskin archive: too short ", containerPath);
    return false;
  }
  const int64_t size = st.st_size;
  void* map = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    PonError(error, "Error reading the archive ", containerPath);
    return false;
  }
  auto datos = std::make_shared<const TBytesArchivo>(static_cast<const char*>(map), static_cast<size_t>(size));
  const TIdentidad leida = IdentidadDe(st);
  TFicheroUMBdatos enMemoria;
  enMemoria.Abre(datos->data, size);
  auto dir = std::make_shared<TArchivoCSkin>();
  DString why;
  if (!dir->LeeDirectorio(enMemoria, size, &why)) {
    if (error) {
      *error = why;
      *error << " " << containerPath;
    }
    return false;
  }
  std::lock_guard<std::mutex> g(g_cacheMutex);
  TRetenido& held = Retenidos()[key];
  held.id = leida;
  held.datos = std::move(datos);
  held.dir = std::move(dir);
  held.usos++;
  return true;
}

void TManejadorCSkin::ReleaseContainer(const char* containerPath) {
  if (!containerPath) return;
  std::lock_guard<std::mutex> g(g_cacheMutex);
  auto it = Retenidos().find(ClaveRuta(containerPath));
  if (it != Retenidos().end() && --it->second.usos <= 0) Retenidos().erase(it);
}

bool TManejadorCSkin::IsHeld(const char* containerPath) {
  std::lock_guard<std::mutex> g(g_cacheMutex);
  return RetenidoDe(containerPath) != nullptr;
}

namespace {

std::mutex g_duenosMutex;
// The archive path each owner holds.
std::map<const void*, std::string>& Duenos() {
  static std::map<const void*, std::string> owners;
  return owners;
}

}  // namespace

bool RetieneArchivoCSkin(const void* owner, const char* containerPath, DString* error) {
  std::lock_guard<std::mutex> g(g_duenosMutex);
  // The new hold first: holding the archive already held reads it again only when it changed.
  const bool held = containerPath && g_manejador.HoldContainer(containerPath, error);
  auto it = Duenos().find(owner);
  if (it != Duenos().end()) {
    g_manejador.ReleaseContainer(it->second.c_str());
    Duenos().erase(it);
  }
  if (held) Duenos()[owner] = containerPath;
  return held;
}

void LiberaArchivoCSkin(const void* owner) {
  std::lock_guard<std::mutex> g(g_duenosMutex);
  auto it = Duenos().find(owner);
  if (it == Duenos().end()) return;
  g_manejador.ReleaseContainer(it->second.c_str());
  Duenos().erase(it);
}

void InstalaManejadorCSkin() { SetContainerHandlerUMB(&g_manejador); }

void DesinstalaManejadorCSkin() {
  if (GetContainerHandlerUMB() == &g_manejador) SetContainerHandlerUMB(nullptr);
}
