// TPageAdviceFriends ("pageAdviceFriends"): the friends service's notice, downloaded from the
// web server, which the user accepts (check box and OK) before the friends service starts.
//
// The download runs on a download thread of the page's own; its callback touches no page: it
// reads the downloaded text and posts it to the page by the page's unique id, so the page
// changes on the user-interface thread. A page closed in the meantime stops its download (no
// callback runs afterwards) and a record already posted finds no page. The notice is
// downloaded once per page; a rebuilt page shows the text it kept.
#pragma once

#include <cstdint>
#include <memory>

#include "DString.h"
#include "elements/ElementPage.h"

class TOndrelApp;
class TVOZADEzarerElementCheckBox;
class TThreadFileDownload;
struct TNoticeDownload;

class TPageAdviceFriends : public TVOZADEzarerElementPage {
 public:
  // The command the download posts to the page (argument: the text; secondValue 1 on success).
  static constexpr const char* kDownloaded = "adviceDownloaded";
  // The largest notice accepted, in bytes.
  static constexpr int64_t kMaxNotice = 256 * 1024;

  TPageAdviceFriends(TOndrelApp* app, const char* address);
  // A download still running is stopped (its callback never runs afterwards).
  ~TPageAdviceFriends() override;

  void SetUrl(const char* address);
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // The notice in a downloaded answer: the text after "STATUS=OK" and its line break ("\r\n"
  // or "\n"); false for any other answer.
  static bool NoticeText(const DString& answer, DString& notice);
  // A text to show as it stands: a text that begins with the rich-text marker becomes a rich
  // text whose backslashes are literal, so the marker shows instead of acting.
  static DString PlainText(const DString& text);

  // Whether the download is queued or running (its record not posted yet).
  bool DownloadRunning() const;

  TOndrelApp* app;
  DString url;
  DString text;        // the notice, once loaded
  bool loaded = false;
  DString answer;      // "ok" or "cancel"
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblAdvice = nullptr;
  TVOZADEzarerElementCheckBox* chkCheckBox = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;

 private:
  void StartDownload();
  bool downloading = false;
  std::unique_ptr<TThreadFileDownload> downloads;  // the page's own download thread
  std::unique_ptr<TNoticeDownload> job;            // what the download's callback reads
};
