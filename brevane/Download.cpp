/*
 * Runs queued downloads one at a time on a single worker thread, which chooses between an HTTP
 * fetch and a block-by-block local copy from the source's prefix. Callers only push jobs under the
 * mutex; the worker pops one, releases the mutex while transferring, then takes it again to decide
 * whether the callback may run. Cancellation combines a flag that the transfer polls with a
 * generation number that tells a job afterwards whether it was dropped. One lazily created
 * instance is shared through its own mutex, separate from the queue's.
 */
#include "Download.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "FicheroUMB.h"
#include "Services.h"
#include "SysUtils.h"
#include "TextHelpers.h"

namespace {

// Only text is folded, so prefix must be given in lower case.
bool EmpiezaSinCaso(const char* text, const char* prefix) {
  for (; *prefix; text++, prefix++) {
    if (LowerAscii(*text) != *prefix) return false;
  }
  return true;
}

// Returns -1 for a character that is no hex digit, the end of the string included, which lets the
// caller stop before reading past it.
int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a file:// URL ("file:///p", "file://localhost/p", percent escapes
// decoded). False for another host or a bad escape.
bool RutaDeUrlFichero(const char* url, DString& path) {
  const char* p = url + 7;  // after "file://"
  // Skips 9 of the 10 characters matched, so p stays on the slash that begins the path.
  if (EmpiezaSinCaso(p, "localhost/")) p += 9;
  if (*p != '/') return false;
  std::string out;
  for (; *p; p++) {
    if (*p == '%') {
      const int hi = ValorHex(p[1]);
      const int lo = hi < 0 ? -1 : ValorHex(p[2]);
      if (lo < 0 || (hi == 0 && lo == 0)) return false;
      out += static_cast<char>(hi * 16 + lo);
      p += 2;
    } else {
      out += *p;
    }
  }
  path = out.c_str();
  return true;
}

// Clamps the 64-bit counts to the monitor's 32-bit fields, so beyond 2147483647 bytes they stay at
// the maximum rather than wrap.
void Monitor(TMonitorProc* monitor, int64_t done, int64_t total) {
  if (!monitor) return;
  monitor->done = static_cast<int32_t>(done < INT32_MAX ? done : INT32_MAX);
  monitor->total = static_cast<int32_t>(total < INT32_MAX ? total : INT32_MAX);
}

std::mutex g_instMutex;
// Callers hold g_instMutex while they use the returned reference.
std::unique_ptr<TThreadFileDownload>& Instancia() {
  static std::unique_ptr<TThreadFileDownload> inst;
  return inst;
}

}  // namespace

TThreadFileDownload::~TThreadFileDownload() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    parar_ = true;
    cola_.clear();
    // Makes the running job's generation stale, so a callback that has not begun is skipped and
    // the join waits only for the transfer to stop.
    generacion_++;
    cancelar_ = true;
  }
  hayTrabajo_.notify_all();
  if (hilo_.joinable()) hilo_.join();
}

TThreadFileDownload* TThreadFileDownload::GetInst() {
  std::lock_guard<std::mutex> g(g_instMutex);
  if (!Instancia()) Instancia().reset(new TThreadFileDownload());
  return Instancia().get();
}

// The instance is taken out under the lock but destroyed after it is released. Its destructor
// joins the worker, and a callback calling GetInst there would otherwise block on g_instMutex for
// ever.
void TThreadFileDownload::ReleaseInst() {
  std::unique_ptr<TThreadFileDownload> old;
  {
    std::lock_guard<std::mutex> g(g_instMutex);
    old.swap(Instancia());
  }
}

bool TThreadFileDownload::DownLoadFile(const TStringNomFitx& target, const char* source, const char* tag,
                                       TDownloadCallback callback, void* user, TMonitorProc* monitor) {
  if (target.IsEmpty() || !source || !source[0]) return false;
  Trabajo job;
  job.target = target;
  job.source = source;
  job.tag = tag ? tag : "";
  job.callback = callback;
  job.user = user;
  job.monitor = monitor;
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (parar_) return false;
    cola_.push_back(job);
    // Started under the mutex, so two simultaneous callers cannot create two workers. The new
    // thread waits in Bucle until this block releases the mutex.
    if (!hilo_.joinable()) hilo_ = std::thread([this] { Bucle(); });
  }
  hayTrabajo_.notify_one();
  return true;
}

void TThreadFileDownload::Cancel() {
  std::unique_lock<std::mutex> g(mutex_);
  cola_.clear();
  generacion_++;
  cancelar_ = true;
  // On the worker itself enCurso_ stays true until the callback returns, so waiting here would
  // never end.
  if (std::this_thread::get_id() == hilo_.get_id()) return;
  libre_.wait(g, [this] { return !enCurso_; });
}

int32_t TThreadFileDownload::Pendientes() const {
  std::lock_guard<std::mutex> g(mutex_);
  // The running job has left the queue already, hence the extra one: two queued and one running
  // give 3. It counts until its callback has returned.
  return static_cast<int32_t>(cola_.size()) + (enCurso_ ? 1 : 0);
}

// Holds the mutex except during the transfer and the callback.
void TThreadFileDownload::Bucle() {
  std::unique_lock<std::mutex> g(mutex_);
  for (;;) {
    hayTrabajo_.wait(g, [this] { return parar_ || !cola_.empty(); });
    if (parar_) break;
    Trabajo job = cola_.front();
    cola_.pop_front();
    const uint64_t generacion = generacion_;
    // Cleared under the same lock that takes the job. A Cancel before this point has emptied the
    // queue, and one after it sets the flag again, so none is lost.
    cancelar_ = false;
    enCurso_ = true;
    monitorActual_ = job.monitor;
    g.unlock();

    TDownloadFileData data;
    data.source = job.source;
    data.tag = job.tag;
    data.localFile = job.target;
    const bool ok = Ejecuta(job, data);

    g.lock();
    monitorActual_ = nullptr;
    // A download cancelled by Cancel reports nothing: its owner no longer waits for it.
    if (generacion == generacion_ && job.callback) {
      // Released so that the callback can itself call DownLoadFile, Cancel or Pendientes, which
      // lock this mutex.
      g.unlock();
      job.callback(job.user, data, ok);
      g.lock();
    }
    // Cleared only after the callback, because Cancel promises that none is still running when it
    // returns.
    enCurso_ = false;
    libre_.notify_all();
  }
}

// Progress hook of the HTTP fetch. It turns the monitor's cancel request into cancelar_, the flag
// the fetch was given to watch.
void TThreadFileDownload::Progreso(void* user, int64_t done, int64_t total) {
  auto* self = static_cast<TThreadFileDownload*>(user);
  TMonitorProc* monitor = self->monitorActual_;
  Monitor(monitor, done, total);
  if (monitor && monitor->cancel) self->cancelar_ = true;
}

bool TThreadFileDownload::Ejecuta(const Trabajo& job, TDownloadFileData& data) {
  const char* source = job.source.c_str();
  if (EmpiezaSinCaso(source, "http://") || EmpiezaSinCaso(source, "https://")) {
    // A copy, so the per-download pointers set below never reach the shared options.
    THttpFetchOpciones o = opciones;
    o.cancelar = &cancelar_;
    o.progreso = &TThreadFileDownload::Progreso;
    o.usuarioProgreso = this;
    THttpFetchResultado r;
    const bool ok = HttpFetchFichero(source, job.target.c_str(), o, r);
    data.httpStatus = r.estadoHttp;
    data.mimeType = r.tipoMime.c_str();
    if (!ok) data.error = r.error.empty() ? "Download failed" : r.error.c_str();
    return ok;
  }
  if (EmpiezaSinCaso(source, "file://")) {
    DString path;
    if (!RutaDeUrlFichero(source, path)) {
      data.error = "Unsupported file URL ";
      data.error << source;
      return false;
    }
    return CopiaLocal(TStringNomFitx(path), job, data);
  }
  if (std::strstr(source, "://")) {
    data.error = "Unsupported URL scheme ";
    data.error << source;
    return false;
  }
  return CopiaLocal(TStringNomFitx(job.source), job, data);
}

bool TThreadFileDownload::CopiaLocal(const TStringNomFitx& source, const Trabajo& job, TDownloadFileData& data) {
  TFicheroUMB in;
  if (!in.Abre(source, FICHUMB_READ | FICHUMB_BINARY, &data.error)) {
    // Fills in a general message only when the open left none, keeping the more precise reason.
    if (data.error.IsEmpty()) Error_Abre_Fichero(&data.error, false, source, nullptr);
    return false;
  }
  const int64_t total = in.FileSize64();
  // The same partial name as an HTTP download: ours carries our process id, and those of
  // this target that killed processes left go first.
  TStringNomFitx prefix(job.target.nom_fitx_ext());
  prefix << ".";
  TFitxUtils::Borra_Temporales_Huerfanos(TStringNomFitx(job.target.npath()), prefix, ".part");
  const TStringNomFitx temp = TFitxUtils::Nombre_Temporal_Proceso(job.target, ".part");
  TFicheroUMB out;
  if (!out.Abre(temp, FICHUMB_WRITE | FICHUMB_BINARY, &data.error)) return false;

  // A source of 0 bytes skips the loop and still produces an empty target.
  bool ok = total >= 0;
  int64_t done = 0;
  std::unique_ptr<char[]> buffer(new char[65536]);
  while (ok && done < total) {
    // The monitor is read directly because a local copy does not pass through Progreso. Checking
    // once per block bounds the delay of a cancel to one block.
    if (cancelar_ || (job.monitor && job.monitor->cancel)) {
      data.error = "Download cancelled";
      ok = false;
      break;
    }
    // The last block is shortened to what remains: 150000 bytes are copied as 65536, 65536 and
    // 18928.
    const int64_t n = total - done < 65536 ? total - done : 65536;
    if (!in.Lee(buffer.get(), n)) {
      data.error = "Error reading ";
      data.error << source;
      ok = false;
      break;
    }
    if (!out.Escribe(buffer.get(), n)) {
      data.error = "Error writing file ";
      data.error << temp;
      ok = false;
      break;
    }
    done += n;
    Monitor(job.monitor, done, total);
  }
  in.CierraEx(false, nullptr);
  // Closing can reveal a write error that the writes did not, so it must succeed before the
  // rename. The test of ok keeps an earlier error message from being overwritten.
  if (!out.CierraEx(true, nullptr) && ok) {
    data.error = "Error writing file ";
    data.error << temp;
    ok = false;
  }
  // On POSIX systems rename replaces an existing target in one step, so a reader sees either the
  // old file or the complete new one.
  if (ok && std::rename(Path_Sistema(temp).c_str(), Path_Sistema(job.target).c_str()) != 0) {
    data.error = "Error writing file ";
    data.error << job.target;
    ok = false;
  }
  // Every failure after the temporary was opened ends here, a failed rename included.
  if (!ok) TFitxUtils::Delete_File(temp);
  return ok;
}
