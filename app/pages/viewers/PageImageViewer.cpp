/*
 * Shows a single picture, choosing once in Create between a plain box for SVG drawings and a
 * zoomable box for everything else. The choice is kept in svg, and while it is set the zoom,
 * wheel, gesture and marker actions do nothing. Loading, zoom text and the context menu come from
 * the ImageViewers helpers shared with the attachment page. Create must run first, since it finds
 * the elements the other methods work on.
 */
#include "pages/viewers/PageImageViewer.h"

#include <cmath>

#include "DibIG.h"
#include "OndrelApp.h"
#include "controls/ElementButton.h"
#include "controls/ElementImageZoomeableBox.h"
#include "pages/viewers/PageAttachmentViewer.h"
#include "window/VOZADEzarerWinCE.h"

// A null file or title is stored as an empty string, so later code can test for emptiness alone.
TPageImageViewer::TPageImageViewer(TOndrelApp* app_, const char* file_, const char* title_)
    : TVOZADEzarerElementPage(app_->UI(), "pageImageViewer"), app(app_), file(file_ ? file_ : ""),
      title(title_ ? title_ : "") {}

void TPageImageViewer::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                              TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageImageViewer");
  lblTitle = FindById("lblTitle", true);
  imgImageZoomable = dynamic_cast<TVOZADEzarerElementImageZoomeableBox*>(FindById("imgImageZoomable", true));
  imgImageBox = FindById("imgImageBox", true);
  lblZoom = FindById("lblZoom", true);
  btnZoomIn = FindById("btnZoomIn", true);
  btnZoomOut = FindById("btnZoomOut", true);
  btnMarker = dynamic_cast<TVOZADEzarerElementButton*>(FindById("btnMarker", true));
  btnDelMark = FindById("btnDelMark", true);
  ctmContextMenu = FindById("ctmContextMenu", true);
  onContextMenuCommand = "showContextMenu";
  // Stops before any picture is loaded, which leaves svg false and both image boxes as the page
  // description set them.
  if (!lblTitle || !imgImageZoomable || !imgImageBox || !btnMarker) return;  // reported

  lblTitle->label = title.IsEmpty() ? DString(file.nom_fitx_ext()) : title;
  // Decided by the extension alone, not by the content of the file.
  svg = file.es_extension("svg");
  if (svg) {
    // The drawing is read through the page's resources like any bitmap, at its own size.
    imgImageZoomable->visible = false;
    imgImageBox->visible = true;
    // An empty name is not looked up at all; like a drawing that cannot be read, it ends with the
    // error bitmap.
    TDibIG* drawing = file.IsEmpty() ? nullptr : resourceManager.GetBitmap(file.c_str(), true);
    imgImageBox->imageBitmap = drawing ? drawing : resourceManager.GetBitmap("commonError");
    imgImageBox->image = drawing ? DString(file.c_str()) : DString("commonError");
  } else {
    imgImageBox->visible = false;
    imgImageZoomable->visible = true;
    // LoadPicture refuses web addresses, so an http name shows the error bitmap here; this page
    // starts no download.
    imgImageZoomable->imageBitmap = ImageViewers::LoadPicture(this, file.c_str());
    imgImageZoomable->image = file.c_str();
  }
  const bool zoom = ImageViewers::ZoomButtonsVisible(app);
  if (btnZoomIn) btnZoomIn->visible = zoom;
  if (btnZoomOut) btnZoomOut->visible = zoom;
}

void TPageImageViewer::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // The image holds the mark mode, and the button copies it at each paint.
  if (btnMarker && imgImageZoomable) btnMarker->showPressed = imgImageZoomable->markMode ? 1 : 0;
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
}

void TPageImageViewer::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (imgImageZoomable && !svg) imgImageZoomable->OnMouseWheel(x, y, delta);
}

void TPageImageViewer::OnGesture(int32_t x, int32_t y, double factor) {
  if (!imgImageZoomable || svg) return;
  // A gesture that falls on a visible zoom button is ignored, so that it does not also zoom the
  // picture. The right and bottom edges lie outside: for a button from 100 to 140, x = 139 is on
  // it and x = 140 is not. Hidden buttons block nothing.
  for (TVOZADEzarerElement* button : {btnZoomIn, btnZoomOut}) {
    if (!button || !button->IsShown()) continue;
    TRectIG r;
    button->GetScreenRect(r);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return;
  }
  // The cast needs a value within the int32_t range: -5e9 is held at -2147483647, a value that is
  // not finite becomes 0, and 2.7 loses its fraction and becomes 2.
  const double held = std::isfinite(factor) ? std::fmax(std::fmin(factor, 2147483647.0), -2147483647.0) : 0.0;
  imgImageZoomable->OnMouseWheel(x, y, static_cast<int32_t>(held));
}

void TPageImageViewer::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  // Null for a drawing, so the null checks below also switch off zooming and marking for SVG. Use
  // this pointer, not imgImageZoomable, in new commands that change the picture.
  TVOZADEzarerElementImageZoomeableBox* image = svg ? nullptr : imgImageZoomable;
  if (name == "load") {
    TVOZADEzarerCommand refresh(this, "refreshControls");
    OnCommand(refresh);
    // Layout has to come before the fit, which works from the size of the box.
    Layout();
    if (image) image->ZoomToFit();
  } else if (name == "viewFull") {
    if (image) image->ZoomToFit();
  } else if (name == "viewOriginal") {
    if (image) image->ZoomActualSize();
  } else if (name == "zoomIn") {
    if (image) image->ZoomIn();
  } else if (name == "zoomOut") {
    if (image) image->ZoomOut();
  } else if (name == "refreshControls") {
    // Reads the zoomable element directly, so the label is filled in for a drawing too.
    if (lblZoom && imgImageZoomable) lblZoom->label = ImageViewers::ZoomText(imgImageZoomable->zoom);
    Invalidate();
  } else if (name == "markPoint") {
    if (image) {
      image->markMode = !image->markMode;
      if (btnMarker) btnMarker->showPressed = image->markMode ? 1 : 0;
      // The pressed state has changed, so the page is laid out again and then redrawn.
      Relayout();
      Invalidate();
    }
  } else if (name == "deletePoint") {
    // In memory only: the picture's file is never written.
    if (image && image->imageBitmap) {
      image->imageBitmap->RemoveMarkPoint_Exif();
      Invalidate();
    }
  } else if (name == "showContextMenu") {
    if (app->Engine().CanShowContextMenu()) ImageViewers::ShowContextMenu(app, this, 4096);
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    // Reached only by names this page does not know; the flag lets the sender see that.
    command.handled = false;
  }
}
