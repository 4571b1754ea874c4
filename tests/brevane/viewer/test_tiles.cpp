// Online maps: tiles from a loopback tile server, fetched on the worker thread, placed at
// their pixels once they arrived (with a repaint request, never an immediate one), kept in the
// tile cache of the temporary folder; a server that fails, answers HTML or stalls.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "../../common/LoopbackHttpServer.h"
#include "../../common/TempFolder.h"
#include "BitmapCodecs.h"
#include "ViewerFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kVirtual = 33554432;  // 256 x 2^17

int gRepintados = 0;
void CuentaRepintado(void*, bool) { gRepintados++; }

// A PNG tile of one colour: red = column, green = row (both modulo 256), blue = 64 + level.
std::string Tesela(int64_t x, int64_t y, int z) {
  TDibIG d;
  d.Create(256, -256, 32);
  d.Fill(TColorIG(static_cast<uint32_t>((x & 0xFF) | ((y & 0xFF) << 8) | ((64 + z) << 16))), 255);
  std::vector<uint8_t> png;
  bitmapcodecs::EncodePng(d, png, nullptr);
  return std::string(png.begin(), png.end());
}

// The number after "key=" in a request target.
int64_t Param(const std::string& t, const char* key) {
  const size_t p = t.find(key);
  return p == std::string::npos ? -1 : std::atoll(t.c_str() + p + std::strlen(key));
}

class TilesTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Guarda("ONDREL_MAP_TEMPLATE_HOST");
    Guarda("TMPDIR");
    ::setenv("TMPDIR", tmp_.path().c_str(), 1);
    gRepintados = 0;
    engine_->SetCallbackInvalidate(&CuentaRepintado, nullptr);
  }
  void TearDown() override {
    visor_->Fuente().Cierra();
    for (const auto& e : env_)
      if (e.second.first)
        ::setenv(e.first.c_str(), e.second.second.c_str(), 1);
      else
        ::unsetenv(e.first.c_str());
    ViewerTest::TearDown();
  }
  void Guarda(const char* var) {
    const char* v = std::getenv(var);
    env_[var] = {v != nullptr, v ? v : ""};
  }
  // Serves the template and tiles; mode: "ok", "fail", "html", "stall".
  void Arranca(const char* modo) {
    modo_ = modo;
    server_.reset(new TLoopbackHttpServer([this](const std::string& t) {
      TLoopbackHttpServer::Respuesta r;
      std::lock_guard<std::mutex> g(m_);
      if (t.rfind("/plugins/url_google_map.php", 0) == 0) {
        r.cuerpo = "tile?";
        return r;
      }
      if (t.rfind("/tile?", 0) != 0) {
        r.estado = 404;
        return r;
      }
      peticiones_++;
      if (modo_ == "fail") {
        r.estado = 500;
      } else if (modo_ == "html") {
        r.contentType = "text/html";
        r.cuerpo = "<html>no tile</html>";
      } else {
        r.contentType = "image/png";
        r.cuerpo = Tesela(Param(t, "x="), Param(t, "y="), static_cast<int>(Param(t, "zoom=")));
        if (modo_ == "stall") {
          r.pausa = true;
          r.pausaTras = 10;
        }
      }
      return r;
    }, 200, 60));
    ASSERT_TRUE(server_->Activo());
    ::setenv("ONDREL_MAP_TEMPLATE_HOST", server_->Base().c_str(), 1);
    rmtx_ = tmp_.path() + "/online.rmtx";
    std::ofstream(rmtx_) << "SERVIDOR_PRINCIPAL=" << server_->Base() << "\nSERVIDOR_SECUNDARI=" << server_->Base()
                         << "/\nTIPO=0\nPIXWIDTH=" << kVirtual << "\nPIXHEIGHT=" << kVirtual
                         << "\nFORMAT=png\n[IMP]\nRemote=1\n";
  }
  void Abre() {
    DString error;
    ASSERT_TRUE(visor_->AbreArchivo(TStringNomFitx(rmtx_.c_str()), error)) << error.c_str();
  }
  // Runs the beat until no tile is waiting (at most 10 s of real time).
  void Espera() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < fin) {
      TBasePostExecute::BeatTimer();
      if (visor_->Fuente().TeselasPendientes() == 0 && TBasePostExecute::PendingCount() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TBasePostExecute::BeatTimer();
  }
  int Peticiones() {
    std::lock_guard<std::mutex> g(m_);
    return peticiones_;
  }

  TempFolder tmp_{"tiles"};
  std::map<std::string, std::pair<bool, std::string>> env_;
  std::unique_ptr<TLoopbackHttpServer> server_;
  std::mutex m_;
  std::string modo_;
  int peticiones_ = 0;
  std::string rmtx_;
};

TEST_F(TilesTest, TilesArriveOnTheWorkerAndArePlacedAtTheirPixels) {
  Arranca("ok");
  Abre();
  const double lon0 = -27.96, lat0 = 45.985;  // clear of the town's route and points
  VistaFija(TPuntoCoord(lon0, lat0), 3);
  Pinta();  // asks for the tiles; nothing is waited for
  Espera();
  EXPECT_GE(gRepintados, 1);
  EXPECT_GT(Peticiones(), 0);
  Pinta();
  // The tile level and its pixels in Mercator metres, worked out here.
  const double mpp = 2.0 / std::cos(lat0 * kPi / 180);
  const double base = 2 * kPi * kRadioMercator / kVirtual;
  const int z = static_cast<int>(std::floor(std::log2(mpp / base) + 1e-9));
  const double tile = 256 * base * std::ldexp(1.0, z);
  const double cx = MercatorX(lon0), cy = MercatorY(lat0);
  int comprobados = 0;
  for (int py : {3, 150, 296})
    for (int px = 0; px < kW; px += 7) {
      const double mx = cx + (px + 0.5 - 200) * mpp, my = cy - (py + 0.5 - 150) * mpp;
      const double fx = (mx + kPi * kRadioMercator) / tile, fy = (kPi * kRadioMercator - my) / tile;
      // Away from tile edges (sub-pixel rounding there).
      if (std::fabs(fx - std::round(fx)) * tile < 2 * mpp || std::fabs(fy - std::round(fy)) * tile < 2 * mpp) continue;
      const int64_t col = static_cast<int64_t>(std::floor(fx)), row = static_cast<int64_t>(std::floor(fy));
      const uint32_t p = Px(px, py);
      ASSERT_EQ(R(p), col & 0xFF) << px << "," << py;
      ASSERT_EQ(G(p), row & 0xFF) << px << "," << py;
      ASSERT_EQ(B(p), 64 + z) << px << "," << py;
      comprobados++;
    }
  EXPECT_GT(comprobados, 100);
  // A zoom-held paint at another level asks for nothing.
  const int enZoom = Peticiones();
  TCommandVelmoraadv zoomIn(101);
  visor_->EjecutaComanda(zoomIn);
  Pinta(true);
  EXPECT_EQ(visor_->Fuente().TeselasPendientes(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Peticiones(), enZoom);
  EXPECT_EQ(B(Px(200, 150)), 64 + z);  // the level at hand, stretched
  TCommandVelmoraadv zoomOut(102);
  visor_->EjecutaComanda(zoomOut);
  // The tiles went into the cache folder: opened again, none is fetched.
  const int antes = Peticiones();
  visor_->Fuente().Cierra();
  Abre();
  Pinta();
  Espera();
  Pinta();
  EXPECT_EQ(Peticiones(), antes);
  const uint32_t p = Px(200, 150);
  EXPECT_EQ(B(p), 64 + z);
}

TEST_F(TilesTest, AFailingOrHtmlAnsweringServerLeavesTheBackgroundAndLogsIt) {
  for (const char* modo : {"fail", "html"}) {
    SCOPED_TRACE(modo);
    Arranca(modo);
    Abre();
    VistaFija(TPuntoCoord(-27.96, 45.985), 3);
    Pinta();
    Espera();
    Pinta();
    EXPECT_GT(Peticiones(), 0);
    EXPECT_EQ(Px(200, 150) & 0xFFFFFF, 0xE4E0D8u);  // the background
    bool logged = false;
    for (const std::string& l : engine_->LineasLog()) logged = logged || l.find("not delivered") != std::string::npos;
    EXPECT_TRUE(logged);
    visor_->Fuente().Cierra();
  }
}

TEST_F(TilesTest, AStallingServerNeverHoldsTheScreenAndClosingDoesNotWaitForIt) {
  Arranca("stall");
  Abre();
  VistaFija(TPuntoCoord(-28.0, 46.0), 3);
  const auto t0 = std::chrono::steady_clock::now();
  Pinta();
  Pinta();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  // Wait until the worker is inside a fetch, then close.
  for (int i = 0; i < 200 && Peticiones() == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(Peticiones(), 0);
  const auto t1 = std::chrono::steady_clock::now();
  visor_->Fuente().Cierra();
  EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::seconds(3));
}

TEST_F(TilesTest, ABrokenDefinitionIsRefusedWithTheReason) {
  const std::string f = tmp_.path() + "/broken.rmtx";
  std::ofstream(f) << "this is no map\n";
  DString error;
  EXPECT_FALSE(visor_->AbreArchivo(TStringNomFitx(f.c_str()), error));
  EXPECT_NE(std::string(error.c_str()).find("cannot be opened"), std::string::npos) << error.c_str();
}

}  // namespace
