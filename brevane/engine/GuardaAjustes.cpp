#include "engine/GuardaAjustes.h"

void TGuardaAjustes::Conecta(TConfigStore* store, const TStringNomFitx& archivo) {
  Para();
  store_ = store;
  archivo_ = archivo;
  ultima_ = -1;
}

void TGuardaAjustes::Pulso(double ahora) {
  if (!store_ || !store_->Changed()) return;
  if (ultima_ >= 0 && ahora - ultima_ < kIntervaloMs && ahora >= ultima_) return;
  // Changes a page may still drop wait until the page has taken or dropped them.
  if (retenidos_ && retenidos_()) return;
  ultima_ = ahora;
  TConfigStore* store = store_;
  const TStringNomFitx archivo = archivo_;
  escritor_.Escribe(archivo.c_str(), [store, archivo](DString& error) { return store->SaveIfChanged(archivo, &error); });
}
