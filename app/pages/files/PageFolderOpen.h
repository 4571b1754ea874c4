// TPageFolderOpen ("pageFolderOpen"): picks a folder in a tree that opens along the current
// folder's path: the subfolders of each level, the one on the path selected and listed one
// level deeper, down to the current folder's own subfolders. With root folders the tree
// starts at each root instead of the file system's root, and going up stops at the root.
// The property editor opens it with the return command "showFolderOpenEnd" and reads
// currentFolder after "ok" (result byte 1).
//
// currentFolder is empty for the drives view (one row per root of TStringNomFitx::GetDrives,
// here "/"); otherwise it ends with "/". Names beginning with "." are not listed.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementListBox;

class TPageFolderOpen : public TVOZADEzarerElementPage {
 public:
  // startFolder: "%USER%" and "%MYDOCS%" forms are expanded; empty: the documents folder.
  // rootFolders: ";"-separated (empty: none), expanded the same way.
  TPageFolderOpen(TOndrelApp* app, const char* startFolder, const char* rootFolders);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // A dropped folder (the text, else the one dropped name) becomes current; a dropped file
  // makes its folder current; anything else is refused.
  bool OnDragDrop(int32_t x, int32_t y, const VectorS<TStringNomFitx>* files, const DString& text,
                  bool isDrop) override;

  // Lists the tree for the current folder; the next layout scrolls the selected folder and
  // as many of its deeper rows as fit into view.
  void ShowFolder();
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  TOndrelApp* app;
  DString currentFolder;
  DString startFolder;
  VectorS<TStringNomFitx> rootFolders{10, 10};  // each ends with "/"
  VectorS<TStringNomFitx> entries{10, 10};      // one per row: the row's folder
  TVOZADEzarerElement* lblFolder = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnOpenFolderParent = nullptr;

 private:
  // Lists the subfolders of base at indent; the one on the current folder's path (components
  // path[depth...]) is selected and listed one level deeper.
  void ListTree(const DString& base, const std::vector<DString>& path, int32_t depth, int32_t indent);
  void ScrollToSelection();
  bool scrollPending = false;  // ShowFolder listed rows that the next layout scrolls to
};
