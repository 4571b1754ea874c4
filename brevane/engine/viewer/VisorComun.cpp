// The viewer's command and pointer side.
#include <cmath>
#include <cstdlib>

#include "engine/Amigos.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Propiedades.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"
#include "engine/CoordenadasTexto.h"

namespace {

// Carries out the viewer's commands and turns presses, drags and taps into selection changes and
// map movement. Commands go to the engine first, and the viewer adds its own effect only when the
// engine answers non-zero. The selection is held in three linked pointers, seleccionado_,
// retenido_ and elegidoEnMapa_, which FijaSeleccion sets together, along with the live value
// published under this field number. A tap or a focus call records the last pressed pixel, from
// which GetCursorPos and GetPuntoRegistro derive a map point. Elements the viewer replaces are
// handed to Entierra and not deleted, because pages may still hold them.
constexpr TEnumCampo kCampoSeleccion = 374;

// Climbs from e through its parents until it meets raiz, so the cost depends on the depth of e and
// not on the size of the tree. The root counts as part of its own tree, and a null on either side
// gives false. It dereferences e, so callers must have checked that e is still alive.
bool EnArbol(const TElementoGPS* raiz, const TElementoGPS* e) {
  if (!raiz || !e) return false;
  for (const TElementoGPS* p = e; p; p = p->GetPadre())
    if (p == raiz) return true;
  return false;
}

}  // namespace

// The count rises on every call, so two notifications with the same value can still be told apart.
void TNotificacionVisor::Notifica(int32_t valor) {
  cuenta_++;
  ultimo_ = valor;
}

TVisor_Velmora_Comun::TVisor_Velmora_Comun(TVelmoraEngineInterface& motor) : motor_(motor) {}

TVisor_Velmora_Comun::~TVisor_Velmora_Comun() = default;

// ---- Commands ------------------------------------------------------------------------------

bool TVisor_Velmora_Comun::PreCommandLog(const TCommandVelmoraadv& command) { return motor_.PreCommandLog(command); }

// The command is completed in place: without an element of its own it takes the current selection,
// and the caller sees that element afterwards. A zero answer from the engine ends the matter, with
// no viewer effect and no toggle.
int32_t TVisor_Velmora_Comun::EjecutaComanda(TCommandVelmoraadv& command) {
  if (!command.elemento) command.elemento = seleccionado_;
  const int32_t answer = motor_.EjecutaComanda(command);
  if (!answer) return answer;
  if (command.comanda == 174) {
    MuestraTiempo();
    return answer;
  }
  if (!EfectoComanda(command)) {
    // A plain on/off command of the state table toggles there.
    TEstadoComanda e = motor_.TablaEstados().Get(command.comanda, command.parametro.c_str());
    // Only entries of tipo 1 flip: activo 0 becomes 1, and any non-zero value becomes 0. The entry
    // read is a local copy, so the Set below is what makes the change last.
    if (e.tipo == 1) {
      e.activo = e.activo ? 0 : 1;
      motor_.TablaEstados().Set(command.comanda, command.parametro.c_str(), e);
    }
  }
  return answer;
}

// Starts from the state table's entry and lets EstadoVista adjust the local copy; nothing here
// writes that copy back. Each output pointer may be null when the caller does not need that part.
void TVisor_Velmora_Comun::EstadoComanda(const TCommandVelmoraadv& command, int32_t* kind, int32_t* on,
                                         uint8_t* shown, uint8_t* enabled) {
  TEstadoComanda e = motor_.TablaEstados().Get(command.comanda, command.parametro.c_str());
  EstadoVista(command, e);
  if (kind) *kind = e.tipo;
  if (on) *on = e.activo;
  if (shown) *shown = e.visible ? 1 : 0;
  if (enabled) *enabled = e.habilitado ? 1 : 0;
  if (J().Wants(TEngineJournal::kConsultasEstado))
    J().Addf("state %d \"%s\" -> %d, %d, %d, %d", static_cast<int>(command.comanda), command.parametro.c_str(),
             static_cast<int>(e.tipo), static_cast<int>(e.activo), e.visible ? 1 : 0, e.habilitado ? 1 : 0);
}

// ---- Elements ------------------------------------------------------------------------------

void TVisor_Velmora_Comun::FijaSeleccion(TElementoGPS* element, bool enMapa) {
  // Compared before seleccionado_ is overwritten, since the callback at the end fires only for a
  // real change. Selecting the same element again still refreshes the live value.
  const bool cambio = element != seleccionado_;
  seleccionado_ = element;
  retenido_ = element;
  // A selection made elsewhere keeps the map choice only if it names the same element. With A
  // chosen on the map, selecting A from a page leaves it, while selecting B from a page sets it to
  // null and removes the live value.
  if (enMapa || element != elegidoEnMapa_) elegidoEnMapa_ = enMapa ? element : nullptr;
  TValCampo v;
  if (elegidoEnMapa_) {
    v.texto = elegidoEnMapa_->GetNombre();
    v.objeto = elegidoEnMapa_;
    v.tieneObjeto = true;
    motor_.Valores().SetVivo(kCampoSeleccion, v);
  } else {
    motor_.Valores().BorraVivo(kCampoSeleccion);
  }
  if (cambio && motor_.CallbackInstalado(ECallback::ObjetoSelecc)) motor_.Dispara(ECallback::ObjetoSelecc, TArgsCallback());
}

// The index and the flag are only written to the journal; the selection depends on the element
// alone.
void TVisor_Velmora_Comun::SetObjetoSeleccionado(TElementoGPS* element, int32_t index, bool flag) {
  J().Addf("viewer: SetObjetoSeleccionado(%s, %d, %s)", element ? element->GetNombre().c_str() : "null",
           static_cast<int>(index), flag ? "true" : "false");
  FijaSeleccion(element, false);
}

void TVisor_Velmora_Comun::SetObjetoSeleccionado(const TGeoCode& place, int32_t index, bool flag) {
  // Limits are inclusive, in degrees with x as longitude and y as latitude: x = 180 passes, x =
  // 180.5 is refused. A refused place leaves the current selection as it was.
  const bool valido = std::isfinite(place.punto.x) && std::isfinite(place.punto.y) && std::fabs(place.punto.x) <= 180 &&
                      std::fabs(place.punto.y) <= 90;
  J().Addf("viewer: SetObjetoSeleccionado(place \"%s\", %d, %s)%s", place.A_StrTot().c_str(), static_cast<int>(index),
           flag ? "true" : "false", valido ? "" : " -> refused (no valid point)");
  if (!valido) return;
  DString nombre = place.nombre.IsEmpty() ? place.A_StrTot() : place.nombre;
  TElementoPunto* nuevo = new TElementoPunto(TElementoGPS::kTipoBaliza, nombre.c_str(), place.punto);
  // The old place stays alive until FijaSeleccion has run, because the selection pointers may
  // still refer to it. After that call all three have moved off it, so it can be buried.
  std::unique_ptr<TElementoPunto> viejo = std::move(lugarSeleccionado_);
  lugarSeleccionado_.reset(nuevo);
  FijaSeleccion(nuevo, false);
  // Pages may still show the previous place (a show-in-map page, a context menu): it is
  // buried, not freed, like every element that leaves the engine's hands.
  TElementoGPS::Entierra(viejo.release());
}

// A null element means "whatever is chosen"; otherwise only a match with the chosen element clears
// it. seleccionado_ and retenido_ are left alone.
void TVisor_Velmora_Comun::OlvidaElegidoEnMapa(const TElementoGPS* element) {
  if (!elegidoEnMapa_ || (element && element != elegidoEnMapa_)) return;
  // The name is read only after EsValido, as the chosen element may already have been deleted when
  // this is called.
  J().Addf("viewer: the map information leaves \"%s\"",
           TElementoGPS::EsValido(elegidoEnMapa_) ? elegidoEnMapa_->GetNombre().c_str() : "");
  elegidoEnMapa_ = nullptr;
  motor_.Valores().BorraVivo(kCampoSeleccion);
}

TElementoGPS* TVisor_Velmora_Comun::GetElementoRetenido() const { return retenido_ ? retenido_ : seleccionado_; }

// Gives the retained element only if the cursor stands exactly on the given point and the element
// is the one found at that point's pixel. If another element is found there instead, the answer is
// null.
TElementoGPS* TVisor_Velmora_Comun::ElementoElegidoEn(const TPuntoCoord& point) const {
  TElementoGPS* e = GetElementoRetenido();
  TPuntoCoord cursor;
  TPointIG pixel;
  if (!e || !e->TienePunto() || !GetCursorPos(cursor) || cursor != point || !MundoAPixel(point, pixel)) return nullptr;
  return ElementoEn(pixel) == e ? e : nullptr;
}

TElementoGPS* TVisor_Velmora_Comun::GetRaiz() const { return motor_.GetRaizDatos(); }

TElementoGPS* TVisor_Velmora_Comun::GetConfigManager(int32_t command, const char* name, DString& error) {
  return motor_.CreaConfigManager(command, name, error);
}

// Looks first in the engine's trees, then at the points this viewer owns, then at the elements
// that live outside both. Configuration elements and alarms pass on their type alone. Whatever is
// left must be open according to EsAbierto.
bool TVisor_Velmora_Comun::AceptaElemento(const TElementoGPS* element) const {
  // Checked before anything reads the element: a deleted one may be dead or gone.
  if (!TElementoGPS::EsValido(element)) return false;
  if (EnArbol(motor_.GetRaizDatos(), element)) return true;
  if (EnArbol(motor_.Pueblo().Fotos(), element)) return true;  // the photo set
  if (element == puntoRegistro_.get() || element == lugarSeleccionado_.get()) return true;
  if (element->GetTipo() == TElementoGPS::kTipoConfig) return true;
  if (motor_.Amigos() && motor_.Amigos()->AmigoDe(element)) return true;  // a friend and its chat
  if (motor_.Lugares().EsDeCategorias(element)) return true;  // the point-of-interest categories
  if (element == motor_.Lugares().Navegacion().Ruta()) return true;  // the route being navigated
  // A route's alarm (Alarms): only a route's property table makes and owns one, and a deleted
  // one is no longer valid above.
  if (element->GetTipo() == TAlarmaCampo::kTipoAlarma) return true;
  return EsAbierto(element);
}

TElementoGPS* TVisor_Velmora_Comun::GetPuntoRegistro() {
  TPuntoCoord p;
  // Without a cursor position the previous record is returned unchanged, which is null if none was
  // ever made.
  if (!GetCursorPos(p)) return puntoRegistro_.get();
  // Named by its position in the format in force: a change of the format names it anew.
  const DString nombre = EscribePosicion(p.y, p.x);
  // The record is reused while both position and written name match, so repeated calls at one spot
  // give the same pointer.
  if (!puntoRegistro_ || puntoRegistro_->GetPunto() != p || puntoRegistro_->GetNombre() != nombre) {
    std::unique_ptr<TElementoPunto> viejo = std::move(puntoRegistro_);
    puntoRegistro_.reset(new TElementoPunto(TElementoGPS::kTipoBaliza, nombre.c_str(), p));
    if (retenido_ == viejo.get()) retenido_ = puntoRegistro_.get();
    if (seleccionado_ == viejo.get()) seleccionado_ = puntoRegistro_.get();
    if (elegidoEnMapa_ == viejo.get()) {
      elegidoEnMapa_ = puntoRegistro_.get();
      TValCampo v;
      v.texto = elegidoEnMapa_->GetNombre();
      v.objeto = elegidoEnMapa_;
      v.tieneObjeto = true;
      motor_.Valores().SetVivo(kCampoSeleccion, v);
    }
    // A page may still hold the previous point (the context menu it was pressed for).
    TElementoGPS::Entierra(viejo.release());
  }
  return puntoRegistro_.get();
}

// The arrow cursor's point wins when there is one. Otherwise the last pressed pixel is converted
// with the view as it is now, so the same press gives another map point once the map has moved.
bool TVisor_Velmora_Comun::GetCursorPos(TPuntoCoord& point) const {
  if (PuntoCursorFlecha(point)) return true;
  return PixelAMundo(TPointIG(ultimaPulsacionX, ultimaPulsacionY), point);
}

bool TVisor_Velmora_Comun::SetFocus_Objeto_Coords(const TPointIG& pixel, bool centre) {
  TPuntoCoord p;
  const bool ok = PixelAMundo(pixel, p);
  if (ok) {
    TElementoGPS* e = ElementoEn(pixel);
    // The press must be stored before GetPuntoRegistro runs, because that reads it through
    // GetCursorPos to place the record.
    ultimaPulsacionX = pixel.x;
    ultimaPulsacionY = pixel.y;
    retenido_ = e ? e : GetPuntoRegistro();
    // What the user pointed at becomes the selection: the element under the point, or the
    // point record for a place, so that a menu about the selection is about what lies under
    // the pointer.
    if (GetObjetoSeleccionado() != retenido_) {
      J().Addf("viewer: SetObjetoSeleccionado(%s, -1, false)", retenido_ ? retenido_->GetNombre().c_str() : "null");
      FijaSeleccion(retenido_, true);
    }
    // Centres on the element's own point when it has one, which can lie a few pixels from where
    // the user pressed.
    if (centre) CentraEn(e && e->TienePunto() ? e->GetPunto() : p);
  }
  J().Addf("viewer: SetFocus_Objeto_Coords(%d, %d, %s) -> %s", static_cast<int>(pixel.x), static_cast<int>(pixel.y),
           centre ? "true" : "false", ok ? (retenido_ ? retenido_->GetNombre().c_str() : "") : "no view");
  return ok;
}

bool TVisor_Velmora_Comun::isObjectCentered(const TElementoGPS* element) const {
  if (!element || !element->TienePunto()) return false;
  TPointIG a, b;
  if (!MundoAPixel(element->GetPunto(), a) || !MundoAPixel(CentroMostrado(), b)) return false;
  // Allows two pixels of difference on each axis: with the centre at (100, 50), an element at
  // (102, 49) counts as centred and one at (103, 50) does not.
  return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

bool TVisor_Velmora_Comun::PideSalida(bool flag) {
  J().Addf("viewer: exit request(%s) -> true", flag ? "true" : "false");
  return true;
}

bool TVisor_Velmora_Comun::ConfirmaSalida(int32_t flag) {
  J().Addf("viewer: confirm exit(%d) -> %s", static_cast<int>(flag), confirmaSalida_ ? "true" : "false");
  return confirmaSalida_;
}

bool TVisor_Velmora_Comun::IsPushStart() const {
  J().Add("viewer: push start -> false");
  return false;
}

bool TVisor_Velmora_Comun::WaitForRemoteDataDownloaded() {
  J().Add("viewer: wait for remote default data -> true (none to wait for)");
  return true;
}

bool TVisor_Velmora_Comun::TiempoReal(intptr_t a, intptr_t b) {
  J().Addf("viewer: real-time data(%ld, %ld) -> false", static_cast<long>(a), static_cast<long>(b));
  return false;
}

int32_t TVisor_Velmora_Comun::Ejec_Velmora_API(intptr_t a, intptr_t b) {
  J().Addf("viewer: Ejec_Velmora_API(%ld, %ld) -> 0", static_cast<long>(a), static_cast<long>(b));
  return 0;
}

void TVisor_Velmora_Comun::CancelMovingMap() {
  J().Add("viewer: CancelMovingMap");
  DetieneDemostracion();
}

// The flag is journalled but not stored.
void TVisor_Velmora_Comun::SetModo(int32_t mode, bool flag) {
  modo_ = mode;
  J().Addf("viewer: mode %d (%s)", static_cast<int>(mode), flag ? "true" : "false");
}

// MouseUp reads this mode: 20 makes it ignore taps, while 19 and 24 make a tap on empty map select
// the point record.
void TVisor_Velmora_Comun::SetModoInteraccion(int32_t mode) {
  if (mode != modoInteraccion) J().Addf("viewer: interaction mode %d", static_cast<int>(mode));
  modoInteraccion = mode;
}

void TVisor_Velmora_Comun::EndImagePicker(const char* text) {
  J().Addf("viewer: EndImagePicker(\"%s\")", text ? text : "");
}

void TVisor_Velmora_Comun::OpenPhotoFolder() { J().Add("viewer: OpenPhotoFolder"); }

void TVisor_Velmora_Comun::Friends_AceptaAviso() {
  avisoAmigosAceptado_ = true;
  J().Add("viewer: friends notice accepted");
}

void TVisor_Velmora_Comun::Friends_Operacion(int32_t which) {
  clienteAmigos_ = true;
  // Only operation 2 opens the chats, and only when the engine has its friends object;
  // clienteAmigos_ is set for every operation.
  const bool chats = which == 2 && motor_.Amigos() && motor_.Amigos()->AbreChat(DString());
  J().Addf("viewer: friends operation %d (client started%s)", static_cast<int>(which), chats ? ", chats opened" : "");
}

bool TVisor_Velmora_Comun::Friends_SendMessage(TElementoGPS* friendElement, const DString& text, int32_t kind,
                                              void*, void*) {
  J().Addf("viewer: Friends_SendMessage(%s, %d)", friendElement ? "friend" : "null", static_cast<int>(kind));
  return motor_.Amigos() && motor_.Amigos()->EnviaMensaje(friendElement, text);
}

void TVisor_Velmora_Comun::Click_Command_Friends_DownloadAtach(const void* message) {
  J().Addf("viewer: Click_Command_Friends_DownloadAtach(%s)", message ? "message" : "null");
  // The untyped pointer is cast without a check, so callers must pass a TFrMessage.
  if (message && motor_.Amigos()) motor_.Amigos()->DescargaAdjuntos(static_cast<const TFrMessage*>(message));
}

void TVisor_Velmora_Comun::Click_Command_Facebook_ScreenshotWall(const TDibIG* picture) {
  J().Addf("viewer: Click_Command_Facebook_ScreenshotWall(%d x %d)", picture ? static_cast<int>(picture->GetWidth()) : 0,
           picture ? static_cast<int>(picture->GetAbsHeight()) : 0);
}

// ---- Pointer -------------------------------------------------------------------------------

void TVisor_Velmora_Comun::MouseDown(int32_t x, int32_t y, int32_t button, double /*pressure*/) {
  // Only button 1 starts a possible drag; a press of another button leaves pulsado_ false and
  // MouseMove then does nothing.
  pulsado_ = button == 1;
  arrastrado_ = false;
  pulsaX_ = previoX_ = x;
  pulsaY_ = previoY_ = y;
}

void TVisor_Velmora_Comun::MouseMove(int32_t x, int32_t y, int32_t /*button*/, double /*pressure*/) {
  if (!pulsado_) return;
  // Small movements keep the press a tap. previoX_ and previoY_ are not updated meanwhile, so the
  // first Pan covers the whole distance since the press and the map catches up with the pointer.
  // Once arrastrado_ is set, returning near the start does not make it a tap again.
  if (!arrastrado_ && std::abs(x - pulsaX_) < kToleranciaToque &&
      std::abs(y - pulsaY_) < kToleranciaToque)
    return;
  arrastrado_ = true;
  Pan(x - previoX_, y - previoY_);
  previoX_ = x;
  previoY_ = y;
}

void TVisor_Velmora_Comun::MouseUp(int32_t x, int32_t y, int32_t button) {
  if (pulsado_ && arrastrado_) {
    // Pans by what remains since the last move, so the map ends exactly under the release point.
    Pan(x - previoX_, y - previoY_);
  } else if (button == 1 && modoInteraccion != 20) {
    // A tap: the object under it becomes the selection (none: the selection is cleared,
    // except in the point-choosing modes, where the tapped point is the answer).
    TElementoGPS* e = ElementoEn(TPointIG(x, y));
    // Stored before the selection is decided, since GetPuntoRegistro may place its point from this
    // pixel.
    ultimaPulsacionX = x;
    ultimaPulsacionY = y;
    if (e)
      FijaSeleccion(e, true);
    else if (modoInteraccion == 19 || modoInteraccion == 24)
      FijaSeleccion(GetPuntoRegistro(), true);
    else if (seleccionado_ || elegidoEnMapa_)
      FijaSeleccion(nullptr, true);
  }
  pulsado_ = false;
  arrastrado_ = false;
}

void TVisor_Velmora_Comun::MouseDblClick(int32_t x, int32_t y) {
  J().Addf("viewer: double click (%d, %d)", static_cast<int>(x), static_cast<int>(y));
  const TPointIG p(x, y);
  ZoomPasos(-1, &p);
}
