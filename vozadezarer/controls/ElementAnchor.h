// TVOZADEzarerElementAnchor: a label with a link target (href) drawn in the link colour, that
// underlines its text while the pointer hovers it. The anchor does nothing with href itself;
// pages read it back through GetAttribute and follow it.
//
// Ownership: as for the label (the image bitmap belongs to the page's resource cache).
#pragma once

#include "DString.h"
#include "controls/ElementLabel.h"

class TVOZADEzarerElementAnchor : public TVOZADEzarerElementLabel {
 public:
  // The label's defaults, then tag "anchor", the normal and hover text colours set to the
  // link colour (blue) and focusable.
  TVOZADEzarerElementAnchor();
  ~TVOZADEzarerElementAnchor() override;

  // The label's Create; with a stream, then href (see Save).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The label's painting; while hovered the font is underlined for the duration of it and
  // put back afterwards.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // "href": the link target; other names go to the label.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The label's copy, then href.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The label record, then href (string).
  void Save(TFicheroUMB& stream) override;

  // The link colour of anchors (0x00BBGGRR: blue).
  static constexpr uint32_t kLinkColour = 0xFF0000u;

  DString href;
};
