// The map viewer's raster source: a map opened through a map plug-in, as the engine opens
// raster sources. The module is loaded by its file name from the program's folder
// ("ZarnPlugIn_SVG.so" for ".svg" maps, "ZarnPlugIn_Google.so" for ".rmtx" online-map
// definitions), its ZarnPlugIn_ exports are looked up (never linked), and the host records of
// ZarnPlugIn.h are filled for it. The plug-in's texts go to the log sink given at
// construction: a failure is one line that carries the plug-in's own error text; its settings
// text is logged as it comes.
//
// Projection: Web Mercator metres (x east, y north). A raster in world terms (TRasterMundo)
// is a 32-bit top-down bitmap, the Mercator point of its top-left corner and the Mercator
// metres one pixel spans.
//
// SVG maps: the drawing's calibration (top-left corner and Mercator metres per SVG unit) comes
// with the map. A view asks for the part it shows (ImagenSvg): the plug-in renders that part
// with a margin around it, at the view's own scale (its "/x=" width parameter), on the render
// thread; the recent renders are kept (at most kRendersCacheSvg of them and
// kPixelesCacheSvg pixels, the least recently used dropped first), so that a pan within the
// margin or a return to a recent scale costs no render. The caller waits for a new render
// at most EsperaRenderMs; past that it gets the kept render nearest in scale, to be shown
// scaled until the new one arrives (the arrival callback then runs, as for a tile). A render
// is limited to kMaxPixelesRender pixels: a larger view stretches a coarser render. The pixel
// memory of dropped renders is drawn over again, and when the render thread is idle it makes
// memory of the last render's size ready: memory fresh from the system costs more than the
// render itself.
// RenderSvg renders the whole drawing at once.
//
// Online maps: the virtual raster of the definition covers the Web Mercator world; each
// zone of 256 x 2^z virtual pixels is one tile of level z. Tiles are fetched on a worker
// thread through the plug-in and the host's HTTP service (THttpServicioDescarga), kept in a
// tile cache in the temporary folder ("ondrel-tiles/<map>/<z>/<x>_<y>.<format>") and in
// memory; the arrival callback runs on the worker thread after each tile (delivered or
// failed). The user-interface thread never waits for the network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "DString.h"
#include "DibIG.h"

struct TInfoRaster;
class THttpServicioDescarga;

// A raster placed in the world.
struct TRasterMundo {
  TDibIG dib;        // 32 bits, top-down
  double x0 = 0;     // Mercator x of the left edge
  double y0 = 0;     // Mercator y of the top edge
  double mpp = 1;    // Mercator metres per pixel
  bool Valido() const { return dib.IsValid(); }
};

// The placement of an SVG drawing: its top-left corner in degrees and the Mercator metres one
// SVG unit spans.
struct TCalibracionSvg {
  double oeste = 0;
  double norte = 0;
  double metrosPorUnidad = 1;
};

// Web Mercator (sphere of 6,378,137 m).
constexpr double kRadioMercator = 6378137.0;
double MercatorX(double lon);
double MercatorY(double lat);
double LonDeMercator(double x);
double LatDeMercator(double y);

class TFuenteMapa {
 public:
  enum class ETipo { Ninguno, Svg, Teselas };
  using TLog = std::function<void(const char*)>;
  // Called on the worker thread when a tile arrived or failed.
  using TAviso = std::function<void()>;

  static constexpr const char* kPlugInSvg = "ZarnPlugIn_SVG.so";
  static constexpr const char* kPlugInTeselas = "ZarnPlugIn_Google.so";
  static constexpr int64_t kMaxPixelesRender = 16 * 1024 * 1024;
  // The host version handed in TBufferBits (the online plug-in asks for 556 or later).
  static constexpr int32_t kVersionHost = 630;

  explicit TFuenteMapa(TLog log);
  ~TFuenteMapa();
  TFuenteMapa(const TFuenteMapa&) = delete;
  TFuenteMapa& operator=(const TFuenteMapa&) = delete;

  // The folder the plug-in modules are loaded from: the program's folder unless set (tests).
  static void SetCarpetaPlugIns(const char* folder);

  // Opens an SVG map (closing the current source). False, with the reason logged and in
  // error, when the module or the file fails; porque (when given) gets the reason alone (the
  // plug-in's own text when the plug-in refused the file).
  bool AbreSvg(const char* path, const TCalibracionSvg& cal, DString& error, DString* porque = nullptr);
  // Opens an online-map definition (".rmtx"). Tiles come later, from the worker.
  bool AbreTeselas(const char* path, DString& error, DString* porque = nullptr);
  void Cierra();
  ETipo Tipo() const { return tipo_; }
  const DString& Archivo() const { return archivo_; }
  // The map's extent in Mercator metres (SVG: the drawing; online: the world).
  bool Extension(double& x0, double& y0, double& x1, double& y1) const;

  // SVG: renders the whole drawing through the plug-in at the scale nearest to mpp that the
  // pixel limit allows (out.mpp tells the scale used). False with the reason logged.
  bool RenderSvg(double mpp, TRasterMundo& out);
  // The scale RenderSvg would use for mpp.
  double MppRenderSvg(double mpp) const;

  // SVG: the picture for a view of mpp Mercator metres per pixel that shows the Mercator box
  // from (x0, y0) (west, north) to (x1, y1) (east, south). `raster` is null when there is
  // nothing to show; `provisional` tells a kept render of another scale or part, shown while
  // the view's own is drawn. With pedir unset no render is asked (the renders at hand only).
  // When nothing at all is kept the call waits for the render, however long it takes.
  struct TImagenSvg {
    std::shared_ptr<const TRasterMundo> raster;
    bool provisional = false;
  };
  TImagenSvg ImagenSvg(double mpp, double x0, double y0, double x1, double y1, bool pedir = true);
  // The longest ImagenSvg waits for a render before it gives a provisional picture (default:
  // one frame at 60 Hz; negative: until the render is ready). Process-wide.
  static void SetEsperaRenderMs(int32_t ms);
  static int32_t EsperaRenderMs();
  // Waits until the render thread has nothing to do (nothing asked, drawn or prepared).
  void EsperaRenders();
  // Holds (true) or lets go the render thread: a held thread starts no render (tests).
  void RetenRenders(bool retener);
  // Drops the kept renders (the next view renders again; their memory may serve it unless
  // soltarMemoria is set).
  void VaciaRendersSvg(bool soltarMemoria = false);
  int32_t RendersSvgGuardados() const;
  static constexpr int32_t kRendersCacheSvg = 4;
  static constexpr int64_t kPixelesCacheSvg = 32 * 1024 * 1024;
  static constexpr int32_t kEsperaRenderDefectoMs = 16;

  // Online maps: the tile level for a view of mpp Mercator metres per pixel, and the
  // Mercator metres per pixel of that level.
  int32_t NivelTesela(double mpp) const;
  double MppNivel(int32_t z) const;
  int64_t TeselasPorLado(int32_t z) const;
  // Builds the mosaic of the level-z tiles covering the Mercator box (in memory ones only);
  // missing ones are asked of the worker when pedir is set. Missing tiles are left in the
  // background colour.
  void Mosaico(int32_t z, double x0, double y0, double x1, double y1, bool pedir, TRasterMundo& out,
               uint32_t fondoBGRA);
  void SetAviso(TAviso aviso);
  // Number of plug-in zone calls so far (renders and tiles).
  int32_t LlamadasZona() const { return llamadasZona_.load(); }
  int32_t TeselasEnMemoria() const;
  // Tiles waiting for the worker.
  int32_t TeselasPendientes() const;
  // True once per opened online map, after the first tile that could not be fetched (the
  // plug-in or the service refused it, or it was no picture), with that failure's reason: the
  // user is told once, not at every tile.
  bool PrimerFalloTeselas(DString& porque);

 // A loaded plug-in module (process-wide).
  struct TModulo;

 private:
  struct TTesela {
    std::unique_ptr<TDibIG> dib;  // null: failed
  };
  using TClave = std::tuple<int32_t, int64_t, int64_t>;

  // One render of the SVG drawing: the "/x=" width of the scale and the zone of the
  // drawing's pixels at that scale, [px0, px1) x [py0, py1).
  struct TPedidoSvg {
    int32_t ancho = 0;
    int64_t px0 = 0, py0 = 0, px1 = 0, py1 = 0;
    bool operator==(const TPedidoSvg& o) const {
      return ancho == o.ancho && px0 == o.px0 && py0 == o.py0 && px1 == o.px1 && py1 == o.py1;
    }
  };
  struct TRenderSvg {
    TPedidoSvg zona;
    std::shared_ptr<TRasterMundo> raster;
  };
  // Keeps a dropped render's memory for a later render (at most kLibresSvg of them).
  void GuardaLibre(std::shared_ptr<TRasterMundo> r);
  static constexpr int32_t kLibresSvg = 2;
  // The kept render of that width covering the zone, moved to the front (null: none).
  std::shared_ptr<const TRasterMundo> BuscaSvg(int32_t ancho, int64_t px0, int64_t py0, int64_t px1, int64_t py1);
  // The kept render nearest in scale to the width that shows part of the Mercator box.
  std::shared_ptr<const TRasterMundo> SustitutoSvg(int32_t ancho, double x0, double y0, double x1, double y1) const;
  // Opens the drawing with the plug-in's parameters text (its scale) and draws its pixels
  // [x0, x1) x [y0, y1), cut to the drawing at that scale, into dib (drawn over when dib has
  // the part's size). The part's top-left corner goes into zx0, zy0; a failure's reason (the
  // plug-in's text) into porque.
  bool DibujaParteSvg(const char* params, int64_t x0, int64_t y0, int64_t x1, int64_t y1, TDibIG& dib, int64_t& zx0,
                      int64_t& zy0, DString& porque);
  bool DibujaSvg(const TPedidoSvg& p, TRasterMundo& out);
  void TrabajadorSvg();
  void ParaTrabajadorSvg();

  TModulo* CargaModulo(const char* nombre, DString& error);
  void Trabajador();
  bool TraeTesela(const TClave& k, TDibIG& out);
  void Registra(const char* texto);
  // Keeps the reason of the first tile failure since the map opened (worker thread).
  void AnotaFallo(const char* porque);
  void ParaTrabajador();

  TLog log_;
  ETipo tipo_ = ETipo::Ninguno;
  DString archivo_;
  TModulo* modulo_ = nullptr;
  std::unique_ptr<TInfoRaster> info_;
  std::unique_ptr<THttpServicioDescarga> http_;
  TCalibracionSvg cal_;
  int32_t anchoSvg_ = 0, altoSvg_ = 0;  // the drawing's size in SVG units (scale 1)
  int64_t pixWidth_ = 0, pixHeight_ = 0;
  DString carpetaCache_;
  DString formato_ = "png";
  std::atomic<int32_t> llamadasZona_{0};

  mutable std::mutex mutex_;  // the tiles, the queue and the arrival callback
  std::condition_variable cv_;
  std::map<TClave, TTesela> teselas_;
  std::deque<TClave> cola_;
  std::set<TClave> pedidas_;
  TAviso aviso_;
  DString primerFallo_;    // the first tile failure's reason since the map opened
  bool hayFallo_ = false;
  bool falloDado_ = false;  // PrimerFalloTeselas gave it
  bool parar_ = false;
  std::atomic<bool> cancelar_{false};
  std::thread hilo_;
  std::mutex plugInMutex_;  // one plug-in call at a time

  // SVG renders (mutexSvg_ guards them and the request).
  mutable std::mutex mutexSvg_;
  std::condition_variable cvSvg_;
  std::deque<TRenderSvg> rendersSvg_;  // most recently used first
  std::vector<std::shared_ptr<TRasterMundo>> libresSvg_;  // dropped renders, their memory to reuse
  bool hayPedidoSvg_ = false;
  TPedidoSvg pedidoSvg_;               // waiting for the render thread
  bool enCursoSvg_ = false;
  TPedidoSvg cursoSvg_;                // being drawn
  bool hayFalloSvg_ = false;
  TPedidoSvg falloSvg_;                // the last render that failed (not asked again)
  bool avisarSvg_ = false;             // a provisional picture was given: call back on arrival
  bool pararSvg_ = false;
  bool retenerSvg_ = false;
  bool preparandoSvg_ = false;         // memory for the next render being made ready
  std::thread hiloSvg_;
};
