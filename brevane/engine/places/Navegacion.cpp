// The navigation: routing a chosen place or the itinerary's stops from the position, the
// drive along it, following the position (stops passed, the arrival, a new route when the
// position left it) and its end.
#include "engine/places/Navegacion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "NomFitx.h"
#include "Services.h"
#include "SysUtils.h"
#include "engine/AvisoDiferido.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Town.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

namespace {

constexpr double kLlegada = 15;          // metres from a stop that count as reaching it
constexpr double kFueraDeRuta = 40;      // metres off the route that make a new route
constexpr double kEnRuta = 30;           // metres off the route that still count as on it
constexpr double kEsperaRecalculo = 3000;  // ms between two new routes
constexpr double kCarrilesEnRuta = 15;   // a turn this near the town's lanes or sign is made at their junction
constexpr double kRumboMismoGiro = 30;   // degrees within which two ways into (or out of) a junction are one
constexpr double kIntervaloViajeMs = 5000;  // the trip file follows the car at most this far behind
constexpr double kMovimientoViaje = 10;     // metres the car must have moved for a new write
// The last-navigation setting while the trip in progress is the user's own: the start-up's
// continue question names the trip's destination (the place of kind 4).
constexpr const char* kUltimaNavegacionViaje = "#HISTORIC";

// Manoeuvre texts of the engine's language ("%s": the street or place).
enum : int32_t {
  kTextoLlegada = 920,
  kTextoFueraDelMapa = 921,
  kTextoCalleCercana = 922,
  kTextoSinCasa = 923,
  kTextoIzquierda = 930,
  kTextoDerecha = 931,
  kTextoLigeraIzquierda = 932,
  kTextoLigeraDerecha = 933,
  kTextoSigue = 934,
  kTextoLlegaA = 935,
};

// A text of the engine's language with "%s" replaced by the argument.
DString Texto(TVelmoraEngineInterface& motor, int32_t numero, const DString& argumento) {
  return TIdiomas::Rellena(motor.Get_Idioma_GPS(numero), {argumento.c_str()});
}

// The heading of the way into and out of the point at a distance along a drive (the
// stretches before and after it).
bool Rumbos(const TSimulacionGPS& sim, double distancia, double& entra, double& sale) {
  TPuntoCoord p;
  return sim.PuntoEn(distancia - 1, p, entra) && sim.PuntoEn(distancia + 1, p, sale);
}

// The angle between two headings, 0 to 180 degrees.
double DiferenciaRumbo(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

}  // namespace

bool TNavegacion::Guiado(const TPuntoCoord& p, double conduccion, TEstadoSim& estado, double& fuera) {
  if (!activa_) return false;
  double s = 0;
  if (conduccion >= 0) {
    s = conduccion;
    fuera = 0;
  } else if (!guia_.Proyecta(p, progreso_ - kFueraDeRuta, s, fuera)) {
    return false;
  }
  if (fuera <= kEnRuta) progreso_ = std::max(progreso_, s);
  estado = guia_.EstadoEn(fuera <= kEnRuta ? std::max(s, progreso_ - kEnRuta) : s);
  return estado.valido;
}

bool TLugares::Navega(const std::vector<TGeoCode>& paradas, DString& mensaje, bool itinerario) {
  mensaje = DString();
  TVisor_VelmoraTarvo* visor = motor_.Visor();
  if (!cargado_ || !visor || paradas.empty()) {
    mensaje = "There is no map to navigate on";
    return false;
  }
  TPuntoCoord desde;
  if (!motor_.GetPosicionActual(desde)) desde = visor->GetCentroVista();
  if (!CalculaNavegacion(desde, paradas, true, mensaje)) {
    Avisa(mensaje);
    return false;
  }
  // The trip in progress from now on: an earlier one still pending gives way to it.
  nav_.itinerario_ = itinerario;
  nav_.delUsuario_ = true;
  if (hayPendiente_) J().Add("navigation: the trip left by the last run gives way");
  hayPendiente_ = false;
  GuardaViaje();
  if (motor_.Config().ultimaNavegacion.GetValor() != kUltimaNavegacionViaje)
    motor_.Config().ultimaNavegacion.SetValor(DString(kUltimaNavegacionViaje));
  visor->RetenerSimulacion(false);
  if (!visor->SimulacionIniciada()) visor->IniciaSimulacion();
  visor->SetAutoCentro(true);
  visor->PausaCentrado(false);
  motor_.SetNavegacionActivada(true);
  // Said before the first step, which may already arrive (a destination a few metres away).
  if (nav_.calleCercana_) Avisa(Texto(motor_, kTextoCalleCercana, paradas.back().A_StrCurt()));
  // The fields and the picture show the new route at once.
  visor->Pulso();
  return true;
}

bool TLugares::CalculaNavegacion(const TPuntoCoord& desde, const std::vector<TGeoCode>& paradas, bool conducir,
                                 DString& mensaje) {
  // Each leg from the end of the one before; an end off the streets joins them at the
  // street point nearest it.
  std::vector<TRouter::TTramo> puntos;
  std::vector<double> distParadas;
  std::vector<double> metrosParadas;
  bool calleCercana = false;
  double total = 0;
  TPuntoCoord a = desde;
  for (const TGeoCode& parada : paradas) {
    const TPuntoCoord& b = parada.punto;
    if (!router_.DentroDelMapa(b)) {
      mensaje = Texto(motor_, kTextoFueraDelMapa, parada.A_StrCurt());
      J().Addf("navigation refused: %s", mensaje.c_str());
      return false;
    }
    TRouter::TCamino c = router_.Calcula(a, b);
    if (c.estado != 0) {
      TPuntoCoord a2 = a, b2 = b;
      router_.PuntoCalleCercano(a, a2);
      router_.PuntoCalleCercano(b, b2);
      c = router_.Calcula(a2, b2);
      if (c.estado != 0) {
        mensaje = Texto(motor_, kTextoFueraDelMapa, parada.A_StrCurt());
        J().Addf("navigation refused: %s", mensaje.c_str());
        return false;
      }
      // The way from a start off the streets to them.
      if (DistanciaMetros(a, a2) > 0.5) c.puntos.insert(c.puntos.begin(), TRouter::TTramo{a, 0, -1});
      if (DistanciaMetros(b, b2) > 0.5) calleCercana = true;
    }
    for (size_t i = puntos.empty() ? 0 : 1; i < c.puntos.size(); i++) {
      if (!puntos.empty()) total += DistanciaMetros(puntos.back().punto, c.puntos[i].punto);
      puntos.push_back(c.puntos[i]);
    }
    distParadas.push_back(total);
    a = puntos.back().punto;
  }
  if (puntos.size() < 2) {
    // Already there: a route of the one point would drive nothing.
    puntos.push_back(puntos.empty() ? TRouter::TTramo{desde, 0, -1} : puntos.back());
    puntos.back().punto.y += 1e-6;
  }

  // The drive: the points, each stretch at its street's speed, the streets' names.
  TRecorridoSim r;
  r.nombre = paradas.back().A_StrCurt();
  r.unaVez = true;
  r.guiada = true;
  std::vector<double> acum(puntos.size(), 0);
  for (size_t i = 0; i < puntos.size(); i++) {
    r.puntos.push_back(puntos[i].punto);
    if (i > 0) acum[i] = acum[i - 1] + DistanciaMetros(puntos[i - 1].punto, puntos[i].punto);
    if (i + 1 < puntos.size()) {
      r.limites.push_back(std::max(puntos[i + 1].velocidad, 20.0));
      const int32_t calle = puntos[i + 1].calle;
      r.calles.push_back(calle >= 0 ? nom_.calles[static_cast<size_t>(calle)].nombre : DString());
    }
  }
  // A manoeuvre where the way goes on into a street of another name: its kind by the angle.
  std::vector<TManiobra> maniobras;
  for (size_t i = 1; i + 1 < puntos.size(); i++) {
    const int32_t antes = puntos[i].calle, despues = puntos[i + 1].calle;
    if (antes < 0 || despues < 0) continue;
    const DString& nombre = nom_.calles[static_cast<size_t>(despues)].nombre;
    if (nom_.calles[static_cast<size_t>(antes)].nombre == nombre) continue;
    double giro = Rumbo(puntos[i].punto, puntos[i + 1].punto) - Rumbo(puntos[i - 1].punto, puntos[i].punto);
    giro = std::remainder(giro, 360.0);
    TManiobraSim m;
    m.distancia = acum[i];
    m.punto = puntos[i].punto;
    m.calle = nombre;
    int32_t texto = kTextoSigue;
    if (giro < -45) m.tipo = 1, texto = kTextoIzquierda;
    else if (giro > 45) m.tipo = 2, texto = kTextoDerecha;
    else if (giro < -20) m.tipo = 3, texto = kTextoLigeraIzquierda;
    else if (giro > 20) m.tipo = 4, texto = kTextoLigeraDerecha;
    m.texto = Texto(motor_, texto, nombre);
    r.maniobras.push_back(m);
    maniobras.push_back({static_cast<int32_t>(i), m.tipo, m.texto, m.calle});
  }
  // Each stop: an arrival there. A stop where the way turns (within the distance that counts
  // as reaching it) is announced until it is reached, then the turn: at one distance both, the
  // turn would hide the arrival.
  const size_t giros = r.maniobras.size();
  for (size_t k = 0; k < paradas.size(); k++) {
    TManiobraSim m;
    m.distancia = std::min(distParadas[k], acum.back());
    size_t i = 0;
    while (i + 1 < acum.size() && acum[i] < m.distancia - 0.01) i++;
    m.punto = puntos[i].punto;
    for (size_t g = 0; g < giros; g++)
      if (r.maniobras[g].distancia >= m.distancia - 0.5 && r.maniobras[g].distancia <= m.distancia + kLlegada)
        m.distancia = std::max(0.0, std::min(m.distancia, r.maniobras[g].distancia) - kLlegada);
    m.tipo = 6;
    m.texto = Texto(motor_, kTextoLlegaA, paradas[k].A_StrCurt());
    m.calle = i > 0 && i - 1 < r.calles.size() ? r.calles[i - 1] : DString();
    r.maniobras.push_back(m);
    maniobras.push_back({static_cast<int32_t>(i), 6, m.texto, m.calle});
  }
  for (const TRadar& radar : datos_.radares) {
    TCamaraSim cam;
    cam.punto = radar.punto;
    cam.limite = radar.limite;
    r.camaras.push_back(cam);
  }
  // The town's lanes and signs where the route makes the turns they are for.
  {
    TSimulacionGPS geometria;
    geometria.SetRecorrido(r);
    TRecorridoSim demo;
    DString error;
    TStringNomFitx rutaJson;
    rutaJson.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), "route.json");
    if (RecorridoDemo(motor_.Pueblo().Ruta(), Path_Sistema(rutaJson).c_str(), demo, error)) {
      TSimulacionGPS demoSim;
      demoSim.SetRecorrido(demo);
      // Lanes and a sign belong to one turn of the town's drive: the junction it is made at,
      // the way it comes in and the way it goes out. They apply to this route only where it
      // makes that same turn (a route turning the other way, coming from another side or going
      // straight on is told nothing), at the distance of its own manoeuvre there.
      auto mismoGiro = [&](double distanciaDemo, double& s) {
        const TManiobraSim* giroDemo = nullptr;
        for (const TManiobraSim& m : demoSim.Recorrido().maniobras)
          if (std::fabs(m.distancia - distanciaDemo) < 1 && m.tipo >= 1 && m.tipo <= 5) giroDemo = &m;
        if (!giroDemo) return false;
        double entraDemo = 0, saleDemo = 0;
        if (!Rumbos(demoSim, giroDemo->distancia, entraDemo, saleDemo)) return false;
        for (const TManiobraSim& m : r.maniobras) {
          if (m.tipo < 1 || m.tipo > 5 || DistanciaMetros(m.punto, giroDemo->punto) > kCarrilesEnRuta) continue;
          double entra = 0, sale = 0;
          if (!Rumbos(geometria, m.distancia, entra, sale)) continue;
          if (DiferenciaRumbo(entra, entraDemo) <= kRumboMismoGiro && DiferenciaRumbo(sale, saleDemo) <= kRumboMismoGiro) {
            s = m.distancia;
            return true;
          }
        }
        return false;
      };
      for (TCarrilesSim c : demoSim.Recorrido().carriles)
        if (mismoGiro(c.distancia, c.distancia)) r.carriles.push_back(c);
      for (TSenyalSim g : demoSim.Recorrido().senyales)
        if (mismoGiro(g.distancia, g.distancia)) r.senyales.push_back(g);
    }
  }

  // The route drawn: one element for every navigation, so the fields that carry it stay valid.
  if (!nav_.ruta_) nav_.ruta_.reset(new TRuta(""));
  nav_.ruta_->SetNombre(r.nombre.c_str());
  std::vector<TPuntoTrack> linea;
  for (const TRouter::TTramo& t : puntos) linea.push_back({t.punto, 0, 0});
  nav_.ruta_->SetPuntos(std::move(linea));
  nav_.ruta_->SetManiobras(std::move(maniobras));
  nav_.paradas_ = paradas;
  nav_.distParadas_ = distParadas;
  nav_.calleCercana_ = calleCercana;
  nav_.guia_.SetRecorrido(r);
  nav_.recorrido_ = r;
  nav_.progreso_ = 0;
  nav_.activa_ = true;
  nav_.ultimoCalculo_ = GetTickCountAdvD();
  TVisor_VelmoraTarvo* visor = motor_.Visor();
  if (conducir && visor) {
    visor->SetRecorridoSimulacion(r);
    nav_.generacionConduccion_ = visor->GeneracionRecorrido();
  }
  J().Addf("navigation: to \"%s\", %d stop%s, %.0f m, %.0f s, %d manoeuvres%s", r.nombre.c_str(),
           static_cast<int>(paradas.size()), paradas.size() == 1 ? "" : "s", nav_.guia_.Longitud(),
           nav_.guia_.EstadoEn(0).segundosRestantes, static_cast<int>(r.maniobras.size()),
           calleCercana ? " (to the nearest street point)" : "");
  return true;
}

void TLugares::TerminaNavegacion(const char* motivo) {
  if (!nav_.activa_) return;
  if (nav_.delUsuario_) TerminaViaje();
  nav_.activa_ = false;
  nav_.itinerario_ = nav_.delUsuario_ = false;
  nav_.paradas_.clear();
  nav_.distParadas_.clear();
  motor_.SetNavegacionActivada(false);
  J().Addf("navigation: ended (%s)", motivo ? motivo : "");
  if (TVisor_VelmoraTarvo* visor = motor_.Visor()) visor->AvisaCambioRuta();
}

void TLugares::SigueNavegacion(const TPuntoCoord& posicion, bool fix, double conduccion) {
  if (!nav_.activa_ || !fix) return;
  TEstadoSim e;
  double fuera = 0;
  if (!nav_.Guiado(posicion, conduccion, e, fuera)) return;
  const bool enRuta = fuera <= kEnRuta;
  // Stops passed on the way (the itinerary's).
  bool parada = false;
  while (enRuta && nav_.paradas_.size() > 1 && nav_.progreso_ >= nav_.distParadas_.front() - kLlegada) {
    J().Addf("navigation: stop \"%s\" reached", nav_.paradas_.front().A_StrCurt().c_str());
    if (nav_.itinerario_) MarcaAlcanzada(nav_.paradas_.front());
    nav_.paradas_.erase(nav_.paradas_.begin());
    nav_.distParadas_.erase(nav_.distParadas_.begin());
    parada = true;
  }
  if (enRuta && e.restante <= kLlegada) {
    const DString destino = nav_.Destino().A_StrCurt();
    if (nav_.itinerario_) MarcaAlcanzada(nav_.Destino());
    TerminaNavegacion("arrived");
    Avisa(Texto(motor_, kTextoLlegada, destino));
    return;
  }
  const double ahora = GetTickCountAdvD();
  // The trip on disk follows the car: at each stop and every few seconds of driving.
  if (nav_.delUsuario_ && (parada || (ahora - nav_.ultimoGuardado_ >= kIntervaloViajeMs &&
                                      DistanciaMetros(posicion, nav_.posicionGuardada_) >= kMovimientoViaje)))
    GuardaViaje();
  if (fuera > kFueraDeRuta && ahora - nav_.ultimoCalculo_ >= kEsperaRecalculo) {
    J().Addf("navigation: %.0f m off the route, routing again", fuera);
    TVisor_VelmoraTarvo* visor = motor_.Visor();
    const bool propia = visor && visor->GeneracionRecorrido() == nav_.generacionConduccion_;
    const std::vector<TGeoCode> resto = nav_.paradas_;
    DString mensaje;
    // The same trip on a new way: its figures go on.
    if (!CalculaNavegacion(posicion, resto, propia, mensaje)) {
      nav_.ultimoCalculo_ = ahora;
      J().Addf("navigation: no new route (%s)", mensaje.c_str());
    }
  }
}

bool TLugares::NavegaCasa() {
  const TGeoCode* casa = Casa();
  if (!casa) {
    Avisa(motor_.Get_Idioma_GPS(kTextoSinCasa));
    J().Add("navigation: no home place");
    return false;
  }
  const TGeoCode destino = *casa;
  return motor_.Moving_Map_Goto_Geocode(destino);
}

void TLugares::Avisa(const DString& texto) {
  if (texto.IsEmpty()) return;
  motor_.Log(texto.c_str(), true);
  TAvisoDiferido::Publica(motor_, vida_, texto);
}

// ---- The itinerary's trip and the trip in progress ---------------------------------------------

namespace {

bool NavegacionMismasParadas(const std::vector<TGeoCode>& a, const std::vector<TGeoCode>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

void TLugares::GuardaViaje() {
  if (!nav_.DelUsuario()) return;
  TDatosViaje viaje;
  viaje.itinerario = nav_.itinerario_;
  viaje.paradas = nav_.paradas_;
  if (motor_.GetPosicionActual(viaje.posicion)) {
    viaje.hayPosicion = true;
    if (TVisor_VelmoraTarvo* visor = motor_.Visor()) viaje.rumbo = visor->EstadoSimulacion().rumbo;
  }
  archivoViaje_.Guarda(viaje);
  nav_.ultimoGuardado_ = GetTickCountAdvD();
  nav_.posicionGuardada_ = viaje.posicion;
}

void TLugares::TerminaViaje() {
  archivoViaje_.Borra();
  if (motor_.Config().ultimaNavegacion.GetValor() == kUltimaNavegacionViaje)
    motor_.Config().ultimaNavegacion.SetValor(DString(""));
}

void TLugares::MarcaAlcanzada(const TGeoCode& parada) {
  TListaGeoCodes& lista = Lista(1);
  for (int32_t i = 0; i < lista.Count(); i++) {
    TGeoCode* g = lista.At(i);
    if (!g || g->alcanzada || *g != parada) continue;
    g->alcanzada = true;
    DString error;
    if (!Guarda(1, error)) motor_.Log((DString("Itinerary not saved: ") << error).c_str(), true);
    return;
  }
}

std::vector<TGeoCode> TLugares::ParadasItinerario() {
  TListaGeoCodes& lista = Lista(1);
  bool todas = lista.Count() > 0;
  for (int32_t i = 0; i < lista.Count(); i++)
    if (lista.At(i) && !lista.At(i)->alcanzada) todas = false;
  if (todas) {
    // Driven to the end: a new Go drives it again from its first stop.
    for (int32_t i = 0; i < lista.Count(); i++)
      if (lista.At(i)) lista.At(i)->alcanzada = false;
    DString error;
    if (!Guarda(1, error)) motor_.Log((DString("Itinerary not saved: ") << error).c_str(), true);
    J().Add("navigation: every stop of the itinerary was reached; it starts again");
  }
  std::vector<TGeoCode> paradas;
  DString error;
  if (!RefreshItinerary(1, error, true) || !RutaActual()) return paradas;
  for (int32_t i = 0; i < lista.Count(); i++)
    if (lista.At(i) && !lista.At(i)->alcanzada && lista.At(i)->estadoRuta >= 0) paradas.push_back(*lista.At(i));
  return paradas;
}

bool TLugares::NavegaItinerario(DString& mensaje) {
  mensaje = DString();
  const std::vector<TGeoCode> paradas = ParadasItinerario();
  if (paradas.empty()) {
    mensaje = "The itinerary has no stop the streets reach";
    return false;
  }
  if (nav_.Itinerario() && NavegacionMismasParadas(nav_.paradas_, paradas)) {
    J().Add("navigation: the itinerary is driven already");
    return true;
  }
  return Navega(paradas, mensaje, true);
}

void TLugares::ActualizaNavegacionItinerario() {
  if (!nav_.Itinerario()) return;
  TListaGeoCodes& lista = Lista(1);
  std::vector<TGeoCode> paradas;
  for (int32_t i = 0; i < lista.Count(); i++)
    if (lista.At(i) && !lista.At(i)->alcanzada && lista.At(i)->estadoRuta >= 0) paradas.push_back(*lista.At(i));
  if (NavegacionMismasParadas(nav_.paradas_, paradas)) return;
  if (paradas.empty()) {
    TerminaNavegacion("no stop of the itinerary left");
    return;
  }
  J().Add("navigation: the itinerary changed; its stops are driven as the list has them");
  DString mensaje;
  Navega(paradas, mensaje, true);
}

void TLugares::LeeViajePendiente() {
  hayPendiente_ = false;
  DString error;
  if (!archivoViaje_.Carga(pendiente_, error)) {
    if (!error.IsEmpty()) motor_.Log((DString("The trip in progress is not read: ") << error).c_str(), true);
    return;
  }
  if (pendiente_.paradas.empty()) {
    archivoViaje_.Borra();
    return;
  }
  hayPendiente_ = true;
  J().Addf("navigation: a trip to \"%s\" was in progress (%d stop%s ahead%s)",
           pendiente_.paradas.back().A_StrCurt().c_str(), static_cast<int>(pendiente_.paradas.size()),
           pendiente_.paradas.size() == 1 ? "" : "s", pendiente_.itinerario ? ", the itinerary's" : "");
  if (motor_.Config().ultimaNavegacion.GetValor().IsEmpty())
    motor_.Config().ultimaNavegacion.SetValor(DString(kUltimaNavegacionViaje));
}

bool TLugares::DestinoViaje(TGeoCode& destino) const {
  if (nav_.DelUsuario()) {
    destino = nav_.Destino();
    return true;
  }
  if (!hayPendiente_ || pendiente_.paradas.empty()) return false;
  destino = pendiente_.paradas.back();
  return true;
}

bool TLugares::ContinuaViaje(DString& mensaje) {
  mensaje = DString();
  if (!hayPendiente_) {
    mensaje = "There is no trip in progress";
    return false;
  }
  const TDatosViaje viaje = pendiente_;
  hayPendiente_ = false;
  J().Addf("navigation: the trip to \"%s\" goes on", viaje.paradas.back().A_StrCurt().c_str());
  const bool ok = viaje.itinerario ? NavegaItinerario(mensaje) : Navega(viaje.paradas, mensaje, false);
  if (!ok) {
    J().Addf("navigation: the trip does not go on (%s)", mensaje.c_str());
    TerminaViaje();
    if (TVisor_VelmoraTarvo* visor = motor_.Visor()) visor->ReanudaDemo();
  }
  return ok;
}

void TLugares::OlvidaViaje() {
  if (!hayPendiente_) return;
  hayPendiente_ = false;
  J().Add("navigation: the trip left by the last run is dropped");
  TerminaViaje();
  if (TVisor_VelmoraTarvo* visor = motor_.Visor()) visor->ReanudaDemo();
}

void TLugares::CierraViaje() {
  if (nav_.DelUsuario()) GuardaViaje();
  archivoViaje_.Espera();
}
