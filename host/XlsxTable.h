#pragma once
// A table as a one-sheet XLSX workbook: the header row in bold, numbers stored as numbers.
#include <string>
#include <vector>

namespace mac {

struct TSheetCell {
  static TSheetCell OfText(std::string t) { return {false, std::move(t), 0}; }
  static TSheetCell OfNumber(double v) { return {true, {}, v}; }
  bool IsNumber = false;
  std::string Text;
  double Number = 0;
};

struct TSheetTable {
  std::string Name;  // the sheet's
  std::vector<std::string> Header;
  std::vector<std::vector<TSheetCell>> Rows;
};

// The workbook's bytes; raises Exception when it cannot be made.
std::string XlsxBytes(const TSheetTable& table);

}  // namespace mac
