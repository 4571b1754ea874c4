// TVOZADEzarerElementVScrollBar (see ElementVScrollBar.h).
#include "ElementVScrollBar.h"

#include "Configuration.h"
#include "ElementBox.h"
#include "ElementListBox.h"

const char* const TVOZADEzarerElementVScrollBar::kModeNames[kModeCount] = {
    "auto", "default", "simple", "simpleupdown", "iscroll", "iscroll3", "images", "defaultSimpleTrackBar"};

TVOZADEzarerElementVScrollBar::TVOZADEzarerElementVScrollBar() {
  tag = "vscrollbar";
  minimumWidth = 16;
  timerInterval = 40;
  borders[kStateFocus].width = 1;
  borders[kStateFocus].style = TVOZADEzarerBorder::Solid;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
  if (TVOZADEzarerConfiguration::current) onCommandSound = TVOZADEzarerConfiguration::current->soundClick;
  isFocusable = false;
}

void TVOZADEzarerElementVScrollBar::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                           TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
}
void TVOZADEzarerElementVScrollBar::Paint(IDC*, int32_t, int32_t) {}
void TVOZADEzarerElementVScrollBar::SetAttribute(const char* name_, const char* value) {
  TVOZADEzarerElement::SetAttribute(name_, value);
}
DString TVOZADEzarerElementVScrollBar::GetAttribute(const char* name_) { return TVOZADEzarerElement::GetAttribute(name_); }
void TVOZADEzarerElementVScrollBar::GetScreenRect(TRectIG& rect) { TVOZADEzarerElement::GetScreenRect(rect); }
void TVOZADEzarerElementVScrollBar::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {}
void TVOZADEzarerElementVScrollBar::OnMouseMove(int32_t, int32_t, int32_t, bool&, uint32_t) {}
void TVOZADEzarerElementVScrollBar::OnMouseWheel(int32_t, int32_t, int32_t) {}
void TVOZADEzarerElementVScrollBar::OnMouseUp(int32_t, int32_t, int32_t, bool&) {}
void TVOZADEzarerElementVScrollBar::OnContextMenu(int32_t, int32_t, bool& handled) { handled = false; }
void TVOZADEzarerElementVScrollBar::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}
void TVOZADEzarerElementVScrollBar::CopyFrom(const TVOZADEzarerElement* source) { TVOZADEzarerElement::CopyFrom(source); }
void TVOZADEzarerElementVScrollBar::Save(TFicheroUMB& stream) { TVOZADEzarerElement::Save(stream); }
bool TVOZADEzarerElementVScrollBar::IsPointOnBar(int32_t, int32_t) { return false; }
void TVOZADEzarerElementVScrollBar::UpdateScrollPosition() { ClampOffset(); }
void TVOZADEzarerElementVScrollBar::PullFromLinkedList() {}
void TVOZADEzarerElementVScrollBar::PushToLinkedList() {}
void TVOZADEzarerElementVScrollBar::StopDragging() { dragging = false; }
int32_t TVOZADEzarerElementVScrollBar::GetRange() const { return contentHeight - viewHeight; }
void TVOZADEzarerElementVScrollBar::ClampOffset() {
  const float range = static_cast<float>(GetRange());
  if (scrollOffset > range) scrollOffset = range;
  if (scrollOffset < 0.0f) scrollOffset = 0.0f;
}

TVOZADEzarerScrollThumb VOZADEzarerScrollThumb(int32_t, int32_t, int32_t, float, float, bool) { return {}; }

namespace {

bool ArrowHeld(const TVOZADEzarerElementVScrollBar* bar) {
  return bar && bar->visible && (bar->upPressed || bar->downPressed);
}

}  // namespace

bool VOZADEzarerScrollArrowHeld(const TVOZADEzarerElement* element) {
  if (const auto* box = dynamic_cast<const TVOZADEzarerElementBox*>(element)) return ArrowHeld(box->scrollBar);
  if (const auto* list = dynamic_cast<const TVOZADEzarerElementListBox*>(element)) return ArrowHeld(&list->scrollBar);
  return false;
}
