// TVOZADEzarerElementLabel: shows the element's label text in the element's font, optionally
// with the element's image beside it, on one line or word-wrapped, placed by align
// (horizontally) and pack (vertically). A label can stand for another element (forId): a
// click on it focuses that element, and pages find an element's caption through it. It can
// shrink its font until the text fits its bounds.
//
// Every text operation goes through the engine's text services, so any renderer may draw it.
// The anchor and the scrolling label derive from it; the button and the keyboard reuse its
// format flags.
//
// Ownership: the image bitmap belongs to the page's resource cache (as for every element).
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/Element.h"

class TVOZADEzarerElementLabel : public TVOZADEzarerElement {
 public:
  // Tag "label", empty text, pack Center, align Auto, the padding's inner spacing = the skin
  // scale truncated.
  TVOZADEzarerElementLabel();
  ~TVOZADEzarerElementLabel() override;

  // The element's Create; with a stream, then the label record (see Save). Afterwards, for a
  // label from a stream or from XML alike: with a right-to-left language, align Auto and the
  // engine not in fixed-scale mode, the left and right padding are swapped.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The text's height at width (wrapped at the content width with wordBreak, else on one line;
  // "A" for an empty text), limited to maxLines lines, plus padding and borders, clamped to
  // the minimum and maximum height; cached. May set fittedFontSize (see the .cpp). -1 without
  // an engine.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // The single-line width of the text, plus the font size and inner spacing with an image,
  // plus borders and padding, clamped; cached. -1 without an engine.
  int32_t GetPreferredWidth(int32_t forHeight) override;
  // The element's; then, with resizeFontToEnsureAllTextFits, the font is shrunk until the text
  // fits the content rectangle (fittedFontSize; 0 when the font's own size fits).
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // Background and border of the paint state, the image, the (cased copy of the) text. Never
  // changes the label text and never lays out.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The element's handling, then the label is pressed.
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  // Releases the press; focuses the forId element or raises onCommand (see the .cpp).
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // Enter on an enabled label with onCommand raises it; other keys go to the element.
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // The element part and every label member except fittedFontSize.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then wordBreak, wordEllipsis, wordReverse, onlyCaps (bools), forId
  // (string), maxLines (int32), showImage, imageReverse, resizeFontToEnsureAllTextFits (bools).
  void Save(TFicheroUMB& stream) override;

  // ---- helpers shared with the derived and neighbouring controls ----

  // Whether the skin's language runs right to left (false without an engine).
  bool IsRightToLeft() const;
  // align with Auto and AutoInvert resolved for the language, then Start and End swapped by
  // wordReverse.
  int32_t ResolveAlign() const;
  // The text format flags from align (resolved when resolveAlign, else taken as stored), pack,
  // wordBreak, wordEllipsis and onlyCaps.
  int32_t GetTextFlags(bool resolveAlign) const;
  // A copy of the label text, upper- or lower-cased as the font asks. The label keeps its text.
  DString GetDisplayText() const;

  // ---- members, in order ----
  bool wordBreak = false;
  bool wordEllipsis = false;
  bool wordReverse = false;
  bool onlyCaps = false;      // the last line is as high as the pixel size (no descender room)
  bool imageReverse = false;  // image on the other side, sized from its own height
  DString forId;              // attribute "for": id of the element the label stands for
  bool showImage = true;
  int32_t maxLines = -1;      // -1: no limit
  bool resizeFontToEnsureAllTextFits = false;
  int32_t fittedFontSize = 0;  // 0: the font's own size

 protected:
  // The state whose background, border and colour paint the label: pressed, hovered, focused,
  // normal when enabled, else disabled.
  int32_t GetLabelPaintState();
  // Outer rectangle of the element at the paint origin and its content rectangle (minus the
  // normal border width on each side and the padding).
  void GetPaintRects(int32_t originX, int32_t originY, TRectIG& outer, TRectIG& content);
};
