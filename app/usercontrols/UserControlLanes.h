// TUserControlLanes ("usercontrol/usercontrolLanes"): the lanes of the road ahead from the
// engine's lane string (data field 364), one engine glyph per character; shown only while the
// next manoeuvre (field 300) lies between 0.0001 and 1000 and lane guidance is on.
//
// TUserControlSignpost ("usercontrol/usercontrolSignpost"): a road sign drawn by the engine's
// sign painter from the control's label; an empty label keeps the last sign. The sign is as
// wide as the control at most: a longer line ends in "…".
#pragma once

#include <cstdint>
#include <string>

#include "elements/ElementUserControl.h"
#include "engine/drawing/SignPost.h"

class TOndrelApp;

class TUserControlLanes : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlLanes(TOndrelApp* app);
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // No hit while hidden.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;

  // ---- the arithmetic of a painting (plain functions over plain values) ----
  // Narrow characters ("1" to "9", "(", ")") against wide ones (every other).
  static bool IsNarrow(char c);
  // A lane string longer than 10 characters shortened around its lane starts (a letter "A"
  // to "Z" at the start or after "1" to "9"); shorter ones, or ones without such a letter,
  // come back as they are. A leading "#" is not removed here.
  static std::string Shorten(const std::string& lanes);
  // The cells' width: each change of class adds wide (a wide run) or narrow (a narrow run).
  static int32_t CellsWidth(const std::string& lanes, int32_t wide, int32_t narrow);

  // Whether a painting now would show the lanes (lane guidance on, the next manoeuvre between
  // 0.0001 and 1000, a lane string); lanes gets the string it would draw (without its "#",
  // shortened).
  bool CurrentLanes(std::string& lanes) const;
  // The width the lanes take when painted now, background and border included; 0 when there
  // is nothing to draw. The map page gives the control this much room in its bar.
  int32_t WantedWidth() const;

  TOndrelApp* app;     // not owned
  bool shown = false;  // the last painting drew the lanes
};

class TUserControlSignpost : public TVOZADEzarerElementUserControl {
 public:
  // No padding, lines 2 pixels apart, 5 lines at most.
  explicit TUserControlSignpost(TOndrelApp* app);
  // As many lines of the control's font as the maximum, plus the spacing and the padding.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  // Builds the sign from the label (when not empty) and paints its first lines.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;

  TOndrelApp* app;  // not owned
  TSignPostPaint painter;
  int32_t maxLines = 5;
};
