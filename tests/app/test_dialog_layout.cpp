// The dialog pages laid out on a landscape and a portrait screen: every shown element keeps
// inside its box and the screen, side-by-side elements do not overlap, and none is squeezed
// to nothing. A failing case writes its frame beside the test output ("layout_<page>_<w>x<h>.png");
// with ONDREL_LAYOUT_FRAMES set to a folder every frame is written there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "FramePicture.h"
#include "DibIGformat.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementLabel.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/TestDriver.h"
#include "engine/places/ElementosLugares.h"
#include "pages/map/PageMain.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageAdvice.h"
#include "pages/dialogs/PageAlert.h"
#include "pages/datafields/PageControl3.h"
#include "pages/device/PageDevice.h"
#include "pages/device/PageLoading.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageInputComboBox.h"
#include "pages/dialogs/PageInputOptionsBox.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/dialogs/PageTimeInputBox.h"
#include "pages/search/PageChooseCountry.h"
#include "pages/search/PageCoordinatesInputBox.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/search/PageMenuPOIDetail.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/search/PageMenuPOISByNameDetails.h"
#include "pages/datafields/PagePolivalentDataSelectorTemplate.h"

namespace {

// Opens every dialog of a table at six window sizes, redraws it and walks its element tree for
// geometry faults. Each window size gets one AppDriver that serves all the dialogs, so a dialog is
// opened, measured, perhaps saved as a picture and dropped before the next one opens. CheckBox
// recurses through nested boxes and collects faults as strings instead of failing at once, which
// lets one pass report them all and decide whether a picture is needed. Its comparisons rest on
// ScreenRect, which puts elements of different depth into the same coordinates, and
// DialogLayoutName makes the fault lines traceable to an element.
struct Rect {
  int32_t left, top, right, bottom;
};

// Right and bottom are treated as exclusive by the callers: width is right minus left, and a
// neighbour may start exactly where this rectangle ends.
Rect ScreenRect(TVOZADEzarerElement* e) {
  TRectIG r;
  e->GetScreenRect(r);
  return {r.left, r.top, r.right, r.bottom};
}

// The element's id (or class and label) with its rectangle, under its parent's name when it
// has no id.
std::string DialogLayoutName(TVOZADEzarerElement* e) {
  const Rect r = ScreenRect(e);
  // typeid is applied to the object, not the pointer, so the name is that of the element's actual
  // class.
  std::string name = e->id.IsEmpty() ? DemangledName(typeid(*e)) + " '" + e->label.c_str() + "'" : e->id.c_str();
  name += " [" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
          std::to_string(r.bottom) + "]";
  // Recurses upwards until an ancestor has an id or there is no parent. A label without id in a
  // box "grid" reads like "grid [0,0,200,100] / Class 'Text' [10,10,90,40]".
  return e->id.IsEmpty() && e->parent ? DialogLayoutName(e->parent) + " / " + name : name;
}

// Faults of the laid-out tree below box, one line each. Below a scrolling box (scrolled)
// elements may leave the screen upwards or downwards.
void CheckBox(TVOZADEzarerElementBox* box, const Rect& screen, std::vector<std::string>& faults,
              bool scrolled = false) {
  const Rect outer = ScreenRect(box);
  std::vector<TVOZADEzarerElement*> shown;
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* child = box->childElements.At(i);
    // Hidden children take part in no check, and nothing below them is visited.
    if (!child->visible) continue;
    shown.push_back(child);
    const Rect r = ScreenRect(child);
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0)
      faults.push_back(DialogLayoutName(child) + " has no room");
    // A scrolling box shows part of its children; they must keep within its width only.
    const bool scrolls = box->layout == TVOZADEzarerBoxLayout::VerticalScroll;
    // Touching the edge is allowed: in a box ending at 800 a child ending at 800 passes and one
    // ending at 801 is a fault.
    if (r.left < outer.left || r.right > outer.right || (!scrolls && (r.top < outer.top || r.bottom > outer.bottom)))
      faults.push_back(DialogLayoutName(child) + " leaves " + DialogLayoutName(box));
    // scrolls exempts the box's own children from the vertical limits, scrolled those further
    // down. The left and right screen edges hold for both.
    if (r.left < screen.left || r.right > screen.right ||
        (!scrolls && !scrolled && (r.top < screen.top || r.bottom > screen.bottom)))
      faults.push_back(DialogLayoutName(child) + " leaves the screen");
  }
  // Starting j after i compares each pair of siblings once. Elements of different boxes are not
  // compared; keeping inside their own boxes is what separates them.
  for (size_t i = 0; i < shown.size(); i++)
    for (size_t j = i + 1; j < shown.size(); j++) {
      const Rect a = ScreenRect(shown[i]), b = ScreenRect(shown[j]);
      // Strict comparisons let neighbours share an edge: spans 0 to 100 and 100 to 200 do not
      // overlap, because 100 < 100 is false.
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        faults.push_back(DialogLayoutName(shown[i]) + " overlaps " + DialogLayoutName(shown[j]));
    }
  // Once a scrolling box has been entered the flag stays set for everything deeper, since the
  // recursion only ever adds to it.
  for (TVOZADEzarerElement* child : shown) {
    if (auto* inner = dynamic_cast<TVOZADEzarerElementBox*>(child))
      CheckBox(inner, screen, faults, scrolled || box->layout == TVOZADEzarerBoxLayout::VerticalScroll);
    // A value fitted to its box (a data field's) shows whole at the size it was fitted to, or
    // cut with an ellipsis: a box too small for its smallest size cuts it in half.
    auto* value = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(child);
    if (value && value->engine && !scrolled && !value->label.IsEmpty() && value->label != "--") {
      const int32_t b = value->borders[TVOZADEzarerElement::kStateNormal].width;
      // The border takes room on both sides and is counted twice, while the paddings may differ by
      // side. A width of 200 with border 2 and paddings of 5 leaves 186.
      const int32_t width = value->width - 2 * b - value->padding.GetLeft() - value->padding.GetRight();
      const int32_t height = value->height - 2 * b - value->padding.GetTop() - value->padding.GetBottom();
      int32_t lines = 1;
      // lines is read again after this call, because it decides whether the text is measured as
      // one line or wrapped at the inner width.
      const int32_t flags = value->GetTextFlags(lines);
      TVOZADEzarerTextSize measured;
      value->engine->MeasureText(measured, value->font, value->label, lines == 1 ? -1 : width, flags);
      const int32_t needed = measured.height;
      // One pixel of excess is tolerated: with 40 px of height a text of 41 passes and 42 fails.
      // Width counts only for a single line without an ellipsis, as a wrapped text was measured
      // within that width already; height counts in every case.
      if ((lines == 1 && !value->wordEllipsis && measured.width > width + 1) || needed > height + 1)
        faults.push_back(DialogLayoutName(value) + ": its value \"" + value->label.c_str() + "\" needs " +
                         std::to_string(measured.width) + "x" + std::to_string(needed) + " px of " +
                         std::to_string(width) + "x" + std::to_string(height));
    }
    // A text that wraps without an ellipsis shows whole: its lines fit the label's height.
    auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(child);
    // The continue ends the work on this child, so a check for other kinds of element has to stand
    // above this line or it will be skipped for them.
    if (!label || !label->wordBreak || label->wordEllipsis || !label->engine || scrolled) continue;
    const int32_t b = label->borders[TVOZADEzarerElement::kStateNormal].width;
    const int32_t width = label->width - 2 * b - label->padding.GetLeft() - label->padding.GetRight();
    const int32_t height = label->height - 2 * b - label->padding.GetTop() - label->padding.GetBottom();
    // A copy, so that measuring at the fitted size leaves the label's own font untouched. A
    // fittedFontSize of 0 keeps the declared size.
    TVOZADEzarerFontStyle font = label->font;
    if (label->fittedFontSize != 0) font.size = label->fittedFontSize;
    TVOZADEzarerTextSize measured;
    // Measures the displayed text, which need not equal label, wrapped at the inner width; only
    // the resulting height can then be too large.
    label->engine->MeasureText(measured, font, label->GetDisplayText(), width, kTextWordBreak);
    if (measured.height > height + 1)
      faults.push_back(DialogLayoutName(label) + ": its text needs " + std::to_string(measured.height) + " px of " +
                       std::to_string(height));
  }
}

using Opener = std::function<void(AppDriver&)>;

// Raises the engine's InputTime callback instead of constructing the page, so the dialog is opened
// by the application's own handling of it.
void AskTime(AppDriver& d) {
  TArgsCallback a;
  a.texto1 = "How long shall the stop last?";
  a.texto2 = "Duration";
  a.texto3 = "1:30:00";
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::InputTime, a);
}

// Raises AskRadio with count options, "Option number 1" onwards. The arguments hold only the
// address of the local list, so it is valid just until Dispara returns and nothing may read it
// later through that pointer.
void AskRadio(AppDriver& d, int32_t count) {
  VectorS<DString> options;
  for (int32_t i = 0; i < count; i++) {
    DString text("Option number ");
    text << (i + 1);
    options.Add(text);
  }
  TArgsCallback a;
  a.texto1 = "Route profile";
  a.texto2 = "Which profile shall the route use?";
  a.opciones = &options;
  a.entero1 = 1;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::AskRadio, a);
}

}  // namespace

TEST(AppDialogLayout, EveryDialogFitsLandscapeAndPortraitScreens) {
  // Declared ahead of the drivers and captured by reference, so the same combo box with its twelve
  // choices outlives every window size that shows it.
  TVOZADEzarerElementComboBox combo;
  for (int32_t i = 0; i < 12; i++) {
    DString text("Choice ");
    text << (i + 1);
    combo.listBox->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(text, nullptr, i));
  }
  // The name goes into the failure trace and the picture's file name, so it must be unique: two
  // entries with one name would overwrite each other's frames. Hence the suffixes where one page
  // appears in several variants.
  struct Dialog {
    const char* name;
    bool card;  // a card over the page below: most of a portrait screen's width, less of a landscape one's
    Opener open;
  };
  const std::vector<Dialog> dialogs = {
      {"pageMessageBox", true,
       [](AppDriver& d) {
         d.App()->ShowMessageBox("The route has been changed. Keep the new route and drop the old one?", "Route",
                                 0x1003, 0, nullptr);
       }},
      {"pageMessageBoxSeconds", true,
       [](AppDriver& d) { d.App()->ShowMessageBox("The demo ends soon.", "Demo", 0x1000, 30, nullptr); }},
      {"pageInputBox", false,
       [](AppDriver& d) { d.App()->ShowInputBox("Speed", "Highest speed", "50", "km/h", 1, nullptr, true); }},
      {"pageInputBoxText", false,
       [](AppDriver& d) { d.App()->ShowInputBox("Name", "Name of the place", "Home", "", 0, nullptr, true); }},
      {"pageTimeInputBox", false, [](AppDriver& d) { AskTime(d); }},
      {"pageInputComboBox", false, [&combo](AppDriver& d) { d.App()->ShowInputComboBox("Choose one", &combo); }},
      {"pageInputOptionsBox", true, [](AppDriver& d) { AskRadio(d, 3); }},
      {"pageInputOptionsBoxFull", false, [](AppDriver& d) { AskRadio(d, 7); }},
      {"pageInputSaveFiles", false,
       [](AppDriver& d) {
         // The element is marked before the page is constructed, so the change already exists when
         // the page's constructor runs.
         MarkFirstElementModified(d);
         d.UI()->ShowPage(new TPageInputSaveFiles(d.App(), 0));
       }},
      {"pageAlertPopup", false, [](AppDriver& d) { d.App()->ShowAlertBox("Speed limit", "120", "km/h", 1); }},
      {"pageAlertDownload", true,
       [](AppDriver& d) { d.UI()->ShowPage(new TPageAlertDownload(d.App(), "Alps map", "12 MB")); }},
      {"pageAdvice", true, [](AppDriver& d) { d.UI()->ShowPage(new TPageAdvice(d.App())); }},
      {"pageHelpAbout", false, [](AppDriver& d) { d.UI()->ShowPage(new TPageHelpAbout(d.App())); }},
      {"pagePolivalentDataSelector", false,
       [](AppDriver& d) {
         // The field layout has to be set before the command that opens the page. Nothing here
         // puts the former text back, so dialogs further down the table may open with it at the
         // same window size.
         d.App()->Engine().LayoutCampos().SetValorTexto("bar:21,47;Trip summary_5:1,2,3");
         d.App()->ExecuteCommandNumber(230, nullptr, -1, "1");
       }},
      {"pagePolivalentDataSelectorField", false,
       [](AppDriver& d) { d.App()->ExecuteCommandNumber(2464, nullptr, -1, "", TExtraArg(257), TExtraArg(21)); }},
      {"pagePolivalentDataSelectorTemplate", false,
       [](AppDriver& d) { d.UI()->ShowPage(new TPagePolivalentDataSelectorTemplate(d.App(), 4)); }},
      {"pageStatus", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(615); }},
      {"pageControl3", false, [](AppDriver& d) { d.UI()->ShowPage(new TPageControl3(d.App())); }},
      {"PageDestination3", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(617); }},
      {"pageTriplog3", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(616); }},
      // A layout of eight fields of its own: on a short screen the dashboard shows them all.
      {"PageDestination3EightFields", false,
       [](AppDriver& d) {
         d.App()->Engine().LayoutCampos().SetValorTexto("bar:21,47,356,15,16,17,8,300");
         d.App()->ExecuteCommandNumber(617);
       }},
      {"pageSpeedAlert", false, [](AppDriver& d) { d.UI()->ShowPage(new TPageSpeedAlert(d.App())); }},
      {"pageProperties3", false,
       [](AppDriver& d) {
         // The place joins the engine's data tree before the page opens on it. It is not taken out
         // here, so later dialogs of the same window size are opened after that addition.
         auto* place = new TBaliza("Harbour steps", TPuntoCoord(), 4);
         d.App()->Engine().GetRaizDatos()->AnyadeHijo(place);
         d.UI()->ShowPage(new TPageProperties3(d.App(), place, 1), nullptr, true);
       }},
      {"pageMenuAddress", false, [](AppDriver& d) { d.UI()->ShowPage(new TPageMenuAddress(d.App(), "", 0)); }},
      {"pageChooseCountry", false, [](AppDriver& d) { d.UI()->ShowPage(new TPageChooseCountry(d.App())); }},
      {"pageCoordinatesInputBox", false,
       [](AppDriver& d) {
         // The two escapes are the UTF-8 bytes of the ordinal sign, spelled out so that the text
         // does not depend on the encoding of the source. The space after them ends the second
         // escape.
         d.UI()->ShowPage(new TPageCoordinatesInputBox(d.App(), "Latitude", "41\xC2\xBA 23' 45.6'' N"));
       }},
      {"pageMenuPOIS", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(2463, nullptr, -1, "4613,4619"); }},
      {"pageMenuPOIDetail", false,
       [](AppDriver& d) {
         TGeoCode place;
         place.nombre = "Quayside Fuel";
         d.UI()->ShowPage(new TPageMenuPOIDetail(d.App(), place, TGeoCode(), false));
       }},
      {"pageMenuPOISByName", false,
       [](AppDriver& d) { d.UI()->ShowPage(new TPageMenuPOISByName(d.App(), "Places by name", 0, "No such map")); }},
      {"pageMenuPOISBdQuorv", false,
       [](AppDriver& d) {
         // The key follows the command so that it reaches the opened page; what gets checked is
         // the layout after the key press.
         d.App()->ExecuteCommandNumber(2528, nullptr, -1, "Noms de lieux IGN.vmap");
         d.Command("key70");
       }},
      {"pageMenuPOISByNameDetails", false,
       [](AppDriver& d) {
         TGeoCode place;
         place.nombre = "Fontaine Saint-Roch";
         place.fuente = "Noms de lieux IGN.vmap";
         place.mismoNombre = 3;
         d.UI()->ShowPage(new TPageMenuPOISByNameDetails(d.App(), place));
       }},
      {"pageMenuHistoric", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(273); }},
      {"pageMenuMyDestinations", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(274); }},
      {"pageMenuMyDestinationsManager", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(2519); }},
      {"pageMenuMyDestinationsManagerNew", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(1101); }},
      {"pageMenuItinerary", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(2465); }},
      {"pageRouteSimulator", false, [](AppDriver& d) { d.App()->ExecuteCommandNumber(807); }},
      {"pageLoading", false,
       [](AppDriver& d) {
         // The monitor of a process four steps in, with its own line of what it does.
         static TMonitorProc monitor;
         monitor.total = 10;
         monitor.done = 4;
         monitor.text = DString("Map 4 / 10");
         auto* page = new TPageLoading(d.App(), false, false);
         page->text1 = "Scanning the maps";
         // The page holds this address after the opener has returned, which is why the monitor is
         // static and its fields are assigned anew on each opening.
         page->monitor = &monitor;
         d.UI()->ShowPage(page);
       }},
  };
  // Null when the variable is not set; then only the frames of failing dialogs are written.
  const char* frames = std::getenv("ONDREL_LAYOUT_FRAMES");
  // Four landscape and two portrait sizes. 800x480 and 320x240 also appear turned, which shows
  // both descriptions at the same pixel count.
  const std::pair<int32_t, int32_t> windows[] = {{1920, 1080}, {1280, 720}, {800, 480}, {480, 800}, {320, 240}, {240, 320}};
  for (const auto& window : windows) {
    // The size is passed in the settings the driver starts with, so every window needs a driver of
    // its own.
    AppDriver driver(R"({"settings": {"window.width": )" + std::to_string(window.first) + R"(, "window.height": )" +
                     std::to_string(window.second) + "}}");
    driver.Run("", [&](AppDriver& d) {
      const int32_t width = d.UI()->configuration.screenWidth, height = d.UI()->configuration.screenHeight;
      // A different screen size would make every limit below wrong. The assertion leaves only this
      // lambda, so the other windows are still tried.
      ASSERT_EQ(width, window.first);
      ASSERT_EQ(height, window.second);
      const std::string size = std::to_string(width) + "x" + std::to_string(height);
      for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(std::string(dialog.name) + " " + size);
        dialog.open(d);
        TVOZADEzarerElementPage* page = d.UI()->GetTopPage();
        // Makes sure the opener really put a page above the main one; otherwise the main page
        // would be measured and then dropped. A failure here skips the remaining dialogs of this
        // window size.
        ASSERT_NE(page, static_cast<TVOZADEzarerElementPage*>(d.App()->mainPage));
        d.UI()->Invalidate(1);
        std::vector<std::string> faults;
        const Rect screen{0, 0, width, height};
        const Rect own = ScreenRect(page);
        // CheckBox compares children with their box, so the page itself, which it receives as the
        // outermost box, needs its own check against the screen.
        if (own.left < 0 || own.top < 0 || own.right > width || own.bottom > height)
          faults.push_back("the page leaves the screen");
        CheckBox(page, screen, faults);
        // These failures are not fatal: all faults are reported, and the picture is still saved
        // and the page still dropped.
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        // On an 800x480 window a card must be narrower than 640 px, on a 480x800 one wider than
        // 432 px.
        if (dialog.card) {
          // The landscape description gives the card its own proportions.
          const double share = static_cast<double>(own.right - own.left) / width;
          if (width > height)
            EXPECT_LT(share, 0.8);
          else
            EXPECT_GT(share, 0.9);
        }
        const std::string file = std::string("layout_") + dialog.name + "_" + size + ".png";
        if (frames) SaveFramePicture(std::string(frames) + "/" + file, *d.Offscreen());
        if (!faults.empty()) SaveFramePicture(file, *d.Offscreen());
        // The next opener has to start from the main page. A page left behind would also satisfy
        // the check that something was opened.
        DropTop(d);
      }
    });
  }
}
