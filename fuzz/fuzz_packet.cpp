// Data packets as a remote read returns them: read as values and read into a table (what a
// remote read's answer gives), both readers agree, and a data set holds the same rows
// whichever form it was loaded with.
#include "fuzz/PacketChecks.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/JsonReader.h"

namespace {

using namespace mac;

void CheckTableAgrees(std::string_view text) {
  const auto values = fuzz::Attempt<EConvertError>([&] { return DecodePacket(text); });
  const auto value = fuzz::Attempt<EConvertError>([&] { return DecodeJsonValue(text); });
  if (!values) {
    // The value reader may take the text as another kind of value; as a packet it refuses it.
    fuzz::Check(!value || value->Type() != VarType::Packet, "both readers refuse a bad packet");
    return;
  }
  fuzz::Check(value && value->Type() == VarType::Packet, "both readers accept a good packet");
  const std::shared_ptr<const TablePacket> table = value->TablePtr();
  fuzz::Check(table->Values() == *values, "the table holds the packet's values");

  TComponent owner(nullptr);
  auto* fromTable = new TClientDataSet(&owner);
  auto* fromValues = new TClientDataSet(&owner);
  const auto loadedTable = fuzz::Attempt<EDatabaseError>([&] { fromTable->SetData(table); return true; });
  const auto loadedValues = fuzz::Attempt<EDatabaseError>([&] { fromValues->SetData(*values); return true; });
  fuzz::Check(loadedTable.has_value() == loadedValues.has_value(), "a data set takes both forms or neither");
  if (loadedTable) fuzz::Check(fromTable->Data() == fromValues->Data(), "a data set holds the same rows");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = mac::fuzz::Text(data, size);
  mac::fuzz::CheckPacketText(text, &mac::DecodePacket, &mac::EncodePacket);
  CheckTableAgrees(text);
  return 0;
}
