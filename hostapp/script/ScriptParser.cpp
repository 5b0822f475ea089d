/*
 * Turns the text of a script into steps, line by line, and throws ScriptSyntaxError with the
 * line's number at the first thing it cannot read, so a script with an error yields no steps at
 * all. ParseScript splits the lines, Tokenize cuts each into words and quoted texts, and a
 * StepReader hands out the tokens after the verb in order. ParseStep, with ParseExpect for the
 * checks, pulls from the reader what the verb needs and fills the Step; whatever is then left over
 * is an error. Verbs and choices are matched by exact case.
 */
#include "hostapp/script/ScriptParser.h"

#include <charconv>
#include <map>
#include <optional>

namespace mac::hostapp::script {
namespace {

// Quoted is kept apart from the text so that a word and the same characters in quotes differ: true
// is a flag, "true" is rejected where a flag is due. An empty quoted text is a token too.
struct Token {
  std::string Text;
  bool Quoted = false;
};

// Splits a line into words and quoted texts, dropping a comment outside quotes. The text of
// the step without its comment goes to stepText.
std::vector<Token> Tokenize(std::string_view line, int lineNo, std::string& stepText) {
  std::vector<Token> tokens;
  std::size_t i = 0, end = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank, so lines ending in CR LF read the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.Quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash takes the next character as it is: \" gives a quote and \n the letter n.
          // As the last character of the line it leaves the text open and ends in the error below.
          if (i == line.size()) break;
          d = line[i++];
        }
        token.Text += d;
      }
      if (!closed) throw ScriptSyntaxError(lineNo, "unterminated text (a quote is missing)");
      // A comment may follow the closing quote directly, but a word or a second text may not: "a"b
      // is an error, "a"#b is not.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        throw ScriptSyntaxError(lineNo, "a text must be followed by a blank");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        if (line[i] == '"') throw ScriptSyntaxError(lineNo, "a quote inside a word");
        token.Text += line[i++];
      }
    }
    // Set after each token, so the blanks and the comment behind the last one stay out of
    // stepText. From "  cell g F 2  # x" the tokens are cell, g, F and 2, and stepText is "cell g
    // F 2".
    end = i;
    tokens.push_back(std::move(token));
  }
  stepText = std::string(line.substr(0, end));
  const auto first = stepText.find_first_not_of(" \t");
  stepText = first == std::string::npos ? std::string() : stepText.substr(first);
  return tokens;
}

std::optional<int> WholeNumber(const std::string& w, int minimum) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
  // The whole word must be a number that fits an int: 12x, an empty word and an overflowing one
  // are refused here, and -1 is read but falls below a minimum of 0 or 1.
  if (ec != std::errc() || ptr != w.data() + w.size() || value < minimum) return std::nullopt;
  return value;
}

// Reads the words of one step, left to right, with errors that say what was expected.
class StepReader {
public:
  StepReader(std::vector<Token> tokens, int line, std::string what)
      : tokens_(std::move(tokens)), line_(line), what_(std::move(what)) {}

  [[noreturn]] void Fail(const std::string& message) const {
    throw ScriptSyntaxError(line_, what_ + ": " + message);
  }

  bool AtEnd() const { return pos_ == tokens_.size(); }

  std::string Word(const char* role) {
    if (AtEnd()) Fail(std::string("missing ") + role);
    const Token& t = tokens_[pos_++];
    if (t.Quoted) Fail(std::string("expected ") + role + " without quotes, found \"" + t.Text + "\"");
    return t.Text;
  }

  std::string Text(const char* role) {
    if (AtEnd()) Fail(std::string("missing ") + role + " in double quotes");
    const Token& t = tokens_[pos_++];
    if (!t.Quoted) Fail(std::string("expected ") + role + " in double quotes, found " + t.Text);
    return t.Text;
  }

  bool NextIsText() const { return !AtEnd() && tokens_[pos_].Quoted; }

  int Number(const char* role, int minimum) {
    const std::string w = Word(role);
    const auto value = WholeNumber(w, minimum);
    if (!value)
      Fail(std::string("expected ") + role + " (a whole number from " + std::to_string(minimum) +
           "), found " + w);
    return *value;
  }

  template <typename T>
  T Choice(const char* role, const std::map<std::string, T>& choices) {
    const std::string w = Word(role);
    auto it = choices.find(w);
    if (it != choices.end()) return it->second;
    std::string options;
    // A map iterates in key order, so the options are listed alphabetically, not as written at the
    // call: browse|edit|inactive|insert.
    for (const auto& [name, value] : choices) options += (options.empty() ? "" : "|") + name;
    Fail(std::string("expected ") + role + " " + options + ", found " + w);
  }

  void End() {
    if (!AtEnd())
      Fail("unexpected " +
           std::string(tokens_[pos_].Quoted ? "text \"" + tokens_[pos_].Text + "\"" : tokens_[pos_].Text));
  }

private:
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int line_;
  std::string what_;
};

const std::map<std::string, bool> kBooleans = {{"true", true}, {"false", false}};

// Splits GRID.FIELD at its first dot.
void SplitQualified(StepReader& r, Step& step, bool fieldRequired) {
  const auto dot = step.Name.find('.');
  if (dot == std::string::npos) {
    if (fieldRequired) r.Fail("expected GRID.FIELD, found " + step.Name);
    return;
  }
  // The field is copied before the name is cut at the dot. dbgSubGrupo.IDPROPSGPROD becomes
  // dbgSubGrupo and IDPROPSGPROD; in a.b.c the field is b.c. A dot at either end leaves one side
  // empty and fails.
  step.Field = step.Name.substr(dot + 1);
  step.Name.resize(dot);
  if (step.Name.empty() || step.Field.empty()) r.Fail("expected GRID.FIELD");
}

void ParseExpect(StepReader& r, Step& step) {
  const std::string what = r.Word("what to expect");
  if (what == "focus") {
    step.Kind = StepKind::ExpectFocus;
    step.Name = r.Word("NAME");
  } else if (what == "text") {
    step.Kind = StepKind::ExpectText;
    step.Name = r.Word("NAME");
    step.Value = r.Text("the text");
  } else if (what == "enabled" || what == "checked") {
    step.Kind = what == "enabled" ? StepKind::ExpectEnabled : StepKind::ExpectChecked;
    // A part after a dot stays in Name here, as ExpectFlag splits it itself.
    step.Name = r.Word("NAME");
    step.Flag = r.Choice("the state", kBooleans);
  } else if (what == "page") {
    step.Kind = StepKind::ExpectPage;
    step.Name = r.Word("NAME");
  } else if (what == "items") {
    step.Kind = StepKind::ExpectItems;
    step.Name = r.Word("NAME");
    // The field is optional. The loop takes all remaining texts, and none at all is valid: it
    // expects an empty list.
    SplitQualified(r, step, false);
    while (!r.AtEnd()) step.Items.push_back(r.Text("an item"));
  } else if (what == "state") {
    step.Kind = StepKind::ExpectState;
    step.Name = r.Word("DATASET");
    step.State = r.Choice<DataSetStateName>("the state", {{"inactive", DataSetStateName::Inactive},
                                                          {"browse", DataSetStateName::Browse},
                                                          {"edit", DataSetStateName::Edit},
                                                          {"insert", DataSetStateName::Insert}});
  } else if (what == "rows") {
    step.Kind = StepKind::ExpectRows;
    step.Name = r.Word("DATASET");
    step.Number = r.Number("the row count", 0);
  } else if (what == "field") {
    step.Kind = StepKind::ExpectField;
    step.Name = r.Word("DATASET");
    step.Field = r.Word("FIELD");
    step.Value = r.Text("the text");
  } else if (what == "message") {
    step.Kind = StepKind::ExpectMessage;
    step.Value = r.Text("the message");
  } else if (what == "nomessage") {
    step.Kind = StepKind::ExpectNoMessage;
  } else if (what == "drawn") {
    step.Kind = StepKind::ExpectDrawn;
    step.Name = r.Word("GRID");
    step.Number = r.Number("ROW", 1);
    step.Field = r.Word("FIELD");
    step.Value = r.Text("the text");
    step.Alignment = r.Choice<TextAlignment>(
        "the alignment",
        {{"left", TextAlignment::Left}, {"right", TextAlignment::Right}, {"none", TextAlignment::None}});
  } else if (what == "button") {
    step.Kind = StepKind::ExpectButton;
    step.Name = r.Word("GRID.FIELD");
    SplitQualified(r, step, true);
    step.Button =
        r.Choice<ButtonKind>("the button", {{"ellipsis", ButtonKind::Ellipsis}, {"none", ButtonKind::None}});
  } else {
    r.Fail("unknown expectation " + what +
           " (focus, text, enabled, checked, page, items, state, rows, field, message, nomessage, drawn, "
           "button)");
  }
}

void ParseStep(StepReader& r, Step& step, const std::string& verb) {
  if (verb == "open" || verb == "close") {
    step.Kind = verb == "open" ? StepKind::Open : StepKind::Close;
  } else if (verb == "focus" || verb == "click" || verb == "tab" || verb == "show") {
    step.Kind = verb == "focus"   ? StepKind::Focus
                : verb == "click" ? StepKind::Click
                : verb == "tab"   ? StepKind::Tab
                                  : StepKind::Show;
    step.Name = r.Word("NAME");
  } else if (verb == "key") {
    step.Kind = StepKind::Key;
    // The body runs before the test, so key without a name fails in Word with a missing KEY.
    do {
      const std::string name = r.Word("KEY");
      const auto stroke = ParseKeyName(name);
      if (!stroke) r.Fail("unknown key " + name);
      step.Keys.push_back(*stroke);
    } while (!r.AtEnd());
  } else if (verb == "type") {
    step.Kind = StepKind::Type;
    step.Value = r.Text("the text");
  } else if (verb == "choose") {
    step.Kind = StepKind::Choose;
    step.Name = r.Word("NAME");
    step.Value = r.Text("the item");
  } else if (verb == "cell") {
    step.Kind = StepKind::Cell;
    step.Name = r.Word("GRID");
    step.Field = r.Word("FIELD");
    if (!r.AtEnd()) step.Row = r.Number("ROW", 1);
  } else if (verb == "answer") {
    step.Kind = StepKind::Answer;
    step.ModalResult = r.Choice<int>("the button", {{"Yes", 6}, {"No", 7}, {"OK", 1}});
  } else if (verb == "lookup") {
    step.Kind = StepKind::Lookup;
    const std::string w = r.Word("the row or cancel");
    if (w != "cancel") {
      // Row stays empty for cancel, and the driver reads an empty row as a cancelled lookup, so a
      // bad number has to fail here and not pass as a cancel.
      step.Row = WholeNumber(w, 1);
      if (!step.Row) r.Fail("expected a row number from 1 or cancel, found " + w);
    }
  } else if (verb == "expect") {
    ParseExpect(r, step);
  } else {
    r.Fail("unknown step");
  }
  // Catches surplus tokens for every verb in one place, such as a second name after focus.
  r.End();
}

}  // namespace

ScriptSyntaxError::ScriptSyntaxError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

std::vector<Step> ParseScript(std::string_view text) {
  std::vector<Step> steps;
  int lineNo = 0;
  std::size_t start = 0;
  // The bound includes the end: after a closing line break, start equals text.size(), find gives
  // npos and one last empty line yields no step. An empty script takes the same way.
  while (start <= text.size()) {
    const auto nl = text.find('\n', start);
    const std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Blank and comment lines count too, so the numbers in errors and steps match the lines of the
    // text.
    ++lineNo;
    Step step;
    step.Line = lineNo;
    std::vector<Token> tokens = Tokenize(line, lineNo, step.Text);
    if (!tokens.empty()) {
      if (tokens.front().Quoted)
        throw ScriptSyntaxError(lineNo, "a step starts with its name, found \"" + tokens.front().Text + "\"");
      const std::string verb = tokens.front().Text;
      tokens.erase(tokens.begin());
      StepReader reader(std::move(tokens), lineNo, verb);
      ParseStep(reader, step, verb);
      steps.push_back(std::move(step));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return steps;
}

}  // namespace mac::hostapp::script
