// The facade's track recorder: joined to the data tree's tracks folder at start-up, with the
// recordings of earlier runs read back; its changes reach the data tree pages as data changes.
#include "engine/AvisoDiferido.h"
#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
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

void TVelmoraEngineInterface::AvisaGrabacionesRecuperadas() {
  const std::vector<std::string>& recuperadas = grabador_.Recuperadas();
  if (avisadasRecuperadas_ || recuperadas.empty()) return;
  avisadasRecuperadas_ = true;
  DString texto;
  if (recuperadas.size() == 1)
    texto.Dsprintf(TIdiomas::TextoActual('H', 3000, "Recording \"%s\" was recovered after the program ended without "
                                                    "quitting: save it or delete it (Data > Tracks).").c_str(),
                   recuperadas.front().c_str());
  else
    texto.Dsprintf(TIdiomas::TextoActual('H', 3001, "%d recordings were recovered after the program ended without "
                                                    "quitting: save them or delete them (Data > Tracks).").c_str(),
                   static_cast<int>(recuperadas.size()));
  J().Addf("recovered recordings told: %d", static_cast<int>(recuperadas.size()));
  // Shown once the program's pages are up, and left until the user has read it.
  TArgsCallback args;
  args.texto1 = texto;
  args.texto2 = Get_Idioma_GPS(1);
  args.entero1 = 0x1000;  // a modeless notice with one button
  TBasePostExecute::Post(new TAvisoDiferido(*this, vida_, args));
}
