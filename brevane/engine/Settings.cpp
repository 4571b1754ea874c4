/*
 * Binds the program's settings to named entries of a configuration store, with the default each
 * one has until it is set. A paired setting keeps two values under two names and picks one by a
 * mode variable at each access; TConfig hands modoOnRoad to its pairs, so writing that one
 * variable switches them together. The recent files are one stored text, split into a list on
 * reading and joined again on writing. The TConfig constructor passes store_ to the variables, so
 * store_ must be declared before them: members are initialised in declaration order. Crea_Carpetas
 * makes the data folders that Carpetas lists.
 */
#include "engine/Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

// Gives the stored name of one half of a pair: "ui.theme" becomes "ui.theme.0" and "ui.theme.1".
// Values already saved are found by these names, so a changed suffix would bring back the
// defaults.
std::string SettingsNombre(const char* name, int index) { return std::string(name) + (index ? ".1" : ".0"); }

// Only the mode value 1 selects the second half. A null mode, 0 or another number such as 2 gives
// 0, so the result can index the two-element arrays without a further check.
int32_t Indice(TvarConfigInt* mode) { return mode && mode->GetValor() == 1 ? 1 : 0; }

// The default data-field layout: the map bar (speed, heading, next distance) and two trip
// pages, named by language texts so that their heads read in the language in force.
constexpr const char* kLayoutPorDefecto = "Bar:21,47,300;{H1717}_6:2,3,7,9;{H1718}_9:41,10,11,12,13,23";

}  // namespace

// ---- TstringConfigRtng ---------------------------------------------------------------------

TstringConfigRtng::TstringConfigRtng(const char* name, const char* default0, const char* default1,
                                     TvarConfigInt* mode, TConfigStore* store)
    : valores_{TvarConfigTexto(SettingsNombre(name, 0).c_str(), DString(default0), store),
               TvarConfigTexto(SettingsNombre(name, 1).c_str(), DString(default1), store)},
      modo_(mode) {}

// The mode is asked again at every call and the index is not kept, so a change of mode takes
// effect at the next read without either value being copied or rewritten.
int32_t TstringConfigRtng::IndiceActual() const { return Indice(modo_); }
const DString& TstringConfigRtng::GetValor() { return valores_[IndiceActual()].GetValor(); }
// An index other than 1 means the first half, so -1 or 2 reads the ".0" value instead of leaving
// the array. SetValor follows the same rule.
const DString& TstringConfigRtng::GetValor(int32_t index) { return valores_[index == 1 ? 1 : 0].GetValor(); }
void TstringConfigRtng::SetValor(int32_t index, const DString& value) { valores_[index == 1 ? 1 : 0].SetValor(value); }
// Writes only the half that the mode selects at this moment; the other half keeps its text.
void TstringConfigRtng::SetValorTexto(const char* text) { SetValor(IndiceActual(), DString(text)); }
// Both halves are invalidated, not just the one in force, because a later change of mode makes the
// other one the value that is read.
void TstringConfigRtng::Invalida() {
  valores_[0].Invalida();
  valores_[1].Invalida();
}

// ---- TintConfigRtng ------------------------------------------------------------------------

TintConfigRtng::TintConfigRtng(const char* name, int32_t default0, int32_t default1, TvarConfigInt* mode,
                               TConfigStore* store)
    : valores_{TvarConfigInt(SettingsNombre(name, 0).c_str(), default0, store),
               TvarConfigInt(SettingsNombre(name, 1).c_str(), default1, store)},
      modo_(mode) {}

int32_t TintConfigRtng::IndiceActual() const { return Indice(modo_); }
// With the mode at 0, a SetValor(1, 3) does not show here: the ".0" value is returned until the
// mode becomes 1, and then 3 is.
int32_t TintConfigRtng::GetValor() { return valores_[IndiceActual()].GetValor(); }
int32_t TintConfigRtng::GetValor(int32_t index) { return valores_[index == 1 ? 1 : 0].GetValor(); }
void TintConfigRtng::SetValor(int32_t index, int32_t value) { valores_[index == 1 ? 1 : 0].SetValor(value); }
void TintConfigRtng::Invalida() {
  valores_[0].Invalida();
  valores_[1].Invalida();
}

// ---- TConfigRecent -------------------------------------------------------------------------

void TConfigRecent::ReadRecents() {
  // Invalidated first so that GetValor does not answer with a value held from before; the list
  // must follow what the store has now.
  lista_.Invalida();
  const std::string all = lista_.GetValor().c_str();
  rutas_.clear();
  size_t start = 0;
  // Splits at line breaks and keeps at most kMaximo entries. For "a\nb" the pieces start at 0 and
  // 2, then start becomes 4, past the size of 3, and the loop ends. The test for an empty text is
  // needed because start <= size holds at 0 and would yield one empty entry. A text ending in a
  // line break does give a last empty entry, which Nuevo_Archivo drops.
  while (start <= all.size() && !all.empty() && static_cast<int32_t>(rutas_.size()) < kMaximo) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    rutas_.emplace_back(all.substr(start, end - start).c_str());
    start = end + 1;
  }
}

// Answers from the list as ReadRecents last left it, without going to the store. An index outside
// the list gives an empty text, so callers may probe past the end.
DString TConfigRecent::Get(int32_t index) const {
  if (index < 0 || index >= Count()) return DString();
  return rutas_[static_cast<size_t>(index)];
}

// Stores the first kMaximo paths as one text and drops the rest. The line break is the separator,
// so a path must not contain one: it would come back as two entries.
void TConfigRecent::SetRecents(const std::vector<DString>& paths) {
  DString joined;
  for (size_t i = 0; i < paths.size() && static_cast<int32_t>(i) < kMaximo; i++) {
    if (i) joined << "\n";
    joined << paths[i];
  }
  lista_.SetValor(joined);
  // Reading back makes rutas_ match what was stored, including the cut at kMaximo.
  ReadRecents();
}

// Puts an entry at the head of the list, moving it there if it was already in it: with a, b, c
// stored, adding b gives b, a, c. An empty entry or one with a line break is ignored, since it
// could not be stored as one line. The list is read again first, so that the write builds on what
// the store holds now.
void TConfigRecent::Nuevo_Archivo(const DString& entry) {
  if (entry.IsEmpty() || std::string(entry.c_str()).find_first_of("\r\n") != std::string::npos) return;
  ReadRecents();
  std::vector<DString> paths{entry};
  for (const DString& p : rutas_)
    if (p != entry && !p.IsEmpty()) paths.push_back(p);
  // The new list may be one longer than kMaximo; SetRecents then cuts off the oldest. It is built
  // apart from rutas_, which SetRecents clears and refills.
  SetRecents(paths);
}

// ---- TConfig -------------------------------------------------------------------------------

TConfig::TConfig(TConfigStore* store)
    : store_(store ? store : &TConfigStore::Global()),
      // A first start fills the screen, whatever its size.
      modoVentana("window.mode", 2, store_),
      zoom("window.zoom", -2.0, store_),
      zoomEnUso("window.zoomInUse", 1.0, store_),
      ventanaIzquierda("window.left", 0, store_),
      ventanaArriba("window.top", 0, store_),
      ventanaAncho("window.width", 800, store_),
      ventanaAlto("window.height", 600, store_),
      estadoVentana("window.state", 1, store_),
      pantallaAncho("screen.width", 800, store_),
      pantallaAlto("screen.height", 600, store_),
      colocacionVentana("window.placement", DString(""), store_),
      profundidadDibujo("ui.drawingDepth", 32, store_),
      sonidosInterfaz("ui.clickSounds", true, store_),
      carpetaTemporal("ui.tempFolder", DString(""), store_),
      nombreSkin("ui.skin", DString("default.cskin"), store_),
      idioma("language", 0, store_),
      mostrarToques("ui.showTouches", false, store_),
      transicionesPagina("ui.pageTransitions", true, store_),
      uiEntero1("ui.engineValue1", 0, store_),
      uiEntero2("ui.engineValue2", 0, store_),
      uiEntero3("ui.engineValue3", 0, store_),
      modoNoche("display.nightMode", 0, store_),
      brilloDia("display.dayBrightness", 80, store_),
      brilloNoche("display.nightBrightness", 30, store_),
      sinBrillo("display.noBrightness", 0, store_),
      volumen("sound.volume", 70, store_),
      silencio("sound.mute", false, store_),
      rotacionPantalla("display.rotation", 0, store_),
      memoriaRotacion("display.rememberRotation", false, store_),
      calibracionTactil("touch.calibrate", false, store_),
      sensorLuz("sensors.light", 0, store_),
      sinBateria("power.noBattery", 0, store_),
      avisoPerdidaCorriente("power.lossWarning", false, store_),
      carpetaVigilada("disk.watchedFolder", DString(""), store_),
      comandoCaptura("screenshot.runCommand", false, store_),
      botonesPortapapeles("input.clipboardButtons", false, store_),
      duracionAlerta("alert.seconds", 10, store_),
      consejoAlInicio("advice.atStart", true, store_),
      modoOnRoad("mode.onRoad", 0, store_),
      perfilRouting("mode.routingProfile", 0, 0, &modoOnRoad, store_),
      temaUI("ui.theme", "green", "gray", &modoOnRoad, store_),
      interaccionMapa("map.interaction", true, store_),
      accionToque("map.tapAction", 2, store_),
      miniToolbar("map.miniToolbar", false, store_),
      bloqueoPaginaEstado("map.blockStatusPage", false, store_),
      zoomRepetido("map.zoomAutoRepeat", true, store_),
      dobleClick("map.doubleClick", true, store_),
      toleranciaToque("map.tapTolerance", 8, store_),
      vista3D("map.view3D", 0, store_),
      rumboArriba("map.headingUp", false, store_),
      limiteBloqueoVelocidad("safety.speedLockLimit", 0.0, store_),
      barrasNavegacion("map.navigationBars", true, store_),
      reglaSlider("map.viewSliderRule", 0, store_),
      menuNavegacionOculto("map.hideNavigationMenu", false, store_),
      barrasDatos("map.dataBars", DString("500,501,502,504,505,506"), store_),
      toolbarOculta("map.hideMainToolbar", false, store_),
      estadoGrabacionTrack("track.recording", 0, store_),
      indicesVistas("map.viewIndices", "", store_),
      recientes("recentFiles", store_),
      mapasAbiertos("maps.opened", DString(""), store_),
      infoSinBotonMas("mapInfo.noMoreButton", false, store_),
      infoLineaEstado("mapInfo.statusLine", true, store_),
      infoNombreMapa("mapInfo.mapFileName", false, store_),
      infoLineasSiguiente("mapInfo.nextLines", 2, store_),
      infoSinBotonAdjuntos("mapInfo.noAttachmentsButton", false, store_),
      mostrarEscala("map.scaleDisplay", 1, 1, &modoOnRoad, store_),
      ocultarBotonesZoom("map.hideZoomButtons", false, store_),
      menuContextual("map.contextMenu", true, store_),
      ocultarBotonesMapa("map.hideMapButtons", false, store_),
      finPropiedadesAlCancelar("map.endPropertiesOnCancel", 0, 0, &modoOnRoad, store_),
      busquedaMapa("map.search", 0, 0, &modoOnRoad, store_),
      antPlus("sensors.antPlus", false, store_),
      camposLayout("dataFields.layout", kLayoutPorDefecto, kLayoutPorDefecto, &modoOnRoad, store_),
      camposLayoutANT("dataFields.layoutAntPlus", kLayoutPorDefecto, kLayoutPorDefecto, &modoOnRoad, store_),
      camposElemento("dataFields.element", "", store_),
      camposElementoTrack("dataFields.elementTrack", "", store_),
      camposElementoOtros("dataFields.elementOther", "", store_),
      paginaDatos("dataFields.pageIndex", 0, store_),
      ocultarBateria("ui.hideBattery", false, store_),
      superposicionSatelites("gps.satelliteOverlay", 0, store_),
      ejesGrafica("chart.zoomAxes", 0, store_),
      formatoCoordenadas("units.coordinateFormat", 0, store_),
      sistemaUnidades("units.system", 0, store_),
      senyalGrande("speed.bigSign", false, store_),
      modoAlertaVelocidad("speed.alertMode", 1, store_),
      limiteAlertaVelocidad("speed.alertMargin", 0.0, store_),
      guiaCarriles("navigation.laneGuidance", true, store_),
      estiloSubmenu("menu.subMenuStyle", 0, store_),
      ocultarSalir("menu.hideQuit", false, store_),
      servidorWeb("web.server", DString(""), store_),
      avisoAmigosAceptado("friends.noticeAccepted", false, store_),
      servidorCuenta("account.server", DString(""), store_),
      pasosIniciales("startup.initialSteps", DString(""), store_),
      preguntaContinuarNavegacion("startup.continueNavigationQuestion", false, store_),
      ultimaNavegacion("navigation.last", DString(""), store_),
      navegacionInicio("startup.navigationTarget", DString(""), store_),
      loginAlInicio("startup.signIn", false, store_),
      idiomaElegido("language.chosen", -1, store_),
      cerrarPaginasPregunta("ui.closeAllPagesAsk", 0, store_),
      listasCompactas("tree.compactLists", false, store_),
      listasExpandidas("tree.expandLists", true, store_),
      textoBusquedaArbol("tree.searchText", DString(""), store_),
      reproducirAlElegir("tree.playOnSelect", false, store_),
      animacionMover("tree.moveAnimation", 1, store_),
      filtroCategoriasTrack("tree.trackCategoryFilter", false, store_),
      carpetasRaiz("files.rootFolders", DString(""), store_),
      ciudadesRecientes("address.recentCities", store_),
      direccionAbierta("address.stayOpen", 0, store_),
      satelitesMediaEscala("gps.halfScaleBars", false, store_),
      ocultarAjustesGPS("gps.hideSettings", false, store_),
      ocultarControlesTrack("track.hideControls", false, store_),
      ajusteTrack("track.setting", 0, store_) {}

// The start-up page has shown the splash before any step runs: the steps show no second one.
const char* const TConfig::kPasosInicialesPrimerInicio =
    "stepShowPageIdioma:first,stepShowPageAdvice,stepShowContinueOrNewNavigation";

// The folders the program needs under the application-data folder. Crea_Carpetas goes through them
// in order and mkdir makes a single level, so a folder added here must come after its parent.
std::vector<TStringNomFitx> TConfig::Carpetas() const {
  TStringNomFitx files("files");
  files.Set_Path_AppData();
  return {files};
}

// Returns true when each listed folder exists or was made. The appData object serves only to learn
// whether the application-data folder can be found; without it nothing is tried. The flag has no
// effect.
bool TConfig::Crea_Carpetas(bool /*flag*/) {
  TStringNomFitx appData;
  if (!appData.Set_Path_AppData()) return false;
  bool ok = true;
  for (const TStringNomFitx& folder : Carpetas()) {
    if (TFitxUtils::Verifica_Existencia_Carpeta(folder, false)) continue;
    const DString sys = Path_Sistema(folder);
    // A folder that another process makes between the check above and this call gives EEXIST,
    // which does not count as a failure. Other errors turn the result false, but the loop goes on
    // so that the remaining folders are still made. Mode 0755, less the umask, lets only the owner
    // write.
    if (::mkdir(sys.c_str(), 0755) != 0 && errno != EEXIST) ok = false;
  }
  return ok;
}
