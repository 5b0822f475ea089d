#pragma once
// MAC03001 opened as the user opens it: MAC03000 on the subgroups of service ECO 0000000101
// (leg AZL 4510 GRU-GIG of kCheckListFixture), F9 in the parameter cell of a variable-proportion
// subgroup. 0000000003, the third row, has the stored ranges 0-50 (quantity 60), 51-100 (110)
// and 150-200 (210); the free counts are 101 to 149 and from 201 on.
//
// The dialog is modal: the steps given to OpenDialog run while it is open, each as one input
// event, and it is cancelled once they have run out (unless a step closed it already).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/ButtonFlat.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/DBGrids.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {

inline constexpr int kVariableRow = 3;
inline constexpr const char* kTypedQuestion =
    "Confirma gravação do intervalo de passageiros em edição ?";

// The arguments of a recorded call, all texts.
std::vector<std::string> ParamTexts(const RecordedCall& call);
// Exactly one exception reached the host, and its report holds that text.
void ExpectOneError(const DialogTrace& trace, const std::string& part);

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override;

  // F9 on the parameter cell of that row of the subgroup grid of the current service.
  void OpenDialog(int subgroupRow, std::vector<std::function<void()>> steps);
  // The service grid's row, then page "Sub-Grupo" again.
  void MoveToService(int serviceRow);
  // Leaves the subgroup with no stored range.
  void ClearRanges(const std::string& subgrupo);

  // The dialog's parts; valid inside the steps only.
  TForm* Dialog() const { return ScreenFixture::FormNamed("frmPropSGProd"); }
  TClientDataSet& Ranges() { return fx.Find<TClientDataSet>("cdsPropVarSG"); }
  TDBGrid& Grid() { return fx.Find<TDBGrid>("dbgPropVarSG"); }
  TButtonFlat& Confirma() { return fx.Find<TButtonFlat>("sbtConfirma"); }
  TButtonFlat& Excluir() { return fx.Find<TButtonFlat>("sbtExcluir"); }
  std::string SelectedField() { return Grid().SelectedField()->FieldName(); }

  // A new row typed as the user types it: Insert (unless the list is empty, where the first
  // key starts the row), then each count and the quantity followed by Tab; an empty text
  // types nothing in that cell.
  void TypeRange(const std::string& ini, const std::string& fin, const std::string& qty);
  // TypeRange, then a click on sbtConfirma; what the dialog service saw from the click on.
  DialogTrace ConfirmRange(const std::string& ini, const std::string& fin, const std::string& qty);

  // Ranges as "ini-fin:quantity", in order: those of the dialog's list, and those stored.
  std::vector<std::string> Shown();
  std::vector<std::string> Stored(const std::string& servico, const std::string& subgrupo);

  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

}  // namespace mac::testing
