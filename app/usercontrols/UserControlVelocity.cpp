// The speed controls: speed, big speed and the speed-limit sign.
#include "usercontrols/UserControlVelocity.h"

#include <strings.h>

#include "OndrelApp.h"
#include "PageOpeners.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "engine/Units.h"
#include "usercontrols/UserControlCommon.h"

using namespace usercontrol;

namespace {

constexpr int32_t kSpeedField = 21;
// The two speed controls use this field differently: the plain one warns at any value above 0, the
// big one only if the value is also below the speed.
constexpr int32_t kExcessField = 352;

// Compares without regard to case and accepts a match of either the page's lower name or its id. A
// control without a page gives false.
bool UserControlVelocityOnDataFieldPage(TVOZADEzarerElement& control) {
  TVOZADEzarerElementPage* page = control.GetPage();
  if (!page) return false;
  return strcasecmp(page->lowerName.c_str(), "pagepolivalentdata") == 0 ||
         strcasecmp(page->id.c_str(), "pagepolivalentdata") == 0;
}

TVOZADEzarerElement* Bind(TVOZADEzarerElementBox& box, const char* id) { return box.FindById(id, true); }

}  // namespace

// ---- TUserControlVelocity -------------------------------------------------------------------

TUserControlVelocity::TUserControlVelocity(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolVelocity"; }

void TUserControlVelocity::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                  TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblValue = Bind(*this, "lblValue");
  if (lblValue && UserControlVelocityOnDataFieldPage(*this)) lblValue->font.bold = false;
}

void TUserControlVelocity::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TValCampo speed, excess;
  ReadField(app, kSpeedField, speed);
  ReadField(app, kExcessField, excess);
  // The speed field's own warning is the starting point, and a positive excess overrides it with
  // 1. So a warning of 2 paints blue while the excess is 0, but red once the excess is 5.
  int32_t warning = speed.aviso;
  if (excess.numero > 0) warning = 1;
  if (lblValue) lblValue->label = speed.texto;
  if (TVOZADEzarerElement* units = FindUnitsLabel(this)) units->label = TUnidades::Nombre_Unidad(speed.unidad, 0);
  if (warning == 0 || !lblValue) {
    TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
    return;
  }
  // The warning colour is lent to the label for one painting and then put back, so the label's own
  // colour is still there when the warning ends. The units label is not recoloured.
  const TColorIG saved = lblValue->foregrounds[kStateNormal];
  lblValue->foregrounds[kStateNormal] = warning == 1 ? kRed : kBlue;
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
  lblValue->foregrounds[kStateNormal] = saved;
}

// ---- TUserControlVelocityBig ----------------------------------------------------------------

TUserControlVelocityBig::TUserControlVelocityBig(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolVelocityBig";
}

void TUserControlVelocityBig::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                     TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblValue = Bind(*this, "lblValue");
}

void TUserControlVelocityBig::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TValCampo speed, excess;
  ReadField(app, kSpeedField, speed);
  ReadField(app, kExcessField, excess);
  // An excess value of 50 at a speed of 60 warns, while 70 at a speed of 60 does not, unless the
  // speed field carries its own warning.
  const bool tooFast = (excess.numero > 0 && excess.numero < speed.numero) || speed.aviso != 0;
  if (lblValue) lblValue->label = speed.texto;
  if (TVOZADEzarerElement* units = FindUnitsLabel(this)) {
    // The units label is not restored after painting, so each painting sets its look outright,
    // copying the value label when there is no warning. This works because the value label has its
    // own colour and border back by now.
    units->foregrounds[kStateNormal] = tooFast ? kRed : (lblValue ? lblValue->foregrounds[kStateNormal] : TColorIG(0u));
    units->font.bordered = tooFast ? true : (lblValue && lblValue->font.bordered);
    units->label = TUnidades::Nombre_Unidad(speed.unidad, 0);
  }
  if (!tooFast || !lblValue) {
    TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
    return;
  }
  const TColorIG savedColour = lblValue->foregrounds[kStateNormal];
  const bool savedBordered = lblValue->font.bordered;
  lblValue->foregrounds[kStateNormal] = kRed;
  lblValue->font.bordered = true;
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
  // Without this the next painting would save red as the label's own colour, and the units would
  // copy it.
  lblValue->foregrounds[kStateNormal] = savedColour;
  lblValue->font.bordered = savedBordered;
}

// ---- TUserControlMaxVelocity ----------------------------------------------------------------

TUserControlMaxVelocity::TUserControlMaxVelocity(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolMaxVelocity";
}

TUserControlMaxVelocity::~TUserControlMaxVelocity() {
  // Before it was shown the alert page is this control's; afterwards the page stack's.
  if (alertPage && !alertShown) delete alertPage;
  alertPage = nullptr;
}

void TUserControlMaxVelocity::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                     TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblMaxVelocityValue = Bind(*this, "lblMaxVelocityValue");
  lblMaxVelocityBigValue = Bind(*this, "lblMaxVelocityBigValue");
  // Settles which of the two labels is visible right at creation, before any painting.
  ShowSignSize();
}

void TUserControlMaxVelocity::ShowSignSize() {
  const bool big = app && app->Engine().Config().senyalGrande.GetValor();
  bool changed = false;
  for (TVOZADEzarerElement* label : {lblMaxVelocityBigValue, lblMaxVelocityValue}) {
    // The comparison picks one label for either setting: with the big sign on, the big label
    // yields true and the small one false, and the reverse with it off. If the chosen label is
    // missing, the other is still hidden.
    const bool shownNow = (label == lblMaxVelocityBigValue) == big;
    if (!label || label->visible == shownNow) continue;
    label->visible = shownNow;
    changed = true;
  }
  // The label that comes has had no place in the sign yet.
  if (changed) Relayout();
}

// Works out the sign's whole state from the settings and data fields. Paint and OnTimer both call
// it, so the alert can follow the speed between paintings.
void TUserControlMaxVelocity::Update() {
  // The big-sign setting as it is now: a change on its settings page shows at the next paint.
  ShowSignSize();
  // Without an application the mode is 0, which keeps the sign hidden and the alert off.
  const int32_t mode = app ? app->Engine().Config().modoAlertaVelocidad.GetValor() : 0;
  TValCampo limitValue, speed;
  ReadField(app, field, limitValue);
  ReadField(app, kSpeedField, speed);
  // The test uses the unrounded number, so a limit of 0.6 does not show the sign.
  shown = mode != 0 && limitValue.numero >= 1;
  const int32_t limit = Rounded(limitValue.numero);
  DString text;
  if (limit > 0) text << limit;
  for (TVOZADEzarerElement* label : {lblMaxVelocityValue, lblMaxVelocityBigValue}) {
    if (!label) continue;
    label->label = text;
  }
  // The speed must pass the limit: at a limit of 80, a speed of 80 is not over and 81 is.
  over = shown && limit < Whole(speed.numero);
  // In modes 2 and 3 the labels' disabled state serves as the look for driving too fast.
  const bool enabledNow = !(over && (mode == 2 || mode == 3));
  for (TVOZADEzarerElement* label : {lblMaxVelocityValue, lblMaxVelocityBigValue})
    if (label) label->enabled = enabledNow;
  // A dismissal lasts only as long as the excess; once the speed is back within the limit, the
  // next excess may open an alert again.
  if (!over) alertDismissed = false;
  if (mode == 4 && over && !alertPage && !alertDismissed && app && app->UI()) {
    // The page is only made here, since this code also runs during painting; the timer's first
    // tick shows it. The tests above allow one alert page at a time.
    alertPage = pageopeners::NewSpeedAlertPage(app);
    alertShown = false;
    timerInterval = 1;
    StartTimer();
  }
}

void TUserControlMaxVelocity::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // Must come before the test of shown, which it sets.
  Update();
  if (!shown) return;
  const int32_t border = borders[kStateNormal].width;
  // The height left inside the padding and both borders. A height of 50 with paddings of 2 and a
  // border of 1 leaves 44, which keeps the background at a scale of 1; a height of 48 leaves 42
  // and drops it.
  const int32_t innerHeight = GetHeight() - padding.GetTop() - padding.GetBottom() - 2 * border;
  if (innerHeight < 43 * SkinScale() && lblMaxVelocityValue) {
    TVOZADEzarerBackground& normal = lblMaxVelocityValue->backgrounds[kStateNormal];
    TVOZADEzarerBackground& disabled = lblMaxVelocityValue->backgrounds[kStateDisabled];
    // Both states are saved and blanked because Update may have left the label either enabled or
    // disabled. Only the kind changes, so putting it back restores the background.
    const int32_t normalKind = normal.kind;
    const int32_t disabledKind = disabled.kind;
    normal.kind = TVOZADEzarerBackground::None;
    disabled.kind = TVOZADEzarerBackground::None;
    TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
    normal.kind = normalKind;
    disabled.kind = disabledKind;
    return;
  }
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}

TVOZADEzarerElement* TUserControlMaxVelocity::HitTest(int32_t x, int32_t y) {
  // A hidden sign takes no hits. The flag is the one from the latest Update.
  if (!shown) return nullptr;
  return TVOZADEzarerElementUserControl::HitTest(x, y);
}

// Compares pointers without following alertPage, so it can be asked even after the stack has let
// go of the page.
bool TUserControlMaxVelocity::AlertOnStack() const {
  if (!engine || !alertPage) return false;
  for (int32_t i = 0; i < engine->pages.Count(); i++)
    if (engine->pages.Get(i) == alertPage) return true;
  return false;
}

void TUserControlMaxVelocity::OnTimer() {
  // The first tick comes after an interval of 1, to show the page soon; from then on the state is
  // checked every 250.
  timerInterval = 250;
  Update();
  if (!alertPage) return;
  if (alertShown) {
    if (!AlertOnStack()) {
      // Closed by the user (and gone from the stack): not opened again while still too fast.
      alertPage = nullptr;
      alertShown = false;
      // If the speed has already dropped when the closing is noticed, nothing is held back and the
      // next excess opens a new alert.
      alertDismissed = over;
      StopTimer();
    } else if (!over) {
      // The page was just found on the stack, so it can still be used here. Afterwards the pointer
      // is dropped without a delete, as the stack owns the page.
      if (!alertPage->closed) alertPage->ClosePage(true);
      alertPage = nullptr;
      alertShown = false;
      StopTimer();
    }
    return;
  }
  if (engine) {
    // Set before the call, so that anything run while the page opens already treats it as the
    // stack's and the destructor does not delete it.
    alertShown = true;
    engine->ShowPage(alertPage);
  }
}
