// TVOZADEzarerElementTextBox: see ElementTextBox.h.
#include "controls/ElementTextBox.h"
#include "elements/UserState.h"

#include <algorithm>
#include <cstring>

#include "skin/Configuration.h"
#include "controls/ElementButton.h"
#include "elements/ElementAttributeTable.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "text/FontManager.h"
#include "text/FontRenderer.h"
#include "IDC.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {


// UTF-8 continuation bytes have 10 as their top two bits. For the two bytes C3 A9, C3 & C0 gives
// C0, a first byte, and A9 & C0 gives 80, a continuation.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// As hex this is 646464, the same value in each channel, so the channel order does not matter.
constexpr int32_t kGreyBorder = 6579300;  // 100, 100, 100

// Smallest index in [low, high] for which pred holds, pred being false then true along the
// range; high + 1 when it never holds.
template <typename Pred>
int32_t FirstTrue(int32_t low, int32_t high, Pred pred) {
  // hi starts one past the range, so high + 1 can be returned without calling pred on it. For 0 to
  // 3 with pred true from 2, mid 2 sets hi to 2, mid 1 sets lo to 2, and 2 is returned. An empty
  // range (high = low - 1) returns low with no call of pred.
  int32_t lo = low, hi = high + 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

}  // namespace

TVOZADEzarerElementTextBox::TVOZADEzarerElementTextBox() {
  tag = "textbox";
  pack = kCenter;
  align = kAuto;
  isFocusable = true;
  backgrounds[kStateNormal].colour = TColorIG(0xFFFFFFu);
  const float scale = VOZADEzarerRecordsConfiguration().skinScale;
  // Truncated to whole pixels: a scale of 1.5 gives 1, and a scale below 1 gives 0, that is no
  // frame and no padding.
  const int32_t unit = static_cast<int32_t>(scale);
  for (int32_t state : {kStateFocus, kStateHover}) {
    borders[state].style = TVOZADEzarerBorder::Round;
    borders[state].width = unit;
    borders[state].colour = TColorIG(static_cast<uint32_t>(kGreyBorder));
  }
  for (int32_t side = TVOZADEzarerPadding::Left; side <= TVOZADEzarerPadding::Bottom; side++)
    padding.values[side] = unit;
  timerInterval = 500;
}

TVOZADEzarerElementTextBox::~TVOZADEzarerElementTextBox() {
  // The page's link does not own the box. Without this it would point to a deleted element.
  if (page && page->textInputElement == this) page->textInputElement = nullptr;
}

void TVOZADEzarerElementTextBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    // The fields come in the order in which Save writes them, after the element's record. A new
    // field has to be added at the same place in both, or the fields after it are read wrongly.
    // maxLength passes through an int, as Save writes it.
    int length = maxLength;
    *stream >> value >> onCommandValueChanged >> showVirtualKeyboard >> showVirtualKeyboardOnlyOnClick >>
        onlyAllowAppend >> onlyAcceptKeyCharNumbers >> length >> overwrite >> overwriteSimple >>
        onCommandCursorChanged >> alwaysShowCursor >> useUpDownKeysToUpdateNumericValue >> showAsteriscs;
    maxLength = length;
  }
  // Set after the element's Create, so it replaces both the constructor's 500 and whatever
  // interval that Create left. It is the time between two changes of the blinking caret.
  timerInterval = 750;
  // An overwriting box starts on its first character. The test comes first, so overwrite decides
  // when both modes are set.
  if (overwrite)
    cursorPos = 0;
  else if (onlyAllowAppend)
    selectionStart = -1;
  if (alwaysShowCursor) StartTimer();
  // Building a text box makes the page forget its current input box; gaining or losing the focus
  // names one again.
  if (page) page->textInputElement = nullptr;
}

// ---- helpers ----

bool TVOZADEzarerElementTextBox::IsRtlNumeric() {
  return onlyAcceptKeyCharNumbers && VOZADEzarerControlConfiguration(*this).rightToLeft;
}

TVOZADEzarerFontStyle TVOZADEzarerElementTextBox::TextStyle() {
  // Measuring and drawing both take this style. With a different one for either, the caret and
  // selection would not line up with the drawn digits.
  TVOZADEzarerFontStyle style = font;
  if (IsRtlNumeric()) style.leftToRight = true;
  return style;
}

// With inner edges 10 and 110, a number 30 wide starts at 80 and ends at the right edge. One 150
// wide starts at 10 and runs out at the right.
int32_t TVOZADEzarerElementTextBox::NumberOrigin(int32_t innerLeft, int32_t innerRight, int32_t shownWidth) {
  // Against the right edge while it fits; a longer number scrolls as a left-to-right text.
  return shownWidth <= innerRight - innerLeft ? innerRight - shownWidth : innerLeft;
}

bool TVOZADEzarerElementTextBox::IsUtf8() { return value.GetCodepage() == CODEPAGE_DEFAULT_ZARN; }

int32_t TVOZADEzarerElementTextBox::Length() { return value.Strlen(); }

int32_t TVOZADEzarerElementTextBox::MeasureWidth(const DString& text) {
  // Without an engine all widths are 0, so code that works out positions still runs but finds
  // everything at the start.
  if (!engine || text.IsEmpty()) return 0;
  TVOZADEzarerTextSize size;
  engine->MeasureText(size, TextStyle(), text, 10000, 0);
  return size.width;
}

// The normal border counts in all states, so the text does not shift when the focus or hover frame
// is drawn.
int32_t TVOZADEzarerElementTextBox::InnerBorder() { return borders[kStateNormal].width; }

// A negative cursor, which PutCharacter takes as "at the end", becomes 0 here. Code that needs the
// end meaning must test for it before clamping.
void TVOZADEzarerElementTextBox::ClampCursor() { cursorPos = std::max(0, std::min(cursorPos, Length())); }

// Cursor positions are byte indexes, so a step must cross a whole character. In a three-byte value
// of "a" and a two-byte character, the step from 3 lands on 2, a continuation byte, and goes on to
// 1.
void TVOZADEzarerElementTextBox::StepLeft() {
  const int32_t length = Length();
  if (cursorPos <= 0) return;
  cursorPos--;
  if (IsUtf8())
    while (cursorPos > 0 && cursorPos < length && IsContinuation(value[cursorPos])) cursorPos--;
}

// The counterpart of StepLeft: in the same three-byte value, the step from 1 passes the
// continuation byte at 2 and stops at 3, the length.
void TVOZADEzarerElementTextBox::StepRight() {
  const int32_t length = Length();
  if (cursorPos >= length) return;
  cursorPos++;
  if (IsUtf8())
    while (cursorPos < length && IsContinuation(value[cursorPos])) cursorPos++;
}

void TVOZADEzarerElementTextBox::RaiseCursorChanged() {
  if (onCommandCursorChanged.IsEmpty()) return;
  const DString command = onCommandCursorChanged;  // the handler may change it
  RaiseCommand(command.c_str(), 0, 0, true);
}

void TVOZADEzarerElementTextBox::RaiseValueChanged() {
  if (onCommandValueChanged.IsEmpty()) return;
  const DString command = onCommandValueChanged;
  RaiseCommand(command.c_str(), 0, 0, false);
}

// The flag is kept here and on the page. While it is off, a press places the cursor but a drag
// selects nothing.
void TVOZADEzarerElementTextBox::SetTextInput(bool on) {
  textInput = on;
  if (TVOZADEzarerElementPage* owner = GetPage()) owner->textInput = on;
}

// Removes the bytes between the anchor and the cursor, whichever comes first: anchor 5 and cursor
// 2 remove three bytes and leave the cursor at 2. An empty selection just loses its anchor. No
// command is raised and nothing is repainted, so callers see to both.
void TVOZADEzarerElementTextBox::DeleteSelection() {
  if (selectionStart < 0) return;
  const int32_t length = Length();
  const int32_t cursor = std::max(0, std::min(cursorPos, length));
  const int32_t anchor = std::max(0, std::min(selectionStart, length));
  const int32_t lo = std::min(anchor, cursor), hi = std::max(anchor, cursor);
  value.Elimina(lo, hi - lo);
  cursorPos = lo;
  selectionStart = -1;
}

// Call this before moving the cursor, because a new selection is anchored at the cursor's present
// place. An existing anchor is kept while shift is held; -1 means no selection.
void TVOZADEzarerElementTextBox::SelectionByShift(bool shift) {
  if (!shift)
    selectionStart = -1;
  else if (selectionStart < 0)
    selectionStart = cursorPos;
}

// The common end of the cursor keys. An append-only box is forced back to the end whatever the key
// did, and this happens before the display is scrolled, so that the scroll follows the final
// position.
void TVOZADEzarerElementTextBox::AfterCursorMove(bool& handled) {
  ClampCursor();
  cursorShown = true;
  if (onlyAllowAppend) {
    selectionStart = -1;
    cursorPos = Length();
  }
  EnsureCursorVisible();
  RaiseCursorChanged();
  Invalidate();
  handled = true;
}

// ---- sizes ----

int32_t TVOZADEzarerElementTextBox::GetPreferredHeight(int32_t) {
  if (!engine) return -1;
  TVOZADEzarerTextSize size;
  // One letter stands for the line, so the height does not depend on the value and an empty box is
  // as tall as a filled one.
  engine->MeasureText(size, font, DString("A"), 1024, 0);
  const int32_t result = size.height + padding.GetTop() + padding.GetBottom() + 2 * InnerBorder();
  // The maximum is applied last, so it wins when it is smaller than the minimum.
  return std::min(maximumHeight, std::max(minimumHeight, result));
}

int32_t TVOZADEzarerElementTextBox::GetPreferredWidth(int32_t) {
  if (!engine) return -1;
  // The text is left out: the preferred width covers just the frame and padding, so typing does
  // not change it.
  const int32_t result = padding.GetLeft() + padding.GetRight() + 2 * InnerBorder();
  return std::min(maximumWidth, std::max(minimumWidth, result));
}

// ---- cursor placement ----

void TVOZADEzarerElementTextBox::EnsureCursorVisible() {
  // Kept for the comparison at the end, which decides whether the cursor command is raised.
  const int32_t entryCursor = cursorPos, entryAnchor = selectionStart, entryFirst = firstVisibleChar;
  // The room for text, less 2 spare pixels. A box 100 wide with borders of 1 and paddings of 4
  // gives 100 - (2 + 8 + 2) = 88.
  const int32_t W =
      std::max(0, GetWidth() - (2 * InnerBorder() + padding.GetLeft() + padding.GetRight() + 2));
  const int32_t length = Length();
  if (overwrite && maxLength > 0) {
    // An overwriting cursor stands on a character cell, not behind the last one: with maxLength 4
    // it goes no further than 3. Such a box has no selection.
    cursorPos = std::min(cursorPos, maxLength - 1);
    selectionStart = -1;
  }
  if (cursorPos < 0) {
    // "At the end when typing": nothing to show from further right than the start.
    firstVisibleChar = 0;
  } else if (cursorPos < firstVisibleChar) {
    // The cursor lies left of what is shown, so the display starts right at it.
    firstVisibleChar = cursorPos;
  } else if (cursorPos > length) {
    // A cursor beyond the text, as after a shorter value was set, returns to the start.
    cursorPos = 0;
    firstVisibleChar = 0;
  } else if (cursorPos > firstVisibleChar) {
    // Widths of value[k, cursor) shrink as k grows: the first k where it fits W.
    const int32_t cursor = cursorPos;
    // The search halves the range instead of measuring at each byte. It always finds a place, as
    // the empty text at k = cursor has width 0. With W 88, characters 10 wide and cursor 12, the
    // first fit is k = 4, 80 pixels.
    firstVisibleChar = FirstTrue(firstVisibleChar, cursor, [&](int32_t k) {
      return MeasureWidth(value.SubString(k, cursor)) <= W;
    });
    // With the cursor at the end, text that was scrolled away is brought back when room appears.
    // If the 12 characters of the example shrink to 10 while the display starts at 4, the tail
    // from 2 is 80 wide and still below 88, so the display moves back to 2.
    if (firstVisibleChar > 0 && cursorPos == length) {
      // One past the largest k <= firstVisibleChar whose tail is at least W wide, else 0.
      const int32_t narrow = FirstTrue(0, firstVisibleChar, [&](int32_t k) {
        return MeasureWidth(value.SubString(k)) < W;
      });
      // When the tail is exactly W wide the search finds nothing and returns firstVisibleChar + 1.
      // The limit keeps that inside the text.
      firstVisibleChar = std::min(narrow, length);  // one past the largest wide k
    }
    // Never start the display inside a character.
    if (IsUtf8())
      while (firstVisibleChar > 0 && firstVisibleChar < length && IsContinuation(value[firstVisibleChar]))
        firstVisibleChar++;
  }
  // Paint calls this method, so raising the command without a change would run it at each repaint.
  if (cursorPos != entryCursor || selectionStart != entryAnchor || firstVisibleChar != entryFirst)
    RaiseCursorChanged();
}

// Turns a pointer position in the box into a byte index. b becomes the distance in pixels from the
// start of the whole value, and the search then finds the character covering that distance.
int32_t TVOZADEzarerElementTextBox::CharIndexAt(int32_t x) {
  const int32_t length = Length();
  const int32_t first = std::max(0, std::min(firstVisibleChar, length));
  int64_t b = x;
  if (IsRtlNumeric()) {
    const int32_t border = InnerBorder();
    // The same origin as in Paint, worked out in the box's own coordinates, so that a press hits
    // the digit drawn under the pointer.
    const int32_t origin = NumberOrigin(border + padding.GetLeft(), GetWidth() - border - padding.GetRight(),
                                        MeasureWidth(value.SubString(first)));
    b = static_cast<int64_t>(x) - origin;
  } else if (VOZADEzarerControlConfiguration(*this).rightToLeft) {
    // Other right-to-left texts are laid out from the right edge, so the distance is counted from
    // there.
    b = static_cast<int64_t>(GetWidth()) - padding.GetRight() - x;
  }
  // The part scrolled out of view also counts, since the search measures from the first byte.
  b += MeasureWidth(value.SubString(0, first));
  if (b < 0) b = 0;
  int32_t result;
  // With "abcd" at 10 pixels a letter and b = 25, the widths before each letter are 0, 10, 20 and
  // 30. The first that reaches 25 is at k = 3, so the result is 2, the letter from 20 to 30. For
  // 35 none reaches it and the last letter, 3, is taken; from 40 on it is the end, 4. An empty
  // value gives 0.
  const int32_t i = FirstTrue(0, length - 1, [&](int32_t k) { return MeasureWidth(value.SubString(0, k)) >= b; });
  if (i <= length - 1)
    result = std::max(0, i - 1);
  else
    result = b >= MeasureWidth(value) ? length : std::max(0, length - 1);
  result = std::min(result, length);
  // The search goes byte by byte and may stop inside a character; the result moves back to its
  // first byte.
  if (IsUtf8())
    while (result > 0 && result < length && IsContinuation(value[result])) result--;
  return result;
}

// ---- painting ----

void TVOZADEzarerElementTextBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const int32_t border = InnerBorder();
  const TRectIG C(A.left + border + padding.GetLeft(), A.top + border + padding.GetTop(),
                  A.right - border - padding.GetRight(), A.bottom - border - padding.GetBottom());
  const bool focused = IsFocused();
  const bool hovered = IsHovered();

  // Background and border.
  if (!enabled || focused || hovered || !showError) {
    // Disabled goes before focus and focus before hover. The error look below is left for an
    // enabled box with neither focus nor pointer, so it gives way as soon as the user turns to the
    // box.
    const int32_t state = !enabled ? kStateDisabled : focused ? kStateFocus : hovered ? kStateHover : kStateNormal;
    TRectIG inner = A;
    TVOZADEzarerBorder::InsetRect(inner, borders[state]);
    backgrounds[state].Paint(idc, inner);
    borders[state].Paint(idc, A);
  } else {
    TVOZADEzarerBackground error;
    error.Parse("=commonTextBoxBackgroundError", page ? &page->resourceManager : nullptr);
    const TVOZADEzarerBorder frame = borders[kStateNormal];
    TRectIG inner = A;
    TVOZADEzarerBorder::InsetRect(inner, frame);
    error.Paint(idc, inner);
    frame.Paint(idc, A);
  }

  // Done at each paint, so a new width or a value set from outside gets a fitting start of the
  // display without the caller asking for it.
  EnsureCursorVisible();

  // The masked display keeps one byte per byte of the value; the last typed character is
  // shown whole.
  const DString saved = value;
  if (showAsteriscs) {
    const int32_t length = Length();
    DString masked;
    masked.Rellena('*', length);
    // clearCharIndex holds the last byte of the typed character, so the range is widened both
    // ways. For a two-byte character at 1 and 2 the index is 2, start becomes 1 and end 3.
    if (clearCharIndex >= 0 && clearCharIndex < length) {
      int32_t start = clearCharIndex, end = clearCharIndex + 1;
      if (IsUtf8()) {
        while (start > 0 && IsContinuation(saved[start])) start--;
        while (end < length && IsContinuation(saved[end])) end++;
      }
      for (int32_t i = start; i < end; i++) masked[i] = saved[i];
    }
    // The value itself is replaced because MeasureWidth and the drawing below read it. Paint must
    // not return before the end, where the real value is put back.
    value = masked;
  }

  const bool rtl = VOZADEzarerControlConfiguration(*this).rightToLeft;
  int32_t horizontal = align;
  // kAuto follows the reading direction and kAutoInvert goes against it. After this only kEnd
  // makes a difference; other values are laid out from the left.
  if (horizontal == kAuto) horizontal = rtl ? kEnd : kStart;
  if (horizontal == kAutoInvert) horizontal = rtl ? kStart : kEnd;
  const bool alignEnd = horizontal == kEnd;
  if (onlyAllowAppend) cursorPos = Length();

  TColorIG colour = foregrounds[kStateNormal];
  if (!enabled)
    colour = foregrounds[kStateDisabled];
  else if (showError && !focused && !hovered)  // white on the error background, drawn only then
    colour = TColorIG(0xFFFFFFu);
  else if (focused)
    colour = foregrounds[kStateFocus];
  else if (hovered)
    colour = foregrounds[kStateHover];

  const int32_t length = Length();
  const int32_t first = std::max(0, std::min(firstVisibleChar, length));
  const DString shown = value.SubString(first);
  const TColorIG foreground = foregrounds[kStateNormal];
  const TColorIG background = backgrounds[kStateNormal].colour;
  // A number reads left to right in any language: its characters are drawn in the order they
  // are stored, placed against the box's end, so the caret goes where a left-to-right caret
  // would, counted from where the number starts. Other right-to-left texts are measured from
  // the right edge.
  const TVOZADEzarerFontStyle style = TextStyle();
  // A number that is not placed at the end needs no special origin: it is drawn from the left edge
  // like a left-to-right text.
  const bool number = IsRtlNumeric() && alignEnd;
  const int32_t numberLeft = number ? NumberOrigin(C.left, C.right, MeasureWidth(shown)) : C.left;
  const bool mirrored = alignEnd && !number;
  const int32_t flags = (mirrored ? kTextRight : 0) | kTextVCenter;
  // The left and right edges of the displayed text from its start up to width w of it.
  const auto edge = [&](int32_t w) { return mirrored ? C.right - w : numberLeft + w; };
  // Paired with the pop at the end of Paint. Text, selection and caret that reach beyond the
  // content are cut at its edges.
  idc->PushClipRect(C);
  if (engine) {
    TRectIG rect = C;
    if (number) rect.left = numberLeft;
    engine->DrawText(idc, style, colour, nullptr, shown, rect, flags, -1);
  }

  // Selection in inverse colours.
  if (enabled && selectionStart >= 0 && engine) {
    const int32_t cursor = std::max(0, std::min(cursorPos, length));
    const int32_t anchor = std::min(selectionStart, length);
    // Indexes become relative to the shown text. A selection from 2 to 7 with the display starting
    // at 4 gives 0 to 3; one wholly left of the display gives 0 and 0 and is not drawn.
    const int32_t lo = std::max(0, std::min(anchor, cursor) - first);
    const int32_t hi = std::max(0, std::max(anchor, cursor) - first);
    if (lo != hi) {
      const int32_t wLo = MeasureWidth(shown.SubString(0, lo));
      const int32_t wHi = MeasureWidth(shown.SubString(0, hi));
      TRectIG mark(std::max(C.left, edge(wLo)), C.top, std::min(C.right, edge(wHi)), C.bottom);
      // Measured from the right edge, the longer width is the left edge of the mark, so the two
      // ends change places.
      if (mirrored) mark = TRectIG(std::max(C.left, edge(wHi)), C.top, edge(wLo), C.bottom);
      if (!mark.IsEmpty()) {
        idc->SetPen(foreground);
        idc->SetBrush(foreground);
        idc->Rectangle(mark.left, mark.top, mark.right, mark.bottom);
        // The selected part is drawn again over the mark. Right-aligned text needs the mark's
        // right edge to land on the same pixels as before; other text needs its left edge.
        TRectIG rect = mirrored ? TRectIG(C.left, C.top, mark.right, C.bottom) : TRectIG(edge(wLo), C.top, C.right, C.bottom);
        engine->DrawText(idc, style, background, nullptr, shown.SubString(lo, hi), rect, flags, -1);
      }
    }
  }

  // Cursor.
  if (enabled && (focused || alwaysShowCursor) && engine && engine->HasFocus()) {
    const int32_t cursor = std::max(0, std::min(cursorPos, length));
    // The caret's distance from the start of the shown text: with characters 10 wide, cursor 7 and
    // first 4 it is 70 - 40 = 30.
    const int32_t offset = MeasureWidth(value.SubString(0, cursor)) - MeasureWidth(value.SubString(0, first));
    // An overwriting box marks the whole character that the next key replaces, or the width of a
    // space at the end of the text. This mark does not look at cursorShown, so it does not blink.
    if (overwrite) {
      int32_t end = cursor;
      if (end < length) {
        end++;
        if (IsUtf8())
          while (end < length && IsContinuation(value[end])) end++;
      }
      const DString under = end > cursor ? value.SubString(cursor, end) : DString(" ");
      const int32_t w = MeasureWidth(under);
      TRectIG box(edge(offset), C.top, edge(offset) + w, C.bottom);
      if (mirrored) box = TRectIG(edge(offset) - w, C.top, edge(offset), C.bottom);
      if (overwriteSimple) {
        idc->Rectangle(box.left, C.bottom - 5, box.right, C.bottom - 3);
      } else {
        idc->SetPen(foreground);
        idc->SetBrush(foreground);
        idc->Rectangle(box.left, box.top, box.right, box.bottom);
        engine->DrawText(idc, style, background, nullptr, under, box, kTextVCenter, -1);
      }
    } else if (cursorShown) {
      // Text that fills the box would put the caret on the clipped edge; the limit keeps it one
      // pixel inside.
      const int32_t x = mirrored ? edge(offset) - 1 : std::min(C.right - 1, edge(offset) + 1);
      idc->SetPen(foreground, 2);
      idc->Line(x, C.top, x, C.bottom - 1);
    }
  }
  idc->PopClipRect();
  // Puts the real value back. Without it the asterisks would become the value and be saved or sent
  // by the next command.
  if (showAsteriscs) value = saved;
}

// ---- attributes ----

namespace {
// The text box's own attributes; other names go to the element.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementTextBox> kElementTextBoxAttributes[] = {
    {"showVirtualKeyboardOnlyOnClick", &TVOZADEzarerElementTextBox::showVirtualKeyboardOnlyOnClick},
    {"showVirtualKeyboard", &TVOZADEzarerElementTextBox::showVirtualKeyboard},
    {"onlyAllowAppend", &TVOZADEzarerElementTextBox::onlyAllowAppend},
    {"onlyAcceptKeyCharNumbers", &TVOZADEzarerElementTextBox::onlyAcceptKeyCharNumbers},
    {"overwriteSimple", &TVOZADEzarerElementTextBox::overwriteSimple},
    {"overwrite", &TVOZADEzarerElementTextBox::overwrite},
    {"alwaysShowCursor", &TVOZADEzarerElementTextBox::alwaysShowCursor},
    {"useUpDownKeysToUpdateNumericValue", &TVOZADEzarerElementTextBox::useUpDownKeysToUpdateNumericValue},
    {"showAsteriscs", &TVOZADEzarerElementTextBox::showAsteriscs},
    {"value", &TVOZADEzarerElementTextBox::value},
    {"onCommandValueChanged", &TVOZADEzarerElementTextBox::onCommandValueChanged},
    {"onCommandCursorChanged", &TVOZADEzarerElementTextBox::onCommandCursorChanged},
    {"maxLength", &TVOZADEzarerElementTextBox::maxLength},
};
}  // namespace

void TVOZADEzarerElementTextBox::SetAttribute(const char* name_, const char* value_) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementTextBoxAttributes, name_, value_);
}

DString TVOZADEzarerElementTextBox::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementTextBoxAttributes, name_);
}

// ---- pointer ----

void TVOZADEzarerElementTextBox::OnMouseDown(int32_t x, int32_t, int32_t button, uint32_t) {
  if (button != 0 || !enabled) return;
  int32_t target = onlyAllowAppend ? Length() : CharIndexAt(x);
  // A press behind the last cell of an overwriting box lands on that cell.
  if (overwrite && maxLength > 0) target = std::min(target, maxLength - 1);
  cursorPos = target;
  // The press that first activates a box just places the cursor; text input goes on at the
  // release. In a box already taking input the press also drops the selection and scrolls to the
  // cursor.
  if (textInput) {
    selectionStart = -1;
    EnsureCursorVisible();
    RaiseCursorChanged();
    Invalidate();
    cursorShown = true;
  }
  pressed = 1;
}

void TVOZADEzarerElementTextBox::OnMouseMove(int32_t x, int32_t, int32_t button, bool&, uint32_t) {
  if (!pressed || !enabled || !textInput || button != 0) return;
  if (onlyAllowAppend) {
    cursorPos = Length();
  } else if (!overwrite) {
    // The anchor is the place where the press put the cursor, so it must be taken before the
    // cursor follows the pointer. Append-only and overwriting boxes get no selection from a drag.
    if (selectionStart < 0) selectionStart = cursorPos;
    cursorPos = CharIndexAt(x);
  }
  EnsureCursorVisible();
  RaiseCursorChanged();
  Invalidate();
}

void TVOZADEzarerElementTextBox::OnMouseUp(int32_t x, int32_t y, int32_t button, bool&) {
  if (button != 0 || !enabled) return;
  // A release ends the press and turns text input on even outside the box. The repaint and the
  // virtual keyboard need a release inside it.
  pressed = 0;
  cursorShown = true;
  SetTextInput(true);
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return;
  Invalidate();
  if (showVirtualKeyboard && engine && !engine->HasHardwareKeyboard()) engine->ShowKeyboardInput(this);
}

// ---- keys ----

void TVOZADEzarerElementTextBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!enabled) {
    TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
    return;
  }
  // Set for each key that reaches an enabled box, cursor keys included, and kept by SaveUserState.
  userEdited = true;
  if (onlyAllowAppend) selectionStart = -1;
  const bool ctrl = engine && engine->keysManager.ctrlHeld;
  const bool shift = engine && engine->keysManager.shiftHeld;
  // Right to left the arrows step the other way through the text, except in a number, which
  // is shown left to right.
  const bool mirrored = VOZADEzarerControlConfiguration(*this).rightToLeft && !IsRtlNumeric();
  int32_t arrow = key;
  if (mirrored && key == VK_LEFT) arrow = VK_RIGHT;
  if (mirrored && key == VK_RIGHT) arrow = VK_LEFT;
  // The length before the key acts. The cases below must not use it once they have changed the
  // value.
  const int32_t length = Length();

  if (arrow == VK_LEFT) {
    if (ctrl) {
      SelectionByShift(shift);
      ClampCursor();
      // Goes to the start of a word. In "one two" from 7, the loop stops on the space at 3 and the
      // step after it gives 4. From 4, this line first skips that space and the loop then runs to
      // 0.
      if (cursorPos > 0 && value[cursorPos - 1] == ' ') cursorPos--;
      // Single bytes are enough here: in UTF-8 the byte of a space does not occur inside a longer
      // character, so the stop is at a character's start.
      while (cursorPos > 0) {
        cursorPos--;
        if (value[cursorPos] == ' ') break;
      }
      if (cursorPos > 0 && cursorPos < length && value[cursorPos] == ' ') cursorPos++;
    } else if (shift) {
      if (selectionStart < 0) selectionStart = cursorPos;
      ClampCursor();
      StepLeft();
    } else {
      // At the first cell of an overwriting box there is nothing further left, so the key goes to
      // the element's own handling instead of ending here.
      if (overwrite && selectionStart < 0 && cursorPos == 0) {
        RaiseCursorChanged();
        TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
        return;
      }
      selectionStart = -1;
      ClampCursor();
      StepLeft();
    }
    AfterCursorMove(handled);
    return;
  }
  if (arrow == VK_RIGHT) {
    if (ctrl) {
      SelectionByShift(shift);
      ClampCursor();
      // Goes to the start of the next word: in "one two" from 0, the loop stops at the space at 3
      // and the last step gives 4.
      if (cursorPos < length && value[cursorPos] == ' ') cursorPos++;
      while (cursorPos < length && value[cursorPos] != ' ') cursorPos++;
      if (cursorPos < length && value[cursorPos] == ' ') cursorPos++;
    } else if (shift) {
      if (selectionStart < 0) selectionStart = cursorPos;
      ClampCursor();
      StepRight();
    } else {
      // The mirror of the left edge: with maxLength 4 and a full text, the right arrow at index 3
      // is passed on to the element.
      if (overwrite && cursorPos == length - 1 && cursorPos == maxLength - 1) {
        RaiseCursorChanged();
        TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
        return;
      }
      selectionStart = -1;
      ClampCursor();
      StepRight();
    }
    AfterCursorMove(handled);
    return;
  }

  switch (key) {
    case VK_HOME:
      SelectionByShift(shift);
      cursorPos = 0;
      AfterCursorMove(handled);
      return;
    case VK_END:
      SelectionByShift(shift);
      cursorPos = length;
      AfterCursorMove(handled);
      return;
    case VK_BACK: {
      // In an append-only box this key takes the last character, wherever the cursor was; its
      // selection was already dropped above.
      if (onlyAllowAppend) cursorPos = length;
      ClampCursor();
      if (selectionStart >= 0) {
        DeleteSelection();
      } else if (cursorPos > 0) {
        const int32_t end = cursorPos;
        // StepLeft finds where the character starts, so all its bytes go at once: from 3 back to 1
        // removes two bytes.
        StepLeft();
        value.Elimina(cursorPos, end - cursorPos);
        EnsureCursorVisible();
      }
      cursorShown = true;
      modified = true;
      RaiseValueChanged();
      RaiseCursorChanged();
      Invalidate();
      handled = true;
      return;
    }
    case VK_DELETE: {
      // With the cursor at the end and no selection, the delete key removes nothing from an
      // append-only box.
      if (onlyAllowAppend) cursorPos = length;
      ClampCursor();
      bool deleted = false;
      if (selectionStart >= 0) {
        DeleteSelection();
        deleted = true;
      } else if (cursorPos < length) {
        int32_t end = cursorPos + 1;
        if (IsUtf8())
          while (end < length && IsContinuation(value[end])) end++;
        value.Elimina(cursorPos, end - cursorPos);
        deleted = true;
        EnsureCursorVisible();
      }
      // A key that removed nothing must not mark the text as modified, or leaving the box would
      // raise onCommand for it.
      if (deleted) {
        cursorShown = true;
        modified = true;
      }
      RaiseValueChanged();
      RaiseCursorChanged();
      Invalidate();
      handled = true;
      return;
    }
    case VK_UP:
    case VK_DOWN: {
      // Without this option the key leaves the switch and reaches the element's handling at the
      // end.
      if (!useUpDownKeysToUpdateNumericValue) break;
      // Counted in 64 bits, so that 2147483647 and the up key give 2147483648 instead of
      // overflowing.
      const int64_t number = static_cast<int64_t>(AtoiInt32(value.c_str())) + (key == VK_UP ? 1 : -1);
      DString text;
      text << number;
      // Keeps the fixed width of an overwriting field: with maxLength 4, "0099" and the up key
      // give 100, which is filled up to "0100".
      if (overwrite && text.Strlen() < maxLength) {
        DString zeros;
        zeros.Rellena('0', maxLength - text.Strlen());
        text = zeros + text;
      }
      value = text;
      RaiseValueChanged();
      RaiseCursorChanged();
      Invalidate();
      handled = true;
      return;
    }
    case VK_RETURN:
      // The key goes to the parent; the box's own onCommand is raised by OnChar when the return
      // character arrives.
      if (parent)
        parent->OnKeyDown(key, handled, handled2);
      else
        handled = true;
      return;
    default:
      break;
  }

  if (ctrl) {
    if (key == 'X' || key == 'x') {
      // The selection goes to the clipboard before it is deleted.
      if (selectionStart >= 0 && engine) engine->SetClipboardText(GetSelectedText().c_str());
      ClampCursor();
      DeleteSelection();
      modified = true;
      RaiseValueChanged();
      RaiseCursorChanged();
      Invalidate();
      handled = true;
      return;
    }
    if (key == 'C' || key == 'c') {
      if (selectionStart >= 0 && engine) engine->SetClipboardText(GetSelectedText().c_str());
      handled = true;
      handled2 = true;
      return;
    }
    if (key == 'V' || key == 'v') {
      const DString text = engine ? engine->GetClipboardText() : DString();
      ClampCursor();
      // Must come before the insertion, as it moves the cursor to where the selection began, and
      // the pasted text goes in there.
      DeleteSelection();
      value.Inserta(text.c_str(), cursorPos);
      cursorPos += text.Strlen();
      EnsureCursorVisible();
      RaiseValueChanged();
      RaiseCursorChanged();
      modified = true;
      Invalidate();
      handled = true;
      handled2 = true;
      return;
    }
  }
  TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

bool TVOZADEzarerElementTextBox::Accepts(char16_t character) {
  if (onlyAcceptKeyCharNumbers && !takesEveryCharacter) {
    if (character >= u'0' && character <= u'9') return true;
    // One decimal sign in the whole value, whichever of the two it is: "1.5" takes neither a
    // further point nor a comma.
    if (character == u',' || character == u'.') return value.strchr(0, ',') < 0 && value.strchr(0, '.') < 0;
    // A page can forbid negative numbers by putting a minus among the rejected characters. This
    // test stands before both rules for signs, so it holds for either reading direction.
    if (character == u'-' && rejectedCharacters.strchr(0, '-') >= 0) return false;
    if ((character == u'-' || character == u'+') && IsRtlNumeric() && !overwrite) {
      // A right-to-left reader may type the sign after the digits, where the sentence goes on:
      // it is taken there or at the number's start, once, and goes before the number
      // (PutCharacter).
      const bool hasSign = !value.IsEmpty() && (value[0] == '-' || value[0] == '+');
      return !hasSign && (cursorPos <= 0 || cursorPos >= Length());
    }
    // Otherwise a sign is taken just at the very start of the number.
    if (character == u'-' || character == u'+') return cursorPos == 0;
    return false;
  }
  // Outside number mode, codes 0 to 29 are refused as characters. Keys such as backspace do their
  // work in OnKeyDown.
  return character >= 30;
}

void TVOZADEzarerElementTextBox::PutCharacter(const DString& bytes) {
  const int32_t n = bytes.Strlen();
  modified = true;
  if (IsRtlNumeric() && !overwrite && selectionStart < 0 && (bytes == "-" || bytes == "+")) {
    // A number's sign stays with it: in front of its digits, whichever end the caret was at,
    // so that "5" then "-" is the value -5 and reads as such. The caret keeps its place in
    // the digits.
    const int32_t cursor = cursorPos < 0 ? Length() : std::min(cursorPos, Length());
    value.Inserta(bytes.c_str(), 0);
    // The digits have moved right by n bytes and the caret moves with them: for "5" with the caret
    // at 1, a minus gives "-5" and caret 2.
    cursorPos = cursor + n;
    clearCharIndex = cursorPos - 1;
    RaiseValueChanged();
    EnsureCursorVisible();
    return;
  }
  int32_t length = Length();
  if (selectionStart >= 0) {
    DeleteSelection();
    value.Inserta(bytes.c_str(), cursorPos);
    cursorPos += n;
  } else if (cursorPos < 0 || cursorPos >= length) {
    // A negative cursor counts as the end, so a box that was given no position grows at its end.
    value << bytes;
    cursorPos = Length();
  } else if (overwrite) {
    // The field is filled with spaces to its full width before a cell is replaced: "ab" with
    // maxLength 4 becomes "ab" and two spaces.
    if (length < maxLength) {
      DString spaces;
      spaces.Rellena(' ', maxLength - length);
      value << spaces;
      length = Length();
    }
    const int32_t at = cursorPos;
    int32_t end = at + 1;
    if (IsUtf8())
      while (end < length && IsContinuation(value[end])) end++;
    // The old character goes with all its bytes before the new one comes in. The two may differ in
    // length, so the value can grow or shrink by some bytes.
    value.Elimina(at, end - at);
    value.Inserta(bytes.c_str(), at);
    cursorPos += n;
  } else {
    value.Inserta(bytes.c_str(), cursorPos);
    cursorPos += n;
  }
  // The last byte just typed, which a masked box shows in clear until the caret next goes dark.
  clearCharIndex = cursorPos - 1;
  RaiseValueChanged();
  // Comes after the value command, so the scroll fits whatever value and cursor the handler left
  // behind.
  EnsureCursorVisible();
}

void TVOZADEzarerElementTextBox::OnChar(int32_t character, bool& handled, bool&, int32_t) {
  if (!enabled) return;
  userEdited = true;
  if (character == VK_RETURN) {
    // Return delivers the text, so the flag is cleared first; otherwise leaving the box would
    // raise onCommand again for the same text.
    modified = false;
    // With the virtual keyboard in use, return does not raise onCommand; it opens the keyboard if
    // that is set to wait for a click, else it is just consumed.
    if (engine && !engine->HasHardwareKeyboard() && showVirtualKeyboard) {
      if (showVirtualKeyboardOnlyOnClick) engine->ShowKeyboardInput(this);
    } else {
      const DString command = onCommand;
      RaiseCommand(command.c_str(), 0, 0, false);
    }
    handled = true;
    return;
  }
  if (character == VK_ESCAPE) {
    handled = true;
    return;
  }
  // Stopped here and started again below with the caret on, so that the caret does not blink off
  // while a character is being put in.
  StopTimer();
  const char16_t unit = static_cast<char16_t>(character);
  const bool high = character >= 0xD800 && character <= 0xDBFF;
  const bool low = character >= 0xDC00 && character <= 0xDFFF;
  char16_t pair[2] = {0, 0};
  int32_t units = 0;
  if (high) {
    // Wait for the low half; a high surrogate already waiting is dropped.
    pendingHighSurrogate = unit;
  } else if (low) {
    // A character beyond FFFF comes as two calls, such as D83D and then DE00. The second finds the
    // first waiting and both are converted together; a low half alone leaves units at 0 and is
    // dropped.
    if (pendingHighSurrogate) {
      pair[0] = pendingHighSurrogate;
      pair[1] = unit;
      units = 2;
    }
    pendingHighSurrogate = 0;
  } else if (character >= 0 && character <= 0xFFFF) {
    pendingHighSurrogate = 0;
    pair[0] = unit;
    units = 1;
  } else {
    pendingHighSurrogate = 0;
  }

  if (units > 0) {
    // A surrogate pair cannot be a digit or a sign, so number mode refuses it unless
    // takesEveryCharacter is set.
    const bool accepted = units == 2 ? !onlyAcceptKeyCharNumbers || takesEveryCharacter : Accepts(pair[0]);
    if (accepted) {
      DString bytes;
      // The typed bytes need the value's codepage before the conversion, since they are inserted
      // into it as they are and their count is held against maxLength.
      if (!IsUtf8()) bytes.SetCodepage(value.GetCodepage());
      bytes.Lee_Unicode(pair, units);
      // A character of several bytes must fit whole under the limit.
      const bool fits = overwrite || maxLength == 0 || Length() + bytes.Strlen() <= maxLength;
      // maxLength counts bytes and 0 means no limit. With a limit of 5 and 4 bytes present, a
      // two-byte character would make 6 and is refused whole.
      if (fits && !bytes.IsEmpty()) PutCharacter(bytes);
    }
  }

  // A refused character counts as handled too, so it does not go on to other elements.
  handled = true;
  if (onlyAllowAppend) {
    selectionStart = -1;
    cursorPos = Length();
  }
  RaiseCursorChanged();
  StartTimer();
  cursorShown = true;
  Invalidate();
}

void TVOZADEzarerElementTextBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enabled) {
    userEdited = true;
    if (key == VK_RETURN && engine && !engine->HasHardwareKeyboard() && showVirtualKeyboard) {
      modified = false;
      if (showVirtualKeyboardOnlyOnClick) engine->ShowKeyboardInput(this);
      handled = true;
    }
  }
  // A disabled box does nothing above, so its keys get here too, unless they were already handled.
  if (!handled) TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}

// ---- focus and timer ----

void TVOZADEzarerElementTextBox::OnGotFocus() {
  if (enabled) {
    if (onlyAllowAppend || cursorToEndOnFocus) {
      selectionStart = -1;
      cursorPos = Length();
      RaiseCursorChanged();
    } else if (!overwrite) {
      // The cursor goes to the end here, but an existing selection anchor stays. An overwriting
      // box keeps the cell it was on.
      cursorPos = Length();
    }
    cursorShown = true;
    // With alwaysShowCursor the timer has been running since Create and goes on without the focus.
    if (!alwaysShowCursor) StartTimer();
    SetTextInput(true);
    if (TVOZADEzarerElementPage* owner = GetPage()) {
      owner->focusedElement = this;
      owner->textInputElement = this;
    }
  }
  TVOZADEzarerElement::OnGotFocus();
  Invalidate();
}

void TVOZADEzarerElementTextBox::OnLostFocus(TVOZADEzarerElement* newFocus) {
  SetTextInput(false);
  // The page goes on naming this box as its input element after the focus has left; the destructor
  // removes the link.
  if (TVOZADEzarerElementPage* owner = GetPage()) owner->textInputElement = this;
  if (linkedElement) linkedElement->focusMark = false;
  cursorShown = false;
  // Half a character left waiting must not join one typed after the focus returns.
  pendingHighSurrogate = 0;
  if (!enabled) {
    TVOZADEzarerElement::OnLostFocus(newFocus);
    return;
  }
  if (!alwaysShowCursor) StopTimer();
  const bool toTextBox = newFocus && newFocus->enabled && dynamic_cast<TVOZADEzarerElementTextBox*>(newFocus);
  // The on-screen keyboard stays open when the focus goes to another enabled text box or to an
  // enabled plain button, except one whose command is "ok".
  const bool toButton = newFocus && newFocus->enabled && newFocus->tag == "button" && newFocus->onCommand != "ok";
  if (!toTextBox && !toButton && engine) engine->OnKeyboardInputClosed();
  if (showAsteriscs) clearCharIndex = -1;
  Invalidate();
  if (modified) {
    // Cleared before the command runs, so a handler that moves the focus again does not deliver
    // the same text twice. It is cleared even when noCommandOnFocusLoss suppresses the command.
    modified = false;
    if (!noCommandOnFocusLoss) {
      const DString command = onCommand;
      RaiseCommand(command.c_str(), 0, 0, false);
    }
  }
}

bool TVOZADEzarerElementTextBox::OnDragDrop(int32_t, int32_t, const VectorS<TStringNomFitx>*, const DString& text,
                                            bool isDrop) {
  // While the drag is still moving the box just answers that it takes it. The value changes at the
  // drop, which replaces the whole text, and an empty text is refused.
  if (!isDrop) return true;
  if (text.IsEmpty()) return false;
  value = text;
  RaiseCursorChanged();
  modified = true;
  Invalidate();
  return true;
}

void TVOZADEzarerElementTextBox::OnTimer() {
  if (!enabled) {
    StopTimer();
    return;
  }
  // The caret stays lit while the pointer button is held, so that it can be followed during a
  // drag.
  cursorShown = pressed ? true : !cursorShown;
  // The typed character of a masked box turns into an asterisk when the caret goes dark.
  if (!cursorShown) clearCharIndex = -1;
  Invalidate();
}

// ---- operations for pages ----

void TVOZADEzarerElementTextBox::InsertText(const char* text) {
  userEdited = true;
  // Such boxes take inserted text at the end, so the selection is dropped first; otherwise
  // DeleteSelection would remove it.
  if (onlyAllowAppend || cursorToEndOnFocus) {
    selectionStart = -1;
    cursorPos = Length();
  }
  ClampCursor();
  DeleteSelection();
  const DString bytes(text ? text : "");
  value.Inserta(bytes.c_str(), cursorPos);
  cursorPos += bytes.Strlen();
  EnsureCursorVisible();
  RaiseValueChanged();
  RaiseCursorChanged();
  modified = true;
  Invalidate();
}

void TVOZADEzarerElementTextBox::SelectAll() {
  // In an empty box an anchor at 0 would be a selection of nothing. This method does not repaint;
  // that is left to the caller.
  if (value.IsEmpty()) return;
  selectionStart = 0;
  cursorPos = Length();
}

DString TVOZADEzarerElementTextBox::GetSelectedText() {
  if (selectionStart < 0) return DString();
  const int32_t length = Length();
  // Both ends are clamped and then put in order, since the cursor may stand before the anchor or
  // still be negative.
  const int32_t a = std::min(std::max(0, selectionStart), length);
  const int32_t c = std::min(std::max(0, cursorPos), length);
  return value.SubString(std::min(a, c), std::max(a, c));
}

void TVOZADEzarerElementTextBox::SetRejectedCharacters(const char* text) { rejectedCharacters = text ? text : ""; }

// ---- copying and the compiled record ----

void TVOZADEzarerElementTextBox::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElement::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementTextBox*>(source);
  // The element part is copied from any source, the settings below just from another text box.
  // Value, cursor and selection are not among them.
  if (!other || other == this) return;
  onCommandValueChanged = other->onCommandValueChanged;
  showVirtualKeyboard = other->showVirtualKeyboard;
  showVirtualKeyboardOnlyOnClick = other->showVirtualKeyboardOnlyOnClick;
  onlyAllowAppend = other->onlyAllowAppend;
  onlyAcceptKeyCharNumbers = other->onlyAcceptKeyCharNumbers;
  takesEveryCharacter = other->takesEveryCharacter;
  maxLength = other->maxLength;
  overwrite = other->overwrite;
  overwriteSimple = other->overwriteSimple;
  showAsteriscs = other->showAsteriscs;
}

void TVOZADEzarerElementTextBox::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  stream << value << onCommandValueChanged << showVirtualKeyboard << showVirtualKeyboardOnlyOnClick << onlyAllowAppend
         << onlyAcceptKeyCharNumbers << static_cast<int>(maxLength) << overwrite << overwriteSimple
         << onCommandCursorChanged << alwaysShowCursor << useUpDownKeysToUpdateNumericValue << showAsteriscs;
}

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementTextBox::SaveUserState(TVOZADEzarerUserState& state) {
  state.texts = {value};
  // RestoreUserState reads these by position: 0 cursor, 1 anchor, 2 userEdited, 3 modified. A new
  // number belongs at the end, or that method must change with it.
  state.numbers = {cursorPos, selectionStart, userEdited ? 1 : 0, modified ? 1 : 0};
  return true;
}

bool TVOZADEzarerElementTextBox::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  // The page calls this before and after the layout. Scrolling needs the box's width, so it waits
  // for the second call; the values are put back in the first.
  if (laidOut) {
    // Where the text starts to be shown follows the field's new width.
    firstVisibleChar = 0;
    EnsureCursorVisible();
    return true;
  }
  value = state.Text(0);
  cursorPos = state.Number(0, -1);
  // A negative cursor keeps its meaning of "at the end", which clamping would turn into the start.
  if (cursorPos >= 0) ClampCursor();
  selectionStart = state.Number(1, -1);
  // An anchor outside the restored text is no selection; -1 itself passes unchanged.
  if (selectionStart > Length() || selectionStart < -1) selectionStart = -1;
  userEdited = state.Number(2) != 0;
  // Typed and not yet taken: leaving the field takes it, as it would have.
  modified = state.Number(3) != 0;
  firstVisibleChar = 0;
  Invalidate();
  return true;
}
