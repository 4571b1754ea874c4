// The facade's data files and data tree: the data root's files, maps and provider, the
// data commands (open a data file, save it as, move an element to a folder), deleting
// elements, the map scan and the bitmap cache the tree pages use.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DibIG.h"
#include "FileWalk.h"
#include "TextHelpers.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"

namespace {

// Whether two paths name the same file: compared as the file system resolves them (links, "."
// and "..", doubled separators), as written when one does not exist.
bool MismoArchivo(const TStringNomFitx& a, const TStringNomFitx& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  if (a == b) return true;
  char ra[PATH_MAX], rb[PATH_MAX];
  return realpath(a.c_str(), ra) && realpath(b.c_str(), rb) && std::strcmp(ra, rb) == 0;
}

// The paths of the setting of the opened maps ("|" between them).
std::vector<std::string> MapasAbiertos(const DString& text) {
  std::vector<std::string> out;
  const std::string all = text.c_str();
  size_t start = 0;
  while (start <= all.size()) {
    size_t bar = all.find('|', start);
    if (bar == std::string::npos) bar = all.size();
    if (bar > start) out.push_back(all.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

// The name a map file is listed under: its file name without extension.
DString NombreMapa(const TStringNomFitx& file) {
  DString n = file.nom_fitx_sinext();
  return n.IsEmpty() ? DString(file.nom_fitx_ext()) : n;
}

// Whether a file is a map by its extension (the data files are never named so).
bool EsMapa(const TStringNomFitx& file) {
  std::string ext = file.nom_fitx_ext();
  const size_t dot = ext.rfind('.');
  ext = dot == std::string::npos ? std::string() : ext.substr(dot + 1);
  ext = LowerAscii(ext);
  return ext == "svg" || ext == "rmtx";
}

const char* Nombre(const TElementoGPS* e) { return TElementoGPS::EsValido(e) ? e->GetNombre().c_str() : "null"; }

// The folders and loaded data files below e, in tree order.
void Contenedores(TElementoGPS* e, std::vector<TElementoGPS*>& out) {
  for (int32_t i = 0; i < e->NumHijos(); i++) {
    TElementoGPS* h = e->Hijo(i);
    if (!h) continue;
    const bool file = h->GetTipo() == TElementoGPS::kTipoArchivoDatos;
    if (file && !static_cast<TManagerFiles*>(h)->Cargado()) continue;
    if (file || (h->GetTipo() == TElementoGPS::kTipoCarpeta && TVelmoraEngineInterface::ArchivoDe(h))) out.push_back(h);
    Contenedores(h, out);
  }
}

// Folders between a data file and e (0 for the file itself and its direct children's
// container).
int32_t ProfundidadEnArchivo(const TElementoGPS* e) {
  int32_t depth = 0;
  for (const TElementoGPS* p = e; p && p->GetTipo() == TElementoGPS::kTipoCarpeta; p = p->GetPadre()) depth++;
  return depth;
}

// Folders nested in e, e included when it is one.
int32_t AlturaCarpetas(const TElementoGPS* e) {
  if (e->GetTipo() != TElementoGPS::kTipoCarpeta) return 0;
  int32_t most = 0;
  for (int32_t i = 0; i < e->NumHijos(); i++)
    if (e->Hijo(i)) most = std::max(most, AlturaCarpetas(e->Hijo(i)));
  return most + 1;
}

// "File/Folder/Sub": the names from the data file down to e.
DString RutaEnArbol(const TElementoGPS* e) {
  std::vector<const TElementoGPS*> chain;
  for (const TElementoGPS* p = e; p; p = p->GetPadre()) {
    chain.push_back(p);
    if (p->GetTipo() == TElementoGPS::kTipoArchivoDatos) break;
  }
  DString text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) text << "/";
    text << (*it)->GetNombre();
  }
  return text;
}

}  // namespace

// ---- Data root -----------------------------------------------------------------------------

void TVelmoraEngineInterface::CompletaRaizDatos() {
  TElementoGPS* root = pueblo_.Raiz();
  if (!root) return;
  TManagerFiles::SetAvisoError([this](const DString& error) { AvisaErrorDatos(error); });
  // The demo's data files, not loaded until checked.
  TStringNomFitx folder;
  folder.Set_Path_y_Fitx(carpetaDatos_.c_str(), "datafiles");
  TStringNomFitx pattern;
  pattern.Set_Path_y_Fitx(folder.c_str(), "*.json");
  TIteradorFitx it;
  if (it.Inicia(pattern))
    while (it.Siguiente())
      if (!it.EsCarpeta()) {
        auto* file = new TManagerFiles(it.Path());
        file->SetCopiaUsuario(ArchivoDatos::CopiaUsuario(it.Path().nom_fitx_ext()));
        root->AnyadeHijo(file);
      }
  // The demo's own waypoints, tracks and routes lie in the program's folder too: their changes
  // are saved to copies in the application-data folder, read back onto them here.
  datos_.Guardado().Vacia();
  const std::pair<TElementoGPS*, const char*> demo[] = {
      {pueblo_.Balizas(), "town_waypoints.json"},
      {pueblo_.Track() ? pueblo_.Track()->GetPadre() : nullptr, "town_tracks.json"},
      {pueblo_.Ruta() ? pueblo_.Ruta()->GetPadre() : nullptr, "town_routes.json"}};
  for (const auto& d : demo) {
    DString error;
    if (!datos_.Guardado().RegistraCarpeta(d.first, ArchivoDatos::CopiaUsuario(d.second), error))
      Log((DString("Saved data not read back: ") << error).c_str(), true);
  }
  // The town's map, shown from the start, and an online provider.
  auto* maps = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Maps");
  maps->SetIcono(1);
  TStringNomFitx townMap;
  townMap.Set_Path_y_Fitx(carpetaDatos_.c_str(), "town.svg");
  auto* map = new TMapaElemento("Kestrelhaven", townMap);
  map->Activa();
  maps->AnyadeHijo(map);
  // The maps the user opened in earlier runs, those still there.
  for (const std::string& path : MapasAbiertos(config_.mapasAbiertos.GetValor()))
    if (TFitxUtils::Existe_Archivo_Disco(TStringNomFitx(path.c_str())) && !MismoArchivo(TStringNomFitx(path.c_str()), townMap))
      maps->AnyadeHijo(new TMapaElemento(NombreMapa(TStringNomFitx(path.c_str())).c_str(), TStringNomFitx(path.c_str())));
  root->AnyadeHijo(maps);
  carpetaMapas_ = maps;
  pueblo_.NombraPorIdioma(maps, 'H', 1615);
  auto* provider = new TRemoteProvider("Ondrel online maps");
  auto* group = new TRemoteGroup("Street maps");
  group->AnyadeHijo(new TMapaElemento("Kestrelhaven streets (online)", TStringNomFitx()));
  provider->AnyadeHijo(group);
  root->AnyadeHijo(provider);
  // The provider and its group are the program's own catalogue, named in the language; the
  // map's title is the map's own.
  pueblo_.NombraPorIdioma(provider, 'H', 1690);
  pueblo_.NombraPorIdioma(group, 'H', 1691);
}

TManagerFiles* TVelmoraEngineInterface::ArchivoDe(TElementoGPS* element) {
  for (TElementoGPS* p = element; p; p = p->GetPadre())
    if (p->GetTipo() == TElementoGPS::kTipoArchivoDatos) return static_cast<TManagerFiles*>(p);
  return nullptr;
}

// ---- Loading, saving, moving, deleting -----------------------------------------------------

TManagerFiles* TVelmoraEngineInterface::CargaArchivoDatos(const TStringNomFitx& file, DString& error) {
  TElementoGPS* root = pueblo_.Raiz();
  if (!root) {
    error = "The engine's data is not read yet";
    return nullptr;
  }
  VectorP<TElementoGPS> read(0, 10, true);
  DString titulo;
  if (!ArchivoDatos::Lee(file, titulo, read, error)) {
    J().Addf("data file %s refused: %s", file.c_str(), error.c_str());
    Log((DString("Data file not loaded: ") << error).c_str(), true);
    return nullptr;
  }
  auto* manager = new TManagerFiles(file, titulo.c_str());
  manager->Adopta(read, titulo);
  manager->Activa();
  root->AnyadeHijo(manager);
  config_.recientes.Nuevo_Archivo(file);
  J().Addf("data file %s loaded as %s: %d items", file.c_str(), manager->GetNombre().c_str(),
           static_cast<int>(manager->NumHijos()));
  if (visor_) visor_->AvisaHijosCambiados(root);
  TArgsCallback args;
  args.elemento = manager;
  args.entero1 = 0x4;  // posted: the pages hear of it from the queue
  Dispara(ECallback::DatosModif, args);
  return manager;
}

bool TVelmoraEngineInterface::AbreArchivoDatos(const TStringNomFitx& file, DString& error) {
  TElementoGPS* root = pueblo_.Raiz();
  TManagerFiles* known = nullptr;
  for (int32_t i = 0; root && !known && i < root->NumHijos(); i++) {
    auto* entry = dynamic_cast<TManagerFiles*>(root->Hijo(i));
    if (entry && (MismoArchivo(entry->GetRuta(), file) || MismoArchivo(entry->GetCopiaUsuario(), file))) known = entry;
  }
  if (!known) {
    if (EsMapa(file)) return AbreMapa(file, error);
    return CargaArchivoDatos(file, error) != nullptr;
  }
  const bool wasActive = known->GetActivo();
  if (!wasActive && !known->Activa()) {
    error = known->GetError().IsEmpty() ? DString(known->GetRuta().nom_fitx_ext()) : known->GetError();
    return false;
  }
  config_.recientes.Nuevo_Archivo(known->GetRuta());
  if (visor_) {
    visor_->SetObjetoSeleccionado(known, -1, true);
    visor_->AvisaHijosCambiados(root);
  }
  J().Addf("data file %s: the data tree's %s %s", file.c_str(), known->GetNombre().c_str(),
           wasActive ? "is open already" : "loaded");
  TArgsCallback args;
  args.elemento = known;
  args.entero1 = 0x4;  // posted: the pages hear of it from the queue
  Dispara(ECallback::DatosModif, args);
  if (!wasActive) return true;
  error.Dsprintf(TIdiomas::TextoActual('H', 1703, "The file %s is open already.").c_str(), file.nom_fitx_ext());
  return false;
}

bool TVelmoraEngineInterface::AbreMapa(const TStringNomFitx& file, DString& error) {
  error = "";
  if (!carpetaMapas_ || !TElementoGPS::EsValido(carpetaMapas_) || !visor_) {
    error = "The engine's data is not read yet";
    return false;
  }
  TMapaElemento* known = nullptr;
  for (int32_t i = 0; !known && i < carpetaMapas_->NumHijos(); i++) {
    auto* m = dynamic_cast<TMapaElemento*>(carpetaMapas_->Hijo(i));
    if (m && TElementoGPS::EsValido(m) && MismoArchivo(m->GetRuta(), file)) known = m;
  }
  if (!known) {
    // Its plug-in reads it first: a map that does not read is not listed.
    DString porque;
    if (!visor_->PruebaMapa(file, porque)) {
      error = TIdiomas::Rellena(TIdiomas::TextoActual('H', 3211, "The map %s cannot be opened: %s"),
                                {file.nom_fitx_ext(), porque.c_str()});
      J().Addf("map %s refused: %s", file.c_str(), porque.c_str());
      return false;
    }
    known = new TMapaElemento(NombreMapa(file).c_str(), file);
    carpetaMapas_->AnyadeHijo(known);
    // Listed at the next starts too.
    std::vector<std::string> paths = MapasAbiertos(config_.mapasAbiertos.GetValor());
    if (std::find(paths.begin(), paths.end(), std::string(file.c_str())) == paths.end()) {
      DString text = config_.mapasAbiertos.GetValor();
      if (!text.IsEmpty()) text << "|";
      text << file;
      config_.mapasAbiertos.SetValor(text);
    }
    J().Addf("map %s listed as %s", file.c_str(), known->GetNombre().c_str());
  }
  // Ticked, and drawn at the next look of the viewer.
  known->Activa();
  visor_->PideMapa(known);
  visor_->AvisaHijosCambiados(carpetaMapas_);
  J().Addf("map %s ticked", known->GetNombre().c_str());
  TArgsCallback args;
  args.elemento = known;
  args.entero1 = 0x4;  // posted: the pages hear of it from the queue
  Dispara(ECallback::DatosModif, args);
  DisparaEnInterfaz(ECallback::Invalidate, TArgsCallback());
  return true;
}

bool TVelmoraEngineInterface::GuardaArchivoDatos(TManagerFiles* file, const TStringNomFitx& path, DString& error) {
  if (!TElementoGPS::EsValido(file)) {
    error = TIdiomas::TextoActual('H', 1711, "The data file is gone");
    return false;
  }
  if (!file->Cargado()) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1712, "%s: not loaded, nothing to save").c_str(),
                   file->GetNombre().c_str());
    return false;
  }
  if (!file->Guarda(path, error)) return false;
  TArgsCallback args;
  args.elemento = file;
  args.entero1 = 0x4;
  Dispara(ECallback::DatosModif, args);
  return true;
}

std::vector<TElementoGPS*> TVelmoraEngineInterface::DestinosMover(TElementoGPS* element) const {
  std::vector<TElementoGPS*> all, out;
  if (!TElementoGPS::EsValido(element) || !pueblo_.Raiz()) return out;
  Contenedores(pueblo_.Raiz(), all);
  // The file must stay readable: folders no deeper than a data file may hold.
  const int32_t height = AlturaCarpetas(element);
  for (TElementoGPS* c : all)
    if (c != element && c != element->GetPadre() && !c->EsDescendienteDe(element) &&
        ProfundidadEnArchivo(c) + height <= ArchivoDatos::kProfundidadMaxima)
      out.push_back(c);
  return out;
}

bool TVelmoraEngineInterface::MueveElemento(TElementoGPS* element, TElementoGPS* destino, DString& error) {
  const bool known = visor_ && visor_->AceptaElemento(element) && visor_->AceptaElemento(destino);
  if (!known || !ArchivoDatos::TipoGuardable(element->GetTipo()) || !ArchivoDe(element)) {
    error = TIdiomas::TextoActual('H', 1708, "Only the tracks, routes, waypoints and folders of a data file can be moved");
    return false;
  }
  const std::vector<TElementoGPS*> allowed = DestinosMover(element);
  if (std::find(allowed.begin(), allowed.end(), destino) == allowed.end()) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1709, "%s cannot be moved into %s").c_str(), element->GetNombre().c_str(),
                   destino->GetNombre().c_str());
    return false;
  }
  TElementoGPS* copy = ArchivoDatos::Copia(*element);
  if (!copy) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1710, "%s cannot be copied").c_str(), element->GetNombre().c_str());
    return false;
  }
  TManagerFiles* from = ArchivoDe(element);
  TManagerFiles* to = ArchivoDe(destino);
  const bool selected = visor_->GetObjetoSeleccionado() == element;
  destino->AnyadeHijo(copy);
  // The old copy keeps its parent, so that a page still showing its row can animate the move.
  TElementoGPS::Entierra(element);
  TTablaLinksElemGPS::Anyade(copy, element);
  if (from) from->SetModificado(true);
  if (to) to->SetModificado(true);
  J().Addf("moved %s into %s", copy->GetNombre().c_str(), destino->GetNombre().c_str());
  if (selected) visor_->SetObjetoSeleccionado(copy, -1, true);
  TArgsCallback args;
  args.elemento = copy;
  args.entero1 = 0x10;  // "DM_loadAnim": the tree pages animate the move
  Dispara(ECallback::DatosModif, args);
  return true;
}

bool TVelmoraEngineInterface::EliminaElemento(TElementoGPS* element) {
  if (!visor_ || !visor_->AceptaElemento(element) || element == pueblo_.Raiz() || !element->GetPadre()) {
    J().Addf("delete %s refused", Nombre(element));
    return false;
  }
  TElementoGPS* parent = element->GetPadre();
  TElementoGPS* selected = visor_->GetObjetoSeleccionado();
  // The selection goes with the element: itself, what lies below it, or the alarm of a route
  // it is or holds (held by the route, not listed under it).
  if (selected == element ||
      (TElementoGPS::EsValido(selected) && (selected->EsDescendienteDe(element) || EsAlarmaBajo(selected, *element))))
    visor_->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, true);
  if (TManagerFiles* file = ArchivoDe(parent)) file->SetModificado(true);
  // A deletion from the demo's own folders is saved with the folder's copy too.
  TElementoGPS* whole = datos_.Guardado().Unidad(parent);
  if (datos_.Guardado().EsUnidad(whole)) whole->SetModificado(true);
  J().Addf("deleted %s", element->GetNombre().c_str());
  grabador_.Olvida(element);
  TElementoGPS::Entierra(element);
  visor_->AvisaHijosCambiados(parent);
  return true;
}

// ---- The data commands ---------------------------------------------------------------------

void TVelmoraEngineInterface::AvisaErrorDatos(const DString& error) {
  Log(error.c_str(), true);
  TArgsCallback args;
  args.texto1 = error;
  args.texto2 = Get_Idioma_GPS(1);
  args.entero1 = 0x1000;  // modeless, one button; the box answers EndMessageBox
  DisparaEnInterfaz(ECallback::MessageBox, args);
}

bool TVelmoraEngineInterface::ComandaDatos(const DString& peticion, TCommandVelmoraadv& command, int32_t& answer) {
  TElementoGPS* element = command.elemento;
  if (peticion == "openDataFile") {
    peticionDatos_ = TOpenFileNameZarn();
    peticionDatos_.filtro = FiltroArchivos(913, "*.json");
    peticionDatos_.titulo = Get_Idioma_GPS(907);
    DString docs, display;
    if (TStringNomFitx::GetMyDocsPath(docs, display)) peticionDatos_.carpeta = docs;
    propositoArchivo_ = EPropositoDatos::Abrir;
    TArgsCallback args;
    args.archivo = &peticionDatos_;
    DisparaEnInterfaz(ECallback::FileOpen, args);
    return true;
  }
  if (peticion == "saveDataFileAs") {
    TManagerFiles* file = TElementoGPS::EsValido(element) ? ArchivoDe(element) : nullptr;
    if (!file || !file->Cargado()) {
      J().Addf("command %d: no loaded data file to save", static_cast<int>(command.comanda));
      answer = 0;
      return true;
    }
    peticionDatos_ = TOpenFileNameZarn();
    peticionDatos_.modo = 3;
    peticionDatos_.filtro = FiltroArchivos(913, "*.json");
    peticionDatos_.titulo = Get_Idioma_GPS(908);
    peticionDatos_.archivo = file->GetRuta().nom_fitx_ext();
    peticionDatos_.carpeta = file->GetRuta().npath();
    propositoArchivo_ = EPropositoDatos::GuardarComo;
    elementoDatos_ = file;
    TArgsCallback args;
    args.archivo = &peticionDatos_;
    DisparaEnInterfaz(ECallback::FileOpen, args);
    return true;
  }
  if (peticion == "moveToFolder") {
    const std::vector<TElementoGPS*> destinos = DestinosMover(element);
    if (!TElementoGPS::EsValido(element) || !ArchivoDatos::TipoGuardable(element->GetTipo()) || !ArchivoDe(element) ||
        destinos.empty()) {
      J().Addf("command %d: %s cannot be moved", static_cast<int>(command.comanda), Nombre(element));
      answer = 0;
      return true;
    }
    destinosMover_ = destinos;
    opcionesMover_.Clear(true);
    for (TElementoGPS* d : destinos) opcionesMover_.Add(RutaEnArbol(d));
    propositoEleccion_ = EPropositoDatos::Mover;
    elementoDatos_ = element;
    TArgsCallback args;
    args.texto1 = Get_Idioma_GPS(909);
    args.texto2 = element->GetNombre();
    args.opciones = &opcionesMover_;
    args.entero1 = 0;
    DisparaEnInterfaz(ECallback::AskRadio, args);
    return true;
  }
  return false;
}

bool ArchivoDatos::AbreReciente(TVelmoraEngineInterface& motor, int32_t indice, DString& error) {
  TConfigRecent& recientes = motor.Config().recientes;
  recientes.ReadRecents();
  const DString path = recientes.Get(indice);
  if (path.IsEmpty()) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1702, "There is no recent file number %d.").c_str(),
                   static_cast<int>(indice + 1));
    return false;
  }
  return motor.AbreArchivoDatos(TStringNomFitx(path.c_str()), error);
}

void TVelmoraEngineInterface::TerminaPeticionDatos(EPeticion kind, const TRespuesta& answer) {
  DString error;
  if (kind == EPeticion::FileOpen) {
    const EPropositoDatos what = propositoArchivo_;
    propositoArchivo_ = EPropositoDatos::Ninguno;
    if (!answer.aceptada || answer.texto.IsEmpty()) return;
    const TStringNomFitx path(answer.texto.c_str());
    if (what == EPropositoDatos::Abrir) {
      if (!AbreArchivoDatos(path, error)) AvisaErrorDatos(error);
    } else if (what == EPropositoDatos::GuardarComo) {
      auto* file = static_cast<TManagerFiles*>(elementoDatos_);
      elementoDatos_ = nullptr;
      if (!GuardaArchivoDatos(file, path, error)) AvisaErrorDatos(error);
    }
  } else if (kind == EPeticion::AskRadio && propositoEleccion_ == EPropositoDatos::Abrir) {
    // A recent file chosen: the choices were the list's files in order, free slots left out.
    propositoEleccion_ = EPropositoDatos::Ninguno;
    if (!answer.aceptada || answer.valor < 0) return;
    config_.recientes.ReadRecents();
    int32_t restantes = answer.valor;
    for (int32_t i = 0; i < config_.recientes.Count(); i++) {
      if (config_.recientes.Get(i).IsEmpty() || restantes-- > 0) continue;
      if (!ArchivoDatos::AbreReciente(*this, i, error)) AvisaErrorDatos(error);
      return;
    }
  } else if (kind == EPeticion::AskRadio && propositoEleccion_ == EPropositoDatos::Lugar) {
    // The demo's places, in the order they are offered (harbour, old town, lighthouse): the
    // middle of Harbour Street, the Old Chapel and Kestrel Lighthouse of the demo town. The
    // map leaves the position to show the place chosen.
    propositoEleccion_ = EPropositoDatos::Ninguno;
    static const TPuntoCoord kLugares[] = {{-28.0, 46.0}, {-28.0065, 46.0042}, {-27.98, 46.0062}};
    if (!answer.aceptada || answer.valor < 0 || answer.valor >= 3 || !visor_) return;
    visor_->SetCentro(kLugares[answer.valor]);
    J().Addf("place %d shown on the map", static_cast<int>(answer.valor));
    DisparaEnInterfaz(ECallback::Invalidate, TArgsCallback());
  } else if (kind == EPeticion::AskRadio && propositoEleccion_ == EPropositoDatos::Mover) {
    propositoEleccion_ = EPropositoDatos::Ninguno;
    TElementoGPS* element = elementoDatos_;
    elementoDatos_ = nullptr;
    const std::vector<TElementoGPS*> destinos = std::move(destinosMover_);
    destinosMover_.clear();
    if (!answer.aceptada || answer.valor < 0 || answer.valor >= static_cast<int32_t>(destinos.size())) return;
    if (!MueveElemento(element, destinos[static_cast<size_t>(answer.valor)], error)) AvisaErrorDatos(error);
  }
}

// ---- Map scan and bitmap cache -------------------------------------------------------------

bool TVelmoraEngineInterface::IsScanningMaps() const {
  J().Addf("call IsScanningMaps -> %s", escaneandoMapas_ ? "true" : "false");
  return escaneandoMapas_;
}

void TVelmoraEngineInterface::CacheBMP_SetDIB(const char* name, const TDibIG* dib) {
  const std::string key = name ? name : "";
  auto it = std::find_if(cacheBMP_.begin(), cacheBMP_.end(), [&](const auto& e) { return e.first == key; });
  if (!dib || !dib->IsValid()) {
    if (it != cacheBMP_.end()) cacheBMP_.erase(it);
    J().Addf("call CacheBMP_SetDIB(\"%s\", none)", key.c_str());
    return;
  }
  std::unique_ptr<TDibIG> copy(new TDibIG());
  copy->CopyFrom(*dib);
  if (it != cacheBMP_.end())
    it->second = std::move(copy);
  else
    cacheBMP_.emplace_back(key, std::move(copy));
  J().Addf("call CacheBMP_SetDIB(\"%s\", %d x %d)", key.c_str(), static_cast<int>(dib->GetWidth()),
           static_cast<int>(dib->GetAbsHeight()));
}

const TDibIG* TVelmoraEngineInterface::CacheBMP_GetDIB(const char* name) const {
  const std::string key = name ? name : "";
  for (const auto& e : cacheBMP_)
    if (e.first == key) return e.second.get();
  return nullptr;
}
