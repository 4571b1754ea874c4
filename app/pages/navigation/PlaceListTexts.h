// The texts the destination pages show for a place of the engine's lists: the history rows,
// the saved-destination rows, the info label under a list, the filter test, and the wrapping
// Up and Down of their list boxes.
#pragma once

#include <cstdint>

#include "DString.h"
#include "engine/places/GeoCode.h"

class TVOZADEzarer;
class TVOZADEzarerElementListBox;

namespace placetexts {

constexpr int32_t kKindHome = 5;
constexpr int32_t kKindSavedDestination = 8;

// A history row: its text and its description (see the .cpp for the rules).
void HistoryRow(TVOZADEzarer* ui, const TGeoCode& place, DString& text, DString& description);
// A saved-destination row (the saved-destinations page and the manager).
void SavedRow(TVOZADEzarer* ui, const TGeoCode& place, DString& text, DString& description);
// Whether the place's name, city or description contains the upper-cased filter, without
// regard to case or accents; an empty filter keeps every place.
bool Matches(const TGeoCode& place, const DString& upperFilter);
// The filter as it is compared: upper case.
DString UpperFilter(const DString& text);
// "(" + the translated "{E224}" with count + ")".
DString InfoText(TVOZADEzarer* ui, int32_t count);
// Down (40) and Up (38) move the selection by one row, wrapping at both ends, and scroll it
// into view; true when the key was one of them and the list has rows.
bool MoveSelection(TVOZADEzarerElementListBox* list, int32_t key);
// The text without blanks and tabs at either end.
DString Trimmed(const DString& text);

}  // namespace placetexts
