// The attachments the engine holds for its objects and sends to the program's attachment
// viewer, and the scenario entries that change them.
#include <string>

#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Scenario.h"

namespace {

bool EsDireccionWeb(const DString& text) {
  const std::string t = text.c_str();
  return t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0;
}

}  // namespace

// Sends the whole held list in order and leaves it intact, so a second call sends the same entries
// again.
int32_t TVelmoraEngineInterface::EnviaAdjuntos() {
  // A copy: the program may ask the engine again while it shows them.
  const std::vector<TAdjunto> lista = adjuntos_;
  for (const TAdjunto& a : lista) {
    TArgsCallback args;
    args.elemento = a.fuente;
    args.texto1 = a.archivo;
    args.texto2 = a.texto;
    args.entero1 = a.tipo;
    DisparaEnInterfaz(ECallback::EqueueAttachment, args);
  }
  J().Addf("attachments sent: %d", static_cast<int>(lista.size()));
  return static_cast<int32_t>(lista.size());
}

// Entries apply in scenario order, so a later one can remove what an earlier one added. With
// enviar false, adjuntos_ still changes but nothing is sent.
void TVelmoraEngineInterface::AplicaAdjuntosEscenario(bool enviar) {
  if (!escenario_ || escenario_->adjuntos.empty()) return;
  enviar = enviar && CallbackInstalado(ECallback::EqueueAttachment);
  auto envia = [&](TElementoGPS* fuente, const DString& archivo, const DString& texto, int32_t tipo) {
    if (!enviar) return;
    TArgsCallback args;
    args.elemento = fuente;
    args.texto1 = archivo;
    args.texto2 = texto;
    args.entero1 = tipo;
    DisparaEnInterfaz(ECallback::EqueueAttachment, args);
  };
  for (const TEscenario::TAdjuntoEscenario& e : escenario_->adjuntos) {
    TElementoGPS* fuente = nullptr;
    if (!e.fuente.IsEmpty()) {
      // The first child with the name wins; an unknown name skips the entry, since a null fuente
      // below would match every attachment.
      TElementoGPS* balizas = pueblo_.Balizas();
      for (int32_t i = 0; balizas && i < balizas->NumHijos() && !fuente; i++)
        if (balizas->Hijo(i)->GetNombre() == e.fuente) fuente = balizas->Hijo(i);
      if (!fuente) {
        J().Addf("scenario attachment: no waypoint \"%s\"", e.fuente.c_str());
        continue;
      }
    }
    // Type -1 only removes; reemplaza removes, then goes on to add its own attachment.
    if (e.tipo == -1 || e.reemplaza) {
      // Walking backwards keeps the indexes still to be visited valid after each erase.
      for (size_t i = adjuntos_.size(); i-- > 0;)
        if (!fuente || adjuntos_[i].fuente == fuente) adjuntos_.erase(adjuntos_.begin() + static_cast<long>(i));
      envia(fuente, DString(""), DString(""), -1);
      if (e.tipo == -1) continue;
    }
    TAdjunto a;
    a.fuente = fuente;
    a.texto = e.texto;
    a.tipo = e.tipo;
    // Empty names, web addresses and absolute paths stay as written; "fotos/a.jpg" is joined to
    // carpetaDatos_. Testing for empty first protects the [0] access.
    if (e.archivo.IsEmpty() || EsDireccionWeb(e.archivo) || e.archivo[0] == '/') {
      a.archivo = e.archivo;
    } else {
      TStringNomFitx path;
      path.Set_Path_y_Fitx(carpetaDatos_, e.archivo.c_str());
      a.archivo = path;
    }
    adjuntos_.push_back(a);
    envia(a.fuente, a.archivo, a.texto, a.tipo);
  }
}
