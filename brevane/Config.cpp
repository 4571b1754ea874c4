/*
 * Keeps named settings as text in a map, moves them between memory and a file, and gives typed
 * variables a cached view of them. Load turns the bytes into text, checks them line by line and
 * swaps the finished map in under mutex_. Saving goes the other way: Text takes a snapshot under
 * mutex_ and Write does the file work with mutex_ free. Where both locks are held, writing_ is
 * taken before mutex_, and new code must keep that order. Variables compare the store's generation
 * with the one they last read to know when to parse again.
 */
#include "Config.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>
#include <vector>

#include "CodePages.h"
#include "Danados.h"
#include "FicheroUMB.h"

namespace {

// The carriage return is cut at the end only, the blanks and tabs at both ends: " a b\t\r" gives
// "a b". A text of blanks alone gives an empty one, since the second loop stops at a.
std::string Recorta(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) a++;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
  return s.substr(a, b - a);
}

// A line break left as it is would split the setting into two lines of the file. The backslash is
// doubled so that Desescapa can tell a stored one from the start of an escape: C:\new is written
// as C:\\new and does not come back with a line break in it.
std::string Escapa(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// One pass from the left that consumes both characters of an escape, so \\n gives a backslash and
// an n, not a line break. An unknown pair such as \t, or a single backslash at the end, is kept as
// written.
std::string Desescapa(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[i + 1];
      if (n == '\\' || n == 'n' || n == 'r') {
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
        i++;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// A name must survive the file form: no '=', no line break, not empty after trimming.
bool NombreValido(const std::string& name) {
  // A leading '#' is refused because Load would take the written line for a comment.
  return !name.empty() && name == Recorta(name) && name.find_first_of("=\r\n") == std::string::npos &&
         name[0] != '#';
}

// A name as the file holds one: printable ASCII, no blank, no '='.
bool NombreLegible(const std::string& name) {
  // Bytes of 0x80 and above fail whichever way char is signed: as negative values they are below
  // the blank, as positive ones above '~'.
  if (name.empty() || name[0] == '#') return false;
  for (const char c : name)
    if (c <= ' ' || c > '~' || c == '=') return false;
  return true;
}

// Whether a line holds a control character (a tab is none; the line end is already cut off).
bool TieneControl(const std::string& line) {
  for (const char ch : line) {
    // Without the cast, a signed char of 0x80 or more would be negative, pass the test below 0x20
    // and make accented text count as control characters.
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
  }
  return false;
}

// Whether a text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool Utf8Correcto(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int more;
    uint32_t cp;
    if (c < 0x80) {
      i++;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // The range begins at C2 because C0 and C1 could only start overlong forms of values below
      // 0x80. This is why the check after the loop has no case for two-byte characters.
      more = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The sum is the index of the last byte needed: a three-byte character at 5 needs index 7, so
    // a text of 7 bytes fails here.
    if (i + static_cast<size_t>(more) >= s.size()) return false;  // cut inside a character
    for (int k = 1; k <= more; k++) {
      const unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
      cp = cp << 6 | (n & 0x3F);
    }
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// The bytes of a settings file as UTF-8 text: a UTF-8 mark is taken off, a UTF-16 text
// converted, a text without a mark read as Windows-1252 line by line later (utf8 false).
std::string ConfigTexto(const std::string& bytes, bool& utf8) {
  // Stays false only for bytes without a mark. Load then skips the UTF-8 check and converts each
  // line with De1252.
  utf8 = false;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    utf8 = true;
    return bytes.substr(3);
  }
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    const bool little = bytes[0] == '\xFF';
    const size_t units = (bytes.size() - 2) / 2;  // an odd last byte is no character
    std::u16string wide(units, u'\0');
    for (size_t i = 0; i < units; i++) {
      // Index 0 and 1 are the mark, so the units start at 2. For the bytes FE FF 00 41 the high
      // byte comes first: lo is read at index 3, hi at 2, and the unit is 0x0041.
      const unsigned lo = static_cast<unsigned char>(bytes[2 + 2 * i + (little ? 0 : 1)]);
      const unsigned hi = static_cast<unsigned char>(bytes[2 + 2 * i + (little ? 1 : 0)]);
      wide[i] = static_cast<char16_t>(lo | hi << 8);
    }
    // One UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair takes four for its two
    // units), so the longest result fits.
    std::string out(3 * units + 4, '\0');
    const int n = WideToUtf8(wide.data(), static_cast<int>(units), &out[0], static_cast<int>(out.size()));
    // A failed conversion, or one that fills the whole buffer, gives an empty text, which Load
    // reports as vacio.
    out.resize(n >= 0 && static_cast<size_t>(n) < out.size() ? static_cast<size_t>(n) : 0);
    utf8 = true;
    return out;
  }
  return bytes;
}

// A line of a file without a mark, Windows-1252, as UTF-8.
std::string De1252(const std::string& line) {
  bool high = false;
  // Plain ASCII is the same in both code pages, so such a line is returned without a conversion.
  for (const char c : line) high = high || (static_cast<unsigned char>(c) & 0x80);
  if (!high) return line;
  // Load sends only lines without control characters here, so c_str() meets no zero byte before
  // the end of the line.
  DString d(line.c_str());
  d.SetCodepage(1252);
  d.ConvertCodepage(CODEPAGE_DEFAULT_ZARN);
  return d.c_str();
}

}  // namespace

// ---- Store ---------------------------------------------------------------------------------

TConfigStore& TConfigStore::Global() {
  // Built on the first call, which C++ makes thread-safe. Variables defined as globals can
  // therefore take the store in their constructors, whatever the order in which source files are
  // initialised.
  static TConfigStore store;
  return store;
}

TStringNomFitx TConfigStore::DefaultFile() {
  TStringNomFitx path("brevane.cfg");
  path.Set_Path_AppData();
  return path;
}

DString TLecturaConfig::Describe() const {
  DString out;
  auto add = [&out](const char* text) {
    if (!out.IsEmpty()) out << ", ";
    out << text;
  };
  if (noLeido) add("cannot be read");
  if (vacio) add("empty");
  if (cortado) add("cut short");
  if (grande) {
    DString t;
    t << "larger than " << static_cast<int>(TConfigStore::kMaxBytes) << " bytes (only its beginning is read)";
    add(t.c_str());
  }
  if (ilegibles > 0) {
    DString t;
    t << ilegibles << (ilegibles == 1 ? " line does not read" : " lines do not read") << " (the first: line "
      << primeraIlegible << ")";
    add(t.c_str());
  }
  if (out.IsEmpty()) out = "whole";
  return out;
}

// Everything is read and parsed into locals, without the lock. The store changes only in the last
// block, so the early returns leave both it and lectura as they were.
bool TConfigStore::Load(const TStringNomFitx& file, DString* error, TLecturaConfig* lectura) {
  TLecturaConfig l;
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, error)) return false;
  const int64_t size = f.FileSize64();
  // A size of zero or less is read as an empty file, which ends as vacio and not as an error.
  const int64_t n = size <= 0 ? 0 : size < kMaxBytes ? size : kMaxBytes;
  std::string bytes(static_cast<size_t>(n), '\0');
  const bool read = n == 0 || f.Lee(&bytes[0], n);
  f.CierraEx(false, nullptr);
  if (!read) {
    if (error) {
      *error = file;
      *error << ": cannot be read";
    }
    return false;
  }
  l.grande = size > kMaxBytes;
  bool utf8 = false;
  const std::string all = ConfigTexto(bytes, utf8);

  // The lines, each without its line end; whether the last one had one.
  std::vector<std::string> lines;
  // A final line end adds no empty line: "a=1\nb=2\n" has 8 characters, start reaches 8 after the
  // second line and the loop stops.
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  const bool acabada = all.empty() || all.back() == '\n';
  const std::string primera = lines.empty() ? std::string() : Recorta(lines[0]);
  const bool prometeFinal = primera == kPrimeraLinea;
  // A file cut inside its first line: that line is the beginning of the one this store writes.
  const bool cabeceraCortada = lines.size() == 1 && !(all.empty() || all.back() == '\n') && !primera.empty() &&
                               std::string(kPrimeraLinea).compare(0, primera.size(), primera) == 0;
  // Only a file with one of the store's own headers, or past the size limit, is judged by its
  // missing last line end. A file written by hand may lack it and still be whole.
  const bool nuestra = prometeFinal || primera == kPrimeraLineaAnterior || cabeceraCortada;
  bool final = false;
  bool algo = false;
  // The last line of a file cut in its middle (or at the size limit) may be cut itself: its
  // value is not taken.
  const bool ultimaCortada = !acabada && (nuestra || l.grande);

  std::map<std::string, std::string> values;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string& raw = lines[i];
    // A cut value can look right: "ancho=1280" cut to "ancho=12" would be read as 12.
    if (i + 1 == lines.size() && ultimaCortada) {
      // Past the size limit the line was cut by the limit, not the file.
      if (!l.grande) l.cortado = true;
      // The skipped line still counts as content, so a file holding nothing else is reported as
      // cut and not also as empty.
      algo = algo || !Recorta(raw).empty();
      break;
    }
    const std::string trimmed = Recorta(raw);
    if (trimmed.empty()) continue;
    algo = true;
    // Comments are tested too: one with control characters or broken UTF-8 counts as a line that
    // does not read.
    const bool legible = !TieneControl(raw) && (!utf8 || Utf8Correcto(raw));
    if (legible && trimmed[0] == '#') {
      if (trimmed == kUltimaLinea) final = true;
      continue;
    }
    const std::string line = legible && !utf8 ? De1252(raw) : raw;
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? std::string() : Recorta(line.substr(0, eq));
    // A line without '=' has an empty name here, which NombreLegible refuses.
    if (!legible || !NombreLegible(name)) {
      if (l.ilegibles++ == 0) l.primeraIlegible = static_cast<int32_t>(i + 1);
      continue;
    }
    // Taken from the untrimmed line, so blanks around the value survive. Only the first '='
    // separates: "a=b=c" sets a to "b=c". When a name is repeated, the last line wins.
    values[name] = Desescapa(line.substr(eq + 1));
  }
  // The older header promises no end line, so a file with it can only be found cut by its missing
  // last line end.
  if (prometeFinal && !final) l.cortado = true;
  l.vacio = !algo;
  l.leidos = static_cast<int32_t>(values.size());
  l.danado = l.vacio || l.cortado || l.grande || l.ilegibles > 0;

  std::lock_guard<std::mutex> g(mutex_);
  values_.swap(values);
  generation_++;
  // The contents now match the file, so nothing is pending. changes_ itself does not go back,
  // which keeps counts taken by a running write comparable.
  savedChanges_ = changes_;
  // While this name is set, Text refuses to produce contents for that file. A whole file clears
  // it.
  danado_ = l.danado ? file.c_str() : "";
  if (lectura) *lectura = l;
  return true;
}

bool TConfigStore::ApartaDanado(TStringNomFitx& apartado, DString* error) {
  std::string file;
  {
    // The name is copied and the lock released before writing_ is taken, to keep the lock order.
    std::lock_guard<std::mutex> g(mutex_);
    file = danado_;
  }
  apartado = TStringNomFitx();
  if (file.empty()) {
    if (error) *error = "No damaged settings file was read";
    return false;
  }
  // No write of the store's file while it is renamed.
  std::lock_guard<std::mutex> w(writing_);
  DString why;
  if (!TArchivosDanados::Aparta(TStringNomFitx(file.c_str()), apartado, why)) {
    if (error) *error = why;
    return false;
  }
  std::lock_guard<std::mutex> g(mutex_);
  // Compared again because a Load may have put another name here while mutex_ was free.
  if (danado_ == file) danado_.clear();
  // What read is written back soon (SaveIfChanged): the next start finds its settings there.
  changes_++;
  return true;
}

bool TConfigStore::Text(const TStringNomFitx& file, std::string& text, uint64_t& changes) const {
  text = std::string(kPrimeraLinea) + "\n";
  // The values and the change count are read under one lock, so the count describes exactly the
  // text built. The map keeps its keys ordered, which sorts the file by name.
  std::lock_guard<std::mutex> g(mutex_);
  // Callers do not treat this as a failure: they return true without opening the file.
  if (!danado_.empty() && danado_ == file.c_str()) return false;  // not kept aside yet
  for (const auto& kv : values_) text += kv.first + "=" + Escapa(kv.second) + "\n";
  text += std::string(kUltimaLinea) + "\n";
  changes = changes_;
  return true;
}

// The caller must hold writing_ and must not hold mutex_, which is taken here for the mark and is
// not recursive.
bool TConfigStore::Write(const TStringNomFitx& file, const std::string& text, uint64_t changes, bool mark,
                         DString* error) const {
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_WRITE | FICHUMB_TEXT | FICHUMB_TEMP, error)) return false;
  const bool written = f.Escribe(text.data(), static_cast<int64_t>(text.size()));
  DString closeError;
  // The close is told whether the whole text was written, and its own result counts too: the mark
  // moves only when both succeeded.
  const bool closed = f.CierraEx(written, &closeError);
  if (!written) {
    if (error) {
      *error = "Error writing file ";
      *error << file;
    }
    return false;
  }
  if (!closed) {
    if (error) *error = closeError;
    return false;
  }
  if (mark) {
    // Settings can change during the file work. If the text held change 7 and a SetText made it 8,
    // the mark becomes 7 and Changed() stays true.
    std::lock_guard<std::mutex> g(mutex_);
    // A later write may have marked more already.
    if (changes > savedChanges_) savedChanges_ = changes;
  }
  return true;
}

bool TConfigStore::Save(const TStringNomFitx& file, DString* error) const {
  std::lock_guard<std::mutex> w(writing_);
  std::string text;
  uint64_t changes = 0;
  if (!Text(file, text, changes)) return true;
  // Saved without the mark: a copy in a file of the caller's choice does not make the store's
  // usual file up to date.
  return Write(file, text, changes, false, error);
}

bool TConfigStore::LoadDefault(DString* error, TLecturaConfig* lectura) {
  const TStringNomFitx file = DefaultFile();
  if (lectura) *lectura = TLecturaConfig();
  if (!TFitxUtils::Existe_Archivo_Disco(file)) {
    // Clear counts as a change only when the store held something, so a first start without a file
    // leaves nothing to save.
    Clear();
    return true;
  }
  TLecturaConfig l;
  if (!Load(file, error, &l)) {
    // A file there that cannot be read at all is kept as well.
    l.danado = l.noLeido = true;
    {
      std::lock_guard<std::mutex> g(mutex_);
      // Load sets danado_ only when it succeeds, so the name is put here by hand for ApartaDanado
      // to find.
      danado_ = file.c_str();
    }
    DString why;
    // Added to the reason Load gave. Further down, where Load succeeded, the reason is assigned
    // instead.
    if (!ApartaDanado(l.apartado, &why) && error) *error << "; " << why;
    if (lectura) *lectura = l;
    return false;
  }
  // What did not read is kept before anything writes the file again.
  if (l.danado) {
    DString why;
    // The result stays true, as the settings that were read are in use. The name stays in danado_,
    // so the file remains protected from saves.
    if (!ApartaDanado(l.apartado, &why) && error) *error = why;
  }
  if (lectura) *lectura = l;
  return true;
}

bool TConfigStore::SaveDefault(DString* error) const {
  const TStringNomFitx file = DefaultFile();
  std::lock_guard<std::mutex> w(writing_);
  std::string text;
  uint64_t changes = 0;
  if (!Text(file, text, changes)) return true;
  return Write(file, text, changes, true, error);
}

bool TConfigStore::Changed() const {
  std::lock_guard<std::mutex> g(mutex_);
  return changes_ != savedChanges_;
}

bool TConfigStore::SaveIfChanged(const TStringNomFitx& file, DString* error) {
  // Taken before the change check, so that a second caller waits for the write in progress and
  // then finds nothing left to do.
  std::lock_guard<std::mutex> w(writing_);
  std::string text;
  uint64_t changes = 0;
  {
    // The inner block frees mutex_ before Text locks it again.
    std::lock_guard<std::mutex> g(mutex_);
    if (changes_ == savedChanges_) return true;
  }
  if (!Text(file, text, changes)) return true;
  return Write(file, text, changes, true, error);
}

bool TConfigStore::GetText(const char* name, DString& value) const {
  if (!name) return false;
  std::lock_guard<std::mutex> g(mutex_);
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  value = it->second.c_str();
  return true;
}

void TConfigStore::SetText(const char* name, const char* value) {
  // A name the file could not hold is ignored without any sign to the caller.
  if (!name || !NombreValido(name)) return;
  std::lock_guard<std::mutex> g(mutex_);
  const char* text = value ? value : "";
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(name, text);
    changes_++;
  } else if (it->second != text) {
    it->second = text;
    changes_++;
  }
  // Moves even when the text was the same, so variables parse again, while changes_ moves only for
  // a new value and a needless write is avoided.
  generation_++;
}

bool TConfigStore::Remove(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(mutex_);
  // Removing a name that is not there moves neither counter.
  if (values_.erase(name) == 0) return false;
  generation_++;
  changes_++;
  return true;
}

void TConfigStore::Clear() {
  std::lock_guard<std::mutex> g(mutex_);
  // Emptying an empty store leaves nothing to save, yet the generation still moves.
  if (!values_.empty()) changes_++;
  values_.clear();
  generation_++;
}

int32_t TConfigStore::Count() const {
  std::lock_guard<std::mutex> g(mutex_);
  return static_cast<int32_t>(values_.size());
}

uint32_t TConfigStore::Generation() const {
  std::lock_guard<std::mutex> g(mutex_);
  return generation_;
}

// ---- Variables -----------------------------------------------------------------------------

bool TvarConfig::ReadVal2() {
  // Taken before the text: if the store changes between the two calls, the older number is kept
  // and the next use reads again. The store starts at 1 and a variable at 0, so the first use does
  // read. A failed parse is remembered too, with the default as value.
  const uint32_t generation = store_->Generation();
  if (generation_ == generation) return found_;
  DString text;
  found_ = store_->GetText(name_, text) && Parse(text);
  if (!found_) ResetToDefault();
  generation_ = generation;
  return found_;
}

void TvarConfig::Store() {
  store_->SetText(name_, Format());
  // The value held is the one just stored.
  generation_ = store_->Generation();
  found_ = true;
}

// Only these exact lower-case words and digits are accepted: "True" fails and the variable takes
// its default.
template <>
bool TvarConfigT<bool>::Parse(const DString& text) {
  const std::string t = Recorta(text.c_str());
  if (t == "true" || t == "1") {
    value_ = true;
    return true;
  }
  if (t == "false" || t == "0") {
    value_ = false;
    return true;
  }
  return false;
}

template <>
DString TvarConfigT<bool>::Format() const {
  return DString(value_ ? "true" : "false");
}

template <>
bool TvarConfigT<int32_t>::Parse(const DString& text) {
  const std::string t = Recorta(text.c_str());
  int32_t v = 0;
  const char* first = t.data();
  // std::from_chars does not accept a leading plus sign, so it is stepped over: "+5" reads as 5.
  if (!t.empty() && t[0] == '+') first++;
  const auto r = std::from_chars(first, t.data() + t.size(), v);
  // The whole text must be used up and fit the type: "12px" stops before its end and "3000000000"
  // is out of range, so both fail.
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value_ = v;
  return true;
}

template <>
DString TvarConfigT<int32_t>::Format() const {
  DString s;
  s << static_cast<int>(value_);
  return s;
}

template <>
bool TvarConfigT<double>::Parse(const DString& text) {
  const std::string t = Recorta(text.c_str());
  double v = 0;
  const char* first = t.data();
  if (!t.empty() && t[0] == '+') first++;
  // Independent of the locale: the decimal sign is a point, and "1,5" fails because reading stops
  // at the comma.
  const auto r = std::from_chars(first, t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value_ = v;
  return true;
}

template <>
DString TvarConfigT<double>::Format() const {
  char buf[64];
  // std::to_chars writes no terminating zero, so one byte of the buffer is kept for it.
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, value_);
  *r.ptr = 0;
  return DString(buf);
}

// Not trimmed, so blanks at the ends belong to the value. It cannot fail: found_ then only tells
// whether the store holds the name.
template <>
bool TvarConfigT<DString>::Parse(const DString& text) {
  value_ = text;
  return true;
}

template <>
DString TvarConfigT<DString>::Format() const {
  return value_;
}
