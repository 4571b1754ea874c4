// The attachment viewer and what it shares with the image viewer.
//
// TPageAttachmentViewer ("pageAttachmentViewer") browses the attachments the engine hands
// over for its objects, one at a time: texts (as rich text that cannot draw images or change
// fonts), images (files, or pictures fetched from http and https addresses), sounds and
// other files. The engine adds and removes attachments while it is open (SetAttachment);
// removing the last one closes it with false.
//
// No received file is ever run: "play" plays a sound through the UI engine and hands any
// other file to the engine viewer's attachment operation, which only journals it.
// "deletePoint" removes the marker from the bitmap in memory; the picture's file is never
// written.
#pragma once

#include <cstdint>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TDibIG;
class TElementoGPS;
class TVOZADEzarerElementButton;
class TVOZADEzarerElementImageZoomeableBox;

// One attachment. The source is the id the engine gives with it (an element's address, so
// pointer-sized); removing a source removes all of its attachments.
struct Attachment {
  enum Type : int32_t { kText = 1, kImage = 2, kSound = 3, kOther = 100, kRemove = -1 };
  intptr_t source = 0;
  TStringNomFitx file;  // file name; for an image also an "http://" or "https://" address
  DString text;         // caption after the counter
  int32_t type = 0;
};

// Shared by both image viewers.
namespace ImageViewers {
// Whether the zoom buttons show: a mouse (or a mouse-driven touch screen) and the engine's
// setting that hides them off.
bool ZoomButtonsVisible(bool mouse, bool mouseTouchScreen, bool hideSetting);
bool ZoomButtonsVisible(TOndrelApp* app);
// Whether a file name is an http or https address (case as written).
bool IsWebAddress(const char* file);
// "<zoom x 100> %", the zoom rounded to a whole number, formatted without the locale.
DString ZoomText(double zoom);
// The bitmap a viewer shows for file from the page's resources, reduced to 2048 pixels at
// most; the "commonError" bitmap when the file cannot be read. Never an address.
TDibIG* LoadPicture(TVOZADEzarerElementPage* page, const char* file);
// Opens the context menu page over opener for the engine's list of those flags, with the
// return command "showToolsMenuEnd".
void ShowContextMenu(TOndrelApp* app, TVOZADEzarerElementPage* opener, int32_t flags);
}  // namespace ImageViewers

class TPageAttachmentViewer : public TVOZADEzarerElementPage {
 public:
  explicit TPageAttachmentViewer(TOndrelApp* app);
  ~TPageAttachmentViewer() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The image takes the body's bounds less the body's padding.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // The marker button shows pressed while the image's mark mode is on.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // On an image: a wheel turn of the gesture's value.
  void OnGesture(int32_t x, int32_t y, double factor) override;

  // Type -1 removes every attachment of source (of every source for 0); when none remain
  // the page closes with false. Any other type is appended. Then the current one is shown.
  void SetAttachment(intptr_t source, const char* file, const char* text, int32_t type);
  // The engine's form: the element is the source.
  void SetAttachment(TElementoGPS* element, const char* file, const char* text, int32_t type) {
    SetAttachment(reinterpret_cast<intptr_t>(element), file, text, type);
  }
  // Shows the attachment at the current index (see the header comment); an unknown type
  // changes nothing.
  void ShowCurrent();
  const Attachment* Current() const;

  TOndrelApp* app;
  VectorS<Attachment> attachments{5, 5};
  int32_t index = -1;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementImageZoomeableBox* imgImage = nullptr;
  TVOZADEzarerElement* lblZoom = nullptr;
  TVOZADEzarerElement* btnZoomIn = nullptr;
  TVOZADEzarerElement* btnZoomOut = nullptr;
  TVOZADEzarerElement* btnNext = nullptr;
  TVOZADEzarerElement* btnPrevious = nullptr;
  TVOZADEzarerElement* btnPlay = nullptr;
  TVOZADEzarerElement* btnFull = nullptr;
  TVOZADEzarerElement* btnOriginal = nullptr;
  TVOZADEzarerElementButton* btnMarker = nullptr;
  TVOZADEzarerElement* btnDelMark = nullptr;
  TVOZADEzarerElement* lblText = nullptr;
  TVOZADEzarerElement* boxText = nullptr;
  TVOZADEzarerElement* boxImage = nullptr;
  TVOZADEzarerElement* boxAudio = nullptr;
  TVOZADEzarerElement* boxAttachment = nullptr;
  TVOZADEzarerElement* boxBody = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  TVOZADEzarerElement* imgLoading = nullptr;

 private:
  void Refresh();
};
