// ZarnPlugIn_Google over real HTTP: the host's libcurl service against a loopback server
// that this test starts on 127.0.0.1 and that serves the URL templates and generated tiles.
#include <gtest/gtest.h>

#include "HttpFetch.h"
#include "common/LoopbackHttpServer.h"
#include "OnlineMapFixture.h"
#include "SysUtils.h"

namespace {

using Respuesta = TLoopbackHttpServer::Respuesta;
using ondrel_test::TextSink;

// The tile served for a request target: its target, then bytes that depend on it.
std::string TileBytes(const std::string& target) {
  std::string s = "TILE " + target + "\n";
  for (size_t i = 0; i < 3000; ++i) s += static_cast<char>((i * 31 + target.size()) & 0xFF);
  return s;
}

Respuesta Serve(const std::string& target) {
  Respuesta r;
  if (target == "/plugins/url_google_map.php") {
    r.cuerpo = "/tiles/map?";
  } else if (target == "/plugins/url_google_ortho.php") {
    r.cuerpo = "/tiles/ortho?k=";
  } else if (target == "/plugins/url_google_relief.php") {
    r.cuerpo = "/tiles/relief?";
  } else if (target.find("x=99&") != std::string::npos) {
    r.estado = 404;
    r.cuerpo = "gone";
  } else if (target.find("x=98&") != std::string::npos) {
    // A service answers a zoom it has no tiles for with a web page.
    r.contentType = "text/html; charset=UTF-8";
    r.cuerpo = "<html>no tiles here</html>";
  } else if (target.rfind("/tiles/", 0) == 0) {
    r.contentType = "image/jpeg";
    r.cuerpo = TileBytes(target);
  } else {
    r.estado = 404;
  }
  return r;
}

// The host service reads the progress object as a TMonitorProc, so every zone here hands
// one over.
class OnlineMapHttpTest : public OnlineMapFixture {
 protected:
  void SetUp() override {
    OnlineMapFixture::SetUp();
    ASSERT_TRUE(server_.Activo());
    setenv("ONDREL_MAP_TEMPLATE_HOST", server_.Host().c_str(), 1);
  }

  std::string MapFile(int tipo) {
    return WriteFile("online" + std::to_string(tipo) + ".rmtx",
                     "\xEF\xBB\xBFVERSION=1\r\nSERVIDOR_PRINCIPAL=" + server_.Base() + "\r\nSERVIDOR_SECUNDARI=" +
                         server_.Base() + "\r\nTIPO=" + std::to_string(tipo) +
                         "\r\nPIXWIDTH=33554432\r\nPIXHEIGHT=33554432\r\n[IMP]\r\nRemote=1\r\n");
  }

  TLoopbackHttpServer server_{Serve, 40, 30};
  THttpServicioDescarga http_;
};

TEST_F(OnlineMapHttpTest, TilesArriveOverHttpAndTemplatesAreFetchedOnce) {
  OpenMap(MapFile(0), http_.Servicio());
  struct Case {
    int32_t x1, x2, y1;
    const char* target;
  } cases[] = {
      {0, 256, 0, "/tiles/map?x=0&y=0&zoom=0"},
      {1024, 2048, 3072, "/tiles/map?x=1&y=3&zoom=2"},
      {-256, 0, 256, "/tiles/map?x=-1&y=1&zoom=0"},
  };
  int counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TextSink error;
    ondrel_test::BitBuffer buffer;
    TMonitorProc monitor;
    ASSERT_EQ(Zone(c.x1, c.x2, c.y1, buffer, error, &monitor), 1) << error.Joined();
    const std::string file = Folder() + "/zarn_rmtx_temp" + std::to_string(++counter) + ".jpg";
    EXPECT_EQ(buffer.Record()->path_dib, file);
    EXPECT_EQ(ReadFile(file), TileBytes(c.target));
    EXPECT_EQ(monitor.done, static_cast<int32_t>(TileBytes(c.target).size()));
  }

  // A second map in the same process uses the templates it already has.
  OpenMap(MapFile(1), http_.Servicio());
  TextSink error;
  ondrel_test::BitBuffer buffer;
  TMonitorProc monitor;
  ASSERT_EQ(Zone(0, 256 * 65536, 256 * 65536, buffer, error, &monitor), 1) << error.Joined();
  EXPECT_EQ(ReadFile(buffer.Record()->path_dib), TileBytes("/tiles/ortho?k=tt"));

  const std::vector<std::string> expected = {
      "/plugins/url_google_map.php", "/plugins/url_google_ortho.php", "/plugins/url_google_relief.php",
      "/tiles/map?x=0&y=0&zoom=0",   "/tiles/map?x=1&y=3&zoom=2",     "/tiles/map?x=-1&y=1&zoom=0",
      "/tiles/ortho?k=tt",
  };
  EXPECT_EQ(server_.Registro(), expected);
}

TEST_F(OnlineMapHttpTest, HttpFailuresAndWebPagesLeaveNoTileBehind) {
  OpenMap(MapFile(0), http_.Servicio());
  struct Case {
    int32_t x1;
    const char* error;
  } cases[] = {
      {99 * 256, "HTTP error 404"},
      {98 * 256, "Overzoom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TextSink error;
    ondrel_test::BitBuffer buffer;
    std::memset(buffer.Record()->path_dib, 0, sizeof buffer.Record()->path_dib);
    TMonitorProc monitor;
    EXPECT_EQ(Zone(c.x1, c.x1 + 256, 0, buffer, error, &monitor), 0);
    EXPECT_EQ(error.Joined(), c.error);
    EXPECT_STREQ(buffer.Record()->path_dib, "");
    EXPECT_EQ(FilesIn(Folder(), "zarn_rmtx_temp"), 0);
  }

  // A server that does not answer at all: the connection is refused.
  int port;
  {
    TLoopbackHttpServer closed([](const std::string&) { return Respuesta(); }, 0, 0);
    port = closed.Puerto();
  }
  const std::string dead = "http://127.0.0.1:" + std::to_string(port);
  OpenMap(WriteFile("dead.rmtx", "SERVIDOR_PRINCIPAL=" + dead + "\nSERVIDOR_SECUNDARI=" + dead + "\n[IMP]\n"),
          http_.Servicio());
  TextSink error;
  ondrel_test::BitBuffer buffer;
  TMonitorProc monitor;
  EXPECT_EQ(Zone(0, 256, 0, buffer, error, &monitor), 0);
  ASSERT_EQ(error.Texts().size(), 1u);
  EXPECT_FALSE(error.Texts()[0].empty());
  EXPECT_LE(error.Texts()[0].size(), 100u);
  EXPECT_EQ(FilesIn(Folder(), "zarn_rmtx_temp"), 0);
}

}  // namespace
