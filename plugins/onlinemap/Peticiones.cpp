/*
 * Builds request records for the host's HTTP callback and copies its fixed-size text fields back
 * into caller buffers. It also resolves the two service base URLs from the environment or a
 * settings file. Each request record lives on the stack for a single synchronous call, and nothing
 * is cached between calls.
 */
#include "Peticiones.h"

#include <cstdlib>
#include <cstring>

#include "FicheroUMB.h"
#include "NomFitx.h"
#include "ZarnPlugIn.h"

namespace {

// Copies a host text field (which may lack its NUL) into a caller buffer of limite + 1.
void CopiaTexto(char* destino, int32_t limite, const char* campo, size_t tamCampo) {
  // A null destination means the caller does not want this text. A limit of 0 still writes the
  // NUL.
  if (!destino || limite < 0) return;
  // The scan stops at the field's size: a full 100-byte field with limit 100 copies 100 bytes and
  // puts the NUL at index 100, so the caller needs 101 bytes.
  size_t n = strnlen(campo, tamCampo);
  if (n > static_cast<size_t>(limite)) n = static_cast<size_t>(limite);
  std::memcpy(destino, campo, n);
  destino[n] = '\0';
}

// Zeroing first leaves the pointers that a request kind does not use null. The url is borrowed, so
// it must outlive the call.
void PreparaPeticion(TPeticionDescarga& p, int32_t kind, const char* url) {
  std::memset(&p, 0, sizeof p);
  p.size = sizeof(TPeticionDescarga);
  p.kind = kind;
  p.url = url;
  p.replyA[0] = '\0';
  p.contentType[0] = '\0';
  p.error[0] = '\0';
  p.reserved = 0;
}

// The value of one setting: the environment variable, else the line "clave=" of the
// settings file.
DString LeeAjuste(const char* variable, const char* clave) {
  DString valor;
  // A variable that is set but empty counts as unset. A nonempty one keeps the file from being
  // opened, even if trimming later leaves nothing of it.
  const char* env = std::getenv(variable);
  if (env && env[0]) {
    valor = env;
  } else {
    TStringNomFitx ruta("onlinemap.cfg");
    TFicheroUMB f;
    if (ruta.Set_Path_AppData() && TFitxUtils::Existe_Archivo_Disco(ruta) &&
        f.Abre(ruta, FICHUMB_READ | FICHUMB_TEXT)) {
      DString texto;
      f.Lee_Todo_Str(texto);
      f.CierraEx();
      VectorS<DString> lineas(10, 10);
      texto.Separa_En_Palabras("\r\n", lineas, -1, false);
      for (int i = 0; i < lineas.Count(); ++i) {
        DString linea = *lineas.At(i);
        linea.Saca_EspaciosTabs_AntesDespues();
        DString k, v;
        // A line that does not split into key and value is skipped, without ending the search.
        if (!linea.Separa_Igual(k, v)) continue;
        k.Saca_EspaciosTabs_AntesDespues();
        k.A_Minusculas(false);
        // Keys were lowercased above, so clave must be passed in lowercase. The loop runs on, so
        // the last matching line wins, even with an empty value.
        if (k == clave) valor = v;
      }
    }
  }
  valor.Saca_EspaciosTabs_AntesDespues();
  while (!valor.IsEmpty() && valor.Ultimo_Caracter() == '/') valor.Elimina_Ultimo();
  if (valor.IsEmpty()) return valor;
  if (valor.strstr("://") >= 0) return valor;
  DString base = "http://";
  base << valor;
  return base;
}

}  // namespace

bool PideTexto(TServicioDescarga* servicio, const char* url, char* respuesta, int32_t capacidad, char* error,
               int32_t limiteError, void* progreso) {
  (void)progreso;  // a text request carries no progress object
  // The error buffer is not written here, so a caller that shows it must initialise it first.
  if (!servicio || !servicio->pide) return false;
  TPeticionDescarga p;
  PreparaPeticion(p, kPeticionTexto, url);
  p.progress = nullptr;
  p.reply = respuesta;
  p.capacity = capacidad;
  if (servicio->pide(servicio->user, &p)) return true;
  CopiaTexto(error, limiteError, p.error, sizeof p.error);
  return false;
}

bool DescargaFichero(TServicioDescarga* servicio, const char* url, const char* destino, char* error,
                     int32_t limiteError, void* progreso, char* respuestaA, int32_t limiteA, char* contentType,
                     int32_t limiteContentType) {
  if (!servicio || !servicio->pide) return false;
  TPeticionDescarga p;
  PreparaPeticion(p, kPeticionFichero, url);
  p.progress = progreso;
  p.destino = destino;
  p.reply = nullptr;
  // The reply texts are copied only after success; on failure their buffers keep what they held.
  if (!servicio->pide(servicio->user, &p)) {
    CopiaTexto(error, limiteError, p.error, sizeof p.error);
    return false;
  }
  CopiaTexto(respuestaA, limiteA, p.replyA, sizeof p.replyA);
  CopiaTexto(contentType, limiteContentType, p.contentType, sizeof p.contentType);
  return true;
}

// The setting is looked up again on every call, so a changed file takes effect at the next one.
DString BaseServicioPlantillas() { return LeeAjuste("ONDREL_MAP_TEMPLATE_HOST", "template_host"); }

DString BaseServicioDescargas() { return LeeAjuste("ONDREL_MAP_DOWNLOAD_HOST", "download_host"); }
