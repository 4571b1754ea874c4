#include "Config.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "FicheroUMB.h"

namespace {

std::string Recorta(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) a++;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
  return s.substr(a, b - a);
}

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
  return !name.empty() && name == Recorta(name) && name.find_first_of("=\r\n") == std::string::npos &&
         name[0] != '#';
}

}  // namespace

// ---- Store ---------------------------------------------------------------------------------

TConfigStore& TConfigStore::Global() {
  static TConfigStore store;
  return store;
}

TStringNomFitx TConfigStore::DefaultFile() {
  TStringNomFitx path("brevane.cfg");
  path.Set_Path_AppData();
  return path;
}

bool TConfigStore::Load(const TStringNomFitx& file, DString* error) {
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_TEXT, error)) return false;
  if (f.FileSize64() > kMaxBytes) {
    f.CierraEx(false, nullptr);
    if (error) {
      *error = file;
      *error << ": larger than " << static_cast<int>(kMaxBytes) << " bytes, not read";
    }
    // Kept as it is until a setting changes: the user may still want what it holds.
    std::lock_guard<std::mutex> g(mutex_);
    refused_ = file.c_str();
    return false;
  }
  DString text;
  f.Lee_Todo_Str(text);
  f.CierraEx(false, nullptr);

  std::map<std::string, std::string> values;
  const std::string all(text.c_str());
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    const std::string trimmed = Recorta(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Recorta(line.substr(0, eq));
    if (!NombreValido(name)) continue;
    std::string value = line.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    values[name] = Desescapa(value);
  }
  std::lock_guard<std::mutex> g(mutex_);
  values_.swap(values);
  generation_++;
  savedChanges_ = changes_;
  refused_.clear();
  return true;
}

bool TConfigStore::Text(const TStringNomFitx& file, std::string& text, uint64_t& changes) const {
  text = "# Ondrel engine settings\n";
  std::lock_guard<std::mutex> g(mutex_);
  if (!refused_.empty() && refused_ == file.c_str()) return false;  // nothing changed since
  for (const auto& kv : values_) text += kv.first + "=" + Escapa(kv.second) + "\n";
  changes = changes_;
  return true;
}

bool TConfigStore::Write(const TStringNomFitx& file, const std::string& text, uint64_t changes, bool mark,
                         DString* error) const {
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_WRITE | FICHUMB_TEXT | FICHUMB_TEMP, error)) return false;
  const bool written = f.Escribe(text.data(), static_cast<int64_t>(text.size()));
  DString closeError;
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
  return Write(file, text, changes, false, error);
}

bool TConfigStore::LoadDefault(DString* error) {
  const TStringNomFitx file = DefaultFile();
  if (!TFitxUtils::Existe_Archivo_Disco(file)) {
    Clear();
    return true;
  }
  return Load(file, error);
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
  std::lock_guard<std::mutex> w(writing_);
  std::string text;
  uint64_t changes = 0;
  {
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
  generation_++;
  refused_.clear();
}

bool TConfigStore::Remove(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(mutex_);
  if (values_.erase(name) == 0) return false;
  generation_++;
  changes_++;
  refused_.clear();
  return true;
}

void TConfigStore::Clear() {
  std::lock_guard<std::mutex> g(mutex_);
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
  if (!t.empty() && t[0] == '+') first++;
  const auto r = std::from_chars(first, t.data() + t.size(), v);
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
  const auto r = std::from_chars(first, t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value_ = v;
  return true;
}

template <>
DString TvarConfigT<double>::Format() const {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, value_);
  *r.ptr = 0;
  return DString(buf);
}

template <>
bool TvarConfigT<DString>::Parse(const DString& text) {
  value_ = text;
  return true;
}

template <>
DString TvarConfigT<DString>::Format() const {
  return value_;
}
