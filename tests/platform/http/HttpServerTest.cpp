// The HTTP engine against clients that break the rules: framing, limits, deadlines, the
// connection cap, pipelining and a graceful stop, with a handler that echoes what it read;
// each over TCP and over a Unix-domain socket.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/HttpServer.h"
#include "tests/support/RawHttpClient.h"

namespace mac::testing {
namespace {

using namespace std::chrono_literals;

// Answers "<target> <body>"; a target starting /slow is answered from another thread 200 ms
// later, as a handler that hands its work to a worker would.
void Echo(std::shared_ptr<http::Exchange> exchange) {
  const std::string target(exchange->Received().target());
  auto answer = [exchange, target] {
    exchange->Reply(http::MakeResponse(http::Status::ok, "text/plain",
                                       target + " " + exchange->Received().body()));
  };
  if (target.rfind("/slow", 0) == 0) {
    std::thread([answer] {
      std::this_thread::sleep_for(200ms);
      answer();
    }).detach();
  } else {
    answer();
  }
}

http::ServerSettings SmallSettings() {
  http::ServerSettings s;
  s.Limits.BodyLimit = 1024;
  s.Limits.HeadLimit = 2048;
  s.HeadTimeout = 400ms;
  s.BodyTimeout = 400ms;
  s.IdleTimeout = 400ms;
  return s;
}

// Requests to /held wait with the handler until the test answers them, so that a test knows a
// request is under way rather than guessing it from the time.
class HeldRequests {
public:
  void Hold(std::shared_ptr<http::Exchange> exchange) {
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(exchange));
    arrived_.notify_all();
  }
  // Whether Count requests are held by now (waiting at most Within).
  bool WaitFor(std::size_t count, std::chrono::milliseconds within = 20s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, within, [&] { return held_.size() >= count; });
  }
  void AnswerAll() {
    std::vector<std::shared_ptr<http::Exchange>> held;
    {
      std::lock_guard lock(mutex_);
      held.swap(held_);
    }
    for (const auto& exchange : held)
      exchange->Reply(http::MakeResponse(http::Status::ok, "text/plain", std::string(exchange->Received().target()) + " "));
  }

private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::shared_ptr<http::Exchange>> held_;
};

struct EchoServer {
  explicit EchoServer(http::ServerSettings s)
      : path(s.UnixPath), server(std::move(s), [this](std::shared_ptr<http::Exchange> exchange) {
          if (exchange->Received().target() == "/held")
            held.Hold(std::move(exchange));
          else
            Echo(std::move(exchange));
        }) {
    port = server.Start();
  }
  ~EchoServer() { held.AnswerAll(); }
  RawHttpClient Connect() const { return path.empty() ? RawHttpClient(port) : RawHttpClient(path); }
  // Whether the server refuses new connections by now: its stop has begun.
  bool StopBegun(std::chrono::milliseconds within = 20s) const {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      try {
        Connect();
      } catch (const std::runtime_error&) {
        return true;
      }
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  std::string path;
  HeldRequests held;
  http::Server server;
  int port = 0;
};

// A directory of its own for a Unix socket's file, removed with what is left in it.
struct SocketDir {
  SocketDir() {
    char pattern[] = "/tmp/mac-http.XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
  }
  ~SocketDir() { std::filesystem::remove_all(dir); }
  std::string SocketPath() const { return dir + "/http.sock"; }
  http::ServerSettings UnixSettings() const {
    http::ServerSettings s = SmallSettings();
    s.UnixPath = SocketPath();
    return s;
  }
  std::string dir;
};

enum class Transport { Tcp, Unix };

// Each case on a server that listens over the transport of the parameter.
class OverEachTransport : public ::testing::TestWithParam<Transport> {
protected:
  http::ServerSettings Settings() const {
    return GetParam() == Transport::Unix ? dir_.UnixSettings() : SmallSettings();
  }

private:
  SocketDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Transports, OverEachTransport,
                         ::testing::Values(Transport::Tcp, Transport::Unix),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                           return info.param == Transport::Tcp ? "Tcp" : "Unix";
                         });

struct FramingCase {
  const char* name;
  std::string request;
  int status;
  std::string body;  // expected answer body for 200
};

TEST_P(OverEachTransport, EachFramingIsReadOrRefusedAsTheRulesSay) {
  EchoServer echo(Settings());
  const std::string big(2000, 'x');
  const std::vector<FramingCase> cases{
      {"content length", RawPost("/a", "Content-Length: 4\r\n", "abcd"), 200, "/a abcd"},
      {"blanks around the length", RawPost("/a", "Content-Length:   4  \r\n", "abcd"), 200, "/a abcd"},
      {"chunked", RawPost("/a", "Transfer-Encoding: chunked\r\n", "2\r\nab\r\n2;x=y\r\ncd\r\n0\r\n\r\n"), 200, "/a abcd"},
      {"no body", "GET /g HTTP/1.1\r\nHost: x\r\n\r\n", 200, "/g "},
      {"length with a letter", RawPost("/a", "Content-Length: 4x\r\n", "abcd"), 400, ""},
      {"length with a sign", RawPost("/a", "Content-Length: +4\r\n", "abcd"), 400, ""},
      {"negative length", RawPost("/a", "Content-Length: -4\r\n", "abcd"), 400, ""},
      {"length after a vertical tab", RawPost("/a", "Content-Length: \v4\r\n", "abcd"), 400, ""},
      {"length folded onto the next line", RawPost("/a", "Content-Length:\r\n 4\r\n", "abcd"), 400, ""},
      {"two different lengths", RawPost("/a", "Content-Length: 4\r\nContent-Length: 5\r\n", "abcd"), 400, ""},
      {"length and chunked", RawPost("/a", "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n", "abcd"), 400, ""},
      {"chunked and length", RawPost("/a", "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n", "abcd"), 400, ""},
      {"a coding other than chunked", RawPost("/a", "Transfer-Encoding: gzip\r\n", "abcd"), 400, ""},
      {"chunked twice", RawPost("/a", "Transfer-Encoding: chunked, chunked\r\n", "0\r\n\r\n"), 400, ""},
      {"chunk longer than its size", RawPost("/a", "Transfer-Encoding: chunked\r\n", "2\r\nabc\r\n0\r\n\r\n"), 400, ""},
      {"chunk size with a sign", RawPost("/a", "Transfer-Encoding: chunked\r\n", "+2\r\nab\r\n0\r\n\r\n"), 400, ""},
      {"bad chunk size", RawPost("/a", "Transfer-Encoding: chunked\r\n", "zz\r\nab\r\n0\r\n\r\n"), 400, ""},
      {"body over the limit by its length", RawPost("/a", "Content-Length: 2000\r\n", big), 413, ""},
      {"body over the limit in chunks", RawPost("/a", "Transfer-Encoding: chunked\r\n", "3e8\r\n" + big.substr(0, 1000) + "\r\n3e8\r\n" + big.substr(0, 1000) + "\r\n0\r\n\r\n"), 413, ""},
      {"head over the limit", "GET /g HTTP/1.1\r\nX-Long: " + std::string(3000, 'h') + "\r\n\r\n", 431, ""},
      {"not HTTP", "HELLO\r\n\r\n", 400, ""},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    RawHttpClient client = echo.Connect();
    client.Send(c.request);
    const std::vector<RawResponse> answers = client.Read(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, c.status) << answers[0].Head;
    if (c.status == 200) {
      EXPECT_EQ(answers[0].Body, c.body);
    } else {
      EXPECT_NE(answers[0].Head.find("Connection: close"), std::string::npos) << answers[0].Head;
      EXPECT_TRUE(client.ClosedWithin(3s)) << "a refused request ends its connection";
    }
  }
}

TEST_P(OverEachTransport, AnOversizedChunkedBodyIsRefusedBeforeItEnds) {
  EchoServer echo(Settings());
  RawHttpClient client = echo.Connect();
  // The body's last chunk never comes: the refusal must come from reading, not from the end.
  client.Send(RawPost("/a", "Transfer-Encoding: chunked\r\n", ""));
  for (int i = 0; i < 3; ++i) client.Send("200\r\n" + std::string(512, 'x') + "\r\n");
  const std::vector<RawResponse> answers = client.Read(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Status, 413);
}

TEST_P(OverEachTransport, RequestsSentTogetherAreAnsweredInTheirOrder) {
  EchoServer echo(Settings());
  RawHttpClient client = echo.Connect();
  // The first is answered late from another thread; the ones after it must wait their turn.
  client.Send("GET /slow1 HTTP/1.1\r\nHost: x\r\n\r\n" + RawPost("/two", "Content-Length: 3\r\n", "abc") +
              RawPost("/three", "Transfer-Encoding: chunked\r\n", "1\r\nz\r\n0\r\n\r\n") +
              "GET /slow4 HTTP/1.1\r\nHost: x\r\n\r\n");
  const std::vector<RawResponse> answers = client.Read(4);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0].Body, "/slow1 ");
  EXPECT_EQ(answers[1].Body, "/two abc");
  EXPECT_EQ(answers[2].Body, "/three z");
  EXPECT_EQ(answers[3].Body, "/slow4 ");
}

TEST_P(OverEachTransport, PastTheCapANewConnectionIsToldSoAndClosed) {
  http::ServerSettings s = Settings();
  s.MaxConnections = 2;
  s.IdleTimeout = 10s;
  s.HeadTimeout = 10s;
  EchoServer echo(s);
  std::vector<RawHttpClient> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(echo.Connect());
    held.back().Send("GET /kept HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(held.back().Read(1).size(), 1u);
  }
  {
    RawHttpClient over = echo.Connect();
    over.Send("GET /over HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::vector<RawResponse> answers = over.Read(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, 503);
    EXPECT_TRUE(over.ClosedWithin(3s));
  }
  held.pop_back();  // a place frees up
  for (int attempt = 0; attempt < 100 && echo.server.OpenConnections() > 1; ++attempt)
    std::this_thread::sleep_for(10ms);
  RawHttpClient next = echo.Connect();
  next.Send("GET /next HTTP/1.1\r\nHost: x\r\n\r\n");
  const std::vector<RawResponse> answers = next.Read(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Status, 200);
}

TEST_P(OverEachTransport, SlowHeadsBodiesAndIdleClientsAreCutWhileOthersAreServed) {
  EchoServer echo(Settings());  // head, body and idle: 400 ms
  RawHttpClient silent = echo.Connect();
  RawHttpClient slowHead = echo.Connect();
  RawHttpClient slowBody = echo.Connect();
  slowBody.Send(RawPost("/a", "Content-Length: 10\r\n", "ab"));
  RawHttpClient idle = echo.Connect();
  idle.Send("GET /once HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_EQ(idle.Read(1).size(), 1u);

  // A byte every 50 ms keeps the connection busy but never finishes the head: the head's
  // deadline (400 ms) is for the whole head, so the connection is cut long before the last byte.
  const std::string head = "GET /never HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(200, 'p');
  bool cut = false;
  for (std::size_t i = 0; i < head.size() && !cut; ++i) {
    cut = !slowHead.Send(head.substr(i, 1)) || slowHead.ClosedWithin(50ms);
  }
  EXPECT_TRUE(cut) << "a head sent a byte at a time outlives its deadline";
  for (RawHttpClient* c : {&silent, &slowBody, &idle}) EXPECT_TRUE(c->ClosedWithin(20s));

  RawHttpClient fresh = echo.Connect();
  fresh.Send("GET /fresh HTTP/1.1\r\nHost: x\r\n\r\n");
  const std::vector<RawResponse> answers = fresh.Read(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Body, "/fresh ");
}

TEST_P(OverEachTransport, ARequestUnderWayIsAnsweredAndIdleOnesAreClosed) {
  // Neither the idle deadline nor the grace can be what closes the idle client here.
  http::ServerSettings s = Settings();
  s.IdleTimeout = 600s;
  EchoServer echo(s);
  RawHttpClient idle = echo.Connect();
  idle.Send("GET /once HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_EQ(idle.Read(1).size(), 1u);
  RawHttpClient busy = echo.Connect();
  busy.Send("GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(echo.held.WaitFor(1)) << "the request reaches the handler";

  std::thread stopper([&] { echo.server.Stop(600s); });
  EXPECT_TRUE(idle.ClosedWithin(20s));
  echo.held.AnswerAll();
  const std::vector<RawResponse> answers = busy.Read(1);
  stopper.join();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Status, 200);
  EXPECT_NE(answers[0].Head.find("Connection: close"), std::string::npos);
  EXPECT_THROW(echo.Connect(), std::runtime_error) << "the port is closed, the socket file gone";
}

// A proxy keeps idle connections to the server and may send a request on one just as the
// server stops: that request is answered (and closes the connection), and an idle connection
// left alone closes once the linger has passed, well before its idle deadline.
TEST_P(OverEachTransport, ARequestOnAnIdleConnectionJustAfterTheStopIsStillAnswered) {
  http::ServerSettings s = Settings();
  s.IdleTimeout = 600s;
  s.StopIdleLinger = 3s;
  EchoServer echo(s);
  RawHttpClient proxy = echo.Connect(), quiet = echo.Connect();
  for (RawHttpClient* c : {&proxy, &quiet}) {
    c->Send("GET /once HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(c->Read(1).size(), 1u);
  }

  std::thread stopper([&] { echo.server.Stop(5s); });
  ASSERT_TRUE(echo.StopBegun());
  ASSERT_TRUE(proxy.Send("GET /late HTTP/1.1\r\nHost: x\r\n\r\n"));
  const std::vector<RawResponse> answers = proxy.Read(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].Status, 200);
  EXPECT_NE(answers[0].Head.find("Connection: close"), std::string::npos);
  // Closed by the linger (3 s), long before its idle deadline.
  EXPECT_TRUE(quiet.ClosedWithin(60s));
  stopper.join();
}

// A socket file left by a server that ended without removing it gives way to the next server;
// a file of another kind at that path is never removed; the server's own goes at its stop.
TEST(HttpUnixSocket, AFileLeftBehindGivesWayAndAnyOtherFileStays) {
  const SocketDir dir;
  const std::string path = dir.SocketPath();
  {
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(stale);  // its file stays
  }
  {
    EchoServer echo(dir.UnixSettings());
    RawHttpClient client = echo.Connect();
    client.Send("GET /here HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::vector<RawResponse> answers = client.Read(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Body, "/here ");
    echo.server.Stop(1s);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  std::ofstream(path) << "not a socket";
  http::Server other(dir.UnixSettings(), Echo);
  EXPECT_THROW(other.Start(), std::runtime_error);
  std::string kept;
  std::getline(std::ifstream(path), kept);
  EXPECT_EQ(kept, "not a socket");
}

}  // namespace
}  // namespace mac::testing
