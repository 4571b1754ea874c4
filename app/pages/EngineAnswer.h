// TEngineAnswer: the one answer a page owes to an engine request. A page that the engine's
// request opened arms it; whatever closes the page (its buttons, a count-down, its opener,
// the page stack going away) asks Take() before it makes its end call, so the engine hears
// exactly one answer. A page destroyed while the answer is still owed answers "cancelled".
// Pages opened by the application itself never arm it and never answer the engine.
#pragma once

#include <cstdint>

#include "engine/Facade.h"

class TElementoGPS;

class TEngineAnswer {
 public:
  TEngineAnswer() = default;
  TEngineAnswer(const TEngineAnswer&) = delete;
  TEngineAnswer& operator=(const TEngineAnswer&) = delete;

  // The page answers the engine's request of this kind (element: the list or properties
  // element the end call names).
  void Arm(TVelmoraEngineInterface* engine, TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element = nullptr);
  // The page answers an engine request at all.
  bool Armed() const { return engine_ != nullptr; }
  // The answer has been given.
  bool Answered() const { return answered_; }
  // True exactly once for an armed answer: the caller makes its end call now.
  bool Take();
  // The "cancelled" end call of the request's kind, when the answer is still owed.
  void CancelIfOwed();

  TVelmoraEngineInterface* Engine() const { return engine_; }
  TVelmoraEngineInterface::EPeticion Kind() const { return kind_; }

 private:
  TVelmoraEngineInterface* engine_ = nullptr;
  TVelmoraEngineInterface::EPeticion kind_{};
  TElementoGPS* element_ = nullptr;
  bool answered_ = false;
};
