// Fuzz target: a skin's "skin.xml" on arbitrary bytes, loaded by the engine as a skin (the
// settings, the themes merged with those of a fixed default skin, the stylesheet), then
// every theme rule used: image rules run on a small bitmap, colour rules and stock colours
// looked up.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "DibIG.h"
#include "FuzzEngine.h"
#include "FuzzFiles.h"
#include "skin/Theme.h"

namespace {

// The default skin whose themes a fuzzed skin may inherit.
const char kDefaultSkin[] =
    "<skin version=\"1\" author=\"fuzz\">"
    "<themes>"
    "<theme name=\"day\" title=\"Day\">"
    "<themerule type=\"image\" image=\"common*\" filters=\"opacity(50);flipH\"/>"
    "<themerule type=\"color\" page=\"pageMain\" color=\"#FF0000\" replaceby=\"#00FF00\"/>"
    "<themerule type=\"stockcolor\" name=\"warning\" color=\"#FFA000\"/>"
    "</theme>"
    "<theme name=\"night\" title=\"Night\" inheritRulesFromTheme=\"day\">"
    "<themerule type=\"image\" image=\"logo\" break=\"true\" filters=\"grayscale\"/>"
    "</theme>"
    "</themes></skin>";

void Theme(const TVOZADEzarerTheme& theme) {
  const char* const kNames[] = {"commonCheck", "logo", "logoLandscape", "pageMain"};
  for (const char* name : kNames) {
    TDibIG bitmap;
    if (bitmap.Create(3, 3, 24)) theme.ApplyImageRules(name, &bitmap);
  }
  for (int32_t i = 0; i < theme.imageRules.Count() && i < 16; i++) {
    TDibIG bitmap;
    if (bitmap.Create(4, 2, 32)) theme.ApplyImageRules(theme.imageRules.Get(i)->image.c_str(), &bitmap);
  }
  TColorIG colour(0x0000FF);
  theme.ReplaceColor("pageMain", colour);
  theme.GetStockColor("warning", colour);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string skins = fuzzfiles::Scratch() / "skins";
  mkdir(skins.c_str(), 0700);
  mkdir((skins + "/default").c_str(), 0700);
  mkdir((skins + "/fuzz").c_str(), 0700);
  fuzzfiles::WriteText(skins + "/default/skin.xml", kDefaultSkin);
  fuzzfiles::WriteText(skins + "/default/styles.css", "label { w: 1; }");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string skins = fuzzfiles::Scratch() / "skins";
  if (!fuzzfiles::WriteBytes(skins + "/fuzz/skin.xml", data, size)) return 0;
  FuzzEngine engine;
  engine.skinsPath = skins.c_str();
  engine.extraFontsPath = "";
  engine.configuration.checkSkinVersion = false;
  engine.configuration.defaultSkinName = "default";
  DString skin = "fuzz";
  DString error;
  if (!engine.LoadSkin(skin, "night", "day", "day", error)) __builtin_trap();  // the file exists
  if (skin != "fuzz") __builtin_trap();
  Theme(engine.configuration.theme);
  Theme(engine.configuration.secondTheme);
  return 0;
}
