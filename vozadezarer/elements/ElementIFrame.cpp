// TVOZADEzarerElementIFrame: a frame hosting one inner page.
#include "elements/ElementIFrame.h"

#include "core/Command.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"

// Keeps child elements in a box and follows one of them, the hosted page, through the non-owning
// link innerPage. AddChild empties the frame before it takes a new child. RemoveChild raises the
// page's result event, then removes the child, then clears the element pointers of the surrounding
// page, in that order. A page that sets closed stays in place until Paint sees the flag and calls
// RemoveChild.
TVOZADEzarerElementIFrame::TVOZADEzarerElementIFrame() {
  tag = "iframe";
  borders[kStateNormal].width = 0;
  borders[kStateNormal].style = 0;
  flex = 1;
  layout = TVOZADEzarerBoxLayout::Vertical;
}

TVOZADEzarerElementIFrame::~TVOZADEzarerElementIFrame() { innerPage = nullptr; }

void TVOZADEzarerElementIFrame::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                       TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  // Read after the box's record, the order in which Save writes it, so both must change together.
  if (stream) *stream >> innerPageName;
}

void TVOZADEzarerElementIFrame::SetAttribute(const char* name_, const char* value) {
  if (name_ && DString(name_) == "innerPageName") {
    innerPageName = value ? value : "";
    return;
  }
  TVOZADEzarerElementBox::SetAttribute(name_, value);
}

DString TVOZADEzarerElementIFrame::GetAttribute(const char* name_) {
  if (name_ && DString(name_) == "innerPageName") return innerPageName;
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

void TVOZADEzarerElementIFrame::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  stream << innerPageName;
}

void TVOZADEzarerElementIFrame::AddChild(TVOZADEzarerElement* child, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  UnloadInnerPage();
  if (child) child->parent = this;
  TVOZADEzarerElementBox::AddChild(child, node, stream);
  innerPage = dynamic_cast<TVOZADEzarerElementPage*>(child);
}

void TVOZADEzarerElementIFrame::InsertChild(TVOZADEzarerElement* child, int32_t index, TVOZADEzarerXml* node,
                                            TFicheroUMB* stream) {
  TVOZADEzarerElementBox::InsertChild(child, index, node, stream);
  innerPage = dynamic_cast<TVOZADEzarerElementPage*>(child);
}

void TVOZADEzarerElementIFrame::RemoveChild(TVOZADEzarerElement* child) {
  if (!child || IndexOfChild(child) < 0) return;
  if (innerPage && child == innerPage && !innerPage->resultEvent.name.IsEmpty()) {
    // Raised before the removal because sender points at the page. A copy is filled in, so the
    // page's own resultEvent stays unchanged.
    TVOZADEzarerCommand event(innerPage->resultEvent);
    event.sender = innerPage;
    event.result = innerPage->result;
    OnCommand(event);
  }
  // The command may have changed the children: remove child only while it is still one.
  if (IndexOfChild(child) >= 0) {
    // Compared and cleared before the base call, after which child may no longer exist.
    if (child == innerPage) innerPage = nullptr;
    TVOZADEzarerElementBox::RemoveChild(child);
  }
  // These pointers may refer to the child or to something inside it, so all five are dropped
  // untested.
  if (TVOZADEzarerElementPage* owner = page) {
    owner->focusedElement = nullptr;
    owner->keyTargetElement = nullptr;
    owner->pressedElement = nullptr;
    owner->hoverElement = nullptr;
    owner->partialRepaintElement = nullptr;
  }
}

void TVOZADEzarerElementIFrame::UnloadInnerPage() {
  // Each pass removes the first child; a child that refuses to leave ends the loop.
  while (childElements.Count() > 0) {
    const int32_t before = childElements.Count();
    RemoveChild(childElements.Get(0));
    if (childElements.Count() >= before) break;
  }
}

void TVOZADEzarerElementIFrame::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TVOZADEzarerElementBox::Paint(idc, originX, originY);
  // Tested once the box's Paint has returned, so the page is not removed while that call is
  // drawing it.
  if (innerPage && innerPage->closed) {
    RemoveChild(innerPage);
    Invalidate();
  }
}
