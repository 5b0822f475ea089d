/*
 * Turns a remote method's reply into a packet handle or an exception. CheckResultServ tests the
 * shape step by step, status first and then message or data, and reports a breach through
 * Malformed. The handle holds the packet's value, or stands for an empty packet when there is no
 * data.
 */
#include "host/CheckResultServ.h"

#include <string>

#include "platform/core/Exceptions.h"

namespace mac {

namespace {

[[noreturn]] void Malformed(const std::string& what) {
  throw EServerError("Resposta inválida do servidor de aplicação: " + what + ".");
}

const std::shared_ptr<const DataPacket>& EmptyPacket() {
  // Static, so the reference that Packet gives for a null handle stays valid after the handle is
  // gone.
  static const auto empty = std::make_shared<const DataPacket>();
  return empty;
}

const std::shared_ptr<const TablePacket>& EmptyTable() {
  static const auto empty = std::make_shared<const TablePacket>(std::vector<PacketField>{}, RowTable());
  return empty;
}

}  // namespace

TServerData::TServerData() : null_(true) {}
TServerData::TServerData(const Variant& packet) : packet_(packet), null_(false) {}

const DataPacket& TServerData::Packet() const { return null_ ? *EmptyPacket() : packet_.AsPacket(); }

std::shared_ptr<const TablePacket> TServerData::Table() const {
  return null_ ? EmptyTable() : packet_.TablePtr();
}

TServerData CheckResultServ(const Variant& result, bool raiseError, int /*helpContext*/) {
  if (result.Type() != VarType::Object) Malformed("o resultado não é um objeto");
  const Variant& status = result["status"];
  if (status.Type() != VarType::String) Malformed("sem situação");
  if (status.AsString() == "error") {
    const Variant& message = result["message"];
    // Checked before raiseError, so an error reply without a message raises even for a caller that
    // wanted no exception.
    if (message.Type() != VarType::String || message.AsString().empty())
      Malformed("erro sem mensagem");
    if (!raiseError) return TServerData();
    throw EServerError(message.AsString());
  }
  if (status.AsString() != "ok") Malformed("situação \"" + status.AsString() + "\" desconhecida");
  const Variant& data = result["data"];
  if (data.IsNull()) return TServerData();
  if (data.Type() != VarType::Packet) Malformed("os dados não são um pacote");
  return TServerData(data);
}

}  // namespace mac
