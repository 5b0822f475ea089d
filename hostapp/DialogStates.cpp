/*
 * Keeps a message box and a pick list as plain state: each takes one input event at a time and
 * answers once a key decides, or gives nullopt or Open while the box stays up. The message box has
 * a focus index into its list of buttons, so that list must hold at least one. The pick list's
 * highlight and first visible row change through Move alone, which keeps the one within the
 * other's page.
 */
#include "hostapp/DialogStates.h"

#include <algorithm>

#include "hostapp/ButtonLabels.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp {

namespace {

// A set has no order of its own, so this one applies: a box with mbCancel and mbYes shows Yes
// first.
constexpr TMsgDlgBtn kButtonOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                       mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

}  // namespace

std::string MessageTitle(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "Aviso";
    case mtError: return "Erro";
    case mtInformation: return "Informação";
    case mtConfirmation: return "Confirmação";
    case mtCustom: break;
  }
  return Application().Title();
}

MessageBoxState::MessageBoxState(std::string text, TMsgDlgType type, TMsgDlgButtons buttons)
    : text_(std::move(text)), type_(type) {
  for (TMsgDlgBtn b : kButtonOrder)
    if (buttons.Contains(b)) buttons_.push_back(b);
  // HandleKey indexes buttons_ by focus_ and takes remainders by its size, so an empty set gets an
  // OK button.
  if (buttons_.empty()) buttons_.push_back(mbOK);
}

std::optional<TModalResult> MessageBoxState::HandleKey(const InputEvent& in) {
  const int n = static_cast<int>(buttons_.size());
  if (in.Kind == InputKind::Char) {
    if (in.Ch == U' ') return ButtonResult(buttons_[static_cast<std::size_t>(focus_)]);
    const char32_t wanted = LowerChar(in.Ch);
    // When two captions share a first letter, the button that comes first in the box answers.
    for (TMsgDlgBtn b : buttons_)
      if (LowerChar(Utf8Decode(ButtonCaption(b)).front()) == wanted) return ButtonResult(b);
    return std::nullopt;
  }
  if (in.Kind != InputKind::Key) return std::nullopt;
  switch (in.Stroke.Key) {
    case VK_RETURN: return ButtonResult(buttons_[static_cast<std::size_t>(focus_)]);
    case VK_ESCAPE:
      for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (std::find(buttons_.begin(), buttons_.end(), b) != buttons_.end()) return ButtonResult(b);
      // A box with just Abort, Retry and Ignore has no answer for Esc and stays open.
      return std::nullopt;
    // Adding n - 1 steps back without a negative remainder: with 3 buttons, focus 0 goes to (0 +
    // 2) % 3 = 2.
    case VK_LEFT: focus_ = (focus_ + n - 1) % n; break;
    case VK_RIGHT: focus_ = (focus_ + 1) % n; break;
    case VK_TAB: focus_ = (focus_ + (in.Stroke.Shift.Contains(ssShift) ? n - 1 : 1)) % n; break;
    default: break;
  }
  return std::nullopt;
}

std::vector<KeyHint> MessageBoxState::KeyHints() const {
  std::vector<KeyHint> keys{{"Enter", "aciona"}};
  if (buttons_.size() > 1) keys.push_back({"\xE2\x86\x90\xE2\x86\x92/Tab", "botão"});
  // Same order as Esc in HandleKey, so that the hint names the button Esc presses; change both
  // together.
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
    if (std::find(buttons_.begin(), buttons_.end(), b) != buttons_.end()) {
      keys.push_back({"Esc", ButtonCaption(b)});
      break;
    }
  return keys;
}

PickListState::PickListState(std::string title, std::vector<std::string> columns, TPickRows rows)
    : title_(std::move(title)), columns_(std::move(columns)), rows_(std::move(rows)) {}

void PickListState::SetPageRows(int rows) {
  // A page of 0 rows would make Move put top_ one past the highlight.
  pageRows_ = std::max(rows, 1);
  Move(highlight_);
}

void PickListState::Move(int to) {
  const int n = static_cast<int>(rows_.size());
  if (n == 0) return;
  highlight_ = std::clamp(to, 0, n - 1);
  if (highlight_ < top_) top_ = highlight_;
  // With 5 rows a page and top_ 0, moving to row 7 gives 7 - 5 + 1 = 3, so rows 3 to 7 show.
  if (highlight_ >= top_ + pageRows_) top_ = highlight_ - pageRows_ + 1;
}

std::vector<KeyHint> PickListState::KeyHints() {
  return {{"\xE2\x86\x91\xE2\x86\x93 PgUp/PgDn", "linha"}, {"Enter", "escolhe"}, {"Esc", "cancela"}, {"letra", "busca"}};
}

PickListState::Outcome PickListState::HandleKey(const InputEvent& in) {
  const int n = static_cast<int>(rows_.size());
  if (in.Kind == InputKind::Char) {
    // A typed character goes to the next row whose first column starts with it.
    const char32_t wanted = LowerChar(in.Ch);
    // Starting after the highlight and wrapping lets a repeated letter step through its matches.
    // An empty list never enters the loop, so there is no remainder by 0.
    for (int step = 1; step <= n; ++step) {
      const int i = (highlight_ + step) % n;
      const auto& row = rows_[static_cast<std::size_t>(i)];
      if (!row.empty() && !row.front().empty() && LowerChar(Utf8Decode(row.front()).front()) == wanted) {
        Move(i);
        break;
      }
    }
    return Outcome::Open;
  }
  if (in.Kind != InputKind::Key) return Outcome::Open;
  switch (in.Stroke.Key) {
    // An empty list has no highlighted row to pick, so Enter cancels it.
    case VK_RETURN: return n > 0 ? Outcome::Picked : Outcome::Cancelled;
    case VK_ESCAPE: return Outcome::Cancelled;
    case VK_UP: Move(highlight_ - 1); break;
    case VK_DOWN: Move(highlight_ + 1); break;
    case VK_PRIOR: Move(highlight_ - pageRows_); break;
    case VK_NEXT: Move(highlight_ + pageRows_); break;
    case VK_HOME: Move(0); break;
    case VK_END: Move(n - 1); break;
    default: break;
  }
  return Outcome::Open;
}

// Kind 1 goes with the applies and with the verify command, which reads: only what both do.
std::string BusyText(int kind) {
  return kind == 0 ? "Aguarde... lendo do servidor" : "Aguarde... o servidor está processando";
}

std::string BusyClockText(int elapsedSeconds, int limitSeconds) {
  if (elapsedSeconds < kBusyClockAfterSeconds) return {};
  return std::to_string(elapsedSeconds) + " s (desiste aos " + std::to_string(limitSeconds) + " s)";
}

}  // namespace mac::hostapp
