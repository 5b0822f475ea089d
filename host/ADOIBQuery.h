#pragma once
// A query on the host's local database. Its text names parameters as :NAME, always bound,
// never spliced into the text. The rows land in an inner data set whose fields are the
// field objects the screen declares and binds to Query().
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/ui/Strings.h"

namespace mac {

class TClientDataSet;
class TLocalConnection;

// The text field of a local query.
class TADOIBStringField : public TStringField {
public:
  using TStringField::TStringField;
};

enum class TLockType { Unspecified, ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
enum class TCursorLocation { UseServer, UseClient };
enum class TCursorType { Unspecified, OpenForwardOnly, Keyset, Dynamic, Static };

class TADOIBQuery : public TComponent {
public:
  explicit TADOIBQuery(TComponent* owner);

  // The text, one line an entry. Parameters are read from it again whenever it has changed;
  // values already set for a name that is still there are kept.
  TStrings& SQL() { return sql_; }
  TParams& Params();
  TParam& ParamByName(std::string_view name);  // EDatabaseError when the text has no such name

  // Runs the text and loads every row (up to MaxRecords) into Query(), inside a transaction of
  // the connection unless one is active already. A failure leaves the query closed.
  void Open();
  void Close();
  bool Active() const;
  void SetActive(bool b) { b ? Open() : Close(); }
  bool IsEmpty() const;
  TDataSet* Query() const;

  // The connection; null means the host data module's adcGeral.
  TLocalConnection* Connection() const { return connection_; }
  void SetConnection(TLocalConnection* c) { connection_ = c; }
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* ds) { dataSource_ = ds; }

  // Design settings of the query.
  TLockType LockType() const { return lockType_; }
  void SetLockType(TLockType t) { lockType_ = t; }
  TCursorLocation CursorLocation() const { return cursorLocation_; }
  void SetCursorLocation(TCursorLocation l) { cursorLocation_ = l; }
  TCursorType CursorType() const { return cursorType_; }
  void SetCursorType(TCursorType t) { cursorType_ = t; }
  int CacheSize() const { return cacheSize_; }
  void SetCacheSize(int n) { cacheSize_ = n; }
  int MaxRecords() const { return maxRecords_; }  // 0: no limit
  void SetMaxRecords(int n) { maxRecords_ = n; }
  bool Prepared() const { return prepared_; }
  void SetPrepared(bool b) { prepared_ = b; }
  // Whether parameters are read from the text; without it the text must name none.
  bool ParamCheck() const { return paramCheck_; }
  void SetParamCheck(bool b) { paramCheck_ = b; }
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool b) { cachedUpdates_ = b; }

private:
  std::string Text() const;
  void RefreshParams();
  TLocalConnection& EffectiveConnection() const;

  TStrings sql_;
  std::string parsedText_;
  bool parsed_ = false;
  TParams params_;
  TClientDataSet* query_;
  TLocalConnection* connection_ = nullptr;
  TDataSource* dataSource_ = nullptr;
  TLockType lockType_ = TLockType::Optimistic;
  TCursorLocation cursorLocation_ = TCursorLocation::UseClient;
  TCursorType cursorType_ = TCursorType::Keyset;
  int cacheSize_ = 1;
  int maxRecords_ = 0;
  bool prepared_ = false;
  bool paramCheck_ = true;
  bool cachedUpdates_ = false;
};

}  // namespace mac
