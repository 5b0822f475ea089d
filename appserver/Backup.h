#pragma once
// Copies of the database while servers use it, and putting one back.
//   SQLite: a consistent copy in one read transaction (VACUUM INTO), so that a save stored
//   before the copy began is in it whatever the write-ahead log still holds; put back page by
//   page with SQLite's online backup, refused while another connection has the file open.
//   PostgreSQL: pg_dump's custom format, put back by pg_restore in one transaction, refused
//   while another session uses the database. The password of the address goes to the tools
//   through their environment, never on their command line.
// Both check what they wrote: SQLite's integrity check, and the schema version it holds.
#include <string>

#include "appserver/DatabaseAddress.h"

namespace mac::appserver {

// Raise std::runtime_error with a message for the operator; return what was done.
std::string BackupDatabase(const DatabaseAddress& address, const std::string& destination);
std::string RestoreDatabase(const DatabaseAddress& address, const std::string& source);

}  // namespace mac::appserver
