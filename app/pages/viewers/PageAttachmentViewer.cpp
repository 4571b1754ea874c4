/*
 * Runs a page that shows one attachment of a list at a time, and holds the picture helpers the
 * image page also uses. SetAttachment and the previous and next commands change the list or the
 * index and then call ShowCurrent, which chooses the visible boxes and loads the content. Local
 * pictures are ready at once, while web pictures are fetched in the background and completed by
 * the "imageAsyncEnd" command. Create has to find the elements before anything can be shown, and
 * an index of -1 stands for an empty list.
 */
#include "pages/viewers/PageAttachmentViewer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DibIG.h"
#include "OndrelApp.h"
#include "controls/ElementButton.h"
#include "controls/ElementImageZoomeableBox.h"
#include "pages/menus/PageContextMenu.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"

// ---- Shared by the viewers ----------------------------------------------------------------

namespace ImageViewers {

bool ZoomButtonsVisible(bool mouse, bool mouseTouchScreen, bool hideSetting) {
  return (mouse || mouseTouchScreen) && !hideSetting;
}

bool ZoomButtonsVisible(TOndrelApp* app) {
  TVOZADEzarerWinCE* ui = app->UI();
  // Without a UI there is no mouse to ask about, so the buttons count as hidden.
  if (!ui) return false;
  return ZoomButtonsVisible(ui->HasHardwareMouse(), ui->HasHardwareMouseTouchScreen(),
                            app->Engine().Config().ocultarBotonesZoom.GetValor());
}

bool IsWebAddress(const char* file) {
  return file && (std::strncmp(file, "http://", 7) == 0 || std::strncmp(file, "https://", 8) == 0);
}

DString ZoomText(double zoom) {
  // A whole number: no decimal separator, so no locale can change it.
  const double percent = std::isfinite(zoom) ? std::round(zoom * 100.0) : 0.0;
  char text[32];
  // A zoom of 1.256 gives 125.6, rounds to 126 and prints "126 %". NaN and infinity were replaced
  // by 0 above, because converting them to an integer is undefined.
  std::snprintf(text, sizeof text, "%lld %%", static_cast<long long>(percent));
  return DString(text);
}

TDibIG* LoadPicture(TVOZADEzarerElementPage* page, const char* file) {
  TDibIG* bitmap = nullptr;
  if (file && *file && !IsWebAddress(file)) bitmap = page->resourceManager.GetBitmap(file, true);
  // A missing name, a web address and a failed load all end here, before the reduction, so the
  // error bitmap is returned at its own size.
  if (!bitmap) return page->resourceManager.GetBitmap("commonError");
  bitmap->ReduceImageSizeMax(2048);
  return bitmap;
}

void ShowContextMenu(TOndrelApp* app, TVOZADEzarerElementPage* opener, int32_t flags) {
  // Checked before the menu is created, as there would be nothing to show it on.
  if (!app->UI()) return;
  auto* menu = new TPageContextMenu(app, nullptr, flags, -1, 0);
  menu->resultEvent = TVOZADEzarerCommand(opener, "showToolsMenuEnd");
  app->UI()->ShowPage(menu);
}

}  // namespace ImageViewers

// ---- TPageAttachmentViewer ------------------------------------------------------------------

TPageAttachmentViewer::TPageAttachmentViewer(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageAttachmentViewer"), app(app_) {}

TPageAttachmentViewer::~TPageAttachmentViewer() = default;

void TPageAttachmentViewer::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                   TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageAttachmentViewer");
  lblTitle = FindById("lblTitle", true);
  // The cast gives null when the element is of another kind, so a wrong element is treated like a
  // missing one.
  imgImage = dynamic_cast<TVOZADEzarerElementImageZoomeableBox*>(FindById("imgImage", true));
  lblZoom = FindById("lblZoom", true);
  btnZoomIn = FindById("btnZoomIn", true);
  btnZoomOut = FindById("btnZoomOut", true);
  btnNext = FindById("btnNext", true);
  btnPrevious = FindById("btnPrevious", true);
  btnPlay = FindById("btnPlay", true);
  btnFull = FindById("btnFull", true);
  btnOriginal = FindById("btnOriginal", true);
  btnMarker = dynamic_cast<TVOZADEzarerElementButton*>(FindById("btnMarker", true));
  btnDelMark = FindById("btnDelMark", true);
  lblText = FindById("lblText", true);
  boxText = FindById("boxText", true);
  boxImage = FindById("boxImage", true);
  boxAudio = FindById("boxAudio", true);
  boxAttachment = FindById("boxAttachment", true);
  boxBody = FindById("boxBody", true);
  ctmContextMenu = FindById("ctmContextMenu", true);
  imgLoading = FindById("imgLoading", true);
  onContextMenuCommand = "showContextMenu";
  // The loading mark stays hidden until ShowCurrent starts fetching a web picture.
  if (imgLoading) imgLoading->visible = false;
  // A page built again (skin or language change) shows what it held.
  ShowCurrent();
}

const Attachment* TPageAttachmentViewer::Current() const {
  return attachments.IsValid(index) ? attachments.At(index) : nullptr;
}

void TPageAttachmentViewer::SetAttachment(intptr_t source, const char* file, const char* text, int32_t type) {
  if (type == Attachment::kRemove) {
    // Runs from the end because a removal moves the later entries down: deleting entry 1 going
    // forward would skip the old entry 2.
    for (int32_t i = attachments.Count() - 1; i >= 0; i--)
      if (source == 0 || attachments.At(i)->source == source) attachments.RemoveAndDelete(i);
    if (attachments.Count() == 0) {
      // The index is reset before closing, so Current() returns null from here on.
      index = -1;
      ClosePage(false);
      return;
    }
    // The index is kept by position, not by attachment. With five entries and index 4, removing
    // two leaves three, so the index returns to 0.
    if (index < 0 || index >= attachments.Count()) index = 0;
  } else {
    Attachment a;
    a.source = source;
    a.file = file ? file : "";
    a.text = text ? text : "";
    a.type = type;
    attachments.Add(a);
    // Only the first attachment added to an empty list becomes current; later ones leave the user
    // on the one being viewed.
    if (index < 0) index = 0;
  }
  // Runs after every change, so even an append loads the current picture again and fits it to its
  // box.
  ShowCurrent();
  Relayout();
  Invalidate();
}

void TPageAttachmentViewer::ShowCurrent() {
  const Attachment* a = Current();
  if (!a) {
    for (TVOZADEzarerElement* shown : {boxText, boxImage, boxAudio, boxAttachment, btnZoomIn, btnZoomOut, lblZoom,
                                       btnFull, btnOriginal, btnPlay})
      if (shown) shown->visible = false;
    if (btnMarker) btnMarker->visible = false;
    if (btnDelMark) btnDelMark->visible = false;
    return;
  }
  if (!lblTitle || !imgImage || !btnNext) return;  // a description without its elements was reported
  // Set before the type is checked, so the user can still step past an attachment of unknown type.
  const bool several = attachments.Count() >= 2;
  btnNext->visible = several;
  btnPrevious->visible = several;
  const bool image = a->type == Attachment::kImage;
  switch (a->type) {
    case Attachment::kText:
    case Attachment::kImage:
    case Attachment::kSound:
    case Attachment::kOther:
      break;
    default:
      return;  // an unknown type: the page stays as it was, its title included
  }
  // Only the controls that act on what is shown: the zoom bar on a picture. Nothing plays a
  // sound or opens a received file here, so no attachment has a play button; the sound's and
  // the file's boxes say so.
  btnPlay->visible = false;
  // The buttons need both a picture and a suitable pointing device, while the zoom label below
  // needs only the picture.
  const bool zoom = image && ImageViewers::ZoomButtonsVisible(app);
  if (btnZoomIn) btnZoomIn->visible = zoom;
  if (btnZoomOut) btnZoomOut->visible = zoom;
  if (lblZoom) lblZoom->visible = image;
  btnFull->visible = image;
  btnOriginal->visible = image;
  btnMarker->visible = image;
  btnDelMark->visible = image;
  boxText->visible = a->type == Attachment::kText;
  boxImage->visible = image;
  boxAudio->visible = a->type == Attachment::kSound;
  boxAttachment->visible = a->type == Attachment::kOther;
  if (a->type == Attachment::kText) {
    // For a text attachment the content itself travels in the file field, and the text field is
    // only the caption. The conversion needs the engine's viewer; without one the content is not
    // shown.
    TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
    lblText->label = viewer ? viewer->Convierte_Texto_Enriquecido(a->file.c_str())
                            : TVisor_VelmoraTarvo::TextoEnriquecido(DString(""));
  } else if (image) {
    if (ImageViewers::IsWebAddress(a->file.c_str())) {
      imgLoading->visible = true;
      imgImage->visible = false;
      // The previous bitmap is dropped before the fetch, because "imageAsyncEnd" takes a null
      // bitmap to mean that the download gave no readable picture.
      imgImage->imageBitmap = nullptr;
      imgImage->image = "";
      if (engine) engine->downloadManager.GetBitmapAsync(imgImage, a->file.c_str(), nullptr, false);
    } else {
      imgLoading->visible = false;
      imgImage->visible = true;
      imgImage->imageBitmap = ImageViewers::LoadPicture(this, a->file.c_str());
      // Compares pointers to learn whether LoadPicture fell back to the error bitmap, so that the
      // stored name matches the picture really shown.
      imgImage->image = imgImage->imageBitmap == resourceManager.GetBitmap("commonError") ? DString("commonError")
                                                                                          : DString(a->file.c_str());
    }
    // The layout comes first because the fit depends on the size of the image box. For a web
    // picture the fit that counts is repeated when the download ends.
    Layout();
    imgImage->ZoomToFit();
  }
  char counter[48];
  // The index starts at 0 and the counter at 1, so index 2 of five prints "3/5 ". Two 32-bit
  // numbers with their separators take at most 25 bytes, well within the buffer.
  std::snprintf(counter, sizeof counter, "%d/%d ", static_cast<int>(index + 1), static_cast<int>(attachments.Count()));
  lblTitle->label = counter;
  lblTitle->label << a->text;
}

void TPageAttachmentViewer::Refresh() {
  // Reads the zoom from the image element, which holds the only copy, so the label is right only
  // as of the last "refreshControls".
  if (lblZoom && imgImage) lblZoom->label = ImageViewers::ZoomText(imgImage->zoom);
}

void TPageAttachmentViewer::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // The base class goes first, so that the rectangles measured below belong to the new bounds.
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
  if (!imgImage || !boxBody || !imgImage->parent) return;
  TVOZADEzarerRect body, holder;
  boxBody->GetAbsoluteRect(body);
  imgImage->parent->GetAbsoluteRect(holder);
  const int32_t l = boxBody->padding.GetLeft(), t = boxBody->padding.GetTop();
  const int32_t w = body.right - body.left - l - boxBody->padding.GetRight();
  const int32_t h = body.bottom - body.top - t - boxBody->padding.GetBottom();
  // The rectangles are absolute but SetBounds wants positions relative to the parent, hence the
  // subtraction. A body at 100 with 10 of padding inside a holder at 60 gives a left of 50.
  // Padding larger than the body would make the size negative, so it stops at 0.
  imgImage->SetBounds(body.left + l - holder.left, body.top + t - holder.top, w > 0 ? w : 0, h > 0 ? h : 0);
}

void TPageAttachmentViewer::Paint(IDC* idc, int32_t originX, int32_t originY) {
  // Taken from the image at every paint, so the button follows the mark mode whoever changed it.
  if (btnMarker && imgImage) btnMarker->showPressed = imgImage->markMode ? 1 : 0;
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
}

void TPageAttachmentViewer::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (imgImage) imgImage->OnMouseWheel(x, y, delta);
}

void TPageAttachmentViewer::OnGesture(int32_t x, int32_t y, double factor) {
  const Attachment* a = Current();
  if (!a || a->type != Attachment::kImage || !imgImage) return;
  // Limited before the cast, because converting a double outside the int32_t range is undefined.
  // 3e9 becomes 2147483647, while NaN and infinity become 0, a wheel turn of nothing.
  const double held = std::isfinite(factor) ? std::fmax(std::fmin(factor, 2147483647.0), -2147483647.0) : 0.0;
  imgImage->OnMouseWheel(x, y, static_cast<int32_t>(held));
}

void TPageAttachmentViewer::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    TVOZADEzarerCommand refresh(this, "refreshControls");
    // The refresh runs directly through OnCommand, so it has finished before the layout and the
    // fit that follow.
    OnCommand(refresh);
    Layout();
    if (imgImage) imgImage->ZoomToFit();
  } else if (name == "viewFull") {
    if (imgImage) imgImage->ZoomToFit();
  } else if (name == "viewOriginal") {
    if (imgImage) imgImage->ZoomActualSize();
  } else if (name == "zoomIn") {
    if (imgImage) imgImage->ZoomIn();
  } else if (name == "zoomOut") {
    if (imgImage) imgImage->ZoomOut();
  } else if (name == "refreshControls") {
    Refresh();
    Invalidate();
  } else if (name == "previous" || name == "next" || name == "showPageInitialStepsEnd") {
    // Moves in a circle: with three attachments, next from index 2 gives 0 and previous from 0
    // gives 2. "showPageInitialStepsEnd" jumps to the last one, index 2.
    const int32_t n = attachments.Count();
    if (n > 0) {
      // An index that points nowhere counts as the first for "next" and the last for
      // "previous", so both land on an attachment.
      if (name == "previous")
        index = index <= 0 || index >= n ? n - 1 : index - 1;
      else if (name == "next")
        index = index < 0 || index >= n - 1 ? 0 : index + 1;
      else
        index = n - 1;
      ShowCurrent();
      Relayout();
      Invalidate();
    }
  } else if (name == "play") {
    // Texts and pictures have nothing to play; for them the command counts as handled but does
    // nothing.
    if (const Attachment* a = Current()) {
      if (a->type == Attachment::kSound) {
        if (engine) engine->PlaySound(DString(a->file.c_str()));
      } else if (a->type == Attachment::kOther) {
        if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor())
          viewer->Ejecuta_Adjunto(nullptr, a->file.c_str(), nullptr, false, 0, nullptr, nullptr);
      }
    }
  } else if (name == "markPoint") {
    if (imgImage) {
      imgImage->markMode = !imgImage->markMode;
      // Set here as well as in Paint, so the button's state is already right for the layout below.
      if (btnMarker) btnMarker->showPressed = imgImage->markMode ? 1 : 0;
      Relayout();
      Invalidate();
    }
  } else if (name == "deletePoint") {
    // In memory only: the picture's file is never written.
    if (imgImage && imgImage->imageBitmap) {
      imgImage->imageBitmap->RemoveMarkPoint_Exif();
      Invalidate();
    }
  } else if (name == "showContextMenu") {
    // When the engine refuses the menu the command still counts as handled.
    if (app->Engine().CanShowContextMenu()) ImageViewers::ShowContextMenu(app, this, 4096);
  } else if (name == "imageAsyncEnd") {
    // Ends the fetch begun in ShowCurrent: the loading mark goes and the image element, hidden
    // until now, comes back.
    if (imgLoading) imgLoading->visible = false;
    if (imgImage) {
      imgImage->visible = true;
      if (imgImage->imageBitmap) {
        // Applies the same size limit that LoadPicture applies to local files, since a downloaded
        // bitmap does not pass through it.
        imgImage->imageBitmap->ReduceImageSizeMax(2048);
      } else {
        // The file fetched is not a picture that can be read.
        imgImage->imageBitmap = resourceManager.GetBitmap("commonError");
        imgImage->image = "commonError";
      }
      // Laid out and fitted again, because the picture's size was not known when ShowCurrent did
      // this.
      Layout();
      imgImage->ZoomToFit();
    }
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    // Only names not matched above get here, which tells the sender that the page did not handle
    // the command.
    command.handled = false;
  }
}
