// ZarnPlugIn_Google driven through the test host with its in-process HTTP service: map
// definition files, calibration texts, tile choice and URLs, temporary files and every error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "OnlineMapFixture.h"

namespace {

using ondrel_test::FakeDownloadService;
using ondrel_test::TextSink;

// Runs the online-map plug-in through open, zone, calibration, download and close, with an
// in-process service in place of the network. A typical test writes a definition file into the
// fixture folder, opens it, asks for a zone, and then compares the return code, the error sink,
// the service's request log and the tile file on disk. The first zone fetches three URL templates,
// which the module keeps; a tile URL is then the SERVIDOR_SECUNDARI value, the layer's template
// and the tile position joined together. Environment variables and service handlers are consulted
// at zone time, so a test can change them while a map is open.
constexpr const char* kTemplateMap = "/vt?lyrs=m&";
// Unlike the other two templates, which get x=, y= and zoom= appended, this one is followed
// directly by a quadtree key, so it has to end in "t=": key "tq" gives "/kh?v=1&t=tq".
constexpr const char* kTemplateOrtho = "/kh?v=1&t=";
constexpr const char* kTemplateRelief = "/vt?lyrs=p&";

// The module's process-wide templates: the service answers every template request.
bool AnswerTemplatesAndTiles(TPeticionDescarga& r) {
  const std::string url = r.url;
  // Text requests are matched on the full URL, so a wrong host, path or layer name turns into a
  // failed template instead of passing unnoticed. Any other kind is taken as a tile.
  if (r.kind == kPeticionTexto) {
    if (url == "http://templates.test/plugins/url_google_map.php") return FakeDownloadService::ReplyText(r, kTemplateMap);
    if (url == "http://templates.test/plugins/url_google_ortho.php")
      return FakeDownloadService::ReplyText(r, kTemplateOrtho);
    if (url == "http://templates.test/plugins/url_google_relief.php")
      return FakeDownloadService::ReplyText(r, kTemplateRelief);
    return FakeDownloadService::Fail(r, "unknown template");
  }
  // The URL is written into the file body so that a test can tell from the file on disk which
  // request produced it.
  return FakeDownloadService::ReplyFile(r, "TILE " + url, "image/jpeg");
}

class OnlineMapTest : public OnlineMapFixture {
 protected:
  void SetUp() override {
    OnlineMapFixture::SetUp();
    setenv("ONDREL_MAP_TEMPLATE_HOST", "templates.test", 1);
    service_.SetHandler(AnswerTemplatesAndTiles);
  }

  // Opens a map of the given layer kind on the fake service.
  void OpenLayer(int tipo, const std::string& extra = "") {
    // `extra` goes in ahead of [IMP], since keys after that line are no longer read as part of the
    // definition. The two servers differ so that a tile URL built from the wrong one would show.
    const std::string path = WriteFile("layer.rmtx", "SERVIDOR_PRINCIPAL=http://main.test\nSERVIDOR_SECUNDARI=http://tiles.test\n"
                                                      "TIPO=" + std::to_string(tipo) + "\nPIXWIDTH=1000\nPIXHEIGHT=800\n" +
                                                      extra + "[IMP]\nRemote=1\n");
    OpenMap(path, service_.Record());
  }

  // The tile requests (kind 1) in the service's log.
  std::vector<FakeDownloadService::Request> TileRequests() const {
    // Copies the entries, so a result stays valid when later requests make the service's log grow.
    std::vector<FakeDownloadService::Request> out;
    for (const auto& r : service_.Requests())
      if (r.kind == kPeticionFichero) out.push_back(r);
    return out;
  }
  size_t TemplateRequestCount() const { return service_.Requests().size() - TileRequests().size(); }

  // The open map calls back through this object's record, so it has to stay alive until the last
  // zone is done. Replacing the handler leaves the record as it is, which is why tests may do so
  // after opening.
  FakeDownloadService service_;
};

// ---- Definition files ---------------------------------------------------------------------

TEST_F(OnlineMapTest, DefinitionFilesReportSizeAndCacheSettings) {
  // Expected values are those the record reports, not those in the file. Height is PIXHEIGHT
  // negated: 800 gives -800, and -2147483648, whose negation does not fit in 32 bits, gives
  // INT32_MAX. A missing size is reported as 0 and a missing cache size as 512. The rows without
  // [IMP] name both servers, because a definition without that line is refused otherwise.
  struct Case {
    const char* name;
    std::string text;
    int32_t width;
    int32_t height;
    const char* cacheDx;
    const char* cacheDy;
  } cases[] = {
      {"plain", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=b\nPIXWIDTH=1000\nPIXHEIGHT=800\n", 1000, -800, "512", "512"},
      {"bom and CRLF", "\xEF\xBB\xBF" "SERVIDOR_PRINCIPAL=a\r\nSERVIDOR_SECUNDARI=b\r\nPIXWIDTH=64\r\nPIXHEIGHT=32\r\n",
       64, -32, "512", "512"},
      {"lower-case keys, blanks, hex", "\n\n  pixwidth=0x100  \n\nPixHeight=20\ncachedx=256\nCACHEDY=128\n[IMP]\n",
       256, -20, "256", "128"},
      {"spaces round = make the key unknown", "PIXWIDTH = 5\nPIXHEIGHT=7\n[IMP]\n", 0, -7, "512", "512"},
      {"a key given twice takes the last value", "PIXWIDTH=5\nPIXWIDTH=9\n[IMP]\n", 9, 0, "512", "512"},
      {"[IMP] first: empty servers, nothing set", "[IMP]\nPIXWIDTH=5\n", 0, 0, "512", "512"},
      {"unknown keys are ignored", "VERSION=3\nFOO=bar\n[IMP]\n", 0, 0, "512", "512"},
      {"absurd sizes", "PIXWIDTH=-5\nPIXHEIGHT=-2147483648\nCACHEDX=-1\n[IMP]\n", -5, INT32_MAX, "-1", "512"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("def.rmtx", c.text);
    TInfoRaster info = ondrel_test::MakeInfoRaster();
    info.handle = &info;  // cleared at entry
    TextSink error, settings;
    info.settings = settings.Callback();
    ASSERT_TRUE(Exports().Abre_Raster(path.c_str(), &info, error.Callback())) << error.Joined();
    // The sink must be empty, not merely hold an empty text: a successful open makes no error
    // callback at all.
    EXPECT_TRUE(error.Texts().empty());
    // The record is packed: copy the fields out before comparing them.
    const void* handle = info.handle;
    const int32_t width = info.width, height = info.height, bits = info.bitsPerPixel;
    const int flag = info.flag;
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(bits, 24);
    // The settings arrive as a single text, not one callback per line.
    ASSERT_EQ(settings.Texts().size(), 1u);
    // Only the two cache sizes vary between the rows, and they are passed on unchecked, so
    // CACHEDX=-1 comes out as "cache_dx=-1". The comparison is exact, including the order of the
    // lines and their "\r\n" endings.
    EXPECT_EQ(settings.Texts()[0], std::string("cache_it=1\r\ncache_dx=") + c.cacheDx + "\r\ncache_dy=" + c.cacheDy +
                                       "\r\ncache_quality=0.5\r\ncache_multithread=1\r\nconstant_palete=0\r\n"
                                       "cache_disk=1\r\nconcurrent=10\r\nbarritas=0\r\n");
    // Closing must also reset the handle in the caller's record, which is what makes a second
    // close harmless.
    Exports().Cierra_Raster(&info);
    const void* closed = info.handle;
    EXPECT_EQ(closed, nullptr);
  }
}

TEST_F(OnlineMapTest, BrokenDefinitionFilesAreRefusedWithTheirText) {
  const std::string missing = Folder() + "/missing.rmtx";
  // The rows separate two stages of refusal: a malformed line is reported as "Error in file map",
  // while well-formed lines that end without [IMP] and without both servers give "Error in onmp
  // file.". Key names ignore case, but the [IMP] marker does not, so "[imp]" counts as a malformed
  // line.
  struct Case {
    const char* name;
    const char* text;  // null: no file
    std::string error;
  } cases[] = {
      {"missing file", nullptr, "error reading file: " + missing},
      {"comment line", "# my map\nSERVIDOR_PRINCIPAL=a\n[IMP]\n", "Error in file map"},
      {"= first", "=x\n[IMP]\n", "Error in file map"},
      {"too short", "A=\n[IMP]\n", "Error in file map"},
      {"no [IMP] and one server", "SERVIDOR_PRINCIPAL=a\nPIXWIDTH=4\n", "Error in onmp file."},
      {"no [IMP] and no server", "PIXWIDTH=4\n", "Error in onmp file."},
      {"empty file", "", "Error in onmp file."},
      {"[imp] is not [IMP]", "[imp]\n", "Error in file map"},
      {"FORMAT with a folder", "FORMAT=../../x\n[IMP]\n", "Error in file map: FORMAT must be a plain name"},
      {"FORMAT with a slash", "FORMAT=a/b\n[IMP]\n", "Error in file map: FORMAT must be a plain name"},
      {"FORMAT empty", "FORMAT=\n[IMP]\n", "Error in file map: FORMAT must be a plain name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.text ? WriteFile("bad.rmtx", c.text) : missing;
    TInfoRaster info = ondrel_test::MakeInfoRaster();
    // Starts as a non-null value, so that the null check below proves a refused open clears the
    // handle.
    info.handle = &info;
    TextSink error, settings;
    info.settings = settings.Callback();
    EXPECT_FALSE(Exports().Abre_Raster(path.c_str(), &info, error.Callback()));
    EXPECT_EQ(error.Joined(), c.error);
    const void* handle = info.handle;
    EXPECT_EQ(handle, nullptr);
    // Settings may reach the host only after the whole definition has been accepted.
    EXPECT_TRUE(settings.Texts().empty());
  }
  TextSink error;
  EXPECT_FALSE(Exports().Abre_Raster("x.rmtx", nullptr, error.Callback()));
  EXPECT_EQ(error.Joined(), "Err, datos = NULL");
}

TEST_F(OnlineMapTest, NoRequestIsMadeWhenTheDefinitionDoesNotOpen) {
  const std::string path = WriteFile("bad.rmtx", "nonsense\n");
  TInfoRaster info = ondrel_test::MakeInfoRaster();
  // The service is attached although nothing should use it; without it, the empty log below would
  // prove nothing.
  info.http = service_.Record();
  TextSink error;
  EXPECT_FALSE(Exports().Abre_Raster(path.c_str(), &info, error.Callback()));
  EXPECT_TRUE(service_.Requests().empty());
}

// ---- Calibration --------------------------------------------------------------------------

TEST_F(OnlineMapTest, CalibrationTextComesBackLineByLine) {
  // Mixes the cases the reader has to normalise: blanks around a line, an empty line, a second
  // [IMP] and a last line without a line end.
  const std::string path = WriteFile("cal.rmtx",
                                     "SERVIDOR_PRINCIPAL=a\r\nSERVIDOR_SECUNDARI=b\r\n[IMP]\r\n  Remote=1  \r\n\r\n"
                                     "Point01=1,2\r\n[IMP]\r\nlast");
  TextSink answer, error;
  ASSERT_TRUE(Exports().Lee_Calibracion(path.c_str(), answer.Callback(), error.Callback())) << error.Joined();
  EXPECT_TRUE(error.Texts().empty());
  ASSERT_EQ(answer.Texts().size(), 1u);
  // Lines are trimmed, empty ones dropped, and the second [IMP] kept as ordinary text. Each line,
  // the last included, ends in "\n\r", in that order, which is not the usual "\r\n".
  EXPECT_EQ(answer.Texts()[0], "Remote=1\n\rPoint01=1,2\n\r[IMP]\n\rlast\n\r");
}

TEST_F(OnlineMapTest, CalibrationFailuresReachTheirTexts) {
  // Three outcomes are told apart: a readable definition whose calibration lacks Remote= gives the
  // download advice, a bad definition gives the same text as when opening it, and a valid
  // definition with no [IMP] section fails without any text.
  struct Case {
    const char* name;
    const char* text;
    bool errorIsDownloadAdvice;
    const char* error;  // when not the advice; null: no text at all
  } cases[] = {
      {"no Remote=", "[IMP]\nPoint01=1,2\n", true, nullptr},
      {"nothing after [IMP]", "[IMP]\n", true, nullptr},
      {"broken definition", "junk\n[IMP]\nRemote=1\n", false, "Error in file map"},
      {"definition without servers", "PIXWIDTH=1\n", false, "Error in onmp file."},
      {"servers but no [IMP]", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=b\nRemote=1\n", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("cal.rmtx", c.text);
    TextSink answer, error;
    EXPECT_FALSE(Exports().Lee_Calibracion(path.c_str(), answer.Callback(), error.Callback()));
    EXPECT_TRUE(answer.Texts().empty());
    if (c.errorIsDownloadAdvice) {
      EXPECT_EQ(error.Joined(), "Error in " + path + " Please download it again from the Velmora internet map index");
    } else if (c.error) {
      EXPECT_EQ(error.Joined(), c.error);
    } else {
      EXPECT_TRUE(error.Texts().empty());
    }
  }
}

// ---- Tiles --------------------------------------------------------------------------------

struct ZoneCase {
  // Result 1 means a tile was delivered, 2 that the relief layer has none at this zoom, and -1
  // that the zone lies outside the world. Neither 2 nor -1 is an error: no text is sent and no
  // tile requested. Failures with a text return 0 and are tested separately.
  int tipo;
  int32_t x1, x2, y1;
  int32_t result;
  const char* urlTail;  // after "http://tiles.test"; null: no tile request
};

TEST_F(OnlineMapTest, ZonesGiveTheirTileUrlsAndResults) {
  const int32_t z16 = 65536 * 256;  // zone width of zoom 16 (two tiles per side on the ortho layer)
  // A 256-wide zone is the finest level here: the world is 131072 * 256 wide, so 131072 = 2^17
  // tiles fit per side, and the key has one letter per halving after the leading "t". The top left
  // tile takes "q" each time.
  const std::string q17(17, 'q');
  // Zoom is the number of whole doublings of 256 in the zone width: 511 gives 0, 512 and 768 give
  // 1, 1024 gives 2. On the map layer 640 / 256 = 2.5 becomes x=3 and -384 / 256 = -1.5 becomes
  // x=-2. The ortho layer does not round this way: x1 = -1 falls in the column west of 0 and wraps
  // to the east, while y1 = -1 still counts as row 0.
  const ZoneCase cases[] = {
      // Map layer: zoom from the zone width, X and Y rounded half away from zero.
      {0, 0, 256, 0, 1, "/vt?lyrs=m&x=0&y=0&zoom=0"},
      {0, 0, 511, 0, 1, "/vt?lyrs=m&x=0&y=0&zoom=0"},
      {0, 512, 1024, 768, 1, "/vt?lyrs=m&x=1&y=2&zoom=1"},
      {0, -384, -128, -128, 1, "/vt?lyrs=m&x=-2&y=-1&zoom=0"},
      {0, 640, 896, 0, 1, "/vt?lyrs=m&x=3&y=0&zoom=0"},
      {0, 0, 768, 0, 1, "/vt?lyrs=m&x=0&y=0&zoom=1"},
      {0, 0, 1024, 0, 1, "/vt?lyrs=m&x=0&y=0&zoom=2"},
      {0, 0, 131072 * 256, 0, 1, "/vt?lyrs=m&x=0&y=0&zoom=17"},
      // Relief layer: nothing below zoom 2.
      {2, 0, 256, 0, 2, nullptr},
      {2, 0, 512, 0, 2, nullptr},
      {2, 0, 1024, 2048, 1, "/vt?lyrs=p&x=0&y=2&zoom=2"},
      // Ortho layer: quadtree keys, wrap east to west, rows outside the world.
      {1, 0, 256, 0, 1, nullptr},  // key checked below
      {1, 0, 131072 * 256, 0, 1, "/kh?v=1&t=t"},
      {1, 0, z16, 0, 1, "/kh?v=1&t=tq"},
      {1, z16, 2 * z16, 0, 1, "/kh?v=1&t=tr"},
      {1, 0, z16, z16, 1, "/kh?v=1&t=tt"},
      {1, z16, 2 * z16, z16, 1, "/kh?v=1&t=ts"},
      {1, -1, z16 - 1, 0, 1, "/kh?v=1&t=tr"},          // slightly west of 0: easternmost column
      {1, 2 * z16, 3 * z16, 0, 1, "/kh?v=1&t=tq"},     // one world east wraps to column 0
      {1, -3 * z16, -2 * z16, z16, 1, "/kh?v=1&t=ts"}, // far west wraps too
      {1, 0, z16, -1, 1, "/kh?v=1&t=tq"},              // a hair above row 0 is still row 0
      {1, 0, z16, -z16, -1, nullptr},                  // a whole row above the world
      {1, 0, z16, 2 * z16, -1, nullptr},               // below the world
      {1, 0, INT32_MAX, 0, -1, nullptr},               // zoom 22: the world is smaller than a tile
  };
  for (int tipo = 0; tipo <= 2; ++tipo) {
    SCOPED_TRACE("layer " + std::to_string(tipo));
    OpenLayer(tipo);
    int counter = 0;
    // The service's log runs on through all three layers, so counting starts from its present
    // length.
    size_t tiles = TileRequests().size();
    for (const ZoneCase& c : cases) {
      if (c.tipo != tipo) continue;
      SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2) + ", " + std::to_string(c.y1));
      // Counted before the result is known, because a zone without a tile uses up a file number
      // too: the third relief zone is the first to be delivered and its file is
      // zarn_rmtx_temp3.jpg. Numbering starts again at 1 with each map opened.
      ++counter;
      TextSink error;
      ondrel_test::BitBuffer buffer;
      // Cleared first, so that the empty path expected below for undelivered zones does not depend
      // on what the buffer held before.
      std::memset(buffer.Record()->path_dib, 0, sizeof buffer.Record()->path_dib);
      const int32_t result = Zone(c.x1, c.x2, c.y1, buffer, error);
      EXPECT_EQ(result, c.result);
      EXPECT_TRUE(error.Texts().empty()) << error.Joined();
      const std::string file = Folder() + "/zarn_rmtx_temp" + std::to_string(counter) + ".jpg";
      if (result != 1) {
        EXPECT_EQ(TileRequests().size(), tiles);
        EXPECT_STREQ(buffer.Record()->path_dib, "");
        continue;
      }
      // Exactly one more tile request per delivered zone; the expected count moves on in the same
      // step.
      ASSERT_EQ(TileRequests().size(), ++tiles);
      const FakeDownloadService::Request r = TileRequests().back();
      EXPECT_EQ(r.size, static_cast<int32_t>(sizeof(TPeticionDescarga)));
      EXPECT_EQ(r.destino, file);
      EXPECT_EQ(r.progress, Progress());
      EXPECT_EQ(buffer.Record()->path_dib, file);
      // Links the three results: the file named in path_dib exists and holds the answer to this
      // very request.
      EXPECT_EQ(ReadFile(file), "TILE " + r.url);
      if (c.urlTail) {
        EXPECT_EQ(r.url, std::string("http://tiles.test") + c.urlTail);
      } else {
        EXPECT_EQ(r.url, "http://tiles.test/kh?v=1&t=t" + q17);
      }
    }
    // Closed inside the loop so that the next layer opens its own map, with fresh file numbering.
    CloseMap();
  }
}

TEST_F(OnlineMapTest, TemplatesAreFetchedOnceAndRetriedAfterAFailure) {
  // The first template request of this module instance fails once.
  int failures = 1;
  // The counter is reached only for a text request whose URL contains "ortho", so the map and
  // relief templates do not use it up. After the first failure it drops to zero and below, and
  // each later request goes to the normal handler.
  service_.SetHandler([&failures](TPeticionDescarga& r) {
    if (r.kind == kPeticionTexto && std::string(r.url).find("ortho") != std::string::npos && failures-- > 0)
      return FakeDownloadService::Fail(r, "busy");
    return AnswerTemplatesAndTiles(r);
  });
  OpenLayer(1);
  TextSink error;
  ondrel_test::BitBuffer buffer;
  // The ortho template failed: the zone goes on with an empty one.
  EXPECT_EQ(Zone(0, 256 * 65536, 0, buffer, error), 1);
  // Three templates and one tile. All three templates are fetched even though the map needs just
  // the ortho one, and the failure of the second does not stop the third.
  ASSERT_EQ(service_.Requests().size(), 4u);
  EXPECT_EQ(service_.Requests()[0].url, "http://templates.test/plugins/url_google_map.php");
  EXPECT_EQ(service_.Requests()[0].kind, kPeticionTexto);
  EXPECT_EQ(service_.Requests()[0].capacity, 2000);
  EXPECT_EQ(service_.Requests()[0].progress, nullptr);
  EXPECT_EQ(service_.Requests()[1].url, "http://templates.test/plugins/url_google_ortho.php");
  EXPECT_EQ(service_.Requests()[2].url, "http://templates.test/plugins/url_google_relief.php");
  // Server, empty template and key "tq" joined with nothing between them, which shows that the
  // failed template was taken as empty.
  EXPECT_EQ(service_.Requests()[3].url, "http://tiles.testtq");
  // Only the missing template is fetched again, and then never more.
  EXPECT_EQ(Zone(0, 256 * 65536, 0, buffer, error), 1);
  EXPECT_EQ(Zone(0, 256 * 65536, 0, buffer, error), 1);
  // The second zone adds two requests, the missing template and its tile; the third adds only its
  // tile: 4 + 2 + 1 = 7.
  ASSERT_EQ(service_.Requests().size(), 7u);
  EXPECT_EQ(service_.Requests()[4].url, "http://templates.test/plugins/url_google_ortho.php");
  EXPECT_EQ(service_.Requests()[5].url, "http://tiles.test/kh?v=1&t=tq");
  EXPECT_EQ(service_.Requests()[6].url, "http://tiles.test/kh?v=1&t=tq");
  EXPECT_TRUE(error.Texts().empty());
}

TEST_F(OnlineMapTest, TileFilesTakeTheMapFormatAndTheTempFolderRules) {
  OpenLayer(0, "FORMAT=png\n");
  TextSink error;
  ondrel_test::BitBuffer buffer;
  ASSERT_EQ(Zone(0, 256, 0, buffer, error), 1);
  // The extension follows FORMAT, not the answer: the handler still replies with image/jpeg. The
  // file number goes on through the folder changes below, since the map stays open.
  EXPECT_EQ(TileRequests().back().destino, Folder() + "/zarn_rmtx_temp1.png");

  // A folder that already ends in a separator gets none added.
  Exports().SetTempFolder((Folder() + "/").c_str());
  ASSERT_EQ(Zone(0, 256, 0, buffer, error), 1);
  EXPECT_EQ(TileRequests().back().destino, Folder() + "/zarn_rmtx_temp2.png");

  // An empty folder means the temporary folder.
  setenv("TMPDIR", Folder().c_str(), 1);
  Exports().SetTempFolder("");
  ASSERT_EQ(Zone(0, 256, 0, buffer, error), 1);
  EXPECT_EQ(TileRequests().back().destino, Folder() + "/zarn_rmtx_temp3.png");
  EXPECT_TRUE(error.Texts().empty());
}

TEST_F(OnlineMapTest, ZoneErrorsReachTheirTextsAndLeaveNoFile) {
  // The first three rows fail after the tile request and must remove the file they may have left;
  // the others must be refused before any tile is requested. In the last row the true width is
  // -4294967295, which does not fit in 32 bits.
  struct Case {
    const char* name;
    // Left empty in rows that must not ask for a tile; calling an empty std::function throws, so a
    // stray request cannot pass unnoticed.
    std::function<bool(TPeticionDescarga&)> tile;  // answer to the tile request
    int32_t x1, x2;
    int32_t version;
    const char* error;
    bool requested;
  } cases[] = {
      {"failed download", [](TPeticionDescarga& r) {
         // Leaves a half-written file before failing, so the check for leftover files has
         // something to find.
         std::ofstream(r.destino) << "partial";
         return FakeDownloadService::Fail(r, "HTTP error 404");
       }, 0, 256, 556, "HTTP error 404", true},
      {"html answer", [](TPeticionDescarga& r) { return FakeDownloadService::ReplyFile(r, "<html/>", "text/html"); },
       0, 256, 556, "Overzoom", true},
      {"long error text is cut at 100", [](TPeticionDescarga& r) {
         // Fills the whole field, so the plug-in has to stop at its own limit of 100 characters
         // instead of looking for a terminator.
         std::memset(r.error, 'e', sizeof r.error);  // no terminator at all
         return false;
       }, 0, 256, 556, nullptr, true},
      {"old host", nullptr, 0, 256, 555, "This plugin can only work with Velmora 6.3 or higher", false},
      {"zone narrower than a tile", nullptr, 0, 255, 556, "Zone narrower than 256 pixels: no tile for it", false},
      {"inverted zone", nullptr, 256, 0, 556, "Zone narrower than 256 pixels: no tile for it", false},
      {"overflowing zone", nullptr, INT32_MAX, INT32_MIN, 556, "Zone narrower than 256 pixels: no tile for it", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A service per row keeps the logs apart; otherwise the tile requests of the first rows would
    // count for the later ones. The map is closed at the end of the row, before this object goes
    // out of scope.
    FakeDownloadService service;
    service.SetHandler([&c](TPeticionDescarga& r) {
      return r.kind == kPeticionTexto ? AnswerTemplatesAndTiles(r) : c.tile(r);
    });
    const std::string path = WriteFile("e.rmtx", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=http://tiles.test\n[IMP]\n");
    OpenMap(path, service.Record());
    TextSink error;
    ondrel_test::BitBuffer buffer(false, 0, c.version);
    EXPECT_EQ(Zone(c.x1, c.x2, 0, buffer, error), 0);
    EXPECT_EQ(error.Joined(), c.error ? std::string(c.error) : std::string(100, 'e'));
    bool tileRequested = false;
    // Only tile requests count here. Whether a refused zone had already fetched the templates is
    // left open.
    for (const auto& r : service.Requests()) tileRequested = tileRequested || r.kind == kPeticionFichero;
    EXPECT_EQ(tileRequested, c.requested);
    EXPECT_STREQ(buffer.Record()->path_dib, "");
    EXPECT_EQ(FilesIn(Folder(), "zarn_rmtx_temp"), 0) << "a temporary file was left behind";
    CloseMap();
  }
}

TEST_F(OnlineMapTest, UnknownLayerKindFailsWithoutRequests) {
  // The file opens normally with TIPO=3; the kind is judged when a zone is requested, and before
  // the templates are fetched, hence the empty log.
  OpenLayer(3);
  TextSink error;
  ondrel_test::BitBuffer buffer;
  EXPECT_EQ(Zone(0, 256, 0, buffer, error), 0);
  EXPECT_EQ(error.Joined(), "Unknown layer kind in map file: TIPO must be 0, 1 or 2");
  EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(OnlineMapTest, MissingHandleOrBufferIsReported) {
  TInfoRaster info = ondrel_test::MakeInfoRaster();
  TextSink error;
  ondrel_test::BitBuffer buffer;
  EXPECT_EQ(Exports().Abre_Zona(&info, 0, 256, 0, 256, 0, 0, buffer.Record(), error.Callback(), nullptr), 0);
  EXPECT_EQ(Exports().Abre_Zona(nullptr, 0, 256, 0, 256, 0, 0, buffer.Record(), error.Callback(), nullptr), 0);
  // Opened only now: the first two calls need a missing handle or record, while the third needs a
  // valid handle so that the null buffer is the sole reason to refuse.
  OpenLayer(0);
  EXPECT_EQ(Exports().Abre_Zona(Info(), 0, 256, 0, 256, 0, 0, nullptr, error.Callback(), nullptr), 0);
  EXPECT_EQ(error.Texts(), std::vector<std::string>(3, "Err, datos = NULL"));
  EXPECT_TRUE(service_.Requests().empty());
  // Closing twice, or a record without a handle, does nothing.
  CloseMap();
  Exports().Cierra_Raster(&info);
  Exports().Cierra_Raster(nullptr);
}

TEST_F(OnlineMapTest, ARecordWithoutTheServiceFieldHasNoHttpService) {
  const std::string path = WriteFile("m.rmtx", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=http://tiles.test\n[IMP]\n");
  TInfoRaster info = ondrel_test::MakeInfoRaster();
  // The size field tells the plug-in how much of the record exists. The pointer set on the next
  // line lies beyond that size and must be ignored, which the empty request log confirms.
  info.size = static_cast<int32_t>(offsetof(TInfoRaster, http));  // the field is not there
  info.http = service_.Record();
  TextSink error;
  ASSERT_TRUE(Exports().Abre_Raster(path.c_str(), &info, error.Callback()));
  ondrel_test::BitBuffer buffer;
  EXPECT_EQ(Exports().Abre_Zona(&info, 0, 256, 0, 256, 0, 0, buffer.Record(), error.Callback(), nullptr), 0);
  // Every request fails at once with the request's empty error text.
  ASSERT_EQ(error.Texts().size(), 1u);
  EXPECT_EQ(error.Texts()[0], "");
  EXPECT_TRUE(service_.Requests().empty());
  Exports().Cierra_Raster(&info);
}

TEST_F(OnlineMapTest, WithoutATemplateHostNothingIsRequested) {
  // Removed after SetUp has set it and before the first zone. Opening the map still succeeds,
  // because the host is not needed until a tile is wanted.
  unsetenv("ONDREL_MAP_TEMPLATE_HOST");
  OpenLayer(0);
  TextSink error;
  ondrel_test::BitBuffer buffer;
  EXPECT_EQ(Zone(0, 256, 0, buffer, error), 0);
  EXPECT_EQ(error.Joined(),
            "No map template service: set ONDREL_MAP_TEMPLATE_HOST or template_host in onlinemap.cfg");
  EXPECT_TRUE(service_.Requests().empty());

  // The settings file in the application-data folder names the host as well.
  WriteFile("ondrel/onlinemap.cfg", "# services\ntemplate_host = http://cfg.test/\n");
  service_.SetHandler([](TPeticionDescarga& r) {
    if (r.kind == kPeticionTexto) return FakeDownloadService::ReplyText(r, "/t?");
    return FakeDownloadService::ReplyFile(r, "x", "image/png");
  });
  error.Clear();
  EXPECT_EQ(Zone(0, 256, 0, buffer, error), 1) << error.Joined();
  // Requests 0 to 2 are the templates and request 3 the tile; the zone that failed earlier added
  // nothing to the log.
  ASSERT_EQ(service_.Requests().size(), 4u);
  EXPECT_EQ(service_.Requests()[0].url, "http://cfg.test/plugins/url_google_map.php");
  EXPECT_EQ(service_.Requests()[3].url, "http://tiles.test/t?x=0&y=0&zoom=0");
}

// ---- Map downloads ------------------------------------------------------------------------

TEST_F(OnlineMapTest, DownloadMapRefusesBadNamesAndHasNoService) {
  // With a host configured, the refusals below can only come from the name or from the lack of a
  // service.
  setenv("ONDREL_MAP_DOWNLOAD_HOST", "downloads.test", 1);
  // "x..y" consists of allowed characters only and is still refused, because two dots in a row are
  // not accepted anywhere in a name.
  const char* bad[] = {"", "../x.rmtx", "a/b.rmtx", "a\\b.rmtx", "..", "x..y", "/etc/passwd", "a b"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    TextSink answer, error;
    EXPECT_FALSE(Exports().Download_Map(name, nullptr, Folder().c_str(), answer.Callback(), error.Callback(), nullptr));
    EXPECT_EQ(error.Joined(), "Invalid map name: only letters, digits, '-', '_' and '.' are allowed");
    EXPECT_TRUE(answer.Texts().empty());
  }
  TextSink answer, error;
  EXPECT_FALSE(Exports().Download_Map(nullptr, nullptr, Folder().c_str(), answer.Callback(), error.Callback(), nullptr));
  // The sink keeps what the null name may have reported, and that text is not checked, so it is
  // emptied before the next exact comparison.
  error.Clear();
  EXPECT_FALSE(
      Exports().Download_Map("World-1_a.rmtx", nullptr, Folder().c_str(), answer.Callback(), error.Callback(), nullptr));
  // A valid name gets past the name check and stops at the missing service, so names are checked
  // first. No answer text and no file may result.
  EXPECT_EQ(error.Joined(), "Map download is not available: no HTTP service");
  EXPECT_TRUE(answer.Texts().empty());
  EXPECT_EQ(FilesIn(Folder(), "World"), 0);
}

}  // namespace
