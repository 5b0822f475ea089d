/*
 * Checks the calls that load a server packet into a client data set and those that send its
 * changes back. A read passes the arguments to the server and puts the returned packet in the data
 * set; an apply sends the delta, then merges it on success or reverts it on failure. The recording
 * dialog service shows when the busy indicator went up and down, and direct queries show what the
 * database really holds. Tests that edit load the subgroups first, which also clears both records
 * so that later checks see just their own calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appserver/PacketLayouts.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Convert.h"
#include "server/RemoteApply.h"
#include "server/RemoteRead.h"
#include "tests/server/LayoutDataSet.h"
#include "tests/server/ServerFixture.h"

namespace mac::testing {
namespace {

// Reduces the recorded calls to their kinds, so one comparison with kBusyPair proves both the
// order and that no other dialog came up.
std::vector<TDialogCallKind> Kinds(const std::vector<TDialogCall>& calls) {
  std::vector<TDialogCallKind> kinds;
  for (const TDialogCall& c : calls) kinds.push_back(c.Kind);
  return kinds;
}
const std::vector<TDialogCallKind> kBusyPair{TDialogCallKind::BusyOn, TDialogCallKind::BusyOff};

class RemoteCallsTest : public ServerTest, public ::testing::Test {
protected:
  // The data sets and their fields belong to the owner component, which frees them with the
  // fixture.
  RemoteCallsTest() {
    cdsServico = LayoutDataSet(&owner, "cdsServico", appserver::ServicoLayout());
    cdsSubGrupo = LayoutDataSet(&owner, "cdsSubGrupo", appserver::SubGrupoLayout());
  }

  // The service read's arguments, noting whether the indicator was up when they were read.
  TReadArgs ServiceArgs() {
    // The arguments come as a function, so they are read inside the remote read and the flag
    // catches the indicator's state at that moment.
    return [this] {
      busyWhileReadingArgs = dialogs->BusyShown();
      return std::vector<Variant>{"0001", "AZL", "4510", "0001", EncodeDate(2026, 3, 10)};
    };
  }
  TReadArgs SubGroupArgs() {
    return [] { return kSubGrupoRead; };
  }
  // Clears the dialogs and server calls of the load itself; without that, the exact counts and
  // sequences in the tests would include them.
  void LoadSubGroups() {
    RemoteRead(net, rdm::GetSubGrupo, SubGroupArgs(), *cdsSubGrupo, kBusyRead);
    dialogs->Clear();
    server.ClearCalls();
  }
  // Makes 0000000002, the fixed proportion 1:2 and the second row, the current one.
  void OnFixedProportion() { ASSERT_TRUE(cdsSubGrupo->Locate("CDSUBGRUPO", Variant("0000000002"))); }
  TField* Field(const char* name) const { return cdsSubGrupo->FieldByName(name); }
  // Reads the database past the client data set, which tells a saved value from one that was
  // merely merged locally.
  double StoredConfig(const char* subgroup) {
    return std::stod(server.QueryText(
        std::string("SELECT CONFIGSUBGRUPO FROM SUBGRUPO_SERVICO WHERE CDSUBGRUPO = '") + subgroup + "'"));
  }

  TComponent owner{nullptr};
  TClientDataSet* cdsServico;
  TClientDataSet* cdsSubGrupo;
  bool busyWhileReadingArgs = false;
};

TEST_F(RemoteCallsTest, AReadLoadsThePacketUnderTheBusyIndicatorOfItsKind) {
  for (int kind : {kBusyRead, kBusyApply}) {
    dialogs->Clear();
    RemoteRead(net, rdm::GetServico, ServiceArgs(), *cdsServico, kind);
    EXPECT_TRUE(busyWhileReadingArgs);
    EXPECT_EQ(Kinds(dialogs->Calls()), kBusyPair);
    EXPECT_EQ(dialogs->Calls()[0].BusyKind, kind);
    ASSERT_EQ(cdsServico->RecordCount(), 2);
    EXPECT_EQ(cdsServico->FieldByName("CDARVPROD")->AsString(), "1010001");
    EXPECT_EQ(cdsServico->FieldByName("QTSERVPREVPROD")->AsFloat(), 130.0);
  }
}

TEST_F(RemoteCallsTest, AFailedReadHidesTheIndicatorThenRaisesAndKeepsTheRows) {
  LoadSubGroups();
  struct Case {
    TestServer::Fault fault;
    const char* message;
  };
  for (const Case c : {Case{TestServer::Fault::StatusError, "Falha simulada"},
                       Case{TestServer::Fault::Raise, "Método falhou"},
                       Case{TestServer::Fault::Drop, ""}}) {
    // Each fault lasts for one call, so the next case starts with a server that answers normally.
    server.InjectFault(rdm::GetSubGrupo, c.fault, c.message, 1);
    dialogs->Clear();
    try {
      RemoteRead(net, rdm::GetSubGrupo, SubGroupArgs(), *cdsSubGrupo, kBusyRead);
      FAIL() << "no exception";
    } catch (const EServerError& e) {
      // Checked inside the handler: the indicator must be gone before the exception reaches the
      // caller, who may want to show a message.
      EXPECT_FALSE(dialogs->BusyShown());
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(Kinds(dialogs->Calls()), kBusyPair);
    // The five rows loaded at the start are still there, so a failed read does not empty the data
    // set.
    EXPECT_EQ(cdsSubGrupo->RecordCount(), 5);
  }
}

TEST_F(RemoteCallsTest, APacketTheDataSetRefusesIsReportedInPortugueseWithWhatToDo) {
  // The service packet lacks the subgroup fields.
  try {
    RemoteRead(net, rdm::GetServico, ServiceArgs(), *cdsSubGrupo, kBusyRead);
    FAIL() << "no exception";
  } catch (const EServerError& e) {
    EXPECT_EQ(e.Message(),
              "Os dados enviados pelo servidor de aplicação (GetServico) não puderam ser carregados "
              "em cdsSubGrupo; o módulo e o servidor de aplicação podem ser de versões diferentes: "
              "avise o suporte.");
  }
  EXPECT_EQ(Kinds(dialogs->Calls()), kBusyPair);
  // Nothing was loaded before this read, so the refused packet leaves the data set closed.
  EXPECT_FALSE(cdsSubGrupo->Active());
}

TEST_F(RemoteCallsTest, AnUnguardedReadShowsNoIndicatorAndLetsFailuresThrough) {
  RemoteReadUnguarded(net, rdm::GetServico, ServiceArgs(), *cdsServico);
  EXPECT_FALSE(busyWhileReadingArgs);
  EXPECT_EQ(cdsServico->RecordCount(), 2);
  server.InjectFault(rdm::GetServico, TestServer::Fault::StatusError, "Falha simulada", 1);
  EXPECT_THROW(RemoteReadUnguarded(net, rdm::GetServico, ServiceArgs(), *cdsServico), EServerError);
  EXPECT_TRUE(dialogs->Calls().empty());
  // The two rows come from the first read; the failed ones left them alone.
  EXPECT_EQ(cdsServico->RecordCount(), 2);
}

TEST_F(RemoteCallsTest, AnApplySendsTheDeltaAndMergesIt) {
  LoadSubGroups();
  OnFixedProportion();
  cdsSubGrupo->Edit();
  Field("CONFIGSUBGRUPO")->SetAsFloat(3);
  cdsSubGrupo->Post();
  ASSERT_EQ(cdsSubGrupo->ChangeCount(), 1);
  RemoteApply(net, rdm::SetSubGrupo, *cdsSubGrupo);
  // Merging empties the change log, so a later apply would not send the same change again.
  EXPECT_EQ(cdsSubGrupo->ChangeCount(), 0);
  EXPECT_EQ(StoredConfig("0000000002"), 3.0);
  EXPECT_EQ(Kinds(dialogs->Calls()), kBusyPair);
  EXPECT_EQ(dialogs->Calls()[0].BusyKind, kBusyApply);
  const auto sent = server.CallsOf(rdm::SetSubGrupo);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].Params.size(), 1u);
  EXPECT_EQ(sent[0].Params[0].AsDelta().Changes.size(), 1u);
}

TEST_F(RemoteCallsTest, APostThatChangesNothingSendsNothing) {
  LoadSubGroups();
  OnFixedProportion();
  cdsSubGrupo->Edit();
  Field("CONFIGSUBGRUPO")->SetAsFloat(2);  // the value it holds
  cdsSubGrupo->Post();
  RemoteApply(net, rdm::SetSubGrupo, *cdsSubGrupo);
  // Writing 2 over 2 leaves no change, so the apply returns before it shows the indicator or calls
  // the server.
  EXPECT_TRUE(server.CallsOf(rdm::SetSubGrupo).empty());
  EXPECT_TRUE(dialogs->Calls().empty());
}

TEST_F(RemoteCallsTest, AFailedApplyHidesTheIndicatorAndRevertsBeforeRaising) {
  LoadSubGroups();
  OnFixedProportion();
  cdsSubGrupo->Edit();
  Field("IDPROPSGPROD")->SetAsString("9");  // a proportion type the server refuses
  cdsSubGrupo->Post();
  try {
    RemoteApply(net, rdm::SetSubGrupo, *cdsSubGrupo);
    FAIL() << "applied";
  } catch (const EServerError& e) {
    // These checks run in the handler because the revert must come before the raise: the caller
    // already sees the old type "2", with the cursor still on the second row.
    EXPECT_FALSE(dialogs->BusyShown());
    EXPECT_EQ(cdsSubGrupo->ChangeCount(), 0);
    EXPECT_EQ(Field("IDPROPSGPROD")->AsString(), "2");
    EXPECT_EQ(cdsSubGrupo->RecNo(), 2);
  }
  EXPECT_EQ(Kinds(dialogs->Calls()), kBusyPair);
  EXPECT_EQ(server.QueryText("SELECT IDPROPSGPROD FROM SUBGRUPO_SERVICO WHERE CDSUBGRUPO = '0000000002'"), "2");
}

TEST_F(RemoteCallsTest, AnApplyOnALostConnectionRevertsAndTheNextOneWorks) {
  LoadSubGroups();
  server.Stop();
  // Locating, editing and posting work on the local rows, so the stopped server is not noticed
  // until the apply.
  OnFixedProportion();
  cdsSubGrupo->Edit();
  Field("CONFIGSUBGRUPO")->SetAsFloat(7);
  cdsSubGrupo->Post();
  try {
    RemoteApply(net, rdm::SetSubGrupo, *cdsSubGrupo, kNothingSaved);
    FAIL() << "applied";
  } catch (const EServerError& e) {
    // The cause first, then what became of the change, on a line of its own.
    const std::string message = e.Message();
    EXPECT_NE(message.find("Servidor de aplicação indisponível"), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("\nNada foi gravado: o valor anterior foi restaurado.")) << message;
  }
  EXPECT_EQ(Field("CONFIGSUBGRUPO")->AsFloat(), 2.0);
  server.Restart();
  // No new Locate is needed, as the revert left the cursor on the same row.
  cdsSubGrupo->Edit();
  Field("CONFIGSUBGRUPO")->SetAsFloat(7);
  cdsSubGrupo->Post();
  RemoteApply(net, rdm::SetSubGrupo, *cdsSubGrupo);
  EXPECT_EQ(StoredConfig("0000000002"), 7.0);
}

TEST_F(RemoteCallsTest, AnotherUsersChangeMeanwhileFailsTheApplyAndShowsTheDataAsItWas) {
  LoadSubGroups();
  server.Execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 5 WHERE CDSUBGRUPO = '0000000002';");
  OnFixedProportion();
  cdsSubGrupo->Edit();
  Field("CONFIGSUBGRUPO")->SetAsFloat(9);
  cdsSubGrupo->Post();
  EXPECT_THROW(RemoteApply(net, rdm::SetSubGrupo, *cdsSubGrupo), EServerError);
  // The client loaded 2 and the database has since moved to 5, so the change to 9 is refused. The
  // revert restores the loaded 2, not the other user's 5, which would take a new read to show.
  EXPECT_EQ(Field("CONFIGSUBGRUPO")->AsFloat(), 2.0);
  EXPECT_EQ(StoredConfig("0000000002"), 5.0);
}

}  // namespace
}  // namespace mac::testing
