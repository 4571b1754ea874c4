/*
 * Builds, copies, stores and looks up command lists, and answers questions about single commands.
 * Carga fills one process-wide catalogue from JSON; names, icons, flags and fallback states are
 * read from it, so before a successful load those lookups give their unknown-command answers. A
 * list's Lee prefers its stored XML and otherwise deep-copies the catalogue's list, so edits to a
 * list never reach the catalogue. EscribeLista and TLectorXML are the two halves of one XML form
 * and have to change together. A new entry field also needs handling in Copia and LeeEntradas.
 */
#include "engine/Commands.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "FicheroUMB.h"
#include "engine/JsonReader.h"
#include "engine/Journal.h"
#include "engine/Languages.h"

// ---- TItemComanda --------------------------------------------------------------------------

TItemComanda::~TItemComanda() { delete subLista; }

// The replacement works on a copy, so the stored name keeps its language keys and follows a later
// change of language. NomComanda replaces keys itself, and for an unknown number it still fills n
// with a usable text, which is why its result is ignored.
DString TItemComanda::Nombre() const {
  DString n;
  if (!nombre.IsEmpty()) {
    n = nombre;
    TIdiomas::Global().Sustituye(TIdiomas::Actual(), n);
  } else {
    NomComanda(comanda, n);
  }
  return n;
}

// Command 12 with parameter "a" and no id of its own gives "cmd12_a"; without a parameter it gives
// "cmd12".
DString TItemComanda::GetId2() const {
  if (!id.IsEmpty()) return id;
  DString s("cmd");
  s << static_cast<int>(comanda);
  if (!parametro.IsEmpty()) s << "_" << parametro;
  return s;
}

bool TItemComanda::TieneSubLista() const { return subLista && subLista->Count() > 0; }

// The constructor covers number and parameter; every other field is copied by hand, so a field
// added to the class is lost in copies until it is added here. CopiaDe calls back into Copia for
// each entry, which carries the copy down through all levels.
TItemComanda* TItemComanda::Copia() const {
  auto* c = new TItemComanda(comanda, parametro.c_str());
  c->icono = icono;
  c->visibilidad = visibilidad;
  c->invertido = invertido;
  c->id = id;
  c->nombre = nombre;
  if (subLista) {
    // CopiaDe brings over the title but not the list name, so the name goes in through the
    // constructor.
    c->subLista = new TVectorComandas(subLista->nombreLista.c_str());
    c->subLista->CopiaDe(*subLista);
  }
  return c;
}

// ---- TVectorComandas -----------------------------------------------------------------------

TVectorComandas::TVectorComandas(const char* nombre)
    : VectorP<TItemComanda>(10, 10, true), nombreLista(nombre), retirados_(0, 10, true) {}

TVectorComandas::~TVectorComandas() = default;

// Pointers to the entries stay valid after this call, as do their attached sub-lists. The title
// and the list name are left as they are.
void TVectorComandas::Vacia() {
  for (int32_t i = 0; i < Count(); i++)
    if (IsValid(i)) retirados_.Add(At(i));
  // The entries now belong to retirados_, so the slots are dropped without deleting;
  // LiberaRetirados passes true to delete them.
  Clear(false);
}

void TVectorComandas::CopiaDe(const TVectorComandas& other) {
  // Without this check a list copied onto itself would be emptied by Vacia before its entries were
  // read.
  if (&other == this) return;
  Vacia();
  texto = other.texto;
  for (int32_t i = 0; i < other.Count(); i++)
    if (other.IsValid(i)) Add(other.At(i)->Copia());
}

// Walks down only through the live entries, since each sub-list keeps retired entries of its own.
// The sub-lists of retired entries need no visit: they are deleted by the entry's destructor.
void TVectorComandas::LiberaRetirados() {
  retirados_.Clear(true);
  for (int32_t i = 0; i < Count(); i++)
    if (IsValid(i) && At(i)->subLista) At(i)->subLista->LiberaRetirados();
}

int32_t TVectorComandas::Anyade_Comanda(TComandasVelmora comanda, bool invertido, const char* visibilidad,
                                        const char* parametro, const char* id, int32_t indice, bool conSubLista) {
  auto* item = new TItemComanda(comanda, parametro);
  item->invertido = invertido;
  item->visibilidad = visibilidad;
  item->id = id;
  if (conSubLista) item->subLista = new TVectorComandas();
  // An index beyond the entries appends (no empty slots in a command list).
  return Add(item, indice < 0 || indice >= Count() ? -1 : indice);
}

// An unnamed list maps to commands.xml. The suffix is appended to a temporary copy, because
// streaming into nombreLista itself would change the list's name.
TStringNomFitx TVectorComandas::RutaXML() const {
  TStringNomFitx path(nombreLista.IsEmpty() ? "commands.xml" : (DString(nombreLista) << ".xml").c_str());
  path.Set_Path_AppData();
  return path;
}

// The list is emptied first, so a failure on both routes leaves no old entries behind. An unnamed
// list skips the stored file and goes straight to the catalogue.
bool TVectorComandas::Lee() {
  Vacia();
  const TStringNomFitx path = RutaXML();
  if (!nombreLista.IsEmpty() && TFitxUtils::Existe_Archivo_Disco(path)) {
    DString error;
    // A stored file that does not parse is not fatal: the reason goes to the journal and the
    // catalogue's list is used. LeeXML adds nothing to the list on failure, so no half-read
    // entries mix with the copy.
    if (LeeXML(path, error)) {
      TEngineJournal::Global().Addf("list %s read from %s", nombreLista.c_str(), path.c_str());
      return true;
    }
    TEngineJournal::Global().Addf("list %s: %s; the demo list is used", nombreLista.c_str(), error.c_str());
  }
  const TVectorComandas* demo = TCatalogoComandas::Global().Lista(nombreLista.c_str());
  if (!demo) return false;
  CopiaDe(*demo);
  return true;
}

// ---- XML form ------------------------------------------------------------------------------

namespace {

// Apostrophes pass through unchanged because Atributo puts values in double quotes. A line feed
// becomes a decimal reference, which Decodifica turns back into the character. The text must not
// be null; Atributo checks that first.
void CommandsEscapa(std::string& out, const char* text) {
  for (const char* p = text; *p; p++) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      default: out += *p;
    }
  }
}

void Atributo(std::string& out, const char* name, const char* value) {
  // An empty value is left out altogether. Atr returns an empty string for a missing attribute, so
  // the value reads back the same.
  if (!value || !value[0]) return;
  out += " ";
  out += name;
  out += "=\"";
  CommandsEscapa(out, value);
  out += "\"";
}

// Attribute names here must match those LeeHijos asks for. Of a sub-list only the entries are
// written, not its title or name. Depth sets the indentation, two spaces a level, which the reader
// skips.
void EscribeLista(std::string& out, const TVectorComandas& list, int depth) {
  for (int32_t i = 0; i < list.Count(); i++) {
    if (!list.IsValid(i)) continue;
    const TItemComanda* e = list.At(i);
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += "<command n=\"" + std::to_string(e->comanda) + "\"";
    Atributo(out, "param", e->parametro);
    Atributo(out, "icon", e->icono);
    Atributo(out, "visibility", e->visibilidad);
    if (e->invertido) out += " inverted=\"1\"";
    Atributo(out, "id", e->id);
    Atributo(out, "name", e->nombre);
    // Tests the pointer, not the count: an attached but empty sub-list is written as an open and
    // close pair, so it reads back as an empty sub-list and not as none.
    if (e->subLista) {
      out += ">\n";
      EscribeLista(out, *e->subLista, depth + 1);
      out.append(static_cast<size_t>(depth) * 2, ' ');
      out += "</command>\n";
    } else {
      out += "/>\n";
    }
  }
}

// A reader for the small XML form written above: elements with attributes, comments and
// declarations skipped, the five named entities and decimal references.
class TLectorXML {
 public:
  TLectorXML(const std::string& text, const char* name) : s_(text), name_(name) {}

  // A self-closed root is a valid empty list. The name attribute that GuardaXML writes is not
  // read; the list keeps the name it was created with.
  bool Lee(TVectorComandas& list, DString& error) {
    if (!Siguiente() || tipo_ != kApertura || etiqueta_ != "commandList") return Falla("expected <commandList>", error);
    list.texto = Atr("title").c_str();
    if (vacia_) return true;
    return LeeHijos(list, 0, "commandList", error);
  }

 private:
  enum Tipo { kApertura, kCierre };

  // Always returns false, so a caller can report and leave in one statement. The line is the one
  // scanning has reached.
  bool Falla(const std::string& reason, DString& error) {
    error = name_.c_str();
    error << ", line " << static_cast<int>(linea_) << ": " << reason.c_str();
    return false;
  }

  // Reads the entries up to the closing tag of parent.
  bool LeeHijos(TVectorComandas& list, int depth, const char* parent, DString& error) {
    // The top list is depth 0, so sub-lists down to depth 16 are accepted and the next level is
    // refused, which bounds the recursion on a damaged file.
    if (depth > 16) return Falla("lists nested too deeply", error);
    while (true) {
      // Siguiente leaves error_ empty when the text simply runs out, and that is how a missing
      // closing tag is told from a malformed one.
      if (!Siguiente()) return Falla(error_.empty() ? "unexpected end of the file" : error_, error);
      if (tipo_ == kCierre) return etiqueta_ == parent ? true : Falla("unexpected </" + etiqueta_ + ">", error);
      if (etiqueta_ != "command") return Falla("unexpected <" + etiqueta_ + ">", error);
      const std::string n = Atr("n");
      char* end = nullptr;
      const long number = std::strtol(n.c_str(), &end, 10);
      // The end pointer must have reached the terminator, so "12a" is refused and not read as 12.
      if (n.empty() || *end || number < INT32_MIN || number > INT32_MAX) return Falla("a command needs a number", error);
      auto* item = new TItemComanda(static_cast<TComandasVelmora>(number), Atr("param").c_str());
      // Added before it is filled, so the list owns the entry and an error return further down
      // does not leak it.
      list.Add(item);
      item->icono = Atr("icon").c_str();
      item->visibilidad = Atr("visibility").c_str();
      item->invertido = Atr("inverted") == "1";
      item->id = Atr("id").c_str();
      item->nombre = Atr("name").c_str();
      // All attributes must be taken before the recursive call, because the next Siguiente
      // overwrites the tag state they are read from.
      if (!vacia_) {
        item->subLista = new TVectorComandas();
        if (!LeeHijos(*item->subLista, depth + 1, "command", error)) return false;
      }
    }
  }

  std::string Atr(const char* name) const {
    auto it = atributos_.find(name);
    return it == atributos_.end() ? std::string() : it->second;
  }

  // Every forward move goes through here; changing p_ directly would put the line number in error
  // messages out of step.
  void Avanza(size_t n) {
    for (size_t i = 0; i < n && p_ < s_.size(); i++)
      if (s_[p_++] == '\n') linea_++;
  }

  // Turns references back into characters; false for an unknown name or an ampersand without a
  // semicolon. For a reference to 10, ent is "#10", strtol reads from after the hash sign, and a
  // line feed is appended.
  bool Decodifica(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); i++) {
      if (in[i] != '&') {
        out += in[i];
        continue;
      }
      const size_t semi = in.find(';', i);
      if (semi == std::string::npos) return false;
      const std::string ent = in.substr(i + 1, semi - i - 1);
      if (ent == "amp") out += '&';
      else if (ent == "lt") out += '<';
      else if (ent == "gt") out += '>';
      else if (ent == "quot") out += '"';
      else if (ent == "apos") out += '\'';
      else if (ent.size() > 1 && ent[0] == '#' && ent.size() < 8) {
        const long c = std::strtol(ent.c_str() + 1, nullptr, 10);
        // Hexadecimal references end here too: strtol stops at the x and gives 0.
        if (c <= 0 || c > 127) return false;  // only the plain characters the writer escapes
        out += static_cast<char>(c);
      } else {
        return false;
      }
      // Continues at the semicolon, and the loop's increment then steps past it.
      i = semi;
    }
    return true;
  }

  // Moves to the next tag; false at the end or on a malformed tag (error_ set).
  bool Siguiente() {
    // Text between tags is skipped without complaint, and comments and declarations are passed
    // over until a real tag starts.
    while (true) {
      while (p_ < s_.size() && s_[p_] != '<') Avanza(1);
      if (p_ >= s_.size()) return false;
      if (s_.compare(p_, 4, "<!--") == 0) {
        const size_t e = s_.find("-->", p_);
        // The comma expression stores the reason and returns false in one step; the other error
        // returns in this method do the same.
        if (e == std::string::npos) return (error_ = "unterminated comment", false);
        Avanza(e + 3 - p_);
        continue;
      }
      if (s_.compare(p_, 2, "<?") == 0) {
        const size_t e = s_.find("?>", p_);
        if (e == std::string::npos) return (error_ = "unterminated declaration", false);
        Avanza(e + 2 - p_);
        continue;
      }
      break;
    }
    Avanza(1);
    tipo_ = kApertura;
    if (p_ < s_.size() && s_[p_] == '/') {
      tipo_ = kCierre;
      Avanza(1);
    }
    etiqueta_.clear();
    while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) {
      etiqueta_ += s_[p_];
      Avanza(1);
    }
    if (etiqueta_.empty()) return (error_ = "malformed tag", false);
    atributos_.clear();
    vacia_ = false;
    while (true) {
      while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) Avanza(1);
      if (p_ >= s_.size()) return (error_ = "unterminated tag", false);
      if (s_[p_] == '>') {
        Avanza(1);
        return true;
      }
      // Only an opening tag may close itself; in a closing tag the slash falls through to the
      // attribute code and is reported as malformed.
      if (s_[p_] == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '>' && tipo_ == kApertura) {
        vacia_ = true;
        Avanza(2);
        return true;
      }
      std::string name;
      while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) {
        name += s_[p_];
        Avanza(1);
      }
      // The bound on p_ + 1 comes before both character tests and keeps them inside the text. No
      // blanks are accepted around the equals sign.
      if (name.empty() || p_ + 1 >= s_.size() || s_[p_] != '=' || (s_[p_ + 1] != '"' && s_[p_ + 1] != '\''))
        return (error_ = "malformed attribute", false);
      const char quote = s_[p_ + 1];
      Avanza(2);
      // Searching for the same quote that opened the value lets it contain the other kind, as well
      // as a closing angle bracket.
      const size_t e = s_.find(quote, p_);
      if (e == std::string::npos) return (error_ = "unterminated attribute", false);
      std::string value;
      if (!Decodifica(s_.substr(p_, e - p_), value)) return (error_ = "bad character reference", false);
      atributos_[name] = value;
      Avanza(e + 1 - p_);
    }
  }

  // A reference, not a copy: the text must outlive the reader, as it does in LeeXML.
  const std::string& s_;
  std::string name_;
  size_t p_ = 0;
  int32_t linea_ = 1;
  Tipo tipo_ = kApertura;
  // Like tipo_, etiqueta_ and atributos_, describes only the tag read last.
  bool vacia_ = false;
  std::string etiqueta_;
  std::map<std::string, std::string> atributos_;
  std::string error_;
};

}  // namespace

// The whole document is built in memory before the file is opened. The result of the write is
// handed to the close, and success needs both.
bool TVectorComandas::GuardaXML(DString* error) const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<commandList";
  Atributo(out, "name", nombreLista);
  Atributo(out, "title", texto);
  out += ">\n";
  EscribeLista(out, *this, 1);
  out += "</commandList>\n";
  const TStringNomFitx path = RutaXML();
  TFicheroUMB f;
  if (!f.Abre(path, FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP, error)) return false;
  const bool written = f.Escribe(out.data(), static_cast<int64_t>(out.size()));
  DString closeError;
  const bool closed = f.CierraEx(written, &closeError);
  if (!written || !closed) {
    if (error) {
      *error = "Error writing file ";
      *error << path;
    }
    return false;
  }
  TEngineJournal::Global().Addf("list %s stored in %s", nombreLista.c_str(), path.c_str());
  return true;
}

// Parses into a separate list and replaces the current entries only once everything has been read,
// so a failure leaves this list as it was.
bool TVectorComandas::LeeXML(const TStringNomFitx& path, DString& error) {
  TFicheroUMB f;
  if (!f.Abre(path, FICHUMB_READ | FICHUMB_BINARY, &error)) return false;
  const int64_t size = f.FileSize64();
  if (size < 0 || size > 4 * 1024 * 1024) {
    f.CierraEx(false, nullptr);
    error = path;
    error << ": not a command list (size)";
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  // An empty file skips the read, since there is nothing to fetch, and is then refused by the
  // reader for lacking its root element.
  const bool read = size == 0 || f.Lee(&text[0], size);
  f.CierraEx(false, nullptr);
  if (!read) {
    error = path;
    error << ": cannot be read";
    return false;
  }
  TVectorComandas fresh(nombreLista.c_str());
  TLectorXML reader(text, path.c_str());
  if (!reader.Lee(fresh, error)) return false;
  Vacia();
  texto = fresh.texto;
  // The parsed entries move over by pointer instead of being copied; taking the first and
  // appending it keeps their order.
  while (fresh.Count() > 0) {
    TItemComanda* item = fresh.At(0);
    fresh.Remove(0);
    Add(item);
  }
  return true;
}

// ---- Catalogue -----------------------------------------------------------------------------

namespace {

// Recursive JSON counterpart of LeeHijos. On failure the entries read so far stay in out, and the
// caller discards them by clearing the catalogue. The limit is lower than for XML: depth 8 is the
// deepest accepted.
bool LeeEntradas(TJsonReader& r, const TJson& list, TVectorComandas& out, int depth) {
  if (depth > 8) return r.Fail(list, "lists nested too deeply");
  for (const TJson& e : list) {
    if (!e.is_object()) return r.Fail(list, "every entry is an object");
    int32_t n = 0;
    DString param, icon, visibility, id, name;
    bool inverted = false;
    if (!r.Int(e, "n", n) || !r.Text(e, "param", param, false) || !r.Text(e, "icon", icon, false) ||
        !r.Text(e, "visibility", visibility, false) || !r.Bool(e, "inverted", inverted, false) ||
        !r.Text(e, "id", id, false) || !r.Text(e, "name", name, false))
      return false;
    auto* item = new TItemComanda(n, param.c_str());
    out.Add(item);
    item->icono = icon;
    item->visibilidad = visibility;
    item->invertido = inverted;
    item->id = id;
    item->nombre = name;
    // A missing "sub" leaves subLista null, an empty array attaches an empty list, and anything
    // else there is an error.
    if (e.contains("sub")) {
      const TJson* sub = r.Array(e, "sub");
      if (!sub) return false;
      item->subLista = new TVectorComandas();
      if (!LeeEntradas(r, *sub, *item->subLista, depth + 1)) return false;
    }
  }
  return true;
}

}  // namespace

// Created on first use and never deleted, so it can still be used by code that runs while the
// process shuts down.
TCatalogoComandas& TCatalogoComandas::Global() {
  static TCatalogoComandas* catalogo = new TCatalogoComandas();
  return *catalogo;
}

// Deletes the lists, so pointers obtained earlier from Get, Lista or Herramientas must not be used
// after this call or after Carga, which starts with it.
void TCatalogoComandas::Vacia() {
  comandas_.clear();
  indice_.clear();
  for (auto& l : listas_) delete l.second;
  for (auto& l : herramientas_) delete l.second;
  listas_.clear();
  herramientas_.clear();
  disponibles_.clear();
}

// All or nothing: any error empties the catalogue again, so a partly loaded one is never left
// behind.
bool TCatalogoComandas::Carga(const TStringNomFitx& folder, DString& error) {
  Vacia();
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder, "commands.json");
  TJsonReader r;
  auto fail = [&]() {
    error = r.Error();
    Vacia();
    return false;
  };
  if (!r.Load(path)) return fail();
  const TJson* list = r.Array(r.Root(), "commands");
  if (!list) return fail();
  for (const TJson& e : *list) {
    if (!e.is_object()) {
      r.Fail(*list, "every command is an object");
      return fail();
    }
    TDefComanda d;
    if (!r.Int(e, "n", d.numero) || !r.Text(e, "name", d.nombre) || !r.Int(e, "icon", d.icono, false) ||
        !r.Bool(e, "repeat", d.repetitiva, false) || !r.Bool(e, "closesMenu", d.cierraMenu, false) ||
        !r.Text(e, "request", d.peticion, false))
      return fail();
    if (const TJson* st = r.Object(e, "state", false)) {
      if (!r.Int(*st, "kind", d.estado.tipo, false) || !r.Int(*st, "on", d.estado.activo, false) ||
          !r.Bool(*st, "shown", d.estado.visible, false) || !r.Bool(*st, "enabled", d.estado.habilitado, false))
        return fail();
    } else if (!r.Error().IsEmpty()) {
      return fail();
    }
    if (indice_.count(d.numero)) {
      r.Fail(e, "command " + std::to_string(d.numero) + " is listed twice");
      return fail();
    }
    // Stores the position the command is about to take. Positions stay right while the vector
    // grows, whereas pointers into it would not.
    indice_[d.numero] = comandas_.size();
    comandas_.push_back(d);
  }
  if (const TJson* lists = r.Object(r.Root(), "lists", false)) {
    for (auto it = lists->begin(); it != lists->end(); ++it) {
      if (!it.value().is_object()) {
        r.Fail(*lists, "list \"" + it.key() + "\" must be an object");
        return fail();
      }
      auto* l = new TVectorComandas(it.key().c_str());
      // Registered before its entries are read, so that the Vacia inside fail deletes it if they
      // turn out bad.
      listas_[it.key()] = l;
      const TJson* entries = r.Array(it.value(), "entries");
      if (!r.Text(it.value(), "title", l->texto, false) || !entries || !LeeEntradas(r, *entries, *l, 0)) return fail();
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* tools = r.Object(r.Root(), "tools", false)) {
    for (auto it = tools->begin(); it != tools->end(); ++it) {
      if (!it.value().is_array()) {
        r.Fail(*tools, "tools \"" + it.key() + "\" must be a list");
        return fail();
      }
      auto* l = new TVectorComandas();
      herramientas_[it.key()] = l;
      if (!LeeEntradas(r, it.value(), *l, 0)) return fail();
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  if (const TJson* avail = r.Array(r.Root(), "toolbarAvailable", false)) {
    for (const TJson& n : *avail) {
      if (!n.is_number_integer()) {
        r.Fail(r.Root(), "\"toolbarAvailable\" lists command numbers");
        return fail();
      }
      disponibles_.push_back(n.get<int32_t>());
    }
  } else if (!r.Error().IsEmpty()) {
    return fail();
  }
  return true;
}

const TDefComanda* TCatalogoComandas::Get(TComandasVelmora n) const {
  auto it = indice_.find(n);
  return it == indice_.end() ? nullptr : &comandas_[it->second];
}

const TVectorComandas* TCatalogoComandas::Lista(const char* nombre) const {
  auto it = listas_.find(nombre ? nombre : "");
  return it == listas_.end() ? nullptr : it->second;
}

// The fallback applies only when the kind has no list at all. A kind whose list is empty gets that
// empty list, not the default tools.
const TVectorComandas* TCatalogoComandas::Herramientas(int32_t tipoElemento) const {
  auto it = herramientas_.find(std::to_string(tipoElemento));
  if (it == herramientas_.end()) it = herramientas_.find("default");
  return it == herramientas_.end() ? nullptr : it->second;
}

void TCatalogoComandas::PonHerramientas(const char* tipo, const TVectorComandas& lista) {
  // The reference to the map slot creates a null pointer for a new kind, which is then filled. An
  // existing list object is reused, so pointers to it stay valid and its old entries are retired.
  TVectorComandas*& slot = herramientas_[tipo ? tipo : "default"];
  if (!slot) slot = new TVectorComandas();
  slot->CopiaDe(lista);
}

// ---- State table ---------------------------------------------------------------------------

TEstadoComanda TTablaEstados::Get(TComandasVelmora n, const char* parametro) const {
  // With a row for (290, "") and none for (290, "x"), a query for "x" gets the first row. The
  // second search is skipped for an empty parameter, as it would repeat the first.
  auto it = filas_.find({n, parametro ? parametro : ""});
  if (it == filas_.end() && parametro && parametro[0]) it = filas_.find({n, ""});
  if (it != filas_.end()) return it->second;
  const TDefComanda* d = TCatalogoComandas::Global().Get(n);
  return d ? d->estado : TEstadoComanda();
}

void TTablaEstados::Set(TComandasVelmora n, const char* parametro, const TEstadoComanda& estado) {
  filas_[{n, parametro ? parametro : ""}] = estado;
}

// ---- Owner-less functions ------------------------------------------------------------------

bool NomComanda(TComandasVelmora comanda, DString& nombre, TElementoGPS* /*elemento*/) {
  // An unknown number still gives the caller something to show, "Command 7" for 7, and leaves a
  // journal line.
  const TDefComanda* d = TCatalogoComandas::Global().Get(comanda);
  if (!d) {
    nombre = "Command ";
    nombre << static_cast<int>(comanda);
    TEngineJournal::Global().Addf("NomComanda %d: unknown command", static_cast<int>(comanda));
    return false;
  }
  nombre = d->nombre;
  TIdiomas::Global().Sustituye(TIdiomas::Actual(), nombre);
  return true;
}

// The two flags do not affect the result. -1 covers both an unknown command and one without an
// icon.
int32_t IDiconComanda(TComandasVelmora comanda, bool, bool) {
  const TDefComanda* d = TCatalogoComandas::Global().Get(comanda);
  return d ? d->icono : -1;
}

bool ComandaRepetitiva(TComandasVelmora comanda) {
  const TDefComanda* d = TCatalogoComandas::Global().Get(comanda);
  return d && d->repetitiva;
}

bool ComandaCierraMenu(TComandasVelmora comanda) {
  const TDefComanda* d = TCatalogoComandas::Global().Get(comanda);
  // An unknown command closes the menu, the same as the default of cierraMenu.
  return d ? d->cierraMenu : true;
}

void Set_Comandas_Disponibles_ToolBar_Ondrel_1(VectorS<TComandasVelmora>& comandas) {
  comandas.Clear(true);
  // Added directly, because -1 would have to be in the catalogue to pass the filter below.
  comandas.Add(-1);
  std::vector<TComandasVelmora> lista = TCatalogoComandas::Global().DisponiblesToolbar();
  // The main menu (the main menu key's own command), recording, lock and volume.
  for (TComandasVelmora n : {12, 290, 549, 551, 2434, 2435}) lista.push_back(n);
  std::vector<TComandasVelmora> vistos;
  for (TComandasVelmora n : lista) {
    // The first occurrence wins: if the tool-bar list already holds 290, it keeps that place and
    // the fixed 290 is dropped.
    if (std::find(vistos.begin(), vistos.end(), n) != vistos.end()) continue;
    if (!TCatalogoComandas::Global().Get(n)) continue;  // only commands the engine knows
    vistos.push_back(n);
    comandas.Add(n);
  }
}

void Set_Comandas_Disponibles_ToolBar_Ondrel_2(VectorS<TComandasVelmora>& comandas) {
  comandas.Clear(true);
  // Passes the loaded numbers on as they are, without the catalogue check and duplicate removal
  // done for the other list.
  for (TComandasVelmora n : TCatalogoComandas::Global().DisponiblesToolbar()) comandas.Add(n);
}
