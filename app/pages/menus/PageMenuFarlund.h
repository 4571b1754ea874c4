// The edition menus:
//   TPageMenuFarlund ("pageMenuFarlund"): a bottom bar with one button per top-level entry
//     and a paged grid of the chosen entry's sub-list; its pictures have "Small" (bar) and
//     "OffRoad" (off-road mode) forms;
//   TPageMenuRaw ("pageMenuRaw"): one command list as the rows of a list box; a row whose
//     entry has a sub-list opens a further list page for it, any other runs its command.
// The lists belong to the engine; boxes, buttons and rows keep pointers to their entries.
#pragma once

#include <cstdint>

#include "pages/menus/PageMenu.h"

class TVOZADEzarerElementListBox;

class TPageMenuFarlund : public TPageMenu {
 public:
  TPageMenuFarlund(TOndrelApp* app, int32_t startEntry);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  void ShowLevel(TVectorComandas* list, TItemComanda* remembered) override;
  void FillItemBox(const DString& label, const DString& icon, const DString& checkedIcon, const char* commandName,
                   TItemComanda* entry, TVOZADEzarerElementBox* box) override;

  // The on-road menu list in on-road mode, else the off-road one.
  TVectorComandas* ModeList();

  TVOZADEzarerElement* btnMenuItemNextTemplate = nullptr;
  TVOZADEzarerElement* btnMenuItemBottomTemplate = nullptr;
  TVOZADEzarerElement* boxBack = nullptr;

 private:
  // The bar button's tap: the stacks start again from its entry.
  void BottomClicked(TVOZADEzarerElement* button);
  // The bitmap of the picture name with "OffRoad" first when off road (its name in name).
  TDibIG* ModeBitmap(DString& name);
};

class TPageMenuRaw : public TVOZADEzarerElementPage {
 public:
  // entry: the entry whose sub-list the page shows; null for the root list.
  TPageMenuRaw(TOndrelApp* app, TItemComanda* entry);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // The title and one row per entry of the list.
  void FillList();

  TOndrelApp* app;
  TItemComanda* entry;
  TVectorComandas* list = nullptr;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* boxCaption = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
};
