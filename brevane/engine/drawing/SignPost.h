// TSignPostPaint: the engine's road-sign painter. A sign is built from a text (NewSignPost),
// after which its size is known, and painted at a point (Pinta), as many lines as asked.
//
// Sign text: lines separated by "\n" or "|"; on a line, "[...]" is a road-number shield and
// everything else is destination text. A shield's look follows its first letter: "A" and "M"
// motorway (blue, white number), "E" European road (green, white number), any other road
// (yellow, black number). An empty "[]" is dropped; a "[" without "]" is text.
//
// Geometry: every line is the font size high, lines are spacing apart, so a sign of n lines
// is n x size + (n - 1) x spacing high whatever the font measures; the width is the widest
// line (text measured through the drawing context), limited to the width given to
// NewSignPost: a line wider than that ends in "…" where the room ends; the icon, when given, stands left of the lines at its own size and the sign is
// at least as high as it.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "DibIG.h"
#include "IDC.h"

class TSignPostPaint {
 public:
  // Sign panel colour (painted unless Pinta is told the control has a background).
  static constexpr TColorIG kColorPanel = TColorIG(0x205E1Bu);
  static constexpr TColorIG kColorAutopista = TColorIG(0xA85A1Eu);
  static constexpr TColorIG kColorEuropea = TColorIG(0x578B2Eu);
  static constexpr TColorIG kColorCarretera = TColorIG(0x00C2F2u);

  // Builds the sign of text (see above) for font size (pixels, 1 at least) and weight, in
  // colour, no wider than maxWidth, lines spacing apart; icon (not owned; may be null) must
  // outlive the sign's painting. False, keeping the previous sign, for a text without any
  // line content.
  bool NewSignPost(IDC& dc, const DString& text, const TDibIG* icon, int32_t fontSize, bool bold, TColorIG colour,
                   int32_t maxWidth, int32_t spacing);

  // Paints the sign's first maxLines lines with their top-left corner at origin: the panel
  // first unless hasBackground (the caller painted its own background), a 1-pixel frame in
  // colour when framed. A size or weight other than the built one lays the sign out again
  // with them. Answers the height painted (0: nothing, for an empty sign or maxLines below 1).
  int32_t Pinta(IDC& dc, const TPointIG& origin, bool hasBackground, bool framed, int32_t fontSize, bool bold,
                TColorIG colour, int32_t maxLines, int32_t spacing);

  int32_t GetHeight() const { return height_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetNumLineas() const { return static_cast<int32_t>(lines_.size()); }
  bool IsEmpty() const { return lines_.empty(); }
  const DString& GetTexto() const { return text_; }

  // One piece of a line: destination text or a shield, its x offset and width from the
  // line's left edge (after the icon).
  struct TPieza {
    DString texto;
    bool escudo = false;
    int32_t x = 0;
    int32_t ancho = 0;
  };
  struct TLinea {
    std::vector<TPieza> piezas;
    int32_t ancho = 0;
  };
  const std::vector<TLinea>& Lineas() const { return lines_; }
  // The panel's margin left and right of the lines, and a shield's padding round its number.
  int32_t Margen() const { return margin_; }
  // The shield colours of a road number: background and number.
  static void ColoresEscudo(const DString& number, TColorIG& background, TColorIG& text);

 private:
  void Layout(IDC& dc);
  // Cuts a line wider than room (pixels for its pieces) so that it ends in "…" inside it.
  void FitLine(IDC& dc, TLinea& line, int32_t room) const;
  int32_t HeightOf(int32_t lines) const;

  DString text_;
  const TDibIG* icon_ = nullptr;
  int32_t fontSize_ = 1;
  bool bold_ = false;
  TColorIG colour_ = TColorIG(0u);
  int32_t maxWidth_ = 0;
  int32_t spacing_ = 0;
  int32_t margin_ = 0;
  std::vector<TLinea> lines_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
