// TVOZADEzarerElement: the named text attributes (SetAttribute, GetAttribute,
// SetAttributeInt). Subclasses try their own names first and fall back to these.
#include <cstdlib>
#include <cstring>

#include "elements/Element.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"

namespace {

// Suffixes of the per-state attribute names, by state index (the normal state has none).
const char* const kStateSuffixes[TVOZADEzarerElement::kStateCount] = {"", "Pressed", "Disabled", "Focus", "Hover"};

// The state named by what follows prefix in name ("borderFocus" with prefix "border" gives
// the focus state); -1 when name is not prefix followed by a state suffix.
int32_t StateOfName(const char* name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0) return -1;
  // The whole rest has to equal a suffix: "border" leaves an empty rest and gives state 0, while
  // "borderFoo" gives -1 and the caller goes on to its other names.
  for (int32_t state = 0; state < TVOZADEzarerElement::kStateCount; state++)
    if (std::strcmp(name + n, kStateSuffixes[state]) == 0) return state;
  return -1;
}


// Index of a pack or align name; -1 for any other text.
int32_t PackAlignOfName(const char* value) {
  // The index found is the very value that align and pack hold, so the order of kPackAlignNames is
  // fixed; the bound has to follow the length of that array.
  for (int32_t i = 0; i < 6; i++)
    if (std::strcmp(value, kPackAlignNames[i]) == 0) return i;
  return -1;
}

const char* ElementAttributesBoolName(bool value) { return value ? "true" : "false"; }

}  // namespace

TDibIG* VOZADEzarerAttributeBitmap(TVOZADEzarerElement& element, const char* name) {
  return element.page ? element.page->resourceManager.GetBitmap(name) : nullptr;
}

void TVOZADEzarerElement::SetAttributeInt(const char* name_, int32_t value) {
  DString text;
  // The number travels as decimal text, so it gets the same treatment as an attribute from a page:
  // SetAttributeInt("marginTop", 10) is still multiplied by the skin scale.
  text << static_cast<int>(value);
  SetAttribute(name_, text.c_str());
}

void TVOZADEzarerElement::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  // Every test and parser below reads value as a C string, so null becomes an empty text here once
  // for all of them.
  if (!value) value = "";
  // With an engine this is its live scale, the one a box replaces through TScaleScope while it
  // creates its children. An attribute set during that time is therefore scaled by the box's
  // boxScale.
  const float scale = engine ? engine->configuration.skinScale : SkinScale();

  // One length attribute and the three members behind it: the resolved value, the raw number and
  // the unit. ParseLength fills them together, so a new length needs all three.
  struct LengthSlot {
    const char* name;
    int32_t* value;
    int32_t* raw;
    int32_t* unit;
  };
  const LengthSlot geometry[] = {
      {"left", &left, &rawLeft, &unitLeft},
      {"top", &top, &rawTop, &unitTop},
      {"width", &width, &rawWidth, &unitWidth},
      {"height", &height, &rawHeight, &unitHeight},
  };
  const LengthSlot limits[] = {
      {"minimumHeight", &minimumHeight, &rawMinimumHeight, &unitMinimumHeight},
      {"minimumWidth", &minimumWidth, &rawMinimumWidth, &unitMinimumWidth},
      {"maximumHeight", &maximumHeight, &rawMaximumHeight, &unitMaximumHeight},
      {"maximumWidth", &maximumWidth, &rawMaximumWidth, &unitMaximumWidth},
  };
  struct Flag {
    const char* name;
    bool* flag;
  };

  if (std::strcmp(name_, "id") == 0) {
    id = value;
    return;
  }
  for (const LengthSlot& slot : geometry) {
    if (std::strcmp(name_, slot.name) == 0) {
      ParseLength(*slot.value, *slot.raw, *slot.unit, value);
      return;
    }
  }
  // The text is parsed once and the result goes into all five entries, Inner included. A single
  // side set afterwards replaces only its own entry, so "padding" has to come before "paddingTop"
  // and the like.
  if (std::strcmp(name_, "padding") == 0) {
    int32_t v = 0, raw = 0, unit = 0;
    ParseLength(v, raw, unit, value);
    for (int32_t side = 0; side < 5; side++) {
      padding.values[side] = v;
      padding.rawValues[side] = raw;
      padding.units[side] = unit;
    }
    return;
  }
  const struct {
    const char* name;
    int32_t side;
  } paddingSides[] = {{"paddingTop", TVOZADEzarerPadding::Top},
                      {"paddingLeft", TVOZADEzarerPadding::Left},
                      {"paddingRight", TVOZADEzarerPadding::Right},
                      {"paddingBottom", TVOZADEzarerPadding::Bottom},
                      {"paddingInner", TVOZADEzarerPadding::Inner}};
  for (const auto& entry : paddingSides) {
    if (std::strcmp(name_, entry.name) == 0) {
      ParseLength(padding.values[entry.side], padding.rawValues[entry.side], padding.units[entry.side], value);
      return;
    }
  }
  // One percent sign anywhere in the value marks it as a percentage. The number is then stored
  // unscaled: at scale 2 the text "10%" stores 10, while "10" stores 20.
  const bool percent = std::strchr(value, '%') != nullptr;
  const double marginFactor = percent ? 1.0 : scale;
  if (std::strcmp(name_, "margin") == 0) {
    const int32_t side = VOZADEzarerScaleTrunc(AtoiInt32(value), marginFactor);
    margin.left = margin.top = margin.right = margin.bottom = side;
    if (percent) margin.leftPercent = margin.topPercent = margin.rightPercent = margin.bottomPercent = true;
    return;
  }
  const struct {
    const char* name;
    int32_t* side;
    bool* flag;
  } marginSides[] = {{"marginTop", &margin.top, &margin.topPercent},
                     {"marginLeft", &margin.left, &margin.leftPercent},
                     {"marginRight", &margin.right, &margin.rightPercent},
                     {"marginBottom", &margin.bottom, &margin.bottomPercent}};
  for (const auto& entry : marginSides) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.side = VOZADEzarerScaleTrunc(AtoiInt32(value), marginFactor);
      if (percent) *entry.flag = true;
      return;
    }
  }
  // StateOfName takes the plain name and the four suffixed ones in one test; a negative result
  // means that the name is no border attribute at all.
  int32_t state = StateOfName(name_, "border");
  if (state >= 0) {
    borders[state].Parse(value);
    // The normal border is copied over the other states, so the order of the attributes matters:
    // "borderFocus" has to come after "border", or its value is lost.
    if (state == kStateNormal)
      for (int32_t i = 1; i < kStateCount; i++) borders[i] = borders[kStateNormal];
    return;
  }
  state = StateOfName(name_, "foreground");
  if (state >= 0) {
    foregrounds[state].DecodeFromString(value);
    // As with the borders, the plain name overwrites the colours of the other states; those have
    // to be set after it.
    if (state == kStateNormal)
      for (int32_t i = 1; i < kStateCount; i++) foregrounds[i] = foregrounds[kStateNormal];
    return;
  }
  state = StateOfName(name_, "background");
  if (state >= 0) {
    // The page's resource manager goes along for the parsing. An element without a page hands over
    // null, so a background that needs the page's resources should be set once the page is known.
    backgrounds[state].Parse(value, page ? &page->resourceManager : nullptr);
    // The copy to the other states takes the parsed result, so the text is parsed only once, and
    // "backgroundHover" has to follow "background".
    if (state == kStateNormal)
      for (int32_t i = 1; i < kStateCount; i++) backgrounds[i] = backgrounds[kStateNormal];
    return;
  }
  if (std::strcmp(name_, "shortcut") == 0) {
    shortcut.Parse(value);
    return;
  }
  const Flag firstFlags[] = {{"visible", &visible}, {"enabled", &enabled}, {"isFocusable", &isFocusable},
                             {"isClickable", &isClickable}};
  for (const Flag& entry : firstFlags) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.flag = IsTrue(value);
      return;
    }
  }
  for (const LengthSlot& slot : limits) {
    if (std::strcmp(name_, slot.name) == 0) {
      ParseLength(*slot.value, *slot.raw, *slot.unit, value);
      return;
    }
  }
  const struct {
    const char* name;
    int32_t* member;
  } integers[] = {{"flex", &flex}, {"colspan", &colspan}, {"rowspan", &rowspan}};
  // AtoiInt32 reads the leading number only, so a text that starts with no number sets the member
  // to 0 and does not keep the old value.
  for (const auto& entry : integers) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.member = AtoiInt32(value);
      return;
    }
  }
  if (std::strcmp(name_, "align") == 0 || std::strcmp(name_, "pack") == 0) {
    const int32_t v = PackAlignOfName(value);
    // Only "align" and "pack" get here, so the first letter is enough to tell them apart. A text
    // that is no known name leaves the present value as it was.
    if (v >= 0) (name_[0] == 'a' ? align : pack) = v;
    return;
  }
  const struct {
    const char* name;
    DString* text;
  } texts[] = {{"label", &label},
               {"onCommand", &onCommand},
               {"onCommandSound", &onCommandSound},
               {"onContextMenuCommand", &onContextMenuCommand}};
  for (const auto& entry : texts) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.text = value;
      return;
    }
  }
  if (std::strcmp(name_, "timerInterval") == 0) {
    timerInterval = static_cast<uint32_t>(AtoiInt32(value));
    return;
  }
  // The test finds "font" anywhere in the name and ends the search whether or not the font record
  // knows the property. A name tested below this point must therefore not contain "font".
  if (std::strstr(name_, "font")) {
    // The font record takes the name less its first four characters ("fontSize" -> "Size").
    font.SetProperty(std::strlen(name_) >= 4 ? name_ + 4 : "", value);
    return;
  }
  if (std::strcmp(name_, "image") == 0) {
    image = value;
    return;
  }
  if (std::strcmp(name_, "class") == 0) {
    className = value;
    return;
  }
  const Flag lastFlags[] = {{"allowMouseDownAfterPopupClose", &allowMouseDownAfterPopupClose},
                            {"avoidPaddingRescale", &avoidPaddingRescale},
                            {"avoidMarginRescale", &avoidMarginRescale},
                            {"catchMouseEventsAlways", &catchMouseEventsAlways},
                            {"propagateState", &propagateState}};
  if (std::strcmp(name_, "elementScale") == 0) {
    elementScale = static_cast<float>(std::atof(value));
    return;
  }
  // The last names of the chain. One that matches nothing here either is dropped without a
  // message, so a misspelt attribute in a page shows no sign of itself.
  for (const Flag& entry : lastFlags) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.flag = IsTrue(value);
      return;
    }
  }
}

DString TVOZADEzarerElement::GetAttribute(const char* name_) {
  DString text;
  // Null and unknown names both give an empty text, which a caller cannot tell from an attribute
  // that is empty.
  if (!name_) return text;
  // Margins and the font size are stored scaled, so they are divided by this scale on the way out.
  // The result matches the text that was set only while the scale is still the same.
  const float scale = engine ? engine->configuration.skinScale : SkinScale();

  if (std::strcmp(name_, "id") == 0) return id;
  const struct {
    const char* name;
    int32_t value;
    int32_t unit;
  } lengths[] = {{"left", left, unitLeft},
                 {"top", top, unitTop},
                 {"width", width, unitWidth},
                 {"height", height, unitHeight},
                 {"minimumHeight", minimumHeight, unitMinimumHeight},
                 {"minimumWidth", minimumWidth, unitMinimumWidth},
                 {"maximumHeight", maximumHeight, unitMaximumHeight},
                 {"maximumWidth", maximumWidth, unitMaximumWidth}};
  // The resolved value goes to FormatLength here, whereas the paddings below hand over their raw
  // number.
  for (const auto& entry : lengths)
    if (std::strcmp(name_, entry.name) == 0) return FormatLength(entry.value, entry.unit);

  // The five entries read back as one text only when each agrees with entry 0 in raw number and
  // unit. After "padding" and then a different "paddingTop" the answer is "0".
  if (std::strcmp(name_, "padding") == 0) {
    bool same = true;
    for (int32_t side = 1; side < 5; side++)
      if (padding.rawValues[side] != padding.rawValues[0] || padding.units[side] != padding.units[0]) same = false;
    if (!same) return DString("0");
    if (padding.units[0] == 0) {
      text << static_cast<int>(padding.GetLeft());
      return text;
    }
    return FormatLength(padding.rawValues[0], padding.units[0]);
  }
  const struct {
    const char* name;
    int32_t side;
  } paddingSides[] = {{"paddingTop", TVOZADEzarerPadding::Top},
                      {"paddingLeft", TVOZADEzarerPadding::Left},
                      {"paddingRight", TVOZADEzarerPadding::Right},
                      {"paddingBottom", TVOZADEzarerPadding::Bottom},
                      {"paddingInner", TVOZADEzarerPadding::Inner}};
  for (const auto& entry : paddingSides)
    if (std::strcmp(name_, entry.name) == 0)
      return FormatLength(padding.rawValues[entry.side], padding.units[entry.side]);

  // The four numbers have to be equal for a common answer. The division undoes the scaling of
  // SetAttribute: a stored 20 at scale 2 gives 10, while a percentage of 20 is divided by 1 and
  // gets its sign back.
  if (std::strcmp(name_, "margin") == 0) {
    if (margin.left == margin.top && margin.left == margin.right && margin.left == margin.bottom)
      text << static_cast<float>(margin.left / (margin.leftPercent ? 1.0f : scale));
    else
      text << "0";
    if (margin.leftPercent) text << "%";
    return text;
  }
  const struct {
    const char* name;
    int32_t side;
    bool percent;
  } marginSides[] = {{"marginTop", margin.top, margin.topPercent},
                     {"marginLeft", margin.left, margin.leftPercent},
                     {"marginRight", margin.right, margin.rightPercent},
                     {"marginBottom", margin.bottom, margin.bottomPercent}};
  for (const auto& entry : marginSides) {
    if (std::strcmp(name_, entry.name) == 0) {
      text << static_cast<float>(entry.side / (entry.percent ? 1.0f : scale));
      if (entry.percent) text << "%";
      return text;
    }
  }
  // These attributes can be set but have no text to read back; the names are caught here and give
  // an empty text.
  if (StateOfName(name_, "border") >= 0 || StateOfName(name_, "background") >= 0 ||
      std::strcmp(name_, "shortcut") == 0)
    return text;
  const int32_t state = StateOfName(name_, "foreground");
  if (state >= 0) {
    // The colour reads back as the decimal number of its stored value, not as the text it was
    // decoded from.
    text << static_cast<unsigned int>(foregrounds[state].value);
    return text;
  }
  const struct {
    const char* name;
    bool flag;
  } dstringFlags[] = {{"visible", visible},
                      {"enabled", enabled},
                      {"isFocusable", isFocusable},
                      {"isClickable", isClickable},
                      {"propagateState", propagateState}};
  // These flags go through DString's own output of a bool, while the flags further down are
  // written out as "true" or "false". The two groups need not read alike, so a flag moved from one
  // to the other may change what callers see.
  for (const auto& entry : dstringFlags) {
    if (std::strcmp(name_, entry.name) == 0) {
      text << entry.flag;
      return text;
    }
  }
  const struct {
    const char* name;
    int32_t value;
  } integers[] = {{"flex", flex}, {"colspan", colspan}, {"rowspan", rowspan}};
  for (const auto& entry : integers) {
    if (std::strcmp(name_, entry.name) == 0) {
      text << static_cast<int>(entry.value);
      return text;
    }
  }
  if (std::strcmp(name_, "align") == 0 || std::strcmp(name_, "pack") == 0) {
    const int32_t v = name_[0] == 'a' ? align : pack;
    // The check protects the array of six names; a value outside it reads as an empty text.
    if (v >= 0 && v < 6) text = kPackAlignNames[v];
    return text;
  }
  if (std::strcmp(name_, "label") == 0) return label;
  if (std::strcmp(name_, "onCommand") == 0) return onCommand;
  if (std::strcmp(name_, "onCommandSound") == 0) return onCommandSound;
  if (std::strcmp(name_, "onContextMenuCommand") == 0) return onContextMenuCommand;
  if (std::strcmp(name_, "timerInterval") == 0) {
    text << static_cast<unsigned int>(timerInterval);
    return text;
  }
  // SetAttribute hands any font name on to the font record, but reading needs a row or a test here
  // for each property. A new font property reads back empty until it gets one.
  const struct {
    const char* name;
    bool flag;
  } fontFlags[] = {{"fontBold", font.bold},
                   {"fontItalic", font.italic},
                   {"fontUnderline", font.underline},
                   {"fontUppercase", font.upperCase},
                   {"fontLowercase", font.lowercase},
                   {"fontSimplifyCharacters", font.simplifyCharacters},
                   {"fontBordered", font.bordered},
                   {"fontShadowed", font.shadowed},
                   {"fontRichText", font.richText},
                   {"allowMouseDownAfterPopupClose", allowMouseDownAfterPopupClose},
                   {"avoidPaddingRescale", avoidPaddingRescale},
                   {"avoidMarginRescale", avoidMarginRescale},
                   {"catchMouseEventsAlways", catchMouseEventsAlways}};
  for (const auto& entry : fontFlags) {
    if (std::strcmp(name_, entry.name) == 0) {
      text = ElementAttributesBoolName(entry.flag);
      return text;
    }
  }
  if (std::strcmp(name_, "fontPaddingEllipsis") == 0) {
    text << static_cast<short>(font.paddingEllipsis);
    return text;
  }
  if (std::strcmp(name_, "fontOrientation") == 0) {
    text << static_cast<short>(font.orientation);
    return text;
  }
  if (std::strcmp(name_, "fontName") == 0) return font.face;
  if (std::strcmp(name_, "fontSize") == 0) {
    // The size is held in scaled units: a stored 24 at scale 2 reads back as 12.
    text << static_cast<float>(font.size / scale);
    return text;
  }
  // These two are read under other names than the ones that set them, which are "image" and
  // "class".
  if (std::strcmp(name_, "imageName") == 0) return image;
  if (std::strcmp(name_, "className") == 0) return className;
  if (std::strcmp(name_, "elementScale") == 0) {
    text << elementScale;
    return text;
  }
  return text;
}
