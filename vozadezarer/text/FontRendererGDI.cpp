/*
 * Draws and measures text with FreeType. The constructor copies the given font into a folder and
 * opens the copy as a test, while the text itself is set in a system face that SystemFace finds on
 * first use. MeasureText and DrawText take the same path: StockFont picks size and weight,
 * SystemFace sets that size on the shared face, LayoutLines splits the UTF-16 text into lines, and
 * DrawText then renders glyph by glyph. The metrics and advances belong to the size set last, so
 * SystemFace has to run before them.
 */
#include "text/FontRendererGDI.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "FicheroUMB.h"
#include "records/FontStyle.h"
#include "IDC.h"
#include "NomFitx.h"
#include "SysUtils.h"

namespace {

// Pixel sizes beyond this are drawn at this size: nothing larger fits any screen.
constexpr int32_t kLargestPixelSize = 1000;

// An empty input still creates the file and counts as written.
bool WriteWholeFile(const TStringNomFitx& path, const std::vector<uint8_t>& bytes) {
  TFicheroUMB file;
  if (!file.Abre(path, FICHUMB_WRITE | FICHUMB_BINARY)) return false;
  const bool written = bytes.empty() || file.Escribe(bytes.data(), static_cast<int64_t>(bytes.size()));
  // CierraEx stands first so that the file is closed even after a failed write; a failure on
  // closing makes the result false as well.
  return file.CierraEx(true) && written;
}

// The code point at text[i], and how many units it takes (a surrogate pair takes two).
uint32_t CodeAt(const std::u16string& text, size_t i, size_t& units) {
  const char16_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    units = 2;
    // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner
    // is returned as it is and takes one unit.
    return 0x10000u + ((uint32_t(c) - 0xD800u) << 10) + (uint32_t(text[i + 1]) - 0xDC00u);
  }
  return c;
}

// The system faces, regular and bold: the copies beside the program first, then the system's.
const char* const kSystemFaces[2][4] = {
    {"LiberationSans-Regular.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"LiberationSans-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};

struct Metrics {
  int32_t ascender = 0;
  int32_t lineHeight = 0;
};

// FreeType gives these values in 1/64 pixel, with the descender normally negative, so subtracting
// it adds the part below the baseline: 1216 and -320 give 1536 / 64 = 24 pixels. The face must
// already have its size set.
Metrics FaceMetrics(FT_Face face) {
  Metrics m;
  m.ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  m.lineHeight = static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  if (m.lineHeight < 1) m.lineHeight = 1;
  return m;
}

// The pixel size and boldness of the style's stock font (the style's own when it has none).
void StockFont(const TVOZADEzarerFontStyle& style, int32_t& pixelSize, bool& bold) {
  pixelSize = style.size;
  bold = style.bold;
  if (style.stockFont) {
    pixelSize = style.stockFont->Prepare(1.0f);
    bold = style.stockFont->bold;
  }
  // The lower bound matters because SystemFace casts the size to unsigned, where a negative value
  // would turn into a huge one.
  pixelSize = std::min(std::max(pixelSize, 1), kLargestPixelSize);
}

}  // namespace

// Each step needs the one before it: read the font, write the copy, start FreeType, open the copy.
// loaded becomes true only when all of them succeed.
TVOZADEzarerFontRendererGDI::TVOZADEzarerFontRendererGDI(const char* file, const char* folder) {
  if (!file || !file[0]) return;
  const TStringNomFitx given(file);
  name = given.nom_fitx_sinext();
  TStringNomFitx installed;
  installed.Set_Path_y_Fitx(folder ? folder : "", given.nom_fitx_ext());
  installedPath = installed;

  TStringNomFitx candidates[2] = {given, given};
  candidates[1].cd("../base", true);
  std::vector<uint8_t> bytes;
  bool opened = false;
  for (const TStringNomFitx& candidate : candidates) {
    // Tries the path as given first, then the same file name under "../base".
    if (ReadWholeFile(candidate, bytes)) {
      path = candidate;
      opened = true;
      break;
    }
  }
  if (!opened) return;
  files.Add(DString(given.nom_fitx_ext()));
  // Without a folder there is nowhere to install the copy (never the current folder).
  if (!folder || !folder[0] || !WriteWholeFile(installed, bytes)) return;
  // Reached only once the copy is written; without that library_ stays unset, SystemFace returns
  // null and nothing is drawn.
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return;
  }
  // Installing: the copy must be a font the text system can use.
  if (FT_New_Face(library_, installedPath.c_str(), 0, &installedFace_) != 0) {
    // Nulled so that the destructor skips it. library_ is kept, so SystemFace can still open its
    // faces.
    installedFace_ = nullptr;
    return;
  }
  loaded = true;
}

TVOZADEzarerFontRendererGDI::~TVOZADEzarerFontRendererGDI() {
  // Faces go before the library: FT_Done_FreeType also destroys the faces still open, and
  // releasing one afterwards would touch freed memory.
  if (installedFace_) FT_Done_Face(installedFace_);
  for (FT_Face face : systemFaces_)
    if (face) FT_Done_Face(face);
  if (library_) FT_Done_FreeType(library_);
}

FT_Face TVOZADEzarerFontRendererGDI::SystemFace(bool bold, int32_t pixelSize) {
  const int variant = bold ? 1 : 0;
  if (!library_) return nullptr;
  if (!systemLooked_[variant]) {
    // Set before the search, so a system without these fonts is searched once per weight and not
    // at every call.
    systemLooked_[variant] = true;
    for (const char* candidate : kSystemFaces[variant]) {
      TStringNomFitx where(candidate);
      if (candidate[0] != '/') {
        where = TStringNomFitx("fonts");
        // Names without a leading slash are looked for in "fonts" relative to the program; when
        // that folder cannot be resolved, the next candidate is tried.
        if (!where.Set_Path_Exe()) continue;
        where.Set_Path_y_Fitx(where.c_str(), candidate);
      }
      FT_Face face = nullptr;
      if (FT_New_Face(library_, where.c_str(), 0, &face) == 0) {
        systemFaces_[variant] = face;
        break;
      }
    }
  }
  FT_Face face = systemFaces_[variant];
  // Missing bold falls back to regular; the nested call passes false, so it goes one level deep at
  // most.
  if (!face && bold) return SystemFace(false, pixelSize);
  // Set at each call because one face per weight serves all sizes. A width of 0 tells FreeType to
  // use the height for both.
  if (face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
  return face;
}

int32_t TVOZADEzarerFontRendererGDI::Advance(FT_Face face, uint32_t code) {
  // Carriage returns have no width, which lets LayoutLines use them as filler for text that was
  // cut away.
  if (code == u'\r') return 0;
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) return 0;
  // Whole pixels are cut from 1/64 units, 700 giving 10; DrawText moves its pen by the same rule,
  // so measured and drawn widths agree.
  return static_cast<int32_t>(face->glyph->advance.x >> 6);
}

std::vector<TVOZADEzarerFontRendererGDI::Line> TVOZADEzarerFontRendererGDI::LayoutLines(FT_Face face,
                                                                                         std::u16string& text,
                                                                                         int32_t width,
                                                                                         int32_t flags) {
  const bool singleLine = (flags & kTextSingleLine) != 0;
  const bool wordBreak = (flags & kTextWordBreak) != 0 && !singleLine;
  // One entry per UTF-16 unit. The second half of a surrogate pair keeps 0, so adding up units
  // counts each pair once.
  std::vector<int32_t> advances(text.size(), 0);
  for (size_t i = 0; i < text.size();) {
    size_t units = 1;
    advances[i] = Advance(face, CodeAt(text, i, units));
    i += units;
  }
  std::vector<Line> lines;
  size_t start = 0;
  // An empty text still gives one empty line, and so does the part after a final newline.
  while (start <= text.size()) {
    size_t end = singleLine ? text.npos : text.find(u'\n', start);
    if (end == text.npos) end = text.size();
    // One paragraph [start, end), broken at spaces when a word would pass the width.
    size_t pos = start;
    do {
      int64_t x = 0;
      size_t lastSpace = text.npos;
      int64_t widthAtSpace = 0;
      bool broke = false;
      for (size_t i = pos; i < end; i++) {
        const char16_t c = text[i];
        // Only a character other than a space can cause a break, and only after a space in the
        // same line; a longer word runs past the width. With advances of 10 and width 40, "ab cd"
        // passes it at d and gives the lines [0,2) and [3,5), each 20 wide.
        if (wordBreak && c != u' ' && x + advances[i] > width && lastSpace != text.npos) {
          lines.push_back(Line{pos, lastSpace, static_cast<int32_t>(widthAtSpace)});
          // Always moves past at least one unit, so the loop makes progress even when the line
          // starts with a space.
          pos = lastSpace + 1;
          while (pos < end && text[pos] == u' ') pos++;
          broke = true;
          break;
        }
        if (c == u' ') {
          lastSpace = i;
          widthAtSpace = x;
        }
        x += advances[i];
      }
      if (!broke) {
        // Also handles an empty paragraph, which the do loop turns into one line of width 0.
        lines.push_back(Line{pos, end, static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX))});
        pos = end;
      }
    } while (pos < end);
    start = end + 1;
  }
  // A word that does not fit ends in "..." where it is cut.
  if (flags & kTextWordEllipsis) {
    const int32_t dot = Advance(face, u'.');
    for (Line& line : lines) {
      if (line.width <= width) continue;
      // Room for the dots is reserved first. With width 60, dots of 5 and glyphs of 10, x runs
      // from 15 to 55, so a line of seven keeps four and its last three units become dots.
      int64_t x = 3 * dot;
      size_t keep = line.begin;
      while (keep < line.end && x + advances[keep] <= width) x += advances[keep++];
      // The cut part becomes "..." and skipped units.
      const size_t from = keep;
      // Units are overwritten and not removed, so the begin and end of the other lines stay valid.
      for (size_t k = from; k < line.end; k++) text[k] = k - from < 3 ? u'.' : u'\r';
      for (size_t k = from; k < line.end; k++) advances[k] = text[k] == u'.' ? dot : 0;
      line.width = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
    }
  }
  return lines;
}

// Outline fonts scale to the requested size, so there is no fixed set of heights to snap to.
void TVOZADEzarerFontRendererGDI::SnapFontSize(TVOZADEzarerFontStyle&) {}

void TVOZADEzarerFontRendererGDI::MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style,
                                              const DString& text, int32_t maximumWidth, int32_t flags) {
  size.width = 0;
  // The result for empty text or when no face is available: no width, one line of the style's
  // size.
  size.height = style.size;
  if (text.IsEmpty()) return;
  int32_t pixelSize = 0;
  bool bold = false;
  StockFont(style, pixelSize, bold);
  FT_Face face = SystemFace(bold, pixelSize);
  if (!face) return;
  DUString wide;
  ToWide(text, false, wide);
  std::u16string work(wide.c_str(), static_cast<size_t>(wide.strlen()));
  // A limit of zero or less means unlimited, expressed as a very large width.
  const std::vector<Line> lines = LayoutLines(face, work, maximumWidth > 0 ? maximumWidth : 99999, flags);
  int32_t width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  size.width = width;
  const int64_t height = int64_t(lines.size()) * FaceMetrics(face).lineHeight;
  // Never less than the style's size, even when the face's own line height is smaller.
  size.height = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(height, INT32_MAX), style.size));
}

// The size is returned unchanged; neither the text nor the rectangle plays a part.
int32_t TVOZADEzarerFontRendererGDI::FitFontSize(const TVOZADEzarerFontStyle& style, const DString&, const TRectIG&,
                                                 int32_t, int32_t) {
  return style.size;
}

bool TVOZADEzarerFontRendererGDI::DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour,
                                           const TColorIG*, const DString& text, TRectIG& rect, int32_t flags,
                                           int32_t) {
  if (IsBelowMinimumSize(style)) return false;
  int32_t pixelSize = 0;
  bool bold = false;
  StockFont(style, pixelSize, bold);
  FT_Face face = SystemFace(bold, pixelSize);
  if (!face) return false;
  DUString wide;
  ToWide(text, false, wide);
  std::u16string work(wide.c_str(), static_cast<size_t>(wide.strlen()));
  const std::vector<Line> lines = LayoutLines(face, work, rect.Width(), flags);
  const Metrics metrics = FaceMetrics(face);
  // Answered before the idc test, so a calculation needs no device. Only right and bottom of rect
  // change.
  if (flags & kTextCalcRect) {
    int32_t width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    rect.right = rect.left + width;
    rect.bottom = static_cast<int32_t>(
        std::min<int64_t>(int64_t(rect.top) + int64_t(lines.size()) * metrics.lineHeight, INT32_MAX));
    return true;
  }
  if (!idc) return false;

  int64_t y = rect.top;
  // Vertical alignment applies to single-line text only; other text starts at the top. A line of
  // 24 centred in a height of 40 starts 8 pixels down.
  if (flags & kTextSingleLine) {
    if (flags & kTextVCenter)
      y += (int64_t(rect.Height()) - metrics.lineHeight) / 2;
    else if (flags & kTextBottom)
      y = int64_t(rect.bottom) - metrics.lineHeight;
  }
  // Paired with PopClipRect below; a return added in between would leave the clip in place for
  // later drawing.
  idc->PushClipRect(rect);
  for (const Line& line : lines) {
    if (y > rect.bottom) break;
    int64_t x = rect.left;
    if (flags & kTextRight)
      x = int64_t(rect.right) - line.width;
    else if (flags & kTextCenter)
      x += (int64_t(rect.Width()) - line.width) / 2;
    for (size_t i = line.begin; i < line.end && x <= rect.right;) {
      size_t units = 1;
      const uint32_t code = CodeAt(work, i, units);
      // Advanced before the tests that skip a character, so neither of them can stall the loop.
      i += units;
      if (code == u'\r') continue;
      if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      // Bitmaps in other pixel modes are not painted, but the pen still moves on below.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const int64_t left = x + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline: with y 100, ascender 19 and bitmap_top 14,
        // the first row is at 105.
        const int64_t top = y + metrics.ascender - slot->bitmap_top;
        for (unsigned int r = 0; r < bitmap.rows; r++) {
          const unsigned char* row = bitmap.buffer + int64_t(r) * bitmap.pitch;
          for (unsigned int c = 0; c < bitmap.width; c++) {
            if (!row[c]) continue;
            const int64_t px = left + c, py = top + r;
            // Beyond clipping, this keeps the 64-bit positions within the rectangle's 32-bit range
            // before they are narrowed.
            if (px < rect.left || px >= rect.right || py < rect.top || py >= rect.bottom) continue;
            // The glyph's grey value, 1 to 255, serves directly as the alpha.
            idc->SetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), colour, row[c]);
          }
        }
      }
      x += slot->advance.x >> 6;
    }
    y += metrics.lineHeight;
  }
  idc->PopClipRect();
  return true;
}

// A plain product of line count and style size, held within 32 bits; the text and the width are
// not consulted.
int32_t TVOZADEzarerFontRendererGDI::GetTextHeight(const TVOZADEzarerFontStyle& style, const DString&,
                                                   int32_t lineCount, int32_t) {
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(int64_t(lineCount) * style.size, INT32_MAX), INT32_MIN));
}

// A fixed figure that does not change with the faces opened.
int32_t TVOZADEzarerFontRendererGDI::GetMemoryUsage() { return 64; }

TDibIG* TVOZADEzarerFontRendererGDI::GetGlyphBitmap(uint32_t, int32_t, TRectIG&, int32_t&, int32_t&) {
  return nullptr;
}
