// The friends notice: downloaded from a loopback web server on the download thread, shown on
// the user-interface thread, accepted with its check box.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "AppTestPages.h"
#include "common/LoopbackHttpServer.h"
#include "controls/ElementCheckBox.h"
#include "pages/account/PageAdviceFriends.h"
#include "pages/dialogs/PageMessageBox.h"

namespace {

using Respuesta = TLoopbackHttpServer::Respuesta;

// Returns a std::string copy, so the EXPECT_EQ checks below compare characters and not pointers.
std::string LoginNoticeTranslated(AppDriver& d, const char* key) { return d.UI()->Translate(key).c_str(); }

// The caller gets a pointer to a page it must not delete. It dangles once the page is dropped, so
// nothing may read it after that.
TPageAdviceFriends* OpenNotice(AppDriver& d, const std::string& url) {
  auto* page = new TPageAdviceFriends(d.App(), url.c_str());
  d.UI()->ShowPage(page);
  return page;
}

// Waits (real time) until the page's download has posted its record.
void WaitForDownload(TPageAdviceFriends* page) {
  // Gives up silently after 500 waits of 10 ms, about five seconds, so a stuck download shows as a
  // failure in the checks that follow. Returns at once when no download is running.
  for (int i = 0; i < 500 && page->DownloadRunning(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

TEST(AppFriendsNotice, AnswerTextAndPlainText) {
  const struct {
    const char* answer;
    bool ok;
    const char* notice;
  } rows[] = {{"STATUS=OK\r\nHello", true, "Hello"},     {"STATUS=OK\nHello", true, "Hello"},
              {"STATUS=OK\n\nTwo lines\nend", true, "\nTwo lines\nend"},
              {"STATUS=OK", true, ""},                   {"STATUS=OKAY\nHello", false, ""},
              {"ERR", false, ""},                        {"", false, ""},
              {"<html>STATUS=OK</html>", false, ""}};
  // The marker must open the answer and be followed by a line end or by nothing, so "STATUS=OKAY"
  // is refused. Only one line end is removed: "STATUS=OK\n\nTwo lines" keeps its second "\n".
  for (const auto& row : rows) {
    DString notice;
    EXPECT_EQ(TPageAdviceFriends::NoticeText(row.answer, notice), row.ok) << row.answer;
    // For a refused answer only the return value is checked, not what is left in the notice.
    if (row.ok) {
      EXPECT_STREQ(notice.c_str(), row.notice) << row.answer;
    }
  }
  EXPECT_STREQ(TPageAdviceFriends::PlainText("Hello \\b;").c_str(), "Hello \\b;");
  // Text that starts with the rich text mark gets each backslash doubled and the mark put in front
  // again, so its codes show as typed. Without the mark, as in the case above, the backslash stays
  // single.
  EXPECT_STREQ(TPageAdviceFriends::PlainText("\\zarnrichtext;\\b;x").c_str(), "\\zarnrichtext;\\\\zarnrichtext;\\\\b;x");
}

TEST(AppFriendsNotice, DownloadedNoticeShowsOnTheInterfaceThread) {
  TLoopbackHttpServer server([](const std::string& target) {
    Respuesta r;
    if (target == "/crlf") r.cuerpo = "STATUS=OK\r\nHello";
    else if (target == "/lf") r.cuerpo = "STATUS=OK\nHello";
    else r.cuerpo = "ERR";
    return r;
  });
  ASSERT_TRUE(server.Activo());
  // Declared after the server and so destroyed before it: the server outlives the driver and the
  // lambda's reference to it.
  AppDriver driver;
  driver.Run("", [&server](AppDriver& d) {
    const struct {
      const char* path;
      bool ok;
    } rows[] = {{"/crlf", true}, {"/lf", true}, {"/err", false}};
    for (const auto& row : rows) {
      TPageAdviceFriends* page = OpenNotice(d, server.Base() + row.path);
      EXPECT_EQ(std::string(page->lblAdvice->label.c_str()), LoginNoticeTranslated(d, "{H835}"));
      EXPECT_FALSE(page->btnOk->enabled);
      EXPECT_FALSE(page->chkCheckBox->enabled);
      WaitForDownload(page);
      // Done on the download thread, but the page changes only when the interface thread
      // delivers the posted record.
      EXPECT_EQ(std::string(page->lblAdvice->label.c_str()), LoginNoticeTranslated(d, "{H835}"));
      // Delivers the record by hand. The same label reads {H835} before this call and the notice
      // or {H836} after it.
      d.UI()->DispatchPostedEvents();
      EXPECT_EQ(std::string(page->lblAdvice->label.c_str()), row.ok ? "Hello" : LoginNoticeTranslated(d, "{H836}")) << row.path;
      EXPECT_EQ(page->btnOk->enabled, row.ok) << row.path;
      EXPECT_EQ(page->chkCheckBox->enabled, row.ok) << row.path;
      if (row.ok) {
        // A rebuilt page shows the kept text without downloading again.
        const size_t requests = server.Registro().size();
        page->Reload();
        EXPECT_STREQ(page->lblAdvice->label.c_str(), "Hello");
        // Returns at once if the reload started no download. If it did start one, the wait lets
        // the extra request reach the server before the count is compared.
        WaitForDownload(page);
        EXPECT_EQ(server.Registro().size(), requests);
        // OK needs the box ticked.
        d.Command("ok");
        EXPECT_FALSE(page->closed);
        auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::string(box->text.c_str()), LoginNoticeTranslated(d, "{H837}"));
        EXPECT_STREQ(box->title.c_str(), "Un titulo");
        // The message box covers the notice, so it has to go before "ok" is sent again.
        DropTop(d);
        page->chkCheckBox->checked = true;
        d.Command("ok");
        EXPECT_TRUE(page->closed);
        EXPECT_TRUE(page->result);
        EXPECT_STREQ(page->answer.c_str(), "ok");
      } else {
        d.Command("cancel");
        EXPECT_TRUE(page->closed);
        EXPECT_FALSE(page->result);
        EXPECT_STREQ(page->answer.c_str(), "cancel");
      }
      // The closed page's result and answer are read before this call, and the next row opens a
      // page of its own.
      d.UI()->CloseMarkedPages(false);
    }
  });
}

TEST(AppFriendsNotice, ClosingMidDownloadIsSafe) {
  TLoopbackHttpServer server([](const std::string&) {
    Respuesta r;
    r.cuerpo = "STATUS=OK\nHello";
    r.pausa = true;  // the body never ends
    r.pausaTras = 5;
    return r;
  });
  ASSERT_TRUE(server.Activo());
  AppDriver driver;
  driver.Run("", [&server](AppDriver& d) {
    TPageAdviceFriends* page = OpenNotice(d, server.Base() + "/slow");
    // Leaves the download thread time to get under way, so the page is dropped in the middle of a
    // transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(page->DownloadRunning());
    DropTop(d);  // deleted: the download stops with it
    // The later look leaves time for anything the stopped download might still deliver, and
    // expects one page to remain.
    d.After(200, [](AppDriver& dd) { EXPECT_EQ(dd.UI()->pages.Count(), 1); });
  });
}

TEST(AppFriendsNotice, TheFriendsCommandAsksAtTheWebServer) {
  TLoopbackHttpServer server([](const std::string&) {
    Respuesta r;
    r.cuerpo = "STATUS=OK\nHello";
    return r;
  });
  ASSERT_TRUE(server.Activo());
  // The setting ends in a slash, yet the address expected below has a single one before "shop".
  AppDriver driver(R"({"settings": {"web.server": ")" + server.Base() + R"(/"}})");
  driver.Run("", [&server](AppDriver& d) {
    // Set up before the command at the end of this body, so that the page is already open when it
    // runs.
    d.After(300, [&server](AppDriver& dd) {
      auto* page = dynamic_cast<TPageAdviceFriends*>(dd.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(std::string(page->url.c_str()), server.Base() + "/shop/friends.php?webview=0&lang=0");
      // The page fetches on a thread of its own: give a busy machine time to reach the server.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      // Stops at the first request or at the limit; on a timeout the list is still empty and the
      // next check fails.
      while (server.Registro().empty() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Comparing the whole list also proves that the page asked only once.
      EXPECT_EQ(server.Registro(), (std::vector<std::string>{"/shop/friends.php?webview=0&lang=0"}));
      dd.Command("cancel");
    });
    d.App()->ExecuteCommandNumber(3204, nullptr, -1, "1");
  });
}
