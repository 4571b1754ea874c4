// The facade's command lists, tools and context menus, and the command side the map viewer
// builds on (pre-run check, run, state query).
#include <algorithm>
#include <functional>

#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/Facade.h"
#include "engine/drawing/DatosVelmora.h"
#include "engine/GrabadorTrack.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Amigos.h"
#include "engine/MyOndrelClient.h"
#include "engine/Scenario.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

namespace {

constexpr TComandasVelmora kComandaLista = 247;  // lists an element's own elements
constexpr TComandasVelmora kComandaBorrar = 3113;  // deletes an element (asks first)
constexpr TComandasVelmora kComandaHerramientasTrack = 3102;  // a track's tools (parameter: its index)

const char* NombreDe(const TElementoGPS* e) { return TElementoGPS::EsValido(e) ? e->GetNombre().c_str() : "null"; }

// Whether the user may delete element: a track, route, waypoint or folder of a data file, of
// the demo's own folders, or a recording (not the data root, not a folder the demo saves as a
// whole: what it holds is deleted one by one).
bool SePuedeBorrar(TVelmoraEngineInterface& engine, TElementoGPS* element) {
  TVisor_VelmoraTarvo* visor = engine.Visor();
  if (!visor || !visor->AceptaElemento(element) || element == engine.GetRaizDatos() || !element->GetPadre() ||
      !ArchivoDatos::TipoGuardable(element->GetTipo()))
    return false;
  if (engine.Grabador().EsGrabacion(element)) return true;
  const TGuardadoDatos& guardado = engine.Datos().Guardado();
  if (guardado.EsUnidad(element)) return false;
  return TVelmoraEngineInterface::ArchivoDe(element) || guardado.EsUnidad(guardado.Unidad(element->GetPadre()));
}

// The delete question asked last: the element it is about and its answer record.
struct TPreguntaBorrar {
  TVelmoraEngineInterface* engine = nullptr;
  TElementoGPS* element = nullptr;
  TCallbackZarn record;
};

TPreguntaBorrar& PreguntaBorrar() {
  static TPreguntaBorrar pregunta;
  return pregunta;
}

// Yes (6) deletes the element asked about; no, cancel or an element gone meanwhile, nothing.
void BorradoRespondido(const TCallbackZarn* /*record*/, int32_t result) {
  TPreguntaBorrar& p = PreguntaBorrar();
  TVelmoraEngineInterface* engine = p.engine;
  TElementoGPS* element = p.element;
  p = TPreguntaBorrar();
  if (!engine) return;
  if (result != 6 || !SePuedeBorrar(*engine, element)) {
    J().Addf("delete %s not confirmed", NombreDe(element));
    return;
  }
  if (!engine->EliminaElemento(element)) return;
  TArgsCallback args;
  args.entero1 = 0x4;  // posted: the pages hear of it from the queue
  engine->Dispara(ECallback::DatosModif, args);
}

// The data commands that apply to an element: "save as" for a data file, "move to folder"
// for what a loaded data file holds, "delete" for what the user may delete.
void AnyadeComandasDatos(TVectorComandas& list, TElementoGPS* element, bool borrable) {
  if (!element || !TElementoGPS::EsValido(element)) return;
  if (element->GetTipo() == TElementoGPS::kTipoArchivoDatos)
    list.Anyade_Comanda(ArchivoDatos::kComandaGuardarComo, false, "", "", "", -1, false);
  else if (ArchivoDatos::TipoGuardable(element->GetTipo()) && TVelmoraEngineInterface::ArchivoDe(element))
    list.Anyade_Comanda(ArchivoDatos::kComandaMoverACarpeta, false, "", "", "", -1, false);
  if (borrable) list.Anyade_Comanda(kComandaBorrar, false, "", "", "", -1, false);
}

// A button runs its entry as it stands, so a bar of buttons leaves out an entry that only
// opens a sub-list (its commands stay in the element's tools and context menus, and a bar has
// no room for them all on a small screen).
void QuitaSubListas(TVectorComandas& list) {
  TVectorComandas runnable;
  for (int32_t i = 0; i < list.Count(); i++)
    if (list.IsValid(i) && !list.At(i)->TieneSubLista()) runnable.Add(list.At(i)->Copia());
  list.CopiaDe(runnable);
}

// The entry that opens the recording commands says what recording is doing: "Recording: on"
// or "Recording: paused" (plain "Recording" while stopped); the pause command below it is
// checked while paused. estado: 0 stopped, 1 recording, -1 paused.
void NombraGrabacion(TVectorComandas& list, int32_t estado) {
  for (int32_t i = 0; i < list.Count(); i++) {
    if (!list.IsValid(i)) continue;
    TItemComanda* entry = list.At(i);
    if ((entry->comanda == 202 || entry->comanda == kComandaGrabacion) && entry->TieneSubLista() && estado != 0)
      entry->nombre = estado == 1 ? "{H1902}" : "{H1903}";
    if (entry->subLista) NombraGrabacion(*entry->subLista, estado);
  }
}

// list keeps only the entries that keep answers a copy for (its own copy; null leaves the
// entry out).
void FiltraComandas(TVectorComandas& list, const std::function<TItemComanda*(const TItemComanda&)>& keep) {
  TVectorComandas kept;
  for (int32_t i = 0; i < list.Count(); i++)
    if (list.IsValid(i))
      if (TItemComanda* copy = keep(*list.At(i))) kept.Add(copy);
  kept.texto = list.texto;
  list.CopiaDe(kept);
}

// A track that is not the recording being made has no recording commands among its tools: they
// would start, pause or stop another track than the one the list is about. While nothing is
// recorded the recording entry stays (it starts a new recording).
constexpr TComandasVelmora kFacadeCommandsDetenerTrack = 708;
void QuitaGrabacionAjena(TVectorComandas& list) {
  FiltraComandas(list, [](const TItemComanda& entry) -> TItemComanda* {
    const TComandasVelmora n = entry.comanda;
    const bool grabacion =
        n == kComandaGrabacion || n == kFacadeCommandsDetenerTrack || n == 202 || n == 290 || n == 291 || n == 292;
    return grabacion ? nullptr : entry.Copia();
  });
}

// While nothing is recorded, a track's recording entry only starts a new recording, and says
// so: pausing or stopping (or the sub-list's looks of them) would read as this track being
// recorded, or as a recording that goes on in it.
constexpr TComandasVelmora kFacadeCommandsIniciarGrabacion = 290;
void SoloGrabacionNueva(TVectorComandas& list) {
  FiltraComandas(list, [](const TItemComanda& entry) -> TItemComanda* {
    const TComandasVelmora n = entry.comanda;
    if (n == kFacadeCommandsDetenerTrack || n == 291 || n == 292) return nullptr;
    TItemComanda* copy = entry.Copia();
    if ((n == kComandaGrabacion || n == 202) && copy->TieneSubLista()) {
      FiltraComandas(*copy->subLista, [](const TItemComanda& sub) -> TItemComanda* {
        return sub.comanda == kFacadeCommandsIniciarGrabacion ? sub.Copia() : nullptr;
      });
      copy->subLista->texto = "{H3060}";
      copy->nombre = "{H3060}";
    }
    return copy;
  });
}

// The tracks of the data tree in the tree's order: the demo's, the recordings, those of the
// loaded data files.
void FacadeCommandsTracks(TElementoGPS* e, TVisor_VelmoraTarvo* visor, std::vector<TElementoGPS*>& out) {
  if (!e || !TElementoGPS::EsValido(e)) return;
  if (e->GetTipo() == TElementoGPS::kTipoTrack && (!visor || visor->AceptaElemento(e))) out.push_back(e);
  for (int32_t i = 0; i < e->NumHijos(); i++) FacadeCommandsTracks(e->Hijo(i), visor, out);
}

void DemoMessageBoxAnswered(const TCallbackZarn* /*record*/, int32_t result) {
  J().Addf("demo message box closed with %d", static_cast<int>(result));
}

}  // namespace

bool TVelmoraEngineInterface::Navegacion_Activada() const {
  return navegacionActiva_ || (visor_ && visor_->GuiaDemoActiva());
}

TVectorComandas& TVelmoraEngineInterface::ListaMenu() {
  if (config_.modoOnRoad.GetValor() == 1) return comandasMenuOnRoad;
  return config_.perfilRouting.GetValor() == 3 ? comandasMenuRouting3 : comandasMenuOffRoad;
}

TVectorComandas& TVelmoraEngineInterface::ListaToolbar() {
  if (config_.modoOnRoad.GetValor() == 1) return comandasToolbarOnRoad;
  return config_.perfilRouting.GetValor() == 3 ? comandasToolbarRouting3 : comandasToolbarOffRoad;
}

bool TVelmoraEngineInterface::GetTools(TVectorComandas* list, TElementoGPS* element, EFlagsTools flags) {
  TVectorComandas own;
  TVectorComandas& l = list ? *list : own;
  if (flags == kToolsBotonesArbol) {
    // The data tree's buttons follow its selected element (GetContextMenuMapa with 0x40).
    l.Vacia();
  } else if ((flags & kToolsEstado) && !element) {
    // The track graph's tools: the chart's zoom axes and the zoom reset.
    if (const TVectorComandas* chart = TCatalogoComandas::Global().Lista("toolsChart"))
      l.CopiaDe(*chart);
    else
      l.Vacia();
  } else if ((flags & kToolsDatos) && !element) {
    // The data pages' tools are about the pages themselves: their layout and their fields. A
    // "Properties" here would act on whatever the engine had selected last.
    if (const TVectorComandas* pages = TCatalogoComandas::Global().Lista("toolsData"))
      l.CopiaDe(*pages);
    else
      l.Vacia();
  } else {
    const int32_t kind = element ? element->GetTipo() : TElementoGPS::kTipoGenerico;
    const TVectorComandas* tools = TCatalogoComandas::Global().Herramientas(kind);
    if (tools)
      l.CopiaDe(*tools);
    else
      l.Vacia();
    AnyadeComandasDatos(l, element, element && SePuedeBorrar(*this, element));
    if (element && element->GetTipo() == TElementoGPS::kTipoTrack && grabador_.Estado() != 0 &&
        element != grabador_.Actual())
      QuitaGrabacionAjena(l);
    if (element && element->GetTipo() == TElementoGPS::kTipoTrack && grabador_.Estado() == 0) SoloGrabacionNueva(l);
    if (flags & kToolsTracks) {
      // The main menu's track tools reach every other track's tools: a sub-list of their names,
      // each asking for that track's tools.
      const std::vector<TElementoGPS*> tracks = TracksDelUsuario();
      TVectorComandas others;
      for (size_t i = 0; i < tracks.size(); i++) {
        if (tracks[i] == element) continue;
        DString index;
        index << static_cast<int32_t>(i);
        const int32_t at = others.Anyade_Comanda(kComandaHerramientasTrack, false, "", index.c_str(), "", -1, false);
        others.At(at)->nombre = tracks[i]->GetNombre();
      }
      if (others.Count() > 0) {
        const int32_t at = l.Anyade_Comanda(kComandaHerramientasTrack, false, "", "", "", -1, true);
        l.At(at)->nombre = "{H1607}";
        l.At(at)->subLista->CopiaDe(others);
        l.At(at)->subLista->texto = "{H1607}";
      }
    }
  }
  NombraGrabacion(l, grabador_.Estado());
  l.texto = element ? element->GetNombre() : DString("{H163}");
  // The list command among the tools handed out lists their element's own elements.
  if (list && element)
    for (int32_t i = 0; i < l.Count(); i++)
      if (l.IsValid(i) && l.At(i)->comanda == kComandaLista) listaComanda_ = element;
  if ((flags & kToolsEstado) && !element) l.texto = "{I41}";
  if ((flags & kToolsDatos) && !element) l.texto = "{H1420}";
  J().Addf("call GetTools(%s, %d) -> %d entries", element ? element->GetNombre().c_str() : "null",
           static_cast<int>(flags), static_cast<int>(l.Count()));
  const bool any = l.Count() > 0;
  if (!list) l.LiberaRetirados();
  return any;
}

std::vector<TElementoGPS*> TVelmoraEngineInterface::TracksDelUsuario() {
  std::vector<TElementoGPS*> tracks;
  FacadeCommandsTracks(GetRaizDatos(), visor_.get(), tracks);
  return tracks;
}

void TVelmoraEngineInterface::GetContextMenuMapa(TVectorComandas& list, EFlagsContextMenuElemGPS flags,
                                                 TElementoGPS* element) {
  if (flags & 0x1000) {
    // The object list of an attachment or image viewer: the tools of the object shown.
    GetTools(list, element, kToolsNinguno);
    J().Addf("call GetContextMenuMapa(%d, %s) -> %d entries (the viewer's object list)", static_cast<int>(flags),
             element ? element->GetNombre().c_str() : "null", static_cast<int>(list.Count()));
    return;
  }
  if (element && element->GetTipo() == TElementoGPS::kTipoConfig) {
    // A settings group has no commands of its own, and the map's are not about it.
    list.Vacia();
    list.texto = element->GetNombre();
    J().Addf("call GetContextMenuMapa(%d, %s) -> 0 entries (settings)", static_cast<int>(flags),
             element->GetNombre().c_str());
    return;
  }
  if (element && (flags & (0x02 | 0x40 | 0x400)) && (!visor_ || visor_->AceptaElemento(element))) {
    // An element of a data tree: its own commands.
    if ((flags & 0x400) && element->TienePunto()) {
      list.Vacia();
      list.Anyade_Comanda(123, false, "", "", "", -1, false);
    } else {
      GetTools(&list, element, kToolsNinguno);
    }
    if (flags & 0x40) QuitaSubListas(list);
    list.texto = element->GetNombre();
    J().Addf("call GetContextMenuMapa(%d, %s) -> %d entries (element)", static_cast<int>(flags),
             element->GetNombre().c_str(), static_cast<int>(list.Count()));
    return;
  }
  const TVectorComandas* demo = TCatalogoComandas::Global().Lista("contextMap");
  if (comandasContextMapa.Count())
    list.CopiaDe(comandasContextMapa);
  else if (demo)
    list.CopiaDe(*demo);
  else
    list.Vacia();
  if (flags & 0x800) J().Add("context menu: the selection is cleared first");
  if (element) list.texto = element->GetNombre();
  J().Addf("call GetContextMenuMapa(%d, %s) -> %d entries", static_cast<int>(flags),
           element ? element->GetNombre().c_str() : "null", static_cast<int>(list.Count()));
}

void TVelmoraEngineInterface::GetContextMenuPolivData(TVectorComandas& list, TEnumCampo field) {
  const TVectorComandas* demo = TCatalogoComandas::Global().Lista("contextDataField");
  if (comandasContextCampos.Count())
    list.CopiaDe(comandasContextCampos);
  else if (demo)
    list.CopiaDe(*demo);
  else
    list.Vacia();
  DString name;
  if (Nombre_Campo(field, name, 1)) list.texto = name;
  J().Addf("call GetContextMenuPolivData(%d) -> %d entries", static_cast<int>(field), static_cast<int>(list.Count()));
}

void TVelmoraEngineInterface::Get_Context_Menu_List(int32_t menuKind, TElementoGPS* element, TVectorComandas& list) {
  GetTools(list, element, kToolsNinguno);
  J().Addf("call Get_Context_Menu_List(%d, %s) -> %d entries", static_cast<int>(menuKind),
           element ? element->GetNombre().c_str() : "null", static_cast<int>(list.Count()));
}

TElementoGPS* TVelmoraEngineInterface::GetListaComanda() const {
  // A deleted element (dead, or gone altogether) lists nothing: the waypoints answer then.
  if (listaComanda_ && TElementoGPS::EsValido(listaComanda_)) return listaComanda_;
  return pueblo_.Balizas();
}

TElementoGPS* TVelmoraEngineInterface::GetArbolComanda(int32_t comanda) const {
  TElementoGPS* arbol = nullptr;
  switch (comanda) {
    case 405: arbol = pueblo_.Balizas(); break;
    case 578: arbol = pueblo_.CarpetaTracks(); break;
    case 702: arbol = pueblo_.CarpetaRutas(); break;
    case 802: arbol = pueblo_.Raiz(); break;
    case 2438: arbol = pueblo_.POIs(); break;
    case 2302: arbol = pueblo_.Fotos(); break;
    default: break;
  }
  // A deleted folder is dead (or moved: its copy is another element), and shows no tree.
  if (arbol && !TElementoGPS::EsValido(arbol)) arbol = nullptr;
  J().Addf("call GetArbolComanda(%d) -> %s", static_cast<int>(comanda), arbol ? arbol->GetNombre().c_str() : "null");
  return arbol;
}

void TVelmoraEngineInterface::CargaListas(bool reset) {
  for (TVectorComandas* l : {&comandasMenuOnRoad, &comandasMenuOffRoad, &comandasMenuRouting3, &comandasToolbarOnRoad,
                             &comandasToolbarOffRoad, &comandasToolbarRouting3, &comandasContextMapa,
                             &comandasContextCampos}) {
    if (reset) TFitxUtils::Delete_File(l->RutaXML());
    l->Lee();
  }
}

void TVelmoraEngineInterface::ResetMenus() {
  CargaListas(true);
  J().Add("call ResetMenus");
}

void TVelmoraEngineInterface::ReloadMenus() {
  CargaListas(false);
  J().Add("call ReloadMenus");
}

bool TVelmoraEngineInterface::PreCommandLog(const TCommandVelmoraadv& command) {
  bool refused = false;
  if (escenario_) {
    auto it = escenario_->rechazos.find(command.comanda);
    refused = it != escenario_->rechazos.end() && it->second;
  }
  J().Addf("call PreCommandLog(%d, \"%s\") -> %s", static_cast<int>(command.comanda), command.parametro.c_str(),
           refused ? "false (refused)" : "true");
  return !refused;
}

int32_t TVelmoraEngineInterface::EjecutaComanda(TCommandVelmoraadv& command) {
  int32_t cuenta = 0;
  if (command.comanda == 3203 && amigos_) {
    cuenta = amigos_->AbreChat(command.parametro) ? 1 : 0;
    J().Addf("command 3203 \"%s\" -> %d", command.parametro.c_str(), static_cast<int>(cuenta));
    return cuenta;
  }
  if (cliente_ && cliente_->Comanda(command, cuenta)) {
    J().Addf("command %d \"%s\" -> %d", static_cast<int>(command.comanda), command.parametro.c_str(),
             static_cast<int>(cuenta));
    return cuenta;
  }
  if (command.comanda == ArchivoDatos::kComandaRecientes) {
    // The recent files to choose from, by their names; none yet is said so.
    config_.recientes.ReadRecents();
    opcionesDemo_.Clear(true);
    for (int32_t i = 0; i < config_.recientes.Count(); i++) {
      const DString path = config_.recientes.Get(i);
      if (!path.IsEmpty()) opcionesDemo_.Add(TStringNomFitx(path.c_str()).nom_fitx_ext());
    }
    DString title;
    NomComanda(command.comanda, title);
    TArgsCallback args;
    if (opcionesDemo_.Count() == 0) {
      args.texto1 = TIdiomas::TextoActual('H', 1700, "No data file has been opened yet: the files you open are listed here.");
      args.texto2 = title;
      args.entero1 = 0x1000;  // modeless, one button
      DisparaEnInterfaz(ECallback::MessageBox, args);
    } else {
      args.texto1 = title;
      args.texto2 = TIdiomas::TextoActual('H', 1701, "Choose the file to open.");
      args.opciones = &opcionesDemo_;
      args.entero1 = 0;
      DisparaEnInterfaz(ECallback::AskRadio, args);
      // Set once the request is made (a new choice request clears what the last one was for);
      // the program answers from its page later.
      propositoEleccion_ = EPropositoDatos::Abrir;
    }
    J().Addf("command %d: %d recent files", static_cast<int>(command.comanda), static_cast<int>(opcionesDemo_.Count()));
    return 1;
  }
  if (command.comanda >= ArchivoDatos::kComandaReciente &&
      command.comanda < ArchivoDatos::kComandaReciente + TConfigRecent::kMaximo) {
    DString error;
    const bool opened = ArchivoDatos::AbreReciente(*this, command.comanda - ArchivoDatos::kComandaReciente, error);
    if (!opened) AvisaErrorDatos(error);
    J().Addf("command %d -> %d", static_cast<int>(command.comanda), opened ? 1 : 0);
    return opened ? 1 : 0;
  }
  const TDefComanda* def = TCatalogoComandas::Global().Get(command.comanda);
  int32_t answer = 1;
  if (escenario_) {
    auto it = escenario_->respuestas.find(command.comanda);
    if (it != escenario_->respuestas.end()) answer = it->second;
  }
  if (answer && (command.comanda == 235 || command.comanda == 271)) {
    // The navigation's own commands: stop navigating (success only when one was in force),
    // go home (a notice when there is no home).
    if (command.comanda == 235) {
      // A navigation in force ends; without one, the guidance along the demo's own drive.
      if (lugares_->Navegacion().Activa()) {
        lugares_->TerminaNavegacion("stopped");
      } else {
        answer = visor_ && visor_->TerminaGuiaDemo() ? 1 : 0;
      }
    } else {
      answer = lugares_->NavegaCasa() ? 1 : 0;
    }
    J().Addf("command %d \"%s\" -> %d", static_cast<int>(command.comanda), command.parametro.c_str(),
             static_cast<int>(answer));
    return answer;
  }
  if (answer && command.comanda == 2480 && command.parametro == "#HISTORIC") {
    // Start towards the last navigation (the start-up's continue question answered yes): the
    // trip an earlier run left goes on from the car's position; without one, the navigation
    // in force goes on, else the newest place of the history is the destination.
    DString error;
    TGeoCode place;
    if (lugares_->ViajePendiente())
      answer = lugares_->ContinuaViaje(error) ? 1 : 0;
    else if (!lugares_->Navegacion().DelUsuario())
      answer = lugares_->GetGeocode(place, 4) && Moving_Map_Goto_Geocode(place) ? 1 : 0;
    J().Addf("command %d \"%s\" -> %d%s%s", static_cast<int>(command.comanda), command.parametro.c_str(),
             static_cast<int>(answer), error.IsEmpty() ? "" : ": ", error.c_str());
    return answer;
  }
  if (answer && command.comanda == 312 && visor_) {
    // Routing: the route in force (the navigation's, else the demo's own drive) selected and
    // shown on the map's show-in-map page.
    const TRuta* navigated = lugares_->Navegacion().Ruta();
    TElementoGPS* route = navigated ? const_cast<TRuta*>(navigated) : pueblo_.Ruta();
    answer = route ? 1 : 0;
    J().Addf("command 312 \"%s\" -> %d", command.parametro.c_str(), static_cast<int>(answer));
    if (route) {
      visor_->SetObjetoSeleccionado(route, -1, true);
      DisparaEnInterfaz(ECallback::ZoomToItModal, TArgsCallback());
    }
    return answer;
  }
  if (!def) J().Addf("command %d: unknown command", static_cast<int>(command.comanda));
  J().Addf("command %d \"%s\" -> %d", static_cast<int>(command.comanda), command.parametro.c_str(),
           static_cast<int>(answer));
  if (!def || def->peticion.IsEmpty() || !answer) return answer;
  if (ComandaDatos(def->peticion, command, answer)) return answer;
  if (def->peticion == "deleteElement") {
    TElementoGPS* element = command.elemento;
    if (!SePuedeBorrar(*this, element)) {
      J().Addf("command %d: %s cannot be deleted", static_cast<int>(command.comanda), NombreDe(element));
      return 0;
    }
    // Nothing goes without a yes; a recording being made stops with it, and the question says so.
    TPreguntaBorrar& pregunta = PreguntaBorrar();
    pregunta = TPreguntaBorrar();
    pregunta.engine = this;
    pregunta.element = element;
    pregunta.record.funcion = &BorradoRespondido;
    const bool grabando = element == grabador_.Actual();
    TArgsCallback args;
    args.texto1.Dsprintf(grabando ? TIdiomas::TextoActual('H', 2161, "\"%s\" is being recorded. Stop recording and delete it?").c_str()
                                  : TIdiomas::TextoActual('H', 2160, "Delete \"%s\"?").c_str(),
                         element->GetNombre().c_str());
    NomComanda(command.comanda, args.texto2);
    args.entero1 = 0x1004;  // modeless, yes and no
    args.zarn = &pregunta.record;
    DisparaEnInterfaz(ECallback::MessageBox, args);
    return answer;
  }

  // Demo commands that open the program's pages through the engine's requests.
  TArgsCallback args;
  if (def->peticion == "waypointList" && pueblo_.Balizas()) {
    args.elemento = pueblo_.Balizas();
    args.entero1 = 0;  // a tap opens the row's commands
    DisparaEnInterfaz(ECallback::Listas, args);
  } else if (def->peticion == "trackTools") {
    // The tools of the track the parameter names (its index among the user's tracks), else of
    // the track selected (a recording, a track of a data file), else of the recording being
    // made, else of the demo's own, else of the first track there is: only ever a track that
    // is still in the data (a deleted one is not). Without any track the user is told so. The
    // selection is left alone here: the tools page selects its track when one of its commands
    // runs on it.
    const std::vector<TElementoGPS*> tracks = TracksDelUsuario();
    const auto there = [&tracks](TElementoGPS* e) {
      return e && std::find(tracks.begin(), tracks.end(), e) != tracks.end();
    };
    TElementoGPS* track = visor_ ? visor_->GetObjetoSeleccionado() : nullptr;
    if (!there(track)) track = grabador_.Actual();
    if (!there(track)) track = pueblo_.Track();
    if (!there(track)) track = tracks.empty() ? nullptr : tracks.front();
    if (!command.parametro.IsEmpty()) {
      const int32_t index = command.parametro.atoi();
      if (index >= 0 && static_cast<size_t>(index) < tracks.size()) track = tracks[static_cast<size_t>(index)];
    }
    if (track) {
      args.elemento = track;
      args.entero1 = kToolsTracks;
      DisparaEnInterfaz(ECallback::ShowTools, args);
    } else {
      J().Add("trackTools: no track");
      args.texto1 = TIdiomas::TextoActual('H', 2162, "There is no track.");
      args.texto2 = Get_Idioma_GPS(1);
      args.entero1 = 0x1000;  // a modeless notice
      DisparaEnInterfaz(ECallback::MessageBox, args);
    }
  } else if (def->peticion == "messageBox") {
    static TCallbackZarn record;
    record.funcion = &DemoMessageBoxAnswered;
    args.texto1 = Get_Idioma_GPS(900);
    args.texto2 = Get_Idioma_GPS(1);
    args.entero1 = 0x1003;  // a modeless question
    args.zarn = &record;
    DisparaEnInterfaz(ECallback::MessageBox, args);
  } else if (def->peticion == "fileOpen") {
    peticionArchivo_ = TOpenFileNameZarn();
    peticionArchivo_.filtro = FiltroArchivos(911, "*.svg;*.rmtx;*.json");
    peticionArchivo_.titulo = Get_Idioma_GPS(901);
    TStringNomFitx docs;
    DString display;
    if (TStringNomFitx::GetMyDocsPath(docs, display)) peticionArchivo_.carpeta = docs;
    args.archivo = &peticionArchivo_;
    // The chosen file opens as the data commands open theirs (a map is refused, saying why).
    propositoArchivo_ = EPropositoDatos::Abrir;
    DisparaEnInterfaz(ECallback::FileOpen, args);
  } else if (def->peticion == "askRadio") {
    opcionesDemo_.Clear(true);
    for (int i = 902; i <= 904; i++) opcionesDemo_.Add(Get_Idioma_GPS(i));
    args.texto1 = Get_Idioma_GPS(1);
    args.texto2 = Get_Idioma_GPS(905);
    args.opciones = &opcionesDemo_;
    DisparaEnInterfaz(ECallback::AskRadio, args);
    // Set once the request is made: the place chosen is then shown on the map.
    propositoEleccion_ = EPropositoDatos::Lugar;
  } else if (def->peticion == "scanMaps") {
    EscaneaMapas();
  } else if (def->peticion == "attachments") {
    EnviaAdjuntos();
  } else {
    J().Addf("command %d: request \"%s\" not available", static_cast<int>(command.comanda), def->peticion.c_str());
  }
  return answer;
}

void TVelmoraEngineInterface::EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on,
                                            uint8_t* shown, uint8_t* enabled) {
  const TEstadoComanda e = estados_.Get(command.comanda, command.parametro.c_str());
  if (kind) *kind = e.tipo;
  if (on) *on = e.activo;
  if (shown) *shown = e.visible ? 1 : 0;
  if (enabled) *enabled = e.habilitado ? 1 : 0;
  if (J().Wants(TEngineJournal::kConsultasEstado))
    J().Addf("state %d \"%s\" -> %d, %d, %d, %d", static_cast<int>(command.comanda), command.parametro.c_str(),
             static_cast<int>(e.tipo), static_cast<int>(e.activo), e.visible ? 1 : 0, e.habilitado ? 1 : 0);
}
