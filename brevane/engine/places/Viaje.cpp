/*
 * Turns the trip in progress into JSON text and back, and keeps it in one file. Texto and Lee are
 * the two directions of the format; Carga wraps Lee with the file checks and moves an unusable
 * file out of the way. Guarda and Borra both go through escritor_, so their effect on the disk may
 * come later than the call; Espera waits for it.
 */
#include "engine/places/Viaje.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "NomFitx.h"
#include "engine/JsonReader.h"
#include "engine/Journal.h"
#include "engine/places/ListasLugares.h"

namespace {

// The largest trip file read: a trip holds at most an itinerary's stops.
constexpr int64_t kViajeMaxBytes = lugares::kMaxBytesLista;

}  // namespace

std::string TArchivoViaje::Ruta() {
  TStringNomFitx path(kNombre);
  if (!path.Set_Path_AppData()) return std::string();
  return Path_Sistema(path).c_str();
}

std::string TArchivoViaje::Texto(const TDatosViaje& viaje) {
  TJson root = TJson::object();
  root["itinerary"] = viaje.itinerario;
  if (viaje.hayPosicion) {
    root["position"] = TJson::array({viaje.posicion.x, viaje.posicion.y});
    // JSON has no way to write NaN or infinity, so such a heading is stored as 0.
    root["heading"] = std::isfinite(viaje.rumbo) ? viaje.rumbo : 0.0;
  }
  TJson places = TJson::array();
  for (const TGeoCode& g : viaje.paradas) places.push_back(lugares::EscribeLugar(g));
  root["places"] = std::move(places);
  return root.dump(1, ' ') + "\n";
}

bool TArchivoViaje::Lee(const std::string& text, const char* name, TDatosViaje& viaje, DString& error) {
  viaje = TDatosViaje();
  TListaGeoCodes places;
  // The text is parsed twice: LeeLista takes the places with the rules of the list files, then the
  // reader below picks out the fields that only a trip has.
  if (!lugares::LeeLista(text, name, places, error)) return false;
  TJsonReader r;
  r.Parse(text, name);
  const TJson& root = r.Root();
  bool ok = r.Bool(root, "itinerary", viaje.itinerario, false) && r.Num(root, "heading", viaje.rumbo, false);
  if (ok)
    if (auto it = root.find("position"); it != root.end()) {
      ok = r.Point(*it, viaje.posicion.x, viaje.posicion.y) || r.Fail(root, "\"position\" must be [longitude, latitude]");
      viaje.hayPosicion = ok;
    }
  if (ok && !std::isfinite(viaje.rumbo)) ok = r.Fail(root, "\"heading\" must be a number");
  if (!ok) {
    error = r.Error();
    // Fields read before the failure are dropped too, so a caller never sees half a trip.
    viaje = TDatosViaje();
    return false;
  }
  for (int32_t i = 0; i < places.Count(); i++)
    if (places.At(i)) viaje.paradas.push_back(*places.At(i));
  return true;
}

bool TArchivoViaje::Carga(TDatosViaje& viaje, DString& error) {
  viaje = TDatosViaje();
  error = DString();
  const std::string path = Ruta();
  struct stat st {};
  // Having no file is the normal case after a finished trip: error stays empty, which tells it
  // apart from a file that does not read.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  std::string text;
  // Size and kind are checked before opening, so a huge file is not pulled into memory and a
  // folder of that name goes to the error branch.
  if (S_ISREG(st.st_mode) && st.st_size <= kViajeMaxBytes) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    text = ss.str();
    if (Lee(text, path.c_str(), viaje, error)) return true;
  } else {
    error.Dsprintf("%s: not a trip file or larger than %d bytes", path.c_str(), static_cast<int>(kViajeMaxBytes));
  }
  // Put aside, so that the next trip is written anew and the old file can still be looked at.
  const std::string aside = path + ".broken";
  // The note is added only if the rename worked, so the message does not promise a copy that is
  // not there.
  if (std::rename(path.c_str(), aside.c_str()) == 0) error << " (kept as " << aside.c_str() << ")";
  return false;
}

void TArchivoViaje::Guarda(const TDatosViaje& viaje) {
  const std::string path = Ruta();
  if (path.empty()) return;
  const std::string text = Texto(viaje);
  // The lambda holds its own copies of path and text, because it may run after this call has
  // returned and the trip has moved on.
  escritor_.Escribe(path, [path, text](DString& error) { return lugares::EscribeArchivoEntero(path, text, error); });
}

void TArchivoViaje::Borra() {
  const std::string path = Ruta();
  if (!path.empty()) escritor_.Borra(path);
}
