#pragma once
// A client data set with persistent fields made from a packet layout, as the screens'
// form files declare them.
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"

namespace mac::testing {

inline TClientDataSet* LayoutDataSet(TComponent* owner, const std::string& name,
                                     const std::vector<PacketField>& layout) {
  auto* cds = new TClientDataSet(owner);
  cds->SetName(name);
  for (const PacketField& pf : layout) {
    TField* f = nullptr;
    switch (pf.Type) {
      case FieldType::String: f = new TStringField(owner); break;
      case FieldType::DateTime: f = new TDateTimeField(owner); break;
      case FieldType::Float:
      case FieldType::Integer: f = new TFloatField(owner); break;
    }
    f->SetName(name + pf.Name);
    f->SetFieldName(pf.Name);
    f->SetSize(pf.Size);
    f->SetDataSet(cds);
  }
  return cds;
}

}  // namespace mac::testing
