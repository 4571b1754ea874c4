/*
 * Helpers for steps of an AppDriver run: they act on the live program through commands and
 * injected clicks, or read its lists and journal lines. RowWithText searches the copy that
 * RowTexts makes, and ChooseAddress selects the row it finds before raising the page's command.
 * ChooseMenuRow, TypeKeys and ChooseAddress send through the driver to whichever page is on top,
 * so the page meant must be there; Send addresses one element directly.
 */
#include "AppTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Command.h"
#include "engine/TestDriver.h"
#include "engine/Commands.h"
#include "pages/menus/PageMenu.h"
#include "pages/map/PageMain.h"

TPageMap* MapPage(AppDriver& d) {
  TPageMain* main = d.App() ? d.App()->MainPage() : nullptr;
  return main ? main->mapPage : nullptr;
}

void HideFocusMark(AppDriver& d) {
  d.UI()->focusMarkHidden = true;
  d.UI()->Invalidate(0);
}

// The command lives only for this call; handled is read after OnCommand returns, so it shows what
// the target did with it at once.
bool Send(TVOZADEzarerElement* target, const char* name, const char* argument, TVOZADEzarerElement* sender) {
  TVOZADEzarerCommand command(sender, name);
  command.argument = argument;
  target->OnCommand(command);
  return command.handled;
}

bool SendAsItself(TVOZADEzarerElement* target, const char* name, const char* argument) {
  return Send(target, name, argument, target);
}

std::vector<std::string> RowTexts(const TVOZADEzarerElementListBox* list) {
  std::vector<std::string> texts;
  // The list is tested before its items are touched, so a null list gives no texts.
  for (int32_t i = 0; list && i < list->items.Count(); i++) texts.push_back(list->items.At(i)->text.c_str());
  return texts;
}

std::string JoinedRowTexts(const TVOZADEzarerElementListBox* list, const char* separator) {
  const std::vector<std::string> texts = RowTexts(list);
  std::string joined;
  // The separator goes before every row but the first: rows A and B with "|" give "A|B".
  for (size_t i = 0; i < texts.size(); i++) joined += (i ? separator : "") + texts[i];
  return joined;
}

bool JournalEcho(const std::string& line) {
  // These are prefixes, so a short one covers a whole family: "call Get" also matches a line that
  // starts with "call GetX". A new entry hides every line that begins with it from tests that
  // filter with this function.
  static const char* const echoes[] = {"app ExecuteCommand", "call WakeUpClick", "call PreCommandLog",
                                       "app AppTimerBeat",   "call Comprobar_Alarmas", "call OnTimerBeat",
                                       "call Get",           "call Coords_a_Geocode",  "callback Invalidate",
                                       "viewer: map drawn",  "viewer: map from a kept render",
                                       // The background writers' copies of what changed before: they
                                       // land whenever the writer gets to them, not for the action seen.
                                       "settings file ",     "recording file ",        "unsaved data file ",
                                       "trip file "};
  for (const char* echo : echoes)
    if (line.rfind(echo, 0) == 0) return true;
  return false;
}

// The whole text must be equal, not just a part of it; of several equal rows the first is taken.
int32_t RowWithText(const TVOZADEzarerElementListBox* list, const std::string& text) {
  const std::vector<std::string> texts = RowTexts(list);
  for (size_t i = 0; i < texts.size(); i++)
    if (texts[i] == text) return static_cast<int32_t>(i);
  return -1;
}

void ClickRow(AppDriver& d, const TVOZADEzarerElementListBox* list, int32_t index,
              TOffscreenBackend::TMouseButton button) {
  // The middle is the mean of entries 0 and 2 across and 1 and 3 down: 10, 20, 110, 60 gives a
  // click at 60, 40. The index is not checked here and must be a row of the list.
  const int32_t* cell = list->items.At(index)->cellRect;
  d.Offscreen()->InjectClick((cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2, button);
}

void ChooseMenuRow(AppDriver& d, TVOZADEzarerElementListBox* list, int32_t row) {
  // The command carries no row, so the selection has to be set before it is raised.
  list->selectedIndex = row;
  d.Command("menuItemClicked");
}

void TypeKeys(AppDriver& d, const std::u16string& keys) {
  // The code is the decimal UTF-16 value: "7" is sent as "key55". Each key goes to the page on top
  // at that moment.
  for (char16_t c : keys) d.Command(("key" + std::to_string(static_cast<int>(c))).c_str());
}

bool ChooseAddress(AppDriver& d, TPageMenuAddress* page, const std::string& text) {
  const int32_t row = RowWithText(page->ltbResult, text);
  // Without a match nothing is selected and no command is sent, so the page stays as it was.
  if (row < 0) return false;
  page->ltbResult->selectedIndex = row;
  d.Command("resultListElementSelected");
  return true;
}

TGeoCode FindAddressAndOk(AppDriver& d) {
  auto* page = new TPageMenuAddress(d.App(), "", 0);
  // Goes with the delete below: this function, as the opener, frees the page itself.
  page->openerOwned = true;
  d.UI()->ShowPage(page);
  // The order matters: the town is chosen first, then the street, then the number is typed. A
  // failed choice is reported by EXPECT_TRUE, but the sequence goes on.
  TypeKeys(d, u"KESTREL");
  EXPECT_TRUE(ChooseAddress(d, page, "Harbour (Kestrelhaven, Westmark)"));
  TypeKeys(d, u"HARB");
  EXPECT_TRUE(ChooseAddress(d, page, "Harbour Street"));
  TypeKeys(d, u"7");
  d.Command("ok");
  // Copied before the page that holds it is deleted.
  const TGeoCode place = page->place;
  // If "ok" left the page on top, it is closed here first, so that it is not deleted while still
  // the top page.
  if (d.UI()->GetTopPage() == page) d.UI()->ClosePage(page, false);
  delete page;
  return place;
}

void ShowArrivalNotice(AppDriver& d) {
  TArgsCallback a;
  a.texto1 = "You have arrived at The Salted Gull.";
  a.entero1 = 0x1000;
  a.entero2 = 8;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::MessageBox, a);
}

TVOZADEzarerElement* MenuTile(TPageMenu* menu, int32_t command) {
  VectorP<TVOZADEzarerElement> all(5, 5, false);
  menu->CollectDescendants(all, false);
  TVOZADEzarerElement* found = nullptr;
  for (int32_t i = 0; i < all.Count() && !found; i++) {
    TVOZADEzarerElement* e = all.At(i);
    // The tag is read as a TItemComanda only for elements that raise "menuItemClicked", and a zero
    // tag is ruled out before it is dereferenced. Hidden tiles are passed over.
    if (e->onCommand == "menuItemClicked" && e->tagValue && e->IsShown() &&
        reinterpret_cast<TItemComanda*>(e->tagValue)->comanda == command)
      found = e;
  }
  all.Clear(false);
  return found;
}

void CopyAppDataFiles(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    // Keeps the path below from: a file sub/a.dat lands in to as sub/a.dat.
    const fs::path target = fs::path(to) / fs::relative(entry.path(), from);
    // The iterator reaches a folder before its contents, so the target folder exists by the time
    // its files are copied. Files already in to are overwritten, and those with no counterpart in
    // from remain.
    if (entry.is_directory())
      fs::create_directories(target);
    else if (entry.is_regular_file() && entry.path().filename() != "engine.log")
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
  }
}
