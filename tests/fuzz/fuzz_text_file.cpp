// Fuzz target: the file object's text reading on arbitrary bytes: the byte-order mark (UTF-8,
// UTF-16 in both orders, broken marks) and the conversion to UTF-8 of a file read whole,
// through every back end (C stdio, descriptors, descriptors with the read cache, memory),
// which must all give the same text; then the text tokens, and the text converted to and
// from another code page.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CodePages.h"
#include "FicheroUMB.h"
#include "FicheroUMBdatos.h"
#include "FuzzFiles.h"

namespace {

struct TextRead {
  bool opened = false;
  int32_t codePage = -1;
  int bytes = 0;
  std::string text;
};

TextRead ReadWhole(TFicheroUMB& file) {
  TextRead r;
  r.opened = true;
  r.codePage = file.codepageDetectado;
  DString text;
  r.bytes = file.Lee_Todo_Str(text);
  r.text = text.c_str();
  if (text.Strlen() != static_cast<int>(r.text.size())) __builtin_trap();
  return r;
}

TextRead ReadPath(const std::string& path, int32_t extraMode) {
  TFicheroUMB file;
  if (!file.Abre(TStringNomFitx(path.c_str()), FICHUMB_READ | FICHUMB_TEXT | extraMode)) return TextRead();
  return ReadWhole(file);
}

bool SameRead(const TextRead& a, const TextRead& b) {
  return a.opened == b.opened && a.codePage == b.codePage && a.bytes == b.bytes && a.text == b.text;
}

// Whether text is well-formed UTF-8 (a converted 8-bit text always is).
bool IsUtf8(const std::string& text) {
  const char* p = text.c_str();
  int left = static_cast<int>(text.size());
  while (left > 0) {
    uint32_t cp = 0;
    const int n = Utf8DecodeChar(p, left, &cp);
    if (n <= 0 || n > left || cp == 0xFFFD) return false;
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfiles::Scratch() / "text.txt";
  if (!fuzzfiles::WriteBytes(path, data, size)) return 0;

  const TextRead stdio = ReadPath(path, 0);
  if (!stdio.opened) __builtin_trap();
  if (!SameRead(stdio, ReadPath(path, FICHUMB_WIN64))) __builtin_trap();
  if (!SameRead(stdio, ReadPath(path, FICHUMB_WIN64 | FICHUMB_CACHE))) __builtin_trap();
  {
    TFicheroUMBdatos memory;
    if (!memory.Abre(data, static_cast<int64_t>(size), FICHUMB_READ | FICHUMB_TEXT)) __builtin_trap();
    if (!SameRead(stdio, ReadWhole(memory))) __builtin_trap();
  }

  // What each mark promises.
  const char* bytes = reinterpret_cast<const char*>(data);
  switch (stdio.codePage) {
    case 65001:  // UTF-8 mark: the bytes after it, unchanged, up to the first NUL
      if (size < 3 || stdio.text != std::string(bytes + 3, strnlen(bytes + 3, size - 3))) __builtin_trap();
      break;
    case 1200:
    case 1201:
      if (size < 2) __builtin_trap();
      break;
    case 0:
    case 1:  // no mark or a broken one: Windows-1252, which turns into well-formed UTF-8
      if (!IsUtf8(stdio.text)) __builtin_trap();
      break;
    default:
      __builtin_trap();
  }

  // Tokens, as the text readers take them: each read ends, and never more of them than bytes.
  {
    TFicheroUMB file;
    if (!file.Abre(TStringNomFitx(path.c_str()), FICHUMB_READ | FICHUMB_TEXT)) __builtin_trap();
    file.separadores = size > 0 && data[size - 1] < 0x80 ? DString(std::string(1, bytes[size - 1]).c_str()) : DString(" ");
    DString token;
    size_t tokens = 0;
    for (;;) {
      file.get_dato_texto(token);
      if (token.IsEmpty()) break;
      if (++tokens > size) __builtin_trap();
    }
  }

  // The UTF-8 text through another code page and back.
  static const int kCodePages[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 874, 28591, 1200, 65001};
  const int codePage = kCodePages[size % (sizeof kCodePages / sizeof kCodePages[0])];
  DString converted(stdio.text.c_str());
  converted.SetCodepage(CODEPAGE_DEFAULT_ZARN);
  converted.ConvertCodepage(codePage);
  converted.ConvertCodepage(CODEPAGE_DEFAULT_ZARN);
  Utf8ToUpper(converted);
  return 0;
}
