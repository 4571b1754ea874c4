/*
 * Renames a damaged file to a free name and keeps a list of such files for later notice. Aparta
 * does only the renaming; callers add the entry with Anyade, and Toma hands over the list and
 * empties it. One mutex guards the list.
 */
#include "Danados.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex gDanadosMutex;

std::vector<TArchivoDanado>& DanadosNotados() {
  // Allocated and not deleted, so it still exists while other static objects are destroyed.
  // Callers hold gDanadosMutex.
  static std::vector<TArchivoDanado>* lista = new std::vector<TArchivoDanado>();
  return *lista;
}

bool DanadosExiste(const std::string& path) {
  // lstat does not follow links, so a dangling link counts as a taken name and is not replaced by
  // the rename.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool TArchivosDanados::Aparta(const TStringNomFitx& file, TStringNomFitx& apartado, DString& error,
                              const char* carpeta) {
  error = "";
  apartado = TStringNomFitx();
  const std::string origen = Path_Sistema(file).c_str();
  std::string base;
  if (carpeta && carpeta[0]) {
    base = Path_Sistema(DString(carpeta)).c_str();
    if (!base.empty() && base.back() != '/') base += '/';
    base += file.nom_fitx_ext();
  } else {
    base = origen;
  }
  base += ".damaged";
  std::string destino = base;
  // An earlier damaged file of the same name stays as it is.
  for (int n = 2; DanadosExiste(destino); n++) {
    if (n > 9999) {
      error.Dsprintf("%s: no free name to keep it aside", origen.c_str());
      return false;
    }
    // Tries ".damaged", then "-2" up to "-9999".
    destino = base + "-" + std::to_string(n);
  }
  // A rename cannot cross file systems: with carpeta on another one it fails and the file stays
  // where it was.
  if (std::rename(origen.c_str(), destino.c_str()) != 0) {
    error.Dsprintf("%s cannot be kept aside as %s: %s", origen.c_str(), destino.c_str(), std::strerror(errno));
    return false;
  }
  apartado = TStringNomFitx(destino.c_str());
  return true;
}

void TArchivosDanados::Anyade(const TArchivoDanado& danado) {
  std::lock_guard<std::mutex> g(gDanadosMutex);
  DanadosNotados().push_back(danado);
}

std::vector<TArchivoDanado> TArchivosDanados::Toma() {
  std::lock_guard<std::mutex> g(gDanadosMutex);
  std::vector<TArchivoDanado> out;
  out.swap(DanadosNotados());
  return out;
}

void TArchivosDanados::Vacia() {
  std::lock_guard<std::mutex> g(gDanadosMutex);
  DanadosNotados().clear();
}
