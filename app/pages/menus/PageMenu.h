// The main menu pages, built at run time from the engine's command lists:
//   TPageMenu ("pageMenu"): item boxes cloned from templates on pages of at most itemsPerPage
//     slots with a next-page box, the on-road/off-road header, the quit button; deeper levels
//     in a separate sub-menu box when the engine's sub-menu style asks for it;
//   TPageMenu3 ("pageMenu3"): a grid of icons for the first two levels, a vertical list from
//     the third level on, always one page.
// A tap on an entry with a sub-list descends a level inside the page; any other entry runs
// its command through the dispatcher, after which the menu closes when the engine says so.
//
// The lists belong to the engine (levels points into them); item boxes keep a pointer to
// their entry in tagValue, so the engine keeps every entry it handed out while a menu lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TItemComanda;
class TVectorComandas;
class TVOZADEzarerElementBox;

class TPageMenu : public TVOZADEzarerElementPage {
 public:
  TPageMenu(TOndrelApp* app, int32_t startEntry);
  ~TPageMenu() override;
 protected:
  // A menu page on another page description (the grid menu).
  TPageMenu(TOndrelApp* app, int32_t startEntry, const char* description);

 public:

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Enter or Space runs the focused element's command; an arrow with nothing focused focuses
  // the first tile; other keys: the page's.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  // The first shown, enabled tile of the level shown, or null.
  TVOZADEzarerElement* FirstTile();
  // The main menu key on a menu: the menu's first level (the main menu of the mode in force),
  // from its first page, whatever level or entry the menu showed.
  void ShowMainMenu();

  // Shows a level (list) with the remembered entry's box focused when it can be.
  virtual void ShowLevel(TVectorComandas* list, TItemComanda* remembered);
  // In a rebuild, the focus goes back to the mode tab that had it: the tab the user pressed is
  // the mode in force now, which the keys pass over but which keeps the focus it took.
  void FocusKeptTab();
  // Fills a cloned item box: id, label, icon, entry and command, check marks by the
  // command's state.
  virtual void FillItemBox(const DString& label, const DString& icon, const DString& checkedIcon,
                           const char* commandName, TItemComanda* entry, TVOZADEzarerElementBox* box);

  // The parameter a tap on the entry's tile runs its command with: the entry's own, but for an
  // on/off tile whose command steps through more states (the 3D view) the one that turns it
  // off when its tick shows, else on.
  static DString EntryParameter(TOndrelApp* app, const TItemComanda* entry);
  // The root list of the mode in force: on-road, else routing profile 3, else off-road.
  TVectorComandas* RootList();
  // The number of pages for n visible entries (1 to 4).
  static int32_t PageCountFor(int32_t n, int32_t itemsPerPage);
  // The icon name of an entry and its checked form.
  static DString IconName(const TItemComanda* entry);
  // The label of an entry as the item box shows it (language ids, '>' as blank, trimmed).
  DString BoxLabel(const DString& text);
  // Names every level again in the language in force: a level is named by the entry that
  // leads to it (the first by the start entry, or "Main menu").
  void RetitleLevels();

  TOndrelApp* app;
  int32_t startEntry;
  VectorP<TVectorComandas> levels;   // not owning
  VectorS<DString> titles;
  VectorP<TItemComanda> path;        // not owning
  int32_t itemsPerPage = 6;
  int32_t pageCount = 1;
  int32_t pageIndex = -1;
  bool returnedFromCommand = false;
  // The last entry's command opened a page above the menu, which answers when it closes.
  bool pageOpened = false;
  // That page was a notice with one button: reading it leads back to the level.
  bool noticeOpened = false;
  TVectorComandas* shownList = nullptr;
  bool subMenuStyle = false;
  int32_t creations = 0;  // Create calls (a reload builds the page again)

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* boxCaption = nullptr;
  TVOZADEzarerElementBox* boxHeader = nullptr;
  TVOZADEzarerElement* boxHeaderBackgroundOn = nullptr;
  TVOZADEzarerElement* boxHeaderBackgroundOff = nullptr;
  TVOZADEzarerElement* boxHeaderBackground = nullptr;
  TVOZADEzarerElement* btnOnRoad = nullptr;
  TVOZADEzarerElement* btnOffRoad = nullptr;
  TVOZADEzarerElement* btnQuit = nullptr;
  TVOZADEzarerElementBox* boxMenuItems = nullptr;
  TVOZADEzarerElementBox* boxMenuItemTemplate = nullptr;
  TVOZADEzarerElementBox* boxMenuItemMainTemplate = nullptr;
  TVOZADEzarerElementBox* boxSubMenuItems = nullptr;
  TVOZADEzarerElementBox* boxSubMenuItemTemplate = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnMap = nullptr;
  TVOZADEzarerElementBox* boxButtons = nullptr;
  TVOZADEzarerElement* sliderMenu = nullptr;

 protected:
  // The command rules shared by the menu pages; false for a name they do not know.
  bool HandleMenuCommand(TVOZADEzarerCommand& command);
  // Runs the entry's command with the result event "menuItemClickedEnd".
  void RunEntry(TItemComanda* entry);
  // The last chosen entry is 3006 and a command ran: command 2462.
  void Rule3006();
  // The breadcrumb and the page numbers.
  void SetTitle();
  // The entry's command state applied to its box: shown and enabled; kind and on (on/off
  // entries shown inverted flip on). Without an entry: kind and on 0, the box untouched.
  void ApplyEntryState(TItemComanda* entry, TVOZADEzarerElementBox* box, int32_t& kind, int32_t& on);
  // Starts the levels afresh from root: the start entry's sub-list (titled by its name) when
  // it has one, else the root itself (the main menu's title); shows that level.
  void StartLevels(TVectorComandas* root);
  // Focus after a rebuild: the target, scrolled into view. Notes what the level then shows.
  void FocusAfterBuild(TVOZADEzarerElement* target);
  // What the level shown tells the user of its entries: each one's name, whether it is shown,
  // enabled and ticked, and the view the 3D tile shows. Equal texts draw the same tiles.
  std::string LevelState();
  // The data changed: the level is made again only when what it shows changed, and the focus
  // stays on the entry (or the button, or the next-page tile) the user had put it on.
  void RefreshLevel();
  // Whether the command state says the entry is shown.
  bool EntryShown(TItemComanda* entry);
  // The list indices at which the pages of a level start (one start per page, 1 to 4).
  std::vector<size_t> PageStarts(const std::vector<TItemComanda*>& entries);
  // The page of list that shows entry (0 when the list does not hold it).
  int32_t PageOfEntry(TVectorComandas* list, const TItemComanda* entry);
  bool OnRoad();
  bool loaded = false;
  std::string shownState;  // LevelState when the level was last made
};

class TPageMenu3 : public TPageMenu {
 public:
  TPageMenu3(TOndrelApp* app, int32_t startEntry);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void ShowLevel(TVectorComandas* list, TItemComanda* remembered) override;
  void FillItemBox(const DString& label, const DString& icon, const DString& checkedIcon, const char* commandName,
                   TItemComanda* entry, TVOZADEzarerElementBox* box) override;
  // "scrollUp" and "scrollDown" (the up and down buttons) move the container's list as the
  // Up and Down keys move its scroll bar; everything else as TPageMenu.
  void OnCommand(TVOZADEzarerCommand& command) override;

  TVOZADEzarerElementBox* boxContainer = nullptr;
  TVOZADEzarerElementBox* boxMenuItemTemplateLevel3 = nullptr;
  TVOZADEzarerElement* btnDown = nullptr;
  TVOZADEzarerElement* btnUp = nullptr;
};
