// The facade's property calls: neighbours of an element, field writes, file requests of file
// fields, and the close-all-pages answer of settings groups.
#include <cstdio>

#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Propiedades.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

namespace {

// The element's index among its parent's children (-1 without a parent or when not found).
int32_t IndiceEnPadre(const TElementoGPS* e, VectorP<TElementoGPS>& hermanos) {
  if (!e || !e->GetPadre()) return -1;
  e->GetPadre()->GetHijos(hermanos);
  for (int32_t i = 0; i < hermanos.Count(); i++)
    if (hermanos.At(i) == e) return i;
  return -1;
}

}  // namespace

bool TVelmoraEngineInterface::ElementoGPS_Siguientes_Info(TElementoGPS* element, DString& position, bool& previous,
                                                          bool& next) {
  VectorP<TElementoGPS> hermanos(0, 10, false);
  const int32_t i = IndiceEnPadre(element, hermanos);
  position = "";
  previous = next = false;
  if (i < 0 || hermanos.Count() < 2) return false;
  position.Dsprintf("%d/%d", static_cast<int>(i + 1), static_cast<int>(hermanos.Count()));
  previous = i > 0;
  next = i + 1 < hermanos.Count();
  return true;
}

TElementoGPS* TVelmoraEngineInterface::ElementoGPS_Siguiente_Elem(TElementoGPS* element, int32_t step) {
  VectorP<TElementoGPS> hermanos(0, 10, false);
  const int32_t i = IndiceEnPadre(element, hermanos);
  if (i < 0 || (step != -1 && step != 1)) return nullptr;
  const int32_t j = i + step;
  return hermanos.IsValid(j) ? hermanos.At(j) : nullptr;
}

bool TVelmoraEngineInterface::Modifica_Campo_Global3(TElementoGPS* element, TEnumCampo field, const TValCampo& value,
                                                     DString& error) {
  error = "";
  bool ok = false;
  if (!element) {
    error = "No element.";
  } else {
    ok = element->SetValorCampo(field, value, error);
  }
  const bool secreto = element && element->TipoCampo(field) == kPropSecreto;
  J().Addf("call Modifica_Campo_Global3(%s, %d, %.10g, \"%s\") -> %s%s%s", element ? element->GetNombre().c_str() : "null",
           static_cast<int>(field), value.numero, secreto ? "<hidden>" : value.texto.c_str(), ok ? "true" : "false",
           ok ? "" : " ", ok ? "" : error.c_str());
  return ok;
}

bool TVelmoraEngineInterface::GetOpenDataCampo(TElementoGPS* element, TEnumCampo field, TOpenFileNameZarn& request) {
  const int32_t kind = element ? element->TipoCampo(field) : -1;
  if (kind != kPropArchivo && kind != kPropArchivo2) return false;
  request.filtro = FiltroArchivos(914, "*.jpg;*.jpeg;*.png");
  const std::vector<TStringNomFitx> folders = config_.Carpetas();
  if (!folders.empty()) request.carpeta = folders.front();
  return true;
}

void TVelmoraEngineInterface::TomaIdiomaNuevo() {
  pueblo_.TraduceNombres();
  lugares_->TraduceCategorias();
  TraduceGruposConfig();
  DisparaEnInterfaz(ECallback::LanguageChanged, TArgsCallback());
}

void TVelmoraEngineInterface::CierrePaginasTrasPropiedades(TElementoGPS* element, int32_t result) {
  const bool pide = TomaCierrePaginasPropiedades();
  // The pages close for a new language: the demo's folders take their names in it, and the
  // program takes the language (its fonts, its direction).
  if (pide) TomaIdiomaNuevo();
  if (!pide || result != 1 || !element || element->GetTipo() != TElementoGPS::kTipoConfig || !visor_) return;
  visor_->cerrarPaginas = 1;
  J().Add("viewer: close all pages");
}
