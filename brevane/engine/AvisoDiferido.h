#pragma once
// A message box the engine shows at the next beat rather than at once (the page that asked for
// it may still be closing). The owner's life token decides: an owner gone by then drops it.

#include <memory>
#include <utility>

#include "Services.h"
#include "engine/Facade.h"

class TAvisoDiferido : public TBasePostExecute {
 public:
  TAvisoDiferido(TVelmoraEngineInterface& motor, std::weak_ptr<int> vida, const TArgsCallback& args)
      : motor_(motor), vida_(std::move(vida)), args_(args) {}
  // Posts a modeless notice with the engine's title that closes itself after its count-down.
  static void Publica(TVelmoraEngineInterface& motor, std::weak_ptr<int> vida, const DString& texto) {
    TArgsCallback a;
    a.texto1 = texto;
    a.texto2 = motor.Get_Idioma_GPS(1);
    a.entero1 = 0x1000;  // a modeless notice
    a.entero2 = 8;       // closing itself after its count-down
    Post(new TAvisoDiferido(motor, std::move(vida), a));
  }
  void Execute() override {
    if (vida_.lock()) motor_.Dispara(ECallback::MessageBox, args_);
  }

 private:
  TVelmoraEngineInterface& motor_;  // not owned; outlives the queue of posted work
  std::weak_ptr<int> vida_;
  TArgsCallback args_;
};
