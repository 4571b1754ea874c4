// TPageMap ("pageMap"): the working screen inside the main page's frame. It holds the map
// gadget, the next-manoeuvre and next-distance areas, the two data-field bars built from the
// data-field layout string, the tool bars filled from the engine's lists, the zoom, view,
// 3-D, auto-centre, track, mute and menu buttons, the view sliders (whose positions it keeps
// in a setting), tool mode, the auto-hide message and the photo view. Taps become engine
// command numbers run through the dispatcher. Its element timer (every 2000 ms) runs
// Refresh, which brings every element in step with the engine and ends with the application
// beat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementPage.h"

class TOndrelApp;
class TGadgetVisor2D;
class TPageMain;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementSliderBox;
class TVOZADEzarerElementToolBar;
class TVectorComandas;
class TUserControlGraficas_2011B;

class TPageMap : public TVOZADEzarerElementPage {
 public:
  explicit TPageMap(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Leaves tool mode after 3000 ms without input (unless the overflow menu is open or the
  // viewer holds it), then Refresh.
  void OnTimer() override;
  // The wheel goes to the map gadget at the gadget's own coordinates (none while a popup is
  // open), then Refresh.
  void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  // The page, then the chart once more off screen; the chart is shown exactly when it has
  // data.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  int32_t RequiresOpenGL() override;
  int32_t NeedsTicks() override;
  void SetKeepAlive(bool value) override;
  // Lays the page out at the new size with the fit: FitToSize first; then, judged by the room
  // the layout gave them, the bottom bar sheds (in this order) the next-manoeuvre box, the
  // compass, the scale and the speed limit until the street name keeps 150 pixels, and the
  // button column sheds the battery, the satellites, the gap, the view switch, the
  // auto-centre button and the gaps between the zoom buttons until the rest fits its height;
  // then the page is laid out once more.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;
  // The tree goes: so do the fit's links into it.
  void Detach() override;

  // Brings every element in step with the engine and the settings; runs the beat.
  void Refresh();
  void ShowAutoHideMessage(const DString& text);
  // kind < 1 hides the photo view.
  void ShowMainPhotoView(const char* file, const char* text, int32_t kind, bool big);
  // The view indices of "sliderBox" and "sliderBoxButtons" to and from their setting.
  void SaveViewIndices();
  void RestoreViewIndices();
  // Rebuilds the normal (superior false) or the superior data-field bar.
  void LoadDataFields(bool superior);
  void LoadToolbarButtons();
  // The tool-bar command list by the on-road and routing-mode settings.
  TVectorComandas* ToolbarCommands();
  // Shows again what the last fit hid, gives the lanes the room they want in the bottom bar
  // (none without lanes to show) and, for a small window, hides the landscape data column
  // (the map side keeps at least 420 pixels) and the navigation bar's clock (under 400).
  void FitToSize(int32_t width_, int32_t height_);
  // Whether the page changed since the last fit in a way that asks for another: something the
  // fit hid was shown again, or the lanes want another width.
  bool FitIsStale();
  // The label "btnChangeView" shows: position of the current view among the shown views,
  // "/", the number of shown views.
  static DString ViewCounter(TVOZADEzarerElementBox* slider);

  TOndrelApp* app;
  TPageMain* hostPage = nullptr;
  TGadgetVisor2D* gadget = nullptr;  // owned by its box
  TVOZADEzarerElement* nextDistance = nullptr;   // owned by its box
  TVOZADEzarerElement* nextManoeuvre = nullptr;  // owned by its box
  // Bound elements (owned by the page's tree).
  TVOZADEzarerElement *btnZoomIn = nullptr, *btnZoomOut = nullptr, *btnShowPageRadars = nullptr;
  TVOZADEzarerElement *btn3D = nullptr, *btn3DPlus = nullptr, *btn2D = nullptr;
  TVOZADEzarerElement *btnTMCEventsOn = nullptr, *btnTMCEventsOff = nullptr, *btnAutoCenter = nullptr;
  TVOZADEzarerElement *btnMute = nullptr, *lblTime = nullptr, *btnChangeView = nullptr, *ctmContextMenu = nullptr;
  TVOZADEzarerElementBox* boxGadgetVisor2D = nullptr;
  TVOZADEzarerElementBox *boxPolivalentDataTemplate = nullptr, *boxPolivalentDataTemplateContainer = nullptr;
  TVOZADEzarerElementBox* boxPolivalentDataContainer = nullptr;
  TVOZADEzarerElementBox *boxPolivalentDataTemplateSuperior = nullptr, *boxPolivalentDataContainerSuperior = nullptr;
  TVOZADEzarerElement *usercontrolMapInfoNext = nullptr, *usercontrolMapInfoCurrent = nullptr;
  TVOZADEzarerElement *boxAutoHideMessage = nullptr, *lblAutoHideMessage = nullptr;
  TVOZADEzarerElement *boxToolbarContainer = nullptr, *btnChangeViewButtons = nullptr;
  TVOZADEzarerElementToolBar *tlbMainToolBar = nullptr, *tlbInferiorToolBar = nullptr;
  TVOZADEzarerElement *mniToolbarItemTemplate = nullptr, *mniToolbarInferiorItemTemplate = nullptr;
  TVOZADEzarerElementBox *boxNavigationNextDistanceGadget = nullptr, *boxNextManuobre = nullptr;
  TVOZADEzarerElement *boxNavigationNextDistance = nullptr, *boxMainFotoView = nullptr;
  TVOZADEzarerElement *boxNavigation = nullptr, *boxNextManuobreContainerHead = nullptr;
  TVOZADEzarerElement *boxNextManuobreContainer = nullptr, *boxMenu = nullptr;
  TVOZADEzarerElement *boxDatabar = nullptr, *boxScalebar = nullptr, *boxInfoNext = nullptr, *boxNextEvent = nullptr;
  TVOZADEzarerElement *boxInfocurrent = nullptr, *boxChangeView = nullptr, *boxContainerZooms = nullptr;
  TVOZADEzarerElement* boxBottomBar = nullptr;
  TVOZADEzarerElementSliderBox *sliderBox = nullptr, *sliderBoxButtons = nullptr;
  TVOZADEzarerElementSliderBox *sliderTop = nullptr, *sliderBottom = nullptr;
  TVOZADEzarerElement *btnTrackStop = nullptr, *btnTrackActivate = nullptr, *btnTrackPause = nullptr;
  TVOZADEzarerElement *btnNavigationMenu = nullptr, *usercontrolGraficas_2011B = nullptr, *imlFriends = nullptr;
  TUserControlGraficas_2011B* chart = nullptr;  // "usercontrolGraficas_2011B" as the chart control
  TVOZADEzarerElement *boxOndrelAds = nullptr, *btnPage = nullptr;
  TVOZADEzarerElement *lblStatusTriplog = nullptr, *lblStatusHour = nullptr, *imgStatusItemIcon = nullptr;
  // The banner's clock and menu button over the map's corner, while the banner is away
  // (optional: a skin without them keeps its banner).
  TVOZADEzarerElement *boxMapCorner = nullptr, *lblMapCornerTime = nullptr, *btnMapCornerMenu = nullptr;

  std::vector<TVOZADEzarerElement*> fitHidden;  // what the last fit hid (owned by the tree)

  uint8_t fullScreen = 0;  // 1 while the window is full screen (the marker takes its full-screen place)
  uint8_t dataTemplate = 1;
  uint8_t keepAliveFlag = 0;
  uint8_t rememberedLandscape = 0;
  int32_t barLanguage = -1;  // the language the data-field bars' titles were written in
  std::string barLayout;     // the layout text the data-field bars were built from
  uint32_t lastToolModeSwitch = 0;

  // What tests read: Create calls, Refresh calls, bar builds, commands received and those
  // the page did not take.
  int32_t creations = 0;
  int32_t refreshes = 0;
  int32_t barBuilds = 0;
  int32_t graphDataLoads = 0;  // "zarnEngine_loadGraphData" commands taken
  std::vector<std::string> received;
  std::vector<std::string> unhandled;

  static constexpr uint32_t kTimerMs = 2000;
  static constexpr uint32_t kToolModeIdleMs = 3000;

 private:
  void RunOnSelf(const char* name, const char* argument = "");
  // Runs command number through the dispatcher; true when it succeeded.
  bool Run(int32_t number, TVOZADEzarerCommand* resultEvent = nullptr, int32_t value = -1, const char* parameter = "");
  void Message(const char* key);
  void Bind();
  bool SetShown(TVOZADEzarerElement* element, bool shown);
  // SetShown for what the settings show or hide, leaving alone what the fit hides for the
  // window's size (Want of a fit-hidden element changes nothing while shown is asked).
  bool Want(TVOZADEzarerElement* element, bool shown);
  void ShowContextMenu(int32_t dataField);
  bool ChartHasData();
  TVOZADEzarerElement* Need(const char* id);
  TVOZADEzarerElement* Optional(const char* id);
  // The element that has the focus, when it lies on one of the sliding tool bars; else null.
  TVOZADEzarerElement* FocusOnBars();
  // The bars went: a focus left on them goes to the first control the page shows.
  void FocusOffHiddenBars();
};
