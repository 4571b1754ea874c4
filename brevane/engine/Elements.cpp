/*
 * Builds the tree of GPS elements and produces the values and text that its rows and fields show.
 * Constructing an element enters it in a process-wide registry and destroying it takes it out;
 * Entierra comes in between, marking a subtree dead while its memory stays until Libera_Muertos,
 * so old pointers can still be tested with EsValido. A field request starts at the most derived
 * Retorna_Val_Campo, which answers its own fields and passes the rest to its base. Tracks and
 * routes work out length and duration from their points on every request.
 */
#include "engine/Elements.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "IDC.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Propiedades.h"
#include "engine/CoordenadasTexto.h"

// Haversine distance over a sphere, with x as longitude and y as latitude, both in degrees. One
// degree of latitude gives about 111195 m.
double DistanciaMetros(const TPuntoCoord& a, const TPuntoCoord& b) {
  constexpr double kRadio = 6371000.0;
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const double dLat = (b.y - a.y) * kRad;
  const double dLon = (b.x - a.x) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.y * kRad) * std::cos(b.y * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push h just above 1 for nearly opposite points, and asin would then return NaN;
  // the cap keeps the result at half the circumference.
  return 2 * kRadio * std::asin(std::sqrt(h < 1 ? h : 1));
}

// Initial great-circle bearing from a to b, in degrees clockwise from north. It holds at the start
// only, since the bearing changes along the way. Two equal points give 0.
double Rumbo(const TPuntoCoord& a, const TPuntoCoord& b) {
  constexpr double kPi = 3.14159265358979323846;
  const double la1 = a.y * kPi / 180, la2 = b.y * kPi / 180, dl = (b.x - a.x) * kPi / 180;
  const double y = std::sin(dl) * std::cos(la2);
  const double x = std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dl);
  const double r = std::atan2(y, x) * 180 / kPi;
  // atan2 gives -180 to 180, so western bearings come out negative: due west along the equator is
  // -90 and becomes 270.
  return r < 0 ? r + 360 : r;
}

// ---- TElementoGPS --------------------------------------------------------------------------

namespace {

// Every element that exists, so that the validity test never touches a pointer that may be
// gone; and the buried (deleted) elements, freed at the engine's shutdown. Elements are made
// on the worker thread that reads the demo data too, hence the lock.
struct TRegistroElementos {
  // Guards both containers. It is not recursive, so no element may be deleted while it is held:
  // the destructor locks it too.
  std::mutex mutex;
  std::unordered_set<const TElementoGPS*> vivos;
  std::vector<TElementoGPS*> muertos;
};

// How an element draws a value: one line, vertically centred, from the start of the line in
// the language in force (the right in a right-to-left language).
int32_t FormatoValor() {
  const TIdiomas::TIdioma* idioma = TIdiomas::Global().Get(TIdiomas::Actual());
  // A language that is not found counts as left-to-right.
  return 0x24 | (idioma && idioma->derechaAIzquierda ? 0x02 : 0);
}

TRegistroElementos& Registro() {
  static TRegistroElementos* r = new TRegistroElementos();  // outlives every static element
  return *r;
}

// Counts calls to SetModificado over all elements.
std::atomic<uint64_t> g_cambiosMarcas{0};

}  // namespace

// The counter moves even when the mark keeps its value, so an unchanged Cambios() means that no
// mark was set in between, while a changed one does not prove that a mark differs.
void TElementoGPS::SetModificado(bool modificado) {
  modificado_ = modificado;
  // Relaxed order is enough for the count itself, but it publishes no other data: a thread that
  // sees the new count may not rely on it to see the new mark.
  g_cambiosMarcas.fetch_add(1, std::memory_order_relaxed);
}

uint64_t TElementoGPS::Cambios() { return g_cambiosMarcas.load(std::memory_order_relaxed); }

// The element is registered while its base part is built, so EsValido already accepts it before a
// derived constructor has run.
TElementoGPS::TElementoGPS(int32_t tipo, const char* nombre) : tipo_(tipo), nombre_(nombre), hijos_(0, 10, true) {
  campos_ = {kCampoNombre};
  std::lock_guard<std::mutex> g(Registro().mutex);
  Registro().vivos.insert(this);
}

TElementoGPS::~TElementoGPS() {
  // This must also stay ahead of the lock, because each child's destructor takes the same mutex.
  hijos_.Clear(true);  // the children go before this one leaves the registry
  std::lock_guard<std::mutex> g(Registro().mutex);
  Registro().vivos.erase(this);
}

bool TElementoGPS::EsValido(const TElementoGPS* e) {
  if (!e) return false;
  std::lock_guard<std::mutex> g(Registro().mutex);
  // Only a registered pointer is read: it is alive.
  return Registro().vivos.count(e) > 0 && !e->muerto_;
}

// Counts the registered elements, buried ones included: they leave the registry only when they are
// deleted.
int32_t TElementoGPS::NumVivos() {
  std::lock_guard<std::mutex> g(Registro().mutex);
  return static_cast<int32_t>(Registro().vivos.size());
}

// Only the top of the subtree goes on the list; its descendants stay attached below it and are
// freed with it. Bury an element once, and not one that already lies inside a buried subtree,
// since each entry is deleted later.
void TElementoGPS::Entierra(TElementoGPS* e) {
  if (!e) return;
  // QuitaHijo leaves padre_ set, so the parent's list is asked whether the element is still there;
  // one taken out earlier can be buried as well.
  if (e->padre_ && e->padre_->IndiceHijo(e) >= 0) e->padre_->QuitaHijo(e);
  e->MarcaMuerto();
  std::lock_guard<std::mutex> g(Registro().mutex);
  Registro().muertos.push_back(e);
}

void TElementoGPS::Libera_Muertos() {
  std::vector<TElementoGPS*> muertos;
  {
    std::lock_guard<std::mutex> g(Registro().mutex);
    // The list is emptied under the lock and the elements are deleted after it is released, as
    // their destructors need the mutex. Pointers to them must not be read from then on.
    muertos.swap(Registro().muertos);
  }
  for (TElementoGPS* e : muertos) delete e;
}

int32_t TElementoGPS::NumMuertos() {
  std::lock_guard<std::mutex> g(Registro().mutex);
  return static_cast<int32_t>(Registro().muertos.size());
}

// Marks the whole subtree, so that EsValido also refuses pointers to descendants, which are not in
// the buried list themselves.
void TElementoGPS::MarcaMuerto() {
  muerto_ = true;
  flags_ = static_cast<uint8_t>(flags_ & ~kFlagActivo);
  for (int32_t i = 0; i < hijos_.Count(); i++)
    if (hijos_.IsValid(i)) hijos_.At(i)->MarcaMuerto();
}

// Does not take the child out of an earlier parent; the caller does that first with QuitaHijo, or
// two lists would hold it.
void TElementoGPS::AnyadeHijo(TElementoGPS* hijo) {
  if (!hijo) return;
  hijo->padre_ = this;
  hijos_.Add(hijo);
}

int32_t TElementoGPS::IndiceHijo(const TElementoGPS* hijo) const {
  return hijo ? hijos_.Find(hijo) : -1;
}

void TElementoGPS::InsertaHijo(TElementoGPS* hijo, int32_t indice) {
  if (!hijo) return;
  // An index outside the list means the end: with three children, both -1 and 3 append.
  if (indice < 0 || indice >= hijos_.Count()) return AnyadeHijo(hijo);
  hijo->padre_ = this;
  hijos_.Add(hijo, indice);
}

// Returns null when the element is not a child here. The removed element keeps its padre_, so
// EsDescendienteDe still follows the old parent until it is added elsewhere.
TElementoGPS* TElementoGPS::QuitaHijo(TElementoGPS* hijo) {
  const int32_t i = IndiceHijo(hijo);
  if (i < 0) return nullptr;
  hijos_.Remove(i);
  return hijo;
}

// Starts at the parent, so an element is not its own descendant.
bool TElementoGPS::EsDescendienteDe(const TElementoGPS* ancestor) const {
  if (!ancestor) return false;
  for (const TElementoGPS* p = padre_; p; p = p->padre_)
    if (p == ancestor) return true;
  return false;
}

// Refuses elements without a check box and dead ones. Activating an active element succeeds again.
bool TElementoGPS::Activa() {
  if (!conCheck_ || muerto_) return false;
  flags_ = static_cast<uint8_t>(flags_ | kFlagActivo);
  return true;
}

// False means it was not active, so nothing changed; reseleccion is set in either case.
bool TElementoGPS::Desactiva(bool& reseleccion) {
  reseleccion = false;
  if (!GetActivo()) return false;
  flags_ = static_cast<uint8_t>(flags_ & ~kFlagActivo);
  return true;
}

// out is overwritten even when the result is false.
bool TElementoGPS::GetDescripcionFila(DString& out) const {
  out = descripcion_;
  return !descripcion_.IsEmpty();
}

bool TElementoGPS::PintaTextoFila(IDC& /*dc*/, const TRectIG& /*rect*/, const TFontIG& /*fuente*/,
                                  const TFontIG& /*negrita*/, TColorIG /*colour*/, int32_t /*valorNivel*/) const {
  return false;
}

void TElementoGPS::ElementoCambiado(TElementoGPS* cambiado) {
  ultimoCambiado_ = cambiado;
  TEngineJournal::Global().Addf("element %s told of changed element %s", nombre_.c_str(),
                                cambiado ? cambiado->GetNombre().c_str() : "null");
}

void TElementoGPS::GetHijos(VectorP<TElementoGPS>& out) const {
  // The list's own flag decides whether its previous elements are deleted or just dropped.
  out.Clear(out.ownsElements);
  for (int32_t i = 0; i < hijos_.Count(); i++)
    if (hijos_.IsValid(i)) out.Add(hijos_.At(i));
}

void TElementoGPS::GetCampos(TCampos& campos) const {
  campos.Clear(true);
  for (TEnumCampo c : campos_) campos.Add(c);
}

bool TElementoGPS::Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const {
  // Resetting first keeps a reused valor from carrying an earlier field's number, unit or object
  // into this answer.
  valor.Reset();
  switch (campo) {
    case kCampoNombre:
      valor.texto = nombre_;
      return true;
    case kCampoDescripcion:
      valor.texto = descripcion_;
      return true;
    case kCampoDetalles:
      return false;
    default:
      return false;
  }
}

bool TElementoGPS::PintaValCampo(IDC& dc, const TRectIG& rect, TEnumCampo campo, TColorIG colour) const {
  TValCampo v;
  if (!Retorna_Val_Campo(campo, v) || v.texto.IsEmpty() || rect.IsEmpty()) return false;
  DString text = v.texto;
  if (v.unidad != TUnidades::kNinguna) text << " " << TUnidades::Nombre_Unidad(v.unidad, 0);
  if (TEngineJournal::Global().Wants(TEngineJournal::kPintado))
    TEngineJournal::Global().Addf("paint field %d of %s: \"%s\"", static_cast<int>(campo), nombre_.c_str(), text.c_str());
  return dc.DrawText(text, rect, FormatoValor(), colour, nullptr, 0, 0, false);
}

// Draws a value handed in by the caller, unlike PintaValCampo, which asks the element for its own.
// The background is filled first, so it is painted even when the result is false.
bool TElementoGPS::PintaValorCampo(IDC& dc, const TRectIG& rect, TEnumCampo campo, const TValCampo& valor,
                                   TColorIG colour, const TColorIG* background, TColorIG transparent) const {
  if (rect.IsEmpty()) return false;
  if (background) {
    dc.SetBrush(*background);
    dc.Rectangle(rect);
  }
  TRectIG textRect = rect;
  if (Magnitud_Campo(campo) == kMagSimbolo) {
    // -1 stands for no symbol, and a number that is not finite could not be turned into a colour.
    if (valor.numero == -1 || !std::isfinite(valor.numero)) return false;
    // The swatch: a square as high as the rectangle less 2 pixels on each side, in a colour
    // of the symbol's own (never the transparent one).
    const int32_t side = rect.Height() - 4;
    if (side > 0) {
      // Only the low byte counts, so 1 and 257 share a colour. For 1 the three bytes, lowest
      // first, are 67, 231 and 189.
      const uint32_t n = static_cast<uint32_t>(static_cast<int64_t>(valor.numero) & 0xFF);
      TColorIG swatch(((n * 67u) & 0xFFu) | (((n * 151u + 80u) & 0xFFu) << 8) | (((n * 29u + 160u) & 0xFFu) << 16));
      // Flipping the lowest bit of each byte gives a nearly equal colour that no longer matches
      // the transparent one.
      if ((static_cast<uint32_t>(swatch) & 0xFFFFFFu) == (static_cast<uint32_t>(transparent) & 0xFFFFFFu))
        swatch = TColorIG(static_cast<uint32_t>(swatch) ^ 0x010101u);
      dc.SetBrush(swatch);
      dc.Rectangle(rect.left + 2, rect.top + 2, rect.left + 2 + side, rect.top + 2 + side);
      // Covers the 2-pixel margin, the square and a 4-pixel gap: a rectangle 20 high has a side of
      // 16, and its text starts 22 pixels in.
      textRect.left += side + 6;
    }
  }
  DString text = valor.texto;
  if (valor.unidad != TUnidades::kNinguna) text << " " << TUnidades::Nombre_Unidad(valor.unidad, 0);
  if (TEngineJournal::Global().Wants(TEngineJournal::kPintado))
    TEngineJournal::Global().Addf("paint value of field %d of %s: \"%s\"", static_cast<int>(campo), nombre_.c_str(),
                                  text.c_str());
  // A symbol field reports true even without text, while other fields need text to count as
  // painted.
  if (text.IsEmpty() || textRect.IsEmpty()) return Magnitud_Campo(campo) == kMagSimbolo;
  return dc.DrawText(text, textRect, FormatoValor(), colour, nullptr, 0, 0, false);
}

// ---- TElementoPunto ------------------------------------------------------------------------

TElementoPunto::TElementoPunto(int32_t tipo, const char* nombre, const TPuntoCoord& punto, double altitud)
    : TElementoGPS(tipo, nombre), punto_(punto), altitud_(altitud) {
  icono_ = tipo == kTipoPOI ? 12 : 5;
  // Activa requires the check box, so of the point types only kTipoBaliza starts out able to be
  // activated.
  conCheck_ = tipo == kTipoBaliza;
  SetCampos({kCampoNombre, kCampoDescripcion, kCampoPosicion});
}

// Gives -1 for other point types and 0 to 3 for a waypoint. A missing or out-of-range choice falls
// back to 0, and fractions are cut: 2.7 gives 2, 4 gives 0.
int32_t TElementoPunto::GetSimbolo() const {
  if (tipo_ != kTipoBaliza) return -1;
  TValCampo propio;
  if (!GetValorPropio(kPropCampoIcono, propio) || !std::isfinite(propio.numero)) return 0;
  const int32_t simbolo = static_cast<int32_t>(propio.numero);
  return simbolo >= 0 && simbolo <= 3 ? simbolo : 0;
}

int32_t TElementoPunto::GetIcono() const {
  // The frames of the four symbols; before one is chosen, the waypoint's own icon.
  static const int32_t kFrames[] = {5, 32, 33, 34};
  TValCampo propio;
  const int32_t simbolo = GetSimbolo();
  // GetSimbolo answers 0 both for no choice and for a chosen 0, so the property is asked again:
  // without one icono_ stays, with one the frame comes from the table (symbol 2 gives 33).
  if (simbolo < 0 || !GetValorPropio(kPropCampoIcono, propio)) return icono_;
  return kFrames[simbolo];
}

const char* TElementoPunto::BitmapSimbolo(int32_t simbolo) {
  static const char* const kBitmaps[] = {"lugar_baliza", "lugar_mapa", "lugar_destino", "lugar_casa"};
  // The -1 that GetSimbolo returns for other points ends up as null here.
  return simbolo >= 0 && simbolo <= 3 ? kBitmaps[simbolo] : nullptr;
}

bool TElementoPunto::Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const {
  valor.Reset();
  char buf[80];
  switch (campo) {
    case kCampoPosicion:
      valor.texto = EscribePosicion(punto_.y, punto_.x);
      return true;
    case kCampoAltitud:
      FormateaValorCampo(kMagAltitud, altitud_, valor);
      return true;
    case kCampoCategoria:
      valor.numero = categoria_;
      valor.texto = nombreCategoria_;
      // Category 0 means none: the result is false although valor has been filled.
      return categoria_ != 0;
    case kCampoSimbolo:
      // The number is the icon frame and not the symbol's index: a waypoint with symbol 1 gives 32
      // and the text "Symbol 32".
      valor.numero = GetIcono();
      if (valor.numero >= 0) {
        std::snprintf(buf, sizeof buf, "Symbol %d", static_cast<int>(valor.numero));
        valor.texto = buf;
      }
      return true;
    case kCampoDetalles:
      // The details of a waypoint or a point of interest are the element itself.
      valor.objeto = const_cast<TElementoPunto*>(this);
      valor.tieneObjeto = true;
      valor.texto = nombre_;
      return true;
    default:
      return TElementoGPS::Retorna_Val_Campo(campo, valor);
  }
}

// ---- Tracks and routes ---------------------------------------------------------------------

double TTrackRutaBase::Longitud() const {
  // tramo marks a point that starts a new stretch, and the jump leading to it is not counted: for
  // A, B, C, D with the mark on C, the length is AB plus CD. Fewer than two points give 0.
  double total = 0;
  for (size_t i = 1; i < puntos_.size(); i++)
    if (!puntos_[i].tramo) total += DistanciaMetros(puntos_[i - 1].punto, puntos_[i].punto);
  return total;
}

// Adds up each stretch's last time less its first. Times 100 and 160, then 400 with tramo and 430,
// give 60 + 30 = 90.
double TTrackRutaBase::Duracion() const {
  double total = 0, first = 0, last = 0;
  for (const TPuntoTrack& p : puntos_) {
    if (p.tramo) {
      // A pause is not time on the way.
      if (last > first) total += last - first;
      // Zero means that no time has been seen yet; the marked point itself then opens the new
      // stretch with its own time.
      first = last = 0;
    }
    // Points without a time are skipped, but only after their tramo mark has closed the stretch
    // before them.
    if (p.tiempo <= 0) continue;
    if (first == 0) first = p.tiempo;
    last = p.tiempo;
  }
  // The last stretch has no mark after it to close it, so it is added here; one with a single
  // timed point adds nothing.
  return last > first ? total + last - first : total;
}

bool TTrackRutaBase::Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const {
  valor.Reset();
  switch (campo) {
    case kCampoNumPuntos:
      valor.numero = static_cast<double>(puntos_.size());
      valor.texto << static_cast<int>(puntos_.size());
      return true;
    case kCampoLongitud:
      FormateaValorCampo(kMagDistancia, Longitud(), valor);
      return true;
    case kCampoDuracion:
      FormateaValorCampo(kMagTiempo, Duracion(), valor);
      return true;
    case kCampoAltitud:
      // The altitude shown is the first point's, so an empty track has none.
      if (puntos_.empty()) return false;
      FormateaValorCampo(kMagAltitud, puntos_.front().altitud, valor);
      return true;
    default:
      return TElementoGPS::Retorna_Val_Campo(campo, valor);
  }
}

// A description of its own wins; otherwise the length stands in for it, measured over all points
// at each call. Without points there is neither.
bool TTrackRutaBase::GetDescripcionFila(DString& out) const {
  if (!descripcion_.IsEmpty()) return TElementoGPS::GetDescripcionFila(out);
  if (puntos_.empty()) return false;
  TValCampo v;
  FormateaValorCampo(kMagDistancia, Longitud(), v);
  out = v.texto;
  if (v.unidad != TUnidades::kNinguna) out << " " << TUnidades::Nombre_Unidad(v.unidad, 0);
  return true;
}

// The colour passed by the caller is ignored in favour of the track's own, whatever state the row
// is in.
bool TTrack::PintaTextoFila(IDC& dc, const TRectIG& rect, const TFontIG& fuente, const TFontIG& /*negrita*/,
                            TColorIG /*colour*/, int32_t /*valorNivel*/) const {
  if (rect.IsEmpty()) return false;
  if (TEngineJournal::Global().Wants(TEngineJournal::kPintado))
    TEngineJournal::Global().Addf("paint row of %s in 0x%06x", nombre_.c_str(), static_cast<unsigned>(color_.GetRGB()));
  // Left-aligned, vertically centred, one line ending in an ellipsis where the row is too
  // narrow for the name, in the track's own colour.
  return dc.DrawText(nombre_, rect, 0x24 | 0x40000, color_, nullptr, fuente.size, 0, fuente.bold);
}

bool TRuta::Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const {
  // Only the manoeuvre count is answered here; other fields go on to TTrackRutaBase and from there
  // to TElementoGPS.
  if (campo != kCampoNumManiobras) return TTrackRutaBase::Retorna_Val_Campo(campo, valor);
  valor.Reset();
  valor.numero = static_cast<double>(maniobras_.size());
  valor.texto << static_cast<int>(maniobras_.size());
  return true;
}

