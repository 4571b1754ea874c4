// TVOZADEzarerFontRendererTTF: line layout (wrap, ellipsis, tabs, kerning pairs, images,
// right-to-left) and drawing, with the rich-text markup of RichText.h.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "skin/Configuration.h"
#include "text/FontRendererTTF.h"
#include "IDC.h"
#include "text/LineBreaks.h"
#include "text/RichText.h"
#include "Services.h"
#include "SysUtils.h"

namespace {

using TTF = TVOZADEzarerFontRendererTTF;

// Inserted by wrapping: a line break that is not a paragraph end.
constexpr char16_t kSoftBreak = 0x03;

// Linear search through two-character strings. The bytes are widened as unsigned, so they compare
// correctly with UTF-16 units.
bool PairIn(const char* const* pairs, size_t count, char16_t a, char16_t b) {
  for (size_t i = 0; i < count; i++)
    if (a == static_cast<unsigned char>(pairs[i][0]) && b == static_cast<unsigned char>(pairs[i][1])) return true;
  return false;
}

// The small built-in pair kerning: -1, +1 or 0 pixels.
int32_t Kerning(bool bold, char16_t previous, char16_t current) {
  static const char* const kBoldTighter[] = {"ca", "do", "ok"};
  static const char* const kBoldWider[] = {"ma", "me", "mo", "ra", "re", "rd", "rc", "ca", "Se", "Ca"};
  static const char* const kTighter[] = {"vo", "so"};
  static const char* const kWider[] = {"es", "os", "eg", "rs", "od", "ac", "ed", "oc", "ec",
                                       "ad", "rc", "as", "23", "73", "rd", "og", "pd", "PS"};
  // Every pair begins with one of these characters: the rest are answered at once.
  constexpr uint64_t kFirstLow = (1ull << '2') | (1ull << '7');
  // A pair added to the tables with a new first character needs its bit in these masks too;
  // without it the test below answers 0 before the tables are searched.
  constexpr uint64_t kFirstHigh = (1ull << ('C' - 64)) | (1ull << ('P' - 64)) | (1ull << ('S' - 64)) |
                                  (1ull << ('a' - 64)) | (1ull << ('c' - 64)) | (1ull << ('d' - 64)) |
                                  (1ull << ('e' - 64)) | (1ull << ('m' - 64)) | (1ull << ('o' - 64)) |
                                  (1ull << ('p' - 64)) | (1ull << ('r' - 64)) | (1ull << ('s' - 64)) |
                                  (1ull << ('v' - 64));
  // 0 means that no glyph precedes on the line. Characters from 128 up have no bit in the two
  // masks and must leave here.
  if (previous == 0 || previous >= 128) return 0;
  // The low six bits pick the bit inside the mask: 'e' is 101, so the high mask is shifted by 101
  // & 63 = 37, the same as 'e' - 64.
  if (!(((previous < 64 ? kFirstLow : kFirstHigh) >> (previous & 63)) & 1)) return 0;
  int32_t k = 0;
  if (bold) {
    // The two tests are independent, so a pair found in both lists, as bold "ca" is, gives -1 + 1
    // = 0.
    if (PairIn(kBoldTighter, std::size(kBoldTighter), previous, current)) k -= 1;
    if (PairIn(kBoldWider, std::size(kBoldWider), previous, current)) k += 1;
  } else {
    if (PairIn(kTighter, std::size(kTighter), previous, current)) k -= 1;
    if (PairIn(kWider, std::size(kWider), previous, current)) k += 1;
  }
  return k;
}

// ---- Arabic shaping of right-to-left text -----------------------------------------------------

bool IsDualJoining(char16_t c) {
  // Letters that connect on both sides. As the previous neighbour, only one of these reaches over
  // to the current letter. The order of the list does not matter.
  static const char16_t kDual[] = {0x062C, 0x062D, 0x062E, 0x0647, 0x0639, 0x063A, 0x0641, 0x0642,
                                   0x062B, 0x0635, 0x0636, 0x0637, 0x0643, 0x0645, 0x0646, 0x062A,
                                   0x0644, 0x0628, 0x064A, 0x0633, 0x0634, 0x0638};
  return std::find(std::begin(kDual), std::end(kDual), c) != std::end(kDual);
}

bool IsRightJoining(char16_t c) {
  // Letters that connect only to the one before them. FormsOf also uses this list to decide how
  // many code points a letter takes, so adding or removing an entry shifts the forms of the
  // letters after it in the table.
  static const char16_t kRight[] = {0x0627, 0x0623, 0x0625, 0x0622, 0x062F, 0x0630,
                                    0x0631, 0x0632, 0x0648, 0x0624, 0x0629, 0x0649};
  return std::find(std::begin(kRight), std::end(kRight), c) != std::end(kRight);
}

struct ArabicForms {
  char16_t isolated = 0, final = 0, initial = 0, medial = 0;
};

// The presentation forms of the 36 letters U+0621-U+063A and U+0641-U+064A. The Arabic
// Presentation Forms-B block lists them in the letters' order from U+FE80: hamza with one
// form, the letters that join only to the preceding letter with two (isolated, final; they
// use the isolated form when initial and the final form when medial), the others with four
// (isolated, final, initial, medial).
bool FormsOf(char16_t letter, ArabicForms& forms) {
  // 42 slots for 36 letters: the six of the gap U+063B-U+0640 are never filled and are refused
  // below.
  static ArabicForms table[0x64B - 0x621];
  static bool built = false;
  if (!built) {
    // Runs on without gaps through the block: U+0621 takes U+FE80, U+0622 takes U+FE81 and U+FE82,
    // and U+0626, the first with four forms, takes U+FE89 to U+FE8C.
    char16_t next = 0xFE80;
    for (char16_t c = 0x0621; c <= 0x064A; c++) {
      if (c > 0x063A && c < 0x0641) continue;
      ArabicForms& f = table[c - 0x0621];
      const bool twoForms = IsRightJoining(c);
      if (c == 0x0621) {
        f.isolated = f.final = f.initial = f.medial = next++;
      } else if (twoForms) {
        f.isolated = f.initial = next++;
        f.final = f.medial = next++;
      } else {
        f.isolated = next++;
        f.final = next++;
        f.initial = next++;
        f.medial = next++;
      }
    }
    built = true;
  }
  if (letter < 0x0621 || letter > 0x064A || (letter > 0x063A && letter < 0x0641)) return false;
  forms = table[letter - 0x0621];
  return true;
}

// Contextual forms from the neighbours before shaping; lam followed by alef at the start of a
// joined run becomes the lam-alef ligature. The length is kept (spaces fill the end).
void ShapeRightToLeft(TTF::TWorkText& work) {
  // The neighbours are read from this copy, because the joining tests know only the base letters
  // and would not recognise a form already shaped.
  const std::u16string in = work.text;
  const std::vector<int32_t> origin = work.origin;
  const size_t n = in.size();
  std::u16string out;
  std::vector<int32_t> outOrigin;
  out.reserve(n);
  outOrigin.reserve(n);
  for (size_t i = 0; i < n; i++) {
    const char16_t c = in[i];
    ArabicForms forms;
    if (!FormsOf(c, forms)) {
      out.push_back(c);
      outOrigin.push_back(origin[i]);
      continue;
    }
    // 0 stands for a missing neighbour at either end; it joins with nothing.
    const char16_t p = i > 0 ? in[i - 1] : 0;
    const char16_t q = i + 1 < n ? in[i + 1] : 0;
    // The test is not symmetric: the letter before must join on both sides to reach this one,
    // while the letter after may be of either joining kind.
    const bool previousJoins = IsDualJoining(p);
    const bool nextJoins = IsDualJoining(q) || IsRightJoining(q);
    char16_t shaped;
    if (previousJoins && nextJoins) {
      shaped = forms.medial;
    } else if (previousJoins) {
      shaped = forms.final;
    } else if (nextJoins) {
      // One glyph stands for both letters and keeps the lam's origin. The extra step of i passes
      // over the alef, which leaves the output one unit shorter until it is padded below.
      if (c == 0x0644 && q == 0x0627) {
        out.push_back(0xFEFB);
        outOrigin.push_back(origin[i]);
        i++;
        continue;
      }
      shaped = forms.initial;
    } else {
      shaped = forms.isolated;
    }
    out.push_back(shaped);
    outOrigin.push_back(origin[i]);
  }
  // The padding points one past the last source position, that is, to the end of the text.
  const int32_t end = origin.empty() ? 0 : origin.back() + 1;
  // Five units with one ligature shape to four, so one space is added.
  while (out.size() < n) {
    out.push_back(u' ');
    outOrigin.push_back(end);
  }
  work.text.swap(out);
  work.origin.swap(outOrigin);
}

// Reverses the half-open range [from, to) in both arrays together, so that origin[k] still names
// the source position of text[k].
void ReverseRange(TTF::TWorkText& work, size_t from, size_t to) {
  std::reverse(work.text.begin() + static_cast<ptrdiff_t>(from), work.text.begin() + static_cast<ptrdiff_t>(to));
  std::reverse(work.origin.begin() + static_cast<ptrdiff_t>(from), work.origin.begin() + static_cast<ptrdiff_t>(to));
}

// A line in right-to-left display order (its left-to-right runs read as written).
void TextLayoutTTFReverseLine(TTF::TWorkText& work, size_t from, size_t to) {
  // Two breaks in a row, or a break at the very end, give an empty range, where there may be no
  // element whose address could be taken.
  if (to <= from) return;
  TVOZADEzarerFontManager::TFontRenderer::RightToLeftLine(&work.text[from], &work.origin[from], to - from);
}

// Right-to-left display order: every line reversed in place when there are several, else
// the whole text.
void TextLayoutTTFReverseLines(TTF::TWorkText& work, bool multiLine) {
  if (!multiLine) {
    TextLayoutTTFReverseLine(work, 0, work.text.size());
    return;
  }
  size_t start = 0;
  // The step at i == size closes the last line, which has no break after it. The breaks themselves
  // stay where they are: "ab\ncd" is handled as the ranges 0-2 and 3-5.
  for (size_t i = 0; i <= work.text.size(); i++)
    if (i == work.text.size() || work.text[i] == u'\n' || work.text[i] == kSoftBreak) {
      TextLayoutTTFReverseLine(work, start, i);
      start = i + 1;
    }
}

// Hebrew runs of a left-to-right text, reversed for display (the positions follow).
void Hebrewize(TTF::TWorkText& work) {
  bool any = false;
  for (char16_t c : work.text)
    if (c >= 0x0590 && c <= 0x05FF) any = true;
  if (!any) return;
  // The same runs as DUString::HebrewizeTextWhenLeftToRight, applied to text and positions.
  const size_t n = work.text.size();
  size_t i = 0;
  while (i < n) {
    if (!(work.text[i] >= 0x0590 && work.text[i] <= 0x05FF)) {
      i++;
      continue;
    }
    // end stays just past the last Hebrew character seen. Spaces between Hebrew words are reversed
    // with the run, but trailing ones are not: two letters, a space, a letter, a space and "a"
    // give a run of four units.
    size_t end = i + 1;
    for (size_t j = i + 1; j < n; j++) {
      if (work.text[j] >= 0x0590 && work.text[j] <= 0x05FF)
        end = j + 1;
      else if (work.text[j] != u' ')
        break;
    }
    ReverseRange(work, i, end);
    i = end;
  }
}

float SkinScale(const TVOZADEzarerConfiguration* settings) {
  // A missing configuration or a scale that is not positive counts as 1.
  return settings && settings->skinScale > 0 ? settings->skinScale : 1.0f;
}

// Changes only the running style. A size reset goes back to styleSize, the size the text began
// with, not to the size before the last code.
void ApplyStyleCode(const TRichCode& code, TVOZADEzarerFontStyle& running, int32_t styleSize) {
  switch (code.kind) {
    case TRichCodeKind::Bold: running.bold = true; break;
    case TRichCodeKind::BoldOff: running.bold = false; break;
    case TRichCodeKind::Italic: running.italic = true; break;
    case TRichCodeKind::ItalicOff: running.italic = false; break;
    case TRichCodeKind::Underline: running.underline = true; break;
    case TRichCodeKind::UnderlineOff: running.underline = false; break;
    case TRichCodeKind::FontSize:
    case TRichCodeKind::FontSizeReset: running.size = ApplyRichFontSize(code, running.size, styleSize); break;
    default: break;
  }
}

// Must accept the same kinds that ApplyStyleCode handles: the layout and the drawing call it only
// for these, and fetch the cached size and glyph table again afterwards.
bool IsStyleCode(TRichCodeKind kind) {
  switch (kind) {
    case TRichCodeKind::Bold:
    case TRichCodeKind::BoldOff:
    case TRichCodeKind::Italic:
    case TRichCodeKind::ItalicOff:
    case TRichCodeKind::Underline:
    case TRichCodeKind::UnderlineOff:
    case TRichCodeKind::FontSize:
    case TRichCodeKind::FontSizeReset:
      return true;
    default:
      return false;
  }
}

// An image of a rich text sized for the room left on the line (0 or less: any room).
struct PlacedImage {
  // Borrowed from the font manager's lookup; nothing here releases it.
  TDibIG* bitmap = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

bool PlaceImage(const TVOZADEzarerFontManager* manager, const TRichCode& code, int32_t room, PlacedImage& image) {
  // Cleared first, so a false return leaves no bitmap and no size. The callers then skip the code
  // without moving the pen.
  image = PlacedImage();
  if (!manager || code.imageName.empty()) return false;
  TDibIG* bitmap = manager->FindBitmap(code.imageName.c_str());
  if (!bitmap || !bitmap->IsValid()) return false;
  int64_t w = code.imageWidth > 0 ? code.imageWidth : bitmap->GetWidth();
  int64_t h = code.imageHeight > 0 ? code.imageHeight : bitmap->GetAbsHeight();
  // Capped before scaling, which keeps the product h * room well inside 64 bits.
  w = std::min<int64_t>(w, kRichTextMaxFontSize);
  h = std::min<int64_t>(h, kRichTextMaxFontSize);
  // Shrinks in proportion and never enlarges: 200 by 100 with 50 pixels of room becomes 50 by 25.
  // The height is computed first because it needs the old width.
  if (room > 0 && w > room) {
    h = h * room / w;
    w = room;
  }
  image.bitmap = bitmap;
  image.width = static_cast<int32_t>(w);
  image.height = static_cast<int32_t>(h);
  return true;
}

// A floating image's margin on the left of the lines beside it.
struct FloatMargin {
  bool active = false;
  int32_t margin = 0;  // x at which lines beside it start
  int32_t bottom = 0;  // y below which it is released
};

// The floating-image rule at a line end: y (the new line's top) may jump below the image;
// returns the x the new line starts at.
int32_t FloatRuleAtLineEnd(FloatMargin& floating, int32_t& y, int32_t maximumWidth, float scale) {
  // Layout and DrawText both call this at their line breaks, with y counted from the text's top,
  // so that measured and drawn lines start at the same place.
  if (!floating.active) return 0;
  if (y >= floating.bottom) {
    floating.active = false;
    return 0;
  }
  // With scale 1, a margin of 120 and a limit of 200 leave 80 pixels, so the line starts at 120. A
  // limit of 150 leaves 30, less than the 50 required, so the line moves below the image. Without
  // a limit there is always room.
  if (maximumWidth <= 0 || maximumWidth - floating.margin >= static_cast<int32_t>(50 * scale)) return floating.margin;
  y = floating.bottom;
  floating.active = false;
  return 0;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TVOZADEzarerTextSize TVOZADEzarerFontRendererTTF::Layout(const TVOZADEzarerFontStyle& style, TWorkText& work,
                                                          int32_t flags, int32_t maximumWidth, int32_t maximumLines,
                                                          TLineLists* lists) {
  TVOZADEzarerTextSize result;
  // Cleared before anything can fail: DrawText takes an empty widths list as a failed layout.
  if (lists) lists->Clear();
  TCachedSize* size = GetCachedSize(style);
  if (!size) return result;
  TGlyphTable* table = size->TableFor(style);
  const bool rightToLeft = IsRightToLeft(style);
  // 1. Shaping or Hebrew runs.
  if (rightToLeft)
    ShapeRightToLeft(work);
  else
    Hebrewize(work);

  const bool wordBreak = (flags & kTextWordBreak) != 0;
  const bool ellipsis = (flags & kTextWordEllipsis) != 0;
  const float scale = SkinScale(Settings());
  // 0 stands for no limit; the tests below rely on maxW > 0 before they compare.
  const int32_t maxW = maximumWidth > 0 ? maximumWidth : 0;
  std::u16string& text = work.text;

  // The style as changed by the codes passed so far. style itself stays the base for resets.
  TVOZADEzarerFontStyle running = style;
  int64_t x = 0;
  int64_t y = 0;
  int32_t lineH = size->lineHeight;
  int32_t lineDesc = size->descender;
  bool lineStart = true;
  int32_t spaces = 0;
  int32_t linesDone = 0;
  char16_t previous = 0;
  int64_t resultW = 0;
  FloatMargin floating;
  // The last break character of the line.
  struct Break {
    // -1 means that the line has no break character yet. The other fields are the line's state at
    // that character, so that the line can be closed there later, without the heights of larger
    // glyphs that follow and move to the next line.
    int32_t pos = -1;
    int64_t penBefore = 0;
    int64_t penAfter = 0;
    int32_t glyphWidth = 0;
    int32_t lineH = 0;
    int32_t lineDesc = 0;
    int32_t spaces = 0;
  } brk;
  // The last six glyphs of the line, for the ellipsis.
  struct Recent {
    // pos is the index in the working text and width the ink width of the glyph.
    int32_t pos;
    int32_t width;
  };
  std::vector<Recent> recent;

  // The five lists grow together, one entry for each line, because DrawText reads them with one
  // line index. linesDone advances even when the caller wants no lists.
  auto appendLine = [&](int64_t width, int32_t lineSpaces, bool paragraphEnd, int32_t height, int32_t descent) {
    if (lists) {
      lists->widths.push_back(static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)));
      lists->spaces.push_back(lineSpaces);
      lists->paragraphEnds.push_back(paragraphEnd);
      lists->heights.push_back(height);
      lists->descents.push_back(descent);
    }
    linesDone++;
  };
  // Call it only after y has been moved past the finished line: the floating-image rule judges the
  // new line's top and may push it further down.
  auto startLine = [&]() {
    int32_t yy = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
    x = FloatRuleAtLineEnd(floating, yy, maxW, scale);
    y = yy;
    lineH = size->lineHeight;
    lineDesc = size->descender;
    lineStart = true;
    spaces = 0;
    previous = 0;
    brk = Break();
    recent.clear();
  };

  // Each wrap sends the walk back to lay out the tail again. The limit, three visits for each unit
  // of the text before breaks are inserted, guarantees that the loop ends; once it is reached, the
  // line in progress is closed as the last one.
  const int64_t visitLimit = 3 * static_cast<int64_t>(text.size());
  int64_t visits = 0;
  bool ended = false;
  size_t i = 0;
  while (i < text.size() && !ended) {
    if (++visits > visitLimit) break;
    char16_t c = text[i];
    size_t next = i + 1;
    if (style.richText && c == u'\\') {
      TRichCode code;
      if (ParseRichCode(text.data(), static_cast<int32_t>(text.size()), static_cast<int32_t>(i), code)) {
        next = i + static_cast<size_t>(code.length);
        if (IsStyleCode(code.kind)) {
          ApplyStyleCode(code, running, style.size);
          // The size and the glyph table belong to the running style, so both are fetched again
          // before the next glyph.
          size = GetCachedSize(running);
          table = size->TableFor(running);
          i = next;
          continue;
        }
        if (code.kind == TRichCodeKind::Image) {
          PlacedImage image;
          // 0 tells PlaceImage that any width will do. With a limit and the pen at or past it, the
          // image is left out altogether.
          const int64_t room = maxW > 0 ? maxW - x : 0;
          if ((maxW <= 0 || room > 0) && PlaceImage(owner, code, static_cast<int32_t>(room), image)) {
            if (code.imageFloatLeft) {
              floating.active = true;
              // An image 64 wide and 48 high at x 0, y 20, with the default spacing, gives margin
              // 0 + 64 + 10 = 74 and bottom 20 + 48 + 5 = 73.
              floating.margin = static_cast<int32_t>(x) + image.width + code.imageHSpace;
              floating.bottom = static_cast<int32_t>(y) + image.height + code.imageVSpace;
              x = floating.margin;
              if (wordBreak && maxW > 0 && maxW - floating.margin < static_cast<int32_t>(50 * scale)) {
                // Too little room beside it: the text continues below the image.
                text.insert(next, 1, kSoftBreak);
                // The inserted break takes the source position of the unit it now precedes, or one
                // past the last at the text's end. Text and origin must keep the same length.
                work.origin.insert(work.origin.begin() + static_cast<ptrdiff_t>(next),
                                   next < work.origin.size() ? work.origin[next] : work.origin.back() + 1);
              }
            } else {
              x += image.width;
              // An image in the line raises the line's height but leaves its descent alone.
              lineH = std::max(lineH, image.height);
            }
            // An image counts as the start of the line's content, so the glyph after it keeps its
            // left bearing.
            lineStart = false;
            resultW = std::max(resultW, x);
          }
          i = next;
          continue;
        }
        // Colours, highlights, alignment and unknown codes take no room, so the layout passes over
        // them.
        if (code.kind != TRichCodeKind::Character) {
          i = next;
          continue;
        }
        // From here the character is treated as if it stood in the text, while next already points
        // past its whole code.
        c = code.character;
      }
    }
    // Skipping the carriage return makes "\r\n" a single break.
    if (c == u'\r' || c == 0) {
      i = next;
      continue;
    }
    if (c == u'\n' || c == kSoftBreak) {
      // Without word wrap a break has no width and starts no line, so the text runs on in one
      // line.
      if (wordBreak) {
        appendLine(x, spaces, c == u'\n', lineH, lineDesc);
        y += lineH;
        startLine();
      }
      i = next;
      continue;
    }
    // A glyph.
    TCachedChar* glyph = GetCachedChar(table, size, c);
    // Taken before kerning: this is the line's width if the break has to go before this glyph.
    const int64_t penBefore = x;
    x += Kerning(running.bold, previous, c);
    int64_t newX;
    if (c == u'\t') {
      TCachedChar* a = GetCachedChar(table, size, u'a');
      const int64_t tab = 4 * static_cast<int64_t>(a->bitmapWidth);
      // Goes to the next multiple of four 'a' widths. With an 'a' 7 wide the stops are 28 apart,
      // so x 30 goes to 56, and x 28 also goes to 56.
      newX = tab > 0 ? (x / tab + 1) * tab : x;
    } else {
      // A glyph that could not be rendered takes half the requested size, the width of the crossed
      // box that DrawText puts there. A border adds a pixel on each side.
      const int32_t advance = glyph->rendered ? glyph->advance : size->requestedSize / 2;
      newX = x + advance + (running.bordered ? 2 : 0);
    }
    const bool firstOfLine = lineStart;
    if (lineStart) {
      // Removes the first glyph's left bearing, so that its ink and not its origin starts the
      // line. Both pen values shift, which keeps the advance.
      x -= glyph->bitmapLeft;
      newX -= glyph->bitmapLeft;
    }
    if (maxW > 0 && newX > maxW) {
      // With a maximum of 3, breaks are allowed while 0 or 1 lines are done; with 2 done, the line
      // in progress is the last allowed.
      const bool linesLeft = maximumLines <= 0 || linesDone < maximumLines - 1;
      const bool lastAllowed = maximumLines > 0 && linesDone >= maximumLines - 1;
      // A first glyph with no break character before it is never wrapped. One wider than the limit
      // would otherwise move from line to line without end.
      if (wordBreak && linesLeft && (brk.pos >= 0 || !firstOfLine)) {
        if (brk.pos >= 0) {
          // Break at the last break character; what follows it is laid out again.
          int64_t width;
          size_t resume;
          // A space is overwritten by the break, so the text keeps its length. A mark such as '-'
          // has to stay visible at the line's end, so a soft break is inserted after it.
          if (text[static_cast<size_t>(brk.pos)] == u' ') {
            width = brk.penBefore - brk.glyphWidth;
            text[static_cast<size_t>(brk.pos)] = u'\n';
            resume = static_cast<size_t>(brk.pos) + 1;
          } else {
            width = brk.penAfter;
            const size_t at = static_cast<size_t>(brk.pos) + 1;
            text.insert(at, 1, kSoftBreak);
            work.origin.insert(work.origin.begin() + static_cast<ptrdiff_t>(at),
                               at < work.origin.size() ? work.origin[at] : work.origin.back() + 1);
            resume = at + 1;
          }
          // The count includes the space that became the break: in "one two three", broken at the
          // second space, brk.spaces is 2 and one space is left to stretch.
          appendLine(width, std::max(0, brk.spaces - 1), false, brk.lineH, brk.lineDesc);
          y += brk.lineH;
          startLine();
          // The units after the break are visited again, now measured from the new line's start.
          i = resume;
        } else {
          // No break character on the line: break before this glyph.
          appendLine(penBefore, std::max(0, spaces - 1), false, lineH, lineDesc);
          y += lineH;
          // An overflowing space turns into the break itself. Before another glyph a soft break is
          // inserted, and i + 1 is then that same glyph, now first on its line.
          if (c == u' ' && text[i] == u' ') {
            text[i] = u'\n';
            i = i + 1;
          } else {
            text.insert(i, 1, kSoftBreak);
            // The soft break shares the source position of the glyph it precedes.
            work.origin.insert(work.origin.begin() + static_cast<ptrdiff_t>(i), work.origin[i]);
            i = i + 1;
          }
          startLine();
        }
        continue;
      }
      // The ellipsis looks at the ink, not the advance: a glyph that passes the limit only with
      // its trailing space is still kept.
      const int64_t ink = x + glyph->width;
      const bool noBreakRule = brk.pos < 0 && x + 5 > static_cast<int64_t>(text.size());
      if (ink > maxW && ellipsis &&
          ((maximumLines <= 0 && (brk.pos >= 0 || noBreakRule)) || (lastAllowed && wordBreak))) {
        // The ellipsis: "..." replaces the overflowing glyph and as few glyphs before it as
        // make room; what follows becomes blank.
        TCachedChar* dot = GetCachedChar(table, size, u'.');
        // The first dot's left bearing is not counted: an advance of 4 and a bearing of 1 give 11.
        const int64_t dotsWidth = 3 * static_cast<int64_t>(dot->advance) - dot->bitmapLeft;
        const int64_t base = style.paddingEllipsis + dotsWidth + x;
        size_t k = 0;
        int64_t removed = 0;
        bool found = false;
        // Tries dropping no glyph, then the latest one, then the latest two, up to the six
        // remembered. With base 108, a limit of 100 and latest widths 6 and 5, the sums are 108,
        // 102 and 97, so two glyphs go.
        for (size_t kk = 0; kk <= recent.size(); kk++) {
          int64_t sum = 0;
          for (size_t r = 0; r < kk; r++) sum += recent[recent.size() - 1 - r].width;
          if (base - sum < maxW) {
            k = kk;
            removed = sum;
            found = true;
            break;
          }
        }
        // When even that leaves too little room, the dots start at the overflowing glyph.
        if (!found) {
          k = 0;
          removed = 0;
        }
        // The dots begin at the earliest glyph dropped.
        const size_t start = k == 0 ? i : static_cast<size_t>(recent[recent.size() - k].pos);
        // Near the end there may be fewer than three units to overwrite, so the text grows, and
        // the positions grow with it.
        while (text.size() < start + 3) {
          text.push_back(u' ');
          work.origin.push_back(work.origin.empty() ? 0 : work.origin.back() + 1);
        }
        for (size_t d = 0; d < 3; d++) text[start + d] = u'.';
        // A right-to-left text is reversed afterwards, which would bring trailing spaces ahead of
        // the words, where they would take room. Line breaks have no width.
        for (size_t r = start + 3; r < text.size(); r++) text[r] = rightToLeft ? u'\n' : u' ';
        // A left-to-right line reports the full limit as its width; a right-to-left one reports
        // the room that its text and dots take, without the padding.
        x = rightToLeft ? base - removed - style.paddingEllipsis : maxW;
        resultW = std::max(resultW, x);
        ended = true;
        break;
      }
    }
    // The glyph is added.
    x = newX;
    resultW = std::max(resultW, x);
    lineStart = false;
    previous = c;
    lineH = std::max(lineH, size->lineHeight);
    // min, because descenders are negative below the baseline and the deepest one counts.
    lineDesc = std::min(lineDesc, size->descender);
    if (c == u' ') spaces++;
    recent.push_back({static_cast<int32_t>(i), glyph->width});
    // Six are enough for the search above, which never looks further back.
    if (recent.size() > 6) recent.erase(recent.begin());
    // Looks at the raw next unit. In a rich text that may be the backslash of a code, which does
    // not close a word and so permits the break.
    if ((wordBreak || ellipsis) && VOZADEzarerMayBreakAfter(c, next < text.size() ? text[next] : u'\0')) {
      // Recorded after the glyph was added, so penAfter, the heights and the space count include
      // it.
      brk.pos = static_cast<int32_t>(i);
      brk.penBefore = penBefore;
      brk.penAfter = x;
      brk.glyphWidth = glyph->width;
      brk.lineH = lineH;
      brk.lineDesc = lineDesc;
      brk.spaces = spaces;
    }
    i = next;
  }
  // 4. The last line.
  int32_t lastH = (flags & kTextLastLineFullHeight) ? size->pixelSize : lineH;
  if (!style.richText && brk.pos >= 0 && !(flags & kTextLastLineFullHeight)) lastH = brk.lineH;
  // Closes the line in progress, so a successful layout has at least one line, and DrawText can
  // read heights[0]. Marked as a paragraph end, it is never stretched by justification.
  appendLine(x, spaces, true, lastH, lineDesc);
  int64_t height = y + lastH;
  // A floating image that hangs below the last line still counts in the height.
  if (floating.active && floating.bottom > height) height = floating.bottom;
  // Removing the first glyph's bearing can take the pen below 0, so the width is held at 0.
  result.width = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(resultW, 0), INT32_MAX));
  result.height = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
  // 5. Right-to-left display order.
  if (rightToLeft) TextLayoutTTFReverseLines(work, linesDone > 1);
  return result;
}

// ---- drawing --------------------------------------------------------------------------------

// Draws a laid-out text: rectangles and glyph masks are given in the coordinates of the
// (possibly turned) layout rectangle and mapped onto the screen for the orientation.
class TTextDrawerTTF {
 public:
  TTextDrawerTTF(IDC* idc, const TRectIG& screen, int32_t orientation)
      : idc_(idc), screen_(screen), orientation_(orientation) {}

  // The layout rectangle: the screen rectangle itself, or turned about its centre.
  TRectIG LayoutRect() const {
    // The sides change places: a screen rectangle 40 wide and 200 high gives a layout 200 wide and
    // 40 high, starting at (0, 0).
    if (orientation_ == 90 || orientation_ == -90) return TRectIG(0, 0, screen_.Height(), screen_.Width());
    return screen_;
  }

  TRectIG Map(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    // At 90 the text runs down the screen and the layout's top lies at the right edge. On a screen
    // rectangle (0, 0, 40, 200), the layout rectangle (10, 5, 30, 15) maps to (25, 10, 35, 30).
    if (orientation_ == 90) return TRectIG(screen_.right - bottom, screen_.top + left, screen_.right - top, screen_.top + right);
    // At -90 the text runs upwards and the layout's top lies at the left edge: the same rectangle
    // maps to (5, 170, 15, 190).
    if (orientation_ == -90)
      return TRectIG(screen_.left + top, screen_.bottom - right, screen_.left + bottom, screen_.bottom - left);
    return TRectIG(left, top, right, bottom);
  }

  void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorIG colour) {
    if (right <= left || bottom <= top) return;
    idc_->SetBrush(colour);
    idc_->Rectangle(Map(left, top, right, bottom));
  }

  // The glyph's coverage at (x, y) (its top-left ink pixel) in colour.
  void Glyph(const TTF::TCachedChar& glyph, int32_t x, int32_t y, TColorIG colour) {
    // Glyphs without ink, such as a space, draw nothing.
    if (!glyph.bitmap.IsValid() || glyph.bitmapWidth <= 0 || glyph.bitmapRows <= 0) return;
    TAdvStetchDIBitsData data;
    data.mode = ADV_STRETCH_MASK;
    data.maskColor = colour;
    data.opacity = 255;
    const int32_t w = glyph.bitmapWidth;
    const int32_t h = glyph.bitmapRows;
    if (orientation_ != 90 && orientation_ != -90) {
      // The source starts at (1, 1) because the mask has a margin of one pixel around the ink.
      idc_->StretchDIBits_Adv(TRectIG(x, y, x + w, y + h), TRectIG(1, 1, w + 1, h + 1), &glyph.bitmap, data);
      return;
    }
    // A turned copy of the mask, without the margin.
    TDibIG turned;
    if (!turned.Create(h, -w, 8)) return;
    turned.Fill(TColoresIG::F_White);
    for (int32_t ty = 0; ty < w; ty++) {
      uint8_t* row = turned.GetRow(ty);
      for (int32_t tx = 0; tx < h; tx++) {
        // For 90 the first pixel of the turned mask comes from the glyph's bottom left corner, for
        // -90 from its top right one. This must agree with the direction that Map uses.
        const int32_t column = orientation_ == 90 ? ty : w - 1 - ty;
        const int32_t line = orientation_ == 90 ? h - 1 - tx : tx;
        row[tx] = glyph.bitmap.GetPixel(1 + column, 1 + line).GetR();
      }
    }
    idc_->StretchDIBits_Adv(Map(x, y, x + w, y + h), TRectIG(0, 0, h, w), &turned, data);
  }

  // The crossed box of a glyph that could not be rendered.
  void CrossedBox(int32_t left, int32_t top, int32_t right, int32_t bottom, TColorIG colour) {
    // The cross is drawn on the mapped rectangle, since it looks the same after a quarter turn.
    const TRectIG r = Map(left, top, right, bottom);
    idc_->SetPen(colour, 1);
    idc_->Rectangle_Vacio(r.left, r.top, r.right, r.bottom);
    idc_->Line(r.left, r.top, r.right, r.bottom);
    idc_->Line(r.left, r.bottom, r.right, r.top);
  }

  void Image(TDibIG* bitmap, int32_t left, int32_t top, int32_t width, int32_t height, int32_t angle) {
    const TRectIG dst = Map(left, top, left + width, top + height);
    const TRectIG src(0, 0, bitmap->GetWidth(), bitmap->GetAbsHeight());
    // The angle is in degrees and turned into radians here: 90 becomes about 1.571. Only a
    // positive angle rotates; 0 and negative ones draw the image upright.
    if (angle > 0) {
      const TMatriz3RodAdv matrix(dst, src, angle * 3.14159265358979323846 / 180.0);
      TAdvStetchDIBitsData data;
      data.mode = ADV_STRETCH_ROTATE;
      data.matriz = &matrix;
      idc_->StretchDIBits_Adv(dst, src, bitmap, data);
    } else {
      idc_->StretchDIBits_Transparent(dst, src, bitmap);
    }
  }

 private:
  // Used but not owned.
  IDC* idc_;
  TRectIG screen_;
  int32_t orientation_;
};

bool TVOZADEzarerFontRendererTTF::DrawText(IDC* idc, const TVOZADEzarerFontStyle& style, TColorIG colour,
                                           const TColorIG* background, const DString& text, TRectIG& rect,
                                           int32_t flags, int32_t maximumLines) {
  // 1. Too small to show.
  if (!loaded || IsBelowMinimumSize(style)) return false;
  // 2. A copy of the caller's text, simplified when the style asks for it.
  DString copy = text;
  // Code page 1200 is UTF-16; texts in it keep their characters as they are.
  if (style.simplifyCharacters && copy.GetCodepage() != 1200) copy.SimplificaAcentosEnyesEtc(true);
  // Kept unchanged as the cache key, as the source for a second layout and for the final text
  // position, because Layout edits the text it is given.
  const TWorkText original = ToWorkText(copy);
  if (original.text.empty()) return false;
  // 4. Only the size.
  if (flags & kTextCalcRect) {
    // Measuring needs no drawing context, so it comes before the check for one. Only the right and
    // bottom edges of the caller's rectangle move.
    TVOZADEzarerTextSize measured;
    MeasureText(measured, style, copy, rect.Width(), flags);
    rect.right = rect.left + measured.width;
    rect.bottom = rect.top + measured.height;
    return true;
  }
  if (!idc) return false;
  // Any angle other than a quarter turn is drawn level.
  const int32_t orientation = (style.orientation == 90 || style.orientation == -90) ? style.orientation : 0;
  TTextDrawerTTF drawer(idc, rect, orientation);
  // 5. The layout rectangle (turned for a turned text).
  const TRectIG box = drawer.LayoutRect();
  const int32_t boxW = box.Width();
  // 3. Layout (or the same layout made before).
  const TVOZADEzarerFontStyle workStyle = WorkStyle(style, original);
  const bool rightToLeft = IsRightToLeft(style);
  const float layoutScale = SkinScale(Settings());
  const TLayoutEntry* kept = nullptr;
  if (!workStyle.richText) {
    // An entry matches only when everything compared here is equal. An input that comes to
    // influence the layout must be added both here and where the entry is stored. Rich texts are
    // laid out anew at each call.
    for (const TLayoutEntry& entry : layouts_)
      if (entry.flags == flags && entry.width == boxW && entry.maximumLines == maximumLines &&
          entry.rightToLeft == rightToLeft && entry.scale == layoutScale && entry.text == original.text &&
          entry.style.IsEqual(workStyle)) {
        kept = &entry;
        break;
      }
  }
  TWorkText laidText;
  TLineLists laidLines;
  TVOZADEzarerTextSize laid;
  if (kept) {
    laid = kept->laid;
    // The kept layout may have been made with changed flags (centring replaced by the ellipsis),
    // and the drawing below must follow those.
    flags = kept->laidFlags;
  } else {
    // The entry is filed under the flags that were asked for, so that the same request finds it
    // again even after the fallback below.
    const int32_t askedFlags = flags;
    laidText = original;
    laid = Layout(workStyle, laidText, flags, boxW, maximumLines, &laidLines);
    if (laidLines.widths.empty()) return false;
    // 7. A centred text too wide for its rectangle is cut with an ellipsis instead.
    if ((flags & kTextCenter) && laid.width > boxW && laidLines.widths.size() <= 3) {
      flags = (flags & ~kTextCenter) | kTextWordEllipsis;
      // The first pass wrote breaks into laidText, so the second starts again from the untouched
      // text. With the centre flag gone, the line is drawn from the left unless another alignment
      // flag is set.
      laidText = original;
      laid = Layout(workStyle, laidText, flags, boxW, maximumLines, &laidLines);
      if (laidLines.widths.empty()) return false;
    }
    if (!workStyle.richText) {
      // Grows up to the limit, after which nextLayout_ wraps round and the oldest entry is
      // overwritten. The reference is taken only after emplace_back, which may move the entries.
      if (layouts_.size() < kLayoutCacheSize) layouts_.emplace_back();
      TLayoutEntry& entry = layouts_[nextLayout_];
      nextLayout_ = (nextLayout_ + 1) % kLayoutCacheSize;
      entry.text = original.text;
      entry.style = workStyle;
      entry.flags = askedFlags;
      entry.width = boxW;
      entry.maximumLines = maximumLines;
      entry.rightToLeft = rightToLeft;
      entry.scale = layoutScale;
      // From here laidText and laidLines are moved from; the code below reads the entry through
      // kept.
      entry.work = std::move(laidText);
      entry.lines = std::move(laidLines);
      entry.laid = laid;
      entry.laidFlags = flags;
      kept = &entry;
    }
  }
  const TWorkText& work = kept ? kept->work : laidText;
  const TLineLists& lines = kept ? kept->lines : laidLines;
  const bool wordBreak = (flags & kTextWordBreak) != 0;
  const size_t lineCount = lines.widths.size();
  const size_t shownLines = maximumLines > 0 ? std::min(lineCount, static_cast<size_t>(maximumLines)) : lineCount;
  auto sumHeights = [&](size_t count) {
    int64_t sum = 0;
    for (size_t k = 0; k < count && k < lineCount; k++) sum += lines.heights[k];
    return sum;
  };
  // 6. Where the first line starts vertically.
  int64_t top = box.top;
  if (flags & kTextVCenter) {
    if (wordBreak) {
      // A box 100 high with two lines of 20 starts them 30 down. A text too tall for its box goes
      // over at top and bottom alike, unless a line limit is set, which holds it at the top.
      int64_t offset = (box.Height() - sumHeights(shownLines)) / 2;
      if (maximumLines > 0 && offset < 0) offset = 0;
      top += offset;
    } else {
      // A single line is centred by the font size rather than the line height, and set one pixel
      // lower.
      top += (box.Height() - workStyle.size) / 2 + 1;
    }
  } else if (flags & kTextBottom) {
    if (wordBreak) {
      // Without a line limit a wrapped text stays at the top of the box. sumHeights stops at the
      // real number of lines when the limit is higher.
      if (maximumLines > 0) top = box.bottom - sumHeights(static_cast<size_t>(maximumLines));
    } else {
      top = box.bottom - lines.heights[0];
    }
  }
  // 8. Alignment and justification of each line.
  TRichAlign align = (flags & kTextJustify)   ? TRichAlign::Justify
                     : (flags & kTextRight)  ? TRichAlign::Right
                     : (flags & kTextCenter) ? TRichAlign::Center
                                             : TRichAlign::Left;
  TCachedSize* baseSize = GetCachedSize(workStyle);
  int32_t justifyExtra = 0;
  int32_t justifyFirst = 0;
  bool firstSpaceOfLine = true;
  // Reads align at the moment of the call, so an alignment code takes effect at the next line
  // start and does not move the line being drawn.
  auto lineX = [&](size_t li) -> int64_t {
    const int64_t width = li < lineCount ? lines.widths[li] : 0;
    if (align == TRichAlign::Right) return box.right - width;
    if (align == TRichAlign::Center) return box.left + (boxW - width) / 2;
    return box.left;
  };
  auto computeJustify = [&](size_t li) {
    justifyExtra = 0;
    justifyFirst = 0;
    firstSpaceOfLine = true;
    if (align != TRichAlign::Justify || li >= lineCount) return;
    // The last line of a paragraph keeps its natural spacing, and a line without spaces has
    // nothing to stretch. The test also keeps the divisions below from dividing by 0.
    if (lines.paragraphEnds[li] || lines.spaces[li] <= 0) return;
    // The free room is spread over the line's spaces so that it ends at the right edge.
    const int32_t free = boxW - lines.widths[li];
    if (free <= 0) return;
    // 17 free pixels over 5 spaces give 3 to each and the remainder of 2 to the first: 5 + 4 * 3 =
    // 17.
    justifyExtra = free / lines.spaces[li];
    justifyFirst = free % lines.spaces[li];
  };

  // 9. Background and clip.
  if (background) {
    idc->SetBrush(*background);
    idc->Rectangle(rect);
  }
  // The loop below leaves by break and not by return, so that PopClipRect always follows.
  idc->PushClipRect(rect);
  const bool report = (flags & kTextReportGlyphBoxes) != 0;
  if (report) TCursorTTF::InitCalcCursor();

  // 10. The walk.
  const float scale = SkinScale(Settings());
  const bool limitToMeasured = !wordBreak && !(flags & kTextWordEllipsis);
  TVOZADEzarerFontStyle running = workStyle;
  TCachedSize* size = baseSize;
  TGlyphTable* table = size->TableFor(running);
  TColorIG textColour = colour;
  bool highlight = false;
  TColorIG highlightColour;
  size_t li = 0;
  int64_t y = top;
  int64_t x = lineX(0);
  // Without wrap or ellipsis nothing is drawn past the measured width from where the line
  // starts (whatever its alignment).
  int64_t lineStartX = x;
  computeJustify(0);
  bool lineStart = true;
  char16_t previous = 0;
  FloatMargin floating;
  const std::u16string& t = work.text;
  // One past the last source position, taken from the original because the laid-out text may be
  // reordered, padded or longer.
  const int32_t endIndex = original.origin.empty() ? 0 : original.origin.back() + 1;
  bool stop = false;
  for (size_t i = 0; i < t.size() && !stop;) {
    // Stops once fewer than three pixels of the box are left below the line's top: with bottom
    // 100, a line at 97 is still drawn, one at 98 is not.
    if (y + 3 > box.bottom) break;
    char16_t c = t[i];
    size_t next = i + 1;
    // This walk must take codes, breaks, kerning and images as Layout does; if the two differ,
    // lines no longer match their stored widths and heights.
    if (workStyle.richText && c == u'\\') {
      TRichCode code;
      if (ParseRichCode(t.data(), static_cast<int32_t>(t.size()), static_cast<int32_t>(i), code)) {
        next = i + static_cast<size_t>(code.length);
        switch (code.kind) {
          case TRichCodeKind::Color:
            // A colour that did not decode leaves the current one in place, whereas an undecoded
            // highlight switches the highlight off.
            if (code.colourValid) textColour = code.colour;
            break;
          case TRichCodeKind::ColorReset: textColour = colour; break;
          case TRichCodeKind::BgColor:
            highlight = code.colourValid;
            highlightColour = code.colour;
            break;
          case TRichCodeKind::BgColorReset: highlight = false; break;
          case TRichCodeKind::Align: align = code.align; break;
          case TRichCodeKind::Image: {
            PlacedImage image;
            const int64_t room = box.right - x;
            if (room > 0 && PlaceImage(owner, code, static_cast<int32_t>(room), image)) {
              const int32_t lineTop = static_cast<int32_t>(y);
              if (code.imageFloatLeft) {
                drawer.Image(image.bitmap, static_cast<int32_t>(x), lineTop, image.width, image.height, code.imageAngle);
                floating.active = true;
                // Stored relative to the box's left and the text's top, the coordinates of Layout,
                // so that the floating-image rule works on the same numbers in both.
                floating.margin = static_cast<int32_t>(x - box.left) + image.width + code.imageHSpace;
                floating.bottom = static_cast<int32_t>(y - top) + image.height + code.imageVSpace;
                if (report)
                  TCursorTTF::CalcCursor(work.origin[i], 0, drawer.Map(static_cast<int32_t>(x), lineTop,
                                                                       static_cast<int32_t>(x) + image.width,
                                                                       lineTop + image.height),
                                         image.width + code.imageHSpace, highlight);
                x = box.left + floating.margin;
              } else {
                drawer.Image(image.bitmap, static_cast<int32_t>(x), lineTop, image.width, image.height, code.imageAngle);
                if (report)
                  TCursorTTF::CalcCursor(work.origin[i], 0, drawer.Map(static_cast<int32_t>(x), lineTop,
                                                                       static_cast<int32_t>(x) + image.width,
                                                                       lineTop + image.height),
                                         image.width, highlight);
                x += image.width;
              }
              lineStart = false;
            }
            break;
          }
          case TRichCodeKind::Character: c = code.character; break;
          default:
            if (IsStyleCode(code.kind)) {
              ApplyStyleCode(code, running, workStyle.size);
              size = GetCachedSize(running);
              table = size->TableFor(running);
            }
            break;
        }
        if (code.kind != TRichCodeKind::Character) {
          i = next;
          continue;
        }
      }
    }
    if (c == u'\r' || c == 0) {
      i = next;
      continue;
    }
    if (c == u'\n' || c == kSoftBreak) {
      if (wordBreak) {
        // Read before li moves on: the pen goes down by the height of the line just finished.
        const int64_t height = li < lineCount ? lines.heights[li] : size->lineHeight;
        li++;
        // Leaves before y changes, so the closing entry stays on the last line shown.
        if (maximumLines > 0 && li >= static_cast<size_t>(maximumLines)) break;
        y += height;
        // The rule counts from the text's top, so y is converted before the call and back after
        // it, in case the line was moved below an image.
        int32_t relative = static_cast<int32_t>(std::min<int64_t>(y - top, INT32_MAX));
        const int32_t margin = FloatRuleAtLineEnd(floating, relative, boxW, scale);
        y = top + relative;
        computeJustify(li);
        x = lineX(li) + margin;
        lineStartX = x;
        lineStart = true;
        previous = 0;
      }
      i = next;
      continue;
    }
    // 11. A glyph.
    TCachedChar* glyph = GetCachedChar(table, size, c);
    x += Kerning(running.bold, previous, c);
    // The same bearing correction as in Layout, so that the ink starts at the line's x.
    if (lineStart) x -= glyph->bitmapLeft;
    lineStart = false;
    previous = c;
    int64_t advance;
    if (c == u'\t') {
      TCachedChar* a = GetCachedChar(table, size, u'a');
      const int64_t tab = 4 * static_cast<int64_t>(a->bitmapWidth);
      // Tab stops count from the box's left edge: 30 pixels in with stops 28 apart, the tab
      // advances 26, to 56.
      const int64_t origin = x - box.left;
      advance = tab > 0 ? (origin / tab + 1) * tab - origin : 0;
    } else {
      advance = (glyph->rendered ? glyph->advance : size->requestedSize / 2) + (running.bordered ? 2 : 0);
      // With fewer free pixels than spaces, justifyExtra is 0 and the first space takes them all,
      // which is why the sum of both is tested.
      if (c == u' ' && justifyExtra + justifyFirst > 0) {
        advance += justifyExtra + (firstSpaceOfLine ? justifyFirst : 0);
        firstSpaceOfLine = false;
      }
    }
    const int32_t lineHeight = li < lineCount ? lines.heights[li] : size->lineHeight;
    const int32_t lineDescent = li < lineCount ? lines.descents[li] : size->descender;
    const int64_t lineTop = y;
    // A glyph out of view is not drawn or reported, but the pen still advances, so the walk
    // reaches the next line in step.
    const bool visible = x <= box.right && (!limitToMeasured || x <= lineStartX + laid.width);
    if (visible && c != u'\t') {
      const int32_t gx = static_cast<int32_t>(x);
      int64_t baselineShift = 0;
      if (workStyle.richText)
        baselineShift = (lineHeight - size->lineHeight) + (lineDescent - size->descender);
      const int32_t rowTop = static_cast<int32_t>(lineTop + baselineShift);
      if (highlight)
        drawer.Fill(gx, static_cast<int32_t>(lineTop), static_cast<int32_t>(gx + advance),
                    static_cast<int32_t>(lineTop) + size->requestedSize, highlightColour);
      if (glyph->rendered) {
        const int32_t bx = gx + glyph->bitmapLeft;
        // The baseline lies at rowTop + requestedSize + descender, and bitmapTop is the ink's
        // height above it. Row 10, size 16, descender -4 and bitmapTop 11 put the mask at 11.
        const int32_t by = rowTop + size->requestedSize + size->descender - glyph->bitmapTop;
        // Light means that all three channels are above 125; shadow and edge then turn dark, and
        // otherwise light.
        const bool light = textColour.GetR() > 125 && textColour.GetG() > 125 && textColour.GetB() > 125;
        if (running.shadowed) drawer.Glyph(*glyph, bx + 1, by + 1, light ? TColorIG(0x323232u) : TColorIG(0xE1E1E1u));
        if (running.bordered) {
          const TColorIG edge = light ? TColoresIG::F_Black : TColoresIG::F_White;
          // Four copies shifted by one pixel form the outline. They must come before the glyph
          // itself, which covers their middle.
          drawer.Glyph(*glyph, bx, by - 1, edge);
          drawer.Glyph(*glyph, bx + 1, by, edge);
          drawer.Glyph(*glyph, bx, by + 1, edge);
          drawer.Glyph(*glyph, bx - 1, by, edge);
        }
        drawer.Glyph(*glyph, bx, by, textColour);
        if (running.underline && orientation == 0) {
          // Drawn across the full advance, so that the underline runs unbroken through spaces,
          // stretched ones included, and at least one pixel thick.
          const int32_t uy = rowTop + size->ascender - size->underlinePosition;
          drawer.Fill(gx, uy, static_cast<int32_t>(gx + advance), uy + std::max(1, size->underlineThickness),
                      textColour);
        }
      } else {
        // 12. No glyph: a crossed box half the size wide.
        drawer.CrossedBox(gx, rowTop, gx + size->requestedSize / 2, rowTop + size->requestedSize, textColour);
      }
    }
    // Tabs are reported although nothing is drawn for them, and so are spaces.
    if (report && visible) {
      const int32_t gx = static_cast<int32_t>(x);
      // origin leads back from the display position, after wrapping and reordering, to the place
      // in the caller's text.
      TCursorTTF::CalcCursor(work.origin[i], c,
                             drawer.Map(gx, static_cast<int32_t>(lineTop), static_cast<int32_t>(gx + advance),
                                        static_cast<int32_t>(lineTop) + lineHeight),
                             static_cast<int32_t>(advance), highlight);
    }
    x += advance;
    i = next;
  }
  // 13. The closing entry at the pen.
  if (report) {
    const TRectIG pen = drawer.Map(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x),
                                   static_cast<int32_t>(y));
    // An entry without width at the end of the text, reported even when the walk stopped early.
    TCursorTTF::CalcCursor(endIndex, 0, pen, 0, false);
  }
  // 14.
  idc->PopClipRect();
  return true;
}
