/*
 * Turns a skin's theme elements into rule lists and runs those rules on bitmaps and colours. Load
 * picks one theme and passes its children, after those of the inherited theme, to AddRule, which
 * fills the three lists that the query methods later read in that same order. MergeThemes works on
 * the XML tree alone, so it has to run before Load for the merged rules to count. The query
 * methods are const and change just the bitmap or colour handed in.
 */
#include "skin/Theme.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TextHelpers.h"

namespace {

// C atoi, with numbers beyond the int32 range clamped instead of left undefined.
int32_t ReadInt(const char* text) {
  // strtoll yields 0 for text that starts with no number and saturates at the long long limits, so
  // the clamp below sees a defined value for any text.
  const long long v = std::strtoll(text, nullptr, 10);
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

DString NameOf(const TVOZADEzarerXml* node) { return node->GetAttributeString("name", ""); }

DString PatternText(const TVOZADEzarerXml* node, const char* attribute, bool* exact) {
  DString pattern = node->GetAttributeString(attribute, "");
  // Exactness must be read before the next line removes the stars: "Common*" gives "common" with
  // exact false, "Common" gives "common" with exact true.
  if (exact) *exact = pattern.strchr(0, '*') < 0;
  pattern.Sustituye("*", "");
  pattern.A_Minusculas(false);
  return pattern;
}

}  // namespace

TVOZADEzarerTheme::TThemeRuleImage::TThemeRuleImage() : filters(5, 5, true) {}
TVOZADEzarerTheme::TThemeRuleImage::~TThemeRuleImage() = default;

TVOZADEzarerTheme::TVOZADEzarerTheme()
    : excludedImages(10, 10), imageRules(25, 10, true), colorRules(25, 10, true), stockColors(25, 10, true) {}

TVOZADEzarerTheme::~TVOZADEzarerTheme() = default;

bool TVOZADEzarerTheme::Load(const TVOZADEzarerXml* themes, DString& themeName, const char* fallbackThemeName) {
  // The lists are emptied before the null test, so loading without themes drops the previous
  // theme's rules and leaves themeName as it was.
  imageRules.Clear(true);
  colorRules.Clear(true);
  stockColors.Clear(true);
  if (!themes || themes->children.Count() == 0) return true;

  const int32_t n = themes->children.Count();
  bool asked = false;
  bool fallback = false;
  const char* fallbackName = fallbackThemeName ? fallbackThemeName : "";
  for (int32_t i = 0; i < n; i++) {
    const DString name = NameOf(themes->children.Get(i));
    if (name == themeName) asked = true;
    if (name == fallbackName) fallback = true;
  }
  if (!asked) themeName = fallback ? DString(fallbackName) : NameOf(themes->children.Get(0));

  // The loop has no break: of several themes with the same name, the last is taken. MergeThemes
  // picks its target the same way.
  const TVOZADEzarerXml* chosen = nullptr;
  for (int32_t i = 0; i < n; i++)
    if (NameOf(themes->children.Get(i)) == themeName) chosen = themes->children.Get(i);
  if (!chosen) return true;

  // Rules of the theme named by inheritRulesFromTheme come first. A theme never inherits from
  // itself: a theme naming itself (or an unnamed theme without inheritance) would otherwise
  // run every one of its filters twice.
  const DString inherit = chosen->GetAttributeString("inheritRulesFromTheme", "");
  for (int32_t i = 0; i < n; i++) {
    const TVOZADEzarerXml* other = themes->children.Get(i);
    if (other == chosen || NameOf(other) != inherit) continue;
    for (int32_t k = 0; k < other->children.Count(); k++) AddRule(other->children.Get(k));
  }
  // The chosen theme's rules go in last, so its stock colours overwrite inherited ones of the same
  // name, and its colour rules see colours the inherited rules have already replaced.
  for (int32_t k = 0; k < chosen->children.Count(); k++) AddRule(chosen->children.Get(k));
  return true;
}

void TVOZADEzarerTheme::AddRule(const TVOZADEzarerXml* node) {
  // Other children, such as text runs, are ignored here; a themerule of an unknown type falls
  // through all the branches below and adds nothing.
  if (node->tag != "themerule") return;
  const DString type = node->GetAttributeString("type", "");
  if (type == "image") {
    TThemeRuleImage* rule = new TThemeRuleImage();
    imageRules.Add(rule);
    rule->image = PatternText(node, "image", &rule->exact);
    rule->stop = node->GetAttributeBool("break", false);
    DString text = node->GetAttributeString("filters", "");
    // Brings calls into comma form: "opacity(50);flipH" becomes "opacity,50;flipH", which splits
    // into the pieces "opacity,50" and "flipH". In each piece the first word is the filter's name
    // and the rest are its parameters.
    text.Sustituye('(', ',');
    text.Sustituye(')', ' ');
    text.Sustituye(" ", "");
    for (const DString& piece : SplitDroppingEmpty(text, ';')) {
      const std::vector<DString> words = SplitDroppingEmpty(piece, ',');
      if (words.empty()) continue;
      // Parameters not given stay 0, except the fourth, which stays -1; words after the fourth
      // parameter are ignored. "opacity,50" passes 50, 0, 0, -1.
      int32_t p[4] = {0, 0, 0, -1};
      for (size_t k = 1; k < words.size() && k <= 4; k++) p[k - 1] = ReadInt(words[k].c_str());
      TVOZADEzarerImageFilter* filter =
          TVOZADEzarerImageFilter::CreateFromThemeText(words[0].c_str(), p[0], p[1], p[2], p[3]);
      // A piece that yields no filter is skipped, and the rule keeps its other filters.
      if (filter) rule->filters.Add(filter);
    }
  } else if (type == "color") {
    TThemeRuleColor* rule = new TThemeRuleColor();
    colorRules.Add(rule);
    // No exactness is kept for pages: with or without a star, the pattern matches by containment.
    rule->page = PatternText(node, "page", nullptr);
    rule->color.DecodeFromString(node->GetAttributeString("color", "").c_str());
    rule->replaceBy.DecodeFromString(node->GetAttributeString("replaceby", "").c_str());
    rule->stop = node->GetAttributeBool("break", false);
  } else if (type == "stockcolor") {
    const DString name = node->GetAttributeString("name", "");
    TColorIG colour;
    colour.DecodeFromString(node->GetAttributeString("color", "").c_str());
    // A repeated name recolours the existing entry instead of adding a second one, so names stay
    // unique in the list and the later rule wins.
    bool found = false;
    for (int32_t i = 0; i < stockColors.Count(); i++) {
      if (stockColors.Get(i)->name == name) {
        stockColors.Get(i)->color = colour;
        found = true;
      }
    }
    if (!found) {
      TThemeStockColor* stock = new TThemeStockColor();
      stockColors.Add(stock);
      stock->name = name;
      stock->color = colour;
    }
  }
}

bool TVOZADEzarerTheme::ApplyImageRules(const char* name, TDibIG* bitmap) const {
  DString n(name ? name : "");
  n.A_Minusculas(false);
  // Cuts at the first "landscape" and drops whatever follows it too: "HomeLandscape" is lowered,
  // cut at 4 and looked up as "home".
  const int32_t cut = n.strstr("landscape");
  if (cut >= 0) n = n.SubString(0, cut);

  // The search runs inside the entry, not inside the name: an entry "logobig" excludes the image
  // "logo", but an entry "logo" does not exclude "logobig".
  for (int32_t i = 0; i < excludedImages.Count(); i++)
    if (excludedImages.Get(i)->strstr(n.c_str()) >= 0) return false;

  // Preparation waits for the first filter that will really run and happens once per call, so a
  // bitmap that no filter touches keeps its format.
  bool prepared = false;
  for (int32_t i = 0; i < imageRules.Count(); i++) {
    const TThemeRuleImage* rule = imageRules.Get(i);
    const bool match = rule->exact ? n == rule->image : n.strstr(rule->image.c_str()) >= 0;
    if (!match) continue;
    for (int32_t k = 0; k < rule->filters.Count(); k++) {
      if (!prepared) {
        TVOZADEzarerImageFilter::PrepareBitmap(bitmap, name);
        prepared = true;
      }
      rule->filters.Get(k)->Apply(bitmap);
    }
    // The break counts for a matching rule even when it has no filters, which lets a rule shield
    // an image from later ones.
    if (rule->stop) break;
  }
  return true;
}

bool TVOZADEzarerTheme::ReplaceColor(const char* pageName, TColorIG& colour) const {
  // Called for every colour of every element a page builds: no copy, no work without rules.
  const int32_t count = colorRules.Count();
  if (count == 0) return true;
  const char* page = pageName ? pageName : "";
  for (int32_t i = 0; i < count; i++) {
    const TThemeRuleColor* rule = colorRules.Get(i);
    // The page name is used as passed, without lowering, so its letters meet the lower-cased
    // pattern only when they are lower case themselves.
    if (!rule->page.IsEmpty() && !std::strstr(page, rule->page.c_str())) continue;
    // Compares with the current colour, not the one passed in, which is what chains rules: with A
    // to B followed by B to C, A ends as C unless the first rule has its break set.
    if (rule->color.value != colour.value) continue;
    colour = rule->replaceBy;
    if (rule->stop) break;
  }
  return true;
}

bool TVOZADEzarerTheme::GetStockColor(const char* name, TColorIG& colour) const {
  for (int32_t i = 0; i < stockColors.Count(); i++) {
    // A null name is looked up as the empty name.
    if (stockColors.Get(i)->name == (name ? name : "")) {
      colour = stockColors.Get(i)->color;
      return true;
    }
  }
  return false;
}

void TVOZADEzarerTheme::MergeThemes(TVOZADEzarerXml* skinThemes, const TVOZADEzarerXml* defaultThemes) {
  if (!skinThemes || !defaultThemes) return;
  for (int32_t d = 0; d < defaultThemes->children.Count(); d++) {
    const TVOZADEzarerXml* source = defaultThemes->children.Get(d);
    const DString name = NameOf(source);
    TVOZADEzarerXml* target = nullptr;
    for (int32_t i = 0; i < skinThemes->children.Count(); i++)
      if (NameOf(skinThemes->children.Get(i)) == name) target = skinThemes->children.Get(i);
    // The new theme starts without rules; the loop below fills it as it does an existing one. Its
    // inheritance attribute is copied so that Load still finds the parent theme.
    if (!target) {
      target = new TVOZADEzarerXml();
      target->tag = "theme";
      target->AddAttribute("name", name.c_str());
      target->AddAttribute("inheritRulesFromTheme", source->GetAttributeString("inheritRulesFromTheme", "").c_str());
      target->AddAttribute("title", source->GetAttributeString("title", "").c_str());
      skinThemes->children.Add(target);
      target->parent = skinThemes;
    }
    // Just the tag and attributes of a rule are copied, which is all AddRule reads. The copies are
    // new nodes because the default tree must stay unchanged and keep its own.
    for (int32_t k = 0; k < source->children.Count(); k++) {
      const TVOZADEzarerXml* rule = source->children.Get(k);
      TVOZADEzarerXml* copy = new TVOZADEzarerXml();
      copy->tag = rule->tag;
      for (int32_t a = 0; a < rule->GetAttributeCount(); a++) {
        const TVOZADEzarerXml::TAttribute* attribute = rule->GetAttribute(a);
        copy->AddAttribute(attribute->name.c_str(), attribute->value.c_str());
      }
      // Inserting at k keeps the default rules in order ahead of the skin's: d0 and d1 merged into
      // s0 give d0, s0 and then d0, d1, s0. A second merge of the same themes would insert the
      // rules again.
      target->children.Add(copy, k);
      copy->parent = target;
    }
  }
}
