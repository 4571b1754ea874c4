#include "engine/JsonReader.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FicheroUMB.h"

namespace {

// Builds the document from the parser's events as the library's own reader does (objects in
// document order; a key given twice keeps its first place and takes its last value), but
// finds a key in a large object through an index instead of comparing it with every key
// before it: the language files' objects hold about a thousand texts each.
class JsonReaderDomBuilder {
 public:
  explicit JsonReaderDomBuilder(TJson& root) : root_(root) {}

  bool null() { return Add(nullptr) != nullptr; }
  bool boolean(bool v) { return Add(v) != nullptr; }
  bool number_integer(TJson::number_integer_t v) { return Add(v) != nullptr; }
  bool number_unsigned(TJson::number_unsigned_t v) { return Add(v) != nullptr; }
  bool number_float(TJson::number_float_t v, const std::string&) { return Add(v) != nullptr; }
  bool string(std::string& v) { return Add(std::move(v)) != nullptr; }
  bool binary(TJson::binary_t& v) { return Add(std::move(v)) != nullptr; }
  bool start_object(std::size_t) {
    open_.push_back({Add(TJson::value_t::object), {}});
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back({Add(TJson::value_t::array), {}});
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    // The members as the list they are kept in (the map's own operator[] takes a key).
    TJson::object_t::Container& members = open_.back().node->get_ref<TJson::object_t&>();
    std::unordered_map<std::string, size_t>& index = open_.back().index;
    // Small objects are searched; from kIndexFrom members on, an object is indexed.
    if (index.empty() && members.size() >= kIndexFrom) {
      index.reserve(members.size() * 2);
      for (size_t i = 0; i < members.size(); i++) index.emplace(members[i].first, i);
    }
    size_t at = members.size();
    if (index.empty()) {
      for (size_t i = 0; i < members.size() && at == members.size(); i++)
        if (members[i].first == k) at = i;
    } else {
      auto found = index.find(k);
      if (found != index.end()) at = found->second;
    }
    if (at == members.size()) {
      if (!index.empty()) index.emplace(k, at);
      members.emplace_back(std::move(k), nullptr);
    }
    member_ = &members[at].second;
    return true;
  }
  // The parser's error is thrown as the library's own reader throws it.
  template <class TException>
  bool parse_error(std::size_t, const std::string&, const TException& error) {
    throw error;
  }

 private:
  static constexpr size_t kIndexFrom = 16;
  struct Open {
    TJson* node;
    std::unordered_map<std::string, size_t> index;  // an object's keys -> their places
  };

  template <class TValue>
  TJson* Add(TValue&& v) {
    if (open_.empty()) {
      root_ = TJson(std::forward<TValue>(v));
      return &root_;
    }
    TJson* parent = open_.back().node;
    if (parent->is_array()) {
      parent->get_ref<TJson::array_t&>().emplace_back(std::forward<TValue>(v));
      return &parent->get_ref<TJson::array_t&>().back();
    }
    *member_ = TJson(std::forward<TValue>(v));
    return member_;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  TJson& root_;
  std::vector<Open> open_;
  TJson* member_ = nullptr;  // the value of the key just read
};

}  // namespace

bool TJsonReader::Load(const TStringNomFitx& path) {
  name_ = path.c_str();
  lines_.clear();
  TFicheroUMB f;
  DString openError;
  if (!f.Abre(path, FICHUMB_READ | FICHUMB_BINARY, &openError)) {
    error_ = path;
    error_ << ": cannot be read";
    return false;
  }
  const int64_t size = f.FileSize64();
  if (size < 0 || size > 64 * 1024 * 1024) {
    f.CierraEx(false, nullptr);
    error_ = path;
    error_ << ": not a usable data file (size)";
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  const bool read = size == 0 || f.Lee(&text[0], size);
  f.CierraEx(false, nullptr);
  if (!read) {
    error_ = path;
    error_ << ": cannot be read";
    return false;
  }
  return Parse(text, path.c_str());
}

bool TJsonReader::Parse(const std::string& text, const char* name) {
  name_ = name ? name : "";
  lines_.clear();
  error_ = "";
  auto fail = [&](size_t end, std::string reason) {
    int32_t line = 1;
    end = end < text.size() ? end : text.size();
    for (size_t i = 0; i + 1 < end; i++)
      if (text[i] == '\n') line++;
    error_ = name_.c_str();
    error_ << ", line " << static_cast<int>(line) << ": " << reason.c_str();
    root_ = TJson();
    return false;
  };
  // Nesting is counted before parsing, so that a hostile text costs neither time nor memory.
  size_t tooDeep = 0;
  int32_t tooDeepLine = 0;
  if (!JsonNestingWithin(text, kJsonAnidamientoMaximo, tooDeep, tooDeepLine))
    return fail(tooDeep + 1, "nested too deeply");
  try {
    root_ = TJson();
    JsonReaderDomBuilder builder(root_);
    TJson::sax_parse(text, &builder);
  } catch (const nlohmann::json::parse_error& e) {
    std::string reason = e.what();
    // The library's message starts with its own error code and position; keep the reason.
    const size_t column = reason.find("column ");
    const size_t colon = reason.find(": ", column == std::string::npos ? 0 : column);
    if (colon != std::string::npos) reason = reason.substr(colon + 2);
    return fail(e.byte, reason);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("number overflow parsing '<number>'"): the message
    // carries no position, so the line is the one where that number first stands.
    std::string reason = e.what();
    const size_t code = reason.find("] ");
    if (code != std::string::npos) reason = reason.substr(code + 2);
    const size_t open = reason.find('\''), close = reason.rfind('\'');
    size_t at = std::string::npos;
    if (open != std::string::npos && close > open + 1) at = text.find(reason.substr(open + 1, close - open - 1));
    return fail(at == std::string::npos ? 0 : at + 1, reason);
  }
  IndexLines(text);
  return true;
}

bool JsonNestingWithin(const std::string& text, int32_t limit, size_t& at, int32_t& line) {
  int32_t depth = 0;
  return ScanJsonStructure(text, [&](size_t i, char c, int32_t l) {
    if (c == '[' || c == '{') {
      if (++depth > limit) {
        at = i;
        line = l;
        return false;
      }
    } else if (c == ']' || c == '}') {
      depth--;
    }
    return true;
  });
}

void TJsonReader::IndexLines(const std::string& text) {
  // The lines of the '{' characters in document order...
  std::vector<int32_t> starts;
  ScanJsonStructure(text, [&starts](size_t, char c, int32_t line) {
    if (c == '{') starts.push_back(line);
    return true;
  });
  // ...are the lines of the objects in a pre-order walk (objects keep document order).
  size_t next = 0;
  std::vector<const TJson*> stack{&root_};
  while (!stack.empty()) {
    const TJson* node = stack.back();
    stack.pop_back();
    if (node->is_object() && next < starts.size()) lines_[node] = starts[next++];
    if (node->is_structured()) {
      std::vector<const TJson*> children;
      for (const auto& child : *node) children.push_back(&child);
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  }
}

int32_t TJsonReader::Line(const TJson& node) const {
  auto it = lines_.find(&node);
  if (it != lines_.end()) return it->second;
  auto root = lines_.find(&root_);
  return root != lines_.end() ? root->second : 1;
}

bool TJsonReader::Fail(const TJson& node, const std::string& reason) {
  error_ = name_.c_str();
  error_ << ", line " << static_cast<int>(Line(node)) << ": " << reason.c_str();
  return false;
}

namespace {
const TJson* Member(const TJson& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}
}  // namespace

bool TJsonReader::Int(const TJson& obj, const char* key, int32_t& out, bool required) {
  const TJson* v = Member(obj, key);
  if (!v) return required ? Fail(obj, std::string("missing \"") + key + "\"") : true;
  if (!v->is_number_integer()) return Fail(obj, std::string("\"") + key + "\" must be a whole number");
  // An unsigned number above INT64_MAX would read as a negative int64_t.
  const bool inRange = v->is_number_unsigned() ? v->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                               : v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX;
  if (!inRange) return Fail(obj, std::string("\"") + key + "\" must be a whole number from -2147483648 to 2147483647");
  out = static_cast<int32_t>(v->get<int64_t>());
  return true;
}

bool TJsonReader::Num(const TJson& obj, const char* key, double& out, bool required) {
  const TJson* v = Member(obj, key);
  if (!v) return required ? Fail(obj, std::string("missing \"") + key + "\"") : true;
  if (!v->is_number() || !std::isfinite(v->get<double>()))
    return Fail(obj, std::string("\"") + key + "\" must be a number");
  out = v->get<double>();
  return true;
}

bool TJsonReader::Text(const TJson& obj, const char* key, DString& out, bool required) {
  const TJson* v = Member(obj, key);
  if (!v) return required ? Fail(obj, std::string("missing \"") + key + "\"") : true;
  if (!v->is_string()) return Fail(obj, std::string("\"") + key + "\" must be a text");
  out = v->get_ref<const std::string&>().c_str();
  return true;
}

bool TJsonReader::Bool(const TJson& obj, const char* key, bool& out, bool required) {
  const TJson* v = Member(obj, key);
  if (!v) return required ? Fail(obj, std::string("missing \"") + key + "\"") : true;
  if (!v->is_boolean()) return Fail(obj, std::string("\"") + key + "\" must be true or false");
  out = v->get<bool>();
  return true;
}

const TJson* TJsonReader::Array(const TJson& obj, const char* key, bool required) {
  const TJson* v = Member(obj, key);
  if (!v) {
    if (required) Fail(obj, std::string("missing \"") + key + "\"");
    return nullptr;
  }
  if (!v->is_array()) {
    Fail(obj, std::string("\"") + key + "\" must be a list");
    return nullptr;
  }
  return v;
}

const TJson* TJsonReader::Object(const TJson& obj, const char* key, bool required) {
  const TJson* v = Member(obj, key);
  if (!v) {
    if (required) Fail(obj, std::string("missing \"") + key + "\"");
    return nullptr;
  }
  if (!v->is_object()) {
    Fail(obj, std::string("\"") + key + "\" must be an object");
    return nullptr;
  }
  return v;
}

bool TJsonReader::Point(const TJson& node, double& lon, double& lat) {
  if (!node.is_array() || node.size() != 2 || !node[0].is_number() || !node[1].is_number())
    return false;
  lon = node[0].get<double>();
  lat = node[1].get<double>();
  return std::isfinite(lon) && std::isfinite(lat) && lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;
}
