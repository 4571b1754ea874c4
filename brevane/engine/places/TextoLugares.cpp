/*
 * Checks UTF-8 and builds the keys that place names are compared and sorted by. The walks decode
 * one code point at a time and advance by the bytes it used; Clave and ClavePlana share one such
 * walk and differ only in whether accents are dropped.
 */
#include "engine/places/TextoLugares.h"

#include "CodePages.h"

namespace lugares {

bool EsUtf8(const char* text, size_t n) {
  size_t i = 0;
  while (i < n) {
    uint32_t cp = 0;
    const int used = Utf8DecodeChar(text + i, static_cast<int>(n - i), &cp);
    if (used <= 0) return false;
    // A real U+FFFD is three bytes long; a shorter "U+FFFD" is the decoder's broken mark.
    if (cp == 0xFFFD && used != 3) return false;
    // A genuine U+FFFD is EF BF BD, so another first byte means the decoder replaced a broken
    // sequence of three bytes.
    if (cp == 0xFFFD && static_cast<unsigned char>(text[i]) != 0xEF) return false;
    i += static_cast<size_t>(used);
  }
  return true;
}

namespace {

std::string Recodifica(const char* text, bool plana) {
  std::string out;
  if (!text) return out;
  const size_t n = std::char_traits<char>::length(text);
  size_t i = 0;
  while (i < n) {
    uint32_t cp = 0;
    const int used = Utf8DecodeChar(text + i, static_cast<int>(n - i), &cp);
    // Undecodable input ends the key here; what was converted so far is kept.
    if (used <= 0) break;
    i += static_cast<size_t>(used);
    cp = ToUpperUnicode(cp);
    if (plana && cp >= 0xC0 && cp <= 0xDD) {
      // Latin-1 capitals without their accents (Æ, Ð, ×, Ø and Þ stay).
      static const char kBase[] = "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY";
      // Upper-casing came first, so é arrives as É: 0xC9 - 0xC0 is 9, which gives E. A zero entry
      // leaves the letter as it is.
      const char b = kBase[cp - 0xC0];
      if (b) cp = static_cast<unsigned char>(b);
    }
    char buf[4];
    const int k = CodepointToUtf8(cp, buf);
    out.append(buf, static_cast<size_t>(k));
  }
  return out;
}

}  // namespace

std::string Clave(const char* text) { return Recodifica(text, false); }
std::string ClavePlana(const char* text) { return Recodifica(text, true); }

std::string PrimerCaracter(const std::string& text, size_t from) {
  if (from >= text.size()) return std::string();
  uint32_t cp = 0;
  const int used = Utf8DecodeChar(text.data() + from, static_cast<int>(text.size() - from), &cp);
  // Bytes that do not decode still yield one byte, so text left after from never gives an empty
  // result.
  return text.substr(from, used > 0 ? static_cast<size_t>(used) : 1);
}

}  // namespace lugares
