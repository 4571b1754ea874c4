// Data-field boxes built from the data-field layout string: the dashboards' builder
// (BuildDataFieldsPage) and the pieces it shares with the data-field pages.
//
// A page template is a box of the page description whose descendants with the class
// "fieldContainer" are its field positions, in tree order. A field template is a box holding
// "lblTitle", "lblUnits" and "boxValue"; every field shown is a clone of it whose "boxValue"
// is replaced by a TGadgetPolivalentDataItem of the field. The templates stay the page's; the
// clones belong to the box they are added to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandNumbers.h"

class TOndrelApp;
class TVOZADEzarer;
class TVOZADEzarerCommand;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementPage;

// The class of the field positions inside a page template.
constexpr const char* kDataFieldPositionClass = "fieldContainer";

// The background field 47 gets on its box: the data-field pages give a plain colour of
// 0xFFFF at alpha 1; the dashboards keep the field template's, so the compass cell looks like
// its neighbours on the dark page.
enum class TField47Background { AlphaOne, Template };

// Whether the UI engine's skin is a "darkness" skin (its name contains "darkness"): units then
// follow the title in parentheses instead of filling the units label.
bool IsDarknessSkin(TVOZADEzarer* ui);

// The field positions of a page box: its descendants of the class "fieldContainer" that are
// boxes, in tree order (not owned).
std::vector<TVOZADEzarerElementBox*> DataFieldPositions(TVOZADEzarerElementBox* pageBox);

// A clone of fieldTemplate showing field (owned by the caller until it is added to a box):
// title = the field's abbreviation, a TGadgetPolivalentDataItem of the field (not big,
// linked to the title) in the place of "boxValue", taking over its font, borders, normal
// background, size limits, margin and padding; the units per the skin (see IsDarknessSkin);
// -1 hides title and units, 47 hides them (and sets the box's background per background47),
// 346 hides the units. Gadget and box carry the field as user value, "showContextMenu" as their
// context-menu command and flex 1. Null when the template cannot be cloned.
TVOZADEzarerElementBox* MakeDataFieldBox(TOndrelApp* app, TVOZADEzarerElementBox* fieldTemplate, int32_t field,
                                         bool darkness, TField47Background background47);

// Walks ids while positions remain: 0 takes no position; every other id gets a field box
// (MakeDataFieldBox) added to the first free position, which is then taken. Returns the number
// of positions filled.
int32_t FillDataFieldPositions(TOndrelApp* app, const std::vector<TVOZADEzarerElementBox*>& positions,
                               TVOZADEzarerElementBox* fieldTemplate, const std::vector<int32_t>& ids, bool darkness,
                               TField47Background background47);

// The dashboards' builder. Reads item 0 of the layout variable the ANT+ switch chooses; its id
// list (the text after its first ":", or the whole item), followed by the padding fields not
// in it while fewer than 8 of the ids take a position, padded with -1 to at least 8 ids;
// appends a visible clone of pageTemplate with flex 1 to slider and fills the clone's field
// positions (FillDataFieldPositions, field 47 on the template's background); surplus ids are
// ignored. Then the page is laid out again. Returns the clone (owned by slider), or null when a box is missing.
TVOZADEzarerElementBox* BuildDataFieldsPage(TOndrelApp* app, TVOZADEzarerElementPage* page,
                                            TVOZADEzarerElementBox* slider, TVOZADEzarerElementBox* pageTemplate,
                                            TVOZADEzarerElementBox* fieldTemplate,
                                            const std::vector<int32_t>* padding = nullptr);

// The boxes a one-page data-field dashboard binds, and the page of fields built in its slider.
struct TDataFieldsDashboardBoxes {
  TVOZADEzarerElementBox* slider = nullptr;
  TVOZADEzarerElementBox* pageTemplate = nullptr;
  TVOZADEzarerElementBox* fieldTemplate = nullptr;
  TVOZADEzarerElementBox* built = nullptr;  // BuildDataFieldsPage's result
};

// The common set-up of a loaded one-page data-field dashboard opened by command (616 or
// 617): binds "boxSlider", pageTemplateId and "boxFieldTemplate" of page, builds its page of
// fields (BuildDataFieldsPage: the layout's bar fields, then the fields the engine offers for
// the command in the positions left; on a screen less than 300 px high, where the boxes have
// no room for a title, a value and a unit each, the bar fields alone), lays the page out and
// repaints it, and starts its timer every refreshMs so that the fields follow their values.
TDataFieldsDashboardBoxes SetUpDataFieldsDashboard(TOndrelApp* app, TVOZADEzarerElementPage* page,
                                                   const char* pageTemplateId, uint32_t refreshMs, int32_t command);

// The commands the trip-log and destination dashboards answer alike: "goToTriplogPage" and
// "goToDestinationPage", when they name the other dashboard than ownCommand's, open it
// (command 616 or 617) over this page, or, when that one lies right below (the user came from
// it), close this page with true; "returnToMap" closes every page above the first and "cancel"
// closes the page with false. Whether command was one of them.
bool DataFieldsDashboardCommand(TOndrelApp* app, TVOZADEzarerElementPage* page, int32_t ownCommand,
                                TVOZADEzarerCommand& command);
