// TVOZADEzarerElementPage: the root of one page's element tree and the base of every page of
// the application. The engine keeps open pages on its page stack (it never owns them).
//
// A page loads its tree from a compiled page stream or from its XML description (user
// controls expanded in place, the stylesheet applied), lays itself out on the screen (or
// through the inner-page frame that hosts it), owns the page-wide pointers (focus, pressed,
// hover, key target), the popups and the element timers, moves the focus by keys and closes
// itself with a result that the engine's next tick acts on.
//
// Pointer and key input reach the page through the engine's input routing and keys manager;
// Tab moves the focus through the controls in reading order (backwards while the keys manager
// holds Shift), an arrow to the nearest control on the screen in its direction. The page
// paints the focus mark over the focused control. Closing a menu popup sends its
// onHideCommand to the page's OnCommand.
//
// The implementation is split: ElementPage.cpp (state, layout, popups, keys, reload),
// PageFocus.cpp (focus moves and the focus mark) and PageLoading.cpp (LoadFromFile, the
// compiled page record).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/UserState.h"
#include "core/PageAnimations.h"
#include "skin/ResourceManager.h"

class TVOZADEzarerElementPage : public TVOZADEzarerElementBox {
 public:
  // Answers of SingleInstanceMatch.
  enum TSingleInstance : int32_t {
    kSingleInstanceUnrelated = 0,   // both pages stay
    kSingleInstanceCloseOlder = 1,  // the older page is closed with result true
    kSingleInstanceRefuseNew = 2,   // the new page is not shown; ShowPage returns true
  };

  // What a popup was shown for, as ShowPopup found it: the row a focused list had chosen (a
  // row's commands), so that a rebuild can open the popup again on that row.
  struct TPopupOrigin {
    const TVOZADEzarerElement* popup = nullptr;  // compared only
    int32_t row = -1;  // the list's chosen row; -1 when the focus was on no list's row
    int32_t rows = 0;  // the list's rows then
    DString rowText;
  };

  // Tag "page", id = pageName, page = itself, engine link and the resource manager bound to
  // engine (may be null), flex 1, normal background plain gray, covers screen true, creation
  // time now. engine and pageName may be null.
  TVOZADEzarerElementPage(TVOZADEzarer* engine_, const char* pageName);
  ~TVOZADEzarerElementPage() override;

  // ---- element and box slots overridden ----

  // Vertical layout, links and pointers reset, result/closed/reload false, margins and the
  // first four paddings 0, the configuration remembered. With a stream: the marker and tag,
  // the element and box record, the page part and its closing '_' (another byte, a truncated
  // stream or an element the factory does not know shows "Error opening page, last byte
  // must be '_'." and the page keeps what was read). Without: the box's Create with page =
  // this (no node: an empty box). Then flex 1, creation time, the engine's OnPageCreated.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "avoidChangeFocus", "avoidPreviousPageBackgroundEffect", "focusToFirstVisibleElementOnLoad"
  // (flags) and "transition" ("rtl" 1, "fadein" 2, else 0); other names go to the box.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // Only marks the layout pending.
  void Relayout() override;
  // Lays out when pending; paints only when visible and not closed (the animations step
  // first).
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Button 0 on an enabled page with its own onCommand raises it (with sound) and sets
  // handled; otherwise the element's behaviour.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // A command of the page itself goes to its own OnCommand; returns the record's result.
  bool RaiseCommand(const char* command, int32_t x, int32_t y, bool playSound) override;
  // Clears the focus, detaches the box, clears the resource cache and forgets the five
  // background bitmaps (they were in that cache).
  void Detach() override;
  // Escape (27) sends "cancel" to the page's own OnCommand; handled takes its handled flag.
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  // Unless avoidChangeFocus, an arrow moves the focus to the nearest control in its direction
  // (FocusToward); Tab moves it through the reading order (with Shift backwards). Other keys
  // go to the element's behaviour.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  int32_t GetMemoryUsage() override;
  // The box's record, then avoidChangeFocus, avoidPreviousPageBackgroundEffect,
  // focusToFirstVisibleElementOnLoad (bools), transition (int) and the closing '_'.
  void Save(TFicheroUMB& stream) override;

  // ---- page virtual operations, after the box's ----

  // With keep alive only the remembered screen width is refreshed. Otherwise the page is
  // rebuilt: Detach, Create (an application page's Create loads its description again),
  // TranslateLabel, "load" to its own OnCommand, Relayout, reload mark cleared, Invalidate.
  // The rebuild keeps what the user did: what the user changed on the elements since the
  // page built them (a text and its caret, a tick, a chosen row, a scrolled position) goes to
  // the new element of the same place once "load" has run (scrolled positions again after
  // the new layout), the focus goes back to its element, and OnRebuilt follows. While Create
  // and "load" run, rebuilding is set (PageRebuild.cpp).
  virtual void Reload();
  // reload mark = true; Invalidate.
  virtual void MarkForReload();
  // Loads the description fileName (no extension) into this page: the compiled page
  // (current skin, then default skin) when one opens, else fileName + ".xml" with its
  // "usercontrol" nodes expanded from their type's description and the engine's stylesheet
  // applied; portraitOnly / landscapeOnly pick the orientation of both lookups unless the
  // engine has the fixed-scale flag. A missing description shows "Error loading <name>.xml:
  // <reason>" (title "Open page") and terminates the engine. Then TranslateLabel and
  // LoadFonts. Runs the page's own Create (not an override), so an application page may
  // call it from its Create. True when a description was found.
  virtual bool LoadFromFile(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                            const char* fileName);
  // Told after the focus changed; base nothing.
  virtual void OnFocusChanged(TVOZADEzarerElement* element);
  virtual int32_t RequiresOpenGL();
  // 1 while the animations manager holds an animation or the animating flag is set, else 0.
  virtual int32_t NeedsTicks();
  virtual void SetKeepAlive(bool value);
  // Asked on a page already on the stack (this, the older one) when newer is shown with the
  // single-instance flag. The engine core knows no application page class: the application's
  // pages that have a single-instance rule override this (for example an alert popup answers
  // kSingleInstanceCloseOlder for another alert popup, a data-tree page kSingleInstanceRefuseNew
  // for one with the same root). Base: kSingleInstanceUnrelated.
  virtual int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const;
  // The resources the page holds for a status listing: the number of cached bitmaps and
  // their memory. A page that embeds other pages adds theirs. Base: its own resource cache.
  virtual void GetResourceUsage(int32_t& count, int32_t& bytes) const;

  // ---- non-virtual ----

  // result = value, closed, invisible, and the engine is woken; the next tick removes it.
  void ClosePage(bool value);
  // Moves the focus to element (null clears it); without force nothing while
  // avoidChangeFocus is set. The old focus gets OnLostFocus, the new one OnGotFocus and,
  // unless the pointer is down, ScrollIntoView; then OnFocusChanged.
  void SetFocusedElement(TVOZADEzarerElement* element, bool force = false);
  // Appends element to the popups (not owned), remembers the focus's uniqueId in its tag
  // value (and, when the focus is on a list, the row it has chosen) and focuses it (or its
  // first focusable descendant).
  void ShowPopup(TVOZADEzarerElement* element);
  // What ShowPopup noted for an open popup (see popupOrigins); null when it is not open.
  const TPopupOrigin* PopupOrigin(const TVOZADEzarerElement* popup);
  // Removes element from the popups and gives the focus back to the element it remembered;
  // a menu with an onHideCommand then sends it to the outermost page's OnCommand; without a
  // remembered element the focus is cleared.
  void ClosePopup(TVOZADEzarerElement* element);
  void CloseAllPopups();
  // The controls the keys reach, in reading order: the shown, enabled, focusable elements of
  // the outermost page (frames included) or, while a popup is open, of the topmost popup.
  void CollectKeyControls(VectorP<TVOZADEzarerElement>& list);
  // Focuses the first of those controls that can be seen (any, before the page is laid out);
  // false when there is none. A list focused so keeps its rows unchosen; in the moves below, a
  // list that gets the focus without a chosen row chooses its first row (its last, when the
  // focus came from below or moved backwards), so that Return acts on it at once.
  bool FocusFirstControl();
  // Reading order, wrapping: the next (previous) control after the focus; without a focus the
  // first (last) one. A scroll box whose bar takes the focus hands it to the bar.
  void FocusNext();
  void FocusPrevious();
  // An arrow key (VK_LEFT ... VK_DOWN): the focus moves to the control that lies nearest in
  // that direction on the screen (from the chosen row of a focused list). A control inside a
  // scrolling box that also holds the focus counts where it lies when scrolled into view;
  // others only where they can be seen. Nothing lies that way: the focus stays (false).
  // Without a focused control, or from one with no place on the screen, the reading order
  // leads (down and right forward).
  bool FocusToward(int32_t key);
  void FocusUp();
  void FocusDown();
  // Where the focus mark goes on the screen: the focused control (the chosen row of a list),
  // cut to what can be seen of it. False without a focus that can be seen.
  bool GetFocusMark(TRectIG& rect);
  // Paints the focus mark (unless the engine hides it while the pointer placed the focus).
  void PaintFocusMark(IDC* idc);
  // Whether the page is the top of its engine's page stack (or hosted in the top page).
  bool IsTopPage();
  // True when an open page was built for another theme, language or screen (the height only
  // counts for the top page) or for a skin scale more than 0.5 away.
  bool NeedsReload();
  // Places the page on the screen (maximum sizes centre it, margins inset it) and sets its
  // bounds; clears layout pending. Nothing for a closed page.
  void Layout();

  // Names of the pressed and of the hover element (GetInheritedName; each only when it
  // exists), kept across a rebuild of the page's elements; Restore finds them by name again.
  void SavePointerTargets(std::pair<DString, DString>& targets);
  void RestorePointerTargets(const std::pair<DString, DString>& targets);
  // Remembers the focused element's name (empty without one); Restore focuses the element of
  // that name without focus events and forgets the name.
  void SaveFocusName();
  void RestoreFocusByName();

  // The page (possibly an ancestor page when this one is hosted in a frame) whose popups and
  // focus count: the outermost page.
  TVOZADEzarerElementPage* GetOutermostPage();

  // ---- rebuilding (PageRebuild.cpp) ----

  // Told at the end of a rebuild, once the user's state is back on the elements and the
  // focus on its element: a page whose controls decide others (an OK enabled by what is
  // typed, a count of the rows ticked) brings those up to date. Base: nothing.
  virtual void OnRebuilt();
  // Writes down the state of the elements as the page built them (the engine calls it once it
  // has delivered "load"; a rebuild once the page has built itself again): the next rebuild
  // carries over only what changed since.
  void NoteBuiltState();
  // During a rebuild: gives the elements the user's state again. A page that fills a list in
  // "load" and then reads its chosen row calls it once the rows are in. Nothing otherwise.
  void GiveBackUserState();
  // After the first layout of a rebuilt page: the scrolled positions, which depend on where
  // the new elements lie, and the popups shown on a list's row; the kept state is then
  // dropped.
  void GiveBackLaidOutState();
  // Reload in two halves, for a page that builds the frame hosting this one anew (the frame
  // goes, the framed page stays): TakeDown writes down what the user did on the page and lets
  // its elements go (the page object stays, empty, its focus given up); BuildAgain builds it
  // again under host (its new frame, null for a page of the stack) with owner's engine and
  // gives that state back, as Reload does (the state is owned by the page from then on).
  std::unique_ptr<TVOZADEzarerPageUserState> TakeDown();
  void BuildAgain(TVOZADEzarer* owner, TVOZADEzarerElement* host, std::unique_ptr<TVOZADEzarerPageUserState> kept);

  // ---- members, in order ----
  DString loadTheme;               // the configuration's theme when created
  int32_t loadScreenWidth = 0;
  int32_t loadScreenHeight = 0;
  float loadSkinScale = 1.0f;
  int32_t loadLanguage = 0;
  DString loadedFileName;
  TVOZADEzarerResourceManager resourceManager;  // the page's bitmap cache
  TVOZADEzarerElement* partialRepaintElement = nullptr;  // non-owning
  TVOZADEzarerElement* pressedElement = nullptr;         // non-owning
  TVOZADEzarerElement* hoverElement = nullptr;           // non-owning
  TVOZADEzarerElement* keyTargetElement = nullptr;       // non-owning
  TVOZADEzarerElement* focusedElement = nullptr;         // non-owning
  TVOZADEzarerElement* textInputElement = nullptr;       // non-owning
  DString savedFocusName;
  VectorP<TVOZADEzarerElement> popups;  // not owning; last on top
  // What each open popup was shown for (see TPopupOrigin); kept by the outermost page, one
  // per popup in popups.
  std::vector<TPopupOrigin> popupOrigins;
  VectorS<int32_t> timerElementIds;     // uniqueIds of elements whose timer runs (engine's)
  bool loaded = false;
  bool result = false;
  bool closed = false;
  bool reloadMark = false;
  bool coversScreen = true;
  bool modal = false;
  bool avoidChangeFocus = false;
  bool avoidPreviousPageBackgroundEffect = false;
  uint32_t lastPaintTime = 0;
  TVOZADEzarerCommand resultEvent;      // the return command, named by the opener
  DString lowerName;                    // the description's name, lower-cased
  bool inputBusy = false;
  bool portraitOnly = false;
  bool landscapeOnly = false;
  TVOZADEzarerPageAnimationsManager animations{this};
  bool pageAnimating = false;           // an element of the page animates
  bool focusToFirstVisibleElementOnLoad = false;
  bool keepAlive = false;
  bool openerOwned = false;             // the opener deletes the page after it is closed
  uint32_t creationTime = 0;            // GetTickCountAdv at construction and Create
  bool layoutPending = false;
  bool snapshotBackground = false;
  int32_t transition = 0;               // 0 none, 1 rtl (slide), 2 fadein
  TDibIG* transitionImage = nullptr;    // owned by whoever runs the transition
  TRectIG transitionSource;
  TRectIG transitionTarget;
  int32_t transitionAlpha = 0;
  // Set while Reload builds the page again (its Create and "load"): a rebuild is not a first
  // showing, so a page does not do again what it does once when it opens (a chooser that opens
  // by itself, rows appended to what it keeps, its step reset to the first).
  bool rebuilding = false;
  int32_t rebuilds = 0;  // how many times the page was rebuilt
  std::unique_ptr<TVOZADEzarerPageUserState> builtState;  // the elements as the page built them
  std::unique_ptr<TVOZADEzarerPageUserState> keptState;   // the user's, from the rebuild until laid out

 protected:
  // Create's stream part: marker, tag, the element and box record read by the box's Create,
  // then the page part and its closing '_'; a wrong closing byte, a truncated stream or a
  // child the factory does not make shows the "last byte" error (the page keeps what was
  // read).
  void ReadPageRecord(TFicheroUMB& stream, TVOZADEzarerElement* parent_);
  // The table cell that focus is (its parent is a Table box with at least one column and
  // one row): the box and the cell's index among its children. False otherwise.
  static bool TableCell(TVOZADEzarerElement* focus, TVOZADEzarerElementBox*& table, int32_t& index);
  // Expands the "usercontrol" nodes of a page document in place from their type's
  // description (type + ".xml"), marking them "usercontrolexpanded"; a control whose
  // description is missing stays as it is.
  void ExpandUserControls(TVOZADEzarerXml& document);
};

