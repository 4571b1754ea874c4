/*
 * Loads the catalogue of data fields from fields.json, formats base values as text in the unit
 * system in force, and keeps the current value of every catalogued field. The catalogue turns a
 * field number into a dense index, and the value store keeps its slots by that same index. The
 * catalogue must therefore be loaded first and Prepara called after it, and again after a reload.
 * A lookup prefers a scenario value, then a live one, then the catalogue's default. The free
 * functions answer for names, units and groups from the global catalogue and a fixed table.
 */
#include "engine/Fields.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/JsonReader.h"
#include "engine/Languages.h"

namespace {

// This also bounds the index table in Carga, which grows to the highest field number plus one.
constexpr TEnumCampo kMaxCampo = 65535;

// Maps the magnitude names of fields.json to their constants. The match is exact, and Carga
// refuses the whole file over a name not listed here.
const std::map<std::string, int32_t>& Magnitudes() {
  static const std::map<std::string, int32_t> m = {
      {"none", kMagNinguna},         {"speed", kMagVelocidad}, {"distance", kMagDistancia},
      {"altitude", kMagAltitud},     {"time", kMagTiempo},     {"angle", kMagAngulo},
      {"percent", kMagPorcentaje},   {"verticalSpeed", kMagVelocidadVertical}, {"text", kMagTexto},
      {"symbol", kMagSimbolo},       {"bitmap", kMagBitmap},   {"language", kMagIdioma},
      {"transparency", kMagTransparencia}};
  return m;
}

// The name of a known field in the language in force (group letter: 'F' the long name, 'K'
// the short name, 'N' the abbreviation, number: the field's), else the catalogue's own name.
// Read at every call, so a change of language shows at the next page that asks.
DString NombreTraducido(const TDefCampo& d, char grupo, const DString& catalogo) {
  return TIdiomas::TextoActual(grupo, d.numero, catalogo.c_str());
}

}  // namespace

// ---- Catalogue -----------------------------------------------------------------------------

TCatalogoCampos& TCatalogoCampos::Global() {
  // The object is not destroyed at exit, so code that runs during shutdown can still use the
  // catalogue.
  static TCatalogoCampos* catalogo = new TCatalogoCampos();
  return *catalogo;
}

void TCatalogoCampos::Vacia() {
  campos_.clear();
  indice_.clear();
}

// The old catalogue is emptied first and the new one is built in local tables, swapped in at the
// end. A failed load thus leaves an empty catalogue, neither the old one nor half of the new.
bool TCatalogoCampos::Carga(const TStringNomFitx& folder, DString& error) {
  Vacia();
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder, "fields.json");
  TJsonReader r;
  if (!r.Load(path)) {
    error = r.Error();
    return false;
  }
  const TJson* list = r.Array(r.Root(), "fields");
  if (!list) {
    error = r.Error();
    return false;
  }
  std::vector<TDefCampo> campos;
  std::vector<int32_t> indice;
  for (const TJson& e : *list) {
    TDefCampo d;
    DString magnitud("none");
    if (!e.is_object()) {
      r.Fail(*list, "every field is an object");
      error = r.Error();
      return false;
    }
    if (!r.Int(e, "n", d.numero) || !r.Text(e, "name", d.nombre) || !r.Text(e, "short", d.nombreCorto, false) ||
        !r.Text(e, "abbr", d.abreviacion, false) || !r.Text(e, "magnitude", magnitud, false)) {
      error = r.Error();
      return false;
    }
    // Checked before the number is used as an index: a negative one would turn into a huge size
    // below.
    if (d.numero < 0 || d.numero > kMaxCampo) {
      r.Fail(e, "field number " + std::to_string(d.numero) + " is out of range");
      error = r.Error();
      return false;
    }
    auto m = Magnitudes().find(magnitud.c_str());
    if (m == Magnitudes().end()) {
      r.Fail(e, std::string("unknown magnitude \"") + magnitud.c_str() + "\"");
      error = r.Error();
      return false;
    }
    d.magnitud = m->second;
    // Missing names fall back in a chain: with only a name, all three are equal; with a short name
    // but no abbreviation, the abbreviation becomes the short name.
    if (d.nombreCorto.IsEmpty()) d.nombreCorto = d.nombre;
    if (d.abreviacion.IsEmpty()) d.abreviacion = d.nombreCorto;
    if (const TJson* def = r.Object(e, "default", false)) {
      double numero = 0;
      DString texto;
      int32_t aviso = 0;
      if (!r.Num(*def, "value", numero, false) || !r.Text(*def, "text", texto, false) ||
          !r.Int(*def, "warning", aviso, false)) {
        error = r.Error();
        return false;
      }
      d.tieneDefecto = true;
      // The value is in base units. Formatting comes first so that an explicit text can replace
      // the formatted one while the number and unit stay.
      if (def->contains("value")) FormateaValorCampo(d.magnitud, numero, d.defecto);
      if (def->contains("text")) d.defecto.texto = texto;
      d.defectoNumerico = def->contains("value");
      d.defectoConTexto = def->contains("text");
      // The base value is kept so that the default can be formatted again when the unit system
      // changes.
      d.defectoBase = numero;
      // Only the sign of the warning counts: 5 becomes 1 and -3 becomes -1.
      d.defecto.aviso = aviso > 0 ? 1 : aviso < 0 ? -1 : 0;
    } else if (!r.Error().IsEmpty()) {
      // A missing default is fine and leaves no error text; one that could not be read does, and
      // fails the load.
      error = r.Error();
      return false;
    }
    // Numbers without a field hold -1. Loading field 3 and then field 1 gives the table -1, 1, -1,
    // 0.
    if (static_cast<size_t>(d.numero) >= indice.size()) indice.resize(static_cast<size_t>(d.numero) + 1, -1);
    if (indice[static_cast<size_t>(d.numero)] >= 0) {
      r.Fail(e, "field " + std::to_string(d.numero) + " is listed twice");
      error = r.Error();
      return false;
    }
    indice[static_cast<size_t>(d.numero)] = static_cast<int32_t>(campos.size());
    campos.push_back(d);
  }
  campos_.swap(campos);
  indice_.swap(indice);
  return true;
}

// ---- Owner-less field functions ------------------------------------------------------------

bool Nombre_Campo(TEnumCampo campo, DString& texto, int32_t forma) {
  // Form 2 asks for the short name and other values for the long one. An unknown field empties the
  // text and returns false.
  const TDefCampo* d = TCatalogoCampos::Global().Get(campo);
  if (!d)
    texto = DString();
  else if (forma == 2)
    texto = NombreTraducido(*d, 'K', d->nombreCorto);
  else
    texto = NombreTraducido(*d, 'F', d->nombre);
  return d != nullptr;
}

void Set_Campos_Status(TCampos& campos) {
  campos.Clear(true);
  for (TEnumCampo campo : {98, 363, 391, 550, 551, 552, 553}) campos.Add(campo);
}

namespace {

// The moving map's offer: each group's fields in the order they are listed.
struct TGrupoOfrecido {
  int32_t grupo;
  std::vector<TEnumCampo> campos;
};
// Both the offered list and Grupo_Campo read this table, so a field added here is offered and
// grouped at once.
const std::vector<TGrupoOfrecido>& OfertaMovingMap() {
  static const std::vector<TGrupoOfrecido> kOferta = {
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {2, {21, 23, 47, 41, 10, 11, 12, 13}},
      {3, {15, 16, 17, 18, 313, 300, 308, 317, 99, 351}},
      {4, {86, 366, 349, 19, 98, 363, 379, 330}},
  };
  return kOferta;
}

}  // namespace

// The second parameter is ignored: the offer is the same for all its values.
void Set_Campos_Disponibles_MovingMap(TCampos& campos, int32_t) {
  campos.Clear(true);
  for (const TGrupoOfrecido& g : OfertaMovingMap())
    for (TEnumCampo campo : g.campos) campos.Add(campo);
}

// Returns 0 for a field that is not in the offer.
int32_t Grupo_Campo(TEnumCampo campo) {
  for (const TGrupoOfrecido& g : OfertaMovingMap())
    for (TEnumCampo c : g.campos)
      if (c == campo) return g.grupo;
  return 0;
}

bool Abreviacion_Campo(TEnumCampo campo, DString& texto) {
  const TDefCampo* d = TCatalogoCampos::Global().Get(campo);
  texto = d ? NombreTraducido(*d, 'N', d->abreviacion) : DString();
  return d != nullptr;
}

// Also returns false for a known field whose magnitude has no unit name.
bool Str_Unidad_Campo(TEnumCampo campo, DString& texto) {
  const TDefCampo* d = TCatalogoCampos::Global().Get(campo);
  texto = d ? TUnidades::Nombre_Unidad_Mag(d->magnitud, 0) : DString();
  return !texto.IsEmpty();
}

bool Str_Unidad_Valor_Campo(TEnumCampo campo, const TValCampo& valor, DString& texto) {
  // The value's own unit goes first because distances choose theirs value by value, so the default
  // unit of the magnitude could be the wrong one.
  if (valor.unidad != TUnidades::kNinguna) {
    texto = TUnidades::Nombre_Unidad(valor.unidad, 0);
    if (!texto.IsEmpty()) return true;
  }
  return Str_Unidad_Campo(campo, texto);
}

int32_t Magnitud_Campo(TEnumCampo campo) {
  const TDefCampo* d = TCatalogoCampos::Global().Get(campo);
  return d ? d->magnitud : kMagNinguna;
}

// Fills the number, text and unit and leaves the warning alone, so a default can be formatted
// again without losing it.
void FormateaValorCampo(int32_t magnitud, double base, TValCampo& out) {
  out.unidad = TUnidades::Unidad_Por_Defecto(magnitud);
  char buf[64];
  // Infinity and NaN become 0 with an empty text, which also keeps them away from llround, where
  // their result is unspecified.
  if (!std::isfinite(base)) {
    out.numero = 0;
    out.texto = "";
    return;
  }
  switch (magnitud) {
    case kMagDistancia: {
      int32_t unidad = 0;
      // The conversion picks a unit that suits the length, and it replaces the default unit set
      // above.
      out.numero = TUnidades::Convierte_a_Longitud_Oportuna(base, unidad, out.texto, false, 1, true);
      out.unidad = unidad;
      return;
    }
    case kMagTiempo: {
      // The base is in seconds and the text shows hours and minutes, dropping the rest: 5430 gives
      // "1:30" and -90 gives "-0:01". The number stays in signed seconds.
      const long long s = std::llround(std::fabs(base));
      std::snprintf(buf, sizeof buf, "%s%lld:%02lld", base < 0 ? "-" : "", s / 3600, (s / 60) % 60);
      out.numero = base;
      out.texto = buf;
      return;
    }
    case kMagVelocidad:
    case kMagAltitud:
    case kMagAngulo:
    case kMagPorcentaje:
      out.numero = TUnidades::Convierte(base, out.unidad);
      std::snprintf(buf, sizeof buf, "%.0f", out.numero);
      out.texto = buf;
      return;
    case kMagVelocidadVertical:
      out.numero = TUnidades::Convierte(base, out.unidad);
      // One decimal here, since whole numbers would show a slow climb of 0.4 as 0.
      std::snprintf(buf, sizeof buf, "%.1f", out.numero);
      out.texto = buf;
      return;
    default:
      out.numero = base;
      std::snprintf(buf, sizeof buf, "%g", base);
      out.texto = buf;
      return;
  }
}

// ---- Values --------------------------------------------------------------------------------

void TValoresCampos::Prepara() {
  // Drops all live and scenario values. Until this has run there are no slots, so SetVivo refuses
  // values and SetEscenario puts them in extra_.
  slots_.assign(static_cast<size_t>(catalogo_.Count()), Slot());
  extra_.clear();
}

bool TValoresCampos::SetVivo(TEnumCampo campo, const TValCampo& valor) {
  const int32_t i = catalogo_.Indice(campo);
  if (i < 0 || static_cast<size_t>(i) >= slots_.size()) return false;
  // Stored even while a scenario value hides it, so the latest live value shows again after
  // BorraEscenarios.
  slots_[static_cast<size_t>(i)].vivo = valor;
  slots_[static_cast<size_t>(i)].tieneVivo = true;
  return true;
}

void TValoresCampos::BorraVivo(TEnumCampo campo) {
  const int32_t i = catalogo_.Indice(campo);
  if (i >= 0 && static_cast<size_t>(i) < slots_.size()) slots_[static_cast<size_t>(i)].tieneVivo = false;
}

void TValoresCampos::SetEscenario(TEnumCampo campo, const TValCampo& valor) {
  const int32_t i = catalogo_.Indice(campo);
  if (i >= 0 && static_cast<size_t>(i) < slots_.size()) {
    slots_[static_cast<size_t>(i)].escenario = valor;
    slots_[static_cast<size_t>(i)].tieneEscenario = true;
    return;
  }
  // Fields without a slot keep their scenario value in this list, one entry per field: a second
  // value replaces the first.
  for (auto& e : extra_)
    if (e.first == campo) {
      e.second = valor;
      return;
    }
  extra_.emplace_back(campo, valor);
}

void TValoresCampos::BorraEscenarios() {
  for (Slot& s : slots_) s.tieneEscenario = false;
  extra_.clear();
}

// The result points into this store or the catalogue, so it must be used before either changes.
// defecto is set only when the default answers, which tells the caller that reformatting may be
// needed.
const TValCampo* TValoresCampos::Busca(TEnumCampo campo, const TDefCampo** defecto, bool* escenario) const {
  if (defecto) *defecto = nullptr;
  if (escenario) *escenario = false;
  const int32_t i = catalogo_.Indice(campo);
  if (i >= 0 && static_cast<size_t>(i) < slots_.size()) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.tieneEscenario) {
      if (escenario) *escenario = true;
      return &s.escenario;
    }
    if (s.tieneVivo) return &s.vivo;
    const TDefCampo& d = catalogo_.At(i);
    if (!d.tieneDefecto) return nullptr;
    if (defecto) *defecto = &d;
    return &d.defecto;
  }
  for (const auto& e : extra_)
    if (e.first == campo) {
      if (escenario) *escenario = true;
      return &e.second;
    }
  return nullptr;
}

// Unlike Busca, this gives null when the field has just a live value or a default.
const TValCampo* TValoresCampos::BuscaEscenario(TEnumCampo campo) const {
  const int32_t i = catalogo_.Indice(campo);
  if (i >= 0 && static_cast<size_t>(i) < slots_.size()) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    return s.tieneEscenario ? &s.escenario : nullptr;
  }
  for (const auto& e : extra_)
    if (e.first == campo) return &e.second;
  return nullptr;
}
