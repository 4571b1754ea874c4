// TVOZADEzarerTheme: recolours a skin without new files. Image rules run image filters over
// bitmaps as the resource manager reads them, colour rules replace element colours on
// matching pages, and stock colours give named colours to application code.
//
// A skin's "skin.xml" holds its themes:
//
//   <themes inheritsFromDefaultSkin="false">
//     <theme name="green" title="Green" inheritRulesFromTheme="gray">
//       <themerule type="image" image="common*" break="false" filters="opacity(50);flipH" />
//       <themerule type="color" page="pageMain" color="#FF0000" replaceby="#00FF00" />
//       <themerule type="stockcolor" name="warning" color="#FFA000" />
//     </theme>
//   </themes>
//
// An image pattern with a '*' anywhere matches every name that contains it (the '*' removed);
// without one it matches the name exactly. Names and patterns are compared in lower case.
#pragma once

#include <cstdint>

#include "DString.h"
#include "DibIG.h"
#include "skin/ImageFilter.h"
#include "skin/VOZADEzarerXml.h"
#include "Values.h"
#include "Vectors.h"

class TVOZADEzarerTheme {
 public:
  class TThemeRuleImage {
   public:
    TThemeRuleImage();
    ~TThemeRuleImage();
    TThemeRuleImage(const TThemeRuleImage&) = delete;
    TThemeRuleImage& operator=(const TThemeRuleImage&) = delete;

    DString image;      // the pattern, lower-cased, every '*' removed
    bool stop = false;  // no later rule is tried after this one matched
    bool exact = true;  // the pattern held no '*'
    VectorP<TVOZADEzarerImageFilter> filters;  // owning, run in order
  };

  class TThemeRuleColor {
   public:
    DString page;        // lower-cased page-name pattern, '*' removed; empty: every page
    TColorIG color;
    TColorIG replaceBy;
    bool stop = false;
  };

  class TThemeStockColor {
   public:
    DString name;
    TColorIG color;
  };

  TVOZADEzarerTheme();
  ~TVOZADEzarerTheme();
  TVOZADEzarerTheme(const TVOZADEzarerTheme&) = delete;
  TVOZADEzarerTheme& operator=(const TVOZADEzarerTheme&) = delete;

  // Rebuilds the rule lists from a "themes" element (null: no rules). The theme asked for by
  // themeName is taken when it exists, else fallbackThemeName when that exists, else the
  // first theme; themeName then holds the name of the theme taken. The rules of the theme
  // named by its inheritRulesFromTheme come first (one level only). excludedImages is left
  // alone. Always true.
  bool Load(const TVOZADEzarerXml* themes, DString& themeName, const char* fallbackThemeName);

  // Runs the filters of the matching image rules on bitmap, for the image called name (the
  // file name without extension; a "landscape" variant is themed like its portrait image).
  // False, nothing done, when the name is excluded; true otherwise, whether or not a rule
  // matched. The bitmap is brought to 32 bits with straight alpha before the first filter.
  bool ApplyImageRules(const char* name, TDibIG* bitmap) const;

  // Replaces colour through the colour rules of pageName (compared with each rule's page by
  // containment); replacements chain. Always true.
  bool ReplaceColor(const char* pageName, TColorIG& colour) const;

  // The first stock colour called name (exact); false, colour untouched, when there is none.
  bool GetStockColor(const char* name, TColorIG& colour) const;

  // Puts the default skin's themes into a skin's "themes" element: a theme missing in the
  // skin is added, and every rule of a default theme is copied to the front of the skin's
  // theme of that name (so the default rules come first). Changes skinThemes only.
  static void MergeThemes(TVOZADEzarerXml* skinThemes, const TVOZADEzarerXml* defaultThemes);

  // Lower-case image names that this theme's image rules skip; a name is excluded when it
  // occurs inside an entry. Filled by the application.
  VectorS<DString> excludedImages;
  VectorP<TThemeRuleImage> imageRules;     // owning, document order
  VectorP<TThemeRuleColor> colorRules;     // owning, document order
  VectorP<TThemeStockColor> stockColors;   // owning

 private:
  void AddRule(const TVOZADEzarerXml* node);
};
