/*
 * Shows a title with a text, either in a plain label or in a signpost control. The constructor
 * keeps the texts, because the elements that display them exist only once Create has loaded the
 * layout. Create then fills one of the two text elements and hides the other. Wheel turns go to
 * the container, and "cancel" closes the page.
 */
#include "pages/viewers/PageTextViewer.h"

#include "OndrelApp.h"
#include "window/VOZADEzarerWinCE.h"

TPageTextViewer::TPageTextViewer(TOndrelApp* app_, const char* title_, const char* text_, bool signpost_)
    : TVOZADEzarerElementPage(app_->UI(), "pageTextViewer"), app(app_), title(title_ ? title_ : ""),
      text(text_ ? text_ : ""), signpost(signpost_) {}

void TPageTextViewer::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageTextViewer");
  boxContainer = FindById("boxContainer", true);
  lblTitle = FindById("lblTitle", true);
  lblText = FindById("lblText", true);
  usercontrolSignpost = FindById("usercontrolSignpost", true);
  // One missing element leaves all four unfilled, so the layout must define both text variants.
  if (!boxContainer || !lblTitle || !lblText || !usercontrolSignpost) return;  // reported
  // An empty title keeps the label from the layout.
  if (!title.IsEmpty()) lblTitle->label = title;
  if (signpost) {
    lblText->visible = false;
    usercontrolSignpost->visible = true;
    usercontrolSignpost->label = text;
  } else {
    lblText->label = text;
    lblText->visible = true;
    usercontrolSignpost->visible = false;
  }
}

void TPageTextViewer::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (boxContainer) boxContainer->OnMouseWheel(x, y, delta);
}

void TPageTextViewer::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
  } else if (command.name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
