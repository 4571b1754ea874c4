// TVOZADEzarer: the UI engine object.
//
// This is the engine's skin-facing core: the skin-settings record, the skins and font
// folders, the font manager, the engine-wide resource manager and the fixed-scale flag, with
// skin loading (LoadSkin) and the two font slots that skin loading uses. The members are
// declared in the engine's final order; the page stack, timers, compositor, input routing,
// keys manager, host hooks, posted-event queue and the other operations are added around
// them, in that order, when the rest of the engine is built.
//
// PLACEHOLDERS: fontManager is the registration-only font manager of FontManager.h
// (LoadFontFile registers files, nothing draws text yet); LoadFontFile and ReleaseFonts are
// virtual here as in the finished engine, but carry no text services beyond registration.
#pragma once

#include <cstdint>

#include "Configuration.h"
#include "DString.h"
#include "FontManager.h"
#include "NomFitx.h"
#include "ResourceManager.h"

class TVOZADEzarer {
 public:
  // Builds the members with their defaults and publishes the configuration record through
  // TVOZADEzarerConfiguration::current.
  TVOZADEzarer();
  // Clears the published record (when it is this engine's) and destroys the members.
  virtual ~TVOZADEzarer();
  TVOZADEzarer(const TVOZADEzarer&) = delete;
  TVOZADEzarer& operator=(const TVOZADEzarer&) = delete;

  // Finds and opens the skin skinName in skinsPath (a folder, or a ".cskin" archive standing
  // as a folder), checks its version, fills the configuration from its "skin.xml", loads the
  // two themes, builds the stylesheet from the base, default and own "styles.css" and
  // registers the skin's fonts. skinName ends up as the name loaded (configuration.skinName).
  // Theme names that a skin lacks fall back to fallbackThemeName, else to the skin's first
  // theme. False after a fatal failure (no "skin.xml" anywhere, a version that neither the
  // skin nor its default skin meets), with the message in errorText; the previous skin's
  // settings then stay untouched.
  bool LoadSkin(DString& skinName, const char* themeName, const char* secondThemeName, const char* fallbackThemeName,
                DString& errorText);

  // Registers a font file with the font manager (tempPath as its folder, no alias).
  virtual bool LoadFontFile(const char* file);
  // Drops every registered font.
  virtual void ReleaseFonts();

  // SKINS/skin/file, with SKINS = skinsPath (nothing before skin when skinsPath is empty).
  TStringNomFitx GetSkinFilePath(const char* skin, const char* file) const;

  TVOZADEzarerConfiguration configuration;  // the skin-settings record (published)
  TVOZADEzarerFontManager fontManager;      // PLACEHOLDER: registration only
  DString skinsPath;       // folder holding one folder (or ".cskin" archive) per skin
  DString soundsPath;      // folder searched for sounds
  DString tempPath;        // temporary files; handed to the font manager
  DString extraFontsPath;  // further folder where font files are found (the "fonts" folder
                           // beside the program); the last-resort font is looked up here
  bool fixedScale = false; // skin-compiler mode: scale left alone, no theme rules on bitmaps
  TVOZADEzarerResourceManager resourceManager;  // engine-wide cache of named bitmaps

 private:
  // LoadSkin, with the depth of the version fallback: the default skin is tried in place of
  // a skin of the wrong version at most once.
  bool LoadSkinAt(DString& skinName, const char* themeName, const char* secondThemeName, const char* fallbackThemeName,
                  DString& errorText, bool inVersionFallback);
};
