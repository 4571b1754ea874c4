// TVOZADEzarerElementPage: the root of one page's element tree and the base of every page of
// the application. The engine keeps open pages on its page stack (it never owns them).
//
// PLACEHOLDER. This is the part of the page that the engine core and the element base rely
// on: the page members in their final order, the constructor's defaults, Create without a stream, ClosePage,
// the popup list, SetFocusedElement, FocusNext and FocusPrevious over the visible and enabled
// descendants, Layout and Relayout, Paint, the page's own RaiseCommand, Escape as "cancel",
// Detach, NeedsTicks, IsTopPage, and the single-instance question the engine asks when it
// shows a page. Loading descriptions (LoadFromFile, the compiled page record), Reload and
// NeedsReload, the table and arrow-key focus moves, and the popup focus restoring details
// come with the boxes-and-pages work; the operations that stand for them here say so.
#pragma once

#include <cstdint>

#include "Command.h"
#include "ElementBox.h"
#include "PageAnimations.h"
#include "ResourceManager.h"

class TVOZADEzarerElementPage : public TVOZADEzarerElementBox {
 public:
  // Answers of SingleInstanceMatch.
  enum TSingleInstance : int32_t {
    kSingleInstanceUnrelated = 0,   // both pages stay
    kSingleInstanceCloseOlder = 1,  // the older page is closed with result true
    kSingleInstanceRefuseNew = 2,   // the new page is not shown; ShowPage returns true
  };

  // Tag "page", id = pageName, page = itself, engine link and the resource manager bound to
  // engine (may be null), flex 1, normal background plain gray, covers screen true, creation
  // time now. engine and pageName may be null.
  TVOZADEzarerElementPage(TVOZADEzarer* engine_, const char* pageName);
  ~TVOZADEzarerElementPage() override;

  // ---- element and box slots overridden ----

  // Vertical layout, links and pointers reset, result/closed/reload false, margins and the
  // first four paddings 0, the configuration remembered; then the box's Create with page =
  // this (no node: an empty box); flex 1, creation time, the engine's OnPageCreated.
  // PLACEHOLDER: a stream is not read (compiled pages come with the page loader).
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
  // Arrows and Tab move the focus (left/up previous, right/down next; Tab with Shift
  // previous); other keys go to the element's behaviour.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  int32_t GetMemoryUsage() override;

  // ---- page virtual operations, after the box's ----

  // PLACEHOLDER: the page is rebuilt by the page loader's work; here only the remembered
  // screen width is refreshed (the keep-alive behaviour) and the reload mark cleared.
  virtual void Reload();
  // reload mark = true; Invalidate.
  virtual void MarkForReload();
  // PLACEHOLDER: returns false and loads nothing (descriptions come with the page loader).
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

  // ---- non-virtual ----

  // result = value, closed, invisible, and the engine is woken; the next tick removes it.
  void ClosePage(bool value);
  // Moves the focus to element (null clears it); without force nothing while
  // avoidChangeFocus is set. The old focus gets OnLostFocus, the new one OnGotFocus and,
  // unless the pointer is down, ScrollIntoView; then OnFocusChanged.
  void SetFocusedElement(TVOZADEzarerElement* element, bool force = false);
  // Appends element to the popups (not owned), remembers the focus's uniqueId in its tag
  // value and focuses it (or its first focusable descendant).
  void ShowPopup(TVOZADEzarerElement* element);
  // Removes element from the popups and gives the focus back to the element it remembered.
  void ClosePopup(TVOZADEzarerElement* element);
  void CloseAllPopups();
  // Focus moves over the visible and enabled descendants, wrapping.
  void FocusNext();
  void FocusPrevious();
  // PLACEHOLDER: as FocusPrevious / FocusNext (table cells come with the box arrangements).
  void FocusUp();
  void FocusDown();
  // Whether the page is the top of its engine's page stack (or hosted in the top page).
  bool IsTopPage();
  // PLACEHOLDER: false (reloading on theme, language or screen changes comes with the loader).
  bool NeedsReload();
  // Places the page on the screen (maximum sizes centre it, margins inset it) and sets its
  // bounds; clears layout pending. Nothing for a closed page.
  void Layout();

  // The page (possibly an ancestor page when this one is hosted in a frame) whose popups and
  // focus count: the outermost page.
  TVOZADEzarerElementPage* GetOutermostPage();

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
};
