// TVOZADEzarerElementListBox: rows, attributes, compiled form, layout (see ElementListBox.h).
#include "elements/ElementListBox.h"
#include "elements/UserState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "core/VOZADEzarer.h"
#include "skin/Configuration.h"

// ---- rows ----

TVOZADEzarerElementListBox::ListBoxItem::ListBoxItem(void* ownerData_) {
  // Reset clears ownerData, so the argument is stored only after it.
  Reset();
  ownerData = ownerData_;
}

TVOZADEzarerElementListBox::ListBoxItem::ListBoxItem(const DString& text_, TDibIG* image_, intptr_t userValue_) {
  Reset();
  text = text_;
  image = image_;
  userValue = userValue_;
}

TVOZADEzarerElementListBox::ListBoxItem::~ListBoxItem() = default;

void TVOZADEzarerElementListBox::ListBoxItem::EnsureLoaded(bool) {}

// Both constructors start from these values, so a default for a new field belongs here. A fresh
// row is visible and enabled, but closed and unticked.
void TVOZADEzarerElementListBox::ListBoxItem::Reset() {
  ownerData = nullptr;
  checked = false;
  image = nullptr;
  spare1 = 0;
  imageRect = TRectIG(0, 0, 0, 0);
  text = "";
  description = "";
  userValue = 0;
  spare2 = -1;
  level = 0;
  height = -1;
  enabled = true;
  visible = true;
  expanded = false;
  treeNode = false;
  showCheck = false;
  hasDescription = false;
  moreItems = false;
  drawContent = true;
  textAlign = 4;
}

// ---- construction ----

namespace {

// Takes the engine's configured scale, or the static SkinScale while the element has no engine, so
// attributes set before an engine is attached can still be scaled.
float ElementListBoxScaleOf(const TVOZADEzarerElement& element) {
  return element.engine ? element.engine->configuration.skinScale : TVOZADEzarerElement::SkinScale();
}

// Sets the kind together with the colour: Create lets the theme replace a row background's colour
// only where the kind is Colour.
void SetColourKind(TVOZADEzarerBackground& background, TColorIG colour) {
  background.kind = TVOZADEzarerBackground::Colour;
  background.colour = colour;
}

// Compares whole names and is case-sensitive. Neither pointer may be null, which is why
// SetAttribute leaves on a null name and turns a null value into empty text first.
bool NameIs(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

}  // namespace

TVOZADEzarerElementListBox::TVOZADEzarerElementListBox() : items(10, 10, true) {
  tag = "listbox";
  SetColourKind(backgrounds[kStateNormal], TColoresIG::F_White);
  borders[kStateNormal].style = TVOZADEzarerBorder::None;
  borders[kStateFocus].style = TVOZADEzarerBorder::None;
  isFocusable = true;
  align = kAuto;
  // The engine arrives later, in Create, so the default click sound comes from the shared
  // configuration.
  onCommandSound = VOZADEzarerRecordsConfiguration().soundClick;

  foregroundItem = TColoresIG::F_Black;
  foregroundItemFocus = foregroundItemHover = foregroundItemPressed = foregroundItemDisabled = TColoresIG::F_White;
  foregroundItemDescription = foregroundItemFocusDescription = foregroundItemHoverDescription =
      foregroundItemDisabledDescription = TColoresIG::F_Gray;
  SetColourKind(backgroundItem, TColoresIG::F_Black);
  SetColourKind(backgroundItemFocus, TColoresIG::F_Black);
  SetColourKind(backgroundItemHover, TColoresIG::F_Brown);
  SetColourKind(backgroundItemPressed, TColoresIG::F_Brown);
  SetColourKind(backgroundItemDisabled, TColoresIG::F_Brown);
  SetColourKind(backgroundItemH, TColoresIG::F_White);
  SetColourKind(backgroundItemFocusH, TColoresIG::F_Black);
  SetColourKind(backgroundItemHoverH, TColoresIG::F_Brown);
  SetColourKind(backgroundItemPressedH, TColoresIG::F_Brown);
  SetColourKind(backgroundItemDisabledH, TColoresIG::F_Brown);
  for (TVOZADEzarerBorder* border : {&borderItem, &borderItemFocus, &borderItemHover, &borderItemPressed,
                                     &borderItemDisabled})
    border->style = TVOZADEzarerBorder::None;
  // Takes the element's font as it stands at construction. A font attribute set on the list later
  // does not reach the descriptions, which have their own fontItemDescription attributes.
  descriptionFont = font;
  scrollBar.autoScroll = true;
  scrollBar.smothScroll = false;
}

TVOZADEzarerElementListBox::~TVOZADEzarerElementListBox() { items.Clear(true); }

// ---- tree ----

TVOZADEzarerElement* TVOZADEzarerElementListBox::FindByUniqueId(int32_t id_) {
  // The scroll bar is a member of the list, so the searches by id, class and tag must each be
  // passed on to it. The list itself is tried first and wins.
  if (uniqueId == id_) return this;
  return scrollBar.FindByUniqueId(id_);
}

TVOZADEzarerElement* TVOZADEzarerElementListBox::FindByClass(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByClass(text)) return self;
  return scrollBar.FindByClass(text);
}

TVOZADEzarerElement* TVOZADEzarerElementListBox::FindByTag(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByTag(text)) return self;
  return scrollBar.FindByTag(text);
}

// Gives up the rows as well as the links to the page, so a detached list has to be filled again
// before it can show anything.
void TVOZADEzarerElementListBox::Detach() {
  scrollBar.Detach();
  items.Clear(true);
  TVOZADEzarerElement::Detach();
}

bool TVOZADEzarerElementListBox::IsAnimating() { return animating || scrollBar.IsAnimating(); }

DString TVOZADEzarerElementListBox::GetAttribute(const char* name_) {
  // A list answers href with empty text and does not ask the base class.
  if (name_ && NameIs(name_, "href")) return DString("");
  return TVOZADEzarerElement::GetAttribute(name_);
}

// ---- attributes ----

void TVOZADEzarerElementListBox::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  const char* text = value ? value : "";
  const float skinScale = ElementListBoxScaleOf(*this);
  // Runs on each call before the name is looked at: at a skin scale of 2, setting any attribute
  // puts listScale at 1.5, and byF then works with 1.5 instead of 2.
  if (skinScale > 1.5f) listScale = 1.5f;
  // A listScale of 0 counts as not set and gives way to the skin scale. Minimum sizes and
  // itemWidth use f, while paddings and margins use the skin scale: with a listScale of 1.5 a
  // minimumItemHeight of "40" is stored as 60.
  const float f = listScale != 0.0f ? listScale : skinScale;
  // Only the exact text "true" switches a flag on; "True", "1" and a missing value switch it off.
  const bool isTrue = NameIs(text, "true");
  const auto scaled = [skinScale](const char* number) { return VOZADEzarerScaleTrunc(AtoiInt32(number), skinScale); };
  const auto byF = [f](const char* number) { return VOZADEzarerScaleTrunc(AtoiInt32(number), f); };
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;

  struct ColourName {
    const char* name;
    TColorIG* colour;
  };
  // A new row colour needs an entry here and also in CopyFrom, Save and Create, which list the
  // same nine colours by hand.
  const ColourName colours[] = {{"foregroundItem", &foregroundItem},
                                {"foregroundItemFocus", &foregroundItemFocus},
                                {"foregroundItemHover", &foregroundItemHover},
                                {"foregroundItemPressed", &foregroundItemPressed},
                                {"foregroundItemDisabled", &foregroundItemDisabled},
                                {"foregroundItemDescription", &foregroundItemDescription},
                                {"foregroundItemFocusDescription", &foregroundItemFocusDescription},
                                {"foregroundItemHoverDescription", &foregroundItemHoverDescription},
                                {"foregroundItemDisabledDescription", &foregroundItemDisabledDescription}};
  struct BackgroundName {
    const char* name;
    TVOZADEzarerBackground* background;
  };
  const BackgroundName backgroundNames[] = {
      {"backgroundItem", &backgroundItem},           {"backgroundItemH", &backgroundItemH},
      {"backgroundItemFocusH", &backgroundItemFocusH}, {"backgroundItemHoverH", &backgroundItemHoverH},
      {"backgroundItemPressedH", &backgroundItemPressedH}, {"backgroundItemDisabledH", &backgroundItemDisabledH},
      {"backgroundItemFocus", &backgroundItemFocus}, {"backgroundItemHover", &backgroundItemHover},
      {"backgroundItemPressed", &backgroundItemPressed}, {"backgroundItemDisabled", &backgroundItemDisabled}};
  struct BorderName {
    const char* name;
    TVOZADEzarerBorder* border;
  };
  const BorderName borderNames[] = {{"borderItem", &borderItem},
                                    {"borderItemFocus", &borderItemFocus},
                                    {"borderItemHover", &borderItemHover},
                                    {"borderItemPressed", &borderItemPressed},
                                    {"borderItemDisabled", &borderItemDisabled}};
  struct BoolName {
    const char* name;
    bool* flag;
  };

  if (NameIs(name_, "listScale")) {
    listScale = static_cast<float>(std::atof(text));
    return;
  }
  // The first match ends the call, so a name handled by one of these tables never reaches the base
  // class.
  for (const ColourName& entry : colours)
    if (NameIs(name_, entry.name)) {
      entry.colour->DecodeFromString(text);
      return;
    }
  for (const BackgroundName& entry : backgroundNames)
    if (NameIs(name_, entry.name)) {
      entry.background->Parse(text, resources);
      return;
    }
  for (const BorderName& entry : borderNames)
    if (NameIs(name_, entry.name)) {
      entry.border->Parse(text);
      return;
    }
  // Has to stand before the search for "scroll" further down, which would otherwise hand this name
  // to the bar.
  if (NameIs(name_, "scrollTrackVisible")) {
    scrollBar.showTrackBar = isTrue;
    return;
  }
  const BoolName firstFlags[] = {{"showDescription", &showDescription},
                                 {"showCheckBox", &showCheckBox},
                                 {"showImage", &showImage},
                                 {"showLabel", &showLabel}};
  for (const BoolName& entry : firstFlags)
    if (NameIs(name_, entry.name)) {
      *entry.flag = isTrue;
      return;
    }
  if (NameIs(name_, "showLabelMultilines")) {
    showLabelMultilines = AtoiInt32(text);
    return;
  }
  // Finds the word anywhere in the name, in lower case only, and passes the original value, which
  // may be null. A new attribute of the list whose name contains "scroll" must therefore be
  // handled above this test.
  if (std::strstr(name_, "scroll")) {
    scrollBar.SetAttribute(name_, value);
    return;
  }
  if (NameIs(name_, "onSelectedIndexChangedCommand")) {
    onSelectedIndexChangedCommand = text;
    return;
  }
  if (NameIs(name_, "onSelectedCheckedUncheckedCommand")) {
    onSelectedCheckedUncheckedCommand = text;
    return;
  }
  if (NameIs(name_, "paddingItem")) {
    const int32_t v = scaled(text);
    // Covers the whole array, so the inner gap at index 4 changes with the four sides. The
    // marginItem attribute below stops at the sides.
    for (int32_t& side : paddingItem.values) side = v;
    return;
  }
  // The place of a name in this array is its index into values: "paddingItemTop" is entry 1 and
  // sets values[1]. The margin names below work the same way, so neither array may be reordered.
  const char* const paddingSides[] = {"paddingItemLeft", "paddingItemTop", "paddingItemRight", "paddingItemBottom",
                                      "paddingItemInner"};
  for (int32_t side = 0; side < 5; side++)
    if (NameIs(name_, paddingSides[side])) {
      paddingItem.values[side] = scaled(text);
      return;
    }
  if (NameIs(name_, "marginItem")) {
    const int32_t v = scaled(text);
    for (int32_t side = 0; side < 4; side++) marginItem.values[side] = v;
    return;
  }
  const char* const marginSides[] = {"marginItemLeft", "marginItemTop", "marginItemRight", "marginItemBottom"};
  for (int32_t side = 0; side < 4; side++)
    if (NameIs(name_, marginSides[side])) {
      marginItem.values[side] = scaled(text);
      return;
    }
  if (NameIs(name_, "raiseCommandOnMouseDown")) {
    raiseCommandOnMouseDown = isTrue;
    return;
  }
  if (NameIs(name_, "minimumItemHeight")) {
    minimumItemHeight = byF(text);
    return;
  }
  if (NameIs(name_, "minimumItemWidth")) {
    minimumItemWidth = byF(text);
    return;
  }
  const BoolName laterFlags[] = {
      {"focusSelectedItemAlways", &focusSelectedItemAlways},
      {"raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey", &raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey},
      {"showHorizontal", &showHorizontal},
      {"showCheckBoxAtRight", &showCheckBoxAtRight}};
  for (const BoolName& entry : laterFlags)
    if (NameIs(name_, entry.name)) {
      *entry.flag = isTrue;
      return;
    }
  if (NameIs(name_, "itemWidth")) {
    itemWidth = byF(text);
    return;
  }
  static const char kDescriptionFont[] = "fontItemDescription";
  if (std::strstr(name_, kDescriptionFont)) {
    // The length without the terminating zero, 19 characters. What follows them is the font
    // property: "fontItemDescriptionSize" passes on "Size", and the bare name passes empty text.
    const size_t prefix = sizeof(kDescriptionFont) - 1;
    descriptionFont.SetProperty(std::strlen(name_) >= prefix ? name_ + prefix : "", text);
    return;
  }
  TVOZADEzarerElement::SetAttribute(name_, value);
}

// ---- copy ----

void TVOZADEzarerElementListBox::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElement::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementListBox*>(source);
  // The cast gives null for a null source or an element of another type, and then only the base
  // part has been copied. Neither the rows nor selectedIndex are among the fields below, so the
  // copy keeps its own.
  if (!other || other == this) return;
  foregroundItem = other->foregroundItem;
  foregroundItemFocus = other->foregroundItemFocus;
  foregroundItemHover = other->foregroundItemHover;
  foregroundItemPressed = other->foregroundItemPressed;
  foregroundItemDisabled = other->foregroundItemDisabled;
  foregroundItemDescription = other->foregroundItemDescription;
  foregroundItemFocusDescription = other->foregroundItemFocusDescription;
  foregroundItemHoverDescription = other->foregroundItemHoverDescription;
  foregroundItemDisabledDescription = other->foregroundItemDisabledDescription;
  backgroundItem = other->backgroundItem;
  backgroundItemFocus = other->backgroundItemFocus;
  backgroundItemHover = other->backgroundItemHover;
  backgroundItemPressed = other->backgroundItemPressed;
  backgroundItemDisabled = other->backgroundItemDisabled;
  borderItem = other->borderItem;
  borderItemFocus = other->borderItemFocus;
  borderItemHover = other->borderItemHover;
  borderItemPressed = other->borderItemPressed;
  borderItemDisabled = other->borderItemDisabled;
  for (int32_t i = 0; i < 5; i++) {
    paddingItem.values[i] = other->paddingItem.values[i];
    paddingItem.rawValues[i] = other->paddingItem.rawValues[i];
    paddingItem.units[i] = other->paddingItem.units[i];
    marginItem.values[i] = other->marginItem.values[i];
    marginItem.rawValues[i] = other->marginItem.rawValues[i];
    marginItem.units[i] = other->marginItem.units[i];
  }
  minimumItemHeight = other->minimumItemHeight;
  minimumItemWidth = other->minimumItemWidth;
  scrollBarCaptured = other->scrollBarCaptured;
  showDescription = other->showDescription;
  showLabelMultilines = other->showLabelMultilines;
  showImage = other->showImage;
  showLabel = other->showLabel;
  showCheckBox = other->showCheckBox;
  showHorizontal = other->showHorizontal;
  onSelectedIndexChangedCommand = other->onSelectedIndexChangedCommand;
  onSelectedCheckedUncheckedCommand = other->onSelectedCheckedUncheckedCommand;
  checkBoxBitmap = other->checkBoxBitmap;
  checkBitmap = other->checkBitmap;
  customDraw = other->customDraw;
  raiseCommandOnMouseDown = other->raiseCommandOnMouseDown;
  focusSelectedItemAlways = other->focusSelectedItemAlways;
  raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey = other->raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey;
  itemPaintCallback = other->itemPaintCallback;
  callbackData = other->callbackData;
  listScale = other->listScale;
  wholeRows = other->wholeRows;
  scrollBar.CopyFrom(&other->scrollBar);
}

// ---- compiled form ----

void TVOZADEzarerElementListBox::Save(TFicheroUMB& stream) {
  // The fields are written without names or lengths, so Create has to read them in the same order
  // and with the same types. A field added, moved or retyped here must change there as well, and
  // streams saved earlier no longer fit.
  TVOZADEzarerElement::Save(stream);
  stream << static_cast<int>(selectedIndex) << customDraw << showDescription << showCheckBox << showImage << showLabel;
  stream << static_cast<int>(showLabelMultilines) << showHorizontal << showCheckBoxAtRight;
  stream << static_cast<int>(itemWidth);
  for (const TColorIG* c : {&foregroundItem, &foregroundItemFocus, &foregroundItemHover, &foregroundItemPressed,
                            &foregroundItemDisabled})
    stream << static_cast<unsigned int>(c->value);
  for (const TVOZADEzarerBackground* b :
       {&backgroundItem, &backgroundItemFocus, &backgroundItemHover, &backgroundItemPressed, &backgroundItemDisabled,
        &backgroundItemH, &backgroundItemFocusH, &backgroundItemHoverH, &backgroundItemPressedH,
        &backgroundItemDisabledH})
    b->Write(stream);
  for (const TVOZADEzarerBorder* b : {&borderItem, &borderItemFocus, &borderItemHover, &borderItemPressed,
                                      &borderItemDisabled})
    b->Write(stream);
  for (const TColorIG* c : {&foregroundItemDescription, &foregroundItemFocusDescription,
                            &foregroundItemHoverDescription, &foregroundItemDisabledDescription})
    stream << static_cast<unsigned int>(c->value);
  stream << onSelectedIndexChangedCommand << onSelectedCheckedUncheckedCommand;
  stream << scrollBar.showTrackBar << static_cast<unsigned int>(scrollBar.timerInterval) << scrollBar.smothScroll;
  stream << static_cast<int>(scrollBar.lineStep) << static_cast<int>(scrollBar.autoScrollPixelsPerSecond);
  stream << static_cast<int>(scrollBar.iscrollShadowMode) << scrollBar.autoScroll << scrollBar.scrollShowFloating;
  scrollBar.margin.Write(stream);
  stream << raiseCommandOnMouseDown;
  stream << static_cast<char>(scrollBar.scrollmode);
  paddingItem.Write(stream);
  marginItem.Write(stream);
  stream << static_cast<int>(minimumItemHeight) << static_cast<int>(minimumItemWidth);
  stream << focusSelectedItemAlways << raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey;
  stream << listScale;
  descriptionFont.Save(stream);
}

void TVOZADEzarerElementListBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // Has to come first: the scale and the resource manager below are taken from the engine and page
  // fields.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  const float scale = ElementListBoxScaleOf(*this);
  TVOZADEzarerResourceManager* resources = page ? &page->resourceManager : nullptr;
  // The stream is read in the order of this array, which must stay the order in which Save writes
  // the backgrounds. The image and theme loops below reuse it but do not depend on the order.
  TVOZADEzarerBackground* rowBackgrounds[] = {
      &backgroundItem,  &backgroundItemFocus,  &backgroundItemHover,  &backgroundItemPressed,  &backgroundItemDisabled,
      &backgroundItemH, &backgroundItemFocusH, &backgroundItemHoverH, &backgroundItemPressedH, &backgroundItemDisabledH};
  if (stream) {
    TFicheroUMB& in = *stream;
    // Save casts its values to int and unsigned int, so they are read into variables of those
    // types before they go to fields of other types.
    int number = 0;
    unsigned int colour = 0;
    in >> number;
    selectedIndex = number;
    in >> customDraw >> showDescription >> showCheckBox >> showImage >> showLabel;
    in >> number;
    showLabelMultilines = number;
    in >> showHorizontal >> showCheckBoxAtRight;
    in >> number;
    // Sizes are scaled to the present skin while loading: at a scale of 1.5 a stored 40 becomes
    // 60.
    itemWidth = VOZADEzarerScaleTrunc(number, scale);
    for (TColorIG* c : {&foregroundItem, &foregroundItemFocus, &foregroundItemHover, &foregroundItemPressed,
                        &foregroundItemDisabled}) {
      in >> colour;
      *c = TColorIG(static_cast<uint32_t>(colour));
    }
    for (TVOZADEzarerBackground* b : rowBackgrounds) b->Read(in);
    for (TVOZADEzarerBorder* b : {&borderItem, &borderItemFocus, &borderItemHover, &borderItemPressed,
                                  &borderItemDisabled})
      b->Read(in);
    for (TColorIG* c : {&foregroundItemDescription, &foregroundItemFocusDescription, &foregroundItemHoverDescription,
                        &foregroundItemDisabledDescription}) {
      in >> colour;
      *c = TColorIG(static_cast<uint32_t>(colour));
    }
    in >> onSelectedIndexChangedCommand >> onSelectedCheckedUncheckedCommand;
    in >> scrollBar.showTrackBar >> colour;
    // The variable colour serves here only as an unsigned int to read into; it holds the interval,
    // not a colour.
    scrollBar.timerInterval = colour;
    in >> scrollBar.smothScroll >> number;
    scrollBar.lineStep = number;
    in >> number;
    scrollBar.autoScrollPixelsPerSecond = number;
    in >> number;
    scrollBar.iscrollShadowMode = number;
    in >> scrollBar.autoScroll >> scrollBar.scrollShowFloating;
    scrollBar.margin.Read(in);
    in >> raiseCommandOnMouseDown;
    char mode = 0;
    in >> mode;
    // The detour through signed char keeps a negative mode negative where plain char is unsigned;
    // -1 would otherwise arrive as 255.
    scrollBar.scrollmode = static_cast<signed char>(mode);
    paddingItem.Read(in);
    marginItem.Read(in);
    in >> number;
    minimumItemHeight = VOZADEzarerScaleTrunc(number, scale);
    in >> number;
    minimumItemWidth = VOZADEzarerScaleTrunc(number, scale);
    in >> focusSelectedItemAlways >> raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey;
    in >> listScale;
    descriptionFont.Load(in);
    // The description font follows the font scale of the screen, not the skin scale used for the
    // row sizes. Without an engine the size stays as it was stored.
    const float fontScale = engine ? engine->configuration.GetFontScreenScale() : 1.0f;
    descriptionFont.size = VOZADEzarerScaleTrunc(descriptionFont.size, fontScale);
    // A background that names an image gets its bitmap here, through the page's resource manager.
    // Without a page there is no manager, and the bitmaps are not looked up.
    if (resources)
      for (TVOZADEzarerBackground* b : rowBackgrounds)
        if (!b->imageName.IsEmpty()) b->bitmap = resources->GetBitmap(b->imageName.c_str());
  }

  // The bar gets neither node nor stream, because its saved settings are part of the list's own
  // record and have been read above.
  scrollBar.Create(engine, page, this, nullptr, nullptr);

  if (resources) {
    const TVOZADEzarerConfiguration& settings = engine ? engine->configuration : VOZADEzarerRecordsConfiguration();
    // A picture name from the configuration wins; an empty one falls back to the fixed name.
    const auto load = [resources](const DString& wanted, const char* fallback) -> TDibIG* {
      return resources->GetBitmap(wanted.IsEmpty() ? fallback : wanted.c_str());
    };
    // Each picture is fetched only while its pointer is null, so one that is already set, for
    // instance by CopyFrom, stays in use.
    if (!checkBoxBitmap) checkBoxBitmap = load(settings.commonCheckBox, "commonCheckBox");
    if (!checkBitmap) checkBitmap = load(settings.commonCheck, "commonCheck");
    if (!moreItemsBitmap) moreItemsBitmap = load(settings.commonMoreItems, "commonMoreItems");
    if (!moreItemsInverseBitmap) moreItemsInverseBitmap = load(settings.commonMoreItemsInverse, "commonMoreItemsInverse");
    if (!expanderBitmap) expanderBitmap = resources->GetBitmap("tree_Expander_od");
  }
  if (checkBoxBitmap) checkBoxWidth = VOZADEzarerScaleTrunc(checkBoxBitmap->GetWidth(), scale);

  // The theme recolours the rows as it recolours the element's own colours.
  if (engine && page && !engine->fixedScale) {
    const TVOZADEzarerTheme& theme = engine->configuration.theme;
    const char* pageName = page->lowerName.c_str();
    for (TColorIG* c : {&foregroundItem, &foregroundItemFocus, &foregroundItemHover, &foregroundItemPressed,
                        &foregroundItemDisabled, &foregroundItemDescription, &foregroundItemFocusDescription,
                        &foregroundItemHoverDescription, &foregroundItemDisabledDescription})
      theme.ReplaceColor(pageName, *c);
    // Only plain colour backgrounds are recoloured; text colours and borders are passed to the
    // theme without such a test.
    for (TVOZADEzarerBackground* b : rowBackgrounds)
      if (b->kind == TVOZADEzarerBackground::Colour) theme.ReplaceColor(pageName, b->colour);
    for (TVOZADEzarerBorder* b : {&borderItem, &borderItemFocus, &borderItemHover, &borderItemPressed,
                                  &borderItemDisabled})
      theme.ReplaceColor(pageName, b->colour);
  }
}

// ---- layout ----

bool TVOZADEzarerElementListBox::IsGridMode() const { return static_cast<float>(minimumItemWidth) * listScale > 0.0f; }

// Counts the cells that fit side by side, each one the scaled minimum width plus the inner gap.
// With a minimumItemWidth of 100, a listScale of 1.5 and a gap of 10, a step is 160, and 500
// pixels hold floor(3.125) = 3 columns. The result lies between 1 and 100000, so callers may
// divide by it.
int32_t TVOZADEzarerElementListBox::ColumnsFor(int32_t available) const {
  if (!IsGridMode()) return 1;
  TVOZADEzarerPadding& own = const_cast<TVOZADEzarerPadding&>(padding);
  const float step = static_cast<float>(minimumItemWidth) * listScale + static_cast<float>(own.GetInner());
  // A negative gap could bring the step down to zero even in grid mode, and the division below
  // must not see that. Written as a negated comparison, the test catches a NaN too.
  if (!(step > 0.0f)) return 1;
  const float columns = std::floor(static_cast<float>(available) / step);
  if (!(columns >= 1.0f)) return 1;
  // The cap comes before the cast, since converting a float beyond the range of int32_t is
  // undefined.
  return columns > 100000.0f ? 100000 : static_cast<int32_t>(columns);
}

int32_t TVOZADEzarerElementListBox::Columns(bool withBar) {
  if (!IsGridMode()) return 1;
  const TVOZADEzarerBorder& border = borders[kStateNormal];
  const int32_t content =
      width - padding.GetLeft() - padding.GetRight() - border.GetLeftWidth() - border.GetRightWidth();
  // Goes by the bar's visibility as it stands now. When SetBounds calls this, that is still the
  // outcome of an earlier layout, because it decides visible again only afterwards.
  const int32_t bar = withBar && scrollBar.visible ? scrollBar.width : 0;
  return ColumnsFor(content - bar);
}

// Works in a fixed order: the row height, the bar's box, the content height, then the bar's
// visibility and the kept scroll place. The number of columns needs the bar's width, and the kept
// place needs the new row, content and view heights, so the steps cannot be swapped.
void TVOZADEzarerElementListBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
  const TVOZADEzarerBorder& border = borders[kStateNormal];
  const int32_t borderTop = border.GetTopWidth(), borderBottom = border.GetBottomWidth();
  const int32_t paddingTop = padding.GetTop(), paddingBottom = padding.GetBottom();
  // A horizontal list has no bar, and its items take the inner height times listScale, though not
  // less than minimumHeight. The scroll range below is not computed for it.
  if (showHorizontal) {
    scrollBar.visible = false;
    itemHeight = std::max(minimumHeight, VOZADEzarerScaleTrunc(height - paddingTop - paddingBottom - borderTop -
                                                                   borderBottom,
                                                               listScale));
    return;
  }
  // Without an engine no text can be measured and h stays 0; the row height then comes from the
  // margins, the paddings and minimumItemHeight alone.
  int32_t h = 0;
  if (engine) {
    TVOZADEzarerTextSize size;
    engine->MeasureText(size, font, DString("A"), 100, 0);
    h = size.height;
  }
  // Summed in 64 bits so that large margins or paddings cannot overflow. With a text height of 20,
  // descriptions shown, no margins and paddings of 4 above and below, the base is 2 * 20 + 8 + 2 =
  // 50, and a listScale of 1.5 makes it 75. A minimumItemHeight of 60 would give 90 and win.
  const int64_t base = int64_t{showDescription ? 2 : 1} * h + marginItem.GetBottom() + marginItem.GetTop() +
                       paddingItem.GetBottom() + paddingItem.GetTop() + 2;
  itemHeight = std::max(VOZADEzarerScaleTrunc(static_cast<double>(base), listScale),
                        VOZADEzarerScaleTrunc(minimumItemHeight, listScale));
  // Shortens the list so that no row is cut off at the bottom. With a height of 210, a frame of 10
  // and a row step of 60, the view of 200 holds 3 rows and the height becomes 10 + 180 = 190. A
  // view no taller than one row is left alone, or the list could shrink to its frame. The base
  // SetBounds is called so that this layout does not start again; the code below sees the reduced
  // height.
  if (wholeRows && !IsGridMode()) {
    const int32_t row = itemHeight + padding.GetInner();
    const int32_t frame = paddingTop + paddingBottom + borderTop + borderBottom;
    const int32_t view = height - frame;
    if (row > 0 && view > row && view % row != 0)
      TVOZADEzarerElement::SetBounds(left_, top_, width_, frame + view / row * row);
  }

  const TVOZADEzarerMargin& bar = scrollBar.margin;
  const int32_t barWidth = scrollBar.minimumWidth;
  // Placed in the list's own coordinates, against the right border and between the top and bottom
  // paddings.
  scrollBar.SetBounds(width - bar.GetRight() - barWidth - border.GetRightWidth(), borderTop + paddingTop + bar.GetTop(),
                      barWidth,
                      height - bar.GetBottom() - paddingBottom - paddingTop - bar.GetTop() - borderTop - borderBottom);

  int64_t rows = GetVisibleItemCount();
  if (IsGridMode()) {
    const int64_t columns = Columns(true);
    // Rounds up so that a partly filled last line counts: 7 items in 3 columns give (7 + 2) / 3 =
    // 3 lines.
    rows = (rows + columns - 1) / columns;
  }
  // Each line counts with its gap, the last one too. The product is formed in 64 bits and then
  // capped, because contentHeight is filled as a 32-bit value.
  const int64_t content = rows * (int64_t{itemHeight} + padding.GetInner());
  scrollBar.contentHeight = static_cast<int32_t>(std::min<int64_t>(content, INT32_MAX));
  scrollBar.viewHeight = height - paddingBottom - paddingTop - borderTop - borderBottom;
  // With smothScroll off, one scroll step is exactly one row and its gap; with it on, the lineStep
  // already set is kept.
  if (!scrollBar.smothScroll) scrollBar.lineStep = padding.GetInner() + itemHeight;
  scrollBar.visible = scrollBar.contentHeight > 0 && scrollBar.contentHeight - scrollBar.viewHeight > 0;
  // A place a rebuild gave back follows the rows to their new height and the new view.
  if (scrollBar.AtKeptPlace() && KeptPlaceRowsStand()) ScrollToKeptPlace();
}

// Gives the height that would show the visible rows in full at the width forWidth. It uses the
// itemHeight left by the last SetBounds, so a change of font or padding shows here only after the
// next layout.
int32_t TVOZADEzarerElementListBox::GetPreferredHeight(int32_t forWidth) {
  const TVOZADEzarerBorder& border = borders[kStateNormal];
  const int64_t frame = int64_t{border.GetTopWidth()} + border.GetBottomWidth() + padding.GetTop() + padding.GetBottom();
  int64_t content;
  if (showHorizontal) {
    content = frame + itemHeight;
  } else {
    int64_t rows = GetVisibleItemCount();
    if (IsGridMode()) {
      const int64_t columns = ColumnsFor(forWidth - padding.GetRight() - padding.GetLeft());
      rows = (rows + columns - 1) / columns;
    }
    content = frame + rows * (int64_t{itemHeight} + padding.GetInner());
  }
  // The maximum is applied first and the minimum last, so the minimum wins where they conflict: a
  // content of 500 with a maximum of 300 and a minimum of 400 gives 400.
  const int32_t capped = static_cast<int32_t>(std::min<int64_t>(content, maximumHeight));
  return minimumHeight >= capped ? minimumHeight : capped;
}

// ---- row counting ----

int32_t TVOZADEzarerElementListBox::GetVisibleItemCount() {
  int32_t count = 0;
  for (int32_t i = 0; i < items.Count(); i++)
    if (items.At(i)->visible) count++;
  return count;
}

// Turns an index into items into a position among the visible rows, or -1 for an index out of
// range or a hidden row. With only row 1 hidden, item 3 stands at position 2. Scroll offsets must
// be computed from this position, since hidden rows take no height.
int32_t TVOZADEzarerElementListBox::GetVisibleItemIndex(int32_t index) {
  if (index < 0 || index >= items.Count() || !items.At(index)->visible) return -1;
  int32_t position = 0;
  for (int32_t i = 0; i < index; i++)
    if (items.At(i)->visible) position++;
  return position;
}

// ---- kept through a rebuild of the page ----
//
// numbers: the chosen row, the row count, then each row's tick (1) and open (2) marks. scroll:
// the rows scrolled past (the first shown, in rows of the list as it flows, and the part of a
// row beyond it, in thousandths), and whether the chosen row stood whole in view. texts: the
// chosen row's text. rows: every row's text.

namespace {

// The height of one step of rows: a row and the gap to the next.
int32_t ListBoxUserStateStep(TVOZADEzarerElementListBox& list) {
  return list.GetItemHeight() + list.padding.GetInner();
}

// Whether the row at index stands whole in the list's view at the present offset.
bool ListBoxUserStateRowInView(TVOZADEzarerElementListBox& list, int32_t index) {
  const int32_t step = ListBoxUserStateStep(list);
  const int32_t position = list.GetVisibleItemIndex(index);
  if (step <= 0 || position < 0 || list.scrollBar.viewHeight <= 0) return false;
  // Columns are counted only once the list has a width; until then the rows are taken as a single
  // column.
  const int32_t columns = list.IsGridMode() && list.width > 0 ? list.Columns(true) : 1;
  const double top = static_cast<double>(position / columns) * step - static_cast<double>(list.scrollBar.scrollOffset);
  // Half a pixel of tolerance at both ends keeps rounding in the fractional offset from turning a
  // row that fits exactly into a hidden one.
  return top >= -0.5 && top + list.GetItemHeight() <= static_cast<double>(list.scrollBar.viewHeight) + 0.5;
}

// The offset that shows row first (in rows of the list as it flows) and part thousandths of
// the next one at the top; the present offset while the rows have no height yet.
float ListBoxUserStateOffset(TVOZADEzarerElementListBox& list, int32_t first, int32_t part) {
  const int32_t step = ListBoxUserStateStep(list);
  const int32_t columns = list.IsGridMode() && list.width > 0 ? list.Columns(true) : 1;
  if (step <= 0 || columns <= 0) return list.scrollBar.scrollOffset;
  // With 3 columns and a step of 40, a first of 6 and a part of 250 give 2 * 40 + 10 = 90. The
  // integer division moves an item in the middle of a line to the start of that line, which
  // matters when the number of columns has changed since saving.
  return static_cast<float>(static_cast<double>(first / columns) * step + static_cast<double>(part) * step / 1000.0);
}

}  // namespace

bool TVOZADEzarerElementListBox::SaveUserState(TVOZADEzarerUserState& state) {
  state.numbers = {selectedIndex, items.Count()};
  for (int32_t i = 0; i < items.Count(); i++) {
    const ListBoxItem* row = items.At(i);
    // The marks of row i land at index 2 + i, where RestoreUserState looks for them. A row that is
    // both ticked and open stores 3.
    state.numbers.push_back((row->checked ? 1 : 0) | (row->expanded ? 2 : 0));
    state.rows.push_back(row->text);
  }
  // One text is stored even when no row is chosen; it is empty then.
  state.texts = {items.IsValid(selectedIndex) ? items.At(selectedIndex)->text : DString()};
  if (scrollBar.AtKeptPlace() && KeptPlaceRowsStand()) {
    // Not scrolled nor filled again since a rebuild put it there: the place it was given, not
    // the one this size could scroll to.
    state.scroll = scrollBar.keptPlace;
    return true;
  }
  const int32_t step = ListBoxUserStateStep(*this);
  const int32_t columns = IsGridMode() && width > 0 ? Columns(true) : 1;
  // Both stay 0 for a list that is not scrolled or whose rows have no height yet, and this leads
  // back to the top.
  int32_t first = 0, part = 0;
  if (step > 0 && scrollBar.scrollOffset > 0.0f) {
    // The reverse of ListBoxUserStateOffset: an offset of 90 with a step of 40 is 2.25 lines,
    // which in 3 columns gives a first of 6 and a part of 250. Storing lines instead of pixels
    // lets the place survive a change of row height.
    const double rows = static_cast<double>(scrollBar.scrollOffset) / step;
    first = static_cast<int32_t>(rows) * columns;
    part = static_cast<int32_t>((rows - static_cast<int32_t>(rows)) * 1000.0);
  }
  state.scroll = {first, part, items.IsValid(selectedIndex) && ListBoxUserStateRowInView(*this, selectedIndex) ? 1 : 0};
  return true;
}

// Compares the number, order and texts of the rows with those noted when the place was kept.
// Ticking or opening a row leaves the place valid; adding, removing or rewording one ends it.
bool TVOZADEzarerElementListBox::KeptPlaceRowsStand() const {
  if (keptPlaceRows.size() != static_cast<size_t>(items.Count())) return false;
  for (int32_t i = 0; i < items.Count(); i++)
    if (!(items.At(i)->text == keptPlaceRows[static_cast<size_t>(i)])) return false;
  return true;
}

// Relies on the row, content and view heights of the present layout, so SetBounds calls it as its
// last step and RestoreUserState only when laidOut is set.
void TVOZADEzarerElementListBox::ScrollToKeptPlace() {
  const std::vector<int32_t>& place = scrollBar.keptPlace;
  if (place.empty()) return;
  scrollBar.scrollOffset = ListBoxUserStateOffset(*this, place[0], place.size() > 1 ? place[1] : 0);
  // Clamped before the test below, because whether the chosen row is in view is judged by
  // scrollOffset.
  scrollBar.ClampOffset();
  // A chosen row the user saw stays in sight where the rows are taller or the view shorter;
  // so does the row the keys are on (the list holds the focus), wherever it was.
  const bool keysOnIt = page && page->GetOutermostPage()->focusedElement == this;
  if (((place.size() > 2 && place[2] != 0) || keysOnIt) && items.IsValid(selectedIndex) &&
      !ListBoxUserStateRowInView(*this, selectedIndex)) {
    EnsureItemVisible(selectedIndex);
    scrollBar.ClampOffset();
  }
  // Noted after the last clamp, so that it holds the offset really reached, which may differ from
  // the one asked for.
  scrollBar.keptPlaceOffset = scrollBar.scrollOffset;
}

// Serves two passes. Without laidOut it brings back the ticks, the open marks and the chosen row;
// with laidOut it deals only with the scrolled place, which needs real row heights. A false result
// means that the list is still empty although rows were saved, and that nothing has been changed.
bool TVOZADEzarerElementListBox::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  const int32_t count = state.Number(1);
  if (count > 0 && items.Count() == 0) return false;  // its page has not filled it yet
  // The scrolled position, in rows: the same first row at the top at any row height.
  scrollBar.scrollOffset = ListBoxUserStateOffset(*this, state.Scroll(0), state.Scroll(1));
  if (laidOut) {
    scrollBar.KeepPlace(state.scroll, state.scale);
    // Notes the texts the place belongs to before scrolling. Later layouts compare the rows with
    // them, so a list filled with other rows is not pulled back to an old place.
    keptPlaceRows.clear();
    for (int32_t i = 0; i < items.Count(); i++) keptPlaceRows.push_back(items.At(i)->text);
    ScrollToKeptPlace();
    return true;
  }
  // The test of the size also keeps the loop below inside state.rows when the saved numbers and
  // texts disagree.
  bool sameRows = count == items.Count() && static_cast<int32_t>(state.rows.size()) == count;
  for (int32_t i = 0; sameRows && i < count; i++) sameRows = items.At(i)->text == state.rows[static_cast<size_t>(i)];
  // As many rows as before: the same rows, maybe in other words (another language).
  if (count == items.Count()) {
    for (int32_t i = 0; i < count; i++) {
      const int32_t marks = state.Number(static_cast<size_t>(2 + i));
      items.At(i)->checked = (marks & 1) != 0;
      items.At(i)->expanded = (marks & 2) != 0;
    }
  } else {
    // Rows come or gone: a tick goes with its row's text where that text names one row only.
    for (int32_t i = 0; i < items.Count(); i++) {
      // The variable found holds the last match and is used only when it is the sole one. With
      // saved rows A, B and B, a present row A takes over its old tick, while a row B keeps what
      // the page gave it.
      int32_t found = -1, matches = 0;
      for (size_t k = 0; k < state.rows.size(); k++)
        if (state.rows[k] == items.At(i)->text) {
          found = static_cast<int32_t>(k);
          matches++;
        }
      if (matches == 1) items.At(i)->checked = (state.Number(static_cast<size_t>(2 + found)) & 1) != 0;
    }
  }
  // The chosen row: the same row where it still stands there, else the row of its text, else
  // the same place when the rows are only worded otherwise.
  const int32_t chosen = state.Number(0, -1);
  const DString chosenText = state.Text(0);
  int32_t index = -1;
  if (chosen >= 0) {
    if (items.IsValid(chosen) && (sameRows || items.At(chosen)->text == chosenText)) index = chosen;
    // Runs only while no index has been found, and the first row with the text wins: if row 4 was
    // chosen and its text now stands at row 2, row 2 becomes the chosen one.
    for (int32_t i = 0; index < 0 && i < items.Count(); i++)
      if (items.At(i)->text == chosenText) index = i;
    if (index < 0 && count == items.Count() && items.IsValid(chosen)) index = chosen;
  }
  // A saved state with no choice clears the selection. A chosen row that cannot be found leaves
  // the present selection alone. The field is set directly, so onSelectedIndexChangedCommand is
  // not raised from here.
  if (chosen < 0 || index >= 0) selectedIndex = index;
  Invalidate();
  return true;
}
