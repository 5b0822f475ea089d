// Request bodies served end to end but for HTTP: read, checked and run by the remote data
// module on a small SQLite check-list database that is laid out afresh for every input.
#include <soci/soci.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "appserver/Database.h"
#include "appserver/JsonRpc.h"
#include "appserver/RemoteDataModule.h"
#include "appserver/Schema.h"
#include "fuzz/PacketChecks.h"
#include "platform/rpc/RpcCodec.h"
#include "tests/support/CheckListFixture.h"

namespace {

using namespace mac;
using namespace mac::appserver;

constexpr const char* kEmptyTables =
    "DELETE FROM PROPVAR_SUBGRUPO;\nDELETE FROM SUBGRUPO_SERVICO;\nDELETE FROM SERVICO_TRECHO;\n"
    "DELETE FROM TRECHO_VOO;\nDELETE FROM VOO;\nDELETE FROM PRODUTO;\nDELETE FROM CLASSE;\n"
    "DELETE FROM COMPANHIA;\n";

// What the check-list rules promise of the stored rows, whatever was applied: counts of rows
// that break them.
constexpr const char* kBrokenRules[][2] = {
    {"passenger ranges of one subgroup do not overlap",
     "SELECT COUNT(*) FROM PROPVAR_SUBGRUPO a JOIN PROPVAR_SUBGRUPO b ON a.CDSERVICO = b.CDSERVICO"
     " AND a.CDSUBGRUPO = b.CDSUBGRUPO AND a.QTPAXINI < b.QTPAXINI AND b.QTPAXINI <= a.QTPAXFIN"},
    {"passenger ranges are whole, non-negative and in order",
     "SELECT COUNT(*) FROM PROPVAR_SUBGRUPO WHERE QTPAXFIN < QTPAXINI OR QTPAXINI < 0"
     " OR QTPAXINI <> ROUND(QTPAXINI) OR QTPAXFIN <> ROUND(QTPAXFIN) OR QTSUBGRUPO IS NULL"
     " OR QTSUBGRUPO < 0 OR QTSUBGRUPO <> ROUND(QTSUBGRUPO)"},
    {"every passenger range belongs to a stored subgroup",
     "SELECT COUNT(*) FROM PROPVAR_SUBGRUPO p WHERE NOT EXISTS (SELECT 1 FROM SUBGRUPO_SERVICO s"
     " WHERE s.CDSERVICO = p.CDSERVICO AND s.CDSUBGRUPO = p.CDSUBGRUPO)"},
    {"every subgroup has a proportion type and the parameter it takes",
     "SELECT COUNT(*) FROM SUBGRUPO_SERVICO WHERE IDPROPSGPROD IS NULL"
     " OR IDPROPSGPROD NOT IN ('1','2','3','4','5')"
     " OR (IDPROPSGPROD IN ('1','3') AND CONFIGSUBGRUPO IS NOT NULL)"
     " OR (IDPROPSGPROD IN ('2','4','5') AND CONFIGSUBGRUPO IS NULL)"
     " OR (IDPROPSGPROD = '4' AND (CONFIGSUBGRUPO < 0 OR CONFIGSUBGRUPO > 100))"},
};

// The rows an apply may change, as one text, to tell whether anything changed.
constexpr const char* kContent =
    "SELECT COALESCE((SELECT group_concat(r, ';') FROM (SELECT quote(CDSERVICO) || quote(CDSUBGRUPO)"
    " || quote(QTPAXINI) || quote(QTPAXFIN) || quote(QTSUBGRUPO) AS r FROM PROPVAR_SUBGRUPO"
    " ORDER BY 1)), '') || '|' || COALESCE((SELECT group_concat(r, ';') FROM (SELECT"
    " quote(CDFILIAL) || quote(CDCIA) || quote(NRVOO) || quote(DTVOO) || quote(CDTRECHO)"
    " || quote(CDCLASSE) || quote(CDSERVICO) || quote(CDSUBGRUPO) || quote(CONFIGSUBGRUPO)"
    " || quote(IDPROPSGPROD) AS r FROM SUBGRUPO_SERVICO ORDER BY 1)), '')";

class Harness {
public:
  Harness()
      : path_(std::filesystem::temp_directory_path() /
              ("mac-fuzz-rpc-call-" + std::to_string(::getpid()) + ".db")),
        db_(ParseDatabaseAddress("sqlite:" + path_.string()), 1), module_(db_) {
    CreateSchema(db_);
    Reset();
    fixture_ = Content();
  }
  ~Harness() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path_.string() + suffix).c_str());
  }

  void Reset() { RunSqlScript(db_, std::string(kEmptyTables) + testing::kCheckListFixture); }

  // Read in a transaction of its own: one an apply left open would make this fail.
  std::string Content() {
    Database::Lease lease(db_);
    Transaction tx(lease.Session(), db_.Kind(), TransactionKind::Read);
    std::string content;
    lease.Session() << kContent, soci::into(content);
    for (const auto& [rule, query] : kBrokenRules) {
      int broken = 0;
      lease.Session() << query, soci::into(broken);
      fuzz::Check(broken == 0, rule, content);
    }
    tx.Commit();
    return content;
  }

  const std::string& Fixture() const { return fixture_; }
  RemoteDataModule& Module() { return module_; }

private:
  std::filesystem::path path_;
  Database db_;
  RemoteDataModule module_;
  std::string fixture_;
};

struct Answer {
  std::string Json;
  bool Applied = false;  // an apply that answered ok
};

// What the server answers, caught the way it catches them; a database error means input got
// past the rules that should have refused it, and any other exception escapes.
Answer Serve(RemoteDataModule& module, const RpcRequest& call) {
  const RemoteDataModule::Method* method = RemoteDataModule::Find(call.Method);
  if (!method) return {RpcErrorJson(call.Id, rpc_code::kMethodNotFound, "unknown method")};
  try {
    const MethodResult result = module.Call(*method, call.Params);
    return {RpcResultJson(call.Id, result), result.Ok && call.Method.rfind("Set", 0) == 0};
  } catch (const BadArguments& e) {
    return {RpcErrorJson(call.Id, rpc_code::kInvalidParams, e.what())};
  } catch (const soci::soci_error& e) {
    fuzz::Violated("input the rules accept is stored without a database error", e.what());
  } catch (const mac::Exception& e) {
    return {RpcErrorJson(call.Id, rpc_code::kMethodRaised, e.what())};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  RpcRequest call;
  try {
    call = ParseRpcRequest(fuzz::Text(data, size));
  } catch (const RpcError&) {
    return 0;  // the request readers' own target covers refused envelopes
  }
  const Answer answer = Serve(harness.Module(), call);
  // The client reads every answer: a result, or an error with the server's code.
  const std::optional<std::int64_t> id =
      call.Id.Type() == VarType::Integer ? std::optional<std::int64_t>(call.Id.AsInteger())
                                         : std::nullopt;
  try {
    fuzz::CheckShape(DecodeRpcResponse(answer.Json, id));
  } catch (const ERpcError&) {
  }
  // All or nothing: only an apply that answered ok changes the stored rows.
  const std::string content = harness.Content();
  if (!answer.Applied) fuzz::Check(content == harness.Fixture(), "a refused call changes nothing", answer.Json);
  if (content != harness.Fixture()) harness.Reset();
  return 0;
}
