// Small helpers of the application tests of engine requests, commands and broadcasts.
#pragma once

#include <cstdio>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "AppDriver.h"
#include "OndrelApp.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"
#include "pages/dialogs/PageAlert.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/viewers/PageImageViewer.h"
#include "pages/viewers/PageTextViewer.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/menus/PageListas.h"
#include "pages/viewers/PageAttachmentViewer.h"
#include "pages/device/PageBlocker.h"
#include "pages/account/PageChat.h"
#include "pages/datafields/PageControl3.h"
#include "pages/account/PageCredentials.h"
#include "pages/datafields/PageDestination3.h"
#include "pages/device/PageDevice.h"
#include "pages/account/PageLoginPasswordInputBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/device/PageSatellites.h"
#include "pages/device/PageStatus.h"
#include "pages/device/PageTrackGraph.h"
#include "pages/device/PageUIEngineStatus.h"
#include "pages/viewers/PageWeather.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuHistoric.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/places/PageMenuMyDestinationsManager.h"
#include "pages/places/PageMenuMyDestinationsManagerNew.h"
#include "pages/datafields/PagePolivalentData.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/datafields/PagePolivalentDataSelectorField.h"
#include "pages/places/PageRouteSimulator.h"
#include "pages/datafields/PageTriplog3.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/menus/PageMenu.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISBdQuorv.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/menus/PageToolsMenu.h"
#include "window/VOZADEzarerWinCE.h"

// The argument texts of DescribePage: a text in quotes, a pointer as "%p" or "null".
inline std::string QuotedText(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }
// The result follows the address the object has in this run, so an expected text for a page that
// holds a pointer must be built by passing the same object through here, not written as a literal.
inline std::string PointerText(const void* pointer) {
  // What "%p" prints for a null pointer is up to the C library, so null gets a fixed word that a
  // test can spell out.
  if (!pointer) return "null";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%p", pointer);
  return buffer;
}

// A bare page of the tests: no description of its own, a class name and arguments to describe
// it by ("TClass(arg1, arg2)"), and it closes with 1 on "ok" and 0 on "cancel".
class TTestPage : public TVOZADEzarerElementPage {
 public:
  // app_ is used at once to reach its UI for the base page, so it must not be null; className_
  // must not be null either, as a std::string is built from it.
  TTestPage(TOndrelApp* app_, const char* className_, std::vector<std::string> arguments_)
      : TVOZADEzarerElementPage(app_->UI(), "pageTest"), app(app_), className(className_),
        arguments(std::move(arguments_)) {}
  // "ok" and "cancel" leave handled as it came in; any other command is marked as not handled
  // here.
  void OnCommand(TVOZADEzarerCommand& command) override {
    if (command.name == "ok") {
      ClosePage(true);
    } else if (command.name == "cancel") {
      ClosePage(false);
    } else {
      command.handled = false;
    }
  }
  // Joins the arguments as they are, without adding quotes, so a text argument must already carry
  // its own. Class "TPageX" with the arguments "1" and "null" gives "TPageX(1, null)"; with no
  // arguments it gives "TPageX()".
  std::string Describe() const {
    std::string text = className + "(";
    // The separator goes before every argument but the first, so none is left hanging at the end.
    for (size_t i = 0; i < arguments.size(); i++) text += (i ? ", " : "") + arguments[i];
    return text + ")";
  }
  // Kept without ownership: the page never deletes it.
  TOndrelApp* app;
  std::string className;
  // Texts in their final printed form, in the order the constructor would take them.
  std::vector<std::string> arguments;
};

// A page that records the commands it receives ("name|argument|secondValue|object") and asks
// for a paint while it handles a data change.
class TRecorderPage : public TTestPage {
 public:
  // Being openerOwned, the page is not deleted when DropTop closes it. The test that made it keeps
  // it, can read received afterwards and must free it itself.
  TRecorderPage(TOndrelApp* app, const char* pageId) : TTestPage(app, "TRecorderPage", {}), name(pageId) {
    id = pageId;
    openerOwned = true;
  }
  void Create(TVOZADEzarer* e, TVOZADEzarerElementPage* p, TVOZADEzarerElement* parent, TVOZADEzarerXml* node,
              TFicheroUMB* stream) override {
    TTestPage::Create(e, p, parent, node, stream);
    // Set again after the base Create has run, so whatever that does to id, the page ends up with
    // the one the test chose.
    id = name.c_str();
  }
  // Replaces the handler of TTestPage without calling it, so "ok" and "cancel" are recorded like
  // other commands and do not close this page.
  void OnCommand(TVOZADEzarerCommand& command) override {
    // Leaves before anything is recorded or handled is touched, so a test's expected list does not
    // have to begin with the page's own loading.
    if (command.name == "load") return;
    // The object is noted as present or absent, not by address, which keeps the line the same from
    // run to run. A command "x" with argument "a", second value 3 and no object is recorded as
    // "x|a|3|null".
    received.push_back(std::string(command.name.c_str()) + "|" + command.argument.c_str() + "|" +
                       std::to_string(command.secondValue) + "|" + (command.object ? "object" : "null"));
    if (command.name == "zarnEngine_datosModificados" && engine) {
      // Overwritten at each data change, so it tells about the latest one: true if that command
      // came while the engine was broadcasting, in which case the paint was asked for too.
      paintAskedDuringBroadcast = engine->broadcasting;
      if (engine->broadcasting) engine->paintAsked = true;
    }
    // Written in both directions: a test that clears handles makes the command go back as not
    // handled, even if it arrived marked otherwise.
    command.handled = handles;
  }
  // The page's own copy of the id, needed because Create sets id again later, when the caller's
  // pageId text may be gone.
  std::string name;
  std::vector<std::string> received;
  bool handles = true;
  bool paintAskedDuringBroadcast = false;
};

// The class and the recorded constructor arguments of a page ("TClass(args)"), or the class
// alone for a page that records none.
inline std::string DescribePage(TVOZADEzarerElementPage* top) {
  // The first cast that matches decides the text, and a cast also matches derived classes. A new
  // class derived from one already listed must therefore be tested before its base, or inside the
  // base's branch, or it is described as the base.
  if (!top) return "none";
  // Also catches TRecorderPage, which has no arguments and so reads "TRecorderPage()".
  if (auto* placeholder = dynamic_cast<TTestPage*>(top)) return placeholder->Describe();
  if (dynamic_cast<TPageBatteryLow*>(top)) return "TPageBatteryLow()";
  if (dynamic_cast<TPageShutdown*>(top)) return "TPageShutdown()";
  if (auto* blocker = dynamic_cast<TPageBlocker*>(top))
    return "TPageBlocker(" + std::to_string(blocker->mode) + ", " + QuotedText(blocker->lockText.c_str()) + ", " +
           QuotedText(blocker->noticeText.c_str()) + ", " + QuotedText(blocker->unlockText.c_str()) + ", " +
           QuotedText(blocker->fourthText.c_str()) + ")";
  if (auto* data = dynamic_cast<TPagePolivalentData*>(top))
    return std::string("TPagePolivalentData(") + (data->openAtFirstPage ? "true" : "false") + ", " +
           (data->openAtLastPage ? "true" : "false") + ")";
  if (dynamic_cast<TPageTriplog3*>(top)) return "TPageTriplog3()";
  if (dynamic_cast<TPageControl3*>(top)) return "TPageControl3()";
  if (dynamic_cast<TPageDestination3*>(top)) return "TPageDestination3()";
  if (dynamic_cast<TPageStatus*>(top)) return "TPageStatus()";
  // The name comes from the object's real type, so a page derived from TPageMenu shows its own
  // class name with the start entry.
  if (auto* menu = dynamic_cast<TPageMenu*>(top))
    return DemangledName(typeid(*top)) + "(" + std::to_string(menu->startEntry) + ")";
  if (auto* lists = dynamic_cast<TPageListas*>(top))
    return "TPageListas(" + PointerText(lists->listElement) + ", " + std::to_string(lists->menuKind) + ", " +
           std::to_string(lists->listFlags) + ")";
  if (auto* properties = dynamic_cast<TPageProperties3*>(top))
    return "TPageProperties3(" + PointerText(properties->element) + ", " + std::to_string(properties->mode) + ")";
  if (auto* tools = dynamic_cast<TPageToolsMenu*>(top))
    return "TPageToolsMenu(" + PointerText(tools->element) + ", " + std::to_string(tools->toolsFlags) + ")";
  if (auto* tree = dynamic_cast<TPageArbolDeDatos*>(top)) {
    // Keeps a missing filter apart from an empty one: no filter gives "null", a filter without
    // entries gives "{}", and one with 2 and 5 gives "{2, 5}".
    std::string kinds = tree->hasTypeFilter ? "{" : "null";
    for (size_t i = 0; tree->hasTypeFilter && i < tree->typeFilter.size(); i++)
      kinds += (i ? ", " : "") + std::to_string(tree->typeFilter[i]);
    if (tree->hasTypeFilter) kinds += "}";
    return "TPageArbolDeDatos(" + PointerText(tree->root) + ", " + std::to_string(tree->mode) + ", " + kinds +
           ", " + std::to_string(tree->pickOnly) + ", \"" + tree->title.c_str() + "\", " + std::to_string(tree->rootRow) +
           ")";
  }
  if (auto* address = dynamic_cast<TPageMenuAddress*>(top))
    return "TPageMenuAddress(\"" + std::string(address->title.c_str()) + "\", " + std::to_string(address->searchMode) + ")";
  if (auto* graph = dynamic_cast<TPageTrackGraph*>(top)) return "TPageTrackGraph(" + PointerText(graph->element) + ")";
  if (dynamic_cast<TPageSatellites*>(top)) return "TPageSatellites()";
  if (auto* save = dynamic_cast<TPageInputSaveFiles*>(top)) return "TPageInputSaveFiles(" + std::to_string(save->mode) + ")";
  if (auto* alert = dynamic_cast<TPageAlertPopup*>(top))
    return "TPageAlertPopup(\"" + std::string(alert->title.c_str()) + "\", \"" + alert->value.c_str() + "\", \"" +
           alert->unit.c_str() + "\", " + std::to_string(alert->kind) + ")";
  if (auto* text = dynamic_cast<TPageTextViewer*>(top))
    return "TPageTextViewer(\"" + std::string(text->title.c_str()) + "\", \"" + text->text.c_str() + "\", " +
           (text->signpost ? "true" : "false") + ")";
  if (auto* chooser = dynamic_cast<TPageChooseLocation*>(top))
    return "TPageChooseLocation(" + QuotedText(chooser->title.c_str()) + ", " + std::to_string(chooser->answerMode) +
           ", " + std::to_string(chooser->shortList) + ")";
  if (auto* map = dynamic_cast<TPageMenuChooseWithMap*>(top))
    return "TPageMenuChooseWithMap(" + QuotedText(map->title.c_str()) + ", " + std::to_string(map->mode) + ")";
  if (auto* history = dynamic_cast<TPageMenuHistoric*>(top))
    return "TPageMenuHistoric(" + std::to_string(history->mode) + ")";
  if (auto* saved = dynamic_cast<TPageMenuMyDestinations*>(top))
    return "TPageMenuMyDestinations(" + std::to_string(saved->mode) + ")";
  if (auto* manager = dynamic_cast<TPageMenuMyDestinationsManager*>(top))
    return "TPageMenuMyDestinationsManager(" + std::to_string(manager->mode) + ")";
  // Of the place, just its kind is shown; two pages for different places of one kind read the
  // same.
  if (auto* naming = dynamic_cast<TPageMenuMyDestinationsManagerNew*>(top))
    return "TPageMenuMyDestinationsManagerNew(place kind " + std::to_string(naming->place.tipo) + ", " +
           std::to_string(naming->mode) + ")";
  if (auto* itinerary = dynamic_cast<TPageMenuItinerary*>(top))
    return "TPageMenuItinerary(list " + std::to_string(itinerary->listKind) + ")";
  if (dynamic_cast<TPageRouteSimulator*>(top)) return "TPageRouteSimulator()";
  if (auto* bearing = dynamic_cast<TPageMenuGotoByCourseAndDistance*>(top))
    return "TPageMenuGotoByCourseAndDistance(" + std::to_string(bearing->mode) + ")";
  if (auto* pois = dynamic_cast<TPageMenuPOIS*>(top))
    return "TPageMenuPOIS(" + QuotedText(pois->title.c_str()) + ", " + std::to_string(pois->searchMode) + ", " +
           QuotedText(pois->categoryText.c_str()) + ", " + QuotedText(pois->categoryList.c_str()) + ")";
  // One cast serves both classes, as they share the three fields printed; the inner cast then
  // picks the more derived name.
  if (auto* byName = dynamic_cast<TPageMenuPOISByName*>(top))
    return std::string(dynamic_cast<TPageMenuPOISBdQuorv*>(top) ? "TPageMenuPOISBdQuorv(" : "TPageMenuPOISByName(") +
           QuotedText(byName->title.c_str()) + ", " + std::to_string(byName->searchMode) + ", " +
           QuotedText(byName->source.c_str()) + ")";
  if (auto* image = dynamic_cast<TPageImageViewer*>(top))
    return "TPageImageViewer(\"" + std::string(image->file.c_str()) + "\", \"" + image->title.c_str() + "\")";
  // Three forms: a page use shows the index of the page, a bar target shows the fixed words
  // "single bar", and any other target shows the name of its setting, or empty quotes when it has
  // none.
  if (auto* editor = dynamic_cast<TPagePolivalentDataSelector*>(top)) {
    if (editor->pageUse) return "TPagePolivalentDataSelector(page " + std::to_string(editor->targetPageIndex) + ")";
    const TstringConfig* setting = editor->target.Text();
    if (editor->target.Bar()) return "TPagePolivalentDataSelector(single bar)";
    return std::string("TPagePolivalentDataSelector(single \"") + (setting ? setting->Nombre().c_str() : "") + "\")";
  }
  if (auto* chooser = dynamic_cast<TPagePolivalentDataSelectorField*>(top))
    return "TPagePolivalentDataSelectorField(" + std::to_string(chooser->positionCode) + ", " +
           std::to_string(chooser->fieldNumber) + ")";
  if (auto* chat = dynamic_cast<TPageChat*>(top))
    return "TPageChat(" + PointerText(chat->element) + ", " + QuotedText(chat->title.c_str()) + ")";
  if (auto* login = dynamic_cast<TPageLoginPasswordInputBox*>(top))
    return "TPageLoginPasswordInputBox(" + QuotedText(login->parameter.c_str()) + ")";
  // Compared by exact name, unlike the casts above: a class derived from one of these does not
  // match and comes out without parentheses.
  const std::string name = DemangledName(typeid(*top));
  if (name == "TPageAttachmentViewer" || name == "TPageWeather" || name == "TPageUIEngineStatus" ||
      name == "TPageChooseLanguage" || name == "TPageKeysSelector" || name == "TPageCredentials")
    return name + "()";
  // A name without parentheses tells the reader that this page's arguments are not described, as
  // opposed to "()" for a page that has none.
  return DemangledName(typeid(*top));
}

// The same of the top page.
inline std::string TopPage(AppDriver& d) { return DescribePage(d.UI()->GetTopPage()); }

// The page right above the bottom one (what a request or a command opened, whatever pickers
// that page opened over itself at once).
inline std::string OpenedPage(AppDriver& d) {
  // Index 0 is the bottom page, so index 1 is the first one opened over it. When nothing was
  // opened the result describes the page that was already there, which a test sees as an unchanged
  // text.
  return d.UI()->pages.Count() > 1 ? DescribePage(d.UI()->pages.At(1)) : DescribePage(d.UI()->GetTopPage());
}

// Sets the state the engine reports for command n: its kind (0 plain, 1 on/off...), whether it
// is on, shown and enabled.
inline void SetCommandState(AppDriver& d, int32_t n, int32_t kind, int32_t on, bool shown = true,
                            bool enabled = true) {
  // Fields not set below keep what a new TEstadoComanda holds, and the filled state is then passed
  // to the engine's table under n.
  TEstadoComanda state;
  state.tipo = kind;
  state.activo = on;
  state.visible = shown;
  state.habilitado = enabled;
  d.App()->Engine().TablaEstados().Set(n, "", state);
}

// Removes the top page at once (deleted unless its opener owns it).
inline void DropTop(AppDriver& d) {
  TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
  // The bottom page is never closed here, so the program keeps a page to show. The second argument
  // asks for deletion: a recorder page passes false, an ordinary page true.
  if (top && d.UI()->pages.Count() > 1) d.UI()->ClosePage(top, !top->openerOwned);
}

// Removes every page above the bottom one at once, the top first.
inline void DropAll(AppDriver& d) {
  while (d.UI()->pages.Count() > 1) {
    // Three pages go to two, then to one, and the loop ends. If a close leaves the count as it
    // was, the loop stops instead of running forever, so pages may remain above the bottom one.
    const int32_t before = d.UI()->pages.Count();
    DropTop(d);
    if (d.UI()->pages.Count() == before) break;
  }
}

// Marks the first element of the engine's data as changed, so that the save page has
// something to offer and stays open.
inline TElementoGPS* MarkFirstElementModified(AppDriver& d) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  // The mark goes on the root's first child, not on the root itself. A null result means there was
  // no such element and nothing was marked, so a test should check it before relying on the save
  // page.
  TElementoGPS* first = root ? root->Hijo(0) : nullptr;
  if (first) first->SetModificado(true);
  return first;
}
