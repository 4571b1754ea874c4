// TPageCoordinatesInputBox ("pageCoordinatesInputBox"): edits one coordinate (a latitude or a
// longitude) digit by digit in the format of the text it is given, checks the ranges and, on
// result 1, leaves the composed text in `resultText`.
//
// Formats, told from the text: 2 degrees, minutes, seconds and tenths (a double quote, or two
// apostrophes in a row, and an apostrophe); 0 decimal degrees (the degree mark alone); 1
// degrees and decimal minutes (the degree mark and an apostrophe); 3 grads ("gr"); 4 free (one
// field of seven characters). The degree mark is the character U+00BA.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerElementKeyboardBox;
class TVOZADEzarerElementTextBox;

class TPageCoordinatesInputBox : public TVOZADEzarerElementPage {
 public:
  TPageCoordinatesInputBox(TOndrelApp* app, const char* title, const char* value);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // A field that takes the focus (a click) becomes the current field; a greyed key that took
  // it (a tap that does nothing) gives it back to the current field.
  void OnFocusChanged(TVOZADEzarerElement* element) override;
  // Enter takes OK (when the value is good). The arrows never take the caret out of the
  // fields: Left and Right move across them and stop at either end, Up and Down keep it.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // A figure or sign typed while something else has the focus (the direction box, a key)
  // goes into the current field, which takes the focus back.
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) override;

  // The format a value text is written in (0-4, above).
  static int32_t FormatOf(const DString& value);

  TOndrelApp* app;
  DString title;
  DString workingValue;
  DString givenValue;
  DString resultText;
  DString errorText;  // why the value is refused, in the language in force; empty when good
  int32_t format = 4;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementTextBox* txtValue[4] = {nullptr, nullptr, nullptr, nullptr};
  TVOZADEzarerElement* lblUnit[4] = {nullptr, nullptr, nullptr, nullptr};
  TVOZADEzarerElementComboBox* cbbDirection = nullptr;
  TVOZADEzarerElementKeyboardBox* kbbKeyboardBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* lblError = nullptr;  // the reason under the fields (optional in a skin)

 private:
  bool Bound() const;
  // The index (0-3) of the current field: the one with the focus, else the last one that had
  // it (a tapped on-screen key takes the focus from it); -1 for none.
  int32_t FocusedField();
  // Gives the current field the focus back after an on-screen key took it, with its cursor
  // where it stood.
  void RefocusField(int32_t index);
  bool FieldShown(int32_t index) const;
  void FocusField(int32_t index, bool atEnd);
  void RefreshButtons();
  // After a character went into field index (typed on either keyboard): one typed over the
  // last figure moves on to the next field, as the on-screen keys do.
  void FieldTyped(int32_t index);

  int32_t currentField = -1;  // the last field that had the focus
};
