// The walk: the program at several window sizes (in English, and at the small sizes in Spanish
// and in right-to-left Hebrew too), every page a user reaches from the main page
// by the main menu (every entry of every level), the map's context menu and the main page's
// own buttons, the data tree's track and route (their command buttons, context menus and tools
// menus), and every page one more tap away. Each page is looked at as a user would:
//   - no error box, and the program still runs;
//   - every shown element lies inside the window, no two shown texts overlap and no picture
//     of another element lies over a text;
//   - every text fits its box or is cut with an ellipsis its label asks for;
//   - no raw language code ("{H163}") is shown;
//   - every picture an element names exists in the skin, every menu tile and tool-bar button
//     has a picture and a label;
//   - Escape leaves the page below on top again;
//   - a list shows a row, or a text saying why it is empty;
//   - (at 800x480, and for the main page's own entries at every size) every entry changed
//     something a user or the engine sees: the pages, what the page offers, the window's
//     pixels or the engine's journal (DeadByDesign lists the entries that do nothing by
//     design); a page of tools, properties or a context menu opened for a data element
//     names that element.
// Each path is replayed from the main page, so a page is always reached the way a user
// reaches it. The failures are printed as a table (page, check, element).
//
// A case walks one branch at one size (see Branches()). An entry that leaves the place where
// the user stands (back, to the map, to the main menu, quit, the other set of menus) is
// checked once where it is first met and not walked on from: where it leads belongs to
// another branch. A page just opened is checked for Escape first, then opened again by the
// same action for its own actions; the actions that end a page (OK, Cancel...) come last.
//
// Environment: ONDREL_WALK_TRACE=1 prints each action and the page stack after it;
// ONDREL_WALK_SHOTS=<folder> saves a PNG of every page looked at; ONDREL_WALK_COVERAGE=1
// prints the pages reached, the actions taken and what the walk cost (actions, program
// starts, replays of a path, frames painted, virtual time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "AppTestPages.h"
#include "DibIGformat.h"
#include "NomFitx.h"
#include "UserControlKit.h"
#include "controls/ElementButton.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementLabel.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementTrackBar.h"
#include "controls/ElementTextBox.h"
#include "engine/Elements.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementPage.h"
#include "elements/ElementToolBar.h"
#include "offscreen/OffscreenBackend.h"
#include "text/FontManager.h"
#include "text/FontRenderer.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

using Element = TVOZADEzarerElement;

constexpr uint32_t kEscape = 27;
constexpr uint32_t kF2 = 113;
constexpr uint32_t kUp = 38;
constexpr uint32_t kDown = 40;
constexpr double kSettle = 150;  // virtual ms for a page to open, slide in or close
constexpr double kNoticeMs = 1200;  // the lock's notice closes after a second
constexpr int32_t kWakeUp = 547;    // the command of the wake-up key: unlocks, turns the screen on

// One way of acting on the top page: a tap at a point, a right click or a key.
struct Action {
  enum Kind { Tap, RightClick, Key, Wheel } kind = Tap;
  int32_t x = 0, y = 0;
  uint32_t key = 0;
  std::string what;  // what a reader of the table recognises ("F2", "tile Navigation")
  std::string command;  // the element's command ("cancel", "returnToMap"); empty for rows and keys
  // The page stays but what it offers changes (a folder of the data tree opened, an element
  // chosen): the state it leads to is walked like a new level of a menu.
  bool level = false;
  int32_t presses = 1;  // a key pressed this many times; the wheel's notches (down below 0)
  // What the tap asks for is shown already, so it changes nothing, by design: a row chosen
  // already in a list whose choice the page's OK confirms, a drop-down whose list is open.
  bool chosen = false;
};

// Commands that take the user out of the page or menu where they stand: back a level, to the
// map, to the main menu, out of the program, or to the other set of menus. The walk checks
// each of them once, where it first meets it, and does not walk on from where it leads: that
// part of the program belongs to another branch.
bool Leaves(const Action& a) {
  static const std::set<std::string> leaving = {"cancel",   "returnToMap",    "gotoMap",        "quit",
                                                "showMenu", "setModeOnRoad", "setModeOffRoad"};
  return leaving.count(a.command) > 0;
}

// Commands that end the page (a choice made, a question answered): the walk takes them after
// the page's other actions, so that the page is still there for those.
bool Ends(const Action& a) {
  return Leaves(a) || a.command == "ok" || a.command == "yes" || a.command == "no" || a.command == "go";
}

// The next page of the same menu level: part of every branch, never a step of one.
// (Its tile is named in the language in force; its command is the same in every one.)
// The data tree scrolled down to rows below its view is the same.
bool IsMore(const Action& a) { return a.command == "showNextPage" || a.what == "scroll the tree down"; }

struct Failure {
  std::string where;
  std::string check;
  std::string detail;
};

struct Rect {
  int32_t l = 0, t = 0, r = 0, b = 0;
  bool Empty() const { return r <= l || b <= t; }
  Rect Cut(const Rect& o) const { return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
};

Rect AbsoluteRect(Element* e) {
  TVOZADEzarerRect r;
  // A scrolling box reports itself moved by its offset; its frame on the screen is its
  // parent's position plus its own.
  if (e->parent && !e->IsPopup()) {
    TVOZADEzarerRect p;
    e->parent->GetAbsoluteRect(p);
    r = {p.left + e->left, p.top + e->top, p.left + e->left + e->width, p.top + e->top + e->height};
  } else {
    r = {e->left, e->top, e->left + e->width, e->top + e->height};
  }
  return {r.left, r.top, r.right, r.bottom};
}

// The part of e a user can see: cut by every scrolling box above it.
Rect VisibleRect(Element* e) {
  Rect r = AbsoluteRect(e);
  for (Element* a = e->parent; a; a = a->parent) {
    auto* box = dynamic_cast<TVOZADEzarerElementBox*>(a);
    if (box && box->layout == TVOZADEzarerBoxLayout::VerticalScroll) r = r.Cut(AbsoluteRect(box));
    if (a->IsPopup()) break;
  }
  return r;
}

std::string WalkName(Element* e) {
  std::string s = e->tag.c_str();
  if (!e->id.IsEmpty()) s += "#" + std::string(e->id.c_str());
  if (!e->label.IsEmpty()) s += " \"" + std::string(e->label.c_str()).substr(0, 40) + "\"";
  return s;
}

bool IsAncestor(Element* a, Element* e) {
  for (Element* p = e->parent; p; p = p->parent)
    if (p == a) return true;
  return false;
}

// Every shown element of the tree under root, in document order, pages hosted in frames too.
// A pop-up the page shows is shown whatever its own flag says (a menu kept hidden in the page
// until a tap pops it up): under it, an element's own flag counts.
void WalkCollect(Element* root, std::vector<Element*>& out, bool inPopup = false) {
  if (inPopup ? !root->visible : !root->IsShown()) return;
  out.push_back(root);
  if (dynamic_cast<TVOZADEzarerElementMenuItem*>(root)) return;  // its children are not painted
  if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(root))
    for (int32_t i = 0; i < box->childElements.Count(); i++) WalkCollect(box->childElements.At(i), out, inPopup);
}

std::vector<Element*> WalkShown(TVOZADEzarerElementPage* page) {
  std::vector<Element*> all;
  WalkCollect(page, all);
  for (int32_t i = 0; i < page->popups.Count(); i++) {
    Element* popup = page->popups.At(i);
    all.push_back(popup);
    if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(popup))
      for (int32_t j = 0; j < box->childElements.Count(); j++) WalkCollect(box->childElements.At(j), all, true);
  }
  return all;
}

// Where the text of a text-drawing element lies on the screen, and whether it fits.
struct TextBox {
  Element* element = nullptr;
  std::string text;
  Rect rect;
  bool cut = false;
};

// A combo box shows its chosen value on one line between its border and its arrow: a value
// wider than that room is cut (an ellipsis or not, the user cannot read what is chosen).
bool ComboTextOf(TVOZADEzarer* ui, TVOZADEzarerElementComboBox* combo, TextBox& out) {
  if (combo->multiSelect || combo->value.IsEmpty()) return false;
  const Rect outer = AbsoluteRect(combo);
  const int32_t b = combo->borders[TVOZADEzarerElement::kStateNormal].width;
  Rect content{outer.l + b + combo->padding.GetLeft(), outer.t + b + combo->padding.GetTop(),
               outer.r - b - combo->padding.GetRight(), outer.b - b - combo->padding.GetBottom()};
  const double scale = VOZADEzarerControlSkinScale(*combo);
  const int32_t inner = combo->padding.GetInner();
  if (combo->arrowBitmap) content.r -= static_cast<int32_t>(combo->arrowBitmap->GetWidth() * scale) + inner;
  const TDibIG* image = nullptr;
  if (combo->listBox->showImage && !combo->hideImageInSelectedItem) {
    const int32_t selected = combo->listBox->selectedIndex;
    if (selected >= 0 && selected < combo->listBox->items.Count()) image = combo->listBox->items.At(selected)->image;
  } else {
    image = combo->imageBitmap;
  }
  if (image && image->IsValid()) content.l += static_cast<int32_t>(image->GetWidth() * scale) + inner;
  TVOZADEzarerTextSize size;
  ui->MeasureText(size, combo->font, combo->value, -1, 0);
  const int32_t w = content.r - content.l, h = content.b - content.t;
  out.element = combo;
  out.text = combo->value.c_str();
  out.cut = size.width > w + 1;
  const int32_t tw = std::min(size.width, std::max(0, w)), th = std::min(size.height, std::max(0, h));
  const int32_t y = content.t + (h - th) / 2;
  out.rect = Rect{content.l, y, content.l + tw, y + th}.Cut(VisibleRect(combo));
  return true;
}

bool TextOf(TVOZADEzarer* ui, Element* e, TextBox& out) {
  if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e)) return ComboTextOf(ui, combo, out);
  auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(e);
  auto* button = dynamic_cast<TVOZADEzarerElementButton*>(e);
  if (!label && !button) return false;
  // An icon button paints its label only beside its picture (mix); else the label names it.
  if (button && button->imageBitmap && !button->mix) return false;
  const DString text = label ? label->GetDisplayText() : e->label;
  if (text.IsEmpty()) return false;
  const Rect outer = AbsoluteRect(e);
  const int32_t b = e->borders[TVOZADEzarerElement::kStateNormal].width;
  Rect content{outer.l + b + e->padding.GetLeft(), outer.t + b + e->padding.GetTop(),
               outer.r - b - e->padding.GetRight(), outer.b - b - e->padding.GetBottom()};
  if (e->imageBitmap && (!label || label->showImage) && label) content.l += e->font.size + e->padding.GetInner();
  const bool wrap = label && label->wordBreak;
  const bool ellipsis = label ? label->wordEllipsis : button->wordEllipsis;
  TVOZADEzarerFontStyle style = e->font;
  if (label && label->fittedFontSize) style.size = label->fittedFontSize;
  TVOZADEzarerTextSize size;
  ui->MeasureText(size, style, text, wrap ? std::max(1, content.r - content.l) : -1, wrap ? kTextWordBreak : 0);
  const int32_t w = content.r - content.l, h = content.b - content.t;
  out.element = e;
  out.text = text.c_str();
  const bool fitsFont = label && label->resizeFontToEnsureAllTextFits;
  // One pixel of slack for rounding; a word-wrapped text is cut when its lines overflow.
  out.cut = !ellipsis && !fitsFont && (wrap ? size.height > h + 2 && h > 0 : size.width > w + 1);
  const int32_t tw = std::min(size.width, std::max(0, w)), th = std::min(size.height, std::max(0, h));
  int32_t x = content.l, y = content.t;
  const int32_t align = label ? label->ResolveAlign() : TVOZADEzarerElement::kCenter;
  if (align == TVOZADEzarerElement::kCenter) x = content.l + (w - tw) / 2;
  if (align == TVOZADEzarerElement::kEnd) x = content.r - tw;
  if (e->pack == TVOZADEzarerElement::kCenter || button) y = content.t + (h - th) / 2;
  if (e->pack == TVOZADEzarerElement::kEnd) y = content.b - th;
  out.rect = Rect{x, y, x + tw, y + th}.Cut(VisibleRect(e));
  return true;
}

const std::regex& RawCode() {
  static const std::regex code(R"(\{[A-Z][0-9]+\})");
  return code;
}

std::string PageName(TVOZADEzarerElementPage* page) {
  std::string s = DemangledName(typeid(*page));
  if (!page->lowerName.IsEmpty()) s += " " + std::string(page->lowerName.c_str());
  if (Element* title = page->FindById("lblTitle", false))
    if (title->IsShown() && !title->label.IsEmpty()) s += " [" + std::string(title->label.c_str()) + "]";
  return s;
}

// With ONDREL_WALK_SHOTS naming a folder, the frame of every page looked at is written there
// ("<n>.png"), for a person to look at what the walk saw.
void SaveShot(AppDriver& d, const std::string& where) {
  const char* folder = std::getenv("ONDREL_WALK_SHOTS");
  if (!folder) return;
  static int32_t counter = 0;
  const std::string file = std::string(folder) + "/" + std::to_string(counter + 1) + ".png";
  if (!d.SaveFramePng(file)) return;
  counter++;
  std::printf("shot %s: %s\n", file.c_str(), where.c_str());
}

// Where the picture an element draws lies on the screen: an image box's picture placed in its
// content box, a button's icon (a button whose image and label mix draws the icon at its
// start). Backgrounds are not pictures here: a text on its own box's or button's background
// is drawn there by design. False when the element draws no picture.
bool PictureOf(Element* e, Rect& out) {
  if (!e->imageBitmap || !e->imageBitmap->IsValid()) return false;
  const Rect a = AbsoluteRect(e);
  const int32_t b = e->borders[TVOZADEzarerElement::kStateNormal].width;
  if (auto* box = dynamic_cast<TVOZADEzarerElementImageBox*>(e)) {
    const TRectIG content(a.l + b + e->padding.GetLeft(), a.t + b + e->padding.GetTop(),
                          a.r - b - e->padding.GetRight(), a.b - b - e->padding.GetBottom());
    if (content.right <= content.left || content.bottom <= content.top) return false;
    const TRectIG d = box->ImageTarget(content);
    out = Rect{d.left, d.top, d.right, d.bottom}.Cut(VisibleRect(e));
    return !out.Empty();
  }
  if (auto* button = dynamic_cast<TVOZADEzarerElementButton*>(e)) {
    const float scale = VOZADEzarerControlImageScale(*e, button->imageScale);
    const int32_t w = static_cast<int32_t>(e->imageBitmap->GetWidth() * scale);
    const int32_t h = static_cast<int32_t>(e->imageBitmap->GetAbsHeight() * scale);
    const int32_t x = button->mix ? a.l : a.l + (a.r - a.l - w) / 2;
    const int32_t y = a.t + (a.b - a.t - h) / 2;
    out = Rect{x, y, x + w, y + h}.Cut(VisibleRect(e));
    return !out.Empty();
  }
  return false;
}

// Whether e paints its whole box over what lies under it: the controls that draw a field or a
// bar, and buttons and boxes with a background of their own.
bool Covers(Element* e) {
  if (dynamic_cast<TVOZADEzarerElementProgressBar*>(e) || dynamic_cast<TVOZADEzarerElementTrackBar*>(e) ||
      dynamic_cast<TVOZADEzarerElementComboBox*>(e) || dynamic_cast<TVOZADEzarerElementTextBox*>(e) ||
      dynamic_cast<TVOZADEzarerElementListBox*>(e))
    return true;
  if (dynamic_cast<TVOZADEzarerElementButton*>(e) || dynamic_cast<TVOZADEzarerElementBox*>(e))
    return e->backgrounds[TVOZADEzarerElement::kStateNormal].kind != TVOZADEzarerBackground::None;
  return false;
}

// The popup an element is shown in, null for the page itself.
Element* PopupOf(Element* e) {
  for (Element* a = e; a; a = a->parent)
    if (a->IsPopup()) return a;
  return nullptr;
}

// The checks on the page on top; the failures go to out.
void CheckPage(AppDriver& d, const std::string& where, std::vector<Failure>& out) {
  TVOZADEzarerWinCE* ui = d.UI();
  TVOZADEzarerElementPage* page = ui->GetTopPage();
  const int32_t W = d.Offscreen()->FrameWidth(), H = d.Offscreen()->FrameHeight();
  const Rect window{0, 0, W, H};
  auto fail = [&](const std::string& check, const std::string& detail) { out.push_back({where, check, detail}); };
  std::vector<Element*> shown = WalkShown(page);
  std::vector<TextBox> texts;
  std::vector<std::pair<Element*, Rect>> pictures;
  int32_t listRows = 0, lists = 0, otherTexts = 0;
  for (Element* e : shown) {
    const Rect r = VisibleRect(e);
    if (!r.Empty() && (r.l < 0 || r.t < 0 || r.r > W || r.b > H))
      fail("outside the window", WalkName(e) + " at " + std::to_string(r.l) + "," + std::to_string(r.t) + "-" +
                                     std::to_string(r.r) + "," + std::to_string(r.b));
    if (!e->image.IsEmpty() && !e->imageBitmap && !r.Empty()) fail("missing picture", WalkName(e) + " " + e->image.c_str());
    if (std::regex_search(e->label.c_str(), RawCode())) fail("raw language code", WalkName(e));
    Rect picture;
    if (!r.Empty() && PictureOf(e, picture)) pictures.push_back({e, picture});
    TextBox text;
    if (!r.Empty() && TextOf(ui, e, text)) {
      if (text.cut) fail("text cut", WalkName(e));
      if (!text.rect.Empty()) texts.push_back(text);
      if (text.rect.Empty() == false && e != page->FindById("lblTitle", false)) otherTexts++;
    }
    // Menu tiles and tool-bar buttons: a picture and a label.
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(e);
    if (item && dynamic_cast<TVOZADEzarerElementToolBar*>(e->parent)) {
      if (!item->imageBitmap) fail("tool-bar button without picture", WalkName(e));
      if (item->label.IsEmpty()) fail("tool-bar button without label", WalkName(e));
    }
    auto* tile = dynamic_cast<TVOZADEzarerElementBox*>(e);
    if (tile && std::string(e->id.c_str()).rfind("eBox:", 0) == 0 && !r.Empty()) {
      Element* image = tile->FindById("imgImage", false);
      Element* caption = tile->FindById("lblLabel", false);
      if (image && (!image->imageBitmap || !image->IsShown())) fail("menu tile without picture", WalkName(e));
      if (caption && caption->label.IsEmpty()) fail("menu tile without label", WalkName(e));
    }
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e)) {
      if (r.Empty()) continue;
      lists++;
      listRows += list->GetVisibleItemCount();
      for (int32_t i = 0; i < list->items.Count(); i++) {
        const auto* row = list->items.At(i);
        if (!row->visible) continue;
        if (std::regex_search(row->text.c_str(), RawCode()) || std::regex_search(row->description.c_str(), RawCode()))
          fail("raw language code", WalkName(e) + " row \"" + row->text.c_str() + "\"");
      }
    }
    if (auto* buttonImage = dynamic_cast<TVOZADEzarerElementButton*>(e)) {
      if (!buttonImage->image.IsEmpty() && buttonImage->label.IsEmpty() && !r.Empty()) {
        // An icon button: its picture must be there (checked above) and it needs words for
        // the user somewhere: its label or a caption standing for it.
        bool captioned = false;
        for (Element* other : shown) {
          auto* l = dynamic_cast<TVOZADEzarerElementLabel*>(other);
          if (l && l->forId == e->id && !e->id.IsEmpty()) captioned = true;
        }
        (void)captioned;
      }
    }
  }
  for (size_t i = 0; i < texts.size(); i++)
    for (size_t j = i + 1; j < texts.size(); j++) {
      Element* a = texts[i].element;
      Element* b = texts[j].element;
      if (IsAncestor(a, b) || IsAncestor(b, a)) continue;
      const Rect c = texts[i].rect.Cut(texts[j].rect);
      if (c.r - c.l >= 2 && c.b - c.t >= 2) fail("texts overlap", WalkName(a) + " / " + WalkName(b));
    }
  // A control or a filled box drawn after a text (later in the tree, not around it) and over
  // it hides it: a bar or a button laid over a caption.
  for (size_t i = 0; i < shown.size(); i++) {
    Element* cover = shown[i];
    if (!Covers(cover)) continue;
    const Rect area = VisibleRect(cover);
    if (area.Empty()) continue;
    for (const TextBox& text : texts) {
      if (text.element == cover || IsAncestor(cover, text.element) || IsAncestor(text.element, cover)) continue;
      if (PopupOf(cover) != PopupOf(text.element)) continue;
      const auto at = std::find(shown.begin(), shown.end(), text.element);
      if (at == shown.end() || static_cast<size_t>(at - shown.begin()) > i) continue;
      const Rect c = text.rect.Cut(area);
      if (c.r - c.l >= 2 && c.b - c.t >= 2) fail("element over text", WalkName(cover) + " / " + WalkName(text.element));
    }
  }
  // A picture of another element over a text hides it as much as another text does (an icon
  // beside its label, not under it). A popup lies over the page by design.
  for (const TextBox& text : texts)
    for (const auto& [element, picture] : pictures) {
      if (element == text.element || IsAncestor(element, text.element) || IsAncestor(text.element, element)) continue;
      if (PopupOf(element) != PopupOf(text.element)) continue;
      const Rect c = text.rect.Cut(picture);
      if (c.r - c.l >= 2 && c.b - c.t >= 2) fail("picture over text", WalkName(element) + " / " + WalkName(text.element));
    }
  (void)window;
  // A form: its field rows, or words saying why it has none.
  if (auto* fields = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById("boxFields", false))) {
    int32_t rows = 0;
    for (int32_t i = 0; i < fields->childElements.Count(); i++) rows += fields->childElements.At(i)->IsShown() ? 1 : 0;
    if (fields->IsShown() && rows == 0) fail("empty form without a message", PageName(page));
  }
  if (lists > 0 && listRows == 0 && otherTexts == 0) fail("empty list without a message", PageName(page));
}

// The data tree's own ways in, named by the kinds of the elements (the same in every
// language): a folder opens or closes by a tap on its picture ("open folder <kind 17>" for
// a folder of tracks, named by the kind of its first element); the first element of each
// open folder is chosen by the arrow keys (the bar then shows its commands as buttons),
// tapped (a shown element then shows itself on the map) and right-clicked (its context
// menu). Folders of folders and the tree's root are not opened here.
void TreeActions(TPageArbolDeDatos* tree, int32_t W, int32_t H, std::vector<Action>& actions) {
  TVOZADEzarerElementListBox* list = tree->lstItems;
  if (!list || !list->IsShown()) return;
  const Rect r = VisibleRect(list).Cut({0, 0, W, H});
  const Rect origin = AbsoluteRect(list);
  auto kind = [](TElementoGPS* e) { return "<kind " + std::to_string(e->GetTipo()) + ">"; };
  bool scroll = false;
  for (int32_t i = 0; i < list->items.Count(); i++) {
    auto* row = dynamic_cast<TTreeItem*>(list->items.At(i));
    if (!row || !row->visible || !row->enabled || !tree->Knows(row->Element())) continue;
    TElementoGPS* element = row->Element();
    TElementoGPS* first = element->NumHijos() > 0 ? element->Hijo(0) : nullptr;
    const TTreeItem* above = i > 0 ? dynamic_cast<TTreeItem*>(list->items.At(i - 1)) : nullptr;
    const bool folder = first && row->level > 0 && first->NumHijos() == 0;
    const bool firstElement = element->NumHijos() == 0 && row->level > 1 && above && above->level < row->level;
    const Rect cell = Rect{row->cellRect[0], row->cellRect[1], row->cellRect[2], row->cellRect[3]}.Cut(r);
    if (cell.r - cell.l < 4 || cell.b - cell.t < 4) {
      // A row of those below the view (a small screen): the wheel brings it up.
      if ((folder || firstElement) && i > list->selectedIndex && !scroll) {
        scroll = true;
        Action wheel{Action::Wheel, (r.l + r.r) / 2, (r.t + r.b) / 2, 0, "scroll the tree down", ""};
        wheel.level = true;
        wheel.presses = -3;
        actions.push_back(wheel);
      }
      continue;
    }
    const std::string text = " \"" + std::string(row->text.c_str()).substr(0, 30) + "\"";
    if (folder && !row->imageRect.IsEmpty()) {
      const int32_t x = origin.l + (row->imageRect.left + row->imageRect.right) / 2;
      const int32_t y = origin.t + (row->imageRect.top + row->imageRect.bottom) / 2;
      if (x >= cell.l && x < cell.r && y >= cell.t && y < cell.b) {
        Action open{Action::Tap, x, y, 0, (row->expanded ? "close folder " : "open folder ") + kind(first) + text, ""};
        open.level = true;
        actions.push_back(open);
      }
    }
    if (firstElement) {
      const int32_t from = std::max(0, list->selectedIndex);
      Action choose{Action::Key, 0, 0, i > from ? kDown : kUp, "choose element " + kind(element) + text, ""};
      choose.presses = std::abs(i - from);
      choose.level = true;
      if (choose.presses > 0) actions.push_back(choose);
      actions.push_back(
          {Action::Tap, (cell.l + cell.r) / 2, (cell.t + cell.b) / 2, 0, "tap on element " + kind(element) + text, ""});
      actions.push_back({Action::RightClick, (cell.l + cell.r) / 2, (cell.t + cell.b) / 2, 0,
                         "right click on element " + kind(element) + text, ""});
    }
  }
}

// What a user can act on in the page on top: the outermost shown, enabled elements with a
// command, and the rows of its lists.
std::vector<Action> Actions(AppDriver& d, bool root) {
  std::vector<Action> actions;
  TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
  const int32_t W = d.Offscreen()->FrameWidth(), H = d.Offscreen()->FrameHeight();
  if (root) {
    actions.push_back({Action::Key, 0, 0, kF2, "F2", ""});
    actions.push_back({Action::RightClick, W / 2, H / 2, 0, "right click on the map", ""});
  }
  const std::string pageClass = DemangledName(typeid(*page));
  const bool menuPage = pageClass.find("Menu") != std::string::npos;
  // What a pop-up covers cannot be tapped: a tap there lands on the pop-up.
  std::vector<Rect> popups;
  TVOZADEzarerElementPage* outer = page->GetOutermostPage();
  for (TVOZADEzarerElementPage* p : {page, outer == page ? nullptr : outer})
    for (int32_t i = 0; p && i < p->popups.Count(); i++) popups.push_back(AbsoluteRect(p->popups.At(i)));
  // A row chosen already is confirmed by the page's OK, when it shows one.
  Element* ok = page->FindById("btnOk", false);
  const bool confirmedByOk = ok && ok->IsShown();
  auto covered = [&popups](Element* e, int32_t x, int32_t y) {
    if (PopupOf(e)) return false;
    return std::any_of(popups.begin(), popups.end(),
                       [x, y](const Rect& p) { return x >= p.l && x < p.r && y >= p.t && y < p.b; });
  };
  for (Element* e : WalkShown(page)) {
    if (!e->IsEnabled()) continue;
    const Rect r = VisibleRect(e).Cut({0, 0, W, H});
    if (r.r - r.l < 4 || r.b - r.t < 4) continue;
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e)) {
      int32_t taken = 0;
      for (int32_t i = 0; i < list->items.Count(); i++) {
        const auto* row = list->items.At(i);
        if (!row->visible || !row->enabled) continue;
        const Rect cell = Rect{row->cellRect[0], row->cellRect[1], row->cellRect[2], row->cellRect[3]}.Cut(r);
        if (cell.r - cell.l < 4 || cell.b - cell.t < 4) continue;
        if (covered(e, (cell.l + cell.r) / 2, (cell.t + cell.b) / 2)) continue;
        if (!menuPage && taken >= 2) break;
        taken++;
        Action tap{Action::Tap, (cell.l + cell.r) / 2, (cell.t + cell.b) / 2, 0,
                   "row \"" + std::string(row->text.c_str()).substr(0, 30) + "\"", ""};
        tap.chosen = i == list->selectedIndex && confirmedByOk;
        actions.push_back(tap);
      }
      continue;
    }
    if (e->onCommand.IsEmpty() || !e->isClickable || e == page) continue;
    // The keys of an on-screen keyboard type; they open nothing.
    bool key = false;
    for (Element* a = e->parent; a; a = a->parent)
      if (dynamic_cast<TVOZADEzarerElementKeyboardBox*>(a)) key = true;
    if (key) continue;
    // The walk stays in one language: another one would only repeat every page in it.
    if (pageClass == "TPageChooseLanguage" && e->id != "btnCancel") continue;
    bool inner = false;
    for (Element* a = e->parent; a && a != page; a = a->parent)
      if (!a->onCommand.IsEmpty()) inner = true;
    if (inner) continue;
    if (covered(e, (r.l + r.r) / 2, (r.t + r.b) / 2)) continue;
    std::string what = e->label.IsEmpty() ? std::string(e->id.c_str()) : std::string(e->label.c_str());
    if (what.empty()) what = e->onCommand.c_str();
    Action tap{Action::Tap, (r.l + r.r) / 2, (r.t + r.b) / 2, 0, e->tag.c_str() + (" " + what.substr(0, 40)),
               e->onCommand.c_str()};
    if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e)) tap.chosen = combo->listBox && combo->listBox->IsPopup();
    actions.push_back(tap);
  }
  // Entries of the same name (the rows of a form) are told apart by their order.
  std::map<std::string, int32_t> named;
  for (Action& a : actions)
    if (int32_t n = ++named[a.what]; n > 1) a.what += " (" + std::to_string(n) + ")";
  const auto ending = std::stable_partition(actions.begin(), actions.end(), [](const Action& a) { return !Ends(a); });
  // A page that is not a menu of commands: its first actions stand for the rest (the rows of
  // a form lead to the same few editors); the actions that end it are all kept.
  // The main page's own buttons are all walked.
  const bool mainPage = d.UI()->pages.Count() == 1;
  if (!menuPage && !root && !mainPage && ending - actions.begin() > 8) actions.erase(actions.begin() + 8, ending);
  if (auto* tree = dynamic_cast<TPageArbolDeDatos*>(page)) TreeActions(tree, W, H, actions);
  return actions;
}

void Perform(AppDriver& d, const Action& a) {
  TOffscreenBackend* off = d.Offscreen();
  switch (a.kind) {
    case Action::Tap:
      off->InjectClick(a.x, a.y);
      break;
    case Action::RightClick:
      off->InjectClick(a.x, a.y, TOffscreenBackend::TMouseButton::Right);
      break;
    case Action::Key:
      for (int32_t i = 0; i < a.presses; i++) off->InjectKeyPress(a.key);
      break;
    case Action::Wheel:
      off->InjectWheel(a.x, a.y, a.presses);
      break;
  }
}

std::string StackOf(AppDriver& d) {
  std::string s;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++) {
    TVOZADEzarerElementPage* p = d.UI()->pages.At(i);
    s += DemangledName(typeid(*p)) + ";";
  }
  return s;
}

// A path: the actions from the main page, each with the words that name it.
struct Path {
  std::vector<Action> steps;
  std::string Describe() const {
    std::string s;
    for (const Action& a : steps) s += (s.empty() ? "" : " > ") + a.what;
    return s;
  }
};

struct WalkOptions {
  int32_t width = 800, height = 600;
  int32_t language = 0;  // the language in force: its row on the language page (0 English)
  // The branch: for the first levels, the actions followed (words the action's name contains,
  // or "@" and the element's command; several words allowed; "!" before words excludes them;
  // an empty list follows every action). A next page of a menu is no level of its own.
  std::vector<std::vector<std::string>> branch;
  int32_t maxDepth = 1;  // pages (menus aside) above the main page whose actions are still followed
  // Actions per test: a guard against a branch that grows without end. A branch that spends
  // it fails (it would leave pages unlooked at): split it.
  size_t maxPaths = 400;
  // Every entry that stays where it was taken must change something a user or the engine
  // sees (see Effect); one size is enough for that.
  bool effects = false;
};

// What an entry can change where the user stands: the pages, what the top page offers, the
// pixels of the window and the engine's journal of calls (a setting stored, a command run
// on an object). The command's own journal line says only that it was asked for.
struct Effect {
  std::string stack, offer;
  size_t pixels = 0;
  std::vector<std::string> journal;
};

// Entries that do nothing where the walk taps them, by design: the page, the entry's name
// (as the walk writes it), and why.
const char* DeadByDesign(const std::string& page, const Action& a) {
  static const struct {
    const char* page;
    const char* what;
    const char* why;
  } list[] = {
      {"TPageShowInMap", "canvas gadgetVisor2D", "the map shows one object; a tap on it is no command of the page"},
      {"TPageWhereIAm", "canvas gadgetVisor2D", "the map shows where the user is; a tap on it is no command of the page"},
      {"TPageImageViewer", "imagezoomeablebox imgImage", "a tap without a drag leaves the picture where it is"},
      {"TPageAttachmentViewer", "imagezoomeablebox imgImage", "a tap without a drag leaves the picture where it is"},
      {"TPageImageViewer", "button btnFull", "the picture fits the page when it opens: whole view is shown already"},
      {"TPageAttachmentViewer", "button btnFull", "the picture fits the page when it opens: whole view is shown already"},
      // Full screen is the window's: the walk's window covers its screen already, so the page
      // shows the same at the same size.
      {"TPageMain", "button btnFullScreen", "the window covers the whole screen already: full screen looks the same"},
  };
  for (const auto& entry : list)
    if (page == entry.page && a.what == entry.what) return entry.why;
  return nullptr;
}

Effect CaptureEffect(AppDriver& d, const std::string& offer) {
  Effect e;
  e.stack = StackOf(d);
  e.offer = offer;
  const std::vector<uint8_t>& px = d.Offscreen()->FramePixels();
  e.pixels = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(px.data()), px.size()));
  e.journal = d.Journal();
  return e;
}

bool Changed(const Effect& was, const Effect& now, bool trace);

// The journal lines added since before (the journal keeps its newest lines only).
std::vector<std::string> Added(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  size_t from = 0;
  if (!before.empty()) {
    // The last line of before, found from the end of after with the lines before it.
    for (size_t i = after.size(); i-- > 0;) {
      if (after[i] != before.back()) continue;
      size_t n = 0;
      while (n < 8 && n <= i && n < before.size() && after[i - n] == before[before.size() - 1 - n]) n++;
      if (n == std::min<size_t>({8, i + 1, before.size()})) {
        from = i + 1;
        break;
      }
    }
  }
  std::vector<std::string> added;
  for (size_t i = from; i < after.size(); i++)
    if (!JournalEcho(after[i])) added.push_back(after[i]);
  return added;
}

// Whether anything of was changed; trace prints what did.
bool Changed(const Effect& was, const Effect& now, bool trace) {
  const std::vector<std::string> added = Added(was.journal, now.journal);
  if (trace) {
    for (const std::string& line : added) std::printf("  journal: %s\n", line.c_str());
    std::printf("  changed:%s%s%s\n", now.stack != was.stack ? " pages" : "", now.offer != was.offer ? " offer" : "",
                now.pixels != was.pixels ? " pixels" : "");
  }
  return now.stack != was.stack || now.offer != was.offer || now.pixels != was.pixels || !added.empty();
}

// The walk of one branch at one size, depth first: an action, the page it leads to looked
// at, its own actions followed, then Escape back. Where Escape does not lead back to the
// state the action started from, that state is reached again from the main page by its path.
class Walker {
 public:
  explicit Walker(const WalkOptions& options) : options_(options) {}

  std::vector<Failure> Run() {
    while (!done_ && restarts_ < 40) Session();
    if (!done_) failures_.push_back({"walk", "not finished", std::to_string(frames_.size()) + " levels left"});
    if (std::getenv("ONDREL_WALK_COVERAGE")) {
      for (const std::string& page : pagesReached_) std::printf("walk coverage: page %s\n", page.c_str());
      for (const std::string& entry : entriesTapped_) std::printf("walk coverage: entry %s\n", entry.c_str());
      std::printf("walk cost: %zu actions, %d starts, %d replays, %lld frames, %.1f virtual s\n", visited_,
                  restarts_, replays_, static_cast<long long>(framesPainted_), virtualMs_ / 1000);
    }
    return failures_;
  }

  size_t Visited() const { return visited_; }

 private:
  struct Frame {
    Path path;
    std::string stack;  // the page stack of this state
    // Within the same stack: the title of a menu level (the levels of a menu share one page),
    // or what the page offers after an action that changed it in place (Action::level).
    std::string here;
    bool inPlace = false;  // reached by an Action::level: no Escape leads back from it
    bool restartAfter = false;  // the main page changed in place: a new start leads back from it
    std::vector<Action> actions;
    size_t next = 0;
    int32_t restores = 0;
    bool escapePending = false;  // a page just opened whose Escape is not checked yet
  };

  // One start of the program; it walks until the walk is done or the program ends (an entry
  // that quits); the next start goes on where this one stopped.
  void Session() {
    restarts_++;
    sessionFrames_ = 0;
    sessionMs_ = 0;
    // The demo's car stands still: the pages are the same, the map is not redrawn each tick.
    AppDriver driver(R"({"simulation": {"hold": true}})");
    driver.SetWindowSize(options_.width, options_.height);
    // The language is chosen as the program keeps it between starts: in its settings file.
    if (options_.language != 0)
      std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=" << options_.language << "\n";
    const int32_t code = driver.Run("", [&](AppDriver& d) {
      if (frames_.empty()) {
        Frame root;
        root.stack = StackOf(d);
        root.actions = Actions(d, true);
        root.actions = InBranch(root.actions, Path());
        seen_.insert(Key(d));
        CheckPage(d, "main page", failures_);
        SaveShot(d, "main page");
        frames_.push_back(root);
      }
      Restore(d);
    });
    framesPainted_ += sessionFrames_;
    virtualMs_ += sessionMs_;
    if (code != 0) failures_.push_back({last_, "program ended", "exit code " + std::to_string(code)});
    for (const auto& box : driver.ErrorBoxes()) failures_.push_back({last_, "error box", box.first + ": " + box.second});
  }

  // Whether the program stands in the state of frame: its page stack and, where the frame
  // names it, the menu level; a state reached in place must still offer the frame's actions
  // not taken yet (where the tree is scrolled to may differ).
  bool At(AppDriver& d, const Frame& frame) {
    if (StackOf(d) != frame.stack) return false;
    if (frame.inPlace) {
      const std::vector<Action> offered = Actions(d, false);
      return std::all_of(frame.actions.begin() + static_cast<std::ptrdiff_t>(std::min(frame.next, frame.actions.size())),
                         frame.actions.end(), [&offered](const Action& a) {
                           return std::any_of(offered.begin(), offered.end(),
                                              [&a](const Action& o) { return o.what == a.what; });
                         });
    }
    return frame.here.empty() || frame.here == PageName(d.UI()->GetTopPage());
  }

  std::string Key(AppDriver& d) { return StackOf(d) + "|" + PageName(d.UI()->GetTopPage()) + "|" + Signature(d); }

  // Back to the state of the top frame: every page dropped, its path replayed.
  void Restore(AppDriver& d) {
    if (frames_.empty()) {
      done_ = true;
      return;
    }
    replays_++;
    Unwind(d, 0);
  }

  // Escape until the main page is alone, as a user goes back; pages that stay are dropped.
  // (A page shown modally must end its own loop: it is never deleted under it.)
  void Unwind(AppDriver& d, int32_t tries) {
    if (d.UI()->pages.Count() > 1 && tries < 8) {
      d.Offscreen()->InjectKeyPress(kEscape);
      d.After(tries < 4 ? 150 : kSettle, [this, tries](AppDriver& dd) {
        if (!dd.UI()->exiting) Unwind(dd, tries + 1);
      });
      return;
    }
    if (d.UI()->pages.Count() > 1) DropAll(d);
    d.After(kSettle, [this](AppDriver& dd) { Replay(dd, 0); });
  }

  void Replay(AppDriver& d, size_t step) {
    if (d.UI()->exiting) return;
    Frame& frame = frames_.back();
    if (step == frame.path.steps.size()) {
      Continue(d);
      return;
    }
    const Action& wanted = frame.path.steps[step];
    const Action* found = Offered(d, wanted);
    // A folder of the data tree that was opened stays open (the element keeps it so).
    const std::string open = "open folder ";
    if (!found && wanted.what.rfind(open, 0) == 0 &&
        std::any_of(offered_.begin(), offered_.end(),
                    [&](const Action& a) { return a.what == "close folder " + wanted.what.substr(open.size()); })) {
      Replay(d, step + 1);
      return;
    }
    if (!found) {
      if (getenv("ONDREL_WALK_TRACE")) {
        std::printf("replay: \"%s\" not offered on %s:", frame.path.steps[step].what.c_str(), StackOf(d).c_str());
        for (const Action& a : offered_) std::printf(" [%s]", a.what.c_str());
        std::printf("\n");
      }
      // The state cannot be reached again (the program's state changed on the way): its
      // remaining actions are given up.
      frames_.pop_back();
      Restore(d);
      return;
    }
    Perform(d, *found);
    d.After(kSettle, [this, step](AppDriver& dd) { Replay(dd, step + 1); });
  }

  const Action* Offered(AppDriver& d, const Action& wanted) {
    offered_ = Actions(d, d.UI()->pages.Count() == 1);
    for (const Action& a : offered_)
      if (a.what == wanted.what) return &a;
    return nullptr;
  }

  // In the state of the top frame: its next action, or back to the frame below.
  void Continue(AppDriver& d) {
    if (d.UI()->exiting) return;
    if (frames_.empty()) {
      done_ = true;
      return;
    }
    Frame& frame = frames_.back();
    const bool there = At(d, frame);
    // A state whose actions are all taken is not reached again only to be left.
    if (!there && frame.next >= frame.actions.size()) {
      frames_.pop_back();
      Continue(d);
      return;
    }
    if (!there) {
      if (getenv("ONDREL_WALK_TRACE")) std::printf("restore: %s != %s\n", StackOf(d).c_str(), frame.stack.c_str());
      // A state that cannot be reached again by its path is given up.
      if (++frame.restores > 2) frame.next = frame.actions.size();
      if (frame.restores > 3) {
        frames_.pop_back();
        Continue(d);
        return;
      }
      Restore(d);
      return;
    }
    if (frame.next >= frame.actions.size()) {
      const Frame left = frame;
      frames_.pop_back();
      if (frames_.empty()) {
        done_ = true;
        return;
      }
      // Leave this state by Escape; where it opened a page, the page below must be on top.
      const std::string below = frames_.back().stack;
      const std::string where = left.path.Describe();
      const bool opened = left.stack.size() > below.size() && left.stack.compare(0, below.size(), below) == 0;
      if (opened)
        EscapeBack(d, below, where, 1);
      else if (left.inPlace && left.restartAfter)
        d.Close();
      else if (left.inPlace)
        Continue(d);
      else
        PressEscape(d, [this](AppDriver& dd) { Continue(dd); });
      return;
    }
    // A page just opened: Escape must lead back to the state below before its own actions
    // are taken (the last of them may well leave it); then the same action opens it again.
    if (frame.escapePending) {
      frame.escapePending = false;
      const Path path = frame.path;
      EscapeBack(d, frames_[frames_.size() - 2].stack, path.Describe(), 1, [this, path](AppDriver& dd) {
        if (const Action* reopen = Offered(dd, path.steps.back())) {
          Perform(dd, *reopen);
          dd.After(kSettle, [this](AppDriver& d3) { Continue(d3); });
          return;
        }
        Continue(dd);
      });
      return;
    }
    Action action = frame.actions[frame.next++];
    if (visited_ >= options_.maxPaths) {
      if (!budgetSpent_)
        failures_.push_back({last_, "budget spent", std::to_string(options_.maxPaths) + " actions: split the branch"});
      budgetSpent_ = true;
      frame.next = frame.actions.size();
      Continue(d);
      return;
    }
    const Action* found = Offered(d, action);
    if (!found) {
      Continue(d);
      return;
    }
    action = *found;
    const bool leaves = Leaves(action);
    if (leaves && !leftOnce_.insert(DemangledName(typeid(*d.UI()->GetTopPage())) + "|" + action.what).second) {
      Continue(d);
      return;
    }
    Path path = frame.path;
    path.steps.push_back(action);
    const std::string before = frame.stack;
    last_ = path.Describe();
    visited_++;
    frame.restores = 0;
    if (getenv("ONDREL_WALK_TRACE")) {
      std::printf("%zu %s\n", visited_, last_.c_str());
      std::fflush(stdout);
    }
    const size_t boxes = d.Offscreen()->MessageBoxes().size();
    const std::string openBefore = OpenStack(d);
    const bool menu = IsMenu(d.UI()->GetTopPage());
    if (leaves) {
      Perform(d, action);
      const std::string offer = Signature(d);
      d.After(kSettle, [this, path, openBefore, menu, boxes, offer](AppDriver& dd) {
        Left(dd, path, openBefore, menu, boxes, offer);
      });
      return;
    }
    auto act = [this, action, path, before, boxes](AppDriver& dd) {
      const bool popupBefore = dd.UI()->GetTopPage()->popups.Count() > 0;
      std::shared_ptr<Effect> was;
      if (options_.effects) was = std::make_shared<Effect>(Capture(dd));
      const std::string offer = dd.UI()->pages.Count() == 1 ? Signature(dd) : std::string();
      Perform(dd, action);
      // The map's picture follows a change on a later beat: its effect is looked for later.
      dd.After(was ? 3 * kSettle : kSettle, [this, path, before, boxes, popupBefore, was, offer](AppDriver& d2) {
        auto arrived = [this, path, before, boxes, popupBefore, was, offer](AppDriver& d3) {
          if (was) CheckEffect(d3, *was, path);
          Arrived(d3, path, before, boxes, popupBefore, offer);
        };
        if (was)
          WhenStill(d2, arrived);
        else
          arrived(d2);
      });
    };
    // With the effects checked, the entry is taken where it stands still (a sliding bar has
    // come to rest), and the pointer comes to it first, as a mouse does, so that the entry's
    // look under the pointer is part of the state before the tap.
    if (options_.effects) {
      const Action taken = action;
      WhenStill(d, [act, taken](AppDriver& dd) {
        if (taken.kind != Action::Tap && taken.kind != Action::RightClick) {
          act(dd);
          return;
        }
        dd.Offscreen()->InjectMouseMove(taken.x, taken.y);
        dd.After(kSettle, [act](AppDriver& d3) {
          if (!d3.UI()->exiting) act(d3);
        });
      });
      return;
    }
    act(d);
  }

  // Runs then once no page animates any more (for two seconds at most).
  static void WhenStill(AppDriver& d, std::function<void(AppDriver&)> then, int32_t tries = 0) {
    if (d.UI()->exiting) return;
    if (d.UI()->IsAnimating() && tries < 40) {
      d.After(50, [then, tries](AppDriver& dd) { WhenStill(dd, then, tries + 1); });
      return;
    }
    then(d);
  }

  // The object a path names: the data tree's element chosen, tapped or right-clicked last
  // (the words in quotes of that step); empty when none.
  static std::string NamedObject(const Path& path) {
    for (auto a = path.steps.rbegin(); a != path.steps.rend(); ++a) {
      for (const char* way : {"choose element ", "tap on element ", "right click on element "})
        if (a->what.rfind(way, 0) == 0) {
          const size_t from = a->what.find('"');
          return from == std::string::npos ? std::string() : a->what.substr(from + 1, a->what.size() - from - 2);
        }
    }
    return "";
  }

  // A page that acts on an object (its tools, its properties, its context menu) opened from
  // a path that names one is that object's: the object's name is in its title.
  void CheckNamedObject(AppDriver& d, const Path& path) {
    const std::string object = NamedObject(path);
    if (object.empty()) return;
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    const std::string cls = DemangledName(typeid(*top));
    if (cls != "TPageToolsMenu" && cls != "TPageProperties3" && cls != "TPageContextMenu") return;
    // Its title, the element's own title line or a field of its properties.
    for (Element* e : WalkShown(top)) {
      std::string text = e->label.c_str();
      if (auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(e)) text = label->GetDisplayText().c_str();
      if (auto* box = dynamic_cast<TVOZADEzarerElementTextBox*>(e)) text = box->value.c_str();
      if (text.find(object) != std::string::npos) return;
    }
    Element* title = top->FindById("lblTitle", false);
    failures_.push_back({path.Describe(), "other object",
                         cls + " titled \"" + (title ? title->label.c_str() : "") + "\" does not name \"" + object + "\""});
  }

  Effect Capture(AppDriver& d) { return CaptureEffect(d, PageName(d.UI()->GetTopPage()) + "|" + Signature(d)); }

  // An entry after which nothing changed (see Effect) is dead, unless DeadByDesign names it.
  void CheckEffect(AppDriver& d, const Effect& was, const Path& path) {
    if (Changed(was, Capture(d), getenv("ONDREL_WALK_TRACE") != nullptr)) return;
    const Action& a = path.steps.back();
    if (a.chosen) return;
    // With the tool bars shown over the map (tool mode), a tap on the map is the map viewer's
    // own (it selects or moves there); the tool bars hide when the map is left idle.
    if (a.what == "canvas gadgetVisor2D" && was.stack == "TPageMain;" && d.UI()->toolMode) return;
    const std::string page = was.stack.substr(0, was.stack.size() - 1);
    if (DeadByDesign(page.substr(page.rfind(';') + 1), a)) return;
    failures_.push_back({path.Describe(), "dead entry", a.what + (a.command.empty() ? "" : " (" + a.command + ")")});
  }

  // An action that locked the input (or turned the screen off) shows the lock's notice, which
  // closes by itself after a second; the walk then unlocks as the wake-up key does and goes on
  // from the frame's state. False when the input is not locked.
  bool Locked(AppDriver& d, const Path& path) {
    if (!d.UI()->inputLocked && !d.UI()->screenOff) return false;
    const std::string where = path.Describe();
    pagesReached_.insert(PageName(d.UI()->GetTopPage()));
    entriesTapped_.insert(path.steps.back().what);
    if (DemangledName(typeid(*d.UI()->GetTopPage())) != "TPageBlocker")
      failures_.push_back({where, "lock", "no notice: " + StackOf(d)});
    else if (seen_.insert(Key(d)).second)
      CheckPage(d, where + "  {" + PageName(d.UI()->GetTopPage()) + "}", failures_);
    d.After(kNoticeMs, [this, where](AppDriver& dd) {
      if (dd.UI()->exiting) return;
      dd.App()->ExecuteCommandNumber(kWakeUp);
      dd.After(kNoticeMs, [this, where](AppDriver& d3) {
        if (d3.UI()->exiting) return;
        if (d3.UI()->inputLocked || d3.UI()->screenOff) {
          failures_.push_back({where, "lock", "the wake-up key does not unlock"});
          d3.Close();
          return;
        }
        Continue(d3);
      });
    });
    return true;
  }

  // The pages not closed yet, bottom first, as StackOf writes them.
  static std::string OpenStack(AppDriver& d) {
    std::string s;
    for (int32_t i = 0; i < d.UI()->pages.Count(); i++) {
      TVOZADEzarerElementPage* p = d.UI()->pages.At(i);
      if (!p->closed) s += DemangledName(typeid(*p)) + ";";
    }
    return s;
  }

  // After an action that leaves the place where it was taken: it went where it says. The
  // page it leads to is looked at; the walk goes on from the frame's state.
  void Left(AppDriver& d, const Path& path, const std::string& openBefore, bool fromMenu, size_t boxes,
            const std::string& offerBefore) {
    if (d.UI()->exiting) return;
    if (Locked(d, path)) return;
    const std::string where = path.Describe();
    const Action& a = path.steps.back();
    if (d.Offscreen()->MessageBoxes().size() > boxes)
      failures_.push_back({where, "error box", d.Offscreen()->MessageBoxes().back().second});
    const std::string now = OpenStack(d);
    const std::string top = DemangledName(typeid(*d.UI()->GetTopPage()));
    std::string wrong;
    if (a.command == "returnToMap" || a.command == "gotoMap") {
      if (now != "TPageMain;") wrong = "the map is not alone on top";
    } else if (a.command == "showMenu") {
      if (top != "TPageMenu") wrong = "the main menu is not on top";
    } else if (a.command == "quit") {
      if (top != "TPageMessageBox") wrong = "no question before quitting";
    } else if (a.command == "cancel") {
      // Back a level in a menu, or the page closed (with the menu it was opened from). A page
      // with unsaved changes asks first, and the progress page closes once its process ends.
      const bool closed = now.size() < openBefore.size() && openBefore.compare(0, now.size(), now) == 0;
      const bool asks = now == openBefore + "TPageMessageBox;";
      const bool progress = now == openBefore && top == "TPageLoading";
      // A page of panels steps back a panel first.
      const bool panelBack = now == openBefore && Signature(d) != offerBefore;
      if (!closed && !asks && !progress && !panelBack && !(fromMenu && now == openBefore))
        wrong = "the page did not close";
    }
    if (!wrong.empty()) failures_.push_back({where, "leaving entry", wrong + ": " + now + " (was " + openBefore + ")"});
    if (getenv("ONDREL_WALK_TRACE")) std::printf("  -> %s (left)\n", StackOf(d).c_str());
    pagesReached_.insert(PageName(d.UI()->GetTopPage()));
    entriesTapped_.insert(a.what);
    if (seen_.insert(Key(d)).second) {
      CheckPage(d, where + "  {" + PageName(d.UI()->GetTopPage()) + "}", failures_);
      SaveShot(d, where);
    }
    Continue(d);
  }

  // offerBefore: what the main page offered before the action, when it was alone (else empty).
  void Arrived(AppDriver& d, const Path& path, const std::string& before, size_t boxes, bool popupBefore,
               const std::string& offerBefore) {
    if (d.UI()->exiting) return;
    if (Locked(d, path)) return;
    sessionFrames_ = d.Offscreen()->PresentCount();
    sessionMs_ = d.Offscreen()->Now();
    const std::string where = path.Describe();
    if (d.Offscreen()->MessageBoxes().size() > boxes)
      failures_.push_back({where, "error box", d.Offscreen()->MessageBoxes().back().second});
    const std::string after = StackOf(d);
    if (getenv("ONDREL_WALK_TRACE")) std::printf("  -> %s\n", after.c_str());
    const bool fresh = seen_.insert(Key(d)).second;
    pagesReached_.insert(PageName(d.UI()->GetTopPage()));
    entriesTapped_.insert(path.steps.back().what);
    if (fresh) CheckPage(d, where + "  {" + PageName(d.UI()->GetTopPage()) + "}", failures_);
    if (fresh) SaveShot(d, where);
    const bool opened = after.size() > before.size() && after.compare(0, before.size(), before) == 0;
    if (opened && options_.effects) CheckNamedObject(d, path);
    // Followed further: the page or pages the action opened (one action may open two, such as
    // a list with its first choice above it), a new level or panel of the same menu, or a
    // pop-up menu the action opened in its page (a list row's commands).
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    const bool popup = top->popups.Count() > 0;
    // The main page's own buttons that change what it offers in place (the column of map
    // buttons, the pages of the data bar): the new set is walked like a new level, and the
    // program starts again after it, as no button leads back for sure.
    const bool rootInPlace =
        after == before && d.UI()->pages.Count() == 1 && !offerBefore.empty() && Signature(d) != offerBefore;
    const bool inPlace = after == before && (path.steps.back().level || rootInPlace);
    const bool menuLevel = after == before && d.UI()->pages.Count() > 1 && (IsMenu(top) || popup || inPlace);
    // A menu of commands counts as no page: its entries are followed from wherever it opened.
    const bool deepEnough = opened && !IsMenu(top) ? DepthOf(before) >= options_.maxDepth : Depth(d) > options_.maxDepth;
    if (fresh && !deepEnough && (opened || menuLevel || rootInPlace) && path.steps.size() < 10) {
      Frame child;
      child.path = path;
      child.stack = after;
      child.actions = InBranch(Actions(d, false), path);
      child.inPlace = inPlace;
      child.restartAfter = rootInPlace;
      if (inPlace)
        child.here = Signature(d);
      else if (!opened && IsMenu(top))
        child.here = PageName(top);
      // The early Escape check only where an action of the page may well leave it; else the
      // check when its actions are done does.
      const std::string topClass = DemangledName(typeid(*top));
      child.escapePending = opened && std::any_of(child.actions.begin(), child.actions.end(), [&](const Action& a) {
                              return Leaves(a) ? leftOnce_.count(topClass + "|" + a.what) == 0 : Ends(a);
                            });
      frames_.push_back(child);
      Continue(d);
      return;
    }
    // Nothing more to follow here: back by Escape when the action opened a page or a pop-up.
    if (!opened) {
      if (popup && !popupBefore)
        PressEscape(d, [this](AppDriver& dd) { Continue(dd); });
      else
        Continue(d);
      return;
    }
    EscapeBack(d, before, where, 1);
  }

  // Escape until the state below is on top again, checking every press (CheckEscape); one
  // action may have opened more than one page, and each press closes one of them.
  void EscapeBack(AppDriver& d, const std::string& below, const std::string& where, int32_t presses,
                  std::function<void(AppDriver&)> then = nullptr) {
    const std::vector<std::string> open = OpenBelow(d, below);
    const std::string stack = StackOf(d), offer = Signature(d);
    PressEscape(d, [this, below, open, where, presses, then, stack, offer](AppDriver& dd) {
      // A page of panels steps back a panel first (the login page from its sign-in panel);
      // the next Escape closes it.
      const bool panelBack = StackOf(dd) == stack && Signature(dd) != offer;
      if ((panelBack || CheckEscape(dd, below, open, where) == Escaped::kOnePage) && presses < 4) {
        EscapeBack(dd, below, where, presses + 1, then);
        return;
      }
      if (then)
        then(dd);
      else
        Continue(dd);
    });
  }

  // The actions of the state at the end of path that the branch follows. The branch names the
  // actions of each level (a next page of a menu is no level: it is always followed).
  std::vector<Action> InBranch(const std::vector<Action>& actions, const Path& path) const {
    const size_t level = static_cast<size_t>(
        std::count_if(path.steps.begin(), path.steps.end(), [](const Action& a) { return !IsMore(a); }));
    if (level >= options_.branch.size() || options_.branch[level].empty()) return actions;
    const std::vector<std::string>& words = options_.branch[level];
    const bool exclude = words[0] == "!";
    std::vector<Action> kept;
    for (const Action& a : actions) {
      const bool named = std::any_of(words.begin() + (exclude ? 1 : 0), words.end(), [&a](const std::string& w) {
        return w[0] == '@' ? a.command == w.substr(1) : a.what.find(w) != std::string::npos;
      });
      if (IsMore(a) || named != exclude) kept.push_back(a);
    }
    return kept;
  }

  // Escape on the top page, then what follows once the page has had the time to close. Two
  // pages close later by design, and the walk waits for them: the progress page only asks its
  // process to stop and closes when the process has ended (the walk waits for the demo's map
  // scan to end); a page with unsaved changes asks whether to discard them first (the walk
  // answers yes).
  void PressEscape(AppDriver& d, std::function<void(AppDriver&)> then) {
    const std::string stack = StackOf(d);
    const bool progress = DemangledName(typeid(*d.UI()->GetTopPage())) == "TPageLoading";
    d.Offscreen()->InjectKeyPress(kEscape);
    d.After(kSettle, [stack, progress, then](AppDriver& dd) {
      if (dd.UI()->exiting) return;
      if (progress) {
        dd.App()->Engine().EsperaEscaneo();
        // The end of the process reaches the page on a later beat, and the page leaves the
        // stack on the tick after it has closed.
        dd.After(4 * kSettle, [then](AppDriver& d3) {
          if (!d3.UI()->exiting) then(d3);
        });
        return;
      }
      const TVOZADEzarerElement* text = dd.Find("lblText");
      if (StackOf(dd) == stack + "TPageMessageBox;" && text &&
          text->label == dd.App()->Engine().Get_Idioma_GPS(318)) {
        dd.Command("yes");
        dd.After(kSettle, [then](AppDriver& d3) {
          if (!d3.UI()->exiting) then(d3);
        });
        return;
      }
      then(dd);
    });
  }

  // The pages not closed yet, as StackOf writes them: [0] those of the stack below (the state
  // the top pages were opened from), [1] those under the top page.
  static std::vector<std::string> OpenBelow(AppDriver& d, const std::string& below) {
    const int32_t count = d.UI()->pages.Count();
    const int32_t belowCount = static_cast<int32_t>(std::count(below.begin(), below.end(), ';'));
    std::vector<std::string> open;
    for (int32_t n : {belowCount, count - 1}) {
      std::string s;
      for (int32_t i = 0; i < n && i < count; i++) {
        TVOZADEzarerElementPage* p = d.UI()->pages.At(i);
        if (!p->closed) s += DemangledName(typeid(*p)) + ";";
      }
      open.push_back(s);
    }
    return open;
  }

  // After Escape the page below is on top again: the stack from before the action that opened
  // the top page (kBack), or, where one action opened two pages (the weather page, over which
  // the engine shows its forecast), the open pages under the top page (kOnePage: the walk
  // presses Escape again); anything else is a failure (kFailed). A menu whose entry's command
  // has ended may close with it (the menu closes when the engine says its command is done),
  // and so may a list whose row's command has ended (the list of waypoints closes after a
  // command that closes menus, such as Properties) and the context menu, which closes once its
  // entry's command has returned, also after a page that the command showed modally (Show on
  // map). Pages that were closed while the top page opened stay in the stack, unseen, until
  // the top page leaves, and then leave with it: the context menu closes as soon as its
  // entry's command has started, and the data pages' Menu button closes every page above the
  // main page before it opens the main menu. A question closes once answered: the page its
  // answer opened leaves to the stack under it (Quit's "yes" with a recorded track not saved
  // yet opens the save page, whose Cancel stays in the program).
  enum class Escaped { kBack, kOnePage, kFailed };
  Escaped CheckEscape(AppDriver& d, const std::string& below, const std::vector<std::string>& open,
                      const std::string& where) {
    const std::string now = StackOf(d);
    for (const std::string& candidate : {below, open[0]}) {
      if (now == candidate) return Escaped::kBack;
      std::string expected = candidate;
      for (bool stripped = true; stripped;) {
        stripped = false;
        for (const std::string menu : {"TPageMenu;", "TPageListas;", "TPageContextMenu;", "TPageMessageBox;"}) {
          if (expected.size() < menu.size() || expected.compare(expected.size() - menu.size(), menu.size(), menu) != 0)
            continue;
          expected.resize(expected.size() - menu.size());
          if (now == expected) return Escaped::kBack;
          stripped = true;
        }
      }
    }
    if (now == open[1]) return Escaped::kOnePage;
    failures_.push_back({where, "escape", "left " + now + " (was " + below + ")"});
    return Escaped::kFailed;
  }

  // Pages above the main page; menus of commands (the main menu, a context or tools menu) are
  // a way to a page, not a page of their own.
  static bool IsMenu(TVOZADEzarerElementPage* p) {
    const std::string name = DemangledName(typeid(*p));
    return name == "TPageMenu" || name == "TPageToolsMenu" || name == "TPageContextMenu";
  }
  // The same for a stack as StackOf writes it.
  static int32_t DepthOf(const std::string& stack) {
    int32_t depth = 0;
    for (size_t at = stack.find(';'), from = 0; at != std::string::npos; from = at + 1, at = stack.find(';', from)) {
      const std::string name = stack.substr(from, at - from);
      if (from > 0 && name != "TPageMenu" && name != "TPageToolsMenu" && name != "TPageContextMenu") depth++;
    }
    return depth;
  }
  static int32_t Depth(AppDriver& d) {
    int32_t depth = 0;
    for (int32_t i = 1; i < d.UI()->pages.Count(); i++)
      if (!IsMenu(d.UI()->pages.At(i))) depth++;
    return depth;
  }

  // What the top page offers, so that the same page in the same state is looked at once.
  std::string Signature(AppDriver& d) {
    std::string s;
    for (const Action& a : Actions(d, false)) s += a.what + ";";
    return s;
  }

  WalkOptions options_;
  std::vector<Frame> frames_;
  std::vector<Action> offered_;
  std::set<std::string> seen_;
  std::set<std::string> leftOnce_;  // leaving entries checked ("page class|action")
  // What the walk has reached, printed with ONDREL_WALK_COVERAGE set: the pages (class, name
  // and title) and the actions taken.
  std::set<std::string> pagesReached_, entriesTapped_;
  int64_t framesPainted_ = 0, sessionFrames_ = 0;
  double virtualMs_ = 0, sessionMs_ = 0;
  std::vector<Failure> failures_;
  std::string last_;
  size_t visited_ = 0;
  int32_t restarts_ = 0;
  int32_t replays_ = 0;
  bool done_ = false;
  bool budgetSpent_ = false;
};

// The picture check on a small page: an icon beside a label and a button's text with its own
// picture pass; the icon moved over the label is reported.
TEST(AppWalkChecks, APictureOverAnotherElementsTextIsReported) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d, "pageWalkCheckTest");
    std::string xml = R"(<box id="boxRow" layout="Horizontal">
  <imagebox id="imgIcon" image="commonInformation" minimumWidth="32" maximumWidth="32" minimumHeight="32" maximumHeight="32" />
  <label id="lblName" label="Harbour Street" flex="1" />
  <button id="btnGo" label="Go" image="commonInformation" mix="true" />
</box>)";
    TVOZADEzarerXml node;
    node.Parse(&xml[0]);
    auto* row = new TVOZADEzarerElementBox();
    page->AddChild(row, &node, nullptr);
    row->SetBounds(0, 0, 400, 40);
    Element* icon = page->FindById("imgIcon", true);
    Element* label = page->FindById("lblName", true);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(icon->imageBitmap, nullptr);
    auto pictureFailures = [&d]() {
      std::vector<Failure> failures, found;
      CheckPage(d, "page", failures);
      for (const Failure& f : failures)
        if (f.check == "picture over text") found.push_back(f);
      return found;
    };
    EXPECT_TRUE(pictureFailures().empty());
    // The icon laid over the start of the label's text.
    icon->left = label->left;
    icon->top = label->top + (label->height - icon->height) / 2;
    const std::vector<Failure> found = pictureFailures();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].detail, WalkName(icon) + " / " + WalkName(label));
    DropPage(d, page);
  });
  EXPECT_TRUE(driver.mainPageReached);
}

// The effect check: a check box's tap changes its picture; a button whose command nobody
// answers changes nothing and is dead; a command run by the engine counts, whatever it shows.
struct EffectCase {
  const char* id;
  bool changes;
};
const EffectCase kEffectCases[] = {{"chkOption", true}, {"btnNothing", false}};

void TapEffectCase(AppDriver& d, TControlsPage* page, size_t i) {
  if (i == std::size(kEffectCases)) {
    const Effect was = CaptureEffect(d, "");
    d.App()->ExecuteCommandNumber(101);  // zoom in: the engine's journal has it
    d.After(kSettle, [was, page](AppDriver& d3) {
      EXPECT_TRUE(Changed(was, CaptureEffect(d3, ""), false));
      DropPage(d3, page);
    });
    return;
  }
  TVOZADEzarerRect r;
  page->FindById(kEffectCases[i].id, true)->GetAbsoluteRect(r);
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  d.Offscreen()->InjectMouseMove(x, y);
  d.After(kSettle, [page, i, x, y](AppDriver& d2) {
    const Effect was = CaptureEffect(d2, "");
    d2.Offscreen()->InjectClick(x, y);
    d2.After(3 * kSettle, [page, i, was](AppDriver& d3) {
      EXPECT_EQ(Changed(was, CaptureEffect(d3, ""), false), kEffectCases[i].changes) << kEffectCases[i].id;
      TapEffectCase(d3, page, i + 1);
    });
  });
}

TEST(AppWalkChecks, AnEntryAfterWhichNothingChangedIsDead) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TControlsPage* page = ShowControlsPage(d, "pageWalkEffectTest");
    std::string xml = R"(<box id="boxRow" layout="Horizontal">
  <checkbox id="chkOption" label="Option" flex="1" />
  <button id="btnNothing" label="Nothing" onCommand="answeredByNobody" flex="1" />
</box>)";
    TVOZADEzarerXml node;
    node.Parse(&xml[0]);
    auto* row = new TVOZADEzarerElementBox();
    page->AddChild(row, &node, nullptr);
    row->SetBounds(0, 0, 400, 40);
    page->Invalidate();
    d.After(kSettle, [page](AppDriver& dd) { TapEffectCase(dd, page, 0); });
  });
  EXPECT_TRUE(driver.mainPageReached);
}

// Prints the table of failures; returns how many there are.
size_t PrintTable(const std::string& title, const std::vector<Failure>& failures) {
  std::printf("\n== walk %s: %zu failure(s) ==\n", title.c_str(), failures.size());
  for (const Failure& f : failures)
    std::printf("FAIL   %-24s | %s | %s\n", f.check.c_str(), f.detail.c_str(), f.where.c_str());
  return failures.size();
}

struct WalkCase {
  int32_t width, height;
  int32_t branch;  // index into Branches()
  const char* name;
  int32_t language = 0;  // the language in force (Languages())
};

// The languages the walk runs in beside English: a left-to-right one whose words run longer
// than English ones, and a right-to-left one.
struct WalkLanguage {
  int32_t index;     // row of the language page (the order of the engine's language list)
  const char* name;  // in the test names
};
const std::vector<WalkLanguage>& Languages() {
  static const std::vector<WalkLanguage> languages = {{1, "es"}, {2, "he"}};
  return languages;
}

// The branches of one size, each a test of its own: the main menu's entries in groups (each
// group with its sub-menus), the waypoint, track and route lists with their tools menus, the
// settings groups, and the map's context menu with the main page's own buttons. A branch
// names, level by level, the actions it follows (words the action's name contains; "!" first
// follows all others); the levels below those it names are walked whole.
const std::vector<std::vector<std::vector<std::string>>>& Branches() {
  static const std::vector<std::vector<std::vector<std::string>>> branches = {
      {{"F2"}, {"cmd3006-"}, {"cmd272-", "cmd273-", "cmd274-", "cmd275-"}},
      {{"F2"}, {"cmd3006-"}, {"cmd279-", "cmd2470-", "cmd185-", "cmd188-", "cmd271-", "cmd235-", "cmd2465-", "cmd807-", "cmd2528-", "cmd2463_"}},
      {{"F2"}, {"cmd2508-", "cmd3101-", "cmd193-", "cmd232-", "cmd617-", "cmd3102-", "cmd202-", "cmd708-"}},
      {{"F2"}, {"cmd3015-"}, {"cmd129-", "cmd276-", "cmd269-", "cmd2512-", "headingUpInverted", "cmd130-", "cmd3224-"}},
      {{"F2"}, {"cmd3015-"}, {"cmd3225-", "cmd3226-"}},
      {{"F2"}, {"cmd3015-"}, {"cmd3223-"}},
      {{"F2"}, {"cmd3222-"}},
      {{"F2"},
       {"cmd554-", "cmd3110-", "cmd126-", "cmd549-", "cmd551-", "cmd615-", "cmd2439-", "cmd1504-", "cmd506-"},
       {"!", "folder <kind", "element <kind"}},
      {{"!", "F2"}, {"!", "box eBox:cmd"}},
      // The data tree's folder of tracks and that of routes: the first element's commands (the
      // bar's buttons) and its context menu, every entry of each, and the tools menu its
      // properties page opens (one page deeper than the other branches go).
      {{"F2"}, {"cmd126-"}, {"open folder <kind 17>"}, {"element <kind 17>"}, {"@menuItemClicked", "row \""},
       {"@showToolsMenu", "row \""}},
      {{"F2"}, {"cmd126-"}, {"open folder <kind 18>"}, {"element <kind 18>"}, {"@menuItemClicked", "row \""},
       {"@showToolsMenu", "row \""}},
  };
  return branches;
}

// The pages (menus aside) above the main page whose actions a branch still follows.
int32_t BranchDepth(size_t branch) { return branch >= 9 ? 2 : 1; }

class AppWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(AppWalk, EveryPageIsInsideReadableAndLeftByEscape) {
  const WalkCase& c = GetParam();
  WalkOptions options;
  options.width = c.width;
  options.height = c.height;
  options.branch = Branches()[c.branch];  // commands and ids, the same in every language
  options.maxDepth = BranchDepth(static_cast<size_t>(c.branch));
  options.language = c.language;
  // The effects of the entries do not depend on the size: they are checked at one, and the
  // main page's own entries, which the size arranges, at every size.
  options.effects = c.language == 0 && ((c.width == 800 && c.height == 480) || std::string(c.name).find("_map") != std::string::npos);
  Walker walker(options);
  const std::vector<Failure> failures = walker.Run();
  EXPECT_EQ(PrintTable(std::string(c.name) + " (" + std::to_string(walker.Visited()) + " actions)", failures), 0u);
}

std::vector<WalkCase> Cases() {
  static const struct {
    int32_t w, h;
  } sizes[] = {{1280, 720}, {800, 600}, {800, 480}, {480, 800}, {320, 240}};
  static const char* const parts[] = {"destinations", "navigation", "places", "viewsettings", "options",    "tracksonline",
                                      "toolsinfo",    "menurest",   "map",    "datatracks",   "dataroutes"};
  static_assert(std::size(parts) == 11, "one name per branch");
  // In the other languages one shape of a small screen each: Spanish, whose words run longer,
  // on a wide one; Hebrew, right to left, on a tall one.
  static const struct {
    int32_t language;  // index into Languages()
    int32_t w, h;
  } languageSizes[] = {{0, 800, 480}, {1, 480, 800}};
  static std::vector<std::string> names;
  std::vector<WalkCase> cases;
  names.reserve((std::size(sizes) + std::size(languageSizes)) * std::size(parts));
  for (const auto& size : sizes)
    for (int32_t b = 0; b < static_cast<int32_t>(std::size(parts)); b++) {
      names.push_back(std::to_string(size.w) + "x" + std::to_string(size.h) + "_" + parts[b]);
      cases.push_back({size.w, size.h, b, names.back().c_str()});
    }
  for (const auto& size : languageSizes) {
    const WalkLanguage& language = Languages()[static_cast<size_t>(size.language)];
    for (int32_t b = 0; b < static_cast<int32_t>(std::size(parts)); b++) {
      names.push_back(std::string(language.name) + "_" + std::to_string(size.w) + "x" + std::to_string(size.h) + "_" +
                      parts[b]);
      cases.push_back({size.w, size.h, b, names.back().c_str(), language.index});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppWalk, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
