// Sessions of real `mac-host --web` processes behind the gateway, driven at the protocol
// level: a session whose process is killed ends with a notice and can start again while the
// others go on, and fifty sessions at once each answer a key press.
#include <signal.h>

#include <iostream>
#include <thread>

#include <boost/beast/http/verb.hpp>
#include <gtest/gtest.h>

#include "gateway/Gateway.h"
#include "gateway/SessionProcess.h"
#include "tests/gateway/GatewayClient.h"
#include "tests/gateway/Kitchen.h"

namespace mac::gateway::testing {
namespace {

namespace bhttp = boost::beast::http;
using namespace std::chrono_literals;

constexpr int kF10 = 121;  // opens and closes the menu bar: every press changes what is drawn

class GatewaySessions : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HostServesTheWeb()) GTEST_SKIP() << "this mac-host has no browser front end";
  }

  // Logs in, loads the page through the gateway and opens the socket; the first message is
  // the whole state.
  static void Open(GatewayClient& c, const std::string& planner) {
    ASSERT_TRUE(c.LogIn(planner, kKitchenPassword));
    const Response page = c.Send(bhttp::verb::get, "/");
    ASSERT_EQ(page.result(), bhttp::status::ok);
    ASSERT_NE(page.body().find("static/app.js"), std::string::npos) << "the application's page";
    ASSERT_TRUE(c.Connect());
    ASSERT_TRUE(c.Next().has_value()) << "the first state";
  }

  static bool AnswersAKey(GatewayClient& c) {
    c.Post(KeyMessage(kF10));
    return c.Next().has_value();
  }
};

TEST_F(GatewaySessions, KillingOneSessionsProcessLeavesTheOtherWorkingAndItCanStartAgain) {
  Kitchen kitchen;
  GatewayClient maria(kitchen.Port()), jose(kitchen.Port());
  ASSERT_NO_FATAL_FAILURE(Open(maria, "maria"));
  ASSERT_NO_FATAL_FAILURE(Open(jose, "jose"));
  const auto pids = kitchen.SessionPids();
  ASSERT_EQ(pids.size(), 2u);
  ASSERT_EQ(::kill(pids[0], SIGKILL), 0);  // the sessions are listed in login order

  // A reload at any moment after the kill gets the page: from the process before it is gone,
  // else from a fresh one, also while the dead one's socket already refuses and the gateway
  // has yet to learn of its end.
  GatewayClient reloads(kitchen.Port());
  reloads.SetCookie(maria.Cookie());
  for (int i = 0; i < 100 && kitchen.Log().find("the process ended with status 137") == std::string::npos; ++i)
    ASSERT_EQ(reloads.Send(bhttp::verb::get, "/").result(), bhttp::status::ok) << "reload " << i << "\n" << kitchen.Log();

  // What the process sent before it died may still come first; the close follows it.
  for (int i = 0; i < 20 && maria.Next().has_value(); ++i) {
  }
  ASSERT_TRUE(maria.Closed().has_value());
  EXPECT_EQ(maria.Closed()->code, 4100);
  EXPECT_EQ(std::string(maria.Closed()->reason.data(), maria.Closed()->reason.size()),
            "A sessão terminou inesperadamente. Recarregue a página para começar de novo.");
  EXPECT_TRUE(AnswersAKey(jose)) << "the other session goes on";
  EXPECT_TRUE(AnswersAKey(jose));

  // A reload starts a fresh process for the same session.
  ASSERT_EQ(maria.Send(bhttp::verb::get, "/").result(), bhttp::status::ok);
  ASSERT_TRUE(maria.Connect());
  ASSERT_TRUE(maria.Next().has_value());
  EXPECT_TRUE(AnswersAKey(maria));
  const auto now = kitchen.SessionPids();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_NE(now[0], pids[0]);
  EXPECT_EQ(now[1], pids[1]);
  EXPECT_NE(kitchen.Log().find("session #1 of maria: the process ended with status 137"), std::string::npos);
}

// The login page the session's cookie leads to, once the session has ended; empty when the
// application's page still comes within the limit.
std::string LoginPageAfterTheEnd(GatewayClient& c) {
  const std::string cookie = c.Cookie();
  for (int i = 0; i < 200; ++i) {
    c.SetCookie(cookie);
    const Response r = c.Send(bhttp::verb::get, "/");
    if (r.body().find("name=\"password\"") != std::string::npos) return r.body();
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

constexpr int kCtrlBit = 4, kQ = 81;

// Leaving the host (Ctrl+Q, as its Sair does), logging out and the idle time all end the
// session through the host's own leave path; the login page then says why it is back.
TEST_F(GatewaySessions, LeavingLoggingOutOrIdlingEndsTheSessionAndTheLoginPageSaysWhy) {
  KitchenOptions options;
  options.Planners = {{"maria", "0001"}, {"jose", "0002"}, {"ana", "0003"}};
  options.Limits.Idle = 2s;
  Kitchen kitchen(options);
  struct Case {
    const char* planner;
    const char* how;
    const char* text;
  } cases[] = {
      {"maria", "leaves", "Você saiu do Planejamento de Bordo. Entre novamente."},
      {"jose", "logs out", "Sua sessão foi encerrada em outra janela. Entre novamente."},
      {"ana", "idles", "Sua sessão foi encerrada por falta de uso. Entre novamente."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.planner) + " " + c.how);
    GatewayClient client(kitchen.Port());
    ASSERT_NO_FATAL_FAILURE(Open(client, c.planner));
    if (std::string(c.how) == "leaves") {
      client.Post("{\"t\":\"key\",\"key\":" + std::to_string(kQ) + ",\"shift\":" + std::to_string(kCtrlBit) + "}");
    } else if (std::string(c.how) == "logs out") {
      GatewayClient otherWindow(kitchen.Port());
      otherWindow.SetCookie(client.Cookie());
      const std::string form = otherWindow.Send(bhttp::verb::get, "/logout").body();
      const std::string marker = "name=\"form\" value=\"";
      const auto at = form.find(marker) + marker.size();
      const Response r = otherWindow.Send(bhttp::verb::post, "/logout", "form=" + form.substr(at, form.find('"', at) - at));
      EXPECT_NE(r.body().find("Saindo do Planejamento de Bordo."), std::string::npos) << r.body();
    } else {
      client.Drain(100ms);  // and then nothing more from the page
    }
    while (client.Next(30s)) {
    }
    ASSERT_TRUE(client.Closed().has_value()) << kitchen.Log();
    EXPECT_EQ(client.Closed()->code, 4000);
    const std::string cookie = client.Cookie();
    const std::string page = LoginPageAfterTheEnd(client);
    EXPECT_NE(page.find(c.text), std::string::npos) << page << kitchen.Log();
    client.SetCookie(cookie);
    EXPECT_FALSE(client.Connect() && client.Next(2s)) << "the cookie opens nothing any more";
  }
  EXPECT_NE(kitchen.Log().find("session #3 of ana: nothing from the page for 2 s: its host is asked to leave"),
            std::string::npos)
      << kitchen.Log();
}

// A page's message over the limit (one setting, kept by the gateway and by the host it hands
// it to) closes the page's socket saying so; the session goes on and the page can come back.
TEST_F(GatewaySessions, AMessageOverTheLimitClosesThePageSayingSoAndTheSessionGoesOn) {
  KitchenOptions options;
  options.MessageLimitBytes = 64 * 1024;
  Kitchen kitchen(options);
  GatewayClient maria(kitchen.Port());
  ASSERT_NO_FATAL_FAILURE(Open(maria, "maria"));
  maria.Post("{\"t\":\"char\",\"ch\":\"" + std::string(64 * 1024, 'x') + "\"}");
  while (maria.Next(10s)) {
  }
  ASSERT_TRUE(maria.Closed().has_value());
  EXPECT_EQ(maria.Closed()->code, 4002);
  EXPECT_EQ(std::string(maria.Closed()->reason.data(), maria.Closed()->reason.size()),
            "A página enviou uma mensagem maior que o limite e foi desconectada. A sessão continua: recarregue a página.");
  EXPECT_EQ(kitchen.SessionPids().size(), 1u);
  ASSERT_TRUE(maria.Connect());
  ASSERT_TRUE(maria.Next().has_value()) << "the whole state again";
  EXPECT_TRUE(AnswersAKey(maria));
}

TEST_F(GatewaySessions, AWebSocketFromAnotherSiteIsRefusedAndTheOtherSessionIsUntouched) {
  Kitchen kitchen;
  GatewayClient maria(kitchen.Port());
  ASSERT_NO_FATAL_FAILURE(Open(maria, "maria"));
  GatewayClient intruder(kitchen.Port());
  intruder.SetCookie(maria.Cookie());
  EXPECT_FALSE(intruder.Connect("http://evil.test"));
  EXPECT_TRUE(AnswersAKey(maria));
  EXPECT_NE(kitchen.Log().find("a WebSocket from http://evil.test (127.0.0.1) was refused"), std::string::npos);
}

TEST_F(GatewaySessions, FiftySessionsAtOnceEachAnswerAKeyPress) {
#ifdef MAC_SANITIZED_BUILD
  // Each sanitized host takes several times the memory; fewer of them still fill the table.
  constexpr std::size_t kSessions = 10;
#else
  constexpr std::size_t kSessions = 50;
#endif
  KitchenOptions options;
  options.Planners = {{"cozinha", "0001"}};
  options.Limits.PerPlanner = kSessions;
  options.Limits.Total = kSessions;
  Kitchen kitchen(options);
  std::vector<std::unique_ptr<GatewayClient>> clients;
  for (std::size_t i = 0; i < kSessions; ++i) {
    clients.push_back(std::make_unique<GatewayClient>(kitchen.Port()));
    ASSERT_NO_FATAL_FAILURE(Open(*clients.back(), "cozinha"));
  }
  GatewayClient late(kitchen.Port());
  const Response full = late.TryLogIn("cozinha", "senha-da-cozinha");
  EXPECT_EQ(full.result(), bhttp::status::service_unavailable);
  EXPECT_NE(full.body().find("Você já tem " + std::to_string(kSessions) + " sessões abertas, o máximo permitido."),
            std::string::npos);

  std::size_t answered = 0;
  for (auto& c : clients) answered += AnswersAKey(*c) ? 1 : 0;
  EXPECT_EQ(answered, kSessions);

  const auto pids = kitchen.SessionPids();
  ASSERT_EQ(pids.size(), kSessions);
  std::uint64_t memory = 0;
  for (int pid : pids) memory += MemoryOf(pid).Pss;
  const std::uint64_t perSession = memory / kSessions;
  RecordProperty("memory_per_session_kib", std::to_string(perSession / 1024));
  std::cout << kSessions << " sessions: " << perSession / 1024 << " KiB per session (Pss)\n";
  EXPECT_GT(perSession, 0u);
}

}  // namespace
}  // namespace mac::gateway::testing
