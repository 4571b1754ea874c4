/*
 * Draws maps through loadable plug-ins and hands back bitmaps placed in Mercator metres. AbreSvg
 * and AbreTeselas load the plug-in, open the map and start a worker thread; from then on ImagenSvg
 * (a drawing) or Mosaico (online tiles) is asked for the view, answers from memory and queues what
 * is wanting. The worker draws or fetches it, stores it under the lock and calls the function
 * given to SetAviso, so that the caller can ask again. mutexSvg_ guards the drawing's renders and
 * requests, mutex_ the tiles and the notice function, and plugInMutex_ lets one raster call at a
 * time into the plug-in. Cierra joins both workers before it releases what they use, and each
 * opening begins with it.
 */
#include "engine/viewer/FuenteMapa.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "DibIGformat.h"
#include "HttpFetch.h"
#include "NomFitx.h"
#include "ZarnPlugIn.h"

namespace {

constexpr double kFuenteMapaPi = 3.14159265358979323846;

// Guards the plug-in folder and the table of loaded modules, which all sources share.
std::mutex gModulosMutex;
DString gCarpetaPlugIns;  // empty: the program's folder
// How long ImagenSvg waits for a render: negative waits without limit, 0 does not wait while there
// is another render to fall back on. Atomic because it is read and set without a lock.
std::atomic<int32_t> gEsperaRenderMs{TFuenteMapa::kEsperaRenderDefectoMs};

// A text sink that hands the plug-in's texts to a function.
struct TSumidero {
  // Must stay the first member: the plug-in gets only the address of cb, and RecibeTexto casts
  // that back to the whole record.
  TCallbackTexto cb;
  std::function<void(const char*)>* destino;
  // Each text replaces the one before, so a failure message quotes the last thing the plug-in
  // said.
  DString ultimo;
};

void RecibeTexto(TCallbackTexto* self, const char* text) {
  TSumidero* s = reinterpret_cast<TSumidero*>(self);
  s->ultimo = text ? text : "";
  if (s->destino && *s->destino) (*s->destino)(s->ultimo.c_str());
}

// The bit buffer the plug-in fills, allocated into a TDibIG.
struct TBufferDib {
  // Must stay the first member, for the same cast in AsignaBits.
  TBufferBits buf;
  TDibIG* dib;
};

// Called by the plug-in when it knows the size it wants to fill. A refusal (not 32 bits, no size,
// too many pixels, no memory) shows as bits left null.
void AsignaBits(TBufferBits* self) {
  TBufferDib* b = reinterpret_cast<TBufferDib*>(self);
  self->bits = nullptr;
  // The height is made negative, which asks for a top-down bitmap: 600 and -600 both become -600.
  const int32_t h = self->height < 0 ? self->height : -self->height;
  if (self->bitsPerPixel != 32 || self->width < 1 || h == 0) return;
  // Multiplied in 64 bits, since a width and height that each fit 32 bits can overflow as a
  // product.
  if (static_cast<int64_t>(self->width) * -h > TFuenteMapa::kMaxPixelesRender) return;
  // A bitmap of this size already at hand is drawn over (the plug-in sets every pixel).
  const bool mismo = b->dib->IsValid() && b->dib->GetBits() == 32 && b->dib->IsTopDown() &&
                     b->dib->GetWidth() == self->width && b->dib->GetAbsHeight() == -h;
  if (!mismo && !b->dib->Create(self->width, h, 32)) return;
  self->bits = b->dib->GetPixels();
  self->stride = b->dib->GetRowSize();
}

// A raster record cleared, with its size set and the parameters text (not owned) it hands to
// the plug-in.
void IniciaInfo(TInfoRaster& info, const char* params) {
  // Clearing leaves the optional members, such as settings and http, null unless the caller sets
  // them afterwards. The params text must live until the plug-in's open call has returned.
  std::memset(&info, 0, sizeof info);
  info.size = static_cast<int32_t>(sizeof info);
  info.params = params;
}

DString CarpetaTemporal() {
  const char* tmp = std::getenv("TMPDIR");
  DString c = (tmp && tmp[0]) ? tmp : "/tmp";
  return c;
}

// A plain folder name made of a map's file name.
std::string NombreCache(const char* path) {
  // The extension goes and every byte outside letters, digits, - and _ becomes _: "/maps/Old
  // town.v2.xml" gives "Old_town_v2". A name with nothing left becomes "map".
  std::string n = std::filesystem::path(path ? path : "").stem().string();
  for (char& c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) c = '_';
  if (n.empty()) n = "map";
  return n;
}

}  // namespace

// Spherical Mercator: x grows evenly with the longitude, so 180 degrees lies at pi times the
// radius.
double MercatorX(double lon) { return kRadioMercator * lon * kFuenteMapaPi / 180.0; }
double MercatorY(double lat) {
  // At this latitude y equals pi times the radius, which makes the world a square. Nearer the pole
  // the logarithm would grow without bound.
  if (lat > 85.05112878) lat = 85.05112878;
  if (lat < -85.05112878) lat = -85.05112878;
  return kRadioMercator * std::log(std::tan(kFuenteMapaPi / 4 + lat * kFuenteMapaPi / 360.0));
}
double LonDeMercator(double x) { return x / kRadioMercator * 180.0 / kFuenteMapaPi; }
// The inverse of MercatorY: y = 0 gives 2 x atan(1) - pi/2 = 0 degrees.
double LatDeMercator(double y) { return (2 * std::atan(std::exp(y / kRadioMercator)) - kFuenteMapaPi / 2) * 180.0 / kFuenteMapaPi; }

// A loaded module and its exports; modules stay loaded for the life of the process (nothing
// may still point into one that was unloaded).
struct TFuenteMapa::TModulo {
  void* handle = nullptr;
  DString ruta;
  // version, abre, zona and cierra are required by CargaModulo; init, versionStr and setTemp may
  // stay null and are tested before use.
  PFN_ZarnPlugIn_Version version = nullptr;
  PFN_ZarnPlugIn_Init init = nullptr;
  PFN_ZarnPlugIn_VersionStr versionStr = nullptr;
  PFN_ZarnPlugIn_SetTempFolder setTemp = nullptr;
  PFN_ZarnPlugIn_Abre_Raster abre = nullptr;
  PFN_ZarnPlugIn_Abre_Zona zona = nullptr;
  PFN_ZarnPlugIn_Cierra_Raster cierra = nullptr;
};

namespace {
// Keyed by the full system path. Created at first use; callers hold gModulosMutex.
std::map<std::string, std::unique_ptr<TFuenteMapa::TModulo>>& Modulos() {
  static std::map<std::string, std::unique_ptr<TFuenteMapa::TModulo>> m;
  return m;
}
}  // namespace

// Null or empty means the program's folder. It takes effect at the next CargaModulo; a source
// already open keeps its module.
void TFuenteMapa::SetCarpetaPlugIns(const char* folder) {
  std::lock_guard<std::mutex> g(gModulosMutex);
  gCarpetaPlugIns = folder ? folder : "";
}

TFuenteMapa::TFuenteMapa(TLog log) : log_(std::move(log)) {}

TFuenteMapa::~TFuenteMapa() { Cierra(); }

// Also called from the worker threads, so the log function must bear calls from there.
void TFuenteMapa::Registra(const char* texto) {
  if (log_) log_(texto);
}

// Finds or loads a plug-in and checks it. The lock is held throughout, so two sources opening
// together load a module once. A failure is not recorded, so the next opening tries again.
TFuenteMapa::TModulo* TFuenteMapa::CargaModulo(const char* nombre, DString& error) {
  std::lock_guard<std::mutex> g(gModulosMutex);
  DString carpeta = gCarpetaPlugIns;
  if (carpeta.IsEmpty()) {
    TStringNomFitx exe;
    if (exe.Set_Path_Exe()) carpeta = exe.npath();
  }
  TStringNomFitx path;
  path.Set_Path_y_Fitx(carpeta.c_str(), nombre);
  const DString sys = Path_Sistema(path);
  auto it = Modulos().find(sys.c_str());
  if (it != Modulos().end()) return it->second.get();
  // Looked at before dlopen so that a missing file gets its own message instead of the loader's.
  struct stat st;
  if (::stat(sys.c_str(), &st) != 0) {
    error.Dsprintf("The map plug-in %s is missing (%s)", nombre, sys.c_str());
    return nullptr;
  }
  void* h = ::dlopen(sys.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // dlerror clears its text when read, so it is called once and kept.
    const char* why = ::dlerror();
    error.Dsprintf("The map plug-in %s cannot be loaded: %s", sys.c_str(), why ? why : "");
    return nullptr;
  }
  std::unique_ptr<TModulo> m(new TModulo());
  m->handle = h;
  m->ruta = sys;
  m->version = reinterpret_cast<PFN_ZarnPlugIn_Version>(::dlsym(h, "ZarnPlugIn_Version"));
  m->init = reinterpret_cast<PFN_ZarnPlugIn_Init>(::dlsym(h, "ZarnPlugIn_Init"));
  m->versionStr = reinterpret_cast<PFN_ZarnPlugIn_VersionStr>(::dlsym(h, "ZarnPlugIn_VersionStr"));
  m->setTemp = reinterpret_cast<PFN_ZarnPlugIn_SetTempFolder>(::dlsym(h, "ZarnPlugIn_SetTempFolder"));
  m->abre = reinterpret_cast<PFN_ZarnPlugIn_Abre_Raster>(::dlsym(h, "ZarnPlugIn_Abre_Raster"));
  m->zona = reinterpret_cast<PFN_ZarnPlugIn_Abre_Zona>(::dlsym(h, "ZarnPlugIn_Abre_Zona"));
  m->cierra = reinterpret_cast<PFN_ZarnPlugIn_Cierra_Raster>(::dlsym(h, "ZarnPlugIn_Cierra_Raster"));
  if (!m->version || !m->abre || !m->zona || !m->cierra) {
    ::dlclose(h);
    error.Dsprintf("The map plug-in %s does not offer the raster functions", sys.c_str());
    return nullptr;
  }
  // Asked before any other export runs: a plug-in of another interface is turned away before its
  // init is called.
  if (m->version() != kZarnPlugInInterfaceVersion) {
    // The message is made before dlclose, because it calls version() again, whose code goes away
    // with the module.
    error.Dsprintf("The map plug-in %s speaks interface %d, not %d", sys.c_str(), static_cast<int>(m->version()),
                   static_cast<int>(kZarnPlugInInterfaceVersion));
    ::dlclose(h);
    return nullptr;
  }
  if (m->init && !m->init()) {
    ::dlclose(h);
    error.Dsprintf("The map plug-in %s refused to start", sys.c_str());
    return nullptr;
  }
  if (m->versionStr) Registra((DString("Map plug-in loaded: ") << m->versionStr()).c_str());
  // Taken before the move below empties m.
  TModulo* out = m.get();
  Modulos()[sys.c_str()] = std::move(m);
  return out;
}

// Opens the drawing once to learn its size, then closes it and starts the render thread. As Cierra
// runs first, a failure leaves no map open, not the former one. error gets the full sentence,
// porque only the reason.
bool TFuenteMapa::AbreSvg(const char* path, const TCalibracionSvg& cal, DString& error, DString* porque) {
  Cierra();
  error = "";
  TModulo* m = CargaModulo(kPlugInSvg, error);
  if (!m) {
    Registra(error.c_str());
    if (porque) *porque = error;
    return false;
  }
  // The plug-in's error text goes into the one log line of a failure.
  TSumidero err{{RecibeTexto}, nullptr, DString()};
  std::unique_ptr<TInfoRaster> info(new TInfoRaster());
  IniciaInfo(*info, nullptr);
  bool ok;
  {
    std::lock_guard<std::mutex> g(plugInMutex_);
    ok = m->abre(path, info.get(), &err.cb);
  }
  if (!ok) {
    error.Dsprintf("The map %s cannot be opened: %s", path, err.ultimo.c_str());
    Registra(error.c_str());
    if (porque) *porque = err.ultimo;
    return false;
  }
  // The sign of the height tells only the row order, so the size is its absolute value.
  const int32_t w = info->width, h = info->height < 0 ? -info->height : info->height;
  // Written as !(x > 0) so that a calibration that is not a number fails as well.
  if (w < 1 || h < 1 || !(cal.metrosPorUnidad > 0) || !std::isfinite(cal.metrosPorUnidad) || !std::isfinite(cal.oeste) ||
      !std::isfinite(cal.norte)) {
    std::lock_guard<std::mutex> g(plugInMutex_);
    m->cierra(info.get());
    error.Dsprintf("The map %s has no usable size or calibration", path);
    Registra(error.c_str());
    if (porque) *porque = "it has no usable size or calibration";
    return false;
  }
  // The size at scale 1 is all that is kept: each render opens the drawing at its scale.
  {
    std::lock_guard<std::mutex> g(plugInMutex_);
    m->cierra(info.get());
  }
  // All of this is set before the thread starts and changed only after Cierra has joined it, which
  // is why the worker reads it without a lock.
  modulo_ = m;
  anchoSvg_ = w;
  altoSvg_ = h;
  cal_ = cal;
  archivo_ = path;
  tipo_ = ETipo::Svg;
  {
    // Cierra left the stop flag set; a worker started with it would return at once.
    std::lock_guard<std::mutex> g(mutexSvg_);
    pararSvg_ = false;
  }
  hiloSvg_ = std::thread([this] { TrabajadorSvg(); });
  return true;
}

// ---- SVG renders of the part in view -------------------------------------------------------

void TFuenteMapa::SetEsperaRenderMs(int32_t ms) { gEsperaRenderMs = ms; }
int32_t TFuenteMapa::EsperaRenderMs() { return gEsperaRenderMs.load(); }

// While held, the worker takes no new request, though a render under way runs to its end. The
// wake-up is needed both ways: on release for the worker, on holding for EsperaRenders.
void TFuenteMapa::RetenRenders(bool retener) {
  {
    std::lock_guard<std::mutex> g(mutexSvg_);
    retenerSvg_ = retener;
  }
  cvSvg_.notify_all();
}

// Forgets the finished renders and the last failure, so a zone that failed can be asked again. A
// request waiting or under way is kept and may still add its render afterwards.
void TFuenteMapa::VaciaRendersSvg(bool soltarMemoria) {
  std::lock_guard<std::mutex> g(mutexSvg_);
  while (!rendersSvg_.empty()) {
    // Goes from the least recently used, so that when the free list overflows the bitmaps used
    // last are the ones that remain.
    if (!soltarMemoria) GuardaLibre(std::move(rendersSvg_.back().raster));
    rendersSvg_.pop_back();
  }
  if (soltarMemoria) libresSvg_.clear();
  hayFalloSvg_ = false;
}

// The caller holds mutexSvg_. A bitmap put here may still be on show; the worker checks that
// before it draws over one.
void TFuenteMapa::GuardaLibre(std::shared_ptr<TRasterMundo> r) {
  libresSvg_.push_back(std::move(r));
  if (libresSvg_.size() > static_cast<size_t>(kLibresSvg)) libresSvg_.erase(libresSvg_.begin());
}

int32_t TFuenteMapa::RendersSvgGuardados() const {
  std::lock_guard<std::mutex> g(mutexSvg_);
  return static_cast<int32_t>(rendersSvg_.size());
}

// The caller holds mutexSvg_. A render serves only if it has the same full width in pixels and
// contains the whole view. The hit moves to the front, which keeps the list in order of last use.
std::shared_ptr<const TRasterMundo> TFuenteMapa::BuscaSvg(int32_t ancho, int64_t px0, int64_t py0, int64_t px1,
                                                           int64_t py1) {
  for (auto it = rendersSvg_.begin(); it != rendersSvg_.end(); ++it) {
    const TPedidoSvg& z = it->zona;
    if (z.ancho != ancho || z.px0 > px0 || z.py0 > py0 || z.px1 < px1 || z.py1 < py1) continue;
    if (it != rendersSvg_.begin()) {
      // Copied before the erase, which destroys the entry the iterator points at.
      TRenderSvg r = *it;
      rendersSvg_.erase(it);
      rendersSvg_.push_front(r);
    }
    return rendersSvg_.front().raster;
  }
  return nullptr;
}

// Picks a render of another scale or part to show meanwhile; the caller holds mutexSvg_. The
// logarithm makes twice as large and half as large equally far: for a width of 1000, both 2000 and
// 500 give 0.693.
std::shared_ptr<const TRasterMundo> TFuenteMapa::SustitutoSvg(int32_t ancho, double x0, double y0, double x1,
                                                               double y1) const {
  std::shared_ptr<const TRasterMundo> mejor;
  double mejorD = 1e300;
  for (const TRenderSvg& r : rendersSvg_) {
    const TRasterMundo& m = *r.raster;
    // Mercator y falls going down the picture, so the lower edge is y0 minus the height.
    const double rx1 = m.x0 + m.dib.GetWidth() * m.mpp, ry1 = m.y0 - m.dib.GetAbsHeight() * m.mpp;
    if (rx1 <= x0 || m.x0 >= x1 || m.y0 <= y1 || ry1 >= y0) continue;  // shows nothing of the view
    // Nearest in scale; among renders of one scale the most recently used (the first).
    const double d = std::fabs(std::log(static_cast<double>(r.zona.ancho) / ancho));
    // The small margin keeps the earlier, more recently used render when two differ only by
    // rounding.
    if (d < mejorD - 1e-9) {
      mejorD = d;
      mejor = r.raster;
    }
  }
  return mejor;
}

// The view is given by its top left (x0, y0) and bottom right (x1, y1) corners, so y0 must exceed
// y1. The answer is an exact render, a provisional substitute, or nothing when no render overlaps
// the view.
TFuenteMapa::TImagenSvg TFuenteMapa::ImagenSvg(double mpp, double x0, double y0, double x1, double y1, bool pedir) {
  TImagenSvg out;
  if (tipo_ != ETipo::Svg || !modulo_ || !(mpp > 0) || !std::isfinite(mpp) || !(x1 > x0) || !(y0 > y1) ||
      !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
    return out;
  const double ox = MercatorX(cal_.oeste), oy = MercatorY(cal_.norte);
  // The scale: the drawing's width in pixels at the view's metres per pixel.
  double ancho = std::floor(anchoSvg_ * cal_.metrosPorUnidad / mpp + 0.5);
  TPedidoSvg vista, zona;
  for (int intento = 0;; intento++) {
    // The bounds keep the width at one pixel or more and inside the 32-bit field it is stored in.
    ancho = std::max(1.0, std::min(ancho, 536870911.0));
    // The scale is worked back from the whole number of pixels: a drawing of 1000 units at 1 m,
    // seen at 3 m per pixel, is 333 pixels wide and so really has 3.003 m per pixel.
    const double mppR = cal_.metrosPorUnidad * anchoSvg_ / ancho;
    const double W = ancho, H = std::ceil(altoSvg_ * ancho / anchoSvg_);
    // The view's pixels at that scale, and the margin around them.
    const double vx0 = std::floor((x0 - ox) / mppR), vx1 = std::ceil((x1 - ox) / mppR);
    // Rounded outwards, like the columns, so that pixels only partly in view are included.
    const double vy0 = std::floor((oy - y0) / mppR), vy1 = std::ceil((oy - y1) / mppR);
    // A sixth of the longer side, at least 64: a view of 1200 x 800 gets 200 pixels around it.
    // Small moves then stay inside the render already made.
    double margen = std::max(64.0, std::floor(std::max(vx1 - vx0, vy1 - vy0) / 6));
    auto recorta = [](double v, double hi) { return static_cast<int64_t>(std::max(0.0, std::min(v, hi))); };
    vista = {static_cast<int32_t>(ancho), recorta(vx0, W), recorta(vy0, H), recorta(vx1, W), recorta(vy1, H)};
    if (vista.px0 >= vista.px1 || vista.py0 >= vista.py1) return out;  // the view shows none of the drawing
    // Gives up margin before sharpness: 200 goes to 100, 50, 25, 12 and then 0 until the zone fits
    // the pixel limit.
    for (;;) {
      zona = {vista.ancho, recorta(vx0 - margen, W), recorta(vy0 - margen, H), recorta(vx1 + margen, W),
              recorta(vy1 + margen, H)};
      if ((zona.px1 - zona.px0) * (zona.py1 - zona.py0) <= kMaxPixelesRender || margen == 0) break;
      margen = margen < 16 ? 0 : std::floor(margen / 2);
    }
    const double area = static_cast<double>(zona.px1 - zona.px0) * static_cast<double>(zona.py1 - zona.py0);
    // Otherwise the width shrinks, at most four times. A zone four times over the limit scales by
    // 0.5 x 0.98 = 0.49; the 0.98 leaves room for the outward rounding.
    if (area <= kMaxPixelesRender || intento >= 4 || ancho <= 1) break;
    // Too many pixels even without margin: a coarser render, stretched.
    ancho = std::floor(ancho * std::sqrt(kMaxPixelesRender / area) * 0.98);
  }
  std::unique_lock<std::mutex> g(mutexSvg_);
  if (auto r = BuscaSvg(vista.ancho, vista.px0, vista.py0, vista.px1, vista.py1)) {
    out.raster = r;
    return out;
  }
  // Compares with the view, not with the zone and its margin: a request that will show the whole
  // view is good enough, and panning does not keep replacing it.
  auto cubre = [&vista](const TPedidoSvg& z) {
    return z.ancho == vista.ancho && z.px0 <= vista.px0 && z.py0 <= vista.py0 && z.px1 >= vista.px1 &&
           z.py1 >= vista.py1;
  };
  // A view inside the zone that failed last is not asked again while that failure is remembered;
  // otherwise each repaint would repeat it.
  const bool fallido = hayFalloSvg_ && cubre(falloSvg_);
  if (pedir && !fallido && !(enCursoSvg_ && cubre(cursoSvg_)) && !(hayPedidoSvg_ && cubre(pedidoSvg_))) {
    pedidoSvg_ = zona;  // replaces a request not started yet: only the latest view matters
    hayPedidoSvg_ = true;
    cvSvg_.notify_all();
  }
  if (pedir && !fallido) {
    // Runs with mutexSvg_ held, as BuscaSvg needs. A failure ends the wait too.
    auto listo = [&] {
      return pararSvg_ || BuscaSvg(vista.ancho, vista.px0, vista.py0, vista.px1, vista.py1) != nullptr ||
             (hayFalloSvg_ && cubre(falloSvg_));
    };
    const int32_t espera = gEsperaRenderMs.load();
    // Held renders are left out here, since the worker would not draw and the wait would last
    // until the release.
    if ((rendersSvg_.empty() || espera < 0) && !retenerSvg_)
      cvSvg_.wait(g, listo);  // nothing else to show
    else if (espera > 0)
      cvSvg_.wait_for(g, std::chrono::milliseconds(espera), listo);
    if (auto r = BuscaSvg(vista.ancho, vista.px0, vista.py0, vista.px1, vista.py1)) {
      out.raster = r;
      return out;
    }
    // The picture came too late for this call, so the worker is told to give notice when it has
    // finished a render.
    avisarSvg_ = true;
  }
  out.raster = SustitutoSvg(vista.ancho, x0, y0, x1, y1);
  out.provisional = out.raster != nullptr;
  return out;
}

// Draws the pixels from (x0, y0) up to but not including (x1, y1) of the drawing at the scale in
// params. Both the render thread and RenderSvg come here, so plugInMutex_ is held over opening,
// drawing and closing. zx0 and zy0 return where the part really begins.
bool TFuenteMapa::DibujaParteSvg(const char* params, int64_t x0, int64_t y0, int64_t x1, int64_t y1, TDibIG& dib,
                                 int64_t& zx0, int64_t& zy0, DString& porque) {
  // The plug-in's error text goes into the one log line of a failure.
  TSumidero err{{RecibeTexto}, nullptr, DString()};
  TInfoRaster info;
  IniciaInfo(info, params);
  bool ok = false;
  zx0 = zy0 = 0;
  {
    std::lock_guard<std::mutex> g(plugInMutex_);
    if (!modulo_) {
      porque = "no map is open";
      return false;
    }
    if (modulo_->abre(archivo_.c_str(), &info, &err.cb)) {
      // The caller worked out its zone from a rounded size; it is cut here to the size the plug-in
      // reports at this scale.
      const int64_t w = info.width, h = info.height < 0 ? -static_cast<int64_t>(info.height) : info.height;
      zx0 = std::min<int64_t>(x0, w);
      zy0 = std::min<int64_t>(y0, h);
      const int64_t zx1 = std::min<int64_t>(x1, w), zy1 = std::min<int64_t>(y1, h);
      if (zx0 < zx1 && zy0 < zy1) {
        TBufferDib b;
        std::memset(&b.buf, 0, sizeof b.buf);
        // With alloc set, the plug-in asks AsignaBits for memory, which finds dib through the
        // record around buf.
        b.buf.version = kVersionHost;
        b.buf.alloc = AsignaBits;
        b.dib = &dib;
        llamadasZona_++;
        // Both x bounds come first, then both y bounds. Only a result of 1 together with a valid
        // bitmap counts as drawn.
        ok = modulo_->zona(&info, static_cast<int32_t>(zx0), static_cast<int32_t>(zx1), static_cast<int32_t>(zy0),
                           static_cast<int32_t>(zy1), 0, 0, &b.buf, &err.cb, nullptr) == 1 &&
             dib.IsValid();
      } else {
        err.ultimo = "the part in view lies outside the drawing";
      }
      // Reached whether or not the part was drawn, so each successful opening is closed.
      modulo_->cierra(&info);
    }
  }
  porque = err.ultimo;
  return ok;
}

bool TFuenteMapa::DibujaSvg(const TPedidoSvg& p, TRasterMundo& out) {
  // out.dib may hold a bitmap to draw over when it has the zone's size.
  if (!modulo_) return false;
  char params[32];
  std::snprintf(params, sizeof params, "/x=%d", static_cast<int>(p.ancho));
  TDibIG dib;
  // The bitmap to reuse moves into the local one. On failure it is freed with it, and out is left
  // without a picture.
  dib.Swap(out.dib);
  int64_t zx0 = 0, zy0 = 0;
  DString porque;
  const bool ok = DibujaParteSvg(params, p.px0, p.py0, p.px1, p.py1, dib, zx0, zy0, porque);
  const double mppR = cal_.metrosPorUnidad * anchoSvg_ / p.ancho;
  if (!ok) {
    DString e;
    e.Dsprintf("The map %s was not drawn at %.4f m per pixel: %s", archivo_.c_str(), mppR, porque.c_str());
    Registra(e.c_str());
    return false;
  }
  out.dib.Swap(dib);
  // Placed by the start actually drawn (zx0, zy0), which the cut may have moved from the one asked
  // for.
  out.x0 = MercatorX(cal_.oeste) + static_cast<double>(zx0) * mppR;
  out.y0 = MercatorY(cal_.norte) - static_cast<double>(zy0) * mppR;
  out.mpp = mppR;
  return true;
}

// The render thread: takes the latest request, draws it without the lock, stores it, gives notice
// and prepares spare memory. It holds mutexSvg_ except while drawing, giving notice and
// allocating.
void TFuenteMapa::TrabajadorSvg() {
  std::unique_lock<std::mutex> g(mutexSvg_);
  for (;;) {
    cvSvg_.wait(g, [this] { return pararSvg_ || (hayPedidoSvg_ && !retenerSvg_); });
    if (pararSvg_) return;
    // Copied and cleared under the lock, so a newer request can be left while this one is drawn.
    // cursoSvg_ keeps ImagenSvg from asking for the same zone again.
    const TPedidoSvg p = pedidoSvg_;
    hayPedidoSvg_ = false;
    enCursoSvg_ = true;
    cursoSvg_ = p;
    // The memory of a dropped render of the zone's size, when no picture shows it any more:
    // fresh memory of that size costs more than the render itself.
    std::shared_ptr<TRasterMundo> r;
    const int64_t zw = p.px1 - p.px0, zh = p.py1 - p.py0;
    // A use count above 1 means a picture handed out by ImagenSvg still holds the bitmap, and
    // drawing over it would change what that picture shows.
    for (auto it = libresSvg_.begin(); it != libresSvg_.end(); ++it)
      if (it->use_count() == 1 && (*it)->dib.GetWidth() == zw && (*it)->dib.GetAbsHeight() == zh) {
        r = std::move(*it);
        libresSvg_.erase(it);
        break;
      }
    if (!r) r = std::make_shared<TRasterMundo>();
    // Unlocked while drawing, so that ImagenSvg can go on answering with the renders already made.
    g.unlock();
    const bool ok = DibujaSvg(p, *r);
    g.lock();
    enCursoSvg_ = false;
    if (pararSvg_) return;
    if (ok) {
      rendersSvg_.push_front(TRenderSvg{p, r});
      if (hayFalloSvg_ && falloSvg_ == p) hayFalloSvg_ = false;
      // Bounded: a few renders and a total of pixels, the least recently used dropped.
      auto pixeles = [this] {
        int64_t n = 0;
        for (const TRenderSvg& e : rendersSvg_)
          n += static_cast<int64_t>(e.raster->dib.GetWidth()) * e.raster->dib.GetAbsHeight();
        return n;
      };
      // The newest render stays even when it alone exceeds the pixel total; otherwise the view
      // that asked for it would not find it.
      while (rendersSvg_.size() > 1 &&
             (rendersSvg_.size() > static_cast<size_t>(kRendersCacheSvg) || pixeles() > kPixelesCacheSvg)) {
        GuardaLibre(std::move(rendersSvg_.back().raster));
        rendersSvg_.pop_back();
      }
    } else {
      hayFalloSvg_ = true;
      falloSvg_ = p;
    }
    const bool avisar = avisarSvg_;
    // With another request waiting the flag stays set, so its render gives notice as well.
    if (!hayPedidoSvg_) avisarSvg_ = false;
    cvSvg_.notify_all();
    if (avisar) {
      // The notice function runs without either lock, so it may call back into this object,
      // ImagenSvg included, without blocking itself.
      g.unlock();
      TAviso aviso;
      {
        std::lock_guard<std::mutex> ga(mutex_);
        aviso = aviso_;
      }
      if (aviso) aviso();
      g.lock();
    }
    // With nothing asked, memory for the next render of this size is made ready (taken from
    // the system now, not while a zoom waits for it).
    const int32_t w = r->dib.GetWidth(), h = r->dib.GetAbsHeight();
    bool hay = false;
    for (const auto& l : libresSvg_) hay = hay || (l->dib.GetWidth() == w && l->dib.GetAbsHeight() == h);
    // Skipped when a request has arrived meanwhile, as drawing it matters more than spare memory.
    if (ok && !hay && !hayPedidoSvg_ && !pararSvg_) {
      preparandoSvg_ = true;
      g.unlock();
      auto libre = std::make_shared<TRasterMundo>();
      // Writing every byte makes the system really supply the pages; allocating alone may put that
      // off until the first use.
      if (libre->dib.Create(w, -h, 32))
        std::memset(libre->dib.GetPixels(), 0xFF, static_cast<size_t>(libre->dib.GetPixelBytesSize()));
      g.lock();
      preparandoSvg_ = false;
      if (libre->dib.IsValid()) GuardaLibre(std::move(libre));
      cvSvg_.notify_all();
    }
  }
}

// Waits until nothing is asked, drawn or prepared. It also returns when renders are held, since a
// waiting request would then not be taken.
void TFuenteMapa::EsperaRenders() {
  std::unique_lock<std::mutex> g(mutexSvg_);
  cvSvg_.wait(g, [this] { return pararSvg_ || !hiloSvg_.joinable() || (!hayPedidoSvg_ && !enCursoSvg_ && !preparandoSvg_) || retenerSvg_; });
}

// The flag is set under the lock so that a worker about to sleep cannot miss the wake-up. The lock
// is let go before the join, because the worker needs it to finish a render under way.
void TFuenteMapa::ParaTrabajadorSvg() {
  {
    std::lock_guard<std::mutex> g(mutexSvg_);
    pararSvg_ = true;
  }
  cvSvg_.notify_all();
  if (hiloSvg_.joinable()) hiloSvg_.join();
  std::lock_guard<std::mutex> g(mutexSvg_);
  rendersSvg_.clear();
  libresSvg_.clear();
  hayPedidoSvg_ = enCursoSvg_ = hayFalloSvg_ = avisarSvg_ = false;
}

// The map's corners in Mercator metres, top left first. A drawing of 2000 x 1000 units at 10 m
// spans 20000 m to the right and 10000 m down; an online map spans the whole square world. False
// with no map open.
bool TFuenteMapa::Extension(double& x0, double& y0, double& x1, double& y1) const {
  if (tipo_ == ETipo::Svg) {
    x0 = MercatorX(cal_.oeste);
    y0 = MercatorY(cal_.norte);
    x1 = x0 + anchoSvg_ * cal_.metrosPorUnidad;
    y1 = y0 - altoSvg_ * cal_.metrosPorUnidad;
    return true;
  }
  if (tipo_ == ETipo::Teselas) {
    x0 = -kFuenteMapaPi * kRadioMercator;
    y0 = kFuenteMapaPi * kRadioMercator;
    x1 = -x0;
    y1 = -y0;
    return true;
  }
  return false;
}

// The scale RenderSvg can really give, as it works in whole percent. With 10 m per unit, a view at
// 4 m per pixel gives 250 % and exactly 4 m; one at 3 m gives 333 % and 3.003 m.
double TFuenteMapa::MppRenderSvg(double mpp) const {
  if (!(mpp > 0) || !std::isfinite(mpp)) mpp = cal_.metrosPorUnidad;
  // percent = 100 x metres-per-unit / metres-per-pixel, at least 1, within the pixel limit.
  double pct = std::floor(100.0 * cal_.metrosPorUnidad / mpp + 0.5);
  const double area = static_cast<double>(anchoSvg_) * altoSvg_;
  // The pixels grow with the square of the scale, hence the root: a drawing with a quarter of the
  // allowed pixels may go up to 200 %.
  const double maxPct = std::floor(100.0 * std::sqrt(static_cast<double>(kMaxPixelesRender) / (area > 1 ? area : 1)));
  if (pct > maxPct) pct = maxPct;
  if (pct < 1) pct = 1;
  return 100.0 * cal_.metrosPorUnidad / pct;
}

// Draws the whole drawing on the caller's thread and waits for it; the renders kept for ImagenSvg
// are neither used nor changed.
bool TFuenteMapa::RenderSvg(double mpp, TRasterMundo& out) {
  if (tipo_ != ETipo::Svg || !modulo_) return false;
  const double mppR = MppRenderSvg(mpp);
  // Rounding to the nearest recovers the whole percent that MppRenderSvg divided by.
  const int pct = static_cast<int>(std::floor(100.0 * cal_.metrosPorUnidad / mppR + 0.5));
  char params[32];
  std::snprintf(params, sizeof params, "/s=%d", pct);
  // The whole drawing at that scale.
  TDibIG dib;
  int64_t zx0 = 0, zy0 = 0;
  DString porque;
  // The open ends are cut to the drawing's size in DibujaParteSvg.
  const bool ok = DibujaParteSvg(params, 0, 0, INT64_MAX, INT64_MAX, dib, zx0, zy0, porque);
  if (!ok) {
    DString e;
    e.Dsprintf("The map %s was not drawn at scale %d%%: %s", archivo_.c_str(), pct, porque.c_str());
    Registra(e.c_str());
    return false;
  }
  out.dib.Swap(dib);
  out.x0 = MercatorX(cal_.oeste);
  out.y0 = MercatorY(cal_.norte);
  out.mpp = 100.0 * cal_.metrosPorUnidad / pct;
  return true;
}

// ---- Online maps ---------------------------------------------------------------------------

bool TFuenteMapa::AbreTeselas(const char* path, DString& error, DString* porque) {
  // Unlike a drawing, an online map keeps its raster record open until Cierra, because every tile
  // is asked of that same record.
  Cierra();
  error = "";
  TModulo* m = CargaModulo(kPlugInTeselas, error);
  if (!m) {
    Registra(error.c_str());
    if (porque) *porque = error;
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string cache = std::string(CarpetaTemporal().c_str()) + "/ondrel-tiles/" + NombreCache(path);
  fs::create_directories(cache, ec);
  if (m->setTemp) m->setTemp(cache.c_str());
  http_.reset(new THttpServicioDescarga());
  // The download service watches this flag, which lets ParaTrabajador break off a transfer instead
  // of waiting for its time limit.
  http_->opciones.cancelar = &cancelar_;
  http_->opciones.timeoutTotalMs = 30000;
  http_->opciones.lentoSegundos = 10;
  TSumidero err{{RecibeTexto}, nullptr, DString()};
  TLog sinkAjustes = [this](const char* t) { Registra((DString("Online map settings: ") << t).c_str()); };
  TSumidero ajustes{{RecibeTexto}, &sinkAjustes, DString()};
  std::unique_ptr<TInfoRaster> info(new TInfoRaster());
  IniciaInfo(*info, nullptr);
  info->settings = &ajustes.cb;
  info->http = http_->Servicio();
  bool ok;
  {
    std::lock_guard<std::mutex> g(plugInMutex_);
    ok = m->abre(path, info.get(), &err.cb);
  }
  // The sink is a local of this call, while the record lives on in info_, so the pointer must not
  // stay in it.
  info->settings = nullptr;
  const int64_t w = info->width, h = info->height < 0 ? -static_cast<int64_t>(info->height) : info->height;
  // The raster did open here, so it has to be closed before the failure is reported.
  if (ok && (w < 256 || h < 256)) {
    std::lock_guard<std::mutex> g(plugInMutex_);
    m->cierra(info.get());
    err.ultimo = "the virtual raster is smaller than one tile";
    ok = false;
  }
  if (!ok) {
    http_.reset();
    error.Dsprintf("The online map %s cannot be opened: %s", path, err.ultimo.c_str());
    Registra(error.c_str());
    if (porque) *porque = err.ultimo;
    return false;
  }
  // Set before the thread starts, which then reads these members without mutex_.
  modulo_ = m;
  info_ = std::move(info);
  pixWidth_ = w;
  pixHeight_ = h;
  carpetaCache_ = cache.c_str();
  archivo_ = path;
  tipo_ = ETipo::Teselas;
  {
    std::lock_guard<std::mutex> g(mutex_);
    parar_ = false;
    primerFallo_ = "";
    hayFallo_ = falloDado_ = false;
  }
  cancelar_ = false;
  hilo_ = std::thread([this] { Trabajador(); });
  return true;
}

// Drops the tiles still queued, breaks off the download under way and joins the thread. Does
// nothing harmful when no thread was started.
void TFuenteMapa::ParaTrabajador() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    parar_ = true;
    cola_.clear();
  }
  cancelar_ = true;
  cv_.notify_all();
  if (hilo_.joinable()) hilo_.join();
}

// The order matters: the workers end first, as they use the record and the module; then the record
// is closed, and only then does the download service it points to go. The module itself stays
// loaded. May be called with no map open.
void TFuenteMapa::Cierra() {
  ParaTrabajador();
  ParaTrabajadorSvg();
  if (info_ && modulo_) {
    std::lock_guard<std::mutex> g(plugInMutex_);
    modulo_->cierra(info_.get());
  }
  info_.reset();
  http_.reset();
  {
    std::lock_guard<std::mutex> g(mutex_);
    teselas_.clear();
    pedidas_.clear();
    primerFallo_ = "";
    hayFallo_ = falloDado_ = false;
  }
  modulo_ = nullptr;
  tipo_ = ETipo::Ninguno;
  archivo_ = "";
}

// Level 0 is the raster's full resolution and each further level halves it: a raster 1024 pixels
// wide has 4, 2 and 1 tiles a side at levels 0, 1 and 2.
int64_t TFuenteMapa::TeselasPorLado(int32_t z) const {
  const double n = static_cast<double>(pixWidth_) / (256.0 * std::ldexp(1.0, z));
  return n < 1 ? 1 : static_cast<int64_t>(n);
}

// The raster's width spans the world's circumference, and each level doubles the metres per pixel.
double TFuenteMapa::MppNivel(int32_t z) const {
  if (pixWidth_ <= 0) return 1;
  return std::ldexp(1.0, z) * 2 * kFuenteMapaPi * kRadioMercator / static_cast<double>(pixWidth_);
}

int32_t TFuenteMapa::NivelTesela(double mpp) const {
  if (pixWidth_ <= 0) return 0;
  int32_t zmax = 0;
  while (256.0 * std::ldexp(1.0, zmax + 1) <= static_cast<double>(pixWidth_) && zmax < 40) zmax++;
  // A scale that is no usable number gets the coarsest level, which needs the fewest tiles.
  if (!(mpp > 0) || !std::isfinite(mpp)) return zmax;
  // A view at 3 times this base gives log2(3) = 1.58 and so level 1, with pixels twice the base.
  // The tiny addition keeps an exact power of two from falling a level through rounding.
  const double base = 2 * kFuenteMapaPi * kRadioMercator / static_cast<double>(pixWidth_);
  // The level whose pixels are at most as large as the view's (sharp), within range.
  double z = std::floor(std::log2(mpp / base) + 1e-9);
  if (z < 0) z = 0;
  if (z > zmax) z = zmax;
  return static_cast<int32_t>(z);
}

// The function is called on the worker threads. They call a copy taken under the lock, so a
// replaced one may still run once more.
void TFuenteMapa::SetAviso(TAviso aviso) {
  std::lock_guard<std::mutex> g(mutex_);
  aviso_ = std::move(aviso);
}

int32_t TFuenteMapa::TeselasEnMemoria() const {
  std::lock_guard<std::mutex> g(mutex_);
  return static_cast<int32_t>(teselas_.size());
}

// Counts the tiles queued and the one being fetched.
int32_t TFuenteMapa::TeselasPendientes() const {
  std::lock_guard<std::mutex> g(mutex_);
  return static_cast<int32_t>(pedidas_.size());
}

// Gives the first failure once for each opened map; later calls return false.
bool TFuenteMapa::PrimerFalloTeselas(DString& porque) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!hayFallo_ || falloDado_) return false;
  falloDado_ = true;
  porque = primerFallo_;
  return true;
}

// Only the first reason is kept. Nothing is noted while stopping, when a fetch fails because it
// was broken off.
void TFuenteMapa::AnotaFallo(const char* porque) {
  std::lock_guard<std::mutex> g(mutex_);
  if (hayFallo_ || parar_) return;
  hayFallo_ = true;
  primerFallo_ = porque;
}

// Joins the tiles at hand into one bitmap and does not wait for the others: those show the
// background and, with pedir, are queued for the worker. out stays empty when the view misses the
// world or needs too many tiles.
void TFuenteMapa::Mosaico(int32_t z, double x0, double y0, double x1, double y1, bool pedir, TRasterMundo& out,
                          uint32_t fondoBGRA) {
  out.dib.Destroy();
  if (tipo_ != ETipo::Teselas) return;
  const double mppZ = MppNivel(z);
  const double tam = 256.0 * mppZ;  // metres per tile
  const double ox = -kFuenteMapaPi * kRadioMercator, oy = kFuenteMapaPi * kRadioMercator;
  const int64_t n = TeselasPorLado(z);
  auto col = [&](double x) { return static_cast<int64_t>(std::floor((x - ox) / tam)); };
  // Rows count downwards from the world's top edge, hence oy - y.
  auto fila = [&](double y) { return static_cast<int64_t>(std::floor((oy - y) / tam)); };
  int64_t c0 = col(x0), c1 = col(x1), f0 = fila(y0), f1 = fila(y1);
  if (c0 < 0) c0 = 0;
  if (f0 < 0) f0 = 0;
  if (c1 > n - 1) c1 = n - 1;
  if (f1 > n - 1) f1 = n - 1;
  // At most 400 tiles, such as 20 x 20, which is already a bitmap of 5120 x 5120 pixels.
  if (c1 < c0 || f1 < f0 || (c1 - c0 + 1) * (f1 - f0 + 1) > 400) return;
  const int32_t w = static_cast<int32_t>((c1 - c0 + 1) * 256), h = static_cast<int32_t>((f1 - f0 + 1) * 256);
  if (!out.dib.Create(w, -h, 32)) return;
  std::vector<uint32_t> fila32(static_cast<size_t>(w), fondoBGRA);
  for (int32_t y = 0; y < h; y++) out.dib.WriteRowBGRA(y, 0, w, fila32.data());
  // The bitmap begins at the corner of its first tile, usually outside the view, so callers must
  // place it by x0 and y0.
  out.x0 = ox + c0 * tam;
  out.y0 = oy - f0 * tam;
  out.mpp = mppZ;
  std::vector<uint32_t> linea(256);
  bool nuevas = false;
  std::lock_guard<std::mutex> g(mutex_);
  for (int64_t f = f0; f <= f1; f++)
    for (int64_t c = c0; c <= c1; c++) {
      const TClave k(z, c, f);
      auto it = teselas_.find(k);
      if (it == teselas_.end()) {
        // The insertion fails for a tile already asked, so repeated repaints do not queue it
        // twice.
        if (pedir && !parar_ && pedidas_.insert(k).second) {
          cola_.push_back(k);
          nuevas = true;
        }
        continue;
      }
      const TDibIG* t = it->second.dib.get();
      // An entry without a bitmap is a tile that was not delivered. It stays background and is not
      // asked again until the map is reopened.
      if (!t) continue;
      const int32_t dx = static_cast<int32_t>((c - c0) * 256), dy = static_cast<int32_t>((f - f0) * 256);
      // A tile of another size is cut to its 256-pixel square, or leaves background showing where
      // it is smaller.
      const int32_t tw = t->GetWidth() < 256 ? t->GetWidth() : 256;
      const int32_t th = t->GetAbsHeight() < 256 ? t->GetAbsHeight() : 256;
      for (int32_t y = 0; y < th; y++) {
        t->ReadRowBGRA(y, 0, tw, linea.data());
        out.dib.WriteRowBGRA(dy + y, dx, tw, linea.data());
      }
    }
  if (nuevas) cv_.notify_all();
}

// Gets one tile on the worker thread, from the disk cache if it is there, else through the
// plug-in. Files are named level_column_row, so column 3, row 1 at level 2 is "2_3_1".
bool TFuenteMapa::TraeTesela(const TClave& k, TDibIG& out) {
  namespace fs = std::filesystem;
  const int32_t z = std::get<0>(k);
  const int64_t x = std::get<1>(k), y = std::get<2>(k);
  char nombre[96];
  std::snprintf(nombre, sizeof nombre, "%d_%lld_%lld", static_cast<int>(z), static_cast<long long>(x),
                static_cast<long long>(y));
  const std::string base = std::string(carpetaCache_.c_str()) + "/" + nombre;
  // The cache first.
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    std::error_code ec;
    if (!fs::is_regular_file(base + ext, ec)) continue;
    TDibIGformat f;
    if (f.Lee(TStringNomFitx((base + ext).c_str())) && f.ConvertDIB_Bits(32) && f.SetYDirection(false)) {
      out.Swap(f);
      return true;
    }
    fs::remove(base + ext, ec);  // a broken cache file is fetched again
  }
  // The plug-in takes zones in full-resolution pixels: at level 2 a tile covers 1024 of them, so
  // column 3 runs from 3072 to 4096.
  const double tam = 256.0 * std::ldexp(1.0, z);
  TSumidero err{{RecibeTexto}, nullptr, DString()};
  TBufferBits buf;
  // alloc stays null here, unlike for drawings: the tile comes back as a file whose path is in
  // path_dib.
  std::memset(&buf, 0, sizeof buf);
  buf.version = kVersionHost;
  int32_t r;
  {
    std::lock_guard<std::mutex> g(plugInMutex_);
    if (!info_ || !modulo_) return false;
    llamadasZona_++;
    r = modulo_->zona(info_.get(), static_cast<int32_t>(x * tam), static_cast<int32_t>(x * tam + tam),
                      static_cast<int32_t>(y * tam), static_cast<int32_t>(y * tam + tam), 0, 0, &buf, &err.cb, nullptr);
  }
  if (r != 1) {
    DString e;
    e.Dsprintf("Online map: tile %s not delivered (%d): %s", nombre, static_cast<int>(r), err.ultimo.c_str());
    Registra(e.c_str());
    // Outside the world (-1) or no relief at this zoom (2) is no failure to fetch.
    if (r == 0) AnotaFallo(err.ultimo.IsEmpty() ? "no reason given" : err.ultimo.c_str());
    return false;
  }
  // Ends the text even if the path filled the whole field.
  buf.path_dib[sizeof buf.path_dib - 1] = 0;
  const std::string llegada = buf.path_dib;
  std::string ext = fs::path(llegada).extension().string();
  if (ext.empty()) ext = ".png";
  const std::string destino = base + ext;
  std::error_code ec;
  fs::rename(llegada, destino, ec);
  // If the file could not be moved, it is read where the plug-in left it; the tile still shows but
  // is not in the cache under its name.
  const std::string leer = ec ? llegada : destino;
  TDibIGformat f;
  DString why;
  if (!f.Lee(TStringNomFitx(leer.c_str()), &why) || !f.ConvertDIB_Bits(32) || !f.SetYDirection(false)) {
    // Removed so that the broken file is not found in the cache next time.
    fs::remove(leer, ec);
    DString e;
    e.Dsprintf("Online map: tile %s is no picture: %s", nombre, why.c_str());
    Registra(e.c_str());
    AnotaFallo((DString("a tile is no picture: ") << why).c_str());
    return false;
  }
  out.Swap(f);
  return true;
}

// The tile thread: fetches one tile at a time in the order asked, with mutex_ free during the
// fetch so that Mosaico can go on composing.
void TFuenteMapa::Trabajador() {
  for (;;) {
    TClave k;
    {
      std::unique_lock<std::mutex> g(mutex_);
      cv_.wait(g, [this] { return parar_ || !cola_.empty(); });
      if (parar_) return;
      k = cola_.front();
      cola_.pop_front();
    }
    std::unique_ptr<TDibIG> dib(new TDibIG());
    const bool ok = TraeTesela(k, *dib);
    TAviso aviso;
    {
      std::lock_guard<std::mutex> g(mutex_);
      if (parar_) return;
      // A failure is stored as well, as an empty entry, so that Mosaico does not ask for the tile
      // at every repaint.
      teselas_[k].dib = ok ? std::move(dib) : nullptr;
      pedidas_.erase(k);
      aviso = aviso_;
    }
    // Called after each tile, delivered or not, and outside the lock, because the function may ask
    // for a new mosaic.
    if (aviso) aviso();
  }
}
