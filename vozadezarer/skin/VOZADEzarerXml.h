// TVOZADEzarerXml: the UI engine's own XML tree. Page descriptions, user-control
// definitions, "skin.xml" and the key map are read through it; the skin compiler and the
// key-map writer write through it.
//
// The reader is small, tolerant and non-validating. It knows elements, double-quoted
// attributes and text runs; it blanks declarations, comments, DOCTYPE, CDATA and processing
// instructions (everything from "<!" or "<?" up to the next '>'); any XML white space (space,
// tab, line break) separates a tag name from its attributes and the attributes from each
// other; it decodes "&lt;", "&gt;" and numeric character references ("&#233;", "&#xE9;", to
// UTF-8), and only inside attribute values. It never reports where an error lies: a caller
// gets whatever tree could be built, and a false result is not fatal.
//
// A document's nodes, attributes and texts are read into one arena owned by the node that
// read it and freed at once with that node; nodes and attributes made with new, texts
// changed later and lists grown later live on the heap as usual, so a read tree can be
// changed and merged like any other.
//
// Name matching:
//  - tags are compared exactly (byte for byte, case-sensitive);
//  - attribute names match by prefix: an attribute matches an asked name when its own name
//    begins with it (case-sensitive), and the first such attribute in document order wins.
//    Asking for "image" on a node whose first attribute is "imagePressed" finds
//    "imagePressed".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DString.h"
#include "Vectors.h"

class TVOZADEzarerXml {
 public:
  // One attribute: name and value, both copied from the constructor's C strings (null is
  // taken as empty text).
  class TAttribute {
   public:
    TAttribute(const char* name_, const char* value_);
    // Attributes made with new are freed by delete; those of a read document stay in its
    // arena until the document goes.
    static void* operator new(size_t size);
    static void operator delete(void* memory);
    DString name;
    DString value;

   private:
    friend class TVOZADEzarerXml;
    TAttribute() = default;
  };

  // Empty tag, no attributes, no children, empty text, null parent.
  TVOZADEzarerXml();
  // Destroys the whole subtree (children recursively) and the attributes.
  ~TVOZADEzarerXml();
  TVOZADEzarerXml(const TVOZADEzarerXml&) = delete;
  TVOZADEzarerXml& operator=(const TVOZADEzarerXml&) = delete;
  // Nodes made with new are freed by delete; those of a read document stay in its arena
  // until the node that read the document goes.
  static void* operator new(size_t size);
  static void operator delete(void* memory);

  // --- reading -------------------------------------------------------------------------
  // Builds this node from the document's first element. The text (zero-terminated,
  // writable) is changed in place: declarations, comments and instructions become spaces,
  // tabs become spaces. Text after the first element's end is ignored. False when the text
  // holds no '<' or the first element's closing tag does not match its name; the node then
  // still holds what could be read. A null text gives false.
  bool Parse(char* text);
  // Reads one element that begins at text[pos] into this node, recursively. pos is
  // advanced: on success it rests on the element's last '>' (the closing tag's, or the
  // '>' of an empty element). length is the number of bytes of text that may be read.
  bool ParseElement(const char* text, int32_t& pos, int32_t length);

  // Elements nested deeper than this below the node being read are not built: reading
  // stops at the first element beyond the limit and gives false (the tree holds what was
  // read before it), so that hostile input can exhaust neither the stack of the reader or
  // of the recursive operations on the tree, nor memory.
  static constexpr int32_t kMaxDepth = 400;

  // --- attributes ------------------------------------------------------------------------
  int32_t GetAttributeCount() const;
  // The attribute at index (owned by this node); null when index < 0 or >= the count.
  TAttribute* GetAttribute(int32_t index) const;
  // Copy of the value of the first attribute whose name begins with name; def when none.
  DString GetAttributeString(const char* name, const char* def) const;
  // C atoi of the matching attribute's text times factor, truncated toward zero; def times
  // factor when no attribute matches or its text is empty. Results beyond the int32 range
  // are clamped to it.
  int32_t GetAttributeInt(const char* name, int32_t def, float factor = 1.0f) const;
  // C atof of the matching attribute's text; def when missing or empty.
  float GetAttributeFloat(const char* name, float def) const;
  // def when missing or empty; true for exactly "True" or "true"; false for anything else.
  bool GetAttributeBool(const char* name, bool def) const;
  // True when some attribute's name begins with name.
  bool HasAttribute(const char* name) const;
  // Gives the first matching attribute the value; appends a new attribute called name when
  // none matches.
  void SetAttribute(const char* name, const char* value);
  // Appends a new attribute without looking for an existing one (duplicates are allowed).
  void AddAttribute(const char* name, const char* value);
  // Appends every attribute's name to names, in order.
  void GetAttributeNames(VectorS<DString>& names) const;

  // --- children --------------------------------------------------------------------------
  // The first direct child whose tag is exactly tag (owned by this node), or null.
  TVOZADEzarerXml* GetChild(const char* tag) const;
  // Appends the direct children with that tag, in order. The list must not own its
  // elements (create it with the owns flag off).
  void GetChildrenByTag(const char* tag, VectorP<TVOZADEzarerXml>& list) const;
  // Appends every descendant with that tag (not this node), depth first in document
  // order; a matching node's descendants are searched too. The list must not own them.
  void FindAllByTag(const char* tag, VectorP<TVOZADEzarerXml>& list) const;
  // The attribute of the first child with childTag as GetAttributeString gives it; def
  // when there is no such child.
  DString GetChildAttributeString(const char* childTag, const char* name, const char* def) const;

  // Merges source into this node: every source attribute through SetAttribute (so an
  // attribute whose name begins with the source attribute's name is overwritten), then a
  // new child per source child, with its tag, merged the same way. The collapsed text of a
  // node is not copied; this node's own tag does not change. A null source does nothing.
  void CopyFrom(const TVOZADEzarerXml* source);

  // --- writing ---------------------------------------------------------------------------
  // The subtree on one line: <tag name="value" ...>children</tag>, or <tag  /> without
  // children (each attribute is followed by a space). text is not written; nothing is
  // escaped.
  DString ToString() const;
  // The subtree indented by four spaces per depth, one tag per line, each line ending in
  // "\n"; an element without children but with text writes that text on its own line.
  // Nothing is escaped.
  DString ToStringIndented(int32_t depth) const;

  // --- data ------------------------------------------------------------------------------
  DString tag;                          // element name; "#text" for a text run
  VectorP<TAttribute> attributes;       // owning, in document order
  VectorP<TVOZADEzarerXml> children;    // owning, in document order, text runs included
  DString text;                         // a text run's characters, or the collapsed single run
  TVOZADEzarerXml* parent;              // non-owning; null for a root or a fresh node

 private:
  struct Arena;
  struct Reader;
  struct ArenaNode {};
  // A node of a read document: empty lists without slots (the reader gives them theirs).
  explicit TVOZADEzarerXml(ArenaNode);
  static bool ReadElement(Reader& reader, TVOZADEzarerXml* node, int32_t& pos, int32_t depth, bool own);
  static void ReleaseContent(TVOZADEzarerXml* node);
  void WriteOneLine(std::string& out) const;
  void WriteIndented(std::string& out, int32_t depth) const;
  void FindAllInto(const char* tag, VectorP<TVOZADEzarerXml>& list) const;

  Arena* arena_ = nullptr;  // the documents read by this node, freed with it
};
