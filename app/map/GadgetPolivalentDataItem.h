// TGadgetPolivalentDataItem: one engine data field wherever the user placed data fields (the
// map page's data bars and next-distance box, the data-field pages). Most fields are a text
// that fits itself to the gadget; some get a dedicated user control (speed, compass, battery,
// charts, next manoeuvre, scale, satellites...); the download progress (2103) gets a text
// over a progress bar. Every paint reads the field's value from the engine and updates the
// text, its colour (light red above the normal range, light blue below) and its units; a value
// the engine does not know reads as two dashes without units.
//
// Ownership: the content is the gadget's children (the box owns them); the title label and
// the application are not owned.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementBox.h"

class TOndrelApp;
class TGraficas_2011B;

class TVOZADEzarerElementAutoFitLabel;

class TGadgetPolivalentDataItem : public TVOZADEzarerElementBox {
 public:
  // titleLabel: handed to the chart controls of fields 66 and 373 as their title (may be
  // null). The normal border becomes solid, 1 pixel wide.
  TGadgetPolivalentDataItem(TOndrelApp* app, int32_t field, bool big, TVOZADEzarerElement* titleLabel);

  // The box's Create, then the content of the field; last, the normal background's kind and
  // colour are remembered.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Reads the value and updates the content, then paints as a box.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The box's answer; a point inside the gadget that hits no child gives the gadget.
  TVOZADEzarerElement* HitTest(int32_t x, int32_t y) override;
  // Without an onContextMenuCommand the event goes to the parent (the data bars' item carries
  // "showGadgetPolivalentDataFieldContextMenu"); otherwise the command is raised at the
  // screen point with the command sound, handled is set and contextRaised marked.
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;

  // What a field whose value the engine does not know shows, and whether a value text is such
  // a one: empty, or dashes with the separators of a time or a number ("--", "--:--", "-.-").
  // The mark is two en dashes: an auto-fit label takes a text of two hyphens for "draw
  // nothing", and the user is to see that the value is unknown.
  static constexpr const char* kUnknownValue = "\xE2\x80\x93\xE2\x80\x93";
  // The largest font size at which the unknown-value mark is drawn in label: the size a value
  // of four digits gets in the same box, so that a big cell shows the dashes as the small ones
  // do and not as two slabs filling it; 0 without an engine.
  static int32_t UnknownValueFontSize(TVOZADEzarerElementAutoFitLabel& label);
  static bool IsUnknownValue(const DString& text);
  // Whether the field's content is a dedicated control that draws itself.
  static bool HasDedicatedControl(int32_t field, bool big);
  // The position text of field 19 in coordinate format 32: characters 0-2, a space, 3-4, a
  // space, 5-9, a space, then the rest; only the groups the text has (never read past its end).
  // A text with blanks (the engine's degrees and minutes, "46 deg 00.027' N, ...") is kept as
  // it is.
  static DString RegroupCoordinates(const DString& text);

  // How the gadget reaches the chart object of the map page's chart control (fields 66 and
  // 373); the default asks the map page (null without one). Tests put their own here.
  static TGraficas_2011B* (*mapChart)(TOndrelApp* app);

  TOndrelApp* app;                          // not owned
  int32_t field;
  bool big;
  TVOZADEzarerElement* titleLabel;          // not owned; may be null
  int32_t normalBackgroundKind = 0;         // remembered at the end of Create
  TColorIG normalBackgroundColour;
  bool contextRaised = false;               // a context command was raised
  bool progressShown = false;               // field 2103: the bar's row is shown
  int32_t valueMaximumFontSize = -1;        // the value label's own limit; -1 before the first paint
};
