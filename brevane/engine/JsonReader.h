// Reading the engine's JSON data files with errors that name the file, the line and the
// reason. Objects keep their document order, and every object knows the line it starts on,
// so a value of the wrong type is reported where it stands.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "DString.h"
#include "NomFitx.h"

using TJson = nlohmann::ordered_json;

// The deepest nesting of lists and objects a text may hold: as deep as the data files go
// (32 folders inside folders, each a list and an object, and the top's own).
constexpr int32_t kJsonAnidamientoMaximo = 72;

// Walks the structure of a JSON text: calls visit(position, character, line) for every
// character outside the text's strings (a backslash inside a string escapes the character
// after it), with the line it stands on; stops and answers false as soon as visit does. The
// readers count nesting and find where objects start with it before a text is parsed.
template <class TVisit>
bool ScanJsonStructure(const std::string& text, TVisit visit) {
  bool inString = false;
  int32_t line = 1;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\n') line++;
    if (inString) {
      if (c == '\\')
        i++;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (!visit(i, c, line)) {
      return false;
    }
  }
  return true;
}

// Whether the lists and objects of a text nest at most limit deep; when not, at and line
// tell where the first '[' or '{' too deep stands.
bool JsonNestingWithin(const std::string& text, int32_t limit, size_t& at, int32_t& line);

class TJsonReader {
 public:
  // Reads and parses a file; false with Error() set ("<file>, line <n>: <reason>").
  bool Load(const TStringNomFitx& path);
  // Parses a text; name stands for the file in messages. A text nested deeper than
  // kJsonAnidamientoMaximo is refused before it is parsed.
  bool Parse(const std::string& text, const char* name);

  const TJson& Root() const { return root_; }
  const DString& Error() const { return error_; }
  // The line on which an object starts (1-based); the root object's line for other nodes.
  int32_t Line(const TJson& node) const;

  // Sets the error for node ("<file>, line <n>: <reason>") and returns false.
  bool Fail(const TJson& node, const std::string& reason);

  // Typed members of an object. A missing member is an error only when required (the output
  // keeps its value otherwise); a member of the wrong type is always an error, and so is a
  // whole number outside the range of int32_t.
  bool Int(const TJson& obj, const char* key, int32_t& out, bool required = true);
  bool Num(const TJson& obj, const char* key, double& out, bool required = true);
  bool Text(const TJson& obj, const char* key, DString& out, bool required = true);
  bool Bool(const TJson& obj, const char* key, bool& out, bool required = true);
  // A member that must be an array (or, when not required, may be absent: then null).
  const TJson* Array(const TJson& obj, const char* key, bool required = true);
  const TJson* Object(const TJson& obj, const char* key, bool required = true);
  // A point [longitude, latitude] with finite values in range.
  bool Point(const TJson& node, double& lon, double& lat);

 private:
  void IndexLines(const std::string& text);

  TJson root_;
  std::string name_;
  DString error_;
  std::unordered_map<const TJson*, int32_t> lines_;
};
