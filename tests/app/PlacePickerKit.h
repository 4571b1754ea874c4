// Helpers of the place-picker tests: journal counts, a tap on the picker's map, the
// location chooser's rows, the engine's place request and the first waypoint of the data.
#pragma once

#include <cstdint>
#include <string>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "OndrelApp.h"
#include "elements/ElementListBox.h"
#include "engine/Elements.h"
#include "engine/TestDriver.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "window/VOZADEzarerWinCE.h"

namespace pickerkit {

using ::JournalCount;

inline TVisor_VelmoraTarvo* Viewer(AppDriver& d) { return d.App()->MapViewer()->Visor(); }

// The viewer's last press goes to the middle of the picker's map (inside) or far off the
// map's area, and the map raises its tap command.
inline void Tap(AppDriver& d, TPageMenuChooseWithMap* page, bool inside) {
  TVisor_VelmoraTarvo* viewer = Viewer(d);
  const TRectIG& r = page->gadget->screenRect;
  viewer->ultimaPulsacionX = inside ? (r.left + r.right) / 2 : -1000000;
  viewer->ultimaPulsacionY = inside ? (r.top + r.bottom) / 2 : -1000000;
  TVOZADEzarerCommand tap(page->gadget, "coordSelected");
  page->OnCommand(tap);
}

// The texts of the chooser's rows, in order.
inline std::string Rows(TPageChooseLocation* page) {
  return JoinedRowTexts(page->lstItems, "|");
}

// Selects the chooser's row of a choice and chooses it; false when there is no such row.
inline bool Choose(AppDriver& d, TPageChooseLocation* page, int32_t choice) {
  for (int32_t i = 0; i < page->lstItems->items.Count(); i++)
    if (page->lstItems->items.At(i)->userValue == choice) {
      page->lstItems->selectedIndex = i;
      TVOZADEzarerCommand ok(page, "ok");
      page->OnCommand(ok);
      (void)d;
      return true;
    }
  return false;
}

// The engine asks for a place with flags (the request is then pending).
inline void AskPlace(AppDriver& d, const char* title, int32_t flags) {
  TArgsCallback args;
  args.texto1 = title;
  args.entero1 = flags;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::AskGeoCode, args);
}

// The first element of the waypoint kind at a point below element, depth first.
inline TElementoGPS* FirstWaypoint(TElementoGPS* element) {
  if (!element) return nullptr;
  if (element->GetTipo() == TElementoGPS::kTipoBaliza && element->TienePunto()) return element;
  for (int32_t i = 0; i < element->NumHijos(); i++)
    if (TElementoGPS* found = FirstWaypoint(element->Hijo(i))) return found;
  return nullptr;
}

}  // namespace pickerkit
