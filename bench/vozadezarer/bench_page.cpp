// Loading a page from its XML description (parsing, user-control expansion, stylesheet) and
// from the compiled skin the skin compiler built (".cskin" archive), both through
// TVOZADEzarerElementPage::LoadFromFile, the way the engine opens a page. Two pages: a
// generated page of 281 elements (boxes, user controls, a stylesheet), and the skin
// compiler's fixture page of 24 elements with fonts and images. Prints the time ratio
// compiled / XML beside the goal, and the heap bytes one loaded page holds (page_bytes).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "../BenchRatio.h"
#include "Archive.h"
#include "BenchEngine.h"
#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "core/VOZADEzarer.h"

namespace fs = std::filesystem;

namespace {

TVOZADEzarerElement* MakeUserControl(void*, const DString& tag) {
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = tag;
  return control;
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The generated skin: a page of `rows` rows, each a horizontal box of a user control and
// three boxes (about 7 elements a row), and a stylesheet that styles every row.
void WriteGeneratedSkin(const fs::path& skins, int32_t rows) {
  Write(skins / "base/styles.css", "/* base */\n");
  Write(skins / "default/skin.xml",
        "<skin version=\"440\" title=\"bench\"><defaultSkinName value=\"default\" />"
        "<themes><theme name=\"gray\" /></themes></skin>\n");
  Write(skins / "default/styles.css", ".row { minimumHeight:24; padding:2; }\n.cell { minimumWidth:30; isFocusable:true; }\n");
  Write(skins / "default/usercontrolBenchItem.xml",
        "<usercontrol layout=\"Horizontal\"><box class=\"cell\" /><box flex=\"1\" /></usercontrol>\n");
  std::string page = "<page id=\"pageBench\">\n <box id=\"list\" layout=\"VerticalScroll\" flex=\"1\">\n";
  for (int32_t r = 0; r < rows; r++) {
    const std::string n = std::to_string(r);
    page += "  <box id=\"row" + n + "\" class=\"row\" layout=\"Horizontal\" background=\"#E0E0E0\">\n";
    page += "   <usercontrol id=\"item" + n + "\" type=\"usercontrolBenchItem\" />\n";
    page += "   <box id=\"a" + n + "\" class=\"cell\" />\n   <box id=\"b" + n + "\" flex=\"1\" />\n";
    page += "   <box id=\"c" + n + "\" class=\"cell\" onCommand=\"row" + n + "\" />\n  </box>\n";
  }
  page += " </box>\n</page>\n";
  Write(skins / "default/pageBench.xml", page);
}

std::string ProgramFolder() {
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).parent_path().string();
}

// The fixture skins of the skin compiler's tests with the font their default skin embeds.
void CopyFixtureSkin(const fs::path& skins) {
  fs::copy(std::string(ONDREL_FIXTURES) + "/skincompiler/skins", skins, fs::copy_options::recursive);
  for (const std::string& font : {ProgramFolder() + "/symbols/skins/default/LiberationSans-Regular.ttf",
                                  std::string("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")}) {
    std::error_code error;
    if (fs::copy_file(font, skins / "default/LiberationSans-Regular.ttf", error)) break;
  }
}

// One skins folder holding the skin as a folder and as the archive the compiler built from it.
class Skins {
 public:
  Skins(const char* label, bool generated) {
    root_ = fs::temp_directory_path() / ("ondrel_bench_page_" + std::string(label) + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    if (generated)
      WriteGeneratedSkin(root_, 40);
    else
      CopyFixtureSkin(root_);
    BenchEngine compiler;
    compiler.callbackCreateElement = &MakeUserControl;
    compiler.skinsPath = root_.string().c_str();
    compiler.skinVersionHeaderPath = (root_ / "version.h").string().c_str();
    compiled_ = compiler.CompileSkin(root_.string().c_str(), "default", "");
    if (!compiled_) std::fprintf(stderr, "compile failed: %s\n", compiler.skinCompilerError.c_str());
  }
  ~Skins() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string Path() const { return root_.string(); }
  bool Compiled() const { return compiled_; }

 private:
  fs::path root_;
  bool compiled_ = false;
};

Skins& GeneratedSkins() {
  static Skins skins("generated", true);
  return skins;
}

Skins& FixtureSkins() {
  static Skins skins("fixture", false);
  return skins;
}

// An engine showing the skin `skinName` ("default" or "default.cskin") of a skins folder.
struct Fixture {
  Fixture(const Skins& skins, const char* skinName) {
    engine.skinsPath = skins.Path().c_str();
    engine.callbackCreateElement = &MakeUserControl;
    DString name(skinName), error;
    loaded = engine.LoadSkin(name, "gray", "", "gray", error);
    if (!loaded) std::fprintf(stderr, "skin %s: %s\n", skinName, error.c_str());
    engine.configuration.screenWidth = 480;
    engine.configuration.screenHeight = 800;
  }
  BenchEngine engine;
  bool loaded = false;
};

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TVOZADEzarerElementPage* LoadOnce(BenchEngine& engine, const char* pageName) {
  auto* page = new TVOZADEzarerElementPage(&engine, pageName);
  page->LoadFromFile(&engine, page, nullptr, pageName);
  return page;
}

// Times LoadFromFile of a new page; the page is deleted outside the timed region.
void LoadPages(benchmark::State& state, Skins& skins, const char* skinName, const char* pageName) {
  if (!skins.Compiled()) {
    state.SkipWithError("the skin compiler failed");
    return;
  }
  Fixture fixture(skins, skinName);
  if (!fixture.loaded || fixture.engine.configuration.skinName != skinName) {
    state.SkipWithError("the skin did not load");
    return;
  }
  // Heap bytes held by one loaded page (measured once, outside the timed loop, after a first
  // load has filled the engine's shared caches).
  delete LoadOnce(fixture.engine, pageName);
  const size_t before = HeapInUse();
  TVOZADEzarerElementPage* measured = LoadOnce(fixture.engine, pageName);
  const size_t pageBytes = HeapInUse() - before;
  delete measured;
  int32_t elements = 0;
  for (auto _ : state) {
    auto* page = new TVOZADEzarerElementPage(&fixture.engine, pageName);
    const bool found = page->LoadFromFile(&fixture.engine, page, nullptr, pageName);
    state.PauseTiming();
    if (!found) state.SkipWithError("the page did not load");
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    page->CollectDescendants(all, false);
    elements = all.Count();
    delete page;
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["page_bytes"] = static_cast<double>(pageBytes);
}

void BM_PageFromXml(benchmark::State& state) { LoadPages(state, GeneratedSkins(), "default", "pageBench"); }
void BM_PageFromCskin(benchmark::State& state) { LoadPages(state, GeneratedSkins(), "default.cskin", "pageBench"); }
void BM_ImagePageFromXml(benchmark::State& state) { LoadPages(state, FixtureSkins(), "default", "pageMain"); }
void BM_ImagePageFromCskin(benchmark::State& state) {
  LoadPages(state, FixtureSkins(), "default.cskin", "pageMain");
}

BENCHMARK(BM_PageFromXml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFromCskin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImagePageFromXml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImagePageFromCskin)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  InstalaManejadorCSkin();  // archives stand as folders, as the window layer sets up
  return ondrel_bench::RunWithGoals(argc, argv,
                                    {{"BM_PageFromCskin", "BM_PageFromXml", 0.2, "at least 5x faster"},
                                     {"BM_ImagePageFromCskin", "BM_ImagePageFromXml", 0.2, "at least 5x faster"}});
}
