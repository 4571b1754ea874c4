/*
 * Loads the languages listed in a folder's index file and answers texts by key, a capital letter
 * and a number. A language's number is its place in that list, and language 0 stands in where
 * another lacks a text. Carga has to run first; the lookups for the current language, for a key
 * and for keys inside a text then go through Texto. The current number is atomic, but the table
 * has no lock, so Carga must not overlap a lookup.
 */
#include "engine/Languages.h"

#include <atomic>
#include <cstdlib>

#include "SysUtils.h"
#include "engine/JsonReader.h"

namespace {

std::u16string Utf16(const std::string& text) {
  DUString u(text.c_str(), static_cast<int>(text.size()), CODEPAGE_DEFAULT_ZARN);
  return std::u16string(u.c_str());
}

std::atomic<int32_t> g_actual{0};

}  // namespace

// Never deleted, so texts can still be looked up while static objects are destroyed.
TIdiomas& TIdiomas::Global() {
  static TIdiomas* idiomas = new TIdiomas();
  return *idiomas;
}

void TIdiomas::SetActual(int32_t idioma) { g_actual.store(idioma); }
int32_t TIdiomas::Actual() { return g_actual.load(); }

bool TIdiomas::Carga(const TStringNomFitx& folder, DString& error) {
  // The old languages go before anything is read, so a failed load leaves none; new ones gather in
  // loaded and are swapped in only when every file has passed.
  idiomas_.clear();
  TStringNomFitx indexPath;
  indexPath.Set_Path_y_Fitx(folder, "languages.json");
  TJsonReader index;
  if (!index.Load(indexPath)) {
    error = index.Error();
    return false;
  }
  const TJson* files = index.Array(index.Root(), "languages");
  if (!files) {
    error = index.Error();
    return false;
  }
  if (files->empty()) {
    index.Fail(index.Root(), "no language is listed");
    error = index.Error();
    return false;
  }
  std::vector<TIdioma> loaded;
  for (const auto& entry : *files) {
    if (!entry.is_string()) {
      index.Fail(index.Root(), "\"languages\" must list file names");
      error = index.Error();
      return false;
    }
    TStringNomFitx path;
    path.Set_Path_y_Fitx(folder, entry.get_ref<const std::string&>().c_str());
    TJsonReader r;
    if (!r.Load(path)) {
      error = r.Error();
      return false;
    }
    const TJson& root = r.Root();
    TIdioma idioma;
    DString keyboard;
    if (!root.is_object()) r.Fail(root, "a language file holds one object");
    // The chain stops at the first member that fails, so the reader's error names that one. The
    // members read with false may be absent and then keep the value they had.
    const bool ok = root.is_object() && r.Text(root, "name", idioma.nombre) && r.Text(root, "short", idioma.nombreCorto) &&
                    r.Bool(root, "rightToLeft", idioma.derechaAIzquierda, false) &&
                    r.Text(root, "extraFont", idioma.fuenteExtra, false) && r.Text(root, "keyboard", keyboard, false);
    const TJson* texts = ok ? r.Object(root, "texts") : nullptr;
    if (!texts) {
      error = r.Error();
      return false;
    }
    idioma.textos.reserve(texts->size());
    for (auto it = texts->begin(); it != texts->end(); ++it) {
      const std::string& key = it.key();
      // "A12" passes; "A", "a1" and "A1b" are refused.
      bool keyOk = key.size() >= 2 && key[0] >= 'A' && key[0] <= 'Z';
      for (size_t i = 1; keyOk && i < key.size(); i++) keyOk = key[i] >= '0' && key[i] <= '9';
      if (!keyOk) {
        r.Fail(*texts, "\"" + key + "\" is not a text key (a capital letter and a number)");
        error = r.Error();
        return false;
      }
      if (!it.value().is_string()) {
        r.Fail(*texts, "the text of \"" + key + "\" must be a text");
        error = r.Error();
        return false;
      }
      idioma.textos[key] = it.value().get<std::string>();
    }
    idioma.teclado = Utf16(keyboard.c_str());
    loaded.push_back(std::move(idioma));
  }
  idiomas_.swap(loaded);
  return true;
}

const TIdiomas::TIdioma* TIdiomas::Get(int32_t idioma) const {
  if (idiomas_.empty()) return nullptr;
  // A number outside the list means the first language, which exists here because an empty table
  // has already returned.
  if (idioma < 0 || idioma >= Count()) idioma = 0;
  return &idiomas_[static_cast<size_t>(idioma)];
}

bool TIdiomas::Texto(int32_t idioma, char grupo, int32_t numero, DString& out) const {
  out = "";
  if (numero < 0) return false;
  const std::string key = std::string(1, grupo) + std::to_string(numero);
  // An empty text counts as found and is returned without trying language 0; TextoActual then uses
  // its caller's text.
  for (const TIdioma* l : {Get(idioma), Get(0)}) {
    if (!l) continue;
    auto it = l->textos.find(key);
    if (it != l->textos.end()) {
      out = it->second.c_str();
      return true;
    }
  }
  return false;
}

DString TIdiomas::TextoActual(char grupo, int32_t numero, const char* sinIdioma) {
  DString out;
  if (!Global().Texto(Actual(), grupo, numero, out) || out.IsEmpty()) out = sinIdioma;
  return out;
}

bool TIdiomas::EsClave(const char* clave) {
  if (!clave || clave[0] < 'A' || clave[0] > 'Z' || !clave[1]) return false;
  size_t digits = 0;
  for (const char* c = clave + 1; *c; c++, digits++)
    if (*c < '0' || *c > '9') return false;
  // Nine digits reach at most 999999999, which fits the int32_t that TextoClave converts to.
  return digits <= 9;
}

DString TIdiomas::TextoClave(const DString& clave, const char* sinIdioma) {
  if (!EsClave(clave.c_str())) return DString(sinIdioma);
  return TextoActual(clave[0], static_cast<int32_t>(std::strtol(clave.c_str() + 1, nullptr, 10)), sinIdioma);
}

DString TIdiomas::Rellena(const DString& plantilla, std::initializer_list<std::string> valores) {
  const std::string p = plantilla.c_str();
  std::string out;
  auto valor = valores.begin();
  for (size_t i = 0; i < p.size(); i++) {
    // "%s of %s" with only "3" gives "3 of %s": once the values run out, the mark is copied as it
    // stands. Inserted values are not searched for marks.
    if (p[i] == '%' && i + 1 < p.size() && p[i + 1] == 's' && valor != valores.end()) {
      out += *valor++;
      i++;
    } else {
      out += p[i];
    }
  }
  return DString(out.c_str());
}

void TIdiomas::Sustituye(int32_t idioma, DString& text) const {
  const std::string in = text.c_str();
  if (in.find('{') == std::string::npos) return;
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    if (in[i] == '{' && i + 2 < in.size() && in[i + 1] >= 'A' && in[i + 1] <= 'Z') {
      size_t j = i + 2;
      while (j < in.size() && in[j] >= '0' && in[j] <= '9' && j - i < 12) j++;
      // For "{A12}" at i = 0, j stops at 4, the number is "12" and reading goes on at 5, so the
      // inserted text is not searched again. A key without a text stays as written, braces
      // included.
      if (j > i + 2 && j < in.size() && in[j] == '}') {
        DString found;
        if (Texto(idioma, in[i + 1], std::atoi(in.substr(i + 2, j - i - 2).c_str()), found)) {
          out += found.c_str();
          i = j + 1;
          continue;
        }
      }
    }
    out += in[i++];
  }
  text = out.c_str();
}
