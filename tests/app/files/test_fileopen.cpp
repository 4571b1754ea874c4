// The file chooser through the engine's file request (and as the property editor opens it) on
// a temporary folder tree: its types and rows, the answers it gives (once), the save mode's
// names and overwrite question, going up under the folder restriction and into the drives
// view, and bad input (unreadable and vanishing folders, odd names, link loops, odd filters,
// typed paths).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "engine/TestDriver.h"
#include "pages/files/PageFileOpen.h"
#include "pages/dialogs/PageMessageBox.h"
#include "offscreen/OffscreenBackend.h"

namespace {

using P = TVelmoraEngineInterface::EPeticion;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// T = {a.gpx, b.txt, README, .hidden.gpx, sub/}.
void MakeTree(const TempFolder& t) {
  for (const char* name : {"a.gpx", "b.txt", "README", ".hidden.gpx"}) Touch(t / name);
  std::filesystem::create_directory(t / "sub");
}

TOpenFileNameZarn FileopenRequest(const std::string& folder, int32_t mode = 0, const char* filter = "GPX|*.gpx|All|*.*") {
  TOpenFileNameZarn r;
  r.filtro = filter;
  r.carpeta = folder.c_str();
  r.modo = mode;
  r.titulo = "Pick";
  return r;
}

TPageFileOpen* FileopenOpen(AppDriver& d, TOpenFileNameZarn& r) {
  TArgsCallback a;
  a.archivo = &r;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::FileOpen, a);
  return dynamic_cast<TPageFileOpen*>(d.UI()->GetTopPage());
}

void FileopenSelect(TPageFileOpen* page, const char* row) {
  page->lstElements->selectedIndex = RowWithText(page->lstElements, row);
  ASSERT_GE(page->lstElements->selectedIndex, 0) << row << " in " << JoinedRowTexts(page->lstElements, ",");
}

// Types the name into the file-name box and accepts it.
void Save(AppDriver& d, TPageFileOpen* page, const char* name) {
  page->txtFile->value = name;
  d.Command("ok2");
}

// The file a chooser on folder (mode as FileopenRequest's) answers when name is typed and accepted;
// the chooser is dropped after.
std::string SavedAs(AppDriver& d, const std::string& folder, int32_t mode, const char* name) {
  TOpenFileNameZarn r = FileopenRequest(folder, mode);
  TPageFileOpen* page = FileopenOpen(d, r);
  if (!page) {
    ADD_FAILURE() << "no chooser for " << name;
    return "";
  }
  Save(d, page, name);
  const std::string answer = page->request.archivo.c_str();
  DropTop(d);
  return answer;
}

std::string End(bool accepted, const std::string& file, int32_t index) {
  return std::string("EndFileOpen(") + (accepted ? "true" : "false") + ", \"" + file + "\", " + std::to_string(index) +
         ")";
}

std::string Base(const TempFolder& t) { return std::filesystem::path(t.path()).filename().string(); }

}  // namespace

TEST(AppFileOpen, TypesRowsAndOneAnswerModelessOrModal) {
  TempFolder t("files");
  MakeTree(t);
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path());
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(JoinedRowTexts(page->cbbFileType->listBox, ","), "GPX,All");
    EXPECT_STREQ(page->cbbFileType->value.c_str(), "GPX");
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Pick");
    EXPECT_FALSE(page->boxFile->visible);  // opening: no file-name box
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,sub");
    EXPECT_TRUE(page->btnOpenFolderParent->enabled);
    EXPECT_STREQ(page->txtFolder->value.c_str(), t.path().c_str());
    // "All" adds every other file, never the dot file; back to "GPX".
    page->cbbFileType->SetSelectedIndex(1);
    d.Command("fileTypeChanged");
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,b.txt,README,sub");
    // A reload (a skin change) keeps the folder and the type.
    FileopenSelect(page, "sub");
    d.Command("ok");
    page->Reload();
    EXPECT_STREQ(page->cbbFileType->value.c_str(), "All");
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "sub").c_str());
    d.Command("openFolderParent");
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,b.txt,README,sub");
    page->cbbFileType->SetSelectedIndex(0);
    d.Command("fileTypeChanged");
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,sub");
    // A file and "ok": one answer, whatever comes after.
    FileopenSelect(page, "a.gpx");
    d.Command("ok");
    EXPECT_FALSE(d.App()->Engine().Pendiente(P::FileOpen));
    d.Command("cancel");
    d.After(100, [&](AppDriver& dd) {
      EXPECT_EQ(Top<TPageFileOpen>(dd), nullptr);
      // Modal: the fields come back in the request; the engine hears no end call.
      dd.After(100, [](AppDriver& d3) {
        TPageFileOpen* modal = Top<TPageFileOpen>(d3);
        ASSERT_NE(modal, nullptr);
        modal->cbbFileType->SetSelectedIndex(1);
        d3.Command("fileTypeChanged");
        FileopenSelect(modal, "b.txt");
        d3.Command("ok");
      });
      TOpenFileNameZarn m = FileopenRequest(t.path());
      m.modal = 1;
      FileopenOpen(dd, m);
      EXPECT_EQ(m.aceptado, 1);
      EXPECT_STREQ(m.archivo.c_str(), (t / "b.txt").c_str());
      EXPECT_EQ(m.indiceFiltro, 1);
      reached = true;
    });
  });
  EXPECT_TRUE(reached);
  EXPECT_EQ(JournalCount(driver, End(true, t / "a.gpx", 0)), 1);
  EXPECT_EQ(JournalCount(driver, "EndFileOpen("), 1);
}

TEST(AppFileOpen, SaveAddsTheTypesExtensionAndAsksBeforeOverwriting) {
  TempFolder t("files");
  MakeTree(t);
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path(), 3);
    r.archivo = "/elsewhere/proposed.kml";
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->boxFile->visible);
    EXPECT_STREQ(page->btnOk->onCommand.c_str(), "ok2");
    EXPECT_STREQ(page->txtFile->value.c_str(), "proposed");  // the name without its extension
    EXPECT_EQ(page->focusedElement, page->txtFile);
    // A file row shows its name without the type's extension.
    page->lstElements->selectedIndex = RowWithText(page->lstElements, "a.gpx");
    d.Command("listBoxElementSelectedChanged");
    EXPECT_STREQ(page->txtFile->value.c_str(), "a");
    // A name typed and left stays when the selection moves.
    page->txtFile->value = "typed";
    d.Command("fileNameChangedAndLeaved");
    page->lstElements->selectedIndex = 0;
    d.Command("listBoxElementSelectedChanged");
    EXPECT_STREQ(page->txtFile->value.c_str(), "typed");
    Save(d, page, "track");
    d.After(100, [&](AppDriver& dd) {
      TOpenFileNameZarn r2 = FileopenRequest(t.path(), 3);
      TPageFileOpen* second = FileopenOpen(dd, r2);
      ASSERT_NE(second, nullptr);
      Save(dd, second, "my.track");
      dd.After(100, [&](AppDriver& d3) {
        // A file of that name with another extension: the question, and "no" keeps the page.
        Touch(t / "track.kml");
        TOpenFileNameZarn r3 = FileopenRequest(t.path(), 3);
        TPageFileOpen* third = FileopenOpen(d3, r3);
        ASSERT_NE(third, nullptr);
        Save(d3, third, "track");
        TPageMessageBox* box = Top<TPageMessageBox>(d3);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->text.c_str(), "A file named track already exists. Save it as .gpx anyway?");
        EXPECT_EQ(box->style, 3);  // yes / no
        EXPECT_EQ(JournalCount(d3, "EndMessageBox("), 0);
        d3.Command("no");
        d3.After(100, [&](AppDriver& d4) {
          ASSERT_NE(Top<TPageFileOpen>(d4), nullptr);
          EXPECT_TRUE(d4.App()->Engine().Pendiente(P::FileOpen));
          d4.Command("ok2");
          ASSERT_NE(Top<TPageMessageBox>(d4), nullptr);
          d4.Command("yes");
          d4.After(100, [&](AppDriver& d5) {
            EXPECT_FALSE(d5.App()->Engine().Pendiente(P::FileOpen));
            // Opening a file that is not there: "{E50}", and the page stays unanswered.
            TOpenFileNameZarn r4 = FileopenRequest(t.path(), 0);
            TPageFileOpen* open = FileopenOpen(d5, r4);
            ASSERT_NE(open, nullptr);
            open->txtFile->value = "missing.gpx";
            d5.Command("ok2");
            TPageMessageBox* missing = Top<TPageMessageBox>(d5);
            ASSERT_NE(missing, nullptr);
            EXPECT_STREQ(missing->text.c_str(), "File missing.gpx not found");
            EXPECT_STREQ(missing->title.c_str(), "Pick");
            EXPECT_TRUE(d5.App()->Engine().Pendiente(P::FileOpen));
            d5.Command("yes");
            d5.After(100, [](AppDriver& d6) {
              ASSERT_NE(Top<TPageFileOpen>(d6), nullptr);
              EXPECT_TRUE(d6.App()->Engine().Pendiente(P::FileOpen));
              d6.Command("cancel");
            });
          });
        });
      });
    });
  });
  EXPECT_EQ(JournalCount(driver, End(true, t / "track.gpx", 0)), 2);  // the first page, then after "yes"
  EXPECT_EQ(JournalCount(driver, End(true, t / "my.track.gpx", 0)), 1);
  EXPECT_EQ(JournalCount(driver, End(false, "", 0)), 1);
  EXPECT_EQ(JournalCount(driver, "EndFileOpen("), 4);
  EXPECT_EQ(JournalCount(driver, "EndMessageBox("), 0);
}

TEST(AppFileOpen, CancelAndClosingAnswerOnceThePropertyEditorsChooserNever) {
  TempFolder t("files");
  MakeTree(t);
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path());
    ASSERT_NE(FileopenOpen(d, r), nullptr);
    d.Command("cancel");
    d.Command("cancel");
    EXPECT_EQ(JournalCount(d, End(false, "", 0)), 1);
    d.After(100, [&](AppDriver& dd) {
      TOpenFileNameZarn r2 = FileopenRequest(t.path());
      ASSERT_NE(FileopenOpen(dd, r2), nullptr);
      DropTop(dd);  // closed from outside
      EXPECT_EQ(JournalCount(dd, End(false, "", 0)), 2);
      // The property editor's chooser answers its opener through its return command only.
      auto* opener = new TRecorderPage(dd.App(), "pageOpener");
      dd.UI()->ShowPage(opener);
      TOpenFileNameZarn editor = FileopenRequest(t.path());
      auto* chooser = new TPageFileOpen(dd.App(), &editor);
      chooser->resultEvent.name = "showFileOpenEnd";
      dd.UI()->ShowPage(chooser);
      FileopenSelect(chooser, "a.gpx");
      dd.Command("ok");
      EXPECT_STREQ(chooser->request.archivo.c_str(), (t / "a.gpx").c_str());
      EXPECT_TRUE(chooser->result);
      dd.After(100, [opener, &t, &reached](AppDriver& d3) {
        int32_t returns = 0;
        for (const std::string& c : opener->received) returns += c.rfind("showFileOpenEnd|", 0) == 0 ? 1 : 0;
        EXPECT_EQ(returns, 1);
        TOpenFileNameZarn again = FileopenRequest(t.path());
        d3.UI()->ShowPage(new TPageFileOpen(d3.App(), &again));
        d3.Command("cancel");
        d3.After(100, [opener, &t, &reached](AppDriver& d4) {
          EXPECT_EQ(d4.UI()->GetTopPage(), opener);
          TOpenFileNameZarn more = FileopenRequest(t.path());
          d4.UI()->ShowPage(new TPageFileOpen(d4.App(), &more));
          DropTop(d4);
          EXPECT_EQ(d4.UI()->GetTopPage(), opener);
          DropTop(d4);
          delete opener;
          reached = true;
        });
      });
    });
  });
  EXPECT_TRUE(reached);
  EXPECT_EQ(JournalCount(driver, "EndFileOpen("), 2);
}

TEST(AppFileOpen, GoingUpStopsAtTheAllowedFoldersOrReachesTheDrivesView) {
  TempFolder t("files");
  MakeTree(t);
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path());
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    // Into sub and back up: inside the allowed folder, an ordinary listing.
    FileopenSelect(page, "sub");
    d.Command("ok");
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..");
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "sub").c_str());
    bool handled = false, second = false;
    page->OnKeyDown(8, handled, second);  // Backspace goes up
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,sub");
    // Up from the only allowed folder: the allowed folders themselves.
    d.Command("openFolderParent");
    EXPECT_TRUE(page->folderListMode);
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), Base(t));
    EXPECT_STREQ(page->currentFolder.c_str(), t.path().c_str());
    d.Command("ok");  // the allowed folder's row enters it
    EXPECT_FALSE(page->folderListMode);
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,sub");
    d.Command("cancel");

    // Unrestricted, from "/": up shows the drives view, with nothing above it.
    TOpenFileNameZarn unrestricted = FileopenRequest("/");
    unrestricted.restringirCarpetas = 0;
    d.After(100, [unrestricted, &reached](AppDriver& dd) mutable {
      TPageFileOpen* root = FileopenOpen(dd, unrestricted);
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->lstElements->items.At(0)->text, "..");
      EXPECT_GE(RowWithText(root->lstElements, "tmp"), 0);
      dd.Command("openFolderParent");
      EXPECT_STREQ(root->currentFolder.c_str(), "\\");
      EXPECT_EQ(JoinedRowTexts(root->lstElements, ","), "/");
      EXPECT_NE(root->lstElements->items.At(0)->image, nullptr);  // "commonDrive"
      EXPECT_EQ(root->lstElements->selectedIndex, 0);
      EXPECT_FALSE(root->btnOpenFolderParent->enabled);
      EXPECT_STREQ(root->txtFolder->value.c_str(), "");
      dd.Command("openFolderParent");
      EXPECT_EQ(JoinedRowTexts(root->lstElements, ","), "/");
      dd.Command("ok");  // the drive's row lists the root
      EXPECT_STREQ(root->currentFolder.c_str(), "/");
      EXPECT_TRUE(root->btnOpenFolderParent->enabled);
      EXPECT_GE(RowWithText(root->lstElements, "tmp"), 0);
      dd.Command("cancel");
      reached = true;
    });
  });
  EXPECT_TRUE(reached);
}

TEST(AppFileOpen, BadInputListsNothingOrResolvesWithoutCrashing) {
  TempFolder t("files");
  MakeTree(t);
  const std::string odd = std::string("\xff\xfe odd.gpx");
  const std::string longName = std::string(250, 'n') + ".gpx";
  Touch(t / odd);
  Touch(t / longName);
  std::filesystem::create_directory_symlink(t.path(), t / "loop");
  std::filesystem::create_symlink(t / "l2", t / "l1");
  std::filesystem::create_symlink(t / "l1", t / "l2");
  std::filesystem::create_directory(t / "gone");
  std::filesystem::create_directory(t / "locked");
  Touch(t / "locked/inside.gpx");
  ::chmod((t / "locked").c_str(), 0);
  bool reached = false;
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path());
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    // Odd and long names are rows; the link that loops to its own folder is a folder, the
    // pair of links that point at each other lead nowhere and are left out.
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,gone,locked,loop," + longName + ",sub," + odd);
    const int32_t frames = d.Offscreen()->PresentCount();
    d.After(50, [&, frames](AppDriver& dd) {
      EXPECT_GT(dd.Offscreen()->PresentCount(), frames);  // the rows were painted meanwhile
      TPageFileOpen* p = Top<TPageFileOpen>(dd);
      ASSERT_NE(p, nullptr);
      FileopenSelect(p, "loop");
      dd.Command("ok");
      FileopenSelect(p, "loop");
      dd.Command("ok");
      EXPECT_STREQ(p->currentFolder.c_str(), (t / "loop/loop").c_str());
      EXPECT_GE(RowWithText(p->lstElements, "a.gpx"), 0);
      // An unreadable folder lists nothing (a process that may read anything still lists it).
      p->currentFolder = (t / "locked").c_str();
      dd.Command("load");
      if (::geteuid() != 0) {
        EXPECT_EQ(JoinedRowTexts(p->lstElements, ","), "..");
      }
      p->currentFolder = (t / "a.gpx").c_str();  // not a folder at all
      dd.Command("load");
      EXPECT_EQ(JoinedRowTexts(p->lstElements, ","), "..");
      // A folder that vanishes lists nothing; ".." still leads out.
      p->currentFolder = (t / "gone").c_str();
      dd.Command("load");
      std::filesystem::remove(t / "gone");
      dd.Command("load");
      EXPECT_EQ(JoinedRowTexts(p->lstElements, ","), "..");
      dd.Command("ok");
      EXPECT_STREQ(p->currentFolder.c_str(), t.path().c_str());
      // Folder texts: "//" is the root, a folder that does not exist changes nothing but says so.
      p->txtFolder->value = (t / "nowhere").c_str();
      dd.Command("folderNameChanged");
      EXPECT_STREQ(p->currentFolder.c_str(), t.path().c_str());
      ASSERT_NE(Top<TPageMessageBox>(dd), nullptr);
      DropTop(dd);
      ASSERT_EQ(Top<TPageFileOpen>(dd), p);
      p->txtFolder->value = "//";
      dd.Command("folderNameChanged");
      EXPECT_STREQ(p->currentFolder.c_str(), "/");
      dd.Command("cancel");

      // Filters: odd "|" counts, empty patterns, an empty filter.
      struct Case {
        const char* filter;
        const char* types;
        const char* rows;  // after the folder entries
      };
      const Case cases[] = {
          {"GPX|*.gpx|All", "GPX,All", "a.gpx"},
          {"GPX|*.gpx;;|All|", "GPX,All", "a.gpx"},
          {"GPX|", "GPX", "a.gpx,b.txt,README"},
          {"", "", "a.gpx,b.txt,README"},
          {"||", ",", "a.gpx,b.txt,README"},
      };
      std::filesystem::remove(t / odd);
      std::filesystem::remove(t / longName);
      std::filesystem::remove(t / "loop");
      ::chmod((t / "locked").c_str(), 0700);
      std::filesystem::remove_all(t / "locked");
      for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        TOpenFileNameZarn f = FileopenRequest(t.path(), 0, c.filter);
        TPageFileOpen* fp = FileopenOpen(dd, f);
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(JoinedRowTexts(fp->cbbFileType->listBox, ","), c.types);
        std::string rows = JoinedRowTexts(fp->lstElements, ",");
        for (const char* drop : {"..,", "sub,", ",sub"}) {
          const size_t at = rows.find(drop);
          if (at != std::string::npos) rows.erase(at, std::string(drop).size());
        }
        EXPECT_EQ(rows, c.rows);
        DropTop(dd);
      }
      // Typed names with "/" and ".." resolve against the current folder.
      dd.After(100, [&](AppDriver& d3) {
        const std::string base = Base(t);
        const struct {
          std::string typed, answer;
        } typed[] = {{"sub/../x", t / "x.gpx"},
                     {"sub/y", t / "sub/y.gpx"},
                     {"../" + base + "/z", t / "z.gpx"},
                     {"./w.gpx", t / "w.gpx"},
                     {"/" + t.path().substr(1) + "//v", t / "v.gpx"}};
        for (const auto& c : typed) EXPECT_EQ(SavedAs(d3, t.path(), 3, c.typed.c_str()), c.answer) << c.typed;
        // A typed name reaches a dot file, which is never listed; a leading "." is no extension.
        EXPECT_EQ(SavedAs(d3, t.path(), 0, ".hidden.gpx"), t / ".hidden.gpx");
        EXPECT_EQ(SavedAs(d3, t.path(), 3, ".profile"), t / ".profile.gpx");
        // A typed folder is entered, not answered.
        TOpenFileNameZarn s = FileopenRequest(t.path(), 3);
        TPageFileOpen* sp = FileopenOpen(d3, s);
        ASSERT_NE(sp, nullptr);
        Save(d3, sp, "sub");
        EXPECT_STREQ(sp->currentFolder.c_str(), (t / "sub").c_str());
        EXPECT_TRUE(d3.App()->Engine().Pendiente(P::FileOpen));
        d3.Command("cancel");
        reached = true;
      });
    });
  });
  EXPECT_TRUE(reached);
}

TEST(AppFileOpen, KeysMoveWithWrapAroundAndEnterAcceptsTheTypedName) {
  TempFolder t("files");
  MakeTree(t);
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path(), 3);
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    const auto key = [page](int32_t code) {
      bool handled = false, second = false;
      page->OnKeyDown(code, handled, second);
      return handled;
    };
    ASSERT_EQ(JoinedRowTexts(page->lstElements, ","), "..,a.gpx,sub");
    EXPECT_TRUE(key(38));  // Up from the first row: the last
    EXPECT_EQ(page->lstElements->selectedIndex, 2);
    EXPECT_TRUE(key(40));  // Down from the last row: the first
    EXPECT_EQ(page->lstElements->selectedIndex, 0);
    EXPECT_TRUE(key(40));
    EXPECT_STREQ(page->txtFile->value.c_str(), "a");  // the selected file's name follows
    // Enter in the folder box is the box's own; in the file-name box it accepts the name.
    page->SetFocusedElement(page->txtFolder);
    EXPECT_FALSE(key(13));
    EXPECT_TRUE(d.App()->Engine().Pendiente(P::FileOpen));
    page->SetFocusedElement(page->txtFile);
    page->txtFile->value = "route";
    EXPECT_TRUE(key(13));
  });
  EXPECT_EQ(JournalCount(driver, End(true, t / "route.gpx", 0)), 1);
}

TEST(AppFileOpen, ListingCallbackSeesAndChangesTheEntries) {
  TempFolder t("files");
  MakeTree(t);
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path());
    std::string seen;
    r.userData = &seen;
    r.callbackListado = [](void* user, VectorS<TStringNomFitx>* entries) {
      auto* text = static_cast<std::string*>(user);
      for (int32_t i = 0; i < entries->Count(); i++) *text += std::string(entries->At(i)->nom_fitx_ext()) + ";";
      entries->RemoveAndDelete(0);  // a.gpx goes
      entries->Add(TStringNomFitx("/"));
    };
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(seen, "a.gpx;sub;");
    EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), "..,sub,/");
    EXPECT_EQ(page->lstElements->items.At(2)->userValue, 1);  // "/" is a folder
    d.Command("cancel");
  });
}

TEST(AppFileOpen, ATypedFolderThatIsNotThereIsNamedAndTheListStays) {
  TempFolder t("files");
  MakeTree(t);
  struct Case {
    std::string typed;
  };
  const Case cases[] = {
      {"/no/such/<>&\"'%x"},
      {std::string(300, 'q')},
      {"/" + std::string(300, 'q') + "/%s%n{E50}"},
      {(t / "a.gpx")},  // a file is no folder
      {"sub/a.gpx"},
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    TOpenFileNameZarn r = FileopenRequest(t.path());
    TPageFileOpen* page = FileopenOpen(d, r);
    ASSERT_NE(page, nullptr);
    const std::string start = t.path();
    const std::string rows = JoinedRowTexts(page->lstElements, ",");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed.substr(0, 40));
      page->txtFolder->value = c.typed.c_str();
      d.Command("folderNameChanged");
      TPageMessageBox* box = Top<TPageMessageBox>(d);
      ASSERT_NE(box, nullptr) << "nothing was said";
      EXPECT_EQ(std::string(box->text.c_str()), "Folder " + c.typed + " not found");
      DropTop(d);
      ASSERT_EQ(Top<TPageFileOpen>(d), page);
      // The last good folder stays: in the list, in the box and for OK.
      EXPECT_STREQ(page->currentFolder.c_str(), start.c_str());
      EXPECT_STREQ(page->txtFolder->value.c_str(), start.c_str());
      EXPECT_EQ(JoinedRowTexts(page->lstElements, ","), rows);
    }
    // The rows lead on from the last good folder.
    FileopenSelect(page, "sub");
    d.Command("ok");
    EXPECT_STREQ(page->currentFolder.c_str(), (t / "sub").c_str());
    d.Command("cancel");
  });
}
