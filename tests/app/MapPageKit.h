// The map page as a user judges it, for the tests that change what it shows: the parts laid
// out around the map (banner, data bar, button column, tool bars, bottom bar), each drawn with
// its content; the map taking every pixel they leave; what lies over the map drawn too; and a
// way to the main menu that a tap reaches. Also the settings pages a test changes an option
// on, as a user does: the group's page opened, the row's editor used, the page left by OK.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "FramePicture.h"
#include "controls/ElementCanvas.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "elements/BoxLayout.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "map/GadgetVisor2D.h"
#include "pages/map/PageMap.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"

namespace mappage {

using Element = TVOZADEzarerElement;

struct Box {
  int32_t l = 0, t = 0, r = 0, b = 0;
  int64_t Area() const { return r > l && b > t ? static_cast<int64_t>(r - l) * (b - t) : 0; }
  bool Empty() const { return Area() == 0; }
  Box Clip(const Box& o) const { return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
  std::string Text() const {
    return "[" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b) + "]";
  }
};

inline Box On(Element* e) {
  TVOZADEzarerRect r;
  e->GetAbsoluteRect(r);
  return {r.left, r.top, r.right, r.bottom};
}

inline std::string Name(Element* e) {
  return std::string(e->id.IsEmpty() ? e->tag.c_str() : e->id.c_str()) + " " + On(e).Text();
}

inline bool Contains(Element* ancestor, Element* e) {
  for (Element* p = e; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

// The part of e a user sees: its box clipped by every ancestor's (a slider's view slid out
// is clipped away).
inline Box Seen(Element* e) {
  Box seen = On(e);
  for (Element* p = e->parent; p; p = p->parent) seen = seen.Clip(On(p));
  return seen;
}

// Whether e draws something of its own a user reads: a text, a picture, or a drawn control
// (a user control, the map's gadgets).
inline bool IsContent(Element* e) {
  if (e->tag.strncmp("usercontrol", 11) == 0) return true;
  if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(e))
    return item->imageBitmap || (item->showLabel && !item->label.IsEmpty());
  if (!dynamic_cast<TVOZADEzarerElementBox*>(e)) {
    if (dynamic_cast<TVOZADEzarerElementCanvas*>(e)) return true;
    return e->imageBitmap || !e->label.IsEmpty() || e->tag == "image" || e->tag.strncmp("gadget", 6) == 0 ||
           std::string(typeid(*e).name()).find("Gadget") != std::string::npos;
  }
  return std::string(typeid(*e).name()).find("Gadget") != std::string::npos;
}

// The content under e that a user sees (shown, with a seen box), outermost first.
inline void SeenContent(Element* e, std::vector<Element*>& out) {
  if (!e->IsShown() || Seen(e).Empty()) return;
  if (IsContent(e)) {
    out.push_back(e);
    return;
  }
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(e))
    for (int32_t i = 0; i < box->childElements.Count(); i++) SeenContent(box->childElements.At(i), out);
}

// The parts laid out around the map: the shown siblings of the boxes that hold the map's
// gadget. Siblings in a stacked box lie over the map instead (overlays).
inline void MapParts(TPageMap* map, std::vector<Element*>& parts, std::vector<Element*>& overlays) {
  for (Element* holder = map->gadget; holder && holder != map; holder = holder->parent) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(holder->parent);
    if (!box) break;
    const bool stacked =
        box->layout == TVOZADEzarerBoxLayout::Stack || box->layout == TVOZADEzarerBoxLayout::StackInverted;
    for (int32_t i = 0; i < box->childElements.Count(); i++) {
      Element* sibling = box->childElements.At(i);
      if (sibling == holder || !sibling->IsShown() || On(sibling).Empty()) continue;
      (stacked ? overlays : parts).push_back(sibling);
    }
  }
}

// The number of different colours in a box of the last frame, counting a colour only where
// it covers at least three pixels (a flat box has one).
inline int32_t Colours(const TOffscreenBackend& off, const Box& box) {
  std::map<uint32_t, int32_t> seen;
  for (int32_t y = std::max(box.t, 0); y < box.b && y < off.FrameHeight(); y++)
    for (int32_t x = std::max(box.l, 0); x < box.r && x < off.FrameWidth(); x++) seen[FrameRgb(off, x, y)]++;
  int32_t colours = 0;
  for (const auto& c : seen) colours += c.second >= 3;
  return colours;
}

// Whether the element a tap at e's middle reaches is e or lies inside it.
inline bool TapReaches(AppDriver& d, Element* e) {
  const Box seen = Seen(e);
  Element* hit = d.UI()->GetTopPage()->HitTest((seen.l + seen.r) / 2, (seen.t + seen.b) / 2);
  return hit && Contains(e, hit);
}

// The main menu's way on the map page: a shown button whose tap opens it, or a tool-bar item
// of the menu's command; null when the page has none a tap reaches.
inline Element* WayToTheMenu(AppDriver& d, TPageMap* map) {
  VectorP<Element> all(40, 40, false);
  map->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) {
    Element* e = all.At(i);
    if (!e->IsShown() || Seen(e).Empty() || !e->enabled) continue;
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(e);
    const auto* entry = item ? static_cast<const TItemComanda*>(item->commandItem) : nullptr;
    const bool opensMenu = e->onCommand == "showMenu" || (entry && (entry->comanda == 12 || entry->comanda == 3007));
    if (opensMenu && IsContent(e) && TapReaches(d, e)) return e;
  }
  return nullptr;
}

// What is wrong with the map page as it stands, at width x height, painted now; empty when it
// is whole. A part laid out around the map (or lying over it) must be drawn with its content:
// its content takes at least a third of it (a band of one clock is empty), and each piece of
// content is drawn (not one flat colour). The map takes every pixel the parts leave.
inline std::vector<std::string> MapPageFaults(AppDriver& d, int32_t width, int32_t height) {
  std::vector<std::string> faults;
  TPageMap* map = MapPage(d);
  if (!map || !map->gadget) return {"no map page"};
  map->Refresh();
  d.UI()->Invalidate(1);
  const TOffscreenBackend& off = *d.Offscreen();
  const Box window{0, 0, width, height};
  const Box gadget = On(map->gadget);
  if (!map->gadget->IsShown() || gadget.Empty()) faults.push_back("the map is not shown");
  std::vector<Element*> parts, overlays;
  MapParts(map, parts, overlays);
  int64_t partsArea = 0;
  for (Element* part : parts) partsArea += On(part).Clip(window).Area();
  const size_t around = parts.size();
  for (Element* part : overlays) parts.push_back(part);
  for (size_t i = 0; i < parts.size(); i++) {
    Element* part = parts[i];
    const Box box = On(part);
    if (box.Clip(window).Area() != box.Area()) faults.push_back(Name(part) + " leaves the window");
    std::vector<Element*> content;
    SeenContent(part, content);
    int64_t contentArea = 0;
    for (Element* e : content) {
      contentArea += Seen(e).Clip(box).Area();
      if (Colours(off, Seen(e).Clip(window)) < 2) faults.push_back(Name(e) + " in " + Name(part) + " is drawn blank");
    }
    // A layer over the map lets the map show through where it has nothing.
    if (i < around && contentArea * 3 < box.Area()) faults.push_back(Name(part) + " is mostly empty");
  }
  if (gadget.Area() + partsArea != window.Area())
    faults.push_back("the map " + gadget.Text() + " and the parts around it leave " +
                     std::to_string(window.Area() - gadget.Area() - partsArea) + " pixels unused");
  if (!WayToTheMenu(d, map)) faults.push_back("no way to the main menu");
  return faults;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

// ---- Settings pages ----------------------------------------------------------------------------

// The settings page of a group as its menu entry opens it; null when none opened.
inline TPageProperties3* OpenSettings(AppDriver& d, int32_t command, const std::string& parameter) {
  d.App()->ExecuteCommandNumber(command, nullptr, -1, parameter.c_str());
  return OpenTop<TPageProperties3>(d);
}

inline Element* SettingsEditor(TPageProperties3* page, const std::string& name) {
  return page && page->editor ? page->editor->boxFields->FindByName(name.c_str()) : nullptr;
}

// The choices a drop-down offers (filled as opening it fills them), shown rows only.
inline std::vector<std::string> Choices(TVOZADEzarerElementComboBox* combo) {
  if (!combo->beforeShowListCommand.IsEmpty()) combo->RaiseCommand(combo->beforeShowListCommand.c_str(), 0, 0, false);
  std::vector<std::string> out;
  if (!combo->listBox) return out;
  for (int32_t i = 0; i < combo->listBox->items.Count(); i++)
    if (combo->listBox->items.At(i)->visible) out.push_back(combo->listBox->items.At(i)->text.c_str());
  return out;
}

// Sets an editor as a user does: a check box to on or off ("on", "off"), a drop-down to the
// choice of that text. False when the editor has no such value.
inline bool SetEditor(Element* editor, const std::string& value) {
  if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) {
    const bool on = value == "on";
    if ((check->checked != 0) != on) {
      check->checked = on ? 1 : 0;
      check->RaiseCommand("checkBoxValueChanged", 0, 0, false);
    }
    return true;
  }
  auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor);
  if (!combo || !combo->listBox) return false;
  Choices(combo);
  for (int32_t i = 0; i < combo->listBox->items.Count(); i++) {
    if (combo->listBox->items.At(i)->text != value.c_str()) continue;
    combo->listBox->selectedIndex = i;
    combo->RaiseCommand(combo->onCommand.c_str(), 0, 0, false);
    return true;
  }
  return false;
}

// The editor's value as the page shows it ("on", "off" or the drop-down's text).
inline std::string EditorValue(Element* editor) {
  if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) return check->checked ? "on" : "off";
  if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) return combo->value.c_str();
  return "";
}

// Leaves the settings page by its OK (back) button; a question it asks on the way (whether to
// close the pages for a new language) is answered yes. The answer may take effect in a later
// event: the caller lets the program run before it looks.
inline void LeaveSettings(AppDriver& d) {
  if (TPageProperties3* page = OpenTop<TPageProperties3>(d)) {
    // The page's own back button, or the editor's where the page shows that one.
    Element* ok = page->btnTitleOk && page->btnTitleOk->IsShown() ? page->btnTitleOk
                  : page->editor                                 ? page->editor->btnTitleOk
                                                                 : nullptr;
    if (ok && ok->IsShown()) ok->RaiseCommand(ok->onCommand.c_str(), 0, 0, false);
  }
  if (dynamic_cast<TVOZADEzarerElementPage*>(d.UI()->GetTopPage()) && TopPage(d).rfind("TPageMessageBox", 0) == 0)
    d.Command("yes");
}

// Opens the group's page, sets the editor named (a row's editor: "checkbox:966") to value and
// leaves the page by OK. False when the page or the value is not there.
inline bool ChangeSetting(AppDriver& d, int32_t command, const std::string& parameter, const std::string& editor,
                          const std::string& value) {
  TPageProperties3* page = OpenSettings(d, command, parameter);
  const bool set = page && SetEditor(SettingsEditor(page, editor), value);
  LeaveSettings(d);
  return set;
}

}  // namespace mappage
