#pragma once
// The audit trail for the operator (mac-appserver audit): its rows, oldest first, as an aligned
// table or as CSV, narrowed by leg, days, planner and table.
#include <string>
#include <vector>

#include "appserver/Database.h"

namespace mac::appserver {

struct AuditFilter {
  // Empty, or the leg's key: branch, airline code (CDCIA), flight, day 'YYYY-MM-DD', leg code.
  std::vector<std::string> Leg;
  std::string From, To;  // days 'YYYY-MM-DD' (UTC), both included; empty: unbounded
  std::string Planner;
  std::string Table;
};

// Raises std::invalid_argument for a filter it cannot read.
AuditFilter ParseAuditFilter(const std::string& leg, const std::string& from, const std::string& to,
                             const std::string& planner, const std::string& table);

std::string AuditReport(Database& db, const AuditFilter& filter, bool csv);

}  // namespace mac::appserver
