// Engine commands: the command record, the command lists that menus and tool bars are built
// from (TVectorComandas of TItemComanda), the command catalogue (names, icons, repeat and
// close-menu flags, default states, the demo's lists and tools) and the command-state table.
//
// Catalogue data: "commands.json" in the engine's data folder:
//   {"commands": [{"n", "name", "icon", "repeat", "closesMenu", "request",
//                  "state": {"kind", "on", "shown", "enabled"}}],
//    "lists": {"<list name>": {"title", "entries": [<entry>]}},
//    "tools": {"<element kind>" or "default": [<entry>]},
//    "toolbarAvailable": [numbers]}
//   <entry>: {"n", "param", "icon", "visibility", "inverted", "id", "name", "sub": [<entry>]}
// The eight lists of the facade are named menuOnRoad, menuOffRoad, menuRouting3,
// toolbarOnRoad, toolbarOffRoad, toolbarRouting3, contextMap and contextDataField.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "engine/EngineTypes.h"

class TJsonReader;
class TVectorComandas;

// The command record exchanged with the engine; it owns only its parameter text.
class TCommandVelmoraadv {
 public:
  explicit TCommandVelmoraadv(TComandasVelmora comanda = 0, const char* parametro = nullptr,
                              TElementoGPS* elemento = nullptr, uint8_t flag = 0, int32_t entero = 0)
      : comanda(comanda), parametro(parametro), elemento(elemento), flag(flag), entero(entero) {}

  TComandasVelmora comanda;
  DString parametro;
  TElementoGPS* elemento;  // not owned; null: the engine's selected element
  uint8_t flag;
  int32_t entero;
  int32_t valor = -1;
};

// One entry of a command list. An entry owns its sub-list.
class TItemComanda {
 public:
  TItemComanda() = default;
  explicit TItemComanda(TComandasVelmora n, const char* param = nullptr) : comanda(n), parametro(param) {}
  ~TItemComanda();
  TItemComanda(const TItemComanda&) = delete;
  TItemComanda& operator=(const TItemComanda&) = delete;

  TComandasVelmora comanda = 0;
  DString parametro;
  TVectorComandas* subLista = nullptr;  // owned; null or empty: no sub-list
  DString icono;                        // image name text; empty: the default image
  DString visibilidad;                  // "hidden" hides the entry in the menus
  bool invertido = false;               // the on/off state is shown inverted
  DString id;                           // identifier text; empty: "cmd" and the number
  DString nombre;                       // display name; empty: the command's name

  // The display name (language keys already replaced): the entry's own name or NomComanda.
  DString Nombre() const;
  DString GetId2() const;
  bool TieneSubLista() const;
  // A deep copy (sub-lists included).
  TItemComanda* Copia() const;
};

// A command list: a title and entries (owned). Entries that leave the list (Lee, Vacia,
// CopiaDe) are not deleted but retired: menus keep pointers to entries, so a retired entry
// lives until LiberaRetirados (the facade's Close).
class TVectorComandas : public VectorP<TItemComanda> {
 public:
  explicit TVectorComandas(const char* nombreLista = "");
  ~TVectorComandas() override;
  TVectorComandas(const TVectorComandas&) = delete;
  TVectorComandas& operator=(const TVectorComandas&) = delete;

  DString texto;        // the title (language keys allowed)
  DString nombreLista;  // the name it is read and stored under

  // Reads the list: the copy stored with GuardaXML in the application-data folder when there
  // is one that reads, else the catalogue's list of that name. False when neither exists
  // (the list is then empty).
  bool Lee();
  // Appends (indice -1, or beyond the entries) or inserts an entry: number, inverted flag,
  // visibility text, parameter text, identifier text; with conSubLista an empty sub-list is
  // attached. Returns the index used.
  int32_t Anyade_Comanda(TComandasVelmora comanda, bool invertido, const char* visibilidad, const char* parametro,
                         const char* id, int32_t indice, bool conSubLista);
  // Stores the list as "<nombreLista>.xml" in the application-data folder (replaced only
  // by a complete new file).
  bool GuardaXML(DString* error = nullptr) const;
  // Reads a list stored by GuardaXML; false with the file, line and reason in error.
  bool LeeXML(const TStringNomFitx& path, DString& error);
  TStringNomFitx RutaXML() const;

  // Retires every entry.
  void Vacia();
  // Retires every entry and takes deep copies of other's entries and title.
  void CopiaDe(const TVectorComandas& other);
  // Deletes the retired entries (only when no menu points at them any more).
  void LiberaRetirados();
  int32_t Retirados() const { return retirados_.Count(); }

 private:
  VectorP<TItemComanda> retirados_;
};

// The state of a command as the command-state query answers it.
struct TEstadoComanda {
  int32_t tipo = 0;  // 1: an on/off command
  int32_t activo = 0;
  bool visible = true;
  bool habilitado = true;
};

struct TDefComanda {
  TComandasVelmora numero = 0;
  DString nombre;           // language keys allowed
  int32_t icono = -1;       // index in the tool-bar image strip; -1 none
  bool repetitiva = false;  // repeats while held
  bool cierraMenu = true;   // a menu closes after running it
  DString peticion;         // a request the stand-in fires when the command runs
  TEstadoComanda estado;
};

// The command catalogue of the process (owner-less command functions read it).
class TCatalogoComandas {
 public:
  static TCatalogoComandas& Global();

  bool Carga(const TStringNomFitx& folder, DString& error);
  void Vacia();

  const TDefComanda* Get(TComandasVelmora n) const;
  // The catalogue's list of that name (null when absent).
  const TVectorComandas* Lista(const char* nombre) const;
  // The tools of an element kind (the "default" tools when the kind has none).
  const TVectorComandas* Herramientas(int32_t tipoElemento) const;
  const std::vector<TComandasVelmora>& DisponiblesToolbar() const { return disponibles_; }
  // Replaces the tools of an element kind (its number as text, or "default") with a copy of
  // list; an empty list leaves the kind without tools. For tests and scenarios.
  void PonHerramientas(const char* tipo, const TVectorComandas& lista);
  const std::vector<TDefComanda>& Todos() const { return comandas_; }

 private:
  std::vector<TDefComanda> comandas_;
  std::map<TComandasVelmora, size_t> indice_;
  std::map<std::string, TVectorComandas*> listas_;  // owned
  std::map<std::string, TVectorComandas*> herramientas_;  // owned
  std::vector<TComandasVelmora> disponibles_;
};

// The command-state table: (number, parameter) to a state. A command without its own row
// takes the row of its number without parameter, else the catalogue's state, else a plain
// command (kind 0, off, shown, enabled).
class TTablaEstados {
 public:
  TEstadoComanda Get(TComandasVelmora n, const char* parametro) const;
  void Set(TComandasVelmora n, const char* parametro, const TEstadoComanda& estado);
  void Clear() { filas_.clear(); }

 private:
  std::map<std::pair<TComandasVelmora, std::string>, TEstadoComanda> filas_;
};

// ---- Owner-less command functions ----
// The command's display name in the current language; false (and "Command <n>") for an
// unknown command. element is accepted for the callers' sake.
bool NomComanda(TComandasVelmora comanda, DString& nombre, TElementoGPS* elemento = nullptr);
// The command's index in the tool-bar image strip, -1 for none.
int32_t IDiconComanda(TComandasVelmora comanda, bool flag1 = false, bool flag2 = false);
// Whether the command repeats while its button is held.
bool ComandaRepetitiva(TComandasVelmora comanda);
// Whether running the command from a menu closes the menu.
bool ComandaCierraMenu(TComandasVelmora comanda);
// The commands that may be placed on the map's tool bar, in the engine's order.
void Set_Comandas_Disponibles_ToolBar_Ondrel_2(VectorS<TComandasVelmora>& comandas);
// The commands a hardware key may be given: -1 (no command) first, then the tool-bar commands
// and the main menu, recording, lock and volume commands, each once.
void Set_Comandas_Disponibles_ToolBar_Ondrel_1(VectorS<TComandasVelmora>& comandas);
