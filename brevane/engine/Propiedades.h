// The elements' property fields: what the properties page lists and edits for an element.
//
// Every field of an element's property list has a kind (how the page edits it: the kinds
// below), a value, an editability (0 read-only, 1 or 2 editable), optionally an option list,
// a nested record (a field list of its own), a child element, a command, and a write that
// answers success or an error text. The element answers these through its virtual
// operations (Elements.h); the ones here are kept in a table per element (TTablaPropiedades)
// that is made the first time the element is asked, by its kind: waypoints, tracks, routes,
// settings groups (written through to the configuration store) and alarms. Elements of
// other kinds have no property fields.
//
// Secret texts (kind 100: a tile-server key, credentials) are never kept in the
// configuration store: they live in "secrets.cfg" of the application-data folder, a file
// only its owner may read or write (TSecretos).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Config.h"
#include "DString.h"
#include "Vectors.h"
#include "engine/Elements.h"
#include "engine/EngineTypes.h"
#include "engine/Fields.h"

class TElementoGPS;
class TstringConfigRtng;
class TConfig;

// The field record the properties page keeps per row: the field, its display mode (1 normal,
// 2 and 3 button styles, 4 icon cell) and, for a nested record, its field list (owned by the
// element's table; null for an ordinary field).
struct TDatosCampo {
  TEnumCampo campo = -1;
  int32_t modo = 1;
  TCampos* campos = nullptr;

  // The title of a group of the moving map's field offer (Grupo_Campo); empty for group 0
  // and unknown groups.
  static DString GetDescripcionGrupo(int32_t grupo);
};

// The kinds of property fields.
enum ETipoCampoProp : int32_t {
  kPropTexto = 0,
  kPropNumero = 1,
  kPropHora = 10,
  kPropSeleccionCampo = 18,
  kPropBitmap = 19,
  kPropCheck = 22,
  kPropDialogo = 25,
  kPropComanda = 26,
  kPropRegistro = 27,
  kPropCarpeta = 28,
  kPropArchivo = 29,
  kPropHijo = 30,
  kPropTextoLibre = 32,
  kPropCoordenadas = 33,
  kPropCoordenadas2 = 34,
  kPropBarra = 36,
  kPropBarra255 = 40,
  kPropArchivo2 = 42,
  kPropGeocode = 47,
  kPropTextoLargo = 49,
  kPropTransparencia = 52,
  kPropSecreto = 100,
  kPropTemaUI = 101,
  kPropEtiqueta = 104,
  kPropEtiquetaValor = 105,
  kPropOculto = 106,
  kPropOpcionDoble = 107,
  kPropFecha = 16,
};

// The field number of a separator row.
constexpr TEnumCampo kCampoSeparador = 2716;

// The demo property fields (their names are in the field catalogue).
enum : TEnumCampo {
  kPropCampoHora = 920,
  kPropCampoFecha = 921,
  kPropCampoIcono = 922,
  kPropCampoVisible = 923,
  kPropCampoFoto = 924,
  kPropCampoComanda = 925,
  kPropCampoDetalles = 926,
  kPropCampoNotas = 927,
  kPropCampoValoracion = 928,
  kPropCampoDireccion = 929,
  kPropCampoCreadoCon = 930,
  kPropCampoCreadoConValor = 931,
  kPropCampoComentario = 932,
  kPropCampoCalle = 933,
  kPropCampoLatitud = 934,
  kPropCampoLongitud = 935,
  kPropCampoColor = 940,
  kPropCampoAncho = 941,
  kPropCampoTransparencia = 942,
  kPropCampoVolumen = 950,
  kPropCampoSilencio = 951,
  kPropCampoBrilloDia = 952,
  kPropCampoBrilloNoche = 953,
  kPropCampoSinBateria = 954,
  kPropCampoAvisoCorriente = 955,
  kPropCampoIdioma = 10021,
  kPropCampoTemaUI = 956,
  kPropCampoCarpeta = 957,
  kPropCampoLayout = 958,
  kPropCampoClaveTeselas = 959,
  kPropCampoCerrarPaginas = 960,
  kPropCampoAlarmaCampo = 961,
  kPropCampoAlarmaLimite = 962,
  kPropCampoAlarmaActiva = 963,
  // The settings groups' fields beyond those above.
  kPropCampoInteraccionMapa = 964,
  kPropCampoAccionToque = 965,
  kPropCampoMiniToolbar = 966,
  kPropCampoBarrasNavegacion = 967,
  kPropCampoDobleToque = 968,
  kPropCampoZoomRepetido = 969,
  kPropCampoToleranciaToque = 970,
  kPropCampoPanelPrimero = 971,  // 971 to 977: the map's panels 500 to 506 of the data-bar list
  kPropCampoPanelUltimo = 977,
  kPropCampoSistemaUnidades = 978,
  kPropCampoFormatoCoordenadas = 979,
  kPropCampoAlertaVelocidad = 980,
  kPropCampoSenyalGrande = 981,
  kPropCampoMargenAlerta = 982,
  kPropCampoBloqueoVelocidad = 983,
  kPropCampoSatelitesMediaEscala = 984,
  kPropCampoSuperposicionSatelites = 985,
  kPropCampoOcultarAjustesGPS = 986,
  kPropCampoModoNoche = 987,
  kPropCampoSensorLuz = 988,
  kPropCampoSonidosInterfaz = 989,
  kPropCampoCarpetaVigilada = 990,
};

// One property field of an element's table.
struct TCampoProp {
  TEnumCampo campo = -1;
  int32_t tipo = kPropTexto;
  int32_t editable = 1;
  int32_t modo = 1;
  bool autoPintable = false;
  bool eliminable = false;
  // Removable only while this answers true (a value that may be emptied, once it is set).
  std::function<bool()> eliminableSi;
  int32_t comanda = -1;
  DString parametro;
  // Data-field selection: the setting record and the variable it stands for.
  TstringConfigRtng* seleccion = nullptr;
  TvarConfig* varSeleccion = nullptr;
  // The nested record's field list (empty: none).
  TCampos anidados;
  // The child element (owned by the table), or null.
  TElementoGPS* hijo = nullptr;
  // Options (empty: no option list).
  std::vector<TValCampo> opciones;
  // Reading and writing; without them the table's own stored value is used.
  std::function<bool(TValCampo&)> lee;
  std::function<bool(const TValCampo&, DString&)> escribe;
};

// The property fields of one element. A table of a data element (waypoint, track, route,
// alarm) keeps nothing of its own: what a field without a member of the element stores goes to
// the element's own values (TElementoGPS::SetValorPropio), which are read back when the page
// opens again and saved with the element; the table holds only the defaults read while the
// element has no value of its own. Every write that changes a value marks the element, and the
// data file that holds it, modified.
class TTablaPropiedades {
 public:
  // element: the data element whose values the table reads and writes (null: a table of
  // settings, whose fields are all bound to the configuration).
  explicit TTablaPropiedades(TElementoGPS* element = nullptr) : elemento_(element) {}
  ~TTablaPropiedades();
  TTablaPropiedades(const TTablaPropiedades&) = delete;
  TTablaPropiedades& operator=(const TTablaPropiedades&) = delete;

  // Appends a field (its stored value starts as given).
  TCampoProp& Anyade(TEnumCampo campo, int32_t tipo, int32_t editable = 1);
  TCampoProp* Busca(TEnumCampo campo);
  const TCampoProp* Busca(TEnumCampo campo) const;
  // The top-level list (fields of nested records are not in it).
  const TCampos& Lista() const { return lista_; }
  // The nested list of a field (null when it has none).
  TCampos* Anidados(TEnumCampo campo);
  void SetValor(TEnumCampo campo, const TValCampo& valor) { valores_[campo] = valor; }
  // Marks a field as nested (in another field's record) rather than at the top level.
  void Anida(TEnumCampo padre, TEnumCampo hijo);
  // Takes ownership of a child element.
  TElementoGPS* AdoptaHijo(TElementoGPS* hijo);
  // A route's alarm (one of the adopted children); null until AlarmaDeRuta makes it.
  TElementoGPS* alarma = nullptr;

  bool Lee(TEnumCampo campo, TValCampo& valor) const;
  bool Escribe(TEnumCampo campo, const TValCampo& valor, DString& error);

 private:
  // The value of a field stored by the table (the element's own, else the default).
  bool Guardado(TEnumCampo campo, TValCampo& valor) const;
  void Guarda(TEnumCampo campo, const TValCampo& valor);
  bool EscribeCampo(TCampoProp& c, const TValCampo& valor, DString& error);

  TElementoGPS* elemento_;
  std::vector<std::unique_ptr<TCampoProp>> campos_;  // stable addresses: callers keep references
  TCampos lista_;
  std::map<TEnumCampo, TValCampo> valores_;
  std::vector<std::unique_ptr<TElementoGPS>> hijos_;
};

// Makes the table of an element by its kind (null for kinds without property fields).
// Settings groups bind their fields to config; null config: the settings elements have none.
std::unique_ptr<TTablaPropiedades> CreaTablaPropiedades(TElementoGPS& element, TConfig* config);
// The configuration the settings groups' tables bind to (the engine's; set by the facade).
void SetConfigPropiedades(TConfig* config);
TConfig* ConfigPropiedades();
// Called on the settings field's write that puts another language in force, so that the
// program takes it at once (set by the facade; none by default).
void SetAvisoIdiomaPropiedades(std::function<void()> aviso);
// Whether a settings write asked for all pages to close since the last call (cleared).
bool TomaCierrePaginasPropiedades();
// The number of successful writes to settings-group fields (the properties page samples it).
int32_t CambiosConfigPropiedades();

// Marks an element changed since it was saved, and the data file that holds it.
void MarcaModificado(TElementoGPS& element);

// The command a command field (kind 26) runs, -1 for none.
int32_t GetCommandCampoReg(TEnumCampo campo);
// The frame of "buttonsCampos24" that shows a field in an icon cell (0 when it has none).
int32_t IDicon_Campo(TEnumCampo campo);

// An alarm on a data field's value: which field it watches, the limit and whether it is on.
class TAlarmaCampo : public TElementoGPS {
 public:
  enum : int32_t { kTipoAlarma = 60 };
  TAlarmaCampo(TEnumCampo campo, double limite, bool activa);
  TEnumCampo Campo() const { return campo_; }
  double Limite() const { return limite_; }
  bool Activa() const { return activa_; }
  void SetCampo(TEnumCampo campo) { campo_ = campo; }
  void SetLimite(double limite) { limite_ = limite; }
  void SetActiva(bool activa) { activa_ = activa; }

 private:
  TEnumCampo campo_;
  double limite_;
  bool activa_;
};

// The alarm of a route (what its Alarms page edits): made, off, the first time it is asked and
// owned by the route's property table. Null for an element that is not a route.
TAlarmaCampo* AlarmaDeRuta(TElementoGPS& route);
// Whether alarm is the alarm of element, when it is a route, or of a route below it.
bool EsAlarmaBajo(const TElementoGPS* alarm, const TElementoGPS& element);

// The secret texts: "secrets.cfg" in the application-data folder (or a given file), created
// readable and writable by its owner only; "name=value" lines like the configuration store.
// The file is read only when it is a regular file (not through a symbolic link) owned by
// this user, with no permission for group or others, and at most kMaxBytesSecretos long;
// otherwise it is refused with a line naming it and the reason in the engine log and the
// journal, reads as holding no secret, and is never written over (Set fails).
class TSecretos {
 public:
  static constexpr int64_t kMaxBytesSecretos = 1024 * 1024;

  static TSecretos& Global();
  // The file (default: "secrets.cfg" in the application-data folder).
  void SetArchivo(const TStringNomFitx& file);
  TStringNomFitx Archivo() const;
  // The secret's text, empty when none.
  DString Get(const char* name);
  // Writes the whole file again (owner-only, through a temporary file). False with the
  // reason in error.
  bool Set(const char* name, const char* value, DString& error);
  // Forgets what was read (the next Get reads the file again).
  void Olvida();

 private:
  // Reads the file when needed; false when it is refused (the reason in rechazo_).
  bool LeeSiHaceFalta();
  std::mutex mutex_;
  std::string rechazo_;  // why the file read last was refused; empty when it was not
  TStringNomFitx archivo_;
  bool leido_ = false;
  std::string leidoDe_;  // the file the values were read from (the folder may change)
  std::map<std::string, std::string> valores_;
};
