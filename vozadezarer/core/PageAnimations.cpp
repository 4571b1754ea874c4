#include "core/PageAnimations.h"

#include <cmath>

#include "core/Command.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"
#include "core/Units.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TVOZADEzarerPageAnimationsManager::TVOZADEzarerPageAnimationsManager(TVOZADEzarerElementPage* page_)
    : page(page_), animations(10, 10, true) {}

TVOZADEzarerPageAnimationsManager::~TVOZADEzarerPageAnimationsManager() {
  page = nullptr;
  animations.Clear(true);
}

int32_t TVOZADEzarerPageAnimationsManager::Ease(int32_t easing, int32_t t, int32_t b, int32_t c, int32_t d) {
  if (d <= 0 || t >= d) return VOZADEzarerTruncInt32(static_cast<double>(b) + c);
  if (t < 0) t = 0;
  switch (easing) {
    case kCubicOut: {
      const float x = static_cast<float>(t) / static_cast<float>(d) - 1.0f;
      return VOZADEzarerTruncInt32(b + c * (x * x * x + 1.0f));
    }
    case kElasticOut: {
      if (t == 0) return b;
      const double f = static_cast<double>(t) / d;
      const int32_t p = static_cast<int32_t>(d * 0.3);
      // A period under one millisecond has no curve (durations under 4 ms): the target.
      if (p <= 0) return VOZADEzarerTruncInt32(static_cast<double>(b) + c);
      double a = 0;
      double s = 0;
      if (std::fabs(static_cast<double>(c)) <= 50.0) {
        a = 50.0;
        s = std::asin(c / 50.0) * p / (2 * kPi);
      } else {
        a = c;
        s = p * 0.25;
      }
      return VOZADEzarerTruncInt32(static_cast<double>(b) + c +
                             std::pow(2.0, -10.0 * f) * a * std::sin((d * f - s) * 2 * kPi / p));
    }
    default:
      // 64-bit product: a large change times a long duration does not overflow.
      return VOZADEzarerTruncInt32(b + static_cast<int64_t>(c) * t / d);
  }
}

bool TVOZADEzarerPageAnimationsManager::Step(TAnimation& animation) {
  if (!page || animation.cancelled) return false;
  TVOZADEzarerElement* element = page->FindById(animation.elementId.c_str(), false);
  if (!element) return false;
  TVOZADEzarer* engine = page->engine;
  const int64_t now = engine ? static_cast<int64_t>(engine->GetTicks()) : animation.start;
  // A clock that jumped back shows the start value rather than a value before it.
  int64_t elapsed = now - animation.start;
  if (elapsed < 0) elapsed = 0;
  const int32_t change = static_cast<int32_t>(static_cast<int64_t>(animation.to) - animation.from);
  // Elastic curves under 4 ms have no period to swing with: they end at once.
  const bool tooShort = animation.easing == kElasticOut && animation.duration < 4;
  if (!tooShort && elapsed < animation.duration) {
    element->SetAttributeInt(animation.property.c_str(),
                             Ease(animation.easing, static_cast<int32_t>(elapsed), animation.from, change,
                                  animation.duration));
    return true;
  }
  element->SetAttributeInt(animation.property.c_str(), animation.to);
  if (!animation.endEvent.IsEmpty() && engine)
    engine->PostEvent(TVOZADEzarerCommand(page, animation.endEvent.c_str()));
  return false;
}

bool TVOZADEzarerPageAnimationsManager::Tick() {
  bool relayout = false;
  for (int32_t i = animations.Count() - 1; i >= 0; i--) {
    // A step may run code that changes the list (an attribute handler); re-check the index.
    if (i >= animations.Count()) continue;
    TAnimation* animation = animations.At(i);
    if (Step(*animation)) {
      if (animation->relayout) relayout = true;
    } else if (i < animations.Count() && animations.At(i) == animation) {
      animations.RemoveAndDelete(i);
    }
  }
  if (relayout && page) page->Relayout();
  return animations.Count() > 0;
}
