/*
 * Runs an httplib server on its own thread and answers JSON-RPC calls with results or chosen
 * faults. Each request first passes the pre-routing handler, which logs the client port and checks
 * the token, and then reaches the GET description or the POST handler. Handlers run on the
 * server's threads while a test reads the logs, so one mutex guards both logs.
 */
#include "FakeAppServer.h"

#include <simdjson.h>

#include <chrono>
#include <stdexcept>

namespace mac::testing {

namespace {

// The id and json are pasted in as they are, so both must already be valid JSON: "7" or "null" for
// the id, quotes included for a string result.
std::string RpcAnswer(const std::string& id, const std::string& member, const std::string& json) {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"" + member + "\":" + json + "}";
}

// The message is not escaped, so it must hold no quote, backslash or control character.
std::string RpcError(const std::string& id, int code, const std::string& message) {
  return RpcAnswer(id, "error",
                   "{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}");
}

}  // namespace

FakeAppServer::FakeAppServer(Options options)
    : server_(options.CertFile.empty()
                  ? std::make_unique<httplib::Server>()
                  : std::make_unique<httplib::SSLServer>(options.CertFile.c_str(),
                                                         options.KeyFile.c_str())) {
  if (!server_->is_valid()) throw std::runtime_error("the test server could not load its certificate");
  server_->set_keep_alive_max_count(options.KeepAliveMaxCount);
  // Stopping waits for idle keep-alive connections to time out; keep that short.
  server_->set_keep_alive_timeout(1);
  server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(options.PayloadMaxLength);
  const std::string token = options.Token;
  // The port is logged before the token check, so refused requests count too. The token is
  // captured by value because the handler outlives the options.
  server_->set_pre_routing_handler([this, token](const httplib::Request& req,
                                                httplib::Response& res) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      clientPorts_.push_back(req.remote_port);
    }
    if (!token.empty() && req.get_header_value("Authorization") != "Bearer " + token) {
      res.status = 401;
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const std::string path = std::string("/rpc/") + kModule;
  server_->Get(path, [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("{\"module\":\"") + kModule +
                        "\",\"methods\":[\"Echo\",\"Raise\",\"Slow\"]}",
                    "application/json");
  });
  server_->Post(path, [this](const httplib::Request& req, httplib::Response& res) {
    Answer(req, res);
  });

  // Both ways of binding report failure as -1, so one check below covers them.
  port_ = options.Port == 0 ? server_->bind_to_any_port(options.Host)
                            : (server_->bind_to_port(options.Host, options.Port) ? options.Port : -1);
  if (port_ <= 0) throw std::runtime_error("the test server could not bind a loopback port");
  // The constructor returns only once the server runs, so a Stop() right after it finds a running
  // server to end and its join can return.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeAppServer::~FakeAppServer() { Stop(); }

// May run twice, once by a test and again by the destructor; joinable() keeps the second run from
// joining a finished thread.
void FakeAppServer::Stop() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> FakeAppServer::Bodies() const {
  std::lock_guard<std::mutex> guard(lock_);
  return bodies_;
}

std::vector<int> FakeAppServer::ClientPorts() const {
  std::lock_guard<std::mutex> guard(lock_);
  return clientPorts_;
}

void FakeAppServer::Answer(const httplib::Request& req, httplib::Response& res) {
  {
    // Logged before parsing, so a malformed call is recorded as well.
    std::lock_guard<std::mutex> guard(lock_);
    bodies_.push_back(req.body);
  }
  simdjson::dom::parser parser;
  simdjson::dom::object call;
  std::int64_t idValue = 0;
  std::string_view method;
  simdjson::dom::array params;
  // Each get() yields a nonzero error code on a missing member or a wrong type, so the chain stops
  // at the first problem and the call gets a 400.
  if (parser.parse(req.body).get_object().get(call) || call["id"].get_int64().get(idValue) ||
      call["method"].get_string().get(method) || call["params"].get_array().get(params)) {
    res.status = 400;
    res.set_content(RpcError("null", -32600, "Requisição inválida"), "application/json");
    return;
  }
  const std::string id = std::to_string(idValue);
  // Works on the parsed value, so whitespace between tokens is dropped; an empty parameter list
  // gives null.
  auto firstParam = [&] {
    return params.size() == 0 ? std::string("null") : simdjson::minify(params.at(0).value());
  };
  std::string body;
  if (method == "Echo") {
    body = RpcAnswer(id, "result", firstParam());
  } else if (method == "Slow") {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    body = RpcAnswer(id, "result", firstParam());
  } else if (method == "Raise") {
    body = RpcError(id, -32000, "Registro alterado ou excluído por outro usuário.");
  } else if (method == "Status500") {
    // Returns before set_content, so the 500 carries no JSON-RPC body.
    res.status = 500;
    return;
  } else if (method == "Garbage") {
    body = "isto não é JSON";
  } else if (method == "WrongId") {
    body = RpcAnswer(std::to_string(idValue + 1), "result", "1");
  } else if (method == "BadJson") {
    res.status = 400;
    body = RpcError("null", -32700, "JSON malformado na posição 3");
  } else {
    body = RpcError(id, -32601, "Método desconhecido: " + std::string(method));
  }
  res.set_content(body, "application/json");
}

}  // namespace mac::testing
