// The facade's callbacks: setters, firing (on the user-interface thread or handed over to
// it), pending requests and the end calls that answer them.
#include <algorithm>
#include <cinttypes>
#include <vector>

#include "Services.h"
#include "engine/Facade.h"
#include "engine/Amigos.h"
#include "engine/Journal.h"

namespace {

// Fires the engine's callbacks into functions the program installs, and matches the end calls that
// come later with the modeless requests those callbacks opened. Dispara marks the request pending
// in the one slot of its kind, then Llama casts the stored function back to its type and calls it.
// Each end call packs an answer that Termina accepts only while that slot is pending. The function
// table and the slots have a mutex each, and the code here releases its locks before it calls an
// installed function or a record's function.
const char* const kNombres[] = {
    "MessageBox",   "AlertPopup",  "Properties",   "Listas",        "FileOpen",         "InputText",
    "InputTime",    "AskRadio",    "AskGeoCode",   "ActuScreen",    "Invalidate",       "Quit",
    "DatosModif",   "UpdateGraph", "ShowTools",    "ClosePage",     "ActuChecks",       "ObjetoSelecc",
    "FotoViews",    "TextViews",   "SkinChanged",  "LanguageChanged", "GetUIEngineMemoryUsed", "CPU100mode",
    "ZoomToItModal", "WakeUp",     "ChangeUITheme", "EjecutaComanda", "EqueueAttachment", "AlertDownload",
    "IsAppVisible", "IsMainMapVisible", "ProcesosLentos", "ProcesosLentosMessageBox"};
// The names are looked up by the callback's number, so they must stand in the enum's order. This
// check catches a missing or extra name, not two swapped ones.
static_assert(sizeof(kNombres) / sizeof(kNombres[0]) == static_cast<size_t>(ECallback::Count), "callback names");

// Indexed by EPeticion in Peticion's journal line, so the order must follow that enum.
const char* const kPeticiones[] = {"MessageBox", "InputText", "AskRadio", "FileOpen", "Lists", "AskGeoCode",
                                   "Properties"};

// Puts a text in double quotes for the journal, so that an empty one still shows between the
// commas.
DString Q(const DString& text) {
  DString s("\"");
  s << text << "\"";
  return s;
}

// The engines that handed a message-box record to the program: the record's function finds
// its engine here.
std::mutex& MotoresMutex() {
  // Built at the first call, which C++ makes safe between threads, so no start-up order matters.
  static std::mutex m;
  return m;
}
// Read and changed only under MotoresMutex. The pointers are not owned: Dispara adds an engine
// once, OlvidaMotor takes it out.
std::vector<TVelmoraEngineInterface*>& Motores() {
  static std::vector<TVelmoraEngineInterface*> v;
  return v;
}

}  // namespace

// A number outside the enum gives "?" instead of a read beyond the table.
const char* NombreCallback(ECallback cb) {
  const int i = static_cast<int>(cb);
  return i >= 0 && i < static_cast<int>(ECallback::Count) ? kNombres[i] : "?";
}

// Dispara does not consult this: it calls on whatever thread it is run on, for these four
// callbacks as for the others.
bool CallbackMiraHilo(ECallback cb) {
  return cb == ECallback::Invalidate || cb == ECallback::ActuChecks || cb == ECallback::DatosModif ||
         cb == ECallback::EjecutaComanda;
}

// A null function removes the callback. The function is kept without its real type, so the type it
// was installed with must be the one Llama casts to for the same callback.
void TVelmoraEngineInterface::PonGenerico(ECallback cb, TFnGenerica fn, void* user) {
  {
    // Function and user pointer change under one lock, so Llama cannot pair a new function with
    // the old user pointer.
    std::lock_guard<std::mutex> g(callbacksMutex_);
    callbacks_.funcion[static_cast<int>(cb)] = fn;
    callbacks_.usuario[static_cast<int>(cb)] = user;
  }
  J().Addf("call Set callback %s (%s)", NombreCallback(cb), fn ? "installed" : "removed");
}

// Fills two slots from one call, both with the same user pointer.
void TVelmoraEngineInterface::SetCallbackProcesosLentos(TCbProcesoLento fn, TCbMessageBox messageBox, void* user) {
  Pon(ECallback::ProcesosLentos, fn, user);
  Pon(ECallback::ProcesosLentosMessageBox, messageBox, user);
}

// True only for the moment of the call: another thread may install or remove the function right
// after. Llama therefore takes its own copy and does not rely on this.
bool TVelmoraEngineInterface::CallbackInstalado(ECallback cb) const {
  std::lock_guard<std::mutex> g(callbacksMutex_);
  return callbacks_.funcion[static_cast<int>(cb)] != nullptr;
}

// Calls the installed function with the record's arguments; summary receives the journal's
// text of the arguments.
int64_t TVelmoraEngineInterface::Llama(ECallback cb, const TArgsCallback& a, DString& s) {
  TFnGenerica f;
  void* u;
  {
    // The pair is copied and the lock released before the call, because the function may itself
    // set a callback, which takes this same mutex.
    std::lock_guard<std::mutex> g(callbacksMutex_);
    f = callbacks_.funcion[static_cast<int>(cb)];
    u = callbacks_.usuario[static_cast<int>(cb)];
  }
  // The argument is a null pointer that only names the wanted function type; f is cast back to it.
  // Calling through a type other than the installed one is undefined behaviour.
  auto as = [f](auto* typed) { return reinterpret_cast<decltype(typed)>(f); };
  // Cases with arguments to show write the summary before the call, since the function may change
  // or delete what they point to. Without a function the answer is 0, the same as a function
  // returning 0; only the journal's "not installed" tells them apart.
  switch (cb) {
    case ECallback::MessageBox:
    case ECallback::ProcesosLentosMessageBox:
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", " << a.entero1 << ", " << a.entero2;
      return f ? as(static_cast<TCbMessageBox>(nullptr))(u, a.texto1, a.texto2, a.entero1, a.entero2, a.zarn) : 0;
    case ECallback::AlertPopup:
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", " << Q(a.texto3) << ", " << a.entero1;
      return f ? as(static_cast<TCbAlertPopup>(nullptr))(u, a.texto1, a.texto2, a.texto3, a.entero1) : 0;
    case ECallback::Properties:
      s << (a.elemento ? a.elemento->GetNombre().c_str() : "null") << ", " << a.entero1;
      return f ? as(static_cast<TCbProperties>(nullptr))(u, a.elemento, a.entero1) : 0;
    case ECallback::Listas:
      s << (a.elemento ? a.elemento->GetNombre().c_str() : "null") << ", " << a.entero1 << ", " << a.entero2 << ", "
        << a.entero3 << ", " << Q(a.texto1);
      return f ? as(static_cast<TCbListas>(nullptr))(u, a.elemento, a.entero1, a.entero2, a.entero3, a.texto1) : 0;
    case ECallback::FileOpen:
      s << (a.archivo ? Q(a.archivo->filtro).c_str() : "null");
      return f ? as(static_cast<TCbFileOpen>(nullptr))(u, a.archivo) : 0;
    case ECallback::InputText:
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", " << Q(a.texto3) << ", " << Q(a.texto4) << ", " << a.entero1
        << ", " << JournalBool(a.flag);
      return f ? as(static_cast<TCbInputText>(nullptr))(u, a.texto1, a.texto2, a.texto3, a.texto4, a.entero1, a.flag)
               : 0;
    case ECallback::InputTime:
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", " << Q(a.texto3);
      return f ? as(static_cast<TCbInputTime>(nullptr))(u, a.texto1, a.texto2, a.texto3) : 0;
    case ECallback::AskRadio:
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", " << (a.opciones ? a.opciones->Count() : 0) << " options, "
        << a.entero1 << ", " << a.entero2;
      return f ? as(static_cast<TCbAskRadio>(nullptr))(u, a.texto1, a.texto2, a.opciones, a.entero1, a.entero2) : 0;
    case ECallback::AskGeoCode:
      s << Q(a.texto1) << ", " << a.entero1 << ", " << Q(a.texto2);
      return f ? as(static_cast<TCbAskGeoCode>(nullptr))(u, a.texto1, a.entero1, a.texto2) : 0;
    case ECallback::ActuScreen:
    case ECallback::Quit:
    case ECallback::UpdateGraph:
    case ECallback::ActuChecks:
    case ECallback::ObjetoSelecc:
    case ECallback::SkinChanged:
    case ECallback::LanguageChanged:
      // These functions return nothing, so the 0 below says nothing about whether one was called.
      if (f) as(static_cast<TCbVoid>(nullptr))(u);
      return 0;
    case ECallback::Invalidate:
      s << JournalBool(a.flag);
      if (f) as(static_cast<TCbInvalidate>(nullptr))(u, a.flag);
      return 0;
    case ECallback::DatosModif:
      s << (a.elemento ? a.elemento->GetNombre().c_str() : "null") << ", " << a.entero1;
      if (f) as(static_cast<TCbDatosModif>(nullptr))(u, a.elemento, a.entero1);
      return 0;
    case ECallback::ShowTools:
      s << (a.elemento ? a.elemento->GetNombre().c_str() : "null") << ", " << a.entero1;
      if (f) as(static_cast<TCbShowTools>(nullptr))(u, a.elemento, static_cast<EFlagsTools>(a.entero1));
      return 0;
    case ECallback::ClosePage:
      s << a.entero1 << ", " << Q(a.texto1) << ", " << (a.elemento ? a.elemento->GetNombre().c_str() : "null");
      if (f) as(static_cast<TCbClosePage>(nullptr))(u, a.entero1, a.texto1, a.elemento);
      return 0;
    case ECallback::FotoViews:
    case ECallback::TextViews:
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", " << a.entero1;
      return f ? as(static_cast<TCbViews>(nullptr))(u, a.texto1, a.texto2, a.entero1) : 0;
    case ECallback::GetUIEngineMemoryUsed:
      return f ? as(static_cast<TCbMemory>(nullptr))(u) : 0;
    case ECallback::CPU100mode:
      s << JournalBool(a.flag);
      if (f) as(static_cast<TCbFlag>(nullptr))(u, a.flag);
      return 0;
    case ECallback::ZoomToItModal: {
      // The function reports through this flag, and the answer is 1 for failure, 0 otherwise. With
      // no function installed it stays false, and salida is still written.
      bool failed = false;
      if (f) as(static_cast<TCbZoomToIt>(nullptr))(u, &failed);
      if (a.salida) *a.salida = failed;
      return failed ? 1 : 0;
    }
    case ECallback::WakeUp:
    case ECallback::IsAppVisible:
    case ECallback::IsMainMapVisible:
      return f ? as(static_cast<TCbBool>(nullptr))(u) : 0;
    case ECallback::ChangeUITheme:
      s << Q(a.texto1);
      if (f) as(static_cast<TCbTheme>(nullptr))(u, a.texto1);
      return 0;
    case ECallback::EjecutaComanda:
      // A null command is left out of the summary but still passed on to the function.
      if (a.comando) s << a.comando->comanda << ", " << Q(a.comando->parametro);
      s << ", " << JournalBool(a.flag);
      if (f) as(static_cast<TCbCommand>(nullptr))(u, a.comando, a.flag);
      return 0;
    case ECallback::EqueueAttachment:
      s << (a.elemento ? a.elemento->GetNombre().c_str() : "null") << ", " << Q(a.texto1) << ", " << Q(a.texto2)
        << ", " << a.entero1;
      if (f) as(static_cast<TCbAttachment>(nullptr))(u, a.elemento, a.texto1, a.texto2, a.entero1);
      return 0;
    case ECallback::AlertDownload:
      s << Q(a.texto1) << ", " << Q(a.texto2);
      return f ? as(static_cast<TCbAlertDownload>(nullptr))(u, a.texto1, a.texto2) : 0;
    case ECallback::ProcesosLentos: {
      s << Q(a.texto1) << ", " << Q(a.texto2) << ", kind " << a.entero1;
      // Two results come back: the function's own return value becomes the answer, 1 or 0, and
      // this flag goes to salida. Both are false when nothing is installed.
      bool out = false;
      const bool r = f ? as(static_cast<TCbProcesoLento>(nullptr))(u, a.monitor, a.texto1, a.texto2, &out,
                                                                    static_cast<EModoProcesosLentos>(a.entero1), a.flag)
                       : false;
      if (a.salida) *a.salida = out;
      return r ? 1 : 0;
    }
    // Listed in place of a default, so that a compiler warning about unhandled enum values can
    // point out a new callback without a case.
    case ECallback::Count:
      break;
  }
  return 0;
}

// Runs on the calling thread: registers the request if there is one, calls the function, then
// writes the journal. The request comes first because the program may answer from inside the
// callback, and Termina would ignore that answer if nothing were pending. It is registered even
// when no function is installed.
int64_t TVelmoraEngineInterface::Dispara(ECallback cb, const TArgsCallback& args) {
  // A modeless request becomes the pending request of its kind before the program sees it.
  const TArgsCallback* pa = &args;
  TArgsCallback conRegistro;
  switch (cb) {
    case ECallback::MessageBox:
    case ECallback::ProcesosLentosMessageBox:
      // Only the 0x1000 bit makes the box a pending request, so AvisaErrorDatos, which passes
      // 0x1000, opens one. Without the bit the function's return value is the answer and the slot
      // is left as it was.
      if (args.entero1 & 0x1000) {
        Peticion(EPeticion::MessageBox, args.zarn);
        if (args.zarn && args.zarn->funcion) {
          // The box calls the record on each answer; it gets a copy whose function notes that
          // before calling the engine's own, so the end call calls it only for an answer the
          // box did not report there (its count-down, its opener closing it).
          conRegistro = args;
          // The copy is a member because a modeless box can use its record after this call has
          // returned and conRegistro is gone. The next such box overwrites it. Peticion has
          // already stored the original, which RegistroLlamado needs to find the real function.
          registroEntregado_ = *args.zarn;
          registroEntregado_.funcion = &TVelmoraEngineInterface::RegistroLlamado;
          conRegistro.zarn = &registroEntregado_;
          pa = &conRegistro;
          std::lock_guard<std::mutex> g(MotoresMutex());
          // RegistroLlamado is handed no engine, so it can only reach those listed here. The
          // search keeps an engine from being listed twice.
          if (std::find(Motores().begin(), Motores().end(), this) == Motores().end()) Motores().push_back(this);
        }
      }
      break;
    case ECallback::InputText:
    // Both kinds share one slot, so EndInputText also ends a time request, and either request
    // replaces the other.
    case ECallback::InputTime: Peticion(EPeticion::InputText, nullptr); break;
    case ECallback::AskRadio:
      Peticion(EPeticion::AskRadio, nullptr);
      // Another choice request replaces a move's: its answer must not move anything.
      if (args.opciones != &opcionesMover_) propositoEleccion_ = EPropositoDatos::Ninguno;
      break;
    case ECallback::AskGeoCode: Peticion(EPeticion::AskGeoCode, nullptr); break;
    case ECallback::Listas:
      // A call without an element opens no request, so an EndLists after it finds nothing new to
      // answer.
      if (args.elemento) Peticion(EPeticion::Lists, nullptr);
      break;
    case ECallback::FileOpen:
      // A modal request never takes the slot; its answer is read from the record after the call.
      if (args.archivo && !args.archivo->modal) Peticion(EPeticion::FileOpen, nullptr);
      // Another file request replaces an open's or a save's: its answer must not act on it.
      if (args.archivo != &peticionDatos_ && args.archivo != &peticionArchivo_)
        propositoArchivo_ = EPropositoDatos::Ninguno;
      break;
    case ECallback::Properties:
      // With 8 in entero1 the page is shown without a request, and an EndProperties for it counts
      // as unsolicited unless another one is pending.
      if (args.elemento && args.entero1 != 8) Peticion(EPeticion::Properties, nullptr);
      break;
    default: break;
  }
  const bool installed = CallbackInstalado(cb);
  DString summary;
  const bool onUi = TThreadUMB::InMainThreadNow();
  const int64_t answer = Llama(cb, *pa, summary);
  // Written after the function returns, so whatever the program called from inside it, an end call
  // included, stands earlier in the journal.
  J().Addf("callback %s(%s)%s%s -> %" PRId64, NombreCallback(cb), summary.c_str(), installed ? "" : " not installed",
           onUi ? "" : " [worker thread]", answer);
  // Only the stored answer changes here. The pending mark is not touched and TerminaPeticionDatos
  // is not run, so the code that fired the request must act on the record itself.
  if (cb == ECallback::FileOpen && args.archivo && args.archivo->modal && installed) {
    // A modal request is answered in the record itself.
    std::lock_guard<std::mutex> g(peticionesMutex_);
    TRespuesta& r = peticiones_[static_cast<int>(EPeticion::FileOpen)].respuesta;
    r.recibida = true;
    r.aceptada = args.archivo->aceptado != 0;
    r.texto = args.archivo->archivo;
    r.valor = args.archivo->indiceFiltro;
  }
  return answer;
}

namespace {

// A callback handed to the user-interface thread: the texts are copied, pointers must stay
// valid until the beat runs it.
// An engine gone before the beat runs the call drops it.
class TLlamadaPendiente : public TBasePostExecute {
 public:
  TLlamadaPendiente(TVelmoraEngineInterface* engine, std::weak_ptr<int> alive, ECallback cb, const TArgsCallback& args)
      : engine_(engine), alive_(std::move(alive)), cb_(cb), args_(args) {}
  void Execute() override {
    // The test is made when the beat runs, not when the call was posted, and engine_ is not
    // touched unless it passes.
    if (alive_.lock()) engine_->Dispara(cb_, args_);
  }

 private:
  TVelmoraEngineInterface* engine_;
  std::weak_ptr<int> alive_;
  ECallback cb_;
  TArgsCallback args_;
};

}  // namespace

// On the user-interface thread this is a plain Dispara with its answer. From another thread it
// returns -1 at once and the function's answer is lost. A request posted this way is not pending
// until the beat runs it.
int64_t TVelmoraEngineInterface::DisparaEnInterfaz(ECallback cb, const TArgsCallback& args) {
  if (TThreadUMB::InMainThreadNow()) return Dispara(cb, args);
  J().Addf("callback %s handed to the user-interface thread", NombreCallback(cb));
  TBasePostExecute::Post(new TLlamadaPendiente(this, vida_, cb, args));
  return -1;
}

// ---- Requests and end calls ----------------------------------------------------------------

void TVelmoraEngineInterface::Peticion(EPeticion kind, const TCallbackZarn* zarn) {
  std::lock_guard<std::mutex> g(peticionesMutex_);
  TEstadoPeticion& p = peticiones_[static_cast<int>(kind)];
  // There is one slot per kind. If two boxes are open, the first end call answers the newer
  // request, whichever box it came from, and the second is journalled as a duplicate.
  if (p.pendiente) J().Addf("request %s replaces the one still pending", kPeticiones[static_cast<int>(kind)]);
  p.pendiente = true;
  // Clearing this makes a later stray end call tell its own story. The previous answer is kept, so
  // UltimaRespuesta goes on giving it until a new one is stored.
  p.respondida = false;
  p.registroLlamado = false;
  // Kept by value, so the caller's record may go as soon as the request is made. With no record
  // the function left by an earlier box is wiped.
  p.zarn = zarn ? *zarn : TCallbackZarn();
}

bool TVelmoraEngineInterface::Pendiente(EPeticion kind) const {
  std::lock_guard<std::mutex> g(peticionesMutex_);
  return peticiones_[static_cast<int>(kind)].pendiente;
}

// Returns a copy taken under the lock. A new pending request does not clear it, so check Pendiente
// to know whether the answer belongs to the latest one.
TVelmoraEngineInterface::TRespuesta TVelmoraEngineInterface::UltimaRespuesta(EPeticion kind) const {
  std::lock_guard<std::mutex> g(peticionesMutex_);
  return peticiones_[static_cast<int>(kind)].respuesta;
}

// Matches an end call with the pending request of its kind; the answer is stored when it
// answers one.
bool TVelmoraEngineInterface::Termina(EPeticion kind, const char* call, TRespuesta& answer) {
  TCallbackZarn zarn;
  bool registroLlamado = false;
  {
    // The check and the closing of the slot share one lock, so of two end calls arriving together
    // only one answers.
    std::lock_guard<std::mutex> g(peticionesMutex_);
    TEstadoPeticion& p = peticiones_[static_cast<int>(kind)];
    // A second end call after an answered request is a "duplicate"; one with no request answered
    // or pending before it is "unsolicited". Neither changes the stored answer.
    if (!p.pendiente) {
      J().Addf("end %s: %s, ignored", call, p.respondida ? "duplicate" : "unsolicited");
      return false;
    }
    p.pendiente = false;
    p.respondida = true;
    answer.recibida = true;
    p.respuesta = answer;
    // Copied out so that the record's function runs after the lock is released: it may open
    // another box, and Peticion takes the same mutex.
    zarn = p.zarn;
    registroLlamado = p.registroLlamado;
  }
  J().Addf("end %s: answered", call);
  // Skipped when RegistroLlamado has already passed on the box's answer; otherwise the engine's
  // function would hear one answer twice.
  if (kind == EPeticion::MessageBox && zarn.funcion && !registroLlamado) {
    zarn.palabra[0] = answer.valor;
    zarn.funcion(&zarn, answer.valor);
  }
  return true;
}

// Stands in for the record's own function in the copy given to the box. It looks for the engine
// whose pending box holds the same record, marks that answer as delivered and calls the original
// function.
void TVelmoraEngineInterface::RegistroLlamado(const TCallbackZarn* record, int32_t result) {
  if (!record) return;
  std::vector<TVelmoraEngineInterface*> motores;
  {
    std::lock_guard<std::mutex> g(MotoresMutex());
    // The list is copied so that its mutex is free while the engines are searched and the function
    // runs.
    motores = Motores();
  }
  for (TVelmoraEngineInterface* m : motores) {
    TCallbackZarn original;
    {
      std::lock_guard<std::mutex> g(m->peticionesMutex_);
      TEstadoPeticion& p = m->peticiones_[static_cast<int>(EPeticion::MessageBox)];
      // Only words 1 to 3 are compared. Word 0 is left out because it can hold the answer, as
      // Termina writes it there, and would then differ from the stored record.
      if (!p.pendiente || !p.zarn.funcion || p.registroLlamado ||
          !std::equal(record->palabra + 1, record->palabra + 4, p.zarn.palabra + 1))
        continue;
      // Set before the call, so an EndMessageBox made from inside the function, or just after it,
      // does not call it again.
      p.registroLlamado = true;
      original = p.zarn;
    }
    // The function receives the box's record, with whatever the box wrote in it, not the stored
    // one. The request stays pending until its end call.
    original.funcion(record, result);
    return;
  }
}

// Has to run before the engine goes, since RegistroLlamado locks a mutex inside each listed
// engine. It does nothing for an engine that was never listed.
void TVelmoraEngineInterface::OlvidaMotor() {
  std::lock_guard<std::mutex> g(MotoresMutex());
  Motores().erase(std::remove(Motores().begin(), Motores().end(), this), Motores().end());
}

bool TVelmoraEngineInterface::EndMessageBox(int32_t result) {
  TRespuesta a;
  a.valor = result;
  // Only results 1 and 6 count as accepted. The others, 0 included, are refusals, and the exact
  // number stays in valor.
  a.aceptada = result == 1 || result == 6;
  DString call;
  call.Dsprintf("EndMessageBox(%d)", static_cast<int>(result));
  return Termina(EPeticion::MessageBox, call, a);
}

// Ends time requests too, as they share the slot. A null text is journalled as an empty one.
bool TVelmoraEngineInterface::EndInputText(bool accepted, const char* text) {
  TRespuesta a;
  a.aceptada = accepted;
  a.texto = text;
  DString call;
  call.Dsprintf("EndInputText(%s, \"%s\")", JournalBool(accepted), text ? text : "");
  return Termina(EPeticion::InputText, call, a);
}

bool TVelmoraEngineInterface::EndAskRadio(bool accepted, int32_t index) {
  TRespuesta a;
  a.aceptada = accepted;
  a.valor = index;
  DString call;
  call.Dsprintf("EndAskRadio(%s, %d)", JournalBool(accepted), static_cast<int>(index));
  // An end call that answers nothing stops here, so a repeated one cannot move an element or open
  // a file a second time.
  if (!Termina(EPeticion::AskRadio, call, a)) return false;
  TerminaPeticionDatos(EPeticion::AskRadio, a);
  return true;
}

// The slot is closed before the file is opened or saved, so that work may fire requests of its
// own. The filter index is only stored; TerminaPeticionDatos goes by the path and by whether it
// was accepted.
bool TVelmoraEngineInterface::EndFileOpen(bool accepted, const char* file, int32_t filterIndex) {
  TRespuesta a;
  a.aceptada = accepted;
  a.texto = file;
  a.valor = filterIndex;
  DString call;
  call.Dsprintf("EndFileOpen(%s, \"%s\", %d)", JournalBool(accepted), file ? file : "", static_cast<int>(filterIndex));
  if (!Termina(EPeticion::FileOpen, call, a)) return false;
  TerminaPeticionDatos(EPeticion::FileOpen, a);
  return true;
}

bool TVelmoraEngineInterface::EndLists(TElementoGPS* list, int32_t choice, TElementoGPS* chosen, bool* out) {
  // Done for any end call, even one that Termina will then ignore.
  if (amigos_) amigos_->CierraChat(list);
  TRespuesta a;
  a.aceptada = choice != 0;
  a.valor = choice;
  a.elemento = chosen;
  DString call;
  // The page may have kept pointers to elements that were deleted meanwhile: only valid
  // ones are read.
  call.Dsprintf("EndLists(%s, %d, %s)", TElementoGPS::EsValido(list) ? list->GetNombre().c_str() : list ? "gone" : "null",
                static_cast<int>(choice),
                TElementoGPS::EsValido(chosen) ? chosen->GetNombre().c_str() : chosen ? "gone" : "null");
  // out is the keep-open flag: false lets the page close. With keep-open (a test driver's
  // switch) a choice leaves the request pending, so the page may answer again.
  const bool keepOpen = listasSigueAbierta_ && choice != 0;
  // The page is told to close unless the keep-open branch below says otherwise.
  if (out) *out = false;
  if (keepOpen && Pendiente(EPeticion::Lists)) {
    {
      std::lock_guard<std::mutex> g(peticionesMutex_);
      TEstadoPeticion& p = peticiones_[static_cast<int>(EPeticion::Lists)];
      // Termina normally sets this mark, but this branch goes round it to leave the slot pending.
      // With the switch on, choice 2 is stored and out becomes true; a later choice 0 goes to
      // Termina and ends the request.
      a.recibida = true;
      p.respuesta = a;
    }
    J().Addf("end %s: answered, kept open", call.c_str());
    if (out) *out = true;
    return true;
  }
  return Termina(EPeticion::Lists, call, a);
}

bool TVelmoraEngineInterface::EndAskGeoCode(bool accepted, const TGeoCode* place) {
  TRespuesta a;
  // Acceptance without a place counts as a refusal. A place that comes with a refusal is still
  // stored in lugar.
  a.aceptada = accepted && place;
  if (place) a.lugar = *place;
  DString call;
  call.Dsprintf("EndAskGeoCode(%s, %s)", JournalBool(accepted), place ? place->A_StrTot().c_str() : "null");
  return Termina(EPeticion::AskGeoCode, call, a);
}

bool TVelmoraEngineInterface::EndProperties(TElementoGPS* element, int32_t result) {
  TRespuesta a;
  a.elemento = element;
  a.valor = result;
  // Any result but 0 is accepted, while the notice below goes out for 1 alone.
  a.aceptada = result != 0;
  DString call;
  call.Dsprintf("EndProperties(%s, %d)", element ? element->GetNombre().c_str() : "null", static_cast<int>(result));
  const bool answered = Termina(EPeticion::Properties, call, a);
  // Changes accepted on the page show wherever the element is listed (its name, its symbol).
  if (result == 1 && TElementoGPS::EsValido(element) && element->GetModificado() &&
      element->GetTipo() != TElementoGPS::kTipoConfig) {
    // Sent even when the end call matched no request, because the element was changed all the
    // same.
    TArgsCallback args;
    args.elemento = element;
    args.entero1 = 0x4;  // posted: the pages hear of it from the queue
    Dispara(ECallback::DatosModif, args);
  }
  // Runs for every result, after the notice; the value returned is still whether a pending request
  // was answered.
  CierrePaginasTrasPropiedades(element, result);
  return answered;
}
