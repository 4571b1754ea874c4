// The engine's requests through the application driver: each callback opens its page with
// its arguments and answers; the rules of the repaint, refresh, close, keyboard and rotation
// requests; one answer per request.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AppTestPages.h"
#include "EngineRequests.h"
#include "controls/ElementTextBox.h"
#include "engine/Journal.h"
#include "engine/TestDriver.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/dialogs/PageAlert.h"
#include "pages/viewers/PageAttachmentViewer.h"
#include "pages/account/PageChat.h"
#include "pages/device/PageDevice.h"
#include "pages/files/PageFileOpen.h"
#include "pages/viewers/PageImageViewer.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageInputOptionsBox.h"
#include "pages/menus/PageListas.h"
#include "pages/device/PageLoading.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/viewers/PageTextViewer.h"
#include "pages/dialogs/PageTimeInputBox.h"
#include "pages/device/PageUIEngineStatus.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISBdQuorv.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/menus/PageToolsMenu.h"

namespace {

int64_t Fire(AppDriver& d, ECallback cb, const TArgsCallback& args,
             TEngineTestDriver::EHilo thread = TEngineTestDriver::EHilo::Interfaz) {
  TEngineTestDriver driver(d.App()->Engine());
  return driver.Dispara(cb, args, thread);
}

TArgsCallback RequestsTexts(const char* t1, const char* t2 = "", const char* t3 = "", const char* t4 = "") {
  TArgsCallback a;
  a.texto1 = t1;
  a.texto2 = t2;
  a.texto3 = t3;
  a.texto4 = t4;
  return a;
}

}  // namespace

TEST(AppRequests, EachCallbackOpensItsPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TElementoGPS* root = d.App()->Engine().GetRaizDatos();
    ASSERT_NE(root, nullptr);
    const std::string r = PointerText(root);
    VectorS<DString> options;
    options.Add(DString("one"));
    options.Add(DString("two"));
    TOpenFileNameZarn request;
    struct Row {
      ECallback cb;
      TArgsCallback args;
      std::string page;  // the top page afterwards
      int64_t answer;
      int32_t pending;  // the engine request the page answers when it goes, -1 none
    };
    std::vector<Row> rows;
    auto add = [&](ECallback cb, TArgsCallback a, std::string page, int64_t answer = 0, int32_t pending = -1) {
      rows.push_back({cb, a, page, answer, pending});
    };
    using P = TVelmoraEngineInterface::EPeticion;
    {
      TArgsCallback a = RequestsTexts("a", "b", "c");
      a.entero1 = 2;
      add(ECallback::AlertPopup, a, "TPageAlertPopup(\"a\", \"b\", \"c\", 2)");
    }
    {
      TArgsCallback a = RequestsTexts("Title", "Message", "Value", "km");
      a.entero1 = 1;
      a.flag = true;
      add(ECallback::InputText, a, "TPageInputBox", 0,
          static_cast<int32_t>(P::InputText));
    }
    add(ECallback::InputTime, RequestsTexts("h", "m", "s"), "TPageTimeInputBox", 0, static_cast<int32_t>(P::InputText));
    {
      TArgsCallback a = RequestsTexts("Pick", "Which?");
      a.opciones = &options;
      a.entero1 = 1;
      a.entero2 = 3;
      add(ECallback::AskRadio, a, "TPageInputOptionsBox", 0,
          static_cast<int32_t>(P::AskRadio));
    }
    {
      TArgsCallback a = RequestsTexts("Where", "Cafés");
      a.entero1 = 0x2;
      add(ECallback::AskGeoCode, a, "TPageMenuPOIS(\"Where\", 1, \"Cafés\", \"\")", 0, static_cast<int32_t>(P::AskGeoCode));
    }
    {
      TArgsCallback a;
      a.elemento = root;
      a.entero1 = 1024;
      add(ECallback::ShowTools, a, "TPageToolsMenu(" + r + ", 1024)");
    }
    {
      TArgsCallback a;
      a.elemento = root;
      a.entero1 = 0x1;
      add(ECallback::Listas, a, "TPageListas(" + r + ", 0, 1)", 0, static_cast<int32_t>(P::Lists));
    }
    {
      TArgsCallback a;
      a.elemento = root;
      a.entero1 = 0x40;
      a.texto1 = "hello";
      add(ECallback::Listas, a, "TPageChat(" + r + ", \"hello\")", 0, static_cast<int32_t>(P::Lists));
    }
    {
      TArgsCallback a = RequestsTexts("Text body", "Heading");
      a.entero1 = 1;
      add(ECallback::TextViews, a, "TPageTextViewer(\"Heading\", \"Text body\", false)");
    }
    {
      TArgsCallback a = RequestsTexts("/nowhere/photo.png", "caption");
      a.entero1 = 3;
      add(ECallback::FotoViews, a, "TPageImageViewer(\"/nowhere/photo.png\", \"caption\")");
    }
    {
      TArgsCallback a;
      a.elemento = root;
      a.entero1 = 0;
      add(ECallback::Properties, a, "TPageProperties3(" + r + ", 0)", 0, static_cast<int32_t>(P::Properties));
    }
    {
      TArgsCallback a;
      a.archivo = &request;
      add(ECallback::FileOpen, a, "TPageFileOpen", 0, static_cast<int32_t>(P::FileOpen));
    }
    {
      TArgsCallback a = RequestsTexts("Question?", "Title");
      a.entero1 = 0x1003;
      add(ECallback::MessageBox, a, "TPageMessageBox", 0, static_cast<int32_t>(P::MessageBox));
    }
    {
      TArgsCallback a = RequestsTexts("/nowhere/file.png", "note");
      a.entero1 = 0;
      add(ECallback::EqueueAttachment, a, "TPageAttachmentViewer()");
    }
    for (const Row& row : rows) {
      SCOPED_TRACE(NombreCallback(row.cb));
      EXPECT_EQ(Fire(d, row.cb, row.args), row.answer);
      EXPECT_EQ(OpenedPage(d), row.page);
      if (row.pending >= 0) {
        const auto kind = static_cast<P>(row.pending);
        EXPECT_TRUE(d.App()->Engine().Pendiente(kind));
        DropAll(d);
        // The page went without an answer: one "cancelled" end call.
        EXPECT_FALSE(d.App()->Engine().Pendiente(kind));
        EXPECT_FALSE(d.App()->Engine().UltimaRespuesta(kind).aceptada);
      } else {
        DropTop(d);
      }
      EXPECT_EQ(d.UI()->pages.Count(), 1);
    }
    EXPECT_EQ(d.App()->chatPage, nullptr);  // cleared when the chat page went
    EXPECT_TRUE(d.LogHas("=> ShowAlertBox a value b tipo 2"));
    // Answers that come from the program itself.
    EXPECT_EQ(Fire(d, ECallback::IsAppVisible, {}), d.UI()->HasFocus() ? 1 : 0);
    EXPECT_EQ(Fire(d, ECallback::IsMainMapVisible, {}), d.UI()->HasFocus() ? 1 : 0);
    EXPECT_GT(Fire(d, ECallback::GetUIEngineMemoryUsed, {}), 0);
  });
}

TEST(AppRequests, ChoiceStyleAndPlaceFlags) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    const std::string fifty(50, 'x'), fiftyOne(51, 'x');
    struct Case {
      int32_t options;
      const std::string* message;
      bool fullScreen;
    };
    const Case cases[] = {{4, &fifty, false}, {5, &fifty, true}, {4, &fiftyOne, true}};
    for (const Case& c : cases) {
      VectorS<DString> options;
      for (int32_t i = 0; i < c.options; i++) options.Add(DString("o"));
      d.App()->ShowAskRadio("t", c.message->c_str(), &options, 0, 0);
      auto* page = dynamic_cast<TPageInputOptionsBox*>(d.UI()->GetTopPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->fullScreen, c.fullScreen) << c.options << " options, " << c.message->size() << " characters";
      DropTop(d);
    }
    struct Place {
      int32_t flags;
      const char* category;
      const char* page;
    };
    const Place places[] = {
        {0x1, "", "TPageMenuAddress(\"t\", 2)"},
        {0x2 | 0x10, "c", "TPageMenuPOIS(\"t\", 3, \"c\", \"\")"},
        {0x4, "", "TPageChooseLocation(\"t\", 1, 0)"},
        {0x8 | 0x10, "Noms de lieux IGN.vmap", "TPageMenuPOISBdQuorv(\"t\", 3, \"Noms de lieux IGN.vmap\")"},
        {0x8 | 0x10, "c", "TPageMenuPOISByName(\"t\", 3, \"c\")"},
        {0x8, "c", "TPageMenuPOISByName(\"t\", 1, \"c\")"},
        {0x10, "", "TPageMenuAddress(\"t\", 5)"},
        {0x100, "", "TPageMain"},  // unknown bits alone: nothing
        {0, "", "TPageMain"},
    };
    for (const Place& p : places) {
      EXPECT_EQ(d.App()->ShowAskGeoCode("t", p.flags, p.category), 0);
      EXPECT_EQ(OpenedPage(d), p.page) << p.flags;
      DropAll(d);
    }
  });
}

TEST(AppRequests, CloseTextsPhotosAttachmentsAndListsWithoutElement) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TArgsCallback close;
    close.entero1 = 0;
    Fire(d, ECallback::ClosePage, close);
    EXPECT_EQ(d.UI()->GetPostedEventCount(), 0);  // one page: nothing to close
    d.UI()->ShowPage(new TPageUIEngineStatus(d.App()));
    Fire(d, ECallback::ClosePage, close);
    EXPECT_EQ(d.UI()->GetPostedEventCount(), 1);
    d.After(200, [](AppDriver& dd) {
      EXPECT_EQ(dd.UI()->pages.Count(), 1);  // "zarnEngine_closeLastPage" closed it
      // By name: the page of that name goes.
      dd.UI()->ShowPage(new TPageShutdown(dd.App()));
      TArgsCallback named;
      named.texto1 = "pageShutdown";
      Fire(dd, ECallback::ClosePage, named);
      // Photos: kind 3 always opens the viewer; kind 0 closes the viewers and clears the
      // map page's photo view.
      dd.App()->ShowPhotoViews("/nowhere/a.png", "", 3);
      EXPECT_EQ(TopPage(dd), "TPageImageViewer(\"/nowhere/a.png\", \"\")");
      dd.App()->MainPage()->photoShown = 1;
      dd.App()->ShowPhotoViews("/nowhere/a.png", "", 0);
      EXPECT_EQ(dd.App()->MainPage()->photoShown, 0);
      EXPECT_FALSE(dd.App()->MainPage()->mapPage->boxMainFotoView->visible);
      // An attachment with a negative index and no viewer open opens nothing.
      dd.App()->ShowAttachments(nullptr, "/nowhere/a.png", "", -1);
      // A list request without an element opens nothing.
      EXPECT_EQ(dd.App()->ShowLists(nullptr, 0x80, 0, 0, ""), 0);
      dd.After(200, [](AppDriver& d3) { EXPECT_EQ(d3.PageStack(), "TPageMain pagemain 0\n"); });
    });
  });
}

TEST(AppRequests, ModelessBoxAnswersTheEngineOnceModalErrorBoxBlocks) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TArgsCallback a = RequestsTexts("Save?", "Title");
    a.entero1 = 0x1003;
    EXPECT_EQ(Fire(d, ECallback::MessageBox, a), 0);
    auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->style, 4);
    EXPECT_TRUE(box->answerThroughEngine);
    EXPECT_TRUE(d.LogHas("ShowMessageBox Save? seconds 0 flags 4099"));
    d.Command("no");
    EXPECT_EQ(d.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::MessageBox).valor, 7);
    // A box the program opens itself with 0x1000 answers nobody.
    d.App()->ShowMessageBox("Note", "", 0x1000, 0, nullptr);
    d.After(200, [](AppDriver& dd) {
      dd.Command("yes");
      // The modal error box blocks until answered.
      dd.After(300, [](AppDriver& d3) { d3.Command("yes"); });
      TArgsCallback e = RequestsTexts("Broken", "Error");
      e.entero1 = 0x2003;
      EXPECT_EQ(Fire(dd, ECallback::MessageBox, e), 6);
      EXPECT_TRUE(dd.LogHas("ShowMessageBox Broken seconds 0 flags 8195"));
      EXPECT_EQ(dd.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::MessageBox).valor, 7);
    });
  });
  EXPECT_EQ(driver.JournalIndex("end EndMessageBox: duplicate"), -1);
  EXPECT_EQ(driver.JournalIndex("end EndMessageBox: unsolicited"), -1);
}

TEST(AppRequests, ThreadRulesOfRepaintRefreshDataAndCommands) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    using H = TEngineTestDriver::EHilo;
    // Refresh: the main page refreshes its map on the user-interface thread only.
    const int32_t refreshes = d.App()->MainPage()->mapPage->refreshes;
    Fire(d, ECallback::ActuChecks, {}, H::Trabajo);
    EXPECT_EQ(d.App()->MainPage()->mapPage->refreshes, refreshes);
    Fire(d, ECallback::ActuChecks, {});
    EXPECT_GT(d.App()->MainPage()->mapPage->refreshes, refreshes);
    // Repaint from a worker: handed over, no crash; a command request from a worker is run
    // there when synchronous and posted otherwise.
    TArgsCallback now;
    now.flag = true;
    Fire(d, ECallback::Invalidate, now, H::Trabajo);
    TCommandVelmoraadv posted(4242, "p");
    TArgsCallback command;
    command.comando = &posted;
    Fire(d, ECallback::EjecutaComanda, command, H::Trabajo);
    EXPECT_EQ(d.UI()->GetPostedEventCount(), 1);
    TCommandVelmoraadv synchronous(4243, "");
    TArgsCallback sync;
    sync.comando = &synchronous;
    sync.flag = true;
    Fire(d, ECallback::EjecutaComanda, sync, H::Trabajo);
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 4243"));
    // A null command record is ignored.
    Fire(d, ECallback::EjecutaComanda, {});
    // A "verify" request called straight from a worker is logged and handed over.
    int32_t answer = -1;
    std::thread worker([&] { answer = OndrelTrampolines::AlertPopup(d.App(), "x", "y", "z", 1); });
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(d.LogHas("Engine request AlertPopup called off the user-interface thread: handed to it"));
    d.After(300, [](AppDriver& dd) {
      EXPECT_TRUE(dd.JournalHas("app ExecuteCommand 4242"));
      EXPECT_EQ(TopPage(dd), "TPageAlertPopup(\"x\", \"y\", \"z\", 1)");
    });
  });
}

TEST(AppRequests, KeyboardRotationAndSlowProcessRules) {
  AppDriver driver(R"({"settings": {"display.rememberRotation": true}})");
  driver.Run("", [](AppDriver& d) {
    TVOZADEzarerElementTextBox edit;
    edit.value = "12";
    edit.onlyAcceptKeyCharNumbers = true;
    ASSERT_TRUE(HostShowKeyboardInput(d.App(), &edit));
    auto* input = dynamic_cast<TPageInputBox*>(d.UI()->GetTopPage());
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->initialValue.c_str(), "12");
    EXPECT_EQ(input->mode, 2);
    EXPECT_EQ(input->target, &edit);
    EXPECT_TRUE(input->selectAll);
    EXPECT_FALSE(input->closeToFirst);
    // With an input page on top nothing more is opened.
    HostShowKeyboardInput(d.App(), &edit);
    EXPECT_EQ(d.UI()->pages.Count(), 2);
    DropTop(d);
    const int32_t table[][2] = {{90, 1}, {180, 2}, {270, 4}, {45, 0}};
    for (const auto& row : table) {
      HostScreenRotation(d.App(), row[0]);
      EXPECT_EQ(d.App()->Engine().Config().rotacionPantalla.GetValor(), row[1]) << row[0];
    }
    // Slow process: 4 wakes, 1 shows a modeless loading page, 2 steps it, 3 closes it.
    EXPECT_TRUE(d.App()->ShowSlowProcess(nullptr, "", "", nullptr, kProcesoDespierta, false));
    EXPECT_FALSE(d.App()->ShowSlowProcess(nullptr, "Busy", "x", nullptr, kProcesoNoModal, false));
    auto* loading = dynamic_cast<TPageLoading*>(d.UI()->GetTopPage());
    ASSERT_NE(loading, nullptr);
    EXPECT_STREQ(loading->text1.c_str(), "Busy");
    loading->pgbProgressBar->visible = true;  // the step refreshes it: no monitor, no bar
    d.App()->ShowSlowProcess(nullptr, "", "", nullptr, kProcesoPaso, false);
    EXPECT_FALSE(loading->pgbProgressBar->visible);
    d.App()->ShowSlowProcess(nullptr, "", "", nullptr, kProcesoCierra, false);
    EXPECT_TRUE(loading->closed);
    EXPECT_FALSE(d.App()->ShowSlowProcess(nullptr, "", "", nullptr, static_cast<EModoProcesosLentos>(9), false));
  });
  // During the start-up the splash shows the engine's loading text.
  EXPECT_TRUE(driver.JournalHas("callback ProcesosLentos"));
}

TEST(AppRequests, NullAndOddValuesFromTheEngine) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    namespace T = OndrelTrampolines;
    TOndrelApp* app = d.App();
    // Null texts become empty texts.
    EXPECT_EQ(T::MessageBox(app, nullptr, nullptr, 0x1000, 0, nullptr), 0);
    EXPECT_EQ(TopPage(d), "TPageMessageBox");
    DropTop(d);
    EXPECT_EQ(T::InputText(app, nullptr, nullptr, nullptr, nullptr, 0, false), 0);
    EXPECT_EQ(TopPage(d), "TPageInputBox");
    DropTop(d);
    EXPECT_EQ(T::AskRadio(app, nullptr, nullptr, nullptr, -1, 0), 0);  // no options, negative index
    EXPECT_EQ(TopPage(d), "TPageInputOptionsBox");
    DropTop(d);
    EXPECT_FALSE(T::TextViews(app, nullptr, nullptr, 2));
    DropTop(d);
    EXPECT_EQ(T::FileOpen(app, nullptr), 0);
    EXPECT_EQ(T::Properties(app, nullptr, 5), 0);  // flags with unknown kinds are passed on
    DropTop(d);
    // A negative close index closes every page above the main page.
    d.UI()->ShowPage(new TPageUIEngineStatus(app));
    d.Offscreen()->Clock().Advance(10);  // pages opened before the request
    T::ClosePage(app, -3, nullptr, nullptr);
    // Flag 0x4 asks for posting even on the user-interface thread.
    T::DatosModif(app, nullptr, 0x4);
    d.After(200, [](AppDriver& dd) { EXPECT_EQ(dd.PageStack(), "TPageMain pagemain 0\n"); });
  });
}

TEST(AppRequests, RepaintZoomToItAndThemeRequests) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // The main page on top repaints at once when asked; another page on top is left.
    const int32_t frames = d.UI()->frameCount;
    TArgsCallback now;
    now.flag = true;
    Fire(d, ECallback::Invalidate, now);
    EXPECT_GT(d.UI()->frameCount, frames);
    d.UI()->ShowPage(new TPageUIEngineStatus(d.App()));
    const int32_t withDialog = d.UI()->frameCount;
    Fire(d, ECallback::Invalidate, now);
    EXPECT_EQ(d.UI()->frameCount, withDialog);
    DropTop(d);
    // Zoom to it: the show-in-map page modally; "ok" is success.
    d.After(300, [](AppDriver& dd) { dd.Command("ok"); });
    bool failed = true;
    TArgsCallback zoom;
    zoom.salida = &failed;
    Fire(d, ECallback::ZoomToItModal, zoom);
    EXPECT_FALSE(failed);
    // The engine names a theme: the theme command is posted and applied.
    TArgsCallback theme;
    theme.texto1 = "dark";
    Fire(d, ECallback::ChangeUITheme, theme);
    d.After(200, [](AppDriver& dd) { EXPECT_TRUE(dd.JournalHas("app ExecuteCommand 169")); });
  });
}
