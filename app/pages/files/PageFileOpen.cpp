/*
 * Lets the user walk folders and settle on one path, to open or to save, and leaves the answer in
 * the page's own copy of the request. Create binds the controls and picks the starting folder; the
 * "load" command then fills the list. Clicks, keys and buttons arrive as named commands in
 * OnCommand, which move currentFolder and rebuild the rows, or pass the typed name to
 * AcceptTypedName and on to Accept. The rows and entryNames share one index, so they are cleared
 * and filled together. A null lstElements means the page failed to build, and the handlers then do
 * nothing.
 */
#include "pages/files/PageFileOpen.h"

#include <vector>

#include "CommandArgs.h"
#include "FileWalk.h"
#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

// Compare a folder with this before treating it as a path: a lone backslash also counts as a
// separator, and WithoutTrailingSeparator returns it unchanged.
constexpr const char* kDrivesView = "\\";

bool IsSep(char c) { return c == '/' || c == '\\'; }

// A folder path without its trailing separators (the root stays "/").
DString WithoutTrailingSeparator(const DString& folder) {
  // The bound n > 1 keeps a lone separator, so the root does not become empty. "/music//" has 8
  // characters; n drops to 6 and the result is "/music".
  int32_t n = folder.Strlen();
  while (n > 1 && IsSep(folder[n - 1])) n--;
  return folder.SubString(0, n);
}

// typed resolved against folder: "..", "." and repeated separators are applied, an absolute
// text replaces the folder. The drives view resolves against the root.
TStringNomFitx Resolve(const DString& folder, const char* typed) {
  // The drives view and an empty folder are not places to start from, so both become the root
  // before typed is applied.
  TStringNomFitx path(folder == kDrivesView || folder.IsEmpty() ? DString("/") : folder);
  path.cd(typed ? typed : "", false);
  // Callers store the result in currentFolder, where an empty text would make Create take a reload
  // for the first run.
  if (path.IsEmpty()) path = "/";
  return path;
}

// The last component of a path; the root gives "/".
DString NameOf(const DString& path) {
  const TStringNomFitx p(WithoutTrailingSeparator(path));
  const DString name(p.nom_fitx_ext());
  return name.IsEmpty() ? p : name;
}

}  // namespace

namespace file_choosers {

// Two passes: the first finds where the last component starts, so a dot in a folder name does not
// count; the second keeps the last dot after that component's first character. For
// "/a.b/my.track.gpx" nameStart is 5 and the result 13. A path that ends in a separator has an
// empty last component and gives -1.
int32_t ExtensionDot(const char* path) {
  if (!path) return -1;
  int32_t nameStart = 0;
  for (int32_t i = 0; path[i]; i++)
    if (IsSep(path[i])) nameStart = i + 1;
  int32_t dot = -1;
  for (int32_t i = nameStart; path[i]; i++)
    if (path[i] == '.' && i > nameStart) dot = i;
  return dot;
}

// Also takes a whole path: only the end is cut and the folder part stays, which AcceptTypedName
// relies on for its overwrite test. Null gives an empty text.
DString WithoutExtension(const char* name) {
  const DString text(name ? name : "");
  const int32_t dot = ExtensionDot(text.c_str());
  return dot < 0 ? text : text.SubString(0, dot);
}

bool IsFolder(const char* path) {
  if (!path || !path[0]) return false;
  return TFitxUtils::Verifica_Existencia_Carpeta(TStringNomFitx(path), false);
}

}  // namespace file_choosers

using file_choosers::ExtensionDot;
using file_choosers::IsFolder;
using file_choosers::WithoutExtension;

// app_ must not be null, because its UI goes to the base class before the body runs.
TPageFileOpen::TPageFileOpen(TOndrelApp* app_, const TOpenFileNameZarn* request_)
    : TVOZADEzarerElementPage(app_->UI(), "pageFileOpen"), app(app_) {
  if (request_) request = *request_;
}

// Accept and "cancel" take the answer before they send it, so a cancellation goes out here only
// when neither has run.
TPageFileOpen::~TPageFileOpen() { engineAnswer.CancelIfOwed(); }

// Call this before the page can be accepted or cancelled, since both ask engineAnswer whether the
// engine is owed a reply.
void TPageFileOpen::AnswersEngine() { engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::FileOpen); }

void TPageFileOpen::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                           TVOZADEzarerXml*, TFicheroUMB*) {
  // Must be read before the block below sets currentFolder, which is not empty afterwards. When
  // Create runs again for the same page, the folder the user reached is therefore kept.
  const bool firstTime = currentFolder.IsEmpty();
  LoadFromFile(engine_, page_, parent_, "pageFileOpen");
  lblTitle = FindById("lblTitle", true);
  boxFile = FindById("boxFile", true);
  txtFolder = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtFolder", true));
  txtFile = dynamic_cast<TVOZADEzarerElementTextBox*>(FindById("txtFile", true));
  cbbFileType = dynamic_cast<TVOZADEzarerElementComboBox*>(FindById("cbbFileType", true));
  lstElements = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstElements", true));
  btnCancel = FindById("btnCancel", true);
  btnOk = FindById("btnOk", true);
  btnOpenFolderParent = FindById("btnOpenFolderParent", true);
  if (!lblTitle || !boxFile || !txtFolder || !txtFile || !cbbFileType || !lstElements || !btnCancel || !btnOk ||
      !btnOpenFolderParent) {
    // The other methods test this one pointer to learn whether the page was built, so it is
    // cleared even when a different control is the one not found.
    lstElements = nullptr;  // reported; the engine is ending
    return;
  }

  // The type combo: the names at the filter's even positions (an empty filter has none).
  const std::vector<DString> parts = request.filtro.IsEmpty() ? std::vector<DString>() : Split(request.filtro, '|');
  cbbFileType->listBox->items.Clear(true);
  for (size_t i = 0; i < parts.size(); i += 2)
    cbbFileType->listBox->items.Add(
        new TVOZADEzarerElementListBox::ListBoxItem(parts[i], nullptr, static_cast<intptr_t>(i / 2)));
  const int32_t types = cbbFileType->listBox->items.Count();
  // An index outside the combo falls back to the first type, or to -1 when the filter has no
  // types.
  if (request.indiceFiltro < 0 || request.indiceFiltro >= types) request.indiceFiltro = types > 0 ? 0 : -1;
  cbbFileType->SetSelectedIndex(request.indiceFiltro);

  if (firstTime) {
    // Only the file name of the proposal is kept; the starting folder comes from carpeta, so a
    // folder inside archivo has no effect.
    const TStringNomFitx proposed(request.archivo);
    request.archivo = proposed.nom_fitx_ext();
    DString folders = request.carpeta;
    if (Trimmed(folders).IsEmpty()) {
      // With no folder in the request the program's own folder is used, and the root if that
      // cannot be found.
      TStringNomFitx exe;
      folders = exe.Set_Path_Exe() ? exe.npath() : DString("/");
    }
    SetAllowedFolders(folders);
    // A list holding nothing but separators, such as ";", passes the blank test above yet yields
    // no allowed folder, hence the second fallback to the root.
    currentFolder = allowedFolders.Count() > 0 ? *allowedFolders.At(0) : DString("/");
    // The proposed name without its extension, when the type adds one back.
    DString ext;
    // The combo counts types from 0 and this call from 1, hence the + 1 here and in the other
    // calls.
    TFitxUtils::GetExtensionFromFilter(request.filtro, request.indiceFiltro + 1, ext);
    txtFile->value = ext.IsEmpty() ? request.archivo : WithoutExtension(request.archivo.c_str());
  }
  lblTitle->label = request.titulo;

  if (request.modo == 3 && !request.archivo.IsEmpty())
    SetFocusedElement(txtFile);
  else
    SetFocusedElement(lstElements);
  // The hidden box is still in use: ActOnSelectedRow writes the chosen name into txtFile and
  // AcceptTypedName reads it back from there.
  if (request.modo == 0) boxFile->visible = false;
  // In this mode the OK button accepts the typed name instead of acting on the selected row.
  if (request.modo == 3) {
    lstElements->raiseCommandOnMouseDown = true;
    btnOk->onCommand = "ok2";
  }
}

// ---- helpers ----

std::vector<DString> TPageFileOpen::PatternsOf(int32_t type) const {
  std::vector<DString> patterns;
  const std::vector<DString> parts = Split(request.filtro, '|');
  // Type 0 has its patterns in part 1, type 1 in part 3. A name at the end of the filter with no
  // part after it gives an empty result, which FolderListing takes as "show every file".
  const int32_t at = 2 * type + 1;
  if (type < 0 || at >= static_cast<int32_t>(parts.size())) return patterns;
  const std::vector<DString> list = Split(parts[static_cast<size_t>(at)], ';');
  for (const DString& item : list) {
    const DString pattern = Trimmed(item);
    if (!pattern.IsEmpty()) patterns.push_back(pattern);
  }
  return patterns;
}

DString TPageFileOpen::EntryName(int32_t row) const {
  if (row < 0 || row >= entryNames.Count()) return DString();
  return *entryNames.At(row);
}

void TPageFileOpen::SetAllowedFolders(const DString& folders) {
  allowedFolders.Clear(true);
  const std::vector<DString> list = Split(folders, ';');
  for (const DString& item : list) {
    const DString folder = Trimmed(item);
    if (!folder.IsEmpty()) allowedFolders.Add(WithoutTrailingSeparator(folder));
  }
}

// Resta_Path works on a fresh copy each time, so every allowed folder is tested against the whole
// path. With no allowed folders the answer is false.
bool TPageFileOpen::InsideAllowedFolder(const DString& folder) const {
  if (folder == kDrivesView) return false;
  for (int32_t i = 0; i < allowedFolders.Count(); i++) {
    TStringNomFitx copy(folder);
    if (copy.Resta_Path(allowedFolders.At(i)->c_str())) return true;
  }
  return false;
}

// Relies on the value the listing methods store in each row: 0 for a file, 1 for a folder, a drive
// or "..".
bool TPageFileOpen::RowIsFile(int32_t row) const {
  if (!lstElements || row < 0 || row >= lstElements->items.Count()) return false;
  if (folderListMode || currentFolder == kDrivesView) return false;
  const TVOZADEzarerElementListBox::ListBoxItem* item = lstElements->items.At(row);
  return item->userValue == 0 && EntryName(row) != "..";
}

void TPageFileOpen::RunCommand(const char* name) {
  TVOZADEzarerCommand command(this, name);
  OnCommand(command);
}

// ---- listing ----

void TPageFileOpen::RefreshListing() {
  if (!lstElements) return;
  if (currentFolder == kDrivesView) {
    DrivesView();
    btnOpenFolderParent->enabled = false;
  } else {
    FolderListing(true);
    btnOpenFolderParent->enabled = true;
  }
  if (lstElements->selectedIndex >= 0) lstElements->EnsureItemVisible(lstElements->selectedIndex);
  if (request.modo != 3) RunCommand("listBoxElementSelectedChanged");
  Relayout();
  Invalidate();
}

// Each drive adds one row and one name at the same index, because EntryName looks up by row
// number. The value 1 keeps RowIsFile from taking a drive for a file.
void TPageFileOpen::DrivesView() {
  lstElements->items.Clear(true);
  entryNames.Clear(true);
  VectorS<DString> drives(2, 2);
  TStringNomFitx::GetDrives(drives);
  TDibIG* image = resourceManager.GetBitmap("commonDrive");
  for (int32_t i = 0; i < drives.Count(); i++) {
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem(*drives.At(i), image, 1);
    row->level = 0;
    lstElements->items.Add(row);
    entryNames.Add(*drives.At(i));
  }
  lstElements->selectedIndex = lstElements->items.Count() > 0 ? 0 : -1;
  txtFolder->value = "";
}

void TPageFileOpen::FolderListing(bool withParentRow) {
  lstElements->items.Clear(true);
  entryNames.Clear(true);
  TDibIG* folderImage = resourceManager.GetBitmap("commonFolder");
  TDibIG* fileImage = resourceManager.GetBitmap("commonFile");
  // The stored entry is the bare text "..", not a path; ActOnSelectedRow recognises it and goes
  // up. The list of allowed folders has no such row, as there is no single folder above it.
  if (withParentRow && !folderListMode) {
    lstElements->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(DString(".."), folderImage, 1));
    entryNames.Add(DString(".."));
  }

  // The entries: full paths in path order, with whether each is a folder.
  VectorS<TStringNomFitx> entries(16, 256);
  // Runs parallel to entries: each path added below needs its flag pushed in the same step.
  std::vector<bool> folders;
  if (folderListMode) {
    for (int32_t i = 0; i < allowedFolders.Count(); i++) {
      entries.Add(TStringNomFitx(*allowedFolders.At(i)));
      folders.push_back(true);
    }
  } else {
    txtFolder->value = currentFolder;  // the path as the system names it
    const std::vector<DString> patterns = PatternsOf(cbbFileType->GetSelectedIndex());
    TStringNomFitx pattern;
    // The walk asks for everything and the type's patterns are applied by hand, since folders must
    // be listed whatever their names are.
    pattern.Set_Path_y_Fitx(currentFolder, "*");
    TIteradorFitx it;
    // A folder that cannot be walked is not reported; the list then shows just the ".." row, plus
    // whatever the callback adds.
    if (it.Inicia(pattern)) {
      while (it.Siguiente()) {
        const DString& name = it.Nombre();
        if (name.IsEmpty() || name[0] == '.') continue;  // hidden names are not listed
        // Folders always; files that match a pattern, every file for a type without any.
        bool take = it.EsCarpeta() || patterns.empty();
        // Stops at the first match and is skipped when the entry is already taken. With
        // "*.gpx;*.trk", "a.trk" fails the first pattern and passes the second.
        for (size_t p = 0; !take && p < patterns.size(); p++)
          take = Coincide_Patron_Fitx(name.c_str(), patterns[p].c_str());
        if (!take) continue;
        TStringNomFitx path;
        path.Set_Path_y_Fitx(currentFolder, name);
        entries.Add(path);
        folders.push_back(it.EsCarpeta());
      }
    }
  }
  // The callback receives the list itself and can add, remove or reorder paths, so the flags
  // gathered above may no longer match by index. Each path is then checked on disk instead.
  const bool changedByCallback = request.callbackListado != nullptr;
  if (request.callbackListado) request.callbackListado(request.userData, &entries);

  for (int32_t i = 0; i < entries.Count(); i++) {
    const TStringNomFitx& path = *entries.At(i);
    const bool folder = changedByCallback ? IsFolder(path.c_str()) : folders[static_cast<size_t>(i)];
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem(NameOf(path), folder ? folderImage : fileImage,
                                                           folder ? 1 : 0);
    lstElements->items.Add(row);
    entryNames.Add(path);
  }
  lstElements->selectedIndex = lstElements->items.Count() > 0 ? 0 : -1;
}

// ---- navigation ----

void TPageFileOpen::GoUp() {
  if (currentFolder == kDrivesView) return;  // nothing above the drives view
  // Kept so that a restricted page can step back when the folder above turns out to lie outside
  // the allowed ones.
  const DString remembered = currentFolder;
  // From "/maps/alps" repeated calls give "/maps", then "/", then the drives view.
  const DString folder = WithoutTrailingSeparator(currentFolder);
  if (folder == "/" || folder == "\\")
    currentFolder = kDrivesView;
  else
    currentFolder = Resolve(folder, "..");
  // With only "/maps" allowed, going up from it reaches "/", which is outside: currentFolder
  // returns to "/maps" and the rows become the allowed folders themselves. The drives view counts
  // as outside too, so a restricted page does not reach it from here.
  if (request.restringirCarpetas) {
    if (!InsideAllowedFolder(currentFolder)) {
      folderListMode = true;
      currentFolder = remembered;
    } else {
      folderListMode = false;
    }
  } else {
    folderListMode = false;
  }
  RefreshListing();
  folderEntered = true;
}

void TPageFileOpen::ActOnSelectedRow() {
  if (!lstElements) return;
  const int32_t row = lstElements->selectedIndex;
  if (row < 0 || row >= lstElements->items.Count() || row >= entryNames.Count()) return;
  // Held by value, because RefreshListing below clears entryNames.
  const DString candidate = EntryName(row);
  if (candidate == ".." && !folderListMode && currentFolder != kDrivesView) {
    RunCommand("openFolderParent");
    return;
  }
  // Acting on a row ends the list of allowed folders, so the RefreshListing below shows the
  // contents of the folder just entered.
  folderListMode = false;
  if (IsFolder(candidate.c_str())) {
    currentFolder = WithoutTrailingSeparator(candidate);
    // A name proposed in the request stays in the box while the user changes folder; without one,
    // the box is emptied.
    if (request.archivo.IsEmpty()) txtFile->value = "";
    RefreshListing();
    folderEntered = true;
    return;
  }
  // A file.
  const DString name(TStringNomFitx(candidate).nom_fitx_ext());
  txtFile->value = name;
  // Mode 0 accepts the file at once. Mode 3 just fills the box, without the extension that
  // AcceptTypedName puts back, so the user can still edit the name.
  if (request.modo == 0) {
    RunCommand("ok2");
  } else if (request.modo == 3) {
    DString ext;
    TFitxUtils::GetExtensionFromFilter(request.filtro, cbbFileType->GetSelectedIndex() + 1, ext);
    if (!ext.IsEmpty()) txtFile->value = WithoutExtension(name.c_str());
  }
}

void TPageFileOpen::AcceptTypedName() {
  if (!lstElements) return;
  const DString typed = txtFile->value;
  // The typed text may be a bare name, a relative path or an absolute one. An empty text resolves
  // to the current folder, so the branch below lists it again and nothing is accepted.
  chosenPath = Resolve(currentFolder, typed.c_str());
  if (IsFolder(chosenPath.c_str())) {
    currentFolder = WithoutTrailingSeparator(chosenPath);
    folderListMode = false;
    txtFile->value = "";
    // Lets the list selection fill the file-name box again after the typed text has been used up
    // as a folder.
    fileNameTyped = false;
    RefreshListing();
    folderEntered = true;
    return;
  }
  if (request.modo == 0) {
    // When opening, a file that does not exist leaves the page open with the typed text in place,
    // so it can be corrected.
    if (!TFitxUtils::Verifica_Existencia_Archivo(chosenPath)) {
      const DString message =
          FormatTranslated(app->UI()->Translate("{E50}").c_str(), {TExtraArg(chosenPath.nom_fitx_ext())});
      app->ShowMessageBox(message.c_str(), lblTitle->label.c_str(), 0x1000, 0, nullptr);
      return;
    }
    Accept();
    return;
  }
  // The save modes: a name that none of the type's patterns match gets the type's extension.
  const int32_t type = cbbFileType->GetSelectedIndex();
  DString ext;
  TFitxUtils::GetExtensionFromFilter(request.filtro, type + 1, ext);
  // For a type with extension "gpx" and pattern "*.gpx", "trip" becomes "trip.gpx" and "trip.gpx"
  // stays, while "trip.kml" becomes "trip.kml.gpx" because no pattern matches it.
  if (!ext.IsEmpty()) {
    const std::vector<DString> patterns = PatternsOf(type);
    bool matches = false;
    for (size_t p = 0; !matches && p < patterns.size(); p++)
      matches = Coincide_Patron_Fitx(chosenPath.nom_fitx_ext(), patterns[p].c_str());
    if (!matches) {
      DString withExt(chosenPath);
      withExt << "." << ext;
      chosenPath = withExt;
    }
  }
  if (request.modo == 3) {
    const TStringNomFitx stem(WithoutExtension(chosenPath.c_str()));
    if (TFitxUtils::Existe_Archivo_Disco(chosenPath) || TFitxUtils::Verifica_Existencia_Archivo_Sin_Extension(stem)) {
      const int32_t dot = ExtensionDot(chosenPath.c_str());
      // The text after the dot, without the dot itself; a name with no extension puts an empty
      // text into the question.
      const DString extension(dot < 0 ? "" : chosenPath.c_str() + dot + 1);
      const DString question = FormatTranslated(app->UI()->Translate("{E14}").c_str(),
                                                {TExtraArg(stem.nom_fitx_ext()), TExtraArg(extension)});
      // Nothing is accepted yet. The answer comes back later as "ok2Overwrite", and Accept then
      // uses chosenPath, so that member must not change while the question is open.
      app->ShowMessageBox(question.c_str(), app->UI()->errorBoxTitle.c_str(), 0x1004, 0, nullptr, "ok2Overwrite");
      return;
    }
  }
  Accept();
}

// The request is filled in completely before the engine is told and the page closes, because both
// kinds of opener take the result from it. archivo now holds the full path rather than just the
// name.
void TPageFileOpen::Accept() {
  request.archivo = chosenPath;
  const int32_t type = cbbFileType ? cbbFileType->GetSelectedIndex() : 0;
  // A combo with no selection reports -1, which is passed on as type 0.
  request.indiceFiltro = type < 0 ? 0 : type;
  request.aceptado = 1;
  // Take lets the answer out only for a page armed through AnswersEngine; other openers read
  // request.
  if (engineAnswer.Take()) app->Engine().EndFileOpen(true, request.archivo.c_str(), request.indiceFiltro);
  ClosePage(true);
}

// ---- input ----

void TPageFileOpen::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  if (!lstElements) {
    TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
    return;
  }
  if (key == VK_BACK) {
    RunCommand("openFolderParent");
    handled = handled2 = true;
    return;
  }
  if (key == VK_RETURN) {
    // The folder box applies its own Enter; in the file-name box Enter accepts the name.
    if (focusedElement == txtFolder) return;
    RunCommand(focusedElement == txtFile ? "ok2" : btnOk->onCommand.c_str());
    handled = handled2 = true;
    return;
  }
  if (key == VK_UP || key == VK_DOWN) {
    const int32_t count = lstElements->items.Count();
    if (count > 0) {
      // With 3 rows, Down from row 2 gives 3 and wraps to 0, and Up from row 0 gives -1 and wraps
      // to 2. With nothing selected (-1), Down picks the first row and Up the last.
      int32_t row = lstElements->selectedIndex + (key == VK_DOWN ? 1 : -1);
      if (row >= count) row = 0;
      if (row < 0) row = count - 1;
      lstElements->selectedIndex = row;
      lstElements->EnsureItemVisible(row);
      // The selection was set directly on the list, so the command is run by hand to make the
      // file-name box follow it.
      RunCommand("listBoxElementSelectedChanged");
      lstElements->Invalidate();
    }
    handled = handled2 = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}

void TPageFileOpen::OnCommand(TVOZADEzarerCommand& command) {
  if (!lstElements) {
    command.handled = false;
    return;
  }
  if (closed) return;  // answered: later commands change nothing
  const DString& name = command.name;
  if (name == "load") {
    RefreshListing();
  } else if (name == "fileTypeChanged") {
    const int32_t type = cbbFileType->GetSelectedIndex();
    cbbFileType->SetSelectedIndex(type);
    request.indiceFiltro = type;  // kept across a reload of the page
    // The type's own folders; a type without any keeps the request's folders.
    const std::vector<DString> perType = Split(request.carpetasPorTipo, '|');
    // With "/a|/b;/c", type 1 gets the part "/b;/c", which SetAllowedFolders splits in two. Type 2
    // has no part and falls back to carpeta.
    const bool hasPart = type >= 0 && type < static_cast<int32_t>(perType.size());
    const DString part = hasPart ? Trimmed(perType[static_cast<size_t>(type)]) : DString();
    SetAllowedFolders(part.IsEmpty() ? request.carpeta : part);
    // The user stays in the current folder if the new type allows it. From the drives view the
    // page moves to the first allowed folder, as that view is never inside one.
    if (allowedFolders.Count() > 0 && !InsideAllowedFolder(currentFolder)) {
      currentFolder = *allowedFolders.At(0);
      folderListMode = false;
    }
    RefreshListing();
  } else if (name == "openFolderParent") {
    GoUp();
  } else if (name == "listBoxElementSelectedChanged") {
    const int32_t row = lstElements->selectedIndex;
    // Once the user has typed a name and left the box, moving through the list no longer replaces
    // it.
    if (!fileNameTyped && RowIsFile(row)) {
      const DString file(TStringNomFitx(EntryName(row)).nom_fitx_ext());
      DString ext;
      TFitxUtils::GetExtensionFromFilter(request.filtro, cbbFileType->GetSelectedIndex() + 1, ext);
      txtFile->value = request.modo == 3 && !ext.IsEmpty() ? WithoutExtension(file.c_str()) : file;
      txtFile->Invalidate();
    }
  } else if (name == "refreshbuttons" || name == "fileNameChanged") {
    Invalidate();
  } else if (name == "folderNameChanged") {
    // Expanded before it is resolved, so that a path which becomes absolute replaces the current
    // folder instead of being added to it.
    TStringNomFitx typed(txtFolder->value);
    typed.ExpandePathUser(true);
    const TStringNomFitx folder = Resolve(currentFolder, typed.c_str());
    if (IsFolder(folder.c_str())) {
      currentFolder = WithoutTrailingSeparator(folder);
      folderListMode = false;
      SetFocusedElement(txtFile);
      RefreshListing();
    } else {
      // The list stays on the last folder that was found, and the box shows that folder
      // again; the message names what was typed, whole.
      const DString wanted = txtFolder->value;
      txtFolder->value = currentFolder;
      txtFolder->Invalidate();
      const DString message = FormatTranslated(app->UI()->Translate("{E51}").c_str(), {TExtraArg(wanted)});
      app->ShowMessageBox(message.c_str(), lblTitle->label.c_str(), 0x1000, 0, nullptr);
    }
  } else if (name == "fileNameChangedAndLeaved") {
    fileNameTyped = true;
  } else if (name == "ok") {
    ActOnSelectedRow();
  } else if (name == "ok2") {
    AcceptTypedName();
  } else if (name == "ok2Overwrite") {
    // Only a message box that answered 6 leads to Accept; after any other answer the page stays
    // open and another name can be typed.
    const auto* box = dynamic_cast<const TPageMessageBox*>(command.sender);
    if (box && box->answer == 6 && !closed) Accept();
  } else if (name == "cancel") {
    // archivo is not cleared here, so an opener must look at aceptado before it uses the name.
    request.aceptado = 0;
    if (engineAnswer.Take()) app->Engine().EndFileOpen(false, "", 0);
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
