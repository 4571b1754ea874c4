/*
 * Loads and saves bitmaps, choosing the codec by file extension alone and never by the contents.
 * PNG, JPEG, BMP and CBMP are read into memory through the file object and passed to bitmapcodecs,
 * and saving encodes in memory before the file is opened. SVG is read only, through a plug-in
 * loaded on first use that works from a path on disk, so an SVG in an archive or in memory takes a
 * detour through a temporary file. The plug-in state is shared by the process and guarded by one
 * mutex, held for a whole SVG read. Size queries follow the same routes but stop at the header.
 */
#include "DibIGformat.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "BitmapCodecs.h"
#include "FicheroUMB.h"
#include "ZarnPlugIn.h"

namespace {

enum class Formato { Desconocido, Png, Jpeg, Bmp, Cbmp, Svg };

// The extension is appended to a dummy name, "x.", so that es_extension does the comparing, as it
// would for a real file name. A null extension counts as empty and gives Desconocido.
Formato FormatoDeExtension(const char* ext) {
  TStringNomFitx probe("x.");
  probe << (ext ? ext : "");
  if (probe.es_extension("png")) return Formato::Png;
  if (probe.es_extension("jpg") || probe.es_extension("jpeg")) return Formato::Jpeg;
  if (probe.es_extension("bmp")) return Formato::Bmp;
  if (probe.es_extension("cbmp")) return Formato::Cbmp;
  if (probe.es_extension("svg")) return Formato::Svg;
  return Formato::Desconocido;
}

void ErrorExtension(DString* error, const char* ext) {
  if (error) {
    *error = "Unknown bitmap file extension: ";
    *error << (ext ? ext : "");
  }
}

// Largest bitmap file read into memory.
constexpr int64_t kMaxFileBytes = DIBIG_MAX_BYTES;

// Reads the whole file (or, with limit above 0, at most limit bytes of its start) through the
// file object, so that archive members read like files.
bool LeeFichero(const TStringNomFitx& file, std::vector<uint8_t>& data, int64_t limit, DString* error,
                TMonitorProc* monitor) {
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, error, monitor)) {
    // The general message is written only when Abre left error empty, so a more precise reason is
    // not overwritten.
    if (error && error->IsEmpty()) Error_Abre_Fichero(error, false, file.c_str(), "");
    return false;
  }
  int64_t size = f.FileSize64();
  // Tested before the buffer is sized, so an oversized file costs no memory. The whole file size
  // counts even when limit is given: a 600 MiB PNG is refused although only its first 4096 bytes
  // were wanted.
  if (size < 0 || size > kMaxFileBytes) {
    if (error) error->Dsprintf("Bitmap file too large: %s", file.c_str());
    f.CierraEx(false);
    return false;
  }
  // With limit 4096 a 10000-byte file yields 4096 bytes and a 100-byte file all 100; limit 0 reads
  // everything.
  if (limit > 0 && size > limit) size = limit;
  data.resize(static_cast<size_t>(size));
  // An empty file counts as read and leaves data empty; LeeMemoria is what rejects it.
  bool ok = size == 0 || f.Lee(data.data(), size, monitor);
  f.CierraEx(false);
  if (!ok) {
    if (error) error->Dsprintf("Error reading bitmap file %s", file.c_str());
    return false;
  }
  return true;
}

// Context handed through HeaderJpegStream to LeeTrozoJpeg: the open file, not owned, and the bytes
// not yet delivered.
struct LectorJpeg {
  TFicheroUMB* file;
  int64_t remaining;
};

// Delivers the next chunk, cut to what is left: with 1000 bytes remaining and a capacity of 4096
// it reads 1000, and the following call returns 0. A failed read also returns 0, so the caller
// sees it as the end of the data.
size_t LeeTrozoJpeg(void* context, uint8_t* buffer, size_t capacity) {
  LectorJpeg* r = static_cast<LectorJpeg*>(context);
  int64_t n = std::min<int64_t>(r->remaining, static_cast<int64_t>(capacity));
  if (n <= 0 || !r->file->Lee(buffer, n)) return 0;
  r->remaining -= n;
  return static_cast<size_t>(n);
}

// The JPEG header through the file object, with the same size limit as the full read.
bool LeeCabeceraJpeg(const TStringNomFitx& file, bitmapcodecs::Cabecera& header, DString* error) {
  TFicheroUMB f;
  if (!f.Abre(file, FICHUMB_READ | FICHUMB_BINARY, error)) {
    if (error && error->IsEmpty()) Error_Abre_Fichero(error, false, file.c_str(), "");
    return false;
  }
  int64_t size = f.FileSize64();
  if (size < 0 || size > kMaxFileBytes) {
    if (error) error->Dsprintf("Bitmap file too large: %s", file.c_str());
    f.CierraEx(false);
    return false;
  }
  if (size == 0) {
    if (error) *error = "Empty bitmap file";
    f.CierraEx(false);
    return false;
  }
  // The reader points at the local f, so the file has to stay open until HeaderJpegStream has
  // returned.
  LectorJpeg reader{&f, size};
  bool ok = bitmapcodecs::HeaderJpegStream(LeeTrozoJpeg, &reader, static_cast<uint64_t>(size), header, error);
  f.CierraEx(false);
  return ok;
}

// ---- the SVG plug-in, loaded once per folder and kept for the life of the process ----

struct SvgPlugIn {
  // Null until a load succeeds; CargaSvg takes a non-null value to mean that the three raster
  // pointers below are set.
  void* module = nullptr;
  DString folder;  // the folder it was loaded from
  // Optional: a module without this function is accepted, and the pointer stays null.
  PFN_ZarnPlugIn_Init init = nullptr;
  PFN_ZarnPlugIn_Abre_Raster abre = nullptr;
  PFN_ZarnPlugIn_Abre_Zona zona = nullptr;
  PFN_ZarnPlugIn_Cierra_Raster cierra = nullptr;
};

// Guards gSvg and gPlugInFolder. LeeSvgFichero holds it through the whole render, so calls into
// the plug-in run one at a time.
std::mutex gSvgMutex;
SvgPlugIn gSvg;
DString gPlugInFolder;  // empty: the program's folder

// Reads gPlugInFolder, so the caller must hold gSvgMutex. The answer is empty when no folder was
// set and the program's path cannot be found.
DString CarpetaPlugIns() {
  if (!gPlugInFolder.IsEmpty()) return gPlugInFolder;
  TStringNomFitx exe;
  if (!exe.Set_Path_Exe()) return DString();
  return exe.npath();
}

// Under gSvgMutex. Loads the module of the current folder; false with a reason otherwise.
bool CargaSvg(DString* error) {
  DString folder = CarpetaPlugIns();
  // Reuse depends on the folder as well as the module: after SetPlugInFolder names another folder,
  // the next SVG read loads the module again from there.
  if (gSvg.module && gSvg.folder == folder) return true;
  TStringNomFitx path;
  path.Set_Path_y_Fitx(folder.c_str(), TDibIGformat::kSvgPlugInName);
  DString sys = Path_Sistema(path);
  struct stat st;
  // Tested ahead of dlopen so that a missing plug-in gets a message saying what is needed and
  // where, instead of the loader's own text.
  if (::stat(sys.c_str(), &st) != 0) {
    if (error) error->Dsprintf("SVG images need the plug-in %s, which is not beside the program (%s)",
                               TDibIGformat::kSvgPlugInName, sys.c_str());
    return false;
  }
  // RTLD_NOW resolves the module's function references here, so an incomplete module fails at
  // loading and not in the middle of a render. RTLD_LOCAL keeps its symbols from serving libraries
  // loaded later.
  void* module = ::dlopen(sys.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    if (error) error->Dsprintf("The SVG plug-in %s cannot be loaded: %s", sys.c_str(), why ? why : "");
    return false;
  }
  // Filled in a local and copied to gSvg only once everything is checked, so a failed load leaves
  // the earlier module and its pointers intact.
  SvgPlugIn p;
  p.module = module;
  p.folder = folder;
  p.init = reinterpret_cast<PFN_ZarnPlugIn_Init>(::dlsym(module, "ZarnPlugIn_Init"));
  p.abre = reinterpret_cast<PFN_ZarnPlugIn_Abre_Raster>(::dlsym(module, "ZarnPlugIn_Abre_Raster"));
  p.zona = reinterpret_cast<PFN_ZarnPlugIn_Abre_Zona>(::dlsym(module, "ZarnPlugIn_Abre_Zona"));
  p.cierra = reinterpret_cast<PFN_ZarnPlugIn_Cierra_Raster>(::dlsym(module, "ZarnPlugIn_Cierra_Raster"));
  // The order matters: init runs only after the three raster functions are found, and a module
  // whose init answers false is unloaded like one that lacks a function.
  if (!p.abre || !p.zona || !p.cierra || (p.init && !p.init())) {
    ::dlclose(module);
    if (error) error->Dsprintf("The SVG plug-in %s does not offer the raster functions", sys.c_str());
    return false;
  }
  // A previously loaded module of another folder stays loaded: nothing may still point into it.
  gSvg = p;
  return true;
}

// cb must remain the first member: the plug-in gets only its address, and RecibeError casts that
// address back to the whole struct.
struct TextoError {
  TCallbackTexto cb;
  DString* text;
};

// Each message replaces the one before, so the caller reports the last one received.
void RecibeError(TCallbackTexto* self, const char* text) {
  TextoError* e = reinterpret_cast<TextoError*>(self);
  if (e->text && text) *e->text = text;
}

// buf must remain the first member, for the same cast in AsignaBuffer.
struct BufferDib {
  TBufferBits buf;
  TDibIG* dib;
};

// Called back by the plug-in to obtain its pixel memory, which is the target bitmap's own array,
// so no copy follows. The height is forced negative: 100 and -100 both create a top-down bitmap of
// 100 rows. Null bits tell the plug-in that the request was refused, for a depth other than 32 or
// a failed Create.
void AsignaBuffer(TBufferBits* self) {
  BufferDib* b = reinterpret_cast<BufferDib*>(self);
  self->bits = nullptr;
  if (self->bitsPerPixel != 32 || !b->dib->Create(self->width, self->height < 0 ? self->height : -self->height, 32)) {
    return;
  }
  self->bits = b->dib->GetPixels();
  self->stride = b->dib->GetRowSize();
}

// Renders an SVG file on disk through the plug-in (header only: size without pixels).
bool LeeSvgFichero(const char* sysPath, TDibIG* out, int32_t* width, int32_t* height, DString* error) {
  // Held until the function returns, because the pointers in gSvg are used right up to cierra.
  std::lock_guard<std::mutex> lock(gSvgMutex);
  if (!CargaSvg(error)) return false;
  DString message;
  TextoError err{{RecibeError}, &message};
  TInfoRaster info;
  std::memset(&info, 0, sizeof(info));
  info.size = static_cast<int32_t>(sizeof(info));
  // A failed abre returns without cierra; once it succeeds, every path below runs on to cierra.
  if (!gSvg.abre(sysPath, &info, &err.cb)) {
    if (error) error->Dsprintf("SVG image could not be read: %s", message.c_str());
    return false;
  }
  int32_t w = info.width, h = info.height < 0 ? -info.height : info.height;
  bool ok = true;
  // Each side and the total are limited separately: 32768 x 32768 passes the side test but needs 4
  // GiB, over the 512 MiB allowed, while 11585 x 11585 still fits. The product is taken in 64 bits
  // because it would overflow 32.
  if (w < 1 || h < 1 || w > DIBIG_MAX_SIDE || h > DIBIG_MAX_SIDE ||
      static_cast<int64_t>(w) * h * 4 > DIBIG_MAX_BYTES) {
    if (error) error->Dsprintf("Invalid bitmap dimensions %d x %d", w, h);
    ok = false;
  }
  // A null out asks for the size only and skips the rendering.
  if (ok && out) {
    BufferDib b;
    std::memset(&b.buf, 0, sizeof(b.buf));
    b.buf.version = kZarnPlugInInterfaceVersion;
    b.buf.alloc = AsignaBuffer;
    b.dib = out;
    // The bitmap is checked as well as the result, since AsignaBuffer may have refused the memory.
    // Destroy then drops a partly drawn picture.
    if (!gSvg.zona(&info, 0, w, 0, h, 0, 0, &b.buf, &err.cb, nullptr) || !out->IsValid()) {
      if (error) error->Dsprintf("SVG image could not be rendered: %s", message.c_str());
      out->Destroy();
      ok = false;
    }
  }
  gSvg.cierra(&info);
  // The sizes are written only on success. The height is negative to match the top-down bitmap
  // that AsignaBuffer creates.
  if (ok) {
    *width = w;
    *height = -h;
  }
  return ok;
}

// An SVG from memory goes to the plug-in through a temporary file.
bool LeeSvgMemoria(const uint8_t* data, int64_t size, TDibIG* out, int32_t* width, int32_t* height, DString* error) {
  const char* tmp = std::getenv("TMPDIR");
  DString pattern = (tmp && tmp[0]) ? tmp : "/tmp";
  pattern << "/ondrelsvgXXXXXX";
  // mkstemp replaces the X characters in place, so it needs a writable copy; the + 1 takes in the
  // terminating zero.
  std::vector<char> name(pattern.c_str(), pattern.c_str() + pattern.Strlen() + 1);
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    if (error) *error = "SVG image could not be read: no temporary file";
    return false;
  }
  bool ok = true;
  int64_t done = 0;
  // write may store fewer bytes than asked, so the loop goes on from done until everything is out.
  while (done < size) {
    ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
    if (n <= 0) {
      ok = false;
      break;
    }
    done += n;
  }
  ::close(fd);
  if (!ok) {
    if (error) *error = "SVG image could not be read: temporary file not written";
  } else {
    // LeeSvgFichero has closed the raster by the time it returns, so the temporary file can be
    // removed right after, whatever the result.
    ok = LeeSvgFichero(name.data(), out, width, height, error);
  }
  ::unlink(name.data());
  return ok;
}

// The path of file on disk when it is a plain file there (not an archive member).
bool EsFicheroDisco(const TStringNomFitx& file, DString& sys) {
  // A path into an archive names a member, never a file on disk: no search of the disk for
  // it (which, for a path that does not exist as written, reads the folders on the way).
  if (TContainerHandlerUMB* handler = GetContainerHandlerUMB()) {
    const TStringNomFitx container(file.npath_contenedor());
    if (!container.IsEmpty() && handler->Recognise(container)) {
      sys = "";
      return false;
    }
  }
  sys = Path_Sistema(file);
  struct stat st;
  // Folders and devices do not count. stat follows links, so a link to a regular file does.
  return ::stat(sys.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Decodifica(Formato f, const uint8_t* data, size_t size, TDibIG& out, DString* error) {
  switch (f) {
    case Formato::Png:
      return bitmapcodecs::DecodePng(data, size, out, error);
    case Formato::Jpeg:
      return bitmapcodecs::DecodeJpeg(data, size, out, error);
    case Formato::Bmp:
      return bitmapcodecs::DecodeBmp(data, size, out, error);
    case Formato::Cbmp:
      return bitmapcodecs::DecodeCbmp(data, size, out, error);
    // SVG has no decoder here and gives false without a message; LeeMemoria sends it to the
    // plug-in before reaching this point.
    default:
      return false;
  }
}

}  // namespace

// Takes effect at the next SVG read, when CargaSvg compares folders. Null or an empty string goes
// back to the program's folder.
void TDibIGformat::SetPlugInFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(gSvgMutex);
  gPlugInFolder = folder ? folder : "";
}

bool TDibIGformat::LeeMemoria(const uint8_t* data, int64_t size, const char* ext, DString* error) {
  // The old picture is freed before anything is checked, so a failed read does not keep it.
  Destroy();
  Formato f = FormatoDeExtension(ext);
  if (f == Formato::Desconocido) {
    ErrorExtension(error, ext);
    return false;
  }
  if (!data || size <= 0) {
    if (error) *error = "Empty bitmap file";
    return false;
  }
  if (f == Formato::Svg) {
    int32_t w = 0, h = 0;
    return LeeSvgMemoria(data, size, this, &w, &h, error);
  }
  return Decodifica(f, data, static_cast<size_t>(size), *this, error);
}

bool TDibIGformat::Lee(const TStringNomFitx& file, DString* error, TMonitorProc* monitor) {
  Destroy();
  // Mark and orientation belong to the previous picture and must not carry over to the new one.
  RemoveMarkPoint_Exif();
  SetOrientation(1);
  Formato f = FormatoDeExtension(file.extension());
  if (f == Formato::Desconocido) {
    ErrorExtension(error, file.extension());
    return false;
  }
  if (f == Formato::Svg) {
    DString sys;
    int32_t w = 0, h = 0;
    // An SVG that is not a plain file on disk falls through: it is read into memory below, and
    // LeeMemoria writes it to a temporary file.
    if (EsFicheroDisco(file, sys)) return LeeSvgFichero(sys.c_str(), this, &w, &h, error);
  }
  std::vector<uint8_t> data;
  if (!LeeFichero(file, data, 0, error, monitor)) return false;
  if (!LeeMemoria(data.data(), static_cast<int64_t>(data.size()), file.extension(), error)) {
    if (error && !error->IsEmpty()) {
      DString full = *error;
      // Decoding works on bare bytes and does not know the file, so its name is added here: "Empty
      // bitmap file" becomes "Empty bitmap file (a.png)".
      full << " (" << file.c_str() << ")";
      *error = full;
    }
    return false;
  }
  return true;
}

bool TDibIGformat::Guarda(const TStringNomFitx& file, DString* error, TMonitorProc* monitor) const {
  Formato f = FormatoDeExtension(file.extension());
  if (f == Formato::Desconocido || f == Formato::Svg) {
    if (f == Formato::Svg) {
      if (error) *error = "SVG files are not written";
    } else {
      ErrorExtension(error, file.extension());
    }
    return false;
  }
  if (!IsValid()) {
    if (error) *error = "Empty bitmap";
    return false;
  }
  // The whole file is encoded in memory first, so a bitmap that cannot be encoded fails before the
  // destination is opened.
  std::vector<uint8_t> bytes;
  bool ok = false;
  switch (f) {
    case Formato::Png:
      ok = bitmapcodecs::EncodePng(*this, bytes, error);
      break;
    case Formato::Jpeg:
      ok = bitmapcodecs::EncodeJpeg(*this, 90, bytes, error);
      break;
    case Formato::Bmp:
      ok = bitmapcodecs::EncodeBmp(*this, bytes, error);
      break;
    case Formato::Cbmp:
      ok = bitmapcodecs::EncodeCbmp(*this, bytes, error);
      break;
    default:
      break;
  }
  if (!ok) return false;
  TFicheroUMB out;
  if (!out.Abre(file, FICHUMB_WRITE | FICHUMB_BINARY | FICHUMB_TEMP, error, monitor)) {
    if (error && error->IsEmpty()) Error_Abre_Fichero(error, true, file.c_str(), "");
    return false;
  }
  if (!out.Escribe(bytes.data(), static_cast<int64_t>(bytes.size()), monitor)) {
    out.CierraEx(false);
    Error_Abre_Fichero(error, true, file.c_str(), "");
    return false;
  }
  // The result of closing is the result of the save: a failure at this last step makes Guarda
  // return false.
  return out.CierraEx(true, error);
}

// width, height and bits are written only on success, so after a failure the caller's values are
// unchanged.
bool TDibIGformat::Lee_Cabecera_File(const TStringNomFitx& file, int32_t& width, int32_t& height, int32_t* bits,
                                     DString* error) {
  Formato f = FormatoDeExtension(file.extension());
  if (f == Formato::Desconocido) {
    ErrorExtension(error, file.extension());
    return false;
  }
  if (f == Formato::Svg) {
    DString sys;
    int32_t w = 0, h = 0;
    bool ok = false;
    if (EsFicheroDisco(file, sys)) {
      ok = LeeSvgFichero(sys.c_str(), nullptr, &w, &h, error);
    } else {
      std::vector<uint8_t> data;
      // Read without a limit, unlike the headers below, because the plug-in has to open the
      // complete SVG even for its size.
      ok = LeeFichero(file, data, 0, error, nullptr) &&
           LeeSvgMemoria(data.data(), static_cast<int64_t>(data.size()), nullptr, &w, &h, error);
    }
    if (!ok) return false;
    width = w;
    height = h;
    // Matches a later Lee, since AsignaBuffer accepts no depth but 32.
    if (bits) *bits = 32;
    return true;
  }
  bitmapcodecs::Cabecera hdr;
  bool ok = false;
  if (f == Formato::Jpeg) {
    // A JPEG may carry any amount of metadata before its frame: its header is read in chunks
    // as far as the decoder would read it.
    ok = LeeCabeceraJpeg(file, hdr, error);
    if (!ok) return false;
    width = hdr.width;
    height = hdr.height;
    if (bits) *bits = hdr.bits;
    return true;
  }
  // The other headers lie at the start.
  std::vector<uint8_t> data;
  if (!LeeFichero(file, data, 4096, error, nullptr)) return false;
  switch (f) {
    case Formato::Png:
      ok = bitmapcodecs::HeaderPng(data.data(), data.size(), hdr, error);
      break;
    case Formato::Bmp:
      ok = bitmapcodecs::HeaderBmp(data.data(), data.size(), hdr, error);
      break;
    case Formato::Cbmp:
      ok = bitmapcodecs::HeaderCbmp(data.data(), data.size(), hdr, error);
      break;
    default:
      break;
  }
  if (!ok) return false;
  width = hdr.width;
  height = hdr.height;
  if (bits) *bits = hdr.bits;
  return true;
}
