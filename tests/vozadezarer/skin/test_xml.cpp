/*
 * Checks how XML text becomes a tree of TVOZADEzarerXml nodes and how that tree is searched,
 * changed, merged and written back. Most tests pass text through XmlParseText, which gives Parse a
 * writable copy, and then compare the tree with a short string made by XmlDump. ExpectParentLinks
 * checks the back pointers, which the dump does not show. Broken input is judged by the tree it
 * leaves as well as by the result, because a failed read can still keep nodes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "skin/VOZADEzarerXml.h"

namespace {

// Reads a document from a copy of text (Parse changes its text in place).
bool XmlParseText(TVOZADEzarerXml& node, const std::string& text) {
  // The copy lasts only until this function returns, while callers go on using the node, so the
  // tree has to keep its own text. The terminator is added by hand because Parse gets no length.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return node.Parse(buffer.data());
}

// A compact picture of a tree: tag, [name=value ...], "text", (children ...).
std::string XmlDump(const TVOZADEzarerXml& node) {
  // Empty parts are left out, so a node without tag, attributes, text and children gives an empty
  // string. Nothing is escaped: the dump is meant for comparison and cannot be read back.
  std::string out = node.tag.c_str();
  if (node.GetAttributeCount() > 0) {
    out += '[';
    for (int32_t i = 0; i < node.GetAttributeCount(); i++) {
      if (i) out += ' ';
      out += node.GetAttribute(i)->name.c_str();
      out += '=';
      out += node.GetAttribute(i)->value.c_str();
    }
    out += ']';
  }
  if (!node.text.IsEmpty()) out += std::string("\"") + node.text.c_str() + "\"";
  if (node.children.Count() > 0) {
    out += '(';
    for (int32_t i = 0; i < node.children.Count(); i++) {
      if (i) out += ' ';
      out += XmlDump(*node.children.Get(i));
    }
    out += ')';
  }
  return out;
}

// Every child points back at its parent.
void ExpectParentLinks(const TVOZADEzarerXml& node) {
  // The starting node's own parent is not checked here, since it may be a root or a node within a
  // larger tree. Tests that care about the root check it themselves.
  for (int32_t i = 0; i < node.children.Count(); i++) {
    EXPECT_EQ(node.children.Get(i)->parent, &node);
    ExpectParentLinks(*node.children.Get(i));
  }
}

// The tree is the expected dump even where result is false, since reading keeps what it had before
// the error.
struct ReadCase {
  const char* name;
  std::string text;
  bool result;
  std::string tree;
};

TEST(Xml, ReadsDocumentsAndBrokenInputAsFarAsTheyGo) {
  // Reading is lenient about a document that ends early: open elements are closed silently and the
  // result is true. A wrong closing tag gives false. A text run that is the only content becomes
  // the element's own text, while runs beside other children become #text nodes, and runs of
  // blanks alone vanish. In values only, &lt;, &gt; and numeric references are decoded; a decoded
  // & is not read again, so x&#38;lt; ends as x&lt;. In the comment case, the eight characters up
  // to the first '>' become blanks, and with the blank after it they make the nine in the expected
  // text.
  const ReadCase cases[] = {
      {"empty element with attributes", R"(<a x="1" y="2"/>)", true, "a[x=1 y=2]"},
      {"single text run collapses", "<a>hello</a>", true, "a\"hello\""},
      {"blank runs are dropped", "<a>  \r\n <b/>\t </a>", true, "a(b)"},
      {"mixed content keeps runs", "<a>x<b/>y</a>", true, "a(#text\"x\" b #text\"y\")"},
      {"two entities in values only", R"(<a v="&lt;b&gt; &amp; &quot;">&lt;</a>)", true,
       "a[v=<b> &amp; &quot;]\"&lt;\""},
      {"declaration, instruction, comment and doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c --><a/>",
       true, "a"},
      {"cdata is blanked up to its first '>'", "<a><![CDATA[x]]></a>", true, "a"},
      {"a '>' inside a comment ends the blanking", "<a><!-- x > y --></a>", true,
       "a\"" + std::string(9, ' ') + "y -->\""},
      {"blanks around the equals sign", "<a x = \"1\"\n y=\r\n\"2\"/>", true, "a[x=1 y=2]"},
      {"tab between tag and attribute", "<a\tx=\"1\"/>", true, "a[x=1]"},
      {"line break after the tag name", "<a\nx=\"1\"/>", true, "a[x=1]"},
      {"carriage return and line feed after the tag name", "<a\r\nx=\"1\">t</a>", true, "a[x=1]\"t\""},
      {"line breaks and tabs between attributes", "<a\n\tx=\"1\"\n\ty=\"2\"\r\n\t/>", true, "a[x=1 y=2]"},
      {"white space after a bare name", "<a disabled\nhidden\tx=\"1\"/>", true, "a[disabled= hidden= x=1]"},
      {"numeric references in values", R"(<a v="&#233;&#xE9;&#XC9;&#65;&#x1F600;" w="x&#38;lt;">&#233;</a>)", true,
       "a[v=\xC3\xA9\xC3\xA9\xC3\x89" "A\xF0\x9F\x98\x80 w=x&lt;]\"&#233;\""},
      {"malformed numeric references stay as written", R"(<a v="&#0;&#xD800;&#;&#x110000;&#12&#x;&#1a;"/>)",
       true, "a[v=&#0;&#xD800;&#;&#x110000;&#12&#x;&#1a;]"},
      {"value holding '/' and '>'", R"(<a x="1/>"/>)", true, "a[x=1/>]"},
      {"blank after the tag name", "<a ></a>", true, "a"},
      {"text after the first element is ignored", "<a/><b/>", true, "a"},
      {"nested elements", "<r><a id=\"1\"><b/></a><c>t</c></r>", true, "r(a[id=1](b) c\"t\")"},
      {"document ending inside elements", R"(<a><b x="1"/><c>text)", true, "a(b[x=1] c\"text\")"},
      {"closing tag cut off at the end", "<a>x</a", true, "a\"x\""},
      {"duplicate attributes are kept", R"(<a x="1" x="2"/>)", true, "a[x=1 x=2]"},
      {"single-quoted values", R"(<a x='1' y="2"/>)", true, "a[x=1 y=2]"},
      {"unquoted values", "<a x=1 y=2>t</a>", true, "a[x=1 y=2]\"t\""},
      {"unquoted value before '/>'", "<a x=1/>", true, "a[x=1]"},
      {"bare attribute name", "<a disabled/>", true, "a[disabled=]"},
      {"mismatched closing tag drops the child", "<a><b></c></b></a>", false, "a(#text\">\")"},
      {"closing tag with a blank before '>'", "<a>x</a >", false, "a(#text\"x\")"},
      {"no '<' at all", "hello", false, ""},
      {"empty text", "", false, ""},
      {"lone '<'", "<", true, ""},
      {"unterminated value", R"(<a x="1)", true, "a[x=1]"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TVOZADEzarerXml root;
    EXPECT_EQ(XmlParseText(root, c.text), c.result);
    EXPECT_EQ(XmlDump(root), c.tree);
    // The node read into stays a root whatever the result.
    EXPECT_EQ(root.parent, nullptr);
    ExpectParentLinks(root);
  }
}

// The position is both input and result. It must stand on the opening '<', and on success it is
// left on the element's final '>', not behind it, so a caller has to step over it. In
// "xx<a>t</a>yy" it goes from 2 to 9. The last argument is the length of the whole text, not of
// the element.
TEST(Xml, ParseElementStopsOnTheElementsLastBracket) {
  struct Case {
    const char* text;
    int32_t start, end;
  } cases[] = {{"<a/>", 0, 3}, {"<a></a>", 0, 6}, {"xx<a>t</a>yy", 2, 9}, {"<a x=\"1\" />", 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TVOZADEzarerXml node;
    int32_t pos = c.start;
    EXPECT_TRUE(node.ParseElement(c.text, pos, static_cast<int32_t>(std::strlen(c.text))));
    EXPECT_EQ(pos, c.end);
  }
  TVOZADEzarerXml node;
  int32_t pos = 1;
  // Both refusals come from the starting position: 1 is the letter a, and 4 equals the length, so
  // there is no character to read.
  EXPECT_FALSE(node.ParseElement("<a/>", pos, 4));  // not on a '<'
  pos = 4;
  EXPECT_FALSE(node.ParseElement("<a/>", pos, 4));  // at the end
}

// Blanking overwrites the text without changing its length, so everything after it keeps its
// position. The first six blanks are the five characters of <?x?> and the tab; the nine after <a>
// are a tab and the eight characters of the comment. An array is used because a string literal
// must not be written to.
TEST(Xml, BlanksDeclarationsInTheCallersText) {
  char text[] = "<?x?>\t<a>\t<!--c--></a>";
  TVOZADEzarerXml root;
  EXPECT_TRUE(root.Parse(text));
  EXPECT_STREQ(text, ("      <a>" + std::string(9, ' ') + "</a>").c_str());
}

TEST(Xml, StrayBracketsAndJunkNeverCrash) {
  // No result is expected for these: the point is that reading, walking the parent links and both
  // writers come to an end on whatever tree is left.
  const std::string inputs[] = {
      "<a>1 < 2</a>",
      "<a><<<>>></a>",
      "<a x=\"1\" <b/></a>",
      "</a>",
      "<a></>",
      "<a x=",
      "<a x= ",
      "<a =\"v\"/>",
      std::string("<a>\x01\xff\xfe<\x80\x90/>\x7f</a>"),
      "<!--",
      "<a><!-- never closed",
      "<a/",
      "<a><b></a></b>",
  };
  for (const std::string& text : inputs) {
    SCOPED_TRACE(text);
    TVOZADEzarerXml root;
    XmlParseText(root, text);
    ExpectParentLinks(root);
    root.ToString();
    root.ToStringIndented(0);
  }
  TVOZADEzarerXml root;
  XmlParseText(root, "<a>1 < 2</a>");
  ASSERT_GE(root.children.Count(), 1);
  // A '<' followed by a blank ends the text run before it, and the run keeps its trailing blank.
  EXPECT_STREQ(root.children.Get(0)->text.c_str(), "1 ");
}

// A node without children has depth 1, so the value counts levels of nodes, including the starting
// one.
int32_t XmlDepth(const TVOZADEzarerXml& node) {
  int32_t deepest = 0;
  for (int32_t i = 0; i < node.children.Count(); i++) {
    const int32_t d = XmlDepth(*node.children.Get(i));
    if (d > deepest) deepest = d;
  }
  return deepest + 1;
}

int32_t NodeCount(const TVOZADEzarerXml& node) {
  int32_t count = 1;
  for (int32_t i = 0; i < node.children.Count(); i++) count += NodeCount(*node.children.Get(i));
  return count;
}

// None of the 5000 elements is closed, which alone would still read as true; the false comes from
// the depth limit. The root and kMaxDepth levels below it remain, hence kMaxDepth + 1. Each level
// adds at most an a and its b, which gives the bound of two nodes per level.
TEST(Xml, DeepNestingStopsReadingWithTheDepthError) {
  std::string text = "<r x=\"1\">";
  for (int i = 0; i < 5000; i++) text += "<a><b/>";
  TVOZADEzarerXml root;
  EXPECT_FALSE(XmlParseText(root, text));
  // What was read before the limit stays; nothing beyond it becomes a node (every '<' past
  // the limit used to become a text run of its own).
  EXPECT_EQ(root.GetAttributeInt("x", 0), 1);
  EXPECT_EQ(XmlDepth(root), TVOZADEzarerXml::kMaxDepth + 1);
  EXPECT_LE(NodeCount(root), 2 * (TVOZADEzarerXml::kMaxDepth + 1));
  ExpectParentLinks(root);

  // Moderate nesting is read in full.
  std::string nested;
  // The outermost a is the root itself, so 100 nested elements give a depth of exactly 100.
  for (int i = 0; i < 100; i++) nested += "<a>";
  for (int i = 0; i < 100; i++) nested += "</a>";
  TVOZADEzarerXml tree;
  EXPECT_TRUE(XmlParseText(tree, nested));
  EXPECT_EQ(XmlDepth(tree), 100);
}

// Finishing is the check: the attribute list used to grow by ten slots at a time, copying
// the whole list each time (billions of pointer copies for this many).
TEST(Xml, ManyAttributesOfOneElementAreReadInOnePass) {
  const int32_t count = 300000;
  std::string text = "<a";
  for (int32_t i = 0; i < count; i++) text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  text += "/>";
  TVOZADEzarerXml root;
  ASSERT_TRUE(XmlParseText(root, text));
  ASSERT_EQ(root.GetAttributeCount(), count);
  EXPECT_STREQ(root.GetAttribute(count - 1)->name.c_str(), ("n" + std::to_string(count - 1)).c_str());
  // Lookups match by the beginning of a name, so the number must be one that no longer name starts
  // with. With 300000 attributes n299999 is the last, and only that one matches.
  EXPECT_EQ(root.GetAttributeInt("n299999", -1), count - 1);
  // However the list was filled while reading, its step for later additions has to be the usual
  // 10.
  EXPECT_EQ(root.attributes.growStep, 10);
  // The read list takes new attributes like any other.
  root.AddAttribute("last", "1");
  EXPECT_EQ(root.GetAttributeCount(), count + 1);
  EXPECT_STREQ(root.GetAttribute(count)->name.c_str(), "last");
}

// A read tree lives in its document's memory until the reading node goes; changes made to
// it afterwards (longer texts, more attributes and children, removals, documents read into
// its nodes) live beside it and go with it.
TEST(Xml, ReadTreesTakeChangesLikeBuiltOnes) {
  // The root is held by pointer so that it can be destroyed before the end of the test, while the
  // copy is still in use.
  auto root = std::make_unique<TVOZADEzarerXml>();
  ASSERT_TRUE(XmlParseText(*root, R"(<r a="1"><b x="short">t</b><c/><d/></r>)"));
  TVOZADEzarerXml* b = root->children.Get(0);
  b->SetAttribute("x", "a value much longer than the one that was read");
  b->AddAttribute("y", "2");
  b->tag = "bb";
  b->text = "a text much longer than the one that was read";
  TVOZADEzarerXml* c = root->children.Get(1);
  // A node made by hand gets its parent set by hand, as ExpectParentLinks later walks these links
  // too. It has no tag, so it appears in the dump only as the blank before deep.
  auto* blank = new TVOZADEzarerXml();
  blank->parent = c;
  c->children.Add(blank);
  // The element d goes before e is added, so e takes its place as the third child.
  root->children.RemoveAndDelete(2);
  auto* added = new TVOZADEzarerXml();
  added->tag = "e";
  added->parent = root.get();
  root->children.Add(added);
  std::string inner = "<inner k=\"v\"><deep/></inner>";
  // Reading into a node that is already part of a tree replaces its tag c by inner and adds the
  // attribute, but keeps the children it had: the blank node stays in front of deep. The first
  // character's address gives Parse a writable text with its terminator.
  ASSERT_TRUE(c->Parse(&inner[0]));
  TVOZADEzarerXml copy;
  copy.CopyFrom(root.get());
  EXPECT_EQ(XmlDump(*root),
            "r[a=1](bb[x=a value much longer than the one that was read y=2]"
            "\"a text much longer than the one that was read\" inner[k=v]( deep) e)");
  // CopyFrom does not take the source's tag, nor any text, so the copy starts without r and its bb
  // has lost the long text.
  EXPECT_EQ(XmlDump(copy), "[a=1](bb[x=a value much longer than the one that was read y=2] inner[k=v]( deep) e)");
  ExpectParentLinks(*root);
  // The copy must not depend on the memory of the document it was copied from. XmlDump walks the
  // whole copy after that memory is gone, though only the beginning is compared.
  root.reset();
  EXPECT_EQ(XmlDump(copy).substr(0, 5), "[a=1]");
}

TEST(Xml, ManyChildrenKeepTheirOrderAndTheListItsGrowthStep) {
  std::string text = "<list>";
  // A text run follows every hundredth item from 0 to 900, ten in all, which makes 1010 children.
  // Item 0 is followed by the first run at index 1, and item 999 comes last at index 1009.
  for (int i = 0; i < 1000; i++) text += "<item n=\"" + std::to_string(i) + "\"/>" + (i % 100 == 0 ? "run" : "");
  text += "</list>";
  TVOZADEzarerXml root;
  ASSERT_TRUE(XmlParseText(root, text));
  ASSERT_EQ(root.children.Count(), 1010);
  EXPECT_EQ(root.children.growStep, 10);
  EXPECT_EQ(root.children.Get(1009)->GetAttributeInt("n", -1), 999);
  EXPECT_STREQ(root.children.Get(1)->text.c_str(), "run");
}

// --- attribute lookups ---------------------------------------------------------------------

TEST(Xml, AttributeNamesMatchByPrefixFirstInDocumentOrder) {
  // A lookup takes the first attribute whose name begins with the asked one, even if an exact name
  // follows. Asking for onCommand in a therefore gives the value of onCommandSound, and in b the
  // other. Code that reads both has to mind their order in the document.
  TVOZADEzarerXml a, b;
  XmlParseText(a, R"(<x onCommandSound="s" onCommand="c"/>)");
  XmlParseText(b, R"(<x onCommand="c" onCommandSound="s"/>)");
  EXPECT_STREQ(a.GetAttributeString("onCommand", "d").c_str(), "s");
  EXPECT_STREQ(b.GetAttributeString("onCommand", "d").c_str(), "c");
  EXPECT_STREQ(b.GetAttributeString("onCommandS", "d").c_str(), "s");
  EXPECT_STREQ(b.GetAttributeString("oncommand", "d").c_str(), "d");  // case-sensitive
  EXPECT_STREQ(b.GetAttributeString("onCommandSoundX", "d").c_str(), "d");
  EXPECT_TRUE(a.HasAttribute("on"));
  EXPECT_FALSE(a.HasAttribute("On"));
  // An index outside the list gives null, not an error.
  EXPECT_EQ(a.GetAttribute(-1), nullptr);
  EXPECT_EQ(a.GetAttribute(2), nullptr);
  ASSERT_NE(a.GetAttribute(1), nullptr);
  EXPECT_STREQ(a.GetAttribute(1)->value.c_str(), "c");
}

TEST(Xml, TypedAttributeReaders) {
  TVOZADEzarerXml n;
  XmlParseText(n, R"(<x t="true" T="True" U="TRUE" one="1" e="" i="3" neg="-3" px="12px" hex="0x10" abc="abc" )"
               R"(big="99999999999" f="2.5" huge="1e300"/>)");
  // Only "true" and "True" count as true; "TRUE" and "1" are false even when the default is true.
  // The default is used for a missing attribute and for an empty value.
  struct BoolCase {
    const char* name;
    bool def, expected;
  } bools[] = {{"t", false, true}, {"T", false, true}, {"U", true, false}, {"one", true, false},
               {"e", true, true},  {"e", false, false}, {"missing", true, true}};
  for (const BoolCase& c : bools) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(n.GetAttributeBool(c.name, c.def), c.expected);
  }
  // The factor scales the default as well as the read number, and the product is cut towards zero:
  // 3 times 1.5 gives 4 and -3 gives -4. Reading stops at the first character that is not part of
  // a decimal number, so 12px is 12 and 0x10 is 0. Text without a number gives 0, not the default.
  // Products beyond the range stop at its ends. The default 16777217 has no exact float, so it
  // must not be rounded through one.
  struct IntCase {
    const char* name;
    int32_t def;
    float factor;
    int32_t expected;
  } ints[] = {{"i", 0, 1.5f, 4},          {"missing", 3, 1.5f, 4},   {"neg", 0, 1.5f, -4},
              {"e", 7, 1.0f, 7},          {"px", 0, 1.0f, 12},       {"hex", 5, 1.0f, 0},
              {"abc", 5, 1.0f, 0},        {"big", 0, 1.0f, INT32_MAX}, {"big", 0, -2.0f, INT32_MIN},
              {"missing", 16777217, 1.0f, 16777217}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(n.GetAttributeInt(c.name, c.def, c.factor), c.expected);
  }
  EXPECT_FLOAT_EQ(n.GetAttributeFloat("f", 0.0f), 2.5f);
  EXPECT_FLOAT_EQ(n.GetAttributeFloat("e", 1.25f), 1.25f);
  EXPECT_FLOAT_EQ(n.GetAttributeFloat("missing", -1.0f), -1.0f);
  // 1e300 is too large for a float and becomes infinity.
  EXPECT_TRUE(std::isinf(n.GetAttributeFloat("huge", 0.0f)));
}

TEST(Xml, SettingAndAddingAttributes) {
  TVOZADEzarerXml n;
  XmlParseText(n, R"(<x imagePressed="p" w="1"/>)");
  // SetAttribute finds its target by the same prefix match as the readers and changes only the
  // value, so the attribute keeps the name imagePressed. AddAttribute does not search, which is
  // why a second w appears.
  n.SetAttribute("image", "i");  // overwrites imagePressed: its name begins with "image"
  n.SetAttribute("h", "2");      // appended
  n.AddAttribute("w", "3");      // duplicate appended
  EXPECT_EQ(XmlDump(n), "x[imagePressed=i w=1 h=2 w=3]");
  // The names come in document order with duplicates included, so four are expected although w is
  // there twice.
  VectorS<DString> names;
  n.GetAttributeNames(names);
  ASSERT_EQ(names.Count(), 4);
  EXPECT_STREQ(names.Get(0)->c_str(), "imagePressed");
  EXPECT_STREQ(names.Get(3)->c_str(), "w");
}

TEST(Xml, ChildLookups) {
  TVOZADEzarerXml r;
  XmlParseText(r, R"(<r><a id="1"><a id="2"><a id="3"/></a></a><b><a id="4"/></b><a id="5" k="v"/><A id="6"/></r>)");
  auto ids = [](const VectorP<TVOZADEzarerXml>& list) {
    std::string s;
    // The question mark would show up in the joined string if a found node had no id.
    for (int32_t i = 0; i < list.Count(); i++) s += list.Get(i)->GetAttributeString("id", "?").c_str();
    return s;
  };
  // The nodes still belong to r, so these lists must not delete them.
  VectorP<TVOZADEzarerXml> all(10, 10, false), direct(10, 10, false);
  // The deep search goes on inside matching elements and lists a parent before its descendants,
  // which gives 1, 2, 3, then 4 from within b, then 5. The direct form sees only r's own children.
  // In both, the tag A is a different tag.
  r.FindAllByTag("a", all);
  r.GetChildrenByTag("a", direct);
  EXPECT_EQ(ids(all), "12345");
  EXPECT_EQ(ids(direct), "15");
  ASSERT_NE(r.GetChild("a"), nullptr);
  EXPECT_STREQ(r.GetChild("a")->GetAttributeString("id", "").c_str(), "1");
  EXPECT_STREQ(r.GetChild("A")->GetAttributeString("id", "").c_str(), "6");
  EXPECT_EQ(r.GetChild("c"), nullptr);
  // The element b exists but has no id of its own; the one inside it is not used, so the default
  // comes back, just as for the absent c.
  EXPECT_STREQ(r.GetChildAttributeString("b", "id", "d").c_str(), "d");
  EXPECT_STREQ(r.GetChildAttributeString("c", "id", "d").c_str(), "d");
  EXPECT_STREQ(r.GetChildAttributeString("a", "id", "d").c_str(), "1");
  VectorP<TVOZADEzarerXml> none(10, 10, false);
  r.FindAllByTag("r", none);  // the node itself is not included
  EXPECT_EQ(none.Count(), 0);
}

TEST(Xml, CopyFromMergesAttributesAndAppendsChildren) {
  TVOZADEzarerXml target, source;
  XmlParseText(target, R"(<t imageX="old" keep="k"><c/></t>)");
  XmlParseText(source, R"(<s image="new" extra="e"><d x="1"><e>lost text</e></d>tail</s>)");
  // The target keeps its tag and its own children come first. Attributes are set by prefix, so
  // image lands in imageX, while e finds no match and is appended. Text is not copied at any
  // level: the inner e arrives empty, and tail leaves a #text node without its words.
  target.CopyFrom(&source);
  EXPECT_EQ(XmlDump(target), "t[imageX=new keep=k extra=e](c d[x=1](e) #text)");
  ExpectParentLinks(target);
  target.CopyFrom(nullptr);

  // Merging a node into itself or into its own descendant copies a snapshot.
  TVOZADEzarerXml self;
  XmlParseText(self, R"(<a k="v"><b/></a>)");
  // Source and target share one child list here. The snapshot is what keeps the copy from meeting
  // the children it has just added, so one b becomes two.
  self.CopyFrom(&self);
  EXPECT_EQ(XmlDump(self), "a[k=v](b b)");
  TVOZADEzarerXml* b = self.children.Get(0);
  // The target now lies within its own source. It receives the attribute and the two children as
  // they were before the call, so the new b nodes have no children of their own.
  b->CopyFrom(&self);
  EXPECT_EQ(XmlDump(self), "a[k=v](b[k=v](b b) b)");
  ExpectParentLinks(self);
}

// --- writers -------------------------------------------------------------------------------

TEST(Xml, OneLineForm) {
  struct Case {
    const char* document;
    const char* expected;
  } cases[] = {
      {"<a/>", "<a  />"},
      {"<a><b/></a>", "<a ><b  /></a>"},
      {R"(<a x="1" y="2"/>)", R"(<a x="1" y="2"  />)"},
      {"<a>text is not written</a>", "<a  />"},
      {"<a>x<b/></a>", "<a ><#text  /><b  /></a>"},
      {R"(<a v="&lt;"/>)", R"(<a v="<"  />)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    TVOZADEzarerXml n;
    XmlParseText(n, c.document);
    EXPECT_STREQ(n.ToString().c_str(), c.expected);
  }
}

// Each level is indented by four blanks, and the depth argument is the level at which the node
// itself starts. Text is written on a line of its own, one level below its element, so unlike the
// one-line form it is kept, though with line breaks and blanks around it.
TEST(Xml, IndentedForm) {
  struct Case {
    const char* document;
    int32_t depth;
    const char* expected;
  } cases[] = {
      {R"(<a><b k="v"/></a>)", 0, "<a>\n    <b k=\"v\"/>\n</a>\n"},
      {"<a>hello</a>", 0, "<a>\n    hello\n</a>\n"},
      {R"(<a x="1"/>)", 1, "    <a x=\"1\"/>\n"},
      {"<a>x<b/></a>", 0, "<a>\n    <#text>\n        x\n    </#text>\n    <b/>\n</a>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    TVOZADEzarerXml n;
    XmlParseText(n, c.document);
    EXPECT_STREQ(n.ToStringIndented(c.depth).c_str(), c.expected);
  }
}

TEST(Xml, WrittenFormsReadBackToTheSameTree) {
  // The document has no text between its tags, because neither form would give that back
  // unchanged. The label's value is there on purpose: it holds '<' and '>' once decoded, is
  // written raw in the one-line form and must still read back as the same value.
  const char* document =
      R"(<page id="p" w="1"><box layout="vertical"><label text="a &lt;b&gt;"/><button image="x" imagePressed="y"/></box><list/></page>)";
  TVOZADEzarerXml original;
  XmlParseText(original, document);
  TVOZADEzarerXml fromOneLine, fromIndented;
  EXPECT_TRUE(XmlParseText(fromOneLine, original.ToString().c_str()));
  // The line breaks and indentation added by the writer must be dropped as blank runs, or extra
  // #text nodes would appear in the dump.
  EXPECT_TRUE(XmlParseText(fromIndented, original.ToStringIndented(0).c_str()));
  EXPECT_EQ(XmlDump(fromOneLine), XmlDump(original));
  EXPECT_EQ(XmlDump(fromIndented), XmlDump(original));
}

}  // namespace
