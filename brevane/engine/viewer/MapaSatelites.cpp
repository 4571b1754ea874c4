/*
 * Refreshes all three fields together, so without a viewer nothing of an earlier read stays
 * behind.
 */
#include "engine/viewer/MapaSatelites.h"

#include "engine/viewer/Visor.h"

bool TMapaSatelites::Lee_Satelites(const TVisor_VelmoraTarvo* viewer) {
  if (!viewer) {
    satelites.clear();
    precision = 0;
    mostrar = false;
    return false;
  }
  satelites = viewer->Satelites();
  precision = viewer->PrecisionGPS();
  mostrar = viewer->CieloVisible();
  return true;
}
