/*
 * Keeps a font description in step with attributes, compiled pages and the stock font used for
 * drawing. New and loaded styles take their face from one process-wide default, then look up their
 * stock font from face, size and bold. Setting a property changes the field alone, so
 * CreateStockFont has to run again after a change of size or bold.
 */
#include "records/FontStyle.h"

#include <cstdlib>
#include <cstring>

#include "FicheroUMB.h"
#include "text/FontManager.h"
#include "IDC.h"
#include "records/MarginPadding.h"

namespace {

// The leading decimal number of an attribute value (after blanks and a sign), 0 when none.
int32_t LeadingInt(const char* value) {
  if (!value) return 0;
  // Parsing stops at the first character that is not a digit, so "12px" gives 12 and "abc" gives
  // 0. The range checks matter where long is wider than 32 bits.
  const long v = std::strtol(value, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Saturates, so 40000 becomes 32767 instead of wrapping to a negative number.
int16_t ToInt16(int32_t v) { return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v)); }

}  // namespace

DString TVOZADEzarerFontStyle::DefaultFace() {
  // Asking for the default also sets the shared name when it is empty, so later callers see the
  // same face.
  if (TVOZADEzarerFontManager::activeFaceName.IsEmpty()) TVOZADEzarerFontManager::activeFaceName = "arial";
  return TVOZADEzarerFontManager::activeFaceName;
}

TVOZADEzarerFontStyle::TVOZADEzarerFontStyle()
    : face(DefaultFace()),
      size(12),
      bold(false),
      italic(false),
      underline(false),
      upperCase(false),
      lowercase(false),
      simplifyCharacters(false),
      bordered(false),
      shadowed(false),
      richText(false),
      paddingEllipsis(0),
      orientation(0),
      stockFont(nullptr),
      stockFontIndex(-1) {
  // Comes last because the lookup uses face, size and bold, which must be set by then.
  CreateStockFont(nullptr);
}

void TVOZADEzarerFontStyle::SetProperty(const char* property, const char* value) {
  if (!property) return;
  // A null value, "True" or "1" all count as false, so they clear a flag that was set.
  const bool flag = value && std::strcmp(value, "true") == 0;
  struct FlagProperty {
    const char* name;
    bool TVOZADEzarerFontStyle::*member;
  };
  static const FlagProperty kFlags[] = {
      {"Bold", &TVOZADEzarerFontStyle::bold},
      {"Italic", &TVOZADEzarerFontStyle::italic},
      {"Underline", &TVOZADEzarerFontStyle::underline},
      {"UpperCase", &TVOZADEzarerFontStyle::upperCase},
      {"Lowercase", &TVOZADEzarerFontStyle::lowercase},
      {"SimplifyCharacters", &TVOZADEzarerFontStyle::simplifyCharacters},
      {"Bordered", &TVOZADEzarerFontStyle::bordered},
      {"Shadowed", &TVOZADEzarerFontStyle::shadowed},
      {"RichText", &TVOZADEzarerFontStyle::richText},
  };
  // The table pairs each attribute name with its member, so one loop serves the nine flags. A new
  // flag needs a row here and its place in IsEqual, Save and Load.
  for (const FlagProperty& p : kFlags) {
    if (std::strcmp(property, p.name) == 0) {
      this->*p.member = flag;
      return;
    }
  }
  if (std::strcmp(property, "Size") == 0) {
    // At skin scale 1.5, "12" gives 18.
    size = VOZADEzarerScaleTrunc(LeadingInt(value), VOZADEzarerSkinScale());
  } else if (std::strcmp(property, "PaddingEllipsis") == 0) {
    paddingEllipsis = ToInt16(VOZADEzarerScaleTrunc(LeadingInt(value), VOZADEzarerSkinScale()));
  } else if (std::strcmp(property, "Orientation") == 0) {
    // Not a length, so the skin scale is not applied.
    orientation = ToInt16(LeadingInt(value));
  }
  // "Name" and unknown properties change nothing: an element's face is never set by attribute.
}

bool TVOZADEzarerFontStyle::IsEqual(const TVOZADEzarerFontStyle& other) const {
  return std::strcmp(face.c_str(), other.face.c_str()) == 0 && size == other.size && bold == other.bold &&
         italic == other.italic && underline == other.underline && upperCase == other.upperCase &&
         lowercase == other.lowercase && simplifyCharacters == other.simplifyCharacters &&
         bordered == other.bordered && shadowed == other.shadowed && richText == other.richText &&
         paddingEllipsis == other.paddingEllipsis && orientation == other.orientation;
}

void TVOZADEzarerFontStyle::Save(TFicheroUMB& file) const {
  // The order and types must match Load. The size fits only from 0 to 255, as its low byte alone
  // is kept: 300 would be stored as 44.
  file << face << static_cast<unsigned char>(size & 0xFF) << bold << italic << underline << upperCase << lowercase
       << simplifyCharacters << static_cast<short>(orientation) << bordered << shadowed << richText
       << static_cast<short>(paddingEllipsis);
}

void TVOZADEzarerFontStyle::Load(TFicheroUMB& file) {
  unsigned char storedSize = 0;
  short storedOrientation = 0, storedPadding = 0;
  // Size, orientation and padding go through locals of their stored types. The unsigned byte keeps
  // a size of 200 from turning negative.
  file >> face >> storedSize >> bold >> italic >> underline >> upperCase >> lowercase >> simplifyCharacters >>
      storedOrientation >> bordered >> shadowed >> richText >> storedPadding;
  size = storedSize;
  orientation = storedOrientation;
  paddingEllipsis = storedPadding;
  // Faces stored in compiled pages have no effect: every element takes the default face.
  face = DefaultFace();
  // Has to follow both the size and the replaced face, or the stock font would belong to the old
  // values.
  CreateStockFont(nullptr);
}

void TVOZADEzarerFontStyle::CreateStockFont(IDC* idc) {
  if (idc) idc->RestoreFont();
  // Italic, underline and the other flags are not passed, so changing them leaves the stock font
  // valid. The index and the pointer are set together and must keep referring to the same font.
  stockFontIndex = IDC::CreateStockFont(face.c_str(), size, 0, bold, 1.0f);
  stockFont = IDC::GetStockFont(stockFontIndex);
}
