// Text keys of the place searches: names compare upper-cased (accents kept, so "É" is not
// "E"); lists sort without regard to case or accents.
#pragma once

#include <cstdint>
#include <string>

#include "DString.h"

namespace lugares {

// The longest query text the searches take (bytes); a longer one matches nothing.
constexpr size_t kMaxTextoConsulta = 256;

// Whether text is well-formed UTF-8 (no broken, overlong or cut-short sequences).
bool EsUtf8(const char* text, size_t n);
// The upper-cased key of a UTF-8 text (accents kept).
std::string Clave(const char* text);
inline std::string Clave(const DString& text) { return Clave(text.c_str()); }
// The sort key: upper-cased with the accents of Latin letters dropped.
std::string ClavePlana(const char* text);
// The first code point of text as UTF-8 bytes ("" when text is empty).
std::string PrimerCaracter(const std::string& text, size_t from);

}  // namespace lugares
