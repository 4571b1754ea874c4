// The application's theme choice and its language change.
#include "OndrelApp.h"
#include "elements/ElementPage.h"
#include "window/VOZADEzarerWinCE.h"

bool TOndrelApp::ChangeUITheme(const char* name) {
  themeName = name ? name : "";
  // Applied when the posted command is handled, not inside this call.
  TVOZADEzarerCommand event(nullptr, "ZarnEngCommand:169");
  uiEngine->PostEvent(event);
  return true;
}

bool TOndrelApp::ApplyUITheme() {
  TVOZADEzarerWinCE& ui = *uiEngine;
  TConfig& config = engine.Config();
  const bool night = config.modoNoche.GetValor() != 0;
  DString skin = ui.configuration.skinName;
  DString fallback;
  DString error;
  VectorS<DString>& exempt = ui.configuration.theme.excludedImages;
  exempt.Clear(true);
  DString first, second;
  const char* offImages[] = {"pagemenuheaderoff", "commonoff", "commonoffpressed", "commonofffocused"};
  const char* onImages[] = {"pagemenuheaderon", "commonon", "commononfocused", "commononpressed"};
  const char* const* images = offImages;
  if (!themeName.IsEmpty()) {
    first = themeName;
    second = themeName;
    fallback = "gray";
  } else if (config.modoOnRoad.GetValor() == 1) {
    first = config.temaUI.GetValor(1);
    second = config.temaUI.GetValor(0);
    fallback = "gray";
  } else {
    first = config.temaUI.GetValor(0);
    second = config.temaUI.GetValor(1);
    fallback = "green";
    images = onImages;
  }
  // At night the pages go dark with the map (the banner, the side panels, the menus): the
  // themes' dark variants.
  if (night) {
    first << "dark";
    second << "dark";
  }
  for (int i = 0; i < 4; i++) exempt.Add(DString(images[i]), -1);
  const bool loaded = ui.LoadSkin(skin, first.c_str(), second.c_str(), fallback.c_str(), error);
  // LoadSkin fills the record anew: the exemption list is the theme's own again.
  if (loaded) {
    VectorS<DString>& after = ui.configuration.theme.excludedImages;
    for (int i = 0; i < 4; i++) {
      bool present = false;
      for (int32_t j = 0; j < after.Count(); j++) present = present || after.At(j)->Strcmp(images[i]) == 0;
      if (!present) after.Add(DString(images[i]), -1);
    }
  }
  if (ui.pages.Count() > 0) ui.GetTopPage()->MarkForReload();
  if (loaded) return true;
  engine.RegistraGPS2(error.c_str(), true);
  ui.ShowErrorMessage(error.c_str(), ui.configuration.productName.c_str());
  return false;
}

void TOndrelApp::TakeProductName() {
  uiEngine->errorBoxTitle = engine.Get_Idioma_GPS(1);
  if (!uiEngine->errorBoxTitle.IsEmpty()) uiEngine->configuration.productName = uiEngine->errorBoxTitle;
}

void TOndrelApp::OnLanguageChanged() {
  TVOZADEzarerWinCE& ui = *uiEngine;
  const int32_t previous = ui.configuration.language;
  ui.configuration.language = engine.Config().idioma.GetValor();
  ui.configuration.rightToLeft = engine.GetIdioma_IsRightToLeft();
  TakeProductName();
  ui.configuration.extraFontName = engine.ExtraFontsName(ui.configuration.language);
  // The pages speak the language in force at the next frame (each is rebuilt once).
  if (ui.configuration.language != previous && ui.pages.Count() > 0) ui.GetTopPage()->MarkForReload();
  const DString face = ui.configuration.extraFontName;
  if (face.IsEmpty()) {
    ui.fontManager.UseFirstRendererAsDefault();
    return;
  }
  if (ui.fontManager.SetDefaultFace(face.c_str())) return;
  if (engine.Iniciado()) {
    // The engine switches back to the language in force before.
    DString parameter;
    parameter << previous;
    TCommandVelmoraadv command(1517, parameter.c_str());
    ExecuteCommand(command);
    return;
  }
  engine.CambiaIdioma(0);
  ui.ShowErrorMessage("Font file for the selected language has not been found. Application will run in english.",
                      ui.errorBoxTitle.c_str());
}
