// The GPS simulation: a position that drives along "the current route" with a speed profile
// (speeding up, slowing for turns, stops, the speed limits of the way), computed from the
// replaceable clock (GetTickCountAdvD), so tests step it on virtual time. At the end of the
// route the drive waits a moment and starts again.
//
// What it drives is a TRecorridoSim: the route's geometry, the speed limit of each stretch,
// its manoeuvres, stops, speed cameras, lane and sign information. The viewer builds one
// from the demo route when it is created (RecorridoDemo); a routed drive replaces it with
// SetRecorrido (the geometry and limits are all a router has to give; the profile follows).
//
// Estado(t) answers where the drive is at a moment; the map viewer steps it from the beat and
// turns it into the live data fields (TVisor_VelmoraTarvo::Pulso).
//
// For a routed drive: build a TRecorridoSim (points, the limit of each stretch, manoeuvres
// by distance, cameras by point, stops, lanes and signs, the streets) and hand it to
// TVisor_VelmoraTarvo::SetRecorridoSimulacion, which replaces the drive and starts it again
// at the route's first point.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "engine/EngineTypes.h"

class TRuta;
class TJsonReader;

struct TManiobraSim {
  double distancia = 0;  // metres from the start
  TPuntoCoord punto;
  int32_t tipo = 0;      // 0 straight on, 1 left, 2 right, 3 slight left, 4 slight right, 5 roundabout, 6 arrival
  DString texto;         // the instruction
  DString calle;         // the street it leads into
};

struct TCamaraSim {
  TPuntoCoord punto;
  double limite = 50;    // km/h
  double distancia = 0;  // metres from the start (filled by SetRecorrido)
};

// Lane information shown while the drive approaches a manoeuvre: the lane string of field 364.
struct TCarrilesSim {
  double distancia = 0;  // the manoeuvre's distance from the start (metres)
  DString carriles;
};

// A road sign shown while the drive approaches a manoeuvre: lines separated by "|".
struct TSenyalSim {
  double distancia = 0;  // the manoeuvre's distance from the start (metres)
  DString texto;
};

struct TParadaSim {
  double distancia = 0;
  double segundos = 10;
};

struct TRecorridoSim {
  DString nombre;
  std::vector<TPuntoCoord> puntos;
  // The speed limit of the stretch from point i to i + 1, km/h (missing ones: 50).
  std::vector<double> limites;
  std::vector<TManiobraSim> maniobras;  // by distance
  std::vector<TParadaSim> paradas;
  std::vector<TCamaraSim> camaras;
  std::vector<TCarrilesSim> carriles;
  std::vector<TSenyalSim> senyales;
  std::vector<DString> calles;  // the street of each stretch (missing ones: empty)
  // The drive ends at the last point and stays there (no new pass).
  bool unaVez = false;
  // A drive along a navigated route: the guidance comes from the navigation, which may have
  // ended, not from this drive's manoeuvres.
  bool guiada = false;
};

// Where the drive is.
struct TEstadoSim {
  bool valido = false;
  TPuntoCoord punto;
  double rumbo = 0;       // degrees clockwise from north
  double velocidad = 0;   // km/h
  double limite = 0;      // km/h of the stretch
  double distancia = 0;   // metres from the start
  double restante = 0;    // metres to the end
  double segundosRestantes = 0;  // seconds to the end at the profile's speeds
  int32_t maniobra = -1;  // index of the next manoeuvre ahead (-1 none)
  double distManiobra = -1;
  int32_t camara = -1;    // index of the next camera ahead (-1 none)
  double distCamara = -1;
  DString carriles;       // lanes in force (empty: none)
  DString senyal;         // sign in force (empty: none)
  DString calle;
  bool parado = false;
  int32_t vuelta = 0;     // how many times the drive started again
};

class TSimulacionGPS {
 public:
  // Accelerating and braking in m/s², the speed through a turn (km/h), the wait at the end.
  static constexpr double kAceleracion = 1.5;
  static constexpr double kFrenada = 2.0;
  static constexpr double kVelocidadGiro = 20;
  static constexpr double kEsperaFinal = 5;
  static constexpr double kPaso = 2;  // metres between profile samples
  static constexpr double kCarrilesAntes = 300;  // metres before a manoeuvre its lanes and sign show

  // Replaces the route driven; the drive starts again at its first point at the current
  // clock. An empty route (fewer than two distinct points) stops the drive (no position).
  void SetRecorrido(const TRecorridoSim& r);
  const TRecorridoSim& Recorrido() const { return r_; }
  // Starts again from the route's first point at the clock's moment ms.
  void Reinicia(double ms);
  // Holds the drive where it is (true) or lets it go on from there (false).
  void Retener(bool hold, double ms);
  bool Retenida() const { return retenida_; }
  // The drive's state at the clock's moment ms.
  TEstadoSim Estado(double ms) const;
  // Seconds one pass of the route takes (the final wait included); 0 without a route.
  double Duracion() const { return tiempos_.empty() ? 0 : salidas_.back() + kEsperaFinal; }
  double Longitud() const { return dist_.empty() ? 0 : dist_.back(); }
  // The point at a distance along the route, and the heading there.
  bool PuntoEn(double distancia, TPuntoCoord& p, double& rumbo) const;
  // Where a point lies along the route: the distance from the start of the route point
  // nearest it and how far off the route it is (metres). Stretches ending before desde are
  // passed over unless none after it lies within 30 m. False without a route.
  bool Proyecta(const TPuntoCoord& p, double desde, double& distancia, double& fuera) const;
  // The state at a distance along the route as the drive would find it (standing), with
  // the seconds left at the profile's speeds.
  TEstadoSim EstadoEn(double distancia) const;

 private:
  TEstadoSim EstadoEnDistancia(double s, double v) const;

  TRecorridoSim r_;
  std::vector<double> acum_;      // metres from the start at each route point
  std::vector<double> dist_;      // profile samples: distance
  std::vector<double> vel_;       // speed at the sample (m/s)
  std::vector<double> tiempos_;   // arrival at the sample (s)
  std::vector<double> salidas_;   // departure from the sample (s; later than arrival at a stop)
  double inicioMs_ = 0;
  bool retenida_ = false;
  double retenidaEn_ = 0;  // seconds into the drive where it is held
};

// The demo drive: the demo route's geometry and manoeuvres, with the limits, the stop, the
// cameras, lanes and signs of the "simulation" section of route.json (when present).
bool RecorridoDemo(const TRuta* ruta, const char* rutaJson, TRecorridoSim& out, DString& error);

// The machine's first battery under a power-supply folder (normally /sys/class/power_supply):
// its capacity in percent, negated while on mains; -100 (on mains) without a battery.
int32_t LeeBateria(const char* carpeta = "/sys/class/power_supply");

// One satellite of the simulated sky.
struct TInfoSatelite {
  int32_t numero = 0;
  int32_t azimut = 0;     // degrees
  int32_t elevacion = 0;  // degrees
  float senyal = 0;       // signal-to-noise ratio (dB-Hz, about 0-99)
  bool enUso = false;
  int32_t tipo = 0;       // 0 GPS, 1 GLONASS, 2 Galileo, 3 augmentation (SBAS), 4 BeiDou, others unknown
  // The constellation the satellite belongs to (the kinds above).
  int32_t GetTipoSatelite() const { return tipo; }
};
// The sky at a moment (slowly turning): ten satellites of five constellations, the signal
// rising with the elevation and breathing a little over time.
std::vector<TInfoSatelite> SatelitesSimulados(double ms);
// The precision value of the simulated fix at a moment (about 0.8 to 1.6).
double PrecisionSimulada(double ms);
