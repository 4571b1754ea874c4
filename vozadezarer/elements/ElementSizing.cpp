// TVOZADEzarerElement: preferred sizes, bounds, resolved width and height, the text form of
// lengths, scrolling into view, fonts, labels, the size cache and the memory estimate.
#include <algorithm>
#include <cstdlib>

#include "skin/Configuration.h"
#include "elements/Element.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"

namespace {

// The pixels of a unit length of element: through its engine, or, before the element has
// one, against the published screen (physical units then stay unmeasured).
int32_t ResolveFor(TVOZADEzarerElement* element, int32_t value, int32_t unit) {
  // With an engine the element itself is passed on, so the engine picks its own reference sizes.
  // Without one, the context below is filled from the stored width and height of the element and
  // its parent, so those must be set before a length that depends on them is resolved.
  if (element->engine) return element->engine->ResolveLength(value, unit, element);
  const TVOZADEzarerConfiguration& configuration = VOZADEzarerRecordsConfiguration();
  TVOZADEzarerLengthContext context;
  context.ownWidth = element->width;
  context.ownHeight = element->height;
  context.screenWidth = configuration.screenWidth;
  context.screenHeight = configuration.screenHeight;
  if (element->parent) {
    context.parentWidth = element->parent->width;
    context.parentHeight = element->parent->height;
  }
  return TVOZADEzarerUnits::Resolve(value, unit, context);
}

// ParseLength multiplies by this factor and FormatLength divides by it, so both must take it from
// the same place for a length to survive the round trip.
float ElementSizingScaleOf(const TVOZADEzarerElement* element) {
  return element->engine ? element->engine->configuration.skinScale : TVOZADEzarerElement::SkinScale();
}

}  // namespace

int32_t TVOZADEzarerElement::GetPreferredHeight(int32_t) {
  // A height with a unit wins outright: padding, border, minimum and maximum are not consulted.
  if (unitHeight != 0) return ResolveFor(this, rawHeight, unitHeight);
  const int32_t floor = padding.GetTop() + padding.GetBottom() + 2 * borders[kStateNormal].width;
  // The maximum is applied last and so beats the other two. Minimum 20, paddings 12 + 12 and
  // border 1 give 26; with a maximum of 24 the answer is 24.
  return std::min(std::max(minimumHeight, floor), maximumHeight);
}

int32_t TVOZADEzarerElement::GetPreferredWidth(int32_t) {
  if (unitWidth != 0) return ResolveFor(this, rawWidth, unitWidth);
  const int32_t floor = padding.GetLeft() + padding.GetRight() + 2 * borders[kStateNormal].width;
  return std::min(std::max(minimumWidth, floor), maximumWidth);
}

void TVOZADEzarerElement::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  left = left_;
  top = top_;
  // One negative size empties both, so the element never keeps a width without a height from such
  // a call. Lengths with a unit still replace the zero below.
  if (width_ < 0 || height_ < 0) width_ = height_ = 0;
  width = unitWidth != 0 ? ResolveFor(this, rawWidth, unitWidth) : width_;
  // Runs after width is stored, so a height that depends on the element's own width sees the new
  // one.
  height = unitHeight != 0 ? ResolveFor(this, rawHeight, unitHeight) : height_;
}

// Resolved anew on each call, so the answer can differ from the width field when the parent has
// changed since the last SetBounds.
int32_t TVOZADEzarerElement::GetWidth() { return unitWidth != 0 ? ResolveFor(this, rawWidth, unitWidth) : width; }

int32_t TVOZADEzarerElement::GetHeight() {
  return unitHeight != 0 ? ResolveFor(this, rawHeight, unitHeight) : height;
}

void TVOZADEzarerElement::ParseLength(int32_t& value, int32_t& raw, int32_t& unit, const char* text) {
  if (!text) text = "";
  const int32_t number = AtoiInt32(text);
  value = raw = number;
  unit = TVOZADEzarerUnits::LengthUnitOfText(text);
  // Only a plain number is scaled here: "12" at scale 1.5 gives raw 12 and value 18. With a unit,
  // value stays equal to raw and is turned into pixels when it is asked for.
  if (unit == 0) value = VOZADEzarerScaleTrunc(number, ElementSizingScaleOf(this));
}

DString TVOZADEzarerElement::FormatLength(int32_t value, int32_t unit) {
  if (engine) return engine->FormatLength(value, unit);
  DString text;
  if (unit == 0) {
    // Undoes the scaling of ParseLength: 18 pixels at scale 1.5 are written as 12. A negative
    // unit, or one without a suffix, leaves the text empty.
    text << static_cast<float>(value / ElementSizingScaleOf(this));
  } else if (const char* suffix = unit > 0 ? TVOZADEzarerUnits::Suffix(unit) : nullptr) {
    text << static_cast<int>(value) << suffix;
  }
  return text;
}

void TVOZADEzarerElement::LoadFonts() {
  if (engine) engine->SnapFontSize(font);
}

// The unchanged bounds are passed again for the side effects: lengths with a unit are resolved
// afresh, and a derived SetBounds arranges its children again.
void TVOZADEzarerElement::Relayout() { SetBounds(left, top, width, height); }

void TVOZADEzarerElement::TranslateLabel() {
  TVOZADEzarerElementPage* owner = GetPage();
  if (owner && owner->engine) label = owner->engine->Translate(label);
}

void TVOZADEzarerElement::ClearSizeCache() { sizeCache.Clear(true); }

int32_t TVOZADEzarerElement::GetMemoryUsage() { return kElementMemoryUsage; }

void TVOZADEzarerElement::ScrollIntoView() {
  TVOZADEzarerElement* current = this;
  int32_t acc = 0;  // this element's top within current, less its own top
  for (TVOZADEzarerElement* ancestor = parent; ancestor; ancestor = ancestor->parent) {
    TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(ancestor);
    TVOZADEzarerElementVScrollBar* bar = box ? box->scrollBar : nullptr;
    // current is the direct child of box on the way up. When that child is the scroll bar itself,
    // the box is not scrolled for it.
    if (box && box->layout == TVOZADEzarerBoxLayout::VerticalScroll && bar && bar != current) {
      float offset = bar->scrollOffset;
      bool finish = false;
      if (offset < current->top) {
        // Example: view height 200, padding top 10, offset 0, child top 180 and height 50. The
        // bottom 230 passes 210, so the offset becomes 230 - 200 - 10 = 20. A child that fits
        // leaves finish false, and the walk goes on to the outer boxes.
        if (bar->viewHeight != 0 &&
            current->top + current->height > box->padding.GetTop() + offset + bar->viewHeight) {
          // The bottom lies below the view: it comes to meet the view's bottom.
          offset = static_cast<float>(current->top + current->height - bar->viewHeight - box->padding.GetTop());
          finish = true;
        }
      } else {
        if (bar->height + offset > height + acc) {
          // The element lies above the view: its top comes to the view's top (its position
          // in the box's content is acc + top, the view's top lies at padding top + offset).
          const float position = static_cast<float>(acc + top - box->padding.GetTop());
          // The offset can only shrink here, and not below 0: offset 100 with position 30 gives
          // 30.
          offset = std::max(0.0f, std::min(offset, position));
        } else {
          offset = static_cast<float>(box->padding.GetBottom() - bar->height + box->padding.GetTop() +
                                      padding.GetBottom() + padding.GetTop() + height + acc);
        }
        finish = true;
      }
      // The walk ends at the first box that is adjusted; boxes further out keep their offsets.
      if (finish) {
        if (!bar->visible) offset = 0.0f;
        bar->scrollOffset = offset;
        if (box->engine) box->engine->InvalidateElement(box);
        return;
      }
    }
    acc += ancestor->top;
    current = ancestor;
  }
}

// ---- giving way in a box short of room ----

bool TVOZADEzarerElement::GiveWay(const TVOZADEzarerGiveWay& step, int32_t missing) {
  if (step.height == TVOZADEzarerGiveWay::kMargins) return false;  // the box's own bounds
  if (step.height <= 0 && !step.byMissing) {
    // An element that was already invisible is not marked as hidden here, so TakeBackWay will not
    // show it by mistake.
    if (!visible) return false;
    givenWay.hidden = true;
    visible = false;
    return true;
  }
  // Both bounds are capped by the step: with bounds 40 to 100, a step of 60 gives 40 to 60 and a
  // step of 30 gives 30 to 30.
  int32_t lowest = step.height < minimumHeight ? step.height : minimumHeight;
  int32_t highest = step.height < maximumHeight ? step.height : maximumHeight;
  if (step.byMissing) {
    // The height is pinned to the maximum less what is missing, but not under the step's height:
    // maximum 100, step 50 and 30 missing give 70, while 80 missing give 50. If the bounds already
    // stand there, false tells the caller that nothing was gained.
    const int32_t floor = step.height < maximumHeight ? step.height : maximumHeight;
    lowest = highest = maximumHeight - missing > floor ? maximumHeight - missing : floor;
    if (lowest == minimumHeight && highest == maximumHeight) return false;
  }
  // Saved on the first step only; a later step would otherwise store the reduced bounds as the
  // ones to restore.
  if (!givenWay.sized) {
    givenWay.sized = true;
    givenWay.minimum = minimumHeight;
    givenWay.maximum = maximumHeight;
  }
  minimumHeight = lowest;
  maximumHeight = highest;
  return true;
}

void TVOZADEzarerElement::TakeBackWay() {
  if (givenWay.sized) {
    minimumHeight = givenWay.minimum;
    maximumHeight = givenWay.maximum;
  }
  if (givenWay.hidden) visible = true;
  // Cleared so that a second call changes nothing and the next GiveWay saves the bounds of its own
  // time.
  givenWay = TGivenWay();
}
