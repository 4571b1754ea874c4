// TPageFileOpen ("pageFileOpen"): picks a file to open or names a file to save. A list of the
// drives, folders and matching files of the current folder, a file-type combo built from the
// request's filter, the folder box and the file-name box (hidden when opening), with an
// overwrite question when saving.
//
// It serves the engine's file request (modal: the opener reads `request` back after the
// modal loop; modeless: one EndFileOpen, also "cancelled" when the page goes unanswered) and
// the property editor, which names a return command and reads `request` itself; only a page
// armed with AnswersEngine ever calls EndFileOpen.
//
// The current folder is kept without a trailing separator (the root is "/"); the one-character
// text "\" is the drives view, which lists the roots of TStringNomFitx::GetDrives ("/").
// Names beginning with "." are never listed; a typed name reaches them.
//
// Extensions: a name's extension starts at its last "." that is not its first character
// ("my.track.gpx" shows as "my.track"; ".profile" has none). In the save modes the selected
// type's extension is added to a typed name unless the name already carries it.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "NomFitx.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/EngineTypes.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementTextBox;

class TPageFileOpen : public TVOZADEzarerElementPage {
 public:
  // Copies the request (null: an empty request).
  TPageFileOpen(TOndrelApp* app, const TOpenFileNameZarn* request);
  // A modeless engine request still unanswered hears "cancelled" (0, "", 0).
  ~TPageFileOpen() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Backspace goes up, Enter runs the OK button's command (the folder box applies its own
  // Enter), Up and Down move the list's selection with wrap-around.
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;

  // Marks the page as the answer to the engine's modeless file request.
  void AnswersEngine();

  // The names of a type's patterns ("*.gpx", "*.*") for a combo index.
  std::vector<DString> PatternsOf(int32_t type) const;
  // The entry of a row ("", outside the rows).
  DString EntryName(int32_t row) const;

  // ---- members ----
  TOndrelApp* app;
  TOpenFileNameZarn request;  // the page's copy: archivo, indiceFiltro and aceptado are the answer
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* boxFile = nullptr;
  TVOZADEzarerElementTextBox* txtFolder = nullptr;
  TVOZADEzarerElementTextBox* txtFile = nullptr;
  TVOZADEzarerElementComboBox* cbbFileType = nullptr;
  TVOZADEzarerElementListBox* lstElements = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnOpenFolderParent = nullptr;
  DString currentFolder;          // "\": the drives view
  TStringNomFitx chosenPath;      // the path "ok2" settled on (kept for the overwrite answer)
  VectorS<DString> entryNames{10, 10};    // one per row: "..", the drive or the entry's full path
  VectorS<DString> allowedFolders{10, 10};  // the current type's folders, no trailing separator
  bool fileNameTyped = false;     // the user left the file-name box after typing
  bool folderEntered = false;
  bool folderListMode = false;    // the rows are the allowed folders themselves
  TEngineAnswer engineAnswer;

 private:
  void RefreshListing();
  void DrivesView();
  void FolderListing(bool withParentRow);
  void GoUp();
  void ActOnSelectedRow();
  void AcceptTypedName();
  void Accept();
  // Sets the allowed folders from a ";"-separated list (empty parts skipped).
  void SetAllowedFolders(const DString& folders);
  bool InsideAllowedFolder(const DString& folder) const;
  bool RowIsFile(int32_t row) const;
  void RunCommand(const char* name);
};

// Name helpers shared by the two choosers (exposed for their tests).
namespace file_choosers {
// The position of the extension's "." in the last component of path: its last "." that is not
// the component's first character; -1 when there is none.
int32_t ExtensionDot(const char* path);
// The name without its extension (see ExtensionDot).
DString WithoutExtension(const char* name);
// Whether path names an existing folder.
bool IsFolder(const char* path);
}  // namespace file_choosers
