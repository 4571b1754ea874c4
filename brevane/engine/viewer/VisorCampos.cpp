// The viewer's GPS simulation on the beat and the live data fields it fills.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Units.h"
#include "engine/drawing/BitmapsMotor.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

namespace {

// A manoeuvre's instruction in the language in force. Instructions are made from the
// language's templates ("Turn right into %s") when a route is made, or stored with a route
// file in the language it was written in: one that matches a template of any language is
// written again with the same street or place in the language now in force; any other text
// stays as it is.
DString InstruccionEnIdioma(const DString& texto) {
  const TIdiomas& idiomas = TIdiomas::Global();
  const std::string t = texto.c_str();
  for (int32_t numero = 930; numero <= 936; numero++) {
    for (int32_t idioma = 0; idioma < idiomas.Count(); idioma++) {
      DString plantilla;
      if (!idiomas.Texto(idioma, 'E', numero, plantilla)) continue;
      const std::string p = plantilla.c_str();
      const size_t at = p.find("%s");
      if (at == std::string::npos) continue;
      const std::string antes = p.substr(0, at), despues = p.substr(at + 2);
      if (t.size() <= antes.size() + despues.size() || t.compare(0, antes.size(), antes) != 0 ||
          t.compare(t.size() - despues.size(), despues.size(), despues) != 0)
        continue;
      const std::string argumento = t.substr(antes.size(), t.size() - antes.size() - despues.size());
      const DString ahora = TIdiomas::TextoActual('E', numero, p.c_str());
      if (std::string(ahora.c_str()).find("%s") == std::string::npos) return texto;
      return TIdiomas::Rellena(ahora, {argumento});
    }
  }
  return texto;
}

constexpr double kIntervaloMs = 200;
constexpr double kIntervaloBateriaMs = 10000;
constexpr double kAvisoCamara = 500;  // metres ahead at which the camera warning shows
constexpr double kPasoConexionMs = 2000;  // each step of a connecting receiver

enum : TEnumCampo {
  kOdometro = 1,
  kDistanciaViaje = 2,
  kTiempoViaje = 3,
  kTiempoMovimiento = 4,
  kTiempoParado = 5,
  kDistanciaRecorrida = 6,
  kVelocidadMedia = 7,
  kVelocidadMediaMov = 8,
  kVelocidadMaxima = 9,
  kAscensoTotal = 10,
  kDescensoTotal = 11,
  kAltitudMinima = 12,
  kAltitudMaxima = 13,
  kAltitudTrack = 14,
  kDistanciaDestino = 15,
  kTiempoDestino = 16,
  kHoraLlegada = 17,
  kRumboDestino = 18,
  kVelocidad = 21,
  kAltitud = 41,
  kCalle = 46,
  kRumbo = 47,
  kBateria = 98,
  kLimite = 99,
  kDistManiobra = 300,
  kInstruccion = 308,
  kCursorGrafica = 309,
  kDireccionDestino = 313,
  kManiobra = 314,
  kFueraRuta = 317,
  kSenyal = 318,
  kCamara = 319,
  kEstadoGPS = 330,
  kDistCamara = 351,
  kTrack = 355,
  kRuta = 356,
  kSenyalSatelites = 363,
  kCarriles = 364,
  kIconoManiobra = 372,
  kSatelites = 379,
};

}  // namespace

void TVisor_VelmoraTarvo::SetRecorridoSimulacion(const TRecorridoSim& r) {
  generacionRecorrido_++;
  guiaDemoTerminada_ = false;
  // A new drive is no new trip: the distance driven so far stays in the trip and the odometer,
  // and the trip's times, averages, top speed and climb go on counting across it.
  viajePrevio_ += distTotal_;
  odometroPrevio_ += distTotal_;
  distTotal_ = 0;
  ultimoPasoViaje_ = -1;  // the jump to the new drive's start is no step driven
  sim_.SetRecorrido(r);
  sim_.Reinicia(GetTickCountAdvD());
  if (retenida_) sim_.Retener(true, GetTickCountAdvD());
  ultimaDist_ = -1;
  ultimoPulso_ = -1e18;
  J().Addf("simulation: route \"%s\", %.0f m, %.0f s%s", sim_.Recorrido().nombre.c_str(), sim_.Longitud(), sim_.Duracion(),
           sim_.Longitud() > 0 ? "" : " (nothing to drive)");
}

void TVisor_VelmoraTarvo::AvisaCambioRuta() {
  ultimoPulso_ = -1e18;
  movida_ = true;
  if (motor_.CallbackInstalado(ECallback::Invalidate)) {
    TArgsCallback a;
    a.flag = false;
    motor_.Dispara(ECallback::Invalidate, a);
  }
}

void TVisor_VelmoraTarvo::ReanudaDemo() {
  if (sim_.Recorrido().guiada) return;
  guiaDemoTerminada_ = false;
  retenida_ = false;
  J().Add("simulation: the demo drive starts again");
  IniciaSimulacion();
  AvisaCambioRuta();
}

bool TVisor_VelmoraTarvo::GuiaDemoActiva() const {
  return simActiva_ && !sim_.Recorrido().guiada && !guiaDemoTerminada_ && !sim_.Recorrido().maniobras.empty();
}

bool TVisor_VelmoraTarvo::TerminaGuiaDemo() {
  if (!GuiaDemoActiva()) return false;
  guiaDemoTerminada_ = true;
  J().Add("simulation: the drive's guidance stopped");
  AvisaCambioRuta();
  return true;
}

void TVisor_VelmoraTarvo::RetenerSimulacion(bool hold) {
  retenida_ = hold;
  // A driving simulation is the receiver.
  if (!hold) conexionInicio_ = -1;
  sim_.Retener(hold, GetTickCountAdvD());
  J().Addf("simulation: %s", hold ? "held" : "running");
}

bool TVisor_VelmoraTarvo::MuevePosicion(const TPuntoCoord& p, double heading) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 180 || std::fabs(p.y) > 85 || !std::isfinite(heading)) {
    J().Add("simulation: position refused (not a finite point)");
    return false;
  }
  RetenerSimulacion(true);
  simActiva_ = true;
  estado_ = TEstadoSim();
  estado_.valido = true;
  estado_.punto = p;
  estado_.rumbo = std::fmod(std::fmod(heading, 360.0) + 360.0, 360.0);
  motor_.SetPosicionActual(p, true);
  movida_ = true;
  ultimaDist_ = -2;  // the next step of a running drive counts as a move
  return true;
}

bool TVisor_VelmoraTarvo::Actu_Pantalla() {
  const bool m = movida_;
  movida_ = false;
  return m;
}

void TVisor_VelmoraTarvo::IniciaSimulacion() {
  simActiva_ = true;
  ultimoPasoViaje_ = -1;
  sim_.Reinicia(GetTickCountAdvD());
  if (retenida_) sim_.Retener(true, GetTickCountAdvD());
  ultimaDist_ = -1;
  ultimoPulso_ = -1e18;
  J().Add("simulation: started");
  Pulso();
}

bool TVisor_VelmoraTarvo::Pulso() {
  if (!simActiva_) {
    // A receiver connected before the simulation started still reports its sky.
    if (conexionInicio_ >= 0) ActualizaCielo(GetTickCountAdvD());
    return false;
  }
  const double ahora = GetTickCountAdvD();
  if (ahora - ultimoPulso_ < kIntervaloMs) return false;
  ultimoPulso_ = ahora;
  bool movio = false, otraVuelta = false;
  if (!retenida_ || ultimaDist_ == -1) {
    const TEstadoSim e = sim_.Estado(ahora);
    movio = e.valido && (e.distancia != ultimaDist_ || e.vuelta != ultimaVuelta_ || !estado_.valido);
    otraVuelta = e.valido && ultimaDist_ != -1 && e.vuelta != ultimaVuelta_;
    if (e.valido || estado_.valido) {
      if (!retenida_ || !estado_.valido) estado_ = e;
    }
    ultimaDist_ = e.valido ? e.distancia : -1;
    ultimaVuelta_ = e.vuelta;
  }
  // The navigation follows the position (stops, arrival, a new route off it).
  {
    const TNavegacion& nav = motor_.Lugares().Navegacion();
    const bool propia = nav.GeneracionConduccion() == generacionRecorrido_ && !retenida_;
    motor_.Lugares().SigueNavegacion(estado_.punto, estado_.valido, propia ? estado_.distancia : -1);
  }
  ActualizaCampos(ahora);
  if (movio && EstadoGrabacion() == 1 && estado_.valido) {
    TPuntoTrack t;
    t.punto = estado_.punto;
    t.tiempo = static_cast<double>(std::time(nullptr));
    TValCampo alt;
    if (motor_.Retorna_Val_Campo_Global(kAltitud, alt)) t.altitud = alt.numero;
    // A new lap starts at the drive's beginning: a jump, not a way driven.
    motor_.Grabador().Punto(t, ahora, otraVuelta);
  }
  motor_.Grabador().Pulso(ahora);
  if (movio) {
    movida_ = true;
    if (motor_.CallbackInstalado(ECallback::Invalidate)) {
      TArgsCallback a;
      a.flag = false;
      motor_.Dispara(ECallback::Invalidate, a);
    }
  }
  return movio;
}

int32_t TVisor_VelmoraTarvo::EstadoGPS() const {
  if (simActiva_ && !retenida_) return 6;
  if (conexionInicio_ < 0) return simActiva_ ? 1 : 0;
  const double t = GetTickCountAdvD() - conexionInicio_;
  return t < kPasoConexionMs ? 2 : t < 2 * kPasoConexionMs ? 3 : 5;
}

void TVisor_VelmoraTarvo::SetCieloGuion(const std::vector<TInfoSatelite>& sky, double precision, bool visible) {
  hayGuion_ = true;
  guion_ = sky;
  guionPrecision_ = precision;
  guionVisible_ = visible;
  satelites_ = sky;
  precision_ = precision;
  cieloVisible_ = visible;
}

void TVisor_VelmoraTarvo::QuitaCieloGuion() { hayGuion_ = false; }

void TVisor_VelmoraTarvo::ActualizaCielo(double ms) {
  TValoresCampos& val = motor_.Valores();
  const int32_t estado = EstadoGPS();
  if (hayGuion_) {
    satelites_ = guion_;
    precision_ = guionPrecision_;
    cieloVisible_ = guionVisible_;
  } else {
    // Connecting sees nothing; searching sees the sky without using it.
    satelites_.clear();
    if (estado >= 3) satelites_ = SatelitesSimulados(ms);
    if (estado == 3)
      for (TInfoSatelite& s : satelites_) s.enUso = false;
    precision_ = estado >= 5 ? PrecisionSimulada(ms) : 0;
    cieloVisible_ = estado >= 3;
  }
  int32_t enUso = 0;
  double senyal = 0;
  for (const TInfoSatelite& s : satelites_)
    if (s.enUso && std::isfinite(s.senyal)) {
      enUso++;
      senyal += s.senyal;
    }
  {
    TValCampo v;
    v.numero = enUso;
    char b[16];
    std::snprintf(b, sizeof b, "%d", static_cast<int>(enUso));
    v.texto = b;
    val.SetVivo(kSatelites, v);
    TValCampo p;
    FormateaValorCampo(kMagPorcentaje, enUso ? std::min(100.0, std::max(0.0, senyal / enUso * 2.0)) : 0, p);
    val.SetVivo(kSenyalSatelites, p);
  }
  {
    // The state's name in the language in force (the English one before the languages are read).
    static const struct {
      char grupo;
      int32_t numero;
      const char* ingles;
    } kTextos[] = {{'H', 2020, "Off"},      {'H', 2021, "No receiver"}, {'H', 2022, "Connecting"},
                   {'E', 221, "Searching"}, {'H', 2023, "Position"},    {'H', 2024, "Fixed"},
                   {'R', 193, "Simulating"}};
    TValCampo v;
    v.numero = estado;
    v.texto = TIdiomas::TextoActual(kTextos[estado].grupo, kTextos[estado].numero, kTextos[estado].ingles);
    val.SetVivo(kEstadoGPS, v);
  }
}

void TVisor_VelmoraTarvo::ActualizaCampos(double ms) {
  TValoresCampos& val = motor_.Valores();
  auto fija = [&](TEnumCampo campo, int32_t magnitud, double base, int32_t aviso = 0) {
    TValCampo v;
    FormateaValorCampo(magnitud, base, v);
    v.aviso = aviso;
    val.SetVivo(campo, v);
  };
  auto texto = [&](TEnumCampo campo, const DString& t, double numero = 0) {
    TValCampo v;
    v.texto = t;
    v.numero = numero;
    val.SetVivo(campo, v);
  };
  // The sky, the GPS state and the battery are there with or without a drive.
  ActualizaCielo(ms);
  if (ms - ultimaBateria_ >= kIntervaloBateriaMs) {
    ultimaBateria_ = ms;
    bateria_ = LeeBateria(carpetaBateria_.c_str());
  }
  {
    TValCampo v;
    v.numero = bateria_;
    v.unidad = TUnidades::kPorcentaje;
    char b[16];
    if (bateria_ == -100)
      std::snprintf(b, sizeof b, "AC");
    else
      std::snprintf(b, sizeof b, "%d", static_cast<int>(bateria_ < 0 ? -bateria_ : bateria_));
    v.texto = b;
    val.SetVivo(kBateria, v);
  }
  const TPueblo& pueblo = motor_.Pueblo();
  TNavegacion& nav = motor_.Lugares().Navegacion();
  // A navigated drive (also one whose navigation ended) is no longer the demo's drive: the
  // track and route fields carry the navigation's route, or nothing.
  const bool conduceNavegacion = nav.Activa() || sim_.Recorrido().guiada;
  if (conduceNavegacion) {
    val.SetVivo(kTrack, TValCampo());
    TValCampo r;
    r.objeto = const_cast<TRuta*>(nav.Ruta());
    r.tieneObjeto = r.objeto != nullptr;
    if (r.objeto) r.texto = r.objeto->GetNombre();
    val.SetVivo(kRuta, r);
  } else {
    TValCampo v;
    v.objeto = pueblo.Track();
    v.tieneObjeto = v.objeto != nullptr;
    if (v.objeto) v.texto = v.objeto->GetNombre();
    val.SetVivo(kTrack, v);
    TValCampo r;
    r.objeto = guiaDemoTerminada_ ? nullptr : pueblo.Ruta();
    for (const auto& a : abiertos_)
      if (a->GetTipo() == TElementoGPS::kTipoRuta && !guiaDemoTerminada_) r.objeto = a.get();
    r.tieneObjeto = r.objeto != nullptr;
    if (r.objeto) r.texto = r.objeto->GetNombre();
    val.SetVivo(kRuta, r);
  }
  const TEstadoSim& e = estado_;
  if (!e.valido) {
    motor_.SetPosicionActual(TPuntoCoord(), false);
    for (TEnumCampo c : {kVelocidad, kRumbo, kLimite, kDistManiobra, kInstruccion, kManiobra, kIconoManiobra, kSenyal,
                         kCamara, kCarriles, kDistCamara, kCalle, kDireccionDestino})
      val.BorraVivo(c);
    radarBar = TRadarBarVisor();
    hayPuntoManiobra_ = false;
    ultimoPasoViaje_ = -1;
    return;
  }
  motor_.SetPosicionActual(e.punto, true);
  {
    // Too fast by the one rule (TUnidades::ExcesoVelocidad, with the speed settings' margin);
    // the number is the whole one the text shows, so a control comparing it with the limit
    // sees what the user sees.
    const double margen = motor_.Config().limiteAlertaVelocidad.GetValor();
    TValCampo v;
    FormateaValorCampo(kMagVelocidad, e.velocidad, v);
    v.numero = std::nearbyint(v.numero);
    v.aviso = TUnidades::ExcesoVelocidadBase(e.velocidad, e.limite, margen) > 0 ? 1 : 0;
    val.SetVivo(kVelocidad, v);
  }
  fija(kRumbo, kMagAngulo, e.rumbo);
  fija(kLimite, kMagVelocidad, e.limite);
  texto(kCalle, e.calle);
  // The guidance: along the navigation's route where one is in force (the drive may go
  // elsewhere), else along the drive's own route; none after a navigation ended.
  TEstadoSim g = e;
  const TRecorridoSim* guia = &sim_.Recorrido();
  double fuera = 0;
  bool hayGuia = !sim_.Recorrido().guiada && !guiaDemoTerminada_;
  if (nav.Activa()) {
    TEstadoSim n;
    const bool propia = nav.GeneracionConduccion() == generacionRecorrido_ && !retenida_;
    hayGuia = nav.Guiado(e.punto, propia ? e.distancia : -1, n, fuera);
    if (hayGuia) {
      g = n;
      guia = &nav.Guia().Recorrido();
    }
  }
  const std::vector<TManiobraSim>& man = guia->maniobras;
  hayPuntoManiobra_ = false;
  if (!hayGuia) {
    for (TEnumCampo c : {kDistManiobra, kInstruccion, kManiobra, kIconoManiobra, kSenyal, kCarriles, kFueraRuta,
                         kDistanciaDestino, kTiempoDestino, kHoraLlegada, kRumboDestino, kDireccionDestino})
      val.BorraVivo(c);
  } else {
    fija(kFueraRuta, kMagDistancia, fuera);
    // The next manoeuvre: distance, instruction, icon and value; the sign or the text.
    if (g.maniobra >= 0) {
      const TManiobraSim& m = man[static_cast<size_t>(g.maniobra)];
      puntoManiobra_ = m.punto;
      hayPuntoManiobra_ = true;
      fija(kDistManiobra, kMagDistancia, g.distManiobra);
      const DString instruccion = InstruccionEnIdioma(m.texto);
      texto(kInstruccion, instruccion);
      TValCampo v;
      FormateaValorCampo(kMagDistancia, g.distManiobra, v);
      v.bitmap = TBitmapsMotor::Global().GetManiobra(m.tipo);
      val.SetVivo(kManiobra, v);
      val.SetVivo(kIconoManiobra, v);
      texto(kSenyal, g.senyal.IsEmpty() ? DString(":") << instruccion : g.senyal);
    } else {
      for (TEnumCampo c : {kDistManiobra, kInstruccion, kManiobra, kIconoManiobra, kSenyal}) val.BorraVivo(c);
    }
    texto(kCarriles, g.carriles);
  }
  // Speed cameras: the distance to the next one ahead (negative: none); the warning (in the
  // manoeuvre form) only within 500 m; the radar bar's values.
  const std::vector<TCamaraSim>& cam = sim_.Recorrido().camaras;
  if (e.camara >= 0) {
    const TCamaraSim& c = cam[static_cast<size_t>(e.camara)];
    fija(kDistCamara, kMagDistancia, e.distCamara);
    TValCampo w;
    if (e.distCamara <= kAvisoCamara) {
      FormateaValorCampo(kMagDistancia, e.distCamara, w);
      w.numero = e.distCamara > 1 ? e.distCamara : 1;
      w.bitmap = TBitmapsMotor::Global().Get("camara");
    }
    val.SetVivo(kCamara, w);
    radarBar.actual = e.velocidad;
    radarBar.referencia = e.limite;
    radarBar.camara = c.limite;
    char b[16];
    // The camera's limit as the speeds are shown: in the unit in force.
    std::snprintf(b, sizeof b, "%.0f", TUnidades::Convierte(c.limite, TUnidades::Unidad_Por_Defecto(kMagVelocidad)));
    radarBar.texto = b;
  } else {
    TValCampo none;
    none.numero = -1;
    val.SetVivo(kDistCamara, none);
    val.SetVivo(kCamara, TValCampo());
    radarBar = TRadarBarVisor();
    radarBar.actual = e.velocidad;
    radarBar.referencia = e.limite;
  }
  // Destination.
  const std::vector<TPuntoCoord>& pts = guia->puntos;
  if (hayGuia && !pts.empty()) {
    const double rumboDestino = Rumbo(e.punto, pts.back());
    fija(kRumboDestino, kMagAngulo, rumboDestino);
    double rel = rumboDestino - e.rumbo;
    rel = std::fmod(std::fmod(rel, 360.0) + 360.0, 360.0);
    fija(kDireccionDestino, kMagAngulo, rel);
    fija(kDistanciaDestino, kMagDistancia, g.restante);
    fija(kTiempoDestino, kMagTiempo, g.segundosRestantes);
    // The arrival as a clock time.
    const std::time_t llegada = std::time(nullptr) + static_cast<std::time_t>(g.segundosRestantes);
    std::tm local{};
    localtime_r(&llegada, &local);
    char b[16];
    std::strftime(b, sizeof b, "%H:%M", &local);
    texto(kHoraLlegada, DString(b), g.segundosRestantes);
  }
  // Trip: the distance driven since the start of the program (each pass of a drive adds its
  // route's length, each earlier drive what was driven of it). Each step
  // counts the clock's time since the one before (steps come at least 200 ms apart, often
  // more); the averages are the steps' speeds weighted by their time, so they come from the
  // same samples as the maximum and never exceed it.
  const double recorrida = e.vuelta * sim_.Longitud() + e.distancia;
  const double dt = ultimoPasoViaje_ >= 0 && ms > ultimoPasoViaje_ ? (ms - ultimoPasoViaje_) / 1000.0 : 0;
  ultimoPasoViaje_ = ms;
  if (e.parado) {
    tiempoParado_ += dt;
  } else {
    tiempoMov_ += dt;
    sumaVelocidades_ += e.velocidad * dt;
  }
  if (e.velocidad > velMax_) velMax_ = e.velocidad;
  distTotal_ = recorrida;
  fija(kDistanciaViaje, kMagDistancia, viajePrevio_ + recorrida);
  fija(kDistanciaRecorrida, kMagDistancia, viajePrevio_ + recorrida);
  fija(kOdometro, kMagDistancia, 12840.0 + odometroPrevio_ + recorrida);
  fija(kTiempoMovimiento, kMagTiempo, tiempoMov_);
  fija(kTiempoParado, kMagTiempo, tiempoParado_);
  fija(kTiempoViaje, kMagTiempo, tiempoMov_ + tiempoParado_);
  fija(kVelocidadMaxima, kMagVelocidad, velMax_);
  const double total = tiempoMov_ + tiempoParado_;
  fija(kVelocidadMedia, kMagVelocidad, total > 0 ? sumaVelocidades_ / total : 0);
  fija(kVelocidadMediaMov, kMagVelocidad, tiempoMov_ > 0 ? sumaVelocidades_ / tiempoMov_ : 0);
  // The chart cursor: the distance travelled along the demo track (its profile), and the
  // track animation at the matching moment.
  if (const TTrack* t = pueblo.Track()) {
    const double largo = t->Longitud();
    distTrack_ = largo > 0 ? std::min(e.distancia, largo) : 0;
    fija(kCursorGrafica, kMagDistancia, distTrack_);
    const std::vector<TPuntoTrack>& tp = t->Puntos();
    if (tp.size() >= 2 && largo > 0) {
      // Altitude and time at that distance.
      double d = 0;
      for (size_t i = 1; i < tp.size(); i++) {
        const double paso = DistanciaMetros(tp[i - 1].punto, tp[i].punto);
        if (d + paso >= distTrack_ || i + 1 == tp.size()) {
          const double f = paso > 0 ? std::min(1.0, (distTrack_ - d) / paso) : 0;
          const double alt = tp[i - 1].altitud + (tp[i].altitud - tp[i - 1].altitud) * f;
          fija(kAltitud, kMagAltitud, alt);
          fija(kAltitudTrack, kMagAltitud, alt);
          if (!hayAltitud_) {
            altMin_ = altMax_ = altPrevia_ = alt;
            hayAltitud_ = true;
          }
          if (alt > altPrevia_) ascenso_ += alt - altPrevia_;
          else descenso_ += altPrevia_ - alt;
          altPrevia_ = alt;
          altMin_ = std::min(altMin_, alt);
          altMax_ = std::max(altMax_, alt);
          fija(kAltitudMinima, kMagAltitud, altMin_);
          fija(kAltitudMaxima, kMagAltitud, altMax_);
          fija(kAscensoTotal, kMagAltitud, ascenso_);
          fija(kDescensoTotal, kMagAltitud, descenso_);
          if (tp[i - 1].tiempo > 0 && tp[i].tiempo > 0 && datos_.GetAnimationTrack()) {
            const double s = tp[i - 1].tiempo + (tp[i].tiempo - tp[i - 1].tiempo) * f;
            datos_.SetAnimationTime(TTemps64_UTC::DeSegs1970(s));
            datos_.SetAnimationRunning(!retenida_);
          }
          break;
        }
        d += paso;
      }
    }
  }
}
