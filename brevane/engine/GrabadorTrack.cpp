#include "engine/GrabadorTrack.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "Danados.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace {

// The colour a new recording is drawn in: the green of the track colours, apart from the
// demo's blue track.
const TColorIG kColorGrabacion(0x0020A040u);

TStringNomFitx EnCarpeta(const TStringNomFitx& carpeta, const std::string& nombre) {
  TStringNomFitx f;
  f.Set_Path_y_Fitx(carpeta.c_str(), nombre.c_str());
  return f;
}

// The track a text of a recording's file holds (owned by the caller); null with the reason
// in error.
TTrack* LeeTextoGrabacion(const std::string& text, const TStringNomFitx& file, DString& error) {
  VectorP<TElementoGPS> read(0, 4, true);
  DString titulo;
  if (!ArchivoDatos::LeeTexto(text, file.c_str(), titulo, read, error)) return nullptr;
  for (int32_t i = 0; i < read.Count(); i++) {
    TElementoGPS* e = read.IsValid(i) ? read.At(i) : nullptr;
    if (!e || e->GetTipo() != TElementoGPS::kTipoTrack) continue;
    read.Remove(i);
    return static_cast<TTrack*>(e);
  }
  error.Dsprintf("%s: holds no track", file.c_str());
  return nullptr;
}

// The track a recording's file holds (owned by the caller); null with the reason in error. A
// damaged file gives the points of its beginning, goes aside (a copy into the data folder: its
// own is emptied at a clean end) and is noted for the start's notice; what read of it is
// written back in its place.
TTrack* LeeGrabacion(const TStringNomFitx& file, DString& error) {
  TTrack* track = nullptr;
  TArchivoDanado danado;
  std::string rescatado;
  const bool esCopia = std::string(file.npath().c_str()) == TGrabadorTrack::CarpetaCopias().c_str();
  const ArchivoDatos::ELecturaGuardado lectura = ArchivoDatos::LeeGuardado(
      file,
      [&](const std::string& text, bool, DString& e) {
        track = LeeTextoGrabacion(text, file, e);
        return track != nullptr;
      },
      danado, esCopia ? ArchivoDatos::CarpetaUsuario().c_str() : nullptr, &rescatado);
  if (lectura == ArchivoDatos::ELecturaGuardado::Entero) return track;
  TArchivosDanados::Anyade(danado);
  error = danado.motivo;
  if (track && !danado.apartado.IsEmpty()) {
    DString e;
    if (!ArchivoDatos::EscribeTexto(file, rescatado, 1, e)) J().Addf("%s", e.c_str());
  }
  return track;
}

// What a recording's copy holds, in short: the text around its points and their count (a
// recording only grows, so two copies with as many points hold the same ones).
size_t FirmaCopia(const ArchivoDatos::TCopiaLinea& copia) {
  const size_t firma =
      std::hash<std::string>()(copia.antes + '\n' + copia.despues + '\n' + std::to_string(copia.puntos.size()));
  return firma == 0 ? 1 : firma;
}

bool MasNuevo(const TStringNomFitx& a, const TStringNomFitx& b) {
  std::error_code ea, eb;
  const auto ta = fs::last_write_time(a.c_str(), ea);
  const auto tb = fs::last_write_time(b.c_str(), eb);
  return ea || eb || ta >= tb;
}

}  // namespace

TGrabadorTrack::~TGrabadorTrack() { escritor_.Para(); }

TStringNomFitx TGrabadorTrack::CarpetaGuardadas() { return ArchivoDatos::CopiaUsuario("tracks"); }
TStringNomFitx TGrabadorTrack::CarpetaCopias() { return ArchivoDatos::CopiaUsuario("recording"); }

void TGrabadorTrack::Conecta(TvarConfigInt* estado, TGuardadoDatos* guardado, TElementoGPS* carpeta,
                             std::function<void(TElementoGPS*)> aviso) {
  estado_ = estado;
  guardado_ = guardado;
  carpeta_ = carpeta;
  aviso_ = std::move(aviso);
}

int32_t TGrabadorTrack::Estado() const {
  const int32_t e = estado_ ? estado_->GetValor() : 0;
  return e == 1 || e == -1 ? e : 0;
}

void TGrabadorTrack::SetEstado(int32_t estado) {
  if (estado_) estado_->SetValor(estado);
}

void TGrabadorTrack::Avisa(TElementoGPS* e) {
  if (aviso_) aviso_(e);
}

TTrack* TGrabadorTrack::Actual() const { return TElementoGPS::EsValido(actual_) ? actual_ : nullptr; }

TGrabadorTrack::TGrabacion* TGrabadorTrack::Busca(const TElementoGPS* e) {
  return const_cast<TGrabacion*>(static_cast<const TGrabadorTrack*>(this)->Busca(e));
}

const TGrabadorTrack::TGrabacion* TGrabadorTrack::Busca(const TElementoGPS* e) const {
  for (const TGrabacion& g : grabaciones_)
    if (g.track == e) return &g;
  return nullptr;
}

bool TGrabadorTrack::EsGrabacion(const TElementoGPS* e) const { return e && Busca(e) != nullptr; }

void TGrabadorTrack::Registra(const TGrabacion& g) {
  if (!guardado_) return;
  const std::string nombre = g.nombre;
  guardado_->RegistraPropio(g.track, EnCarpeta(CarpetaGuardadas(), nombre), [this, nombre](TElementoGPS*) {
    // Saved: the copy is not needed any more (a recording that goes on writes a new one).
    escritor_.Borra(EnCarpeta(CarpetaCopias(), nombre).c_str());
  });
}

bool TGrabadorTrack::Recupera(DString& error) {
  error = "";
  // What the last run was doing when it ended: a clean end stops first (Cierra), so only a
  // run that ended without its quit path leaves recording or paused behind.
  const int32_t antes = Estado();
  continuada_.clear();
  continuadaNueva_ = false;
  SetEstado(0);
  actual_ = nullptr;
  nuevoTramo_ = copiaPendiente_ = false;
  grabaciones_.clear();
  recuperadas_.clear();
  if (!carpeta_) return true;
  recuperado_ = true;
  const std::vector<std::string> guardadas = ArchivoDatos::Listado(CarpetaGuardadas());
  const std::vector<std::string> copias = ArchivoDatos::Listado(CarpetaCopias());
  std::set<std::string> nombres(guardadas.begin(), guardadas.end());
  nombres.insert(copias.begin(), copias.end());
  int32_t leidas = 0, recuperadas = 0;
  size_t sigue = SIZE_MAX;  // the newest recording read back from its copy
  TStringNomFitx copiaSigue;
  for (const std::string& nombre : nombres) {
    const TStringNomFitx guardada = EnCarpeta(CarpetaGuardadas(), nombre);
    const TStringNomFitx copia = EnCarpeta(CarpetaCopias(), nombre);
    const bool hayGuardada = std::binary_search(guardadas.begin(), guardadas.end(), nombre);
    const bool hayCopia = std::binary_search(copias.begin(), copias.end(), nombre);
    // A copy left by a run that did not end cleanly holds what was recorded after the save.
    bool deCopia = hayCopia && (!hayGuardada || MasNuevo(copia, guardada));
    DString motivo;
    TTrack* t = LeeGrabacion(deCopia ? copia : guardada, motivo);
    if (!t && deCopia && hayGuardada) {
      J().Addf("recording %s: the copy is not read (%s); the saved one is", nombre.c_str(), motivo.c_str());
      deCopia = false;
      t = LeeGrabacion(guardada, motivo);
    }
    if (!t) {
      if (!error.IsEmpty()) error << "\n";
      error << motivo;
      continue;
    }
    t->SetIcono(17);
    t->SetModificado(deCopia);
    carpeta_->AnyadeHijo(t);
    grabaciones_.push_back({t, nombre});
    Registra(grabaciones_.back());
    leidas++;
    if (deCopia) {
      recuperadas++;
      recuperadas_.push_back(t->GetNombre().c_str());
      if (sigue == SIZE_MAX || MasNuevo(copia, copiaSigue)) {
        sigue = grabaciones_.size() - 1;
        copiaSigue = copia;
      }
    }
  }
  J().Addf("recordings read: %d (%d not saved before)", static_cast<int>(leidas), static_cast<int>(recuperadas));
  if (antes != 0 && sigue != SIZE_MAX) {
    // The recording the run was making when it ended goes on where its copy ends.
    actual_ = grabaciones_[sigue].track;
    nuevoTramo_ = true;
    ultimaCopia_ = ultimoPunto_ = -1;
    SetEstado(antes);
    continuada_ = actual_->GetNombre().c_str();
    J().Addf("recording %s goes on (%s)", continuada_.c_str(), antes == 1 ? "recording" : "paused");
  } else if (antes == 1) {
    // It left no copy (it had no point yet, or was saved since): a new recording goes on.
    Inicia();
    if (TTrack* t = Actual()) {
      continuada_ = t->GetNombre().c_str();
      continuadaNueva_ = true;
    }
  }
  return error.IsEmpty();
}

void TGrabadorTrack::Inicia() {
  const int32_t estado = Estado();
  if (estado == 1) return;
  if (estado == -1 && Actual()) {
    SetEstado(1);
    nuevoTramo_ = true;
    J().Addf("recording %s resumed", actual_->GetNombre().c_str());
    Avisa(actual_);
    return;
  }
  if (!carpeta_ || !TElementoGPS::EsValido(carpeta_)) {
    J().Add("recording not started: no tracks folder");
    return;
  }
  // The name tells when the recording started; the file name too, to the second.
  const std::time_t ahora = std::time(nullptr);
  std::tm local{};
  localtime_r(&ahora, &local);
  char cuando[32], archivo[48];
  std::strftime(cuando, sizeof cuando, "%Y-%m-%d %H:%M", &local);
  std::strftime(archivo, sizeof archivo, "track-%Y%m%d-%H%M%S", &local);
  std::string nombre = std::string(archivo) + ".json";
  std::error_code ec;
  for (int32_t n = 2; fs::exists(EnCarpeta(CarpetaGuardadas(), nombre).c_str(), ec) ||
                      std::any_of(grabaciones_.begin(), grabaciones_.end(),
                                  [&](const TGrabacion& g) { return g.nombre == nombre; });
       n++)
    nombre = std::string(archivo) + "-" + std::to_string(n) + ".json";
  DString titulo;
  titulo.Dsprintf(TIdiomas::TextoActual('H', 1900, "Recorded track %s").c_str(), cuando);
  auto* t = new TTrack(titulo.c_str());
  t->SetIcono(17);
  t->SetColor(kColorGrabacion);
  t->Activa();
  t->SetModificado(true);
  carpeta_->AnyadeHijo(t);
  grabaciones_.push_back({t, nombre});
  Registra(grabaciones_.back());
  actual_ = t;
  nuevoTramo_ = false;
  copiaPendiente_ = false;
  ultimaCopia_ = ultimoPunto_ = -1;
  SetEstado(1);
  J().Addf("recording %s started (%s)", titulo.c_str(), nombre.c_str());
  Avisa(carpeta_);
}

void TGrabadorTrack::Pausa() {
  const int32_t estado = Estado();
  if (estado == -1) {
    Inicia();
    return;
  }
  if (estado != 1) return;
  SetEstado(-1);
  if (TTrack* t = Actual()) {
    if (TGrabacion* g = Busca(t)) EscribeCopia(*g);
    J().Addf("recording %s paused", t->GetNombre().c_str());
    Avisa(t);
  }
}

void TGrabadorTrack::Detiene() {
  if (Estado() == 0) return;
  SetEstado(0);
  TTrack* t = Actual();
  actual_ = nullptr;
  if (!t) return;
  if (t->Puntos().empty()) {
    // Nothing was recorded: no track of nothing stays behind.
    J().Addf("recording %s stopped with no point: taken out", t->GetNombre().c_str());
    TElementoGPS* carpeta = t->GetPadre();
    Olvida(t);
    TElementoGPS::Entierra(t);
    Avisa(carpeta);
    return;
  }
  if (TGrabacion* g = Busca(t)) EscribeCopia(*g);
  J().Addf("recording %s stopped: %d points", t->GetNombre().c_str(), static_cast<int>(t->Puntos().size()));
  Avisa(t);
}

void TGrabadorTrack::Punto(const TPuntoTrack& punto, double ahora, bool salto) {
  if (Estado() != 1) return;
  TTrack* t = Actual();
  if (!t) {
    // The recording was deleted meanwhile.
    SetEstado(0);
    actual_ = nullptr;
    return;
  }
  const std::vector<TPuntoTrack>& puntos = t->Puntos();
  TPuntoTrack p = punto;
  p.tramo = false;
  if (!puntos.empty()) {
    const double metros = DistanciaMetros(puntos.back().punto, p.punto);
    const double segundos = ultimoPunto_ >= 0 && ahora > ultimoPunto_ ? (ahora - ultimoPunto_) / 1000.0 : 0;
    const bool saltoPosicion = metros > kSaltoMetros && metros > kVelocidadMaximaMs * segundos;
    p.tramo = nuevoTramo_ || salto || saltoPosicion;
  }
  nuevoTramo_ = false;
  ultimoPunto_ = ahora;
  t->AnyadePunto(p);
  // Marked once: a mark set again with every point would count as a change of the data each
  // second (TElementoGPS::Cambios), and the recording has copies of its own.
  if (!t->GetModificado()) t->SetModificado(true);
  copiaPendiente_ = true;
  // The first point is copied at once: a recording is never only in memory for long.
  if (ultimaCopia_ < 0) ultimaCopia_ = ahora - kIntervaloCopiaMs;
}

void TGrabadorTrack::Pulso(double ahora) {
  if (!copiaPendiente_ || ahora - ultimaCopia_ < kIntervaloCopiaMs) return;
  TTrack* t = Actual();
  TGrabacion* g = t ? Busca(t) : nullptr;
  if (!g) {
    copiaPendiente_ = false;
    return;
  }
  ultimaCopia_ = ahora;
  EscribeCopia(*g);
  // The data tree's row and an open properties page show the length so far.
  Avisa(t);
}

void TGrabadorTrack::EscribeCopia(TGrabacion& g) {
  copiaPendiente_ = false;
  if (!TElementoGPS::EsValido(g.track) || g.track->Puntos().empty()) return;
  // The writer gets the points, not a text of them: the file is made point by point, so a long
  // recording never has its whole text in memory.
  auto copia = std::make_shared<ArchivoDatos::TCopiaLinea>();
  if (!ArchivoDatos::TomaCopiaLinea(*g.track, *copia)) return;
  EntregaCopia(g, std::move(copia));
}

void TGrabadorTrack::EntregaCopia(TGrabacion& g, std::shared_ptr<ArchivoDatos::TCopiaLinea> copia) {
  g.firma = FirmaCopia(*copia);
  const TStringNomFitx ruta = EnCarpeta(CarpetaCopias(), g.nombre);
  escritor_.Escribe(ruta.c_str(),
                    [ruta, copia](DString& error) { return ArchivoDatos::EscribeCopiaLinea(ruta, *copia, error); });
}

bool TGrabadorTrack::CopiaCambios(const TElementoGPS* e) {
  TGrabacion* g = Busca(e);
  if (!g || !TElementoGPS::EsValido(g->track) || !g->track->GetModificado() || g->track->Puntos().empty())
    return false;
  auto copia = std::make_shared<ArchivoDatos::TCopiaLinea>();
  if (!ArchivoDatos::TomaCopiaLinea(*g->track, *copia) || FirmaCopia(*copia) == g->firma) return false;
  J().Addf("recording %s changed: its copy is written again", g->nombre.c_str());
  // A recording that grows writes its next copy from here on.
  if (g->track == Actual()) copiaPendiente_ = false;
  EntregaCopia(*g, std::move(copia));
  return true;
}

void TGrabadorTrack::Olvida(TElementoGPS* e) {
  if (!e) return;
  // The recordings in a deleted folder go with it.
  std::vector<TTrack*> dentro;
  for (const TGrabacion& g : grabaciones_)
    if (g.track != e && TElementoGPS::EsValido(g.track) && g.track->EsDescendienteDe(e)) dentro.push_back(g.track);
  for (TTrack* t : dentro) Olvida(t);
  auto it = std::find_if(grabaciones_.begin(), grabaciones_.end(), [e](const TGrabacion& g) { return g.track == e; });
  if (it == grabaciones_.end()) return;
  if (e == actual_) {
    SetEstado(0);
    actual_ = nullptr;
    copiaPendiente_ = false;
  }
  if (guardado_) guardado_->OlvidaPropio(e);
  escritor_.Borra(EnCarpeta(CarpetaCopias(), it->nombre).c_str());
  escritor_.Borra(EnCarpeta(CarpetaGuardadas(), it->nombre).c_str());
  J().Addf("recording %s deleted", it->nombre.c_str());
  grabaciones_.erase(it);
}

void TGrabadorTrack::Cierra() {
  // A run whose start never read the recordings back leaves the state as the last run left
  // it, for the next start to go on with that recording.
  if (recuperado_) SetEstado(0);
  actual_ = nullptr;
  copiaPendiente_ = false;
  // The save page was asked: what it did not save is let go (after the copies handed over
  // were written). A run that never read the copies back (its start failed) leaves them for
  // the next one.
  if (recuperado_) escritor_.VaciaCarpeta(CarpetaCopias().c_str());
  EsperaEscrituras();
}

void TGrabadorTrack::EsperaEscrituras() { escritor_.Espera(); }
