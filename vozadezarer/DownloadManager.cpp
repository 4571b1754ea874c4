/*
 * Keeps the slot for a download thread and a trace of finished downloads; the destructor tears
 * down through Shutdown.
 */
#include "DownloadManager.h"

#include "Download.h"

VOZADEzarerDownloadManager::VOZADEzarerDownloadManager(TVOZADEzarer* engine_) : engine(engine_) {}

VOZADEzarerDownloadManager::~VOZADEzarerDownloadManager() { Shutdown(); }

void VOZADEzarerDownloadManager::GetBitmapAsync(TVOZADEzarerElement*, const char*, const char*, bool) {}

void VOZADEzarerDownloadManager::GetBitmapAsyncEndInUIThread(int32_t uniqueId, bool ok, const DString& file,
                                                             const DString& mime, bool flag) {
  endCalls++;
  lastEndUniqueId = uniqueId;
  lastEndOk = ok;
  lastEndFile = file;
  lastEndMime = mime;
  lastEndFlag = flag;
}

void VOZADEzarerDownloadManager::Shutdown() {
  engine = nullptr;
  if (downloadThread) {
    // Cancel comes first because the delete waits for the thread to end; the null slot lets the
    // destructor's repeat call skip this block.
    downloadThread->Cancel();
    delete downloadThread;  // joins the thread
    downloadThread = nullptr;
  }
}
