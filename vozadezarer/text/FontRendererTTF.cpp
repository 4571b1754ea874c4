// TVOZADEzarerFontRendererTTF: faces, the size and glyph caches and the measuring operations.
// The layout and the drawing are in TextLayoutTTF.cpp.
#include "text/FontRendererTTF.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FicheroUMB.h"
#include "NomFitx.h"
#include "text/RichText.h"
#include "SysUtils.h"

namespace {

// Glyph index whose rendering the size search probes.
constexpr FT_UInt kProbeGlyph = 65;
// Entry i of probeHeights_ holds the line height at pixel size 9 + i, so this is also the smallest
// pixel size a cached size can get, however small the request.
constexpr int32_t kFirstProbeSize = 9;
// Both the upper end of the pixel-size search and the first size FitFontSize tries.
constexpr int32_t kLastProbeSize = 300;
// Font files beyond this size are not read; an empty one holds no face either.
constexpr int64_t kLargestFontFileBytes = int64_t(1) << 30;

// Smallest power of two >= n, at least 2.
int32_t PowerOfTwo(int32_t n) {
  // 13 gives 16. Doubling stops at 2^30, so the shift cannot overflow an int32_t; a larger n gets
  // 2^30, less than n.
  int32_t p = 2;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// Whether the file opens through the file object: on disk or as a member of a skin archive.
bool FileOpens(const TStringNomFitx& path) {
  TFicheroUMB file;
  return file.Abre(path, FICHUMB_READ | FICHUMB_BINARY);
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TVOZADEzarerFontRendererTTF::TVOZADEzarerFontRendererTTF(const char* file, const char* folder_,
                                                         const char* extraFontsFolder)
    : folder(folder_ ? folder_ : ""),
      sizesRegular(20, 20, true),
      sizesBold(20, 20, true),
      sizesItalic(20, 20, true),
      sizesBoldItalic(20, 20, true) {
  // The returns before step 6 skip the assignment of loaded, which GetCachedSize and
  // GetGlyphBitmap test before they touch a face.
  if (!file || !file[0]) return;
  // 1. The file as given, in "../base" beside it, or by name in the extra fonts folder.
  TStringNomFitx candidates[3];
  candidates[0] = file;
  candidates[1] = file;
  candidates[1].cd("../base", true);
  // Without an extra folder the third candidate stays empty and the loop below skips it. The order
  // of the array is the order of preference.
  if (extraFontsFolder && extraFontsFolder[0]) candidates[2].Set_Path_y_Fitx(extraFontsFolder, candidates[0].nom_fitx_ext());
  const TStringNomFitx* found = nullptr;
  for (const TStringNomFitx& candidate : candidates)
    if (!candidate.IsEmpty() && FileOpens(candidate)) {
      found = &candidate;
      break;
    }
  if (!found) return;
  // 2. The library; 3. the regular face.
  if (FT_Init_FreeType(&library) != 0) {
    // The destructor releases any non-null library, so a failed initialisation must not leave a
    // value here.
    library = nullptr;
    return;
  }
  // A file that opens but holds no usable face ends the construction; later candidates are not
  // tried. The library stays set and the destructor releases it.
  if (!OpenFace(found->c_str(), dataRegular, faceRegular)) return;
  // 4. Path and file.
  path = *found;
  files.Add(DString(found->nom_fitx_ext()));

  // 5. Companion files: the stem without its first "-Regular", plus a suffix, same extension.
  DString stem = found->nom_fitx_sinext();
  const int32_t regular = stem.strstr("-Regular");
  // 8 is the length of "-Regular". In "Sample-Regular" it is found at 6, which leaves "Sample", so
  // the first bold name tried is "Sample_bold" with the same extension.
  if (regular >= 0) stem = stem.SubString(0, regular) + stem.SubString(regular + 8);
  const char* extension = found->extension();
  // Suffixes are tried from left to right and the first file that opens as a face wins. The counts
  // in variants must match the lengths of these arrays.
  static const char* const kBold[] = {"_bold", "BD", "-Bold", "Bold", " Bold"};
  static const char* const kItalic[] = {"_italic", "i", "-Italic", "Oblique", "-Oblique"};
  static const char* const kBoldItalic[] = {"_bold_italic", "bi", "-BoldItalic", "BoldOblique"};
  struct Variant {
    const char* const* suffixes;
    int32_t count;
    std::vector<uint8_t>* data;
    FT_Face* face;
  } variants[] = {{kBold, 5, &dataBold, &faceBold},
                  {kItalic, 5, &dataItalic, &faceItalic},
                  {kBoldItalic, 4, &dataBoldItalic, &faceBoldItalic}};
  for (const Variant& variant : variants) {
    for (int32_t k = 0; k < variant.count; k++) {
      TStringNomFitx candidate(*found);
      // This local hides the renderer's own name, which is assigned only after the loop.
      DString name = stem + variant.suffixes[k];
      if (extension && extension[0]) name = name + "." + extension;
      candidate.Set_nom_fitx_ext(name.c_str());
      if (!FileOpens(candidate)) continue;
      // A file that opens but is not a font does not end the search: the next suffix is tried. A
      // variant with no file keeps a null face, which ChooseFace passes over.
      if (OpenFace(candidate.c_str(), *variant.data, *variant.face)) {
        files.Add(DString(candidate.nom_fitx_ext()));
        break;
      }
    }
  }
  // 6. Loaded; the name is the file name up to its first '.'.
  loaded = true;
  // "Sample.v2.ttf" gets the name "Sample", since the cut is at the first dot, not at the
  // extension.
  DString fileName(found->nom_fitx_ext());
  const int32_t dot = fileName.strchr(0, '.');
  name = dot >= 0 ? fileName.SubString(0, dot) : fileName;
}

TVOZADEzarerFontRendererTTF::~TVOZADEzarerFontRendererTTF() {
  sizesRegular.Clear(true);
  sizesBold.Clear(true);
  sizesItalic.Clear(true);
  sizesBoldItalic.Clear(true);
  for (FT_Face* face : {&faceRegular, &faceBold, &faceItalic, &faceBoldItalic})
    if (*face) {
      // Faces go before the library, because FT_Done_FreeType destroys faces that are still open
      // and they would then be freed twice. The data vectors the faces read from are members, so
      // they outlive this body.
      FT_Done_Face(*face);
      *face = nullptr;
    }
  if (library) FT_Done_FreeType(library);
}

bool TVOZADEzarerFontRendererTTF::OpenFace(const char* file, std::vector<uint8_t>& data, FT_Face& face) {
  face = nullptr;
  if (!library || !ReadWholeFile(TStringNomFitx(file), data, kLargestFontFileBytes) || data.empty()) return false;
  // FreeType does not copy the buffer: data must stay unchanged and allocated for as long as the
  // face is open. Index 0 takes the first face of the file.
  if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0) {
    face = nullptr;
    // The swap gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(data);
    return false;
  }
  return true;
}

// ---- caches ---------------------------------------------------------------------------------

FT_Face TVOZADEzarerFontRendererTTF::ChooseFace(const TVOZADEzarerFontStyle& style, VectorP<TCachedSize>** sizes) {
  struct Choice {
    FT_Face face;
    VectorP<TCachedSize>* sizes;
  };
  // Each face is paired with its own size list, so a style that falls back to another face also
  // uses that face's list. A bold request without a bold face shares the regular sizes, and the
  // glyph tables keep the styles apart.
  const Choice regular{faceRegular, &sizesRegular};
  const Choice bold{faceBold, &sizesBold};
  const Choice italic{faceItalic, &sizesItalic};
  const Choice boldItalic{faceBoldItalic, &sizesBoldItalic};
  Choice chosen = regular;
  if (style.bold && style.italic) {
    for (const Choice& c : {boldItalic, italic, bold, regular})
      if (c.face) {
        chosen = c;
        break;
      }
  } else if (style.bold) {
    if (bold.face) chosen = bold;
  } else if (style.italic) {
    if (italic.face) chosen = italic;
  }
  *sizes = chosen.sizes;
  return chosen.face;
}

int32_t TVOZADEzarerFontRendererTTF::ProbeHeight(FT_Face face, int32_t pixelSize) {
  int32_t slot = 0;
  if (face == faceBold) slot = 1;
  else if (face == faceItalic) slot = 2;
  else if (face == faceBoldItalic) slot = 3;
  std::vector<int32_t>& heights = probeHeights_[slot];
  // pixelSize must be at least kFirstProbeSize, or the subtraction wraps to a huge index. Size 12
  // is entry 3.
  const size_t i = static_cast<size_t>(pixelSize - kFirstProbeSize);
  if (i < heights.size()) return heights[i];
  // The probe glyph is loaded at the first size only: an outline glyph that loads at one size
  // loads at every size, and each load at a new size would run the font's hinting set-up for
  // that size again (most of the cost of a search up to the largest sizes).
  int32_t height = -1;
  if (SetPixelSize(face, pixelSize) &&
      (!heights.empty() || FT_Load_Glyph(face, kProbeGlyph, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) == 0))
    height = static_cast<int32_t>(std::min<FT_Pos>(face->size->metrics.height / 64, INT32_MAX));
  // Sizes are probed from the first one up, one after the other.
  if (i == heights.size()) heights.push_back(height);
  return height;
}

bool TVOZADEzarerFontRendererTTF::SetPixelSize(FT_Face face, int32_t pixelSize) {
  int32_t slot = 0;
  if (face == faceBold) slot = 1;
  else if (face == faceItalic) slot = 2;
  else if (face == faceBoldItalic) slot = 3;
  // This shortcut holds only while every size change of these faces goes through this method; a
  // direct FreeType call elsewhere would leave the remembered size wrong. The face must belong to
  // this renderer, as any other is taken for slot 0.
  if (sizedPixels_[slot] == pixelSize) return true;
  const bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
  // After a failure the face's size is unknown, and -1 makes the next call set it again.
  sizedPixels_[slot] = ok ? pixelSize : -1;
  return ok;
}

TVOZADEzarerFontRendererTTF::TCachedSize* TVOZADEzarerFontRendererTTF::GetCachedSize(
    const TVOZADEzarerFontStyle& style) {
  if (!loaded) return nullptr;
  VectorP<TCachedSize>* sizes = nullptr;
  FT_Face face = ChooseFace(style, &sizes);
  for (int32_t i = 0; i < sizes->Count(); i++) {
    TCachedSize* size = sizes->Get(i);
    if (size->requestedSize == style.size) return size;
  }
  auto* size = new TCachedSize();
  size->requestedSize = style.size;
  size->face = face;
  // The size search: the first pixel size whose line height reaches the requested size,
  // probing glyph index 65 at each step.
  int32_t p = kFirstProbeSize;
  // If the line heights at pixel sizes 15, 16 and 17 are 18, 19 and 21, a request for 20 gets 17.
  // A failed probe or the last probe size also ends the search, and p keeps the value reached.
  for (;; p++) {
    const int32_t height = ProbeHeight(face, p);
    if (height < 0) break;
    if (height >= style.size) break;
    if (p >= kLastProbeSize) break;
  }
  size->pixelSize = p;
  // Needed even after the search: ProbeHeight answers known sizes from its list without touching
  // the face, which may still be at another size. The metrics below are read from the face's
  // current size.
  SetPixelSize(face, p);
  size->ascender = static_cast<int32_t>(face->size->metrics.ascender / 64);
  size->descender = static_cast<int32_t>(face->size->metrics.descender / 64);
  const bool small = style.size <= 20;
  size->underlinePosition = face->underline_position / (small ? 128 : 64);
  int32_t thickness = face->underline_thickness / 64;
  if (thickness < 1) thickness = 1;
  if (small) thickness /= 2;
  size->underlineThickness = thickness;
  // Computed in 64 bits so that adding 1 to a huge requested size cannot overflow before the limit
  // applies.
  size->lineHeight = static_cast<int32_t>(std::min<int64_t>(int64_t(style.size) + 1, kRichTextMaxFontSize + 1));
  sizes->Add(size);
  return size;
}

void TVOZADEzarerFontRendererTTF::TGlyphTable::Insert(TCachedChar* entry) {
  // At most half the slots are used, so a probe always meets a free one and Find ends. 16 slots
  // take 8 entries; the ninth doubles the table to 32.
  if (2 * (used + 1) > static_cast<int32_t>(slots.size())) {
    std::vector<TCachedChar*> old(std::max<size_t>(16, slots.size() * 2), nullptr);
    // After the swap slots is the new empty array and old holds the entries. They must be inserted
    // again because their places depend on the mask; used restarts at 0 as each insertion counts
    // itself.
    old.swap(slots);
    used = 0;
    for (TCachedChar* c : old)
      if (c) Insert(c);
  }
  const size_t mask = slots.size() - 1;
  // There is no check for a duplicate code: callers insert only after Find returned null. The mask
  // works because the slot count is a power of two.
  size_t i = Slot(entry->code, mask);
  while (slots[i]) i = (i + 1) & mask;
  slots[i] = entry;
  used++;
}

TVOZADEzarerFontRendererTTF::TCachedSize::~TCachedSize() {
  // Only the tables are deleted here; the glyphs they point to belong to chars.
  for (TGlyphTable* table : tables) delete table;
}

TVOZADEzarerFontRendererTTF::TGlyphTable* TVOZADEzarerFontRendererTTF::TCachedSize::TableFor(
    const TVOZADEzarerFontStyle& style) {
  for (TGlyphTable* table : tables)
    if (table->style.IsEqual(style)) return table;
  // Each table is allocated on its own, so a pointer a caller keeps stays valid when the vector
  // grows.
  auto* table = new TGlyphTable();
  table->style = style;
  tables.push_back(table);
  return table;
}

TVOZADEzarerFontRendererTTF::TCachedChar* TVOZADEzarerFontRendererTTF::GetCachedChar(
    const TVOZADEzarerFontStyle& style, TCachedSize* size, uint16_t code) {
  if (!size) return nullptr;
  return GetCachedChar(size->TableFor(style), size, code);
}

TVOZADEzarerFontRendererTTF::TCachedChar* TVOZADEzarerFontRendererTTF::RenderChar(TGlyphTable* table,
                                                                                TCachedSize* size, uint16_t code) {
  auto* entry = new TCachedChar();
  entry->code = code;
  entry->style = table->style;
  entry->owner = size;
  FT_Face face = size->face;
  bool loadedGlyph = false;
  // A character the face has no glyph for comes from the font manager's fallback font, at
  // the size that font takes for the same requested size, so that it fits the same line.
  // Control characters keep the face's own answer.
  if (face && code >= 0x20 && FT_Get_Char_Index(face, code) == 0 && owner) {
    // The cast gives null for a missing fallback or one of another renderer class. Comparing with
    // this keeps the fallback font from searching itself.
    auto* fallback = dynamic_cast<TVOZADEzarerFontRendererTTF*>(owner->GetFallbackRenderer());
    TCachedSize* other = fallback && fallback != this ? fallback->GetCachedSize(table->style) : nullptr;
    // The index is checked first because FT_Load_Char would otherwise succeed with the fallback's
    // missing-glyph shape. The size is set through fallback, whose record of sizes covers that
    // face.
    if (other && other->face && FT_Get_Char_Index(other->face, code) != 0 &&
        fallback->SetPixelSize(other->face, other->pixelSize) && FT_Load_Char(other->face, code, FT_LOAD_RENDER) == 0) {
      face = other->face;
      loadedGlyph = true;
      entry->fromFallback = true;
    }
  }
  if (!loadedGlyph && face)
    loadedGlyph = SetPixelSize(face, size->pixelSize) && FT_Load_Char(face, code, FT_LOAD_RENDER) == 0;
  if (loadedGlyph) {
    // The slot belongs to the face and the next load overwrites it, so everything needed is copied
    // out before this method returns.
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& coverage = glyph->bitmap;
    entry->rendered = true;
    // FreeType gives these metrics in 1/64 pixel; the division drops the fraction, so an advance
    // of 650 becomes 10.
    entry->width = static_cast<int32_t>(glyph->metrics.width / 64);
    entry->advance = static_cast<int32_t>(glyph->advance.x / 64);
    entry->bitmapLeft = code == u'\t' ? 0 : glyph->bitmap_left;
    entry->bitmapTop = glyph->bitmap_top;
    entry->bitmapWidth = static_cast<int32_t>(coverage.width);
    entry->bitmapRows = static_cast<int32_t>(coverage.rows);
    // The 2 leaves a pixel free on each side: a coverage 13 wide needs 15 and gets 16, one 15 wide
    // needs 17 and gets 32. A blank glyph gets 2 x 2.
    const int32_t w = PowerOfTwo(entry->bitmapWidth + 2);
    const int32_t h = PowerOfTwo(entry->bitmapRows + 2);
    if (entry->bitmap.Create(w, -h, 24)) {
      entry->bitmap.Fill(TColoresIG::F_White);
      for (int32_t row = 0; row < entry->bitmapRows; row++) {
        const unsigned char* src = coverage.buffer + static_cast<ptrdiff_t>(row) * coverage.pitch;
        uint8_t* dst = entry->bitmap.GetRow(1 + row);
        if (!src || !dst) continue;
        for (int32_t col = 0; col < entry->bitmapWidth; col++) {
          uint8_t value;
          // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: column 10 is
          // byte 1, mask 0x20.
          if (coverage.pixel_mode == FT_PIXEL_MODE_MONO)
            value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
          else if (coverage.pixel_mode == FT_PIXEL_MODE_GRAY)
            value = src[col];
          else
            value = 0;
          const uint8_t grey = static_cast<uint8_t>(255 - value);
          uint8_t* px = dst + (1 + col) * 3;
          px[0] = px[1] = px[2] = grey;
        }
      }
      // Conversion comes last because the loop above writes three bytes per pixel.
      entry->grey = entry->bitmap.ConvertDIB_Grises();
    }
  }
  // chars owns the entry and the table only finds it, so both are needed: without the first it
  // would never be freed, without the second it would be rendered again at each request.
  size->chars.Add(entry);
  table->Insert(entry);
  return entry;
}

bool TVOZADEzarerFontRendererTTF::IsRichText(const DString& text) {
  if (text.GetCodepage() == 1200) {
    DUString wide(text.c_str(), -1, 1200);
    return BeginsWithRichTextMarker(wide.c_str(), wide.strlen());
  }
  return !text.IsEmpty() && text[0] == '\\' && text.strncmp(kRichTextMarker, kRichTextMarkerLength) == 0;
}

// ---- text and styles ------------------------------------------------------------------------

TVOZADEzarerFontRendererTTF::TWorkText TVOZADEzarerFontRendererTTF::ToWorkText(const DString& text) const {
  TWorkText work;
  DUString wide;
  ToWide(text, IsRightToLeft(), wide);
  work.text.assign(wide.c_str(), static_cast<size_t>(wide.strlen()));
  work.origin.resize(work.text.size());
  // Positions count UTF-16 units of the decoded copy, not bytes of the caller's text.
  for (size_t i = 0; i < work.origin.size(); i++) work.origin[i] = static_cast<int32_t>(i);
  return work;
}

TVOZADEzarerFontStyle TVOZADEzarerFontRendererTTF::WorkStyle(const TVOZADEzarerFontStyle& style,
                                                             const TWorkText& text) {
  TVOZADEzarerFontStyle work = style;
  // The caller's richText value is overwritten; the marker in the text alone decides.
  work.richText = BeginsWithRichTextMarker(text.text.data(), static_cast<int32_t>(text.text.size()));
  if (work.size > kRichTextMaxFontSize) work.size = kRichTextMaxFontSize;
  return work;
}

// ---- measuring ------------------------------------------------------------------------------

void TVOZADEzarerFontRendererTTF::SnapFontSize(TVOZADEzarerFontStyle&) {}

void TVOZADEzarerFontRendererTTF::MeasureText(TVOZADEzarerTextSize& size, const TVOZADEzarerFontStyle& style,
                                              const DString& text, int32_t maximumWidth, int32_t flags) {
  size = TVOZADEzarerTextSize();
  if (IsBelowMinimumSize(style)) return;
  TWorkText work = ToWorkText(text);
  const TVOZADEzarerFontStyle workStyle = WorkStyle(style, work);
  size = Layout(workStyle, work, flags, maximumWidth, -1, nullptr);
  // Layout works along the line, so maximumWidth limits the text's length even when it is turned.
  // Only the result is exchanged: 100 x 20 becomes 20 x 100.
  if (style.orientation == 90 || style.orientation == -90) std::swap(size.width, size.height);
}

int32_t TVOZADEzarerFontRendererTTF::FitFontSize(const TVOZADEzarerFontStyle& style, const DString& text,
                                                 const TRectIG& rect, int32_t flags, int32_t maximumLines) {
  const TWorkText original = ToWorkText(text);
  TVOZADEzarerFontStyle workStyle = WorkStyle(style, original);
  int32_t width = rect.Width();
  int32_t height = rect.Height();
  if (style.orientation == 90 || style.orientation == -90) std::swap(width, height);
  int32_t s = kLastProbeSize;
  // g is the size tried before s. If sizes up to 100 fit, the search tries 300, 150, 75, 112, 56,
  // 84 and so on.
  int32_t g = 0;
  bool first = true;
  // The search as designed need not settle for every text; past this many layouts the
  // largest size seen to fit is the answer.
  constexpr int32_t kMaxSteps = 200;
  int32_t bestFit = -1;
  for (int32_t step = 0; step < kMaxSteps; step++) {
    // The step has shrunk to nothing: a fit one away from the previous size moves by 1 / 2 = 0.
    if (s == g) return s;
    workStyle.size = s;
    // Layout changes its text, so each size starts from a fresh copy; otherwise breaks made for
    // one size would remain at the next.
    TWorkText work = original;
    const TVOZADEzarerTextSize laid = Layout(workStyle, work, flags, width, maximumLines, nullptr);
    // The width may be exceeded by one pixel, the height not at all.
    if (laid.width > width + 1 || laid.height > height) {
      g = s;
      // When nothing fits, halving runs down to 0, and 0 is returned.
      s = s / 2;
    } else {
      if (first) return s;
      bestFit = std::max(bestFit, s);
      const int32_t m = s + std::abs(s - g) / 2;
      g = s;
      s = m;
    }
    first = false;
  }
  return bestFit >= 0 ? bestFit : s;
}

int32_t TVOZADEzarerFontRendererTTF::GetTextHeight(const TVOZADEzarerFontStyle& style, const DString& text,
                                                   int32_t lineCount, int32_t width) {
  TWorkText work = ToWorkText(text);
  const TVOZADEzarerFontStyle workStyle = WorkStyle(style, work);
  TLineLists lists;
  const TVOZADEzarerTextSize laid = Layout(workStyle, work, kTextWordBreak, width, -1, &lists);
  if (lineCount < 0) return laid.height;
  int64_t total = 0;
  // A lineCount beyond the number of lines adds up all of them; 0 gives 0.
  for (size_t i = 0; i < lists.heights.size() && static_cast<int64_t>(i) < lineCount; i++) total += lists.heights[i];
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t TVOZADEzarerFontRendererTTF::GetMemoryUsage() {
  int64_t total = 224;
  for (VectorP<TCachedSize>* sizes : {&sizesRegular, &sizesBold, &sizesItalic, &sizesBoldItalic})
    for (int32_t i = 0; i < sizes->Count(); i++) {
      TCachedSize* size = sizes->Get(i);
      total += 60;
      // One size with two glyphs counts 224 + 60 + 360 = 644 plus the two bitmaps. The font file
      // buffers are not added.
      for (int32_t k = 0; k < size->chars.Count(); k++) total += 180 + size->chars.Get(k)->bitmap.GetMemorySize();
    }
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

TDibIG* TVOZADEzarerFontRendererTTF::GetGlyphBitmap(uint32_t code, int32_t size, TRectIG& rect, int32_t& advance,
                                                    int32_t& top) {
  // The cache key has 16 bits; without this test 0x10041 would be cut to 0x41 and give another
  // character's glyph.
  if (!loaded || code > 0xFFFF) return nullptr;
  TVOZADEzarerFontStyle style;
  style.size = std::min(size, kRichTextMaxFontSize);
  style.bold = false;
  style.italic = false;
  TCachedSize* cached = GetCachedSize(style);
  TCachedChar* glyph = GetCachedChar(style, cached, static_cast<uint16_t>(code));
  if (!glyph) return nullptr;
  // The rectangle leaves out the white margin: a 13 x 10 coverage gives (1, 1, 14, 11). A glyph
  // that could not be loaded gives an empty rectangle, not a null result.
  rect = TRectIG(1, 1, glyph->bitmapWidth + 1, glyph->bitmapRows + 1);
  advance = glyph->advance;
  // Distance from the ascender line down to the first coverage row: ascender 18 and bitmapTop 13
  // give 5. It is negative for a glyph that rises above the ascender.
  top = cached->ascender - glyph->bitmapTop;
  return &glyph->bitmap;
}
