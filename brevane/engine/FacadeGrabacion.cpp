// The facade's track recorder: joined to the data tree's tracks folder at start-up, with the
// recordings of earlier runs read back; its changes reach the data tree pages as data changes.
// The copies of unsaved data are read back beside it, and the start tells of both, and of the
// files it found damaged.
#include "Danados.h"
#include "engine/ArchivoDatos.h"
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
  // A damaged file is told at the end of the start (AvisaRecuperados).
  DString error;
  if (!grabador_.Recupera(error)) Log((DString("Recorded tracks not read back: ") << error).c_str(), true);
}

void TVelmoraEngineInterface::IniciaCopiasSinGuardar() {
  copiasSinGuardar_.Conecta(&Datos(), GetRaizDatos());
  // A recording the user renamed or recoloured has its own copy written again, as the other
  // data's copies go to theirs.
  copiasSinGuardar_.SetCopiaPropia([this](const TElementoGPS* unidad) { return grabador_.CopiaCambios(unidad); });
  // A damaged copy is told at the end of the start (AvisaRecuperados).
  DString error;
  if (!copiasSinGuardar_.Recupera(error)) Log((DString("Unsaved data not read back: ") << error).c_str(), true);
}

void TVelmoraEngineInterface::AvisaRecuperados() {
  const std::vector<std::string>& grabaciones = grabador_.Recuperadas();
  const std::vector<std::string>& datos = copiasSinGuardar_.Recuperados();
  const std::string& sigue = grabador_.Continuada();
  if (avisadosRecuperados_) return;
  avisadosRecuperados_ = true;
  const std::vector<TArchivoDanado> danados = TArchivosDanados::Toma();
  if (grabaciones.empty() && datos.empty() && danados.empty() && sigue.empty()) return;
  DString texto;
  // First what was damaged: the user learns what is missing and where the old file is.
  for (const TArchivoDanado& d : danados) {
    DString line;
    line << "Damaged file " << d.archivo << " (" << d.motivo << "): "
         << (d.parcial ? "what read of it is used" : "nothing of it is used") << "; "
         << (d.apartado.IsEmpty() ? DString("not kept aside") : DString("kept aside as ") << d.apartado);
    Log(line.c_str(), true);
    if (!texto.IsEmpty()) texto << "\n";
    texto << ArchivoDatos::TextoAviso(d);
  }
  // The recording that goes on is named with what it goes on in.
  const auto continua = [&]() {
    DString t;
    if (grabador_.ContinuadaNueva())
      t.Dsprintf(TIdiomas::TextoActual('H', 3042, "The program ended without quitting while it recorded: the recording "
                                                  "goes on in a new track, \"%s\".").c_str(),
                 sigue.c_str());
    else
      t.Dsprintf(TIdiomas::TextoActual('H', 3041, "Recording \"%s\" was recovered after the program ended without "
                                                  "quitting, and it goes on: save it or delete it (Data > Tracks).").c_str(),
                 sigue.c_str());
    return t;
  };
  DString recuperadas;
  if (grabaciones.size() == 1 && grabaciones.front() == sigue)
    recuperadas = continua();
  else if (grabaciones.size() == 1)
    recuperadas.Dsprintf(TIdiomas::TextoActual('H', 3000, "Recording \"%s\" was recovered after the program ended "
                                                          "without quitting: save it or delete it (Data > Tracks).")
                             .c_str(),
                         grabaciones.front().c_str());
  else if (grabaciones.size() > 1)
    recuperadas.Dsprintf(TIdiomas::TextoActual('H', 3001, "%d recordings were recovered after the program ended "
                                                          "without quitting: save them or delete them (Data > "
                                                          "Tracks).")
                             .c_str(),
                         static_cast<int>(grabaciones.size()));
  if (!sigue.empty() && !(grabaciones.size() == 1 && grabaciones.front() == sigue)) {
    if (!recuperadas.IsEmpty()) recuperadas << "\n";
    recuperadas << continua();
  }
  if (!recuperadas.IsEmpty()) {
    if (!texto.IsEmpty()) texto << "\n";
    texto << recuperadas;
  }
  if (!datos.empty()) {
    DString nombres;
    for (const std::string& n : datos) {
      if (!nombres.IsEmpty()) nombres << ", ";
      nombres << "\"" << n.c_str() << "\"";
    }
    DString cambios;
    cambios.Dsprintf(TIdiomas::TextoActual('H', 3002, "Changes to %s were recovered after the program ended without "
                                                      "quitting: save them, or discard them, when you quit.").c_str(),
                     nombres.c_str());
    if (!texto.IsEmpty()) texto << "\n";
    texto << cambios;
  }
  J().Addf("recovered recordings and data told: %d, %d", static_cast<int>(grabaciones.size()),
           static_cast<int>(datos.size()));
  if (!danados.empty()) J().Addf("damaged files told: %d", static_cast<int>(danados.size()));
  // Shown once the program's pages are up, and left until the user has read it.
  TArgsCallback args;
  args.texto1 = texto;
  args.texto2 = Get_Idioma_GPS(1);
  args.entero1 = 0x1000;  // a modeless notice with one button
  TBasePostExecute::Post(new TAvisoDiferido(*this, vida_, args));
}
