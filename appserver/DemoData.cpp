#include "appserver/DemoData.h"

#include <cmath>
#include <string>
#include <vector>

#include "appserver/SqlTime.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

// One shape serves three tables, and not each field reaches the database: products leave the
// abbreviation empty, and the insert into CLASSE does not store the name.
struct Named {
  const char* code;
  const char* abbreviation;
  const char* name;
};

const Named kAirlines[] = {
    {"0010", "AZL", "Azaleia Linhas Aéreas"},
    {"0020", "TPB", "Transportes Aéreos Pau-Brasil"},
    {"0030", "VRD", "Viação Aérea Rio Doce"},
    {"0040", "SBR", "Sabiá Regional"},
    // Its only flight has no passengers foreseen: the airline lookup never offers it.
    {"0050", "CRD", "Cordilheira Aérea"},
};

// These codes are repeated as Service::cabin, and InsertFlights compares against "0002" and "0003"
// literally to decide which legs get those cabins.
const Named kClasses[] = {
    {"0001", "ECO", "Econômica"}, {"0002", "EXE", "Executiva"}, {"0003", "PRI", "Primeira"}};

// Holds the products of the services as well as those of their subgroups, so a code newly used in
// Services() needs a row here too.
const Named kProducts[] = {
    {"1010001", "", "Refeição quente econômica"},
    {"1010002", "", "Lanche frio econômica"},
    {"1020001", "", "Refeição executiva"},
    {"1020002", "", "Café da manhã executivo"},
    {"1030001", "", "Menu degustação primeira classe"},
    {"2010001", "", "Sanduíche de queijo branco"},
    {"2010002", "", "Suco de laranja 200 ml"},
    {"2010003", "", "Água mineral 300 ml"},
    {"2010004", "", "Barra de cereal"},
    {"2010005", "", "Guardanapo de papel"},
    {"2010006", "", "Kit talher descartável"},
    {"2020001", "", "Frango grelhado com legumes"},
    {"2020002", "", "Salada de folhas"},
    {"2020003", "", "Pão de queijo"},
    {"2020004", "", "Sobremesa do dia"},
    {"2020005", "", "Vinho tinto 187 ml"},
    {"2020006", "", "Café expresso"},
    {"2030001", "", "Taça de cristal"},
    {"2030002", "", "Toalha de linho"},
};

// The type steers other data: type "4" takes its load percentage from config, so it needs a number
// there, and the type "3" subgroups are the ones that have rows in kRanges.
struct SubGroup {
  const char* code;
  const char* product;
  const char* type;
  double config;  // NAN: none
};

// Services of the same cabin do not divide the passengers between them. Both economy services have
// a share of 0.85, so a leg with 150 passengers gets 128 of each.
struct Service {
  const char* code;
  const char* cabin;    // CDCLASSE
  const char* product;  // CDARVPROD
  double share;         // of the leg's passengers
  std::vector<SubGroup> subgroups;
};

// Built on the first call and kept for the life of the program, so the references and the literals
// it points to stay valid while the inserts loop over it.
const std::vector<Service>& Services() {
  static const std::vector<Service> services{
      {"0000000101", "0001", "1010001", 0.85,
       {{"0000000001", "2020001", "1", NAN},
        {"0000000002", "2020002", "2", 2},
        {"0000000003", "2010003", "3", NAN},
        {"0000000004", "2010005", "5", 40},
        {"0000000005", "2020004", "4", 95}}},
      {"0000000102", "0001", "1010002", 0.85,
       {{"0000000001", "2010001", "1", NAN},
        {"0000000002", "2010002", "3", NAN},
        {"0000000003", "2010004", "4", 80},
        {"0000000004", "2010006", "2", 1}}},
      {"0000000201", "0002", "1020001", 0.12,
       {{"0000000001", "2020001", "1", NAN},
        {"0000000002", "2020005", "4", 60},
        {"0000000003", "2020003", "3", NAN},
        {"0000000004", "2010005", "5", 20}}},
      {"0000000202", "0002", "1020002", 0.12,
       {{"0000000001", "2020006", "1", NAN}, {"0000000002", "2020003", "2", 1}}},
      {"0000000301", "0003", "1030001", 0.03,
       {{"0000000001", "2030001", "5", 12},
        {"0000000002", "2030002", "1", NAN},
        {"0000000003", "2020005", "3", NAN}}},
  };
  return services;
}

// Both bounds belong to the range, so the next range of the same subgroup has to start one
// passenger later: 0 to 60, then 61 to 120, then 121 to 200.
struct Range {
  const char* service;
  const char* subgroup;
  double from, to, quantity;
};

// The service and subgroup codes must name a type "3" subgroup of Services(). Subgroup codes
// restart at 0000000001 in each service, so a subgroup is identified only by the pair.
const Range kRanges[] = {
    {"0000000101", "0000000003", 0, 60, 70},   {"0000000101", "0000000003", 61, 120, 130},
    {"0000000101", "0000000003", 121, 200, 210}, {"0000000102", "0000000002", 0, 50, 55},
    {"0000000102", "0000000002", 51, 150, 160}, {"0000000201", "0000000003", 0, 12, 15},
    {"0000000201", "0000000003", 13, 30, 32},  {"0000000301", "0000000003", 0, 8, 4},
    {"0000000301", "0000000003", 9, 16, 6},
};

// The passengers are the figure for day 0; PassengersOn derives the other days from it.
struct Leg {
  const char* code;
  const char* route;
  double passengers;
};

// The flag firstClass admits the "0003" services on each leg of the flight. Business class has no
// flag, as it depends on the passengers of the leg.
struct Flight {
  const char* branch;
  const char* airline;
  const char* number;
  bool firstClass;
  std::vector<Leg> legs;
};

// Leg codes restart at "0001" for each flight, and a flight number is listed once here because
// InsertFlights repeats the whole list for each day.
const std::vector<Flight>& Flights() {
  static const std::vector<Flight> flights{
      {"0001", "0010", "4510", false, {{"0001", "GRU-GIG", 150}}},
      {"0001", "0010", "4512", true, {{"0001", "GRU-BSB", 168}, {"0002", "BSB-MAO", 131}}},
      {"0001", "0020", "1203", false, {{"0001", "GRU-SSA", 120}}},
      {"0001", "0030", "801", false,
       {{"0001", "GRU-CNF", 96}, {"0002", "CNF-REC", 110}, {"0003", "REC-FOR", 74}}},
      {"0001", "0050", "7001", false, {{"0001", "GRU-SCL", 0}}},
      {"0002", "0010", "4511", false, {{"0001", "GIG-GRU", 144}}},
      {"0002", "0040", "2210", false, {{"0001", "GIG-VIX", 58}, {"0002", "VIX-SSA", 64}}},
      {"0002", "0020", "1204", true, {{"0001", "GIG-POA", 176}}},
      {"0003", "0030", "803", false, {{"0001", "CNF-GRU", 102}}},
      {"0003", "0040", "2230", false, {{"0001", "CNF-BSB", 66}}},
      {"0004", "0010", "4530", true, {{"0001", "BSB-GRU", 181}}},
      {"0004", "0020", "1250", false, {{"0001", "BSB-BEL", 112}, {"0002", "BEL-MAO", 87}}},
  };
  return flights;
}

// Passengers change a little from day to day, so that the days are told apart.
double PassengersOn(const Leg& leg, int day) {
  // Zero must stay zero, or the leg without passengers would gain services on later days. A leg of
  // 150 gives 143, 150, 157 and 164 for days -1 to 2.
  return leg.passengers == 0 ? 0 : leg.passengers + 7 * day;
}

// Children before their parents, for the deletes.
constexpr const char* kTables[] = {"PROPVAR_SUBGRUPO", "SUBGRUPO_SERVICO", "SERVICO_TRECHO",
                                   "TRECHO_VOO",       "VOO",              "PRODUTO",
                                   "CLASSE",           "COMPANHIA"};

void Clear(soci::session& sql) {
  for (const char* table : kTables) sql << std::string("DELETE FROM ") + table;
}

// The statements bind a, b and c by reference, so these must outlive them. Sharing the variables
// is possible because each loop sets what its statement reads just before executing it.
void InsertReferenceData(soci::session& sql) {
  std::string a, b, c;
  soci::statement cia = (sql.prepare << "INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES (:a, :b, :c)",
                         soci::use(a), soci::use(b), soci::use(c));
  for (const Named& n : kAirlines) {
    a = n.code, b = n.abbreviation, c = n.name;
    // The argument true makes SOCI pass the current values of the bound variables; without it the
    // statement would run without exchanging data.
    cia.execute(true);
  }
  soci::statement cls = (sql.prepare << "INSERT INTO CLASSE (CDCLASSE, SGCLASSE) VALUES (:a, :b)",
                         soci::use(a), soci::use(b));
  for (const Named& n : kClasses) {
    a = n.code, b = n.abbreviation;
    cls.execute(true);
  }
  soci::statement prod = (sql.prepare << "INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES (:a, :b)",
                          soci::use(a), soci::use(b));
  for (const Named& n : kProducts) {
    // Here b carries the name, not the abbreviation as in the two loops above.
    a = n.code, b = n.name;
    prod.execute(true);
  }
  double from = 0, to = 0, quantity = 0;
  soci::statement range =
      (sql.prepare << "INSERT INTO PROPVAR_SUBGRUPO (CDSERVICO, CDSUBGRUPO, QTPAXINI, QTPAXFIN,"
                      " QTSUBGRUPO) VALUES (:a, :b, :c, :d, :e)",
       soci::use(a), soci::use(b), soci::use(from), soci::use(to), soci::use(quantity));
  for (const Range& r : kRanges) {
    a = r.service, b = r.subgroup, from = r.from, to = r.to, quantity = r.quantity;
    range.execute(true);
  }
}

// The flight key and leg columns shared by the inserts of one day.
struct LegRow {
  // The four flight statements hold references to these fields, so the object must stay in place
  // while they exist. A key set once in an outer loop serves the inserts of the inner loops too.
  std::string branch, airline, number, date, leg, route, cabin, service, product, subgroup, type;
  double passengers = 0, quantity = 0, perPax = 0, load = 0, subQuantity = 0, config = 0;
  soci::indicator configInd = soci::i_ok;
};

// Prepares the four inserts against one LegRow, then walks from flight to subgroup, writing each
// parent row before the rows below it.
void InsertFlights(soci::session& sql, TDateTime today) {
  LegRow r;
  soci::statement voo = (sql.prepare << "INSERT INTO VOO (CDFILIAL, CDCIA, NRVOO, DTVOO)"
                                        " VALUES (:a, :b, :c, :d)",
                         soci::use(r.branch), soci::use(r.airline), soci::use(r.number),
                         soci::use(r.date));
  soci::statement trecho =
      (sql.prepare << "INSERT INTO TRECHO_VOO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, TRECHO,"
                      " QTPAXPREV) VALUES (:a, :b, :c, :d, :e, :f, :g)",
       soci::use(r.branch), soci::use(r.airline), soci::use(r.number), soci::use(r.date),
       soci::use(r.leg), soci::use(r.route), soci::use(r.passengers));
  soci::statement servico =
      (sql.prepare << "INSERT INTO SERVICO_TRECHO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO,"
                      " CDCLASSE, CDSERVICO, CDARVPROD, QTSERVPREVPROD)"
                      " VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i)",
       soci::use(r.branch), soci::use(r.airline), soci::use(r.number), soci::use(r.date),
       soci::use(r.leg), soci::use(r.cabin), soci::use(r.service), soci::use(r.product),
       soci::use(r.quantity));
  soci::statement subgrupo =
      (sql.prepare << "INSERT INTO SUBGRUPO_SERVICO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO,"
                      " CDCLASSE, CDSERVICO, CDSUBGRUPO, CDARVPROD, VRPROPAXPROD, VRLOADSGPROD,"
                      " QTSUBGRUPPROD, CONFIGSUBGRUPO, IDPROPSGPROD)"
                      " VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j, :k, :l, :m, :n)",
       soci::use(r.branch), soci::use(r.airline), soci::use(r.number), soci::use(r.date),
       soci::use(r.leg), soci::use(r.cabin), soci::use(r.service), soci::use(r.subgroup),
       soci::use(r.product), soci::use(r.perPax), soci::use(r.load), soci::use(r.subQuantity),
       soci::use(r.config, r.configInd), soci::use(r.type));

  // Covers four days, from yesterday to the day after tomorrow. DateOf drops the time of `today`,
  // so the flights are dated by whole days.
  for (int day = -1; day <= 2; ++day) {
    r.date = ToSqlTimestamp(TDateTime(DateOf(today).Value + day));
    for (const Flight& f : Flights()) {
      r.branch = f.branch, r.airline = f.airline, r.number = f.number;
      voo.execute(true);
      for (const Leg& leg : f.legs) {
        r.leg = leg.code, r.route = leg.route, r.passengers = PassengersOn(leg, day);
        trecho.execute(true);
        // The leg itself has already been written with zero passengers; only its services and
        // subgroups are left out.
        if (r.passengers == 0) continue;
        for (const Service& s : Services()) {
          const bool firstClass = std::string(s.cabin) == "0003";
          if (firstClass && !f.firstClass) continue;
          // The test uses that day's passengers, so the same leg may change: GRU-CNF has 89 and 96
          // on the first two days and no business class, then 103 and 110 and gets it.
          if (std::string(s.cabin) == "0002" && r.passengers < 100) continue;
          r.cabin = s.cabin, r.service = s.code, r.product = s.product;
          // Rounds up so that a fraction of a passenger still gets a whole serving: 96 passengers
          // at 0.85 give 81.6, stored as 82.
          r.quantity = std::ceil(r.passengers * s.share);
          servico.execute(true);
          for (const SubGroup& g : s.subgroups) {
            // This overwrites the service's product in the shared row, which is why the service
            // insert has to run before this loop; the next service sets its own product again.
            r.subgroup = g.code, r.product = g.product, r.type = g.type;
            // The indicator makes the column null when there is no configuration; the 0 assigned
            // next only keeps NAN out of the bound variable.
            r.configInd = std::isnan(g.config) ? soci::i_null : soci::i_ok;
            r.config = std::isnan(g.config) ? 0 : g.config;
            r.perPax = 1.0;
            // For type "4" the configuration is the load itself, such as 95 for the dessert of
            // service 0000000101; the other types load 100.
            r.load = std::string(g.type) == "4" ? g.config : 100.0;
            r.subQuantity = r.quantity;
            subgrupo.execute(true);
          }
        }
      }
    }
  }
}

}  // namespace

bool HoldsCheckListRows(Database& db) {
  soci::session sql(db.Pool());
  for (const char* table : kTables) {
    int one = 0;
    soci::indicator ind = soci::i_null;
    sql << std::string("SELECT 1 FROM ") + table + " LIMIT 1", soci::into(one, ind);
    if (sql.got_data()) return true;
  }
  return false;
}

// The session is declared before the transaction, so it outlives it. Clearing first lets the fixed
// codes be inserted again, and Commit comes last, so an exception in an earlier step never reaches
// it.
void LoadDemoData(Database& db, TDateTime today) {
  soci::session sql(db.Pool());
  Transaction tx(sql, db.Kind(), TransactionKind::Write);
  Clear(sql);
  InsertReferenceData(sql);
  InsertFlights(sql, today);
  tx.Commit();
}

}  // namespace mac::appserver
