// Fuzz target: a page reading a compiled page stream (the element, box, scroll-bar, user-
// control, frame and page records), then laying itself out and painting. Broken streams
// must stop with the page's message, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>

#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "FicheroUMBdatos.h"
#include "FuzzEngine.h"

namespace {

TVOZADEzarerElement* MakeUserControl(void*, const DString& tag) {
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = tag;
  return control;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine engine;
  engine.callbackCreateElement = &MakeUserControl;
  engine.configuration.screenWidth = 240;
  engine.configuration.screenHeight = 320;
  TFicheroUMBdatos stream;
  if (!stream.Abre(data, static_cast<int64_t>(size))) return 0;
  auto* page = new TVOZADEzarerElementPage(&engine, "fuzz");
  page->Create(&engine, page, nullptr, nullptr, &stream);
  page->Layout();
  IDCdir dc;
  dc.fAncho = 240.0f;
  dc.fAlto = 320.0f;
  if (dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0)) {
    page->Paint(&dc, 0, 0);
    dc.EndPaintDBuffer();
  }
  delete page;
  return 0;
}
