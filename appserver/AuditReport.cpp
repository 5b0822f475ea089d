/*
 * Turns the operator's filter texts into a query on AUDITORIA and prints the rows found.
 * ParseAuditFilter checks the texts and turns the day limits into timestamps; AuditReport then
 * builds the WHERE clause from the filters that are set, reads all rows into memory and formats
 * them as CSV or as an aligned table. Both formats share the row shape of kShown: six plain
 * columns, the joined key, then the values before and after.
 */
#include "appserver/AuditReport.h"

#include <algorithm>
#include <deque>
#include <sstream>
#include <stdexcept>

#include "appserver/SqlTime.h"
#include "platform/text/Convert.h"
#include "platform/text/Utf8.h"

namespace mac::appserver {

namespace {

// The columns shown, in order; the key columns are joined into one.
const char* const kShown[] = {"DTAUDITORIA", "NMPLANEJADOR", "NMHOST", "NMINSTANCIA",
                              "NMMETODO",    "NMTABELA",     "CHAVE",  "DSANTES",
                              "DSDEPOIS"};
constexpr std::size_t kShownCount = sizeof kShown / sizeof kShown[0];
const char* const kKeyColumns[] = {"CDFILIAL", "CDCIA",     "NRVOO",      "DTVOO",
                                   "CDTRECHO", "CDCLASSE", "CDSERVICO", "CDSUBGRUPO"};

// Turns a day into its half-open range, From included and To excluded. The length check comes
// first, so a text that already carries a time is refused; any failure is raised again as one
// message naming the option.
DayRange Day(const std::string& text, const char* what) {
  try {
    if (text.size() != 10) throw std::invalid_argument(text);
    return WholeDay(FromSqlTimestamp(text + " 00:00:00"));
  } catch (const std::exception&) {
    throw std::invalid_argument(std::string(what) + " \"" + text + "\" is not a day YYYY-MM-DD");
  }
}

// Quotes only a field holding a comma, quote or line break, and doubles inner quotes: a"b becomes
// "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

AuditFilter ParseAuditFilter(const std::string& leg, const std::string& from, const std::string& to,
                             const std::string& planner, const std::string& table) {
  AuditFilter f;
  if (!leg.empty()) {
    std::stringstream in(leg);
    // An empty part in the middle counts, but getline yields none after a final comma:
    // "A,B,C,2024-05-10," gives four parts and is refused.
    for (std::string part; std::getline(in, part, ',');) f.Leg.push_back(part);
    if (f.Leg.size() != 5)
      throw std::invalid_argument("--leg takes BRANCH,AIRLINE,FLIGHT,YYYY-MM-DD,LEG (airline by its code)");
    // Called only for its exception; the leg keeps the day as text and AuditReport converts it
    // again.
    Day(f.Leg[3], "the leg's day");
  }
  if (!from.empty()) f.From = Day(from, "--from").From;
  // Takes the end of the day, which the query compares with <, so the last day is included whole.
  if (!to.empty()) f.To = Day(to, "--to").To;
  f.Planner = planner;
  f.Table = table;
  return f;
}

std::string AuditReport(Database& db, const AuditFilter& filter, bool csv) {
  std::string where;
  std::vector<std::string> params;
  // Only fixed condition texts enter the SQL; the values go to params in the same order as their
  // placeholders, because they are bound by position below.
  auto add = [&](const std::string& condition, const std::string& value) {
    where += (where.empty() ? " WHERE " : " AND ") + condition;
    params.push_back(value);
  };
  if (!filter.Leg.empty()) {
    add("CDFILIAL = :f", filter.Leg[0]);
    add("CDCIA = :c", filter.Leg[1]);
    add("NRVOO = :n", filter.Leg[2]);
    const DayRange day = Day(filter.Leg[3], "the leg's day");
    add("DTVOO >= :d1", day.From);
    add("DTVOO < :d2", day.To);
    add("CDTRECHO = :t", filter.Leg[4]);
  }
  if (!filter.From.empty()) add("DTAUDITORIA >= :de", filter.From);
  if (!filter.To.empty()) add("DTAUDITORIA < :ate", filter.To);
  if (!filter.Planner.empty()) add("NMPLANEJADOR = :p", filter.Planner);
  if (!filter.Table.empty()) add("NMTABELA = :tb", filter.Table);
  std::string keys;
  // The cast lets every key column, the flight's date included, be read into a string.
  for (const char* k : kKeyColumns) keys += std::string(", CAST(") + k + " AS VARCHAR(30))";
  const std::string query =
      "SELECT CAST(DTAUDITORIA AS VARCHAR(30)), NMPLANEJADOR, NMHOST, NMINSTANCIA, NMMETODO,"
      " NMTABELA" + keys + ", QTPAXINI, DSANTES, DSDEPOIS FROM AUDITORIA" + where +
      " ORDER BY IDAUDITORIA";

  soci::session sql(db.Pool());
  soci::statement st(sql);
  st.alloc();
  st.prepare(query);
  // Six plain columns and the eight of kKeyColumns; a new key column must be counted here too.
  constexpr std::size_t kTexts = 6 + 8;
  std::deque<std::string> texts(kTexts + 2);
  // QTPAXINI has an indicator but no string, so after it the indicators run one ahead of the
  // texts: DSANTES is texts[14] with inds[15], DSDEPOIS texts[15] with inds[16].
  std::deque<soci::indicator> inds(kTexts + 3);
  double qtpaxini = 0;
  for (std::size_t i = 0; i < kTexts; ++i) st.exchange(soci::into(texts[i], inds[i]));
  st.exchange(soci::into(qtpaxini, inds[kTexts]));
  st.exchange(soci::into(texts[kTexts], inds[kTexts + 1]));
  st.exchange(soci::into(texts[kTexts + 1], inds[kTexts + 2]));
  // SOCI keeps references to these strings, so params must not change until the last fetch.
  for (std::string& p : params) st.exchange(soci::use(p));
  st.define_and_bind();

  std::vector<std::vector<std::string>> rows;
  const auto text = [&](std::size_t i, std::size_t ind) {
    return inds[ind] == soci::i_null ? std::string() : texts[i];
  };
  // execute(true) already fetches the first row, hence the loop that tests at its end.
  if (st.execute(true)) {
    do {
      std::vector<std::string> row;
      for (std::size_t i = 0; i < 6; ++i) row.push_back(text(i, i));
      std::string key;
      // Null key columns are skipped, so a row that has only a service and a subgroup gets the key
      // "service/subgroup", without empty slots.
      for (std::size_t i = 6; i < kTexts; ++i)
        if (inds[i] != soci::i_null) key += (key.empty() ? "" : "/") + texts[i];
      if (inds[kTexts] != soci::i_null) key += "/" + FloatToStr(qtpaxini);
      row.push_back(key);
      row.push_back(text(kTexts, kTexts + 1));
      row.push_back(text(kTexts + 1, kTexts + 2));
      rows.push_back(std::move(row));
    } while (st.fetch());
  }

  std::string out;
  if (csv) {
    for (std::size_t i = 0; i < kShownCount; ++i) out += (i ? "," : "") + std::string(kShown[i]);
    out += '\n';
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + CsvField(row[i]);
      out += '\n';
    }
    return out;
  }
  // The short columns aligned, the stored values before and after on lines of their own.
  constexpr std::size_t kAligned = 7;
  // Widths count characters, not bytes, so accented names stay aligned. Each is the maximum over
  // the heading and all rows, which keeps the padding subtraction below from going under zero.
  std::vector<std::size_t> width(kAligned);
  for (std::size_t i = 0; i < kAligned; ++i) width[i] = Utf8Length(kShown[i]);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < kAligned; ++i) width[i] = std::max(width[i], Utf8Length(row[i]));
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string l;
    for (std::size_t i = 0; i < kAligned; ++i) {
      l += cells[i];
      if (i + 1 < kAligned) l += std::string(width[i] - Utf8Length(cells[i]) + 2, ' ');
    }
    return l + "\n";
  };
  out += line(std::vector<std::string>(kShown, kShown + kAligned));
  for (const auto& row : rows) {
    out += line(row);
    out += "  antes:  " + (row[7].empty() ? std::string("-") : row[7]) + "\n";
    out += "  depois: " + (row[8].empty() ? std::string("-") : row[8]) + "\n";
  }
  out += std::to_string(rows.size()) + (rows.size() == 1 ? " change\n" : " changes\n");
  return out;
}

}  // namespace mac::appserver
