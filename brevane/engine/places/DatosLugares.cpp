/*
 * Loads the optional places data from JSON, checks it and fills the public lists of TDatosLugares.
 * Carga finds and reads the file, and Lee does all the parsing, so text from elsewhere passes the
 * same checks. Lee works section by section in an order that matters: cities claim their ids
 * before villages are numbered around them, and the category tree is read before the points that
 * refer to it. The first error stops the reading and empties the data again, so callers see either
 * a complete set or none. Village names and positions come from seeded generators and repeat
 * exactly for the same input.
 */
#include "engine/places/DatosLugares.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "TextHelpers.h"
#include "engine/JsonReader.h"
#include "engine/Languages.h"
#include "engine/Town.h"
#include "engine/places/ListasLugares.h"

namespace {

constexpr double kDatosLugaresRad = 3.14159265358979323846 / 180.0;

// Unlike the optional fields, a point must be present: a missing key and a malformed value both
// record an error in the reader.
bool DatosLugaresLeePunto(TJsonReader& r, const TJson& obj, const char* key, TPuntoCoord& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return r.Fail(obj, std::string("missing \"") + key + "\"");
  if (!r.Point(*it, out.x, out.y)) return r.Fail(obj, std::string("\"") + key + "\" must be [longitude, latitude]");
  return true;
}

bool LeeCategorias(TJsonReader& r, const TJson& list, std::vector<TCategoriaLugar>& out) {
  std::set<int32_t> ids;
  for (const TJson& e : list) {
    TCategoriaLugar c;
    if (!e.is_object()) return r.Fail(list, "every category is an object");
    if (!r.Int(e, "id", c.id) || !r.Text(e, "name", c.nombre, false) || !r.Int(e, "parent", c.padre, false) ||
        !r.Int(e, "layer", c.capa, false) || !r.Int(e, "icon", c.icono, false) || !r.Text(e, "text", c.texto, false))
      return false;
    if (!c.texto.IsEmpty() && !TIdiomas::EsClave(c.texto.c_str()))
      return r.Fail(e, "\"text\" names a language text, a capital letter and its number (\"H12\")");
    // Number 0 cannot be a category because a parent of 0 marks the top of the tree.
    if (c.id <= 0) return r.Fail(e, "a category number is 1 or more");
    if (c.capa < 0) return r.Fail(e, "a layer number is 0 or more");
    if (!ids.insert(c.id).second) return r.Fail(e, "category " + std::to_string(c.id) + " is listed twice");
    out.push_back(c);
  }
  // Every parent is a listed category, and following the parents ends at the top.
  for (const auto& c : out) {
    int32_t p = c.padre;
    size_t steps = 0;
    while (p != 0) {
      if (!ids.count(p)) return r.Fail(list, "category " + std::to_string(c.id) + ": unknown parent " + std::to_string(p));
      // A chain without a loop has at most as many steps as there are categories. With two
      // categories that name each other as parent, the third step exceeds that count and fails.
      if (++steps > out.size()) return r.Fail(list, "the category tree has a loop");
      for (const auto& q : out)
        if (q.id == p) {
          p = q.padre;
          break;
        }
    }
  }
  return true;
}

// With categoriaRequerida the entries are complete points with a category and a position. Without
// it they only add texts to a point known by name, and any category or position in the entry is
// not read. Whether the category exists is left to the caller, which knows the tree that applies.
bool LeePOIs(TJsonReader& r, const TJson& list, bool categoriaRequerida, std::vector<TPOILugar>& out) {
  for (const TJson& e : list) {
    TPOILugar p;
    if (!e.is_object()) return r.Fail(list, "every point of interest is an object");
    if (!r.Text(e, "name", p.nombre) || !r.Text(e, "detail", p.detalle, false) || !r.Text(e, "note", p.nota, false) ||
        !r.Text(e, "label", p.etiqueta, false) || !r.Text(e, "description", p.descripcion, false))
      return false;
    if (p.nombre.IsEmpty()) return r.Fail(e, "a point of interest needs a name");
    if (categoriaRequerida) {
      if (!r.Int(e, "category", p.categoria) || !DatosLugaresLeePunto(r, e, "point", p.punto)) return false;
    }
    out.push_back(p);
  }
  return true;
}

}  // namespace

// Lee runs this both before reading and after a failure, so a list added to the class has to be
// emptied here too, or old entries would survive a reload.
void TDatosLugares::Vacia() {
  ciudades.clear();
  detallesCiudad.clear();
  categorias.clear();
  pois.clear();
  detallesPOI.clear();
  bases.clear();
  radares.clear();
  semillaHistoria.Clear(true);
  semillaDestinos.Clear(true);
  semillaItinerario.Clear(true);
}

bool TDatosLugares::Carga(const TStringNomFitx& folder, const TPueblo& pueblo, DString& error) {
  Vacia();
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder, "places.json");
  const std::string sys = Path_Sistema(path).c_str();
  struct stat st {};
  // The file is optional: when stat finds nothing, the data stays empty and the load counts as
  // successful.
  if (::stat(sys.c_str(), &st) != 0) return true;
  // Kind and size are checked before opening, so a directory or a file above 16 MiB is not read
  // into memory.
  if (!S_ISREG(st.st_mode) || st.st_size > 16 * 1024 * 1024) {
    error = path;
    error << ": not a places data file (kind or size)";
    return false;
  }
  std::ifstream f(sys, std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  if (!f && !f.eof()) {
    error = path;
    error << ": cannot be read";
    return false;
  }
  return Lee(text.str(), path.c_str(), &pueblo, error);
}

bool TDatosLugares::Lee(const std::string& text, const char* name, const TPueblo* pueblo, DString& error) {
  Vacia();
  TJsonReader r;
  // Copies the reader's message out and drops whatever was already parsed. In the comma
  // expressions below, r.Fail must come first, since it records the message that is copied here.
  auto fail = [&]() {
    error = r.Error();
    Vacia();
    return false;
  };
  if (!r.Parse(text, name)) return fail();
  const TJson& root = r.Root();
  if (!root.is_object()) return (r.Fail(root, "the places data is one object"), fail());

  std::set<int32_t> cityIds;
  std::set<int32_t> countryIds;
  // The town's city ids are entered first, so a new city or village cannot take one of them.
  // Without a town, country numbers are accepted unchecked.
  if (pueblo) {
    for (const auto& c : pueblo->Ciudades()) cityIds.insert(c.id);
    for (const auto& p : pueblo->Paises()) countryIds.insert(p.id);
  }
  auto paisValido = [&](int32_t id) { return !pueblo || countryIds.count(id) > 0; };

  // The section is optional, so a null pointer has two meanings: absent, or present but unusable.
  // Only the second leaves an error in the reader, which the else branch tests; the sections below
  // follow the same pattern.
  if (const TJson* list = r.Array(root, "cities", false)) {
    for (const TJson& e : *list) {
      TCiudadLugar c;
      if (!e.is_object()) return (r.Fail(*list, "every city is an object"), fail());
      if (!r.Int(e, "id", c.id) || !r.Text(e, "name", c.nombre) || !r.Int(e, "country", c.pais) ||
          !DatosLugaresLeePunto(r, e, "centre", c.centro) || !r.Text(e, "qualifier", c.calificador, false) ||
          !r.Text(e, "region", c.region, false) || !r.Text(e, "municipality", c.municipio, false))
        return fail();
      if (c.id <= 0 || c.nombre.IsEmpty()) return (r.Fail(e, "a city needs a number (1 or more) and a name"), fail());
      if (!paisValido(c.pais)) return (r.Fail(e, "city " + std::to_string(c.id) + ": unknown country"), fail());
      // Inserting is also the duplicate test, against the town's cities and the earlier entries of
      // this list.
      if (!cityIds.insert(c.id).second) return (r.Fail(e, "city " + std::to_string(c.id) + " is listed twice"), fail());
      ciudades.push_back(c);
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* list = r.Array(root, "cityDetails", false)) {
    for (const TJson& e : *list) {
      TCiudadLugar c;
      if (!e.is_object()) return (r.Fail(*list, "every city detail is an object"), fail());
      if (!r.Int(e, "city", c.id) || !r.Text(e, "qualifier", c.calificador, false) || !r.Text(e, "region", c.region, false))
        return fail();
      // Details belong to the town's own cities; with a town given, a city added in the section
      // above is not accepted here.
      if (pueblo && !pueblo->Ciudad(c.id)) return (r.Fail(e, "city detail for an unknown city"), fail());
      detallesCiudad.push_back(c);
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* v = r.Object(root, "villages", false)) {
    int32_t count = 0, seed = 1, country = 0;
    double radius = 10;
    TPuntoCoord centre;
    DString prefix, region;
    // Only count, country and centre are required; the seed defaults to 1 and the radius to 10 km.
    if (!r.Int(*v, "count", count) || !r.Int(*v, "seed", seed, false) || !r.Int(*v, "country", country) ||
        !DatosLugaresLeePunto(r, *v, "centre", centre) || !r.Num(*v, "radiusKm", radius, false) ||
        !r.Text(*v, "prefix", prefix, false) || !r.Text(*v, "region", region, false))
      return fail();
    if (count < 0 || count > 5000) return (r.Fail(*v, "\"count\" is from 0 to 5000 villages"), fail());
    // Written as a negated range so that a value that is not a number would be refused as well.
    if (!(radius > 0 && radius <= 200)) return (r.Fail(*v, "\"radiusKm\" is above 0 and at most 200"), fail());
    if (prefix.Strlen() > 32) return (r.Fail(*v, "\"prefix\" is too long"), fail());
    if (!paisValido(country)) return (r.Fail(*v, "villages of an unknown country"), fail());
    const std::vector<std::string> names = NombresPueblos(count, static_cast<uint32_t>(seed), prefix.c_str());
    // Village ids start at 1000 and skip those in use: if 1000 and 1001 are taken, the first
    // village gets 1002.
    int32_t id = 1000;
    // Positions have their own generator state, separate from the one inside NombresPueblos, so
    // the number of draws made for names does not shift them.
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (const std::string& n : names) {
      while (cityIds.count(id)) id++;
      TCiudadLugar c;
      c.id = id;
      cityIds.insert(id);
      c.nombre = n.c_str();
      c.pais = country;
      c.region = region;
      // A point on a spiral around the centre: the same data on every run.
      state = state * 1664525u + 1013904223u;
      // The low bits of such a generator repeat quickly, so the lowest eight are dropped. The
      // angle comes out in tenths of a degree, from 0 to 359.9, and is turned into radians.
      const double angle = (state >> 8) % 3600 / 10.0 * kDatosLugaresRad;
      state = state * 1664525u + 1013904223u;
      // The distance in metres runs from a tenth of the radius to just under all of it: a radius
      // of 10 km gives 1000 to 9991 m.
      const double dist = radius * 1000.0 * (0.1 + 0.9 * ((state >> 8) % 1000) / 1000.0);
      c.centro.y = centre.y + dist * std::cos(angle) / 111195.0;
      // A degree of latitude is taken as 111195 m. A degree of longitude shrinks with the cosine
      // of the latitude, so at 60 degrees the same distance east needs twice as many degrees.
      c.centro.x = centre.x + dist * std::sin(angle) / (111195.0 * std::cos(centre.y * kDatosLugaresRad));
      ciudades.push_back(c);
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }

  if (const TJson* list = r.Array(root, "categoryTree", false)) {
    if (!LeeCategorias(r, *list, categorias)) return fail();
    // Layer 0 means no layer and may repeat; positive layer numbers must be unique in the tree.
    std::set<int32_t> layers;
    for (const auto& c : categorias)
      if (c.capa > 0 && !layers.insert(c.capa).second)
        return (r.Fail(*list, "layer " + std::to_string(c.capa) + " is given twice"), fail());
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  // Looks in the file's tree first and then in the town's categories. Without a town only the
  // file's tree counts.
  auto categoriaConocida = [&](int32_t id) {
    for (const auto& c : categorias)
      if (c.id == id) return true;
    if (pueblo)
      for (const auto& c : pueblo->Categorias())
        if (c.id == id) return true;
    return false;
  };
  if (const TJson* list = r.Array(root, "pois", false)) {
    // Points are checked against the categories after the whole list is read; a failure there
    // still empties everything through fail().
    if (!LeePOIs(r, *list, true, pois)) return fail();
    for (const auto& p : pois)
      if (!categoriaConocida(p.categoria))
        return (r.Fail(*list, "point of interest \"" + std::string(p.nombre.c_str()) + "\": unknown category"), fail());
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* list = r.Array(root, "poiDetails", false)) {
    if (!LeePOIs(r, *list, false, detallesPOI)) return fail();
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* list = r.Array(root, "databases", false)) {
    for (const TJson& e : *list) {
      TBaseDatosLugar b;
      if (!e.is_object()) return (r.Fail(*list, "every database is an object"), fail());
      if (!r.Text(e, "name", b.nombre)) return fail();
      // The name "/routingmap" is reserved, so an extra database cannot use it.
      if (b.nombre.IsEmpty() || b.nombre == "/routingmap") return (r.Fail(e, "a database needs a name of its own"), fail());
      for (const auto& o : bases)
        if (o.nombre == b.nombre) return (r.Fail(e, "database \"" + std::string(b.nombre.c_str()) + "\" is listed twice"), fail());
      const TJson* cats = r.Array(e, "categories");
      // The second list is looked up only when the first was found, so the first error is the one
      // reported.
      const TJson* ps = cats ? r.Array(e, "pois") : nullptr;
      if (!cats || !ps || !LeeCategorias(r, *cats, b.categorias) || !LeePOIs(r, *ps, true, b.pois)) return fail();
      // A database is self-contained: its points must use its own categories, not those of the
      // main tree or the town.
      for (const auto& p : b.pois) {
        bool known = false;
        for (const auto& c : b.categorias) known = known || c.id == p.categoria;
        if (!known) return (r.Fail(e, "a point of interest of the database has an unknown category"), fail());
      }
      bases.push_back(std::move(b));
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* list = r.Array(root, "cameras", false)) {
    for (const TJson& e : *list) {
      TRadar c;
      if (!e.is_object()) return (r.Fail(*list, "every camera is an object"), fail());
      if (!DatosLugaresLeePunto(r, e, "point", c.punto) || !r.Num(e, "limit", c.limite)) return fail();
      if (!(c.limite > 0 && c.limite <= 300)) return (r.Fail(e, "a camera's limit is above 0 and at most 300 km/h"), fail());
      radares.push_back(c);
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  // The three seed lists share one format, so this table pairs each JSON key with the list it
  // fills, and one loop reads them all.
  struct {
    const char* clave;
    TListaGeoCodes* lista;
  } seeds[] = {{"history", &semillaHistoria}, {"destinations", &semillaDestinos}, {"itinerary", &semillaItinerario}};
  for (auto& s : seeds) {
    if (const TJson* list = r.Array(root, s.clave, false)) {
      for (const TJson& e : *list) {
        TGeoCode g;
        if (!lugares::LeeLugar(r, e, g)) return fail();
        s.lista->Anyade(g);
      }
    } else if (!r.Error().IsEmpty()) {
      return fail();
    }
  }
  return true;
}

// Builds each name from a beginning, a middle and an ending drawn in turn. The result depends on
// the order and number of draws and on the table sizes, so changing any of these renames the
// villages of existing seeds.
std::vector<std::string> NombresPueblos(int32_t count, uint32_t seed, const std::string& prefix) {
  static const char* const kInicio[] = {"Ash", "Bram", "Cal", "Dun", "Elm", "Fen", "Gar", "Hal", "Ive", "Jor",
                                        "Kel", "Lor", "Mar", "Nes", "Oak", "Pen", "Quar", "Ros", "Sel", "Tor",
                                        "Ulm", "Val", "Wen", "Yar", "Zell", "\xC3\x89l", "\xC3\x96st"};
  static const char* const kMedio[] = {"", "a", "e", "in", "or", "el", "an", "ow"};
  static const char* const kFinal[] = {"by", "ton", "wick", "ford", "stead", "holm", "dale", "mere", "bury", "thorpe",
                                       "cote", "ness", "field", "worth"};
  std::vector<std::string> out;
  std::set<std::string> seen;
  // Seed 0 is replaced by 1, so both give the same names.
  uint32_t state = seed ? seed : 1;
  const size_t nI = sizeof kInicio / sizeof *kInicio, nM = sizeof kMedio / sizeof *kMedio,
               nF = sizeof kFinal / sizeof *kFinal;
  int64_t guard = 0;
  // The limit on tries guarantees an end; if it is reached, fewer than count names are returned. A
  // count of 0 or less gives an empty list.
  while (static_cast<int32_t>(out.size()) < count && guard++ < 200000) {
    // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence the same on every platform.
    state = state * 1103515245u + 12345u;
    const uint32_t a = (state >> 4) % nI;
    state = state * 1103515245u + 12345u;
    const uint32_t b = (state >> 4) % nM;
    state = state * 1103515245u + 12345u;
    const uint32_t c = (state >> 4) % nF;
    std::string name;
    if (prefix.empty()) {
      name = std::string(kInicio[a]) + kMedio[b] + kFinal[c];
    } else {
      // After a prefix the beginning stands inside the word, so it goes through LowerAscii.
      name = prefix + LowerAscii(std::string(kInicio[a])) + kMedio[b] + kFinal[c];
    }
    // The tables allow at most 27 x 8 x 14 = 3024 single words, while Lee accepts up to 5000
    // villages, so a repeated name is extended rather than dropped at once.
    if (seen.size() > 0 && seen.count(name)) {
      // All combinations tried often: add a second word.
      state = state * 1103515245u + 12345u;
      // One draw supplies both parts of the second word, taken from different bit positions.
      name += std::string(" ") + kInicio[(state >> 4) % nI] + kFinal[(state >> 9) % nF];
    }
    // An extended name may still be a repeat; it is then discarded and the loop draws again.
    if (seen.insert(name).second) out.push_back(name);
  }
  return out;
}
