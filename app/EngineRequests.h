// The engine's requests: the trampolines that the engine calls (installed by InitEngine and,
// for the slow-process pair, by InitUI) and the host-hook rules kept with the request slots.
// The request slots themselves are operations of TOndrelApp (EngineRequests.cpp).
//
// Threads: the engine calls its callbacks on the user-interface thread. A trampoline that
// checks the thread ("verify") and is called elsewhere logs it and hands its work to the
// user-interface thread (TBasePostExecute), answering 0; pages are only touched on that
// thread. The repaint, refresh, data-modified and command requests have rules of their own.
#pragma once

#include <cstdint>

#include "engine/Callbacks.h"

class TOndrelApp;
class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

// The keyboard rule of the UI engine's keyboard hook: an input box for the edit element
// unless an input page is on top. True.
bool HostShowKeyboardInput(TOndrelApp* app, TVOZADEzarerElement* element);
// The rotation rule of the UI engine's rotation hook.
void HostScreenRotation(TOndrelApp* app, int32_t degrees);

// Whether the page carries that page name, without regard to case (its description's name or
// its id, which the placeholders set to the real page's name).
bool PageNameIs(const TVOZADEzarerElementPage* page, const char* name);

// The trampolines, for the engine's setters (user: the application).
namespace OndrelTrampolines {
int32_t MessageBox(void* user, const char* message, const char* title, int32_t flags, int32_t seconds,
                   TCallbackZarn* record);
int32_t AlertPopup(void* user, const char* text1, const char* text2, const char* text3, int32_t kind);
int32_t Properties(void* user, TElementoGPS* element, int32_t kind);
int32_t Listas(void* user, TElementoGPS* element, int32_t listFlags, int32_t objectKinds, int32_t contextFlags,
               const char* text);
int32_t FileOpen(void* user, TOpenFileNameZarn* request);
int32_t InputText(void* user, const char* title, const char* message, const char* value, const char* units,
                  int32_t mode, bool closeToFirst);
int32_t InputTime(void* user, const char* text1, const char* text2, const char* text3);
int32_t AskRadio(void* user, const char* title, const char* message, VectorS<DString>* options, int32_t selected,
                 int32_t flag);
int32_t AskGeoCode(void* user, const char* title, int32_t flags, const char* category);
void ActuScreen(void* user);
void Invalidate(void* user, bool now);
void Quit(void* user);
void DatosModif(void* user, TElementoGPS* element, int32_t flags);
void UpdateGraph(void* user);
void ShowTools(void* user, TElementoGPS* element, EFlagsTools flags);
void ClosePage(void* user, int32_t index, const char* pageName, TElementoGPS* element);
void ActuChecks(void* user);
void ObjetoSelecc(void* user);
bool FotoViews(void* user, const char* file, const char* text, int32_t kind);
bool TextViews(void* user, const char* text, const char* title, int32_t kind);
void SkinChanged(void* user);
void LanguageChanged(void* user);
int64_t MemoryUsed(void* user);
void CPU100mode(void* user, bool keepAlive);
void ZoomToItModal(void* user, bool* failed);
bool WakeUp(void* user);
void ChangeUITheme(void* user, const char* theme);
void EjecutaComanda(void* user, TCommandVelmoraadv* command, bool synchronous);
void EqueueAttachment(void* user, TElementoGPS* element, const char* file, const char* text, int32_t index);
int32_t AlertDownload(void* user, const char* name, const char* message);
bool IsAppVisible(void* user);
bool IsMainMapVisible(void* user);
bool ProcesosLentos(void* user, TMonitorProc* monitor, const char* text1, const char* text2, bool* out,
                    EModoProcesosLentos kind, bool flag);
}  // namespace OndrelTrampolines
