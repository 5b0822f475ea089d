#pragma once
// The tables of the check-list service and their versions. The schema is built by steps
// (appserver/schema.sql, then schema-audit.sql, compiled in), each run in one transaction that
// also records its number in VERSAO_ESQUEMA; a database made before the versions were recorded
// holds the tables of step 1 without that table.
#include <string>
#include <vector>

#include "appserver/Database.h"

namespace mac::appserver {

struct SchemaStep {
  int Version;
  const char* What;    // for messages: "the audit trail"
  const char* Script;  // statements; $GROWING_KEY$ stands for the backend's growing integer key
};
const std::vector<SchemaStep>& SchemaSteps();
// The version this program serves: the last step's.
int CurrentSchemaVersion();

// The statements of a SQL script: "--" comments dropped, split at a ';' that ends a line.
std::vector<std::string> SplitSqlScript(const std::string& script);
// Runs a script of statements (a fixture) in one transaction.
void RunSqlScript(Database& db, const std::string& script);

// What a database holds, as far as the schema goes.
struct SchemaState {
  enum class Kind { Empty, Unversioned, Versioned };
  Kind What = Kind::Empty;
  int Version = 0;  // 0 for an empty database, 1 for an unversioned one
};
SchemaState ReadSchemaState(soci::session& sql, Backend backend);
// Why a server of this version cannot use a database in that state, in a few words ("schema
// version 1, the server needs 2"); empty when it can.
std::string SchemaMismatch(const SchemaState& state);

// Why the database cannot serve calls now (unreachable, or its schema changed under the
// server), empty when it can: what /ready names among its failed checks.
std::string HealthProblem(Database& db);

// What init-db did.
struct SchemaUpgrade {
  int From = 0;  // 0: the database was empty
  int To = 0;
  std::vector<std::string> Steps;  // what each step it ran added
};
// Creates the schema, or brings an older one up to the current version step by step, each step
// in its own transaction: a failing step leaves the database at the version before it. Never
// deletes or changes a stored row. Raises std::runtime_error for a newer database, and for one
// whose tables lack a column the schema has (naming the table and the column).
SchemaUpgrade CreateSchema(Database& db);
// The same up to `version` only (tests build databases of every earlier version with it).
SchemaUpgrade MigrateSchema(Database& db, int version);

// Raises std::runtime_error, with the command to run, unless the database holds the schema of
// this version.
void RequireCurrentSchema(Database& db);

}  // namespace mac::appserver
