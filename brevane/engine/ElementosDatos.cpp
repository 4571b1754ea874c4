/*
 * Loads data files into the element tree, writes changed data back and gives names and texts to
 * the copies of unsaved data. TManagerFiles reads its elements when it is activated and buries
 * them when it is deactivated. TGuardadoDatos finds the whole an element is saved with (a data
 * file, a registered folder or an element with a file of its own) and writes it. Folders must be
 * registered before their unsaved copies can be matched and read back. TMarcasGuardado puts
 * modified marks back when an edit left the content as it was, and TTablaLinksElemGPS pairs new
 * elements with old ones.
 */
#include "engine/ElementosDatos.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Danados.h"
#include "engine/ArchivoDatos.h"
#include "engine/Journal.h"

namespace {

// One callback shared by all data files. It is empty until SetAvisoError gives one, so it is
// tested before each call.
std::function<void(const DString&)>& AvisoError() {
  static std::function<void(const DString&)> aviso;
  return aviso;
}

DString ElementosDatosNombreDeRuta(const TStringNomFitx& file) {
  DString n = file.nom_fitx_sinext();
  return n.IsEmpty() ? DString(file.nom_fitx_ext()) : n;
}

}  // namespace

// ---- TManagerFiles -------------------------------------------------------------------------

TManagerFiles::TManagerFiles(const TStringNomFitx& file, const char* name)
    : TElementoGPS(kTipoArchivoDatos, name && name[0] ? name : ElementosDatosNombreDeRuta(file).c_str()), ruta_(file) {
  conCheck_ = true;
  SetIcono(2);
}

// Reads from disk only while the file is not loaded; on a loaded one it just clears the error and
// sets the active flag. A failed load leaves cargado_ false, so the next call tries again.
bool TManagerFiles::Activa() {
  if (muerto_) return false;
  if (!cargado_) {
    VectorP<TElementoGPS> read(0, 10, true);
    DString titulo, error;
    // The user's copy first: it holds the changes saved last.
    bool leido = false;
    if (!copia_.IsEmpty() && std::filesystem::exists(copia_.c_str())) {
      TArchivoDanado danado;
      std::string rescatado;
      const ArchivoDatos::ELecturaGuardado lectura = ArchivoDatos::LeeGuardado(
          copia_,
          [&](const std::string& text, bool parcial, DString& e) {
            // Drops what an earlier attempt left, so that a further call of this reader does not
            // add to it.
            read.Clear(true);
            // The beginning of a damaged copy that holds no element is nothing read.
            return ArchivoDatos::LeeTexto(text, copia_.c_str(), titulo, read, e) && (!parcial || read.Count() > 0);
          },
          danado, nullptr, &rescatado);
      leido = lectura != ArchivoDatos::ELecturaGuardado::Nada;
      if (lectura != ArchivoDatos::ELecturaGuardado::Entero) {
        if (leido)
          J().Addf("data file %s: the user's copy is damaged (%s); its beginning is read", nombre_.c_str(),
                   danado.motivo.c_str());
        else
          J().Addf("data file %s: the user's copy is not read (%s); the shipped file is read", nombre_.c_str(),
                   danado.motivo.c_str());
        // What read goes back to its place at once (the damaged copy is aside).
        DString e;
        // Only when the damaged copy was put aside is its path written again; otherwise the
        // rescued beginning would replace the fuller damaged text. A failed write is journaled and
        // the load goes on.
        if (leido && !danado.apartado.IsEmpty() && !ArchivoDatos::EscribeTexto(copia_, rescatado, read.Count(), e))
          J().Addf("%s", e.c_str());
        if (AvisoError()) AvisoError()(ArchivoDatos::TextoAviso(danado));
        // Leftovers of the failed attempt must go before the shipped file is read into the same
        // vector.
        if (!leido) read.Clear(true);
      }
    }
    // The shipped file is read only when the user's copy gave nothing, so the two are never mixed.
    if (!leido && !ArchivoDatos::Lee(ruta_, titulo, read, error)) {
      error_ = error;
      J().Addf("data file %s not loaded: %s", nombre_.c_str(), error.c_str());
      if (AvisoError()) AvisoError()(error);
      return false;
    }
    Adopta(read, titulo);
    J().Addf("data file %s loaded: %d items", nombre_.c_str(), static_cast<int>(NumHijos()));
  }
  error_ = "";
  flags_ = static_cast<uint8_t>(flags_ | kFlagActivo);
  return true;
}

void TManagerFiles::SetAvisoError(std::function<void(const DString&)> aviso) { AvisoError() = std::move(aviso); }

bool TManagerFiles::Desactiva(bool& reseleccion) {
  reseleccion = false;
  // Refused only when the file is neither active nor loaded.
  if (!GetActivo() && !cargado_) return false;
  flags_ = static_cast<uint8_t>(flags_ & ~kFlagActivo);
  // Taken before the loop empties the list. The loop always buries child 0 and ends because each
  // burial takes that child off this file.
  reseleccion = NumHijos() > 0;
  while (NumHijos() > 0) TElementoGPS::Entierra(Hijo(0));
  cargado_ = false;
  // Its changes went with its elements: an unloaded file has nothing to save.
  SetModificado(false);
  J().Addf("data file %s unloaded", nombre_.c_str());
  return true;
}

bool TManagerFiles::GetDescripcionFila(DString& out) const {
  out = ruta_;
  return !out.IsEmpty();
}

// Adds to the children already there, so a loaded file has to be unloaded first, as
// RecuperaArchivo does with Desactiva.
void TManagerFiles::Adopta(VectorP<TElementoGPS>& elements, const DString& titulo) {
  for (int32_t i = 0; i < elements.Count(); i++)
    if (elements.IsValid(i)) AnyadeHijo(elements.At(i));
  // The tree owns the elements now: the vector forgets them without deleting them.
  elements.Clear(false);
  titulo_ = titulo;
  cargado_ = true;
}

namespace {

// Clears the marks of everything below e: it is written.
void DesmarcaHijos(TElementoGPS& e) {
  // The mark of e itself is left to the caller.
  for (int32_t i = 0; i < e.NumHijos(); i++) {
    if (!e.Hijo(i)) continue;
    e.Hijo(i)->SetModificado(false);
    DesmarcaHijos(*e.Hijo(i));
  }
}

}  // namespace

bool TManagerFiles::Guarda(const TStringNomFitx& file, DString& error) {
  // Path, name and marks change only after the write succeeded, so a failed save still counts as
  // unsaved.
  if (!ArchivoDatos::Escribe(file, titulo_, *this, error)) return false;
  if (file != ruta_) {
    ruta_ = file;
    // A file named after its path follows the new name; its changes go to that file now.
    nombre_ = ElementosDatosNombreDeRuta(file);
    // With no user's copy set, GuardaCambios writes to ruta_ and Activa reads from it.
    copia_ = TStringNomFitx();
  }
  modificado_ = false;
  DesmarcaHijos(*this);
  return true;
}

namespace {

// Makes the folder a file is written into (the application-data folder's "data").
void CreaCarpetaDe(const TStringNomFitx& file) {
  // The error code is dropped: if the folder cannot be made, the write that follows fails and
  // reports it.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file.c_str()).parent_path(), ec);
}

}  // namespace

bool TManagerFiles::GuardaCambios(DString& error) {
  // With a user's copy set, the shipped file stays untouched. Activa looks at that copy first, so
  // the changes are found on the next load.
  const TStringNomFitx& destino = copia_.IsEmpty() ? ruta_ : copia_;
  CreaCarpetaDe(destino);
  if (!ArchivoDatos::Escribe(destino, titulo_, *this, error)) return false;
  modificado_ = false;
  DesmarcaHijos(*this);
  return true;
}

// ---- TGuardadoDatos ------------------------------------------------------------------------

bool TGuardadoDatos::RegistraCarpeta(TElementoGPS* carpeta, const TStringNomFitx& archivo, DString& error) {
  // A copy read only in part gives true with error filled in, and one of which nothing reads gives
  // false. Callers must look at error as well as the result.
  error = "";
  if (!carpeta) return true;
  TCarpeta c{carpeta, archivo, {}};
  // The children are listed before the copy is applied. This list is what later reads and writes
  // of the folder's copy are given, so it must keep describing the folder as registered.
  for (int32_t i = 0; i < carpeta->NumHijos(); i++) c.originales.push_back(carpeta->Hijo(i));
  // Registered before the file is looked for, so a folder without a copy, or with an unreadable
  // one, can still be saved.
  carpetas_.push_back(c);
  if (!std::filesystem::exists(archivo.c_str())) return true;
  const std::vector<TElementoGPS*>& originales = carpetas_.back().originales;
  TArchivoDanado danado;
  const ArchivoDatos::ELecturaGuardado lectura = ArchivoDatos::LeeGuardado(
      archivo,
      [&originales, &archivo](const std::string& text, bool parcial, DString& e) {
        return ArchivoDatos::AplicaCopiaCarpetaTexto(text, archivo.c_str(), originales, parcial, e);
      },
      danado);
  if (lectura == ArchivoDatos::ELecturaGuardado::Entero) return true;
  // The damaged copy is kept aside; what of it read goes back to the file at once, so that
  // the next start reads it too.
  if (lectura == ArchivoDatos::ELecturaGuardado::Parcial && !danado.apartado.IsEmpty()) {
    DString e;
    if (!ArchivoDatos::EscribeCopiaCarpeta(archivo, *carpeta, originales, e)) J().Addf("%s", e.c_str());
  }
  TArchivosDanados::Anyade(danado);
  error = danado.motivo;
  return lectura == ArchivoDatos::ELecturaGuardado::Parcial;
}

void TGuardadoDatos::RegistraPropio(TElementoGPS* e, const TStringNomFitx& archivo,
                                    std::function<void(TElementoGPS*)> guardado) {
  if (!e) return;
  // Registering an element again replaces its entry, which keeps one entry per element.
  OlvidaPropio(e);
  propios_.push_back({e, archivo, std::move(guardado)});
}

void TGuardadoDatos::OlvidaPropio(TElementoGPS* e) {
  for (auto it = propios_.begin(); it != propios_.end(); ++it)
    if (it->elemento == e) {
      propios_.erase(it);
      // The erase invalidated the iterator, and there is no second entry to look for.
      return;
    }
}

// Climbs from e to the root and answers the first whole it meets, so the nearest wins: a line with
// its own file inside a data file is saved alone, not with that file. Without a match the answer
// is e itself, null included.
TElementoGPS* TGuardadoDatos::Unidad(TElementoGPS* e) const {
  for (TElementoGPS* p = e; p; p = p->GetPadre()) {
    for (const TPropio& w : propios_)
      if (w.elemento == p) return p;
    if (p->GetTipo() == TElementoGPS::kTipoArchivoDatos) return p;
    for (const TCarpeta& c : carpetas_)
      if (c.carpeta == p) return p;
  }
  return e;
}

// Elements with a file of their own are not counted here, though Unidad can answer one.
bool TGuardadoDatos::EsUnidad(const TElementoGPS* e) const {
  if (!e) return false;
  if (e->GetTipo() == TElementoGPS::kTipoArchivoDatos) return true;
  for (const TCarpeta& c : carpetas_)
    if (c.carpeta == e) return true;
  return false;
}

// True only for an element with its own file that is a track or route without points.
bool TGuardadoDatos::NadaQueGuardar(const TElementoGPS* unidad) const {
  for (const TPropio& w : propios_) {
    if (w.elemento != unidad) continue;
    const auto* line = dynamic_cast<const TTrackRutaBase*>(unidad);
    return line && line->Puntos().empty();
  }
  return false;
}

// True also means there was nothing to write: an element no longer valid, a file not loaded, a
// line without points or an element with no registered place.
bool TGuardadoDatos::Guarda(TElementoGPS* unidad, DString& error) {
  error = "";
  if (!TElementoGPS::EsValido(unidad)) return true;
  if (unidad->GetTipo() == TElementoGPS::kTipoArchivoDatos) {
    auto* file = static_cast<TManagerFiles*>(unidad);
    // A file that is not loaded holds nothing of the session's to write.
    return !file->Cargado() || file->GuardaCambios(error);
  }
  for (const TPropio& w : propios_) {
    if (w.elemento != unidad) continue;
    // A line without points has nothing to read back: nothing is written for it yet.
    if (NadaQueGuardar(unidad)) return true;
    CreaCarpetaDe(w.archivo);
    if (!ArchivoDatos::EscribeTexto(w.archivo, ArchivoDatos::TextoElemento(*unidad), 1, error)) return false;
    // Told only after the write succeeded.
    if (w.guardado) w.guardado(unidad);
    return true;
  }
  for (const TCarpeta& c : carpetas_) {
    if (c.carpeta != unidad) continue;
    CreaCarpetaDe(c.archivo);
    return ArchivoDatos::EscribeCopiaCarpeta(c.archivo, *c.carpeta, c.originales, error);
  }
  return true;
}

namespace {

// EsCopiaCarpeta tells the two kinds apart by this prefix. Changing either prefix would leave
// copies from an earlier run unrecognised.
constexpr char kPrefijoCarpeta[] = "folder-";
constexpr char kPrefijoArchivo[] = "file-";

// A hash of a path that stays the same from one build to the next (FNV-1a, 64 bits), in hex.
std::string HashRuta(const char* ruta) {
  uint64_t h = 14695981039346656037ull;
  for (const char* c = ruta; *c; c++) {
    // Taken as unsigned so that a byte above 127 changes only the low eight bits before the
    // multiplication, whatever the sign of char. The product wraps at 64 bits, as the hash
    // expects.
    h ^= static_cast<unsigned char>(*c);
    h *= 1099511628211ull;
  }
  // Sixteen digits, padded with zeros, and the final null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

// Empty means that no copy is kept here. TCopiasSinGuardar::Pulso then offers the element to its
// own-copy callback, which is how elements with a file of their own are handled.
std::string TGuardadoDatos::NombreSinGuardar(const TElementoGPS* unidad) const {
  if (!TElementoGPS::EsValido(unidad)) return std::string();
  if (unidad->GetTipo() == TElementoGPS::kTipoArchivoDatos) {
    const auto* file = static_cast<const TManagerFiles*>(unidad);
    if (!file->Cargado()) return std::string();
    // The hash of the whole path keeps apart two files with the same name in different folders.
    return kPrefijoArchivo + HashRuta(file->GetRuta().c_str()) + "-" + file->GetRuta().nom_fitx_ext();
  }
  for (const TCarpeta& c : carpetas_)
    if (c.carpeta == unidad) return kPrefijoCarpeta + std::string(c.archivo.nom_fitx_ext());
  return std::string();
}

std::string TGuardadoDatos::TextoSinGuardar(const TElementoGPS* unidad) const {
  if (!TElementoGPS::EsValido(unidad)) return std::string();
  if (unidad->GetTipo() == TElementoGPS::kTipoArchivoDatos) {
    const auto* file = static_cast<const TManagerFiles*>(unidad);
    // The path goes into the text because the hash in the copy's name cannot be turned back into
    // it. RecuperaArchivo reads it as origen to find the data file the copy belongs to.
    return ArchivoDatos::Texto(file->GetTitulo(), *file, file->GetRuta().c_str());
  }
  for (const TCarpeta& c : carpetas_)
    if (c.carpeta == unidad) {
      // The call needs somewhere to put the count, which is of no use here.
      int32_t items = 0;
      return ArchivoDatos::TextoCopiaCarpeta(*c.carpeta, c.originales, items);
    }
  return std::string();
}

// Builds each registered folder's copy name again and compares. Recupera asks this first and skips
// a copy whose folder is not registered.
TElementoGPS* TGuardadoDatos::CarpetaDeCopia(const std::string& nombre) const {
  for (const TCarpeta& c : carpetas_)
    if (TElementoGPS::EsValido(c.carpeta) && nombre == kPrefijoCarpeta + std::string(c.archivo.nom_fitx_ext()))
      return c.carpeta;
  return nullptr;
}

// Applies the copy to the children listed at registration. Null with an empty error means no
// folder has that name; null after a failed read carries the reason.
TElementoGPS* TGuardadoDatos::RecuperaCarpeta(const std::string& nombre, const std::string& text, bool parcial,
                                              DString& error) {
  error = "";
  for (const TCarpeta& c : carpetas_) {
    if (!TElementoGPS::EsValido(c.carpeta) ||
        nombre != kPrefijoCarpeta + std::string(c.archivo.nom_fitx_ext()))
      continue;
    if (!ArchivoDatos::AplicaCopiaCarpetaTexto(text, nombre.c_str(), c.originales, parcial, error)) return nullptr;
    return c.carpeta;
  }
  return nullptr;
}

// Searching backwards from position 0 tests only the start of the name.
bool TGuardadoDatos::EsCopiaCarpeta(const std::string& nombre) { return nombre.rfind(kPrefijoCarpeta, 0) == 0; }

// ---- TMarcasGuardado -----------------------------------------------------------------------

void TMarcasGuardado::Toma(TElementoGPS* e) {
  *this = TMarcasGuardado();
  // The reset above comes first, so a refused element leaves an empty snapshot, for which Restaura
  // answers false.
  if (!TElementoGPS::EsValido(e) || !ArchivoDatos::TipoGuardable(e->GetTipo())) return;
  elemento_ = e;
  texto_ = ArchivoDatos::JsonElemento(*e);
  marca_ = e->GetModificado();
  // Only the nearest data file above the element is remembered; without one, only the element's
  // own mark is kept.
  for (TElementoGPS* p = e->GetPadre(); p; p = p->GetPadre()) {
    if (p->GetTipo() != TElementoGPS::kTipoArchivoDatos) continue;
    archivo_ = p;
    // The whole file's text is kept, not just the element's, so that a change made elsewhere in
    // the file can be noticed.
    textoArchivo_ = ArchivoDatos::Texto(static_cast<TManagerFiles*>(p)->GetTitulo(), *p);
    marcaArchivo_ = p->GetModificado();
    break;
  }
}

bool TMarcasGuardado::Restaura() const {
  // Validity is tested before the pointer is used, as the element may have been deleted since
  // Toma. Different content keeps its present marks.
  if (!elemento_ || !TElementoGPS::EsValido(elemento_) || ArchivoDatos::JsonElemento(*elemento_) != texto_)
    return false;
  elemento_->SetModificado(marca_);
  // Judged apart from the element: if this one was put back but a sibling changed meanwhile, the
  // element regains its mark and the file stays as it is. The answer is true either way.
  if (TElementoGPS::EsValido(archivo_) &&
      ArchivoDatos::Texto(static_cast<TManagerFiles*>(archivo_)->GetTitulo(), *archivo_) == textoArchivo_)
    archivo_->SetModificado(marcaArchivo_);
  return true;
}

// ---- Maps ----------------------------------------------------------------------------------

TMapaElemento::TMapaElemento(const char* name, const TStringNomFitx& file)
    : TElementoGPS(kTipoMapa, name), ruta_(file) {
  conCheck_ = true;
  SetIcono(3);
}

bool TMapaElemento::GetDescripcionFila(DString& out) const {
  // A map without a file uses the base description.
  if (ruta_.IsEmpty()) return TElementoGPS::GetDescripcionFila(out);
  out = ruta_.nom_fitx_ext();
  return true;
}

// ---- TTablaLinksElemGPS --------------------------------------------------------------------

namespace {

struct TTablaLinks {
  std::mutex mutex;
  std::vector<std::pair<const TElementoGPS*, TElementoGPS*>> pares;  // (new, old), newest last
};

TTablaLinks& Links() {
  // Never freed, so its mutex outlives late callers.
  static TTablaLinks* t = new TTablaLinks();
  return *t;
}

}  // namespace

void TTablaLinksElemGPS::Anyade(TElementoGPS* nuevo, TElementoGPS* viejo) {
  if (!nuevo || !viejo) return;
  std::lock_guard<std::mutex> g(Links().mutex);
  Links().pares.emplace_back(nuevo, viejo);
}

// Works in both directions, newest pair first. After (B, A) and then (C, B), asking for B gives C,
// and asking for A gives B. Addresses are only compared, never followed.
TElementoGPS* TTablaLinksElemGPS::GetOtro(const TElementoGPS* element) {
  if (!element) return nullptr;
  std::lock_guard<std::mutex> g(Links().mutex);
  auto& pares = Links().pares;
  for (auto it = pares.rbegin(); it != pares.rend(); ++it) {
    if (it->first == element) return it->second;
    // Anyade received this pointer as non-const, so taking the const off is valid.
    if (it->second == element) return const_cast<TElementoGPS*>(it->first);
  }
  return nullptr;
}

void TTablaLinksElemGPS::Vacia() {
  std::lock_guard<std::mutex> g(Links().mutex);
  Links().pares.clear();
}
