/*
 * Turns a sign text into measured lines of text and shield pieces, then paints them through a
 * drawing context. NewSignPost stores the text and settings, and Layout splits each line with
 * Piezas, gives the pieces offsets and widths and hands a line that is too wide to FitLine. Pinta
 * draws from those stored lines, margin and width, so it paints nothing until a sign has been
 * built. It runs Layout again when size, weight or spacing differ from the stored ones, which can
 * change the width and height a caller read before.
 */
#include "engine/drawing/SignPost.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/drawing/TextoMotor.h"

namespace {

// Splits a line into text and shield pieces (texts trimmed of surrounding blanks).
std::vector<TSignPostPaint::TPieza> Piezas(const std::string& line) {
  // Brackets pair from left to right: "[A6] Lugo [N-120]" gives shield A6, text Lugo, shield
  // N-120.
  std::vector<TSignPostPaint::TPieza> out;
  auto addText = [&](std::string t) {
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return;
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    TSignPostPaint::TPieza p;
    p.texto = t.c_str();
    out.push_back(p);
  };
  size_t i = 0;
  while (i < line.size()) {
    const size_t open = line.find('[', i);
    const size_t close = open == std::string::npos ? std::string::npos : line.find(']', open);
    // Without a complete pair ahead, the rest is one text piece, bracket included: "Lugo [A6"
    // stays whole.
    if (open == std::string::npos || close == std::string::npos) {
      addText(line.substr(i));
      break;
    }
    addText(line.substr(i, open - i));
    std::string number = line.substr(open + 1, close - open - 1);
    const size_t a = number.find_first_not_of(' ');
    if (a != std::string::npos) {
      TSignPostPaint::TPieza p;
      p.texto = number.substr(a, number.find_last_not_of(' ') - a + 1).c_str();
      p.escudo = true;
      out.push_back(p);
    }
    i = close + 1;
  }
  return out;
}

// The UTF-8 text less its last character.
std::string SignPostWithoutLastCharacter(const std::string& text) {
  // In UTF-8 a character is one lead byte plus continuation bytes. For a final "ñ" (C3 B1) the
  // loop steps over B1 and the return drops C3, so no half character is left to measure.
  size_t end = text.size();
  while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;  // continuation bytes
  return text.substr(0, end > 0 ? end - 1 : 0);
}

constexpr const char* kSignPostEllipsis = "\xE2\x80\xA6";  // "…"

}  // namespace

void TSignPostPaint::FitLine(IDC& dc, TLinea& line, int32_t room) const {
  // The pieces that end inside the room stay; the first that does not is cut to what fits
  // before an ellipsis (a shield, which cannot be cut, gives way to the ellipsis alone); the
  // rest goes.
  std::vector<TPieza> kept;
  for (const TPieza& p : line.piezas) {
    if (p.x + p.ancho <= room) {
      kept.push_back(p);
      continue;
    }
    // A shield starts from empty text, so its first pass already yields the bare ellipsis. The cut
    // piece keeps escudo false and is painted as plain text in the sign's colour.
    std::string text = p.escudo ? std::string() : std::string(p.texto.c_str());
    TPieza cut;
    cut.x = p.x;
    for (;;) {
      const size_t keep = text.find_last_not_of(' ');
      // Trailing blanks go before the ellipsis is added, so "San Juan" shortens to "San…" and not
      // "San …".
      text = keep == std::string::npos ? std::string() : text.substr(0, keep + 1);
      const DString candidate((text + kSignPostEllipsis).c_str());
      int32_t w = 0, h = 0;
      texto_motor::Mide(dc, candidate, fontSize_, bold_, w, h);
      // Each pass removes at least one byte and empty text is accepted at any width, so the loop
      // ends.
      if (p.x + w <= room || text.empty()) {
        cut.texto = candidate;
        cut.ancho = w;
        break;
      }
      text = SignPostWithoutLastCharacter(text);
    }
    kept.push_back(cut);
    break;
  }
  line.piezas = std::move(kept);
  line.ancho = line.piezas.empty() ? 0 : line.piezas.back().x + line.piezas.back().ancho;
}

void TSignPostPaint::ColoresEscudo(const DString& number, TColorIG& background, TColorIG& text) {
  // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
  // Lower case counts too: "a-6" gets the motorway colours.
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(number.c_str()[0])));
  if (first == 'A' || first == 'M') {
    background = kColorAutopista;
    text = TColoresIG::F_White;
  } else if (first == 'E') {
    background = kColorEuropea;
    text = TColoresIG::F_White;
  } else {
    background = kColorCarretera;
    text = TColoresIG::F_Black;
  }
}

bool TSignPostPaint::NewSignPost(IDC& dc, const DString& text, const TDibIG* icon, int32_t fontSize, bool bold,
                                 TColorIG colour, int32_t maxWidth, int32_t spacing) {
  // This pass only looks for a line with a piece and stores nothing, so the early return leaves
  // the old sign intact.
  bool any = false;
  std::string all = text.c_str();
  std::replace(all.begin(), all.end(), '|', '\n');
  size_t start = 0;
  while (!any && start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    any = !Piezas(all.substr(start, end - start)).empty();
    start = end + 1;
  }
  if (!any) return false;
  text_ = text;
  icon_ = icon;
  fontSize_ = std::clamp<int32_t>(fontSize, 1, 1000);
  bold_ = bold;
  colour_ = colour;
  maxWidth_ = std::max<int32_t>(maxWidth, 1);
  spacing_ = std::clamp<int32_t>(spacing, 0, 1000);
  // Layout reads the fields set above, so it has to come last.
  Layout(dc);
  return true;
}

void TSignPostPaint::Layout(IDC& dc) {
  lines_.clear();
  // The margin comes first: the room, the shield widths and the final width all depend on it.
  margin_ = std::max<int32_t>(2, fontSize_ / 4);
  const int32_t gap = std::max<int32_t>(2, fontSize_ / 3);
  std::string all = text_.c_str();
  std::replace(all.begin(), all.end(), '|', '\n');
  size_t start = 0;
  int32_t widest = 0;
  const int32_t iconWidth = icon_ ? icon_->GetWidth() + margin_ : 0;
  const int32_t room = maxWidth_ - iconWidth - 2 * margin_;
  bool cut = false;
  // The last line ends at all.size(), which puts start one past it and stops the loop.
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    TLinea line;
    line.piezas = Piezas(all.substr(start, end - start));
    start = end + 1;
    if (line.piezas.empty()) continue;  // blank lines take no room on a sign
    int32_t x = 0;
    for (TPieza& p : line.piezas) {
      int32_t w = 0, h = 0;
      texto_motor::Mide(dc, p.texto, fontSize_, bold_, w, h);
      p.x = x;
      // At size 20 the margin is 5 and the gap 6: a shield number 30 wide takes 40, and a text 50
      // wide after it starts at 46. x ends at 102, and taking off the trailing gap gives a line of
      // 96.
      p.ancho = p.escudo ? w + 2 * margin_ : w;
      x += p.ancho + gap;
    }
    line.ancho = x - gap;
    if (line.ancho > room) {
      FitLine(dc, line, std::max<int32_t>(room, 0));
      cut = true;
    }
    widest = std::max(widest, line.ancho);
    lines_.push_back(std::move(line));
  }
  // A cut line fills the width it was cut to.
  width_ = cut ? maxWidth_ : std::min<int32_t>(widest + iconWidth + 2 * margin_, maxWidth_);
  height_ = HeightOf(GetNumLineas());
}

int32_t TSignPostPaint::HeightOf(int32_t lines) const {
  if (lines <= 0) return 0;
  // Three lines of size 20 with spacing 4 give 3 x 20 + 2 x 4 = 68.
  const int32_t h = lines * fontSize_ + (lines - 1) * spacing_;
  return icon_ ? std::max<int32_t>(h, icon_->GetAbsHeight()) : h;
}

int32_t TSignPostPaint::Pinta(IDC& dc, const TPointIG& origin, bool hasBackground, bool framed, int32_t fontSize,
                              bool bold, TColorIG colour, int32_t maxLines, int32_t spacing) {
  // Returning before the clip rectangle is pushed keeps push and pop paired.
  if (lines_.empty() || maxLines < 1) return 0;
  // Same limits as in NewSignPost, so a sign built with size 0 (stored as 1) and painted with 0 is
  // not laid out again.
  fontSize = std::clamp<int32_t>(fontSize, 1, 1000);
  spacing = std::clamp<int32_t>(spacing, 0, 1000);
  if (fontSize != fontSize_ || bold != bold_ || spacing != spacing_) {
    fontSize_ = fontSize;
    bold_ = bold;
    spacing_ = spacing;
    Layout(dc);
  }
  colour_ = colour;
  const int32_t shown = std::min<int32_t>(maxLines, GetNumLineas());
  // Height of the lines shown, not of the whole sign, so it can be less than GetHeight().
  const int32_t height = HeightOf(shown);
  const TRectIG box(origin.x, origin.y, origin.x + width_, origin.y + height);
  // Everything stays inside the sign's box, which is no wider than the width it was built for.
  dc.PushClipRect(box);
  if (!hasBackground) {
    const TColorIG brush = dc.GetBrushColor();
    dc.SetBrush(kColorPanel);
    dc.Rectangle(box);
    dc.SetBrush(brush);
  }
  int32_t left = origin.x + margin_;
  if (icon_) {
    const int32_t iw = icon_->GetWidth(), ih = icon_->GetAbsHeight();
    // HeightOf is never less than the icon's height, so this offset is not negative: 68 high with
    // an icon of 40 puts it 14 down.
    const int32_t top = origin.y + (height - ih) / 2;
    dc.StretchDIBits_Transparent(TRectIG(left, top, left + iw, top + ih), TRectIG(0, 0, iw, ih), icon_);
    left += iw + margin_;
  }
  // Shields change brush and pen, so the caller's are saved here and put back after the lines.
  const TColorIG brush = dc.GetBrushColor(), pen = dc.GetPenColor();
  const int32_t penWidth = dc.GetPenWidth();
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t top = origin.y + i * (fontSize_ + spacing_);
    for (const TPieza& p : lines_[i].piezas) {
      const TRectIG r(left + p.x, top, left + p.x + p.ancho, top + fontSize_);
      TColorIG ink = colour_;
      if (p.escudo) {
        TColorIG back;
        // Replaces the sign's colour for this piece only; ink starts from colour_ again for the
        // next one.
        ColoresEscudo(p.texto, back, ink);
        dc.SetBrush(back);
        dc.SetPen(back, 1);
        dc.Rectangle_Arrodonit(r, margin_);
      }
      dc.DrawText(p.texto, r, texto_motor::kUnaLinea | texto_motor::kCentroVertical | (p.escudo ? texto_motor::kCentro : 0),
                  ink, nullptr, fontSize_, 0, bold_);
    }
  }
  dc.SetBrush(brush);
  dc.SetPen(pen, penWidth);
  if (framed) {
    dc.SetPen(colour_, 1);
    // The box's right and bottom lie one past its last column and row, hence the 1 less to keep
    // the frame inside the clip.
    dc.Rectangle_Vacio(box.left, box.top, box.right - 1, box.bottom - 1);
    dc.SetPen(pen, penWidth);
  }
  dc.PopClipRect();
  return height;
}
