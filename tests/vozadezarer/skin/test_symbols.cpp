// The project's own skins: the source folder symbols/ and what the build assembles beside the
// program (build/<x>/bin/symbols and bin/fonts, found beside this test executable).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DibIGformat.h"
#include "skin/ImageFilter.h"
#include "skin/Theme.h"
#include "skin/VOZADEzarerXml.h"

namespace {

const std::string kSourceSymbols = std::string(ONDREL_FIXTURES) + "/../../symbols";

std::string SymbolsProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SymbolsIsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ListFiles(const std::string& folder, std::vector<std::string>& out) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    if (IsDirectory(path)) {
      ListFiles(path, out);
    } else {
      out.push_back(path);
    }
  }
  closedir(dir);
}

std::string SymbolsReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Extension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(const std::string& s, size_t from) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = from, n = s.size();
  while (i < n) {
    unsigned c = p[i];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    unsigned cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// The shared images that the skin settings name, in their order.
const char* const kCommonImages[27] = {
    "commonCheck",           "commonCheckBox",           "commonMoreItems",
    "commonMoreItemsExpanded", "commonMoreItemsInverse", "commonRadioButton",
    "commonRadioButtonChecked", "commonRadioButtonFocus", "commonComboBoxDown",
    "commonComboBoxDownPressed", "commonScrollBackground", "commonScrollInner",
    "commonScrollUp",        "commonScrollUpPressed",    "commonScrollUpLarge",
    "commonScrollUpLargePressed", "commonScrollDown",    "commonScrollDownPressed",
    "commonScrollDownLarge", "commonScrollDownLargePressed", "commonScrollTrackHeader",
    "commonScrollTrack",     "commonScrollTrackFooter",  "commonScrollTrackBack",
    "commonScrollTrackSimple", "commonScrollTransparentVerticalBorder", "commonContextMenuAnimation"};

// Binary files that may sit under symbols/ (everything else is a text file).
bool IsBinary(const std::string& path) {
  static const char* const kBinary[] = {"png", "ttf", "otf", "cbmp", "cskin", "cpage", "cfont", "wav", "bmp", "jpg"};
  const std::string ext = Extension(path);
  for (const char* b : kBinary)
    if (ext == b) return true;
  return false;
}

TEST(Symbols, EveryTextFileIsAsciiOrMarkedUtf8) {
  // Without a byte-order mark the reader takes a text file to be Windows-1252.
  std::vector<std::string> files;
  ListFiles(kSourceSymbols, files);
  ASSERT_FALSE(files.empty()) << kSourceSymbols;
  int texts = 0;
  for (const std::string& path : files) {
    if (IsBinary(path)) continue;
    ++texts;
    const std::string text = SymbolsReadAll(path);
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (bom) {
      EXPECT_TRUE(IsUtf8(text, 3)) << path << ": marked UTF-8 but is not";
    } else {
      size_t bad = 0;
      while (bad < text.size() && static_cast<unsigned char>(text[bad]) < 0x80 && text[bad] != 0) ++bad;
      EXPECT_EQ(bad, text.size()) << path << ": byte " << bad << " is not ASCII and the file has no UTF-8 mark";
    }
  }
  EXPECT_GT(texts, 3);
}

TEST(Symbols, CheckerTellsAsciiMarkedAndUnmarkedTextApart) {
  EXPECT_TRUE(IsUtf8("plain", 0));
  EXPECT_TRUE(IsUtf8("\xEF\xBB\xBF" "caf\xC3\xA9", 3));
  EXPECT_FALSE(IsUtf8("caf\xE9", 0));          // Windows-1252 e acute
  EXPECT_FALSE(IsUtf8("\xC0\xAF", 0));          // overlong
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80", 0));      // surrogate
  EXPECT_FALSE(IsUtf8("\xE2\x82", 0));          // cut short
}

class BuiltSymbols : public testing::Test {
 protected:
  void SetUp() override {
    bin = SymbolsProgramFolder();
    skins = bin + "/symbols/skins";
    ASSERT_TRUE(IsDirectory(skins)) << "symbols/ is assembled beside the program: " << skins;
    // The program's folder holds the SVG module; bitmap reading does not need it for png.
  }
  std::string bin, skins;
};

TEST_F(BuiltSymbols, DefaultSkinHasEveryCommonImage) {
  for (const char* name : kCommonImages) {
    SCOPED_TRACE(name);
    TDibIGformat bitmap;
    DString error;
    ASSERT_TRUE(bitmap.Lee((skins + "/default/" + name + ".png").c_str(), &error)) << error.c_str();
    EXPECT_GE(bitmap.GetWidth(), 1);
    EXPECT_GE(bitmap.GetAbsHeight(), 1);
    EXPECT_TRUE(SymbolsIsFile(kSourceSymbols + "/art/default/" + name + ".svg")) << "rendered from its SVG source";
  }
}

TEST_F(BuiltSymbols, LongPressStripIsTenFramesOnTheColourKey) {
  // Drawn with the skin's transparent colour (magenta) as key: ten 64 x 64 frames, corners
  // exactly on the key, and the first frame's first dot is not.
  TDibIGformat strip;
  ASSERT_TRUE(strip.Lee((skins + "/default/commonContextMenuAnimation.png").c_str()));
  ASSERT_EQ(strip.GetWidth(), 640);
  ASSERT_EQ(strip.GetAbsHeight(), 64);
  const uint32_t magenta = TColoresIG::F_Magenta.ToBGRA();
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(strip.GetPixelBGRA(frame * 64, 0), magenta);
    EXPECT_EQ(strip.GetPixelBGRA(frame * 64 + 63, 63), magenta);
    EXPECT_EQ(strip.GetPixelBGRA(frame * 64 + 32, 32), magenta);
    EXPECT_NE(strip.GetPixelBGRA(frame * 64 + 32, 10), magenta);  // the top square of the ring
  }
}

TEST_F(BuiltSymbols, BaseSkinHasStylesAndNoSettings) {
  EXPECT_TRUE(SymbolsIsFile(skins + "/base/styles.css"));
  EXPECT_FALSE(SymbolsIsFile(skins + "/base/skin.xml"));
  EXPECT_TRUE(SymbolsIsFile(skins + "/default/styles.css"));
}

// TrueType files start with 0x00010000 or "true"; OpenType with "OTTO".
bool LooksLikeFont(const std::string& path) {
  const std::string head = SymbolsReadAll(path).substr(0, 4);
  return head == std::string("\0\1\0\0", 4) || head == "true" || head == "OTTO";
}

TEST_F(BuiltSymbols, ExtraFontsFolderResolvesTheDesignFaces) {
  for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationMono-Regular.ttf",
                           "arialuni.ttf", "couriernew.ttf"}) {
    EXPECT_TRUE(LooksLikeFont(bin + "/fonts/" + file)) << file;
  }
  // The stand-ins are the faces the build promises.
  EXPECT_EQ(SymbolsReadAll(bin + "/fonts/couriernew.ttf"), SymbolsReadAll(bin + "/fonts/LiberationMono-Regular.ttf"));
  EXPECT_NE(SymbolsReadAll(bin + "/fonts/arialuni.ttf"), SymbolsReadAll(bin + "/fonts/LiberationSans-Regular.ttf"));
}

// The parsed "skin.xml" of a built skin.
std::unique_ptr<TVOZADEzarerXml> ReadSkinXml(const std::string& path) {
  std::string text = SymbolsReadAll(path);
  if (text.empty()) return nullptr;
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  auto root = std::make_unique<TVOZADEzarerXml>();
  if (!root->Parse(buf.data())) return nullptr;
  return root;
}

TEST_F(BuiltSymbols, DefaultSkinSettings) {
  auto root = ReadSkinXml(skins + "/default/skin.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetAttributeInt("version", 0), 440);
  // The version is not the first attribute, so its lookup does not depend on position.
  ASSERT_GE(root->GetAttributeCount(), 2);
  EXPECT_STRNE(root->GetAttribute(0)->name.c_str(), "version");
  EXPECT_STRNE(root->GetAttributeString("title", "").c_str(), "");
  EXPECT_STREQ(root->GetChildAttributeString("defaultSkinName", "value", "").c_str(), "default");
  EXPECT_STREQ(root->GetChildAttributeString("bitmapExtension", "value", "").c_str(), "png");
  // Every embedded font file lies in the skin.
  const DString fonts = root->GetChildAttributeString("embeddedFontNames", "value", "");
  ASSERT_STRNE(fonts.c_str(), "");
  std::string list = fonts.c_str();
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!name.empty()) {
      EXPECT_TRUE(LooksLikeFont(skins + "/default/" + name)) << name;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// The filters of an image rule as themes read them: '(' becomes ',', ')' a blank, blanks go,
// ';' separates filters and ',' a filter's name from its numbers.
std::vector<std::vector<std::string>> SplitFilters(std::string text) {
  std::string clean;
  for (char c : text) {
    if (c == '(') c = ',';
    if (c == ')') c = ' ';
    if (c != ' ') clean += c;
  }
  std::vector<std::vector<std::string>> out;
  size_t start = 0;
  while (start <= clean.size()) {
    size_t semi = clean.find(';', start);
    std::string piece = clean.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    std::vector<std::string> words;
    size_t w = 0;
    while (w <= piece.size()) {
      size_t comma = piece.find(',', w);
      words.push_back(piece.substr(w, comma == std::string::npos ? std::string::npos : comma - w));
      if (comma == std::string::npos) break;
      w = comma + 1;
    }
    if (!piece.empty()) out.push_back(words);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

// The Gray theme turns every green the default skin's pages and styles name into a grey: heads,
// back buttons, banner boxes, tabs and list rows look the same theme.
TEST_F(BuiltSymbols, TheGrayThemeGreysEveryGreenOfTheDefaultSkin) {
  auto root = ReadSkinXml(skins + "/default/skin.xml");
  ASSERT_NE(root, nullptr);
  TVOZADEzarerTheme gray;
  DString name("gray");
  ASSERT_TRUE(gray.Load(root->GetChild("themes"), name, ""));
  ASSERT_STREQ(name.c_str(), "gray");
  const std::string folder = kSourceSymbols + "/skins/default";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  int greens = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    if (file.size() < 4 || (file.substr(file.size() - 4) != ".xml" && file.substr(file.size() - 4) != ".css")) continue;
    std::ifstream in(folder + "/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
      if (at + 7 > text.size() || !std::all_of(text.begin() + at + 1, text.begin() + at + 7, ::isxdigit)) continue;
      const std::string hex = text.substr(at + 1, 6);
      const int r = std::stoi(hex.substr(0, 2), nullptr, 16), g = std::stoi(hex.substr(2, 2), nullptr, 16),
                b = std::stoi(hex.substr(4, 2), nullptr, 16);
      if (!(g > r + 4 && g >= b) || file == "skin.xml") continue;
      greens++;
      TColorIG colour(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
      gray.ReplaceColor("", colour);
      EXPECT_TRUE(colour.GetR() == colour.GetG() && colour.GetG() == colour.GetB()) << file << ": #" << hex;
    }
  }
  closedir(dir);
  EXPECT_GT(greens, 50);
}

// Under Gray the green pictures of the program's own controls are grey wherever they show: the
// map's menu button, plug icon and tool-bar overflow button, the menu's "More" tile in every
// form (pressed, right to left), the compass, the green buttons and OK marks, the data tree's
// open and close signs and the message box's information sign.
TEST_F(BuiltSymbols, TheGrayThemeLeavesNoGreenInTheControlsPictures) {
  auto root = ReadSkinXml(skins + "/default/skin.xml");
  ASSERT_NE(root, nullptr);
  TVOZADEzarerTheme gray;
  DString name("gray");
  ASSERT_TRUE(gray.Load(root->GetChild("themes"), name, ""));
  auto greens = [](const TDibIG& b) {
    int n = 0;
    for (int32_t y = 0; y < b.GetAbsHeight(); y++)
      for (int32_t x = 0; x < b.GetWidth(); x++) {
        const TColorIG p = b.GetPixel(x, y);
        if (p.GetAlpha() >= 128 && p.GetG() > p.GetR() + 30 && p.GetG() > p.GetB() + 10) n++;
      }
    return n;
  };
  for (const char* picture :
       {"pageMainBatteryAC", "pageMenuIcon-2", "pageMenuIcon-2Pressed", "pageMenuIcon-2Inverse",
        "pageMenuIcon-2InversePressed", "pageMainButtonMenuIcon2", "commonToolBarButtonMore", "commonCompasArrow1",
        "commonButtonGreen", "commonOk", "tree_Expander_od", "commonInformation"}) {
    SCOPED_TRACE(picture);
    TDibIGformat bitmap;
    DString error;
    ASSERT_TRUE(bitmap.Lee((skins + "/default/" + picture + ".png").c_str(), &error)) << error.c_str();
    ASSERT_TRUE(bitmap.ConvertDIB_Bits(32));
    ASSERT_GT(greens(bitmap), 0) << "the picture is green in the Green theme";
    ASSERT_TRUE(gray.ApplyImageRules(picture, &bitmap));
    EXPECT_EQ(greens(bitmap), 0);
  }
}

TEST_F(BuiltSymbols, DefaultSkinThemes) {
  auto root = ReadSkinXml(skins + "/default/skin.xml");
  ASSERT_NE(root, nullptr);
  TVOZADEzarerXml* themes = root->GetChild("themes");
  ASSERT_NE(themes, nullptr);
  // The application asks for these by name (a "dark" suffix at night).
  for (const char* name : {"gray", "green", "graydark", "greendark"}) {
    int found = 0;
    for (int i = 0; i < themes->children.Count(); ++i)
      if (themes->children.Get(i)->GetAttributeString("name", "") == name) ++found;
    EXPECT_EQ(found, 1) << name;
  }
  for (int i = 0; i < themes->children.Count(); ++i) {
    TVOZADEzarerXml* theme = themes->children.Get(i);
    SCOPED_TRACE(theme->GetAttributeString("name", "").c_str());
    EXPECT_STREQ(theme->tag.c_str(), "theme");
    for (int r = 0; r < theme->children.Count(); ++r) {
      TVOZADEzarerXml* rule = theme->children.Get(r);
      EXPECT_STREQ(rule->tag.c_str(), "themerule");
      const DString type = rule->GetAttributeString("type", "");
      if (type == "image") {
        std::string pattern = rule->GetAttributeString("image", "").c_str();
        // The long-press strip is drawn on a colour key; a recoloured key would show.
        std::string bare;
        for (char c : pattern)
          if (c != '*') bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(std::string("commoncontextmenuanimation").find(bare), std::string::npos) << pattern;
        const auto filters = SplitFilters(rule->GetAttributeString("filters", "").c_str());
        EXPECT_FALSE(filters.empty()) << pattern;
        for (const auto& words : filters) {
          int32_t p[4] = {0, 0, 0, -1};
          for (size_t k = 1; k < words.size() && k <= 4; ++k) p[k - 1] = std::atoi(words[k].c_str());
          std::unique_ptr<TVOZADEzarerImageFilter> f(
              TVOZADEzarerImageFilter::CreateFromThemeText(words[0].c_str(), p[0], p[1], p[2], p[3]));
          EXPECT_NE(f, nullptr) << "unknown filter " << words[0];
        }
      } else if (type == "color") {
        TColorIG colour, replaceBy;
        EXPECT_TRUE(colour.DecodeFromString(rule->GetAttributeString("color", "").c_str()));
        EXPECT_TRUE(replaceBy.DecodeFromString(rule->GetAttributeString("replaceby", "").c_str()));
      } else if (type == "stockcolor") {
        TColorIG colour;
        EXPECT_STRNE(rule->GetAttributeString("name", "").c_str(), "");
        EXPECT_TRUE(colour.DecodeFromString(rule->GetAttributeString("color", "").c_str()));
      } else {
        ADD_FAILURE() << "rule of unknown type " << type.c_str();
      }
    }
  }
}

}  // namespace
