// The same page descriptions read by TVOZADEzarerXml and by pugixml: the skins' real pages
// (every XML description of the program's skins and of the test skins, read one after the
// other), a small generated page and a 2 MB generated page. Both readers get the same bytes
// in a fresh buffer on every iteration (ours changes its text in place; pugixml copies what
// it is given), build their whole tree and release it. The ratio is time of ours / time of
// pugixml, so at most 1.0 means at least pugixml's throughput.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../BenchRatio.h"
#include "skin/VOZADEzarerXml.h"

namespace fs = std::filesystem;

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

// Every XML description under the skins of the program and of the tests, sorted by path.
std::vector<std::string> ReadSkinPages() {
  std::vector<std::string> paths;
  for (const char* root : {ONDREL_SOURCE_DIR "/symbols/skins", ONDREL_SOURCE_DIR "/tests/fixtures"}) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
      if (it->is_regular_file() && it->path().extension() == ".xml") paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> pages;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    pages.push_back(bytes.str());
  }
  return pages;
}

// The documents of a case: 0 the skins' pages, 1 a small generated page, 2 a 2 MB page.
const std::vector<std::string>& Documents(int64_t which) {
  static const std::vector<std::string> skins = ReadSkinPages();
  static const std::vector<std::string> small = {MakePage(10)};
  static const std::vector<std::string> large = {MakePage(3300)};
  return which == 0 ? skins : which == 1 ? small : large;
}

int64_t TotalBytes(const std::vector<std::string>& documents) {
  int64_t total = 0;
  for (const std::string& d : documents) total += static_cast<int64_t>(d.size());
  return total;
}

void BM_VOZADEzarerXml(benchmark::State& state) {
  const std::vector<std::string>& documents = Documents(state.range(0));
  size_t longest = 0;
  for (const std::string& d : documents) longest = std::max(longest, d.size());
  std::vector<char> buffer(longest + 1);
  for (auto _ : state) {
    for (const std::string& page : documents) {
      std::copy(page.begin(), page.end(), buffer.begin());
      buffer[page.size()] = '\0';
      TVOZADEzarerXml root;
      root.Parse(buffer.data());
      benchmark::DoNotOptimize(root.children.Count());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(documents));
}

void BM_pugixml(benchmark::State& state) {
  const std::vector<std::string>& documents = Documents(state.range(0));
  for (auto _ : state) {
    for (const std::string& page : documents) {
      pugi::xml_document doc;
      doc.load_buffer(page.data(), page.size());
      benchmark::DoNotOptimize(doc.first_child());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(documents));
}

BENCHMARK(BM_VOZADEzarerXml)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pugixml)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("Documents: /0 the skins' %zu pages, %lld bytes; /1 a generated page of %lld bytes; /2 %lld bytes\n",
              Documents(0).size(), static_cast<long long>(TotalBytes(Documents(0))),
              static_cast<long long>(TotalBytes(Documents(1))), static_cast<long long>(TotalBytes(Documents(2))));
  const char* goal = "at least pugixml's throughput";
  return ondrel_bench::RunWithGoals(argc, argv,
                                    {{"BM_VOZADEzarerXml/0", "BM_pugixml/0", 1.0, goal},
                                     {"BM_VOZADEzarerXml/1", "BM_pugixml/1", 1.0, goal},
                                     {"BM_VOZADEzarerXml/2", "BM_pugixml/2", 1.0, goal}});
}
