// A started engine on the demo data (or on a copy with its own places data) for the place
// tests, and small helpers to read the places a call hands back.
#pragma once

#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/places/GeoCode.h"
#include "engine/places/Lugares.h"

class PlacesTest : public EngineTest {
 protected:
  // Starts on a copy of the demo data whose places.json is replaced by text.
  void ArrancaCon(const std::string& placesJson) {
    const std::string folder = CopiaDatos(datos_);
    Escribe(folder + "/places.json", placesJson);
    engine_->SetCarpetaDatos(folder.c_str());
    Arranca();
  }
  static std::vector<std::string> Ciudades(const VectorP<TGeoCode>& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.Count(); i++) out.push_back(v.At(i)->ciudad.c_str());
    return out;
  }
  static std::vector<std::string> Calles(const VectorP<TGeoCode>& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.Count(); i++) out.push_back(v.At(i)->calle.c_str());
    return out;
  }
  static std::vector<std::string> Cruces(const VectorP<TGeoCode>& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.Count(); i++) out.push_back(v.At(i)->calleCruce.c_str());
    return out;
  }
  static std::vector<std::string> Nombres(const VectorP<TGeoCode>& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.Count(); i++) out.push_back(v.At(i)->nombre.c_str());
    return out;
  }
  TempFolder datos_{"places_data"};
};

// Home of the demo town, on Harbour Street.
constexpr TPuntoCoord kCasa(-27.995, 46.0002);
