/*
 * Writes a snapshot of the UI engine as plain text into one label. Create loads the page and then
 * calls StatusText, a static function that reads the engine handed to it and needs no page object.
 * The text is built once and no timer renews it, so later changes of the engine show when the page
 * is created again. Values with decimals pass through one helper that keeps them the same under
 * each locale.
 */
#include "pages/device/PageUIEngineStatus.h"

#include <cstdio>

#include "OndrelApp.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// A float with two decimals and a '.' whatever the locale says.
DString PageUIEngineStatusNumber(double value) {
  char text[64];
  // snprintf takes the decimal separator from the C locale, so 1.5 may come out as "1,50". The
  // loop below turns each character that is neither a digit nor a minus sign into '.', which gives
  // "1.50". The size argument cuts a longer text short and still ends it with a zero.
  std::snprintf(text, sizeof text, "%.2f", value);
  for (char* p = text; *p; p++)
    if (*p != '-' && (*p < '0' || *p > '9')) *p = '.';
  return DString(text);
}

}  // namespace

TPageUIEngineStatus::TPageUIEngineStatus(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageUIEngineStatus"), app(app_) {}

DString TPageUIEngineStatus::StatusText(TVOZADEzarer& e) {
  const TVOZADEzarerConfiguration& c = e.configuration;
#ifdef NDEBUG
  // Fixed when this code is compiled: it tells whether NDEBUG was defined, not a setting of the
  // engine.
  const bool debug = false;
#else
  const bool debug = true;
#endif
  DString t("VOZADEzarer\n");
  t << "* GetDebugMemoryUsed: " << e.GetMemoryUsage() << "\n";
  t << "* shutingDown: " << e.shuttingDown << "\n";
  t << "* windowStatus: " << e.windowMode << "\n";
  t << "* debug: " << debug << "\n";
  t << "* width: " << c.screenWidth << "\n";
  t << "* height: " << c.screenHeight << "\n";
  t << "* scale: " << PageUIEngineStatusNumber(c.skinScale) << "\n";
  t << "* idLang: " << c.language << "\n";
  t << "* bpp: " << 32 << "\n";  // the back buffer is always 32 bits
  t << "* ppi: " << PageUIEngineStatusNumber(c.screenDpi) << "\n";
  t << "* ppiDefault: " << PageUIEngineStatusNumber(c.designDpi) << "\n";
  t << "* autoScalePPI: " << c.scaleByDpi << "\n";
  t << "* autoScaleRes: " << c.scaleByScreenSize << "\n";
  t << "* landscape: " << c.landscape << "\n";
  t << "* rtl: " << c.rightToLeft << "\n";
  t << "* rotation: " << c.screenRotation << "\n";
  t << "* fontManager Memory used: " << e.fontManager.GetMemoryUsage() << "\n";

  t << "\nPAGES\n";
  // The engine's own resource manager comes first; the pages report their resources one by one
  // below.
  t << "* resources: " << e.resourceManager.resources.Count() << " res (" << e.resourceManager.GetMemorySize()
    << " bytes)\n";
  // Index 0 is the bottom of the page stack, so the pages are listed from the lowest to the
  // topmost.
  for (int32_t i = 0; i < e.pages.Count(); i++) {
    const TVOZADEzarerElementPage* page = e.pages.At(i);
    // Declared inside the loop, so each page starts from zero and takes over nothing from the page
    // before.
    int32_t count = 0, bytes = 0;
    page->GetResourceUsage(count, bytes);
    t << "* " << page->id << ": " << count << " res (" << bytes << " bytes)\n";
  }

  t << "\nSKIN\n";
  t << "* name: " << c.skinName << "\n";
  t << "* theme: " << c.themeName << "\n";
  t << "* theme2: " << c.secondThemeName << "\n";
  t << "* version: " << c.skinVersion << "\n";
  t << "* title: " << c.title << "\n";
  t << "* author: " << c.author << "\n";
  t << "* bitmapExtension: " << c.bitmapExtension << "\n";
  t << "* defaultSkinName: " << c.defaultSkinName << "\n";
  t << "* defaultSkinTheme: " << "\n";  // the skin settings hold no theme of the default skin
  t << "* embeddedFontNames: " << c.embeddedFontNames << "\n";
  t << "* fontName: " << c.fontName << "\n";
  t << "* fontSizeIncrement: " << c.fontSizeIncrement << "\n";
  t << "* fontSizeIncrementRTL: " << c.fontSizeIncrementRTL << "\n";
  t << "* requiredVersion: " << c.requiredSkinVersion << "\n";

  t << "\nCAPABILITIES\n";
  t << "* HasHardwareKeyboard: " << e.HasHardwareKeyboard() << "\n";
  t << "* HasHardwareKeyboardMultiplexed: " << e.HasHardwareKeyboardMultiplexed() << "\n";
  t << "* HasHardwareMouse: " << e.HasHardwareMouse() << "\n";
  t << "* HasHardwareMouseTouchScreen: " << e.HasHardwareMouseTouchScreen() << "\n";
  t << "* HasHardwareMouseTouchScreenDouble: " << e.HasHardwareMouseTouchScreenDouble() << "\n";
  t << "* IsOpenGlRequired: " << e.IsOpenGlRequired() << "\n";
  t << "* CanCalibrateTouchScreen: " << e.CanCalibrateTouchScreen() << "\n";

  t << "\nPATHS\n";
  t << "* skinsPath: " << e.skinsPath << "\n";
  t << "* soundsPath: " << e.soundsPath << "\n";
  t << "* tempPath: " << e.tempPath << "\n";
  return t;
}

void TPageUIEngineStatus::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageUIEngineStatus");
  lblMessage = FindById("lblMessage", true);
  // The label has to be looked up after LoadFromFile, which builds the tree it is found in.
  // Without the label the page simply stays without text.
  if (lblMessage && engine) lblMessage->label = StatusText(*engine);
}

void TPageUIEngineStatus::OnCommand(TVOZADEzarerCommand& command) {
  // The empty branch takes "load" without marking it unhandled; names not known here are given
  // back with handled set to false.
  if (command.name == "load") {
  } else if (command.name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
