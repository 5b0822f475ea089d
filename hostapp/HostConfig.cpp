/*
 * Declares the host's settings with their kinds, defaults and help texts, and turns the values
 * read into a HostConfig. HostSchema and HostConfigFrom are tied together only by the key strings
 * and kinds, so a key added, renamed or given another kind in one must change in the other. The
 * server's token is not a setting itself: the settings carry the path of its file, and
 * ReadServerToken reads that file in a separate step.
 */
#include "hostapp/HostConfig.h"

#include "platform/rpc/TokenFile.h"
#include "platform/text/DayFirstDate.h"

namespace mac::hostapp {
namespace {

using settings::Kind;

// Upper bound of context.call_timeout: one hour.
constexpr double kMostCallSeconds = 3600;

}  // namespace

settings::Schema HostSchema(const ConfigDefaults& defaults) {
  // Default-built objects supply the server address, the product mask and the locale defaults, so
  // those values are not repeated here. The timeout and the flags are written out below, so
  // changing them in HostContext does not change the schema.
  const HostContext context;
  const TFormatSettings locale;
  // Defaults are handed over as text, so each separator becomes a string of one character.
  const auto character = [](char c) { return std::string(1, c); };
  return settings::Schema(
      "HOST",
      {
          {"context.planner", Kind::Text, "",
           "Who works here, sent with every call for the server's audit trail; empty: the system user"},
          {"context.branch", Kind::Text, "", "Code of the branch the planner works in"},
          {"context.branch_name", Kind::Text, "", "That branch's name"},
          {"context.branch_fixed", Kind::Flag, "false", "The screens keep the planner in that branch"},
          {"context.server_host", Kind::Text, context.server_host, "The application server's host"},
          {"context.server_port", Kind::Whole, std::to_string(context.server_port), "The application server's port",
           1, 65535},
          {"context.call_timeout", Kind::Seconds, "30", "Seconds a call waits for the server's answer", 1,
           kMostCallSeconds},
          {"context.server_token_file", Kind::Path, "", "File whose first line is the server's token"},
          {"context.server_tls", Kind::Flag, "false", "HTTPS to the server"},
          {"context.server_ca_file", Kind::Path, "", "Authority the server's certificate is checked against"},
          {"context.product_code_mask", Kind::Text, context.product_code_mask, "Edit mask of product codes"},
          {"locale.short_date_format", Kind::Text, locale.ShortDateFormat, "Short date format"},
          {"locale.long_time_format", Kind::Text, locale.LongTimeFormat, "Long time format"},
          {"locale.date_separator", Kind::Character, character(locale.DateSeparator), "Date separator"},
          {"locale.time_separator", Kind::Character, character(locale.TimeSeparator), "Time separator"},
          {"locale.decimal_separator", Kind::Character, character(locale.DecimalSeparator), "Decimal separator"},
          {"locale.thousand_separator", Kind::Character, character(locale.ThousandSeparator),
           "Thousand separator"},
          {"local_db.path", Kind::Path, defaults.LocalDbPath.string(), "The local branch database"},
          {"module.path", Kind::Path, defaults.ModulePath.string(), "The module's library"},
      });
}

// Reads each key with the getter that matches its Kind in HostSchema. The order of the dates is
// the one rule checked here; ranges are declared in the schema.
HostConfig HostConfigFrom(const settings::Settings& s) {
  HostConfig c;
  c.Context.planner = s.Text("context.planner");
  c.Context.branch = s.Text("context.branch");
  c.Context.branch_name = s.Text("context.branch_name");
  c.Context.branch_fixed = s.Flag("context.branch_fixed");
  c.Context.server_host = s.Text("context.server_host");
  // The schema declares 1 to 65535, which fits an int.
  c.Context.server_port = static_cast<int>(s.Whole("context.server_port"));
  c.Context.call_timeout = s.Seconds("context.call_timeout");
  // Only the path is kept; HostSession puts the token into its own copy of the context when it
  // starts.
  c.ServerTokenFile = s.Path("context.server_token_file");
  c.Context.server_tls = s.Flag("context.server_tls");
  c.Context.server_ca_file = s.Path("context.server_ca_file").string();
  c.Context.product_code_mask = s.Text("context.product_code_mask");
  c.Locale.ShortDateFormat = s.Text("locale.short_date_format");
  // The screens, their date edit and the server read dates day first: a short date format in
  // another order would show and send dates that they read as other days (or refuse).
  if (!IsDayFirstDateFormat(c.Locale.ShortDateFormat))
    s.Refuse("locale.short_date_format",
             "expected day, month and year in this order, the only order the host reads dates in (dd/mm/yyyy, "
             "d.m.yy, ...)");
  c.Locale.LongTimeFormat = s.Text("locale.long_time_format");
  c.Locale.DateSeparator = s.Character("locale.date_separator");
  c.Locale.TimeSeparator = s.Character("locale.time_separator");
  c.Locale.DecimalSeparator = s.Character("locale.decimal_separator");
  c.Locale.ThousandSeparator = s.Character("locale.thousand_separator");
  c.LocalDbPath = s.Path("local_db.path");
  c.ModulePath = s.Path("module.path");
  c.InForce = s;
  return c;
}

std::string ReadServerToken(const std::filesystem::path& tokenFile) {
  // No file configured means no token, which is not an error, so this returns before any read.
  if (tokenFile.empty()) return {};
  try {
    return ReadTokenFile(tokenFile);
  } catch (const TokenFileError& e) {
    // Rethrown with the same message, so that whoever starts the host has one type to catch for a
    // token file that cannot be used.
    throw ConfigError(e.what());
  }
}

}  // namespace mac::hostapp
