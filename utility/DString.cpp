#include "DString.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CodePages.h"
#include "SysUtils.h"

namespace {

// The header in front of every text block. The string points at the first text byte.
struct BlockHeader {
  int32_t capacity;   // text bytes the block holds, terminator included; negative (the
                      // bytes negated) for a borrowed block, which the string never frees
  uint16_t codePage;  // 0 reads back as the library default
  int16_t precision;  // decimals written by operator<<(double); negative: C default form
};
static_assert(sizeof(BlockHeader) == 8, "the text must follow the 8-byte header");
static_assert(sizeof(BlockHeader) == DString::kBlockHeaderBytes, "the header size callers reserve");
static_assert(offsetof(BlockHeader, capacity) == 0 && offsetof(BlockHeader, codePage) == 4 &&
                  offsetof(BlockHeader, precision) == 6,
              "the layout DString::UseBorrowedBlock and OwnsNoBlock write and read");

const char kNegativePosition[] = "Error DString n<0";
const char kEmptyText[1] = {0};

BlockHeader* Header(char* txt) { return reinterpret_cast<BlockHeader*>(txt - sizeof(BlockHeader)); }

int32_t Capacity(const BlockHeader* h) { return h->capacity < 0 ? -h->capacity : h->capacity; }

// Allocates a block for capacity text bytes; the text bytes start zeroed.
char* NewBlock(int64_t capacity) {
  if (capacity < 1) capacity = 1;  // room for the terminator at least
  if (capacity > INT32_MAX - static_cast<int64_t>(sizeof(BlockHeader))) throw std::bad_alloc();
  void* raw = std::malloc(sizeof(BlockHeader) + static_cast<size_t>(capacity));
  if (!raw) throw std::bad_alloc();
  BlockHeader* h = static_cast<BlockHeader*>(raw);
  h->capacity = static_cast<int32_t>(capacity);
  h->codePage = static_cast<uint16_t>(CODEPAGE_DEFAULT_ZARN);
  h->precision = 1;
  char* txt = reinterpret_cast<char*>(h + 1);
  std::memset(txt, 0, static_cast<size_t>(capacity));
  return txt;
}

void FreeBlock(char* txt) {
  if (txt && Header(txt)->capacity > 0) std::free(Header(txt));
}

int Length(const char* p) { return p ? static_cast<int>(std::strlen(p)) : 0; }

// Stores the code page in a header: negative, 2 and values beyond 16 bits mean the default.
uint16_t HeaderCodepage(int codePage) {
  if (codePage < 0 || codePage == 2 || codePage > 0xFFFF) return static_cast<uint16_t>(CODEPAGE_DEFAULT_ZARN);
  return static_cast<uint16_t>(codePage);
}

// Replaces the text of s with n bytes at p (exact block). p may point into s's own block.
void SetBytes(DString& s, const char* p, int n) {
  if (n <= 0) {
    char* t = s.Reserva(-1, false);  // a negative size only answers the block
    if (t) t[0] = 0;
    return;
  }
  char* t = s.Reserva(n + 1, false);  // never moves when p lies inside the block
  std::memmove(t, p, static_cast<size_t>(n));
  t[n] = 0;
}

// A new string holding n bytes at p, tagged with codePage when that is not the default.
DString MakeString(const char* p, int n, int codePage) {
  DString r;
  if (n > 0) SetBytes(r, p, n);
  if (codePage != CODEPAGE_DEFAULT_ZARN) r.SetCodepage(codePage);
  return r;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// C atoi without its undefined behaviour on overflow: the value saturates at the int range.
int SafeAtoi(const char* p) {
  errno = 0;
  long v = std::strtol(p, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the UTF-16 text up to its NUL.
int WideLength(const char16_t* text) {
  int n = 0;
  if (text)
    while (text[n]) n++;
  return n;
}

// Converts n UTF-16 units into bytes of a code page; the result holds no NUL.
std::vector<char> WideToBytes(int codePage, const char16_t* text, int n) {
  std::vector<char> out;
  if (n <= 0) return out;
  int asked = ListaCodePagesZarn.WideToMultiByte(codePage, text, n, nullptr, 0);
  int64_t size = static_cast<int64_t>(n) * 4;  // enough for UTF-8 and every 8-bit page
  if (asked > size) size = asked;
  out.assign(static_cast<size_t>(size + 4), 0);
  ListaCodePagesZarn.WideToMultiByte(codePage, text, n, out.data(), static_cast<int>(size + 4));
  out.resize(::strnlen(out.data(), out.size()));
  return out;
}

// Converts n bytes of a code page into UTF-16; the result holds no NUL.
std::vector<char16_t> BytesToWide(int codePage, const char* bytes, int n) {
  std::vector<char16_t> out;
  if (n <= 0) return out;
  int asked = ListaCodePagesZarn.MultiByteToWide(codePage, bytes, n, nullptr, 0);
  int64_t size = n;  // no code page yields more UTF-16 units than bytes
  if (asked > size) size = asked;
  out.assign(static_cast<size_t>(size + 4), 0);
  ListaCodePagesZarn.MultiByteToWide(codePage, bytes, n, out.data(), static_cast<int>(size + 4));
  size_t len = 0;
  while (len < out.size() && out[len]) len++;
  out.resize(len);
  return out;
}

// The code page that the converter is handed: 0 and 1 are the system ANSI code page.
int ConverterCodepage(int codePage) {
  if (codePage == 0 || codePage == 1) return 1252;
  return NormalizeCodepageZarn(codePage);
}

// ---- Lower-casing -----------------------------------------------------------------------------

// Simple lower case of a code point, the inverse of the upper-case mapping the code pages use
// (the first lower-case letter that upper-cases to a letter wins, so 'I' goes to 'i', not to
// the dotless i), plus U+0130 (capital I with dot), whose simple lower case is 'i'.
uint32_t ToLowerUnicode(uint32_t cp) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(0x300, 0);
    for (uint32_t c = 0; c < 0x300; c++) {
      uint32_t up = ToUpperUnicode(c);
      if (up != c && up < 0x300 && t[up] == 0) t[up] = c;
    }
    if (t[0x130] == 0) t[0x130] = 'i';
    return t;
  }();
  if (cp < table.size() && table[cp]) return table[cp];
  return cp;
}

unsigned char ToLowerLatin1(unsigned char c, bool accents) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (!accents) return c;
  if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

unsigned char ToLowerTurkish(unsigned char c, bool accents) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (!accents) return c;
  switch (c) {
    case 0xD0: return 0xF0;
    case 0xDD: return 0xFD;
    case 0xDE: return 0xFE;
    default: return c;
  }
}

// ---- Accent simplification --------------------------------------------------------------------

// Plain letters for U+00C0..U+017F: one letter per code point; '_' leaves the character as it
// is; '*' marks the two-letter forms handled in PlainForm.
const char kPlainLatin[] =
    "AAAAAA*CEEEEIIII"  // U+00C0
    "DNOOOOO_OUUUUY**"  // U+00D0
    "aaaaaa*ceeeeiiii"  // U+00E0
    "dnooooo_ouuuuy*y"  // U+00F0
    "AaAaAaCcCcCcCcDd"  // U+0100
    "DdEeEeEeEeEeGgGg"  // U+0110
    "GgGgHhHhIiIiIiIi"  // U+0120
    "Ii**JjKkkLlLlLlL"  // U+0130
    "lLlNnNnNnnNnOoOo"  // U+0140
    "Oo**RrRrRrSsSsSs"  // U+0150
    "SsTtTtTtUuUuUuUu"  // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170
static_assert(sizeof(kPlainLatin) == 0x180 - 0xC0 + 1, "one entry per code point");

// The plain form of a Latin letter, or null when it has none.
const char* PlainForm(uint32_t cp) {
  switch (cp) {
    case 0xC6: return "AE";
    case 0xE6: return "ae";
    case 0xDE: return "TH";
    case 0xFE: return "th";
    case 0xDF: return "ss";
    case 0x132: return "IJ";
    case 0x133: return "ij";
    case 0x152: return "OE";
    case 0x153: return "oe";
    default: break;
  }
  if (cp < 0xC0 || cp >= 0x180) return nullptr;
  struct Singles {
    char text[0x180 - 0xC0][2];
  };
  static const Singles singles = [] {
    Singles s{};
    for (int i = 0; i < 0x180 - 0xC0; i++) s.text[i][0] = kPlainLatin[i];
    return s;
  }();
  const char c = kPlainLatin[cp - 0xC0];
  if (c == '_' || c == '*') return nullptr;
  return singles.text[cp - 0xC0];
}

// Windows-1252 bytes of letters outside U+00C0..U+00FF, as code points.
uint32_t Cp1252ToCodepoint(unsigned char b) {
  switch (b) {
    case 0x8A: return 0x160;
    case 0x8C: return 0x152;
    case 0x8E: return 0x17D;
    case 0x9A: return 0x161;
    case 0x9C: return 0x153;
    case 0x9E: return 0x17E;
    case 0x9F: return 0x178;
    default: return b;
  }
}

}  // namespace

int NormalizeCodepageZarn(int codePage) {
  if (codePage < 0 || codePage == 0 || codePage == 2) return CODEPAGE_DEFAULT_ZARN;
  return codePage;
}

double Dpowi(double x, int n) {
  if (n < 0) return 1.0 / Dpowi(x, -(n + 1)) / x;  // -(n + 1) cannot overflow
  double result = 1.0;
  while (n) {
    if (n & 1) result *= x;
    x *= x;
    n >>= 1;
  }
  return result;
}

double Datof(const char* text, bool acceptComma) {
  if (!text) return 0;
  while (*text == ' ') text++;
  if (std::strchr(text, 'e') || std::strchr(text, 'E')) return std::atof(text);
  bool negative = false;
  if (*text == '-') {
    negative = true;
    text++;
  }
  double value = SafeAtoi(text);
  const char* sep = std::strchr(text, '.');
  if (acceptComma) {
    const char* comma = std::strchr(text, ',');
    if (comma && (!sep || comma < sep)) sep = comma;
  }
  if (sep) {
    // Digits past the 18th cannot change a double; they are read and ignored.
    uint64_t fraction = 0;
    int digits = 0;
    for (const char* p = sep + 1; *p >= '0' && *p <= '9'; p++) {
      if (digits < 18) {
        fraction = fraction * 10 + static_cast<uint64_t>(*p - '0');
        digits++;
      }
    }
    if (digits) value += static_cast<double>(fraction) / Dpowi(10.0, digits);
  }
  return negative ? -value : value;
}

// ============================================================================================
// CDString
// ============================================================================================

const char* CDString::Get_str_null() { return kEmptyText; }

int CDString::Strlen() const { return Length(txt); }

char CDString::operator[](int pos) const {
  if (pos < 0 || pos >= Strlen()) return kEmptyText[0];
  return txt[pos];
}

int CDString::strchr(int start, char c) const {
  if (!txt) return -1;
  const int len = Strlen();
  if (start < 0) start = 0;
  for (int i = start; i < len; i++)
    if (txt[i] == c) return i;
  return -1;
}

int CDString::strchr_inv(char c) const {
  for (int i = Strlen() - 1; i >= 0; i--)
    if (txt[i] == c) return i;
  return -1;
}

int CDString::strstr(const char* text) const {
  if (!txt || !text) return -1;
  const char* p = std::strstr(txt, text);
  return p ? static_cast<int>(p - txt) : -1;
}

int CDString::Strcmp(const char* text) const {
  const int r = std::strcmp(c_str(), text ? text : kEmptyText);  // strcmp compares unsigned bytes
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CDString::strncmp(const char* text, int n) const {
  const char* other = text ? text : kEmptyText;
  const int r = n < 0 ? std::strcmp(c_str(), other) : std::strncmp(c_str(), other, static_cast<size_t>(n));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CDString::atoi() const {
  if (IsEmpty()) return 0;
  if (txt[0] == '0' && txt[1] == 'x') {
    // Hexadecimal digits after the prefix, as scanf "%X" reads them (wrapping at 32 bits).
    const char* p = txt + 2;
    while (*p == ' ' || *p == '\t') p++;
    uint32_t v = 0;
    for (int d; (d = HexDigit(*p)) >= 0; p++) v = v * 16 + static_cast<uint32_t>(d);
    return static_cast<int>(v);
  }
  return SafeAtoi(txt);
}

double CDString::atof(bool acceptComma) const {
  if (IsEmpty()) return 0;
  return Datof(txt, acceptComma);
}

bool CDString::ishex() const {
  if (IsEmpty()) return false;
  for (const char* p = txt; *p; p++)
    if (HexDigit(*p) < 0) return false;
  return true;
}

int32_t CDString::ahextoi(int maxDigits) const {
  uint32_t v = 0;
  const char* p = c_str();
  for (int i = 0; i < maxDigits; i++, p++) {
    const int d = HexDigit(*p);
    if (d < 0) break;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(v);
}

int CDString::LeeArrayInts(const char* separators, int* values, int max) const {
  if (!values || max <= 0 || IsEmpty()) return 0;
  const char* seps = separators ? separators : kEmptyText;
  int n = 0;
  const char* p = txt;
  while (*p && n < max) {
    const char* end = p;
    while (*end && !std::strchr(seps, *end)) end++;
    if (end > p) {
      const DString word = MakeString(p, static_cast<int>(end - p), CODEPAGE_DEFAULT_ZARN);
      values[n++] = word.atoi();
    }
    p = *end ? end + 1 : end;
  }
  return n;
}

bool CDString::Separa_En_Palabras(const char* separators, VectorS<DString>& words, int maxWords,
                                  bool keepEmpty, int codepage) const {
  words.Clear(words.ownsElements);
  const int cp = NormalizeCodepageZarn(codepage);
  bool isSeparator[256] = {};
  for (const char* p = separators ? separators : kEmptyText; *p; p++) isSeparator[static_cast<unsigned char>(*p)] = true;
  const int len = Strlen();
  auto addWord = [&](int from, int to) {
    DString* w = words.AddNew();
    if (to > from) SetBytes(*w, txt + from, to - from);
    if (cp != CODEPAGE_DEFAULT_ZARN) w->SetCodepage(cp);
  };
  int wordStart = 0;
  bool inQuotes = false;
  for (int i = 0; i < len; i++) {
    const char c = txt[i];
    if (c == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes || !isSeparator[static_cast<unsigned char>(c)]) continue;
    if (maxWords >= 0 && words.Count() >= maxWords) continue;
    if (i == 0 && !keepEmpty) continue;  // a leading separator stays in the first word
    if (i > wordStart || keepEmpty) addWord(wordStart, i);
    wordStart = i + 1;
  }
  if (wordStart < len) {
    const bool limitMet = maxWords >= 0 && words.Count() >= maxWords;
    if (!limitMet || words.Count() == 0) {
      addWord(wordStart, len);
    } else {
      // The remainder, from the separator that closed the last word, joins the last word.
      DString* last = words.slots[words.Count() - 1];
      const int from = wordStart - 1;
      const int lastLen = last->Strlen();
      char* t = last->Reserva(lastLen + (len - from) + 1, false);
      std::memcpy(t + lastLen, txt + from, static_cast<size_t>(len - from));
      t[lastLen + len - from] = 0;
    }
  }
  return true;
}

bool CDString::Separa_En_Palabras(const char* separators, VectorS<DString>& words, int maxWords,
                                  bool keepEmpty) const {
  return Separa_En_Palabras(separators, words, maxWords, keepEmpty, GetCodepage());
}

bool CDString::Separa_En_Palabras_SinEspacios(const char* separators, VectorS<DString>& words, int maxWords,
                                              int codepage) const {
  Separa_En_Palabras(separators, words, maxWords, false, codepage);
  for (int i = 0; i < words.Count(); i++)
    if (words.slots[i]) words.slots[i]->Saca_EspaciosTabs_AntesDespues();
  return true;
}

bool CDString::Separa_En_Dos(DString& before, DString& after, char separator) const {
  const int len = Strlen();
  if (len <= 2) return false;
  const int pos = strchr(0, separator);
  if (pos <= 0) return false;
  const int cp = GetCodepage();
  before = MakeString(txt, pos, cp);
  after = MakeString(txt + pos + 1, len - pos - 1, cp);
  return true;
}

bool CDString::Separa_Igual(DString& key, DString& value) const { return Separa_En_Dos(key, value, '='); }

DString CDString::SubString(int start, int end) const {
  const int len = Strlen();
  if (start < 0) start = 0;
  if (end > len) end = len;
  if (start >= end) return MakeString(nullptr, 0, GetCodepage());
  return MakeString(txt + start, end - start, GetCodepage());
}

DString CDString::SubString(int start) const { return SubString(start, Strlen()); }

int CDString::GetCodepage() const {
  if (!txt) return CODEPAGE_DEFAULT_ZARN;
  const uint16_t cp = Header(txt)->codePage;
  return cp == 0 ? CODEPAGE_DEFAULT_ZARN : cp;
}

bool CDString::GetParam(DString& result, const char* key, const char* endMarker) const {
  const int at = strstr(key ? key : kEmptyText);
  if (at < 0) {
    result = kEmptyText;
    return false;
  }
  const int from = at + Length(key);
  int to = Strlen();
  if (endMarker && *endMarker) {
    const char* e = std::strstr(txt + from, endMarker);
    if (e) to = static_cast<int>(e - txt);
  }
  result = MakeString(txt + from, to - from, GetCodepage());
  return true;
}

DString CDString::GetParam(const char* key, const char* endMarker) const {
  DString r;
  GetParam(r, key, endMarker);
  return r;
}

int CDString::strstrpos(const char* pattern, int start, bool, bool anyCase, bool anyAccent) const {
  if (!txt || !pattern) return -1;
  if (start < 0) start = 0;
  if (start > Strlen()) return -1;
  if (!anyCase && !anyAccent) {
    const char* p = std::strstr(txt + start, pattern);
    return p ? static_cast<int>(p - txt) : -1;
  }
  // Both texts folded the same way (accents simplified first, so that an accented capital
  // meets its plain letter, then upper case). Folding goes character by character, so a match
  // of the folded pattern at the head of the folded rest of the text is a match that begins at
  // that character; the position returned is the character's own.
  const int cp = GetCodepage();
  auto fold = [cp, anyCase, anyAccent](const char* text) {
    DString folded(text);
    folded.SetCodepage(cp);
    if (anyAccent) folded.SimplificaAcentosEnyesEtc(true);
    if (anyCase) folded.A_Mayusculas(true);
    return folded;
  };
  const DString wanted = fold(pattern);
  const int wantedLength = wanted.Strlen();
  const int len = Strlen();
  const bool utf8 = cp == CODEPAGE_DEFAULT_ZARN;
  for (int i = start; i <= len; i++) {
    // Only character boundaries: never the continuation bytes of a UTF-8 sequence.
    if (utf8 && (static_cast<unsigned char>(txt[i]) & 0xC0) == 0x80) continue;
    const DString rest = fold(txt + i);
    if (rest.Strlen() >= wantedLength && std::strncmp(rest.c_str(), wanted.c_str(), static_cast<size_t>(wantedLength)) == 0)
      return i;
  }
  return -1;
}

int CDString::search(const char* pattern) const { return strstrpos(pattern, 0); }

int CDString::search(const BMString& pattern) const { return pattern.Find(c_str(), Strlen()); }

int CDString::memsize() const {
  return txt ? static_cast<int>(sizeof(BlockHeader)) + Capacity(Header(txt)) : 0;
}

// ============================================================================================
// DString
// ============================================================================================

DString::DString(const char* text) {
  const int len = Length(text);
  if (len == 0) return;
  Reserva(len, true);
  std::memcpy(txt, text, static_cast<size_t>(len) + 1);
}

DString::DString(const DString& other) : DString(static_cast<const CDString&>(other)) {}

DString::DString(const CDString& other) {
  const int len = other.Strlen();
  if (len == 0) return;
  Reserva(len, true);
  std::memcpy(txt, other.c_str(), static_cast<size_t>(len) + 1);
  Header(txt)->codePage = HeaderCodepage(other.GetCodepage());
}

DString::~DString() {
  if (!txt) return;
  if (Header(txt)->capacity < 0) {
    txt = nullptr;  // a borrowed block stays with its owner
    return;
  }
  // A text without a terminator inside its block means a caller wrote past the block
  // through a raw pointer. Stop in a debugger when one is attached; never crash otherwise.
  if (!std::memchr(txt, 0, static_cast<size_t>(Capacity(Header(txt)))) && IsDebuggerPresentAdv())
    std::raise(SIGTRAP);
  FreeBlock(txt);
  txt = nullptr;
}

char* DString::Reserva(int n, bool grow) {
  if (n < 0) return txt;
  int64_t want = n;
  if (grow) want += 2;
  if (!txt) {
    txt = NewBlock(grow ? want + 13 : want);
    return txt;
  }
  BlockHeader* old = Header(txt);
  if (Capacity(old) >= want) return txt;
  char* fresh = NewBlock(grow ? want * 3 / 2 + 11 : want);
  std::memcpy(fresh, txt, static_cast<size_t>(Capacity(old)));
  BlockHeader* h = Header(fresh);
  h->precision = old->precision;
  h->codePage = old->codePage == 2 ? static_cast<uint16_t>(CODEPAGE_DEFAULT_ZARN) : old->codePage;
  FreeBlock(txt);
  txt = fresh;
  return txt;
}

void DString::ReleaseBlock() {
  FreeBlock(txt);
  txt = nullptr;
}

DString& DString::operator=(const char* text) {
  SetBytes(*this, text, Length(text));
  return *this;
}

DString& DString::operator=(const CDString& other) {
  if (&other == this) return *this;
  SetBytes(*this, other.c_str(), other.Strlen());
  const int cp = other.GetCodepage();
  if (txt || cp != CODEPAGE_DEFAULT_ZARN) SetCodepage(cp);
  return *this;
}

DString& DString::operator=(const DString& other) { return *this = static_cast<const CDString&>(other); }

DString& DString::operator=(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return *this = buf;
}

DString& DString::operator=(const char16_t* text) {
  Lee_Unicode(text, -1);
  return *this;
}

namespace {
// Appends n bytes at p to s; p may point into s's own block.
void AppendBytes(DString& s, const char* p, int n) {
  if (n <= 0) return;
  const int len = s.Strlen();
  const char* base = s.c_str();
  const int memBytes = s.memsize();
  const bool inside = memBytes > 0 && p >= base && p < base + memBytes;
  const std::ptrdiff_t offset = p - base;
  char* t = s.Reserva(len + n, true);
  if (inside) p = t + offset;
  std::memmove(t + len, p, static_cast<size_t>(n));
  t[len + n] = 0;
}
}  // namespace

DString& DString::operator<<(const char* text) {
  AppendBytes(*this, text, Length(text));
  return *this;
}

DString& DString::operator<<(char c) {
  if (c) AppendBytes(*this, &c, 1);
  return *this;
}

DString& DString::operator<<(const CDString& other) {
  if (IsEmpty() && (txt || other.GetCodepage() != CODEPAGE_DEFAULT_ZARN)) SetCodepage(other.GetCodepage());
  AppendBytes(*this, other.c_str(), other.Strlen());
  return *this;
}

DString& DString::Anyade_Int(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return *this << buf;
}

DString& DString::operator<<(int value) { return Anyade_Int(value); }

DString& DString::operator<<(unsigned int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", value);
  return *this << buf;
}

DString& DString::operator<<(short value) { return Anyade_Int(value); }

DString& DString::operator<<(int64_t value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
  return *this << buf;
}

DString& DString::operator<<(uint64_t value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(value));
  return *this << buf;
}

// Written as 1 and 0, the forms that atoi reads back.
DString& DString::operator<<(bool value) { return *this << (value ? '1' : '0'); }

DString& DString::operator<<(double value) {
  const int precision = txt ? Header(txt)->precision : 1;
  char format[16];
  if (precision < 0)
    std::snprintf(format, sizeof format, "%%lf");
  else
    std::snprintf(format, sizeof format, "%%.%dlf", precision);
  const int n = std::snprintf(nullptr, 0, format, value);
  if (n <= 0) return *this;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), format, value);
  AppendBytes(*this, buf.data(), n);
  return *this;
}

DString& DString::operator<<(float value) { return *this << static_cast<double>(value); }

DString& DString::SetPrecision_Floats(int decimals) {
  Reserva(1, false);
  Header(txt)->precision = static_cast<int16_t>(decimals);
  return *this;
}

int DString::Dsprintf(const char* format, ...) {
  // Formatted into a separate buffer first, so the arguments may be this string's own text.
  char buf[10000];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format ? format : kEmptyText, ap);
  va_end(ap);
  if (n < 0) n = 0;  // an encoding error leaves an empty text
  if (n > static_cast<int>(sizeof buf) - 1) n = static_cast<int>(sizeof buf) - 1;
  if (n == 0) {
    if (txt) txt[0] = 0;
    return 0;
  }
  Reserva(n, true);
  std::memcpy(txt, buf, static_cast<size_t>(n));
  txt[n] = 0;
  return n;
}

void DString::Rellena(char c, int n) {
  if (n <= 0 || c == 0) {
    if (txt) txt[0] = 0;
    return;
  }
  Reserva(n + 1, false);
  std::memset(txt, c, static_cast<size_t>(n));
  txt[n] = 0;
}

char& DString::operator[](int pos) {
  if (pos < 0) throw kNegativePosition;
  Reserva(pos + 1, false);
  return txt[pos];
}

char& DString::Ultimo_Caracter() {
  const int len = Strlen();
  if (len == 0) {
    Reserva(1, false);
    return txt[0];  // the terminator of the empty text
  }
  return txt[len - 1];
}

DString DString::operator+(const char* text) const {
  DString r(*this);
  r << text;
  return r;
}

DString DString::operator+(char c) const {
  DString r(*this);
  r << c;
  return r;
}

DString DString::operator+(const CDString& other) const {
  DString r(*this);
  r << other;
  return r;
}

DString& DString::operator+=(char c) { return *this << c; }

DString& DString::operator+=(char16_t c) {
  if (!c) return *this;
  const std::vector<char> bytes = WideToBytes(ConverterCodepage(GetCodepage()), &c, 1);
  AppendBytes(*this, bytes.data(), static_cast<int>(bytes.size()));
  return *this;
}

void DString::Lee_Unicode(const char16_t* text, int n) {
  if (!text) n = 0;
  if (n < 0) {
    n = WideLength(text);
  } else {
    // A count beyond the terminator stops at it: a string never holds a NUL.
    for (int i = 0; i < n; i++)
      if (!text[i]) {
        n = i;
        break;
      }
  }
  const std::vector<char> bytes = WideToBytes(ConverterCodepage(GetCodepage()), text, n);
  SetBytes(*this, bytes.data(), static_cast<int>(bytes.size()));
}

void DString::A_Mayusculas(bool accents) {
  if (IsEmpty()) return;
  ListaCodePagesZarn.ToUpper(*this, GetCodepage(), accents);
}

void DString::A_Minusculas(bool accents) {
  if (IsEmpty()) return;
  const int cp = GetCodepage();
  if (cp == CODEPAGE_DEFAULT_ZARN) {
    // Walk the UTF-8 text; a character whose lower case has another length is rebuilt.
    DString out;
    out.Reserva(Strlen(), true);
    const int len = Strlen();
    for (int i = 0; i < len;) {
      uint32_t c = 0;
      int used = Utf8DecodeChar(txt + i, len - i, &c);
      if (used < 1) used = 1;
      const uint32_t lower = (c < 0x80 || accents) ? ToLowerUnicode(c) : c;
      if (lower != c) {
        char enc[4];
        const int k = CodepointToUtf8(lower, enc);
        AppendBytes(out, enc, k);
      } else {
        AppendBytes(out, txt + i, used);
      }
      i += used;
    }
    SetBytes(*this, out.c_str(), out.Strlen());
    return;
  }
  unsigned char* p = reinterpret_cast<unsigned char*>(txt);
  const int index = ListaCodePagesZarn.FindCodepage(cp);
  if (index >= 0 && ListaCodePagesZarn.IsValid(index)) {
    // A registered table: the inverse of its upper-case map (the lowest byte wins).
    const TCodePageZarn* table = ListaCodePagesZarn.Get(index);
    unsigned char lower[256];
    for (int b = 0; b < 256; b++) lower[b] = static_cast<unsigned char>(b);
    for (int b = 255; b >= 0; b--) {
      const unsigned char up = table->upperMap[b];
      if (up != b && (accents || b < 0x80)) lower[up] = static_cast<unsigned char>(b);
    }
    for (; *p; p++) *p = lower[*p];
    return;
  }
  for (; *p; p++) {
    if (cp == 1254)
      *p = ToLowerTurkish(*p, accents);
    else if (cp == 1255 || cp == 1256)
      *p = (*p >= 'A' && *p <= 'Z') ? static_cast<unsigned char>(*p + 0x20) : *p;
    else
      *p = ToLowerLatin1(*p, accents);
  }
}

void DString::Primera_Letra_Mayusculas() {
  if (IsEmpty()) return;
  const int len = Strlen();
  int first = 1;
  if (GetCodepage() == CODEPAGE_DEFAULT_ZARN) {
    uint32_t c = 0;
    first = std::max(1, Utf8DecodeChar(txt, len, &c));
  }
  DString head = SubString(0, first);
  head.A_Mayusculas(true);
  DString rest = SubString(first);
  SetBytes(*this, head.c_str(), head.Strlen());
  AppendBytes(*this, rest.c_str(), rest.Strlen());
}

bool DString::SimplificaAcentosEnyesEtc(bool) {
  if (IsEmpty()) return false;
  const int cp = GetCodepage();
  const bool utf8 = cp == CODEPAGE_DEFAULT_ZARN;
  if (!utf8 && cp != 1252 && cp != 1) return false;
  DString out;
  out.Reserva(Strlen(), true);
  bool changed = false;
  const int len = Strlen();
  for (int i = 0; i < len;) {
    uint32_t c = 0;
    int used = 1;
    if (utf8)
      used = std::max(1, Utf8DecodeChar(txt + i, len - i, &c));
    else
      c = Cp1252ToCodepoint(static_cast<unsigned char>(txt[i]));
    const char* plain = c >= 0x80 ? PlainForm(c) : nullptr;
    if (plain) {
      AppendBytes(out, plain, Length(plain));
      changed = true;
    } else {
      AppendBytes(out, txt + i, used);
    }
    i += used;
  }
  if (changed) SetBytes(*this, out.c_str(), out.Strlen());
  return changed;
}

void DString::SetCodepage(int codePage) {
  Reserva(1, false);
  Header(txt)->codePage = HeaderCodepage(codePage);
}

void DString::ConvertCodepage(int target) {
  // 0 and 1 name the system ANSI code page (Windows-1252); the header records 1252 then.
  const int from = ConverterCodepage(GetCodepage());
  const int to = ConverterCodepage(target < 0 || target == 2 ? CODEPAGE_DEFAULT_ZARN : target);
  if (from == to) return;
  if (!IsEmpty()) {
    const std::vector<char16_t> wide = BytesToWide(from, txt, Strlen());
    const std::vector<char> bytes = WideToBytes(to, wide.data(), static_cast<int>(wide.size()));
    SetBytes(*this, bytes.data(), static_cast<int>(bytes.size()));
  }
  SetCodepage(to);
}

void DString::Saca_Espacios_AntesDespues() {
  if (IsEmpty()) return;
  int len = Strlen();
  int start = 0;
  while (start < len && txt[start] == ' ') start++;
  while (len > start && txt[len - 1] == ' ') len--;
  std::memmove(txt, txt + start, static_cast<size_t>(len - start));
  txt[len - start] = 0;
}

void DString::Saca_EspaciosTabs_AntesDespues() {
  if (IsEmpty()) return;
  int len = Strlen();
  int start = 0;
  while (start < len && IsBlank(txt[start])) start++;
  while (len > start && IsBlank(txt[len - 1])) len--;
  std::memmove(txt, txt + start, static_cast<size_t>(len - start));
  txt[len - start] = 0;
}

void DString::Inserta(const char* text, int pos) {
  if (pos < 0) throw kNegativePosition;
  const int len = Strlen();
  const int n = Length(text);
  if (pos > len || n == 0) return;
  const DString copy(text);  // the text may lie inside this string's block
  char* t = Reserva(len + n, true);
  std::memmove(t + pos + n, t + pos, static_cast<size_t>(len - pos) + 1);
  std::memcpy(t + pos, copy.c_str(), static_cast<size_t>(n));
}

void DString::Elimina(int pos, int n) {
  if (pos < 0) throw kNegativePosition;
  const int len = Strlen();
  if (pos >= len || n <= 0) return;
  if (n >= len - pos) {
    txt[pos] = 0;
    return;
  }
  std::memmove(txt + pos, txt + pos + n, static_cast<size_t>(len - pos - n) + 1);
}

int DString::Sustituye(const char* from, const char* to, bool) {
  const int nf = Length(from);
  if (nf == 0 || IsEmpty()) return 0;
  const int nt = Length(to);
  DString out;
  int count = 0;
  const char* p = txt;
  for (const char* hit; (hit = std::strstr(p, from)) != nullptr; p = hit + nf) {
    AppendBytes(out, p, static_cast<int>(hit - p));
    AppendBytes(out, to, nt);
    count++;
  }
  if (count == 0) return 0;
  AppendBytes(out, p, Length(p));
  SetBytes(*this, out.c_str(), out.Strlen());
  return count;
}

int DString::Sustituye(char from, char to, int) {
  if (!from || IsEmpty()) return 0;
  int count = 0;
  const int len = Strlen();  // a NUL replacement cuts the text; count over the original
  for (int i = 0; i < len; i++)
    if (txt[i] == from) {
      txt[i] = to;
      count++;
    }
  return count;
}

const char* DString::Elimina_Umpersand() {
  if (IsEmpty()) return c_str();
  // "&&" stands for a literal '&' in menu texts; every other '&' marks an accelerator.
  char* w = txt;
  for (const char* r = txt; *r; r++) {
    if (*r == '&') {
      if (r[1] != '&') continue;
      r++;
    }
    *w++ = *r;
  }
  *w = 0;
  return c_str();
}

void DString::Elimina_Ultimo() {
  const int len = Strlen();
  if (len > 0) txt[len - 1] = 0;
}

void DString::SkipFirsts(int n) {
  if (n <= 0 || !txt) return;
  Elimina(0, n);
}

// ============================================================================================
// BMString
// ============================================================================================

void BMString::Init(const char* pattern) {
  pattern_ = pattern;
  const int m = pattern_.Strlen();
  for (int& s : skip_) s = m;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern_.c_str());
  for (int i = 0; i + 1 < m; i++) skip_[p[i]] = m - 1 - i;
}

int BMString::Find(const char* text, int n) const {
  const int m = pattern_.Strlen();
  if (!text || n < 0) return -1;
  if (m == 0) return 0;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const char* p = pattern_.c_str();
  for (int pos = 0; pos + m <= n; pos += skip_[t[pos + m - 1]]) {
    if (std::memcmp(t + pos, p, static_cast<size_t>(m)) == 0) return pos;
  }
  return -1;
}

void VerificaTodosLosDStrings() {}
