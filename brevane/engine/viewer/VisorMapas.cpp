// The viewer's map source as the data tree ticks it: which of the tree's maps is drawn, the
// demo town's online map, and what the user is told when a map does not open or its tiles
// cannot be fetched.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Services.h"
#include "engine/ElementosDatos.h"
#include "engine/AvisoDiferido.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/JsonReader.h"
#include "engine/Languages.h"
#include "engine/viewer/Visor.h"

namespace {

// Texts of the language in force ("%s" filled in order).
constexpr int32_t kTextoTeselasSinTraer = 2314;  // the tiles of an online map cannot be fetched
constexpr int32_t kTextoMapaSinAbrir = 2315;     // a ticked map cannot be shown

DString VisorMapasTexto(int32_t numero, const char* sinIdioma, std::initializer_list<std::string> valores) {
  return TIdiomas::Rellena(TIdiomas::TextoActual('H', numero, sinIdioma), valores);
}

// The maps of the tree under e, in tree order, with their ticks. Data files hold no maps: their
// elements are not walked.
void ColectaMapas(const TElementoGPS* e, std::vector<std::pair<const TElementoGPS*, bool>>& out) {
  for (int32_t i = 0; e && i < e->NumHijos(); i++) {
    const TElementoGPS* h = e->Hijo(i);
    if (!h || h->GetTipo() == TElementoGPS::kTipoArchivoDatos) continue;
    if (h->GetTipo() == TElementoGPS::kTipoMapa)
      out.emplace_back(h, h->GetActivo());
    else
      ColectaMapas(h, out);
  }
}

// Whether two paths name the same file as the file system resolves them.
bool MismoFichero(const char* a, const char* b) {
  if (!a || !b || !a[0] || !b[0]) return false;
  const DString sa = Path_Sistema(DString(a)), sb = Path_Sistema(DString(b));
  if (std::strcmp(sa.c_str(), sb.c_str()) == 0) return true;
  char ra[PATH_MAX], rb[PATH_MAX];
  return realpath(sa.c_str(), ra) && realpath(sb.c_str(), rb) && std::strcmp(ra, rb) == 0;
}

}  // namespace

void TVisor_VelmoraTarvo::AvisaUsuario(const DString& text) {
  Registra(text.c_str());
  J().Addf("viewer: notice \"%s\"", text.c_str());
  TAvisoDiferido::Publica(motor_, vida_, text);
}

void TVisor_VelmoraTarvo::AvisaFalloTeselas() {
  DString porque;
  if (!fuente_.PrimerFalloTeselas(porque)) return;
  const DString nombre = TElementoGPS::EsValido(mapaMostrado_)
                             ? mapaMostrado_->GetNombre()
                             : DString(TStringNomFitx(fuente_.Archivo().c_str()).nom_fitx_ext());
  // The reason (a service, a host, a setting) is for whoever reads the log; the user is told
  // in plain words what it means for the map.
  Registra((DString("The tiles of the online map ") << nombre << " cannot be fetched: " << porque).c_str());
  AvisaUsuario(VisorMapasTexto(kTextoTeselasSinTraer,
                               "The online map %s cannot be reached. The offline map is still there: untick the "
                               "online map to see it.",
                               {nombre.c_str()}));
}

bool TVisor_VelmoraTarvo::PruebaMapa(const TStringNomFitx& file, DString& porque) {
  porque = "";
  std::string ext = file.nom_fitx_ext();
  const size_t punto = ext.rfind('.');
  ext = punto == std::string::npos ? std::string() : ext.substr(punto + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  TFuenteMapa prueba([this](const char* text) { Registra(text); });
  DString error;
  bool ok = false;
  if (ext == "svg")
    ok = prueba.AbreSvg(Path_Sistema(file).c_str(), CalibracionSvg(), error, &porque);
  else if (ext == "rmtx")
    ok = prueba.AbreTeselas(Path_Sistema(file).c_str(), error, &porque);
  else
    porque = "not a map file (.svg, .rmtx)";
  prueba.Cierra();
  if (!ok && porque.IsEmpty()) porque = error;
  J().Addf("viewer: map %s %s%s", file.c_str(), ok ? "reads" : "does not read: ", ok ? "" : porque.c_str());
  return ok;
}

void TVisor_VelmoraTarvo::SincronizaMapas() {
  std::vector<std::pair<const TElementoGPS*, bool>> ahora;
  ColectaMapas(motor_.Pueblo().Raiz(), ahora);
  // A map the user just opened is drawn, whatever else is ticked.
  const TElementoGPS* pedido = mapaPedido_;
  mapaPedido_ = nullptr;
  if (pedido && TElementoGPS::EsValido(pedido) && pedido->GetActivo()) {
    ticksMapas_ = ahora;
    mapaIntentado_ = true;
    return MuestraMapa(pedido);
  }
  if (ahora == ticksMapas_) return;
  const std::vector<std::pair<const TElementoGPS*, bool>> antes = std::move(ticksMapas_);
  ticksMapas_ = ahora;
  auto marcado = [](const std::vector<std::pair<const TElementoGPS*, bool>>& lista, const TElementoGPS* e) {
    for (const auto& p : lista)
      if (p.first == e) return p.second;
    return false;
  };
  if (antes.empty() && mapaIntentado_) {
    // A map opened before the first look (the start-up's town map, a map named on the command
    // line) stays; the tree's map of that file is the one shown.
    mapaMostrado_ = nullptr;
    for (const auto& p : ahora) {
      const auto* m = dynamic_cast<const TMapaElemento*>(p.first);
      if (p.second && m && MismoFichero(m->GetRuta().c_str(), fuente_.Archivo().c_str())) mapaMostrado_ = p.first;
    }
    return;
  }
  mapaIntentado_ = true;
  // A map ticked since the last look is shown.
  for (const auto& p : ahora)
    if (p.second && !marcado(antes, p.first)) return MuestraMapa(p.first);
  // A map opened from a file stays until a map is ticked.
  if (!mapaMostrado_ || marcado(ahora, mapaMostrado_)) return;
  // The map shown was unticked: another ticked map takes its place, or none is drawn.
  for (const auto& p : ahora)
    if (p.second) return MuestraMapa(p.first);
  CierraMapa();
}

void TVisor_VelmoraTarvo::MuestraMapa(const TElementoGPS* mapa) {
  const auto* m = dynamic_cast<const TMapaElemento*>(mapa);
  if (!m) return;
  DString error;
  bool ok;
  TStringNomFitx pueblo;
  pueblo.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), "town.svg");
  if (m->GetRuta().IsEmpty())
    ok = AbreMapaEnLinea(error);
  else if (MismoFichero(m->GetRuta().c_str(), pueblo.c_str()))
    ok = AbreMapaPueblo(error);
  else
    ok = AbreArchivo(m->GetRuta(), error);
  mapaMostrado_ = mapa;
  J().Addf("viewer: map \"%s\" ticked -> %s", m->GetNombre().c_str(), ok ? "shown" : error.c_str());
  if (!ok)
    AvisaUsuario(VisorMapasTexto(kTextoMapaSinAbrir, "The map %s cannot be shown: %s", {m->GetNombre().c_str(), error.c_str()}));
}

void TVisor_VelmoraTarvo::OlvidaImagenMapa() {
  generacion_++;
  raster_.dib.Destroy();
  rasterSvg_.reset();
}

void TVisor_VelmoraTarvo::CierraMapa() {
  fuente_.Cierra();
  OlvidaImagenMapa();
  mapaMostrado_ = nullptr;
  J().Add("viewer: no map ticked, none drawn");
}

bool TVisor_VelmoraTarvo::AbreMapaEnLinea(DString& error) {
  mapaIntentado_ = true;
  TStringNomFitx townJson;
  townJson.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), "town.json");
  TJsonReader r;
  DString file;
  const TJson* m = r.Load(townJson) ? r.Object(r.Root(), "map", false) : nullptr;
  bool ok = m && r.Text(*m, "online", file);
  if (!ok) {
    error = r.Error();
    if (error.IsEmpty()) error = "The town data names no online map";
    fuente_.Cierra();
  } else {
    TStringNomFitx definicion;
    definicion.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), file.c_str());
    ok = fuente_.AbreTeselas(Path_Sistema(definicion).c_str(), error);
  }
  OlvidaImagenMapa();
  J().Addf("viewer: online map %s -> %s", file.c_str(), ok ? "opened" : error.c_str());
  return ok;
}
