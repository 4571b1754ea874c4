// Stress test of the online account's two worker threads: the account client's request thread
// and the friends service's chat thread (sending and polling). The user-interface thread sends
// messages, polls, closes and reopens the chat, signs in and runs the beat while the workers
// fetch from a loopback server; then the engine is destroyed with requests still under way.
// Run by brevane_engine_tests and, as tsan_account, in the ThreadSanitizer build.
#include <string>
#include <vector>

#include "../../common/LoopbackHttpServer.h"
#include "EngineFixture.h"
#include "Services.h"
#include "engine/Amigos.h"
#include "engine/Credentials.h"
#include "engine/MyOndrelClient.h"

namespace {

using Respuesta = TLoopbackHttpServer::Respuesta;

Respuesta Reply(const std::string& body) {
  Respuesta r;
  r.estado = 200;
  r.cuerpo = body;
  return r;
}

Respuesta Answer(const TLoopbackHttpServer::Peticion& p) {
  if (p.destino == "/account/login") return Reply("STATUS=OK\r\nTOKEN=tok-stress\r\n");
  if (p.metodo == "GET") return Reply(R"({"messages": [{"id": 1, "text": "Hi"}, {"id": 2, "text": "Again"}]})");
  return Reply("{}");
}

class AccountStressTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Arranca();
  }
  int32_t Run(int32_t number, const std::string& parameter) {
    TCommandVelmoraadv command(number, parameter.c_str());
    return engine_->EjecutaComanda(command);
  }
  void SignIn() {
    Credentials account("MyOndrel");
    ASSERT_TRUE(account.SetLogin("a@b.cd"));
    const DString reference = Credentials::GuardaSecreto("secret1");
    Run(MyOndrelClient::kComandaRespuesta, std::string("/pwd=") + reference.c_str() + " /remember=1");
  }
};

TEST_F(AccountStressTest, WorkersFetchWhileTheInterfaceThreadSendsPollsAndBeats) {
  TLoopbackHttpServer server(Answer);
  ASSERT_TRUE(server.Activo());
  engine_->Config().servidorCuenta.SetValor(DString(server.Base().c_str()));
  TServicioAmigos& friends = *engine_->Amigos();
  TFriend* ana = friends.Amigo("Ana");
  ASSERT_NE(ana, nullptr);

  constexpr int kRounds = 60;
  for (int r = 0; r < kRounds; r++) {
    if (r % 10 == 0) SignIn();
    if (r % 7 == 0) {
      ASSERT_TRUE(friends.AbreChat("Ana"));
    }
    ASSERT_TRUE(friends.EnviaMensaje(ana, ("message " + std::to_string(r)).c_str()));
    friends.Sondea();
    if (r % 7 == 3) {
      bool out = false;
      engine_->EndLists(ana, 0, nullptr, &out);
    }
    // The beat applies whatever results have come back meanwhile, without waiting for the rest.
    TBasePostExecute::BeatTimer();
  }
  friends.Espera();
  engine_->ClienteCuenta()->EsperaPeticion();
  TBasePostExecute::BeatTimer();

  // Every own message reached the server once and is marked sent; the sign-in went through.
  int sent = 0, own = 0;
  for (int32_t i = 0; i < ana->Chat().getNumMessages(); i++) {
    const TFrMessage* m = ana->Chat().getMessage(i);
    if (m->GetEstado() == TFrMessage::kSinEstado) continue;
    own++;
    if (m->GetEstado() == TFrMessage::kEnviado) sent++;
  }
  EXPECT_EQ(own, kRounds);
  EXPECT_EQ(sent, kRounds);
  int posted = 0;
  for (const auto& target : server.Registro())
    if (target == "/chat/Ana") posted++;
  EXPECT_EQ(posted, kRounds);
  EXPECT_TRUE(Credentials("MyOndrel").IsLogIn());
}

TEST_F(AccountStressTest, EngineGoesWhileRequestsAreUnderWay) {
  TLoopbackHttpServer server(Answer);
  ASSERT_TRUE(server.Activo());
  engine_->Config().servidorCuenta.SetValor(DString(server.Base().c_str()));
  TServicioAmigos& friends = *engine_->Amigos();
  ASSERT_TRUE(friends.AbreChat("Ana"));
  for (int i = 0; i < 20; i++) {
    friends.EnviaMensaje(friends.Amigo("Ana"), "bye");
    friends.Sondea();
  }
  SignIn();
  // The workers are stopped and joined; their late results, if any, reach nobody.
  engine_.reset();
  for (int i = 0; i < 3; i++) TBasePostExecute::BeatTimer();
}

}  // namespace
