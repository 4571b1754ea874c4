// The engine's configuration, TConfig: every setting of the engine as a typed variable on the
// configuration store (brevane/Config.h), read lazily, written into the store when set and
// saved with the store: within a second of a change while the engine runs (TGuardaAjustes),
// and at the end (TVelmoraEngineInterface::Close).
//
// Besides the plain variables of Config.h, the engine has:
// - TstringConfig: a text setting that can also be set from a text (the editors' write).
// - TstringConfigRtng / TintConfigRtng: a setting with two values, 0 and 1, stored as
//   "<name>.0" and "<name>.1". GetValor() gives the value of the current routing mode (the
//   on-road mode setting: 1 on-road, otherwise off-road), GetValor(i) a given one.
// - TintConfigRtngMode: a TintConfigRtng read through the current routing mode.
// - TConfigRecent: the recent-files list (newest first, at most 10 paths).
//
// Names, types and defaults of every setting are in the table of TConfig below, with the
// program's readers in the comments. Later work adds its settings to the same table.
#pragma once

#include <cstdint>
#include <vector>

#include "Config.h"
#include "DString.h"
#include "NomFitx.h"

class TstringConfig : public TvarConfigTexto {
 public:
  TstringConfig(const char* name, const char* defaultValue, TConfigStore* store = nullptr)
      : TvarConfigTexto(name, DString(defaultValue), store) {}
  void SetValorTexto(const char* text) { SetValor(DString(text)); }
};

class TstringConfigRtng {
 public:
  // mode: the variable that chooses the current value (null: always value 0).
  TstringConfigRtng(const char* name, const char* default0, const char* default1, TvarConfigInt* mode,
                    TConfigStore* store = nullptr);
  const DString& GetValor();
  const DString& GetValor(int32_t index);  // index 0 or 1 (others read as 0)
  void SetValor(int32_t index, const DString& value);
  // Sets the value of the current routing mode from a text.
  void SetValorTexto(const char* text);
  int32_t IndiceActual() const;
  void Invalida();

 private:
  TvarConfigTexto valores_[2];
  TvarConfigInt* modo_;
};

class TintConfigRtng {
 public:
  TintConfigRtng(const char* name, int32_t default0, int32_t default1, TvarConfigInt* mode,
                 TConfigStore* store = nullptr);
  int32_t GetValor();
  int32_t GetValor(int32_t index);
  void SetValor(int32_t index, int32_t value);
  int32_t IndiceActual() const;
  void Invalida();

 protected:
  TvarConfigInt valores_[2];
  TvarConfigInt* modo_;
};

// The value for the routing mode in force; SetValorModo writes that one.
class TintConfigRtngMode : public TintConfigRtng {
 public:
  using TintConfigRtng::TintConfigRtng;
  void SetValorModo(int32_t value) { SetValor(IndiceActual(), value); }
};

class TConfigRecent {
 public:
  explicit TConfigRecent(const char* name, TConfigStore* store = nullptr) : lista_(name, DString(""), store) {}
  // Reads the list from the store again (the menus call it before each use).
  void ReadRecents();
  int32_t Count() const { return static_cast<int32_t>(rutas_.size()); }
  // The path at index (an empty path is a free slot); empty beyond the count.
  DString Get(int32_t index) const;
  // Replaces the whole list (at most 10 entries are kept).
  void SetRecents(const std::vector<DString>& paths);
  // Puts an entry first; an equal older entry is dropped, and the oldest beyond 10. An
  // empty entry (or one with a line break, which the stored list cannot hold) is ignored.
  void Nuevo_Archivo(const DString& entry);
  static constexpr int32_t kMaximo = 10;

 private:
  TvarConfigTexto lista_;  // the paths joined by line breaks
  std::vector<DString> rutas_;
};

class TConfig {
 public:
  explicit TConfig(TConfigStore* store = nullptr);
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  // Makes the application-data folder and the engine's folders inside it (folder list
  // below). The flag is accepted for the callers' sake. False when one cannot be made.
  bool Crea_Carpetas(bool flag);
  // The engine's folders, first the user files folder ("<app data>/files"), where
  // screenshots and saved tracks go.
  std::vector<TStringNomFitx> Carpetas() const;
  // The web server of the online services.
  const DString& ServidorWeb() { return servidorWeb.GetValor(); }

  TConfigStore* Store() const { return store_; }

  // Set once the engine has started (Inicializa2); the rotation hook reads it.
  bool listo = false;

 private:
  TConfigStore* store_;

 public:
  // name | type | default | readers
  // ---- Window, screen and UI engine start-up ----
  TvarConfigInt modoVentana;          // "window.mode" | 2 | 1 normal, 2 maximised, 3 full screen, 4 minimised; start-up, 128, screen-mode request
  TvarConfigFloat zoom;               // "window.zoom" | -2.0 | UI scale handed to the UI engine (-2: follows the screen size, -1: its DPI, 0: DPI once); 194
  TvarConfigFloat zoomEnUso;          // "window.zoomInUse" | 1.0 | written at start-up
  TvarConfigInt ventanaIzquierda;     // "window.left" | 0
  TvarConfigInt ventanaArriba;        // "window.top" | 0
  TvarConfigInt ventanaAncho;         // "window.width" | 800
  TvarConfigInt ventanaAlto;          // "window.height" | 600
  TvarConfigInt estadoVentana;        // "window.state" | 1 | 0 and 2 maximise
  TvarConfigInt pantallaAncho;        // "screen.width" | 800 | written at start-up
  TvarConfigInt pantallaAlto;         // "screen.height" | 600 | written at start-up
  TvarConfigTexto colocacionVentana;  // "window.placement" | "" | "mode,left,top,width,height"
  TvarConfigInt profundidadDibujo;    // "ui.drawingDepth" | 32 | drawing buffer colour depth
  TvarConfigBool sonidosInterfaz;     // "ui.clickSounds" | true
  TvarConfigTexto carpetaTemporal;    // "ui.tempFolder" | "" (the system's temporary folder)
  TvarConfigTexto nombreSkin;         // "ui.skin" | "default.cskin" | start-up ("default" when empty)
  TvarConfigInt idioma;               // "language" | 0 (English) | start-up, language change
  TvarConfigBool mostrarToques;       // "ui.showTouches" | false
  TvarConfigBool transicionesPagina;  // "ui.pageTransitions" | true
  // Three integers the UI engine takes as they are at start-up (197 copies the first again).
  TvarConfigInt uiEntero1;            // "ui.engineValue1" | 0
  TvarConfigInt uiEntero2;            // "ui.engineValue2" | 0
  TvarConfigInt uiEntero3;            // "ui.engineValue3" | 0
  // ---- Display, sound, power ----
  TvarConfigInt modoNoche;            // "display.nightMode" | 0 (day) | theme, brightness, light sensor, 129
  TvarConfigInt brilloDia;            // "display.dayBrightness" | 80
  TvarConfigInt brilloNoche;          // "display.nightBrightness" | 30
  TvarConfigInt sinBrillo;            // "display.noBrightness" | 0 | non-zero hides the brightness controls
  TvarConfigInt volumen;              // "sound.volume" | 70
  TvarConfigBool silencio;            // "sound.mute" | false | map page mute button
  TvarConfigInt rotacionPantalla;     // "display.rotation" | 0 | 0 none, 1 90, 2 180, 4 270 degrees; 184
  TvarConfigBool memoriaRotacion;     // "display.rememberRotation" | false | rotation hook
  TvarConfigBool calibracionTactil;   // "touch.calibrate" | false | the setting 183 clears around a calibration
  TvarConfigInt sensorLuz;            // "sensors.light" | 0 (off) | beat
  TvarConfigInt sinBateria;           // "power.noBattery" | 0 | beat, 672, 674
  TvarConfigBool avisoPerdidaCorriente;  // "power.lossWarning" | false | beat, 672
  TvarConfigTexto carpetaVigilada;    // "disk.watchedFolder" | "" | beat (second folder watched for space)
  TvarConfigBool comandoCaptura;      // "screenshot.runCommand" | false | 550
  // ---- Dialog pages ----
  TvarConfigBool botonesPortapapeles; // "input.clipboardButtons" | false | the text input box's copy and paste
  TvarConfigInt duracionAlerta;       // "alert.seconds" | 10 | the alert popup closes after it; negative: stays
  TvarConfigBool consejoAlInicio;     // "advice.atStart" | true | the tip page at start-up
  // ---- Modes and themes ----
  TvarConfigInt modoOnRoad;           // "mode.onRoad" | 0 | 1 on-road: menus, tool bars, theme, "OnRoadMode"
  TintConfigRtngMode perfilRouting;   // "mode.routingProfile" | 0, 0 | 3 picks the third menu and tool-bar lists
  TstringConfigRtng temaUI;           // "ui.theme" | "green", "gray" | the themes of off-road (0) and on-road (1); the field edits the mode's
  // ---- Map page ----
  TvarConfigBool interaccionMapa;     // "map.interaction" | true | context menu, view switch
  TvarConfigInt accionToque;          // "map.tapAction" | 2 | what a tap on the map opens: 0 menu, 1 data pages, 2 tool bar
  TvarConfigBool miniToolbar;         // "map.miniToolbar" | false
  TvarConfigBool bloqueoPaginaEstado; // "map.blockStatusPage" | false
  TvarConfigBool zoomRepetido;        // "map.zoomAutoRepeat" | true
  TvarConfigBool dobleClick;          // "map.doubleClick" | true | the map gadget's double tap
  TvarConfigInt toleranciaToque;      // "map.tapTolerance" | 8 | pixels: a release nearer than twice this is a tap
  TvarConfigInt vista3D;              // "map.view3D" | 0 | the map viewer's 3-D mode: 0 flat, 1 and 2 the two 3-D views; 269
  TvarConfigBool rumboArriba;         // "map.headingUp" | false | the map turns with the heading (else north up); 105, 142
  TvarConfigFloat limiteBloqueoVelocidad;  // "safety.speedLockLimit" | 0 (off)
  TvarConfigBool barrasNavegacion;    // "map.navigationBars" | true
  TvarConfigInt reglaSlider;          // "map.viewSliderRule" | 0
  TvarConfigBool menuNavegacionOculto;  // "map.hideNavigationMenu" | false
  TvarConfigTexto barrasDatos;        // "map.dataBars" | "500,501,502,504,505,506"
  TvarConfigBool toolbarOculta;       // "map.hideMainToolbar" | false
  TvarConfigInt estadoGrabacionTrack; // "track.recording" | 0 | 0 stopped, 1 recording, -1 paused
  TstringConfig indicesVistas;        // "map.viewIndices" | "" | the map page's two view sliders, "a|b"
  TConfigRecent recientes;            // "recentFiles" | none | recent-files menu (command 509)
  TvarConfigTexto mapasAbiertos;      // "maps.opened" | "" | the map files the user opened, "|" between them: Data > Maps lists them at each start
  // ---- Map information strips and scale bar ----
  TvarConfigBool infoSinBotonMas;     // "mapInfo.noMoreButton" | false | current information: no "more" button
  TvarConfigBool infoLineaEstado;     // "mapInfo.statusLine" | true | current information: the GPS state line
  TvarConfigBool infoNombreMapa;      // "mapInfo.mapFileName" | false | current information: the map's file name
  TvarConfigInt infoLineasSiguiente;  // "mapInfo.nextLines" | 2 | next information: lines shown by default
  TvarConfigBool infoSinBotonAdjuntos;  // "mapInfo.noAttachmentsButton" | false | next information
  TintConfigRtng mostrarEscala;       // "map.scaleDisplay" | 1, 1 | the scale bar; 0 off
  // ---- Show-in-map forms ----
  TvarConfigBool ocultarBotonesZoom;  // "map.hideZoomButtons" | false | the zoom buttons of the show-in-map control and the image viewers
  TvarConfigBool menuContextual;      // "map.contextMenu" | true | the show-in-map control's context menu
  TvarConfigBool ocultarBotonesMapa;  // "map.hideMapButtons" | false | the show-in-map page's zoom and auto-centre buttons
  TintConfigRtng finPropiedadesAlCancelar;  // "map.endPropertiesOnCancel" | 0, 0 | cancel answers EndProperties(object, 0)
  TintConfigRtng busquedaMapa;        // "map.search" | 0, 0 | the route simulator stays open after "ok" unless 0
  // ---- Data fields and gadgets ----
  TvarConfigBool antPlus;             // "sensors.antPlus" | false | IsANTPlus: which layout is used
  TstringConfigRtng camposLayout;     // "dataFields.layout" | bar and two trip pages | without ANT+
  TstringConfigRtng camposLayoutANT;  // "dataFields.layoutAntPlus" | the same | with ANT+
  TstringConfig camposElemento;       // "dataFields.element" | "" | 2634 for kinds 0 and 26
  TstringConfig camposElementoTrack;  // "dataFields.elementTrack" | "" | 2634 for kind 17
  TstringConfig camposElementoOtros;  // "dataFields.elementOther" | "" | 2634 for other kinds
  TvarConfigInt paginaDatos;          // "dataFields.pageIndex" | 0 | the data page shown (slider index; item index - 1)
  TvarConfigBool ocultarBateria;      // "ui.hideBattery" | false | the battery control paints nothing
  TvarConfigInt superposicionSatelites;  // "gps.satelliteOverlay" | 0 | 1: the satellite control marks state 5
  TvarConfigInt ejesGrafica;          // "chart.zoomAxes" | 0 | 0 both, 1 horizontal, 2 vertical; the chart's zoom
  TvarConfigInt formatoCoordenadas;   // "units.coordinateFormat" | 0 | 32 regroups field 19
  TvarConfigInt sistemaUnidades;      // "units.system" | 0 | 0 metric, 1 imperial, 2 nautical
  TvarConfigBool senyalGrande;        // "speed.bigSign" | false
  TvarConfigInt modoAlertaVelocidad;  // "speed.alertMode" | 1 | 0 off ... 4 alert page
  TvarConfigFloat limiteAlertaVelocidad;  // "speed.alertMargin" | 0 | km/h above the limit before field 352 counts
  TvarConfigBool guiaCarriles;        // "navigation.laneGuidance" | true | the lanes control draws field 364
  // ---- Menus ----
  TvarConfigInt estiloSubmenu;        // "menu.subMenuStyle" | 0 | 1 sub-menu style
  TvarConfigBool ocultarSalir;        // "menu.hideQuit" | false
  // ---- Online services ----
  TvarConfigTexto servidorWeb;        // "web.server" | "" | friends notice (3204), conditions page (none: not offered)
  TvarConfigBool avisoAmigosAceptado; // "friends.noticeAccepted" | false
  TvarConfigTexto servidorCuenta;     // "account.server" | "" | the online account's server (none: no sign-in)
  // ---- Start-up ----
  TvarConfigTexto pasosIniciales;     // "startup.initialSteps" | "" | the main page opens the start-up steps when not empty
  // (on the very first start, with no configuration file yet, the facade's start-up puts in kPasosInicialesPrimerInicio)
  static const char* const kPasosInicialesPrimerInicio;
  TvarConfigBool preguntaContinuarNavegacion;  // "startup.continueNavigationQuestion" | false | set by the start-up steps
  TvarConfigTexto ultimaNavegacion;   // "navigation.last" | "" | the continue question; "stepNavigateTo:previous"
  TvarConfigTexto navegacionInicio;   // "startup.navigationTarget" | "" | "stepNavigateTo:" with any other target
  TvarConfigBool loginAlInicio;       // "startup.signIn" | false | "stepLoginMyOndrel" runs command 200
  TvarConfigInt idiomaElegido;        // "language.chosen" | -1 | "stepShowPageIdiomaEnd:always" copies "language" here
  TvarConfigInt cerrarPaginasPregunta;  // "ui.closeAllPagesAsk" | 0 | 1: the properties page asks before closing all pages
  // ---- Data tree and data files ----
  TvarConfigBool listasCompactas;     // "tree.compactLists" | false | on: the children query's list expansion is off
  TvarConfigBool listasExpandidas;    // "tree.expandLists" | true | the list expansion while compactLists is off
  TvarConfigTexto textoBusquedaArbol; // "tree.searchText" | "" | the data tree's last search text
  TvarConfigBool reproducirAlElegir;  // "tree.playOnSelect" | false | a selected element is played (PlayElemContenedor)
  TvarConfigInt animacionMover;       // "tree.moveAnimation" | 1 | 0: a moved element is not animated
  TvarConfigBool filtroCategoriasTrack;  // "tree.trackCategoryFilter" | false | the category button of a kind-26 tree
  TvarConfigTexto carpetasRaiz;       // "files.rootFolders" | "" | ";"-separated folders the folder chooser keeps to
  // ---- Address search ----
  TConfigRecent ciudadesRecientes;    // "address.recentCities" | none | the cities last chosen in the address search
  TvarConfigInt direccionAbierta;     // "address.stayOpen" | 0 | non-zero: the address search stays open after showing a place
  // ---- Satellites page and track-recording controls ----
  TvarConfigBool satelitesMediaEscala;   // "gps.halfScaleBars" | false | the satellites page's bars show half the signal
  TvarConfigBool ocultarAjustesGPS;      // "gps.hideSettings" | false | the satellites page hides its settings button
  TvarConfigBool ocultarControlesTrack;  // "track.hideControls" | false | the track-recording controls are hidden
  TvarConfigInt ajusteTrack;             // "track.setting" | 0 | 3: recording can be neither started nor paused
};
