// The image box, the animated image box and the image list: see ElementImageBox.h.
#include "controls/ElementImageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "skin/Configuration.h"
#include "DibIG.h"
#include "controls/ElementButton.h"
#include "elements/ElementAttributeTable.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "core/Units.h"

namespace {


// The colour the image boxes draw as transparent.
TColorIG TransparentColour(const TVOZADEzarerElement& element) {
  // The value is read from the configuration at each paint, so the boxes hold no copy of it.
  return VOZADEzarerControlConfiguration(element).transparentColour;
}

// Each image box's own attributes; other names go to the class it derives from. The strips
// keep an image scale of their own.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementImageBox> kElementImageBoxAttributes[] = {
    {"maintainAspect", &TVOZADEzarerElementImageBox::maintainAspect},
    {"maximizeImageSize", &TVOZADEzarerElementImageBox::maximizeImageSize},
    {"avoidAutoCalculateMinimumSize", &TVOZADEzarerElementImageBox::avoidAutoCalculateMinimumSize},
    {"imageScale", &TVOZADEzarerElementImageBox::imageScale},
};
// SetAttribute, GetAttribute and CopyFrom all work from this table, so a row added here serves all
// three. The compiled record does not use it: Save and Create list their fields by hand and must
// be extended separately.
const TVOZADEzarerAttributeRow<TVOZADEzarerElementImageAnimatedBox> kElementImageAnimatedBoxAttributes[] = {
    {"repeat", &TVOZADEzarerElementImageAnimatedBox::repeat},
    {"frames", &TVOZADEzarerElementImageAnimatedBox::frames},
    {"imageScale", &TVOZADEzarerElementImageAnimatedBox::imageScale},
};
const TVOZADEzarerAttributeRow<TVOZADEzarerElementImageList> kElementImageListAttributes[] = {
    {"selectedIndex", &TVOZADEzarerElementImageList::selectedIndex},
    {"imageScale", &TVOZADEzarerElementImageList::imageScale},
};

}  // namespace

// ==== image box ====

TVOZADEzarerElementImageBox::TVOZADEzarerElementImageBox() {
  tag = "imagebox";
  pack = kStretch;
  align = kStretch;
}

TVOZADEzarerElementImageBox::~TVOZADEzarerElementImageBox() = default;

void TVOZADEzarerElementImageBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  // The base has just read the element record, so the stream now stands at the image box fields. A
  // box built from XML has no stream and keeps what its attributes set.
  if (stream) ReadImageBoxRecord(*stream);
}

// The order must match WriteImageBoxRecord. The animated box and the image list call both methods
// too, so a change here alters the records of all three classes.
void TVOZADEzarerElementImageBox::ReadImageBoxRecord(TFicheroUMB& stream) {
  stream >> maintainAspect >> imageScale >> maximizeImageSize >> avoidAutoCalculateMinimumSize;
}

void TVOZADEzarerElementImageBox::WriteImageBoxRecord(TFicheroUMB& stream) {
  stream << maintainAspect << imageScale << maximizeImageSize << avoidAutoCalculateMinimumSize;
}

int32_t TVOZADEzarerElementImageBox::GetPreferredHeight(int32_t forWidth) {
  const int32_t border = borders[kStateNormal].width;
  const int32_t vertical = padding.GetTop() + padding.GetBottom() + 2 * border;
  int32_t h = 0;
  // A bitmap that is present but not valid is treated like none, so its sizes are never read.
  const TDibIG* bitmap = imageBitmap && imageBitmap->IsValid() ? imageBitmap : nullptr;
  if (!bitmap) {
    // Without an image the box is just its padding and borders, still subject to the limits at the
    // end.
    h = vertical;
  } else if (avoidAutoCalculateMinimumSize) {
    // The image is left out of the calculation here, so a large picture cannot push the layout
    // apart.
    h = minimumHeight;
  } else {
    const double bw = bitmap->GetWidth();
    const double bh = bitmap->GetAbsHeight();
    const double scale = VOZADEzarerControlImageScale(*this, imageScale);
    // This is the width the image really gets, once borders and side paddings are off.
    const int32_t innerWidth = forWidth - 2 * border - padding.GetLeft() - padding.GetRight();
    // The height follows the width only when the image must shrink to fit. A 400 x 200 image in a
    // width of 220 with paddings and border of 5 has 200 inside, so at scale 1 the height is 200 /
    // 2 + 20 = 120. A negative width skips this and gives the natural height.
    if (maintainAspect && maximizeImageSize && forWidth >= 0 && bw > 0 && bh > 0 && innerWidth < bw)
      h = VOZADEzarerControlPixels(static_cast<double>(VOZADEzarerControlPixels(innerWidth / (bw / bh))) * scale) + vertical;
    else
      h = VOZADEzarerControlPixels(bh * scale) + vertical;
  }
  // The maximum is applied last, so it wins over a larger minimum.
  return std::min(maximumHeight, std::max(minimumHeight, h));
}

int32_t TVOZADEzarerElementImageBox::GetPreferredWidth(int32_t forHeight) {
  const int32_t border = borders[kStateNormal].width;
  const int32_t horizontal = padding.GetLeft() + padding.GetRight() + 2 * border;
  int32_t w = 0;
  const TDibIG* bitmap = imageBitmap && imageBitmap->IsValid() ? imageBitmap : nullptr;
  if (!bitmap) {
    w = horizontal;
  } else if (avoidAutoCalculateMinimumSize) {
    w = minimumWidth;
  } else {
    const double bw = bitmap->GetWidth();
    const double bh = bitmap->GetAbsHeight();
    const double scale = VOZADEzarerControlImageScale(*this, imageScale);
    const int32_t innerHeight = forHeight - 2 * border - padding.GetTop() - padding.GetBottom();
    // The same rule with the axes exchanged: the 400 x 200 image in a height of 120 has 100
    // inside, so the width is 2 * 100 + 20 = 220 at scale 1.
    if (maintainAspect && maximizeImageSize && forHeight >= 0 && bw > 0 && bh > 0 && innerHeight < bh)
      w = VOZADEzarerControlPixels(static_cast<double>(VOZADEzarerControlPixels((bw / bh) * innerHeight)) * scale) + horizontal;
    else
      w = VOZADEzarerControlPixels(bw * scale) + horizontal;
  }
  return std::min(maximumWidth, std::max(minimumWidth, w));
}

TRectIG TVOZADEzarerElementImageBox::ContentBox(const TRectIG& A) {
  // The normal border is used in every state, so the image does not move when a focus or hover
  // border of another width is drawn.
  const int32_t border = borders[kStateNormal].width;
  return TRectIG(A.left + border + padding.GetLeft(), A.top + border + padding.GetTop(),
                 A.right - border - padding.GetRight(), A.bottom - border - padding.GetBottom());
}

void TVOZADEzarerElementImageBox::PaintFrame(IDC* idc, const TRectIG& A, bool insetBackground) {
  int32_t state = kStateNormal;
  // Disabled comes first and applies to every box. The other special looks need isFocusable, so a
  // plain picture does not react to the mouse.
  if (!enabled)
    state = kStateDisabled;
  else if (isFocusable && pressed)
    state = kStatePressed;
  else if (isFocusable && IsFocused())
    state = kStateFocus;
  else if (isFocusable && hover)
    state = kStateHover;
  TRectIG inner = A;
  // The inset keeps the background off the border's area. The plain image box passes false and
  // fills the whole rectangle; the animated box passes true.
  if (insetBackground) TVOZADEzarerBorder::InsetRect(inner, borders[state]);
  backgrounds[state].Paint(idc, inner);
  borders[state].Paint(idc, A);
}

// The caller must have checked imageBitmap, which is used here without a test; Paint returns early
// when it is null or invalid.
TRectIG TVOZADEzarerElementImageBox::ImageTarget(const TRectIG& C) const {
  const double bw = imageBitmap->GetWidth();
  const double bh = imageBitmap->GetAbsHeight();
  // A bitmap of no height gives a ratio of 0, and the divisions below test for that before using
  // it.
  const double ratio = bh > 0 ? bw / bh : 0.0;  // width per unit of height
  const int32_t cw = C.Width();
  const int32_t ch = C.Height();
  TRectIG D;
  if (maximizeImageSize) {
    int32_t h = ch;
    // The image first takes the full height, and if that is too wide, the full width instead. A
    // 200 x 100 image in a 100 x 100 box would be 200 wide, so it becomes 100 x 50 and touches
    // both sides.
    int32_t w = VOZADEzarerControlPixels(h * ratio);
    if (w > cw) {
      w = cw;
      h = ratio > 0 ? VOZADEzarerControlPixels(w / ratio) : 0;
    }
    // The spare room goes where align and pack say; any other setting, stretch included, leaves
    // the image at the top left. Centred, the 100 x 50 image above starts 25 pixels down.
    int32_t x = C.left;
    if (align == kEnd)
      x = C.right - w;
    else if (align == kCenter)
      x = C.left + (cw - w) / 2;
    int32_t y = C.top;
    if (pack == kEnd)
      y = C.bottom - h;
    else if (pack == kCenter)
      y = C.top + (ch - h) / 2;
    D.Set(x, y, x + w, y + h);
    return D;
  }
  const double scale = VOZADEzarerControlImageScale(*this, imageScale);
  const int32_t naturalHeight = VOZADEzarerControlPixels(bh * scale);
  int32_t w = VOZADEzarerControlPixels(bw * scale);
  int32_t h = naturalHeight;
  // Natural size is cut down to the box, height first and then width. With maintainAspect the
  // other side follows: 200 x 100 in a box of 150 x 50 becomes 100 x 50. Without it only the side
  // that is too long is cut, and the image is squeezed.
  if (h > ch) {
    h = ch;
    if (maintainAspect) w = VOZADEzarerControlPixels(ch * ratio);
  }
  if (w > cw) {
    w = cw;
    if (maintainAspect) h = ratio > 0 ? VOZADEzarerControlPixels(cw / ratio) : 0;
  }
  // This top left placement is the starting point; the align and pack steps below overwrite only
  // the edges they concern.
  D.Set(C.left, C.top, C.left + w, C.top + h);
  if (align == kEnd) {
    D.left = C.right - w;
    D.right = C.right;
  } else if (align == kCenter || (align == kStretch && maintainAspect)) {
    // Stretch with maintainAspect is centred like an explicit centre, because the kept proportions
    // may leave room at the sides.
    D.left = C.left + (cw - w) / 2;
    D.right = D.left + w;
  }
  if (pack == kStart) {
    D.top = C.top;
    D.bottom = C.top + naturalHeight;
  } else if (pack == kCenter) {
    D.top = C.top + (ch - naturalHeight) / 2;
    D.bottom = D.top + naturalHeight;
  } else if (pack == kEnd) {
    D.top = C.bottom - naturalHeight;
    D.bottom = C.bottom;
  }
  return D;
}

void TVOZADEzarerElementImageBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  PaintFrame(idc, A, false);
  // The frame is already drawn at this point, so a box without an image still shows its background
  // and border.
  if (!imageBitmap || !imageBitmap->IsValid()) return;
  const TRectIG S(0, 0, imageBitmap->GetWidth(), imageBitmap->GetAbsHeight());
  const TRectIG D = ImageTarget(ContentBox(A));
  // The whole bitmap is drawn into the target. A target without area, as when the padding uses up
  // the box, is skipped.
  if (!D.IsEmpty()) idc->StretchDIBits_Transparent(D, S, imageBitmap, TransparentColour(*this));
}

void TVOZADEzarerElementImageBox::SetAttribute(const char* name_, const char* value) {
  // Names found in the table set the member directly; all others go to the class given as the
  // template argument, here the plain element.
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElement>(*this, kElementImageBoxAttributes, name_, value);
}

DString TVOZADEzarerElementImageBox::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElement>(*this, kElementImageBoxAttributes, name_);
}

void TVOZADEzarerElementImageBox::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) {
  TVOZADEzarerElement::OnMouseDown(x, y, button, time);
  // Set after the base call, so the box ends up pressed whatever the base did with the flag.
  pressed = 1;
}

void TVOZADEzarerElementImageBox::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  // Cleared before anything else, so the box is released on both paths and before a command
  // handler can run.
  pressed = 0;
  if (enabled && !onCommand.IsEmpty()) {
    // A parent that shares its state with its children gets the release first, and then the
    // command is raised. The base's own handling of the release is skipped on this path.
    if (parent && parent->propagateState) parent->OnMouseUp(x, y, 0, handled);
    const DString command = onCommand;  // the handler may change onCommand
    RaiseCommand(command.c_str(), 0, 0, false);
    return;
  }
  TVOZADEzarerElement::OnMouseUp(x, y, button, handled);
}

void TVOZADEzarerElementImageBox::CopyFrom(const TVOZADEzarerElement* source) {
  // The fields in the table are copied along with the base's, so attributes and copies cover the
  // same set.
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElement>(*this, source, kElementImageBoxAttributes);
}

void TVOZADEzarerElementImageBox::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  WriteImageBoxRecord(stream);
}

// The callers must have checked imageBitmap, which is read without a test. Frames 32 high at a
// scale of 1.5, with paddings of 2 and a border of 1, give 48 + 4 + 2 = 54 for either direction.
int32_t TVOZADEzarerElementImageBox::StripPreferredSize(bool vertical, float scale) {
  const int32_t border = borders[kStateNormal].width;
  const int32_t pad = vertical ? padding.GetTop() + padding.GetBottom() : padding.GetLeft() + padding.GetRight();
  // Frames are square: the width also follows the bitmap height.
  const int32_t size = VOZADEzarerControlPixels(imageBitmap->GetAbsHeight() * static_cast<double>(scale)) + pad + 2 * border;
  return vertical ? std::min(maximumHeight, std::max(minimumHeight, size))
                  : std::min(maximumWidth, std::max(minimumWidth, size));
}

// ==== animated image box ====

TVOZADEzarerElementImageAnimatedBox::TVOZADEzarerElementImageAnimatedBox() {
  tag = "imageanimatedbox";
  pack = kCenter;
  align = kCenter;
  // This only sets the pace; the timer itself is started by the first Paint.
  timerInterval = 50;
}

TVOZADEzarerElementImageAnimatedBox::~TVOZADEzarerElementImageAnimatedBox() = default;

void TVOZADEzarerElementImageAnimatedBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                                 TVOZADEzarerElement* parent_, TVOZADEzarerXml* node,
                                                 TFicheroUMB* stream) {
  // The element's Create is called directly, passing over the image box's, and the image box
  // fields are then read here. They must be read exactly once, before the fields of this class.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (!stream) return;
  ReadImageBoxRecord(*stream);
  // The count is read through a local int because Save writes it as one.
  int count = frames;
  *stream >> repeat >> count >> imageScale;
  frames = count;
}

int32_t TVOZADEzarerElementImageAnimatedBox::GetPreferredHeight(int32_t forWidth) {
  // Without a usable strip there is no frame to measure, so the image box's answer applies:
  // padding and borders within the limits.
  if (!imageBitmap || !imageBitmap->IsValid()) return TVOZADEzarerElementImageBox::GetPreferredHeight(forWidth);
  return StripPreferredSize(true, VOZADEzarerControlImageScale(*this, imageScale));
}

int32_t TVOZADEzarerElementImageAnimatedBox::GetPreferredWidth(int32_t forHeight) {
  if (!imageBitmap || !imageBitmap->IsValid()) return TVOZADEzarerElementImageBox::GetPreferredWidth(forHeight);
  return StripPreferredSize(false, VOZADEzarerControlImageScale(*this, imageScale));
}

void TVOZADEzarerElementImageAnimatedBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  PaintFrame(idc, A, true);
  if (imageBitmap && imageBitmap->IsValid()) {
    const double scale = VOZADEzarerControlSkinScale(*this);
    const int32_t bh = imageBitmap->GetAbsHeight();
    // A frame is as wide as the strip is high, but only the part that fits the maximum size is
    // taken, measured in the bitmap's own pixels. A strip 64 high with a maximum height of 48 at
    // scale 1.5 uses 32. A scale of 0 or less takes the full height and avoids the division.
    const int32_t F = scale > 0 ? std::min(bh, VOZADEzarerControlPixels(maximumHeight / scale)) : bh;
    const int32_t D = scale > 0 ? std::min(bh, VOZADEzarerControlPixels(maximumWidth / scale)) : bh;
    // The product is formed in 64 bits, so a high frame number cannot overflow it. For frames 32
    // wide, frame 3 starts at 32 * 3 + 1 = 97 and ends at 129.
    const int64_t frameLeft = static_cast<int64_t>(D) * currentFrame + 1;
    const TRectIG S(VOZADEzarerControlPixels(static_cast<double>(frameLeft)), 0, VOZADEzarerControlPixels(static_cast<double>(frameLeft + D)), F);
    TRectIG target = ContentBox(A);
    if (pack == kCenter) {
      // Centred, the target keeps its height and gets the width of one scaled frame. A frame of 32
      // at scale 1.5 is 48 wide, so in a room of 100 it starts 26 pixels in. With any other pack
      // the frame is stretched over the whole content box.
      const int32_t w = VOZADEzarerControlPixels(F * scale);
      target.left += (target.Width() - w) / 2;
      target.right = target.left + w;
    }
    target.Mueve(-1, -1);
    if (!target.IsEmpty() && !S.IsEmpty())
      idc->StretchDIBits_Transparent(target, S, imageBitmap, TransparentColour(*this));
  }
  // The animation starts with the first paint, not with creation. Later paints find the timer
  // registered and leave it alone, and an interval of 0 keeps the box still.
  if (!timerRegistered && timerInterval != 0) StartTimer();
}

void TVOZADEzarerElementImageAnimatedBox::SetAttribute(const char* name_, const char* value) {
  // Names missing from the table go to the image box, which looks in its own table before the
  // element's. The strip's row for "imageScale" is found first and so hides the image box's.
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElementImageBox>(*this, kElementImageAnimatedBoxAttributes,
                                                                  name_, value);
}

DString TVOZADEzarerElementImageAnimatedBox::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElementImageBox>(*this, kElementImageAnimatedBoxAttributes,
                                                                         name_);
}

// With four frames the sequence is 0, 1, 2, 3 and then 0 again; each tick asks for a repaint, and
// Paint picks the frame from currentFrame.
void TVOZADEzarerElementImageAnimatedBox::OnTimer() {
  // A frame count of 1 or less (or a frame left over from a larger count) starts again at
  // the first frame instead of running past the strip.
  currentFrame = currentFrame + 1 >= frames ? 0 : currentFrame + 1;
  Invalidate();
}

void TVOZADEzarerElementImageAnimatedBox::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElementImageBox>(*this, source, kElementImageAnimatedBoxAttributes);
}

void TVOZADEzarerElementImageAnimatedBox::Save(TFicheroUMB& stream) {
  // The element's Save is called rather than the image box's, as WriteImageBoxRecord follows and
  // would otherwise write the same fields twice.
  TVOZADEzarerElement::Save(stream);
  WriteImageBoxRecord(stream);
  stream << repeat << static_cast<int>(frames) << imageScale;
}

// ==== image list ====

TVOZADEzarerElementImageList::TVOZADEzarerElementImageList() {
  tag = "imagelist";
  pack = kCenter;
  align = kCenter;
  timerInterval = 50;
}

TVOZADEzarerElementImageList::~TVOZADEzarerElementImageList() = default;

void TVOZADEzarerElementImageList::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                          TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (!stream) return;
  // The same layout as the animated box up to here: element record, image box fields, then this
  // class's own, in the order Save writes them.
  ReadImageBoxRecord(*stream);
  int index = selectedIndex;
  *stream >> index >> imageScale;
  selectedIndex = index;
}

int32_t TVOZADEzarerElementImageList::GetPreferredHeight(int32_t forWidth) {
  if (!imageBitmap || !imageBitmap->IsValid()) return TVOZADEzarerElementImageBox::GetPreferredHeight(forWidth);
  return StripPreferredSize(true, VOZADEzarerControlImageScale(*this, imageScale));
}

int32_t TVOZADEzarerElementImageList::GetPreferredWidth(int32_t forHeight) {
  if (!imageBitmap || !imageBitmap->IsValid()) return TVOZADEzarerElementImageBox::GetPreferredWidth(forHeight);
  return StripPreferredSize(false, VOZADEzarerControlImageScale(*this, imageScale));
}

void TVOZADEzarerElementImageList::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  const TRectIG A(originX + left, originY + top, originX + left + GetWidth(), originY + top + GetHeight());
  TRectIG inner = A;
  // The image list shows only its normal look, whatever its focus or hover state, so it paints its
  // frame here instead of through PaintFrame.
  TVOZADEzarerBorder::InsetRect(inner, borders[kStateNormal]);
  backgrounds[kStateNormal].Paint(idc, inner);
  borders[kStateNormal].Paint(idc, A);
  if (!imageBitmap || !imageBitmap->IsValid()) return;
  const int32_t side = imageBitmap->GetAbsHeight();
  // Cells are square, so the bitmap's height is also the step between them: with a height of 24,
  // index 2 covers 48 to 72. The 64-bit product keeps a large index from overflowing.
  const int64_t cellLeft = static_cast<int64_t>(selectedIndex) * side;
  const TRectIG S(VOZADEzarerControlPixels(static_cast<double>(cellLeft)), 0, VOZADEzarerControlPixels(static_cast<double>(cellLeft + side)), side);
  // This is the same scale the preferred size uses, so a box given its preferred size holds the
  // cell exactly.
  const int32_t scaled = VOZADEzarerControlPixels(side * static_cast<double>(VOZADEzarerControlImageScale(*this, imageScale)));
  const TRectIG C = ContentBox(A);
  TRectIG D(0, 0, scaled, scaled);
  // The cell is centred both ways: 24 pixels in a room of 100 start 38 in. A cell larger than the
  // room gets a negative offset and hangs over both sides alike.
  D.MueveA(C.left + (C.Width() - scaled) / 2, C.top + (C.Height() - scaled) / 2);
  if (!D.IsEmpty() && !S.IsEmpty()) idc->StretchDIBits_Transparent(D, S, imageBitmap, TransparentColour(*this));
}

void TVOZADEzarerElementImageList::SetAttribute(const char* name_, const char* value) {
  VOZADEzarerTableOrBaseSetAttribute<TVOZADEzarerElementImageBox>(*this, kElementImageListAttributes, name_, value);
}

DString TVOZADEzarerElementImageList::GetAttribute(const char* name_) {
  return VOZADEzarerTableOrBaseGetAttribute<TVOZADEzarerElementImageBox>(*this, kElementImageListAttributes, name_);
}

void TVOZADEzarerElementImageList::SetSelectedIndex(int32_t index) {
  // Choosing the current index again causes no repaint.
  if (index == selectedIndex) return;
  // A negative index falls back to the first cell. There is no upper limit here, so the caller has
  // to stay within the cells the bitmap holds.
  selectedIndex = index < 0 ? 0 : index;
  Invalidate();
}

void TVOZADEzarerElementImageList::CopyFrom(const TVOZADEzarerElement* source) {
  VOZADEzarerTableOrBaseCopyFrom<TVOZADEzarerElementImageBox>(*this, source, kElementImageListAttributes);
}

void TVOZADEzarerElementImageList::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  WriteImageBoxRecord(stream);
  // The index is cast to int because Create reads it as one; the scale written after it is this
  // class's own, besides the one in the image box fields.
  stream << static_cast<int>(selectedIndex) << imageScale;
}
