// The two alert pages of the engine:
//   TPageAlertPopup ("pageAlertPopup"): the alarm popup, a value with its unit and title in
//     the colour of its kind over the pages below (which stay visible), closing itself after
//     the alert duration setting (a negative one keeps it until touched). One at a time: a
//     new one closes the old.
//   TPageAlertDownload ("pageAlertDownload"): whether to download a named item of a given
//     size; closes with true for "ok", false for "cancel".
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;

class TPageAlertPopup : public TVOZADEzarerElementPage {
 public:
  // kind: 0 blue, 1 red, other black.
  TPageAlertPopup(TOndrelApp* app, const char* title, const char* value, const char* unit, int32_t kind);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The duration ran out.
  void OnTimer() override;
  int32_t NeedsTicks() override { return 1; }
  void SetKeepAlive(bool value) override { keepAlive = value; }
  // Keys go on to the pages below.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const override;

  TOndrelApp* app;
  DString title, value, unit;
  int32_t kind;
  bool keepAlive = false;
  uint32_t openedAt = 0;
  TVOZADEzarerElement* lblTitulo = nullptr;
  TVOZADEzarerElement* lblValor = nullptr;
  TVOZADEzarerElement* lblMagnitud = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
};

class TPageAlertDownload : public TVOZADEzarerElementPage {
 public:
  TPageAlertDownload(TOndrelApp* app, const char* name, const char* size);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  TOndrelApp* app;
  DString name, size;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblName = nullptr;
  TVOZADEzarerElement* lblSizeTitle = nullptr;
  TVOZADEzarerElement* lblSize = nullptr;
  TVOZADEzarerElement* lblMessage = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
};
