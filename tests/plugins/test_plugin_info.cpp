// Information exports of both plug-ins, looked up by name as the engine does.
#include <gtest/gtest.h>

#include "PlugInHost.h"

namespace ondrel_test {
namespace {

// The expected answers of one module. hasVersionPriv works both ways: true demands the VersionPriv
// export and its value 8, false demands that the export is missing.
struct InfoCase {
  const char* module;
  const char* types;
  const char* version;
  bool hasVersionPriv;
};

class PlugInInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(PlugInInfo, AnswersItsVersionsTypesAndCodepage) {
  const InfoCase& c = GetParam();
  PlugInModule module(c.module);
  ASSERT_TRUE(module.Loaded()) << module.Error();
  const PlugInExports& x = module.Exports();
  // Exports are looked up by name, so one can be null. The fatal asserts end the test here, before
  // the calls below would go through a null pointer.
  ASSERT_NE(x.Version, nullptr);
  ASSERT_NE(x.Init, nullptr);
  ASSERT_NE(x.GetTipoArchivos, nullptr);
  ASSERT_NE(x.VersionStr, nullptr);
  ASSERT_NE(x.GetCodepage, nullptr);
  EXPECT_EQ(x.Version(), 5);
  EXPECT_TRUE(x.Init());
  EXPECT_STREQ(x.GetTipoArchivos(), c.types);
  EXPECT_STREQ(x.VersionStr(), c.version);
  EXPECT_EQ(x.GetCodepage(), 65001);
  if (c.hasVersionPriv) {
    ASSERT_NE(x.VersionPriv, nullptr);
    EXPECT_EQ(x.VersionPriv(), 8);
  } else {
    // A null pointer is the right answer here: the module without private calibration of its
    // version must not export the symbol at all.
    EXPECT_EQ(x.VersionPriv, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, PlugInInfo,
    ::testing::Values(InfoCase{"ZarnPlugIn_SVG.so", "1|SVG Images|SVG|", "Velmora SVG Plug-In, version 1.00", false},
                      InfoCase{"ZarnPlugIn_Google.so", "1|Remote Maps|rmtx|2|Remote Maps|rmtx|",
                               "Velmora World Google Maps plug-in, version 1.02", true}),
    [](const ::testing::TestParamInfo<InfoCase>& info) {
      // The suffix must differ between instances, since GoogleTest rejects duplicate names. The
      // flag tells these two modules apart; a third module would need another source for its name.
      return std::string(info.param.hasVersionPriv ? "Google" : "Svg");
    });

TEST(PlugInInfo, SvgHasTheRasterExportsAndCloseDoesNothing) {
  PlugInModule module("ZarnPlugIn_SVG.so");
  ASSERT_TRUE(module.Loaded()) << module.Error();
  const PlugInExports& x = module.Exports();
  ASSERT_NE(x.Close, nullptr);
  EXPECT_NE(x.Abre_Raster, nullptr);
  EXPECT_NE(x.Abre_Zona, nullptr);
  EXPECT_NE(x.Cierra_Raster, nullptr);
  EXPECT_EQ(x.SetTempFolder, nullptr);
  EXPECT_EQ(x.Lee_Calibracion, nullptr);
  EXPECT_EQ(x.Download_Map, nullptr);
  // Nothing is open at this point, so the check is that the call returns.
  x.Close();
}

TEST(PlugInHostModule, MissingModuleReportsTheLoaderError) {
  PlugInModule module("ZarnPlugIn_Missing.so");
  EXPECT_FALSE(module.Loaded());
  EXPECT_FALSE(module.Error().empty());
}

TEST(PlugInHostRecords, OnlineMapSizeFieldCoversTheHttpService) {
  TInfoRaster info = MakeInfoRaster();
  EXPECT_TRUE(InfoRasterHasHttp(&info));
  // This size ends the record exactly where http begins, so the field lies outside it even though
  // the memory is there.
  info.size = static_cast<int32_t>(offsetof(TInfoRaster, http));
  EXPECT_FALSE(InfoRasterHasHttp(&info));
  // A negative size must not pass for a huge one, as -1 would if it were converted to an unsigned
  // type before the comparison.
  info.size = -1;
  EXPECT_FALSE(InfoRasterHasHttp(&info));
}

TEST(PlugInHostRecords, FakeServiceLogsRequestsAndAnswersThroughItsHandler) {
  FakeDownloadService service;
  TPeticionDescarga request{};
  request.size = sizeof request;
  request.kind = kPeticionTexto;
  request.url = "http://example.invalid/a";
  char reply[16] = {};
  request.reply = reply;
  request.capacity = sizeof reply;
  TServicioDescarga* rec = service.Record();
  // With no handler set the fake refuses: it returns 0 and puts its reason in the request's own
  // error field.
  EXPECT_EQ(rec->pide(rec->user, &request), 0);
  EXPECT_STREQ(request.error, "no network");
  // The handler is set after the record was taken, so the same record must pick it up on the next
  // call.
  service.SetHandler([](TPeticionDescarga& r) { return FakeDownloadService::ReplyText(r, "template"); });
  EXPECT_EQ(rec->pide(rec->user, &request), 1);
  EXPECT_STREQ(reply, "template");
  // The refused request is logged as well, so the answered one is at index 1.
  ASSERT_EQ(service.Requests().size(), 2u);
  EXPECT_EQ(service.Requests()[1].url, "http://example.invalid/a");
  EXPECT_EQ(service.Requests()[1].capacity, 16);
}

}  // namespace
}  // namespace ondrel_test
