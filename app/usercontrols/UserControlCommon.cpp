// What the application's user controls share.
#include "usercontrols/UserControlCommon.h"

#include <cmath>
#include <limits>

#include "OndrelApp.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"

namespace usercontrol {

namespace {

// The limits are tested before the cast because converting a double outside the int32 range is
// undefined behaviour. So 3e9 gives 2147483647 and minus infinity gives the minimum; NaN fails
// both comparisons and gives 0.
int32_t Held(double value) {
  if (!std::isfinite(value)) return value > 0 ? std::numeric_limits<int32_t>::max()
                                              : (value < 0 ? std::numeric_limits<int32_t>::min() : 0);
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

bool ReadField(TOndrelApp* app, int32_t field, TValCampo& value, bool flag1, bool flag2) {
  // Reset comes before the null test, so a reused value never keeps an earlier field's content
  // when there is no application.
  value.Reset();
  if (!app) return false;
  return app->Engine().Retorna_Val_Campo_Global(field, value, flag1, flag2);
}

TVOZADEzarerElement* FindUnitsLabel(TVOZADEzarerElement* control) {
  TVOZADEzarerElement* parent = control ? control->parent : nullptr;
  // A null or non-box parent gives null here, and the search moves on to the grandparent.
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
  if (box) {
    if (TVOZADEzarerElement* found = box->FindById("lblPolivalentDataItemUnits", false)) return found;
    if (TVOZADEzarerElement* found = box->FindById("lblUnits", false)) return found;
  }
  auto* grand = dynamic_cast<TVOZADEzarerElementBox*>(parent ? parent->parent : nullptr);
  return grand ? grand->FindById("lblUnits", false) : nullptr;
}

float SkinScale() { return TVOZADEzarerElement::SkinScale(); }

float UiScale(TVOZADEzarer* engine) { return engine ? engine->configuration.skinScale : SkinScale(); }

TRectIG OuterRect(TVOZADEzarerElement& element, int32_t originX, int32_t originY) {
  const int32_t x = originX + element.left;
  const int32_t y = originY + element.top;
  return TRectIG(x, y, x + element.GetWidth(), y + element.GetHeight());
}

TRectIG InnerRect(TVOZADEzarerElement& element, int32_t originX, int32_t originY) {
  TRectIG r = OuterRect(element, originX, originY);
  // The normal state's border is used whatever state the element is in. With an outer width of 100
  // from x 0, a border of 1 and side paddings of 4, the result runs from 5 to 95. Nothing is
  // clamped, so a small element can yield an inverted rectangle.
  const int32_t b = element.borders[TVOZADEzarerElement::kStateNormal].width;
  r.left += b + element.padding.GetLeft();
  r.top += b + element.padding.GetTop();
  r.right -= b + element.padding.GetRight();
  r.bottom -= b + element.padding.GetBottom();
  return r;
}

int32_t Whole(double value) { return std::isnan(value) ? 0 : Held(value); }

int32_t Rounded(double value) { return std::isnan(value) ? 0 : Held(value + 0.5); }

// 33 at a factor of 1.5 is 49.5 and gives 49.
int32_t Scaled(double value, double factor) { return Whole(value * factor); }

TDibIG* SkinBitmap(TVOZADEzarerElement& element, const char* name) {
  // A page's answer is final: when it returns null, the engine's resources are not tried.
  if (element.page) return element.page->resourceManager.GetBitmap(name);
  if (element.engine) return element.engine->resourceManager.GetBitmap(name);
  return nullptr;
}

}  // namespace usercontrol
