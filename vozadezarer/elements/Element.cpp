// TVOZADEzarerElement: life, tree links, identity, state queries, timers, copying and the
// compiled element record.
#include "elements/Element.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/Command.h"
#include "skin/Configuration.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"

// Carries a page element from construction to disposal. Create links it to engine, page and
// parent, then fills it either from a compiled record or from the attributes of an XML node, and
// only afterwards undoes unwanted scaling, looks up the image and applies theme colours. Detach
// cuts every pointer the pages hold to the element while its own links still work, so it has to
// run before the memory goes; Dispose keeps that order. State queries climb parents that have
// propagateState, and Save and ReadRecord mirror each other field by field. The counter below
// rises in the constructor and falls in the destructor.
int32_t TVOZADEzarerElement::liveCount = 0;

namespace {

// The largest size a limit may take at scale 1.
constexpr int32_t kMaximumSize = 5000;
// Bound of the positions and sizes read from a compiled page (before scaling).
constexpr int32_t kStoredGeometryLimit = 1 << 20;

// An image name as it is stored in compiled records: every ".bmp" becomes ".cbmp".
DString CompiledImageName(const DString& imageName) {
  // ".cbmp" does not itself contain ".bmp", so a name that was already converted passes through
  // unchanged and saving a loaded record again does not alter it.
  DString stored = imageName;
  if (stored.strstr(".bmp") >= 0) stored.Sustituye(".bmp", ".cbmp");
  return stored;
}

}  // namespace

// Falls back to 1 while no configuration is current, so elements can be built before one exists.
float TVOZADEzarerElement::SkinScale() {
  const TVOZADEzarerConfiguration* configuration = TVOZADEzarerConfiguration::current;
  return configuration ? configuration->skinScale : 1.0f;
}

// Only the exact lower-case word counts: "True", "1" and a null pointer all give false.
bool TVOZADEzarerElement::IsTrue(const char* text) { return text && std::strcmp(text, "true") == 0; }

// Reads the leading decimal number and ignores what follows, so "12px" gives 12 and "abc" gives 0.
// The number is parsed in 64 bits and then held in the int32 range: "3000000000" gives 2147483647.
int32_t TVOZADEzarerElement::AtoiInt32(const char* text) {
  if (!text) return 0;
  const long long number = std::strtoll(text, nullptr, 10);
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(number);
}

// No engine is linked yet, so the size limits take their scale from the current configuration. Raw
// and resolved maximums start equal.
TVOZADEzarerElement::TVOZADEzarerElement() : padding(nullptr, this), sizeCache(2, 2) {
  const int32_t limit = VOZADEzarerScaleTrunc(kMaximumSize, SkinScale());
  maximumHeight = maximumWidth = limit;
  rawMaximumHeight = rawMaximumWidth = limit;
  for (int32_t i = 0; i < kStateCount; i++) foregrounds[i] = TColoresIG::F_Black;
  // Must follow the loop, which paints every state black, this one included.
  foregrounds[kStateDisabled] = TColoresIG::F_Gray;
  liveCount++;
}

TVOZADEzarerElement::~TVOZADEzarerElement() {
  // After Detach the engine link is null, so this and the next step are skipped; Detach has
  // already done both. They matter for an element deleted while still linked.
  if (timerRegistered && engine) engine->StopElementTimer(this);
  // Records this element posted must not reach it after it is gone.
  if (engine) engine->DropPostedEventsFrom(this);
  liveCount--;
}

// ---- life ----

void TVOZADEzarerElement::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The links come first because reading the record and setting attributes below may need the
  // engine's scale and the page's resources.
  parent = parent_;
  engine = engine_;
  page = page_;
  padding.engine = engine_;
  padding.owner = this;

  // Taken before the id is assigned, since a zero uniqueId is what marks an element not yet
  // created by an engine.
  const bool firstCreate = uniqueId == 0;
  if (engine) {
    engine->elementCounter++;
    // Ids start above 1000: with the counter at 0 the first element gets 1001. A second Create on
    // the same object gives it a new id.
    uniqueId = engine->elementCounter + 1000;
  }

  // A stream wins over a node when both are given. With neither, the element keeps its defaults
  // and only the font is created.
  if (stream) {
    ReadRecord(*stream);
  } else {
    if (node) {
      // The default font size follows the skin scale as a stored record's size does, so a
      // description and its compiled page give the same font (once per object: a second
      // Create of the same element keeps the size it has).
      if (firstCreate) {
        // Scaled before the attributes are applied, so only the default size is multiplied here.
        const float fontScale = engine ? engine->configuration.GetFontScreenScale() : 1.0f;
        font.size = VOZADEzarerScaleTrunc(font.size, fontScale);
      }
      const int32_t count = node->GetAttributeCount();
      for (int32_t i = 0; i < count; i++) {
        const TVOZADEzarerXml::TAttribute* attribute = node->GetAttribute(i);
        if (attribute) SetAttribute(attribute->name.c_str(), attribute->value.c_str());
      }
    }
    font.CreateStockFont(nullptr);
  }

  // These corrections wait until the record or the attributes have been read, because that is
  // where the two avoid flags get their values.
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  if (scale > 1.0f && avoidPaddingRescale) {
    // Divides the scale back out of the first four values, truncating: 10 at scale 1.5 becomes 6.
    // The fifth value is not divided.
    for (int32_t i = 0; i < 4; i++) padding.values[i] = static_cast<int32_t>(padding.values[i] / scale);
  }
  if (scale > 1.0f && avoidMarginRescale) {
    // A side given as a percentage is not a pixel length, so it is left alone; each side is
    // checked by itself.
    if (!margin.leftPercent) margin.left = static_cast<int32_t>(margin.left / scale);
    if (!margin.topPercent) margin.top = static_cast<int32_t>(margin.top / scale);
    if (!margin.rightPercent) margin.right = static_cast<int32_t>(margin.right / scale);
    if (!margin.bottomPercent) margin.bottom = static_cast<int32_t>(margin.bottom / scale);
  }

  if (!image.IsEmpty() && page) imageBitmap = page->resourceManager.GetBitmap(image.c_str());

  // Runs last so that colours from either source pass through the theme. An engine with fixedScale
  // keeps the page's own colours.
  if (engine && page && !engine->fixedScale) {
    const TVOZADEzarerTheme& theme = engine->configuration.theme;
    const char* pageName = page->lowerName.c_str();
    for (int32_t i = 0; i < kStateCount; i++) {
      theme.ReplaceColor(pageName, foregrounds[i]);
      theme.ReplaceColor(pageName, borders[i].colour);
      // Other kinds of background do not paint with this colour field, so only plain colours are
      // offered to the theme.
      if (backgrounds[i].kind == TVOZADEzarerBackground::Colour) theme.ReplaceColor(pageName, backgrounds[i].colour);
    }
  }
}

// Works in a strict order: everything that needs page or engine happens first, and the two links
// are cleared at the end. A second call finds both null and does nothing.
void TVOZADEzarerElement::Detach() {
  TVOZADEzarerElementPage* owner = page;
  if (owner && IsPopup()) {
    TVOZADEzarerElementPage* outer = owner->GetOutermostPage();
    // Empties the whole popup list of the outermost page, not just this element's entry.
    outer->popups.Clear(false);
  }
  if (timerRegistered && engine) engine->StopElementTimer(this);
  // Records this element posted must not reach it once it has left the engine.
  if (engine) engine->DropPostedEventsFrom(this);
  // The element's own page and every page that encloses it (a page shown in a frame hands its
  // input on from the outer page, whose pointers name the inner page's elements).
  TVOZADEzarerElementPage* working = owner;
  // Climbs from a page to the page of the element hosting it. The bound of 64 levels and the test
  // for a page that leads back to itself keep a circular chain from looping forever.
  for (int32_t guard = 0; working && guard < 64; guard++) {
    TVOZADEzarerElement** pointers[] = {&working->partialRepaintElement, &working->pressedElement,
                                         &working->hoverElement,          &working->keyTargetElement,
                                         &working->focusedElement,        &working->textInputElement};
    // Only pointers naming this very element are cleared; one naming a descendant stays, so each
    // child needs its own Detach.
    for (TVOZADEzarerElement** pointer : pointers)
      if (*pointer == this) *pointer = nullptr;
    const int32_t popup = working->popups.Find(this);
    if (popup >= 0) working->popups.Remove(popup);
    TVOZADEzarerElement* host = working->parent;
    TVOZADEzarerElementPage* next = host ? host->page : nullptr;
    working = next == working ? nullptr : next;
  }
  page = nullptr;
  engine = nullptr;
}

// Goes further than Detach by dropping the parent and the linked element too. The parent's child
// list is not touched here, so the caller must see to that entry.
void TVOZADEzarerElement::Unlink() {
  Detach();
  engine = nullptr;
  page = nullptr;
  parent = nullptr;
  linkedElement = nullptr;
  visible = false;
}

void TVOZADEzarerElement::Dispose(TVOZADEzarerElement* element) {
  if (!element) return;
  // The engine has to be remembered before Unlink, which sets the element's link to null. The
  // remembered engine then takes over the element; without one it is deleted on the spot. The
  // caller must not use the pointer afterwards.
  TVOZADEzarer* owner = element->engine;
  element->Unlink();
  if (owner)
    owner->DisposeElement(element);
  else
    delete element;
}

// Copies settings, not identity or momentary state: uniqueId, tag, name, parent, hover, press and
// timer registration stay those of this element. The id text is copied, so both elements then
// answer to the same id. A null source or the element itself is ignored.
void TVOZADEzarerElement::CopyFrom(const TVOZADEzarerElement* source) {
  if (!source || source == this) return;
  id = source->id;
  engine = source->engine;
  page = source->page;
  left = source->left;
  top = source->top;
  width = source->width;
  height = source->height;
  minimumHeight = source->minimumHeight;
  minimumWidth = source->minimumWidth;
  maximumHeight = source->maximumHeight;
  maximumWidth = source->maximumWidth;
  flex = source->flex;
  colspan = source->colspan;
  rowspan = source->rowspan;
  pack = source->pack;
  align = source->align;
  visible = source->visible;
  enabled = source->enabled;
  label = source->label;
  onCommand = source->onCommand;
  onCommandSound = source->onCommandSound;
  onContextMenuCommand = source->onContextMenuCommand;
  timerInterval = source->timerInterval;
  imageBitmap = source->imageBitmap;
  image = source->image;
  isFocusable = source->isFocusable;
  isClickable = source->isClickable;
  font = source->font;
  // The padding keeps its own links: they name this element, not the template.
  for (int32_t i = 0; i < 5; i++) {
    padding.values[i] = source->padding.values[i];
    padding.rawValues[i] = source->padding.rawValues[i];
    padding.units[i] = source->padding.units[i];
  }
  padding.engine = engine;
  padding.owner = this;
  margin = source->margin;
  // A template that gave way lends its own sizes and visibility, and its turns.
  giveWay = source->giveWay;
  // Overrides the minimum and maximum height copied above, so it has to come after them: a
  // template shrunk for the moment hands on its stored limits, not the shrunken ones.
  if (source->givenWay.sized) {
    minimumHeight = source->givenWay.minimum;
    maximumHeight = source->givenWay.maximum;
  }
  // The template's flag was copied as false only because it gave way, so the copy starts visible.
  if (source->givenWay.hidden) visible = true;
  for (int32_t i = 0; i < kStateCount; i++) {
    foregrounds[i] = source->foregrounds[i];
    backgrounds[i] = source->backgrounds[i];
    borders[i] = source->borders[i];
  }
  shortcut = source->shortcut;
  className = source->className;
  allowMouseDownAfterPopupClose = source->allowMouseDownAfterPopupClose;
  avoidPaddingRescale = source->avoidPaddingRescale;
  avoidMarginRescale = source->avoidMarginRescale;
  catchMouseEventsAlways = source->catchMouseEventsAlways;
  reservedFlag = source->reservedFlag;
  elementScale = source->elementScale;
  // Raw numbers and units travel together with the resolved sizes, because Save chooses between
  // the two for each length.
  rawLeft = source->rawLeft;
  rawTop = source->rawTop;
  rawWidth = source->rawWidth;
  rawHeight = source->rawHeight;
  unitLeft = source->unitLeft;
  unitTop = source->unitTop;
  unitWidth = source->unitWidth;
  unitHeight = source->unitHeight;
  rawMinimumHeight = source->rawMinimumHeight;
  rawMinimumWidth = source->rawMinimumWidth;
  rawMaximumHeight = source->rawMaximumHeight;
  rawMaximumWidth = source->rawMaximumWidth;
  unitMinimumHeight = source->unitMinimumHeight;
  unitMinimumWidth = source->unitMinimumWidth;
  unitMaximumHeight = source->unitMaximumHeight;
  unitMaximumWidth = source->unitMaximumWidth;
  propagateState = source->propagateState;
  // Not inherited: the copy starts with zero whatever the source holds.
  tagValue = 0;
}

// Needs an engine, because the new object is made there from the tag; otherwise the result is
// null. No parent is set here, so the caller has to place the copy in the tree.
TVOZADEzarerElement* TVOZADEzarerElement::Clone() {
  if (!engine) return nullptr;
  TVOZADEzarerElement* copy = engine->CreateElement(tag);
  if (copy) copy->CopyFrom(this);
  return copy;
}

// Keeps an id that is already there. An empty one is built from the number, so uniqueId 1001 gives
// "uniqueId1001"; call it after Create, when that number has been assigned.
void TVOZADEzarerElement::EnsureId() {
  if (!id.IsEmpty()) return;
  id = "uniqueId";
  id << uniqueId;
}

// ---- tree ----

TVOZADEzarerElementPage* TVOZADEzarerElement::GetPage() {
  if (!page) return nullptr;
  TVOZADEzarerElement* host = page->parent;
  if (host && host != page) return host->GetPage();
  return page;
}

TVOZADEzarerElement* TVOZADEzarerElement::GetNextSibling() {
  TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
  if (!box) return nullptr;
  const int32_t index = box->IndexOfChild(this);
  // The test for a negative index matters: without it an element missing from the list (-1) would
  // get the first child as its sibling.
  if (index < 0 || index + 1 >= box->childElements.Count()) return nullptr;
  return box->childElements.Get(index + 1);
}

TVOZADEzarerElement* TVOZADEzarerElement::GetPreviousSibling() {
  TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
  if (!box) return nullptr;
  const int32_t index = box->IndexOfChild(this);
  // Covers both the first child and an element that is not in the list.
  if (index <= 0) return nullptr;
  return box->childElements.Get(index - 1);
}

// This and the two searches below test this element alone.
TVOZADEzarerElement* TVOZADEzarerElement::FindByUniqueId(int32_t id_) { return uniqueId == id_ ? this : nullptr; }

TVOZADEzarerElement* TVOZADEzarerElement::FindByClass(const char* text) {
  return text && className == text ? this : nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElement::FindByTag(const char* text) { return text && tag == text ? this : nullptr; }

// An element without children has nothing to add, and it does not add itself.
void TVOZADEzarerElement::CollectDescendants(VectorP<TVOZADEzarerElement>&, bool) {}

// The list begins with this element and ends with the topmost parent.
void TVOZADEzarerElement::CollectAncestors(VectorP<TVOZADEzarerElement>& list) {
  // Iterative, so a deep tree cannot exhaust the stack; the order is the recursive one.
  for (TVOZADEzarerElement* element = this; element; element = element->parent) list.Add(element);
}

// Positions are relative to the parent, so the parents' corners add up: with the parent at 100, a
// left of 10 and a width of 30 give 110 to 140. A popup or an element without parent already holds
// absolute coordinates, which ends the climb.
void TVOZADEzarerElement::GetScreenRect(TRectIG& rect) {
  if (!parent || IsPopup()) {
    rect.Set(left, top, left + width, top + height);
    return;
  }
  TRectIG outer;
  parent->GetScreenRect(outer);
  rect.Set(outer.left + left, outer.top + top, outer.left + left + width, outer.top + top + height);
}

// Follows the same rule as GetScreenRect, with the other rectangle type.
void TVOZADEzarerElement::GetAbsoluteRect(TVOZADEzarerRect& rect) {
  if (!parent || IsPopup()) {
    rect = {left, top, left + width, top + height};
    return;
  }
  TVOZADEzarerRect outer;
  parent->GetAbsoluteRect(outer);
  rect = {outer.left + left, outer.top + top, outer.left + left + width, outer.top + top + height};
}

bool TVOZADEzarerElement::IsShown() {
  // An open popup is drawn over its page whatever its own flag and its place in the tree say
  // (a page's menu stays hidden in the page's layout and shows only as a popup).
  if (IsPopup()) return true;
  if (!visible) return false;
  if (!parent) return true;
  TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(parent);
  if (box && (box->layout == TVOZADEzarerBoxLayout::CardVertical ||
              box->layout == TVOZADEzarerBoxLayout::CardHorizontal))
    return box->IndexOfChild(this) == box->layoutCardIndex;
  // The question climbs, so a parent that is not shown hides this element even when its own flag
  // is true.
  return parent->IsShown();
}

bool TVOZADEzarerElement::IsSelectable() { return true; }

bool TVOZADEzarerElement::IsAnimating() { return animating; }

// Right and bottom edges are outside: a rectangle from 10 to 20 contains 10 but not 20. Two
// touching rectangles therefore never both claim a point, and an empty one contains none.
bool TVOZADEzarerElement::RectContains(const TVOZADEzarerRect& rect, int32_t x, int32_t y) {
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

// The nearest name wins, starting with the element's own.
DString TVOZADEzarerElement::GetInheritedName() {
  for (TVOZADEzarerElement* element = this; element; element = element->parent)
    if (!element->name.IsEmpty()) return element->name;
  return DString("");
}

// ---- states ----

bool TVOZADEzarerElement::IsFocused() {
  TVOZADEzarerElementPage* owner = GetPage();
  if (!owner) return false;
  // The pointer is read from the outermost page, as nested pages hand their input on from there.
  TVOZADEzarerElement* focus = owner->GetOutermostPage()->focusedElement;
  if (!focus) return false;
  // Any element met on the way up may hold the focus. The climb goes on only while the parent has
  // propagateState; the element's own flag plays no part in its own answer.
  for (TVOZADEzarerElement* element = this;;) {
    if (element == focus) return true;
    TVOZADEzarerElement* up = element->parent;
    if (!up || !up->propagateState) return false;
    element = up;
  }
}

namespace {

// The last element of the propagateState walk: this element, then each parent that has
// propagateState, stopping before the first parent without it.
TVOZADEzarerElement* StateSource(TVOZADEzarerElement* element) {
  while (element->parent && element->parent->propagateState) element = element->parent;
  return element;
}

}  // namespace

// These three read the last element of the walk only. A disabled child inside an enabled parent
// with propagateState therefore counts as enabled, and the child's own hover and press are not
// consulted.
bool TVOZADEzarerElement::IsHovered() { return StateSource(this)->hover; }
bool TVOZADEzarerElement::IsPressed() { return StateSource(this)->pressed != 0; }
bool TVOZADEzarerElement::IsEnabled() { return StateSource(this)->enabled; }

// Only the outermost page's list is searched, and an element without a page is never a popup.
// Detach relies on this before it clears the page.
bool TVOZADEzarerElement::IsPopup() {
  TVOZADEzarerElementPage* owner = page ? page->GetOutermostPage() : nullptr;
  return owner && owner->popups.Find(this) >= 0;
}

// The order of the tests is the priority: a disabled element never looks pressed, and focus hides
// hover. focusMark gives the focus look without holding the focus.
int32_t TVOZADEzarerElement::GetPaintState() {
  if (!IsEnabled()) return kStateDisabled;
  if (IsPressed()) return kStatePressed;
  if (IsFocused() || focusMark) return kStateFocus;
  if (IsHovered()) return kStateHover;
  return kStateNormal;
}

void TVOZADEzarerElement::SetAnimating(bool value) {
  if (animating == value) return;
  animating = value;
  TVOZADEzarerElementPage* owner = GetPage();
  // The page is asked again instead of being given the new value, because other elements may still
  // be animating when this one stops. The element's own flag is stored first so that the answer
  // can take it into account.
  if (owner) owner->pageAnimating = owner->IsAnimating();
  if (engine) engine->WakeIfAnimating();
}

void TVOZADEzarerElement::Invalidate() {
  if (!engine) return;
  engine->NoteElementInvalidated(this);
  engine->InvalidateElement(this);
}

// Does nothing when already registered or without an engine, so repeated calls are harmless. The
// flag itself is not set here.
void TVOZADEzarerElement::StartTimer() {
  if (!timerRegistered && engine) engine->StartElementTimer(this);
}

void TVOZADEzarerElement::StopTimer() {
  if (timerRegistered && engine) engine->StopElementTimer(this);
}

// Empty hook: the base element has no work to do on a tick.
void TVOZADEzarerElement::OnTimer() {}

// ---- compiled record ----

void TVOZADEzarerElement::Save(TFicheroUMB& stream) {
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  stream << '*';
  stream << tag;
  stream << id;
  const int32_t units[8] = {unitLeft,          unitTop,          unitWidth,         unitHeight,
                            unitMinimumHeight, unitMinimumWidth, unitMaximumHeight, unitMaximumWidth};
  const int32_t values[8] = {left, top, width, height, minimumHeight, minimumWidth, maximumHeight, maximumWidth};
  const int32_t raws[8] = {rawLeft,          rawTop,          rawWidth,         rawHeight,
                           rawMinimumHeight, rawMinimumWidth, rawMaximumHeight, rawMaximumWidth};
  for (int32_t unit : units) stream << static_cast<unsigned char>(unit);
  // A length with unit 0 is pixels and is stored with the scale taken out, so the record fits any
  // skin scale. Other units store the raw number as it was given.
  for (int32_t i = 0; i < 8; i++)
    stream << static_cast<int>(units[i] == 0 ? VOZADEzarerUnscaleTrunc(values[i], scale) : raws[i]);
  for (const TVOZADEzarerBorder& border : borders) border.Write(stream);
  padding.Write(stream);
  margin.Write(stream);
  for (const TColorIG& colour : foregrounds) stream << static_cast<unsigned int>(colour.value);
  for (const TVOZADEzarerBackground& background : backgrounds) background.Write(stream);
  stream << static_cast<unsigned char>(pack);
  stream << static_cast<unsigned char>(align);
  font.Save(stream);
  shortcut.Write(stream);
  stream << static_cast<unsigned char>(visible ? 1 : 0);
  stream << static_cast<unsigned char>(enabled ? 1 : 0);
  // Flex and both spans take one byte each, so only 0 to 255 comes back unchanged.
  stream << static_cast<unsigned char>(flex);
  stream << static_cast<unsigned char>(colspan);
  stream << static_cast<unsigned char>(rowspan);
  stream << CompiledImageName(image);
  stream << label << onCommand << onCommandSound << onContextMenuCommand;
  stream << static_cast<unsigned int>(timerInterval);
  stream << isFocusable << isClickable;
  stream << className;
  stream << allowMouseDownAfterPopupClose << avoidPaddingRescale << avoidMarginRescale << catchMouseEventsAlways;
  stream << reservedFlag;
  stream << elementScale;
  stream << propagateState;
}

// Expects the stream to stand just after the tag, and engine and page to be linked already: the
// scale comes from the first, the bitmaps from the second.
void TVOZADEzarerElement::ReadRecord(TFicheroUMB& stream) {
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  stream >> id;
  unsigned char unitBytes[8] = {};
  for (unsigned char& unit : unitBytes) stream >> unit;
  int32_t* units[8] = {&unitLeft,          &unitTop,          &unitWidth,         &unitHeight,
                       &unitMinimumHeight, &unitMinimumWidth, &unitMaximumHeight, &unitMaximumWidth};
  int32_t* values[8] = {&left, &top, &width, &height, &minimumHeight, &minimumWidth, &maximumHeight, &maximumWidth};
  int32_t* raws[8] = {&rawLeft,          &rawTop,          &rawWidth,         &rawHeight,
                      &rawMinimumHeight, &rawMinimumWidth, &rawMaximumHeight, &rawMaximumWidth};
  // The three pointer tables must list the lengths in the order Save writes them, with minimum
  // height before minimum width. For unit 0 the raw field keeps the unscaled number while the
  // value is scaled; otherwise both hold the stored number.
  for (int32_t i = 0; i < 8; i++) {
    int number = 0;
    stream >> number;
    // No screen comes near this size: holding stored geometry inside it keeps every sum the
    // layout and painting take of positions and sizes (also through deep nesting) in range.
    number = std::max(-kStoredGeometryLimit, std::min(number, kStoredGeometryLimit));
    *units[i] = unitBytes[i];
    *raws[i] = number;
    *values[i] = unitBytes[i] != 0 ? number : VOZADEzarerScaleTrunc(number, scale);
  }
  for (TVOZADEzarerBorder& border : borders) border.Read(stream);
  padding.Read(stream);
  margin.Read(stream);
  for (TColorIG& colour : foregrounds) {
    unsigned int value = 0;
    stream >> value;
    colour = TColorIG(static_cast<uint32_t>(value));
  }
  for (TVOZADEzarerBackground& background : backgrounds) background.Read(stream);
  unsigned char byte = 0;
  stream >> byte;
  pack = byte;
  stream >> byte;
  align = byte;
  font.Load(stream);
  const float fontScale = engine ? engine->configuration.GetFontScreenScale() : 1.0f;
  // Fonts have a scale of their own, separate from the one used for lengths; without an engine the
  // size stays as stored.
  font.size = VOZADEzarerScaleTrunc(font.size, fontScale);
  shortcut.Read(stream);
  stream >> byte;
  visible = byte != 0;
  stream >> byte;
  enabled = byte != 0;
  stream >> byte;
  flex = byte;
  stream >> byte;
  colspan = byte;
  stream >> byte;
  rowspan = byte;
  stream >> image >> label >> onCommand >> onCommandSound >> onContextMenuCommand;
  unsigned int interval = 0;
  stream >> interval;
  timerInterval = interval;
  stream >> isFocusable >> isClickable;
  stream >> className;
  stream >> allowMouseDownAfterPopupClose >> avoidPaddingRescale >> avoidMarginRescale;
  // Records hold only image names, so the bitmaps are fetched here. Nothing is read from the
  // stream in this step, and without a page the backgrounds keep just their names.
  if (page) {
    for (TVOZADEzarerBackground& background : backgrounds)
      if (!background.imageName.IsEmpty())
        background.bitmap = page->resourceManager.GetBitmap(background.imageName.c_str());
  }
  stream >> catchMouseEventsAlways >> reservedFlag >> elementScale >> propagateState;
}
