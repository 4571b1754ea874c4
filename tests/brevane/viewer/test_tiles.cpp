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
#include "engine/ElementosDatos.h"

namespace {

constexpr double kTilesPi = 3.14159265358979323846;
constexpr int64_t kVirtual = 33554432;  // 256 x 2^17

int gTilesRepintados = 0;
void TilesCuentaRepintado(void*, bool) { gTilesRepintados++; }

// The notices the viewer gave the user.
std::vector<std::string> gAvisos;
int32_t GuardaAviso(void*, const char* message, const char*, int32_t, int32_t, TCallbackZarn*) {
  gAvisos.push_back(message ? message : "");
  return 0;
}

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
    gTilesRepintados = 0;
    engine_->SetCallbackInvalidate(&TilesCuentaRepintado, nullptr);
    gAvisos.clear();
    engine_->SetCallbackMessageBox(&GuardaAviso, nullptr);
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

// The data tree's maps: the town's (a file) and the provider's online map (no file).
TMapaElemento* MapaDelArbol(TElementoGPS* e, bool enLinea) {
  for (int32_t i = 0; e && i < e->NumHijos(); i++) {
    TElementoGPS* h = e->Hijo(i);
    if (auto* m = dynamic_cast<TMapaElemento*>(h))
      if (m->GetRuta().IsEmpty() == enLinea) return m;
    if (h && h->GetTipo() != TElementoGPS::kTipoArchivoDatos)
      if (TMapaElemento* m = MapaDelArbol(h, enLinea)) return m;
  }
  return nullptr;
}

void Marca(TElementoGPS* e, bool marcado) {
  bool reseleccion = false;
  if (marcado)
    e->Activa();
  else
    e->Desactiva(reseleccion);
}

// What is ticked in the data tree is drawn, and only that: the town map unticked leaves the
// grid of a missing map; the online map ticked is the map drawn; unticked again, the town map
// (still ticked) comes back; a map of a file opened meanwhile stays until a map is ticked. (No
// template service is set: no tile comes, and no template is kept for the tests after.)
TEST_F(TilesTest, TheDataTreesTicksChooseTheMapDrawn) {
  ::unsetenv("ONDREL_MAP_TEMPLATE_HOST");
  TMapaElemento* pueblo = MapaDelArbol(engine_->Pueblo().Raiz(), false);
  TMapaElemento* enLinea = MapaDelArbol(engine_->Pueblo().Raiz(), true);
  ASSERT_NE(pueblo, nullptr);
  ASSERT_NE(enLinea, nullptr);
  EXPECT_TRUE(pueblo->GetActivo());
  EXPECT_FALSE(enLinea->GetActivo());
  VistaFija(TPuntoCoord(-28.01, 46.005), 3);  // inside the town map
  const int fondo = kW * kH * 8 / 10;         // the plain background, less the grid and the overlays
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Svg);
  EXPECT_LT(Cuenta(0xE4E0D8, 0), kW * kH / 10) << "the town map is drawn";

  Marca(pueblo, false);
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Ninguno);
  EXPECT_GT(Cuenta(0xE4E0D8, 0), fondo) << "no map is ticked: none is drawn";
  Marca(pueblo, true);
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Svg);

  Marca(enLinea, true);
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Teselas);
  Espera();
  Pinta();
  EXPECT_GT(Cuenta(0xE4E0D8, 0), fondo) << "the online map's missing tiles, not the town map under them";

  Marca(enLinea, false);
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Svg) << "the town map, still ticked, again";
  // A map of a file opened meanwhile stays until a map is ticked.
  Marca(pueblo, false);
  Pinta();
  Arranca("fail");
  Abre();
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Teselas);
  Marca(pueblo, true);
  Pinta();
  EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Svg);
}

// Tiles that cannot be fetched leave the background and are said to the user once, with the
// reason, however many tiles failed; ticked again, the map says it again. The network is never
// needed: a service that fails every request, a port that refuses connections, no template
// service at all.
TEST_F(TilesTest, TilesThatCannotBeFetchedAreSaidOnce) {
  std::string cerrado;
  {
    TLoopbackHttpServer s([](const std::string&) { return TLoopbackHttpServer::Respuesta(); });
    cerrado = s.Base();
  }
  const struct {
    const char* nombre;
    const char* plantillas;  // the template host: "failing", "closed" or none (null)
  } casos[] = {
      {"the map service fails", "failing"},
      {"connections are refused", "closed"},
      {"no template service is set", nullptr},
  };
  TMapaElemento* enLinea = MapaDelArbol(engine_->Pueblo().Raiz(), true);
  ASSERT_NE(enLinea, nullptr);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::unique_ptr<TLoopbackHttpServer> falla;
    if (!c.plantillas) {
      ::unsetenv("ONDREL_MAP_TEMPLATE_HOST");
    } else if (std::string(c.plantillas) == "closed") {
      ::setenv("ONDREL_MAP_TEMPLATE_HOST", cerrado.c_str(), 1);
    } else {
      falla.reset(new TLoopbackHttpServer([](const std::string&) {
        TLoopbackHttpServer::Respuesta r;
        r.estado = 500;
        return r;
      }, 500, 60));
      ::setenv("ONDREL_MAP_TEMPLATE_HOST", falla->Base().c_str(), 1);
    }
    gAvisos.clear();
    VistaFija(TPuntoCoord(-28.01, 46.005), 3);
    Pinta();
    Marca(enLinea, true);
    for (int i = 1; i <= 3; i++) {
      visor_->SetCentro(TPuntoCoord(-28.01 + 0.012 * i, 46.005));  // new tiles each time
      Pinta();
      Espera();
    }
    Pinta();
    EXPECT_EQ(visor_->Fuente().Tipo(), TFuenteMapa::ETipo::Teselas);
    EXPECT_GT(visor_->Fuente().TeselasEnMemoria(), 3) << "several tiles failed";
    ASSERT_EQ(gAvisos.size(), 1u);
    EXPECT_NE(gAvisos[0].find("Kestrelhaven streets (online)"), std::string::npos) << gAvisos[0];
    // In the user's words: the online map cannot be reached, the offline one is still there;
    // the technical reason (hosts, settings, status codes) is not part of the notice.
    EXPECT_NE(gAvisos[0].find("cannot be reached. The offline map is still there"), std::string::npos) << gAvisos[0];
    for (const char* technical : {"cannot be fetched", "ONDREL_MAP_TEMPLATE_HOST", "template", "HTTP", "127.0.0.1"})
      EXPECT_EQ(gAvisos[0].find(technical), std::string::npos) << technical << " in " << gAvisos[0];
    // Ticked again, it is said again (once).
    Marca(enLinea, false);
    Pinta();
    Marca(enLinea, true);
    Pinta();
    Espera();
    Pinta();
    Espera();
    EXPECT_EQ(gAvisos.size(), 2u);
    Marca(enLinea, false);
    Pinta();
  }
}

}  // namespace
