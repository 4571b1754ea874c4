/*
 * Turns folders, waypoints, tracks and routes into JSON text and back, and reads and writes that
 * text as files. Reading goes from LeeArchivo to LeeTexto, where a TLector builds the elements and
 * hands them to the caller's list once the whole text has been accepted. Writing builds the JSON
 * with ElementoJson and goes through AbreParaEscribir and CierraEscrito, which must be used as a
 * pair. A long line can also be captured first with TomaCopiaLinea and written later, and a folder
 * copy ties its items to live elements by slot number. Failures return false or null, and the
 * reading and writing functions put the reason in error.
 */
#include "engine/ArchivoDatos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "FicheroUMB.h"
#include "FileWalk.h"
#include "engine/Elements.h"
#include "engine/Journal.h"
#include "engine/JsonReader.h"
#include "engine/Languages.h"
#include "engine/Propiedades.h"
#include "engine/places/ElementosLugares.h"

namespace ArchivoDatos {

namespace {

// A text "#RRGGBB" as a colour (red in the low byte).
bool LeeColor(const DString& text, TColorIG& out) {
  // The form is strict: a hash and six hexadecimal digits of either case, with no short form. out
  // is written only at the end, so a refused text leaves it as it was.
  const char* s = text.c_str();
  if (std::strlen(s) != 7 || s[0] != '#') return false;
  uint32_t rgb = 0;
  for (int i = 1; i < 7; i++) {
    const char c = s[i];
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      return false;
    // Each digit pushes the earlier ones four bits up, so "#FF8000" ends as 0xFF8000 and splits
    // below into red 255, green 128 and blue 0.
    rgb = rgb << 4 | static_cast<uint32_t>(v);
  }
  out = TColorIG(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  return true;
}

// The values the properties page keeps for an element beyond its members, by their names in
// the file: a waypoint's symbol, time, date, photo, notes and comment; a line's width and
// opacity.
struct TPropio {
  // The key under which SetValorPropio and GetValorPropio hold the value in the element.
  TEnumCampo campo;
  const char* nombre;
  // True when the file holds a JSON number, false for a text; it picks the reader's call and the
  // writer's member of TValCampo.
  bool numero;
};
// Reader and writer both walk this table, so a new row is enough to save and load another value.
// The names share one JSON object with "kind", "name", "points" and the rest, so they must not
// repeat any of those keys.
constexpr TPropio kPropios[] = {
    {kPropCampoIcono, "symbol", true},      {kPropCampoHora, "time", true},
    {kPropCampoFecha, "date", true},        {kPropCampoFoto, "photo", false},
    {kPropCampoNotas, "notes", false},      {kPropCampoComentario, "comment", false},
    {kPropCampoAncho, "width", true},       {kPropCampoTransparencia, "transparency", true},
};

// Ten significant digits without trailing zeros: 20 gives "20" and 1234567.891234 gives
// "1234567.891". It only fills the text beside a number; the number itself keeps its full
// precision.
std::string Numero(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", x);
  return buf;
}

// The inverse of LeeColor. The buffer holds exactly the hash, six digits and the closing null.
std::string TextoColor(TColorIG c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.GetR(), c.GetG(), c.GetB());
  return buf;
}

// Builds elements from parsed JSON. Use one instance for each document, because its counters run
// over the whole of it, and look for the reason of a failure in the reader it was given.
class TLector {
 public:
  TLector(TJsonReader& r) : r_(r) {}

  // The items of a list into parent (owned there); false with the reader's error set.
  bool Items(const TJson& list, TElementoGPS* parent, int32_t depth) {
    // The top list has depth 0 and each folder passes one more to its own list, so the recursion
    // between Items and Item is bounded here.
    if (depth > kProfundidadMaxima) return r_.Fail(list, "folders are nested too deeply");
    for (const TJson& item : list) {
      if (!item.is_object()) return r_.Fail(list, "every item is an object");
      // Held by a unique_ptr until the parent takes it. When a later item fails, those already
      // added stay with the parent and go with it.
      std::unique_ptr<TElementoGPS> e(Item(item, depth));
      if (!e) return false;
      parent->AnyadeHijo(e.release());
    }
    return true;
  }

  // One element (track, route, waypoint or folder); null with the error set.
  TElementoGPS* Item(const TJson& obj, int32_t depth) {
    // Counted before the comparison, so exactly kElementosMaximos items are accepted. Items inside
    // folders count towards the same total.
    if (++elementos_ > kElementosMaximos) return Falla(obj, "too many items");
    DString kind, name, description;
    // The last argument false makes a member optional: an item must have a kind and a name, while
    // a missing description stays empty.
    if (!r_.Text(obj, "kind", kind) || !r_.Text(obj, "name", name) || !r_.Text(obj, "description", description, false))
      return nullptr;
    bool shown = true, hidden = false;
    if (!r_.Bool(obj, "shown", shown, false) || !r_.Bool(obj, "hidden", hidden, false)) return nullptr;
    std::unique_ptr<TElementoGPS> e;
    if (kind == "folder") {
      e.reset(new TElementoGPS(TElementoGPS::kTipoCarpeta, name.c_str()));
      e->SetIcono(1);
      const TJson* items = r_.Array(obj, "items", false);
      // A null list means either that "items" is absent, which is just an empty folder, or that it
      // is wrong; only the reader's error tells the two apart.
      if (!items && !r_.Error().IsEmpty()) return nullptr;
      if (items && !Items(*items, e.get(), depth + 1)) return nullptr;
    } else if (kind == "waypoint") {
      TPuntoCoord p;
      double altitude = 0;
      const TJson* point = r_.Array(obj, "point");
      if (!point) return nullptr;
      if (!r_.Point(*point, p.x, p.y)) return Falla(obj, "\"point\" must be [longitude, latitude]");
      if (!r_.Num(obj, "altitude", altitude, false)) return nullptr;
      e.reset(new TBaliza(name.c_str(), p, altitude));
    } else if (kind == "track" || kind == "route") {
      e.reset(Linea(obj, name, kind == "route"));
      if (!e) return nullptr;
    } else {
      return Falla(obj, "unknown kind \"" + std::string(kind.c_str()) + "\"");
    }
    // What follows is common to all four kinds, so it waits until the element exists. "shown" has
    // no effect on an element without a check.
    e->SetDescripcion(description.c_str());
    e->SetOculto(hidden);
    if (shown && e->TieneCheck()) e->Activa();
    for (const TPropio& p : kPropios) {
      // A value absent from the file is not set at all, which keeps it distinct from one saved as
      // zero or as an empty text.
      if (!obj.contains(p.nombre)) continue;
      TValCampo v;
      if (p.numero ? !r_.Num(obj, p.nombre, v.numero) : !r_.Text(obj, p.nombre, v.texto)) return nullptr;
      // A numeric value also gets its text form, so both members of TValCampo are filled whichever
      // one is read later.
      if (p.numero) v.texto = Numero(v.numero).c_str();
      v.valido = true;
      e->SetValorPropio(p.campo, v);
    }
    return e.release();
  }

  // A track or route from an object with "points" (and "manoeuvres" for a route).
  TTrackRutaBase* Linea(const TJson& obj, const DString& name, bool route) {
    // Reads only the points, manoeuvres and colour. Item adds the rest, and LeeTexto calls this
    // directly for a document that is a single line.
    const TJson* pts = r_.Array(obj, "points");
    if (!pts) return nullptr;
    if (pts->empty()) return Falla(obj, "a track or route needs points");
    std::vector<TPuntoTrack> puntos;
    for (const TJson& p : *pts) {
      // The limit is for the document, not for this line: two tracks share the same allowance.
      if (++puntos_ > kPuntosMaximos) return Falla(obj, "too many points");
      TPuntoTrack t;
      // A point comes in two forms, a bare [longitude, latitude] or an object with "p" and
      // optional altitude, time and segment mark. Both may be mixed in one list.
      if (p.is_object()) {
        const TJson* xy = r_.Array(p, "p");
        if (!xy) return nullptr;
        if (!r_.Point(*xy, t.punto.x, t.punto.y)) return Falla(p, "\"p\" must be [longitude, latitude]");
        if (!r_.Num(p, "alt", t.altitud, false) || !r_.Num(p, "t", t.tiempo, false) ||
            !r_.Bool(p, "seg", t.tramo, false))
          return nullptr;
        // The first point begins the line whatever it says.
        if (puntos.empty()) t.tramo = false;
      } else if (!r_.Point(p, t.punto.x, t.punto.y)) {
        return Falla(obj, "points must be [longitude, latitude] or objects with \"p\"");
      }
      puntos.push_back(t);
    }
    const TJson* man = r_.Array(obj, "manoeuvres", false);
    if (!man && !r_.Error().IsEmpty()) return nullptr;
    // Manoeuvres on a track are refused rather than dropped, so their loss does not go unnoticed.
    if (man && !route) return Falla(obj, "only a route has manoeuvres");
    TColorIG colour;
    DString colourText;
    if (!r_.Text(obj, "colour", colourText, false)) return nullptr;
    // An empty text counts as no colour given, and the line then keeps the colour it was
    // constructed with.
    if (!colourText.IsEmpty() && !LeeColor(colourText, colour)) return Falla(obj, "\"colour\" must be \"#RRGGBB\"");
    std::unique_ptr<TTrackRutaBase> line;
    if (route) {
      std::vector<TManiobra> ms;
      if (man)
        for (const TJson& m : *man) {
          TManiobra x;
          if (!m.is_object()) return Falla(obj, "every manoeuvre is an object");
          if (!r_.Int(m, "at", x.indicePunto) || !r_.Int(m, "kind", x.tipo) || !r_.Text(m, "text", x.texto, false) ||
              !r_.Text(m, "street", x.calle, false))
            return nullptr;
          // "at" is an index from zero into the points just read: with 5 points, 0 to 4 are
          // accepted. This is why the points are read before the manoeuvres.
          if (x.indicePunto < 0 || static_cast<size_t>(x.indicePunto) >= puntos.size())
            return Falla(m, "a manoeuvre lies outside the points");
          ms.push_back(x);
        }
      auto* r = new TRuta(name.c_str());
      r->SetManiobras(std::move(ms));
      r->SetIcono(18);
      line.reset(r);
    } else {
      line.reset(new TTrack(name.c_str()));
      line->SetIcono(17);
    }
    // The points are moved away here, so anything that needs puntos, such as the range check of
    // the manoeuvres, has to come earlier.
    line->SetPuntos(std::move(puntos));
    if (!colourText.IsEmpty()) line->SetColor(colour);
    return line.release();
  }

 private:
  // Sets the error; the null of any element type.
  struct TNulo {
    // Lets a single return of Falla serve both Item and Linea, whose pointer types differ.
    template <class T>
    operator T*() const {  // NOLINT: converts to the caller's pointer type
      return nullptr;
    }
  };
  TNulo Falla(const TJson& node, const std::string& reason) {
    r_.Fail(node, reason);
    return TNulo();
  }

  // Borrowed, so it must outlive the TLector.
  TJsonReader& r_;
  // Running totals of the document, never reset; the limits in Item and Linea depend on that.
  int64_t elementos_ = 0;
  int64_t puntos_ = 0;
};

TJson Punto(const TPuntoCoord& p) { return TJson::array({p.x, p.y}); }

// The JSON of one element; false for a kind a data file does not hold.
bool ElementoJson(const TElementoGPS& e, TJson& out, bool conPuntos = true);

// The JSON of one point of a line; first: it opens the line (a segment mark is then left out).
TJson PuntoJson(const TPuntoTrack& p, bool first) {
  // Zero altitude and zero time are left out to keep long lines small: a point at 2.5, 41.3 with
  // neither becomes {"p":[2.5,41.3]}.
  TJson q = TJson::object();
  q["p"] = Punto(p.punto);
  if (p.altitud != 0) q["alt"] = p.altitud;
  if (p.tiempo != 0) q["t"] = p.tiempo;
  if (p.tramo && !first) q["seg"] = true;
  return q;
}

// conPuntos false: a line's points are left out (an empty list).
bool ElementoJson(const TElementoGPS& e, TJson& out, bool conPuntos) {
  // out is emptied first, so on false it holds nothing usable and callers must drop it.
  out = TJson::object();
  switch (e.GetTipo()) {
    case TElementoGPS::kTipoCarpeta: out["kind"] = "folder"; break;
    case TElementoGPS::kTipoBaliza: out["kind"] = "waypoint"; break;
    case TElementoGPS::kTipoTrack: out["kind"] = "track"; break;
    case TElementoGPS::kTipoRuta: out["kind"] = "route"; break;
    default: return false;
  }
  out["name"] = e.GetNombre().c_str();
  if (!e.GetDescripcion().IsEmpty()) out["description"] = e.GetDescripcion().c_str();
  // Written only where a check exists. "hidden" is written only when true, because the reader
  // takes its absence as false.
  if (e.TieneCheck()) out["shown"] = e.GetActivo();
  if (e.GetOculto()) out["hidden"] = true;
  for (const TPropio& p : kPropios) {
    TValCampo v;
    if (!e.GetValorPropio(p.campo, v)) continue;
    // JSON cannot express infinity or NaN. The library would write null in their place, which is
    // not a number to read back.
    if (p.numero && !std::isfinite(v.numero)) continue;
    if (p.numero)
      out[p.nombre] = v.numero;
    else
      out[p.nombre] = v.texto.c_str();
  }
  if (e.GetTipo() == TElementoGPS::kTipoCarpeta) {
    TJson items = TJson::array();
    for (int32_t i = 0; i < e.NumHijos(); i++) {
      TJson child;
      // A child of a kind that is not saved is left out without failing its folder.
      if (e.Hijo(i) && ElementoJson(*e.Hijo(i), child)) items.push_back(std::move(child));
    }
    out["items"] = std::move(items);
  } else if (e.GetTipo() == TElementoGPS::kTipoBaliza) {
    out["point"] = Punto(e.GetPunto());
    if (const auto* p = dynamic_cast<const TElementoPunto*>(&e))
      if (p->GetAltitud() != 0) out["altitude"] = p->GetAltitud();
  } else if (const auto* line = dynamic_cast<const TTrackRutaBase*>(&e)) {
    TJson pts = TJson::array();
    // pts.empty() is evaluated before the point is added, so it is true for the first point alone.
    if (conPuntos)
      for (const TPuntoTrack& p : line->Puntos()) pts.push_back(PuntoJson(p, pts.empty()));
    // With conPuntos false the key "points" is still present with an empty list; TomaCopiaLinea
    // then puts its mark in that place.
    out["colour"] = TextoColor(line->GetColor());
    out["points"] = std::move(pts);
    if (const auto* route = dynamic_cast<const TRuta*>(line)) {
      TJson ms = TJson::array();
      for (const TManiobra& m : route->Maniobras()) {
        TJson x = TJson::object();
        x["at"] = m.indicePunto;
        x["kind"] = m.tipo;
        x["text"] = m.texto.c_str();
        if (!m.calle.IsEmpty()) x["street"] = m.calle.c_str();
        ms.push_back(std::move(x));
      }
      out["manoeuvres"] = std::move(ms);
    }
  } else {
    // Reached when the type says track or route but the object is not a TTrackRutaBase, and so has
    // no points to write.
    return false;
  }
  return true;
}

}  // namespace

// The same four kinds as the switch in ElementoJson; a new kind has to be added to both, and to
// TLector::Item for reading.
bool TipoGuardable(int32_t tipo) {
  return tipo == TElementoGPS::kTipoCarpeta || tipo == TElementoGPS::kTipoBaliza || tipo == TElementoGPS::kTipoTrack ||
         tipo == TElementoGPS::kTipoRuta;
}

bool LeeTexto(const std::string& text, const char* name, DString& titulo, VectorP<TElementoGPS>& out,
              DString& error) {
  // Both outputs are cleared first, while out is only added to, and only after complete success: a
  // failure in the last item adds nothing.
  error = "";
  titulo = "";
  int32_t line = 1;
  // Items nest inside a list and an object each; the top adds one more of both.
  size_t tooDeep = 0;
  // Checked on the raw text, before any parsing. With a folder limit of K the deepest accepted
  // item stands at level 2K + 3 and the coordinates of its points at 2K + 6, which 2K + 8 covers.
  // The slack also lets a folder just one level too deep reach TLector and get its clearer
  // message.
  if (!JsonNestingWithin(text, 2 * kProfundidadMaxima + 8, tooDeep, line)) {
    error = name;
    error << ", line " << static_cast<int>(line) << ": nested too deeply";
    return false;
  }
  TJsonReader r;
  if (!r.Parse(text, name)) {
    error = r.Error();
    return false;
  }
  const TJson& root = r.Root();
  if (!root.is_object()) {
    r.Fail(root, "a data file is one object");
    error = r.Error();
    return false;
  }
  // Owns the elements while they are being read, so those built before an error are not left
  // without an owner.
  TElementoGPS holder(TElementoGPS::kTipoCarpeta, "");
  TLector lector(r);
  bool ok;
  // A document with neither "items" nor "points" also takes this branch, so that the reader
  // reports the missing "items".
  if (root.contains("items") || !root.contains("points")) {
    const TJson* items = r.Array(root, "items");
    ok = items && r.Text(root, "name", titulo, false) && lector.Items(*items, &holder, 0);
  } else {
    // A single track or route document.
    DString single;
    ok = r.Text(root, "name", single);
    // A single line has no kind to go by: the mere presence of "manoeuvres", even as an empty
    // list, makes it a route.
    TElementoGPS* e = ok ? lector.Linea(root, single, root.contains("manoeuvres")) : nullptr;
    ok = e != nullptr;
    if (e) {
      // This form does not read "shown", so the line is always made visible, and its name serves
      // as the title too.
      e->Activa();
      holder.AnyadeHijo(e);
      titulo = single;
    }
  }
  if (!ok) {
    error = r.Error();
    if (error.IsEmpty()) error << name << ": not a data file";
    titulo = "";
    return false;
  }
  while (holder.NumHijos() > 0) out.Add(holder.QuitaHijo(holder.Hijo(0)));
  return true;
}

namespace {

// The whole text of a data file; false with the reason in error.
bool LeeArchivo(const TStringNomFitx& file, std::string& text, DString& error) {
  TFicheroUMB f;
  DString openError;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, &openError)) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1704, "%s: cannot be read").c_str(), file.c_str());
    return false;
  }
  const int64_t size = f.FileSize64();
  // Checked before the buffer is allocated, so the file's size cannot claim more memory than the
  // limit. A negative size is refused as well.
  if (size < 0 || size > kTamanoMaximo) {
    f.CierraEx(false, nullptr);
    error.Dsprintf(TIdiomas::TextoActual('H', 1705, "%s: too large for a data file (%d MB at most)").c_str(), file.c_str(),
                   static_cast<int>(kTamanoMaximo / (1024 * 1024)));
    return false;
  }
  text.assign(static_cast<size_t>(size), '\0');
  // An empty file counts as read, without asking for zero bytes; LeeTexto then decides what to
  // make of the empty text.
  const bool read = size == 0 || f.Lee(&text[0], size);
  f.CierraEx(false, nullptr);
  if (!read) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1704, "%s: cannot be read").c_str(), file.c_str());
    return false;
  }
  return true;
}

// Opens a data file for writing into a temporary beside it (replaced only once whole).
bool AbreParaEscribir(TFicheroUMB& f, const TStringNomFitx& file, DString& error) {
  DString openError;
  if (!f.Abre(file, FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP, &openError)) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1706, "%s: cannot be written").c_str(), file.c_str());
    TEngineJournal::Global().Addf("data file %s not written: cannot be opened", file.c_str());
    return false;
  }
  return true;
}

// Closes a data file opened by AbreParaEscribir: the temporary replaces the file only when
// everything was written; otherwise the old file is kept and the error says so.
bool CierraEscrito(TFicheroUMB& f, bool written, const TStringNomFitx& file, int32_t items, DString& error) {
  DString closeError;
  // Must also be called after a failed write, as written tells the file whether to put the
  // temporary in place. A failing close counts as a failed write, even if every block went out.
  const bool closed = f.CierraEx(written, &closeError);
  if (!written || !closed) {
    error.Dsprintf(TIdiomas::TextoActual('H', 1707, "%s: the file could not be completed; the old one is kept").c_str(),
                   file.c_str());
    TEngineJournal::Global().Addf("data file %s not written", file.c_str());
    return false;
  }
  TEngineJournal::Global().Addf("data file %s written (%d items)", file.c_str(), static_cast<int>(items));
  return true;
}

}  // namespace

// items is only the number given to the journal; it does not affect what is written.
bool EscribeTexto(const TStringNomFitx& file, const std::string& text, int32_t items, DString& error) {
  TFicheroUMB f;
  if (!AbreParaEscribir(f, file, error)) return false;
  const bool written = f.Escribe(text.data(), static_cast<int64_t>(text.size()));
  return CierraEscrito(f, written, file, items, error);
}

bool Lee(const TStringNomFitx& file, DString& titulo, VectorP<TElementoGPS>& out, DString& error) {
  std::string text;
  if (!LeeArchivo(file, text, error)) return false;
  return LeeTexto(text, file.c_str(), titulo, out, error);
}

bool LeeConOrigen(const TStringNomFitx& file, DString& origen, DString& titulo, VectorP<TElementoGPS>& out,
                  DString& error) {
  std::string text;
  if (!LeeArchivo(file, text, error)) return false;
  return LeeTextoConOrigen(text, file.c_str(), origen, titulo, out, error);
}

bool LeeTextoConOrigen(const std::string& text, const char* name, DString& origen, DString& titulo,
                       VectorP<TElementoGPS>& out, DString& error) {
  // Elements are read into a list of its own first, so a text that names no data file adds nothing
  // to out.
  VectorP<TElementoGPS> read(0, 10, true);
  if (!LeeTexto(text, name, titulo, read, error)) return false;
  // The text read as a data file just now: only its origin is left to take.
  TJsonReader r;
  r.Parse(text, name);
  origen = "";
  if (!r.Text(r.Root(), "file", origen) || origen.IsEmpty()) {
    error = r.Error();
    if (error.IsEmpty()) error << name << ": names no data file";
    return false;
  }
  for (int32_t i = 0; i < read.Count(); i++) out.Add(read.At(i));
  // out now holds the same pointers, so the list has to let go of them without deleting the
  // elements.
  read.Clear(false);
  return true;
}

std::string Texto(const DString& titulo, const TElementoGPS& container, const char* origen) {
  TJson root = TJson::object();
  if (!titulo.IsEmpty()) root["name"] = titulo.c_str();
  // Null leaves the member out. LeeTextoConOrigen accepts only a text that has it, while LeeTexto
  // reads either.
  if (origen) root["file"] = origen;
  TJson items = TJson::array();
  for (int32_t i = 0; i < container.NumHijos(); i++) {
    TJson child;
    if (container.Hijo(i) && ElementoJson(*container.Hijo(i), child)) items.push_back(std::move(child));
  }
  root["items"] = std::move(items);
  // Texts that are not valid UTF-8 are written with replacement characters rather than
  // failing the whole file.
  return root.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string TextoElemento(const TElementoGPS& e) {
  TJson root = TJson::object();
  root["name"] = e.GetNombre().c_str();
  TJson items = TJson::array();
  TJson item;
  // An element that cannot be saved gives a valid document with an empty list, not an error.
  if (ElementoJson(e, item)) items.push_back(std::move(item));
  root["items"] = std::move(items);
  return root.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Takes all that EscribeCopiaLinea needs, so the element itself is not touched again and may
// change or go before the file is written. The points are copied as they are, without the cost of
// turning them into JSON here.
bool TomaCopiaLinea(const TElementoGPS& e, TCopiaLinea& out) {
  const auto* line = dynamic_cast<const TTrackRutaBase*>(&e);
  TJson item;
  if (!line || !ElementoJson(e, item, false)) return false;
  // The file's text with a mark where the points go, cut there. The mark is looked for with its
  // key: a text value holds no unescaped quote, so only the points' member matches.
  static const char kMarca[] = "\x01points\x01";
  item["points"] = kMarca;
  TJson root = TJson::object();
  root["name"] = e.GetNombre().c_str();
  root["items"] = TJson::array({std::move(item)});
  const std::string texto = root.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  const std::string clave = "\"points\": ";
  // The mark goes through the same dump as the document, because its control characters are
  // escaped there and the raw bytes would not be found.
  const std::string marca = clave + TJson(kMarca).dump();
  const size_t at = texto.find(marca);
  if (at == std::string::npos) return false;
  // The first part keeps the key and ends just before its value; the second starts just after the
  // mark. A list put between them makes the whole document again.
  out.antes = texto.substr(0, at + clave.size());
  out.despues = texto.substr(at + marca.size());
  out.puntos.assign(line->Puntos().begin(), line->Puntos().end());
  return true;
}

bool EscribeCopiaLinea(const TStringNomFitx& file, const TCopiaLinea& copia, DString& error) {
  TFicheroUMB f;
  if (!AbreParaEscribir(f, file, error)) return false;
  // The points go out in blocks of a few kilobytes, each point as the whole file's text has it.
  std::string bloque = copia.antes + "[";
  bool written = true;
  // After a failed write the flag stays false, so later calls write nothing, the loop stops and
  // CierraEscrito keeps the old file.
  auto vacia = [&]() {
    written = written && f.Escribe(bloque.data(), static_cast<int64_t>(bloque.size()));
    bloque.clear();
  };
  for (size_t i = 0; i < copia.puntos.size() && written; i++) {
    if (i > 0) bloque += ",";
    bloque += "\n";
    // Index 0 plays the part of pts.empty() in ElementoJson, so a segment mark on the first point
    // is left out here as well.
    bloque += PuntoJson(copia.puntos[i], i == 0).dump();
    // Keeps the pending text small however many points the line has.
    if (bloque.size() >= 16384) vacia();
  }
  bloque += "]";
  bloque += copia.despues;
  // Sends the last partial block with the closing bracket and the rest of the document. A copy
  // without points gives "[]".
  vacia();
  return CierraEscrito(f, written, file, 1, error);
}

bool Escribe(const TStringNomFitx& file, const DString& titulo, const TElementoGPS& container, DString& error) {
  return EscribeTexto(file, Texto(titulo, container), container.NumHijos(), error);
}

std::vector<std::string> Listado(const TStringNomFitx& folder) {
  std::vector<std::string> out;
  TStringNomFitx pattern;
  pattern.Set_Path_y_Fitx(folder.c_str(), "*.json");
  TIteradorFitx it;
  if (it.Inicia(pattern))
    while (it.Siguiente())
      if (!it.EsCarpeta()) out.push_back(it.Nombre().c_str());
  // Sorted by bytes, so the result does not depend on the folder's own order; "B.json" comes
  // before "a.json".
  std::sort(out.begin(), out.end());
  return out;
}

TStringNomFitx CarpetaUsuario() {
  TStringNomFitx folder;
  folder.Set_Path_AppData();
  DString data(folder.c_str());
  // Adds the separator only where it is missing: "/x/app" and "/x/app/" both give "/x/app/data".
  // The test for empty comes first because the last character is looked up at length minus one.
  if (!data.IsEmpty() && data[data.Strlen() - 1] != '/') data << "/";
  data << "data";
  return TStringNomFitx(data.c_str());
}

TStringNomFitx CopiaUsuario(const char* name) {
  TStringNomFitx file;
  file.Set_Path_y_Fitx(CarpetaUsuario().c_str(), name);
  return file;
}

namespace {

// EsValido has to come first, since the pointer may belong to an element that is gone and the
// other tests read through it. An element moved to another folder does not count either.
bool Vivo(const TElementoGPS* e, const TElementoGPS& folder) {
  return TElementoGPS::EsValido(e) && !e->EstaMuerto() && e->GetPadre() == &folder;
}

}  // namespace

bool EscribeCopiaCarpeta(const TStringNomFitx& file, const TElementoGPS& folder,
                         const std::vector<TElementoGPS*>& originales, DString& error) {
  int32_t count = 0;
  const std::string text = TextoCopiaCarpeta(folder, originales, count);
  return EscribeTexto(file, text, count, error);
}

// The slot is the index in originales, not the place in the written list. With A, B and C where B
// was deleted, the items are A with slot 0 and C with slot 2, and the gap at 1 records the
// deletion.
std::string TextoCopiaCarpeta(const TElementoGPS& folder, const std::vector<TElementoGPS*>& originales,
                              int32_t& count) {
  TJson root = TJson::object();
  TJson items = TJson::array();
  for (size_t i = 0; i < originales.size(); i++) {
    TElementoGPS* e = originales[i];
    TJson item;
    if (!Vivo(e, folder) || !ElementoJson(*e, item)) continue;
    item["slot"] = static_cast<int64_t>(i);
    items.push_back(std::move(item));
  }
  count = static_cast<int32_t>(items.size());
  root["items"] = std::move(items);
  return root.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool AplicaCopiaCarpeta(const TStringNomFitx& file, const std::vector<TElementoGPS*>& originales, DString& error) {
  std::string text;
  if (!LeeArchivo(file, text, error)) return false;
  return AplicaCopiaCarpetaTexto(text, file.c_str(), originales, false, error);
}

// originales must be the list the copy was saved from, in the same order, or the slots would point
// at other elements. Values are copied onto the live elements, which keeps pointers to them valid;
// the ones read from the text are temporary.
bool AplicaCopiaCarpetaTexto(const std::string& text, const char* name, const std::vector<TElementoGPS*>& originales,
                             bool parcial, DString& error) {
  DString titulo;
  VectorP<TElementoGPS> saved(0, 10, true);
  if (!LeeTexto(text, name, titulo, saved, error)) return false;
  if (parcial && saved.Count() == 0) {
    error << name << ": nothing of it reads";
    return false;
  }
  // The slots, item by item (the text read as a data file just now).
  std::vector<int64_t> slots;
  // The elements do not carry their slot, so the text is parsed again for it. LeeTexto gives one
  // element for each item in order, and an item without a usable slot gets -1, so that both lists
  // stay in step.
  TJsonReader r;
  r.Parse(text, name);
  if (const TJson* items = r.Root().is_object() ? r.Array(r.Root(), "items", false) : nullptr)
    for (const TJson& item : *items)
      slots.push_back(item.is_object() && item.contains("slot") && item["slot"].is_number_integer()
                          ? item["slot"].get<int64_t>()
                          : -1);
  int32_t applied = 0;
  std::vector<bool> kept(originales.size(), false);
  for (int32_t i = 0; i < saved.Count() && static_cast<size_t>(i) < slots.size(); i++) {
    const int64_t slot = slots[static_cast<size_t>(i)];
    TElementoGPS* from = saved.At(i);
    if (slot < 0 || static_cast<size_t>(slot) >= originales.size() || !from) continue;
    TElementoGPS* to = originales[static_cast<size_t>(slot)];
    // Marked before the checks below: an element the copy mentions but cannot update must not be
    // taken for a deleted one later.
    kept[static_cast<size_t>(slot)] = true;
    if (!TElementoGPS::EsValido(to) || to->GetTipo() != from->GetTipo()) continue;
    to->SetNombre(from->GetNombre().c_str());
    to->SetDescripcion(from->GetDescripcion().c_str());
    to->SetOculto(from->GetOculto());
    if (to->TieneCheck()) {
      // Desactiva requires this argument; its value is not used here.
      bool reseleccion = false;
      if (from->GetActivo())
        to->Activa();
      else
        to->Desactiva(reseleccion);
    }
    // Values in the copy are set, but one the element has and the copy lacks is left alone.
    for (const auto& kv : from->ValoresPropios()) to->SetValorPropio(kv.first, kv.second);
    auto* lineFrom = dynamic_cast<TTrackRutaBase*>(from);
    // Of a line only the colour is restored here; its points and manoeuvres stay as they are. A
    // waypoint also gets its altitude and position back.
    if (auto* lineTo = dynamic_cast<TTrackRutaBase*>(to))
      if (lineFrom) lineTo->SetColor(lineFrom->GetColor());
    auto* pointFrom = dynamic_cast<TElementoPunto*>(from);
    if (auto* pointTo = dynamic_cast<TElementoPunto*>(to))
      if (pointFrom) pointTo->SetAltitud(pointFrom->GetAltitud());
    if (auto* waypoint = dynamic_cast<TBaliza*>(to))
      if (pointFrom) waypoint->SetPunto(pointFrom->GetPunto());
    applied++;
  }
  // The copy holds every element the folder still had when it was saved: those it leaves out
  // were deleted then, and go again. Not so for the beginning of a damaged copy: the elements
  // it leaves out may lie in the part that did not read.
  int32_t deleted = 0;
  for (size_t slot = 0; slot < originales.size() && !parcial; slot++) {
    TElementoGPS* e = originales[slot];
    // Skips what the copy mentioned, what no longer exists and what is no longer in its parent's
    // list. With slots 0 and 2 in a copy of three, only slot 1 can be buried.
    if (kept[slot] || !TElementoGPS::EsValido(e) || !e->GetPadre() || e->GetPadre()->IndiceHijo(e) < 0) continue;
    TElementoGPS::Entierra(e);
    deleted++;
  }
  TEngineJournal::Global().Addf("data file %s applied to %d of %d elements", name, static_cast<int>(applied),
                                static_cast<int>(saved.Count()));
  if (deleted) TEngineJournal::Global().Addf("data file %s: %d elements deleted before", name, static_cast<int>(deleted));
  return true;
}

// An indent of -1 puts everything on one line. An empty string means the kind cannot be saved.
std::string JsonElemento(const TElementoGPS& e) {
  TJson j;
  if (!ElementoJson(e, j)) return std::string();
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Goes through the text form, so the copy has just what a data file carries and is subject to the
// same checks: a line without points, for instance, gives null.
TElementoGPS* Copia(const TElementoGPS& e) {
  TJson j;
  if (!ElementoJson(e, j)) return nullptr;
  TJson root = TJson::object();
  root["items"] = TJson::array({std::move(j)});
  DString titulo, error;
  VectorP<TElementoGPS> out(1, 1, true);
  if (!LeeTexto(root.dump(), "copy", titulo, out, error) || out.Count() != 1) return nullptr;
  TElementoGPS* copy = out.At(0);
  // Taken out of the owning list before that list goes, so the element passes to the caller.
  out.Remove(0);
  // The icon is not part of the JSON; the reader gives one according to the kind, so the
  // original's is put back here.
  copy->SetIcono(e.GetIcono());
  return copy;
}

}  // namespace ArchivoDatos
