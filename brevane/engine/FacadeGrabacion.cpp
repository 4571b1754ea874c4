// The facade's track recorder: joined to the data tree's tracks folder at start-up, with the
// recordings of earlier runs read back; its changes reach the data tree pages as data changes.
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"

void TVelmoraEngineInterface::IniciaGrabador() {
  grabador_.Conecta(&config_.estadoGrabacionTrack, &datos_.Guardado(), pueblo_.CarpetaTracks(),
                    [this](TElementoGPS* e) {
                      if (visor_ && e && e->GetTipo() != TElementoGPS::kTipoTrack) visor_->AvisaHijosCambiados(e);
                      TArgsCallback args;
                      args.elemento = e;
                      args.entero1 = 0x4;  // posted: the pages hear of it from the queue
                      Dispara(ECallback::DatosModif, args);
                    });
  DString error;
  if (!grabador_.Recupera(error)) {
    Log((DString("Recorded tracks not read back: ") << error).c_str(), true);
    AvisaErrorDatos(error);
  }
}
