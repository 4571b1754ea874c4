// TVOZADEzarer::LoadSkin: finding a skin, its version check and filling the configuration
// from its "skin.xml", themes, stylesheet and fonts.
#include <vector>

#include "Archive.h"
#include "FicheroUMB.h"
#include "NomFitx.h"
#include "skin/Theme.h"
#include "core/Units.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"

namespace {

// Parses text into root (the reader works on a writable copy).
void SkinLoadingParseXml(const DString& text, TVOZADEzarerXml& root) {
  std::vector<char> buffer(text.c_str(), text.c_str() + text.Strlen() + 1);
  root.Parse(buffer.data());
}

// The "value" attribute of the settings child tag: def when the child or its value is
// missing; whenPresent instead of def when the child exists without a value.
DString SettingText(const TVOZADEzarerXml& root, const char* tag, const char* def, const char* whenPresent) {
  const TVOZADEzarerXml* child = root.GetChild(tag);
  if (!child) return DString(def);
  return child->GetAttributeString("value", whenPresent);
}

}  // namespace

bool TVOZADEzarer::LoadSkin(DString& skinName, const char* themeName, const char* secondThemeName,
                            const char* fallbackThemeName, DString& errorText) {
  // A skin load looks at the disk again: the archive held for the skin shown is let go first
  // (the skin found takes its own archive), and after a failed load the skin still shown holds
  // its archive again as it is on disk now.
  LiberaArchivoCSkin(this);
  const bool loaded = LoadSkinAt(skinName, themeName, secondThemeName, fallbackThemeName, errorText, false);
  if (!loaded && configuration.compiledSkin)
    RetieneArchivoCSkin(
        this, TStringNomFitx(GetSkinFilePath(configuration.skinName.c_str(), "skin.xml")).npath_contenedor().c_str());
  return loaded;
}

bool TVOZADEzarer::LoadSkinAt(DString& skinNameArg, const char* themeNameArg, const char* secondThemeNameArg,
                              const char* fallbackThemeNameArg, DString& errorText, bool inVersionFallback) {
  // Work on copies: callers may pass the configuration's own texts, which loading overwrites.
  DString skin = skinNameArg;
  const DString askedTheme(themeNameArg ? themeNameArg : "");
  const DString askedSecondTheme(secondThemeNameArg ? secondThemeNameArg : "");
  const DString fallbackTheme(fallbackThemeNameArg ? fallbackThemeNameArg : "");
  TVOZADEzarerConfiguration& config = configuration;

  // 1. Find "skin.xml": the skin, the skin as folder or archive, the default skin.
  DString xmlText;
  TStringNomFitx tried;
  auto tryOpen = [&](const TStringNomFitx& path) {
    tried = path;
    return ReadWholeText(path, xmlText);
  };
  bool opened = false;
  const TStringNomFitx first = GetSkinFilePath(skin.c_str(), "skin.xml");
  if (tryOpen(first)) {
    opened = true;
  } else if (first.strstr(".cskin") >= 0) {
    TStringNomFitx folder = first;
    folder.Sustituye(".cskin", "");
    if (tryOpen(folder)) {
      skin.Sustituye(".cskin", "");
      opened = true;
    }
  } else if (tryOpen(GetSkinFilePath((skin + ".cskin").c_str(), "skin.xml"))) {
    skin << ".cskin";
    opened = true;
  }
  if (!opened && tryOpen(GetSkinFilePath("default", "skin.xml"))) {
    skin = "default";
    opened = true;
  }
  if (!opened && tryOpen(GetSkinFilePath("default.cskin", "skin.xml"))) {
    skin = "default.cskin";
    opened = true;
  }
  if (!opened) {
    errorText = "Invalid Skin, unable to open '";
    errorText << tried << "' program will close.";
    return false;
  }

  // 2. Identity.
  TVOZADEzarerXml root;
  SkinLoadingParseXml(xmlText, root);
  const int32_t version = root.GetAttributeInt("version", 0, 1.0f);

  // 3. Version check: a skin of another version gives way to the default skin, once.
  if (config.checkSkinVersion && config.requiredSkinVersion != 0 && version != config.requiredSkinVersion) {
    if (!inVersionFallback && skin != config.defaultSkinName) {
      DString defaultSkin = config.defaultSkinName;
      const DString secondTheme = config.secondThemeName;
      const bool ok =
          LoadSkinAt(defaultSkin, "", secondTheme.c_str(), fallbackTheme.c_str(), errorText, true);
      if (ok) skinNameArg = defaultSkin;
      return ok;
    }
    errorText = "Invalid Skin version '";
    errorText << skin << " v." << version << "', needed '" << config.requiredSkinVersion << "'.";
    if (version < config.requiredSkinVersion)
      errorText << "\nYou must update your skins.";
    else
      errorText << "\nYou must upgrade your software.";
    errorText << "\nProgram will close.";
    return false;
  }

  // 4. and 5. From here on the new skin replaces the old one.
  ReleaseFonts();
  config.skinVersion = version;
  config.skinName = skin;
  config.themeName = askedTheme;
  config.themeName.A_Minusculas(false);
  config.secondThemeName = askedSecondTheme;
  config.secondThemeName.A_Minusculas(false);
  config.author = root.GetAttributeString("author", "");
  config.compiledSkin = skin.strstr(".cskin") >= 0;
  // A compiled skin's archive is held for as long as the skin is shown: the archive is mapped
  // (as it is on disk now) here, and its members then open from memory. Should it not be
  // held, they open from the file as before.
  if (config.compiledSkin)
    RetieneArchivoCSkin(this, TStringNomFitx(GetSkinFilePath(skin.c_str(), "skin.xml")).npath_contenedor().c_str());
  else
    LiberaArchivoCSkin(this);

  // 6. Settings.
  config.defaultSkinName = SettingText(root, "defaultSkinName", config.defaultSkinName.c_str(),
                                       config.defaultSkinName.c_str());
  config.fontName = SettingText(root, "fontName", config.fontName.c_str(), "");
  const TVOZADEzarerXml* increment = root.GetChild("fontSizeIncrement");
  config.fontSizeIncrement = increment ? increment->GetAttributeInt("value", 0, 1.0f) : 0;
  const TVOZADEzarerXml* incrementRTL = root.GetChild("fontSizeIncrementRTL");
  config.fontSizeIncrementRTL = incrementRTL ? incrementRTL->GetAttributeInt("value", 0, 1.0f) : 0;
  const TVOZADEzarerXml* designWidth = root.GetChild("designScreenWidth");
  config.designScreenWidth = designWidth ? designWidth->GetAttributeInt("value", 240, 1.0f) : 240;
  const TVOZADEzarerXml* designHeight = root.GetChild("designScreenHeight");
  config.designScreenHeight = designHeight ? designHeight->GetAttributeInt("value", 240, 1.0f) : 240;
  // A scale that follows the screen size follows the new skin's design size at once, before
  // any of its pages is read (the screen may have been measured before the skin was known).
  if (config.scaleByScreenSize && !fixedScale)
    config.skinScale = TVOZADEzarerUnits::ComputeSkinScale(
        config.screenWidth, config.screenHeight, config.screenDpi, config.designDpi, config.scaleByDpi,
        config.scaleByScreenSize, config.skinScale, config.designScreenWidth, config.designScreenHeight);
  config.bitmapExtension = SettingText(root, "bitmapExtension", config.bitmapExtension.c_str(),
                                       config.bitmapExtension.c_str());
  config.soundButton = SettingText(root, "soundButton", config.soundButton.c_str(), config.soundButton.c_str());
  config.soundClick = SettingText(root, "soundClick", config.soundClick.c_str(), config.soundClick.c_str());
  config.soundMessageBox =
      SettingText(root, "soundMessageBox", config.soundMessageBox.c_str(), config.soundMessageBox.c_str());
  config.carMapPosition = SettingText(root, "carMapPosition", "50;50", "50;50");
  config.carMapPosition3D = SettingText(root, "carMapPosition3D", "50;50", "50;50");
  config.carMapPositionFullScreen = SettingText(root, "carMapPositionFullScreen", "50;50", "50;50");
  config.carMapPosition3DFullScreen = SettingText(root, "carMapPosition3DFullScreen", "50;50", "50;50");
  config.embeddedFontNames = SettingText(root, "embeddedFontNames", config.embeddedFontNames.c_str(), "");
  if (const TVOZADEzarerXml* transitions = root.GetChild("screenPageTransitionsEnabled"))
    config.pageTransitionsEnabled = transitions->GetAttributeBool("value", true);

  // 7. Themes, with the default skin's themes merged in when the skin asks for them.
  TVOZADEzarerXml* themes = root.GetChild("themes");
  if (themes && !config.compiledSkin && themes->GetAttributeBool("inheritsFromDefaultSkin", false) &&
      skin != config.defaultSkinName) {
    // A skin is not merged with itself (its rules would run twice).
    DString defaultText;
    if (ReadWholeText(GetSkinFilePath(config.defaultSkinName.c_str(), "skin.xml"), defaultText)) {
      TVOZADEzarerXml defaultRoot;
      SkinLoadingParseXml(defaultText, defaultRoot);
      if (const TVOZADEzarerXml* defaultThemes = defaultRoot.GetChild("themes"))
        TVOZADEzarerTheme::MergeThemes(themes, defaultThemes);
    }
  }
  config.theme.Load(themes, config.themeName, fallbackTheme.c_str());
  config.secondTheme.Load(themes, config.secondThemeName, fallbackTheme.c_str());
  config.themeList = "";
  if (themes) {
    for (int32_t i = 0; i < themes->children.Count(); i++) {
      const TVOZADEzarerXml* theme = themes->children.Get(i);
      const DString name = theme->GetAttributeString("name", "");
      DString title = theme->GetAttributeString("title", "");
      if (title.IsEmpty()) title = name;
      config.themeList << name << "=" << title << ";";
    }
  }

  // 8. and 9.
  config.title = root.GetAttributeString("title", "");
  config.description = root.GetAttributeString("description", "");
  resourceManager.ReloadBitmaps();

  // 10. Stylesheet: base, then the default skin, then the skin's own rules.
  DString styles;
  std::vector<TStringNomFitx> sheets;
  sheets.push_back(GetSkinFilePath("base", "styles.css"));
  if (config.defaultSkinName != "base") sheets.push_back(GetSkinFilePath(config.defaultSkinName.c_str(), "styles.css"));
  sheets.push_back(GetSkinFilePath(skin.c_str(), "styles.css"));
  for (const TStringNomFitx& sheet : sheets) {
    DString text;
    if (ReadWholeText(sheet, text)) styles << text << "\n";
  }
  if (!styles.IsEmpty()) config.styleSheet.Parse(styles.c_str());

  // 11. Fonts of the skin; the last-resort font when none registers.
  const char* names = config.embeddedFontNames.c_str();
  while (*names) {
    const char* end = names;
    while (*end && *end != ',') end++;
    DString font = DString(names).SubString(0, static_cast<int>(end - names));
    font.Saca_EspaciosTabs_AntesDespues();
    if (!font.IsEmpty()) LoadFontFile(GetSkinFilePath(skin.c_str(), font.c_str()).c_str());
    names = *end ? end + 1 : end;
  }
  if (fontManager.GetRendererCount() == 0) {
    TStringNomFitx lastResort;
    lastResort.Set_Path_y_Fitx(extraFontsPath.c_str(), "arialuni.ttf");
    LoadFontFile(lastResort.c_str());
  }

  skinNameArg = config.skinName;
  return true;
}
