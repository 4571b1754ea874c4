// VOZADEzarerDownloadManager: images that pages fetch from the network (photos of places,
// account pictures), downloaded for an element on the engine library's download thread.
//
// GetBitmapAsync queues the download (into a temporary "tempuiedm" file of the engine's
// temporary folder unless the caller names the target). When it ends, the download thread
// posts a completion text to the engine's posted-event queue; the tick hands it back to
// GetBitmapAsyncEndInUIThread on the user-interface thread, which renames the file after its
// MIME type, loads the bitmap into the element and tells the element's page with the event
// "imageAsyncEnd" (the element as the record's object).
//
// Completion text: "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread(" uniqueId ","
// ok "," file "," mime "," flag ")". The file and MIME fields are escaped (EscapeField): a
// path may hold ',' or ')' and must reach the user-interface end unchanged.
//
// Threads: OnDownloadEnd runs on the download thread and touches only the download record
// and the engine's posted-event queue (locked). Everything else is user-interface thread.
// Ownership: the manager owns its download thread (created on the first download).
#pragma once

#include <cstdint>

#include "DString.h"

class TVOZADEzarer;
class TVOZADEzarerElement;
class TThreadFileDownload;
struct TDownloadFileData;

class VOZADEzarerDownloadManager {
 public:
  // engine: the owning engine (non-owning link). No thread yet.
  explicit VOZADEzarerDownloadManager(TVOZADEzarer* engine_);
  // Shutdown.
  ~VOZADEzarerDownloadManager();
  VOZADEzarerDownloadManager(const VOZADEzarerDownloadManager&) = delete;
  VOZADEzarerDownloadManager& operator=(const VOZADEzarerDownloadManager&) = delete;

  // Queues the download of url for element into fileName (empty or null: the temporary name
  // TempFileName). flag travels with the download (the reload flag of the bitmap load).
  // Nothing without an engine or element.
  void GetBitmapAsync(TVOZADEzarerElement* element, const char* url, const char* fileName, bool flag);
  // The download thread's callback (user = the manager): fills an empty MIME type from the
  // source's extension and posts the completion text.
  static void OnDownloadEnd(void* user, TDownloadFileData& data, bool ok);
  // The user-interface end, called by the posted-event dispatcher with the unescaped fields:
  // nothing when no page of the stack holds element uniqueId or when ok is false; otherwise
  // the file is renamed after mime, becomes the element's image and its page gets
  // "imageAsyncEnd", then is laid out again and repainted.
  void GetBitmapAsyncEndInUIThread(int32_t uniqueId, bool ok, const DString& file, const DString& mime, bool flag);
  // Cancels and joins the download work, deletes the thread, removes every "tempuiedm" file
  // of the engine's temporary folder and clears the engine link. Safe to call twice; the
  // engine calls it before its posted-event queue goes away.
  void Shutdown();

  // The temporary target for element uniqueId: the engine's temporary folder, "tempuiedm",
  // the uniqueId in decimal and eight random characters.
  DString TempFileName(int32_t uniqueId) const;
  // The completion text of a download (fields escaped).
  static DString CompletionText(const DString& tag, bool ok, const DString& file, const DString& mime);
  // A field of the completion text with '%', '(', ')' and ',' written as "%25", "%28", "%29"
  // and "%2C"; UnescapeField reverses it (other '%' sequences stay as they are).
  static DString EscapeField(const DString& text);
  static DString UnescapeField(const DString& text);

  TVOZADEzarer* engine;                           // non-owning; null after Shutdown
  TThreadFileDownload* downloadThread = nullptr;  // owned; created by the first download

  // The last user-interface end received (what the dispatcher handed over).
  int32_t endCalls = 0;
  int32_t lastEndUniqueId = 0;
  bool lastEndOk = false;
  DString lastEndFile;
  DString lastEndMime;
  bool lastEndFlag = false;
};

// The name the application uses.
using TVOZADEzarerDownloadManager = VOZADEzarerDownloadManager;
