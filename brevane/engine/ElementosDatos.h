// Elements of the data tree besides tracks, routes and waypoints: data files (TManagerFiles),
// maps (TMapaElemento), online map providers (TRemoteProvider) with their groups
// (TRemoteGroup), and the link table that pairs the old and new copies of a moved element
// (TTablaLinksElemGPS).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "engine/Elements.h"

// A data file (ArchivoDatos.h). Its children are the file's elements once it is loaded; it
// is active while it is loaded and shown. A file that is not loaded still shows an expander
// (loading gives it children).
class TManagerFiles : public TElementoGPS {
 public:
  // name: the row text (empty: the file's name without extension).
  TManagerFiles(const TStringNomFitx& file, const char* name = "");

  const TStringNomFitx& GetRuta() const { return ruta_; }
  // The file's title (its "name" member) as last read or set; saved with the file.
  const DString& GetTitulo() const { return titulo_; }
  bool Cargado() const { return cargado_; }

  // Activation loads the file (when not loaded yet): all or nothing, GetError tells why it
  // failed. Deactivation unloads it: its elements are buried (TElementoGPS::Entierra), and
  // their changes with them (the file is no longer marked).
  bool Activa() override;
  bool Desactiva(bool& reseleccion) override;
  bool TieneHijos() const override { return !cargado_ || NumHijos() > 0; }
  // The row's description: the file's path (the user's folders shortened).
  bool GetDescripcionFila(DString& out) const override;

  // Takes elements read elsewhere as the file's content (the file counts as loaded).
  void Adopta(VectorP<TElementoGPS>& elements, const DString& titulo);
  // Writes the content to a file (through a temporary); with a new path the element takes
  // it (and leaves its user copy). Nothing in it awaits a save then. False with the reason in
  // error, nothing changed.
  bool Guarda(const TStringNomFitx& file, DString& error);
  // The user's copy of a file shipped in the program's folder (ArchivoDatos::CopiaUsuario):
  // loading reads it first, falling back to the file itself when there is no copy or it does
  // not read; saving the changes writes it.
  void SetCopiaUsuario(const TStringNomFitx& copia) { copia_ = copia; }
  const TStringNomFitx& GetCopiaUsuario() const { return copia_; }
  // Saves the changes where the next start reads them (the user's copy, else the file).
  bool GuardaCambios(DString& error);
  // Where a file that fails to load when checked is reported (the engine shows it to the
  // user); null: only the journal hears of it.
  static void SetAvisoError(std::function<void(const DString&)> aviso);

 private:
  TStringNomFitx ruta_;
  TStringNomFitx copia_;
  DString titulo_;
  bool cargado_ = false;
};

// What saving the user's changes writes. An element is saved as part of a whole: the data file
// that holds it (TManagerFiles), or a folder of the demo's own data registered here (read from
// the program's folder, saved as a data file in the application-data folder: the next start
// reads it back onto the folder's elements).
class TGuardadoDatos {
 public:
  // Registers a folder with the file its copy goes to, and puts a copy saved earlier on its
  // elements. False with the reason in error when a copy exists but does not read (the
  // elements stay as read from the program's folder).
  bool RegistraCarpeta(TElementoGPS* carpeta, const TStringNomFitx& archivo, DString& error);
  void Vacia() {
    carpetas_.clear();
    propios_.clear();
  }
  // Registers an element that is a whole of its own (a recorded track), saved alone as a data
  // file to archivo; guardado runs after each save of it (may be empty).
  void RegistraPropio(TElementoGPS* e, const TStringNomFitx& archivo,
                      std::function<void(TElementoGPS*)> guardado = {});
  void OlvidaPropio(TElementoGPS* e);
  // The whole that is saved for e: the data file or registered folder that holds it (the
  // nearest), else e itself (saving writes nothing for it).
  TElementoGPS* Unidad(TElementoGPS* e) const;
  // Whether e is a whole that saving writes: a data file or a registered folder.
  bool EsUnidad(const TElementoGPS* e) const;
  // Whether saving the whole would write nothing: a whole of its own that is a line without
  // points yet (nothing of it could be read back).
  bool NadaQueGuardar(const TElementoGPS* unidad) const;
  // Writes a whole (the data file's user copy or file, the folder's copy); true for an element
  // that has nothing to write. False with the reason in error.
  bool Guarda(TElementoGPS* unidad, DString& error);

  // ---- Copies of what is not saved yet (TCopiasSinGuardar) ----
  // The name of the copy of a whole's unsaved state: "folder-<its copy's name>" for a
  // registered folder, "file-<a hash of its path>-<its name>" for a loaded data file; empty for
  // a whole that has none (a recording keeps copies of its own).
  std::string NombreSinGuardar(const TElementoGPS* unidad) const;
  // The copy's text: the folder's copy as Guarda writes it, or the data file with its path.
  std::string TextoSinGuardar(const TElementoGPS* unidad) const;
  // The registered folder a copy's name belongs to; null when none.
  TElementoGPS* CarpetaDeCopia(const std::string& nombre) const;
  // Puts a folder's copy (named nombre, its text read from its file) on the registered folder
  // it belongs to, which it returns; null when it belongs to none, or with the reason in error
  // when it does not read (the folder is left as it was). parcial: the text is the beginning
  // of a damaged copy (ArchivoDatos::AplicaCopiaCarpetaTexto).
  TElementoGPS* RecuperaCarpeta(const std::string& nombre, const std::string& text, bool parcial, DString& error);
  // Whether a copy's name is a folder's (else it is a data file's).
  static bool EsCopiaCarpeta(const std::string& nombre);

 private:
  struct TCarpeta {
    TElementoGPS* carpeta;
    TStringNomFitx archivo;
    std::vector<TElementoGPS*> originales;  // the elements as read, in order (owned by the folder)
  };
  std::vector<TCarpeta> carpetas_;
  struct TPropio {
    TElementoGPS* elemento;  // owned by the data tree
    TStringNomFitx archivo;
    std::function<void(TElementoGPS*)> guardado;
  };
  std::vector<TPropio> propios_;
};

// The saved-state marks of an element and of the data file that holds it, taken with what both
// held then (a properties page takes them as it opens). Putting them back is for an element
// that holds that again (a change written back, or undone by hand): it is then no change to
// save. A mark is put back only where the text to save is the same as then, so a change that
// stays is never left unmarked.
class TMarcasGuardado {
 public:
  // e: not owned (null or another kind: nothing is taken).
  void Toma(TElementoGPS* e);
  // Puts the marks back where nothing differs from when they were taken; true when the
  // element's was.
  bool Restaura() const;

 private:
  TElementoGPS* elemento_ = nullptr;
  std::string texto_;
  bool marca_ = false;
  TElementoGPS* archivo_ = nullptr;
  std::string textoArchivo_;
  bool marcaArchivo_ = false;
};

// A map the viewer can show: a file ("town.svg", an ".rmtx" definition) or, with an empty
// path, an online map of a provider. Active while shown.
class TMapaElemento : public TElementoGPS {
 public:
  TMapaElemento(const char* name, const TStringNomFitx& file);
  const TStringNomFitx& GetRuta() const { return ruta_; }
  bool GetDescripcionFila(DString& out) const override;

 private:
  TStringNomFitx ruta_;
};

// An online map provider and a group of its maps.
class TRemoteProvider : public TElementoGPS {
 public:
  explicit TRemoteProvider(const char* name) : TElementoGPS(kTipoProveedorRemoto, name) { SetIcono(4); }
};

class TRemoteGroup : public TElementoGPS {
 public:
  explicit TRemoteGroup(const char* name) : TElementoGPS(kTipoGrupoRemoto, name) { SetIcono(4); }
};

// The pairs (new copy, old copy) of moved elements: a move leaves a new element where the
// old one was taken from, and the pages animating the move ask for the old one. Process-wide;
// emptied at the engine's shutdown.
class TTablaLinksElemGPS {
 public:
  static void Anyade(TElementoGPS* nuevo, TElementoGPS* viejo);
  // The other copy of a moved element (the old one for the new and the other way round);
  // null when the element was not moved. The old copy is dead but kept (Entierra).
  static TElementoGPS* GetOtro(const TElementoGPS* element);
  static void Vacia();
};
