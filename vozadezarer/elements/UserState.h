// What the user did on a page, kept while the page is rebuilt.
//
// A page is rebuilt (its description loaded again) when the window's size, the language, the
// theme, night mode or the on-road look change. The page object stays; its elements are made
// anew. What the user set on the old elements (a text typed, a box ticked, a row chosen, a
// position scrolled to, the focus) is written down before they go and given to the new
// element of the same place afterwards.
//
// A place is the element's path inside its page: the ids (or, for an element without an id of
// its own, the tag) of the element and of every box above it, each with its count among the
// earlier siblings of the same name, so that a rebuild from the same description finds the
// same place again whatever size and scale the new elements have.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DString.h"

class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

// What the user set on one element: numbers and texts that the element writes and reads back
// in its own order, and where it is scrolled. rows helps a list find its rows again (their
// texts); it is not part of what the user set.
struct TVOZADEzarerUserState {
  std::vector<int32_t> numbers;
  std::vector<DString> texts;
  // Where the element is scrolled, in the element's own terms (the first row or child in view,
  // the part of it scrolled past...): one place, carried over whole or not at all, never
  // mixed with the numbers of another place.
  std::vector<int32_t> scroll;
  std::vector<DString> rows;
  float scale = 1.0f;  // the skin scale the element was laid out at when written

  // The number (text) at index; fallback (empty) when there is none.
  int32_t Number(size_t index, int32_t fallback = 0) const {
    return index < numbers.size() ? numbers[index] : fallback;
  }
  // The scroll number at index; fallback when there is none.
  int32_t Scroll(size_t index, int32_t fallback = 0) const { return index < scroll.size() ? scroll[index] : fallback; }
  DString Text(size_t index) const { return index < texts.size() ? texts[index] : DString(); }
  // Whether two records hold the same user state (rows and scale are not compared).
  bool Same(const TVOZADEzarerUserState& other) const;
};

// The user state of a whole page: every element's record by its place, and the places of the
// focused, pressed and hover elements.
class TVOZADEzarerPageUserState {
 public:
  // Writes down what every element of page holds. With built (the state the page built by
  // itself), only the elements the user changed since are kept: one left as the page built it
  // is built again from what the page knows now (a setting changed meanwhile shows its new
  // value).
  void Take(TVOZADEzarerElementPage& page, const TVOZADEzarerPageUserState* built);
  // Adds the state of every element of page whose place has no record yet.
  void TakeMissing(TVOZADEzarerElementPage& page);
  // Gives every element of page whose place has a record its state back (laidOut: the pass
  // after the page's new layout, for what depends on the places of the elements). With built,
  // the state each element had before it took the user's is written there first (unless a
  // record of its place is there already). Returns the number of elements that took their
  // state.
  int32_t Give(TVOZADEzarerElementPage& page, bool laidOut, TVOZADEzarerPageUserState* built = nullptr) const;
  // The element at place in page; null when none is there.
  static TVOZADEzarerElement* Find(TVOZADEzarerElementPage& page, const std::string& place);

  std::map<std::string, TVOZADEzarerUserState> elements;
  // For a record Take kept because the user changed it: the state the page had built there.
  // Give then carries over only the parts the user changed (a row chosen) and leaves the rest
  // as the page builds it now (the ticks that show a setting the rebuild's cause changed).
  std::map<std::string, TVOZADEzarerUserState> builtBefore;
  std::string focus;    // empty: nothing had the focus
  std::string pressed;  // the element the pointer is down on
  std::string hover;    // the element under the pointer

  // A popup of the page's own that was open on a row of one of its lists (a row's commands,
  // opened by a tap, a long press or the menu key on the row): the rebuild opens it again on
  // the same row, as the user asked for it, wherever the row lies then.
  struct TRowPopup {
    std::string popup;         // the popup's place
    std::string list;          // the list's place
    DString row;               // the row's text
    int32_t index = -1;        // the row's index, and the list's rows, when the popup opened
    int32_t rows = 0;
    float across = 0.5f;       // where the popup stood on the row: shares of its width and height
    float down = 0.5f;
    std::string entry;         // the popup's element that had the focus (empty: none)
  };
  std::vector<TRowPopup> rowPopups;
  // Opens the popups of rowPopups again on the page laid out anew: the row is chosen again
  // and the page asked for its context menu there, as the menu key asks; the focus goes back
  // to the entry that had it. A row no longer listed leaves its popup closed. Returns how
  // many opened.
  int32_t ReopenRowPopups(TVOZADEzarerElementPage& page) const;

 private:
  // Writes rowPopups from the page's open popups.
  void TakeRowPopups(TVOZADEzarerElementPage& page);
};

// The place of element inside its page (see above); empty for the page itself or for an
// element outside any page.
std::string VOZADEzarerElementPlace(TVOZADEzarerElement* element);
