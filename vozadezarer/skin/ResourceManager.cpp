/*
 * Turns a name into a skin text, an open compiled page or a bitmap by trying candidate paths in a
 * fixed order and taking the first that reads. A bitmap request passes handles, shared images,
 * strip frames, the manager's own cache and the list of failed names before any disk access, then
 * the store of decoded images. Pages share handles and stored images through the engine's own
 * manager, which EngineWide() returns. Stored images are copied in and copied out, so no bitmap
 * has two owners. A reload swaps pixels inside the cached object, so pointers already handed out
 * stay valid.
 */
#include "skin/ResourceManager.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DibIGformat.h"
#include "NomFitx.h"
#include "core/VOZADEzarer.h"

namespace {

constexpr int32_t kModeReadText = FICHUMB_READ | FICHUMB_TEXT;      // 9
constexpr int32_t kModeReadBinary = FICHUMB_READ | FICHUMB_BINARY;  // 17

// name with "Landscape" put before its extension: "a/b.xml" -> "a/bLandscape.xml".
TStringNomFitx LandscapeVariant(const TStringNomFitx& path) {
  TStringNomFitx out = path;
  out.Set_nom_fitx_sinext((path.nom_fitx_sinext() + "Landscape").c_str());
  return out;
}

// "B.E" (or "B" without an extension) followed by suffix before the extension.
DString FilePart(const DString& stem, const char* ext, const char* suffix) {
  DString out = stem;
  out << suffix;
  if (ext && *ext) out << "." << ext;
  return out;
}

// At least one digit must follow the prefix: "0x" alone or "0x1G" is treated as an ordinary file
// name. Only a lower-case x counts.
bool IsHandleName(const char* name) {
  if (name[0] != '0' || name[1] != 'x' || !name[2]) return false;
  for (const char* p = name + 2; *p; p++)
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

}  // namespace

TVOZADEzarerResource::TVOZADEzarerResource(const char* name_, TDibIG* object_, bool frame_)
    : name(name_), object(object_), frame(frame_) {}

TVOZADEzarerResource::~TVOZADEzarerResource() { delete object; }

TVOZADEzarerResourceManager::TVOZADEzarerResourceManager(TVOZADEzarer* engine_)
    : engine(engine_), resources(20, 20, true), missingNames(20, 20) {}

// The store holds raw pointers in a plain vector, so its bitmaps have to be deleted explicitly.
TVOZADEzarerResourceManager::~TVOZADEzarerResourceManager() { ClearStore(); }

// ---- the store of decoded page images ----

std::string TVOZADEzarerResourceManager::StoreKey(const char* name) const {
  // The key holds every setting that changes which file is read or how its pixels are themed. The
  // line feeds keep neighbouring parts apart: without them "ab" then "c" and "a" then "bc" would
  // give the same key. The engine must not be null here.
  const TVOZADEzarerConfiguration& config = engine->configuration;
  std::string key;
  for (const char* part : {engine->skinsPath.c_str(), config.skinName.c_str(), config.defaultSkinName.c_str(),
                           config.bitmapExtension.c_str(), config.themeName.c_str(), config.secondThemeName.c_str()}) {
    key += part;
    key += '\n';
  }
  key += config.landscape ? 'L' : 'P';
  key += engine->fixedScale ? 'F' : 'T';
  key += '\n';
  key += name;
  return key;
}

const TDibIG* TVOZADEzarerResourceManager::FindStored(const std::string& key) const {
  for (const StoredBitmap& entry : stored_)
    if (entry.key == key) return entry.bitmap;
  return nullptr;
}

void TVOZADEzarerResourceManager::Store(const std::string& key, const TDibIG& bitmap) {
  const int64_t bytes = bitmap.GetMemorySize();
  // The limit for one image is a quarter of 8 MiB, that is 2 MiB. A key that is already held keeps
  // its first copy, so keys stay unique.
  if (bytes > kStoreBytes / 4 || FindStored(key)) return;  // large images are not worth holding twice
  auto* copy = new TDibIGformat();
  if (!copy->CopyFrom(bitmap)) {
    delete copy;
    return;
  }
  stored_.push_back({key, copy});
  storedBytes_ += bytes;
  // Evicts from the front, oldest first. With 7 MiB held, a new 2 MiB image makes 9 MiB, and
  // entries go until at most 8 MiB remain.
  while (storedBytes_ > kStoreBytes && !stored_.empty()) {
    storedBytes_ -= stored_.front().bitmap->GetMemorySize();
    delete stored_.front().bitmap;
    stored_.erase(stored_.begin());
  }
}

void TVOZADEzarerResourceManager::Unstore(const std::string& key) {
  for (size_t i = 0; i < stored_.size(); i++) {
    // Store() refuses duplicate keys, so the first match is the only one and the search can stop
    // there.
    if (stored_[i].key != key) continue;
    storedBytes_ -= stored_[i].bitmap->GetMemorySize();
    delete stored_[i].bitmap;
    stored_.erase(stored_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void TVOZADEzarerResourceManager::ClearStore() {
  for (StoredBitmap& entry : stored_) delete entry.bitmap;
  stored_.clear();
  storedBytes_ = 0;
}

// A manager without an engine counts as engine-wide, so EngineWide() returns the manager itself
// and does not follow the null pointer.
bool TVOZADEzarerResourceManager::IsEngineWide() const { return !engine || this == &engine->resourceManager; }

TVOZADEzarerResourceManager& TVOZADEzarerResourceManager::EngineWide() {
  return IsEngineWide() ? *this : engine->resourceManager;
}

bool TVOZADEzarerResourceManager::ReadTextFile(DString& text, DString& fileName, DString* error) {
  text = "";
  if (!engine || fileName.IsEmpty()) return false;
  const TVOZADEzarerConfiguration& config = engine->configuration;
  const bool landscape = config.landscape;
  // The candidates are built from this name, not from fileName, which tryRead overwrites on
  // success. In landscape, "main.xml" is sought as mainLandscape.xml and then main.xml, first in
  // the skin, then in the default skin, then in base.
  const TStringNomFitx name(fileName);
  const bool absolute = name.Path_Absoluto();
  const bool backslash = fileName[0] == '\\';
  const DString stem = name.nom_fitx_sinext();
  const char* ext = name.extension();

  auto tryRead = [&](const TStringNomFitx& path) -> bool {
    TFicheroUMB file;
    DString why;
    if (!file.Abre(path, kModeReadText, &why)) {
      // This message is not cleared when a later candidate opens, so callers must judge by the
      // return value and not by error.
      if (error) *error = why;
      return false;
    }
    file.Lee_Todo_Str(text);
    fileName = path.nom_fitx_ext();
    return true;
  };

  // 1. The skin (its landscape variant while landscape), or the name itself.
  TStringNomFitx first = absolute ? name : engine->GetSkinFilePath(config.skinName.c_str(), name.c_str());
  if (landscape && !absolute) first = LandscapeVariant(first);
  // Comes after the landscape step so that it wins: a name starting with a backslash is tried
  // exactly as given.
  if (backslash) first = name;
  if (tryRead(first)) return true;
  // 2. While landscape, the portrait file at the same place. Only the name is stripped of
  // "Landscape", so that a skins folder or skin whose own name holds the word still works.
  if (landscape) {
    TStringNomFitx portrait;
    if (absolute) {
      portrait = name;
      portrait.Sustituye("Landscape", "");
    } else {
      DString relative = name;
      relative.Sustituye("Landscape", "");
      portrait = engine->GetSkinFilePath(config.skinName.c_str(), relative.c_str());
    }
    if (backslash) portrait = name;
    if (tryRead(portrait)) return true;
  }
  // 3. The default skin; 4. and 5. the base skin (file part only).
  if (config.skinName != config.defaultSkinName) {
    if (landscape && tryRead(engine->GetSkinFilePath(config.defaultSkinName.c_str(),
                                                     FilePart(stem, ext, "Landscape").c_str())))
      return true;
    if (tryRead(engine->GetSkinFilePath(config.defaultSkinName.c_str(), FilePart(stem, ext, "").c_str())))
      return true;
  }
  if (landscape && tryRead(engine->GetSkinFilePath("base", FilePart(stem, ext, "Landscape").c_str()))) return true;
  if (tryRead(engine->GetSkinFilePath("base", FilePart(stem, ext, "").c_str()))) return true;
  text = "";
  return false;
}

TFicheroUMB* TVOZADEzarerResourceManager::OpenCompiledPage(DString& pageName, DString* error) {
  if (!engine || pageName.IsEmpty()) return nullptr;
  const TVOZADEzarerConfiguration& config = engine->configuration;
  const DString page = pageName;
  const DString plain = page + ".cpage";
  const DString land = page + "Landscape.cpage";
  const char* skins[2] = {config.skinName.c_str(), config.defaultSkinName.c_str()};
  // One file object serves all the attempts. It passes to the caller on the first success and is
  // deleted here when none opens.
  TFicheroUMB* file = new TFicheroUMB();
  for (const char* skin : skins) {
    // Variant 0 is the landscape file and variant 1 the plain one. Starting at 1 in portrait skips
    // the landscape file altogether.
    for (int32_t variant = config.landscape ? 0 : 1; variant < 2; variant++) {
      const TStringNomFitx path = engine->GetSkinFilePath(skin, variant == 0 ? land.c_str() : plain.c_str());
      DString why;
      if (file->Abre(path, kModeReadBinary, &why)) {
        pageName = path.nom_fitx_ext();
        return file;
      }
      if (error) *error = why;
    }
  }
  delete file;
  return nullptr;
}

TDibIG* TVOZADEzarerResourceManager::FindHandle(const char* name) {
  // Nine or more digits do not fit a 32-bit handle. Without this check the cast could cut
  // "0x100000001" down to 1 and return another bitmap. The comparison is by number, so "0x1" and
  // "0x00000001" name the same bitmap.
  if (std::strlen(name + 2) > 8) return nullptr;
  const uint32_t handle = static_cast<uint32_t>(std::strtoul(name + 2, nullptr, 16));
  for (const auto& entry : handles_)
    if (entry.first == handle) return entry.second;
  return nullptr;
}

DString TVOZADEzarerResourceManager::RegisterMemoryBitmap(TDibIG* bitmap) {
  TVOZADEzarerResourceManager& owner = EngineWide();
  if (!bitmap) return DString();
  // Zero means "not registered yet"; it can serve as the mark because numbering starts at 1.
  uint32_t handle = 0;
  for (const auto& entry : owner.handles_)
    if (entry.second == bitmap) handle = entry.first;
  if (!handle) {
    handle = owner.nextHandle_++;
    owner.handles_.emplace_back(handle, bitmap);
  }
  char text[16];
  // Always eight digits: handle 26 becomes "0x0000001A", ten characters and the terminator, which
  // fits the buffer.
  std::snprintf(text, sizeof(text), "0x%08X", handle);
  return DString(text);
}

void TVOZADEzarerResourceManager::UnregisterMemoryBitmap(const TDibIG* bitmap) {
  auto& list = EngineWide().handles_;
  for (size_t i = 0; i < list.size(); i++) {
    // A bitmap has at most one entry, because registering it again reuses its handle. An unknown
    // bitmap is ignored.
    if (list[i].second == bitmap) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

TVOZADEzarerResource* TVOZADEzarerResourceManager::FindCached(const char* name) const {
  for (int32_t i = 0; i < resources.Count(); i++)
    if (resources.Get(i)->name == name) return resources.Get(i);
  return nullptr;
}

bool TVOZADEzarerResourceManager::IsMissing(const char* name) const {
  for (int32_t i = 0; i < missingNames.Count(); i++)
    if (*missingNames.Get(i) == name) return true;
  return false;
}

// The order of the steps matters: each early return keeps a name away from the later ones. The
// returned bitmap belongs to a manager or, for a handle, to whoever registered it.
TDibIG* TVOZADEzarerResourceManager::GetBitmap(const char* nameText, bool literalName, bool reload) {
  if (!nameText) return nullptr;
  // 1. Handles of bitmaps that live in memory.
  if (IsHandleName(nameText)) return EngineWide().FindHandle(nameText);
  const DString name(nameText);
  // 2. Shared images live in the engine-wide cache.
  if (!IsEngineWide() && name.strstr("common") >= 0) return engine->resourceManager.GetBitmap(nameText, false, false);
  // 3.
  if (name.IsEmpty() || !engine) return nullptr;
  // 4. Frames of a strip: STRIP[INDEX,WIDTH,HEIGHT].
  if (!literalName) {
    const int32_t bracket = name.strchr(0, '[');
    if (bracket >= 0) {
      const DString inner = name.SubString(bracket + 1, name.Strlen() - 1);
      int32_t numbers[3] = {0, 0, 0};
      int32_t count = 0;
      bool valid = true;
      // For "buttons.png[2,16,16]" inner is "2,16,16", and from takes the values 0, 2 and 5,
      // giving 2, 16 and 16 with count 3. The "<=" lets a trailing comma produce one more, empty
      // word, which makes the name invalid.
      for (int32_t from = 0; from <= inner.Strlen(); count++) {
        int32_t to = inner.strchr(from, ',');
        if (to < 0) to = inner.Strlen();
        const DString word = inner.SubString(from, to);
        if (word.IsEmpty() || count >= 3) valid = false;
        if (count < 3) numbers[count] = word.atoi();
        from = to + 1;
      }
      if (!valid || count != 3) return nullptr;
      // The strip's name is cut at the first bracket, so the GetBitmap() call made from there
      // cannot come back to this branch.
      return GetImageListFrame(name.SubString(0, bracket).c_str(), numbers[0], numbers[1], numbers[2], reload);
    }
  }
  // 5. and 6.
  TVOZADEzarerResource* cached = FindCached(nameText);
  // The cache is asked before the missing names. A bitmap whose reload failed is therefore still
  // returned to normal requests, while further reloads of it give null.
  if (!reload && cached) return cached->object;
  if (IsMissing(nameText)) return nullptr;

  // A page image that another page read with the same skin settings: a copy of its own.
  std::string storeKey;
  if (!IsEngineWide()) {
    storeKey = StoreKey(nameText);
    if (reload) {
      // Drops the old pixels first, so that no other page can take a copy of them after this
      // reload.
      EngineWide().Unstore(storeKey);
    } else if (const TDibIG* stored = EngineWide().FindStored(storeKey)) {
      // The page deletes its bitmaps when it goes, so it needs its own copy. Theme rules were
      // applied before storing and must not run again. If the copy fails, the file is read as
      // usual.
      auto* copy = new TDibIGformat();
      if (copy->CopyFrom(*stored)) {
        resources.Add(new TVOZADEzarerResource(nameText, copy, false));
        return copy;
      }
      delete copy;
    }
  }

  const TVOZADEzarerConfiguration& config = engine->configuration;
  const TStringNomFitx asked(name);
  const bool backslash = name[0] == '\\';
  // 7. The path in the skin.
  TStringNomFitx path = asked.Path_Absoluto() ? asked : engine->GetSkinFilePath(config.skinName.c_str(), nameText);
  path.Anyade_Ext_sinohay(config.bitmapExtension.c_str());
  // 8. A landscape variant in the skin, else in the default skin.
  if (config.landscape) {
    const DString part = FilePart(path.nom_fitx_sinext(), path.extension(), "Landscape");
    TStringNomFitx inSkin = engine->GetSkinFilePath(config.skinName.c_str(), part.c_str());
    if (backslash) inSkin = asked;
    const TStringNomFitx inDefault = engine->GetSkinFilePath(config.defaultSkinName.c_str(), part.c_str());
    // Only existence is tested here. When neither variant exists, path stays the one worked out in
    // step 7.
    if (TFitxUtils::Verifica_Existencia_Archivo(inSkin))
      path = inSkin;
    else if (TFitxUtils::Verifica_Existencia_Archivo(inDefault))
      path = inDefault;
  }
  // 9. and 10. Read it ("darkness" skins keep their images as svg, or compiled).
  TDibIGformat* bitmap = new TDibIGformat();
  DString why;
  bool ok;
  if (config.skinName.strstr("darkness") >= 0) {
    path.Cambia_Ext("svg");
    ok = bitmap->Lee(path, &why);
    if (!ok) {
      path.Cambia_Ext("cbmp");
      ok = bitmap->Lee(path, &why);
    }
  } else {
    ok = bitmap->Lee(path, &why);
  }
  // 11. The default skin.
  if (!ok && config.skinName != config.defaultSkinName && !asked.Path_Absoluto()) {
    TStringNomFitx fallback = engine->GetSkinFilePath(config.defaultSkinName.c_str(), nameText);
    fallback.Anyade_Ext_sinohay(config.bitmapExtension.c_str());
    ok = bitmap->Lee(fallback, &why);
    if (ok) path = fallback;
    TStringNomFitx png = engine->GetSkinFilePath(config.defaultSkinName.c_str(), nameText);
    png.Anyade_Ext_sinohay("png");
    // When both attempts come to the same path, a second read would only fail again.
    if (!ok && png != fallback) {
      ok = bitmap->Lee(png, &why);
      if (ok) path = png;
    }
  }
  // 14. Giving up.
  if (!ok) {
    delete bitmap;
    // An unsupported extension is not remembered as missing. The test compares the first 29
    // characters of the message, so it depends on the bitmap reader's exact wording.
    if (why.strncmp("Unknown bitmap file extension", 29) != 0) missingNames.Add(name);
    return nullptr;
  }
  // 12. Theme rules, under the name of the file actually read.
  if (!engine->fixedScale) {
    const DString stem = path.nom_fitx_sinext();
    // The second theme gets its turn only when the first one returns false.
    if (!config.theme.ApplyImageRules(stem.c_str(), bitmap))
      config.secondTheme.ApplyImageRules(stem.c_str(), bitmap);
  }
  // 13. A reload gives the new pixels to the bitmap that holders already point at.
  if (reload && cached) {
    // After the swap the temporary bitmap holds the old pixels, and deleting it frees them.
    cached->object->Swap(*bitmap);
    delete bitmap;
    return cached->object;
  }
  resources.Add(new TVOZADEzarerResource(nameText, bitmap, false));
  // The key is empty for the engine-wide manager, so only page images are stored. This has to
  // follow the theme rules, because copies are handed out as finished images.
  if (!storeKey.empty()) EngineWide().Store(storeKey, *bitmap);
  return bitmap;
}

TDibIG* TVOZADEzarerResourceManager::GetImageListFrame(const char* strip, int32_t index, int32_t w, int32_t h,
                                                        bool reload) {
  if (index < 0 || !strip) return nullptr;
  // The key, such as "buttons.png_2", leaves out w and h, so callers need to use one frame size
  // for a strip. A frame already cached is returned even when reload is set.
  DString key(strip);
  key << "_" << index;
  if (TVOZADEzarerResource* cached = FindCached(key.c_str())) return cached->object;
  TDibIG* source = GetBitmap(strip, false, reload);
  if (!source || w <= 0 || h <= 0) return nullptr;
  // The product is taken in 64 bits because a large index times the width can overflow 32. With w
  // 16 and a strip 48 wide, index 2 starts at 32 and is cut, while index 3 starts at 48 and gives
  // null.
  const int64_t left = static_cast<int64_t>(index) * w;
  if (left >= source->GetWidth()) return nullptr;
  TDibIG* frame = new TDibIG();
  // A negative height asks for top-down rows, so the frame gets the same row order and colour
  // depth as its strip.
  if (!frame->Create(w, source->IsTopDown() ? -h : h, source->GetBits())) {
    delete frame;
    return nullptr;
  }
  const int32_t x = static_cast<int32_t>(left);
  frame->StretchDIBits(TRectIG(0, 0, w, h), TRectIG(x, 0, x + w, h), *source);
  resources.Add(new TVOZADEzarerResource(key.c_str(), frame, true));
  return frame;
}

void TVOZADEzarerResourceManager::ReloadBitmaps() {
  ClearStore();  // a skin was loaded: page images are read again
  for (int32_t i = resources.Count() - 1; i >= 0; i--) {
    if (i >= resources.Count()) continue;
    const TVOZADEzarerResource* entry = resources.Get(i);
    // A name loaded with literalName may contain a bracket. Asked for again below without that
    // flag, it would be taken for a strip frame.
    if (entry->frame || entry->name.strchr(0, '[') >= 0) continue;
    const DString name = entry->name;
    GetBitmap(name.c_str(), false, true);
  }
}

void TVOZADEzarerResourceManager::Clear() {
  resources.Clear(true);
  ClearStore();
}

int32_t TVOZADEzarerResourceManager::GetMemorySize() const {
  int64_t total = 0;
  for (int32_t i = 0; i < resources.Count(); i++) {
    const TVOZADEzarerResource* entry = resources.Get(i);
    total += entry->name.memsize();
    if (entry->object) total += entry->object->GetMemorySize();
  }
  // The sum is kept in 64 bits and capped, so 3 GiB is reported as 2147483647 and not as a
  // negative number. Images in the store are not counted.
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}
