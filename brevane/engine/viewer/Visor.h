// The engine's map viewer. TVisor_Velmora_Comun is its command and pointer side (command
// run and state, selected, held and root elements, the small queries the pages make, the
// pointer); TVisor_VelmoraTarvo adds the view (centre, scale steps, rotation, auto-centre,
// 3-D mode), the map source and the drawing (RepintateI), the files it opens and the GPS
// simulation that moves the position.
//
// The facade creates the viewer once Inicializa2 succeeded (TVelmoraEngineInterface::Visor;
// null before). The viewer keeps a reference to the facade: its fields, journal, log,
// callbacks and demo data.
//
// Coordinates: pointer positions and drawing rectangles are screen pixels (the drawing
// context's coordinates). The world is Web Mercator metres. The scale is the ground metres
// one pixel spans at the view's centre, one of the steps of Escalas().
//
// The first paint opens the town's map when no map was opened or tried yet, and starts the
// GPS simulation when it has not started (Carga_AutoOpen2 does both when the main page
// loaded).
//
// Drawing: RepintateI paints the visible zone. The map layer (the plug-in's render resampled
// for the centre, scale, rotation and 3-D mode) is kept in a frame cache and recomposed only
// when the view or the source changed; while a zoom button is held (zoom-held flag) the
// layer is made from the rasters already at hand, without a plug-in call. An SVG map is
// rendered for the part in view with a margin (TFuenteMapa::ImagenSvg); when a new scale or
// part is not drawn within a frame, the layer shows the kept render nearest in scale,
// stretched, until the render arrives. On top, on every paint: the track, the route with
// its next manoeuvre point (while a navigation is in force its route, with a pin on each of
// its stops; places/Navegacion.h), the points of interest of the view with their category
// symbols, the selected object, the arrow cursor (command 130) and the position marker
// turned by the heading.
//
// Journal: every command run, mode change, file opened or refused, and each plug-in render;
// state queries and paints only when the journal asks for them.
//
// Threads: the user-interface thread, except the tile worker of the map source, which only
// posts its arrivals to the beat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DString.h"
#include "DibIG.h"
#include "IDC.h"
#include "NomFitx.h"
#include "Values.h"
#include "Vectors.h"
#include "engine/Commands.h"
#include "engine/Elements.h"
#include "engine/drawing/DatosVelmora.h"
#include "engine/sim/SimulacionGPS.h"
#include "engine/viewer/FuenteMapa.h"

class TVelmoraEngineInterface;

// The member object the map gadget notifies (with 1) after every release.
class TNotificacionVisor {
 public:
  void Notifica(int32_t valor);
  int32_t Cuenta() const { return cuenta_; }
  int32_t Ultimo() const { return ultimo_; }

 private:
  int32_t cuenta_ = 0;
  int32_t ultimo_ = 0;
};

// The four values of the speed-camera bar: the current speed, the reference (the limit), the
// camera's limit and its text.
struct TRadarBarVisor {
  double actual = 0;
  double referencia = 0;
  double camara = 0;
  DString texto;
};

// The children query of the data tree pages: what to list (the bytes and the first two
// ints, as the pages fill them) and, back from the engine, the level value the page keeps
// for the rows of that level.
struct TObtenHijosParams {
  uint8_t soloActivos = 0;     // only active children
  uint8_t soloConPunto = 0;    // only children with a position
  uint8_t ordenAlfabetico = 0; // sorted by name (ASCII case ignored) instead of data order
  uint8_t conVacias = 1;       // folders without children are listed too
  uint8_t conOcultos = 0;      // hidden children are listed too (their rows stay hidden)
  uint8_t expandirListas = 0;  // point-of-interest categories list their points
  uint8_t conCheck = 1;        // the children answer their check state
  uint8_t reservado = 0;
  int32_t primero = -1;        // first child to list (-1: from the first)
  int32_t maximo = 0;          // most children to list (0: all)
  int32_t valorNivel = -1;     // out: the number of children listed
};

// The data tree's children callback: the engine calls it with the view it was given and the
// element whose children changed, on the user-interface thread, while the view is open.
using TCallbackHijosArbol = void (*)(void* vista, TElementoGPS* elemento);

class TVisor_Velmora_Comun {
 public:
  explicit TVisor_Velmora_Comun(TVelmoraEngineInterface& motor);
  virtual ~TVisor_Velmora_Comun();
  TVisor_Velmora_Comun(const TVisor_Velmora_Comun&) = delete;
  TVisor_Velmora_Comun& operator=(const TVisor_Velmora_Comun&) = delete;

  // Pixels a press may move and still count as a tap.
  static constexpr int32_t kToleranciaToque = 12;

  // ---- Members the map gadget reads and writes ----
  int32_t ultimaPulsacionX = 0;       // last press position (screen)
  int32_t ultimaPulsacionY = 0;
  uint8_t pulsacionAbreContexto = 0;  // a press opens the context menu (set by a long press)
  int32_t modoInteraccion = 0;        // 0 normal; 19, 20, 24, 26 (see SetModoInteraccion)
  TNotificacionVisor notificacion;
  TRadarBarVisor radarBar;
  uint8_t cerrarPaginas = 0;          // the engine asked for all pages to close

  // ---- Commands ----
  // The pre-run check: false drops the command (a scenario refusal).
  virtual bool PreCommandLog(const TCommandVelmoraadv& command);
  // Runs a command (journaled): the answer of the command table, and the viewer's effects
  // (zoom 101/102, north-up 105, heading-up 142, auto-centre 2512, 3-D 269, arrow cursor
  // 130, night 129, on-road 276, track recording 202/290/708/291/292, show object 123,
  // language 1517). Non-zero on success. A null element means the selected one.
  virtual int32_t EjecutaComanda(TCommandVelmoraadv& command);
  // The command-state query: kind (1 on/off), on, shown, enabled.
  virtual void EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on, uint8_t* shown,
                             uint8_t* enabled);

  // ---- Elements ----
  TElementoGPS* GetObjetoSeleccionado() const { return seleccionado_; }
  // Selects an element (null clears); index and flag as the pages pass them. Fires the
  // selection callback when the selection changed.
  void SetObjetoSeleccionado(TElementoGPS* element, int32_t index, bool flag);
  // Selects a place (kept by the viewer as a point element).
  void SetObjetoSeleccionado(const TGeoCode& place, int32_t index, bool flag);
  // The element the viewer holds (the one under the last focused point, else the selected
  // one); null for none.
  TElementoGPS* GetElementoRetenido() const;
  // What the user picked on the map is done with (the menu about it, or the page that showed
  // it, closed): the map information's object (field 374) goes, so the map's foot tells the
  // street again; the selection stays. element: only when it is that object (null: any).
  void OlvidaElegidoEnMapa(const TElementoGPS* element = nullptr);
  // The held element when point is the map's cursor and the map shows that waypoint or point of
  // interest under it (the one the user chose there); null otherwise. Not owned.
  TElementoGPS* ElementoElegidoEn(const TPuntoCoord& point) const;
  // The viewer's own root element (the demo data's tree).
  TElementoGPS* GetRaiz() const;
  TElementoGPS* GetConfigManager(int32_t command, const char* name, DString& error);
  // Whether the viewer still accepts an element (it belongs to the data tree, is the point
  // record, a settings element or the selected place). The validity query of the pages: a
  // deleted element (dead, or gone altogether) is never accepted, and asking about it is
  // safe.
  virtual bool AceptaElemento(const TElementoGPS* element) const;
  // The edit check of the properties page: the viewer accepts the element and the engine's
  // work (the simulation) does not hold it locked.
  bool PermiteEditar(const TElementoGPS* element) const {
    return AceptaElemento(element) && element != bloqueado_;
  }
  // Locks an element against edits (null unlocks).
  void BloqueaElemento(const TElementoGPS* element) { bloqueado_ = element; }

  // ---- Data tree (viewer/VisorArbol.cpp) ----
  // The children of an element into hijos (emptied first; not owning) as params ask; the
  // level value comes back in params. With a callback, the view is told (callback(vista,
  // element)) whenever the element's children change, until Tree_Obten_Hijos_ClosedView; a
  // query without one keeps what the view asked before. True when children were listed.
  bool Tree_Obten_Hijos(TElementoGPS* element, VectorP<TElementoGPS>& hijos, TObtenHijosParams& params,
                        TCallbackHijosArbol callback, void* vista);
  // The view is gone: no callback reaches it any more, also none handed over before.
  void Tree_Obten_Hijos_ClosedView(void* vista);
  // The element's children changed: the views that asked for them are called back, on the
  // user-interface thread (from another thread the call is handed over to it).
  void AvisaHijosCambiados(TElementoGPS* element);
  // Number of (view, element) pairs with a callback.
  int32_t NumVigilanciasArbol() const { return static_cast<int32_t>(vigilancias_.size()); }
  // Plays an element chosen in a tree: a track or route is replayed (the track animation), a
  // point is centred on the map. False for other elements. Journaled.
  bool PlayElemContenedor(TElementoGPS* element);
  // The point record: the cursor point (or last focused point) as an element.
  TElementoGPS* GetPuntoRegistro();
  // The cursor position: the arrow cursor's point (command 130) or the last press. False
  // when the viewer has no view yet.
  bool GetCursorPos(TPuntoCoord& point) const;
  // The place at the cursor position (the arrow cursor's point, else the last press), named
  // as Coords_a_Geocode names it (kind 2); false outside the map's area (places/VisorLugares.cpp).
  bool GetSelectedPos(TGeoCode& place) const;
  // Focuses the point at a screen position (the last press when the point is (0, 0) is not
  // given): the point record moves there and the element under it becomes the held one.
  bool SetFocus_Objeto_Coords(const TPointIG& pixel, bool centre);
  // Whether the element is where the view is centred (within 2 pixels).
  bool isObjectCentered(const TElementoGPS* element) const;

  // ---- Small queries and operations (journaled) ----
  // The exit request: true lets the program end.
  bool PideSalida(bool flag);
  // The confirm-exit query: true unless a test or scenario made the viewer refuse
  // (FijaConfirmaSalida); the user is asked nothing here.
  bool ConfirmaSalida(int32_t flag);
  void FijaConfirmaSalida(bool answer) { confirmaSalida_ = answer; }
  // Whether a push message started the program (never here).
  bool IsPushStart() const;
  // Returns once the engine's remote default data are in. The stand-in has no remote data:
  // it returns at once with true.
  bool WaitForRemoteDataDownloaded();
  // The tool-mode query: whether the viewer wants the map's tool bars shown (never here).
  bool ModoHerramientas() const { return false; }
  // The real-time data handler: true when the data changed (never: no real-time feed).
  bool TiempoReal(intptr_t a, intptr_t b);
  int32_t Ejec_Velmora_API(intptr_t a, intptr_t b);
  // Stops a moving-map demonstration: the simulation holds and auto-centre ends.
  void CancelMovingMap();
  // The mode operation (4 is the map-only mode the dispatcher sets).
  void SetModo(int32_t mode, bool flag);
  int32_t GetModo() const { return modo_; }
  // The interaction mode: 19 and 24 make a tap choose a point (the page reads it), 26 keeps
  // taps from raising the gadget's command, 20 keeps the shown object where the page put it;
  // 0 normal.
  virtual void SetModoInteraccion(int32_t mode);
  void EndImagePicker(const char* text);
  void OpenPhotoFolder();
  // The friends notice (command 3204): whether the friends client is active, and whether
  // the notice was accepted (and its acceptance).
  bool Friends_ClienteActivo() const { return clienteAmigos_; }
  // The two friends operations of command 3204 (after the notice): 1 starts the friends
  // client, 2 starts it and opens the friends' chats (the chat list request of the first
  // friend). Journaled.
  void Friends_Operacion(int32_t which);
  bool Friends_AvisoAceptado() const { return avisoAmigosAceptado_; }
  void Friends_AceptaAviso();
  void Click_Command_Friends_DownloadAtach(const void* message);
  // Sends text to a friend (an element of the friends service) through the friends service;
  // false for anything else or an empty text. The two last arguments are kept for the
  // callers' sake (attachments are not sent).
  bool Friends_SendMessage(TElementoGPS* friendElement, const DString& text, int32_t kind, void* attachment,
                           void* extra);
  // Opens an attachment with the program the system would choose. Received files are never
  // run here: the call is journaled and answers false (nothing opened, output untouched).
  bool Ejecuta_Adjunto(void* contenedor, const char* archivo, DString* salida, bool flag, int32_t valor,
                       const void* tiempo, void* callback);
  // The weather (command 174): a forecast text view (the text-view request, kind 1) made from
  // the current position (else the centre shown) and the date; no weather service is asked.
  void MuestraTiempo();
  // The forecast text for a point and a day number (days since 1970-01-01): three days, the
  // same text for the same point (to 0.1 degree) and day.
  static DString PronosticoTiempo(const TPuntoCoord& punto, int64_t dia);
  void Click_Command_Facebook_ScreenshotWall(const TDibIG* picture);

  // ---- Pointer (screen coordinates; button codes 1 main, 2 right, 3 middle) ----
  virtual void MouseDown(int32_t x, int32_t y, int32_t button, double pressure);
  virtual void MouseMove(int32_t x, int32_t y, int32_t button, double pressure);
  virtual void MouseUp(int32_t x, int32_t y, int32_t button);
  virtual void MouseDblClick(int32_t x, int32_t y);

  TVelmoraEngineInterface& Motor() { return motor_; }

 protected:
  // Hooks of the view for the command and pointer side.
  virtual void Pan(int32_t dx, int32_t dy) = 0;
  virtual void ZoomPasos(int32_t steps, const TPointIG* around) = 0;
  virtual bool PixelAMundo(const TPointIG& p, TPuntoCoord& out) const = 0;
  virtual bool MundoAPixel(const TPuntoCoord& p, TPointIG& out) const = 0;
  virtual void CentraEn(const TPuntoCoord& p) = 0;
  // The element drawn under a screen point (points of interest, waypoints), null for none.
  virtual TElementoGPS* ElementoEn(const TPointIG& p) const = 0;
  // The command effects on the view; true when the command is one of the viewer's.
  virtual bool EfectoComanda(const TCommandVelmoraadv& command) = 0;
  virtual bool EstadoVista(const TCommandVelmoraadv& command, TEstadoComanda& e) const = 0;
  // The arrow cursor's point (false while it is off); the centre shown; whether an element
  // is one the viewer opened from a file; the end of a moving-map demonstration.
  virtual bool PuntoCursorFlecha(TPuntoCoord& p) const = 0;
  virtual TPuntoCoord CentroMostrado() const = 0;
  virtual bool EsAbierto(const TElementoGPS* element) const = 0;
  virtual void DetieneDemostracion() = 0;
  // Replays a track or route (PlayElemContenedor); false when the view cannot.
  virtual bool Reproduce(TTrackRutaBase* line) = 0;
  // Makes element the selection. The map information's object (field 374) is what the user
  // picked on the map (enMapa: a tap, a pointed point, an object shown on the map); a
  // selection made elsewhere (a list row, a tree folder, a tool's target) leaves the map's
  // foot to the street, unless it selects the object the foot already names.
  void FijaSeleccion(TElementoGPS* element, bool enMapa);

  struct TVigilancia {
    void* vista;
    TElementoGPS* elemento;
    TCallbackHijosArbol callback;
  };
  std::vector<TVigilancia> vigilancias_;
  std::shared_ptr<int> vidaArbol_ = std::make_shared<int>(0);  // callbacks handed over check it

  TVelmoraEngineInterface& motor_;
  TElementoGPS* seleccionado_ = nullptr;
  const TElementoGPS* bloqueado_ = nullptr;
  TElementoGPS* retenido_ = nullptr;
  TElementoGPS* elegidoEnMapa_ = nullptr;  // the object field 374 holds (not owned)
  std::unique_ptr<TElementoPunto> puntoRegistro_;
  std::unique_ptr<TElementoPunto> lugarSeleccionado_;
  int32_t modo_ = 0;
  bool avisoAmigosAceptado_ = false;
  bool clienteAmigos_ = false;
  bool confirmaSalida_ = true;
  // Pointer state.
  bool pulsado_ = false;
  bool arrastrado_ = false;
  int32_t pulsaX_ = 0, pulsaY_ = 0, previoX_ = 0, previoY_ = 0;
};

class TVisor_VelmoraTarvo : public TVisor_Velmora_Comun {
 public:
  // Ground metres per pixel of the scale steps.
  static const std::vector<double>& Escalas();
  static constexpr int32_t kEscalaInicial = 3;  // 2 m per pixel

  explicit TVisor_VelmoraTarvo(TVelmoraEngineInterface& motor);
  ~TVisor_VelmoraTarvo() override;

  // ---- Drawing ----
  // Paints the visible zone into rect of dc (see the header comment). scale (the skin's
  // scale times the gadget's) sizes the symbols, the marker and the lines drawn over the map;
  // a null context paints nothing.
  void RepintateI(IDC& dc, const TRectIG& rect, bool zoomHeld, float scale = 1.0f);
  void RepintateI(IDC* dc, const TRectIG& rect, bool zoomHeld, float scale = 1.0f) {
    if (dc) RepintateI(*dc, rect, zoomHeld, scale);
  }
  // The marker points the gadget gives: the first at the marker's x and the gadget's middle,
  // the second the marker itself (screen).
  void SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker);
  TPointIG GetPixelPosMobile() const { return marcador_; }

  // ---- Texts ----
  // A text attachment as rich text: the file read as text (UTF-8, or UTF-16 or Windows-1252
  // by its byte-order mark) and converted by TextoEnriquecido. An unreadable file gives an
  // empty text; a file above kMaxTextoAdjunto bytes is cut there.
  static constexpr int64_t kMaxTextoAdjunto = 2 * 1024 * 1024;
  DString Convierte_Texto_Enriquecido(const char* archivo) const;
  // Plain text as rich text whose own characters never act as rich-text codes: the marker,
  // then the text with every backslash doubled and every line break written as the line
  // break code (carriage returns dropped).
  static DString TextoEnriquecido(const DString& plano);

  // ---- View ----
  TPuntoCoord GetCentro() const;
  // The centre as shown: the position while the view follows it, else GetCentro.
  TPuntoCoord GetCentroVista() const;
  // Centres the view on a point (auto-centre ends); non-finite or out-of-range points are
  // refused (false).
  bool SetCentro(const TPuntoCoord& p);
  int32_t GetPasoEscala() const { return paso_; }
  // Sets the scale step (limited to the steps there are).
  void SetPasoEscala(int32_t step);
  // The largest step the user's zooming out reaches: with a map of limited extent (a drawing),
  // the first step at which the whole map shows in the last frame's size, and one more; with an
  // online map or none, the last step.
  int32_t PasoMaximoUsuario() const;
  double GetMetrosPorPixel() const { return Escalas()[static_cast<size_t>(paso_)]; }
  // Wheel: a positive delta (turned away from the user) zooms in, a negative one out (120 a
  // notch, at least one step, at most four), around the point unless the view follows the
  // position.
  void ZoomWheel(int32_t delta, const TPointIG& point);
  // Rotation of the map in degrees (the direction shown up); heading-up follows the heading.
  double GetRotacion() const;
  // Heading up and the 3-D mode are the user's settings ("map.headingUp", "map.view3D"): the
  // view shows them as they are kept, from one run to the next.
  bool GetRumboArriba() const;
  bool GetAutoCentro() const { return autoCentro_; }
  void SetAutoCentro(bool on);
  // Pauses following the position (true; the view stays where it is) or resumes it.
  void PausaCentrado(bool pause);
  int32_t Get3DMode() const;
  void Set3DMode(int32_t mode);
  bool GetCursorFlecha() const { return cursorFlecha_; }
  bool GetModoNoche() const;
  // The night colour of a map pixel (BGRA; the result is opaque).
  static uint32_t ColorNoche(uint32_t bgra);
  // The scale bar: moves the two points to the bar's ends (p1 keeps its place, p2 its
  // height: the bar's band lies between them), gives its text and length in metres. False
  // without a view or for a width below 4 pixels.
  bool DatosEscala(TPointIG& p1, TPointIG& p2, DString& text, double& metres) const;
  // The map's file name (without folder); false when no map is open.
  bool CurrentFileName(DString& name) const;

  // ---- Files ----
  // Opens maps (".svg", ".rmtx") and our tracks and routes (".json"); other files are
  // journaled and refused. True when at least one opened.
  bool Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flag);
  bool AbreArchivo(const TStringNomFitx& file, DString& error);
  // Start-up: the documents named on the command line and the auto-open argument.
  void Carga_AutoOpen1(const DString& commandLine, int32_t width, int32_t height, const DString& argument);
  // After the main page loaded: the default map when none is open yet, and the GPS
  // simulation starts.
  void Carga_AutoOpen2();
  // Opens the demo town's map (the data's "map" section).
  bool AbreMapaPueblo(DString& error);
  // Opens the demo town's online map (the data's "map" section names its definition file,
  // "online"). A map that cannot be opened is not drawn.
  bool AbreMapaEnLinea(DString& error);
  // The data tree's maps are drawn as they are ticked: a map ticked since the last look is
  // opened (the town's through AbreMapaPueblo, a provider's online map through AbreMapaEnLinea,
  // another through AbreArchivo); when the map shown is unticked, another ticked map takes its
  // place, or none is drawn. A map opened from a file stays until a map is ticked. A map that
  // does not open is said to the user once. Runs before each paint.
  void SincronizaMapas();
  // The tree's map mapa (a TMapaElemento, not owned) is drawn at the next look, whatever else
  // is ticked (a map the user just opened).
  void PideMapa(const TElementoGPS* mapa) { mapaPedido_ = mapa; }
  // Whether a map file (".svg", ".rmtx") opens through its plug-in: opened aside and closed at
  // once, the map shown stays. False with the reason (the plug-in's own when it refused the
  // file) in porque.
  bool PruebaMapa(const TStringNomFitx& file, DString& porque);
  TFuenteMapa& Fuente() { return fuente_; }
  // Tracks and routes opened from files.
  const std::vector<std::unique_ptr<TTrackRutaBase>>& Abiertos() const { return abiertos_; }

  // ---- GPS simulation ----
  TSimulacionGPS& Simulacion() { return sim_; }
  // The route driven: replaces the drive (the position starts again at its first point).
  // The trip's figures (distance, times, averages, top speed, climb) go on across drives.
  void SetRecorridoSimulacion(const TRecorridoSim& r);
  // Counts the drives handed over (each SetRecorridoSimulacion), so the navigation knows
  // whether the drive is still the one it handed over.
  int32_t GeneracionRecorrido() const { return generacionRecorrido_; }
  // The navigation started, changed or ended: the fields follow at the next step and the
  // map is repainted.
  void AvisaCambioRuta();
  // Ends the guidance along the demo drive's own route (the drive goes on, unguided, until a
  // new drive is handed over); whether that guidance was in force.
  bool TerminaGuiaDemo();
  // Whether the demo drive guides along its own route now.
  bool GuiaDemoActiva() const;
  // The user has no trip of their own after all (a trip left by an earlier run was not taken
  // up): the demo drive, held where that trip left the car, starts again from its beginning
  // with its guidance. Nothing while a navigated drive is in force.
  void ReanudaDemo();
  // The route the map draws in the navigation's place: the navigation's route while one is
  // in force, none for a navigated drive after its navigation ended, else the town's route
  // (while its row is checked) or the last route opened from a file; none while a trip of the
  // user's own waits to go on.
  const TTrackRutaBase* RutaDibujada();
  // Starts the GPS simulation (the drive begins at the route's start now); before, the
  // engine has no position and the live fields keep their defaults.
  void IniciaSimulacion();
  bool SimulacionIniciada() const { return simActiva_; }
  // Advances the simulation when 200 ms passed since the last step (the beat calls it); a
  // moved position updates the live fields and asks for a repaint through the repaint
  // callback (never at once). True when the position moved.
  bool Pulso();
  // Whether the position moved since the last call.
  bool Actu_Pantalla();
  // Holds the drive (true) or lets it go on.
  void RetenerSimulacion(bool hold);
  // Moves the position to a point with a heading (a scenario or a test; the drive holds
  // there). Non-finite values are refused.
  bool MuevePosicion(const TPuntoCoord& p, double heading);
  const TEstadoSim& EstadoSimulacion() const { return estado_; }
  const std::vector<TInfoSatelite>& Satelites() const { return satelites_; }
  // The receiver's state (field 330): 6 while the simulation drives. Otherwise 0 before the
  // simulation started and 1 (no receiver) while it is held, until command 201 connects the
  // receiver: 2 connecting, 3 searching (the sky seen, no satellite in use), then 5 fixed,
  // two seconds a step. Letting the simulation go on again disconnects it.
  int32_t EstadoGPS() const;
  // The precision value of the fix (the satellite map shows it) and whether the sky is worth
  // showing (a receiver that sees satellites).
  double PrecisionGPS() const { return precision_; }
  bool CieloVisible() const { return cieloVisible_; }
  // Tests and scenarios: the sky, its precision and display flag as given, until
  // QuitaCieloGuion; the receiver's state stays the viewer's.
  void SetCieloGuion(const std::vector<TInfoSatelite>& sky, double precision, bool visible);
  void QuitaCieloGuion();
  // The power-supply folder the battery field reads (tests give a fixture).
  void SetCarpetaBateria(const char* folder) { carpetaBateria_ = folder ? folder : ""; }
  TDatos_Velmora& Datos() { return datos_; }
  // Track recording: 0 off, 1 recording, 2 paused. While recording, each step of the drive
  // adds its point to the recording (the facade's TGrabadorTrack, a track of the data tree;
  // a lap of the drive back to its start begins a new segment).
  // The recording state lives in the engine setting "track.recording" (0, 1, -1 paused).
  int32_t EstadoGrabacion() const;
  // The track profile the chart reads for the demo track (distance summed).
  double DistanciaEnTrack() const { return distTrack_; }

  // Number of frame compositions (the map layer made again) so far.
  int32_t Composiciones() const { return composiciones_; }
  // True while the map layer shows a kept render scaled (another scale or part) because the
  // render of the view was not ready within a frame; its arrival asks for a repaint.
  bool MarcoEnEspera() const { return hayMarco_ && marcoEnEspera_; }
  // A tile arrived (the beat runs this): the map layer is made again and a repaint asked.
  void AvisoTesela();

 protected:
  void Pan(int32_t dx, int32_t dy) override;
  void ZoomPasos(int32_t steps, const TPointIG* around) override;
  // Centres the view on a track or route and takes the scale step at which it shows whole
  // (auto-centre ends); false for a line without a point to show.
  bool EncuadraLinea(const TTrackRutaBase& linea);
  bool PixelAMundo(const TPointIG& p, TPuntoCoord& out) const override;
  bool MundoAPixel(const TPuntoCoord& p, TPointIG& out) const override;
  void CentraEn(const TPuntoCoord& p) override;
  TElementoGPS* ElementoEn(const TPointIG& p) const override;
  bool EfectoComanda(const TCommandVelmoraadv& command) override;
  bool EstadoVista(const TCommandVelmoraadv& command, TEstadoComanda& e) const override;
  bool PuntoCursorFlecha(TPuntoCoord& p) const override;
  TPuntoCoord CentroMostrado() const override { return GetCentroVista(); }
  bool EsAbierto(const TElementoGPS* element) const override;
  void DetieneDemostracion() override;
  bool Reproduce(TTrackRutaBase* line) override;

 private:
  struct TVista {
    double cx = 0, cy = 0;    // Mercator centre
    double mpp = 1;           // Mercator metres per pixel
    double rot = 0;           // degrees shown up
    int32_t modo3D = 0;
    double ax = 0, ay = 0;    // anchor pixel (the centre's pixel), relative to the rectangle
    int32_t w = 0, h = 0;
    bool noche = false;
    bool operator==(const TVista& o) const;
  };
  TVista VistaActual(const TRectIG& rect) const;
  // The Mercator centre that shows the same picture once the view stops following the
  // position (the view's middle becomes its anchor again).
  void CentroQueConservaLaVista(double& mx, double& my) const;
  bool Proyecta(const TVista& v, double mx, double my, double& x, double& y) const;
  bool Desproyecta(const TVista& v, double x, double y, double& mx, double& my) const;
  void PreparaFuente(const TVista& v, bool zoomHeld);
  void Compone(const TVista& v);
  void PintaCapas(IDC& dc, const TRectIG& rect, const TVista& v);
  void PintaLinea(IDC& dc, const TRectIG& rect, const TVista& v, const std::vector<TPuntoTrack>& puntos,
                  TColorIG colour, int32_t width);
  void ActualizaCampos(double ms);
  // The sky, precision, satellite fields and GPS state at a moment.
  void ActualizaCielo(double ms);
  void Registra(const char* text);
  // Opens the tree's map mapa (a TMapaElemento) as the map source.
  void MuestraMapa(const TElementoGPS* mapa);
  // No map is drawn (the grid of a missing map shows).
  void CierraMapa();
  // The map source changed: the frames made from the one before go, and the next paint makes
  // its own.
  void OlvidaImagenMapa();
  // Tells the user a notice that closes itself, at the next beat (never inside a paint).
  void AvisaUsuario(const DString& text);
  // Tells the user, once per opened online map, that its tiles cannot be fetched, and why.
  void AvisaFalloTeselas();

  TFuenteMapa fuente_;
  // The data tree's maps (not owned) with their ticks at the last look, and the one whose map
  // the source shows (null: none, or a map opened from a file). Compared, read only while valid.
  std::vector<std::pair<const TElementoGPS*, bool>> ticksMapas_;
  const TElementoGPS* mapaMostrado_ = nullptr;
  const TElementoGPS* mapaPedido_ = nullptr;  // to be drawn at the next look (PideMapa)
  // Where an SVG map of the user's is placed: as the town's map (the town data's "map").
  TCalibracionSvg CalibracionSvg() const;
  TRasterMundo raster_;   // the source raster the frame is made from (online maps)
  std::shared_ptr<const TRasterMundo> rasterSvg_;  // the SVG render the frame is made from
  bool svgProvisional_ = false;  // rasterSvg_ stands in while the view's own render is drawn
  int32_t llamadasVistas_ = -1;  // the plug-in's zone calls at the last journaled render
  bool marcoEnEspera_ = false;   // the frame shows a stand-in until the render arrives
  int32_t generacion_ = 0;       // source changes (a tile arrived, a map opened)
  int32_t generacionRaster_ = -1;
  TDibIG marco_;                 // the composed map layer
  TVista vistaMarco_;
  int32_t generacionMarco_ = -1;
  bool hayMarco_ = false;
  bool marcoProvisional_ = false;  // made while the zoom was held
  int32_t composiciones_ = 0;

  double cx_ = 0, cy_ = 0;  // Mercator centre
  int32_t paso_ = kEscalaInicial;
  bool autoCentro_ = true;
  bool pausaCentrado_ = false;
  bool mapaIntentado_ = false;  // a map was opened or tried
  bool cursorFlecha_ = false;
  TPointIG marcador_{-1, -1};
  bool hayMarcador_ = false;
  TRectIG rect_;  // the last painted rectangle
  double escalaCapas_ = 1;  // the scale of the symbols and lines (RepintateI)
  bool hayRect_ = false;

  std::vector<std::unique_ptr<TTrackRutaBase>> abiertos_;
  TSimulacionGPS sim_;
  TEstadoSim estado_;
  bool retenida_ = false;
  bool guiaDemoTerminada_ = false;  // the demo drive's guidance was stopped
  bool simActiva_ = false;
  bool movida_ = false;       // for Actu_Pantalla
  double ultimoPulso_ = -1e18;
  double ultimaBateria_ = -1e18;
  int32_t bateria_ = -100;
  std::string carpetaBateria_ = "/sys/class/power_supply";
  std::vector<TInfoSatelite> satelites_;
  TDatos_Velmora datos_;
  double conexionInicio_ = -1;  // when command 201 connected the receiver; -1 not connected
  double precision_ = 0;
  bool cieloVisible_ = false;
  bool hayGuion_ = false;
  std::vector<TInfoSatelite> guion_;
  double guionPrecision_ = 0;
  bool guionVisible_ = false;
  double distTrack_ = 0;
  // The trip runs from the start of the program across every drive (a new route, a search, an
  // itinerary's Go or edit hand the simulation a new drive; they start no new trip).
  double distTotal_ = 0;   // the distance of the drive in force
  double viajePrevio_ = 0;     // the trip's distance in the drives before this one
  double odometroPrevio_ = 0;  // the odometer's distance in the drives before this one
  double tiempoMov_ = 0, tiempoParado_ = 0, velMax_ = 0;
  // The trip's speed samples: each moving step's speed times its seconds, summed; the clock
  // of the last step counted (-1: none since the drive started or lost its position).
  double sumaVelocidades_ = 0;
  double ultimoPasoViaje_ = -1;
  // The altitudes of the trip so far: the lowest, the highest, the climb and the descent.
  bool hayAltitud_ = false;
  double altMin_ = 0, altMax_ = 0, altPrevia_ = 0, ascenso_ = 0, descenso_ = 0;
  double ultimaDist_ = -1;
  int32_t ultimaVuelta_ = 0;
  int32_t hookBeat_ = 0;
  int32_t generacionRecorrido_ = 0;
  TPuntoCoord puntoManiobra_;  // the next manoeuvre's point (drawn over the route)
  bool hayPuntoManiobra_ = false;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
