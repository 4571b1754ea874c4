#include "pages/datafields/PageTriplog3.h"

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "pages/datafields/DataFieldsPage.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The engine calls a timer once more than its interval has passed: one less gives the beat.
constexpr uint32_t kPageTriplog3RefreshMs = 1000 - 1;

}  // namespace

TPageTriplog3::TPageTriplog3(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageTriplog3"), app(app_) {}

void TPageTriplog3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageTriplog3");
  // The layout's bar fields, then the engine's trip fields (distance, times, speeds) in the
  // positions left.
  const TDataFieldsDashboardBoxes boxes =
      SetUpDataFieldsDashboard(app, this, "boxPageTemplate9", kPageTriplog3RefreshMs, kCommandTriplog);
  boxSlider = boxes.slider;
  boxPageTemplate = boxes.pageTemplate;
  boxFieldTemplate = boxes.fieldTemplate;
}

void TPageTriplog3::OnTimer() {
  Relayout();
  Invalidate();
}

void TPageTriplog3::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || DataFieldsDashboardCommand(app, this, kCommandTriplog, command)) return;
  command.handled = false;
}
