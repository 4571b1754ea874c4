// The banner area.
#include "usercontrols/UserControlOndrelAds.h"

#include <new>

#include "controls/ElementImageBox.h"
#include "controls/ElementSliderBox.h"
#include "elements/ElementPage.h"

TUserControlOndrelAds::TUserControlOndrelAds(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolOndrelAds"; }

void TUserControlOndrelAds::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                   TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // Has to come first: the lookups below search the children that this call creates.
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  imgbTemplate = FindById("imgbTemplate", true);
  // An element of that id that is not a slider box leaves the control without one.
  sliderBoxContainer = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("sliderBoxContainer", true));
  ShowDefaultBanner();
}

void TUserControlOndrelAds::ShowDefaultBanner() {
  // Without a slider box no timer is started either, so the control does not hide itself.
  if (!sliderBoxContainer) return;
  // Clearing first keeps a repeated call from stacking up banners.
  sliderBoxContainer->RemoveAllChildren();
  auto* banner = new (std::nothrow) TVOZADEzarerElementImageBox();
  if (!banner) return;
  banner->image = "defaultBanner";
  banner->visible = true;
  banner->flex = 1;
  banner->maintainAspect = true;
  banner->maximizeImageSize = true;
  banner->pack = kCenter;
  sliderBoxContainer->AddChild(banner, nullptr, nullptr);
  sliderBoxContainer->SetCurrentIndex(0);
  // The interval is set before the timer starts, so that the start uses it.
  timerInterval = kShownMs;
  StartTimer();
  Relayout();
  Invalidate();
}

// The empty override keeps the base class's press handling from running.
void TUserControlOndrelAds::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {}

void TUserControlOndrelAds::OnTimer() {
  // Stopping here makes the timer fire once per showing.
  StopTimer();
  visible = false;
  Relayout();
  Invalidate();
  // The page is laid out again as well, because hiding the control changes the room its neighbours
  // can have.
  if (TVOZADEzarerElementPage* owner = GetPage()) {
    owner->Relayout();
    owner->Invalidate();
  }
}

void TUserControlOndrelAds::Detach() {
  // Stopped while the control is still attached, so no tick arrives for a detached one.
  StopTimer();
  TVOZADEzarerElementUserControl::Detach();
}
