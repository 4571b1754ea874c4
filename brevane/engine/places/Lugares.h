// TLugares: the engine's places. The gazetteer built from the town and the places data, the
// point-of-interest category tree, the place lists and their files, itineraries routed on
// the streets, the simulated drive and its speed cameras, and what a scenario or the test
// driver makes fail. The facade's place calls (FacadePlaces.cpp) land here.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "engine/places/DatosLugares.h"
#include "engine/places/ElementosLugares.h"
#include "engine/places/GeoCode.h"
#include "engine/places/ListasLugares.h"
#include "engine/places/Navegacion.h"
#include "engine/places/Nomenclator.h"
#include "engine/places/Routing.h"
#include "engine/places/Viaje.h"

class TPueblo;
class TVelmoraEngineInterface;

class TLugares {
 public:
  explicit TLugares(TVelmoraEngineInterface& motor);
  ~TLugares();

  // Builds everything from the read town and the places data of folder; false with the
  // file, line and reason in error.
  bool Carga(const TPueblo& pueblo, const TStringNomFitx& folder, DString& error);
  bool Cargado() const { return cargado_; }
  const TNomenclator& Nomenclator() const { return nom_; }
  const TDatosLugares& Datos() const { return datos_; }
  const TRouter& Router() const { return router_; }

  // ---- What tests and scenarios make fail ----
  std::set<int32_t> fallaGeocode;    // GetGeocode kinds that fail
  std::set<int32_t> fallaRouting;    // Carga_Mapa_Vectorial_Routing kinds that fail
  int32_t caps = 2;                  // GetAdvGeocodingCaps
  DString fallaGuardar;              // the next SaveMyDestinations fails with this text
  DString fallaRefresh;              // the next RefreshItinerary fails with this text
  // The scenario's "places" section: {"failGeocode": [kinds], "failRouting": [kinds],
  // "caps": n, "failSave": text, "failRefresh": text}. False with the reason in error.
  bool AplicaEscenario(const std::string& json, DString& error);

  // ---- Searches ----
  // Option 0: a query of kind 1 finds cities by the start of the city text, or with a city
  // (its number, else its exact name) that city's streets by the start of the street text,
  // or with a cross street the streets crossing the given one ("*": all); a query of another
  // kind finds points of interest by the start of the name, in the query's source and
  // category: the one whose layer the query names, else (layer 0) the one of its category
  // number, each with the categories it groups; neither: every category. Alphabetical; more than count: count - 1 and a "..." placeholder. Option 1:
  // the full record of the place; option 9: the places of its name nearest its point first.
  int32_t Geocode_a_Coords(TGeoCode& query, VectorP<TGeoCode>& places, int32_t option, int32_t count, DString& allowed);
  bool ReCalcula_Coord_Geocode(TGeoCode& place);
  bool Coords_a_Geocode(const TPuntoCoord& point, TGeoCode& place) const;
  bool GetGeocode(TGeoCode& place, int32_t kind);
  bool GetProximityPOIS(int32_t kind, int32_t category, int32_t near, TGeoCode& place, const DString& source,
                        VectorP<TElementoGPS>& elements, VectorP<TGeoCode>& places);
  TElementoGPS* RaizCategorias(const DString& source) const;
  // Names the program's own categories (and their tree) again in the language in force; a map
  // database's categories keep the names it gives them.
  void TraduceCategorias();
  // Whether element is a category root or lies below one (the data tree may show them).
  bool EsDeCategorias(const TElementoGPS* element) const;
  // The category number of a category element of the tree (0 for anything else).
  int32_t CategoriaDeElemento(const TElementoGPS* element) const;

  // ---- Countries ----
  std::u16string GetCountryMapKeyboard() const;
  void GetCountryList(VectorS<DString>& names, int32_t& current) const;
  bool SetDefaultCountry(const char* name);
  int32_t PaisActual() const { return paisActual_; }

  // ---- Lists ----
  TListaGeoCodes& Lista(int32_t kind);  // 0 destinations, 1 itinerary, 2 history
  bool Guarda(int32_t kind, DString& error);
  bool RefreshItinerary(int32_t kind, DString& error, bool start);
  void AnyadeHistoria(const TGeoCode& place);
  bool SetHomePosition(const TGeoCode& place, bool store, DString& error);
  const TGeoCode* Casa();

  // ---- Simulation ----
  // Hands the routed drive to the map viewer's GPS simulation (which moves the position and
  // fills the live fields, the cameras' 319, 351 and 352 included) as a navigation from the
  // start to the end: it replaces the navigation in force, whose banner, guidance and line
  // go, and drives once to the arrival. False when no road joins the ends or there is no
  // viewer (what runs then stays). The ends are kept for GetLastSimulateGeocodes either way.
  // An end of kind 0 stands for the current position.
  bool Simulate(const TGeoCode& start, const TGeoCode& end);
  bool GetLastSimulateGeocodes(TGeoCode& start, TGeoCode& end);
  // A step of the viewer's GPS simulation at the clock's time (the beat makes the same
  // steps); true while a drive runs.
  bool PasoSimulacion();
  // The route of the last drive or itinerary (owned here; null before one).
  TRuta* RutaActual() const { return ruta_.get(); }

  // ---- Navigation (places/Navegacion.cpp) ----
  // Navigates from the current position (without a fix: the centre the map shows, where the
  // drive then starts) through the stops in order: the route replaces the one the viewer
  // draws, the destination is marked, the GPS simulation drives the route and the view
  // follows the position again. A stop off the streets is reached at the street point
  // nearest it (a notice says so); a stop outside the map refuses the navigation with a
  // notice. False, with the reason in mensaje, when nothing was routed (the navigation in
  // force, if any, then stays). itinerario: the stops are the itinerary's not reached yet (each
  // reached one is marked in the list). The trip's figures go on across navigations. The
  // navigation is kept on disk as the trip in progress.
  bool Navega(const std::vector<TGeoCode>& paradas, DString& mensaje, bool itinerario = false);
  // Ends the navigation in force: the route, the marker and the guidance go (journaled).
  void TerminaNavegacion(const char* motivo);
  // A step of the position (the viewer's beat): passes the stops reached, ends the
  // navigation with the arrival notice at the destination, routes again from the position
  // when it left the route (at most every 3 seconds). conduccion: the drive's distance
  // along the route while it drives the navigation's route, else -1 (TNavegacion::Guiado).
  void SigueNavegacion(const TPuntoCoord& posicion, bool fix, double conduccion);
  // Navigates home; without a home place a notice says so and the answer is false.
  bool NavegaCasa();
  TNavegacion& Navegacion() { return nav_; }

  // ---- The itinerary's trip and the trip in progress (places/Navegacion.cpp) ----
  // The itinerary's stops a Go drives: those the streets reach that are not reached yet; when
  // every stop is reached the itinerary is driven again from its first stop (the marks go).
  // Routes the list first (RefreshItinerary).
  std::vector<TGeoCode> ParadasItinerario();
  // Go on the itinerary: its stops not reached from the position. While the itinerary is
  // being driven (or a stop of it was reached) the trip goes on, else a new one starts.
  bool NavegaItinerario(DString& mensaje);
  // The itinerary was edited and its page left: while its navigation is in force and its
  // stops ahead are no longer those of the list, the list's stops are driven from the
  // position (the trip goes on). Nothing otherwise.
  void ActualizaNavegacionItinerario();
  // At start-up, once the places are read: the trip an earlier run left (a quit, a kill) is
  // pending, and the last-navigation setting names it ("#HISTORIC") so that the start-up can
  // offer to go on with it.
  void LeeViajePendiente();
  bool ViajePendiente() const { return hayPendiente_; }
  const TDatosViaje& Pendiente() const { return pendiente_; }
  // The destination of the trip in progress (pending or driven); false when there is none.
  bool DestinoViaje(TGeoCode& destino) const;
  // Goes on with the pending trip from the position: the itinerary's stops not reached, or
  // the stops the trip held. False with the reason when there is none or nothing is routed
  // (the trip is then dropped).
  bool ContinuaViaje(DString& mensaje);
  // Drops the pending trip (the user chose a new navigation): its file goes; the itinerary
  // keeps its marks.
  void OlvidaViaje();
  // Waits for the trip file's writes (tests).
  void EsperaViaje() { archivoViaje_.Espera(); }
  // The end of a run: the trip in progress is written where the car stands now, for the next
  // start to go on with it, and the writes are waited for.
  void CierraViaje();

  // The centre of the main map view (kind 6) while there is no viewer: the last goto.
  TPuntoCoord centroVista;
  bool centroVistaFijado = false;

 private:
  // The point of an address from its street, house number or crossing (ReCalcula_Coord_Geocode).
  bool ReCalculaDireccion(TGeoCode& place);
  void LlenaCiudad(const TCiudadN& c, TGeoCode& g) const;
  void LlenaCalle(const TCalleN& c, TGeoCode& g) const;
  void LlenaPOI(int32_t index, TGeoCode& g) const;
  int32_t Fuente(const DString& source) const;  // -1 unknown
  // A category of a source's tree and every category below it; empty when the tree does
  // not hold it.
  std::set<int32_t> CategoriasBajo(int32_t fuente, int32_t categoria) const;
  void Mide(const TGeoCode& query, TGeoCode& g) const;
  void CargaListas();
  void ConstruyeCategorias();
  // The name of the program's own category tree, in the language in force.
  static DString NombreCatalogo();
  // Routes the stops from a point into the navigation (conducir: the GPS simulation drives
  // it); false with the reason when a stop cannot
  // be reached.
  bool CalculaNavegacion(const TPuntoCoord& desde, const std::vector<TGeoCode>& paradas, bool conducir,
                         DString& mensaje);
  // The trip in progress written as it stands (the stops ahead, where the car is).
  void GuardaViaje();
  // The trip ended (arrived, stopped, replaced by a simulated drive): its file and the
  // last-navigation setting go.
  void TerminaViaje();
  // An itinerary's stop reached: marked in the list, which is saved.
  void MarcaAlcanzada(const TGeoCode& parada);
  // A notice of the engine: logged, and shown at the next beat as a modeless message box that
  // closes itself.
  void Avisa(const DString& texto);

  TVelmoraEngineInterface& motor_;
  bool cargado_ = false;
  TNomenclator nom_;
  TDatosLugares datos_;
  TRouter router_;
  std::vector<std::unique_ptr<TElementoGPS>> raices_;  // category roots: town, then each database
  std::vector<std::vector<TCategoriaLugar>> arboles_;   // category trees of the roots
  int32_t paisActual_ = 0;
  bool listasCargadas_ = false;
  TListaGeoCodes destinos_, itinerario_, historia_;
  TArchivoLista archivoDestinos_{"destinations.json"}, archivoItinerario_{"itinerary.json"},
      archivoHistoria_{"history.json"}, archivoSimulacion_{"simulation.json"};
  std::unique_ptr<TRuta> ruta_;
  TGeoCode casaCache_;
  TNavegacion nav_;
  TArchivoViaje archivoViaje_;
  TDatosViaje pendiente_;
  bool hayPendiente_ = false;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // notices handed to the beat check it
};
