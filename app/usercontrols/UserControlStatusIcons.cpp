// The battery, satellite and friends icons.
#include "usercontrols/UserControlStatusIcons.h"

#include <cmath>
#include <cstdio>

#include "DibIG.h"
#include "IDC.h"
#include "OndrelApp.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementProgressBar.h"
#include "core/VOZADEzarer.h"
#include "engine/drawing/AppIcon.h"
#include "usercontrols/UserControlCommon.h"
#include "CommandNumbers.h"

using namespace usercontrol;

namespace {

constexpr int32_t kBatteryField = 98;
constexpr int32_t kGpsStateField = 330;
constexpr int32_t kFriendsField = 391;
constexpr int32_t kNewMessagesField = 394;

// Here strstr gives a position, so 0 or more means the word was found anywhere in the skin's name.
// Without an engine the skin counts as not dark.
bool UserControlStatusIconsSkinIsDarkness(const TVOZADEzarer* engine) {
  return engine && engine->configuration.skinName.strstr("darkness") >= 0;
}

// Sets the visibility; true when it changed.
bool UserControlStatusIconsShow(TVOZADEzarerElement* element, bool shown) {
  // A missing element counts as unchanged, so callers need no null test and lay out again only
  // after a real switch.
  if (!element || element->visible == shown) return false;
  element->visible = shown;
  return true;
}

}  // namespace

// ---- TUserControlBattery --------------------------------------------------------------------

TUserControlBattery::TUserControlBattery(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolBattery"; }

void TUserControlBattery::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  imgBatteryAC = FindById("imgBatteryAC", true);
  // An element of that id that is not a bar leaves the control without one.
  pgbLevelBattery = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbLevelBattery", true));
  // The skin is examined once, here; Paint follows the stored flag until Create runs again.
  darkness = UserControlStatusIconsSkinIsDarkness(engine);
  UserControlStatusIconsShow(imgBatteryAC, darkness);
  if (darkness) UserControlStatusIconsShow(pgbLevelBattery, false);
}

const char* TUserControlBattery::BandBitmap(double level) {
  // This test must come first: every comparison below is false for such a number, and it would
  // fall through to the charged image.
  if (std::isnan(level)) return nullptr;
  if (level < 0) return "pageMainBatteryLevelCharging";
  // The bounds are tested in rising order, so each test needs only its upper limit: 20 gives the
  // 25percent image, 20.5 the 50percent one and 96 the charged one.
  if (level <= 10) return "pageMainBatteryLevelEmpty";
  if (level <= 20) return "pageMainBatteryLevel25percent";
  if (level <= 40) return "pageMainBatteryLevel50percent";
  if (level <= 70) return "pageMainBatteryLevel75percent";
  if (level <= 95) return "pageMainBatteryLevel100percent";
  return "pageMainBatteryLevelCharged";
}

void TUserControlBattery::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TValCampo level;
  if (darkness) {
    // This branch comes before the hide-battery test, so that setting has no effect in a dark
    // skin.
    ReadField(app, kBatteryField, level);
    const char* name = BandBitmap(level.numero);
    // A level that is not a number leaves the last image.
    if (name && imgBatteryAC && imgBatteryAC->image != name) {
      // The name and the bitmap change together, and only when the band differs from the image in
      // place, so repaints within a band skip the lookup.
      imgBatteryAC->image = name;
      imgBatteryAC->imageBitmap = SkinBitmap(*imgBatteryAC, name);
    }
    TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
    return;
  }
  if (app && app->Engine().Config().ocultarBateria.GetValor()) return;
  ReadField(app, kBatteryField, level);
  const bool external = level.numero < 0;
  bool changed = UserControlStatusIconsShow(imgBatteryAC, external);
  // The call must stand to the left of the ||. With changed first, a switch of the image would
  // short-circuit the expression and leave the bar's visibility as it was.
  changed = UserControlStatusIconsShow(pgbLevelBattery, !external) || changed;
  if (pgbLevelBattery) pgbLevelBattery->value = Whole(std::fabs(level.numero));
  // A child that has just appeared needs its place before the base Paint draws it.
  if (changed) Relayout();
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}

// ---- TUserControlSatellites -----------------------------------------------------------------

TUserControlSatellites::TUserControlSatellites(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolSatellites";
}

void TUserControlSatellites::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                    TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  imlSatellite = dynamic_cast<TVOZADEzarerElementImageList*>(FindById("imlSatellite", true));
}

void TUserControlSatellites::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TValCampo state;
  ReadField(app, kGpsStateField, state);
  const int32_t cell = Whole(state.numero);
  if (imlSatellite) imlSatellite->SetSelectedIndex(cell);
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
  // Reset ahead of the early returns, so the flag describes this painting and not an earlier one.
  overlaid = false;
  if (!idc || !imlSatellite || cell != 5 || !app || app->Engine().Config().superposicionSatelites.GetValor() != 1)
    return;
  const TDibIG* strip = imlSatellite->imageBitmap;
  if (!strip || !strip->IsValid()) return;
  // The overlay follows the base Paint because it has to lie on top of the strip's own cell.
  const TRectIG whole = OuterRect(*this, originX, originY);
  // With cells 32 pixels wide, 288 is 9 * 32, so the cell of index 9 is laid over the selected
  // cell of index 5.
  overlaid = idc->StretchDIBits_Transparent(whole, TRectIG(288, 0, 320, 32), strip);
}

// ---- TUserControlFriends --------------------------------------------------------------------

TUserControlFriends::TUserControlFriends(TOndrelApp* app_) : app(app_) { tag = "usercontrol/usercontrolFriends"; }

void TUserControlFriends::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  imlFriends = dynamic_cast<TVOZADEzarerElementImageList*>(FindById("imlFriends", true));
}

void TUserControlFriends::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // Cleared first, so each path that draws no badge leaves it false.
  badgeDrawn = false;
  TValCampo state;
  ReadField(app, kFriendsField, state);
  const int32_t cell = Whole(state.numero);
  if (cell == 0) {
    // The layout is redone only when the icon goes from shown to hidden, not at each painting
    // without friends.
    if (UserControlStatusIconsShow(imlFriends, false)) Relayout();
    TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
    return;
  }
  if (UserControlStatusIconsShow(imlFriends, true)) Relayout();
  if (imlFriends) imlFriends->SetSelectedIndex(cell);
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
  TValCampo messages;
  ReadField(app, kNewMessagesField, messages);
  // Written as a negated comparison so that a count that is not a number draws no badge either.
  if (!idc || !(messages.numero > 0)) return;
  const TRectIG whole = OuterRect(*this, originX, originY);
  // For a control spanning 100 to 140 across and 0 to 40 down, the middles are 120 and 20, and the
  // badge gets the rectangle from (120, 0) to (140, 20).
  const int32_t middleX = whole.left + (whole.right - whole.left) / 2;
  const int32_t middleY = whole.top + (whole.bottom - whole.top) / 2;
  char text[16];
  // The buffer has room for any 32-bit number: at most 11 characters with the sign, and the
  // terminator.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(Whole(messages.numero)));
  TAppIcon* painter = TAppIcon::GetThis();
  badgeDrawn = painter && painter->Pinta_IconoBadgeNumber(*idc, TRectIG(middleX, whole.top, whole.right, middleY),
                                                          DString(text), TColoresIG::F_LtRed, true);
}

void TUserControlFriends::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  // The field is read afresh, so the release is judged by the state now and not by the icon last
  // painted.
  TValCampo state;
  ReadField(app, kFriendsField, state);
  if (Whole(state.numero) == 0 || !app) {
    TVOZADEzarerElementUserControl::OnMouseUp(x, y, button, handled);
    return;
  }
  // The release ends here: the base class does not see it once the command is chosen.
  handled = true;
  app->ExecuteCommandNumber(kCommandFriendChat);
}
