// The navigation engine's own bitmaps: lane glyphs, manoeuvre icons, point-of-interest
// symbols and the position marker. They are PNG files in one folder (the build renders them
// from our SVG pictures into "symbols/engine/bitmaps" beside the program), found by Carga and
// each decoded the first time it is asked for (the folder also holds large pictures that most
// runs never show), then owned by the store for the life of the process (or until the next
// Carga or Vacia).
//
// Files and what they show:
//   carril_may_a ... carril_may_i   lane glyphs "A" to "I": a lane to take (white), 32 x 24
//   carril_min_a ... carril_min_i   lane glyphs "a" to "i": another lane (grey), 32 x 24
//       a straight on, b slight right, c right, d sharp right, e u-turn to the right,
//       f slight left, g left, h sharp left, i u-turn to the left
//   carril_1, carril_2              lane glyphs "1" (dashed line) and "2" (solid line), 4 x 24
//   carril_abre, carril_cierra      lane glyphs "(" and ")" (lanes left out), 4 x 24
//   maniobra_0 ... maniobra_6       manoeuvre icons 64 x 64 by manoeuvre kind: 0 straight on,
//                                   1 left, 2 right, 3 slight left, 4 slight right,
//                                   5 roundabout, 6 arrival
//   poi_<category id>, poi_0        point-of-interest symbols 24 x 24 (poi_0: any other)
//   marcador_posicion               the position marker 32 x 32, pointing up (heading 0)
//
// Threads: Carga and Vacia on the user-interface thread before and after drawing; the
// lookups may be made from any thread once loaded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "DString.h"
#include "DibIG.h"
#include "NomFitx.h"

class TBitmapsMotor {
 public:
  // The store of the process, which the owner-less lookups below read.
  static TBitmapsMotor& Global();

  // Takes in every ".png" file of folder (the previous bitmaps are dropped first; pointers
  // handed out before become invalid): its PNG header is read now, its pixels when it is
  // first asked for. False with the reason in error when the folder cannot be read or holds
  // no readable bitmap; a file that is not a PNG picture is named in error and left out while
  // the others load. A picture whose pixels turn out to be broken is answered as missing.
  bool Carga(const TStringNomFitx& folder, DString& error);
  void Vacia();
  int32_t Count() const;

  // The bitmap of a file name without extension (compared without regard to ASCII case);
  // null when there is none.
  const TDibIG* Get(const char* name) const;
  // The lane glyph of a lane character (see above); null for a character without one.
  const TDibIG* GetCarril(char16_t c) const;
  // The icon of a manoeuvre kind (0-6); null for another kind.
  const TDibIG* GetManiobra(int32_t kind) const;
  // The symbol of a point-of-interest category; the general symbol for a category without its
  // own; null when neither is loaded.
  const TDibIG* GetCategoriaPOI(int32_t category) const;
  const TDibIG* GetMarcador() const { return Get("marcador_posicion"); }

  // The file name (without extension) of a lane character's glyph; empty for none.
  static std::string NombreCarril(char16_t c);

 private:
  struct TEntrada {
    TStringNomFitx archivo;
    std::unique_ptr<TDibIG> dib;  // once decoded (null when decoding failed)
    bool decodificado = false;
  };
  mutable std::mutex mutex_;
  mutable std::map<std::string, TEntrada> bitmaps_;  // by lower-case name; owned
};

// The engine-owned glyph of a lane character (a character of data field 364's lane string),
// from the global store; null for a character without a glyph. The facade forwards its own
// GetDibLaneInfoChar here.
const TDibIG* GetDibLaneInfoChar(char16_t c);
