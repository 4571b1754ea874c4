// TVOZADEzarerElementListBox, placeholder part (see ElementListBox.h).
#include "ElementListBox.h"

TVOZADEzarerElementListBox::TVOZADEzarerElementListBox() {
  tag = "listbox";
  isFocusable = true;
}

void TVOZADEzarerElementListBox::Paint(IDC*, int32_t, int32_t) {}

TVOZADEzarerElement* TVOZADEzarerElementListBox::FindByUniqueId(int32_t id_) {
  if (uniqueId == id_) return this;
  return scrollBar.uniqueId == id_ ? &scrollBar : nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementListBox::FindByClass(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByClass(text)) return self;
  return scrollBar.TVOZADEzarerElement::FindByClass(text);
}

TVOZADEzarerElement* TVOZADEzarerElementListBox::FindByTag(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByTag(text)) return self;
  return scrollBar.TVOZADEzarerElement::FindByTag(text);
}
