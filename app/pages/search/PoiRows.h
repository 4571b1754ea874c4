// What the point-of-interest pages share: the rows of found places, the distance and count
// texts, the selection after a search, and how a chosen place is handed on by search mode.
//
// Search modes: 0 show the place on the map and close; 1 answer the engine's place request
// and close; 2 close and let the opener read the place; 3 select the place on the main map
// viewer, run command 157 and stay open; 4 as 0 (the category page's list of numbers).
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementListBox.h"
#include "engine/places/GeoCode.h"

class TElementoGPS;
class TOndrelApp;
class TEngineAnswer;
class TVOZADEzarer;
class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

namespace poirows {

// The distance in a suitable unit with its symbol ("850 m", "1.2 km").
DString DistanceText(double metres);
// "<distance>, <detail>": each part only when present (distance shown when above
// minDistance), the separator only between two parts.
DString Description(const TGeoCode& place, double minDistance);
// The places found around a reference as a list of nearby places: each place once (a place
// found twice, same name and point, keeps its first entry), the distances measured from
// reference (the point the list is about and the engine searched around, which is no longer
// where the car is once it moved on; none: the engine's distances stay) and the nearest first
// (places without a distance last, in their order).
void NearestFirst(VectorP<TGeoCode>& found, const TPuntoCoord& reference);
// A place that stands for further results ("..." as its name or city).
bool IsPlaceholder(const TGeoCode& place);
// Appends one row for place (owned by the caller's found list): the text, the description,
// the place's symbol from the page's bitmaps and the place as the row's owner data.
void AddRow(TVOZADEzarerElementPage& page, TVOZADEzarerElementListBox* list, TGeoCode* place, const DString& text,
            const DString& description);
// Empties the list (no selection, scrolled to the top) and the found places.
void Clear(TVOZADEzarerElementListBox* list, VectorP<TGeoCode>& found);
// With rows: row 0 selected, scrolled into view and focused; without: no selection and the
// focus on cancel.
void SelectFirst(TVOZADEzarerElementPage& page, TVOZADEzarerElementListBox* list, TVOZADEzarerElement* cancel);
// The place of the selected row, null without a selection.
TGeoCode* Selected(TVOZADEzarerElementListBox* list);
// Hands the chosen place on by search mode (see above); closes the page with true except in
// mode 3. Mode 1 answers the engine through answer (once).
void Finish(TOndrelApp* app, TVOZADEzarerElementPage& page, int32_t searchMode, TGeoCode& place,
            TEngineAnswer& answer);
// Cancelling: mode 1 answers the engine "not accepted" (once); every mode closes with false.
void Cancel(TOndrelApp* app, TVOZADEzarerElementPage& page, int32_t searchMode, TEngineAnswer& answer);
// The number of UTF-8 characters of a text.
int32_t CharacterCount(const DString& text);
// The root of the category tree the engine gives for the search kind and text: the first
// element it answers, null when none. elements is the list the engine fills; it is left empty
// (the elements stay the engine's).
TElementoGPS* CategoryRoot(TOndrelApp* app, int32_t kind, const DString& text, VectorP<TElementoGPS>& elements);

}  // namespace poirows
