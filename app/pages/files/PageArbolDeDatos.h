// TPageArbolDeDatos ("pageArbolDeDatos"): the engine's data elements as an expandable,
// checkable and searchable tree drawn in one list box. Every visible node is one row of the
// flat list (TTreeItem), indented by its level; the children of an expanded node follow its
// row. The tree answers the engine's list request (EndLists), serves the dispatcher's and
// the main page's data trees and the pickers, shows the selected element's commands as
// buttons and slides a moved element to its new place.
//
// The implementation is split by concern: PageArbolDeDatosRows.cpp (rows, children query,
// search, path, refresh), PageArbolDeDatosCommands.cpp (commands, taps, checks, answers),
// PageArbolDeDatosButtons.cpp (command buttons, the move animation and the list's hooks).
//
// Ownership: the elements belong to the engine (a page never deletes one and asks the viewer
// whether one still exists before it touches it); the rows belong to the list box; the two
// command lists belong to the page, and the buttons made from them point into them.
//
// Answers: a tree opened by the engine's list request (AnswersEngine) answers EndLists once:
// on "cancel" (root, 0), on "ok" with the chosen element when the engine does not keep the
// page open, otherwise when it goes (root, 0). Trees the application opens answer their
// opener only (the result event).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementListBox.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TElementoGPS;
class TPageArbolDeDatos;

// One row of the tree: a list-box row whose owner data is its TElementoGPS.
class TTreeItem : public TVOZADEzarerElementListBox::ListBoxItem {
 public:
  TTreeItem(TPageArbolDeDatos* page, TElementoGPS* element);
  // The image and the has-children answer, fetched once before the row is first drawn (again
  // when forced); nothing for an element the viewer no longer knows.
  void EnsureLoaded(bool force) override;
  TElementoGPS* Element() const { return static_cast<TElementoGPS*>(ownerData); }

  TPageArbolDeDatos* page;  // non-owning
  bool loadedFlag = false;  // image and has-children fetched
  int32_t offset = 0;       // vertical shift while the move animation draws it
};

// The move animation's record: a row slides from the moved element's old place to its new
// one, then the tree is rebuilt.
struct TMoveAnimation {
  bool running = false;
  TTreeItem* movingRow = nullptr;  // the row at the old place (the list's)
  TTreeItem* targetRow = nullptr;  // the new row at the element's new place (the list's)
  int32_t currentX = 0, currentY = 0;
  int32_t currentTop = -1000;
  uint32_t startTime = 0;          // GetTickCountAdv at the start
  int32_t endTime = 0;
  float duration = 3000.0f;        // milliseconds; 3000 means not computed yet
  int32_t startX = 0, startY = 0;
  int32_t endX = 0, endY = 0;
  float oldFactor = 1.0f, newFactor = 0.0f;
  bool hideOld = false;
  int32_t scrollDelta = 0, scrollStart = 0;
  int32_t targetIndex = 0;
  int32_t childFirst = -1, childLast = -1;  // rows below the moving row with a deeper level

  void Reset() { *this = TMoveAnimation(); }
};

class TPageArbolDeDatos : public TVOZADEzarerElementPage {
 public:
  // An element whose expanded bit a search changed, with the bit it had before.
  struct ElemExpandido {
    TElementoGPS* element = nullptr;
    bool expanded = false;
  };

  // mode: 0 browse, 1 pick with single selection, 2 pick with the type filter; typeFilter:
  // kind codes ended by -1 (copied), null for none; pickOnly: "btnOk" shown in the picking
  // modes and no direct run of a single command; pathText: "/"-separated names of the node
  // to open and select; rootRow: a row for the root itself.
  TPageArbolDeDatos(TOndrelApp* app, TElementoGPS* root, int32_t mode, const int32_t* typeFilter, bool pickOnly,
                    const char* pathText, bool rootRow);
  // Answers the engine when the answer is still owed, tells the viewer the view is gone and
  // gives the root back its expanded bit.
  ~TPageArbolDeDatos() override;

  // The page answers the engine's list request.
  void AnswersEngine();
  // A tree for the same root refuses a second page (it refreshes instead).
  int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Detach() override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // On the rows: the arrow that points into the tree's indent (Right, Left in a right-to-left
  // language) opens the selected row, then goes to its first child; the other closes it, then
  // goes to its parent. Up and Down with nothing focused go to the list; Delete deletes the
  // selected element where its commands offer that. Other keys: the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  int32_t NeedsTicks() override;

  // ---- rows (PageArbolDeDatosRows.cpp) ----
  // Lists element's children below its row (at the end at level 0 for an element without a
  // row) and, recursively, those of expanded children; opens the path. callback: the
  // viewer tells the page when the children change.
  void LoadChildren(TElementoGPS* element, bool callback);
  // Removes the rows below element (all rows for the root) and clears its expanded bit.
  void Collapse(TElementoGPS* element);
  // The root's children under the busy indicator, with the callback.
  void LoadRootChildren();
  // The refresh of a data change (argument, event value and element as the event carries).
  void Refresh(const DString& argument, int32_t value, TElementoGPS* element);
  // The selected row's path into pathText.
  void RefreshPath();
  // "(" + "{E224}" with the visible rows + ")" into "lblInfo".
  void UpdateInfo();
  // The row of an element, -1 when none.
  int32_t RowOf(const TElementoGPS* element) const;
  TTreeItem* Row(int32_t index) const;
  TTreeItem* SelectedRow() const;
  // Whether the viewer still knows the element.
  bool Knows(const TElementoGPS* element) const;
  // The element's kind is in the type filter (always without one).
  bool KindAllowed(const TElementoGPS* element) const;
  // Adds the root's own row (root-row flag).
  void AddRootRow();
  void ShowTitle();

  // ---- commands (PageArbolDeDatosCommands.cpp) ----
  void Answer();
  void RowTapped(const DString& argument, int32_t value);
  // Return (or Space) on the list: a row with children opens or closes, a picking tree
  // (mode 1) takes the row, any other row acts as tapped.
  void RowChosenByKey(const DString& argument, int32_t value);
  // The arrow's move in the tree (see OnKeyDown); false when it has none here (a row without
  // children, the first level), so that the key moves the focus instead.
  bool OpenOrCloseByKey(int32_t key);
  void ExpanderTapped();
  void CheckTapped();
  void SelectionChanged();
  // Whether something in the data file awaits a save.
  bool HasUnsavedChanges(TElementoGPS* file) const;
  // The question before a data file with changes is unloaded: yes saves and unloads, no
  // unloads and drops the changes, cancel keeps it loaded. Its answer arrives as
  // "unloadQuestionEnd" (UnloadAnswered).
  void AskBeforeUnloading(TElementoGPS* file);
  void UnloadAnswered(const TVOZADEzarerCommand& command);

  // ---- buttons and animation (PageArbolDeDatosButtons.cpp) ----
  void ShowCommandsAsButtons();
  // The width the bar's buttons miss in the bar (its roomMissing): the command buttons give
  // way, the last first.
  int32_t CommandBarMissing();
  void CommandEnded(TVOZADEzarerCommand& command);
  // Starts the move of element (new copy) from its old copy; false: no animation.
  bool StartMove(TElementoGPS* element, TElementoGPS* old, int32_t value);
  // One animation step from the list's after-paint hook.
  void StepMove(IDC* idc);
  // The eased fraction of the move at t (0-1).
  static double Ease(double t);
  // Milliseconds from start to now on the 32-bit tick, right across its wrap.
  static uint32_t Elapsed(uint32_t start, uint32_t now) { return now - start; }
  // The move's duration in ms for a distance in pixels at a UI scale (10 to 2999).
  static float MoveDuration(int32_t distance, float scale);

  TOndrelApp* app;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* lblInfo = nullptr;
  TVOZADEzarerElement* ctmContextMenu = nullptr;
  TVOZADEzarerElementBox* boxButtons = nullptr;
  TVOZADEzarerElement* btnItemButtonTemplate = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnToolsMenu = nullptr;
  TVOZADEzarerElement* txtFind = nullptr;
  TVOZADEzarerElement* boxFilter = nullptr;

  TElementoGPS* root;               // the engine's; not owned
  bool rootWasExpanded = false;
  DString pathText;
  TVectorComandas contextCommands{""};
  TVectorComandas toolCommands{""};
  int32_t mode;
  int32_t contextFlags = 0x02;
  std::vector<int32_t> typeFilter;  // kind codes (without the closing -1)
  bool hasTypeFilter = false;
  bool pickOnly;
  DString title;
  bool rootRow;
  bool keepScroll = false;
  bool justUnchecked = false;
  bool busy = false;
  TElementoGPS* unloadQuestion = nullptr;  // the file the unload question is about (not owned)
  TElementoGPS* unloadAnswered = nullptr;  // the file being unloaded after that question
  bool contextMenuOpen = false;
  bool noReselect = false;
  DString searchText;
  bool queryOption = false;
  bool images = true;
  bool scanning = false;
  bool filterBox = false;
  bool hasChildrenAnswer = false;
  TElementoGPS* chosen = nullptr;
  TElementoGPS* keptChoice = nullptr;  // the chosen row's element while the page is rebuilt
  int32_t levelValues[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool buttonsFlag = false;
  TMoveAnimation move;
  VectorS<ElemExpandido> expandedSet{5, 2};
  TEngineAnswer engineAnswer;

 private:
  // Inserts the rows of element's children at index at with level; returns the index after
  // the last row inserted; anyVisible learns whether one of them is visible.
  int32_t InsertChildren(TElementoGPS* element, int32_t at, int32_t level, bool callback, bool& anyVisible);
  TTreeItem* MakeRow(TElementoGPS* child, int32_t level);
  void OpenPath();
  // Undoes the expanded bits a search changed, newest first.
  void UndoExpandedSet();
  void Info(const char* key);
  static void ChildrenChanged(void* view, TElementoGPS* element);
  static bool AfterPaint(void* data, IDC* idc, const TRectIG& rect, int32_t kind, int32_t index, bool selected,
                         bool showLabel);
  static bool RowText(void* data, IDC* idc, const TRectIG& rect, int32_t kind, int32_t index, bool selected,
                      bool showLabel);
  bool openingPath_ = false;
  // The viewer's selection follows the row chosen (the red circle on every map); the page
  // takes the last one it made away when it goes. Only the address is compared.
  void SelectInViewer(TElementoGPS* element);
  TElementoGPS* selectionMade_ = nullptr;
};
