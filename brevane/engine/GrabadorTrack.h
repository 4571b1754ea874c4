// TGrabadorTrack: the tracks the user records. A recording is a track of the user's own from
// the moment it starts: it lies in the data tree's tracks folder, is shown, hidden, coloured
// and renamed like any track, and is saved as a whole of its own (TGuardadoDatos) to
// "data/tracks/<name>.json" in the application-data folder, which the next start reads back.
//
// What is recorded is not left to the save page alone: while a recording grows, a copy of it
// goes to "data/recording/<name>.json" as soon as it has its first point and then every few
// seconds (and at each pause and stop), written on a worker thread through the data files'
// temporary-and-replace writer. A run that ends without its quit path leaves that copy
// behind, and the next start reads it back as a recording that still awaits a save (and
// names it among the recovered ones, for the program to tell the user). A clean end (Cierra)
// removes the copies: the save page has been asked. Every way of starting a recording (the
// menu, the tool bars, the track tools, a key) runs the viewer's recording commands, which
// come here.
//
// Segments: a pause, and a position that jumps (the drive went back to its start, or moved
// further than it can have driven since the point before), begin a new segment; no line joins
// two segments.
//
// Threads: everything but the file writing runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Config.h"
#include "NomFitx.h"
#include "engine/ArchivoDatos.h"
#include "engine/Elements.h"
#include "engine/EscritorFondo.h"

// The tool-list group that holds the recording commands (start, pause, stop): it is checked
// while a track is being recorded and names what recording is doing.
constexpr int32_t kComandaGrabacion = 3227;

class TGuardadoDatos;

class TGrabadorTrack {
 public:
  TGrabadorTrack() = default;
  ~TGrabadorTrack();
  TGrabadorTrack(const TGrabadorTrack&) = delete;
  TGrabadorTrack& operator=(const TGrabadorTrack&) = delete;

  // A position that lies further than this from the point before, and further than the drive
  // can have gone since, begins a new segment.
  static constexpr double kSaltoMetros = 250;
  static constexpr double kVelocidadMaximaMs = 70;
  // How often the copy of a growing recording is written (milliseconds of the engine's clock):
  // a run that ends without its quit path loses at most this much of what it recorded (and
  // the time the copy takes to write). The first copy goes with the first point.
  static constexpr double kIntervaloCopiaMs = 5000;

  // The recording state (0 stopped, 1 recording, -1 paused; not owned), where the wholes are
  // saved (not owned), the folder recordings go into (not owned; null: none can start) and
  // what is told when the folder's children or a recording change (the data tree's refresh).
  void Conecta(TvarConfigInt* estado, TGuardadoDatos* guardado, TElementoGPS* carpeta,
               std::function<void(TElementoGPS*)> aviso);
  // Puts the saved recordings into the folder, and those a run left unsaved (marked as
  // awaiting a save). A run that ended while it recorded (a kill, a power cut: the state it
  // left is not stopped) goes on recording as it was (recording or paused) into the newest
  // recording read back from its copy, a new segment; without one a recording goes on in a
  // new track. A clean end leaves the state stopped, and so does this start then.
  // A file that does not read is reported through error (the others are read); true when all
  // read.
  bool Recupera(DString& error);

  // Starts a new recording when stopped, takes a paused one up again (a new segment).
  void Inicia();
  // Pauses a recording; takes a paused one up again.
  void Pausa();
  // Ends the recording (a recording without any point is taken out of the tree again).
  void Detiene();
  // 0 stopped, 1 recording, -1 paused.
  int32_t Estado() const;
  // The recording being made (null when stopped). Owned by the data tree.
  TTrack* Actual() const;

  // A position of the drive at ahora (engine clock, ms); salto: the drive jumped (it went back
  // to its start). Recorded only while recording.
  void Punto(const TPuntoTrack& punto, double ahora, bool salto);
  // Writes the copy of a recording that grew once kIntervaloCopiaMs passed since the last one.
  void Pulso(double ahora);
  // e, awaiting a save, may have been changed otherwise than by recording (renamed,
  // recoloured): when it is a recording whose file would now hold other than the last copy this
  // run wrote (a copy an earlier run left counts as other), the copy is written again. True
  // when a copy was handed to the writer.
  bool CopiaCambios(const TElementoGPS* e);

  // The names of the recordings the last Recupera read back from copies a run left unsaved.
  const std::vector<std::string>& Recuperadas() const { return recuperadas_; }
  // The recording that went on at the last Recupera: its name, and whether it is a new track
  // (the one that ran had left no copy); empty when none went on.
  const std::string& Continuada() const { return continuada_; }
  bool ContinuadaNueva() const { return continuadaNueva_; }

  // Whether e is one of the recordings (alive or not).
  bool EsGrabacion(const TElementoGPS* e) const;
  // e leaves the tree for good (deleted): the files of the recordings it is or holds go too;
  // a recording being made stops. Nothing for other elements.
  void Olvida(TElementoGPS* e);
  // The clean end: stops, removes the copies of unsaved recordings (once Recupera has read
  // them) and waits for the writer.
  void Cierra();
  // Waits until everything handed to the writer is written (tests, the end).
  void EsperaEscrituras();

  // The folders of the saved recordings and of the copies.
  static TStringNomFitx CarpetaGuardadas();
  static TStringNomFitx CarpetaCopias();

 private:
  struct TGrabacion {
    TTrack* track;        // owned by the data tree
    std::string nombre;   // the file name both files share ("track-20260101-120000.json")
    size_t firma = 0;     // what the last copy of this run held (0: none yet)
  };
  TGrabacion* Busca(const TElementoGPS* e);
  const TGrabacion* Busca(const TElementoGPS* e) const;
  // Registers t as a whole of its own saved to its file; after a save its copy goes.
  void Registra(const TGrabacion& g);
  // Hands the recording's copy to the writer.
  void EscribeCopia(TGrabacion& g);
  // Hands a copy taken of the recording to the writer.
  void EntregaCopia(TGrabacion& g, std::shared_ptr<ArchivoDatos::TCopiaLinea> copia);
  void SetEstado(int32_t estado);
  void Avisa(TElementoGPS* e);

  TvarConfigInt* estado_ = nullptr;
  TGuardadoDatos* guardado_ = nullptr;
  TElementoGPS* carpeta_ = nullptr;
  std::function<void(TElementoGPS*)> aviso_;
  std::vector<TGrabacion> grabaciones_;
  TTrack* actual_ = nullptr;
  bool nuevoTramo_ = false;
  bool copiaPendiente_ = false;
  double ultimaCopia_ = -1;
  double ultimoPunto_ = -1;
  bool recuperado_ = false;  // Recupera read the copies back: a clean end may remove them
  std::vector<std::string> recuperadas_;
  std::string continuada_;
  bool continuadaNueva_ = false;

  TEscritorFondo escritor_{"recording"};
};
