// TMapaSatelites: the satellite map the GPS status page keeps. Lee_Satelites copies what the
// viewer's receiver sees at that moment: the satellites (number, place in the sky, signal,
// in-use flag, constellation), the precision value of the fix and whether the sky is worth
// showing. The page owns the map; the sky-plot gadget reads its list.
#pragma once

#include <vector>

#include "engine/sim/SimulacionGPS.h"

class TVisor_VelmoraTarvo;

class TMapaSatelites {
 public:
  // Reads the viewer's sky; without a viewer the map empties (no satellites, precision 0,
  // nothing to show). True when a viewer was read.
  bool Lee_Satelites(const TVisor_VelmoraTarvo* viewer);

  std::vector<TInfoSatelite> satelites;
  double precision = 0;
  bool mostrar = false;  // the display flag: the sky plot is shown
};
