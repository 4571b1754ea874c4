/*
 * Indexes a folder's PNG files by lower-case name and decodes each on its first lookup. Carga
 * checks headers and swaps in a new index; the lane, manoeuvre and category lookups build a file
 * name and go through Get, which decodes. One mutex guards the index, but returned pointers are
 * used outside it and last only until the next Carga or Vacia.
 */
#include "engine/drawing/BitmapsMotor.h"

#include <cctype>
#include <cstring>
#include <string>

#include "DibIGformat.h"
#include "FicheroUMB.h"
#include "FileWalk.h"
#include "TextHelpers.h"

namespace {

// Whether file starts as a PNG picture does: the signature, then the header chunk with a
// width and a height.
bool CabeceraPng(const TStringNomFitx& file, DString& why) {
  static const unsigned char kFirma[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char b[24];
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, &why)) return false;
  // In a PNG, bytes 16-19 hold the width and 20-23 the height; OR-ing the bytes tests for zero
  // without regard to byte order.
  const bool ok = f.Lee(b, sizeof b) && std::memcmp(b, kFirma, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0 &&
                  (b[16] | b[17] | b[18] | b[19]) != 0 && (b[20] | b[21] | b[22] | b[23]) != 0;
  if (!ok) why = "not a PNG picture";
  return ok;
}

}  // namespace

TBitmapsMotor& TBitmapsMotor::Global() {
  static TBitmapsMotor store;
  return store;
}

bool TBitmapsMotor::Carga(const TStringNomFitx& folder, DString& error) {
  // Filled without the lock, so lookups go on using the old set while the folder is read.
  std::map<std::string, TEntrada> loaded;
  error = "";
  TStringNomFitx pattern;
  pattern.Set_Path_y_Fitx(folder.c_str(), "*.png");
  TIteradorFitx it;
  if (!it.Inicia(pattern)) {
    error = DString("engine bitmaps: cannot read the folder ") + folder.c_str();
    // Vacia locks the mutex itself, so it must not be called with the lock held.
    Vacia();
    return false;
  }
  while (it.Siguiente()) {
    if (it.EsCarpeta()) continue;
    DString why;
    if (!CabeceraPng(it.Path(), why)) {
      error = error + (error.IsEmpty() ? "" : "; ") + it.Path().c_str() + ": " + why.c_str();
      continue;
    }
    std::string name = LowerAscii(std::string(it.Nombre().c_str()));
    name = name.substr(0, name.size() - 4);  // the ".png"
    // Names that differ only in case share one entry, and the file met last wins.
    loaded[name].archivo = it.Path();
  }
  const bool any = !loaded.empty();
  if (!any && error.IsEmpty()) error = DString("engine bitmaps: no bitmap in ") + folder.c_str();
  std::lock_guard<std::mutex> lock(mutex_);
  bitmaps_ = std::move(loaded);
  return any;
}

void TBitmapsMotor::Vacia() {
  std::lock_guard<std::mutex> lock(mutex_);
  bitmaps_.clear();
}

int32_t TBitmapsMotor::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(bitmaps_.size());
}

const TDibIG* TBitmapsMotor::Get(const char* name) const {
  const std::string key = LowerAscii(std::string(name ? name : ""));
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = bitmaps_.find(key);
  if (it == bitmaps_.end()) return nullptr;
  TEntrada& e = it->second;
  if (!e.decodificado) {
    // Set before decoding, so a broken picture is tried once and then answered with null. The lock
    // is held throughout, so two threads cannot decode the same entry, but other lookups wait.
    e.decodificado = true;
    auto bitmap = std::make_unique<TDibIGformat>();
    DString why;
    if (bitmap->Lee(e.archivo, &why)) e.dib = std::move(bitmap);
  }
  return e.dib.get();
}

std::string TBitmapsMotor::NombreCarril(char16_t c) {
  // 'C' gives "carril_may_c" and 'c' gives "carril_min_c"; the middle part tells them apart, since
  // Get ignores case.
  if (c >= u'A' && c <= u'I') return std::string("carril_may_") + static_cast<char>('a' + (c - u'A'));
  if (c >= u'a' && c <= u'i') return std::string("carril_min_") + static_cast<char>(c);
  switch (c) {
    case u'1': return "carril_1";
    case u'2': return "carril_2";
    case u'(': return "carril_abre";
    case u')': return "carril_cierra";
    default: return "";
  }
}

const TDibIG* TBitmapsMotor::GetCarril(char16_t c) const {
  const std::string name = NombreCarril(c);
  return name.empty() ? nullptr : Get(name.c_str());
}

const TDibIG* TBitmapsMotor::GetManiobra(int32_t kind) const {
  if (kind < 0 || kind > 6) return nullptr;
  return Get(("maniobra_" + std::to_string(kind)).c_str());
}

const TDibIG* TBitmapsMotor::GetCategoriaPOI(int32_t category) const {
  // Category 7 without a "poi_7" falls through to "poi_0"; category 0 goes there directly.
  if (category != 0)
    if (const TDibIG* own = Get(("poi_" + std::to_string(category)).c_str())) return own;
  return Get("poi_0");
}

const TDibIG* GetDibLaneInfoChar(char16_t c) { return TBitmapsMotor::Global().GetCarril(c); }
