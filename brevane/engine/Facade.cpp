// The facade's start-up, languages, log, folders, sound and scenario.
#include "engine/Facade.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Danados.h"
#include "FicheroUMB.h"
#include "Services.h"
#include "engine/ElementosDatos.h"
#include "engine/Journal.h"
#include "engine/Amigos.h"
#include "engine/MyOndrelClient.h"
#include "engine/Propiedades.h"
#include "engine/Scenario.h"
#include "engine/viewer/Visor.h"
#include "engine/places/Lugares.h"

namespace {

// The scenario named by the environment (null when none; error tells why one was refused).
std::unique_ptr<TEscenario> EscenarioEntorno(DString& error) {
  error = "";
  const char* path = std::getenv("ONDREL_ENGINE_SCENARIO");
  if (!path || !path[0]) return nullptr;
  TFicheroUMB f;
  if (!f.Abre(TStringNomFitx(path), FICHUMB_READ | FICHUMB_BINARY, &error)) {
    error = path;
    error << ": the scenario cannot be read";
    return nullptr;
  }
  const int64_t size = f.FileSize64();
  // A size of 0, below 0, or of 16 MiB and more leaves bytes empty; read then counts as true
  // without a read of the file, and the parser decides about the empty text.
  std::string bytes(size > 0 && size < 16 * 1024 * 1024 ? static_cast<size_t>(size) : 0, '\0');
  const bool read = bytes.empty() || f.Lee(&bytes[0], static_cast<int64_t>(bytes.size()));
  f.CierraEx(false, nullptr);
  std::unique_ptr<TEscenario> e(new TEscenario());
  if (!read || !e->Lee(bytes, path, error)) {
    if (!read) {
      error = path;
      error << ": the scenario cannot be read";
    }
    return nullptr;
  }
  return e;
}

}  // namespace

// The scenario is read here just for its cmdLine answer and dropped on return; the engine's
// constructor reads it again to apply it. With no scenario, or with one that was refused, the
// answer is true.
bool Ejecuta_CmdLine(const char16_t* lineaComandos, const char* claseVentana) {
  J().OpenFromEnvironment();
  DString line;
  if (lineaComandos) line = lineaComandos;
  DString error;
  const std::unique_ptr<TEscenario> e = EscenarioEntorno(error);
  const bool ok = !e || e->cmdLine;
  J().Addf("call Ejecuta_CmdLine(\"%s\", \"%s\") -> %s", line.c_str(), claseVentana ? claseVentana : "",
           ok ? "true" : "false");
  return ok;
}

// ---- Construction --------------------------------------------------------------------------

TVelmoraEngineInterface::TVelmoraEngineInterface()
    : lugares_(new TLugares(*this)), valores_(TCatalogoCampos::Global()) {
  TStringNomFitx folder("engine");
  if (folder.Set_Path_Exe()) {
    folder = folder.npath();
    folder.Set_Path_y_Fitx(DString(folder) << "/symbols", "engine");
  }
  carpetaDatos_ = folder;
  cliente_.reset(new MyOndrelClient(*this));
  amigos_.reset(new TServicioAmigos(*this));
  // Two process-wide hooks now point into this object: the properties code gets its config_, and
  // the language notice gets a lambda holding this. The destructor takes both back.
  SetConfigPropiedades(&config_);
  SetAvisoIdiomaPropiedades([this] { TomaIdiomaNuevo(); });
  AplicaSistema();
  // What an earlier engine of this process found damaged is not this one's to tell.
  TArchivosDanados::Vacia();
  DString error;
  // What is applied here is partly applied again later: Inicializa0 stores the scenario's settings
  // once more after the settings file is read, and Inicializa1 sets its field values once more
  // after Prepara.
  if (std::unique_ptr<TEscenario> e = EscenarioEntorno(error)) {
    AplicaLeido(std::move(e));
  } else if (!error.IsEmpty()) {
    J().Addf("scenario refused: %s", error.c_str());
  }
}

// Stops what can still call into this object before its members go: the beat hook that runs
// LatidoGuardado, the settings writer, then the scan thread. The viewer and the element tables are
// taken down after that.
TVelmoraEngineInterface::~TVelmoraEngineInterface() {
  TBasePostExecute::RemoveBeatHook(ganchoGuardado_);
  guardaAjustes_.Para();
  OlvidaMotor();
  // A std::thread destroyed while joinable terminates the process, so a scan that was started is
  // told to cancel and is then waited for.
  if (escaneoHilo_.joinable()) {
    escaneo_->Cancelar();
    escaneoHilo_.join();
  }
  // The deleted elements live until now, and the moves that paired them with their copies.
  visor_.reset();
  TManagerFiles::SetAvisoError(nullptr);
  TTablaLinksElemGPS::Vacia();
  TElementoGPS::Libera_Muertos();
  // The disk source holds a raw pointer to the scenario (see AplicaLeido), so it is taken out
  // before escenario_ is destroyed with the other members.
  if (escenario_ && !escenario_->discos.empty()) TFitxUtils::SetDiskFreeSource(nullptr, nullptr);
  TUnidades::SetSistema(nullptr);
  // Another engine may have registered its own settings since; the hooks are cleared just when
  // they are still this one's.
  if (ConfigPropiedades() == &config_) {
    SetConfigPropiedades(nullptr);
    SetAvisoIdiomaPropiedades(nullptr);
  }
}

// The units get the address of this object's setting, so the destructor has to call
// SetSistema(nullptr) before config_ goes.
void TVelmoraEngineInterface::AplicaSistema() { TUnidades::SetSistema(&config_.sistemaUnidades); }

bool TVelmoraEngineInterface::CargaEscenario(const TStringNomFitx& file, DString& error) {
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, &error)) {
    error = file;
    error << ": the scenario cannot be read";
    J().Addf("scenario refused: %s", error.c_str());
    return false;
  }
  const int64_t size = f.FileSize64();
  // Exactly 16 MiB still passes, one byte more is refused. An empty file goes on as an empty text,
  // without a read, and the parser decides.
  if (size < 0 || size > 16 * 1024 * 1024) {
    f.CierraEx(false, nullptr);
    error = file;
    error << ": not a scenario (size)";
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  const bool read = size == 0 || f.Lee(&text[0], size);
  f.CierraEx(false, nullptr);
  if (!read) {
    error = file;
    error << ": the scenario cannot be read";
    return false;
  }
  return AplicaEscenario(text, error, file.c_str());
}

// Parses into a new scenario and hands it to AplicaLeido after success, so a refused text leaves
// the one in force untouched.
bool TVelmoraEngineInterface::AplicaEscenario(const std::string& json, DString& error, const char* name) {
  std::unique_ptr<TEscenario> e(new TEscenario());
  if (!e->Lee(json, name ? name : "scenario", error)) {
    J().Addf("scenario refused: %s", error.c_str());
    return false;
  }
  AplicaLeido(std::move(e));
  return true;
}

void TVelmoraEngineInterface::AplicaLeido(std::unique_ptr<TEscenario> e) {
  // The assignment below destroys the old scenario while the disk source may still point at it, so
  // the source is removed first and installed again further down if the new scenario has disks.
  if (escenario_ && !escenario_->discos.empty()) TFitxUtils::SetDiskFreeSource(nullptr, nullptr);
  escenario_ = std::move(e);
  TEscenario& s = *escenario_;
  TConfigStore* store = config_.Store();
  for (const auto& a : s.ajustes) store->SetText(a.first.c_str(), a.second.c_str());
  // Values a scenario leaves out change nothing: a size of 0 or less, a negative mask, or an empty
  // version or build keeps what is in force.
  for (int i = 0; i < 5; i++)
    if (s.sizes[i] > 0) sizes_[i] = s.sizes[i];
  if (s.mask >= 0) mask_ = s.mask;
  if (!s.version.IsEmpty()) version_ = s.version;
  if (!s.build.IsEmpty()) build_ = s.build;
  // Field answers of an earlier scenario are dropped here; its settings, sizes and command states
  // stay unless the new one sets them too.
  valores_.BorraEscenarios();
  DString placesError;
  if (!lugares_->AplicaEscenario(s.lugares, placesError)) J().Addf("scenario places refused: %s", placesError.c_str());
  for (const auto& c : s.campos) {
    // Works on a copy, since the scenario's entry stays as read. For "track" or "route" the copy
    // points to the town's element; if that pointer is null, tieneObjeto becomes false, and
    // Inicializa2 sets the value again once the town is loaded.
    TValCampo v = c.valor;
    if (c.objeto == "track") v.objeto = pueblo_.Track();
    if (c.objeto == "route") v.objeto = pueblo_.Ruta();
    v.tieneObjeto = v.objeto != nullptr;
    valores_.SetEscenario(c.campo, v);
  }
  for (const auto& st : s.estados) estados_.Set(st.comanda, st.parametro.c_str(), st.estado);
  if (!s.discos.empty()) TFitxUtils::SetDiskFreeSource(&TEscenario::DiskFree, escenario_.get());
  AplicaSimulacionEscenario();
  // Attachments need the loaded town. A scenario applied before that has them added by Inicializa2
  // instead.
  if (pueblo_.Cargado()) AplicaAdjuntosEscenario(true);
  J().Addf("scenario applied: %d settings, %d fields, %d commands", static_cast<int>(s.ajustes.size()),
           static_cast<int>(s.campos.size()), static_cast<int>(s.respuestas.size() + s.rechazos.size() + s.estados.size()));
}

// ---- Start-up ------------------------------------------------------------------------------

void TVelmoraEngineInterface::Inicializa0() {
  J().OpenFromEnvironment();
  DString error;
  TConfigStore* store = config_.Store();
  // No configuration file yet: the very first start, which runs the default start-up steps.
  const bool primerInicio = !TFitxUtils::Existe_Archivo_Disco(TConfigStore::DefaultFile());
  TLecturaConfig lectura;
  if (!store->LoadDefault(&error, &lectura)) {
    Log((DString("Configuration not read, defaults kept: ") << error).c_str(), true);
    store->Clear();
  }
  if (lectura.danado) {
    // The start tells the user (AvisaRecuperados).
    TArchivoDanado d;
    d.clase = TArchivoDanado::EClase::Ajustes;
    d.archivo = TConfigStore::DefaultFile();
    d.apartado = lectura.apartado;
    d.parcial = lectura.leidos > 0;
    d.leidos = lectura.leidos;
    d.motivo = lectura.Describe();
    // The causes are bits that add up: a file cut short that also has three unreadable lines gives
    // kCortado | kLineas.
    d.causas = (lectura.noLeido ? TArchivoDanado::kNoLeido : 0u) | (lectura.vacio ? TArchivoDanado::kVacio : 0u) |
               (lectura.cortado ? TArchivoDanado::kCortado : 0u) | (lectura.grande ? TArchivoDanado::kGrande : 0u) |
               (lectura.ilegibles > 0 ? TArchivoDanado::kLineas : 0u);
    TArchivosDanados::Anyade(d);
    DString line;
    line << "The settings file " << d.archivo << " is damaged (" << d.motivo << "): " << static_cast<int>(d.leidos)
         << " settings read, the others keep their defaults; ";
    if (d.apartado.IsEmpty())
      line << "it could not be kept aside (" << error << ") and is not written over";
    else
      line << "kept aside as " << d.apartado;
    Log(line.c_str(), true);
  }
  // Set whether or not the read succeeded. Close writes the settings file only when this is true,
  // so a Close before this point cannot replace the user's settings with defaults.
  ajustesLeidos_ = true;
  DString pasos;
  // Just the presence of the steps counts; the text read into pasos is not used. They are stored
  // before the scenario's settings, which can therefore replace them.
  if (primerInicio && !store->GetText(config_.pasosIniciales.Nombre().c_str(), pasos))
    store->SetText(config_.pasosIniciales.Nombre().c_str(), TConfig::kPasosInicialesPrimerInicio);
  // Scenario settings win over the stored ones.
  if (escenario_)
    for (const auto& a : escenario_->ajustes) store->SetText(a.first.c_str(), a.second.c_str());
  // A failure here does not stop the start: it is logged, and Inicializa1 tries the languages
  // again if they are not loaded. SetActual comes after the settings are read because it takes the
  // language from them.
  errorIdiomas_ = "";
  if (!TIdiomas::Global().Carga(carpetaDatos_, errorIdiomas_)) Log(errorIdiomas_.c_str(), true);
  TIdiomas::SetActual(config_.idioma.GetValor());
  AplicaSistema();
  J().Addf("call Inicializa0 -> %s", errorIdiomas_.IsEmpty() ? "languages read" : errorIdiomas_.c_str());
}

void TVelmoraEngineInterface::Inicializa2_hWnd(void* window, void* instance, void* /*window2*/) {
  ventana_ = window;
  instancia_ = instance;
  J().Addf("call Inicializa2_hWnd(%p, %p)", window, instance);
}

bool TVelmoraEngineInterface::Inicializa1(DString& error) {
  error = "";
  bool ok = true;
  // A scenario can make the start fail with a text of its own; ok then skips the later steps, as
  // it does after the first catalogue that cannot be read.
  if (escenario_ && !escenario_->fallaInicializa1.IsEmpty()) {
    error = escenario_->fallaInicializa1;
    ok = false;
  }
  if (ok && !TIdiomas::Global().Cargado()) {
    if (!TIdiomas::Global().Carga(carpetaDatos_, error)) ok = false;
    TIdiomas::SetActual(config_.idioma.GetValor());
  }
  if (ok && !TCatalogoCampos::Global().Carga(carpetaDatos_, error)) ok = false;
  if (ok && !TCatalogoComandas::Global().Carga(carpetaDatos_, error)) ok = false;
  if (ok) {
    // The scenario's values go in after Prepara and ActualizaCampos, so that they have the last
    // word. They carry no town element yet; Inicializa2 adds it.
    valores_.Prepara();
    if (amigos_) amigos_->ActualizaCampos();
    if (escenario_)
      for (const auto& c : escenario_->campos) valores_.SetEscenario(c.campo, c.valor);
  }
  if (!ok) Log((DString("Inicializa1: ") << error).c_str(), true);
  J().Addf("call Inicializa1 -> %s%s%s", ok ? "true" : "false", ok ? "" : ": ", ok ? "" : error.c_str());
  return ok;
}

bool TVelmoraEngineInterface::Inicializa2(DString& error) {
  error = "";
  if (escenario_ && !escenario_->fallaInicializa2.IsEmpty()) {
    error = escenario_->fallaInicializa2;
    J().Addf("call Inicializa2 -> false: %s", error.c_str());
    return false;
  }
  // Guards the call order: Inicializa1 fills both catalogues, and nothing of the town is read
  // while either is empty.
  if (TCatalogoCampos::Global().Count() == 0 || TCatalogoComandas::Global().Todos().empty()) {
    error = "Inicializa2: the engine's catalogues are not read (Inicializa1 first)";
    J().Addf("call Inicializa2 -> false: %s", error.c_str());
    return false;
  }
  // The town is read on a worker thread; the program shows the progress meanwhile.
  TMonitorProc monitor;
  monitor.total = 1;
  monitor.title = Get_Idioma_GPS(1);
  monitor.text = Get_Idioma_GPS(906);
  DString loadError;
  bool loaded = false;
  // The worker writes to locals of this function by reference, so the join below must come before
  // they go out of scope. The && keeps the places, which are built on the town, from being read
  // when the town failed.
  std::thread worker([&]() {
    loaded = pueblo_.Carga(carpetaDatos_, loadError) && lugares_->Carga(pueblo_, carpetaDatos_, loadError);
    // finished is set after done, and whether or not the load worked, so a page that waits for it
    // can end in both cases. The outcome itself is in loaded, which is read after the join.
    TCriticalSectionUMBEntra lock(DStringMPcs::LibraryLock());
    monitor.done = monitor.total.load();
    monitor.finished = true;
  });
  // Without an installed callback there is no progress page, and the join below simply waits for
  // the load.
  if (CallbackInstalado(ECallback::ProcesosLentos)) {
    TArgsCallback args;
    args.monitor = &monitor;
    args.texto1 = Get_Idioma_GPS(906);
    args.entero1 = kProcesoModal;
    bool out = false;
    args.salida = &out;
    Dispara(ECallback::ProcesosLentos, args);
  }
  worker.join();
  if (!loaded) {
    error = loadError;
    Log((DString("Inicializa2: ") << error).c_str(), true);
    J().Addf("call Inicializa2 -> false: %s", error.c_str());
    return false;
  }
  if (escenario_)
    for (const auto& c : escenario_->campos)
      if (!c.objeto.IsEmpty()) {
        TValCampo v = c.valor;
        // The town now exists, so the value can get its element. The casts bring both branches to
        // the base pointer type; a name other than "track" or "route" gives null, and tieneObjeto
        // becomes false.
        v.objeto = c.objeto == "track" ? static_cast<TElementoGPS*>(pueblo_.Track())
                                       : c.objeto == "route" ? static_cast<TElementoGPS*>(pueblo_.Ruta()) : nullptr;
        v.tieneObjeto = v.objeto != nullptr;
        valores_.SetEscenario(c.campo, v);
      }
  CompletaRaizDatos();
  IniciaGrabador();
  IniciaCopiasSinGuardar();
  adjuntos_.clear();
  for (const TAdjuntoPueblo& a : pueblo_.Adjuntos()) adjuntos_.push_back({a.baliza, a.archivo, a.texto, a.tipo});
  AplicaAdjuntosEscenario(false);
  CreaVisor();
  config_.listo = true;
  // From now on what the user sets, and what they change in their data, is written as it
  // changes, not only at the end.
  guardaAjustes_.Conecta(config_.Store(), TConfigStore::DefaultFile());
  // The test keeps a second call from adding another hook for the same object. Close sets the
  // number back to 0, so a later start can add one again.
  if (ganchoGuardado_ == 0) ganchoGuardado_ = TBasePostExecute::AddBeatHook(&LatidoGuardado, this);
  J().Addf("call Inicializa2 -> true");
  return true;
}

int32_t TVelmoraEngineInterface::Compat(const char* name, int32_t value) const {
  J().Addf("call %s -> %d", name, static_cast<int>(value));
  return value;
}

DString TVelmoraEngineInterface::CompatTexto(const char* name, const DString& value) const {
  J().Addf("call %s -> \"%s\"", name, value.c_str());
  return value;
}

void TVelmoraEngineInterface::InicializaHWSettings() { J().Add("call InicializaHWSettings"); }

// Static, because the hook calls a plain function; user is the this pointer given to AddBeatHook.
// Both savers get the same clock reading.
void TVelmoraEngineInterface::LatidoGuardado(void* user) {
  auto* motor = static_cast<TVelmoraEngineInterface*>(user);
  const double ahora = GetTickCountAdvD();
  motor->guardaAjustes_.Pulso(ahora);
  motor->copiasSinGuardar_.Pulso(ahora);
}

void TVelmoraEngineInterface::Close(bool guarda) {
  TBasePostExecute::RemoveBeatHook(ganchoGuardado_);
  ganchoGuardado_ = 0;
  // The background writer of the settings file is stopped before SaveDefault writes that same file
  // below.
  guardaAjustes_.Para();
  copiasSinGuardar_.Cierra();
  // A quit ends the recording (the save question has offered it): the settings written next
  // say it stopped, so the next start does not take it for a run that ended while recording.
  grabador_.Cierra();
  DString error;
  bool saved = true;
  // A run whose start never read the settings has none of its own to write.
  const bool escribe = guarda && ajustesLeidos_;
  // saved stays true when nothing is written, so the log line below reports real failures; the
  // journal line at the end tells the cases apart. With guarda true but the settings not read, it
  // says "settings never read: left alone".
  if (escribe) saved = config_.Store()->SaveDefault(&error);
  if (!saved) Log((DString("The configuration was not saved: ") << error).c_str(), true);
  for (TVectorComandas* l : {&comandasMenuOnRoad, &comandasMenuOffRoad, &comandasMenuRouting3, &comandasToolbarOnRoad,
                             &comandasToolbarOffRoad, &comandasToolbarRouting3, &comandasContextMapa,
                             &comandasContextCampos})
    l->LiberaRetirados();
  configManagers_.clear();
  lugares_->CierraViaje();
  J().Addf("call Close(%s) -> %s", guarda ? "true" : "false",
           !saved ? "not saved" : escribe ? "saved" : guarda ? "settings never read: left alone" : "not saved");
}

// A rectangle counts as visible when at least 32 by 32 units of it lie on one monitor; parts on
// different monitors are not added up. On the assumed 1920 by 1080 screen, a window reaching past
// the right edge with its left at 1900 shows a width of 20 and fails; at 1880 it shows 40 and
// passes if the height does too.
bool TVelmoraEngineInterface::Monitores_RectVisible(const TRectIG& rect) const {
  std::vector<TRectIG> monitors = monitores_;
  if (monitors.empty()) monitors.push_back(TRectIG(0, 0, 1920, 1080));
  for (const TRectIG& m : monitors) {
    // Rectangles that do not meet give a negative width or height and fail the test; the 64-bit
    // subtraction keeps extreme coordinates from overflowing.
    const int64_t w = static_cast<int64_t>(std::min(m.right, rect.right)) - std::max(m.left, rect.left);
    const int64_t h = static_cast<int64_t>(std::min(m.bottom, rect.bottom)) - std::max(m.top, rect.top);
    if (w >= 32 && h >= 32) return true;
  }
  return false;
}

// Deletes a folder with all it holds, provided it lies strictly below the application-data folder.
// Each failed test returns through refuse, which logs the reason and gives false; a folder that
// does not exist counts as done and gives true.
bool TVelmoraEngineInterface::Borra_Carpeta(const TStringNomFitx& folder) {
  namespace fs = std::filesystem;
  auto refuse = [&](const char* why) {
    DString line("Borra_Carpeta refused ");
    line << folder << ": " << why;
    Log(line.c_str(), true);
    J().Addf("call Borra_Carpeta(\"%s\") -> refused: %s", folder.c_str(), why);
    return false;
  };
  TStringNomFitx appData;
  if (!appData.Set_Path_AppData()) return refuse("no application-data folder");
  std::error_code ec;
  // Links in the base are resolved, as they are in the target's parent below, so that the two
  // paths can be compared part by part.
  const fs::path base = fs::canonical(Path_Sistema(appData).c_str(), ec);
  if (ec) return refuse("no application-data folder");
  const fs::path target(Path_Sistema(folder).c_str());
  if (folder.IsEmpty() || !target.is_absolute()) return refuse("not an absolute path");
  // The last name is appended without being resolved, so ".." here would step up again from the
  // resolved parent. A path ending in a separator has an empty file name and is refused too.
  if (target.filename().empty() || target.filename() == "." || target.filename() == "..")
    return refuse("not a folder name");
  // The folder's real place: its parent resolved, its own name as it is (a link is not
  // followed).
  const fs::path real = fs::weakly_canonical(target.parent_path(), ec) / target.filename();
  if (ec) return refuse("not a folder name");
  // With the base /data/app, the folder /data/app/maps gives "maps" and passes; /data/other gives
  // "../other" and the base itself gives ".", and both are refused.
  const fs::path rel = real.lexically_relative(base);
  if (rel.empty() || rel.is_absolute() || *rel.begin() == ".." || *rel.begin() == ".")
    return refuse("outside the application-data folder");
  // symlink_status looks at the entry itself; status would look at a link's target, and the link
  // test below could not work.
  const fs::file_status st = fs::symlink_status(real, ec);
  if (ec || !fs::exists(st)) {
    J().Addf("call Borra_Carpeta(\"%s\") -> nothing to delete", folder.c_str());
    return true;
  }
  if (fs::is_symlink(st)) return refuse("a symbolic link is not followed");
  if (!fs::is_directory(st)) return refuse("not a folder");
  // remove_all deletes links inside the folder without following them. An error can come after
  // part of the content is already gone.
  fs::remove_all(real, ec);
  if (ec) return refuse(ec.message().c_str());
  J().Addf("call Borra_Carpeta(\"%s\") -> deleted", folder.c_str());
  return true;
}

std::u16string TVelmoraEngineInterface::GetCountryKeyboard() const {
  const TIdiomas::TIdioma* l = TIdiomas::Global().Get(TIdiomas::Actual());
  return l ? l->teclado : std::u16string();
}

bool TVelmoraEngineInterface::WakeUpClick() {
  const bool woke = videoOff_;
  videoOff_ = false;
  J().Add(woke ? "call WakeUpClick -> true" : "call WakeUpClick -> false");
  return woke;
}

void TVelmoraEngineInterface::SetVideoPower(bool on, bool off) {
  J().Addf("call SetVideoPower(%s, %s)", on ? "true" : "false", off ? "true" : "false");
  // on is applied last, so it wins when both are set; with neither, the state stays as it was.
  if (off) videoOff_ = true;
  if (on) videoOff_ = false;
}

bool TVelmoraEngineInterface::SetVideoPowerOnIfOff() {
  J().Add("call SetVideoPowerOnIfOff -> true");
  return true;
}

void TVelmoraEngineInterface::CancelPowerOff(intptr_t a, intptr_t b) {
  J().Addf("call CancelPowerOff(%ld, %ld)", static_cast<long>(a), static_cast<long>(b));
}

void TVelmoraEngineInterface::PauseMovingMapCentering(bool pause) {
  J().Addf("call PauseMovingMapCentering(%s)", pause ? "true" : "false");
  // Before Inicializa2 has made the viewer there is nothing to pause, and the call is just
  // journalled.
  if (visor_) visor_->PausaCentrado(pause);
}

void TVelmoraEngineInterface::SaveGPSParams() {
  DString error;
  const bool saved = config_.Store()->SaveDefault(&error);
  J().Addf("call SaveGPSParams -> %s", saved ? "saved" : error.c_str());
}

void TVelmoraEngineInterface::SD_Changed(bool removed) {
  J().Addf("call SD_Changed(%s)", removed ? "true" : "false");
}

// ---- Sound and brightness ------------------------------------------------------------------

void TVelmoraEngineInterface::PlaySound(const char* name, int32_t flags) {
  J().Addf("call PlaySound(\"%s\", %d)", name ? name : "", static_cast<int>(flags));
}

void TVelmoraEngineInterface::SetSoundVolume(int32_t volume) {
  // Clamped to 0 to 100: 130 becomes 100 and -5 becomes 0. The result is kept both for this run
  // and in the settings.
  volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  volumen_ = volume;
  config_.volumen.SetValor(volume);
  J().Addf("call SetSoundVolume(%d)", static_cast<int>(volume));
}

// A negative volumen_ means that no volume was set in this run, so the stored setting answers.
int32_t TVelmoraEngineInterface::GetSoundVolume() { return volumen_ >= 0 ? volumen_ : config_.volumen.GetValor(); }

void TVelmoraEngineInterface::SetSoundMute(bool mute) {
  // Three states: 1 muted, 0 not muted, and below 0 not set in this run, when GetSoundMute answers
  // from the settings. The setting itself is not changed here.
  silencio_ = mute ? 1 : 0;
  J().Addf("call SetSoundMute(%s)", mute ? "true" : "false");
}

bool TVelmoraEngineInterface::GetSoundMute() { return silencio_ >= 0 ? silencio_ == 1 : config_.silencio.GetValor(); }

void TVelmoraEngineInterface::SetBrightness(int32_t level) {
  level = level < 0 ? 0 : level > 100 ? 100 : level;
  // Kept for this run; unlike the volume, it does not change the stored day and night levels.
  brillo_ = level;
  J().Addf("call SetBrightness(%d)", static_cast<int>(level));
}

int32_t TVelmoraEngineInterface::GetBrightness() {
  // A level set in this run wins over both stored levels, also when night mode is switched
  // afterwards.
  if (brillo_ >= 0) return brillo_;
  return config_.modoNoche.GetValor() ? config_.brilloNoche.GetValor() : config_.brilloDia.GetValor();
}

// ---- Languages and log ---------------------------------------------------------------------

DString TVelmoraEngineInterface::Texto(char grupo, int32_t numero) const {
  DString out;
  TIdiomas::Global().Texto(TIdiomas::Actual(), grupo, numero, out);
  return out;
}

void TVelmoraEngineInterface::Sustituye_Id_Idioma(DString& text) const {
  TIdiomas::Global().Sustituye(TIdiomas::Actual(), text);
}

bool TVelmoraEngineInterface::GetIdioma_IsRightToLeft() const {
  const TIdiomas::TIdioma* l = TIdiomas::Global().Get(TIdiomas::Actual());
  return l && l->derechaAIzquierda;
}

DString TVelmoraEngineInterface::ExtraFontsName(int32_t idioma) const {
  const TIdiomas::TIdioma* l = TIdiomas::Global().Get(idioma);
  return l ? l->fuenteExtra : DString();
}

bool TVelmoraEngineInterface::CambiaIdioma(int32_t idioma) {
  const bool ok = idioma >= 0 && idioma < TIdiomas::Global().Count();
  if (ok) {
    // Taken before SetActual, which would otherwise make both sides equal. Choosing the current
    // language again repeats the translations but sends no callback; a real change sends it after
    // them, so the pages find the new names.
    const bool changed = TIdiomas::Actual() != idioma;
    config_.idioma.SetValor(idioma);
    TIdiomas::SetActual(idioma);
    pueblo_.TraduceNombres();
    lugares_->TraduceCategorias();
    // The program takes the new language (its fonts, its direction, its pages' texts).
    if (changed) DisparaEnInterfaz(ECallback::LanguageChanged, TArgsCallback());
  }
  J().Addf("call CambiaIdioma(%d) -> %s", static_cast<int>(idioma), ok ? "true" : "false");
  return ok;
}

DString TVelmoraEngineInterface::GetIdioma_Name(int32_t idioma) const {
  if (idioma < 0 || idioma >= TIdiomas::Global().Count()) return DString();
  const TIdiomas::TIdioma* l = TIdiomas::Global().Get(idioma);
  return l ? l->nombre : DString();
}

DString TVelmoraEngineInterface::NomCurtIdioma2() const {
  const TIdiomas::TIdioma* l = TIdiomas::Global().Get(TIdiomas::Actual());
  return l ? l->nombreCorto : DString("en");
}

void TVelmoraEngineInterface::Log(const char* text, bool /*flag*/) {
  // RedactaClaves runs first, so the lines in memory and the log file both get its result; a null
  // text becomes an empty line.
  std::string line = RedactaClaves(text ? text : "");
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  {
    std::lock_guard<std::mutex> g(logMutex_);
    // Drops the oldest 200 lines in one go when 2000 are held, so the next line makes 1801;
    // erasing at the front for each new line would move the whole list every time.
    if (log_.size() >= 2000) log_.erase(log_.begin(), log_.begin() + 200);
    log_.push_back(line);
  }
  // The file is written outside the lock. A failure here returns silently, since reporting it
  // through Log would end up here again; the line is still in memory.
  TStringNomFitx path("engine.log");
  if (!path.Set_Path_AppData()) return;
  TFicheroUMB f;
  if (!f.Abre(path, FICHUMB_APPEND | FICHUMB_BINARY, nullptr)) return;
  line += "\n";
  f.Escribe(line.data(), static_cast<int64_t>(line.size()));
  f.CierraEx(true, nullptr);
}

void TVelmoraEngineInterface::RegistraGPS2(const char* text, bool flag) { Log(text, flag); }

std::vector<std::string> TVelmoraEngineInterface::LineasLog() const {
  // Returns a copy made under the lock, so the caller can go through it while other threads log.
  std::lock_guard<std::mutex> g(logMutex_);
  return log_;
}
