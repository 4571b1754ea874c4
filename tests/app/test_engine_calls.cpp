// Commands whose work is the engine's, run through the dispatcher: a routing map that does
// not load shows the map warning, the new destination takes the map cursor's place, the view
// mode, the photo folder and the picture shared on the wall reach the viewer.
#include <gtest/gtest.h>

#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "PlacePickerKit.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/places/PageMenuMyDestinationsManagerNew.h"


TEST(AppEngineCalls, AMapThatDoesNotLoadShowsTheMapWarning) {
  AppDriver driver(R"({"places": {"failRouting": [3, 4]}})");
  driver.Run("", [](AppDriver& d) {
    const std::string warning = d.App()->Engine().Get_Idioma_Movingmap(105).c_str();
    const struct {
      int32_t command;
      const char* parameter;
    } rows[] = {{272, ""}, {2465, ""}, {2528, "Noms de lieux IGN.vmap"}};
    for (const auto& row : rows) {
      d.App()->ExecuteCommandNumber(row.command, nullptr, -1, row.parameter);
      auto* box = Top<TPageMessageBox>(d);
      ASSERT_NE(box, nullptr) << row.command << "\n" << d.PageStack();
      EXPECT_EQ(box->text.c_str(), warning) << row.command;
      DropTop(d);
      EXPECT_EQ(d.UI()->pages.Count(), 1) << row.command;
    }
    EXPECT_TRUE(d.JournalHas("call Carga_Mapa_Vectorial_Routing(3, \"\") -> false"));
    EXPECT_TRUE(d.JournalHas("call Carga_Mapa_Vectorial_Routing(4, \"Noms de lieux IGN.vmap\") -> false"));
    // A kind that loads still opens its page.
    d.App()->ExecuteCommandNumber(2508, nullptr, -1, "");
    EXPECT_EQ(Top<TPageMessageBox>(d), nullptr) << d.PageStack();
    DropTop(d);
  });
}

TEST(AppEngineCalls, ViewerCommandsReachTheViewer) {
  AppDriver driver;
  driver.SetScreen(800, 600);
  driver.Run("", [](AppDriver& d) {
    d.After(500, [](AppDriver& dd) {
      TVisor_VelmoraTarvo* viewer = dd.App()->Engine().Visor();
      ASSERT_NE(viewer, nullptr);
      // 1101: the new destination is the place under the last press on the map.
      viewer->ultimaPulsacionX = 400;
      viewer->ultimaPulsacionY = 300;
      TPuntoCoord cursor;
      ASSERT_TRUE(viewer->GetCursorPos(cursor));
      dd.App()->ExecuteCommandNumber(1101);
      auto* page = Top<TPageMenuMyDestinationsManagerNew>(dd);
      ASSERT_NE(page, nullptr) << dd.PageStack();
      EXPECT_EQ(page->place.punto, cursor);
      EXPECT_TRUE(dd.JournalHas("call Coords_a_Geocode("));
      TGeoCode named;
      ASSERT_TRUE(dd.App()->Engine().Coords_a_Geocode(cursor, 0, named));
      EXPECT_STREQ(page->place.calle.c_str(), named.calle.c_str());
      DropTop(dd);
      // 2486: the view mode.
      dd.App()->ExecuteCommandNumber(2486);
      EXPECT_EQ(viewer->GetModo(), 4);
      EXPECT_TRUE(dd.JournalHas("viewer: mode 4 (false)"));
      // 2302: the viewer opens the photo folder before the page shows it.
      dd.App()->ExecuteCommandNumber(2302);
      EXPECT_TRUE(dd.JournalHas("viewer: OpenPhotoFolder"));
      DropTop(dd);
      // 3304: the screen's picture goes to the viewer.
      dd.App()->ExecuteCommandNumber(3304);
      EXPECT_TRUE(dd.JournalHas("viewer: Click_Command_Facebook_ScreenshotWall(800 x 600)"));
    });
  });
}

namespace {
int32_t gRecordCalls = 0;
int32_t gRecordResult = -1;
void EngineCallsCountRecord(const TCallbackZarn*, int32_t result) {
  gRecordCalls++;
  gRecordResult = result;
}
}  // namespace

// An engine question that carries a record: the record hears each answer once, also the
// count-down's.
TEST(AppEngineCalls, AnEngineQuestionsRecordHearsEachAnswerOnce) {
  const struct {
    const char* answer;  // the button; null: the count-down ends
    int32_t result;
  } rows[] = {{"yes", 6}, {"no", 7}, {"cancel", 2}, {nullptr, 2}};
  for (const auto& row : rows) {
    AppDriver driver;
    driver.Run("", [&row](AppDriver& d) {
      gRecordCalls = 0;
      gRecordResult = -1;
      static TCallbackZarn record;
      record.funcion = &EngineCallsCountRecord;
      TArgsCallback args;
      args.texto1 = "Keep the route?";
      args.entero1 = row.answer ? 0x1003 : 0x1000;
      args.entero2 = row.answer ? 0 : 2;
      args.zarn = &record;
      d.App()->Engine().Dispara(ECallback::MessageBox, args);
      ASSERT_NE(Top<TPageMessageBox>(d), nullptr);
      if (row.answer) d.Command(row.answer);
      d.After(3500, [&row](AppDriver& dd) {
        EXPECT_EQ(Top<TPageMessageBox>(dd), nullptr) << dd.PageStack();
        EXPECT_EQ(gRecordCalls, 1) << (row.answer ? row.answer : "count-down");
        EXPECT_EQ(gRecordResult, row.result);
        EXPECT_TRUE(dd.JournalHas("end EndMessageBox(" + std::to_string(row.result) + "): answered"));
      });
    });
  }
}
