#include "pages/datafields/PageDestination3.h"

#include <vector>

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "pages/datafields/DataFieldsPage.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The engine calls a timer once more than its interval has passed: one less gives the beat.
constexpr uint32_t kRefreshMs = 1000 - 1;
// The command that opens the dashboard; the engine's field selection for it fills the boxes.
constexpr int32_t kCommandDestination = 617;
constexpr int32_t kMinimumHeightForAllFields = 300;

}  // namespace

TPageDestination3::TPageDestination3(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "PageDestination3"), app(app_) {}

void TPageDestination3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "PageDestination3");
  // The layout's bar fields, then the engine's destination fields (the route, distance and
  // time to go, arrival, speed...) in the positions left.
  const TCampos* offered = nullptr;
  app->Engine().GetSeleccionCampos(kCommandDestination, -1, &offered, nullptr);
  std::vector<int32_t> fields;
  for (int32_t i = 0; offered && i < offered->Count(); i++) fields.push_back(*offered->At(i));
  // A screen less than 300 px high leaves the boxes no room for a title, a value and a unit
  // each: there the layout's bar fields alone are shown.
  const bool room = !engine_ || engine_->configuration.screenHeight >= kMinimumHeightForAllFields;
  const TDataFieldsDashboardBoxes boxes = SetUpDataFieldsDashboard(app, this, "boxPageTemplate6", kRefreshMs,
                                                                   fields.empty() || !room ? nullptr : &fields);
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
  if (name == "load" || DataFieldsDashboardCommand(this, command)) return;
  if (name == "refreshButtons") {
    Invalidate();
    return;
  }
  command.handled = false;
}
