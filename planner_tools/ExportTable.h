#pragma once
// The loading list as a table of one row per subgroup, and that table as CSV text that
// spreadsheets of the user's locale open as columns.
#include <string>
#include <vector>

#include "host/XlsxTable.h"
#include "planner_tools/LoadingList.h"

namespace mac::planner {

TSheetTable LoadingTable(const LoadingList& list);

// In the user's format settings: the list separator is ';' where the decimal separator is ',' (a comma would split every
// number) and ',' elsewhere; numbers carry the locale's decimal separator; a cell holding the
// separator, a quote or a line break is quoted. UTF-8 with its byte order mark, which tells
// spreadsheets the text is UTF-8 (accents kept); lines end in CR LF.
std::string CsvText(const TSheetTable& table);

}  // namespace mac::planner
