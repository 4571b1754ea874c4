// TVOZADEzarerElementBox, placeholder part: children, searches, tree walks and a simple paint
// (see ElementBox.h for what is still missing).
#include "ElementBox.h"

#include <cstdlib>
#include <cstring>

#include "ElementVScrollBar.h"
#include "VOZADEzarer.h"
#include "VOZADEzarerXml.h"

const char* const TVOZADEzarerElementBox::kLayoutNames[17] = {
    "Vertical",   "VerticalInverted", "Horizontal",   "HorizontalInverted", "HorizontalAutoLeftToRight",
    "Flow",       "Absolute",         "Stack",        "StackInverted",      "VerticalScroll",
    "Table",      "CardVertical",     "CardHorizontal", "Auto",             "HorizontalSpaced",
    "VerticalSpaced", "HorizontalInvertedSpaced"};

const char* const TVOZADEzarerElementBox::kFlexNames[4] = {"None", "FlexLastChild", "FlexFirstChild",
                                                            "FlexSecondChild"};

namespace {

int32_t IndexOfName(const char* value, const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    if (std::strcmp(value, names[i]) == 0) return i;
  return -1;
}

}  // namespace

TVOZADEzarerElementBox::TVOZADEzarerElementBox() : childElements(10, 10, true) {
  tag = "box";
  align = kStretch;
  pack = kStretch;
}

TVOZADEzarerElementBox::~TVOZADEzarerElementBox() {
  delete scrollBar;
  scrollBar = nullptr;
}

// ---- children ----

void TVOZADEzarerElementBox::AddChild(TVOZADEzarerElement* child, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  if (layout == TVOZADEzarerBoxLayout::VerticalInverted && childElements.Count() > 0)
    childElements.Add(child, 0);
  else
    childElements.Add(child);  // a null child raises the container error 16
  if (boxScale != 0.0f && engine && !engine->fixedScale) {
    const float saved = engine->configuration.skinScale;
    engine->configuration.skinScale = boxScale;
    child->Create(engine, page, this, node, stream);
    engine->configuration.skinScale = saved;
  } else {
    child->Create(engine, page, this, node, stream);
  }
}

void TVOZADEzarerElementBox::InsertChild(TVOZADEzarerElement* child, int32_t index, TVOZADEzarerXml* node,
                                         TFicheroUMB* stream) {
  if (index < 0 || index > childElements.Count())
    childElements.Add(child);
  else
    childElements.Add(child, index);
  if (engine) child->Create(engine, page, this, node, stream);
}

void TVOZADEzarerElementBox::RemoveChild(TVOZADEzarerElement* child) {
  const int32_t index = IndexOfChild(child);
  if (index < 0) return;
  child->Detach();
  child->engine = nullptr;
  child->page = nullptr;
  child->parent = nullptr;
  childElements.RemoveAndDelete(index);
}

void TVOZADEzarerElementBox::RemoveAllChildren() {
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->Detach();
  childElements.Clear(true);
}

int32_t TVOZADEzarerElementBox::GetVisibleChildCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (childElements.Get(i)->visible) count++;
  return count;
}

int32_t TVOZADEzarerElementBox::IndexOfChild(const TVOZADEzarerElement* child) const {
  return childElements.Find(child);
}

int32_t TVOZADEzarerElementBox::IndexOfVisibleChild(const TVOZADEzarerElement* child) const {
  int32_t position = 0;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    const TVOZADEzarerElement* element = childElements.Get(i);
    if (element == child) return element->visible ? position : -1;
    if (element->visible) position++;
  }
  return -1;
}

// ---- life ----

void TVOZADEzarerElementBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                    TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream || !node || !engine) return;  // the compiled box part comes with the box work
  for (int32_t i = 0; i < node->children.Count(); i++) {
    TVOZADEzarerXml* childNode = node->children.Get(i);
    if (childNode->tag == "#text") continue;
    TVOZADEzarerElement* child = engine->CreateElement(childNode->tag);
    if (child) AddChild(child, childNode, nullptr);
  }
}

void TVOZADEzarerElementBox::Detach() {
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->Detach();
  if (scrollBar) scrollBar->Detach();
  TVOZADEzarerElement::Detach();
}

// ---- searches and walks ----

TVOZADEzarerElement* TVOZADEzarerElementBox::FindById(const char* text, bool reportMissing) {
  if (!text) return nullptr;
  if (id == text) return this;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(child);
    TVOZADEzarerElement* found = box ? box->FindById(text, false) : (child->id == text ? child : nullptr);
    if (found) return found;
  }
  if (reportMissing && engine) {
    DString message("Element '");
    message << text << "' not found in xml.";
    engine->ShowErrorMessage(message.c_str(), "");
    engine->Terminate();
  }
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByName(const char* text) {
  if (!text) return nullptr;
  if (name == text) return this;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(child);
    TVOZADEzarerElement* found = box ? box->FindByName(text) : (child->name == text ? child : nullptr);
    if (found) return found;
  }
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByUniqueId(int32_t id_) {
  if (uniqueId == id_) return this;
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar && scrollBar->uniqueId == id_) return scrollBar;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (TVOZADEzarerElement* found = childElements.Get(i)->FindByUniqueId(id_)) return found;
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByClass(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByClass(text)) return self;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (TVOZADEzarerElement* found = childElements.Get(i)->FindByClass(text)) return found;
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByTag(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByTag(text)) return self;
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar && scrollBar->FindByTag(text)) return scrollBar;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (TVOZADEzarerElement* found = childElements.Get(i)->FindByTag(text)) return found;
  return nullptr;
}

void TVOZADEzarerElementBox::CollectDescendants(VectorP<TVOZADEzarerElement>& list, bool onlyVisibleEnabled) {
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    if (onlyVisibleEnabled && (!child->visible || !child->enabled)) continue;
    list.Add(child);
    child->CollectDescendants(list, onlyVisibleEnabled);
  }
}

void TVOZADEzarerElementBox::GetScreenRect(TRectIG& rect) {
  TVOZADEzarerElement::GetScreenRect(rect);
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar) {
    const int32_t offset = static_cast<int32_t>(scrollBar->scrollOffset);
    rect.top -= offset;
    rect.bottom -= offset;
  }
}

void TVOZADEzarerElementBox::GetAbsoluteRect(TVOZADEzarerRect& rect) {
  TVOZADEzarerElement::GetAbsoluteRect(rect);
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar) {
    rect.top = static_cast<int32_t>(rect.top - scrollBar->scrollOffset);
    rect.bottom = static_cast<int32_t>(rect.bottom - scrollBar->scrollOffset);
  }
}

// ---- attributes ----

void TVOZADEzarerElementBox::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  if (!value) value = "";
  const struct {
    const char* name;
    int32_t* member;
  } integers[] = {{"layoutRows", &layoutRows},
                  {"layoutColumns", &layoutColumns},
                  {"layoutCardIndex", &layoutCardIndex},
                  {"layoutTableSkipCells", &layoutTableSkipCells}};
  if (std::strcmp(name_, "layout") == 0) {
    const int32_t v = IndexOfName(value, kLayoutNames, 17);
    if (v >= 0) layout = v;
    return;
  }
  for (const auto& entry : integers) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.member = AtoiInt32(value);
      return;
    }
  }
  if (std::strcmp(name_, "layoutTableOnCellOverflowYResizeCell") == 0) {
    layoutTableOnCellOverflowYResizeCell = std::strcmp(value, "true") == 0;
    return;
  }
  if (std::strcmp(name_, "drawInInvertOrder") == 0) {
    drawInInvertOrder = std::strcmp(value, "true") == 0;
    return;
  }
  const struct {
    const char* name;
    int32_t* member;
    int32_t names;
  } flexes[] = {{"overflowY", &overflowY, 4},
                {"overflowX", &overflowX, 4},
                {"underflowY", &underflowY, 3},
                {"underflowX", &underflowX, 3}};
  for (const auto& entry : flexes) {
    if (std::strcmp(name_, entry.name) == 0) {
      const int32_t v = IndexOfName(value, kFlexNames, entry.names);
      if (v >= 0) *entry.member = v;
      return;
    }
  }
  if (std::strcmp(name_, "boxScale") == 0) return;
  TVOZADEzarerElement::SetAttribute(name_, value);
}

DString TVOZADEzarerElementBox::GetAttribute(const char* name_) {
  if (name_ && std::strcmp(name_, "layout") == 0) {
    DString text;
    if (layout >= 0 && layout < 17) text = kLayoutNames[layout];
    return text;
  }
  return TVOZADEzarerElement::GetAttribute(name_);
}

// ---- painting ----

void TVOZADEzarerElementBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const int32_t x = originX + left;
  const int32_t y = originY + top;
  if (!paintChildrenOnly) {
    const TRectIG full(x, y, x + GetWidth(), y + GetHeight());
    const int32_t state = GetPaintState();
    if (state == kStateNormal) {
      TRectIG inner = full;
      TVOZADEzarerBorder::InsetRect(inner, borders[kStateNormal]);
      backgrounds[kStateNormal].Paint(idc, inner);
    } else {
      backgrounds[state].Paint(idc, full);
    }
    borders[state].Paint(idc, full);
  }
  const bool scrolled = layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar && scrollBar->visible;
  const int32_t childY = scrolled ? static_cast<int32_t>(y - scrollBar->scrollOffset) : y;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(drawInInvertOrder ? childElements.Count() - 1 - i : i);
    if (child->visible) child->Paint(idc, x, childY);
  }
}

// ---- recursion over the children ----

void TVOZADEzarerElementBox::LoadFonts() {
  TVOZADEzarerElement::LoadFonts();
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->LoadFonts();
}

void TVOZADEzarerElementBox::TranslateLabel() {
  TVOZADEzarerElement::TranslateLabel();
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->TranslateLabel();
}

void TVOZADEzarerElementBox::ClearSizeCache() {
  TVOZADEzarerElement::ClearSizeCache();
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->ClearSizeCache();
}

int32_t TVOZADEzarerElementBox::GetMemoryUsage() {
  int32_t total = TVOZADEzarerElement::GetMemoryUsage();
  for (int32_t i = 0; i < childElements.Count(); i++) total += childElements.Get(i)->GetMemoryUsage();
  if (scrollBar) total += scrollBar->GetMemoryUsage();
  return total;
}

bool TVOZADEzarerElementBox::IsAnimating() {
  if (animating) return true;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (childElements.Get(i)->IsAnimating()) return true;
  return false;
}

// ---- interim forwards (replaced by the full box) ----

void ScaleRectIG(const TRectIG& source, TRectIG& out, float factor) {
  out.left = static_cast<int32_t>(source.left * factor);
  out.top = static_cast<int32_t>(source.top * factor);
  out.right = static_cast<int32_t>(source.right * factor);
  out.bottom = static_cast<int32_t>(source.bottom * factor);
}

TVOZADEzarerElementBox::TScaleScope::TScaleScope(TVOZADEzarerElementBox& box, bool force) {
  if (box.boxScale == 0.0f || !box.engine || (!force && box.engine->fixedScale)) return;
  target = &box.engine->configuration.skinScale;
  saved = *target;
  *target = box.boxScale;
}

TVOZADEzarerElementBox::TScaleScope::~TScaleScope() {
  if (target) *target = saved;
}

int32_t TVOZADEzarerElementBox::GetPreferredHeight(int32_t forWidth) {
  return TVOZADEzarerElement::GetPreferredHeight(forWidth);
}
int32_t TVOZADEzarerElementBox::GetPreferredWidth(int32_t forHeight) {
  return TVOZADEzarerElement::GetPreferredWidth(forHeight);
}
void TVOZADEzarerElementBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
}
TVOZADEzarerElement* TVOZADEzarerElementBox::HitTest(int32_t x, int32_t y) { return TVOZADEzarerElement::HitTest(x, y); }
void TVOZADEzarerElementBox::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  TVOZADEzarerElement::OnMouseWheel(x, y, delta);
}
void TVOZADEzarerElementBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}
void TVOZADEzarerElementBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}
void TVOZADEzarerElementBox::CopyFrom(const TVOZADEzarerElement* source) { TVOZADEzarerElement::CopyFrom(source); }
void TVOZADEzarerElementBox::Save(TFicheroUMB& stream) { TVOZADEzarerElement::Save(stream); }
