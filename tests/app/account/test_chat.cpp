// The chat page with the friends service of the stand-in and a loopback account server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "common/LoopbackHttpServer.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementMenuItem.h"
#include "engine/Commands.h"
#include "engine/Amigos.h"
#include "pages/account/PageChat.h"
#include "usercontrols/UserControlFriendChat.h"

namespace {

using Respuesta = TLoopbackHttpServer::Respuesta;

// Null means either that another page is on top or that the chat page is marked closed but still
// on the stack, so one null check covers both ways of being gone.
TPageChat* Chat(AppDriver& d) {
  auto* page = dynamic_cast<TPageChat*>(d.UI()->GetTopPage());
  return page && !page->closed ? page : nullptr;
}

// Command 3203 with the friend's name as its text opens the chat; the result is null when the page
// did not come up on top.
TPageChat* OpenChat(AppDriver& d, const char* name) {
  d.App()->ExecuteCommandNumber(3203, nullptr, -1, name);
  return Chat(d);
}

TServicioAmigos& Friends(AppDriver& d) { return *d.App()->Engine().Amigos(); }

// Runs step once the friends service's requests have ended and their results were applied.
void AfterRequests(AppDriver& d, AppDriver::Step step) {
  // The wait covers the request alone. Its result is applied later by the running program, hence
  // the further 200 ms before step.
  Friends(d).Espera();
  d.After(200, step);
}

}  // namespace

TEST(AppChat, SendPollKeepAndClose) {
  // Declared before the server and the driver so that it outlives both: the server's handler and
  // the delayed steps hold references to it.
  std::vector<std::string> posted;
  TLoopbackHttpServer server([&posted](const TLoopbackHttpServer::Peticion& p) {
    Respuesta r;
    r.contentType = "application/json";
    if (p.metodo == "POST") {
      posted.push_back(p.destino + " " + p.cuerpo);
      r.cuerpo = "{}";
    } else if (p.destino == "/chat/Ana?after=0") {
      // A poll that asks from 0 gets the one message with id 7, and other polls get an empty list.
      // A client that went on asking from 0 would be handed the same message again, which the
      // later count of two messages guards against.
      r.cuerpo = R"({"messages": [{"id": 7, "text": "Hi there"}]})";
    } else {
      r.cuerpo = R"({"messages": []})";
    }
    return r;
  });
  ASSERT_TRUE(server.Activo());
  AppDriver driver(R"({"settings": {"account.server": ")" + server.Base() + R"("}})");
  driver.Run("", [&posted](AppDriver& d) {
    TPageChat* page = OpenChat(d, "Ana");
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->id.c_str(), "PageChat");
    EXPECT_STREQ(page->lblTitle->label.c_str(), "Ana");
    ASSERT_NE(page->chat, nullptr);
    EXPECT_EQ(page->usercontrolFriendChat->GetChat(), page->chat);
    EXPECT_NE(d.App()->Engine().CacheBMP_GetDIB("chat_messages_status"), nullptr);
    EXPECT_NE(d.App()->Engine().CacheBMP_GetDIB("chat_bubble"), nullptr);
    page->textBox->value = "h\xC3\xA9llo \"q\"\n";
    Send(page, "send");
    // The box is emptied and the message listed as pending at once, before the server has
    // answered; it counts as sent only after the request has ended.
    EXPECT_TRUE(page->textBox->value.IsEmpty());
    ASSERT_EQ(page->chat->getNumMessages(), 1);
    EXPECT_EQ(page->chat->getMessage(0)->GetEstado(), TFrMessage::kPendiente);
    AfterRequests(d, [&posted](AppDriver& dd) {
      TPageChat* chat = Chat(dd);
      ASSERT_NE(chat, nullptr);
      ASSERT_EQ(posted.size(), 1u);
      // The accented letter travels as its two UTF-8 bytes, while the quotes and the line break
      // are escaped as JSON strings require.
      EXPECT_EQ(posted[0], "/chat/Ana {\"text\":\"h\xC3\xA9llo \\\"q\\\"\\n\"}");
      EXPECT_EQ(chat->chat->getMessage(0)->GetEstado(), TFrMessage::kEnviado);
      // The friend's message arrives with the next poll.
      dd.After(2200, [](AppDriver& d3) {
        // A poll may still be under way when the 2.2 seconds are over, so its request is waited
        // for as well before the messages are counted.
        AfterRequests(d3, [](AppDriver& d4) {
          TPageChat* chat = Chat(d4);
          ASSERT_NE(chat, nullptr);
          ASSERT_EQ(chat->chat->getNumMessages(), 2);
          EXPECT_STREQ(chat->chat->getMessage(1)->GetTexto().c_str(), "Hi there");
          EXPECT_FALSE(chat->chat->getMessage(1)->EsPropio());
          EXPECT_EQ(chat->usercontrolFriendChat->rptRepeater->childElements.Count(), 2);
          // A context-menu gesture on a bubble selects its message.
          const TRectIG bubble = chat->chat->getMessage(1)->GetRectGlobo();
          // The gesture carries the centre of the bubble as its two numbers. An empty rectangle
          // would aim it at a point that belongs to no bubble, so the width is checked first.
          ASSERT_GT(bubble.Width(), 0);
          TVOZADEzarerCommand gesture(nullptr, "showContextMenu", (bubble.left + bubble.right) / 2,
                                      (bubble.top + bubble.bottom) / 2);
          chat->OnCommand(gesture);
          EXPECT_EQ(chat->selected, chat->chat->getMessage(1));
          // The gesture may have put a menu on top; it is dropped so that the chat is the top page
          // again for the steps below.
          if (d4.UI()->GetTopPage() != chat) DropTop(d4);
          EXPECT_EQ(d4.UI()->GetTopPage(), chat);
          // A rebuild keeps the chat and the typed text, and answers nothing.
          TFriendChat* before = chat->chat;
          chat->textBox->value = "draft";
          chat->Reload();
          EXPECT_EQ(chat->chat, before);
          EXPECT_EQ(chat->usercontrolFriendChat->GetChat(), before);
          EXPECT_STREQ(chat->textBox->value.c_str(), "draft");
          // EndLists is the page's answer to its opener. One written by the rebuild would also
          // break the count of exactly one after closing.
          EXPECT_FALSE(d4.JournalHas("EndLists("));
          // Closing keeps the unsent text and answers once.
          Send(chat, "cancel");
          d4.After(100, [](AppDriver& d5) {
            EXPECT_EQ(Chat(d5), nullptr);
            EXPECT_EQ(d5.App()->chatPage, nullptr);
            std::vector<std::string> ends;
            for (const auto& line : d5.Journal())
              if (line.find("EndLists(") != std::string::npos) ends.push_back(line);
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_NE(ends[0].find("EndLists(Ana, 0, null)"), std::string::npos) << ends[0];
            // A new page for the same friend shows the draft, so the text was kept in the chat and
            // not in the page that closed.
            TPageChat* again = OpenChat(d5, "Ana");
            ASSERT_NE(again, nullptr);
            EXPECT_STREQ(again->textBox->value.c_str(), "draft");
          });
        });
      });
    });
  });
}

TEST(AppChat, FailedSendsAndADroppedChat) {
  AppDriver driver;  // no account server
  driver.Run("", [](AppDriver& d) {
    TPageChat* page = OpenChat(d, "Ben");
    ASSERT_NE(page, nullptr);
    page->textBox->value = "anyone?";
    bool handled = false, handled2 = false;
    page->OnKeyDown(13, handled, handled2);  // Enter sends
    EXPECT_TRUE(handled);
    // The message is listed even though it cannot be sent; it turns to failed once the request has
    // ended.
    ASSERT_EQ(page->chat->getNumMessages(), 1);
    AfterRequests(d, [](AppDriver& dd) {
      TPageChat* chat = Chat(dd);
      ASSERT_NE(chat, nullptr);
      EXPECT_EQ(chat->chat->getMessage(0)->GetEstado(), TFrMessage::kFallido);
      EXPECT_TRUE(dd.LogHas("friends: a message to Ben was not sent"));
      // The engine drops the chat: the next data change closes the page with false.
      ASSERT_TRUE(Friends(dd).QuitaAmigo("Ben"));
      dd.App()->NotifyDataModified(nullptr, 0);
      // The page closes within the notification while its object still exists, so its fields can
      // be read without waiting. Its chat pointer must be null by now, because the chat it pointed
      // to has been removed.
      EXPECT_TRUE(chat->closed);
      EXPECT_FALSE(chat->result);
      EXPECT_EQ(chat->chat, nullptr);
    });
  });
}

TEST(AppChat, MenuCommandsBoundsOverARebuildAndClosingWhileExiting) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageChat* page = OpenChat(d, "Ana");
    ASSERT_NE(page, nullptr);
    TFriendChat* chat = page->chat;
    ASSERT_NE(chat, nullptr);
    // A clicked menu item runs its command with its parameter text; anything else is not a menu item.
    TItemComanda entry(9876, "/x=1");
    TVOZADEzarerElementMenuItem item;
    item.commandItem = &entry;
    TVOZADEzarerCommand clicked(&item, "menuItemClicked");
    page->OnCommand(clicked);
    EXPECT_TRUE(d.JournalHas("command 9876 \"/x=1\""));
    // The sender is a button, so the page has to check the sender's type before it looks for a
    // commandItem. Getting past the call without a crash is the check here.
    TVOZADEzarerCommand stray(page->btnSend, "menuItemClicked");
    page->OnCommand(stray);
    // A rebuild keeps the page's place and size.
    page->SetBounds(7, 9, 301, 203);
    page->Reload();
    EXPECT_EQ(std::vector<int32_t>({page->left, page->top, page->width, page->height}),
              std::vector<int32_t>({7, 9, 301, 203}));
    // Closing while the interface exits keeps nothing in the chat and answers without it.
    chat->SetEditTextNotSent("kept");
    // Two different texts tell the outcomes apart: had closing saved the box, the chat would hold
    // this one instead of "kept".
    page->textBox->value = "typed while exiting";
    d.UI()->shuttingDown = true;
    Send(page, "cancel");
    // The step captures the chat and not the page, since the page has closed by then while the
    // chat lives on in the friends service.
    d.After(100, [chat](AppDriver& dd) {
      dd.UI()->shuttingDown = false;
      EXPECT_EQ(Chat(dd), nullptr);
      EXPECT_TRUE(dd.JournalHas("EndLists(null, 0, null)"));
      EXPECT_STREQ(chat->GetEditTextNotSent().c_str(), "kept");
    });
  });
}
