// An element class's own attributes declared once, one row each: the name the XML pages and
// the skins use, the kind of value and the member that holds it. The class's SetAttribute,
// GetAttribute and CopyFrom walk its table, so a new attribute is one new row:
//
//   const TVOZADEzarerAttributeRow<TVOZADEzarerElementButton> kButtonAttributes[] = {
//       {"mix", &TVOZADEzarerElementButton::mix},                // a flag
//       {"imageScale", &TVOZADEzarerElementButton::imageScale},  // a number
//   };
//
// A name that no row holds goes on to the base class:
//
//   void TVOZADEzarerElementButton::SetAttribute(const char* name_, const char* value) {
//     VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kButtonAttributes, name_, value);
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DString.h"
#include "elements/Element.h"

class TDibIG;

// The names of the alignments of a box's packing and a button's image, by their value.
inline constexpr const char* kPackAlignNames[6] = {"Start", "Center", "End", "Stretch", "Auto", "AutoInvert"};

// The bitmap called name in the element's page resources; null without a page.
TDibIG* VOZADEzarerAttributeBitmap(TVOZADEzarerElement& element, const char* name);

template <class T>
struct TVOZADEzarerAttributeRow {
  enum TKind : int32_t { kFlag, kInteger, kNumber, kText, kImage, kChoice };

  // The kind follows the member's type.
  // bool: true exactly for "true" (the element's IsTrue); reads back "true" or "false".
  constexpr TVOZADEzarerAttributeRow(const char* name_, bool T::*member) : name(name_), kind(kFlag), flag(member) {}
  // int32_t: C atoi held inside the int32 range (the element's AtoiInt32); reads back in
  // decimal.
  constexpr TVOZADEzarerAttributeRow(const char* name_, int32_t T::*member)
      : name(name_), kind(kInteger), integer(member) {}
  // float: C atof (0 for a text that is no number); reads back with one decimal.
  constexpr TVOZADEzarerAttributeRow(const char* name_, float T::*member)
      : name(name_), kind(kNumber), number(member) {}
  // DString: the text as given.
  constexpr TVOZADEzarerAttributeRow(const char* name_, DString T::*member) : name(name_), kind(kText), text(member) {}
  // A bitmap name and its bitmap: a non-empty name also looks the bitmap up in the page's
  // resources (null without a page), an empty one keeps the bitmap found before. A copy
  // takes both.
  constexpr TVOZADEzarerAttributeRow(const char* name_, DString T::*member, TDibIG* T::*bitmap)
      : name(name_), kind(kImage), text(member), image(bitmap) {}
  // An int32_t that holds the index of one of names (compared exactly); any other text keeps
  // the value. Reads back the name, or empty for an index outside the names.
  template <size_t K>
  constexpr TVOZADEzarerAttributeRow(const char* name_, int32_t T::*member, const char* const (&names)[K])
      : name(name_), kind(kChoice), integer(member), choices(names), choiceCount(static_cast<int32_t>(K)) {}

  const char* name = nullptr;
  TKind kind = kFlag;
  bool T::*flag = nullptr;
  int32_t T::*integer = nullptr;
  float T::*number = nullptr;
  DString T::*text = nullptr;
  TDibIG* T::*image = nullptr;
  const char* const* choices = nullptr;
  int32_t choiceCount = 0;
};

// Applies value (null reads as empty) to the row called name; false when no row has that
// name (and for a null name).
template <class T, size_t N>
bool VOZADEzarerTableSetAttribute(T& element, const TVOZADEzarerAttributeRow<T> (&rows)[N], const char* name,
                                  const char* value) {
  if (!name) return false;
  if (!value) value = "";
  for (const TVOZADEzarerAttributeRow<T>& row : rows) {
    if (std::strcmp(name, row.name) != 0) continue;
    switch (row.kind) {
      case TVOZADEzarerAttributeRow<T>::kFlag:
        element.*row.flag = TVOZADEzarerElement::IsTrue(value);
        break;
      case TVOZADEzarerAttributeRow<T>::kInteger:
        element.*row.integer = TVOZADEzarerElement::AtoiInt32(value);
        break;
      case TVOZADEzarerAttributeRow<T>::kNumber:
        element.*row.number = static_cast<float>(std::atof(value));
        break;
      case TVOZADEzarerAttributeRow<T>::kText:
        element.*row.text = value;
        break;
      case TVOZADEzarerAttributeRow<T>::kImage:
        element.*row.text = value;
        if (*value) element.*row.image = VOZADEzarerAttributeBitmap(element, value);
        break;
      case TVOZADEzarerAttributeRow<T>::kChoice:
        for (int32_t i = 0; i < row.choiceCount; i++) {
          if (std::strcmp(value, row.choices[i]) == 0) {
            element.*row.integer = i;
            break;
          }
        }
        break;
    }
    return true;
  }
  return false;
}

// The text of the row called name into text; false when no row has that name (and for a
// null name).
template <class T, size_t N>
bool VOZADEzarerTableGetAttribute(const T& element, const TVOZADEzarerAttributeRow<T> (&rows)[N], const char* name,
                                  DString& text) {
  if (!name) return false;
  for (const TVOZADEzarerAttributeRow<T>& row : rows) {
    if (std::strcmp(name, row.name) != 0) continue;
    DString result;
    switch (row.kind) {
      case TVOZADEzarerAttributeRow<T>::kFlag:
        result = element.*row.flag ? "true" : "false";
        break;
      case TVOZADEzarerAttributeRow<T>::kInteger:
        result << static_cast<int>(element.*row.integer);
        break;
      case TVOZADEzarerAttributeRow<T>::kNumber:
        result << element.*row.number;
        break;
      case TVOZADEzarerAttributeRow<T>::kText:
      case TVOZADEzarerAttributeRow<T>::kImage:
        result = element.*row.text;
        break;
      case TVOZADEzarerAttributeRow<T>::kChoice: {
        const int32_t index = element.*row.integer;
        result = index >= 0 && index < row.choiceCount ? row.choices[index] : "";
        break;
      }
    }
    text = result;
    return true;
  }
  return false;
}

// A class's SetAttribute through its table: the row called name, else Base's SetAttribute.
template <class Base, class T, size_t N>
void VOZADEzarerTableOrBaseSetAttribute(T& element, const TVOZADEzarerAttributeRow<T> (&rows)[N], const char* name,
                                        const char* value) {
  if (!VOZADEzarerTableSetAttribute(element, rows, name, value)) element.Base::SetAttribute(name, value);
}

// A class's GetAttribute through its table: the row called name, else Base's GetAttribute.
template <class Base, class T, size_t N>
DString VOZADEzarerTableOrBaseGetAttribute(T& element, const TVOZADEzarerAttributeRow<T> (&rows)[N], const char* name) {
  DString text;
  if (VOZADEzarerTableGetAttribute(element, rows, name, text)) return text;
  return element.Base::GetAttribute(name);
}

// Copies every row's member from source (an image row's bitmap too).
template <class T, size_t N>
void VOZADEzarerTableCopyAttributes(T& element, const T& source, const TVOZADEzarerAttributeRow<T> (&rows)[N]) {
  for (const TVOZADEzarerAttributeRow<T>& row : rows) {
    switch (row.kind) {
      case TVOZADEzarerAttributeRow<T>::kFlag:
        element.*row.flag = source.*row.flag;
        break;
      case TVOZADEzarerAttributeRow<T>::kInteger:
      case TVOZADEzarerAttributeRow<T>::kChoice:
        element.*row.integer = source.*row.integer;
        break;
      case TVOZADEzarerAttributeRow<T>::kNumber:
        element.*row.number = source.*row.number;
        break;
      case TVOZADEzarerAttributeRow<T>::kImage:
        element.*row.image = source.*row.image;
        element.*row.text = source.*row.text;
        break;
      case TVOZADEzarerAttributeRow<T>::kText:
        element.*row.text = source.*row.text;
        break;
    }
  }
}

// A class's CopyFrom through its table: Base's CopyFrom, then, when source is another element
// of the class, every row's member. Returns that other element (for the members that are no
// attributes), else null.
template <class Base, class T, size_t N>
const T* VOZADEzarerTableOrBaseCopyFrom(T& element, const TVOZADEzarerElement* source,
                                        const TVOZADEzarerAttributeRow<T> (&rows)[N]) {
  element.Base::CopyFrom(source);
  const auto* other = dynamic_cast<const T*>(source);
  if (!other || other == &element) return nullptr;
  VOZADEzarerTableCopyAttributes(element, *other, rows);
  return other;
}
