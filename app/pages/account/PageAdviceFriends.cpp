/*
 * Shows a notice fetched over the network and closes with "ok" only after the user has ticked the
 * box. Create starts the download; NoticeDownloaded reads the file, deletes it and posts its text
 * as an event; OnCommand checks the text, keeps it and unlocks the box and the OK button. The job
 * record is shared between the page and the download thread, so it has to live until that thread
 * has stopped or the callback has posted.
 */
#include "pages/account/PageAdviceFriends.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Download.h"
#include "OndrelApp.h"
#include "Services.h"
#include "controls/ElementCheckBox.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr const char kRichMarker[] = "\\zarnrichtext;";

}  // namespace

// What the download thread needs: where to post and the file to read. Owned by the page; the
// callback does not touch it after posting.
struct TNoticeDownload {
  TVOZADEzarer* engine;
  int32_t pageId;
  std::string file;
};

namespace {

// Posts a record on failure as well, with an empty text and 0, so that the page can replace its
// waiting text with the failure text.
void NoticeDownloaded(void* user, TDownloadFileData& data, bool ok) {
  auto* job = static_cast<TNoticeDownload*>(user);
  std::string body;
  if (ok) {
    if (std::FILE* f = std::fopen(job->file.c_str(), "rb")) {
      char buffer[8192];
      size_t n = 0;
      // Reading stops once the body has passed kMaxNotice, by one buffer at most, and the check
      // after the loop refuses it. A file of exactly kMaxNotice bytes is accepted.
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 &&
             static_cast<int64_t>(body.size()) <= TPageAdviceFriends::kMaxNotice)
        body.append(buffer, n);
      std::fclose(f);
    } else {
      ok = false;
    }
    if (static_cast<int64_t>(body.size()) > TPageAdviceFriends::kMaxNotice) ok = false;
  }
  ::unlink(job->file.c_str());
  (void)data;
  // The page is addressed by number, as in "VOZADEzarerElement:17:adviceDownloaded" for the page
  // id 17, so no page pointer is used on the download thread.
  DString name("VOZADEzarerElement:");
  name << job->pageId << ":" << TPageAdviceFriends::kDownloaded;
  TVOZADEzarerCommand record(nullptr, name.c_str());
  record.argument = ok ? body.c_str() : "";
  record.secondValue = ok ? 1 : 0;
  job->engine->PostEvent(record);
}

}  // namespace

TPageAdviceFriends::TPageAdviceFriends(TOndrelApp* app_, const char* address)
    : TVOZADEzarerElementPage(app_->UI(), "pageAdviceFriends"), app(app_) {
  SetUrl(address);
}

TPageAdviceFriends::~TPageAdviceFriends() {
  // Stops and joins the download thread before the callback's record goes.
  downloads.reset();
  // Removes what a stopped download may have left behind. After a finished one the callback has
  // already deleted the file and this call simply fails.
  if (job) ::unlink(job->file.c_str());
}

bool TPageAdviceFriends::DownloadRunning() const { return downloads && downloads->Pendientes() > 0; }

void TPageAdviceFriends::SetUrl(const char* address) { url = address ? address : ""; }

bool TPageAdviceFriends::NoticeText(const DString& answer_, DString& notice) {
  const std::string s = answer_.c_str();
  static const std::string kStatus = "STATUS=OK";
  if (s.compare(0, kStatus.size(), kStatus) != 0) return false;
  // An answer of just "STATUS=OK" leaves from at the end of the text, which compare accepts; the
  // result is then true with an empty notice.
  size_t from = kStatus.size();
  if (s.compare(from, 2, "\r\n") == 0)
    from += 2;
  else if (s.compare(from, 1, "\n") == 0)
    from += 1;
  else if (from < s.size())
    return false;  // "STATUS=OKAY..." is another answer
  notice = s.substr(from).c_str();
  return true;
}

DString TPageAdviceFriends::PlainText(const DString& text_) {
  const std::string s = text_.c_str();
  // The size of the array counts its closing zero, hence the - 1.
  if (s.compare(0, sizeof kRichMarker - 1, kRichMarker) != 0) return text_;
  std::string out = kRichMarker;
  // The original marker is copied too, with its backslash doubled: "\zarnrichtext;Hi" becomes
  // "\zarnrichtext;\\zarnrichtext;Hi".
  for (char c : s) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return DString(out.c_str());
}

void TPageAdviceFriends::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageAdviceFriends");
  lblTitle = FindById("lblTitle", true);
  lblAdvice = FindById("lblAdvice", true);
  chkCheckBox = dynamic_cast<TVOZADEzarerElementCheckBox*>(FindById("chkCheckBox", true));
  btnOk = FindById("btnOk", true);
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !lblAdvice || !chkCheckBox || !btnOk || !btnCancel) return;  // reported
  if (loaded) {
    lblAdvice->label = PlainText(text);
    return;
  }
  lblAdvice->label = engine->Translate("{H835}");
  chkCheckBox->enabled = false;
  btnOk->enabled = false;
  // A rebuild during the download must not start a second one. After a failed download the flag is
  // false again, so a rebuild makes a new attempt.
  if (!downloading) StartDownload();
}

void TPageAdviceFriends::StartDownload() {
  const char* tmp = std::getenv("TMPDIR");
  std::string file = (tmp && tmp[0]) ? tmp : "/tmp";
  file += "/ondrel-notice-";
  file += Rand::RandomText(12).c_str();
  file += ".txt";
  // Frees the former record. This is reached only while downloading is false, when an earlier
  // callback has posted its result and reads its job no more.
  job.reset(new TNoticeDownload{engine, uniqueId, file});
  if (!downloads) downloads.reset(new TThreadFileDownload());
  downloads->opciones.maxBytes = kMaxNotice;
  downloading =
      downloads->DownLoadFile(TStringNomFitx(file.c_str()), url.c_str(), "friends", &NoticeDownloaded, job.get());
  if (!downloading) lblAdvice->label = engine->Translate("{H836}");
}

void TPageAdviceFriends::OnCommand(TVOZADEzarerCommand& command) {
  if (!lblAdvice || !chkCheckBox || !btnOk) {
    command.handled = false;
    return;
  }
  const DString& name = command.name;
  if (name == kDownloaded) {
    downloading = false;
    DString notice;
    // A completed transfer is not enough: the body must also begin with the expected status line,
    // so another page sent by the server counts as a failure.
    if (command.secondValue == 1 && NoticeText(command.argument, notice)) {
      text = notice;
      loaded = true;
      lblAdvice->label = PlainText(text);
      chkCheckBox->enabled = true;
      btnOk->enabled = true;
    } else {
      lblAdvice->label = engine->Translate("{H836}");
    }
    Relayout();
    Invalidate();
  } else if (name == "ok") {
    // Without the tick the user gets a message and the page stays open with no answer set.
    if (!chkCheckBox->checked) {
      app->ShowMessageBox(engine->Translate("{H837}").c_str(), "Un titulo", 0x1000, 0, nullptr);
      return;
    }
    answer = "ok";
    ClosePage(true);
  } else if (name == "cancel") {
    answer = "cancel";
    ClosePage(false);
  } else if (name == "load") {
    // nothing
  } else {
    command.handled = false;
  }
}
