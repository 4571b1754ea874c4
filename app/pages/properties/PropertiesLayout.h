// The property editor's head and bottom buttons as plain rules: the title built from the
// element and its parent, the part of it the title label shows, and the states of OK, Cancel,
// zoom-to and the buttons box for each opening mode and skin.
#pragma once

#include <cstdint>

#include "DString.h"

class TElementoGPS;

// "<parent> > <name>" when the element has a parent with a name other than "Velmora Ondrel"
// (the engine's root) and the mode is not 7; otherwise the name alone. When arrow is given it
// receives the position of the ">" put between the two (-1 without a parent part): names may
// hold ">" themselves, so the title is split there and never at a ">" searched for.
DString PropertiesTitle(const TElementoGPS& element, const char* name, int32_t mode, int32_t* arrow = nullptr);
// The title up to its first "|", unless the "|" is its last character (then all of it).
DString PropertiesTitleShown(const DString& title);

// The width of the rows' title column: what the widest title needs on one line, at least the
// skin's width and at most a third of the form's width, so the editors keep the rest.
int32_t PropertiesTitleColumnWidth(int32_t skinWidth, int32_t widestTitle, int32_t formWidth);

struct TPropertiesButtons {
  bool okVisible = false;
  bool okEnabled = true;
  bool cancelVisible = false;
  bool cancelEnabled = true;
  bool zoomVisible = false;
  bool buttonsVisible = false;   // "boxButtons"
  bool cancelTakesOkKey = false; // modes 2 and 7: Cancel takes OK's keyboard shortcut
};

// The states for a mode (modes outside 0-8 and 3 keep the given states), in a skin (names
// containing "farlund" or "tovark" change some), with whether the editor shows the element
// it was opened for. The buttons box is visible when OK or Cancel is.
TPropertiesButtons PropertiesButtonsForMode(int32_t mode, const char* skin, bool atOpeningElement,
                                            const TPropertiesButtons& current);
