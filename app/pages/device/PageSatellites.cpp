/*
 * Shows the receiver's data on a page that refreshes itself by timer. Create finds the elements,
 * puts the sky plot into its box, fills the page once through Refresh and starts the timer, whose
 * beats call Refresh again. Refresh reads the satellites into satelliteMap before the bars and the
 * plot use them, then takes the remaining values from the engine's fields. SetBounds decides from
 * the size of the laid-out page whether the plot has room and keeps the answer in skyHasRoom,
 * which ShowSky applies both there and on each refresh. Elements the layout lacks stay null, so
 * their uses are guarded.
 */
#include "pages/device/PageSatellites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "OndrelApp.h"
#include "controls/ElementButton.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementProgressBar.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "engine/Fields.h"
#include "engine/Settings.h"
#include "engine/Units.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetMapaSatelites.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr uint32_t kPageSatellitesRefreshMs = 1000;
constexpr int32_t kFieldBattery = 98;
constexpr int32_t kFieldAltitude = 41;
constexpr int32_t kFieldGpsState = 330;
constexpr int32_t kFieldDate = 349;
constexpr int32_t kFieldSignal = 363;
constexpr int32_t kFieldTime = 366;
constexpr int32_t kStateFixed = 5;
constexpr int32_t kStatus1Other = 7;
constexpr const char* kStateStrip = "pageMainSatelliteImageList";

// A number cut to an int, toward zero; values that are not numbers or lie beyond the int
// range read as 0 or the nearest end, so damaged values never reach the elements as garbage.
int32_t Truncate(double value) {
  // A NaN fails both comparisons and gives 0, while the infinities go to the matching end of the
  // range.
  if (!std::isfinite(value)) return value > 0 ? INT32_MAX : value < 0 ? INT32_MIN : 0;
  // The limits are tested before the cast because converting a double outside the int range is
  // undefined behaviour.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

TValCampo Field(TOndrelApp* app, int32_t field) {
  TValCampo value;
  app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
  return value;
}

}  // namespace

TPageSatellites::TPageSatellites(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageSatellites"), app(app_) {}

uint32_t TPageSatellites::BarColour(int32_t system, bool inUse) {
  // System 3 passes this test even when not in use: it stays 0x2B66C7, while an unused satellite
  // of system 1 turns white instead of 0xC7992B.
  if (!inUse && system != 3) return 0xFFFFFF;
  switch (system) {
    case 0: return 0x787878;
    case 1: return 0xC7992B;
    case 2: return 0x54C72A;
    case 3: return 0x2B66C7;
    case 4: return 0x6D2BC7;
    default: return 0xB3574B;
  }
}

// A signal of 45 gives 22 and one of 99 gives 49; anything above 99 gives 50, so the bar never
// passes half.
int32_t TPageSatellites::HalfScale(double signal) { return signal > 99 ? 50 : Truncate(signal * 0.5); }

DString TPageSatellites::PrecisionText(double precision) {
  // The two bytes are the UTF-8 form of the plus-minus sign. A precision of 2.5 becomes 7.5 and is
  // shown as 7, since Truncate drops the decimals.
  DString text("\xC2\xB1 ");
  text << Truncate(precision * 3) << "m";
  return text;
}

void TPageSatellites::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageSatellites");
  const DString& title = engine->configuration.title;
  barCount = title == "Tovark" || title == "tovark" ? 24 : 20;
  boxBattery = FindById("boxBattery", true);
  pgbBatteryProgressBar = dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById("pgbBatteryProgressBar", true));
  lblBattery = FindById("lblBattery", true);
  imgBatteryAC = FindById("imgBatteryAC", true);
  boxRds = FindById("boxRds", true);
  lblRdsStatus = FindById("lblRdsStatus", true);
  // A rebuilt page (a new window size) finds its bars again: the old ones are gone.
  bars.Clear(true);
  barLabels.Clear(true);
  for (int32_t i = 0; i < barCount; i++) {
    DString bar("pgbLevel"), label("lblLevel");
    bar << i;
    label << i;
    // An element that is missing or of another type is added as null rather than skipped, so that
    // position i in both lists still belongs to satellite i. RefreshBars checks for these nulls.
    bars.Add(dynamic_cast<TVOZADEzarerElementProgressBar*>(FindById(bar.c_str(), true)));
    barLabels.Add(FindById(label.c_str(), true));
  }
  lblSatellitePercentage = FindById("lblSatellitePercentage", true);
  boxSkyContainer = FindById("boxSkyContainer", true);
  boxSky = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxSky", true));
  imgStatusSatellite = FindById("imgStatusSatellite", true);
  imlSatelliteStatus1 = dynamic_cast<TVOZADEzarerElementImageList*>(FindById("imlSatelliteStatus1", true));
  imlSatelliteStatus2 = dynamic_cast<TVOZADEzarerElementImageList*>(FindById("imlSatelliteStatus2", true));
  lblStatusConnected = FindById("lblStatusConnected", true);
  lblStatusPrecision = FindById("lblStatusPrecision", true);
  lblStatusPrecisionValue = FindById("lblStatusPrecisionValue", true);
  lblPositionVariable1Name = FindById("lblPositionVariable1Name", true);
  lblPositionVariable1Value = FindById("lblPositionVariable1Value", true);
  lblPositionVariable2Name = FindById("lblPositionVariable2Name", true);
  lblPositionVariable2Value = FindById("lblPositionVariable2Value", true);
  lblDateHour = FindById("lblDateHour", true);
  lblDateDay = FindById("lblDateDay", true);
  lblAltitudeValue = FindById("lblAltitudeValue", true);
  lblAltitudeUnits = FindById("lblAltitudeUnits", true);
  btnConnectGPS = dynamic_cast<TVOZADEzarerElementButton*>(FindById("btnConnectGPS", true));
  btnSettingsGPS = FindById("btnSettingsGPS", true);
  btnCancel = FindById("btnCancel", true);
  boxMain = FindById("boxMain", true);
  boxInfo = FindById("boxInfo", true);
  boxLevels = FindById("boxLevels", true);
  roomMissing = [this] { return InfoMissing(); };
  if (boxInfo) {
    // The skin's own values must be saved before the Refresh below, because its ShowSky writes
    // them back to the column; taken later, they would already be overwritten with zeros.
    infoMinimumWidth = boxInfo->minimumWidth;
    infoMaximumWidth = boxInfo->maximumWidth;
    infoFlex = boxInfo->flex;
  }

  if (boxSky) {
    // The sky plot takes the box's looks; the box keeps only its place.
    sky = new TGadgetMapaSatelites(app);
    boxSky->AddChild(sky, nullptr, nullptr);
    // The plot points at the page's own list, so each new reading reaches it without being handed
    // over. The list must therefore outlive the gadget's use of it.
    sky->satellites = &satelliteMap.satelites;
    sky->font = boxSky->font;
    sky->backgrounds[kStateNormal] = boxSky->backgrounds[kStateNormal];
    sky->image = boxSky->image;
    sky->imageBitmap = boxSky->imageBitmap;
    sky->padding = boxSky->padding;
    // The padding was copied from the box, so its owner is set to the gadget that now uses it.
    sky->padding.owner = sky;
    sky->flex = 1;
    // The box gives up its image and padding because the gadget inside it now has them; otherwise
    // both would apply twice, once for each of the nested elements.
    boxSky->image = "";
    boxSky->imageBitmap = nullptr;
    boxSky->padding.Clear();
  }
  TConfig& config = app->Engine().Config();
  if (boxRds) boxRds->visible = false;
  if (boxBattery) boxBattery->visible = !config.ocultarBateria.GetValor();
  if (btnSettingsGPS) btnSettingsGPS->visible = !config.ocultarAjustesGPS.GetValor();
  // The page opens on its first control: the opening steps the focus on from Back, the last
  // one, round to the first (the page's own choice is left to the opening).
  Refresh();
  // The engine calls a timer once more than its interval has passed: one less gives a beat a
  // second.
  timerInterval = kPageSatellitesRefreshMs - 1;
  StartTimer();
}

void TPageSatellites::OnTimer() { Refresh(); }

void TPageSatellites::RefreshBattery() {
  // The sign tells the power source and the magnitude the charge. At 57.3 the bar stands at 57 and
  // the label reads "57.3%"; at -80 the bar and label are hidden and the external power image is
  // shown. Zero counts as external power.
  const double v = Field(app, kFieldBattery).numero;
  const double magnitude = std::fabs(v);
  if (pgbBatteryProgressBar) pgbBatteryProgressBar->value = Truncate(magnitude);
  if (lblBattery) {
    char text[32];
    // The limit keeps the text well within its 32 characters; larger or non-finite values are
    // written as 0.0.
    std::snprintf(text, sizeof text, "%.1f%%", std::isfinite(magnitude) && magnitude < 1e9 ? magnitude : 0.0);
    lblBattery->label = text;
  }
  const bool external = v <= 0;
  if (imgBatteryAC) imgBatteryAC->visible = external;
  if (pgbBatteryProgressBar) pgbBatteryProgressBar->visible = !external;
  if (lblBattery) lblBattery->visible = !external;
}

void TPageSatellites::RefreshBars() {
  const bool halfScale = app->Engine().Config().satelitesMediaEscala.GetValor();
  const std::vector<TInfoSatelite>& satellites = satelliteMap.satelites;
  for (int32_t i = 0; i < barCount; i++) {
    TVOZADEzarerElementProgressBar* bar = *bars.At(i);
    TVOZADEzarerElement* label = *barLabels.At(i);
    // Bars beyond the list are emptied, so satellites that have gone leave nothing behind: with 12
    // satellites and 20 bars, 12 to 19 are cleared. Satellites past barCount get no bar.
    if (!bar || static_cast<size_t>(i) >= satellites.size()) {
      if (bar) bar->value = 0;
      if (label) label->label = "";
      continue;
    }
    const TInfoSatelite& satellite = satellites[static_cast<size_t>(i)];
    // The label under a bar names its satellite whatever the bars' scale: the bar itself shows
    // the signal.
    if (label) {
      label->label = "";
      label->label << satellite.numero;
    }
    if (halfScale) {
      bar->value = HalfScale(satellite.senyal);
    } else {
      bar->value = Truncate(satellite.senyal);
      // The colour is set at full scale only; in half scale a bar keeps the foreground it has.
      bar->foregrounds[kStateNormal] = TColorIG(BarColour(satellite.GetTipoSatelite(), satellite.enUso));
    }
  }
}

const char* TPageSatellites::GpsStateKey(int32_t state) {
  static const char* const kTexts[] = {"{E225}", "{E225}", "{E221}", "{E219}", "{R61}", "{Q3}", "{R193}"};
  return state >= 0 && state <= 6 ? kTexts[state] : nullptr;
}

void TPageSatellites::RefreshState(int32_t s) {
  // The first image list knows two cases, frame 5 for state 5 and frame 7 for the rest, while the
  // second follows the state number directly.
  if (imlSatelliteStatus1) imlSatelliteStatus1->SetSelectedIndex(s == kStateFixed ? kStateFixed : kStatus1Other);
  if (imlSatelliteStatus2) imlSatelliteStatus2->SetSelectedIndex(s);
  if (const char* key = GpsStateKey(s)) {
    if (lblStatusConnected) lblStatusConnected->label = engine->Translate(key);
    // The pressed look is also what the connectGPS command tests before it connects. A state
    // without a key leaves both the text and this look as they were.
    if (btnConnectGPS) btnConnectGPS->showPressed = s >= 2 ? 1 : 0;
  }
  if (imgStatusSatellite) {
    // The frame at the element's own size, before the skin's scale.
    const float scale = SkinScale() > 0 ? SkinScale() : 1.0f;
    // The minimum size already includes the skin's scale, so 96 at scale 2 asks for a frame of 48.
    // A scale of zero or less counts as 1, which avoids dividing by zero.
    const int32_t w = static_cast<int32_t>(imgStatusSatellite->minimumWidth / scale);
    const int32_t h = static_cast<int32_t>(imgStatusSatellite->minimumHeight / scale);
    imgStatusSatellite->imageBitmap = resourceManager.GetImageListFrame(kStateStrip, s, w, h, false);
  }
  if (lblStatusPrecisionValue)
    lblStatusPrecisionValue->label = s == kStateFixed ? PrecisionText(satelliteMap.precision) : DString("");
}

void TPageSatellites::Refresh() {
  RefreshBattery();
  // This reading must come before RefreshBars and ShowSky, which both work from satelliteMap, and
  // before RefreshState, which takes the precision from it.
  satelliteMap.Lee_Satelites(app->Engine().Visor());
  RefreshBars();
  ShowSky();
  const double state = Field(app, kFieldGpsState).numero;
  // A value that is not finite becomes -1, which has no text. Truncate alone would turn a NaN into
  // 0, which is a real state.
  RefreshState(std::isfinite(state) ? Truncate(state) : -1);
  if (lblSatellitePercentage) lblSatellitePercentage->label = Field(app, kFieldSignal).texto;
  DString name1, value1, name2, value2;
  app->Engine().GetStringCoords(name1, value1, name2, value2);
  if (lblPositionVariable1Name) lblPositionVariable1Name->label = name1 + ":";
  if (lblPositionVariable2Name) lblPositionVariable2Name->label = name2 + ":";
  if (lblPositionVariable1Value) lblPositionVariable1Value->label = value1;
  if (lblPositionVariable2Value) lblPositionVariable2Value->label = value2;
  const TValCampo altitude = Field(app, kFieldAltitude);
  if (lblAltitudeValue) lblAltitudeValue->label = altitude.texto;
  if (lblAltitudeUnits) lblAltitudeUnits->label = TUnidades::Nombre_Unidad(altitude.unidad, 0);
  if (lblDateHour) lblDateHour->label = Field(app, kFieldTime).texto;
  if (lblDateDay) lblDateDay->label = Field(app, kFieldDate).texto;
  // The new texts and the changed visibility can alter sizes, so the page is laid out again before
  // it is redrawn.
  Relayout();
  Invalidate();
}

bool TPageSatellites::SkyFits() {
  if (!boxMain || !boxSkyContainer) return true;
  // The room the row leaves the plot: its inner size less the column at its own width.
  int32_t w = boxMain->width - boxMain->padding.GetLeft() - boxMain->padding.GetRight();
  const int32_t h = boxMain->height - boxMain->padding.GetTop() - boxMain->padding.GetBottom();
  // The saved width is used, not the column's current minimum, which ShowSky sets to 0 while the
  // plot is out. With that 0 the plot would seem to fit, return, and no longer fit at the next
  // layout.
  if (boxInfo && boxInfo->visible) w -= infoMinimumWidth + boxInfo->margin.GetLeft() + boxInfo->margin.GetRight();
  const float scale = SkinScale() > 0 ? SkinScale() : 1.0f;
  // At scale 1.5 the side is 165. An inner width of 400 less a column of 200 and margins of 10 on
  // each side leaves 180, which is enough if the height is too.
  const int32_t side = static_cast<int32_t>(kSkyMinimumSide * scale);
  return w >= side && h >= side;
}

void TPageSatellites::ShowSky() {
  if (boxSkyContainer) boxSkyContainer->visible = satelliteMap.mostrar && skyHasRoom;
  // Without the plot the column takes the row, however wide: it spreads over a wide one
  // instead of leaving it half empty, and narrows to a window narrower than itself.
  if (!boxInfo) return;
  // Only a lack of room widens the column. When the map itself asks for no plot through mostrar,
  // the column keeps the skin's width.
  const bool alone = !skyHasRoom && boxSkyContainer;
  boxInfo->minimumWidth = alone ? 0 : infoMinimumWidth;
  // Half the int range is as good as no limit, yet leaves headroom for sums with margins before
  // they overflow.
  boxInfo->maximumWidth = alone ? INT32_MAX / 2 : infoMaximumWidth;
  boxInfo->flex = alone ? 1 : infoFlex;
}

int32_t TPageSatellites::InfoMissing() {
  if (!boxMain) return 0;
  const float scale = SkinScale() > 0 ? SkinScale() : 1.0f;
  const int32_t inner = boxMain->height - boxMain->padding.GetTop() - boxMain->padding.GetBottom();
  // At scale 1 an inner height of 70 misses 14. With 100 the result is -16, meaning there is
  // height to spare.
  return static_cast<int32_t>(kInfoLowest * scale) - inner;
}

void TPageSatellites::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The signal bars shrink by what the information column misses, down to kLevelsLowest.
  const float scale = SkinScale() > 0 ? SkinScale() : 1.0f;
  // The limit has to be in place before the base class lays the page out, as that pass is the one
  // that shares out the height.
  if (boxLevels) boxLevels->giveWay = {{0, static_cast<int32_t>(kLevelsLowest * scale), true}};
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
  // SkyFits measures boxMain, so it can only answer after the first pass, which still used the
  // previous choice.
  const bool fits = SkyFits();
  if (fits == skyHasRoom) return;
  skyHasRoom = fits;
  ShowSky();
  // The plot and column have just changed, so sizes cached in the first pass no longer hold for
  // the second. The fit is not tested again after it, which keeps a call to two passes at most.
  ClearSizeCache();
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageSatellites::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  if (name == "gotoMap") {
    engine->ClosePagesUntilFirst(0);
    return;
  }
  if (name == "connectGPS") {
    // The command is sent only while the button does not look pressed, that is, before state 2 is
    // reached. A layout without the button always sends it. The refresh that follows shows the
    // result without waiting for the timer.
    if (!btnConnectGPS || !btnConnectGPS->showPressed) app->ExecuteCommandNumber(kCommandConnectGps);
    Refresh();
    return;
  }
  if (name == "settingsGPS") {
    app->ExecuteCommandNumber(kCommandSettings);
    return;
  }
  command.handled = false;
}
