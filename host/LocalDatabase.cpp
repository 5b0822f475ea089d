/*
 * Opens the SQLite file on demand and runs at most one transaction at a time per transaction
 * component. StartTransaction goes through Connection(), which opens a closed database. The
 * optional transaction is both the state and the resource: it is filled at the start and emptied
 * by Commit or Rollback.
 */
#include "host/LocalDatabase.h"

#include "platform/core/Exceptions.h"

namespace mac {

namespace {
constexpr int kBusyTimeoutMs = 2000;
}

TLocalDatabase::~TLocalDatabase() = default;

void TLocalDatabase::SetDatabaseName(std::string path) {
  // The open connection belongs to the old path; the next use opens the new one.
  Close();
  path_ = std::move(path);
}

void TLocalDatabase::Open() {
  if (connection_) return;
  if (path_.empty()) throw EDatabaseError("Banco de dados local não configurado.");
  connection_ = std::make_unique<SqliteConnection>(path_, SqliteConnection::Mode::ReadWrite, kBusyTimeoutMs,
                                                   "Banco de dados local " + path_);
}

void TLocalDatabase::Close() { connection_.reset(); }

SqliteConnection& TLocalDatabase::Connection() {
  Open();
  return *connection_;
}

TLocalDatabase& TLocalTransaction::Database() const {
  if (!database_) throw EDatabaseError("Transação sem banco de dados.");
  return *database_;
}

void TLocalTransaction::StartTransaction() {
  if (transaction_) throw EDatabaseError("Transação já iniciada.");
  // If opening the database throws, transaction_ stays empty and InTransaction() remains false.
  transaction_.emplace(Database().Connection());
}

namespace {

// The transaction is over once its commit or rollback has been tried, whatever SQLite said: a
// failed commit is rolled back as it is released.
struct Ending {
  std::optional<SqliteTransaction>& transaction;
  // Runs on a throw too, so a failed commit does not block the next StartTransaction.
  ~Ending() { transaction.reset(); }
};

}  // namespace

void TLocalTransaction::Commit() {
  if (!transaction_) return;
  Ending ending{transaction_};
  transaction_->Commit();
}

void TLocalTransaction::Rollback() {
  if (!transaction_) return;
  Ending ending{transaction_};
  transaction_->Rollback();
}

}  // namespace mac
