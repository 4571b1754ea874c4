// The online account: the one-shot secret slot, percent-encoding, redaction of "/pwd=", and
// the client's sign-in, registration, reminder and sign-out against a loopback server.
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/LoopbackHttpServer.h"
#include "EngineFixture.h"
#include "HttpFetch.h"
#include "Services.h"
#include "engine/Credentials.h"
#include "engine/Amigos.h"
#include "engine/MyOndrelClient.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"

namespace {

// Taken around each use of g_asked: by the command callback when it appends, by Asked() when it
// copies and by SetUp when it clears.
std::mutex g_mutex;
std::vector<std::string> g_asked;  // the parameter texts of the 545 requests
int g_notices = 0;                 // data-modified calls with the client
// Compared by address only, never dereferenced, so it may briefly hold the client of a destroyed
// engine until Start() sets it again.
TElementoGPS* g_client = nullptr;

// Returns a copy made under the lock, so a test can index and compare it while the callback may
// still append. A later request shows up only in a new call.
std::vector<std::string> Asked() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_asked;
}

// A file that cannot be opened reads as empty text, with no error.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Drives the account through command numbers, as the pages do, and records what the engine asks
// back. The usual order is: start a loopback server, put its address in servidorCuenta, set the
// login, store the password in the secret slot, Run() the command with the slot's reference, then
// Deliver().
class AccountTest : public EngineTest {
 protected:
  // The base SetUp comes first because it creates the engine that Start() uses. The recorders are
  // globals that outlive a test, so they are emptied before Start() installs the callbacks that
  // fill them.
  void SetUp() override {
    EngineTest::SetUp();
    {
      std::lock_guard<std::mutex> g(g_mutex);
      g_asked.clear();
      g_notices = 0;
    }
    Start();
  }
  // The client pointer goes first, so a notice raised while the engine is being destroyed matches
  // nothing and is not counted.
  void TearDown() override {
    g_client = nullptr;
    EngineTest::TearDown();
  }
  // A started engine with the two callbacks recorded (also for a second engine: "the next
  // start").
  void Start() {
    // The callbacks are installed after the initialisation, so requests and notices from the
    // start-up itself are not recorded.
    Arranca();
    engine_->SetCallBackEjecutaComanda(
        [](void*, TCommandVelmoraadv* command, bool) {
          std::lock_guard<std::mutex> g(g_mutex);
          // The text is copied into a string of its own, because the command object belongs to the
          // caller. Commands with other numbers are ignored here.
          if (command && command->comanda == 545) g_asked.push_back(command->parametro.c_str());
        },
        nullptr);
    engine_->SetCallbackDatosModif(
        [](void*, TElementoGPS* element, int32_t) {
          // Until g_client is set below, nothing can match, so the count covers this engine's
          // account client alone.
          if (element && element == g_client) g_notices++;
        },
        nullptr);
    g_client = client();
  }
  MyOndrelClient* client() { return engine_->ClienteCuenta(); }
  // Executes on the test thread, which the fixture has declared the user-interface thread. The
  // command lives on the stack just for this call, and a request it starts is finished later
  // through Deliver().
  int32_t Run(int32_t number, const std::string& parameter) {
    TCommandVelmoraadv command(number, parameter.c_str());
    return engine_->EjecutaComanda(command);
  }
  // Waits for the client's request and delivers its result, as the beat does.
  void Deliver() {
    // The wait must come before the beat: a beat run earlier could find no result yet, and the
    // checks after it would see the old state. Tests also call this when the command was refused
    // and no request started.
    client()->EsperaPeticion();
    TBasePostExecute::BeatTimer();
  }
  // The journal and the engine log as one text.
  std::string Traces() const {
    // Both places are joined so that one search proves a secret is in neither. The line end after
    // each entry keeps a search from matching across two of them.
    std::string all;
    for (const auto& l : TEngineJournal::Global().Lines()) all += l + "\n";
    for (const auto& l : engine_->LineasLog()) all += l + "\n";
    return all;
  }
  std::string Secrets() const { return ReadFile(AppData() + "/secrets.cfg"); }
};

using Respuesta = TLoopbackHttpServer::Respuesta;
Respuesta Text(const std::string& body, int status = 200) {
  Respuesta r;
  r.estado = status;
  r.cuerpo = body;
  return r;
}

}  // namespace

// Each row is checked in both directions. Encoding works on bytes, not characters: the two bytes
// of "é" become %C3%A9, and a lone \xFF, which is not valid UTF-8, still round-trips as %FF.
TEST(AccountText, PercentEncodingKeepsPlainTextAndRoundTrips) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"plain.Text_~-9", "plain.Text_~-9"},
              {"a,,b /name=x", "a%2C%2Cb%20%2Fname%3Dx"},
              {"!@#@#%", "%21%40%23%40%23%25"},
              {"\xC3\xA9\xFF", "%C3%A9%FF"},
              {"", ""}};
  for (const auto& row : rows) {
    EXPECT_EQ(CodificaPorcentaje(row.in), row.out) << row.in;
    EXPECT_EQ(DecodificaPorcentaje(row.out), row.in) << row.out;
  }
  // Broken escapes stay as they stand.
  EXPECT_EQ(DecodificaPorcentaje("%"), "%");
  EXPECT_EQ(DecodificaPorcentaje("a%2"), "a%2");
  // "%zz" has no hex digits, so it is kept, and decoding goes on behind it: "%41" still becomes
  // "A".
  EXPECT_EQ(DecodificaPorcentaje("%zz%41"), "%zzA");
}

// A value runs up to the next space. In "x/pwd=1/pwd=2 y" the second "/pwd=" is therefore part of
// the first value and one "***" replaces both. An empty value gets the stars too, so the output
// does not show that it was empty.
TEST(AccountText, RedactionHidesEveryPasswordValue) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"ZarnEngCommand:777,/pwd=slotabc /remember=1", "ZarnEngCommand:777,/pwd=*** /remember=1"},
              {"/pwd=secret1", "/pwd=***"},
              {"a /pwd= b", "a /pwd=*** b"},
              {"x/pwd=1/pwd=2 y /pwd=3", "x/pwd=*** y /pwd=***"},
              {"no password here", "no password here"}};
  for (const auto& row : rows) EXPECT_EQ(RedactaClaves(row.in), row.out) << row.in;
}

TEST(AccountText, SecretsTravelOnlyToHttpsOrLoopback) {
  const struct {
    const char* url;
    bool ok;
  } rows[] = {{"https://ondrel.example/account/login", true},  {"HTTPS://ondrel.example", true},
              {"http://127.0.0.1:8080/account/login", true},   {"http://localhost/x", true},
              {"http://[::1]:90/", true},                      {"http://ondrel.example/account/login", false},
              {"http://127.0.0.1.evil.example/", false},       {"http://127.0.0.1@evil.example/", false},
              {"ftp://127.0.0.1/", false},                     {"", false},
              {"https://", false}};
  for (const auto& row : rows) EXPECT_EQ(HttpDireccionSegura(row.url), row.ok) << row.url;
}

TEST(AccountText, SecretSlotHandsASecretOutOnce) {
  const DString a = Credentials::GuardaSecreto("secret1");
  // Letters and digits only, so the reference can stand in a command's parameter text, where
  // spaces, slashes and commas have a meaning. The cast is needed because isalnum is undefined for
  // negative char values.
  for (const char* ch = a.c_str(); *ch; ch++) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*ch))) << a.c_str();
  DString out;
  ASSERT_TRUE(Credentials::TomaSecreto(a, out));
  EXPECT_STREQ(out.c_str(), "secret1");
  EXPECT_FALSE(Credentials::TomaSecreto(a, out));
  EXPECT_EQ(Credentials::SecretosPendientes(), 0);
  // A new secret wipes the one nobody took.
  const DString b = Credentials::GuardaSecreto("first");
  const DString c = Credentials::GuardaSecreto(" /providerId=x!@,,a b");
  EXPECT_NE(std::string(b.c_str()), std::string(c.c_str()));
  // The slot holds one secret, so storing the second made the first reference invalid. These three
  // refused attempts must also leave the stored secret in place, as the successful take with c
  // shows.
  EXPECT_FALSE(Credentials::TomaSecreto(b, out));
  EXPECT_FALSE(Credentials::TomaSecreto("", out));
  EXPECT_FALSE(Credentials::TomaSecreto("slotunknown", out));
  ASSERT_TRUE(Credentials::TomaSecreto(c, out));
  EXPECT_STREQ(out.c_str(), " /providerId=x!@,,a b");
}

TEST_F(AccountTest, SignInPostsThePasswordAndRemembersOnlyTheToken) {
  // Any other method or path gets a 404, so a token can come only from a POST to exactly
  // /account/login.
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion& p) {
    if (p.metodo == "POST" && p.destino == "/account/login") return Text("STATUS=OK\r\nTOKEN=tok-42\r\n");
    return Text("STATUS=ERR", 404);
  });
  ASSERT_TRUE(server.Activo());
  // The added slash checks that the address is joined without doubling it: "//account/login" would
  // get the 404 above.
  engine_->Config().servidorCuenta.SetValor(DString((server.Base() + "/").c_str()));

  // No token yet: command 200 asks for the login page.
  Run(200, "");
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0], "/service=MyOndrel /command=3180 /showNewRegister:3181 /showRememberPassword:3182 ");

  Credentials account("MyOndrel");
  ASSERT_TRUE(account.SetLogin("a@b.cd"));
  const DString reference = Credentials::GuardaSecreto("secret1");
  // The parameter carries the slot's reference, not the password, so the password itself never
  // enters a command text. The fields after /remember are there to show that they are not passed
  // on: the body checked below holds just login and password.
  Run(3180, std::string("/pwd=") + reference.c_str() + " /remember=1 /fitx=f!@ /providerId=p!@ /credentials=");
  Deliver();
  EXPECT_EQ(Credentials::SecretosPendientes(), 0);
  ASSERT_EQ(server.Cuerpos().size(), 1u);
  EXPECT_EQ(server.Cuerpos()[0], "login=a%40b.cd&password=secret1");
  EXPECT_TRUE(account.IsLogIn());
  EXPECT_EQ(g_notices, 1);
  EXPECT_EQ(account.GetToken(), "tok-42");
  struct stat st {};
  ASSERT_EQ(::stat((AppData() + "/secrets.cfg").c_str(), &st), 0);
  // Readable and writable by the owner alone, since the file holds the token in plain text.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(Secrets().find("account.MyOndrel.token=tok-42"), std::string::npos);
  EXPECT_EQ(Secrets().find("secret1"), std::string::npos);
  EXPECT_EQ(Traces().find("secret1"), std::string::npos);
  EXPECT_EQ(Traces().find("tok-42"), std::string::npos);
  DString error;
  // The ordinary settings are written out on purpose, to check that the token stays in secrets.cfg
  // and does not reach brevane.cfg.
  ASSERT_TRUE(TConfigStore::Global().SaveDefault(&error)) << error.c_str();
  EXPECT_EQ(ReadFile(AppData() + "/brevane.cfg").find("tok-42"), std::string::npos);

  // The next start signs in silently with the token.
  engine_.reset();
  TEngineJournal::Global().Clear();
  engine_.reset(new TVelmoraEngineInterface());
  engine_->SetCarpetaDatos(ONDREL_ENGINE_DATA);
  Start();
  engine_->Config().servidorCuenta.SetValor(DString(server.Base().c_str()));
  // A stored token alone does not count as signed in. That state starts false with each engine and
  // turns true once the server has accepted the token.
  EXPECT_FALSE(account.IsLogIn());
  Run(200, "");
  Deliver();
  EXPECT_TRUE(account.IsLogIn());
  // Still the single request from the first start: with a token the login page is not asked for,
  // and the token goes in the body where the password stood.
  EXPECT_EQ(Asked().size(), 1u);
  EXPECT_EQ(server.Cuerpos().back(), "login=a%40b.cd&token=tok-42");

  // Signing out deletes the token.
  Run(3067, "MyOndrel");
  // Sign-out takes effect within the command itself, so no Deliver() is needed before these
  // checks.
  EXPECT_FALSE(account.IsLogIn());
  EXPECT_TRUE(account.GetToken().IsEmpty());
  EXPECT_EQ(Secrets().find("tok-42"), std::string::npos);
}

TEST_F(AccountTest, EveryFailureAsksAgainWithAMessage) {
  std::string reply;
  int status = 200;
  // The handler reads reply and status by reference. That works because each row sets them before
  // Run(), and Deliver() waits for the request to end before the next row changes them.
  TLoopbackHttpServer server([&](const TLoopbackHttpServer::Peticion&) { return Text(reply, status); });
  ASSERT_TRUE(server.Activo());
  Credentials("MyOndrel").SetLogin("a@b.cd");
  // {E971} stands for an answer that arrived but is no valid acceptance, even if STATUS=OK appears
  // inside a page. {E972} covers a failed exchange: an error status, an oversized answer or no
  // connection, whatever the body says. {E970} is an empty address and {E973} plain http to a host
  // other than loopback.
  const struct {
    const char* server;  // "*": the loopback server
    std::string reply;
    int status;
    const char* message;
  } rows[] = {{"*", "", 200, "{E971}"},
              {"*", "STATUS=ERR\nTOKEN=x", 200, "{E971}"},
              {"*", "<html><body>STATUS=OK</body></html>", 200, "{E971}"},
              {"*", "STATUS=OK\n", 500, "{E972}"},
              {"*", "STATUS=OK\n" + std::string(100 * 1024, 'x'), 200, "{E972}"},
              {"", "", 200, "{E970}"},
              {"http://ondrel.example", "", 200, "{E973}"},
              {"http://127.0.0.1:1", "", 200, "{E972}"}};
  for (const auto& row : rows) {
    reply = row.reply;
    status = row.status;
    const std::string base = std::string(row.server) == "*" ? server.Base() : row.server;
    engine_->Config().servidorCuenta.SetValor(DString(base.c_str()));
    // Taken anew for each row, because every failure must add exactly one request for the page.
    const size_t before = Asked().size();
    const DString reference = Credentials::GuardaSecreto("secret1");
    Run(3180, std::string("/pwd=") + reference.c_str() + " /remember=0");
    Deliver();
    ASSERT_EQ(Asked().size(), before + 1) << row.server << " " << row.reply.substr(0, 40);
    EXPECT_EQ(Asked().back(), std::string("/service=MyOndrel /command=3180 /showNewRegister:3181 "
                                          "/showRememberPassword:3182 /retryUserLogin /msg=") +
                                  row.message + "!@ ")
        << row.server << " " << row.reply.substr(0, 40);
    EXPECT_FALSE(Credentials("MyOndrel").IsLogIn());
    // The secret is used up even in the rows where nothing may be sent, so a failed attempt leaves
    // no password waiting in memory.
    EXPECT_EQ(Credentials::SecretosPendientes(), 0);
  }
  // An answer whose reference was already used (or never given) sends nothing.
  const size_t sent = server.Cuerpos().size();
  const size_t asked = Asked().size();
  Run(3180, "/pwd=slotgone /remember=0");
  Run(3180, "/remember=0");
  Deliver();
  EXPECT_EQ(server.Cuerpos().size(), sent);
  // Two commands were refused, one with an unknown reference and one with none, and each asks for
  // the page again.
  ASSERT_EQ(Asked().size(), asked + 2);
  for (size_t i = asked; i < Asked().size(); i++) EXPECT_NE(Asked()[i].find("/msg={E975}!@"), std::string::npos);
  EXPECT_EQ(Traces().find("secret1"), std::string::npos);
}

TEST_F(AccountTest, RegistrationReminderAndCancel) {
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion&) { return Text("STATUS=OK\nTOKEN=t2\n"); });
  ASSERT_TRUE(server.Activo());
  engine_->Config().servidorCuenta.SetValor(DString(server.Base().c_str()));
  Credentials("MyOndrel").SetLogin("a@b.cd");
  // Registration: the percent-encoded surname arrives intact, signed in.
  DString reference = Credentials::GuardaSecreto("p w,d");
  // The surname is encoded because its comma and " /name=" would otherwise be read as separators
  // and a second field. The client decodes it and encodes it once for the body: "a,,b /name=x"
  // arrives as a%2C%2Cb%20%2Fname%3Dx, not with doubled escapes such as %252C.
  Run(3181, std::string("/pwd=") + reference.c_str() + " /remember=1 /newsletter=1 /name=Ann!@ /surname=" +
                CodificaPorcentaje("a,,b /name=x") + "!@");
  Deliver();
  ASSERT_EQ(server.Registro().back(), "/account/register");
  EXPECT_EQ(server.Cuerpos().back(),
            "login=a%40b.cd&password=p%20w%2Cd&name=Ann&surname=a%2C%2Cb%20%2Fname%3Dx&newsletter=1");
  EXPECT_TRUE(Credentials("MyOndrel").IsLogIn());
  // Reminder: only the login goes, and the page is asked for again with a message.
  Run(3182, "/remember=0");
  Deliver();
  EXPECT_EQ(server.Registro().back(), "/account/remind");
  EXPECT_EQ(server.Cuerpos().back(), "login=a%40b.cd");
  EXPECT_NE(Asked().back().find("/retryUserLogin /msg={E974}!@"), std::string::npos);
  // Cancel: the flag is set and the pages hear of it through the client.
  const int notices = g_notices;
  EXPECT_FALSE(client()->userHasCancelled);
  Run(3180, " /userCancelled ");
  EXPECT_TRUE(client()->userHasCancelled);
  EXPECT_EQ(g_notices, notices + 1);
  Run(200, "");  // a new sign-in starts afresh
  EXPECT_FALSE(client()->userHasCancelled);
}

// A bare host gets https, a scheme in the setting is kept, and one trailing slash is dropped so
// that "/conditions" joins cleanly. An empty setting gives empty addresses, not a lone
// "/conditions".
TEST_F(AccountTest, WebAddressesUseHttpsUnlessTheSettingNamesAScheme) {
  const struct {
    const char* setting;
    const char* web;
    const char* conditions;
  } rows[] = {{"", "", ""},
              {"ondrel.example", "https://ondrel.example", "https://ondrel.example/conditions"},
              {"ondrel.example/", "https://ondrel.example", "https://ondrel.example/conditions"},
              {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "http://127.0.0.1:8080/conditions"},
              {"https://ondrel.example/", "https://ondrel.example", "https://ondrel.example/conditions"}};
  for (const auto& row : rows) {
    engine_->Config().servidorWeb.SetValor(DString(row.setting));
    EXPECT_STREQ(engine_->DireccionWeb().c_str(), row.web) << row.setting;
    EXPECT_STREQ(engine_->GetUrlZarnWeb(16).c_str(), row.conditions) << row.setting;
  }
}

TEST(AccountText, ChatRepliesAreReadOnlyWhenWhole) {
  using TMensaje = TServicioAmigos::TMensaje;
  const std::string huge = "{\"messages\": [{\"id\": 1, \"text\": \"" + std::string(70 * 1024, 'x') + "\"}]}";
  std::string many = "{\"messages\": [";
  // 1001 entries of about 25 bytes make some 25 KB, far less than the 70 KB of the text above, so
  // this row is refused for its number of messages and not for its size.
  for (int i = 0; i < 1001; i++) many += std::string(i ? "," : "") + "{\"id\": " + std::to_string(i) + ", \"text\": \"a\"}";
  many += "]}";
  const struct {
    std::string json;
    bool ok;
    size_t count;
  } rows[] = {{R"({"messages": [{"id": 3, "text": "Hi", "own": true, "time": 5}, {"id": 4, "text": ""}]})", true, 2},
              {R"({"messages": []})", true, 0},
              {R"({"messages": [{"id": 3}]})", false, 0},
              {R"({"messages": [{"id": "3", "text": "x"}]})", false, 0},
              {R"({"messages": {"id": 3}})", false, 0},
              {R"({"messages": [{"id": 3, "text": "x"})", false, 0},
              {"<html></html>", false, 0},
              {"", false, 0},
              {huge, false, 0},
              {many, false, 0}};
  for (const auto& row : rows) {
    std::vector<TMensaje> out;
    std::string error;
    EXPECT_EQ(TServicioAmigos::LeeMensajes(row.json, out, error), row.ok) << row.json.substr(0, 60);
    // Nothing is delivered in part: in the row without the closing "]}" the first message is
    // complete, and still the list stays empty.
    EXPECT_EQ(out.size(), row.count) << row.json.substr(0, 60);
    // The error text is filled exactly when the reply is refused.
    EXPECT_EQ(error.empty(), row.ok) << row.json.substr(0, 60);
  }
  std::vector<TMensaje> out;
  std::string error;
  ASSERT_TRUE(TServicioAmigos::LeeMensajes(rows[0].json, out, error));
  EXPECT_EQ(out[0].id, 3);
  EXPECT_EQ(out[0].texto, "Hi");
  EXPECT_TRUE(out[0].propio);
  EXPECT_EQ(out[0].tiempo, 5);
  // Own messages go as JSON with every special character escaped; broken UTF-8 is replaced.
  EXPECT_EQ(TServicioAmigos::JsonMensaje("a\"b\\c\n\x01"), "{\"text\":\"a\\\"b\\\\c\\n\\u0001\"}");
  // A lone \xFF becomes U+FFFD, whose UTF-8 bytes are EF BF BD, so the JSON sent is always valid
  // UTF-8.
  EXPECT_EQ(TServicioAmigos::JsonMensaje("\xFF"), "{\"text\":\"\xEF\xBF\xBD\"}");
}

TEST_F(AccountTest, FriendsFieldsFollowTheChats) {
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion&) {
    return Text(R"({"messages": [{"id": 1, "text": "Hi"}, {"id": 2, "text": "Still there?"}]})");
  });
  ASSERT_TRUE(server.Activo());
  engine_->Config().servidorCuenta.SetValor(DString(server.Base().c_str()));
  // Reads a global field by its number. As used below, 391 follows the number of friends and 394
  // the number of unread messages.
  const auto field = [this](TEnumCampo n) {
    TValCampo v;
    EXPECT_TRUE(engine_->Retorna_Val_Campo_Global(n, v));
    return static_cast<int>(v.numero);
  };
  TServicioAmigos& friends = *engine_->Amigos();
  EXPECT_EQ(field(391), 2);
  EXPECT_EQ(field(394), 0);
  // Messages that arrive once the chat was closed are unread.
  ASSERT_TRUE(friends.AbreChat(""));
  EXPECT_EQ(friends.ChatAbierto(), friends.Amigo("Ana"));
  friends.Sondea();
  bool out = false;
  // The chat is closed after the poll has started but before its result is applied, which happens
  // in the beat below. Moving this behind the beat would deliver the messages to an open chat and
  // they would not count as unread.
  engine_->EndLists(friends.Amigo("Ana"), 0, nullptr, &out);
  EXPECT_EQ(friends.ChatAbierto(), nullptr);
  friends.Espera();
  TBasePostExecute::BeatTimer();
  // One poll, asking from 0 because the chat holds no message yet.
  EXPECT_EQ(server.Registro(), (std::vector<std::string>{"/chat/Ana?after=0"}));
  EXPECT_EQ(friends.Amigo("Ana")->Chat().getNumMessages(), 2);
  EXPECT_EQ(field(394), 2);
  ASSERT_TRUE(friends.AbreChat("Ana"));
  EXPECT_EQ(field(394), 0);
  EXPECT_FALSE(friends.AbreChat("Nobody"));
  // The viewer's validity query knows the friends, and forgets a removed one.
  TElementoGPS* ben = friends.Amigo("Ben");
  ASSERT_NE(engine_->Visor(), nullptr);
  EXPECT_TRUE(engine_->Visor()->AceptaElemento(ben));
  ASSERT_TRUE(friends.QuitaAmigo("Ben"));
  EXPECT_FALSE(engine_->Visor()->AceptaElemento(ben));
  EXPECT_EQ(field(391), 1);
  EXPECT_EQ(friends.ChatDe(friends.Amigo("Ana")), &friends.Amigo("Ana")->Chat());
  // An element that is not a friend gives null, not some default chat.
  EXPECT_EQ(friends.ChatDe(engine_->GetRaizDatos()), nullptr);
}

TEST_F(AccountTest, ChatAttachmentsShowTextsAndImagesOnly) {
  TLoopbackHttpServer server([](const TLoopbackHttpServer::Peticion& p) {
    return Text(p.destino == "/chat/Ana/files/note.txt" ? "a note" : "PNG", 200);
  });
  ASSERT_TRUE(server.Activo());
  engine_->Config().servidorCuenta.SetValor(DString(server.Base().c_str()));
  // Static because the callback is a plain function pointer and its lambda can capture nothing. It
  // therefore keeps its contents between runs and is cleared first.
  static std::vector<std::string> shown;
  shown.clear();
  engine_->SetCallBackEqueueAttachment(
      [](void*, TElementoGPS* element, const char* file, const char* text, int32_t kind) {
        // The file is read here, before it is unlinked, because in this test the receiver deletes
        // the file it is handed.
        shown.push_back(std::string(element ? element->GetNombre().c_str() : "null") + "|" + text + "|" +
                        std::to_string(kind) + "|" + ReadFile(file));
        ::unlink(file);
      },
      nullptr);
  // The extension is compared without regard to case. A name that is nothing but an extension,
  // like ".png", gets 0, and so does a dot in a folder part, as in "dir.png/evil".
  const struct {
    const char* name;
    int32_t kind;
  } kinds[] = {{"note.txt", 1}, {"Pic.JPEG", 2}, {"x.svg", 2}, {"run.sh", 0}, {"noextension", 0}, {".png", 0},
               {"dir.png/evil", 0}};
  for (const auto& k : kinds) EXPECT_EQ(TServicioAmigos::TipoAdjunto(k.name), k.kind) << k.name;
  TServicioAmigos& friends = *engine_->Amigos();
  TFrMessage* message = friends.Amigo("Ana")->Chat().AnyadeMensaje("files", false);
  for (const char* name : {"note.txt", "pic.png", "run.sh"}) message->AnyadeAdjunto(name);
  TFrMessage stranger("not in a chat", false);
  // A message that belongs to no friend's chat is refused, as there is no friend whose files could
  // be asked for.
  EXPECT_FALSE(friends.DescargaAdjuntos(&stranger));
  // True although one of the three attachments is not opened: run.sh is skipped before any
  // request, so the server sees two paths, and the journal names the skipped file.
  ASSERT_TRUE(friends.DescargaAdjuntos(message));
  friends.Espera();
  TBasePostExecute::BeatTimer();
  EXPECT_EQ(server.Registro(), (std::vector<std::string>{"/chat/Ana/files/note.txt", "/chat/Ana/files/pic.png"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Ana|note.txt|1|a note", "Ana|pic.png|2|PNG"}));
  EXPECT_TRUE(Journal("friends: attachment \"run.sh\" of Ana not opened (neither a text nor an image)"));
}
