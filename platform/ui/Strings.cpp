/*
 * Edits an ordered list of texts held in one vector. The methods taking an index check it first,
 * so a bad one throws before anything changes. An edit runs OnChange last, through Changed, so the
 * handler already sees the new list.
 */
#include "platform/ui/Strings.h"

#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

namespace mac {
namespace {

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)];
}

void TStrings::SetStrings(int index, std::string s) {
  CheckIndex(index, Count());
  items_[static_cast<std::size_t>(index)] = std::move(s);
  Changed();
}

int TStrings::Add(std::string s) {
  items_.push_back(std::move(s));
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, std::string s) {
  // The limit is one higher than elsewhere because inserting at Count appends: with 3 items, 0 to
  // 3 are accepted and 4 throws.
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, std::move(s));
  Changed();
}

void TStrings::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  // Clearing an empty list changes nothing, so OnChange stays silent.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStrings::IndexOf(std::string_view s) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i], s)) return static_cast<int>(i);
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  for (const std::string& s : items_) out += s + "\n";
  return out;
}

void TStrings::Assign(const std::vector<std::string>& items) {
  items_ = items;
  Changed();
}

void TStrings::Changed() {
  if (OnChange) OnChange();
}

}  // namespace mac
