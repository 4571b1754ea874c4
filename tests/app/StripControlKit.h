// Helpers of the gadget and user-control tests: a page to host controls on the running
// program, a picture to paint them into (with the drawing calls recorded), engine values set
// for a field, and a create-element hook that makes the controls of the map strips by tag.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "AppTestPages.h"
#include "DibIG.h"
#include "OndrelApp.h"
#include "RecordingDC.h"
#include "engine/Facade.h"
#include "usercontrols/UserControlMapInfo.h"
#include "usercontrols/UserControlMapScale.h"
#include "usercontrols/UserControlPolivalentDataItem.h"

// In a namespace of their own: other suites of the same executable have helpers of the same
// names.
namespace stripkit {

// A picture of width x height painted through a recording context. When the test has failed
// by the time the canvas goes, the picture is written as "<test>_<n>.png" in the working
// folder.
class TestCanvas {
 public:
  TestCanvas(int32_t width, int32_t height) {
    bitmap.Create(width, -height, 32);
    bitmap.Fill(TColorIG(0xFFFFFFu), 255);
    dc.BeginPaintDBuffer(&bitmap);
  }
  ~TestCanvas() {
    if (::testing::Test::HasFailure()) {
      static int32_t written = 0;
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string name = std::string(test ? test->name() : "canvas") + "_" + std::to_string(++written);
      Save(name.c_str());
    }
    if (dc.IsPainting()) dc.EndPaintDBuffer();
  }
  TColorIG At(int32_t x, int32_t y) const { return TColorIG(bitmap.GetPixel(x, y).GetRGB()); }
  void Save(const char* name) {
    std::string file = std::string(name) + ".png";
    dc.SavePaintDBuffer(file.c_str());
  }
  TDibIG bitmap;
  RecordingDC dc;
};

// Shows a recorder page and returns it; dropping it (DropTop) deletes it with its controls.
inline TRecorderPage* HostPage(AppDriver& d) {
  auto* page = new TRecorderPage(d.App(), "pageControlHost");
  page->openerOwned = false;  // deleted when it is dropped
  d.UI()->ShowPage(page);
  return page;
}

// Adds control to the page and lays it out at (0, 0) with the size given.
template <class T>
T* Place(TVOZADEzarerElementPage* page, T* control, int32_t width, int32_t height) {
  page->AddChild(control, nullptr, nullptr);
  control->SetBounds(0, 0, width, height);
  return control;
}

// The engine answers value for field from now on.
inline void SetField(AppDriver& d, TEnumCampo field, double number, const char* text = "", int32_t unit = 0,
                     int32_t warning = 0) {
  TValCampo value;
  value.numero = number;
  value.texto = text;
  value.unidad = unit;
  value.aviso = warning;
  d.App()->Engine().Valores().SetEscenario(field, value);
}
inline void SetFieldValue(AppDriver& d, TEnumCampo field, const TValCampo& value) {
  d.App()->Engine().Valores().SetEscenario(field, value);
}

// The create-element hook of these tests: the map-strip controls by their tags, everything
// else through the application's hook.
inline TVOZADEzarerElement* StripControlsHook(void* user, const DString& tag) {
  auto* app = static_cast<TOndrelApp*>(user);
  if (tag == "usercontrol/usercontrolMapScale") return new TUserControlMapScale(app);
  if (tag == "usercontrol/usercontrolMapStatus") return new TUserControlMapStatus(app);
  if (tag == "usercontrol/usercontrolMapScaleOrStatus") return new TUserControlMapScaleOrStatus(app);
  if (tag == "usercontrol/usercontrolMapInfoCurrent") return new TUserControlMapInfoCurrent(app);
  if (tag == "usercontrol/usercontrolMapInfoNext") return new TUserControlMapInfoNext(app);
  if (tag == "usercontrol/usercontrolPolivalentDataItem") return new TUserControlPolivalentDataItem(app);
  return OndrelCreateElement(user, tag);
}

// Pixels whose red is well above green and blue.
inline int32_t CountReddish(const TDibIG& bitmap, const TRectIG& area) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; y++)
    for (int32_t x = area.left; x < area.right; x++) {
      const TColorIG c = bitmap.GetPixel(x, y);
      if (c.GetR() > 60 && c.GetG() < 30 && c.GetB() < 30) count++;
    }
  return count;
}
inline int32_t CountNonWhite(const TDibIG& bitmap, const TRectIG& area) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; y++)
    for (int32_t x = area.left; x < area.right; x++)
      if (bitmap.GetPixel(x, y).GetRGB() != 0xFFFFFFu) count++;
  return count;
}

}  // namespace stripkit
