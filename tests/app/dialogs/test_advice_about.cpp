// The tip page and the about page: texts from the resource pack (the built one, and packs
// made here: partial, broken), the setting the tip page writes, the version texts, the
// credits and the picture's proportions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "AppTestPages.h"
#include "Archive.h"
#include "FramePicture.h"
#include "common/TempFolder.h"
#include "controls/ElementCheckBox.h"
#include "engine/Commands.h"
#include "pages/dialogs/PageAdvice.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/ResourcePack.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A pack with the given members (name, text) in folder; its path.
std::string MakePack(TempFolder& folder, const std::vector<std::pair<std::string, std::string>>& members) {
  TArchivoMultipleWrite pack;
  const std::string path = folder.path() + "/res.res";
  EXPECT_TRUE(pack.Create(path.c_str()));
  for (const auto& m : members) {
    const std::string file = folder.path() + "/" + m.first;
    std::ofstream(file, std::ios::binary) << m.second;
    EXPECT_TRUE(pack.AddFile(file.c_str()));
  }
  EXPECT_TRUE(pack.CloseCreate());
  return path;
}

TPageAdvice* ShowAdvice(AppDriver& d) {
  auto* page = new TPageAdvice(d.App());
  d.UI()->ShowPage(page);
  return page;
}

}  // namespace

TEST(AppAdvice, TipOfTheLanguageFallbackAndTheSetting) {
  AppDriver driver;
  TempFolder folder("advice");
  driver.Run("", [&folder](AppDriver& d) {
    // The built pack beside the program: the English tip.
    SetResourcePackPath("");
    TPageAdvice* page = ShowAdvice(d);
    EXPECT_EQ(std::string(page->lblAdvice->label.c_str()), FileText(std::string(ONDREL_SOURCE_DIR) + "/symbols/res/advice_en.txt"));
    EXPECT_FALSE(page->chkCheckBox->checked);  // tips are shown at start
    page->chkCheckBox->checked = true;
    d.Command("ok");
    EXPECT_FALSE(d.App()->Engine().Config().consejoAlInicio.GetValor());
    EXPECT_STREQ(page->answer.c_str(), "ok");
    d.After(100, [&folder](AppDriver& dd) {
      TPageAdvice* again = ShowAdvice(dd);
      EXPECT_TRUE(again->chkCheckBox->checked);
      dd.Command("cancel");
      EXPECT_STREQ(again->answer.c_str(), "cancel");
      EXPECT_FALSE(dd.App()->Engine().Config().consejoAlInicio.GetValor());  // cancel writes nothing
      // Only other members: empty; a broken pack: empty, logged, no crash.
      SetResourcePackPath(MakePack(folder, {{"licenses.txt", "L"}}).c_str());
      EXPECT_STREQ(ShowAdvice(dd)->lblAdvice->label.c_str(), "");
      DropTop(dd);
      std::ofstream(folder.path() + "/broken.res", std::ios::binary) << "CSKN\x01garbage";
      SetResourcePackPath((folder.path() + "/broken.res").c_str());
      EXPECT_STREQ(ShowAdvice(dd)->lblAdvice->label.c_str(), "");
      DropTop(dd);
      SetResourcePackPath((folder.path() + "/missing/res.res").c_str());
      EXPECT_STREQ(ShowAdvice(dd)->lblAdvice->label.c_str(), "");
      DropTop(dd);
      SetResourcePackPath("");
    });
  });
  EXPECT_TRUE(driver.LogHas("Resource pack: advice_en.txt not read"));
}

TEST(AppAbout, VersionTextsCreditsAndKeys) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetResourcePackPath("");
    const struct {
      const char* extra;
      bool iboot;
      const char* ibootText;
      const char* extraData;
    } rows[] = {
        {"", false, "", ""},
        {"Eboot 1.2", false, "", "Eboot 1.2"},  // at the start: all extra data
        {"Data 2024 Eboot 1.2", true, "Eboot 1.2", "Data 2024"},
        {"x-Eboot", true, "Eboot", "x"},
        {"Maps 3", false, "", "Maps 3"},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.extra);
      d.App()->Engine().SetExtraVersionInfo(row.extra);
      auto* page = new TPageHelpAbout(d.App());
      d.UI()->ShowPage(page);
      EXPECT_EQ(page->lblIBoot->visible, row.iboot);
      if (row.iboot) {
        EXPECT_STREQ(page->lblIBoot->label.c_str(), row.ibootText);
      }
      EXPECT_STREQ(page->lblExtraData->label.c_str(), row.extraData);
      EXPECT_TRUE(page->lblExtraData->visible);
      DropTop(d);
    }
    d.App()->ExecuteCommandNumber(1504);  // its menu command
    auto* about = dynamic_cast<TPageHelpAbout*>(d.UI()->GetTopPage());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(std::string(about->lblVersion->label.c_str()), std::string("v. ") + d.App()->version.c_str());
    EXPECT_EQ(std::string(about->lblBuildNumber->label.c_str()),
              std::string(d.UI()->Translate("{H1157} ").c_str()) + d.App()->Engine().GetBuildNumber().c_str());
    // The picture keeps its proportions.
    ASSERT_NE(about->picture, nullptr);
    about->Layout();
    const double ratio = static_cast<double>(about->picture->GetWidth()) / std::abs(about->picture->GetHeight());
    EXPECT_NEAR(static_cast<double>(about->boxImage->maximumWidth) / about->boxImage->maximumHeight, ratio, 0.02);
    // The credits: the licences in the text viewer under "{H595}".
    d.Command("showCredits");
    const std::string viewer = TopPage(d);
    EXPECT_EQ(viewer.rfind("TPageTextViewer(\"" + std::string(d.UI()->Translate("{H595}").c_str()) + "\", \"", 0), 0u)
        << viewer;
    EXPECT_NE(viewer.find("fonts-liberation2"), std::string::npos);
    DropTop(d);
    // A key released closes the page.
    bool handled = false;
    about->OnKeyUp(65, handled, 0);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(about->closed);
  });
}

TEST(AppResourcePack, RoadbookAlarmNoticeStartsWithTheLanguagesText) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    SetResourcePackPath("");
    d.App()->ExecuteCommandNumber(198);
    auto* notice = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(notice, nullptr);
    const std::string expected = FileText(std::string(ONDREL_SOURCE_DIR) + "/symbols/res/roadbookAlarm_en.txt") +
                                 "\n" + d.UI()->Translate("{H180}").c_str() + ":\n";
    EXPECT_EQ(std::string(notice->text.c_str()).substr(0, expected.size()), expected);
    DropTop(d);
  });
}

// Every offered language has a tip of its own; none falls back to the English one.
TEST(AppAdvice, EveryOfferedLanguageHasItsOwnTip) {
  const std::string english = FileText(std::string(ONDREL_SOURCE_DIR) + "/symbols/res/advice_en.txt");
  for (const int language : {1, 2}) {
    SCOPED_TRACE(language);
    AppDriver driver("{\"settings\": {\"language\": " + std::to_string(language) + "}}");
    std::string tip;
    driver.Run("", [&](AppDriver& d) {
      SetResourcePackPath("");
      tip = ShowAdvice(d)->lblAdvice->label.c_str();
      d.Command("cancel");
    });
    EXPECT_FALSE(tip.empty());
    EXPECT_NE(tip, english);
  }
}

// The tip names the data entry by the name the menu gives it, in every language.
TEST(AppAdvice, TheTipNamesTheDataEntryAsTheMenuDoes) {
  for (const int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    AppDriver driver("{\"settings\": {\"language\": " + std::to_string(language) + "}}");
    std::string tip, entry;
    driver.Run("", [&](AppDriver& d) {
      SetResourcePackPath("");
      tip = ShowAdvice(d)->lblAdvice->label.c_str();
      DString name;
      NomComanda(126, name);
      entry = name.c_str();
      d.Command("cancel");
    });
    const size_t open = tip.find('"');
    ASSERT_NE(open, std::string::npos) << tip;
    const size_t close = tip.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << tip;
    EXPECT_EQ(tip.substr(open + 1, close - open - 1), entry);
  }
}

// Enter (the default, OK) and Escape close the tip and the start goes on: neither asks whether
// to quit, which only the Cancel button does.
TEST(AppAdvice, EnterAndEscapeCloseTheTip) {
  for (const uint32_t key : {0x0Du, 0x1Bu}) {
    SCOPED_TRACE(key);
    AppDriver driver;
    std::string stack;
    driver.Run("", [&](AppDriver& d) {
      SetResourcePackPath("");
      ShowAdvice(d);
      d.Offscreen()->InjectKeyPress(key);
      d.After(300, [&](AppDriver& d2) { stack = d2.PageStack(); });
    });
    EXPECT_EQ(stack.find("TPageAdvice"), std::string::npos) << stack;
    EXPECT_EQ(stack.find("TPageMessageBox"), std::string::npos) << stack;
  }
}

// The about page's own caption reads in the language in force.
// At every screen size each picture (the splash, Map and Route) is shown whole with its own
// proportions: the box it fills has them, within a pixel, whatever the screen's.
TEST(AppAbout, ThePictureKeepsItsProportionsOnEveryScreen) {
  const struct {
    int32_t width, height;
  } screens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {480, 800}, {640, 480}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    AppDriver driver;
    driver.SetWindowSize(screen.width, screen.height);
    driver.Run("", [](AppDriver& d) {
      d.App()->ExecuteCommandNumber(1504);
      auto* about = dynamic_cast<TPageHelpAbout*>(d.UI()->GetTopPage());
      ASSERT_NE(about, nullptr);
      // The splash picture, then the Map and Route pictures in its place.
      for (const char* shown : {"", "showDetail1", "showDetail2"}) {
        SCOPED_TRACE(shown);
        if (*shown) d.Command(shown);
        ASSERT_NE(about->picture, nullptr);
        about->Layout();
        // Whole: the box's picture is the one shown, filling the box that has its proportions.
        const TVOZADEzarerBackground& fill = about->boxImage->backgrounds[0];
        EXPECT_EQ(fill.bitmap, about->picture);
        EXPECT_EQ(fill.kind, TVOZADEzarerBackground::Bitmap);
        const double ratio = static_cast<double>(about->picture->GetWidth()) / std::abs(about->picture->GetHeight());
        const int32_t w = about->boxImage->width, h = about->boxImage->height;
        ASSERT_GT(h, 0);
        EXPECT_NEAR(w, h * ratio, 1.5) << w << "x" << h << " for a picture of " << about->picture->GetWidth() << "x"
                                       << std::abs(about->picture->GetHeight());
        EXPECT_LE(w, d.UI()->configuration.screenWidth);
        EXPECT_LE(h, d.UI()->configuration.screenHeight);
        // Nothing covers it: the band of texts and buttons lies under it, inside the window.
        TVOZADEzarerElement* band = about->FindById("boxBand", false);
        ASSERT_NE(band, nullptr);
        TVOZADEzarerRect picture, under;
        about->boxImage->GetAbsoluteRect(picture);
        band->GetAbsoluteRect(under);
        EXPECT_GE(under.top, picture.bottom);
        EXPECT_LE(under.bottom, d.UI()->configuration.screenHeight);
        EXPECT_EQ(under.right - under.left, w);
      }
    });
  }
}

TEST(AppAbout, TheCaptionReadsInTheLanguageInForce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    for (const auto& [language, caption] :
         {std::make_pair(0, "Velmora engine stand-in with the Ondrel demo data"),
          std::make_pair(1, "Sustituto del motor Velmora con los datos de demostraci\xC3\xB3n de Ondrel")}) {
      ASSERT_TRUE(d.App()->Engine().CambiaIdioma(language));
      auto* page = new TPageHelpAbout(d.App());
      d.UI()->ShowPage(page);
      EXPECT_NE(std::string(page->lblExtraData->label.c_str()).find(caption), std::string::npos)
          << page->lblExtraData->label.c_str();
      DropTop(d);
    }
  });
}

// The captions over the picture (the engine's text, the version, the build) read over each of
// the page's pictures: the colour most of each caption's pixels have contrasts with the white
// text at least 4.5 to 1.
TEST(AppAbout, TheCaptionsReadOverEveryPicture) {
  for (const char* picture : {"", "showDetail1", "showDetail2"}) {
    SCOPED_TRACE(picture);
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    driver.Run("", [&](AppDriver& d) {
      auto* page = new TPageHelpAbout(d.App());
      d.UI()->ShowPage(page);
      if (*picture) d.Command(picture);
      d.After(200, [&, page](AppDriver& d2) {
        for (TVOZADEzarerElement* caption : {page->lblExtraData, page->lblVersion, page->lblBuildNumber}) {
          if (!caption->IsShown()) continue;
          TRectIG r;
          caption->GetScreenRect(r);
          std::map<uint32_t, int32_t> counts;
          for (int32_t y = r.top; y < r.bottom; y++)
            for (int32_t x = r.left; x < r.right; x++) counts[FrameRgb(*d2.Offscreen(), x, y)]++;
          ASSERT_FALSE(counts.empty()) << caption->id.c_str();
          uint32_t most = 0;
          int32_t best = -1;
          for (const auto& [rgb, n] : counts)
            if (n > best) most = rgb, best = n;
          const TColorIG under(static_cast<uint8_t>(most >> 16), static_cast<uint8_t>(most >> 8),
                               static_cast<uint8_t>(most));
          EXPECT_GE(ContrastRatio(TColoresIG::F_White, under), 4.5) << caption->id.c_str() << " over #" << std::hex << most;
        }
        DropTop(d2);
      });
    });
  }
}
