/*
 * Lays out text with pre-rendered glyphs and paints them pixel by pixel through IDC. The
 * constructor reads only the structure of the font file; an atlas stays on disk until LoadAtlas
 * inflates it for a block of codes that some text needs. Measuring, fitting and drawing share
 * Layout, which edits a UTF-16 copy of the text (line ends, ellipsis, right-to-left order), so the
 * drawing loop only has to follow the edited text and the line widths delivered with it. The scans
 * over the heights stop at the first match, so they rely on the heights being in ascending order.
 */
#include "text/FontRendererCFONT.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "skin/Configuration.h"
#include "FicheroUMB.h"
#include "records/FontStyle.h"
#include "text/LineBreaks.h"
#include "IDC.h"
#include "NomFitx.h"
#include "Services.h"
#include "SysUtils.h"

namespace {

using TFontRenderer = TVOZADEzarerFontManager::TFontRenderer;

// Whether only line-end characters follow position from (a newline there adds no line).
bool OnlyLineEndsFrom(const std::u16string& text, size_t from) {
  for (size_t i = from; i < text.size(); i++)
    if (text[i] != u'\r' && text[i] != u'\n') return false;
  return true;
}

// Saturates instead of wrapping: layout sums run in 64 bits and are narrowed only here, so a huge
// text gives INT32_MAX and not a negative size.
int32_t FontRendererCFONTClamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

// One line in right-to-left display order (its left-to-right runs read as written).
void ReverseLine(std::u16string& text, size_t from, size_t to) {
  // The test also keeps &text[from] from being formed for an empty line at the end of the text.
  if (to > from) TVOZADEzarerFontManager::TFontRenderer::RightToLeftLine(&text[from], nullptr, to - from);
}

// Reverses each run between newlines, or the whole text.
void ReverseLines(std::u16string& text, bool eachLine) {
  if (!eachLine) {
    ReverseLine(text, 0, text.size());
    return;
  }
  size_t start = 0;
  // "ab\ncd" gives the ranges [0,2) and [3,5); start then becomes 6, past the size of 5, and the
  // loop ends. The newlines themselves keep their places, so line numbers stay the same.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    ReverseLine(text, start, end);
    start = end + 1;
  }
}

// Logical (laid-out) coordinates to the screen: upright, or turned by 90 degrees clockwise
// (text running downwards) or anticlockwise (upwards) inside the caller's rectangle.
struct Placement {
  int32_t orientation = 0;
  TRectIG screen;

  // For a screen rectangle with left 10, top 20, right 110 and bottom 50, logical (5,0) lands on
  // (109,25) at 90 degrees and on (10,44) at -90. Turned text therefore needs logical coordinates
  // that start at (0,0), while upright text passes screen coordinates straight through.
  void Map(int32_t lx, int32_t ly, int32_t& sx, int32_t& sy) const {
    if (orientation == 90) {
      sx = screen.right - 1 - ly;
      sy = screen.top + lx;
    } else if (orientation == -90) {
      sx = screen.left + ly;
      sy = screen.bottom - 1 - lx;
    } else {
      sx = lx;
      sy = ly;
    }
  }
  void Pixel(IDC* idc, int32_t lx, int32_t ly, TColorIG colour, int32_t alpha) const {
    int32_t sx = 0, sy = 0;
    Map(lx, ly, sx, sy);
    idc->SetPixel(sx, sy, colour, alpha);
  }
  // A line through both end points, in logical coordinates.
  void Line(IDC* idc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TColorIG colour) const {
    const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's algorithm with dy kept negative, so one error term serves every direction. From
    // (0,0) to (2,1) the error starts at 2 - 1 = 1 and the pixels are (0,0), (1,1) and (2,1).
    int32_t err = dx + dy;
    for (;;) {
      Pixel(idc, x0, y0, colour, 255);
      if (x0 == x1 && y0 == y1) break;
      // Taken once per step, so both tests see the same error; when both pass, the step is
      // diagonal.
      const int32_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
};

// One glyph from its atlas at pen (x, y) in colour at intensity: inverse coverage v gives
// alpha = intensity - v (upright) or 255 - v (turned); faint pixels are left out and light
// ones lightened further, as the fonts were designed to look.
void BlitGlyph(IDC* idc, const Placement& place, const TCfontGlyph& g, const uint8_t* atlas, int32_t x, int32_t y,
               TColorIG colour, int32_t intensity) {
  const bool turned = place.orientation != 0;
  for (int32_t row = 0; row < g.height; row++) {
    // Atlas rows have a fixed stride whatever the glyph's width; the product is formed in 64 bits.
    const uint8_t* src = atlas + (int64_t(g.atlasY) + row) * kCfontAtlasRowBytes + g.atlasX;
    for (int32_t col = 0; col <= g.width; col++) {
      int32_t alpha = (turned ? 255 : intensity) - src[col];
      // At intensity 255, a stored 0 gives alpha 255, 200 gives 55 and is lowered to 30, and 205
      // gives 50 and is left out. At intensity 200, a stored 150 already drops out.
      if (alpha <= 50) continue;
      if (alpha < 100) alpha -= 25;
      place.Pixel(idc, x + col, y + row, colour, alpha);
    }
  }
}

}  // namespace

TVOZADEzarerFontRendererCFONT::TVOZADEzarerFontRendererCFONT(const char* file, const char* folder_)
    : heights(10, 10, true), folder(folder_ ? folder_ : "") {
  // Each early return leaves before loaded is set to true, which happens only after the whole
  // structure has been copied.
  if (!file || !file[0]) return;
  TStringNomFitx candidates[2];
  candidates[0] = file;
  candidates[1] = file;
  candidates[1].cd("../base", true);
  std::vector<uint8_t> bytes;
  bool found = false;
  for (const TStringNomFitx& candidate : candidates) {
    if (ReadWholeFile(candidate, bytes)) {
      // Remembers which candidate was readable, because LoadAtlas opens this path again for every
      // atlas.
      path = candidate;
      found = true;
      break;
    }
  }
  if (!found) return;
  const TStringNomFitx opened(path);
  const DString fileName(opened.nom_fitx_ext());
  const int dot = fileName.strchr(0, '.');
  // Without a dot the index is negative and the whole file name is used. The name and the files
  // entry are set even when the structure turns out to be unreadable.
  name = dot >= 0 ? fileName.SubString(0, dot) : fileName;
  files.Add(fileName);

  TCfontFileInfo info;
  if (!ReadCfontFile(bytes.data(), bytes.size(), info)) return;
  headerFlag = info.flag;
  for (const TCfontHeightInfo& h : info.heights) {
    Height* height = new Height();
    height->height = h.height;
    heights.Add(height);
    for (const TCfontRangeInfo& r : h.ranges) {
      Range* range = new Range();
      range->firstCode = r.firstCode;
      range->bold = r.bold;
      std::copy(std::begin(r.glyphs), std::end(r.glyphs), std::begin(range->glyphs));
      // Only the position and sizes of the atlas are kept; the file bytes are dropped when the
      // constructor ends, and range->atlas stays null until the first use.
      range->atlasOffset = r.atlasOffset;
      range->rawSize = r.rawSize;
      range->compressedSize = r.compressedSize;
      height->ranges.Add(range);
    }
  }
  loaded = true;
}

// Deleting the Height objects takes their ranges and loaded atlases with them; lastRange_ and
// lastHeight_ only point into these and own nothing.
TVOZADEzarerFontRendererCFONT::~TVOZADEzarerFontRendererCFONT() { heights.Clear(true); }

bool TVOZADEzarerFontRendererCFONT::LoadAtlas(Range& range) {
  if (range.atlas) return true;
  TFicheroUMB file;
  // The file is opened for each load and not held open in between, so it must stay at path for as
  // long as atlases may still be missing.
  if (!file.Abre(TStringNomFitx(path), FICHUMB_READ | FICHUMB_BINARY)) return false;
  if (!file.Posicionate64(range.atlasOffset)) return false;
  std::vector<uint8_t> compressed(static_cast<size_t>(range.compressedSize));
  if (range.compressedSize > 0 && !file.Lee(compressed.data(), range.compressedSize)) return false;
  uint8_t* raw = new uint8_t[static_cast<size_t>(range.rawSize) + 1];
  // Inflates into a separate buffer, so range.atlas is either null or complete; on failure the
  // buffer is freed here.
  if (!Desenzipa_MEM_MEM(compressed.data(), range.compressedSize, raw, range.rawSize)) {
    delete[] raw;
    return false;
  }
  range.atlas = raw;
  return true;
}

// Rounds up: with heights 10, 14 and 20, size 12 gives 14, size 14 gives 14 and size 25 gives 20.
TVOZADEzarerFontRendererCFONT::Height* TVOZADEzarerFontRendererCFONT::FindHeight(int32_t size) {
  if (heights.Count() == 0) return nullptr;
  for (int32_t i = 0; i < heights.Count(); i++)
    if (heights.Get(i)->height >= size) return heights.Get(i);
  return heights.Get(heights.Count() - 1);
}

const TCfontGlyph* TVOZADEzarerFontRendererCFONT::FindGlyph(Height* height, uint32_t code, bool bold, Range** found) {
  *found = nullptr;
  if (!height) return nullptr;
  // Neighbouring characters mostly share a block, so the last one is tried first. Height and
  // weight must match as well, since blocks of other heights or weights can cover the same code.
  if (lastRange_ && lastHeight_ == height && lastRange_->bold == bold && lastRange_->Covers(code)) {
    *found = lastRange_;
  } else {
    for (int32_t i = 0; i < height->ranges.Count(); i++) {
      Range* range = height->ranges.Get(i);
      if (range->bold == bold && range->Covers(code)) {
        *found = range;
        lastRange_ = range;
        lastHeight_ = height;
        break;
      }
    }
  }
  // There is no fallback from bold to regular: without a block of the wanted weight the character
  // counts as missing, and the callers handle it as a box.
  if (!*found) return nullptr;
  // Covers has confirmed the code, so the index lies in 0 to 255; code 300 in a block starting at
  // 256 is glyph 44.
  return &(*found)->glyphs[int64_t(code) - (*found)->firstCode];
}

std::u16string TVOZADEzarerFontRendererCFONT::Wide(const DString& text, bool rightToLeft) const {
  DUString wide;
  ToWide(text, rightToLeft, wide);
  return std::u16string(wide.c_str(), static_cast<size_t>(wide.strlen()));
}

// Walks the text once, adding up advances in x, and jumps back to the last break position when a
// glyph passes the limit. All indices refer to reading order until the reversal at the very end.
// Without word breaking the text is one row, and a newline takes no room in it.
TVOZADEzarerFontRendererCFONT::LayoutResult TVOZADEzarerFontRendererCFONT::Layout(
    Height* height, const TVOZADEzarerFontStyle& style, std::u16string& text, int32_t flags, int32_t maximumWidth,
    std::vector<int32_t>* lineWidths, int32_t maximumLines) {
  LayoutResult result;
  if (!height) {
    result.height = 0;
    return result;
  }
  const bool rightToLeft = IsRightToLeft(style);
  // Shaping changes characters in place, so it has to come before the glyphs are looked up and
  // measured.
  if (rightToLeft) ShapeArabic(text.data(), static_cast<int32_t>(text.size()));
  const bool wordBreak = (flags & kTextWordBreak) != 0;
  const bool ellipsis = (flags & kTextWordEllipsis) != 0;
  const int64_t limit = maximumWidth;
  const int32_t lineHeight = height->height;

  // The glyphs added to the current line (text index, advance), newest last: the ellipsis
  // takes back up to six of them.
  std::vector<std::pair<size_t, int32_t>> placed;
  int64_t x = 0;
  int32_t line = 0;  // index of the current line
  int64_t width = 0;
  int64_t textHeight = lineHeight;
  int64_t breakPosition = -1;
  int64_t widthBeforeBreak = 0;
  int64_t widthAfterBreak = 0;
  // Forgetting the break position matters: a stale one would break the new line at a place in a
  // line already finished. The glyphs placed so far are forgotten for the same reason, so the
  // ellipsis cannot reach back into an earlier line.
  auto endLine = [&](int64_t lineWidth) {
    if (lineWidths) lineWidths->push_back(FontRendererCFONTClamp32(lineWidth));
    line++;
    x = 0;
    breakPosition = -1;
    placed.clear();
  };

  for (size_t i = 0; i < text.size(); i++) {
    const char16_t c = text[i];
    if (c == u'\n') {
      if (wordBreak) {
        endLine(x);
        // For "ab\n" the height stays at one line, although lineWidths gets a second entry of 0
        // and result.lines is 2.
        if (!OnlyLineEndsFrom(text, i + 1)) textHeight = int64_t(line) * lineHeight + lineHeight;
      } else {
        // x goes on growing here, matching DrawText, which skips newlines when word breaking is
        // off.
        line++;
      }
      continue;
    }
    if (c == u'\r') continue;
    const int64_t before = x;
    Range* range = nullptr;
    const TCfontGlyph* glyph = FindGlyph(height, c, style.bold, &range);
    if (glyph) {
      LoadAtlas(*range);  // kept for drawing; layout needs only the boxes
      const int32_t advance = glyph->Advance();
      if (limit > 0 && x + advance > limit) {
        if (wordBreak && breakPosition >= 0 && (maximumLines < 0 || line < maximumLines - 1)) {
          // Break at the remembered character and lay out again what followed it: a space
          // becomes the line end; after any other break character (which stays on the line,
          // as "12:" of a time) a line end is inserted.
          size_t at = static_cast<size_t>(breakPosition);
          if (text[at] == u' ') {
            // The space is left out of the line's width. With advances of 10 and a limit of 40,
            // "ab cd" overflows at d (50); the line is recorded as 20 wide, and c and d are laid
            // out again from x = 0.
            endLine(widthBeforeBreak);
            text[at] = u'\n';
          } else {
            endLine(widthAfterBreak);
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at + 1), u'\n');
            at++;
          }
          textHeight += lineHeight;
          // The loop's i++ steps past the line end just written. Reading it in the newline branch
          // would end the line a second time.
          i = at;
          continue;
        }
        const bool lastAllowedLine = maximumLines >= 0 && line >= maximumLines - 1;
        if (ellipsis && (maximumLines < 0 || (lastAllowedLine && wordBreak))) {
          // Replace the overflowing character, or up to six before it, by "...".
          std::u16string dots = u"...";
          // Flags 0 switch off both breaking and the ellipsis, so this nested call cannot nest
          // further.
          const LayoutResult dotsSize = Layout(height, style, dots, 0, 999, nullptr, -1);
          const int64_t base = int64_t(style.paddingEllipsis) + dotsSize.width + x;
          size_t taken = 0;
          int64_t takenWidth = 0;
          bool found = false;
          // Looks for the fewest glyphs to take back. With x 95, dots 12 wide, no padding, a limit
          // of 100 and glyphs of 10, k = 0 gives 107 and k = 1 gives 97, so one glyph goes. If
          // even six are not enough, the dots start at the overflowing character.
          for (size_t k = 0; k <= std::min<size_t>(6, placed.size()); k++) {
            int64_t sum = 0;
            for (size_t j = 0; j < k; j++) sum += placed[placed.size() - 1 - j].second;
            if (base - sum < limit) {
              taken = k;
              takenWidth = sum;
              found = true;
              break;
            }
          }
          if (!found) {
            taken = 0;
            takenWidth = 0;
          }
          // The stored text index is used because carriage returns and missing characters are not
          // in placed, so counting back from i could miss the glyph.
          const size_t from = taken == 0 ? i : placed[placed.size() - taken].first;
          if (text.size() < from + 3) text.resize(from + 3);
          for (size_t j = 0; j < 3; j++) text[from + j] = u'.';
          // The rest is blanked and not erased. Right-to-left text gets newlines because they have
          // no width; trailing spaces would come first after the reversal and push the text aside.
          for (size_t j = from + 3; j < text.size(); j++) text[j] = rightToLeft ? u'\n' : u' ';
          x = rightToLeft ? base - takenWidth - style.paddingEllipsis : limit;
          width = std::max(width, x);
          break;
        }
      }
      x += advance;
      width = std::max(width, x);
      placed.emplace_back(i, advance);
      if (placed.size() > 6) placed.erase(placed.begin());
    } else {
      // A character the font lacks: drawn as a box, counted in the width only.
      const int64_t most = limit > 0 ? limit : 1024;
      // With width 30, size 20 and a limit of 35 this gives 35, not 40. x does not move, so a
      // missing character never triggers a break itself.
      width = std::max(width, std::min<int64_t>(width + style.size / 2, most));
    }
    // Recorded after the overflow test, so the character that overflows is not yet a candidate for
    // the break it causes.
    if (VOZADEzarerMayBreakAfter(c, i + 1 < text.size() ? text[i + 1] : u'\0')) {
      breakPosition = static_cast<int64_t>(i);
      widthBeforeBreak = before;
      widthAfterBreak = x;
    }
  }
  // The last line has no line end to record it, so it is added here; even an empty text yields one
  // entry.
  if (lineWidths) lineWidths->push_back(FontRendererCFONTClamp32(x));
  // Comes last because break positions and the ellipsis are found in reading order. Broken text is
  // reversed line by line, otherwise the first words would end up on the last line.
  if (rightToLeft) ReverseLines(text, wordBreak && text.find(u'\n') != std::u16string::npos);
  result.width = FontRendererCFONTClamp32(width);
  result.height = FontRendererCFONTClamp32(textHeight);
  result.lines = line + 1;
  return result;
}

// Rounds down, unlike FindHeight: with heights 10, 14 and 20, size 16 becomes 14 and 30 becomes
// 20, while a size under the first height becomes 10. FindHeight then meets the snapped size
// exactly.
void TVOZADEzarerFontRendererCFONT::SnapFontSize(TVOZADEzarerFontStyle& style) {
  if (IsBelowMinimumSize(style) || heights.Count() == 0) return;
  for (int32_t i = 0; i < heights.Count(); i++) {
    const int32_t h = heights.Get(i)->height;
    if (h >= style.size) {
      if (h > style.size) style.size = heights.Get(i > 0 ? i - 1 : 0)->height;
      return;
    }
  }
  style.size = heights.Get(heights.Count() - 1)->height;
}

void TVOZADEzarerFontRendererCFONT::MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style,
                                                const DString& text, int32_t maximumWidth, int32_t flags) {
  size = TVOZADEzarerTextSize();
  if (IsBelowMinimumSize(style)) return;
  Height* height = FindHeight(style.size);
  if (!height) return;
  std::u16string wide = Wide(text, IsRightToLeft());
  const LayoutResult r = Layout(height, style, wide, flags, maximumWidth, nullptr, -1);
  size.width = r.width;
  size.height = r.height;
  // The layout is made along the text, so for turned text its width is the height on the screen.
  // maximumWidth likewise limits the length along the text.
  if (style.orientation == 90 || style.orientation == -90) std::swap(size.width, size.height);
}

// Tries the heights in order and returns the one before the first that does not fit; when even the
// first fails, that first height is returned.
int32_t TVOZADEzarerFontRendererCFONT::FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text,
                                                   const TRectIG& rect, int32_t flags, int32_t maximumLines) {
  if (heights.Count() == 0) return style.size;
  const std::u16string wide = Wide(text, IsRightToLeft());
  TVOZADEzarerFontStyle trial = style;
  for (int32_t i = 0; i < heights.Count(); i++) {
    Height* height = heights.Get(i);
    trial.size = height->height;
    // Layout edits its text, so each trial needs a fresh copy.
    std::u16string copy = wide;
    // The very large width keeps lines from wrapping at the rectangle, so the natural width is
    // what gets compared. One pixel of excess is tolerated: 101 still fits in 100.
    const LayoutResult r = Layout(height, trial, copy, flags, 99999, nullptr, maximumLines);
    if (int64_t(r.width) - 1 > rect.Width() || r.height > rect.Height()) return heights.Get(i > 0 ? i - 1 : 0)->height;
  }
  return heights.Get(heights.Count() - 1)->height;
}

int32_t TVOZADEzarerFontRendererCFONT::GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text,
                                                     int32_t lineCount, int32_t width) {
  // Uses the style's size and not the height of the block found: 3 lines at size 12 are 36 even if
  // the glyphs come from a block of 14.
  if (lineCount >= 0) return FontRendererCFONTClamp32(int64_t(lineCount) * style.size);
  // All lines: as many as the text takes word-wrapped in width.
  Height* height = FindHeight(style.size);
  if (!height) return 0;
  std::u16string wide = Wide(text, IsRightToLeft());
  const LayoutResult r = Layout(height, style, wide, kTextWordBreak, width, nullptr, -1);
  return FontRendererCFONTClamp32(int64_t(r.lines) * style.size);
}

int32_t TVOZADEzarerFontRendererCFONT::GetMemoryUsage() {
  int64_t total = 96;
  for (int32_t i = 0; i < heights.Count(); i++) {
    const Height* height = heights.Get(i);
    total += 36;
    for (int32_t k = 0; k < height->ranges.Count(); k++) {
      const Range* range = height->ranges.Get(k);
      total += 2072;
      // The figure grows as text is measured or drawn, because either one loads atlases.
      if (range->atlas) total += range->rawSize;
    }
  }
  return FontRendererCFONTClamp32(total);
}

TDibIG* TVOZADEzarerFontRendererCFONT::GetGlyphBitmap(uint32_t, int32_t, TRectIG&, int32_t&, int32_t&) {
  return nullptr;
}

bool TVOZADEzarerFontRendererCFONT::DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour,
                                             const TColorIG* background, const DString& text, TRectIG& rect,
                                             int32_t flags, int32_t maximumLines) {
  if (IsBelowMinimumSize(style)) return false;
  const bool rightToLeft = IsRightToLeft();
  const TVOZADEzarerConfiguration* settings = Settings();
  // The right-to-left increment affects only which glyph block is chosen; the vertical placement
  // below goes on using style.size.
  Height* height =
      FindHeight(rightToLeft && settings ? style.size + settings->fontSizeIncrementRTL : style.size);
  if (!height) return false;

  // The caller's text stays as it is: simplification works on a copy.
  DString copy = text;
  if (style.simplifyCharacters) copy.SimplificaAcentosEnyesEtc(true);
  std::u16string wide = Wide(copy, rightToLeft);

  // Turned text is laid out in the rectangle turned about its centre.
  Placement place;
  place.orientation = (style.orientation == 90 || style.orientation == -90) ? style.orientation : 0;
  place.screen = rect;
  // For a turned rectangle 20 wide and 100 high, the layout box is 100 by 20 and starts at (0,0),
  // as Placement::Map expects.
  const TRectIG box = place.orientation ? TRectIG(0, 0, rect.Height(), rect.Width()) : rect;

  std::vector<int32_t> lineWidths;
  const LayoutResult laid = Layout(height, style, wide, flags, box.Width(), &lineWidths, maximumLines);
  // An empty text leaves here, before the calculation branch, so rect is then unchanged.
  if (wide.empty()) return false;

  if (flags & kTextCalcRect) {
    TVOZADEzarerTextSize size;
    // Measures copy afresh because wide has already been shaped, broken and possibly reversed.
    // This branch comes before the idc test, so a calculation needs no device.
    MeasureText(size, style, copy, rect.Width(), flags);
    rect.right = rect.left + size.width;
    rect.bottom = rect.top + size.height;
    return true;
  }
  if (!idc) return false;

  const bool wordBreak = (flags & kTextWordBreak) != 0;
  const int32_t size = style.size;
  int64_t top = box.top;
  // Vertical centring wins over bottom alignment when both flags are set.
  if (!(flags & kTextVCenter)) {
    if (flags & kTextBottom) top = int64_t(box.bottom) - size;
  } else if (!wordBreak) {
    top += (int64_t(box.Height()) - size) / 2;
  } else {
    int64_t lines = laid.lines;
    if (maximumLines >= 0 && lines > maximumLines) lines = maximumLines;
    // Text taller than the box starts at its top: three lines of 20 in a box of 50 would give -5,
    // which becomes 0.
    top += std::max<int64_t>(0, (int64_t(box.Height()) - lines * size) / 2);
  }
  auto lineStart = [&](size_t index) -> int64_t {
    const int64_t w = index < lineWidths.size() ? lineWidths[index] : 0;
    if (flags & kTextRight) return int64_t(box.right) + 1 - w;
    int64_t x = int64_t(box.left) + 1;
    if (flags & kTextCenter) x += (int64_t(box.Width()) - w) / 2;
    return x;
  };

  if (background) {
    const TColorIG previous = idc->GetBrushColor();
    idc->SetBrush(*background);
    // Uses the caller's screen rectangle and not box, which is in turned coordinates for turned
    // text.
    idc->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom);
    idc->SetBrush(previous);
  }

  // All three channels must exceed 125: (200,200,200) gets a black outline, (200,200,100) a white
  // one.
  const bool light = colour.GetR() > 125 && colour.GetG() > 125 && colour.GetB() > 125;
  const TColorIG outline = light ? TColorIG(0, 0, 0) : TColorIG(255, 255, 255);
  const TColorIG shadow = colour.Negative();
  size_t line = 0;
  int64_t x = lineStart(0);
  int64_t y = top;
  int32_t previousAdvance = 0;
  for (size_t i = 0; i < wide.size(); i++) {
    const char16_t c = wide[i];
    if (c == u'\r') continue;
    if (c == u'\n') {
      if (!wordBreak) continue;
      // Layout wrote a newline at every break, so counting newlines here gives the index into
      // lineWidths.
      line++;
      if (maximumLines >= 0 && line >= size_t(maximumLines)) break;
      y += height->height;
      x = lineStart(line);
      previousAdvance = 0;
      continue;
    }
    // A line needs at least three rows inside the box: with bottom 50 it is drawn at y 47 but not
    // at 48. Later lines lie lower still, so the loop can end.
    if (y + 3 > box.bottom) break;
    // Goes on scanning, because a later newline may bring the pen back to the left.
    if (x > box.right) continue;
    // Pens far outside any bitmap draw nothing; keep the arithmetic in range.
    if (x < -100000 || y < -100000 || x > 1000000) continue;
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    Range* range = nullptr;
    const TCfontGlyph* glyph = FindGlyph(height, c, style.bold, &range);
    if (glyph && LoadAtlas(*range)) {
      const int32_t advance = glyph->Advance();
      // A glyph without advance (a mark) is centred over the glyph before it.
      const int32_t back = advance == 0 ? previousAdvance / 2 + glyph->width / 2 + 1 : 0;
      const int32_t gx = px - back;
      // The order sets what lies on top: first the shadow, then four copies shifted by one pixel
      // as the outline, and last the glyph itself.
      if (style.shadowed) BlitGlyph(idc, place, *glyph, range->atlas, gx + 1, py + 1, shadow, 200);
      if (style.bordered) {
        static const int32_t kOffsets[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (const auto& o : kOffsets) BlitGlyph(idc, place, *glyph, range->atlas, gx + o[0], py + o[1], outline, 255);
      }
      BlitGlyph(idc, place, *glyph, range->atlas, gx, py, colour, 255);
      x += advance;
      // Marks leave this value alone, so several in a row are all placed over the same letter.
      if (advance != 0) previousAdvance = advance;
    } else {
      // Missing glyph: a crossed box half the size wide (outlined only as far as any
      // bitmap could show it).
      const int32_t w = std::min(size / 2, 4096);
      const int32_t h = std::min(size, 8192);
      place.Line(idc, px, py, px + w, py, colour);
      place.Line(idc, px + w, py, px + w, py + h, colour);
      place.Line(idc, px + w, py + h, px, py + h, colour);
      place.Line(idc, px, py + h, px, py, colour);
      place.Line(idc, px, py, px + w, py + h, colour);
      place.Line(idc, px + w, py, px, py + h, colour);
      x += size / 2;
    }
  }
  return true;
}
