/*
 * Turns a table into workbook bytes by way of a temporary file: the library writes the file, the
 * code reads it back, and the ScratchFile removes it on every way out, exceptions included.
 */
#include "host/XlsxTable.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Exceptions.h"

namespace mac {

namespace {

// The library writes workbooks to files only: one of the process's own, removed after.
class ScratchFile {
public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mac-xlsx-XXXXXX").string();
    // mkstemp replaces the X's in pattern itself, so the real path is known only after the call;
    // the descriptor is not needed, since the library opens the file by name.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw Exception("Não foi possível criar o arquivo temporário da planilha.");
    close(fd);
    path_ = pattern;
  }
  ~ScratchFile() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

}  // namespace

std::string XlsxBytes(const TSheetTable& table) {
  ScratchFile file;
  lxw_workbook* book = workbook_new(file.Path().c_str());
  if (!book) throw Exception("Não foi possível criar a planilha.");
  lxw_worksheet* sheet = workbook_add_worksheet(book, table.Name.empty() ? nullptr : table.Name.c_str());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  for (std::size_t c = 0; c < table.Header.size(); ++c)
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.Header[c].c_str(), bold);
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
      const TSheetCell& cell = table.Rows[r][c];
      // Row 0 holds the header, so Rows[0] goes to sheet row 1.
      const auto row = static_cast<lxw_row_t>(r + 1);
      const auto col = static_cast<lxw_col_t>(c);
      if (cell.IsNumber)
        worksheet_write_number(sheet, row, col, cell.Number, nullptr);
      else if (!cell.Text.empty())
        worksheet_write_string(sheet, row, col, cell.Text.c_str(), nullptr);
    }
  // Closing is what writes the file, so it must come before the read below.
  if (workbook_close(book) != LXW_NO_ERROR) throw Exception("Não foi possível gravar a planilha.");
  std::ifstream in(file.Path(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace mac
