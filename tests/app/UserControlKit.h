// Helpers of the user-control tests: a page to hold controls, field values set as the
// engine's scenario would, and paintings into a bitmap through the recording context.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "DibIG.h"
#include "OndrelApp.h"
#include "RecordingDC.h"
#include "elements/ElementPage.h"
#include "skin/VOZADEzarerXml.h"
#include "usercontrols/UserControlFactory.h"
#include "window/VOZADEzarerWinCE.h"

// An empty page on top of the stack that holds the controls under test (its opener, the test,
// deletes it).
class TControlsPage : public TVOZADEzarerElementPage {
 public:
  TControlsPage(TVOZADEzarer* engine_, const char* name) : TVOZADEzarerElementPage(engine_, name) { openerOwned = true; }
};

// Shows a new controls page (id name) on top; the test drops it with DropPage.
inline TControlsPage* ShowControlsPage(AppDriver& d, const char* name = "pageUserControlTest") {
  auto* page = new TControlsPage(d.UI(), name);
  d.UI()->ShowPage(page);
  return page;
}

inline void DropPage(AppDriver& d, TVOZADEzarerElementPage* page) {
  d.UI()->ClosePage(page, false);
  // A program that is ending may refuse to close it: the page leaves the stack all the same.
  const int index = d.UI()->pages.Find(page);
  if (index >= 0) d.UI()->pages.Remove(index);
  delete page;
}

// A control made by the factory, added to box (its own description from the skin, or the
// expanded description xml when given) and placed at (0, 0) with that size.
template <class T>
T* AddControl(AppDriver& d, TVOZADEzarerElementBox* box, const char* name, int32_t width, int32_t height,
              const char* xml = nullptr) {
  std::string tag = std::string("usercontrol/") + name;
  auto* control = dynamic_cast<T*>(CreateUserControl(d.App(), DString(tag.c_str())));
  if (!control) return nullptr;
  if (xml) {
    std::string text = xml;
    TVOZADEzarerXml node;
    node.Parse(&text[0]);
    box->AddChild(control, &node, nullptr);
  } else {
    box->AddChild(control, nullptr, nullptr);
  }
  control->SetBounds(0, 0, width, height);
  return control;
}

// A field's value, as a scenario sets it (it wins over the simulation's live values).
inline void SetField(AppDriver& d, int32_t field, double number, const char* text = nullptr, int32_t warning = 0,
                     int32_t unit = 0) {
  TValCampo v;
  v.numero = number;
  if (text) {
    v.texto = text;
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", number);
    v.texto = buf;
  }
  v.aviso = warning;
  v.unidad = unit;
  d.App()->Engine().Valores().SetEscenario(field, v);
}

// A painting of element at (0, 0) into a fresh white bitmap of width x height through a
// recording context: the calls and the pixels.
struct TPainting {
  RecordingDC dc;
  TDibIG bitmap;
  std::vector<std::string> drawn;  // the calls of the element's painting alone
  std::vector<std::string> Calls(const char* prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : drawn)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
  TColorIG Pixel(int32_t x, int32_t y) const { return bitmap.GetPixel(x, y); }
  // Pixels whose red, green and blue lie within tolerance of colour.
  int32_t Count(TColorIG colour, int32_t tolerance = 12) const {
    int32_t n = 0;
    for (int32_t y = 0; y < bitmap.GetAbsHeight(); y++)
      for (int32_t x = 0; x < bitmap.GetWidth(); x++) {
        const TColorIG p = bitmap.GetPixel(x, y);
        if (std::abs(p.GetR() - colour.GetR()) <= tolerance && std::abs(p.GetG() - colour.GetG()) <= tolerance &&
            std::abs(p.GetB() - colour.GetB()) <= tolerance)
          n++;
      }
    return n;
  }
};

inline std::unique_ptr<TPainting> PaintElement(TVOZADEzarerElement* element, int32_t width, int32_t height) {
  auto painting = std::make_unique<TPainting>();
  painting->bitmap.Create(width, -height, 32);
  painting->dc.BeginPaintDBuffer(&painting->bitmap);
  painting->dc.SetBrush(TColorIG(255, 255, 255));
  painting->dc.Rectangle(0, 0, width, height);
  painting->dc.ClearCalls();
  element->Paint(&painting->dc, -element->left, -element->top);
  painting->drawn = painting->dc.Calls();
  painting->dc.EndPaintDBuffer();
  return painting;
}
