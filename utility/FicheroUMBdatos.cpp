// TBytesBackEnd and TFicheroUMBdatos: a block of bytes in memory served as a read-only file.
#include "FicheroUMBdatos.h"

#include <climits>
#include <cstring>

bool TBytesBackEnd::Abre(const TStringNomFitx&, int, DString* error, void*) {
  if (error) *error << what_;
  return false;
}

bool TBytesBackEnd::Cierra() {
  open_ = false;
  return true;
}

bool TBytesBackEnd::Lee(void* buffer, int64_t count) {
  if (!open_ || count < 0) return false;
  const int64_t left = size_ - position_;
  const int64_t n = count < left ? count : left;
  if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n == count;
}

bool TBytesBackEnd::Posicionate64(int64_t pos) {
  if (pos < 0 || pos > size_) return false;
  position_ = pos;
  return true;
}

TFicheroUMBdatos::~TFicheroUMBdatos() { CierraEx(false); }

bool TFicheroUMBdatos::Abre(const void* data, int64_t size, int mode) {
  if (EstaAbierto() || size < 0 || !(mode & FICHUMB_READ) || (size > 0 && !data)) return false;
  auto* backEnd = new TBytesBackEnd(data, size);
  if (!SetBackEnd(backEnd)) {
    delete backEnd;
    return false;
  }
  // Reads copy straight from the bytes (see LeeDirecto); the back end keeps the position.
  memoriaDatos = static_cast<const char*>(data);
  memoriaTamano = size;
  memoriaPosicion = backEnd->Position();
  modo = mode;
  LimpiaFallo();
  return AcabaApertura(mode);
}

bool TFicheroUMBdatos::AbreCopia(TFicheroUMB& source) {
  if (EstaAbierto() || !source.EstaAbierto()) return false;
  const int64_t size = source.FileSize64();
  // A compiled page is read whole into memory: anything that cannot be is not one.
  if (size < 0 || size > INT32_MAX) return false;
  buffer_.assign(static_cast<size_t>(size), '\0');
  if (!source.Posicionate64(0) || (size > 0 && !source.Lee(buffer_.data(), size))) {
    buffer_.clear();
    return false;
  }
  return Abre(buffer_.data(), size, FICHUMB_READ | FICHUMB_BINARY);
}
