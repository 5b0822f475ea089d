/*
 * Builds JSON-RPC requests, sends them over a kept-alive HTTP connection and decodes the answers
 * for the tests. Call writes the body and hands it to Post; Post and Get both pass their result
 * through Read, which fills an RpcAnswer. Packet() and the column helpers then take values out of
 * that answer, recording a test failure when the packet or the field is not there.
 */
#include "tests/appserver/RpcTestClient.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"

namespace mac {

void PrintTo(const Variant& v, std::ostream* os) {
  JsonWriter w;
  w.Value(v);
  *os << w.str();
}

}  // namespace mac

namespace mac::testing {

const DataPacket& RpcAnswer::Packet() const {
  // Static because a reference is returned; after the recorded failure the test can go on with an
  // empty packet.
  static const DataPacket empty;
  const Variant& result = Body["result"];
  if (result["status"].IsNull() || result["status"].AsString() != "ok" ||
      result["data"].Type() != VarType::Packet) {
    ADD_FAILURE() << "expected a packet, got " << Raw;
    return empty;
  }
  return result["data"].AsPacket();
}

RpcTestClient::RpcTestClient(int port, std::string token) : http_("127.0.0.1", port) {
  http_.set_keep_alive(true);
  http_.set_tcp_nodelay(true);
  http_.set_read_timeout(10, 0);
  if (!token.empty()) http_.set_bearer_token_auth(token);
}

RpcAnswer RpcTestClient::Read(const httplib::Result& r) {
  RpcAnswer a;
  // With no response at all, such as a refused connection or a read that timed out, Http stays 0
  // and Body null.
  if (!r) return a;
  a.Http = r->status;
  a.Raw = r->body;
  try {
    a.Body = DecodeJsonValue(r->body);
  } catch (const EConvertError&) {
    // Not a JSON-RPC answer (an HTTP error page, a list): the test reads Raw.
  }
  return a;
}

RpcAnswer RpcTestClient::Call(const std::string& method, const std::vector<Variant>& params) {
  JsonWriter w;
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(nextId_++);
  w.Key("method").String(method).Key("params").BeginArray();
  for (const Variant& p : params) w.Value(p);
  w.EndArray().EndObject();
  return Post(w.str());
}

RpcAnswer RpcTestClient::Post(const std::string& body, const std::string& path) {
  return Read(http_.Post(path.c_str(), body, "application/json"));
}

RpcAnswer RpcTestClient::Get(const std::string& path) { return Read(http_.Get(path.c_str())); }

std::vector<Variant> Column(const DataPacket& p, const std::string& field) {
  const int i = p.FieldIndex(field);
  EXPECT_GE(i, 0) << "no field " << field;
  std::vector<Variant> out;
  if (i < 0) return out;
  for (const PacketRow& row : p.Rows) out.push_back(row[i]);
  return out;
}

std::vector<std::string> TextColumn(const DataPacket& p, const std::string& field) {
  std::vector<std::string> out;
  // The marker keeps a null apart from an empty text in the expected lists.
  for (const Variant& v : Column(p, field)) out.push_back(v.IsNull() ? "<null>" : v.AsString());
  return out;
}

}  // namespace mac::testing
