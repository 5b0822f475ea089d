// The gateway's rules driven through its entry points, with a stand-in for the session's
// process: logins, cookies, limits, the grace period and a process that dies.
#include "gateway/Gateway.h"

#include <signal.h>

#include <condition_variable>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <boost/beast/http/field.hpp>
#include <gtest/gtest.h>

#include "gateway/PasswordHash.h"
#include "gateway/PlannersFile.h"
#include "platform/data/JsonReader.h"
#include "tests/gateway/ReadFile.h"
#include "tests/hostapp/TempDir.h"
#include "tests/support/MetricChanges.h"

namespace mac::gateway {
namespace {

using hostapp::testing::TempDir;
using testing::ReadFile;
namespace bhttp = boost::beast::http;
using namespace std::chrono_literals;

// Matches the Host field that Get sets, with the http scheme; a gateway set to run behind TLS
// expects the https form instead, which a test puts in origin_.
constexpr const char* kOrigin = "http://gw.test";

// What the gateway logged, readable while it goes on logging.
class LogLines {
public:
  // The returned writer keeps a pointer to this object, so the LogLines must outlive the gateway
  // it is given to; the fixture declares log_ before gateway_ for that reason.
  service::LogWriter Sink(service::LogFormat format = service::LogFormat::Text) {
    return service::LogWriter(format, [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      // The newline is added here because the writer passes bare lines; the JSON test later splits
      // the text on it.
      text_ += std::string(line) + "\n";
    });
  }
  // Gives a copy taken under the lock, so a test can search it while the gateway goes on
  // appending.
  std::string Text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

private:
  mutable std::mutex mutex_;
  std::string text_;
};

// A browser's WebSocket as the gateway sees it: records how it was closed. The gateway may
// still close it after the test is done with it.
class FakeBrowser {
public:
  // Outgoing messages are dropped. The close callback holds its own reference to the state, not to
  // the FakeBrowser, so a late close still finds a live mutex after the test's object is gone.
  BrowserLink Link() {
    return {[](std::string) {},
            [state = state_](std::uint16_t code, std::string reason) {
              std::lock_guard lock(state->mutex);
              // Only the first close counts: code 0 means still open, so a second close changes
              // neither the code nor the reason.
              if (state->code == 0) state->code = code, state->reason = reason;
              state->changed.notify_all();
            }};
  }
  // The close code, once closed within the time; 0 otherwise.
  std::uint16_t WaitClosed(std::chrono::milliseconds timeout) {
    // The predicate is checked before waiting, so a close that came earlier returns at once. Tests
    // also use a short timeout the other way round: a result of 0 after 100ms shows that the
    // browser was left open.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, timeout, [&] { return state_->code != 0; });
    return state_->code;
  }
  std::string Reason() {
    std::lock_guard lock(state_->mutex);
    return state_->reason;
  }

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint16_t code = 0;
    std::string reason;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Drives one Gateway without sockets: SetUp fills config_, a test adjusts it, Start builds the
// gateway, and the helpers hand it requests and wait for the answers. Limits and the login clock
// are small and under the test's control, so that waits and refusals come out the same in each
// run.
class GatewayTest : public ::testing::Test {
protected:
  void SetUp() override {
    Planners planners;
    // One hash serves all three planners, so they share the password senha-certa and hashing runs
    // once for each test.
    const std::string hash = HashPassword("senha-certa");
    // Only the first pair needs its type spelled out; the braces after it are converted to that
    // type. Branch 0001 gives the branch name "Filial 0001", which the session's environment is
    // later checked against.
    for (const auto& [name, branch] : {std::pair{"maria", "0001"}, {"jose", "0002"}, {"ana", "0003"}})
      planners[name] = {name, hash, branch, "Filial " + std::string(branch), true};
    SavePlanners(dir_.Path() / "planners.toml", planners);
    config_.PlannersFile = dir_.Path() / "planners.toml";
    config_.RuntimeDir = dir_.Path() / "run";
    config_.HostProgram = GATEWAY_FAKE_WEB_HOST;
    config_.ServerHost = "127.0.0.9";
    config_.ServerPort = 8999;
    // Three planners are enough to meet both bounds: a second login of maria exceeds her one
    // session, and after maria and jose a login of ana exceeds the total of two.
    config_.Limits.PerPlanner = 1;
    config_.Limits.Total = 2;
    // The gateway's clock function shares ownership of the counter with the fixture, and the
    // counter is atomic, so a test can move the time while logins are being handled.
    config_.FailedLogins.Now = [clock = loginClock_] { return TimePoint{} + Duration(clock->load()); };
  }

  // Tests change config_ before calling this. The new gateway is built before the assignment
  // destroys an old one, so a test that starts a second gateway resets gateway_ first.
  Gateway& Start(service::LogFormat format = service::LogFormat::Text) {
    gateway_ = std::make_unique<Gateway>(config_, log_.Sink(format));
    // A form fetched from an earlier gateway is forgotten, so LoginPost asks the new one for its
    // own token and cookie.
    loginForm_.clear();
    return *gateway_;
  }

  // Builds an HTTP/1.1 request. An unrelated cookie goes in front of the given one, so the gateway
  // has to pick its own out of a list; with an empty cookie no Cookie field is sent at all.
  static Request Get(std::string target, std::string cookie = {}) {
    Request r{bhttp::verb::get, target, 11};
    r.set(bhttp::field::host, "gw.test");
    if (!cookie.empty()) r.set(bhttp::field::cookie, "theme=dark; " + cookie);
    return r;
  }
  static Request Post(std::string target, std::string body, std::string cookie = {}, std::string origin = kOrigin) {
    Request r = Get(std::move(target), std::move(cookie));
    r.method(bhttp::verb::post);
    r.set(bhttp::field::origin, origin);
    r.set(bhttp::field::content_type, "application/x-www-form-urlencoded");
    r.body() = std::move(body);
    // Sets Content-Length from the body, so it has to come after the body is in place.
    r.prepare_payload();
    return r;
  }
  // Nothing performs a WebSocket handshake on this request; it goes straight to CheckUpgrade or
  // AttachBrowser, which judge it by its cookie and origin.
  static Request Upgrade(std::string cookie, std::string origin = kOrigin) {
    Request r = Get("/ws", std::move(cookie));
    r.set(bhttp::field::origin, origin);
    r.set(bhttp::field::upgrade, "websocket");
    r.set(bhttp::field::connection, "upgrade");
    return r;
  }

  // Returns without waiting, so that many requests can be under way at once. The promise sits in a
  // shared_ptr because a promise cannot be copied, and a lambda owning one directly could not be
  // either. Answering the same request twice would throw from set_value.
  std::future<Response> Send(Request request, std::string peer = "127.0.0.1") {
    auto answer = std::make_shared<std::promise<Response>>();
    auto future = answer->get_future();
    gateway_->HandleRequest(std::move(request), std::move(peer), [answer](Response r) { answer->set_value(std::move(r)); });
    return future;
  }
  // The default peer is loopback, the address the gateway takes for its proxy: from there an
  // X-Real-IP field is believed, and /metrics is open by default.
  Response Call(Request request, std::string peer = "127.0.0.1") {
    auto future = Send(std::move(request), std::move(peer));
    EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
    return future.get();
  }

  // The time the login throttle decides at stands still until moved.
  void AdvanceLoginClock(Duration d) { *loginClock_ += d.count(); }

  // A login as the gateway's own form posts it: with the form's token, and the login cookie
  // the form came with (fetched once for each gateway).
  Request LoginPost(std::string body, std::string origin = kOrigin) {
    // The first call sends a GET of its own before building the login. Later calls reuse the same
    // token and cookie, so a burst of logins looks like one browser with one form.
    if (loginForm_.empty()) {
      const Response form = Call(Get("/"));
      const std::string setCookie(form[bhttp::field::set_cookie]);
      // Cuts off the attributes: "name=value; Path=/; HttpOnly" becomes "name=value", which is
      // what a browser sends back.
      loginCookie_ = setCookie.substr(0, setCookie.find(';'));
      loginForm_ = FormToken(form);
    }
    return Post("/login", std::move(body) + "&form=" + loginForm_, loginCookie_, std::move(origin));
  }

  // The token in the hidden field of a page's form.
  static std::string FormToken(const Response& page) {
    // The value is read from just after this text up to the next quote. A page without the field
    // gives an empty string, so tests that depend on a token assert that it is not empty.
    const std::string marker = "name=\"form\" value=\"";
    const auto at = page.body().find(marker);
    if (at == std::string::npos) return {};
    const auto begin = at + marker.size();
    return page.body().substr(begin, page.body().find('"', begin) - begin);
  }

  // A response can carry several Set-Cookie fields, as when a session cookie is deleted and a
  // login cookie given together. Whole values are kept with duplicates, so count(...) == 1 means
  // set exactly once.
  static std::multiset<std::string> SetCookies(const Response& r) {
    std::multiset<std::string> out;
    const auto [begin, end] = r.equal_range(bhttp::field::set_cookie);
    for (auto it = begin; it != end; ++it) out.emplace(it->value());
    return out;
  }

  // Logs in and gives the cookie to send back ("name=value").
  std::string LogIn(const std::string& planner) {
    // Uses origin_ and not kOrigin, so the same helper works for a gateway behind TLS. The planner
    // must not be under a wait and must have a free session place, otherwise the expectation
    // fails.
    const Response r = Call(LoginPost("planner=" + planner + "&password=senha-certa", origin_));
    EXPECT_EQ(r.result(), bhttp::status::see_other) << r.body();
    const std::string setCookie(r[bhttp::field::set_cookie]);
    return setCookie.substr(0, setCookie.find(';'));
  }

  // The token of the session's logout form (a GET of /logout only asks).
  std::string LogoutToken(const std::string& cookie) {
    // Leaves the session open: the GET only brings the confirmation form, and the session ends
    // when the token is posted back.
    const Response r = Call(Get("/logout", cookie));
    EXPECT_EQ(r.result(), bhttp::status::ok);
    return FormToken(r);
  }

  // Two planners logged in, each with a browser on their session; their processes in that order.
  struct Planned {
    std::string planner;
    FakeBrowser& browser;
  };
  std::vector<int> TwoBrowsers(Planned first, Planned second) {
    // The logins run one after the other, so the first planner gets session #1 and the second #2;
    // tests rely on those numbers in the log and on the order of the process ids.
    for (const Planned& p : {first, second})
      gateway_->AttachBrowser(Upgrade(LogIn(p.planner)), "127.0.0.1", p.browser.Link());
    return WaitForProcesses(2);
  }

  std::string Metrics() {
    const Response r = Call(Get("/metrics"));
    EXPECT_EQ(r.result(), bhttp::status::ok) << r.body();
    return r.body();
  }
  // The metrics once `series` has reached `value`: a process is counted when it has been reaped,
  // a moment after it ended.
  std::string MetricsOnceAt(const std::string& series, double value) {
    std::string text = Metrics();
    // Polls for up to 1500 × 20ms = 30 seconds and stops as soon as the value is reached or
    // passed. After a timeout the last text is returned as it is, and the caller's comparison
    // reports the difference.
    for (int i = 0; i < 1500 && mac::testing::MetricSample(text, series) < value; ++i) {
      std::this_thread::sleep_for(20ms);
      text = Metrics();
    }
    return text;
  }

  // Waits for exactly n processes, so 0 waits until all have gone. After 30 seconds it returns
  // whatever is there, which is why callers check the size or compare the ids.
  std::vector<int> WaitForProcesses(std::size_t n) {
    // Generous: a loaded machine or a sanitised build starts processes slowly.
    for (int i = 0; i < 1500; ++i) {
      auto pids = gateway_->SessionProcessIds();
      if (pids.size() == n) return pids;
      std::this_thread::sleep_for(20ms);
    }
    return gateway_->SessionProcessIds();
  }

  // Members are destroyed in reverse order, so the gateway goes first, while the log it writes to
  // and the directory its sessions run in still exist. A new member the gateway uses belongs above
  // gateway_.
  TempDir dir_;
  std::shared_ptr<std::atomic<Duration::rep>> loginClock_ = std::make_shared<std::atomic<Duration::rep>>(0);
  GatewayConfig config_;
  std::string origin_ = kOrigin;
  // The two belong together: the token is bound to this cookie, so one sent with another's partner
  // is refused.
  std::string loginCookie_, loginForm_;
  LogLines log_;
  std::unique_ptr<Gateway> gateway_;
};

// The login clock stands still, so after one failure the wait of one second holds until the test
// moves the clock, however slow the machine is.
TEST_F(GatewayTest, APlannerLogsInWithTheRightPasswordOnlyAndFailuresAreSlowedDown) {
  Start();
  const Response form = Call(Get("/"));
  EXPECT_EQ(form.result(), bhttp::status::ok);
  EXPECT_NE(form.body().find("name=\"password\""), std::string::npos);

  // The capital letter is deliberate: the failure is counted and logged under maria, so the next
  // attempt in lower case meets its wait.
  const Response wrong = Call(LoginPost("planner=Maria&password=senha-errada"));
  EXPECT_EQ(wrong.result(), bhttp::status::unauthorized);
  EXPECT_NE(wrong.body().find("Planejador ou senha incorretos."), std::string::npos);
  // The login cookie came with the form that LoginPost fetched, and a refusal opens no session, so
  // there is nothing to set.
  EXPECT_EQ(wrong.count(bhttp::field::set_cookie), 0u);

  // Even the right password is refused during the wait, so the answer gives away nothing about the
  // guess.
  const Response tooSoon = Call(LoginPost("planner=maria&password=senha-certa"));
  EXPECT_EQ(tooSoon.result(), bhttp::status::too_many_requests);
  EXPECT_NE(tooSoon.body().find("Muitas tentativas sem sucesso. Tente de novo em 1 segundo."), std::string::npos);

  AdvanceLoginClock(1s);
  // %2D is an escaped hyphen: the form body has to be decoded before the password is checked.
  const Response ok = Call(LoginPost("planner=maria&password=senha%2Dcerta"));
  ASSERT_EQ(ok.result(), bhttp::status::see_other);
  EXPECT_EQ(ok[bhttp::field::location], "/");
  const std::string setCookie(ok[bhttp::field::set_cookie]);
  EXPECT_TRUE(setCookie.starts_with("mac_gateway_session=")) << setCookie;
  // The whole ending is compared, so a Secure attribute would fail here; it is expected only
  // behind TLS.
  EXPECT_TRUE(setCookie.ends_with("; Path=/; HttpOnly; SameSite=Strict")) << setCookie;

  const std::string log = log_.Text();
  EXPECT_NE(log.find("login of maria from 127.0.0.1 refused: unknown planner or wrong password"), std::string::npos) << log;
  EXPECT_NE(log.find("login of maria from 127.0.0.1 refused: too many failed attempts"), std::string::npos) << log;
  EXPECT_NE(log.find("login of maria from 127.0.0.1 accepted: session #1 of maria opened from 127.0.0.1"), std::string::npos) << log;
  // "mac_gateway_session=" is 20 characters long, so this takes the value alone, from there up to
  // the first semicolon.
  const std::string cookieValue = setCookie.substr(20, setCookie.find(';') - 20);
  // "senha" is part of both the right and the wrong password, so one search covers the two.
  for (const std::string& secret : {std::string("senha"), cookieValue})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Unknown names are slowed down like known ones (else the 429 would tell which names exist),
// and a success starts the name afresh.
TEST_F(GatewayTest, UnknownNamesWaitLikeKnownOnesAndASuccessClearsTheWait) {
  // Five failures come from one address here. The high allowance keeps the address's total out of
  // play, so the waits measured are those of the name.
  config_.FailedLogins.AddressAllowance = 100;
  Start();
  // For each name the first failure brings a wait of 1 second and the second, once that has
  // passed, a wait of 2 seconds. The third attempt comes with the clock unmoved and has to report
  // the full 2 seconds.
  for (const char* name : {"jose", "ninguem"}) {
    SCOPED_TRACE(name);
    const std::string wrong = std::string("planner=") + name + "&password=senha-errada";
    EXPECT_EQ(Call(LoginPost(wrong)).result(), bhttp::status::unauthorized);
    AdvanceLoginClock(1s);
    EXPECT_EQ(Call(LoginPost(wrong)).result(), bhttp::status::unauthorized);
    const Response r = Call(LoginPost(std::string("planner=") + name + "&password=senha-certa"));
    EXPECT_EQ(r.result(), bhttp::status::too_many_requests);
    EXPECT_NE(r.body().find("Tente de novo em 2 segundos."), std::string::npos) << r.body();
  }
  AdvanceLoginClock(2s);
  LogIn("jose");
  // Without the fresh start this would be jose's third failure in a row, with a wait of 4 seconds;
  // the 1 second reported below shows that the count began again.
  EXPECT_EQ(Call(LoginPost("planner=jose&password=senha-errada")).result(), bhttp::status::unauthorized);
  // Jose already has his one session open, yet the answer is about the wait: the throttle decides
  // before the session limit does.
  const Response afresh = Call(LoginPost("planner=jose&password=senha-certa"));
  EXPECT_NE(afresh.body().find("Tente de novo em 1 segundo."), std::string::npos) << afresh.body();
}

// The attempts share one name, one address and an unmoving clock. One is checked and fails with
// 401; the other 199 are refused with 429, whether they arrive during that check or after it.
TEST_F(GatewayTest, ABurstOfWrongAttemptsSentAtOnceGetsOnePasswordCheck) {
  Start();
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 200; ++i) answers.push_back(Send(LoginPost("planner=maria&password=chute-" + std::to_string(i))));
  std::map<unsigned, int> statuses;
  for (auto& a : answers) {
    ASSERT_EQ(a.wait_for(30s), std::future_status::ready);
    ++statuses[static_cast<unsigned>(a.get().result_int())];
  }
  // Comparing the whole map also rules out any other status, such as a 503.
  EXPECT_EQ(statuses, (std::map<unsigned, int>{{401, 1}, {429, 199}}));
}

// Behind the proxy, failures count per name and client address: the attacker's keep failing
// while the planner at another address gets in at once. The proxy's headers are believed only
// from the proxy.
TEST_F(GatewayTest, AnAttackerAtAnotherAddressDoesNotKeepThePlannerOut) {
  Start();
  // Acts as the proxy, naming the client in a header while the connection itself still comes from
  // loopback.
  const auto from = [](Request r, const char* client) {
    r.set("X-Real-IP", client);
    return r;
  };
  // Waits double from 1 second: the rounds move the clock by 1, 2 and 4 seconds, each exactly the
  // wait just earned, so the next attempt is checked again. Within a round, the second attempt
  // shows that the wait holds.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Call(from(LoginPost("planner=maria&password=chute"), "10.0.0.66")).result(),
              bhttp::status::unauthorized);
    EXPECT_EQ(Call(from(LoginPost("planner=maria&password=chute"), "10.0.0.66")).result(),
              bhttp::status::too_many_requests);
    AdvanceLoginClock(std::chrono::seconds(1 << i));
  }
  // The fourth failure leaves a wait of 8 seconds in force. The clock is not moved again, so the
  // planner's login and the forged request below both happen during it.
  EXPECT_EQ(Call(from(LoginPost("planner=maria&password=chute"), "10.0.0.66")).result(),
            bhttp::status::unauthorized);
  const Response planner = Call(from(LoginPost("planner=maria&password=senha-certa"), "10.0.0.5"));
  EXPECT_EQ(planner.result(), bhttp::status::see_other) << planner.body();

  // Not from the proxy: its X-Real-IP is the client's own word, and the wait holds.
  const Response forged = Call(from(LoginPost("planner=maria&password=chute"), "10.0.0.7"), "10.0.0.66");
  EXPECT_EQ(forged.result(), bhttp::status::too_many_requests);
  const std::string log = log_.Text();
  // Behind the proxy the log gives both addresses, the connection's and the client's.
  EXPECT_NE(log.find("session #1 of maria opened from 127.0.0.1 for 10.0.0.5"), std::string::npos) << log;
  EXPECT_NE(log.find("login of maria from 10.0.0.66 refused: too many failed attempts"), std::string::npos) << log;
}

// A flood of made-up names from many addresses: the checks under way are bounded and the
// excess is refused at once, without a check.
TEST_F(GatewayTest, PasswordChecksUnderWayAreBoundedAndTheExcessRefusedAtOnce) {
  // With two checks allowed at a time, a quick run of requests must overflow the bound.
  config_.FailedLogins.MaxChecks = 2;
  Start();
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 40; ++i) {
    Request r = LoginPost("planner=nome" + std::to_string(i) + "&password=chute");
    // Each request has its own name and its own address, so no wait applies to any of them and the
    // bound on checks is the only reason left for a refusal.
    r.set("X-Real-IP", "10.1.0." + std::to_string(i));
    answers.push_back(Send(std::move(r)));
  }
  std::map<unsigned, int> statuses;
  for (auto& a : answers) {
    ASSERT_EQ(a.wait_for(30s), std::future_status::ready);
    const Response r = a.get();
    ++statuses[static_cast<unsigned>(r.result_int())];
    if (r.result() == bhttp::status::service_unavailable) {
      EXPECT_NE(r.body().find("Muitas entradas ao mesmo tempo. Tente de novo em instantes."), std::string::npos);
    }
  }
  // The split depends on timing: a check may finish while requests are still being handed over and
  // let another in. So only a lower bound is set for the 503s, and the next line requires that all
  // 40 answers be one of the two kinds.
  EXPECT_GE(statuses[503], 30) << "checks take far longer than handing 40 requests to the gateway";
  EXPECT_EQ(statuses[401] + statuses[503], 40);
  EXPECT_NE(log_.Text().find("refused: 2 password checks under way"), std::string::npos) << log_.Text();
}

TEST_F(GatewayTest, ForgedOrForeignRequestsAreRefusedAndLogged) {
  // Has to be set before Start. It makes the gateway expect an https origin and mark its cookies
  // Secure, so origin_ changes along with it for LogIn to work.
  config_.BehindTls = true;
  origin_ = "https://gw.test";
  Start();
  const std::string cookie = LogIn("maria");
  std::string forged = cookie;
  // Position 25 lies past the 20 characters of the name and equals sign, in the sixth character of
  // the value. Swapping A and B guarantees a real change while the length stays the same.
  forged[25] = forged[25] == 'A' ? 'B' : 'A';
  const Response r = Call(Get("/", forged));
  EXPECT_EQ(r.result(), bhttp::status::ok);
  // The page speaks only of an expired session; that the cookie was forged is said in the log
  // alone.
  EXPECT_NE(r.body().find("Sua sessão expirou. Entre novamente."), std::string::npos);
  // Max-Age=0 makes the browser drop the bad cookie. This browser had no login cookie either, so
  // the form brings one in the same response, and the deletion is looked for among all Set-Cookie
  // fields.
  EXPECT_EQ(SetCookies(r).count("mac_gateway_session=; Path=/; HttpOnly; SameSite=Strict; Secure; Max-Age=0"), 1u);

  const Response foreignLogin = Call(LoginPost("planner=jose&password=senha-certa", "https://evil.test"));
  EXPECT_EQ(foreignLogin.result(), bhttp::status::forbidden);
  // Behind TLS the page's origin is https.
  EXPECT_EQ(Call(LoginPost("planner=jose&password=senha-certa", "http://gw.test")).result(),
            bhttp::status::forbidden);

  // CheckUpgrade gives the response to refuse with, or nothing when the upgrade may go on. The
  // cookie is valid here, so the origin alone decides.
  const auto refusal = gateway_->CheckUpgrade(Upgrade(cookie, "https://evil.test"), "127.0.0.1");
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->result(), bhttp::status::forbidden);
  // An empty origin is refused as well: for a WebSocket it has to be the gateway's own.
  EXPECT_TRUE(gateway_->CheckUpgrade(Upgrade(cookie, ""), "127.0.0.1").has_value());
  EXPECT_FALSE(gateway_->CheckUpgrade(Upgrade(cookie, "https://gw.test"), "127.0.0.1").has_value());

  FakeBrowser noSession, forgedSession;
  // AttachBrowser is called without CheckUpgrade before it, so it has to deal with a missing or
  // forged cookie itself: it closes the browser with code 4101 and a reason the page can show.
  gateway_->AttachBrowser(Upgrade(""), "127.0.0.1", noSession.Link());
  gateway_->AttachBrowser(Upgrade(forged), "127.0.0.1", forgedSession.Link());
  EXPECT_EQ(noSession.WaitClosed(5s), 4101);
  EXPECT_EQ(forgedSession.WaitClosed(5s), 4101);
  EXPECT_EQ(forgedSession.Reason(), "Sua sessão expirou. Recarregue a página para entrar de novo.");

  const std::string log = log_.Text();
  for (const char* line : {"a forged session cookie from 127.0.0.1 was refused",
                           "a login from another site's page (https://evil.test) from 127.0.0.1 was refused",
                           "a WebSocket from https://evil.test (127.0.0.1) was refused"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // Both cookies are already cut to "name=value", so dropping 20 characters leaves the secret
  // value.
  EXPECT_EQ(log.find(cookie.substr(20)), std::string::npos);
  EXPECT_EQ(log.find(forged.substr(20)), std::string::npos);
}

// A login is taken only from the form this gateway gave the same browser: its token is bound to
// the browser's login cookie, so a page of another site, which can read neither, cannot log a
// planner in (as someone else, say), even where no Origin comes with the request. The refusal
// costs no password check and gives a fresh form that works.
TEST_F(GatewayTest, ALoginWithoutTheFormsTokenBoundToTheLoginCookieIsRefused) {
  Start();
  const Response form = Call(Get("/"));
  const std::string setCookie(form[bhttp::field::set_cookie]);
  EXPECT_TRUE(setCookie.starts_with("mac_gateway_login=")) << setCookie;
  EXPECT_TRUE(setCookie.ends_with("; Path=/; HttpOnly; SameSite=Strict")) << setCookie;
  const std::string cookie = setCookie.substr(0, setCookie.find(';'));
  const std::string token = FormToken(form);
  ASSERT_FALSE(token.empty());
  // A browser that sends its login cookie gets the same token again and no new cookie, so forms
  // open in two windows both stay usable.
  const Response again = Call(Get("/", cookie));
  EXPECT_EQ(again.count(bhttp::field::set_cookie), 0u) << "a second window keeps the browser's login cookie";
  EXPECT_EQ(FormToken(again), token);
  // Asking without a cookie makes the gateway treat this as a new browser, with a login cookie and
  // a token of its own.
  const std::string otherBrowsers = FormToken(Call(Get("/")));
  std::string forged = cookie;
  // "mac_gateway_login=" is 18 characters long, so position 25 falls inside the value.
  forged[25] = forged[25] == 'A' ? 'B' : 'A';

  const std::string login = "planner=maria&password=senha-certa";
  struct Case {
    const char* what;
    std::string body, cookie;
    std::size_t newCookies;  // a refusal's form brings a login cookie where the browser has none
  } cases[] = {
      {"no token, no cookie", login, {}, 1},
      {"no token", login, cookie, 0},
      {"no cookie", login + "&form=" + token, {}, 1},
      {"another browser's token", login + "&form=" + otherBrowsers, cookie, 0},
      {"a cut token", login + "&form=" + token.substr(1), cookie, 0},
      {"a forged cookie", login + "&form=" + token, forged, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs with the gateway's own origin and with none. Neither gives grounds for a
    // refusal, so the 403 has to come from the token and cookie.
    for (const char* origin : {kOrigin, ""}) {
      Request r = Post("/login", c.body, c.cookie, origin);
      // Post sets the field even for an empty origin; erasing it makes the request one with no
      // Origin at all.
      if (!*origin) r.erase(bhttp::field::origin);
      const Response refused = Call(std::move(r));
      EXPECT_EQ(refused.result(), bhttp::status::forbidden);
      EXPECT_NE(refused.body().find("O formulário de entrada expirou ou veio de outra página. Entre novamente."),
                std::string::npos);
      // A forged login cookie counts as none and is replaced, while a valid one sent with a bad
      // token is kept.
      EXPECT_EQ(refused.count(bhttp::field::set_cookie), c.newCookies);
    }
  }
  EXPECT_NE(log_.Text().find("a login without this gateway's form from 127.0.0.1 was refused"), std::string::npos);
  EXPECT_EQ(log_.Text().find("refused: unknown planner or wrong password"), std::string::npos) << "no password checked";

  // The refusal's own form logs in at once: nothing was counted as a failure.
  const Response refused = Call(Post("/login", login, cookie));
  // Thirteen refusals came before this, two for each of the six cases and one just above, and the
  // clock has not moved. Had one of them counted as a failure, this login would get a 429.
  const Response ok = Call(Post("/login", login + "&form=" + FormToken(refused), cookie));
  EXPECT_EQ(ok.result(), bhttp::status::see_other) << ok.body();
}

// Uses the fixture's limits of one session for each planner and two in all.
TEST_F(GatewayTest, SessionsAreLimitedPerPlannerAndInAllUntilOneLogsOut) {
  Start();
  const std::string maria = LogIn("maria");
  // The password is right, so the refusal is a 503 about sessions and no wait follows.
  const Response again = Call(LoginPost("planner=maria&password=senha-certa"));
  EXPECT_EQ(again.result(), bhttp::status::service_unavailable);
  EXPECT_NE(again.body().find("Você já tem 1 sessão aberta, o máximo permitido. Saia de uma delas (/logout) ou feche-a e aguarde alguns minutos."), std::string::npos);
  LogIn("jose");
  const Response full = Call(LoginPost("planner=ana&password=senha-certa"));
  EXPECT_EQ(full.result(), bhttp::status::service_unavailable);
  EXPECT_NE(full.body().find("Todas as 2 sessões do servidor estão em uso. Tente de novo em alguns minutos."), std::string::npos);

  // Fetching the logout form must not free a place; the login of ana on the next line is still
  // refused because of that.
  const std::string token = LogoutToken(maria);
  EXPECT_EQ(Call(LoginPost("planner=ana&password=senha-certa")).result(), bhttp::status::service_unavailable);
  const Response out = Call(Post("/logout", "form=" + token, maria));
  EXPECT_NE(out.body().find("Sua sessão foi encerrada."), std::string::npos);
  EXPECT_EQ(SetCookies(out).count("mac_gateway_session=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0"), 1u);
  // A cookie whose session was logged out gets a message of its own, unlike the one for an expired
  // session.
  EXPECT_NE(Call(Get("/", maria)).body().find("Sua sessão foi encerrada em outra janela. Entre novamente."),
            std::string::npos);
  // The place is free as soon as the logout has been answered; no waiting is needed here.
  LogIn("ana");
}

// Under log_format = json every line is an object, and each login, session start, logout and
// session end an event of its own with the request id nginx gave it; no password or cookie.
TEST_F(GatewayTest, InJsonLoginsAndSessionsAreEventsWithTheirRequestIdsAndNoSecret) {
  Start(service::LogFormat::Json);
  // Sets the field in which the proxy passes on its request id; the id must then turn up in the
  // events that the request caused.
  const auto withId = [](Request r, const char* id) {
    r.set("X-Request-ID", id);
    return r;
  };
  EXPECT_EQ(Call(withId(LoginPost("planner=maria&password=senha-errada"), "pedido-1")).result(),
            bhttp::status::unauthorized);
  // A name no planner can have, as a password typed in the wrong field would be.
  EXPECT_EQ(Call(withId(LoginPost("planner=senha%09secreta&password=x"), "pedido-2")).result(),
            bhttp::status::unauthorized);
  // Ends the one-second wait that maria's wrong password brought; otherwise the next login would
  // be refused.
  AdvanceLoginClock(1s);
  const Response in = Call(withId(LoginPost("planner=maria&password=senha-certa"), "pedido-3"));
  ASSERT_EQ(in.result(), bhttp::status::see_other) << in.body();
  const std::string setCookie(in[bhttp::field::set_cookie]);
  const std::string cookie = setCookie.substr(0, setCookie.find(';'));
  const std::string token = LogoutToken(cookie);
  EXPECT_EQ(Call(withId(Post("/logout", "form=" + token, cookie), "pedido-4")).result(), bhttp::status::ok);
  // Destroying the gateway before reading the log makes sure that the session_end event has been
  // written.
  gateway_.reset();

  const std::string log = log_.Text();
  // "senha" covers the passwords and also the malformed name that was typed, which must not reach
  // the log either.
  for (const std::string& secret : std::vector<std::string>{"senha", cookie.substr(cookie.find('=') + 1), token})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  std::vector<std::map<std::string, std::string>> events;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const Variant v = DecodeJsonValue(line);
    // The time differs from run to run, so only its length is compared with a sample of the same
    // form; the field is then left out of the comparison.
    EXPECT_EQ(v["time"].AsString().size(), std::string("2027-01-02T12:03:41Z").size()) << line;
    const std::string event = v["event"].AsString();
    // General messages and the settings line are not what is tested here, and their number and
    // wording may change freely.
    if (event == "message" || event == "settings") continue;
    std::map<std::string, std::string> fields;
    // Values that are not strings are turned into decimal text, so session number 1 compares as
    // "1" and one map type serves for all events.
    for (const auto& [name, value] : v.AsObject())
      if (name != "time") fields[name] = value.Type() == VarType::String ? value.AsString() : std::to_string(value.AsInteger());
    events.push_back(std::move(fields));
  }
  using Fields = std::map<std::string, std::string>;
  // Order and fields must match exactly, so an added field fails too. The session's start carries
  // the id of the login, pedido-3, and its end that of the logout which caused it, pedido-4. The
  // malformed name is logged as an empty planner.
  const std::vector<Fields> expected{
      {{"level", "info"}, {"event", "login"}, {"outcome", "refused"}, {"planner", "maria"}, {"client", "127.0.0.1"},
       {"reason", "unknown planner or wrong password"}, {"request_id", "pedido-1"}},
      {{"level", "info"}, {"event", "login"}, {"outcome", "refused"}, {"planner", ""}, {"client", "127.0.0.1"},
       {"reason", "malformed planner name"}, {"request_id", "pedido-2"}},
      {{"level", "info"}, {"event", "login"}, {"outcome", "accepted"}, {"planner", "maria"}, {"client", "127.0.0.1"},
       {"reason", ""}, {"request_id", "pedido-3"}},
      {{"level", "info"}, {"event", "session_start"}, {"session", "1"}, {"planner", "maria"}, {"client", "127.0.0.1"},
       {"request_id", "pedido-3"}},
      {{"level", "info"}, {"event", "logout"}, {"session", "1"}, {"planner", "maria"}, {"client", "127.0.0.1"},
       {"request_id", "pedido-4"}},
      {{"level", "info"}, {"event", "session_end"}, {"session", "1"}, {"planner", "maria"}, {"cause", "logged_out"},
       {"detail", "the planner logged out"}, {"request_id", "pedido-4"}},
  };
  EXPECT_EQ(events, expected) << log;
}

// A page of another site (another port of the same host, say) may not end a planner's session:
// the logout needs the gateway's origin and the form's token, bound to the session.
TEST_F(GatewayTest, ALogoutFromAnotherSitesPageOrWithoutTheFormsTokenIsRefused) {
  Start();
  const std::string maria = LogIn("maria");
  // Jose is logged in only to supply a genuine token that belongs to another session.
  const std::string jose = LogIn("jose");
  const std::string token = LogoutToken(maria);
  ASSERT_FALSE(token.empty());
  // The first two cases have the right token but an origin that differs in port or scheme; the
  // other three have the right origin but no token, another session's token, or one with its first
  // character cut off.
  struct Case {
    std::string body;
    std::string origin;
  } cases[] = {
      {"form=" + token, "http://gw.test:8080"},
      {"form=" + token, "https://gw.test"},
      {"", kOrigin},
      {"form=" + LogoutToken(jose), kOrigin},
      {"form=" + token.substr(1), kOrigin},
  };
  for (const Case& c : cases) {
    const Response r = Call(Post("/logout", c.body, maria, c.origin));
    EXPECT_EQ(r.result(), bhttp::status::forbidden) << c.body << " from " << c.origin;
    EXPECT_NE(r.body().find("O pedido veio de outra página e foi recusado."), std::string::npos);
  }
  // The same token still works after the five refusals, so they neither ended the session nor used
  // the token up.
  const Response out = Call(Post("/logout", "form=" + token, maria));
  EXPECT_NE(out.body().find("Sua sessão foi encerrada."), std::string::npos) << "the session had gone on";
  EXPECT_NE(log_.Text().find("a logout of session #1 of maria from another site's page (http://gw.test:8080) from "
                             "127.0.0.1 was refused"),
            std::string::npos)
      << log_.Text();
}

TEST_F(GatewayTest, EachSessionGetsItsPlannersContextAndEndsAfterTheGracePeriodWithoutABrowser) {
  // Short enough for the test to wait it out in real time: the login clock has no part in the
  // grace period.
  config_.Limits.Grace = 1s;
  Start();
  const std::string cookie = LogIn("maria");
  const auto pids = WaitForProcesses(1);
  ASSERT_EQ(pids.size(), 1u);
  const auto sessionDir = dir_.Path() / "run" / "s1-1";
  // The process id is known before the process has written its file, so the test allows up to 250
  // × 20ms = 5 seconds for it.
  for (int i = 0; i < 250 && !std::filesystem::exists(sessionDir / "started.txt"); ++i) std::this_thread::sleep_for(20ms);
  const std::string started = ReadFile(sessionDir / "started.txt");
  // Branch and branch name come from the planner's record, server host and port from config_. The
  // newline at the end keeps a longer value from matching.
  for (const char* line : {"env MAC_HOST_CONTEXT_BRANCH=0001\n", "env MAC_HOST_CONTEXT_BRANCH_NAME=Filial 0001\n",
                           "env MAC_HOST_CONTEXT_BRANCH_FIXED=true\n", "env MAC_HOST_CONTEXT_SERVER_HOST=127.0.0.9\n",
                           "env MAC_HOST_CONTEXT_SERVER_PORT=8999\n", "env MAC_HOST_WEB_MESSAGE_LIMIT_KB=1024\n"})
    EXPECT_NE(started.find(line), std::string::npos) << line << started;
  // No token file is set in config_, so the variable has to be absent, not merely empty.
  EXPECT_EQ(started.find("MAC_HOST_CONTEXT_SERVER_TOKEN_FILE"), std::string::npos);

  EXPECT_TRUE(WaitForProcesses(0).empty()) << "no browser came within the grace period";
  // The cookie is genuine but its session is over: the log names it expired, not forged.
  EXPECT_NE(Call(Get("/", cookie)).body().find("Sua sessão expirou. Entre novamente."), std::string::npos);
  const std::string log = log_.Text();
  EXPECT_NE(log.find("session #1 of maria ends: no browser for the grace period"), std::string::npos) << log;
  EXPECT_NE(log.find("an expired session's cookie from 127.0.0.1 was refused"), std::string::npos) << log;
  // The session's directory is removed a moment after its process has gone, so this polls as well.
  for (int i = 0; i < 250 && std::filesystem::exists(sessionDir); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(std::filesystem::exists(sessionDir));
}

TEST_F(GatewayTest, ADisabledPlannerCannotLogInAndEveryLoginIsRecorded) {
  // The file is changed before Start, so the planner is already disabled when the gateway first
  // reads it.
  Planners planners = LoadPlanners(config_.PlannersFile);
  planners["jose"].Disabled = true;
  SavePlanners(config_.PlannersFile, planners);
  Start();
  // The password is right, yet the page gives the same answer as for a wrong one; the real reason
  // appears only in the log.
  const Response refused = Call(LoginPost("planner=jose&password=senha-certa"));
  EXPECT_EQ(refused.result(), bhttp::status::unauthorized);
  EXPECT_NE(refused.body().find("Planejador ou senha incorretos."), std::string::npos) << "no hint that it exists";
  ASSERT_EQ(Call(LoginPost("planner=maria&password=senha-certa")).result(), bhttp::status::see_other);

  const std::string log = log_.Text();
  EXPECT_NE(log.find("login of jose from 127.0.0.1 refused: the planner is disabled"), std::string::npos) << log;
  const LastLogins logins = LoadLastLogins(config_.PlannersFile);
  // Only an accepted login is recorded as the last one; the refused attempt leaves no entry.
  EXPECT_FALSE(logins.contains("jose"));
  ASSERT_TRUE(logins.contains("maria"));
  EXPECT_EQ(logins.at("maria").size(), std::string("2027-01-02T12:03:41Z").size());
  EXPECT_EQ(logins.at("maria").back(), 'Z');
}

TEST_F(GatewayTest, DisablingOrRemovingAPlannerEndsTheirOpenSessionsAloneAndTheLoginPageSaysWhy) {
  // Three sessions are open at once here, one more than the fixture's total allows.
  config_.Limits.Total = 3;
  Start();
  // The order of the logins fixes the session numbers that the log is searched for: jose #1, ana
  // #2, maria #3.
  const std::string jose = LogIn("jose");
  const std::string ana = LogIn("ana");
  const std::string maria = LogIn("maria");
  // The file is rewritten while the gateway runs, once with a flag set and once with an entry
  // gone, and the gateway has to notice both without a restart.
  Planners planners = LoadPlanners(config_.PlannersFile);
  planners["jose"].Disabled = true;
  planners.erase("ana");
  SavePlanners(config_.PlannersFile, planners);

  const std::string ended = "Sua sessão foi encerrada: o planejador não tem mais acesso.";
  for (const std::string& cookie : {jose, ana}) {
    std::string page = Call(Get("/", cookie)).body();
    // The change is noticed after some delay, so the page is fetched again for up to 500 × 20ms =
    // 10 seconds. Until then the cookie still belongs to an open session.
    for (int i = 0; i < 500 && page.find(ended) == std::string::npos; ++i) {
      std::this_thread::sleep_for(20ms);
      page = Call(Get("/", cookie)).body();
    }
    EXPECT_NE(page.find(ended), std::string::npos) << cookie << page;
  }
  const std::string log = log_.Text();
  EXPECT_NE(log.find("session #1 of jose ends: the planner was disabled"), std::string::npos) << log;
  EXPECT_NE(log.find("session #2 of ana ends: the planner was removed"), std::string::npos) << log;
  EXPECT_EQ(log.find("of maria ends"), std::string::npos) << log;
}

TEST_F(GatewayTest, ASessionPastItsBoundOfProcessesAndThreadsLosesItsProcessAlone) {
  Planners planners = LoadPlanners(config_.PlannersFile);
  planners["ana"].Branch = "threads:40";
  SavePlanners(config_.PlannersFile, planners);
  // Maria's process stays under 16 tasks, while ana's 41 go well past it.
  config_.SessionTasks = 16;
  Start();
  // Maria's process runs before Ana's starts: Ana's may be ended at the first look after it
  // starts, before both were ever seen together.
  FakeBrowser anaBrowser, mariaBrowser;
  gateway_->AttachBrowser(Upgrade(LogIn("maria")), "127.0.0.1", mariaBrowser.Link());
  const auto maria = WaitForProcesses(1);
  ASSERT_EQ(maria.size(), 1u);
  gateway_->AttachBrowser(Upgrade(LogIn("ana")), "127.0.0.1", anaBrowser.Link());

  EXPECT_EQ(anaBrowser.WaitClosed(30s), 4104) << log_.Text();
  EXPECT_EQ(anaBrowser.Reason(), "A sessão passou do limite de processos e foi encerrada. Recarregue a página.");
  // The same process id shows that maria's process was left running, not ended and started again.
  EXPECT_EQ(WaitForProcesses(1), maria);
  EXPECT_EQ(mariaBrowser.WaitClosed(100ms), 0);
  EXPECT_NE(log_.Text().find("session #2 of ana: 41 processes and threads, more than the 16 allowed"),
            std::string::npos) << log_.Text();
}

TEST_F(GatewayTest, AProcessThatDiesClosesOnlyItsOwnBrowserWithANotice) {
  Start();
  FakeBrowser mariaBrowser, joseBrowser;
  const auto pids = TwoBrowsers({"maria", mariaBrowser}, {"jose", joseBrowser});
  ASSERT_EQ(pids.size(), 2u);
  // SIGKILL cannot be caught, so the process gets no chance to say goodbye, as in a real crash.
  // The status 137 in the log is 128 plus signal 9.
  ASSERT_EQ(::kill(pids[0], SIGKILL), 0);

  EXPECT_EQ(mariaBrowser.WaitClosed(5s), 4100);
  EXPECT_EQ(mariaBrowser.Reason(), "A sessão terminou inesperadamente. Recarregue a página para começar de novo.");
  // Only the second process id may be left, which also shows that the dead process was not
  // replaced.
  EXPECT_EQ(WaitForProcesses(1), std::vector<int>{pids[1]});
  EXPECT_EQ(joseBrowser.WaitClosed(300ms), 0) << "the other session goes on";
  EXPECT_NE(log_.Text().find("session #1 of maria: the process ended with status 137"), std::string::npos) << log_.Text();
}

TEST_F(GatewayTest, MetricsCountLoginsByOutcomeAndTheThrottlesRefusals) {
  Planners planners = LoadPlanners(config_.PlannersFile);
  // The last flag marks rui as disabled. He gets maria's hash, so his password is right and being
  // disabled is the only reason to refuse him.
  planners["rui"] = {"rui", planners["maria"].PasswordHash, "0004", "Filial 0004", true, true};
  SavePlanners(config_.PlannersFile, planners);
  // Several failures come from one address; the high allowance keeps them from throttling the
  // logins of the other planners.
  config_.FailedLogins.AddressAllowance = 100;
  Start();
  // Counters are judged by how much they grow from here on, so what they held before does not
  // matter.
  const std::string before = Metrics();
  EXPECT_EQ(Call(LoginPost("planner=maria&password=senha-errada")).result(), bhttp::status::unauthorized);
  EXPECT_EQ(Call(LoginPost("planner=maria&password=senha-certa")).result(), bhttp::status::too_many_requests);
  AdvanceLoginClock(1s);
  LogIn("maria");
  // The throttle lets this one through, since the success above cleared maria's wait; it fails on
  // her limit of one session.
  EXPECT_EQ(Call(LoginPost("planner=maria&password=senha-certa")).result(), bhttp::status::service_unavailable);
  LogIn("jose");
  // Maria and jose hold the two places, so ana meets the gateway's limit and not her own.
  EXPECT_EQ(Call(LoginPost("planner=ana&password=senha-certa")).result(), bhttp::status::service_unavailable);
  EXPECT_EQ(Call(LoginPost("planner=rui&password=senha-certa")).result(), bhttp::status::unauthorized);
  EXPECT_EQ(Call(LoginPost("planner=ana&password=senha-certa", "https://evil.test")).result(),
            bhttp::status::forbidden);
  // %20 puts a space in the name, which makes it malformed. It counts as refused, like the wrong
  // password above, which is why that outcome grows by 2.
  EXPECT_EQ(Call(LoginPost("planner=a%20b&password=x")).result(), bhttp::status::unauthorized);
  // Built with Post directly, so neither token nor login cookie goes along.
  EXPECT_EQ(Call(Post("/login", "planner=ana&password=senha-certa")).result(), bhttp::status::forbidden);
  const std::string after = Metrics();
  // Each of the ten logins above falls under exactly one outcome, and the growths add up to ten.
  // The busy cause is listed with 0 to show that the refusal came from a wait.
  mac::testing::ExpectMetricChanges(before, after,
                                    {
                                        {R"(mac_gateway_logins_total{outcome="accepted"})", 2},
                                        {R"(mac_gateway_logins_total{outcome="refused"})", 2},
                                        {R"(mac_gateway_logins_total{outcome="disabled"})", 1},
                                        {R"(mac_gateway_logins_total{outcome="planner_full"})", 1},
                                        {R"(mac_gateway_logins_total{outcome="gateway_full"})", 1},
                                        {R"(mac_gateway_logins_total{outcome="foreign_page"})", 1},
                                        {R"(mac_gateway_logins_total{outcome="without_form"})", 1},
                                        {R"(mac_gateway_logins_total{outcome="throttled"})", 1},
                                        {R"(mac_gateway_login_throttled_total{cause="wait"})", 1},
                                        {R"(mac_gateway_login_throttled_total{cause="busy"})", 0},
                                        {"mac_gateway_sessions_open", 2},
                                    });
  // No planner's name in a label or anywhere else.
  EXPECT_EQ(mac::testing::MetricLabelNames(after), (std::set<std::string>{"cause", "outcome"}));
  for (const char* name : {"maria", "jose", "ana", "rui"}) EXPECT_EQ(after.find(name), std::string::npos) << name;
  const mac::testing::PromtoolVerdict promtool = mac::testing::CheckedByPromtool(after);
  EXPECT_EQ(promtool.Status, 0) << promtool.Said;
  // Nothing may be printed either, so a mere warning from promtool fails the test even with status
  // 0.
  EXPECT_EQ(promtool.Said, "");
}

TEST_F(GatewayTest, MetricsCountTheBusyThrottlesRefusals) {
  // One check at a time makes overflow near certain with 20 quick requests; names and addresses
  // all differ, so no wait gets in the way.
  config_.FailedLogins.MaxChecks = 1;
  Start();
  const std::string before = Metrics();
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 20; ++i) {
    Request r = LoginPost("planner=nome" + std::to_string(i) + "&password=chute");
    r.set("X-Real-IP", "10.2.0." + std::to_string(i));
    answers.push_back(Send(std::move(r)));
  }
  // How many are refused depends on timing, so the test counts the 503 answers and expects the
  // metrics to agree: with 17 busy, the refused outcome must have grown by 3.
  int busy = 0;
  for (auto& a : answers) {
    ASSERT_EQ(a.wait_for(30s), std::future_status::ready);
    if (a.get().result() == bhttp::status::service_unavailable) ++busy;
  }
  // Without a single busy refusal the comparison below would prove nothing.
  ASSERT_GT(busy, 0);
  mac::testing::ExpectMetricChanges(before, Metrics(),
                                    {
                                        {R"(mac_gateway_login_throttled_total{cause="busy"})", double(busy)},
                                        {R"(mac_gateway_logins_total{outcome="refused"})", double(20 - busy)},
                                    });
}

TEST_F(GatewayTest, MetricsCountTheSessionsProcessesEndedByCause) {
  Start();
  const std::string before = Metrics();
  // The value a series has once one more process has been counted under that cause.
  const auto grew = [&](const std::string& series) { return mac::testing::MetricSample(before, series) + 1; };
  const std::string loggedOut = R"(mac_gateway_session_processes_ended_total{cause="logged_out"})";
  const std::string failed = R"(mac_gateway_session_processes_ended_total{cause="failed"})";
  const std::string shutdown = R"(mac_gateway_session_processes_ended_total{cause="shutdown"})";

  const std::string maria = LogIn("maria");
  // The logout has to find a running process, otherwise there would be none to count.
  ASSERT_EQ(WaitForProcesses(1).size(), 1u);
  Call(Post("/logout", "form=" + LogoutToken(maria), maria));
  // Waiting until maria's process has been reaped keeps it from being mistaken for jose's when the
  // next step waits for one process.
  MetricsOnceAt(loggedOut, grew(loggedOut));

  LogIn("jose");
  const auto jose = WaitForProcesses(1);
  ASSERT_EQ(jose.size(), 1u);
  ASSERT_EQ(::kill(jose[0], SIGKILL), 0);
  // The killed process has to be counted before ana logs in, for the same reason.
  MetricsOnceAt(failed, grew(failed));

  LogIn("ana");
  ASSERT_EQ(WaitForProcesses(1).size(), 1u);
  // Shutdown ends the sessions but keeps the object, so /metrics can still be asked for the final
  // counts.
  gateway_->Shutdown();
  mac::testing::ExpectMetricChanges(before, MetricsOnceAt(shutdown, grew(shutdown)),
                                    {
                                        {loggedOut, 1},
                                        {failed, 1},
                                        {shutdown, 1},
                                        {R"(mac_gateway_session_processes_ended_total{cause="expired"})", 0},
                                        {R"(mac_gateway_session_processes_ended_total{cause="left"})", 0},
                                        {"mac_gateway_sessions_open", 0},
                                    });
}

// Who may read the metrics is decided by the connection's own peer: an address a client wrote
// in a proxy's headers opens nothing, and with metrics_access = token only the token does.
TEST_F(GatewayTest, MetricsAreForTheConnectionsOwnLoopbackPeerOrForTheTokenAlone) {
  struct Case {
    std::string peer;
    std::map<std::string, std::string> headers;
    bhttp::status expected;
  };
  const auto check = [this](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Request r = Get("/metrics");
      for (const auto& [name, value] : c.headers) r.set(name, value);
      const Response answer = Call(std::move(r), c.peer);
      EXPECT_EQ(answer.result(), c.expected) << c.peer << " " << answer.body();
      // The line break in front and the space behind match a sample line and not the HELP or TYPE
      // comments. Comparing the two conditions checks both ways: the metrics are there on success
      // and absent from a refusal.
      EXPECT_EQ(answer.body().find("\nmac_gateway_sessions_open ") != std::string::npos, c.expected == bhttp::status::ok)
          << answer.body();
    }
  };
  Start();
  // Loopback counts in its IPv4 and IPv6 forms. The last case names loopback in both proxy headers
  // and is still refused, because the peer is 10.0.0.5.
  check({
      {"127.0.0.1", {}, bhttp::status::ok},
      {"::1", {}, bhttp::status::ok},
      {"10.0.0.5", {}, bhttp::status::forbidden},
      {"10.0.0.5", {{"X-Real-IP", "127.0.0.1"}, {"X-Forwarded-For", "127.0.0.1"}}, bhttp::status::forbidden},
  });

  // The first gateway has to be gone before its successor starts in the same runtime directory.
  gateway_.reset();
  const std::string token = "segredo-das-metricas";
  config_.MetricsAccess = metrics::MetricsAccess::Token;
  // The file ends in a newline that the client does not send, so the token has to be read without
  // it.
  config_.MetricsTokenFile = dir_.Write("metrics-token", token + "\n");
  Start();
  // With a token required, loopback alone no longer opens anything and gets 401 instead of 403.
  // The scheme matches in either case of its first letter, but the token must match whole: one
  // extra character, or the Basic scheme, is refused.
  check({
      {"10.0.0.5", {{"Authorization", "Bearer " + token}}, bhttp::status::ok},
      {"10.0.0.5", {{"Authorization", "bearer " + token}}, bhttp::status::ok},
      {"127.0.0.1", {}, bhttp::status::unauthorized},
      {"10.0.0.5", {{"Authorization", "Bearer " + token + "x"}}, bhttp::status::unauthorized},
      {"10.0.0.5", {{"Authorization", "Basic " + token}}, bhttp::status::unauthorized},
  });
  EXPECT_EQ(log_.Text().find(token), std::string::npos);
}

}  // namespace
}  // namespace mac::gateway
