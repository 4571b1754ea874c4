/*
 * Turns the entries of the skins folder into list rows and loads the skin of the row the user
 * picks. Create calls ScanSkins, which first collects the entries with a fitting version and then
 * builds a row and a stored name for each. A selection in the list reaches OnCommand, which hands
 * the row index to SwitchTo. SwitchTo loads the skin, stores its name and marks the other pages
 * for reload, and this page follows when its own posted command comes back through OnCommand.
 */
#include "pages/device/PageMenuSkinManager.h"

#include <vector>

#include "FicheroUMB.h"
#include "FileWalk.h"
#include "NomFitx.h"
#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementListBox.h"
#include "skin/VOZADEzarerXml.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int32_t kModeReadText = FICHUMB_READ | FICHUMB_TEXT;

// What the listing needs of a skin's "skin.xml".
struct SkinInfo {
  DString title;
  DString description;
  int32_t version = 0;
  DString image;
  DString bitmapExtension;
};

// Reads "<entryPath>/skin.xml" (inside an archive as well); false when it cannot be opened.
bool ReadSkinInfo(const TStringNomFitx& entryPath, const DString& defaultExtension, SkinInfo& info) {
  TStringNomFitx path = entryPath;
  path << "/skin.xml";
  TFicheroUMB file;
  if (!file.Abre(path, kModeReadText)) return false;
  DString text;
  file.Lee_Todo_Str(text);
  // The copy takes in the terminating zero, because Parse gets a bare pointer and no length. The
  // buffer is declared before root and so outlives it.
  std::vector<char> buffer(text.c_str(), text.c_str() + text.Strlen() + 1);
  TVOZADEzarerXml root;
  root.Parse(buffer.data());
  info.title = root.GetAttributeString("title", "");
  info.description = root.GetAttributeString("description", "");
  info.version = root.GetAttributeInt("version", 0);
  info.image = root.GetAttributeString("image", "");
  // The default stands unless the skin has a bitmapExtension child, and a child without a value
  // attribute falls back to it too.
  info.bitmapExtension = defaultExtension;
  if (const TVOZADEzarerXml* extension = root.GetChild("bitmapExtension"))
    info.bitmapExtension = extension->GetAttributeString("value", defaultExtension.c_str());
  return true;
}

}  // namespace

TPageMenuSkinManager::TPageMenuSkinManager(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageMenuSkinManager"), app(app_), skinNames(10, 10) {}

void TPageMenuSkinManager::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                  TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageMenuSkinManager");
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  btnCancel = FindById("btnCancel", true);
  ScanSkins();
  // With no rows there is nothing to choose in the list, so the focus goes to the cancel button.
  if (skinNames.Count() == 0 && btnCancel) SetFocusedElement(btnCancel, true);
}

void TPageMenuSkinManager::ScanSkins() {
  // The names are emptied even when the list box is missing, so SwitchTo then rejects any index
  // instead of using names from an earlier scan.
  skinNames.Clear(true);
  if (!lstItems) return;
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  TVOZADEzarerConfiguration& config = engine->configuration;
  TStringNomFitx pattern = engine->skinsPath;
  pattern << "/*";
  struct Entry {
    DString name;
    TStringNomFitx path;
    bool archive;
    SkinInfo info;
  };
  std::vector<Entry> entries;
  TIteradorFitx walk;
  if (walk.Inicia(pattern)) {
    while (walk.Siguiente()) {
      const DString& name = walk.Nombre();
      const bool archive = !walk.EsCarpeta() && TStringNomFitx(name).es_extension("cskin");
      if (!walk.EsCarpeta() && !archive) continue;
      if (name == "." || name == ".." || name == ".svn") continue;
      Entry entry{name, walk.Path(), archive, SkinInfo()};
      // An entry whose skin.xml cannot be opened goes by its entry name and keeps version 0, so
      // the check below drops it unless the required version is 0 as well.
      if (!ReadSkinInfo(entry.path, config.bitmapExtension, entry.info)) entry.info.title = name;
      if (entry.info.version != config.requiredSkinVersion) continue;
      entries.push_back(entry);
    }
  }
  // Rows need a second pass: whether a title is shared is known only once the whole folder has
  // been read. With two entries titled "Blue", both rows get the longer text; a title found once
  // is shown as it is.
  for (const Entry& entry : entries) {
    const SkinInfo& info = entry.info;
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem();
    // A skin folder and its compiled archive carry the same title: a user reads which is which
    // in the row's own text.
    bool twin = false;
    for (const Entry& other : entries)
      if (&other != &entry && other.info.title == info.title) twin = true;
    if (twin) {
      row->text = engine->Translate(DString(entry.archive ? "{H2405}" : "{H2404}"));
      row->text.Sustituye("%s", info.title.c_str());
    } else {
      row->text = info.title;
    }
    row->description = info.description;
    row->hasDescription = true;
    if (!info.image.IsEmpty()) {
      // The image is looked up below the entry's own path, which for an archive means inside the
      // archive.
      TStringNomFitx imagePath = entry.path;
      imagePath << "/" << info.image;
      imagePath.Anyade_Ext_sinohay(info.bitmapExtension.c_str());
      row->image = resourceManager.GetBitmap(imagePath.c_str(), true);
    }
    const bool current = entry.name == config.skinName;
    row->checked = current;
    // The name and the row are added in the same step, and nothing may skip one of them in
    // between, or later rows would load the wrong skin.
    skinNames.Add(entry.name);
    lstItems->items.Add(row);
    if (current) {
      lstItems->selectedIndex = lstItems->items.Count() - 1;
      SetFocusedElement(lstItems, true);
    }
  }
  Relayout();
}

void TPageMenuSkinManager::SwitchTo(int32_t index) {
  // The list's selected index is -1 when no row is chosen, and such a call ends here without
  // effect.
  if (index < 0 || index >= skinNames.Count()) return;
  TVOZADEzarerConfiguration& config = engine->configuration;
  DString skin = *skinNames.At(index);
  // The theme names are held in local copies, so the pointers given to LoadSkin do not point into
  // the configuration of the engine that is loading.
  const DString first = config.themeName;
  const DString second = config.secondThemeName;
  DString error;
  // A failed load returns before the name is stored or a page is marked, so the setting keeps the
  // previous skin.
  if (!engine->LoadSkin(skin, first.c_str(), second.c_str(), "", error)) {
    app->UI()->ShowErrorMessage(error.c_str(), config.productName.c_str());
    return;
  }
  app->Engine().Config().nombreSkin.SetValor(*skinNames.At(index));
  // Every page of the stack is rebuilt in the new skin; this one once the input that chose
  // the skin is done.
  for (int32_t i = 0; i < engine->pages.Count(); i++)
    if (engine->pages.At(i) != this) engine->pages.At(i)->MarkForReload();
  engine->PostEvent(TVOZADEzarerCommand(this, "reloadInNewSkin"));
}

void TPageMenuSkinManager::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    if (lstItems && lstItems->selectedIndex >= 0) lstItems->EnsureItemVisible(lstItems->selectedIndex);
    Invalidate();
    return;
  }
  if (name == "listBoxElementSelected") {
    if (lstItems) SwitchTo(lstItems->selectedIndex);
    return;
  }
  if (name == "reloadInNewSkin") {
    MarkForReload();
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  command.result = false;
}
