/*
 * Lays out, draws and finds the message bubbles of a conversation. PintaGloboChat works out a
 * bubble's size from its wrapped text and attachments, then either answers the row's height alone
 * or also draws and stores where things landed. GetMsgAt searches those stored rectangles, so it
 * depends on an earlier drawing, and Reset_y_Items clears them so that a message left out of the
 * next painting cannot be found at its old place. The chat holds messages through unique_ptr, so
 * pointers handed out stay valid while the list grows.
 */
#include "engine/drawing/FriendChat.h"

#include <algorithm>

#include "DibIG.h"
#include "engine/drawing/TextoMotor.h"

TFrMessage::TFrMessage(const DString& text, bool own, int64_t time) : text_(text), own_(own), time_(time) {}

bool TFrMessage::AnyadeAdjunto(const DString& name) {
  if (NumAdjuntos() >= kMaxAdjuntos) return false;
  attachments_.push_back(name);
  return true;
}

// The static empty string gives an index out of range something lasting to refer to.
const DString& TFrMessage::GetAdjunto(int32_t i) const {
  static const DString none;
  return i >= 0 && i < NumAdjuntos() ? attachments_[static_cast<size_t>(i)] : none;
}

// The bound is the array's size, not the number of attachments: slots without one hold a default
// rectangle.
TRectIG TFrMessage::GetRectAdjunto(int32_t i) const {
  return i >= 0 && i < kMaxAdjuntos ? attachmentRects_[i] : TRectIG();
}

void TFrMessage::OlvidaPosicion() {
  bubble_ = TRectIG();
  for (TRectIG& r : attachmentRects_) r = TRectIG();
}

int32_t TFrMessage::PintaGloboChat(IDC& dc, const TRectIG& rect, bool selected, const TFriendChat* chat,
                                   bool measure) {
  const int32_t size = chat ? chat->GetTamanyoTexto() : 16;
  // A row 400 wide allows a bubble of 300 and, less 8 of padding on each side, text of 284.
  const int32_t maxBubble = rect.Width() * 3 / 4;
  const int32_t maxText = maxBubble - 2 * kRelleno;
  if (maxText < 1) return 0;
  const std::vector<DString> lines = texto_motor::Parte(dc, text_, size, false, maxText);
  int32_t textW = 0, lineH = 0;
  for (const DString& line : lines) {
    int32_t w = 0, h = 0;
    texto_motor::Mide(dc, line, size, false, w, h);
    textW = std::max(textW, std::min(w, maxText));
    lineH = std::max(lineH, h);
  }
  // Without any measured line the height of an empty string is asked for, as the bubble still
  // reserves one line.
  if (lineH == 0) {
    int32_t w = 0;
    texto_motor::Mide(dc, DString(), size, false, w, lineH);
  }
  const int32_t shownLines = std::max<int32_t>(1, static_cast<int32_t>(lines.size()));
  const int32_t n = NumAdjuntos();
  // The attachment tiles stay in one row: in a narrow bubble they shrink to fit its width.
  const int32_t tile = n > 0 ? std::clamp((maxText - (n - 1) * 4) / n, 1, kLadoAdjunto) : kLadoAdjunto;
  // Three tiles in a text width of 100 get (100 - 8) / 3 = 30 each, and with the two gaps take 98.
  const int32_t attW = n > 0 ? n * tile + (n - 1) * 4 : 0;
  const int32_t innerW = std::min(std::max(textW, attW), maxText);
  const int32_t bubbleW = innerW + 2 * kRelleno;
  const int32_t bubbleH = 2 * kRelleno + shownLines * lineH + (n > 0 ? 4 + tile : 0);
  const int32_t rowH = bubbleH + 2 * kMargen;
  // Measuring leaves here, before the stored rectangles or the brush and pen are touched.
  if (measure) return rowH;

  const int32_t left = own_ ? rect.right - kMargen - bubbleW : rect.left + kMargen;
  bubble_ = TRectIG(left, rect.top + kMargen, left + bubbleW, rect.top + kMargen + bubbleH);
  const TColorIG brush = dc.GetBrushColor(), pen = dc.GetPenColor();
  const int32_t penWidth = dc.GetPenWidth();
  dc.SetBrush(own_ ? kColorPropio : kColorAjeno);
  dc.SetPen(selected ? kColorSeleccion : kColorBorde, selected ? 2 : 1);
  dc.Rectangle_Arrodonit(bubble_, kRelleno);
  int32_t y = bubble_.top + kRelleno;
  for (const DString& line : lines) {
    dc.DrawText(line, TRectIG(left + kRelleno, y, left + kRelleno + innerW, y + lineH), texto_motor::kUnaLinea,
                TColoresIG::F_Black, nullptr, size, 0, false);
    y += lineH;
  }
  // An empty text still takes the line counted in shownLines; without this step the tiles would
  // sit too high.
  if (lines.empty()) y += lineH;
  for (TRectIG& r : attachmentRects_) r = TRectIG();
  if (n > 0) {
    y += 4;
    dc.SetBrush(kColorAdjunto);
    dc.SetPen(kColorBorde, 1);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = left + kRelleno + i * (tile + 4);
      const TRectIG r(x, y, x + tile, y + tile);
      dc.Rectangle_Arrodonit(r, 4);
      dc.DrawText(attachments_[static_cast<size_t>(i)], r,
                  texto_motor::kCentro | texto_motor::kCentroVertical | texto_motor::kUnaLinea, TColoresIG::F_Black,
                  nullptr, std::max(1, size * 3 / 4), 0, false);
      // A left edge of 0 or less means "none" to the readers, so only such tiles are kept.
      if (r.left > 0) attachmentRects_[i] = r;
    }
  }
  const TDibIG* strip = chat ? chat->GetBitmapEstados() : nullptr;
  // A strip under 3 pixels wide would give tiles of no width.
  if (own_ && estado_ != kSinEstado && strip && strip->GetWidth() >= 3 && strip->GetHeight() > 0) {
    const int32_t side = strip->GetWidth() / 3;
    const int32_t shown = std::min({side, strip->GetHeight(), kRelleno * 2});
    // kSinEstado has no tile, so tiles lie one behind the states: kEnviado (2) takes tile 1, the
    // columns from side to 2 * side.
    const int32_t i = static_cast<int32_t>(estado_) - 1;
    const TRectIG dst(bubble_.right - shown - 2, bubble_.bottom - shown - 2, bubble_.right - 2, bubble_.bottom - 2);
    dc.StretchDIBits_Transparent(dst, TRectIG(i * side, 0, (i + 1) * side, strip->GetHeight()), strip);
  }
  dc.SetBrush(brush);
  dc.SetPen(pen, penWidth);
  return rowH;
}

TFrMessage* TFriendChat::getMessage(int32_t i) const {
  return i >= 0 && i < getNumMessages() ? messages_[static_cast<size_t>(i)].get() : nullptr;
}

TFrMessage* TFriendChat::AnyadeMensaje(const DString& text, bool own, int64_t time) {
  messages_.push_back(std::make_unique<TFrMessage>(text, own, time));
  return messages_.back().get();
}

void TFriendChat::Reset_y_Items() {
  for (auto& m : messages_) m->OlvidaPosicion();
}

TFrMessage* TFriendChat::GetMsgAt(int32_t x, int32_t y) const {
  for (const auto& m : messages_)
    if (m->GetRectGlobo().PtInRect(x, y)) return m.get();
  return nullptr;
}
