#include "CodePages.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

int ByteLen(const char* bytes, int count) {
  if (!bytes) return 0;
  if (count < 0) return static_cast<int>(std::strlen(bytes));
  return count;
}

int UnitLen(const char16_t* text, int count) {
  if (!text) return 0;
  if (count < 0) {
    int n = 0;
    while (text[n]) n++;
    return n;
  }
  return count;
}

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

unsigned char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// ---- Arabic form table -------------------------------------------------------------------
// One row per letter: base, isolated, final, initial, medial (Arabic Presentation Forms-B).
// Letters that join only to the preceding letter have no initial or medial shape of their
// own: they repeat the isolated form as initial and the final form as medial.
struct ArabicRow {
  uint16_t base, isolated, final_, initial, medial;
};

constexpr ArabicRow kArabicForms[] = {
    {0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80},  // hamza: never joins
    {0x0622, 0xFE81, 0xFE82, 0xFE81, 0xFE82},  // alef with madda above
    {0x0623, 0xFE83, 0xFE84, 0xFE83, 0xFE84},  // alef with hamza above
    {0x0624, 0xFE85, 0xFE86, 0xFE85, 0xFE86},  // waw with hamza above
    {0x0625, 0xFE87, 0xFE88, 0xFE87, 0xFE88},  // alef with hamza below
    {0x0626, 0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},  // yeh with hamza above
    {0x0627, 0xFE8D, 0xFE8E, 0xFE8D, 0xFE8E},  // alef
    {0x0628, 0xFE8F, 0xFE90, 0xFE91, 0xFE92},  // beh
    {0x0629, 0xFE93, 0xFE94, 0xFE93, 0xFE93},  // teh marbuta
    {0x062A, 0xFE95, 0xFE96, 0xFE97, 0xFE98},  // teh
    {0x062B, 0xFE99, 0xFE9A, 0xFE9B, 0xFE9C},  // theh
    {0x062C, 0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0},  // jeem
    {0x062D, 0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4},  // hah
    {0x062E, 0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8},  // khah
    {0x062F, 0xFEA9, 0xFEAA, 0xFEA9, 0xFEAA},  // dal
    {0x0630, 0xFEAB, 0xFEAC, 0xFEAB, 0xFEAC},  // thal
    {0x0631, 0xFEAD, 0xFEAE, 0xFEAD, 0xFEAE},  // reh
    {0x0632, 0xFEAF, 0xFEB0, 0xFEAF, 0xFEB0},  // zain
    {0x0633, 0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4},  // seen
    {0x0634, 0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8},  // sheen
    {0x0635, 0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC},  // sad
    {0x0636, 0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0},  // dad
    {0x0637, 0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4},  // tah
    {0x0638, 0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8},  // zah
    {0x0639, 0xFEC9, 0xFECA, 0xFECB, 0xFECC},  // ain
    {0x063A, 0xFECD, 0xFECE, 0xFECF, 0xFED0},  // ghain
    {0x0641, 0xFED1, 0xFED2, 0xFED3, 0xFED4},  // feh
    {0x0642, 0xFED5, 0xFED6, 0xFED7, 0xFED8},  // qaf
    {0x0643, 0xFED9, 0xFEDA, 0xFEDB, 0xFEDC},  // kaf
    {0x0644, 0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},  // lam
    {0x0645, 0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4},  // meem
    {0x0646, 0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8},  // noon
    {0x0647, 0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC},  // heh
    {0x0648, 0xFEED, 0xFEEE, 0xFEED, 0xFEEE},  // waw
    {0x0649, 0xFEEF, 0xFEF0, 0xFBE8, 0xFBE9},  // alef maksura
    {0x064A, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4},  // yeh
};

const ArabicRow* FindArabicRow(uint32_t c) {
  int i;
  if (c >= 0x0621 && c <= 0x063A) {
    i = static_cast<int>(c - 0x0621);
  } else if (c >= 0x0641 && c <= 0x064A) {
    i = static_cast<int>(c - 0x0641) + 26;
  } else {
    return nullptr;
  }
  return &kArabicForms[i];
}

// Base letter of each presentation form U+FE80..U+FEF4, derived once from the form table.
struct PresentationToBaseTable {
  uint16_t base[0xFEF4 - 0xFE80 + 1] = {};
  constexpr PresentationToBaseTable() {
    for (const ArabicRow& row : kArabicForms) {
      const uint16_t forms[4] = {row.isolated, row.final_, row.initial, row.medial};
      for (uint16_t f : forms)
        if (f >= 0xFE80 && f <= 0xFEF4) base[f - 0xFE80] = row.base;
    }
  }
};
constexpr PresentationToBaseTable kPresentationToBase;

// Chooses among isolated, initial, medial and final from whether the neighbours join.
enum class JoinForm { Isolated, Initial, Medial, Final };
JoinForm ChooseForm(bool previousJoins, bool nextJoins) {
  if (previousJoins) return nextJoins ? JoinForm::Medial : JoinForm::Final;
  return nextJoins ? JoinForm::Initial : JoinForm::Isolated;
}

bool InEitherJoiningClass(uint32_t c) {
  return c <= 0xFFFF && (IsArabicDualJoining(static_cast<char16_t>(c)) || IsArabicRightJoining(static_cast<char16_t>(c)));
}
bool JoinsBothSides(uint32_t c) { return c <= 0xFFFF && IsArabicDualJoining(static_cast<char16_t>(c)); }

// ---- System converters (iconv) ------------------------------------------------------------

// The iconv name of a code page, or null when the system converter does not handle it.
// Only encodings that keep ASCII as single bytes are handed to iconv, so that an
// unconvertible character can always be replaced by a plain '?'.
const char* SystemCharsetName(int codePage, char* buffer, size_t size) {
  switch (codePage) {
    case 0:
    case 1:  // the system ANSI code page
    case 1252:
      return "CP1252";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 54936: return "GB18030";
    case 51932:
    case 20932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 10000: return "MACINTOSH";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 65001: return "UTF-8";
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 858: case 860:
    case 861: case 862: case 863: case 864: case 865: case 866: case 869: case 874: case 932:
    case 936: case 949: case 950:
      std::snprintf(buffer, size, "CP%d", codePage);
      return buffer;
    default:
      break;
  }
  if (codePage >= 1250 && codePage <= 1258) {
    std::snprintf(buffer, size, "CP%d", codePage);
    return buffer;
  }
  if (codePage >= 28591 && codePage <= 28599) {
    std::snprintf(buffer, size, "ISO-8859-%d", codePage - 28590);
    return buffer;
  }
  return nullptr;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kNativeUtf16 = "UTF-16BE";
#else
constexpr const char* kNativeUtf16 = "UTF-16LE";
#endif

// Windows-1252 leaves five bytes undefined; the Windows converter maps them to the C1
// controls of the same value (and back), which iconv refuses. Kept so texts round-trip.
bool Is1252Hole(uint32_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// iconv descriptors are opened once per code page and direction and reused under a lock
// (one descriptor must not convert on two threads at once).
const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

class SystemConverters {
 public:
  static SystemConverters& Get() {
    static SystemConverters* instance = new SystemConverters();  // lives until exit
    return *instance;
  }

  // Bytes -> UTF-16 units. False when the code page has no system converter.
  bool ToWide(int codePage, const char* bytes, int count, std::vector<char16_t>& result) {
    std::lock_guard<std::mutex> lock(mutex_);
    iconv_t cd = Descriptor(codePage, true);
    if (cd == kInvalid) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool is1252 = IsAnsi1252(codePage);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = static_cast<size_t>(count);
    char16_t chunk[512];
    bool flushed = false;
    while (!flushed) {
      char* o = reinterpret_cast<char*>(chunk);
      size_t oLeft = sizeof(chunk);
      size_t r;
      if (inLeft > 0) {
        r = iconv(cd, &in, &inLeft, &o, &oLeft);
      } else {
        r = iconv(cd, nullptr, nullptr, &o, &oLeft);  // shift state back to the initial one
        flushed = true;
      }
      const int errorCode = errno;
      result.insert(result.end(), chunk, chunk + (sizeof(chunk) - oLeft) / sizeof(char16_t));
      if (r != static_cast<size_t>(-1)) continue;
      if (errorCode == E2BIG) {
        flushed = false;
        continue;
      }
      if (inLeft == 0) break;
      // An invalid or cut-off sequence: one replacement for its first byte, then go on.
      const unsigned char b = static_cast<unsigned char>(*in);
      result.push_back((is1252 && Is1252Hole(b)) ? static_cast<char16_t>(b) : u'\xFFFD');
      in++;
      inLeft--;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
  }

  // UTF-16 units -> bytes. False when the code page has no system converter.
  bool FromWide(int codePage, const char16_t* text, int count, std::vector<char>& result) {
    std::lock_guard<std::mutex> lock(mutex_);
    iconv_t cd = Descriptor(codePage, false);
    if (cd == kInvalid) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool is1252 = IsAnsi1252(codePage);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text));
    size_t inLeft = static_cast<size_t>(count) * sizeof(char16_t);
    char chunk[1024];
    bool flushed = false;
    while (!flushed) {
      char* o = chunk;
      size_t oLeft = sizeof(chunk);
      size_t r;
      if (inLeft > 0) {
        r = iconv(cd, &in, &inLeft, &o, &oLeft);
      } else {
        r = iconv(cd, nullptr, nullptr, &o, &oLeft);
        flushed = true;
      }
      const int errorCode = errno;
      result.insert(result.end(), chunk, chunk + (sizeof(chunk) - oLeft));
      if (r != static_cast<size_t>(-1)) continue;
      if (errorCode == E2BIG) {
        flushed = false;
        continue;
      }
      if (inLeft < sizeof(char16_t)) break;
      // A character without a byte form (or a broken surrogate): '?', a pair counting once.
      char16_t u;
      std::memcpy(&u, in, sizeof(u));
      size_t skip = sizeof(char16_t);
      if (IsHighSurrogate(u) && inLeft >= 2 * sizeof(char16_t)) {
        char16_t next;
        std::memcpy(&next, in + sizeof(char16_t), sizeof(next));
        if (IsLowSurrogate(next)) skip *= 2;
      }
      result.push_back((is1252 && Is1252Hole(u)) ? static_cast<char>(u) : '?');
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
  }

 private:
  struct Entry {
    iconv_t toWide = kInvalid;
    iconv_t fromWide = kInvalid;
    bool triedTo = false;
    bool triedFrom = false;
  };

  static bool IsAnsi1252(int codePage) { return codePage == 0 || codePage == 1 || codePage == 1252; }

  iconv_t Descriptor(int codePage, bool toWide) {
    char buffer[32];
    const char* name = SystemCharsetName(codePage, buffer, sizeof(buffer));
    if (!name) return kInvalid;
    if (IsAnsi1252(codePage)) codePage = 1252;
    Entry& e = entries_[codePage];  // bounded by the names above
    if (toWide) {
      if (!e.triedTo) {
        e.triedTo = true;
        e.toWide = iconv_open(kNativeUtf16, name);
      }
      return e.toWide;
    }
    if (!e.triedFrom) {
      e.triedFrom = true;
      e.fromWide = iconv_open(name, kNativeUtf16);
    }
    return e.fromWide;
  }

  std::mutex mutex_;
  std::map<int, Entry> entries_;
};

// UTF-16 in either byte order is not an 8-bit encoding: copied unit by unit, lone
// surrogates included. An odd last byte becomes U+FFFD.
void Utf16BytesToWide(bool bigEndian, const char* bytes, int count, std::vector<char16_t>& result) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  int i = 0;
  for (; i + 1 < count; i += 2) {
    const unsigned hi = bigEndian ? b[i] : b[i + 1];
    const unsigned lo = bigEndian ? b[i + 1] : b[i];
    result.push_back(static_cast<char16_t>((hi << 8) | lo));
  }
  if (i < count) result.push_back(u'\xFFFD');
}

void WideToUtf16Bytes(bool bigEndian, const char16_t* text, int count, std::vector<char>& result) {
  for (int i = 0; i < count; i++) {
    const char hi = static_cast<char>(text[i] >> 8);
    const char lo = static_cast<char>(text[i] & 0xFF);
    result.push_back(bigEndian ? hi : lo);
    result.push_back(bigEndian ? lo : hi);
  }
}

// The system converter step: the count of units, or 0 when the code page has no converter
// or the output buffer is too small (then the next step answers, as with the Windows
// converter). A NUL follows when room remains.
int SystemMultiByteToWide(int codePage, const char* bytes, int count, char16_t* out, int outSize) {
  std::vector<char16_t> units;
  units.reserve(static_cast<size_t>(count));
  if (codePage == 1200 || codePage == 1201) {
    Utf16BytesToWide(codePage == 1201, bytes, count, units);
  } else if (!SystemConverters::Get().ToWide(codePage, bytes, count, units)) {
    return 0;
  }
  const int n = static_cast<int>(units.size());
  if (out) {
    if (n > outSize) return 0;
    if (n > 0) std::memcpy(out, units.data(), static_cast<size_t>(n) * sizeof(char16_t));
    if (n < outSize) out[n] = 0;
  }
  return n;
}

int SystemWideToMultiByte(int codePage, const char16_t* text, int count, char* out, int outSize) {
  std::vector<char> bytes;
  bytes.reserve(static_cast<size_t>(count) * 2);
  if (codePage == 1200 || codePage == 1201) {
    WideToUtf16Bytes(codePage == 1201, text, count, bytes);
  } else if (!SystemConverters::Get().FromWide(codePage, text, count, bytes)) {
    return 0;
  }
  const int n = static_cast<int>(bytes.size());
  if (out) {
    if (n > outSize) return 0;
    if (n > 0) std::memcpy(out, bytes.data(), static_cast<size_t>(n));
    if (n < outSize) out[n] = 0;
  }
  return n;
}

}  // namespace

// ---- Registry ------------------------------------------------------------------------------

TListaCodePagesZarn& InitListaCodePagesZarn() {
  static TListaCodePagesZarn* instance = new TListaCodePagesZarn();
  return *instance;
}

TListaCodePagesZarn& ListaCodePagesZarn = InitListaCodePagesZarn();

int TListaCodePagesZarn::FindCodepage(int codePage) {
  if (codePage == 0) codePage = 1252;
  const uint32_t countTag = static_cast<uint32_t>(Count()) & 0xFFFF;
  const uint64_t cached = cache_.load(std::memory_order_acquire);
  if (static_cast<int32_t>(cached >> 32) == codePage && (cached & 0xFFFF) == countTag) {
    const int index = static_cast<int>((cached >> 16) & 0xFFFF) - 1;
    if (index < 0 || (IsValid(index) && Get(index)->codePage == codePage)) return index;
  }
  int found = -1;
  for (int i = 0; i < Count(); i++) {
    const int index = baseIndex + i;
    if (IsValid(index) && Get(index)->codePage == codePage) {
      found = index;
      break;
    }
  }
  if (found < 0xFFFF) {
    cache_.store((static_cast<uint64_t>(static_cast<uint32_t>(codePage)) << 32) |
                     (static_cast<uint64_t>(found + 1) << 16) | countTag,
                 std::memory_order_release);
  }
  return found;
}

int TListaCodePagesZarn::CachedCodePage() const {
  return static_cast<int32_t>(cache_.load(std::memory_order_acquire) >> 32);
}

int TListaCodePagesZarn::CachedIndex() const {
  return static_cast<int>((cache_.load(std::memory_order_acquire) >> 16) & 0xFFFF) - 1;
}

int TListaCodePagesZarn::WideToMultiByte(int codePage, const char16_t* text, int count, char* out, int outSize) {
  if (!out || outSize <= 0) {
    out = nullptr;
    outSize = 0;
  }
  count = UnitLen(text, count);
  if (count == 0 && out) {
    out[0] = 0;
    return 1;
  }
  int r = 0;
  const int index = FindCodepage(codePage);
  if (index >= 0) r = Get(index)->WideToByte(text, count, out, outSize);
  if (r == 0 && codePage == CODEPAGE_DEFAULT_ZARN) r = WideToUtf8(text, count, out, outSize);
  if (r == 0) r = SystemWideToMultiByte(codePage, text, count, out, outSize);
  if (r == 0) r = WideToByteFallback(text, count, out, outSize);
  return r;
}

int TListaCodePagesZarn::MultiByteToWide(int codePage, const char* bytes, int count, char16_t* out, int outSize) {
  if (!out || outSize <= 0) {
    out = nullptr;
    outSize = 0;
  }
  count = ByteLen(bytes, count);
  if (count == 0 && out) {
    out[0] = 0;
    return 1;
  }
  int r = 0;
  const int index = FindCodepage(codePage);
  if (index >= 0) r = Get(index)->ByteToWide(bytes, count, out, outSize);
  if (r == 0 && codePage == CODEPAGE_DEFAULT_ZARN) {
    r = Utf8ToWide(bytes, count, out, outSize);
    if (out && r > 0) {
      // Shape what was written: the units up to the buffer's end (a cut text ends in a NUL).
      const int written = r < outSize ? r : outSize;
      ArabicPresentationToBase(out, written);
      ArabicShape(out, written);
    }
  }
  if (r == 0) r = SystemMultiByteToWide(codePage, bytes, count, out, outSize);
  if (r == 0) r = ByteToWideFallback(bytes, count, out, outSize);
  return r;
}

int TListaCodePagesZarn::WideToByteFallback(const char16_t* text, int count, char* out, int outSize) {
  count = UnitLen(text, count);
  if (out && outSize > 0) {
    if (outSize < count) return 0;
    for (int i = 0; i < count; i++) {
      const char16_t u = text[i];
      const unsigned char low = static_cast<unsigned char>(u & 0xFF);
      out[i] = (low == 0 && u != 0) ? '?' : static_cast<char>(low);
    }
    if (count < outSize) out[count] = 0;
  }
  return count + 1;
}

int TListaCodePagesZarn::ByteToWideFallback(const char* bytes, int count, char16_t* out, int outSize) {
  count = ByteLen(bytes, count);
  if (out && outSize > 0) {
    if (outSize < count) return 0;
    for (int i = 0; i < count; i++) out[i] = static_cast<unsigned char>(bytes[i]);
    if (count < outSize) out[count] = 0;
  }
  return count + 1;
}

void TListaCodePagesZarn::ToUpper(DString& text, int codePage, bool accents) {
  if (codePage < 0 || codePage == 2) codePage = CODEPAGE_DEFAULT_ZARN;
  if (codePage == CODEPAGE_DEFAULT_ZARN) {
    Utf8ToUpper(text);
    return;
  }
  const int n = text.Strlen();
  if (n == 0) return;
  auto* p = reinterpret_cast<unsigned char*>(text.Reserva(n + 1, false));
  const int index = FindCodepage(codePage);
  if (index >= 0) {
    const TCodePageZarn* table = Get(index);
    for (int i = 0; i < n; i++) p[i] = table->upperMap[p[i]];
    return;
  }
  for (int i = 0; i < n; i++) {
    if (codePage == 1254)
      p[i] = ToUpperTurkish(p[i], accents);
    else if (codePage == 1255 || codePage == 1256)
      p[i] = AsciiUpper(p[i]);
    else
      p[i] = ToUpperLatin1(p[i], accents);
  }
}

// ---- Table conversions --------------------------------------------------------------------

int TCodePageZarn::ByteToWide(const char* bytes, int count, char16_t* out, int outSize) const {
  count = ByteLen(bytes, count);
  if (!out || outSize <= 0) return count + 1;
  if (outSize < count) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  auto plain = [&](int i) -> uint32_t { return b[i] < 0x80 ? b[i] : tables[0][b[i] - 0x80]; };
  for (int i = 0; i < count; i++) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      out[i] = c;
      continue;
    }
    const uint16_t base = tables[0][c - 0x80];
    if (mode == 5 && base >= 0x0622 && base <= 0x064A) {
      const bool nextJoins = i + 1 < count && InEitherJoiningClass(plain(i + 1));
      const bool previousJoins = i > 0 && JoinsBothSides(plain(i - 1));
      int table = 1;
      switch (ChooseForm(previousJoins, nextJoins)) {
        case JoinForm::Isolated: table = 1; break;
        case JoinForm::Initial: table = 2; break;
        case JoinForm::Medial: table = 3; break;
        case JoinForm::Final: table = 4; break;
      }
      out[i] = tables[table][c - 0x80];
    } else {
      out[i] = base;
    }
  }
  if (count < outSize) out[count] = 0;
  return count + 1;
}

int TCodePageZarn::WideToByte(const char16_t* text, int count, char* out, int outSize) const {
  count = UnitLen(text, count);
  if (!out || outSize <= 0) return count + 1;
  if (outSize < count) return 0;
  // A registered record with a bad mode must not make the search leave the tables.
  const int tableCount = mode < 1 ? 1 : (mode > 7 ? 7 : mode);
  for (int i = 0; i < count; i++) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out[i] = static_cast<char>(u);
      continue;
    }
    int found = -1;
    for (int t = 0; t < tableCount; t++)
      for (int k = 0; k < 128; k++)
        if (tables[t][k] == u) found = k;  // the last match wins
    out[i] = found >= 0 ? static_cast<char>(0x80 + found) : '?';
  }
  if (count < outSize) {
    out[count] = 0;
    return count + 1;
  }
  return count;
}

// ---- UTF-8 --------------------------------------------------------------------------------

int Utf8DecodeChar(const char* bytes, int bytesLeft, uint32_t* codePoint) {
  uint32_t dummy;
  if (!codePoint) codePoint = &dummy;
  if (!bytes || bytesLeft <= 0) {
    *codePoint = 0;
    return 0;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned c0 = b[0];
  if (c0 < 0x80) {
    *codePoint = c0;
    return 1;
  }
  int need;
  uint32_t v;
  // Range of the second byte for each lead. Narrower ranges than 0x80..0xBF shut out the
  // overlong forms (a shorter form exists) and the values beyond U+10FFFF; a second byte
  // outside its range is the byte that breaks the sequence, so the lead alone is the error.
  unsigned low = 0x80, high = 0xBF;
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    need = 2;
    v = c0 & 0x1F;
  } else if ((c0 & 0xF0) == 0xE0) {
    need = 3;
    v = c0 & 0x0F;
    if (c0 == 0xE0) low = 0xA0;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    need = 4;
    v = c0 & 0x07;
    if (c0 == 0xF0) low = 0x90;
    if (c0 == 0xF4) high = 0x8F;
  } else {  // a stray continuation byte, an overlong two-byte lead (0xC0, 0xC1) or 0xF5..0xFF
    *codePoint = 0xFFFD;
    return 1;
  }
  if (bytesLeft >= 2 && (b[1] < low || b[1] > high)) {
    *codePoint = 0xFFFD;
    return 1;
  }
  for (int i = 1; i < need; i++) {
    if (i >= bytesLeft || (b[i] & 0xC0) != 0x80) {
      *codePoint = 0xFFFD;
      return i;  // resume at the byte that broke the sequence
    }
    v = (v << 6) | (b[i] & 0x3F);
  }
  *codePoint = v;
  return need;
}

int Utf8ToWide(const char* bytes, int count, char16_t* out, int capacity) {
  count = ByteLen(bytes, count);
  if (!out || capacity <= 0) {
    out = nullptr;
    capacity = 0;
  }
  int total = 0;
  int written = 0;
  bool full = false;  // once a character does not fit, nothing after it is written
  int i = 0;
  while (i < count) {
    uint32_t cp;
    i += Utf8DecodeChar(bytes + i, count - i, &cp);
    if (cp >= 0x10000) {
      if (!full && written + 2 <= capacity) {
        const uint32_t v = cp - 0x10000;
        out[written++] = static_cast<char16_t>(0xD800 + (v >> 10));
        out[written++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
      } else {
        full = true;
      }
      total += 2;
    } else {
      if (!full && written < capacity)
        out[written++] = static_cast<char16_t>(cp);
      else
        full = true;
      total++;
    }
  }
  if (out && written < capacity) out[written] = 0;
  return total;
}

int CodepointToUtf8(uint32_t cp, char* out) {
  auto* o = reinterpret_cast<unsigned char*>(out);
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    o[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    o[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    o[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    o[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  o[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  o[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  o[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

int WideToUtf8(const char16_t* text, int count, char* out, int size) {
  count = UnitLen(text, count);
  if (!out || size <= 0) {
    out = nullptr;
    size = 0;
  }
  int total = 0;
  int written = 0;
  bool full = false;
  for (int i = 0; i < count; i++) {
    uint32_t cp = text[i];
    char encoded[4];
    int n;
    if (IsHighSurrogate(cp)) {
      if (i + 1 < count && IsLowSurrogate(text[i + 1])) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
        i++;
        n = CodepointToUtf8(cp, encoded);
      } else {
        encoded[0] = '?';
        n = 1;
      }
    } else {
      n = CodepointToUtf8(cp, encoded);  // a lone low surrogate takes the three-byte form
    }
    if (!full && written + n <= size) {
      std::memcpy(out + written, encoded, static_cast<size_t>(n));
      written += n;
    } else {
      full = true;
    }
    total += n;
  }
  if (out && written < size) out[written] = 0;
  return total;
}

// ---- Upper-casing -------------------------------------------------------------------------

unsigned char ToUpperLatin1(unsigned char c, bool accents) {
  const unsigned char u = AsciiUpper(c);
  if (u != c || !accents) return u;
  if ((c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE)) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

unsigned char ToUpperTurkish(unsigned char c, bool accents) {
  const unsigned char u = AsciiUpper(c);
  if (u != c || !accents) return u;
  switch (c) {
    case 0xF0: return 0xD0;  // g breve
    case 0xFD: return 'I';  // dotless i: its capital is the plain I
    case 0xFE: return 0xDE;  // s cedilla
    default: return c;
  }
}

uint32_t ToUpperUnicode(uint32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if (c < 0x100) {
    if ((c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    return c;
  }
  if (c < 0x180) {
    if (c == 0x131) return 0x49;  // dotless i
    if (c == 0x17F) return 0x53;  // long s
    // Latin Extended-A pairs upper/lower: even/odd up to U+0137, odd/even from U+0139 to
    // U+0148, even/odd from U+014A to U+0177, odd/even from U+0179 to U+017E. U+0138 and
    // U+0149 have no simple upper case.
    if (c <= 0x137) return (c & 1) ? c - 1 : c;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
    return c;
  }
  switch (c) {
    case 0x180: return 0x243;
    case 0x183: return 0x182;
    case 0x185: return 0x184;
    case 0x188: return 0x187;
    case 0x18C: return 0x18B;
    case 0x192: return 0x191;
    case 0x195: return 0x1F6;
    case 0x199: return 0x198;
    case 0x19A: return 0x23D;
    case 0x19E: return 0x220;
    case 0x1A1: return 0x1A0;
    case 0x1A3: return 0x1A2;
    case 0x1A5: return 0x1A4;
    case 0x1A8: return 0x1A7;
    case 0x1AD: return 0x1AC;
    case 0x1B0: return 0x1AF;
    case 0x1B4: return 0x1B3;
    case 0x1B6: return 0x1B5;
    case 0x1B9: return 0x1B8;
    case 0x1BD: return 0x1BC;
    case 0x260: return 0x193;
    case 0x268: return 0x197;
    case 0x275: return 0x19F;
    case 0x288: return 0x1AE;
    case 0x28B: return 0x1B2;
    default: return c;
  }
}

void Utf8ToUpper(DString& text) {
  int len = text.Strlen();
  int i = 0;
  while (i < len) {
    uint32_t cp;
    int used = Utf8DecodeChar(text.c_str() + i, len - i, &cp);
    const uint32_t upper = ToUpperUnicode(cp);
    if (upper != cp) {
      char encoded[4];
      const int n = CodepointToUtf8(upper, encoded);
      if (n > used) {
        const char spaces[4] = {' ', ' ', ' ', 0};
        text.Inserta(spaces + 3 - (n - used), i);
      } else if (n < used) {
        text.Elimina(i, used - n);
      }
      len += n - used;
      char* p = text.Reserva(len + 1, false);
      std::memcpy(p + i, encoded, static_cast<size_t>(n));
      used = n;
    }
    i += used;
  }
}

// ---- Arabic -------------------------------------------------------------------------------

bool IsArabicDualJoining(char16_t c) {
  switch (c) {
    case 0x0628: case 0x062A: case 0x062B: case 0x062C: case 0x062D: case 0x062E:
    case 0x0633: case 0x0634: case 0x0635: case 0x0636: case 0x0637: case 0x0638:
    case 0x0639: case 0x063A: case 0x0641: case 0x0642: case 0x0643: case 0x0644:
    case 0x0645: case 0x0646: case 0x0647: case 0x064A:
      return true;
    default:
      return false;
  }
}

bool IsArabicRightJoining(char16_t c) {
  switch (c) {
    case 0x0622: case 0x0623: case 0x0624: case 0x0625: case 0x0627: case 0x0629:
    case 0x062F: case 0x0630: case 0x0631: case 0x0632: case 0x0648: case 0x0649:
      return true;
    default:
      return false;
  }
}

void ArabicPresentationToBase(char16_t* text, int count) {
  if (!text) return;
  for (int i = 0; i < count; i++) {
    const char16_t u = text[i];
    if (u >= 0xFE80 && u <= 0xFEF4) {
      const uint16_t base = kPresentationToBase.base[u - 0xFE80];
      if (base) text[i] = base;
    } else if (u == 0xFBE8 || u == 0xFBE9) {
      text[i] = 0x0649;
    }
  }
}

void ArabicShape(char16_t* text, int count) {
  if (!text) return;
  char16_t previous = 0;  // the previous unit as it was before this pass replaced it
  for (int i = 0; i < count; i++) {
    const char16_t current = text[i];
    const ArabicRow* row = FindArabicRow(current);
    if (row) {
      const bool nextJoins = i + 1 < count && InEitherJoiningClass(text[i + 1]);
      const bool previousJoins = i > 0 && JoinsBothSides(previous);
      switch (ChooseForm(previousJoins, nextJoins)) {
        case JoinForm::Isolated: text[i] = row->isolated; break;
        case JoinForm::Initial: text[i] = row->initial; break;
        case JoinForm::Medial: text[i] = row->medial; break;
        case JoinForm::Final: text[i] = row->final_; break;
      }
    }
    previous = current;
  }
}
