/*
 * Free functions that compute the property editor's title and button states from their arguments
 * alone and keep nothing between calls. The title is built first and then cut for display, while
 * the button states are worked out from the previous ones, so the caller passes in what it has and
 * takes back the whole set.
 */
#include "pages/properties/PropertiesLayout.h"

#include <algorithm>
#include <cstring>

#include "engine/Elements.h"

DString PropertiesTitle(const TElementoGPS& element, const char* name, int32_t mode, int32_t* arrow) {
  DString title;
  if (arrow) *arrow = -1;
  const TElementoGPS* parent = element.GetPadre();
  if (parent && !parent->GetNombre().IsEmpty() && parent->GetNombre() != "Velmora Ondrel" && mode != 7) {
    title << parent->GetNombre() << " ";
    // Taken after the parent's name and its blank are in, so it is the index of the ">" added
    // next: parent "Route" and name "Start" give 6 in "Route > Start".
    if (arrow) *arrow = title.Strlen();
    title << "> ";
  }
  title << (name ? name : "");
  return title;
}

DString PropertiesTitleShown(const DString& title) {
  const int32_t bar = title.strchr(0, '|');
  if (bar < 0 || bar == title.Strlen() - 1) return title;
  return title.SubString(0, bar);
}

int32_t PropertiesTitleColumnWidth(int32_t skinWidth, int32_t widestTitle, int32_t formWidth) {
  // The skin's width is applied last and so wins on a narrow form: with skin 120, widest 400 and
  // form 900 the result is 300, but with form 300 it is 120, above the third of 100.
  return std::max(skinWidth, std::min(widestTitle, formWidth / 3));
}

TPropertiesButtons PropertiesButtonsForMode(int32_t mode, const char* skin, bool atOpeningElement,
                                            const TPropertiesButtons& current) {
  const char* s = skin ? skin : "";
  const bool farlund = std::strstr(s, "farlund") != nullptr;
  const bool tovark = std::strstr(s, "tovark") != nullptr;
  // Starting from the given states means that whatever a case does not set is carried over, such
  // as okEnabled in mode 5.
  TPropertiesButtons b = current;
  switch (mode) {
    case 0:
      b.okVisible = false;
      b.cancelVisible = true;
      b.cancelEnabled = !farlund;
      b.zoomVisible = false;
      break;
    case 1:
      b.okVisible = atOpeningElement || farlund;
      b.okEnabled = atOpeningElement;
      b.cancelVisible = true;
      b.zoomVisible = false;
      break;
    case 2:
    case 7:
      b.okVisible = false;
      b.cancelVisible = true;
      b.cancelTakesOkKey = true;
      b.zoomVisible = false;
      break;
    case 4:
      b.okVisible = false;
      b.cancelVisible = true;
      b.zoomVisible = true;
      break;
    case 5:
      b.okVisible = true;
      b.cancelVisible = true;
      b.cancelEnabled = true;
      b.zoomVisible = false;
      break;
    case 6:
    case 8:
      b.okVisible = true;
      b.cancelVisible = true;
      b.cancelEnabled = true;
      b.zoomVisible = false;
      break;
    default:
      return b;  // unchanged
  }
  if (tovark && mode != 1 && mode != 6 && mode != 8) b.okVisible = b.cancelVisible = false;
  b.buttonsVisible = b.okVisible || b.cancelVisible;
  return b;
}
