// The properties page's command buttons (Cancel, the tools list and the element's commands) at
// every window size: each whole inside the window and the part of the page it stands in, found
// there by a tap and reached by Tab; where they do not all fit, the wheel over them scrolls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "KeyWalkKit.h"
#include "PropertiesKit.h"
#include "WindowSizes.h"
#include "elements/ElementVScrollBar.h"
#include "engine/Town.h"
#include "engine/viewer/Visor.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/properties/PageProperties3.h"

using namespace props;

namespace {

// The part of the screen where the buttons box shows its buttons (a scrolling box's own place,
// not the place of what it scrolls).
TRectIG PropertiesColumnView(TVOZADEzarerElementBox* box) {
  TRectIG r;
  box->GetScreenRect(r);
  if (box->layout == TVOZADEzarerBoxLayout::VerticalScroll && box->scrollBar) {
    const int32_t offset = static_cast<int32_t>(box->scrollBar->scrollOffset);
    r.top += offset;
    r.bottom += offset;
  }
  return r;
}

struct PropertiesColumnCase {
  const char* what;
  TElementoGPS* (*element)(AppDriver&);
};

// Reaches buttons[i] and those after it by Tab, checking each where the focus put it; then done.
void WalkColumn(AppDriver& d, TPageProperties3* page, std::shared_ptr<std::vector<TVOZADEzarerElement*>> buttons,
                size_t i, WindowSize size, AppDriver::Step done) {
  if (i >= buttons->size()) {
    done(d);
    return;
  }
  TVOZADEzarerElement* button = (*buttons)[i];
  keywalk::PressUntilFocused(
      d, 9, button,
      [page, buttons, i, size, done, button](AppDriver& d2) {
        SCOPED_TRACE(button->label.c_str());
        ASSERT_EQ(d2.UI()->GetTopPage(), page) << d2.PageStack();
        TRectIG r, view = PropertiesColumnView(page->editor->boxButtons);
        button->GetScreenRect(r);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.width && r.bottom <= size.height)
            << "inside the window: " << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
        EXPECT_TRUE(r.left >= view.left && r.top >= view.top && r.right <= view.right && r.bottom <= view.bottom)
            << "whole in its column " << view.left << "," << view.top << " - " << view.right << "," << view.bottom
            << ": " << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
        EXPECT_GE(r.bottom - r.top, 24) << "tall enough to tap";
        EXPECT_EQ(page->HitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2), button) << "a tap finds it";
        WalkColumn(d2, page, buttons, i + 1, size, done);
      },
      80);
}

}  // namespace

// A track's, a waypoint's and a route's properties: in the lowest window (320x240, where the
// column beside the rows once hid the last commands, "Track tools" and "Properties"), in
// portrait and in landscape, every command shows as a button, whole, found by a tap and
// reached by Tab; a column too short for all scrolls under the wheel.
TEST(AppPropertiesColumn, EveryCommandIsWholeAndAtHandAtEverySize) {
  static const PropertiesColumnCase cases[] = {
      {"track", [](AppDriver& d) -> TElementoGPS* { return d.App()->Engine().Pueblo().Track(); }},
      {"waypoint", [](AppDriver& d) -> TElementoGPS* { return d.App()->Engine().Pueblo().Balizas()->Hijo(0); }},
      {"route", [](AppDriver& d) -> TElementoGPS* { return d.App()->Engine().Pueblo().CarpetaRutas()->Hijo(0); }},
  };
  for (const WindowSize size : {WindowSize{320, 240}, WindowSize{480, 800}, WindowSize{800, 480}}) {
    for (const PropertiesColumnCase& c : cases) {
      SCOPED_TRACE(size.Name() + " " + c.what);
      AppDriver driver;
      driver.SetWindowSize(size.width, size.height);
      driver.Run("", [&c, size](AppDriver& d) {
        TElementoGPS* element = c.element(d);
        ASSERT_NE(element, nullptr);
        d.App()->Engine().Visor()->SetObjetoSeleccionado(element, -1, true);
        d.App()->ExecuteCommandNumber(151);  // the properties of the selected element
        d.After(300, [size](AppDriver& d2) {
          auto* page = dynamic_cast<TPageProperties3*>(d2.UI()->GetTopPage());
          ASSERT_TRUE(page && page->editor) << d2.PageStack();
          TVOZADEzarerElementBox* column = page->editor->boxButtons;
          auto buttons = std::make_shared<std::vector<TVOZADEzarerElement*>>();
          std::vector<std::string> labels;
          for (int32_t i = 0; i < column->childElements.Count(); i++) {
            TVOZADEzarerElement* button = column->childElements.At(i);
            if (!button->visible) continue;
            buttons->push_back(button);
            labels.push_back(button->label.c_str());
          }
          for (const char* command : {"Cancel", "Tools", "Show on map", "Track tools", "Properties"})
            EXPECT_NE(std::find(labels.begin(), labels.end(), command), labels.end()) << command << " is shown";
          // The wheel over the buttons scrolls them when they do not all fit.
          const TRectIG view = PropertiesColumnView(column);
          const bool scrolls = column->scrollBar && column->scrollBar->visible;
          TRectIG last;
          buttons->back()->GetScreenRect(last);
          if (last.bottom > view.bottom) {
            EXPECT_TRUE(scrolls) << "the column holds more than it shows";
          }
          if (scrolls) d2.Offscreen()->InjectWheel((view.left + view.right) / 2, (view.top + view.bottom) / 2, -2);
          d2.After(200, [page, column, scrolls, buttons, size](AppDriver& d3) {
            if (scrolls) {
              EXPECT_GT(column->scrollBar->scrollOffset, 0.0f) << "the wheel scrolls the column";
            }
            WalkColumn(d3, page, buttons, 0, size, [](AppDriver& d4) { DropAll(d4); });
          });
        });
      });
    }
  }
}
