#pragma once
// The host's local database (an SQLite file holding the branch table FILIAL), as the host's
// data module offers it: the database, its transaction and the connection queries run on.
#include <memory>
#include <optional>
#include <string>

#include "host/Sqlite.h"
#include "platform/core/Component.h"

namespace mac {

// The database file. Opened on first use; a file that does not exist is an error, never
// created here (the host program creates and fills it).
class TLocalDatabase : public TComponent {
public:
  using TComponent::TComponent;
  ~TLocalDatabase() override;

  const std::string& DatabaseName() const { return path_; }
  void SetDatabaseName(std::string path);  // closes an open file first
  bool Connected() const { return connection_ != nullptr; }
  void Open();   // ESqliteError naming the file when it cannot be opened
  void Close();
  SqliteConnection& Connection();  // opens when needed

private:
  std::string path_;
  std::unique_ptr<SqliteConnection> connection_;
};

// A transaction on the database; reads run inside one so that they see one state of the file.
class TLocalTransaction : public TComponent {
public:
  using TComponent::TComponent;

  TLocalDatabase* DefaultDatabase() const { return database_; }
  void SetDefaultDatabase(TLocalDatabase* db) { database_ = db; }
  bool InTransaction() const { return transaction_.has_value(); }
  void StartTransaction();  // EDatabaseError when one is active already
  void Commit();
  void Rollback();

private:
  TLocalDatabase& Database() const;
  TLocalDatabase* database_ = nullptr;
  std::optional<SqliteTransaction> transaction_;
};

// What a query names as its connection: the database with the transaction its reads use.
class TLocalConnection : public TComponent {
public:
  using TComponent::TComponent;

  TLocalDatabase* Database() const { return database_; }
  void SetDatabase(TLocalDatabase* db) { database_ = db; }
  TLocalTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TLocalTransaction* t) { transaction_ = t; }

private:
  TLocalDatabase* database_ = nullptr;
  TLocalTransaction* transaction_ = nullptr;
};

}  // namespace mac
