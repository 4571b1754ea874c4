// Saved data files that do not read whole: what reads of their beginning, and keeping them
// aside (ArchivoDatos.h, "Saved files that do not read").
#include <algorithm>
#include <string>
#include <vector>

#include "Danados.h"
#include "FicheroUMB.h"
#include "engine/ArchivoDatos.h"
#include "engine/Journal.h"
#include "engine/JsonReader.h"
#include "engine/Languages.h"

namespace ArchivoDatos {

namespace {

// A SAX reader that keeps nothing: where a text stops being JSON.
struct TRescateSax {
  size_t fallo = std::string::npos;  // the byte (1-based) the parser stopped at
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(TJson::number_integer_t) { return true; }
  bool number_unsigned(TJson::number_unsigned_t) { return true; }
  bool number_float(TJson::number_float_t, const TJson::string_t&) { return true; }
  bool string(TJson::string_t&) { return true; }
  bool binary(TJson::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(TJson::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception&) {
    fallo = byte;
    return false;
  }
};

// How much of the text is JSON from its start: the text up to where the parser stopped.
size_t RescateParteSana(const std::string& text) {
  size_t tooDeep = 0;
  int32_t line = 0;
  size_t limite = text.size();
  // A text nested too deeply is cut where it goes too deep (the readers refuse the rest).
  if (!JsonNestingWithin(text, kJsonAnidamientoMaximo, tooDeep, line)) limite = tooDeep;
  const std::string parte = text.substr(0, limite);
  TRescateSax sax;
  try {
    TJson::sax_parse(parte, &sax);
  } catch (...) {
    return 0;
  }
  if (sax.fallo == std::string::npos) return limite;
  return std::min(limite, sax.fallo > 0 ? sax.fallo - 1 : 0);
}

// A list or object open where the text breaks off.
struct TRescateMarco {
  char cierre;  // ']' or '}'
  size_t fin;   // just after its last whole entry (just after its opening when it has none)
  bool clave;   // an object that waits for a member's name
};

// The beginnings of text[0, parte) that are whole JSON values, longest first: each open list
// or object, from the innermost out, cut after its last whole entry and closed with those
// around it.
std::vector<std::string> RescateCandidatos(const std::string& text, size_t parte) {
  std::vector<TRescateMarco> pila;
  size_t raiz = std::string::npos;  // where a whole top value ends
  auto entera = [&](size_t fin) {
    if (pila.empty())
      raiz = fin;
    else
      pila.back().fin = fin;
  };
  size_t i = 0;
  while (i < parte && raiz == std::string::npos) {
    const char c = text[i];
    if (c == '"') {
      // A string: a member's name or a value, whole once its closing quote is in.
      const bool esClave = !pila.empty() && pila.back().cierre == '}' && pila.back().clave;
      size_t j = i + 1;
      while (j < parte && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      if (j >= parte) break;
      if (esClave)
        pila.back().clave = false;
      else
        entera(j + 1);
      i = j + 1;
    } else if (c == '{' || c == '[') {
      pila.push_back({c == '{' ? '}' : ']', i + 1, c == '{'});
      i++;
    } else if (c == '}' || c == ']') {
      if (pila.empty()) break;
      pila.pop_back();
      entera(i + 1);
      i++;
    } else if (c == ',') {
      if (!pila.empty() && pila.back().cierre == '}') pila.back().clave = true;
      i++;
    } else if (c == ':' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      i++;
    } else {
      // A number or a literal: whole only once what follows it is in.
      size_t j = i;
      while (j < parte && text[j] != ',' && text[j] != ']' && text[j] != '}' && text[j] != ' ' && text[j] != '\t' &&
             text[j] != '\r' && text[j] != '\n')
        j++;
      if (j >= parte) break;
      entera(j);
      i = j;
    }
  }
  std::vector<std::string> out;
  if (raiz != std::string::npos) {
    out.push_back(text.substr(0, raiz));
    return out;
  }
  for (size_t d = pila.size(); d-- > 0;) {
    std::string t = text.substr(0, pila[d].fin);
    for (size_t k = d + 1; k-- > 0;) t += pila[k].cierre;
    out.push_back(std::move(t));
  }
  return out;
}

// The bytes of a file, at most kTamanoMaximo of them (grande: there were more); false with
// the reason in error when it cannot be read.
bool RescateLeeBytes(const TStringNomFitx& file, std::string& text, bool& grande, DString& error) {
  grande = false;
  TFicheroUMB f;
  DString openError;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, &openError)) {
    error.Dsprintf("%s: cannot be read", file.c_str());
    return false;
  }
  const int64_t size = f.FileSize64();
  grande = size > kTamanoMaximo;
  const int64_t n = size <= 0 ? 0 : grande ? kTamanoMaximo : size;
  text.assign(static_cast<size_t>(n), '\0');
  const bool read = n == 0 || f.Lee(&text[0], n);
  f.CierraEx(false, nullptr);
  if (!read) {
    error.Dsprintf("%s: cannot be read", file.c_str());
    return false;
  }
  return true;
}

bool RescataTexto(const std::string& text, const std::function<bool(const std::string&)>& lee, std::string* tomado) {
  for (std::string& candidato : RescateCandidatos(text, RescateParteSana(text)))
    if (lee(candidato)) {
      if (tomado) *tomado = std::move(candidato);
      return true;
    }
  return false;
}

}  // namespace

bool Rescata(const std::string& text, const std::function<bool(const std::string&)>& lee) {
  return RescataTexto(text, lee, nullptr);
}

ELecturaGuardado LeeGuardado(const TStringNomFitx& file,
                             const std::function<bool(const std::string&, bool, DString&)>& lee,
                             TArchivoDanado& danado, const char* carpetaApartado, std::string* rescatado) {
  danado = TArchivoDanado();
  danado.clase = TArchivoDanado::EClase::Datos;
  danado.archivo = file;
  std::string text;
  bool grande = false;
  DString error;
  ELecturaGuardado result = ELecturaGuardado::Nada;
  if (RescateLeeBytes(file, text, grande, error)) {
    if (!grande && lee(text, false, error)) {
      if (rescatado) *rescatado = std::move(text);
      return ELecturaGuardado::Entero;
    }
    if (grande)
      error.Dsprintf("%s: larger than %d MB, only its beginning is read", file.c_str(),
                     static_cast<int>(kTamanoMaximo / (1024 * 1024)));
    if (RescataTexto(
            text,
            [&lee](const std::string& t) {
              DString e;
              return lee(t, true, e);
            },
            rescatado))
      result = ELecturaGuardado::Parcial;
  }
  danado.parcial = result == ELecturaGuardado::Parcial;
  danado.motivo = error;
  // Nothing may write over it now: it goes aside first.
  DString why;
  if (!TArchivosDanados::Aparta(file, danado.apartado, why, carpetaApartado)) {
    J().Addf("saved data %s damaged (%s), not kept aside: %s", file.c_str(), error.c_str(), why.c_str());
    danado.motivo << "; " << why;
  } else {
    J().Addf("saved data %s damaged (%s): %s, kept aside as %s", file.c_str(), error.c_str(),
             danado.parcial ? "its beginning is read" : "nothing of it reads", danado.apartado.c_str());
  }
  return result;
}

DString TextoAviso(const TArchivoDanado& d) {
  const DString nombre = d.archivo.nom_fitx_ext();
  DString texto;
  if (d.clase == TArchivoDanado::EClase::Ajustes) {
    // What is wrong with it, in the user's words.
    DString motivo;
    const struct {
      uint32_t causa;
      int32_t numero;
      const char* sinIdioma;
    } kCausas[] = {{TArchivoDanado::kNoLeido, 3206, "it cannot be read"},
                   {TArchivoDanado::kVacio, 3207, "it is empty"},
                   {TArchivoDanado::kCortado, 3208, "it is cut short"},
                   {TArchivoDanado::kGrande, 3209, "it is too large"},
                   {TArchivoDanado::kLineas, 3210, "lines in it do not read"}};
    for (const auto& c : kCausas) {
      if (!(d.causas & c.causa)) continue;
      if (!motivo.IsEmpty()) motivo << ", ";
      motivo << TIdiomas::TextoActual('H', c.numero, c.sinIdioma);
    }
    if (motivo.IsEmpty()) motivo = d.motivo;
    texto = d.parcial ? TIdiomas::Rellena(TIdiomas::TextoActual('H', 3200, "The settings file %s was damaged (%s): the "
                                                                            "settings that could be read are used, the "
                                                                            "others are back to their defaults."),
                                          {nombre.c_str(), motivo.c_str()})
                      : TIdiomas::Rellena(TIdiomas::TextoActual('H', 3201, "The settings file %s was damaged (%s): no "
                                                                            "setting could be read, all are back to "
                                                                            "their defaults."),
                                          {nombre.c_str(), motivo.c_str()});
  } else {
    texto = d.parcial ? TIdiomas::Rellena(TIdiomas::TextoActual('H', 3202, "The saved data %s was damaged: what could "
                                                                            "be read of it is used."),
                                          {nombre.c_str()})
                      : TIdiomas::Rellena(TIdiomas::TextoActual('H', 3203, "The saved data %s was damaged and could not "
                                                                            "be read: it is left out."),
                                          {nombre.c_str()});
  }
  texto << " ";
  if (d.apartado.IsEmpty())
    texto << TIdiomas::TextoActual('H', 3205, "The damaged file could not be moved aside: it is left where it was.");
  else
    texto << TIdiomas::Rellena(TIdiomas::TextoActual('H', 3204, "The damaged file is kept as %s."),
                               {std::string(d.apartado.c_str())});
  return texto;
}

}  // namespace ArchivoDatos
