// Small services: busy clock, beat, random texts, decompression, text cursor, photo mark and
// clipboard.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DibIG.h"
#include "IDC.h"
#include "Services.h"

namespace {

// ---- Busy clock ----

std::vector<bool> g_reloj;
// Also checks that the user pointer given at installation comes back unchanged.
void AnotaReloj(void* user, bool on) {
  EXPECT_EQ(user, &g_reloj);
  g_reloj.push_back(on);
}

// Objects that are switched on share one count, and the callback fires only when it leaves zero or
// returns to it. The nested objects therefore add no entry between the true from outer's
// construction and the false from its destruction.
TEST(RelojTierra, TheCallbackHearsOnlyTheOutermostChange) {
  g_reloj.clear();
  TRelojTierra::SetCallbackRelojTierra(AnotaReloj, &g_reloj);
  {
    TRelojTierra outer(true);
    EXPECT_TRUE(TRelojTierra::RelojVisible());
    {
      TRelojTierra inner;
      // Built switched off, so it counts for nothing yet. The repeated Activa(true) must count
      // once: one Activa(false) undoes it, and the clock has to be off when outer is gone.
      TRelojTierra idle(false);
      idle.Activa(true);
      idle.Activa(true);
      idle.Activa(false);
    }
    EXPECT_EQ(g_reloj, std::vector<bool>{true});
  }
  EXPECT_EQ(g_reloj, (std::vector<bool>{true, false}));
  EXPECT_FALSE(TRelojTierra::RelojVisible());
  {
    TRelojTierra inactive(false);
    EXPECT_FALSE(TRelojTierra::RelojVisible());
  }
  EXPECT_EQ(g_reloj.size(), 2u);
  // The clock still works without a callback; the next object switches it on and off unheard, so
  // the list stays at two entries.
  TRelojTierra::SetCallbackRelojTierra(nullptr, nullptr);
  { TRelojTierra quiet; }
  EXPECT_EQ(g_reloj.size(), 2u);
}

// ---- Beat ----

std::vector<int> g_hecho;

// Leaves n when it runs and -n when it is deleted, so one list shows both events and their order.
class Apunta : public TBasePostExecute {
 public:
  explicit Apunta(int n, bool again = false) : n_(n), again_(again) {}
  ~Apunta() override { g_hecho.push_back(-n_); }
  void Execute() override {
    g_hecho.push_back(n_);
    // Posts from inside Execute, so the queue must accept new work while a beat is running. The
    // new item carries n + 100 to tell it apart.
    if (again_) Post(new Apunta(n_ + 100));
  }

 private:
  int n_;
  bool again_;
};

TEST(BeatTimer, RunsPostedWorkInOrderOnTheCallingThreadAndDeletesIt) {
  g_hecho.clear();
  TBasePostExecute::Post(new Apunta(1));
  std::thread other([] { TBasePostExecute::Post(new Apunta(2, true)); });
  // Joining before going on fixes the order: item 2 is in the queue before anything else is
  // posted.
  other.join();
  // A null pointer is ignored, so the pending count below is still 2.
  TBasePostExecute::Post(nullptr);
  EXPECT_EQ(TBasePostExecute::PendingCount(), 2);
  TBasePostExecute::BeatTimer();
  // Each item is deleted right after it runs and before the next one starts, hence 1, -1, 2, -2.
  EXPECT_EQ(g_hecho, (std::vector<int>{1, -1, 2, -2}));
  // Work posted while the beat ran waits for the next one.
  EXPECT_EQ(TBasePostExecute::PendingCount(), 1);
  TBasePostExecute::BeatTimer();
  EXPECT_EQ(g_hecho, (std::vector<int>{1, -1, 2, -2, 102, -102}));
  TBasePostExecute::Post(new Apunta(7));
  // Dropping deletes the work without running it, so -7 is recorded and 7 is not.
  TBasePostExecute::DropPending();
  EXPECT_EQ(g_hecho.back(), -7);
  EXPECT_EQ(TBasePostExecute::PendingCount(), 0);
}

// Work still queued when the program ends (posted by a worker after the last beat) goes with
// the queue: the leak checker of the sanitizer build sees no leak at exit.
TEST(BeatDeathTest, WorkQueuedAtExitIsDeleted) {
  // The statement runs in a child process. std::exit destroys static objects there, which is when
  // the queue has to delete the item; the join makes sure that item was posted first.
  EXPECT_EXIT(
      {
        std::thread([] { TBasePostExecute::Post(new Apunta(9)); }).join();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// ---- Random texts ----

TEST(RandomText, GivesFileNameSafeCharacters) {
  const DString a = Rand::RandomText(64);
  const DString b = Rand::RandomText(64);
  ASSERT_EQ(a.Strlen(), 64);
  // With 36 possible characters in 64 places, two equal texts by chance are out of the question.
  EXPECT_NE(a, b);
  for (int i = 0; i < a.Strlen(); i++) {
    const char c = a[i];
    EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
  }
  // A zero or negative length gives an empty text.
  EXPECT_TRUE(Rand::RandomText(0).IsEmpty());
  EXPECT_TRUE(Rand::RandomText(-3).IsEmpty());
}

// ---- Decompression ----

std::string Comprime(const std::string& raw, int windowBits = 15) {
  // Zeroing the structure leaves the allocator fields null, which tells zlib to use its own
  // allocator.
  z_stream z{};
  // Window bits of 15 write a zlib header, and adding 16 asks for gzip framing instead.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Room for the worst case plus a margin, so one deflate call with Z_FINISH can reach the end of
  // the stream.
  std::string out(deflateBound(&z, raw.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(Desenzipa, CountsTheOutputOnlyWhenItHasExactlyTheExpectedSize) {
  std::string raw(256 * 40, '\0');
  for (size_t i = 0; i < raw.size(); i++) raw[i] = static_cast<char>((i * i) % 251);
  const std::string zlib = Comprime(raw);
  const std::string gzip = Comprime(raw, 15 + 16);
  const int32_t n = static_cast<int32_t>(raw.size());
  struct Caso {
    const char* what;
    std::string input;
    int32_t expected;
    bool ok;
  };
  // Success needs both the exact size and a complete stream. Without its last two bytes the stream
  // can yield all the data but its four-byte checksum is cut, so it still fails. An empty input
  // with expected size 0 is valid.
  const Caso casos[] = {
      {"exact", zlib, n, true},
      {"gzip framing", gzip, n, true},
      {"expected too small", zlib, n - 1, false},
      {"expected too large", zlib, n + 1, false},
      {"truncated stream", zlib.substr(0, zlib.size() / 2), n, false},
      {"missing checksum", zlib.substr(0, zlib.size() - 2), n, false},
      {"garbage", std::string(100, 'x'), n, false},
      {"empty raw data", Comprime(""), 0, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    // Sixteen filler bytes follow the expected size, and the first of them is checked after
    // failures as well as successes.
    std::vector<char> out(static_cast<size_t>(c.expected) + 16, '\x5A');
    const bool ok = Desenzipa_MEM_MEM(c.input.data(), static_cast<int32_t>(c.input.size()), out.data(), c.expected);
    EXPECT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_EQ(std::string(out.data(), static_cast<size_t>(c.expected)), raw.substr(0, static_cast<size_t>(c.expected)));
    }
    // Never a byte beyond the expected size.
    EXPECT_EQ(out[static_cast<size_t>(c.expected)], '\x5A');
  }
  char one = 0;
  // A null input, a negative input length and a negative expected size are each refused.
  EXPECT_FALSE(Desenzipa_MEM_MEM(nullptr, 10, &one, 1));
  EXPECT_FALSE(Desenzipa_MEM_MEM(zlib.data(), -1, &one, 1));
  EXPECT_FALSE(Desenzipa_MEM_MEM(zlib.data(), static_cast<int32_t>(zlib.size()), &one, -1));
}

// ---- Text cursor ----

TEST(CursorTTF, KeepsTheBoxesOfTheLastText) {
  TCursorTTF::InitCalcCursor();
  // This box belongs to the text before; the next InitCalcCursor must discard it, so only the
  // three boxes added afterwards remain.
  TCursorTTF::CalcCursor(0, 'a', TRectIG(0, 0, 8, 12), 8, false);
  TCursorTTF::InitCalcCursor();
  TCursorTTF::CalcCursor(0, 'H', TRectIG(10, 0, 18, 12), 9, true);
  // The index is kept as given, 2 after 0, and is not renumbered by position in the list.
  TCursorTTF::CalcCursor(2, 0x00E9, TRectIG(19, 0, 26, 12), 7, false);
  // The closing entry has character 0, a box of no width and no advance, and it is stored like the
  // others.
  TCursorTTF::CalcCursor(4, 0, TRectIG(26, 0, 26, 12), 0, false);
  const auto boxes = TCursorTTF::Cajas();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caracter, static_cast<uint32_t>('H'));
  EXPECT_TRUE(boxes[0].resaltado);
  EXPECT_EQ(boxes[1].indice, 2);
  EXPECT_EQ(boxes[1].caja, TRectIG(19, 0, 26, 12));
  EXPECT_EQ(boxes[2].avance, 0);
}

// ---- Photo mark ----

TEST(FotoMark, DrawsTheMarkWhereTheBitmapWasScaledAndRestoresThePen) {
  TDibIG photo;
  ASSERT_TRUE(photo.Create(200, 100, 24));
  TDibIG target;
  ASSERT_TRUE(target.Create(100, 100, 32));
  IDC dc;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&target));
  dc.SetPen(TColorIG(1, 2, 3), 3);
  dc.SetBrush(TColorIG(4, 5, 6));

  TFotoMark mark;
  // Three refusals in turn: no bitmap, a bitmap without a mark point, and a target of zero width.
  // Each returns false.
  EXPECT_FALSE(mark.Pinta_Marca_Foto(dc, TRectIG(0, 0, 100, 50)));  // no bitmap
  mark.SetImage(&photo);
  EXPECT_FALSE(mark.Pinta_Marca_Foto(dc, TRectIG(0, 0, 100, 50)));  // no mark yet
  // The mark point is set on the photo after SetImage and is still found, so the mark refers to
  // the caller's bitmap, which must outlive it.
  photo.SetMarkPoint_Exif(100, 60);
  EXPECT_FALSE(mark.Pinta_Marca_Foto(dc, TRectIG(10, 10, 10, 60)));  // empty target
  ASSERT_TRUE(mark.Pinta_Marca_Foto(dc, TRectIG(10, 20, 110, 70)));
  // The photo was drawn at half its size: the mark lands at (10 + 50, 20 + 30).
  const uint32_t centre = target.GetPixelBGRA(60, 50);
  EXPECT_EQ(centre & 0xFFFFFFu, 0xFF0000u);  // red, as B G R A bytes
  EXPECT_EQ(target.GetPixelBGRA(60, 40) & 0xFFFFFFu, 0u);  // 10 pixels up: untouched
  // Drawing the mark changes the pen and brush, so the caller's own must be back afterwards, width
  // included.
  EXPECT_EQ(dc.GetPenColor(), TColorIG(1, 2, 3));
  EXPECT_EQ(dc.GetPenWidth(), 3);
  EXPECT_EQ(dc.GetBrushColor(), TColorIG(4, 5, 6));
  dc.EndPaintDBuffer();
}

// ---- Clipboard ----

DString g_ruta;
bool RutaSet(void* user, const char* text) {
  EXPECT_EQ(user, &g_ruta);
  g_ruta = text;
  return true;
}
// Adds an exclamation mark so that a text read through the route can be told from one read from
// the built-in store.
bool RutaGet(void*, DString& text) {
  text = g_ruta;
  text << "!";
  return true;
}

TEST(Clipboard, KeepsOneProcessWideTextUnlessThePlatformRoutesIt) {
  ASSERT_TRUE(Clipboard_SetTextBuf("caf\xC3\xA9"));
  DString got;
  // Read from a second thread to show that the text is not kept per thread. The join comes before
  // got is used here.
  std::thread other([&] { EXPECT_TRUE(Clipboard_GetTextBuf(got)); });
  other.join();
  EXPECT_STREQ(got.c_str(), "caf\xC3\xA9");

  Clipboard_SetRoute(RutaSet, RutaGet, &g_ruta);
  ASSERT_TRUE(Clipboard_SetTextBuf("routed"));
  EXPECT_STREQ(g_ruta.c_str(), "routed");
  ASSERT_TRUE(Clipboard_GetTextBuf(got));
  EXPECT_STREQ(got.c_str(), "routed!");
  // Without a route the built-in text is used again. It still holds the first value, because the
  // routed write did not touch it.
  Clipboard_SetRoute(nullptr, nullptr, nullptr);

  ASSERT_TRUE(Clipboard_GetTextBuf(got));
  EXPECT_STREQ(got.c_str(), "caf\xC3\xA9");
  // A null text empties the clipboard. The next read returns false and also clears got, which
  // still held the earlier text.
  ASSERT_TRUE(Clipboard_SetTextBuf(nullptr));
  EXPECT_FALSE(Clipboard_GetTextBuf(got));
  EXPECT_TRUE(got.IsEmpty());
}

}  // namespace
