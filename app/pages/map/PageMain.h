// TPageMain: the root page of the running program ("pageMain"). Its frames host the map page
// ("pageMap") and the data-tree page ("pageArbolDeDatos"); it runs the short start-up chain
// after "load", keeps each framed page in its frame's orientation, and forwards the window
// messages and the commands it does not handle to the map page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NomFitx.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TPageMap;
class TVOZADEzarerElementIFrame;

class TPageMain : public TVOZADEzarerElementPage {
 public:
  explicit TPageMain(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void Reload() override;
  int32_t NeedsTicks() override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  int32_t RequiresOpenGL() override;
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  void SetKeepAlive(bool value) override;
  // Its own resources and those of its map page.
  void GetResourceUsage(int32_t& count, int32_t& bytes) const override;

  // The map page's Refresh (when there is one), then a repaint.
  void RefreshMap();
  // Gives the first framed page whose frame crossed between taller-than-wide and
  // wider-than-tall the matching orientation and reloads it (one page per call).
  void UpdateFrameOrientation();

  TOndrelApp* app;
  VectorS<TVOZADEzarerElementIFrame*> frames{10, 10};
  TPageMap* mapPage = nullptr;  // a child of its frame
  uint8_t photoShown = 0;
  TStringNomFitx photoFile;
  DString photoText;
  int32_t photoKind = 0;
  uint8_t photoBig = 0;
  bool avoidReload = false;  // while set, size changes reload no framed page
  int32_t chainEnds = 0;     // times the start-up chain reached its end

 private:
  void RunOnSelf(const char* name);
  // The framed pages while the main page is rebuilt: each taken down with what the user did
  // there (the map's tool bars slid in, a row chosen in the data tree), to be built again in
  // the new frame of the same id.
  struct TKeptFrame {
    DString frameId;
    TVOZADEzarerElementPage* page = nullptr;  // owned until a new frame takes it
    std::unique_ptr<TVOZADEzarerPageUserState> state;
  };
  // The kept page of the frame of that id, handed over (null when there is none).
  TVOZADEzarerElementPage* TakeKeptFrame(const DString& frameId, std::unique_ptr<TVOZADEzarerPageUserState>& state);
  std::vector<TKeptFrame> keptFrames_;
  bool forwarding_ = false;  // a key or wheel is being handed to the map page
};
