/*
 * Loads a town from town.json, track.json and route.json into lookup tables and a tree of map
 * elements, and finds the street nearest to a coordinate. Carga fills the tables first, then hangs
 * folders, points, the track and the route under one root; a failure at any step leaves the town
 * empty. Folders named by language stay in a shared list that TraduceNombres works through on each
 * call. Coords_a_Geocode needs only the street, city and country tables, so Carga can already use
 * it for the home place.
 */
#include "engine/Town.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/JsonReader.h"
#include "engine/Languages.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;
constexpr double kMetrosPorGrado = 6371000.0 * kRad;
constexpr int32_t kIconoFoto = 35;  // the photo frame of the element icons

// Local metres around a reference latitude (east, north).
struct TXY {
  double x, y;
};
// Flat projection with ref at (0, 0). A degree of longitude shrinks with the cosine of the
// latitude: at 60 degrees it counts about 55,600 m, against 111,195 m for a degree of latitude.
TXY Local(const TPuntoCoord& p, const TPuntoCoord& ref) {
  return {(p.x - ref.x) * kMetrosPorGrado * std::cos(ref.y * kRad), (p.y - ref.y) * kMetrosPorGrado};
}

bool LeePunto(TJsonReader& r, const TJson& obj, const char* key, TPuntoCoord& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return r.Fail(obj, std::string("missing \"") + key + "\"");
  if (!r.Point(*it, out.x, out.y)) return r.Fail(obj, std::string("\"") + key + "\" must be [longitude, latitude]");
  return true;
}

}  // namespace

TPueblo::TPueblo() = default;
TPueblo::~TPueblo() = default;

// The raw pointers are dropped together with the trees they lead into, including those in
// adjuntos_ and nombresIdioma_: an entry left behind would make TraduceNombres read a folder that
// is gone.
void TPueblo::Vacia() {
  paises_.clear();
  ciudades_.clear();
  calles_.clear();
  cruces_.clear();
  categorias_.clear();
  adjuntos_.clear();
  fotos_.reset();
  raiz_.reset();
  balizas_ = pois_ = nullptr;
  carpetaTracks_ = carpetaRutas_ = nullptr;
  track_ = nullptr;
  ruta_ = nullptr;
  casa_ = TGeoCode();
  tieneCasa_ = false;
  nombresIdioma_.clear();
}

// The pointer leads into the vector, so it holds only until the vector next grows or is cleared.
// Carga uses these lookups to refuse duplicate ids and to check references.
const TCiudad* TPueblo::Ciudad(int32_t id) const {
  for (const auto& c : ciudades_)
    if (c.id == id) return &c;
  return nullptr;
}

const TPais* TPueblo::Pais(int32_t id) const {
  for (const auto& p : paises_)
    if (p.id == id) return &p;
  return nullptr;
}

const TCalle* TPueblo::Calle(int32_t id) const {
  for (const auto& c : calles_)
    if (c.id == id) return &c;
  return nullptr;
}

// A folder is renamed only while its name still equals dado, the last name given here, so dado has
// to follow each new name or the next call would skip the folder. A skipped folder keeps its entry
// and is translated again if it gets that name back.
void TPueblo::TraduceNombres() {
  for (TNombreIdioma& n : nombresIdioma_) {
    // A folder deleted or renamed since is the user's now.
    if (n.carpeta->EstaMuerto() || n.carpeta->GetNombre() != n.dado) continue;
    n.dado = TIdiomas::TextoActual(n.grupo, n.texto, n.dado.c_str());
    n.carpeta->SetNombre(n.dado.c_str());
  }
  // A point of interest names its category as the catalogue does, in the language in force.
  std::vector<TElementoGPS*> stack;
  if (pois_ && !pois_->EstaMuerto()) stack.push_back(pois_);
  // Walks the subtree with its own stack instead of recursion. Children are pushed before the type
  // test, so points inside category folders are reached.
  while (!stack.empty()) {
    TElementoGPS* e = stack.back();
    stack.pop_back();
    for (int32_t i = 0; i < e->NumHijos(); i++) stack.push_back(e->Hijo(i));
    auto* poi = e->GetTipo() == TElementoGPS::kTipoPOI ? dynamic_cast<TElementoPunto*>(e) : nullptr;
    if (!poi) continue;
    for (const TCategoriaPOI& c : categorias_)
      if (c.id == poi->GetCategoria()) poi->SetCategoria(c.id, NombreCategoria(c).c_str());
  }
}

DString TPueblo::NombreCategoria(const TCategoriaPOI& c) { return TIdiomas::TextoClave(c.texto, c.nombre.c_str()); }

// The present name is stored as dado, so TraduceNombres accepts the folder at once. The folder
// must live until Vacia clears the list, since later calls dereference it.
void TPueblo::NombraPorIdioma(TElementoGPS* carpeta, char grupo, int32_t texto) {
  nombresIdioma_.push_back({carpeta, grupo, texto, carpeta->GetNombre()});
  TraduceNombres();
}

// The old town goes first, so element pointers taken from it are void even when the new load
// fails. Each table is read after the ones it refers to: cities check countries, streets check
// cities, intersections check streets and points of interest check categories.
bool TPueblo::Carga(const TStringNomFitx& folder, DString& error) {
  Vacia();
  TJsonReader r;
  // Copies the message, then empties the half-built town. It reports the errors of r alone, so the
  // track and route parts below, which have their own readers, return without it.
  auto fail = [&]() {
    error = r.Error();
    Vacia();
    return false;
  };
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder, "town.json");
  if (!r.Load(path)) return fail();
  const TJson& root = r.Root();
  if (!root.is_object()) return (r.Fail(root, "the town is one object"), fail());

  const TJson* list = r.Array(root, "countries");
  if (!list) return fail();
  for (const TJson& e : *list) {
    TPais p;
    if (!e.is_object()) return (r.Fail(*list, "every country is an object"), fail());
    if (!r.Int(e, "id", p.id) || !r.Text(e, "name", p.nombre) || !r.Text(e, "map", p.mapa, false)) return fail();
    if (Pais(p.id)) return (r.Fail(e, "country " + std::to_string(p.id) + " is listed twice"), fail());
    paises_.push_back(p);
  }
  if (!(list = r.Array(root, "cities"))) return fail();
  for (const TJson& e : *list) {
    TCiudad c;
    if (!e.is_object()) return (r.Fail(*list, "every city is an object"), fail());
    if (!r.Int(e, "id", c.id) || !r.Text(e, "name", c.nombre) || !r.Int(e, "country", c.pais) ||
        !LeePunto(r, e, "centre", c.centro))
      return fail();
    if (!Pais(c.pais)) return (r.Fail(e, "city " + std::to_string(c.id) + ": unknown country"), fail());
    if (Ciudad(c.id)) return (r.Fail(e, "city " + std::to_string(c.id) + " is listed twice"), fail());
    ciudades_.push_back(c);
  }
  if (!(list = r.Array(root, "streets"))) return fail();
  for (const TJson& e : *list) {
    TCalle c;
    if (!e.is_object()) return (r.Fail(*list, "every street is an object"), fail());
    if (!r.Int(e, "id", c.id) || !r.Text(e, "name", c.nombre) || !r.Int(e, "city", c.ciudad) ||
        !r.Int(e, "class", c.clase, false))
      return fail();
    if (!Ciudad(c.ciudad)) return (r.Fail(e, "street " + std::to_string(c.id) + ": unknown city"), fail());
    if (Calle(c.id)) return (r.Fail(e, "street " + std::to_string(c.id) + " is listed twice"), fail());
    const TJson* pts = r.Array(e, "points");
    if (!pts) return fail();
    for (const TJson& p : *pts) {
      TPuntoCoord q;
      if (!r.Point(p, q.x, q.y)) return (r.Fail(e, "street points must be [longitude, latitude]"), fail());
      c.puntos.push_back(q);
    }
    if (c.puntos.size() < 2) return (r.Fail(e, "a street needs two points or more"), fail());
    if (const TJson* nums = r.Array(e, "numbers", false)) {
      // The range is checked on 64-bit values before the narrowing below, so a huge number is
      // refused instead of being cut down. The first number may be the larger one: [99, 1] is
      // accepted.
      if (nums->size() != 2 || !(*nums)[0].is_number_integer() || !(*nums)[1].is_number_integer() ||
          (*nums)[0].get<int64_t>() < 0 || (*nums)[1].get<int64_t>() < 0 || (*nums)[0].get<int64_t>() > 100000 ||
          (*nums)[1].get<int64_t>() > 100000)
        return (r.Fail(e, "\"numbers\" must be [first, last] house numbers"), fail());
      c.numeroInicio = (*nums)[0].get<int32_t>();
      c.numeroFin = (*nums)[1].get<int32_t>();
    } else if (!r.Error().IsEmpty()) {
      // Array returns null both for an absent optional list and for a faulty one; only the second
      // leaves an error text.
      return fail();
    }
    calles_.push_back(std::move(c));
  }
  if ((list = r.Array(root, "intersections", false))) {
    for (const TJson& e : *list) {
      TCruce x;
      const TJson* s = e.is_object() ? r.Array(e, "streets") : nullptr;
      if (!s || s->size() != 2 || !(*s)[0].is_number_integer() || !(*s)[1].is_number_integer())
        return (r.Fail(e.is_object() ? e : *list, "an intersection names two streets"), fail());
      x.calleA = (*s)[0].get<int32_t>();
      x.calleB = (*s)[1].get<int32_t>();
      if (!Calle(x.calleA) || !Calle(x.calleB)) return (r.Fail(e, "an intersection names an unknown street"), fail());
      if (!LeePunto(r, e, "point", x.punto)) return fail();
      cruces_.push_back(x);
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }

  raiz_.reset(new TElementoGPS(TElementoGPS::kTipoCarpeta, "Demo town"));
  raiz_->SetIcono(1);
  balizas_ = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Waypoints");
  pois_ = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Points of interest");
  auto* tracks = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Tracks");
  auto* routes = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Routes");
  for (TElementoGPS* f : {balizas_, pois_, tracks, routes}) {
    f->SetIcono(1);
    raiz_->AnyadeHijo(f);
  }
  carpetaTracks_ = tracks;
  carpetaRutas_ = routes;
  nombresIdioma_ = {{raiz_.get(), 'H', 1606, raiz_->GetNombre()},
                    {balizas_, 'H', 1507, balizas_->GetNombre()},
                    {pois_, 'E', 223, pois_->GetNombre()},
                    {tracks, 'H', 1607, tracks->GetNombre()},
                    {routes, 'H', 1608, routes->GetNombre()}};
  TraduceNombres();

  if (!(list = r.Array(root, "categories"))) return fail();
  for (const TJson& e : *list) {
    TCategoriaPOI c;
    if (!e.is_object()) return (r.Fail(*list, "every category is an object"), fail());
    if (!r.Int(e, "id", c.id) || !r.Text(e, "name", c.nombre) || !r.Int(e, "icon", c.icono, false) ||
        !r.Text(e, "text", c.texto, false))
      return fail();
    // The key is checked here because the entry made below splits it without further tests: "H12"
    // becomes group 'H' and number 12.
    if (!c.texto.IsEmpty() && !TIdiomas::EsClave(c.texto.c_str()))
      return (r.Fail(e, "\"text\" names a language text, a capital letter and its number (\"H12\")"), fail());
    for (const auto& other : categorias_)
      if (other.id == c.id) return (r.Fail(e, "category " + std::to_string(c.id) + " is listed twice"), fail());
    categorias_.push_back(c);
    // One folder is added per table entry in the same pass, so child i of pois_ belongs to
    // categorias_[i]; the points of interest below rely on this.
    auto* folder = new TElementoGPS(TElementoGPS::kTipoCategoria, c.nombre.c_str());
    folder->SetIcono(c.icono);
    pois_->AnyadeHijo(folder);
    // The program's own categories are named in the language in force.
    if (!c.texto.IsEmpty())
      nombresIdioma_.push_back({folder, c.texto[0], static_cast<int32_t>(std::strtol(c.texto.c_str() + 1, nullptr, 10)),
                                c.nombre});
  }
  if (!(list = r.Array(root, "pois"))) return fail();
  for (const TJson& e : *list) {
    if (!e.is_object()) return (r.Fail(*list, "every point of interest is an object"), fail());
    DString name, description;
    int32_t category = 0;
    TPuntoCoord p;
    if (!r.Text(e, "name", name) || !r.Int(e, "category", category) || !LeePunto(r, e, "point", p) ||
        !r.Text(e, "description", description, false))
      return fail();
    int32_t index = -1;
    // Turns the category id into a position. With categories 7 and 3 listed in that order, a point
    // of category 3 gets index 1 and goes into the second folder.
    for (size_t i = 0; i < categorias_.size(); i++)
      if (categorias_[i].id == category) index = static_cast<int32_t>(i);
    if (index < 0) return (r.Fail(e, "unknown category " + std::to_string(category)), fail());
    auto* poi = new TElementoPunto(TElementoGPS::kTipoPOI, name.c_str(), p);
    poi->SetDescripcion(description.c_str());
    poi->SetCategoria(category, NombreCategoria(categorias_[static_cast<size_t>(index)]).c_str());
    poi->SetIcono(categorias_[static_cast<size_t>(index)].icono);
    pois_->Hijo(index)->AnyadeHijo(poi);
  }
  if ((list = r.Array(root, "waypoints", false))) {
    for (const TJson& e : *list) {
      if (!e.is_object()) return (r.Fail(*list, "every waypoint is an object"), fail());
      DString name, description;
      double altitude = 0;
      TPuntoCoord p;
      if (!r.Text(e, "name", name) || !LeePunto(r, e, "point", p) || !r.Num(e, "altitude", altitude, false) ||
          !r.Text(e, "description", description, false))
        return fail();
      auto* w = new TElementoPunto(TElementoGPS::kTipoBaliza, name.c_str(), p, altitude);
      w->SetDescripcion(description.c_str());
      w->Activa();  // shown on the map from the start
      // Added to the tree before the attachments are read, so a bad attachment does not leave a
      // loose element behind when the load is given up.
      balizas_->AnyadeHijo(w);
      if (const TJson* files = r.Array(e, "attachments", false)) {
        for (const TJson& a : *files) {
          if (!a.is_object()) return (r.Fail(*files, "every attachment is an object"), fail());
          TAdjuntoPueblo adjunto;
          DString file;
          if (!r.Text(a, "file", file) || !r.Text(a, "text", adjunto.texto, false) || !r.Int(a, "type", adjunto.tipo))
            return fail();
          if (adjunto.tipo != 1 && adjunto.tipo != 2 && adjunto.tipo != 3 && adjunto.tipo != 100)
            return (r.Fail(a, "an attachment's type is 1, 2, 3 or 100"), fail());
          // The empty test comes first because file[0] needs a character. Two dots are refused
          // anywhere in the name: "a..b.jpg" fails, "img/a.jpg" passes.
          if (file.IsEmpty() || std::string(file.c_str()).find("..") != std::string::npos || file[0] == '/' ||
              file[0] == '\\')
            return (r.Fail(a, "an attachment is a file name inside the data folder"), fail());
          adjunto.baliza = w;
          adjunto.archivo.Set_Path_y_Fitx(folder, file.c_str());
          adjuntos_.push_back(adjunto);
        }
      } else if (!r.Error().IsEmpty()) {
        return fail();
      }
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  fotos_.reset(new TElementoGPS(TElementoGPS::kTipoCarpeta, "Photos"));
  fotos_->SetIcono(1);
  nombresIdioma_.push_back({fotos_.get(), 'H', 1484, fotos_->GetNombre()});
  for (const TAdjuntoPueblo& a : adjuntos_) {
    if (a.tipo != 2) continue;
    const DString name = a.texto.IsEmpty() ? DString(a.archivo.nom_fitx_ext()) : a.texto;
    auto* photo = new TElementoPunto(TElementoGPS::kTipoGenerico, name.c_str(), a.baliza->GetPunto());
    photo->SetDescripcion(a.baliza->GetNombre().c_str());
    photo->SetIcono(kIconoFoto);
    photo->SetCampos({kCampoNombre, kCampoDescripcion});
    fotos_->AnyadeHijo(photo);
  }
  // The category folders and the photo folder joined the list after the first pass. Folders
  // already translated match their updated dado and go through again.
  TraduceNombres();
  if (const TJson* home = r.Object(root, "home", false)) {
    if (!r.Text(*home, "name", casa_.nombre) || !LeePunto(r, *home, "point", casa_.punto)) return fail();
    casa_.tipo = 5;
    TGeoCode named;
    // Looked up into a separate object so that the name and type set above survive. The home is
    // kept even when no street is near enough, then without these address fields.
    if (Coords_a_Geocode(casa_.punto, named)) {
      casa_.pais = named.pais;
      casa_.ciudad = named.ciudad;
      casa_.calle = named.calle;
      casa_.numero = named.numero;
    }
    tieneCasa_ = true;
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }

  // The recorded track.
  TJsonReader t;
  path.Set_Path_y_Fitx(folder, "track.json");
  if (!t.Load(path)) return (error = t.Error(), Vacia(), false);
  {
    DString name;
    const TJson* pts = t.Root().is_object() ? t.Array(t.Root(), "points") : nullptr;
    if (!t.Root().is_object()) t.Fail(t.Root(), "the track is one object");
    if (!pts || !t.Text(t.Root(), "name", name)) return (error = t.Error(), Vacia(), false);
    std::vector<TPuntoTrack> points;
    for (const TJson& e : *pts) {
      TPuntoTrack p;
      // An entry that is not an object ends the test before any reader call and leaves the error
      // empty; the fixed text covers that case.
      if (!e.is_object() || !LeePunto(t, e, "p", p.punto) || !t.Num(e, "alt", p.altitud) || !t.Num(e, "t", p.tiempo))
        return (error = t.Error().IsEmpty() ? DString("track.json: bad point") : t.Error(), Vacia(), false);
      if (!points.empty() && p.tiempo < points.back().tiempo)
        return (t.Fail(e, "track times must not go back"), error = t.Error(), Vacia(), false);
      points.push_back(p);
    }
    track_ = new TTrack(name.c_str());
    track_->SetIcono(17);
    track_->SetPuntos(std::move(points));
    track_->Activa();  // shown on the map from the start
    tracks->AnyadeHijo(track_);
  }

  // The route with its manoeuvres.
  TJsonReader u;
  path.Set_Path_y_Fitx(folder, "route.json");
  if (!u.Load(path)) return (error = u.Error(), Vacia(), false);
  {
    DString name;
    const TJson* pts = u.Root().is_object() ? u.Array(u.Root(), "points") : nullptr;
    if (!u.Root().is_object()) u.Fail(u.Root(), "the route is one object");
    const TJson* man = pts ? u.Array(u.Root(), "manoeuvres") : nullptr;
    if (!pts || !man || !u.Text(u.Root(), "name", name)) return (error = u.Error(), Vacia(), false);
    std::vector<TPuntoTrack> points;
    for (const TJson& p : *pts) {
      TPuntoTrack q;
      if (!u.Point(p, q.punto.x, q.punto.y))
        return (u.Fail(u.Root(), "route points must be [longitude, latitude]"), error = u.Error(), Vacia(), false);
      points.push_back(q);
    }
    std::vector<TManiobra> manoeuvres;
    for (const TJson& e : *man) {
      TManiobra m;
      if (!e.is_object() || !u.Int(e, "at", m.indicePunto) || !u.Int(e, "kind", m.tipo) || !u.Text(e, "text", m.texto) ||
          !u.Text(e, "street", m.calle, false))
        return (error = u.Error().IsEmpty() ? DString("route.json: bad manoeuvre") : u.Error(), Vacia(), false);
      // The index counts from 0: with 5 points, 0 to 4 are valid. The points are therefore read
      // before the manoeuvres.
      if (m.indicePunto < 0 || m.indicePunto >= static_cast<int32_t>(points.size()))
        return (u.Fail(e, "a manoeuvre lies beyond the route's points"), error = u.Error(), Vacia(), false);
      manoeuvres.push_back(m);
    }
    ruta_ = new TRuta(name.c_str());
    ruta_->SetIcono(18);
    ruta_->SetPuntos(std::move(points));
    ruta_->SetManiobras(std::move(manoeuvres));
    ruta_->Activa();  // shown on the map from the start
    routes->AnyadeHijo(ruta_);
  }
  return true;
}

// Picks the street with the smallest distance strictly below maxMetros: at a limit of 50, a street
// exactly 50 m away does not count, and of two equally near streets the first listed wins. On
// false lugar is left as it was; on true its point is the one asked for, not the nearest spot on
// the street.
bool TPueblo::Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& lugar, double maxMetros) const {
  // The finite tests are needed on their own: NaN compares false with both limits and would pass
  // the range tests.
  if (!std::isfinite(punto.x) || !std::isfinite(punto.y) || std::fabs(punto.y) > 90 || std::fabs(punto.x) > 180)
    return false;
  const TCalle* best = nullptr;
  double bestDist = maxMetros;
  double bestFraction = 0;
  for (const TCalle& c : calles_) {
    double length = 0, along = 0;
    std::vector<double> seg;
    // First pass for the segment lengths, seg[i - 1] ending at point i. The total must be known
    // before a position can become a fraction of the street.
    for (size_t i = 1; i < c.puntos.size(); i++) {
      const TXY a = Local(c.puntos[i - 1], punto), b = Local(c.puntos[i], punto);
      seg.push_back(std::hypot(b.x - a.x, b.y - a.y));
    }
    for (double s : seg) length += s;
    for (size_t i = 1; i < c.puntos.size(); i++) {
      // The point lies at the origin of the local frame.
      const TXY a = Local(c.puntos[i - 1], punto), b = Local(c.puntos[i], punto);
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double len2 = dx * dx + dy * dy;
      // Foot of the perpendicular along the segment, 0 at a and 1 at b. For a = (-30, 40) and b =
      // (70, 40), t = 3000 / 10000 = 0.3 and d is 40 m. A repeated point has no length and takes t
      // = 0, avoiding a division by zero.
      double t = len2 > 0 ? -(a.x * dx + a.y * dy) / len2 : 0;
      // Beyond an end the nearest place is the end itself: a = (20, 0), b = (120, 0) gives -0.2,
      // clamped to 0, and d = 20 m.
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const double d = std::hypot(a.x + t * dx, a.y + t * dy);
      if (d < bestDist) {
        bestDist = d;
        best = &c;
        // Share of the whole street up to this spot: with segments of 100 m and 300 m and t = 0.5
        // on the second, (100 + 150) / 400 = 0.625.
        bestFraction = length > 0 ? (along + t * seg[i - 1]) / length : 0;
      }
      along += seg[i - 1];
    }
  }
  if (!best) return false;
  const TCiudad* city = Ciudad(best->ciudad);
  const TPais* country = city ? Pais(city->pais) : nullptr;
  lugar.punto = punto;
  lugar.calle = best->nombre;
  lugar.ciudad = city ? city->nombre : DString();
  lugar.pais = country ? country->nombre : DString();
  lugar.numero = -1;
  if (best->numeroInicio >= 0 && best->numeroFin >= 0) {
    const int32_t a = best->numeroInicio, b = best->numeroFin;
    // For numbers 1 to 99 and a fraction of 0.625, raw is 62.25, k is lround(30.625) = 31 and n is
    // 63. Falling numbers give a negative k: 99 to 1 yields raw 37.75, k = -31 and n = 37.
    const double raw = a + bestFraction * (b - a);
    // Keep the side of the street: the parity of the first number.
    const int32_t k = static_cast<int32_t>(std::lround((raw - a) / 2.0));
    int32_t n = a + 2 * k;
    const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    // Steps of two can pass the end when the two numbers differ in parity: 1 to 10 at fraction 1
    // gives k = lround(4.5) = 5 and n = 11, brought back to 10.
    if (n < lo) n = lo;
    if (n > hi) n = hi;
    lugar.numero = n;
  }
  return true;
}
