// DString against std::string (append, compare, split) and our UTF-8 -> UTF-16 decoder
// against iconv, on the same data.
#include <iconv.h>

#include <string>
#include <vector>

#include "BenchRatio.h"
#include "CodePages.h"
#include "DString.h"

namespace {

// Both users index this table with i % 6, so that constant has to change along with the number of
// words.
const char* const kWords[] = {"pageMap", "btnOk", "lblTitle", "boxBody", "lstItems", "ctmContextMenu"};

// Joins n words, going round the table, with commas only between them: no empty field arises, and
// n = 0 gives an empty string.
std::string MakeCsv(int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    if (i) s += ',';
    s += kWords[i % 6];
  }
  return s;
}

std::string MakeUtf8Text() {
  // Mixed Latin, accented, Greek and CJK text, as map labels and menus are.
  std::string s;
  // A hex escape takes in every hex digit after it, so a letter a to f or a digit placed straight
  // after one would change the byte.
  for (int i = 0; i < 200; i++) s += "Caf\xC3\xA9 M\xC3\xBCnchen \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE6\x9D\xB1\xE4\xBA\xAC road 12; ";
  return s;
}

void BM_Append_DString(benchmark::State& state) {
  for (auto _ : state) {
    // The string is built anew in each pass, so its growth from empty is part of the time.
    DString s;
    for (int i = 0; i < 1000; i++) s << kWords[i % 6] << ' ';
    benchmark::DoNotOptimize(s.c_str());
  }
}
BENCHMARK(BM_Append_DString);

void BM_Append_StdString(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (int i = 0; i < 1000; i++) {
      s += kWords[i % 6];
      s += ' ';
    }
    benchmark::DoNotOptimize(s.c_str());
  }
}
BENCHMARK(BM_Append_StdString);

void BM_Compare_DString(benchmark::State& state) {
  std::string base = MakeCsv(50);
  DString a(base.c_str()), b(base.c_str());
  // MakeCsv(50) is 453 characters long and ends in "btnOk"; turning the k at index 452 into x
  // leaves the first difference at the very last character, so a comparison from the front has to
  // cross the whole text.
  b[static_cast<int>(base.size()) - 1] = 'x';
  for (auto _ : state) benchmark::DoNotOptimize(a.Strcmp(b.c_str()));
}
BENCHMARK(BM_Compare_DString);

void BM_Compare_StdString(benchmark::State& state) {
  std::string a = MakeCsv(50), b = a;
  b[b.size() - 1] = 'x';
  for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_Compare_StdString);

void BM_Split_DString(benchmark::State& state) {
  DString text(MakeCsv(500).c_str());
  for (auto _ : state) {
    VectorS<DString> words(10, 10);
    text.Separa_En_Palabras(",", words, -1, false);
    benchmark::DoNotOptimize(words.count);
  }
}
BENCHMARK(BM_Split_DString);

void BM_Split_StdString(benchmark::State& state) {
  std::string text = MakeCsv(500);
  for (auto _ : state) {
    std::vector<std::string> words;
    size_t start = 0;
    // With <=, the word after the last comma is handled too: end becomes text.size(), then start
    // passes it and the loop ends.
    while (start <= text.size()) {
      size_t end = text.find(',', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) words.emplace_back(text, start, end - start);
      start = end + 1;
    }
    benchmark::DoNotOptimize(words.size());
  }
}
BENCHMARK(BM_Split_StdString);

void BM_Utf8ToUtf16_Ondrel(benchmark::State& state) {
  std::string text = MakeUtf8Text();
  // UTF-16 never needs more units than UTF-8 has bytes (four bytes give at most two units), so
  // this size holds the whole result.
  std::vector<char16_t> out(text.size() + 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(Utf8ToWide(text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16_Ondrel);

void BM_Utf8ToUtf16_Iconv(benchmark::State& state) {
  std::string text = MakeUtf8Text();
  std::vector<char16_t> out(text.size() + 1);
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  for (auto _ : state) {
    // iconv moves both pointers and lowers both counts, so they are set afresh for every pass.
    char* in = text.data();
    size_t inLeft = text.size();
    char* o = reinterpret_cast<char*>(out.data());
    // iconv counts the room in bytes, not in UTF-16 units.
    size_t outLeft = out.size() * sizeof(char16_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &o, &outLeft));
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16_Iconv);

}  // namespace

int main(int argc, char** argv) {
  return ondrel_bench::RunWithRatios(argc, argv,
                                     {{"BM_Append_DString", "BM_Append_StdString"},
                                      {"BM_Compare_DString", "BM_Compare_StdString"},
                                      {"BM_Split_DString", "BM_Split_StdString"},
                                      {"BM_Utf8ToUtf16_Ondrel", "BM_Utf8ToUtf16_Iconv"}});
}
