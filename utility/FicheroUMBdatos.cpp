// TFicheroUMBdatos: a read-only back end that serves a block of bytes as a file.
#include "FicheroUMBdatos.h"

#include <climits>
#include <cstring>

namespace {

// Serves a block of bytes as a read-only file; reads past the end move what is left and
// fail.
class TMemoryBackEnd : public TFicheroUMB_Base {
 public:
  TMemoryBackEnd(const void* data, int64_t size) : data_(static_cast<const char*>(data)), size_(size) {}
  bool Abre(const TStringNomFitx&, int, DString* error, void*) override {
    if (error) *error << " memory file";
    return false;
  }
  bool Cierra() override {
    open_ = false;
    return true;
  }
  bool EstaAbierto() const override { return open_; }
  bool Lee(void* buffer, int64_t count) override {
    if (!open_ || count < 0) return false;
    const int64_t left = size_ - position_;
    const int64_t n = count < left ? count : left;
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n == count;
  }
  bool Escribe(const void*, int64_t) override { return false; }
  bool Posicionate64(int64_t pos) override {
    if (pos < 0 || pos > size_) return false;
    position_ = pos;
    return true;
  }
  bool Fin_Fichero() override { return position_ >= size_; }
  int64_t PosActual64() override { return position_; }
  int64_t FileSize64() override { return size_; }
  int64_t* Position() { return &position_; }
  void Flush() override {}
  bool Trunca() override { return false; }

 private:
  const char* data_;
  int64_t size_;
  int64_t position_ = 0;
  bool open_ = true;
};

}  // namespace

TFicheroUMBdatos::~TFicheroUMBdatos() { CierraEx(false); }

bool TFicheroUMBdatos::Abre(const void* data, int64_t size, int mode) {
  if (EstaAbierto() || size < 0 || !(mode & FICHUMB_READ) || (size > 0 && !data)) return false;
  auto* backEnd = new TMemoryBackEnd(data, size);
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
