// Downloads on their own thread: from a loopback HTTP server that the test starts on
// 127.0.0.1, from file:// URLs and from local paths; order, failures and cancelling.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Download.h"
#include "common/LoopbackHttpServer.h"
#include "SysUtils.h"
#include "common/FolderNames.h"
#include "common/TempFolder.h"

namespace {

using Respuesta = TLoopbackHttpServer::Respuesta;

// The bytes run 1, 14, 27 and so on; byte 20 is 261 & 0xFF = 5. Because 13 is odd, each run of 256
// bytes holds every value once, zero included, so a copy that stops at a null byte or slips by one
// does not compare equal.
std::string DownloadBinario(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + 1) & 0xFF);
  return s;
}

// Runs for each request the loopback server gets. An unlisted path falls through to 404, which is
// what the failure test relies on for "/missing".
Respuesta Rutas(const std::string& destino) {
  Respuesta r;
  if (destino == "/foto.png") {
    r.contentType = "image/png";
    r.cuerpo = DownloadBinario(90000);
  } else if (destino == "/lento") {
    r.contentType = "image/jpeg";
    r.cuerpo = DownloadBinario(50000);
    // Only the first 1000 of the 50000 bytes go out before the server holds the reply, so this
    // download cannot finish by itself and has to be ended from the client side.
    r.pausa = true;
    r.pausaTras = 1000;
  } else {
    r.estado = 404;
    r.cuerpo = "not found";
  }
  return r;
}

// What the callbacks saw, filled on the download thread.
struct Registro {
  // One finished download. The texts are copies, so an entry stays readable whatever happens to
  // the download's own record after the callback returns.
  struct Fin {
    std::string source, tag, mime, file, error;
    bool ok;
    std::thread::id thread;
  };
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Fin> fines;

  // Static, so that it can be passed as a plain function with the Registro as its user pointer.
  // Entries are appended under the lock, which makes the order of fines the order in which
  // downloads ended.
  static void Callback(void* user, TDownloadFileData& d, bool ok) {
    auto* self = static_cast<Registro*>(user);
    std::lock_guard<std::mutex> g(self->mutex);
    self->fines.push_back({d.source.c_str(), d.tag.c_str(), d.mimeType.c_str(), d.localFile.c_str(),
                           d.error.c_str(), ok, std::this_thread::get_id()});
    self->cv.notify_all();
  }
  // Waits (bounded) until n downloads have ended.
  bool Espera(size_t n) {
    std::unique_lock<std::mutex> g(mutex);
    // The predicate is tested before the first wait, so callbacks that came earlier are counted.
    // Tests read fines without the lock once this returns true, so n has to cover every callback
    // still due.
    return cv.wait_for(g, std::chrono::seconds(20), [&] { return fines.size() >= n; });
  }
  size_t Count() {
    std::lock_guard<std::mutex> g(mutex);
    return fines.size();
  }
};

// A file that cannot be opened gives an empty string, just as an empty file does; comparing with
// non-empty content therefore also proves that the file exists.
std::string DownloadLeeDisco(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class DownloadTest : public ::testing::Test {
 protected:
  TempFolder temp_{"download"};
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir = temp_.path();
    // The temporary stream is destroyed at the end of this statement, so the file is complete and
    // closed before a test body reads it. The space in its name makes the URL form differ from the
    // path form.
    std::ofstream(dir + "/source file.bin", std::ios::binary) << DownloadBinario(70000);
  }
  // Waits (bounded) until the server has seen a request.
  static bool EsperaPeticion(const TLoopbackHttpServer& server, size_t n) {
    // Polls up to 2000 times with 5 ms between, about 10 seconds, and stops at the first sight of
    // n requests. Here Registro() is the server's list of requested paths, not the struct above.
    for (int i = 0; i < 2000 && server.Registro().size() < n; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return server.Registro().size() >= n;
  }

  std::string dir;
};

TEST_F(DownloadTest, OneThreadServesEveryDownloadInOrder) {
  TLoopbackHttpServer server(Rutas, 10, 30);
  ASSERT_TRUE(server.Activo());
  // Declared before the downloader and so destroyed after it: the download thread writes here
  // through the user pointer, and reg must outlive that thread.
  Registro reg;
  TThreadFileDownload downloads;
  const std::string http = server.Base() + "/foto.png";
  // Names the same file as the plain path below, with the space escaped; the download succeeds
  // only if %20 is decoded.
  const std::string fileUrl = "file://" + dir + "/source%20file.bin";
  const std::string local = dir + "/source file.bin";
  // The destination string is a temporary that dies with this statement while the download runs on
  // another thread, so the call has to take its own copy of the text.
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/a").c_str(), http.c_str(), "1042#", Registro::Callback, &reg));
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/b").c_str(), fileUrl.c_str(), "b", Registro::Callback, &reg));
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/c").c_str(), local.c_str(), "c", Registro::Callback, &reg));
  ASSERT_TRUE(reg.Espera(3));

  ASSERT_EQ(reg.fines.size(), 3u);
  EXPECT_EQ(reg.fines[0].source, http);
  EXPECT_EQ(reg.fines[0].tag, "1042#");
  EXPECT_EQ(reg.fines[0].mime, "image/png");
  EXPECT_EQ(reg.fines[0].file, dir + "/a");
  EXPECT_EQ(reg.fines[1].tag, "b");
  EXPECT_EQ(reg.fines[2].tag, "c");
  for (const auto& f : reg.fines) {
    EXPECT_TRUE(f.ok) << f.error;
    // One thread id for all three entries shows that a single worker served the queue, and the
    // next check that it is not the test's thread.
    EXPECT_EQ(f.thread, reg.fines[0].thread);
    EXPECT_NE(f.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(DownloadLeeDisco(dir + "/a"), DownloadBinario(90000));
  EXPECT_EQ(DownloadLeeDisco(dir + "/b"), DownloadBinario(70000));
  EXPECT_EQ(DownloadLeeDisco(dir + "/c"), DownloadBinario(70000));
  // The exact set of names also rules out a temporary file left beside the results.
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"a", "b", "c", "source file.bin"}));
}

TEST_F(DownloadTest, FailuresReportFalseAndLeaveNoFile) {
  TLoopbackHttpServer server(Rutas, 10, 30);
  ASSERT_TRUE(server.Activo());
  Registro reg;
  TThreadFileDownload downloads;
  const std::vector<std::string> sources = {
      server.Base() + "/missing",          // HTTP 404
      "file://" + dir + "/missing.bin",    // no such file
      "file://otherhost/etc/hostname",     // another host
      "ftp://127.0.0.1/x",                 // another scheme
      dir + "/missing.bin",                // plain path, no such file
      "file://" + dir + "/bad%2",          // broken escape
  };
  // Each of these calls succeeds because it only queues the work; the failure arrives later
  // through the callback. Six in a row also show that one failed download does not stop those
  // behind it.
  for (size_t i = 0; i < sources.size(); i++)
    ASSERT_TRUE(downloads.DownLoadFile((dir + "/out" + std::to_string(i)).c_str(), sources[i].c_str(),
                                       std::to_string(i).c_str(), Registro::Callback, &reg));
  ASSERT_TRUE(reg.Espera(sources.size()));
  for (const auto& f : reg.fines) {
    EXPECT_FALSE(f.ok) << f.source;
    EXPECT_FALSE(f.error.empty()) << f.source;
  }
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"source file.bin"}));
  // Nothing to download is refused at once.
  EXPECT_FALSE(downloads.DownLoadFile("", sources[0].c_str(), "x", Registro::Callback, &reg));
  EXPECT_FALSE(downloads.DownLoadFile((dir + "/x").c_str(), "", "x", Registro::Callback, &reg));
}

TEST_F(DownloadTest, CancelStopsTheRunningDownloadAndDropsTheQueue) {
  TLoopbackHttpServer server(Rutas, 10, 30);
  ASSERT_TRUE(server.Activo());
  Registro reg;
  TThreadFileDownload downloads;
  const std::string slow = server.Base() + "/lento";
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/slow").c_str(), slow.c_str(), "slow", Registro::Callback, &reg));
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/next").c_str(), (dir + "/source file.bin").c_str(), "next",
                                     Registro::Callback, &reg));
  // Makes sure the slow download is really in transfer. Without this wait, Cancel could find both
  // entries still queued and the running case would go untested.
  ASSERT_TRUE(EsperaPeticion(server, 1));
  // The running download counts as pending, so this is one in transfer plus one queued.
  EXPECT_EQ(downloads.Pendientes(), 2);
  // The checks below follow with no wait, so by the time Cancel returns the transfer must have
  // ended, its partial file must be gone and the queue must be empty.
  downloads.Cancel();
  EXPECT_EQ(downloads.Pendientes(), 0);
  EXPECT_EQ(reg.Count(), 0u);
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"source file.bin"}));

  // The thread goes on serving later downloads.
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/after").c_str(), (dir + "/source file.bin").c_str(), "after",
                                     Registro::Callback, &reg));
  ASSERT_TRUE(reg.Espera(1));
  // The first entry being "after" also shows that neither cancelled download reported late.
  EXPECT_EQ(reg.fines[0].tag, "after");
  EXPECT_TRUE(reg.fines[0].ok);
}

TEST_F(DownloadTest, TheMonitorsCancelFlagFailsOnlyItsDownload) {
  TLoopbackHttpServer server(Rutas, 10, 30);
  ASSERT_TRUE(server.Activo());
  Registro reg;
  TThreadFileDownload downloads;
  TMonitorProc monitor;
  const std::string slow = server.Base() + "/lento";
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/slow").c_str(), slow.c_str(), "slow", Registro::Callback, &reg,
                                     &monitor));
  ASSERT_TRUE(EsperaPeticion(server, 1));
  monitor.cancel = true;
  ASSERT_TRUE(reg.Espera(1));
  // Cancelling through the monitor still calls the callback, with ok false, whereas Cancel() above
  // drops downloads without one.
  EXPECT_FALSE(reg.fines[0].ok);
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"source file.bin"}));

  // A fresh monitor is needed, since the cancel flag of the first one is still set.
  TMonitorProc progress;
  ASSERT_TRUE(downloads.DownLoadFile((dir + "/copy").c_str(), (dir + "/source file.bin").c_str(), "copy",
                                     Registro::Callback, &reg, &progress));
  ASSERT_TRUE(reg.Espera(2));
  EXPECT_TRUE(reg.fines[1].ok);
  EXPECT_EQ(progress.done, 70000);
  EXPECT_EQ(progress.total, 70000);
}

TEST_F(DownloadTest, DestroyingTheObjectEndsAHangingDownloadAndJoins) {
  TLoopbackHttpServer server(Rutas, 10, 30);
  ASSERT_TRUE(server.Activo());
  Registro reg;
  {
    TThreadFileDownload downloads;
    const std::string slow = server.Base() + "/lento";
    ASSERT_TRUE(downloads.DownLoadFile((dir + "/slow").c_str(), slow.c_str(), "slow", Registro::Callback, &reg));
    // Lets the destructor at the end of this block meet a transfer that is already hanging, not
    // one still waiting to start.
    ASSERT_TRUE(EsperaPeticion(server, 1));
  }
  // Destruction ends the download without a callback, as Cancel() does.
  EXPECT_EQ(reg.Count(), 0u);
  EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"source file.bin"}));
}

TEST_F(DownloadTest, TheProcessWideInstanceIsCreatedOnceAndCanBeReleased) {
  TThreadFileDownload* a = TThreadFileDownload::GetInst();
  EXPECT_EQ(TThreadFileDownload::GetInst(), a);
  Registro reg;
  ASSERT_TRUE(a->DownLoadFile((dir + "/x").c_str(), (dir + "/source file.bin").c_str(), "x", Registro::Callback, &reg));
  ASSERT_TRUE(reg.Espera(1));
  EXPECT_TRUE(reg.fines[0].ok);
  TThreadFileDownload::ReleaseInst();
  // After a release the next call creates an instance again. Its address is not compared with a,
  // because a new object may be given the old address.
  EXPECT_NE(TThreadFileDownload::GetInst(), nullptr);
  // Releases the second instance too, so that its thread does not outlive this test.
  TThreadFileDownload::ReleaseInst();
}

}  // namespace
