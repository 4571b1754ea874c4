// Fuzz target: the UI engine's XML reader on arbitrary bytes, then every operation that walks
// the tree it built: lookups, merging, both writers and a fixed stylesheet in both screen
// orientations.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "skin/StyleSheet.h"
#include "skin/VOZADEzarerXml.h"

namespace {

const char kStyles[] =
    "label { w: 1; } label.c { x: 2 !important; } #i { y: 3; } a b { z: 4; } "
    "page box:Landscape label { v: 5; } :Landscape { l: 6; } .c, #i.c { i: 7; }";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    TVOZADEzarerXml root;
    root.Parse(text.data());

    VectorP<TVOZADEzarerXml> found(10, 10, false);
    root.FindAllByTag("label", found);
    root.GetChildrenByTag("#text", found);
    for (int32_t i = 0; i < found.Count(); i++) {
      TVOZADEzarerXml* node = found.Get(i);
      node->GetAttributeInt("w", 3, 1.5f);
      node->GetAttributeFloat("", 1.0f);
      node->GetAttributeBool("x", true);
      node->SetAttribute("id", "set");
    }
    root.GetChildAttributeString("label", "id", "none");

    TVOZADEzarerXml copy;
    copy.CopyFrom(&root);
    if (root.children.Count() > 0) root.children.Get(0)->CopyFrom(&root);

    bool landscape = (size & 1) != 0;
    TVOZADEzarerStyleSheet sheet;
    sheet.SetLandscapeSource(&landscape);
    sheet.Parse(kStyles);
    sheet.Apply(&root);
    landscape = !landscape;
    sheet.Apply(&copy);

    // The one-line form reads back.
    DString line = root.ToString();
    std::vector<char> again(line.c_str(), line.c_str() + line.Strlen());
    again.push_back('\0');
    TVOZADEzarerXml reread;
    reread.Parse(again.data());
    root.ToStringIndented(2);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
