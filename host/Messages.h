#pragma once
// A screen's message catalogue: rows "key|text"; code shows messages only by key.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace mac {

class TMessages : public TComponent {
public:
  using TComponent::TComponent;

  // The rows as designed, each a key, a vertical bar and the text.
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> rows) { items_ = std::move(rows); }
  void Add(std::string row) { items_.push_back(std::move(row)); }

  // The text of the first row whose key equals the key without regard to case. A key with no
  // row gives the key itself, so that a missing row shows up where the text should be.
  std::string Msg(std::string_view key) const;

private:
  std::vector<std::string> items_;
};

}  // namespace mac
