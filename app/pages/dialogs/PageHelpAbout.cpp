#include "pages/dialogs/PageHelpAbout.h"

#include "OndrelApp.h"
#include "pages/ResourcePack.h"
#include "window/VOZADEzarerWinCE.h"
#include "PictureFit.h"

TPageHelpAbout::TPageHelpAbout(TOndrelApp* app_, bool splash_)
    : TVOZADEzarerElementPage(app_->UI(), "pageHelpAbout"), app(app_), splash(splash_) {}

void TPageHelpAbout::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                            TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageHelpAbout");
  picture = nullptr;
  lblVersion = FindById("lblVersion", true);
  lblIBoot = FindById("lblIBoot", true);
  lblExtraData = FindById("lblExtraData", true);
  lblBuildNumber = FindById("lblBuildNumber", true);
  boxImage = FindById("boxImage", true);
  if (!lblVersion || !lblIBoot || !lblExtraData || !lblBuildNumber || !boxImage) return;  // reported

  TVOZADEzarerBackground& normal = boxImage->backgrounds[0];
  if (normal.kind == TVOZADEzarerBackground::None) {
    const DString path = app->GetSplashImagePath();
    TDibIG* bitmap = path.IsEmpty() ? nullptr : resourceManager.GetBitmap(path.c_str());
    if (bitmap) ShowPicture(bitmap, path);
  } else {
    picture = normal.bitmap;
  }

  lblVersion->label = "v. ";
  lblVersion->label << app->version;
  // "<extra>Eboot..." : the part from "Eboot" on has a label of its own.
  DString extra = app->Engine().GetExtraVersionInfo();
  const int eboot = extra.IsEmpty() ? -1 : extra.strstrpos("Eboot", 1);
  if (eboot > 0) {
    lblIBoot->label = extra.SubString(eboot);
    lblIBoot->visible = true;
    extra = extra.SubString(0, eboot - 1);
  } else {
    lblIBoot->visible = false;
  }
  lblExtraData->label << extra;
  lblExtraData->visible = true;
  lblBuildNumber->label = engine ? engine->Translate("{H1157} ") : DString("{H1157} ");
  lblBuildNumber->label << app->Engine().GetBuildNumber();
  if (splash) {
    timerInterval = kSplashMs;
    StartTimer();
  }
}

void TPageHelpAbout::OnTimer() {
  StopTimer();
  ClosePage(true);
}

void TPageHelpAbout::ShowPicture(TDibIG* bitmap, const DString& name) {
  // The box takes the picture's proportions (SetBounds) and the picture fills it whole: never
  // stretched out of shape, never cropped, at any window size.
  for (int state : {0, 1}) {  // normal and pressed
    TVOZADEzarerBackground& b = boxImage->backgrounds[state];
    b.kind = TVOZADEzarerBackground::Bitmap;
    b.imageName = name;
    b.bitmap = bitmap;
  }
  picture = bitmap;
}

void TPageHelpAbout::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The picture takes what the band under it leaves, and the band the picture's width.
  TVOZADEzarerElement* band = FindById("boxBand", false);
  const int32_t bandHeight = band ? band->GetPreferredHeight(width_) : 0;
  FitBoxToPicture(boxImage, picture, width_, height_ - bandHeight);
  if (band && boxImage && picture) {
    band->minimumWidth = band->maximumWidth = boxImage->minimumWidth;
    band->ClearSizeCache();
  }
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
}

void TPageHelpAbout::OnKeyUp(int32_t, bool& handled, int32_t) {
  handled = true;
  ClosePage(true);
}

void TPageHelpAbout::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  // A user who turns to the details or the credits is reading: the splash stays. Other
  // commands (a key's, the menu's) do not keep it.
  if (name == "showDetail1" || name == "showDetail2" || name == "showCredits") StopTimer();
  if (name == "load") {
  } else if ((name == "showDetail1" || name == "showDetail2") && boxImage) {
    const char* bitmapName = name == "showDetail1" ? "pageHelpAboutDetail1" : "pageHelpAboutDetail2";
    if (TDibIG* detail = resourceManager.GetBitmap(bitmapName)) {
      ShowPicture(detail, bitmapName);
      SetBounds(left, top, width, height);
      Relayout();
      Invalidate();
    }
  } else if (name == "showCredits") {
    // The pack holds the licences as written; the sentence above them is the program's and
    // reads in the language in force.
    DString licences = ReadResourceText(app, resourceManager, "licenses.txt");
    if (!licences.IsEmpty()) {
      DString text = engine ? engine->Translate("{H596}") : DString("{H596}");
      text << "\n" << licences;
      licences = text;
    }
    const DString title = engine ? engine->Translate("{H595}") : DString("{H595}");
    app->ShowTextViews(licences.c_str(), title.c_str(), 1);
  } else if (name == "cancel") {
    ClosePage(true);
  } else {
    command.handled = false;
  }
}
