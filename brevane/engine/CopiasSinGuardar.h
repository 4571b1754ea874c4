// TCopiasSinGuardar: what the user changed in their data and has not saved is not left to the
// quit's save page alone. While a whole awaits a save (a data file, or a folder of the demo's
// own data: TGuardadoDatos), a copy of it goes to "data/unsaved/" in the application-data
// folder within seconds of each change, written on a worker thread through the data files'
// temporary-and-replace writer (TEscritorFondo). A save, or a change undone, removes the copy.
//
// A run that ends without its quit path (a kill, a power cut) leaves the copies behind; the
// next start reads them back in place of the files (Recupera), each whole still marked as
// awaiting a save, so that the save page offers it as it would have before the kill, and
// names them for the program to tell the user. A clean end (Cierra) removes the copies: the
// save page has been asked.
//
// A change a properties page may still put back (its Cancel) is not the user's yet: the copy of
// the whole that holds it waits until the page has taken or dropped it.
//
// Threads: the user-interface thread, but for the writer's own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "engine/EscritorFondo.h"

class TDatos_Velmora;
class TElementoGPS;

class TCopiasSinGuardar {
 public:
  // At most one round of copies in this many milliseconds of the engine's clock: a change is
  // on disk no later than this after it was made (once nothing holds it back).
  static constexpr double kIntervaloMs = 2000;

  // The folder of the copies: "data/unsaved" in the application-data folder.
  static TStringNomFitx Carpeta();

  TCopiasSinGuardar() = default;
  TCopiasSinGuardar(const TCopiasSinGuardar&) = delete;
  TCopiasSinGuardar& operator=(const TCopiasSinGuardar&) = delete;

  // The data store whose wholes are copied and the data tree's root, where a data file read
  // back from its copy goes (both not owned).
  void Conecta(TDatos_Velmora* datos, TElementoGPS* raiz);
  // What holds the copy of a whole back while it answers true for it (null: nothing).
  void SetRetencion(std::function<bool(const TElementoGPS* unidad)> retenidos) { retenidos_ = std::move(retenidos); }
  // What copies a whole that keeps copies of its own (a recording: no copy of it goes here),
  // asked for each such whole that awaits a save when the others are copied: true when it
  // wrote one (null: those wholes are left to themselves).
  void SetCopiaPropia(std::function<bool(const TElementoGPS* unidad)> copia) { copiaPropia_ = std::move(copia); }

  // Reads back the copies a run left: a demo folder takes its copy's values, a data file is
  // loaded from its copy (a file the user had opened is opened again), each marked as awaiting
  // a save. A damaged copy gives what reads of its beginning and is kept aside in the data
  // folder (ArchivoDatos::LeeGuardado, noted for the start's notice); one of which nothing reads
  // is reported through error too (the others are read); true when all read.
  bool Recupera(DString& error);
  // The names of the wholes the last Recupera read back.
  const std::vector<std::string>& Recuperados() const { return recuperados_; }

  // The beat, at ahora (engine clock, ms).
  void Pulso(double ahora);
  // Waits until every copy handed to the writer is written or removed.
  void Espera() { escritor_.Espera(); }
  // The clean end: removes every copy (once Recupera has read them) and waits for the writer.
  void Cierra();

 private:
  // A data file's copy (its text, read from copia; parcial: only its beginning) loaded onto the
  // data file it names.
  TElementoGPS* RecuperaArchivo(const std::string& text, const TStringNomFitx& copia, bool parcial, DString& error);
  TStringNomFitx Ruta(const std::string& nombre) const;

  TDatos_Velmora* datos_ = nullptr;
  TElementoGPS* raiz_ = nullptr;
  std::function<bool(const TElementoGPS*)> retenidos_;
  std::function<bool(const TElementoGPS*)> copiaPropia_;
  std::vector<std::string> recuperados_;
  bool recuperado_ = false;      // Recupera read the copies back: a clean end may remove them
  uint64_t visto_ = 0;           // TElementoGPS::Cambios as of the last look at the wholes
  double ultima_ = -1;           // engine clock of the last copies handed over; -1: none yet
  std::set<TElementoGPS*> pendientes_;  // wholes awaiting a save whose copy may be behind
  std::map<std::string, uint64_t> escritas_;  // the copies there are, by name: their text's hash
  TEscritorFondo escritor_{"unsaved data"};   // last: it stops before the rest goes
};
