/*
 * Speaks JSON-RPC to one module of an application server over one kept-alive connection. The
 * constructor sends nothing: it fixes the path, the error texts, the timeouts, the headers and the
 * TLS checks. Connect fetches the module's description and keeps its methods, while Call posts a
 * request and decodes the answer. Both sort failures in the same order: no answer, then a status
 * other than 200, then a body that does not decode. Impl's lock is held throughout, so calls from
 * several threads wait for one another.
 */
#include "platform/rpc/RpcClient.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <mutex>

#include "platform/core/Exceptions.h"
#include "platform/text/PercentEncoding.h"

namespace mac {

namespace {

// The module name as one segment of the request path.
std::string EncodePathSegment(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // Unsigned, so that bytes from 0x80 up give a valid index: the UTF-8 bytes C3 A9 become
    // %C3%A9. A slash becomes %2F and cannot split the segment.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// A line end in a token would end its header line early. Tabs and DEL count as well; bytes from
// 0x80 up do not.
bool HasControlCharacters(std::string_view s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return true;
  return false;
}

// "https://host:port" with an IPv6 address in brackets, as the HTTP library reads it.
std::string HttpsOrigin(const std::string& host, int port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "https://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// The certificate must name `host`: OpenSSL checks it with the chain, as an IP address or as
// a DNS name. The HTTP library's own check let a certificate for one loopback address pass for
// another.
void RequireCertificateFor(SSL_CTX* context, const std::string& host) {
  // Borrowed from the context, which keeps ownership; it is not to be freed here.
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
  // Large enough for either family; what matters is whether inet_pton can parse the host, and the
  // bytes are not used.
  in6_addr address{};
  const bool ip = inet_pton(AF_INET, host.c_str(), &address) == 1 ||
                  inet_pton(AF_INET6, host.c_str(), &address) == 1;
  if (ip) {
    X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
  } else {
    // A wildcard must stand for a whole label: a certificate for *.a.b can match, one for x*.a.b
    // cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  }
}

}  // namespace

struct RpcClient::Impl {
  Impl(const std::string& host, int port, const RpcTls& tls)
      : Http(tls.Enabled ? httplib::Client(HttpsOrigin(host, port)) : httplib::Client(host, port)) {}
  httplib::Client Http;
  std::string Module;
  std::string Path;
  std::string Location;  // "servidor de aplicação em host:port"
  std::string Endpoint;  // "host:port"
  std::mutex Lock;       // one request at a time on the one connection

  // For a request that got no HTTP answer. The named cases tell the user what to check; the
  // default gives the library's error number for support.
  [[noreturn]] void RaiseTransport(httplib::Error e) const {
    switch (e) {
      case httplib::Error::Connection:
      case httplib::Error::ConnectionTimeout:
        throw EServerError("Servidor de aplicação indisponível em " + Endpoint);
      case httplib::Error::SSLServerVerification:
        throw EServerError("O certificado do " + Location +
                           " não foi aceito: não é de uma autoridade confiável ou não é deste "
                           "endereço; confira o endereço e o arquivo da autoridade (server_ca_file)");
      case httplib::Error::SSLLoadingCerts:
        throw EServerError("O arquivo da autoridade certificadora para o " + Location +
                           " não pôde ser lido; confira server_ca_file");
      case httplib::Error::SSLConnection:
        throw EServerError("Não foi possível estabelecer a conexão segura (TLS) com o " + Location +
                           "; confira se o endereço é o do servidor com TLS");
      case httplib::Error::Read:
      case httplib::Error::Write:
        throw EServerError("A conexão com o " + Location +
                           " foi interrompida ou o servidor não respondeu a tempo; "
                           "tente de novo");
      default:
        throw EServerError("Falha de comunicação com o " + Location + " (erro " +
                           std::to_string(static_cast<int>(e)) +
                           "); tente de novo ou avise o suporte");
    }
  }

  // An answer other than 200: what it means for the user. `body` is tried as a JSON-RPC
  // error first for the statuses that carry one.
  [[noreturn]] void RaiseStatus(int status, const std::string& body) const {
    if (status == 401 || status == 403)
      throw EServerError("Acesso negado pelo " + Location +
                         ": a autorização (token) configurada não foi aceita; confira o arquivo do "
                         "token na configuração do host");
    if (status == 404)
      throw EServerError("O " + Location + " não hospeda o módulo " + Module +
                         "; confira o servidor e a porta na configuração do host");
    if (status == 413)
      throw EServerError("A chamada excede o tamanho aceito pelo " + Location + "; avise o suporte");
    // Thrown before the body is looked at, so the decoding below serves the remaining statuses,
    // such as 400.
    if (status >= 500)
      throw EServerError("Erro interno no " + Location + " (HTTP " + std::to_string(status) +
                         "); tente de novo ou avise o suporte");
    try {
      // Called for the ERpcError it may throw, which carries the server's own error; a body that
      // decodes without one falls through to the last throw.
      DecodeRpcResponse(body, std::nullopt, Location);
    } catch (const ERpcError&) {
      throw;
    } catch (const EServerError&) {
      // Not a JSON-RPC answer: the status is all there is to say.
    }
    throw EServerError("Resposta inesperada do " + Location + " (HTTP " +
                       std::to_string(status) + ")");
  }
};

RpcClient::RpcClient(std::string host, int port, std::string serverName, std::string token,
                     RpcTimeouts timeouts, RpcTls tls, const RpcCaller& caller)
    : host_(std::move(host)), port_(port), serverName_(std::move(serverName)) {
  // Checked before Impl is built, so a bad token fails before any client exists.
  if (HasControlCharacters(token))
    throw EInvalidOperation("O token de autorização contém caracteres inválidos");
  // Uses the member, as the parameter host has been moved from by now.
  impl_ = std::make_unique<Impl>(host_, port_, tls);
  impl_->Path = "/rpc/" + EncodePathSegment(serverName_);
  impl_->Endpoint = host_ + ":" + std::to_string(port_);
  impl_->Location = "servidor de aplicação em " + impl_->Endpoint;
  impl_->Module = serverName_;
  httplib::Client& http = impl_->Http;
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  http.set_connection_timeout(timeouts.Connect);
  http.set_read_timeout(timeouts.Read);
  http.set_write_timeout(timeouts.Write);
  // With an empty token no Authorization header is sent.
  if (!token.empty()) http.set_bearer_token_auth(token);
  httplib::Headers who;
  if (!caller.Planner.empty()) who.emplace(kPlannerHeader, PercentEncode(caller.Planner));
  // One part is enough for the header, and the other then stays empty beside the slash.
  if (!caller.Machine.empty() || !caller.Instance.empty())
    who.emplace(kHostHeader, HostHeaderValue(caller));
  // Sent with every request of this client, so Connect and Call identify the caller alike.
  http.set_default_headers(std::move(who));
  if (tls.Enabled) {
    http.enable_server_certificate_verification(true);
    if (!tls.CaFile.empty()) http.set_ca_cert_path(tls.CaFile.c_str());
    // Set on the context, from which each TLS connection is made, so the name is checked again
    // after a reconnect; it has to be in place before the first request.
    RequireCertificateFor(http.ssl_context(), host_);
  }
}

// Defined here, where Impl is complete, as the unique_ptr needs in order to delete it.
RpcClient::~RpcClient() = default;

void RpcClient::Connect() {
  std::lock_guard<std::mutex> guard(impl_->Lock);
  // Cleared first, so that any throw below leaves the client not connected. The methods of an
  // earlier Connect stay until the new description has passed the name check.
  connected_ = false;
  httplib::Result res = impl_->Http.Get(impl_->Path);
  if (!res) impl_->RaiseTransport(res.error());
  if (res->status != 200) impl_->RaiseStatus(res->status, res->body);
  RpcModuleInfo info = DecodeRpcModuleInfo(res->body, impl_->Location);
  if (info.Module != serverName_)
    throw EServerError("O " + impl_->Location + " não hospeda o módulo " + serverName_);
  methods_ = std::move(info.Methods);
  connected_ = true;
}

void RpcClient::Disconnect() {
  std::lock_guard<std::mutex> guard(impl_->Lock);
  // Waits for the lock, so a request under way ends first and is not cut short.
  impl_->Http.stop();
  connected_ = false;
}

// Does not look at connected_ or methods_: a call without Connect is sent all the same, and the
// server judges the method name.
Variant RpcClient::Call(const std::string& method, const std::vector<Variant>& params) {
  std::lock_guard<std::mutex> guard(impl_->Lock);
  // Taken under the lock and used up even when the request fails, so a repeated call gets a new
  // id.
  const std::int64_t id = nextId_++;
  const std::string body = EncodeRpcRequest(id, method, params);
  httplib::Result res = impl_->Http.Post(impl_->Path, body, "application/json");
  // When the answer is lost, the method may already have run on the server; the exception does not
  // say whether it did.
  if (!res) impl_->RaiseTransport(res.error());
  if (res->status != 200) impl_->RaiseStatus(res->status, res->body);
  return DecodeRpcResponse(res->body, id, impl_->Location + " (método " + method + ")");
}

}  // namespace mac
