/*
 * Reads and writes place lists as JSON files in the application-data folder. Two tables tie the
 * JSON keys to fields of TGeoCode, and reading and writing both walk them, so the two directions
 * stay in step. Before a list is saved, its places are read back through LeeLugar, which keeps out
 * values the next load would refuse. TArchivoLista remembers in roto_ that a load failed, and the
 * next save then moves the bad file aside before writing. The text replaces the old file by a
 * rename, once it is complete on disk.
 */
#include "engine/places/ListasLugares.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "CodePages.h"
#include "NomFitx.h"
#include "engine/places/TextoLugares.h"

namespace lugares {

namespace {

struct TCampoTexto {
  const char* clave;
  DString TGeoCode::*campo;
};
// The keys are the file format: with a key renamed, lists already saved would lose that text on
// loading, because a missing key is no error.
const TCampoTexto kTextos[] = {
    {"name", &TGeoCode::nombre},       {"country", &TGeoCode::pais},
    {"region", &TGeoCode::region},     {"city", &TGeoCode::ciudad},
    {"cityQualifier", &TGeoCode::calificadorCiudad}, {"cityExtra", &TGeoCode::ciudadExtra},
    {"secondCity", &TGeoCode::segundaCiudad},        {"street", &TGeoCode::calle},
    {"crossStreet", &TGeoCode::calleCruce},          {"description", &TGeoCode::descripcion},
    {"detail", &TGeoCode::detalle},    {"source", &TGeoCode::fuente},
    {"label", &TGeoCode::etiqueta},    {"note", &TGeoCode::nota},
};
// The minimum also tells the default of the field: below 0 it is -1 (none), otherwise 0.
// EscribeLugar relies on this to leave defaults out.
struct TCampoEntero {
  const char* clave;
  int32_t TGeoCode::*campo;
  int32_t minimo, maximo;
};
const TCampoEntero kEnteros[] = {
    {"kind", &TGeoCode::tipo, 0, 100},          {"cityId", &TGeoCode::idCiudad, 0, 100000000},
    {"number", &TGeoCode::numero, -1, 1000000}, {"low", &TGeoCode::numeroBajo, -1, 1000000},
    {"high", &TGeoCode::numeroAlto, -1, 1000000}, {"category", &TGeoCode::categoria, 0, 100000000},
    {"layer", &TGeoCode::capa, 0, 100000000},
};

}  // namespace

bool LeeLugar(TJsonReader& r, const TJson& node, TGeoCode& place) {
  // Starts from an empty place, so keys missing from the node keep the defaults and nothing of the
  // caller's old place remains.
  place = TGeoCode();
  if (!node.is_object()) return r.Fail(node, "every place is an object");
  auto it = node.find("point");
  if (it == node.end()) return r.Fail(node, "a place needs its \"point\"");
  if (!r.Point(*it, place.punto.x, place.punto.y)) return r.Fail(node, "\"point\" must be [longitude, latitude] in range");
  for (const auto& t : kTextos) {
    if (!r.Text(node, t.clave, place.*(t.campo), false)) return false;
    // A length of 1024 still passes, 1025 is refused.
    if ((place.*(t.campo)).Strlen() > 1024) return r.Fail(node, std::string("\"") + t.clave + "\" is too long");
  }
  for (const auto& e : kEnteros) {
    if (!r.Int(node, e.clave, place.*(e.campo), false)) return false;
    if (place.*(e.campo) < e.minimo || place.*(e.campo) > e.maximo)
      return r.Fail(node, std::string("\"") + e.clave + "\" is out of range");
  }
  // The order is checked only when a high number exists: low 10 with high -1 passes, low 10 with
  // high 8 is refused.
  if (place.numeroBajo > place.numeroAlto && place.numeroAlto >= 0)
    return r.Fail(node, "the low house number lies above the high one");
  // Lists written before stops were marked have no mark: nothing reached.
  return r.Bool(node, "reached", place.alcanzada, false);
}

namespace {

// Whether text is well-formed UTF-8 (a decoded U+FFFD must be spelt as such).
bool EsUtf8(const char* text, int length) {
  for (int at = 0; at < length;) {
    uint32_t code = 0;
    const int used = Utf8DecodeChar(text + at, length - at, &code);
    if (used <= 0) return false;
    if (code == 0xFFFD && !(used == 3 && std::memcmp(text + at, "\xEF\xBF\xBD", 3) == 0)) return false;
    at += used;
  }
  return true;
}

// A place's text as UTF-8: converted from the code page it is tagged with; false when it is
// tagged UTF-8 and is not.
bool TextoUtf8(const DString& text, std::string& out) {
  // Works on a copy, since the conversion changes the text in place and the place must stay as it
  // is.
  DString copy(text);
  if (copy.GetCodepage() != CODEPAGE_DEFAULT_ZARN) copy.ConvertCodepage(CODEPAGE_DEFAULT_ZARN);
  if (!EsUtf8(copy.c_str(), copy.Strlen())) return false;
  out = copy.c_str();
  return true;
}

}  // namespace

// Kind and point are always written, the other fields only when they differ from their default,
// which LeeLugar restores for a missing key.
TJson EscribeLugar(const TGeoCode& place) {
  TJson o = TJson::object();
  o["kind"] = place.tipo;
  o["point"] = TJson::array({place.punto.x, place.punto.y});
  for (const auto& t : kTextos) {
    if ((place.*(t.campo)).IsEmpty()) continue;
    std::string text;
    if (!TextoUtf8(place.*(t.campo), text)) text = (place.*(t.campo)).c_str();  // TextoLista refuses it
    o[t.clave] = text;
  }
  for (const auto& e : kEnteros) {
    if (std::strcmp(e.clave, "kind") == 0) continue;
    const int32_t v = place.*(e.campo);
    // A house number of -1 or a category of 0 is left out; house number 0 is written, as its
    // default is -1.
    if (v != (e.minimo < 0 ? -1 : 0)) o[e.clave] = v;
  }
  if (place.alcanzada) o["reached"] = true;
  return o;
}

// All or nothing: one bad place empties the list again and returns false with the reason in error.
bool LeeLista(const std::string& text, const char* name, TListaGeoCodes& list, DString& error) {
  list.Clear(true);
  TJsonReader r;
  if (static_cast<int64_t>(text.size()) > kMaxBytesLista) {
    error.Dsprintf("%s: the file is larger than %d bytes", name, static_cast<int>(kMaxBytesLista));
    return false;
  }
  if (!r.Parse(text, name)) {
    error = r.Error();
    return false;
  }
  const TJson& root = r.Root();
  // A root that is not an object leaves places null, so the next line records the reason and both
  // failures leave through the same exit below.
  const TJson* places = root.is_object() ? r.Array(root, "places") : nullptr;
  if (!root.is_object()) r.Fail(root, "a list file is one object");
  if (!places) {
    error = r.Error();
    return false;
  }
  // Room for every place at once: a long list grown a few slots at a time is copied over and
  // over again.
  const int step = list.growStep;
  list.growStep = std::max(step, static_cast<int>(places->size()));
  for (const TJson& node : *places) {
    TGeoCode g;
    if (!LeeLugar(r, node, g)) {
      error = r.Error();
      list.Clear(true);
      // The growth step is put back on this exit too; otherwise the list would keep growing by the
      // size of the refused file.
      list.growStep = step;
      return false;
    }
    list.Anyade(g);
  }
  list.growStep = step;
  return true;
}

// Sets out only at the very end, so after a failure it is empty and never holds part of a list.
bool TextoLista(const TListaGeoCodes& list, const char* name, std::string& out, DString& error) {
  out.clear();
  TJson root = TJson::object();
  TJson arr = TJson::array();
  TJsonReader check;
  for (int i = 0; i < list.Count(); i++) {
    const TGeoCode* g = list.At(i);
    if (!g) continue;
    // The place as the user knows it, for the message: its name in ASCII, at most 40 bytes.
    const auto refuse = [&](const std::string& reason) {
      std::string shown;
      for (const char* c = g->nombre.c_str(); *c && shown.size() < 40; c++)
        shown += static_cast<unsigned char>(*c) < 0x80 ? *c : '?';
      error.Dsprintf("%s: not saved: place %d (\"%s\"): %s", name, i + 1, shown.c_str(), reason.c_str());
      return false;
    };
    // Has to come before EscribeLugar, which puts in the raw bytes when a text cannot be
    // converted.
    for (const auto& t : kTextos) {
      std::string text;
      if (!(g->*(t.campo)).IsEmpty() && !TextoUtf8(g->*(t.campo), text))
        return refuse(std::string("\"") + t.clave + "\" is not valid UTF-8 text");
    }
    // Whatever the reader would refuse is not written either.
    TJson o = EscribeLugar(*g);
    TGeoCode back;
    if (!LeeLugar(check, o, back)) {
      const std::string message = check.Error().c_str();
      // Cuts what stands before the first ": " in the reader's message, because refuse puts the
      // file name and the place in front itself.
      const size_t colon = message.find(": ");
      return refuse(colon == std::string::npos ? message : message.substr(colon + 2));
    }
    arr.push_back(std::move(o));
  }
  root["places"] = std::move(arr);
  std::string text = root.dump(1, ' ') + "\n";
  // The same limit LeeLista applies; a larger file would be refused at the next load.
  if (static_cast<int64_t>(text.size()) > kMaxBytesLista) {
    error.Dsprintf("%s: not saved: %d places take more than the %d bytes a list may hold; the file keeps the "
                   "places saved before",
                   name, static_cast<int>(list.Count()), static_cast<int>(kMaxBytesLista));
    return false;
  }
  out = std::move(text);
  return true;
}

}  // namespace lugares

std::string TArchivoLista::Ruta() const {
  TStringNomFitx path(nombre_.c_str());
  if (!path.Set_Path_AppData()) return std::string();
  return Path_Sistema(path).c_str();
}

bool TArchivoLista::Carga(TListaGeoCodes& list, const TListaGeoCodes& seeds, DString& error) {
  list.Clear(true);
  roto_ = false;
  const std::string path = Ruta();
  struct stat st {};
  // A file that is not there is a first start, not an error: the list begins with copies of the
  // seeds.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    list.CopiaDe(seeds);
    return true;
  }
  // The size is checked before reading, so an oversized file is never brought into memory. Setting
  // roto_ makes the next Guarda keep this file under another name.
  if (!S_ISREG(st.st_mode) || st.st_size > lugares::kMaxBytesLista) {
    error.Dsprintf("%s: not a list file or larger than %d bytes", path.c_str(), static_cast<int>(lugares::kMaxBytesLista));
    roto_ = true;
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  if (!f && !f.eof()) {
    error.Dsprintf("%s: cannot be read", path.c_str());
    roto_ = true;
    return false;
  }
  if (!lugares::LeeLista(ss.str(), path.c_str(), list, error)) {
    roto_ = true;
    return false;
  }
  return true;
}

bool TArchivoLista::Guarda(const TListaGeoCodes& list, DString& error) {
  const std::string path = Ruta();
  if (path.empty()) {
    error.Dsprintf("%s: the application-data folder cannot be made", nombre_.c_str());
    return false;
  }
  // The text first: a list that cannot be written leaves every file as it is.
  std::string text;
  if (!lugares::TextoLista(list, path.c_str(), text, error)) return false;
  if (roto_) {
    const std::string aside = path + ".broken";
    // A file that has vanished meanwhile (ENOENT) needs no putting aside, so saving goes on. Any
    // other failure stops here, before the unreadable file could be overwritten.
    if (std::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
      error.Dsprintf("%s: the broken file cannot be put aside: %s", path.c_str(), std::strerror(errno));
      return false;
    }
    // Cleared only after the move; left set, the next save would push the good file just written
    // aside as broken.
    roto_ = false;
  }
  return lugares::EscribeArchivoEntero(path, text, error);
}

namespace lugares {

// The text goes to a ".new" file beside the target, since a rename replaces a file in one step
// only within one file system. Whoever opens the path finds the old contents or the whole new
// ones.
bool EscribeArchivoEntero(const std::string& path, const std::string& text, DString& error) {
  const std::string temp = path + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error.Dsprintf("%s: cannot be written: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int savedErrno = errno;
  // The data must be on disk before the rename; otherwise a power cut could leave the final name
  // on an incomplete file.
  const bool flushed = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
  std::fclose(f);
  if (!written || !flushed) {
    std::remove(temp.c_str());
    error.Dsprintf("%s: cannot be written: %s", path.c_str(), std::strerror(written ? errno : savedErrno));
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error.Dsprintf("%s: cannot be replaced: %s", path.c_str(), std::strerror(errno));
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace lugares
