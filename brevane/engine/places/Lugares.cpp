#include "engine/places/Lugares.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "CodePages.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/JsonReader.h"
#include "engine/Languages.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "engine/places/TextoLugares.h"

namespace {

constexpr double kRadioPOIs = 20000.0;   // metres around the reference of a category search
constexpr double kRadioCalle = 250.0;    // a point names its street within this distance
constexpr double kRadioCiudad = 5000.0;  // ... else the city whose centre lies this near
constexpr int32_t kMaxHistoria = 20;

bool TextoValido(const DString& t) {
  const size_t n = static_cast<size_t>(t.Strlen());
  return n <= lugares::kMaxTextoConsulta && lugares::EsUtf8(t.c_str(), n);
}

}  // namespace

TLugares::TLugares(TVelmoraEngineInterface& motor) : motor_(motor) {}
TLugares::~TLugares() = default;

bool TLugares::Carga(const TPueblo& pueblo, const TStringNomFitx& folder, DString& error) {
  cargado_ = false;
  nom_ = TNomenclator();
  raices_.clear();
  arboles_.clear();
  listasCargadas_ = false;
  if (!datos_.Carga(folder, pueblo, error)) return false;

  for (const auto& p : pueblo.Paises()) nom_.paises.push_back({p.id, p.nombre, p.mapa});
  for (const auto& c : pueblo.Ciudades()) {
    TCiudadN n;
    n.id = c.id;
    n.nombre = c.nombre;
    n.pais = c.pais;
    n.centro = c.centro;
    for (const auto& d : datos_.detallesCiudad)
      if (d.id == c.id) {
        n.calificador = d.calificador;
        n.region = d.region;
      }
    nom_.ciudades.push_back(n);
  }
  for (const auto& c : datos_.ciudades)
    nom_.ciudades.push_back({c.id, c.nombre, c.calificador, c.region, c.municipio, c.pais, c.centro});
  for (const auto& c : pueblo.Calles()) nom_.calles.push_back({c.id, c.nombre, c.ciudad, c.clase, c.puntos, c.numeroInicio, c.numeroFin});
  for (const auto& x : pueblo.Cruces()) nom_.cruces.push_back({x.calleA, x.calleB, x.punto});

  // Layers of the town's categories, from the tree.
  auto capaDe = [](const std::vector<TCategoriaLugar>& tree, int32_t id) {
    for (const auto& c : tree)
      if (c.id == id) return c.capa;
    return 0;
  };
  // The town's own points of interest, with their details.
  if (TElementoGPS* folderPOIs = pueblo.POIs()) {
    for (int32_t i = 0; i < folderPOIs->NumHijos(); i++) {
      TElementoGPS* cat = folderPOIs->Hijo(i);
      for (int32_t k = 0; cat && k < cat->NumHijos(); k++) {
        auto* e = dynamic_cast<TElementoPunto*>(cat->Hijo(k));
        if (!e) continue;
        TPOIN p;
        p.nombre = e->GetNombre();
        p.categoria = e->GetCategoria();
        p.capa = capaDe(datos_.categorias, p.categoria);
        p.punto = e->GetPunto();
        p.descripcion = e->GetDescripcion();
        for (const auto& d : datos_.detallesPOI)
          if (d.nombre == p.nombre) {
            p.detalle = d.detalle;
            p.nota = d.nota;
            p.etiqueta = d.etiqueta;
          }
        nom_.pois.push_back(p);
      }
    }
  }
  for (const auto& d : datos_.pois) {
    TPOIN p;
    p.nombre = d.nombre;
    p.categoria = d.categoria;
    p.capa = capaDe(datos_.categorias, d.categoria);
    p.punto = d.punto;
    p.detalle = d.detalle;
    p.nota = d.nota;
    p.etiqueta = d.etiqueta;
    p.descripcion = d.descripcion;
    nom_.pois.push_back(p);
  }
  for (size_t b = 0; b < datos_.bases.size(); b++)
    for (const auto& d : datos_.bases[b].pois) {
      TPOIN p;
      p.nombre = d.nombre;
      p.categoria = d.categoria;
      p.capa = capaDe(datos_.bases[b].categorias, d.categoria);
      p.fuente = static_cast<int32_t>(b + 1);
      p.punto = d.punto;
      p.detalle = d.detalle;
      p.nota = d.nota;
      p.etiqueta = d.etiqueta;
      p.descripcion = d.descripcion;
      nom_.pois.push_back(p);
    }
  nom_.Indexa();
  router_.Construye(nom_);
  ConstruyeCategorias();
  if (paisActual_ == 0 && !nom_.paises.empty()) paisActual_ = nom_.paises.front().id;
  cargado_ = true;
  return true;
}

void TLugares::ConstruyeCategorias() {
  std::vector<const std::vector<TCategoriaLugar>*> trees = {&datos_.categorias};
  std::vector<DString> names = {NombreCatalogo()};
  for (const auto& b : datos_.bases) {
    trees.push_back(&b.categorias);
    names.push_back(b.nombre);
  }
  for (size_t t = 0; t < trees.size(); t++) {
    std::unique_ptr<TElementoGPS> root(new TElementoGPS(TElementoGPS::kTipoCarpeta, names[t].c_str()));
    root->SetIcono(1);
    const auto& tree = *trees[t];
    // Adds the children of parent (0: the top) under element; the tree has no loops.
    std::function<void(int32_t, TElementoGPS*)> add = [&](int32_t parent, TElementoGPS* element) {
      for (const auto& c : tree) {
        if (c.padre != parent) continue;
        const DString name = TIdiomas::TextoClave(c.texto, c.nombre.c_str());
        TElementoGPS* e = c.capa > 0 ? static_cast<TElementoGPS*>(new TCapaPolilineas(name.c_str(), c.id, c.capa))
                                     : new TGrupoCategorias(name.c_str(), c.id);
        e->SetIcono(c.icono);
        element->AnyadeHijo(e);
        add(c.id, e);
      }
    };
    add(0, root.get());
    raices_.push_back(std::move(root));
    arboles_.push_back(tree);
  }
}

DString TLugares::NombreCatalogo() { return TIdiomas::TextoActual('E', 223, "Points of interest"); }

void TLugares::TraduceCategorias() {
  if (raices_.empty() || arboles_.empty()) return;
  // The program's own catalogue is the first tree; a database's categories keep their names.
  TElementoGPS* root = raices_.front().get();
  const std::vector<TCategoriaLugar>& tree = arboles_.front();
  root->SetNombre(NombreCatalogo().c_str());
  std::vector<TElementoGPS*> stack{root};
  while (!stack.empty()) {
    TElementoGPS* e = stack.back();
    stack.pop_back();
    for (int32_t i = 0; i < e->NumHijos(); i++) stack.push_back(e->Hijo(i));
    const int32_t id = CategoriaDeElemento(e);
    for (const TCategoriaLugar& c : tree)
      if (id != 0 && c.id == id && !c.texto.IsEmpty())
        e->SetNombre(TIdiomas::TextoClave(c.texto, c.nombre.c_str()).c_str());
  }
}

TElementoGPS* TLugares::RaizCategorias(const DString& source) const {
  const int32_t f = Fuente(source);
  if (f < 0 || static_cast<size_t>(f) >= raices_.size()) return nullptr;
  return raices_[static_cast<size_t>(f)].get();
}

bool TLugares::EsDeCategorias(const TElementoGPS* element) const {
  if (!element) return false;
  const TElementoGPS* top = element;
  while (top->GetPadre()) top = top->GetPadre();
  for (const auto& root : raices_)
    if (root.get() == top) return true;
  return false;
}

int32_t TLugares::CategoriaDeElemento(const TElementoGPS* element) const {
  if (auto* layer = dynamic_cast<const TCapaPolilineas*>(element)) return layer->GetCategoria();
  if (auto* group = dynamic_cast<const TGrupoCategorias*>(element)) return group->GetCategoria();
  return 0;
}

std::set<int32_t> TLugares::CategoriasBajo(int32_t fuente, int32_t categoria) const {
  std::set<int32_t> wanted;
  if (fuente < 0 || static_cast<size_t>(fuente) >= arboles_.size()) return wanted;
  const auto& tree = arboles_[static_cast<size_t>(fuente)];
  for (const auto& c : tree)
    if (c.id == categoria) wanted.insert(categoria);
  for (bool grew = !wanted.empty(); grew;) {
    grew = false;
    for (const auto& c : tree)
      if (wanted.count(c.padre) && wanted.insert(c.id).second) grew = true;
  }
  return wanted;
}

int32_t TLugares::Fuente(const DString& source) const {
  if (source.IsEmpty() || source == "/routingmap") return 0;
  for (size_t b = 0; b < datos_.bases.size(); b++)
    if (datos_.bases[b].nombre == source) return static_cast<int32_t>(b + 1);
  return -1;
}

bool TLugares::AplicaEscenario(const std::string& json, DString& error) {
  fallaGeocode.clear();
  fallaRouting.clear();
  caps = 2;
  fallaGuardar = DString();
  fallaRefresh = DString();
  if (json.empty()) return true;
  TJsonReader r;
  if (!r.Parse(json, "scenario places")) return (error = r.Error(), false);
  const TJson& o = r.Root();
  if (!o.is_object()) return (r.Fail(o, "\"places\" is one object"), error = r.Error(), false);
  for (const char* key : {"failGeocode", "failRouting"}) {
    if (const TJson* a = r.Array(o, key, false)) {
      for (const TJson& k : *a) {
        if (!k.is_number_integer()) return (r.Fail(o, std::string("\"") + key + "\" lists kinds (integers)"), error = r.Error(), false);
        (std::string(key) == "failGeocode" ? fallaGeocode : fallaRouting).insert(k.get<int32_t>());
      }
    } else if (!r.Error().IsEmpty()) {
      return (error = r.Error(), false);
    }
  }
  if (!r.Int(o, "caps", caps, false) || !r.Text(o, "failSave", fallaGuardar, false) ||
      !r.Text(o, "failRefresh", fallaRefresh, false))
    return (error = r.Error(), false);
  return true;
}

// ---- Filling places ---------------------------------------------------------------------------

void TLugares::LlenaCiudad(const TCiudadN& c, TGeoCode& g) const {
  g.tipo = 1;
  g.ciudad = c.nombre;
  g.calificadorCiudad = c.calificador;
  g.region = c.region;
  g.segundaCiudad = c.municipio;
  g.idCiudad = c.id;
  g.punto = c.centro;
  if (const TPaisN* p = nom_.Pais(c.pais)) {
    g.pais = p->nombre;
    g.fuente = p->mapa;
  }
}

void TLugares::LlenaCalle(const TCalleN& c, TGeoCode& g) const {
  if (const TCiudadN* city = nom_.Ciudad(c.ciudad)) LlenaCiudad(*city, g);
  g.tipo = 1;
  g.calle = c.nombre;
  g.numeroBajo = c.numeroInicio < 0 ? -1 : std::min(c.numeroInicio, c.numeroFin);
  g.numeroAlto = c.numeroInicio < 0 ? -1 : std::max(c.numeroInicio, c.numeroFin);
  g.punto = c.puntos[c.puntos.size() / 2];
}

void TLugares::LlenaPOI(int32_t index, TGeoCode& g) const {
  const TPOIN& p = nom_.pois[static_cast<size_t>(index)];
  g.tipo = 3;
  g.nombre = p.nombre;
  g.punto = p.punto;
  g.categoria = p.categoria;
  g.capa = p.capa;
  g.detalle = p.detalle;
  g.nota = p.nota;
  g.etiqueta = p.etiqueta;
  g.descripcion = p.descripcion;
  g.fuente = p.fuente == 0 ? DString() : datos_.bases[static_cast<size_t>(p.fuente - 1)].nombre;
  g.mismoNombre = std::max(1, nom_.MismoNombre(lugares::Clave(p.nombre), p.fuente));
  TGeoCode address;
  if (Coords_a_Geocode(p.punto, address)) {
    g.pais = address.pais;
    g.region = address.region;
    g.ciudad = address.ciudad;
    g.idCiudad = address.idCiudad;
    g.calle = address.calle;
    g.numero = address.numero;
    g.segundaCiudad = address.segundaCiudad;
  }
}

void TLugares::Mide(const TGeoCode& query, TGeoCode& g) const {
  g.distancia = -1;
  TPuntoCoord from;
  if (query.cercanoFijado) {
    if (query.puntoCercano.EsNinguno()) return;
    from = query.puntoCercano;
  } else {
    if (!motor_.GetPosicionActual(from)) return;
  }
  g.distancia = DistanciaMetros(from, g.punto);
}

// ---- Searches ---------------------------------------------------------------------------------

int32_t TLugares::Geocode_a_Coords(TGeoCode& query, VectorP<TGeoCode>& places, int32_t option, int32_t count,
                                   DString& allowed) {
  allowed = DString();
  if (!cargado_ || count <= 0) return 0;
  for (const DString* t : {&query.ciudad, &query.calle, &query.calleCruce, &query.nombre, &query.fuente, &query.pais})
    if (!TextoValido(*t)) return 0;

  if (option == 1 || option == 9) {
    std::vector<TGeoCode> found;
    if (!query.nombre.IsEmpty()) {
      const int32_t f = Fuente(query.fuente);
      if (f < 0) return 0;
      for (int32_t k : nom_.ConNombre(lugares::Clave(query.nombre), f)) {
        TGeoCode g;
        LlenaPOI(k, g);
        g.distancia = DistanciaMetros(query.punto, g.punto);
        found.push_back(g);
      }
      std::stable_sort(found.begin(), found.end(), [](const TGeoCode& a, const TGeoCode& b) { return a.distancia < b.distancia; });
      if (option == 1 && found.size() > 1) found.resize(1);
      for (auto& g : found) Mide(query, g);
    } else if (option == 1) {
      TGeoCode g = query;
      if (!ReCalcula_Coord_Geocode(g)) return 0;
      found.push_back(g);
    }
    const int32_t total = static_cast<int32_t>(found.size());
    for (int32_t i = 0; i < total && i < count; i++) places.Add(new TGeoCode(found[static_cast<size_t>(i)]));
    return total;
  }
  if (option != 0) return 0;

  TNomenclator::TResultado r;
  enum { kCiudad, kCalle, kCruce, kPOI } what;
  const TCalleN* given = nullptr;
  // Kind 1 asks for an address (city, street, crossing); any other kind for a name.
  if (query.tipo != 1) {
    what = kPOI;
    const int32_t f = Fuente(query.fuente);
    if (f < 0) return 0;
    // The category asked for: the one of the layer, else the one of the number (a group
    // has no layer). A place under it belongs to it or to a category it groups.
    int32_t category = query.capa != 0 ? -1 : query.categoria;
    if (query.capa != 0 && static_cast<size_t>(f) < arboles_.size())
      for (const auto& c : arboles_[static_cast<size_t>(f)])
        if (c.capa == query.capa) category = c.id;
    if (category == 0)
      r = nom_.BuscaPOIs(lugares::Clave(query.nombre), f, 0, count);
    else
      r = nom_.BuscaPOIsDe(lugares::Clave(query.nombre), f, CategoriasBajo(f, category), count);
  } else if (!query.calleCruce.IsEmpty()) {
    what = kCruce;
  } else if (query.idCiudad != 0 || !query.calle.IsEmpty()) {
    what = kCalle;
    int32_t city = query.idCiudad;
    if (city == 0) {
      const auto c = nom_.BuscaCiudades(lugares::Clave(query.ciudad), 0, 1000000);
      for (int32_t k : c.indices)
        if (lugares::Clave(nom_.ciudades[static_cast<size_t>(k)].nombre) == lugares::Clave(query.ciudad)) {
          city = nom_.ciudades[static_cast<size_t>(k)].id;
          break;
        }
    }
    r = nom_.BuscaCalles(lugares::Clave(query.calle), city, count);
  } else {
    what = kCiudad;
    int32_t country = 0;
    if (!query.pais.IsEmpty())
      for (const auto& p : nom_.paises)
        if (p.nombre == query.pais) country = p.id;
    if (!query.pais.IsEmpty() && country == 0) return 0;
    r = nom_.BuscaCiudades(lugares::Clave(query.ciudad), country, count);
  }

  std::vector<TGeoCode> found;
  if (what == kCruce) {
    // The streets crossing the given one (by name, in the given city), "*": every one.
    for (const TCalleN& c : nom_.calles)
      if (lugares::Clave(c.nombre) == lugares::Clave(query.calle) &&
          (query.idCiudad == 0 || c.ciudad == query.idCiudad))
        given = &c;
    if (!given) return 0;
    const bool all = query.calleCruce == "*";
    const std::string key = all ? std::string() : lugares::Clave(query.calleCruce);
    std::vector<std::pair<std::string, TGeoCode>> rows;
    for (const TCruceN& x : nom_.cruces) {
      const int32_t other = x.calleA == given->id ? x.calleB : x.calleB == given->id ? x.calleA : 0;
      if (other == 0) continue;
      const int32_t idx = nom_.IndiceCalle(other);
      if (idx < 0) continue;
      const TCalleN& o = nom_.calles[static_cast<size_t>(idx)];
      const std::string okey = lugares::Clave(o.nombre);
      if (okey.compare(0, key.size(), key) != 0) continue;
      TGeoCode g;
      LlenaCalle(*given, g);
      g.calleCruce = o.nombre;
      g.punto = x.punto;
      g.numero = -1;
      rows.emplace_back(okey, g);
      if (okey.size() > key.size()) {
        const std::string next = lugares::PrimerCaracter(okey, key.size());
        if (std::string(allowed.c_str()).find(next) == std::string::npos) allowed << next.c_str();
      }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    r.total = static_cast<int32_t>(rows.size());
    for (auto& row : rows) found.push_back(row.second);
  } else {
    for (int32_t k : r.indices) {
      TGeoCode g;
      if (what == kCiudad) LlenaCiudad(nom_.ciudades[static_cast<size_t>(k)], g);
      if (what == kCalle) LlenaCalle(nom_.calles[static_cast<size_t>(k)], g);
      if (what == kPOI) LlenaPOI(k, g);
      found.push_back(g);
    }
    allowed = r.permitidos.c_str();
  }
  for (auto& g : found) Mide(query, g);
  const int32_t total = r.total;
  const bool placeholder = total > count;
  const int32_t shown = placeholder ? count - 1 : std::min<int32_t>(total, count);
  for (int32_t i = 0; i < shown && i < static_cast<int32_t>(found.size()); i++)
    places.Add(new TGeoCode(found[static_cast<size_t>(i)]));
  if (placeholder) {
    auto* more = new TGeoCode(query);
    if (what == kCiudad) more->ciudad = "...";
    if (what == kCalle) more->calle = "...";
    if (what == kCruce) more->calleCruce = "...";
    if (what == kPOI) more->nombre = "...";
    places.Add(more);
  }
  return total;
}

bool TLugares::ReCalcula_Coord_Geocode(TGeoCode& place) {
  // A place that is a point of its own (a point of interest, a waypoint, a saved destination,
  // a point picked or typed) stays where it is, its address texts filled in around it: the
  // street's middle or a house number's share of it may lie hundreds of metres away (a stop
  // at the wrong junction). An address (kind 1, or no kind) takes its point from its street,
  // its number or its crossing.
  const TPuntoCoord propio = place.punto;
  const bool tienePunto = place.tipo > 1 && std::isfinite(propio.x) && std::isfinite(propio.y) &&
                          std::fabs(propio.x) <= 180 && std::fabs(propio.y) <= 90 && !propio.EsNinguno();
  const bool ok = ReCalculaDireccion(place);
  if (tienePunto) place.punto = propio;
  return ok;
}

bool TLugares::ReCalculaDireccion(TGeoCode& place) {
  if (!cargado_) return false;
  const std::string cityKey = lugares::Clave(place.ciudad);
  const TCiudadN* city = place.idCiudad ? nom_.Ciudad(place.idCiudad) : nullptr;
  if (!city && !cityKey.empty())
    for (const auto& c : nom_.ciudades)
      if (lugares::Clave(c.nombre) == cityKey) {
        city = &c;
        break;
      }
  if (!place.calle.IsEmpty() && city) {
    const std::string key = lugares::Clave(place.calle);
    for (const TCalleN& c : nom_.calles) {
      if (c.ciudad != city->id || lugares::Clave(c.nombre) != key) continue;
      const int32_t number = place.numero;
      const DString cross = place.calleCruce;
      const DString name = place.nombre;
      const int32_t kind = place.tipo;
      LlenaCalle(c, place);
      place.nombre = name;
      place.tipo = kind ? kind : 1;
      place.numero = number;
      if (!cross.IsEmpty() && cross != "*" && cross != "...") {
        for (const TCruceN& x : nom_.cruces) {
          const int32_t other = x.calleA == c.id ? x.calleB : x.calleB == c.id ? x.calleA : 0;
          const int32_t idx = other ? nom_.IndiceCalle(other) : -1;
          if (idx >= 0 && lugares::Clave(nom_.calles[static_cast<size_t>(idx)].nombre) == lugares::Clave(cross)) {
            place.calleCruce = cross;
            place.punto = x.punto;
            return true;
          }
        }
      }
      if (number >= 0 && c.numeroInicio >= 0 && c.numeroFin != c.numeroInicio) {
        // The point at the number's share of the street's length.
        double f = static_cast<double>(number - c.numeroInicio) / (c.numeroFin - c.numeroInicio);
        f = f < 0 ? 0 : f > 1 ? 1 : f;
        double total = 0;
        std::vector<double> seg;
        for (size_t i = 1; i < c.puntos.size(); i++) {
          seg.push_back(DistanciaMetros(c.puntos[i - 1], c.puntos[i]));
          total += seg.back();
        }
        double want = f * total;
        for (size_t i = 1; i < c.puntos.size(); i++) {
          if (want <= seg[i - 1] || i + 1 == c.puntos.size()) {
            const double t = seg[i - 1] > 0 ? std::min(want / seg[i - 1], 1.0) : 0;
            place.punto = TPuntoCoord(c.puntos[i - 1].x + t * (c.puntos[i].x - c.puntos[i - 1].x),
                                      c.puntos[i - 1].y + t * (c.puntos[i].y - c.puntos[i - 1].y));
            break;
          }
          want -= seg[i - 1];
        }
      }
      return true;
    }
    return false;
  }
  if (city) {
    const DString name = place.nombre;
    const int32_t kind = place.tipo;
    LlenaCiudad(*city, place);
    place.nombre = name;
    place.tipo = kind ? kind : 1;
    return true;
  }
  // A place known only by its point keeps it.
  return std::isfinite(place.punto.x) && std::isfinite(place.punto.y) && std::fabs(place.punto.x) <= 180 &&
         std::fabs(place.punto.y) <= 90 && !place.punto.EsNinguno() && (place.tipo != 0 || !place.nombre.IsEmpty());
}

bool TLugares::Coords_a_Geocode(const TPuntoCoord& point, TGeoCode& place) const {
  if (!cargado_) return false;
  double d = 0, f = 0;
  const int32_t s = nom_.CalleCercana(point, kRadioCalle, &d, &f);
  if (s >= 0) {
    const TCalleN& c = nom_.calles[static_cast<size_t>(s)];
    LlenaCalle(c, place);
    place.punto = point;
    place.numero = -1;
    if (c.numeroInicio >= 0 && c.numeroFin >= 0) {
      const int32_t a = c.numeroInicio, b = c.numeroFin;
      const double raw = a + f * (b - a);
      // Keep the side of the street: the parity of the first number.
      int32_t n = a + 2 * static_cast<int32_t>(std::lround((raw - a) / 2.0));
      n = std::max(std::min(a, b), std::min(std::max(a, b), n));
      place.numero = n;
    }
    return true;
  }
  const TCiudadN* best = nullptr;
  double bestD = kRadioCiudad;
  if (std::isfinite(point.x) && std::isfinite(point.y) && std::fabs(point.x) <= 180 && std::fabs(point.y) <= 90)
    for (const auto& c : nom_.ciudades) {
      const double dc = DistanciaMetros(point, c.centro);
      if (dc <= bestD) {
        bestD = dc;
        best = &c;
      }
    }
  if (!best) return false;
  LlenaCiudad(*best, place);
  place.calle = DString();
  place.numero = -1;
  place.punto = point;
  return true;
}

bool TLugares::GetGeocode(TGeoCode& place, int32_t kind) {
  if (fallaGeocode.count(kind)) return false;
  switch (kind) {
    case 0: {
      TPuntoCoord p;
      if (!motor_.GetPosicionActual(p)) return false;
      place.Reset();
      Coords_a_Geocode(p, place);
      place.tipo = 2;
      place.punto = p;
      return true;
    }
    case 4: {
      // The destination of the trip in progress first: the history's top may be a place the
      // user looked at since.
      if (DestinoViaje(place)) return true;
      TListaGeoCodes& h = Lista(2);
      if (h.Count() == 0 || !h.At(0)) return false;
      place = *h.At(0);
      return true;
    }
    case 5: {
      const TGeoCode* home = Casa();
      if (!home) return false;
      place = *home;
      return true;
    }
    case 6: {
      TPuntoCoord p = centroVista;
      if (TVisor_VelmoraTarvo* visor = motor_.Visor()) {
        p = visor->GetCentroVista();
      } else if (!centroVistaFijado) {
        const TGeoCode* home = Casa();
        if (home) p = home->punto;
        else if (!nom_.ciudades.empty()) p = nom_.ciudades.front().centro;
        else return false;
      }
      place.Reset();
      Coords_a_Geocode(p, place);
      place.tipo = 2;
      place.punto = p;
      return true;
    }
    default:
      return false;
  }
}

bool TLugares::GetProximityPOIS(int32_t kind, int32_t category, int32_t, TGeoCode& place, const DString& source,
                                VectorP<TElementoGPS>& elements, VectorP<TGeoCode>& places) {
  if (!cargado_) return false;
  if (kind == 20 || kind == 52) {
    TElementoGPS* root = RaizCategorias(source);
    if (!root) return false;
    elements.Add(root);
    return true;
  }
  if (kind != 4) return false;
  const int32_t f = Fuente(source);
  if (f < 0) return false;
  const std::set<int32_t> wanted = CategoriasBajo(f, category);
  if (wanted.empty()) return false;
  const TPuntoCoord centre = place.punto;
  std::vector<std::pair<double, int32_t>> near;
  for (int32_t k : nom_.POIsCerca(centre, kRadioPOIs)) {
    const TPOIN& p = nom_.pois[static_cast<size_t>(k)];
    if (p.fuente != f || !wanted.count(p.categoria)) continue;
    const double d = DistanciaMetros(centre, p.punto);
    if (d <= kRadioPOIs) near.emplace_back(d, k);
  }
  std::stable_sort(near.begin(), near.end());
  for (const auto& n : near) {
    auto* g = new TGeoCode();
    LlenaPOI(n.second, *g);
    Mide(place, *g);
    places.Add(g);
  }
  return true;
}

// ---- Countries --------------------------------------------------------------------------------

std::u16string TLugares::GetCountryMapKeyboard() const {
  // Letters with the accented capitals of the country's names, then the digits.
  std::string accents;
  auto collect = [&](const DString& name) {
    const std::string key = lugares::Clave(name);
    for (size_t i = 0; i < key.size();) {
      const std::string ch = lugares::PrimerCaracter(key, i);
      if (ch.size() > 1 && accents.find(ch) == std::string::npos) accents += ch;
      i += ch.size();
    }
  };
  for (const auto& c : nom_.ciudades)
    if (paisActual_ == 0 || c.pais == paisActual_) collect(c.nombre);
  for (const auto& c : nom_.calles) {
    const TCiudadN* city = nom_.Ciudad(c.ciudad);
    if (paisActual_ == 0 || (city && city->pais == paisActual_)) collect(c.nombre);
  }
  // One letter view for each keyboard type (alphabetical, QWERTY, AZERTY): the keyboard keeps
  // the one its configuration asks for.
  const std::string text = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ" + accents + "|@QWERTYUIOP ASDFGHJKL ZXCVBNM" + accents +
                           "|@AZERTYUIOP QSDFGHJKLM WXCVBN" + accents + "|#1234567890";
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const int used = Utf8DecodeChar(text.data() + i, static_cast<int>(text.size() - i), &cp);
    if (used <= 0) break;
    i += static_cast<size_t>(used);
    if (cp < 0x10000) out += static_cast<char16_t>(cp);
  }
  return out;
}

void TLugares::GetCountryList(VectorS<DString>& names, int32_t& current) const {
  names.Clear(true);
  current = -1;
  for (size_t i = 0; i < nom_.paises.size(); i++) {
    names.Add(nom_.paises[i].nombre);
    if (nom_.paises[i].id == paisActual_) current = static_cast<int32_t>(i);
  }
}

bool TLugares::SetDefaultCountry(const char* name) {
  for (const auto& p : nom_.paises)
    if (name && p.nombre == name) {
      if (p.mapa.IsEmpty()) return false;  // no map to search in
      paisActual_ = p.id;
      return true;
    }
  return false;
}

// ---- Lists ------------------------------------------------------------------------------------

void TLugares::CargaListas() {
  if (listasCargadas_) return;
  listasCargadas_ = true;
  struct {
    TArchivoLista* archivo;
    TListaGeoCodes* lista;
    const TListaGeoCodes* semillas;
  } all[] = {{&archivoDestinos_, &destinos_, &datos_.semillaDestinos},
             {&archivoItinerario_, &itinerario_, &datos_.semillaItinerario},
             {&archivoHistoria_, &historia_, &datos_.semillaHistoria}};
  for (auto& a : all) {
    DString error;
    if (!a.archivo->Carga(*a.lista, *a.semillas, error))
      motor_.Log((DString("Place list broken, starting empty: ") << error).c_str(), true);
  }
  if (destinos_.IndiceHome() < 0)
    if (const TGeoCode* home = motor_.Pueblo().Casa()) destinos_.Anyade_Home(*home);
}

TListaGeoCodes& TLugares::Lista(int32_t kind) {
  CargaListas();
  return kind == 1 ? itinerario_ : kind == 2 ? historia_ : destinos_;
}

bool TLugares::Guarda(int32_t kind, DString& error) {
  CargaListas();
  if (!fallaGuardar.IsEmpty()) {
    error = fallaGuardar;
    fallaGuardar = DString();
    return false;
  }
  TArchivoLista& file = kind == 1 ? archivoItinerario_ : kind == 2 ? archivoHistoria_ : archivoDestinos_;
  return file.Guarda(Lista(kind), error);
}

const TGeoCode* TLugares::Casa() {
  TListaGeoCodes& d = Lista(0);
  const int32_t i = d.IndiceHome();
  if (i < 0) return nullptr;
  casaCache_ = *d.At(i);
  return &casaCache_;
}

bool TLugares::SetHomePosition(const TGeoCode& place, bool, DString& error) {
  Lista(0).Anyade_Home(place);
  // The flag asks to store; home is stored at once either way.
  return Guarda(0, error);
}

void TLugares::AnyadeHistoria(const TGeoCode& place) {
  TListaGeoCodes& h = Lista(2);
  // One row per place: the same place reached as an itinerary's stop, a search's answer or a
  // history row differs only in its kind, which is no other place.
  for (int32_t i = h.Count() - 1; i >= 0; i--) {
    if (!h.At(i)) continue;
    TGeoCode same = *h.At(i);
    same.tipo = place.tipo;
    if (same == place) h.RemoveAndDelete(i);
  }
  h.Add(new TGeoCode(place), 0);
  while (h.Count() > kMaxHistoria) h.RemoveAndDelete(h.Count() - 1);
  DString error;
  if (!Guarda(2, error)) motor_.Log((DString("History not saved: ") << error).c_str(), true);
}

bool TLugares::RefreshItinerary(int32_t kind, DString& error, bool start) {
  if (!fallaRefresh.IsEmpty()) {
    error = fallaRefresh;
    fallaRefresh = DString();
    return false;
  }
  TListaGeoCodes& list = Lista(kind);
  TPuntoCoord from;
  bool haveFrom = motor_.GetPosicionActual(from);
  std::vector<TRouter::TTramo> whole;
  int32_t leg = 0;
  for (int32_t i = 0; i < list.Count(); i++) {
    TGeoCode* g = list.At(i);
    if (!g) continue;
    g->estadoRuta = -2;
    g->distancia = -1;
    g->segundos = -1;
    // A stop the trip has reached is no leg of it any more: the way starts at the position.
    if (g->alcanzada) {
      g->estadoRuta = -3;
      continue;
    }
    if (!router_.DentroDelMapa(g->punto)) continue;
    if (!haveFrom) {
      // Without a position the first stop inside the map starts the itinerary.
      from = g->punto;
      haveFrom = true;
      g->estadoRuta = leg++;
      g->distancia = 0;
      g->segundos = 0;
      continue;
    }
    const TRouter::TCamino c = router_.Calcula(from, g->punto);
    g->estadoRuta = c.estado == 0 ? leg++ : c.estado;
    g->distancia = c.metros;
    g->segundos = c.estado == 0 ? c.segundos : -1;
    if (c.estado == 0) {
      for (size_t k = whole.empty() ? 0 : 1; k < c.puntos.size(); k++) whole.push_back(c.puntos[k]);
      from = g->punto;
    }
  }
  if (start) {
    if (!whole.empty()) {
      ruta_.reset(new TRuta("Itinerary"));
      std::vector<TPuntoTrack> pts;
      for (const auto& t : whole) pts.push_back({t.punto, 0, 0});
      ruta_->SetPuntos(std::move(pts));
    }
    for (int32_t i = list.Count() - 1; i >= 0; i--)
      if (list.At(i) && list.At(i)->estadoRuta >= 0) {
        AnyadeHistoria(*list.At(i));
        break;
      }
  }
  return true;
}

// ---- Simulation -------------------------------------------------------------------------------

bool TLugares::Simulate(const TGeoCode& start, const TGeoCode& end) {
  if (!cargado_) return false;
  // An end of kind 0 is wherever the position is when the drive is asked for.
  auto where = [this](const TGeoCode& place) {
    TPuntoCoord point = place.punto;
    if (place.tipo == 0) motor_.GetPosicionActual(point);
    return point;
  };
  const TPuntoCoord desde = where(start);
  TGeoCode destino = end;
  destino.punto = where(end);
  const TRouter::TCamino c = router_.Calcula(desde, destino.punto);
  // Remembered first, so the simulator page offers the same ends after a restart.
  TListaGeoCodes ends;
  ends.Anyade(start);
  ends.Anyade(end);
  DString error;
  if (!archivoSimulacion_.Guarda(ends, error)) motor_.Log((DString("Simulation ends not saved: ") << error).c_str(), true);
  TVisor_VelmoraTarvo* visor = motor_.Visor();
  // A drive that cannot be made leaves whatever runs as it is.
  if (c.estado != 0 || !visor) return false;
  // The drive is a navigation from the start to the end: it replaces the one in force (or
  // the drive before), so the banner, the guidance fields and the route drawn are all the
  // simulated way's, and stopping the navigation stops its guidance and its line.
  const bool sustituye = nav_.activa_;
  const DString anterior = sustituye ? nav_.Destino().A_StrCurt() : DString();
  DString mensaje;
  if (!CalculaNavegacion(desde, {destino}, true, mensaje)) {
    TEngineJournal::Global().Addf("simulation refused: %s", mensaje.c_str());
    return false;
  }
  if (sustituye) TEngineJournal::Global().Addf("navigation: the simulated drive replaces the one to \"%s\"", anterior.c_str());
  // A simulated drive is no trip of the user's: the one it replaces ends here.
  if (nav_.delUsuario_) TerminaViaje();
  nav_.delUsuario_ = nav_.itinerario_ = false;
  ruta_.reset(new TRuta("Simulation"));
  std::vector<TPuntoTrack> pts;
  for (const auto& t : c.puntos) pts.push_back({t.punto, 0, 0});
  ruta_->SetPuntos(std::move(pts));
  motor_.SetNavegacionActivada(true);
  visor->IniciaSimulacion();
  visor->AvisaCambioRuta();
  AnyadeHistoria(end);
  return true;
}

bool TLugares::GetLastSimulateGeocodes(TGeoCode& start, TGeoCode& end) {
  TListaGeoCodes ends, none;
  DString error;
  if (!archivoSimulacion_.Carga(ends, none, error) || ends.Count() != 2) return false;
  start = *ends.At(0);
  end = *ends.At(1);
  return true;
}

bool TLugares::PasoSimulacion() {
  // The viewer's simulation runs on the beat; a step here is that same step.
  TVisor_VelmoraTarvo* visor = motor_.Visor();
  if (!visor) return false;
  visor->Pulso();
  return visor->SimulacionIniciada();
}
