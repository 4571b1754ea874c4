// File downloads on a thread of their own.
//
// One TThreadFileDownload object serves every DownLoadFile given to it, one after another in
// the order given, on its one worker thread (started with the first download). A source is
// an http:// or https:// URL (fetched with the HTTP fetch core), a file:// URL or a plain
// local path (copied; the file object reads it, so a member of a .cskin archive works too).
// The result is written beside the target under a temporary name and moved onto the target
// only when complete, so a failed or cancelled download leaves no file and no temporary.
//
// When a download ends, its callback runs on the worker thread with the download's record
// and a success flag. Cancel stops the running download and drops the queue: no callback of
// those downloads runs once Cancel has returned. The destructor cancels and joins the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "DString.h"
#include "HttpFetch.h"
#include "NomFitx.h"

class TMonitorProc;

// What a download hands to its callback.
struct TDownloadFileData {
  DString source;              // the URL or path as given
  DString tag;                 // the caller's tag, unchanged
  DString mimeType;            // the server's media type ("image/png"); empty for local files
  TStringNomFitx localFile;    // the target
  int32_t httpStatus = 0;      // status of an HTTP answer, 0 otherwise
  DString error;               // why it failed; empty on success
};

// Called on the download thread. The record may be changed by the callback (it is discarded
// afterwards). The callback must not destroy the download object.
using TDownloadCallback = void (*)(void* user, TDownloadFileData& data, bool ok);

class TThreadFileDownload {
 public:
  TThreadFileDownload() = default;
  ~TThreadFileDownload();
  TThreadFileDownload(const TThreadFileDownload&) = delete;
  TThreadFileDownload& operator=(const TThreadFileDownload&) = delete;

  // The process-wide download object, created on first use; ReleaseInst destroys it (it is
  // destroyed at exit otherwise).
  static TThreadFileDownload* GetInst();
  static void ReleaseInst();

  // Queues the download of source into target. callback (may be null) gets user. monitor
  // (may be null, not owned, must outlive the download) receives the bytes done and
  // expected, and its cancel flag ends this download as failed. False, nothing queued, for
  // an empty source or target.
  bool DownLoadFile(const TStringNomFitx& target, const char* source, const char* tag, TDownloadCallback callback,
                    void* user, TMonitorProc* monitor = nullptr);
  // Stops the running download and drops the queued ones. Returns once the running download
  // (and a callback already running) has ended; called from a callback it does not wait.
  void Cancel();
  // Downloads queued or running.
  int32_t Pendientes() const;

  // Limits and timeouts of HTTP downloads (the cancel flag and progress are set per
  // download). Set before the downloads they apply to.
  THttpFetchOpciones opciones;

 private:
  struct Trabajo {
    TStringNomFitx target;
    DString source;
    DString tag;
    TDownloadCallback callback = nullptr;
    void* user = nullptr;
    TMonitorProc* monitor = nullptr;
  };

  void Bucle();
  bool Ejecuta(const Trabajo& job, TDownloadFileData& data);
  bool CopiaLocal(const TStringNomFitx& source, const Trabajo& job, TDownloadFileData& data);
  static void Progreso(void* user, int64_t done, int64_t total);

  mutable std::mutex mutex_;
  std::condition_variable hayTrabajo_;
  std::condition_variable libre_;
  std::deque<Trabajo> cola_;
  std::thread hilo_;
  bool parar_ = false;
  bool enCurso_ = false;
  uint64_t generacion_ = 0;  // grows with every Cancel
  std::atomic<bool> cancelar_{false};
  TMonitorProc* monitorActual_ = nullptr;
};
