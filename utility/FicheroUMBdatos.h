// TFicheroUMBdatos: the file object over bytes in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "FicheroUMB.h"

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
