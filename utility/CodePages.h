// Code pages: 8-bit tables <-> UTF-16, UTF-8 encoding and decoding, upper-casing in any
// code page, and Arabic contextual shaping applied whenever UTF-8 is turned into UTF-16.
//
// Conversions first consult the registry of 8-bit tables (ListaCodePagesZarn, normally
// empty), then UTF-8 (65001), then the system converter (iconv; code pages 0 and 1 are the
// system ANSI code page, Windows-1252), then byte-wise fallbacks. They never fail.
//
// Every conversion takes an explicit count (negative: up to the NUL) and an output buffer
// with its size; a null buffer or a size of 0 asks for the length. Nothing is ever written
// at or beyond the given size: a terminating NUL is added only when room remains after the
// text. The counts returned serve as sizes only (steps differ on whether the NUL counts), so
// callers leave room for a terminator and read the text up to its NUL.
#pragma once

#include <atomic>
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

  // count < 0: NUL-terminated. Returns count + 1, or 0 when out is too small for the count.
  int ByteToWide(const char* bytes, int count, char16_t* out, int outSize) const;
  // Characters without a byte in the first `mode` tables become '?'. Returns count + 1 (the
  // NUL included) or count when no room was left for the NUL; 0 when out is too small.
  int WideToByte(const char16_t* text, int count, char* out, int outSize) const;
};

class TListaCodePagesZarn : public VectorS<TCodePageZarn> {
 public:
  TListaCodePagesZarn() : VectorS<TCodePageZarn>(0, 10) {}

  // Registry index of a code page (0 means 1252), -1 when absent. One-entry cache; a cached
  // answer is reused only while the registry still has the same number of records and the
  // record found still carries that code page, so registering a table later is seen at once.
  int FindCodepage(int codePage);
  // The code page and index of the last lookup (-1 and -1 before the first).
  int CachedCodePage() const;
  int CachedIndex() const;

  // Both directions accept a null output (or size 0) to ask for the length. 0 means no
  // step answered (never happens in practice: the fallbacks always answer).
  int WideToMultiByte(int codePage, const char16_t* text, int count, char* out, int outSize);
  int MultiByteToWide(int codePage, const char* bytes, int count, char16_t* out, int outSize);

  // Each unit becomes its low byte ('?' when that byte is 0 but the unit is not).
  // Returns the length + 1; 0 when out is shorter than the length.
  static int WideToByteFallback(const char16_t* text, int count, char* out, int outSize);
  // Each byte is zero-extended. Returns the length + 1; 0 when out is shorter than the length.
  static int ByteToWideFallback(const char* bytes, int count, char16_t* out, int outSize);

  // Upper-cases the string in place in the given code page (negative or 2: 65001).
  void ToUpper(DString& text, int codePage, bool accents);

 private:
  // Last lookup, packed so that concurrent lookups never see a torn pair: code page in the
  // high 32 bits, index + 1 in bits 16..31, the registry's count (low 16 bits) below.
  std::atomic<uint64_t> cache_{0xFFFFFFFF0000FFFFull};
};

// The one registry, created when the library is loaded (never destroyed, so conversions
// stay usable while other static objects are torn down).
TListaCodePagesZarn& InitListaCodePagesZarn();
extern TListaCodePagesZarn& ListaCodePagesZarn;

// UTF-8 -> UTF-16 (count < 0: up to the NUL). Malformed sequences (overlong forms among
// them, see Utf8DecodeChar) give U+FFFD; decoding
// resumes at the byte that broke the sequence. Characters outside the basic plane become a
// surrogate pair, written only when both units fit. Returns the unit count of the whole
// text, with or without output; units beyond capacity are counted, not written. A NUL
// follows the units written when room remains.
int Utf8ToWide(const char* bytes, int count, char16_t* out, int capacity);
// UTF-16 -> UTF-8 (count < 0: up to the NUL). A high surrogate without its low half
// becomes '?'; a lone low surrogate is encoded as a three-byte form. A character is written
// only when all its bytes fit. Returns the byte count of the whole text; a NUL follows when
// room remains.
int WideToUtf8(const char16_t* text, int count, char* out, int size);
// Writes 1 to 4 bytes (no NUL) into out, which must hold 4. Values above U+10FFFF give U+FFFD.
int CodepointToUtf8(uint32_t codePoint, char* out);
// Decodes one code point; returns the bytes used (at least 1 when bytesLeft > 0, 0 when
// nothing is left). A sequence cut short or broken by a non-continuation byte gives U+FFFD
// and uses the bytes before the break. Overlong forms (0xC0 and 0xC1 leads, 0xE0 followed by
// 0x80..0x9F, 0xF0 followed by 0x80..0x8F) and four-byte forms beyond U+10FFFF give U+FFFD
// after their lead byte, and each of their continuation bytes then gives one more: no
// overlong encoding ever decodes to the character it spells ('/' or NUL among them).
int Utf8DecodeChar(const char* bytes, int bytesLeft, uint32_t* codePoint);

// Windows-1252 upper case: ASCII letters; with accents also the accented letters.
unsigned char ToUpperLatin1(unsigned char c, bool accents);
// Windows-1254 upper case: ASCII letters; with accents also 0xF0 and 0xFE, and 0xFD (dotless
// i) to the plain I.
unsigned char ToUpperTurkish(unsigned char c, bool accents);
// Upper-cases UTF-8 text in place; characters whose encoding changes length move the rest.
void Utf8ToUpper(DString& text);
// Simple upper-case mapping for Latin-1, Latin Extended-A, part of Latin Extended-B and a
// few IPA letters; every other code point is returned unchanged.
uint32_t ToUpperUnicode(uint32_t codePoint);

// U+FE80..U+FEF4, U+FBE8 and U+FBE9 back to their base Arabic letters, in place.
void ArabicPresentationToBase(char16_t* text, int count);
// Arabic letters to their contextual presentation forms, in place.
void ArabicShape(char16_t* text, int count);
// Letters that join on both sides / only to the preceding letter.
bool IsArabicDualJoining(char16_t c);
bool IsArabicRightJoining(char16_t c);
