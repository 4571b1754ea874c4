// What many application tests share: the top page taken as its class, the map page, commands
// sent to a page or an element as a control or the keys raise them, and a list box's rows
// (their texts, the row of a text, a click on a row, a choice of a menu row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/search/PageMenuAddress.h"
#include "window/VOZADEzarerWinCE.h"

class TPageMap;
class TPageMenu;

// The top page as a T; null when the top page is of another class. A page that has closed
// but is still on the stack is returned.
template <class T>
T* Top(AppDriver& d) {
  return dynamic_cast<T*>(d.UI()->GetTopPage());
}

// The same, but null as well once that page has closed.
template <class T>
T* OpenTop(AppDriver& d) {
  T* page = Top<T>(d);
  return page && !page->closed ? page : nullptr;
}

// The map page framed in the main page; null while no program runs or before its main page
// exists.
TPageMap* MapPage(AppDriver& d);

// Leaves the focus mark out of the next frames, as a tap does (until the next key or page):
// for pictures that look at what a page draws of its own.
void HideFocusMark(AppDriver& d);

// Sends command name with argument to target's OnCommand as raised by sender (null: by no
// element, as the keys, the keyboard's keys and the engine raise theirs); whether the target
// handled it.
bool Send(TVOZADEzarerElement* target, const char* name, const char* argument = "",
          TVOZADEzarerElement* sender = nullptr);

// The same as raised by target itself (a page's own buttons and timers).
bool SendAsItself(TVOZADEzarerElement* target, const char* name, const char* argument = "");

// The texts of a list box's rows in order; none for a null list.
std::vector<std::string> RowTexts(const TVOZADEzarerElementListBox* list);

// The same joined by separator ("" for no rows).
std::string JoinedRowTexts(const TVOZADEzarerElementListBox* list, const char* separator);

// Whether a journal line says nothing was done: the dispatcher's echo of every command number,
// the engine's hooks that every tap and command pass through, the beat, questions (the engine
// read, nothing changed) and the background writers' copies of earlier changes.
bool JournalEcho(const std::string& line);

// The index of the first row whose text is text; -1 when none has it or the list is null.
int32_t RowWithText(const TVOZADEzarerElementListBox* list, const std::string& text);

// A click of button in the middle of a row where the list last laid it out.
void ClickRow(AppDriver& d, const TVOZADEzarerElementListBox* list, int32_t index,
              TOffscreenBackend::TMouseButton button = TOffscreenBackend::TMouseButton::Left);

// Selects a menu list's row and raises "menuItemClicked" on the top page, as a tap on it does.
void ChooseMenuRow(AppDriver& d, TVOZADEzarerElementListBox* list, int32_t row);

// Types keys on the top page through its key commands ("key<code>"), as the on-screen
// keyboard does.
void TypeKeys(AppDriver& d, const std::u16string& keys);

// Selects the address page's result row of that text and raises the list's command (on the
// top page); false when no row has it.
bool ChooseAddress(AppDriver& d, TPageMenuAddress* page, const std::string& text);

// Finds Kestrelhaven, Harbour Street, number 7 on the address page and takes it ("ok"): the
// guidance starts toward it. The place the page chose.
TGeoCode FindAddressAndOk(AppDriver& d);

// The engine's arrival notice as it asks for one: modeless, closing itself after 8 seconds.
void ShowArrivalNotice(AppDriver& d);

// Copies the files of an application-data folder (from) into to, its sub-folders too, as they
// stand now (a temporary a writer was filling included); the engine's log is left out.
void CopyAppDataFiles(const std::string& from, const std::string& to);

// The shown tile of command number on a menu page (the level and page it shows); null when
// none shows it.
TVOZADEzarerElement* MenuTile(TPageMenu* menu, int32_t command);
