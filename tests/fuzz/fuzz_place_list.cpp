// Fuzz target: the place-list reader (history, saved destinations, itinerary files) on
// arbitrary bytes. What it accepts must survive the list writer: written and read again it
// gives the same places, and the same text when written once more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/places/ListasLugares.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TListaGeoCodes list;
  DString error;
  if (!lugares::LeeLista(text, "fuzz.json", list, error)) {
    if (list.Count() != 0 || error.IsEmpty()) __builtin_trap();
    return 0;
  }
  std::string written;
  if (!lugares::TextoLista(list, "fuzz.json", written, error)) __builtin_trap();
  TListaGeoCodes again;
  if (!lugares::LeeLista(written, "written.json", again, error)) __builtin_trap();
  if (again.Count() != list.Count()) __builtin_trap();
  for (int i = 0; i < list.Count(); i++) {
    const TGeoCode& a = *list.At(i);
    const TGeoCode& b = *again.At(i);
    if (!(a == b) || a.nota != b.nota || a.capa != b.capa || a.numeroBajo != b.numeroBajo) __builtin_trap();
  }
  std::string rewritten;
  if (!lugares::TextoLista(again, "written.json", rewritten, error) || rewritten != written) __builtin_trap();
  // The list operations on what was read.
  list.Sort_By(0);
  if (list.Count() > 0) list.Anyade_Home(*list.At(list.Count() - 1));
  DString t;
  for (int i = 0; i < list.Count(); i++) {
    list.FormateaDistancia(i, t);
    list.FormateaTiempo(i, t);
    list.At(i)->A_StrTot();
    list.At(i)->A_StrCurt();
    list.At(i)->CalculaSimbolo();
  }
  return 0;
}
