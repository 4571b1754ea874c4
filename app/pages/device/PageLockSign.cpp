/*
 * Loads the sign's layout, fills its two labels and keeps the card at the foot of the area it is
 * given. The labels are written only in Create, so a later change of lockText does not reach the
 * screen by itself.
 */
#include "pages/device/PageLockSign.h"

#include "OndrelApp.h"
#include "pages/device/PageBlocker.h"
#include "window/VOZADEzarerWinCE.h"

TPageLockSign::TPageLockSign(TOndrelApp* app_, const char* lockText_)
    : TVOZADEzarerElementPage(app_->UI(), "pageLockSign"), app(app_), lockText(lockText_ ? lockText_ : "") {}

void TPageLockSign::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageLockSign");
  lblText = FindById("lblText", true);
  lblSubtext = FindById("lblSubtext", true);
  TVOZADEzarer* ui = engine;
  if (!lblText || !lblSubtext || !ui) return;  // reported; the engine is ending
  lblText->label = lockText.IsEmpty() ? ui->Translate(DString("{R205}")) : lockText;
  // The ways out: the long press, and the key under it.
  DString ways = ui->Translate(DString("{H2300}"));
  const DString hint = TPageBlocker::UnlockKeyHint(ui);
  if (!hint.IsEmpty()) ways << "\n" << hint;
  lblSubtext->label = ways;
}

void TPageLockSign::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name != "load") command.handled = false;
}

void TPageLockSign::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The top moves down by the height left over, so the lower edge stays put: top 10, height 200
  // and a wanted 60 give top 150 and height 60. A wanted height of zero or less keeps the full
  // area.
  const int32_t wanted = GetPreferredHeight(width_);
  const int32_t h = wanted > 0 && wanted < height_ ? wanted : height_;
  TVOZADEzarerElementPage::SetBounds(left_, top_ + height_ - h, width_, h);
}
