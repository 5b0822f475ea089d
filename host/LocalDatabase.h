#pragma once
// The host's local database (an SQLite file holding the branch table FILIAL), as the host's
// data module offers it: the database, its transaction and the connection queries run on.
#include <string>

#include "platform/core/Component.h"

struct sqlite3;

namespace mac {

// The database file. Opened on first use; a file that does not exist is an error, never
// created here (the host program creates and fills it).
class TLocalDatabase : public TComponent {
public:
  using TComponent::TComponent;
  ~TLocalDatabase() override;

  const std::string& DatabaseName() const { return path_; }
  void SetDatabaseName(std::string path);  // closes an open file first
  bool Connected() const { return db_ != nullptr; }
  void Open();   // EDatabaseError naming the file when it cannot be opened
  void Close();
  sqlite3* Handle();  // opens when needed
  // Runs a statement without parameters or results (transaction control).
  void Execute(const char* sql);

private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

// A transaction on the database; reads run inside one so that they see one state of the file.
class TLocalTransaction : public TComponent {
public:
  using TComponent::TComponent;

  TLocalDatabase* DefaultDatabase() const { return database_; }
  void SetDefaultDatabase(TLocalDatabase* db) { database_ = db; }
  bool InTransaction() const { return active_; }
  void StartTransaction();  // EDatabaseError when one is active already
  void Commit();
  void Rollback();

private:
  TLocalDatabase& Database() const;
  TLocalDatabase* database_ = nullptr;
  bool active_ = false;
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
