// Painting a list box of 100 rows and one of 10,000 rows while it scrolls by one row per
// frame (each frame: the offset moves, the list paints into the back buffer); prints both
// frame times and their ratio. Only the rows in view are drawn, so the ratio should stay
// close to 1 whatever the row count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BenchRatio.h"
#include "BenchEngine.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"

namespace fs = std::filesystem;

namespace {

// The TrueType font beside the program, else the system's Liberation Sans; empty when
// neither exists (the rows are then drawn without text).
std::string FontFile() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path beside = self.parent_path() / "fonts/LiberationSans-Regular.ttf";
    if (fs::exists(beside)) return beside.string();
  }
  const char* system = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  return fs::exists(system) ? system : "";
}

class Fixture {
 public:
  explicit Fixture(int32_t rows) : root_(fs::temp_directory_path() / ("ondrel_bench_list_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    Write("base/styles.css", "/* base */\n");
    Write("default/skin.xml",
          "<skin version=\"440\" title=\"bench\"><defaultSkinName value=\"default\" />"
          "<themes><theme name=\"gray\" /></themes></skin>\n");
    Write("default/styles.css", "/* default */\n");
    engine.skinsPath = root_.string().c_str();
    engine.tempPath = root_.string().c_str();
    DString name("default"), error;
    engine.LoadSkin(name, "gray", "", "gray", error);
    const std::string font = FontFile();
    if (!font.empty()) engine.LoadFontFile(font.c_str());
    engine.configuration.screenWidth = 480;
    engine.configuration.screenHeight = 800;
    dc.fAncho = 480.0f;
    dc.fAlto = 800.0f;

    page = new TVOZADEzarerElementPage(&engine, "pageBench");
    page->Create(&engine, page, nullptr, nullptr, nullptr);
    list = new TVOZADEzarerElementListBox;
    list->flex = 1;
    list->showDescription = true;
    page->AddChild(list, nullptr, nullptr);
    for (int32_t i = 0; i < rows; i++) {
      DString text("Row number ");
      text << i;
      auto* row = new TVOZADEzarerElementListBox::ListBoxItem(text, nullptr, i);
      row->description = "A second line under the title";
      list->items.Add(row);
    }
    page->Layout();
    step = list->itemHeight + list->padding.GetInner();
  }
  ~Fixture() {
    delete page;
    fs::remove_all(root_);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  // One frame: the list moves down by one row (back to the top at the end) and paints.
  void Frame() {
    const float range = static_cast<float>(list->scrollBar.GetRange());
    float next = list->scrollBar.scrollOffset + static_cast<float>(step);
    if (next > range) next = 0.0f;
    list->scrollBar.scrollOffset = next;
    if (dc.BeginPaintDBuffer(nullptr, nullptr, -1, 0)) {
      page->Paint(&dc, 0, 0);
      dc.EndPaintDBuffer();
    }
  }

  TVOZADEzarerElementListBox* list = nullptr;

 private:
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }

  fs::path root_;
  BenchEngine engine;
  IDCdir dc;
  TVOZADEzarerElementPage* page = nullptr;
  int32_t step = 1;
};

void BM_ListScroll(benchmark::State& state) {
  Fixture fixture(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) fixture.Frame();
  state.counters["rows"] = static_cast<double>(fixture.list->items.Count());
  state.counters["itemHeight"] = fixture.list->itemHeight;
}

BENCHMARK(BM_ListScroll)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithGoals(
      argc, argv,
      {{"BM_ListScroll/10000", "BM_ListScroll/100", 1.1, "a frame of 10,000 rows within 10% of one of 100 rows"}});
}
