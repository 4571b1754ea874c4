// TVOZADEzarerStyleSheet: default attributes for the elements of every page, written once in
// a skin's "styles.css" instead of in each page file.
//
// The text looks like CSS: rules made of a selector group and a block of declarations,
// "/*" comments, "!important", and a ":Landscape" marker that limits a simple selector to
// landscape screens. Selectors are simple selectors (tag, .class, tag.class, #id, with an
// optional ":Landscape") joined by the descendant combinator only.
//
// Applying the stylesheet to an XML tree turns matching declarations into attributes of the
// nodes, ordered so that an element applying its attributes in order (last one wins) ends up
// with: ordinary declarations (lower specificity first), then the node's own attributes,
// then important declarations (lower specificity first).
#pragma once

#include <cstdint>

#include "DString.h"
#include "skin/VOZADEzarerXml.h"
#include "Vectors.h"

class TVOZADEzarerStyleSheet {
 public:
  // One simple selector. An empty text field matches anything.
  struct SelectorItem {
    DString id;          // text after '#'
    DString tag;         // element tag, lower-cased when parsed
    DString className;   // text after '.'
    bool landscape = false;  // ":Landscape": matches only while the screen is landscape
  };

  // One rule: a selector (simple selectors left to right; the last is the subject, the
  // others are ancestors) and its declarations.
  class Rule {
   public:
    Rule();
    VectorS<SelectorItem> selectors;  // copies, capacity 4, step 4
    DString declarations;             // text between the braces, trimmed; split when applied
    int32_t specificity;              // sum of the points of the simple selectors
    int32_t order;                    // number of the stylesheet line that produced the rule
    // Ascending (specificity, order); used to keep the rule list sorted.
    bool operator<(const Rule& other) const;
    bool operator==(const Rule& other) const;
  };

  TVOZADEzarerStyleSheet();
  ~TVOZADEzarerStyleSheet();
  TVOZADEzarerStyleSheet(const TVOZADEzarerStyleSheet&) = delete;
  TVOZADEzarerStyleSheet& operator=(const TVOZADEzarerStyleSheet&) = delete;

  // Replaces all rules by those of the zero-terminated text (null: no rules). Malformed
  // pieces are skipped.
  void Parse(const char* text);

  // Applies the rules to node and, recursively, to all its children (text runs included).
  // A declaration "name: value" becomes the attribute name=value with the blanks around the
  // name and the value dropped (a declaration with an empty name is skipped). A null node
  // does nothing.
  void Apply(TVOZADEzarerXml* node) const;

  // Where the ":Landscape" selectors read the screen orientation: the configuration record
  // that holds this stylesheet points it at its own landscape flag. Null (the default)
  // counts as portrait. Not owned.
  void SetLandscapeSource(const bool* flag) { landscapeSource = flag; }
  bool IsLandscape() const { return landscapeSource && *landscapeSource; }

  // Owning; always in ascending order of (specificity, order). Capacity 100, step 10.
  VectorPO<Rule> rules;

 private:
  const bool* landscapeSource;  // non-owning; see SetLandscapeSource

  bool Matches(const Rule& rule, const TVOZADEzarerXml* node) const;
  bool MatchesItem(const SelectorItem& item, const TVOZADEzarerXml* node) const;
};
