#pragma once
// The tables of the check-list service (appserver/schema.sql, compiled in).
#include <string>
#include <vector>

#include "appserver/Database.h"

namespace mac::appserver {

const char* SchemaSqlText();
// The statements of a SQL script: "--" comments dropped, split at a ';' that ends a line.
std::vector<std::string> SplitSqlScript(const std::string& script);
// Creates what is missing, in one transaction; running it again changes nothing.
void CreateSchema(Database& db);
// Runs a script of statements (a fixture) in one transaction.
void RunSqlScript(Database& db, const std::string& script);

}  // namespace mac::appserver
