// TFicheroUMB: the system's file object. Opens a file by path and mode flags, reads and writes
// bytes, typed values and whole texts, handles the UTF-8 byte-order mark, converts text files
// to UTF-8 when they are read whole, saves safely through a temporary file with an optional
// backup, and can serve a member of a container file as if it were a file of its own.
//
// The I/O is done by a back end behind TFicheroUMB_Base: TFicheroUMB_stdio (C stdio) or
// TFicheroUMB_win64 (POSIX descriptors with 64-bit positions; the name is kept because the
// mode flag 0x400/0x1000 asks for it). An optional 64 KB read cache serves small reads.
//
// Binary form (mode 0x10) of the typed operators, shared by every compiled file:
// little-endian, bool/char/unsigned char 1 byte, short 2, int/unsigned int 4, float 4
// (IEEE single), int64_t/double 8; a string is an int32 byte count followed by the bytes.
// The design's "unsigned long" is 32 bits and goes through the unsigned int operator.
// Text form (mode 0x8): a C string is written as its bytes unchanged; a number as decimal text
// followed by the separator setting (a space); readers take one token (get_dato_texto).
// A failed typed read gives 0 (or an empty string) and sets the flag that Fallo() answers.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "SysUtils.h"

// Open-mode flags.
constexpr int32_t FICHUMB_READ = 0x1;
constexpr int32_t FICHUMB_WRITE = 0x2;        // created or truncated
constexpr int32_t FICHUMB_APPEND = 0x4;
constexpr int32_t FICHUMB_TEXT = 0x8;
constexpr int32_t FICHUMB_BINARY = 0x10;
constexpr int32_t FICHUMB_BAK_EXT = 0x20;     // backup with the extension replaced by "BAK"
constexpr int32_t FICHUMB_HEADER = 0x40;      // read a leading int into valorCabecera
constexpr int32_t FICHUMB_PLUS = 0x80;        // read and write
constexpr int32_t FICHUMB_TEMP = 0x100;       // write NAME.<process id>.$$$, replace NAME on commit
constexpr int32_t FICHUMB_BAK_NAME = 0x200;   // backup as NAME.BAK
constexpr int32_t FICHUMB_WIN64 = 0x400;
constexpr int32_t FICHUMB_CACHE = 0x1000;     // descriptor back end and read cache
constexpr int32_t FICHUMB_NO_BOM = 0x4000;

class TFicheroUMB;

// A back end. Positions are absolute in the opened file.
class TFicheroUMB_Base {
 public:
  TFicheroUMB_Base() = default;
  TFicheroUMB_Base(const TFicheroUMB_Base&) = delete;
  TFicheroUMB_Base& operator=(const TFicheroUMB_Base&) = delete;
  virtual ~TFicheroUMB_Base() = default;
  // Opens path with the mode flags; on failure the reason is written to error.
  virtual bool Abre(const TStringNomFitx& path, int mode, DString* error, void* reserved) = 0;
  virtual bool Cierra() = 0;
  virtual bool EstaAbierto() const = 0;
  // true when every byte moved.
  virtual bool Lee(void* buffer, int64_t count) = 0;
  virtual bool Escribe(const void* buffer, int64_t count) = 0;
  virtual bool Posicionate64(int64_t pos) = 0;
  virtual bool Fin_Fichero() = 0;
  virtual int64_t PosActual64() = 0;
  virtual int64_t FileSize64() = 0;
  virtual void Flush() = 0;
  virtual bool Trunca() = 0;
  // Puts what was written on the storage device (fsync), so that it survives a power cut;
  // false with errno set when that failed. A file the system cannot synchronise (a device, a
  // pipe) counts as done, and so does a back end without a file of its own.
  virtual bool Sincroniza() { return true; }
  // Whether the read cache may hold a window instead of the whole file.
  virtual bool PermiteCacheParcial() const { return true; }
  // The operating system's descriptor of the open file, or -1 (a back end without one).
  virtual int Descriptor() const { return -1; }
};

// C stdio back end. Read with write or append, or write with append, throws the C string
// "Error en TFicheroUMB::Abre" (a programming error).
class TFicheroUMB_stdio : public TFicheroUMB_Base {
 public:
  ~TFicheroUMB_stdio() override;
  bool Abre(const TStringNomFitx& path, int mode, DString* error, void* reserved) override;
  bool Cierra() override;
  bool EstaAbierto() const override { return file_ != nullptr; }
  bool Lee(void* buffer, int64_t count) override;
  bool Escribe(const void* buffer, int64_t count) override;
  bool Posicionate64(int64_t pos) override;
  bool Fin_Fichero() override;
  int64_t PosActual64() override;
  int64_t FileSize64() override;
  void Flush() override;
  bool Trunca() override { return false; }
  int Descriptor() const override;
  bool Sincroniza() override;

 private:
  void* file_ = nullptr;  // FILE*
};

// POSIX descriptor back end with 64-bit positions. Records the size and the mode at open; a
// file not open for writing refuses positions below 0 or beyond that size, and its end is
// the position reaching that size. Conflicting flags fail the open. Append starts at the end.
class TFicheroUMB_win64 : public TFicheroUMB_Base {
 public:
  ~TFicheroUMB_win64() override;
  bool Abre(const TStringNomFitx& path, int mode, DString* error, void* reserved) override;
  bool Cierra() override;
  bool EstaAbierto() const override { return fd_ >= 0; }
  bool Lee(void* buffer, int64_t count) override;
  bool Escribe(const void* buffer, int64_t count) override;
  bool Posicionate64(int64_t pos) override;
  bool Fin_Fichero() override;
  int64_t PosActual64() override;
  int64_t FileSize64() override;
  void Flush() override {}
  bool Trunca() override;
  int Descriptor() const override { return fd_; }
  bool Sincroniza() override;

 private:
  int fd_ = -1;
  int32_t mode_ = 0;
  int64_t sizeAtOpen_ = 0;
  bool writable_ = false;
};

// The hook through which archive members are opened as files. One global handler (none by
// default); the archive library installs it. Paths are given as the caller wrote them.
class TContainerHandlerUMB {
 public:
  virtual ~TContainerHandlerUMB() = default;
  // Whether containerPath (the container half of a path) is a container this handler reads.
  virtual bool Recognise(const char* containerPath) = 0;
  // Opens a member for reading. true: the handler serves the member through file (it gives
  // the file a back end with SetBackEnd and, when needed, a window with SetMemberWindow);
  // false with refused set: the open fails; false otherwise: the file object opens the
  // container file itself and calls LocateMember. isMember: CloseMember is to be called.
  virtual bool OpenMember(const char* containerPath, const char* memberPath, TFicheroUMB& file, bool& refused,
                          bool& isMember, DString* error) = 0;
  // Called with file open on the container file (mode 0x411 while it runs): finds the
  // member; true gives its window (start offset and length in the container file).
  virtual bool LocateMember(TFicheroUMB& file, const char* containerPath, const char* memberPath, int64_t& start,
                            int64_t& length, bool& isMember, DString* error) = 0;
  // The member opened under path (as given to TFicheroUMB::Abre) was closed.
  virtual void CloseMember(const char* path) = 0;
  // Whether the member named by a full path ("x.cskin!\member" or "x.cskin\member") exists.
  virtual bool MemberExists(const char* path) = 0;
  // The members' names (relative paths with '/') of a container file.
  virtual bool ListMembers(const char* containerPath, VectorS<DString>& members, DString* error) = 0;
  // Writes one member out to targetFile.
  virtual bool ExtractMember(const char* containerPath, const char* memberName, const char* targetFile,
                             DString* error, TMonitorProc* monitor) = 0;
};

// Installs (or, with null, removes) the global handler; the caller keeps ownership.
void SetContainerHandlerUMB(TContainerHandlerUMB* handler);
TContainerHandlerUMB* GetContainerHandlerUMB();

class TFicheroUMB {
 public:
  TFicheroUMB();
  TFicheroUMB(const TFicheroUMB&) = delete;
  TFicheroUMB& operator=(const TFicheroUMB&) = delete;
  // Closes with commit.
  virtual ~TFicheroUMB();

  // Opens path with the mode flags; false with the reason appended to or written in error.
  bool Abre(const TStringNomFitx& path, int mode, DString* error = nullptr, TMonitorProc* monitor = nullptr);
  // Closes; with a pending safe save, commit replaces the file by the temporary (keeping a
  // backup when asked) and no commit discards the temporary. A commit after a failed write
  // (whatever the back end) is refused: the temporary is removed, the old file stays, and
  // false is returned. The error text is replaced. The temporary's data are on the storage
  // device before the rename and the rename is after it (the folder synchronised too), so
  // that a power cut at any moment leaves the old file or the new one whole.
  // The temporary of a safe save is NAME.<process id>.$$$; opening a safe save removes those
  // of NAME left by processes that no longer run.
  bool CierraEx(bool commit = true, DString* error = nullptr);
  bool EstaAbierto() const { return ptrFitx != nullptr; }
  // The operating system's descriptor of the open file (for a member, of its container), or
  // -1. For identity checks (fstat) only: reading through it would bypass the position.
  int Descriptor() const { return ptrFitx ? ptrFitx->Descriptor() : -1; }

  virtual char Lee_Caracter();
  virtual bool Posicionate(int pos);
  bool Posicionate64(int64_t pos);
  virtual int PosActual();
  virtual int64_t PosActual64();
  virtual uint32_t FileSize();
  int64_t FileSize64();
  virtual bool Fin_Fichero();
  // Without a monitor one transfer; with one, chunks of chunk bytes (below 1: 32000), the
  // monitor's done count growing after each and its cancel flag stopping the loop (false).
  virtual bool Escribe(const void* buffer, int64_t count, TMonitorProc* monitor = nullptr, int chunk = 0);
  virtual bool Lee(void* buffer, int64_t count, TMonitorProc* monitor = nullptr, int chunk = 0);

  void SetCache(bool on);
  // Detects a byte-order mark at the start (only while nothing was detected yet).
  bool Lee_BOM();
  // Writes EF BB BF when codePage is 65001 and the position is 0.
  bool Escribe_BOM(int codePage = CODEPAGE_DEFAULT_ZARN);
  // Reads from the position to the end into text, converted to UTF-8 when the file was
  // detected as UTF-16 or Windows-1252. Returns the bytes read from the file.
  int Lee_Todo_Str(DString& text);
  // Next text token (needs a file opened for reading in text mode, else throws the C string
  // "Error en get_dato_texto").
  void get_dato_texto(DString& token);
  // Copies count bytes from this position to target in 4096-byte chunks (524288 with
  // bigChunks), reporting progress to the monitor; false on a failed transfer or a cancel.
  bool Copia_Datos(TFicheroUMB& target, int64_t count, TMonitorProc* monitor, bool bigChunks);
  // Copies the named file to NAME.BAK (appendExtension) or to the name with its extension
  // replaced by "BAK"; an existing backup is replaced.
  bool Copia_BAK(const TStringNomFitx& name, bool appendExtension);

  // For container handlers: installs the back end that serves this file (the file takes
  // ownership; false when one is already installed) and the member window inside it.
  bool SetBackEnd(TFicheroUMB_Base* backEnd);
  void SetMemberWindow(int64_t start, int64_t length);

  // A typed read failed (short read, bad length); cleared by LimpiaFallo and by Abre.
  bool Fallo() const { return falloOperador; }
  void LimpiaFallo() { falloOperador = false; }

  TFicheroUMB& operator<<(bool value);
  TFicheroUMB& operator<<(const char* text);
  TFicheroUMB& operator<<(const CDString& text) { return *this << text.c_str(); }
  TFicheroUMB& operator<<(char value);
  TFicheroUMB& operator<<(float value);
  TFicheroUMB& operator<<(double value);
  TFicheroUMB& operator<<(int value);
  TFicheroUMB& operator<<(short value);
  TFicheroUMB& operator<<(unsigned char value);
  TFicheroUMB& operator<<(unsigned int value);
  TFicheroUMB& operator<<(int64_t value);

  // The small binary values of a file in memory are read inline, straight from its bytes
  // (a compiled page reads tens of thousands of them); everything else goes through LeeTipo.
  TFicheroUMB& operator>>(bool& value) {
    if (const unsigned char* b = BytesEnMemoria(1)) {
      value = b[0] != 0;
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(char& value) {
    if (const unsigned char* b = BytesEnMemoria(1)) {
      value = static_cast<char>(b[0]);
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(unsigned char& value) {
    if (const unsigned char* b = BytesEnMemoria(1)) {
      value = b[0];
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(short& value) {
    if (const unsigned char* b = BytesEnMemoria(2)) {
      value = static_cast<short>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(int& value) {
    if (const unsigned char* b = BytesEnMemoria(4)) {
      value = static_cast<int32_t>(Le32(b));
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(unsigned int& value) {
    if (const unsigned char* b = BytesEnMemoria(4)) {
      value = Le32(b);
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(float& value) {
    if (const unsigned char* b = BytesEnMemoria(4)) {
      const uint32_t bits = Le32(b);
      std::memcpy(&value, &bits, 4);
      return *this;
    }
    return LeeTipo(value);
  }
  TFicheroUMB& operator>>(DString& value);
  TFicheroUMB& operator>>(double& value);
  TFicheroUMB& operator>>(int64_t& value);

  // Settings of the text-mode writers: the separator written after each number, and a
  // second value (2) kept for callers.
  char separadorTexto = ' ';
  int32_t ajusteTexto = 2;
  int32_t modo = 0;                 // open-mode flags
  int32_t codepageDetectado = -1;   // 65001 UTF-8 mark, 1200/1201 UTF-16 LE/BE mark,
                                    // 0 broken mark, 1 no mark; -1 not detected
  DString separadores;              // separator set of text reads
  int32_t valorCabecera = 0;        // leading int read under 0x40
  const TStringNomFitx& NomFitx() const { return nomFitx; }

 protected:
  bool AcabaApertura(int mode);
  bool Carga_Cache();
  bool LeeDirecto(void* buffer, int64_t count);
  bool EscribeDirecto(const void* buffer, int64_t count);
  // A typed read: false (and Fallo) when the bytes are not all there. Bytes in memory are
  // copied here, inline, so that a compiled record's many small fields cost a copy each.
  bool LeeBytesTipo(void* buffer, int count) {
    if (memoriaDatos && !cacheBuf && !ventanaMiembro && count >= 0 && count <= memoriaTamano - *memoriaPosicion) {
      std::memcpy(buffer, memoriaDatos + *memoriaPosicion, static_cast<size_t>(count));
      *memoriaPosicion += count;
      return true;
    }
    return LeeBytesTipoLento(buffer, count);
  }
  bool LeeBytesTipoLento(void* buffer, int count);
  // count bytes of a binary typed read in memory, the position moved past them; null when
  // the file is not binary bytes in memory or fewer bytes are left (the general read then
  // answers, failing as it does).
  const unsigned char* BytesEnMemoria(int count) {
    if ((modo & FICHUMB_TEXT) || !memoriaDatos || cacheBuf || ventanaMiembro || count > memoriaTamano - *memoriaPosicion)
      return nullptr;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(memoriaDatos + *memoriaPosicion);
    *memoriaPosicion += count;
    return b;
  }
  static uint32_t Le32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
  }
  TFicheroUMB& LeeTipo(bool& value);
  TFicheroUMB& LeeTipo(char& value);
  TFicheroUMB& LeeTipo(unsigned char& value);
  TFicheroUMB& LeeTipo(short& value);
  TFicheroUMB& LeeTipo(int& value);
  TFicheroUMB& LeeTipo(unsigned int& value);
  TFicheroUMB& LeeTipo(float& value);
  bool EscribeNumeroTexto(const char* text);
  bool LeeToken(DString& token);
  bool EsTextoLectura() const;

  TFicheroUMB_Base* ptrFitx = nullptr;
  bool safeSavePending = false;
  bool miembroHandler = false;   // CloseMember is due at close
  bool ventanaMiembro = false;   // the member window below applies
  TStringNomFitx nomFitx;
  int64_t miembroInicio = 0;
  int64_t miembroLongitud = 0;

  // Read cache.
  char* cacheBuf = nullptr;
  int64_t cacheTotal = 0;
  int32_t cacheVentana = 0;
  int64_t cachePos = 0;
  int64_t cacheIni = 0;
  int64_t cacheFin = 0;
  int64_t cacheFileSize = 0;
  bool cacheFallo = false;

  bool falloOperador = false;
  bool falloEscritura = false;   // a write since the open failed
  int falloErrno = 0;            // the system's error number of that write
  TStringNomFitx nomTemporal;    // the safe save's temporary

  // A back end over bytes in memory (TFicheroUMBdatos) shows them here, with its position, so
  // that reads copy straight from memory instead of going through its virtual calls.
  const char* memoriaDatos = nullptr;
  int64_t memoriaTamano = 0;
  int64_t* memoriaPosicion = nullptr;
};

// Progress texts. With a total below 2 the text is "%d Kb " with the done count; otherwise
// format is filled with done value, done unit, total value, total unit ("%.2f" values,
// units " (KB)", " (MB)", " (GB)", and " (TB)" for counts already in KB).
void Formatea_Progreso_Bytes(TMonitorProc* monitor, const char* format, DString& out, bool countsInKB);
// Sets the monitor's text (under the library lock) from its byte counts.
void Actualiza_Progreso_Bytes(TMonitorProc* monitor);

// The whole file as bytes (binary mode; a member of a container file too). An empty file
// gives true and no bytes; false, with no bytes, when the file does not open or read or is
// larger than maxBytes.
bool ReadWholeFile(const TStringNomFitx& path, std::vector<uint8_t>& bytes, int64_t maxBytes = INT32_MAX);
// The whole text file, converted to UTF-8 as Lee_Todo_Str converts it; false, with text
// untouched, when the file does not open.
bool ReadWholeText(const TStringNomFitx& path, DString& text);
