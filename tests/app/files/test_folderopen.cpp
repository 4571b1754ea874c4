// The folder chooser on a temporary folder tree: the tree opened along the current path,
// limited by root folders, going up, a dropped name, and paths that match no row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestPages.h"
#include "common/ScopedEnvironment.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/files/PageFileOpen.h"
#include "pages/files/PageFolderOpen.h"

namespace {

// T = {a/{b/{c/}, d/}, e/{f.txt}, .hid/}.
void FolderopenMakeTree(const TempFolder& t) {
  std::filesystem::create_directories(t / "a/b/c");
  std::filesystem::create_directories(t / "a/d");
  std::filesystem::create_directories(t / "e");
  std::filesystem::create_directories(t / ".hid");
  std::ofstream(t / "e/f.txt") << "x";
}

// The rows as "text@level", the selected one marked with "*".
std::string FolderopenTree(const TPageFolderOpen* page) {
  std::string out;
  const TVOZADEzarerElementListBox* list = page->lstItems;
  for (int32_t i = 0; i < list->items.Count(); i++) {
    if (i > 0) out += ",";
    if (i == list->selectedIndex) out += "*";
    out += std::string(list->items.At(i)->text.c_str()) + "@" + std::to_string(list->items.At(i)->level);
  }
  return out;
}

TPageFolderOpen* Show(AppDriver& d, const std::string& start, const std::string& roots) {
  auto* page = new TPageFolderOpen(d.App(), start.c_str(), roots.c_str());
  page->resultEvent.name = "showFolderOpenEnd";
  d.UI()->ShowPage(page);
  return page;
}

// The rows of the tree below T's own row, in a tree listed from the file system's root.
std::string Below(const TPageFolderOpen* page, const TempFolder& t) {
  const std::string tree = FolderopenTree(page);
  const std::string base = std::filesystem::path(t.path()).filename().string();
  const size_t at = tree.find(base + "@");
  return at == std::string::npos ? "" : tree.substr(at);
}

}  // namespace

TEST(AppFolderOpen, TreeAlongThePathLimitedByRootFolders) {
  TempFolder t("folders");
  FolderopenMakeTree(t);
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TPageFolderOpen* page = Show(d, t / "a/b", t.path());
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "a/b/").c_str());
    EXPECT_STREQ(page->lblFolder->label.c_str(), (t / "a/b/").c_str());
    EXPECT_EQ(FolderopenTree(page), "a@0,*b@1,c@2,d@1,e@0");  // the dot folder is not listed
    EXPECT_EQ(page->lstItems->items.At(0)->image, page->resourceManager.GetBitmap("elements32_od[9,32,32]"));
    EXPECT_NE(page->lstItems->items.At(0)->image, nullptr);
    EXPECT_TRUE(page->btnOpenFolderParent->enabled);
    // A row becomes the current folder.
    page->lstItems->selectedIndex = 4;
    d.Command("listBoxElementSelected");
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "e/").c_str());
    EXPECT_EQ(FolderopenTree(page), "a@0,*e@0");
    // Up to the root, and no further.
    d.Command("openFolderParent");
    EXPECT_STREQ(page->currentFolder.c_str(), (t.path() + "/").c_str());
    EXPECT_EQ(FolderopenTree(page), "a@0,e@0");
    EXPECT_FALSE(page->btnOpenFolderParent->enabled);
    d.Command("openFolderParent");
    EXPECT_STREQ(page->currentFolder.c_str(), (t.path() + "/").c_str());
    // "ok": the opener reads the folder.
    page->lstItems->selectedIndex = 0;
    d.Command("listBoxElementSelected");
    d.Command("ok");
    EXPECT_TRUE(page->result);
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "a/").c_str());

    // Two roots: each lists its own subfolders; only the one holding the folder opens.
    d.After(100, [&](AppDriver& dd) {
      TPageFolderOpen* two = Show(dd, t / "a/d", t / "e" + ";" + t / "a");
      EXPECT_EQ(FolderopenTree(two), "b@0,*d@0");
      dd.Command("cancel");
      EXPECT_FALSE(two->result);
      reached = true;
    });
  });
  EXPECT_TRUE(reached);
}

TEST(AppFolderOpen, WholeTreeUpToTheDrivesViewAndDroppedNames) {
  TempFolder t("folders");
  FolderopenMakeTree(t);
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TPageFolderOpen* page = Show(d, t / "a/b", "");
    // From the file system's root down: T's row at its depth, then T's part of the tree.
    const std::string base = std::filesystem::path(t.path()).filename().string();
    const int32_t l = TStringNomFitx(t.path().c_str()).GetDepthLevel() - 1;
    const auto at = [l](const char* name, int32_t below) {
      return std::string(name) + "@" + std::to_string(l + below);
    };
    const std::string expected = at(base.c_str(), 0) + "," + at("a", 1) + ",*" + at("b", 2) + "," + at("c", 3) + "," +
                                 at("d", 2) + "," + at("e", 1);
    EXPECT_EQ(Below(page, t).substr(0, expected.size()), expected);
    // Dropped names: a folder, a file (its folder), the text before the names; a name that is
    // neither is refused.
    VectorS<TStringNomFitx> names;
    names.Add(TStringNomFitx((t / "e").c_str()));
    EXPECT_TRUE(page->OnDragDrop(0, 0, &names, DString(), true));
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "e/").c_str());
    names.Clear(true);
    names.Add(TStringNomFitx((t / "a/b/c").c_str()));
    EXPECT_TRUE(page->OnDragDrop(0, 0, &names, DString((t / "a/d").c_str()), true));
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "a/d/").c_str());
    EXPECT_TRUE(page->OnDragDrop(0, 0, nullptr, DString((t / "e/f.txt").c_str()), true));
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "e/").c_str());
    EXPECT_FALSE(page->OnDragDrop(0, 0, nullptr, DString((t / "missing").c_str()), true));
    EXPECT_FALSE(page->OnDragDrop(0, 0, nullptr, DString(), true));
    names.Add(TStringNomFitx((t / "a").c_str()));  // two names, no text
    EXPECT_FALSE(page->OnDragDrop(0, 0, &names, DString(), true));
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "e/").c_str());
    // A path that leaves the tree: the last folder on it stays selected; "//" is the root.
    page->currentFolder = (t / "a/missing/deeper").c_str();
    page->ShowFolder();
    EXPECT_NE(Below(page, t).find("*" + at("a", 1)), std::string::npos) << FolderopenTree(page);
    page->currentFolder = "//";
    page->ShowFolder();
    EXPECT_STREQ(page->currentFolder.c_str(), "/");
    EXPECT_EQ(FolderopenTree(page).find('*'), std::string::npos);
    // Up from "/": the drives view, with nothing above it.
    d.Command("openFolderParent");
    EXPECT_STREQ(page->currentFolder.c_str(), "");
    EXPECT_EQ(FolderopenTree(page), "*/@0");
    EXPECT_FALSE(page->btnOpenFolderParent->enabled);
    EXPECT_STREQ(page->lblFolder->label.c_str(), "");
    d.Command("listBoxElementSelected");
    EXPECT_STREQ(page->currentFolder.c_str(), "/");
    EXPECT_TRUE(page->btnOpenFolderParent->enabled);
    // A link that loops back into its own folder opens level after level without end.
    std::filesystem::create_directory_symlink(t.path(), t / "loop");
    page->currentFolder = (t / "loop/loop/loop").c_str();
    page->ShowFolder();
    EXPECT_NE(Below(page, t).find("*" + at("loop", 3)), std::string::npos) << FolderopenTree(page);
    d.Command("cancel");
  });
}

// A home without a documents folder: the choosers start in the home, and no chooser shows a
// user-relative form ("%USER%", "%MYDOCS%") where the user reads a path.
TEST(AppFolderOpen, AHomeWithoutDocumentsStartsTheChoosersInTheHome) {
  TempFolder home("home");
  std::filesystem::create_directories(home / "maps");
  ScopedEnvironment temporaryHome("HOME", home.path());
  std::string folderLabel, fileFolder, fileRows;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // A stored setting's default: the documents folder written user-relative.
    TPageFolderOpen* page = Show(d, "%USER%/Documents/", "");
    EXPECT_STREQ(page->currentFolder.c_str(), (home.path() + "/").c_str());
    folderLabel = page->lblFolder->label.c_str();
    d.Command("cancel");
    d.After(300, [&](AppDriver& dd) {
      dd.App()->ExecuteCommandNumber(3110);  // Open a data file
      auto* chooser = dynamic_cast<TPageFileOpen*>(dd.UI()->GetTopPage());
      ASSERT_NE(chooser, nullptr) << dd.PageStack();
      fileFolder = chooser->txtFolder->value.c_str();
      for (int32_t i = 0; i < chooser->lstElements->items.Count(); i++)
        fileRows += std::string(chooser->lstElements->items.At(i)->text.c_str()) + ",";
      dd.Command("cancel");
    });
  });
  EXPECT_EQ(folderLabel.find('%'), std::string::npos) << folderLabel;
  EXPECT_NE(folderLabel.find(home.path()), std::string::npos) << folderLabel;
  EXPECT_EQ(fileFolder.find('%'), std::string::npos) << fileFolder;
  EXPECT_NE(fileFolder.find(home.path()), std::string::npos) << fileFolder;
  EXPECT_NE(fileRows.find("maps"), std::string::npos) << fileRows;
}

namespace {

// Where row index of the list lies against the list's view: negative above it, positive
// below it, 0 inside.
int32_t RowAgainstView(TVOZADEzarerElementListBox* list, int32_t index) {
  const int32_t step = list->GetItemHeight() + list->padding.GetInner();
  const float top = static_cast<float>(index * step) - list->scrollBar.scrollOffset;
  if (top < 0.0f) return -1;
  return top + static_cast<float>(list->GetItemHeight()) > static_cast<float>(list->scrollBar.viewHeight) ? 1 : 0;
}

int32_t RowNamed(TVOZADEzarerElementListBox* list, const char* name, int32_t level) {
  for (int32_t i = 0; i < list->items.Count(); i++)
    if (list->items.At(i)->text == name && list->items.At(i)->level == level) return i;
  return -1;
}

}  // namespace

// A folder far down its parent's list: once the chooser is laid out, the selected folder and
// the rows below it stand inside the list's view, whatever the window's size; the wheel over
// the list scrolls it either way.
TEST(AppFolderOpen, TheSelectedFolderStandsInTheViewAndTheWheelScrolls) {
  TempFolder t("folders");
  for (int32_t i = 0; i < 30; i++) std::filesystem::create_directories(t / ("f" + std::to_string(100 + i)));
  std::filesystem::create_directories(t / "f125/inner");
  struct Case {
    int32_t w, h;
    std::string start, roots, selected;
    int32_t level;
  } cases[] = {
      {800, 480, t / "f125", t.path(), "f125", 0},
      {480, 800, t / "f128", t.path(), "f128", 0},
      {320, 240, t / "f125", t.path(), "f125", 0},
      {800, 480, "/tmp", "", "tmp", 0},  // the whole tree, from the file system's root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.start);
    AppDriver driver;
    driver.SetWindowSize(c.w, c.h);
    driver.Run("", [&](AppDriver& d) {
      TPageFolderOpen* page = Show(d, c.start, c.roots);
      d.After(300, [&, page](AppDriver& d2) {
        TVOZADEzarerElementListBox* list = page->lstItems;
        const int32_t row = RowNamed(list, c.selected.c_str(), c.level);
        ASSERT_GE(row, 0) << FolderopenTree(page);
        EXPECT_EQ(list->selectedIndex, row);
        EXPECT_EQ(RowAgainstView(list, row), 0) << "offset " << list->scrollBar.scrollOffset;
        if (row + 1 < list->items.Count() && list->items.At(row + 1)->level > c.level) {
          EXPECT_EQ(RowAgainstView(list, row + 1), 0) << "its first subfolder";
        }
        // The wheel turned towards the user over the list scrolls it down, away up.
        TRectIG r;
        list->GetScreenRect(r);
        const float before = list->scrollBar.scrollOffset;
        d2.Offscreen()->InjectWheel((r.left + r.right) / 2, (r.top + r.bottom) / 2, before > 0 ? 1 : -1);
        d2.After(100, [&, list, before](AppDriver&) {
          if (before > 0) {
            EXPECT_LT(list->scrollBar.scrollOffset, before);
          } else {
            EXPECT_GT(list->scrollBar.scrollOffset, before);
          }
        });
      });
    });
  }
}
