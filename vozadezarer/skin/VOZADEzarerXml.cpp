#include "skin/VOZADEzarerXml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <cfloat>
#include <climits>

namespace {

// Replaces s by the n bytes at p (n may be 0). The text is scanned once, so long runs cost
// no more than their length.
void AssignSpan(DString& s, const char* p, int32_t n) {
  if (n <= 0) {
    if (!s.IsEmpty()) s = "";
    return;
  }
  char* t = s.Reserva(n + 1, false);
  std::memcpy(t, p, static_cast<size_t>(n));
  t[n] = 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Prefix rule for attribute names: name begins with asked.
bool NameMatches(const DString& name, const char* asked, size_t askedLength) {
  return std::strncmp(name.c_str(), asked, askedLength) == 0;
}

// The value between p and p + n with "&lt;" and "&gt;" decoded; nothing else is decoded.
void AssignValue(DString& s, const char* p, int32_t n) {
  bool hasEntity = false;
  for (int32_t i = 0; i + 3 < n; i++)
    if (p[i] == '&' && (p[i + 1] == 'l' || p[i + 1] == 'g') && p[i + 2] == 't' && p[i + 3] == ';') {
      hasEntity = true;
      break;
    }
  if (!hasEntity) {
    AssignSpan(s, p, n);
    return;
  }
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) {
    if (p[i] == '&' && i + 3 < n && p[i + 2] == 't' && p[i + 3] == ';' && (p[i + 1] == 'l' || p[i + 1] == 'g')) {
      out += p[i + 1] == 'l' ? '<' : '>';
      i += 3;
    } else {
      out += p[i];
    }
  }
  AssignSpan(s, out.data(), static_cast<int32_t>(out.size()));
}

int32_t ClampToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);  // truncation toward zero
}

// C atoi without its undefined behaviour on overflow: the value is clamped to int32.
int32_t AtoiClamped(const char* text) {
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void AppendSpaces(std::string& out, int32_t depth) {
  if (depth > 0) out.append(static_cast<size_t>(depth) * 4, ' ');
}

}  // namespace

TVOZADEzarerXml::TAttribute::TAttribute(const char* name_, const char* value_) : name(name_), value(value_) {}

TVOZADEzarerXml::TVOZADEzarerXml() : attributes(10, 10, true), children(10, 10, true), parent(nullptr) {}

TVOZADEzarerXml::~TVOZADEzarerXml() = default;

// --- reading ---------------------------------------------------------------------------

bool TVOZADEzarerXml::Parse(char* t) {
  if (!t) return false;
  const size_t fullLength = std::strlen(t);
  if (fullLength >= static_cast<size_t>(INT32_MAX)) return false;
  const int32_t n = static_cast<int32_t>(fullLength);

  // Blank "<!...>" and "<?...>" up to and including the first '>' after their start, and
  // turn tabs into spaces.
  bool declaration = false, instruction = false;
  for (int32_t i = 0; i < n; i++) {
    if (i > 0) {
      if (t[i] == '!' && t[i - 1] == '<') {
        t[i - 1] = ' ';
        declaration = true;
      }
      if (t[i] == '?' && t[i - 1] == '<') {
        t[i - 1] = ' ';
        instruction = true;
      }
    }
    if (declaration || instruction) {
      const char c = t[i];
      t[i] = ' ';
      if (c == '>') declaration = instruction = false;
    }
    if (t[i] == '\t') t[i] = ' ';
  }

  const char* first = static_cast<const char*>(std::memchr(t, '<', fullLength));
  int32_t pos = first ? static_cast<int32_t>(first - t) : n;
  return ParseElement(t, pos, n);
}

bool TVOZADEzarerXml::ParseElement(const char* text, int32_t& pos, int32_t length) {
  if (!text || length < 0) return false;
  return ReadElement(text, pos, length, 0);
}

bool TVOZADEzarerXml::ReadElement(const char* text, int32_t& p, int32_t n, int32_t depth) {
  if (p < 0 || p >= n || text[p] != '<') return false;

  // Tag: up to a space, '/', '>' or the end.
  p++;
  int32_t start = p;
  while (p < n && text[p] != ' ' && text[p] != '/' && text[p] != '>') p++;
  AssignSpan(tag, text + start, p - start);

  // Attributes.
  while (p < n && text[p] != '>' && text[p] != '/') {
    while (p < n && IsBlank(text[p])) p++;
    if (p >= n) break;
    if (text[p] != '>' && text[p] != '/') {
      // Name: up to '=', '>', '/' or the end, trimmed of spaces and tabs.
      start = p;
      while (p < n && text[p] != '>' && text[p] != '=' && text[p] != '/') p++;
      int32_t nameStart = start, nameEnd = p;
      while (nameStart < nameEnd && (text[nameStart] == ' ' || text[nameStart] == '\t')) nameStart++;
      while (nameEnd > nameStart && (text[nameEnd - 1] == ' ' || text[nameEnd - 1] == '\t')) nameEnd--;
      // The attribute is filled in place: it is the bulk of a page's allocations.
      TAttribute* attribute = new TAttribute(nullptr, nullptr);
      attributes.Add(attribute);
      AssignSpan(attribute->name, text + nameStart, nameEnd - nameStart);
      if (p < n && text[p] == '=') {
        p++;
        while (p < n && (text[p] == ' ' || text[p] == '\n' || text[p] == '\r')) p++;
        if (p < n && text[p] == '\'') {
          // A single-quoted value ends at the next single quote.
          p++;
          start = p;
          while (p < n && text[p] != '\'') p++;
          AssignValue(attribute->value, text + start, p - start);
        } else if (p < n && text[p] != '"') {
          // An unquoted value ends at a blank, at '>' or at "/>"; the ending character is
          // stepped over below like a closing quote unless it is '>' or the '/' of "/>".
          start = p;
          while (p < n && !IsBlank(text[p]) && text[p] != '>' && !(text[p] == '/' && p + 1 < n && text[p + 1] == '>'))
            p++;
          AssignValue(attribute->value, text + start, p - start);
          if (p < n && text[p] == '/') continue;  // the '/' ends the attribute loop
        } else {
          // The ordinary double-quoted value (the quote is stepped over first).
          if (p < n) p++;
          start = p;
          const char* q =
              p < n ? static_cast<const char*>(std::memchr(text + p, '"', static_cast<size_t>(n - p))) : nullptr;
          p = q ? static_cast<int32_t>(q - text) : n;
          AssignValue(attribute->value, text + start, p - start);
        }
      }
      // A bare name (no '=') stays an attribute with an empty value.
    }
    if (p >= n || text[p] == '>') break;
    p++;  // the closing quote, or the '/' of "/>"
  }

  // The element's '>'.
  while (p < n && text[p] != '>') p++;
  if (p < n && p > 0 && text[p - 1] == '/') return true;  // empty element

  // Content. While reading, the child list grows geometrically so that a node with
  // thousands of children costs linear time; its own growth step is restored at the end.
  const int32_t childStep = children.growStep;
  if (p < n) p++;
  bool closed = false;
  while (p < n && !closed) {
    if (text[p] == '<' && p + 1 < n && text[p + 1] == '/') {
      start = p + 2;
      p = start;
      while (p < n && text[p] != '>') p++;
      const int32_t nameLength = p - start;
      if (nameLength != tag.Strlen() || std::memcmp(text + start, tag.c_str(), static_cast<size_t>(nameLength)) != 0) {
        children.growStep = childStep;
        return false;
      }
      closed = true;
    } else if (text[p] == '<') {
      if (depth >= kMaxDepth) {
        // Too deep: this '<' begins a text run of this element.
        start = p++;
        while (p < n && text[p] != '<') p++;
        AddTextRun(text + start, p - start, childStep);
        continue;
      }
      TVOZADEzarerXml* child = new TVOZADEzarerXml();
      if (child->ReadElement(text, p, n, depth + 1)) {
        AddReadChild(child, childStep);
        if (p < n) p++;
      } else {
        delete child;
      }
    } else {
      start = p;
      const char* q = static_cast<const char*>(std::memchr(text + p, '<', static_cast<size_t>(n - p)));
      p = q ? static_cast<int32_t>(q - text) : n;
      bool blank = true;
      for (int32_t i = start; i < p && blank; i++) blank = IsBlank(text[i]);
      if (!blank) {
        AddTextRun(text + start, p - start, childStep);
      }
    }
  }

  children.growStep = childStep;

  // A single text run becomes the element's own text.
  if (children.Count() == 1 && children.Get(0)->tag == "#text") {
    this->text = children.Get(0)->text;
    children.RemoveAndDelete(0);
  }
  return true;
}

void TVOZADEzarerXml::AddReadChild(TVOZADEzarerXml* child, int32_t baseStep) {
  if (baseStep > 0 && children.Count() >= children.capacity && children.Count() > baseStep)
    children.growStep = children.Count();
  child->parent = this;
  children.Add(child);
}

void TVOZADEzarerXml::AddTextRun(const char* run, int32_t length, int32_t baseStep) {
  TVOZADEzarerXml* node = new TVOZADEzarerXml();
  node->tag = "#text";
  AssignSpan(node->text, run, length);
  AddReadChild(node, baseStep);
}

// --- attributes ------------------------------------------------------------------------

int32_t TVOZADEzarerXml::GetAttributeCount() const { return attributes.Count(); }

TVOZADEzarerXml::TAttribute* TVOZADEzarerXml::GetAttribute(int32_t index) const {
  if (index < 0 || index >= attributes.Count()) return nullptr;
  return attributes.Get(index);
}

namespace {
TVOZADEzarerXml::TAttribute* FindAttribute(const VectorP<TVOZADEzarerXml::TAttribute>& list, const char* name) {
  if (!name) name = "";
  const size_t length = std::strlen(name);
  for (int32_t i = 0; i < list.Count(); i++) {
    TVOZADEzarerXml::TAttribute* a = list.Get(i);
    if (NameMatches(a->name, name, length)) return a;
  }
  return nullptr;
}
}  // namespace

DString TVOZADEzarerXml::GetAttributeString(const char* name, const char* def) const {
  const TAttribute* a = FindAttribute(attributes, name);
  return a ? a->value : DString(def);
}

int32_t TVOZADEzarerXml::GetAttributeInt(const char* name, int32_t def, float factor) const {
  const TAttribute* a = FindAttribute(attributes, name);
  const int32_t v = (a && !a->value.IsEmpty()) ? AtoiClamped(a->value.c_str()) : def;
  return ClampToInt32(static_cast<double>(v) * static_cast<double>(factor));
}

float TVOZADEzarerXml::GetAttributeFloat(const char* name, float def) const {
  const TAttribute* a = FindAttribute(attributes, name);
  if (!a || a->value.IsEmpty()) return def;
  const double v = std::strtod(a->value.c_str(), nullptr);
  // A double beyond the float range becomes an infinity of its sign, as the hardware
  // conversion would give, without the undefined conversion.
  if (v > static_cast<double>(FLT_MAX)) return HUGE_VALF;
  if (v < -static_cast<double>(FLT_MAX)) return -HUGE_VALF;
  return static_cast<float>(v);
}

bool TVOZADEzarerXml::GetAttributeBool(const char* name, bool def) const {
  const TAttribute* a = FindAttribute(attributes, name);
  if (!a || a->value.IsEmpty()) return def;
  return a->value == "true" || a->value == "True";
}

bool TVOZADEzarerXml::HasAttribute(const char* name) const { return FindAttribute(attributes, name) != nullptr; }

void TVOZADEzarerXml::SetAttribute(const char* name, const char* value) {
  TAttribute* a = FindAttribute(attributes, name);
  if (a)
    a->value = value ? value : "";
  else
    attributes.Add(new TAttribute(name, value));
}

void TVOZADEzarerXml::AddAttribute(const char* name, const char* value) {
  attributes.Add(new TAttribute(name, value));
}

void TVOZADEzarerXml::GetAttributeNames(VectorS<DString>& names) const {
  for (int32_t i = 0; i < attributes.Count(); i++) names.Add(attributes.Get(i)->name);
}

// --- children --------------------------------------------------------------------------

TVOZADEzarerXml* TVOZADEzarerXml::GetChild(const char* childTag) const {
  if (!childTag) childTag = "";
  for (int32_t i = 0; i < children.Count(); i++)
    if (children.Get(i)->tag == childTag) return children.Get(i);
  return nullptr;
}

void TVOZADEzarerXml::GetChildrenByTag(const char* childTag, VectorP<TVOZADEzarerXml>& list) const {
  if (!childTag) childTag = "";
  for (int32_t i = 0; i < children.Count(); i++)
    if (children.Get(i)->tag == childTag) list.Add(children.Get(i));
}

void TVOZADEzarerXml::FindAllByTag(const char* wanted, VectorP<TVOZADEzarerXml>& list) const {
  FindAllInto(wanted ? wanted : "", list);
}

void TVOZADEzarerXml::FindAllInto(const char* wanted, VectorP<TVOZADEzarerXml>& list) const {
  for (int32_t i = 0; i < children.Count(); i++) {
    TVOZADEzarerXml* child = children.Get(i);
    if (child->tag == wanted) list.Add(child);
    child->FindAllInto(wanted, list);
  }
}

DString TVOZADEzarerXml::GetChildAttributeString(const char* childTag, const char* name, const char* def) const {
  const TVOZADEzarerXml* child = GetChild(childTag);
  return child ? child->GetAttributeString(name, def) : DString(def);
}

void TVOZADEzarerXml::CopyFrom(const TVOZADEzarerXml* source) {
  if (!source) return;
  // Merging a node into its own subtree would copy what it is adding: merge from a
  // snapshot of the source instead.
  for (const TVOZADEzarerXml* n = this; n; n = n->parent) {
    if (n == source) {
      TVOZADEzarerXml snapshot;
      snapshot.CopyFrom(source);
      CopyFrom(&snapshot);
      return;
    }
  }
  for (int32_t i = 0; i < source->attributes.Count(); i++) {
    const TAttribute* a = source->attributes.Get(i);
    SetAttribute(a->name.c_str(), a->value.c_str());
  }
  for (int32_t i = 0; i < source->children.Count(); i++) {
    const TVOZADEzarerXml* from = source->children.Get(i);
    TVOZADEzarerXml* node = new TVOZADEzarerXml();
    node->tag = from->tag;
    children.Add(node);
    node->parent = this;
    node->CopyFrom(from);
  }
}

// --- writing ---------------------------------------------------------------------------

DString TVOZADEzarerXml::ToString() const {
  std::string out;
  WriteOneLine(out);
  return DString(out.c_str());
}

void TVOZADEzarerXml::WriteOneLine(std::string& out) const {
  out += '<';
  out += tag.c_str();
  out += ' ';
  for (int32_t i = 0; i < attributes.Count(); i++) {
    const TAttribute* a = attributes.Get(i);
    out += a->name.c_str();
    out += "=\"";
    out += a->value.c_str();
    out += "\" ";
  }
  if (children.Count() > 0) {
    out += '>';
    for (int32_t i = 0; i < children.Count(); i++) children.Get(i)->WriteOneLine(out);
    out += "</";
    out += tag.c_str();
    out += '>';
  } else {
    out += " />";
  }
}

DString TVOZADEzarerXml::ToStringIndented(int32_t depth) const {
  std::string out;
  WriteIndented(out, depth);
  return DString(out.c_str());
}

void TVOZADEzarerXml::WriteIndented(std::string& out, int32_t depth) const {
  AppendSpaces(out, depth);
  out += '<';
  out += tag.c_str();
  for (int32_t i = 0; i < attributes.Count(); i++) {
    const TAttribute* a = attributes.Get(i);
    out += ' ';
    out += a->name.c_str();
    out += "=\"";
    out += a->value.c_str();
    out += '"';
  }
  if (children.Count() > 0) {
    out += ">\n";
    for (int32_t i = 0; i < children.Count(); i++) children.Get(i)->WriteIndented(out, depth + 1);
    AppendSpaces(out, depth);
    out += "</";
    out += tag.c_str();
    out += ">\n";
  } else if (!text.IsEmpty()) {
    out += ">\n";
    AppendSpaces(out, depth + 1);
    out += text.c_str();
    out += '\n';
    AppendSpaces(out, depth);
    out += "</";
    out += tag.c_str();
    out += ">\n";
  } else {
    out += "/>\n";
  }
}
