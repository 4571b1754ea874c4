// The field lists and target settings of the single-variable data-field editors.
#include <initializer_list>

#include "engine/Facade.h"

namespace {

// A field list filled once from numbers.
struct TListaFija {
  explicit TListaFija(std::initializer_list<TEnumCampo> numeros) {
    for (TEnumCampo campo : numeros) campos.Add(campo);
  }
  TCampos campos;
};

// Every field the map's data bar may hold: the moving map's offer, in its order.
struct TListaMovingMap {
  TListaMovingMap() { Set_Campos_Disponibles_MovingMap(campos, 3); }
  TCampos campos;
};

}  // namespace

void TVelmoraEngineInterface::GetSeleccionCampos(int32_t comanda, int32_t tipo, const TCampos** campos,
                                                 TstringConfig** variable) {
  static const TListaMovingMap kBarra;
  static const TListaFija kLugares{700, 701, 702, 929, 932};
  static const TListaFija kTracks{700, 703, 704, 705, 701};
  static const TListaFija kOtros{700, 701};
  // The destination dashboard: the active route, what remains of it, the arrival and the drive.
  static const TListaFija kDestino{356, 15, 16, 17, 21, 8, 300, 18};
  // The trip log: distance, times and speeds of the trip, the climb.
  static const TListaFija kDiario{2, 3, 4, 7, 9, 10};
  if (comanda == 617 || comanda == 616) {
    if (campos) *campos = comanda == 617 ? &kDestino.campos : &kDiario.campos;
    if (variable) *variable = nullptr;
    return;
  }
  // 401 chooses the fields of the map's data bar, item 0 of the layout in force: no setting of
  // its own.
  const TCampos* lista = &kBarra.campos;
  TstringConfig* destino = nullptr;
  if (comanda != 401) {
    if (tipo == 0 || tipo == 26) {
      lista = &kLugares.campos;
      destino = &config_.camposElemento;
    } else if (tipo == 17) {
      lista = &kTracks.campos;
      destino = &config_.camposElementoTrack;
    } else {
      lista = &kOtros.campos;
      destino = &config_.camposElementoOtros;
    }
  }
  if (campos) *campos = lista;
  if (variable) *variable = destino;
}
