// Fuzz target: the stylesheet parser on arbitrary bytes, then the rules applied to a fixed
// page tree in both screen orientations.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "skin/StyleSheet.h"
#include "skin/VOZADEzarerXml.h"

namespace {

const char kPage[] =
    "<page id=\"p\" class=\"dialog\"><box id=\"b\" layout=\"vertical\"><label id=\"i\" class=\"c\" text=\"t\"/>"
    "<button image=\"x\" imagePressed=\"y\">text</button></box><list><item class=\"selected\"/>run<item/></list>"
    "<a><b><c/></b></a></page>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const std::string css(reinterpret_cast<const char*>(data), size);  // stops at a NUL when parsed
    bool landscape = false;
    TVOZADEzarerStyleSheet sheet;
    sheet.SetLandscapeSource(&landscape);
    sheet.Parse(css.c_str());
    for (int32_t i = 1; i < sheet.rules.Count(); i++)
      if (!(*sheet.rules.Get(i - 1) < *sheet.rules.Get(i))) __builtin_trap();  // the order is kept

    for (int pass = 0; pass < 2; pass++) {
      landscape = pass == 1;
      std::vector<char> text(kPage, kPage + sizeof kPage);
      TVOZADEzarerXml root;
      root.Parse(text.data());
      sheet.Apply(&root);
      root.ToString();
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
