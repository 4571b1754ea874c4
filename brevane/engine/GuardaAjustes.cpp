#include "engine/GuardaAjustes.h"

#include "engine/Journal.h"

TGuardaAjustes::~TGuardaAjustes() { Para(); }

void TGuardaAjustes::Conecta(TConfigStore* store, const TStringNomFitx& archivo) {
  Para();
  std::lock_guard<std::mutex> g(mutex_);
  store_ = store;
  archivo_ = archivo;
  ultima_ = -1;
  escrituras_ = 0;
}

void TGuardaAjustes::Pulso(double ahora) {
  if (!store_ || !store_->Changed()) return;
  if (ultima_ >= 0 && ahora - ultima_ < kIntervaloMs && ahora >= ultima_) return;
  // Changes a page may still drop wait until the page has taken or dropped them.
  if (retenidos_ && retenidos_()) return;
  ultima_ = ahora;
  {
    std::lock_guard<std::mutex> g(mutex_);
    pedido_ = true;
    fin_ = false;
    if (!hilo_.joinable()) hilo_ = std::thread([this] { Trabaja(); });
  }
  hay_.notify_one();
}

void TGuardaAjustes::Espera() {
  std::unique_lock<std::mutex> g(mutex_);
  hecho_.wait(g, [this] { return !pedido_ && !ocupado_; });
}

void TGuardaAjustes::Para() {
  std::thread hilo;
  {
    std::lock_guard<std::mutex> g(mutex_);
    fin_ = true;
    hilo.swap(hilo_);
  }
  hay_.notify_all();
  if (hilo.joinable()) hilo.join();
}

int32_t TGuardaAjustes::Escrituras() const {
  std::lock_guard<std::mutex> g(mutex_);
  return escrituras_;
}

void TGuardaAjustes::Trabaja() {
  std::unique_lock<std::mutex> g(mutex_);
  for (;;) {
    hay_.wait(g, [this] { return fin_ || pedido_; });
    if (!pedido_) return;  // the end, with nothing asked for
    pedido_ = false;
    ocupado_ = true;
    TConfigStore* store = store_;
    const TStringNomFitx archivo = archivo_;
    g.unlock();
    DString error;
    const bool escrito = store->SaveIfChanged(archivo, &error);
    if (escrito)
      J().Addf("settings written: %s", archivo.c_str());
    else
      J().Addf("settings not written: %s", error.c_str());
    g.lock();
    ocupado_ = false;
    if (escrito) escrituras_++;
    if (!pedido_) hecho_.notify_all();
  }
}
