// Damaged files, the whole program as a user meets them: a settings file cut short, filled
// with random bytes, empty or grown past its limit, and saved data cut in half (the demo's
// waypoints with a renamed one, a recorded track). The start uses what reads, keeps the
// damaged file aside under a name that says so before anything writes its name again, and
// says once, in one box, what happened and where the old file is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "Config.h"
#include "RecordingsKit.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/GrabadorTrack.h"
#include "engine/Town.h"
#include "pages/dialogs/PageMessageBox.h"

namespace fs = std::filesystem;

namespace {

std::string DamagedSlurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DamagedWrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The message boxes on the page stack, bottom first.
std::vector<std::string> DamagedBoxes(AppDriver& d) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
    if (auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->pages.At(i)))
      if (!box->closed) out.push_back(box->text.c_str());
  return out;
}

bool DamagedHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// The settings file as the program wrote it at the end of an earlier start, then damaged by
// hand as head -c, dd and truncate do.
TEST(AppDamagedFiles, ADamagedSettingsFileIsKeptAsideWhatReadsIsUsedAndTheStartSaysSoOnce) {
  const std::string earlier = std::string("\xEF\xBB\xBF") + TConfigStore::kPrimeraLinea +
                              "\nmap.dataBars=505\nwindow.height=480\nwindow.left=0\nwindow.mode=1\n"
                              "window.placement=1,0,0,800,480\nwindow.top=0\nwindow.width=800\n" +
                              TConfigStore::kUltimaLinea + "\n";
  ASSERT_LT(earlier.find("window.height"), earlier.size() / 2);
  std::string random(4096, '\0');
  std::mt19937 gen(3);
  for (char& c : random) c = static_cast<char>(gen() & 0xFF);
  std::string large = earlier;
  large.resize(9u << 20, '\0');
  const struct {
    const char* what;
    std::string bytes;
    const char* told;       // in the notice
    const char* dataBars;   // the setting read, "" when it fell back
  } cases[] = {
      {"cut in half", earlier.substr(0, earlier.size() / 2), "(it is cut short): the settings that could be read are used",
       "505"},
      {"random bytes", random, "no setting could be read", ""},
      {"empty", "", "(it is empty): no setting could be read", ""},
      {"over the size limit", large, "it is too large", "505"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver;
    const std::string file = driver.AppData() + "/brevane.cfg";
    DamagedWrite(file, c.bytes);
    std::vector<std::string> atStart, later;
    std::string dataBars;
    driver.Run("", [&](AppDriver& d) {
      dataBars = d.App()->Engine().Config().barrasDatos.GetValor().c_str();
      // Nothing wrote over the damaged file: it is aside, whole.
      EXPECT_FALSE(fs::exists(file) && DamagedSlurp(file) == c.bytes);
      d.After(500, [&](AppDriver& d2) {
        atStart = DamagedBoxes(d2);
        d2.After(3000, [&](AppDriver& d3) {
          // The settings that read are on disk again, whole.
          TConfigStore again;
          TLecturaConfig l;
          EXPECT_TRUE(again.Load(TStringNomFitx(file.c_str()), nullptr, &l));
          EXPECT_FALSE(l.danado) << l.Describe().c_str();
          DString value;
          EXPECT_EQ(again.GetText("map.dataBars", value) ? std::string(value.c_str()) : std::string(), c.dataBars);
          d3.Command("yes");
          d3.After(500, [&](AppDriver& d4) { later = DamagedBoxes(d4); });
        });
      });
    });
    if (c.dataBars[0]) {
      EXPECT_EQ(dataBars, c.dataBars) << "what read is used";
    }
    EXPECT_EQ(DamagedSlurp(file + ".damaged"), c.bytes) << "kept aside whole";
    ASSERT_EQ(atStart.size(), 1u) << "told once, in one box";
    EXPECT_TRUE(DamagedHas(atStart[0], "The settings file brevane.cfg was damaged")) << atStart[0];
    EXPECT_TRUE(DamagedHas(atStart[0], c.told)) << atStart[0];
    EXPECT_TRUE(DamagedHas(atStart[0], "The damaged file is kept as " + file + ".damaged.")) << atStart[0];
    EXPECT_TRUE(later.empty()) << "told once";
    EXPECT_TRUE(driver.LogHas("The settings file " + file + " is damaged (")) << [&driver] {
      std::string all;
      for (const std::string& l : driver.EngineLog()) all += l + "\n";
      return all;
    }();
  }
}

// The demo's waypoints saved with a renamed one, and a recorded track saved: both files cut
// in half. The next start shows the renamed waypoint and the recording's points before the
// cut, keeps both damaged files aside, writes what read back in their place, and says so in
// one box; a save afterwards never touches the damaged files.
TEST(AppDamagedFiles, SavedDataCutInHalfKeepsWhatReadsAndTheDamagedFilesAside) {
  TempFolder saved("saved");
  std::string recording;
  size_t recorded = 0;
  AppDriver first;
  first.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(202);
    d.After(20000, [&](AppDriver& d2) {
      d2.App()->ExecuteCommandNumber(291);
      const std::vector<TTrack*> recs = Recordings(d2);
      ASSERT_EQ(recs.size(), 1u);
      recording = recs[0]->GetNombre().c_str();
      recorded = recs[0]->Puntos().size();
      TVelmoraEngineInterface& engine = d2.App()->Engine();
      TElementoGPS* gate = engine.Pueblo().Balizas()->Hijo(0);
      gate->SetNombre("Renamed gate");
      gate->SetModificado(true);
      // Saved as the save page saves: the recording and the waypoints.
      VectorP<TElementoGPS> pending(0, 10, false);
      engine.Datos().GetElemParaGuardar(pending);
      DString error;
      ASSERT_TRUE(engine.Datos().Guarda_Elementos(pending, false, error)) << error.c_str();
      engine.Grabador().EsperaEscrituras();
      engine.CopiasSinGuardar().Espera();
      fs::copy(d2.AppData() + "/data", saved.path() + "/data", fs::copy_options::recursive);
      // What a quit leaves: no copies of unsaved data.
      fs::remove_all(saved.path() + "/data/unsaved");
      fs::remove_all(saved.path() + "/data/recording");
    });
  });
  ASSERT_GT(recorded, 4u);
  const std::string waypoints = saved.path() + "/data/town_waypoints.json";
  std::string waypointsText = DamagedSlurp(waypoints);
  ASSERT_TRUE(DamagedHas(waypointsText, "Renamed gate"));
  // Cut in half, past the renamed waypoint's entry.
  const size_t afterGate = waypointsText.find("}", waypointsText.find("Renamed gate")) + 1;
  waypointsText = waypointsText.substr(0, std::max(waypointsText.size() / 2, afterGate + 20));
  DamagedWrite(waypoints, waypointsText);
  std::string trackFile;
  for (const auto& entry : fs::directory_iterator(saved.path() + "/data/tracks")) trackFile = entry.path().filename();
  ASSERT_FALSE(trackFile.empty());
  std::string trackText = DamagedSlurp(saved.path() + "/data/tracks/" + trackFile);
  trackText = trackText.substr(0, trackText.size() / 2);
  DamagedWrite(saved.path() + "/data/tracks/" + trackFile, trackText);

  AppDriver again;
  fs::copy(saved.path() + "/data", again.AppData() + "/data", fs::copy_options::recursive);
  const std::string data = again.AppData() + "/data";
  std::vector<std::string> boxes;
  again.Run("", [&](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    EXPECT_STREQ(engine.Pueblo().Balizas()->Hijo(0)->GetNombre().c_str(), "Renamed gate") << "what read is used";
    const std::vector<TTrack*> recs = Recordings(d);
    ASSERT_EQ(recs.size(), 1u) << "the recording is there";
    EXPECT_EQ(recs[0]->GetNombre().c_str(), recording);
    EXPECT_GT(recs[0]->Puntos().size(), 0u);
    EXPECT_LT(recs[0]->Puntos().size(), recorded);
    EXPECT_FALSE(recs[0]->GetModificado());
    d.After(500, [&](AppDriver& d2) {
      boxes = DamagedBoxes(d2);
      // A save now writes the copies again, never the damaged files.
      VectorP<TElementoGPS> all(0, 10, false);
      all.Add(d2.App()->Engine().Pueblo().Balizas());
      d2.App()->Engine().Pueblo().Balizas()->Hijo(1)->SetModificado(true);
      DString error;
      EXPECT_TRUE(d2.App()->Engine().Datos().Guarda_Elementos(all, false, error)) << error.c_str();
    });
  });
  EXPECT_EQ(DamagedSlurp(data + "/town_waypoints.json.damaged"), waypointsText);
  EXPECT_EQ(DamagedSlurp(data + "/tracks/" + trackFile + ".damaged"), trackText);
  // What read is in place again, whole.
  EXPECT_TRUE(DamagedHas(DamagedSlurp(data + "/town_waypoints.json"), "Renamed gate"));
  DString title, error;
  VectorP<TElementoGPS> read(0, 4, true);
  EXPECT_TRUE(ArchivoDatos::Lee(TStringNomFitx((data + "/tracks/" + trackFile).c_str()), title, read, error))
      << error.c_str();
  ASSERT_EQ(boxes.size(), 1u) << "one box";
  EXPECT_TRUE(DamagedHas(boxes[0], "The saved data town_waypoints.json was damaged: what could be read of it is used. The "
                            "damaged file is kept as " + data + "/town_waypoints.json.damaged."))
      << boxes[0];
  EXPECT_TRUE(DamagedHas(boxes[0], "The saved data " + trackFile + " was damaged: what could be read of it is used. The "
                            "damaged file is kept as " + data + "/tracks/" + trackFile + ".damaged."))
      << boxes[0];
}

// Saved waypoints of which nothing reads (random bytes): the shipped waypoints, the file aside,
// and the box says the data is left out.
TEST(AppDamagedFiles, SavedDataOfWhichNothingReadsIsLeftOutAndKeptAside) {
  AppDriver driver;
  const std::string data = driver.AppData() + "/data";
  fs::create_directories(data);
  std::string random(3000, '\0');
  std::mt19937 gen(5);
  for (char& c : random) c = static_cast<char>(gen() & 0xFF);
  DamagedWrite(data + "/town_waypoints.json", random);
  std::vector<std::string> boxes;
  std::string first;
  driver.Run("", [&](AppDriver& d) {
    first = d.App()->Engine().Pueblo().Balizas()->Hijo(0)->GetNombre().c_str();
    d.After(500, [&](AppDriver& d2) { boxes = DamagedBoxes(d2); });
  });
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(DamagedSlurp(data + "/town_waypoints.json.damaged"), random);
  EXPECT_FALSE(fs::exists(data + "/town_waypoints.json")) << "nothing to write back";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(DamagedHas(boxes[0], "The saved data town_waypoints.json was damaged and could not be read: it is left out. "
                            "The damaged file is kept as " + data + "/town_waypoints.json.damaged."))
      << boxes[0];
}
