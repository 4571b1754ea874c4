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
  void Execute() override {
    if (vida_.lock()) motor_.Dispara(ECallback::MessageBox, args_);
  }

 private:
  TVelmoraEngineInterface& motor_;  // not owned; outlives the queue of posted work
  std::weak_ptr<int> vida_;
  TArgsCallback args_;
};
