/*
 * Gives a program one file object, TFicheroUMB, for plain files, members inside container files
 * and safe saves through a temporary, in binary or text form. Abre picks a back end (buffered
 * stdio or a bare descriptor), or lets the registered container handler serve or locate a member,
 * and AcabaApertura then deals with the byte-order mark and the header number. Typed operators,
 * tokens and whole-text reads go down to LeeDirecto and EscribeDirecto, which apply the memory
 * shortcut, the read cache and the member window before the back end is reached. Write failures
 * are remembered until CierraEx, which decides whether a temporary may replace the real file.
 * Positions seen by callers count from the start of the member, and miembroInicio is added only
 * when the back end is addressed.
 */
#include "FicheroUMB.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CodePages.h"

namespace {

// The path up to and including a folder component named "res.res" (any case) that lies above
// the file's own folder; empty when there is none.
DString ResourcePackOf(const char* path) {
  // Each separator closes the component that began at start, and the first match wins. For
  // "a/res.res/b/x.png" the separator at 9 closes a component of 7 bytes starting at 2, so the
  // result is "a/res.res". A path that merely ends in "res.res" gives the empty string, since its
  // last component is never compared.
  static const char kPack[] = "res.res";
  const size_t n = std::strlen(path);
  size_t start = 0;
  DString found;
  for (size_t i = 0; i <= n; i++) {
    if (i < n && path[i] != '/' && path[i] != '\\') continue;
    if (i == n) break;  // the last component is the file itself
    if (i - start == sizeof(kPack) - 1 && strncasecmp(path + start, kPack, sizeof(kPack) - 1) == 0) {
      found = DString(path).SubString(0, static_cast<int>(i));
      break;
    }
    start = i + 1;
  }
  return found;
}

// Held without ownership; null means that paths are opened as plain files. CierraEx calls
// CloseMember on whichever handler is set at that moment, so replacing it while a member is open
// sends the close to the new one.
TContainerHandlerUMB* g_containerHandler = nullptr;

// The system error text, taken before anything else can change errno.
DString SystemErrorText() { return DString(std::strerror(errno)); }

// Opening a directory for reading succeeds on POSIX systems and only the reads fail, so both back
// ends ask this right after opening. A failed fstat counts as "not a directory".
bool IsDirectory(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// fsync of a descriptor; a file the system cannot synchronise (EINVAL, ENOTSUP, EROFS: a
// device, a pipe, a read-only mount) counts as done, as nothing more can be asked of it.
bool SyncDescriptor(int fd) {
  // No descriptor means nothing to synchronise, which counts as done.
  if (fd < 0) return true;
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS;
}

// Puts a rename in folder (the folder of path) on the storage device. Failures are let be:
// the file itself is whole either way.
void SyncFolderOf(const char* path) {
  // "x.txt" gives ".", "/x.txt" gives "/" and "/a/x.txt" gives "/a". The root needs its own case
  // because cutting at the slash would leave an empty name.
  const char* slash = std::strrchr(path, '/');
  const std::string folder = !slash ? std::string(".") : slash == path ? std::string("/") : std::string(path, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncDescriptor(fd);
  ::close(fd);
}

// Signed integer from a text token: optional '-', "0x" hexadecimal, else leading decimal
// digits; 0 for anything else.
int64_t ParseInteger(const char* s) {
  // A leading '+' is accepted too, and the sign comes before any "0x", so "-0x10" gives -16.
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  // The digits gather in an unsigned value so that an overlong number wraps instead of being
  // undefined behaviour; the sign is applied at the end by subtracting from 0. "0x1F" gives 1 * 16
  // + 15 = 31.
  uint64_t v = 0;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    for (s += 2;; s++) {
      const char c = *s;
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      v = v * 16 + static_cast<uint64_t>(d);
    }
  } else {
    for (; *s >= '0' && *s <= '9'; s++) v = v * 10 + static_cast<uint64_t>(*s - '0');
  }
  return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

// Windows-1252 bytes 0x80-0x9F as code points; the five bytes the code page leaves
// undefined stand for the C1 controls of the same value, as the general converter has them.
// Bytes 0xA0-0xFF are the code points of the same value.
constexpr uint16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Converts a Windows-1252 text (up to its first NUL) to UTF-8 in place of text, through the
// table above: what the general converter gives, without its two passes through UTF-16.
// False (text untouched) when a code-page table of the program's own replaces the system
// converter for either side.
bool Ansi1252ToUtf8(DString& text) {
  if (ListaCodePagesZarn.FindCodepage(1252) >= 0 || ListaCodePagesZarn.FindCodepage(CODEPAGE_DEFAULT_ZARN) >= 0)
    return false;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text.c_str());
  const size_t length = std::strlen(text.c_str());
  // Counts the bytes with the top bit set. Each of them becomes two or three UTF-8 bytes, hence
  // the room of length + 2 * high + 1 below; with none the bytes are already valid UTF-8 and only
  // the code page tag changes.
  size_t high = 0;
  for (size_t i = 0; i < length; i++) high += in[i] >> 7;
  if (high > 0) {
    // The result is built in a second string because in points into the block of text, which has
    // to stay whole until the last byte is read.
    DString out;
    char* o = out.Reserva(static_cast<int>(length + 2 * high + 1), false);
    for (size_t i = 0; i < length; i++) {
      const unsigned char b = in[i];
      // Byte 0xE9 stays 0xE9 and is written as C3 A9; byte 0x80 becomes 0x20AC through the table
      // and is written as E2 82 AC.
      const uint32_t c = b < 0x80 ? b : b < 0xA0 ? k1252High[b - 0x80] : b;
      if (c < 0x80) {
        *o++ = static_cast<char>(c);
      } else if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    *o = 0;
    text = out;
  }
  text.SetCodepage(CODEPAGE_DEFAULT_ZARN);
  return true;
}

}  // namespace

void SetContainerHandlerUMB(TContainerHandlerUMB* handler) { g_containerHandler = handler; }

TContainerHandlerUMB* GetContainerHandlerUMB() { return g_containerHandler; }

// ---- TFicheroUMB_stdio ---------------------------------------------------------------------

TFicheroUMB_stdio::~TFicheroUMB_stdio() { Cierra(); }

// Takes exactly one of read, write (or temporary) and append; another combination throws a C
// string before the current file is touched. Once the mode is accepted, the previous file is
// closed even if the new open then fails.
bool TFicheroUMB_stdio::Abre(const TStringNomFitx& path, int mode, DString* error, void*) {
  const bool rd = (mode & FICHUMB_READ) != 0;
  const bool wr = (mode & (FICHUMB_WRITE | FICHUMB_TEMP)) != 0;
  const bool ap = (mode & FICHUMB_APPEND) != 0;
  if ((rd && (wr || ap)) || (wr && ap) || !(rd || wr || ap)) throw "Error en TFicheroUMB::Abre";
  // Room for three mode letters and the NUL: read with FICHUMB_PLUS gives "r+b", a temporary gives
  // "wb".
  char how[4] = {rd ? 'r' : wr ? 'w' : 'a', 0, 0, 0};
  int n = 1;
  if (mode & FICHUMB_PLUS) how[n++] = '+';
  how[n] = 'b';
  Cierra();
  const DString sys = Path_Sistema(path);
  FILE* f = std::fopen(sys.c_str(), how);
  if (f && IsDirectory(fileno(f))) {
    std::fclose(f);
    f = nullptr;
    // Set after fclose, which may itself change errno, so that the message below names the
    // directory as the reason.
    errno = EISDIR;
  }
  if (!f) {
    const DString reason = SystemErrorText();
    Error_Abre_Fichero(error, !rd, path, reason);
    return false;
  }
  file_ = f;
  return true;
}

// Closing with nothing open succeeds. The pointer is dropped even when fclose fails, because the
// stream is gone after the call either way and must not be closed twice.
bool TFicheroUMB_stdio::Cierra() {
  if (!file_) return true;
  // A write that failed earlier leaves the error flag, even when the close itself succeeds.
  const bool failedBefore = std::ferror(static_cast<FILE*>(file_)) != 0;
  // fclose stands first in the condition so that the stream is released even when an earlier write
  // had failed.
  const bool ok = std::fclose(static_cast<FILE*>(file_)) == 0 && !failedBefore;
  file_ = nullptr;
  return ok;
}

// All or nothing for the caller: a short read returns false, although the bytes that were there
// are in buffer and the position has moved past them.
bool TFicheroUMB_stdio::Lee(void* buffer, int64_t count) {
  if (!file_ || count < 0) return false;
  if (count == 0) return true;
  return std::fread(buffer, 1, static_cast<size_t>(count), static_cast<FILE*>(file_)) == static_cast<size_t>(count);
}

// Success may only mean that the bytes reached the library's buffer; a full disk can show up as
// late as Sincroniza or Cierra, so their results matter.
bool TFicheroUMB_stdio::Escribe(const void* buffer, int64_t count) {
  if (!file_ || count < 0) return false;
  if (count == 0) return true;
  return std::fwrite(buffer, 1, static_cast<size_t>(count), static_cast<FILE*>(file_)) == static_cast<size_t>(count);
}

bool TFicheroUMB_stdio::Posicionate64(int64_t pos) {
  return file_ && pos >= 0 && ::fseeko(static_cast<FILE*>(file_), static_cast<off_t>(pos), SEEK_SET) == 0;
}

// True only after a read has run into the end, not when the position merely stands there. The
// descriptor back end compares positions instead and reports the end right after the last byte.
bool TFicheroUMB_stdio::Fin_Fichero() { return !file_ || std::feof(static_cast<FILE*>(file_)) != 0; }

int64_t TFicheroUMB_stdio::PosActual64() { return file_ ? static_cast<int64_t>(::ftello(static_cast<FILE*>(file_))) : -1; }

// Measured by seeking to the end and back. The seek writes out buffered bytes first, so they are
// counted, and it clears the end-of-file flag that Fin_Fichero looks at.
int64_t TFicheroUMB_stdio::FileSize64() {
  if (!file_) return -1;
  FILE* f = static_cast<FILE*>(file_);
  const off_t here = ::ftello(f);
  if (here < 0 || ::fseeko(f, 0, SEEK_END) != 0) return -1;
  const off_t size = ::ftello(f);
  ::fseeko(f, here, SEEK_SET);
  return static_cast<int64_t>(size);
}

int TFicheroUMB_stdio::Descriptor() const { return file_ ? fileno(static_cast<FILE*>(file_)) : -1; }

bool TFicheroUMB_stdio::Sincroniza() {
  if (!file_) return true;
  // The library's buffer first, then the system's.
  return std::fflush(static_cast<FILE*>(file_)) == 0 && SyncDescriptor(fileno(static_cast<FILE*>(file_)));
}

void TFicheroUMB_stdio::Flush() {
  if (file_) std::fflush(static_cast<FILE*>(file_));
}

// ---- TFicheroUMB_win64 ---------------------------------------------------------------------

TFicheroUMB_win64::~TFicheroUMB_win64() { Cierra(); }

// Unlike the stdio back end, this one answers a contradictory mode with false and an error text,
// and it closes the previous file before checking the mode.
bool TFicheroUMB_win64::Abre(const TStringNomFitx& path, int mode, DString* error, void*) {
  const bool rd = (mode & FICHUMB_READ) != 0;
  const bool wr = (mode & (FICHUMB_WRITE | FICHUMB_TEMP)) != 0;
  const bool ap = (mode & FICHUMB_APPEND) != 0;
  const bool plus = (mode & FICHUMB_PLUS) != 0;
  Cierra();
  if (static_cast<int>(rd) + static_cast<int>(wr) + static_cast<int>(ap) != 1) {
    Error_Abre_Fichero(error, !rd, path, "Bad open mode");
    return false;
  }
  // Keeps the descriptor from being inherited by programs that this process starts with exec.
  int flags = O_CLOEXEC;
  if (rd)
    flags |= plus ? O_RDWR : O_RDONLY;
  else if (wr)
    flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
  else
    flags |= O_RDWR | O_CREAT;
  const DString sys = Path_Sistema(path);
  int fd = ::open(sys.c_str(), flags, 0666);
  if (fd >= 0 && IsDirectory(fd)) {
    ::close(fd);
    fd = -1;
    errno = EISDIR;
  }
  if (fd < 0) {
    const DString reason = SystemErrorText();
    Error_Abre_Fichero(error, !rd, path, reason);
    return false;
  }
  struct stat st;
  // Taken once and not updated by later writes. Fin_Fichero and the range check in Posicionate64
  // both use this value, while FileSize64 asks the system again.
  sizeAtOpen_ = ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  fd_ = fd;
  mode_ = mode;
  // Write and append are always writable, read only with FICHUMB_PLUS. Posicionate64 uses this to
  // decide whether a position beyond the end is allowed.
  writable_ = !rd || plus;
  // Appending continues after the existing bytes.
  if (ap) ::lseek(fd_, 0, SEEK_END);
  return true;
}

// The descriptor is forgotten even when close reports an error: Linux has released the number by
// then, and a second close could hit a file opened meanwhile under the same number.
bool TFicheroUMB_win64::Cierra() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

// Loops because read may deliver fewer bytes than asked. Reaching the end of the file before count
// bytes gives false, with the bytes read so far already in buffer.
bool TFicheroUMB_win64::Lee(void* buffer, int64_t count) {
  if (fd_ < 0 || count < 0) return false;
  char* p = static_cast<char*>(buffer);
  while (count > 0) {
    // One call asks for at most 1 GiB, so a request of 3 GiB takes at least three turns of the
    // loop.
    const ssize_t n = ::read(fd_, p, static_cast<size_t>(count > (1 << 30) ? (1 << 30) : count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= n;
  }
  return true;
}

bool TFicheroUMB_win64::Escribe(const void* buffer, int64_t count) {
  if (fd_ < 0 || count < 0) return false;
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::write(fd_, p, static_cast<size_t>(count > (1 << 30) ? (1 << 30) : count));
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts 0 bytes counts as a failure; going on would repeat it forever.
    if (n <= 0) return false;
    p += n;
    count -= n;
  }
  return true;
}

bool TFicheroUMB_win64::Posicionate64(int64_t pos) {
  if (fd_ < 0) return false;
  // A read-only file accepts positions from 0 to its size at opening, the end itself included. A
  // writable one may be positioned beyond its end, where a later write extends it.
  if (!writable_ && (pos < 0 || pos > sizeAtOpen_)) return false;
  return pos >= 0 && ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) >= 0;
}

bool TFicheroUMB_win64::Fin_Fichero() { return fd_ < 0 || PosActual64() >= sizeAtOpen_; }

int64_t TFicheroUMB_win64::PosActual64() {
  return fd_ < 0 ? -1 : static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

int64_t TFicheroUMB_win64::FileSize64() {
  if (fd_ < 0) return -1;
  struct stat st;
  return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// This back end has no buffer of its own, so the system's is the only one to push out.
bool TFicheroUMB_win64::Sincroniza() { return SyncDescriptor(fd_); }

// The file ends at the current position afterwards: bytes behind it are dropped, and a position
// beyond the end extends the file with zeros. The position itself does not move.
bool TFicheroUMB_win64::Trunca() {
  if (fd_ < 0) return false;
  const int64_t pos = PosActual64();
  return pos >= 0 && ::ftruncate(fd_, static_cast<off_t>(pos)) == 0;
}

// ---- TFicheroUMB: open and close -----------------------------------------------------------

TFicheroUMB::TFicheroUMB() : separadores(" \t\n") {}

// Going out of scope commits: a pending safe save replaces the real file and any error text is
// lost. Code that wants to abandon the save, or to know how it ended, has to call CierraEx itself
// first.
TFicheroUMB::~TFicheroUMB() { CierraEx(true, nullptr); }

// On success the object owns the back end and CierraEx deletes it, so it must come from new. On
// false the caller still owns it.
bool TFicheroUMB::SetBackEnd(TFicheroUMB_Base* backEnd) {
  if (ptrFitx || !backEnd) return false;
  ptrFitx = backEnd;
  return true;
}

// Call it with the cache off: an existing cache keeps the total and the position of the range it
// was made for. From here on, position 0 is byte start of the underlying file.
void TFicheroUMB::SetMemberWindow(int64_t start, int64_t length) {
  miembroInicio = start;
  miembroLongitud = length;
  ventanaMiembro = true;
  if (ptrFitx) ptrFitx->Posicionate64(start);
}

// Tries the container handler first for plain reads and falls back to an ordinary file. When an
// open fails, no back end is left behind and no safe save stays pending, so the same object can be
// used for another Abre.
bool TFicheroUMB::Abre(const TStringNomFitx& path, int mode, DString* error, TMonitorProc*) {
  // An open object keeps its file (and its name, which a pending safe save needs).
  if (ptrFitx) {
    if (error) *error << " file already oppened.";
    return false;
  }
  nomFitx = path;
  modo = mode;
  // Takes the values -1 (no mark looked for or found), 0 (the first byte looked like a mark but
  // the rest did not fit), 1 (text without a mark) or the code page that the mark names.
  codepageDetectado = -1;
  falloOperador = false;
  falloEscritura = false;
  falloErrno = 0;
  safeSavePending = false;
  miembroHandler = false;
  ventanaMiembro = false;
  miembroInicio = 0;
  miembroLongitud = 0;

  // Container members are read-only, so a mode with any writing flag goes straight to the file
  // system.
  const bool plainRead =
      (mode & FICHUMB_READ) && !(mode & (FICHUMB_WRITE | FICHUMB_APPEND | FICHUMB_PLUS | FICHUMB_TEMP));
  TContainerHandlerUMB* handler = g_containerHandler;
  if (handler && plainRead && !path.IsEmpty()) {
    TStringNomFitx container(path.npath_contenedor());
    DString member(path.nom_fitx_en_contenedor());
    // The resource pack "res.res" finds its members by file name, whatever folders the path
    // names below the pack ("res.res/symbols/internal/x.png" reads the member "x.png").
    if (!container.IsEmpty() && !handler->Recognise(container)) {
      const DString pack = ResourcePackOf(path.c_str());
      if (!pack.IsEmpty()) {
        container = TStringNomFitx(pack.c_str());
        member = path.nom_fitx_ext();
      }
    }
    // Asked again because container may have been replaced by the resource pack just above.
    if (!container.IsEmpty() && handler->Recognise(container)) {
      bool refused = false, isMember = false;
      // Three outcomes: served means that the handler put a back end in place; refused ends the
      // open; neither means that the member lies in the container file as it is and can be read
      // through a window on it.
      const bool served = handler->OpenMember(container, member, *this, refused, isMember, error);
      // The handler may have opened the container through this object: restore our state.
      nomFitx = path;
      modo = mode;
      codepageDetectado = -1;
      if (served) {
        // Decides whether CierraEx will tell the handler that the member was closed.
        miembroHandler = isMember;
        if (!ptrFitx) {
          CierraEx(false, nullptr);
          return false;
        }
        return AcabaApertura(mode);
      }
      if (refused) {
        CierraEx(false, nullptr);
        return false;
      }
      if (ptrFitx) CierraEx(false, nullptr);
      nomFitx = path;
      ptrFitx = new (std::nothrow) TFicheroUMB_win64();
      if (!ptrFitx) {
        if (error) *error << " ptrFitx not created";
        return false;
      }
      if (!ptrFitx->Abre(container, FICHUMB_READ | FICHUMB_BINARY | FICHUMB_WIN64, error, nullptr)) {
        delete ptrFitx;
        ptrFitx = nullptr;
        return false;
      }
      // The typed operators choose text or binary by modo. The handler reads the container through
      // this object, so it must see a binary file even when the member is wanted as text.
      modo = FICHUMB_READ | FICHUMB_BINARY | FICHUMB_WIN64;
      int64_t start = 0, length = 0;
      bool located = handler->LocateMember(*this, container, member, start, length, isMember, error);
      const int64_t containerSize = ptrFitx ? ptrFitx->FileSize64() : -1;
      // A window outside the container file is a broken archive.
      if (located && (start < 0 || length < 0 || start > containerSize || length > containerSize - start)) {
        located = false;
        if (error) {
          *error = "Bad member window ";
          *error << path;
        }
      }
      // A cache the handler switched on counts positions from the start of the container and would
      // not match the member window set below.
      SetCache(false);
      nomFitx = path;
      modo = mode | FICHUMB_WIN64;
      if (!located || !ptrFitx) {
        miembroHandler = false;
        CierraEx(false, nullptr);
        return false;
      }
      miembroHandler = isMember;
      // Failed typed reads during the handler's search say nothing about the member itself.
      falloOperador = false;
      SetMemberWindow(start, length);
      // Only after the window is set, so that the cache covers the member's length and not the
      // whole container.
      if (mode & FICHUMB_CACHE) SetCache(true);
      return AcabaApertura(mode);
    }
  }

  if (mode & (FICHUMB_CACHE | FICHUMB_WIN64))
    ptrFitx = new (std::nothrow) TFicheroUMB_win64();
  else
    ptrFitx = new (std::nothrow) TFicheroUMB_stdio();
  if (!ptrFitx) {
    if (error) *error << " ptrFitx not created";
    return false;
  }

  TStringNomFitx openName(path);
  if (mode & (FICHUMB_WRITE | FICHUMB_TEMP)) {
    // Checked on the real name even for a temporary: creating the temporary and renaming it depend
    // on the folder's permissions, so a read-only file would otherwise be replaced without
    // complaint.
    if (TFitxUtils::Es_Solo_Lectura(path)) {
      Error_Abre_Fichero(error, true, path, "Error, file is ReadOnly.");
      delete ptrFitx;
      ptrFitx = nullptr;
      return false;
    }
    if (mode & FICHUMB_TEMP) {
      // Temporaries of this name abandoned by killed processes go first.
      TStringNomFitx prefix(path.nom_fitx_ext());
      prefix << ".";
      TFitxUtils::Borra_Temporales_Huerfanos(TStringNomFitx(path.npath()), prefix, ".$$$");
      // Kept for CierraEx, which renames this file over nomFitx. The backup of a safe save also
      // waits until then, because the old file stays untouched up to the rename.
      nomTemporal = TFitxUtils::Nombre_Temporal_Proceso(path, ".$$$");
      openName = nomTemporal;
      // Set before the open, so each failing path below clears it; otherwise the next CierraEx
      // would look for a temporary that was never made.
      safeSavePending = true;
    } else if ((mode & (FICHUMB_BAK_EXT | FICHUMB_BAK_NAME)) && TFitxUtils::Existe_Archivo_Disco(path)) {
      // The old file is about to be truncated: without its backup the open fails.
      bool ok = true;
      // The copy stands before "&& ok" so that the second backup is still attempted when the first
      // one failed.
      if (mode & FICHUMB_BAK_EXT) ok = Copia_BAK(path, false) && ok;
      if (mode & FICHUMB_BAK_NAME) ok = Copia_BAK(path, true) && ok;
      if (!ok) {
        Error_Abre_Fichero(error, true, path, "Backup not written.");
        delete ptrFitx;
        ptrFitx = nullptr;
        return false;
      }
    }
  }

  bool opened = false;
  // The stdio back end throws on a contradictory mode. The back end is removed before the
  // exception goes on, or the object would look open and refuse later calls to Abre.
  try {
    opened = ptrFitx->Abre(openName, mode, error, nullptr);
  } catch (...) {
    delete ptrFitx;
    ptrFitx = nullptr;
    safeSavePending = false;
    throw;
  }
  if (!opened) {
    delete ptrFitx;
    ptrFitx = nullptr;
    safeSavePending = false;
    return false;
  }
  // EscribeDirecto refuses to write while a cache exists, so files opened with FICHUMB_PLUS get
  // none.
  if ((mode & FICHUMB_CACHE) && (mode & FICHUMB_READ) && !(mode & FICHUMB_PLUS)) SetCache(true);
  return AcabaApertura(mode);
}

// Last step of each successful open. The mark is read before the header, as the header number
// would otherwise start with the mark's bytes.
bool TFicheroUMB::AcabaApertura(int mode) {
  if (mode & FICHUMB_TEXT) {
    if (mode & (FICHUMB_READ | FICHUMB_PLUS)) {
      Lee_BOM();
      // No mark found: Lee_Todo_Str will read the text as Windows-1252.
      if (codepageDetectado == -1) codepageDetectado = 1;
    }
    const bool writes = (mode & (FICHUMB_WRITE | FICHUMB_TEMP | FICHUMB_APPEND | FICHUMB_PLUS)) != 0;
    // Only an empty file gets a mark, so appending to existing text never puts one in the middle.
    if (writes && !(mode & FICHUMB_NO_BOM) && !ventanaMiembro && FileSize64() == 0) Escribe_BOM(CODEPAGE_DEFAULT_ZARN);
  }
  if ((mode & FICHUMB_HEADER) && (mode & FICHUMB_READ)) {
    // One int in the file's own form: a token in text mode, 4 bytes in binary. If it cannot be
    // read, valorCabecera is 0 and falloOperador is set, but the open still succeeds.
    int value = 0;
    *this >> value;
    valorCabecera = value;
  }
  return true;
}

// Without a pending safe save, commit has no effect and the result is that of the back end's
// close. With one, true means that the temporary was renamed over the file, or was discarded as
// asked. Calling it with nothing open is harmless and returns true.
bool TFicheroUMB::CierraEx(bool commit, DString* error) {
  // While the back end still exists, since dropping the cache moves it to the cached position.
  SetCache(false);
  memoriaDatos = nullptr;
  memoriaTamano = 0;
  memoriaPosicion = nullptr;
  if (miembroHandler) {
    // Cleared before the call, so that a close made from inside CloseMember does not notify the
    // handler a second time.
    miembroHandler = false;
    if (g_containerHandler) g_containerHandler->CloseMember(nomFitx);
  }
  bool result = true;
  if (ptrFitx) {
    // The temporary that is to replace the file is on the storage device before the rename: a
    // power cut after it must not leave the new name over data that never reached the disk.
    if (safeSavePending && commit && !falloEscritura && !ptrFitx->Sincroniza()) {
      // Marks the save as failed, which sends it to the branch below that deletes the temporary.
      // EIO stands in when the system left no error number.
      falloErrno = errno ? errno : EIO;
      falloEscritura = true;
    }
    result = ptrFitx->Cierra();
    delete ptrFitx;
    ptrFitx = nullptr;
  }
  ventanaMiembro = false;
  miembroInicio = 0;
  miembroLongitud = 0;
  if (!safeSavePending) return result;

  // Cleared first, so that the destructor's own CierraEx does not repeat the rename.
  safeSavePending = false;
  const TStringNomFitx temp(nomTemporal);
  if (!TFitxUtils::Existe_Archivo_Disco(temp)) {
    if (error) *error = "Error TFicheroUMB close 1";
    return false;
  }
  if (!commit) {
    TFitxUtils::Delete_File(temp);
    return true;
  }
  // A write that failed left the temporary incomplete: it must not replace the file, and it
  // holds nothing worth keeping.
  if (falloEscritura) {
    TFitxUtils::Delete_File(temp);
    if (error) {
      *error = "Error TFicheroUMB close 2.";
      *error << " err=" << (falloErrno ? falloErrno : EIO) << " ex=" << (TFitxUtils::Existe_Archivo_Disco(nomFitx) ? 2 : 0)
             << " file=" << nomFitx << " (a write failed)";
    }
    return false;
  }
  // The temporary replaces the file in one rename; the old file stays until then, and stays
  // for good (with the temporary beside it) when the temporary could not be completed or the
  // backup could not be written.
  const bool oldExists = TFitxUtils::Existe_Archivo_Disco(nomFitx);
  int err = result ? 0 : EIO;
  bool ok = result;
  if (ok && oldExists && (modo & (FICHUMB_BAK_EXT | FICHUMB_BAK_NAME))) {
    // Keeps an old error number from being reported as the reason for a failed backup.
    errno = 0;
    // When both backup flags are set, the form with the appended extension is the one written
    // here.
    ok = Copia_BAK(nomFitx, (modo & FICHUMB_BAK_NAME) != 0);
    if (!ok) err = errno ? errno : EIO;
  }
  if (ok) {
    // Renaming over an existing file is atomic on POSIX systems: other programs see the old file
    // or the complete new one, never a mixture.
    const DString from = Path_Sistema(temp);
    const DString to = Path_Sistema(nomFitx);
    ok = std::rename(from.c_str(), to.c_str()) == 0;
    if (!ok) err = errno;
    // The rename itself is on the device once the folder is.
    if (ok) SyncFolderOf(to.c_str());
  }
  if (ok) return true;
  // Tells the reader of the message what became of the old file: 0 there was none, 2 it is still
  // there, 1 it was there before and is gone.
  const int ex = !oldExists ? 0 : TFitxUtils::Existe_Archivo_Disco(nomFitx) ? 2 : 1;
  if (error) {
    *error = "Error TFicheroUMB close 2.";
    *error << " err=" << err << " ex=" << ex << " file=" << nomFitx;
  }
  return false;
}

// With appendExtension "a.txt" is copied to "a.txt.BAK"; otherwise the extension itself is
// changed. The copy's error text is dropped, so callers learn only whether it worked.
bool TFicheroUMB::Copia_BAK(const TStringNomFitx& name, bool appendExtension) {
  TStringNomFitx bak(name);
  if (appendExtension)
    bak << ".BAK";
  else
    bak.Cambia_Ext("BAK");
  DString error;
  return TFitxUtils::Copy_File(name, bak, error, true, nullptr);
}

// ---- Reads, writes, positions and the cache ------------------------------------------------

bool TFicheroUMB::LeeDirecto(void* buffer, int64_t count) {
  if (!ptrFitx || count < 0) return false;
  if (count == 0) return true;
  char* out = static_cast<char*>(buffer);
  // Skipped with a cache or a member window, since positions then come from cachePos or count from
  // miembroInicio.
  if (memoriaDatos && !cacheBuf && !ventanaMiembro) {
    // Bytes in memory: what is left moves, as the back end's own read would move it.
    int64_t avail = memoriaTamano - *memoriaPosicion;
    if (avail < 0) avail = 0;
    const int64_t n = count < avail ? count : avail;
    if (n > 0) std::memcpy(out, memoriaDatos + *memoriaPosicion, static_cast<size_t>(n));
    *memoriaPosicion += n;
    return n == count;
  }
  if (cacheBuf) {
    if (count <= cacheVentana) {
      // A request that does not lie wholly in the window reloads it from cachePos. With a window
      // of 0 to 65536, a total of 100000 and cachePos 65530, reading 10 bytes loads 65530 to
      // 100000 and copies from its start. Only the end of the data can then cut the read short.
      if (cachePos < cacheIni || cachePos + count > cacheFin) {
        if (!Carga_Cache()) return false;
      }
      int64_t avail = cacheFin - cachePos;
      if (avail < 0) avail = 0;
      const int64_t n = count < avail ? count : avail;
      if (n > 0) std::memcpy(out, cacheBuf + (cachePos - cacheIni), static_cast<size_t>(n));
      cachePos += n;
      return n == count;
    }
    // Larger than the window: straight from the back end.
    int64_t avail = cacheTotal - cachePos;
    if (avail < 0) avail = 0;
    const int64_t n = count < avail ? count : avail;
    if (!ptrFitx->Posicionate64(cachePos + miembroInicio)) return false;
    if (n > 0 && !ptrFitx->Lee(out, n)) {
      // The failed read may have moved the back end partway, so the cached position is taken from
      // it again. The cached bytes themselves remain valid.
      cachePos = ptrFitx->PosActual64() - miembroInicio;
      return false;
    }
    cachePos += n;
    return n == count;
  }
  int64_t n = count;
  // Stops at the end of the member so that a read never runs into what follows in the container.
  // With length 100 and position 90, a request for 20 bytes reads 10 and returns false.
  if (ventanaMiembro) {
    int64_t avail = miembroLongitud - PosActual64();
    if (avail < 0) avail = 0;
    if (n > avail) n = avail;
  }
  if (n > 0 && !ptrFitx->Lee(out, n)) return false;
  return n == count;
}

bool TFicheroUMB::EscribeDirecto(const void* buffer, int64_t count) {
  // Members and cached files are read-only views.
  if (!ptrFitx) return false;
  // A refused write makes no system call, so an older error number must not be recorded as its
  // cause; CierraEx reports the remaining 0 as EIO.
  errno = 0;
  bool ok = count >= 0 && !cacheBuf && !ventanaMiembro;
  if (ok && count > 0) ok = ptrFitx->Escribe(buffer, count);
  if (ok) return true;
  // Remembered until the close: a safe save must not commit a file with a hole in it.
  if (!falloEscritura) falloErrno = errno;
  falloEscritura = true;
  return false;
}

// With a monitor the read goes in chunks, and cancel is looked at before each one. A cancelled or
// failed read leaves the chunks already read in buffer and the position behind them.
bool TFicheroUMB::Lee(void* buffer, int64_t count, TMonitorProc* monitor, int chunk) {
  if (!monitor) return LeeDirecto(buffer, count);
  if (count < 0) return false;
  if (chunk < 1) chunk = 32000;
  monitor->done = 0;
  // The monitor's counters are 32-bit, so larger amounts stop at INT32_MAX.
  monitor->total = static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count);
  char* p = static_cast<char*>(buffer);
  for (int64_t off = 0; off < count;) {
    if (monitor->cancel) return false;
    const int64_t n = count - off < chunk ? count - off : chunk;
    if (!LeeDirecto(p + off, n)) return false;
    off += n;
    monitor->done = static_cast<int32_t>(off > INT32_MAX ? INT32_MAX : off);
  }
  return true;
}

// Chunked like Lee. Cancelling is not a write failure and leaves falloEscritura clear, so the
// caller must end a cancelled safe save with CierraEx(false), or the partial temporary replaces
// the file.
bool TFicheroUMB::Escribe(const void* buffer, int64_t count, TMonitorProc* monitor, int chunk) {
  if (!monitor) return EscribeDirecto(buffer, count);
  if (count < 0) return false;
  if (chunk < 1) chunk = 32000;
  monitor->done = 0;
  monitor->total = static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count);
  const char* p = static_cast<const char*>(buffer);
  for (int64_t off = 0; off < count;) {
    if (monitor->cancel) return false;
    const int64_t n = count - off < chunk ? count - off : chunk;
    if (!EscribeDirecto(p + off, n)) return false;
    off += n;
    monitor->done = static_cast<int32_t>(off > INT32_MAX ? INT32_MAX : off);
  }
  return true;
}

// Returns 0 for a NUL byte as well as for a failed read; Fin_Fichero helps to tell them apart.
char TFicheroUMB::Lee_Caracter() {
  char c = 0;
  if (!LeeDirecto(&c, 1)) return 0;
  return c;
}

bool TFicheroUMB::Posicionate(int pos) { return Posicionate64(pos); }

bool TFicheroUMB::Posicionate64(int64_t pos) {
  if (!ptrFitx || pos < 0) return false;
  if (cacheBuf) {
    cachePos = pos;
    // Inside the window only the number changes and the back end is not touched. The window's end
    // is accepted too: the next read reloads from there.
    if (pos >= cacheIni && pos <= cacheFin) return true;
    return Carga_Cache();
  }
  return ptrFitx->Posicionate64(pos + miembroInicio);
}

// Cut to 32 bits; files beyond 2 GB need PosActual64.
int TFicheroUMB::PosActual() { return static_cast<int>(PosActual64()); }

int64_t TFicheroUMB::PosActual64() {
  if (!ptrFitx) return -1;
  if (cacheBuf) return cachePos;
  return ptrFitx->PosActual64() - miembroInicio;
}

int64_t TFicheroUMB::FileSize64() {
  if (ventanaMiembro) return miembroLongitud;
  return ptrFitx ? ptrFitx->FileSize64() : -1;
}

// Gives 0 when the size is unknown and only the low 32 bits of larger sizes: 4 GiB + 1 comes back
// as 1.
uint32_t TFicheroUMB::FileSize() {
  const int64_t size = FileSize64();
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

bool TFicheroUMB::Fin_Fichero() {
  if (!ptrFitx) return true;
  if (ventanaMiembro) return PosActual64() >= miembroLongitud;
  // A failed window load counts as the end, so that a loop reading until the end stops on a
  // damaged file.
  if (cacheBuf) return cacheFallo || cachePos >= cacheFileSize;
  return ptrFitx->Fin_Fichero();
}

// Switching on is only an attempt: with an unknown size, a window too large or no memory, the
// object stays uncached and reads work as before.
void TFicheroUMB::SetCache(bool on) {
  if (!on) {
    if (cacheBuf) {
      std::free(cacheBuf);
      cacheBuf = nullptr;
      // Uncached reads go on from where the cached ones stopped.
      if (ptrFitx) ptrFitx->Posicionate64(cachePos + miembroInicio);
    }
    return;
  }
  if (cacheBuf || !ptrFitx) return;
  // Read before cacheBuf is set, because PosActual64 answers with cachePos from then on.
  const int64_t position = PosActual64();
  const int64_t total = ventanaMiembro ? miembroLongitud : ptrFitx->FileSize64();
  if (total < 0) return;
  int64_t window = 65536;
  // Small files are held whole, and so are those whose back end does not allow a partial cache.
  if (total < window || !ptrFitx->PermiteCacheParcial()) window = total;
  if (window > INT32_MAX) return;  // a whole-file window that large is not worth holding
  // An empty file still asks for 1 byte, as malloc(0) may return null and would look like a lack
  // of memory.
  cacheBuf = static_cast<char*>(std::malloc(static_cast<size_t>(window > 0 ? window : 1)));
  if (!cacheBuf) return;
  cacheTotal = total;
  cacheFileSize = total;
  cacheVentana = static_cast<int32_t>(window);
  cachePos = position < 0 ? 0 : position;
  cacheIni = cacheFin = 0;
  cacheFallo = false;
  // The result is not needed here: a failure stays in cacheFallo, and the next read tries to load
  // again.
  Carga_Cache();
}

// Loads up to cacheVentana bytes starting at cachePos, keeping the rule that cacheBuf holds bytes
// cacheIni up to, not including, cacheFin.
bool TFicheroUMB::Carga_Cache() {
  if (!cacheBuf || !ptrFitx) return false;
  int64_t start = cachePos;
  // At or past the end the last window is loaded, so that stepping back finds its bytes. With a
  // total of 100000 and a window of 65536 that is 34464 to 100000.
  if (start >= cacheTotal) {
    start = cacheTotal - cacheVentana;
    if (start < 0) start = 0;
  }
  int64_t end = start + cacheVentana;
  if (end > cacheTotal) end = cacheTotal;
  // The window is made empty before reading, so a failed load cannot leave a range that claims
  // half-overwritten bytes.
  cacheIni = cacheFin = start;
  if (end > start &&
      (!ptrFitx->Posicionate64(start + miembroInicio) || !ptrFitx->Lee(cacheBuf, end - start))) {
    cacheFallo = true;
    return false;
  }
  cacheFin = end;
  cacheFallo = false;
  return true;
}

// ---- Byte-order marks and whole texts ------------------------------------------------------

bool TFicheroUMB::Lee_BOM() {
  if (codepageDetectado != -1) return false;
  unsigned char b[3] = {0, 0, 0};
  if (!LeeDirecto(b, 1)) {
    Posicionate64(0);
    return false;
  }
  if (b[0] == 0xFF || b[0] == 0xFE) {
    if (LeeDirecto(b + 1, 1) && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
      // FF FE means UTF-16 with the low byte first (1200), FE FF with the high byte first (1201).
      codepageDetectado = b[0] == 0xFF ? 1200 : 1201;
      return true;
    }
    Posicionate64(0);
    codepageDetectado = 0;
    return false;
  }
  if (b[0] == 0xEF) {
    if (LeeDirecto(b + 1, 2) && b[1] == 0xBB && b[2] == 0xBF) {
      codepageDetectado = 65001;
      return true;
    }
    Posicionate64(0);
    codepageDetectado = 0;
    return false;
  }
  // Leaves codepageDetectado at -1; AcabaApertura turns that into 1.
  Posicionate64(0);
  return false;
}

bool TFicheroUMB::Escribe_BOM(int codePage) {
  if (codePage != 65001 || PosActual64() != 0) return false;
  static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
  return EscribeDirecto(kMark, 3);
}

// Reads from the current position to the end and leaves UTF-8 in text. The return value is the
// number of bytes taken from the file, not the length of the text; 0 stands for an empty rest, one
// too large, or a failed read.
int TFicheroUMB::Lee_Todo_Str(DString& text) {
  text = "";
  if (!ptrFitx) return 0;
  const int64_t size = FileSize64() - PosActual64();
  // A DString holds at most INT32_MAX bytes; UTF-16 grows by half again when converted.
  if (size <= 0 || size > INT32_MAX / 2 - 8) return 0;
  const int n = static_cast<int>(size);

  if (codepageDetectado == 1200 || codepageDetectado == 1201) {
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    if (!LeeDirecto(bytes.data(), n)) return 0;
    const int units = n / 2;  // an odd last byte is no character
    std::vector<char16_t> wide(static_cast<size_t>(units) + 1);
    const bool little = codepageDetectado == 1200;
    for (int i = 0; i < units; i++) {
      // The bytes 41 00 in 1200 and 00 41 in 1201 both give the unit 0x0041.
      const unsigned lo = bytes[static_cast<size_t>(2 * i + (little ? 0 : 1))];
      const unsigned hi = bytes[static_cast<size_t>(2 * i + (little ? 1 : 0))];
      wide[static_cast<size_t>(i)] = static_cast<char16_t>(lo | (hi << 8));
    }
    wide[static_cast<size_t>(units)] = 0;
    const int room = 3 * units + 4;  // a UTF-16 unit never needs more than 3 UTF-8 bytes
    char* p = text.Reserva(room, false);
    if (!p) return 0;
    p[0] = 0;
    const int written = WideToUtf8(wide.data(), units, p, room);
    // Puts the NUL inside the block whatever the conversion returned. The NUL stored at p[0]
    // beforehand keeps the text empty if nothing was written.
    p[written >= 0 && written < room ? written : room - 1] = 0;
    text.SetCodepage(CODEPAGE_DEFAULT_ZARN);
    return n;
  }

  char* p = text.Reserva(n + 3, false);
  if (!p) return 0;
  if (!LeeDirecto(p, n)) {
    text = "";
    return 0;
  }
  p[n] = p[n + 1] = p[n + 2] = 0;
  // A file opened without FICHUMB_TEXT still has -1 here and is taken as UTF-8 without conversion.
  if (codepageDetectado >= 0 && codepageDetectado != CODEPAGE_DEFAULT_ZARN) {
    // No mark or a broken one: the system ANSI code page, Windows-1252.
    const int from = codepageDetectado <= 1 ? 1252 : codepageDetectado;
    // The direct converter is tried first; when it declines, text is unchanged and the general
    // conversion takes over.
    if (from != 1252 || !Ansi1252ToUtf8(text)) {
      text.SetCodepage(from);
      text.ConvertCodepage(CODEPAGE_DEFAULT_ZARN);
    }
  } else {
    text.SetCodepage(CODEPAGE_DEFAULT_ZARN);
  }
  return n;
}

// ---- Text tokens ---------------------------------------------------------------------------

bool TFicheroUMB::EsTextoLectura() const {
  return ptrFitx && (modo & FICHUMB_TEXT) && (modo & (FICHUMB_READ | FICHUMB_PLUS));
}

// Skips leading separators and then consumes the single one that ends the token, so from "12  34"
// two calls give "12" and "34". NUL, CR and LF separate whatever separadores says. A token cut off
// by the end of the file still counts; false means that there was none.
bool TFicheroUMB::LeeToken(DString& token) {
  token = "";
  const char* seps = separadores.c_str();
  auto isSep = [seps](char c) { return c == 0 || c == '\r' || c == '\n' || std::strchr(seps, c) != nullptr; };
  char c = 0;
  do {
    if (!LeeDirecto(&c, 1)) return false;
  } while (isSep(c));
  token << c;
  while (LeeDirecto(&c, 1) && !isSep(c)) token << c;
  return true;
}

// Throws a C string unless the file is open for reading text. A missing token shows only as an
// empty string, without setting falloOperador.
void TFicheroUMB::get_dato_texto(DString& token) {
  if (!EsTextoLectura()) throw "Error en get_dato_texto";
  LeeToken(token);
}

// ---- Copies and progress -------------------------------------------------------------------

bool TFicheroUMB::Copia_Datos(TFicheroUMB& target, int64_t count, TMonitorProc* monitor, bool bigChunks) {
  if (!ptrFitx || !target.ptrFitx || count < 0) return false;
  const int64_t chunk = bigChunks ? 524288 : 4096;
  std::vector<char> buffer(static_cast<size_t>(count < chunk ? (count > 0 ? count : 1) : chunk));
  // Counts beyond 32 bits are reported in KB.
  const bool inKB = count > INT32_MAX;
  if (monitor) {
    monitor->done = 0;
    // 5 GiB, for example, is reported as 5242880 KB, which fits the 32-bit counter.
    monitor->total = static_cast<int32_t>(inKB ? count / 1024 : count);
  }
  for (int64_t done = 0; done < count;) {
    if (monitor && monitor->cancel) return false;
    const int64_t n = count - done < chunk ? count - done : chunk;
    if (!LeeDirecto(buffer.data(), n) || !target.EscribeDirecto(buffer.data(), n)) return false;
    done += n;
    if (monitor) {
      monitor->done = static_cast<int32_t>(inKB ? done / 1024 : done);
      DString text;
      // The text reaches the user through monitor->text; the local string only satisfies the
      // parameter.
      Formatea_Progreso_Bytes(monitor, "%s %s / %s %s ", text, inKB);
    }
  }
  return true;
}

namespace {

// Brings a count down to a readable unit, starting from bytes or, with countsInKB, from KB. The
// limits are strict: 1048576 bytes still show as 1024.00 (KB), and 5242880 counted in KB becomes
// 5.00 (GB).
double ProgressUnit(double v, bool countsInKB, const char*& unit) {
  if (!countsInKB) {
    if (v > 1073741824.0) {
      unit = " (GB)";
      return v / 1073741824.0;
    }
    if (v > 1048576.0) {
      unit = " (MB)";
      return v / 1048576.0;
    }
    unit = " (KB)";
    return v / 1024.0;
  }
  if (v > 1073741824.0) {
    unit = " (TB)";
    return v / 1073741824.0;
  }
  if (v > 1048576.0) {
    unit = " (GB)";
    return v / 1048576.0;
  }
  if (v > 1024.0) {
    unit = " (MB)";
    return v / 1024.0;
  }
  unit = " (KB)";
  return v;
}

}  // namespace

// A format given by the caller must take four strings in this order: amount done, its unit, total,
// its unit. With done 1536 and total 3145728 the values are 1.50 in KB and 3.00 in MB. The result
// goes to out and to monitor->text; a null monitor just empties out.
void Formatea_Progreso_Bytes(TMonitorProc* monitor, const char* format, DString& out, bool countsInKB) {
  out = "";
  if (!monitor) return;
  if (monitor->total < 2) {
    out.Dsprintf("%d Kb ", static_cast<int>(monitor->done));
  } else {
    const char* doneUnit = "";
    const char* totalUnit = "";
    const double doneValue = ProgressUnit(monitor->done, countsInKB, doneUnit);
    const double totalValue = ProgressUnit(monitor->total, countsInKB, totalUnit);
    DString doneText, totalText;
    doneText.Dsprintf("%.2f", doneValue);
    totalText.Dsprintf("%.2f", totalValue);
    out.Dsprintf(format ? format : "%s %s / %s %s ", doneText.c_str(), doneUnit, totalText.c_str(), totalUnit);
  }
  monitor->text = out;
}

void Actualiza_Progreso_Bytes(TMonitorProc* monitor) {
  DString text;
  Formatea_Progreso_Bytes(monitor, "%s %s / %s %s ", text, false);
}

// ---- Typed operators -----------------------------------------------------------------------

namespace {

// Stores the low n bytes, lowest first, whatever the byte order of the machine, so binary files
// can be exchanged: 0x01020304 becomes 04 03 02 01. GetLE is the inverse; n is at most 8.
void PutLE(unsigned char* b, uint64_t v, int n) {
  for (int i = 0; i < n; i++) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint64_t GetLE(const unsigned char* b, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v |= static_cast<uint64_t>(b[i]) << (8 * i);
  return v;
}

}  // namespace

// falloOperador stays set until the next open, so a caller can run a series of >> and check once
// at the end.
bool TFicheroUMB::LeeBytesTipoLento(void* buffer, int count) {
  if (LeeDirecto(buffer, count)) return true;
  falloOperador = true;
  return false;
}

// The separator after each number lets LeeToken find where it ends.
bool TFicheroUMB::EscribeNumeroTexto(const char* text) {
  DString t(text);
  t << separadorTexto;
  if (EscribeDirecto(t.c_str(), t.Strlen())) return true;
  falloOperador = true;
  return false;
}

// The do/while makes the macro a single statement, so it can stand in an unbraced else. The buffer
// limits it to 8 bytes.
#define FICHUMB_WRITE_LE(value, bytes)                         \
  do {                                                         \
    unsigned char b_[8];                                       \
    PutLE(b_, static_cast<uint64_t>(value), bytes);            \
    if (!EscribeDirecto(b_, bytes)) falloOperador = true;      \
  } while (0)

TFicheroUMB& TFicheroUMB::operator<<(bool value) {
  if (modo & FICHUMB_TEXT)
    EscribeNumeroTexto(value ? "1" : "0");
  else
    FICHUMB_WRITE_LE(value ? 1u : 0u, 1);
  return *this;
}

// Binary form is a 4-byte length and the bytes without a NUL: "abc" is stored as 03 00 00 00 61 62
// 63, and null as a length of 0. Text form is the bare characters without a separator, so the
// caller has to write one if the text is to be read back as a token.
TFicheroUMB& TFicheroUMB::operator<<(const char* text) {
  if (!text) text = "";
  const size_t len = std::strlen(text);
  if (!(modo & FICHUMB_TEXT)) {
    // operator>> reads the length as a signed 32-bit number, so a longer text is refused before
    // anything is written.
    if (len > INT32_MAX) {
      falloOperador = true;
      return *this;
    }
    FICHUMB_WRITE_LE(static_cast<uint32_t>(len), 4);
  }
  if (!EscribeDirecto(text, static_cast<int64_t>(len))) falloOperador = true;
  return *this;
}

// One raw byte in both modes and no separator, as LeeTipo(char&) expects it. An unsigned char, by
// contrast, is written as a number in text mode.
TFicheroUMB& TFicheroUMB::operator<<(char value) {
  if (!EscribeDirecto(&value, 1)) falloOperador = true;
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(float value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    // Nine significant digits are enough to get the same float back; a double needs the 17 used
    // below.
    t.Dsprintf("%.9g", static_cast<double>(value));
    EscribeNumeroTexto(t);
  } else {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    FICHUMB_WRITE_LE(bits, 4);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(double value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    t.Dsprintf("%.17g", value);
    EscribeNumeroTexto(t);
  } else {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    FICHUMB_WRITE_LE(bits, 8);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(int value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    t.Dsprintf("%d", value);
    EscribeNumeroTexto(t);
  } else {
    FICHUMB_WRITE_LE(static_cast<uint32_t>(value), 4);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(short value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    t.Dsprintf("%d", static_cast<int>(value));
    EscribeNumeroTexto(t);
  } else {
    FICHUMB_WRITE_LE(static_cast<uint16_t>(value), 2);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(unsigned char value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    t.Dsprintf("%u", static_cast<unsigned>(value));
    EscribeNumeroTexto(t);
  } else {
    FICHUMB_WRITE_LE(value, 1);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(unsigned int value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    t.Dsprintf("%u", value);
    EscribeNumeroTexto(t);
  } else {
    FICHUMB_WRITE_LE(value, 4);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator<<(int64_t value) {
  if (modo & FICHUMB_TEXT) {
    DString t;
    t.Dsprintf("%lld", static_cast<long long>(value));
    EscribeNumeroTexto(t);
  } else {
    FICHUMB_WRITE_LE(value, 8);
  }
  return *this;
}

#undef FICHUMB_WRITE_LE

// Text-mode reads take one token; a missing token is a failed read giving 0.
#define FICHUMB_READ_TOKEN(token)                \
  DString token;                                 \
  if (!LeeToken(token)) falloOperador = true

TFicheroUMB& TFicheroUMB::LeeTipo(bool& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    value = t.atoi() != 0;
    return *this;
  }
  unsigned char b = 0;
  LeeBytesTipo(&b, 1);
  value = b != 0;
  return *this;
}

TFicheroUMB& TFicheroUMB::LeeTipo(char& value) {
  value = 0;
  LeeBytesTipo(&value, 1);
  return *this;
}

// In text mode reads one token; in binary, the length and bytes that operator<< writes. A failure
// leaves value empty and falloOperador set.
TFicheroUMB& TFicheroUMB::operator>>(DString& value) {
  if (modo & FICHUMB_TEXT) {
    if (!LeeToken(value)) falloOperador = true;
    return *this;
  }
  if (!value.IsEmpty()) value = "";  // most stored texts are empty: no work for those
  unsigned char b[4];
  if (!LeeBytesTipo(b, 4)) return *this;
  const int32_t len = static_cast<int32_t>(GetLE(b, 4));
  // A length that the rest of the file cannot hold is a broken file, not a request for memory.
  const int64_t left = memoriaDatos && !cacheBuf && !ventanaMiembro ? memoriaTamano - *memoriaPosicion
                                                                    : FileSize64() - PosActual64();
  if (len < 0 || len > left || len > INT32_MAX - 1) {
    falloOperador = true;
    return *this;
  }
  if (len == 0) return *this;
  // One byte more than the length, for the NUL that is not stored in the file.
  char* p = value.Reserva(len + 1, false);
  if (!p || !LeeBytesTipo(p, len)) {
    value = "";
    falloOperador = true;
    return *this;
  }
  p[len] = 0;
  return *this;
}

TFicheroUMB& TFicheroUMB::LeeTipo(float& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    // Only '.' is taken as the decimal separator, whatever the user's language.
    value = static_cast<float>(t.atof(false));
    return *this;
  }
  unsigned char b[4];
  value = 0;
  if (LeeBytesTipo(b, 4)) {
    const uint32_t bits = static_cast<uint32_t>(GetLE(b, 4));
    std::memcpy(&value, &bits, 4);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::operator>>(double& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    value = t.atof(false);
    return *this;
  }
  unsigned char b[8];
  value = 0;
  if (LeeBytesTipo(b, 8)) {
    const uint64_t bits = GetLE(b, 8);
    std::memcpy(&value, &bits, 8);
  }
  return *this;
}

TFicheroUMB& TFicheroUMB::LeeTipo(int& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    // atoi of the string class also accepts "0x" numbers; an empty token gives 0.
    value = t.atoi();
    return *this;
  }
  unsigned char b[4];
  value = LeeBytesTipo(b, 4) ? static_cast<int32_t>(static_cast<uint32_t>(GetLE(b, 4))) : 0;
  return *this;
}

TFicheroUMB& TFicheroUMB::LeeTipo(short& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    // Parsed in 64 bits and then cut to the type, so a number out of range wraps: "70000" gives
    // 70000 - 65536 = 4464.
    value = static_cast<short>(ParseInteger(t.c_str()));
    return *this;
  }
  unsigned char b[2];
  value = LeeBytesTipo(b, 2) ? static_cast<short>(static_cast<uint16_t>(GetLE(b, 2))) : 0;
  return *this;
}

TFicheroUMB& TFicheroUMB::LeeTipo(unsigned char& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    value = static_cast<unsigned char>(ParseInteger(t.c_str()));
    return *this;
  }
  value = 0;
  LeeBytesTipo(&value, 1);
  return *this;
}

TFicheroUMB& TFicheroUMB::LeeTipo(unsigned int& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    // The 64-bit parser covers the upper half of the range, such as 4294967295, which does not fit
    // an int.
    value = static_cast<unsigned int>(ParseInteger(t.c_str()));
    return *this;
  }
  unsigned char b[4];
  value = LeeBytesTipo(b, 4) ? static_cast<uint32_t>(GetLE(b, 4)) : 0;
  return *this;
}

TFicheroUMB& TFicheroUMB::operator>>(int64_t& value) {
  if (modo & FICHUMB_TEXT) {
    FICHUMB_READ_TOKEN(t);
    value = ParseInteger(t.c_str());
    return *this;
  }
  unsigned char b[8];
  value = LeeBytesTipo(b, 8) ? static_cast<int64_t>(GetLE(b, 8)) : 0;
  return *this;
}

#undef FICHUMB_READ_TOKEN

// The size is checked against maxBytes before memory is taken. An empty file gives true with no
// bytes, so only the return value tells it from a failure, which also leaves bytes empty.
bool ReadWholeFile(const TStringNomFitx& path, std::vector<uint8_t>& bytes, int64_t maxBytes) {
  bytes.clear();
  TFicheroUMB file;
  if (!file.Abre(path, FICHUMB_READ | FICHUMB_BINARY)) return false;
  const int64_t size = file.FileSize64();
  if (size < 0 || size > maxBytes) return false;
  bytes.resize(static_cast<size_t>(size));
  if (size == 0 || file.Lee(bytes.data(), size)) return true;
  bytes.clear();
  return false;
}

// True means that the file could be opened; a text that could not be read comes back empty. When
// the open fails, text keeps its old content. The result is UTF-8 without the mark, which Abre has
// already passed over.
bool ReadWholeText(const TStringNomFitx& path, DString& text) {
  TFicheroUMB file;
  if (!file.Abre(path, FICHUMB_READ | FICHUMB_TEXT)) return false;
  text = "";
  file.Lee_Todo_Str(text);
  file.CierraEx(false);
  return true;
}
