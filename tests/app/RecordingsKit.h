// What the recording and data-tree tests share: the user's recordings as the tree lists them.
#pragma once

#include <vector>

#include "AppDriver.h"
#include "OndrelApp.h"
#include "engine/Elements.h"
#include "engine/Town.h"

// The tracks folder's recordings (every live track but the demo's), in the tree's order.
inline std::vector<TTrack*> Recordings(AppDriver& d) {
  std::vector<TTrack*> out;
  const TPueblo& town = d.App()->Engine().Pueblo();
  const TElementoGPS* tracks = town.CarpetaTracks();
  for (int32_t i = 0; tracks && i < tracks->NumHijos(); i++)
    if (auto* t = dynamic_cast<TTrack*>(tracks->Hijo(i)))
      if (t != town.Track() && TElementoGPS::EsValido(t)) out.push_back(t);
  return out;
}
