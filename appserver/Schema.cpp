/*
 * Cuts a SQL script into statements line by line and runs them in order in one write transaction,
 * so a statement that fails leaves none of the earlier ones committed.
 */
#include "appserver/Schema.h"

#include <sstream>

namespace mac::appserver {

std::vector<std::string> SplitSqlScript(const std::string& script) {
  std::vector<std::string> statements;
  std::string current;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    // Only whole-line comments are dropped; one that follows code on its line stays in the
    // statement.
    if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
    const auto last = line.find_last_not_of(" \t\r");
    if (line[last] == ';') {
      current += line.substr(0, last);
      statements.push_back(current);
      current.clear();
    } else {
      current += line;
      current += '\n';
    }
  }
  // A last statement without a closing ';' still counts, but trailing blanks do not.
  if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
  return statements;
}

void RunSqlScript(Database& db, const std::string& script) {
  soci::session sql(db.Pool());
  Transaction tx(sql, db.Kind(), TransactionKind::Write);
  for (const auto& statement : SplitSqlScript(script)) sql << statement;
  tx.Commit();
}

void CreateSchema(Database& db) { RunSqlScript(db, SchemaSqlText()); }

}  // namespace mac::appserver
