// The image download manager: temporary names, the completion text and its escaping, the
// user-interface end (MIME renaming, the bitmap in the element, "imageAsyncEnd"), failed
// downloads and downloads for elements that went away, and the clean-up of "tempuiedm" files.
// Downloads copy local files (the download thread accepts plain paths), so no network runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "DibIGformat.h"
#include "core/DownloadManager.h"
#include "kit/TestEngine.h"
#include "common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the image download manager against a real engine whose temporary folder lies in a scratch
// directory. A download is started for an element on a page, a separate thread copies the file,
// and its end comes back as a posted event. Nothing reaches the element or the page until that
// event is dispatched on the test's own thread, so the tests wait, dispatch and only then check.
// One test uses the gap between the two steps to take the element away, and others end the manager
// or the whole engine instead.
class ImageProbe : public TVOZADEzarerElement {
 public:
  void Paint(IDC*, int32_t, int32_t) override {}
};

class Downloads : public ::testing::Test {
 protected:
  TempFolder temp_{"download"};
  void SetUp() override {
    // A fatal failure here skips the test body but still runs TearDown, which is why the pointers
    // below start as null.
    ASSERT_FALSE(temp_.path().empty());
    root = temp_.path();
    fs::create_directory(root + "/tmp");
    fs::create_directory(root + "/src");
    engine = new TestEngine();
    engine->tempPath = (root + "/tmp").c_str();
    page = new TestPage(engine, "page");
    engine->ShowPage(page, nullptr, false);
    probe = new ImageProbe();
    page->AddChild(probe, nullptr, nullptr);
  }
  void TearDown() override {
    // The stack is emptied without deleting the page, so that the engine holds no pointer to it
    // when it is deleted next. The engine is null when a test has already destroyed it or SetUp
    // stopped early.
    if (engine) engine->pages.Clear(false);
    delete page;
    delete engine;
  }
  // A 3 x 2 PNG picture at path (whatever its extension says).
  void WritePng(const std::string& path) {
    // The picture is saved once as seed.png and then copied, so a file named c.JPG or d.gif still
    // holds PNG bytes.
    const std::string seed = root + "/seed.png";
    TDibIGformat picture;
    ASSERT_TRUE(picture.Create(3, 2, 32));
    ASSERT_TRUE(picture.Guarda(seed.c_str()));
    fs::copy_file(seed, path, fs::copy_options::overwrite_existing);
  }
  // Waits (bounded) for the download thread's completion record, then dispatches it.
  void Finish() {
    // At most 2000 waits of 5 ms, about ten seconds; the loop ends as soon as one event is posted.
    for (int32_t i = 0; i < 2000 && engine->GetPostedEventCount() == 0; i++) usleep(5000);
    // A failed assertion leaves only this helper, so the calling test goes on with its own checks.
    ASSERT_GT(engine->GetPostedEventCount(), 0) << "the download never ended";
    engine->DispatchPostedEvents();
  }
  // Counts over the whole life of the page, since the received list is not cleared between
  // downloads.
  int32_t Ends() {
    int32_t n = 0;
    for (const auto& r : page->received)
      if (r.name == "imageAsyncEnd") n++;
    return n;
  }
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root + "/tmp")) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string root;
  TestEngine* engine = nullptr;
  TestPage* page = nullptr;
  ImageProbe* probe = nullptr;
};

TEST_F(Downloads, TemporaryNameIsPrefixIdAndEightCharacters) {
  const std::string name = engine->downloadManager.TempFileName(1042).c_str();
  const std::string head = root + "/tmp/tempuiedm1042";
  // The length must be right before the name is cut up: substr throws when its start lies beyond
  // the end.
  ASSERT_EQ(name.size(), head.size() + 8) << name;
  EXPECT_EQ(name.substr(0, head.size()), head);
  for (char c : name.substr(head.size())) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << name;
  EXPECT_NE(engine->downloadManager.TempFileName(1042), engine->downloadManager.TempFileName(1042));
}

TEST(DownloadText, CompletionTextCarriesTheFlagAndEscapedFields) {
  // An id ending in "#" puts 1 in the last field and an id without it puts 0; the mark itself is
  // dropped. The second field is the success value.
  EXPECT_STREQ(VOZADEzarerDownloadManager::CompletionText("1042#", true, "/t/a", "image/png").c_str(),
               "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread(1042,1,/t/a,image/png,1)");
  // The empty MIME type leaves its place between two commas, so the text still has five fields.
  EXPECT_STREQ(VOZADEzarerDownloadManager::CompletionText("7", false, "/t/x,y)", "").c_str(),
               "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread(7,0,/t/x%2Cy%29,,0)");
  // The percent sign is the hard part: the literal "%2C" must not come back as a comma, and the
  // incomplete "%" and "%4" must survive unchanged.
  for (const char* field : {"", "plain", "a,b", "(x)", "100%", "%2C literal", "%", "%4"}) {
    const DString escaped = VOZADEzarerDownloadManager::EscapeField(field);
    EXPECT_LT(escaped.strchr(0, ','), 0) << field;
    EXPECT_LT(escaped.strchr(0, ')'), 0) << field;
    EXPECT_STREQ(VOZADEzarerDownloadManager::UnescapeField(escaped).c_str(), field);
  }
}

TEST_F(Downloads, PathsWithCommasAndParenthesesReachTheElement) {
  const std::string source = root + "/src/in,put (1).png";
  WritePng(source);
  // The target has no extension, so the MIME type adds one and the picture ends up as
  // "pic,1).png", while lastEndFile keeps the name that was asked for.
  const std::string target = root + "/tmp/pic,1)";
  engine->downloadManager.GetBitmapAsync(probe, source.c_str(), target.c_str(), false);
  Finish();
  EXPECT_STREQ(engine->downloadManager.lastEndFile.c_str(), target.c_str());
  EXPECT_STREQ(engine->downloadManager.lastEndMime.c_str(), "image/png");
  EXPECT_TRUE(fs::exists(target + ".png"));
  ASSERT_NE(probe->imageBitmap, nullptr);
  EXPECT_EQ(probe->imageBitmap->GetWidth(), 3);
  EXPECT_EQ(Ends(), 1);
  // Calling back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(page->received.empty());
  EXPECT_EQ(page->received.back().sender, nullptr);
}

TEST_F(Downloads, MimeFromTheSourceExtensionRenamesTheTemporaryFile) {
  struct Case {
    const char* source;
    const char* suffix;  // of the file that ends up in the temporary folder
  } cases[] = {{"a.png", ".png"}, {"b.jpeg", ".jpg"}, {"c.JPG", ".jpg"}, {"d.gif", ""}};
  for (const Case& c : cases) {
    const std::string source = root + "/src/" + c.source;
    WritePng(source);
    // With an empty target the manager chooses a "tempuiedm" name itself, and the final true comes
    // back as lastEndFlag.
    engine->downloadManager.GetBitmapAsync(probe, source.c_str(), "", true);
    Finish();
    const std::string file = engine->downloadManager.lastEndFile.c_str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(file.rfind(root + "/tmp/tempuiedm", 0), 0u) << file;
    EXPECT_TRUE(engine->downloadManager.lastEndFlag);
    EXPECT_TRUE(fs::exists(file + c.suffix)) << c.source;
    // With an empty suffix the file keeps its plain name, and the check above has just required it
    // to exist.
    if (*c.suffix) {
      EXPECT_FALSE(fs::exists(file)) << c.source;
    }
  }
  EXPECT_EQ(Ends(), 4);  // a picture that does not load still ends with the event
}

TEST_F(Downloads, FailedDownloadAndVanishedElementChangeNothing) {
  engine->downloadManager.GetBitmapAsync(probe, (root + "/src/missing.png").c_str(), "", false);
  Finish();
  EXPECT_FALSE(engine->downloadManager.lastEndOk);
  EXPECT_EQ(probe->imageBitmap, nullptr);
  EXPECT_EQ(Ends(), 0);

  const std::string source = root + "/src/ok.png";
  WritePng(source);
  engine->downloadManager.GetBitmapAsync(probe, source.c_str(), "", false);
  // The same wait as in Finish but without the dispatch, so that the element can be removed while
  // the completion is still queued.
  for (int32_t i = 0; i < 2000 && engine->GetPostedEventCount() == 0; i++) usleep(5000);
  page->RemoveChild(probe);  // the element goes before the end reaches the interface
  probe = nullptr;
  engine->DispatchPostedEvents();
  EXPECT_EQ(Ends(), 0);
}

TEST_F(Downloads, ShutdownRemovesOnlyTemporaryFiles) {
  // One temporary name has an extension and one has none; both must go, and keep.png stays because
  // it lacks the prefix.
  for (const char* name : {"tempuiedm1042abcdefgh", "tempuiedm7zzzzzzzz.png", "keep.png"})
    std::ofstream(root + "/tmp/" + name) << "x";
  engine->downloadManager.Shutdown();
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"keep.png"});
  engine->downloadManager.Shutdown();  // twice is harmless
  // After shutdown no download starts.
  engine->downloadManager.GetBitmapAsync(probe, (root + "/tmp/keep.png").c_str(), "", false);
  // The source file exists, so the missing thread comes from the shutdown and not from a bad path.
  EXPECT_EQ(engine->downloadManager.downloadThread, nullptr);
}

TEST_F(Downloads, DestroyingTheEngineDuringADownloadCancelsItAndCleansUp) {
  const std::string source = root + "/src/large.png";
  std::ofstream(source) << "x";
  // 64 << 20 is 67,108,864 bytes; the file is stretched to that size instead of being written out.
  fs::resize_file(source, 64 << 20);  // long enough to be running when the engine goes
  engine->downloadManager.GetBitmapAsync(probe, source.c_str(), "", false);
  // The same order as in TearDown, which then finds null pointers and does nothing more.
  engine->pages.Clear(false);
  delete page;
  page = nullptr;
  delete engine;
  engine = nullptr;
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
