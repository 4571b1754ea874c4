/*
 * Builds the map page from its "pageMap" description, puts the map and data gadgets into its boxes
 * and answers the named commands that reach it. Create loads the element tree, Bind looks up the
 * elements in it, and what follows relies on those pointers, which change with each rebuild.
 * Buttons, menus, timers and window messages arrive as names in OnCommand, which mostly runs
 * numbered application commands through Run and then refreshes, lays out and repaints. The two
 * sliders that hold the tool bars and the engine's toolMode flag must change together, in
 * switchMapView and in OnTimer. What has to outlast a rebuild, such as the photo view, is kept on
 * hostPage, which may be null.
 */
#include "pages/map/PageMap.h"

#include <cstring>
#include <memory>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementImageBox.h"
#include "controls/ElementLabel.h"
#include "controls/ElementSliderBox.h"
#include "elements/BoxLayout.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementToolBar.h"
#include "engine/Fields.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetNextManuobre.h"
#include "map/GadgetPolivalentDataItem.h"
#include "map/GadgetVisor2D.h"
#include "map/MapViewerLink.h"
#include "map/ViewerControl.h"
#include "pages/map/PageMain.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageMenu.h"
#include "pages/menus/PageMenuFarlund.h"
#include "pages/menus/PageToolsMenu.h"
#include "usercontrols/UserControlGraficas.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

// The map settings' "A tap on the map opens".
constexpr int32_t kTapOpensMenu = 0;
// These values are compared with accionToque both for a tap on the map and for a tap on the next
// manoeuvre or street line, so a new value needs a branch in both places.
constexpr int32_t kTapOpensDataPages = 1;
constexpr int32_t kTapOpensToolBar = 2;
constexpr int32_t kFieldNextDistance = 300;
constexpr int32_t kFieldNextManoeuvre = 314;

// The lower tool bar's fixed commands; made once, kept until the program ends.
TVectorComandas& MiniToolbarCommands() {
  // The pointer is what callers use; the unique_ptr below is there to delete the list when the
  // program's statics are destroyed. As the list outlives a page, its user has to empty it before
  // filling it again.
  static TVectorComandas* list = new TVectorComandas("miniToolbar");
  static const std::unique_ptr<TVectorComandas> owner(list);
  return *list;
}

// The number of the view a slider shows among its shown children, and their count.
void ShownViews(TVOZADEzarerElementBox* slider, int32_t& shown, int32_t& before) {
  // Both counts start at zero and stay so for a null slider. Hidden children count in neither:
  // with children shown, hidden, shown and layoutCardIndex 2, shown becomes 2 and before becomes
  // 1.
  shown = before = 0;
  if (!slider) return;
  for (int32_t i = 0; i < slider->childElements.Count(); i++) {
    if (!slider->childElements.At(i)->visible) continue;
    shown++;
    if (i < slider->layoutCardIndex) before++;
  }
}

}  // namespace

// ---- Page ------------------------------------------------------------------------------------

TPageMap::TPageMap(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageMap"), app(app_) {
  timerInterval = kTimerMs;
  // The flag belongs to the engine, not to this page, so a new page resets it to match tool bars
  // that start put away.
  app_->UI()->toolMode = false;
}

// Need and Optional differ just in the flag handed to FindById. Code that uses either result tests
// it for null, and new code should do the same.
TVOZADEzarerElement* TPageMap::Need(const char* id) { return FindById(id, true); }
TVOZADEzarerElement* TPageMap::Optional(const char* id) { return FindById(id, false); }

// Runs after LoadFromFile, since it searches the tree that call built. Every pointer set here
// refers to that tree, so a rebuild has to bind again before anything uses them.
void TPageMap::Bind() {
  // The casts turn an element of another type into null, so a description that gives an id to the
  // wrong kind of element behaves like one without that element.
  auto box = [this](const char* id) { return dynamic_cast<TVOZADEzarerElementBox*>(Need(id)); };
  auto slider = [this](const char* id) { return dynamic_cast<TVOZADEzarerElementSliderBox*>(Need(id)); };
  auto toolBar = [this](const char* id) { return dynamic_cast<TVOZADEzarerElementToolBar*>(Need(id)); };
  btnZoomIn = Need("btnZoomIn");
  btnZoomOut = Need("btnZoomOut");
  btnShowPageRadars = Need("btnShowPageRadars");
  btn3D = Need("btn3D");
  btn3DPlus = Need("btn3DPlus");
  btn2D = Need("btn2D");
  btnTMCEventsOn = Need("btnTMCEventsOn");
  btnTMCEventsOff = Need("btnTMCEventsOff");
  btnAutoCenter = Need("btnAutoCenter");
  btnMute = Need("btnMute");
  lblTime = Optional("lblTime");
  btnChangeView = Need("btnChangeView");
  ctmContextMenu = Need("ctmContextMenu");
  boxGadgetVisor2D = box("boxGadgetVisor2D");
  boxPolivalentDataTemplate = box("boxPolivalentDataTemplate");
  boxPolivalentDataTemplateContainer = box("boxPolivalentDataTemplateContainer");
  boxPolivalentDataContainer = box("boxPolivalentDataContainer");
  boxPolivalentDataTemplateSuperior = box("boxPolivalentDataTemplateSuperior");
  boxPolivalentDataContainerSuperior = box("boxPolivalentDataContainerSuperior");
  usercontrolMapInfoNext = Need("usercontrolMapInfoNext");
  usercontrolMapInfoCurrent = Need("usercontrolMapInfoCurrent");
  boxAutoHideMessage = Need("boxAutoHideMessage");
  lblAutoHideMessage = Need("lblAutoHideMessage");
  boxToolbarContainer = Need("boxToolbarContainer");
  btnChangeViewButtons = Need("btnChangeViewButtons");
  tlbMainToolBar = toolBar("tlbMainToolBar");
  tlbInferiorToolBar = toolBar("tlbInferiorToolBar");
  mniToolbarItemTemplate = Need("mniToolbarItemTemplate");
  mniToolbarInferiorItemTemplate = Need("mniToolbarInferiorItemTemplate");
  boxNavigationNextDistanceGadget = box("boxNavigationNextDistanceGadget");
  boxNavigationNextDistance = Need("boxNavigationNextDistance");
  boxMainFotoView = Need("boxMainFotoView");
  boxNavigation = Need("boxNavigation");
  boxNextManuobreContainerHead = Need("boxNextManuobreContainerHead");
  boxNextManuobre = box("boxNextManuobre");
  boxNextManuobreContainer = Need("boxNextManuobreContainer");
  boxMenu = Need("boxMenu");
  boxDatabar = Need("boxDatabar");
  boxScalebar = Need("boxScalebar");
  boxInfoNext = Need("boxInfoNext");
  boxNextEvent = Need("boxNextEvent");
  boxInfocurrent = Need("boxInfocurrent");
  boxChangeView = Need("boxChangeView");
  boxContainerZooms = Need("boxContainerZooms");
  boxBottomBar = Need("boxBottomBar");
  sliderBox = slider("sliderBox");
  sliderBoxButtons = slider("sliderBoxButtons");
  sliderTop = slider("sliderTop");
  sliderBottom = slider("sliderBottom");
  btnTrackStop = Need("btnTrackStop");
  btnTrackActivate = Need("btnTrackActivate");
  btnTrackPause = Need("btnTrackPause");
  btnNavigationMenu = Need("btnNavigationMenu");
  // The same element is kept under two types: as a plain element for its size, parent and
  // visibility, and as the chart for loading and testing its data.
  usercontrolGraficas_2011B = Need("usercontrolGraficas_2011B");
  chart = dynamic_cast<TUserControlGraficas_2011B*>(usercontrolGraficas_2011B);
  imlFriends = Optional("imlFriends");
  boxOndrelAds = Need("boxOndrelAds");
  btnPage = Need("btnPage");
  boxMapCorner = Optional("boxMapCorner");
  lblMapCornerTime = Optional("lblMapCornerTime");
  btnMapCornerMenu = Optional("btnMapCornerMenu");
  lblStatusTriplog = Optional("lblStatusTriplog");
  lblStatusHour = Optional("lblStatusHour");
  // Under a skin whose name lacks "darkness" the pointer is set to null without a search, so the
  // icon is left alone even if the description has one.
  imgStatusItemIcon = Contains(engine->configuration.skinName, "darkness") ? Optional("imgStatusItemIcon") : nullptr;
}

// The order matters: old gadget pointers are cleared, the tree is loaded, the host page found, the
// elements bound, the gadgets added, and then the commands that fill the tool bars and data fields
// run.
void TPageMap::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                      TVOZADEzarerXml*, TFicheroUMB*) {
  creations++;
  fitHidden.clear();
  // These point at gadgets of the previous tree. They are cleared before the load so that nothing
  // called on the way can reach them, and they stay null if the new description lacks their boxes.
  gadget = nullptr;
  nextDistance = nextManoeuvre = nullptr;
  // The interval is kept across the load and put back just before StartTimer, so the page ticks at
  // its former rate whatever the load does to it.
  const uint32_t interval = timerInterval;
  LoadFromFile(engine_, page_, parent_, "pageMap");
  // The host is looked for first through the element this page sits in, then through the page
  // passed in. If neither is a TPageMain it stays null, and the photo view is then not remembered
  // across a rebuild.
  hostPage = nullptr;
  if (parent_ && parent_->parent) hostPage = dynamic_cast<TPageMain*>(parent_->GetPage());
  if (!hostPage && page_ && page_ != this) hostPage = dynamic_cast<TPageMain*>(page_);
  Bind();
  if (ctmContextMenu) ctmContextMenu->visible = false;
  // The photo view a reloaded page shows again.
  if (hostPage && hostPage->photoShown)
    ShowMainPhotoView(hostPage->photoFile.c_str(), hostPage->photoText.c_str(), hostPage->photoKind,
                      hostPage->photoBig != 0);
  else if (boxMainFotoView)
    boxMainFotoView->visible = false;
  if (boxNextManuobreContainer) boxNextManuobreContainer->visible = false;
  if (usercontrolMapInfoNext) usercontrolMapInfoNext->visible = false;
  rememberedLandscape = engine->configuration.landscape ? 1 : 0;
  // The map viewer takes the box's colour, margins and scale; the box keeps no margin.
  if (boxGadgetVisor2D) {
    gadget = new TGadgetVisor2D(app);
    gadget->id = "gadgetVisor2D";
    gadget->foregrounds[kStateNormal] = boxGadgetVisor2D->foregrounds[kStateNormal];
    gadget->margin = boxGadgetVisor2D->margin;
    gadget->elementScale = boxGadgetVisor2D->elementScale;
    // Cleared after the gadget has copied it. The other way round the gadget would get an empty
    // margin; without clearing, the margin would apply twice, around the box and around the
    // gadget.
    boxGadgetVisor2D->margin.Clear();
    gadget->allowMouseDownAfterPopupClose = false;
    gadget->flex = 1;
    // A tap on the map arrives as switchMapView with the gadget as sender, and that branch uses
    // the sender to tell a tap from a button or an internal call.
    gadget->onCommand = "switchMapView";
    gadget->tapWaitsForDoubleTap = true;
    gadget->onContextMenuCommand = "showGadgetVisor2DContextMenu";
    boxGadgetVisor2D->AddChild(gadget, nullptr, nullptr);
  }
  // The box in the description is a placeholder: its colour, alignment and packing are copied to
  // the gadget, so a skin styles the gadget by styling the box.
  if (boxNextManuobre) {
    auto* g = new TGadgetNextManuobre(app, kFieldNextManoeuvre);
    g->foregrounds[kStateNormal] = boxNextManuobre->foregrounds[kStateNormal];
    g->align = boxNextManuobre->align;
    g->pack = boxNextManuobre->pack;
    g->flex = 1;
    boxNextManuobre->AddChild(g, nullptr, nullptr);
    nextManoeuvre = g;
  }
  if (boxNavigationNextDistanceGadget) {
    auto* g = new TGadgetPolivalentDataItem(app, kFieldNextDistance, false, nullptr);
    TVOZADEzarerElementBox* b = boxNavigationNextDistanceGadget;
    g->foregrounds[kStateNormal] = b->foregrounds[kStateNormal];
    g->align = b->align;
    g->pack = b->pack;
    g->font = b->font;
    g->flex = 1;
    // Background, border and padding are taken off the gadget so that the value fills its box
    // without a second frame of its own inside it.
    g->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::None;
    g->borders[kStateNormal].style = TVOZADEzarerBorder::None;
    g->padding.Clear();
    b->AddChild(g, nullptr, nullptr);
    nextDistance = g;
  }
  TConfig& config = app->Engine().Config();
  if (btnMute) btnMute->pressed = config.silencio.GetValor() ? 1 : 0;
  if (boxToolbarContainer)
    boxToolbarContainer->visible = engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen();
  // These run at once through OnCommand, so they need the pointers from Bind. They share their
  // code with later reloads, such as the one after zarnEngine_datosModificados.
  RunOnSelf("loadToolbarButtons");
  RunOnSelf("loadPolivalentDataFields");
  RunOnSelf("loadPolivalentDataFieldsSuperior");
  RestoreViewIndices();
  // Either button may be missing, so null entries are skipped. The image name and its bitmap are
  // set together, since changing the name here does not by itself fetch the new picture.
  for (TVOZADEzarerElement* menuButton : {btnNavigationMenu, btnMapCornerMenu}) {
    if (!menuButton) continue;
    menuButton->image = config.modoOnRoad.GetValor() != 0 ? "pageMainButtonMenuIconOn2" : "pageMainButtonMenuIcon2";
    menuButton->imageBitmap = resourceManager.GetBitmap(menuButton->image.c_str());
  }
  timerInterval = interval;
  StartTimer();
  fullScreen = engine->windowMode == 3 ? 1 : 0;
  if (boxOndrelAds) boxOndrelAds->visible = false;
}

// The command has run to its end when this returns, so callers can rely on its effects in their
// next line. It is a local object: a name no branch knows is noted in unhandled, but the caller is
// not told.
void TPageMap::RunOnSelf(const char* name, const char* argument) {
  TVOZADEzarerCommand command(this, name);
  command.argument = argument;
  OnCommand(command);
}

// Callers treat true as "the command took effect" and mostly refresh, show a notice or reload just
// then.
bool TPageMap::Run(int32_t number, TVOZADEzarerCommand* resultEvent, int32_t value, const char* parameter) {
  return app->ExecuteCommandNumber(number, resultEvent, value, parameter);
}

void TPageMap::Message(const char* key) {
  ShowAutoHideMessage(engine->Translate(key));
  Refresh();
  Invalidate();
}

// True means the visibility really changed, so a caller can lay out only when needed. A null
// element or an unchanged state gives false.
bool TPageMap::SetShown(TVOZADEzarerElement* element, bool shown) {
  if (!element || element->visible == shown) return false;
  element->visible = shown;
  return true;
}

// On-road mode wins over the routing profile: with modoOnRoad set, profile 3 still gets the
// on-road list. The lists are members of the engine, so the caller must not delete the result.
TVectorComandas* TPageMap::ToolbarCommands() {
  TVelmoraEngineInterface& e = app->Engine();
  if (e.Config().modoOnRoad.GetValor() != 0) return &e.comandasToolbarOnRoad;
  return e.Config().perfilRouting.GetValor() == 3 ? &e.comandasToolbarRouting3 : &e.comandasToolbarOffRoad;
}

void TPageMap::ShowAutoHideMessage(const DString& text) {
  if (lblAutoHideMessage) lblAutoHideMessage->label = text;
  if (boxAutoHideMessage) {
    boxAutoHideMessage->visible = true;
    // The tick time is set to now before the timer starts, so a message that replaces one still on
    // show gets its full time.
    boxAutoHideMessage->lastTickTime = engine->GetTicks();
    boxAutoHideMessage->StartTimer();
  }
  Relayout();
  Invalidate();
}

// dataField is the number of the data field pressed, or -1 for the map itself. The held element is
// null when there is no viewer. Closing the menu sends showToolsMenuEnd, which makes the viewer
// forget the chosen element.
void TPageMap::ShowContextMenu(int32_t dataField) {
  TElementoGPS* held = nullptr;
  if (TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor()) held = viewer->GetElementoRetenido();
  auto* menu = new TPageContextMenu(app, held, 1, dataField, 0);
  menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
  engine->ShowPage(menu);
}

// The first matching branch wins, so the order of the tests is part of the logic, above all where
// a condition also looks at a button or a prefix. Names that match nothing reach the last else,
// which marks the command as not handled.
void TPageMap::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  received.push_back(name.c_str());
  TVelmoraEngineInterface& e = app->Engine();
  TConfig& config = e.Config();
  // May be null, so each branch that uses the viewer tests it first.
  TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor();
  if (name == "load") {
    // A page built again (language, theme, mode) starts with an empty chart and would leave
    // the chart's view out of the round until the engine's next graph news: it takes the
    // graph data once it is up (not while a frame is painted, when the chart takes none).
    // At the first start the engine's own news brings it.
    if (hostPage && hostPage->loaded) engine->PostEvent(TVOZADEzarerCommand(this, "zarnEngine_loadGraphData"));
    Refresh();
    // The host is not yet loaded at the first start, so the control page opens then; a page
    // rebuilt later finds loaded set and does not open it again.
    if (Contains(engine->configuration.skinName, "darkness") && hostPage && !hostPage->loaded)
      RunOnSelf("showControlPage");
  } else if (name == "showPageRadars") {
    // Handed up to the surrounding page, which has its own branch for this name. The test against
    // this keeps a page that is its own outermost one from calling itself without end.
    TVOZADEzarerElementPage* outer = GetPage();
    if (outer && outer != this) outer->OnCommand(command);
  } else if (name == "showFullScreenSoft") {
    // The window's full screen, as F11 gives it: the page lays itself out for the window's
    // new size with every panel in place, and the next start opens in the same state.
    Run(128);
    Refresh();
    Relayout();
    Invalidate();
  } else if (name == "repaint") {
    engine->zoomHeld = false;
    Invalidate();
  } else if (name == "zoomIn" || name == "zoomOut") {
    // The flag follows the pressed state of the button that sent the command. A command without a
    // sender, such as one from a key, leaves it as it was.
    if (command.sender) engine->zoomHeld = command.sender->pressed != 0;
    if (Run(name == "zoomIn" ? 101 : 102, nullptr, command.elapsed)) {
      Refresh();
      Invalidate();
    }
  } else if (name == "change3Dmode") {
    if (Run(kCommand3DView)) {
      // Refresh has to come before the tests below, because the notice is chosen by which of the
      // view buttons is visible after the change.
      Refresh();
      if ((btn3D && btn3D->visible) || (btn3DPlus && btn3DPlus->visible))
        ShowAutoHideMessage(engine->Translate("{R156}"));
      else if (btn2D && btn2D->visible)
        ShowAutoHideMessage(engine->Translate("{G134}"));
      Invalidate();
    }
  } else if (name == "changeNightDay") {
    if (Run(kCommandNightMode)) Reload();
  } else if (name == "changePanningRotating") {
    // Asks for the state of command 105 and runs the opposite: when it is on, changeRotating runs
    // command 142, otherwise changePanning runs 105.
    int32_t on = 0;
    app->CommandState(105, "", nullptr, &on, nullptr, nullptr);
    RunOnSelf(on ? "changeRotating" : "changePanning");
  } else if (name == "changePanning") {
    if (Run(105)) Message("{H170}");
  } else if (name == "changeRotating") {
    if (Run(142)) Message("{H169}");
  } else if (name == "changeAutoCenter") {
    // The notice says which way it went.
    if (Run(kCommandAutoCentre)) Message(viewercontrol::IsOn(app, kCommandAutoCentre) ? "{H1940}" : "{H1941}");
  } else if (name == "changeMovingMapArrows") {
    CloseAllPopups();
    if (viewer) {
      TCommandVelmoraadv arrows(130);
      viewer->EjecutaComanda(arrows);
    }
    Invalidate();
  } else if (name == "hideMainFotoView") {
    // Kind 0 is below 1, which ShowMainPhotoView takes as the order to hide the view and empty its
    // box.
    ShowMainPhotoView("", "", 0, false);
  } else if (name == "changeView" || name == "chageViewButtons") {
    // The name "chageViewButtons" is compared exactly as spelled, so a sender has to use the same
    // spelling.
    TVOZADEzarerElementSliderBox* slider = name == "changeView" ? sliderBox : sliderBoxButtons;
    if (slider) slider->Next();
    Refresh();
    // Saved after Next has moved the slider, so that RestoreViewIndices in a later Create brings
    // back the view now chosen.
    SaveViewIndices();
    Layout();
    Invalidate();
  } else if (name == "refresh") {
    if (engine->shuttingDown) {
      ClosePage(true);
    } else {
      // Menus opened from this page end with this command, so the tool bar is filled again in case
      // its command list was edited there.
      RunOnSelf("loadToolbarButtons");
      Refresh();
      Invalidate();
    }
  } else if (name == "goHome") {
    if (Run(271)) Message("{R109}");
  } else if (name == "showPolivalentDatePage" || (name == "centerOrShowDataPage" && !(btnAutoCenter && btnAutoCenter->visible))) {
    // centerOrShowDataPage gets here just when the auto-centre button is missing or hidden; with
    // the button visible the next branch centres the map instead. The last two arguments are 0 and
    // 0 here, 1 and 0 for the first data page, 0 and 1 for the last.
    app->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 0, 0);
  } else if (name == "centerOrShowDataPage") {
    RunOnSelf("changeAutoCenter");
  } else if (name == "showPolivalentDatePageFirst") {
    app->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 1, 0);
  } else if (name == "showPolivalentDatePageLast") {
    app->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 0, 1);
  } else if (name == "showToolsMenuEnd") {
    // The menu about the point pressed is closed: the foot of the map tells the street again.
    if (viewer) viewer->OlvidaElegidoEnMapa();
  } else if (name == "viewTMCEvents" || name == "viewRDSTuner" ||
             name == "WM_ACTU_FRAME_GRAFICAS" || name == "WM_ACTU_PINTA_POLIVALENTE" ||
             name.strncmp("bluetooth", 9) == 0) {
    // nothing to do
  } else if (name == "stopNavigation") {
    if (Run(235)) Message("{R38}");
  } else if (name == "muteOnOff") {
    const bool mute = !engine->GetSoundMute();
    engine->SetSoundMute(mute);
    if (btnMute) btnMute->pressed = mute ? 1 : 0;
    Message(mute ? "{G156}" : "{G157}");
    Relayout();
  } else if (name == "changeOnRoadOffRoad") {
    if (Run(kCommandOnOffRoad)) {
      // modoOnRoad is read after the command has run, so the notice names the new mode. The reload
      // is needed because Create picks the menu icon and the tool bar's command list by that mode.
      ShowAutoHideMessage(engine->Translate(config.modoOnRoad.GetValor() != 0 ? "{G166}" : "{G167}"));
      Reload();
    }
  } else if (name == "loadToolbarButtons") {
    LoadToolbarButtons();
  } else if (name == "loadPolivalentDataFields" || name == "loadPolivalentDataFieldsSuperior") {
    LoadDataFields(name == "loadPolivalentDataFieldsSuperior");
    Relayout();
    Invalidate();
  } else if (name == "zarnEngine_loadGraphData") {
    // Counts the requests, including those that load nothing because there is no chart or a page
    // is in transition.
    graphDataLoads++;
    bool transition = false;  // a page holds its transition picture while a transition runs
    for (int32_t i = 0; i < engine->pages.Count(); i++) transition = transition || engine->pages.At(i)->transitionImage;
    if (chart && !transition) {
      bool cursorIsValue = false;
      double time = -1.0, value = -1.0;
      chart->LoadGraphData(cursorIsValue, time, value);
    }
  } else if (name == "nextManuobreAction" || name == "clickedAboveAction") {
    // Just clickedAboveAction plays the button sound here; the rest is common to both names.
    if (name == "clickedAboveAction") engine->PlaySound("soundButton", 1);
    // A tap on the next manoeuvre's distance or on the street line opens what a tap on the map
    // opens: the tool bars are the page's own, slid in (or out again).
    const int32_t action = config.accionToque.GetValor();
    if (action == kTapOpensMenu) {
      RunOnSelf("showMenu");
    } else if (action == kTapOpensDataPages) {
      app->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 0, 0);
    } else if (action == kTapOpensToolBar) {
      // This command does not come from the gadget, so switchMapView skips its own look at the tap
      // setting and moves the bars. It still does nothing while interaccionMapa is off.
      RunOnSelf("switchMapView");
    }
  } else if (name == "showMenu") {
    // The first skin test that matches decides, and a skin name that contains none of the three
    // words gets the standard menu.
    const DString& skin = engine->configuration.skinName;
    TVOZADEzarerElementPage* menu;
    if (Contains(skin, "farlund"))
      menu = new TPageMenuFarlund(app, -1);
    else if (Contains(skin, "android"))
      menu = new TPageMenuRaw(app, nullptr);
    else if (Contains(skin, "darkness"))
      menu = new TPageMenu3(app, -1);
    else
      menu = new TPageMenu(app, -1);
    menu->resultEvent = TVOZADEzarerCommand(this, "refresh");
    engine->ShowPage(menu);
  } else if (name == "showToolsMenu") {
    auto* tools = new TPageToolsMenu(app, viewer ? viewer->GetElementoRetenido() : nullptr, 0);
    tools->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
    engine->ShowPage(tools);
  } else if (name == "showPageVolume") {
    TVOZADEzarerCommand end(this, "refresh");
    Run(562, &end);
  } else if (name == "showSatellitesPage") {
    TVOZADEzarerCommand end(this, "showSatellitesPageEnd");
    Run(232, &end);
  } else if (name == "showSatellitesPageEnd" || name == "showStatusPageEnd" || name == "showEventsTMCEnd") {
    RunOnSelf("refresh");
  } else if (name == "showStatusPage") {
    if (!config.bloqueoPaginaEstado.GetValor()) {
      TVOZADEzarerCommand end(this, "showStatusPageEnd");
      Run(kCommandStatusPage, &end);
    }
  } else if (name == "showControlPage") {
    // The control page gets a copy of this page's own result event, unlike the pages above, which
    // report back with a command to this page.
    TVOZADEzarerCommand end = resultEvent;
    Run(615, &end);
  } else if (name == "showEventsTMCPage") {
    TVOZADEzarerCommand end(this, "showEventsTMCEnd");
    Run(2522, &end);
  } else if (name == "showGadgetVisor2DContextMenu" || name == "showContextMenu") {
    if (config.interaccionMapa.GetValor()) {
      // The focus is set to the last point pressed before the menu is made, because
      // ShowContextMenu asks the viewer for the held element.
      if (viewer)
        viewer->SetFocus_Objeto_Coords(TPointIG(viewer->ultimaPulsacionX, viewer->ultimaPulsacionY), false);
      ShowContextMenu(-1);
    }
  } else if (name == "showGadgetVisor2DContextMenuEnd" || name == "showGadgetPolivalentDataFieldContextMenuEnd") {
    e.PauseMovingMapCentering(false);
  } else if (name == "showGadgetPolivalentDataFieldContextMenu") {
    if (!e.CanShowContextMenu()) return;
    // The sender is either the data field itself or a box around it. For a box the first field
    // among its descendants is taken; if there is none, no menu opens.
    auto* field = dynamic_cast<TGadgetPolivalentDataItem*>(command.sender);
    if (!field) {
      if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(command.sender)) {
        VectorP<TVOZADEzarerElement> all(5, 5, false);
        box->CollectDescendants(all, false);
        for (int32_t i = 0; i < all.Count() && !field; i++) field = dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i));
      }
    }
    if (field) ShowContextMenu(field->field);
  } else if (name == "menuItemClicked") {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
    // The cast is unchecked: a menu item that sends menuItemClicked must carry a TItemComanda or
    // null in commandItem, as the items made by FillMenuFromCommands do.
    auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    if (!entry) return;
    // The end may come in a later event, after the tool bar was built again: it carries the
    // command's number, not the item (nor its entry, which the tool bar's list owns).
    TVOZADEzarerCommand end(this, "menuItemClickedEnd");
    end.firstValue = entry->comanda;
    end.secondValue = 1;
    app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str(), item->commandData1,
                              item->commandData2, nullptr, item->commandData3);
  } else if (name == "menuItemClickedEnd") {
    // The 1 set in secondValue above marks an end event that carries a command number. An event
    // without it, or one whose command was not handled, changes nothing.
    if (command.secondValue != 1 || !command.handled) return;
    const int32_t number = command.firstValue;
    if (engine->shuttingDown) {
      ClosePage(true);
    } else if (number == kCommandQuit && viewer && viewer->ConfirmaSalida(1)) {
      e.RegistraGPS2("----> SHUTDOWN TPageMap::OnCommand menuItemClickedEnd", true);
      engine->Exit();
      ClosePage(true);
    } else {
      // Also reached when the user declines to quit: ConfirmaSalida is asked just for the quit
      // command, and a refusal ends in an ordinary refresh.
      Refresh();
      if (NeedsReload()) Reload();
      Invalidate();
    }
  } else if (name == "trackStop" || name == "trackActivate") {
    if (Run(name == "trackStop" ? 708 : 202)) {
      Refresh();
      Invalidate();
    }
  } else if (name == "trackPause") {
    Run(kCommandPauseRecording);
    // The state is read back after the command instead of being flipped here, so the button shows
    // what the recorder really does even if the command was refused.
    int32_t on = 0;
    app->CommandState(292, "0", nullptr, &on, nullptr, nullptr);
    if (btnTrackPause) {
      btnTrackPause->pressed = on ? 1 : 0;
      btnTrackPause->image = config.estadoGrabacionTrack.GetValor() != 0 ? "pageStatusTrackPause" : "pageStatusTrackPlay";
      btnTrackPause->imageBitmap = resourceManager.GetBitmap(btnTrackPause->image.c_str());
    }
    // Posted rather than run directly, so the status page opens after this command has finished.
    // The bloqueoPaginaEstado setting can still keep it closed.
    engine->PostEvent(TVOZADEzarerCommand(this, "showStatusPage"));
  } else if (name == "zarnEngine_datosModificados") {
    RunOnSelf("loadPolivalentDataFields");
    RunOnSelf("loadPolivalentDataFieldsSuperior");
    RunOnSelf("loadToolbarButtons");
    Refresh();
    Invalidate();
  } else if (name.strncmp("showFileOpen", 12) == 0) {
    // Compares the first 12 characters, so any name that begins with showFileOpen runs the same
    // command.
    Run(554);
  } else if (name.strncmp("openRecentFile", 14) == 0) {
    // The digits after the 14 characters of the prefix select the file: "openRecentFile3" gives n
    // = 3 and runs command 513, while the bare name gives 0 and runs 510.
    const int32_t n = name.Strlen() > 14 ? DString(name.c_str() + 14).atoi() : 0;
    if (Run(510 + n)) {
      Refresh();
      Invalidate();
    }
  } else if (name == "cancel") {
    // With the tool bars out, Escape puts them away (as the idle time would); otherwise it
    // brings the map back to the car: auto-centre on, never off (it is no toggle).
    if (engine->toolMode)
      RunOnSelf("switchMapView");
    else if (!viewercontrol::IsOn(app, kCommandAutoCentre))
      RunOnSelf("changeAutoCenter");
  } else if (name == "WM_POSTIEMPOREAL") {
    if (viewer && viewer->TiempoReal(command.firstValue, command.secondValue)) Refresh();
  } else if (name == "WM_CANCEL_MOVINGMAP_DEMO") {
    if (e.ControlFlota_EsActivo()) {
      if (viewer) viewer->CancelMovingMap();
      Refresh();
    }
  } else if (name == "WM_VELMORA_API") {
    if (viewer) viewer->Ejec_Velmora_API(command.firstValue, command.secondValue);
  } else if (name == "WM_UMB_RELOADMENU") {
    e.ReloadMenus();
  } else if (name == "WM_CLOSE") {
    // The answer decides: true runs the quit command, false passes the message's two values to
    // CancelPowerOff instead.
    if (e.SetVideoPowerOnIfOff())
      Run(kCommandQuit);
    else
      e.CancelPowerOff(command.firstValue, command.secondValue);
  } else if (name == "WM_CLOSE_FORCE") {
    // Without the quit question, but not without the save page: nothing unsaved is lost.
    app->ExecuteCommandNumber(kCommandSaveFiles, nullptr, 0, "saveAndQuit", command.firstValue, command.secondValue);
  } else if (name == "WM_SD_CHANGED") {
    app->ExecuteCommandNumber(kCommandStorageChanged, nullptr, 0, "", command.firstValue, command.secondValue);
  } else if (name == "switchMapView") {
    // With map interaction off the command is dropped whoever sent it, so the bars can't be moved
    // by a button, Escape or forceToolMode either.
    if (!config.interaccionMapa.GetValor()) return;
    // A tap on the map opens what the map settings say: the menu, the data pages, or the tool
    // bars (slid in, or out again).
    if (gadget && command.sender == gadget) {
      // Just a tap on the map itself consults the setting. Any value other than the menu and the
      // data pages falls through to the sliders.
      const int32_t action = config.accionToque.GetValor();
      if (action == kTapOpensMenu) {
        RunOnSelf("showMenu");
        return;
      }
      if (action == kTapOpensDataPages) {
        app->ExecuteCommandNumber(kCommandDataPages, nullptr, -1, "", 0, 0);
        return;
      }
    }
    for (TVOZADEzarerElementSliderBox* s : {sliderTop, sliderBottom}) {
      if (!s) continue;
      // The kind is set before the slider moves. The top slider uses the inverted one, so the two
      // bars move in opposite directions.
      s->sliderKind = s == sliderTop ? TVOZADEzarerElementSliderBox::kVerticalShowHideInverted
                                     : TVOZADEzarerElementSliderBox::kVerticalShowHide;
      if (command.argument == "forceToolMode")
        s->SetCurrentIndex(1);
      else
        s->Next();
    }
    // Has to agree with the sliders moved above: forceToolMode sets index 1 and true, however
    // often it comes, while the plain form flips both. If one changed alone, the next Next would
    // show the bars while the flag says they are away.
    engine->toolMode = command.argument == "forceToolMode" ? true : !engine->toolMode;
    lastToolModeSwitch = engine->GetTicks();
    Refresh();
    Layout();
    // Comes after Layout, since the focus is moved just if its element is no longer shown.
    if (!engine->toolMode) FocusOffHiddenBars();
  } else {
    unhandled.push_back(name.c_str());
    command.handled = false;
  }
}

void TPageMap::LoadToolbarButtons() {
  // Without the main bar the lower bar is left as it is too, because its part comes further down.
  if (!tlbMainToolBar) return;
  // Asked before ClearButtons, which removes the buttons the open overflow menu belongs to.
  const bool overflowOpen = tlbMainToolBar->IsOverflowMenuOpen();
  tlbMainToolBar->ClearButtons();
  TVectorComandas* list = ToolbarCommands();
  app->FillMenuFromCommands(tlbMainToolBar, mniToolbarItemTemplate, list, 0, "menuItemClicked", 0, 0, 0, true, false);
  if (btnChangeViewButtons) btnChangeViewButtons->visible = list->Count() > 0;
  if (app->Engine().Config().miniToolbar.GetValor() && tlbInferiorToolBar) {
    tlbInferiorToolBar->visible = true;
    TVectorComandas& mini = MiniToolbarCommands();
    // The list is shared and outlives the page, so without this each reload would add the same
    // five commands again.
    mini.Vacia();
    mini.Anyade_Comanda(3007, false, nullptr, nullptr, "miniMenuCommand3007", -1, false);
    mini.Anyade_Comanda(2480, false, nullptr, "/start", "miniMenuCommand2480", -1, false);
    mini.Anyade_Comanda(193, false, nullptr, nullptr, "miniMenuCommand193", -1, false);
    mini.Anyade_Comanda(202, false, nullptr, nullptr, "miniMenuCommand202", -1, false);
    mini.Anyade_Comanda(12, false, nullptr, nullptr, "miniMenuCommand12", -1, false);
    tlbInferiorToolBar->ClearButtons();
    // A tool-bar button shows its picture alone: the small bar's buttons have theirs. The bar
    // comes in addition to the banner and the data bar, which keep what they show.
    app->FillMenuFromCommands(tlbInferiorToolBar, mniToolbarInferiorItemTemplate, &mini, 0, "menuItemClicked", 0, 0, 0,
                              true, false);
  } else if (tlbInferiorToolBar) {
    tlbInferiorToolBar->visible = false;
  }
  // Set for the one Layout call below, which opens the overflow menu again if it was open, and
  // cleared at once so that later layouts do not open it.
  tlbMainToolBar->reopenOverflowMenu = overflowOpen;
  Layout();
  tlbMainToolBar->reopenOverflowMenu = false;
}

void TPageMap::OnTimer() {
  TVisor_VelmoraTarvo* viewer = app->MapViewer()->Visor();
  const uint32_t now = engine->GetTicks();
  // Bars that hold the focus the keys moved are in use: they stay, and their idle time starts
  // again once the focus leaves them.
  if (engine->toolMode && !engine->focusMarkHidden && FocusOnBars()) lastToolModeSwitch = now;
  // The bars go away when both the last switch and the last input are older than kToolModeIdleMs,
  // so moving the mouse keeps them out long after they were opened. An open overflow menu or the
  // viewer's tool mode also keeps them.
  if (engine->toolMode && !(tlbMainToolBar && tlbMainToolBar->IsOverflowMenuOpen()) &&
      now - lastToolModeSwitch > kToolModeIdleMs && now - engine->lastInputTime > kToolModeIdleMs &&
      !(viewer && viewer->ModoHerramientas())) {
    if (sliderTop) {
      sliderTop->sliderKind = TVOZADEzarerElementSliderBox::kVerticalShowHideInverted;
      sliderTop->Next();
    }
    if (sliderBottom) {
      sliderBottom->sliderKind = TVOZADEzarerElementSliderBox::kVerticalShowHide;
      sliderBottom->Next();
    }
    // Cleared along with the two Next calls above, to keep the flag and the sliders in step.
    // Relayout then comes before the focus check, as in switchMapView.
    engine->toolMode = false;
    lastToolModeSwitch = now;
    Relayout();
    FocusOffHiddenBars();
  }
  // Runs on each tick, whether or not the bars were put away.
  Refresh();
}

// Climbs from the focused element through its parents to one of the two sliders, and returns the
// focused element, not the slider. Null means no focus or a focus elsewhere; a missing slider
// never matches.
TVOZADEzarerElement* TPageMap::FocusOnBars() {
  TVOZADEzarerElement* focus = GetOutermostPage()->focusedElement;
  for (TVOZADEzarerElement* e = focus; e; e = e->parent)
    if (e == sliderTop || e == sliderBottom) return focus;
  return nullptr;
}

void TPageMap::FocusOffHiddenBars() {
  TVOZADEzarerElement* focus = FocusOnBars();
  // A control that is still shown keeps the focus, as does one outside the bars.
  if (!focus || focus->IsShown()) return;
  TVOZADEzarerElementPage* outer = GetOutermostPage();
  outer->SetFocusedElement(nullptr, true);
  outer->FocusFirstControl();
}

void TPageMap::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  // An open popup keeps the wheel from zooming the map beneath it.
  if (popups.Count() > 0 || !gadget) return;
  // The page's point is handed on in the gadget's own coordinates.
  TRectIG page, own;
  GetScreenRect(page);
  gadget->GetScreenRect(own);
  // With the page at left 100, the gadget at left 140 and x = 50, the gadget gets 50 + 100 - 140 =
  // 10.
  gadget->OnMouseWheel(x + page.left - own.left, y + page.top - own.top, delta);
  Refresh();
}

void TPageMap::OnContextMenu(int32_t, int32_t, bool& handled) {
  // A long press on a zoom button means holding the zoom, so no menu opens and handled is left as
  // the caller set it.
  if ((btnZoomIn && btnZoomIn->pressed) || (btnZoomOut && btnZoomOut->pressed)) return;
  handled = true;
  RunOnSelf("showGadgetVisor2DContextMenu");
}

bool TPageMap::ChartHasData() { return chart && !chart->IsChartEmpty(); }

void TPageMap::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
  if (!usercontrolGraficas_2011B || !idc) return;
  // The chart paints once more off the page (nothing of it reaches the frame), which tells
  // whether it has something to draw. As a view of a slider that has not shown it yet it has
  // no size: it gets the one it would have there.
  TVOZADEzarerElement* holder = usercontrolGraficas_2011B->parent;
  // A chart that has a size keeps it; otherwise it takes its holder's, without which the trial
  // paint below would have no area to work on.
  if ((usercontrolGraficas_2011B->width <= 0 || usercontrolGraficas_2011B->height <= 0) && holder)
    usercontrolGraficas_2011B->SetBounds(0, 0, holder->width, holder->height);
  // The empty clip rectangle keeps the trial paint off the frame, and it must be popped before
  // anything else is painted.
  idc->PushClipRect(TRectIG(0, 0, 0, 0));
  usercontrolGraficas_2011B->Paint(idc, -500, -500);
  idc->PopClipRect();
  // SetShown is true just when the chart went from empty to filled or back, so the layout does not
  // run on every paint. The new state shows from the next paint on.
  if (SetShown(usercontrolGraficas_2011B, ChartHasData())) Layout();
}

int32_t TPageMap::RequiresOpenGL() { return app->Engine().RequieresOpenGL() ? 1 : 0; }

// The base class's own need comes first; the keep-alive flag counts when that is zero. TPageMain
// reads this before it rebuilds and hands the result back through SetKeepAlive.
int32_t TPageMap::NeedsTicks() {
  const int32_t base = TVOZADEzarerElementPage::NeedsTicks();
  return base != 0 ? base : keepAliveFlag;
}

void TPageMap::SetKeepAlive(bool value) {
  const uint8_t flag = value ? 1 : 0;
  // An unchanged value does not wake the engine again. The flag can be set before the page has an
  // engine, hence the null test below.
  if (flag == keepAliveFlag) return;
  keepAliveFlag = flag;
  if (engine) engine->WakeIfAnimating();
}

// Shows a picture with an optional text, or hides the view when kind is below 1. The contents are
// made anew on each call, so a second photo replaces the first.
void TPageMap::ShowMainPhotoView(const char* file, const char* text, int32_t kind, bool big) {
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(boxMainFotoView);
  if (!box) return;
  if (kind < 1) {
    box->visible = false;
    // Clearing this flag is enough for the next Create to leave the view hidden; the file and text
    // stay on the host unused.
    if (hostPage) hostPage->photoShown = 0;
    box->RemoveAllChildren();
    Relayout();
    Invalidate();
    return;
  }
  box->visible = true;
  // Kept on the host because this page's elements go at a rebuild; Create passes these values back
  // to this method.
  if (hostPage) {
    hostPage->photoShown = 1;
    hostPage->photoFile = TStringNomFitx(file ? file : "");
    hostPage->photoText = text ? text : "";
    hostPage->photoKind = kind;
    hostPage->photoBig = big ? 1 : 0;
  }
  box->RemoveAllChildren();
  const float scale = TVOZADEzarerElement::SkinScale();
  TVOZADEzarerElement* label = nullptr;
  if (text && *text) {
    if (big) {
      auto* fit = new TVOZADEzarerElementAutoFitLabel();
      // The line breaks are turned to blanks in a copy, so the label fits the text as one run and
      // the caller's text stays unchanged.
      std::string flat(text);
      for (char& c : flat)
        if (c == '\n' || c == '\r') c = ' ';
      fit->label = flat.c_str();
      fit->font = box->font;
      fit->foregrounds[kStateNormal] = box->foregrounds[kStateNormal];
      fit->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::ScaledCentred;
      fit->backgrounds[kStateNormal].imageName = "pageMainMaxVelocity2";
      if (TDibIG* sign = resourceManager.GetBitmap("pageMainMaxVelocity2")) {
        fit->minimumHeight = static_cast<int32_t>(sign->GetWidth() * scale);
        fit->minimumWidth = static_cast<int32_t>(sign->GetAbsHeight() * scale);
      }
      fit->SetAttribute("paddingLeft", "10");
      fit->SetAttribute("paddingTop", "8");
      fit->SetAttribute("paddingRight", "8");
      fit->SetAttribute("paddingBottom", "8");
      label = fit;
    } else {
      auto* plain = new TVOZADEzarerElementLabel();
      plain->label = text;
      plain->font = box->font;
      plain->foregrounds[kStateNormal] = box->foregrounds[kStateNormal];
      // The small form keeps the text on one line and cuts it with an ellipsis instead of wrapping
      // it.
      plain->wordBreak = false;
      plain->wordEllipsis = true;
      plain->flex = 1;
      label = plain;
    }
    box->AddChild(label, nullptr, nullptr);
  }
  auto* image = new TVOZADEzarerElementImageBox();
  image->image = file ? file : "";
  image->imageBitmap = resourceManager.GetBitmap(image->image.c_str());
  const int32_t border = box->borders[kStateNormal].width;
  // The picture may take what the border and padding leave of the box: a maximum width of 200 with
  // a border of 2 and padding of 5 on both sides gives 200 - 4 - 10 = 186.
  image->maximumWidth = box->maximumWidth - 2 * border - box->padding.GetLeft() - box->padding.GetRight();
  image->maximumHeight = box->maximumHeight - 2 * border - box->padding.GetTop() - box->padding.GetBottom();
  image->imageScale = scale;
  image->align = kCenter;
  image->pack = kCenter;
  box->AddChild(image, nullptr, nullptr);
  if (big) {
    image->flex = 1;
    if (label) label->flex = 2;
    box->layout = TVOZADEzarerBoxLayout::HorizontalInvertedSpaced;
    // One empty label at the end and one at the front enclose the content, so the children become
    // empty, text, picture, empty, with the text given twice the picture's share. Without a text
    // it is empty, picture, empty.
    box->AddChild(new TVOZADEzarerElementLabel(), nullptr, nullptr);
    box->InsertChild(new TVOZADEzarerElementLabel(), 0, nullptr, nullptr);
  } else {
    box->align = kStart;
    box->layout = TVOZADEzarerBoxLayout::HorizontalInverted;
  }
  Relayout();
  Invalidate();
}

// The position is counted from one among the visible views: with three visible and one of them
// before the current card, the text is "2/3". Two 32-bit numbers, the slash and the end mark need
// at most 24 characters, so the buffer holds them.
DString TPageMap::ViewCounter(TVOZADEzarerElementBox* slider) {
  int32_t shown = 0, before = 0;
  ShownViews(slider, shown, before);
  char text[32];
  std::snprintf(text, sizeof(text), "%d/%d", static_cast<int>(before + 1), static_cast<int>(shown));
  return DString(text);
}
