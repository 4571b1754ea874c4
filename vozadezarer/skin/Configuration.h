// TVOZADEzarerConfiguration: the skin-settings record of the UI engine. It holds the current
// skin's settings (names, version, fonts, bitmap and sound formats, themes, stylesheet, the
// common image names) together with the live screen data that the engine keeps (screen size,
// window position, scale, orientation).
//
// The record is embedded in the engine object (TVOZADEzarer), whose constructor publishes it
// through TVOZADEzarerConfiguration::current; elements and controls read it there.
// TVOZADEzarer::LoadSkin fills it from a skin's "skin.xml".
#pragma once

#include <cstdint>

#include "DString.h"
#include "skin/StyleSheet.h"
#include "skin/Theme.h"
#include "Values.h"

class TvarConfig;  // an engine-library configuration variable (linked, never owned here)

class TVOZADEzarerConfiguration {
 public:
  // Number of shared bitmap names in commonImageNames.
  static constexpr int32_t kCommonImageCount = 27;

  TVOZADEzarerConfiguration();
  ~TVOZADEzarerConfiguration();
  TVOZADEzarerConfiguration(const TVOZADEzarerConfiguration&) = delete;
  TVOZADEzarerConfiguration& operator=(const TVOZADEzarerConfiguration&) = delete;

  // The factor by which element and list-box fonts are enlarged for the current skinScale.
  float GetFontScreenScale() const;

  // The record of the running engine (null while no engine exists). Set by the engine's
  // constructor, cleared by its destructor; not owned.
  static TVOZADEzarerConfiguration* current;

  // The version number carried by VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION (the C atoi
  // of its six digits).
  static int32_t CompiledRequiredSkinVersion();

  // ---- live screen data kept by the engine ----
  int32_t screenWidth = 240;
  int32_t screenHeight = 320;
  int32_t windowX = 0;
  int32_t windowY = 0;
  float skinScale = 1.0f;           // zoom applied to every skin length and font
  bool scaleByDpi = false;
  bool scaleByScreenSize = false;
  float screenDpi = 96.0f;
  float designDpi = 96.0f;
  // The screen the skin's pages were laid out for (skin settings designScreenWidth and
  // designScreenHeight; either orientation): scaling by screen size grows the skin only on
  // screens larger than this. 240 x 240 when the skin names none.
  int32_t designScreenWidth = 240;
  int32_t designScreenHeight = 240;
  bool landscape = false;           // the screen is wider than tall
  bool rightToLeft = false;         // the current language is written right to left
  int32_t language = 0;             // current language number (set by the application)
  DString defaultFaceName;          // preferred default font face; empty: the first loaded font
  int32_t screenRotation = 0;       // degrees: 0, 90, 180 or 270
  int32_t keyboardType = 1;         // on-screen keyboard family: 0 alphabetical, 1 QWERTY, 2 AZERTY
  bool pageTransitionsEnabled = false;
  int32_t doubleTapInterval = 0;    // ms; filled by the application
  TvarConfig* continuousRenderSetting = nullptr;  // not owned; may stay null

  // ---- the skin ----
  DString productName;              // the application's product name; empty
  DString skinName;                 // as resolved by loading, with ".cskin" for an archive
  DString themeName;                // lower-cased name of the theme loaded into `theme`
  DString secondThemeName;          // the same for `secondTheme`
  DString themeList;                // "name=title;" for every theme of the skin
  int32_t skinVersion = 0;
  int32_t requiredSkinVersion;      // from VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION
  DString defaultSkinName;          // the skin whose styles, themes and files back this one up
  DString author;
  DString title;
  DString description;
  bool compiledSkin = false;        // skinName contains ".cskin"
  bool checkSkinVersion = true;     // cleared by the application in the skin-compiler mode
  int32_t fontSizeIncrement = 0;
  int32_t fontSizeIncrementRTL = 0;
  DString embeddedFontNames;        // comma-separated font files of the skin
  DString fontName;
  DString extraFontName;            // the application's further font (language fonts); empty
  DString bitmapExtension;
  DString soundButton;
  DString soundClick;
  DString soundMessageBox;
  DString carMapPosition;           // "x;y" percentages of the vehicle on the map
  DString carMapPosition3D;
  DString carMapPositionFullScreen;
  DString carMapPosition3DFullScreen;
  TColorIG transparentColour;       // colour that bitmaps treat as transparent
  DString soundExtension;
  TVOZADEzarerTheme theme;          // asked first for image rules; element colours
  TVOZADEzarerTheme secondTheme;    // image rules for images that `theme` excludes
  TVOZADEzarerStyleSheet styleSheet;

  // ---- the shared bitmaps, in this fixed order ----
  DString commonCheck;
  DString commonCheckBox;
  DString commonMoreItems;
  DString commonMoreItemsExpanded;
  DString commonMoreItemsInverse;
  DString commonRadioButton;
  DString commonRadioButtonChecked;
  DString commonRadioButtonFocus;
  DString commonComboBoxDown;
  DString commonComboBoxDownPressed;
  DString commonScrollBackground;
  DString commonScrollInner;
  DString commonScrollUp;
  DString commonScrollUpPressed;
  DString commonScrollUpLarge;
  DString commonScrollUpLargePressed;
  DString commonScrollDown;
  DString commonScrollDownPressed;
  DString commonScrollDownLarge;
  DString commonScrollDownLargePressed;
  DString commonScrollTrackHeader;
  DString commonScrollTrack;
  DString commonScrollTrackFooter;
  DString commonScrollTrackBack;
  DString commonScrollTrackSimple;
  DString commonScrollTransparentVerticalBorder;
  DString commonContextMenuAnimation;

  // The common image name at index 0 ... kCommonImageCount - 1 (in the order above); null
  // for any other index.
  const DString* GetCommonImageName(int32_t index) const;
};
