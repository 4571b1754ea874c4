// TVelmoraEngineInterface: the facade of the navigation engine. The program embeds one and
// reaches through it the engine's start-up, configuration (TConfig), languages, log,
// callbacks and end calls, command lists, data fields, elements and places.
//
// This engine is our own stand-in: its data is the demo data set beside the program
// ("symbols/engine"), its answers are journaled (TEngineJournal), and a scenario
// (ONDREL_ENGINE_SCENARIO or CargaEscenario) can change settings, field values, command
// answers and refusals, compatibility values and start-up failures.
//
// Journal: every start-up, device, command, callback and end call; field reads, command-state
// queries and drawing only when asked (TEngineJournal::SetDetail); the plain queries that
// pages repeat on every build or paint (texts, settings, lists, keyboard) never.
//
// Threads: the facade is used from the user-interface thread (the one TThreadUMB recorded).
// Callbacks always reach the program on that thread: engine work running elsewhere hands them
// over through TBasePostExecute::Post. Only the test driver (TestDriver.h) calls the program
// from a worker thread, for the four requests that check the thread themselves.
//
// The map viewer (with the position simulation) exists once Inicializa2 succeeded
// (engine/viewer/Visor.h); the facade's viewer calls forward to it and answer the "without a
// viewer" results before.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "SysUtils.h"
#include "Values.h"
#include "engine/Callbacks.h"
#include "engine/Commands.h"
#include "engine/CopiasSinGuardar.h"
#include "engine/Elements.h"
#include "engine/EngineTypes.h"
#include "engine/Fields.h"
#include "engine/GrabadorTrack.h"
#include "engine/GuardaAjustes.h"
#include "engine/Languages.h"
#include "engine/Settings.h"
#include "engine/Town.h"
#include "engine/drawing/DatosVelmora.h"

class TEscenario;
class TManagerFiles;
class TVisor_VelmoraTarvo;
class TDatos_Velmora;
class TDibIG;
class TLugares;
class MyOndrelClient;
class TServicioAmigos;

// The program's command line as the engine sees it first: true lets the program start (the
// stand-in answers true unless a scenario says otherwise). Journaled.
bool Ejecuta_CmdLine(const char16_t* lineaComandos, const char* claseVentana);

class TVelmoraEngineInterface {
 public:
  // The kinds of request a page answers with an end call; one may be pending at a time.
  enum class EPeticion : int32_t { MessageBox, InputText, AskRadio, FileOpen, Lists, AskGeoCode, Properties, Count };
  // The last answer of a kind of request.
  struct TRespuesta {
    bool recibida = false;
    bool aceptada = false;
    int32_t valor = 0;  // message-box result, choice index, filter index, list choice, properties result
    DString texto;      // text or file name
    TElementoGPS* elemento = nullptr;
    TGeoCode lugar;
  };

  TVelmoraEngineInterface();
  ~TVelmoraEngineInterface();
  TVelmoraEngineInterface(const TVelmoraEngineInterface&) = delete;
  TVelmoraEngineInterface& operator=(const TVelmoraEngineInterface&) = delete;

  // ==== Data folder and scenario =============================================================
  // The demo data folder: "symbols/engine" beside the program unless set.
  void SetCarpetaDatos(const char* folder) { carpetaDatos_ = folder; }
  const TStringNomFitx& CarpetaDatos() const { return carpetaDatos_; }
  // Reads a scenario file (JSON) and applies it; false, with file, line and reason, when it
  // cannot be read or holds absurd values (nothing is then applied).
  bool CargaEscenario(const TStringNomFitx& file, DString& error);
  bool AplicaEscenario(const std::string& json, DString& error, const char* name = "scenario");

  // ==== Start-up surface =====================================================================
  // Before the window exists: reads the configuration from the application-data folder and
  // the languages (a failure is reported by Inicializa1).
  void Inicializa0();
  // After the window exists: the handles are kept as they are (opaque).
  void Inicializa2_hWnd(void* window, void* instance, void* window2);
  void* GetWindow() const { return ventana_; }
  // Record sizes and the mask of compile-time switches the program checks: constants (a
  // scenario may change them).
  int32_t GetSizeofDatos() const { return Compat("GetSizeofDatos", sizes_[0]); }
  int32_t GetSizeofVisor() const { return Compat("GetSizeofVisor", sizes_[1]); }
  int32_t GetSizeofEngineInterface() const { return Compat("GetSizeofEngineInterface", sizes_[2]); }
  int32_t GetSizeofTempsUTC() const { return Compat("GetSizeofTempsUTC", sizes_[3]); }
  int32_t GetSizeofConfig() const { return Compat("GetSizeofConfig", sizes_[4]); }
  int32_t CalcMaskDefineC() const { return Compat("CalcMaskDefineC", mask_); }
  DString GetVersionAppDll() const { return CompatTexto("GetVersionAppDll", version_); }
  DString GetBuildNumberDll() const { return CompatTexto("GetBuildNumberDll", build_); }
  DString GetBuildNumber() const { return CompatTexto("GetBuildNumber", build_); }
  // The extra version text the about page shows: the stand-in and its data (tests set others).
  // Language texts in it ("{E978}") read in the language in force.
  DString GetExtraVersionInfo() const {
    DString text = extraVersion_;
    TIdiomas::Global().Sustituye(TIdiomas::Actual(), text);
    return text;
  }
  void SetExtraVersionInfo(const char* text) { extraVersion_ = text ? text : ""; }
  // Reads the field and command catalogues (and reports a language failure of Inicializa0).
  // False with "<file>, line <n>: <reason>" in error.
  bool Inicializa1(DString& error);
  // Reads the demo town on a worker thread while the slow-process callback (kind 0) shows the
  // progress: the monitor's done count reaches its total (set under
  // DStringMPcs::LibraryLock) when the data is read. False with the file, line and reason in
  // error.
  bool Inicializa2(DString& error);
  // The demo's "scan maps": a long process of its own. Shows the modeless progress page (slow
  // process kind 1), then a worker thread goes through the steps, asking for a refresh (kind 2)
  // after each, and closes the page (kind 3) when done or when the page asked it to stop; the
  // requests reach the program on the user-interface thread. False (journaled) while a scan
  // is still running. steps < 1 counts as 1.
  bool EscaneaMapas(int32_t steps = 40, int32_t stepMs = 50);
  // Waits for the scan's worker to end (tests; nothing when none runs).
  void EsperaEscaneo();
  // The running or last scan's monitor; null before the first.
  TMonitorProc* MonitorEscaneo() const { return escaneo_.get(); }
  bool Iniciado() const { return config_.listo; }
  void InicializaHWSettings();
  // Shutdown: saves the configuration when asked (and Inicializa0 read it), frees the retired
  // command entries.
  void Close(bool guarda);
  // From the end of a successful start-up to Close, the settings file follows the store
  // within a second of a change (TGuardaAjustes), except while retenidos answers true: the
  // program says so while a page holds settings that its Cancel may still put back.
  void SetRetencionAjustes(std::function<bool()> retenidos) { guardaAjustes_.SetRetencion(std::move(retenidos)); }
  TGuardaAjustes& GuardaAjustes() { return guardaAjustes_; }
  // Over the same span, a copy of each data file or demo folder that awaits a save follows it
  // within seconds (TCopiasSinGuardar), except for a whole for which retenidos answers true:
  // the program says so while a page holds a change in it that its Cancel may still put back.
  void SetRetencionDatos(std::function<bool(const TElementoGPS*)> retenidos) {
    copiasSinGuardar_.SetRetencion(std::move(retenidos));
  }
  TCopiasSinGuardar& CopiasSinGuardar() { return copiasSinGuardar_; }

  // The monitors' rectangles (the platform hands them over); none set: one 1920 x 1080
  // monitor at the origin.
  void SetMonitores(const std::vector<TRectIG>& monitores) { monitores_ = monitores; }
  // Whether a monitor shows at least 32 x 32 pixels of the rectangle.
  bool Monitores_RectVisible(const TRectIG& rect) const;
  bool Crea_Carpetas(bool flag) { return config_.Crea_Carpetas(flag); }
  // Deletes a folder with everything in it, only when it lies inside the application-data
  // folder; never follows a symbolic link (a link is refused). Anything else is refused
  // with a log line. True when the folder is gone.
  bool Borra_Carpeta(const TStringNomFitx& folder);
  // Whether pages may offer context menus (true unless the test driver says otherwise).
  bool CanShowContextMenu() const { return menusContextuales_; }
  // Whether the engine is scanning the map folders (false unless the test driver says so).
  // Journaled.
  bool IsScanningMaps() const;
  // The program hands the engine a bitmap under a name (a copy is kept; an invalid bitmap
  // removes the name). Journaled.
  void CacheBMP_SetDIB(const char* name, const TDibIG* dib);
  // The bitmap kept under a name; null when none.
  const TDibIG* CacheBMP_GetDIB(const char* name) const;
  // The on-screen keyboard layout of the language in force (UTF-16).
  std::u16string GetCountryKeyboard() const;
  // An input while the display is off (SetVideoPower with off) only wakes it: the display is
  // on again and the answer is true (the input is swallowed); false while it is on.
  bool WakeUpClick();
  bool SetVideoPowerOnIfOff();
  // Display power for the screen lock. This platform keeps the window as it is and only
  // remembers the state, which WakeUpClick reads.
  void SetVideoPower(bool on, bool off);
  bool IsVideoOff() const { return videoOff_; }
  void CancelPowerOff(intptr_t a, intptr_t b);
  bool RequieresOpenGL() const { return false; }

  // ---- Navigation state the map page asks about ----
  // Whether a route is being navigated: a navigation the engine started, or the demo drive
  // along its own route while its guidance runs (until "Stop navigation").
  bool Navegacion_Activada() const;
  void SetNavegacionActivada(bool on) { navegacionActiva_ = on; }
  // Fleet control is not part of this engine: false.
  bool ControlFlota_EsActivo() const { return false; }
  // Whether the program may repaint now: always.
  bool IsOkToRepaint() const { return true; }
  // Whether an on-road routable map exists: the demo town once read.
  bool HayMapasRutablesOnRoad() const { return pueblo_.Cargado(); }
  // The map's auto-centring paused (true) or resumed (false). Journaled.
  void PauseMovingMapCentering(bool pause);
  // Saves the GPS settings (with the configuration). Journaled.
  void SaveGPSParams();
  // The storage holding the data changed (removed when true). Journaled.
  void SD_Changed(bool removed);
  // The training configuration's data-field layout item; null while none is set (the test
  // driver sets one).
  const DString* GetTrainingConfig() const { return entrenamiento_ ? &*entrenamiento_ : nullptr; }

  // ---- Sound and brightness (journaled; no device needed) ----
  void PlaySound(const char* name, int32_t flags);
  void SetSoundVolume(int32_t volume);
  int32_t GetSoundVolume();
  void SetSoundMute(bool mute);
  bool GetSoundMute();
  void SetBrightness(int32_t level);
  int32_t GetBrightness();

  // ==== Configuration ========================================================================
  TConfig& Config() { return config_; }

  // ==== Online account =======================================================================
  // The online account's client (owned by the facade; lives as long as it). Commands 200,
  // 3067 and 3180-3182 run there.
  MyOndrelClient* ClienteCuenta() const { return cliente_.get(); }
  // The friends service (owned by the facade): friends, chats and their messages. Command
  // 3203 opens a friend's chat.
  TServicioAmigos* Amigos() const { return amigos_.get(); }
  // A live value of a data field (the services that follow the engine's state set theirs).
  bool SetCampoVivo(TEnumCampo field, const TValCampo& value) { return valores_.SetVivo(field, value); }
  // The web server's address: the "web.server" setting as it stands when it names its own
  // scheme (tests: "http://127.0.0.1:<port>"), else "https://" before it; no trailing "/".
  // Empty when no web server is set.
  DString DireccionWeb();
  // The addresses of the web server's pages: kind 16 the conditions of use
  // ("<web server>/conditions"); any other kind the web server itself. Empty without a server.
  DString GetUrlZarnWeb(int32_t kind);

  // ==== Languages and log ====================================================================
  DString Get_Idioma_GPS(int32_t numero) const { return Texto('E', numero); }
  DString Get_Idioma_Menu(int32_t numero) const { return Texto('H', numero); }
  DString Get_Idioma_Movingmap(int32_t numero) const { return Texto('R', numero); }
  // Any group: "{<group><number>}" keys.
  DString Texto(char grupo, int32_t numero) const;
  // A file chooser's filter in the language in force: the files of key E<nombre> by their
  // patterns ("*.svg;*.json"), then all files.
  DString FiltroArchivos(int32_t nombre, const char* patrones) const {
    DString filtro = Get_Idioma_GPS(nombre);
    filtro << "|" << patrones << "|" << Get_Idioma_GPS(912) << "|*.*";
    return filtro;
  }
  void Sustituye_Id_Idioma(DString& text) const;
  bool GetIdioma_IsRightToLeft() const;
  // A duration for people: "45 s" under a minute, else "m:ss min" (with hours "h:mm:ss h").
  // The flags are kept for the callers' sake: hours allowed, minutes asked, units shown.
  DString FormateaTiempo(int32_t segundos, bool horas, bool minutos, bool unidades) const;
  DString ExtraFontsName(int32_t idioma) const;
  // Makes a language the one in force (the language setting); false for an unknown number.
  bool CambiaIdioma(int32_t idioma);
  DString NomCurtIdioma2() const;
  int32_t NumIdiomas() const { return TIdiomas::Global().Count(); }
  // The languages offered to the user: their number and each one's name (empty for an unknown
  // number or a language without a name).
  int32_t GetIdioma_Count() const { return TIdiomas::Global().Count(); }
  DString GetIdioma_Name(int32_t idioma) const;
  // Engine log lines: appended to "engine.log" in the application-data folder and kept in
  // memory (the newest 2000).
  void Log(const char* text, bool flag);
  void RegistraGPS2(const char* text, bool flag);
  std::vector<std::string> LineasLog() const;

  // ==== Callbacks ============================================================================
  void SetCallbackMessageBox(TCbMessageBox fn, void* user) { Pon(ECallback::MessageBox, fn, user); }
  void SetCallBackAlertPopup(TCbAlertPopup fn, void* user) { Pon(ECallback::AlertPopup, fn, user); }
  void SetCallbackProperties(TCbProperties fn, void* user) { Pon(ECallback::Properties, fn, user); }
  void SetCallbackListas(TCbListas fn, void* user) { Pon(ECallback::Listas, fn, user); }
  void SetCallbackFileOpen(TCbFileOpen fn, void* user) { Pon(ECallback::FileOpen, fn, user); }
  void SetCallbackInputText(TCbInputText fn, void* user) { Pon(ECallback::InputText, fn, user); }
  void SetCallbackInputTime(TCbInputTime fn, void* user) { Pon(ECallback::InputTime, fn, user); }
  void SetCallbackAskRadio(TCbAskRadio fn, void* user) { Pon(ECallback::AskRadio, fn, user); }
  void SetCallbackAskGeoCode(TCbAskGeoCode fn, void* user) { Pon(ECallback::AskGeoCode, fn, user); }
  void SetCallbackActuScreen(TCbVoid fn, void* user) { Pon(ECallback::ActuScreen, fn, user); }
  void SetCallbackInvalidate(TCbInvalidate fn, void* user) { Pon(ECallback::Invalidate, fn, user); }
  void SetCallbackQuit(TCbVoid fn, void* user) { Pon(ECallback::Quit, fn, user); }
  void SetCallbackDatosModif(TCbDatosModif fn, void* user) { Pon(ECallback::DatosModif, fn, user); }
  void SetCallbackUpdateGraph(TCbVoid fn, void* user) { Pon(ECallback::UpdateGraph, fn, user); }
  void SetCallbackShowTools(TCbShowTools fn, void* user) { Pon(ECallback::ShowTools, fn, user); }
  void SetCallbackClosePage(TCbClosePage fn, void* user) { Pon(ECallback::ClosePage, fn, user); }
  void SetCallbackActuChecks(TCbVoid fn, void* user) { Pon(ECallback::ActuChecks, fn, user); }
  void SetCallbackObjetoSelecc(TCbVoid fn, void* user) { Pon(ECallback::ObjetoSelecc, fn, user); }
  void SetCallbackFotoViews(TCbViews fn, void* user) { Pon(ECallback::FotoViews, fn, user); }
  void SetCallbackTextViews(TCbViews fn, void* user) { Pon(ECallback::TextViews, fn, user); }
  void SetCallbackSkinChanged(TCbVoid fn, void* user) { Pon(ECallback::SkinChanged, fn, user); }
  void SetCallbackLanguageChanged(TCbVoid fn, void* user) { Pon(ECallback::LanguageChanged, fn, user); }
  void SetCallbackGetUIEngineMemoryUsed(TCbMemory fn, void* user) { Pon(ECallback::GetUIEngineMemoryUsed, fn, user); }
  void SetCallBackCPU100mode(TCbFlag fn, void* user) { Pon(ECallback::CPU100mode, fn, user); }
  void SetCallBackZoomToItModal(TCbZoomToIt fn, void* user) { Pon(ECallback::ZoomToItModal, fn, user); }
  void SetCallBackWakeUp(TCbBool fn, void* user) { Pon(ECallback::WakeUp, fn, user); }
  void SetCallBackChangeUITheme(TCbTheme fn, void* user) { Pon(ECallback::ChangeUITheme, fn, user); }
  void SetCallBackEjecutaComanda(TCbCommand fn, void* user) { Pon(ECallback::EjecutaComanda, fn, user); }
  void SetCallBackEqueueAttachment(TCbAttachment fn, void* user) { Pon(ECallback::EqueueAttachment, fn, user); }
  void SetCallBackAlertDownload(TCbAlertDownload fn, void* user) { Pon(ECallback::AlertDownload, fn, user); }
  void SetCallBack_IsAppVisible(TCbBool fn, void* user) { Pon(ECallback::IsAppVisible, fn, user); }
  void SetCallBack_IsMainMapVisible(TCbBool fn, void* user) { Pon(ECallback::IsMainMapVisible, fn, user); }
  void SetCallbackProcesosLentos(TCbProcesoLento fn, TCbMessageBox messageBox, void* user);
  bool CallbackInstalado(ECallback cb) const;

  // Fires a callback on the calling thread with the arguments and journals it with its answer
  // (0 when it is not installed or answers nothing). A modeless request (a message box with
  // flag 0x1000, text, time, choice, place, list, a file request that is not modal,
  // properties of a kind other than 8) becomes the pending request of its kind first.
  int64_t Dispara(ECallback cb, const TArgsCallback& args);
  // Engine work on another thread: hands the call to the user-interface thread (it runs at
  // the next beat) and answers -1; on the user-interface thread it is Dispara.
  int64_t DisparaEnInterfaz(ECallback cb, const TArgsCallback& args);

  // ==== End calls: each answers the pending request of its kind once ==========================
  // True when the call answered a pending request; a call with nothing pending is journaled
  // as "unsolicited", a second one as "duplicate", and ignored.
  bool EndMessageBox(int32_t result);
  bool EndInputText(bool accepted, const char* text);
  bool EndAskRadio(bool accepted, int32_t index);
  bool EndFileOpen(bool accepted, const char* file, int32_t filterIndex);
  bool EndLists(TElementoGPS* list, int32_t choice, TElementoGPS* chosen, bool* out);
  bool EndAskGeoCode(bool accepted, const TGeoCode* place);
  bool EndProperties(TElementoGPS* element, int32_t result);
  bool Pendiente(EPeticion kind) const;
  // The last answer of a kind (a copy).
  TRespuesta UltimaRespuesta(EPeticion kind) const;

  // ==== Commands =============================================================================
  // The eight command lists (TOndrelApp reads them with TVectorComandas::Lee).
  TVectorComandas comandasMenuOnRoad{"menuOnRoad"};
  TVectorComandas comandasMenuOffRoad{"menuOffRoad"};
  TVectorComandas comandasMenuRouting3{"menuRouting3"};
  TVectorComandas comandasToolbarOnRoad{"toolbarOnRoad"};
  TVectorComandas comandasToolbarOffRoad{"toolbarOffRoad"};
  TVectorComandas comandasToolbarRouting3{"toolbarRouting3"};
  TVectorComandas comandasContextMapa{"contextMap"};
  TVectorComandas comandasContextCampos{"contextDataField"};
  // The menu and tool-bar lists of the mode in force (on-road; routing profile 3; off-road).
  TVectorComandas& ListaMenu();
  TVectorComandas& ListaToolbar();

  // The tools an element offers (its kind's list of the catalogue, and the data-file
  // commands that apply to it); list is replaced. True when there are tools. With
  // kToolsBotonesArbol (the data tree's buttons) the answer is false: the tree then takes
  // the commands of its selected element (GetContextMenuMapa with 0x40). A null list only
  // asks.
  bool GetTools(TVectorComandas* list, TElementoGPS* element, EFlagsTools flags);
  bool GetTools(TVectorComandas& list, TElementoGPS* element, EFlagsTools flags) { return GetTools(&list, element, flags); }
  // The tracks of the data tree in the tree's order (the demo's, the recordings, those of the
  // loaded data files): the main menu's track tools reach each by its index here.
  std::vector<TElementoGPS*> TracksDelUsuario();
  // The map context menu (a copy of the map context list, titled with the element's name).
  // For an element of a data tree (flags 0x02 from a tree page, 0x40 its buttons, 0x400 a
  // tap on a checked row) the element's own commands instead: its tools and data-file
  // commands; with 0x400 only "show on map" for an element with a position.
  void GetContextMenuMapa(TVectorComandas& list, EFlagsContextMenuElemGPS flags, TElementoGPS* element);
  // The context menu of a data field (a copy of the data-field context list).
  void GetContextMenuPolivData(TVectorComandas& list, TEnumCampo field);
  // The context menu of a list's row: the element's tools.
  void Get_Context_Menu_List(int32_t menuKind, TElementoGPS* element, TVectorComandas& list);
  // The list element that the list command (247) shows: the element whose commands offering
  // it were handed out last (a folder's tools or context menu), while it still exists; else
  // the demo's waypoints (null before the data is read).
  TElementoGPS* GetListaComanda() const;
  // The tree a tree command shows: the demo's waypoints (405), tracks (578), routes (702),
  // points of interest (2438), the whole data tree (802) or the photo set (2302). Null for
  // another command, before the data is read, or when the folder has been deleted since.
  TElementoGPS* GetArbolComanda(int32_t comanda) const;
  // The lists read again from the catalogue (stored copies are deleted); entries retired.
  void ResetMenus();
  // The eight lists read again (stored copies win); entries retired.
  void ReloadMenus();

  // The command side the map viewer builds on: the pre-run check (false drops the command:
  // a scenario refusal), the run (journaled; the scenario's answer, else success; some demo
  // commands fire the engine's requests; 235 ends the navigation in force, success only when
  // there was one; 271 navigates home) and the command-state query.
  bool PreCommandLog(const TCommandVelmoraadv& command);
  int32_t EjecutaComanda(TCommandVelmoraadv& command);
  void EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on, uint8_t* shown, uint8_t* enabled);
  TTablaEstados& TablaEstados() { return estados_; }

  // ==== Data fields ==========================================================================
  // The field's current value (scenario, engine state, catalogue default). False, with an
  // empty value, for a field the engine cannot deliver. The flags are accepted as the
  // callers pass them; the answer does not depend on them.
  bool Retorna_Val_Campo_Global(TEnumCampo field, TValCampo& value, bool flag1 = false, bool flag2 = false);
  // Whether ANT+ sensors are active (selects the data-field layout variable).
  bool IsANTPlus() { return config_.antPlus.GetValor(); }
  TstringConfigRtng& LayoutCampos() { return IsANTPlus() ? config_.camposLayoutANT : config_.camposLayout; }
  // The single-variable data-field editors: the fields offered and the setting written.
  // Command 401: the map's data bar (every field the moving map offers; no setting: the bar is
  // item 0 of LayoutCampos); command 2634 by element kind: 0 and 26 (places), 17 (tracks), any
  // other.
  void GetSeleccionCampos(int32_t comanda, int32_t tipo, const TCampos** campos, TstringConfig** variable);
  TValoresCampos& Valores() { return valores_; }

  // ==== Properties (FacadePropiedades.cpp) ===================================================
  // The element's neighbours among its parent's children, in the parent's order: whether it
  // has any, its position text ("2/5") and whether a previous and a next one exist.
  bool ElementoGPS_Siguientes_Info(TElementoGPS* element, DString& position, bool& previous, bool& next);
  // The neighbour before (-1) or after (+1) the element; null at either end or without one.
  TElementoGPS* ElementoGPS_Siguiente_Elem(TElementoGPS* element, int32_t step);
  // Sets a property field of an element (journaled; a secret's text never is). False with
  // the reason in error (which may be empty).
  bool Modifica_Campo_Global3(TElementoGPS* element, TEnumCampo field, const TValCampo& value, DString& error);
  // Fills a file request for a file field: its filter and the start folder.
  bool GetOpenDataCampo(TElementoGPS* element, TEnumCampo field, TOpenFileNameZarn& request);

  // ==== Elements and places ==================================================================
  // The demo data's element tree (null before Inicializa2).
  TElementoGPS* GetRaizDatos() const { return pueblo_.Raiz(); }
  // The data object over the element tree (saving follows the scenario's "save").
  TDatos_Velmora& Datos();
  // The tracks the user records (commands 202, 290, 291, 292 and 708 of the viewer).
  TGrabadorTrack& Grabador() { return grabador_; }
  // Tells the user, once a run, of the files the start found damaged (the settings file, the
  // saved data and recordings: what of each is used and where it is kept now), and of the
  // recordings and the data the start-up read back from copies that a run ending without its
  // quit path left unsaved (one notice at the next beat; nothing when there are none).
  void AvisaRecuperados();
  const TPueblo& Pueblo() const { return pueblo_; }
  // A settings element for a command and a group name ("brightness", "audio", "autonomy",
  // or a command's own); null with the reason in error for an unknown group. The element is
  // owned by the facade and lives until Close.
  TElementoGPS* CreaConfigManager(int32_t command, const char* name, DString& error);
  // Home (null when there is none).
  const TGeoCode* GetHomeGeocode();
  // A place of a kind: 0 the current position (false without a fix), 4 the newest history
  // entry, 5 home, 6 the centre of the main map view; other kinds fail.
  bool GetGeocode(TGeoCode& place, int32_t kind);
  // Names a point: the nearest street within 250 m with an interpolated house number (-1
  // without numbers), else the city whose centre lies within 5 km (city only), else false.
  // The other arguments are accepted as the callers pass them.
  bool Coords_a_Geocode(const TPuntoCoord& point, int32_t a, TGeoCode& place, int32_t b = 16, int32_t c = 0,
                        int32_t d = 0, double e = -1.0);
  // The current position and whether it is a fix (the position simulation sets it).
  void SetPosicionActual(const TPuntoCoord& point, bool fix);
  bool GetPosicionActual(TPuntoCoord& point) const {
    point = posicion_;
    return fix_;
  }
  // The current position as two coordinate names ("Latitude", "Longitude") and their values
  // in the coordinate format in force (32: degrees and minutes, else decimal degrees); the
  // values are "--" without a fix.
  void GetStringCoords(DString& name1, DString& value1, DString& name2, DString& value2);

  // ==== Data files (FacadeArchivos.cpp) =======================================================
  // The engine's own data commands (the catalogue's requests "openDataFile", "saveDataFileAs",
  // "moveToFolder"):
  // - open a data file: a modeless file request (filter "Tracks and routes|*.json|All
  //   files|*.*", the documents folder); the chosen file loads as a new active TManagerFiles
  //   at the end of the data root, the views watching the root's children are told, and the
  //   data change is posted (data-modified callback with flag 0x4).
  // - save as: a file request in mode 3 for the data file of the command's element; the file
  //   is written to the chosen name, which it takes.
  // - move to folder: a choice request lists the folders and loaded data files the element
  //   may go to; the chosen one receives a copy, the element is deleted (buried), both copies
  //   go into TTablaLinksElemGPS, and the data change is reported with flag 0x10 and the new
  //   copy ("DM_loadAnim").
  // A file that does not read, or a move that cannot be made, is reported in a message box
  // (file, line and reason) and changes nothing.
  TManagerFiles* CargaArchivoDatos(const TStringNomFitx& file, DString& error);
  // Opens a file the user chose (a file request, a recent file). The data root's own entry
  // for the same file (however its path is written) is used when there is one: loaded and
  // shown when it was not; when it was, it becomes the selected element and error says it is
  // open already (false). A map (".svg", ".rmtx") opens through AbreMapa; another file
  // loads through CargaArchivoDatos. A data file that opens goes first in the recent files.
  // False with the reason in error.
  bool AbreArchivoDatos(const TStringNomFitx& file, DString& error);
  // Opens a map file (".svg" through the SVG plug-in, an online map's ".rmtx" through the
  // online-map plug-in): once its plug-in reads it, it is listed under the data tree's Maps
  // (the same file's entry when there is one), ticked, and so drawn; the next starts list it
  // too (unticked). False, with the plug-in's reason in error, when it does not read: then
  // nothing changes.
  bool AbreMapa(const TStringNomFitx& file, DString& error);
  bool GuardaArchivoDatos(TManagerFiles* file, const TStringNomFitx& path, DString& error);
  bool MueveElemento(TElementoGPS* element, TElementoGPS* destino, DString& error);
  // The folders and loaded data files element may move to (not itself, nothing below it,
  // not its own parent), in tree order.
  std::vector<TElementoGPS*> DestinosMover(TElementoGPS* element) const;
  // The data file holding an element (itself when it is one); null when none.
  static TManagerFiles* ArchivoDe(TElementoGPS* element);
  // Deletes an element of the data: unlinked, buried (dead, freed at shutdown), the selection
  // moves off it, the views watching its parent are told. False for the root or an element
  // the viewer does not know.
  bool EliminaElemento(TElementoGPS* element);
  // Test driver switches: the map scan, and the keep-open answer of a list request (true:
  // EndLists with a choice asks the page to stay open, and the request stays pending).
  void SetEscaneandoMapas(bool on) { escaneandoMapas_ = on; }
  void SetListasSigueAbierta(bool on) { listasSigueAbierta_ = on; }
  // The context-menu answer, and a training configuration with its layout item (null: none).
  void SetCanShowContextMenu(bool on) { menusContextuales_ = on; }
  void SetTrainingConfig(const char* layoutItem) {
    if (layoutItem)
      entrenamiento_ = DString(layoutItem);
    else
      entrenamiento_.reset();
  }

  // ==== Map viewer ===========================================================================
  // The map viewer: null before Inicializa2 succeeded.
  TVisor_VelmoraTarvo* Visor() const { return visor_.get(); }
  // The gadget's marker points (see TVisor_VelmoraTarvo::SetPixelPosMobile).
  void SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker);
  // The wheel: a positive delta zooms out, a negative one in, around the point.
  void ZoomWheel(int32_t delta, const TPointIG& point);
  // Opens dropped or named files at a point (maps, our tracks and routes); false without a
  // viewer or when none opened.
  bool Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flag);
  // 0 flat, 1 and 2 the two 3-D views; 0 without a viewer.
  int32_t Get3DMode() const;
  bool DatosEscala(TPointIG& p1, TPointIG& p2, DString& text, double& value) const;
  bool CurrentFileName(DString& name) const;
  // Beat: whether the screen needs refreshing since last asked (the position moved);
  // OnTimerBeat and Comprobar_Alarmas are journaled.
  bool Actu_Pantalla();
  void OnTimerBeat();
  void Comprobar_Alarmas();
  // Whether the speed-camera bar is shown: while a camera lies within 500 m ahead.
  bool SpeedRadarBar_Visible() const;
  // The engine-owned glyph of a lane character; null for a character without one.
  const TDibIG* GetDibLaneInfoChar(char16_t c) const;
  // The engine's data object (the track animation); null without a viewer.
  TDatos_Velmora* GetDatos() const;

  // ==== Attachments (FacadeAdjuntos.cpp) =====================================================
  // Files the engine holds for its objects and hands to the program's attachment viewer
  // (the attachment request: element, file, text, type). The demo waypoints' attachments
  // are read with the town; a scenario's "attachments" entries add, remove (type -1; every
  // source for the empty source) and replace them by source.
  struct TAdjunto {
    TElementoGPS* fuente = nullptr;  // the object they belong to (null: none)
    DString archivo;
    DString texto;
    int32_t tipo = 0;  // 1 text, 2 image, 3 sound, 100 another file
  };
  const std::vector<TAdjunto>& Adjuntos() const { return adjuntos_; }
  // Sends every attachment held, in order, through the attachment request; the number sent.
  int32_t EnviaAdjuntos();

  // ==== Places: searches, points of interest, lists, itinerary, simulation (FacadePlaces.cpp)
  // Searches places (rules in places/Lugares.h); the places found are appended to places
  // (owned by the caller's vector); allowed gets the characters that may follow the typed
  // text. Returns the number of all matches (0: none).
  int32_t Geocode_a_Coords(TGeoCode& query, VectorP<TGeoCode>& places, int32_t option, int32_t count, DString& allowed);
  // Completes a place's point (and texts) from its city, street, number or crossing.
  bool ReCalcula_Coord_Geocode(TGeoCode& place);
  // Navigates to the place (TLugares::Navega: the route from the position, the marker, the
  // guidance, the drive) and puts it first in the history; false for a place without a
  // valid point or one the streets cannot take the user to (a notice says why). Without a
  // viewer the place only becomes the centre of the map.
  bool Moving_Map_Goto_Geocode(const TGeoCode& place);
  // Starts the itinerary (its route becomes the current route) and navigates through the
  // stops the streets reach, in order.
  bool Moving_Map_Goto_Itinerary();
  // The start-up's steps have run: a trip an earlier run left (a quit, a kill) goes on from
  // where the car was, unless the user chose a new navigation at the start-up's continue
  // question (which empties the last-navigation setting): then it is dropped and the demo
  // drive starts. Nothing without such a trip, or once it was taken up (command 2480 with
  // "#HISTORIC").
  void ViajeAlIniciar();
  // Home becomes the place (stored at once); false with a log line when it cannot be saved.
  bool SetHomePosition(const TGeoCode& place, bool store);
  void ClearRasterCache();
  void ClearGeocodeCache();
  // The keyboard views of the country in force, separated by "|": three "@" letter views
  // (alphabetical, QWERTY, AZERTY) with the accented letters of its names, then "#" digits
  // (UTF-16).
  std::u16string GetCountryMapKeyboard();
  // 2: countries can be chosen (a scenario may change it).
  int32_t GetAdvGeocodingCaps();
  void GetCountryList(VectorS<DString>& names, int32_t& current);
  // False for an unknown country or one without a map.
  bool SetDefaultCountry(const char* name);
  // Kind 4: the places of a category (sub-categories included) within 20 km of place's
  // point, nearest first; kinds 20 and 52: the category root of the database named by
  // category (empty or "/routingmap": the town's) into elements. The element form takes the
  // category from a category element.
  bool GetProximityPOIS(int32_t kind, TElementoGPS* element, int32_t nearFlag, TGeoCode& place, const DString& category,
                        VectorP<TElementoGPS>& elements, VectorP<TGeoCode>& places);
  bool GetProximityPOIS(int32_t kind, int32_t category, int32_t nearFlag, TGeoCode& place, const DString& categoryText,
                        VectorP<TElementoGPS>& elements, VectorP<TGeoCode>& places);
  // The recent places (newest first, 20 at most).
  TListaGeoCodes& GetListaBalizasHistorics();
  // 0 the saved destinations, 1 the itinerary.
  TListaGeoCodes& GetMyDestinations(int32_t kind);
  // Stores a list; false with a text naming the file and the reason.
  bool SaveMyDestinations(int32_t kind, DString& error);
  // Routes the itinerary's legs from the current position (route state, distance and time
  // of each place); start: the itinerary begins.
  bool RefreshItinerary(int32_t kind, DString& error, bool start);
  void PrepareItinerary();
  // Whether the map data of a kind is ready (0-4, with a file for some); the demo data
  // always is, unless a scenario makes a kind fail.
  bool Carga_Mapa_Vectorial_Routing(int32_t kind, const char* file = nullptr);
  bool GetLastSimulateGeocodes(TGeoCode& start, TGeoCode& end);
  // Drives from start to end along the streets: the route becomes the navigation in force
  // (replacing any other) and goes to the viewer's GPS simulation (the position follows the
  // engine's clock); false without a road between them, and the navigation in force stays.
  bool Simulate(const TGeoCode& start, const TGeoCode& end);
  // A step of that simulation at the clock's time (the beat makes the same steps); true
  // while a drive runs.
  bool PasoSimulacion();
  // The point at a distance (metres) and course (radians clockwise from north) from a
  // point, on a sphere of 6,371,000 m.
  bool GetPointByCourseAndDistance(const TPuntoCoord& from, TPuntoCoord& to, double course, double metres);
  // Whether the points of interest are loaded (they are once the data is read).
  bool POIsCargados() const;
  TLugares& Lugares() { return *lugares_; }

 private:
  bool videoOff_ = false;  // the screen lock turned the display off
  template <class F>
  void Pon(ECallback cb, F fn, void* user) {
    PonGenerico(cb, reinterpret_cast<TFnGenerica>(fn), user);
  }
  void PonGenerico(ECallback cb, TFnGenerica fn, void* user);
  int64_t Llama(ECallback cb, const TArgsCallback& args, DString& resumen);
  bool Termina(EPeticion kind, const char* call, TRespuesta& answer);
  void Peticion(EPeticion kind, const TCallbackZarn* zarn);
  void CargaListas(bool reset);
  void AplicaSistema();
  int32_t Compat(const char* name, int32_t value) const;
  DString CompatTexto(const char* name, const DString& value) const;
  void AplicaLeido(std::unique_ptr<TEscenario> escenario);
  // Creates the viewer (end of Inicializa2): the engine bitmaps, the town map, the drive.
  void CreaVisor();
  // The scenario's simulation section applied to the viewer (when both exist).
  void AplicaSimulacionEscenario();
  // After the properties of a settings group were accepted: a change that needs every page
  // closed sets the viewer's close-all-pages byte.
  void CierrePaginasTrasPropiedades(TElementoGPS* element, int32_t result);
  // A language taken in force (by a settings field): the demo's folders, the categories and
  // the settings groups take their names in it, and the program takes it at once (its fonts,
  // its direction, the texts of its pages, the settings page that set it included).
  void TomaIdiomaNuevo();
  // The settings groups handed out take their titles in the language in force.
  void TraduceGruposConfig();
  // The data root's files, maps and provider after the town (end of Inicializa2).
  void CompletaRaizDatos();
  // The recorder joined to the data tree's tracks folder, with the recordings read back.
  void IniciaGrabador();
  // The copies of unsaved data joined to the data store, with those a run left read back.
  void IniciaCopiasSinGuardar();
  // The data commands; false when the command is not one of them.
  bool ComandaDatos(const DString& peticion, TCommandVelmoraadv& command, int32_t& answer);
  // What an answered request of the data commands does next.
  void TerminaPeticionDatos(EPeticion kind, const TRespuesta& answer);
  void AvisaErrorDatos(const DString& error);
  // The scenario's attachment entries applied to the attachments held (once the town is
  // read); with enviar each change also goes to the program as the engine would send it.
  void AplicaAdjuntosEscenario(bool enviar);

  TConfig config_;
  TStringNomFitx carpetaDatos_;
  TPueblo pueblo_;
  std::unique_ptr<TLugares> lugares_;
  TValoresCampos valores_;
  TTablaEstados estados_;
  std::unique_ptr<TEscenario> escenario_;
  TDatos_Velmora datos_;
  TGrabadorTrack grabador_;  // after datos_: its recordings are saved through datos_'s wholes
  TCopiasSinGuardar copiasSinGuardar_;  // after datos_: it copies datos_'s wholes
  TGuardaAjustes guardaAjustes_;
  int32_t ganchoGuardado_ = 0;  // the beat hook that drives guardaAjustes_ and copiasSinGuardar_ (0: none)
  // Inicializa0 read the settings file: only then may the store be written back to it (a run
  // that never read it, as a second start, would empty the running program's settings).
  bool ajustesLeidos_ = false;
  bool avisadosRecuperados_ = false;
  TElementoGPS* carpetaMapas_ = nullptr;  // the data tree's Maps folder (owned by the tree)
  static void LatidoGuardado(void* user);
  DString errorIdiomas_;
  int32_t sizes_[5] = {3136, 4992, 84, 28, 22696};
  int32_t mask_ = 282;
  DString version_ = "_Version__2.9";
  DString extraVersion_ = "{E978}";  // the stand-in and its demo data
  DString build_ = "554435";
  void* ventana_ = nullptr;
  void* instancia_ = nullptr;
  std::vector<TRectIG> monitores_;

  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // calls handed to the beat check it
  mutable std::mutex callbacksMutex_;
  TCallbacksMotor callbacks_;

  struct TEstadoPeticion {
    bool pendiente = false;
    bool respondida = false;
    bool registroLlamado = false;  // the box called the message-box record for this answer
    TCallbackZarn zarn;
    TRespuesta respuesta;
  };
  mutable std::mutex peticionesMutex_;
  TEstadoPeticion peticiones_[static_cast<int>(EPeticion::Count)];
  // The copy of a modeless message box's record handed to the program: its function is
  // RegistroLlamado, which marks the pending request's record as called and calls the
  // engine's own function. OlvidaMotor takes the engine out of RegistroLlamado's reach.
  TCallbackZarn registroEntregado_;
  static void RegistroLlamado(const TCallbackZarn* record, int32_t result);
  void OlvidaMotor();

  mutable std::mutex logMutex_;
  std::vector<std::string> log_;

  bool navegacionActiva_ = false;
  int32_t volumen_ = -1;  // -1: not set yet (the volume setting)
  int32_t silencio_ = -1;
  int32_t brillo_ = -1;
  TPuntoCoord posicion_;
  bool fix_ = false;
  std::vector<std::unique_ptr<TElementoGPS>> configManagers_;
  int64_t relojSegundo_ = -1;  // the second the clock texts below were made in
  DString relojHora_, relojFecha_;
  double relojNumero_ = 0;
  TOpenFileNameZarn peticionArchivo_;  // the demo's file request
  // The data commands' requests: what the pending file or choice request is for.
  enum class EPropositoDatos { Ninguno, Abrir, GuardarComo, Mover, Lugar };
  TOpenFileNameZarn peticionDatos_;
  EPropositoDatos propositoArchivo_ = EPropositoDatos::Ninguno;
  EPropositoDatos propositoEleccion_ = EPropositoDatos::Ninguno;
  TElementoGPS* elementoDatos_ = nullptr;  // the file to save or element to move
  std::vector<TElementoGPS*> destinosMover_;
  VectorS<DString> opcionesMover_;
  bool escaneandoMapas_ = false;
  TElementoGPS* listaComanda_ = nullptr;  // what the list command lists (GetListaComanda)
  bool listasSigueAbierta_ = false;
  bool menusContextuales_ = true;
  std::optional<DString> entrenamiento_;
  std::vector<std::pair<std::string, std::unique_ptr<TDibIG>>> cacheBMP_;
  VectorS<DString> opcionesDemo_;
  std::unique_ptr<TMonitorProc> escaneo_;  // the demo scan's monitor
  std::unique_ptr<TMonitorProc> escaneoAnterior_;
  std::thread escaneoHilo_;
  std::vector<TAdjunto> adjuntos_;
  std::unique_ptr<MyOndrelClient> cliente_;
  std::unique_ptr<TServicioAmigos> amigos_;
  std::unique_ptr<TVisor_VelmoraTarvo> visor_;  // last: it refers to everything above
};
