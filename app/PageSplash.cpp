/*
 * Shows the splash picture with version and build while the program starts, and drives that start
 * from its own timer. Create fills the elements and sets the interval, the "load" command starts
 * the timer, and OnTimer then moves state forward. The engine starts on one tick and the documents
 * open on a later one, so the page can repaint between them.
 */
#include "PageSplash.h"

#include <cstdlib>

#include "DibIG.h"
#include "OndrelApp.h"
#include "engine/Journal.h"
#include "window/VOZADEzarerWinCE.h"
#include "PictureFit.h"

TPageSplash::TPageSplash(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageSplash"), app(app_) {}

void TPageSplash::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                         TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageSplash");
  versionLabel = FindById("lblVersion", true);
  statusLabel = FindById("lblStatus", true);
  buildLabel = FindById("lblBuildNumber", true);
  imageBox = FindById("boxImage", true);
  // Leaving here also skips the timer interval and the Wake below.
  if (!imageBox || !versionLabel || !buildLabel || !statusLabel) return;
  TVOZADEzarerBackground& normal = imageBox->backgrounds[0];
  if (normal.kind == TVOZADEzarerBackground::None) {
    const DString path = app->GetSplashImagePath();
    TDibIG* bitmap = path.IsEmpty() ? nullptr : engine_->resourceManager.GetBitmap(path.c_str());
    if (bitmap) {
      const TVOZADEzarerConfiguration& config = engine_->configuration;
      int32_t kind = TVOZADEzarerBackground::Bitmap;
      // Both comparisons are strict: at scale 1 on an 800x480 screen a 640x400 picture becomes
      // ScaledCentred, while an 800x480 one stays Bitmap. The height goes through abs because a
      // top-down DIB has a negative one.
      if (config.skinScale <= 1.5f && bitmap->GetWidth() < config.screenWidth &&
          std::abs(bitmap->GetHeight()) < config.screenHeight)
        kind = TVOZADEzarerBackground::ScaledCentred;
      for (int state : {0, 1}) {  // normal and pressed
        TVOZADEzarerBackground& b = imageBox->backgrounds[state];
        b.kind = kind;
        b.imageName = path;
        b.bitmap = bitmap;
      }
    }
  }
  versionLabel->label = "v. ";
  versionLabel->label << app->version;
  buildLabel->label = "Build: ";
  buildLabel->label << app->Engine().GetBuildNumber();
  timerInterval = 1;
  engine_->Wake();
}

void TPageSplash::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "load") {
    // The window takes over from the splash window here, so that the version and build
    // this page shows are seen while the engine starts.
    engine->HideSplash();
    StartTimer();
    return;
  }
  command.handled = 0;
}

void TPageSplash::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The box gets its fixed size first, so the base layout already works with it.
  FitBoxToPicture(imageBox, imageBox ? imageBox->backgrounds[0].bitmap : nullptr, width_, height_);
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageSplash::OnTimer() {
  switch (state) {
    case 0:
      // Set before InitEngine, so that a tick arriving inside that call lands in case 1 instead of
      // starting the engine twice.
      state = 1;
      if (!app->InitEngine()) {
        if (state == 1) ClosePage(false);  // a tick during the start-up closed it already
        break;
      }
      // Start-up succeeded, but a nested tick has already asked for the exit; going on to state 2
      // would open documents on a closed page.
      if (state == 33) break;
      state = 2;
      engine->Wake();
      break;
    case 1:
      // A tick arrived while the engine start-up still runs: the program ends.
      state = 33;
      engine->Exit();
      ClosePage(false);
      break;
    case 2:
      state = 3;
      app->ApplyHardwareSettings();
      app->CargaAutoOpen1();
      ClosePage(true);
      break;
    default:
      break;
  }
  Invalidate();
}
