// Every option once: the settings groups the menus reach (every entry of every level of the
// engine's menus whose command opens a settings page), each on/off setting and each choice of
// each drop-down of fixed choices on their pages, set in turn as a user sets it (the page
// opened from its menu entry, the editor used, the page left by OK), at 800 x 480 on road and
// 320 x 240 off road. After each value the map page is looked at:
//   - the banner, the data bar, the button column, the tool bars and the bottom bar are each
//     drawn with their content, what lies over the map too, and the map takes every pixel
//     they leave (mappage::MapPageFaults);
//   - a way to the main menu is there and a tap reaches it;
//   - the option changed what it names: what the user sees (the picture of the page, the part
//     the option names) or, for an option whose effect is not a picture, what its probe below
//     finds when it does what the option names (a tap, a double tap, a held zoom button, a dark
//     light-sensor reading, a low battery...). A value differs from every other value of its
//     option, unless the part it names is out of sight at that window size.
// The groups, their rows and the rows' values are read from the menus and the pages, so an
// option added to a group is swept without a change here; an option whose effect the picture
// does not show needs a probe, and the sweep names it until it has one.
//
// Left out: the speed alerts' "Lock the input above" threshold and the tool-bar buttons page
// (a page of its own, not a settings group) are neither on/off nor a choice, and have tests of
// their own for the lock and the order they set.
//
// ONDREL_SWEEP_TRACE=1 prints each value as it is set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Dispatcher.h"
#include "MapPageKit.h"
#include "UserControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementLabel.h"
#include "controls/ElementProgressBar.h"
#include "elements/ElementPage.h"
#include "elements/ElementToolBar.h"
#include "engine/Commands.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/device/PageSatellites.h"
#include "pages/menus/PageContextMenu.h"

// The sweep's parts live in a namespace of their own: the unity build compiles this file with
// others of the same target.
namespace optionssweep {

constexpr double kSweepSettle = 300;   // a page closed, the map laid out again
constexpr double kSweepTapActs = 700;  // a tap acts once no second tap came
constexpr double kSweepBeat = 2500;    // the battery and light-sensor watch looked again

// The demo drive held still, the clock and the battery fixed: nothing on the map page changes
// by itself between two looks. On road or off road (the look and the tool bars of each).
std::string SweepScenario(bool onRoad) {
  return std::string(R"({"simulation": {"hold": true}, "fields": {"86": {"text": "12:00"}, "98": {"value": 80}},)") +
         R"( "settings": {"mode.onRoad": )" + (onRoad ? "1" : "0") + "}}";
}

// A row of a settings page swept: its menu entry, its editor, its values.
struct SweptOption {
  int32_t command = 0;
  std::string parameter;
  std::string group;   // the page's title
  std::string editor;  // "checkbox:966", "combobox:965"
  std::string row;     // the row's title
  std::vector<std::string> values;
  std::string original;
  int32_t Field() const { return std::atoi(editor.c_str() + editor.find(':') + 1); }
  std::string Name() const { return group + " > " + row; }
};

// What a value of an option showed: the page's picture and what the option names (its probe,
// or its part). outOfSight: the part the option names is not in sight at this window size.
struct Observed {
  std::string look;
  std::string parts;  // the look without the picture: which parts show, where
  std::string named;
  bool outOfSight = false;
};

using SweepProbed = std::function<void(AppDriver&, const std::string&)>;
using SweepProbe = std::function<void(AppDriver&, const SweepProbed&)>;

void SweepTrace(const std::string& line) {
  if (std::getenv("ONDREL_SWEEP_TRACE")) std::printf("%s\n", line.c_str());
}

// ---- The groups and their rows -----------------------------------------------------------------

void MenuEntries(const TVectorComandas& list, std::vector<std::pair<int32_t, std::string>>& out) {
  for (int32_t i = 0; i < list.Count(); i++) {
    const TItemComanda* entry = list.At(i);
    if (!entry) continue;
    if (entry->subLista && entry->subLista->Count() > 0)
      MenuEntries(*entry->subLista, out);
    else
      out.emplace_back(entry->comanda, entry->parametro.c_str());
  }
}

// The menu entries that open a settings group, one per group, in menu order.
std::vector<std::pair<int32_t, std::string>> SettingsEntries(AppDriver& d) {
  TVelmoraEngineInterface& e = d.App()->Engine();
  std::vector<std::pair<int32_t, std::string>> all, out;
  for (const TVectorComandas* menu : {&e.comandasMenuOffRoad, &e.comandasMenuOnRoad, &e.comandasMenuRouting3})
    MenuEntries(*menu, all);
  std::set<std::string> groups;
  for (const auto& entry : all) {
    const std::string group = SettingsGroupOfCommand(entry.first, entry.second);
    if (!group.empty() && groups.insert(group).second) out.push_back(entry);
  }
  return out;
}

// Whether a drop-down offers fixed choices (its list filled by the page), not a chooser page.
bool IsChoice(TVOZADEzarerElementComboBox* combo) {
  const bool takes = combo->onCommand == "comboBoxValueChanged" || combo->onCommand == "comboBoxValueUIThemeChanged";
  return takes && (combo->beforeShowListCommand.IsEmpty() ||
                   combo->beforeShowListCommand.strncmp("fillElementFieldOptionsCombo", 28) == 0);
}

// The on/off and choice rows of every settings group the menus reach, with their values.
std::vector<SweptOption> SweptOptions(AppDriver& d) {
  std::vector<SweptOption> out;
  for (const auto& entry : SettingsEntries(d)) {
    TPageProperties3* page = mappage::OpenSettings(d, entry.first, entry.second);
    EXPECT_NE(page, nullptr) << "menu entry " << entry.first << " " << entry.second;
    if (!page) continue;
    VectorP<TVOZADEzarerElement> all(40, 40, false);
    page->editor->boxFields->CollectDescendants(all, false);
    for (int32_t i = 0; i < all.Count(); i++) {
      TVOZADEzarerElement* editor = all.At(i);
      SweptOption o;
      o.command = entry.first;
      o.parameter = entry.second;
      o.group = page->lblTitle->label.c_str();
      o.editor = editor->name.c_str();
      if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) {
        if (o.editor.rfind("checkbox:", 0) != 0) continue;
        o.values = {"on", "off"};
        (void)check;
      } else if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) {
        if (o.editor.rfind("combobox:", 0) != 0 || !IsChoice(combo)) continue;
        o.values = mappage::Choices(combo);
      } else {
        continue;
      }
      o.original = mappage::EditorValue(editor);
      auto* row = editor->parent ? dynamic_cast<TVOZADEzarerElementBox*>(editor->parent->parent) : nullptr;
      TVOZADEzarerElement* title = row ? row->FindById("lblFieldTitle", false) : nullptr;
      o.row = title ? title->label.c_str() : o.editor;
      out.push_back(o);
    }
    DropAll(d);
  }
  return out;
}

// ---- Looking at the map page --------------------------------------------------------------------

// The shown parts of the map page with their boxes.
std::string Parts(AppDriver& d) {
  TPageMap* map = MapPage(d);
  if (!map) return "no map page";
  std::string out;
  VectorP<TVOZADEzarerElement> all(60, 60, false);
  map->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* e = all.At(i);
    if (!e->id.IsEmpty() && e->IsShown() && !mappage::Seen(e).Empty()) out += " " + mappage::Name(e);
  }
  return out;
}

// The page's picture: the frame (FNV-1a) and the shown parts' boxes.
std::string Look(AppDriver& d) {
  TPageMap* map = MapPage(d);
  if (!map) return "no map page";
  map->Refresh();
  d.UI()->Invalidate(1);
  const std::vector<uint8_t>& px = d.Offscreen()->FramePixels();
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < px.size(); i++)
    if (i % 4 != 3) hash = (hash ^ px[i]) * 1099511628211ull;
  return std::to_string(hash) + Parts(d);
}

// The part an option names, as the map page shows it (the panels of the data-bar list, the
// small tool bar, the navigation bars): shown or hidden, or out of sight when the window's
// size keeps it out.
const std::map<int32_t, const char*>& NamedParts() {
  static const std::map<int32_t, const char*> parts = {
      {966, "tlbInferiorToolBar"}, {967, "boxNavigationNextDistance"}, {971, "boxDatabar"},
      {972, "boxInfocurrent"},     {973, "boxInfoNext"},               {974, "boxNextEvent"},
      {975, "boxScalebar"},        {976, "btnZoomIn"},                 {977, "boxBottomBar"}};
  return parts;
}

bool KeptOutBySize(TPageMap* map, TVOZADEzarerElement* e) {
  for (TVOZADEzarerElement* p = e; p && p != map; p = p->parent)
    if (std::find(map->fitHidden.begin(), map->fitHidden.end(), p) != map->fitHidden.end()) return true;
  return false;
}

// ---- Probes: what an option does that the picture does not show --------------------------------

TPointIG SweepMapMiddle(AppDriver& d) {
  const mappage::Box map = mappage::On(MapPage(d)->gadget);
  return TPointIG((map.l + map.r) / 2, (map.t + map.b) / 2);
}

std::string TopPageName(AppDriver& d) {
  TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
  return d.UI()->pages.Count() > 1 && top ? DemangledName(typeid(*top)) : std::string("the map");
}

// Back to the map as it was: pages closed, the tool bars away, the zoom step kept.
void BackToTheMap(AppDriver& d, int32_t zoomStep) {
  DropAll(d);
  if (d.UI()->toolMode) SendAsItself(MapPage(d), "switchMapView");
  d.App()->Engine().Visor()->SetPasoEscala(zoomStep);
}

// A tap on the map's middle: what opened.
void TapProbe(AppDriver& d, const SweepProbed& probed) {
  const int32_t zoom = d.App()->Engine().Visor()->GetPasoEscala();
  const TPointIG middle = SweepMapMiddle(d);
  d.Offscreen()->InjectClick(middle.x, middle.y);
  d.After(kSweepTapActs, [probed, zoom](AppDriver& d2) {
    const std::string seen = "a tap opens " + TopPageName(d2) + (d2.UI()->toolMode ? " with the tool bars" : "");
    BackToTheMap(d2, zoom);
    probed(d2, seen);
  });
}

// Two taps close together on the map's middle: the zoom, and what opened.
void DoubleTapProbe(AppDriver& d, const SweepProbed& probed) {
  TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
  const int32_t zoom = viewer->GetPasoEscala();
  const TPointIG middle = SweepMapMiddle(d);
  d.Offscreen()->InjectClick(middle.x, middle.y);
  d.After(120, [probed, zoom, middle](AppDriver& d2) {
    d2.Offscreen()->InjectClick(middle.x + 2, middle.y + 2);
    d2.After(kSweepTapActs, [probed, zoom](AppDriver& d3) {
      const int32_t now = d3.App()->Engine().Visor()->GetPasoEscala();
      const std::string seen = std::string(now != zoom ? "zoomed" : "not zoomed") + ", " + TopPageName(d3) +
                               (d3.UI()->toolMode ? " with the tool bars" : "");
      BackToTheMap(d3, zoom);
      probed(d3, seen);
    });
  });
}

// The zoom-in button held for a second and a half: how many steps it zoomed.
void HeldZoomProbe(AppDriver& d, const SweepProbed& probed) {
  TPageMap* map = MapPage(d);
  const int32_t zoom = d.App()->Engine().Visor()->GetPasoEscala();
  if (!map->btnZoomIn->IsShown()) {
    probed(d, "no zoom button");
    return;
  }
  const mappage::Box plus = mappage::Seen(map->btnZoomIn);
  const int32_t x = (plus.l + plus.r) / 2, y = (plus.t + plus.b) / 2;
  d.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, true, x, y);
  d.After(1500, [probed, zoom, x, y](AppDriver& d2) {
    d2.Offscreen()->InjectMouseButton(TOffscreenBackend::TMouseButton::Left, false, x, y);
    d2.After(kSweepSettle, [probed, zoom](AppDriver& d3) {
      const int32_t steps = zoom - d3.App()->Engine().Visor()->GetPasoEscala();
      BackToTheMap(d3, zoom);
      probed(d3, steps > 1 ? "held, it zooms on" : "held, it zooms once");
    });
  });
}

// The interface sound of a tap on the street line (which answers with a click).
void SoundProbe(AppDriver& d, const SweepProbed& probed) {
  TVOZADEzarerElement* line = MapPage(d)->usercontrolMapInfoCurrent;
  if (!line->IsShown() || mappage::Seen(line).Empty()) {
    probed(d, "(out of sight)");
    return;
  }
  const int32_t zoom = d.App()->Engine().Visor()->GetPasoEscala();
  const int32_t before = JournalCountStarting(d, "call PlaySound(");
  const mappage::Box box = mappage::Seen(line);
  d.Offscreen()->InjectClick((box.l + box.r) / 2, (box.t + box.b) / 2);
  d.After(kSweepTapActs, [probed, before, zoom](AppDriver& d2) {
    const bool played = JournalCountStarting(d2, "call PlaySound(") > before;
    BackToTheMap(d2, zoom);
    probed(d2, played ? "a tap is heard" : "a tap is silent");
  });
}

// The language chosen again on the general settings page and the page left by OK: whether the
// program asks before it closes the pages.
void ClosingProbe(AppDriver& d, const SweepProbed& probed) {
  TPageProperties3* page = mappage::OpenSettings(d, 501, "general");
  TVOZADEzarerElement* language = mappage::SettingsEditor(page, "combobox:10021");
  if (!page || !language) {
    DropAll(d);
    probed(d, "no language row");
    return;
  }
  mappage::SetEditor(language, mappage::EditorValue(language));
  if (TVOZADEzarerElement* ok = page->btnTitleOk) ok->RaiseCommand(ok->onCommand.c_str(), 0, 0, false);
  const bool asked = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage()) != nullptr;
  if (asked) d.Command("yes");
  d.After(kSweepSettle, [probed, asked](AppDriver& d2) {
    DropAll(d2);
    probed(d2, asked ? "asks before closing the pages" : "closes the pages");
  });
}

// A dark reading of the light sensor: the theme then (the sensor is then given daylight).
void LightProbe(AppDriver& d, const SweepProbed& probed) {
  SetField(d, 348, 2);
  // The sensor is read as the moving map refreshes the screen: the drive goes on meanwhile.
  d.App()->Engine().Visor()->RetenerSimulacion(false);
  d.After(2 * kSweepBeat, [probed](AppDriver& d2) {
    const std::string theme = std::string(d2.UI()->configuration.themeName.c_str()) +
                              (d2.App()->Engine().Config().modoNoche.GetValor() ? " night" : " day");
    SetField(d2, 348, 1);
    d2.After(2 * kSweepBeat, [probed, theme](AppDriver& d3) {
      d3.App()->Engine().Visor()->RetenerSimulacion(true);
      probed(d3, "dark: the " + theme + " theme");
    });
  });
}

// A battery at 5 %: what opened.
void BatteryProbe(AppDriver& d, const SweepProbed& probed) {
  SetField(d, 98, 5);
  d.After(kSweepBeat, [probed](AppDriver& d2) {
    const std::string top = TopPageName(d2);
    DropAll(d2);
    SetField(d2, 98, 80);
    d2.After(kSweepBeat, [probed, top](AppDriver& d3) { probed(d3, "low battery: " + top); });
  });
}

// The external power lost (the charge read as external, then as the battery's): what opened.
void PowerProbe(AppDriver& d, const SweepProbed& probed) {
  SetField(d, 98, -1);
  d.After(kSweepBeat, [probed](AppDriver& d2) {
    SetField(d2, 98, 80);
    d2.After(kSweepBeat, [probed](AppDriver& d3) {
      const std::string top = TopPageName(d3);
      DropAll(d3);
      probed(d3, "power lost: " + top);
    });
  });
}

// The context menu of the map's middle: its title, the point's name.
void PointNameProbe(AppDriver& d, const SweepProbed& probed) {
  const TPointIG middle = SweepMapMiddle(d);
  d.Offscreen()->InjectClick(middle.x, middle.y, TOffscreenBackend::TMouseButton::Right);
  d.After(kSweepSettle, [probed](AppDriver& d2) {
    auto* menu = OpenTop<TPageContextMenu>(d2);
    const std::string title = menu && menu->lblElementTitle ? menu->lblElementTitle->label.c_str() : "no menu";
    DropAll(d2);
    probed(d2, "the point is " + title);
  });
}

// A speed of 90 where the limit is 50: what the sign and the pages show.
void OverTheLimitProbe(AppDriver& d, const SweepProbed& probed) {
  SetField(d, 99, 50);
  SetField(d, 21, 90);
  d.After(kSweepSettle, [probed](AppDriver& d2) {
    const std::string top = TopPageName(d2);
    const std::string look = Look(d2);
    SetField(d2, 21, 10);
    d2.After(kSweepSettle, [probed, top, look](AppDriver& d3) {
      DropAll(d3);
      probed(d3, "over the limit: " + top + " " + look);
    });
  });
}

// The satellites page with two satellites in the sky: its signal bars' figures and its
// settings button.
void SatellitesProbe(AppDriver& d, const SweepProbed& probed) {
  TInfoSatelite first, second;
  first.numero = 7;
  first.senyal = 80;
  first.enUso = true;
  second.numero = 12;
  second.senyal = 46;
  d.App()->Engine().Visor()->SetCieloGuion({first, second}, 1.0, true);
  d.App()->ExecuteCommandNumber(232);
  d.After(kSweepBeat, [probed](AppDriver& d2) {
    std::string seen = "no satellites page";
    if (auto* page = OpenTop<TPageSatellites>(d2)) {
      page->Layout();
      seen = std::string("settings button ") + (page->btnSettingsGPS && page->btnSettingsGPS->IsShown() ? "shown" : "hidden");
      // Each bar: the satellite under it and the signal it shows.
      seen += ", bars";
      for (int32_t i = 0; i < page->barLabels.Count(); i++) {
        TVOZADEzarerElement* label = *page->barLabels.At(i);
        TVOZADEzarerElementProgressBar* bar = *page->bars.At(i);
        if (label && !label->label.IsEmpty())
          seen += " " + std::string(label->label.c_str()) + ":" + std::to_string(bar ? bar->value : -1);
      }
    }
    DropAll(d2);
    d2.App()->Engine().Visor()->QuitaCieloGuion();
    probed(d2, seen);
  });
}

// The satellites icon of the button column in the fix state that may carry the overlay.
void SatelliteIconProbe(AppDriver& d, const SweepProbed& probed) {
  TVOZADEzarerElement* icon = MapPage(d)->FindById("usercontrolSatellites", false);
  if (!icon || !icon->IsShown() || mappage::Seen(icon).Empty()) {
    probed(d, "(out of sight)");
    return;
  }
  TValCampo state;
  d.App()->Engine().Retorna_Val_Campo_Global(330, state);
  SetField(d, 330, 5);
  d.UI()->Invalidate(1);
  const mappage::Box box = mappage::Seen(icon);
  std::string pixels;
  for (int32_t y = box.t; y < box.b; y += 2)
    for (int32_t x = box.l; x < box.r; x += 2) pixels += std::to_string(FrameRgb(*d.Offscreen(), x, y) & 0xF0F0F0) + ",";
  SetField(d, 330, state.numero);
  probed(d, "icon " + std::to_string(std::hash<std::string>()(pixels)));
}

// The probes by the option's field (the row's editor number).
const std::map<int32_t, SweepProbe>& Probes() {
  static const std::map<int32_t, SweepProbe> probes = {
      {964, TapProbe},         {965, TapProbe},       {968, DoubleTapProbe},   {969, HeldZoomProbe},
      {960, ClosingProbe},     {951, SoundProbe},     {989, SoundProbe},       {988, LightProbe},
      {954, BatteryProbe},     {955, PowerProbe},     {979, PointNameProbe},   {980, OverTheLimitProbe},
      {984, SatellitesProbe},  {986, SatellitesProbe}, {985, SatelliteIconProbe},
  };
  return probes;
}

// ---- The sweep -----------------------------------------------------------------------------------

class Sweep {
 public:
  Sweep(const WindowSize& size) : size_(size) {}

  void Start(AppDriver& d) {
    options_ = SweptOptions(d);
    EXPECT_GE(options_.size(), 20u) << "the settings groups' rows";
    // The start's notices (the GPS state in the street line) have passed.
    d.After(kSweepBeat, [this](AppDriver& d2) {
      // Nothing changes by itself between two looks: a difference is the option's.
      const std::string first = Look(d2);
      d2.After(kSweepBeat, [this, first](AppDriver& d3) {
        ASSERT_EQ(Look(d3), first) << "the map page changed by itself";
        NextOption(d3);
      });
    });
  }

 private:
  void NextOption(AppDriver& d) {
    if (option_ >= options_.size()) return;
    const SweptOption& o = options_[option_];
    seen_.clear();
    // The values in turn, the one it had first at the start and at the end again.
    order_.clear();
    order_.push_back(o.original);
    for (const std::string& v : o.values)
      if (v != o.original) order_.push_back(v);
    order_.push_back(o.original);
    value_ = 0;
    Observe(d);
  }

  void Observe(AppDriver& d) {
    const SweptOption& o = options_[option_];
    const std::string value = order_[value_];
    SweepTrace(size_.Name() + " " + o.Name() + " = " + value);
    if (value_ > 0) {
      ASSERT_TRUE(mappage::ChangeSetting(d, o.command, o.parameter, o.editor, value)) << o.Name() << " = " << value;
    }
    d.After(kSweepSettle, [this, value](AppDriver& d2) {
      const SweptOption& o = options_[option_];
      SCOPED_TRACE(o.Name() + " = " + value);
      EXPECT_EQ(OpenTop<TPageProperties3>(d2), nullptr) << "OK left the settings page";
      DropAll(d2);  // a page an option opened by itself (none should)
      EXPECT_EQ(mappage::Joined(mappage::MapPageFaults(d2, size_.width, size_.height)), "");
      Observed now;
      now.look = Look(d2);
      now.parts = Parts(d2);
      TPageMap* map = MapPage(d2);
      auto part = NamedParts().find(o.Field());
      if (part != NamedParts().end()) {
        TVOZADEzarerElement* e = map->FindById(part->second, false);
        now.outOfSight = e && KeptOutBySize(map, e);
        now.named = e && e->IsShown() ? "shown" : "hidden";
      }
      auto probe = Probes().find(o.Field());
      if (probe == Probes().end()) {
        Record(d2, now);
        return;
      }
      probe->second(d2, [this, now](AppDriver& d3, const std::string& found) mutable {
        now.named = found;
        now.outOfSight = found == "(out of sight)";
        Record(d3, now);
      });
    });
  }

  void Record(AppDriver& d, const Observed& now) {
    const SweptOption& o = options_[option_];
    const std::string value = order_[value_];
    SweepTrace("    " + (now.outOfSight ? std::string("(out of sight) ") : std::string()) + now.named);
    if (value_ + 1 == order_.size()) {
      // Back to the value it had: the page shows its parts as it did (a probe may have moved
      // the map meanwhile).
      EXPECT_EQ(now.parts, seen_[0].parts) << o.Name() << " set back to " << value;
    } else {
      seen_.push_back(now);
    }
    value_++;
    if (value_ < order_.size()) {
      Observe(d);
      return;
    }
    // Each value shows otherwise than every other (what it names, or the page's picture).
    for (size_t i = 0; i < seen_.size(); i++) {
      for (size_t j = i + 1; j < seen_.size(); j++) {
        if (seen_[i].outOfSight || seen_[j].outOfSight) continue;
        const bool named = Probes().count(o.Field()) || NamedParts().count(o.Field());
        const bool differs = named ? seen_[i].named != seen_[j].named : seen_[i].look != seen_[j].look;
        EXPECT_TRUE(differs) << o.Name() << ": \"" << order_[i] << "\" and \"" << order_[j]
                             << "\" look the same on the map page" << (named ? " (" + seen_[i].named + ")" : "");
      }
    }
    option_++;
    NextOption(d);
  }

  WindowSize size_;
  std::vector<SweptOption> options_;
  size_t option_ = 0;
  std::vector<std::string> order_;
  size_t value_ = 0;
  std::vector<Observed> seen_;
};

void SweepAt(const WindowSize& size, bool onRoad) {
  AppDriver driver(SweepScenario(onRoad));
  driver.SetWindowSize(size.width, size.height);
  Sweep sweep(size);
  driver.Run("", [&sweep](AppDriver& d) { sweep.Start(d); });
}

}  // namespace optionssweep

// Each size is a suite of its own, so that the two run side by side.
TEST(AppOptionsSweepOnRoadAt800x480, EveryOptionLeavesTheMapPageWholeAndChangesWhatItNames) {
  optionssweep::SweepAt({800, 480}, true);
}

TEST(AppOptionsSweepAt320x240, EveryOptionLeavesTheMapPageWholeAndChangesWhatItNames) {
  optionssweep::SweepAt({320, 240}, false);
}
