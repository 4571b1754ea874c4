// TEscritorFondo: writes and removes files on a worker thread, in the order they were handed
// over, so that the user-interface thread never waits for a disk. The engine keeps what the
// user did on disk as it happens (the settings, the copies of a recording and of unsaved data)
// through writers of this kind; each write goes through the data files' temporary-and-replace
// writer, so a run killed at any moment leaves every file old or new.
//
// The thread starts with the first job and ends with Para (or the object); a write of a file
// whose earlier write was not begun yet replaces that one (only the newest text matters).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "DString.h"

class TEscritorFondo {
 public:
  // What writes a file: true when it was written, false with the reason in error. It runs on
  // the worker thread and must hold everything it writes (no element of the data tree).
  using TEscribe = std::function<bool(DString& error)>;

  // que: what the journal calls the files ("recording", "settings"...).
  explicit TEscritorFondo(const char* que) : que_(que) {}
  ~TEscritorFondo() { Para(); }
  TEscritorFondo(const TEscritorFondo&) = delete;
  TEscritorFondo& operator=(const TEscritorFondo&) = delete;

  // Hands over the write of ruta (its folder is made first). Any thread.
  void Escribe(const std::string& ruta, TEscribe escribe);
  // Hands over the removal of ruta (nothing when it is not there).
  void Borra(const std::string& ruta);
  // Hands over the removal of every file directly in carpeta: those written by the jobs
  // handed over before go too.
  void VaciaCarpeta(const std::string& carpeta);
  // Waits until everything handed over is done.
  void Espera();
  // Waits for the writer and stops its thread (a later job starts it again).
  void Para();

 private:
  struct TTrabajo {
    std::string ruta;
    TEscribe escribe;      // empty: the file is removed
    bool carpeta = false;  // ruta is a folder whose files are removed
  };
  void Encola(TTrabajo trabajo);
  void Trabaja();

  const char* que_;
  std::mutex mutex_;
  std::condition_variable hay_;
  std::condition_variable hecho_;
  std::deque<TTrabajo> cola_;
  bool ocupado_ = false;
  bool fin_ = false;
  std::thread hilo_;
};
