// The badge painter and chat bubbles: where the badge falls and how it grows with its text;
// bubble heights as measured and as drawn, sides, wrapping, attachments and their rectangles,
// finding a message by its bubble, chats without messages.
#include <string>
#include <vector>

#include "Canvas.h"
#include "engine/drawing/AppIcon.h"
#include "engine/drawing/FriendChat.h"

namespace {

using drawing_test::Canvas;
using drawing_test::TextCapture;
using drawing_test::Word;

constexpr TColorIG kRed = TColoresIG::F_LtRed;

class BadgeTest : public Canvas {
 protected:
  void SetUp() override { Start(80, 80); }
  TextCapture text;
};

TEST_F(BadgeTest, BadgeSitsInTheTopRightCornerOfItsRectangle) {
  TAppIcon* icon = TAppIcon::GetThis();
  ASSERT_EQ(icon, TAppIcon::GetThis());
  // The friends control's top-right quarter of a 64 x 64 control at (8, 8).
  const TRectIG quarter(40, 8, 72, 40);
  ASSERT_TRUE(icon->Pinta_IconoBadgeNumber(dc, quarter, "3", kRed, true));
  const TRectIG badge = icon->RectBadge(dc, quarter, "3");
  EXPECT_EQ(badge, TRectIG(40, 8, 72, 40));  // a disc as high as the quarter
  EXPECT_EQ(At(56, 24), Word(kRed));         // its middle
  EXPECT_GE((At(56, 9) >> 8) & 0xFF, 0xF0u);  // the white ring at its top (2 pixels; red has no green)
  EXPECT_EQ(At(41, 9), drawing_test::kBlackBGRA);   // round: the corner stays clear
  // Nothing beyond the rectangle but the smoothing of its edge.
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 0, 80, 7)), 0);
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 0, 39, 80)), 0);
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 41, 80, 80)), 0);
  ASSERT_EQ(drawing_test::Drawn().size(), 1u);
  EXPECT_EQ(drawing_test::Drawn()[0].text, "3");
  EXPECT_EQ(drawing_test::Drawn()[0].colour, TColoresIG::F_White);
  EXPECT_EQ(drawing_test::Drawn()[0].size, TAppIcon::TamanyoTexto(32));
  EXPECT_EQ(drawing_test::Drawn()[0].rect, badge);
  // Without the ring the edge is the badge's colour.
  Start(80, 80);
  icon->Pinta_IconoBadgeNumber(dc, quarter, "3", kRed, false);
  EXPECT_EQ(At(56, 9), Word(kRed));
}

TEST_F(BadgeTest, LongerNumbersMakeAPillNoWiderThanTheRectangle) {
  TAppIcon* icon = TAppIcon::GetThis();
  const TRectIG rect(0, 0, 80, 20);
  const TRectIG one = icon->RectBadge(dc, rect, "7");
  const TRectIG three = icon->RectBadge(dc, rect, "128");
  const TRectIG many = icon->RectBadge(dc, rect, "1234567890123");
  EXPECT_EQ(one.Width(), 20);
  EXPECT_GT(three.Width(), 20);
  EXPECT_EQ(three.right, 80);
  EXPECT_EQ(many.Width(), 80);
  // Bad input: nothing drawn.
  EXPECT_FALSE(icon->Pinta_IconoBadgeNumber(dc, rect, "", kRed, true));
  EXPECT_FALSE(icon->Pinta_IconoBadgeNumber(dc, TRectIG(10, 10, 10, 30), "5", kRed, true));
  EXPECT_EQ(CountNot(drawing_test::kBlackBGRA, TRectIG(0, 0, 80, 80)), 0);
}

class ChatTest : public Canvas {
 protected:
  void SetUp() override {
    Start(300, 400, TColoresIG::F_LtGray);
    chat.SetTamanyoTexto(20);  // 10 pixels a character with the test's measure
  }
  TextCapture text;
  TFriendChat chat{"Ada"};
};

TEST_F(ChatTest, MeasuredHeightIsTheDrawnRowsHeight) {
  TFrMessage* shortOne = chat.AnyadeMensaje("Hello", false);
  TFrMessage* longOne = chat.AnyadeMensaje("This message is long enough to wrap over three lines here", true);
  const int32_t pad = 2 * TFrMessage::kRelleno + 2 * TFrMessage::kMargen;
  // Measuring: the row's width and height 0.
  EXPECT_EQ(shortOne->PintaGloboChat(dc, TRectIG(0, 0, 300, 0), false, &chat, true), 20 + pad);
  // 300 wide: bubbles up to 225, text up to 209 pixels (20 characters) a line.
  const int32_t longH = longOne->PintaGloboChat(dc, TRectIG(0, 0, 300, 0), false, &chat, true);
  EXPECT_EQ(longH, 3 * 20 + pad);
  EXPECT_EQ(longOne->GetRectGlobo(), TRectIG());  // measuring draws nothing
  EXPECT_EQ(CountNot(Word(TColoresIG::F_LtGray), TRectIG(0, 0, 300, 400)), 0);
  // Drawing answers the same height, and the bubble fills it less the margins.
  EXPECT_EQ(longOne->PintaGloboChat(dc, TRectIG(0, 100, 300, 100 + longH), false, &chat, false), longH);
  EXPECT_EQ(longOne->GetRectGlobo().Height(), longH - 2 * TFrMessage::kMargen);
  EXPECT_LE(longOne->GetRectGlobo().Width(), 225);
  std::vector<std::string> lines = TextCapture::Texts();
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 20u) << l;
  // A narrower row wraps into more lines.
  EXPECT_GT(longOne->PintaGloboChat(dc, TRectIG(0, 0, 150, 0), false, &chat, true), longH);
}

TEST_F(ChatTest, OwnMessagesOnTheRightInGreenTheFriendsOnTheLeft) {
  TFrMessage* theirs = chat.AnyadeMensaje("Hi", false);
  TFrMessage* mine = chat.AnyadeMensaje("Hi back", true);
  const int32_t h = theirs->PintaGloboChat(dc, TRectIG(0, 0, 300, 60), false, &chat, false);
  mine->PintaGloboChat(dc, TRectIG(0, h, 300, 2 * h), true, &chat, false);
  const TRectIG a = theirs->GetRectGlobo(), b = mine->GetRectGlobo();
  EXPECT_EQ(a.left, TFrMessage::kMargen);
  EXPECT_EQ(b.right, 300 - TFrMessage::kMargen);
  EXPECT_EQ(At(a.left + 10, (a.top + a.bottom) / 2), Word(TFrMessage::kColorAjeno));
  EXPECT_EQ(At(b.left + 10, (b.top + b.bottom) / 2), Word(TFrMessage::kColorPropio));
  EXPECT_EQ(At(150, (a.top + a.bottom) / 2), Word(TColoresIG::F_LtGray));  // between them nothing
  // The selected one is framed in the selection colour.
  EXPECT_EQ(At((b.left + b.right) / 2, b.top), Word(TFrMessage::kColorSeleccion));
  // Found by their bubbles until the positions are reset.
  EXPECT_EQ(chat.GetMsgAt(a.left + 1, a.top + 1), theirs);
  EXPECT_EQ(chat.GetMsgAt(b.right - 2, b.bottom - 2), mine);
  EXPECT_EQ(chat.GetMsgAt(150, 5), nullptr);
  chat.Reset_y_Items();
  EXPECT_EQ(chat.GetMsgAt(a.left + 1, a.top + 1), nullptr);
}

TEST_F(ChatTest, AttachmentsAreTilesBelowTheTextWithTheirRectangles) {
  TFrMessage* m = chat.AnyadeMensaje("Look", false);
  EXPECT_TRUE(m->AnyadeAdjunto("photo"));
  EXPECT_TRUE(m->AnyadeAdjunto("place"));
  const int32_t withTwo = m->PintaGloboChat(dc, TRectIG(0, 0, 300, 0), false, &chat, true);
  EXPECT_EQ(withTwo, 20 + 4 + TFrMessage::kLadoAdjunto + 2 * TFrMessage::kRelleno + 2 * TFrMessage::kMargen);
  EXPECT_TRUE(m->AnyadeAdjunto("track"));
  EXPECT_FALSE(m->AnyadeAdjunto("fourth"));
  EXPECT_EQ(m->NumAdjuntos(), 3);
  EXPECT_LE(m->GetRectAdjunto(0).left, 0);  // not drawn yet
  m->PintaGloboChat(dc, TRectIG(0, 50, 300, 50 + withTwo), false, &chat, false);
  const TRectIG bubble = m->GetRectGlobo();
  for (int32_t i = 0; i < 3; ++i) {
    const TRectIG r = m->GetRectAdjunto(i);
    EXPECT_GT(r.left, 0) << i;
    EXPECT_EQ(r.Width(), TFrMessage::kLadoAdjunto) << i;
    EXPECT_GE(r.left, bubble.left);
    EXPECT_LE(r.right, bubble.right);
    EXPECT_LE(r.bottom, bubble.bottom);
    EXPECT_EQ(At(r.left + 10, r.top + 10), Word(TFrMessage::kColorAdjunto)) << i;
    if (i > 0) {
      EXPECT_GT(r.left, m->GetRectAdjunto(i - 1).right);
    }
  }
  EXPECT_LE(m->GetRectAdjunto(3).left, 0);
  EXPECT_LE(m->GetRectAdjunto(-1).left, 0);
  // In a narrow row the three tiles shrink to stay inside the bubble.
  Start(300, 400, TColoresIG::F_LtGray);
  const int32_t narrowH = m->PintaGloboChat(dc, TRectIG(0, 0, 120, 0), false, &chat, true);
  m->PintaGloboChat(dc, TRectIG(0, 0, 120, narrowH), false, &chat, false);
  EXPECT_LT(m->GetRectAdjunto(0).Width(), TFrMessage::kLadoAdjunto);
  EXPECT_LE(m->GetRectAdjunto(2).right, m->GetRectGlobo().right);
  EXPECT_LE(m->GetRectGlobo().bottom, narrowH);
}

TEST_F(ChatTest, ChatsWithoutMessagesAndBadRows) {
  EXPECT_EQ(chat.getNumMessages(), 0);
  EXPECT_EQ(chat.getMessage(0), nullptr);
  EXPECT_EQ(chat.getMessage(-1), nullptr);
  EXPECT_EQ(chat.GetMsgAt(1, 1), nullptr);
  chat.Reset_y_Items();
  chat.SetEditTextNotSent("half typed");
  EXPECT_STREQ(chat.GetEditTextNotSent().c_str(), "half typed");
  // An empty message still has one line; a row too narrow for a bubble answers 0; no chat:
  // the default size.
  TFrMessage empty("", true);
  EXPECT_EQ(empty.PintaGloboChat(dc, TRectIG(0, 0, 300, 0), false, nullptr, true),
            16 + 2 * TFrMessage::kRelleno + 2 * TFrMessage::kMargen);
  EXPECT_EQ(empty.PintaGloboChat(dc, TRectIG(0, 0, 20, 40), false, &chat, false), 0);
  EXPECT_EQ(empty.PintaGloboChat(dc, TRectIG(0, 0, -50, 40), false, &chat, true), 0);
  EXPECT_EQ(CountNot(Word(TColoresIG::F_LtGray), TRectIG(0, 0, 300, 400)), 0);
}

}  // namespace
