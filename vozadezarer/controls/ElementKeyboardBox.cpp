// TVOZADEzarerElementKeyboardBox: see ElementKeyboardBox.h.
#include "controls/ElementKeyboardBox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CodePages.h"
#include "core/Command.h"
#include "skin/Configuration.h"
#include "controls/ElementLabel.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "core/VOZADEzarer.h"
#include "TextHelpers.h"

namespace {

// The UTF-16 units of a UTF-8 text.
std::u16string ToUtf16(const DString& text) {
  // The first call only measures and the second converts. The buffer has one unit to spare for the
  // terminator, and a negative count gives an empty text.
  const int32_t n = Utf8ToWide(text.c_str(), -1, nullptr, 0);
  std::u16string units(static_cast<size_t>(std::max(n, 0)) + 1, u'\0');
  Utf8ToWide(text.c_str(), -1, &units[0], static_cast<int>(units.size()));
  units.resize(static_cast<size_t>(std::max(n, 0)));
  return units;
}

// A UTF-8 text of UTF-16 units.
DString ToUtf8(const std::u16string& units) {
  if (units.empty()) return DString();
  // The same two steps as ToUtf16, but with an explicit length, since the units are not taken as
  // zero-terminated. The result ends at the first zero byte, if there is one.
  const int32_t n = WideToUtf8(units.data(), static_cast<int>(units.size()), nullptr, 0);
  std::string bytes(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  WideToUtf8(units.data(), static_cast<int>(units.size()), &bytes[0], static_cast<int>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  return DString(bytes.c_str());
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The typewriter letter views are built as rows.
bool IsTypewriterView(const DString& view) { return Contains(view, "QWERTY") || Contains(view, "AZERTY"); }

}  // namespace

// ---- life ----

TVOZADEzarerElementKeyboardBox::TVOZADEzarerElementKeyboardBox() {
  tag = "keyboardbox";
  isFocusable = true;
  layoutColumns = 9;
  layoutRows = 3;
}

TVOZADEzarerElementKeyboardBox::~TVOZADEzarerElementKeyboardBox() = default;

char16_t TVOZADEzarerElementKeyboardBox::ToUpperChar(char16_t c) {
  // Half of a surrogate pair has no case of its own. An upper-case form that does not fit in 16
  // bits is dropped in favour of the original character.
  if (IsSurrogate(c)) return c;
  const uint32_t upper = ToUpperUnicode(c);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

bool TVOZADEzarerElementKeyboardBox::IsAllowed(const DString& allowed, intptr_t code) {
  // Only a text that is exactly "*" allows everything; inside a longer text the asterisk is an
  // ordinary character here.
  if (allowed == "*") return true;
  if (code <= 0 || code > 0xFFFF) return false;
  const std::u16string units = ToUtf16(allowed);
  const char16_t c = static_cast<char16_t>(code);
  // Case is relaxed one way only: "ABC" allows both 'A' and 'a', while "abc" allows 'a' but not
  // 'A'.
  return units.find(c) != std::u16string::npos || units.find(ToUpperChar(c)) != std::u16string::npos;
}

void TVOZADEzarerElementKeyboardBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node,
                                            TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  // The order of these three fields must match the end of Save.
  if (stream) *stream >> showBackKey >> view >> showCapitalLettersAsDefault;
  if (!engine) return;
  const TVOZADEzarerConfiguration& settings = engine->configuration;
  if (settings.screenWidth == 240 && settings.screenHeight == 240 && Contains(settings.skinName, "lumeth")) {
    minimumHeight = 80;
    maximumHeight = 80;
  }
  // With a fixed scale Create ends here, so no views are split and no keys are built. That is one
  // reason why other methods test keysBox and the single keys before they use them.
  if (engine->fixedScale) return;

  SetViews(engine->keyboardLayouts);

  // The key template: the keyboard's look, the padding of a key and a repeat on the timer.
  const float scale = settings.skinScale;
  // The looks are copied before the keyboard's own normal border and background are removed below;
  // in the other order the keys would lose theirs too.
  for (int32_t i = 0; i < kStateCount; i++) {
    keyTemplate.borders[i] = borders[i];
    keyTemplate.backgrounds[i] = backgrounds[i];
    keyTemplate.foregrounds[i] = foregrounds[i];
  }
  keyTemplate.font.size = font.size;
  keyTemplate.font.bold = font.bold;
  keyTemplate.font.italic = font.italic;
  keyTemplate.font.bordered = font.bordered;
  keyTemplate.font.shadowed = font.shadowed;
  for (int32_t i = 0; i < 5; i++) {
    keyTemplate.padding.values[i] = padding.values[i];
    keyTemplate.padding.rawValues[i] = padding.rawValues[i];
    keyTemplate.padding.units[i] = padding.units[i];
  }
  keyTemplate.isFocusable = isFocusable;
  // Replaces the values just copied and moves the vertical padding with the scale: 1.0 gives 2
  // above and 0 below, 1.5 gives 0 above and 2 below, and exactly 1.4 gives 2 on both sides.
  keyTemplate.padding.values[TVOZADEzarerPadding::Top] = scale > 1.4f ? 0 : 2;
  keyTemplate.padding.values[TVOZADEzarerPadding::Right] = 1;
  keyTemplate.padding.values[TVOZADEzarerPadding::Bottom] = scale < 1.4f ? 0 : 2;
  // The 10 is also the first stage of the repeat in OnCommand, which compares against this very
  // value, and the "unkey" command set below brings a key back to it. Change them together.
  keyTemplate.timerInterval = 10;
  keyTemplate.raiseMultipleCommandsWhenPressed = true;
  keyTemplate.onMultipleCommandEnd = "unkey";
  // A keyboard reads the same in every language: each key shows the character it types
  // ("(" stays "(", the left key's "<" points left) and the rows keep their order.
  keyTemplate.font.leftToRight = true;
  borders[kStateNormal].style = TVOZADEzarerBorder::None;
  borders[kStateNormal].width = 0;
  backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
  // The template gets the engine and the page but no parent: it is the source for CopyFrom in
  // AddBottomKey and ShowView, so whatever all keys should share must be set before this point.
  keyTemplate.Create(engine, page, nullptr, nullptr, nullptr);

  keysBox = new TVOZADEzarerElementBox();
  // The character keys take the flexible share of the height, while SetBounds gives the bottom row
  // a minimum height of about one key row.
  keysBox->flex = 1;
  keysBox->padding.values[TVOZADEzarerPadding::Inner] = 1;
  keysBox->layout = TVOZADEzarerBoxLayout::Table;
  keysBox->isFocusable = isFocusable;
  keysBox->keepsLeftToRight = true;
  bottomRow = new TVOZADEzarerElementBox();
  bottomRow->keepsLeftToRight = true;
  bottomRow->layout = TVOZADEzarerBoxLayout::Horizontal;
  bottomRow->padding.values[TVOZADEzarerPadding::Inner] = 1;
  bottomRow->margin.top = 1;
  AddChild(keysBox, nullptr, nullptr);
  AddChild(bottomRow, nullptr, nullptr);

  // The label is a starting value; ShowView replaces it with a hint of the view that comes next.
  viewKey = AddBottomKey("123", "changeview");
  // Eight less than the keyboard's font but at least 14: a size of 24 gives 16 and a size of 20
  // gives 14. NaturalKeyFontSize repeats this rule for the font fitting, so both must change
  // together.
  viewKey->font.size = std::max(font.size - 8, 14);
  viewKey->minimumWidth = static_cast<int32_t>(35 * scale);
  viewKey->raiseMultipleCommandsWhenPressed = false;

  // 46 is the character code of the dot, in the same "key" plus decimal code form that ShowView
  // gives the character keys.
  dotKey = AddBottomKey(".", "key46");
  dotKey->flex = 1;
  dotKey->minimumWidth = static_cast<int32_t>(35 * scale);
  dotKey->raiseMultipleCommandsWhenPressed = false;

  spaceKey = AddBottomKey("_", "space");
  spaceKey->flex = 1;
  ReloadBackgrounds(*spaceKey);

  capitalKey = AddBottomKey("", "capital");
  capitalKey->image = "commonCapital";
  capitalKey->imageBitmap = page ? page->resourceManager.GetBitmap(capitalKey->image.c_str()) : nullptr;
  capitalKey->autoPress = true;
  capitalKey->minimumWidth = static_cast<int32_t>(33 * scale);
  // ShowView reads this pressed flag to choose between capital and small letters, so it must be
  // set before the first view is shown below.
  capitalKey->pressed = showCapitalLettersAsDefault ? 1 : 0;

  leftKey = AddBottomKey("<", "left");
  leftKey->minimumWidth = static_cast<int32_t>(33 * scale);

  rightKey = AddBottomKey(">", "right");
  rightKey->minimumWidth = static_cast<int32_t>(33 * scale);

  backKey = AddBottomKey("", "back");
  backKey->image = "commonBackspace";
  backKey->imageBitmap = page ? page->resourceManager.GetBitmap(backKey->image.c_str()) : nullptr;
  ReloadBackgrounds(*backKey);
  // The key is hidden rather than left out, because SetBounds sizes the bottom row only when all
  // the keys it names exist.
  backKey->visible = showBackKey;
  backKey->minimumWidth = static_cast<int32_t>(33 * scale);

  // Only now, since the key template, the keys box and AddBottomKey have read the flag: the keys
  // keep the focus setting and the surrounding box gives it up.
  isFocusable = false;

  // The same marks start the view texts: '@' letters, '#' digits, '!' symbols. With another mark
  // the first view is shown.
  switch (view) {
    case '@': ShowLettersView(); break;
    case '#': ShowDigitsView(); break;
    case '!': ShowSymbolsView(); break;
    default: ShowView(0); break;
  }
  Relayout();
  Invalidate();
}

TVOZADEzarerElementButton* TVOZADEzarerElementKeyboardBox::AddBottomKey(const char* label_, const char* command) {
  auto* key = new TVOZADEzarerElementButton();
  // The copy comes first, as it would overwrite the label, command and focus flag set below. The
  // order of the calls in Create is the order of the keys in the row.
  key->CopyFrom(&keyTemplate);
  key->label = label_;
  key->onCommand = command;
  key->isFocusable = isFocusable;
  bottomRow->AddChild(key, nullptr, nullptr);
  return key;
}

void TVOZADEzarerElementKeyboardBox::ReloadBackgrounds(TVOZADEzarerElementButton& key) {
  // A key whose normal state has no image is left alone, even if another state names one.
  if (!page || key.backgrounds[kStateNormal].imageName.IsEmpty()) return;
  for (int32_t i = 0; i < kStateCount; i++) {
    TVOZADEzarerBackground& background = key.backgrounds[i];
    if (!background.imageName.IsEmpty())
      background.bitmap = page->resourceManager.GetBitmap(background.imageName.c_str());
  }
}

void TVOZADEzarerElementKeyboardBox::Detach() {
  TVOZADEzarerElementBox::Detach();
  // These pointers are shortcuts into the child tree. Once cleared, a later ShowView or SetBounds
  // returns early instead of reaching detached elements.
  keysBox = bottomRow = nullptr;
  viewKey = dotKey = spaceKey = capitalKey = backKey = leftKey = rightKey = nullptr;
}

// ---- views ----

void TVOZADEzarerElementKeyboardBox::SetViews(const DString& text) {
  views.Clear(true);
  const std::string all = text.c_str();
  size_t start = 0;
  for (;;) {
    const size_t bar = all.find('|', start);
    // Each piece between bars becomes a view, so "@ABC|#012" gives two. The piece is added before
    // the end is tested, which means that even an empty text yields one (empty) view.
    views.Add(DString(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start).c_str()));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }

  const int32_t type = engine ? engine->configuration.keyboardType : VOZADEzarerControlConfiguration(*this).keyboardType;
  // Runs backwards so that a removal does not shift the views still to be visited.
  for (int32_t i = views.Count() - 1; i >= 0; i--) {
    const DString& v = *views.At(i);
    if (v[0] != '@') continue;
    const bool alphabet = Contains(v, "ABCDEF");
    const bool qwerty = Contains(v, "QWERTY");
    const bool azerty = Contains(v, "AZERTY");
    bool remove = false;
    // The keyboard type filters letter views only. Type 0 drops QWERTY and AZERTY layouts, type 1
    // drops alphabetical and AZERTY ones, and type 2 drops alphabetical and QWERTY ones. A letter
    // view with none of these sequences, such as one in another script, stays for all three types.
    if (type == 0) remove = !alphabet && (qwerty || azerty);
    if (type == 1) remove = alphabet || (azerty && !qwerty);
    if (type == 2) remove = alphabet || qwerty;
    if (remove) views.RemoveAndDelete(i);
  }

  // Only this exact digit view is rewritten. Its twelve characters fill the grid of 3 columns and
  // 4 rows as 789, 456, 123 and 0-+.
  for (int32_t i = 0; i < views.Count(); i++)
    if (*views.At(i) == "#0123456789") *views.At(i) = "#7894561230-+";

  // The filter may have shortened the list. With no views left the index becomes 0, and ShowView
  // returns on the empty list.
  currentView = std::max(0, std::min(currentView, views.Count() - 1));
}

int32_t TVOZADEzarerElementKeyboardBox::LastViewOfKind(char kind) const {
  for (int32_t i = views.Count() - 1; i >= 0; i--)
    if ((*views.At(i))[0] == kind) return i;
  return -1;
}

void TVOZADEzarerElementKeyboardBox::ShowView(int32_t n) {
  const int32_t count = views.Count();
  // A negative index changes nothing, while one past the end wraps to the first view.
  if (n < 0 || count == 0 || !keysBox) return;
  if (n >= count) n = 0;
  currentView = n;
  // The keys are rebuilt from nothing each time, so a state held in a key does not survive a view
  // change; the capital state does, as that key sits in the bottom row.
  keysBox->RemoveAllChildren();

  const DString& text = *views.At(n);
  const std::u16string units = ToUtf16(text);
  const char kind = text[0];
  const bool capitals = capitalKey && capitalKey->pressed;

  // The keys, in order; a space is a gap. A character outside the basic plane (a surrogate
  // pair) has no single UTF-16 code to send, so it gets no key.
  for (size_t i = 1; i < units.size(); i++) {
    const char16_t unit = units[i];
    if (unit == u' ') {
      // The label fills a cell of the grid; in typewriter views its tag "label" also marks the end
      // of a row.
      keysBox->AddChild(new TVOZADEzarerElementLabel(), nullptr, nullptr);
      continue;
    }
    if (IsSurrogate(unit)) continue;
    // A view text holds its letters in capitals and is lowered unless the capital key is down; a
    // letter written small in the view stays small either way.
    const char16_t c = capitals ? unit : Lower(unit);
    auto* key = new TVOZADEzarerElementButton();
    key->CopyFrom(&keyTemplate);
    key->label = ToUtf8(std::u16string(1, c));
    key->onCommand = "key";
    // The decimal code is appended, so 'a' sends "key97". The tag value holds the same code, which
    // lets SetAllowedCharacters test the key later without reading its label.
    key->onCommand << static_cast<int>(c);
    key->tagValue = c;
    key->enabled = IsAllowed(allowedCharacters, c);
    keysBox->AddChild(key, nullptr, nullptr);
  }

  // The view key names the next view.
  if (viewKey) {
    // Wraps after the last view. With a single view this is the view itself, and the key is hidden
    // below.
    const DString& next = *views.At((n + 1) % count);
    switch (next[0]) {
      case '@': {
        const std::u16string nextUnits = ToUtf16(next);
        // The first three characters after the mark, in small letters: "@ABCDEF" gives "abc".
        viewKey->label = ToUtf8(Lower(nextUnits.substr(1, 3)));
        break;
      }
      case '#': viewKey->label = "123 "; break;
      case '!': viewKey->label = "!#@"; break;
      default: break;
    }
    viewKey->visible = count > 1;
  }

  const bool landscape = engine ? engine->configuration.landscape : false;
  const auto show = [](TVOZADEzarerElement* key, bool visible_) {
    if (key) key->visible = visible_;
  };
  bool grow = true;
  if (kind == '#') {
    show(capitalKey, false);
    show(spaceKey, false);
    show(dotKey, true);
    // SetBounds chooses the widths of the bottom keys by the column count, so a change to a grid
    // here also affects the row below it.
    keysBox->layoutColumns = 3;
    keysBox->layoutRows = 4;
  } else if (kind == '!') {
    show(capitalKey, false);
    show(dotKey, false);
    show(spaceKey, true);
    keysBox->layoutColumns = landscape ? 9 : 8;
    keysBox->layoutRows = 4;
  } else if (kind == '@' && !IsTypewriterView(text)) {
    show(dotKey, false);
    show(spaceKey, true);
    show(capitalKey, true);
    keysBox->layoutColumns = landscape ? 10 : 7;
    keysBox->layoutRows = landscape ? 3 : 4;
  } else if (kind == '@') {
    show(dotKey, false);
    show(spaceKey, true);
    show(capitalKey, true);
    // Typewriter rows: the keys built above are cloned into three centred rows, each gap
    // starting the next row; the first-built keys and gaps are then removed.
    const int32_t built = keysBox->childElements.Count();
    TVOZADEzarerElementBox* rows[3];
    for (int32_t r = 0; r < 3; r++) {
      rows[r] = new TVOZADEzarerElementBox();
      rows[r]->layout = TVOZADEzarerBoxLayout::Table;
      rows[r]->layoutRows = 1;
      rows[r]->padding.values[TVOZADEzarerPadding::Inner] = keysBox->padding.GetInner();
      rows[r]->align = kCenter;
      rows[r]->keepsLeftToRight = true;
      keysBox->InsertChild(rows[r], r, nullptr, nullptr);
    }
    int32_t row = 0;
    int32_t longest = 0;
    for (int32_t i = 0; i < built; i++) {
      // The three rows took positions 0 to 2, so the first-built children start at 3. "@QWERTYUIOP
      // ASDFGHJKL ZXCVBNM" fills the rows with 10, 9 and 7 keys, and the longest is 10.
      TVOZADEzarerElement* key = keysBox->childElements.Get(3 + i);
      if (key->tag == "label") {
        // More breaks than rows keep filling the last row.
        row = std::min(row + 1, 2);
        continue;
      }
      TVOZADEzarerElement* copy = key->Clone();
      if (!copy) continue;
      // SetAllowedCharacters tests this value, so the copy must carry the character code of the
      // key it replaces.
      copy->tagValue = key->tagValue;
      rows[row]->AddChild(copy, nullptr, nullptr);
      longest = std::max(longest, rows[row]->childElements.Count());
    }
    while (keysBox->childElements.Count() > 3) keysBox->RemoveChild(keysBox->childElements.Get(3));
    // One column is also how SetBounds recognises a typewriter view.
    keysBox->layoutColumns = 1;
    keysBox->layoutRows = 3;
    // All three rows share the longest row's column count, held at 1 or more for a view without
    // keys.
    for (TVOZADEzarerElementBox* r : rows) r->layoutColumns = std::max(longest, 1);
    // The grid now holds three rows rather than single keys, so comparing its cells with the
    // number of characters would enlarge it wrongly.
    grow = false;
  }
  if (grow) {
    const int64_t characters = static_cast<int64_t>(units.size()) - 2;
    // Adds a column and a row together until the cells suffice: a count of 13 turns 3 x 4, with 12
    // cells, into 4 x 5 with 20.
    while (static_cast<int64_t>(keysBox->layoutColumns) * keysBox->layoutRows < characters) {
      keysBox->layoutColumns++;
      keysBox->layoutRows++;
    }
  }
}

void TVOZADEzarerElementKeyboardBox::ShowLettersView() {
  int32_t index = -1;
  const int32_t language = engine ? engine->configuration.language : VOZADEzarerControlConfiguration(*this).language;
  // For this language the last letter view that does not start with ABC, QWE or AZER is preferred;
  // if there is none, the last letter view is used as for the others.
  if (language == 14) {
    for (int32_t i = views.Count() - 1; i >= 0 && index < 0; i--) {
      const DString& v = *views.At(i);
      if (v[0] == '@' && !Contains(v, "@ABC") && !Contains(v, "@QWE") && !Contains(v, "@AZER")) index = i;
    }
  }
  if (index < 0) index = LastViewOfKind('@');
  ShowView(index >= 0 ? index : currentView);
}

void TVOZADEzarerElementKeyboardBox::ShowDigitsView() {
  const int32_t index = LastViewOfKind('#');
  // Without a digit view the current view is built again, so the keyboard is not left without
  // keys.
  ShowView(index >= 0 ? index : currentView);
}

void TVOZADEzarerElementKeyboardBox::ShowSymbolsView() {
  int32_t index = LastViewOfKind('!');
  if (index < 0) {
    // Without a symbol view the first digit view is taken, whereas ShowDigitsView takes the last
    // one.
    for (int32_t i = 0; i < views.Count() && index < 0; i++)
      if ((*views.At(i))[0] == '#') index = i;
  }
  ShowView(index >= 0 ? index : currentView);
}

void TVOZADEzarerElementKeyboardBox::SetAllowedCharacters(const DString& text) {
  // Stored even when no keys exist, because ShowView applies it to each key it builds.
  allowedCharacters = text;
  if (!keysBox) return;
  for (int32_t i = 0; i < keysBox->childElements.Count(); i++) {
    TVOZADEzarerElement* child = keysBox->childElements.Get(i);
    // A child that is itself a box is a row of a typewriter view; other children are keys or gaps
    // placed directly in the grid.
    auto* rowBox = dynamic_cast<TVOZADEzarerElementBox*>(child);
    if (!rowBox) {
      child->enabled = IsAllowed(text, child->tagValue);
      continue;
    }
    // A row of the typewriter views stays enabled: only its keys follow the text, so that
    // the focus can still reach the enabled keys inside it.
    for (int32_t j = 0; j < rowBox->childElements.Count(); j++) {
      TVOZADEzarerElement* key = rowBox->childElements.Get(j);
      key->enabled = IsAllowed(text, key->tagValue);
    }
  }
  // The space key has no character code to test, so it follows a space, an underscore or an
  // asterisk anywhere in the text.
  if (spaceKey) spaceKey->enabled = Contains(text, " ") || Contains(text, "_") || Contains(text, "*");

  TVOZADEzarerElementPage* focusPage = page ? page->GetOutermostPage() : nullptr;
  TVOZADEzarerElement* focused = focusPage ? focusPage->focusedElement : nullptr;
  const int32_t index = focused ? keysBox->IndexOfChild(focused) : -1;
  // A focused key that has just been disabled must give up the focus. The nearest enabled child
  // before it is tried first, then the nearest after it, and only if there is none does the page
  // choose the previous element.
  if (index >= 0 && !focused->enabled) {
    TVOZADEzarerElement* target = nullptr;
    for (int32_t i = index - 1; i >= 0 && !target; i--)
      if (keysBox->childElements.Get(i)->enabled) target = keysBox->childElements.Get(i);
    for (int32_t i = index + 1; i < keysBox->childElements.Count() && !target; i++)
      if (keysBox->childElements.Get(i)->enabled) target = keysBox->childElements.Get(i);
    if (target)
      focusPage->SetFocusedElement(target);
    else
      focusPage->FocusPrevious();
  }
  Invalidate();
}

void TVOZADEzarerElementKeyboardBox::Refresh() {
  ShowView(currentView);
  Relayout();
  Invalidate();
}

// ---- layout ----

void TVOZADEzarerElementKeyboardBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The first pass gives the keys box its width, from which the minimum sizes of the bottom keys
  // are derived. A second pass below then lays the row out with them.
  TVOZADEzarerElementBox::SetBounds(left_, top_, width_, height_);
  if (!keysBox || !bottomRow || !viewKey || !leftKey || !rightKey || !backKey || !capitalKey) return;
  const int32_t i = keysBox->padding.GetInner();
  const int32_t columns = std::max(keysBox->layoutColumns, 1);
  const int32_t rows = std::max(keysBox->layoutRows, 0);
  // Sizes are held at 0 and above: a keyboard squeezed below its padding gets empty keys,
  // not negative minimum sizes.
  int32_t k = std::max(0, (keysBox->width - i * columns) / columns);
  // The bottom row counts as one more key row. With height 200, 4 rows, a gap of 1 and padding of
  // 2 above and below, (200 - 5 - 4) / 5 + 1 gives 39.
  const int32_t r =
      std::max(0, (height - i * (rows + 1) - padding.GetTop() - padding.GetBottom()) / (rows + 1) + 1);
  if (k == viewKey->minimumWidth && r == bottomRow->minimumHeight) {
    FitKeyFonts();
    return;
  }
  if (columns == 1) {
    // The single column is as wide as the whole box, so a key is taken as a tenth of the width
    // plus the gap. A width of 320 with a gap of 1 gives 33, and the back key gets (33 + 1) * 2 +
    // 1 = 69.
    k = std::max(0, width / 10 + i);
    viewKey->minimumWidth = leftKey->minimumWidth = k;
    rightKey->minimumWidth = k + 1;
    backKey->minimumWidth = (k + i) * 2 + 1;
  } else if (columns == 3) {
    // The left and right keys share one column. Rounding one half down and the other up loses no
    // pixel: 101 splits into 50 and 51.
    viewKey->minimumWidth = leftKey->minimumWidth = k / 2;
    rightKey->minimumWidth = (k + 1) / 2;
    backKey->minimumWidth = k + 1;
  } else if (columns > 5) {
    viewKey->minimumWidth = leftKey->minimumWidth = k;
    rightKey->minimumWidth = k + 1;
    // The back key spans about two columns and the gap between them: k = 29 with a gap of 1 gives
    // 61.
    backKey->minimumWidth = (k + i) * 2 + 1;
  } else {
    // Reached for example by a digit view whose grid has grown to 4 or 5 columns; here the view
    // key takes a full column instead of half.
    viewKey->minimumWidth = k;
    leftKey->minimumWidth = k / 2;
    rightKey->minimumWidth = (k + 1) / 2;
    backKey->minimumWidth = k + 1;
  }
  capitalKey->minimumWidth = k;
  bottomRow->minimumHeight = r;
  // Sizes cached during the first pass were based on the old minimums and must go before the
  // second pass.
  ClearSizeCache();
  TVOZADEzarerElementBox::SetBounds(left_, top_, width_, height_);
  // Comes last because the fitting reads the final widths and heights of the keys.
  FitKeyFonts();
}

int32_t TVOZADEzarerElementKeyboardBox::NaturalKeyFontSize(const TVOZADEzarerElementButton* key) const {
  return key == viewKey ? std::max(font.size - 8, 14) : keyTemplate.font.size;
}

void TVOZADEzarerElementKeyboardBox::FitKeyFonts() {
  if (!engine) return;
  // A key at its natural size when its label fits across it and within its height, else the
  // largest size (not under kMinimumKeyFontSize) at which it does: narrow or low keys on a
  // small screen keep their letters whole instead of cutting them.
  constexpr int32_t kMinimumKeyFontSize = 8;
  const auto fit = [&](TVOZADEzarerElement* element) {
    auto* key = dynamic_cast<TVOZADEzarerElementButton*>(element);
    if (!key || key->label.IsEmpty()) return;
    const int32_t b = key->borders[kStateNormal].width;
    const int32_t room = key->width - 2 * b - key->padding.GetLeft() - key->padding.GetRight();
    const int32_t roomHigh = key->height - 2 * b - key->padding.GetTop() - key->padding.GetBottom();
    TVOZADEzarerFontStyle style = key->font;
    // Measuring starts from the natural size, not the current one, so a label that was shrunk
    // earlier grows back when its key gets wider.
    style.size = NaturalKeyFontSize(key);
    TVOZADEzarerTextSize measured;
    engine->MeasureText(measured, style, key->label, -1, 0);
    // A direction without any room is ignored, so a key that has no size yet is not forced down to
    // the smallest font.
    while (((room > 0 && measured.width > room) || (roomHigh > 0 && measured.height > roomHigh)) &&
           style.size > kMinimumKeyFontSize) {
      style.size--;
      engine->MeasureText(measured, style, key->label, -1, 0);
    }
    key->font.size = style.size;
  };
  // The lambda receives itself as an argument in order to recurse; this reaches the keys inside
  // the typewriter rows.
  const auto fitAll = [&](TVOZADEzarerElementBox* box, const auto& self) -> void {
    if (!box) return;
    for (int32_t i = 0; i < box->childElements.Count(); i++) {
      TVOZADEzarerElement* child = box->childElements.At(i);
      if (auto* inner = dynamic_cast<TVOZADEzarerElementBox*>(child))
        self(inner, self);
      else
        fit(child);
    }
  };
  fitAll(keysBox, fitAll);
  fitAll(bottomRow, fitAll);
}

// ---- attributes and commands ----

void TVOZADEzarerElementKeyboardBox::SetAttribute(const char* name_, const char* value) {
  // A null name or value skips the comparisons and goes to the box.
  if (name_ && value) {
    if (std::strcmp(name_, "showBackKey") == 0) {
      showBackKey = IsTrue(value);
      return;
    }
    if (std::strcmp(name_, "showCapitalLettersAsDefault") == 0) {
      showCapitalLettersAsDefault = IsTrue(value);
      return;
    }
    if (std::strcmp(name_, "view") == 0) {
      // Only the first character counts, and an empty value leaves the view as it was.
      if (value[0]) view = value[0];
      return;
    }
  }
  TVOZADEzarerElementBox::SetAttribute(name_, value);
}

DString TVOZADEzarerElementKeyboardBox::GetAttribute(const char* name_) {
  if (name_) {
    if (std::strcmp(name_, "showBackKey") == 0) return showBackKey ? "true" : "false";
    if (std::strcmp(name_, "showCapitalLettersAsDefault") == 0) return showCapitalLettersAsDefault ? "true" : "false";
    if (std::strcmp(name_, "view") == 0) {
      DString text;
      text << view;
      return text;
    }
  }
  return TVOZADEzarerElementBox::GetAttribute(name_);
}

void TVOZADEzarerElementKeyboardBox::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name.IsEmpty()) return;
  // The prefix test catches every character key, such as "key97"; "unkey" does not start with it
  // and is handled further down.
  if (name.strncmp("key", 3) == 0 || name == "space" || name == "back" || name == "left" || name == "right") {
    // Repeat while held: the first command comes 10 ms after the press, the second 500 ms
    // later, then one every 50 ms.
    TVOZADEzarerElement* key = command.sender;
    if (key && key->pressed) {
      // The interval itself records the stage of the repeat, so no separate counter is needed. At
      // 50 neither test matches and the pace stays.
      if (key->timerInterval == 10)
        key->timerInterval = 500;
      else if (key->timerInterval == 500)
        key->timerInterval = 50;
    }
    // The keyboard edits no text itself: the parent receives the command and acts on the character
    // code or key name in it.
    if (parent) parent->OnCommand(command);
    return;
  }
  if (name == "unkey") {
    // Without this reset the next press would start at the fast pace instead of the first stage.
    if (command.sender) command.sender->timerInterval = 10;
    return;
  }
  if (name == "changeview") {
    if (views.Count() > 0) ShowView((currentView + 1) % views.Count());
    // ShowView has already enabled the new character keys; this call also updates the space key
    // and moves the focus away from a disabled key.
    SetAllowedCharacters(allowedCharacters);
    Relayout();
    Invalidate();
    return;
  }
  if (name == "capital") {
    // The same view is rebuilt, because the case of the letters is fixed when ShowView creates the
    // keys.
    ShowView(currentView);
    Relayout();
    Invalidate();
    SetAllowedCharacters(allowedCharacters);
    return;
  }
  if (parent) parent->OnCommand(command);
}

// ---- compiled record ----

void TVOZADEzarerElementKeyboardBox::Save(TFicheroUMB& stream) {
  // The keys are built by Create, so the box part is written without children: the list is
  // set aside (not detached) while the box writes itself.
  VectorP<TVOZADEzarerElement> children(childElements.Count() + 1, 10, false);
  for (int32_t i = 0; i < childElements.Count(); i++) children.Add(childElements.Get(i));
  // Empties the list without deleting the elements, which are added back in the same order after
  // the box has been written.
  childElements.Clear(false);
  TVOZADEzarerElementBox::Save(stream);
  for (int32_t i = 0; i < children.Count(); i++) childElements.Add(children.Get(i));
  // Create reads these fields in this order, directly after the box part.
  stream << showBackKey << view << showCapitalLettersAsDefault;
}
