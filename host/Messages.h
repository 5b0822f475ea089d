#pragma once
// A screen's message catalogue: rows "key|text"; code shows messages only by key.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Strings.h"

namespace mac {

class TMessages : public TComponent {
public:
  using TComponent::TComponent;

  // The rows as designed, each a key, a vertical bar and the text.
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }

  // The text of the first row whose key equals the key without regard to case. A key with no
  // row gives the key itself, so that a missing row shows up where the text should be.
  std::string Msg(std::string_view key) const;
  // Shows Msg(key) in a message box of that type and buttons; returns the button pressed
  // (mrYes, mrNo, ...).
  TModalResult ShowMsg(std::string_view key, TMsgDlgType type, TMsgDlgButtons buttons,
                       int helpContext) const;

private:
  TStrings items_;
};

}  // namespace mac
