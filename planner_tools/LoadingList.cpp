/*
 * Collects the loading list of the leg selected on MAC03000 and derives a file name from it. One
 * server read brings the subgroups, which are then matched in memory to the services the screen
 * already holds. The rule of each match goes through LoadedQuantity with the service's foreseen
 * passengers, after a further read of the ranges if the rule is variable. The result is plain
 * strings and numbers, so it stays valid after the data sets are gone.
 */
#include "planner_tools/LoadingList.h"

#include <cctype>

#include "checklist/Cli_Mac03000.h"
#include "host/BusyIndicator.h"
#include "planner_tools/LoadingRules.h"
#include "planner_tools/ScreenRows.h"
#include "platform/data/ClientDataSet.h"
#include "platform/text/Convert.h"
#include "server/Mac03000Methods.h"
#include "server/PlannerMethods.h"
#include "server/RemoteRead.h"

namespace mac::planner {

namespace {

// The reference points into the row, so the packet has to outlive it; the callers keep their
// packets in local variables.
const Variant& Value(const DataPacket& p, const PacketRow& r, const char* field) {
  return r[static_cast<std::size_t>(p.FieldIndex(field))];
}

std::string Text(const DataPacket& p, const PacketRow& r, const char* field) {
  const Variant& v = Value(p, r, field);
  return v.IsNull() ? "" : v.AsString();
}

}  // namespace

LoadingList ReadLoadingList(TfrmManCheckListAb& s) {
  LoadingList list{s.medFilial->Text(), s.edtFilial->Text(), FormatDateTime("dd/mm/yyyy", s.cdsServicoDTVOO->AsDateTime()),
                   s.medCia->Text(), s.cdsServicoNRVOO->AsString(), s.cbbTrecho->Text(), {}};
  // Read into data sets of its own, so that MAC03000's lists and cursors stay where they are.
  TComponent holder(nullptr);
  // The holder owns both data sets and their fields and frees them when the function returns. The
  // names are set before the fields are declared because Declare builds the field names from them.
  auto* subgroups = new TClientDataSet(&holder);
  subgroups->SetName("cdsListaSubGrupo");
  CopyFields(*s.cdsSubGrupo, *subgroups, &holder);
  auto* ranges = new TClientDataSet(&holder);
  ranges->SetName("cdsListaFaixas");
  DeclareFields(*ranges, &holder,
                {{"QTPAXINI", FieldType::Float, 0, nullptr},
                 {"QTPAXFIN", FieldType::Float, 0, nullptr},
                 {"QTSUBGRUPO", FieldType::Float, 0, nullptr}});
  TNetConnection& net = *s.netManCHeckListAb;
  const std::vector<Variant> args{s.cdsServicoCDFILIAL->AsString(), s.cdsServicoCDCIA->AsString(), s.cdsServicoNRVOO->AsString(),
                                  Variant(s.cdsServicoDTVOO->AsDateTime()), std::string("T")};
  RemoteRead(net, rdm::GetSubGrupoVoo, [&] { return args; }, *subgroups, kBusyRead);
  const DataPacket rows = subgroups->Data();
  // Looping over a packet instead of the data set leaves the current row of cdsServico alone, and
  // with it the screen's selection.
  const DataPacket services = s.cdsServico->Data();
  for (const PacketRow& service : services.Rows) {
    LoadingService block{Text(services, service, "CDARVPROD"), Text(services, service, "NMPRODUTO"),
                         Text(services, service, "SGCLASSE"), Value(services, service, "QTSERVPREVPROD").IsNull()
                                                                  ? 0
                                                                  : Value(services, service, "QTSERVPREVPROD").AsFloat(),
                         {}};
    for (const PacketRow& r : rows.Rows) {
      // A subgroup belongs to a service only if leg, class and service code all agree; the read
      // above is not limited to one service.
      if (Text(rows, r, "CDTRECHO") != Text(services, service, "CDTRECHO") ||
          Text(rows, r, "CDCLASSE") != Text(services, service, "CDCLASSE") ||
          Text(rows, r, "CDSERVICO") != Text(services, service, "CDSERVICO"))
        continue;
      const std::string type = Text(rows, r, "IDPROPSGPROD");
      const Variant& param = Value(rows, r, "CONFIGSUBGRUPO");
      const std::optional<double> parameter = param.IsNull() ? std::nullopt : std::optional<double>(param.AsFloat());
      std::vector<PaxRange> faixas;
      // Only variable rules need ranges, at the cost of one server call for each such subgroup.
      // The data set is reused, so its rows are copied to faixas before the next read replaces
      // them.
      if (type == "3") {
        const std::vector<Variant> key{Text(rows, r, "CDSERVICO"), Text(rows, r, "CDSUBGRUPO")};
        RemoteRead(net, rdm::GetPropVarSg, [&] { return key; }, *ranges, kBusyRead);
        const DataPacket p = ranges->Data();
        for (const PacketRow& f : p.Rows)
          faixas.push_back({Value(p, f, "QTPAXINI").AsFloat(), Value(p, f, "QTPAXFIN").AsFloat(),
                            Value(p, f, "QTSUBGRUPO").AsFloat()});
      }
      // With type "4", a parameter of 95 and 150 passengers, 142.5 is rounded up and the line
      // loads 143.
      block.Linhas.push_back({Text(rows, r, "CDARVPROD"), Text(rows, r, "NMPRODUTO"), TypeText(s, type),
                              ParameterText(type, parameter), LoadedQuantity(type, parameter, block.Previsto, faixas)});
    }
    list.Servicos.push_back(std::move(block));
  }
  return list;
}

std::string LoadingListFileName(const LoadingList& l) {
  // The date is turned round so that names sort by day: "02/01/2027" becomes "2027-01-02". Text of
  // another length is kept as it is.
  const std::string date = l.Data.size() == 10 ? l.Data.substr(6, 4) + "-" + l.Data.substr(3, 2) + "-" + l.Data.substr(0, 2) : l.Data;
  std::string name = "lista-" + l.Cia + "-" + l.Voo + "-" + l.Trecho + "-" + date;
  // Only what every file system and browser keeps in a name.
  for (char& c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) c = '_';
  return name;
}

}  // namespace mac::planner
