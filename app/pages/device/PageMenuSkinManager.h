// TPageMenuSkinManager ("pageMenuSkinManager"): lists the skins of the UI engine's skins
// folder (skin folders and compiled ".cskin" archives) whose "skin.xml" carries the required
// skin version, marks the one in use and switches the user interface to the one chosen.
//
// Row i of lstItems is the skin whose entry name (folder name, or archive name with its
// ".cskin") is skinNames[i]. After a successful switch every page of the stack is marked for
// reload: a skin change alone does not make a page need one, and the pages below (the map
// screen above all) would otherwise keep drawing the old skin. This page itself is rebuilt
// through a posted "reloadInNewSkin": the choice arrives while its list box still handles
// the release, and the repaint that follows would otherwise rebuild the page, deleting that
// list box under it.
#pragma once

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPageMenuSkinManager : public TVOZADEzarerElementPage {
 public:
  explicit TPageMenuSkinManager(TOndrelApp* app);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Fills lstItems anew from the skins folder.
  void ScanSkins();

  TOndrelApp* app;
  VectorS<DString> skinNames;  // entry name of each row

  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  // Loads the skin of row index; on success stores its name and reloads the pages.
  void SwitchTo(int32_t index);
};
