// The viewer's data-tree side: the children query of the tree pages, their children
// callbacks, and playing the element a tree selects.
#include <algorithm>
#include <cctype>
#include <memory>

#include "Services.h"
#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"

namespace {

// Answers a tree view's query for an element's children, tells views when those children change,
// and plays or centres on a chosen element. A query with a callback and a view leaves an entry in
// vigilancias_, which AvisaHijosCambiados later walks on the main thread, reposting itself through
// TAvisoHijos if called elsewhere. Entries hold raw pointers, so elements are validated before
// their callbacks run, and a view has to be closed through Tree_Obten_Hijos_ClosedView before it
// is destroyed.
bool VisorArbolMenorNombre(const TElementoGPS* a, const TElementoGPS* b) {
  const char* x = a->GetNombre().c_str();
  const char* y = b->GetNombre().c_str();
  for (;; x++, y++) {
    // The casts matter: std::tolower is undefined for a negative char, which accented bytes can
    // be.
    const int cx = std::tolower(static_cast<unsigned char>(*x)), cy = std::tolower(static_cast<unsigned char>(*y));
    // Stops at the first difference or the shared end. Equal names give false, as a sort's
    // ordering requires, and "Ana" precedes "Anabel" because its terminator is the smaller value.
    if (cx != cy || !cx) return cx < cy;
  }
}

// A change of children handed over to the user-interface thread; dropped when the viewer is
// gone by then.
class TAvisoHijos : public TBasePostExecute {
 public:
  TAvisoHijos(std::weak_ptr<int> vida, TVisor_Velmora_Comun* visor, TElementoGPS* element)
      : vida_(std::move(vida)), visor_(visor), element_(element) {}
  void Execute() override {
    // The token is tested before visor_ is touched. The element may also have gone meanwhile;
    // AvisaHijosCambiados checks that itself.
    if (vida_.lock()) visor_->AvisaHijosCambiados(element_);
  }

 private:
  std::weak_ptr<int> vida_;
  TVisor_Velmora_Comun* visor_;
  TElementoGPS* element_;
};

}  // namespace

bool TVisor_Velmora_Comun::Tree_Obten_Hijos(TElementoGPS* element, VectorP<TElementoGPS>& hijos,
                                            TObtenHijosParams& params, TCallbackHijosArbol callback, void* vista) {
  hijos.Clear(false);
  params.valorNivel = 0;
  if (!AceptaElemento(element)) {
    // The name is read only after EsValido, since a refused pointer may refer to a destroyed
    // element.
    J().Addf("viewer: Tree_Obten_Hijos(%s) -> refused (unknown element)", TElementoGPS::EsValido(element)
                                                                               ? element->GetNombre().c_str()
                                                                               : "gone");
    return false;
  }
  // Registered before the children are gathered, so a view that gets an empty list still hears of
  // later changes. Asking again for the same view and element replaces the callback instead of
  // adding a second entry.
  if (callback && vista) {
    auto it = std::find_if(vigilancias_.begin(), vigilancias_.end(),
                           [&](const TVigilancia& v) { return v.vista == vista && v.elemento == element; });
    if (it != vigilancias_.end())
      it->callback = callback;
    else
      vigilancias_.push_back({vista, element, callback});
  }
  const bool categoria = element->GetTipo() == TElementoGPS::kTipoCategoria;
  std::vector<TElementoGPS*> lista;
  // A category yields no children unless expandirListas is set.
  if (!categoria || params.expandirListas) {
    for (int32_t i = 0; i < element->NumHijos(); i++) {
      TElementoGPS* h = element->Hijo(i);
      if (!h || h->EstaMuerto()) continue;
      if (params.soloActivos && !h->GetActivo()) continue;
      if (params.soloConPunto && !h->TienePunto()) continue;
      // TieneHijos knows nothing of this query's filters, so a folder can be listed and then open
      // empty.
      if (!params.conVacias && h->GetTipo() == TElementoGPS::kTipoCarpeta && !h->TieneHijos()) continue;
      if (!params.conOcultos && h->GetOculto()) continue;
      lista.push_back(h);
    }
  }
  // Sorting precedes paging, so pages are cut from the ordered list. The stable sort keeps names
  // differing only in case in child order, which keeps pages consistent between calls.
  if (params.ordenAlfabetico) std::stable_sort(lista.begin(), lista.end(), VisorArbolMenorNombre);
  const size_t first = params.primero > 0 ? static_cast<size_t>(params.primero) : 0;
  size_t end = lista.size();
  // A maximo of zero or less means no limit. With 10 children, primero 8 and maximo 5, 13 is not
  // below 10, so the last two are returned; primero 12 returns none.
  if (params.maximo > 0 && first + static_cast<size_t>(params.maximo) < end) end = first + params.maximo;
  for (size_t i = first; i < end; i++) hijos.Add(lista[i]);
  params.valorNivel = hijos.Count();
  J().Addf("viewer: Tree_Obten_Hijos(%s, options %d%d%d%d%d%d%d, %s) -> %d children", element->GetNombre().c_str(),
           params.soloActivos, params.soloConPunto, params.ordenAlfabetico, params.conVacias, params.conOcultos,
           params.expandirListas, params.conCheck, callback ? "callback" : "no callback",
           static_cast<int>(hijos.Count()));
  // False also covers an accepted element with nothing to show, not just a refusal.
  return hijos.Count() > 0;
}

void TVisor_Velmora_Comun::Tree_Obten_Hijos_ClosedView(void* vista) {
  const size_t before = vigilancias_.size();
  vigilancias_.erase(std::remove_if(vigilancias_.begin(), vigilancias_.end(),
                                    [vista](const TVigilancia& v) { return v.vista == vista; }),
                     vigilancias_.end());
  J().Addf("viewer: Tree_Obten_Hijos_ClosedView (%d callbacks dropped)", static_cast<int>(before - vigilancias_.size()));
}

void TVisor_Velmora_Comun::AvisaHijosCambiados(TElementoGPS* element) {
  if (!element) return;
  if (!TThreadUMB::InMainThreadNow()) {
    TBasePostExecute::Post(new TAvisoHijos(vidaArbol_, this, element));
    return;
  }
  // Pairs of elements that went away are dropped first.
  vigilancias_.erase(std::remove_if(vigilancias_.begin(), vigilancias_.end(),
                                    [](const TVigilancia& v) { return !TElementoGPS::EsValido(v.elemento); }),
                     vigilancias_.end());
  // Works on a copy, because a callback may query again or close a view, changing vigilancias_ and
  // invalidating its iterators. Entries added during the round wait for the next change.
  std::vector<TVigilancia> llamar;
  for (const TVigilancia& v : vigilancias_)
    if (v.elemento == element) llamar.push_back(v);
  for (const TVigilancia& v : llamar) {
    // A callback may close a view (or the element may go): ask again before each one.
    const bool sigue = std::any_of(vigilancias_.begin(), vigilancias_.end(), [&](const TVigilancia& w) {
      return w.vista == v.vista && w.elemento == v.elemento;
    });
    if (!sigue || !TElementoGPS::EsValido(element)) continue;
    J().Addf("viewer: children of %s changed: a tree view is told", element->GetNombre().c_str());
    v.callback(v.vista, element);
  }
}

bool TVisor_Velmora_Comun::PlayElemContenedor(TElementoGPS* element) {
  if (!AceptaElemento(element)) {
    J().Add("viewer: PlayElemContenedor(unknown element) -> false");
    return false;
  }
  bool played = false;
  // Tracks and routes are tried first: if Reproduce fails, the result is false and the map is not
  // centred instead.
  if (auto* line = dynamic_cast<TTrackRutaBase*>(element)) {
    played = Reproduce(line);
  } else if (element->TienePunto()) {
    CentraEn(element->GetPunto());
    played = true;
  }
  J().Addf("viewer: PlayElemContenedor(%s) -> %s", element->GetNombre().c_str(), played ? "true" : "false");
  return played;
}
