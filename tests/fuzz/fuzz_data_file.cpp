// Fuzz target: the data-file reader (tracks, routes, waypoints and folders) on arbitrary
// bytes. A refused text gives no element and says why; an accepted one survives the writer:
// written and read again it gives the same text once more, and every element it holds can be
// copied (the move to a folder copies elements that way). The rescue of a refused text's
// beginning never reads out of bounds and offers few texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ArchivoDatos.h"
#include "engine/Elements.h"

namespace {

void Recorre(const TElementoGPS& e) {
  DString text;
  e.GetDescripcionFila(text);
  e.TieneHijos();
  if (ArchivoDatos::TipoGuardable(e.GetTipo())) {
    TElementoGPS* copy = ArchivoDatos::Copia(e);
    if (!copy) __builtin_trap();
    delete copy;
  }
  for (int32_t i = 0; i < e.NumHijos(); i++) Recorre(*e.Hijo(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DString title, error;
  VectorP<TElementoGPS> read(0, 10, true);
  if (!ArchivoDatos::LeeTexto(text, "fuzz.json", title, read, error)) {
    if (read.Count() != 0 || error.IsEmpty()) __builtin_trap();
    // What reads of the beginning of a damaged text: a text the reader takes, no longer than
    // the damaged one and its closing brackets.
    int32_t tries = 0;
    const bool rescued = ArchivoDatos::Rescata(text, [&](const std::string& t) {
      if (++tries > 200 || t.size() > text.size() + 200) __builtin_trap();
      DString t2, e2;
      VectorP<TElementoGPS> r2(0, 10, true);
      return ArchivoDatos::LeeTexto(t, "rescued.json", t2, r2, e2);
    });
    (void)rescued;
    return 0;
  }
  TElementoGPS holder(TElementoGPS::kTipoCarpeta, "");
  while (read.Count() > 0) {
    holder.AnyadeHijo(read.At(0));
    read.Remove(0);
  }
  Recorre(holder);
  const std::string written = ArchivoDatos::Texto(title, holder);
  DString title2;
  VectorP<TElementoGPS> again(0, 10, true);
  if (!ArchivoDatos::LeeTexto(written, "written.json", title2, again, error)) __builtin_trap();
  TElementoGPS holder2(TElementoGPS::kTipoCarpeta, "");
  while (again.Count() > 0) {
    holder2.AnyadeHijo(again.At(0));
    again.Remove(0);
  }
  if (ArchivoDatos::Texto(title2, holder2) != written) __builtin_trap();
  return 0;
}
