/*
 * Runs file writes and removals one at a time on a worker thread, first in, first out. Escribe,
 * Borra and VaciaCarpeta each become a job for Encola, which starts the thread when there is none.
 * Trabaja takes jobs from the front and does them with the mutex released, so callers can queue
 * more meanwhile. Espera and Para rely on what that mutex guards: the queue, the busy flag and the
 * end flag.
 */
#include "engine/EscritorFondo.h"

#include <filesystem>
#include <system_error>

#include "engine/Journal.h"

void TEscritorFondo::Escribe(const std::string& ruta, TEscribe escribe) {
  if (!escribe) return;
  Encola({ruta, std::move(escribe), false});
}

void TEscritorFondo::Borra(const std::string& ruta) { Encola({ruta, {}, false}); }

void TEscritorFondo::VaciaCarpeta(const std::string& carpeta) { Encola({carpeta, {}, true}); }

void TEscritorFondo::Encola(TTrabajo trabajo) {
  {
    // Just the last queued job is compared: two writes of one file in a row become one, while
    // write, remove, write stays three jobs in their order.
    std::lock_guard<std::mutex> g(mutex_);
    // A newer text of the same file replaces one not written yet.
    if (trabajo.escribe && !cola_.empty() && cola_.back().ruta == trabajo.ruta && cola_.back().escribe)
      cola_.back() = std::move(trabajo);
    else
      cola_.push_back(std::move(trabajo));
    fin_ = false;
    if (!hilo_.joinable()) hilo_ = std::thread([this] { Trabaja(); });
  }
  hay_.notify_one();
}

void TEscritorFondo::Espera() {
  std::unique_lock<std::mutex> g(mutex_);
  hecho_.wait(g, [this] { return cola_.empty() && !ocupado_; });
}

void TEscritorFondo::Para() {
  std::thread hilo;
  {
    std::lock_guard<std::mutex> g(mutex_);
    fin_ = true;
    // The thread is moved out under the lock and joined outside it, because Trabaja needs the
    // mutex to finish the jobs left.
    hilo.swap(hilo_);
  }
  hay_.notify_all();
  if (hilo.joinable()) hilo.join();
}

void TEscritorFondo::Trabaja() {
  namespace fs = std::filesystem;
  std::unique_lock<std::mutex> g(mutex_);
  for (;;) {
    hay_.wait(g, [this] { return fin_ || !cola_.empty(); });
    if (cola_.empty()) return;  // the end, with nothing left to write
    TTrabajo trabajo = std::move(cola_.front());
    cola_.pop_front();
    ocupado_ = true;
    g.unlock();
    std::error_code ec;
    if (trabajo.carpeta) {
      for (fs::directory_iterator it(trabajo.ruta, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && fs::remove(it->path(), ec))
          J().Addf("%s file %s removed", que_, it->path().c_str());
    } else if (!trabajo.escribe) {
      if (fs::remove(trabajo.ruta, ec)) J().Addf("%s file %s removed", que_, trabajo.ruta.c_str());
    } else {
      fs::create_directories(fs::path(trabajo.ruta).parent_path(), ec);
      DString error;
      if (trabajo.escribe(error))
        J().Addf("%s file %s written", que_, trabajo.ruta.c_str());
      else
        J().Addf("%s file %s not written: %s", que_, trabajo.ruta.c_str(), error.c_str());
    }
    trabajo = TTrabajo();  // what it held goes on this thread, outside the lock
    g.lock();
    ocupado_ = false;
    if (cola_.empty()) hecho_.notify_all();
  }
}
