// TVOZADEzarerElementKeyboardBox: the on-screen keyboard of the input pages (tag
// "keyboardbox"). A box that builds its own keys: a Table box of character keys above a fixed
// bottom row (view switch, ".", space, capital, left, right, back).
//
// Views. The keyboard holds several views, each a UTF-8 text whose first character gives its
// kind ('@' letters, '#' digits, '!' symbols, anything else: no kind) and whose further
// characters, decoded to UTF-16, are the keys in order. A space makes a gap (an empty label)
// and, in a QWERTY or AZERTY letter view, a row break (those views are built as three
// centred rows). The views come from the engine's keyboard layouts text, separated by "|".
//
// Commands. Every key raises its command and the keyboard passes it to its parent: "key"
// followed by the decimal UTF-16 code of the character ("key46" for the "." key), "space",
// "back", "left" and "right". Keys repeat while held: the first command 10 ms after the
// press, the second 500 ms later, then one every 50 ms; the release ("unkey") puts the key's
// interval back. "changeview" and "capital" are the keyboard's own; any other command goes to
// the parent (pages send "refreshkeys" through it).
//
// Allowed characters. A key is enabled when the allowed text is "*", or when the allowed text
// (as UTF-16) holds the key's code or that code's upper-case form. Building the keys and
// SetAllowedCharacters apply the same test.
//
// Direction. A keyboard reads the same in every language: in a right-to-left language the
// page around it mirrors, but its key rows and bottom row keep their left-to-right order and
// every key shows the character it types (no mirrored "<" or "(").
//
// Ownership: the keys, gaps, rows and the two inner boxes are children of the box tree (the
// box deletes them); the pointers below to them are non-owning and cleared by Detach.
// keyTemplate is embedded and never enters the tree.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementBox.h"
#include "controls/ElementButton.h"
#include "Vectors.h"

class TVOZADEzarerElementKeyboardBox : public TVOZADEzarerElementBox {
 public:
  // Tag "keyboardbox", focusable, layoutColumns 9 and layoutRows 3, the member defaults.
  TVOZADEzarerElementKeyboardBox();
  ~TVOZADEzarerElementKeyboardBox() override;

  // ---- operations for application pages ----

  // Replaces the views by the "|"-separated views of text, keeps one letter layout by the
  // configuration's keyboard type, turns "#0123456789" into the 3-column digit order and
  // clamps currentView. The keys are not rebuilt.
  void SetViews(const DString& text);
  // Builds the keys of view n (n at or beyond the count: view 0; negative, or no views:
  // nothing) and sets the grid, the view key's label and the bottom keys for its kind.
  void ShowView(int32_t n);
  // The letters view (a language's own alphabet for language 14), the digits view or the
  // symbols view, else the current view.
  void ShowLettersView();
  void ShowDigitsView();
  void ShowSymbolsView();
  // Stores text and enables exactly the keys it allows (see above); the space key when it
  // holds a space, "_" or "*". A focused key that becomes disabled hands the focus to the
  // nearest enabled key before it, else after it, else the page's FocusPrevious.
  void SetAllowedCharacters(const DString& text);
  // ShowView of the current view, relayout, redraw.
  void Refresh();

  // Upper case of a UTF-16 unit (the engine's simple mapping; surrogates unchanged).
  static char16_t ToUpperChar(char16_t c);
  // Whether a key of code `code` is enabled by the allowed text (as UTF-16).
  static bool IsAllowed(const DString& allowed, intptr_t code);

  // ---- element and box operations overridden ----

  // The box's Create; with a stream, then showBackKey, view, showCapitalLettersAsDefault.
  // Without the engine's fixed-scale flag: the views from the engine's layouts text, the key
  // template, the two inner boxes, the bottom row and the first view's keys.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The box's SetBounds; then the bottom keys and the bottom row are sized to the key grid and
  // the box arranged again when they changed; last, every key's font is fitted to its width.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // showBackKey, showCapitalLettersAsDefault ("true" exactly) and view (first character);
  // other names go to the box.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The key commands (repeat step, then the parent), "unkey", "changeview", "capital"; other
  // named commands go to the parent.
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The box's Detach (which deletes the keys), then the key pointers are cleared.
  void Detach() override;
  // The element record and the box part without children (the keys are built by Create),
  // then showBackKey (bool), view (char), showCapitalLettersAsDefault (bool).
  void Save(TFicheroUMB& stream) override;

  // ---- members, in declaration order ----
  bool showBackKey = true;
  DString allowedCharacters = "*";
  VectorS<DString> views{10, 10};        // owning; UTF-8 view texts
  char view = '@';                       // kind of the first view shown
  int32_t currentView = 0;
  bool showCapitalLettersAsDefault = true;
  TVOZADEzarerElementBox* keysBox = nullptr;    // child; Table box of the character keys
  TVOZADEzarerElementBox* bottomRow = nullptr;  // child; Horizontal box of the fixed keys
  TVOZADEzarerElementButton* viewKey = nullptr;     // children of bottomRow, non-owning
  TVOZADEzarerElementButton* dotKey = nullptr;
  TVOZADEzarerElementButton* spaceKey = nullptr;
  TVOZADEzarerElementButton* capitalKey = nullptr;
  TVOZADEzarerElementButton* backKey = nullptr;
  TVOZADEzarerElementButton* leftKey = nullptr;
  TVOZADEzarerElementButton* rightKey = nullptr;
  TVOZADEzarerElementButton keyTemplate;  // every key is a copy of it

 private:
  // A bottom-row key copied from the template, added to bottomRow.
  TVOZADEzarerElementButton* AddBottomKey(const char* label_, const char* command);
  // Looks the state background bitmaps of key up again by name (when the normal one has a
  // bitmap name).
  void ReloadBackgrounds(TVOZADEzarerElementButton& key);
  // Index of the last view of kind `kind` (-1: none).
  int32_t LastViewOfKind(char kind) const;
  // The font size a key is built with (the view key's is smaller than the others').
  int32_t NaturalKeyFontSize(const TVOZADEzarerElementButton* key) const;
  // Every key with a label gets the largest font size, up to its natural one, at which the
  // label fits across the key.
  void FitKeyFonts();
};
