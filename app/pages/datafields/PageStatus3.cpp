/*
 * Builds a column of status rows by cloning one template and turns row and button commands into
 * numbered application commands. Create finds the elements, decides which buttons suit the page
 * underneath, and has BuildRow make a row for each entry of statusFields. BuildRow reads the
 * item's value at that moment and gives the row a command name, which OnCommand later maps to a
 * command number through Run or RunWhenUnchecked.
 */
#include "pages/datafields/PageStatus3.h"

#include <cstdlib>

#include "OndrelApp.h"
#include "controls/ElementProgressBar.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementVScrollBar.h"
#include "engine/Settings.h"
#include "pages/map/PageMain.h"
#include "pages/datafields/PageRadars.h"
#include "pages/menus/PageToolsMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kPageStatus3ToolsMenuFlags = 0x8000;
constexpr int32_t kBatteryUnknown = 255;

TVOZADEzarerElementBox* AsBox(TVOZADEzarerElement* element) { return dynamic_cast<TVOZADEzarerElementBox*>(element); }

DString Percent(int32_t value, const char* suffix) {
  DString text;
  text << value << suffix;
  return text;
}

}  // namespace

TPageStatus3::TPageStatus3(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageStatus3"), app(app_), statusFields(6, 2) {}

void TPageStatus3::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                          TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageStatus3");
  boxContainer = AsBox(FindById("boxContainer", true));
  boxStatusItems = AsBox(FindById("boxStatusItems", true));
  boxStatusItemTemplate = AsBox(FindById("boxStatusItemTemplate", true));
  btnCancel = FindById("btnCancel", true);
  btnMap = FindById("btnMap", true);
  btnDown = FindById("btnDown", true);
  btnUp = FindById("btnUp", true);
  boxButtons = AsBox(FindById("boxButtons", true));
  // The arrow buttons stand in for the scroll bar's arrows.
  if (btnUp) btnUp->onCommand = "scrollUp";
  if (btnDown) btnDown->onCommand = "scrollDown";
  Set_Campos_Status(statusFields);
  // The page below: the one under this page on the stack.
  const int32_t index = engine->pages.Find(this);
  TVOZADEzarerElementPage* below = index > 0 ? engine->pages.At(index - 1) : nullptr;
  // Find gives a negative index while this page is not on the stack yet; the top page is then the
  // one below. At index 0 there is no page below, and both buttons keep the visibility the
  // description gave them.
  if (!below && index < 0 && engine->pages.Count() > 0) below = engine->GetTopPage();
  if (below) {
    if (btnCancel) btnCancel->visible = true;
    // Over the speed-camera page the map button is hidden; over other pages it is shown.
    const bool overRadars = dynamic_cast<TPageRadars*>(below) && !dynamic_cast<TPageMain*>(below);
    if (btnMap) btnMap->visible = !overRadars;
  }
  // Without the list or the template no rows can be made. BuildRow clones the template unchecked,
  // so this test has to come first.
  if (!boxStatusItems || !boxStatusItemTemplate) return;
  boxStatusItemTemplate->visible = false;
  for (int32_t i = 0; i < statusFields.Count(); i++)
    if (TVOZADEzarerElementBox* row = BuildRow(*statusFields.At(i))) boxStatusItems->AddChild(row, nullptr, nullptr);
  Relayout();
}

// Each lookup in the clone may give null, because a skin can leave parts out; the three helpers
// below therefore check before they write.
TVOZADEzarerElementBox* TPageStatus3::BuildRow(TEnumCampo field) {
  auto* row = AsBox(boxStatusItemTemplate->Clone());
  if (!row) return nullptr;
  row->visible = true;
  row->tagValue = field;
  TVOZADEzarerElement* value = row->FindById("lblStatusItemValue", false);
  TVOZADEzarerElement* title = row->FindById("lblStatusItemTitle", false);
  TVOZADEzarerElement* icon = row->FindById("imgStatusItemIcon", false);
  TVOZADEzarerElement* status = row->FindById("boxStatus", false);
  auto* bar = dynamic_cast<TVOZADEzarerElementProgressBar*>(row->FindById("pgbStatus", false));
  const auto setValue = [&](const DString& text) {
    if (value) value->label = text;
  };
  const auto setBar = [&](int32_t position) {
    if (bar) bar->value = position;
  };
  const auto setIcon = [&](const char* name) {
    if (icon) icon->SetAttribute("image", name);
  };
  if (title) {
    DString text;
    Nombre_Campo(field, text, 1);
    title->label = text;
  }
  // The default icon is named after the field number, so battery gives
  // "buttons_campos/buttonsCampos98". Track recording and power replace it in their cases.
  DString iconName("buttons_campos/buttonsCampos");
  iconName << field;
  setIcon(iconName.c_str());
  TValCampo read;
  switch (field) {
    case kBattery: {
      row->onCommand = "showPageBattery";
      app->Engine().Retorna_Val_Campo_Global(kBattery, read, false, false);
      const int32_t v = static_cast<int32_t>(read.numero);
      // A negative reading shows its size as text but leaves the bar empty: -80 gives "80 %" and
      // bar 0, while 80 gives "80 %" and bar 80. A magnitude of 255 means unknown and blanks the
      // text.
      const int32_t magnitude = std::abs(v);
      setBar(v > 0 ? magnitude : 0);
      setValue(magnitude == kBatteryUnknown ? DString("") : Percent(magnitude, " %"));
      break;
    }
    case kSatellites: {
      row->onCommand = "showPageSatellites";
      app->Engine().Retorna_Val_Campo_Global(kSatellites, read, false, false);
      int32_t v = static_cast<int32_t>(read.numero);
      // The reading is held to 0 to 100 so that bar and text agree: -5 shows as 0 and 130 as 100.
      if (v < 0) v = 0;
      if (v > 100) v = 100;
      setBar(v);
      setValue(Percent(v, " %"));
      break;
    }
    case kFriends: {
      row->onCommand = "showPageAmigos";
      if (status) status->visible = false;
      if (icon) icon->visible = false;
      // This row joins the texts of two fields, 391 and 394, and has no use for bar or icon, which
      // are hidden.
      TValCampo messages;
      app->Engine().Retorna_Val_Campo_Global(kFriends, read, false, false);
      app->Engine().Retorna_Val_Campo_Global(394, messages, false, false);
      DString text("Friends ");
      text << read.texto << " " << messages.texto;
      setValue(text);
      break;
    }
    case kTrackRecording: {
      row->onCommand = "showPageControl";
      if (status) status->visible = false;
      // The state is a setting and not a field value: 0 is stopped, -1 paused and 1 recording. In
      // another state the row keeps its default icon and the template's value text.
      switch (app->Engine().Config().estadoGrabacionTrack.GetValor()) {
        case 0:
          setValue(engine->Translate("{H1110}"));
          setIcon("Triplog_Status/stop");
          break;
        case -1:
          setValue(engine->Translate("{H1109}"));
          setIcon("Triplog_Status/pause");
          break;
        case 1:
          setValue(engine->Translate("{H1108}"));
          setIcon("Triplog_Status/rec");
          break;
        default:  // an unknown state changes nothing
          break;
      }
      break;
    }
    case kPower:
      row->onCommand = "showPagePower";
      setIcon("Start");
      if (status) status->visible = false;
      if (value) value->visible = false;
      break;
    case kBrightness: {
      row->onCommand = "showPageBrightness";
      const int32_t brightness = engine->GetBrightness();
      setValue(Percent(brightness, "%"));
      setBar(brightness);
      break;
    }
    case kVolume: {
      row->onCommand = "showPageVolume";
      const int32_t volume = engine->GetSoundVolume();
      setValue(Percent(volume, "%"));
      setBar(volume);
      break;
    }
    // A field without a case still gets a row with title and default icon, but no command of its
    // own.
    default:
      break;
  }
  return row;
}

void TPageStatus3::Run(int32_t number, const char* resultName) {
  if (resultName) {
    TVOZADEzarerCommand event(this, resultName);
    app->ExecuteCommandNumber(number, &event);
  } else {
    // The command gets a copy, so whatever it does to the event leaves the page's own resultEvent
    // as it was. Both events live on the stack and end with this call.
    TVOZADEzarerCommand own = resultEvent;
    app->ExecuteCommandNumber(number, &own);
  }
}

void TPageStatus3::RunWhenUnchecked(int32_t number) {
  // The state starts at 0, so a query that leaves it untouched counts as unchecked and the command
  // runs.
  int32_t on = 0;
  app->CommandState(number, "0", nullptr, &on, nullptr, nullptr);
  if (on == 0) app->ExecuteCommandNumber(number);
}

void TPageStatus3::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || name == "refresh" || name == "showPagePower") return;
  if (name == "scrollUp" || name == "scrollDown") {
    // The arrow buttons act as arrow keys on the container's scroll bar, and a repaint is asked
    // for only when the bar took the key.
    if (boxContainer && boxContainer->scrollBar) {
      bool handled = false, handled2 = false;
      boxContainer->scrollBar->OnKeyDown(name == "scrollUp" ? VK_UP : VK_DOWN, handled, handled2);
      if (handled) boxContainer->Invalidate();
    }
    return;
  }
  // With "refresh" the result event comes back to this page under that name; with nullptr a copy
  // of the page's own result event is passed on.
  if (name == "showPageBattery") return Run(596, "refresh");
  if (name == "showPageControl") return Run(615, nullptr);
  if (name == "showPageAmigos") return Run(3204, nullptr);
  if (name == "showPageVolume") return Run(562, "refresh");
  if (name == "showPageBrightness") return Run(187, "refresh");
  if (name == "showPageSatellites") return Run(232, "refresh");
  // Start and stop check the state first, so pressing a button whose command is already checked
  // does not run it again. Pause below runs on every press.
  if (name == "trackRecord") return RunWhenUnchecked(290);
  if (name == "trackStop") return RunWhenUnchecked(291);
  if (name == "trackPause") {
    app->ExecuteCommandNumber(kCommandPauseRecording);
    return;
  }
  if (name == "returnToMap") {
    // Closes the pages above the first one on the stack, where "cancel" closes just this page.
    engine->ClosePagesUntilFirst(0);
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  if (name == "showToolsMenu") {
    engine->ShowPage(new TPageToolsMenu(app, nullptr, kPageStatus3ToolsMenuFlags));
    return;
  }
  command.result = false;
}
