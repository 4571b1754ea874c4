// The engine's languages: each has a name, a short name ("en"), a reading direction, an
// extra font name, an on-screen keyboard layout and its texts. A text is named by a letter
// (its group) and a number: "{E1}" in a text is the key of group E, number 1. Three groups
// have their own getters: E the GPS texts, H the menu texts, R the moving-map texts.
//
// Data: "languages.json" in the engine's data folder lists the language files in language
// number order; each file holds {"name", "short", "rightToLeft", "extraFont", "keyboard",
// "texts": {"E1": "...", ...}}. A text that a language lacks is taken from language 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "DString.h"
#include "NomFitx.h"

class TIdiomas {
 public:
  // The languages of the process and the number of the language in force (the owner-less
  // engine functions read them; the facade sets them).
  static TIdiomas& Global();
  static void SetActual(int32_t idioma);
  static int32_t Actual();

  struct TIdioma {
    DString nombre;
    DString nombreCorto;
    bool derechaAIzquierda = false;
    DString fuenteExtra;
    std::u16string teclado;
    std::unordered_map<std::string, std::string> textos;  // "E1" -> text (UTF-8)
  };

  // Reads "languages.json" and the files it names from folder. False, with the file, line
  // and reason in error, when a file is missing or broken (the languages read so far are
  // dropped).
  bool Carga(const TStringNomFitx& folder, DString& error);
  bool Cargado() const { return !idiomas_.empty(); }

  int32_t Count() const { return static_cast<int32_t>(idiomas_.size()); }
  // The language of that number, or language 0 for an unknown number (null when none is
  // loaded).
  const TIdioma* Get(int32_t idioma) const;

  // The text of group letter and number in the language; false (empty text) when neither the
  // language nor language 0 has it.
  bool Texto(int32_t idioma, char grupo, int32_t numero, DString& out) const;
  // Replaces every key "{<capital letter><digits>}" of text by its text in the language. An
  // unknown key stays as it is written.
  void Sustituye(int32_t idioma, DString& text) const;

  // The text of group letter and number in the language in force; the given text while no
  // language has it (before the languages are read, say).
  static DString TextoActual(char grupo, int32_t numero, const char* sinIdioma);
  // Whether a text names a text key without braces: a capital letter and digits ("H12").
  static bool EsClave(const char* clave);
  // TextoActual for a key named that way; the given text for an empty or malformed key.
  static DString TextoClave(const DString& clave, const char* sinIdioma);
  // A template with its "%s" marks filled in order by the values (marks left over stay; values
  // left over are dropped). The values are never read as templates themselves.
  static DString Rellena(const DString& plantilla, std::initializer_list<std::string> valores);

 private:
  std::vector<TIdioma> idiomas_;
};
