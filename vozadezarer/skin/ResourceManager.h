// TVOZADEzarerResourceManager: finds the files of the current skin and keeps the bitmaps it
// read in a cache of named resources.
//
// Every lookup falls back from the current skin to the default skin and then (texts only) to
// the base skin, and prefers a variant whose name ends in "Landscape" while the screen is
// landscape. The engine owns one engine-wide manager; every page owns one more. A page's
// manager hands every bitmap name containing "common" to the engine-wide manager, so shared
// images are read once while page images die with their page.
//
// Page images that one page read are kept decoded by the engine-wide manager (a bounded
// store, emptied when a skin loads): a later page of the same skin, orientation and themes
// takes a copy of its own instead of reading and decoding the file again.
//
// Paths are composed as SKINS/SKIN/NAME, with SKINS the engine's skins folder, SKIN the
// configuration's skinName (an archive "x.cskin" stands as a folder) and DEFAULT its
// defaultSkinName. The file layer resolves them without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DString.h"
#include "DibIG.h"
#include "FicheroUMB.h"
#include "Vectors.h"

class TVOZADEzarer;

// One cache entry; owns its bitmap.
class TVOZADEzarerResource {
 public:
  TVOZADEzarerResource(const char* name_, TDibIG* object_, bool frame_);
  ~TVOZADEzarerResource();
  TVOZADEzarerResource(const TVOZADEzarerResource&) = delete;
  TVOZADEzarerResource& operator=(const TVOZADEzarerResource&) = delete;

  DString name;      // the key: the name asked for, or STRIP_INDEX for a frame of a strip
  TDibIG* object;    // owned
  bool frame;        // a frame cut from a strip (kept as it is when the skin changes)
};

class TVOZADEzarerResourceManager {
 public:
  // engine: the UI engine (non-owning; gives the skins folder, the configuration, the
  // engine-wide manager and the fixed-scale flag).
  explicit TVOZADEzarerResourceManager(TVOZADEzarer* engine_);
  // Deletes every cached bitmap.
  ~TVOZADEzarerResourceManager();
  TVOZADEzarerResourceManager(const TVOZADEzarerResourceManager&) = delete;
  TVOZADEzarerResourceManager& operator=(const TVOZADEzarerResourceManager&) = delete;

  // Reads a skin text file whole (as UTF-8; a file without a byte-order mark is taken as
  // Windows-1252). Candidates: the skin (its landscape variant first while landscape), then
  // the default skin, then the base skin, each landscape first. An absolute name is read as
  // it is at the first step. On success fileName becomes the name and extension of the file
  // read and true is returned; otherwise text is empty, fileName unchanged, error (when
  // given) holds the file layer's message of the last failed open, and false is returned.
  bool ReadTextFile(DString& text, DString& fileName, DString* error);

  // Opens the compiled page pageName (no extension) for binary reading: PAGELandscape.cpage
  // (while landscape) and PAGE.cpage of the skin, then of the default skin. The caller owns
  // the returned file object and deletes it; null when none opens. pageName becomes the name
  // and extension of the file opened.
  TFicheroUMB* OpenCompiledPage(DString& pageName, DString* error);

  // The bitmap called name, owned by the manager (never delete it); null when it cannot be
  // found or read. Names: "0x" + hex digits is a handle from RegisterMemoryBitmap; a name
  // containing "common" asked of a page's manager goes to the engine-wide one;
  // STRIP[INDEX,WIDTH,HEIGHT] is a frame of an image strip (unless literalName). With reload
  // the file is read again and the cached bitmap takes the new pixels in place (its address
  // stays). A name whose reading failed is remembered and yields null from then on.
  TDibIG* GetBitmap(const char* name, bool literalName = false, bool reload = false);

  // Frame index (width w, height h) of a horizontal image strip, cached under STRIP_INDEX;
  // null for a negative index, a missing strip or a frame beyond the strip's width.
  TDibIG* GetImageListFrame(const char* strip, int32_t index, int32_t w, int32_t h, bool reload);

  // Reads every cached bitmap again (last first) after a skin change; frames keep their old
  // pixels, and a bitmap that no longer reads keeps its old one.
  void ReloadBitmaps();

  // Deletes every cached resource (the list of missing names stays).
  void Clear();

  // Bytes held: every entry's name plus its bitmap's own memory size.
  int32_t GetMemorySize() const;

  // Handles of bitmaps that exist only in memory: RegisterMemoryBitmap gives a name "0x"
  // followed by hex digits under which GetBitmap of any manager of the engine returns that
  // bitmap as it is (no file, no cache, no theme). The bitmap stays the caller's; it must be
  // unregistered before it is deleted. Registering the same bitmap again gives its handle.
  DString RegisterMemoryBitmap(TDibIG* bitmap);
  void UnregisterMemoryBitmap(const TDibIG* bitmap);

  TVOZADEzarer* engine;                        // non-owning
  VectorP<TVOZADEzarerResource> resources;     // owning, in order of loading
  VectorS<DString> missingNames;               // names whose reading failed

 private:
  bool IsEngineWide() const;
  TVOZADEzarerResourceManager& EngineWide();
  TDibIG* FindHandle(const char* name);
  TVOZADEzarerResource* FindCached(const char* name) const;
  bool IsMissing(const char* name) const;

  // The store of decoded page images (engine-wide manager only): what a page's manager
  // read, under its name and the skin settings it was read with, oldest first.
  struct StoredBitmap {
    std::string key;
    TDibIG* bitmap;  // owned
  };
  std::string StoreKey(const char* name) const;
  const TDibIG* FindStored(const std::string& key) const;
  void Store(const std::string& key, const TDibIG& bitmap);
  void Unstore(const std::string& key);
  void ClearStore();

  std::vector<std::pair<uint32_t, TDibIG*>> handles_;  // engine-wide manager only
  uint32_t nextHandle_ = 1;
  std::vector<StoredBitmap> stored_;  // engine-wide manager only
  int64_t storedBytes_ = 0;

 public:
  // Bytes of pixels the store of decoded page images keeps at most.
  static constexpr int64_t kStoreBytes = 8 << 20;
};
