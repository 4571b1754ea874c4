// Engine elements: the objects the lists, trees, properties and menus show (waypoints, points
// of interest, tracks, routes, folders, settings), and the place record TGeoCode.
//
// An element has a name, a kind, an icon (a frame of the "elements32_od" image strip, or a
// bitmap name when the index is -1), children it owns, display fields (the fields the lists
// page shows: the first is the row text, the next ones its description) and field values of
// its own. Element field numbers: 700 name, 701 description, 702 category, 703 point count,
// 704 length, 705 duration, 706 manoeuvre count, 19 position, 41 altitude, 742 the object
// that holds the element's details (for waypoints and points of interest: the element itself),
// 707 the symbol of a waypoint or point of interest (magnitude symbol: its icon frame, -1 none).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "Config.h"
#include "DString.h"
#include "Values.h"
#include "Vectors.h"
#include "engine/EngineTypes.h"
#include "engine/Fields.h"
#include "engine/places/GeoCode.h"

class IDC;
class TTablaPropiedades;
class TstringConfigRtng;
struct TDatosCampo;
class TDibIG;

enum : TEnumCampo {
  kCampoNombre = 700,
  kCampoDescripcion = 701,
  kCampoCategoria = 702,
  kCampoNumPuntos = 703,
  kCampoLongitud = 704,
  kCampoDuracion = 705,
  kCampoNumManiobras = 706,
  kCampoPosicion = 19,
  kCampoAltitud = 41,
  kCampoDetalles = 742,
  kCampoSimbolo = 707,
};

class TElementoGPS {
 public:
  enum : int32_t {
    kTipoGenerico = 0,
    kTipoCarpeta = 1,
    kTipoArchivoDatos = 2,  // a data file (TManagerFiles)
    kTipoBaliza = 5,
    kTipoPOI = 6,
    kTipoTrack = 17,
    kTipoRuta = 18,
    kTipoCategoria = 26,
    kTipoConfig = 30,
    kTipoMapa = 40,            // a map the viewer can show (TMapaElemento)
    kTipoProveedorRemoto = 41, // an online map provider (TRemoteProvider)
    kTipoGrupoRemoto = 42,     // a group of its maps (TRemoteGroup)
  };
  // The flag byte: 0x08 expanded in a data tree (the tree pages set and clear it, so a
  // reopened tree shows the same nodes open), 0x40 active (loaded and shown on the map).
  enum : uint8_t { kFlagExpandido = 0x08, kFlagActivo = 0x40 };

  TElementoGPS(int32_t tipo, const char* nombre);
  virtual ~TElementoGPS();
  TElementoGPS(const TElementoGPS&) = delete;
  TElementoGPS& operator=(const TElementoGPS&) = delete;

  // Whether e is an element that exists and is not dead, decided without touching e: a
  // pointer a page kept after the element went away is safe to ask about.
  static bool EsValido(const TElementoGPS* e);
  // Number of elements that exist (dead ones included).
  static int32_t NumVivos();

  const DString& GetNombre() const { return nombre_; }
  void SetNombre(const char* nombre) { nombre_ = nombre; }
  const DString& GetDescripcion() const { return descripcion_; }
  void SetDescripcion(const char* d) { descripcion_ = d; }
  int32_t GetTipo() const { return tipo_; }
  // Changed since it was last saved: the data store offers it for saving.
  bool GetModificado() const { return modificado_; }
  // Every call, set or cleared, counts as a change of what awaits a save (Cambios).
  void SetModificado(bool modificado);
  // Grows with every SetModificado of any element: what awaits a save, or what it holds, may
  // have changed since a count seen before. Any thread.
  static uint64_t Cambios();

  // The icon: a frame index of "elements32_od" (0 or more), or -1 with a bitmap name.
  virtual int32_t GetIcono() const { return icono_; }
  const DString& GetNombreBitmap() const { return bitmap_; }
  void SetIcono(int32_t indice) { icono_ = indice; }
  void SetNombreBitmap(const char* nombre) {
    bitmap_ = nombre;
    icono_ = -1;
  }

  // ---- Children (owned) ----
  TElementoGPS* GetPadre() const { return padre_; }
  int32_t NumHijos() const { return hijos_.Count(); }
  TElementoGPS* Hijo(int32_t i) const { return hijos_.IsValid(i) ? hijos_.At(i) : nullptr; }
  // Takes ownership; null is ignored.
  void AnyadeHijo(TElementoGPS* hijo);
  // The children query: out (not owning) is emptied and receives the children in order.
  virtual void GetHijos(VectorP<TElementoGPS>& out) const;
  // The child's index, -1 when it is not a child.
  int32_t IndiceHijo(const TElementoGPS* hijo) const;
  // Inserts a child at an index (beyond the children: at the end); takes ownership.
  void InsertaHijo(TElementoGPS* hijo, int32_t indice);
  // Unlinks a child without deleting it: the caller owns it, and it keeps its parent pointer
  // (GetPadre) so that a page still showing its row can place it. Null when not a child.
  TElementoGPS* QuitaHijo(TElementoGPS* hijo);
  // The child test: whether this element lies below ancestor (at any depth).
  bool EsDescendienteDe(const TElementoGPS* ancestor) const;

  // ---- Deleted elements ----
  // A deleted element is unlinked from its parent, marked dead with everything below it and
  // kept until Libera_Muertos (the engine's shutdown), so that the pages' stale pointers never
  // reach freed memory. Takes ownership of an unlinked element; null is ignored.
  static void Entierra(TElementoGPS* e);
  // Frees every element buried so far.
  static void Libera_Muertos();
  static int32_t NumMuertos();
  bool EstaMuerto() const { return muerto_; }

  // ---- Data tree ----
  uint8_t GetFlags() const { return flags_; }
  bool GetExpandido() const { return (flags_ & kFlagExpandido) != 0; }
  void SetExpandido(bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | kFlagExpandido : flags_ & ~kFlagExpandido); }
  bool GetActivo() const { return (flags_ & kFlagActivo) != 0; }
  // Whether the tree's expander is drawn: the element has children, or would have them once
  // loaded (a data file that is not loaded yet).
  virtual bool TieneHijos() const { return NumHijos() > 0; }
  // The check box: whether the element shows one, and its checked state (active).
  bool TieneCheck() const { return conCheck_; }
  void SetTieneCheck(bool on) { conCheck_ = on; }
  virtual bool GetCheck() const { return GetActivo(); }
  // Checking the box: the element becomes active (a data file loads its content first).
  // False when it cannot (no check box, a file that does not read: see GetError).
  virtual bool Activa();
  // Unchecking it: the element becomes inactive. reseleccion is set when the rows below the
  // element went away with it, so the page selects its first row and stops reselecting.
  virtual bool Desactiva(bool& reseleccion);
  // Hidden: the tree leaves the element's row hidden.
  bool GetOculto() const { return oculto_; }
  void SetOculto(bool on) { oculto_ = on; }
  // The row's description (under the name); false when the element has none.
  virtual bool GetDescripcionFila(DString& out) const;
  // Draws the row's text itself into rect (name font, bold font, the list's colour, the
  // level value of the children query). False when it draws nothing: the list then draws the
  // name and description. Tracks draw their name in their own colour.
  virtual bool PintaTextoFila(IDC& dc, const TRectIG& rect, const TFontIG& fuente, const TFontIG& negrita,
                              TColorIG colour, int32_t valorNivel) const;
  // The row's image: a bitmap the engine owns (null: the icon, GetIcono or GetNombreBitmap).
  virtual const TDibIG* GetBitmapFila() const { return nullptr; }
  // The data tree's root is told which element changed while a page animates a move; the
  // last one told is kept (null: none).
  virtual void ElementoCambiado(TElementoGPS* cambiado);
  TElementoGPS* UltimoCambiado() const { return ultimoCambiado_; }
  // The reason of the last Activa that failed (empty when none).
  const DString& GetError() const { return error_; }

  // ---- Fields ----
  // The display fields, first the row text.
  virtual void GetCampos(TCampos& campos) const;
  void SetCampos(std::initializer_list<TEnumCampo> campos) { campos_.assign(campos); }
  // The element's own value of a field; false (empty value) for a field it does not have.
  virtual bool Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const;
  // Draws the field's text left-aligned in rect (nothing for a field without text); false
  // when nothing was drawn.
  bool PintaValCampo(IDC& dc, const TRectIG& rect, TEnumCampo campo, TColorIG colour) const;
  // Draws a given value of one of the element's fields into rect: the background first when
  // one is given, then the value in colour, left-aligned and vertically centred. A value of
  // magnitude symbol is a swatch of the symbol's own colour (pixels of the transparent colour
  // are left out) followed by its text; a symbol of -1 draws nothing. False when nothing but
  // the background was drawn.
  bool PintaValorCampo(IDC& dc, const TRectIG& rect, TEnumCampo campo, const TValCampo& valor, TColorIG colour,
                       const TColorIG* background, TColorIG transparent = TColorIG(0xFF00FFu)) const;

  // ---- Property fields (the properties page; engine/Propiedades.cpp) ----
  // The field list the properties page shows (empty: none).
  virtual void GetCamposPropiedades(TCampos& campos) const;
  // The field's record: display mode and nested list; false for a field it does not have.
  virtual bool GetDatosCampo(TEnumCampo campo, TDatosCampo& datos) const;
  virtual bool AplicaCampo(TEnumCampo campo) const;
  // The field's kind (ETipoCampoProp), -1 for a field it does not have.
  virtual int32_t TipoCampo(TEnumCampo campo) const;
  // The value; comoTexto: the text form is wanted (every value has one here).
  virtual bool ValorCampo(TEnumCampo campo, TValCampo& valor, bool comoTexto) const;
  // 0 read-only, 1 or 2 editable.
  virtual int32_t EditableCampo(TEnumCampo campo) const;
  // Whether the field has an option list; opciones (owning, may be null) receives a copy.
  virtual bool OpcionesCampo(TEnumCampo campo, VectorP<TValCampo>* opciones) const;
  virtual bool AutoPintableCampo(TEnumCampo campo) const;
  // Whether the field picks data fields; the setting record and variable it writes.
  virtual bool SeleccionCampoDatos(TEnumCampo campo, TstringConfigRtng** registro, TvarConfig** variable) const;
  virtual bool EliminableCampo(TEnumCampo campo) const;
  // The element a field leads to (null: none).
  virtual TElementoGPS* HijoCampo(TEnumCampo campo) const;
  // The command a change of the field runs (-1: none) and its parameter text.
  virtual int32_t ComandaCampo(TEnumCampo campo, DString& parametro) const;
  // Sets the field; false with the reason in error (which may be empty).
  virtual bool SetValorCampo(TEnumCampo campo, const TValCampo& valor, DString& error);
  bool EsHijo() const { return padre_ != nullptr; }
  // The element's property table (made on first use; null for kinds without fields).
  TTablaPropiedades* TablaPropiedades() const;
  // Values its properties page wrote that have no member of their own (a waypoint's symbol,
  // notes, time; a track's width and opacity): the element's, saved with it in a data file.
  bool GetValorPropio(TEnumCampo campo, TValCampo& valor) const;
  void SetValorPropio(TEnumCampo campo, const TValCampo& valor) { propios_[campo] = valor; }
  const std::map<TEnumCampo, TValCampo>& ValoresPropios() const { return propios_; }

  // ---- Position ----
  virtual bool TienePunto() const { return false; }
  virtual TPuntoCoord GetPunto() const { return TPuntoCoord(); }

 protected:
  int32_t tipo_;
  DString nombre_;
  DString descripcion_;
  int32_t icono_ = 0;
  DString bitmap_;
  TElementoGPS* padre_ = nullptr;
  VectorP<TElementoGPS> hijos_;
  std::vector<TEnumCampo> campos_;
  bool modificado_ = false;
  mutable std::shared_ptr<TTablaPropiedades> propiedades_;
  mutable bool propiedadesHechas_ = false;
  std::map<TEnumCampo, TValCampo> propios_;
  uint8_t flags_ = 0;
  bool conCheck_ = false;
  bool oculto_ = false;
  bool muerto_ = false;
  TElementoGPS* ultimoCambiado_ = nullptr;
  DString error_;

 private:
  void MarcaMuerto();
};

// An element at a point: a waypoint or a point of interest.
class TElementoPunto : public TElementoGPS {
 public:
  TElementoPunto(int32_t tipo, const char* nombre, const TPuntoCoord& punto, double altitud = 0);
  bool TienePunto() const override { return true; }
  TPuntoCoord GetPunto() const override { return punto_; }
  double GetAltitud() const { return altitud_; }
  void SetAltitud(double altitud) { altitud_ = altitud; }
  void SetCategoria(int32_t id, const char* nombre) {
    categoria_ = id;
    nombreCategoria_ = nombre;
  }
  int32_t GetCategoria() const { return categoria_; }
  bool Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const override;
  // A waypoint's symbol as its properties chose it (0 flag, 1 pin, 2 star, 3 house; 0 until
  // one is chosen); -1 for another kind of point. The lists, the tree and the map show it.
  int32_t GetSimbolo() const;
  // A waypoint shows its chosen symbol's frame; before a choice, and for other points, the
  // element's own icon.
  int32_t GetIcono() const override;
  // The engine bitmap that draws a symbol on the map (null name for no symbol).
  static const char* BitmapSimbolo(int32_t simbolo);

 protected:
  TPuntoCoord punto_;

 private:
  double altitud_;
  int32_t categoria_ = 0;
  DString nombreCategoria_;
};

// One point of a track or route: position, altitude in metres, time in seconds since 1970
// (0: none), and whether it begins a new segment (a recording paused or the position jumped:
// no line joins it to the point before).
struct TPuntoTrack {
  TPuntoCoord punto;
  double altitud = 0;
  double tiempo = 0;
  bool tramo = false;
};

// A manoeuvre of a route: at which point, its kind (0 straight on, 1 turn left, 2 turn right,
// 3 slight left, 4 slight right, 5 roundabout, 6 arrival), the instruction text and the
// street it leads into.
struct TManiobra {
  int32_t indicePunto = 0;
  int32_t tipo = 0;
  DString texto;
  DString calle;
};

// The base of tracks and routes: a line of points.
class TTrackRutaBase : public TElementoGPS {
 public:
  TTrackRutaBase(int32_t tipo, const char* nombre) : TElementoGPS(tipo, nombre) { conCheck_ = true; }
  const std::vector<TPuntoTrack>& Puntos() const { return puntos_; }
  // The line's colour on the map; a track draws its row's name in it.
  TColorIG GetColor() const { return color_; }
  void SetColor(TColorIG c) { color_ = c; }
  bool GetDescripcionFila(DString& out) const override;
  void SetPuntos(std::vector<TPuntoTrack> puntos) { puntos_ = std::move(puntos); }
  // Appends a point (a track being recorded grows point by point).
  void AnyadePunto(const TPuntoTrack& punto) { puntos_.push_back(punto); }
  // Length along the points in metres (the gaps between segments left out).
  double Longitud() const;
  // Seconds from the first to the last timed point of each segment, summed (0 without times).
  double Duracion() const;
  bool TienePunto() const override { return !puntos_.empty(); }
  TPuntoCoord GetPunto() const override { return puntos_.empty() ? TPuntoCoord() : puntos_.front().punto; }
  bool Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const override;

 protected:
  std::vector<TPuntoTrack> puntos_;
  TColorIG color_ = TColorIG(0x00D08020u);
};

class TTrack : public TTrackRutaBase {
 public:
  explicit TTrack(const char* nombre) : TTrackRutaBase(kTipoTrack, nombre) { SetCampos({kCampoNombre, kCampoLongitud, kCampoDuracion}); }
  bool PintaTextoFila(IDC& dc, const TRectIG& rect, const TFontIG& fuente, const TFontIG& negrita, TColorIG colour,
                      int32_t valorNivel) const override;
};

class TRuta : public TTrackRutaBase {
 public:
  explicit TRuta(const char* nombre) : TTrackRutaBase(kTipoRuta, nombre) {
    color_ = TColorIG(0x00B02090u);
    SetCampos({kCampoNombre, kCampoLongitud, kCampoNumManiobras});
  }
  const std::vector<TManiobra>& Maniobras() const { return maniobras_; }
  void SetManiobras(std::vector<TManiobra> m) { maniobras_ = std::move(m); }
  bool Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const override;

 private:
  std::vector<TManiobra> maniobras_;
};

// A settings element: a named group of settings that the properties page edits. Its title
// is what the page shows ("Map settings"); its group names the settings ("map").
class TElementoConfig : public TElementoGPS {
 public:
  TElementoConfig(const char* nombre, const char* grupo, std::vector<TvarConfig*> ajustes)
      : TElementoGPS(kTipoConfig, nombre), grupo_(grupo ? grupo : ""), ajustes_(std::move(ajustes)) {
    SetCampos({kCampoNombre});
  }
  const DString& Grupo() const { return grupo_; }
  // The settings (not owned: they belong to the engine's TConfig).
  const std::vector<TvarConfig*>& Ajustes() const { return ajustes_; }
  // A property field's value also answers as the element's own field, so that a self-drawn
  // editor paints it.
  bool Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const override;
  // Sets the screen brightness now (0 to 100); the brightness group calls it when the level of
  // the mode in force changes. Empty: the level is only stored.
  std::function<void(int32_t)> aplicaBrillo;

 private:
  DString grupo_;
  std::vector<TvarConfig*> ajustes_;
};

// Distance in metres between two points (on a sphere of 6,371,000 m).
double DistanciaMetros(const TPuntoCoord& a, const TPuntoCoord& b);
// Initial bearing from a to b in degrees, clockwise from north, in [0, 360).
double Rumbo(const TPuntoCoord& a, const TPuntoCoord& b);
