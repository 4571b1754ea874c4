// TVOZADEzarerElementTextBox (tag "textbox"): the single-line text editor of the skins.
//
// The text lives in `value` (normally UTF-8); the cursor and the selection anchor are byte
// indexes into it, and `firstVisibleChar` is the byte where the displayed part starts. Key
// downs edit (cursor keys with Ctrl and Shift from the keys manager, Backspace, Delete,
// clipboard, numeric Up/Down), characters type, a tap places the cursor and asks the engine
// for the host's text input, and the element timer blinks the cursor. Options make the box
// numeric, append-only, fixed-width overwrite, length-limited or masked with asterisks.
//
// Characters arrive as UTF-16 units: a high surrogate is held until its low surrogate comes
// and the pair is converted together; a lone surrogate is refused. Overwrite mode replaces
// the whole UTF-8 character under the cursor. Ctrl+X copies the selection to the clipboard
// before deleting it.
//
// The page's text-input element (its current text box) becomes this box when it gains or
// loses the focus; Create clears it, and the destructor clears it when it points here.
//
// Ownership: `nextEnterElement` is a non-owning link to the element that follows this box in
// its page's Enter chain (pages set it; the box does not read it).
#pragma once

#include <cstdint>

#include "elements/Element.h"

class TVOZADEzarerElementTextBox : public TVOZADEzarerElement {
 public:
  // Tag "textbox"; pack Center, align Auto, focusable, white normal background, Round focus
  // and hover borders of the skin scale's width in grey (100, 100, 100), padding of the skin
  // scale on every side, timerInterval 500.
  TVOZADEzarerElementTextBox();
  // Clears the page's text-input element when it points to this box.
  ~TVOZADEzarerElementTextBox() override;

  // The element's Create (with the text-box record when a stream is given), then blink
  // interval 750 ms, cursor 0 in overwrite mode (else no selection when append-only), the
  // timer when alwaysShowCursor is set, and the page's text-input element cleared.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Height of "A" plus padding and normal borders; width of padding and borders only; both
  // clamped to the minimum and maximum sizes, -1 without an engine.
  int32_t GetPreferredHeight(int32_t forWidth) override;
  int32_t GetPreferredWidth(int32_t forHeight) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void SetAttribute(const char* name_, const char* value_) override;
  DString GetAttribute(const char* name_) override;
  void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t time) override;
  void OnMouseMove(int32_t x, int32_t y, int32_t button, bool& handled, uint32_t time) override;
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // Typing: one UTF-16 unit (a surrogate pair in two calls).
  void OnChar(int32_t character, bool& handled, bool& handled2, int32_t extra) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  void OnGotFocus() override;
  void OnLostFocus(TVOZADEzarerElement* newFocus) override;
  // A dropped text replaces the value; a query answers true.
  bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                  bool isDrop) override;
  void OnTimer() override;
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The element record, then value, onCommandValueChanged, showVirtualKeyboard,
  // showVirtualKeyboardOnlyOnClick, onlyAllowAppend, onlyAcceptKeyCharNumbers, maxLength,
  // overwrite, overwriteSimple, onCommandCursorChanged, alwaysShowCursor,
  // useUpDownKeysToUpdateNumericValue, showAsteriscs.
  void Save(TFicheroUMB& stream) override;
  // What the user set on it, kept through a rebuild of its page (see the element base).
  bool SaveUserState(TVOZADEzarerUserState& state) override;
  bool RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) override;

  // ---- operations for pages ----

  // Inserts text at the cursor (replacing a selection; at the end with onlyAllowAppend or
  // cursorToEndOnFocus) with no length or character filter; raises both change commands.
  void InsertText(const char* text);
  // Selects the whole value (nothing for an empty value).
  void SelectAll();
  // The selected bytes; empty without a selection.
  DString GetSelectedText();
  // Replaces the characters refused in numeric mode (only '-' is looked up).
  void SetRejectedCharacters(const char* text);
  // Keeps the cursor inside the displayed part by moving firstVisibleChar.
  void EnsureCursorVisible();
  // Raises onCommandCursorChanged (with sound) when it is set.
  void RaiseCursorChanged();
  // Byte index for a pointer x in the element's own coordinates.
  int32_t CharIndexAt(int32_t x);

  // ---- members, in order ----
  DString value;
  bool cursorShown = false;
  int32_t cursorPos = 0;                 // byte index; -1 types at the end
  int32_t selectionStart = -1;           // anchor; -1 no selection
  int32_t firstVisibleChar = 0;
  int32_t maxLength = 0;                 // bytes; 0 no limit
  bool modified = false;
  bool onlyAllowAppend = false;
  bool onlyAcceptKeyCharNumbers = false;
  bool overwrite = false;
  bool overwriteSimple = false;
  DString onCommandValueChanged;
  DString onCommandCursorChanged;
  bool useUpDownKeysToUpdateNumericValue = false;
  bool showVirtualKeyboard = true;
  bool showVirtualKeyboardOnlyOnClick = true;
  bool alwaysShowCursor = false;
  bool showAsteriscs = false;
  int32_t clearCharIndex = -1;           // byte shown unmasked under showAsteriscs
  bool pageFlag1 = true;                 // set by the application's input page; not read here
  bool pageFlag2 = false;                // set by the application's input page; not read here
  bool cursorToEndOnFocus = false;
  bool noCommandOnFocusLoss = false;
  DString rejectedCharacters;
  bool showError = false;
  // A numeric box that still takes every character typed, so that its page can take the
  // text whole or refuse it with the reason (a character dropped would make another value).
  bool takesEveryCharacter = false;
  bool userEdited = false;
  TVOZADEzarerElement* nextEnterElement = nullptr;  // non-owning
  char16_t pendingHighSurrogate = 0;     // a high surrogate waiting for its low half; 0 none

 // Raises the value-changed command ("onCommandValueChanged"), if there is one. Called as the
  // text changes by typing, and by a page that sets the text for the user (the input box).
  void RaiseValueChanged();

 private:
  // A number box in a right-to-left language: the number is edited, stepped through and drawn
  // left to right, as it is read, against the box's end.
  bool IsRtlNumeric();
  // The element font, kept left to right for a number in a right-to-left language.
  TVOZADEzarerFontStyle TextStyle();
  // Where a number of the given width starts between the inner edges: against the right one
  // while it fits, else at the left one (it then scrolls as a left-to-right text).
  static int32_t NumberOrigin(int32_t innerLeft, int32_t innerRight, int32_t shownWidth);
  bool IsUtf8();
  int32_t Length();
  int32_t MeasureWidth(const DString& text);
  int32_t InnerBorder();
  void ClampCursor();
  void StepLeft();
  void StepRight();
  // Deletes the selection; the cursor goes to its start.
  void DeleteSelection();
  void AfterCursorMove(bool& handled);
  void SelectionByShift(bool shift);
  void SetTextInput(bool on);
  bool Accepts(char16_t character);
  void PutCharacter(const DString& bytes);
};
