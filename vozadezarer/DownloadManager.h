// VOZADEzarerDownloadManager, PLACEHOLDER: the engine's asynchronous image downloads, as far
// as the engine core needs them now: the owner link, the download thread slot, the user-
// interface end that the posted-event dispatcher calls, and the shutdown that the engine's
// destructor runs before its posted-event queue goes away.
//
// PLACEHOLDER. GetBitmapAsync starts nothing yet (no thread is ever created), and
// GetBitmapAsyncEndInUIThread only records its call. The download thread, the temporary
// "tempuiedm" files, the renaming after the MIME type and the "imageAsyncEnd" event replace
// this when the download manager is built; the member names below are theirs already.
#pragma once

#include <cstdint>

#include "DString.h"

class TVOZADEzarer;
class TVOZADEzarerElement;
class TThreadFileDownload;

class VOZADEzarerDownloadManager {
 public:
  // engine: the owning engine (non-owning link). No thread yet.
  explicit VOZADEzarerDownloadManager(TVOZADEzarer* engine_);
  ~VOZADEzarerDownloadManager();
  VOZADEzarerDownloadManager(const VOZADEzarerDownloadManager&) = delete;
  VOZADEzarerDownloadManager& operator=(const VOZADEzarerDownloadManager&) = delete;

  // Would fetch url into fileName (empty: a temporary name) for element; does nothing yet.
  void GetBitmapAsync(TVOZADEzarerElement* element, const char* url, const char* fileName, bool flag);
  // The user-interface end of a download, called by the posted-event dispatcher with the
  // parts of the completion text. Records the call (lastEnd*) and does nothing else yet.
  void GetBitmapAsyncEndInUIThread(int32_t uniqueId, bool ok, const DString& file, const DString& mime, bool flag);
  // Cancels and joins any running download work and deletes the thread; the link to the
  // engine is cleared. Safe to call twice. The engine calls it before its queue is destroyed.
  void Shutdown();

  TVOZADEzarer* engine;                           // non-owning; null after Shutdown
  TThreadFileDownload* downloadThread = nullptr;  // owned; never created by the placeholder

  // Trace of the last user-interface end (placeholder only).
  int32_t endCalls = 0;
  int32_t lastEndUniqueId = 0;
  bool lastEndOk = false;
  DString lastEndFile;
  DString lastEndMime;
  bool lastEndFlag = false;
};

// The name the application uses.
using TVOZADEzarerDownloadManager = VOZADEzarerDownloadManager;
