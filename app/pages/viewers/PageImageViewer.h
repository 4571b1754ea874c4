// TPageImageViewer ("pageImageViewer"): one picture with zoom and an image marker, or an SVG
// drawing in a plain image box. The title is the caller's, else the file's name. Lives until
// "cancel". The marker lives in the bitmap in memory; the file is never written.
#pragma once

#include <cstdint>

#include "DString.h"
#include "NomFitx.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementButton;
class TVOZADEzarerElementImageZoomeableBox;

class TPageImageViewer : public TVOZADEzarerElementPage {
 public:
  TPageImageViewer(TOndrelApp* app, const char* file, const char* title);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  // A wheel turn of the gesture's value, unless it falls on a zoom button.
  void OnGesture(int32_t x, int32_t y, double factor) override;

  TOndrelApp* app;
  TStringNomFitx file;
  DString title;
  bool svg = false;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementImageZoomeableBox* imgImageZoomable = nullptr;
  TVOZADEzarerElement* imgImageBox = nullptr;
  TVOZADEzarerElement* lblZoom = nullptr;
  TVOZADEzarerElement* btnZoomIn = nullptr;
  TVOZADEzarerElement* btnZoomOut = nullptr;
  TVOZADEzarerElementButton* btnMarker = nullptr;
  TVOZADEzarerElement* btnDelMark = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
};
