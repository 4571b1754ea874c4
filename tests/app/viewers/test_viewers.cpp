// The attachment viewer through the application driver: titles and browsing, removal by
// source, the attachment kinds, pictures (files, downloads, bad files, large pictures), the
// marker, "play", and the engine's demo attachments and scenario entries.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestPages.h"
#include "DibIG.h"
#include "ViewerFiles.h"
#include "common/LoopbackHttpServer.h"
#include "common/TempFolder.h"
#include "controls/ElementButton.h"
#include "controls/ElementImageZoomeableBox.h"
#include "engine/Journal.h"
#include "engine/viewer/Visor.h"
#include "pages/viewers/PageAttachmentViewer.h"
#include "text/RichText.h"

namespace {

TPageAttachmentViewer* OpenViewer(AppDriver& d) {
  auto* viewer = new TPageAttachmentViewer(d.App());
  d.UI()->ShowPage(viewer);
  return viewer;
}

std::string ViewersTitle(TPageAttachmentViewer* v) { return v->lblTitle->label.c_str(); }

std::string DataFile(const char* name) {
  return std::string(TOndrelApp::ProgramFolder().c_str()) + "/symbols/engine/" + name;
}

bool ShowsError(TVOZADEzarerElementPage* page, TVOZADEzarerElement* image) {
  return image->imageBitmap != nullptr && image->imageBitmap == page->resourceManager.GetBitmap("commonError");
}

// Waits (real time: the download runs on its own thread) until the picture arrived, then
// runs then.
void WaitForPicture(AppDriver& d, TPageAttachmentViewer* v, std::chrono::steady_clock::time_point deadline,
                    std::function<void(AppDriver&)> then) {
  if (v->imgLoading->visible && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    d.After(50, [v, deadline, then](AppDriver& dd) { WaitForPicture(dd, v, deadline, then); });
    return;
  }
  EXPECT_FALSE(v->imgLoading->visible);  // "imageAsyncEnd" came
  EXPECT_TRUE(v->imgImage->visible);
  then(d);
}

}  // namespace

TEST(AppAttachmentViewer, TitlesBrowsingAndRemovalBySource) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const std::string note = DataFile("attachments/lookout.txt");
    TPageAttachmentViewer* v = OpenViewer(d);
    for (const char* text : {"one", "two", "three"}) v->SetAttachment(9, note.c_str(), text, 1);
    EXPECT_EQ(ViewersTitle(v), "1/3 one");
    EXPECT_TRUE(v->btnNext->visible && v->btnPrevious->visible);
    d.Command("previous");
    EXPECT_EQ(ViewersTitle(v), "3/3 three");
    d.Command("next");
    EXPECT_EQ(ViewersTitle(v), "1/3 one");
    d.Command("showPageInitialStepsEnd");
    EXPECT_EQ(ViewersTitle(v), "3/3 three");
    d.Command("next");  // from the last to the first
    EXPECT_EQ(ViewersTitle(v), "1/3 one");
    // An index that points nowhere: nothing shown, and browsing lands on an attachment.
    v->index = 99;
    v->ShowCurrent();
    EXPECT_FALSE(v->boxText->visible);
    d.Command("previous");
    EXPECT_EQ(ViewersTitle(v), "3/3 three");
    // Removing an unknown source changes nothing.
    v->SetAttachment(12345, "", "", -1);
    EXPECT_EQ(v->attachments.Count(), 3);
    EXPECT_EQ(ViewersTitle(v), "3/3 three");
    // Source 9 of 9, 4 and 9 while the third is shown: the index goes back to 0.
    v->SetAttachment(9, "", "", -1);
    v->SetAttachment(9, note.c_str(), "nine-a", 1);
    v->SetAttachment(4, note.c_str(), "four", 1);
    v->SetAttachment(9, note.c_str(), "nine-b", 1);
    d.Command("showPageInitialStepsEnd");
    v->SetAttachment(9, "", "", -1);
    ASSERT_EQ(v->attachments.Count(), 1);
    EXPECT_EQ(v->attachments.At(0)->source, 4);
    EXPECT_EQ(ViewersTitle(v), "1/1 four");
    EXPECT_FALSE(v->btnNext->visible || v->btnPrevious->visible);  // one attachment
    // Negative, huge and mixed sources are kept apart; an element's address round-trips.
    TElementoGPS* root = d.App()->Engine().GetRaizDatos();
    const intptr_t sources[] = {-5, INTPTR_MAX, INTPTR_MIN + 1, 7};
    for (intptr_t s : sources) v->SetAttachment(s, note.c_str(), "s", 1);
    v->SetAttachment(root, note.c_str(), "root", 1);
    EXPECT_EQ(v->attachments.At(5)->source, reinterpret_cast<intptr_t>(root));
    v->SetAttachment(static_cast<intptr_t>(-5), "", "", -1);
    v->SetAttachment(INTPTR_MAX, "", "", -1);
    v->SetAttachment(root, "", "", -1);
    ASSERT_EQ(v->attachments.Count(), 3);
    EXPECT_EQ(v->attachments.At(0)->source, 4);
    EXPECT_EQ(v->attachments.At(1)->source, INTPTR_MIN + 1);
    EXPECT_EQ(v->attachments.At(2)->source, 7);
    // Source 0 removes everything and closes the page with false.
    v->SetAttachment(static_cast<intptr_t>(0), "", "", -1);
    EXPECT_TRUE(v->closed);
    EXPECT_FALSE(v->result);
    d.After(100, [](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->pages.Count(), 1);
      // Source 0 removed from an empty viewer: it closes, nothing else.
      TPageAttachmentViewer* empty = OpenViewer(dd);
      empty->SetAttachment(static_cast<intptr_t>(0), "", "", -1);
      EXPECT_TRUE(empty->closed);
      EXPECT_EQ(empty->index, -1);
    });
  });
}

TEST(AppAttachmentViewer, KindsShowOnlyTheControlsThatActAndPlayNeverRunsAFile) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Row {
      int32_t type;
      const char* file;
      const char* box;            // the box shown
      bool zoom, full, marker;    // controls shown (the zoom bar: its percentage)
      const char* note;           // the body's word that the kind does not play or open here
    };
    // Nothing plays or opens here: no kind shows the play button, and the sound's and the
    // file's boxes say so.
    const Row rows[] = {
        {1, "attachments/lookout.txt", "boxText", false, false, false, nullptr},
        {2, "bitmaps/adjuntoMirador.png", "boxImage", true, true, true, nullptr},
        {3, "attachments/chime.wav", "boxAudio", false, false, false, "Sounds cannot be played here."},
        {100, "attachments/lookout.gpx", "boxAttachment", false, false, false,
         "Files of this kind cannot be opened here."},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.type);
      TPageAttachmentViewer* v = OpenViewer(d);
      v->SetAttachment(1, DataFile(row.file).c_str(), "caption", row.type);
      for (const char* box : {"boxText", "boxImage", "boxAudio", "boxAttachment"})
        EXPECT_EQ(v->FindById(box, false)->visible, std::string(box) == row.box) << box;
      EXPECT_FALSE(v->btnPlay->visible);
      EXPECT_EQ(v->lblZoom->visible, row.zoom);
      if (!row.zoom) {
        EXPECT_FALSE(v->btnZoomIn->visible || v->btnZoomOut->visible);
      }
      if (row.note) {
        TVOZADEzarerElement* note =
            v->FindById(row.type == 3 ? "lblAudioNote" : "lblAttachmentNote", true);
        ASSERT_NE(note, nullptr);
        EXPECT_STREQ(d.UI()->Translate(note->label).c_str(), row.note);
      }
      EXPECT_EQ(v->btnFull->visible, row.full);
      EXPECT_EQ(v->btnOriginal->visible, row.full);
      EXPECT_EQ(v->btnMarker->visible, row.marker);
      EXPECT_EQ(ViewersTitle(v), "1/1 caption");
      if (row.type == 2) {
        // The picture takes the body less the body's padding.
        v->Layout();
        TVOZADEzarerRect body, image;
        v->boxBody->GetAbsoluteRect(body);
        v->imgImage->GetAbsoluteRect(image);
        EXPECT_EQ(image.left, body.left + v->boxBody->padding.GetLeft());
        EXPECT_EQ(image.top, body.top + v->boxBody->padding.GetTop());
        EXPECT_EQ(image.right, body.right - v->boxBody->padding.GetRight());
        EXPECT_EQ(image.bottom, body.bottom - v->boxBody->padding.GetBottom());
      }
      TEngineJournal::Global().Clear();
      d.Command("play");
      const std::string file = DataFile(row.file);
      EXPECT_EQ(d.JournalHas("call PlaySound(\"" + file + "\""), row.type == 3);
      EXPECT_EQ(d.JournalHas("call Ejecuta_Adjunto(\"" + file + "\") -> false"), row.type == 100);
      if (row.type == 1) {
        const std::string label = v->lblText->label.c_str();
        EXPECT_EQ(label.rfind("\\zarnrichtext;Lookout, 38 m above the bay.\\n;", 0), 0u) << label;
      }
      // A type the viewer does not know leaves the page as it was, its title included.
      v->SetAttachment(1, "ignored", "other", 7);
      EXPECT_EQ(ViewersTitle(v), "1/2 caption");
      d.Command("next");
      EXPECT_EQ(ViewersTitle(v), "1/2 caption");
      EXPECT_TRUE(v->FindById(row.box, false)->visible);
      EXPECT_TRUE(v->btnNext->visible);  // two attachments now
      DropTop(d);
    }
  });
}

TEST(AppAttachmentViewer, PicturesBadFilesAndTheMarker) {
  TempFolder temp("viewer");
  ASSERT_TRUE(WritePng(temp / "big.png", 4000, 3000));
  ASSERT_TRUE(WritePng(temp / "huge.png", 10000, 10000, 8));
  ASSERT_TRUE(WritePng(temp / "small.png", 200, 100));
  const std::string good = ReadBytes(temp / "small.png");
  WriteBytes(temp / "empty.png", "");
  WriteBytes(temp / "truncated.png", good.substr(0, good.size() / 2));
  WriteBytes(temp / "hostile.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff\x08\x02", 24));
  WriteBytes(temp / "hostile.jpg", std::string("\xff\xd8\xff\xc0\0\x11\x08\xff\xff\xff\xff\x03", 12) + std::string(64, '\xff'));
  WriteBytes(temp / "hostile.bmp", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xff\xff\xff\x7f\xff\xff\xff\x7f\x01\0\x18\0", 30));
  WriteBytes(temp / "hostile.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"999999999\" height=\"-5\"><svg><svg>");
  WriteBytes(temp / "refused.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><path d=\"M1,1 A5,5 0 0 1 9,9\"/></svg>");
  AppDriver driver;
  driver.Run("", [&temp, &good](AppDriver& d) {
    TPageAttachmentViewer* v = OpenViewer(d);
    // A picture larger than 2048 pixels is reduced to at most 2048.
    v->SetAttachment(1, (temp / "big.png").c_str(), "big", 2);
    ASSERT_NE(v->imgImage->imageBitmap, nullptr);
    EXPECT_EQ(v->imgImage->imageBitmap->GetWidth(), 2048);
    EXPECT_EQ(std::abs(v->imgImage->imageBitmap->GetHeight()), 1536);
    EXPECT_FALSE(ShowsError(v, v->imgImage));
    d.Command("next");  // one attachment: itself again
    v->SetAttachment(1, (temp / "huge.png").c_str(), "huge", 2);
    d.Command("next");
    ASSERT_NE(v->imgImage->imageBitmap, nullptr);
    EXPECT_EQ(v->imgImage->imageBitmap->GetWidth(), 2048);
    EXPECT_EQ(std::abs(v->imgImage->imageBitmap->GetHeight()), 2048);
    // Files that cannot be read, and addresses that are not http or https, show the error
    // picture; nothing is fetched for them.
    const std::vector<std::string> bad = {temp / "missing.png",   temp / "empty.png",   temp / "truncated.png",
                                          temp / "hostile.png",   temp / "hostile.jpg", temp / "hostile.bmp",
                                          temp / "hostile.svg",   temp / "refused.svg", "ftp://127.0.0.1/x.png",
                                          "file:///etc/passwd",   "HTTP:/x.png",        ""};
    for (const std::string& file : bad) {
      SCOPED_TRACE(file);
      v->SetAttachment(2, file.c_str(), "bad", 2);
      d.Command("showPageInitialStepsEnd");
      EXPECT_TRUE(ShowsError(v, v->imgImage));
      EXPECT_TRUE(v->imgImage->visible);
      EXPECT_FALSE(v->imgLoading->visible);
    }
    EXPECT_EQ(v->engine->downloadManager.downloadThread, nullptr);
    // The marker: "markPoint" toggles the mark mode and the pressed look; "deletePoint"
    // removes the mark from the bitmap in memory and leaves the file's bytes as they were.
    v->SetAttachment(3, (temp / "small.png").c_str(), "small", 2);
    d.Command("showPageInitialStepsEnd");
    TDibIG* bitmap = v->imgImage->imageBitmap;
    ASSERT_NE(bitmap, nullptr);
    d.Command("markPoint");
    EXPECT_TRUE(v->imgImage->markMode);
    EXPECT_EQ(v->btnMarker->showPressed, 1);
    bitmap->SetMarkPoint_Exif(10, 20);
    d.Command("deletePoint");
    int32_t x = 0, y = 0;
    EXPECT_FALSE(bitmap->GetMarkPoint_Exif(x, y));
    EXPECT_EQ(ReadBytes(temp / "small.png"), good);
    d.Command("markPoint");
    EXPECT_FALSE(v->imgImage->markMode);
    EXPECT_EQ(v->btnMarker->showPressed, 0);
    // The zoom commands and the label.
    d.Command("viewOriginal");
    d.Command("refreshControls");
    EXPECT_STREQ(v->lblZoom->label.c_str(), "100 %");
    d.Command("zoomIn");
    d.Command("refreshControls");
    EXPECT_STREQ(v->lblZoom->label.c_str(), "105 %");
    // A gesture on an image is a wheel turn.
    const double before = v->imgImage->zoom;
    v->OnGesture(v->imgImage->left + 5, v->imgImage->top + 5, 120);
    EXPECT_NE(v->imgImage->zoom, before);
  });
}

TEST(AppAttachmentViewer, ZoomButtonsFollowTheMouseAndTheHideSetting) {
  struct Case {
    bool mouse, touch, hide, shown;
  };
  const Case cases[] = {{true, false, false, true},  {false, true, false, true}, {true, true, true, false},
                        {false, false, false, false}, {true, false, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ImageViewers::ZoomButtonsVisible(c.mouse, c.touch, c.hide), c.shown)
        << c.mouse << c.touch << c.hide;
  AppDriver driver(R"({"settings": {"map.hideZoomButtons": true}})");
  driver.Run("", [](AppDriver& d) {
    const std::string picture = DataFile("bitmaps/adjuntoMirador.png");
    TPageAttachmentViewer* v = OpenViewer(d);
    EXPECT_FALSE(v->btnZoomIn->visible || v->btnZoomOut->visible);  // nothing to zoom yet
    v->SetAttachment(1, picture.c_str(), "picture", 2);
    EXPECT_FALSE(v->btnZoomIn->visible || v->btnZoomOut->visible);
    d.App()->Engine().Config().ocultarBotonesZoom.SetValor(false);
    DropTop(d);
    v = OpenViewer(d);
    v->SetAttachment(1, picture.c_str(), "picture", 2);
    EXPECT_TRUE(v->btnZoomIn->visible && v->btnZoomOut->visible);  // the window has a mouse
  });
}

TEST(AppAttachmentViewer, PictureFetchedFromAnAddressShowsLoadingUntilItArrives) {
  TempFolder temp("viewerweb");
  ASSERT_TRUE(WritePng(temp / "web.png", 300, 200));
  const std::string png = ReadBytes(temp / "web.png");
  TLoopbackHttpServer server([&png](const std::string& target) {
    TLoopbackHttpServer::Respuesta r;
    r.contentType = "image/png";
    r.cuerpo = target == "/photo.png" ? png : std::string("<html>not a picture</html>");
    return r;
  });
  ASSERT_TRUE(server.Activo());
  // Downloads land in a temporary folder of this test: other programs' shutdowns clear the
  // download files of the system's temporary folder.
  AppDriver driver(R"({"settings": {"ui.tempFolder": ")" + temp.path() + R"("}})");
  driver.Run("", [&server](AppDriver& d) {
    TPageAttachmentViewer* v = OpenViewer(d);
    v->SetAttachment(1, (server.Base() + "/photo.png").c_str(), "web", 2);
    EXPECT_TRUE(v->imgLoading->visible);
    EXPECT_FALSE(v->imgImage->visible);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    d.After(50, [v, deadline, &server](AppDriver& dd) {
      WaitForPicture(dd, v, deadline, [v, &server](AppDriver& d3) {
        ASSERT_NE(v->imgImage->imageBitmap, nullptr);
        EXPECT_EQ(v->imgImage->imageBitmap->GetWidth(), 300);
        // An answer that is no picture shows the error picture once it arrived.
        v->SetAttachment(1, (server.Base() + "/broken.png").c_str(), "broken", 2);
        d3.Command("next");
        EXPECT_TRUE(v->imgLoading->visible);
        const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(25);
        d3.After(50, [v, later](AppDriver& d4) {
          WaitForPicture(d4, v, later, [v](AppDriver&) { EXPECT_TRUE(ShowsError(v, v->imgImage)); });
        });
      });
    });
  });
  // Every showing of an address fetches it (appending the second attachment showed the first
  // again).
  const std::vector<std::string> asked = server.Registro();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked.front(), "/photo.png");
  EXPECT_EQ(asked.back(), "/broken.png");
}

TEST(AppAttachmentViewer, TextsBecomeInertRichText) {
  // Codes, images and font changes in a received text stay plain characters.
  const char* hostile = "a\\b;\\image:commonError|9|9;\\fontsize:+90;\\\\x\\n;\r\nend\\";
  const DString rich = TVisor_VelmoraTarvo::TextoEnriquecido(DString(hostile));
  std::u16string text;
  for (const char* p = rich.c_str(); *p; p++) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  ASSERT_TRUE(BeginsWithRichTextMarker(text.data(), static_cast<int32_t>(text.size())));
  std::string shown;
  int32_t breaks = 0;
  for (int32_t i = kRichTextMarkerLength; i < static_cast<int32_t>(text.size());) {
    TRichCode code;
    if (text[i] == u'\\' && ParseRichCode(text.data(), static_cast<int32_t>(text.size()), i, code)) {
      ASSERT_EQ(code.kind, TRichCodeKind::Character) << i;
      if (code.character == u'\n') breaks++;
      shown += static_cast<char>(code.character);
      i += code.length;
    } else {
      shown += static_cast<char>(text[i++]);
    }
  }
  std::string expected = hostile;
  expected.erase(expected.find('\r'), 1);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(breaks, 1);

  // A text of 1 MB is shown whole.
  TempFolder temp("viewertext");
  std::string big;
  while (big.size() < 1024 * 1024) big += "Line of a long received text with \\b; and \\image:x; codes.\n";
  WriteBytes(temp / "big.txt", big);
  AppDriver driver;
  driver.Run("", [&temp, &big](AppDriver& d) {
    TPageAttachmentViewer* v = OpenViewer(d);
    v->SetAttachment(1, (temp / "big.txt").c_str(), "big", 1);
    EXPECT_GT(static_cast<size_t>(v->lblText->label.Strlen()), big.size());
    const int32_t frames = d.UI()->frameCount;
    d.After(100, [v, frames](AppDriver& dd) {
      EXPECT_GT(dd.UI()->frameCount, frames);  // it was laid out and painted
      v->SetAttachment(1, "/nowhere/missing.txt", "missing", 1);
      dd.Command("next");
      EXPECT_STREQ(v->lblText->label.c_str(), "\\zarnrichtext;");
    });
  });
}

TEST(AppAttachmentViewer, TheEngineSendsTheLookoutsAttachmentsAndScenarioChanges) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(3105);
    auto* v = dynamic_cast<TPageAttachmentViewer*>(d.UI()->GetTopPage());
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->attachments.Count(), 5);
    EXPECT_EQ(ViewersTitle(v), "1/5 The bay from the lookout");
    TElementoGPS* lookout = d.App()->Engine().Pueblo().Balizas()->Hijo(1);
    EXPECT_EQ(v->attachments.At(0)->source, reinterpret_cast<intptr_t>(lookout));
    EXPECT_FALSE(ShowsError(v, v->imgImage));
    d.Command("next");
    EXPECT_EQ(ViewersTitle(v), "2/5 Panorama of the town");
    EXPECT_LE(v->imgImage->imageBitmap->GetWidth(), 2048);
    // A scenario applied while the program runs: a replacement of the lookout's
    // attachments, an addition for another waypoint, then the removal of the lookout's.
    DString error;
    ASSERT_TRUE(d.App()->Engine().AplicaEscenario(
        R"({"attachments": [
              {"source": "Lookout", "file": "attachments/lookout.txt", "text": "Only note", "type": 1, "replace": true},
              {"source": "Slipway", "file": "attachments/chime.wav", "text": "Bell", "type": 3},
              {"source": "Nowhere", "file": "x", "type": 1}]})",
        error))
        << error.c_str();
    ASSERT_EQ(v->attachments.Count(), 2);
    EXPECT_EQ(ViewersTitle(v), "1/2 Only note");
    EXPECT_TRUE(d.JournalHas("scenario attachment: no waypoint \"Nowhere\""));
    ASSERT_TRUE(d.App()->Engine().AplicaEscenario(R"({"attachments": [{"source": "Lookout", "type": -1}]})", error));
    ASSERT_EQ(v->attachments.Count(), 1);
    EXPECT_EQ(ViewersTitle(v), "1/1 Bell");
    EXPECT_EQ(d.App()->Engine().Adjuntos().size(), 1u);
    ASSERT_TRUE(d.App()->Engine().AplicaEscenario(R"({"attachments": [{"source": "", "type": -1}]})", error));
    EXPECT_TRUE(v->closed);
    // A removal that replaces is refused with its reason.
    EXPECT_FALSE(d.App()->Engine().AplicaEscenario(R"({"attachments": [{"type": -1, "replace": true}]})", error));
    EXPECT_NE(std::string(error.c_str()).find("replaces nothing"), std::string::npos);
  });
}
