// The focus mark around a control, clear of what the control shows: a drop field's first
// letter ("Metric" on Units) and a slider's value at its end (the volume's "70 %") read the
// same with the mark as without it, and the mark is there all round the control. A ticked
// option tile of the menu is marked otherwise than by the mark's colours: no ring of its icon
// reads as the focus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "FramePicture.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTrackBar.h"
#include "elements/ElementPage.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace focus_mark {

using Element = TVOZADEzarerElement;

std::vector<uint32_t> Frame(AppDriver& d) { return FrameColours(*d.Offscreen()); }

// The first element of the top page that is a T and shown.
template <class T>
T* FirstShown(AppDriver& d) {
  VectorP<TVOZADEzarerElement> all(10, 10, false);
  d.UI()->GetTopPage()->CollectDescendants(all, true);
  for (int32_t i = 0; i < all.Count(); i++)
    if (auto* e = dynamic_cast<T*>(all.Get(i)); e && e->IsShown()) return e;
  return nullptr;
}

// The settings page that command opens (with parameter), its control found by find focused:
// the pixels of the control are the same with the mark and without it, and the mark changes
// pixels just outside each of its four sides.
void ExpectMarkAroundControl(int32_t command, const char* parameter, std::function<Element*(AppDriver&)> find) {
  SCOPED_TRACE(parameter);
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  bool reached = false;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(command, nullptr, -1, parameter);
    d.After(500, [&](AppDriver& d2) {
      Element* control = find(d2);
      ASSERT_NE(control, nullptr) << d2.PageStack();
      d2.UI()->GetTopPage()->GetOutermostPage()->SetFocusedElement(control, true);
      d2.UI()->focusMarkHidden = false;
      d2.UI()->Invalidate(0);
      d2.After(300, [&, control](AppDriver& d3) {
        const std::vector<uint32_t> marked = Frame(d3);
        TRectIG r;
        control->GetScreenRect(r);
        HideFocusMark(d3);
        d3.After(300, [&, r, marked](AppDriver& d4) {
          const std::vector<uint32_t> plain = Frame(d4);
          const int32_t w = d4.Offscreen()->FrameWidth();
          auto at = [w](const std::vector<uint32_t>& f, int32_t x, int32_t y) { return f[static_cast<size_t>(y * w + x)]; };
          int32_t covered = 0;
          for (int32_t y = r.top; y < r.bottom; y++)
            for (int32_t x = r.left; x < r.right; x++)
              if (at(marked, x, y) != at(plain, x, y)) covered++;
          EXPECT_EQ(covered, 0) << "the mark covers pixels of the control itself";
          const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
          const struct {
            const char* side;
            int32_t x, y;
          } outside[] = {{"top", mx, r.top - 1}, {"bottom", mx, r.bottom}, {"left", r.left - 1, my}, {"right", r.right, my}};
          for (const auto& o : outside)
            EXPECT_NE(at(marked, o.x, o.y), at(plain, o.x, o.y)) << "no mark beside the " << o.side << " side";
          reached = true;
        });
      });
    });
  });
  EXPECT_TRUE(reached);
}

TEST(AppFocusMark, TheMarkGoesRoundADropFieldClearOfItsText) {
  ExpectMarkAroundControl(501, "units",
                          [](AppDriver& d) -> Element* { return FirstShown<TVOZADEzarerElementComboBox>(d); });
}

TEST(AppFocusMark, TheMarkGoesRoundASliderClearOfItsValue) {
  ExpectMarkAroundControl(562, "",
                          [](AppDriver& d) -> Element* { return FirstShown<TVOZADEzarerElementTrackBar>(d); });
}

// On road, Options 1/2: the icons of the ticked entries (on-road mode, auto-centre) are
// marked by a ring of their own, and no pixel of it is near the mark's yellow.
TEST(AppFocusMark, ATickedOptionTileIsNotMarkedInTheFocusMarksColour) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(12);
    auto* menu = OpenTop<TPageMenu>(d);
    ASSERT_NE(menu, nullptr);
    TVOZADEzarerCommand options(MenuTile(menu, kCommandOptionsMenu), "menuItemClicked");
    menu->OnCommand(options);
    int32_t ticked = 0;
    for (int32_t i = 0; i < menu->boxMenuItems->childElements.Count(); i++) {
      auto* tile = dynamic_cast<TVOZADEzarerElementBox*>(menu->boxMenuItems->childElements.At(i));
      Element* image = tile && tile->visible ? tile->FindById("imgImage", false) : nullptr;
      if (!image || !image->imageBitmap || std::string(image->image.c_str()).find("Checked") == std::string::npos)
        continue;
      ticked++;
      const TDibIG* icon = image->imageBitmap;
      int32_t near = 0;
      for (int32_t y = 0; y < icon->GetAbsHeight(); y++)
        for (int32_t x = 0; x < icon->GetWidth(); x++) {
          const TColorIG c = icon->GetPixel(x, y);
          if (c.GetAlpha() < 128) continue;
          if (std::abs(c.GetR() - 0xFF) + std::abs(c.GetG() - 0xD2) + std::abs(c.GetB() - 0x3F) < 120) near++;
        }
      EXPECT_EQ(near, 0) << image->image.c_str() << ": a ring in the focus mark's yellow";
    }
    EXPECT_GE(ticked, 2) << "on-road mode and auto-centre are on";
  });
}

}  // namespace focus_mark
