// The data tree's life and commands: creation, the answer to the engine, taps on rows,
// expanders and check boxes, search, the context and tools menus.
#include "OndrelApp.h"
#include "SysUtils.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/ArchivoDatos.h"
#include "engine/ElementosDatos.h"
#include "engine/Elements.h"
#include "engine/Journal.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"
#include "pages/ListKeys.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/menus/PageToolsMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"
#include "CommandNumbers.h"

namespace {
// The smallest list height, in rows, that the page defends: while RowsMissing reports a shortage
// against it, the giveWay steps set in Create apply.
constexpr int32_t kPageArbolDeDatosRowsShown = 3;
}  // namespace

// Works on the arguments and the root only: no control exists before Create. A null path becomes
// an empty one. A filter holding just the closing -1 still sets hasTypeFilter, with an empty
// typeFilter, which is not the same as passing null.
TPageArbolDeDatos::TPageArbolDeDatos(TOndrelApp* app_, TElementoGPS* root_, int32_t mode_, const int32_t* typeFilter_,
                                     bool pickOnly_, const char* pathText_, bool rootRow_)
    : TVOZADEzarerElementPage(app_->UI(), "pageArbolDeDatos"),
      app(app_),
      root(root_),
      pathText(pathText_ ? pathText_ : ""),
      mode(mode_),
      pickOnly(pickOnly_),
      rootRow(rootRow_) {
  if (typeFilter_) {
    hasTypeFilter = true;
    // The list ends at -1; a list of absurd length is cut (no kind list is that long).
    for (int32_t i = 0; typeFilter_[i] != -1 && i < 1024; i++) typeFilter.push_back(typeFilter_[i]);
  }
  // Read before any listing can open the root, because the destructor closes the root again only
  // if it was closed at this point.
  if (root && Knows(root)) rootWasExpanded = root->GetExpandido();
}

// Knows and the viewer calls need the engine, and the root may have gone while the page was open,
// so it is checked again before its expanded bit is written.
TPageArbolDeDatos::~TPageArbolDeDatos() {
  engineAnswer.CancelIfOwed();
  if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor()) {
    viewer->Tree_Obten_Hijos_ClosedView(this);
    // The viewer's selection is cleared only while it is still the one this page made; a selection
    // made elsewhere since then stays. The test compares addresses, so selectionMade_ may point to
    // an element that no longer exists.
    if (selectionMade_ && viewer->GetObjetoSeleccionado() == selectionMade_)
      viewer->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, true);
  }
  if (root && !rootWasExpanded && Knows(root)) root->SetExpandido(false);
  // The paint hooks receive the page through this pointer, and both return at once when it is
  // null.
  if (lstItems) lstItems->callbackData = nullptr;
}

// Without a viewer, selectionMade_ keeps its old value, so it names only an element that was
// really handed to the viewer.
void TPageArbolDeDatos::SelectInViewer(TElementoGPS* element) {
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (!viewer) return;
  viewer->SetObjetoSeleccionado(element, -1, true);
  selectionMade_ = element;
}

// Arms the owed answer for this root. Answer calls it a second time when EndLists asks to keep the
// page open, because Take has used up the first arming by then.
void TPageArbolDeDatos::AnswersEngine() {
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::Lists, root);
}

// Only the root's address counts: a tree with another mode, filter or path is refused too when it
// shows the same root.
int32_t TPageArbolDeDatos::SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const {
  const auto* other = dynamic_cast<const TPageArbolDeDatos*>(&newer);
  return other && other->root == root ? kSingleInstanceRefuseNew : kSingleInstanceUnrelated;
}

// Takes the page off its controls before the base class detaches them. From here until the next
// Create, lstItems is null, which OnCommand and the key handling test before they use the list.
void TPageArbolDeDatos::Detach() {
  // A rebuild chooses the same element's row again, whatever the rows are called now.
  TTreeItem* chosenRow = SelectedRow();
  keptChoice = chosenRow && Knows(chosenRow->Element()) ? chosenRow->Element() : nullptr;
  if (lstItems) {
    // The hooks go first, while lstItems still points to the list, so that a late paint cannot
    // reach a page without controls.
    lstItems->callbackData = nullptr;
    lstItems->afterPaintCallback = nullptr;
    lstItems->itemPaintCallback = nullptr;
  }
  lblTitle = lblInfo = ctmContextMenu = btnItemButtonTemplate = btnOk = btnCancel = btnToolsMenu = txtFind =
      boxFilter = nullptr;
  lstItems = nullptr;
  boxButtons = nullptr;
  // The animation record holds pointers to rows of the list being given up, so a running move ends
  // here without its closing rebuild.
  move.Reset();
  TVOZADEzarerElementPage::Detach();
}

// The node and stream arguments are ignored; the layout is loaded by name. It must supply the
// eleven elements looked up here, and lstItems and boxButtons must also have the right class,
// since a failed cast counts as missing. The hooks are installed only after that check.
void TPageArbolDeDatos::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageArbolDeDatos");
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  lblInfo = FindById("lblInfo", true);
  ctmContextMenu = FindById("ctmContextMenu", true);
  boxButtons = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxButtons", true));
  btnItemButtonTemplate = FindById("btnItemButtonTemplate", true);
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  btnToolsMenu = FindById("btnToolsMenu", true);
  txtFind = FindById("txtFind", true);
  boxFilter = FindById("boxFilter", true);
  if (!lblTitle || !lstItems || !lblInfo || !ctmContextMenu || !boxButtons || !btnItemButtonTemplate || !btnOk ||
      !btnCancel || !btnToolsMenu || !txtFind || !boxFilter)
    return;  // reported; the engine is ending
  boxFilter->visible = filterBox;
  // In a window too low for three rows, the header grows lower, then the button bar, then
  // (with the search box shown) the header gives way.
  roomMissing = [this] { return lstItems ? lstItems->RowsMissing(kPageArbolDeDatosRowsShown) : 0; };
  FindById("boxHeader", true)->giveWay = {{0, 36}, {2, TVOZADEzarerGiveWay::kHidden}};
  boxButtons->giveWay = {{1, 40}};
  boxButtons->roomMissing = [this] { return CommandBarMissing(); };

  DString choose = "{B30}";
  app->Engine().Sustituye_Id_Idioma(choose);
  // Mode 0 has no OK button. The picking modes start with OK disabled, and SelectionChanged
  // enables it once the selected row can be taken. Mode 1 leaves buttonsFlag off, so a change of
  // selection does not rebuild the command bar there.
  if (mode == 0) {
    btnOk->visible = false;
    buttonsFlag = true;
  } else if (mode == 1) {
    btnOk->visible = pickOnly;
    btnOk->enabled = false;
    buttonsFlag = false;
    focusToFirstVisibleElementOnLoad = true;
    boxButtons->visible = true;
  } else {
    boxButtons->visible = true;
    btnOk->visible = pickOnly;
    btnOk->enabled = false;
    buttonsFlag = true;
  }
  // The default applies only to an empty title, so one that is already set survives a rebuild of
  // the page.
  if (title.IsEmpty()) title = choose;
  ShowTitle();

  ctmContextMenu->visible = false;
  btnItemButtonTemplate->visible = false;
  lstItems->showImage = images;
  // RowText and AfterPaint are static functions, so they find their page through callbackData. It
  // has to be this page whenever the two hooks are set.
  lstItems->customDraw = true;
  lstItems->itemPaintCallback = &RowText;
  lstItems->afterPaintCallback = &AfterPaint;
  lstItems->callbackData = this;

  for (const char* name : {"commonMiniArrowDirection", "buttonsCampos24", "buttonsCampos16"})
    app->Engine().CacheBMP_SetDIB(name, resourceManager.GetBitmap(name));
  // With a null list GetTools serves only as a yes or no question: are there tools for the root?
  // ShowCommandsAsButtons asks it again for the selected element.
  btnToolsMenu->visible = root && Knows(root) && app->Engine().GetTools(nullptr, root, kToolsNinguno);
}

// The cases are tried in order, and a key that none of them takes goes to the base page. Left and
// Right fall through as well when OpenOrCloseByKey returns false, which lets them move the focus.
void TPageArbolDeDatos::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if ((key == VK_UP || key == VK_DOWN) && lstItems && lstItems->items.Count() > 0 && !focusedElement) {
    // Where the list has the focus it took the key itself (a key it gives back moves the
    // focus on, below).
    SetFocusedElement(lstItems);
    // The same key press is passed on, so it already acts in the list instead of only giving it
    // the focus.
    lstItems->OnKeyDown(key, handled, handled2);
    return;
  }
  if ((key == VK_LEFT || key == VK_RIGHT) && lstItems && (!focusedElement || focusedElement == lstItems) &&
      OpenOrCloseByKey(key)) {
    handled = true;
    return;
  }
  if (key == VK_DELETE && !pickOnly) {
    // The selected element's delete, when its commands offer one (the engine asks first).
    TTreeItem* row = SelectedRow();
    // toolCommands is the list ShowCommandsAsButtons filled last. It keeps the delete entry even
    // where a narrow page gets no button for it, so the key works there too.
    bool offered = false;
    for (int32_t i = 0; i < toolCommands.Count(); i++)
      offered |= toolCommands.IsValid(i) && toolCommands.At(i)->comanda == kCommandDelete;
    if (row && Knows(row->Element()) && offered) {
      // The tree hears of the deletion as a data change.
      SelectInViewer(row->Element());
      // The command number carries no element. It acts on the viewer's selection, so
      // SelectInViewer has to come before it.
      app->ExecuteCommandNumber(kCommandDelete);
      handled = true;
      return;
    }
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

// The position is not used: the menu is for the selected row. The event counts as handled even
// when no menu opens, for example without a selected row.
void TPageArbolDeDatos::OnContextMenu(int32_t, int32_t, bool& handled) {
  TVOZADEzarerCommand show(this, "showContextMenu");
  OnCommand(show);
  handled = true;
}

int32_t TPageArbolDeDatos::NeedsTicks() { return move.running ? 1 : TVOZADEzarerElementPage::NeedsTicks(); }

// ---- commands ------------------------------------------------------------------------------

void TPageArbolDeDatos::SelectionChanged() {
  // Brings everything that depends on the selected row up to date: the path, the OK button and the
  // command bar. Code that sets selectedIndex directly has to call this itself if it wants those
  // to follow.
  RefreshPath();
  TTreeItem* row = SelectedRow();
  if (row && btnOk && Knows(row->Element())) {
    TElementoGPS* element = row->Element();
    // Mode 1 plays the element here because its buttonsFlag is off. In the other modes
    // ShowCommandsAsButtons does the playing, so one change of selection does not play it twice.
    if (mode == 1) {
      btnOk->enabled = true;
      if (loaded && app->Engine().Config().reproducirAlElegir.GetValor())
        if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor()) viewer->PlayElemContenedor(element);
    } else if (mode == 2) {
      // The same two conditions that Answer tests in this mode, so the button is enabled just when
      // pressing it would take the row.
      btnOk->enabled = KindAllowed(element) && element->GetCheck();
    }
  }
  if (buttonsFlag) ShowCommandsAsButtons();
}

void TPageArbolDeDatos::RowTapped(const DString& argument, int32_t value) {
  if (mode == 2 && value == -13 && engine && DString(engine->configuration.skinName).search("tovark") >= 0) {
    Answer();
    return;
  }
  TTreeItem* row = SelectedRow();
  if (!row || !Knows(row->Element())) return;
  TElementoGPS* element = row->Element();
  // CheckTapped sends this argument after it has checked a row. It keeps that follow-up tap from
  // toggling a file or provider row and from running a single command.
  const bool single = argument != "avoidSingleClick";
  if (single && (dynamic_cast<TManagerFiles*>(element) || dynamic_cast<TRemoteProvider*>(element) ||
                 dynamic_cast<TRemoteGroup*>(element))) {
    ExpanderTapped();
    return;
  }
  if (element->GetCheck()) {
    // A track or a route is chosen by its tap: its tools show as the row's buttons, and its
    // show button shows it on the map. Opening the map at once would let the next tap, meant
    // for those buttons, land on the map page.
    if (dynamic_cast<TTrackRutaBase*>(element)) return;
    contextCommands.Vacia();
    app->Engine().GetContextMenuMapa(contextCommands, 0x400, element);
    // A lone command runs at once instead of being offered. It ends as "menuItemSingleClick", for
    // which OnCommand does nothing, so CommandEnded neither refreshes the tree nor closes pages
    // after it. The entry belongs to contextCommands and lasts only until that list is emptied.
    if (contextCommands.Count() == 1 && !pickOnly && single) {
      TItemComanda* entry = contextCommands.At(0);
      TVOZADEzarerCommand end(this, "menuItemSingleClick", static_cast<void*>(entry));
      app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str());
    }
  } else if (!busy) {
    // A tap on an unchecked row checks it first. CheckTapped then repeats the selection, which
    // takes the branch above once GetCheck is true. While busy is set nothing is sent, so a check
    // in progress cannot start another.
    PostCommand("listBoxElementCheckedUnchecked", 0, 0, nullptr);
  }
}

void TPageArbolDeDatos::RowChosenByKey(const DString& argument, int32_t value) {
  TTreeItem* row = SelectedRow();
  if (!row || !Knows(row->Element())) return;
  // treeNode is filled in on first load, so a row that was never drawn would look childless
  // without this call.
  row->EnsureLoaded(false);
  TElementoGPS* element = row->Element();
  // In a tree that picks, Return on an unchecked row of the kind checks it as a tap does, and
  // on a checked one takes it as OK does.
  const bool takes = mode == 1 || (mode == 2 && element->GetCheck() && KindAllowed(element));
  // Having children comes before being taken: in mode 1, Return on a folder opens or closes it,
  // and picking the folder itself needs the OK button.
  if (row->treeNode)
    ExpanderTapped();
  else if (takes)
    Answer();
  else
    RowTapped(argument, value);
}

bool TPageArbolDeDatos::OpenOrCloseByKey(int32_t key) {
  TTreeItem* row = SelectedRow();
  if (!row || !Knows(row->Element())) return false;
  row->EnsureLoaded(false);
  const int32_t index = lstItems->selectedIndex;
  const bool rightToLeft = engine && engine->configuration.rightToLeft;
  int32_t to = -1;
  // True for the arrow that opens. Left to right, Right gives true != false, so it opens. Right to
  // left, Right gives true != true and goes to the closing branch, while Left gives false != true
  // and opens.
  if ((key == VK_RIGHT) != rightToLeft) {
    if (!row->treeNode) return false;
    if (!row->expanded) {
      ExpanderTapped();
      return true;
    }
    // Children follow their parent's row directly, so a deeper next row is the first child. An
    // open row with no listed children leaves to at -1, and the key is given back.
    if (Row(index + 1) && Row(index + 1)->level > row->level) to = index + 1;
  } else {
    if (row->expanded) {
      ExpanderTapped();
      return true;
    }
    // The nearest row above with a smaller level is the parent. With levels 0, 1, 2, 2 and the
    // last row selected, the search passes index 2 and stops at index 1. A row at level 0 finds
    // none.
    for (int32_t i = index - 1; i >= 0 && to < 0; i--)
      if (Row(i) && Row(i)->level < row->level) to = i;
  }
  if (to < 0) return false;
  lstItems->selectedIndex = to;
  lstItems->EnsureItemVisible(to);
  SelectionChanged();
  lstItems->Invalidate();
  return true;
}

void TPageArbolDeDatos::ExpanderTapped() {
  TTreeItem* row = SelectedRow();
  if (!row || !Knows(row->Element())) return;
  // Forced, because the has-children answer may have changed since the row was first drawn.
  row->EnsureLoaded(true);
  TElementoGPS* element = row->Element();
  bool checkedNow = false;
  // An inactive data file is activated through its check box before its children are listed.
  // CheckTapped ends with a refresh that may list them already; a changed row count shows that,
  // and the row is then not collapsed again.
  if (auto* file = dynamic_cast<TManagerFiles*>(element))
    if (!file->GetActivo() && !row->checked) {
      const int32_t before = lstItems->items.Count();
      CheckTapped();
      checkedNow = lstItems->items.Count() != before;
      // CheckTapped may have rebuilt the rows, so the old pointer must not be used. If another
      // element is selected now, the expansion is dropped.
      row = SelectedRow();
      if (!row || row->Element() != element) return;
    }
  if (row->expanded && !checkedNow) {
    Collapse(element);
  } else if (!row->expanded) {
    const int32_t index = lstItems->selectedIndex;
    LoadChildren(element, true);
    // Finds the last descendant. With row 4 at level 1, rows 5 to 7 at level 2 and row 8 at level
    // 1, last ends at 7.
    int32_t last = index;
    while (Row(last + 1) && Row(last + 1)->level > row->level) last++;
    // The end of the branch is scrolled into view first and the opened row second, so the opened
    // row wins when the branch is taller than the list.
    lstItems->EnsureItemVisible(last);
    lstItems->EnsureItemVisible(index);
  }
  if ((row = SelectedRow())) row->EnsureLoaded(true);
}

void TPageArbolDeDatos::CheckTapped() {
  // busy blocks a second run from the commands sent below. Every return after it is set has to
  // clear it, or check boxes would stop responding.
  if (busy) return;
  TTreeItem* row = SelectedRow();
  if (!row) return;
  busy = true;
  TElementoGPS* element = row->Element();
  const bool known = Knows(element);
  bool nowChecked = false;
  auto* file = dynamic_cast<TManagerFiles*>(element);
  // A file equal to unloadAnswered has had its question answered already. Without that test the
  // answer "no" would ask again, since the changes are still unsaved at that point.
  if (known && row->checked && file && file != unloadAnswered && HasUnsavedChanges(file)) {
    // Unloading drops the file's elements: its changes are saved, dropped or kept first.
    AskBeforeUnloading(file);
    busy = false;
    return;
  }
  // Taken before the change, so that the element is marked as modified only if its active state
  // really differs afterwards.
  const bool wasActive = known && element->GetActivo();
  if (known) {
    if (!row->checked) {
      nowChecked = element->Activa();
      row->checked = nowChecked;
      if (nowChecked && btnOk) btnOk->enabled = true;
    } else {
      bool reselect = false;
      element->Desactiva(reselect);
      row->checked = element->GetCheck();
      // Stays set through the refresh at the end of this method and is cleared right after it.
      justUnchecked = true;
      if (reselect) {
        lstItems->selectedIndex = 0;
        noReselect = true;
      }
    }
  }
  // Showing or hiding a track, route, waypoint or folder is a change of it, saved with it like
  // its colour; a data file's own box loads or unloads the file instead.
  if (known && !file && Knows(element) && element->GetActivo() != wasActive &&
      ArchivoDatos::TipoGuardable(element->GetTipo()))
    MarcaModificado(*element);
  // Asked again because activating or deactivating may have removed the element. Its child rows
  // are dropped as they may be out of date, and the check marks are read anew from the elements
  // because one change can affect other rows.
  if (Knows(element)) {
    Collapse(element);
    for (int32_t i = 0; i < lstItems->items.Count(); i++) {
      TTreeItem* r = Row(i);
      if (r && Knows(r->Element())) r->checked = r->Element()->GetActivo() || r->Element()->GetCheck();
    }
  }
  if (nowChecked) {
    TVOZADEzarerCommand selected(this, "listBoxElementSelected");
    selected.argument = "avoidSingleClick";
    busy = false;  // the tap below runs as if the user had tapped the checked row
    OnCommand(selected);
    busy = true;
    // Checking a row ends the search: with searchText empty, the refresh below no longer works on
    // a search.
    if (!searchText.IsEmpty()) {
      searchText = "";
      Info("{H313}");
    }
  }
  lstItems->Invalidate();
  busy = false;
  // During a move the refresh is left out, because the animation points to rows of this list;
  // StepMove rebuilds the tree when it ends.
  if (!move.running) {
    TVOZADEzarerCommand changed(this, "zarnEngine_datosModificados");
    OnCommand(changed);
  }
  justUnchecked = false;
}

bool TPageArbolDeDatos::HasUnsavedChanges(TElementoGPS* file) const {
  VectorP<TElementoGPS> pending(10, 10, false);
  app->Engine().Datos().GetElemParaGuardar(pending);
  return pending.Find(file) >= 0;
}

void TPageArbolDeDatos::AskBeforeUnloading(TElementoGPS* file) {
  // Kept only until the answer arrives, possibly much later, so UnloadAnswered checks that the
  // file still exists before using it.
  unloadQuestion = file;
  DString text;
  text.Dsprintf(app->UI()->Translate("{H1960}").c_str(), file->GetNombre().c_str());
  app->ShowMessageBox(text.c_str(), "", 0x1003, 0, nullptr, "unloadQuestionEnd");
}

void TPageArbolDeDatos::UnloadAnswered(const TVOZADEzarerCommand& command) {
  TElementoGPS* file = unloadQuestion;
  unloadQuestion = nullptr;
  const auto* box = dynamic_cast<const TPageMessageBox*>(command.sender);
  // Cancel (or a file gone meanwhile) keeps the file loaded with its changes.
  if (!box || !Knows(file) || (box->answer != 6 && box->answer != 7)) return;
  // Answer 6 saves first and unloads only if the save succeeded; answer 7 goes straight to
  // unloading.
  if (box->answer == 6) {
    VectorP<TElementoGPS> one(1, 1, false);
    one.Add(file);
    DString error;
    if (!app->Engine().Datos().Guarda_Elementos(one, false, error)) {
      // Not written: the file stays loaded, so nothing of it is lost.
      app->ShowMessageBox(error.c_str(), "", 0x3000, 0, nullptr);
      return;
    }
  }
  // CheckTapped works on the selected row, and rows may have moved while the question was open, so
  // the file's row is looked up and selected again.
  const int32_t index = RowOf(file);
  if (index < 0) return;
  lstItems->selectedIndex = index;
  // Set only around this call, so that a later unload of the same file asks its question again.
  unloadAnswered = file;
  CheckTapped();
  unloadAnswered = nullptr;
}

void TPageArbolDeDatos::Info(const char* key) {
  DString text = key;
  app->Engine().Sustituye_Id_Idioma(text);
  app->ShowMessageBox(text.c_str(), "", 0x1000, 1, nullptr);
}

// Takes the selected row as the tree's result. Return on the list and the OK command both arrive
// here, so the kind and check conditions are tested again instead of relying on the state of the
// button.
void TPageArbolDeDatos::Answer() {
  TTreeItem* row = SelectedRow();
  if (!row || !Knows(row->Element())) return;
  TElementoGPS* element = row->Element();
  if (!KindAllowed(element)) return;
  if (mode == 2 && !element->GetCheck()) return;
  // With this flag the element is shown on the map instead of being picked: the page stays open,
  // and chosen and the engine's owed answer are left alone.
  if (contextFlags & 0x10) {
    SelectInViewer(element);
    app->ExecuteCommandNumber(kCommandZoomToSelected);
  } else {
    chosen = element;
    bool keepOpen = false;
    // Take uses up the owed answer, so the destructor will not send a second one. The page is
    // hidden while the engine handles the choice. When no answer is owed, keepOpen stays false and
    // the page closes.
    if (engineAnswer.Take()) {
      visible = false;
      app->Engine().EndLists(root, 1, element, &keepOpen);
      // Kept open: the request is still owed its answer.
      if (keepOpen) AnswersEngine();
    }
    if (!keepOpen) {
      ClosePage(true);
      return;  // the closing page's result event reaches the opener
    }
    // EndLists may have led to the page being closed, in which case it must not be shown again.
    if (!closed) {
      visible = true;
      Invalidate();
    }
  }
  // Reached only while the page has not closed itself, so the opener is not told twice. A copy is
  // sent, which leaves resultEvent ready for the next choice.
  if (!resultEvent.name.IsEmpty() && resultEvent.sender) {
    TVOZADEzarerCommand event = resultEvent;
    event.sender = this;
    event.result = true;
    result = true;
    resultEvent.sender->OnCommand(event);
  }
}

void TPageArbolDeDatos::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (!lstItems) {
    // Refused or not created yet: only the engine's data change and the buttons' end reach
    // a page without elements, and they do nothing.
    command.handled = name == "zarnEngine_datosModificados";
    return;
  }
  if (name == "load") {
    // The root's row has to be in the list before its children, which are listed below it.
    if (rootRow) AddRootRow();
    move.Reset();
    LoadRootChildren();
    // On a rebuild, the element that Detach remembered is selected by its new row, if it still
    // exists and is still listed.
    if (rebuilding && keptChoice && Knows(keptChoice) && RowOf(keptChoice) >= 0) {
      lstItems->selectedIndex = RowOf(keptChoice);
      lstItems->EnsureItemVisible(lstItems->selectedIndex);
    }
    if (focusToFirstVisibleElementOnLoad) {
      if (lstItems->items.Count() > 0) {
        SetFocusedElement(lstItems);
        if (lstItems->selectedIndex < 0) lstItems->selectedIndex = 0;
      } else {
        SetFocusedElement(btnCancel);
      }
    } else {
      SetFocusedElement(lstItems);
      if (lstItems->items.Count() > 0 && lstItems->selectedIndex < 0) lstItems->selectedIndex = 0;
    }
    // The index was set directly above, so the path, the OK button and the first command bar are
    // made here.
    SelectionChanged();
    return;
  }
  if (name == "listboxSelectedIndexChanged") {
    SelectionChanged();
  } else if (name == "listBoxElementSelected") {
    if (ListCommandByKey(*this, lstItems))
      RowChosenByKey(command.argument, command.secondValue);
    else
      RowTapped(command.argument, command.secondValue);
  } else if (name == "listBoxElementImageSelected") {
    ExpanderTapped();
  } else if (name == "listBoxElementCheckedUnchecked") {
    CheckTapped();
  } else if (name == "showContextMenu") {
    TTreeItem* row = SelectedRow();
    if (app->Engine().CanShowContextMenu() && row && Knows(row->Element())) {
      if (IsTopPage()) SelectInViewer(row->Element());
      auto* menu = new TPageContextMenu(app, nullptr, contextFlags, -1, 0);
      menu->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
      contextMenuOpen = true;
      engine->ShowPage(menu);
    }
  } else if (name == "showContextMenuEnd" || name == "showToolsMenuEnd") {
    // The context menu returns under the tools menu's name: both end the same way.
    if (!closed) ShowCommandsAsButtons();
    contextMenuOpen = false;
  } else if (name == "zarnEngine_cambiadoObjetoSeleccionado") {
    // The viewer's selection moves the list's mark only. SelectionChanged is not called, so the
    // selection is not sent back to the viewer from here. During a move it is ignored, as the
    // animation controls selectedIndex.
    if (!move.running)
      if (TVisor_VelmoraTarvo* viewer = app->Engine().Visor()) {
        const int32_t index = RowOf(viewer->GetObjetoSeleccionado());
        if (index >= 0) {
          lstItems->selectedIndex = index;
          lstItems->EnsureItemVisible(index);
          Invalidate();
        }
      }
  } else if (name == "showContextMenuAsButtons") {
    ShowCommandsAsButtons();
  } else if (name == "refreshPathElementoGPSSeleccionado") {
    RefreshPath();
  } else if (name == "menuItemClicked") {
    contextMenuOpen = false;
    // Two kinds of sender arrive here: a bar button holds its entry in tagValue, a menu item in
    // commandItem.
    const auto* entry = command.sender ? reinterpret_cast<TItemComanda*>(command.sender->tagValue) : nullptr;
    if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender))
      entry = static_cast<TItemComanda*>(item->commandItem);
    if (!entry) return;
    // The entry travels with the end command, and CommandEnded compares its address with the
    // page's two command lists before reading it.
    TVOZADEzarerCommand end(this, "menuItemClickedEnd", const_cast<TItemComanda*>(entry));
    app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str());
  } else if (name == "menuItemClickedEnd") {
    CommandEnded(command);
  } else if (name == "zarnEngine_datosModificados") {
    Refresh(command.argument, command.secondValue, static_cast<TElementoGPS*>(command.object));
  } else if (name == "filterSelect") {
    TVOZADEzarerCommand end(this, "filterSelectEnd");
    DString message = "{H294}";
    app->Engine().Sustituye_Id_Idioma(message);
    message << ":";
    app->ShowInputBox("", message.c_str(), app->Engine().Config().textoBusquedaArbol.GetValor().c_str(), "", 0, &end,
                      true);
  } else if (name == "filterSelectEnd") {
    auto* box = dynamic_cast<TPageInputBox*>(command.sender);
    if (command.result && box) {
      // Blanks are cut from both ends only: "  old lake " becomes "old lake". Text of blanks alone
      // becomes empty, which lists the whole tree again, keeps the remembered search text and
      // shows no message.
      searchText = box->resultText;
      // Blanks at the ends do not count.
      while (!searchText.IsEmpty() && (searchText.c_str()[0] == ' ' || searchText.c_str()[0] == '\t'))
        searchText = searchText.SubString(1);
      while (!searchText.IsEmpty() &&
             (searchText.c_str()[searchText.Strlen() - 1] == ' ' || searchText.c_str()[searchText.Strlen() - 1] == '\t'))
        searchText.Elimina_Ultimo();
      // The rows are deleted and the selection dropped together, since the index would otherwise
      // point into the new rows.
      lstItems->items.Clear(true);
      lstItems->selectedIndex = -1;
      if (!searchText.IsEmpty()) app->Engine().Config().textoBusquedaArbol.SetValor(searchText.c_str());
      if (rootRow) AddRootRow();
      LoadRootChildren();
      lstItems->scrollBar.scrollOffset = 0;
      if (!searchText.IsEmpty()) Info("{H312}");
    }
  } else if (name == "textFinderChanged") {
    auto* find = dynamic_cast<TVOZADEzarerElementTextBox*>(txtFind);
    const DString text = find ? find->value : txtFind->label;
    // Searching while typing starts at a length of two. For a shorter text, the rows and the
    // current search stay as they are.
    if (text.Strlen() > 1) {
      searchText = text;
      lstItems->items.Clear(true);
      lstItems->selectedIndex = -1;
      app->Engine().Config().textoBusquedaArbol.SetValor(searchText.c_str());
      if (rootRow) AddRootRow();
      LoadRootChildren();
      lstItems->scrollBar.scrollOffset = 0;
    }
  } else if (name == "filterTrackCategoriesSelect") {
    TVOZADEzarerCommand end(this, "filterTrackCategoriesSelectEnd");
    app->ExecuteCommandNumber(kCommandMapSettings, &end, -1, "catfilters");
  } else if (name == "filterTrackCategoriesSelectEnd" || name == "menuItemSingleClick") {
  } else if (name == "ok") {
    Answer();
  } else if (name == "unloadQuestionEnd") {
    UnloadAnswered(command);
  } else if (name == "cancel") {
    // Taking the owed answer here keeps the destructor from answering a second time. When none is
    // owed, the page just closes.
    if (engineAnswer.Take()) {
      bool keepOpen = false;
      app->Engine().EndLists(root, 0, nullptr, &keepOpen);
    }
    ClosePage(false);
  } else if (name == "showToolsMenu") {
    // The tools are the selected element's (the root's without a selection); they run on the
    // viewer's selected element, so the row's element is selected there first.
    TTreeItem* row = SelectedRow();
    // The root is a fallback for the menu only and is not made the viewer's selection. A row's
    // element is selected there only while this page is on top.
    TElementoGPS* element = row && Knows(row->Element()) ? row->Element() : root;
    if (element && element != root && IsTopPage()) SelectInViewer(element);
    auto* tools = new TPageToolsMenu(app, element, 0);
    tools->resultEvent = TVOZADEzarerCommand(this, "showToolsMenuEnd");
    engine->ShowPage(tools);
  } else {
    command.handled = false;
  }
}
