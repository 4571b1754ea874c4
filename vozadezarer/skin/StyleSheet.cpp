#include "skin/StyleSheet.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "TextHelpers.h"

namespace {

// Splits at sep, except where sep stands inside double quotes. Empty parts are kept unless
// dropEmpty is set.
std::vector<std::string> SplitOutsideQuotes(const std::string& s, char sep, bool dropEmpty) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (c == sep && !quoted) {
      if (!dropEmpty || !current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!dropEmpty || !current.empty()) parts.push_back(current);
  return parts;
}

// Removes every occurrence of what from s, in one pass from left to right.
void RemoveAll(std::string& s, const char* what) {
  const size_t n = std::strlen(what);
  std::string out;
  size_t from = 0;
  for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, from)) {
    out.append(s, from, pos - from);
    from = pos + n;
  }
  out.append(s, from, std::string::npos);
  s.swap(out);
}

// The text with line breaks and tabs as spaces, '{' as '=', '}' as a line feed, and the
// comments cut out. A comment runs from "/*" to the first "*/" found from the "/*" itself
// (so "/*/" is a whole comment), or to the end of the text; the text on both sides of a cut
// joins, and a "/*" formed by the join starts another comment.
std::string Prepare(const char* text) {
  const size_t n = std::strlen(text);
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    char c = text[i];
    if (c == '\n' || c == '\r' || c == '\t')
      c = ' ';
    else if (c == '{')
      c = '=';
    else if (c == '}')
      c = '\n';
    out += c;
    i++;
    if (out.size() >= 2 && out[out.size() - 2] == '/' && out[out.size() - 1] == '*') {
      out.resize(out.size() - 2);
      // Search "*/" from the comment's own '*', which is the character before text[i].
      if (i < n && text[i] == '/') {
        i++;
        continue;
      }
      const char* end = i < n ? std::strstr(text + i, "*/") : nullptr;
      i = end ? static_cast<size_t>(end - text) + 2 : n;
    }
  }
  return out;
}

}  // namespace

TVOZADEzarerStyleSheet::Rule::Rule() : selectors(4, 4), specificity(0), order(0) {}

bool TVOZADEzarerStyleSheet::Rule::operator<(const Rule& other) const {
  if (specificity != other.specificity) return specificity < other.specificity;
  return order < other.order;
}

bool TVOZADEzarerStyleSheet::Rule::operator==(const Rule& other) const {
  return specificity == other.specificity && order == other.order;
}

TVOZADEzarerStyleSheet::TVOZADEzarerStyleSheet() : rules(100, 10, true), landscapeSource(nullptr) {}

TVOZADEzarerStyleSheet::~TVOZADEzarerStyleSheet() = default;

void TVOZADEzarerStyleSheet::Parse(const char* text) {
  rules.Clear(true);
  if (!text) return;

  const std::string prepared = Prepare(text);
  std::vector<std::string> lines = SplitDroppingEmpty(prepared, '\n');
  // Selector groups append lines while the loop runs; index, never iterators.
  for (size_t lineIndex = 0; lineIndex < lines.size(); lineIndex++) {
    const std::string line = Trimmed(lines[lineIndex]);
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string selectorText = line.substr(0, equals);
    std::string declarations = line.substr(equals + 1);

    if (selectorText.find(',') != std::string::npos) {
      std::vector<std::string> group = SplitOutsideQuotes(selectorText, ',', false);
      for (size_t g = 1; g < group.size(); g++) lines.push_back(group[g] + "=" + declarations);
      selectorText = group.empty() ? std::string() : group[0];
    }

    selectorText = Trimmed(selectorText);
    declarations = Trimmed(declarations);
    if (selectorText.empty()) continue;

    Rule* rule = new Rule();
    rule->declarations = declarations.c_str();
    rule->order = static_cast<int32_t>(lineIndex);
    for (std::string word : SplitOutsideQuotes(selectorText, ' ', true)) {
      SelectorItem item;
      if (word.find(":Landscape") != std::string::npos) {
        item.landscape = true;
        RemoveAll(word, ":Landscape");
        rule->specificity += 1;
      }
      const size_t hash = word.find('#');
      if (hash != std::string::npos) {
        item.id = word.substr(hash + 1).c_str();
        word.resize(hash);
        rule->specificity += 100;
      }
      if (!word.empty()) {
        const size_t dot = word.find('.');
        if (dot != std::string::npos) {
          item.tag = word.substr(0, dot).c_str();
          item.className = word.substr(dot + 1).c_str();
          rule->specificity += 11;
        } else {
          item.tag = word.c_str();
          rule->specificity += 1;
        }
        item.tag.A_Minusculas(false);
      }
      rule->selectors.Add(item);
    }
    rules.Add(rule);
  }
}

bool TVOZADEzarerStyleSheet::MatchesItem(const SelectorItem& item, const TVOZADEzarerXml* node) const {
  if (!item.id.IsEmpty() && node->GetAttributeString("id", "") != item.id) return false;
  if (!item.tag.IsEmpty() && node->tag != item.tag) return false;
  if (!item.className.IsEmpty() && node->GetAttributeString("class", "") != item.className) return false;
  if (item.landscape && !IsLandscape()) return false;
  return true;
}

bool TVOZADEzarerStyleSheet::Matches(const Rule& rule, const TVOZADEzarerXml* node) const {
  const int32_t count = rule.selectors.Count();
  if (count == 0 || !MatchesItem(*rule.selectors.Get(count - 1), node)) return false;
  const TVOZADEzarerXml* matched = node;
  for (int32_t i = count - 2; i >= 0; i--) {
    const SelectorItem& item = *rule.selectors.Get(i);
    const TVOZADEzarerXml* ancestor = matched->parent;
    while (ancestor && !MatchesItem(item, ancestor)) ancestor = ancestor->parent;
    if (!ancestor) return false;
    matched = ancestor;
  }
  return true;
}

void TVOZADEzarerStyleSheet::Apply(TVOZADEzarerXml* node) const {
  if (!node) return;
  using Declaration = std::pair<std::string, std::string>;
  std::vector<Declaration> ordinary, important;
  for (int32_t r = 0; r < rules.Count(); r++) {
    const Rule& rule = *rules.Get(r);
    if (!Matches(rule, node)) continue;
    for (const std::string& part : SplitOutsideQuotes(rule.declarations.c_str(), ';', false)) {
      const std::string declaration = Trimmed(part);
      const size_t colon = declaration.find(':');
      if (declaration.empty() || colon == std::string::npos) continue;
      // Blanks around the name and the value are layout, not content: "background: #FFFFFF"
      // is a colour, not an image whose name starts with a blank.
      std::string name = Trimmed(declaration.substr(0, colon));
      std::string value = declaration.substr(colon + 1);
      if (name.empty()) continue;
      if (value.find("!important") != std::string::npos) {
        RemoveAll(value, " !important");
        RemoveAll(value, "!important");
        important.emplace_back(std::move(name), Trimmed(value));
      } else if (!node->HasAttribute(name.c_str())) {
        // The node's own attributes are unchanged until every rule has been seen, so only
        // they count here, not what this application collects.
        ordinary.emplace_back(std::move(name), Trimmed(value));
      }
    }
  }
  for (const Declaration& d : important) node->AddAttribute(d.first.c_str(), d.second.c_str());
  for (size_t i = 0; i < ordinary.size(); i++)
    node->attributes.Add(new TVOZADEzarerXml::TAttribute(ordinary[i].first.c_str(), ordinary[i].second.c_str()),
                         static_cast<int>(i));
  for (int32_t i = 0; i < node->children.Count(); i++) Apply(node->children.Get(i));
}
