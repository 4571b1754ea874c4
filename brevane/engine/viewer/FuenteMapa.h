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
// SVG maps: the plug-in renders the whole drawing for a scale (its "/s=" percent parameter);
// the drawing's calibration (top-left corner and Mercator metres per SVG unit) comes with the
// map. Renders are limited to kMaxPixelesRender pixels: a finer view stretches the finest
// render.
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
  // error, when the module or the file fails.
  bool AbreSvg(const char* path, const TCalibracionSvg& cal, DString& error);
  // Opens an online-map definition (".rmtx"). Tiles come later, from the worker.
  bool AbreTeselas(const char* path, DString& error);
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

 // A loaded plug-in module (process-wide).
  struct TModulo;

 private:
  struct TTesela {
    std::unique_ptr<TDibIG> dib;  // null: failed
  };
  using TClave = std::tuple<int32_t, int64_t, int64_t>;

  TModulo* CargaModulo(const char* nombre, DString& error);
  void Trabajador();
  bool TraeTesela(const TClave& k, TDibIG& out);
  void Registra(const char* texto);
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
  bool parar_ = false;
  std::atomic<bool> cancelar_{false};
  std::thread hilo_;
  std::mutex plugInMutex_;  // one plug-in call at a time
};
