// TFicheroUMBdatos: the file object over bytes in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "FicheroUMB.h"

// TBytesBackEnd: serves a block of bytes (not copied, not owned) as a read-only file; reads
// past the end move what is left and fail. Opening it by name fails with the error text
// " <what>" appended (" memory file" unless a caller names its bytes otherwise).
class TBytesBackEnd : public TFicheroUMB_Base {
 public:
  TBytesBackEnd(const void* data, int64_t size, const char* what = " memory file")
      : data_(static_cast<const char*>(data)), size_(size), what_(what) {}
  bool Abre(const TStringNomFitx&, int, DString* error, void*) override;
  bool Cierra() override;
  bool EstaAbierto() const override { return open_; }
  bool Lee(void* buffer, int64_t count) override;
  bool Escribe(const void*, int64_t) override { return false; }
  bool Posicionate64(int64_t pos) override;
  bool Fin_Fichero() override { return position_ >= size_; }
  int64_t PosActual64() override { return position_; }
  int64_t FileSize64() override { return size_; }
  int64_t* Position() { return &position_; }
  void Flush() override {}
  bool Trunca() override { return false; }

 private:
  const char* data_;
  int64_t size_;
  const char* what_;
  int64_t position_ = 0;
  bool open_ = true;
};

// TFicheroUMBdatos: a file object over bytes in memory, read with the typed operators like a
// file opened for binary reading (mode 17). Compiled pages and user controls are read whole
// into memory and parsed from there. Reads past the end fail (Fallo) instead of reading out
// of bounds.
class TFicheroUMBdatos : public TFicheroUMB {
 public:
  TFicheroUMBdatos() = default;
  // Closes before the buffer goes.
  ~TFicheroUMBdatos() override;
  using TFicheroUMB::Abre;
  // Serves size bytes at data (not copied, not owned: they must outlive the reading) under
  // mode; false when the object is already open, mode does not read, or size is negative.
  bool Abre(const void* data, int64_t size, int mode = FICHUMB_READ | FICHUMB_BINARY);
  // Reads source (an open file) whole from its start into a buffer of this object and serves
  // it for binary reading; false when the file cannot be read whole.
  bool AbreCopia(TFicheroUMB& source);

 private:
  std::vector<char> buffer_;  // the bytes of AbreCopia
};
