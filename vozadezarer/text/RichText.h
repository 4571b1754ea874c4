// Rich-text markup of the TrueType renderer: the codes that pages embed in label texts for
// bold, italic and underlined runs, sizes, colours, highlights, alignment and images.
//
// A text is rich when it begins with the marker "\zarnrichtext;". Inside a rich text a
// backslash starts a code that runs to the next ';' (consumed with it); a second backslash
// right after the first is a literal backslash. A backslash with no ';' after it starts no
// code and stays literal text. Code texts are compared exactly; unknown and empty codes are
// removed without effect (the marker itself is such a code).
//
// These are plain functions over UTF-16 text, so that the layout, the drawing and the fuzz
// target share one parser.
#pragma once

#include <cstdint>
#include <string>

#include "Values.h"

// The marker that makes a text rich.
constexpr const char* kRichTextMarker = "\\zarnrichtext;";
constexpr int32_t kRichTextMarkerLength = 14;

// Sizes that codes and styles can ask for are held below this, so that no line arithmetic
// can overflow.
constexpr int32_t kRichTextMaxFontSize = 32767;

enum class TRichCodeKind {
  Ignored,       // unknown or empty code, or the marker
  Bold,          // "b"
  BoldOff,       // "-b"
  Italic,        // "i"
  ItalicOff,     // "-i"
  Underline,     // "u"
  UnderlineOff,  // "-u"
  Character,     // "n" (line break), "t" (tab), a second backslash (literal backslash)
  FontSizeReset, // "fontsize:reset"
  FontSize,      // "fontsize:<value>"
  ColorReset,    // "color:reset"
  Color,         // "color:<colour>"
  BgColorReset,  // "bgcolor:reset"
  BgColor,       // "bgcolor:<colour>"
  Align,         // "left", "right", "center", "justify"
  Image,         // "image:name|width|height|align|hspace|vspace|angle"
};

enum class TRichAlign { Left, Right, Center, Justify };

struct TRichCode {
  TRichCodeKind kind = TRichCodeKind::Ignored;
  int32_t length = 0;          // UTF-16 units the code takes in the text, backslash and ';' included
  char16_t character = 0;      // Character: '\n', '\t' or '\\'
  // FontSize: relative codes ("+..." or "-...") add sizeValue (negative to shrink); an
  // absolute code sets sizeValue.
  bool sizeRelative = false;
  int32_t sizeValue = 0;
  bool colourValid = false;    // Color / BgColor: the colour text decoded
  TColorIG colour;
  TRichAlign align = TRichAlign::Left;
  // Image fields (width or height 0: the bitmap's own).
  std::string imageName;       // UTF-8
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  bool imageFloatLeft = false;
  int32_t imageHSpace = 10;
  int32_t imageVSpace = 5;
  int32_t imageAngle = 0;
};

// Parses the code that starts at text[pos], which must be a backslash. False when the
// backslash starts no code (no ';' follows it): the caller then treats it as a character.
bool ParseRichCode(const char16_t* text, int32_t length, int32_t pos, TRichCode& code);

// The size after a font-size code: current size for FontSize codes (relative or absolute),
// styleSize for the reset; a result that is not above 0 leaves current unchanged. Results
// are held at kRichTextMaxFontSize.
int32_t ApplyRichFontSize(const TRichCode& code, int32_t current, int32_t styleSize);

// Whether a UTF-16 text begins with the marker.
bool BeginsWithRichTextMarker(const char16_t* text, int32_t length);
