// Fuzz target: the configuration store's file reader on arbitrary bytes. What it reads must
// survive the store's own writer (saved, loaded and saved again gives the same file), and a
// setting that a typed variable accepts must keep its value when the variable writes it back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Config.h"
#include "FuzzFiles.h"

namespace {

// Names that the seeds use.
const char* const kNames[] = {"a", "x", "flag", "int", "real", "text", "skin", "language", "volume"};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Same(const DString& a, const DString& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }
bool Same(double a, double b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }
template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}

// A value the variable read from store is read back the same after the variable stored it.
template <class T>
void RoundTrip(TConfigStore& store, const char* name, const T& fallback, const T& otherFallback) {
  TvarConfigT<T> read(name, fallback, &store);
  if (!read.ReadVal2()) {
    if (!Same(read.GetValor(), fallback)) __builtin_trap();  // unreadable: the default
    return;
  }
  const T value = read.GetValor();
  TConfigStore other;
  TvarConfigT<T> write(name, fallback, &other);
  write.SetValor(value);
  TvarConfigT<T> reread(name, otherFallback, &other);
  if (!reread.ReadVal2() || !Same(reread.GetValor(), value)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = fuzzfiles::Scratch() / "input.cfg";
  static const std::string first = fuzzfiles::Scratch() / "first.cfg";
  static const std::string second = fuzzfiles::Scratch() / "second.cfg";
  if (!fuzzfiles::WriteBytes(input, data, size)) return 0;
  TConfigStore store;
  DString error;
  if (!store.Load(TStringNomFitx(input.c_str()), &error)) __builtin_trap();  // the file exists

  for (const char* name : kNames) {
    RoundTrip<bool>(store, name, false, true);
    RoundTrip<int32_t>(store, name, 7, -7);
    RoundTrip<double>(store, name, 0.5, -0.5);
    RoundTrip<DString>(store, name, DString("default"), DString("other"));
  }

  fuzzfiles::Remove(first);
  fuzzfiles::Remove(second);
  if (!store.Save(TStringNomFitx(first.c_str()), &error)) return 0;
  TConfigStore again;
  if (!again.Load(TStringNomFitx(first.c_str()), &error)) __builtin_trap();
  if (again.Count() != store.Count()) __builtin_trap();
  if (!again.Save(TStringNomFitx(second.c_str()), &error)) return 0;
  if (Slurp(first) != Slurp(second)) __builtin_trap();
  return 0;
}
