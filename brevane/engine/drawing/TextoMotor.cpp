/*
 * Measures text and breaks it into lines for drawing. Parte relies on Mide for each width it
 * compares, so wrapping follows the drawing context's own measure when that works and the estimate
 * otherwise.
 */
#include "engine/drawing/TextoMotor.h"

#include <string>

namespace texto_motor {

void Mide(IDC& dc, const DString& text, int32_t size, bool bold, int32_t& width, int32_t& height) {
  if (size < 1) size = 1;
  int32_t w = 0, h = 0;
  // An empty text is measured as "A" to obtain a line height; its width is then reported as 0.
  if (dc.MeasureText(text.IsEmpty() ? DString("A") : text, size, bold, w, h) && w >= 0 && h > 0) {
    width = text.IsEmpty() ? 0 : w;
    height = h;
    return;
  }
  // Count characters, not bytes, of the UTF-8 text.
  int64_t chars = 0;
  for (const char* p = text.c_str(); *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++chars;
  // Adding 0.5 rounds to the nearest pixel: 5 characters at size 20, not bold, give a width of 55
  // and a height of 24.
  width = static_cast<int32_t>(chars * size * (bold ? 0.6 : 0.55) + 0.5);
  height = static_cast<int32_t>(size * 1.2 + 0.5);
}

std::vector<DString> Parte(IDC& dc, const DString& text, int32_t size, bool bold, int32_t maxWidth) {
  std::vector<DString> lines;
  const std::string all = text.c_str();
  size_t start = 0;
  // A text ending in a line break gets one more pass with start equal to the size, which yields a
  // final empty line.
  while (start <= all.size() && !all.empty()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string paragraph = all.substr(start, end - start);
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < paragraph.size()) {
      size_t j = paragraph.find(' ', i);
      if (j == std::string::npos) j = paragraph.size();
      const std::string word = paragraph.substr(i, j - i);
      i = j + 1;
      // Runs of blanks give empty words, which are skipped, so they shrink to one space.
      if (word.empty()) continue;
      const std::string candidate = line.empty() ? word : line + " " + word;
      int32_t w = 0, h = 0;
      Mide(dc, DString(candidate.c_str()), size, bold, w, h);
      // The whole candidate line is measured, not a sum of words. The test for an empty line lets
      // an overlong first word stand instead of producing an empty line before it.
      if (!line.empty() && w > maxWidth) {
        lines.emplace_back(line.c_str());
        line = word;
      } else {
        line = candidate;
      }
      any = true;
    }
    if (any) lines.emplace_back(line.c_str());
    else lines.emplace_back("");
    if (end >= all.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace texto_motor
