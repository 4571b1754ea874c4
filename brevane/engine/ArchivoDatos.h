// Data files: tracks, routes, waypoints and folders of the user's data, in JSON.
//
//   {"name": "<title>", "items": [<item>, ...]}        ("name" may be left out)
//   <item>: {"kind": "track" | "route" | "waypoint" | "folder", "name": "<name>", ...}
//     track     "points": [<point>, ...] (one at least), "colour": "#RRGGBB",
//               "description", "shown" (true or false)
//     route     as a track, and "manoeuvres": [{"at", "kind", "text", "street"}]
//     waypoint  "point": [longitude, latitude], "altitude", "description", "shown"
//     folder    "items": [<item>, ...]
//   Any item may also hold what its properties page set beyond those members: "symbol"
//   (0 flag, 1 pin, 2 star, 3 house), "time" and "date" (seconds since 1970), "photo",
//   "notes", "comment" (texts), "width" and "transparency" (numbers).
//   <point>: {"p": [longitude, latitude], "alt": metres, "t": seconds since 1970,
//             "seg": true (the point begins a new segment; left out: false)} or
//            [longitude, latitude]
// A single track or route document (the format the program opens from its command line:
// "name", "points" and, for a route, "manoeuvres") reads as a file holding that one element.
//
// Reading is all or nothing: a file that is not readable, too large, nested too deeply or
// holds a value of the wrong kind fails with "<file>, line <n>: <reason>" (or "<file>:
// <reason>") and gives no element. Writing goes to a temporary beside the file, which replaces
// the file only once it is complete: a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Danados.h"
#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "engine/Elements.h"

class TElementoGPS;
class TVelmoraEngineInterface;

namespace ArchivoDatos {

// The engine's data commands (the catalogue names their requests).
constexpr int32_t kComandaAbrir = 3110;         // open a data file
constexpr int32_t kComandaGuardarComo = 3111;   // save the data file as
constexpr int32_t kComandaMoverACarpeta = 3112; // move an element to a folder
constexpr int32_t kComandaRecientes = 509;      // the recent files to choose from
constexpr int32_t kComandaReciente = 510;       // 510 + n: open the recent file n

// Opens the data file at index of the engine's recent-files list, unless it is open already;
// false with the reason in error.
bool AbreReciente(TVelmoraEngineInterface& motor, int32_t indice, DString& error);

// Limits of what a data file may hold.
constexpr int64_t kTamanoMaximo = 8 * 1024 * 1024;  // bytes
constexpr int32_t kProfundidadMaxima = 32;          // folders inside folders
constexpr int64_t kElementosMaximos = 100000;        // items of all kinds
constexpr int64_t kPuntosMaximos = 1000000;          // points of all tracks and routes

// Reads a file: the title (the "name" member; empty when there is none) and the elements
// (owned by out, appended in file order; nothing is appended on failure).
bool Lee(const TStringNomFitx& file, DString& titulo, VectorP<TElementoGPS>& out, DString& error);
// Reads a text (name stands for the file in messages).
bool LeeTexto(const std::string& text, const char* name, DString& titulo, VectorP<TElementoGPS>& out,
              DString& error);

// The JSON text of a data file with a title and the children of container (not owned).
// Elements of other kinds (maps, points of interest...) are left out. With origen, the text
// also names the file the data belong to ("file": a copy kept apart from that file).
std::string Texto(const DString& titulo, const TElementoGPS& container, const char* origen = nullptr);
// Reads a copy Texto wrote with an origin: the file it names, besides what Lee gives. False
// with the reason in error when it does not read or names no file.
bool LeeConOrigen(const TStringNomFitx& file, DString& origen, DString& titulo, VectorP<TElementoGPS>& out,
                  DString& error);
// The same from a text (name stands for the file in messages).
bool LeeTextoConOrigen(const std::string& text, const char* name, DString& origen, DString& titulo,
                       VectorP<TElementoGPS>& out, DString& error);
// The JSON text of a data file that holds e alone (its subtree included), titled with its name.
std::string TextoElemento(const TElementoGPS& e);
// A data file that holds one track or route alone, as TextoElemento writes it, taken so that
// another thread writes it: the text around the points and the points themselves (a copy).
struct TCopiaLinea {
  std::string antes;    // the text before the points
  std::string despues;  // the text after them
  std::vector<TPuntoTrack> puntos;
};
// Takes line's file; false when line is no track or route.
bool TomaCopiaLinea(const TElementoGPS& line, TCopiaLinea& out);
// Writes a taken file through a temporary, as EscribeTexto does, point by point: no text of the
// whole file is ever made. False with "<file>: <reason>" in error, the old file untouched.
bool EscribeCopiaLinea(const TStringNomFitx& file, const TCopiaLinea& copia, DString& error);
// Writes a data file's text to the file through a temporary that replaces the file only once
// it is complete (the one writer of every data file; it may run on any thread); items: the
// count the journal names. False with "<file>: <reason>" in error, the old file untouched.
bool EscribeTexto(const TStringNomFitx& file, const std::string& text, int32_t items, DString& error);
// Writes that text to the file through a temporary; false with "<file>: <reason>" in error,
// the old file untouched.
bool Escribe(const TStringNomFitx& file, const DString& titulo, const TElementoGPS& container, DString& error);

// The names of the data files (*.json) directly in a folder, in byte order; none when the
// folder is not there.
std::vector<std::string> Listado(const TStringNomFitx& folder);

// Where the user's copy of a data file of the program's own folder is saved and read first
// (the program's folder may not be writable): "data/<name>" in the application-data folder.
TStringNomFitx CopiaUsuario(const char* name);
// The folder of those copies: "data" in the application-data folder.
TStringNomFitx CarpetaUsuario();

// The user's copy of a folder of the demo's own data (its waypoints, tracks or routes): a data
// file of the folder's elements, each with its place among the elements the folder held when
// it was read ("slot"). originales: those elements in that order; the ones no longer in folder
// are left out. False with the reason in error, the old file untouched.
bool EscribeCopiaCarpeta(const TStringNomFitx& file, const TElementoGPS& folder,
                         const std::vector<TElementoGPS*>& originales, DString& error);
// The text EscribeCopiaCarpeta writes; items: the count of items it holds.
std::string TextoCopiaCarpeta(const TElementoGPS& folder, const std::vector<TElementoGPS*>& originales,
                              int32_t& items);
// Puts a saved copy's values on the elements: name, description, shown, hidden, colour,
// altitude, position and the properties page's own values, each item on the element at its
// slot when that is of the same kind. False with the reason (nothing changed) when the file
// does not read.
bool AplicaCopiaCarpeta(const TStringNomFitx& file, const std::vector<TElementoGPS*>& originales, DString& error);
// The same from a text (name stands for the file in messages); parcial: the text is the
// beginning of a damaged copy, so the elements it leaves out are not taken as deleted.
bool AplicaCopiaCarpetaTexto(const std::string& text, const char* name, const std::vector<TElementoGPS*>& originales,
                             bool parcial, DString& error);

// ---- Saved files that do not read ----
// The files the program saves for the user in the application-data folder (the copies of the
// demo's data, the user copies of data files, the recordings, the copies of unsaved data) are
// never lost because a part of one is damaged (cut short by a power cut, written over by
// something else): what reads of its beginning is used, and the file is kept aside before
// anything writes its name again.

// The longest beginning of a damaged JSON text that lee takes: the text is cut after the last
// whole entry of one of the lists and objects open where it stops being JSON (the innermost
// first, then the ones around it) and they are closed. True once lee took one; false when
// none reads.
bool Rescata(const std::string& text, const std::function<bool(const std::string&)>& lee);

// How a saved file read (LeeGuardado).
enum class ELecturaGuardado { Entero, Parcial, Nada };
// Reads a saved file with lee (the text; whether it is only the beginning of the file; false
// with the reason in error when it does not read, with nothing changed). A file that does not
// read whole (or is larger than kTamanoMaximo, or cannot be read) gives lee the longest
// beginning it takes (Rescata): Parcial when one did, Nada when none. Either way the file is
// then kept aside (TArchivosDanados::Aparta, into folder carpetaApartado when given: a folder
// that is emptied at the end of a run is no place for it), and danado tells the file, where
// it went, whether some of it is used and why it did not read; rescatado (when given) gets
// the text lee took. The caller tells the user (TextoAviso).
ELecturaGuardado LeeGuardado(const TStringNomFitx& file,
                             const std::function<bool(const std::string& texto, bool parcial, DString& error)>& lee,
                             TArchivoDanado& danado, const char* carpetaApartado = nullptr,
                             std::string* rescatado = nullptr);
// What the user is told of a damaged file, in the language in force: what it was, whether
// what read of it is used, and where it is kept now.
DString TextoAviso(const TArchivoDanado& danado);

// A new element equal to e (its subtree included) in the kinds a data file holds; null for
// other kinds. The copy has no parent and is not active.
TElementoGPS* Copia(const TElementoGPS& e);

// Whether a data file can hold elements of this kind (folders, tracks, routes, waypoints).
bool TipoGuardable(int32_t tipo);

// The JSON text a data file holds for e (its subtree included); empty for other kinds. Two
// equal texts: the element would be saved the same.
std::string JsonElemento(const TElementoGPS& e);

}  // namespace ArchivoDatos
