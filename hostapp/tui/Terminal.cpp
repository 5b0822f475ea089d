#include "hostapp/tui/Terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace mac::hostapp::tui {

namespace {

// How long an Esc waits for the key it may prefix (Alt+key on terminals that send Esc first).
constexpr int kEscPrefixWaitMs = 300;
// How long curses waits to tell a lone Esc from the start of a function key's sequence.
constexpr int kEscSequenceDelayMs = 25;
// Reads that fail one after the other before the terminal counts as gone.
constexpr int kErrorsBeforeGone = 50;

SCREEN* screen = nullptr;

// Set by SIGTERM and SIGHUP: the next read ends the session as a closed terminal does, so that
// the host still closes its screens and the terminal is restored.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

struct sigaction previousTerm, previousHup;

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the blocked read returns
  sigaction(SIGTERM, &action, &previousTerm);
  sigaction(SIGHUP, &action, &previousHup);
}

void RestoreStopHandlers() {
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGHUP, &previousHup, nullptr);
}

// The sequences xterm-like terminals (and tmux) send for the keys, taught to curses where
// the terminal's description lacks them: a terminal that says it is a vt100 still sends
// these, and F10 or the arrows must not be lost.
void DefineCommonKeys() {
  const struct {
    const char* Sequence;
    int Code;
  } keys[] = {
      {"\033OP", KEY_F(1)},     {"\033OQ", KEY_F(2)},     {"\033OR", KEY_F(3)},     {"\033OS", KEY_F(4)},
      {"\033[11~", KEY_F(1)},   {"\033[12~", KEY_F(2)},   {"\033[13~", KEY_F(3)},   {"\033[14~", KEY_F(4)},
      {"\033[15~", KEY_F(5)},   {"\033[17~", KEY_F(6)},   {"\033[18~", KEY_F(7)},   {"\033[19~", KEY_F(8)},
      {"\033[20~", KEY_F(9)},   {"\033[21~", KEY_F(10)},  {"\033[23~", KEY_F(11)},  {"\033[24~", KEY_F(12)},
      {"\033[A", KEY_UP},       {"\033[B", KEY_DOWN},     {"\033[C", KEY_RIGHT},    {"\033[D", KEY_LEFT},
      {"\033OA", KEY_UP},       {"\033OB", KEY_DOWN},     {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},
      {"\033[H", KEY_HOME},     {"\033[F", KEY_END},      {"\033[1~", KEY_HOME},    {"\033[4~", KEY_END},
      {"\033[2~", KEY_IC},      {"\033[3~", KEY_DC},      {"\033[5~", KEY_PPAGE},   {"\033[6~", KEY_NPAGE},
      {"\033[Z", KEY_BTAB},
  };
  for (const auto& key : keys)
    if (key_defined(key.Sequence) == 0) define_key(key.Sequence, key.Code);
}

attr_t Attributes(const TerminalAttr& a) {
  attr_t attrs = A_NORMAL;
  if (a.Bold) attrs |= A_BOLD;
  if (a.Underline) attrs |= A_UNDERLINE;
  if (a.Dim) attrs |= A_DIM;
  if (a.Reverse) attrs |= A_REVERSE;
  return attrs;
}

}  // namespace

Terminal::Terminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("the terminal front end is not available here: standard input and output are no terminal; run a script with --script FILE");
  std::setlocale(LC_ALL, "");
  // The screens' texts are UTF-8; a terminal started under the C locale gets them anyway.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  set_escdelay(kEscSequenceDelayMs);
  const std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
  screen = newterm(nullptr, stdout, stdin);
  if (!screen) throw std::runtime_error("the terminal could not be set up (TERM=" + term + ")");
  // A terminal that cannot place the cursor cannot show the screens.
  const char* placeCursor = tigetstr(const_cast<char*>("cup"));
  if (!placeCursor || placeCursor == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    screen = nullptr;
    throw std::runtime_error("the terminal cannot place the cursor (TERM=" + term + "); run a script with --script FILE");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  DefineCommonKeys();
  if (has_colors()) {
    start_color();
    depth_ = DepthForColors(COLORS);
  }
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);
  for (const auto& [name, stroke] : ExtendedKeyNames()) {
    char* sequence = tigetstr(const_cast<char*>(name));
    if (!sequence || sequence == reinterpret_cast<char*>(-1)) continue;
    const int code = key_defined(sequence);
    if (code > 0) extended_.push_back({code, stroke});
  }
  stopRequested = 0;
  InstallStopHandlers();
}

Terminal::~Terminal() {
  RestoreStopHandlers();
  // A terminal without an alternate screen (a vt100) would keep the last screen: clear it.
  clear();
  refresh();
  endwin();
  if (screen) delscreen(screen);
  screen = nullptr;
}

int Terminal::Cols() const { return COLS; }
int Terminal::Rows() const { return LINES; }

int Terminal::PairFor(int fg, int bg) {
  const auto key = std::make_pair(fg, bg);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  const int next = static_cast<int>(pairs_.size()) + 1;
  if (next >= COLOR_PAIRS || next > 32767) return 0;
  init_pair(static_cast<short>(next), static_cast<short>(fg), static_cast<short>(bg));
  pairs_[key] = next;
  return next;
}

void Terminal::Draw(const CellBuffer& buffer, const CaretPosition& caret) {
  const int rows = std::min(buffer.Rows(), LINES);
  const int cols = std::min(buffer.Cols(), COLS);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      const Cell& cell = buffer.At(col, row);
      const TerminalAttr attr = ResolveStyle(cell.Style, depth_);
      const int pair = attr.Fg >= 0 && attr.Bg >= 0 ? PairFor(attr.Fg, attr.Bg) : 0;
      const wchar_t text[2] = {static_cast<wchar_t>(cell.Ch), L'\0'};
      cchar_t c;
      setcchar(&c, text, Attributes(attr), static_cast<short>(pair), nullptr);
      mvadd_wch(row, col, &c);
    }
  if (caret.Shown && caret.Row >= 0 && caret.Row < rows && caret.Col >= 0 && caret.Col < cols) {
    curs_set(1);
    move(caret.Row, caret.Col);
  } else {
    curs_set(0);
  }
  refresh();
}

std::optional<InputEvent> Terminal::Read() {
  wint_t ch = 0;
  if (stopRequested) return std::nullopt;
  const int got = wget_wch(stdscr, &ch);
  if (stopRequested) return std::nullopt;
  if (got == ERR) {
    if (++errors_ >= kErrorsBeforeGone) return std::nullopt;
    return InputEvent{};
  }
  errors_ = 0;
  if (got == KEY_CODE_YES) {
    if (static_cast<int>(ch) == KEY_MOUSE) {
      MEVENT event;
      click_.reset();
      if (getmouse(&event) == OK && (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)))
        click_ = MouseClick{event.x, event.y};
    }
    return MapKeyCode(static_cast<int>(ch), extended_);
  }
  if (ch != 27) return MapCharacter(static_cast<char32_t>(ch));
  timeout(kEscPrefixWaitMs);
  wint_t next = 0;
  const int second = wget_wch(stdscr, &next);
  timeout(-1);
  if (second == ERR) return KeyInput(VK_ESCAPE);
  const InputEvent following = second == KEY_CODE_YES ? MapKeyCode(static_cast<int>(next), extended_)
                                                         : MapCharacter(static_cast<char32_t>(next));
  // Esc twice is one Esc without the wait.
  if (following == KeyInput(VK_ESCAPE)) return following;
  return WithEscPrefix(following);
}

}  // namespace mac::hostapp::tui
