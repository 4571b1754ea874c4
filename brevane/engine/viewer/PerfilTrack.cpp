/*
 * Turns each track point into one profile point; a null track gives an empty profile.
 */
#include "engine/viewer/PerfilTrack.h"

#include <cmath>

TPerfilTrack::TPerfilTrack(const TTrackRutaBase* track) {
  if (!track) return;
  double d = 0;
  const std::vector<TPuntoTrack>& p = track->Puntos();
  for (size_t i = 0; i < p.size(); i++) {
    if (i > 0) {
      const double paso = DistanciaMetros(p[i - 1].punto, p[i].punto);
      // A NaN added to the sum would spoil every later distance.
      if (std::isfinite(paso)) d += paso;
    }
    TPuntoPerfil q;
    q.distancia = d;
    q.altitud = std::isfinite(p[i].altitud) ? p[i].altitud : 0;
    q.tiempo = std::isfinite(p[i].tiempo) ? p[i].tiempo : 0;
    puntos_.push_back(q);
  }
}
