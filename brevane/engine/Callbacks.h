// The engine's callbacks into the program: the function types of the setters, the callback
// names (ECallback) and one argument record (TArgsCallback) through which the facade and the
// test driver fire any of them.
//
// Every function receives the user pointer given to its setter first. Answers: int32_t
// requests answer the page's result when modal (0 otherwise); bool requests answer their
// flag; the others answer nothing.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "engine/EngineTypes.h"

class TCommandVelmoraadv;
class TMonitorProc;

using TCbMessageBox = int32_t (*)(void* user, const char* message, const char* title, int32_t flags, int32_t seconds,
                                  TCallbackZarn* record);
using TCbAlertPopup = int32_t (*)(void* user, const char* text1, const char* text2, const char* text3, int32_t kind);
using TCbProperties = int32_t (*)(void* user, TElementoGPS* element, int32_t kind);
using TCbListas = int32_t (*)(void* user, TElementoGPS* element, int32_t listFlags, int32_t objectKinds,
                              int32_t contextFlags, const char* text);
using TCbFileOpen = int32_t (*)(void* user, TOpenFileNameZarn* request);
using TCbInputText = int32_t (*)(void* user, const char* title, const char* message, const char* value,
                                 const char* units, int32_t mode, bool closeToFirst);
using TCbInputTime = int32_t (*)(void* user, const char* text1, const char* text2, const char* text3);
using TCbAskRadio = int32_t (*)(void* user, const char* title, const char* message, VectorS<DString>* options,
                                int32_t selected, int32_t flag);
using TCbAskGeoCode = int32_t (*)(void* user, const char* title, int32_t flags, const char* category);
using TCbVoid = void (*)(void* user);
using TCbInvalidate = void (*)(void* user, bool now);
using TCbDatosModif = void (*)(void* user, TElementoGPS* element, int32_t flags);
using TCbShowTools = void (*)(void* user, TElementoGPS* element, EFlagsTools flags);
using TCbClosePage = void (*)(void* user, int32_t index, const char* pageName, TElementoGPS* element);
using TCbViews = bool (*)(void* user, const char* text1, const char* text2, int32_t kind);
using TCbMemory = int64_t (*)(void* user);
using TCbFlag = void (*)(void* user, bool flag);
using TCbZoomToIt = void (*)(void* user, bool* failed);
using TCbBool = bool (*)(void* user);
using TCbTheme = void (*)(void* user, const char* theme);
using TCbCommand = void (*)(void* user, TCommandVelmoraadv* command, bool synchronous);
using TCbAttachment = void (*)(void* user, TElementoGPS* element, const char* file, const char* text, int32_t index);
using TCbAlertDownload = int32_t (*)(void* user, const char* name, const char* message);
using TCbProcesoLento = bool (*)(void* user, TMonitorProc* monitor, const char* text1, const char* text2, bool* out,
                                 EModoProcesosLentos kind, bool flag);

enum class ECallback : int32_t {
  MessageBox,
  AlertPopup,
  Properties,
  Listas,
  FileOpen,
  InputText,
  InputTime,
  AskRadio,
  AskGeoCode,
  ActuScreen,
  Invalidate,
  Quit,
  DatosModif,
  UpdateGraph,
  ShowTools,
  ClosePage,
  ActuChecks,
  ObjetoSelecc,
  FotoViews,
  TextViews,
  SkinChanged,
  LanguageChanged,
  GetUIEngineMemoryUsed,
  CPU100mode,
  ZoomToItModal,
  WakeUp,
  ChangeUITheme,
  EjecutaComanda,
  EqueueAttachment,
  AlertDownload,
  IsAppVisible,
  IsMainMapVisible,
  ProcesosLentos,            // the slow-process function of SetCallbackProcesosLentos
  ProcesosLentosMessageBox,  // the message-box function of SetCallbackProcesosLentos
  Count
};

// The callback's name as the journal writes it ("MessageBox", ...).
const char* NombreCallback(ECallback cb);
// Whether the program checks the thread itself for this request (repaint, refresh, data
// modified, command): only these may be called off the user-interface thread.
bool CallbackMiraHilo(ECallback cb);

// The arguments of any callback, in the order of its function type: texts first (texto1 ...
// texto4), then integers (entero1 ... entero3), then the flag; pointers are not owned.
// For example MessageBox takes texto1 message, texto2 title, entero1 flags, entero2 seconds,
// zarn; InputText texto1 title, texto2 message, texto3 value, texto4 units, entero1 mode,
// flag close-to-first; ClosePage entero1 index, texto1 page name, elemento.
struct TArgsCallback {
  DString texto1, texto2, texto3, texto4;
  int32_t entero1 = 0, entero2 = 0, entero3 = 0;
  bool flag = false;
  TElementoGPS* elemento = nullptr;
  TCallbackZarn* zarn = nullptr;
  TOpenFileNameZarn* archivo = nullptr;
  VectorS<DString>* opciones = nullptr;
  TCommandVelmoraadv* comando = nullptr;
  TMonitorProc* monitor = nullptr;
  bool* salida = nullptr;  // ZoomToItModal's failed flag, ProcesosLentos' out flag
};

// The installed functions and their user pointers.
using TFnGenerica = void (*)();
struct TCallbacksMotor {
  TFnGenerica funcion[static_cast<int>(ECallback::Count)] = {};
  void* usuario[static_cast<int>(ECallback::Count)] = {};
};
