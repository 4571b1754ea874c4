// Loading, laying out and painting a page of a few hundred elements, once from its XML
// description (parsing, user-control expansion, stylesheet) and once from its compiled page
// stream; prints both times and the ratio compiled / XML.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchRatio.h"
#include "BenchEngine.h"
#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "FicheroUMB.h"
#include "core/VOZADEzarer.h"
#include "FicheroUMBdatos.h"

namespace fs = std::filesystem;

namespace {

TVOZADEzarerElement* MakeUserControl(void*, const DString& tag) {
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = tag;
  return control;
}

// A skin folder with a page of `rows` rows, each a horizontal box of a user control and
// three boxes (about 8 elements a row), and a stylesheet that styles every row.
class BenchSkin {
 public:
  explicit BenchSkin(int32_t rows) : root_(fs::temp_directory_path() / ("ondrel_bench_page_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    Write("base/styles.css", "/* base */\n");
    Write("default/skin.xml",
          "<skin version=\"440\" title=\"bench\"><defaultSkinName value=\"default\" />"
          "<themes><theme name=\"gray\" /></themes></skin>\n");
    Write("default/styles.css", ".row { minimumHeight:24; padding:2; }\n.cell { minimumWidth:30; isFocusable:true; }\n");
    Write("default/usercontrolBenchItem.xml",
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
    Write("default/pageBench.xml", page);
  }
  ~BenchSkin() { fs::remove_all(root_); }
  std::string Path() const { return root_.string(); }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }

 private:
  fs::path root_;
};

struct Fixture {
  explicit Fixture(int32_t rows) : skin(rows) {
    engine.skinsPath = skin.Path().c_str();
    engine.callbackCreateElement = &MakeUserControl;
    DString name("default"), error;
    engine.LoadSkin(name, "gray", "", "gray", error);
    engine.configuration.screenWidth = 480;
    engine.configuration.screenHeight = 800;
    dc.fAncho = 480.0f;
    dc.fAlto = 800.0f;
  }
  // Loads (from the description, or from `compiled` when given), lays out and paints.
  int32_t LoadLayOutPaint(const std::vector<char>* compiled) {
    auto* page = new TVOZADEzarerElementPage(&engine, "pageBench");
    if (compiled) {
      TFicheroUMBdatos stream;
      stream.Abre(compiled->data(), static_cast<int64_t>(compiled->size()));
      page->Create(&engine, page, nullptr, nullptr, &stream);
    } else {
      page->LoadFromFile(&engine, page, nullptr, "pageBench");
    }
    page->Layout();
    if (dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0)) {
      page->Paint(&dc, 0, 0);
      dc.EndPaintDBuffer();
    }
    VectorP<TVOZADEzarerElement> all(10, 10, false);
    page->CollectDescendants(all, false);
    const int32_t count = all.Count();
    delete page;
    return count;
  }
  std::vector<char> Compile() {
    auto* page = new TVOZADEzarerElementPage(&engine, "pageBench");
    page->LoadFromFile(&engine, page, nullptr, "pageBench");
    const std::string path = skin.Path() + "/pageBench.cpage";
    {
      TFicheroUMB file;
      file.Abre(TStringNomFitx(path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY);
      page->Save(file);
      file.CierraEx();
    }
    delete page;
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  BenchSkin skin;
  BenchEngine engine;
  IDCdir dc;
};

void BM_PageFromXml(benchmark::State& state) {
  Fixture fixture(static_cast<int32_t>(state.range(0)));
  int32_t elements = 0;
  for (auto _ : state) elements = fixture.LoadLayOutPaint(nullptr);
  state.counters["elements"] = elements;
}

void BM_PageFromCompiled(benchmark::State& state) {
  Fixture fixture(static_cast<int32_t>(state.range(0)));
  const std::vector<char> compiled = fixture.Compile();
  int32_t elements = 0;
  for (auto _ : state) elements = fixture.LoadLayOutPaint(&compiled);
  state.counters["elements"] = elements;
}

BENCHMARK(BM_PageFromXml)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFromCompiled)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv, {{"BM_PageFromCompiled/40", "BM_PageFromXml/40"}});
}
