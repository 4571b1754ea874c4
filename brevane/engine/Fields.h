// The engine's data fields: the catalogue (number, names, abbreviation, magnitude, default
// value), the value record TValCampo, and the table of current values that the facade answers
// Retorna_Val_Campo_Global from.
//
// Catalogue data (numbers, magnitudes, defaults and the names a language file may lack):
// "fields.json" in the engine's data folder, {"fields": [{"n", "name",
// "short", "abbr", "magnitude", "default": {"value", "text", "warning"}}]}. The magnitude is
// one of "none", "speed", "distance", "altitude", "time", "angle", "percent",
// "verticalSpeed", "text", "symbol", "bitmap", "language", "transparency".
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "engine/EngineTypes.h"
#include "engine/Units.h"

class TDibIG;

// A field's value as the pages read it. A new value is a safe empty value: no number, no
// text, no unit, no warning, no object, no bitmap.
class TValCampo {
 public:
  double numero = 0;
  DString texto;
  int32_t unidad = TUnidades::kNinguna;
  // 1 above its normal range (shown light red), -1 below it (light blue), 0 normal.
  int32_t aviso = 0;
  TElementoGPS* objeto = nullptr;  // not owned
  bool tieneObjeto = false;
  const TDibIG* bitmap = nullptr;  // not owned: an engine bitmap (manoeuvre icon...)
  // Set by whoever filled the value: a value left as constructed is not valid.
  bool valido = false;
  // The value carries a named element (objeto, with tieneObjeto): the name pages show.
  DString nombreObjeto;
  // A second text some option lists keep (the key of a choice shown under another text).
  DString texto2;

  void Reset() { *this = TValCampo(); }
};

// A list of field numbers (an element's display fields).
using TCampos = VectorS<TEnumCampo>;

struct TDefCampo {
  TEnumCampo numero = 0;
  DString nombre;       // form 1: the long name
  DString nombreCorto;  // form 2: the short name
  DString abreviacion;
  int32_t magnitud = kMagNinguna;
  bool tieneDefecto = false;
  // The default value. A number (defectoNumerico) is given in the magnitude's base unit
  // (defectoBase) and formatted again when the unit system changes (sistemaDefecto: the
  // system it was formatted for); a text of its own (defectoConTexto, "--") stays the text.
  mutable TValCampo defecto;
  bool defectoNumerico = false;
  bool defectoConTexto = false;
  double defectoBase = 0;
  mutable int32_t sistemaDefecto = -1;
};

// The field catalogue of the process (the owner-less field functions read it).
class TCatalogoCampos {
 public:
  static TCatalogoCampos& Global();

  // Reads "fields.json" from folder; false with file, line and reason in error (the catalogue
  // is then empty).
  bool Carga(const TStringNomFitx& folder, DString& error);
  void Vacia();

  int32_t Count() const { return static_cast<int32_t>(campos_.size()); }
  // The entry at catalogue position i (0 .. Count-1), in file order.
  const TDefCampo& At(int32_t i) const { return campos_[static_cast<size_t>(i)]; }
  // The catalogue position of a field number, -1 when the field is unknown.
  int32_t Indice(TEnumCampo campo) const {
    if (campo < 0 || static_cast<size_t>(campo) >= indice_.size()) return -1;
    return indice_[static_cast<size_t>(campo)];
  }
  const TDefCampo* Get(TEnumCampo campo) const {
    const int32_t i = Indice(campo);
    return i < 0 ? nullptr : &campos_[static_cast<size_t>(i)];
  }

 private:
  std::vector<TDefCampo> campos_;
  std::vector<int32_t> indice_;  // field number -> position, -1 for none
};

// The field's name in the language in force: form 1 long, form 2 short (any other form:
// long). The language's texts are group F (long), K (short) and N (abbreviation) with the
// field's number ("F21"); a text no language has comes from the catalogue. False (empty text)
// for a field the catalogue lacks.
bool Nombre_Campo(TEnumCampo campo, DString& texto, int32_t forma);
bool Abreviacion_Campo(TEnumCampo campo, DString& texto);
// Empties campos and fills it with the device's status items, in the order the status page
// lists them: battery (98), satellites (363), friends (391), track recording (550), power
// (551), brightness (552) and volume (553).
void Set_Campos_Status(TCampos& campos);
// Empties campos and fills it with the fields the moving map offers for its data-field pages,
// group by group (Grupo_Campo tells each field's group; the fields of a group follow one
// another). Every mode gives the same list here.
void Set_Campos_Disponibles_MovingMap(TCampos& campos, int32_t modo);
// The group of a field in the moving map's offer (1 and up); 0 for a field it does not offer.
int32_t Grupo_Campo(TEnumCampo campo);
// The symbol of the field's unit in the unit system in force; empty without a unit.
bool Str_Unidad_Campo(TEnumCampo campo, DString& texto);
// The symbol of the unit a value of the field is shown in: the value's own unit where it names
// one (a distance below 1 km is in metres), else the field's. Empty without a unit.
bool Str_Unidad_Valor_Campo(TEnumCampo campo, const TValCampo& valor, DString& texto);
// The field's magnitude (EMagnitud); kMagNinguna for unknown fields.
int32_t Magnitud_Campo(TEnumCampo campo);

// Formats a number given in the magnitude's base unit into a value in the display unit of
// the unit system in force (number, text, unit).
void FormateaValorCampo(int32_t magnitud, double base, TValCampo& out);

// The current values of the fields, one slot per catalogue entry: a live value (set by the
// engine's own work, e.g. the position simulation) and a scenario value that overrides it.
// Reads and writes happen on the user-interface thread; the table itself is not locked.
class TValoresCampos {
 public:
  explicit TValoresCampos(const TCatalogoCampos& catalogo) : catalogo_(catalogo) {}
  // Sizes the table after the catalogue was (re)loaded; clears every value.
  void Prepara();

  // Live values; false for a field outside the catalogue.
  bool SetVivo(TEnumCampo campo, const TValCampo& valor);
  void BorraVivo(TEnumCampo campo);
  // Scenario values win over everything; a field outside the catalogue may be set too.
  void SetEscenario(TEnumCampo campo, const TValCampo& valor);
  void BorraEscenarios();

  // The value to answer, in this order: scenario, live, the catalogue's default. Null when
  // the field has none of them. defecto receives the catalogue entry when the default
  // answers (else null), escenario whether the scenario's value answers.
  const TValCampo* Busca(TEnumCampo campo, const TDefCampo** defecto = nullptr, bool* escenario = nullptr) const;
  // The scenario value alone (null when the scenario sets none).
  const TValCampo* BuscaEscenario(TEnumCampo campo) const;

 private:
  struct Slot {
    TValCampo vivo;
    TValCampo escenario;
    bool tieneVivo = false;
    bool tieneEscenario = false;
  };
  const TCatalogoCampos& catalogo_;
  std::vector<Slot> slots_;
  std::vector<std::pair<TEnumCampo, TValCampo>> extra_;  // scenario values of unknown fields
};
