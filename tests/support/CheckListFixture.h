#pragma once
// The one small check-list world of the tests: the server's tests load it as it stands, the
// screen tests type its flights. Day 2026-03-10 at branch 0001:
//   AZL 4510  one leg GRU-GIG, 150 passengers; services ECO 0000000101 and EXE 0000000201
//   AZL 4512  legs GRU-BSB (100) and BSB-MAO (0); one service on BSB-MAO: a second flight of
//             the airline, a leg without services and a service without subgroups
//   TPB 1203  at 14:30, one leg with 80 passengers (whole-day selection, a date with a time)
//   VRD 0801  one leg without passengers: VRD has none foreseen that day
// TPB 1203 has one subgroup 0000000009 on its service. AZL 4510 flies again on 2026-03-11, and
// AZL 4511 from branch 0002 on 2026-03-10. No flight flies on 2026-03-12.
// Service ECO 0000000101 of AZL 4510 on 03-10 has subgroups 0000000001 to 0000000005 of
// types "1" to "5" (parameters: -, 2, -, 50, 10); subgroup 0000000003 has the ranges 0-50, 51-100
// and 150-200.
// Service EXE 0000000201 of AZL 4510 on 03-10 has subgroups 0000000006 of type "3" with the
// range 1-20 and 0000000007 of type "2" with 50: moving between the leg's services shows
// other subgroups, a service whose first row is variable, and a variable subgroup where no
// range touches zero.
#include <vector>

#include "platform/data/Variant.h"
#include "platform/text/Convert.h"

namespace mac::testing {

inline constexpr const char* kCheckListFixture = R"sql(
INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0010', 'AZL', 'Azaleia Linhas Aéreas');
INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0020', 'TPB', 'Transportes Pau-Brasil');
INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0030', 'VRD', 'Viação Rio Doce');
INSERT INTO CLASSE (CDCLASSE, SGCLASSE) VALUES ('0001', 'ECO');
INSERT INTO CLASSE (CDCLASSE, SGCLASSE) VALUES ('0002', 'EXE');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('1010001', 'Refeição quente econômica');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('1020001', 'Refeição executiva');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2010001', 'Sanduíche de queijo');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2010002', 'Suco de laranja');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2010003', 'Água mineral');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2010004', 'Barra de cereal');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2010005', 'Guardanapo');
INSERT INTO VOO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00');
INSERT INTO VOO VALUES ('0001', '0010', '4512', '2026-03-10 00:00:00');
INSERT INTO VOO VALUES ('0001', '0020', '1203', '2026-03-10 14:30:00');
INSERT INTO VOO VALUES ('0001', '0030', '0801', '2026-03-10 00:00:00');
INSERT INTO VOO VALUES ('0001', '0010', '4510', '2026-03-11 00:00:00');
INSERT INTO VOO VALUES ('0002', '0010', '4511', '2026-03-10 00:00:00');
INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', 'GRU-GIG', 150);
INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4512', '2026-03-10 00:00:00', '0001', 'GRU-BSB', 100);
INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4512', '2026-03-10 00:00:00', '0002', 'BSB-MAO', 0);
INSERT INTO TRECHO_VOO VALUES ('0001', '0020', '1203', '2026-03-10 14:30:00', '0001', 'GRU-SSA', 80);
INSERT INTO TRECHO_VOO VALUES ('0001', '0030', '0801', '2026-03-10 00:00:00', '0001', 'GRU-CNF', 0);
INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4510', '2026-03-11 00:00:00', '0001', 'GRU-GIG', 120);
INSERT INTO TRECHO_VOO VALUES ('0002', '0010', '4511', '2026-03-10 00:00:00', '0001', 'GIG-GRU', 90);
INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', '1010001', 130);
INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0002', '0000000201', '1020001', 20);
INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '4512', '2026-03-10 00:00:00', '0002', '0001', '0000000101', '1010001', 0);
INSERT INTO SERVICO_TRECHO VALUES ('0001', '0020', '1203', '2026-03-10 14:30:00', '0001', '0001', '0000000101', '1010001', 70);
INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '4510', '2026-03-11 00:00:00', '0001', '0001', '0000000101', '1010001', 110);
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', '0000000001', '2010001', 1, 100, 130, NULL, '1');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', '0000000002', '2010002', 1, 100, 130, 2, '2');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', '0000000003', '2010003', 1, 100, 130, NULL, '3');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', '0000000004', '2010004', 1, 50, 130, 50, '4');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', '0000000005', '2010005', 1, 100, 130, 10, '5');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0002', '0000000201', '0000000006', '2010003', 1, 100, 20, NULL, '3');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0002', '0000000201', '0000000007', '2010002', 1, 100, 20, 50, '2');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-11 00:00:00', '0001', '0001', '0000000101', '0000000001', '2010001', 1, 100, 110, NULL, '1');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0020', '1203', '2026-03-10 14:30:00', '0001', '0001', '0000000101', '0000000009', '2010001', 1, 100, 70, 1, '2');
INSERT INTO PROPVAR_SUBGRUPO VALUES ('0000000101', '0000000003', 0, 50, 60);
INSERT INTO PROPVAR_SUBGRUPO VALUES ('0000000101', '0000000003', 51, 100, 110);
INSERT INTO PROPVAR_SUBGRUPO VALUES ('0000000101', '0000000003', 150, 200, 210);
INSERT INTO PROPVAR_SUBGRUPO VALUES ('0000000201', '0000000006', 1, 20, 1);
)sql";

// The flight day as a user types it.
inline constexpr const char* kFlightDay = "10/03/2026";

// The arguments of the reads of service ECO 0000000101 of AZL 4510 on 03-10: its subgroups,
// and the ranges of its subgroup 0000000003.
inline const std::vector<Variant> kSubGrupoRead{"0001",       "0010", "4510",      "0001",
                                                "0001",       "0000000101", "10/03/2026"};
inline const std::vector<Variant> kRangesRead{"0000000101", "0000000003"};

inline TDateTime Day(int day, int hour = 0, int minute = 0) {
  return TDateTime(EncodeDate(2026, 3, day).Value + EncodeTime(hour, minute, 0).Value);
}

}  // namespace mac::testing
