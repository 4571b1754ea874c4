// Code pages: 8-bit tables <-> UTF-16, UTF-8 encoding and decoding, upper-casing in any
// code page, and Arabic contextual shaping applied whenever UTF-8 is turned into UTF-16.
//
// Conversions first consult the registry of 8-bit tables (ListaCodePagesZarn, normally
// empty), then UTF-8 (65001), then the system converter (iconv; code pages 0 and 1 are the
// system ANSI code page, Windows-1252), then byte-wise fallbacks. They never fail.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"

// One 8-bit code-page table. Plain record, copied whole into the registry.
struct TCodePageZarn {
  int32_t codePage = 0;
  int32_t mode = 1;              // 1 plain; 5 Arabic with contextual forms
  uint16_t tables[7][128] = {};  // UTF-16 for bytes 0x80..0xFF: plain, isolated, initial, medial, final, (2 unused)
  uint8_t upperMap[256] = {};    // byte -> upper-case byte
  uint8_t spareMap[256] = {};    // not read by any conversion

  // count < 0: NUL-terminated. Returns count + 1, or 0 when out is too small.
  int ByteToWide(const char* bytes, int count, char16_t* out, int outSize) const;
  // Returns the bytes written (count + 1 without output), 0 when out is too small.
  int WideToByte(const char16_t* text, int count, char* out, int outSize) const;
};

class TListaCodePagesZarn : public VectorS<TCodePageZarn> {
 public:
  TListaCodePagesZarn() : VectorS<TCodePageZarn>(0, 10) {}

  // Registry index of a code page (0 means 1252), -1 when absent. One-entry cache.
  int FindCodepage(int codePage);

  // Both directions accept a null output (or size 0) to ask for the length. 0 means no
  // step answered (never happens in practice: the fallbacks always answer).
  int WideToMultiByte(int codePage, const char16_t* text, int count, char* out, int outSize);
  int MultiByteToWide(int codePage, const char* bytes, int count, char16_t* out, int outSize);

  static int WideToByteFallback(const char16_t* text, int count, char* out, int outSize);
  static int ByteToWideFallback(const char* bytes, int count, char16_t* out, int outSize);

  // Upper-cases the string in place in the given code page.
  void ToUpper(DString& text, int codePage, bool accents);

  int32_t lastCodePage = -1;  // code page of the last lookup
  int32_t lastIndex = -1;     // its registry index
};

// The one registry, created when the library is loaded.
extern TListaCodePagesZarn& ListaCodePagesZarn;

// UTF-8 -> UTF-16. Malformed sequences give U+FFFD. Returns the unit count of the whole text;
// units beyond capacity are counted, not written. A NUL is written when room remains.
int Utf8ToWide(const char* bytes, int count, char16_t* out, int capacity);
// UTF-16 -> UTF-8. Returns the byte count of the whole text; a NUL follows when room remains.
int WideToUtf8(const char16_t* text, int count, char* out, int size);
int CodepointToUtf8(uint32_t codePoint, char* out);
// Decodes one code point; returns the bytes used (at least 1 when bytesLeft > 0).
int Utf8DecodeChar(const char* bytes, int bytesLeft, uint32_t* codePoint);

unsigned char ToUpperLatin1(unsigned char c, bool accents);
unsigned char ToUpperTurkish(unsigned char c, bool accents);
void Utf8ToUpper(DString& text);
uint32_t ToUpperUnicode(uint32_t codePoint);

void ArabicPresentationToBase(char16_t* text, int count);
void ArabicShape(char16_t* text, int count);
bool IsArabicDualJoining(char16_t c);
bool IsArabicRightJoining(char16_t c);
