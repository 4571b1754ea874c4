// TVOZADEzarerFontStyle: the font description that every element carries and that every text
// operation of the font manager takes: face name, pixel size, nine style flags, the ellipsis
// padding and the orientation, with the drawing context's stock font made from them.
//
// A plain value record: copied by value when elements are cloned. The default face is the
// font manager's process-wide TVOZADEzarerFontManager::activeFaceName ("arial" while none is
// set; a style constructed then sets it to "arial").
#pragma once

#include <cstdint>

#include "DString.h"

class IDC;
class TFicheroUMB;
class TFontIG;

class TVOZADEzarerFontStyle {
 public:
  // Face = the default face, size 12, every flag false, paddingEllipsis and orientation 0,
  // then CreateStockFont(nullptr).
  TVOZADEzarerFontStyle();
  TVOZADEzarerFontStyle(const TVOZADEzarerFontStyle& other) = default;
  TVOZADEzarerFontStyle& operator=(const TVOZADEzarerFontStyle& other) = default;
  // The stock font belongs to the drawing context and is not freed.
  ~TVOZADEzarerFontStyle() = default;

  // Sets one field from attribute text. property is compared exactly: "Bold", "Italic",
  // "Underline", "UpperCase", "Lowercase", "SimplifyCharacters", "Bordered", "Shadowed",
  // "RichText" (each true only for the exact value "true"), "Size" and "PaddingEllipsis" (the
  // leading decimal number x skin scale, truncated), "Orientation" (the number, unscaled);
  // "Name" and unknown names change nothing. The stock font is not recreated.
  void SetProperty(const char* property, const char* value);

  // Same face byte for byte, size, the nine flags, paddingEllipsis and orientation (the stock
  // font is not compared).
  bool IsEqual(const TVOZADEzarerFontStyle& other) const;

  // Compiled form: face (string), size (low byte), bold, italic, underline, upperCase,
  // lowercase, simplifyCharacters (bools), orientation (int16), bordered, shadowed, richText
  // (bools), paddingEllipsis (int16).
  void Save(TFicheroUMB& file) const;
  // Reads the compiled form, then takes the current default face in place of the stored one
  // and runs CreateStockFont(nullptr). The size is not scaled here (the element does it).
  void Load(TFicheroUMB& file);

  // Points stockFont at the drawing context's stock font for (face, size, bold); with idc, its
  // default font is restored first. The stock font store keeps the font.
  void CreateStockFont(IDC* idc);

  // The default face name: the font manager's active face, set to "arial" when it is unset.
  static DString DefaultFace();

  DString face;
  int32_t size;
  bool bold;
  bool italic;
  bool underline;
  bool upperCase;
  bool lowercase;
  bool simplifyCharacters;
  bool bordered;
  bool shadowed;
  bool richText;
  int16_t paddingEllipsis;
  int16_t orientation;
  // The text keeps its left-to-right order in a right-to-left language: no line reversal and
  // no mirrored signs (an on-screen keyboard's keys show the character they type). Set by
  // code only: not read from attributes, not compiled, not compared.
  bool leftToRight = false;
  TFontIG* stockFont;      // the stock font store's record; not owned
  int32_t stockFontIndex;  // IDC::CreateStockFont's index
};
