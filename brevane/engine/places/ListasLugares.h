// The place lists kept in files: history, saved destinations and the itinerary, each a JSON
// file in the application-data folder:
//   {"places": [{"kind", "name", "point": [lon, lat], "country", "region", "city",
//                "cityQualifier", "cityExtra", "secondCity", "cityId", "street",
//                "crossStreet", "number", "low", "high", "description", "detail",
//                "source", "label", "note", "category", "layer", "reached"}]}
// Only "point" is required of a place ("reached": true marks an itinerary's stop the trip has
// reached; a list without it has none reached).
//
// A file is replaced only by a complete new one (written beside it, then renamed over it).
// A missing file starts the list from its seeds; a broken one (empty, truncated, misshapen,
// over kMaxBytesLista) gives an empty list and a log line, and is renamed "<name>.broken"
// before the next save writes the file again. The writer keeps to the same limit: a list
// whose text would pass it is not saved (the file keeps what it held), and neither is a place
// the reader would refuse nor a text that is not valid UTF-8 (a text tagged with another
// code page is converted first).
#pragma once

#include <cstdint>
#include <string>

#include "DString.h"
#include "engine/JsonReader.h"
#include "engine/places/GeoCode.h"

namespace lugares {

// The largest list file read or written (some 90,000 ordinary places).
constexpr int64_t kMaxBytesLista = 16 * 1024 * 1024;

// A place from its JSON object; false with the reason in the reader's error.
bool LeeLugar(TJsonReader& r, const TJson& node, TGeoCode& place);
TJson EscribeLugar(const TGeoCode& place);
// A whole list from a text; false (list empty) with "<name>, line <n>: <reason>" in error.
bool LeeLista(const std::string& text, const char* name, TListaGeoCodes& list, DString& error);
// The text of a list in out. False (out empty) with "<name>: not saved: <reason>" in error
// when a place holds a text that is not valid UTF-8 or anything LeeLugar refuses, or when the
// text would pass kMaxBytesLista.
bool TextoLista(const TListaGeoCodes& list, const char* name, std::string& out, DString& error);
// Writes text to path through a temporary beside it ("<path>.new"), put on the storage device
// before it replaces the file: a power cut leaves the old file or the new one, never half of
// one. False, with the reason, when the file stays as it was.
bool EscribeArchivoEntero(const std::string& path, const std::string& text, DString& error);

}  // namespace lugares

// One list file.
class TArchivoLista {
 public:
  // fileName: a name inside the application-data folder ("destinations.json").
  explicit TArchivoLista(const char* fileName) : nombre_(fileName) {}

  const char* Nombre() const { return nombre_.c_str(); }
  // The full path (empty when the application-data folder cannot be made).
  std::string Ruta() const;

  // Reads the file into list. Missing: list = a copy of seeds, true. Broken: list empty,
  // the reason in error, the file marked to be put aside at the next save; false.
  bool Carga(TListaGeoCodes& list, const TListaGeoCodes& seeds, DString& error);
  // Writes list as a complete new file; a broken file is first renamed "<name>.broken".
  // False with a text naming the file and the reason.
  bool Guarda(const TListaGeoCodes& list, DString& error);

 private:
  std::string nombre_;
  bool roto_ = false;
};
