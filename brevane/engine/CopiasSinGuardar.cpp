#include "engine/CopiasSinGuardar.h"

#include <functional>
#include <utility>

#include "Danados.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/Journal.h"
#include "engine/drawing/DatosVelmora.h"

TStringNomFitx TCopiasSinGuardar::Carpeta() { return ArchivoDatos::CopiaUsuario("unsaved"); }

TStringNomFitx TCopiasSinGuardar::Ruta(const std::string& nombre) const {
  TStringNomFitx f;
  f.Set_Path_y_Fitx(Carpeta().c_str(), nombre.c_str());
  return f;
}

void TCopiasSinGuardar::Conecta(TDatos_Velmora* datos, TElementoGPS* raiz) {
  datos_ = datos;
  raiz_ = raiz;
}

bool TCopiasSinGuardar::Recupera(DString& error) {
  error = "";
  recuperados_.clear();
  escritas_.clear();
  pendientes_.clear();
  if (!datos_ || !raiz_) return true;
  recuperado_ = true;
  for (const std::string& nombre : ArchivoDatos::Listado(Carpeta())) {
    const TStringNomFitx copia = Ruta(nombre);
    const bool deCarpeta = TGuardadoDatos::EsCopiaCarpeta(nombre);
    if (deCarpeta && !datos_->Guardado().CarpetaDeCopia(nombre)) {
      J().Addf("unsaved data %s not read back: no such data", nombre.c_str());
      continue;
    }
    TElementoGPS* unidad = nullptr;
    TArchivoDanado danado;
    // A damaged copy goes aside into the data folder: this folder is emptied at a clean end.
    const ArchivoDatos::ELecturaGuardado lectura = ArchivoDatos::LeeGuardado(
        copia,
        [&](const std::string& text, bool parcial, DString& e) {
          unidad = deCarpeta ? datos_->Guardado().RecuperaCarpeta(nombre, text, parcial, e)
                             : RecuperaArchivo(text, copia, parcial, e);
          return unidad != nullptr;
        },
        danado, ArchivoDatos::CarpetaUsuario().c_str());
    if (lectura != ArchivoDatos::ELecturaGuardado::Entero) TArchivosDanados::Anyade(danado);
    if (!unidad) {
      J().Addf("unsaved data %s not read back: %s", nombre.c_str(), danado.motivo.c_str());
      if (!error.IsEmpty()) error << "\n";
      error << danado.motivo;
      continue;
    }
    // Still to be saved, as it was when the run ended; the copy stays until it is saved or let
    // go (its text is written again at the first beat: 0 is no text's hash).
    unidad->SetModificado(true);
    escritas_[nombre] = 0;
    recuperados_.push_back(unidad->GetNombre().c_str());
  }
  J().Addf("unsaved data read back: %d", static_cast<int>(recuperados_.size()));
  return error.IsEmpty();
}

TElementoGPS* TCopiasSinGuardar::RecuperaArchivo(const std::string& text, const TStringNomFitx& copia, bool parcial,
                                                 DString& error) {
  DString origen, titulo;
  VectorP<TElementoGPS> read(0, 10, true);
  if (!ArchivoDatos::LeeTextoConOrigen(text, copia.c_str(), origen, titulo, read, error)) return nullptr;
  // The beginning of a damaged copy that holds no element is nothing read.
  if (parcial && read.Count() == 0) {
    error << copia.c_str() << ": nothing of it reads";
    return nullptr;
  }
  // The data file of the tree it belongs to; one the user had opened is opened again.
  TManagerFiles* file = nullptr;
  for (int32_t i = 0; !file && i < raiz_->NumHijos(); i++) {
    auto* f = dynamic_cast<TManagerFiles*>(raiz_->Hijo(i));
    if (f && f->GetRuta() == TStringNomFitx(origen.c_str())) file = f;
  }
  if (!file) {
    file = new TManagerFiles(TStringNomFitx(origen.c_str()), titulo.c_str());
    raiz_->AnyadeHijo(file);
  } else if (file->Cargado()) {
    bool reseleccion = false;
    file->Desactiva(reseleccion);
  }
  file->Adopta(read, titulo);
  file->Activa();
  return file;
}

void TCopiasSinGuardar::Pulso(double ahora) {
  if (!datos_) return;
  TGuardadoDatos& guardado = datos_->Guardado();
  const uint64_t cambios = TElementoGPS::Cambios();
  if (cambios != visto_) {
    // What awaits a save may be other now: every whole that does may have a copy behind it,
    // and the copy of one that does not any more (saved, or its changes undone) goes.
    visto_ = cambios;
    VectorP<TElementoGPS> unidades(0, 10, false);
    datos_->GetElemParaGuardar(unidades);
    std::set<std::string> nombres;
    pendientes_.clear();
    for (int32_t i = 0; i < unidades.Count(); i++) {
      const std::string nombre = guardado.NombreSinGuardar(unidades.At(i));
      if (nombre.empty() && !copiaPropia_) continue;
      if (!nombre.empty()) nombres.insert(nombre);
      pendientes_.insert(unidades.At(i));
    }
    for (auto it = escritas_.begin(); it != escritas_.end();) {
      if (nombres.count(it->first)) {
        ++it;
        continue;
      }
      escritor_.Borra(Ruta(it->first).c_str());
      it = escritas_.erase(it);
    }
  }
  if (pendientes_.empty() || (ultima_ >= 0 && ahora >= ultima_ && ahora - ultima_ < kIntervaloMs)) return;
  bool escrita = false;
  for (auto it = pendientes_.begin(); it != pendientes_.end();) {
    TElementoGPS* unidad = *it;
    if (TElementoGPS::EsValido(unidad) && retenidos_ && retenidos_(unidad)) {
      ++it;  // again once the page has taken or dropped the change
      continue;
    }
    it = pendientes_.erase(it);
    const std::string nombre = guardado.NombreSinGuardar(unidad);
    if (nombre.empty()) {
      // A whole with copies of its own writes them itself.
      if (copiaPropia_ && TElementoGPS::EsValido(unidad) && copiaPropia_(unidad)) escrita = true;
      continue;
    }
    std::string texto = guardado.TextoSinGuardar(unidad);
    const uint64_t hash = std::hash<std::string>()(texto) | 1;  // 0 stands for a copy of an earlier run
    auto previa = escritas_.find(nombre);
    if (previa != escritas_.end() && previa->second == hash) continue;
    escritas_[nombre] = hash;
    const TStringNomFitx ruta = Ruta(nombre);
    escritor_.Escribe(ruta.c_str(), [ruta, texto = std::move(texto)](DString& error) {
      return ArchivoDatos::EscribeTexto(ruta, texto, 1, error);
    });
    escrita = true;
  }
  if (escrita) ultima_ = ahora;
}

void TCopiasSinGuardar::Cierra() {
  // The save page was asked: what it did not save is let go (after the copies handed over
  // were written). A run that never read the copies back (its start failed) leaves them for
  // the next one.
  if (recuperado_) escritor_.VaciaCarpeta(Carpeta().c_str());
  escritas_.clear();
  pendientes_.clear();
  datos_ = nullptr;
  escritor_.Espera();
}
