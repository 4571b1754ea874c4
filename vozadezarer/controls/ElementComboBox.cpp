// TVOZADEzarerElementComboBox: see ElementComboBox.h.
#include "controls/ElementComboBox.h"
#include "elements/UserState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Command.h"
#include "skin/Configuration.h"
#include "skin/VOZADEzarerXml.h"
#include "DibIG.h"
#include "controls/ElementButton.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "FicheroUMB.h"
#include "text/FontManager.h"
#include "IDC.h"
#include "NomFitx.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {


// Text flags of the engine's text calls (the window system's DrawText values).
constexpr int32_t kDtCenter = 0x1;
constexpr int32_t kDtRight = 0x2;
constexpr int32_t kDtVCenter = 0x4;
constexpr int32_t kDtWordBreak = 0x10;
constexpr int32_t kDtSingleLine = 0x20;
constexpr int32_t kDtWordEllipsis = 0x40000;

// The constructor gives this name to the inner list as its command and OnCommand compares against
// it, so both ends must keep using the one constant.
const char kChosen[] = "selectedIndexChanged";

// Truncates toward zero, held far inside the int32 range.
void CopyPadding(TVOZADEzarerPadding& to, const TVOZADEzarerPadding& from) {
  // The pixel value, the raw number and its unit of a slot travel together, so the copy never
  // holds a value that disagrees with what it was derived from.
  for (int32_t i = 0; i < 5; i++) {
    to.values[i] = from.values[i];
    to.rawValues[i] = from.rawValues[i];
    to.units[i] = from.units[i];
  }
}

}  // namespace

// ---- life ----

TVOZADEzarerElementComboBox::TVOZADEzarerElementComboBox() {
  tag = "combobox";
  pack = kCenter;
  align = kAuto;
  isFocusable = true;
  TVOZADEzarerBorder& border = borders[kStateNormal];
  border.style = TVOZADEzarerBorder::Solid;
  border.width = 1;
  border.colour = TColorIG(255u);
  // The cast drops the fraction: a skin scale of 1.25 gives 2 pixels and a scale of 1.5 gives 3.
  const int32_t space = static_cast<int32_t>(2.0f * VOZADEzarerRecordsConfiguration().skinScale);
  // The loop relies on the four sides being consecutive enumerators from Left to Bottom; Inner
  // lies outside that run and is set on its own below.
  for (int32_t side = TVOZADEzarerPadding::Left; side <= TVOZADEzarerPadding::Bottom; side++)
    padding.values[side] = space;
  padding.values[TVOZADEzarerPadding::Inner] = 0;
  // The list exists from here until the destructor, which is why most methods use listBox without
  // testing it.
  listBox = new TVOZADEzarerElementListBox();
  // The focus look is taken from the normal one because the list receives the focus whenever it
  // opens. Create later replaces both borders with the combo's own.
  listBox->backgrounds[kStateFocus] = listBox->backgrounds[kStateNormal];
  listBox->borders[kStateFocus] = listBox->borders[kStateNormal];
  listBox->onCommand = kChosen;
}

TVOZADEzarerElementComboBox::~TVOZADEzarerElementComboBox() { delete listBox; }

void TVOZADEzarerElementComboBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The base goes first because everything after it reads what it fills in: the combo's
  // background, text colour, font, id, borders and page.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  // The inner list is no element of the page's description, so the stylesheet never reached
  // it: it takes the list rules of the skin's stylesheet here. Rows the rules leave without
  // colours look like the combo itself (its background, its text colour) rather than keep
  // the list's built-in black rows, on which the black texts cannot be seen.
  TVOZADEzarerXml listNode;
  char listText[] = "<listbox/>";
  const bool styled = engine_ && listNode.Parse(listText);
  // The rules land on the node as attributes. The list's Create then reads them from it, and the
  // two tests below ask the same node which colours the skin did set.
  if (styled) engine_->configuration.styleSheet.Apply(&listNode);
  listBox->Create(engine_, page_, this, styled ? &listNode : nullptr, nullptr);
  // An attribute the skin left out reads as the empty default, so the fallback applies only then.
  // Rows take the combo's background when it is a plain colour; an image or an absent background
  // has no single colour to borrow, so the rows turn white.
  if (listNode.GetAttributeString("backgroundItem", "").IsEmpty()) {
    listBox->backgroundItem.kind = TVOZADEzarerBackground::Colour;
    listBox->backgroundItem.colour = backgrounds[kStateNormal].kind == TVOZADEzarerBackground::Colour
                                         ? backgrounds[kStateNormal].colour
                                         : TColorIG(0xFFFFFFu);
  }
  if (listNode.GetAttributeString("foregroundItem", "").IsEmpty()) listBox->foregroundItem = foregrounds[kStateNormal];
  if (stream) {
    // Fields are read in exactly the order Save writes them, after the element record the base has
    // already consumed. Adding, removing or moving a field has to be done in both methods, or
    // everything read after it shifts.
    TFicheroUMB& in = *stream;
    // Numbers pass through a local int, the type Save casts to, and start from the current field
    // value.
    int number = listBox->selectedIndex;
    in >> value >> number;
    listBox->selectedIndex = number;
    in >> listBox->showImage >> beforeShowListCommand;
    number = listBox->minimumItemWidth;
    in >> number;
    listBox->minimumItemWidth = number;
    // The record holds only the size of the list's font; the rest comes from the combo. The copy
    // must come before the size is stored, since it would overwrite it otherwise.
    listBox->font = font;
    number = listBox->font.size;
    in >> number;
    listBox->font.size = number;
    number = mode;
    in >> number;
    mode = number;
    in >> hideImageInSelectedItem;
  }
  // This waits until the record has had its chance to change the font size, and it runs for combos
  // built from XML too.
  listBox->font.CreateStockFont(nullptr);
  // The suffix is appended to a copy of the combo's id, so a combo "country" owns a list
  // "country__listbox".
  listBox->id = id;
  listBox->id << "__listbox";
  // These copies come after the list's Create, so the combo's borders win over any the stylesheet
  // gave the list.
  listBox->borders[kStateNormal] = borders[kStateNormal];
  listBox->borders[kStateFocus] = borders[kStateFocus];
  // A combo without a background of its own leaves the list its styled one.
  if (backgrounds[kStateNormal].kind != TVOZADEzarerBackground::None)
    listBox->backgrounds[kStateNormal] = backgrounds[kStateNormal];
  // Either bitmap may be null, so the code that sizes and paints the arrow tests it first.
  arrowBitmap = page ? page->resourceManager.GetBitmap("commonComboBoxDown") : nullptr;
  arrowPressedBitmap = page ? page->resourceManager.GetBitmap("commonComboBoxDownPressed") : nullptr;
}

// ---- sizes ----

int32_t TVOZADEzarerElementComboBox::GetPreferredHeight(int32_t forWidth) {
  int32_t result = 0;
  // The flag tells the height entry of the cache from the width entry, and GetPreferredWidth
  // passes false. A hit skips the text measurement.
  if (VOZADEzarerControlCachedSize(*this, true, forWidth, result)) return result;
  const int32_t border = borders[kStateNormal].width;
  TVOZADEzarerTextSize size;
  if (multiSelect) {
    // The wrapping width is what Paint leaves for the text: both paddings, both borders, the arrow
    // and the inner gap come off. With a width of 200, paddings of 2, a border of 1, a 16 pixel
    // arrow at scale 1 and no gap, 200 - 3 - 16 - 3 leaves 178.
    int32_t available = forWidth - padding.GetRight() - border;
    if (arrowBitmap)
      available -= VOZADEzarerControlPixels(arrowBitmap->GetWidth() * VOZADEzarerControlSkinScale(*this) + padding.GetInner());
    available -= padding.GetLeft() + border;
    if (engine) engine->MeasureText(size, font, value, available, kDtWordBreak);
  } else if (engine) {
    // Measuring a fixed letter keeps a single-line combo at the same height whatever its value is,
    // the empty value included.
    engine->MeasureText(size, font, DString("A"), 1024, 0);
  }
  // The minimum is applied first and the maximum last, so the maximum wins if the two conflict. A
  // text 15 high with paddings of 2 and a border of 1 gives 15 + 4 + 2 = 21.
  result = std::min(maximumHeight,
                    std::max(minimumHeight, size.height + padding.GetTop() + padding.GetBottom() + 2 * border));
  VOZADEzarerControlStoreSize(*this, true, forWidth, result);
  return result;
}

int32_t TVOZADEzarerElementComboBox::GetPreferredWidth(int32_t forHeight) {
  int32_t result = 0;
  if (VOZADEzarerControlCachedSize(*this, false, forHeight, result)) return result;
  TVOZADEzarerTextSize size;
  if (engine) engine->MeasureText(size, font, value, -1, 0);
  const int32_t w = size.width + padding.GetLeft() + padding.GetRight() + 2 * borders[kStateNormal].width;
  result = std::min(maximumWidth, std::max(minimumWidth, w));
  VOZADEzarerControlStoreSize(*this, false, forHeight, result);
  return result;
}

void TVOZADEzarerElementComboBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // Padding or borders may have changed since Create. Refreshing them at each layout matters to
  // ShowList, which works out the popup's height from the list's own padding and border.
  CopyPadding(listBox->padding, padding);
  listBox->borders[kStateNormal] = borders[kStateNormal];
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
}

// ---- painting ----

bool TVOZADEzarerElementComboBox::ListOpen() { return listBox->IsPopup(); }

void TVOZADEzarerElementComboBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  const int32_t border = borders[kStateNormal].width;
  // A is the whole combo in the device's coordinates and C the room inside its padding and border.
  // The image and the arrow each take their share of C below, and the text gets what remains.
  TRectIG C(A.left + padding.GetLeft() + border, A.top + padding.GetTop() + border,
            A.right - padding.GetRight() - border, A.bottom - padding.GetBottom() - border);
  const bool open = ListOpen();
  // An open list counts as pressed, so the combo keeps its pressed look after the mouse button is
  // released.
  const bool looksPressed = pressed != 0 || open;
  // The order of the tests is the priority: disabled beats pressed, pressed beats focus, and a
  // focused combo shows no hover look.
  int32_t state = kStateNormal;
  if (!enabled)
    state = kStateDisabled;
  else if (looksPressed)
    state = kStatePressed;
  else if (IsFocused())
    state = kStateFocus;
  else if (hover)
    state = kStateHover;
  TRectIG inner = A;
  // In all states but pressed the inset comes from the focus border, not the state's own, so the
  // background area keeps its size when focus or hover comes and goes.
  TVOZADEzarerBorder::InsetRect(inner, borders[state == kStatePressed ? kStatePressed : kStateFocus]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, A);
  const TColorIG colour = foregrounds[state];

  const int32_t a = VOZADEzarerControlResolvedAlign(*this);
  // End alignment mirrors the whole layout: image at the right, arrow at the left, text against
  // the right side.
  const bool atEnd = a == kEnd;
  // Shifting C by the difference swaps the side paddings without changing its width. With 10 at
  // the left and 4 at the right it moves by -6, leaving 4 at the left and 10 at the right.
  if (atEnd) C.Mueve(padding.GetRight() - padding.GetLeft(), 0);
  const double scale = VOZADEzarerControlSkinScale(*this);
  const int32_t innerSpace = padding.GetInner();

  // The selected item's image, or the combo's own.
  const TDibIG* image = nullptr;
  // An item image needs showImage on and hideImageInSelectedItem off. In that case an index
  // outside the items leaves no image at all; the combo's own image is not used as a substitute.
  if (listBox->showImage && !hideImageInSelectedItem) {
    const int32_t selected = listBox->selectedIndex;
    if (selected >= 0 && selected < listBox->items.Count()) image = listBox->items.At(selected)->image;
  } else {
    image = imageBitmap;
  }
  if (image && image->IsValid()) {
    const int32_t w = image->GetWidth();
    const int32_t h = image->GetAbsHeight();
    // Half the free height serves as both the top and the side margin. A 16 pixel image in 20
    // pixels of room gives 2; a 24 pixel one gives -2, which the shrinking step further down deals
    // with.
    const int32_t G = VOZADEzarerControlPixels((C.Height() - scale * h) * 0.5);
    TRectIG D;
    if (!atEnd) {
      D.left = C.left + G;
      D.top = C.top + G;
      D.right = VOZADEzarerControlPixels(D.left + w * scale);
      D.bottom = VOZADEzarerControlPixels(D.top + h * scale);
      // The text area now starts after the image and the inner gap; the mirrored branch pulls in
      // its right edge instead.
      C.left = D.right + innerSpace;
    } else {
      D.left = VOZADEzarerControlPixels(C.right - G - w * scale);
      D.top = C.top + G;
      D.right = VOZADEzarerControlPixels(D.left + w * scale);
      D.bottom = VOZADEzarerControlPixels(D.top + h * scale);
      C.right = D.left - innerSpace;
    }
    // This happens only when the image is taller than the room. It is shrunk by the overhang on
    // all four sides: 24 pixels in a room of 20 overhang by 2, so the image loses 2 at each edge
    // and fits the height exactly.
    if (D.top < C.top) {
      const int32_t d = C.top - D.top;
      D.Inflate(-d, -d);
    }
    if (!D.IsEmpty()) idc->StretchDIBits_Transparent(D, TRectIG(0, 0, w, h), image);
  }

  if (arrowBitmap) {
    // The room is measured on the normal arrow even while the pressed one is shown, and is kept
    // when the combo is disabled and draws no arrow, so the text does not jump between states.
    const double room = arrowBitmap->GetWidth() * scale + innerSpace;
    if (!atEnd)
      C.right = VOZADEzarerControlPixels(C.right - room);
    else
      C.left = VOZADEzarerControlPixels(C.left + room);
  }

  if (engine) {
    int32_t flags = kDtVCenter;
    if (a == kCenter) flags |= kDtCenter;
    if (atEnd) flags |= kDtRight;
    // A multi-select value may wrap over several lines, matching the wrapped measurement in
    // GetPreferredHeight; any other value stays on one line and ends in an ellipsis when too long.
    flags |= multiSelect ? kDtWordBreak : (kDtSingleLine | kDtWordEllipsis);
    engine->DrawText(idc, font, colour, nullptr, value, C, flags, -1);
  }

  if (!enabled) return;
  const TDibIG* arrow = looksPressed ? arrowPressedBitmap : arrowBitmap;
  if (!arrow || !arrow->IsValid()) return;
  // The arrow at the skin's scale, as the room kept for it beside the value.
  const int32_t w = arrow->GetWidth();
  const int32_t h = arrow->GetAbsHeight();
  const int32_t drawnW = VOZADEzarerControlPixels(w * scale), drawnH = VOZADEzarerControlPixels(h * scale);
  const int32_t y = A.top + A.Height() / 2 - drawnH / 2;
  // Normally the arrow stands in from the right edge by the padding and four scaled pixels: a
  // right edge of 200, a 16 pixel arrow, padding 2 and scale 1 give 178. Mirrored, it starts at
  // the left padding.
  const int32_t x =
      atEnd ? A.left + padding.GetLeft() : VOZADEzarerControlPixels(A.right - drawnW - padding.GetRight() - 4 * scale);
  idc->StretchDIBits_Transparent(TRectIG(x, y, x + drawnW, y + drawnH), TRectIG(0, 0, w, h), arrow);
}

void TVOZADEzarerElementComboBox::DrawListItem(IDC*, int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool) {}

// ---- tree ----

TVOZADEzarerElement* TVOZADEzarerElementComboBox::FindByUniqueId(int32_t id_) {
  if (id_ == uniqueId) return this;
  return listBox->FindByUniqueId(id_);
}

void TVOZADEzarerElementComboBox::Detach() {
  // The call is passed on by hand because the combo holds its list through its own pointer.
  listBox->Detach();
  TVOZADEzarerElement::Detach();
}

// ---- attributes ----

void TVOZADEzarerElementComboBox::SetAttribute(const char* name_, const char* value_) {
  if (!name_) return;
  // The comparisons and conversions below then always have a string to read.
  if (!value_) value_ = "";
  if (std::strcmp(name_, "value") == 0) {
    // This sets the shown text alone and leaves the list's selection as it is. The "selectedindex"
    // attribute does the reverse and is not checked against the items; SetSelectedIndex is the way
    // to move both together.
    value = value_;
  } else if (std::strcmp(name_, "selectedindex") == 0) {
    listBox->selectedIndex = AtoiInt32(value_);
  } else if (std::strcmp(name_, "showImage") == 0) {
    listBox->showImage = IsTrue(value_);
  } else if (std::strcmp(name_, "hideImageInSelectedItem") == 0) {
    hideImageInSelectedItem = IsTrue(value_);
  } else if (std::strcmp(name_, "beforeShowListCommand") == 0) {
    beforeShowListCommand = value_;
  } else if (std::strcmp(name_, "minimumItemWidth") == 0) {
    listBox->minimumItemWidth = AtoiInt32(value_);
  } else if (std::strcmp(name_, "fontListBoxSize") == 0) {
    // The list takes the combo's font as it stands at this moment and changes only the size, so
    // the combo's own font attributes have to be set before this one.
    listBox->font = font;
    listBox->font.size = AtoiInt32(value_);
  } else if (std::strcmp(name_, "mode") == 0) {
    // Any other word leaves the mode as it was.
    if (std::strcmp(value_, "Default") == 0)
      mode = kModeDefault;
    else if (std::strcmp(value_, "Window") == 0)
      mode = kModeWindow;
  } else {
    TVOZADEzarerElement::SetAttribute(name_, value_);
  }
}

DString TVOZADEzarerElementComboBox::GetAttribute(const char* name_) {
  DString text;
  if (!name_) return text;
  if (std::strcmp(name_, "value") == 0) return value;
  if (std::strcmp(name_, "selectedindex") == 0) {
    text << static_cast<int>(listBox->selectedIndex);
    return text;
  }
  if (std::strcmp(name_, "showImage") == 0) return DString(listBox->showImage ? "true" : "false");
  if (std::strcmp(name_, "hideImageInSelectedItem") == 0) return DString(hideImageInSelectedItem ? "true" : "false");
  if (std::strcmp(name_, "beforeShowListCommand") == 0) return beforeShowListCommand;
  if (std::strcmp(name_, "minimumItemWidth") == 0) {
    text << static_cast<int>(listBox->minimumItemWidth);
    return text;
  }
  if (std::strcmp(name_, "fontListBoxSize") == 0) {
    text << static_cast<int>(listBox->font.size);
    return text;
  }
  if (std::strcmp(name_, "mode") == 0) return DString(mode == kModeWindow ? "Window" : "Default");
  return TVOZADEzarerElement::GetAttribute(name_);
}

// ---- selection and the list ----

int32_t TVOZADEzarerElementComboBox::GetSelectedIndex() const { return listBox->selectedIndex; }

void TVOZADEzarerElementComboBox::SetSelectedIndex(int32_t index) {
  // With three items the accepted values are -1 to 2. On an empty list only -1 passes, which
  // clears the value.
  if (index >= listBox->items.Count() || index < -1) return;
  listBox->selectedIndex = index;
  if (index == -1)
    value = "";
  else
    value = listBox->items.At(index)->text;
}

void TVOZADEzarerElementComboBox::ShowList() {
  if (!beforeShowListCommand.IsEmpty()) {
    // An open list returns before the command is raised, so the command does not run again for a
    // list already showing.
    if (listBox->IsPopup()) return;
    // The handler may set the attribute anew while it runs, so the call works on a copy.
    const DString command = beforeShowListCommand;
    // A false answer cancels the opening, which lets the handler fill the list first or refuse to
    // show it.
    if (!RaiseCommand(command.c_str(), 0, 0, false)) return;
  }
  TVOZADEzarerElementPage* owner = GetPage();
  if (mode == kModeWindow) {
    // The page's flag is set before the engine is called. This mode then returns, so neither the
    // popup code below nor CloseList plays a part in it.
    if (owner) owner->textInput = true;
    if (engine) engine->ShowComboInput(this);
    return;
  }
  if (!owner) return;
  TVOZADEzarerRect R;
  GetAbsoluteRect(R);
  const int32_t rw = R.right - R.left;
  // The list needs its width in place before it is asked for a height; the 100 is a placeholder
  // that the second call replaces.
  listBox->SetBounds(R.left, R.bottom + 1, rw, 100);
  int32_t h = listBox->GetPreferredHeight(rw);
  listBox->SetBounds(R.left, R.bottom + 1, rw, h);
  // The list starts one pixel under the combo and must end on the screen, its last pixel row
  // included.
  const int32_t screenHeight = VOZADEzarerControlConfiguration(*this).screenHeight;
  if (static_cast<int64_t>(R.bottom) + 1 + h > screenHeight) {
    // One row takes its item height plus the inner gap. A sum of zero or less skips the
    // shortening, which would divide by it.
    const int32_t row = listBox->itemHeight + listBox->padding.GetInner();
    if (row > 0) {
      // Whole rows off until the list fits below the combo.
      const int64_t excess = static_cast<int64_t>(R.bottom) + 1 + h - screenHeight;
      // The excess is rounded up to whole rows. With the combo's bottom at 699, a list of 202,
      // rows of 20 and a screen of 768, the excess is 134, so 7 rows (140) go and 62 remain,
      // ending at 762. The lower bound keeps the result within int32.
      h = static_cast<int32_t>(std::max<int64_t>(INT32_MIN / 2, h - (excess + row - 1) / row * row));
    }
    int32_t top = R.bottom + 1;
    // The list keeps room for at least four rows, or for all of them when there are fewer. In the
    // example above 62 is less than 80, so the height becomes 80 plus borders and paddings, say
    // 86, and the top moves to 768 - 86 = 682, over the combo.
    const int32_t n = std::min(listBox->items.Count(), 4);
    if (h < static_cast<int64_t>(n) * row) {
      h = n * row + 2 * listBox->borders[kStateNormal].width + listBox->padding.GetTop() +
          listBox->padding.GetBottom();
      top = screenHeight - h;
    }
    listBox->SetBounds(R.left, top, rw, h);
  }
  // Scrolling to the selected row has to wait for the final bounds, as the height decides which
  // rows are in view.
  listBox->EnsureItemVisible(listBox->selectedIndex);
  owner->ShowPopup(listBox);
  owner->SetFocusedElement(listBox);
}

void TVOZADEzarerElementComboBox::CloseList() {
  if (mode != kModeDefault) return;
  TVOZADEzarerElementPage* owner = GetPage();
  if (!owner) return;
  owner->CloseAllPopups();
  owner->SetFocusedElement(this);
}

// ---- pointer and keys ----

void TVOZADEzarerElementComboBox::OnMouseDown(int32_t, int32_t, int32_t button, uint32_t) {
  if (!enabled || button != 0) return;
  pressed = 1;
  if (TVOZADEzarerElementPage* owner = GetPage()) owner->SetFocusedElement(this);
  Invalidate();
  // The popup opens on the press, while Window mode waits for OnMouseUp, so there the user can
  // still slide off the combo to cancel.
  if (mode == kModeDefault) ShowList();
}

void TVOZADEzarerElementComboBox::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  TVOZADEzarerElementPage* owner = GetPage();
  // Popups are counted on the outermost page, so the test also works for a combo on a page nested
  // in another.
  if (owner && owner->GetOutermostPage()->popups.Count() > 0 && mode == kModeDefault) {
    listBox->OnMouseWheel(x, y, delta);
    return;
  }
  TVOZADEzarerElement::OnMouseWheel(x, y, delta);
}

void TVOZADEzarerElementComboBox::OnMouseUp(int32_t x, int32_t y, int32_t button, bool&) {
  if (!enabled || button != 0) return;
  // The pressed look is cleared before the position is tested, so letting go outside the combo
  // also releases it.
  pressed = 0;
  Invalidate();
  const bool inside = x >= 0 && x <= GetWidth() && y >= 0 && y <= GetHeight();
  if (inside && mode == kModeWindow) ShowList();
}

void TVOZADEzarerElementComboBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (enabled) {
    // The key press changes only the look; OnKeyUp does the opening or closing. Escape is taken
    // only while the list is open, otherwise it goes on to the base.
    if (key == VK_RETURN || key == VK_SPACE || (key == VK_ESCAPE && ListOpen())) {
      pressed = 1;
      Invalidate();
      handled = true;
      return;
    }
    if (key == VK_END || key == VK_HOME) {
      // With five items End selects index 4. On an empty list End asks for -1 and clears the
      // value, while Home asks for 0 and is ignored. No command is raised for either key.
      SetSelectedIndex(key == VK_END ? listBox->items.Count() - 1 : 0);
      handled = true;
      handled2 = true;
      Invalidate();
      return;
    }
  }
  TVOZADEzarerElement::OnKeyDown(key, handled, handled2);
}

void TVOZADEzarerElementComboBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if (enabled) {
    if (key == VK_RETURN || key == VK_SPACE) {
      pressed = 0;
      handled = true;
      Invalidate();
      ShowList();
      return;
    }
    if (key == VK_ESCAPE && ListOpen()) {
      pressed = 0;
      handled = true;
      Invalidate();
      CloseList();
      return;
    }
  }
  if (!handled) TVOZADEzarerElement::OnKeyUp(key, handled, heldMs);
}

bool TVOZADEzarerElementComboBox::OnDragDrop(int32_t, int32_t, const VectorS<TStringNomFitx>* files,
                                             const DString& text, bool isDrop) {
  // While the drag only hovers, true is the whole answer and nothing changes.
  if (!isDrop) return true;
  // Text takes precedence over names. A drop of several names leaves the value alone but still
  // raises "dragDrop".
  if (!text.IsEmpty())
    value = text;
  else if (files && files->Count() == 1)
    value = *files->At(0);
  RaiseCommand("dragDrop", 0, 0, false);
  Invalidate();
  return true;
}

void TVOZADEzarerElementComboBox::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name != kChosen) return;
  if (TVOZADEzarerElementPage* owner = GetPage()) {
    // The focus leaves the list for the combo before the popup closes, and both are done before
    // the handler runs, so it finds the page with the list gone.
    owner->SetFocusedElement(this);
    owner->CloseAllPopups();
  }
  const DString name = onCommand;  // the handler may change onCommand
  // The handler's answer goes back through the command to the list that raised it.
  command.result = RaiseCommand(name.c_str(), 0, 0, false);
}

// ---- copying and the compiled record ----

void TVOZADEzarerElementComboBox::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElement::CopyFrom(source);
  const auto* other = dynamic_cast<const TVOZADEzarerElementComboBox*>(source);
  // The base part is copied from any element; the rest needs another combo, and copying a combo
  // onto itself stops here.
  if (!other || other == this) return;
  listBox->CopyFrom(other->listBox);
  hideImageInSelectedItem = other->hideImageInSelectedItem;
  mode = other->mode;
  multiSelect = other->multiSelect;
}

void TVOZADEzarerElementComboBox::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  // The casts to int fix the type that Create reads back. Neither selectedItems nor multiSelect is
  // part of the record.
  stream << value << static_cast<int>(listBox->selectedIndex) << listBox->showImage << beforeShowListCommand
         << static_cast<int>(listBox->minimumItemWidth) << static_cast<int>(listBox->font.size)
         << static_cast<int>(mode) << hideImageInSelectedItem;
}

// ---- kept through a rebuild of the page ----

bool TVOZADEzarerElementComboBox::SaveUserState(TVOZADEzarerUserState& state) {
  // RestoreUserState reads these by position: text 0 is the value, text 1 the chosen rows, number
  // 0 the chosen index and number 1 the row count.
  state.texts = {value, selectedItems};
  // While the list is open its marked row is only where the keys are: the choice is the row
  // the field shows.
  int32_t chosen = listBox ? listBox->selectedIndex : -1;
  if (listBox && ListOpen()) {
    chosen = -1;
    // The search stops at the first row with the shown text and leaves -1 when no row has it.
    for (int32_t i = 0; i < listBox->items.Count() && chosen < 0; i++)
      if (listBox->items.At(i)->text == value) chosen = i;
  }
  state.numbers = {chosen, listBox ? listBox->items.Count() : 0};
  if (listBox)
    for (int32_t i = 0; i < listBox->items.Count(); i++) state.rows.push_back(listBox->items.At(i)->text);
  return true;
}

bool TVOZADEzarerElementComboBox::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  // Everything is restored in the call made before layout, so the later one only reports success.
  if (laidOut) return true;
  const int32_t index = state.Number(0, -1);
  const int32_t rows = state.Number(1);
  selectedItems = state.Text(1);
  // False means the state is not yet applied; the steps above only assign, so repeating the call
  // does no harm.
  if (listBox && rows > 0 && listBox->items.Count() == 0) return false;  // not filled yet
  // An equal row count is taken as the same list. If 3 rows were saved and there are now 5, the
  // index is no longer trusted and the saved text is looked up instead.
  if (listBox && index >= 0 && listBox->items.Count() == rows) {
    // The same choices (in another language, maybe): the same one chosen, in the words now.
    SetSelectedIndex(index);
    return true;
  }
  value = state.Text(0);
  if (listBox) {
    listBox->selectedIndex = -1;
    // The loop runs to the end, so among rows with equal text the last one is selected; with no
    // match the index stays -1 and the saved text is still shown.
    for (int32_t i = 0; i < listBox->items.Count(); i++)
      if (listBox->items.At(i)->text == value) listBox->selectedIndex = i;
  }
  return true;
}
