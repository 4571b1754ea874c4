#include "pages/datafields/PageDestination3.h"

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "pages/datafields/DataFieldsPage.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The engine calls a timer once more than its interval has passed: one less gives the beat.
constexpr uint32_t kPageDestination3RefreshMs = 1000 - 1;

}  // namespace

TPageDestination3::TPageDestination3(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "PageDestination3"), app(app_) {}

void TPageDestination3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "PageDestination3");
  // The layout's bar fields, then the engine's destination fields (the route, distance and
  // time to go, arrival, speed...) in the positions left.
  const TDataFieldsDashboardBoxes boxes =
      SetUpDataFieldsDashboard(app, this, "boxPageTemplate6", kPageDestination3RefreshMs, kCommandDestination);
  boxSlider = boxes.slider;
  boxPageTemplate6 = boxes.pageTemplate;
  boxFieldTemplate = boxes.fieldTemplate;
  built = boxes.built;
  TVOZADEzarerCommand buttons(this, "refreshButtons");
  OnCommand(buttons);
}

void TPageDestination3::OnTimer() {
  Relayout();
  Invalidate();
}

void TPageDestination3::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || DataFieldsDashboardCommand(app, this, kCommandDestination, command)) return;
  if (name == "refreshButtons") {
    Invalidate();
    return;
  }
  command.handled = false;
}
