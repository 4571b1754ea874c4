#include "pages/files/PageFolderOpen.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "FileWalk.h"
#include "NomFitx.h"
#include "OndrelApp.h"
#include "TextHelpers.h"
#include "elements/ElementListBox.h"
#include "pages/files/PageFileOpen.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The deepest path a tree lists; a deeper current folder is listed down to this level.
constexpr int32_t kMaxDepth = 256;

bool PageFolderOpenIsSep(char c) { return c == '/' || c == '\\'; }

bool SameIgnoringCase(const DString& a, const DString& b) {
  if (a.Strlen() != b.Strlen()) return false;
  for (int32_t i = 0; i < a.Strlen(); i++)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The non-empty components of a path ("." dropped, ".." applied by the caller's cd).
std::vector<DString> Components(const DString& path) {
  std::vector<DString> parts;
  const char* s = path.c_str();
  int32_t start = 0;
  for (int32_t i = 0;; i++) {
    if (!s[i] || PageFolderOpenIsSep(s[i])) {
      if (i > start && !(i - start == 1 && s[start] == '.')) parts.push_back(path.SubString(start, i));
      if (!s[i]) break;
      start = i + 1;
    }
  }
  return parts;
}

// A folder in its normal form: separators and ".." applied, ending with "/"; empty stays
// empty (the drives view).
DString Normal(const DString& folder) {
  if (folder.IsEmpty()) return folder;
  TStringNomFitx path(folder);
  path.cd("", false);
  if (path.IsEmpty()) return DString("/");
  path.Set_Final_Slash();
  return path;
}

DString NearestExistingFolder(const DString& path) {
  std::error_code error;
  std::filesystem::path folder(Path_Sistema(path).c_str());
  while (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    const std::filesystem::path parent = folder.parent_path();
    if (parent == folder) break;
    folder = parent;
  }
  return folder.empty() ? path : DString(folder.string().c_str());
}

}  // namespace

TPageFolderOpen::TPageFolderOpen(TOndrelApp* app_, const char* startFolder_, const char* rootFolders_)
    : TVOZADEzarerElementPage(app_->UI(), "pageFolderOpen"), app(app_) {
  TStringNomFitx start(startFolder_ ? startFolder_ : "");
  start.ExpandePathUser(true);
  if (start.IsEmpty()) {
    DString docs, display;
    if (TStringNomFitx::GetMyDocsPath(docs, display)) start = docs;
  }
  // A start folder that does not exist (a documents folder the home lacks) starts at the
  // nearest folder above it that does.
  if (!start.IsEmpty()) start = NearestExistingFolder(start);
  startFolder = start;
  currentFolder = Normal(start);
  const DString roots(rootFolders_ ? rootFolders_ : "");
  VectorS<DString> parts(10, 10);
  if (!roots.IsEmpty()) roots.Separa_En_Palabras(";", parts);
  for (int32_t i = 0; i < parts.Count(); i++) {
    TStringNomFitx root(*parts.At(i));
    root.ExpandePathUser(true);
    const DString normal = Normal(root);
    if (!normal.IsEmpty()) rootFolders.Add(TStringNomFitx(normal));
  }
}

void TPageFolderOpen::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                             TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageFolderOpen");
  lblFolder = FindById("lblFolder", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  btnOpenFolderParent = FindById("btnOpenFolderParent", true);
  if (!lblFolder || !lstItems || !btnOk || !btnCancel || !btnOpenFolderParent) {
    lstItems = nullptr;  // reported; the engine is ending
    return;
  }
  ShowFolder();
}

void TPageFolderOpen::ShowFolder() {
  if (!lstItems) return;
  lstItems->items.Clear(true);
  entries.Clear(true);
  lstItems->selectedIndex = -1;
  if (currentFolder.IsEmpty()) {
    lblFolder->label = "";
    VectorS<DString> drives(2, 2);
    TStringNomFitx::GetDrives(drives);
    TDibIG* image = resourceManager.GetBitmap("commonDrive");
    for (int32_t i = 0; i < drives.Count(); i++) {
      lstItems->items.Add(new TVOZADEzarerElementListBox::ListBoxItem(*drives.At(i), image, 0));
      entries.Add(TStringNomFitx(*drives.At(i)));
    }
    if (lstItems->items.Count() > 0) lstItems->selectedIndex = 0;
    btnOpenFolderParent->enabled = false;
  } else {
    currentFolder = Normal(currentFolder);
    lblFolder->label = currentFolder;  // the path as the system names it
    const std::vector<DString> path = Components(currentFolder);
    const DString top = currentFolder[0] == '/' || currentFolder[0] == '\\' ? DString("/") : DString();
    if (rootFolders.Count() == 0) {
      ListTree(top, path, 0, 0);
      btnOpenFolderParent->enabled = true;
    } else {
      bool atRoot = false;
      for (int32_t i = 0; i < rootFolders.Count(); i++) {
        const TStringNomFitx& root = *rootFolders.At(i);
        int32_t below = 0;
        const bool inside = TStringNomFitx(currentFolder).Es_Archivo_Hijo(root, below);
        if (inside && below == 0) atRoot = true;
        // Inside this root the tree follows the current path; otherwise it shows the root's
        // own subfolders.
        const std::vector<DString> rootPath = Components(root);
        ListTree(root, inside ? path : rootPath, static_cast<int32_t>(rootPath.size()), 0);
      }
      btnOpenFolderParent->enabled = !atRoot;
    }
  }
  // The list learns its height only when the page is laid out: the selection is scrolled
  // into view then (SetBounds).
  scrollPending = true;
  Relayout();
  Invalidate();
}

void TPageFolderOpen::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TVOZADEzarerElementPage::SetBounds(left_, top_, width_, height_);
  if (!scrollPending || !lstItems) return;
  scrollPending = false;
  ScrollToSelection();
}

void TPageFolderOpen::ListTree(const DString& base, const std::vector<DString>& path, int32_t depth, int32_t indent) {
  TStringNomFitx pattern(JoinPath(base, "*"));
  TIteradorFitx it;
  if (!it.Inicia(pattern)) return;  // an unreadable folder lists nothing
  TDibIG* image = resourceManager.GetBitmap("elements32_od[9,32,32]");
  if (!image) image = resourceManager.GetBitmap("commonFolder");
  const DString* wanted =
      depth < static_cast<int32_t>(path.size()) && depth < kMaxDepth ? &path[static_cast<size_t>(depth)] : nullptr;
  // The subfolder on the path: the one spelled exactly so, else the first that differs only
  // in case.
  int32_t onPath = -1, caseMatch = -1, n = 0;
  VectorS<DString> names(16, 64);
  while (it.Siguiente()) {
    if (!it.EsCarpeta()) continue;
    const DString& name = it.Nombre();
    if (name.IsEmpty() || name[0] == '.') continue;
    if (wanted && onPath < 0 && name == *wanted) onPath = n;
    if (wanted && caseMatch < 0 && SameIgnoringCase(name, *wanted)) caseMatch = n;
    names.Add(name);
    n++;
  }
  if (onPath < 0) onPath = caseMatch;
  for (int32_t i = 0; i < names.Count(); i++) {
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem(*names.At(i), image, 0);
    row->level = indent;
    lstItems->items.Add(row);
    const DString folder = JoinPath(base, *names.At(i));
    entries.Add(TStringNomFitx(Normal(folder)));
    if (i == onPath) {
      lstItems->selectedIndex = lstItems->items.Count() - 1;
      ListTree(folder, path, depth + 1, indent + 1);
    }
  }
}

void TPageFolderOpen::ScrollToSelection() {
  const int32_t selected = lstItems->selectedIndex;
  if (selected < 0 || selected >= lstItems->items.Count()) return;
  // The selected folder and as many of its deeper rows after it as the list can show.
  const int32_t step = std::max(1, lstItems->GetItemHeight());
  const int32_t fit = std::max(1, lstItems->height / step);
  const int32_t level = lstItems->items.At(selected)->level;
  int32_t last = selected;
  while (last + 1 < lstItems->items.Count() && last + 1 < selected + fit && lstItems->items.At(last + 1)->level > level)
    last++;
  lstItems->EnsureItemVisible(last);
  lstItems->EnsureItemVisible(selected);
}

bool TPageFolderOpen::OnDragDrop(int32_t, int32_t, const VectorS<TStringNomFitx>* files, const DString& text,
                                 bool isDrop) {
  DString name = text;
  if (name.IsEmpty() && files && files->Count() == 1) name = *files->At(0);
  if (name.IsEmpty()) return false;
  TStringNomFitx dropped(name);
  dropped.ExpandePathUser(true);
  if (!file_choosers::IsFolder(dropped.c_str())) {
    // A dropped file stands for its folder; a name that is neither is refused.
    if (!TFitxUtils::Existe_Archivo_Disco(dropped)) return false;
    dropped = TStringNomFitx(dropped.npath());
  }
  if (!isDrop) return true;
  currentFolder = Normal(dropped);
  ShowFolder();
  return true;
}

void TPageFolderOpen::OnCommand(TVOZADEzarerCommand& command) {
  if (!lstItems) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  if (name == "load") {
  } else if (name == "listBoxElementSelected") {
    const int32_t row = lstItems->selectedIndex;
    if (row >= 0 && row < entries.Count()) {
      currentFolder = *entries.At(row);
      ShowFolder();
    }
  } else if (name == "openFolderParent") {
    if (currentFolder.IsEmpty() || !btnOpenFolderParent->enabled) return;  // nothing above
    const DString folder = Normal(currentFolder);
    if (folder == "/") {
      currentFolder = "";
    } else {
      TStringNomFitx up(folder);
      up.cd("..", false);
      currentFolder = up.IsEmpty() ? DString("") : Normal(up);
    }
    ShowFolder();
  } else if (name == "ok") {
    ClosePage(true);
  } else if (name == "cancel") {
    ClosePage(false);
  } else {
    command.handled = false;
  }
}
