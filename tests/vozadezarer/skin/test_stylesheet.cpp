/*
 * Checks a style sheet at two points: the rule list that Parse builds from CSS text, and the
 * attributes that Apply then adds to a parsed XML tree. Both results are flattened to short
 * strings, so an expected value states content and order at once. Most tests run a table of cases,
 * with a new sheet and tree for each case. The sheet is parsed before it is applied, and Apply
 * changes the tree it is given, so trees are not reused between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/StyleSheet.h"
#include "skin/VOZADEzarerXml.h"

namespace {

bool ParseText(TVOZADEzarerXml& node, const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  // Parse gets a bare pointer without a length, so the zero marks the end of the text. It also
  // keeps the buffer non-empty for empty text, and it has to be added before data() is taken
  // because push_back may move the storage.
  buffer.push_back('\0');
  return node.Parse(buffer.data());
}

// name=value pairs of a node's attributes, separated by '|'.
std::string Attributes(const TVOZADEzarerXml& node) {
  std::string out;
  for (int32_t i = 0; i < node.GetAttributeCount(); i++) {
    // The separator goes before each pair except the first, so a node without attributes gives an
    // empty string, which several cases expect.
    if (i) out += '|';
    out += node.GetAttribute(i)->name.c_str();
    out += '=';
    out += node.GetAttribute(i)->value.c_str();
  }
  return out;
}

// The first node with that tag, depth first (the root included).
TVOZADEzarerXml* StylesheetFind(TVOZADEzarerXml& root, const char* tag) {
  if (root.tag == tag) return &root;
  // The list is local while the returned node belongs to the tree, so the list must not delete
  // what it holds. The result stays usable as long as root does.
  VectorP<TVOZADEzarerXml> found(10, 10, false);
  root.FindAllByTag(tag, found);
  return found.Count() > 0 ? found.Get(0) : nullptr;
}

// Each rule as "selectors{declarations}specificity/order", selectors written back as
// tag.class#id with a trailing '~' for landscape, in list order.
std::string Rules(const TVOZADEzarerStyleSheet& sheet) {
  std::string out;
  for (int32_t r = 0; r < sheet.rules.Count(); r++) {
    const TVOZADEzarerStyleSheet::Rule& rule = *sheet.rules.Get(r);
    if (r) out += ' ';
    for (int32_t i = 0; i < rule.selectors.Count(); i++) {
      const TVOZADEzarerStyleSheet::SelectorItem& s = *rule.selectors.Get(i);
      // The '>' separates the parts of a descendant selector, outermost first: "box label.big" is
      // written "box>label.big".
      if (i) out += '>';
      out += s.tag.c_str();
      // Class is written before id, so the expected text "#i.x" can only come from an id that
      // itself contains the dot. That agrees with its specificity of 100 rather than 110.
      if (!s.className.IsEmpty()) out += std::string(".") + s.className.c_str();
      if (!s.id.IsEmpty()) out += std::string("#") + s.id.c_str();
      if (s.landscape) out += '~';
    }
    out += std::string("{") + rule.declarations.c_str() + "}" + std::to_string(rule.specificity) + "/" +
           std::to_string(rule.order);
  }
  return out;
}

// Specificity adds 1 for a tag, 10 for a class, 100 for an id and 1 for landscape: "box label.big"
// is 1 + 1 + 10 = 12. Equal sums are sorted by order number. A piece that yields no rule still
// uses up its number, so "box" after a broken first line has order 1, while comments are cut
// beforehand and use none. In "a, b.x {...} c {...}", a gets 0, c gets 1 and b.x gets 2.
TEST(StyleSheet, ParsesRulesInOrderOfSpecificityThenLine) {
  struct Case {
    const char* name;
    const char* css;
    const char* rules;
  } cases[] = {
      {"one tag rule", "label { width: 40; }", "label{width: 40;}1/0"},
      {"group: later parts numbered after the last line", "a, b.x { k: v; }\nc { m: n; }",
       "a{k: v;}1/0 c{m: n;}1/1 b.x{k: v;}11/2"},
      {"points of simple selectors",
       "#id {a:1;} .big {b:2;} label.big {c:3;} Label {d:4;} a#i {e:5;} #i.x {f:6;} x:Landscape {g:7;} "
       ":Landscape {h:8;} box label.big {i:9;}",
       "label{d:4;}1/3 ~{h:8;}1/7 x~{g:7;}2/6 .big{b:2;}11/1 label.big{c:3;}11/2 "
       "box>label.big{i:9;}12/8 #id{a:1;}100/0 #i.x{f:6;}100/5 a#i{e:5;}101/4"},
      {"comments, including an unterminated one", "/* x */ a {k:1;} /* b {k:2;} */ c {k:3;} /* d {k:4;}",
       "a{k:1;}1/0 c{k:3;}1/1"},
      {"'/*/' is a whole comment", "/*/ a {k:1;}", "a{k:1;}1/0"},
      {"comment cut joins into a new comment", "//**/* a {k:1;} */ b {k:2;}", "b{k:2;}1/0"},
      {"a line without '{' yields no rule", "label w: 1; }\nbox { w: 2; }", "box{w: 2;}1/1"},
      {"empty selector yields no rule", " { w: 1; } a {}", "a{}1/1"},
      {"line breaks and tabs inside a rule", "a\n\tb\r\n{\n\tw: 1;\n}", "a>b{w: 1;}2/0"},
      {"quoted comma does not split a group", "a\"x,y\" { w: 1; }", "a\"x,y\"{w: 1;}1/0"},
      {"empty text", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVOZADEzarerStyleSheet sheet;
    sheet.Parse(c.css);
    EXPECT_EQ(Rules(sheet), c.rules);
  }
}

// Equal dumps show that the old rules are gone and that order numbers start from 0 again.
TEST(StyleSheet, ParsingAgainReplacesTheRules) {
  TVOZADEzarerStyleSheet sheet;
  sheet.Parse("a {k:1;} b {k:2;}");
  const std::string first = Rules(sheet);
  sheet.Parse("a {k:1;} b {k:2;}");
  EXPECT_EQ(Rules(sheet), first);
  // Null text is accepted and leaves the list empty, dropping the earlier rules.
  sheet.Parse(nullptr);
  EXPECT_EQ(sheet.rules.Count(), 0);
}

struct ApplyCase {
  const char* name;
  const char* css;
  const char* document;
  const char* tag;  // the node whose attributes are checked
  // Expected result in the form Attributes() writes; an empty string means the node must end up
  // with no attributes.
  const char* attributes;
};

// Ordinary declarations go before the node's own attributes and important ones after them, each
// group by rising specificity, then order. Repeated names from several rules are all kept, as in
// "w=1|w=2". An ordinary declaration is dropped when an own attribute's name begins with its name,
// so imagePressed blocks image; an important one is added regardless.
TEST(StyleSheet, AppliedAttributesComeInTheOrderThatLetsTheRightValueWin) {
  const ApplyCase cases[] = {
      {"blanks around names and values are dropped", "label { width: 40; }", "<label/>", "label", "width=40"},
      {"a colour after a blank stays a colour", "box { background: #FFFFFF; }", "<box/>", "box",
       "background=#FFFFFF"},
      {"blanks on both sides of the colon and inside the value",
       "label {  text  :  two words  ;\tw\t:\t1\t; }", "<label/>", "label", "text=two words|w=1"},
      {"an important value is trimmed too", "label { color :  red   !important ; }", "<label/>", "label",
       "color=red"},
      {"an empty name is skipped", "label { : 1; w: 2 }", "<label/>", "label", "w=2"},
      {"a blank before the colon still matches the own attribute", "label { color : red; }",
       R"(<label color="blue"/>)", "label", "color=blue"},
      {"own attribute beats an ordinary declaration", "label { color: red; }", R"(<label color="blue"/>)", "label",
       "color=blue"},
      {"important goes after the own attribute", "label { color: red !important; w: 1!important; }",
       R"(<label color="blue"/>)", "label", "color=blue|color=red|w=1"},
      {"later line wins at equal specificity", "label { w: 1; } label { w: 2; }", "<label/>", "label",
       "w=1|w=2"},
      {"full order", "label { a: 1; }\nlabel.c { b: 2 !important; }\nlabel { c: 3 !important; }\n#x { d: 4; }",
       R"(<label id="x" class="c" own="o"/>)", "label", "a=1|d=4|id=x|class=c|own=o|c=3|b=2"},
      {"an id rule wins over class rules written later", "#x { w: 1; } .c { w: 2; } label.c { w: 3; }",
       R"(<label id="x" class="c"/>)", "label", "w=2|w=3|w=1|id=x|class=c"},
      {"prefix: imagePressed blocks an ordinary image", "button { image: i; }", R"(<button imagePressed="p"/>)",
       "button", "imagePressed=p"},
      {"prefix: an important image is still added", "button { image: i !important; }",
       R"(<button imagePressed="p"/>)", "button", "imagePressed=p|image=i"},
      {"class must equal the whole class attribute", ".a { w: 1; }", R"(<label class="a b"/>)", "label",
       "class=a b"},
      {"tags match exactly (lower case only)", "label { w: 1; }", "<Label/>", "Label", ""},
      {"descendant selector", "box label { w: 1; }", "<page><box><row><label/></row></box></page>", "label",
       "w=1"},
      {"descendant missing", "box label { w: 1; }", "<page><label/></page>", "label", ""},
      {"ancestors in the wrong order", "page box label { w: 1; }", "<box><page><label/></page></box>", "label",
       ""},
      {"id selector", "#ok { w: 1; } #no { h: 2; }", R"(<label id="ok"/>)", "label", "w=1|id=ok"},
      {"quoted semicolon stays in the value", "label { text: \"a;b\"; w: 1; }", "<label/>", "label",
       "text=\"a;b\"|w=1"},
      {"declarations without a colon are skipped", "label { junk; ; w:1 }", "<label/>", "label", "w=1"},
      {"landscape rule ignored in portrait", "label:Landscape { w: 1; }", "<label/>", "label", ""},
      {"children and text runs are styled too", "label { w: 1; }", "<page><label/>x<label/></page>", "#text", ""},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TVOZADEzarerStyleSheet sheet;
    sheet.Parse(c.css);
    TVOZADEzarerXml root;
    ParseText(root, c.document);
    sheet.Apply(&root);
    TVOZADEzarerXml* node = StylesheetFind(root, c.tag);
    // A missing node ends the whole test here, since the next line dereferences it.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Attributes(*node), c.attributes);
  }
  TVOZADEzarerStyleSheet sheet;
  // Passes by returning: a null root must be tolerated.
  sheet.Apply(nullptr);
}

// An ancestor may be at any depth, and a rule is applied once per node: the innermost label has
// two box ancestors but gets h=2 a single time.
TEST(StyleSheet, EveryNodeOfTheTreeIsStyled) {
  TVOZADEzarerStyleSheet sheet;
  sheet.Parse("label { w: 1; } box label { h: 2; }");
  TVOZADEzarerXml root;
  ParseText(root, "<page><label/><box><label/><box><label/></box></box></page>");
  sheet.Apply(&root);
  VectorP<TVOZADEzarerXml> labels(10, 10, false);
  root.FindAllByTag("label", labels);
  ASSERT_EQ(labels.Count(), 3);
  EXPECT_EQ(Attributes(*labels.Get(0)), "w=1");
  EXPECT_EQ(Attributes(*labels.Get(1)), "w=1|h=2");
  EXPECT_EQ(Attributes(*labels.Get(2)), "w=1|h=2");
}

TEST(StyleSheet, LandscapeRulesFollowTheOrientation) {
  bool landscape = false;
  TVOZADEzarerStyleSheet sheet;
  // The sheet is given the flag's address, so a change made after Parse takes effect at the next
  // Apply without parsing again. The flag is declared before the sheet and therefore outlives it.
  sheet.SetLandscapeSource(&landscape);
  sheet.Parse("label { w: 1; } label:Landscape { w: 2; } :Landscape { z: 3; }");
  struct Case {
    bool landscape;
    const char* label;
    const char* page;
  } cases[] = {{false, "w=1", ""}, {true, "w=1|z=3|w=2", "z=3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landscape);
    landscape = c.landscape;
    TVOZADEzarerXml root;
    ParseText(root, "<page><label/></page>");
    sheet.Apply(&root);
    // The page gets z=3 in landscape because ":Landscape" names no tag and so matches any node.
    EXPECT_EQ(Attributes(root), c.page);
    EXPECT_EQ(Attributes(*root.GetChild("label")), c.label);
  }
}

TEST(StyleSheet, BrokenTextNeverCrashes) {
  const char* inputs[] = {"{", "}", "{{}}", "a{", "a}{b", ",{}", " , , {w:1}", "\"{\"}", "/*", "*/", "a b c d {",
                          "#{.:Landscape}", ":Landscape:Landscape{;;:}", "a,\"b{c}\",d{e:f}"};
  for (const char* css : inputs) {
    SCOPED_TRACE(css);
    TVOZADEzarerStyleSheet sheet;
    sheet.Parse(css);
    TVOZADEzarerXml root;
    // The empty id and class meet selectors whose names are cut short, such as "#{", and the
    // children and text run make Apply walk below the root.
    ParseText(root, R"(<a id="" class=""><b/>t<c/></a>)");
    sheet.Apply(&root);
    // Strict order between neighbours means that no two rules compare equal, even after broken
    // input. Lists of zero or one rule skip the loop.
    for (int32_t r = 1; r < sheet.rules.Count(); r++) EXPECT_TRUE(*sheet.rules.Get(r - 1) < *sheet.rules.Get(r));
  }
}

}  // namespace
