// DString: the system's 8-bit text. A NUL-terminated byte string whose bytes are in the
// code page recorded with the text (65001, UTF-8, unless tagged otherwise).
//
// The text lives in one heap block: a header {capacity int32, code page uint16, float
// precision int16} followed by the text bytes; the string holds a pointer to the first text
// byte. A null pointer is the empty string and costs no heap block.
//
// Read-only operations belong to CDString; DString adds the ones that change the text.
// A negative position given to operator[], Inserta or Elimina throws the C string
// "Error DString n<0" (a programming error; nothing catches it).
#pragma once

#include <cstdint>
#include <cstring>

#include "Vectors.h"

// The library default code page (UTF-8). A code page argument that is negative or 2 means it.
constexpr int CODEPAGE_DEFAULT_ZARN = 65001;

// Maps the "default" spellings of a code page argument (negative, 0 and 2) to 65001.
int NormalizeCodepageZarn(int codePage);

class DString;
class BMString;

// x raised to an integer power by repeated squaring; a negative power gives the reciprocal.
double Dpowi(double x, int n);
// The decimal reader behind CDString::atof (see there); text may be null.
double Datof(const char* text, bool acceptComma);

class CDString {
 public:
  // Pointer to the one shared, constant empty text (never null).
  static const char* Get_str_null();

  // The text, or the shared empty text when the string has no block.
  const char* c_str() const { return txt ? txt : Get_str_null(); }
  operator const char*() const { return c_str(); }

  int Strlen() const;
  bool IsEmpty() const { return !txt || !txt[0]; }

  // The byte at pos when 0 <= pos < length, else NUL.
  char operator[](int pos) const;

  int strchr(int start, char c) const;
  int strchr_inv(char c) const;
  int strstr(const char* text) const;
  // -1, 0 or 1 by unsigned byte comparison; null and empty texts are equal.
  int Strcmp(const char* text) const;
  bool operator==(const char* text) const { return Strcmp(text) == 0; }
  bool operator!=(const char* text) const { return Strcmp(text) != 0; }
  bool operator==(const CDString& other) const { return Strcmp(other.c_str()) == 0; }
  bool operator!=(const CDString& other) const { return Strcmp(other.c_str()) != 0; }
  // C strncmp over n bytes; n = -1 compares the whole texts.
  int strncmp(const char* text, int n) const;

  // "0x" prefix: hexadecimal; otherwise C atoi; 0 for an empty text.
  int atoi() const;
  // Decimal reader; with acceptComma a ',' may also be the decimal separator.
  double atof(bool acceptComma = false) const;
  bool ishex() const;
  int32_t ahextoi(int maxDigits) const;
  // Reads up to max integers separated by any of the separator characters; returns how many.
  int LeeArrayInts(const char* separators, int* values, int max) const;

  // Splits into words (see the source for the exact rules); always true.
  bool Separa_En_Palabras(const char* separators, VectorS<DString>& words, int maxWords, bool keepEmpty,
                          int codepage) const;
  bool Separa_En_Palabras(const char* separators, VectorS<DString>& words, int maxWords = -1,
                          bool keepEmpty = false) const;
  // As Separa_En_Palabras, with every word trimmed of blanks and tabs (keepEmpty off).
  bool Separa_En_Palabras_SinEspacios(const char* separators, VectorS<DString>& words, int maxWords,
                                      int codepage) const;
  // Splits at the first separator; false (outputs untouched) for texts of 2 bytes or fewer,
  // no separator, or a separator in the first byte.
  bool Separa_En_Dos(DString& before, DString& after, char separator) const;
  bool Separa_Igual(DString& key, DString& value) const;

  // Bytes from start up to, not including, end (end clipped to the length).
  DString SubString(int start, int end) const;
  DString SubString(int start) const;

  int GetCodepage() const;

  // The text after the first occurrence of key up to the next end marker (the rest of the
  // text when the marker is absent); empty when the key is absent.
  DString GetParam(const char* key, const char* endMarker) const;
  bool GetParam(DString& result, const char* key, const char* endMarker) const;

  // The byte position of the first occurrence of pattern at or after start; -1 none.
  // anyCase: without regard to case; anyAccent: without regard to accents (the letters
  // SimplificaAcentosEnyesEtc simplifies). The position is always the text's own.
  int strstrpos(const char* pattern, int start = 0, bool = false, bool anyCase = false, bool anyAccent = false) const;
  int search(const char* pattern) const;
  int search(const BMString& pattern) const;

  // Heap bytes held by the string.
  int memsize() const;

 protected:
  CDString() : txt(nullptr) {}
  ~CDString() = default;
  char* txt;  // first text byte of the block; null for the empty string
};

class DString : public CDString {
 public:
  DString() = default;
  DString(const char* text);  // NOLINT: implicit on purpose, as texts are passed everywhere
  DString(const DString& other);
  DString(const CDString& other);
  ~DString();

  void Init0() { txt = nullptr; }

  // Bytes of the header in front of every text block: the capacity (int32, negative for a
  // borrowed block), the code page (uint16) and the float precision (int16).
  static constexpr int kBlockHeaderBytes = 8;
  // Makes the string use a block in memory owned by someone else (a document's arena):
  // memory holds kBlockHeaderBytes + capacity bytes, 4-byte aligned, and outlives the
  // string. The block is never freed by the string; a change that needs more room moves the
  // text to a block of its own. The string's previous block is released. Returns the text
  // pointer, holding an empty text.
  char* UseBorrowedBlock(void* memory, int capacity) {
    if (txt) ReleaseBlock();
    if (capacity < 1) capacity = 1;
    const int32_t negated = -capacity;
    const uint16_t codePage = static_cast<uint16_t>(CODEPAGE_DEFAULT_ZARN);
    const int16_t precision = 1;
    char* header = static_cast<char*>(memory);
    std::memcpy(header, &negated, 4);
    std::memcpy(header + 4, &codePage, 2);
    std::memcpy(header + 6, &precision, 2);
    txt = header + kBlockHeaderBytes;
    txt[0] = 0;
    return txt;
  }
  // Whether the string holds no block of its own (none, or a borrowed one): it then frees
  // nothing when it goes.
  bool OwnsNoBlock() const {
    if (!txt) return true;
    int32_t capacity;
    std::memcpy(&capacity, txt - kBlockHeaderBytes, 4);
    return capacity < 0;
  }

  // Makes room for n bytes (terminator included). grow: amortised growth for appends.
  // A negative n does nothing. Returns the text pointer (null when no block exists).
  char* Reserva(int n, bool grow);

  DString& operator=(const char* text);
  DString& operator=(const DString& other);
  DString& operator=(const CDString& other);
  DString& operator=(int value);
  // UTF-16 text up to its NUL, converted into the string's code page.
  DString& operator=(const char16_t* text);

  DString& operator<<(const char* text);
  DString& operator<<(char c);
  DString& operator<<(const CDString& other);
  DString& operator<<(int value);
  DString& operator<<(unsigned int value);
  DString& operator<<(short value);
  DString& operator<<(int64_t value);
  DString& operator<<(uint64_t value);
  DString& operator<<(bool value);
  DString& operator<<(double value);
  DString& operator<<(float value);
  DString& Anyade_Int(int value);
  DString& SetPrecision_Floats(int decimals);

  // printf into a bounded buffer; results longer than 9,999 characters are cut.
  int Dsprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Rellena(char c, int n);

  using CDString::operator[];
  // Writable byte; grows the block to hold pos + 1 bytes. Negative pos throws.
  char& operator[](int pos);
  char& Ultimo_Caracter();

  DString operator+(const char* text) const;
  DString operator+(char c) const;
  DString operator+(const CDString& other) const;
  DString& operator+=(char c);
  DString& operator+=(const char* text) { return *this << text; }
  DString& operator+=(const CDString& other) { return *this << other; }
  // One UTF-16 character encoded in the string's code page.
  DString& operator+=(char16_t c);

  // Replaces the text with n UTF-16 units (n = -1: up to the NUL) in the string's code page.
  void Lee_Unicode(const char16_t* text, int n = -1);

  void A_Mayusculas(bool accents);
  void A_Minusculas(bool accents);
  void Primera_Letra_Mayusculas();
  bool SimplificaAcentosEnyesEtc(bool all);
  void SetCodepage(int codePage);
  void ConvertCodepage(int target);

  void Saca_Espacios_AntesDespues();
  void Saca_EspaciosTabs_AntesDespues();
  void Inserta(const char* text, int pos);
  void Elimina(int pos, int n);
  int Sustituye(const char* from, const char* to, bool = false);
  int Sustituye(char from, char to, int = 0);
  const char* Elimina_Umpersand();
  void Elimina_Ultimo();
  void SkipFirsts(int n);

 private:
  // Frees the string's own block (not a borrowed one) and leaves it without a block.
  void ReleaseBlock();
};

// A pattern prepared once for repeated Boyer-Moore-Horspool searches (case-sensitive).
class BMString {
 public:
  BMString() = default;
  explicit BMString(const char* pattern) { Init(pattern); }
  void Init(const char* pattern);
  // Position of the first occurrence in text (of length n), -1 when absent.
  int Find(const char* text, int n) const;
  const DString& Pattern() const { return pattern_; }

 private:
  DString pattern_;
  int skip_[256] = {};
};

// Debug check over live strings; a no-op here (the destructor checks each block).
void VerificaTodosLosDStrings();
