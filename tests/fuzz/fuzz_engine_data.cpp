// Fuzz target: the engine's demo-data files, one at a time. The input's first line names the
// file ("town.json", "commands.json", ...; another first line picks one by its first byte),
// the rest is that file's text. It replaces the file in a copy of the real data folder, and
// the reader the start-up runs on that file reads the folder: languages, fields, commands, or
// the town with its track and route. A reader either reads the folder or fails with a message;
// what it read is then used the way the program uses it. The file is put back afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "SysUtils.h"
#include "engine/Commands.h"
#include "engine/Fields.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Town.h"

namespace {

enum class Lector { kIdiomas, kCampos, kComandas, kPueblo };

struct TFichero {
  const char* nombre;
  Lector lector;
};

const TFichero kFicheros[] = {
    {"languages.json", Lector::kIdiomas}, {"lang_en.json", Lector::kIdiomas}, {"lang_es.json", Lector::kIdiomas},
    {"lang_rtl.json", Lector::kIdiomas},  {"fields.json", Lector::kCampos},   {"commands.json", Lector::kComandas},
    {"town.json", Lector::kPueblo},       {"track.json", Lector::kPueblo},    {"route.json", Lector::kPueblo}};
constexpr size_t kNumFicheros = sizeof kFicheros / sizeof kFicheros[0];

// The real data, read once.
std::vector<std::string> g_originales;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& Carpeta() {
  static const std::string folder = fuzzfiles::Scratch() / "data";
  return folder;
}

// A failed read must say why.
void Comprueba(bool ok, const DString& error) {
  if (!ok && error.IsEmpty()) __builtin_trap();
}

void UsaIdiomas(const TIdiomas& idiomas) {
  for (int32_t i = -1; i <= idiomas.Count(); i++) {
    DString text("{G86} {H170} {R109} {A1}{Z99999999999}");
    idiomas.Sustituye(i, text);
    DString out;
    idiomas.Texto(i, 'G', 1, out);
  }
}

void UsaComandas() {
  const TCatalogoComandas& catalogo = TCatalogoComandas::Global();
  for (const TDefComanda& d : catalogo.Todos()) {
    DString name;
    NomComanda(d.numero, name);
  }
  for (const char* nombre : {"menuOnRoad", "toolbarOnRoad", "contextMap"}) {
    // No stored copy in the scratch application-data folder: the catalogue's list is copied.
    TVectorComandas list(nombre);
    if (!list.Lee()) continue;
    for (int32_t i = 0; i < list.Count(); i++)
      if (list.IsValid(i)) {
        list.At(i)->Nombre();
        list.At(i)->GetId2();
      }
    list.LiberaRetirados();
  }
  catalogo.Herramientas(0);
  VectorS<TComandasVelmora> disponibles;
  Set_Comandas_Disponibles_ToolBar_Ondrel_2(disponibles);
}

void UsaCampos() {
  const TCatalogoCampos& catalogo = TCatalogoCampos::Global();
  for (int32_t i = 0; i < catalogo.Count(); i++) {
    DString text;
    Nombre_Campo(catalogo.At(i).numero, text, 2);
    Str_Unidad_Campo(catalogo.At(i).numero, text);
  }
}

void UsaPueblo(const TPueblo& pueblo) {
  for (const TPuntoCoord& p : {TPuntoCoord{-28.0, 46.0}, TPuntoCoord{0, 0}, TPuntoCoord{180, 90}}) {
    TGeoCode lugar;
    pueblo.Coords_a_Geocode(p, lugar);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The command lists look for stored copies in the application-data folder: keep that inside
  // the scratch folder (it stays without any).
  setenv("XDG_CONFIG_HOME", fuzzfiles::Scratch().path().c_str(), 1);
  TThreadUMB::SetMainThreadNow();
  std::filesystem::create_directories(Carpeta());
  for (const TFichero& f : kFicheros) {
    g_originales.push_back(Slurp(std::string(ONDREL_ENGINE_DATA) + "/" + f.nombre));
    const std::string& text = g_originales.back();
    if (text.empty() ||
        !fuzzfiles::WriteBytes(Carpeta() + "/" + f.nombre, reinterpret_cast<const uint8_t*>(text.data()), text.size()))
      std::abort();  // the demo data is missing
  }
  // The languages of the real data, for the catalogues' names (the fuzzed ones are read into
  // a set of their own).
  DString error;
  if (!TIdiomas::Global().Carga(TStringNomFitx(Carpeta().c_str()), error)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
  const size_t cabecera = nl ? static_cast<size_t>(nl - data) : 0;
  size_t k = size > 0 ? data[0] % kNumFicheros : 0;
  for (size_t i = 0; i < kNumFicheros; i++)
    if (std::strlen(kFicheros[i].nombre) == cabecera && std::memcmp(kFicheros[i].nombre, data, cabecera) == 0) k = i;
  const size_t inicio = nl ? cabecera + 1 : 0;
  const TFichero& f = kFicheros[k];
  const std::string path = Carpeta() + "/" + f.nombre;
  if (!fuzzfiles::WriteBytes(path, data + inicio, size - inicio)) return 0;

  const TStringNomFitx folder(Carpeta().c_str());
  DString error;
  switch (f.lector) {
    case Lector::kIdiomas: {
      // A set of its own: the catalogues' names keep the real languages.
      TIdiomas idiomas;
      const bool ok = idiomas.Carga(folder, error);
      Comprueba(ok, error);
      UsaIdiomas(idiomas);
      break;
    }
    case Lector::kCampos: {
      const bool ok = TCatalogoCampos::Global().Carga(folder, error);
      Comprueba(ok, error);
      if (ok) UsaCampos();
      break;
    }
    case Lector::kComandas: {
      const bool ok = TCatalogoComandas::Global().Carga(folder, error);
      Comprueba(ok, error);
      UsaComandas();
      break;
    }
    case Lector::kPueblo: {
      TPueblo pueblo;
      const bool ok = pueblo.Carga(folder, error);
      Comprueba(ok, error);
      if (ok) UsaPueblo(pueblo);
      break;
    }
  }

  // The real file again.
  const std::string& original = g_originales[k];
  fuzzfiles::WriteBytes(path, reinterpret_cast<const uint8_t*>(original.data()), original.size());
  TEngineJournal::Global().Clear();  // unknown commands' names are journaled
  return 0;
}
