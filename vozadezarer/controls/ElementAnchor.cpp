// TVOZADEzarerElementAnchor: the link target, the hover underline and the anchor's record.
#include "controls/ElementAnchor.h"

#include <cstring>

#include "FicheroUMB.h"
#include "elements/ElementAttributeTable.h"

namespace {

// The anchor's own attributes; other names go to the label.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementAnchor> kElementAnchorAttributes[] = {
    {"href", &TVOZADEzarerElementAnchor::href},
};

}  // namespace

TVOZADEzarerElementAnchor::TVOZADEzarerElementAnchor() {
  tag = "anchor";
  // Only these two states change; pressed, focus and disabled keep the colours that the label's
  // constructor left.
  foregrounds[kStateNormal] = TColorIG(kLinkColour);
  foregrounds[kStateHover] = TColorIG(kLinkColour);
  isFocusable = true;
}

TVOZADEzarerElementAnchor::~TVOZADEzarerElementAnchor() = default;

void TVOZADEzarerElementAnchor::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                       TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The label must read its part of the stream first, because href stands behind it in the record;
  // reading href earlier would take the label's bytes and shift every read that follows.
  TVOZADEzarerElementLabel::Create(engine_, page_, parent_, node, stream);
  if (stream) *stream >> href;
}

void TVOZADEzarerElementAnchor::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!IsHovered()) {
    TVOZADEzarerElementLabel::Paint(idc, originX, originY);
    return;
  }
  // The underline belongs to the hover look only; the font itself stays as styled.
  const bool underline = font.underline;
  // The label paints from this same font member, so the flag is set just for the call below.
  // Restoring the saved value, not false, keeps a font that was styled as underlined underlined
  // after the hover ends.
  font.underline = true;
  TVOZADEzarerElementLabel::Paint(idc, originX, originY);
  font.underline = underline;
}

void TVOZADEzarerElementAnchor::SetAttribute(const char* name_, const char* value) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElementLabel>(*this, kElementAnchorAttributes, name_, value);
}

DString TVOZADEzarerElementAnchor::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElementLabel>(*this, kElementAnchorAttributes, name_);
}

void TVOZADEzarerElementAnchor::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElementLabel>(*this, source, kElementAnchorAttributes);
}

void TVOZADEzarerElementAnchor::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementLabel::Save(stream);
  // Create reads href at this same place, after the label's fields, so a new field must be added
  // to both in the same order.
  stream << href;
}
