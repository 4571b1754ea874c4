// The language files against what uses them: every text key that the skins' pages, the
// program's code and the demo data (the menus above all) name exists in every language the
// language page offers, translated; every language has the first language's keys with the
// same placeholders; and the menus' texts and the skin pages' texts are keys only, so that no
// word of a menu or a page stays in the first language when another is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/JsonReader.h"
#include "engine/Languages.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool IsKeyStart(const std::string& t, size_t i) {
  return t[i] == '{' && i + 2 < t.size() && t[i + 1] >= 'A' && t[i + 1] <= 'Z' && t[i + 2] >= '0' && t[i + 2] <= '9';
}

// The keys "{X123}" written in a text, each once, with where they stand.
void KeysIn(const std::string& text, const std::string& where, std::map<std::string, std::string>& out) {
  for (size_t i = 0; i < text.size(); i++) {
    if (!IsKeyStart(text, i)) continue;
    size_t j = i + 2;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') j++;
    if (j < text.size() && text[j] == '}') out.emplace(text.substr(i + 1, j - i - 1), where);
  }
}

// A text with its keys taken out.
std::string WithoutKeys(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (IsKeyStart(text, i)) {
      size_t j = i + 2;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') j++;
      if (j < text.size() && text[j] == '}') {
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The string literals of a C++ source (comments and character literals skipped).
std::vector<std::string> StringLiterals(const std::string& src) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < src.size()) {
    const char c = src[i];
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') i++;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      const size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? src.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      std::string lit;
      i++;
      while (i < src.size() && src[i] != c && src[i] != '\n') {
        if (src[i] == '\\' && i + 1 < src.size()) lit += src[i++];
        lit += src[i++];
      }
      i++;
      if (c == '"') out.push_back(lit);
    } else {
      i++;
    }
  }
  return out;
}

// The text numbers the code asks for by getter: Get_Idioma_GPS (group E), Get_Idioma_Menu (H)
// and Get_Idioma_Movingmap (R) with a literal number.
void GetterKeysIn(const std::string& src, const std::string& where, std::map<std::string, std::string>& out) {
  const std::pair<const char*, char> getters[] = {
      {"Get_Idioma_GPS(", 'E'}, {"Get_Idioma_Menu(", 'H'}, {"Get_Idioma_Movingmap(", 'R'}};
  for (const auto& g : getters) {
    const std::string call = g.first;
    for (size_t at = src.find(call); at != std::string::npos; at = src.find(call, at + 1)) {
      size_t j = at + call.size();
      const size_t digits = j;
      while (j < src.size() && src[j] >= '0' && src[j] <= '9') j++;
      if (j > digits && j < src.size() && src[j] == ')')
        out.emplace(std::string(1, g.second) + src.substr(digits, j - digits), where);
    }
  }
}

// Every key used, with the first file that uses it.
std::map<std::string, std::string> UsedKeys() {
  std::map<std::string, std::string> used;
  const fs::path root(ONDREL_SOURCE_ROOT);
  for (const char* folder : {"app", "brevane", "vozadezarer"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string src = ReadAll(e.path());
      const std::string where = fs::relative(e.path(), root).string();
      for (const std::string& lit : StringLiterals(src)) KeysIn(lit, where, used);
      GetterKeysIn(src, where, used);
    }
  }
  for (const auto& e : fs::recursive_directory_iterator(root / "symbols" / "skins")) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".xml" || ext == ".cxml"))
      KeysIn(ReadAll(e.path()), fs::relative(e.path(), root).string(), used);
  }
  for (const auto& e : fs::directory_iterator(root / "symbols" / "engine")) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && e.path().extension() == ".json" && name.rfind("lang", 0) != 0)
      KeysIn(ReadAll(e.path()), fs::relative(e.path(), root).string(), used);
  }
  return used;
}

// The printf placeholders of a text, in order ("%s", "%d", "%.1f"; "%%" is not one).
std::string Placeholders(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      i++;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && std::string("0123456789.-+ l").find(text[j]) != std::string::npos) j++;
    if (j < text.size()) out += text.substr(i, j - i + 1) + " ";
    i = j;
  }
  return out;
}

class LanguageKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    DString error;
    ASSERT_TRUE(idiomas_.Carga(TStringNomFitx(ONDREL_ENGINE_DATA), error)) << error.c_str();
    ASSERT_GE(idiomas_.Count(), 2);
  }
  TIdiomas idiomas_;
};

TEST_F(LanguageKeys, EveryLanguageHasEveryKeyThePagesTheCodeAndTheDataUse) {
  const std::map<std::string, std::string> used = UsedKeys();
  // The scan itself: keys of the skin's pages, of the code and of the menus are all found.
  for (const char* k : {"R110", "E283", "H163"}) EXPECT_TRUE(used.count(k)) << k;
  for (int32_t l = 0; l < idiomas_.Count(); l++) {
    const TIdiomas::TIdioma& idioma = *idiomas_.Get(l);
    std::string missing;
    for (const auto& [key, where] : used)
      if (!idioma.textos.count(key)) missing += "  " + key + " (" + where + ")\n";
    EXPECT_TRUE(missing.empty()) << idioma.nombre.c_str() << " lacks:\n" << missing;
  }
}

TEST_F(LanguageKeys, EveryLanguageHasTheFirstLanguagesKeysWithTheirPlaceholders) {
  const TIdiomas::TIdioma& first = *idiomas_.Get(0);
  for (int32_t l = 1; l < idiomas_.Count(); l++) {
    const TIdiomas::TIdioma& idioma = *idiomas_.Get(l);
    std::string faults;
    for (const auto& [key, text] : first.textos) {
      auto it = idioma.textos.find(key);
      if (it == idioma.textos.end())
        faults += "  " + key + " is missing\n";
      else if (it->second.empty())
        faults += "  " + key + " is empty\n";
      else if (Placeholders(it->second) != Placeholders(text))
        faults += "  " + key + " \"" + it->second + "\" has other placeholders than \"" + text + "\"\n";
    }
    for (const auto& [key, text] : idioma.textos)
      if (!first.textos.count(key)) faults += "  " + key + " is not in " + first.nombre.c_str() + "\n";
    EXPECT_TRUE(faults.empty()) << idioma.nombre.c_str() << ":\n" << faults;
  }
}

TEST_F(LanguageKeys, TheMenusTextsAreKeysOnly) {
  TJsonReader r;
  TStringNomFitx path;
  path.Set_Path_y_Fitx(ONDREL_ENGINE_DATA, "commands.json");
  ASSERT_TRUE(r.Load(path)) << r.Error().c_str();
  std::string faults;
  size_t texts = 0;
  // Every "name" and "title" of the commands, the menus and the tools lists.
  auto walk = [&](const TJson& node, const std::string& where, auto& self) -> void {
    if (node.is_object()) {
      for (auto it = node.begin(); it != node.end(); ++it) {
        if ((it.key() == "name" || it.key() == "title") && it.value().is_string()) {
          const std::string text = it.value().get<std::string>();
          texts++;
          const std::string rest = WithoutKeys(text);
          const bool words = std::any_of(rest.begin(), rest.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
          });
          if (words) faults += "  " + where + "." + it.key() + " \"" + text + "\"\n";
        } else {
          self(it.value(), where + "." + it.key(), self);
        }
      }
    } else if (node.is_array()) {
      for (size_t i = 0; i < node.size(); i++) self(node[i], where + "[" + std::to_string(i) + "]", self);
    }
  };
  walk(r.Root(), "commands.json", walk);
  EXPECT_GT(texts, 100u);
  EXPECT_TRUE(faults.empty()) << "texts that are not language keys:\n" << faults;
}

// The words a user reads on the skin's pages (labels and tooltips) are keys: a text with a
// word (two letters in a row) outside a key is a fault; signs, units of one letter and "3D"
// are not words.
TEST_F(LanguageKeys, TheSkinPagesTextsAreKeysOnly) {
  const fs::path skins = fs::path(ONDREL_SOURCE_ROOT) / "symbols" / "skins";
  std::string faults;
  size_t texts = 0;
  for (const auto& e : fs::recursive_directory_iterator(skins)) {
    if (!e.is_regular_file() || e.path().extension() != ".xml") continue;
    const std::string xml = ReadAll(e.path());
    for (const char* name : {" label=\"", " tooltip=\"", " toolTip=\""}) {
      const std::string attribute = name;
      for (size_t at = xml.find(attribute); at != std::string::npos; at = xml.find(attribute, at + 1)) {
        const size_t begin = at + attribute.size();
        const size_t end = xml.find('"', begin);
        if (end == std::string::npos) break;
        const std::string text = xml.substr(begin, end - begin);
        texts++;
        std::string rest = WithoutKeys(text);
        for (const char* entity : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"})
          for (size_t e2 = rest.find(entity); e2 != std::string::npos; e2 = rest.find(entity))
            rest.replace(e2, std::strlen(entity), "#");
        bool word = false;
        for (size_t i = 0; i + 1 < rest.size() && !word; i++)
          word = std::isalpha(static_cast<unsigned char>(rest[i])) && std::isalpha(static_cast<unsigned char>(rest[i + 1]));
        if (word) faults += "  " + e.path().filename().string() + " \"" + text + "\"\n";
      }
    }
  }
  EXPECT_GT(texts, 200u);
  EXPECT_TRUE(faults.empty()) << "page texts that are not language keys:\n" << faults;
}

}  // namespace
