// A track or route read as the chart's profile: the distance summed along its points (metres
// from the first point), with each point's altitude and time. The points are taken when the
// adapter is made; make a new one after the track changed.
#pragma once

#include <vector>

#include "engine/Elements.h"
#include "engine/drawing/Graficas.h"

class TPerfilTrack : public TFuentePerfil {
 public:
  explicit TPerfilTrack(const TTrackRutaBase* track);
  int32_t NumPuntosPerfil() const override { return static_cast<int32_t>(puntos_.size()); }
  TPuntoPerfil PuntoPerfil(int32_t i) const override { return puntos_[static_cast<size_t>(i)]; }

 private:
  std::vector<TPuntoPerfil> puntos_;
};
