// The skin manager through the application driver, on a private skins folder: which entries
// it lists and how, the current-skin mark, switching skins and a skin that fails to load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "AppDriver.h"
#include "AppTestPages.h"
#include "Archive.h"
#include "DibIG.h"
#include "OndrelApp.h"
#include "common/TempFolder.h"
#include "elements/ElementListBox.h"
#include "pages/map/PageMain.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/device/PageMenuSkinManager.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

std::string SkinXml(int version, const std::string& title, const std::string& fallback = "default") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin version=\"" + std::to_string(version) + "\" title=\"" +
         title + "\" description=\"" + title + " skin\">\n  <defaultSkinName value=\"" + fallback +
         "\" />\n  <themes inheritsFromDefaultSkin=\"true\" />\n</skin>\n";
}

// A skins folder: the program's base skin and its default skin (folder and compiled archive)
// linked, plus skins written by the test. Without listedDefault the default skin is a folder
// of links to every file of the program's default skin but its "skin.xml": the pages still
// load from it, and no skin of the folder is listed.
class SkinsFolder {
 public:
  explicit SkinsFolder(bool listedDefault = true) {
    const std::string program = std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/skins/";
    Link(program + "base", "base");
    if (listedDefault) {
      Link(program + "default", "default");
      Link(program + "default.cskin", "default.cskin");
      return;
    }
    std::filesystem::create_directories(folder_ / "default");
    for (const auto& entry : std::filesystem::directory_iterator(program + "default"))
      if (entry.path().filename() != "skin.xml")
        Link(entry.path().string(), "default/" + entry.path().filename().string());
  }
  std::string Path() const { return folder_.path(); }
  // A skin folder name whose "skin.xml" holds xml (no "skin.xml" when xml is empty).
  void Folder(const std::string& name, const std::string& xml) const {
    std::filesystem::create_directories(folder_ / name);
    if (!xml.empty()) Write(name + "/skin.xml", xml);
  }
  void Write(const std::string& relative, const std::string& text) const { std::ofstream(folder_ / relative) << text; }
  // Packs the files of the folder into the archive.
  void Archive(const std::string& folder, const std::string& archive) const {
    TArchivoMultipleWrite writer;
    DString error;
    ASSERT_TRUE(writer.Create((folder_ / archive).c_str(), &error)) << error.c_str();
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / folder))
      ASSERT_TRUE(writer.AddFile(entry.path().string().c_str(), nullptr, &error)) << error.c_str();
    ASSERT_TRUE(writer.CloseCreate(&error)) << error.c_str();
  }

 private:
  void Link(const std::string& target, const std::string& name) const {
    if (::symlink(target.c_str(), (folder_ / name).c_str()) != 0) ADD_FAILURE() << "cannot link " << target;
  }
  TempFolder folder_{"skinmanager"};
};

TPageMenuSkinManager* OpenManager(AppDriver& d, const SkinsFolder& skins, const char* current) {
  d.UI()->skinsPath = skins.Path().c_str();
  d.UI()->configuration.skinName = current;
  d.App()->ExecuteCommandNumber(147);
  return dynamic_cast<TPageMenuSkinManager*>(d.UI()->GetTopPage());
}

struct SkinmanagerRow {
  std::string entry, text, description;
  bool checked;
};

std::vector<SkinmanagerRow> SkinmanagerRows(TPageMenuSkinManager* page) {
  std::vector<SkinmanagerRow> rows;
  for (int32_t i = 0; i < page->lstItems->items.Count(); i++) {
    auto* item = page->lstItems->items.At(i);
    rows.push_back({page->skinNames.At(i)->c_str(), item->text.c_str(), item->description.c_str(), item->checked});
  }
  return rows;
}

std::string Description(const std::vector<SkinmanagerRow>& rows, size_t i) { return i < rows.size() ? rows[i].description : ""; }

}  // namespace

TEST(AppSkinManager, ListsSkinsOfTheRequiredVersionInOrder) {
  SkinsFolder skins;
  skins.Folder("Alpha", SkinXml(440, "Alpha"));
  skins.Archive("Alpha", "Alpha.cskin");
  skins.Folder("Gamma", SkinXml(440, "Gamma"));
  skins.Archive("Gamma", "Gamma.CSKIN");
  skins.Folder("Old", SkinXml(439, "Old"));
  skins.Folder("NoXml", "");
  skins.Folder("Broken", "440 <<< not a skin");
  skins.Folder(".svn", SkinXml(440, "Svn"));
  skins.Write("Notes.txt", SkinXml(440, "Notes"));
  skins.Write("Truncated.cskin", "CSK");
  // An archive whose folder is gone keeps its plain title.
  skins.Folder("SoloSource", SkinXml(440, "Solo"));
  skins.Archive("SoloSource", "Solo.cskin");
  std::filesystem::remove_all(skins.Path() + "/SoloSource");
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    TPageMenuSkinManager* page = OpenManager(d, skins, "Alpha.cskin");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->lstItems, nullptr);
    const std::vector<SkinmanagerRow> rows = SkinmanagerRows(page);
    // A folder and its compiled archive share a title: each row's text says which it is.
    const std::vector<SkinmanagerRow> expected = {
        {"Alpha", "Alpha (folder)", "Alpha skin", false},
        {"Alpha.cskin", "Alpha (compiled archive)", "Alpha skin", true},
        {"default", "Default (folder)", Description(rows, 2), false},
        {"default.cskin", "Default (compiled archive)", Description(rows, 2), false},
        {"Gamma", "Gamma (folder)", "Gamma skin", false},
        {"Gamma.CSKIN", "Gamma (compiled archive)", "Gamma skin", false},
        {"Solo.cskin", "Solo", "Solo skin", false},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); i++) {
      EXPECT_EQ(rows[i].entry, expected[i].entry) << i;
      EXPECT_EQ(rows[i].text, expected[i].text) << i;
      EXPECT_EQ(rows[i].description, expected[i].description) << i;
      EXPECT_EQ(rows[i].checked, expected[i].checked) << i;
    }
    EXPECT_EQ(page->lstItems->selectedIndex, 1);
    EXPECT_EQ(page->focusedElement, page->lstItems);
    DropTop(d);
  });
}

TEST(AppSkinManager, NoUsableSkinLeavesTheListEmpty) {
  SkinsFolder skins(false);
  skins.Folder("Old", SkinXml(439, "Old"));
  skins.Folder("Broken", "440 <<< not a skin");
  skins.Write("Truncated.cskin", "CSK");
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    d.UI()->configuration.defaultSkinName = "default";
    TPageMenuSkinManager* page = OpenManager(d, skins, "default");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->lstItems, nullptr);
    EXPECT_EQ(page->lstItems->items.Count(), 0);
    EXPECT_EQ(page->skinNames.Count(), 0);
    EXPECT_EQ(page->focusedElement, page->btnCancel);
    // A skins folder that is empty or missing lists nothing either.
    TempFolder empty("noskins");
    for (const std::string& folder : {empty.path(), empty / "missing"}) {
      d.UI()->skinsPath = folder.c_str();
      page->ScanSkins();
      EXPECT_EQ(page->lstItems->items.Count(), 0) << folder;
      EXPECT_EQ(page->skinNames.Count(), 0) << folder;
    }
    d.UI()->skinsPath = skins.Path().c_str();
    TVOZADEzarerCommand cancel(page, "cancel");
    page->OnCommand(cancel);
    d.After(100, [](AppDriver& d2) { EXPECT_EQ(d2.UI()->GetTopPage(), d2.App()->MainPage()); });
  });
}

TEST(AppSkinManager, ChoosingASkinSwitchesAndReloadsEveryPage) {
  SkinsFolder skins;
  skins.Folder("Alpha", SkinXml(440, "Alpha"));
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    TPageMenuSkinManager* page = OpenManager(d, skins, "default");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->skinNames.Count(), 3);
    ASSERT_STREQ(page->skinNames.At(0)->c_str(), "Alpha");
    for (int32_t i = 0; i < d.UI()->pages.Count(); i++) d.UI()->pages.At(i)->reloadMark = false;
    page->lstItems->selectedIndex = 0;
    TVOZADEzarerCommand chosen(page->lstItems, "listBoxElementSelected");
    page->OnCommand(chosen);
    EXPECT_STREQ(d.UI()->configuration.skinName.c_str(), "Alpha");
    EXPECT_STREQ(d.App()->Engine().Config().nombreSkin.GetValor().c_str(), "Alpha");
    // The pages below are marked at once; the manager itself once the choice is done.
    for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
      EXPECT_EQ(d.UI()->pages.At(i)->reloadMark, d.UI()->pages.At(i) != page) << i;
    // Rebuilt in the new skin, the page marks the new current skin.
    d.After(200, [](AppDriver& d2) {
      auto* rebuilt = dynamic_cast<TPageMenuSkinManager*>(d2.UI()->GetTopPage());
      ASSERT_NE(rebuilt, nullptr);
      EXPECT_FALSE(rebuilt->reloadMark);
      ASSERT_EQ(rebuilt->lstItems->items.Count(), 3);
      EXPECT_TRUE(rebuilt->lstItems->items.At(0)->checked);
      EXPECT_FALSE(rebuilt->lstItems->items.At(1)->checked);
      // The main page below is rebuilt once it is on top again.
      TVOZADEzarerCommand cancel(rebuilt, "cancel");
      rebuilt->OnCommand(cancel);
      d2.After(200, [](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->GetTopPage(), d3.App()->MainPage());
        EXPECT_FALSE(d3.App()->MainPage()->reloadMark);
      });
    });
  });
}

TEST(AppSkinManager, ASkinThatFailsToLoadChangesNothing) {
  SkinsFolder skins(false);
  skins.Folder("Alpha", SkinXml(440, "Alpha"));
  std::string product;
  AppDriver driver;
  driver.Run("", [&skins, &product](AppDriver& d) {
    d.App()->Engine().Config().nombreSkin.SetValor(DString("default"));
    d.UI()->configuration.defaultSkinName = "default";
    TPageMenuSkinManager* page = OpenManager(d, skins, "default");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->skinNames.Count(), 1);
    product = d.UI()->configuration.productName.c_str();
    // Between listing and choosing, the skin lost its "skin.xml", and the folder has no
    // default skin to fall back to.
    std::filesystem::remove(skins.Path() + "/Alpha/skin.xml");
    page->lstItems->selectedIndex = 0;
    TVOZADEzarerCommand chosen(page->lstItems, "listBoxElementSelected");
    page->OnCommand(chosen);
    EXPECT_STREQ(d.UI()->configuration.skinName.c_str(), "default");
    EXPECT_STREQ(d.App()->Engine().Config().nombreSkin.GetValor().c_str(), "default");
    EXPECT_FALSE(page->reloadMark);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    DropTop(d);
  });
  const auto boxes = driver.ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, product);
  EXPECT_NE(boxes[0].second.find("Invalid Skin"), std::string::npos) << boxes[0].second;
}

TEST(AppSkinManager, PreviewImagesOfFoldersAndArchives) {
  // The skin names its preview with or without the extension; without, the skin's own bitmap
  // extension is added. A missing picture, or none named, leaves the row without one.
  const auto xml = [](const std::string& title, const std::string& image) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin version=\"440\" title=\"" + title +
           "\" description=\"\" image=\"" + image +
           "\">\n  <defaultSkinName value=\"default\" />\n  <bitmapExtension value=\"svg\" />\n"
           "  <themes inheritsFromDefaultSkin=\"true\" />\n</skin>\n";
  };
  const std::string picture =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"16\"><rect width=\"24\" height=\"16\" "
      "fill=\"#2E9E4F\"/></svg>";
  SkinsFolder skins;
  skins.Folder("Alpha", xml("Alpha", "preview"));
  skins.Write("Alpha/preview.svg", picture);
  skins.Archive("Alpha", "Alpha.cskin");
  skins.Folder("Beta", xml("Beta", "shot.svg"));
  skins.Write("Beta/shot.svg", picture);
  skins.Folder("Gamma", xml("Gamma", "missing"));
  skins.Folder("Delta", xml("Delta", ""));
  skins.Write("Delta/preview.svg", picture);
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    TPageMenuSkinManager* page = OpenManager(d, skins, "default");
    ASSERT_NE(page, nullptr);
    const struct {
      const char* entry;
      bool picture;
    } expected[] = {{"Alpha", true}, {"Alpha.cskin", true}, {"Beta", true}, {"Gamma", false}, {"Delta", false}};
    for (const auto& e : expected) {
      SCOPED_TRACE(e.entry);
      int32_t at = -1;
      for (int32_t i = 0; i < page->skinNames.Count(); i++)
        if (*page->skinNames.At(i) == e.entry) at = i;
      ASSERT_GE(at, 0);
      TDibIG* image = page->lstItems->items.At(at)->image;
      ASSERT_EQ(image != nullptr, e.picture);
      if (image) {
        EXPECT_EQ(image->GetWidth(), 24);
        EXPECT_EQ(image->GetAbsHeight(), 16);
      }
    }
    DropTop(d);
  });
}

TEST(AppSkinManager, ATapOnARowSwitchesThroughTheWindow) {
  // The row's release chooses the skin; the list box that took it stays alive until it is
  // done, and the page is rebuilt afterwards.
  SkinsFolder skins;
  skins.Folder("Alpha", SkinXml(440, "Alpha"));
  AppDriver driver;
  bool rebuilt = false;
  driver.Run("", [&](AppDriver& d) {
    TPageMenuSkinManager* page = OpenManager(d, skins, "default");
    ASSERT_NE(page, nullptr);
    ASSERT_STREQ(page->skinNames.At(0)->c_str(), "Alpha");
    TRectIG r;
    page->lstItems->GetScreenRect(r);
    d.Offscreen()->InjectClick((r.left + r.right) / 2, r.top + 12);
    d.After(300, [&](AppDriver& d2) {
      EXPECT_STREQ(d2.UI()->configuration.skinName.c_str(), "Alpha");
      auto* now = dynamic_cast<TPageMenuSkinManager*>(d2.UI()->GetTopPage());
      ASSERT_NE(now, nullptr);
      rebuilt = !now->reloadMark && now->lstItems && now->lstItems->items.Count() == 3 &&
                now->lstItems->items.At(0)->checked;
      DropTop(d2);
    });
  });
  EXPECT_TRUE(rebuilt);
}
