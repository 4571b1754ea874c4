/*
 * Sets up the settings record with its default names and answers the few questions that need more
 * than reading a field. The record that others reach through the static pointer is not published
 * here; the destructor only withdraws it. The stylesheet keeps a link back into the record, so the
 * two must stay together at one address.
 */
#include "skin/Configuration.h"

#include <cstdlib>
#include <cstring>

#include "IDC.h"
#include "skin/VOZADEzarerConfigurationSkinRequiredVersion.h"

TVOZADEzarerConfiguration* TVOZADEzarerConfiguration::current = nullptr;

int32_t TVOZADEzarerConfiguration::CompiledRequiredSkinVersion() {
  static const char kPrefix[] = "SKINREQUIREDVERSION";
  const char* text = VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION;
  // Skips the prefix when it is present, since atoi would stop at its first letter and return 0;
  // sizeof counts the terminating null, hence the - 1. A text such as "SKINREQUIREDVERSION000123"
  // gives 123, because atoi reads leading zeros as decimal.
  if (std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) == 0) text += sizeof(kPrefix) - 1;
  return std::atoi(text);
}

TVOZADEzarerConfiguration::TVOZADEzarerConfiguration()
    : requiredSkinVersion(CompiledRequiredSkinVersion()),
      transparentColour(TColoresIG::F_Magenta),
      commonCheck("commonCheck"),
      commonCheckBox("commonCheckBox"),
      commonMoreItems("commonMoreItems"),
      commonMoreItemsExpanded("commonMoreItemsExpanded"),
      commonMoreItemsInverse("commonMoreItemsInverse"),
      commonRadioButton("commonRadioButton"),
      commonRadioButtonChecked("commonRadioButtonChecked"),
      commonRadioButtonFocus("commonRadioButtonFocus"),
      commonComboBoxDown("commonComboBoxDown"),
      commonComboBoxDownPressed("commonComboBoxDownPressed"),
      commonScrollBackground("commonScrollBackground"),
      commonScrollInner("commonScrollInner"),
      commonScrollUp("commonScrollUp"),
      commonScrollUpPressed("commonScrollUpPressed"),
      commonScrollUpLarge("commonScrollUpLarge"),
      commonScrollUpLargePressed("commonScrollUpLargePressed"),
      commonScrollDown("commonScrollDown"),
      commonScrollDownPressed("commonScrollDownPressed"),
      commonScrollDownLarge("commonScrollDownLarge"),
      commonScrollDownLargePressed("commonScrollDownLargePressed"),
      commonScrollTrackHeader("commonScrollTrackHeader"),
      commonScrollTrack("commonScrollTrack"),
      commonScrollTrackFooter("commonScrollTrackFooter"),
      commonScrollTrackBack("commonScrollTrackBack"),
      commonScrollTrackSimple("commonScrollTrackSimple"),
      commonScrollTransparentVerticalBorder("commonScrollTransparentVerticalBorder"),
      commonContextMenuAnimation("commonContextMenuAnimation") {
  skinName = "default";
  defaultSkinName = "default";
  fontName = "arial";
  bitmapExtension = "png";
  carMapPosition = "50;80";
  carMapPosition3D = "50;80";
  soundExtension = "wav";
  // The ":Landscape" selectors of the stylesheet follow this record's orientation.
  styleSheet.SetLandscapeSource(&landscape);
}

TVOZADEzarerConfiguration::~TVOZADEzarerConfiguration() {
  // Another record may be the published one, so destroying this one must not clear a pointer that
  // refers elsewhere.
  if (current == this) current = nullptr;
}

// The scale is passed on at each call and nothing is cached, so a changed skinScale takes effect
// with the next call.
float TVOZADEzarerConfiguration::GetFontScreenScale() const { return IDC::GetFontScreenScale(skinScale); }

const DString* TVOZADEzarerConfiguration::GetCommonImageName(int32_t index) const {
  // The position in this table is the index callers use, so a new name needs the same place here
  // as in the header, and kCommonImageCount must grow with it: too small a count does not compile,
  // too large a count leaves null entries at the end. The pointers refer to the record's own
  // strings, so they show later changes and are valid only while the record lives.
  const DString* names[kCommonImageCount] = {
      &commonCheck,
      &commonCheckBox,
      &commonMoreItems,
      &commonMoreItemsExpanded,
      &commonMoreItemsInverse,
      &commonRadioButton,
      &commonRadioButtonChecked,
      &commonRadioButtonFocus,
      &commonComboBoxDown,
      &commonComboBoxDownPressed,
      &commonScrollBackground,
      &commonScrollInner,
      &commonScrollUp,
      &commonScrollUpPressed,
      &commonScrollUpLarge,
      &commonScrollUpLargePressed,
      &commonScrollDown,
      &commonScrollDownPressed,
      &commonScrollDownLarge,
      &commonScrollDownLargePressed,
      &commonScrollTrackHeader,
      &commonScrollTrack,
      &commonScrollTrackFooter,
      &commonScrollTrackBack,
      &commonScrollTrackSimple,
      &commonScrollTransparentVerticalBorder,
      &commonContextMenuAnimation,
  };
  if (index < 0 || index >= kCommonImageCount) return nullptr;
  return names[index];
}
