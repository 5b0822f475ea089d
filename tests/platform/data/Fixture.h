/*
 * Supplies the three-row packet and the data set with four bound fields that the data tests share.
 * Constructing AirlineSet leaves the data set closed; Load fills and opens it.
 */
#pragma once
// A small airline list as the screens keep them: persistent fields, loaded from a packet.
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

namespace mac::test {

inline DataPacket AirlinePacket() {
  DataPacket p;
  p.Fields = {{"CDCIA", FieldType::String, 4},
              {"NMCIA", FieldType::String, 50},
              {"DTVOO", FieldType::DateTime, 0},
              {"QTPAX", FieldType::Float, 0}};
  // Row 2 has a null QTPAX and row 3 a null DTVOO; 46375.5 is noon of the day after 46374.0.
  p.Rows = {{Variant("0001"), Variant("Aérea Um"), Variant(TDateTime(46374.0)), Variant(120.0)},
            {Variant("0002"), Variant("Voa Dois"), Variant(TDateTime(46375.5)), Variant()},
            {Variant("0003"), Variant("Céu Três"), Variant(), Variant(3.5)}};
  return p;
}

// owner is declared first because the other members are constructed with its address; it frees
// them.
struct AirlineSet {
  TComponent owner{nullptr};
  TClientDataSet* cds = new TClientDataSet(&owner);
  TStringField* cdcia = new TStringField(&owner);
  TStringField* nmcia = new TStringField(&owner);
  TDateTimeField* dtvoo = new TDateTimeField(&owner);
  TFloatField* qtpax = new TFloatField(&owner);

  AirlineSet() {
    cds->SetName("cdsPesqCia");
    Bind(cdcia, "CDCIA", 4);
    Bind(nmcia, "NMCIA", 50);
    Bind(dtvoo, "DTVOO", 0);
    Bind(qtpax, "QTPAX", 0);
  }
  // The name is set before binding, since the data set refuses a name it already has.
  void Bind(TField* f, const char* name, int size) {
    f->SetFieldName(name);
    f->SetSize(size);
    f->SetDataSet(cds);
  }
  void Load() { cds->SetData(AirlinePacket()); }
  // The codes of the rows, in order.
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const PacketRow& row : cds->Data().Rows) codes.push_back(row[0].IsNull() ? "" : row[0].AsString());
    return codes;
  }
};

}  // namespace mac::test
