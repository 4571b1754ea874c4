/*
 * Shows the data-field pages as cards of a slider, built from the layout items after item 0, with
 * the training configuration, if there is one, as the last item. Create binds the templates and
 * sets the stored index, BuildPages clones a template for each item, and RefreshButtons then
 * brings the index into range and writes the title. The slider's layoutCardIndex is the shared
 * state: card i stands for item i + 1, and StoreIndex copies it to the configuration. User actions
 * arrive in OnCommand, and those that may change the layout end in another BuildPages.
 */
#include "pages/datafields/PagePolivalentData.h"

#include "DString.h"
#include "OndrelApp.h"
#include "Vectors.h"
#include "controls/ElementSliderBox.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "map/GadgetPolivalentDataItem.h"
#include "map/PolivalentLayout.h"
#include "pages/datafields/DataFieldsPage.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageMenu.h"
#include "pages/menus/PageToolsMenu.h"
#include "usercontrols/UserControlGraficas.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

// The engine calls a timer once more than its interval has passed: one less gives the beat.
constexpr uint32_t kRepaintMs = 200 - 1;
// "previousPressed" and "nextPressed" change the page at most once in this time.
constexpr uint32_t kPressedPauseMs = 1000;
constexpr int32_t kTemplates = 13;
constexpr int32_t kToolsMenuFlags = 1024;
constexpr int32_t kContextFlags = 1;
constexpr const char* kChartTag = "usercontrol/usercontrolGraficas_2011B";

}  // namespace

TPagePolivalentData::TPagePolivalentData(TOndrelApp* app_, bool firstPage, bool lastPage)
    : TVOZADEzarerElementPage(app_->UI(), "pagePolivalentData"),
      app(app_),
      openAtFirstPage(firstPage),
      openAtLastPage(lastPage) {}

void TPagePolivalentData::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                 TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, IsDarknessSkin(engine_) ? "pagePolivalentData3" : "pagePolivalentData");
  lblTitle = FindById("lblTitle", true);
  boxSlider = dynamic_cast<TVOZADEzarerElementSliderBox*>(FindById("boxSlider", true));
  // The ids run from "boxPageTemplate0" to "boxPageTemplate12". The templates are hidden because
  // only their clones in the slider are meant to be seen; BuildPages makes each clone visible
  // again.
  for (int32_t n = 0; n < kTemplates; n++) {
    DString id("boxPageTemplate");
    id << n;
    boxPageTemplates[n] = dynamic_cast<TVOZADEzarerElementBox*>(FindById(id.c_str(), true));
    if (boxPageTemplates[n]) boxPageTemplates[n]->visible = false;
  }
  boxFieldTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxFieldTemplate", true));
  btnPrevious = FindById("btnPrevious", true);
  btnNext = FindById("btnNext", true);
  btnMap = FindById("btnMap", true);
  btnCancel = FindById("btnCancel", true);
  ctmContextMenu = FindById("ctmContextMenu", true);
  // Whether the map button belongs over the main page is left open: it stays hidden.
  if (btnMap) btnMap->visible = false;
  if (boxFieldTemplate) boxFieldTemplate->visible = false;
  // The stored index may no longer fit the layout; RefreshButtons, at the end of Create, corrects
  // it.
  if (boxSlider) boxSlider->layoutCardIndex = app->Engine().Config().paginaDatos.GetValor();
  BuildPages();
  if (boxSlider) {
    // These flags override the stored index and need the cards in place, since the last page is
    // found by counting them. With both flags set the last page wins. The configuration is not
    // written here, so the stored page changes only with a later StoreIndex.
    if (openAtFirstPage) boxSlider->layoutCardIndex = 0;
    if (openAtLastPage && boxSlider->childElements.Count() > 0)
      boxSlider->layoutCardIndex = boxSlider->childElements.Count() - 1;
  }
  timerInterval = kRepaintMs;
  StartTimer();
  RefreshButtons();
}

// The layout is read and split on each call, so callers see its present state. Item 0 is part of
// the result, so n items stand for n - 1 pages. The training item has to stay last, because
// ShowingTrainingPage recognises it by its place.
std::vector<std::string> TPagePolivalentData::LayoutItems() {
  TVelmoraEngineInterface& engineFacade = app->Engine();
  std::vector<std::string> items = SplitLayoutValue(engineFacade.LayoutCampos().GetValor().c_str());
  if (const DString* training = engineFacade.GetTrainingConfig()) items.push_back(training->c_str());
  return items;
}

int32_t TPagePolivalentData::CurrentIndex() const { return boxSlider ? boxSlider->layoutCardIndex : 0; }

void TPagePolivalentData::StoreIndex() { app->Engine().Config().paginaDatos.SetValor(CurrentIndex()); }

// Replaces all cards, so element pointers taken from the slider before a call must not be used
// after it.
void TPagePolivalentData::BuildPages() {
  if (!boxSlider) return;
  const std::vector<std::string> items = LayoutItems();
  GraficasState chartState;
  bool chartSaved = false;
  // The old chart goes away with its card, so its state is read before RemoveAllChildren and given
  // to the chart found by the same tag among the new cards. If there is none any more, the state
  // is dropped. On the first build there is nothing to save.
  if (!firstBuild) {
    if (auto* chart = dynamic_cast<TUserControlGraficas_2011B*>(boxSlider->FindByTag(kChartTag))) {
      chart->GetChartState(chartState);
      chartSaved = true;
    }
  }
  boxSlider->RemoveAllChildren();
  const bool darkness = IsDarknessSkin(engine);
  // Starts at 1 because item 0 belongs to the dashboards, which read it in BuildDataFieldsPage.
  for (size_t i = 1; i < items.size(); i++) {
    const TLayoutItem item = ReadLayoutItem(items[i]);
    // GetTemplateLayout must give one of the indexes Create has filled, 0 to 12. An item whose
    // template was not found or cannot be cloned gets no card.
    TVOZADEzarerElementBox* source = boxPageTemplates[GetTemplateLayout(item.templateNumber)];
    auto* clone = source ? dynamic_cast<TVOZADEzarerElementBox*>(source->Clone()) : nullptr;
    if (!clone) continue;
    clone->visible = true;
    boxSlider->AddChild(clone, nullptr, nullptr);
    clone->flex = 1;
    // A short id list is filled up with kLayoutEmptyField: 4 ids for a template of 6 fields get
    // two more. A longer list is passed on whole, and FillDataFieldPositions stops when the
    // positions run out.
    std::vector<int32_t> ids = item.ids;
    const size_t count = static_cast<size_t>(GetTemplateFieldCount(item.templateNumber));
    while (ids.size() < count) ids.push_back(kLayoutEmptyField);
    FillDataFieldPositions(app, DataFieldPositions(clone), boxFieldTemplate, ids, darkness,
                           TField47Background::AlphaOne);
  }
  if (focusToFirstVisibleElementOnLoad && btnNext) SetFocusedElement(btnNext);
  if (chartSaved) {
    if (auto* chart = dynamic_cast<TUserControlGraficas_2011B*>(boxSlider->FindByTag(kChartTag)))
      chart->SetChartState(chartState);
  }
  firstBuild = false;
  Relayout();
}

void TPagePolivalentData::RefreshButtons() {
  if (!boxSlider) return;
  DString title;
  const std::vector<std::string> items = LayoutItems();
  const int32_t n = static_cast<int32_t>(items.size());
  // Item 0 is counted in n but has no page, so the last page has index n - 2. With 5 items the
  // pages are 0 to 3: index 4 wraps to 0 and index -1 to 3. Only a corrected index is stored here.
  if (CurrentIndex() + 1 >= n) {
    boxSlider->layoutCardIndex = 0;
    StoreIndex();
  } else if (CurrentIndex() < 0) {
    boxSlider->layoutCardIndex = n - 2;
    StoreIndex();
  }
  const int32_t itemIndex = CurrentIndex() + 1;
  if (itemIndex < n) {
    DString name(ReadLayoutItem(items[itemIndex]).name.c_str());
    engine->TranslateInPlace(name);
    if (!name.IsEmpty()) title << name.c_str() << " ";
  }
  if (btnPrevious) btnPrevious->visible = n > 1;
  if (btnNext) btnNext->visible = n > 1;
  // Without a name the translated "{H166}" takes its place. An item named "Trip" at index 1 of 5
  // visible cards gives "Trip 2/5".
  if (title.IsEmpty()) title << engine->Translate("{H166}").c_str() << " ";
  title << (CurrentIndex() + 1) << "/" << boxSlider->GetVisibleChildCount();
  if (lblTitle) lblTitle->label = title;
  Relayout();
  Invalidate();
}

// Steps one page on through OnCommand, whose RefreshButtons wraps the index after the last page.
// Landing on index 0 therefore means that the round is complete, and the page closes.
void TPagePolivalentData::ChangeView() {
  TVOZADEzarerCommand change(this, "changeView");
  OnCommand(change);
  if (CurrentIndex() == 0) ClosePage(false);
}

void TPagePolivalentData::OnTimer() { Invalidate(); }

// The command carries no sender, so ShowContextMenu falls back on the focused element. The event
// counts as handled even when no menu opens.
void TPagePolivalentData::OnContextMenu(int32_t, int32_t, bool& handled) {
  TVOZADEzarerCommand show(nullptr, "showContextMenu");
  OnCommand(show);
  handled = true;
}

// The fields of the current card in the order CollectDescendants gives them; ShowContextMenu
// numbers the field positions by this order. An index without a card gives an empty list.
std::vector<TGadgetPolivalentDataItem*> TPagePolivalentData::ShownFields() {
  std::vector<TGadgetPolivalentDataItem*> fields;
  if (!boxSlider || !boxSlider->childElements.IsValid(CurrentIndex())) return fields;
  auto* shown = dynamic_cast<TVOZADEzarerElementBox*>(boxSlider->childElements.At(CurrentIndex()));
  if (!shown) return fields;
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  shown->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++)
    if (auto* field = dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i))) fields.push_back(field);
  all.Clear(false);
  return fields;
}

// A chart is recognised as the first child of its field's gadget. The value -1 takes the charts of
// all shown fields.
std::vector<TUserControlGraficas_2011B*> TPagePolivalentData::ShownCharts(int32_t field) {
  std::vector<TUserControlGraficas_2011B*> charts;
  for (TGadgetPolivalentDataItem* item : ShownFields()) {
    if (field != -1 && item->field != field) continue;
    if (item->childElements.Count() == 0) continue;
    if (auto* chart = dynamic_cast<TUserControlGraficas_2011B*>(item->childElements.At(0))) charts.push_back(chart);
  }
  return charts;
}

// Relies on LayoutItems adding the training item last, which makes its card the slider's last
// child.
bool TPagePolivalentData::ShowingTrainingPage() {
  return app->Engine().GetTrainingConfig() && boxSlider && CurrentIndex() == boxSlider->childElements.Count() - 1;
}

void TPagePolivalentData::ShowContextMenu(TVOZADEzarerCommand& command) {
  if (ShowingTrainingPage() || !app->Engine().CanShowContextMenu()) return;
  TVOZADEzarerElement* element = command.sender ? command.sender : focusedElement;
  // A tagValue of 0 means there is nothing to open a menu for.
  if (!element || element->tagValue == 0) return;
  int32_t position = 0;
  const std::vector<TGadgetPolivalentDataItem*> fields = ShownFields();
  // The first field with contextRaised set gives the position, counted from 1, so the third field
  // gives 3; 0 means that none was set. The flag is cleared so that it does not decide the
  // position of the next menu.
  for (size_t i = 0; i < fields.size(); i++) {
    if (!fields[i]->contextRaised) continue;
    fields[i]->contextRaised = false;
    position = static_cast<int32_t>(i) + 1;
    break;
  }
  // Kept in a member because MenuItemClicked needs it later for kCommandChooseField. The page part
  // is the item index, hence the + 1.
  contextPosition = MakeLayoutPosition(CurrentIndex() + 1, position);
  auto* menu = new TPageContextMenu(app, nullptr, kContextFlags, static_cast<int32_t>(element->tagValue),
                                    contextPosition);
  menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
  engine->ShowPage(menu);
}

// Chart zoom commands are carried out here on the shown charts of the entry's field, given by
// commandData2. Other commands go to the application, and their result comes back to OnCommand as
// "menuItemClickedEnd".
void TPagePolivalentData::MenuItemClicked(TVOZADEzarerCommand& command) {
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
  auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
  if (!entry) return;
  const int32_t number = entry->comanda;
  DString parameter = entry->parametro;
  if (number >= kCommandZoomBothAxes && number <= kCommandZoomAltitudeAxis) {
    // The mode is the distance from kCommandZoomBothAxes: 0 for that command, 1 for the next
    // number. The commands of this range must therefore keep consecutive numbers in the order of
    // the chart's modes.
    const int32_t mode = number - kCommandZoomBothAxes;
    for (TUserControlGraficas_2011B* chart : ShownCharts(item->commandData2)) {
      app->Engine().Config().ejesGrafica.SetValor(mode);
      chart->SetViewMode(mode);
    }
    return;
  }
  if (number == kCommandWholeTrack) {
    for (TUserControlGraficas_2011B* chart : ShownCharts(item->commandData2)) chart->ZoomReset();
    return;
  }
  if (number == kCommandChartZoomMode4 || number == kCommandChartZoomMode5) {
    for (TUserControlGraficas_2011B* chart : ShownCharts(item->commandData2))
      chart->SetViewMode(number == kCommandChartZoomMode4 ? 4 : 5);
    return;
  }
  if (number == kCommandFieldLayout) {
    // The editor opens on the page shown: its item index as the count and as the parameter.
    item->commandData1 = CurrentIndex() + 1;
    parameter = DString();
    parameter << item->commandData1;
  } else if (number == kCommandChooseField) {
    // The field whose menu this is: its position was taken when the menu opened.
    item->commandData1 = contextPosition;
  }
  TVOZADEzarerCommand end(this, "menuItemClickedEnd", static_cast<void*>(item));
  app->ExecuteCommandNumber(number, &end, -1, parameter.c_str(), TExtraArg(item->commandData1),
                            TExtraArg(item->commandData2));
}

void TPagePolivalentData::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  const bool darkness = IsDarknessSkin(engine);
  if (name == "load") return;
  if (name == "previous" || name == "next") {
    if (!boxSlider) return;
    const bool next = name == "next";
    // Under a darkness skin a step beyond either end leaves the page: with 4 cards, "next" at
    // index 3 sends "switchMapView" to the first page, and "previous" at index 0 sends
    // "showControlPage". Other skins stay here, and RefreshButtons wraps the index.
    const bool atEnd = next ? CurrentIndex() + 1 >= boxSlider->childElements.Count() : CurrentIndex() == 0;
    if (darkness && atEnd && engine && engine->pages.Count() > 0) {
      TVOZADEzarerCommand leave(this, next ? "switchMapView" : "showControlPage");
      if (next) leave.argument = "forceToolMode";
      // Sent before ClosePage because this page is the command's sender.
      engine->pages.At(0)->OnCommand(leave);
      ClosePage(true);
      return;
    }
    if (next)
      boxSlider->Next();
    else
      boxSlider->Previous();
    StoreIndex();
    RefreshButtons();
    return;
  }
  if (name == "previousPressed" || name == "nextPressed") {
    if (!boxSlider || !engine) return;
    const uint32_t now = engine->GetTicks();
    // The unsigned difference stays right when the tick counter wraps: from 4294967196 to 100 it
    // gives 200. A press that comes too early is dropped without restarting the pause, since
    // lastPressTime is set only after a page change.
    if (now - lastPressTime <= kPressedPauseMs) return;
    if (name == "nextPressed")
      boxSlider->Next();
    else
      boxSlider->Previous();
    StoreIndex();
    RefreshButtons();
    lastPressTime = now;
    return;
  }
  if (name == "showMenu") {
    TPageMenu* menu = nullptr;
    if (darkness) {
      menu = new TPageMenu3(app, -1);
    } else {
      engine->ClosePagesUntilFirst(0);
      menu = new TPageMenu(app, -1);
    }
    menu->resultEvent = TVOZADEzarerCommand(this, "refresh");
    engine->ShowPage(menu);
    return;
  }
  if (name == "returnToMap") {
    engine->ClosePagesUntilFirst(0);
    return;
  }
  if (name == "changeView") {
    if (!boxSlider) return;
    boxSlider->Next();
    StoreIndex();
    RefreshButtons();
    return;
  }
  if (name == "refreshButtons") {
    RefreshButtons();
    return;
  }
  if (name == "showContextMenu") {
    ShowContextMenu(command);
    return;
  }
  if (name == "menuItemClicked") {
    MenuItemClicked(command);
    return;
  }
  if (name == "menuItemClickedEnd") {
    // Only a command that was carried out can have changed the layout, so otherwise the cards stay
    // as they are.
    if (command.handled) {
      Invalidate();
      BuildPages();
    }
    return;
  }
  if (name == "zoomIn" || name == "zoomOut") {
    for (TUserControlGraficas_2011B* chart : ShownCharts(-1)) {
      if (name == "zoomIn")
        chart->ZoomIn();
      else
        chart->ZoomOut();
    }
    return;
  }
  if (name == "zarnEngine_loadGraphData") {
    for (TUserControlGraficas_2011B* chart : ShownCharts(-1)) {
      // Set anew for each chart, so nothing one call leaves in them reaches the next; the results
      // are not used here.
      bool cursorIsValue = false;
      double animationTime = -1.0, cursorValue = -1.0;
      chart->LoadGraphData(cursorIsValue, animationTime, cursorValue);
    }
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  if (name == "showToolsMenu") {
    engine->ShowPage(new TPageToolsMenu(app, nullptr, kToolsMenuFlags));
    return;
  }
  if (name == "zarnEngine_datosModificados") {
    // The cards come first, because RefreshButtons counts them for the title and checks the index
    // against the changed layout.
    BuildPages();
    RefreshButtons();
    return;
  }
  // Tells the sender that no branch above knew the name.
  command.handled = false;
}
