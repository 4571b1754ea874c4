// The texts the destination pages show for a place of the engine's lists: the history rows,
// the saved-destination rows, the info label under a list, the filter test, and the wrapping
// Up and Down of their list boxes.
#pragma once

#include <cstdint>

#include "DString.h"
#include "engine/places/GeoCode.h"

class TDibIG;
class TElementoGPS;
class TVelmoraEngineInterface;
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
// Down (40) and Up (38) move the selection by one row, wrapping at both ends, and scroll it
// into view; true when the key was one of them and the list has rows.
bool MoveSelection(TVOZADEzarerElementListBox* list, int32_t key);
// The place a waypoint chosen in the data tree stands for, of the given kind: its point, its
// name as the place's name (a stop of an itinerary is listed by it) and its description as
// the place's description. False, with place untouched, when element is not a waypoint at a
// point.
bool PlaceOfWaypoint(TElementoGPS* element, int32_t kind, TGeoCode& place);
// The name of a place given only by its point (typed coordinates): the street it lies on, as
// the engine names it, else its coordinates in the format of the units settings.
DString PointName(TVelmoraEngineInterface& engine, const TPuntoCoord& point);

// How a row's text and description are made from its place (HistoryRow or SavedRow).
using RowTexts = void (*)(TVOZADEzarer* ui, const TGeoCode& place, DString& text, DString& description);
// Appends to list a row for place with the given image; its user value is index, its text and
// description come from rowTexts, and it shows the description when there is one.
void AddPlaceRow(TVOZADEzarer* ui, TVOZADEzarerElementListBox* list, const TGeoCode& place, int32_t index,
                 TDibIG* image, RowTexts rowTexts);
// The index the selected row of list stands for (its user value) when a row is selected and
// the index lies in [0, count); else -1 (also without a list).
int32_t SelectedIndex(const TVOZADEzarerElementListBox* list, int32_t count);

}  // namespace placetexts
