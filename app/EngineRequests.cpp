// The engine's requests: trampolines, the request slots of TOndrelApp and the host-hook rules
// that belong to them.
#include "EngineRequests.h"

#include <strings.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DibIGformat.h"
#include "EngineCalls.h"
#include "OndrelApp.h"
#include "Services.h"
#include "SysUtils.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "engine/Journal.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/map/PageShowInMap.h"
#include "pages/dialogs/PageAlert.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/viewers/PageAttachmentViewer.h"
#include "pages/device/PageBlocker.h"
#include "pages/account/PageChat.h"
#include "pages/files/PageFileOpen.h"
#include "pages/viewers/PageImageViewer.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageInputComboBox.h"
#include "pages/dialogs/PageInputOptionsBox.h"
#include "pages/menus/PageListas.h"
#include "pages/device/PageLoading.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/device/PageSatellites.h"
#include "pages/viewers/PageTextViewer.h"
#include "pages/dialogs/PageTimeInputBox.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISBdQuorv.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/menus/PageToolsMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

// Reverses the conversion made at installation, where a TOndrelApp pointer is passed as the user
// value. The static_cast is valid only for a pointer that started as exactly that type, so
// callbacks have to be registered with the application object itself and not with some other
// class.
TOndrelApp* App(void* user) { return static_cast<TOndrelApp*>(user); }
using E = TVelmoraEngineInterface::EPeticion;

// Work handed to the user-interface thread; dropped when the application is gone by then.
class TAppWork : public TBasePostExecute {
 public:
  // The work is moved in and run later with the application as its argument. Anything it needs
  // must be captured by value, because the function that queued it has usually returned by the
  // time Execute runs.
  TAppWork(TOndrelApp* app, std::function<void(TOndrelApp*)> work) : app_(app), work_(std::move(work)) {}
  void Execute() override {
    // The stored pointer is compared with the running application before it is followed, so a work
    // item that outlives its application ends here without touching freed memory. The order of the
    // two tests matters: UI() may be called only once the comparison has succeeded.
    if (TOndrelApp::running == app_ && app_->UI()) work_(app_);
  }

 private:
  TOndrelApp* app_;
  std::function<void(TOndrelApp*)> work_;
};

// Before the user interface exists there is no interface thread to ask about, so the main thread
// stands in for it. Requests that arrive during start-up are therefore judged by the main-thread
// test.
bool OnUIThread(TOndrelApp* app) {
  return app->UI() ? app->UI()->InUIThread() : TThreadUMB::InMainThreadNow();
}

// The "verify" check: true on the user-interface thread. Elsewhere the call is logged and its
// work handed to the user-interface thread; the caller then answers 0.
bool Verify(TOndrelApp* app, const char* request, std::function<void(TOndrelApp*)> work) {
  // The decision below rests on OnUIThread and not on this call, whose result is not used. When
  // Verify returns true the work parameter is simply discarded, so the caller must do the job
  // itself; when it returns false the caller must not, or the request would run twice.
  TThreadUMB::VerifyInMainThreadNow();
  if (OnUIThread(app)) return true;
  DString line("Engine request ");
  line << request << " called off the user-interface thread: handed to it";
  app->Engine().Log(line.c_str(), true);
  TBasePostExecute::Post(new TAppWork(app, std::move(work)));
  return false;
}

// Building a std::string from a null pointer is undefined, so null becomes an empty string. The
// trampolines take these copies before Verify because the engine's buffers need not last until the
// queued work runs. As a result, handed-over work sees an empty text where a direct call may still
// see null.
std::string Copy(const char* text) { return text ? text : ""; }

// Whether the user types on this element or one inside it: a keyboard shown there.
bool EngineRequestsHoldsKeyboard(TVOZADEzarerElement* element) {
  // A hidden element ends the search for its whole branch, so a keyboard that is itself visible
  // but lies inside a hidden box does not count. The recursion goes through box children depth
  // first and stops at the first keyboard found.
  if (!element || !element->visible) return false;
  if (dynamic_cast<TVOZADEzarerElementKeyboardBox*>(element)) return true;
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element))
    for (int32_t i = 0; i < box->childElements.Count(); i++)
      if (EngineRequestsHoldsKeyboard(box->childElements.At(i))) return true;
  return false;
}

// Whether the user is typing on the top page: a text box has its focus, or it shows a keyboard.
bool EngineRequestsTyping(TVOZADEzarer* ui) {
  // Only the top page matters, since focus left behind on a covered page does not mean the user is
  // typing there. No interface, an empty stack or a top page already closed all count as not
  // typing. With no focused element the cast yields null and the keyboard search decides.
  TVOZADEzarerElementPage* top = ui ? ui->GetTopPage() : nullptr;
  if (!top || top->closed) return false;
  if (dynamic_cast<TVOZADEzarerElementTextBox*>(top->focusedElement)) return true;
  return EngineRequestsHoldsKeyboard(top);
}

// The pages of the stack, bottom first, as they are now (handlers may change the stack).
std::vector<TVOZADEzarerElementPage*> StackCopy(TVOZADEzarer* ui) {
  // The copy holds plain pointers and owns no pages. It fixes which pages a loop visits and in
  // what order, so closing or opening a page inside the loop does not shift the indexes; pages
  // opened meanwhile are not visited.
  std::vector<TVOZADEzarerElementPage*> copy;
  for (int32_t i = 0; i < ui->pages.Count(); i++) copy.push_back(ui->pages.At(i));
  return copy;
}

void SendToAllPages(TVOZADEzarer* ui, const char* name) {
  const std::vector<TVOZADEzarerElementPage*> pages = StackCopy(ui);
  for (size_t i = 0; i < pages.size(); i++) {
    // A new command is built for each page, so whatever one handler changes in its command does
    // not reach the next page.
    TVOZADEzarerCommand command(nullptr, name);
    pages[i]->OnCommand(command);
  }
}

// The map page's photo view; false when the main page has no map page.
bool MapPhotoView(TOndrelApp* app, const char* file, const char* text, int32_t kind, bool flag) {
  // The main page can exist without its map page, so both are tested. The false result lets a
  // caller tell that nothing was shown; the present callers ignore it.
  if (!app->MainPage() || !app->MainPage()->mapPage) return false;
  app->MainPage()->mapPage->ShowMainPhotoView(file, text, kind, flag);
  return true;
}

// A picture no larger than 64 x 64 (or a missing file) counts as small.
bool SmallImage(const char* file) {
  const TStringNomFitx path(file ? file : "");
  if (!file || !*file || !TFitxUtils::Verifica_Existencia_Archivo(path)) return true;
  // The starting size of 100 x 100 lies above the limit on purpose: if the header read leaves the
  // values alone, the file counts as large. Bitmap headers may carry a negative height for
  // top-down rows, so its size without the sign is used. For example, 48 x -64 is small, while 65
  // x 10 is not because of its width.
  int32_t width = 100, height = 100;
  TDibIGformat::Lee_Cabecera_File(path, width, height);
  return width <= 64 && (height < 0 ? -height : height) <= 64;
}

}  // namespace

// Either the page's lowerName or its id may match, in each case without regard to letter case. A
// null page or name matches nothing, so callers can pass the result of GetTopPage without testing
// it first.
bool PageNameIs(const TVOZADEzarerElementPage* page, const char* name) {
  if (!page || !name) return false;
  return strcasecmp(page->lowerName.c_str(), name) == 0 || strcasecmp(page->id.c_str(), name) == 0;
}

// ---- Installation -----------------------------------------------------------------------------

void ResetBeatTicks();

// Every callback is registered with this object as its user value, which the trampolines cast back
// through App. The engine keeps that raw pointer, so no callback may fire after the application
// object is destroyed. A new trampoline needs its registration here as well as its definition
// below.
void TOndrelApp::InstallEngineCallbacks() {
  namespace T = OndrelTrampolines;
  // The first battery and disk checks come at the first beat after the engine start-up.
  ResetBeatTicks();
  TVelmoraEngineInterface& e = engine;
  e.SetCallbackMessageBox(&T::MessageBox, this);
  e.SetCallBackAlertPopup(&T::AlertPopup, this);
  e.SetCallbackProperties(&T::Properties, this);
  e.SetCallbackListas(&T::Listas, this);
  e.SetCallbackFileOpen(&T::FileOpen, this);
  e.SetCallbackInputText(&T::InputText, this);
  e.SetCallbackInputTime(&T::InputTime, this);
  e.SetCallbackAskRadio(&T::AskRadio, this);
  e.SetCallbackAskGeoCode(&T::AskGeoCode, this);
  e.SetCallbackActuScreen(&T::ActuScreen, this);
  e.SetCallbackInvalidate(&T::Invalidate, this);
  e.SetCallbackQuit(&T::Quit, this);
  e.SetCallbackDatosModif(&T::DatosModif, this);
  e.SetCallbackUpdateGraph(&T::UpdateGraph, this);
  e.SetCallbackShowTools(&T::ShowTools, this);
  e.SetCallbackClosePage(&T::ClosePage, this);
  e.SetCallbackActuChecks(&T::ActuChecks, this);
  e.SetCallbackObjetoSelecc(&T::ObjetoSelecc, this);
  e.SetCallbackFotoViews(&T::FotoViews, this);
  e.SetCallbackTextViews(&T::TextViews, this);
  e.SetCallbackSkinChanged(&T::SkinChanged, this);
  e.SetCallbackLanguageChanged(&T::LanguageChanged, this);
  e.SetCallbackGetUIEngineMemoryUsed(&T::MemoryUsed, this);
  e.SetCallBackCPU100mode(&T::CPU100mode, this);
  e.SetCallBackZoomToItModal(&T::ZoomToItModal, this);
  e.SetCallBackWakeUp(&T::WakeUp, this);
  e.SetCallBackChangeUITheme(&T::ChangeUITheme, this);
  e.SetCallBackEjecutaComanda(&T::EjecutaComanda, this);
  e.SetCallBackEqueueAttachment(&T::EqueueAttachment, this);
  e.SetCallBackAlertDownload(&T::AlertDownload, this);
  e.SetCallBack_IsAppVisible(&T::IsAppVisible, this);
  e.SetCallBack_IsMainMapVisible(&T::IsMainMapVisible, this);
}

// Slow processes get two functions in one registration: the progress trampoline and the ordinary
// MessageBox one. Both receive the same user pointer, so boxes raised during a slow process follow
// the same path as other engine message boxes.
void TOndrelApp::InstallSlowProcessCallbacks() {
  engine.SetCallbackProcesosLentos(&OndrelTrampolines::ProcesosLentos, &OndrelTrampolines::MessageBox, this);
}

// ---- Trampolines --------------------------------------------------------------------------------

namespace OndrelTrampolines {

int32_t MessageBox(void* user, const char* message, const char* title, int32_t flags, int32_t seconds,
                   TCallbackZarn* record) {
  TOndrelApp* app = App(user);
  const std::string m = Copy(message), t = Copy(title);
  TCallbackZarn copy;
  // The record is copied by value and its presence is kept in a separate flag, because the lambda
  // may run after the engine's record is gone. The lambda is mutable so that ShowMessageBox can be
  // given a non-const pointer to its own copy. Changes made to that copy do not get back to the
  // engine.
  if (record) copy = *record;
  const bool hasRecord = record != nullptr;
  if (!Verify(app, "MessageBox", [m, t, flags, seconds, copy, hasRecord](TOndrelApp* a) mutable {
        a->engineRequestMark = true;
        a->ShowMessageBox(m.c_str(), t.c_str(), flags, seconds, hasRecord ? &copy : nullptr);
        a->engineRequestMark = false;
      }))
    return 0;
  // The mark tells ShowMessageBox that the engine asked, without adding a parameter that the
  // program's own callers would have to fill in. It is a plain member, so it must be set directly
  // before the call and must not stay set afterwards, or the next box would be taken for an engine
  // request.
  app->engineRequestMark = true;
  const int32_t result = app->ShowMessageBox(message, title, flags, seconds, record);
  app->engineRequestMark = false;
  return result;
}

int32_t AlertPopup(void* user, const char* text1, const char* text2, const char* text3, int32_t kind) {
  TOndrelApp* app = App(user);
  const std::string a = Copy(text1), b = Copy(text2), c = Copy(text3);
  if (!Verify(app, "AlertPopup",
              [a, b, c, kind](TOndrelApp* x) { x->ShowAlertBox(a.c_str(), b.c_str(), c.c_str(), kind); }))
    return 0;
  app->ShowAlertBox(text1, text2, text3, kind);
  return 0;
}

int32_t Properties(void* user, TElementoGPS* element, int32_t kind) {
  TOndrelApp* app = App(user);
  // One lambda serves both paths, so a direct call and a handed-over call set and clear the mark
  // in the same way. The element is captured as a bare pointer and has to be still valid when
  // queued work runs.
  const auto work = [element, kind](TOndrelApp* a) {
    a->engineRequestMark = true;  // the page answers the engine's request
    const int32_t result = a->ShowProperties(element, kind, nullptr, "");
    a->engineRequestMark = false;
    return result;
  };
  if (!Verify(app, "Properties", [work](TOndrelApp* a) { work(a); })) return 0;
  const int32_t result = work(app);
  // Kind 8 is the one ShowProperties runs modally, so only there does a result exist when the call
  // returns. For the other kinds the page is still open at this point and the engine is told 0.
  return kind == 8 ? result : 0;
}

int32_t Listas(void* user, TElementoGPS* element, int32_t listFlags, int32_t objectKinds, int32_t contextFlags,
               const char* text) {
  TOndrelApp* app = App(user);
  const std::string t = Copy(text);
  if (!Verify(app, "Listas", [=](TOndrelApp* a) { a->ShowLists(element, listFlags, objectKinds, contextFlags, t.c_str()); }))
    return 0;
  app->ShowLists(element, listFlags, objectKinds, contextFlags, text);
  return 0;
}

int32_t FileOpen(void* user, TOpenFileNameZarn* request) {
  TOndrelApp* app = App(user);
  // A request handed over keeps the engine's record: the engine keeps it until answered.
  if (!Verify(app, "FileOpen", [request](TOndrelApp* a) { a->ShowFileOpen(request); })) return 0;
  app->ShowFileOpen(request);
  return 0;
}

int32_t InputText(void* user, const char* title, const char* message, const char* value, const char* units,
                  int32_t mode, bool closeToFirst) {
  TOndrelApp* app = App(user);
  const std::string a = Copy(title), b = Copy(message), c = Copy(value), d = Copy(units);
  if (!Verify(app, "InputText", [=](TOndrelApp* x) {
        x->ShowInputText(a.c_str(), b.c_str(), c.c_str(), d.c_str(), mode, closeToFirst);
      }))
    return 0;
  app->ShowInputText(title, message, value, units, mode, closeToFirst);
  return 0;
}

int32_t InputTime(void* user, const char* text1, const char* text2, const char* text3) {
  TOndrelApp* app = App(user);
  const std::string a = Copy(text1), b = Copy(text2), c = Copy(text3);
  if (!Verify(app, "InputTime", [=](TOndrelApp* x) { x->ShowInputTime(a.c_str(), b.c_str(), c.c_str()); })) return 0;
  app->ShowInputTime(text1, text2, text3);
  return 0;
}

int32_t AskRadio(void* user, const char* title, const char* message, VectorS<DString>* options, int32_t selected,
                 int32_t flag) {
  App(user)->ShowAskRadio(title, message, options, selected, flag);
  return 0;
}

int32_t AskGeoCode(void* user, const char* title, int32_t flags, const char* category) {
  TOndrelApp* app = App(user);
  const std::string a = Copy(title), c = Copy(category);
  if (!Verify(app, "AskGeoCode", [=](TOndrelApp* x) { x->ShowAskGeoCode(a.c_str(), flags, c.c_str()); })) return 0;
  app->ShowAskGeoCode(title, flags, category);
  return 0;
}

void ActuScreen(void* user) {
  TOndrelApp* app = App(user);
  if (Verify(app, "ActuScreen", [](TOndrelApp* a) { a->ApplyScreenMode(); })) app->ApplyScreenMode();
}

namespace {
// The repaint rule on the user-interface thread.
void RepaintRule(TOndrelApp* app, bool immediate) {
  TVOZADEzarerWinCE* ui = app->UI();
  if (!ui || ui->pages.Count() == 0) return;
  // The map and its values show through the pages that do not cover the screen (the speed
  // warning, an alert): they keep running under those.
  for (int32_t i = ui->pages.Count() - 1; i >= 0; i--) {
    // The walk goes from the top page down and ends at the first page that decides. With the main
    // page at the bottom and an alert that does not cover the screen above it, the alert is passed
    // over and the main page is repainted. If the alert did cover the screen, the walk would stop
    // there with no repaint. Closed or hidden pages neither decide nor block.
    TVOZADEzarerElementPage* page = ui->pages.At(i);
    if (page->closed || !page->visible) continue;
    const bool mapLike = dynamic_cast<TPageMain*>(page) || dynamic_cast<TPageSatellites*>(page) ||
                         dynamic_cast<TPageBlocker*>(page) || dynamic_cast<TPageMenuChooseWithMap*>(page) ||
                         dynamic_cast<TPageShowInMap*>(page) || dynamic_cast<TPageArbolDeDatos*>(page);
    if (mapLike) {
      // Below the top page: the compositor keeps the picture of the pages below until one of
      // them is invalidated.
      if (page != ui->GetTopPage()) page->Invalidate();
      ui->Invalidate(immediate ? 1 : 0);
      return;
    }
    if (page->coversScreen) return;
  }
}
}  // namespace

void Invalidate(void* user, bool now) {
  TOndrelApp* app = App(user);
  // This test comes first because OnUIThread falls back to the main thread when there is no
  // interface, and without one there is nothing to repaint. The caller's wish for an immediate
  // repaint is honoured only on the interface thread.
  if (!app->UI()) return;
  if (OnUIThread(app)) {
    RepaintRule(app, now);
    return;
  }
  // Off the user-interface thread the page stack is not read here: the rule runs there,
  // without an immediate repaint.
  TBasePostExecute::Post(new TAppWork(app, [](TOndrelApp* a) { RepaintRule(a, false); }));
}

// The engine's quit leaves through the save page, as every quit does: with something unsaved
// the user saves, drops or stays; with nothing the program ends at once.
void Quit(void* user) {
  TOndrelApp* app = App(user);
  const auto leave = [](TOndrelApp* a) {
    if (a->UI()) a->ExecuteCommandNumber(kCommandSaveFiles, nullptr, -1, "saveAndQuit");
  };
  if (!Verify(app, "Quit", leave)) return;
  leave(app);
}

void DatosModif(void* user, TElementoGPS* element, int32_t flags) { App(user)->OnEngineDatosModif(element, flags); }

void UpdateGraph(void* user) {
  TOndrelApp* app = App(user);
  const auto work = [](TOndrelApp* a) {
    // The event is queued and not handled at once, so the engine's call returns before any page
    // starts to load graph data.
    if (a->UI()) a->UI()->PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_loadGraphData"));
  };
  if (Verify(app, "UpdateGraph", work)) work(app);
}

void ShowTools(void* user, TElementoGPS* element, EFlagsTools flags) {
  TOndrelApp* app = App(user);
  const auto work = [element, flags](TOndrelApp* a) {
    if (a->UI()) a->UI()->ShowPage(new TPageToolsMenu(a, element, flags));
  };
  if (Verify(app, "ShowTools", work)) work(app);
}

void ClosePage(void* user, int32_t index, const char* pageName, TElementoGPS* element) {
  TOndrelApp* app = App(user);
  const std::string name = Copy(pageName);
  // There are three ways to close, tried in this order. A page name wins over the index and goes
  // out as an event carrying name and element. An index of 0 or more closes the last page, but
  // only while more than index + 1 pages are open: with index 1, three pages lose one and two
  // pages stay. A negative index without a name closes pages down to the first, and that event
  // carries the current tick count.
  const auto work = [index, name, element](TOndrelApp* a) {
    TVOZADEzarerWinCE* ui = a->UI();
    if (!ui) return;
    if (!name.empty()) {
      TVOZADEzarerCommand close(nullptr, "zarnEngine_closeThisPage", element);
      close.argument = name.c_str();
      ui->PostEvent(close);
    } else if (index >= 0) {
      if (ui->pages.Count() > index + 1) ui->PostEvent(TVOZADEzarerCommand(nullptr, "zarnEngine_closeLastPage"));
    } else {
      TVOZADEzarerCommand close(nullptr, "zarnEngine_closePagesUntilFirst");
      close.argument << static_cast<uint64_t>(GetTickCountAdv());
      ui->PostEvent(close);
    }
  };
  if (Verify(app, "ClosePage", work)) work(app);
}

void ActuChecks(void* user) {
  TOndrelApp* app = App(user);
  if (!app->UI() || !OnUIThread(app)) return;  // ignored off the user-interface thread
  const std::vector<TVOZADEzarerElementPage*> pages = StackCopy(app->UI());
  for (size_t i = 0; i < pages.size(); i++) {
    if (auto* main = dynamic_cast<TPageMain*>(pages[i])) {
      main->RefreshMap();
    } else if (auto* properties = dynamic_cast<TPageProperties3*>(pages[i])) {
      // A properties page holds an element pointer that the engine may have dropped in the
      // meantime. It is asked whether it still accepts the element before the page reads it again;
      // otherwise the page is left as it stands.
      if (EngineCalls::AcceptsElement(app->Engine(), properties->element)) properties->RefreshProperties();
    }
  }
}

void ObjetoSelecc(void* user) {
  TOndrelApp* app = App(user);
  const auto work = [](TOndrelApp* a) {
    if (a->UI()) SendToAllPages(a->UI(), "zarnEngine_cambiadoObjetoSeleccionado");
  };
  if (Verify(app, "ObjetoSelecc", work)) work(app);
}

bool FotoViews(void* user, const char* file, const char* text, int32_t kind) {
  TOndrelApp* app = App(user);
  const std::string f = Copy(file), t = Copy(text);
  if (!Verify(app, "FotoViews", [=](TOndrelApp* a) { a->ShowPhotoViews(f.c_str(), t.c_str(), kind); })) return false;
  return app->ShowPhotoViews(file, text, kind) != 0;
}

bool TextViews(void* user, const char* text, const char* title, int32_t kind) {
  TOndrelApp* app = App(user);
  const std::string a = Copy(text), b = Copy(title);
  if (!Verify(app, "TextViews", [=](TOndrelApp* x) { x->ShowTextViews(a.c_str(), b.c_str(), kind); })) return false;
  return app->ShowTextViews(text, title, kind) != 0;
}

void SkinChanged(void* user) {
  TOndrelApp* app = App(user);
  // A skin change runs the theme step and then everything a language change runs, so work added to
  // OnLanguageChanged also happens on each new skin.
  const auto work = [](TOndrelApp* a) {
    a->ApplyUITheme();
    a->OnLanguageChanged();
  };
  if (Verify(app, "SkinChanged", work)) work(app);
}

void LanguageChanged(void* user) { App(user)->OnLanguageChanged(); }

int64_t MemoryUsed(void* user) {
  TOndrelApp* app = App(user);
  // The work is empty because a number cannot be delivered after the call has returned. Off the
  // interface thread the request is therefore just logged and answered with 0, which does not mean
  // that no memory is used.
  if (!Verify(app, "GetUIEngineMemoryUsed", [](TOndrelApp*) {})) return 0;
  return app->UI() ? app->UI()->GetMemoryUsage() : 0;
}

void CPU100mode(void* user, bool keepAlive) {
  TOndrelApp* app = App(user);
  const auto work = [keepAlive](TOndrelApp* a) {
    if (!a->UI()) return;
    // The setting reaches the pages open at this moment. A page opened afterwards is not touched
    // until the engine sends the next request.
    const std::vector<TVOZADEzarerElementPage*> pages = StackCopy(a->UI());
    for (size_t i = 0; i < pages.size(); i++) pages[i]->SetKeepAlive(keepAlive);
  };
  if (Verify(app, "CPU100mode", work)) work(app);
}

void ZoomToItModal(void* user, bool* failed) {
  TOndrelApp* app = App(user);
  // The zoom is handed over but its outcome cannot be known before this function returns, so the
  // caller is told that it failed even though the zoom may still happen. The lambda leaves out the
  // failed pointer because that variable may no longer exist when the work runs.
  if (!Verify(app, "ZoomToItModal", [](TOndrelApp* a) { a->ExecuteCommandNumber(kCommandZoomToSelected); })) {
    if (failed) *failed = true;
    return;
  }
  const bool ok = app->ExecuteCommandNumber(kCommandZoomToSelected);
  if (failed) *failed = !ok;
}

bool WakeUp(void* user) { return App(user)->Engine().WakeUpClick(); }

void ChangeUITheme(void* user, const char* theme) {
  TOndrelApp* app = App(user);
  const std::string t = Copy(theme);
  if (Verify(app, "ChangeUITheme", [t](TOndrelApp* a) { a->ChangeUITheme(t.c_str()); })) app->ChangeUITheme(theme);
}

void EjecutaComanda(void* user, TCommandVelmoraadv* command, bool synchronous) {
  if (!command) return;
  TOndrelApp* app = App(user);
  // A synchronous command has run by the time this returns, while the other kind is passed to
  // PostCommand. The command is handed on by reference in both cases, so the null test above has
  // to come first.
  if (synchronous) {
    app->ExecuteCommand(*command);
  } else {
    app->PostCommand(*command);
  }
}

void EqueueAttachment(void* user, TElementoGPS* element, const char* file, const char* text, int32_t index) {
  TOndrelApp* app = App(user);
  const std::string f = Copy(file), t = Copy(text);
  const auto work = [=](TOndrelApp* a) { a->ShowAttachments(element, f.c_str(), t.c_str(), index); };
  if (Verify(app, "EqueueAttachment", work)) work(app);
}

int32_t AlertDownload(void* user, const char* name, const char* message) {
  TOndrelApp* app = App(user);
  const std::string n = Copy(name), m = Copy(message);
  if (!Verify(app, "AlertDownload", [=](TOndrelApp* a) { a->ShowAlertDownload(n.c_str(), m.c_str()); })) return 0;
  return app->ShowAlertDownload(n.c_str(), m.c_str());
}

bool IsAppVisible(void* user) {
  TOndrelApp* app = App(user);
  return app->UI() && app->UI()->HasFocus();
}

bool IsMainMapVisible(void* user) {
  TOndrelApp* app = App(user);
  TVOZADEzarerWinCE* ui = app->UI();
  // Exactly one page must be open and it must be the main page. Even a small alert above the map
  // makes the count 2 and the answer false, although RepaintRule would still repaint the map under
  // it.
  return ui && ui->HasFocus() && ui->pages.Count() == 1 && dynamic_cast<TPageMain*>(ui->pages.At(0)) != nullptr;
}

bool ProcesosLentos(void* user, TMonitorProc* monitor, const char* text1, const char* text2, bool* out,
                    EModoProcesosLentos kind, bool flag) {
  return App(user)->ShowSlowProcess(monitor, text1, text2, out, kind, flag);
}

}  // namespace OndrelTrampolines

// ---- Host-hook rules ----------------------------------------------------------------------------

bool HostShowKeyboardInput(TOndrelApp* app, TVOZADEzarerElement* element) {
  TThreadUMB::VerifyInMainThreadNow();
  TVOZADEzarerWinCE* ui = app->UI();
  TVOZADEzarerElementPage* top = ui ? ui->GetTopPage() : nullptr;
  // These pages already take typed input themselves, so with one of them on top no second input
  // box is opened for its own text field. The host is told true all the same, as it is after a box
  // has been opened.
  for (const char* name : {"pageInputBox", "pageCoordinatesInputBox", "pageMenuPOISByName", "pageTimeInputBox"})
    if (PageNameIs(top, name)) return true;
  const auto* edit = dynamic_cast<TVOZADEzarerElementTextBox*>(element);
  // Mode 2 is for a text box that accepts only numbers; other text boxes, other elements and null
  // get mode 0. The box is opened with empty title, message and units, and takes its starting
  // value from the element.
  const int32_t mode = edit && edit->onlyAcceptKeyCharNumbers ? 2 : 0;
  app->ShowInputBoxForElement("", "", "", element, mode, false);
  return true;
}

void HostScreenRotation(TOndrelApp* app, int32_t degrees) {
  TThreadUMB::VerifyInMainThreadNow();
  TConfig& config = app->Engine().Config();
  // The rotation is stored only once the configuration is ready and the option to remember it is
  // on; otherwise the stored value stays as it was.
  if (!config.listo || !config.memoriaRotacion.GetValor()) return;
  // The stored values are 1, 2 and 4 for 90, 180 and 270 degrees, so they do not simply count
  // quarter turns. Any other angle, 0 included, is stored as 0.
  config.rotacionPantalla.SetValor(degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 4 : 0);
}

// ---- Request slots --------------------------------------------------------------------------------

bool TOndrelApp::ShowSlowProcess(TMonitorProc* monitor, const char* text1, const char* text2, bool* out, int32_t kind,
                                 bool flag) {
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui || ui->exiting) return false;
  // Waking is handled before the splash test and before the switch, so it works whatever page is
  // showing and does not open or change a progress page.
  if (kind == kProcesoDespierta) {
    ui->Wake();
    return true;
  }
  // While the splash page stands alone it doubles as the progress display, whatever the kind of
  // request: the first text goes into its status label and no loading page is opened on top. The
  // call then blocks until the process ends and answers false.
  if (ui->pages.Count() == 1 && PageNameIs(ui->pages.At(0), "pageSplash")) {
    if (TVOZADEzarerElement* status = ui->pages.At(0)->FindById("lblStatus", false)) {
      status->label = text1 ? text1 : "";
      status->Invalidate();
    }
    // The lock covers the reads of the monitor's fields, which are updated elsewhere, and is
    // released when the lambda returns, so it is not held during the sleep or the repaint. Without
    // a monitor there is nothing to wait for. A process also counts as done once done reaches
    // total, so 0 of 0 ends the wait at once.
    const auto done = [monitor] {
      if (!monitor) return true;
      TCriticalSectionUMBEntra lock(DStringMPcs::LibraryLock());
      return monitor->finished || monitor->done >= monitor->total;
    };
    while (!done()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ui->Invalidate(1);
    }
    return false;
  }
  // The monitor and the out flag go to the page as pointers, so for a modeless page they must stay
  // valid after this call has returned. It runs before the page is shown, so the first drawing
  // already has its texts.
  const auto fill = [&](TPageLoading* page) {
    page->monitor = monitor;
    page->text1 = text1 ? text1 : "";
    page->text2 = text2 ? text2 : "";
    page->out = out;
  };
  // The step and close requests act on the loading page only when it is the top page. With another
  // page above it the cast gives null and its state is left alone.
  auto* top = dynamic_cast<TPageLoading*>(ui->GetTopPage());
  switch (kind) {
    case kProcesoModal: {
      if (ui->platformKind == 0) return false;
      auto* page = new TPageLoading(this, true, flag);
      fill(page);
      // ShowModal returns when the page is done, so its result can be read and the page deleted
      // here. Pages given to ShowPage stay open after the call and are not deleted by these
      // functions; the same split holds for the other request slots.
      ui->ShowModal(page);
      const bool result = page->result;
      delete page;
      return result;
    }
    case kProcesoNoModal: {
      auto* page = new TPageLoading(this, false, flag);
      fill(page);
      ui->ShowPage(page);
      ui->Invalidate(1);
      return false;
    }
    case kProcesoPaso:
      if (top) top->TimerStep();
      ui->Invalidate(1);
      return false;
    case kProcesoCierra:
      if (top) {
        // A process the user cancelled ends with false: nothing was done.
        top->ClosePage(!top->cancelled);
        ui->Invalidate(1);
      }
      return false;
    default:
      return false;
  }
}

int32_t TOndrelApp::ShowMessageBox(const char* message, const char* title, int32_t flags, int32_t seconds,
                                   TCallbackZarn* record, const char* returnCommand, const char* yesCommand,
                                   const char* yesArgument, const char* cancelCommand, const char* cancelArgument) {
  // The mark belongs to this box only.
  const bool engineRequest = engineRequestMark;
  // The mark is read and cleared before anything else happens. A modal box keeps this call running
  // while other requests arrive, and a box opened by one of them would otherwise inherit the mark.
  engineRequestMark = false;
  if ((flags & 0x1000) && seconds > 0 && EngineRequestsTyping(uiEngine)) {
    // A notice that closes itself would take the keys and taps of the page the user is typing
    // on (and close unread): it waits until that page is done, and then shows for its time.
    const std::string m = Copy(message), t = Copy(title), rc = Copy(returnCommand), yc = Copy(yesCommand),
                      ya = Copy(yesArgument), cc = Copy(cancelCommand), ca = Copy(cancelArgument);
    TCallbackZarn copy;
    if (record) copy = *record;
    const bool hasRecord = record != nullptr;
    // The queued work calls ShowMessageBox again from the start, so the typing test is repeated
    // and the notice queued again for as long as the user types. The mark was cleared above and
    // has to be set again from the captured value. Returning 0 loses nothing, as a modeless box
    // answers 0 anyway.
    TBasePostExecute::Post(new TAppWork(this, [=](TOndrelApp* a) mutable {
      a->engineRequestMark = engineRequest;
      a->ShowMessageBox(m.c_str(), t.c_str(), flags, seconds, hasRecord ? &copy : nullptr, rc.c_str(), yc.c_str(),
                        ya.c_str(), cc.c_str(), ca.c_str());
      a->engineRequestMark = false;
    }));
    return 0;
  }
  DString line("ShowMessageBox ");
  line << (message ? message : "") << " seconds " << seconds << " flags " << flags << "\n";
  // The log entry is written before the test for an interface, so a message that cannot be shown
  // still leaves a trace. A postponed notice is logged when it is finally handled and not each
  // time it is put off.
  engine.RegistraGPS2(line.c_str(), true);
  if (!uiEngine) return 0;
  auto* box = new TPageMessageBox(this, seconds);
  box->title = title ? title : "";
  box->text = message ? message : "";
  const bool modeless = (flags & 0x1000) != 0;
  // Only a modeless box has to answer the engine by itself. A modal one gives its answer as the
  // return value of this function, so marking it too would answer the request twice.
  if (modeless && engineRequest) box->AnswersEngine();
  box->closeOnExternalPower = (flags & 0x4000) != 0;
  // The low four bits choose the buttons: 0 gives style 0, 3 gives style 4, and 1, 2, 4 and 5 give
  // style 3. Values from 6 to 15 keep the style set by the constructor. The 0x2000 bit is tested
  // last and overrides them all, so 0x1004 is a modeless box of style 3 and 0x3004 a modeless box
  // of style 2.
  const int32_t buttons = flags & 0xF;
  if (buttons == 0) box->style = 0;
  else if (buttons == 3) box->style = 4;
  else if (buttons <= 5) box->style = 3;
  if (flags & 0x2000) box->style = 2;
  if (record) box->record = *record;
  box->resultEvent.name = returnCommand ? returnCommand : "";
  box->yesCommand = yesCommand ? yesCommand : "";
  box->yesArgument = yesArgument ? yesArgument : "";
  box->cancelCommand = cancelCommand ? cancelCommand : "";
  box->cancelArgument = cancelArgument ? cancelArgument : "";
  if (modeless) {
    uiEngine->ShowPage(box);
    return 0;
  }
  uiEngine->ShowModal(box);
  const int32_t result = box->answer;
  delete box;
  return result;
}

int32_t TOndrelApp::ShowAlertBox(const char* text1, const char* text2, const char* text3, int32_t kind) {
  DString line("=> ShowAlertBox ");
  line << (text1 ? text1 : "") << " value " << (text2 ? text2 : "") << " tipo " << kind << "\n";
  engine.RegistraGPS2(line.c_str(), true);
  if (uiEngine) uiEngine->ShowPage(new TPageAlertPopup(this, text1, text2, text3, kind), nullptr, true);
  return 0;
}

int32_t TOndrelApp::ShowProperties(TElementoGPS* element, int32_t kind, TVOZADEzarerCommand* resultEvent,
                                   const char* title) {
  const bool engineRequest = engineRequestMark;
  engineRequestMark = false;
  if (!uiEngine) return 0;
  auto* page = new TPageProperties3(this, element, kind);
  if (resultEvent) page->resultEvent.name = resultEvent->name;
  page->titleOverride = title ? title : "";
  // Kind 8 waits for the user and returns the page's result, so it skips AnswersEngine. For the
  // other kinds the page answers later, and only if the engine asked; a page opened by the program
  // itself sends no answer.
  if (kind == 8) {
    uiEngine->ShowModal(page, true);
    const int32_t result = page->result;
    delete page;
    return result;
  }
  if (engineRequest) page->AnswersEngine(E::Properties, element);
  uiEngine->ShowPage(page, nullptr, true);
  return 0;
}

int32_t TOndrelApp::ShowLists(TElementoGPS* element, int32_t listFlags, int32_t objectKinds, int32_t contextFlags,
                              const char* text) {
  if (!element || !uiEngine) return 0;
  // The 0x80 bit is tested before 0x40, so a request with both opens the tree and not the chat.
  // Within the tree 0x8 wins over 0x10: 0x98 gives mode 0, 0x90 mode 1 and 0x80 mode 2. The 0x100
  // bit works the other way round from its neighbours, since setting it turns images off.
  if (listFlags & 0x80) {
    const int32_t mode = (listFlags & 0x8) ? 0 : (listFlags & 0x10) ? 1 : 2;
    // The request names one element kind (0 or less: any kind).
    const int32_t kinds[2] = {objectKinds, -1};
    auto* page = new TPageArbolDeDatos(this, element, mode, objectKinds > 0 ? kinds : nullptr, (listFlags & 0x1) != 0,
                                       text ? text : "", false);
    page->contextFlags = contextFlags | 0x2;
    page->filterBox = (listFlags & 0x200) != 0;
    page->scanning = (contextFlags & 0x20) != 0;
    page->queryOption = (listFlags & 0x4) != 0;
    page->images = (listFlags & 0x100) == 0;
    page->AnswersEngine();
    uiEngine->ShowPage(page, nullptr, (listFlags & 0x400) != 0);
  } else if (listFlags & 0x40) {
    // One chat page is kept at a time. The old one is closed before chatPage is pointed at its
    // successor; after the assignment there would be no pointer left to close it by.
    if (chatPage) uiEngine->ClosePage(chatPage, true);
    auto* chat = new TPageChat(this, element, text);
    chat->AnswersEngine(E::Lists, element);
    chatPage = chat;
    uiEngine->ShowPage(chat);
  } else {
    auto* page = new TPageListas(this, element, 0, listFlags);
    page->AnswersEngine();
    uiEngine->ShowPage(page);
  }
  return 0;
}

int32_t TOndrelApp::ShowFileOpen(TOpenFileNameZarn* request) {
  if (!request || !uiEngine) return 0;
  auto* page = new TPageFileOpen(this, request);
  if (request->modal) {
    uiEngine->ShowModal(page);
    // The page works on its own request, so the outcome has to be copied back before the page is
    // deleted. The file and filter index are written even when the user did not accept, so the
    // caller must look at aceptado first. A modeless page answers the engine itself.
    request->aceptado = page->result ? 1 : 0;
    request->archivo = page->request.archivo;
    request->indiceFiltro = page->request.indiceFiltro;
    delete page;
  } else {
    page->AnswersEngine();
    uiEngine->ShowPage(page);
  }
  return 0;
}

int32_t TOndrelApp::ShowInputBox(const char* title, const char* message, const char* value, const char* units,
                                 int32_t mode, TVOZADEzarerCommand* resultEvent, bool selectAll) {
  if (!uiEngine) return 0;
  auto* page = new TPageInputBox(this, title, message, value, units, mode, nullptr, selectAll, false);
  // The whole event is copied into the page, so the caller's command may be a temporary. Without
  // one the page keeps its default event. Unlike ShowInputText, this path does not answer the
  // engine.
  if (resultEvent) page->resultEvent = *resultEvent;
  uiEngine->ShowPage(page);
  return 0;
}

int32_t TOndrelApp::ShowInputBoxForElement(const char* title, const char* message, const char* units,
                                           TVOZADEzarerElement* element, int32_t mode, bool closeToFirst) {
  if (!uiEngine) return 0;
  DString value;
  // A text box offers its current value for editing, any other element its label, and a null
  // element an empty text. The element is also given to the page.
  if (auto* edit = dynamic_cast<TVOZADEzarerElementTextBox*>(element)) value = edit->value;
  else if (element) value = element->label;
  uiEngine->ShowPage(new TPageInputBox(this, title, message, value.c_str(), units, mode, element, true, closeToFirst));
  return 0;
}

int32_t TOndrelApp::ShowInputText(const char* title, const char* message, const char* value, const char* units,
                                  int32_t mode, bool closeToFirst) {
  if (!uiEngine) return 0;
  auto* page = new TPageInputBox(this, title, message, value, units, mode, nullptr, true, closeToFirst);
  page->AnswersEngine();
  uiEngine->ShowPage(page);
  return 0;
}

int32_t TOndrelApp::ShowInputTime(const char* text1, const char* text2, const char* text3) {
  if (!uiEngine) return 0;
  // The request's first text is the message, its second the title, its third the value.
  auto* page = new TPageTimeInputBox(this, text1, text2, text3, 0);
  page->AnswersEngine();
  uiEngine->ShowPage(page);
  return 0;
}

int32_t TOndrelApp::ShowAskRadio(const char* title, const char* message, VectorS<DString>* options, int32_t selected,
                                 int32_t flag) {
  if (!uiEngine) return 0;
  const size_t length = message ? std::string(message).size() : 0;
  // The full-screen form is used for a message of more than 50 bytes or for more than 4 options. A
  // message of 50 bytes with 4 options still gets the small form; one byte or one option more
  // changes it. The length is in bytes, so accented letters may count more than once.
  const bool fullScreen = length > 50 || (options && options->Count() > 4);
  auto* page = new TPageInputOptionsBox(this, title, message, options, selected, fullScreen, flag ? 1 : 0);
  page->AnswersEngine();
  uiEngine->ShowPage(page);
  return 0;
}

int32_t TOndrelApp::ShowInputComboBox(const char* text, TVOZADEzarerElementComboBox* comboBox) {
  if (!uiEngine) return 0;
  auto* page = new TPageInputComboBox(this, text, comboBox);
  if (TVOZADEzarerElement* element = comboBox) {
    // The result event is set up with the combo box as sender and its own onCommand as name, so
    // the choice is reported as that control's command. Without a combo box the page keeps its
    // default event.
    page->resultEvent.sender = element;
    page->resultEvent.name = element->onCommand;
  }
  uiEngine->ShowPage(page);
  return 0;
}

int32_t TOndrelApp::IgnoreHostRequest() { return 0; }

int32_t TOndrelApp::ShowPhotoViews(const char* file, const char* text, int32_t kind) {
  if (!uiEngine) return 0;
  // Kind 0 clears the photos: open viewers are closed and the map's photo view gets the request
  // with kind 0. Kind 3 goes to the viewer page whatever the size of the picture. For other kinds
  // the size decides, so a 48 x 48 picture of kind 1 goes to the map and a 200 x 100 one to the
  // viewer.
  if (kind == 0) {
    const std::vector<TVOZADEzarerElementPage*> pages = StackCopy(uiEngine);
    for (size_t i = 0; i < pages.size(); i++)
      if (dynamic_cast<TPageImageViewer*>(pages[i])) pages[i]->ClosePage(false);
    MapPhotoView(this, file, text, 0, false);
  } else if (kind != 3 && SmallImage(file)) {
    MapPhotoView(this, file, text, kind, kind == 2);
  } else {
    uiEngine->ShowPage(new TPageImageViewer(this, file, text));
  }
  return 0;
}

int32_t TOndrelApp::ShowTextViews(const char* text, const char* title, int32_t kind) {
  if (!uiEngine) return 0;
  // Kinds below 1 close the open text viewers and ignore both texts. Kind 4 blocks until the user
  // closes the page, and the remaining kinds leave it open and return at once.
  if (kind < 1) {
    const std::vector<TVOZADEzarerElementPage*> pages = StackCopy(uiEngine);
    for (size_t i = 0; i < pages.size(); i++)
      if (dynamic_cast<TPageTextViewer*>(pages[i])) pages[i]->ClosePage(false);
    return 0;
  }
  auto* page = new TPageTextViewer(this, title, text, false);
  if (kind == 4) {
    uiEngine->ShowModal(page);
    delete page;
  } else {
    uiEngine->ShowPage(page);
  }
  return 0;
}

int32_t TOndrelApp::ShowAttachments(TElementoGPS* element, const char* file, const char* text, int32_t index) {
  if (!uiEngine) return 0;
  const bool hasMapPage = mainPage && mainPage->mapPage;
  // A small picture with an index above 0 ends on the map and leaves an open viewer unchanged. An
  // index of 0 or less goes to the map too but carries on below, so index 0 can reach both the map
  // and the viewer.
  if (index > 0 && hasMapPage && SmallImage(file)) {
    MapPhotoView(this, file, text, 1, false);
    return 0;
  }
  if (index < 1 && hasMapPage) MapPhotoView(this, file, text, index, false);
  // An open viewer is reused, so attachments do not pile up as separate pages. A negative index
  // may update such a viewer but does not open a new one.
  for (int32_t i = 0; i < uiEngine->pages.Count(); i++)
    if (auto* viewer = dynamic_cast<TPageAttachmentViewer*>(uiEngine->pages.At(i))) {
      viewer->SetAttachment(element, file, text, index);
      return 0;
    }
  if (index >= 0) {
    auto* viewer = new TPageAttachmentViewer(this);
    uiEngine->ShowPage(viewer);
    viewer->SetAttachment(element, file, text, index);
  }
  return 0;
}

int32_t TOndrelApp::ShowAlertDownload(const char* name, const char* message) {
  if (!uiEngine) return 0;
  auto* page = new TPageAlertDownload(this, name, message);
  // The download question is modal because the engine needs the answer as the return value. Its
  // result is read before the page is deleted.
  uiEngine->ShowModal(page);
  const int32_t result = page->result;
  delete page;
  return result;
}

int32_t TOndrelApp::ShowAskGeoCode(const char* title, int32_t flags, const char* category) {
  if (!uiEngine) return 0;
  const bool select = (flags & 0x10) != 0;
  const char* cat = category ? category : "";
  TVOZADEzarerElementPage* page = nullptr;
  // The pages answer the request themselves: exactly once in the answering modes, never in
  // the modes that select the chosen place on the map (3 and 5).
  if (flags & 0x1) {
    auto* address = new TPageMenuAddress(this, title, 2);
    address->AnswersEngine();
    page = address;
  } else if (flags & 0x2) {
    page = new TPageMenuPOIS(this, title, select ? 3 : 1, cat, "");
  } else if (flags & 0x4) {
    page = new TPageChooseLocation(this, title, 1, 0);
  } else if (flags & 0x8) {
    if (select && std::string(cat) == "Noms de lieux IGN.vmap")
      page = new TPageMenuPOISBdQuorv(this, title, 3, cat);
    else
      page = new TPageMenuPOISByName(this, title, select ? 3 : 1, cat);
  } else if (select) {
    page = new TPageMenuAddress(this, title, 5);
  }
  if (!page) return 0;
  uiEngine->ShowPage(page);
  return 0;
}
