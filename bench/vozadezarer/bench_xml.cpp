// The same page descriptions read by TVOZADEzarerXml and by pugixml. Both readers get the
// document in a fresh buffer on every iteration (ours changes its text in place; pugixml
// copies what it is given), build their whole tree and release it.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "../BenchRatio.h"
#include "skin/VOZADEzarerXml.h"

namespace {

// A page description shaped like the skins' pages: a declaration, comments, nested boxes,
// labels, buttons with several attributes, list items with text, an entity in a value.
std::string MakePage(int sections) {
  std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- generated page -->\n";
  page += "<page id=\"pageBench\" class=\"dialog\" title=\"Benchmark page\" layout=\"vertical\">\n";
  for (int s = 0; s < sections; s++) {
    const std::string n = std::to_string(s);
    page += "    <!-- section " + n + " -->\n";
    page += "    <box id=\"box" + n + "\" layout=\"horizontal\" width=\"100%\" height=\"12%h\" padding=\"2\">\n";
    page += "        <label id=\"label" + n + "\" class=\"title\" text=\"Section " + n +
            " &lt;bold&gt;\" align=\"left\" fontSize=\"14\"/>\n";
    page += "        <button id=\"button" + n + "\" image=\"commonButton\" imagePressed=\"commonButtonPressed\" "
            "onCommand=\"open" + n + "\" onCommandSound=\"click\">Open</button>\n";
    page += "        <list id=\"list" + n + "\" rows=\"3\">\n";
    for (int i = 0; i < 3; i++)
      page += "            <item text=\"Item " + std::to_string(i) + "\" value=\"" + std::to_string(s * 3 + i) +
              "\">row text " + std::to_string(i) + "</item>\n";
    page += "        </list>\n    </box>\n";
  }
  page += "</page>\n";
  return page;
}

const std::string& Page(int64_t sections) {
  static std::string small = MakePage(10), large = MakePage(4000);
  return sections <= 10 ? small : large;
}

void BM_VOZADEzarerXml(benchmark::State& state) {
  const std::string& page = Page(state.range(0));
  std::vector<char> buffer(page.size() + 1);
  for (auto _ : state) {
    std::copy(page.begin(), page.end(), buffer.begin());
    buffer[page.size()] = '\0';
    TVOZADEzarerXml root;
    if (!root.Parse(buffer.data())) state.SkipWithError("TVOZADEzarerXml could not read the page");
    benchmark::DoNotOptimize(root.children.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

void BM_pugixml(benchmark::State& state) {
  const std::string& page = Page(state.range(0));
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(page.data(), page.size())) state.SkipWithError("pugixml could not read the page");
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

BENCHMARK(BM_VOZADEzarerXml)->Arg(10)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pugixml)->Arg(10)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("Page sizes: small %zu bytes, large %zu bytes\n", Page(10).size(), Page(4000).size());
  return ondrel_bench::RunWithRatios(argc, argv,
                                     {{"BM_VOZADEzarerXml/10", "BM_pugixml/10"},
                                      {"BM_VOZADEzarerXml/4000", "BM_pugixml/4000"}});
}
